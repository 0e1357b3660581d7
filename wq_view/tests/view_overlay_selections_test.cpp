// What the air wings and the orbit layer keep for a frame: the jets' poses and
// the fighters' places by id, an attack's front sampled and cut to a radius,
// the lanes of an axis, the ended strikes that give a Wanderburg's beam head,
// the SAM launcher a shot at a satellite starts from, and the smoothing maps.
#include "wq_view/air/wings.h"
#include "wq_view/orbit/orbit.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/tile_set.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::view {
namespace {

using sim::UnitKind;
using sim::testing::hand_built_match;

class OverlaySelections : public ::testing::Test {
 protected:
  sim::Match m = hand_built_match(40, 30, 3);
  u32 tile(u32 x, u32 y) const { return y * m.map->width + x; }
  u32 place(UnitKind kind, u32 at, u16 owner, sim::UnitData data) {
    const u32 slot = static_cast<u32>(m.units.size());
    m.units.push_back({.data = std::move(data), .index = slot, .tile = at, .owner = owner, .alive = true, .kind = kind});
    return slot;
  }
  u32 sam(u32 at, u16 owner, u32 level) { return place(UnitKind::SamLauncher, at, owner, sim::UnitData::Structure{.level = level}); }
  u32 wanderburg(u32 at, u16 owner) {
    return place(UnitKind::Fortress, at, owner, sim::UnitData::Fortress{.health = 40000});
  }
  // An ended strike of realm 1's Wanderburg in `gun`, stamped at `stamp`.
  Afterglow glow(u32 gun, u32 stamp, u32 last_tile, u16 owner = 1) const {
    return Afterglow{sim::Sweep{.owner = owner, .victim = 2, .gun = gun, .path = {last_tile - 1, last_tile}}, stamp};
  }
};

TEST_F(OverlaySelections, JetPosesAndFighterPlacesById) {
  EXPECT_TRUE(wing_pose_snapshot({}).empty());
  EXPECT_TRUE(fighter_position_index({}).empty());

  std::map<u32, Jet> jets;
  Jet& first = add_wing_jet(jets, 7, Jet{.position = {3, 4}, .altitude = 9, .heading = 0.5f, .speed = 20});
  EXPECT_EQ(&first, &jets.at(7)) << "the stored jet comes back";
  add_wing_jet(jets, 2, Jet{.position = {1, 1}, .altitude = 6, .heading = -1});
  const std::map<u32, WingPose> poses = wing_pose_snapshot(jets);
  EXPECT_EQ(poses, (std::map<u32, WingPose>{{2, {{1, 1}, 6, -1}}, {7, {{3, 4}, 9, 0.5f}}}));

  const std::vector<FighterEntry> fighters{{.id = 5, .position = {1, 2}}, {.id = 3, .position = {4, 4}},
                                           {.id = 5, .position = {8, 9}}};
  const std::map<u32, Vec2> places = fighter_position_index(fighters);
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places.at(5), (Vec2{8, 9})) << "the later of two entries with one id";
  EXPECT_FALSE(places.contains(4)) << "an absent partner finds nothing";
}

TEST_F(OverlaySelections, FrontSamplesAndThePointsWithinARadius) {
  struct Case {
    const char* what;
    u32 tiles;
    usize samples;
    u32 step;
  };
  for (const Case& c : {Case{"empty", 0, 0, 1}, Case{"short", 127, 127, 1}, Case{"long", 300, 128, 2}}) {
    sim::TileSet front;
    for (u32 i = 0; i < c.tiles; ++i) front.insert(i);
    const std::vector<Vec2> samples = sample_front_points(front, *m.map);
    ASSERT_EQ(samples.size(), c.samples) << c.what;
    for (usize i = 0; i < samples.size(); ++i) {
      const u32 t = static_cast<u32>(i) * c.step;
      EXPECT_EQ(samples[i], (Vec2{static_cast<f32>(t % 40) + 0.5f, static_cast<f32>(t / 40) + 0.5f})) << c.what << " " << i;
    }
  }

  const std::vector<Vec2> points{{0, 0}, {90, 0}, {0, 89.9f}, {45, 0}, {-10, 20}};
  EXPECT_EQ(points_within(points, {0, 0}, 90), (std::vector<Vec2>{{0, 0}, {0, 89.9f}, {45, 0}, {-10, 20}}))
      << "a point at exactly the radius is left out; the order is kept";
  EXPECT_EQ(points_within(points, {0, 0}, 45), (std::vector<Vec2>{{0, 0}, {-10, 20}}));
  EXPECT_TRUE(points_within({}, {0, 0}, 90).empty());
}

