// Linked into the game and every test program of a build with
// AddressSanitizer. Its leak check at exit also reports what Mesa's software
// driver, SDL and D-Bus keep for the life of the process and never free. The
// driver is unloaded before that check, so its frames have no name and cannot
// be told from ours: the program loads it first, never to be unloaded, and
// what these libraries keep is left out of the report.
#include <dlfcn.h>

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
