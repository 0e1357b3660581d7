// Fuzz target: the server-message reader on every frame, with a turn cursor not
// started, started, and about to wrap. Whatever the frame, the reader gives a
// message or an error, never a crash; a refused frame leaves the cursor as it
// was; a message prints its debug form; a turn range is walked. Every message
// then goes to a lockstep client of a small two-player match, and its turns (a
// turn's orders are stored as turn 0 as well) are applied: any order is dropped
// and counted or applied, the match steps once per normal turn, and nothing
// else changes.
//
//   build/fuzz/tools/fuzz/server_msg_fuzz -max_total_time=600 -dict=tools/fuzz/server_msg.dict tools/fuzz/corpus/server_msg

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "wq_net/lockstep/applier.h"
#include "wq_net/wire/server_msg.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/map.h"

using namespace wq;
using namespace wq::net;

namespace {

const sim::Match& fixture() {
  static const sim::Match match = [] {
    sim::Settings s = sim::default_settings();
    s.seed = 3;
    s.bots = 1;
    s.nations = 0;
    s.humans = {"A", "B"};
    s.spawn_phase_ticks = 2;
    auto built = sim::build_match(std::make_shared<const sim::TileMap>(sim::synthetic_map(24, 16)), s);
    if (!built) std::abort();
    return std::move(*built);
  }();
  return match;
}

u64 dropped(const wq::net::Lockstep& ls) {
  return ls.stranger_orders + ls.refused_orders + ls.game_only_orders + ls.missing_unit_orders + ls.paused_drops +
         ls.pause_orders;
}

u64 applied(const wq::net::Lockstep& ls) {
  u64 n = 0;
  for (const auto& [realm, count] : ls.realm_order_counts) n += count;
  return n;
}

void apply_turns(const wq::net::ServerMsg& msg) {
  sim::Match m = fixture();
  wq::net::Lockstep ls = wq::net::new_lockstep(wq::net::SeatList{{1, 2}, {"A", "B"}}, u16{1}, 100);
  wq::net::lockstep_on_server_message(ls, msg, 0.0);
  if (const auto* turn = std::get_if<wq::net::Turn>(&msg)) wq::net::store_turn(ls, 0, turn->actions);
  for (int i = 0; i < 4; ++i) {
    const auto it = ls.turn_store.find(ls.next_turn);
    if (it == ls.turn_store.end()) break;
    const u64 orders = it->second.size();
    const u64 before = dropped(ls) + applied(ls);
    const u32 steps = wq::net::match_step_count(m);
    const wq::net::TurnApplied r = wq::net::apply_online_turn(ls, m);
    if (!std::holds_alternative<u32>(r)) std::abort();
    if (dropped(ls) + applied(ls) - before != orders) std::abort();
    if (wq::net::match_step_count(m) != steps + (ls.last_turn_paused ? 0 : 1)) std::abort();
    if (ls.next_turn - ls.paused_turns != wq::net::match_step_count(m)) std::abort();
  }
}

void decode_with(wq::net::TurnCursor cursor, std::string_view text, bool apply) {
  const wq::net::TurnCursor before = cursor;
  auto msg = wq::net::decode_server_text(cursor, text);
  if (!msg) {
    if (cursor != before || msg.error().message().empty()) std::abort();
    return;
  }
  (void)wq::net::server_msg_debug(*msg);
  if (auto* range = std::get_if<wq::net::ServerTurnRange>(&*msg)) {
    wq::net::TurnRangeWalk walk(*range);
    for (int i = 0; i < 64; ++i)
      if (!walk.next()) break;
    walk.skip_to(range->last);
    while (walk.next()) {
    }
  }
  if (apply) apply_turns(*msg);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  decode_with(wq::net::TurnCursor{}, text, true);
  decode_with(wq::net::TurnCursor{true, 64}, text, false);
  decode_with(wq::net::TurnCursor{true, 4294967295u}, text, false);
  return 0;
}