TEST_F(OverlaySelections, AnAxisGetsItsLanesInOrder) {
  std::vector<u32> asked;
  const std::vector<WingLane> lanes = collect_axis_lanes(3, [&](u32 i) {
    asked.push_back(i);
    return WingLane{.length = 10.0f * static_cast<f32>(i)};
  });
  EXPECT_EQ(asked, (std::vector<u32>{0, 1, 2}));
  ASSERT_EQ(lanes.size(), 3u);
  EXPECT_EQ(lanes[2].length, 20.0f);
  EXPECT_TRUE(collect_axis_lanes(0, [](u32) { return WingLane{}; }).empty());
}

TEST_F(OverlaySelections, TheNewestEndedStrikeOfAWanderburg) {
  const u32 burg = wanderburg(tile(5, 5), 1);
  const u32 other = wanderburg(tile(9, 9), 1);
  m.tick = 100;
  const std::vector<RecentStrike> recent{glow(burg, 90, tile(20, 3)), glow(other, 99, tile(21, 3)),
                                         glow(burg, 95, tile(22, 3)), glow(burg, 95, tile(23, 3)),
                                         glow(burg, 80, tile(24, 3))};
  const RecentStrike* best = newest_recent_strike(recent, m, burg, 0.5f);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->strike.path.back(), tile(23, 3)) << "of equal stamps the later; another gun's is not its";

  // An age of 19 plus the frame's share reaches 20 and is too old.
  const std::vector<Afterglow> old{glow(burg, 81, tile(20, 3))};
  EXPECT_NE(newest_recent_strike(old, m, burg, 0.5f), nullptr);
  EXPECT_EQ(newest_recent_strike(old, m, burg, 1.0f), nullptr);

  const std::vector<Afterglow> theirs{glow(burg, 99, tile(20, 3), 2)};
  EXPECT_EQ(newest_recent_strike(theirs, m, burg, 0), nullptr) << "fired while another realm held it";
  m.units[burg].alive = false;
  EXPECT_EQ(newest_recent_strike(recent, m, burg, 0), nullptr) << "a Wanderburg gone has no beam head";
}

TEST_F(OverlaySelections, OldStrikesGoAndTheOthersKeepTheirOrder) {
  std::vector<Afterglow> recent{glow(0, 69, 5), glow(0, 68, 6), glow(0, 90, 7), glow(0, 120, 8), glow(0, 100, 9)};
  drop_old_strikes(recent, 100, 31);
  std::vector<u32> kept;
  for (const Afterglow& g : recent) kept.push_back(g.tick);
  EXPECT_EQ(kept, (std::vector<u32>{69, 90, 100})) << "31 ticks old stays, 32 goes, a stamp ahead of the tick goes";
}

TEST_F(OverlaySelections, AShotAtASatelliteStartsAtTheNearestSamLauncher) {
  const XY at{20.5f, 10.5f};
  EXPECT_EQ(nearest_sam_launcher(m, 2, at), at) << "no launcher: the satellite's own place";
  sam(tile(10, 10), 2, 1);  // level 1 never fires at it
  sam(tile(25, 10), 3, 3);  // another realm's
  EXPECT_EQ(nearest_sam_launcher(m, 2, at), at);
  sam(tile(30, 10), 2, 2);
  sam(tile(10, 10), 2, 2);
  EXPECT_EQ(nearest_sam_launcher(m, 2, at), (XY{30.5f, 10.5f})) << "of two at one distance the earlier";
  sam(tile(22, 12), 2, 4);
  EXPECT_EQ(nearest_sam_launcher(m, 2, at), (XY{22.5f, 12.5f}));
}

