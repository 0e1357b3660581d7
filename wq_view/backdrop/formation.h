#pragma once
// The war along the backdrop's fronts: every attack fires shells from its guns
// (or from behind its front) into the defender's land at a steady rhythm, and
// once a tick its front line is measured and smoothed, its units counted
// against the slots the line offers, spawned, dropped or slid into place, and
// driven toward their goals.

#include <vector>

#include "wq_view/backdrop/record.h"

namespace wq::view::backdrop {

// A front tile with its lateral bin.
struct TileBin {
  i32 bin = 0;
  u32 tile = 0;
  friend bool operator==(const TileBin&, const TileBin&) = default;
};

// Sorts the pairs in place, ascending by bin, then by tile (stable).
void sort_tile_bins(std::vector<TileBin>& bins);

// The k values clamp(start + j × step, lo, hi), j = 0 … k − 1. Stops the
// process when lo > hi or either is NaN.
std::vector<f32> slot_laterals(f32 start, f32 step, f32 lo, f32 hi, u32 k);

// The k slot laterals of a group along the line (sorted by lateral), `spacing`
// apart where the line is long enough (centred on the attack's centre where it
// fits), else spread over it at least 1.5 apart and centred.
std::vector<f32> group_slots(const std::vector<FrontSample>& line, u64 k, f32 spacing);

// Two passes that push the goals of the two sides' front-line units (group 0)
// apart to 3.5 tiles; units of one side are never pushed apart.
void separate_front_lines(std::vector<FrontUnit>& units, u16 attacker);

// The shells of every attack (done ones included) that fall due by now.
void fire_shells(BackdropWorld& world);

// The formation of every attack's units, their motion, and the units its line
// released walking off.
void form_units(BackdropWorld& world);

}  // namespace wq::view::backdrop
