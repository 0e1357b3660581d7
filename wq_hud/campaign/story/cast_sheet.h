#pragma once
// The cast sheet: the Marshal at every chapter above the twelve cast members
// in each of their four moods, one still picture for the portrait capture.

#include <array>
#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
class Painter;
}

namespace wq::hud::story {

// The cast in the sheet's order.
inline constexpr std::array<std::string_view, 12> CAST_ORDER = {"marshal",   "agreer", "herald",      "general",
                                                          "mama",      "factotum", "president", "queen",
                                                          "camouflagia", "goat",  "daily_truth", "subject"};

// Where the sheet puts its pieces on a screen rectangle.
struct CastSheetPlaces {
  f32 scale = 1;
  std::array<ui::Rect, 7> chapters;         // the Marshal at chapters 1..7
  std::array<std::array<ui::Rect, 4>, 12> moods;  // each cast member in moods 0..3
  std::array<ui::Pos2, 12> labels;          // each label's left edge and middle
};
CastSheetPlaces cast_sheet_places(ui::Rect screen);

// A caption laid out on one line in the display face, its centre on x and its
// top at y: in the near white unless another colour is given.
void paint_centred_caption(ui::Painter& p, f32 x, f32 y, std::string text, f32 size,
                           ui::Color32 colour = ui::Color32::from_rgb(242, 244, 248));

// One frame of the sheet on the context's background layer.
void paint_portrait_sheet(ui::Context& ctx);

}  // namespace wq::hud::story
