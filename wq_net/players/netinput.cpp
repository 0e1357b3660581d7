#include "wq_net/players/netinput.h"

#include <cerrno>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "wq_base/text.h"
#include "wq_base/utf8.h"

#ifndef _WIN32
#include <pthread.h>
#include <unistd.h>
#endif

namespace wq::net {

namespace {

// The longest line of input that is read; a longer one ends the input.
constexpr usize INPUT_LINE_MOST = usize{64} << 10;

// The next line of standard input (without its "\n"), read from the
// descriptor itself: a reader blocked in the standard library's stream would
// hold the stream's lock, and the main thread's flush of every stream at the
// end of a stopped run would wait for the next line. Bytes read past the line
// stay in `pending`; none at the end of the input.
std::optional<std::string> next_input_line(std::string& pending) {
  for (;;) {
    if (const usize nl = pending.find('\n'); nl != std::string::npos) {
      std::string line = pending.substr(0, nl);
      pending.erase(0, nl + 1);
      return line;
    }
    if (pending.size() > INPUT_LINE_MOST) return std::nullopt;
#ifndef _WIN32
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (pending.empty()) return std::nullopt;
      return std::exchange(pending, std::string());
    }
    pending.append(buffer, static_cast<usize>(n));
#else
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    return line;
#endif
  }
}

std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  usize i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    usize j = i;
    while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

bool valid_utf8(std::string_view s) {
  static constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";
  for (usize i = 0; i < s.size();) {
    const usize at = i;
    if (next_code_point(s, i) == U'\uFFFD' && s.substr(at, 3) != REPLACEMENT) return false;
  }
  return true;
}

}  // namespace

std::optional<PauseWord> read_pause_word(std::string_view line) {
  const std::vector<std::string_view> words = words_of(line);
  if (words.size() < 2 || words[0] != "pause") return std::nullopt;
  if (words.size() == 2) {
    if (words[1] == "ask") return PauseWord{PauseWordKind::Ask, 0};
    if (words[1] == "yes") return PauseWord{PauseWordKind::Vote, 1};
    if (words[1] == "no") return PauseWord{PauseWordKind::Vote, 0};
    if (words[1] == "resume") return PauseWord{PauseWordKind::Resume, 0};
    return std::nullopt;
  }
  if (words.size() == 3 && words[1] == "answer") {
    if (words[2] == "yes") return PauseWord{PauseWordKind::Answer, 0};
    if (words[2] == "no") return PauseWord{PauseWordKind::Answer, 1};
    if (words[2] == "none") return PauseWord{PauseWordKind::Answer, 2};
  }
  return std::nullopt;
}

u8 country_name_match(std::string_view word) {
  const std::string_view w = trim(word);
  if (ascii_iequals(w, "germany")) return 0;
  if (ascii_iequals(w, "us")) return 1;
  if (ascii_iequals(w, "egypt")) return 2;
  return 255;
}

std::optional<TestPlayerCommand> parse_test_player_command(std::string_view line) {
  const std::vector<std::string_view> words = words_of(line);
  if (words.empty()) return std::nullopt;
  if (words[0] == "leave") return TestPlayerCommand{};
  if (words[0] == "lag") {
    if (words.size() < 2) return std::nullopt;
    const u8 lag = country_name_match(words[1]);
    if (lag == 255) return std::nullopt;
    return TestPlayerCommand{TestPlayerCommand::Kind::Lag, lag, {}};
  }
  if (const std::optional<PauseWord> word = read_pause_word(line)) return TestPlayerCommand{TestPlayerCommand::Kind::Pause, 0, *word};
  return std::nullopt;
}

NetInputReader spawn_net_input(bool leave_at_end) {
  auto [sender, receiver] = make_channel<TestPlayerCommand>();
  try {
    std::thread([sender = std::move(sender), leave_at_end]() mutable {
#ifndef _WIN32
      pthread_setname_np(pthread_self(), "netbot input");
#endif
      auto next_line = [pending = std::string()]() mutable -> std::optional<std::string> {
        std::optional<std::string> line = next_input_line(pending);
        if (!line) return std::nullopt;
        if (!line->empty() && line->back() == '\r') line->pop_back();
        if (!valid_utf8(*line)) return std::nullopt;
        return line;
      };
      netbot_input_reader(next_line, sender, leave_at_end);
    }).detach();
  } catch (const std::system_error&) {
    // No reader: the sender is gone with the thread's closure, and the player
    // finds the channel closed.
  }
  return {std::move(receiver), leave_at_end};
}

}  // namespace wq::net
