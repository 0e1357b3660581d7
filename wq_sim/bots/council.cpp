#include "wq_sim/bots/council.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "wq_base/numeric.h"
#include "wq_sim/bots/bots.h"
#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/detmath.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/war/defence.h"
#include "wq_sim/war/fronts.h"

namespace wq::sim {

namespace {

// Calls `visit` for every grid tile within `radius` of the tile, row by row;
// stops when it returns true and then returns true.
template <class Visit>
bool any_in_disc(const TileMap& map, u32 tile, i64 radius, Visit&& visit) {
  const i64 cx = map.x_of(tile), cy = map.y_of(tile);
  const i64 w = map.width, h = map.height;
  for (i64 y = std::max<i64>(0, cy - radius); y <= std::min<i64>(h - 1, cy + radius); ++y) {
    const i64 dy = y - cy;
    for (i64 x = std::max<i64>(0, cx - radius); x <= std::min<i64>(w - 1, cx + radius); ++x) {
      const i64 dx = x - cx;
      if (dx * dx + dy * dy > radius * radius) continue;
      if (visit(static_cast<u32>(y * w + x))) return true;
    }
  }
  return false;
}

f64 clamp_balance(f64 v) { return std::clamp(v, -0.8, 1.2); }

i64 sq_dist(const TileMap& map, u32 a, u32 b) { return static_cast<i64>(sq_tile_distance(map, a, b)); }

// The live Wanderburgs in unit order, read once for all candidates of one council.
std::vector<const Unit*> live_fortresses(const Match& match) {
  std::vector<const Unit*> out;
  for (const Unit& u : match.units) {
    if (u.alive && u.kind == UnitKind::Fortress && u.data.get_if<UnitData::Fortress>()) out.push_back(&u);
  }
  return out;
}

// The realm's first live Wanderburg among them.
const Unit* first_fortress(std::span<const Unit* const> fortresses, u16 realm) {
  for (const Unit* u : fortresses) {
    if (u->owner == realm) return u;
  }
  return nullptr;
}

bool fortress_active(const Match& match, const unit_data::Fortress& f) {
  return match.tick >= f.stunned_until && match.tick >= f.blast_cold_until && match.tick >= f.ready_at &&
         !f.scuttle_at;
}

bool has_unclaimed(const std::vector<LandNeighbour>& neighbours) {
  return std::any_of(neighbours.begin(), neighbours.end(), [](const LandNeighbour& e) { return e.owner == 0; });
}

// The Réduit of a Swiss candidate near the nation's border: its first live
// Stronghold that is not a Pass decides.
f64 reduit_penalty(const Match& match, u16 nation, u16 v) {
  if (!match.settings.cultures || match.players[v].culture != Culture::Switzerland) return 0.0;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != v || u.kind != UnitKind::Stronghold) continue;
    const auto* s = u.data.get_if<UnitData::Stronghold>();
    if (s == nullptr || s->keep == KeepKind::Pass) continue;
    const bool near = s->keep == KeepKind::Gotthard && border_near_stronghold(match, border_tiles(match, nation), u.tile, 40.0);
    return near ? 0.4 : 0.0;
  }
  return 0.0;
}

// How far the candidate's defence buildings near the contact tile cut the
// nation's hope of a quick war.
// The defence paths on live buildings that still carry them, in tile order,
// with their building's slot and owner: read once for all candidates of one
// council (the council changes nothing in the match).
struct HeldPost {
  const PickEntry* pick = nullptr;
  u32 slot = 0;
  u16 owner = 0;
};

std::vector<HeldPost> held_posts(const Match& match) {
  std::vector<HeldPost> out;
  for (const auto& [tile, pick] : match.picks) {
    if (pick.kind != PickKind::Bastion && pick.kind != PickKind::Battery && pick.kind != PickKind::Scorched &&
        pick.kind != PickKind::Seilbahn) {
      continue;
    }
    const u32 link = match.tile_unit[tile];
    if (link == 0) continue;
    const Unit& u = match.units[link - 1];
    if (!u.alive || unit_id_of(match, link - 1) != pick.serial) continue;
    out.push_back({.pick = &pick, .slot = link - 1, .owner = u.owner});
  }
  return out;
}

