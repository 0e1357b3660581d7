#pragma once
// The relay link: one websocket connection to the relay server ("wss://" over
// TLS, "ws://" over plain TCP), driven by a thread of its own named "relay link".
// Its owner never touches the socket: it hands texts to `send` and collects
// `LinkEvent`s, in the order the thread made them:
//
//   Opened                       the websocket handshake has completed
//   Message { msg }              a server text, decoded (`decode_server_text`)
//   Unreadable { reason }        a server text that could not be read; the link
//                                then closes with 1002 "unreadable"
//   Closed { opened, frame, error }
//                                the link has ended: always the last event, once.
//                                `frame` is the server's close code and reason when
//                                one came; `error` says what went wrong and is
//                                empty for an orderly end or when the frame explains it
//
// `Closed` texts of a link that fails: "could not start a thread"; "{address} is
// not a server address ({reason})"; "{address} is not a server address: it must
// start with ws:// or wss://"; "{address} has no server name"; "could not find
// {host} ({reason})"; "{host} has no address"; "could not connect to {socket
// address} ({reason})" (the last address tried); "the server did not answer in
// time" (TLS and websocket handshakes 10 s); "the server answered {status}" (an
// HTTP answer instead of the upgrade, its number and reason phrase: "403
// Forbidden"); "the server stopped taking what this game sends" (output waiting
// for longer than 10 s without once all going out); or the TLS or
// websocket layer's own words (a message or frame over 4 MiB among them).
//
// Closing: `close`, dropping the link, or the owner being gone when a message is to
// be delivered send a close message 1000 "left"; an unreadable message sends 1002
// "unreadable"; texts given after that are
// dropped; the thread waits at most 1 s for the server's answer.
//
// Timing: the thread works in rounds. A round that did nothing ends with a pause
// of 5 ms, or 80 ms while the idle flag is set; the pause ends early when the
// socket has something to do, so the idle flag lengthens only how long a text
// from the owner may wait (the background of a suspended game).
//
// TLS: the process's one TLS configuration (wq_platform/tls.h) checks the
// relay's certificate against the built-in root authorities and those the
// machine names the way OpenSSL does (SSL_CERT_FILE, SSL_CERT_DIR); the client
// shows none. Every link takes it, plain ones too: once making it has failed, no
// link opens.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_net/wire/server_msg.h"

namespace wq::net {

using LinkClock = std::chrono::steady_clock;

struct CloseFrame {
  u16 code = 0;
  std::string reason;
  friend bool operator==(const CloseFrame&, const CloseFrame&) = default;
};

struct Opened {
  friend bool operator==(const Opened&, const Opened&) = default;
};
struct Message {
  ServerMsg msg;
  friend bool operator==(const Message&, const Message&) = default;
};
struct Unreadable {
  std::string reason;
  friend bool operator==(const Unreadable&, const Unreadable&) = default;
};
struct Closed {
  bool opened = false;
  std::optional<CloseFrame> frame;
  std::string error;
  friend bool operator==(const Closed&, const Closed&) = default;
};
using LinkEvent = std::variant<Opened, Message, Unreadable, Closed>;

// An event with the instant the link made it (none from links that give none).
struct TimedEvent {
  LinkEvent event;
  std::optional<LinkClock::time_point> arrival;
};

// One line for logs: "Opened", "Message(Ping(Ping { nonce: 7 }))",
// "Unreadable(\"...\")", "Closed { opened: true, frame: Some((4000, \"bye\")), error: \"\" }".
std::string link_event_debug(const LinkEvent& e);

// One connection as its owner sees it. Held through an owning pointer; dropping
// it ends the link (the thread closes with "left" and is not waited for).
class RelayLink {
 public:
  virtual ~RelayLink() = default;
  // Queues a text, sent as one websocket text message; never blocks. Texts go out
  // in the order given, those given before `Opened` right after the handshake.
  // Dropped without notice once closing has begun or the thread has ended.
  virtual void send_text(std::string text) = 0;
  // Every event that can be taken now, in order; never blocks.
  virtual std::vector<LinkEvent> take_events() = 0;
  virtual std::vector<TimedEvent> take_timed_events() = 0;
  // Returns once an event can be drained or the timeout has passed (at once when
  // one is waiting; after the whole timeout when the thread has ended).
  virtual void wait_for_events(std::chrono::nanoseconds timeout) = 0;
  // Asks the thread to close, then waits at most `grace` for it to finish. The
  // link can still be drained afterwards.
  virtual void close_link_within(std::chrono::nanoseconds grace) = 0;
  // The background flag (the idle one of the thread): lengthens the pause between empty rounds.
  virtual void set_background(bool background) = 0;

  // The same two as the online session asks for them: the events with their
  // arrival times, and the idle flag.
  std::vector<TimedEvent> drain_timed() { return take_timed_events(); }
  void set_idle(bool idle) { set_background(idle); }
};

// Opens a link for an address; the session keeps one and calls it for every
// reconnect.
using LinkMaker = std::function<std::unique_ptr<RelayLink>(std::string_view address)>;

// Starts the link thread for an address. Never fails: a failure shows up as the
// link's `Closed` event.
std::unique_ptr<RelayLink> start_relay_link(std::string address);

// The online client's own way of opening a link: `start_relay_link` of the
// address, behind the link interface the client drives.
LinkMaker relay_link_maker();

// How many link threads are still running, dropped links' included: a program
// (or a test) about to end can wait for them to finish their close.
usize running_link_threads();

namespace detail {
// Starts a link whose thread is started by `spawn` (which may throw
// std::system_error as std::thread does); for tests of a thread that cannot start.
std::unique_ptr<RelayLink> start_relay_link_with(std::string address,
                                                 const std::function<void(std::function<void()>)>& spawn);
}  // namespace detail

}  // namespace wq::net
