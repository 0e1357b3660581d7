#include "wq_sim/navy/rings.h"

#include "wq_sim/game/navy_record.h"
#include "wq_sim/map.h"
#include "wq_sim/navy/common.h"

namespace wq::sim {

ShipReach ship_reach(const Match& match, u16 realm) {
  if (rocketry(match, realm)) return ShipReach{.ship = static_cast<f32>(WARSHIP_GUN_REACH_ROCKETRY),
                                            .patrol = static_cast<f32>(WARSHIP_WATCH_ROCKETRY),
                                            .limit = 150};
  return ShipReach{};
}

std::vector<ShipRing> warship_rings(const Match& match, u32 slot, RingStyle patrol, RingStyle ship, RingStyle lone) {
  if (slot >= match.units.size()) return {};
  const Unit& u = match.units[slot];
  const auto* w = u.data.get_if<UnitData::Warship>();
  if (w == nullptr) return {};
  const TileMap& map = *match.map;
  const ShipReach reach = ship_reach(match, u.owner);
  const auto centre = [&map](u32 tile) {
    return std::pair{static_cast<f32>(map.x_of(tile)) + 0.5f, static_cast<f32>(map.y_of(tile)) + 0.5f};
  };
  const auto [sx, sz] = centre(u.tile);
  if (match.navy->held_ships.contains(slot)) return {ShipRing{sx, sz, reach.ship, lone.colour, lone.width, 1}};
  const bool away = w->target.has_value() || tile_distance(map, u.tile, w->patrol_center) > reach.limit;
  const auto [px, pz] = centre(w->patrol_center);
  return {ShipRing{px, pz, reach.patrol, patrol.colour, away ? patrol.width * 0.6f : patrol.width, 0},
          ShipRing{sx, sz, reach.ship, ship.colour, ship.width, 1}};
}

}  // namespace wq::sim
