// Linked into every test program: the environment its tests run in, unless the
// caller set a variable already. CTest's ENVIRONMENT property of discovered
// tests keeps only its first variable, so the rest are set here, before main.
//   LP_NUM_THREADS=1       Mesa's software rasteriser draws on one thread: its
//                          default of one per core costs a third more processor
//                          time and gains nothing in a parallel run, where the
//                          other cores run other tests (child programs inherit it)
//   SDL_AUDIODRIVER=dummy  no sound device is opened
//   DBUS_SESSION_BUS_ADDRESS a bus that is not there, where no session bus
//                          was set: with none to answer, SDL's start forks
//                          the bus's launcher, and under the address
//                          sanitizer that child can wait for ever on a lock
//   MESA_SHADER_CACHE_DIR  the rasteriser's compiled shaders kept in the
//                          build folder: every window test compiles the same
//                          shaders, and without a cache it compiles them anew
//                          in each context (two and a half times the processor
//                          time of a window suite). Mesa's own default is under
//                          the home folder, which a build machine may not let
//                          it write, and which a fresh clone's run should not
//                          find warm from an earlier one
#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("LP_NUM_THREADS", "1", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus", 0);
    setenv("MESA_SHADER_CACHE_DIR", WQ_SHADER_CACHE_DIR, 0);
  }
};

const TestEnvironment test_environment;

}  // namespace
