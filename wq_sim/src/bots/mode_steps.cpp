#include "wq_sim/bots/mode_steps.h"

#include <algorithm>
#include <limits>
#include <map>

#include "wq_sim/game/border.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/stronghold.h"
#include "wq_sim/tour.h"
#include "wq_sim/vsai.h"
#include "wq_sim/whiteout.h"

namespace wq::sim {

namespace {

bool friends(const Match& match, u16 a, u16 b) { return a != 0 && b != 0 && realms_are_friends(match, a, b); }

bool listed(const std::vector<NeighbourEntry>& neighbours, u16 realm) {
  return std::any_of(neighbours.begin(), neighbours.end(), [realm](const NeighbourEntry& e) { return e.owner == realm; });
}

std::vector<u16> hostile_neighbours(const Match& match, u16 nation, const std::vector<NeighbourEntry>& neighbours) {
  std::vector<u16> out;
  for (const NeighbourEntry& e : neighbours) {
    if (e.owner != 0 && e.owner != nation && !friends(match, nation, e.owner)) out.push_back(e.owner);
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
  if (strategy_of(match, nation) == static_cast<u8>(Strategy::AirPeace) && me.air_focus == other &&
      o.seated && o.alive) {
    return true;
  }
  return std::any_of(match.attacks.begin(), match.attacks.end(), [nation, other](const AttackState& a) {
    return !a.finished && a.attacker == nation && a.target == other;
  });
}

std::optional<std::vector<u32>> post_spots(const Match& match, u16 realm, i64 x, i64 y, i64 r) {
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

void versus_ai_step(const Match& match, u16 nation, const std::vector<NeighbourEntry>& neighbours, ModePlan& plan) {
  const Realm& me = match.players[nation];
  if (!me.in_team || me.team != 1) return;
  const std::vector<OpenHuman> humans = open_humans(match);
  if (humans.empty()) return;
  const auto is_open_human = [&humans](u16 id) {
    return std::any_of(humans.begin(), humans.end(), [id](const OpenHuman& h) { return h.realm == id; });
  };
  bool near = std::any_of(neighbours.begin(), neighbours.end(), [&](const NeighbourEntry& e) { return is_open_human(e.owner); });
  const f64 factor = diff_factor(match);
  if (!near) {
    if (match.settings.difficulty != Difficulty::Easy) {
      for (const FrontWeight& w : human_front_weights(match, nation, neighbours, humans)) {
        add_war_weight(plan, w.realm, w.weight * factor * 1.8);
      }
    }
    std::vector<u16> team_neighbours;
    for (const NeighbourEntry& e : neighbours) {
      const Realm& r = match.players[e.owner];
      if (e.owner != 0 && r.kind == RealmKind::Nation && r.in_team && r.team == me.team) team_neighbours.push_back(e.owner);
    }
    for (const OpenHuman& h : humans) {
      if (near || team_neighbours.empty()) break;
      for (const NeighbourEntry& e : land_neighbours(match, h.realm)) {
        if (std::find(team_neighbours.begin(), team_neighbours.end(), e.owner) != team_neighbours.end()) near = true;
      }
    }
  }
  if (near) {
    for (const NeighbourEntry& e : neighbours) {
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
    return !a.finished && a.target == nation && a.attacker < match.players.size() &&
           match.players[a.attacker].kind == RealmKind::Player;
  });
  if (hit_by_human) plan.troop_ratio = 0.7;
  for (const NeighbourEntry& e : neighbours) {
    if (e.owner != 0 && match.players[e.owner].kind == RealmKind::Player) plan.attack_ratios.emplace_back(e.owner, 0.5);
  }
}

void doomsday_step(const Match& match, u16 nation, const std::vector<NeighbourEntry>& neighbours, ModePlan& plan) {
  plan.doomsday_plan = true;
  const std::vector<u16> ranked = ranked_realms(match);
  const f64 factor = diff_factor(match);
  if (!ranked.empty()) {
    const u16 leader = ranked.front();
    if (leader != 0 && leader != nation && !friends(match, nation, leader) && listed(neighbours, leader)) {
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
    for (const NeighbourEntry& e : neighbours) {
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

void whiteout_step(const Match& match, u16 nation, const std::vector<NeighbourEntry>& neighbours, ModePlan& plan) {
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
  i64 dmin = std::numeric_limits<i64>::max();
  u64 inside_near = 0, inside_ahead = 0;
  std::map<u16, i64> closest;
  for (u32 b : border) {
    const i64 d = sq_to(map, b, cx, cy);
    dmin = std::min(dmin, d);
    inside_near += d <= rn * rn ? 1 : 0;
    inside_ahead += d <= ra * ra ? 1 : 0;
    const NeighbourList list = neighbour_list(map, b);
    for (u32 n : neighbour_slice(list)) {
      const u16 owner = match.tile_owner[n];
      if (!open_land(match, n) || std::find(hostile.begin(), hostile.end(), owner) == hostile.end()) continue;
      const i64 dn = sq_to(map, n, cx, cy);
      auto it = closest.find(owner);
      if (it == closest.end() || dn < it->second) closest[owner] = dn;
    }
  }
  const f64 count = static_cast<f64>(border.size());
  const f64 share_ahead = static_cast<f64>(inside_ahead) / count;
  const f64 share_near = static_cast<f64>(inside_near) / count;
  const f64 factor = diff_factor(match);
  if (1.0 - share_ahead > 0.0) {
    const f64 w = factor * 2.5 * (1.0 - share_ahead);
    for (u16 m : hostile) {
      const auto it = closest.find(m);
      if (it == closest.end() || it->second >= dmin) continue;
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

void tour_step(const Match& match, u16 nation, const std::vector<NeighbourEntry>& neighbours, ModePlan& plan) {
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
    plan.post_tiles = post_spots(match, nation, current.x, current.y, current.r);
    return;
  }
  const u16 lead = first.best;
  if (first.side == realm_side(match, nation) || friends(match, nation, lead)) return;
  if (listed(neighbours, lead) && border_near_stage(match, nation, s)) {
    add_war_weight(plan, lead, diff_factor(match) * 1.5);
    plan.need_factors.emplace_back(lead, 0.5);
    plan.odds_factors.emplace_back(lead, 0.5);
  }
}

}  // namespace wq::sim
