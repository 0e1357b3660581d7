#include "wq_sim/war/closed.h"

#include <algorithm>

#include "wq_sim/endgame.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/rails/trains.h"
#include "wq_sim/war/fronts.h"

namespace wq::sim {

namespace {

// A clearing destroys every kind but what flies, what orbits, the Strongholds
// and the Supreme Leader.
bool cleared_away(UnitKind kind) {
  switch (kind) {
    case UnitKind::TradePlane:
    case UnitKind::Nuke:
    case UnitKind::Shell:
    case UnitKind::Fighter:
    case UnitKind::Satellite:
    case UnitKind::Stronghold:
    case UnitKind::Leader:
      return false;
    default:
      return true;
  }
}

bool closed_listed(std::span<const u32> tiles, u32 tile) { return std::binary_search(tiles.begin(), tiles.end(), tile); }

}  // namespace

void close_tiles(Match& match, std::span<const u32> tiles) {
  const TileMap& map = *match.map;
  const bool flag_mode = match.flag.has_value();
  const u32 flag_tile = flag_mode ? match.flag->tile : 0;
  std::vector<u32> kept;
  kept.reserve(tiles.size());
  for (u32 t : tiles) {
    if (t >= map.tile_count() || match.closed_mask[t] != 0 || (flag_mode && t == flag_tile)) continue;
    kept.push_back(t);
  }
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  if (kept.empty()) return;

  std::vector<u16> holders;
  for (usize r = 1; r < match.players.size(); ++r) {
    if (match.players[r].tiles > 0) holders.push_back(static_cast<u16>(r));
  }
  for (u32 t : kept) {
    match.closed_mask[t] = 1;
    match.closed_on += 1;
    if (map.is_land(t)) match.closed_land_count += 1;
    mark_changed_rows(match, std::span<const u32>(&t, 1));
    tile_owner_change(match, t, 0);
  }
  const ClearedUnits cleared = clear_units_on_tiles(match, kept, 0, AirheadLossCause::Closed);
  match.events.push_back(events::TilesClosed{.count = static_cast<u32>(kept.size()), .killed = cleared.troops});
  for (u16 r : holders) recent_loss_hold(match, r);
}

ClearedUnits clear_units_on_tiles(Match& match, std::span<const u32> tiles, u16 by, AirheadLossCause cause) {
  ClearedUnits out;
  const usize count = match.units.size();
  for (usize slot = 0; slot < count; ++slot) {
    Unit& u = match.units[slot];
    if (!u.alive || !closed_listed(tiles, u.tile) || !cleared_away(u.kind)) continue;
    const auto* boat = u.data.get_if<UnitData::Transport>();
    const f64 troops = boat != nullptr ? boat->troops : 0.0;
    u.alive = false;
    if (is_building_kind(u.kind) && match.tile_unit[u.tile] == slot + 1) match.tile_unit[u.tile] = 0;
    // A City, Port, Factory or Airport also takes its rails and the trains
    // bound for it with it.
    if (is_station_kind(u.kind)) clear_rail_stops(match, static_cast<u32>(slot));
    match.events.push_back(
        events::UnitDestroyed{.owner = u.owner, .kind = u.kind, .tile = u.tile, .by = by, .troops = troops});
    out.units += 1;
    out.troops += troops;
  }
  for (AttackState& a : match.attacks) drop_front_tiles(a, tiles);
  for (usize i = 0; i < match.air->airheads.size();) {
    const Airhead& hub = match.air->airheads[i];
    if (!closed_listed(tiles, hub.tile)) {
      ++i;
      continue;
    }
    const events::AirheadLost lost{.owner = hub.owner, .victim = hub.victim, .tile = hub.tile, .cause = cause};
    match.air->airheads.erase(match.air->airheads.begin() + static_cast<std::ptrdiff_t>(i));
    match.events.push_back(lost);
  }
  for (Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::Fortress) continue;
    auto* f = u.data.get_if<UnitData::Fortress>();
    if (f == nullptr || f->step >= f->path.size()) continue;
    for (usize i = static_cast<usize>(f->step) + 1; i < f->path.size(); ++i) {
      if (closed_listed(tiles, f->path[i])) {
        f->path.resize(i);
        break;
      }
    }
  }
  return out;
}

std::optional<std::string_view> closed_tile_text(const Match& match, u32 tile) {
  if (match.settings.mode != Mode::Neighbours || !tile_closed(match, tile)) return std::nullopt;
  return is_neighbours_mountain(match, tile) ? "closed mountains" : "the neighbours' land";
}

bool is_neighbours_mountain(const Match& match, u32 tile) {
  return std::binary_search(match.closed_mountains.begin(), match.closed_mountains.end(), tile);
}

}  // namespace wq::sim
