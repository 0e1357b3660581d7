#include "wq_view/backdrop/boats.h"

#include <algorithm>

#include "wq_view/backdrop/sea.h"

namespace wq::view::backdrop {

void advance_boats(std::vector<Boat>& boats, const std::vector<SeaRoute>& crossings, f32 now,
                   std::vector<LandingOrder>& out) {
  usize kept = 0;
  for (usize i = 0; i < boats.size(); ++i) {
    const Boat b = boats[i];
    const SeaRoute& route = crossings[b.crossing];
    const f32 length = route.length();
    const f32 d = b.distance + (now - b.start) * BOAT_SPEED;
    if (d < length) {
      boats[kept++] = b;
      continue;
    }
    const PathPoint end = path_point_at(route, length);
    const f32 reached = b.start + (length - b.distance) / BOAT_SPEED;
    out.push_back({end.point, route.end_tile, end.heading, route.from, std::min(reached, now)});
  }
  boats.resize(kept);
}

void decay_fallout(std::vector<Fallout>& fallout, const std::vector<u32>& marks, u32 tick,
                   std::vector<MarkUpdate>& out) {
  constexpr u32 bits = MARK_FALLOUT | MARK_FALLOUT_AGE;
  usize kept = 0;
  for (usize i = 0; i < fallout.size(); ++i) {
    const Fallout f = fallout[i];
    const u32 w = marks[f.tile];
    if (tick >= f.until) {
      out.push_back({f.tile, w & ~bits});
      continue;
    }
    fallout[kept++] = f;
    const u32 q = std::min<u32>(((tick - f.from) * 4) / std::max<u32>(f.until - f.from, 1), 3);
    const u32 next = (w & ~bits) + 32 * q + 1;
    if (next != w) out.push_back({f.tile, next});
  }
  fallout.resize(kept);
}

}  // namespace wq::view::backdrop
