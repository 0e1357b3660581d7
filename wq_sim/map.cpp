#include "wq_sim/map.h"

#include <algorithm>
#include <bit>

#include <fmt/format.h>

#include "wq_base/large_pages.h"
#include "wq_base/files.h"
#include "wq_base/numeric.h"
#include "wq_sim/rules.h"

namespace wq::sim {

// ---------------------------------------------------------------- the map

std::string_view grid_file_name(Resolution r) {
  switch (r) {
    case Resolution::Full: return "map.bin";
    case Resolution::Quarter: return "map4x.bin";
    case Resolution::Sixteenth: return "map16x.bin";
  }
  wq::panic("unknown resolution");
}

i32 nation_divisor(Resolution r) {
  switch (r) {
    case Resolution::Full: return 1;
    case Resolution::Quarter: return 2;
    case Resolution::Sixteenth: return 4;
  }
  wq::panic("unknown resolution");
}

const MapDims& dims_for(const Manifest& m, Resolution r) {
  switch (r) {
    case Resolution::Full: return m.map;
    case Resolution::Quarter: return m.map4x;
    case Resolution::Sixteenth: return m.map16x;
  }
  wq::panic("unknown resolution");
}

u32 water_block_edge(u32 width) {
  if (width < 600) return 2;
  if (width < 1600) return 4;
  return 8;
}

static u32 blocks_along(u32 tiles, u32 block) { return static_cast<u32>((u64{tiles} + block - 1) / block); }

WaterBlocks build_water_blocks(u32 width, u32 height, std::span<const u8> terrain) {
  WaterBlocks wb;
  wb.block = water_block_edge(width);
  wb.cols = blocks_along(width, wb.block);
  wb.rows = blocks_along(height, wb.block);
  wb.water.assign(usize{wb.cols} * wb.rows, 0);
  for (u32 y = 0; y < height; ++y) {
    const u8* row = terrain.data() + usize{y} * width;
    u8* blocks = wb.water.data() + usize{y / wb.block} * wb.cols;
    for (u32 x = 0; x < width; ++x)
      if (!(row[x] & LAND_BIT)) blocks[x / wb.block] = 1;
  }
  return wb;
}

Components label_components(u32 width, u32 height, std::span<const u8> terrain, bool land) {
  const usize n = usize{width} * height;
  WQ_ASSERT(terrain.size() == n, "terrain bytes do not match the grid");
  const u8 want = land ? LAND_BIT : 0;
  auto selected = [&](usize t) { return (terrain[t] & LAND_BIT) == want; };

  Components c;
  c.labels.assign(n, 0);
  c.sizes.assign(1, 0);
  std::vector<u32> stack;
  for (usize start = 0; start < n; ++start) {
    if (!selected(start) || c.labels[start] != 0) continue;
    const u32 label = static_cast<u32>(c.sizes.size());
    u32 count = 0;
    c.labels[start] = label;
    stack.push_back(static_cast<u32>(start));
    while (!stack.empty()) {
      const u32 t = stack.back();
      stack.pop_back();
      ++count;
      const u32 x = t % width, y = t / width;
      auto take = [&](u32 nb) {
        if (selected(nb) && c.labels[nb] == 0) {
          c.labels[nb] = label;
          stack.push_back(nb);
        }
      };
      if (x > 0) take(t - 1);
      if (x + 1 < width) take(t + 1);
      if (y > 0) take(t - width);
      if (y + 1 < height) take(t + width);
    }
    c.sizes.push_back(count);
  }
  return c;
}

Result<TileMap> build_tile_map(std::string name, u32 width, u32 height, std::vector<u8> terrain,
                               std::vector<NationInfo> nations) {
  if (u64{terrain.size()} != u64{width} * height)
    return fail(fmt::format("map {}: {} bytes for {}x{}", name, terrain.size(), width, height));
  TileMap m;
  m.land_tiles = static_cast<u32>(std::count_if(terrain.begin(), terrain.end(), [](u8 b) { return (b & LAND_BIT) != 0; }));
  m.water_blocks = build_water_blocks(width, height, terrain);
  Components land = label_components(width, height, terrain, true);
  m.land_labels = std::move(land.labels);
  m.land_sizes = std::move(land.sizes);
  m.name = std::move(name);
  m.terrain = std::move(terrain);
  m.width = width;
  m.height = height;
  m.resolution = Resolution::Quarter;
  m.nations = std::move(nations);
  onto_large_pages(m.terrain);
  onto_large_pages(m.land_labels);
  return m;
}

TileMap synthetic_map(u32 width, u32 height) {
  std::vector<u8> bytes(usize{width} * height, OCEAN_BIT | 5);
  const f64 w = width, h = height;
  for (u32 y = 0; y < height; ++y) {
    for (u32 x = 0; x < width; ++x) {
      const f64 u = (static_cast<f64>(x) - w / 2.0) / (0.4 * w);
      const f64 v = (static_cast<f64>(y) - h / 2.0) / (0.4 * h);
      const f64 d = u * u + v * v;
      if (d < 1.0) bytes[usize{y} * width + x] = static_cast<u8>(LAND_BIT | sat_cast<u8>((1.0 - d) * 24.0));
    }
  }
  auto built = build_tile_map("synthetic", width, height, std::move(bytes), {});
  WQ_ASSERT(built.has_value(), "the synthetic map has its own size");
  TileMap m = std::move(*built);
  if (m.tile_count() != 0) {
    for (u32 t = 0; t < m.tile_count(); ++t)
      if (is_shore(m, t)) m.terrain[t] |= SHORE_BIT;
  }
  return m;
}

Result<Manifest> read_manifest(const std::filesystem::path& folder) {
  const std::vector<u8> bytes =
      WQ_TRY(with_reading_context(read_regular_file(folder / "manifest.json", MANIFEST_MAX_BYTES), folder.string()));
  return parse_manifest(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Result<TileMap> load_map_grid(const std::filesystem::path& folder, Resolution resolution) {
  Manifest manifest = WQ_TRY(read_manifest(folder));
  const std::string_view file = grid_file_name(resolution);
  const i32 divisor = nation_divisor(resolution);
  const MapDims dims = dims_for(manifest, resolution);
  // The size is settled before the grid is read: a map that no match could
  // take, or a file of another size (a link to a device among them), costs
  // nothing.
  WQ_CHECK(check_water_route_limits(dims.width, dims.height));
  const u64 expected = u64{dims.width} * dims.height;
  const u64 size = WQ_TRY(with_reading_context(regular_file_size(folder / file), file));
  if (size != expected)
    return fail(fmt::format("map {}: {} bytes for {}x{}", manifest.name, size, dims.width, dims.height));
  std::vector<u8> bytes = WQ_TRY(with_reading_context(read_regular_file(folder / file, expected), file));
  std::vector<NationInfo> nations = std::move(manifest.nations);
  for (NationInfo& n : nations) {
    n.coordinates.x /= divisor;
    n.coordinates.y /= divisor;
  }
  TileMap m = WQ_TRY(build_tile_map(std::move(manifest.name), dims.width, dims.height, std::move(bytes), std::move(nations)));
  m.resolution = resolution;
  return m;
}

// ---------------------------------------------------------------- geometry

NeighbourList neighbour_list(const TileMap& map, u32 tile) {
  WQ_ASSERT(tile < map.tile_count(), "tile outside the map");
  NeighbourList l;
  for_each_neighbour_at(map, tile, tile % map.width, [&l](u32 n) { l.tiles[l.count++] = n; });
  return l;
}

f64 tile_distance(const TileMap& map, u32 a, u32 b) {
  const i32 dx = static_cast<i32>(a % map.width) - static_cast<i32>(b % map.width);
  const i32 dy = static_cast<i32>(a / map.width) - static_cast<i32>(b / map.width);
  const f64 fx = dx, fy = dy;
  return det_sqrt(fx * fx + fy * fy);
}

u64 sq_reach(f64 limit) {
  if (!(limit >= 0.0)) return 0;
  u64 n = sat_cast<u64>(limit * limit);
  while (n > 0 && det_sqrt(f64(n)) > limit) --n;
  while (det_sqrt(f64(n + 1)) <= limit) ++n;
  return n;
}

namespace {
template <class Test>
bool any_neighbour(const TileMap& map, u32 tile, Test&& test) {
  NeighbourList l = neighbour_list(map, tile);
  for (u32 nb : neighbour_slice(l))
    if (test(map.terrain[nb])) return true;
  return false;
}
}  // namespace

bool same_region(std::span<const u32> regions, u32 a, u32 b) {
  auto region_of = [&](u32 tile) {
    if (tile >= regions.size())
      panic(fmt::format("tile {} is beyond the region list of {} tiles", tile, regions.size()));
    return regions[tile];
  };
  const u32 region = region_of(a);
  return region != 0 && region_of(b) == region;
}

bool is_shore(const TileMap& map, u32 tile) {
  WQ_ASSERT(tile < map.tile_count(), "tile outside the map");
  return map.is_land(tile) && any_neighbour(map, tile, [](u8 b) { return (b & LAND_BIT) == 0; });
}

bool touches_ocean(const TileMap& map, u32 tile) {
  WQ_ASSERT(tile < map.tile_count(), "tile outside the map");
  return map.is_land(tile) && any_neighbour(map, tile, [](u8 b) { return (b & OCEAN_BIT) != 0; });
}

bool is_coastal_water(const TileMap& map, u32 tile) {
  WQ_ASSERT(tile < map.tile_count(), "tile outside the map");
  return !map.is_land(tile) && any_neighbour(map, tile, [](u8 b) { return (b & LAND_BIT) != 0; });
}

std::vector<u32> tiles_within(const TileMap& map, u32 centre, i32 radius) {
  std::vector<u32> out;
  for_tiles_within(map, centre, radius, [&](u32 t) { out.push_back(t); });
  return out;
}

void mark_tile_effect(const TileMap& map, u32 tile, u32 code, std::vector<u32>& marked) {
  for_tiles_within(map, tile, static_cast<i32>(code), [&](u32 t) {
    if (map.is_land(t)) marked.push_back(t);
  });
}

namespace {
f64 grid_distance(const TileMap& map, u32 a, u32 b) {
  const i64 dx = i64{map.x_of(a)} - i64{map.x_of(b)};
  const i64 dy = i64{map.y_of(a)} - i64{map.y_of(b)};
  return det_sqrt(static_cast<f64>(dx * dx + dy * dy));
}
}  // namespace

std::vector<TileAtDistance> tiles_within_radius(const TileMap& map, u32 centre, i32 radius) {
  std::vector<TileAtDistance> out;
  for_tiles_within(map, centre, radius, [&](u32 t) { out.push_back({grid_distance(map, t, centre), t}); });
  return out;
}

std::vector<u32> tiles_within_falloff(const TileMap& map, u32 centre, i32 inner, i32 outer, MatchRng& rng) {
  std::vector<u32> out;
  const f64 i = inner;
  const f64 span = std::max(static_cast<f64>(outer) - i, 1.0);
  for_tiles_within(map, centre, outer, [&](u32 t) {
    const f64 m = grid_distance(map, t, centre);
    if (m <= i) {
      out.push_back(t);
      return;
    }
    const f64 keep = 1.0 - (m - i) / span;
    const f64 u = rng.uniform();
    if (keep > u) out.push_back(t);
  });
  return out;
}

u32 nearest_water_tile(const TileMap& map, std::span<const TileChange> risen, u32 tile) {
  WQ_ASSERT(tile < map.tile_count(), "tile outside the map");
  if (risen.empty() || !map.is_land(tile)) return tile;
  auto it = std::lower_bound(risen.begin(), risen.end(), tile, [](const TileChange& c, u32 t) { return c.tile < t; });
  if (it == risen.end() || it->tile != tile || (it->former & LAND_BIT)) return tile;

  const i64 cx = map.x_of(tile), cy = map.y_of(tile);
  const i64 w = map.width, h = map.height;
  const i64 rings = std::max(w, h);
  for (i64 i = 1; i <= rings; ++i) {
    std::optional<u32> best;
    i64 best_d2 = 0;
    auto consider = [&](i64 x, i64 y) {
      if (x < 0 || y < 0 || x >= w || y >= h) return;
      const u32 t = static_cast<u32>(y * w + x);
      if (map.is_land(t)) return;
      const i64 d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (!best || d2 < best_d2 || (d2 == best_d2 && t < *best)) {
        best = t;
        best_d2 = d2;
      }
    };
    for (i64 dx = -i; dx <= i; ++dx) {
      consider(cx + dx, cy - i);
      consider(cx + dx, cy + i);
    }
    for (i64 dy = -i + 1; dy <= i - 1; ++dy) {
      consider(cx - i, cy + dy);
      consider(cx + i, cy + dy);
    }
    if (best) return *best;
  }
  return tile;
}

std::optional<u32> land_centroid_pick(const TileMap& map, std::span<const u32> tiles) {
  if (tiles.empty()) return std::nullopt;
  i64 sx = 0, sy = 0;
  for (u32 t : tiles) {
    WQ_ASSERT(t < map.tile_count(), "tile outside the map");
    sx += map.x_of(t);
    sy += map.y_of(t);
  }
  const i64 n = static_cast<i64>(tiles.size());
  // The sums are never negative, so division floors.
  const i64 mx = sx / n, my = sy / n;
  u32 best = tiles[0];
  i64 best_d2 = -1;
  for (u32 t : tiles) {
    const i64 dx = i64{map.x_of(t)} - mx, dy = i64{map.y_of(t)} - my;
    const i64 d2 = dx * dx + dy * dy;
    if (best_d2 < 0 || d2 < best_d2 || (d2 == best_d2 && t < best)) {
      best = t;
      best_d2 = d2;
    }
  }
  return best;
}

std::optional<u32> exact_centroid_pick(const TileMap& map, std::span<const u32> tiles) {
  if (tiles.empty()) return std::nullopt;
  using i128 = __int128;
  using u128 = unsigned __int128;
  i128 sx = 0, sy = 0;
  for (u32 t : tiles) {
    WQ_ASSERT(t < map.tile_count(), "tile outside the map");
    sx += map.x_of(t);
    sy += map.y_of(t);
  }
  const i128 n = static_cast<i128>(tiles.size());
  u32 best = tiles[0];
  std::optional<u128> best_d2;
  for (u32 t : tiles) {
    // n·x − Σx stays below 2^64 in magnitude; its square below 2^128.
    const i128 dx = n * map.x_of(t) - sx, dy = n * map.y_of(t) - sy;
    const u128 d2 = static_cast<u128>(dx * dx) + static_cast<u128>(dy * dy);
    if (!best_d2 || d2 < *best_d2 || (d2 == *best_d2 && t < best)) {
      best = t;
      best_d2 = d2;
    }
  }
  return best;
}

namespace {
// The key of the IEEE 754 totalOrder predicate for 32-bit floats.
i32 total_order_key32(f32 v) {
  i32 bits = std::bit_cast<i32>(v);
  bits ^= static_cast<i32>(static_cast<u32>(bits >> 31) >> 1);
  return bits;
}
}  // namespace

std::optional<u32> nearest_tile_to_point(const TileMap& map, f32 px, f32 py, std::span<const u32> tiles) {
  std::optional<u32> best;
  i32 best_key = 0;
  for (u32 t : tiles) {
    const f32 x = static_cast<f32>(t % map.width);
    const f32 y = static_cast<f32>(t / map.width);
    const f32 dx = (x + 0.5f) - px;
    const f32 dy = (y + 0.5f) - py;
    const f32 dx2 = dx * dx;
    const f32 dy2 = dy * dy;
    const f32 d = dx2 + dy2;
    const i32 key = total_order_key32(d);
    if (!best || key < best_key || (key == best_key && t < *best)) {
      best = t;
      best_key = key;
    }
  }
  return best;
}

// ---------------------------------------------------------------- water routes

Result<void> check_water_route_limits(u32 width, u32 height) {
  if (u64{width} * height > WATER_ROUTES_MAX_TILES || u64{width} + height + 200002 > WATER_ROUTES_MAX_SPAN)
    return fail(fmt::format("a {}x{} map is too large for the water routes", width, height));
  return {};
}

WaterRoutes build_water_routes(const TileMap& map) {
  const u32 w = map.width, h = map.height;
  const WaterBlocks& wb = map.water_blocks;
  const u32 block = wb.block;
  WQ_ASSERT(map.tile_count() == usize{w} * h, "terrain bytes do not match the grid");
  WQ_ASSERT(block > 0 && block <= 8 && wb.cols == blocks_along(w, block) && wb.rows == blocks_along(h, block),
            "water blocks not built for this map");
  const u8* terrain = map.terrain.data();
  auto water = [&](usize t) { return (terrain[t] & LAND_BIT) == 0; };

  WaterRoutes r;
  r.tile_cell.assign(map.tile_count(), 255);
  r.first_node.reserve(usize{wb.cols} * wb.rows + 1);
  u32 nodes = 0;
  // The fill of one block works in the block's own coordinates: a tile is
  // ly × 8 + lx, so the stack never holds more than the block's 64 tiles.
  std::array<u8, 64> stack{};
  for (u32 by = 0; by < wb.rows; ++by) {
    for (u32 bx = 0; bx < wb.cols; ++bx) {
      const u32 b = by * wb.cols + bx;
      r.first_node.push_back(nodes);
      if (!wb.water[b]) continue;
      u8 k = 0;
      const u32 x0 = bx * block, y0 = by * block;
      const u32 bw = std::min(block, w - x0), bh = std::min(block, h - y0);
      const usize origin = usize{y0} * w + x0;
      auto tile_of = [&](u32 local) { return origin + usize{local >> 3} * w + (local & 7); };
      for (u32 ly = 0; ly < bh; ++ly) {
        for (u32 lx = 0; lx < bw; ++lx) {
          const usize start = origin + usize{ly} * w + lx;
          if (!water(start) || r.tile_cell[start] != 255) continue;
          r.tile_cell[start] = k;
          usize top = 0;
          stack[top++] = static_cast<u8>(ly << 3 | lx);
          while (top > 0) {
            const u32 local = stack[--top];
            const u32 tx = local & 7, ty = local >> 3;
            auto take = [&](u32 nb) {
              const usize t = tile_of(nb);
              if (water(t) && r.tile_cell[t] == 255) {
                r.tile_cell[t] = k;
                stack[top++] = static_cast<u8>(nb);
              }
            };
            if (tx > 0) take(local - 1);
            if (tx + 1 < bw) take(local + 1);
            if (ty > 0) take(local - 8);
            if (ty + 1 < bh) take(local + 8);
          }
          r.node_block.push_back(b);
          ++nodes;
          ++k;  // counts modulo 256; a block of at most 8 × 8 tiles holds at most 32 regions
        }
      }
    }
  }
  r.first_node.push_back(nodes);

  // Edges join water tiles on either side of a block border: the last column of
  // a block with the first of the next, the last row with the first of the next.
  auto node_of = [&](u32 x, u32 y) {
    return r.first_node[(y / block) * wb.cols + x / block] + r.tile_cell[usize{y} * w + x];
  };
  std::vector<u64> pairs;
  auto join = [&](u32 a, u32 b) {
    pairs.push_back(u64{a} << 32 | b);
    pairs.push_back(u64{b} << 32 | a);
  };
  for (u32 y = 0; y < h; ++y) {
    const usize row = usize{y} * w;
    for (u32 x = block - 1; x + 1 < w; x += block)
      if (water(row + x) && water(row + x + 1)) join(node_of(x, y), node_of(x + 1, y));
    if (y + 1 < h && (y + 1) % block == 0) {
      for (u32 x = 0; x < w; ++x)
        if (water(row + x) && water(row + w + x)) join(node_of(x, y), node_of(x, y + 1));
    }
  }
  // Sorted by (from, to) without repeats: bucket the pairs by their from node,
  // then sort and thin out each node's few targets.
  std::vector<u32> bucket_start(usize{nodes} + 1, 0);
  for (u64 p : pairs) ++bucket_start[(p >> 32) + 1];
  for (u32 i = 0; i < nodes; ++i) bucket_start[i + 1] += bucket_start[i];
  std::vector<u32> targets(pairs.size());
  {
    std::vector<u32> cursor(bucket_start.begin(), bucket_start.end() - 1);
    for (u64 p : pairs) targets[cursor[p >> 32]++] = static_cast<u32>(p);
  }
  r.edge_start.assign(usize{nodes} + 1, 0);
  r.edge_to.reserve(targets.size());
  for (u32 i = 0; i < nodes; ++i) {
    auto first = targets.begin() + bucket_start[i], last = targets.begin() + bucket_start[i + 1];
    std::sort(first, last);
    r.edge_to.insert(r.edge_to.end(), first, std::unique(first, last));
    r.edge_start[i + 1] = static_cast<u32>(r.edge_to.size());
  }
  r.node_scratch.assign(nodes, 0);
  onto_large_pages(r.tile_cell);
  return r;
}

std::vector<std::vector<u32>> group_tiles(const TileMap& map, std::span<const u32> tiles) {
  std::vector<u32> sorted(tiles.begin(), tiles.end());
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<u8> visited(sorted.size(), 0);
  auto index_of = [&](u32 t) -> std::optional<usize> {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), t);
    if (it == sorted.end() || *it != t) return std::nullopt;
    return static_cast<usize>(it - sorted.begin());
  };

  std::vector<std::vector<u32>> groups;
  for (usize i = 0; i < sorted.size(); ++i) {
    if (visited[i]) continue;
    visited[i] = 1;
    std::vector<u32> group{sorted[i]};
    for (usize k = 0; k < group.size(); ++k) {
      NeighbourList l = neighbour_list(map, group[k]);
      for (u32 nb : neighbour_slice(l)) {
        auto at = index_of(nb);
        if (at && !visited[*at]) {
          visited[*at] = 1;
          group.push_back(nb);
        }
      }
    }
    std::sort(group.begin(), group.end());
    groups.push_back(std::move(group));
  }
  return groups;
}

}  // namespace wq::sim
