#include "wq_sim/bots/nation_bombs.h"

#include <algorithm>
#include <limits>
#include <span>
#include <utility>

#include "wq_sim/bots/nation_build.h"
#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/bots/pick_queries.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/economy.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/map.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/picks/picks_index.h"
#include "wq_sim/research.h"
#include "wq_sim/war/defence.h"
#include "wq_sim/war/fronts.h"

namespace wq::sim {

namespace {

inline constexpr f64 BASE_ATOM_PRICE = 500'000.0;

// What an aim of the nation's reads that no draw changes: its friends'
// Wanderburgs, its ready silos, the SAM Launchers that may fire on its
// warheads and the Cities standing. Gathered once for the aims of one turn (nothing but the stream
// moves while they are weighed).
struct CityNote {
  u16 owner = 0;
  u32 tile = 0;
  u32 level = 0;
};
struct AimGround {
  std::vector<u32> friendly;
  std::vector<u32> ready;
  std::vector<SamGuard> sams;    // ascending tiles: a flight's nearest launchers lie in short runs
  std::vector<u32> sam_columns;  // the column of each of `sams`
  std::vector<CityNote> cities;  // every live City, in unit order
  // Working storage of the cover counts: the launchers in the rows about a
  // flight's target, those in its columns too first.
  mutable std::vector<SamGuard> near_target;
};
AimGround aim_ground(const Match& m, u16 nation);

// The weighed candidates of an aim at the target: (tile, weight).
using AimCandidates = std::vector<std::pair<u32, f64>>;
AimCandidates aim_candidates(const Match& m, const AimGround& ground, u16 nation, u16 target, NukeKind kind,
                             bool exclude, u32 excluded_silo, const RegionCentre& centre);
// The aim's draw over its candidates, else over the target's inner land.
std::optional<u32> draw_aim(Match& m, const AimGround& ground, const AimCandidates& candidates, u16 nation, u16 target,
                            NukeKind kind, bool exclude, u32 excluded_silo);

bool friend_of(const Match& m, u16 nation, u16 other) { return realms_are_friends(m, nation, other); }

std::vector<u32> friendly_fortress_tiles(const Match& m, u16 nation) {
  std::vector<u32> out;
  for (const Unit& u : m.units) {
    if (u.alive && u.kind == UnitKind::Fortress && friend_of(m, nation, u.owner)) out.push_back(u.tile);
  }
  return out;
}

bool too_close(const TileMap& map, const std::vector<u32>& friendly, u32 tile, f64 keep_clear) {
  return std::any_of(friendly.begin(), friendly.end(), [&](u32 f) { return tile_distance(map, f, tile) <= keep_clear; });
}

u32 city_level(const Unit& u) {
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s == nullptr ? 1 : std::max(s->level, u32{1});
}

bool own_tile_within_30(const Match& m, u16 nation, u32 tile) {
  const TileMap& map = *m.map;
  const i64 cx = map.x_of(tile), cy = map.y_of(tile);
  for (i64 dy = -30; dy <= 30; ++dy) {
    for (i64 dx = -30; dx <= 30; ++dx) {
      const i64 x = cx + dx, y = cy + dy;
      if (dx * dx + dy * dy > 900 || x < 0 || y < 0 || x >= map.width || y >= map.height) continue;
      if (m.tile_owner[static_cast<u32>(y * map.width + x)] == nation) return true;
    }
  }
  return false;
}

// The launch is refused whatever the tile: the match bars warheads or the
// Doomsday window has closed.
bool launches_barred(const Match& m, u16 nation) {
  const LaunchCheck probe = check_nuke_launch(m, nation, NukeKind::Atom, 0);
  return !probe && (probe.error() == "nukes are disabled" || probe.error() == "launch window closed");
}

// ---------------------------------------------------------------- Doomsday

std::optional<Action> sam_against_incoming(const Match& m, u16 n) {
  const TileMap& map = *m.map;
  std::vector<u32> sams;
  for (const Unit& u : m.units) {
    if (u.alive && u.owner == n && u.kind == UnitKind::SamLauncher) sams.push_back(u.tile);
  }
  if (sams.size() >= 6) return std::nullopt;
  std::vector<u32> incoming;
  for (const Unit& u : m.units) {
    const auto* nuke = u.data.get_if<UnitData::Nuke>();
    if (!u.alive || u.kind != UnitKind::Nuke || nuke == nullptr || nuke->kind == NukeKind::Warhead) continue;
    if (friend_of(m, n, u.owner) || nuke->target >= m.tile_owner.size() || m.tile_owner[nuke->target] != n) continue;
    incoming.push_back(nuke->target);
  }
  std::sort(incoming.begin(), incoming.end());
  incoming.erase(std::unique(incoming.begin(), incoming.end()), incoming.end());
  for (u32 target : incoming) {
    const bool covered =
        std::any_of(sams.begin(), sams.end(), [&](u32 s) { return tile_distance(map, s, target) < 20.0; });
    if (covered) continue;
    const std::optional<u32> spot = nearest_build_tile(m, n, UnitKind::SamLauncher, target, 20);
    if (!spot) continue;
    const f64 price = build_price(m, n, UnitKind::SamLauncher) + nuke_price(m, n, NukeKind::Atom);
    if (m.players[n].gold >= price) return Action::Build{.kind = UnitKind::SamLauncher, .tile = *spot};
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<Action> doomsday_strike(Match& m, const BombsTurn& turn) {
  const u16 n = turn.nation;
  if (turn.hold_warheads || launches_barred(m, n) || count_ready_silos(m, n) == 0) return std::nullopt;
  if (nuke_price(m, n, NukeKind::Atom) > m.players[n].gold) return std::nullopt;
  const std::vector<u16> ranked = ranked_realms(m);
  std::optional<AimGround> ground;
  for (usize i = 0; i < ranked.size(); ++i) {
    const u16 r = ranked[i];
    const u32 tiles = m.players[r].tiles;
    if (r == n || friend_of(m, n, r) || tiles < 1'500) continue;
    if (i != 0 && 2 * u64{tiles} < m.players[n].tiles) continue;
    // The attempts only draw from the stream: the realm's border, its cities
    // and their weights stay as they are.
    if (!ground) ground = aim_ground(m, n);
    const AimCandidates candidates =
        aim_candidates(m, *ground, n, r, NukeKind::Atom, false, 0, border_region_centres(m, r));
    for (int attempt = 0; attempt < 3; ++attempt) {
      const std::optional<u32> tile = draw_aim(m, *ground, candidates, n, r, NukeKind::Atom, false, 0);
      if (!tile) break;
      if (own_tile_within_30(m, n, *tile)) continue;
      const LaunchCheck launch = check_nuke_launch(m, n, NukeKind::Atom, *tile, ground->ready);
      if (!launch || launch->target_owner == n || launch->allied || same_team(m, n, launch->target_owner)) continue;
      return Action::Nuke{.kind = NukeKind::Atom, .tile = *tile};
    }
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- other modes

std::optional<Action> fortress_strike(const Match& m, const BombsTurn& turn, u32 stored) {
  const u16 n = turn.nation;
  const TileMap& map = *m.map;
  const f64 a = nuke_price(m, n, NukeKind::Atom);
  const f64 threshold = a == BASE_ATOM_PRICE ? 1'500'000.0 : a / BASE_ATOM_PRICE * 1'000'000.0 + 500'000.0;
  if (stored < 2 || threshold > turn.gold) return std::nullopt;
  const std::vector<u32> friendly = friendly_fortress_tiles(m, n);
  std::optional<std::pair<f64, u32>> best;
  for (const Unit& u : m.units) {
    const auto* f = u.data.get_if<UnitData::Fortress>();
    if (!u.alive || u.kind != UnitKind::Fortress || f == nullptr || turn.at_war.count(u.owner) == 0) continue;
    const f64 ratio = f->health / wanderburg_full_health(f->level);
    bool near_front = false;
    for (const AttackState& at : m.attacks) {
      if (at.finished) continue;
      if (!((at.attacker == n && at.target == u.owner) || (at.target == n && at.attacker == u.owner))) continue;
      near_front = std::any_of(at.front.begin(), at.front.end(), [&](u32 t) { return within_thirty(map.width, t, u.tile); });
      if (near_front) break;
    }
    if (!near_front || (best && ratio >= best->first)) continue;
    const std::optional<u32> t = fortress_strike_tile(m, n, u.index, NukeKind::Atom);
    if (!t) continue;
    const LaunchCheck launch = check_nuke_launch(m, n, NukeKind::Atom, *t);
    if (!launch || sams_covering_flight(m, n, NukeKind::Atom, launch->silo_tile, *t) >= 2) continue;
    if (too_close(map, friendly, *t, 40.0)) continue;
    best = std::pair{ratio, *t};
  }
  if (!best) return std::nullopt;
  return Action::Nuke{.kind = NukeKind::Atom, .tile = best->second};
}

std::optional<Action> strategic_strike(Match& m, const BombsTurn& turn, u16 target, u32 stored) {
  const u16 n = turn.nation;
  const u32 tiles = m.players[target].tiles;
  if (tiles <= 300) return std::nullopt;
  const f64 income = income_per_minute(m.players[n].workers, RealmKind::Nation);
  NukeKind kind = NukeKind::Atom;
  if (stored >= 3 && turn.gold > income + nuke_price(m, n, NukeKind::Hydrogen) && tiles > 5'000) {
    kind = NukeKind::Hydrogen;
  } else if (hbomb_worth(m, n, target, turn.hegemon)) {
    return std::nullopt;
  }
  const std::optional<u32> mirv = has_research(m, n, TechId::Mirv) ? mirv_silo(m, n) : std::nullopt;
  if (!(turn.gold > nuke_price(m, n, kind) + 500'000.0)) return std::nullopt;
  if (!random_chance(m.rng, 0.2)) return std::nullopt;
  const std::optional<u32> tile = warhead_aim_tile(m, n, target, kind);
  if (!tile) return std::nullopt;
  if (mirv) {
    const LaunchCheck launch = check_nuke_launch(m, n, kind, *tile);
    if (launch && launch->silo_tile == *mirv) return std::nullopt;
  }
  return Action::Nuke{.kind = kind, .tile = *tile};
}

}  // namespace

f64 warhead_keep_clear(NukeKind kind) {
  switch (kind) {
    case NukeKind::Atom: return 40.0;
    case NukeKind::Hydrogen: return 110.0;
    case NukeKind::Mirv: return 328.0;
    case NukeKind::Warhead: return 28.0;
  }
  return 40.0;
}

i64 warhead_sample_radius(NukeKind kind) {
  switch (kind) {
    case NukeKind::Atom: return 30;
    case NukeKind::Hydrogen: return 100;
    case NukeKind::Mirv: return 0;
    case NukeKind::Warhead: return 18;
  }
  return 30;
}

std::optional<u32> warhead_aim_tile(Match& m, u16 nation, u16 target, NukeKind kind, bool exclude, u32 excluded_silo) {
  const AimGround ground = aim_ground(m, nation);
  const AimCandidates candidates =
      aim_candidates(m, ground, nation, target, kind, exclude, excluded_silo, border_region_centres(m, target));
  return draw_aim(m, ground, candidates, nation, target, kind, exclude, excluded_silo);
}

namespace {

AimGround aim_ground(const Match& m, u16 nation) {
  AimGround ground{.friendly = friendly_fortress_tiles(m, nation),
                   .ready = ready_silo_slots(m, nation),
                   .sams = sams_against(m, nation),
                   .cities = {}};
  std::stable_sort(ground.sams.begin(), ground.sams.end(),
                   [](const SamGuard& a, const SamGuard& b) { return a.tile < b.tile; });
  for (const SamGuard& g : ground.sams) ground.sam_columns.push_back(m.map->x_of(g.tile));
  for (const Unit& u : m.units) {
    if (u.alive && u.kind == UnitKind::City) ground.cities.push_back({u.owner, u.tile, city_level(u)});
  }
  return ground;
}

// The launchers nearest a flight's ends most often cover it: those standing
// within this many rows (and columns) of the target, then within this many
// rows of the silo, are counted first.
inline constexpr i64 NEAR_ROWS = 90;

// The run of the guards (ascending tiles) standing within NEAR_ROWS rows of the tile.
std::pair<usize, usize> rows_near(const TileMap& map, std::span<const SamGuard> guards, u32 tile) {
  const i64 row = map.y_of(tile);
  const u64 width = map.width;
  const u64 low = static_cast<u64>(std::max<i64>(row - NEAR_ROWS, 0)) * width;
  const u64 high = static_cast<u64>(std::min<i64>(row + NEAR_ROWS + 1, map.height)) * width;
  const auto below = [](const SamGuard& g, u64 t) { return g.tile < t; };
  const auto from = std::lower_bound(guards.begin(), guards.end(), low, below);
  const auto to = std::lower_bound(from, guards.end(), high, below);
  return {static_cast<usize>(from - guards.begin()), static_cast<usize>(to - guards.begin())};
}

// How many of the ground's launchers cover the flight, while fewer than two
// do; none once two do. Every launcher counts on its own, so they are counted
// in runs, those near the target first (in its columns, then the rest of its
// rows), then those near the silo, then the rest, and the count stops at two.
std::optional<u32> cover_under_two(const Match& m, const AimGround& ground, NukeKind kind, u32 from, u32 to) {
  const TileMap& map = *m.map;
  const std::span<const SamGuard> guards = ground.sams;
  std::pair<usize, usize> near_target = rows_near(map, guards, to);
  std::pair<usize, usize> near_silo = rows_near(map, guards, from);
  const CoveredFlight flight = covered_flight(map, kind, from, to);
  u32 cover = 0;
  const auto count_span = [&](std::span<const SamGuard> run) {
    if (!run.empty() && cover < 2) cover += sams_covering_flight(m, run, flight);
  };
  const auto count = [&](usize lo, usize hi) {
    if (lo < hi) count_span(guards.subspan(lo, hi - lo));
  };
  // The target's rows, split into its columns and the rest.
  std::vector<SamGuard>& near = ground.near_target;
  near.clear();
  const i64 column = map.x_of(to);
  const auto in_columns = [&](usize i) {
    const i64 x = ground.sam_columns[i];
    return x >= column - NEAR_ROWS && x <= column + NEAR_ROWS;
  };
  for (usize i = near_target.first; i < near_target.second; ++i) {
    if (in_columns(i)) near.push_back(guards[i]);
  }
  const usize split = near.size();
  for (usize i = near_target.first; i < near_target.second; ++i) {
    if (!in_columns(i)) near.push_back(guards[i]);
  }
  count_span(std::span<const SamGuard>(near).first(split));
  count_span(std::span<const SamGuard>(near).subspan(split));
  // The silo's run without the target's.
  count(near_silo.first, std::min(near_silo.second, near_target.first));
  count(std::max(near_silo.first, near_target.second), near_silo.second);
  // The gaps around the two runs, the one starting lower first.
  if (near_silo.first < near_target.first) std::swap(near_silo, near_target);
  const std::pair<usize, usize>& lower = near_target;
  const std::pair<usize, usize>& upper = near_silo;
  count(0, lower.first);
  count(lower.second, upper.first);
  count(std::max(lower.second, upper.second), guards.size());
  if (cover >= 2) return std::nullopt;
  return cover;
}

// The launch's cover when the silo counts and fewer than two launchers cover it.
std::optional<u32> silo_passes(const Match& m, const AimGround& ground, NukeKind kind, bool exclude, u32 excluded_silo,
                               const LaunchPlan& plan, u32 tile) {
  if (exclude && plan.silo_tile == excluded_silo) return std::nullopt;
  return cover_under_two(m, ground, kind, plan.silo_tile, tile);
}

AimCandidates aim_candidates(const Match& m, const AimGround& ground, u16 nation, u16 target, NukeKind kind,
                             bool exclude, u32 excluded_silo, const RegionCentre& centre) {
  const TileMap& map = *m.map;
  const f64 keep_clear = warhead_keep_clear(kind);
  std::vector<std::pair<u32, u32>> cities;  // (tile, level)
  u32 top = 1;
  for (const CityNote& city : ground.cities) {
    if (city.owner != target) continue;
    cities.emplace_back(city.tile, city.level);
    top = cities.size() == 1 ? cities.back().second : std::max(top, cities.back().second);
  }
  if (centre.found && centre.x >= 0 && centre.y >= 0 && centre.x < map.width && centre.y < map.height) {
    const u32 t = static_cast<u32>(centre.y * map.width + centre.x);
    if (m.tile_owner[t] == target) cities.emplace_back(t, top);
  }
  AimCandidates candidates;
  for (const auto& [c, level] : cities) {
    if (too_close(map, ground.friendly, c, keep_clear)) continue;
    const LaunchCheck launch = check_nuke_launch(m, nation, kind, c, ground.ready);
    if (!launch) continue;
    const std::optional<u32> cover = silo_passes(m, ground, kind, exclude, excluded_silo, *launch, c);
    if (!cover) continue;
    const f64 share = area_owned_share(m, target, c, warhead_sample_radius(kind));
    const f64 weight = static_cast<f64>(level) * share * share / static_cast<f64>(*cover + 1);
    if (weight > 0.0) candidates.emplace_back(c, weight);
  }
  return candidates;
}

std::optional<u32> draw_aim(Match& m, const AimGround& ground, const AimCandidates& candidates, u16 nation, u16 target,
                            NukeKind kind, bool exclude, u32 excluded_silo) {
  if (!candidates.empty()) {
    f64 sum = 0.0;
    for (const auto& c : candidates) sum += c.second;
    f64 u = m.rng.uniform() * sum;
    for (const auto& [tile, weight] : candidates) {
      if (weight > u) return tile;
      u -= weight;
    }
    return candidates.back().first;
  }
  const std::optional<u32> t = random_own_tile_walk(m, target, 8);
  if (!t) return std::nullopt;
  if (too_close(*m.map, ground.friendly, *t, warhead_keep_clear(kind))) return std::nullopt;
  const LaunchCheck launch = check_nuke_launch(m, nation, kind, *t, ground.ready);
  if (launch && !silo_passes(m, ground, kind, exclude, excluded_silo, *launch, *t)) return std::nullopt;
  return t;
}

}  // namespace

std::optional<u32> nearest_build_tile(const Match& m, u16 realm, UnitKind kind, u32 tile, i64 radius) {
  const i64 r = std::clamp<i64>(radius, std::numeric_limits<i32>::min(), std::numeric_limits<i32>::max());
  return find_build_spot(m, realm, kind, tile, static_cast<i32>(r));
}

std::optional<u32> fortress_strike_tile(const Match& m, u16 realm, u32 slot, NukeKind kind) {
  const std::optional<LeadTile> plan = nuke_fortress_plan(m, realm, slot, kind);
  if (!plan) return std::nullopt;
  return plan->tile;
}

void bombs_stage(Match& m, const BombsTurn& turn, std::vector<Intent>& orders) {
  const u16 n = turn.nation;
  if (m.settings.mode == Mode::Doomsday) {
    if (std::optional<Action> sam = sam_against_incoming(m, n)) orders.push_back({n, std::move(*sam)});
    if (std::optional<Action> nuke = doomsday_strike(m, turn)) orders.push_back({n, std::move(*nuke)});
    return;
  }
  // The turn's own flags first, then the stored warheads, then the walk over
  // every unit for a ready silo: each only read, so the order changes nothing.
  // A ready silo is the launch's own (`silo_ready`): one still being built
  // cannot fire, so it starts no aim.
  if (turn.hold_warheads || turn.saving) return;
  const u32 stored = ready_rounds_total(m, n);
  if (stored < 1 || count_ready_silos(m, n) == 0) return;
  std::optional<u16> target;
  if (turn.retaliation) {
    target = turn.retaliation_target;
  } else if (!turn.at_war.empty()) {
    target = *turn.at_war.begin();
  }
  std::optional<Action> nuke = fortress_strike(m, turn, stored);
  if (!nuke && target) nuke = strategic_strike(m, turn, *target, stored);
  if (nuke) orders.push_back({n, std::move(*nuke)});
}

}  // namespace wq::sim
