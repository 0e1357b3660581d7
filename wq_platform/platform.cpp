#include "wq_platform/platform.h"

#include <algorithm>
#include <limits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <SDL.h>

#include <fmt/format.h>

#include "wq_base/files.h"
#include "wq_base/log.h"
#include "wq_base/panic.h"

namespace wq::platform {
namespace {

constexpr std::string_view LOG_TARGET = "wq_app::platform";

struct State {
  std::mutex mutex;
  std::optional<fs::path> assets_root;
  std::optional<std::string> unpack_failure;
  std::optional<fs::path> log_path;
  ErrorBoxSink box_sink;
};

State& state() {
  static State s;
  return s;
}

std::atomic<bool> g_no_console{false};
std::atomic<bool> g_windowless{false};
std::atomic<bool> g_watch_answered{false};

// The value of an environment variable, or none when it is unset or empty.
std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == 0) return std::nullopt;
  return std::string(v);
}

#ifndef _WIN32
// An XDG base folder: the variable when it holds an absolute path, else the
// given folder under the home folder.
std::optional<fs::path> xdg_base(const char* var, const char* under_home) {
  if (auto v = env(var); v && fs::path(*v).is_absolute()) return fs::path(*v);
  if (auto home = env("HOME")) return fs::path(*home) / under_home;
  return std::nullopt;
}
#endif

// The folder under which the roaming data folder and the legacy folders lie.
std::optional<fs::path> roaming_base() {
#ifdef _WIN32
  if (auto v = env("APPDATA")) return fs::path(*v);
  return std::nullopt;
#else
  return xdg_base("XDG_CONFIG_HOME", ".config");
#endif
}

bool entry_exists(const fs::path& p) {
  std::error_code ec;
  auto st = fs::symlink_status(p, ec);
  return !ec && st.type() != fs::file_type::not_found;
}

}  // namespace

std::vector<fs::path> data_dir() {
  if (auto v = env("WQ_DATA_DIR")) return {fs::path(*v)};
  std::vector<fs::path> out;
#ifdef _WIN32
  if (auto v = env("LOCALAPPDATA")) out.push_back(fs::path(*v) / PRODUCT_FOLDER);
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  out.push_back((ec ? fs::path(".") : temp) / PRODUCT_FOLDER);
#else
  if (auto base = xdg_base("XDG_DATA_HOME", ".local/share")) out.push_back(*base / PRODUCT_FOLDER);
  fs::path temp = env("TMPDIR").value_or("/tmp");
  out.push_back(temp / PRODUCT_FOLDER);
#endif
  return out;
}

std::optional<fs::path> roaming_dir() {
  auto base = roaming_base();
  static std::once_flag carried;
  std::call_once(carried, [&] {
    if (base)
      carry_over_settings(*base / LEGACY_FOLDERS[0], *base / LEGACY_FOLDERS[1], *base / PRODUCT_FOLDER);
  });
  if (!base) return std::nullopt;
  return *base / PRODUCT_FOLDER;
}

std::optional<fs::path> music_folder() {
  auto roaming = roaming_dir();
  if (!roaming) return std::nullopt;
  return *roaming / "music";
}

namespace {
// The state of a run whose program still runs.
constexpr int STILL_RUNNING = std::numeric_limits<int>::min();
}  // namespace

std::optional<int> ProgramRun::ended() const {
  const int status = state_->load();
  if (status == STILL_RUNNING) return std::nullopt;
  return status;
}

ProgramRun ProgramRun::running() { return ProgramRun(std::make_shared<std::atomic<int>>(STILL_RUNNING)); }

void ProgramRun::end(int status) const { state_->store(status == STILL_RUNNING ? -1 : status); }

OpenState open_state(const std::optional<ProgramRun>& opener) {
  if (!opener) return OpenState::NotOpened;
  const std::optional<int> status = opener->ended();
  if (!status) return OpenState::Asked;
  return *status == 0 ? OpenState::Opened : OpenState::NotOpened;
}

