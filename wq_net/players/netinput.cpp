#include "wq_net/players/netinput.h"

#include <cerrno>
#include <iostream>
#include <streambuf>
#include <string_view>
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

// Standard input read from the descriptor itself: a reader blocked in the
// standard library's own stream would hold that stream's lock, and the main
// thread's flush of every stream at the end of a stopped run would wait for
// the next line. A line longer than INPUT_LINE_MOST ends the input.
class StandardInputBuffer : public std::streambuf {
 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
#ifndef _WIN32
    for (;;) {
      const ssize_t n = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return traits_type::eof();
      const std::string_view got(buffer_, static_cast<usize>(n));
      if (const usize nl = got.rfind('\n'); nl != std::string_view::npos) line_ = got.size() - nl - 1;
      else line_ += got.size();
      if (line_ > INPUT_LINE_MOST) return traits_type::eof();
      setg(buffer_, buffer_, buffer_ + n);
      return traits_type::to_int_type(*gptr());
    }
#else
    const int c = std::cin.rdbuf()->sbumpc();
    if (c == traits_type::eof()) return c;
    buffer_[0] = static_cast<char>(c);
    setg(buffer_, buffer_, buffer_ + 1);
    return c;
#endif
  }

 private:
  char buffer_[4096];
  usize line_ = 0;  // the bytes of the line being read so far
};

}  // namespace

namespace {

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

std::optional<std::string> next_input_line(std::istream& in) {
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!valid_utf8(line)) return std::nullopt;
  return line;
}

NetInputReader spawn_net_input(bool leave_at_end) {
  auto [sender, receiver] = make_channel<TestPlayerCommand>();
  try {
    std::thread([sender = std::move(sender), leave_at_end]() mutable {
#ifndef _WIN32
      pthread_setname_np(pthread_self(), "netbot input");
#endif
      StandardInputBuffer buffer;
      std::istream in(&buffer);
      netbot_input_reader([&in] { return next_input_line(in); }, sender, leave_at_end);
    }).detach();
  } catch (const std::system_error&) {
    // No reader: the sender is gone with the thread's closure, and the player
    // finds the channel closed.
  }
  return {std::move(receiver), leave_at_end};
}

}  // namespace wq::net
