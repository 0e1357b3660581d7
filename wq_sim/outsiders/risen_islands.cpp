#include "wq_sim/outsiders/risen_islands.h"

#include <algorithm>
#include <array>
#include <deque>

#include "wq_sim/bots/orderings.h"
#include "wq_sim/int_sqrt.h"

namespace wq::sim {

namespace {

constexpr u64 KEY_X = 0xA24BAED4963EE407ULL;
constexpr u64 KEY_Y = 0x9FB21C651E98DF25ULL;
constexpr u64 RISEN_ISLANDS_GOLDEN = 0x9E3779B97F4A7C15ULL;
constexpr u64 KEY_LAYER = 0xD1B54A32D192ED03ULL;
constexpr u64 KEY_FINE = 0xA36A9465A325DA06ULL;
constexpr i32 WORK_MARGIN = 64;
constexpr std::array<i64, 15> DIRECTION_STEPS{201, 403, 608, 815, 1026, 1243, 1466, 1697, 1937, 2189, 2455, 2737, 3038, 3362, 3712};

// A value 0..1024 of a 64-bit key.
i64 key_value(u64 k) {
  u64 z = k;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return static_cast<i64>(((z >> 32) ^ (z >> 63)) % 1025);
}

// An ease curve over 0..1024, in units of 1/1024.
i64 ease(i64 t) { return ((3072 - 2 * t) * t * t) / (1 << 20); }

i64 risen_islands_floor_div(i64 a, i64 b) {
  const i64 q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The coastline's reach in a direction, 700..1000 per mille of the radius.
i64 reach(i64 dx, i64 dy, u64 seed) { return ring_noise(direction_index(dx, dy), seed) * 300 / 1024 + 700; }

}  // namespace

i64 value_noise(i64 x, i64 y, i64 cell, u64 seed1, u64 seed2) {
  const i64 cx = risen_islands_floor_div(x, cell), cy = risen_islands_floor_div(y, cell);
  const i64 fx = ((x - cx * cell) * 1024) / cell, fy = ((y - cy * cell) * 1024) / cell;
  const u64 base = seed1 * RISEN_ISLANDS_GOLDEN + seed2 * KEY_LAYER;
  const u64 k = static_cast<u64>(cx) * KEY_X + base + static_cast<u64>(cy) * KEY_Y;
  const i64 c00 = key_value(k), c10 = key_value(k + KEY_X), c01 = key_value(k + KEY_Y),
            c11 = key_value(k + KEY_X + KEY_Y);
  const i64 sx = ease(fx), sy = ease(fy);
  const i64 top = c00 * (1024 - sx) + c10 * sx, bottom = c01 * (1024 - sx) + c11 * sx;
  return ((1024 - sy) * top + sy * bottom) / (1 << 20);
}

i64 ring_noise(u32 direction, u64 seed) {
  const u64 a = direction;
  const u64 k1 = seed * RISEN_ISLANDS_GOLDEN + KEY_LAYER;
  const i64 e0 = key_value((a / 16) * KEY_X + k1), e1 = key_value(((a / 16 + 1) % 8) * KEY_X + k1);
  const i64 w1 = e0 + ((e1 - e0) * ease(static_cast<i64>(a % 16) * 64)) / 1024;
  const u64 k2 = seed * RISEN_ISLANDS_GOLDEN + KEY_FINE;
  const i64 f0 = key_value((a / 4) * KEY_X + k2), f1 = key_value(((a / 4 + 1) % 32) * KEY_X + k2);
  const i64 w2 = f0 + ((f1 - f0) * ease(static_cast<i64>(a % 4) * 256)) / 1024;
  return static_cast<i16>((2 * w1 + w2) / 3);
}

u32 direction_index(i64 dx, i64 dy) {
  const i64 p = dx < 0 ? -dx : dx, q = dy < 0 ? -dy : dy;
  const i64 lo = std::min(p, q), hi = std::max(p, q);
  u32 d = 0;
  for (i64 step : DIRECTION_STEPS) d += lo * 4096 >= hi * step ? 1 : 0;
  if (q > p) d ^= 31;
  if (dx >= 0) return dy >= 0 ? d : d ^ 127;
  return dy >= 0 ? d ^ 63 : d | 64;
}

std::vector<std::pair<u32, u8>> atlantis_island(const entries::Island& island, u32 width, u32 height) {
  const i64 h = std::max<i64>(island.divisor, 1), f = std::max<i64>(island.r, 1);
  const i64 ax = island.at.x, ay = island.at.y;
  const i64 x0 = risen_islands_floor_div(ax - f, h) - 2, x1 = risen_islands_floor_div(ax + f, h) + 2;
  const i64 y0 = risen_islands_floor_div(ay - f, h) - 2, y1 = risen_islands_floor_div(ay + f, h) + 2;
  const i64 gw = x1 - x0 + 1, gh = y1 - y0 + 1;
  const auto at = [&](i64 gx, i64 gy) { return static_cast<usize>(gy * gw + gx); };
  const auto on_map = [&](i64 gx, i64 gy) {
    const i64 x = x0 + gx, y = y0 + gy;
    return x >= 0 && y >= 0 && x < i64{width} && y < i64{height};
  };
  const auto inner = [&](i64 gx, i64 gy) { return gx > 0 && gy > 0 && gx < gw - 1 && gy < gh - 1 && on_map(gx, gy); };
  const auto centre_d = [&](i64 gx, i64 gy) {
    return std::pair<i64, i64>{(x0 + gx) * h + h / 2 - ax, (y0 + gy) * h + h / 2 - ay};
  };
  std::vector<u8> set(static_cast<usize>(gw * gh), 0);
  const auto set_neighbours = [&](const std::vector<u8>& g, i64 gx, i64 gy) {
    u32 n = 0;
    if (gx > 0) n += g[at(gx - 1, gy)];
    if (gx + 1 < gw) n += g[at(gx + 1, gy)];
    if (gy > 0) n += g[at(gx, gy - 1)];
    if (gy + 1 < gh) n += g[at(gx, gy + 1)];
    return n;
  };
  // The outline.
  for (i64 gy = 0; gy < gh; ++gy) {
    for (i64 gx = 0; gx < gw; ++gx) {
      if (!inner(gx, gy)) continue;
      const auto [dx, dy] = centre_d(gx, gy);
      const i64 r = reach(dx, dy, island.seed) * f;
      set[at(gx, gy)] = r * r >= (dx * dx + dy * dy) * 1'000'000 ? 1 : 0;
    }
  }
  // Two smoothing passes.
  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<u8> before = set;
    for (i64 gy = 0; gy < gh; ++gy) {
      for (i64 gx = 0; gx < gw; ++gx) {
        if (!inner(gx, gy)) continue;
        const u32 n = set_neighbours(before, gx, gy);
        if (before[at(gx, gy)] != 0 && n < 2) set[at(gx, gy)] = 0;
        if (before[at(gx, gy)] == 0 && n > 2) set[at(gx, gy)] = 1;
      }
    }
  }
  // Erosion until nothing thin is left.
  for (bool cleared = true; cleared;) {
    cleared = false;
    for (i64 gy = 0; gy < gh; ++gy) {
      for (i64 gx = 0; gx < gw; ++gx) {
        if (!inner(gx, gy) || set[at(gx, gy)] == 0 || set_neighbours(set, gx, gy) >= 2) continue;
        set[at(gx, gy)] = 0;
        cleared = true;
      }
    }
  }
  // The largest piece alone.
  std::vector<u32> label(set.size(), 0);
  u32 best_label = 0, best_size = 0, next = 0;
  for (i64 gy = 0; gy < gh; ++gy) {
    for (i64 gx = 0; gx < gw; ++gx) {
      if (set[at(gx, gy)] == 0 || label[at(gx, gy)] != 0) continue;
      ++next;
      u32 size = 0;
      std::deque<std::pair<i64, i64>> queue{{gx, gy}};
      label[at(gx, gy)] = next;
      while (!queue.empty()) {
        const auto [cx, cy] = queue.front();
        queue.pop_front();
        ++size;
        for (const auto& [nx, ny] : {std::pair{cx - 1, cy}, std::pair{cx + 1, cy}, std::pair{cx, cy - 1}, std::pair{cx, cy + 1}}) {
          if (nx < 0 || ny < 0 || nx >= gw || ny >= gh || set[at(nx, ny)] == 0 || label[at(nx, ny)] != 0) continue;
          label[at(nx, ny)] = next;
          queue.emplace_back(nx, ny);
        }
      }
      if (size > best_size) {
        best_size = size;
        best_label = next;
      }
    }
  }
  for (usize i = 0; i < set.size(); ++i) set[i] = set[i] != 0 && label[i] == best_label ? 1 : 0;
  // Lakes: clear cells the open sea does not reach become land.
  std::vector<u8> sea(set.size(), 0);
  std::deque<std::pair<i64, i64>> queue;
  for (i64 gy = 0; gy < gh; ++gy) {
    for (i64 gx = 0; gx < gw; ++gx) {
      const bool edge = gx == 0 || gy == 0 || gx == gw - 1 || gy == gh - 1 || !on_map(gx, gy);
      if (!edge || set[at(gx, gy)] != 0) continue;
      sea[at(gx, gy)] = 1;
      queue.emplace_back(gx, gy);
    }
  }
  while (!queue.empty()) {
    const auto [cx, cy] = queue.front();
    queue.pop_front();
    for (const auto& [nx, ny] : {std::pair{cx - 1, cy}, std::pair{cx + 1, cy}, std::pair{cx, cy - 1}, std::pair{cx, cy + 1}}) {
      if (nx < 0 || ny < 0 || nx >= gw || ny >= gh || set[at(nx, ny)] != 0 || sea[at(nx, ny)] != 0) continue;
      sea[at(nx, ny)] = 1;
      queue.emplace_back(nx, ny);
    }
  }
  // Heights, falling from the middle to the shore.
  const i64 broad_cell = f / 2 < 3 ? 2 : f / 2, fine_cell = f / 6 < 3 ? 2 : f / 6;
  std::vector<std::pair<u32, u8>> out;
  for (i64 gy = 0; gy < gh; ++gy) {
    for (i64 gx = 0; gx < gw; ++gx) {
      if (!inner(gx, gy) || (set[at(gx, gy)] == 0 && sea[at(gx, gy)] != 0)) continue;
      const auto [dx, dy] = centre_d(gx, gy);
      const i64 s = reach(dx, dy, island.seed) * 4 * f;
      const i64 dist = static_cast<i64>(int_sqrt(static_cast<u64>(16 * (dx * dx + dy * dy)))) * 1000 /
                       std::max<i64>(s / 1000, 1);
      const i64 cx = (x0 + gx) * h + h / 2, cy = (y0 + gy) * h + h / 2;
      const i64 broad = value_noise(cx, cy, broad_cell, island.seed, 3);
      const i64 fine = value_noise(cx, cy, fine_cell, island.seed, 4);
      const i64 height_raw = (1000 - std::min<i64>(dist, 1000)) * ((fine + 2 * broad) / 3 * 5 / 1024 + 22) / 1000;
      const i64 hgt = std::clamp<i64>(height_raw, 0, 29);
      const u32 tile = static_cast<u32>((y0 + gy) * i64{width} + (x0 + gx));
      out.emplace_back(tile, static_cast<u8>(0x80 + hgt + 1));
    }
  }
  return out;
}

std::optional<std::string_view> island_fits(const TileMap& map, std::span<const IslandTile> tiles) {
  if (tiles.empty()) return ISLAND_REFUSAL;
  std::vector<u32> sorted;
  for (const IslandTile& t : tiles) sorted.push_back(t.tile);
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return ISLAND_REFUSAL;
  const i64 reach_out = 6 >> static_cast<u32>(map.resolution);
  for (u32 t : sorted) {
    if (t >= map.tile_count() || map.is_land(t)) return ISLAND_REFUSAL;
  }
  for (u32 t : sorted) {
    const i64 x = map.x_of(t), y = map.y_of(t);
    for (i64 ny = std::max<i64>(y - reach_out, 0); ny <= std::min<i64>(y + reach_out, i64{map.height} - 1); ++ny) {
      for (i64 nx = std::max<i64>(x - reach_out, 0); nx <= std::min<i64>(x + reach_out, i64{map.width} - 1); ++nx) {
        if (map.is_land(static_cast<u32>(ny * map.width + nx))) return ISLAND_REFUSAL;
      }
    }
  }
  return std::nullopt;
}

Result<std::vector<TileChange>> raise_island(TileMap& map, std::span<const IslandTile> tiles) {
  if (const auto no = island_fits(map, tiles)) return fail(std::string(*no));
  const i64 w = map.width, hgt = map.height;
  i64 bx0 = w, by0 = hgt, bx1 = -1, by1 = -1;
  for (const IslandTile& t : tiles) {
    bx0 = std::min<i64>(bx0, map.x_of(t.tile));
    bx1 = std::max<i64>(bx1, map.x_of(t.tile));
    by0 = std::min<i64>(by0, map.y_of(t.tile));
    by1 = std::max<i64>(by1, map.y_of(t.tile));
  }
  bx0 = std::max<i64>(bx0 - WORK_MARGIN, 0);
  by0 = std::max<i64>(by0 - WORK_MARGIN, 0);
  bx1 = std::min<i64>(bx1 + WORK_MARGIN, w - 1);
  by1 = std::min<i64>(by1 + WORK_MARGIN, hgt - 1);
  const i64 bw = bx1 - bx0 + 1, bh = by1 - by0 + 1;
  const auto tile_of = [&](i64 x, i64 y) { return static_cast<u32>(y * w + x); };
  const auto in_box = [&](i64 x, i64 y) { return x >= bx0 && x <= bx1 && y >= by0 && y <= by1; };
  std::vector<u8> before;
  for (i64 y = by0; y <= by1; ++y) {
    for (i64 x = bx0; x <= bx1; ++x) before.push_back(map.terrain[tile_of(x, y)]);
  }
  for (const IslandTile& t : tiles) map.terrain[t.tile] = static_cast<u8>(LAND_BIT | (t.height & 31));
  // Sea depth: shallower towards the new coast.
  std::vector<i32> steps(static_cast<usize>(bw * bh), -1);
  const auto box_at = [&](i64 x, i64 y) { return static_cast<usize>((y - by0) * bw + (x - bx0)); };
  std::deque<std::pair<i64, i64>> queue;
  for (const IslandTile& t : tiles) {
    const i64 x = map.x_of(t.tile), y = map.y_of(t.tile);
    if (steps[box_at(x, y)] >= 0) continue;
    steps[box_at(x, y)] = 0;
    queue.emplace_back(x, y);
  }
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop_front();
    const i32 d = steps[box_at(x, y)];
    if (d >= WORK_MARGIN) continue;
    for (const auto& [nx, ny] : {std::pair{x - 1, y}, std::pair{x + 1, y}, std::pair{x, y - 1}, std::pair{x, y + 1}}) {
      if (!in_box(nx, ny) || steps[box_at(nx, ny)] >= 0) continue;
      steps[box_at(nx, ny)] = d + 1;
      queue.emplace_back(nx, ny);
    }
  }
  for (i64 y = by0; y <= by1; ++y) {
    for (i64 x = bx0; x <= bx1; ++x) {
      const i32 d = steps[box_at(x, y)];
      u8& byte = map.terrain[tile_of(x, y)];
      if (d < 0 || (byte & LAND_BIT) != 0) continue;
      const u8 depth = static_cast<u8>(std::min<i32>({byte & 31, d / 2, 31}));
      byte = static_cast<u8>((byte & 0x60) | depth);
    }
  }
  // Shorelines around every risen tile.
  const auto land_of = [&](i64 x, i64 y) { return (map.terrain[tile_of(x, y)] & LAND_BIT) != 0; };
  for (const IslandTile& t : tiles) {
    const i64 x = map.x_of(t.tile), y = map.y_of(t.tile);
    for (const auto& [cx, cy] : {std::pair{x, y}, std::pair{x - 1, y}, std::pair{x + 1, y}, std::pair{x, y - 1},
                                std::pair{x, y + 1}}) {
      if (cx < 0 || cy < 0 || cx >= w || cy >= hgt) continue;
      bool differs = false;
      for (const auto& [nx, ny] : {std::pair{cx - 1, cy}, std::pair{cx + 1, cy}, std::pair{cx, cy - 1}, std::pair{cx, cy + 1}}) {
        if (nx >= 0 && ny >= 0 && nx < w && ny < hgt && land_of(nx, ny) != land_of(cx, cy)) differs = true;
      }
      u8& byte = map.terrain[tile_of(cx, cy)];
      byte = static_cast<u8>(differs ? (byte | SHORE_BIT) : (byte & ~SHORE_BIT));
    }
  }
  map.land_tiles += static_cast<u32>(tiles.size());
  map.water_blocks = build_water_blocks(map.width, map.height, map.terrain);
  // The island is a land mass of its own.
  std::vector<u8> listed(map.tile_count(), 0);
  for (const IslandTile& t : tiles) listed[t.tile] = 1;
  for (const IslandTile& t : tiles) {
    if (map.land_labels[t.tile] != 0) continue;
    const u32 mass = static_cast<u32>(map.land_sizes.size());
    u32 size = 0;
    std::deque<u32> fill{t.tile};
    map.land_labels[t.tile] = mass;
    while (!fill.empty()) {
      const u32 c = fill.front();
      fill.pop_front();
      ++size;
      const i64 x = map.x_of(c), y = map.y_of(c);
      for (const auto& [nx, ny] : {std::pair{x - 1, y}, std::pair{x + 1, y}, std::pair{x, y - 1}, std::pair{x, y + 1}}) {
        if (nx < 0 || ny < 0 || nx >= w || ny >= hgt) continue;
        const u32 n = tile_of(nx, ny);
        if (listed[n] == 0 || map.land_labels[n] != 0) continue;
        map.land_labels[n] = mass;
        fill.push_back(n);
      }
    }
    map.land_sizes.push_back(size);
  }
  if (!map.water_labels.empty()) {
    map.water_labels = label_components(map.width, map.height, map.terrain, false).labels;
  }
  std::vector<TileChange> changes;
  usize k = 0;
  for (i64 y = by0; y <= by1; ++y) {
    for (i64 x = bx0; x <= bx1; ++x, ++k) {
      if (map.terrain[tile_of(x, y)] != before[k]) changes.push_back({tile_of(x, y), before[k]});
    }
  }
  return changes;
}

RisenIslands raise_outsider_islands(TileMap& map, const Settings& settings) {
  RisenIslands out;
  if (settings.mode != Mode::Neighbours || !settings.outsiders) return out;
  for (const Outsider& o : settings.outsiders->cast) {
    std::vector<u32> risen;
    if (const auto* island = std::get_if<entries::Island>(&o.how.value)) {
      std::vector<IslandTile> tiles;
      for (const auto& [tile, byte] : atlantis_island(*island, map.width, map.height)) {
        tiles.push_back({tile, static_cast<u8>(byte & 31)});
      }
      Result<std::vector<TileChange>> raised = raise_island(map, tiles);
      if (raised) {
        for (const IslandTile& t : tiles) risen.push_back(t.tile);
        out.changes.insert(out.changes.end(), raised->begin(), raised->end());
      } else {
        out.refusal = std::string(ISLAND_REFUSAL);
      }
    }
    out.tiles.push_back(std::move(risen));
  }
  keep_first_change_per_tile(out.changes);
  return out;
}

}  // namespace wq::sim
