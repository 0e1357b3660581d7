#include "wq_sim/rails/rail_choice.h"

#include <algorithm>
#include <vector>

#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_sim/rails/rail.h"
#include "wq_sim/rails/trains.h"

namespace wq::sim {

namespace {

constexpr u64 NEAREST_LINK_SQ = 15 * 15;
constexpr u64 RAIL_CHOICE_HUB_REACH_SQ = 160 * 160;
constexpr i64 RAIL_CHOICE_ROUTE_MARGIN = 25;

bool linked(const Match& match, u32 a, u32 b) {
  return std::any_of(match.rails.begin(), match.rails.end(),
                     [a, b](const Rail& r) { return (r.from == a && r.to == b) || (r.from == b && r.to == a); });
}

// Built stations of the realm or its allies that a Freight Hub would newly link: at least three.
bool hub_opens_links(const Match& match, u16 realm, u32 factory) {
  const TileMap& map = *match.map;
  const u32 tile = match.units[factory].tile;
  u32 found = 0;
  for (const Unit& u : match.units) {
    if (u.index == factory || !u.alive || !is_station_kind(u.kind)) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    if (s != nullptr && s->pending != 0) continue;
    if (u.owner != realm && !realms_allied(match, realm, u.owner)) continue;
    const u64 d = sq_tile_distance(map, tile, u.tile);
    if (d < NEAREST_LINK_SQ || d > RAIL_CHOICE_HUB_REACH_SQ || linked(match, factory, u.index)) continue;
    const i64 ax = map.x_of(tile), ay = map.y_of(tile), bx = map.x_of(u.tile), by = map.y_of(u.tile);
    const SearchBox box{std::min(ax, bx) - RAIL_CHOICE_ROUTE_MARGIN, std::max(ax, bx) + RAIL_CHOICE_ROUTE_MARGIN,
                        std::min(ay, by) - RAIL_CHOICE_ROUTE_MARGIN, std::max(ay, by) + RAIL_CHOICE_ROUTE_MARGIN};
    if (!land_reachable(match, tile, u.tile, box)) continue;
    if (++found == 3) return true;
  }
  return false;
}

u32 factories_with(const Match& match, u16 realm, PickKind pick) {
  u32 n = 0;
  for (u32 t : picks_of(match, realm, pick)) n += unit_on_tile(match, t)->kind == UnitKind::Factory ? 1 : 0;
  return n;
}

// The realm's Factory nearest the point (squared distance, then the lower tile).
std::optional<u32> factory_nearest(const Match& match, u16 realm, f64 x, f64 y) {
  const TileMap& map = *match.map;
  std::optional<u32> best;
  f64 best_d = 0.0;
  u32 best_tile = 0;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm || u.kind != UnitKind::Factory) continue;
    const f64 dx = static_cast<f64>(map.x_of(u.tile)) + 0.5 - x, dy = static_cast<f64>(map.y_of(u.tile)) + 0.5 - y;
    const f64 d = dx * dx + dy * dy;
    if (!best || d < best_d || (d == best_d && u.tile < best_tile)) {
      best = u.index;
      best_d = d;
      best_tile = u.tile;
    }
  }
  return best;
}

bool at_war_with_anyone(const Match& match, u16 realm) {
  for (u16 other = 1; other < match.players.size(); ++other) {
    if (realms_at_war(match, realm, other)) return true;
  }
  return false;
}

// Arms Works for the Factory nearest the front of the realm's first running
// attack on a realm that is no friend, while it is at war and short of troops.
bool arms_wanted(const Match& match, u16 realm, u32 factory) {
  const Realm& r = match.players[realm];
  if (!at_war_with_anyone(match, realm) || !(r.troops < 0.7 * realm_troop_cap(match, realm))) return false;
  if (factories_with(match, realm, PickKind::ArmsWorks) >= 4) return false;
  for (const AttackState& a : match.attacks) {
    if (a.finished || a.attacker != realm || a.target == 0 || realms_are_friends(match, realm, a.target)) continue;
    const std::optional<FrontCentre> centre = attack_front_centre(match, a);
    if (!centre) continue;
    return factory_nearest(match, realm, centre->x, centre->y) == factory;
  }
  return false;
}

}  // namespace

std::optional<PickKind> factory_path_choice(const Match& match, u16 realm, u32 factory) {
  if (match.settings.part3_off.factory_lab || factory >= match.units.size()) return std::nullopt;
  if (hub_opens_links(match, realm, factory)) return PickKind::FreightHub;
  if (arms_wanted(match, realm, factory)) return PickKind::ArmsWorks;
  if (factories_with(match, realm, PickKind::Foundry) < 3) return PickKind::Foundry;
  return std::nullopt;
}

}  // namespace wq::sim