TEST_F(OverlaySelections, SmoothingMapsStartAtThePlaceAndForgetTheUnitsGone) {
  const u32 sat = place(UnitKind::Satellite, 0, 1, sim::UnitData::Satellite{.x = 4, .y = 5});
  const u32 burg = wanderburg(tile(6, 6), 1);
  std::map<u32, XY> places;
  XY& first = smoothed_entry(places, sat, {4, 5});
  EXPECT_EQ(first, (XY{4, 5})) << "a new entry starts at the place given";
  first = {4.5f, 5};
  EXPECT_EQ(smoothed_entry(places, sat, {9, 9}), (XY{4.5f, 5})) << "a kept entry is not moved";
  smoothed_entry(places, burg, {6.5f, 6.5f});
  smoothed_entry(places, 999, {0, 0});

  std::map<u32, XY> satellites = places;
  drop_stale_smoothing(satellites, m, UnitKind::Satellite);
  EXPECT_EQ(satellites.size(), 1u) << "the Wanderburg's and the unknown id's entries go";
  EXPECT_TRUE(satellites.contains(sat));

  std::map<u32, f32> turrets{{burg, 1.0f}, {sat, 2.0f}};
  drop_stale_smoothing(turrets, m, UnitKind::Fortress);
  EXPECT_EQ(turrets, (std::map<u32, f32>{{burg, 1.0f}}));
  m.units[burg].alive = false;
  drop_stale_smoothing(turrets, m, UnitKind::Fortress);
  EXPECT_TRUE(turrets.empty()) << "a dead Wanderburg's entry goes";
}

// The orbit layer's lookups: sweeps by key (none for an empty path, the later
// of two with one key), the live Wanderburgs' states by unit id.
TEST(OverlaySelectionsByKey, SweepsByKeyAndWanderburgsById) {
  auto sweep = [](u16 owner, std::vector<u32> path, f64 killed) {
    return sim::Sweep{.owner = owner, .victim = 2, .killed = killed, .path = std::move(path)};
  };
  const std::vector<sim::Sweep> sweeps{sweep(1, {5, 6, 7}, 1), sweep(1, {}, 2), sweep(3, {9}, 3),
                                       sweep(1, {4, 6, 7}, 4)};
  const std::map<SweepKey, sim::Sweep> keyed = sweeps_by_key(sweeps);
  ASSERT_EQ(keyed.size(), 2u) << "the empty path has no key; two paths share one";
  EXPECT_EQ(keyed.begin()->first, (SweepKey{1, 2, 0, 7, 3}));
  static_assert(std::is_same_v<SweepKey, StrikeKey>, "the sweep key is the strike key the orbit state keeps");
  EXPECT_EQ(keyed.begin()->second.killed, 4) << "the later sweep of a key is kept";
  EXPECT_EQ(std::next(keyed.begin())->second.killed, 3);
  EXPECT_TRUE(sweeps_by_key({}).empty());

  sim::Match m = hand_built_match(20, 16, 2);
  auto place = [&](sim::UnitKind kind, bool alive, sim::UnitData data) {
    const u32 slot = static_cast<u32>(m.units.size());
    m.units.push_back({.data = std::move(data), .index = slot, .tile = 3 * 20 + slot, .owner = 1, .alive = alive,
                       .kind = kind});
  };
  place(sim::UnitKind::City, true, sim::UnitData::Structure{.level = 1});
  place(sim::UnitKind::Fortress, true, sim::UnitData::Fortress{.health = 40000});
  place(sim::UnitKind::Fortress, false, sim::UnitData::Fortress{.health = 40000});
  place(sim::UnitKind::Fortress, true, sim::UnitData::Fortress{.health = 40000});
  std::vector<u32> ids;
  for (const auto& [id, state] : wanderburgs_by_id(m)) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<u32>{sim::unit_id_of(m, 1), sim::unit_id_of(m, 3)}));
}

}  // namespace
}  // namespace wq::view
