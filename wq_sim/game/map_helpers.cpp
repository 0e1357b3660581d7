#include "wq_sim/game/map_helpers.h"

#include <algorithm>
#include <string>
#include <variant>

#include "wq_base/panic.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_sim/navy/navy.h"

namespace wq::sim {

namespace {

u32 mass_of(const TileMap& map, u32 tile) { return tile < map.land_labels.size() ? map.land_labels[tile] : 0; }
u64 mass_size(const TileMap& map, u32 mass) { return mass < map.land_sizes.size() ? map.land_sizes[mass] : 0; }

}  // namespace

bool landmass_comparable(const TileMap& map, u32 a, u32 b) {
  const u32 ra = mass_of(map, a), rb = mass_of(map, b);
  if (ra != 0 && ra == rb) return true;
  if (ra == 0 || ra >= map.land_sizes.size()) return true;
  const u64 twice_b = rb == 0 ? 0 : mass_size(map, rb) * 2;
  return twice_b >= mass_size(map, ra);
}

bool landmass_outside_circles(const TileMap& map, std::span<const Circle> circles, u32 a, u32 b) {
  if (!landmass_comparable(map, a, b)) return false;
  const i64 x = map.x_of(b), y = map.y_of(b);
  return std::none_of(circles.begin(), circles.end(), [x, y](const Circle& c) {
    const i64 dx = x - c.x, dy = y - c.y, r = c.r;
    return r * r >= dx * dx + dy * dy;
  });
}

bool point_within_150(const TileMap& map, f64 px, f64 py, u32 tile) {
  const f64 dx = static_cast<f64>(map.x_of(tile)) + 0.5 - px;
  const f64 dy = static_cast<f64>(map.y_of(tile)) + 0.5 - py;
  const f64 d2 = dx * dx + dy * dy;
  if (!(d2 > 0.0)) return true;
  return det_sqrt(d2) < 150.0;
}

bool free_open_tile(const Match& match, u32 bound, u32 tile) {
  return tile < bound && tile < match.tile_owner.size() && match.tile_owner[tile] == 0 && !tile_closed(match, tile) &&
         !in_closed_circle(match, tile);
}

bool tile_usable_by(const Match& match, u16 realm, u32 flags, u32 tile) {
  if (tile >= match.tile_owner.size() || match.tile_owner[tile] != realm) return false;
  const u32 link = match.tile_unit[tile];
  const Unit* linked = link != 0 && link - 1 < match.units.size() ? &match.units[link - 1] : nullptr;
  if (linked != nullptr && linked->alive && linked->kind == UnitKind::Stronghold) return false;
  if (tile_closed(match, tile) || in_closed_circle(match, tile)) return false;
  return linked == nullptr || (flags & 1) != 0 || !linked->alive;
}

u64 buildable_sites_near(const Match& match, u16 realm, u32 tile) {
  const TileMap& map = *match.map;
  const i64 cx = map.x_of(tile), cy = map.y_of(tile);
  u64 count = 0;
  for (i64 y = std::max<i64>(cy - 40, 0); y <= std::min<i64>(cy + 40, i64{map.height} - 1); ++y) {
    for (i64 x = std::max<i64>(cx - 40, 0); x <= std::min<i64>(cx + 40, i64{map.width} - 1); ++x) {
      const u32 t = static_cast<u32>(y * map.width + x);
      // Every one of the three kinds is refused on another realm's land, so
      // the checks are asked only on the realm's own.
      if (match.tile_owner[t] != realm || tile_distance(map, t, tile) > 40.0) continue;
      if (!build_refusal(match, realm, UnitKind::City, t) || !build_refusal(match, realm, UnitKind::Port, t) ||
          !build_refusal(match, realm, UnitKind::DefensePost, t)) {
        count += 1;
      }
    }
  }
  return count;
}

std::optional<u32> nearest_base_with_room(const Match& match, std::span<const NavalBase> bases, u16 realm, u32 body,
                                          u32 tile, bool need_room) {
  const TileMap& map = *match.map;
  std::optional<u32> best;
  f64 best_d = 0.0;
  for (const NavalBase& base : bases) {
    if (base.owner != realm || base.tile >= map.tile_count()) continue;
    const bool on_body = any_neighbour_at(map, base.tile, map.x_of(base.tile), [&](u32 n) {
      return !map.is_land(n) && water_body(match, n) == body;
    });
    if (!on_body) continue;
    if (need_room) {
      u32 docked = 0;
      for (const Unit& u : match.units) {
        if (!u.alive || u.owner != realm || u.kind != UnitKind::Warship) continue;
        const auto* w = u.data.get_if<UnitData::Warship>();
        const auto* dock = w != nullptr ? std::get_if<ShipMend::Docked>(&w->mend.value) : nullptr;
        if (dock != nullptr && dock->port == base.tile) docked += 1;
      }
      if (docked >= base.capacity) continue;
    }
    const f64 d = tile_distance(map, base.tile, tile);
    if (!best || d < best_d) {
      best = base.tile;
      best_d = d;
    }
  }
  return best;
}

void chunk_scan_step(const Match& match, ChunkScan& scan, i32 x, i32 y) {
  const TileMap& map = *match.map;
  if (x < 0 || y < 0 || u32(x) >= map.width || u32(y) >= map.height) return;
  const u32 tile = u32(x) + u32(y) * map.width;
  if (match.tile_owner[tile] != scan.realm || map.land_labels[tile] != scan.landmass) return;
  const i64 column = x / 35, row = y / 35;
  const bool listed = scan.chunk_test && (scan.chunk_test(column - 1, row) || scan.chunk_test(column, row) ||
                                          scan.chunk_test(column + 1, row));
  if (listed) {
    scan.tiles.push_back(tile);
    return;
  }
  const i64 dx = i64{x} - scan.x0, dy = i64{y} - scan.y0;
  const i64 d2 = dx * dx + dy * dy;
  if (!scan.nearest || d2 < scan.nearest_d2 || (d2 == scan.nearest_d2 && tile < *scan.nearest)) {
    scan.nearest = tile;
    scan.nearest_d2 = d2;
  }
}

void push_horse_fizzled(Match& match, u16 player, u32 tile) {
  match.events.push_back(events::HorseFizzled{.player = player, .tile = tile});
}

void nation_reply_line(Match& match, u16 realm, std::span<const std::string_view> lines, u16 listener) {
  WQ_ASSERT(!lines.empty(), "a nation's line chosen from no lines");
  if (realm >= match.players.size() || match.players[realm].kind != RealmKind::Nation) return;
  bot_says(match, realm, lines, listener);
}

}  // namespace wq::sim
