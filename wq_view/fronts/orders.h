#pragma once
// The order in which the front layer walks the cells of its front tiles, where
// ties decide what is drawn (defined with the overlays' orderings; the squads'
// orders are in squad_orders.h).

#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::view {

// A cell of a grid: (column, row).
using GridCell = std::pair<i32, i32>;
// Cells by column, then row; the caller removes the adjacent repeats.
void order_grid_cells(std::vector<GridCell>& cells);

}  // namespace wq::view
