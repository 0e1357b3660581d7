#pragma once
// How the story's speakers look: the colour of a speaker's name, badge ring and
// chip, the round badge beside the speech panel and the chip, and the pulsing
// marker that shows a typed line is ready to go on.

#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_hud/campaign/story/state.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud::story {

inline constexpr ui::Color32 STORY_AMBER = ui::Color32::from_rgb(255, 179, 71);

// A premultiplied colour at an opacity (clamped to 0..1): every byte, alpha
// included, times the opacity, plus 0.5, truncated.
ui::Color32 at_opacity(ui::Color32 c, f32 opacity);

// A speaker's opaque colour: a cast member's own, else a light tint from a
// hash of the id.
ui::Color32 speaker_colour(std::string_view id);

// The name of a label (the part before its first comma, trimmed; the whole
// label trimmed when it has none) and its title (the part after, trimmed).
std::string label_name(std::string_view label);
std::string label_title(std::string_view label);

// The letter on a badge without a portrait: the name's first character
// upper-cased (empty for an empty name).
std::string badge_initial(std::string_view label);

// The badge: the portrait of a cast member (its pose from the line, the lesson
// count as medals and the lesson byte as level, ringed for a call), else a disc
// in the speaker's colour with the name's initial (and an amber ring for a call).
void paint_speaker_badge(ui::Painter& p, ui::Rect rect, const Line& line, ui::Color32 colour, f32 opacity,
                         u32 lesson_count, u8 lesson_flag, f64 clock);
// The downward triangle under a typed line, pulsing between half and full opacity.
void paint_go_on_marker(ui::Painter& p, ui::Pos2 at, f32 half_width, f32 opacity, f64 clock);
// The marker's alpha factor at a clock and an opacity.
f32 go_on_marker_alpha(f32 opacity, f64 clock);

}  // namespace wq::hud::story
