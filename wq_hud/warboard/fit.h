#pragma once
// How much of the side panels fits: the war board's rows in its height, its
// columns in a width, messages by priority in a budget, and whether a realm has
// anything for the war board at all.

#include <span>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

struct HullMark;

// The rows to show from the front of a list, and whether even the footer that
// offers the rest does not fit under them.
struct RowFit {
  usize shown = 0;
  bool overflow = false;
  friend bool operator==(const RowFit&, const RowFit&) = default;
};
// Every row with `show_all` or at most one row; else the first row always and
// each next one while 18 + the heights so far (each with its 7-point gap) fit,
// six at most; rows left over then need the footer (+7) under the shown ones,
// rows being dropped from the end for it, never below one.
RowFit rows_that_fit(std::span<const f32> heights, f32 available, bool show_all, f32 footer);

// One keep flag (0 or 1) per record: the highest priority first (the later of
// equals first), the first always kept, each next one kept while the sizes kept
// so far and its own stay within the budget.
std::vector<u8> fit_by_priority(std::span<const u8> priorities, std::span<const f32> sizes, f32 budget);

// Whether the realm has an attack on it or of its own running, a warship or a
// landing boat, a threat on its way, or a hostile Wanderburg the feed marks
// against it (`hulls`).
bool war_board_has_rows(const sim::Match& match, u16 realm, std::span<const HullMark> hulls);

}  // namespace wq::hud
