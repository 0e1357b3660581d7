// Freedom Delivery: the USA's bombers, sent from an airport with ten planes at
// a tile of an enemy's land, strike everything hostile within 15 tiles of it
// when the item comes due, unless a SAM of the victim's side covers the tile.

#include <algorithm>
#include <vector>

#include "wq_sim/air/air.h"
#include "wq_sim/air/air_contest.h"
#include "wq_sim/air/common.h"
#include "wq_sim/airlift.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"

namespace wq::sim {

using namespace air;

namespace {

constexpr usize SEEDS_PER_FRONT = 8;
constexpr i64 SEED_RADIUS = 6;

bool built(const Unit& u) {
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s == nullptr || s->pending == 0;
}

// The realm's built Airports holding the planes for bombers, in unit order.
std::vector<u32> bomber_bases(const Match& match, u16 realm) {
  std::vector<u32> out;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm || u.kind != UnitKind::Airport || !built(u)) continue;
    if (airport_fighters(match, realm, u.tile) >= FREEDOM_DELIVERY_PLANES) out.push_back(u.tile);
  }
  return out;
}

// An aim the computer may take: an enemy's tile one of the bases reaches,
// under no SAM of the victim's side, that the item's own check accepts.
bool aim_open(const Match& match, u16 player, const std::vector<u16>& enemies, const std::vector<u32>& bases,
              u32 tile) {
  const u16 owner = match.tile_owner[tile];
  if (!std::binary_search(enemies.begin(), enemies.end(), owner)) return false;
  const TileMap& map = *match.map;
  const bool reached = std::any_of(bases.begin(), bases.end(),
                                   [&](u32 b) { return tile_distance(map, b, tile) <= BOMBER_REACH; });
  if (!reached || sam_check_at(match, owner, tile)) return false;
  return !check_item_aim(match, player, ItemKind::FreedomDelivery, tile).refusal;
}

// The realm's tile nearest the seed within 6 tiles; the lower tile on equal distances.
std::optional<u32> nearest_owned(const Match& match, u16 realm, u32 seed) {
  const TileMap& map = *match.map;
  const i64 sx = map.x_of(seed), sy = map.y_of(seed);
  std::optional<u32> best;
  u64 best_d = 0;
  for (i64 y = std::max<i64>(0, sy - SEED_RADIUS); y <= std::min<i64>(map.height - 1, sy + SEED_RADIUS); ++y) {
    for (i64 x = std::max<i64>(0, sx - SEED_RADIUS); x <= std::min<i64>(map.width - 1, sx + SEED_RADIUS); ++x) {
      const u64 d = static_cast<u64>((x - sx) * (x - sx) + (y - sy) * (y - sy));
      if (d > static_cast<u64>(SEED_RADIUS * SEED_RADIUS)) continue;
      const u32 t = static_cast<u32>(y * map.width + x);
      if (match.tile_owner[t] != realm) continue;
      if (!best || d < best_d || (d == best_d && t < *best)) {
        best = t;
        best_d = d;
      }
    }
  }
  return best;
}

}  // namespace

std::optional<u32> nearest_ready_airport(const Match& match, u16 realm, u32 tile) {
  const TileMap& map = *match.map;
  std::optional<u32> best;
  f64 best_d = 0.0;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm || u.kind != UnitKind::Airport || !built(u)) continue;
    const f64 d = tile_distance(map, u.tile, tile);
    if (d > BOMBER_REACH || airport_contested(match, u.tile)) continue;
    if (airport_fighters(match, realm, u.tile) < FREEDOM_DELIVERY_PLANES) continue;
    if (!best || d < best_d) {
      best = u.tile;
      best_d = d;
    }
  }
  return best;
}

