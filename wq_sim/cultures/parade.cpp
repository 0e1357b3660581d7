// An AI nation's Military Parade: the enemy City or border centre that its
// silos can strike best with few SAM Launchers in the way.
#include <algorithm>
#include <vector>

#include "wq_sim/bots/neighbours.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"

namespace wq::sim {

namespace {

struct SiloChoice {
  u32 silo = 0;
  bool parade_square = false;
};

// Of the realm's silos that may launch at the tile, one with a Parade Square
// first, then the nearest (the earlier slot on equal distances).
std::optional<SiloChoice> silo_for(const Match& match, u16 realm, std::span<const u32> silos, u32 tile) {
  std::optional<SiloChoice> best;
  f64 best_distance = 0.0;
  for (u32 silo : silos) {
    if (check_parade_launch(match, realm, silo, tile)) continue;
    const bool square = silo_has_parade_square(match, realm, silo);
    const f64 d = tile_distance(*match.map, match.units[silo].tile, tile);
    if (!best || (square && !best->parade_square) || (square == best->parade_square && d < best_distance)) {
      best = SiloChoice{.silo = silo, .parade_square = square};
      best_distance = d;
    }
  }
  return best;
}

// The realms, tribes left out, at war with the realm by a running attack either way.
std::vector<u16> running_enemies(const Match& match, u16 realm) {
  std::vector<u16> out;
  for (const AttackState& a : match.attacks) {
    if (a.finished || a.retreating) continue;
    u16 other = 0;
    if (a.attacker == realm) other = a.target;
    if (a.target == realm) other = a.attacker;
    if (other == 0 || other == realm || other >= match.players.size()) continue;
    if (match.players[other].kind == RealmKind::Tribe) continue;
    out.push_back(other);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// How many of the enemy's SAM Launchers reach the tile.
u32 sams_covering(const Match& match, u16 enemy, u32 tile) {
  u32 n = 0;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != enemy || u.kind != UnitKind::SamLauncher) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    const u32 level = std::max<u32>(s != nullptr ? s->level : 1, 1);
    f64 reach = 170.0 - 480.0 / static_cast<f64>(level + 5);
    if (part3_pick_live(match, u.tile, PickKind::Radar)) reach += 25.0;
    if (tile_distance(*match.map, u.tile, tile) <= reach) ++n;
  }
  return n;
}

constexpr i64 SHARE_RADIUS = 30;

// The enemy's share of the disc of radius 30 around the tile; offsets beyond
// the map's edge count as not the enemy's.
f64 land_share(const Match& match, u16 enemy, u32 tile) {
  const TileMap& map = *match.map;
  const i64 cx = map.x_of(tile);
  const i64 cy = map.y_of(tile);
  u32 owned = 0;
  u32 offsets = 0;
  for (i64 dy = -SHARE_RADIUS; dy <= SHARE_RADIUS; ++dy) {
    for (i64 dx = -SHARE_RADIUS; dx <= SHARE_RADIUS; ++dx) {
      if (dx * dx + dy * dy > SHARE_RADIUS * SHARE_RADIUS) continue;
      ++offsets;
      const i64 x = cx + dx;
      const i64 y = cy + dy;
      if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) continue;
      owned += match.tile_owner[static_cast<u32>(y * map.width + x)] == enemy ? 1 : 0;
    }
  }
  return static_cast<f64>(owned) / static_cast<f64>(offsets);
}

bool border_within_40(const Match& match, u16 realm, u32 tile) {
  for (u32 b : border_tiles(match, realm)) {
    if (sq_tile_distance(*match.map, b, tile) < 1600) return true;
  }
  return false;
}

struct ParadeCandidate {
  u32 tile = 0;
  f64 weight = 0.0;
};

}  // namespace

std::optional<ItemTarget> parade_aim(const Match& match, u16 realm) {
  std::vector<u32> silos;
  for (const Unit& u : match.units) {
    if (u.alive && u.owner == realm && u.kind == UnitKind::MissileSilo) silos.push_back(u.index);
  }
  if (silos.empty()) return std::nullopt;
  const TileMap& map = *match.map;
  std::optional<ItemTarget::SiloAt> answer;
  bool answer_square = false;
  f64 answer_score = 0.0;
  for (u16 enemy : running_enemies(match, realm)) {
    std::vector<ParadeCandidate> candidates;
    for (const Unit& u : match.units) {
      if (!u.alive || u.owner != enemy || u.kind != UnitKind::City) continue;
      const auto* s = u.data.get_if<UnitData::Structure>();
      candidates.push_back({u.tile, static_cast<f64>(std::max<u32>(s != nullptr ? s->level : 1, 1))});
    }
    const RegionCentre centre = border_region_centres(match, enemy);
    if (centre.found && centre.x >= 0 && centre.y >= 0 && centre.x < i64{map.width} && centre.y < i64{map.height}) {
      candidates.push_back({static_cast<u32>(centre.y * map.width + centre.x), 1.0});
    }
    for (const ParadeCandidate& c : candidates) {
      if (match.tile_owner[c.tile] != enemy || border_within_40(match, realm, c.tile)) continue;
      const std::optional<SiloChoice> silo = silo_for(match, realm, silos, c.tile);
      if (!silo) continue;
      if (sams_covering(match, enemy, c.tile) > (silo->parade_square ? 2u : 1u)) continue;
      const f64 share = land_share(match, enemy, c.tile);
      const f64 score = c.weight * share * share;
      if (score == 0.0) continue;
      const bool better = !answer || (silo->parade_square && !answer_square) ||
                          (silo->parade_square == answer_square && score > answer_score);
      if (!better) continue;
      answer = ItemTarget::SiloAt{.silo = silo->silo, .tile = c.tile};
      answer_square = silo->parade_square;
      answer_score = score;
    }
  }
  if (!answer) return std::nullopt;
  return ItemTarget{*answer};
}

}  // namespace wq::sim
