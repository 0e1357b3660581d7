// The world view's small queries, orderings and list helpers, and the marks it
// draws: blast looks, warhead zone marks and the seed filter of regions.
#include "wq_view/lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_view/draw/marks.h"

namespace wq::view {
namespace {

using sim::testing::hand_built_match;
constexpr f32 NaN = std::numeric_limits<f32>::quiet_NaN();

// ---- discs and nearest tiles

TEST(ViewQueries, DiscsAreCutAtTheEdgesAndVisitedRowByRow) {
  const sim::Match m = hand_built_match(10, 8, 1);
  std::vector<u32> seen;
  for_each_tile_in_disc(*m.map, 0, 2, [&](u32 t) { seen.push_back(t); });
  EXPECT_EQ(seen, (std::vector<u32>{0, 1, 2, 10, 11, 20}));
  seen.clear();
  for_each_tile_in_disc(*m.map, 35, 0, [&](u32 t) { seen.push_back(t); });
  EXPECT_EQ(seen, (std::vector<u32>{35}));
}

TEST(ViewQueries, FreeLandLeavesOutTilesWithLiveUnits) {
  sim::Match m = hand_built_match(20, 16, 2);
  const u32 centre = 8 * 20 + 10;
  for (u32 t : {centre, centre + 1, centre - 1, centre + 20}) sim::testing::give_tile(m, t, 1);
  sim::testing::give_tile(m, centre - 20, 2);
  m.units.push_back({.tile = centre + 1, .owner = 1, .alive = true});
  m.tile_unit[centre + 1] = 1;
  m.units.push_back({.tile = centre - 1, .owner = 1, .alive = false});
  m.tile_unit[centre - 1] = 2;  // a link to a slot no longer live
  std::vector<u32> out;
  free_land_within(m, centre, 1, 1, out);
  EXPECT_EQ(out, (std::vector<u32>{centre - 1, centre, centre + 20}));
}

TEST(ViewQueries, OwnedOffsetsAndTheNearestClaimedLand) {
  sim::Match m = hand_built_match(20, 16, 2);
  const u32 centre = 8 * 20 + 10;
  sim::testing::give_tile(m, centre, 1);
  EXPECT_EQ(owned_offsets_within(m, centre, 30, 1, {10, 8}), (OwnedOffsets{0, 0, 1})) << "no direction";
  sim::testing::give_tile(m, centre + 3, 1);
  EXPECT_EQ(owned_offsets_within(m, centre, 30, 1, {10, 8}), (OwnedOffsets{3, 0, 2}));

  const std::pair<i32, u32> start{1000, 7};
  EXPECT_EQ(nearest_claimed_land(m, 5, 5, {0, 0}, start), start) << "an empty range";
  // Two claimed tiles at the same distance from (11, 8): the lower index wins.
  sim::testing::give_tile(m, centre + 2, 2);
  EXPECT_EQ(nearest_claimed_land(m, 0, 320, {11, 8}, start), (std::pair<i32, u32>{1, centre}));
}

TEST(ViewQueries, TheLargestCountWithTheSmallestKey) {
  const std::map<u16, u32> counts = {{1, 4}, {3, 9}, {5, 9}, {7, 2}};
  EXPECT_EQ(max_count_entry(counts, {1, 4}), (std::pair<u16, u32>{3, 9}));
  EXPECT_EQ(max_count_entry(counts, {4, 9}), (std::pair<u16, u32>{4, 9})) << "the start counts among equals";
  EXPECT_EQ(max_count_entry({}, {2, 1}), (std::pair<u16, u32>{2, 1}));
}

// ---- orderings: shuffled inputs come out the same way

// Sorts the list and shuffled copies of it: every copy comes out in the same
// order of ids (the lists hold distinct ids).
template <class T, class Sort, class Id>
std::vector<T> shuffled_sorts(std::vector<T> list, Sort sort, Id id) {
  std::vector<T> first = list;
  sort(first);
  std::mt19937 rng(3);
  for (int i = 0; i < 5; ++i) {
    std::shuffle(list.begin(), list.end(), rng);
    std::vector<T> again = list;
    sort(again);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), again.begin(), again.end(),
                           [&](const T& a, const T& b) { return id(a) == id(b); }));
  }
  return first;
}

