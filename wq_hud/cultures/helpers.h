#pragma once
// Small drawing helpers of the culture screens and the campaign page: a bullet
// item that stops once the space runs out, a centred line and the screen's back
// button. They keep nothing between frames.

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/fonts.h"
#include "wq_ui/gui/shapes.h"

namespace wq::ui {
class Context;
class Painter;
class Ui;
struct Response;
}  // namespace wq::ui

namespace wq::hud {

// One list of bullet items, filled in order: items stop for good at the first
// that would reach past `bottom`.
struct BulletList {
  ui::Context& ctx;
  std::vector<ui::Shape>& shapes;
  f32 right = 0;   // the width from `left` that the glyph and text share
  f32 glyph = 12;  // the glyph's side
  f32 unit = 1;    // spacing unit
  ui::FontId font;
  f32 gap = 0;     // extra row gap, half of it under each item
  f32 bottom = std::numeric_limits<f32>::infinity();
  f32 left = 0;
  f32 offset = 0;
  f32 y = 0;
  bool overflow = false;
};
void push_bullet_item(BulletList& list, u8 glyph, std::string_view text, ui::Color32 text_colour,
                      ui::Color32 glyph_colour);


// "Back"; or, timed, "Skip" before a take and "Chosen" (muted) after. A click
// sets `leave`.
std::string_view culture_back_label(bool timed, bool chosen);
ui::Response culture_back_button(ui::Ui& ui, bool timed, bool chosen, bool& leave);

}  // namespace wq::hud
