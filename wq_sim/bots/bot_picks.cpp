// The building path a named nation buys in its building stage.
#include <algorithm>
#include <array>
#include <map>

#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/bots/orderings.h"
#include "wq_sim/bots/pick_queries.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/rails/rail_choice.h"
#include "wq_sim/war/trench.h"

namespace wq::sim {

namespace {

using P = PickKind;

u8 kind_rank(UnitKind kind, bool shield) {
  if (shield) return kind == UnitKind::City ? 0 : kind == UnitKind::MissileSilo ? 1 : 2;
  switch (kind) {
    case UnitKind::DefensePost: return 0;
    case UnitKind::SamLauncher: return 1;
    case UnitKind::City: return 2;
    case UnitKind::Port: return 3;
    case UnitKind::Airport: return 4;
    case UnitKind::MissileSilo: return 5;
    default: return 9;
  }
}

u32 level_of(const Unit& u) {
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s != nullptr ? s->level : 1;
}

bool pending(const Unit& u) {
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s != nullptr && s->pending != 0;
}

bool has_own_pick(const Match& match, const Unit& u) {
  const PickEntry* e = pick_on(match, u.tile);
  return e != nullptr && pick_matches_building(match, u.tile, *e);
}

// What the rules read once per call.
struct Context {
  const Match& match;
  u16 realm;
  f64 gold;
  std::vector<u8> plan;
  u8 strategy = NO_BYTE;
  std::optional<GridPoint> front;
  std::map<std::pair<i64, i64>, std::vector<std::pair<i64, i64>>> contact_cells;
  std::optional<u32> heritage;
  std::optional<u32> foundry;
  std::vector<const Unit*> own[8];  // standing, finished buildings by slot, unit order
  // How many of each path the realm's own buildings carry, counted on first need:
  // the match does not change during the call.
  mutable std::optional<std::array<u32, PICK_KIND_COUNT>> carried;

