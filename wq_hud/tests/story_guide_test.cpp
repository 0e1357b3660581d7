// Where the lesson's guide finds its target: by name among the frame's
// rectangles on the desktop, through the phone HUD's elements and dock tiles
// with their "open it first" hints, and as a circle round a place of the map.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "wq_hud/campaign/story/guide.h"

namespace wq::hud::story {
namespace {

using namespace game::guide;
using game::GuideTarget;

const ui::Rect A{{10, 10}, {50, 30}};
const ui::Rect B{{100, 10}, {140, 30}};
const ui::Rect C{{200, 10}, {240, 30}};

GuideSpot spot_at(ui::Rect r, std::optional<std::string> hint = std::nullopt) { return {r, std::move(hint), 0}; }
GuideAnchor element(u8 code, ui::Rect r, u8 index = 0, u16 v16 = 0, u32 v32 = 0) { return {{code, index, v16, v32}, r}; }

TEST(StoryGuide, DesktopLooksTheNameUpInThePanelsThenTheWidgets) {
  GuideScene scene;
  scene.panel_rects = {{"clock.pause", A}};
  scene.hud_rects = {{"clock.pause", B}, {"dock.tile.City", C}, {"dock.troopsx", A}};
  struct Case {
    const char* what;
    GuideTarget target;
    GuideSpot want;
  };
  const Case cases[] = {
      {"the panels' list first", Control{Fixed::ClockPause}, spot_at(A)},
      {"then the widgets'", DockTile{0}, spot_at(C)},
      {"a dock tile not registered: nothing, no hint", DockTile{1}, {}},
      {"whole names only", Control{Fixed::DockTroops}, {}},
      {"a touch element has no name", Element{{19, 0, 0, 0}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(guide_prerequisite_hint(c.target, scene), c.want) << c.what;
}

TEST(StoryGuide, TheFirstControlThatCanBePointedAt) {
  GuideScene scene;
  scene.panel_rects = {{"clock.pause", A}};
  scene.hud_rects = {{"clock.pause", B}, {"dock.tile.City", C}};
  const std::vector<std::string> names{"realm.card", "dock.tile.City", "clock.pause"};
  const std::optional<ui::NamedRect> first = first_pointable_control(names, scene);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, "dock.tile.City") << "the first name found, in the list's order";
  EXPECT_EQ(first->rect, C);
  EXPECT_FALSE(first_pointable_control(std::vector<std::string>{"realm.card", "dock.troops"}, scene)) << "none found";
  EXPECT_FALSE(first_pointable_control({}, scene));
}

TEST(StoryGuide, PhoneFindsTheControlOrWhatOpensIt) {
  struct Case {
    const char* what;
    GuideTarget target;
    std::vector<GuideAnchor> elements;
    std::vector<DockTileRect> tiles;
    ui::PanelRects hud;
    GuideSpot want;
  };
  const Case cases[] = {
      {"a dock tile in the open drawer", DockTile{0}, {element(25, A)}, {{0, B}}, {}, spot_at(B)},
      {"the drawer closed: BUILD first", DockTile{0}, {element(25, A)}, {}, {}, spot_at(A, "Open Build first.")},
      {"arms behind ARMS", DockArms{2}, {element(26, A)}, {}, {}, spot_at(A, "Open Arms first.")},
      {"troops behind the realm chip", Control{Fixed::DockTroops}, {element(21, A)}, {}, {},
       spot_at(A, "Tap your realm at the top first.")},
      {"the speed button of index 1", Control{Fixed::ClockSpeed}, {element(20, A, 0), element(20, B, 1)}, {}, {}, spot_at(B)},
      {"research behind the menu", Control{Fixed::ClockResearch}, {element(3, C)}, {}, {}, spot_at(C, "Open the menu first.")},
      {"war controls behind WAR", Control{Fixed::RealmAskAllies}, {element(29, C)}, {}, {}, spot_at(C, "Open War first.")},
      {"an element by its own key", Element{{13, 0, 0, 7}}, {element(13, A, 0, 0, 6), element(13, B, 0, 0, 7)}, {}, {},
       spot_at(B)},
      {"the hand while no realm chip shows", Control{Fixed::Hand}, {}, {}, {{"hand", C}}, spot_at(C)},
      {"the hand hidden by the realm chip", Control{Fixed::Hand}, {element(21, A)}, {}, {{"hand", C}}, {}},
      {"a named control found in the widgets at last", Named{"realm.card"}, {element(21, A)}, {}, {{"realm.card", B}},
       spot_at(B)},
      {"nothing anywhere", Control{Fixed::ClockMinimap}, {element(4, A)}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    GuideScene scene;
    scene.phone = true;
    scene.elements = c.elements;
    scene.dock_tiles = c.tiles;
    scene.hud_rects = c.hud;
    EXPECT_EQ(guide_prerequisite_hint(c.target, scene), c.want) << c.what;
  }
}

TEST(StoryGuide, MapTargetsAreCirclesRoundTheirScreenSpot) {
  GuideScene scene;
  EXPECT_EQ(guide_prerequisite_hint(TileSpot{3, 4}, scene).kind, 2) << "no known spot";
  scene.world_spot = GuideScene::WorldSpot{{100, 200}, 30};
  for (const GuideTarget& t : {GuideTarget{TileSpot{3, 4}}, GuideTarget{TileArea{3, 4, 2}}, GuideTarget{UnitSpot{9}}})
    EXPECT_EQ(guide_prerequisite_hint(t, scene), (GuideSpot{{{70, 170}, {130, 230}}, std::nullopt, 1}));
}


}  // namespace
}  // namespace wq::hud::story
