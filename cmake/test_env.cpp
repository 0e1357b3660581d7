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
#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("LP_NUM_THREADS", "1", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus", 0);
  }
};

const TestEnvironment test_environment;

}  // namespace
