// The neighbours mode in the world: the land borders as merged segments, the
// regions' labels out beyond their coasts, the rims and arrival pulses, and
// the frame's labels and arrows.
#include "wq_view/neighbours.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "wq_sim/game/modes_record.h"
#include "wq_sim/setup/settings.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::view {
namespace {

// The match's map with the listed tiles turned to water.
void flood_tiles(sim::Match& m, std::initializer_list<u32> tiles) {
  auto map = std::make_shared<sim::TileMap>(*m.map);
  for (const u32 t : tiles) map->terrain[t] = 0;
  m.map = map;
}

f32 border_test_height(f32 x, f32 z) { return x + 10 * z; }

TEST(NeighbourBorders, RunsOfSixAlongEachGridLine) {
  sim::Match m = sim::testing::arms_match(10, 5, 1);
  std::vector<u32> row;
  for (u32 x = 1; x <= 7; ++x) row.push_back(2 * 10 + x);  // (1..7, 2)
  std::vector<u8> mask(50, 0);
  for (const u32 t : row) mask[t] = 1;
  const std::vector<BorderSegment> segments = region_border_segments(m, row, mask, border_test_height);
  const std::vector<BorderSegment> expected = {
      {1, 0, 1, 21, 2, 1, 31, 3},    // the west end, normal east
      {-1, 0, 8, 28, 2, 8, 38, 3},   // the east end, normal west
      {0, 1, 1, 21, 2, 7, 27, 2},    // the north side: six tiles ...
      {0, 1, 7, 27, 2, 8, 28, 2},    // ... and the seventh
      {0, -1, 1, 31, 3, 7, 37, 3},   // the south side
      {0, -1, 7, 37, 3, 8, 38, 3},
  };
  EXPECT_EQ(segments, expected);

  flood_tiles(m, {20, 12, 13});  // water west of the row and over two of its north tiles
  const std::vector<BorderSegment> wet = region_border_segments(m, row, mask, border_test_height);
  EXPECT_EQ(std::count_if(wet.begin(), wet.end(), [](const BorderSegment& s) { return s.nx == 1; }), 0)
      << "no edge faces the water";
  EXPECT_TRUE(std::any_of(wet.begin(), wet.end(), [](const BorderSegment& s) {
    return s.nz == 1 && s.ax == 1 && s.bx == 2;
  })) << "the north run stops at the water";
  EXPECT_TRUE(region_border_segments(m, {}, mask, border_test_height).empty());
}

TEST(NeighbourRegionLabels, WhichRegionsAndWhereTheTextStands) {
  sim::Match m = sim::testing::arms_match(40, 40, 1);
  const sim::TileMap& map = *m.map;
  const std::vector<u32> big(91, 0), small9(9, 0), small10(10, 0);
  const std::pair<f32, f32> centre{20, 20};
  struct Case {
    std::string name;
    u32 count;
    usize index;
    bool kept;
  };
  // A region of 9 in 100 tiles (9 %) is dropped, one of 10 in 100 kept, the
  // largest always.
  const std::vector<Case> cases = {{"9 % of the tiles", 9, 1, false}, {"10 % of the tiles", 10, 1, true},
                                   {"the largest however small", 1, 0, true}};
  for (const Case& c : cases) {
    std::vector<u32> region;
    for (u32 i = 0; i < c.count; ++i) region.push_back(5 * 40 + 5 + i);
    EXPECT_EQ(region_label(region, c.index, 0, 100, map, centre).has_value(), c.kept) << c.name;
  }

  // On open land the search walks to the edge of the map: the site at (30.5,
  // 20.5) looks east, the last land step is 9 (x 39), so t = 10.
  const std::vector<u32> east{20 * 40 + 30};
  const std::optional<RegionLabel> l = region_label(east, 0, 0, 1, map, {20.5f, 20.5f});
  ASSERT_TRUE(l.has_value());
  EXPECT_TRUE(l->largest);
  EXPECT_FLOAT_EQ(l->anchor.first, 30.5f + 40 * 0.07f + 10);
  EXPECT_FLOAT_EQ(l->anchor.second, 20.5f);
  EXPECT_FLOAT_EQ(l->lead.first, 30.5f + 10 * 0.35f);

  // A site within 0.001 of the centre looks north.
  const std::optional<RegionLabel> north = region_label(east, 0, 0, 1, map, {30.5f, 20.5f});
  ASSERT_TRUE(north.has_value());
  EXPECT_FLOAT_EQ(north->anchor.first, 30.5f);
  EXPECT_LT(north->anchor.second, 20.5f);

  // An island with no land beyond it along the way: t = 1.
  std::vector<u32> water;
  for (u32 x = 31; x < 40; ++x) water.push_back(20 * 40 + x);
  sim::Match sea = sim::testing::arms_match(40, 40, 1);
  auto flooded = std::make_shared<sim::TileMap>(*sea.map);
  for (const u32 t : water) flooded->terrain[t] = 0;
  const std::optional<RegionLabel> island = region_label(east, 0, 0, 1, *flooded, {20.5f, 20.5f});
  ASSERT_TRUE(island.has_value());
  EXPECT_FLOAT_EQ(island->anchor.first, 30.5f + 40 * 0.07f + 1);
}

// Realm 2 an outsider whose zone is a 2 x 5 block; not on the map yet.
sim::Match neighbour_match() {
  sim::Match m = sim::testing::arms_match(20, 20, 2);
  m.players[2].outsider = true;
  m.players[2].alive = false;
  sim::LiveOutsider o;
  o.realm = 2;
  o.arrival_tick = 100;
  for (u32 y = 0; y < 2; ++y)
    for (u32 x = 0; x < 5; ++x) o.home_tiles.push_back(y * 20 + x);
  m.modes->outsider_state.push_back(o);
  return m;
}

TEST(NeighbourOutline, JoinedLinesOfTheLandAround) {
  using Line = OutlineLine;
  // A 2 x 2 block at (2..3, 1..2) of a 10 x 5 map.
  const std::vector<u32> block{12, 13, 22, 23};
  struct Case {
    std::string name;
    std::vector<u32> flooded;
    std::vector<u32> marked;  // besides the block
    std::vector<Line> lines;
  };
  const std::vector<Case> cases = {
      {"land all round: one loop from its lowest corner, closed on it", {}, {},
       {{{2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}, {3, 3}, {2, 3}, {2, 2}, {2, 1}}}},
      {"water to the west: one open line from end to end", {11, 21}, {},
       {{{2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}, {3, 3}, {2, 3}}}},
      {"marked land to the north and south: the two sides apart", {}, {2, 3, 32, 33},
       {{{2, 1}, {2, 2}, {2, 3}}, {{4, 1}, {4, 2}, {4, 3}}}},
      {"water all round: nothing", {2, 3, 11, 14, 21, 24, 32, 33}, {}, {}},
  };
  for (const Case& c : cases) {
    sim::Match m = sim::testing::arms_match(10, 5, 1);
    std::vector<u32> wet = c.flooded;
    auto map = std::make_shared<sim::TileMap>(*m.map);
    for (const u32 t : wet) map->terrain[t] = 0;
    m.map = map;
    std::vector<u8> mask(50, 0);
    for (const u32 t : block) mask[t] = 1;
    for (const u32 t : c.marked) mask[t] = 1;
    EXPECT_EQ(outsider_outline(m, block, mask), c.lines) << c.name;
  }
  sim::Match m = sim::testing::arms_match(10, 5, 1);
  EXPECT_TRUE(outsider_outline(m, {}, std::vector<u8>(50, 0)).empty());

  // The outsider's record carries the outline of its zone: the 2 x 5 block in
  // the map's corner meets land on its east and south sides only.
  std::vector<OutsiderLabels> records;
  outsider_labels(neighbour_match(), {10, 10}, records);
  ASSERT_EQ(records.size(), 1u);
  const std::vector<Line> corner{{{5, 0}, {5, 1}, {5, 2}, {4, 2}, {3, 2}, {2, 2}, {1, 2}, {0, 2}}};
  EXPECT_EQ(records[0].outline, corner);
}

TEST(NeighbourOutsiderCircles, FromTheWayEachComesIn) {
  struct Case {
    std::string name;
    sim::Entry how;
    u8 circle;
    u32 area;
  };
  const std::vector<Case> cases = {
      {"landings of radius 4", sim::Entry::Landings{3, 4}, 1, 50},
      {"drops of radius 3", sim::Entry::Drop{5, 3, 20}, 2, 28},
      {"a radius of 0", sim::Entry::Landings{1, 0}, 1, 0},
      {"a circle too big for 32 bits", sim::Entry::Drop{1, 40000, 0}, 2, 4294967295u},
      {"an island", sim::Entry::Island{{9, 9}, 4, 0, 0}, 255, 0},
      {"a door", sim::Entry::Door{}, 255, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(outsider_circle(c.how), (std::pair{c.circle, c.area})) << c.name;

  // The record reads the cast entry at its own place; an island marks it, and
  // an outsider beyond the cast has no circle.
  sim::Match m = neighbour_match();
  sim::LiveOutsider second = m.modes->outsider_state[0];
  m.modes->outsider_state.push_back(second);
  m.modes->outsider_state.push_back(second);
  sim::Outsiders outsiders;
  outsiders.cast.push_back({.name = "Atlantis", .how = sim::Entry::Island{{9, 9}, 4, 0, 0}});
  outsiders.cast.push_back({.name = "Moon", .how = sim::Entry::Drop{5, 3, 20}});
  m.settings.outsiders = outsiders;
  std::vector<OutsiderLabels> records;
  outsider_labels(m, {10, 10}, records);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(std::tuple(records[0].circle, records[0].circle_area, records[0].marked), std::tuple(u8{255}, 0u, true));
  EXPECT_EQ(std::tuple(records[1].circle, records[1].circle_area, records[1].marked), std::tuple(u8{2}, 28u, false));
  EXPECT_EQ(std::tuple(records[2].circle, records[2].circle_area, records[2].marked), std::tuple(u8{255}, 0u, false));
}

TEST(NeighbourRims, RimsUntilTheArrivalThenTwoSecondsOfRings) {
  sim::Match m = neighbour_match();
  NeighbourState state;
  const BorderHeight flat = [](f32, f32) { return 0.0f; };
  update_neighbour_state(state, m, build_neighbours_view(m).labels, flat);
  ASSERT_EQ(state.layer.neighbours.size(), 1u);
  const NeighbourEntry& e = state.layer.neighbours[0];
  ASSERT_EQ(e.regions.size(), 1u);
  EXPECT_EQ(e.regions[0].area, 10u);
  EXPECT_FALSE(state.layer.area_rim.has_value());

  const auto draw = [&](const NeighboursLayer& layer, f32 alpha) {
    std::pair<std::vector<render::Instance>, std::vector<render::WorldLine>> out;
    neighbour_rim_instances(layer, m, alpha, 0.0f, flat, out.first, out.second);
    return out;
  };
  {
    const auto [rings, lines] = draw(state.layer, 0);
    EXPECT_TRUE(rings.empty());
    EXPECT_EQ(lines.size(), 2 * e.rim.size()) << "a double line a segment while it has not arrived";
    ASSERT_FALSE(lines.empty());
    EXPECT_FLOAT_EQ(lines[0].colour[3], 0.95f);
    EXPECT_FLOAT_EQ(lines[1].colour[3], 0.7f);
  }
  NeighboursLayer with_area = state.layer;
  with_area.area_rim = std::vector<BorderSegment>{{0, 1, 0, 0, 0, 1, 0, 0}};
  EXPECT_EQ(draw(with_area, 0).second.size(), 2 * e.rim.size() + 2);

  m.players[2].alive = true;
  struct Case {
    std::string name;
    u32 tick;
    f32 alpha;
    usize rings;
  };
  const std::vector<Case> cases = {{"before the arrival tick", 99, 0, 0}, {"at the arrival", 100, 0, 2},
                                   {"just before two seconds", 119, 0.99f, 2}, {"two seconds after", 120, 0, 0}};
  for (const Case& c : cases) {
    m.tick = c.tick;
    const auto [rings, lines] = draw(state.layer, c.alpha);
    EXPECT_EQ(rings.size(), c.rings) << c.name;
    EXPECT_TRUE(lines.empty()) << c.name;
  }
  m.tick = 100;
  const auto [rings, lines] = draw(state.layer, 0);
  ASSERT_EQ(rings.size(), 2u);
  // Ten tiles: the base radius is 4 (sqrt(10 / pi) is below it), times 0.3 at the arrival.
  EXPECT_FLOAT_EQ(rings[1].scale, 4 * 0.3f) << "the bright ring's radius";

  NeighboursLayer stranger = state.layer;
  stranger.neighbours[0].realm = 9;
  EXPECT_TRUE(draw(stranger, 0).first.empty());
  NeighboursLayer quiet = state.layer;
  quiet.neighbours[0].quiet = 1;
  EXPECT_TRUE(draw(quiet, 0).first.empty());
}

// The neighbour's zone closed, as the match closes it at set-up.
void close_zone(sim::Match& m) {
  m.closed_mask.assign(m.map->tile_count(), 0);
  for (const u32 t : m.modes->outsider_state[0].home_tiles) {
    m.closed_mask[t] = 1;
    ++m.closed_on;
  }
}

TEST(NeighbourRims, ThePlayAreaRimRunsAlongTheClosedLand) {
  const BorderHeight flat = [](f32, f32) { return 0.0f; };
  struct Case {
    std::string name;
    std::vector<u32> flooded;
    bool closed;
    std::optional<std::vector<BorderSegment>> rim;
  };
  const std::vector<Case> cases = {
      {"nothing closed: no bounded area", {}, false, std::nullopt},
      {"the zone in the corner: its south and east sides, seen from the open land", {}, true,
       std::vector<BorderSegment>{{1, 0, 5, 0, 0, 5, 0, 2}, {0, 1, 0, 0, 2, 5, 0, 2}}},
      {"the zone cut off by water: nothing bounds the play area",
       {40, 41, 42, 43, 44, 45, 25, 5}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    sim::Match m = neighbour_match();
    for (const u32 t : c.flooded) flood_tiles(m, {t});
    if (c.closed) close_zone(m);
    EXPECT_EQ(play_area_rim(m, flat), c.rim) << c.name;
  }

  sim::Match m = neighbour_match();
  close_zone(m);
  NeighbourState state;
  update_neighbour_state(state, m, build_neighbours_view(m).labels, flat);
  ASSERT_TRUE(state.layer.area_rim.has_value());
  std::vector<render::Instance> rings;
  std::vector<render::WorldLine> lines;
  neighbour_rim_instances(state.layer, m, 0, 0, flat, rings, lines);
  ASSERT_EQ(lines.size(), 2 * (state.layer.area_rim->size() + state.layer.neighbours[0].rim.size()));
  EXPECT_EQ(lines[0].colour, (std::array<f32, 4>{0.62f, 0.65f, 0.71f, 0.95f})) << "the area's rim first, grey-blue";
  EXPECT_FLOAT_EQ(lines[1].colour[3], 0.6f);
  EXPECT_FLOAT_EQ(lines[1].from.x, 5.3f) << "its second line 0.3 inside the open land";

  // The neighbour arrives: its land opens and the rim goes with it.
  m.closed_mask.assign(m.map->tile_count(), 0);
  m.closed_on = 0;
  m.modes->outsider_state[0].arrived = true;
  update_neighbour_state(state, m, build_neighbours_view(m).labels, flat);
  EXPECT_FALSE(state.layer.area_rim.has_value());
}

// The view's neighbours record: the border of the outsiders' zones with the
// open land, the centre of its largest stretch, and the label records seen
// from the land's centroid.
TEST(NeighboursViewBuild, TheBorderOfTheZonesWithTheOpenLandAndTheLabels) {
  sim::Match m = neighbour_match();
  // The 2 x 5 zone in the corner meets the open land along its south row and
  // its east column.
  EXPECT_EQ(outsider_border_tiles(m), (std::vector<u32>{4, 20, 21, 22, 23, 24}));
  const NeighboursView v = build_neighbours_view(m);
  EXPECT_EQ(v.count, 6u);
  EXPECT_EQ(v.centre, (std::pair{2.5f, 1.5f})) << "the border tile nearest the stretch's mean";
  ASSERT_TRUE(v.outline);
  EXPECT_FALSE(v.outline->empty());
  std::vector<OutsiderLabels> seen_from_the_land;
  outsider_labels(m, sampled_land_centroid(m), seen_from_the_land);
  EXPECT_EQ(v.labels, seen_from_the_land);

  // A zone with no open land beside it: its labels, no outline.
  sim::Match closed = neighbour_match();
  std::vector<u32> rest;
  for (u32 t = 0; t < 400; ++t)
    if (t % 20 >= 5 || t / 20 >= 2) rest.push_back(t);
  auto sea = std::make_shared<sim::TileMap>(*closed.map);
  for (const u32 t : rest) sea->terrain[t] = 0;
  closed.map = sea;
  const NeighboursView lone = build_neighbours_view(closed);
  EXPECT_FALSE(lone.outline);
  EXPECT_EQ(lone.count, 0u);
  EXPECT_EQ(lone.labels.size(), 1u);

  // No outsiders: nothing at all.
  const NeighboursView none = build_neighbours_view(sim::testing::arms_match(20, 20, 2));
  EXPECT_TRUE(none.labels.empty());
  EXPECT_FALSE(none.outline);
}

TEST(NeighboursViewBuild, TheLandsCentroidFromEveryThirdTile) {
  sim::Match m = sim::testing::arms_match(20, 20, 1);
  auto map = std::make_shared<sim::TileMap>(*m.map);
  for (u32 t = 0; t < 400; ++t) map->terrain[t] = 0;
  m.map = map;
  EXPECT_EQ(sampled_land_centroid(m), (std::pair{10.0f, 10.0f})) << "no land: the map's middle";
  map = std::make_shared<sim::TileMap>(*m.map);
  map->terrain[21] = sim::LAND_BIT;  // sampled (21 is a multiple of 3)
  map->terrain[22] = sim::LAND_BIT;  // not sampled
  map->terrain[63] = sim::LAND_BIT;  // sampled: (3, 3)
  m.map = map;
  EXPECT_EQ(sampled_land_centroid(m), (std::pair{2.5f, 2.5f}));
}

// The label groups by the way each outsider comes in: a door's neighbour shows
// its regions before the warning and pulses on arrival; an invader by island,
// landings or drop shows nothing before the warning, is then labelled at its
// record's sites (a drop at the first only), and an island rises without a pulse.
TEST(NeighbourMarksCollect, EachOutsiderAsItComesIn) {
  const BorderHeight flat = [](f32, f32) { return 0.0f; };
  struct Case {
    const char* name;
    sim::Entry how;
    u8 kind;
    u8 entry_quiet;
    usize before_warning, after_warning;
  };
  const Case cases[] = {
      {"a door", sim::Entry::Door{}, 255, 0, 1, 1},
      {"an island", sim::Entry::Island{{9, 9}, 4, 0, 0}, 0, 1, 0, 2},
      {"landings", sim::Entry::Landings{3, 4}, 1, 0, 0, 2},
      {"a drop", sim::Entry::Drop{5, 3, 20}, 2, 0, 0, 1},
  };
  for (const Case& c : cases) {
    sim::Match m = neighbour_match();
    sim::Outsiders outsiders;
    outsiders.cast.push_back({.name = "Them", .how = c.how});
    m.settings.outsiders = outsiders;
    m.modes->outsider_state[0].sites = {5 * 20 + 7, 9 * 20 + 12};
    NeighbourState state;
    update_neighbour_state(state, m, build_neighbours_view(m).labels, flat);
    ASSERT_EQ(state.labels.groups.size(), 1u) << c.name;
    EXPECT_EQ(state.labels.groups[0].kind, c.kind) << c.name;
    EXPECT_EQ(state.labels.groups[0].quiet, c.kind != 255) << c.name;
    EXPECT_EQ(state.layer.neighbours[0].quiet, c.entry_quiet) << c.name;
    EXPECT_EQ(collect_neighbour_marks(state.labels, m).labels.size(), c.before_warning) << c.name;
    m.modes->outsider_state[0].warned = true;
    const NeighbourMarks warned = collect_neighbour_marks(state.labels, m);
    ASSERT_EQ(warned.labels.size(), c.after_warning) << c.name;
    if (c.kind != 255) {
      EXPECT_EQ(warned.labels[0].anchor, (std::pair{7.5f, 5.5f})) << c.name;
      EXPECT_TRUE(warned.arrows.empty()) << c.name;
    } else {
      EXPECT_EQ(warned.arrows.size(), 1u) << c.name;
    }
  }
}

TEST(NeighbourMarksCollect, LabelsAndArrowsOfTheRealmsStillToCome) {
  sim::Match m = neighbour_match();
  NeighbourView v;
  v.mountains = {{{3, 4}, 50}};
  NeighbourGroup g;
  g.realm = 2;
  g.entries.push_back({{1, 1}, 10, {{1, 1}, {2, 2}, 2}, true});
  v.groups.push_back(g);
  NeighbourGroup stranger = g;
  stranger.realm = 40;
  v.groups.push_back(stranger);

  NeighbourMarks marks = collect_neighbour_marks(v, m);
  ASSERT_EQ(marks.labels.size(), 2u);
  EXPECT_EQ(marks.labels[0], (MapLabel{{3, 4}, 50, 0, 1, 1})) << "the mountains first";
  EXPECT_EQ(marks.labels[1], (NeighbourLabel{{1, 1}, 10, 2, 1, 0}));
  static_assert(std::is_same_v<NeighbourLabel, MapLabel>, "the neighbour labels are placed as map labels");
  EXPECT_TRUE(marks.arrows.empty()) << "no arrow before the warning";

  m.modes->outsider_state[0].warned = true;
  marks = collect_neighbour_marks(v, m);
  EXPECT_EQ(marks.arrows, (std::vector<NeighbourArrow>{{{1, 1}, {2, 2}, 2}}));

  v.groups[0].quiet = true;
  m.modes->outsider_state[0].warned = false;
  EXPECT_EQ(collect_neighbour_marks(v, m).labels.size(), 1u) << "a quiet group waits for the warning";

  m.players[2].alive = true;
  v.groups[0].quiet = false;
  EXPECT_EQ(collect_neighbour_marks(v, m).labels.size(), 1u) << "an arrived realm has its ordinary name";
}

}  // namespace
}  // namespace wq::view