DeliveryAim check_item_aim(const Match& match, u16 player, ItemKind item, u32 tile) {
  constexpr std::string_view OFF_TARGET = "aim it at the land of a realm you may attack";
  if (tile >= match.map->tile_count() || !match.map->is_land(tile)) return {.refusal = OFF_TARGET};
  const u16 owner = match.tile_owner[tile];
  if (owner == player) return {.refusal = "that is your own land"};
  if (owner == 0) return {.refusal = OFF_TARGET};
  if (const auto no = check_aim_target(match, player, owner)) return {.refusal = no};
  if (item != ItemKind::FreedomDelivery) return {.refusal = "that is not what this item is aimed at"};
  if (const std::optional<u32> airport = nearest_ready_airport(match, player, tile)) {
    return {.victim = owner, .airport = *airport};
  }
  const bool has_airport = std::any_of(match.units.begin(), match.units.end(), [player](const Unit& u) {
    return u.alive && u.owner == player && u.kind == UnitKind::Airport;
  });
  return {.refusal = has_airport ? "no airport of yours with 10 fighters is within 150 tiles"
                                 : "you have no airport for the bombers"};
}

void strike_delivery(Match& match, u16 player, u16 victim, u32 airport, u32 tile) {
  const TileMap& map = *match.map;
  if (tile >= map.tile_count()) return;
  if (const std::optional<u32> sam = sam_check_at(match, victim, tile)) {
    match.events.push_back(
        events::DeliveryShotDown{.player = player, .victim = victim, .from = airport, .tile = tile, .sam = *sam});
    return;
  }
  events::DeliveryStruck hit{.player = player, .victim = victim, .from = airport, .tile = tile};
  for (AttackState& a : match.attacks) {
    if (a.finished || !(a.troops > 0.0) || !air_foe(match, player, victim, a.attacker)) continue;
    const bool near = std::any_of(a.front.begin(), a.front.end(),
                                  [&](u32 t) { return tile_distance(map, t, tile) <= FREEDOM_DELIVERY_RADIUS; });
    if (!near) continue;
    const f64 lost = a.troops * FREEDOM_DELIVERY_FRONT_LOSS;
    a.troops -= lost;
    hit.attacks += 1;
    hit.killed += lost;
  }
  std::vector<u32> targets;
  for (const Unit& u : match.units) {
    if (!u.alive || !is_tile_linked_kind(u.kind)) continue;
    if (!air_foe(match, player, victim, u.owner) || tile_distance(map, u.tile, tile) > FREEDOM_DELIVERY_RADIUS) continue;
    targets.push_back(u.tile);
  }
  for (u32 t : targets) {
    const StrikeResult r = air_strike_unit(match, player, t);
    hit.levelled += r.hit ? 1 : 0;
    hit.destroyed += r.destroyed ? 1 : 0;
  }
  match.events.push_back(hit);
}

std::optional<u32> delivery_aim_choice(const Match& match, u16 player) {
  std::vector<u16> enemies;
  for (const AttackState& a : match.attacks) {
    if (a.finished) continue;
    if (a.attacker == player && a.target != 0 && a.target != player) enemies.push_back(a.target);
    if (a.target == player && a.attacker != 0 && a.attacker != player) enemies.push_back(a.attacker);
  }
  std::sort(enemies.begin(), enemies.end());
  enemies.erase(std::unique(enemies.begin(), enemies.end()), enemies.end());
  if (enemies.empty()) return std::nullopt;
  const std::vector<u32> bases = bomber_bases(match, player);
  std::vector<const AttackState*> fronts;
  for (const AttackState& a : match.attacks) {
    if (a.finished || !(a.troops >= 1.0)) continue;
    if (std::binary_search(enemies.begin(), enemies.end(), a.attacker)) fronts.push_back(&a);
  }
  std::stable_sort(fronts.begin(), fronts.end(), [](const AttackState* x, const AttackState* y) {
    return x->troops > y->troops || (x->troops == y->troops && x->id < y->id);
  });
  for (const AttackState* a : fronts) {
    usize seeds = 0;
    for (u32 seed : a->front) {
      if (seeds++ == SEEDS_PER_FRONT) break;
      const std::optional<u32> t = nearest_owned(match, a->attacker, seed);
      if (t && aim_open(match, player, enemies, bases, *t)) return t;
    }
  }
  for (const Unit& u : match.units) {
    if (!u.alive || !is_building_kind(u.kind)) continue;
    if (aim_open(match, player, enemies, bases, u.tile)) return u.tile;
  }
  return std::nullopt;
}

}  // namespace wq::sim
