#include "wq_sim/cultures/horse.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "wq_base/numeric.h"
#include "wq_sim/airlift.h"
#include "wq_sim/bots/orderings.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/map_helpers.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/navy/sea_router.h"
#include "wq_sim/side_orders.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/attack.h"
#include "wq_sim/war/landing.h"

namespace wq::sim {

namespace {

constexpr f64 PORT_REACH = 200.0;
constexpr usize BEACH_SAMPLES = 24;

bool greek(const Match& match, u16 realm) {
  return realm < match.players.size() && realm_culture(match, realm) == Culture::Greece;
}

// The realm's finished ports on a shore, in unit order, as unit slots.
std::vector<u32> realm_ports(const Match& match, u16 realm) {
  std::vector<u32> out;
  for (usize i = 0; i < match.units.size(); ++i) {
    const Unit& u = match.units[i];
    if (!u.alive || u.owner != realm || u.kind != UnitKind::Port || !is_shore(*match.map, u.tile)) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    if (s != nullptr && s->pending == 0) out.push_back(static_cast<u32>(i));
  }
  return out;
}

std::vector<u32> water_neighbours(const TileMap& map, u32 tile) {
  std::vector<u32> out;
  const NeighbourList list = neighbour_list(map, tile);
  for (u32 n : neighbour_slice(list)) {
    if (!map.is_land(n)) out.push_back(n);
  }
  return out;
}

bool item_blocks_horse(const Realm& r) {
  if (!r.item_running) return false;
  const ItemKind k = r.item_running->kind;
  return k == ItemKind::TrojanHorse || k == ItemKind::FreedomDelivery || k == ItemKind::Doomsday;
}

}  // namespace

HorseAim check_trojan_horse(const Match& match, u16 realm, u32 tile) {
  const auto no = [](std::string_view text) { return HorseAim{.refusal = text}; };
  if (!match.settings.cultures) return no("cultures are off in this match");
  if (!greek(match, realm)) return no("you have no Trojan Horse");
  const TileMap& map = *match.map;
  if (tile >= map.tile_count() || !is_shore(map, tile)) return no("not an enemy coast");
  if (const auto closed = closed_land_refusal(match, tile)) return no(*closed);
  const u16 owner = match.tile_owner[tile];
  if (owner == 0 || owner == realm || realms_are_friends(match, realm, owner)) return no("not an enemy coast");
  if (const auto aim = check_aim_target(match, realm, owner)) return no(*aim);
  if (stronghold_at_tile_is_active(match, tile)) return no("a fortress holds that beach");
  return HorseAim{.target = owner};
}

HorseAim check_port_reach(Match& match, u16 realm, u32 tile) {
  HorseAim aim = check_trojan_horse(match, realm, tile);
  if (aim.refusal) return aim;
  const std::optional<u32> port = sea_reach_port(match, tile, realm_ports(match, realm));
  if (!port) return HorseAim{.refusal = "no port within reach by sea"};
  aim.port = *port;
  return aim;
}

std::optional<u32> sea_reach_port(Match& match, u32 beach, const std::vector<u32>& ports) {
  refresh_map_after_terrain_change(match);
  const TileMap& map = *match.map;
  const std::vector<u32> shore = water_neighbours(map, beach);
  // (the port's distance to the beach, port tile, launch water, landing water).
  std::vector<SeaLink> pairs;
  for (u32 slot : ports) {
    const u32 port = match.units[slot].tile;
    const f64 d = tile_distance(map, port, beach);
    for (u32 from : water_neighbours(map, port)) {
      const u32 body = water_body(match, from);
      if (body == 0) continue;
      for (u32 to : shore) {
        if (water_body(match, to) == body) pairs.push_back({d, port, from, to});
      }
    }
  }
  order_sea_links(pairs);
  for (const auto& [d, port, from, to] : pairs) {
    const std::optional<SeaRoute> route = sea_route(match, from, to);
    if (route && !route->empty() && route->size() - 1 <= TROJAN_ROUTE_STEPS) return port;
  }
  return std::nullopt;
}

bool fortress_can_reach(const Match& match, u16 realm, u32 tile) {
  if (realm == 0) return false;
  const TileMap& map = *match.map;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm) continue;
    const auto* f = u.data.get_if<UnitData::Fortress>();
    if (f == nullptr || f->next_shot > match.tick || f->stunned_until > match.tick) continue;
    if (sq_tile_distance(map, u.tile, tile) <= 900) return true;
  }
  return false;
}

