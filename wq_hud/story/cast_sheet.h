#pragma once
// The cast sheet: the Marshal at every chapter above the twelve cast members
// in each of their four moods, one still picture for the portrait capture.

#include <array>
#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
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

// One frame of the sheet on the context's background layer.
void paint_portrait_sheet(ui::Context& ctx);

}  // namespace wq::hud::story