f64 defence_penalty(const Match& match, std::span<const HeldPost> posts, u16 v, u32 contact, f64 troops) {
  if (v == 0 || match.picks.empty()) return 0.0;
  const TileMap& map = *match.map;
  f64 r1 = 5.0, r2 = 3.0;
  bool fortified_bastion = false;
  for (const HeldPost& held : posts) {
    if (held.owner != v) continue;
    const PickEntry& pick = *held.pick;
    const u32 link = held.slot + 1;
    const Unit& u = match.units[held.slot];
    u32 level = 1;
    if (const auto* s = u.data.get_if<UnitData::Structure>()) {
      if (s->pending != 0) continue;
      level = s->level;
    } else if (const auto* f = u.data.get_if<UnitData::Fortress>()) {
      level = f->level;
    }
    const f64 reach = level_radius(match, v, level);
    if (tile_distance(map, contact, u.tile) > reach) continue;
    const PostFigures figures = post_defence(match, link - 1);
    if (total_less(r1, figures.harder) || (figures.harder == r1 && total_less(r2, figures.slower))) {
      r1 = figures.harder;
      r2 = figures.slower;
    }
    if (pick.kind == PickKind::Bastion && !pick.tarp && pick.active_at <= match.tick &&
        has_research(match, v, TechId::Fortification)) {
      fortified_bastion = true;
    }
  }
  f64 q = 5.0 / r1;
  if (fortified_bastion) q *= 0.95;
  if (!(q < 1.0)) return 0.0;
  const f64 ratio = troops / std::max(match.players[v].troops, 1.0);
  return clamp_balance(ratio - 0.7) - clamp_balance(q * ratio - 0.7);
}

u32 alliance_count(const Match& match, u16 realm) {
  u32 n = 0;
  for (const Alliance& a : match.diplomacy->alliances) {
    if (a.a == realm || a.b == realm) ++n;
  }
  return n;
}

f64 plan_bonus(const ModePlan& plan, u16 realm) {
  f64 sum = 0.0;
  for (const RealmFigure& e : plan.war_weights) {
    if (e.first == realm) sum += e.second;
  }
  return sum;
}

bool listed(const std::vector<u16>& list, u16 realm) { return std::find(list.begin(), list.end(), realm) != list.end(); }

// The best-scored candidate that reaches the threshold times its need factors
// and that the plan allows, among those `pick` accepts; the first on ties.
template <class Pick>
std::optional<CouncilTarget> best_over_threshold(const std::vector<LandNeighbour>& candidates,
                                                 const std::vector<CouncilScore>& scores, const ModePlan& plan,
                                                 f64 threshold, Pick&& pick) {
  std::optional<CouncilTarget> best;
  f64 best_score = 0.0;
  for (usize i = 0; i < candidates.size(); ++i) {
    const u16 v = candidates[i].owner;
    const f64 score = scores[i].score;
    if (!pick(i) || !human_target_ok(v, score, plan, threshold)) continue;
    if (!best || score > best_score) {
      best = CouncilTarget{v, candidates[i].contact};
      best_score = score;
    }
  }
  return best;
}

}  // namespace

f64 war_threshold(Difficulty difficulty) { return WAR_THRESHOLD[static_cast<usize>(difficulty)]; }

std::vector<u16> alliance_partners(const Match& match, u16 realm) {
  std::vector<u16> out;
  for (const Alliance& a : match.diplomacy->alliances) {
    if (a.a == realm) {
      out.push_back(a.b);
    } else if (a.b == realm) {
      out.push_back(a.a);
    }
  }
  return out;
}

std::set<u16> realms_within(const Match& match, u32 tile, i64 radius, u16 realm) {
  std::set<u16> out;
  any_in_disc(*match.map, tile, radius, [&](u32 t) {
    const u16 o = match.tile_owner[t];
    if (o != 0 && o != realm) out.insert(o);
    return false;
  });
  return out;
}

bool owns_land_within(const Match& match, u32 tile, i64 radius, u16 realm) {
  return any_in_disc(*match.map, tile, radius, [&](u32 t) { return match.tile_owner[t] == realm; });
}

bool shares_border_within(const Match& match, u32 tile, i64 radius, u16 a, u16 b) {
  return any_in_disc(*match.map, tile, radius,
                     [&](u32 t) { return match.tile_owner[t] == a && tile_touches_realm(match, b, t); });
}

bool border_near_stronghold(const Match& match, std::span<const u32> border, u32 stronghold_tile, f64 distance) {
  const TileMap& map = *match.map;
  return std::any_of(border.begin(), border.end(),
                     [&](u32 t) { return tile_distance(map, t, stronghold_tile) <= distance; });
}

bool human_target_ok(u16 candidate, f64 score, const ModePlan& plan, f64 threshold) {
  return score >= threshold * plan_need_factor(plan, candidate) && plan_allows(plan, candidate);
}

