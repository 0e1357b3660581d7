#pragma once
// The fixed orders in which several simulation modules walk the lists they
// build before choosing from them: which candidate wins, which duplicate
// survives, in which order amounts are added up. Every ordering is stable:
// entries with equal keys keep the order in which the list was built; 64-bit
// float keys compare by the IEEE total order. The orders by realm, by amount
// and realm, and by figure and realm are the shared ones of seating.h.

#include <vector>

#include "wq_base/types.h"
#include "wq_sim/map.h"

namespace wq::sim {

// Candidate rail stations (distance, unit id, tile): distance, then unit id, ascending.
struct StationCandidate {
  f64 distance = 0.0;
  u32 unit = 0;
  u32 tile = 0;
  friend bool operator==(const StationCandidate&, const StationCandidate&) = default;
};
void order_stations(std::vector<StationCandidate>& list);

// (distance, tile) pairs: distance, then tile, ascending.
void order_tiles_by_distance(std::vector<TileAtDistance>& list);

// Sea links (distance, source, water tile by the source, water tile by the target): all ascending.
struct SeaLinkCandidate {
  f64 distance = 0.0;
  u32 source = 0;
  u32 from_water = 0;
  u32 to_water = 0;
  friend bool operator==(const SeaLinkCandidate&, const SeaLinkCandidate&) = default;
};
void order_sea_links(std::vector<SeaLinkCandidate>& list);

// Naval choices (distance, class, unit): class, then distance, ascending; the unit is not compared.
struct NavalCandidate {
  f64 distance = 0.0;
  u8 cls = 0;
  u32 unit = 0;
  friend bool operator==(const NavalCandidate&, const NavalCandidate&) = default;
};
void order_naval_candidates(std::vector<NavalCandidate>& list);

// (key, value) pairs by key, then only the first-built pair of each key kept.
struct KeyValue {
  u32 key = 0;
  u32 value = 0;
  friend bool operator==(const KeyValue&, const KeyValue&) = default;
};
void order_first_per_key(std::vector<KeyValue>& list);

// (active_at, tile) of a realm's picked buildings: both ascending.
struct PickedAt {
  u32 active_at = 0;
  u32 tile = 0;
  friend bool operator==(const PickedAt&, const PickedAt&) = default;
};
void order_picked(std::vector<PickedAt>& list);

// (realm, amount) per realm: by realm (ascending), then the amounts added up
// in that order from −0.
struct RealmAmount {
  u16 realm = 0;
  f64 amount = 0.0;
  friend bool operator==(const RealmAmount&, const RealmAmount&) = default;
};
f64 sum_by_realm(std::vector<RealmAmount>& list);

}  // namespace wq::sim
