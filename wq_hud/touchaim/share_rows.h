#pragma once
// The two rows under the share panel's caption: the presets (10 %, 25 %, 50 %,
// 100 %) and the steps of ten round the slider. The rows only say what was
// picked (`share_out`, unclamped, the last control that fired wins); the caller
// rounds, clamps and orders the change.

#include <optional>
#include <vector>

#include "wq_hud/target_state.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Painter;
class Ui;
}  // namespace wq::ui

namespace wq::hud {

// `w` and `h` are the touch cell (48 and 44 times the touch scale).
void share_presets_body(ui::Ui& ui, f32 share, f32 w, f32 h, std::vector<HudTarget>& targets,
                        std::optional<f32>& share_out);
// `pointer_x` is where the pointer is, when known.
void share_stepper_body(ui::Ui& ui, f32 w, f32 s, std::vector<HudTarget>& targets, std::optional<f32>& share_out,
                        f32 share, std::optional<f32> pointer_x);

// Whether a preset button is lit for the share (within half a hundredth).
bool share_preset_lit(f32 share, f32 preset);
// The share the slider gives for a pointer at `x` over the track `left..right`
// (the ends inset 12 points), from 0 to 1.
f32 share_slider_value(f32 x, f32 left, f32 right);

// The share slider's face in `rect`: the track inset 12 points at each end, its
// filled part up to the share, and the knob with the share in per cent.
void paint_share_slider(ui::Painter& p, ui::Rect rect, f32 share, f32 s);

// The rows' sizes for the panel that holds them, `gap` between the items.
ui::Vec2 share_presets_size(ui::Ui& ui, f32 w, f32 h, f32 gap);
ui::Vec2 share_stepper_size(ui::Ui& ui, f32 w, f32 s, f32 gap);

}  // namespace wq::hud
