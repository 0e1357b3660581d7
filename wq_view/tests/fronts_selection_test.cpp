// The interface's fronts in the world: the front a pointer would attack at, and
// the marks along the front of the attack that a prompt is about.
#include "wq_view/fronts/selection.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "wq_sim/game/land_war_record.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_sim/war/attack.h"
#include "wq_view/tests/instance_lists.h"

namespace wq::view {
namespace {

using render::Instance;
using render::Mesh;
using sim::testing::at;
using sim::testing::claim_rect;
using sim::testing::open_map;
using sim::testing::war_match;
using testing::all_of;

constexpr std::array<f32, 4> RED{1, 0, 0, 1}, BLUE{0, 0, 1, 1};
f32 flat(f32, f32) { return 1.0f; }
std::array<f32, 4> colour(u16 realm) { return realm == 1 ? RED : BLUE; }

// Realm 1 holds columns 0..5, realm 2 columns 6..23 of a 24 by 8 plain.
class FrontMarks : public ::testing::Test {
 protected:
  sim::Match m = war_match(open_map(24, 8), 2);
  void SetUp() override {
    claim_rect(m, 1, 0, 0, 5, 7);
    claim_rect(m, 2, 6, 0, 23, 7);
  }
  FrontSelection facing_two() {
    std::vector<u32> tiles = sim::border_tiles_facing(m, 1, 2, 900);
    std::ranges::sort(tiles);
    return {1, 2, tiles};
  }
  // Realm 1's attack on realm 2 whose front is the first `n` tiles of columns 6 on.
  u32 attack(u32 n, bool retreating = false, bool finished = false) {
    sim::AttackState a;
    a.id = 41;
    a.attacker = 1;
    a.target = 2;
    a.retreating = retreating;
    a.finished = finished;
    for (u32 k = 0; k < n; ++k) a.front.insert(at(m, 6 + k / 8, k % 8));
    m.attacks.push_back(std::move(a));
    return 41;
  }
};

TEST_F(FrontMarks, TheSelectionLinksNeighbouringTilesTheFacingRealmStillHolds) {
  std::vector<Instance> instances;
  std::vector<render::WorldLine> lines;
  draw_front_selection(std::nullopt, m, 0.0f, 1.0f, flat, colour, instances, lines);
  EXPECT_TRUE(instances.empty() && lines.empty());

  // Column 6 faces realm 1: seven links down the column, a dot where x + z is a
  // multiple of three, in the realm's colour.
  const FrontSelection front = facing_two();
  ASSERT_EQ(front.tiles.size(), 8u);
  draw_front_selection(front, m, 0.0f, 1.0f, flat, colour, instances, lines);
  ASSERT_EQ(lines.size(), 7u);
  for (const render::WorldLine& l : lines) {
    EXPECT_FLOAT_EQ(l.from.x, 6.5f);
    EXPECT_FLOAT_EQ(l.to.z - l.from.z, 1.0f);
    EXPECT_FLOAT_EQ(l.from.y, 1.3f) << "above the ground";
  }
  const std::vector<Instance> dots = view::testing::all_of(instances, Mesh::Disc);
  ASSERT_EQ(dots.size(), 3u) << "rows 0, 3 and 6";
  EXPECT_FLOAT_EQ(dots[0].position.z, 0.5f);
  EXPECT_EQ((std::array{dots[0].colour[0], dots[0].colour[2]}), (std::array{1.0f, 0.0f}));

  // A tile the viewer took meanwhile breaks the line: rows 0..2 and 4..7 stay linked.
  sim::tile_owner_change(m, at(m, 6, 3), 1);
  lines.clear();
  instances.clear();
  draw_front_selection(front, m, 0.0f, 1.0f, flat, colour, instances, lines);
  EXPECT_EQ(lines.size(), 5u);
  EXPECT_EQ(view::testing::all_of(instances, Mesh::Disc).size(), 2u);
}

TEST_F(FrontMarks, TheSelectionPulsesOnceASecond) {
  const FrontSelection front = facing_two();
  auto line_alpha = [&](u32 tick, f32 alpha) {
    m.tick = tick;
    std::vector<Instance> instances;
    std::vector<render::WorldLine> lines;
    draw_front_selection(front, m, alpha, 1.0f, flat, colour, instances, lines);
    return lines.at(0).colour[3];
  };
  EXPECT_NEAR(line_alpha(20, 0.0f), line_alpha(30, 0.0f), 1e-5f);
  EXPECT_NEAR(line_alpha(22, 0.5f), 0.9f, 1e-5f) << "brightest a quarter second on";
  EXPECT_NEAR(line_alpha(19, 2.0f), line_alpha(20, 0.0f), 1e-5f) << "the tick fraction counts up to one";
}

TEST_F(FrontMarks, AnAttacksMarksSpreadOverItsFrontByStyle) {
  struct Case {
    u32 front;
    u8 style;
    usize dots;
  };
  // At most 96, 48 or 24 dots: every k-th front tile with k = ceil(n / most).
  const Case cases[] = {{30, 0, 30}, {30, 2, 15}, {48, 1, 48}, {49, 1, 25}, {48, 2, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.front << " tiles, style " << int{c.style});
    m.attacks.clear();
    const u32 id = attack(c.front);
    std::vector<Instance> out;
    draw_attack_marks(m, id, flat, 0.0f, 2.0f, 0.5f, c.style, colour, out);
    const std::vector<Instance> dots = view::testing::all_of(out, Mesh::Disc);
    ASSERT_EQ(dots.size(), c.dots);
    EXPECT_FLOAT_EQ(dots[0].scale, 2.0f * attack_mark_style(c.style).size);
    EXPECT_EQ(dots[0].colour[0], 1.0f) << "the attacker's colour";
    // The target ring (its dark rim first) stands at the dots' centre.
    const std::vector<Instance> rings = view::testing::all_of(out, Mesh::Ring);
    ASSERT_EQ(rings.size(), 2u);
    f32 cx = 0;
    for (const Instance& d : dots) cx += d.position.x;
    EXPECT_NEAR(rings[1].position.x, cx / static_cast<f32>(dots.size()), 1e-4f);
    EXPECT_FLOAT_EQ(rings[1].colour[0], 1.0f);
  }
}

TEST_F(FrontMarks, AnAttacksMarksNeedARunningAttackAndWaneWhileItPullsBack) {
  std::vector<Instance> out;
  draw_attack_marks(m, std::nullopt, flat, 0.0f, 1.0f, 1.0f, 1, colour, out);
  draw_attack_marks(m, 7, flat, 0.0f, 1.0f, 1.0f, 1, colour, out);
  attack(0);
  draw_attack_marks(m, 41, flat, 0.0f, 1.0f, 1.0f, 1, colour, out);
  m.attacks.clear();
  attack(8, false, true);
  draw_attack_marks(m, 41, flat, 0.0f, 1.0f, 1.0f, 1, colour, out);
  EXPECT_TRUE(out.empty()) << "no attack, an unknown id, an empty front, a finished attack";

  auto alphas = [&](bool retreating, f32 time) {
    m.attacks.clear();
    attack(8, retreating);
    std::vector<Instance> marks;
    draw_attack_marks(m, 41, flat, time, 1.0f, 1.0f, 1, colour, marks);
    std::vector<f32> a;
    for (const Instance& d : view::testing::all_of(marks, Mesh::Disc)) a.push_back(d.colour[3]);
    return a;
  };
  const std::vector<f32> running = alphas(false, 0.0f), back = alphas(true, 0.0f);
  ASSERT_EQ(running.size(), 8u);
  for (usize k = 0; k < running.size(); ++k) EXPECT_FLOAT_EQ(back[k], 0.5f * running[k]);
  // The wave: brightest at the first tile at time 0, at the fifth a second later.
  EXPECT_EQ(std::ranges::max_element(running) - running.begin(), 0);
  const std::vector<f32> later = alphas(false, 10.0f);
  EXPECT_EQ(std::ranges::max_element(later) - later.begin(), 4);
  EXPECT_EQ(alphas(false, 20.0f), running) << "two seconds round";
}

}  // namespace
}  // namespace wq::view
