// Linked into the game and every test program of a build with
// AddressSanitizer. Its leak check at exit also reports what Mesa's software
// driver, SDL and D-Bus keep for the life of the process and never free. The
// driver is unloaded before that check, so its frames have no name and cannot
// be told from ours: the program loads it first, never to be unloaded, and
// what these libraries keep is left out of the report.
#include <dlfcn.h>

// The leak check's scan at exit does not follow the sanitizer's record of the
// dynamic thread-local blocks that __tls_get_addr hands out: with this C
// library the record of the main thread can hold an entry that is no block
// (seen as "DTLS 11 at 0x000000003efd-0x001800004fff" before "Tracer caught
// signal 11" and "LeakSanitizer has encountered a fatal error"), and whether
// the scan meets it depends on the layout of the process's memory, so a
// window test passed in one run and failed in the next with nothing changed.
// The blocks themselves are the C library's allocations, reachable through
// the thread's own descriptor, which the scan still reads; only the libraries
// of the GL driver and the toolkit use dynamic thread-local storage here.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libGLX_mesa\n"
         "leak:libSDL2\n"
         "leak:libdbus-1\n"
         "leak:libsystemd\n"
         "leak:libX11\n";
}

namespace {

struct KeptDriver {
  KeptDriver() {
#if defined(WQ_GL_DRIVER_DIR)
    dlopen(WQ_GL_DRIVER_DIR "/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
#endif
  }
};

const KeptDriver kept_driver;

}  // namespace
