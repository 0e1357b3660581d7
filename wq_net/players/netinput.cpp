#include "wq_net/players/netinput.h"

#include <iostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "wq_base/text.h"
#include "wq_base/utf8.h"

namespace wq::net {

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
      netbot_input_reader([] { return next_input_line(std::cin); }, sender, leave_at_end);
    }).detach();
  } catch (const std::system_error&) {
    // No reader: the sender is gone with the thread's closure, and the player
    // finds the channel closed.
  }
  return {std::move(receiver), leave_at_end};
}

}  // namespace wq::net
