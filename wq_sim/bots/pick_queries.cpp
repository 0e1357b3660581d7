// Questions a named nation asks before it buys a building path.
#include "wq_sim/bots/pick_queries.h"

#include <algorithm>
#include <array>

#include "wq_base/numeric.h"
#include "wq_sim/air/air_contest.h"
#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/bots/orderings.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/map_helpers.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/map.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/rails/trains.h"
#include "wq_sim/research.h"

namespace wq::sim {

namespace {

bool pick_queries_seated_alive(const Match& match, u16 realm) {
  return realm < match.players.size() && match.players[realm].seated && match.players[realm].alive;
}

bool standing(const Unit& u) {
  if (!u.alive) return false;
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s == nullptr || s->pending == 0;
}

using P = PickKind;
constexpr std::array<P, 4> AIR_PICKS{P::ForwardStrip, P::HardenedHangars, P::Airlift, P::Flak};
constexpr std::array<P, 2> LAND_PICKS{P::Bastion, P::Battery};
constexpr std::array<P, 4> NUKE_PICKS{P::FastReload, P::DeepMagazine, P::HardenedSilo, P::Shelter};
constexpr std::array<P, 3> SEA_PICKS{P::HarbourBattery, P::NavalYard, P::FreePort};
constexpr std::array<P, 5> ECONOMY_PICKS{P::Exchange, P::FreePort, P::FreightHub, P::Foundry, P::Observatory};
constexpr std::array<P, 2> SAM_PICKS{P::Flak, P::Radar};
constexpr std::array<P, 4> SHIELD_PICKS{P::Shelter, P::HardenedSilo, P::FastReload, P::DeepMagazine};
// The preferred paths of every strategy, by its byte (Air 0 to Blockade 10).
constexpr std::array<std::span<const P>, STRATEGY_COUNT> STRATEGY_PICKS{
    AIR_PICKS, AIR_PICKS, AIR_PICKS, LAND_PICKS, NUKE_PICKS, SEA_PICKS, ECONOMY_PICKS, SAM_PICKS, LAND_PICKS,
    SHIELD_PICKS, SEA_PICKS};

}  // namespace

bool unfriendly_to(const Match& match, u16 realm, u16 other) {
  if (other == 0 || other == realm) return false;
  if (realm == 0) return true;
  return !realms_allied(match, realm, other) && !same_team(match, realm, other);
}

std::vector<u16> foreign_realms_near(const Match& match, u16 realm, u32 tile, i64 radius) {
  const TileMap& map = *match.map;
  const i64 tx = map.x_of(tile);
  const i64 ty = map.y_of(tile);
  std::vector<u16> out;
  for (i64 y = std::max<i64>(0, ty - radius); y <= std::min<i64>(map.height - 1, ty + radius); ++y) {
    for (i64 x = std::max<i64>(0, tx - radius); x <= std::min<i64>(map.width - 1, tx + radius); ++x) {
      if ((x - tx) * (x - tx) + (y - ty) * (y - ty) > radius * radius) continue;
      const u16 owner = match.tile_owner[static_cast<u32>(y * map.width + x)];
      if (unfriendly_to(match, realm, owner)) out.push_back(owner);
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<u16> enemies_of(const Match& match, u16 realm) {
  std::vector<u16> out;
  for (const AttackState& a : match.attacks) {
    if (a.attacker == realm && !a.finished && a.target != 0) out.push_back(a.target);
  }
  if (const std::optional<u16> target = war_target(match, realm)) out.push_back(*target);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  if (has_strategy(match, realm, Strategy::AirPeace)) {
    if (const std::optional<u16> partner = air_peace_partner(match, realm)) std::erase(out, *partner);
    const std::optional<u16> focus = realm < match.players.size() ? match.players[realm].air_focus : std::nullopt;
    if (focus && pick_queries_seated_alive(match, *focus)) std::erase(out, *focus);
  }
  return out;
}

bool nuclear_threat(const Match& match, u16 realm) {
  std::vector<bool> silo_owner(match.players.size(), false);
  for (const Unit& u : match.units) {
    if (u.alive && u.kind == UnitKind::MissileSilo && u.owner < silo_owner.size()) silo_owner[u.owner] = true;
  }
  for (u16 id = 1; id < match.players.size(); ++id) {
    if (!pick_queries_seated_alive(match, id) || (realm != 0 && !unfriendly_to(match, realm, id))) continue;
    if (has_research(match, id, TechId::Enrichment) || silo_owner[id]) return true;
  }
  return false;
}

std::optional<PickKind> silo_path_for(const Match& match, u16 realm, u32 silo_tile) {
  if (realm_culture(match, realm) == Culture::NorthKorea) return PickKind::FastReload;
  const std::vector<u8> plan = research_plan(match, realm);
  if (!plan.empty() && plan.front() == static_cast<u8>(TechId::Enrichment)) {
    return has_research(match, realm, TechId::Thermonuclear) ? PickKind::DeepMagazine : PickKind::FastReload;
  }
  std::vector<u32> targets;
  bool rivals = false;
  for (u16 id = 1; id < match.players.size(); ++id) {
    if (!pick_queries_seated_alive(match, id) || !unfriendly_to(match, realm, id) || !has_research(match, id, TechId::Enrichment)) {
      continue;
    }
    rivals = true;
    const auto border = border_tiles(match, id);
    targets.insert(targets.end(), border.begin(), border.end());
  }
  if (!rivals) return std::nullopt;
  std::optional<u32> chosen;
  f64 chosen_distance = 0.0;
  for (const Unit& u : match.units) {
    if (u.owner != realm || u.kind != UnitKind::MissileSilo || !standing(u)) continue;
    f64 d = std::numeric_limits<f64>::infinity();
    for (u32 t : targets) d = std::min(d, tile_distance(*match.map, u.tile, t));
    if (!chosen || d < chosen_distance || (d == chosen_distance && u.tile < *chosen)) {
      chosen = u.tile;
      chosen_distance = d;
    }
  }
  if (chosen && *chosen == silo_tile) return PickKind::HardenedSilo;
  return std::nullopt;
}

bool can_afford_with_research(const Match& match, u16 realm, f64 gold, f64 price) {
  f64 cost = 0.0;
  for (u8 project : research_plan(match, realm)) {
    const TechId tech = static_cast<TechId>(project);
    if (has_research(match, realm, tech)) continue;
    const ResearchProjectInfo& info = research_project_info(tech);
    const bool open = std::all_of(info.needs.begin(), info.needs.end(),
                                  [&](TechId need) { return has_research(match, realm, need); });
    if (!open) continue;
    if (!match.settings.instant_research) {
      cost = info.cost;
      if (match.settings.cultures && realm_culture(match, realm) == Culture::NorthKorea &&
          (tech == TechId::Thermonuclear || tech == TechId::Mirv)) {
        cost = cost / 2.0;
      }
    }
    break;
  }
  return gold - cost > 3.0 * price;
}

std::optional<u32> heritage_site(const Match& match, u16 realm) {
  if (match.settings.part3_off.heritage || realm == 0 || realm >= match.players.size()) return std::nullopt;
  const Culture c = realm_culture(match, realm);
  if (c != Culture::Egypt && c != Culture::Poland) return std::nullopt;
  const PickKind own = c == Culture::Egypt ? PickKind::Pyramid : PickKind::WingedArmoury;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm) continue;
    const PickEntry* e = pick_on(match, u.tile);
    if (e != nullptr && e->kind == own && pick_matches_building(match, u.tile, *e)) return std::nullopt;
  }
  std::optional<u32> best;
  if (c == Culture::Poland) {
    // The Factory with the most rails to the realm's Cities, the lower tile on
    // equal counts; none without such a rail.
    u32 best_rails = 0;
    for (const Unit& u : match.units) {
      if (!u.alive || u.owner != realm || u.kind != UnitKind::Factory) continue;
      const u32 rails = city_rails_at(match, realm, u.index);
      if (rails == 0) continue;
      if (!best || rails > best_rails || (rails == best_rails && u.tile < *best)) {
        best = u.tile;
        best_rails = rails;
      }
    }
    return best;
  }
  u32 best_level = 0;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm || u.kind != UnitKind::City) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    const u32 level = s != nullptr ? s->level : 1;
    if (!best || level > best_level || (level == best_level && u.tile < *best)) {
      best = u.tile;
      best_level = level;
    }
  }
  return best;
}

