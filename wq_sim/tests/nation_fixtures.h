#pragma once
// Named nations on a small plain beside a tribe, and the orders of one
// nation's turn.

#include <gtest/gtest.h>

#include <vector>

#include "wq_sim/bots/nation.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/attack_fixtures.h"

namespace wq::sim::testing {

// Nation 1 (columns 0-9), tribe 2 (10-14), nation 3 (15-24), free land beyond,
// on a 40 × 20 plain; every realm at 0.9 of its troop cap.
inline Match three_realms(f64 troop_ratio = 0.5) {
  Match m = arms_match(40, 20, 3);
  claim_rect(m, 1, 0, 0, 9, 19);
  claim_rect(m, 2, 10, 0, 14, 19);
  claim_rect(m, 3, 15, 0, 24, 19);
  m.players[1].kind = RealmKind::Nation;
  m.players[2].kind = RealmKind::Tribe;
  m.players[3].kind = RealmKind::Nation;
  for (u16 r = 1; r <= 3; ++r) {
    m.players[r].troop_ratio = troop_ratio;
    m.players[r].troops = 0.9 * realm_troop_cap(m, r);
  }
  return m;
}

// The actions of the nation's turn, which are all its own.
inline std::vector<Action> turn_of(Match& m, u16 nation) {
  std::vector<Intent> orders;
  nation_turn(m, nation, orders);
  std::vector<Action> out;
  for (const Intent& o : orders) {
    EXPECT_EQ(o.player, nation);
    out.push_back(o.action);
  }
  return out;
}

}  // namespace wq::sim::testing
