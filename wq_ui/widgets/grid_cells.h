#pragma once
// Plain grid geometry: the rectangles of cells laid on a grid of equal cells,
// each cell at a column and row and spanning one or more columns.

#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {

// A cell of a grid: its column, its row and the columns it covers (at least 1).
struct GridCell {
  u64 column = 0;
  u64 row = 0;
  u64 span = 1;
};

// One rectangle per cell, in the cells' order: the cell's column and row times
// the cell size and the gap from the origin, as wide as its span of cells and
// the gaps between them.
std::vector<Rect> grid_cell_rects(std::span<const GridCell> cells, Pos2 origin, f32 cell_width, f32 cell_height,
                                  f32 gap);

}  // namespace wq::ui
