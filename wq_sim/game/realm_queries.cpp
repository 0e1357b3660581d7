#include "wq_sim/game/realm_queries.h"

#include <algorithm>

#include "wq_base/numeric.h"
#include "wq_sim/bots/council.h"
#include "wq_sim/bots/mode_plan.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/outsiders/vsai.h"
#include "wq_sim/research.h"
#include "wq_sim/war/attack.h"

namespace wq::sim {

namespace {

bool finished_airport(const Unit& u) {
  if (!u.alive || u.kind != UnitKind::Airport) return false;
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s == nullptr || s->pending == 0;
}

bool live_attack_between(const Match& match, u16 a, u16 b) {
  return std::any_of(match.attacks.begin(), match.attacks.end(), [a, b](const AttackState& q) {
    return !q.finished && ((q.attacker == a && q.target == b) || (q.attacker == b && q.target == a));
  });
}

}  // namespace

u8 strategy_for_lookup(std::string_view name, std::span<const StrategyFor> entries) {
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const auto same = [&](std::string_view a) {
    return a.size() == name.size() && std::equal(a.begin(), a.end(), name.begin(), [&](char x, char y) {
             return fold(x) == fold(y);
           });
  };
  for (usize i = entries.size(); i-- > 0;) {
    if (same(entries[i].first)) return static_cast<u8>(entries[i].second);
  }
  return NO_BYTE;
}

u8 strategy_of(const Match& match, u16 realm) {
  if (match.settings.strategy_for.empty() || realm >= match.players.size()) return NO_BYTE;
  return strategy_for_lookup(match.players[realm].name, match.settings.strategy_for);
}

bool has_strategy(const Match& match, u16 realm, Strategy strategy) {
  return strategy_of(match, realm) == static_cast<u8>(strategy);
}

bool hostile_to(const Match& match, u16 realm, u16 other) {
  return other != 0 && other != realm && realm != 0 && !realms_are_friends(match, realm, other);
}

bool peaceful_stranger(const Match& match, u16 realm, const Realm& other) {
  const u16 o = other.id;
  if (o == 0 || o == realm || !other.seated || !other.alive) return false;
  if (realm == 0) return true;
  return !realms_are_friends(match, realm, o) && !live_attack_between(match, realm, o);
}

bool air_foe(const Match& match, u16 a, u16 named, u16 c) {
  if (c == 0 || c == a) return false;
  if (a == 0) return c == named;
  if (realms_are_friends(match, a, c)) return false;
  return c == named || realms_at_war(match, a, c);
}

bool borders_realm(const Match& match, u16 a, u16 b) { return shares_border(match, a, b); }

std::vector<u32> air_front_tiles(const Match& match, u16 realm, u16 target) {
  std::vector<u32> out;
  if (target == realm) return out;
  for (u32 t : border_tiles(match, realm)) {
    if (tile_touches_realm(match, target, t)) out.push_back(t);
  }
  return out;
}

bool has_air_front(const Match& match, u16 realm, u16 target) {
  if (target == realm) return false;
  const std::span<const u32> border = border_tiles(match, realm);
  return std::any_of(border.begin(), border.end(), [&](u32 t) { return tile_touches_realm(match, target, t); });
}

std::optional<u16> air_peace_target(const Match& match, u16 realm) {
  if (!has_strategy(match, realm, Strategy::AirPeace)) return std::nullopt;
  const TileMap& map = *match.map;
  std::vector<u32> own;
  for (const Unit& u : match.units) {
    if (u.owner == realm && finished_airport(u)) own.push_back(u.tile);
  }
  std::optional<u16> best;
  f64 best_d = 0.0;
  for (usize i = 1; i < match.players.size(); ++i) {
    const Realm& p = match.players[i];
    if (!peaceful_stranger(match, realm, p) || !has_air_front(match, realm, p.id)) continue;
    std::optional<f64> nearest;
    for (u32 a : own) {
      const f64 reach = structure_reach(match, a);
      for (const Unit& u : match.units) {
        if (u.owner != p.id || !finished_airport(u)) continue;
        const f64 d = tile_distance(map, a, u.tile);
        if (d <= reach && (!nearest || total_less(d, *nearest))) nearest = d;
      }
    }
    if (nearest && (!best || total_less(*nearest, best_d))) {
      best = p.id;
      best_d = *nearest;
    }
  }
  return best;
}

bool air_peace_spares(const Match& match, u16 realm, u16 other) {
  if (!has_strategy(match, realm, Strategy::AirPeace)) return false;
  if (air_peace_partner(match, realm) == other) return true;
  const std::optional<u16> focus = match.players[realm].air_focus;
  if (!focus || *focus != other || other >= match.players.size()) return false;
  return match.players[other].seated && match.players[other].alive;
}

bool besieged_by_foe(const Match& match, const AttackState& attack, u16 a) {
  if (attack.target != a || attack.attacker == a || attack.retreating || attack.finished || attack.troops < 1.0) {
    return false;
  }
  return a == 0 || attack.attacker == 0 || !realms_are_friends(match, a, attack.attacker);
}

std::set<u16> alliance_askers(const Match& match, u16 realm) {
  std::set<u16> out;
  for (const AllianceRequest& q : match.diplomacy->alliance_requests) {
    if (q.asked == realm) out.insert(q.asking);
  }
  return out;
}

u32 realm_fighter_count(const Match& match, u16 realm) {
  u32 sum = 0;
  for (const auto& [tile, hangar] : match.air->airport_hangars) {
    if (const u32 link = tile < match.tile_unit.size() ? match.tile_unit[tile] : 0;
        link != 0 && link - 1 < match.units.size() && match.units[link - 1].owner == realm) {
      sum += hangar.stock;
    }
  }
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm || u.kind != UnitKind::Fighter) continue;
    if (const auto* f = u.data.get_if<UnitData::Fighter>()) sum += f->planes;
  }
  return sum;
}

