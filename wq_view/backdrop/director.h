#pragma once
// The backdrop's shot director: step by step it decides what the picture is
// about, running a sequence of shots (establishing, push, column, wide) with
// their subjects and lengths, interrupted by an event shot while a story beat
// has a focus, and a capture's requested shot held to its end.

#include <optional>

#include "wq_view/backdrop/record.h"
#include "wq_view/backdrop/stage.h"

namespace wq::view::backdrop {

// What a framed shot asks of the camera.
struct FrameParams {
  Point anchor;        // the ground point to look at
  f32 distance = 1;    // a factor on the camera's distance
  f32 yaw = 0;         // radians added to the camera's turn
  f32 pitch = 0;       // the camera's pitch
};

// The running attack with the most tiles taken over the last 10 ticks (ties to
// the smaller id); none when no attack runs.
const Attack* busiest_attack(const BackdropWorld& world);

// One director step at time t with the stage's beat focus and the kind of the
// beat window open now (255 none).
void director_step(Shot& shot, const BackdropWorld& world, f32 t, const std::optional<BeatFocus>& focus, u8 active);

// Begins a shot of the kind at the time (a push or column without a subject
// becomes wide unless held).
void start_shot(Shot& shot, const BackdropWorld& world, f32 time, ShotKind kind, bool held);

// The kind after a shot of kind 0 to 3 ended.
ShotKind next_shot_kind(Shot& shot, const BackdropWorld& world, ShotKind kind);

// The subject's point at the time (a unit between its last two positions).
std::optional<Point> subject_point(const BackdropWorld& world, f32 time, const Shot& subject,
                                   const std::optional<BeatFocus>& focus);

// A tank of the attacker in a busy attack near the focus that is still driving
// to its goal; with `fallback`, the busiest attack's first tank.
std::optional<u32> column_subject(const BackdropWorld& world, bool fallback);

// The framing of an establishing, push or column shot; none otherwise.
std::optional<FrameParams> shot_framing(const Shot& shot, const BackdropWorld& world, f32 time);

}  // namespace wq::view::backdrop
