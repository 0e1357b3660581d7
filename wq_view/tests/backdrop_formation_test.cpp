// The front units and shells of the backdrop's attacks: slots along the front
// line, spawning, dropping and sliding units, the separation of the two sides,
// and the shells from guns or from behind the front.
#include "wq_view/backdrop/formation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "wq_view/backdrop/attacks.h"
#include "wq_view/backdrop/random.h"
#include "wq_view/tests/backdrop_fixtures.h"

namespace wq::view::backdrop {
namespace {

using test::tile_of;

// Realm 1 west of column `split` on a width × height land crop, realm 2 east of
// it, an attack of 1 on 2 launched with the focus on the whole front.
BackdropWorld front_war(u32 width, u32 height, u32 split) {
  BackdropWorld w = test::blank_world(width, height, LAND);
  test::give(w, 0, 0, split, height, 1);
  test::give(w, split, 0, width, height, 2);
  const StepInput focus{1, {static_cast<f32>(split), static_cast<f32>(height) / 2}, 500};
  EXPECT_TRUE(launch_attack(w, 1, 2, focus, AttackKind::Bot));
  test::quiet_war(w);
  w.attacks[0].centre = {static_cast<f32>(split) + 0.5f, static_cast<f32>(height) / 2};
  return w;
}

u32 units_of(const Attack& a, u16 realm, u8 group) {
  u32 n = 0;
  for (const FrontUnit& u : a.units) n += u.realm == realm && u.group == group ? 1 : 0;
  return n;
}

TEST(BackdropFormation, SlotsGiveUnitsToBothSides) {
  struct Case {
    u32 height;
    u32 attackers, defenders, guns;
  };
  // A front of 3 tiles gives one slot: one unit a side, no guns. 20 tiles: 5
  // slots 4 apart; 60 tiles (28 either way of the centre): 14.
  const Case cases[] = {{3, 1, 1, 0}, {20, 5, 3, 2}, {80, 14, 7, 2}};
  for (const Case& c : cases) {
    BackdropWorld w = front_war(40, c.height, 20);
    form_units(w);
    const Attack& a = w.attacks[0];
    EXPECT_EQ(units_of(a, 1, 0), c.attackers) << c.height;
    EXPECT_EQ(units_of(a, 2, 0), c.defenders) << c.height;
    EXPECT_EQ(units_of(a, 1, 1), c.guns) << c.height;
    ASSERT_TRUE(a.line);
    EXPECT_EQ(a.axis_origin, a.centre);
    for (const FrontUnit& u : a.units) {
      EXPECT_EQ(u.active_from, w.now());
      EXPECT_EQ(u.role == static_cast<u8>(UnitRole::Artillery), u.group == 1);
      // Spawned four tiles behind its place on its own side, the goal slid at most a lateral since.
      EXPECT_LT(std::hypot(u.pos.x - u.goal.x, u.pos.y - u.goal.y), 5.5f);
      EXPECT_EQ(u.realm == 1 ? u.goal.x < 20.5f : u.goal.x > 20.5f, true) << u.id;
    }
  }
  // Unclaimed land has no defenders.
  BackdropWorld open = test::blank_world(40, 20, LAND);
  test::give(open, 0, 0, 20, 20, 1);
  ASSERT_TRUE(launch_attack(open, 1, 0, {1, {20, 10}, 500}, AttackKind::Bot));
  test::quiet_war(open);
  form_units(open);
  EXPECT_EQ(units_of(open.attacks[0], 0, 0), 0u);
  EXPECT_GT(units_of(open.attacks[0], 1, 0), 0u);
}

TEST(BackdropFormation, GroupSlotsAlongTheLine) {
  auto line = [](f32 first, f32 last) {
    return std::vector<FrontSample>{{0, 0, first, 0}, {0, 0, last, 0}};
  };
  const struct {
    const char* name;
    f32 first, last;
    u64 k;
    f32 spacing;
    std::vector<f32> slots;
  } cases[] = {
      {"a short line: 1.5 apart, centred, clamped at the ends", 0.5f, 3.5f, 3, 4.0f, {1.5f, 2.0f, 2.5f}},
      {"a long line: spaced and centred on the attack's centre", -20.5f, 20.5f, 3, 4.0f, {-4.0f, 0.0f, 4.0f}},
      {"shifted only as far as the line's end asks", -2.5f, 30.5f, 3, 4.0f, {-1.5f, 2.5f, 6.5f}},
      {"a line too short for its ends", 0.5f, 1.5f, 2, 4.0f, {1.0f, 1.0f}},
      {"one slot", -10.5f, 10.5f, 1, 8.0f, {0.0f}},
  };
  for (const auto& c : cases) EXPECT_EQ(group_slots(line(c.first, c.last), c.k, c.spacing), c.slots) << c.name;
  EXPECT_EQ(slot_laterals(-1, 2, 0, 3, 4), (std::vector<f32>{0, 1, 3, 3}));
  std::vector<TileBin> bins{{2, 5}, {-1, 9}, {2, 1}, {-1, 3}};
  sort_tile_bins(bins);
  EXPECT_EQ(bins, (std::vector<TileBin>{{-1, 3}, {-1, 9}, {2, 1}, {2, 5}}));
}

TEST(BackdropFormation, UnitsSlideDropAndRejoin) {
  BackdropWorld w = front_war(40, 40, 20);
  form_units(w);
  w.tick += 1;
  Attack& a = w.attacks[0];
  ASSERT_GE(units_of(a, 1, 0), 3u);
  // A unit far off its slot slides at most 1 lateral and 1.5 tiles of goal a tick.
  FrontUnit* far = nullptr;
  for (FrontUnit& u : a.units)
    if (u.realm == 1 && u.group == 0 && (!far || u.lateral > far->lateral)) far = &u;
  far->lateral += 12.0f;
  const u32 id = far->id;
  const f32 lateral = far->lateral;
  const Point goal = far->goal;
  form_units(w);
  for (const FrontUnit& u : w.attacks[0].units) {
    if (u.id != id) continue;
    EXPECT_LE(std::fabs(u.lateral - lateral), 1.0f + 1e-4f);
    EXPECT_LE(std::hypot(u.goal.x - goal.x, u.goal.y - goal.y), 1.5f + 1e-4f);
  }
  // A shorter line drops the units farthest from the centre; they walk off.
  std::vector<u32> keep;
  for (u32 t : w.attacks[0].border)
    if (std::fabs(tile_centre(w, t).y - 20.0f) < 6) keep.push_back(t);
  std::vector<std::pair<f32, u32>> before;
  for (const FrontUnit& u : w.attacks[0].units)
    if (u.realm == 1 && u.group == 0) before.emplace_back(std::fabs(u.lateral), u.id);
  w.attacks[0].border = keep;
  w.tick += 1;
  const usize leaving = w.leaving.size();
  form_units(w);
  ASSERT_GT(w.leaving.size(), leaving);
  f32 nearest_dropped = 1e9f, farthest_kept = 0;
  for (const auto& [d, uid] : before) {
    bool kept = false;
    for (const FrontUnit& u : w.attacks[0].units) kept = kept || u.id == uid;
    if (kept) farthest_kept = std::max(farthest_kept, d);
    else nearest_dropped = std::min(nearest_dropped, d);
  }
  EXPECT_GE(nearest_dropped, farthest_kept - 1e-3f) << "the dropped units stood farther out";
  for (usize i = leaving; i < w.leaving.size(); ++i) {
    const LeavingUnit& l = w.leaving[i];
    EXPECT_EQ(l.left_at, w.now());
    EXPECT_NEAR(std::hypot(l.unit.goal.x - l.unit.pos.x, l.unit.goal.y - l.unit.pos.y), 3.0f, 1e-4f);
  }
}

TEST(BackdropFormation, OpposingGoalsKeepApart) {
  std::vector<FrontUnit> units(3);
  units[0].realm = 1;
  units[0].goal = {0, 0};
  units[1].realm = 2;
  units[1].goal = {2, 0};
  units[2].realm = 1;
  units[2].goal = {0, 0};
  units[2].group = 1;  // a gun: left alone
  std::vector<FrontUnit> pair(units.begin(), units.begin() + 2);
  separate_front_lines(pair, 1);
  EXPECT_FLOAT_EQ(pair[0].goal.x, -0.75f);
  EXPECT_FLOAT_EQ(pair[1].goal.x, 2.75f);
  EXPECT_FLOAT_EQ(pair[1].goal.x - pair[0].goal.x, 3.5f);
  // Units of one side are never pushed apart.
  std::vector<FrontUnit> same{units[0], units[2]};
  same[1].group = 0;
  separate_front_lines(same, 1);
  EXPECT_EQ(same[0].goal, (Point{0, 0}));
  EXPECT_EQ(same[1].goal, (Point{0, 0}));
}

TEST(BackdropShells, GunsInTurnOrFromBehindTheFront) {
  // Without guns: 5 to 9 tiles behind a front tile, 2 to 6 into the defender's land.
  BackdropWorld w = front_war(40, 20, 20);
  Attack& a = w.attacks[0];
  a.next_shell = w.now() - 10.0f;
  fire_shells(w);
  ASSERT_GT(w.shells.size(), 5u);
  for (const Shell& s : w.shells) {
    EXPECT_EQ(s.from_gun, 0u);
    // Along one push direction: 5 to 9 behind plus 2 to 6 ahead.
    const f32 span = std::hypot(s.to.x - s.from.x, s.to.y - s.from.y);
    EXPECT_GE(span, 7.0f - 1e-4f);
    EXPECT_LT(span, 15.0f);
    EXPECT_LT(s.from.x, 20.5f);
    EXPECT_GT(s.to.x, 20.5f);
    EXPECT_EQ(s.realm, 1);
  }
  EXPECT_GT(w.attacks[0].next_shell, w.now());
  // With guns they fire in turn, from where the guns stand.
  BackdropWorld g = front_war(40, 20, 20);
  for (int i = 0; i < 2; ++i) {
    FrontUnit gun;
    gun.role = static_cast<u8>(UnitRole::Artillery);
    gun.group = 1;
    gun.realm = 1;
    gun.pos = {5.0f + static_cast<f32>(i), 7.0f};
    g.attacks[0].units.push_back(gun);
  }
  g.attacks[0].next_shell = g.now() - 5.0f;
  fire_shells(g);
  ASSERT_GE(g.shells.size(), 3u);
  for (usize i = 0; i < g.shells.size(); ++i) {
    EXPECT_EQ(g.shells[i].from_gun, 1u);
    EXPECT_EQ(g.shells[i].gun, i % 2);
    EXPECT_EQ(g.shells[i].from, (Point{5.0f + static_cast<f32>(i % 2), 7.0f}));
  }
  // No border tile within 28 of the centre: no shell, though the time moves on.
  BackdropWorld none = front_war(40, 20, 20);
  none.attacks[0].centre = {200, 200};
  none.attacks[0].next_shell = none.now() - 3.0f;
  const u32 rng = none.rng;
  fire_shells(none);
  EXPECT_TRUE(none.shells.empty());
  EXPECT_GT(none.attacks[0].next_shell, none.now());
  EXPECT_EQ(none.rng, rng);
}

}  // namespace
}  // namespace wq::view::backdrop
