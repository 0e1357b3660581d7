#pragma once
// Where a capture's camera looks once its pre-roll is played: the whole map, a
// point of `--focus`, or what the match itself offers (`--focus-city` with
// `--focus-kind`: the highest structure of a kind, the largest front, or the
// front with the most fighter wings on station over it); then the settle ticks
// and the front layer's summary line.

#include <optional>
#include <string>
#include <string_view>

#include "wq_app/captures/capture_world.h"
#include "wq_app/cli/options.h"
#include "wq_render/camera.h"

namespace wq::app {

// Degrees to radians as the capture turns them, 0.017453292.
inline constexpr f32 CAPTURE_DEGREE = 0.017453292f;

// `--focus`'s pitch in degrees, in radians kept between 0.25 and 1.5.
f32 focus_pitch(f32 degrees);
// `--focus`'s yaw in degrees, in radians within [0, 6.2831855).
f32 focus_yaw(f32 degrees);

// The settle ticks after the framing: none for a gate screen; 40 without
// `--focus-kind` or for a word of `focus_word_kind` 0; 2 for any other word.
u32 settle_ticks(const std::optional<std::string>& focus_kind, bool gate_screen);

// The culture rule of `--hud-as-player --culture NAME` in a match with
// cultures: the seat becomes the realm dealt that culture, alive and seated,
// with the most tiles (the later of equals), with its line; else the line that
// none is standing. Nothing without the options.
void culture_seat(CaptureWorld& world, const Options& options);

// The camera before any framing: the whole map fitted, or the point, distance,
// pitch and yaw of `--focus`.
render::Camera fitted_or_focus_camera(CaptureWorld& world, const Options& options);

// The framing step: the camera (and the view's focus), the framed attacker, the
// framing's line; then the settle ticks (none with `no_settle`: a gate screen
// or a front page) and "front: {}".
void frame_capture(CaptureWorld& world, const Options& options, bool no_settle);

}  // namespace wq::app
