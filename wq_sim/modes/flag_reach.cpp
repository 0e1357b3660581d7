#include "wq_sim/modes/flag_reach.h"

#include <algorithm>

#include "wq_base/panic.h"
#include "wq_sim/endgame.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/border.h"
#include "wq_sim/map.h"

namespace wq::sim {

namespace {

u64 sq_between(const TileMap& map, u32 tile, i64 x, i64 y) {
  const i64 dx = i64{map.x_of(tile)} - x, dy = i64{map.y_of(tile)} - y;
  return static_cast<u64>(dx * dx + dy * dy);
}

bool rival_in_running(const Match& match, u16 realm) {
  const Realm& r = match.players[realm];
  return r.seated && r.alive && !r.surrendered_at && is_contender(match, realm);
}

}  // namespace

u32 flag_contender_cap(const Match& match) {
  if (match.settings.difficulty == Difficulty::Impossible) return 5;
  f64 progress = 0.0;
  if (match.flag) {
    const u16 owner = match.tile_owner[match.flag->tile];
    if (owner != 0) {
      progress = std::min(static_cast<f64>(flag_held_ticks(match, owner)) / flag_hold_target(match), 1.0);
    }
  }
  return progress >= 0.5 ? 5 : 3;
}

std::optional<u64> nearest_border_distance(const Match& match, i64 x, i64 y, u16 realm) {
  WQ_ASSERT(realm < match.players.size(), "a border distance for a realm that does not exist");
  std::optional<u64> best;
  for (u32 b : border_tiles(match, realm)) {
    const u64 d = sq_between(*match.map, b, x, y);
    if (!best || d < *best) best = d;
  }
  return best;
}

bool flag_in_reach(const Match& match, u16 realm) {
  if (!match.flag) return false;
  const TileMap& map = *match.map;
  const i64 fx = map.x_of(match.flag->tile), fy = map.y_of(match.flag->tile);
  const std::optional<u64> own = nearest_border_distance(match, fx, fy, realm);
  if (!own) return false;
  if (*own <= 144) return true;
  u32 nearer = 0;
  for (usize id = 1; id < match.players.size(); ++id) {
    const u16 rival = static_cast<u16>(id);
    if (rival == realm || !rival_in_running(match, rival)) continue;
    const std::optional<u64> d = nearest_border_distance(match, fx, fy, rival);
    if (d && (*d < *own || (*d == *own && rival < realm))) ++nearer;
  }
  return nearer < flag_contender_cap(match);
}

FlagFrontier flag_frontier(const Match& match, u16 r, u16 t, u32 point) {
  WQ_ASSERT(r < match.players.size(), "a frontier of a realm that does not exist");
  const TileMap& map = *match.map;
  const i64 px = map.x_of(point), py = map.y_of(point);
  std::vector<u32> contact;
  for (u32 b : border_tiles(match, r)) {
    const NeighbourList list = neighbour_list(map, b);
    for (u32 n : neighbour_slice(list)) {
      if (match.tile_owner[n] == t) contact.push_back(n);
    }
  }
  std::sort(contact.begin(), contact.end());
  contact.erase(std::unique(contact.begin(), contact.end()), contact.end());
  FlagFrontier out;
  out.count = contact.size();
  u64 best = 0;
  for (u32 c : contact) {
    const u64 d = sq_between(map, c, px, py);
    if (d <= 144) ++out.near;
    if (!out.nearest || d < best) {
      out.nearest = c;
      best = d;
    }
  }
  return out;
}

void flag_area_owners(const Match& match, u32 centre, i64 radius, u16 leave_out, u32 point,
                      std::vector<std::pair<u16, u32>>& tally) {
  const TileMap& map = *match.map;
  const i64 cx = map.x_of(centre), cy = map.y_of(centre);
  const i64 px = map.x_of(point), py = map.y_of(point);
  for (i64 y = std::max<i64>(cy - radius, 0); y <= std::min<i64>(cy + radius, i64{map.height} - 1); ++y) {
    for (i64 x = std::max<i64>(cx - radius, 0); x <= std::min<i64>(cx + radius, i64{map.width} - 1); ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
      const u32 tile = static_cast<u32>(y * i64{map.width} + x);
      const u16 owner = match.tile_owner[tile];
      if (owner == 0 || owner == leave_out || sq_between(map, tile, px, py) > 144) continue;
      const auto it = std::find_if(tally.begin(), tally.end(), [owner](const auto& e) { return e.first == owner; });
      if (it == tally.end()) {
        tally.emplace_back(owner, 1);
      } else {
        ++it->second;
      }
    }
  }
}

f64 holder_strength_near(const Match& match, i64 radius, f64 floor, u16 realm, u32 tile) {
  const Realm& r = match.players[realm];
  if (r.tiles == 0) return floor;
  const TileMap& map = *match.map;
  const i64 cx = map.x_of(tile), cy = map.y_of(tile);
  u64 near = 0;
  for (i64 y = std::max<i64>(cy - radius, 0); y <= std::min<i64>(cy + radius, i64{map.height} - 1); ++y) {
    for (i64 x = std::max<i64>(cx - radius, 0); x <= std::min<i64>(cx + radius, i64{map.width} - 1); ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
      if (match.tile_owner[static_cast<u32>(y * i64{map.width} + x)] == realm) ++near;
    }
  }
  return std::max(floor, r.troops * static_cast<f64>(near) / static_cast<f64>(r.tiles));
}

}  // namespace wq::sim
