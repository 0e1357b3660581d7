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

// The most of one line of input that is kept: a longer line is no command
// and is skipped, read to its end without being kept.
constexpr usize INPUT_LINE_MOST = usize{64} << 10;

// Standard input read from the descriptor itself: a reader blocked in the
// standard library's own stream would hold that stream's lock, and the main
// thread's flush of every stream at the end of a stopped run would wait for
// the next line.
class StandardInputBuffer : public std::streambuf {
 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
#ifndef _WIN32
    for (;;) {
      const ssize_t n = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return traits_type::eof();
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

namespace {

// The length of the text's front that ends on a whole code point: a sequence
// cut at the text's end is left out, to be read with the bytes that follow.
usize whole_code_points(std::string_view s) {
  for (usize back = 1; back <= 4 && back <= s.size(); ++back) {
    const u8 b = static_cast<u8>(s[s.size() - back]);
    if ((b & 0xC0) == 0x80) continue;
    const usize length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return length > back ? s.size() - back : s.size();
  }
  return s.size();
}

}  // namespace

std::optional<std::string> next_input_line(std::istream& in) {
  std::string line;
  bool any = false;
  bool long_line = false;  // past INPUT_LINE_MOST: checked as it comes, not kept
  std::streambuf* source = in.rdbuf();
  for (int c = source->sbumpc(); c != std::char_traits<char>::eof(); c = source->sbumpc()) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
    if (line.size() > INPUT_LINE_MOST) {
      // Its whole code points are looked at and let go; a cut one waits for the rest.
      const usize whole = whole_code_points(line);
      if (!valid_utf8(std::string_view(line).substr(0, whole))) return std::nullopt;
      line.erase(0, whole);
      long_line = true;
    }
  }
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!valid_utf8(line)) return std::nullopt;
  // A line longer than any command is skipped as every other line that is
  // not one: the reader goes on with the next.
  if (long_line) return std::string();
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
