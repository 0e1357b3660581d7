#pragma once
// The interface of an offscreen capture: the interface passes run without a
// window over the world already drawn into the capture target, the last one
// drawn into it and copied to its readback buffer; the world's frame drawn into
// a capture target; one timed frame of the measured play run; and the ground's
// one-line summary.

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/hud.h"
#include "wq_render/camera.h"
#include "wq_render/capture.h"
#include "wq_render/gpu.h"
#include "wq_ui/gui/input.h"
#include "wq_app/cli/values.h"
#include "wq_ui/widgets/focus_keys.h"

namespace wq::ui {
class Context;
class GuiRenderer;
}  // namespace wq::ui

namespace wq::app {

struct MatchSession;

// A queued key of `--keys`: the key's code and its five modifier bytes (alt,
// ctrl, shift, mac command, command), as the keyboard-focus routine keeps them.
using FocusKey = ui::FocusScriptRecord;
// The `--keys` list as queued keys.
std::vector<FocusKey> focus_keys_of(std::span<const cli::KeyPress> keys);

// One interface pass: its time and its extra input events.
struct InputStep {
  f64 time = 0;
  std::vector<ui::Event> events;
};
// The passes: with queued keys, two empty passes at the first step time (0
// without steps) and one pass per key (pressed, then released); then one empty
// pass per step time. No keys and no steps: no pass.
std::vector<InputStep> capture_input_steps(std::span<const FocusKey> keys, std::span<const f64> steps);

// The input of one pass: the base input at the pass's time with the pass's
// events after its own; after the first pass without a pointer move, so that a
// pointer placed by the base input arrives once and then rests.
ui::RawInput capture_pass_input(const ui::RawInput& base, const InputStep& step, bool first);

// What one capture interface frame is drawn with.
struct CaptureFrameInputs {
  const render::GpuHandles* gpu = nullptr;
  const render::CaptureTarget* target = nullptr;
  ui::RawInput base;  // the screen, the native pixels per point, the placed pointer
  MatchSession* session = nullptr;  // none: the front end
  render::Camera camera;
  u32 width = 1, height = 1;  // the frame in points
};

// Runs the passes of `steps` (with the queued keys taken out of the context),
// each over a fresh copy of the base input (a pointer move only in the first),
// drops the HUD's actions, and draws the last pass over the target (loading the
// world drawn before, or clearing black and drawing the scaled scene up), then
// copies the target into its readback buffer. `time` is the HUD's clock.
void capture_hud_pass(const CaptureFrameInputs& inputs, ui::Context& ui, ui::GuiRenderer& painter, hud::Hud& hud,
                      f32 time, std::span<const f64> steps);

struct CaptureWorld;
// The interface of a capture over the world already in its target: the
// world's GPU, target, match session and HUD, the framed camera, the frame in
// points, one pass for every time of `steps` (the last one stays in the
// target). `time` is the HUD's clock.
void draw_capture_interface(CaptureWorld& world, ui::Context& ui, ui::GuiRenderer& painter, const ui::RawInput& base,
                            const render::Camera& camera, std::pair<u32, u32> points, f32 time,
                            std::span<const f64> steps);

// The world of the view drawn into the capture target with the camera, copied
// into the readback buffer and submitted.
void capture_frame(const render::CaptureTarget& target, const render::GpuHandles& gpu, MatchSession& session,
                   const render::Camera& camera, f32 seconds);

// The interface of a measured frame: its painter, its context and the base
// input of its pass.
struct MeasuredHud {
  ui::GuiRenderer* painter = nullptr;
  ui::Context* gui = nullptr;
  CaptureFrameInputs inputs;
  f32 pixels_per_point = 1;
};
// What one measured frame cost: the processor's milliseconds (the view's step,
// the recording and the interface) and the wait for the GPU to finish.
struct FrameMillis {
  f64 cpu_ms = 0;
  f64 gpu_wait_ms = 0;
};
// One frame as the window draws it, timed: the satellites' edge marks, the
// fronts and instances at `time`, the world recorded and submitted (its blit
// left to the interface when there is one), the interface's single pass at
// `time`, then the wait for the GPU timed apart. Width and height in pixels.
FrameMillis measured_capture_frame(const render::GpuHandles& gpu, const render::CaptureTarget& target,
                                   render::Camera& camera, MatchSession& session, hud::Hud& hud, MeasuredHud* bundle,
                                   u32 width, u32 height, f32 time);

// "ground: {} of {} chunks drawn, {:.2f}M triangles, detail {} ({} px), shading
// {}, index lists {} KB" of the view's renderer.
std::string ground_stats_line(const MatchSession& session);

}  // namespace wq::app
