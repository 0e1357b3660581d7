// Questions of air reach: may a realm focus its air on another, which of its
// airports reach the other's border, which airports have hostile wings over
// them this tick, and where a sweeping wing flies.

#include <algorithm>

#include "wq_sim/air/air.h"
#include "wq_sim/air/air_contest.h"
#include "wq_sim/air/common.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/relations.h"

namespace wq::sim {

using namespace air;

namespace {

constexpr usize SWEEPS_PER_PAIR = 2;
constexpr f64 SWEEP_SPACING_SQ = 1600.0;  // 40 tiles

bool built_airport(const Unit& u) {
  if (!u.alive || u.kind != UnitKind::Airport) return false;
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s == nullptr || s->pending == 0;
}

}  // namespace

std::optional<std::string_view> check_air_focus(const Match& match, u16 realm, u16 target) {
  if (realm == 0 || realm >= match.players.size()) return "no such realm";
  if (target == realm) return "you cannot focus your air on yourself";
  if (target == 0 || target >= match.players.size() || !match.players[target].seated) return "no such realm";
  if (realms_allied(match, realm, target) || same_team(match, realm, target)) return "you cannot focus on an ally";
  if (std::none_of(match.units.begin(), match.units.end(),
                   [realm](const Unit& u) { return built_airport(u) && u.owner == realm; })) {
    return "you have no airport";
  }
  if (airports_in_reach(match, realm, target).empty()) return "no airport in reach";
  return std::nullopt;
}

std::vector<u32> airports_in_reach(const Match& match, u16 realm, u16 other) {
  std::vector<u32> out;
  if (other >= match.players.size()) return out;
  std::vector<u32> border;
  for (u32 t : border_tiles(match, other)) {
    if (match.tile_owner[t] == other) border.push_back(t);
  }
  if (border.empty()) return out;
  const TileMap& map = *match.map;
  for (const Unit& u : match.units) {
    if (!built_airport(u) || u.owner != realm) continue;
    const f64 reach = structure_reach(match, u.tile);
    if (std::any_of(border.begin(), border.end(), [&](u32 t) { return reach_covers(map, u.tile, reach, t); })) {
      out.push_back(u.tile);
    }
  }
  return out;
}

bool airport_contested(const Match& match, AirCache& cache, u32 tile) {
  if (!cache.contested) {
    std::vector<u32>& tiles = cache.contested.emplace();
    // Nothing moves while the airports are asked; the wings and the airports
    // are read from the cache's slots in unit order.
    const AirSlots& slots = air_slots(match, cache);
    std::vector<ContestWing> wings;
    for (const u32 slot : slots.wings) {
      if (const std::optional<ContestWing> w = contest_wing(match.units[slot])) wings.push_back(*w);
    }
    const ContestSky sky(*match.map, wings);
    for (const u32 slot : slots.airports) {
      const Unit& u = match.units[slot];
      if (built_airport(u) && sky.contested(match, u.tile)) tiles.push_back(u.tile);
    }
    std::sort(tiles.begin(), tiles.end());
  }
  return std::binary_search(cache.contested->begin(), cache.contested->end(), tile);
}

std::optional<u32> sweep_search(const Match& match, u16 realm, u16 focus, u32 airport, const SweepLists& sweep_lists,
                                AirCache& cache) {
  static const std::vector<SweepEntry> NONE;
  const auto listed = sweep_lists.find({realm, focus});
  const std::vector<SweepEntry>& wings = listed == sweep_lists.end() ? NONE : listed->second;
  if (wings.size() > SWEEPS_PER_PAIR) return std::nullopt;
  const TileMap& map = *match.map;
  auto [entry, made] = cache.sweeps.try_emplace({realm, focus});
  if (made && focus < match.players.size()) {
    // Nothing changes while the candidates are listed: one gathering of the SAMs serves them all.
    const SamCover sams(match, realm);
    for (u32 t : border_tiles(match, focus)) {
      if (match.tile_owner[t] != focus) continue;
      entry->second.push_back({t, tile_touches_realm(match, realm, t), !sams.covers(t)});
    }
  }
  const f64 reach = structure_reach(match, airport);
  const auto [ax, ay] = centre_of(map, airport);
  const auto allowed = [&](const SweepTile& s, int list) {
    if (list == 0 && !(s.touches && s.sam_free)) return false;
    if (list == 1 && !s.sam_free) return false;
    if (!reach_covers(map, airport, reach, s.tile)) return false;
    const auto centre = centre_of(map, s.tile);
    const auto cx = centre.first, cy = centre.second;
    return std::all_of(wings.begin(), wings.end(), [&](const SweepEntry& w) { return sq(cx, cy, w.x, w.y) >= SWEEP_SPACING_SQ; });
  };
  for (int list = 0; list < 3; ++list) {
    std::optional<u32> best;
    f64 best_d = 0.0;
    for (const SweepTile& s : entry->second) {
      if (!allowed(s, list)) continue;
      const auto [cx, cy] = centre_of(map, s.tile);
      const f64 d = sq(ax, ay, cx, cy);
      if (!best || d < best_d) {
        best = s.tile;
        best_d = d;
      }
    }
    if (best) return best;
  }
  return std::nullopt;
}

}  // namespace wq::sim
