#include "wq_view/tests/backdrop_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "wq_view/backdrop/build.h"
#include "wq_view/backdrop/random.h"

namespace wq::view::backdrop::test {

namespace {

BackdropWorld fixture_frame(u32 width, u32 height) {
  BackdropWorld w;
  w.width = width;
  w.height = height;
  const usize n = usize{width} * height;
  w.tiles.assign(n, 0);
  w.owner.assign(n, 0);
  w.marks.assign(n, 0);
  w.history.assign(HISTORY_ROWS, {0, 0, 0, 0});
  w.tick = 30;
  w.rng = 0x2545F491u;
  w.seed = 1;
  w.map_rows = height;
  for (u16 k = 1; k <= 4; ++k) {
    w.realm(k).culture = static_cast<u8>(k);
    w.realm(k).region = {"Region", 0, 0};
  }
  w.stage = new_stage(w);
  return w;
}

void finish_fixture(BackdropWorld& w) {
  w.land_tiles = 0;
  for (usize t = 0; t < w.tiles.size(); ++t) {
    w.land_tiles += (w.tiles[t] & LAND) != 0 ? 1 : 0;
    w.marks[t] = w.owner[t] != 0 ? 0x00010000u : 0;
  }
  w.terrain = render::Heightfield::build(w.width, w.height, w.tiles).value_or(render::Heightfield{});
  recount(w);
}

}  // namespace

BackdropWorld world_from_text(std::string_view text) {
  std::vector<std::string> rows;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    rows.push_back(line);
  }
  EXPECT_FALSE(rows.empty());
  const u32 width = rows.empty() ? 0 : static_cast<u32>(rows[0].size());
  BackdropWorld w = fixture_frame(width, static_cast<u32>(rows.size()));
  for (u32 y = 0; y < rows.size(); ++y) {
    EXPECT_EQ(rows[y].size(), width) << "row " << y;
    for (u32 x = 0; x < width && x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      const u32 t = y * width + x;
      if (c == '.') w.tiles[t] = LAND;
      else if (c == '^') w.tiles[t] = LAND | 25;
      else if (c >= '1' && c <= '4') {
        w.tiles[t] = LAND;
        w.owner[t] = static_cast<u16>(c - '0');
      } else if (c >= 'a' && c <= 'd') {
        w.owner[t] = static_cast<u16>(c - 'a' + 1);
      } else {
        EXPECT_EQ(c, '~') << "unknown tile at " << x << "," << y;
      }
    }
  }
  finish_fixture(w);
  return w;
}

BackdropWorld world_from_file(std::string_view name) {
  const std::string path = std::string(WQ_TEST_DATA) + "/backdrop/" + std::string(name) + ".txt";
  std::ifstream file(path);
  EXPECT_TRUE(file) << path;
  std::stringstream text;
  text << file.rdbuf();
  return world_from_text(text.str());
}

BackdropWorld blank_world(u32 width, u32 height, u8 terrain) {
  BackdropWorld w = fixture_frame(width, height);
  std::fill(w.tiles.begin(), w.tiles.end(), terrain);
  finish_fixture(w);
  return w;
}

void give(BackdropWorld& world, u32 x0, u32 y0, u32 x1, u32 y1, u16 realm) {
  for (u32 y = y0; y < y1; ++y)
    for (u32 x = x0; x < x1; ++x) world.owner[y * world.width + x] = realm;
  recount(world);
}

void quiet_war(BackdropWorld& world, u32 growth) {
  u32 total = 0, most = 0;
  for (const BackdropRealm& r : world.realms) {
    total += r.tile_count;
    most = std::max(most, r.tile_count);
  }
  const u32 target = static_cast<u32>(std::ceil(static_cast<f64>(most + growth) / 0.39));
  const u32 needed = target > total ? target - total : 0;
  const u32 rows = 1 + (needed + world.width - 1) / world.width;
  const u32 w = world.width, old_h = world.height;
  world.height += rows;
  const usize n = usize{w} * world.height;
  world.tiles.resize(n, 0);
  world.owner.resize(n, 0);
  world.marks.resize(n, 0);
  for (u32 y = old_h + 1; y < world.height; ++y) {
    for (u32 x = 0; x < w; ++x) {
      const u32 t = y * w + x;
      world.tiles[t] = LAND;
      world.owner[t] = x < w / 2 ? 3 : 4;
      world.marks[t] = 0x00010000u;
    }
  }
  world.land_tiles = static_cast<u32>(std::count_if(world.tiles.begin(), world.tiles.end(), [](u8 b) { return (b & LAND) != 0; }));
  world.terrain = render::Heightfield::build(w, world.height, world.tiles).value_or(render::Heightfield{});
  world.map_rows = world.height;
  world.bot_next = 0xFFFFFFFFu;
  world.follow_up = 0;
  recount(world);
}

