#pragma once
// The process's main body: the pre-flight (console, rotating log file, logger,
// version line, update watch note, panic report), the map unpack, the command
// line, the choice of exactly one run mode, and the end-of-run report that turns
// a run's error into a log line, a message box and an exit code.
//
// Exit codes: 0 success (also after --help and --version); 1 a command-line
// error or a run mode's error; 2 a failed sound-board check (and the online
// harnesses' own reasons); 3 the update watch rule (and the online harnesses'
// own reasons); 101 a panic on the main thread.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_app/cli/options.h"
#include "wq_app/main/floatcheck.h"
#include "wq_base/error.h"

namespace wq::app {

namespace fs = std::filesystem;

// ---- pre-flight and logging

// The log files of a log folder: this run's, the run before and the one before that.
inline constexpr std::string_view LOG_FILE = "Velmora.log";
inline constexpr std::string_view LOG_FILE_1 = "Velmora.1.log";
inline constexpr std::string_view LOG_FILE_2 = "Velmora.2.log";

// The folders whose `logs` folder may hold the log, tried in this order: the
// root when there is one, then the data folders in their order.
std::vector<fs::path> log_folder_candidates(std::optional<fs::path> root, std::vector<fs::path> data_folders);
// The process's own: VELMORA_ROOT when set and not empty, then the local data
// folder candidates.
std::vector<fs::path> log_folder_candidates();

// Opens the log file in the first candidate that takes it: creates C/logs,
// rotates the two older logs (each failure ignored), creates Velmora.log. The
// open file goes to the log writer and its path is recorded; none when no
// candidate takes it. Each candidate passed over adds "{C/logs}: {why}" to
// `passed_over`, for the run to say once its log is set up.
std::optional<fs::path> open_log_file(const std::vector<fs::path>& candidates,
                                     std::vector<std::string>* passed_over = nullptr);

// Writes a finished log line to standard error, then to the log file when one
// is open. A write to the file that fails (a full disk, a file size limit) is
// said once on standard error, and the file is written no more.
void log_writer(std::string_view bytes);

// Whether the arguments name a run that opens no window: an argument is exactly
// one of --help, -h, --version, -V, --headless, --playtest, --netbot,
// --sound-board or --net-probe. Read before the command line is parsed.
bool windowless_arguments(const std::vector<std::string>& args);

// The first steps of every start, given the process's arguments without the
// program's path: the no-console flag; the windowless flag; the log file unless
// an argument is exactly "--netbot"; the logger (filter and style from the
// environment, every line through `log_writer`); the version line; the watch
// note; the panic report. Never fails.
void prepare_process(const std::vector<std::string>& args);

// ---- run modes

// The run modes the dispatcher can call. A mode that does not exist yet answers
// with an error that says so.
struct RunModes {
  // Gives whether every check passed.
  std::function<Result<bool>(std::string folder)> sound_board_report;
  std::function<Result<void>(const Options&, fs::path capture)> phone_net_capture;
  std::function<Result<void>(const Options&)> net_probe;
  std::function<Result<void>(const Options&)> headless_online_client;
  std::function<Result<void>(Options)> run_windowed;
  std::function<Result<void>(const Options&, fs::path capture)> mp_lobby_capture;
  std::function<Result<void>(const Options&, fs::path capture)> netcap_run;
  std::function<Result<void>(const Options&)> run_showcase;
  std::function<Result<void>(const Options&)> playtest_experiments;
  std::function<Result<void>(const Options&)> headless_match;
  std::function<Result<void>(const Options&, fs::path capture)> capture_run;
  // The start-up check of the floating-point mode, before online play and the
  // window; the map hashes it starts are held until the run mode returns.
  std::function<MapHashes()> check_float_mode;
};

// The run modes of this build.
RunModes builtin_run_modes();

// Picks exactly one run mode, tested in a fixed order, and runs it. A sound
// board with a failed check ends the process with exit code 2.
Result<void> dispatch_run_mode(Options options);
Result<void> dispatch_run_mode(Options options, const RunModes& modes);

// The end-of-run report: the error line in the log, the watch rule (exit code
// 3), and without a console the error box that says where the log is. The log
// line and the box keep each sentence of the error up to its first line break
// (the help text after a command-line refusal is printed once, by `exit_code`).
void report_exit(const Error& error);

// The main body: pre-flight, map unpack, command line, run mode. `argv` holds
// the program's path first.
Result<void> run_main(const std::vector<std::string>& argv);

// The process's exit code for the main body's result; an error is printed to
// standard error first as "Error: " and its debug form.
int exit_code(const Result<void>& result);

}  // namespace wq::app
