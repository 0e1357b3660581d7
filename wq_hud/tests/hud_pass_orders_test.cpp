// The HUD pass's small gatherings: the rectangles later labels keep clear of.
#include <gtest/gtest.h>

#include "wq_hud/frame/pass_orders.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

TEST(PassOrders, TheGatherings) {
  std::vector<sim::Unit> units(4);
  units[0] = {.owner = 2, .alive = true, .kind = sim::UnitKind::Satellite};
  units[1] = {.owner = 3, .alive = true, .kind = sim::UnitKind::Satellite};
  units[2] = {.owner = 2, .alive = false, .kind = sim::UnitKind::Satellite};
  units[3] = {.owner = 2, .alive = true, .kind = sim::UnitKind::Satellite};
  const std::vector<const sim::Unit*> sats = realm_satellites(units, 2);
  ASSERT_EQ(sats.size(), 2u);
  EXPECT_EQ(sats[0], &units[0]);
  EXPECT_EQ(sats[1], &units[3]);
}

}  // namespace
}  // namespace wq::hud
