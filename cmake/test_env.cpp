// Linked into every test program: the environment its tests run in, unless the
// caller set a variable already. CTest's ENVIRONMENT property of discovered
// tests keeps only its first variable, so the rest are set here, before main.
//   LP_NUM_THREADS=1       Mesa's software rasteriser draws on one thread: its
//                          default of one per core costs a third more processor
//                          time and gains nothing in a parallel run, where the
//                          other cores run other tests (child programs inherit it)
//   SDL_AUDIODRIVER=dummy  no sound device is opened
// Under AddressSanitizer the leak check at exit also reports what Mesa's
// software driver, SDL and D-Bus keep for the life of the process and never
// free. The driver is unloaded before that check, so its frames have no name
// and cannot be told from ours: the program loads it first, never to be
// unloaded, and what these libraries keep is left out of the report.
#include <cstdlib>

#if defined(WQ_LEAK_CHECK)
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
#endif

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("LP_NUM_THREADS", "1", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
#if defined(WQ_LEAK_CHECK) && defined(WQ_GL_DRIVER_DIR)
    dlopen(WQ_GL_DRIVER_DIR "/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
#endif
  }
};

const TestEnvironment test_environment;

}  // namespace
