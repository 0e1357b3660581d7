#pragma once
// The client's side of lockstep play. The relay numbers turns from 0 and sends
// every turn, with the players' stamped orders, to every client; each client
// applies the same turns in the same order, one simulation step per turn
// (applier.h), so every copy of the match stays equal.
//
// `Lockstep` keeps the received turns not yet applied (at most 6000 ahead of the
// next), what is known of the turns still to come, the resend requests for a
// missing turn, the count of the local player's stamped orders (for the uplink's
// order window), and the pacer, which spreads the ready turns evenly over the
// drawn frames from when turns have been arriving.
//
// One frame of the online client: each server message → `lockstep_on_server_message`;
// then `count_ready_turns`, `has_turn_gap`, `pace_turns` and that many
// `apply_online_turn`; in the upkeep the `outbox` goes to the uplink,
// `poll_resend_request` is asked, and `lockstep_status` is handed to `flush_uplink`.
// Orders are sent only while there is no turn gap and fewer than 11 turns are
// ready. The progress towards the next turn for drawing is
// (`pace_clock` − `last_apply_time`) / `turn_interval`, clamped to 0..1.
//
// Main thread only; the link thread only stamps each message's arrival.

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_game/replay.h"
#include "wq_net/lockstep/pause.h"
#include "wq_net/wire/client_msg.h"
#include "wq_net/wire/server_msg.h"

namespace wq::net {

// One message of the lockstep or the client to the relay that waits in the
// uplink's control queue: "hash", "game_over", "result", "resume", "ping", ...
using ControlItem = net::ClientMsg;

// ---------------------------------------------------------------- seats

// The match's seats: the relay's player numbers, strictly ascending, and their
// names. A player's realm is its position plus one.
struct SeatList {
  std::vector<u16> players;
  std::vector<std::string> names;
  friend bool operator==(const SeatList&, const SeatList&) = default;
};

inline constexpr std::string_view BAD_PLAYER_LIST = "The server sent a player list this game cannot use.";

// The welcome's player list as seats: 1 to 256 entries, numbers from 1 strictly
// ascending; otherwise BAD_PLAYER_LIST.
Result<SeatList> seat_list_from_players(std::span<const net::PlayerSlot> players);

// ---------------------------------------------------------------- the record

namespace resend {
struct Idle {
  friend bool operator==(const Idle&, const Idle&) = default;
};
struct Noticed {
  u64 at = 0;  // the session time at which the gap was first seen
  friend bool operator==(const Noticed&, const Noticed&) = default;
};
struct Now {
  friend bool operator==(const Now&, const Now&) = default;
};
struct Requested {
  u64 at = 0;
  friend bool operator==(const Requested&, const Requested&) = default;
};
}  // namespace resend
using ResendState = std::variant<resend::Idle, resend::Noticed, resend::Now, resend::Requested>;

struct LockstepStatus {
  std::optional<u32> last_ready_turn;
  u64 own_stamped_total = 0;
  u64 own_stamped_second = 0;
  u64 own_stamped_minute = 0;
  friend bool operator==(const LockstepStatus&, const LockstepStatus&) = default;
};

inline constexpr u32 TURN_WINDOW = 6000;       // turns stored ahead of the next one
inline constexpr usize ARRIVAL_HISTORY = 300;  // arrival samples of the pacer
inline constexpr u32 MAX_TURNS_PER_PACE = 8;

struct Lockstep {
  // -- turn store
  std::map<u32, std::vector<net::StampedAction>> turn_store;  // turns not yet applied
  u32 next_turn = 0;
  u32 announced_end = 0;  // one past the highest turn known to exist
  std::optional<u32> newest_received;
  u32 paused_turns = 0;  // applied turns that did not step the match

  // -- seats and timing
  SeatList seats;
  std::optional<u16> own_player;
  f64 turn_len = 0.1;  // seconds
  u32 turns_per_second = 10;
  u32 turns_per_minute = 600;

  // -- pacer (seconds on the pacing clock)
  f64 pace_clock = 0;
  f64 prev_pace_clock = 0;
  std::optional<f64> last_apply_time;
  std::optional<f64> arrival_base;
  f64 jitter = 0;
  f64 turn_interval = 0.1;
  std::vector<std::pair<u32, f64>> pending_arrivals;  // (turn, age)
  std::deque<std::pair<u32, f64>> arrival_history;    // (turn, arrival time), oldest first

  ResendState resend_state = resend::Now{};

  // -- the local player's stamped actions
  std::map<u32, u32> own_stamped;
  u64 own_stamped_total = 0;

  // -- what the server said
  std::optional<net::ServerDesync> last_desync;
  std::optional<net::ServerEnd> end_reason;

  // -- the applier (applier.h)
  std::vector<ControlItem> outbox;  // hash reports, result, game over
  std::optional<std::pair<u32, u64>> hash_cache;
  std::optional<std::vector<std::pair<u32, u64>>> hash_log;  // (step count, hash); present when a log is asked for
  std::unique_ptr<game::ReplayWriter> online_replay;         // open while the online replay is written
  u64 stranger_orders = 0;
  u64 refused_orders = 0;
  u64 game_only_orders = 0;
  u64 missing_unit_orders = 0;
  u64 paused_drops = 0;
  u64 own_paused_drops = 0;
  u64 pause_orders = 0;
  u64 ignored_pause_orders = 0;
  std::map<u16, u64> realm_order_counts;
  bool game_over_sent = false;
  bool report_result = false;
  u32 rated_min_ticks = 1800;
  bool false_winner_test = false;
  bool last_turn_paused = false;

  PauseControl pause;

  Lockstep() = default;
  Lockstep(Lockstep&&) = default;
  Lockstep& operator=(Lockstep&&) = default;
  // Finishes the online replay (`finish_online_replay`).
  ~Lockstep();
};

// A fresh record for the seats, the local player and the welcome's turn_ms (0
// counts as 1).
Lockstep new_lockstep(SeatList seats, std::optional<u16> own_player, u32 turn_ms);

// The realm of a relay player: its seat position plus one; none for a stranger.
std::optional<u16> seat_realm(const SeatList& seats, u16 player);

// ---------------------------------------------------------------- the turn store

// Reacts to a welcome, turn, turn range, desync or end; `age` is the seconds
// since the link received the message (0 when unknown). Other kinds are ignored.
// A turn (or a range's last turn) past the window is not kept but raises
// `announced_end`, so that a client far behind sees the gap and asks again.
void lockstep_on_server_message(Lockstep& ls, const net::ServerMsg& msg, f64 age);
// Keeps a turn: refused (false) below `next_turn`, more than TURN_WINDOW above
// it, or already held.
bool store_turn(Lockstep& ls, u32 number, std::vector<net::StampedAction> actions);
// The run of stored turns from `next_turn` on.
u32 count_ready_turns(const Lockstep& ls);
bool has_turn_gap(const Lockstep& ls);
// A "resume" from the first missing turn, when a gap has waited long enough
// (at once after a welcome, 2 s after it was noticed, 10 s after the last ask).
std::optional<ControlItem> poll_resend_request(Lockstep& ls, u64 now_ms);
LockstepStatus lockstep_status(const Lockstep& ls);
// How many ready turns may be applied this frame (0 to 8).
u32 pace_turns(Lockstep& ls, f64 frame_seconds);

}  // namespace wq::net
