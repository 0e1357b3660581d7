// A headless run whose standard output is a pipe that its reader stops
// reading or closes: the run's files are finished whatever the pipe does.
// Stopped by a signal it ends with 128 + the signal; a closed pipe ends it with
// 1 and the sentence naming the lost output, never by SIGPIPE.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "velmora/tests/e2e_harness.h"

extern char** environ;

namespace {

using namespace velmora_e2e;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// velmora with its standard output on a pipe the test holds and standard
// error in a file, SIGPIPE at its default as a shell leaves it.
class PipedRun {
 public:
  PipedRun(const std::vector<std::string>& args, const fs::path& dir) : err_(dir / "stderr") {
    std::vector<std::string> env_text;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string kv = *e;
      if (kv.starts_with("VELMORA_") || kv.starts_with("WQ_DATA_DIR=") || kv.starts_with("SDL_VIDEODRIVER=")) continue;
      env_text.push_back(kv);
    }
    env_text.push_back("WQ_DATA_DIR=" + (fs::path(WQ_BUILD_DIR) / "velmora_e2e" / "data").string());
    env_text.push_back("VELMORA_ROOT=" + dir.string());
    env_text.push_back("VELMORA_NO_ERROR_BOX=1");
    env_text.push_back("SDL_VIDEODRIVER=dummy");
    std::vector<std::string> argv_text{VELMORA_EXE};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    const auto pointers = [](std::vector<std::string>& texts) {
      std::vector<char*> out;
      for (std::string& t : texts) out.push_back(t.data());
      out.push_back(nullptr);
      return out;
    };
    std::vector<char*> argv = pointers(argv_text), envp = pointers(env_text);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    // A small pipe fills after a few lines.
    (void)::fcntl(ends[1], F_SETPIPE_SZ, 4096);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv_text[0].c_str(), &actions, &attr, argv.data(), envp.data()) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(ends[1]);
    out_ = ends[0];
  }
  ~PipedRun() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    close_reading();
  }
  PipedRun(const PipedRun&) = delete;
  PipedRun& operator=(const PipedRun&) = delete;

  bool started() const { return pid_ > 0 && out_ >= 0; }
  // Waits until the run is held in a write to the pipe, which holds output
  // nobody read: seen twice in a row with the same bytes unread, so that it is
  // no write on its way through. False when the run ended or the time ran out.
  bool wait_until_blocked(std::chrono::seconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int seen = -1;
    while (std::chrono::steady_clock::now() < deadline) {
      int unread = 0;
      const bool writing = ::ioctl(out_, FIONREAD, &unread) == 0 && unread > 0 &&
                           read_text(fmt::format("/proc/{}/wchan", pid_)).find("pipe_write") != std::string::npos;
      if (writing && unread == seen) return true;
      seen = writing ? unread : -1;
      if (ended()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The first line of the output, read as a reader such as `head -1` reads it.
  std::string first_line() const {
    std::string line;
    char c = 0;
    while (::read(out_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  void close_reading() {
    if (out_ >= 0) ::close(std::exchange(out_, -1));
  }
  void signal(int number) const { ::kill(pid_, number); }
  // The exit code (128 + a signal that ended it), within `limit`; -1 when it
  // still runs.
  int wait(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  std::string err() const { return read_text(err_); }

 private:
  bool ended() const {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
  }
  fs::path err_;
  int pid_ = -1;
  int out_ = -1;
};

// The hash log's lines, each whole, numbered from 1.
std::size_t piped_hash_lines(const std::string& log) {
  std::size_t lines = 0;
  for (std::size_t start = 0; start < log.size(); ++lines) {
    const std::size_t end = log.find('\n', start);
    if (end == std::string::npos) return 0;
    if (!::testing::Matches(::testing::MatchesRegex(fmt::format("{} [0-9a-f]{{16}}", lines + 1)))(
            log.substr(start, end - start)))
      return 0;
    start = end + 1;
  }
  return lines;
}

// A run that prints a report every tick into a pipe nobody reads stays in its
// write once the pipe is full; SIGTERM or SIGINT ends it all the same, its
// files finished.
TEST(OutputPipeE2E, AStopSignalEndsARunBlockedOnItsOutputWithItsFilesFinished) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    Folder dir;
    const fs::path log = dir.path() / "h.txt", replay = dir.path() / "r.jsonl";
    PipedRun run({"--headless", "--map", "switzerland", "--res", "16x", "--ticks", "100000", "--report-every", "1",
                  "--advised-human", "--hash-log", log.string(), "--record-replay", replay.string()},
                 dir.path());
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_until_blocked(std::chrono::seconds(120))) << run.err();
    run.signal(signal);
    const int code = run.wait(std::chrono::seconds(60));
    EXPECT_EQ(code, 128 + signal) << run.err();
    EXPECT_THAT(run.err(), HasSubstr(fmt::format("stopped by {}: the files are finished\n",
                                                 signal == SIGTERM ? "SIGTERM" : "SIGINT")));
    const std::size_t lines = piped_hash_lines(read_text(log));
    EXPECT_GT(lines, 0u) << "every line of the hash log whole";
    EXPECT_THAT(read_text(replay), EndsWith(fmt::format("{{\"kind\":\"end\",\"tick\":{}}}\n", lines)));
  }
}

// A reader that takes the first line and closes the pipe (`| head -1`): the
// run plays to its end, finishes its files, and ends with 1 and why.
TEST(OutputPipeE2E, AnOutputClosedByItsReaderEndsTheRunWithItsCause) {
  Folder dir;
  const fs::path log = dir.path() / "h.txt", replay = dir.path() / "r.jsonl";
  PipedRun run({"--headless", "--map", "switzerland", "--res", "16x", "--ticks", "60", "--report-every", "1",
                "--advised-human", "--hash-log", log.string(), "--record-replay", replay.string()},
               dir.path());
  ASSERT_TRUE(run.started());
  EXPECT_THAT(run.first_line(), ::testing::StartsWith("map Switzerland "));
  run.close_reading();
  EXPECT_EQ(run.wait(std::chrono::seconds(120)), 1) << run.err();
  EXPECT_THAT(run.err(), EndsWith("Error: the run's output could not be written to standard output: Broken pipe\n"));
  EXPECT_EQ(piped_hash_lines(read_text(log)), 60u);
  EXPECT_THAT(read_text(replay), EndsWith("{\"kind\":\"end\",\"tick\":60}\n"));
}

}  // namespace