Result<ProgramRun> start_program(const std::string& program, const std::vector<std::string>& args,
                                 const ProgramStart& how) {
#ifdef _WIN32
  (void)program;
  (void)args;
  (void)how;
  return fail("starting programs is not built for this system");
#else
  std::vector<std::string> words;
  words.reserve(args.size() + 1);
  words.push_back(program);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The environment, without the variables to leave out.
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry = *e;
    const std::string_view name = entry.substr(0, entry.find('='));
    if (std::ranges::find(how.unset, name) == how.unset.end()) envp.push_back(*e);
  }
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (how.no_input) posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (how.folder) posix_spawn_file_actions_addchdir_np(&actions, how.folder->c_str());
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return fail(std::error_code(rc, std::system_category()).message());
  const ProgramRun run = ProgramRun::running();
  std::thread([pid, run] {
    int status = 0;
    pid_t got = 0;
    while ((got = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    run.end(got == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }).detach();
  return run;
#endif
}

std::optional<fs::path> unpacked_assets_root() {
  std::lock_guard lock(state().mutex);
  return state().assets_root;
}

void set_unpacked_assets_root(std::optional<fs::path> folder) {
  std::lock_guard lock(state().mutex);
  state().assets_root = std::move(folder);
}

std::optional<std::string> unpack_failure() {
  std::lock_guard lock(state().mutex);
  return state().unpack_failure;
}

void set_unpack_failure(std::optional<std::string> failure) {
  std::lock_guard lock(state().mutex);
  state().unpack_failure = std::move(failure);
}

std::optional<std::string> read_state_file(const fs::path& path, u64 limit) {
  auto bytes = read_regular_file(path, limit);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

namespace {

// The state files of one folder are written one at a time, by every thread and
// every process (two games on one config folder): a lock on the folder, held
// from the temporary file's making to its rename, so that no writer renames
// away the temporary file another is writing. A folder that cannot be locked
// is written unlocked.
class FolderLock {
 public:
  explicit FolderLock(const fs::path& folder) {
#ifndef _WIN32
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      ::close(std::exchange(fd_, -1));
      return;
    }
#else
    (void)folder;
#endif
  }
  ~FolderLock() {
#ifndef _WIN32
    if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
#endif
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

std::optional<std::string> state_file_unreadable(const fs::path& path) {
#ifndef _WIN32
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? std::nullopt : std::optional(system_sentence(errno));
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return system_sentence(errno);
  ::close(fd);
#else
  (void)path;
#endif
  return std::nullopt;
}

std::optional<std::string> note_unreadable_state_file(const fs::path& path, std::string_view target) {
  std::optional<std::string> why = state_file_unreadable(path);
  if (!why) return std::nullopt;
  if (log::first_time(fmt::format("{} could not be read\n{}", path.string(), *why)))
    log::warn(target, "{} could not be read ({}); it is left as it is", path.string(), *why);
  return why;
}

std::optional<std::string> state_file_not_a_file(const fs::path& path) {
#ifndef _WIN32
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  if (S_ISLNK(st.st_mode)) {
    if (state_file_target(path)) return std::nullopt;
    std::error_code ec;
    const fs::path to = fs::read_symlink(path, ec);
    return ec ? std::string("is a link") : fmt::format("is a link (to {})", to.string());
  }
  if (S_ISREG(st.st_mode)) return std::nullopt;
  if (S_ISDIR(st.st_mode)) return std::string("is a folder, not a file");
  if (S_ISFIFO(st.st_mode)) return std::string("is a named pipe, not a file");
  if (S_ISSOCK(st.st_mode)) return std::string("is a socket, not a file");
  return std::string("is a device, not a file");
#else
  std::error_code ec;
  if (fs::is_directory(path, ec)) return std::string("is a folder, not a file");
  return std::nullopt;
#endif
}

void keep_damaged_state_file(const fs::path& path, std::string_view why, std::string_view target,
                             std::string_view then) {
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(path, ec))) {
    if (log::first_time(fmt::format("{} is a folder", path.string())))
      log::warn(target, "{} is a folder, not a file: it is left as it is and nothing is saved there", path.string());
    return;
  }
  const fs::path bad = backup_path(path);
  // Moved as it is: a pipe is never opened, a link keeps pointing where it did.
  fs::rename(path, bad, ec);
  if (!ec) {
    log::warn(target, "{} {}: it is kept as {} and {}", path.string(), why, bad.string(), then);
    return;
  }
  // It stays where it is, to be read again: said once all the same.
  if (log::first_time(fmt::format("{} is kept\n{}", path.string(), why)))
    log::warn(target, "{} {}: it could not be kept as {} ({}) and {}", path.string(), why, bad.string(), ec.message(),
              then);
}

void keep_unread_state_file(const fs::path& path, std::string_view said, std::string_view target) {
  const fs::path bad = backup_path(path);
  std::error_code ec;
  fs::rename(path, bad, ec);
  if (!ec) {
    log::warn(target, "{}; it is kept as {}", said, bad.string());
    return;
  }
  if (log::first_time(fmt::format("{} is kept\n{}", path.string(), said)))
    log::warn(target, "{}; it could not be kept as {} ({})", said, bad.string(), ec.message());
}

std::optional<fs::path> state_file_target(const fs::path& path) {
#ifndef _WIN32
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  std::error_code ec;
  fs::path target = fs::canonical(path, ec);
  if (ec || ::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return target;
#else
  return path;
#endif
}

Result<void> write_state_file(const fs::path& given, std::string_view text) {
  // A link to a regular file is written through; any other link is replaced
  // as the file it stands for would be.
  const fs::path path = state_file_target(given).value_or(given);
  if (const std::optional<std::string> why = state_file_unreadable(path))
    return fail(fmt::format("{} could not be read ({}): it is not written over", path.string(), *why));
  // A pipe, a device or a socket in the file's place is no file of this game's:
  // the rename would put the file in its place without a word. A folder stays
  // as it is, and no temporary file is left beside it that the rename would
  // only fail on.
  if (const std::optional<std::string> what = state_file_not_a_file(path); what && !what->starts_with("is a link"))
    return fail(fmt::format("{} {}: it is not written over", path.string(), *what));
  std::error_code ec;
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) return fail(fmt::format("could not make the folder of {}: {}", path.string(), ec.message()));
  }
  const FolderLock lock(path.parent_path());
  fs::path temporary = path;
  temporary += ".tmp";
#ifndef _WIN32
  // The temporary file is made afresh: a link or a pipe left in its place is
  // taken away, never opened; a failed rename leaves it beside the file.
  Result<ReplacementFile> file = open_replacement_file(path, temporary, 0644, true);
  if (!file) return fail(fmt::format("could not write {}: {}", path.string(), file.error().message()));
  Result<void> w = file->write(text);
  if (w) w = file->sync();
  if (!w) return fail(fmt::format("could not write {}: {}", path.string(), w.error().message()));
  if (Result<void> c = file->commit(); !c)
    return fail(fmt::format("could not replace {}: {}", path.string(), c.error().message()));
  return {};
#else
  auto failed = [&](std::string_view step, int err) {
    return fail(fmt::format("could not {} {}: {}", step, path.string(), std::generic_category().message(err)));
  };
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (f == nullptr) return failed("write", errno);
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
  const int err = errno;
  if (std::fclose(f) != 0 && written) return failed("write", errno);
  if (!written) return failed("write", err);
  fs::rename(temporary, path, ec);
  if (ec) return fail(fmt::format("could not replace {}: {}", path.string(), ec.message()));
  return {};
#endif
}

fs::path backup_path(const fs::path& path) {
  fs::path candidate;
  for (u32 i = 0; i < BACKUPS_KEPT; ++i) {
    candidate = path;
    candidate += i == 0 ? std::string(".bad") : fmt::format(".bad.{}", i);
    if (!entry_exists(candidate)) break;
  }
  return candidate;
}

u64 carry_over_settings(const fs::path& l1, const fs::path& l2, const fs::path& n) {
  if (entry_exists(n)) return 0;
  std::error_code ec;
  const bool dir1 = fs::is_directory(l1, ec);
  const bool dir2 = fs::is_directory(l2, ec);
  if (!dir1 && !dir2) return 0;
  fs::create_directories(n, ec);
  if (ec) return 0;
  u64 count = 0;
  if (dir1) count += copy_tree_missing(l1, n);
  if (dir2) count += copy_tree_missing(l2, n);
  log::info(LOG_TARGET, "settings carried over from the old folder(s): {} file(s) copied to {}", count, n.string());
  return count;
}

u64 copy_tree_missing(const fs::path& source, const fs::path& target) {
  std::error_code ec;
  fs::directory_iterator it(source, ec);
  if (ec) return 0;
  u64 count = 0;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code entry_ec;
    // Folders are entered without following links, so a link loop cannot recurse.
    auto type = it->symlink_status(entry_ec).type();
    if (entry_ec) continue;
    fs::path to = target / it->path().filename();
    if (type == fs::file_type::directory) {
      fs::create_directories(to, entry_ec);
      if (!entry_ec) count += copy_tree_missing(it->path(), to);
    } else if (!entry_exists(to)) {
      if (fs::copy_file(it->path(), to, fs::copy_options::none, entry_ec) && !entry_ec) ++count;
    }
  }
  return count;
}

void hold_closed_standard_descriptors() {
#ifndef _WIN32
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the one closed.
    const int held = ::open("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd) ::close(held);
  }
#endif
}

bool detect_no_console() {
#ifdef _WIN32
  return !_isatty(1) && !_isatty(2);
#else
  return !isatty(STDOUT_FILENO) && !isatty(STDERR_FILENO);
#endif
}

bool no_console() { return g_no_console.load(std::memory_order_acquire); }
void set_no_console(bool value) { g_no_console.store(value, std::memory_order_release); }

bool windowless_run() { return g_windowless.load(std::memory_order_acquire); }
void set_windowless_run(bool value) { g_windowless.store(value, std::memory_order_release); }

bool display_reachable() {
#ifdef _WIN32
  return true;
#else
  // A video driver named by the environment (the offscreen and dummy drivers
  // among them) needs no display of its own.
  return env("DISPLAY") || env("WAYLAND_DISPLAY") || env("SDL_VIDEODRIVER");
#endif
}

bool may_open_windows() { return !windowless_run() && display_reachable(); }

bool error_box_turned_off() { return env(NO_ERROR_BOX_VARIABLE).has_value(); }

std::optional<fs::path> log_path() {
  std::lock_guard lock(state().mutex);
  return state().log_path;
}

void set_log_path(fs::path path) {
  std::lock_guard lock(state().mutex);
  state().log_path = std::move(path);
}

bool watch_answered() { return g_watch_answered.load(std::memory_order_acquire); }
bool mark_watch_answered() { return g_watch_answered.exchange(true, std::memory_order_acq_rel); }

bool watch_rule_applies() { return !watch_answered() && env("VELMORA_WATCH").has_value(); }

std::string log_sentence() {
  if (auto path = log_path()) return "The log is " + path->string() + ": send it to whoever gave you the game.";
  return "No log file could be written.";
}

void panic_report(const std::string& description) {
  if (watch_rule_applies()) std::_Exit(3);
  if (no_console())
    show_error_box("Velmora stopped because of an error.\n\n" + description + "\n\n" + log_sentence());
}

void install_panic_report() { set_panic_hook(panic_report); }

void show_error_box(std::string_view text) {
  ErrorBoxSink sink;
  {
    std::lock_guard lock(state().mutex);
    sink = state().box_sink;
  }
  if (sink) {
    sink(text);
    return;
  }
  // A run that opens no window, or finds no display, starts no video system for
  // a box; the log already holds the text.
  if (!may_open_windows() || error_box_turned_off()) return;
  std::string owned(text);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Velmora", owned.c_str(), nullptr);
}

void set_error_box_sink(ErrorBoxSink sink) {
  std::lock_guard lock(state().mutex);
  state().box_sink = std::move(sink);
}

}  // namespace wq::platform
