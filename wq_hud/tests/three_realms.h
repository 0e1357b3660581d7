#pragma once
// A 300 x 100 match of open plains for the HUD's tests: realm 1 holds x 0-99,
// realm 2 x 100-199 and realm 3 x 200-299; 1 and 2 are at war.

#include "wq_sim/testing/arms_fixtures.h"

namespace wq::hud::test_support {

inline sim::Match three_realms_in_a_row() {
  sim::Match m = sim::testing::arms_match(300, 100, 3);
  sim::testing::claim_rect(m, 1, 0, 0, 99, 99);
  sim::testing::claim_rect(m, 2, 100, 0, 199, 99);
  sim::testing::claim_rect(m, 3, 200, 0, 299, 99);
  sim::testing::embargo(m, 1, 2);
  return m;
}

// The same match with its realms named Bern, Zug and Uri.
inline sim::Match three_named_realms() {
  sim::Match m = three_realms_in_a_row();
  m.players[1].name = "Bern";
  m.players[2].name = "Zug";
  m.players[3].name = "Uri";
  return m;
}

}  // namespace wq::hud::test_support
