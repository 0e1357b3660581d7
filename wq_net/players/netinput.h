#pragma once
// The windowless online player's standard input: one command a line. A host
// that started it as a test player writes "leave" and "lag WORD" and closes the
// pipe to make it leave; a person or a script running it with `--net-words`
// types pause words. A thread of its own ("netbot input") reads the lines and
// hands each command over a channel; the player takes the waiting commands at
// the start of each of its frames.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "wq_base/channel.h"
#include "wq_base/types.h"
#include "wq_net/players/netscript.h"

namespace wq::net {

struct TestPlayerCommand {
  enum class Kind : u8 { Leave, Lag, Pause };
  Kind kind = Kind::Leave;
  u8 lag = 0;  // Lag: 0 Germany, 1 the US, 2 Egypt
  PauseWord word;
  friend bool operator==(const TestPlayerCommand&, const TestPlayerCommand&) = default;
};
// The command as the reader's channel carries it.
using NetInput = TestPlayerCommand;

// A line as a pause word: "pause ask", "pause yes", "pause no", "pause resume",
// "pause answer yes|no|none"; none for any other line.
std::optional<PauseWord> read_pause_word(std::string_view line);

// The lag choice of a word: "germany" 0, "us" 1, "egypt" 2, matched without
// regard to ASCII case after trimming; 255 for any other word.
u8 country_name_match(std::string_view word);

// The command of one line: "leave" (further words allowed), "lag WORD"
// (further words allowed), or a pause word with exactly its words; none for
// anything else. Key words match exactly, case included.
std::optional<TestPlayerCommand> parse_test_player_command(std::string_view line);
// The same reading, as the reader thread asks for each line.
inline std::optional<TestPlayerCommand> parse_net_input_line(std::string_view line) {
  return parse_test_player_command(line);
}

// The next line of `in` without its line feed or carriage return and line
// feed; none at the end of the input or on a read error (text that is not
// UTF-8 counts as one). A line of more than 64 KiB is no command: it is read
// to its end, checked, and given as an empty line, which is skipped.
std::optional<std::string> next_input_line(std::istream& in);

// The player's end of the reader.
struct NetInputReader {
  ChannelReceiver<NetInput> commands;
  bool leave_at_end = false;
};

// Starts the reader thread on standard input. With `leave_at_end` the end of
// the input (or a read error) sends leave.
NetInputReader spawn_net_input(bool leave_at_end);

// Reads lines from `next_line` (none: the end of the input or a read error)
// and sends their commands until the input ends or the receiver is gone; then,
// with `leave_at_end`, sends leave. The reader thread's body.
template <class NextLine>
void netbot_input_reader(NextLine&& next_line, ChannelSender<TestPlayerCommand>& sender, bool leave_at_end) {
  while (std::optional<std::string> line = next_line()) {
    if (std::optional<TestPlayerCommand> command = parse_net_input_line(*line))
      if (!sender.send(*command)) return;
  }
  if (leave_at_end) sender.send(TestPlayerCommand{});
}

}  // namespace wq::net
