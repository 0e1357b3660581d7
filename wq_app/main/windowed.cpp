#include "wq_app/main/windowed.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "wq_app/captures/capture_run.h"
#include "wq_app/captures/lobby_capture.h"
#include "wq_app/captures/netcap.h"
#include "wq_app/captures/phone_net_pages.h"
#include "wq_app/captures/outputs.h"
#include "wq_app/captures/showcase.h"
#include "wq_app/cli/parser.h"
#include "wq_app/headless/run.h"
#include "wq_app/main/bundle.h"
#include "wq_app/main/floatcheck.h"
#include "wq_app/netrun/nethead.h"
#include "wq_app/netrun/probe.h"
#include "wq_app/playtest/playtest.h"
#include "wq_app/soundboard/board_report.h"
#include "wq_app/window/loop.h"
#include "wq_base/files.h"
#include "wq_base/log.h"
#include "wq_base/memory_purpose.h"
#include "wq_game/frame_profile.h"
#include "wq_platform/platform.h"
#include "wq_platform/version_texts.h"

namespace wq::app {
namespace {

constexpr std::string_view WINDOWED_LOG_TARGET = "wq_app::windowed";

// The open log file, its path and the bytes of whole lines in it; written
// only under the logger's lock.
std::FILE* g_log_file = nullptr;
fs::path g_log_path;
u64 g_log_bytes = 0;
// Set on the thread of the end-of-run report while it logs its line, which then
// goes to the log file alone: the "Error:" line of the process's end shows the
// error on standard error, once.
thread_local bool t_log_file_only = false;

std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == 0) return std::nullopt;
  return std::string(v);
}

// Whether the bytes all reached the stream; a failed write leaves the other
// destination to be written all the same.
bool write_all(std::FILE* f, std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
}

Result<std::FILE*> create_log(const fs::path& file) {
#ifdef _WIN32
  std::FILE* f = _wfopen(file.c_str(), L"wb");
  if (f == nullptr) return fail(system_sentence(errno));
  return f;
#else
  // Close-on-exec (a child process does not inherit the log), and only a
  // regular file: a pipe or a link in its place is never waited on or followed.
  return open_output_file(file);
#endif
}

// The error for the log line and the box: each of its sentences up to its first
// line break, joined as the chained form joins them. A refusal of the command
// line carries the whole help text after its sentence; the "Error:" line of the
// process's end prints it once.
std::string first_lines(const Error& error) {
  const auto head = [](std::string_view text) { return std::string(text.substr(0, text.find('\n'))); };
  std::string out = head(error.message());
  for (const std::string& cause : error.causes()) out += ": " + head(cause);
  return out;
}

}  // namespace

std::vector<fs::path> log_folder_candidates(std::optional<fs::path> root, std::vector<fs::path> data_folders) {
  std::vector<fs::path> out;
  out.reserve(data_folders.size() + 1);
  if (root) out.push_back(std::move(*root));
  for (fs::path& c : data_folders) out.push_back(std::move(c));
  return out;
}

std::vector<fs::path> log_folder_candidates() {
  std::optional<fs::path> root;
  if (auto r = env("VELMORA_ROOT")) root = fs::path(*r);
  return log_folder_candidates(std::move(root), platform::data_dir());
}

std::optional<fs::path> open_log_file(const std::vector<fs::path>& candidates, std::vector<std::string>* passed_over) {
  const auto pass_over = [&](const fs::path& logs, std::string_view why) {
    if (passed_over != nullptr) passed_over->push_back(fmt::format("{}: {}", logs.string(), why));
  };
  for (const auto& candidate : candidates) {
    fs::path logs = candidate / "logs";
    std::error_code ec;
    fs::create_directories(logs, ec);
    if (ec) {
      pass_over(logs, ec.message());
      continue;
    }
    // Rotation; a file that is missing or cannot be moved stays as it is.
    fs::remove(logs / LOG_FILE_2, ec);
    fs::rename(logs / LOG_FILE_1, logs / LOG_FILE_2, ec);
    fs::rename(logs / LOG_FILE, logs / LOG_FILE_1, ec);
    fs::path file = logs / LOG_FILE;
    Result<std::FILE*> f = create_log(file);
    if (!f) {
      pass_over(logs, f.error().chained());
      continue;
    }
    std::setvbuf(*f, nullptr, _IONBF, 0);
    if (g_log_file != nullptr) std::fclose(g_log_file);
    g_log_file = *f;
    g_log_path = file;
    g_log_bytes = 0;
    return file;
  }
  return std::nullopt;
}

