#include "wq_sim/bots/orderings.h"

#include <algorithm>

#include "wq_base/numeric.h"
#include "wq_sim/seating.h"

namespace wq::sim {

void order_stations(std::vector<StationCandidate>& list) {
  std::stable_sort(list.begin(), list.end(), [](const StationCandidate& a, const StationCandidate& b) {
    if (const auto c = total_cmp(a.distance, b.distance); c != 0) return c < 0;
    return a.unit < b.unit;
  });
}

void order_tiles_by_distance(std::vector<TileAtDistance>& list) {
  std::stable_sort(list.begin(), list.end(), [](const TileAtDistance& a, const TileAtDistance& b) {
    if (const auto c = total_cmp(a.distance, b.distance); c != 0) return c < 0;
    return a.tile < b.tile;
  });
}

void order_sea_links(std::vector<SeaLinkCandidate>& list) {
  std::stable_sort(list.begin(), list.end(), [](const SeaLinkCandidate& a, const SeaLinkCandidate& b) {
    if (const auto c = total_cmp(a.distance, b.distance); c != 0) return c < 0;
    if (a.source != b.source) return a.source < b.source;
    if (a.from_water != b.from_water) return a.from_water < b.from_water;
    return a.to_water < b.to_water;
  });
}

void order_naval_candidates(std::vector<NavalCandidate>& list) {
  std::stable_sort(list.begin(), list.end(), [](const NavalCandidate& a, const NavalCandidate& b) {
    if (a.cls != b.cls) return a.cls < b.cls;
    return total_less(a.distance, b.distance);
  });
}

void order_first_per_key(std::vector<KeyValue>& list) {
  std::stable_sort(list.begin(), list.end(), [](const KeyValue& a, const KeyValue& b) { return a.key < b.key; });
  list.erase(std::unique(list.begin(), list.end(), [](const KeyValue& a, const KeyValue& b) { return a.key == b.key; }),
             list.end());
}

void order_picked(std::vector<PickedAt>& list) {
  std::stable_sort(list.begin(), list.end(), [](const PickedAt& a, const PickedAt& b) {
    if (a.active_at != b.active_at) return a.active_at < b.active_at;
    return a.tile < b.tile;
  });
}

f64 sum_by_realm(std::vector<RealmAmount>& list) {
  sort_by_u16_key(list, [](const RealmAmount& e) { return e.realm; });
  f64 sum = -0.0;
  for (const RealmAmount& e : list) sum += e.amount;
  return sum;
}

}  // namespace wq::sim
