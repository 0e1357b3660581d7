#include "wq_view/draw/disc_queries.h"

#include <algorithm>

#include "wq_sim/game/match.h"
#include "wq_sim/map.h"

namespace wq::view {

void for_each_tile_in_disc(const sim::TileMap& map, u32 centre, u32 radius, const std::function<void(u32)>& visit) {
  if (map.width == 0 || map.height == 0) return;
  const i64 cx = centre % map.width, cy = centre / map.width, r = radius;
  const i64 y0 = std::max<i64>(cy - r, 0), y1 = std::min<i64>(cy + r, i64{map.height} - 1);
  const i64 x0 = std::max<i64>(cx - r, 0), x1 = std::min<i64>(cx + r, i64{map.width} - 1);
  for (i64 y = y0; y <= y1; ++y)
    for (i64 x = x0; x <= x1; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) visit(static_cast<u32>(y * i64{map.width} + x));
}

void free_land_within(const sim::Match& match, u32 centre, u32 radius, u16 realm, std::vector<u32>& out) {
  for_each_tile_in_disc(*match.map, centre, radius, [&](u32 t) {
    if (match.tile_owner[t] != realm || !match.map->is_land(t)) return;
    const u32 link = match.tile_unit[t];
    if (link != 0 && link - 1 < match.units.size() && match.units[link - 1].alive) return;
    out.push_back(t);
  });
}

OwnedOffsets owned_offsets_within(const sim::Match& match, u32 centre, u32 radius, u16 realm, std::pair<i32, i32> origin,
                                  OwnedOffsets start) {
  const u32 w = match.map->width;
  for_each_tile_in_disc(*match.map, centre, radius, [&](u32 t) {
    if (match.tile_owner[t] != realm) return;
    start.sum_x += static_cast<i32>(t % w) - origin.first;
    start.sum_y += static_cast<i32>(t / w) - origin.second;
    start.count += 1;
  });
  return start;
}

std::pair<i32, u32> nearest_claimed_land(const sim::Match& match, u32 first, u32 last, std::pair<i32, i32> point,
                                         std::pair<i32, u32> best) {
  const u32 w = match.map->width;
  last = std::min(last, static_cast<u32>(match.map->tile_count()));
  for (u32 t = first; t < last; ++t) {
    if (match.tile_owner[t] == 0 || !match.map->is_land(t)) continue;
    const i32 dx = static_cast<i32>(t % w) - point.first, dy = static_cast<i32>(t / w) - point.second;
    const i32 e = dx * dx + dy * dy;
    if (e < best.first) best = {e, t};
  }
  return best;
}

std::pair<u16, u32> max_count_entry(const std::map<u16, u32>& counts, std::pair<u16, u32> start) {
  std::pair<u16, u32> kept = start;
  for (auto it = counts.lower_bound(start.first); it != counts.end(); ++it) {
    if (it->second > kept.second || (it->second == kept.second && it->first <= kept.first)) kept = *it;
  }
  return kept;
}

}  // namespace wq::view