std::optional<u32> pick_horse_beach(Match& match, u16 realm) {
  if (!match.settings.cultures || !greek(match, realm) || item_blocks_horse(match.players[realm])) return std::nullopt;
  std::optional<u16> enemy;
  for (const AttackState& a : match.attacks) {
    if (a.finished || a.retreating || a.target == 0 || (a.attacker != realm && a.target != realm)) continue;
    enemy = a.attacker == realm ? a.target : a.attacker;
    break;
  }
  if (!enemy || *enemy >= match.players.size()) return std::nullopt;
  const std::vector<u32> ports = realm_ports(match, realm);
  if (ports.empty()) return std::nullopt;
  const TileMap& map = *match.map;
  std::vector<u32> coast;
  for (u32 b : border_tiles(match, *enemy)) {
    if (is_shore(map, b)) coast.push_back(b);
  }
  const usize step = std::max<usize>(1, coast.size() / BEACH_SAMPLES);
  const Realm& e = match.players[*enemy];
  const f64 per_tile = e.troops / static_cast<f64>(std::max<u32>(e.tiles, 1));
  std::vector<LandingCandidate> candidates;
  for (usize i = 0, taken = 0; i < coast.size() && taken < BEACH_SAMPLES; i += step, ++taken) {
    const u32 m = coast[i];
    const bool near_port = std::any_of(ports.begin(), ports.end(), [&](u32 slot) {
      return tile_distance(map, match.units[slot].tile, m) <= PORT_REACH;
    });
    if (!near_port || check_trojan_horse(match, realm, m).refusal) continue;
    const bool posted = fortress_can_reach(match, *enemy, m);
    u64 count = 0;
    const i64 mx = map.x_of(m), my = map.y_of(m);
    for (i64 y = std::max<i64>(my - 15, 0); y <= std::min<i64>(my + 15, i64{map.height} - 1); ++y) {
      for (i64 x = std::max<i64>(mx - 15, 0); x <= std::min<i64>(mx + 15, i64{map.width} - 1); ++x) {
        const u32 t = static_cast<u32>(y * i64{map.width} + x);
        if ((x - mx) * (x - mx) + (y - my) * (y - my) <= 225 && map.is_land(t) && match.tile_owner[t] == *enemy) ++count;
      }
    }
    candidates.push_back(LandingCandidate{static_cast<f64>(count) * per_tile, posted, m});
  }
  sort_landing_spots(candidates);
  for (const LandingCandidate& c : candidates) {
    if (sea_reach_port(match, c.tile, ports)) return c.tile;
  }
  return std::nullopt;
}

void land_trojan_horse(Match& match, u16 realm, u16 target, u32 tile) {
  const TileMap& map = *match.map;
  const auto fizzle = [&] { push_horse_fizzled(match, realm, tile); };
  if (!match.settings.cultures || !greek(match, realm) || target == 0 || tile >= map.tile_count()) return fizzle();
  const Realm& r = match.players[realm];
  if (!r.seated || !r.alive) return fizzle();
  if (match.tile_owner[tile] != target || !is_shore(map, tile) || tile_closed_or_protected(match, tile)) return fizzle();
  if (stronghold_at_tile_is_active(match, tile) || check_aim_target(match, realm, target)) return fizzle();
  if (jammed_until(match, realm).first) return fizzle();
  const bool posted = fortress_can_reach(match, target, tile);
  const f64 share = r.troops * (posted ? TROJAN_POSTED_SHARE : TROJAN_HORSE_SHARE);
  if (!(share >= 1.0)) return fizzle();
  match.players[realm].troops -= std::min(match.players[realm].troops, share);
  match.events.push_back(
      events::HorseLanded{.player = realm, .victim = target, .tile = tile, .troops = share, .posted = posted});
  const Seizure taken = seize_landing(match, realm, target, tile, share, true);
  raise_camp(match, realm, tile);
  const f64 left = taken.troops_left;
  if (left < 1.0) return;
  const Realm& victim = match.players[target];
  if (victim.tiles >= (victim.outsider ? 8u : 100u) || holds_flag(match, target)) {
    start_attack(match, realm, target, left, ATTACK_LANDING, tile, taken.region);
    return;
  }
  conquer_realm(match, target, realm);
  match.players[realm].troops += left;
}

}  // namespace wq::sim
