#include "wq_sim/bots/mode_steps.h"

#include <algorithm>
#include <limits>
#include <set>

#include "wq_sim/bots/orderings.h"
#include "wq_sim/bots/plan_support.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/economy.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/modes/flag_reach.h"
#include "wq_sim/modes/tour.h"
#include "wq_sim/modes/whiteout.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_sim/outsiders/vsai.h"

namespace wq::sim {

namespace {

bool friends(const Match& match, u16 a, u16 b) { return a != 0 && b != 0 && realms_are_friends(match, a, b); }

bool mode_steps_listed(const std::vector<LandNeighbour>& neighbours, u16 realm) {
  return std::any_of(neighbours.begin(), neighbours.end(), [realm](const LandNeighbour& e) { return e.owner == realm; });
}

// The neighbours the nation may take aim at, in list order: no friend, no
// player in its early grace and no realm its air peace spares.
std::vector<u16> hostile_neighbours(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours) {
  std::vector<u16> out;
  for (const LandNeighbour& e : neighbours) {
    if (may_attack(match, nation, e.owner)) out.push_back(e.owner);
  }
  return out;
}

i64 sq_to(const TileMap& map, u32 t, i64 x, i64 y) {
  const i64 dx = i64{map.x_of(t)} - x, dy = i64{map.y_of(t)} - y;
  return dx * dx + dy * dy;
}

// Land, not closed and outside the protected circles.
bool open_land(const Match& match, u32 t) { return match.map->is_land(t) && !tile_closed_or_protected(match, t); }

bool is_plan_building(UnitKind k) { return is_tile_linked_kind(k); }

// An attack runs while neither of its end flags is set.
bool running(const AttackState& a) { return !a.finished && !a.retreating; }

bool teammates(const Match& match, u16 a, u16 b) {
  const Realm& ra = match.players[a];
  const Realm& rb = match.players[b];
  return ra.in_team && rb.in_team && ra.team == rb.team;
}

// The nation's team refuses every realm standing on another side: another
// team, or a nation on its own in a match that deals teams from a list.
void refuse_other_sides(const Match& match, u16 nation, ModePlan& plan) {
  const Realm& me = match.players[nation];
  std::vector<u16> others;
  for (usize id = 1; id < match.players.size(); ++id) {
    const Realm& r = match.players[id];
    if (id == nation || r.outsider) continue;
    const bool own_side = r.in_team && r.team == me.team;
    const bool sided = r.in_team || (r.kind == RealmKind::Nation && !match.settings.team_of.empty());
    if (sided && !own_side) others.push_back(static_cast<u16>(id));
  }
  if (!others.empty()) refuse_realms(plan.alliance_policy, others);
}

}  // namespace

f64 diff_factor(const Match& match) {
  switch (match.settings.difficulty) {
    case Difficulty::Easy: return 0.5;
    case Difficulty::Medium: return 1.0;
    case Difficulty::Hard: return 1.3;
    case Difficulty::Impossible: return 1.6;
  }
  return 1.0;
}

u64 plan_land_total(const Match& match) {
  const u64 land = match.map->land_tiles;
  if (match.settings.mode != Mode::Neighbours) return land;
  return land > match.closed_land_count ? land - match.closed_land_count : 0;
}

bool spares_as_strike(const Match& match, u16 nation, u16 other) {
  if (friends(match, nation, other)) return true;
  const Realm& me = match.players[nation];
  const Realm& o = match.players[other];
  const u32 grace = match.settings.early_grace_ticks;
  if (grace != 0 && !me.outsider && !o.outsider) {
    if (o.kind == RealmKind::Player && u64{match.tick} < u64{o.entered_at} + grace) return true;
    if (me.kind == RealmKind::Player && o.kind != RealmKind::Tribe && u64{match.tick} < u64{me.entered_at} + grace) return true;
  }
  // An AirPeace nation spares the realm its air keeps peace with, and its air
  // focus while that realm is in play.
  if (strategy_of(match, nation) == static_cast<u8>(Strategy::AirPeace) &&
      (air_peace_partner(match, nation) == other || (me.air_focus == other && o.seated && o.alive))) {
    return true;
  }
  return std::any_of(match.attacks.begin(), match.attacks.end(), [nation, other](const AttackState& a) {
    return running(a) && a.attacker == nation && a.target == other;
  });
}

std::optional<std::vector<u32>> post_sites_near(const Match& match, u16 realm, i64 x, i64 y, i64 r) {
  const TileMap& map = *match.map;
  std::vector<u32> buildings;
  const usize count = match.units.size();
  for (usize i = 0; i < count; ++i) {
    const Unit& u = match.units[i];
    if (!u.alive || !is_plan_building(u.kind)) continue;
    const i64 d = sq_to(map, u.tile, x, y);
    if (u.kind == UnitKind::DefensePost && u.owner == realm && d <= r * r) return std::nullopt;
    if (d <= (r + 4) * (r + 4)) buildings.push_back(u.tile);
  }
  std::vector<u32> spots;
  for (i64 ty = std::max<i64>(y - r, 0); ty <= std::min<i64>(y + r, i64{map.height} - 1); ++ty) {
    for (i64 tx = std::max<i64>(x - r, 0); tx <= std::min<i64>(x + r, i64{map.width} - 1); ++tx) {
      const u32 t = static_cast<u32>(ty * map.width + tx);
      if (match.tile_owner[t] != realm || !map.is_land(t) || sq_to(map, t, x, y) > r * r) continue;
      const bool clear = std::all_of(buildings.begin(), buildings.end(),
                                     [&](u32 b) { return sq_to(map, t, map.x_of(b), map.y_of(b)) >= 16; });
      if (clear) spots.push_back(t);
    }
  }
  if (spots.empty()) return std::nullopt;
  return spots;
}

std::vector<u32> post_site_filter(const Match& match, u16 realm, const std::vector<u32>& tiles) {
  const TileMap& map = *match.map;
  if (tiles.empty()) return {};
  // Only buildings within 18 of the tiles' bounding box can be near one of them.
  i64 x0 = map.x_of(tiles.front()), x1 = x0, y0 = map.y_of(tiles.front()), y1 = y0;
  for (u32 t : tiles) {
    x0 = std::min<i64>(x0, map.x_of(t));
    x1 = std::max<i64>(x1, map.x_of(t));
    y0 = std::min<i64>(y0, map.y_of(t));
    y1 = std::max<i64>(y1, map.y_of(t));
  }
  std::vector<u32> buildings, posts;
  for (const Unit& u : match.units) {
    if (!u.alive || !is_plan_building(u.kind)) continue;
    const i64 ux = map.x_of(u.tile), uy = map.y_of(u.tile);
    if (ux < x0 - 18 || ux > x1 + 18 || uy < y0 - 18 || uy > y1 + 18) continue;
    buildings.push_back(u.tile);
    if (u.kind == UnitKind::DefensePost && u.owner == realm) posts.push_back(u.tile);
  }
  std::vector<u32> out;
  for (u32 t : tiles) {
    if (match.tile_unit[t] != 0 || (!match.scorched.empty() && match.scorched[t] != 0)) continue;
    const i64 x = map.x_of(t), y = map.y_of(t);
    const auto at_least = [&](const std::vector<u32>& list, i64 d) {
      return std::all_of(list.begin(), list.end(), [&](u32 b) { return sq_to(map, b, x, y) >= d * d; });
    };
    if (at_least(buildings, 4) && at_least(posts, 18)) out.push_back(t);
  }
  return out;
}

bool closed_listed_tile_near(const Match& match, i64 x, i64 y, i64 r, i64 dy,
                             std::span<const std::span<const u32>> lists, i64 dx) {
  const TileMap& map = *match.map;
  const i64 tx = x + dx, ty = y + dy;
  if (dx * dx + dy * dy > r * r || tx < 0 || ty < 0 || tx >= i64{map.width} || ty >= i64{map.height}) return false;
  const u32 t = static_cast<u32>(ty * i64{map.width} + tx);
  if (!tile_closed_or_protected(match, t)) return false;
  return std::any_of(lists.begin(), lists.end(),
                     [t](std::span<const u32> list) { return std::binary_search(list.begin(), list.end(), t); });
}

void hegemony_response(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours, ModePlan& plan) {
  const u16 h = match.hegemony_holder;
  const f64 factor = diff_factor(match);
  std::vector<std::pair<u16, u32>> ranked;  // (realm, tiles)
  for (usize id = 1; id < match.players.size(); ++id) {
    const Realm& r = match.players[id];
    if (r.seated && r.alive) ranked.emplace_back(static_cast<u16>(id), r.tiles);
  }
  order_by_value_then_realm(ranked);
  std::optional<u16> runner_up;
  for (const auto& [id, tiles] : ranked) {
    const Realm& r = match.players[id];
    if (id != h && !r.surrendered_at && !r.outsider) {
      runner_up = id;
      break;
    }
  }
  if (nation == h) {
    if (runner_up && mode_steps_listed(neighbours, *runner_up) && !friends(match, nation, *runner_up)) {
      add_war_weight(plan, *runner_up, factor);
    }
    plan.alliance_policy = AllianceRefuseAll{};
    return;
  }
  if (realms_allied(match, nation, h)) plan.break_with = h;
  plan.hegemon = h;
  plan.attack_ratios.emplace_back(h, 0.5);
  const u32 elapsed = match.tick > match.hegemony_since ? match.tick - match.hegemony_since : 0;
  const f64 m = static_cast<f64>(std::min<u32>(elapsed, 3000));
  const bool easy = match.settings.difficulty == Difficulty::Easy;
  if (!easy || elapsed >= 1200) {
    const bool near = mode_steps_listed(neighbours, h);
    if (near && !friends(match, nation, h)) {
      add_war_weight(plan, h, factor * (m / 3000.0 + 1.0) * 2.5);
      plan.need_factors.emplace_back(h, 0.5);
      plan.odds_factors.emplace_back(h, 0.3);
    }
    if (!easy) {
      if (!near && !friends(match, nation, h)) plan.landing = PlanLanding{h, 0.5};
      if (runner_up && *runner_up != nation) plan.not_targets.push_back(*runner_up);
    }
  }
  if (runner_up == nation) {
    refuse_alliance_with(plan.alliance_policy, h);
    plan.default_attack_ratio = 0.25;
    plan.expand_reserve = match.settings.difficulty == Difficulty::Impossible ? 0.0 : 0.05;
  }
}

void versus_ai_step(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours, ModePlan& plan) {
  const Realm& me = match.players[nation];
  if (!me.in_team || me.team != 1) return;
  const std::vector<OpenHuman> humans = open_humans(match);
  if (humans.empty()) return;
  const auto is_open_human = [&humans](u16 id) {
    return std::any_of(humans.begin(), humans.end(), [id](const OpenHuman& h) { return h.realm == id; });
  };
  bool near = std::any_of(neighbours.begin(), neighbours.end(), [&](const LandNeighbour& e) { return is_open_human(e.owner); });
  const f64 factor = diff_factor(match);
  if (!near) {
    if (match.settings.difficulty != Difficulty::Easy) {
      for (const FrontWeight& w : human_front_weights(match, nation, neighbours, humans)) {
        add_war_weight(plan, w.realm, w.weight * factor * 1.8);
      }
    }
    std::vector<u16> team_neighbours;
    for (const LandNeighbour& e : neighbours) {
      const Realm& r = match.players[e.owner];
      if (e.owner != 0 && r.kind == RealmKind::Nation && r.in_team && r.team == me.team) team_neighbours.push_back(e.owner);
    }
    for (const OpenHuman& h : humans) {
      if (near || team_neighbours.empty()) break;
      for (const LandNeighbour& e : land_neighbours(match, h.realm)) {
        if (std::find(team_neighbours.begin(), team_neighbours.end(), e.owner) != team_neighbours.end()) near = true;
      }
    }
  }
  if (near) {
    for (const LandNeighbour& e : neighbours) {
      const u16 o = e.owner;
      if (o == 0 || o == nation || match.players[o].kind == RealmKind::Player || friends(match, nation, o) ||
          match.players[o].outsider) {
        continue;
      }
      plan.need_factors.emplace_back(o, 2.0);
    }
  }
  u64 human_land = 0;
  for (u16 id = 1; id < match.players.size(); ++id) {
    const Realm& r = match.players[id];
    if (!r.outsider && r.in_team && r.team == 0) human_land += r.tiles;
  }
  const f64 p = match.settings.side_win_percent.value_or(60.0);
  const f64 threshold = static_cast<f64>(plan_land_total(match)) * p / 100.0 * 0.5;
  if (static_cast<f64>(human_land) < threshold) return;
  const bool hit_by_human = std::any_of(match.attacks.begin(), match.attacks.end(), [&](const AttackState& a) {
    return running(a) && a.target == nation && a.attacker < match.players.size() &&
           match.players[a.attacker].kind == RealmKind::Player;
  });
  if (hit_by_human) plan.troop_ratio = 0.7;
  for (const LandNeighbour& e : neighbours) {
    if (e.owner != 0 && match.players[e.owner].kind == RealmKind::Player) plan.attack_ratios.emplace_back(e.owner, 0.5);
  }
}

void team_step(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours, ModePlan& plan) {
  const Realm& me = match.players[nation];
  if (match.settings.teams == 0 || match.settings.mode == Mode::Whiteout || !me.in_team || me.outsider) return;
  refuse_other_sides(match, nation, plan);
  const auto mate = [&](u16 id) {
    return id != 0 && id != nation && id < match.players.size() && match.players[id].kind != RealmKind::Tribe &&
           teammates(match, nation, id);
  };
  std::set<u16> s1, s2, s3;
  for (const AttackState& a : match.attacks) {
    if (!running(a) || a.target == 0) continue;
    if (mate(a.attacker)) s1.insert(a.target);
    if (mate(a.target)) {
      s3.insert(a.target);
      if (a.troops >= 0.2 * match.players[a.target].troops) s2.insert(a.attacker);
    }
  }
  const Difficulty diff = match.settings.difficulty;
  if (diff == Difficulty::Hard || diff == Difficulty::Impossible) {
    // Every realm that hit a teammate in the last minute.
    for (const auto& [pair, at] : match.recent_hits) {
      const auto [victim, attacker] = pair;
      if (!mate(victim) || attacker == 0) continue;
      const u32 ago = match.tick > at ? match.tick - at : 0;
      if (ago < 600) s1.insert(attacker);
    }
  }
  u64 side_land = 0;
  for (usize id = 1; id < match.players.size(); ++id) {
    const Realm& r = match.players[id];
    if ((match.settings.mode != Mode::Classic && r.kind == RealmKind::Tribe) || r.outsider ||
        is_wardens(match, static_cast<u16>(id))) {
      continue;
    }
    if (r.in_team && r.team == me.team) side_land += r.tiles;
  }
  const bool ahead = static_cast<f64>(side_land) >= static_cast<f64>(plan_land_total(match)) * 65.0 / 100.0;
  const f64 factor = diff_factor(match);
  for (u16 x : hostile_neighbours(match, nation, neighbours)) {
    f64 w = 0.0;
    if (s1.contains(x)) {
      w = 1.25 * factor;
      if (match.players[x].kind != RealmKind::Tribe) plan.support_targets.push_back(x);
    }
    if (diff != Difficulty::Easy && s2.contains(x)) w += factor;
    if (w > 0.0) add_war_weight(plan, x, w);
    if (ahead) plan.need_factors.emplace_back(x, 0.5);
  }
  if (ahead) plan.default_attack_ratio = std::max(plan.default_attack_ratio, 0.5);
  if (diff == Difficulty::Easy || (u64{nation} * 3 + match.tick) % 600 >= 10) return;
  if (me.troops <= 0.8 * realm_troop_cap(match, nation)) return;
  std::optional<u16> weakest;
  for (u16 id : s3) {
    const Realm& r = match.players[id];
    if (!r.seated || !r.alive || r.troops >= 0.3 * realm_troop_cap(match, id)) continue;
    if (!weakest || r.troops < match.players[*weakest].troops) weakest = id;
  }
  if (weakest) plan.gift = PlanGift{*weakest, 0.1 * me.troops};
}

void doomsday_step(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours, ModePlan& plan) {
  plan.doomsday_plan = true;
  const std::vector<u16> ranked = ranked_realms(match);
  const f64 factor = diff_factor(match);
  if (!ranked.empty()) {
    const u16 leader = ranked.front();
    if (leader != 0 && leader != nation && !friends(match, nation, leader) && mode_steps_listed(neighbours, leader)) {
      const f64 land = static_cast<f64>(std::max<u64>(plan_land_total(match), 1));
      const f64 gap = (static_cast<f64>(match.players[leader].tiles) * 100.0 / land -
                       static_cast<f64>(match.players[nation].tiles) * 100.0 / land) /
                      100.0;
      if (gap > 0.0) add_war_weight(plan, leader, gap * factor * 6.0);
    }
  }
  const u32 bell = match.settings.match_ticks;
  if (bell == 0 || match.tick >= bell || match.winner) return;
  const u32 left = bell - match.tick;
  const bool hard = match.settings.difficulty == Difficulty::Hard || match.settings.difficulty == Difficulty::Impossible;
  if (left <= (hard ? 2400u : 1800u)) {
    const auto rank_of = [&ranked](u16 id) {
      return static_cast<usize>(std::find(ranked.begin(), ranked.end(), id) - ranked.begin());
    };
    const usize own = rank_of(nation);
    for (const LandNeighbour& e : neighbours) {
      if (e.owner == 0 || e.owner == nation || friends(match, nation, e.owner) || rank_of(e.owner) >= own) continue;
      plan.attack_ratios.emplace_back(e.owner, 0.5);
      plan.need_factors.emplace_back(e.owner, 0.5);
    }
  }
  if (left <= 600) {
    plan.troop_ratio.reset();
    plan.doom_endgame = true;
  }
  if (left <= 300) plan.only_targets = std::vector<u16>{};
}

namespace {

// The members, in their order, whose tile beside the border (left, right, up,
// down of each border tile; open land only when asked) lies closer to (x, y),
// by squared distance, than the border's own nearest tile.
std::vector<u16> members_nearer_than_border(const Match& match, std::span<const u32> border,
                                            const std::vector<u16>& members, i64 x, i64 y, bool open_land_only) {
  const TileMap& map = *match.map;
  i64 dmin = std::numeric_limits<i64>::max();
  std::vector<i64> best(members.size(), std::numeric_limits<i64>::max());
  for (u32 b : border) {
    dmin = std::min(dmin, sq_to(map, b, x, y));
    const NeighbourList around = neighbour_list(map, b);
    for (u32 n : neighbour_slice(around)) {
      if (open_land_only && (!map.is_land(n) || tile_closed_or_protected(match, n))) continue;
      const auto member = std::find(members.begin(), members.end(), match.tile_owner[n]);
      if (member == members.end()) continue;
      i64& entry = best[static_cast<usize>(member - members.begin())];
      entry = std::min(entry, sq_to(map, n, x, y));
    }
  }
  std::vector<u16> out;
  for (usize i = 0; i < members.size(); ++i) {
    if (best[i] < dmin) out.push_back(members[i]);
  }
  return out;
}

}  // namespace

void whiteout_step(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours, ModePlan& plan) {
  const Settings& s = match.settings;
  if (!s.starts || !s.starts->objective || !s.starts->ring_r || *s.starts->ring_r < 1) return;
  plan.whiteout_plan = true;
  const std::vector<u16> hostile = hostile_neighbours(match, nation, neighbours);
  const std::span<const u32> border = border_tiles(match, nation);
  if (border.empty()) return;
  const TileMap& map = *match.map;
  const i64 cx = s.starts->objective->x, cy = s.starts->objective->y, big_r = *s.starts->ring_r;
  const i64 k = match.tick / 600;
  const bool easy = s.difficulty == Difficulty::Easy;
  const i64 ahead = easy ? 1 : 2;
  const i64 rn = big_r * (9 - std::min<i64>(k, 8)) / 10;
  const i64 ra = big_r * (10 - std::min<i64>(ahead + std::min<i64>(k, 9), 9)) / 10;
  u64 inside_near = 0, inside_ahead = 0;
  for (u32 b : border) {
    const i64 d = sq_to(map, b, cx, cy);
    inside_near += d <= rn * rn ? 1 : 0;
    inside_ahead += d <= ra * ra ? 1 : 0;
  }
  const f64 count = static_cast<f64>(border.size());
  const f64 share_ahead = static_cast<f64>(inside_ahead) / count;
  const f64 share_near = static_cast<f64>(inside_near) / count;
  const f64 factor = diff_factor(match);
  if (1.0 - share_ahead > 0.0) {
    const f64 w = factor * 2.5 * (1.0 - share_ahead);
    for (const u16 m : members_nearer_than_border(match, border, hostile, cx, cy, true)) {
      add_war_weight(plan, m, w);
      plan.odds_factors.emplace_back(m, 0.7);
      if (share_ahead < 0.5) {
        plan.attack_ratios.emplace_back(m, s.difficulty == Difficulty::Impossible ? 0.6 : 0.5);
        plan.need_factors.emplace_back(m, 0.5);
      }
    }
  }
  const StormView storm{static_cast<i32>(cx), static_cast<i32>(cy), static_cast<i32>(big_r)};
  if (match.tick >= STORM_LAST_STEP_TICK) {
    const std::vector<u16> eye = eye_owners(match, storm);
    for (u16 m : hostile) {
      if (!std::binary_search(eye.begin(), eye.end(), m)) continue;
      plan.need_factors.emplace_back(m, 0.0);
      plan.attack_ratios.emplace_back(m, 0.5);
    }
  } else if (!easy && match.tick >= 3000 && share_near >= 0.9) {
    const std::vector<u16> eye = eye_owners(match, storm);
    std::vector<u16> holders;
    for (u16 m : hostile) {
      if (!std::binary_search(eye.begin(), eye.end(), m)) continue;
      holders.push_back(m);
      plan.attack_ratios.emplace_back(m, 0.35);
    }
    plan.troop_ratio = 0.7;
    plan.only_targets = holders;
  }
}

void flag_step(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours, ModePlan& plan) {
  if (!match.flag) return;
  const TileMap& map = *match.map;
  const u32 flag = match.flag->tile;
  const i64 fx = map.x_of(flag), fy = map.y_of(flag);
  const u16 h = match.tile_owner[flag];
  plan.strike.reset();
  if (h == 0) return;
  const f64 progress = std::min(static_cast<f64>(flag_held_ticks(match, h)) / flag_hold_target(match), 1.0);
  if (h == nation) {
    std::vector<std::pair<u16, u32>> threats;
    flag_area_owners(match, flag, 12, nation, flag, threats);
    order_by_value_then_realm(threats);
    for (const auto& [o, count] : threats) {
      if (spares_as_strike(match, nation, o)) continue;
      const FlagFrontier front = flag_frontier(match, nation, o, flag);
      if (front.near == 0 || !front.nearest) continue;
      if (sq_to(map, *front.nearest, fx, fy) <= 144) {
        plan.strike = PlanStrike{*front.nearest, o, 0.35};
        break;
      }
    }
    if (progress >= 0.5) plan.troop_ratio = 0.8;
    plan.post_tiles = post_sites_near(match, nation, fx, fy, 12);
    return;
  }
  const Realm& holder = match.players[h];
  const bool in_reach = flag_in_reach(match, nation);
  if (!spares_as_strike(match, nation, h) && in_reach) {
    const FlagFrontier front = flag_frontier(match, nation, h, flag);
    if (front.near != 0 && front.nearest) {
      const u8 level = flag_hold_level(match);
      const f64 ratio = level == 0 ? 0.5 : level == 1 ? 0.6 : 0.75;
      const f64 need = level == 0 ? 2.0 : level == 1 ? 1.2 : 0.6;
      const f64 defence = holder_strength_near(match, 12, 100.0, h, flag);
      const f64 sent = match.players[nation].troops * ratio * static_cast<f64>(front.near) / static_cast<f64>(front.count);
      if (sent >= need * defence) plan.strike = PlanStrike{*front.nearest, h, ratio};
    }
  }
  if (holder.kind != RealmKind::Tribe && !is_wardens(match, h) && !holder.outsider) {
    refuse_alliance_with(plan.alliance_policy, h);
    if (progress >= 0.4 && realms_allied(match, nation, h)) plan.break_with = h;
  }
  if (match.settings.difficulty == Difficulty::Easy || mode_steps_listed(neighbours, h) || !in_reach) return;
  // Road wars: the hostile neighbours whose land lies nearer the flag than the nation's border.
  const std::vector<u16> hostile = hostile_neighbours(match, nation, neighbours);
  const f64 factor = diff_factor(match);
  for (const u16 m : members_nearer_than_border(match, border_tiles(match, nation), hostile, fx, fy, false)) {
    add_war_weight(plan, m, factor);
    plan.need_factors.emplace_back(m, 0.5);
  }
}

void neighbours_step(const Match& match, u16 nation, const std::vector<LandNeighbour>&, ModePlan& plan) {
  const Realm& me = match.players[nation];
  if (me.kind == RealmKind::Nation) {
    std::vector<u16> nations;
    for (usize id = 1; id < match.players.size(); ++id) {
      const Realm& r = match.players[id];
      if (id != nation && r.kind == RealmKind::Nation && !r.outsider) nations.push_back(static_cast<u16>(id));
    }
    if (!nations.empty()) refuse_realms(plan.alliance_policy, nations);
  }
  // Outsiders that hit hard: the nation turns on them alone.
  std::vector<u16> hitters;
  for (const AttackState& a : match.attacks) {
    if (!running(a) || a.target != nation || a.attacker >= match.players.size() || !match.players[a.attacker].outsider) {
      continue;
    }
    if (a.troops >= 0.3 * me.troops && std::find(hitters.begin(), hitters.end(), a.attacker) == hitters.end()) {
      hitters.push_back(a.attacker);
    }
  }
  if (!hitters.empty()) {
    plan.troop_ratio = 0.7;
    if (!plan.only_targets) plan.only_targets = std::vector<u16>{};
    for (u16 h : hitters) {
      if (std::find(plan.only_targets->begin(), plan.only_targets->end(), h) == plan.only_targets->end()) {
        plan.only_targets->push_back(h);
      }
    }
  }
  // The warning: ready where the next outsiders come in.
  const Difficulty diff = match.settings.difficulty;
  if (diff == Difficulty::Easy || match.modes->outsider_state.empty()) return;
  const auto next = next_outsider_arrival(match);
  if (!next) return;
  if (u64{match.tick} + (diff == Difficulty::Medium ? 600 : 1200) < next->first) return;
  const TileMap& map = *match.map;
  const std::optional<Outsiders>& cast = match.settings.outsiders;
  // The zones, each ascending: a zone kept ascending (as the arrival leaves
  // it) is read where it stands, another one from a sorted copy. They are
  // looked over only once a closed tile beside the nation asks for them.
  std::vector<const std::vector<u32>*> homes;
  std::vector<std::span<const u32>> zones;
  std::vector<std::vector<u32>> sorted_copies;
  const auto ready_zones = [&] {
    if (zones.size() == homes.size()) return;
    sorted_copies.reserve(homes.size());
    for (const std::vector<u32>* home : homes) {
      if (std::is_sorted(home->begin(), home->end())) {
        zones.emplace_back(*home);
      } else {
        std::vector<u32>& zone = sorted_copies.emplace_back(*home);
        std::sort(zone.begin(), zone.end());
        zones.emplace_back(zone);
      }
    }
  };
  std::vector<std::pair<u32, i64>> sites;
  for (u16 a : next->second) {
    const auto rec = std::find_if(match.modes->outsider_state.begin(), match.modes->outsider_state.end(),
                                  [a](const LiveOutsider& o) { return o.realm == a; });
    const usize index = static_cast<usize>(rec - match.modes->outsider_state.begin());
    const bool has_entry = a < match.players.size() && match.players[a].outsider && cast && index < cast->cast.size();
    const Entry* how = has_entry ? &cast->cast[index].how : nullptr;
    if (how != nullptr && !std::holds_alternative<Entry::Door>(how->value)) {
      if (!outsider_warned(*rec)) continue;
      i64 r = 0;
      if (const auto* l = std::get_if<Entry::Landings>(&how->value)) r = l->r;
      if (const auto* d = std::get_if<Entry::Drop>(&how->value)) r = d->r;
      if (const auto* i = std::get_if<Entry::Island>(&how->value)) r = i->r;
      for (u32 t : outsider_sites(*rec)) {
        if (match.tile_owner[t] == nation) sites.emplace_back(t, r);
      }
    } else if (const std::vector<u32>& home = outsider_home_tiles(*rec); !home.empty()) {
      homes.push_back(&home);
    }
  }
  std::optional<std::vector<u32>> result;
  bool decided = false;
  if (!homes.empty()) {
    std::vector<u32> door_tiles;
    for (u32 b : border_tiles(match, nation)) {
      const NeighbourList list = neighbour_list(map, b);
      for (u32 n : neighbour_slice(list)) {
        // Both only read the match: the cheap one first.
        if (!tile_closed_or_protected(match, n)) continue;
        ready_zones();
        const bool in_zone = std::any_of(zones.begin(), zones.end(), [n](std::span<const u32> z) {
          return std::binary_search(z.begin(), z.end(), n);
        });
        if (in_zone) {
          door_tiles.push_back(b);
          break;
        }
      }
    }
    if (!door_tiles.empty()) {
      decided = true;
      bool guarded = false;
      for (const Unit& u : match.units) {
        if (guarded) break;
        if (!u.alive || u.kind != UnitKind::DefensePost || u.owner != nation) continue;
        const i64 px = map.x_of(u.tile), py = map.y_of(u.tile);
        for (i64 dy = -10; dy <= 10 && !guarded; ++dy) {
          for (i64 dx = -10; dx <= 10 && !guarded; ++dx) guarded = closed_listed_tile_near(match, px, py, 10, dy, zones, dx);
        }
      }
      if (!guarded) {
        std::vector<u32> spread = post_site_filter(match, nation, door_tiles);
        if (!spread.empty()) result = std::move(spread);
      }
    }
  }
  if (!decided) {
    if (sites.empty()) return;
    for (const auto& [site, r] : sites) {
      const i64 sx = map.x_of(site), sy = map.y_of(site);
      const std::optional<std::vector<u32>> spots = post_sites_near(match, nation, sx, sy, r + 10);
      if (!spots) continue;
      std::vector<u32> outside;
      for (u32 t : *spots) {
        if (sq_to(map, t, sx, sy) > r * r) outside.push_back(t);
      }
      std::vector<u32> spread = post_site_filter(match, nation, outside);
      if (!spread.empty()) result = std::move(spread);
      break;
    }
  }
  plan.needs_sam = std::none_of(match.units.begin(), match.units.end(), [nation](const Unit& u) {
    return u.alive && u.owner == nation && u.kind == UnitKind::SamLauncher;
  });
  plan.troop_ratio = 0.7;
  if (!plan.post_tiles) plan.post_tiles = std::move(result);
}

void tour_step(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours, ModePlan& plan) {
  const std::span<const Stage> stages = tour_stages(match);
  if (match.winner || stages.empty() || match.tick >= 9600) return;
  const TileMap& map = *match.map;
  const u32 w = match.tick / STAGE_TICKS;
  const u64 n = stages.size();
  const u64 s = w < n ? w : w % n;
  const u32 left = (w + 1) * STAGE_TICKS - match.tick;
  const Difficulty diff = match.settings.difficulty;
  const u32 race = diff == Difficulty::Easy ? 600 : diff == Difficulty::Medium ? 900 : 1200;
  plan.strike.reset();
  const std::span<const u32> border = border_tiles(match, nation);
  if (left <= race && !border.empty()) {
    const u64 g = stage_switch(match, nation, StageTarget{s, w + 1, left});
    if (g < n) {
      const Stage& st = stages[g];
      const i64 r = st.r;
      const i64 reach = r * (diff == Difficulty::Easy ? 3 : 5);
      i64 dmin = std::numeric_limits<i64>::max();
      for (u32 b : border) dmin = std::min(dmin, sq_to(map, b, st.x, st.y));
      if (reach * reach >= dmin) {
        std::optional<std::pair<i64, u32>> best;
        for (u32 b : border) {
          const i64 db = sq_to(map, b, st.x, st.y);
          const NeighbourList list = neighbour_list(map, b);
          for (u32 t : neighbour_slice(list)) {
            if (!open_land(match, t)) continue;
            const u16 owner = match.tile_owner[t];
            const i64 d = sq_to(map, t, st.x, st.y);
            if (!(d <= r * r || d < db) || owner == nation) continue;
            if (owner != 0 && spares_as_strike(match, nation, owner)) continue;
            const std::pair<i64, u32> key{d, t};
            if (!best || key < *best) best = key;
          }
        }
        if (best) {
          plan.strike = PlanStrike{best->second, match.tile_owner[best->second], diff == Difficulty::Impossible ? 0.5 : 0.35};
        }
      }
    }
  }
  const StageTally tally = tour_stage_tally(match, s);
  if (tally.standings.empty()) return;
  const StageStanding& first = tally.standings.front();
  const Stage& current = stages[s];
  if (first.best == nation) {
    if (tally.standings.size() >= 2 &&
        static_cast<f64>(tally.standings[1].total) / static_cast<f64>(std::max<u64>(1, tally.zone_land)) >= 0.1) {
      plan.troop_ratio = 0.7;
    }
    plan.post_tiles = post_sites_near(match, nation, current.x, current.y, current.r);
    return;
  }
  const u16 lead = first.best;
  if (first.side == realm_side(match, nation) || friends(match, nation, lead)) return;
  if (mode_steps_listed(neighbours, lead) && border_near_stage(match, nation, s)) {
    add_war_weight(plan, lead, diff_factor(match) * 1.5);
    plan.need_factors.emplace_back(lead, 0.5);
    plan.odds_factors.emplace_back(lead, 0.5);
  }
}

}  // namespace wq::sim
