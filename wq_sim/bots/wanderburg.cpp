#include "wq_sim/bots/wanderburg.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <vector>

#include "wq_base/numeric.h"
#include "wq_sim/bots/council.h"
#include "wq_sim/bots/mode_plan.h"
#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/bots/orderings.h"
#include "wq_sim/detmath.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_sim/war/fronts.h"

namespace wq::sim {

namespace {

constexpr i64 DANGER_CELL = 35;
constexpr i64 EXPOSED_SQ = 1224;
constexpr u64 CROWDED_SQ = 576;

i64 sq_len(i64 dx, i64 dy) { return dx * dx + dy * dy; }

// A point rounded to the grid: half added, truncated toward zero, saturating.
i64 grid_round(f64 v) { return sat_cast<i32>(v + 0.5); }

// Danger tiles filed by 35-tile cells.
struct Danger {
  std::vector<u32> tiles;
  std::map<std::pair<i64, i64>, std::vector<u32>> cells;
};

Danger danger_of(const Match& m, u16 realm) {
  const TileMap& map = *m.map;
  Danger d;
  const auto add = [&](u32 t) {
    d.tiles.push_back(t);
    d.cells[{map.x_of(t) / DANGER_CELL, map.y_of(t) / DANGER_CELL}].push_back(t);
  };
  std::vector<u16> attacked;
  for (const AttackState& a : m.attacks) {
    if (a.finished || a.retreating) continue;
    if (a.target == realm) {
      for (u32 t : a.front) add(t);
    }
    if (a.attacker == realm && a.target != 0) attacked.push_back(a.target);
  }
  std::sort(attacked.begin(), attacked.end());
  attacked.erase(std::unique(attacked.begin(), attacked.end()), attacked.end());
  for (u16 t : attacked) {
    for (u32 b : border_tiles(m, t)) add(b);
  }
  return d;
}

// Some danger tile filed in the cells (cx, cy - 1), (cx, cy) and (cx, cy + 1)
// lies less than 35 tiles from (x, y).
bool bucket_point_near(const TileMap& map, const Danger& d, i64 x, i64 y, i64 cx, i64 cy) {
  for (i64 row = cy - 1; row <= cy + 1; ++row) {
    const auto at = d.cells.find({cx, row});
    if (at == d.cells.end()) continue;
    for (u32 t : at->second) {
      if (sq_len(map.x_of(t) - x, map.y_of(t) - y) <= EXPOSED_SQ) return true;
    }
  }
  return false;
}

// A danger tile lies within reach of (x, y): the point's cell and the eight
// around it are asked, a column of three at a time.
bool exposed(const TileMap& map, const Danger& d, i64 x, i64 y) {
  const i64 cx = x / DANGER_CELL, cy = y / DANGER_CELL;
  for (i64 column = cx - 1; column <= cx + 1; ++column) {
    if (bucket_point_near(map, d, x, y, column, cy)) return true;
  }
  return false;
}

// The front advance: from the front's centre toward the nearest City, three
// tiles at a time, the first point safe enough.
std::optional<u32> front_goal(const Match& m, u16 realm, const AttackState& front, u32 region, u32 unit,
                              u32 from, f64 health_share) {
  const TileMap& map = *m.map;
  const std::optional<GridPoint> centre = front_centre(m, front, true, region);
  if (!centre) return std::nullopt;
  const i64 pxi = centre->x, pyi = centre->y;
  const f64 px = static_cast<f64>(pxi), py = static_cast<f64>(pyi);
  const bool bold = health_share >= 0.9 || enemy_wanderburg_in_range(m, realm, from);
  std::optional<u32> city;
  f64 city_d = 0.0;
  for (const Unit& u : m.units) {
    if (!u.alive || u.kind != UnitKind::City || u.owner != realm || map.land_labels[u.tile] != region) continue;
    const f64 dx = static_cast<f64>(map.x_of(u.tile)) - px, dy = static_cast<f64>(map.y_of(u.tile)) - py;
    const f64 d = dx * dx + dy * dy;
    if (!city || d < city_d) {
      city = u.tile;
      city_d = d;
    }
  }
  if (!city) return nearest_border_tile_in_region(m, realm, pxi, pyi, region);
  const f64 cx = static_cast<f64>(map.x_of(*city)), cy = static_cast<f64>(map.y_of(*city));
  const f64 d = det_sqrt((cx - px) * (cx - px) + (cy - py) * (cy - py));
  const u32 n = static_cast<u32>(std::min(d, 30.0) / 3.0);
  std::optional<u32> kept;
  f64 kept_threat = 0.0;
  for (u32 i = 0; i <= n; ++i) {
    const f64 qxf = d > 0.0 ? px + (3.0 * i / d) * (cx - px) : px;
    const f64 qyf = d > 0.0 ? py + (3.0 * i / d) * (cy - py) : py;
    const i64 qx = grid_round(qxf), qy = grid_round(qyf);
    if (qx < 0 || qy < 0 || qx >= i64{map.width} || qy >= i64{map.height}) continue;
    const u32 q = static_cast<u32>(qy * i64{map.width} + qx);
    if (m.tile_owner[q] != realm || map.land_labels[q] != region) continue;
    if (std::none_of(front.front.begin(), front.front.end(),
                     [&](u32 t) { return within_thirty(map.width, t, q); })) {
      continue;
    }
    if (other_wanderburg_within(m, unit, q)) continue;
    const f64 threat = wanderburg_threat_at(m, realm, q);
    const f64 limit = bold && enemy_wanderburg_in_range(m, realm, q) ? 0.2 : 2.0 / 15.0;
    if (threat <= limit) return q;
    if (!kept || threat < kept_threat) {
      kept = q;
      kept_threat = threat;
    }
  }
  if (kept) return kept;
  return nearest_border_tile_in_region(m, realm, pxi, pyi, region);
}

}  // namespace

f64 wanderburg_threat_at(const Match& match, u16 realm, u32 tile) { return fortress_disc(match, realm, tile).lean_sum; }

bool enemy_wanderburg_in_range(const Match& match, u16 realm, u32 tile) {
  return hostile_fortress_near(match, realm, tile).has_value();
}

std::optional<u32> other_wanderburg_within(const Match& match, std::optional<u32> exclude, u32 tile) {
  const TileMap& map = *match.map;
  for (usize i = 0; i < match.units.size(); ++i) {
    const Unit& u = match.units[i];
    if (!u.alive || u.kind != UnitKind::Fortress || (exclude && *exclude == i)) continue;
    if (sq_tile_distance(map, u.tile, tile) < CROWDED_SQ) return static_cast<u32>(i);
  }
  return std::nullopt;
}

std::optional<u32> wanderburg_refuge(const Match& match, u16 realm, u32 from) {
  const TileMap& map = *match.map;
  const i64 x0 = map.x_of(from), y0 = map.y_of(from);
  const u32 region = map.land_labels[from];
  const Danger danger = danger_of(match, realm);
  // 3 to 5. The Cities of the region, nearest first.
  std::vector<std::pair<f64, u32>> cities;
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::City || u.owner != realm || map.land_labels[u.tile] != region) continue;
    cities.emplace_back(tile_distance(map, u.tile, from), u.tile);
  }
  order_cities_by_distance(cities);
  std::vector<u32> candidates;
  for (const auto& [d, t] : cities) {
    if (match.tile_owner[t] != realm) continue;
    if (!exposed(map, danger, map.x_of(t), map.y_of(t))) return t;
    candidates.push_back(t);
  }
  // 6. Rings around the Wanderburg.
  for (i64 r = 0; r <= 300; r += 4) {
    std::optional<u32> safe;
    i64 safe_d = 0;
    const auto test = [&](i64 x, i64 y) {
      if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) return;
      const u32 t = static_cast<u32>(y * i64{map.width} + x);
      if (match.tile_owner[t] != realm || map.land_labels[t] != region) return;
      if (exposed(map, danger, x, y)) {
        candidates.push_back(t);
        return;
      }
      const i64 d = sq_len(x - x0, y - y0);
      if (!safe || d < safe_d || (d == safe_d && t < *safe)) {
        safe = t;
        safe_d = d;
      }
    };
    if (r == 0) {
      test(x0, y0);
    } else {
      for (i64 k = -r; k < r; k += 5) {
        test(x0 + k, y0 - r);
        test(x0 + r, y0 + k);
        test(x0 - k, y0 + r);
        test(x0 - r, y0 - k);
      }
    }
    if (safe) return safe;
  }
  // 7. The candidate farthest from danger.
  if (candidates.empty()) return std::nullopt;
  const usize n = danger.tiles.size();
  const usize every = std::max<usize>(1, (n + 255) / 256);
  std::optional<u32> best;
  i64 best_score = 0;
  for (u32 c : candidates) {
    i64 score = std::numeric_limits<i32>::max();
    if (n > 0) {
      score = std::numeric_limits<i64>::max();
      for (usize i = 0; i < n; i += every) {
        score = std::min(score, static_cast<i64>(sq_tile_distance(map, danger.tiles[i], c)));
      }
    }
    if (!best || score > best_score) {
      best = c;
      best_score = score;
    }
  }
  return best;
}