  std::optional<TechId> first() const {
    if (plan.empty()) return std::nullopt;
    return static_cast<TechId>(plan.front());
  }
  const TileMap& map() const { return *match.map; }
  f64 price(PickKind pick) const { return pick_price(match, realm, pick); }
  bool affords(PickKind pick) const { return can_afford_with_research(match, realm, gold, price(pick)); }
};

i64 level_radius(const Context& c, const Unit& post) {
  i64 reach = 30 + 8 * (i64{std::max<u32>(level_of(post), 1)} - 1);
  if (has_research(c.match, c.realm, TechId::Fortification)) reach += 12;
  const std::optional<PickKind> heritage = heritage_pick(realm_culture(c.match, c.realm));
  if (heritage && pick_building(*heritage) == UnitKind::DefensePost && !c.match.settings.part3_off.heritage &&
      has_research(c.match, c.realm, TechId::Heritage)) {
    reach += 10;
  }
  return reach;
}

bool contact_in_reach(const Context& c, const Unit& post, i64 reach) {
  const i64 px = c.map().x_of(post.tile);
  const i64 py = c.map().y_of(post.tile);
  for (i64 cy = (py - reach) >> 4; cy <= (py + reach) >> 4; ++cy) {
    for (i64 cx = (px - reach) >> 4; cx <= (px + reach) >> 4; ++cx) {
      const auto it = c.contact_cells.find({cx, cy});
      if (it == c.contact_cells.end()) continue;
      for (const auto& [x, y] : it->second) {
        if (reach * reach >= (x - px) * (x - px) + (y - py) * (y - py)) return true;
      }
    }
  }
  return false;
}

f64 strength(const Match& match, u16 realm) {
  f64 s = match.players[realm].troops;
  for (const AttackState& a : match.attacks) {
    if (a.attacker == realm && !a.finished) s += a.troops;
  }
  return s;
}

std::optional<PickKind> post_rule(const Context& c, const Unit& post) {
  const std::optional<TechId> first = c.first();
  const u8 b = first ? std::min<u8>(static_cast<u8>(*first), 3) : 3;
  if (b == static_cast<u8>(TechId::Enrichment) || realm_culture(c.match, c.realm) == Culture::NorthKorea) {
    return P::Scorched;
  }
  if (b == static_cast<u8>(TechId::Rocketry) || b == static_cast<u8>(TechId::Aviation)) return P::Battery;
  const i64 reach = level_radius(c, post);
  const std::vector<u16> near = foreign_realms_near(c.match, c.realm, post.tile, reach);
  const f64 own = strength(c.match, c.realm);
  for (u16 f : near) {
    if (strength(c.match, f) > own) return P::Bastion;
  }
  const std::vector<u16> enemies = enemies_of(c.match, c.realm);
  for (u16 f : near) {
    if (std::binary_search(enemies.begin(), enemies.end(), f)) return P::Battery;
  }
  for (const Unit& u : c.match.units) {
    if (!u.alive || u.owner != c.realm || u.kind != UnitKind::DefensePost || u.index == post.index) continue;
    if (tile_distance(c.map(), u.tile, post.tile) > 45.0) continue;
    f64 incoming = 0.0;
    for (const AttackState& a : c.match.attacks) {
      if (a.target != c.realm || a.finished || a.retreating || !unfriendly_to(c.match, c.realm, a.attacker)) continue;
      const bool near_front = std::any_of(a.front.begin(), a.front.end(), [&](u32 t) {
        return tile_distance(c.map(), t, post.tile) <= static_cast<f64>(reach);
      });
      if (near_front) incoming += a.troops;
    }
    return incoming > c.match.players[c.realm].troops ? P::Scorched : P::Bastion;
  }
  return P::Scorched;
}

std::optional<PickKind> sam_rule(const Context& c, const Unit& sam) {
  for (u16 f : foreign_realms_near(c.match, c.realm, sam.tile, 60)) {
    if (has_research(c.match, f, TechId::Aviation)) return P::Flak;
  }
  for (u32 t : air_threat_tiles(c.match, c.realm)) {
    if (tile_distance(c.map(), t, sam.tile) <= 60.0) return P::Flak;
  }
  const std::optional<TechId> b = c.first();
  if (b == TechId::Enrichment) return P::Autoloader;
  if (b == TechId::Aviation) return P::Flak;
  return P::Radar;
}

u32 pick_count_in_force(const Context& c, PickKind pick) {
  return static_cast<u32>(picks_of(c.match, c.realm, pick).size());
}

std::optional<PickKind> city_rule(const Context& c, const Unit& city) {
  const Culture culture = realm_culture(c.match, c.realm);
  if (culture == Culture::Egypt && c.heritage == city.tile) return std::nullopt;
  const auto& cities = c.own[2];
  if (pick_count_in_force(c, P::Exchange) < 8) {
    std::vector<const Unit*> ranked(cities.begin(), cities.end());
    std::stable_sort(ranked.begin(), ranked.end(), [](const Unit* a, const Unit* b) {
      return level_of(*a) > level_of(*b) || (level_of(*a) == level_of(*b) && a->tile < b->tile);
    });
    for (usize i = 0; i < std::min<usize>(2, ranked.size()); ++i) {
      if (ranked[i] == &city) return P::Exchange;
    }
  }
  if (pick_count_in_force(c, P::Garrison) < 8 && !foreign_realms_near(c.match, c.realm, city.tile, 60).empty()) {
    return P::Garrison;
  }
  if (has_research(c.match, c.realm, TechId::Fortification) && nuclear_threat(c.match, c.realm)) {
    const std::optional<u32> start = c.match.players[c.realm].start;
    const u32 anchor = start ? *start : 0;
    const Unit* nearest = nullptr;
    for (const Unit* u : cities) {
      const u64 d = sq_tile_distance(c.map(), u->tile, anchor);
      const u64 best = nearest ? sq_tile_distance(c.map(), nearest->tile, anchor) : 0;
      if (nearest == nullptr || d < best || (d == best && u->tile < nearest->tile)) nearest = u;
    }
    if (nearest == &city) return P::Shelter;
  }
  return std::nullopt;
}

f64 trade_score(const Context& c, const Unit& port) {
  f64 sum = 0.0;
  for (const Unit& u : c.match.units) {
    if (!u.alive || u.kind != UnitKind::Port || u.owner == c.realm || pending(u)) continue;
    if (!can_trade(c.match, c.realm, u.owner)) continue;
    const f64 d = tile_distance(c.map(), u.tile, port.tile);
    sum += 50.0 * d + 75'000.0 / (1.0 + det_exp(-0.03 * (d - 300.0)));
  }
  return sum * static_cast<f64>(std::max<u32>(level_of(port), 1));
}

std::optional<PickKind> port_rule(const Context& c, const Unit& port) {
  const std::optional<TechId> b = c.first();
  if (!b || (*b != TechId::Enrichment && *b != TechId::Rocketry && *b != TechId::Aviation)) return P::HarbourBattery;
  if (*b == TechId::Rocketry || *b == TechId::Aviation) {
    const Unit* best = nullptr;
    f64 best_score = 0.0;
    for (const Unit* u : c.own[3]) {
      const f64 s = trade_score(c, *u);
      if (s > 0.0 && (best == nullptr || s > best_score || (s == best_score && u->tile < best->tile))) {
        best = u;
        best_score = s;
      }
    }
    if (best == &port) return P::FreePort;
  }
  for (u16 f : foreign_realms_near(c.match, c.realm, port.tile, 60)) {
    for (const Unit& u : c.match.units) {
      if (!u.alive || u.owner != f) continue;
      if (u.kind == UnitKind::Transport ||
          (u.kind == UnitKind::Port && tile_distance(c.map(), u.tile, port.tile) <= 60.0)) {
        return P::HarbourBattery;
      }
    }
  }
  const std::vector<u16> enemies = enemies_of(c.match, c.realm);
  if (!enemies.empty()) {
    const auto border = border_tiles(c.match, enemies.front());
    if (!border.empty()) {
      const Unit* best = nullptr;
      f64 best_d = 0.0;
      for (const Unit* u : c.own[3]) {
        f64 d = std::numeric_limits<f64>::infinity();
        for (u32 t : border) d = std::min(d, tile_distance(c.map(), u->tile, t));
        if (best == nullptr || d < best_d || (d == best_d && u->tile < best->tile)) {
          best = u;
          best_d = d;
        }
      }
      if (best == &port) return P::NavalYard;
    }
  }
  return std::nullopt;
}

std::optional<PickKind> airport_rule(const Context& c, const Unit& airport) {
  const auto& airports = c.own[4];
  if (c.first() == TechId::Aviation && has_research(c.match, c.realm, TechId::JetAge) && airports.size() >= 2 &&
      airports[1] == &airport) {
    return P::Airlift;
  }
  if (c.front) {
    const Unit* nearest = nullptr;
    i64 best = 0;
    for (const Unit* u : airports) {
      const i64 dx = i64{c.map().x_of(u->tile)} - c.front->x;
      const i64 dy = i64{c.map().y_of(u->tile)} - c.front->y;
      if (nearest == nullptr || dx * dx + dy * dy < best) {
        nearest = u;
        best = dx * dx + dy * dy;
      }
    }
    if (nearest == &airport) return P::ForwardStrip;
  }
  if (nuclear_threat(c.match, c.realm)) {
    const Unit* most = nullptr;
    u32 most_planes = 0;
    for (const Unit* u : airports) {
      const u32 planes = airport_fighters(c.match, c.realm, u->tile);
      if (most == nullptr || planes > most_planes || (planes == most_planes && u->tile < most->tile)) {
        most = u;
        most_planes = planes;
      }
    }
    if (most == &airport) return P::HardenedHangars;
  }
  return std::nullopt;
}

std::optional<PickKind> lab_rule(const Context& c, const Unit& lab) {
  const u32 n = static_cast<u32>(std::popcount(c.match.realm_rules[c.realm].research));
  bool more = false;
  bool fewer = false;
  for (const Unit& u : c.match.units) {
    if (!u.alive || u.kind != UnitKind::Laboratory || pending(u) || !unfriendly_to(c.match, c.realm, u.owner)) continue;
    if (tile_distance(c.map(), u.tile, lab.tile) > 150.0) continue;
    const u32 theirs = static_cast<u32>(std::popcount(c.match.realm_rules[u.owner].research));
    more = more || theirs > n;
    fewer = fewer || theirs < n;
  }
  if (more) return P::Observatory;
  if (fewer) return P::PatentOffice;
  const std::optional<TechId> b = c.first();
  if (b == TechId::Enrichment || b == TechId::Rocketry || b == TechId::Aviation) return P::Observatory;
  return enemies_of(c.match, c.realm).empty() ? P::Observatory : P::SalvageYard;
}

std::optional<PickKind> rule_by_kind(const Context& c, const Unit& u) {
  switch (u.kind) {
    case UnitKind::City: return city_rule(c, u);
    case UnitKind::Port: return port_rule(c, u);
    case UnitKind::DefensePost: return post_rule(c, u);
    case UnitKind::SamLauncher: return sam_rule(c, u);
    case UnitKind::MissileSilo: return silo_path_for(c.match, c.realm, u.tile);
    case UnitKind::Factory: return factory_path_choice(c.match, c.realm, u.index);
    case UnitKind::Airport: return airport_rule(c, u);
    case UnitKind::Laboratory: return c.match.settings.part3_off.factory_lab ? std::nullopt : lab_rule(c, u);
    default: return std::nullopt;
  }
}

// The strategy's path that the realm carries least, of those the building may take.
std::optional<PickKind> strategy_rule(const Context& c, const Unit& u) {
  if (c.heritage == u.tile) return std::nullopt;
  std::optional<PickKind> best;
  u32 best_count = 0;
  for (PickKind pick : strategy_picks(c.strategy)) {
    if (check_pick(c.match, c.realm, u.tile, pick, pick_def_in_match(c.match, pick), false)) continue;
    if (!c.carried) {
      c.carried.emplace();
      c.carried->fill(0);
      for (const auto& [tile, e] : c.match.picks) {
        const Unit* b = unit_on_tile(c.match, tile);
        if (static_cast<usize>(e.kind) < PICK_KIND_COUNT && b != nullptr && b->owner == c.realm &&
            pick_matches_building(c.match, tile, e)) {
          (*c.carried)[static_cast<usize>(e.kind)] += 1;
        }
      }
    }
    const u32 count = static_cast<usize>(pick) < PICK_KIND_COUNT ? (*c.carried)[static_cast<usize>(pick)] : 0;
    if (!best || count < best_count) {
      best = pick;
      best_count = count;
    }
  }
  return best;
}

std::optional<u32> foundry_site(const Context& c) {
  if (!pick_research_met(c.match, c.realm, UnitKind::Factory) || c.match.settings.part3_off.factory_lab ||
      !c.affords(P::FreightHub)) {
    return std::nullopt;
  }
  const auto list = strategy_picks(c.strategy);
  const bool listed = std::find(list.begin(), list.end(), P::Foundry) != list.end();
  std::optional<u32> best;
  u32 best_score = 0;
  for (const Unit* u : c.own[6]) {
    if (has_own_pick(c.match, *u) || c.heritage == u->tile) continue;
    if (!listed && factory_path_choice(c.match, c.realm, u->index) != P::Foundry) continue;
    const u32 score = factory_site_score(c.match, c.realm, u->tile);
    if (!best || score > best_score || (score == best_score && u->tile < *best)) {
      best = u->tile;
      best_score = score;
    }
  }
  return best;
}

std::optional<BotPick> fallback(const Context& c) {
  const auto list = strategy_picks(c.strategy);
  if (c.strategy != NO_BYTE && std::find(list.begin(), list.end(), P::Bastion) == list.end()) return std::nullopt;
  if (c.first() == TechId::Enrichment || realm_culture(c.match, c.realm) == Culture::NorthKorea) return std::nullopt;
  if (!c.affords(P::Bastion)) return std::nullopt;
  const PickDef def = pick_def_in_match(c.match, P::Bastion);
  for (const auto& [tile, e] : c.match.picks) {
    if (e.kind != P::Scorched || e.changed || post_trench_links(c.match, tile) < 2) continue;
    const Unit* b = unit_on_tile(c.match, tile);
    if (b == nullptr || b->owner != c.realm || !pick_matches_building(c.match, tile, e)) continue;
    if (check_pick(c.match, c.realm, tile, P::Bastion, def, true)) continue;
    return BotPick{.order = {c.realm, Action::PickUpgrade{.tile = tile, .pick = P::Bastion}},
                   .realm = c.realm,
                   .price = c.price(P::Bastion)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<BotPick> choose_bot_pick(const Match& match, u16 realm, f64 gold) {
  const Settings& s = match.settings;
  if (match.bot_flag != 0 || s.no_bot_picks || (s.scenario && !s.scenario->picks)) return std::nullopt;
  if (realm == 0 || realm >= match.players.size()) return std::nullopt;
  const auto& excluded = match.bot_lists[1];
  if (std::find(excluded.begin(), excluded.end(), realm) == excluded.end()) {
    const std::vector<Intent> orders = heritage_pick_orders(match, realm);
    if (!orders.empty()) {
      if (const auto* up = std::get_if<Action::PickUpgrade>(&orders.front().action.value)) {
        if (can_afford_with_research(match, realm, gold, pick_price(match, realm, up->pick))) {
          return BotPick{.order = orders.front(), .realm = realm, .price = pick_price(match, realm, up->pick)};
        }
      }
    }
  }
  std::array<bool, 8> open{};
  for (usize i = 0; i < BUILDING_PATHS.size(); ++i) {
    const UnitKind kind = BUILDING_PATHS[i].building;
    open[i] = pick_research_met(match, realm, kind) && realm_pick_choice(match, realm, kind) == NO_BYTE;
  }
  if (std::none_of(open.begin(), open.end(), [](bool b) { return b; })) return std::nullopt;

  Context c{.match = match, .realm = realm, .gold = gold, .plan = research_plan(match, realm)};
  c.strategy = strategy_of(match, realm);
  if (const AttackState* front = running_front_of(match, realm, false, 0)) c.front = front_centre(match, *front, false, 0);
  for (u32 t : foreign_contact_tiles(match, realm)) {
    const i64 x = match.map->x_of(t);
    const i64 y = match.map->y_of(t);
    c.contact_cells[{x >> 4, y >> 4}].emplace_back(x, y);
  }
  c.heritage = heritage_site(match, realm);
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm || pending(u)) continue;
    if (const auto slot = building_slot(u.kind)) c.own[*slot].push_back(&u);
  }
  c.foundry = foundry_site(c);

  const bool shield = c.strategy == static_cast<u8>(Strategy::Shield);
  std::vector<PickCandidate> candidates;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm || pending(u)) continue;
    const std::optional<u8> slot = building_slot(u.kind);
    if (!slot || !open[*slot]) continue;
    const std::array<u8, 3> paths = kind_picks_in_match(match, u.kind);
    if (paths[0] == NO_BYTE || !c.affords(static_cast<PickKind>(paths[0])) || has_own_pick(match, u)) continue;
    if (u.kind == UnitKind::DefensePost && !contact_in_reach(c, u, level_radius(c, u))) continue;
    const std::optional<PickKind> pick = c.strategy != NO_BYTE ? strategy_rule(c, u) : rule_by_kind(c, u);
    if (!pick) continue;
    if ((u.kind == UnitKind::Factory && c.heritage == u.tile) || (*pick == P::Foundry && c.foundry != u.tile)) continue;
    if (!c.affords(*pick) || pick_refusal(match, realm, u.tile, *pick)) continue;
    i64 d2 = 0;
    if (c.front && !shield) {
      const i64 dx = i64{match.map->x_of(u.tile)} - c.front->x;
      const i64 dy = i64{match.map->y_of(u.tile)} - c.front->y;
      d2 = dx * dx + dy * dy;
    }
    candidates.push_back({d2, u.tile, *pick, kind_rank(u.kind, shield), c.price(*pick)});
  }
  if (candidates.empty()) return fallback(c);
  order_pick_candidates(candidates);
  const PickCandidate* best = &candidates.front();
  return BotPick{.order = {realm, Action::PickUpgrade{.tile = best->tile, .pick = best->pick}},
                 .realm = realm,
                 .price = best->price};
}

}  // namespace wq::sim
