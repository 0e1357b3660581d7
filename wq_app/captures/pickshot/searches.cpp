// The staging kit's searches for the air scenes: a rival's tile that an
// attacker's aircraft reach with an Airport site beside it, the tiles an
// Airlift may drop on, and the two placements under a flight (a post below the
// target, a pair of SAM Launchers on the line). They read the match, except
// `prepare_drop_zone`, which paints land for the receiving realm.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include "wq_app/captures/pickshot/kit.h"
#include "wq_app/window/session.h"
#include "wq_audio/sfx.h"
#include "wq_sim/airlift.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_sim/picks/picks.h"
#include "wq_view/tile_searches.h"

namespace wq::app {
namespace {

constexpr f64 SEARCH_DROP_TROOPS = 1'000'000.0;

bool search_realm_standing(const sim::Match& m, u16 realm) {
  const sim::Realm& r = m.players.at(realm);
  return r.alive && r.start.has_value();
}

bool stronghold_on_tile(const sim::Match& m, u32 tile) {
  const std::optional<u32> slot = slot_on_tile(m, tile);
  return slot && m.units[*slot].alive && m.units[*slot].kind == sim::UnitKind::Stronghold;
}

// The first realm in list order with the name, placed and alive.
std::optional<u16> standing_realm_named(const sim::Match& m, std::string_view name) {
  for (const sim::Realm& r : m.players)
    if (r.id != 0 && r.name == name && search_realm_standing(m, r.id)) return r.id;
  return std::nullopt;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> NAMED_PAIRS{{
    {"Norway", "Kazakhstan"},
    {"United States", "California"},
    {"Ireland", "France"},
    {"Italy", "France"},
    {"Spain", "France"},
}};

}  // namespace

std::vector<u32> free_land_disk(const sim::Match& m, u32 centre, u32 radius) {
  std::vector<u32> out;
  for (const u32 t : disk_tiles(m, centre, radius))
    if (m.map->is_land(t) && m.tile_unit[t] == 0) out.push_back(t);
  return out;
}

std::vector<u32> realm_tiles_within(const sim::Match& m, u16 realm, u32 centre, u32 radius) {
  std::vector<u32> out;
  view::disc_tiles_of(m, centre, radius, realm, out);
  return out;
}

std::optional<u32> airport_site_near(const sim::Match& m, u32 centre, u32 radius, u16 realm) {
  const sim::TileMap& map = *m.map;
  std::optional<u32> best;
  f64 best_key = 0;
  for (const u32 t : disk_tiles(m, centre, radius)) {
    if (m.tile_owner[t] != realm || sim::build_refusal(m, realm, sim::UnitKind::Airport, t)) continue;
    const f64 dx = static_cast<f64>(map.x_of(t)) - static_cast<f64>(map.x_of(centre));
    const f64 dy = static_cast<f64>(map.y_of(t)) - static_cast<f64>(map.y_of(centre));
    const f64 key = std::sqrt(dx * dx + dy * dy);
    if (!best || key < best_key) best = t, best_key = key;
  }
  return best;
}

std::optional<StrikeAnswer> strike_target_search(const sim::Match& m, u16 a, u16 b, f32 px, f32 py, bool near,
                                                 u32 reach) {
  if (a == b || !search_realm_standing(m, b) || sim::realms_are_friends(m, a, b)) return std::nullopt;
  std::vector<u32> candidates;
  for (u32 t = 0; t < m.tile_owner.size(); ++t)
    if (m.tile_owner[t] == b && m.map->is_land(t)) candidates.push_back(t);
  sort_nearest_first(m.map->width, candidates, px, py);
  const usize budget = reach < 60 ? candidates.size() : std::min<usize>(candidates.size(), STRIKE_SEARCH_BUDGET);
  for (usize i = 0; i < budget; ++i) {
    const u32 h = candidates[i];
    const std::optional<u32> d = sim::own_land_distance(m, a, h);
    if (!d) continue;
    const bool post_space = sim::drop_sets_up_hub(m, a, h);
    if (near ? (*d >= 31 || post_space) : (!post_space || *d > reach)) continue;
    if (stronghold_on_tile(m, h)) continue;
    if (const std::optional<u32> site = airport_site_near(m, h, 200, a)) return StrikeAnswer{*site, a, b, h};
  }
  return std::nullopt;
}

std::optional<StrikeAnswer> named_rival_pair(const sim::Match& m, f32 px, f32 py, bool near) {
  for (const auto& [attacker, target] : NAMED_PAIRS) {
    const std::optional<u16> a = standing_realm_named(m, attacker), b = standing_realm_named(m, target);
    if (!a || !b) continue;
    if (const std::optional<StrikeAnswer> s = strike_target_search(m, *a, *b, px, py, near, 60)) return s;
  }
  return std::nullopt;
}

bool near_drop(const sim::Match& m, u16 dropper, u32 tile) {
  const u32 landing = sim::drop_tile_near(m, m.tile_owner[tile], tile).value_or(tile);
  return !sim::drop_sets_up_hub(m, dropper, landing);
}

std::optional<u32> prepare_drop_zone(Rig& rig, u16 dropper, u16 receiver, u32 reference, bool near) {
  sim::Match& m = rig.session.match;
  const sim::TileMap& map = *m.map;
  const f64 low = near ? 18.0 : 40.0, high = near ? 28.0 : 119.0;
  const u32 patch = near ? 6 : 32;
  std::vector<std::pair<f64, u32>> band;
  for (u32 t = 0; t < map.tile_count(); ++t) {
    if (!map.is_land(t) || m.tile_unit[t] != 0) continue;
    const f64 d = sim::tile_distance(map, reference, t);
    if (d >= low && d <= high) band.emplace_back(d, t);
  }
  std::ranges::sort(band);
  for (usize i = 0; i < std::min<usize>(band.size(), 200); ++i) {
    const u32 c = band[i].second;
    for (const u32 t : free_land_disk(m, c, patch)) sim::tile_owner_change(m, t, receiver);
    if (sim::check_airlift(m, dropper, c, SEARCH_DROP_TROOPS).refusal) continue;
    if (near && !near_drop(m, dropper, c)) continue;
    return c;
  }
  return std::nullopt;
}

std::optional<u32> drop_target_near(Rig& rig, u16 dropper, u16 target, f32 px, f32 py, bool near) {
  const sim::Match& m = rig.session.match;
  std::optional<u32> best;
  f32 best_key = 0;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (m.tile_owner[t] != target || sim::check_airlift(m, dropper, t, SEARCH_DROP_TROOPS).refusal) continue;
    if (near && !near_drop(m, dropper, t)) continue;
    const f32 key = nearest_key(m.map->width, t, px, py);
    if (!best || key < best_key) best = t, best_key = key;
  }
  if (best)
    rig.line(fmt::format("{} can airlift into {} at ({},{})", realm_display_name(m, dropper),
                         realm_display_name(m, target), m.map->x_of(*best), m.map->y_of(*best)));
  return best;
}

std::optional<Placement> post_below_tile(Rig& rig, u16 realm, u32 tile) {
  const sim::TileMap& map = *rig.session.match.map;
  return build_near_point(rig, realm, sim::UnitKind::DefensePost, static_cast<f32>(map.x_of(tile)) + 0.5f,
                              static_cast<f32>(map.y_of(tile)) + 6.5f);
}

std::optional<Placement> stage_sam_pair(Rig& rig, u16 realm, u32 t1, u32 t2) {
  top_up_gold(rig.session.match, realm);
  constexpr std::array ROCKETRY{sim::TechId::Rocketry};
  grant_research(rig, realm, ROCKETRY);
  const sim::TileMap& map = *rig.session.match.map;
  const i32 x1 = static_cast<i32>(map.x_of(t1)), y1 = static_cast<i32>(map.y_of(t1));
  const i32 dx = static_cast<i32>(map.x_of(t2)) - x1, dy = static_cast<i32>(map.y_of(t2)) - y1;
  const auto at_third = [&](i32 n) {
    return std::pair{static_cast<f32>(x1 + n * dx / 3) + 0.5f, static_cast<f32>(y1 + n * dy / 3) + 0.5f};
  };
  const auto [ax, ay] = at_third(1);
  if (const std::optional<Placement> first = build_near_point(rig, realm, sim::UnitKind::SamLauncher, ax, ay))
    give_pick(rig, realm, first->tile, sim::PickKind::Flak);
  const auto [bx, by] = at_third(2);
  return build_near_point(rig, realm, sim::UnitKind::SamLauncher, bx, by);
}

std::optional<u32> airport_site_at_range(const sim::Match& m, u32 centre, u32 radius, u16 realm) {
  const sim::TileMap& map = *m.map;
  std::optional<u32> best;
  i64 best_score = 0;
  for (const u32 t : disk_tiles(m, centre, radius)) {
    if (t == centre || m.tile_owner[t] != realm) continue;
    const f64 d = std::sqrt(static_cast<f64>(sim::sq_tile_distance(map, t, centre)));
    if (d < 80.0 || sim::build_refusal(m, realm, sim::UnitKind::Airport, t)) continue;
    const f64 scaled = std::abs(d - 110.0) * 100.0;
    const i64 score = scaled >= 9.2e18 ? std::numeric_limits<i64>::max() : static_cast<i64>(scaled);
    if (!best || score < best_score || (score == best_score && t < *best)) best = t, best_score = score;
  }
  return best;
}

std::optional<RouteSam> route_sam_site(const sim::Match& m, u32 centre, u32 radius, u16 realm,
                                       std::pair<f64, f64> from, std::pair<f64, f64> to, u32 steps, f64 reach,
                                       u32 lead, u32 tail, u32 target_step) {
  const sim::TileMap& map = *m.map;
  const auto step_point = [&](u32 j) {
    if (j == steps) return to;
    const f64 f = static_cast<f64>(j) / static_cast<f64>(steps);
    return std::pair{from.first + f * (to.first - from.first), from.second + f * (to.second - from.second)};
  };
  std::optional<RouteSam> best;
  for (const u32 t : disk_tiles(m, centre, radius)) {
    const u16 w = m.tile_owner[t];
    if (w == 0 || w == realm || sim::realms_are_friends(m, realm, w) || !map.is_land(t) || m.tile_unit[t] != 0)
      continue;
    const f64 tx = map.x_of(t), ty = map.y_of(t);
    std::optional<u32> first;
    for (u32 j = 0; j <= steps && !first; ++j) {
      const auto [sx, sy] = step_point(j);
      if ((sx - tx) * (sx - tx) + (sy - ty) * (sy - ty) <= reach * reach) first = j;
    }
    if (!first || !(lead + 2 < *first && *first + tail + 2 < steps)) continue;
    const u32 gap = *first > target_step ? *first - target_step : target_step - *first;
    if (!best || gap < best->gap || (gap == best->gap && t < best->tile)) best = RouteSam{gap, t, w};
  }
  return best;
}

namespace {

// The range's considered tiles nearest the point first; the first that passes
// the test is the range's best, kept when it beats the running best.
template <typename Test>
std::optional<TileBest> range_best(const sim::Match& m, TileRange range, u16 excluded, GridPoint point,
                                   std::optional<TileBest> best, Test&& passes) {
  const sim::TileMap& map = *m.map;
  std::vector<TileBest> keyed;
  for (u32 i = range.begin; i < std::min<u32>(range.end, map.tile_count()); ++i) {
    const u16 owner = m.tile_owner[i];
    if (owner == 0 || owner == excluded || !map.is_land(i)) continue;
    const i64 dx = static_cast<i64>(map.x_of(i)) - point.first, dy = static_cast<i64>(map.y_of(i)) - point.second;
    const TileBest k{static_cast<u64>(dx * dx + dy * dy), i};
    if (!best || k.key < best->key || (k.key == best->key && i < best->tile)) keyed.push_back(k);
  }
  std::ranges::sort(keyed, [](const TileBest& a, const TileBest& b) { return a.key != b.key ? a.key < b.key : a.tile < b.tile; });
  for (const TileBest& k : keyed)
    if (passes(k.tile)) return k;
  return best;
}

bool clear_of(const sim::TileMap& map, std::span<const u32> references, u32 tile, u64 limit) {
  return std::ranges::all_of(references, [&](u32 r) { return sim::sq_tile_distance(map, r, tile) >= limit * limit; });
}

constexpr f64 RANGE_DROP_TROOPS = 1'000'000'000.0;
constexpr std::string_view HUB_CAP_REFUSAL = "you hold 3 Supply Hubs already";

}  // namespace

std::optional<TileBest> drop_target_clear_of(const sim::Match& m, TileRange range, u16 excluded, u16 dropper,
                                             std::span<const u32> references, GridPoint point,
                                             std::optional<TileBest> best) {
  return range_best(m, range, excluded, point, best, [&](u32 i) {
    return !stronghold_on_tile(m, i) && clear_of(*m.map, references, i, 100) &&
           !sim::check_airlift(m, dropper, i, RANGE_DROP_TROOPS).refusal;
  });
}

std::optional<TileBest> hub_drop_target_clear_of(const sim::Match& m, TileRange range, u16 excluded, u16 dropper,
                                                 std::span<const u32> references, GridPoint point,
                                                 std::optional<TileBest> best) {
  return range_best(m, range, excluded, point, best, [&](u32 i) {
    return clear_of(*m.map, references, i, 70) && !near_drop(m, dropper, i) &&
           !sim::check_airlift(m, dropper, i, RANGE_DROP_TROOPS).refusal;
  });
}

std::optional<TileBest> hub_capped_target(const sim::Match& m, TileRange range, u16 excluded, u16 dropper,
                                          std::span<const GridPoint> references, std::optional<TileBest> best) {
  const GridPoint point = references.empty() ? GridPoint{0, 0} : references.front();
  return range_best(m, range, excluded, point, best, [&](u32 i) {
    return sim::check_airlift(m, dropper, i, RANGE_DROP_TROOPS).refusal == std::optional(HUB_CAP_REFUSAL);
  });
}

RealmTiles largest_airlift_realm(const sim::Match& m, usize from, RealmTiles best) {
  for (usize i = from; i < m.players.size(); ++i) {
    const sim::Realm& r = m.players[i];
    if (r.id == 0 || !r.seated || !search_realm_standing(m, r.id) || r.kind == sim::RealmKind::Tribe) continue;
    const u8 fixed = sim::realm_pick_choice(m, r.id, sim::UnitKind::Airport);
    if (fixed != sim::NO_BYTE && fixed != static_cast<u8>(sim::PickKind::Airlift)) continue;
    if (r.tiles > best.tiles || (r.tiles == best.tiles && r.id <= best.realm)) best = RealmTiles{r.tiles, r.id};
  }
  return best;
}

std::pair<f32, f32> centre_of(const sim::Match& m, u32 tile) { return audio::tile_centre(m.map->width, tile); }

}  // namespace wq::app