std::optional<u32> wanderburg_post(const Match& match, u16 realm, u32 region, u32 unit, u32 from) {
  const TileMap& map = *match.map;
  const i64 x0 = map.x_of(from), y0 = map.y_of(from);
  const std::vector<LandNeighbour> neighbours = land_neighbours(match, realm);
  CouncilVerdict verdict = war_council(match, realm, neighbours, mode_plan_turn(match, realm, neighbours));
  order_council_scores(verdict.scores);
  for (const CouncilScore& s : verdict.scores) {
    // The realm's border tile facing the enemy nearest the Wanderburg.
    std::optional<u32> facing;
    i64 facing_d2 = 0;
    for (u32 t : border_tiles(match, realm)) {
      if (map.land_labels[t] != region) continue;
      const NeighbourList n = neighbour_list(map, t);
      const auto sides = neighbour_slice(n);
      if (std::none_of(sides.begin(), sides.end(), [&](u32 o) { return match.tile_owner[o] == s.realm; })) continue;
      const i64 dx = i64{map.x_of(t)} - x0, dy = i64{map.y_of(t)} - y0;
      if (!facing || dx * dx + dy * dy < facing_d2) {
        facing = t;
        facing_d2 = dx * dx + dy * dy;
      }
    }
    if (!facing) continue;
    // Twelve tiles back from there towards the Wanderburg.
    const f64 bx = map.x_of(*facing), by = map.y_of(*facing);
    const f64 d = det_sqrt(static_cast<f64>(facing_d2));
    const f64 back = d > 0.0 ? std::min(d, 12.0) / d : 0.0;
    const i64 qx = grid_round(bx + back * (static_cast<f64>(x0) - bx));
    const i64 qy = grid_round(by + back * (static_cast<f64>(y0) - by));
    const std::optional<u32> post = nearest_border_tile_in_region(match, realm, qx, qy, region);
    if (!post || other_wanderburg_within(match, unit, *post)) continue;
    return post;
  }
  return std::nullopt;
}

