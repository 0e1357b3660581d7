#include "wq_sim/game/queries.h"

#include "wq_base/numeric.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"

namespace wq::sim {

namespace {

i64 sq_distance(const TileMap& map, u32 a, u32 b) { return static_cast<i64>(sq_tile_distance(map, a, b)); }

// The realm's live unit of the kind at a straight-line distance below `limit`.
bool unit_closer_than(const Match& match, u16 realm, UnitKind kind, u32 tile, f64 limit) {
  const TileMap& map = *match.map;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm || u.kind != kind) continue;
    if (tile_distance(map, u.tile, tile) < limit) return true;
  }
  return false;
}

bool blocking_kind(UnitKind kind) {
  switch (kind) {
    case UnitKind::City:
    case UnitKind::Port:
    case UnitKind::DefensePost:
    case UnitKind::MissileSilo:
    case UnitKind::SamLauncher:
    case UnitKind::Factory:
    case UnitKind::Airport:
    case UnitKind::Reactor:
    case UnitKind::Laboratory:
    case UnitKind::LaunchPad:
    case UnitKind::Stronghold:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool attack_live(const AttackState& attack) { return !attack.finished && !attack.retreating; }

const TileSet& attack_front_tiles(const AttackState& attack) { return attack.front; }

u32 attack_started_at(const AttackState& attack) { return attack.started_at; }

f64 troops_at_realm(const Match& match, u16 realm) {
  f64 sum = 0.0;
  for (const AttackState& a : match.attacks) {
    if (attack_live(a) && a.target == realm) sum += a.troops;
  }
  return sum;
}

const AttackState* strongest_attack_of(const Match& match, u16 realm) {
  const AttackState* best = nullptr;
  for (const AttackState& a : match.attacks) {
    if (!attack_live(a) || a.attacker != realm || a.target == 0) continue;
    if (best == nullptr) {
      best = &a;
      continue;
    }
    const auto order = total_cmp(a.troops, best->troops);
    if (order > 0 || (order == 0 && a.id < best->id)) best = &a;
  }
  return best;
}

bool front_post_cover(const Match& match, const AttackState& attack, f64 reach) {
  const TileMap& map = *match.map;
  const TileSet& front = attack_front_tiles(attack);
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != attack.target || u.kind != UnitKind::DefensePost) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    if (s != nullptr && s->pending != 0) continue;
    for (u32 tile : front) {
      if (tile_distance(map, u.tile, tile) <= reach) return true;
    }
  }
  return false;
}

bool city_near_fortress(const Match& match, u16 realm, u32 tile) {
  return unit_closer_than(match, realm, UnitKind::City, tile, 30.0);
}

bool post_within_18(const Match& match, u16 realm, u32 tile) {
  return unit_closer_than(match, realm, UnitKind::DefensePost, tile, 18.0);
}

bool post_within(const Match& match, u16 realm, u32 tile, f64 distance) {
  return unit_closer_than(match, realm, UnitKind::DefensePost, tile, distance);
}

std::vector<u16> realms_with_land(const Match& match, u32 min_tiles) {
  std::vector<u16> out;
  const bool classic = match.settings.mode == Mode::Classic;
  for (const Realm& r : match.players) {
    if (r.id == 0 || !r.seated || r.tiles < min_tiles || r.withdrawn || r.outsider) continue;
    if (!classic && r.kind == RealmKind::Tribe) continue;
    out.push_back(r.id);
  }
  return out;
}

std::optional<u32> nearest_set_tile(const Match& match, const TileSet& tiles, i64 x, i64 y) {
  const TileMap& map = *match.map;
  std::optional<u32> best;
  i64 best_d = 0;
  i64 best_x = 0, best_y = 0;
  for (u32 t : tiles) {
    const i64 tx = map.x_of(t), ty = map.y_of(t);
    const i64 d = (tx - x) * (tx - x) + (ty - y) * (ty - y);
    if (!best || d < best_d || (d == best_d && (ty < best_y || (ty == best_y && tx < best_x)))) {
      best = t;
      best_d = d;
      best_x = tx;
      best_y = ty;
    }
  }
  return best;
}

std::optional<RaidSite> raid_site(const Match& match, u16 target, const std::set<u32>& near,
                                  std::span<const u32> launch, f64 px, f64 py) {
  const TileMap& map = *match.map;
  std::optional<RaidSite> best;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != target || !blocking_kind(u.kind)) continue;
    if (const auto* s = u.data.get_if<UnitData::Stronghold>(); s != nullptr && s->keep == KeepKind::Pass) continue;
    bool close = false;
    for (u32 t : near) {
      if (tile_distance(map, u.tile, t) <= 15.0) {
        close = true;
        break;
      }
    }
    if (!close) continue;
    std::optional<u32> from;
    i64 from_d = 0;
    for (u32 l : launch) {
      const i64 d = sq_distance(map, u.tile, l);
      if (d > 22'500) continue;
      if (!from || d < from_d || (d == from_d && l < *from)) {
        from = l;
        from_d = d;
      }
    }
    if (!from) continue;
    const f64 dx = static_cast<f64>(map.x_of(u.tile)) + 0.5 - px;
    const f64 dy = static_cast<f64>(map.y_of(u.tile)) + 0.5 - py;
    const f64 d = dx * dx + dy * dy;
    if (best) {
      const auto order = total_cmp(d, best->distance_sq);
      if (order > 0 || (order == 0 && u.tile > best->structure)) continue;
    }
    best = RaidSite{.structure = u.tile, .launch = *from, .distance_sq = d};
  }
  return best;
}

bool air_hostile(const Match& match, u16 a, u16 b) {
  if (a != 0 && b != 0 && a != b) {
    if (match.diplomacy->blocked_pairs.contains({a, b}) || match.diplomacy->blocked_pairs.contains({b, a})) return true;
    for (const AttackState& at : match.attacks) {
      if (at.finished) continue;
      if ((at.attacker == a && at.target == b) || (at.attacker == b && at.target == a)) return true;
    }
  }
  if (match.settings.part3_off.air_hostile) return false;
  const auto seated_alive = [&match](u16 id) {
    return id < match.players.size() && match.players[id].seated && match.players[id].alive;
  };
  if (a < match.players.size() && match.players[a].air_focus == b && seated_alive(b)) return true;
  if (b < match.players.size() && match.players[b].air_focus == a && seated_alive(a)) return true;
  return false;
}

}  // namespace wq::sim
