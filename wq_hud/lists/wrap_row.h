#pragma once
// A left-to-right run of widgets that goes on under itself: each widget asks
// for a line by its width and gets the current one while it fits there, else a
// new line under the last. The phone's narrow sheets lay their chip rows out
// so, instead of cutting the last chips at the edge.

#include <optional>

#include "wq_ui/gui/ui.h"

namespace wq::hud {

class WrapRow {
 public:
  // From the cursor of `parent`, as wide as its available width; `gap_x`
  // between the widgets of a line, `gap_y` between lines.
  WrapRow(ui::Ui& parent, f32 gap_x, f32 gap_y);
  WrapRow(const WrapRow&) = delete;
  WrapRow& operator=(const WrapRow&) = delete;
  // The parent's cursor goes under the last line.
  ~WrapRow();
  // The line for a widget `width` wide. A widget wider than the whole run
  // starts a line of its own.
  ui::Ui& line_for(f32 width);

 private:
  void open_line(f32 top);

  ui::Ui& parent_;
  f32 gap_x_;
  f32 gap_y_;
  ui::Rect run_;
  std::optional<ui::Ui> line_;
  ui::Rect used_ = ui::Rect::nothing();  // every line drawn so far
};

}  // namespace wq::hud