void recount(BackdropWorld& world) {
  for (BackdropRealm& r : world.realms) {
    r.tile_count = 0;
    r.sum_x = 0;
    r.sum_y = 0;
  }
  for (u32 t = 0; t < world.owner.size(); ++t) {
    if (world.owner[t] == 0) continue;
    BackdropRealm& r = world.realm(world.owner[t]);
    r.tile_count += 1;
    r.sum_x += t % world.width;
    r.sum_y += t / world.width;
  }
}

void expect_invariants(const BackdropWorld& w, std::string_view what) {
  SCOPED_TRACE(std::string(what));
  const usize n = usize{w.width} * w.height;
  ASSERT_GT(w.width, 0u);
  ASSERT_EQ(w.tiles.size(), n);
  ASSERT_EQ(w.owner.size(), n);
  ASSERT_EQ(w.marks.size(), n);
  ASSERT_EQ(w.terrain.cells.size(), n);
  ASSERT_EQ(w.history.size(), HISTORY_ROWS);
  std::array<u32, 4> count{};
  std::array<i64, 4> sx{}, sy{};
  for (u32 t = 0; t < n; ++t) {
    const u16 o = w.owner[t];
    ASSERT_LE(o, 4u) << "tile " << t;
    if (o == 0) continue;
    EXPECT_TRUE(w.is_land(t)) << "owned water at tile " << t;
    count[o - 1u] += 1;
    sx[o - 1u] += t % w.width;
    sy[o - 1u] += t / w.width;
  }
  for (u16 k = 1; k <= 4; ++k) {
    EXPECT_EQ(w.realm(k).tile_count, count[k - 1u]) << "realm " << k;
    EXPECT_EQ(w.realm(k).sum_x, sx[k - 1u]) << "realm " << k;
    EXPECT_EQ(w.realm(k).sum_y, sy[k - 1u]) << "realm " << k;
    if (const auto& p = w.realm(k).port) {
      EXPECT_LT(p->shore, n);
      EXPECT_LT(p->water, n);
    }
  }
  for (const Boat& b : w.boats) EXPECT_LT(b.crossing, w.crossings.size());
  for (const LaneShip& s : w.lane_ships) EXPECT_LT(s.lane, w.lanes.size());
  for (const Warship& s : w.warships) {
    EXPECT_LT(s.fleet, w.fleets.size());
    EXPECT_EQ(s.points.size(), s.lengths.size());
  }
  for (const SeaRoute& r : w.crossings) {
    EXPECT_LT(r.end_tile, n);
    EXPECT_EQ(r.points.size(), r.lengths.size());
  }
  for (const Attack& a : w.attacks) {
    EXPECT_LE(a.attacker, 4u);
    EXPECT_LE(a.defender, 4u);
    for (u32 t : a.border) EXPECT_LT(t, n);
    for (const FrontierEntry& e : a.frontier) EXPECT_LT(e.tile, n);
  }
  for (u32 t : w.front_tiles) EXPECT_LT(t, n);
  for (u32 t : w.dirty_tiles) EXPECT_LT(t, n);
  if (w.dirty.valid) {
    EXPECT_LE(w.dirty.x1, w.width);
    EXPECT_LE(w.dirty.y1, w.height);
  }
}

int draws_between(u32 from, u32 to, int limit) {
  u32 s = from;
  for (int i = 0; i <= limit; ++i) {
    if (s == to) return i;
    xorshift32(s);
  }
  return -1;
}

}  // namespace wq::view::backdrop::test
