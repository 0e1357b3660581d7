#pragma once
// The orders of the front view's squads: the ranks of a column (nearest its
// head first), the sweep of the separation pass (by realm, then along x), and
// the squad speed samples of the motion report. Each is a three-way comparison
// and the stable sort of a whole list by it; the comparisons read the squads
// through the list the indices point into and never change it.

#include <compare>
#include <span>
#include <vector>

#include "wq_base/types.h"

namespace wq::view {

struct FrontSquad;

// Nearest the column's head (hx, hz) first: the squared distance in f32, in
// the total order; then the lower serial.
std::strong_ordering column_rank_compare(const FrontSquad& a, const FrontSquad& b, f32 hx, f32 hz);
void column_rank_order(std::vector<usize>& order, std::span<const FrontSquad> squads, f32 hx, f32 hz);

// The owner realm ascending, then x ascending in the total order.
std::strong_ordering squad_sweep_compare(const FrontSquad& a, const FrontSquad& b);
void squad_sweep_order(std::vector<usize>& order, std::span<const FrontSquad> squads);

// Ascending by ordinary comparison: a NaN is neither less nor greater than any
// sample, so it stays where the others leave it.
std::weak_ordering speed_sample_compare(f32 a, f32 b);
void speed_samples_ascending(std::vector<f32>& samples);

}  // namespace wq::view
