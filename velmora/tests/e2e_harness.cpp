#include "velmora/tests/e2e_harness.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>
#include <utility>

#include <fmt/format.h>

extern char** environ;

namespace velmora_e2e {

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

BuildStamp build_stamp(const fs::path& header) {
  BuildStamp stamp;
  std::istringstream lines(read_text(header));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string define, name, value;
    if (!(words >> define >> name >> value) || define != "#define") continue;
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (name == "VELMORA_VERSION") stamp.version = value;
    if (name == "VELMORA_COMMIT") stamp.commit = value;
    if (name == "VELMORA_MODIFIED") stamp.modified = value != "0";
  }
  return stamp;
}

Folder::Folder() {
  static std::atomic<int> counter{0};
  path_ = fs::path(WQ_BUILD_DIR) / "velmora_e2e" / fmt::format("{}-{}", ::getpid(), counter.fetch_add(1));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

Folder::~Folder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

namespace {

// The environment of every started program: the test's own, with the shared
// data folder and without the variables a developer may have set for a run.
std::vector<std::string> environment(const Env& env) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string kv = *e;
    auto eq = kv.find('=');
    if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  vars["WQ_DATA_DIR"] = (fs::path(WQ_BUILD_DIR) / "velmora_e2e" / "data").string();
  vars.erase("VELMORA_ROOT");
  vars.erase("VELMORA_WATCH");
  vars.erase("VELMORA_LOG");
  vars.erase("JX_PROF");
  // No run may wait for a click on the error box. The dummy video driver alone
  // does not stop it: SDL opens its own X11 box wherever DISPLAY is set (the
  // window tests set it), and whether that box can be drawn depends on the X
  // core fonts the machine has. The game's own switch turns it off everywhere.
  vars["SDL_VIDEODRIVER"] = "dummy";
  vars["VELMORA_NO_ERROR_BOX"] = "1";
  for (const auto& [k, v] : env) {
    if (v)
      vars[k] = *v;
    else
      vars.erase(k);
  }
  std::vector<std::string> env_text;
  for (const auto& [k, v] : vars) env_text.push_back(k + "=" + v);
  return env_text;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& s : texts) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

Outcome finish(int pid, const fs::path& out, const fs::path& err) {
  Outcome run;
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = read_text(out);
  run.err = read_text(err);
  return run;
}

}  // namespace

namespace {

// Each started program's output goes to files of its own, also when several
// run in one folder at once: a file shared by two of them would hold their
// lines in whatever order the machine ran them, cut into each other.
std::pair<fs::path, fs::path> output_files(const fs::path& dir) {
  static std::atomic<int> started{0};
  const int n = started.fetch_add(1);
  return {dir / fmt::format("stdout.{}", n), dir / fmt::format("stderr.{}", n)};
}

}  // namespace

Running::Running(const fs::path& exe, const std::vector<std::string>& args, const Env& env, const fs::path& dir) {
  std::tie(out_, err_) = output_files(dir);
  // A line written after the program ended must not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> env_text = environment(env);
  std::vector<char*> envp = pointers(env_text);
  std::vector<std::string> argv_text{exe.string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv = pointers(argv_text);
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The program runs in its own folder, never in the test's working folder: a
  // test started from the source tree would otherwise lend every run its
  // assets/ (a run whose maps could not be unpacked found them there).
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv_text[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[0]);
  if (rc != 0) {
    ::close(pipe_ends[1]);
    return;
  }
  pid_ = pid;
  input_ = pipe_ends[1];
}

Running::~Running() { wait(); }

void Running::say(const std::string& line) {
  if (input_ < 0) return;
  const std::string text = line + "\n";
  ssize_t written = 0;
  while (written < static_cast<ssize_t>(text.size())) {
    const ssize_t n = ::write(input_, text.data() + written, text.size() - static_cast<size_t>(written));
    if (n <= 0) return;
    written += n;
  }
}

std::string Running::out() const { return read_text(out_); }

namespace {

bool wait_for_text(const fs::path& file, const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (read_text(file).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

bool Running::wait_for_out(const std::string& text, std::chrono::milliseconds timeout) const {
  return wait_for_text(out_, text, timeout);
}

std::string Running::err() const { return read_text(err_); }

bool Running::wait_for_err(const std::string& text, std::chrono::milliseconds timeout) const {
  return wait_for_text(err_, text, timeout);
}

Outcome Running::wait() {
  if (input_ >= 0) ::close(std::exchange(input_, -1));
  if (!done_) done_ = pid_ > 0 ? finish(pid_, out_, err_) : Outcome{};
  return *done_;
}

Outcome Running::wait(std::chrono::milliseconds limit) {
  if (input_ >= 0) ::close(std::exchange(input_, -1));
  return wait_input_open(limit);
}

Outcome Running::wait_input_open(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Its end is seen without reaping it: wait() below collects it.
  while (!done_ && pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
    siginfo_t info{};
    info.si_pid = 0;
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!done_ && pid_ > 0 && std::chrono::steady_clock::now() >= deadline) kill();
  return wait();
}

void Running::kill() {
  if (!done_ && pid_ > 0) ::kill(pid_, SIGKILL);
}

void Running::signal(int number) {
  if (!done_ && pid_ > 0) ::kill(pid_, number);
}

Outcome velmora(const std::vector<std::string>& args, const Env& env, const fs::path& dir) {
  return Running(VELMORA_EXE, args, env, dir).wait();
}

}  // namespace velmora_e2e
