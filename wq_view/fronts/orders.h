#pragma once
// The orders in which the front layer walks its squads and the cells of its
// front tiles, where ties decide what is drawn. (Defined with the overlays'
// orderings.)

#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_view/fronts/layer.h"

namespace wq::view {

// Squad indices nearest first to a point (squared distance, IEEE total order),
// the lower id first on a tie. Stable.
void order_squads_nearest(std::span<const FrontSquad> squads, std::vector<usize>& order, Vec2 point);
// Squad indices by realm, then by x (IEEE total order). Stable.
void order_squads_by_realm(std::span<const FrontSquad> squads, std::vector<usize>& order);

// A cell of a grid: (column, row).
using GridCell = std::pair<i32, i32>;
// Cells by column, then row; the caller removes the adjacent repeats.
void order_grid_cells(std::vector<GridCell>& cells);

}  // namespace wq::view
