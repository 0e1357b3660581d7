// The Whiteout storm's rings on the ground: the last circle always, the dotted
// next ring only in the 200 ticks before an advance, with its opacity rising
// and its beat in the last five seconds; and the fighters where the view draws
// them, by unit id.
#include "wq_view/snow_marks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "wq_render/meshes.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_view/view.h"

namespace wq::view {
namespace {

sim::Match storm_match(i32 radius) {
  sim::Match m = sim::testing::arms_match(64, 64, 2);
  m.settings.mode = sim::Mode::Whiteout;
  sim::Starts starts;
  starts.objective = sim::Position{20, 30};
  starts.ring_r = radius;
  m.settings.starts = starts;
  return m;
}

std::vector<render::Instance> rings_at(sim::Match& m, u32 tick, f32 now = 0.0f, f32 scale = 1.0f) {
  m.tick = tick;
  std::vector<render::Instance> out;
  push_snow_rings(m, now, scale, [](f32, f32) { return 2.0f; }, out);
  return out;
}

TEST(SnowRings, TheLastCircleAndTheDottedNextRing) {
  sim::Match m = storm_match(100);
  const u32 disc = render::mesh_number(render::Mesh::Disc);
  struct Case {
    const char* name;
    u32 tick;
    usize dots;     // 0: only the two solid rings
    f32 opacity;    // of the first dot, without the beat
  };
  const Case cases[] = {
      {"201 ticks before the first advance", 399, 0, 0},
      {"200 ticks before it", 400, 1, 0.55f},
      {"one tick before it", 599, 1, 0.55f + 0.35f * (1 - 1 / 200.0f)},
      {"from tick 5400 on", 5400, 0, 0},
      {"long after", 9000, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<render::Instance> out = rings_at(m, c.tick, 0.25f);  // sin(0.25 × 2π / 0.6) > 0
    ASSERT_GE(out.size(), 2u) << c.name;
    EXPECT_EQ(out[0].mesh, render::mesh_number(render::Mesh::Ring)) << c.name;
    EXPECT_EQ(out[1].scale, 10.0f) << c.name << ": the white ring of the last circle, a tenth of 100";
    EXPECT_EQ(out[0].position.x, 20.5f) << c.name;
    EXPECT_FLOAT_EQ(out[0].position.y, 2.2f) << c.name;
    if (c.dots == 0) {
      EXPECT_EQ(out.size(), 2u) << c.name;
      continue;
    }
    ASSERT_GT(out.size(), 2u) << c.name;
    EXPECT_EQ(out[2].mesh, disc) << c.name;
    EXPECT_EQ(out[3].mesh, disc) << c.name;
    // The first dot stands at angle 0 on the ring of 90 tiles.
    EXPECT_FLOAT_EQ(out[3].position.x, 20.5f + 90.0f) << c.name;
    EXPECT_FLOAT_EQ(out[3].position.y, 2.25f) << c.name;
    const f32 left = 600.0f - static_cast<f32>(c.tick);
    const f32 beat = left <= 50 ? (std::sin(0.25f * 6.2831855f / 0.6f) * 0.5f + 0.5f) * 0.1f : 0.0f;
    EXPECT_NEAR(out[3].colour[3], std::min(c.opacity + beat, 0.95f), 1e-5f) << c.name;
    EXPECT_NEAR(out[2].colour[3], 0.7f * std::min(c.opacity + beat, 0.95f), 1e-5f) << c.name;
  }
}

TEST(SnowRings, DotCountsAndNoStorm) {
  sim::Match tiny = storm_match(2);  // the next ring is one tile: raised to 8 dots
  EXPECT_EQ(rings_at(tiny, 500).size(), 2u + 2 * 8);
  sim::Match huge = storm_match(100'000);
  EXPECT_EQ(rings_at(huge, 500, 0, 0.1f).size(), 2u + 2 * MAX_SNOW_DOTS) << "at most 900 dots";
  sim::Match plain = storm_match(100);
  plain.settings.mode = sim::Mode::Classic;
  EXPECT_TRUE(rings_at(plain, 500).empty()) << "outside Whiteout nothing";
  sim::Match unplaced = storm_match(100);
  unplaced.settings.starts->objective.reset();
  EXPECT_TRUE(rings_at(unplaced, 500).empty()) << "before the storm is placed nothing";
}

TEST(FighterPositions, KeyedByUnitIdWhereTheViewDrawsThem) {
  sim::Match m = sim::testing::arms_match(32, 32, 2);
  View v;
  EXPECT_TRUE(fighter_position_map(m, v, 0.5f).empty());
  const u32 a = sim::testing::put_unit(m, 1, sim::UnitKind::Fighter, 40, sim::UnitData::Fighter{});
  const u32 b = sim::testing::put_unit(m, 2, sim::UnitKind::Fighter, 41, sim::UnitData::Fighter{.x = 7.25, .y = 9.5});
  sim::testing::put_unit(m, 1, sim::UnitKind::City, 42, sim::UnitData::Structure{});
  const u32 ida = sim::unit_id_of(m, a), idb = sim::unit_id_of(m, b);
  // a between its last two snapshots, b where it flies (no snapshot yet)
  v.previous_poses[ida] = {2, 4, 0};
  v.poses[ida] = {4, 4, 0};
  const auto map = fighter_position_map(m, v, 0.5f);
  ASSERT_EQ(map.size(), 2u) << "the City is no fighter";
  EXPECT_EQ(map.at(ida), (std::pair<f32, f32>{3, 4}));
  EXPECT_EQ(map.at(idb), (std::pair<f32, f32>{7.25f, 9.5f}));
  m.units[a].alive = false;
  EXPECT_EQ(fighter_positions(m, v, 0.5f), (std::vector<FighterPosition>{{idb, 7.25f, 9.5f}}));
}

}  // namespace
}  // namespace wq::view