std::vector<LandNeighbour> war_candidates(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours) {
  std::vector<LandNeighbour> out;
  const u32 grace = match.settings.early_grace_ticks;
  for (const LandNeighbour& e : neighbours) {
    const u16 a = e.owner;
    if (a == 0 || a == nation || realms_are_friends(match, nation, a)) continue;
    const Realm& r = match.players[a];
    if (grace != 0 && r.kind == RealmKind::Player && u64{match.tick} < u64{r.entered_at} + grace) continue;
    if (air_peace_spares(match, nation, a)) continue;
    out.push_back(e);
  }
  return out;
}

std::optional<CouncilTarget> weakest_tribe(const Match& match, std::span<const LandNeighbour> candidates,
                                           const ModePlan& plan) {
  std::optional<CouncilTarget> best;
  f64 best_figure = 0.0;
  for (const LandNeighbour& e : candidates) {
    const Realm& r = match.players[e.owner];
    if (r.kind != RealmKind::Tribe || !plan_allows(plan, e.owner)) continue;
    const f64 figure = r.troops / static_cast<f64>(std::max<u32>(r.tiles, 1));
    if (!best || figure < best_figure) {
      best = CouncilTarget{e.owner, e.contact};
      best_figure = figure;
    }
  }
  return best;
}

CouncilVerdict war_council(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours,
                           const ModePlan& plan) {
  return war_council(match, nation, neighbours, plan, realm_troop_cap(match, nation));
}