WanderburgGoal wanderburg_goal(const Match& match, u16 realm) {
  const std::optional<u32> slot = fortress_of(match, realm);
  if (!slot) return {};
  const Unit& w = match.units[*slot];
  const auto* f = w.data.get_if<UnitData::Fortress>();
  if (f == nullptr) return {};
  const TileMap& map = *match.map;
  const u32 region = map.land_labels[w.tile];
  const AttackState* front = running_front_of(match, realm, true, region);
  const f64 e = f->health / wanderburg_full_health(f->level);
  const std::optional<WanderburgCard> state = wanderburg_state(match, *slot);
  const bool busy = state && (state->state == 1 || state->state == 4);
  std::optional<u32> goal;
  if (e <= 0.4) {
    goal = wanderburg_refuge(match, realm, w.tile);
  } else if (busy && e < 0.75) {
    return {};
  } else if (front != nullptr) {
    goal = front_goal(match, realm, *front, region, *slot, w.tile, e);
  } else if (e >= 0.9) {
    if (match.players[realm].kind != RealmKind::Nation) return {};
    goal = wanderburg_post(match, realm, region, *slot, w.tile);
  } else {
    goal = wanderburg_refuge(match, realm, w.tile);
  }
  if (!goal) return {};
  const u32 reference = f->path.empty() ? w.tile : f->path.back();
  const bool moved = det_sqrt(static_cast<f64>(sq_tile_distance(map, *goal, reference))) > 10.0;
  return {.moved = moved, .goal = *goal};
}

std::optional<u32> wanderburg_follow_target(const Match& match, u16 realm) {
  const WanderburgGoal g = wanderburg_goal(match, realm);
  if (!g.moved) return std::nullopt;
  return g.goal;
}

}  // namespace wq::sim