TEST(ViewOrderings, FloatKeysFollowTheTotalOrderAndTiesTheIds) {
  const auto picks = shuffled_sorts<PickCandidate>({{4.0f, 2}, {4.0f, 1}, {NaN, 0}, {1.0f, 6}}, pick_candidate_order,
                                            [](const PickCandidate& c) { return c.unit; });
  EXPECT_EQ(picks[0].unit, 6u);
  EXPECT_EQ(picks[1].unit, 1u);
  EXPECT_EQ(picks[3].unit, 0u);

  const auto landings =
      shuffled_sorts<LandingCandidate>({{2.5, 40, 1}, {2.5, 30, 2}, {0.5, 99, 3}}, landing_candidate_order,
                                         [](const LandingCandidate& c) { return c.tile; });
  EXPECT_EQ(landings[0].tile, 99u);
  EXPECT_EQ(landings[1].tile, 30u);

  const auto warships =
      shuffled_sorts<PickedWarship>({{7.0, 3, 0, 0}, {7.0, 1, 0, 0}, {NaN, 2, 0, 0}}, picked_warship_order,
                                        [](const PickedWarship& c) { return c.unit; });
  EXPECT_EQ(warships[0].unit, 1u);
  EXPECT_EQ(warships[2].unit, 2u);
}

TEST(ViewOrderings, PostMarksByTileOwnerAndSignedValue) {
  std::vector<PostMark> marks = {{5, 2, 1}, {5, 2, -3}, {1, 9, 0}, {5, 1, 7}};
  post_mark_order(marks);
  EXPECT_EQ(marks, (std::vector<PostMark>{{1, 9, 0}, {5, 1, 7}, {5, 2, -3}, {5, 2, 1}}));
}

TEST(ViewOrderings, BreachTilesFromTheNearestThenByIndex) {
  const sim::Match m = hand_built_match(10, 10, 1);
  std::vector<u32> tiles = {55, 44, 46, 64, 99, 45};
  breach_tile_order(*m.map, 45, tiles);
  EXPECT_EQ(tiles, (std::vector<u32>{45, 44, 46, 55, 64, 99}));
}

TEST(ViewOrderings, TheFollowedAttackIsTheLargestFrontOfTheFollowedRealm) {
  sim::Match m = hand_built_match(20, 16, 4);
  EXPECT_EQ(followed_attack(m, std::nullopt), nullptr);
  auto attack = [&](u32 id, u16 from, u16 to, u32 front, bool finished = false) {
    sim::AttackState a;
    a.id = id, a.attacker = from, a.target = to, a.finished = finished;
    for (u32 t = 0; t < front; ++t) a.front.insert(t);
    m.attacks.push_back(std::move(a));
  };
  attack(1, 1, 2, 5);
  attack(2, 3, 4, 9);
  attack(3, 1, 0, 50);       // a claim of free land
  attack(4, 3, 1, 99, true);  // finished
  EXPECT_EQ(followed_attack(m, std::nullopt)->id, 2u);
  EXPECT_EQ(followed_attack(m, 1)->id, 1u);
  EXPECT_EQ(followed_attack(m, 2)->id, 1u);
  EXPECT_EQ(followed_attack(m, 4)->id, 2u);
  EXPECT_EQ(followed_attack(m, 7)->id, 2u) << "a realm without attacks: among all";
}

// ---- list helpers

