#include "wq_sim/bots/neighbours.h"

#include <algorithm>
#include <utility>
#include <vector>
#include <string>

#include "wq_base/panic.h"
#include "wq_sim/detmath.h"
#include "wq_sim/event.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"

namespace wq::sim {

std::vector<LandNeighbour> land_neighbours(const Match& match, u16 realm) {
  const TileMap& map = *match.map;
  WQ_ASSERT(realm < match.players.size(), "land neighbours of a realm outside the match");
  std::vector<u8> seen(match.players.size(), 0);
  std::vector<LandNeighbour> out;
  const bool closed = match.closed_on != 0;
  const bool circles = match.scenario_state && !match.scenario_state->wild.empty();
  const bool filter = closed || circles;
  if (!filter) {
    if (const std::vector<LandNeighbour>* kept = kept_land_neighbours(match, realm)) return *kept;
  }
  const u16* owners = match.tile_owner.data();
  // The realm's own tiles are passed over as an owner already seen, so that
  // most neighbours cost one test.
  u8* const seen_at = seen.data();
  seen_at[realm] = 1;
  if (!filter) {
    // The part of a dropped walk that the changes since did not reach is
    // taken as it stands, and the walk goes on from the first border tile
    // past it.
    std::vector<u32> from;
    usize first = 0;
    const KeptNearPart part = kept_land_neighbours_below(match, realm);
    const std::span<const u32> border = border_tiles(match, realm);
    if (part.count != 0) {
      first = static_cast<usize>(std::lower_bound(border.begin(), border.end(), part.below) - border.begin());
      out.assign(part.entries.begin(), part.entries.begin() + static_cast<std::ptrdiff_t>(part.count));
      from.assign(part.from.begin(), part.from.begin() + static_cast<std::ptrdiff_t>(part.count));
      for (const LandNeighbour& e : out) seen_at[e.owner] = 1;
    }
    // The plain walk on its own, small enough to be inlined into the walk.
    const auto meet = [&](u32 t, u32 n) {
      // The owner first: most neighbours of a border tile are the realm's own.
      const u16 o = owners[n];
      if (seen_at[o] != 0 || !map.is_land(n)) return;
      seen_at[o] = 1;
      out.push_back({o, n});
      from.push_back(t);
    };
    // The border tiles past the changes meet what they met when the walk was
    // kept. When every owner the kept walk had met before them is met again
    // by then, the kept walk's entries from there on are the new walk's, less
    // the owners met already.
    const usize past =
        part.kept ? static_cast<usize>(std::upper_bound(border.begin(), border.end(), part.above) - border.begin())
                  : border.size();
    if (past < border.size()) {
      for_border_neighbours_range(match, realm, first, past, meet);
      bool met_again = true;
      for (usize k = part.count; k < part.tail && met_again; ++k) met_again = seen_at[part.entries[k].owner] != 0;
      if (met_again) {
        for (usize k = part.tail; k < part.entries.size(); ++k) {
          const LandNeighbour& e = part.entries[k];
          if (seen_at[e.owner] != 0) continue;
          seen_at[e.owner] = 1;
          out.push_back(e);
          from.push_back(part.from[k]);
        }
        keep_land_neighbours(match, realm, out, from);
        return out;
      }
      first = past;
    }
    for_border_neighbours_from(match, realm, first, meet);
    keep_land_neighbours(match, realm, out, from);
    return out;
  }
  for_border_neighbours(match, realm, [&](u32 n) {
    const u16 o = owners[n];
    if (seen[o] != 0 || !map.is_land(n)) return;
    if (closed && match.closed_mask[n] != 0) return;
    if (circles && in_closed_circle(match, n)) return;
    seen[o] = 1;
    out.push_back({o, n});
  });
  return out;
}

const AttackState* running_front_of(const Match& match, u16 realm, bool region_filter, u32 region) {
  const AttackState* best = nullptr;
  for (const AttackState& a : match.attacks) {
    u16 other = 0;
    if (a.attacker == realm) {
      other = a.target;
    } else if (a.target == realm) {
      other = a.attacker;
    } else {
      continue;
    }
    const TileSet& front = attack_front_tiles(a);
    if (a.finished || !attack_live(a) || other == 0 || other == realm || front.empty()) continue;
    if (realm != 0 && realms_are_friends(match, realm, other)) continue;
    if (region_filter) {
      bool in_region = false;
      for (u32 t : front) {
        if (match.map->land_labels[t] == region) {
          in_region = true;
          break;
        }
      }
      if (!in_region) continue;
    }
    if (best == nullptr || a.troops > best->troops) best = &a;
  }
  return best;
}

namespace {

RegionCentre walk_border_centres(const Match& match, u16 realm) {
  const TileMap& map = *match.map;
  struct Acc {
    u32 count = 0;
    i64 sx = 0;
    i64 sy = 0;
  };
  // A border lies in few land masses, most of it often in one: a short list
  // with the last mass at hand, put in ascending ids afterwards (the sums are
  // whole numbers, so their order does not matter).
  std::vector<std::pair<u32, Acc>> regions;
  usize last = 0;
  // The border comes row by row: the row of the last tile is kept, and a tile
  // is divided by the width only when it lies outside that row.
  const u32 width = map.width;
  u32 row = 0;
  u32 row_start = 0;
  u32 row_end = 0;  // an empty row to start with
  for (u32 t : border_tiles(match, realm)) {
    const u32 label = map.land_labels[t];
    if (regions.empty() || regions[last].first != label) {
      last = 0;
      while (last < regions.size() && regions[last].first != label) ++last;
      if (last == regions.size()) regions.push_back({label, Acc{}});
    }
    if (t < row_start || t >= row_end) {
      row = t / width;
      row_start = row * width;
      row_end = row_start + width;
    }
    Acc& acc = regions[last].second;
    acc.count += 1;
    acc.sx += t - row_start;
    acc.sy += row;
  }
  std::sort(regions.begin(), regions.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  RegionCentre out;
  u32 best_count = 0;
  for (const auto& [region, acc] : regions) {  // ascending ids: the lower id keeps a tie
    if (acc.count > best_count) {
      best_count = acc.count;
      out = {true, acc.sx / acc.count, region, acc.sy / acc.count};
    }
  }
  return out;
}

}  // namespace

// Kept beside the border list (`kept_border_centre`) until the border changes.
RegionCentre border_region_centres(const Match& match, u16 realm) {
  if (const RegionCentre* kept = kept_border_centre(match, realm)) return *kept;
  const RegionCentre c = walk_border_centres(match, realm);
  keep_border_centre(match, realm, c);
  return c;
}

std::optional<u32> nearest_border_tile_in_region(const Match& match, u16 realm, i64 x, i64 y, u32 region) {
  const TileMap& map = *match.map;
  if (x >= 0 && y >= 0 && x < map.width && y < map.height) {
    const u32 t = static_cast<u32>(y) * map.width + static_cast<u32>(x);
    if (match.tile_owner[t] == realm && map.land_labels[t] == region) return t;
  }
  std::optional<u32> best;
  i64 best_d = 0;
  for (u32 t : border_tiles(match, realm)) {
    if (map.land_labels[t] != region) continue;
    const i64 dx = static_cast<i64>(map.x_of(t)) - x;
    const i64 dy = static_cast<i64>(map.y_of(t)) - y;
    const i64 d = dx * dx + dy * dy;
    if (!best || d < best_d) {
      best = t;
      best_d = d;
    }
  }
  return best;
}

f64 area_owned_share(const Match& match, u16 realm, u32 centre, i64 radius) {
  if (radius < 0) return 0.0;
  const TileMap& map = *match.map;
  const i64 step = std::max<i64>(1, radius / 20);
  const i64 cx = map.x_of(centre), cy = map.y_of(centre);
  const i64 w = map.width, h = map.height;
  u64 total = 0, owned = 0;
  for (i64 dy = -radius; dy <= radius; dy += step) {
    for (i64 dx = -radius; dx <= radius; dx += step) {
      if (dx * dx + dy * dy > radius * radius) continue;
      ++total;
      const i64 x = cx + dx, y = cy + dy;
      if (x < 0 || y < 0 || x >= w || y >= h) continue;
      if (match.tile_owner[static_cast<usize>(y * w + x)] == realm) ++owned;
    }
  }
  return static_cast<f64>(owned) / static_cast<f64>(std::max<u64>(total, 1));
}

void bot_says(Match& match, u16 speaker, std::span<const std::string_view> lines, u16 listener) {
  WQ_ASSERT(!lines.empty(), "a computer player's line chosen from no lines");
  const u64 z = (u64{match.tick} | (u64{speaker} << 32)) + GOLDEN_GAMMA;
  const std::string_view line = lines[splitmix_finalise(z) % lines.size()];
  match.events.push_back(events::Emote{.player = speaker, .text = std::string(line), .to = listener});
}

}  // namespace wq::sim