void log_writer(std::string_view bytes) {
  if (!t_log_file_only) write_all(stderr, bytes);
  if (g_log_file == nullptr) return;
  if (write_all(g_log_file, bytes)) {
    g_log_bytes += bytes.size();
  } else {
    // A full disk or a file size limit: said once where it can still be read,
    // and the file, cut back to its last whole line, is written no more.
    const int err = errno;
#ifndef _WIN32
    (void)::ftruncate(::fileno(g_log_file), static_cast<off_t>(g_log_bytes));
#endif
    std::fclose(std::exchange(g_log_file, nullptr));
    const std::string said = fmt::format(
        "the log file {} could not be written ({}): from here on the log goes to standard error only\n",
        g_log_path.string(), err != 0 ? system_sentence(err) : std::string("the write failed"));
    write_all(stderr, said);
  }
}

bool windowless_arguments(const std::vector<std::string>& args) {
  static constexpr std::string_view WINDOWLESS[] = {"--help",     "-h",         "--version",     "-V",         "--headless",
                                                    "--playtest", "--netbot",   "--sound-board", "--net-probe"};
  return std::any_of(args.begin(), args.end(), [](const std::string& a) {
    return std::find(std::begin(WINDOWLESS), std::end(WINDOWLESS), a) != std::end(WINDOWLESS);
  });
}

void prepare_process(const std::vector<std::string>& args) {
#ifndef _WIN32
  // A file that reaches the size limit the run was given (ulimit -f) fails
  // its write, which the writer reports and cleans up after, instead of
  // ending the process in the middle of a line.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  platform::set_no_console(platform::detect_no_console());
  platform::set_windowless_run(windowless_arguments(args));
  bool netbot = std::find(args.begin(), args.end(), "--netbot") != args.end();
  std::vector<std::string> passed_over;
  std::optional<fs::path> log_file;
  if (!netbot) {
    log_file = open_log_file(log_folder_candidates(), &passed_over);
    if (log_file) platform::set_log_path(*log_file);
  }
  log::init_from_env();
  log::set_writer(log_writer);
  log::info(WINDOWED_LOG_TARGET, "{}", platform::version_text());
  // Where the log could not go is said, and where it went instead.
  for (const std::string& why : passed_over)
    log::warn(WINDOWED_LOG_TARGET, "the log could not be written in {}; {}", why,
              log_file ? fmt::format("it is written to {}", log_file->string())
                       : std::string("no log file is written this run"));
  if (auto watch = env("VELMORA_WATCH"))
    log::info(WINDOWED_LOG_TARGET, "first start of this version: Velmora.exe watches for {}", fs::path(*watch).string());
  platform::install_panic_report();
}

RunModes builtin_run_modes() {
  RunModes m;
  m.sound_board_report = [](std::string folder) { return sound_board_report(std::move(folder)); };
  m.phone_net_capture = [](const Options& o, fs::path path) { return phone_net_capture(o, path); };
  m.net_probe = [](const Options& o) { return net_probe(o); };
  m.headless_online_client = [](const Options& o) { return headless_online_client(o); };
  m.run_windowed = [](Options o) { return run_windowed(std::move(o)); };
  m.mp_lobby_capture = [](const Options& o, fs::path path) { return mp_lobby_capture(o, path); };
  m.netcap_run = [](const Options& o, fs::path path) { return netcap_run(o, path); };
  m.run_showcase = [](const Options& o) { return run_showcase(o); };
  m.playtest_experiments = [](const Options& o) { return playtest_experiments(o); };
  m.headless_match = [](const Options& o) { return headless_match(o); };
  m.capture_run = [](const Options& o, fs::path path) { return capture_run(o, path); };
  m.check_float_mode = [] { return check_float_mode(); };
  return m;
}

Result<void> dispatch_run_mode(Options options) { return dispatch_run_mode(std::move(options), builtin_run_modes()); }

