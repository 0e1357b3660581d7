// The velmora executable: the process's entry around the main body.

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "wq_app/headless/stop_signals.h"
#include "wq_app/main/windowed.h"
#include "wq_base/files.h"
#include "wq_platform/platform.h"

namespace {

// A run that printed its output into a full disk or a closed pipe has not
// done its work: what standard output lost is the run's failure, with why.
wq::Result<void> standard_output_written() {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int flush_code = errno;
  const std::optional<int> lost = wq::standard_output_failure();
  if (flushed && !std::ferror(stdout) && !lost) return {};
  const int code = lost.value_or(flushed ? 0 : flush_code);
  if (code == 0) return wq::fail("the run's output could not be written to standard output");
  return wq::fail("the run's output could not be written to standard output: " + wq::system_sentence(code));
}

}  // namespace

int main(int argc, char** argv) {
  wq::platform::hold_closed_standard_descriptors();
  wq::app::keep_closed_output_from_ending_the_process();
  std::vector<std::string> args(argv, argv + argc);
  wq::Result<void> result = wq::app::run_main(args);
  if (result) {
    result = standard_output_written();
    if (!result) wq::app::report_exit(result.error());
  }
  return wq::app::exit_code(result);
}