CouncilVerdict war_council(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours,
                           const ModePlan& plan, f64 cap) {
  CouncilVerdict out;
  const TileMap& map = *match.map;
  const Realm& me = match.players[nation];
  // 1. The nation's figures.
  const f64 troops = me.troops;
  const Temperament temper = temperament(nation);
  const bool unclaimed = has_unclaimed(neighbours);
  const f64 difficulty_threshold = war_threshold(match.settings.difficulty);
  const f64 threshold = plan.attack_need.value_or(difficulty_threshold);

  // 2. Candidates and the striker.
  const std::vector<LandNeighbour> candidates = war_candidates(match, nation, neighbours);
  const std::optional<u16> wrongdoer = recent_wrongdoer(match, nation);
  std::optional<u32> striker_tile;
  for (const LandNeighbour& e : candidates) {
    if (wrongdoer && e.owner == *wrongdoer) {
      out.striker = e.owner;
      striker_tile = e.contact;
      break;
    }
  }

  // 3. The realms within reach of the nation's Wanderburg.
  const std::vector<const Unit*> fortresses = live_fortresses(match);
  const Unit* own_fortress = first_fortress(fortresses, nation);
  std::set<u16> reach;
  if (own_fortress != nullptr && !own_fortress->data.get_if<UnitData::Fortress>()->scuttle_at) {
    reach = realms_within(match, own_fortress->tile, 30, nation);
  }

  // 4. Candidates with a big city next to the nation's land.
  std::vector<u16> big_cities;
  if (match.settings.cultures) {
    for (const Unit& u : match.units) {
      if (!u.alive || u.kind != UnitKind::City) continue;
      const auto* s = u.data.get_if<UnitData::Structure>();
      if (s == nullptr || s->level < 4 || listed(big_cities, u.owner)) continue;
      const bool candidate = std::any_of(candidates.begin(), candidates.end(),
                                         [&u](const LandNeighbour& e) { return e.owner == u.owner; });
      if (candidate && owns_land_within(match, u.tile, 12, nation)) big_cities.push_back(u.owner);
    }
  }

  u32 wars_with_realms = 0, unfinished = 0;
  for (const AttackState& a : match.attacks) {
    if (a.attacker != nation || a.finished) continue;
    ++unfinished;
    if (a.target != 0) ++wars_with_realms;
  }

  // 5. The scores.
  const std::vector<HeldPost> posts = match.picks.empty() ? std::vector<HeldPost>{} : held_posts(match);
  std::optional<f64> eye_score;
  for (const LandNeighbour& e : candidates) {
    const u16 v = e.owner;
    const Realm& them = match.players[v];
    CouncilMarks marks{.realm = v};
    marks.in_reach = reach.count(v) != 0 ? 1 : 0;
    if (const Unit* theirs = first_fortress(fortresses, v)) {
      const auto& f = *theirs->data.get_if<UnitData::Fortress>();
      if (f.health < wanderburg_full_health(f.level) / 2.0 && shares_border_within(match, theirs->tile, 30, nation, v)) {
        marks.weak_wanderburg = 1;
      }
    }
    if (own_fortress != nullptr) {
      for (const Unit* w : fortresses) {
        const Unit& u = *w;
        if (u.owner != v) continue;
        const auto* f = u.data.get_if<UnitData::Fortress>();
        if (f != nullptr && fortress_active(match, *f) && sq_dist(map, u.tile, own_fortress->tile) <= 3600) {
          marks.wanderburg_near = 1;
          break;
        }
      }
    }
    const f64 p_reduit = reduit_penalty(match, nation, v);
    const f64 g_city = listed(big_cities, v) ? 0.25 : 0.0;
    const f64 d_defence = defence_penalty(match, posts, v, e.contact, troops);
    f64 base = 0.0;
    if (them.seated && them.alive) {
      const f64 balance = clamp_balance(troops / std::max(them.troops, 1.0) - 0.7);
      const f64 hunger = 2.0 * std::max(troops / std::max(cap, 1.0) - 0.6 * temper.appetite, 0.0);
      const f64 p = win_progress(match, v);
      f64 reach_term = balance + hunger + 1.5 * p;
      if (p >= 0.25) reach_term += 2.5 * (p - 0.25);
      const auto op = match.diplomacy->opinion.find({nation, v});
      const f64 g = op == match.diplomacy->opinion.end() ? 0.0 : op->second;
      const f64 grudge = std::max(-g / 100.0, 0.0);
      f64 w = grudge + reach_term;
      if (unclaimed) w -= 0.5;
      const f64 wars = 0.4 * static_cast<f64>(wars_with_realms);
      const f64 allies = std::min(0.25 * static_cast<f64>(alliance_count(match, v)), 0.5);
      const f64 fortress = 0.3 * static_cast<f64>(marks.in_reach + marks.weak_wanderburg + marks.wanderburg_near);
      base = fortress + w - wars - allies;
      if (realms_are_friends(match, nation, v)) base = 0.0;
    }
    f64 score = g_city + (base - p_reduit - d_defence) + plan_bonus(plan, v);
    if (them.outsider && score < difficulty_threshold) score = difficulty_threshold;
    out.scores.push_back({v, score});
    out.marks.push_back(marks);
    if (!eye_score || score > *eye_score) {
      out.eye_on = v;
      eye_score = score;
    }
  }

  // 7. The weakest tribe, when no free land is left to take.
  std::optional<CouncilTarget> tribe;
  if (!unclaimed) tribe = weakest_tribe(match, candidates, plan);
  // 8. Retaliation.
  const bool retaliation = out.striker && plan_allows(plan, *out.striker);
  const bool vengeful = retaliation && match.settings.difficulty == Difficulty::Impossible;
  // 9. The humans-versus-AI choice: the highest score, the lower realm on ties.
  std::optional<CouncilTarget> versus;
  if (match.settings.vs_ai) {
    f64 best = 0.0;
    for (usize i = 0; i < candidates.size(); ++i) {
      const u16 v = candidates[i].owner;
      const f64 score = out.scores[i].score;
      if (match.players[v].kind != RealmKind::Player || !human_target_ok(v, score, plan, threshold)) continue;
      if (!versus || score > best || (score == best && v < versus->realm)) {
        versus = CouncilTarget{v, candidates[i].contact};
        best = score;
      }
    }
  }

  // 10. The target.
  out.ready = troops > temper.war_readiness * cap;
  out.free_hands = unfinished < 3;
  if (!out.free_hands) return out;
  const auto any = [](usize) { return true; };
  if (out.ready) {
    if (!plan.support_targets.empty() && !vengeful) {
      out.target = best_over_threshold(candidates, out.scores, plan, threshold,
                                       [&](usize i) { return listed(plan.support_targets, candidates[i].owner); });
    }
    if (!out.target && !vengeful) out.target = tribe;
    if (!out.target && retaliation) out.target = CouncilTarget{*out.striker, *striker_tile};
    if (!out.target) out.target = versus;
    if (!out.target) out.target = best_over_threshold(candidates, out.scores, plan, threshold, any);
    return out;
  }
  if (plan.odds_factors.empty()) return out;
  out.target = best_over_threshold(candidates, out.scores, plan, threshold, [&](usize i) {
    f64 m = 1.0;
    for (const RealmFigure& f : plan.odds_factors) {
      if (f.first == candidates[i].owner && !std::isnan(f.second)) m = std::min(m, f.second);
    }
    return m < 1.0 && troops > m * temper.war_readiness * cap;
  });
  return out;
}

std::optional<CouncilTarget> nation_attack_choice(const Match& match, u16 nation) {
  const std::vector<LandNeighbour> neighbours = land_neighbours(match, nation);
  const ModePlan plan = mode_plan_turn(match, nation, neighbours);
  return nation_attack_choice(match, nation, neighbours, plan);
}

std::optional<CouncilTarget> nation_attack_choice(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours,
                                                  const ModePlan& plan) {
  return war_council(match, nation, neighbours, plan).target;
}

}  // namespace wq::sim