Result<void> dispatch_run_mode(Options options, const RunModes& modes) {
  // Every picture the run will write beside the paths its options name is
  // looked at before the run starts.
  WQ_CHECK(check_planned_outputs(options));
  if (options.sound_board) {
    // The sound board runs alone: the runs also asked for are not run, and it says so.
    static constexpr std::string_view RUNS[] = {"--capture", "--headless",  "--playtest", "--showcase",
                                                "--relay",   "--net-form",  "--net-probe", "--netbot"};
    std::vector<std::string_view> passed_over;
    for (const std::string_view run : RUNS)
      if (options.was_named(run)) passed_over.push_back(run);
    if (!passed_over.empty())
      log::warn(WINDOWED_LOG_TARGET, "--sound-board runs alone: {} {} not run", fmt::join(passed_over, " and "),
                passed_over.size() == 1 ? "is" : "are");
    bool all_passed = WQ_TRY(modes.sound_board_report(options.sound_board->string()));
    if (!all_passed) {
      std::fflush(nullptr);
      std::exit(2);
    }
    return {};
  }
  // The profiling switch is decided before any run starts: the muted sound
  // engine reads it when it makes its clips.
  if (options.prof) game::switch_profiling_on();
  else game::profiling_enabled();
  if (options.cpu_little)
    log::warn("wq_app::cpupin", "--cpu-little works on Android only; the threads stay where the system puts them");
  if (options.net_pages && options.capture) return modes.phone_net_capture(options, *options.capture);
  if (options.net_probe) return modes.net_probe(options);
  // Without a relay the lobby capture says which relay it needs.
  if (options.mp_pages && options.capture && !options.relay && !options.net_form)
    return modes.mp_lobby_capture(options, *options.capture);
  if (options.relay || options.net_form) {
    const MapHashes hashes = modes.check_float_mode();
    if (options.headless || options.netbot) return modes.headless_online_client(options);
    if (!options.capture) return modes.run_windowed(std::move(options));
    if (options.mp_pages) return modes.mp_lobby_capture(options, *options.capture);
    return modes.netcap_run(options, *options.capture);
  }
  if (options.showcase) return modes.run_showcase(options);
  if (options.playtest) return modes.playtest_experiments(options);
  if (options.headless) return modes.headless_match(options);
  if (!options.capture) {
    const MapHashes hashes = modes.check_float_mode();
    return modes.run_windowed(std::move(options));
  }
  return modes.capture_run(options, *options.capture);
}

void report_exit(const Error& error) {
  const std::string text = first_lines(error);
  // Under the watch rule no "Error:" line follows: standard error shows the log line instead.
  const bool watched = platform::watch_rule_applies();
  t_log_file_only = !watched;
  log::error(WINDOWED_LOG_TARGET, "the game stopped: {}", text);
  t_log_file_only = false;
  if (watched) {
    std::fflush(nullptr);
    std::_Exit(3);
  }
  if (!platform::no_console()) return;
  platform::show_error_box("Velmora stopped.\n\n" + text + "\n\n" + platform::log_sentence());
}

namespace {

Result<void> run_main_steps(const std::vector<std::string>& argv) {
  std::vector<std::string> args(argv.empty() ? argv.begin() : argv.begin() + 1, argv.end());
  // --help and --version print and end before the log file opens or a map is unpacked.
  if (std::optional<Error> unprinted = print_if_asked(args)) return tl::unexpected(std::move(*unprinted));
  prepare_process(args);
  {
    const MemoryPurpose purpose("unpacking the maps");
    unpack_maps();
  }
  auto options = read_command_line(argv);
  if (!options) {
    report_exit(options.error());
    return tl::unexpected(std::move(options).error());
  }
  if (const std::optional<PhoneScreen>& phone = options->phone; phone && phone->turned)
    log::info(WINDOWED_LOG_TARGET, "--phone {:g}x{:g}: the phone layout is landscape, so the phone is laid out turned, {:g}x{:g}",
              static_cast<f64>(phone->height), static_cast<f64>(phone->width), static_cast<f64>(phone->width),
              static_cast<f64>(phone->height));
  for (const std::string& note : options->value_notes) log::warn("wq_app::cli", "{}", note);
  if (options->size_turned && !options->phone)
    log::info(WINDOWED_LOG_TARGET, "--size {1}x{0}: the layout is landscape, so the size is laid out turned, {0}x{1}",
              options->size.first, options->size.second);
  auto result = dispatch_run_mode(std::move(*options));
  if (!result) report_exit(result.error());
  return result;
}

}  // namespace

Result<void> run_main(const std::vector<std::string>& argv) {
  // Memory that runs out ends the run with a sentence, the run's files closed
  // as far as they got (the scopes between here and the failed allocation are
  // unwound), never with an unexplained abort.
  install_out_of_memory_watch();
  try {
    return run_main_steps(argv);
  } catch (const std::bad_alloc&) {
    Error e(out_of_memory_sentence());
    report_exit(e);
    return tl::unexpected(std::move(e));
  }
}

int exit_code(const Result<void>& result) {
  if (result) return 0;
  std::string line = "Error: " + result.error().debug() + "\n";
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return 1;
}

}  // namespace wq::app