TEST(ViewListHelpers, ConversionsPruningAndCrops) {
  const sim::Match m = hand_built_match(10, 8, 1);
  EXPECT_TRUE(tile_coords({}, *m.map).empty());
  const std::vector<u32> tiles = {0, 13, 79, 13};
  EXPECT_EQ(tile_coords(tiles, *m.map), (std::vector<std::pair<u32, u32>>{{0, 0}, {3, 1}, {9, 7}, {3, 1}}));
  const std::vector<std::pair<std::string, u16>> named = {{"Alba", 3}, {"Brin", 1}};
  EXPECT_EQ(copy_named_ids(named), (std::vector<NamedId>{{3, "Alba"}, {1, "Brin"}}));
  EXPECT_TRUE(copy_named_ids({}).empty());

  // Texels of two bytes in rows of four.
  std::vector<u8> texels(4 * 3 * 2);
  for (usize i = 0; i < texels.size(); ++i) texels[i] = static_cast<u8>(i);
  struct Crop {
    std::array<u32, 4> rect;
    std::vector<u8> want;
  };
  const Crop crops[] = {
      {{1, 1, 3, 3}, {10, 11, 12, 13, 18, 19, 20, 21}},
      {{0, 0, 4, 1}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {{3, 2, 4, 3}, {22, 23}},
      {{2, 0, 2, 3}, {}},
  };
  for (const Crop& c : crops) EXPECT_EQ(crop_texels(c.rect, texels, 4, 2), c.want) << c.rect[0] << "," << c.rect[1];
  EXPECT_TRUE(crop_texels({0, 1, 4, 1}, {}, 4, 2).empty()) << "no rows: reads nothing";
}

TEST(ViewListHelpers, PruningAndSavingContext) {
  std::map<u32, int> entries = {{1, 10}, {4, 40}, {9, 90}};
  const auto removed = prune_missing_ids(entries, {4});
  EXPECT_EQ(removed, (std::vector<std::pair<u32, int>>{{1, 10}, {9, 90}}));
  EXPECT_EQ(entries.size(), 1u);
  prune_missing_ids(entries, {});
  EXPECT_TRUE(entries.empty());

  EXPECT_TRUE(saving_context({}, "a.png"));
  const Result<void> failed = saving_context(fail("the disk is full"), "a.png");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "saving a.png");
  EXPECT_EQ(failed.error().causes(), (std::vector<std::string>{"the disk is full"}));
}

TEST(ViewListHelpers, HudTargetsPanelRowsAndLandings) {
  const std::vector<std::pair<HudTarget, std::array<f32, 4>>> rects = {
      {{15, 4}, {0, 0, 1, 1}}, {{15, 3}, {2, 2, 3, 3}}, {{7, 9}, {4, 4, 5, 5}}, {{7, 1}, {6, 6, 7, 7}}};
  EXPECT_EQ(find_hud_target_rect(rects, {15, 3}), (std::array<f32, 4>{2, 2, 3, 3}));
  EXPECT_EQ(find_hud_target_rect(rects, {7, 1}), (std::array<f32, 4>{4, 4, 5, 5})) << "kind 7 carries no value";
  EXPECT_FALSE(find_hud_target_rect(rects, {15, 5}));
  for (u32 row = 0; row < 7; ++row) EXPECT_EQ(side_panel_row_shown(row), row != 5);
  EXPECT_EQ(landing_figure(12, true), 60u);
  EXPECT_EQ(landing_figure(75, true), 75u);
  EXPECT_EQ(landing_figure(12, false), 12u);
}

