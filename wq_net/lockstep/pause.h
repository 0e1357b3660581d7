#pragma once
// Pause votes of an online match. `AskPause`, `VotePause` and `ResumePlay` travel
// as orders inside the relay's turns; the turn applier takes them out and hands
// them to the pause control, which decides turn by turn whether a turn is held
// (applied without stepping the match). It is driven only by applied turns,
// never by clocks, so every client holds and resumes at the same turn.
//
// States: Running → Voting (an ask) → Paused (every required realm said yes,
// from the next turn) → Resuming (a resume order, or 6000 held turns; 30 turns of
// countdown) → Running. A vote fails on a no, after 150 turns, or when the match
// is decided. Whether a turn is held is settled before its orders are read.

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"

namespace wq::net {

namespace pause {
struct Running {
  friend bool operator==(const Running&, const Running&) = default;
};
struct Voting {
  u32 start = 0;
  u16 asker = 0;
  friend bool operator==(const Voting&, const Voting&) = default;
};
struct Paused {
  u16 asker = 0;
  u32 start = 0;  // the first held turn
  friend bool operator==(const Paused&, const Paused&) = default;
};
struct Resuming {
  u32 start = 0;
  std::optional<u16> by;  // the realm that asked to resume; none when the time ran out
  u16 asker = 0;          // who asked for the pause
  friend bool operator==(const Resuming&, const Resuming&) = default;
};
}  // namespace pause

using PauseState = std::variant<pause::Running, pause::Voting, pause::Paused, pause::Resuming>;

enum class FailReason : u8 { No, Silence, Decided };

namespace pause_event {
struct Asked {
  u16 by = 0;
  std::vector<u16> required;  // ascending
  friend bool operator==(const Asked&, const Asked&) = default;
};
struct Passed {
  friend bool operator==(const Passed&, const Passed&) = default;
};
struct Failed {
  FailReason reason = FailReason::No;
  u16 realm = 0;  // the realm that said no; only shown for `No`
  friend bool operator==(const Failed&, const Failed&) = default;
};
struct Countdown {
  std::optional<u16> by;
  friend bool operator==(const Countdown&, const Countdown&) = default;
};
struct Resumed {
  u32 held = 0;
  friend bool operator==(const Resumed&, const Resumed&) = default;
};
}  // namespace pause_event

using PauseEventKind =
    std::variant<pause_event::Asked, pause_event::Passed, pause_event::Failed, pause_event::Countdown, pause_event::Resumed>;

struct PauseEvent {
  u32 turn = 0;
  PauseEventKind kind;
  friend bool operator==(const PauseEvent&, const PauseEvent&) = default;
};

// The log form: "Asked { by: 3, required: [1, 3, 4] }", "Failed(No(4))",
// "Countdown { by: Some(3) }", "Resumed { held: 212 }".
std::string pause_event_text(const PauseEventKind& event);

// One accepted pause order: the realm that gave it and the order.
struct PauseOrder {
  u16 realm = 0;
  sim::Action action;
};

struct PauseControl {
  PauseState state = pause::Running{};
  std::set<u16> vote_required;
  std::set<u16> vote_yes;
  std::map<u16, u8> ask_counts;
  std::map<u16, u32> failed_ask_turn;
  std::map<u16, u32> last_heard;  // realm → the last turn in which its player's action was stamped
  u32 held_turns = 0;
  std::vector<PauseEvent> events;
  u32 next_turn = 0;  // the turn after the last one stepped
};

// A realm in 1..realm count that a player holds, seated and not surrendered.
bool is_active_player_realm(const sim::Match& match, u16 realm);

// Whether an ask of `realm` in turn `n` starts a vote: the realm is active, the
// match is past its start gate, undecided and not paused or voting, the realm
// has asks left and its last failed ask is long enough ago.
bool pause_ask_allowed(const PauseControl& control, const sim::Match& match, u16 realm, u32 n);

// A pause request of a scripted or headless player, queued until the pause
// allows it: ask, vote (`value` its yes), resume, or hold (waits for good).
enum class PauseRequestKind : u8 { Ask = 0, Vote = 1, Resume = 2, Hold = 3 };
struct PauseRequest {
  PauseRequestKind kind = PauseRequestKind::Ask;
  u8 value = 0;
  friend bool operator==(const PauseRequest&, const PauseRequest&) = default;
};
// The order a request leaves as now, or none while it waits: a vote while a
// vote is open, a resume while the match is held (`held`: its last turn was),
// an ask when the realm may ask.
std::optional<sim::Action> pause_request_ready(const PauseRequest& request, const PauseControl& control, bool held,
                                               const sim::Match& match, u16 realm);
// The orders of the requests that leave the queue, in its order; the others
// stay, in theirs.
std::vector<sim::Action> release_pause_orders(std::vector<PauseRequest>& queue, const PauseControl& control, bool held,
                                              const sim::Match& match, u16 realm);

// One turn of the control: the timed moves, whether turn `n` is held, then the
// turn's pause orders in order. Gives (held, ignored orders).
std::pair<bool, u32> pause_turn_step(PauseControl& control, u32 n, std::span<const PauseOrder> orders,
                                     const sim::Match& match);
void check_vote_passed(PauseControl& control, u32 n);
void end_vote(PauseControl& control, u32 n, FailReason reason, u16 realm);
bool is_pause_voter(const PauseControl& control, const sim::Match& match, u16 q, u16 asker,
                    std::span<const u16> away, u32 n);

// What the online status shows of the control.
struct PauseView {
  PauseState state;
  std::set<u16> vote_required;
  std::set<u16> vote_yes;
  std::map<u16, u8> ask_counts;
  std::map<u16, u32> failed_ask_turn;
  std::vector<PauseEvent> recent;  // the last 16 events, oldest first
  usize event_count = 0;
  u32 next_turn = 0;
  bool last_turn_paused = false;
  u64 own_paused_drops = 0;
};
PauseView pause_view(const PauseControl& control, u32 next_turn, bool last_turn_paused, u64 own_paused_drops);

}  // namespace wq::net
