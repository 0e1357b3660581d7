#include "wq_sim/bots/plan_support.h"

#include <algorithm>
#include <limits>

#include "wq_sim/game/border.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"

namespace wq::sim {

namespace {

// The squared distance from (x, y) to the nearest point.
i64 to_points(i64 x, i64 y, std::span<const PlanPoint> targets) {
  i64 best = std::numeric_limits<i64>::max();
  for (const PlanPoint& p : targets) best = std::min(best, (x - p.x) * (x - p.x) + (y - p.y) * (y - p.y));
  return best;
}

}  // namespace

bool may_attack(const Match& match, u16 attacker, u16 target) {
  if (target == 0 || target == attacker || target >= match.players.size()) return false;
  if (attacker != 0 && realms_are_friends(match, attacker, target)) return false;
  const Realm& t = match.players[target];
  const u32 grace = match.settings.early_grace_ticks;
  if (grace != 0 && t.kind == RealmKind::Player && u64{match.tick} < u64{grace} + t.entered_at) return false;
  return attacker == 0 || attacker >= match.players.size() || !air_peace_spares(match, attacker, target);
}

std::vector<AttackOption> plan_attack_options(const Match& match, u16 realm,
                                              const std::vector<LandNeighbour>& neighbours,
                                              std::span<const PlanPoint> targets) {
  std::vector<u16> candidates;
  for (const LandNeighbour& e : neighbours) {
    if (may_attack(match, realm, e.owner) && std::find(candidates.begin(), candidates.end(), e.owner) == candidates.end()) {
      candidates.push_back(e.owner);
    }
  }
  if (candidates.empty() || targets.empty()) return {};
  const TileMap& map = *match.map;
  struct Best {
    u32 tile = 0;
    i64 d = 0;
    bool found = false;
  };
  std::vector<Best> best(candidates.size());
  std::optional<i64> own;
  for (u32 b : border_tiles(match, realm)) {
    const i64 d = to_points(map.x_of(b), map.y_of(b), targets);
    if (!own || d < *own) own = d;
    const NeighbourList near = neighbour_list(map, b);
    for (u32 n : neighbour_slice(near)) {
      if (!map.is_land(n) || tile_closed_or_protected(match, n)) continue;
      const auto c = std::find(candidates.begin(), candidates.end(), match.tile_owner[n]);
      if (c == candidates.end()) continue;
      Best& k = best[static_cast<usize>(c - candidates.begin())];
      const i64 p = to_points(map.x_of(n), map.y_of(n), targets);
      if (!k.found || p < k.d || (p == k.d && n < k.tile)) k = Best{n, p, true};
    }
  }
  if (const RegionCentre centre = border_region_centres(match, realm); centre.found) {
    own = to_points(centre.x, centre.y, targets);
  }
  std::vector<AttackOption> options;
  if (!own || *own < 1) return options;
  for (usize i = 0; i < candidates.size(); ++i) {
    if (!best[i].found) continue;
    const f64 score = 1.0 - static_cast<f64>(best[i].d) / static_cast<f64>(*own);
    if (score > 0.0) options.push_back(AttackOption{best[i].tile, candidates[i], score});
  }
  return options;
}

std::optional<std::pair<u16, u32>> plan_target_choice(const Match& match, u16 realm, std::span<const PlanPoint> targets) {
  if (targets.empty() || match.settings.difficulty == Difficulty::Easy) return std::nullopt;
  std::optional<AttackOption> best;
  for (const AttackOption& o : plan_attack_options(match, realm, land_neighbours(match, realm), targets)) {
    if (!best || o.score > best->score) best = o;
  }
  if (!best) return std::nullopt;
  return std::pair{best->realm, best->contact};
}

}  // namespace wq::sim
