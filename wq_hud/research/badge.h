#pragma once
// The green "NEW" pill of a project the realm has just come to know.

#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud::research {

inline constexpr std::string_view NEW_BADGE_TEXT = "NEW";
// The NEW pill's fill and its text.
inline constexpr ui::Color32 NEW_BADGE_FILL = ui::Color32::from_rgb(94, 227, 111);
inline constexpr ui::Color32 NEW_BADGE_INK = ui::Color32::from_rgb(18, 20, 28);

// The pill with its left edge at x, centred on y; returns its width.
f32 paint_new_badge(ui::Painter& painter, f32 x, f32 y, f32 text_size, f32 s);

}  // namespace wq::hud::research
