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
// Whether the first of the rows fits the height at all (18 above it, a 7-point
// gap under it); an empty list fits.
bool first_board_row_fits(std::span<const f32> heights, f32 available);

// The columns to show of `count` (widths of at most six measured) in `width`,
// and whether the trailing element still does not fit after them.
struct ColumnFit {
  u64 shown = 0;
  bool short_of_room = false;
  friend bool operator==(const ColumnFit&, const ColumnFit&) = default;
};
// All of them when expanded or at most one; else the first column always
// (18-point lead, 7-point gap) and each next one while it fits, six at most;
// columns left over then need the trailing element (+7) after the shown ones,
// columns being dropped from the right for it, never below one. `widths`
// holds a width for each of the first min(count, 6) columns.
ColumnFit war_board_column_fit(std::span<const f32> widths, u64 count, f32 width, bool expanded, f32 trailing);

// One keep flag (0 or 1) per record: the highest priority first (the later of
// equals first), the first always kept, each next one kept while the sizes kept
// so far and its own stay within the budget.
std::vector<u8> fit_by_priority(std::span<const u8> priorities, std::span<const f32> sizes, f32 budget);

// Whether the realm has an attack on it or of its own running, a warship or a
// landing boat, a threat on its way, or a hostile Wanderburg the feed marks
// against it (`hulls`).
bool war_board_has_rows(const sim::Match& match, u16 realm, std::span<const HullMark> hulls);

}  // namespace wq::hud
