// The overlays' orders and helpers (see overlay_order.h).

#include "wq_view/overlay_order.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "wq_base/numeric.h"
#include "wq_base/panic.h"
#include "wq_render/heightfield.h"
#include "wq_render/renderer.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_view/fronts/orders.h"

namespace wq::view {
namespace {

// a before b by a chain of keys, each a `<=>` result; equal on every key is false.
template <class... Keys>
bool before(Keys... keys) {
  std::strong_ordering r = std::strong_ordering::equal;
  ((r = r != 0 ? r : keys), ...);
  return r < 0;
}

}  // namespace

void outline_edge_order(std::vector<OutlineEdge>& edges) {
  std::sort(edges.begin(), edges.end(), [](const OutlineEdge& a, const OutlineEdge& b) {
    return before(a.horizontal <=> b.horizontal, a.line <=> b.line, a.side <=> b.side, a.position <=> b.position);
  });
}

void outline_point_order(std::vector<std::array<f32, 2>>& points, u32 column, u32 row) {
  const f32 cx = static_cast<f32>(column) + 0.5f, cz = static_cast<f32>(row) + 0.5f;
  const auto angle = [&](const std::array<f32, 2>& p) { return std::atan2(p[1] - cz, p[0] - cx); };
  const auto reach = [&](const std::array<f32, 2>& p) { return std::abs(p[0] - cx) + std::abs(p[1] - cz); };
  std::stable_sort(points.begin(), points.end(), [&](const std::array<f32, 2>& a, const std::array<f32, 2>& b) {
    return before(total_cmp(angle(a), angle(b)), total_cmp(reach(a), reach(b)));
  });
}

void order_grid_cells(std::vector<GridCell>& cells) {
  std::sort(cells.begin(), cells.end(), [](const GridCell& a, const GridCell& b) {
    return before(a.first <=> b.first, a.second <=> b.second);
  });
}

std::vector<AreaTile> area_tiles_with_terrain(std::span<const sim::TileChange> area, const sim::TileMap& map) {
  std::vector<AreaTile> tiles;
  tiles.reserve(area.size());
  for (const sim::TileChange& c : area) {
    WQ_ASSERT(c.tile < map.tile_count(), "a tile outside the map");
    tiles.push_back({c.tile, c.former, map.terrain[c.tile]});
  }
  return tiles;
}

void order_tiles_by_height(std::vector<u32>& tiles, const sim::TileMap& map) {
  for (const u32 t : tiles) WQ_ASSERT(t < map.tile_count(), "a tile outside the map");
  const auto height = [&](u32 t) { return map.terrain[t] & sim::MAGNITUDE_MASK; };
  std::stable_sort(tiles.begin(), tiles.end(), [&](u32 a, u32 b) { return before(height(b) <=> height(a), a <=> b); });
}

std::vector<u32> area_marker_tiles(const sim::TileMap& map, std::vector<u32> tiles) {
  const usize n = tiles.size();
  const usize most = n < 150 ? 3 : n < 600 ? 4 : 5;
  const f32 r = std::max(std::sqrt(static_cast<f32>(n) / 3.1415927f), 1.0f);
  const f32 spacing = std::max(0.35f * r, 2.0f);
  order_tiles_by_height(tiles, map);
  std::vector<u32> kept;
  for (const u32 t : tiles) {
    if (kept.size() == most) break;
    const i64 x = t % map.width, y = t / map.width;
    const bool apart = std::all_of(kept.begin(), kept.end(), [&](u32 k) {
      const i64 dx = x - i64{k % map.width}, dy = y - i64{k / map.width};
      return std::sqrt(static_cast<f32>(dx * dx + dy * dy)) >= spacing;
    });
    if (apart) kept.push_back(t);
  }
  return kept;
}

f32 nearest_same_side_distance(std::span<const FrontEntry> entries, u64 subject, std::span<const u64> candidates,
                               bool flag, u8 mode) {
  const auto side = [&](const FrontEntry& e) { return e.side == 2 || (e.side == 0 && flag && mode == 2); };
  const FrontEntry& s = entries[subject];
  f32 best = std::numeric_limits<f32>::infinity();
  for (const u64 c : candidates) {
    if (c == subject || side(entries[c]) != side(s)) continue;
    const f32 dx = entries[c].anchor.first - s.anchor.first, dz = entries[c].anchor.second - s.anchor.second;
    const f32 d = dx * dx + dz * dz;
    if (d < best) best = d;  // a NaN never wins
  }
  return best;
}

Vec2 point_along_polyline(std::span<const Vec2> points, std::span<const f32> lengths, f32 distance) {
  if (points.empty()) return {0.0f, 0.0f};
  if (points.size() == 1) return points[0];
  const f32 d = lengths.empty() || std::isnan(distance) ? 0.0f : std::clamp(distance, 0.0f, lengths.back());
  // The equal length, else the last one below d (0 when d is below the first).
  const auto above = std::upper_bound(lengths.begin(), lengths.end(), d,
                                      [](f32 v, f32 l) { return total_less(v, l); });
  usize i = above == lengths.begin() ? 0 : static_cast<usize>(above - lengths.begin()) - 1;
  i = std::min(i, points.size() - 2);
  const f32 from = i < lengths.size() ? lengths[i] : 0.0f, to = i + 1 < lengths.size() ? lengths[i + 1] : from;
  const f32 t = std::clamp((d - from) / std::max(to - from, 0.001f), 0.0f, 1.0f);
  return {points[i].x + (points[i + 1].x - points[i].x) * t, points[i].z + (points[i + 1].z - points[i].z) * t};
}

bool push_dash_segment(const DashPath& path, std::array<f32, 3> colour, f32 alpha, u32& budget,
                       std::vector<render::WorldLine>& lines, f32 from, f32 to) {
  if (budget == 0) return false;
  budget -= 1;
  const auto at = [&](f32 share) {
    const f32 k = std::min(share, 1.0f);
    return OrderPoint{path.a.first + (path.b.first - path.a.first) * k, path.a.second + (path.b.second - path.a.second) * k};
  };
  const OrderPoint p = at(from / path.length), q = at(to / path.length);
  const f32 y = std::max({path.height(p.first, p.second), 0.0f, path.height(q.first, q.second)}) + 0.3f;
  const auto lift = [](f32 c) { return c + (1.0f - c) * 0.35f; };
  lines.push_back({{p.first, y, p.second}, {q.first, y, q.second}, {lift(colour[0]), lift(colour[1]), lift(colour[2]), alpha}});
  return true;
}

GroundHeight renderer_height_sampler(const render::Renderer& renderer) {
  return [&renderer](f32 x, f32 z) {
    return renderer.map ? render::ground_height(renderer.map->heightfield, x, z) : flat_height_sampler(x, z);
  };
}

f32 flat_height_sampler(f32, f32) { return 0.0f; }

std::string label_with_clock(std::string_view name, bool with_clock, u32 seconds) {
  if (!with_clock) return std::string(name);
  return fmt::format("{} · {}", name, fmt::format("{}:{:02}", seconds / 60, seconds % 60));
}

std::vector<HealthMark> prune_health_history(std::vector<HealthMark>& history, const sim::Match& match) {
  std::vector<HealthMark> removed;
  std::erase_if(history, [&](const HealthMark& h) {
    const u32 age = match.tick > h.tick ? match.tick - h.tick : 0;
    if (age < 100) return false;
    removed.push_back(h);
    return true;
  });
  return removed;
}

}  // namespace wq::view