TEST(ViewListHelpers, OnlyOutsidersByDoorOrLandingsArriveOnTheFlagMap) {
  sim::Match m = sim::testing::hand_built_match(8, 8, 5);
  m.settings.mode = sim::Mode::Neighbours;
  m.settings.outsiders = sim::Outsiders{.cast = {{.how = sim::entries::Door{}},
                                                 {.how = sim::entries::Island{}},
                                                 {.how = sim::entries::Landings{}},
                                                 {.how = sim::entries::Drop{}},
                                                 {.how = sim::entries::Landings{}}}};
  m.modes->outsider_state = {{.realm = 1, .arrival_tick = 10}, {.realm = 2, .arrival_tick = 20}, {.realm = 3, .arrival_tick = 30},
                      {.realm = 4, .arrival_tick = 40}};
  EXPECT_EQ(arriving_outsiders(m), (std::vector<std::pair<u16, u32>>{{1, 10}, {3, 30}})) << "the fifth has no record";
  m.settings.mode = sim::Mode::Classic;
  EXPECT_TRUE(arriving_outsiders(m).empty());
}

TEST(ViewListHelpers, ABreachOpensAlongItsLineAsTheGunSweepsIt) {
  sim::Match m = hand_built_match(64, 48, 3);
  sim::Unit fortress;
  fortress.kind = sim::UnitKind::Fortress;
  fortress.owner = 1;
  fortress.data.value = sim::UnitData::Fortress{};
  m.units = {fortress, fortress};
  std::vector<u32> line;
  for (u32 x = 10; x < 20; ++x) line.push_back(24 * 64 + x);
  m.space->breaches = {sim::Breach{.unit = 0, .ends = 500, .realm = 1, .victim = 2, .tiles = line, .list = line}};
  struct Case {
    const char* what;
    std::optional<sim::Sweep> sweep;
    u64 shown;
  };
  const sim::Sweep gun{.owner = 1, .victim = 2, .gun = 0u, .path = line};
  auto at_step = [](sim::Sweep s, u32 step) {
    s.step = step;
    return s;
  };
  sim::Sweep beam = at_step(gun, 1), other_gun = at_step(gun, 1), other_line = at_step(gun, 1);
  beam.from_high = true;
  other_gun.gun = 1u;
  other_line.path.pop_back();
  const Case cases[] = {
      {"no sweep", std::nullopt, 10},          {"its first step", at_step(gun, 0), 0},
      {"step 1", at_step(gun, 1), 1},          {"step 31", at_step(gun, 31), 6},
      {"step 59", at_step(gun, 59), 10},       {"swept through", at_step(gun, 60), 10},
      {"a beam from above", beam, 10},         {"another Wanderburg's gun", other_gun, 10},
      {"another line", other_line, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m.space->orbital_strikes.clear();
    if (c.sweep) m.space->orbital_strikes.push_back(*c.sweep);
    for (u16 viewer : {1, 2}) {
      const std::vector<CommandReveal> r = fortress_command_reveal(m, viewer);
      ASSERT_EQ(r.size(), 1u);
      EXPECT_EQ(r[0].command, &m.space->breaches[0]);
      EXPECT_EQ(r[0].shown, c.shown);
    }
  }
  EXPECT_TRUE(fortress_command_reveal(m, 3).empty()) << "a realm outside the order";
  m.tick = 501;
  EXPECT_TRUE(fortress_command_reveal(m, 1).empty()) << "past its end";
  m.tick = 0;
  m.units[0].alive = false;
  EXPECT_TRUE(fortress_command_reveal(m, 1).empty()) << "its Wanderburg fell";
}

TEST(ViewListHelpers, GroupPlacementsCountEveryGroupAndKeepWhatTheRulePlaces) {
  const std::vector<std::vector<u32>> groups = {{4, 5}, {}, {9}, {1, 2, 3}};
  // The rule places groups that have tiles, at their first tile, and sees each
  // group's running index.
  std::vector<u32> seen;
  auto rule = [&](const std::vector<u32>& g, u32 index) -> std::optional<std::pair<u32, u32>> {
    seen.push_back(index);
    if (g.empty()) return std::nullopt;
    return std::pair{index, g.front()};
  };
  u32 index = 10;
  const auto placed = group_placements(std::span<const std::vector<u32>>(groups), index, rule);
  EXPECT_EQ(seen, (std::vector<u32>{10, 11, 12, 13}));
  EXPECT_EQ(placed, (std::vector<std::pair<u32, u32>>{{10, 4}, {12, 9}, {13, 1}})) << "the empty group is left out";
  EXPECT_EQ(index, 14u) << "the index went past every group";
  EXPECT_TRUE(group_placements(std::span<const std::vector<u32>>(), index, rule).empty());
  EXPECT_EQ(index, 14u);
}

// ---- marks

TEST(ViewMarks, BlastLooksAtTheirAges) {
  const BlastLook start = blast_look(0.0f, 10.0f);
  EXPECT_NEAR(start.flash, 2.6f * 0.5f, 1e-5f) << "a flash from age 0";
  EXPECT_EQ(blast_look(1.5f, 10.0f).fire, 0.0f);
  EXPECT_EQ(blast_look(6.0f, 10.0f).dust, 0.0f);
  EXPECT_GT(blast_look(5.9f, 10.0f).dust, 0.0f);
  // Debris puff 39 starts 7.8 s after the blast and is gone 12 s later.
  auto puffs = [](f32 age) {
    std::vector<render::Instance> out;
    draw_blast(out, 0, 0, 0, age, 10.0f);
    return std::count_if(out.begin(), out.end(),
                         [](const render::Instance& i) { return i.mesh == render::mesh_number(render::Mesh::Smoke); });
  };
  EXPECT_EQ(puffs(7.79f), 39);
  EXPECT_EQ(puffs(7.81f), 40) << "puff 0 lasts until 12 s";
  EXPECT_EQ(puffs(19.79f), 1);
  EXPECT_EQ(puffs(19.81f), 0);
}

TEST(ViewMarks, WarheadZoneMarksByKind) {
  std::vector<render::Instance> out;
  TargetMark mirv{.rgb = {1, 0, 0}, .alpha_a = 2, .alpha_b = 1, .kind = 2};
  push_mark_rings(out, mirv, 0, 1);
  ASSERT_EQ(out.size(), 2u) << "no disc: the band and the centre dot";
  EXPECT_EQ(out[0].mesh, render::mesh_number(render::Mesh::ReachBand));
  EXPECT_EQ(out[0].scale, 300.0f);
  for (const render::Instance& i : out) EXPECT_LE(i.colour[3], 0.95f);
  const f32 share = std::bit_cast<f32>(out[0].attitude[0]);
  EXPECT_GE(share, 0.001f);
  EXPECT_LE(share, 1.0f);

  out.clear();
  push_mark_rings(out, {.band_only = true, .kind = 3}, 0, 1);
  EXPECT_EQ(out.size(), 1u);

  // A held warhead's halo keeps its radius; an approaching one's shrinks and goes below 1.
  out.clear();
  EXPECT_EQ(push_mark_rings(out, {.halo = true, .hold_pulse = true, .kind = 0}, 0.25f, 1).second, 30.0f);
  out.clear();
  EXPECT_NEAR(push_mark_rings(out, {.halo = true, .progress = 0.5f, .kind = 0}, 0, 1).second, 15.0f, 1e-5f);
  out.clear();
  EXPECT_EQ(push_mark_rings(out, {.halo = true, .progress = 0.99f, .kind = 0}, 0, 1).second, 0.0f);
  EXPECT_EQ(out.size(), 4u) << "disc, ring, band and dot, no halo";
}

TEST(ViewMarks, SeedTilesGoToTheirNearestSeed) {
  const sim::Match m = hand_built_match(10, 1, 1);
  const std::vector<u32> seeds = {0, 9};
  const std::vector<u32> tiles = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_TRUE(first_seed_tiles(m, seeds, tiles, 0).empty());
  EXPECT_EQ(first_seed_tiles(m, seeds, tiles, 2), tiles);
  EXPECT_EQ(first_seed_tiles(m, seeds, tiles, 1), (std::vector<u32>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace wq::view
