#pragma once
// Number and time texts of the interface, and the one-line text layout that cuts
// an over-long text with an ellipsis.

#include <memory>
#include <string>

#include "wq_app/ui/context.h"

namespace wq::app {

// The HUD's compact figures: "999", "1.5K", "10K", "1.23M", "2.5B".
std::string format_compact_number(f64 value);
// Minutes and seconds, "62:05"; hours are not split off.
std::string format_mm_ss(u32 seconds);
// One row at most, broken anywhere, cut with "…" past `max_width` points.
std::shared_ptr<const ui::Galley> layout_text(ui::Context& ctx, std::string text, ui::FontId font, ui::Color32 colour, f32 max_width);

}  // namespace wq::app
