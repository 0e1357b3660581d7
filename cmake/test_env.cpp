// Linked into every test program: the environment its tests run in, unless the
// caller set a variable already. CTest's ENVIRONMENT property of discovered
// tests keeps only its first variable, so the rest are set here, before main.
//   LP_NUM_THREADS=1       Mesa's software rasteriser draws on one thread: its
//                          default of one per core costs a third more processor
//                          time and gains nothing in a parallel run, where the
//                          other cores run other tests (child programs inherit it)
//   SDL_AUDIODRIVER=dummy  no sound device is opened
#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("LP_NUM_THREADS", "1", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
};

const TestEnvironment test_environment;

}  // namespace
