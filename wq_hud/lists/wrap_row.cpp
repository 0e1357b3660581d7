#include "wq_hud/lists/wrap_row.h"

#include <algorithm>

namespace wq::hud {

WrapRow::WrapRow(ui::Ui& parent, f32 gap_x, f32 gap_y)
    : parent_(parent), gap_x_(gap_x), gap_y_(gap_y), run_(parent.available_rect_before_wrap()) {
  open_line(run_.min.y);
}

WrapRow::~WrapRow() {
  if (line_) used_ = used_.union_with(line_->min_rect());
  if (used_.is_positive() || used_.height() > 0) parent_.advance_cursor_after_rect(used_);
}

void WrapRow::open_line(f32 top) {
  if (line_) used_ = used_.union_with(line_->min_rect());
  // A line as high as an interactive widget; taller contents make it taller.
  const f32 height = parent_.spacing().interact_size.y;
  line_.emplace(parent_.child_ui(ui::Rect{{run_.min.x, top}, {run_.max.x, top + height}},
                                 ui::Layout::left_to_right(ui::Align::Center)));
  ui::Style style = line_->style();
  style.spacing.item_spacing.x = gap_x_;
  line_->set_style(std::make_shared<const ui::Style>(style));
}

ui::Ui& WrapRow::line_for(f32 width) {
  const ui::Rect drawn = line_->min_rect();
  const bool empty = !(drawn.width() > 0);
  const f32 end = empty ? run_.min.x : drawn.max.x + gap_x_;
  if (!empty && end + width > run_.max.x + 0.5f) open_line(drawn.max.y + gap_y_);
  return *line_;
}

}  // namespace wq::hud
