#include "wq_net/client/testplayers.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_base/text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <pthread.h>
#include <unistd.h>
extern char** environ;
#endif

namespace wq::net {

namespace {

constexpr std::string_view TESTPLAYERS_LOG = "wq_app::mplobby";
constexpr std::string_view MEMBER_PREFIX = "netbot: member ";
constexpr std::string_view REFUSED_PREFIX = "net: refused: ";
constexpr usize READ_BUFFER = 8192;
constexpr std::chrono::seconds OUTPUT_GRACE{2};

using Clock = std::chrono::steady_clock;

// A decimal number of 16 bits with an optional leading plus sign.
std::optional<u16> read_u16(std::string_view word) {
  if (word.starts_with('+')) word.remove_prefix(1);
  if (word.empty()) return std::nullopt;
  u16 value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::string player_name(u8 key) { return fmt::format("Test bot {}", key); }

// What the output thread and the main thread share.
struct Reported {
  std::mutex mutex;
  std::optional<u16> member;
  std::optional<std::string> report;
  bool output_ended = false;  // the thread has read the child's last line
};

// ---------------------------------------------------------------- the child process

#ifdef _WIN32
using ProcessHandle = HANDLE;
using PipeEnd = HANDLE;
const PipeEnd NO_PIPE = INVALID_HANDLE_VALUE;

void close_end(PipeEnd& end) {
  if (end != NO_PIPE) CloseHandle(end);
  end = NO_PIPE;
}

bool write_all(PipeEnd end, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD wrote = 0;
    if (!WriteFile(end, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr)) return false;
    bytes.remove_prefix(wrote);
  }
  return true;
}

i64 read_some(PipeEnd end, char* buffer, usize size) {
  DWORD got = 0;
  if (!ReadFile(end, buffer, static_cast<DWORD>(size), &got, nullptr)) return -1;
  return static_cast<i64>(got);
}

std::string last_error_text() { return std::system_category().message(static_cast<int>(GetLastError())); }
#else
using ProcessHandle = pid_t;
using PipeEnd = int;
constexpr PipeEnd NO_PIPE = -1;

void close_end(PipeEnd& end) {
  if (end != NO_PIPE) ::close(end);
  end = NO_PIPE;
}

bool write_all(PipeEnd end, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(end, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<usize>(wrote));
  }
  return true;
}

i64 read_some(PipeEnd end, char* buffer, usize size) {
  for (;;) {
    const ssize_t got = ::read(end, buffer, size);
    if (got < 0 && errno == EINTR) continue;
    return static_cast<i64>(got);
  }
}
#endif

// A started child: its process, the write end of its standard input and, until
// the output thread takes it, the read end of its standard output.
struct Child {
  ProcessHandle process{};
  PipeEnd input = NO_PIPE;
  PipeEnd output = NO_PIPE;
  std::optional<int> exit_code;  // once the exit was seen
};

Result<std::filesystem::path> own_executable() {
#ifdef _WIN32
  std::wstring path(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (n == 0 || n >= path.size()) return fail(last_error_text());
  path.resize(n);
  return std::filesystem::path(path);
#else
  std::error_code ec;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return fail(ec.message());
  return path;
#endif
}

#ifdef _WIN32
// One argument as the C runtime's command-line splitter reads it back.
std::wstring quoted_argument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  usize slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    out.push_back(c);
  }
  out.append(slashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

std::wstring wide(const std::string& s) { return std::filesystem::path(s).wstring(); }

Result<Child> start_child(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::optional<std::string>& password) {
  std::wstring line = quoted_argument(program.wstring());
  for (const std::string& a : args) line += L" " + quoted_argument(wide(a));
  // The environment block: the parent's, without the password variable, then
  // the password when there is one.
  std::wstring block;
  const std::wstring name = wide(std::string(LOBBY_PASSWORD_ENV)) + L"=";
  if (wchar_t* env = GetEnvironmentStringsW()) {
    for (const wchar_t* p = env; *p != L'\0'; p += std::wcslen(p) + 1) {
      const std::wstring entry(p);
      if (_wcsnicmp(entry.c_str(), name.c_str(), name.size()) == 0) continue;
      block += entry;
      block.push_back(L'\0');
    }
    FreeEnvironmentStringsW(env);
  }
  if (password) {
    block += name + wide(*password);
    block.push_back(L'\0');
  }
  block.push_back(L'\0');

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE in_read = NO_PIPE, in_write = NO_PIPE, out_read = NO_PIPE, out_write = NO_PIPE;
  if (!CreatePipe(&in_read, &in_write, &inherit, 0)) return fail(last_error_text());
  if (!CreatePipe(&out_read, &out_write, &inherit, 0)) {
    const std::string error = last_error_text();
    close_end(in_read);
    close_end(in_write);
    return fail(error);
  }
  SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  HANDLE null_err = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in_read;
  si.hStdOutput = out_write;
  si.hStdError = null_err;
  PROCESS_INFORMATION pi{};
  const BOOL made = CreateProcessW(program.wstring().c_str(), line.data(), nullptr, nullptr, TRUE,
                                   CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr, &si, &pi);
  const std::string error = made ? std::string() : last_error_text();
  close_end(in_read);
  close_end(out_write);
  if (null_err != INVALID_HANDLE_VALUE) CloseHandle(null_err);
  if (!made) {
    close_end(in_write);
    close_end(out_read);
    return fail(error);
  }
  CloseHandle(pi.hThread);
  return Child{pi.hProcess, in_write, out_read, std::nullopt};
}

// The exit code once the process has ended; none while it runs or when the
// question fails.
std::optional<int> exited(Child& child) {
  if (child.exit_code) return child.exit_code;
  if (WaitForSingleObject(child.process, 0) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  if (!GetExitCodeProcess(child.process, &code)) return std::nullopt;
  child.exit_code = static_cast<int>(code);
  return child.exit_code;
}

void release(Child& child) {
  close_end(child.input);
  close_end(child.output);
  CloseHandle(child.process);
}
#else
Result<Child> start_child(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::optional<std::string>& password) {
  // A write to the input of a child that has gone must fail, not end this process.
  static const bool pipe_signal_ignored = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)pipe_signal_ignored;

  std::vector<std::string> env;
  const std::string prefix = std::string(LOBBY_PASSWORD_ENV) + "=";
  for (char** e = environ; e != nullptr && *e != nullptr; ++e)
    if (!std::string_view(*e).starts_with(prefix)) env.emplace_back(*e);
  if (password) env.push_back(prefix + *password);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string exe = program.string();
  std::vector<std::string> argv_text{exe};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::array<int, 2> in{-1, -1}, out{-1, -1};
  if (::pipe2(in.data(), O_CLOEXEC) != 0) return fail(std::strerror(errno));
  if (::pipe2(out.data(), O_CLOEXEC) != 0) {
    const int e = errno;
    ::close(in[0]);
    ::close(in[1]);
    return fail(std::strerror(e));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int e = ::posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  if (e != 0) {
    ::close(in[1]);
    ::close(out[0]);
    return fail(std::strerror(e));
  }
  return Child{pid, in[1], out[0], std::nullopt};
}

std::optional<int> exited(Child& child) {
  if (child.exit_code) return child.exit_code;
  int status = 0;
  pid_t got = -1;
  do {
    got = ::waitpid(child.process, &status, WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got != child.process) return std::nullopt;
  child.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return child.exit_code;
}

// The process handles go; a child still running is waited for in the
// background, so that it leaves no zombie behind when it ends.
void release(Child& child) {
  close_end(child.input);
  close_end(child.output);
  if (!child.exit_code && child.process > 0) {
    const pid_t pid = child.process;
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
}
#endif

// Reads the child's standard output line by line until its end.
void read_output(PipeEnd output, std::shared_ptr<Reported> reported, std::string name) {
  std::string pending;
  std::array<char, READ_BUFFER> buffer{};
  const auto take_line = [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const TestPlayerLine note = read_test_player_line(line);
    if (note.member || note.report) {
      std::lock_guard lock(reported->mutex);
      if (note.member) reported->member = note.member;
      if (note.report) reported->report = note.report;
    }
    log::info(TESTPLAYERS_LOG, "{}: {}", name, line);
  };
  for (;;) {
    const i64 got = read_some(output, buffer.data(), buffer.size());
    if (got <= 0) break;
    pending.append(buffer.data(), static_cast<usize>(got));
    usize start = 0;
    for (usize end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
      take_line(std::string_view(pending).substr(start, end - start));
      start = end + 1;
    }
    pending.erase(0, start);
  }
  if (!pending.empty()) take_line(pending);
  close_end(output);
  std::lock_guard lock(reported->mutex);
  reported->output_ended = true;
}

}  // namespace

struct TestPlayer {
  Child child;
  std::optional<std::string> problem;
  std::optional<Clock::time_point> ended_at;
  std::optional<Clock::time_point> exit_seen;  // the process ended, its output may still be in flight
  std::shared_ptr<Reported> reported = std::make_shared<Reported>();
  u8 lag = 0;
  u8 key = 0;

  TestPlayer() = default;
  TestPlayer(const TestPlayer&) = delete;
  TestPlayer& operator=(const TestPlayer&) = delete;
  ~TestPlayer() { release(child); }

  void close_pipe() { close_end(child.input); }
};

TestPlayers::TestPlayers() = default;
TestPlayers::~TestPlayers() = default;
TestPlayers::TestPlayers(TestPlayers&&) noexcept = default;
TestPlayers& TestPlayers::operator=(TestPlayers&&) noexcept = default;

std::string_view lag_word(u8 lag) {
  static constexpr std::string_view WORDS[] = {"germany", "us", "egypt"};
  return WORDS[std::min<u8>(lag, 2)];
}

std::string_view lag_description(u8 lag) {
  static constexpr std::string_view TEXTS[] = {"as from Germany", "as from the US", "as from Egypt"};
  return TEXTS[std::min<u8>(lag, 2)];
}

TestPlayerLine read_test_player_line(std::string_view line) {
  TestPlayerLine out;
  if (line.starts_with(MEMBER_PREFIX)) {
    std::string_view rest = line.substr(MEMBER_PREFIX.size());
    while (!rest.empty() && is_space(rest.front())) rest.remove_prefix(1);
    usize end = 0;
    while (end < rest.size() && !is_space(rest[end])) ++end;
    out.member = read_u16(rest.substr(0, end));
  } else if (line.starts_with(REFUSED_PREFIX)) {
    out.report = std::string(trim(line.substr(REFUSED_PREFIX.size())));
  }
  return out;
}

Result<void> spawn_test_player(TestPlayers& group, std::string_view relay, std::string_view lobby_code,
                               const std::optional<std::string>& lobby_password, u8 lag) {
  std::erase_if(group.players, [](const std::unique_ptr<TestPlayer>& p) { return p->problem.has_value(); });
  if (group.players.size() >= MAX_TEST_PLAYERS)
    return fail(fmt::format("A lobby takes at most {} test players.", MAX_TEST_PLAYERS));
  u8 key = 1;
  while (std::ranges::any_of(group.players, [key](const auto& p) { return p->key == key; })) ++key;
  std::filesystem::path program;
  if (group.program) {
    program = *group.program;
  } else {
    Result<std::filesystem::path> own = own_executable();
    if (!own) return fail(fmt::format("Could not start a test player: {}", own.error().message()));
    program = std::move(*own);
  }
  const std::string name = player_name(key);
  // A net bot plays no sound: it is given none of the window's options, which it would refuse.
  std::vector<std::string> args{"--netbot", "--relay", std::string(relay), "--join-lobby", std::string(lobby_code),
                                "--name",   name,      "--lag",  std::string(lag_word(lag))};
  if (group.hash_log) {
    args.emplace_back("--hash-log");
    args.push_back(group.hash_log->string() + fmt::format(".bot{}", key));
  }
  Result<Child> child = start_child(program, args, lobby_password);
  if (!child) return fail(fmt::format("Could not start a test player: {}", child.error().message()));

  auto player = std::make_unique<TestPlayer>();
  player->child = *child;
  player->lag = std::min<u8>(lag, 2);
  player->key = key;
  const PipeEnd output = std::exchange(player->child.output, NO_PIPE);
  try {
    std::thread([output, reported = player->reported, name, key] {
#ifndef _WIN32
      pthread_setname_np(pthread_self(), fmt::format("test player {}", key).c_str());
#endif
      read_output(output, reported, name);
    }).detach();
  } catch (const std::system_error&) {
    // Without its reader the child runs on unread.
    PipeEnd unread = output;
    close_end(unread);
  }
  log::info(TESTPLAYERS_LOG, "started test player {} ({}) for lobby {}", key, lag_description(lag), lobby_code);
  group.players.push_back(std::move(player));
  return {};
}

void poll_test_players(TestPlayers& group) {
  const Clock::time_point now = Clock::now();
  for (const std::unique_ptr<TestPlayer>& p : group.players) {
    if (p->problem) continue;
    const std::optional<int> code = exited(p->child);
    if (!code) continue;
    std::optional<std::string> report;
    bool output_ended = false;
    {
      std::lock_guard lock(p->reported->mutex);
      report = p->reported->report;
      output_ended = p->reported->output_ended;
    }
    // A refusal printed just before the exit may not be read yet: wait for the
    // output's end (a while at most, in case something else holds the pipe).
    if (!p->exit_seen) p->exit_seen = now;
    if (!report && !output_ended && now - *p->exit_seen < OUTPUT_GRACE) continue;
    if (report) p->problem = fmt::format("refused: {}", *report);
    else if (*code != 0) p->problem = fmt::format("stopped ({})", *code);
    else p->problem = "left";
    p->ended_at = now;
    p->close_pipe();
  }
  std::erase_if(group.players, [&](const std::unique_ptr<TestPlayer>& p) {
    return p->ended_at && now - *p->ended_at >= group.keep_ended;
  });
}

void remove_test_players(TestPlayers& group, u8 key) {
  const auto it = std::ranges::find_if(group.players, [key](const auto& p) { return p->key == key; });
  if (it == group.players.end()) return;
  TestPlayer& p = **it;
  if (p.child.input != NO_PIPE && !write_all(p.child.input, "leave\n")) p.close_pipe();
  p.close_pipe();
  std::erase_if(group.players, [key](const auto& q) { return q->key == key; });
}

void stop_test_players(TestPlayers& group) {
  std::vector<u8> keys;
  for (const auto& p : group.players) keys.push_back(p->key);
  for (u8 key : keys) remove_test_players(group, key);
}

usize wait_test_players(TestPlayers& group, std::chrono::nanoseconds timeout) {
  if (group.players.empty()) return 0;
  const Clock::time_point began = Clock::now();
  usize running = group.players.size();
  for (;;) {
    const auto waited = Clock::now() - began;
    if (waited >= timeout) return running;
    if (waited >= timeout / 2)
      for (const auto& p : group.players) p->close_pipe();
    running = static_cast<usize>(
        std::ranges::count_if(group.players, [](const auto& p) { return !exited(p->child).has_value(); }));
    if (running == 0) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool set_test_player_lag(TestPlayers& group, u8 key, u8 lag) {
  const auto it = std::ranges::find_if(group.players, [key](const auto& p) { return p->key == key && !p->problem; });
  if (it == group.players.end() || (*it)->child.input == NO_PIPE) return false;
  TestPlayer& p = **it;
  if (!write_all(p.child.input, fmt::format("lag {}\n", lag_word(lag)))) {
    p.close_pipe();
    return false;
  }
  p.lag = std::min<u8>(lag, 2);
  return true;
}

std::vector<TestPlayerEntry> test_player_entries(const TestPlayers& group) {
  std::vector<TestPlayerEntry> out;
  for (const auto& p : group.players) {
    std::lock_guard lock(p->reported->mutex);
    out.push_back({player_name(p->key), p->problem, p->reported->member, p->lag, p->key});
  }
  return out;
}

std::vector<u16> test_player_member_ids(const TestPlayers& group) {
  std::vector<u16> out;
  for (const auto& p : group.players) {
    if (p->problem) continue;
    std::lock_guard lock(p->reported->mutex);
    if (p->reported->member) out.push_back(*p->reported->member);
  }
  return out;
}

}  // namespace wq::net
