#pragma once
// The phone's page of the match's mode: its name as the title, then the mode's
// rules card in a scroll area, with its Back.

#include <string_view>

#include "wq_base/types.h"

namespace wq::ui {
class Ui;
}  // namespace wq::ui

namespace wq::hud {

struct ModePageInputs {
  f32 width = 0, height = 0;  // the page's content size
  f32 s = 1;
  u8 mode = 0;
  std::string_view map;  // the rules card's map
  bool& close;           // set when Back was pressed
};
void phone_mode_page(ui::Ui& ui, const ModePageInputs& in);
// The title's gap under it: 6 s, rounded to a 1/32 point.
f32 mode_page_gap(f32 s);

}  // namespace wq::hud
