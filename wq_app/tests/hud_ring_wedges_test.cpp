// The right-click ring's wedges on foreign land that need a match set up by
// hand: jamming with a propaganda satellite.
#include <gtest/gtest.h>

#include "three_realms.h"
#include "wq_app/hud/ring_wedges.h"

namespace wq::app {
namespace {

using sim::testing::at;

class RingWedges : public ::testing::Test {
 protected:
  // The jam wedge of realm 1's ring on the tile, if there is one.
  std::optional<RingWedge> jam_wedge(u32 x) const {
    for (const RingWedge& w : ring_wedges(m_, 1, ClickPrompt{PromptKind::Tile, 0, 0, 0, at(m_, x, 50), false}))
      if (w.hotkey == "P") return w;
    return std::nullopt;
  }
  sim::Match m_ = test_support::three_realms_in_a_row();
};

TEST_F(RingWedges, AJamIsOfferedWithAPropagandaSatelliteAtWarAndNeverOnAFriend) {
  EXPECT_FALSE(jam_wedge(150)) << "no propaganda satellite";
  const u32 craft = sim::testing::put_satellite(m_, 1, sim::SatKind::Beam, 110.5, 50.5);

  const std::optional<RingWedge> war = jam_wedge(150);
  ASSERT_TRUE(war);
  EXPECT_EQ(war->label, "Jam " + m_.players[2].name);
  EXPECT_EQ(war->detail, "Flies to their ground, told to all 15 s before it lands; jams them 10 s");
  EXPECT_TRUE(war->enabled);
  EXPECT_EQ(war->first_order,
            sim::Action(sim::actions::UnitOrder{.unit = craft, .order = sim::SatOrder::Realm{2}}));

  const std::optional<RingWedge> peace = jam_wedge(250);
  ASSERT_TRUE(peace);
  EXPECT_EQ(peace->detail, "Only at war. Attack or embargo them first.");
  EXPECT_FALSE(peace->enabled);
  EXPECT_FALSE(peace->first_order);

  sim::testing::ally(m_, 1, 3);
  EXPECT_FALSE(jam_wedge(250)) << "a friend is never jammed";
}

}  // namespace
}  // namespace wq::app
