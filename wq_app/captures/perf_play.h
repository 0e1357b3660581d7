#pragma once
// The measured play run (`--capture FILE.png --perf-play`): the match played as
// the window plays it, a tick at a time on the game's clock, and after every
// tick the frame the window would draw drawn offscreen and timed (with the
// interface under `--hud`), the tick's put-off work in the frames after it.
// Every few thousand ticks a stretch line, the instance and ground lines and
// the frame profile; at the end an optional GPU burst, the verdict, the last
// frame written as the capture and the performance limits checked.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "wq_app/cli/options.h"
#include "wq_app/headless/perf.h"
#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_render/camera.h"
#include "wq_render/capture.h"
#include "wq_render/gpu.h"
#include "wq_sim/game/match.h"

namespace wq::render {
class Renderer;
}

namespace wq::app {

struct CaptureWorld;

// One drawn frame added to a lane: serial = work + own + GPU; overlapped (the
// window's order, the next tick running while the GPU finishes the frame
// before) = max(work, the previous frame's GPU) + own. Each past 1000/60 ms
// counts a miss.
void add_lane_frame(FrameTimes& lane, f64 work, f64 own, f64 gpu, f64 previous_gpu);

// The centre of the largest unfinished front of or on `realm` against a realm
// (the most front tiles; the higher attack id of equals): the mean of the front
// tiles' centres, (0, 0) without tiles; none without such an attack.
std::optional<std::pair<f32, f32>> largest_front_centre(const sim::Match& match, u16 realm);

// The realm card the measured run keeps shown: the first realm of the
// standings that is not `player` and is a named nation; none without one.
std::optional<u16> largest_nation_card(const sim::Match& match, u16 player);

// "LeaveOut { renderer: N, hud: B, flags: B }".
std::string leave_out_text(const LeaveOut& leave_out);

// The scene drawn `frames` times back to back into the target, one wait for
// the GPU at the end (`measure_frames`): the milliseconds a frame.
f64 gpu_burst(const render::CaptureTarget& target, render::Renderer& renderer, const render::Camera& camera,
              u32 frames);

// The run on the capture's built world, instead of its pre-roll: `every` ticks
// a stretch (0 counts as 1). Fails when the capture cannot be written, when
// `--hud-seat` names no realm of the match, or with the broken limits.
Result<void> perf_play_run(const Options& options, CaptureWorld& world, const std::filesystem::path& path, u32 every);

}  // namespace wq::app
