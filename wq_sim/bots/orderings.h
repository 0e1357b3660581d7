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

// ---- lists that other simulation modules sort before they walk them

// The stations a new rail may join, found in unit-list order: by squared
// distance (it orders as the straight distance does), then the lower unit id
// (the unit list keeps ids ascending, so the lower slot).
struct RailCandidate {
  i64 d2 = 0;
  u32 slot = 0;
  friend bool operator==(const RailCandidate&, const RailCandidate&) = default;
};
void order_rail_candidates(std::vector<RailCandidate>& list);

// The ways by sea from a source to a target: the source's distance to the
// target, then the source, the water beside the source and the water beside
// the target, all ascending.
struct SeaLink {
  f64 distance = 0.0;
  u32 source = 0;
  u32 from = 0;
  u32 to = 0;
  friend bool operator==(const SeaLink&, const SeaLink&) = default;
};
void order_sea_links(std::vector<SeaLink>& list);

// A warship's candidate targets: the lower class first, then the nearer;
// equal class and distance keep the build order (the unit is not compared).
struct NavalCandidate {
  f64 distance = 0.0;
  u8 cls = 0;
  u32 unit = 0;
  friend bool operator==(const NavalCandidate&, const NavalCandidate&) = default;
};
void order_naval_candidates(std::vector<NavalCandidate>& list);

// Tile changes by tile, and of the changes of one tile only the first made.
void keep_first_change_per_tile(std::vector<TileChange>& list);

// (active_at, tile) of a realm's pick buildings: the earliest start first,
// then the lower tile.
void order_picks_by_start(std::vector<std::pair<u32, u32>>& list);

// (realm, amount) pairs, one per realm: ordered by realm id, then summed in
// that order from −0.
f64 sum_by_realm(std::vector<std::pair<u16, f64>>& list);

// (realm, figure) pairs: real realms before realm 0, then the larger figure,
// then the lower realm id.
void order_figures_realms_first(std::vector<std::pair<u16, u32>>& list);

// (realm, value) pairs: the larger value first, then the lower realm id.
void order_by_value_then_realm(std::vector<std::pair<u16, u32>>& list);

}  // namespace wq::sim
