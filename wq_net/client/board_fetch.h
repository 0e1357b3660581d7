#pragma once
// The leaderboard fetch: a short-lived worker thread, "board fetch", that opens
// a relay link of its own, says hello as an online client would (with a fresh
// key, never the form's), asks for the board when the server's hello answer
// offers the feature "board" (exactly that word), and hands back exactly one
// answer through a channel. It touches nothing but the channel; the answer is
// sent once the link is closed (a 300 ms grace), and dropped when nobody holds
// the receiving end any more.
//
// The server has 5 s from the opening of the link to answer the hello, and 5 s
// from the board request to send the board. Every failure becomes a `Failed`
// text: "{code}: {message}" (the server's error), "the server sent what this
// game cannot read: {text}", the link's own text, "the server closed the
// connection ({code} {reason})", "the server closed the connection", "the
// server did not answer", "could not start a thread ({error})".

#include <functional>
#include <string>
#include <variant>

#include "wq_base/channel.h"
#include "wq_base/types.h"
#include "wq_net/wire/server_msg.h"

namespace wq::net {

namespace board_answer {
struct Board {
  ServerBoard board;  // rows or no rows
  friend bool operator==(const Board&, const Board&) = default;
};
struct NotOnServer {
  friend bool operator==(const NotOnServer&, const NotOnServer&) = default;
};
struct Failed {
  std::string text;
  friend bool operator==(const Failed&, const Failed&) = default;
};
}  // namespace board_answer

using BoardAnswer = std::variant<board_answer::Board, board_answer::NotOnServer, board_answer::Failed>;

// The name the hello carries: `name` when it passes the shown-name rule with 24
// characters, else "Player".
std::string board_hello_name(const std::string& name);

// Starts the worker for the server address and player name and returns the
// receiving end at once. A thread that cannot start sends `Failed` itself.
ChannelReceiver<BoardAnswer> spawn_board_fetch(std::string server, std::string name);

// The thread's body: its only output is the one message on the channel.
void board_fetch(ChannelSender<BoardAnswer> sender, std::string server, std::string name);

// How many fetch threads have not ended yet (for a test or a program that is
// about to end).
usize running_board_fetches();

namespace detail {
// `spawn_board_fetch` with the thread started by `spawn` (which may throw
// std::system_error as std::thread does).
ChannelReceiver<BoardAnswer> spawn_board_fetch_with(std::string server, std::string name,
                                                    const std::function<void(std::function<void()>)>& spawn);
}  // namespace detail

}  // namespace wq::net
