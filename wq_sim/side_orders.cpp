#include "wq_sim/side_orders.h"

#include <algorithm>
#include <compare>

namespace wq::sim {

bool side_size_order(const SideEntry& a, const SideEntry& b) {
  if (a.members != b.members) return a.members > b.members;
  if (a.kind != b.kind) return a.kind < b.kind;
  return a.kind == 0 ? a.team < b.team : a.realm < b.realm;
}

void sort_sides_by_size(std::vector<SideEntry>& sides) { std::stable_sort(sides.begin(), sides.end(), side_size_order); }

bool landing_spot_order(const LandingCandidate& a, const LandingCandidate& b) {
  if (a.guarded != b.guarded) return !a.guarded;
  if (const auto c = std::strong_order(a.score, b.score); c != 0) return c < 0;
  return a.tile < b.tile;
}

void sort_landing_spots(std::vector<LandingCandidate>& candidates) {
  std::stable_sort(candidates.begin(), candidates.end(), landing_spot_order);
}

}  // namespace wq::sim