std::vector<TechId> open_research(const Match& match, u16 realm) {
  std::vector<TechId> out;
  for (usize p = 0; p < TECH_COUNT; ++p) {
    const auto tech = static_cast<TechId>(p);
    if (!check_research(match, realm, tech)) out.push_back(tech);
  }
  return out;
}

bool is_tribe(const Realm& realm) { return realm.kind == RealmKind::Tribe; }

std::optional<std::string_view> alliance_refusal(const Match& match, u16 nation, u16 asker) {
  const Settings& s = match.settings;
  const Realm& n = match.players[nation];
  const Realm& a = match.players[asker];
  if (opposite_vs_ai_sides(match, nation, asker)) return "the AI side does not ally with you";
  const std::vector<LandNeighbour> neighbours = land_neighbours(match, nation);
  const ModePlan plan = mode_plan_turn(match, nation, neighbours);
  if (policy_refuses(plan.alliance_policy, asker)) {
    const bool team_match = !s.vs_ai && s.teams != 0 && s.mode != Mode::Whiteout && n.in_team && !n.outsider &&
                            !a.outsider && (a.in_team || (!s.team_of.empty() && a.kind == RealmKind::Nation));
    if (team_match && !(a.in_team && a.team == n.team)) return "another team";
    if (match.hegemony_held && match.hegemony_holder == nation) return "it holds the hegemony";
    return "you are running away with the game";
  }
  if (const auto it = match.diplomacy->opinion.find({nation, asker}); it != match.diplomacy->opinion.end() && it->second < -10.0) {
    return "it bears you a grudge";
  }
  if (u64{a.tiles} >= 3 * u64{n.tiles} + 500) return "you are too big for it";
  if (nation != 0 && asker != 0 && nation != asker && live_attack_between(match, nation, asker)) return "you are at war";
  if (realm_win_share(match, asker) >= 0.25) return "you are running away with the game";
  const std::vector<u16> allies = alliance_partners(match, asker);
  if (allies.size() >= 3) return "you have allies enough";
  for (u16 ally : allies) {
    if (ally != nation && realm_win_share(match, ally) >= 0.25) return "you are allied to the hegemon";
  }
  if (s.difficulty == Difficulty::Hard || s.difficulty == Difficulty::Impossible) {
    if (a.troops < 0.2 * realm_troop_cap(match, asker) && a.troops < n.troops) return "you are too weak to be worth it";
  }
  const std::optional<CouncilTarget> choice = nation_attack_choice(match, nation, neighbours, plan);
  if (choice && choice->realm == asker) return "it has its eye on your land";
  return std::nullopt;
}

}  // namespace wq::sim
