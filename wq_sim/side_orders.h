#pragma once
// The fixed orders of two lists of the match: the sides (largest first), and
// the shores from which a Trojan Horse may come ashore (weakest unguarded
// first). Both are total orders, so every computer of a match sorts alike.

#include <compare>
#include <span>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {

// A side: a team (kind 0) or a realm outside the teams (kind 1), with its
// seated members.
struct SideEntry {
  u8 kind = 0;
  u8 team = 0;
  u16 realm = 0;
  u32 members = 0;
  friend bool operator==(const SideEntry&, const SideEntry&) = default;
};
// The three-way comparison of two sides: more members first, then teams
// before realms, then the lower team number or realm id.
std::strong_ordering side_size_order(const SideEntry& a, const SideEntry& b);
// The sides in that order (stable).
void sort_sides_by_size(std::vector<SideEntry>& sides);

// A shore the Trojan Horse may land on: the defence there (lower is weaker),
// whether the target's Wanderburg can reach it, and the tile.
struct LandingCandidate {
  f64 score = 0;
  bool guarded = false;
  u32 tile = 0;
  friend bool operator==(const LandingCandidate&, const LandingCandidate&) = default;
};
// The three-way comparison of two shores: unguarded before guarded, then the
// lower score in the total order (-0.0 before +0.0), then the lower tile.
std::strong_ordering landing_spot_order(const LandingCandidate& a, const LandingCandidate& b);
void sort_landing_spots(std::vector<LandingCandidate>& candidates);

}  // namespace wq::sim
