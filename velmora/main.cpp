// The velmora executable: the process's entry around the main body.

#include <cstdio>
#include <string>
#include <vector>

#include "wq_app/main/windowed.h"
#include "wq_platform/platform.h"

namespace {

// A run that printed its output into a full disk or a closed pipe has not
// done its work: what standard output lost is the run's failure.
wq::Result<void> standard_output_written() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return {};
  return wq::fail("the run's output could not be written to standard output");
}

}  // namespace

int main(int argc, char** argv) {
  wq::platform::hold_closed_standard_descriptors();
  std::vector<std::string> args(argv, argv + argc);
  wq::Result<void> result = wq::app::run_main(args);
  if (result) {
    result = standard_output_written();
    if (!result) wq::app::report_exit(result.error());
  }
  return wq::app::exit_code(result);
}
