#pragma once
// The troop balance of one invader of a neighbours-mode headless run, tick by
// tick: what it sent into attacks and boats, what came back, what it lost and
// killed, what collisions cancelled, what blasts took, what it lost whole, what
// the invaders' clock granted it, and the signed residual none of these
// explain. Events and receipts that should pair up and do not are counted.
//
// Receipts read: the match's flow log (a landing boat's launch, kind 1; a
// landing's fight, kind 4; blasts on an outsider, kind 12; boats home, kind 13;
// the attack an outsider's landing opened, kind 14, whose events count as no
// new sending) and the outsiders' receipts (an outsider's fall, kind 3; a
// grant, kind 17).

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_report/invader_receipts.h"
#include "wq_sim/game/match.h"

namespace wq::report {

struct InvaderFlow {
  std::vector<f64> sent_per_minute;  // one entry per whole minute since the arrival
  std::vector<u32> land_per_minute;  // the land at each whole minute since the arrival
  std::optional<u32> last_tick;
  f64 sent = 0.0, att_lost = 0.0, killed = 0.0, coll_own = 0.0, coll_foe = 0.0, returned = 0.0, def_lost = 0.0,
      foe_paid = 0.0, lost_whole = 0.0, home = 0.0, other = 0.0, nuked = 0.0, granted = 0.0;
  std::set<u32> seen_boats;
  u32 nukes = 0;
  u32 boat_receipts_missing = 0;
  u32 conquest_receipts_missing = 0;
  u32 invalid_blast_losses = 0;
  std::optional<bool> source_observed;
  friend bool operator==(const InvaderFlow&, const InvaderFlow&) = default;
};

// Counts the match's tick for the invader; a second call in one tick, a tick
// before its realm is in play and after it is out count nothing.
void tally_invader_flow(InvaderFlow& flow, const sim::Match& match, const Receipts* receipts,
                        std::span<const sim::Event> events, u16 invader);

// "invader flow: " and its figures; `army` the troops it brought, `tick` when printed.
std::string invader_flow_line(const InvaderFlow& flow, std::string_view name, f64 army, u32 tick);

}  // namespace wq::report
