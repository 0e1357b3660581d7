#pragma once
// The one-line text layout that cuts an over-long text with an ellipsis. (The
// number and time texts of the interface are wq_game/texts/numbers.h.)

#include <memory>
#include <string>

#include "wq_ui/gui/context.h"

namespace wq::ui {

// One row at most, broken anywhere, cut with "…" past `max_width` points.
std::shared_ptr<const ui::Galley> layout_text(ui::Context& ctx, std::string text, ui::FontId font, ui::Color32 colour, f32 max_width);

}  // namespace wq::ui
