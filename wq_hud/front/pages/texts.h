#pragma once
// Small drawing routines that the front end and the HUD panels share: the
// version line, the wordmark, a soft round dot, the cells of a numbered rules
// list, the value field of a number stepper, caption labels and a goal row.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

// "Velmora {version} · {build}" in the body font at `size`, its right end and
// vertical middle at (x, y); the painted rectangle.
ui::Rect version_line(ui::Painter& painter, f32 x, f32 y, f32 size, ui::Color32 colour);

// "VELMORA" in the display font at `size`: the last letter amber, the others near-white.
std::shared_ptr<const ui::Galley> wordmark_layout(ui::Context& ctx, f32 size);

// A halo disc: a fan from a centre of the colour at the opacity (premultiplied)
// to 24 transparent rim vertices.
ui::Mesh halo_disc_mesh(f32 x, f32 y, f32 radius, ui::Color32 colour, f32 opacity);
void soft_dot(ui::Painter& painter, f32 x, f32 y, f32 radius, ui::Color32 colour, f32 opacity);

// The number cell (16 x k wide, i + 1) and the text cell of a rules step.
void rules_step_number(ui::Ui& ui, f32 width_unit, usize index, std::optional<f32> touch_scale);
void rules_step_text(ui::Ui& ui, f32 width, std::string_view text, std::optional<f32> touch_scale);

// A drag field for a whole number in [minimum, max(minimum, maximum)], 0.15 a point.
ui::Response stepper_value_field(ui::Ui& ui, u32& value, u32 minimum, u32 maximum);

ui::Response caption_label(ui::Ui& ui, std::string_view text);
// The same at 13 x scale; the left edge of the label.
f32 scaled_caption_label(f32 scale, ui::Ui& ui, std::string_view text);

// A goal's row: its name, and the medal line when it has a medal value.
struct GoalRowItem {
  std::string name;
  std::optional<std::string> medal;  // the medal value's text
  bool medal_won = false;
};
void goal_row_text(ui::Ui& ui, bool done, const GoalRowItem& goal, std::optional<f32> touch_scale);

}  // namespace wq::hud
