// The names under which a lesson step's guide target is looked up.

#include <gtest/gtest.h>

#include "wq_game/campaign/guide.h"

namespace wq::game {
namespace {

TEST(CampaignGuide, TargetsNameTheirControls) {
  using namespace guide;
  struct Case {
    GuideTarget target;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {Named{"realm.card"}, "realm.card"},
      {DockTile{0}, "dock.tile.City"},
      {DockTile{4}, "dock.tile.SamLauncher"},
      {DockTile{23}, std::nullopt},
      {DockArms{0}, "dock.arms.landing"},
      {DockArms{6}, "dock.arms.jam"},
      {Control{Fixed::ClockPause}, "clock.pause"},
      {Control{Fixed::WarboardRetreat}, "warboard.row.retreat"},
      {Control{Fixed::Hand}, "hand"},
      {Element{{19, 0, 0, 0}}, std::nullopt},
      {BuildKind{0}, std::nullopt},
      {TileSpot{1, 2}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(guide_target_name(c.target), c.want) << c.want.value_or("none");
}

TEST(CampaignGuide, FixedControlTagsReadBack) {
  for (u8 i = 0; i <= static_cast<u8>(guide::Fixed::Hand); ++i) {
    const auto which = static_cast<guide::Fixed>(i);
    EXPECT_FALSE(fixed_control_name(which).empty());
  }
  EXPECT_EQ(fixed_control_of("ClockPause"), guide::Fixed::ClockPause);
  EXPECT_EQ(fixed_control_of("clock.pause"), std::nullopt);
  EXPECT_TRUE(is_map_target(guide::UnitSpot{3}));
  EXPECT_FALSE(is_map_target(guide::Named{"x"}));
}

}  // namespace
}  // namespace wq::game
