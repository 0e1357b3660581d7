// The neighbours' names and arrows over the map: the texts with their
// countdowns, the sizes, where each label may stand and what is painted.
#include "wq_hud/marks/neighbour_marks.h"

#include <gtest/gtest.h>

#include "wq_hud/frame/hover_chips.h"
#include "wq_hud/frame/opening.h"
#include "wq_hud/hud.h"

#include <string>
#include <vector>

#include "wq_sim/game/modes_record.h"
#include "wq_sim/setup/settings.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {
namespace {

// Realm 2 an outsider named Raiders arriving at tick 1000 by the given way.
sim::Match raiders_match(sim::Entry how, bool warned) {
  sim::Match m = sim::testing::arms_match(16, 16, 2);
  m.players[2].name = "Raiders";
  m.players[2].outsider = true;
  m.players[2].alive = false;
  sim::Outsiders cast;
  cast.cast.push_back({.name = "Raiders", .how = how});
  m.settings.outsiders = cast;
  m.modes->outsider_state.push_back({.realm = 2, .warned = warned, .arrival_tick = 1000});
  return m;
}

TEST(NeighbourMarkTexts, NamesAndCountdowns) {
  struct Case {
    std::string name;
    sim::Entry how;
    bool warned;
    u32 tick;
    view::MapLabel label;
    std::string text;
  };
  const view::MapLabel raiders{{0, 0}, 10, 2, 0, 0};
  const std::vector<Case> cases = {
      {"landings: the countdown alone, 600 ticks one minute", sim::Entry::Landings{}, true, 400, raiders, "1:00"},
      {"601 ticks round up to 1:01", sim::Entry::Landings{}, true, 399, raiders, "1:01"},
      {"an announced island", sim::Entry::Island{}, true, 400, raiders, "RAIDERS · 1:00"},
      {"an island not yet announced", sim::Entry::Island{}, false, 400, raiders, "RAIDERS"},
      {"a door counts down before its warning", sim::Entry::Door{}, false, 990, raiders, "RAIDERS · 0:01"},
      {"past the arrival tick", sim::Entry::Door{}, true, 1200, raiders, "RAIDERS · 0:00"},
      {"the mountains", sim::Entry::Door{}, true, 0, {{0, 0}, 10, 0, 1, 1}, "MOUNTAINS"},
      {"a realm outside the list", sim::Entry::Door{}, true, 0, {{0, 0}, 10, 40, 0, 0}, ""},
  };
  for (const Case& c : cases) {
    sim::Match m = raiders_match(c.how, c.warned);
    m.tick = c.tick;
    EXPECT_EQ(neighbour_label_text(m, c.label), c.text) << c.name;
  }
  sim::Match arrived = raiders_match(sim::Entry::Island{}, true);
  arrived.players[2].alive = true;
  EXPECT_EQ(neighbour_label_text(arrived, raiders), "RAIDERS");
}

TEST(NeighbourMarkTexts, SizesStayBetweenTheirBounds) {
  EXPECT_FLOAT_EQ(neighbour_label_size(720, 5000, 1, false, 1), 12);
  EXPECT_FLOAT_EQ(neighbour_label_size(720, 1, 100000, false, 1), 17);
  EXPECT_FLOAT_EQ(neighbour_label_size(720, 1, 100000, true, 1), 19);
  EXPECT_FLOAT_EQ(neighbour_label_size(720, 1, 100000, true, 2), 38);
  const f32 mid = 0.3f * (720 / 0.82842714f) * std::sqrt(400 / 3.14159265f) / 200;
  EXPECT_NEAR(neighbour_label_size(720, 200, 400, false, 1), mid, 1e-3);
}

TEST(NeighbourLabelPlacement, PanelsCardsAndEarlierLabels) {
  const ui::Rect clip{{0, 0}, {800, 600}};
  const ui::Vec2 box{100, 20};
  const std::vector<ui::NamedRect> panel{{"clock", ui::Rect{{0, 0}, {200, 100}}}};
  const auto place = [&](std::vector<view::MapLabel> labels, std::vector<ui::Rect> cards = {}) {
    const std::vector<ui::Vec2> sizes(labels.size(), box);
    return place_map_labels(labels, sizes, clip, panel, cards);
  };
  // A minor label whose box touches the panel is left out; a major one moves
  // down by the box height + 6 to the first free place.
  const std::vector<PlacedNeighbourLabel> under = place({{{100, 105}, 10, 1, 0, 0}, {{400, 105}, 10, 1, 0, 0}});
  EXPECT_FALSE(under[0].placed);
  EXPECT_TRUE(under[1].placed);
  const PlacedNeighbourLabel moved = place({{{100, 105}, 10, 1, 1, 0}})[0];
  EXPECT_TRUE(moved.placed);
  EXPECT_EQ(moved.box, (ui::Rect{{50, 121}, {150, 141}}));
  // A card grown by 3 counts: a box 2 points off the card is refused.
  EXPECT_FALSE(place({{{400, 300}, 10, 1, 0, 0}}, {ui::Rect{{452, 250}, {500, 350}}})[0].placed);
  EXPECT_TRUE(place({{{400, 300}, 10, 1, 0, 0}}, {ui::Rect{{454, 250}, {500, 350}}})[0].placed);
  // Equal areas: the lower realm claims the place first.
  const std::vector<PlacedNeighbourLabel> pair = place({{{400, 300}, 10, 7, 0, 0}, {{410, 305}, 10, 3, 0, 0}});
  EXPECT_FALSE(pair[0].placed);
  EXPECT_TRUE(pair[1].placed);
  // A major label whose every candidate fails is still drawn: on the first
  // candidate inside the screen and off the panels.
  const std::vector<PlacedNeighbourLabel> crowded =
      place({{{400, 300}, 10, 1, 1, 0}}, {ui::Rect{{0, 150}, {800, 450}}, ui::Rect{{200, 0}, {800, 600}}});
  EXPECT_TRUE(crowded[0].placed);
  EXPECT_EQ(crowded[0].box.center(), (ui::Pos2{400, 300}));
  // Four steps down at most: a card down to 190 leaves the fourth step free.
  const PlacedNeighbourLabel low = place({{{100, 105}, 10, 1, 1, 0}}, {ui::Rect{{0, 110}, {800, 190}}})[0];
  EXPECT_NEAR(low.box.center().y, 105 + 4 * 26, 1e-3);
  // A card over a column: a realm's label steps sideways (2 × 0.6 of its
  // width), the mountains never do and fall back on their anchor.
  const std::vector<ui::Rect> column{ui::Rect{{340, 0}, {460, 600}}};
  EXPECT_EQ(place({{{400, 300}, 10, 1, 1, 0}}, column)[0].box.center(), (ui::Pos2{520, 300}));
  EXPECT_EQ(place({{{400, 300}, 10, 0, 1, 1}}, column)[0].box.center(), (ui::Pos2{400, 300}));
}

// What the painter holds after the call: texts and shapes by kind.
struct NeighbourPainted {
  std::vector<std::string> texts;
  usize lines = 0, polygons = 0, boxes = 0;
};
template <class Draw>
NeighbourPainted neighbour_painted(ui::testing::Harness& h, Draw draw) {
  NeighbourPainted out;
  h.frame_ctx([&](ui::Context& ctx) {
    const ui::LayerId layer{ui::Order::Background, ui::Id::make("neighbours")};
    ui::Painter p = ctx.layer_painter(layer);
    draw(p);
    for (const auto& clipped : ctx.graphics().list(layer)) {
      if (const auto* t = std::get_if<ui::TextShape>(&clipped.shape)) out.texts.push_back(t->galley->text());
      else if (std::holds_alternative<ui::LineSegmentShape>(clipped.shape)) ++out.lines;
      else if (std::holds_alternative<ui::PathShape>(clipped.shape)) ++out.polygons;
      else if (std::holds_alternative<ui::RectShape>(clipped.shape)) ++out.boxes;
    }
  });
  return out;
}

TEST(NeighbourMarksPainted, LabelsInTheirBoxesAndArrowsWithHeads) {
  ui::testing::Harness h({800, 600});
  sim::Match m = raiders_match(sim::Entry::Island{}, true);
  m.tick = 400;
  view::NeighbourMarks marks;
  marks.labels = {{{400, 300}, 500, 2, 1, 0}, {{200, 500}, 80, 0, 1, 1}, {{410, 300}, 10, 1, 0, 0}};
  marks.arrows = {{{100, 100}, {160, 100}, 2}, {{300, 300}, {300.5f, 300}, 2}, {{10, 10}, {50, 10}, 40}};
  const NeighbourPainted labels = neighbour_painted(h, [&](ui::Painter& p) {
    draw_neighbour_labels(p, m, marks, 800, {}, {}, 1);
  });
  EXPECT_EQ(labels.texts, (std::vector<std::string>{"RAIDERS · 1:00", "MOUNTAINS"})) << "the minor label under it is left out";
  EXPECT_EQ(labels.boxes, 2u);
  EXPECT_EQ(labels.lines, 2u) << "an underline a box";

  const NeighbourPainted arrows = neighbour_painted(h, [&](ui::Painter& p) {
    draw_neighbour_arrows(p, m, marks, 0.5f, 1);
  });
  EXPECT_EQ(arrows.polygons, 1u) << "only the first arrow: the second is shorter than 1, the third names no realm";
  EXPECT_EQ(arrows.lines, 2u);

  EXPECT_FLOAT_EQ(neighbour_arrow_head(60, 1), 20);
  EXPECT_FLOAT_EQ(neighbour_arrow_head(30, 1), 15) << "below 40 the head is half the arrow";
  EXPECT_EQ(neighbour_arrow_alpha(0), 170);
  EXPECT_EQ(neighbour_arrow_alpha(3.14159265f / 6), 240);
  EXPECT_TRUE(neighbour_painted(h, [&](ui::Painter& p) {
                draw_neighbour_labels(p, m, view::NeighbourMarks{}, 800, {}, {}, 1);
              }).texts.empty());
}

TEST(NeighbourMarkTexts, TheMountainsChipStaysInsideTheScreen) {
  const ui::Rect screen{{0, 0}, {800, 600}};
  const ui::Vec2 size{300, 40};
  EXPECT_EQ(mountains_chip_corner({100, 100}, 1, size, screen), (ui::Pos2{118, 114}));
  EXPECT_EQ(mountains_chip_corner({100, 100}, 2, size, screen), (ui::Pos2{218, 214})) << "the pointer times the zoom";
  // Near the bottom-right corner: pushed up and left to end 4 inside.
  EXPECT_EQ(mountains_chip_corner({790, 590}, 1, size, screen), (ui::Pos2{496, 556}));
}

// The chip waits while the realm card with its diplomacy is open, an attack
// preview is in hand, an item is armed or a sheet is open, and needs a tile
// under the pointer.
TEST(NeighbourMarkTexts, TheMountainsChipWaitsForAFreePointer) {
  struct Case {
    const char* what;
    bool preview;
    u8 armed, sheet;
    bool tile, shown, card = false;
  };
  for (const Case& c : {Case{"a free pointer over a tile", false, 2, 0, true, true},
                        Case{"the realm card open", false, 2, 0, true, false, true},
                        Case{"an attack preview in hand", true, 2, 0, true, false},
                        Case{"an armed build item", false, 0, 0, true, false},
                        Case{"an open sheet", false, 2, 3, true, false},
                        Case{"no tile under the pointer", false, 2, 0, false, false}}) {
    Hud hud;
    hud.diplomacy_card_open = c.card;
    if (c.preview) hud.target_preview.emplace();
    hud.armed_item = c.armed;
    hud.open_sheet = c.sheet;
    if (c.tile) hud.hovered_tile = 7;
    hud.aim_mode = 4;  // read only through the armed item the frame takes from it
    EXPECT_EQ(mountains_chip_allowed(hud), c.shown) << c.what;
  }
}

// The frame takes the armed build-bar item from the armed tool: a structure,
// a weapon of the arsenal, or none for the tools armed elsewhere.
TEST(MountainsChip, TheArmedBuildBarItemOfTheTool) {
  const std::pair<AimMode, u8> cases[] = {
      {AimMode::NoAim, 2},   {AimMode::Build, 0},   {AimMode::Bomb, 1},          {AimMode::BuyWarship, 1},
      {AimMode::Jam, 1},     {AimMode::Laser, 1},   {AimMode::Landing, 1},       {AimMode::Airlift, 1},
      {AimMode::Cable, 2},   {AimMode::CultureItem, 2}, {AimMode::AimWanderburg, 2}, {AimMode::MoveBunker, 2},
  };
  for (const auto& [mode, item] : cases) {
    Hud hud;
    hud.aim_mode = static_cast<u8>(mode);
    copy_frame_state(hud, HudInput{});
    EXPECT_EQ(hud.armed_item, item) << static_cast<int>(mode);
  }
}

}  // namespace
}  // namespace wq::hud
