#pragma once
// The fixed orders in which the bots walk the lists they build before choosing
// from them. Every peer must reach the same choice, so each list's key, its
// direction and what decides between equal keys are rules of the game. Unless
// a list says otherwise, entries with equal keys keep the order in which the
// list was built, and 64-bit float keys compare by the IEEE total order.

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/bots/council.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"
#include "wq_sim/map.h"

namespace wq::sim {

// A realm's Airports (in unit-list order) by their distance to the front
// tile, nearest first, equal distances to the lower tile; without a front
// tile by tile alone.
void order_airports_by_front(const TileMap& map, std::optional<u32> front, std::vector<const Unit*>& airports);

// The two craft kinds with the realm's count of satellites of each, built
// laser first: fewest first, the laser on equal counts.
void order_craft_kinds(std::array<std::pair<SatKind, u32>, 2>& kinds);

// The Economy strategy's building kinds with the realm's count of each, built
// City, Factory, Port, Laboratory: fewest first, that order on equal counts.
void order_economy_kinds(std::array<std::pair<UnitKind, u32>, 4>& kinds);

// (distance, tile) pairs: distance, then tile, ascending.
void order_tiles_by_distance(std::vector<TileAtDistance>& list);

// The lattice candidates of a spread-out building spot: the safe before the
// exposed, then the key (signed) ascending, then the lower tile.
struct SpreadCandidate {
  i64 key = 0;
  bool safe = false;
  u32 tile = 0;
  friend bool operator==(const SpreadCandidate&, const SpreadCandidate&) = default;
};
void order_spread_candidates(std::vector<SpreadCandidate>& list);

// The enemy structures near the nation's Wanderburg as (squared distance,
// tile), in unit-list order: by the tile's defence reach key, smallest first
// (tiles without one last), then by squared distance (signed 32-bit).
void order_defence_targets(const Match& match, std::vector<std::pair<i64, u32>>& list);

// The pick upgrades a nation may order, one per building.
struct PickCandidate {
  i64 d2 = 0;  // to the front centre; 0 without a front and for a Shield realm
  u32 tile = 0;
  PickKind pick{};
  u8 rank = 0;  // the building kind's rank
  f64 price = 0.0;
  friend bool operator==(const PickCandidate&, const PickCandidate&) = default;
};
// By squared distance, then kind rank, then tile, all ascending.
void order_pick_candidates(std::vector<PickCandidate>& list);

// The war council's scores, highest first (+0 before −0), equal scores in the
// council's candidate order.
void order_council_scores(std::vector<CouncilScore>& list);

// (distance, tile) pairs of a realm's Cities in unit-list order: nearest
// first, equal distances in unit-list order.
void order_cities_by_distance(std::vector<std::pair<f64, u32>>& list);

}  // namespace wq::sim
