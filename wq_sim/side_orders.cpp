#include "wq_sim/side_orders.h"

#include <algorithm>
#include <compare>

namespace wq::sim {

std::strong_ordering side_size_order(const SideEntry& a, const SideEntry& b) {
  if (const std::strong_ordering c = b.members <=> a.members; c != 0) return c;
  if (const std::strong_ordering c = a.kind <=> b.kind; c != 0) return c;
  return a.kind == 0 ? a.team <=> b.team : a.realm <=> b.realm;
}

void sort_sides_by_size(std::vector<SideEntry>& sides) {
  std::stable_sort(sides.begin(), sides.end(), [](const SideEntry& a, const SideEntry& b) { return side_size_order(a, b) < 0; });
}

std::strong_ordering landing_spot_order(const LandingCandidate& a, const LandingCandidate& b) {
  if (const std::strong_ordering c = a.guarded <=> b.guarded; c != 0) return c;
  if (const std::strong_ordering c = std::strong_order(a.score, b.score); c != 0) return c;
  return a.tile <=> b.tile;
}

void sort_landing_spots(std::vector<LandingCandidate>& candidates) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const LandingCandidate& a, const LandingCandidate& b) { return landing_spot_order(a, b) < 0; });
}

}  // namespace wq::sim
