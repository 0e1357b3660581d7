#include "wq_view/services/match_services.h"

#include <algorithm>
#include <compare>
#include <variant>

#include "wq_sim/airlift.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/map.h"
#include "wq_sim/game/pick_rules.h"

namespace wq::view {

render::Vec3 arc_point(render::Vec3 p, render::Vec3 q, f32 height, f32 t) {
  const f32 lift = 4.0f * height * t * (1.0f - t);
  return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t + lift, p.z + (q.z - p.z) * t};
}

std::string realm_name_of(const sim::Match& match, u16 realm) {
  if (realm >= match.players.size()) return {};
  return match.players[realm].name;
}

bool shore_target_test(const sim::Match& match, u16 realm, u32 reference, bool unowned_only, u32 tile) {
  const sim::TileMap& map = *match.map;
  if (tile >= map.tile_count() || reference >= map.tile_count()) return false;
  const u16 owner = match.tile_owner[tile];
  if (unowned_only) {
    if (owner != 0) return false;
  } else if (owner == 0 || owner == realm || sim::check_aim_target(match, realm, owner).has_value()) {
    return false;
  }
  if (!sim::is_shore(map, tile)) return false;
  const f64 d = sim::tile_distance(map, reference, tile);
  return d >= 30.0 && d < 150.0;
}

std::vector<u32> shore_targets(const sim::Match& match, u16 realm, u32 reference, bool unowned_only) {
  std::vector<u32> out;
  const u32 n = static_cast<u32>(match.map->tile_count());
  for (u32 t = 0; t < n; ++t)
    if (shore_target_test(match, realm, reference, unowned_only, t)) out.push_back(t);
  return out;
}

std::optional<NearestOwned> nearest_owned_tile(const sim::Match& match, const sim::Realm& realm, f64 x, f64 y) {
  const u32 width = match.map->width;
  const u32 n = static_cast<u32>(match.map->tile_count());
  std::optional<NearestOwned> best;
  for (u32 t = 0; t < n && t < match.tile_owner.size(); ++t) {
    if (match.tile_owner[t] != realm.id) continue;
    const f64 dx = static_cast<f64>(t % width) + 0.5 - x;
    const f64 dy = static_cast<f64>(t / width) + 0.5 - y;
    const f64 d = dx * dx + dy * dy;
    if (!best || std::strong_order(d, best->distance_sq) < 0) best = NearestOwned{d, realm.id};
  }
  return best;
}

bool free_land_in_band(const sim::Match& match, u32 reference, DistanceBand band, u32 tile) {
  const sim::TileMap& map = *match.map;
  if (tile >= map.tile_count() || reference >= map.tile_count()) return false;
  if (!map.is_land(tile)) return false;
  if (tile < match.tile_unit.size() && match.tile_unit[tile] != 0) return false;
  for (const sim::Unit& u : match.units)
    if (u.alive && u.tile == tile) return false;
  const f64 d = sim::tile_distance(map, reference, tile);
  if (d < band.min) return false;
  return band.max_excluded ? d < band.max : d <= band.max;
}

namespace {

// The warship in the slot that is not held at its post.
const sim::UnitData::Warship* free_warship(const sim::Match& match, u32 slot) {
  if (slot >= match.units.size()) return nullptr;
  const sim::Unit& u = match.units[slot];
  const auto* w = u.data.get_if<sim::UnitData::Warship>();
  if (w == nullptr || u.kind != sim::UnitKind::Warship) return nullptr;
  if (match.navy->held_ships.contains(slot)) return nullptr;
  return w;
}

}  // namespace

std::optional<WarshipPatrol> warship_patrol_near(const sim::Match& match, u32 reference, u32 slot) {
  const auto* w = free_warship(match, slot);
  if (w == nullptr || w->mend.value.index() != 0) return std::nullopt;
  const sim::TileMap& map = *match.map;
  if (w->patrol_center >= map.tile_count() || reference >= map.tile_count()) return std::nullopt;
  const f64 d = sim::tile_distance(map, w->patrol_center, reference);
  if (d > 400.0) return std::nullopt;
  const u32 radius = sim::has_research(match, match.units[slot].owner, sim::TechId::Rocketry) ? 225 : 150;
  return WarshipPatrol{d, sim::unit_id_of(match, slot), w->patrol_center, radius};
}

std::optional<u32> warship_patrol_tile(const sim::Match& match, u32 slot) {
  const auto* w = free_warship(match, slot);
  const u32 n = static_cast<u32>(match.map->tile_count());
  if (w == nullptr || n == 0) return std::nullopt;
  return w->patrol_center % n;
}

bool emit_seat_order(const ScriptedSeat& seat, const sim::Match& match, u16 realm, const sim::Action& action,
                     std::vector<sim::Intent>& turn) {
  if (seat.control == 3 && seat.allows && !seat.allows(match, action)) return false;
  if (const auto* r = action.get_if<sim::actions::Research>()) {
    if (std::find(seat.refused_research.begin(), seat.refused_research.end(), r->tech) != seat.refused_research.end())
      return false;
  }
  turn.push_back(sim::Intent{realm, action});
  return true;
}

std::string_view fortress_mode_name(sim::FortressOrder mode) {
  switch (mode) {
    case sim::FortressOrder::Sent: return "Sent";
    case sim::FortressOrder::Home: return "Home";
    case sim::FortressOrder::Follow: return "Follow";
  }
  return "Sent";
}

}  // namespace wq::view
