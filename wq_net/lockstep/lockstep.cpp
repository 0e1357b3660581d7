#include "wq_net/lockstep/lockstep.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "wq_net/lockstep/hash_log.h"

namespace wq::net {

namespace {

constexpr u64 RESEND_AFTER_NOTICE_MS = 2000;
constexpr u64 RESEND_AGAIN_MS = 10000;
constexpr f64 JITTER_CAP = 0.1;

u32 sub_floor0(u32 a, u32 b) { return a > b ? a - b : 0; }

// A turn that exists but lies past the window is not kept, yet the record
// learns that it exists: a client that has fallen more than the window behind
// sees the gap after its stored turns and asks for them again. Without this it
// would apply the window, see no gap and wait for turns that never come.
void note_turn_beyond_window(Lockstep& ls, u32 number) {
  if (u64{number} <= u64{ls.next_turn} + TURN_WINDOW) return;
  ls.announced_end = std::max(ls.announced_end, number == UINT32_MAX ? number : number + 1);
}

// Adds the pending arrival samples to the history and refits the model.
void take_arrivals(Lockstep& ls) {
  for (const auto& [turn, age] : ls.pending_arrivals) ls.arrival_history.emplace_back(turn, ls.pace_clock - age);
  ls.pending_arrivals.clear();
  while (ls.arrival_history.size() > ARRIVAL_HISTORY) ls.arrival_history.pop_front();
  f64 base = std::numeric_limits<f64>::infinity();
  for (const auto& [turn, at] : ls.arrival_history) base = std::min(base, at - static_cast<f64>(turn) * ls.turn_len);
  ls.arrival_base = base;
  std::vector<f64> late;
  late.reserve(ls.arrival_history.size());
  for (const auto& [turn, at] : ls.arrival_history)
    late.push_back(std::max(0.0, at - static_cast<f64>(turn) * ls.turn_len - base));
  std::sort(late.begin(), late.end(), [](f64 a, f64 b) { return std::strong_order(a, b) < 0; });
  const usize at = static_cast<usize>(std::round(static_cast<f64>(late.size() - 1) * 0.95));
  ls.jitter = std::min(late[at], JITTER_CAP);
}

}  // namespace

Result<SeatList> seat_list_from_players(std::span<const net::PlayerSlot> players) {
  if (players.empty() || players.size() > 256) return fail(std::string(BAD_PLAYER_LIST));
  SeatList seats;
  u16 previous = 0;
  for (const net::PlayerSlot& p : players) {
    if (p.player <= previous) return fail(std::string(BAD_PLAYER_LIST));
    previous = p.player;
    seats.players.push_back(p.player);
    seats.names.push_back(p.name);
  }
  return seats;
}

Lockstep::~Lockstep() { finish_online_replay(*this); }

Lockstep new_lockstep(SeatList seats, std::optional<u16> own_player, u32 turn_ms) {
  Lockstep ls;
  const u32 t = std::max<u32>(turn_ms, 1);
  ls.seats = std::move(seats);
  ls.own_player = own_player;
  ls.turn_len = static_cast<f64>(t) / 1000.0;
  ls.turn_interval = ls.turn_len;
  ls.turns_per_second = static_cast<u32>((u64{1000} + t - 1) / t);
  ls.turns_per_minute = static_cast<u32>((u64{60000} + t - 1) / t);
  ls.resend_state = resend::Now{};
  ls.rated_min_ticks = 1800;
  return ls;
}

std::optional<u16> seat_realm(const SeatList& seats, u16 player) {
  const auto it = std::lower_bound(seats.players.begin(), seats.players.end(), player);
  if (it == seats.players.end() || *it != player) return std::nullopt;
  return static_cast<u16>(it - seats.players.begin() + 1);
}

void lockstep_on_server_message(Lockstep& ls, const net::ServerMsg& msg, f64 age) {
  using net::ServerKind;
  switch (net::kind_of(msg)) {
    case ServerKind::Welcome:
      ls.announced_end = std::max(ls.announced_end, std::get<net::ServerWelcome>(msg).turn);
      ls.resend_state = resend::Now{};
      break;
    case ServerKind::Turn: {
      const net::Turn& turn = std::get<net::Turn>(msg);
      // An age that is not a number counts as none.
      if (store_turn(ls, turn.number, turn.actions)) ls.pending_arrivals.emplace_back(turn.number, age > 0.0 ? age : 0.0);
      else note_turn_beyond_window(ls, turn.number);
      break;
    }
    case ServerKind::TurnRange: {
      const net::ServerTurnRange& range = std::get<net::ServerTurnRange>(msg);
      net::TurnRangeWalk walk = net::expand_turn_range(range);
      // Only the window can be stored: the walk passes over what lies below it
      // and stops where it ends, so a span of 2^32 turns costs only the window.
      walk.skip_to(ls.next_turn);
      const u64 window_end = u64{ls.next_turn} + TURN_WINDOW;
      while (walk.remaining() > 0) {
        std::optional<net::Turn> turn = walk.next();
        if (!turn || turn->number > window_end) break;
        store_turn(ls, turn->number, std::move(turn->actions));
      }
      if (range.first <= range.last) note_turn_beyond_window(ls, range.last);
      ls.resend_state = resend::Idle{};
      break;
    }
    case ServerKind::Desync:
      ls.last_desync = std::get<net::ServerDesync>(msg);
      break;
    case ServerKind::End:
      ls.end_reason = std::get<net::ServerEnd>(msg);
      break;
    default:
      break;
  }
}

bool store_turn(Lockstep& ls, u32 number, std::vector<net::StampedAction> actions) {
  if (number < ls.next_turn || u64{number} > u64{ls.next_turn} + TURN_WINDOW) return false;
  if (ls.turn_store.contains(number)) return false;
  ls.newest_received = ls.newest_received ? std::max(*ls.newest_received, number) : number;
  ls.announced_end = std::max(ls.announced_end, number == UINT32_MAX ? number : number + 1);
  if (ls.own_player && !actions.empty()) {
    const u32 k = static_cast<u32>(std::count_if(actions.begin(), actions.end(),
                                                 [&](const net::StampedAction& a) { return a.player == *ls.own_player; }));
    if (k > 0) {
      ls.own_stamped[number] = k;
      ls.own_stamped_total += k;
    }
  }
  const u32 keep_from = sub_floor0(*ls.newest_received, ls.turns_per_minute);
  ls.own_stamped.erase(ls.own_stamped.begin(), ls.own_stamped.lower_bound(keep_from));
  ls.turn_store.emplace(number, std::move(actions));
  return true;
}

u32 count_ready_turns(const Lockstep& ls) {
  u32 k = 0;
  auto it = ls.turn_store.find(ls.next_turn);
  while (it != ls.turn_store.end() && u64{it->first} == u64{ls.next_turn} + k) {
    ++k;
    ++it;
  }
  return k;
}

bool has_turn_gap(const Lockstep& ls) { return u64{ls.next_turn} + count_ready_turns(ls) < ls.announced_end; }

std::optional<ControlItem> poll_resend_request(Lockstep& ls, u64 now_ms) {
  const u64 first_missing = u64{ls.next_turn} + count_ready_turns(ls);
  if (first_missing >= ls.announced_end) return std::nullopt;
  const auto since = [&](u64 t) { return now_ms > t ? now_ms - t : 0; };
  bool ask = false;
  if (std::holds_alternative<resend::Now>(ls.resend_state)) {
    ask = true;
  } else if (const auto* r = std::get_if<resend::Requested>(&ls.resend_state)) {
    ask = since(r->at) >= RESEND_AGAIN_MS;
  } else if (const auto* n = std::get_if<resend::Noticed>(&ls.resend_state)) {
    ask = since(n->at) >= RESEND_AFTER_NOTICE_MS;
  } else {
    ls.resend_state = resend::Noticed{now_ms};
  }
  if (!ask) return std::nullopt;
  ls.resend_state = resend::Requested{now_ms};
  return ControlItem{net::client::Resume{static_cast<u32>(first_missing)}};
}

LockstepStatus lockstep_status(const Lockstep& ls) {
  LockstepStatus s;
  const u64 end = u64{ls.next_turn} + count_ready_turns(ls);
  if (end > 0) s.last_ready_turn = static_cast<u32>(end - 1);
  s.own_stamped_total = ls.own_stamped_total;
  if (ls.newest_received) {
    const u32 second_from = sub_floor0(*ls.newest_received, ls.turns_per_second);
    const u32 minute_from = sub_floor0(*ls.newest_received, ls.turns_per_minute);
    for (const auto& [turn, count] : ls.own_stamped) {
      if (turn >= second_from) s.own_stamped_second += count;
      if (turn >= minute_from) s.own_stamped_minute += count;
    }
  }
  return s;
}

u32 pace_turns(Lockstep& ls, f64 frame_seconds) {
  const u32 b = ls.next_turn;
  const u32 n = count_ready_turns(ls);
  ls.prev_pace_clock = ls.pace_clock;
  ls.pace_clock += std::max(frame_seconds, 0.0);
  if (!ls.pending_arrivals.empty()) take_arrivals(ls);
  if (n == 0) return 0;
  const u32 limit = std::min(n, MAX_TURNS_PER_PACE);
  const f64 half = ls.turn_len * 0.5;
  const f64 now = ls.pace_clock + 0.000001;
  const f64 mid = ls.pace_clock - (ls.pace_clock - ls.prev_pace_clock) * 0.5;
  f64 earliest = ls.last_apply_time ? *ls.last_apply_time + half : -std::numeric_limits<f64>::infinity();
  const auto expected = [&](u64 turn) { return static_cast<f64>(turn) * ls.turn_len + *ls.arrival_base + ls.jitter; };
  u32 released = 0;
  for (u32 i = 0; i < limit; ++i) {
    const f64 due = ls.arrival_base ? std::max(earliest, expected(u64{b} + i)) : earliest;
    if (due > now) break;
    const f64 r = std::max(due, mid);
    ls.last_apply_time = r;
    earliest = r + half;
    ++released;
  }
  if (released == 0) return 0;
  const f64 last = *ls.last_apply_time;
  const f64 next = ls.arrival_base ? expected(u64{b} + released) : last + ls.turn_len;
  ls.turn_interval = std::clamp(std::max(last + half, next) - last, half, ls.turn_len);
  return released;
}

}  // namespace wq::net