u32 factory_site_score(const Match& match, u16 realm, u32 tile) {
  // At most the 81 × 81 tiles of the window count.
  return static_cast<u32>(buildable_sites_near(match, realm, tile));
}

std::vector<u32> air_threat_tiles(const Match& match, u16 realm) {
  std::vector<u32> out;
  if (match.settings.part3_off.contested) return out;
  const TileMap& map = *match.map;
  // A hostile wing sweeping the realm's border by its owner's air focus.
  const auto sweeping_wing = [&](const Unit& u) {
    const auto* w = u.alive && u.kind == UnitKind::Fighter ? u.data.get_if<UnitData::Fighter>() : nullptr;
    if (w == nullptr || w->planes == 0 || !air_hostile(match, u.owner, realm)) return;
    const auto* sweep = std::get_if<FighterJob::Sweep>(&w->job.value);
    if (sweep == nullptr || sweep->target != realm || match.players[u.owner].air_focus != realm) return;
    if (!(w->x >= 0.0 && w->y >= 0.0)) return;
    const u32 x = sat_cast<u32>(w->x), y = sat_cast<u32>(w->y);
    if (x >= map.width || y >= map.height) return;
    const u32 t = y * map.width + x;
    if (match.tile_owner[t] == realm) out.push_back(t);
  };
  const auto own = stage_realm_slots(match, realm);
  const auto wings = stage_kind_slots(match, UnitKind::Fighter);
  if (own && wings) {
    // The bot stage lists the realm's units and the wings: the list is sorted
    // below, so the order they are met in does not matter.
    std::vector<ContestWing> contest;
    for (const u32 slot : *wings) {
      if (const std::optional<ContestWing> w = contest_wing(match.units[slot])) contest.push_back(*w);
    }
    for (const u32 slot : *own) {
      const Unit& u = match.units[slot];
      if (u.kind == UnitKind::Airport && standing(u) && airport_contested(match, u.tile, contest)) out.push_back(u.tile);
    }
    for (const u32 slot : *wings) sweeping_wing(match.units[slot]);
  } else {
    for (const Unit& u : match.units) {
      if (u.owner == realm && u.kind == UnitKind::Airport && standing(u) && airport_contested(match, u.tile)) {
        out.push_back(u.tile);
      }
      sweeping_wing(u);
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::optional<u32> sam_site_choice(const Match& match, u16 realm) {
  constexpr i64 RADIUS = 60;
  constexpr i64 SIDE = 2 * RADIUS + 1;
  constexpr i64 NEAR = 64;
  const TileMap& map = *match.map;
  std::vector<u8> blocked(static_cast<usize>(SIDE * SIDE));
  std::vector<TileAtDistance> candidates;
  for (u32 threat : air_threat_tiles(match, realm)) {
    const bool covered = std::any_of(match.units.begin(), match.units.end(), [&](const Unit& u) {
      return u.alive && u.owner == realm && u.kind == UnitKind::SamLauncher &&
             tile_distance(map, u.tile, threat) <= sam_reach(match, u);
    });
    if (covered) continue;
    const i64 tx = map.x_of(threat), ty = map.y_of(threat);
    std::fill(blocked.begin(), blocked.end(), u8{0});
    for (const Unit& u : match.units) {
      if (!u.alive || !is_tile_linked_kind(u.kind)) continue;
      const i64 ux = map.x_of(u.tile), uy = map.y_of(u.tile);
      if (ux < tx - NEAR || ux > tx + NEAR || uy < ty - NEAR || uy > ty + NEAR) continue;
      for (i64 dy = -3; dy <= 3; ++dy) {
        for (i64 dx = -3; dx <= 3; ++dx) {
          const i64 gx = ux + dx - tx + RADIUS, gy = uy + dy - ty + RADIUS;
          if (dx * dx + dy * dy < 16 && gx >= 0 && gx < SIDE && gy >= 0 && gy < SIDE) blocked[gy * SIDE + gx] = 1;
        }
      }
    }
    candidates.clear();
    for (i64 dy = -RADIUS; dy <= RADIUS; ++dy) {
      for (i64 dx = -RADIUS; dx <= RADIUS; ++dx) {
        const i64 x = tx + dx, y = ty + dy;
        if (dx * dx + dy * dy > RADIUS * RADIUS || x < 0 || y < 0 || x >= map.width || y >= map.height) continue;
        const u32 t = static_cast<u32>(y * map.width + x);
        if (match.tile_owner[t] != realm) continue;
        if (match.tile_unit[t] == 0 && blocked[(dy + RADIUS) * SIDE + dx + RADIUS] != 0) continue;
        // The squared distance (exact in a double) orders as the distance does.
        candidates.push_back({static_cast<f64>(dx * dx + dy * dy), t});
      }
    }
    order_tiles_by_distance(candidates);
    for (const TileAtDistance& c : candidates) {
      if (!build_refusal(match, realm, UnitKind::SamLauncher, c.tile)) return c.tile;
    }
  }
  return std::nullopt;
}

std::optional<u64> border_distance_sq(const Match& match, u32 tile, u16 realm, bool coastal_only) {
  const TileMap& map = *match.map;
  std::optional<u64> best;
  for (u32 t : border_tiles(match, realm)) {
    if (coastal_only && !is_shore(map, t)) continue;
    const u64 d = sq_tile_distance(map, tile, t);
    if (!best || d < *best) best = d;
  }
  return best;
}

u64 random_below(MatchRng& rng, u64 n) { return rng.below(n); }

bool random_chance(MatchRng& rng, f64 p) { return p > rng.uniform(); }

std::span<const PickKind> strategy_picks(u8 strategy) {
  if (strategy >= STRATEGY_PICKS.size()) return {};
  return STRATEGY_PICKS[strategy];
}

}  // namespace wq::sim
