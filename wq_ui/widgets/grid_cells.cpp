#include "wq_ui/widgets/grid_cells.h"

namespace wq::ui {

std::vector<Rect> grid_cell_rects(std::span<const GridCell> cells, Pos2 origin, f32 cell_width, f32 cell_height,
                                  f32 gap) {
  std::vector<Rect> out;
  out.reserve(cells.size());
  for (const GridCell& c : cells) {
    const f32 left = origin.x + static_cast<f32>(c.column) * (cell_width + gap);
    const f32 top = origin.y + static_cast<f32>(c.row) * (cell_height + gap);
    const f32 width = static_cast<f32>(c.span) * cell_width + (static_cast<f32>(c.span) - 1) * gap;
    out.push_back(Rect{{left, top}, {left + width, top + cell_height}});
  }
  return out;
}

}  // namespace wq::ui
