// The fleet's markers on the navy map: one triangle pair per live warship of
// the realm, kept 6 inside the map's rectangle, larger when picked.
#include "wq_hud/panels/fleet_markers.h"
#include "wq_hud/panels/minimap.h"

#include <gtest/gtest.h>

#include "wq_sim/testing/arms_fixtures.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud {
namespace {

struct Marker {
  ui::Pos2 tip;
  f32 half_width = 0;
};

// The white triangles painted over a 100 × 50 map rectangle at (10, 20).
std::vector<Marker> markers(const sim::Match& m, std::optional<u16> realm, bool selecting, u32 selected,
                            std::vector<u32> picked) {
  ui::testing::Harness h{ui::Vec2{400, 300}};
  std::vector<Marker> out;
  h.frame_ctx([&](ui::Context& ctx) {
    const ui::LayerId layer{ui::Order::Middle, ui::Id::make("navy")};
    const ui::Painter p(ctx, layer, ctx.screen_rect());
    fleet_markers(p, m, realm, {{10, 20}, {110, 70}}, selecting, selected, picked);
    for (const ui::ClippedShape& s : ctx.graphics().list(layer)) {
      const auto* path = std::get_if<ui::PathShape>(&s.shape);
      EXPECT_TRUE(path);
      if (!path || path->fill != ui::WHITE) continue;
      EXPECT_EQ(s.clip_rect, (ui::Rect{{10, 20}, {110, 70}})) << "clipped to the map";
      out.push_back({path->points[0], path->points[1].x - path->points[0].x});
    }
  });
  return out;
}

TEST(FleetMarkers, TheRealmsLiveWarshipsOnTheMap) {
  sim::Match m = sim::testing::arms_match(20, 10, 2);  // a 20 × 10 grid drawn 100 × 50: 5 points a tile
  const u32 mid = sim::testing::put_unit(m, 1, sim::UnitKind::Warship, 5 * 20 + 10, sim::UnitData::Warship{});
  const u32 edge = sim::testing::put_unit(m, 1, sim::UnitKind::Warship, 0, sim::UnitData::Warship{});
  const u32 sunk = sim::testing::put_unit(m, 1, sim::UnitKind::Warship, 3, sim::UnitData::Warship{});
  m.units[sunk].alive = false;
  sim::testing::put_unit(m, 2, sim::UnitKind::Warship, 4, sim::UnitData::Warship{});  // another realm's
  sim::testing::put_unit(m, 1, sim::UnitKind::Transport, 6, sim::UnitData::Transport{});

  const std::vector<Marker> plain = markers(m, 1, false, 0, {});
  ASSERT_EQ(plain.size(), 2u) << "the sunk ship, the other realm's and the boat are left out";
  EXPECT_FLOAT_EQ(plain[0].tip.x, 10 + 10.5f * 5);
  EXPECT_FLOAT_EQ(plain[0].tip.y, 20 + 5.5f * 5 - 4.5f);
  EXPECT_FLOAT_EQ(plain[0].half_width, 3.8f);
  EXPECT_FLOAT_EQ(plain[1].tip.x, 16) << "the edge ship stands 6 inside the rectangle";
  EXPECT_FLOAT_EQ(plain[1].tip.y, 26 - 4.5f);

  const u32 mid_id = sim::unit_id_of(m, mid), edge_id = sim::unit_id_of(m, edge);
  struct Case {
    const char* name;
    bool selecting;
    u32 selected;
    std::vector<u32> picked;
    f32 mid, edge;
  };
  const Case cases[] = {
      {"the selected ship", true, mid_id, {}, 3.8f * 1.25f, 3.8f},
      {"a selected id without the selection flag", false, mid_id, {}, 3.8f, 3.8f},
      {"a picked ship", false, 0, {edge_id}, 3.8f, 3.8f * 1.25f},
  };
  for (const Case& c : cases) {
    const std::vector<Marker> got = markers(m, 1, c.selecting, c.selected, c.picked);
    ASSERT_EQ(got.size(), 2u) << c.name;
    EXPECT_NEAR(got[0].half_width, c.mid, 1e-4f) << c.name;
    EXPECT_NEAR(got[1].half_width, c.edge, 1e-4f) << c.name;
  }
  EXPECT_TRUE(markers(m, std::nullopt, false, 0, {}).empty()) << "no realm, no markers";
}

// The minimap is the navy map: its navy marks are the fleet's markers, the
// selected unit (a slot of the HUD's input) and the picked ships larger.
TEST(FleetMarkers, TheMinimapMarksTheSelectedFleet) {
  sim::Match m = sim::testing::arms_match(20, 10, 2);
  const u32 a = sim::testing::put_unit(m, 1, sim::UnitKind::Warship, 5 * 20 + 10, sim::UnitData::Warship{});
  const u32 b = sim::testing::put_unit(m, 1, sim::UnitKind::Warship, 2 * 20 + 3, sim::UnitData::Warship{});
  const auto widths = [&](std::optional<u32> slot, std::vector<u32> picked) {
    ui::testing::Harness h{ui::Vec2{400, 300}};
    std::vector<f32> out;
    h.frame_ctx([&](ui::Context& ctx) {
      const ui::LayerId layer{ui::Order::Middle, ui::Id::make("minimap")};
      ui::Painter p(ctx, layer, ctx.screen_rect());
      navy_minimap_marks(p, m, 1, {{10, 20}, {110, 70}}, slot, picked);
      for (const ui::ClippedShape& s : ctx.graphics().list(layer))
        if (const auto* path = std::get_if<ui::PathShape>(&s.shape); path && path->fill == ui::WHITE)
          out.push_back(path->points[1].x - path->points[0].x);
    });
    return out;
  };
  EXPECT_EQ(widths(std::nullopt, {}).size(), 2u);
  const std::vector<f32> selected = widths(a, {});
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_NEAR(selected[0], 3.8f * 1.25f, 1e-4f);
  EXPECT_NEAR(selected[1], 3.8f, 1e-4f);
  const std::vector<f32> picked = widths(std::nullopt, {sim::unit_id_of(m, b)});
  ASSERT_EQ(picked.size(), 2u);
  EXPECT_NEAR(picked[1], 3.8f * 1.25f, 1e-4f);
  EXPECT_TRUE(widths(99, {}).size() == 2u) << "a slot past the unit list selects nothing";
  m.units[a].alive = false;
  EXPECT_EQ(widths(a, {}).size(), 1u);
}

}  // namespace
}  // namespace wq::hud
