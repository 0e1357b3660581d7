#include "wq_sim/outsiders/outsider_land.h"

#include <algorithm>
#include <limits>

#include "wq_sim/game/tiles.h"

namespace wq::sim {

namespace {

using Rings = std::span<const std::vector<Position>>;
using i128 = __int128;

i64 effective_divisor(i32 d) { return d < 2 ? 1 : d; }

// floor(n / d) and ceil(n / d) for d > 0.
i128 outsider_land_floor_div(i128 n, i128 d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
i128 outsider_land_ceil_div(i128 n, i128 d) { return -outsider_land_floor_div(-n, d); }

// Calls `edge(a, b)` for every edge of every ring of three or more vertices.
template <typename Edge>
void for_each_edge(Rings rings, Edge&& edge) {
  for (const std::vector<Position>& ring : rings) {
    if (ring.size() < 3) continue;
    for (usize i = 0; i < ring.size(); ++i) edge(ring[i], ring[(i + 1) % ring.size()]);
  }
}

}  // namespace

std::vector<u32> rasterise_rings(Rings rings, u32 width, u32 height, i32 divisor) {
  const i64 d = effective_divisor(divisor);
  bool any = false;
  i64 ymin = 0, ymax = 0;
  for_each_edge(rings, [&](const Position& a, const Position&) {
    ymin = any ? std::min<i64>(ymin, a.y) : a.y;
    ymax = any ? std::max<i64>(ymax, a.y) : a.y;
    any = true;
  });
  std::vector<u32> out;
  if (!any || width == 0 || height == 0) return out;
  const i64 first = std::max<i64>(ymin / d - 1, 0);
  const i64 last = std::min<i64>(i64{height} - 1, ymax / d + 1);
  std::vector<i64> crossings;
  for (i64 y = first; y <= last; ++y) {
    const i64 scan = (2 * y + 1) * d;
    crossings.clear();
    for_each_edge(rings, [&](const Position& a, const Position& b) {
      const i64 ya = 2 * i64{a.y}, yb = 2 * i64{b.y};
      if ((ya > scan) == (yb > scan)) return;
      // The doubled crossing X = 2xa + (2xb - 2xa)(scan - ya) / (yb - ya); the
      // column is the count of tile centres strictly left of it.
      i128 num = i128{2 * i64{a.x}} * (yb - ya) + i128{2 * i64{b.x} - 2 * i64{a.x}} * (scan - ya);
      i128 den = i128{yb - ya} * d;
      if (den < 0) {
        num = -num;
        den = -den;
      }
      const i128 c = outsider_land_ceil_div(num, den);
      const i128 column = outsider_land_ceil_div(c - 1, 2);
      crossings.push_back(static_cast<i64>(std::clamp<i128>(column, 0, width)));
    });
    std::sort(crossings.begin(), crossings.end());
    for (usize k = 0; k + 1 < crossings.size(); k += 2) {
      for (i64 x = crossings[k]; x < crossings[k + 1]; ++x) out.push_back(static_cast<u32>(y * width + x));
    }
  }
  return out;
}

bool tile_in_rings(Rings rings, i32 divisor, i64 x, i64 y) {
  const i64 d = effective_divisor(divisor);
  const i64 px = (2 * x + 1) * d, py = (2 * y + 1) * d;
  bool inside = false;
  for_each_edge(rings, [&](const Position& a, const Position& b) {
    const i64 ya = 2 * i64{a.y}, yb = 2 * i64{b.y};
    if ((ya > py) == (yb > py)) return;
    const i64 xa = 2 * i64{a.x}, xb = 2 * i64{b.x};
    // px < X  <=>  (px - xa)(yb - ya) < (xb - xa)(py - ya), the sense turned
    // round for a downward edge.
    const i128 lhs = i128{px - xa} * (yb - ya);
    const i128 rhs = i128{xb - xa} * (py - ya);
    if (yb > ya ? lhs < rhs : lhs > rhs) inside = !inside;
  });
  return inside;
}

std::vector<u32> entry_tiles(const Entry& entry, const TileMap& map) {
  const auto* door = std::get_if<Entry::Door>(&entry.value);
  if (door == nullptr) return {};
  std::vector<u32> tiles = rasterise_rings(door->rings, map.width, map.height, door->divisor);
  std::erase_if(tiles, [&map](u32 t) { return !map.is_land(t); });
  return tiles;
}

std::vector<std::vector<u32>> outsider_entry_tiles(const TileMap& map, const Settings& settings,
                                                   std::span<const std::vector<u32>> islands) {
  std::vector<std::vector<u32>> out;
  if (settings.mode != Mode::Neighbours || !settings.outsiders) return out;
  const std::vector<Outsider>& cast = settings.outsiders->cast;
  for (usize i = 0; i < cast.size(); ++i) {
    if (std::holds_alternative<Entry::Island>(cast[i].how.value)) {
      out.push_back(i < islands.size() ? islands[i] : std::vector<u32>{});
    } else {
      out.push_back(entry_tiles(cast[i].how, map));
    }
  }
  return out;
}

std::vector<u32> wall_tiles(const TileMap& map, const Settings& settings) {
  if (settings.mode != Mode::Neighbours || !settings.outsiders || settings.outsiders->walls.empty()) return {};
  const Outsiders& o = *settings.outsiders;
  std::vector<u32> tiles = rasterise_rings(o.walls, map.width, map.height, o.wall_divisor);
  std::erase_if(tiles, [&map](u32 t) { return !map.is_land(t); });
  return tiles;
}

void clear_nations(const TileMap& map, std::span<const std::vector<u32>> entries, std::span<const u32> walls,
                   std::vector<NationInfo>& nations) {
  std::vector<u32> gathered(walls.begin(), walls.end());
  for (const std::vector<u32>& e : entries) gathered.insert(gathered.end(), e.begin(), e.end());
  if (gathered.empty()) return;
  std::sort(gathered.begin(), gathered.end());
  gathered.erase(std::unique(gathered.begin(), gathered.end()), gathered.end());
  std::erase_if(nations, [&](const NationInfo& n) {
    const i32 x = n.coordinates.x, y = n.coordinates.y;
    if (x < 0 || y < 0 || static_cast<u32>(x) >= map.width || static_cast<u32>(y) >= map.height) return false;
    return std::binary_search(gathered.begin(), gathered.end(), static_cast<u32>(y) * map.width + static_cast<u32>(x));
  });
}

bool free_for_landing(const Match& match, u32 tile) {
  return match.map->is_land(tile) && !tile_closed(match, tile) && !in_closed_circle(match, tile);
}

std::optional<u32> nearest_free_land(const Match& match, i64 x, i64 y, i32 r) {
  const TileMap& map = *match.map;
  const auto on_map = [&map](i64 cx, i64 cy) { return cx >= 0 && cy >= 0 && cx < i64{map.width} && cy < i64{map.height}; };
  if (on_map(x, y)) {
    const u32 t = static_cast<u32>(y * map.width + x);
    if (free_for_landing(match, t)) return t;
  }
  const i64 reach = r >= 2 ? 2 * i64{r} : 2;
  std::optional<u32> best;
  i64 best_d2 = 0;
  for (i64 dy = -reach; dy <= reach; ++dy) {
    for (i64 dx = -reach; dx <= reach; ++dx) {
      const i64 d2 = dx * dx + dy * dy;
      if (d2 > reach * reach || !on_map(x + dx, y + dy)) continue;
      const u32 t = static_cast<u32>((y + dy) * map.width + (x + dx));
      if (!free_for_landing(match, t)) continue;
      if (!best || d2 < best_d2 || (d2 == best_d2 && t < *best)) {
        best = t;
        best_d2 = d2;
      }
    }
  }
  return best;
}

std::vector<u32> largest_tile_group(const Match& match, u16 realm) {
  std::vector<u32> owned;
  for (u32 t = 0; t < match.tile_owner.size(); ++t) {
    if (match.tile_owner[t] == realm) owned.push_back(t);
  }
  std::vector<std::vector<u32>> groups = group_tiles(*match.map, owned);
  usize best = 0;
  for (usize g = 1; g < groups.size(); ++g) {
    if (groups[g].size() > groups[best].size()) best = g;  // groups come by their lowest tile
  }
  return groups.empty() ? std::vector<u32>{} : std::move(groups[best]);
}

std::vector<Circle> widen_circles(std::span<const modes::Named> circles) {
  std::vector<Circle> out;
  out.reserve(circles.size());
  for (const modes::Named& c : circles) {
    // Radii past two thirds of the i32 range stay at its ends.
    const i64 r = std::clamp<i64>(i64{c.r} * 3 / 2, std::numeric_limits<i32>::min(), std::numeric_limits<i32>::max());
    out.push_back(Circle{.x = c.at.x, .y = c.at.y, .r = static_cast<i32>(r)});
  }
  return out;
}

}  // namespace wq::sim
