#pragma once
// The captures that need no match: the phone's catch-up sheet (`--capture-screen
// catching-up` or `catchup`) and the emblem sheet (`--capture-screen emblems`).
// Each draws one interface sheet alone with a GUI context and a GUI renderer of
// its own into an offscreen target of the capture size, over the menus' colour
// (10, 13, 22), and writes the target as the capture's PNG.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "wq_app/cli/options.h"
#include "wq_base/types.h"
#include "wq_base/error.h"
#include "wq_render/capture.h"
#include "wq_render/gpu.h"

namespace wq::ui {
class Context;
struct FullOutput;
}
namespace wq::hud {
struct Cutscene;
}
namespace wq::hud::campaign {
struct CutsceneMoment;
}

namespace wq::app {

// The 1600x900 rule of the catch-up sheet: min(W / 1600, H / 900) × 0.9 within
// 1 .. 1.35; 1 when either side is 0.
f32 capture_1600_scale(u32 width, u32 height);
// The interface scale of a standalone sheet without a given one: the touch
// interface under 1000 points wide gives D × the size factor (at least 0.75);
// else with `--phone` min(round(W×D) / 1280, round(H×D) / 720) raised to 1 and
// lowered to max(D, 1); else 1.
f32 sheet_interface_scale(const Options& options);
// The emblem sheet's scale: `phone_pixel_scale` of `--phone` (1 without
// it); with `--touch` and a capture under 1000 points wide, D × the size factor
// instead (at least 0.75).
f32 emblem_sheet_scale(const Options& options);

// The painter of the emblem sheet: the invaders' badge sheet over the screen.
void draw_emblem_sheet(ui::Context& ctx);

// The catch-up sheet's figures of a `--capture-screen` word (any case):
// catching-up 0.38 and 187 s, catchup 0.40 and 180 s; none for any other word.
std::optional<std::pair<f32, f32>> catch_up_figures(std::string_view word);

struct SheetFrame {
  render::CaptureTarget target;
  f32 pixels_per_point = 1;
};

// One pass of the GUI over a capture frame of `width` by `height` pixels at
// `pixels_per_point`, at time 0 and with no input: the closure draws the frame
// into the root ui.
ui::FullOutput capture_ui_pass(ui::Context& ctx, u32 width, u32 height, f32 pixels_per_point,
                               const std::function<void(ui::Context&)>& closure);

// One GUI-only frame of `width` by `height` pixels at `pixels_per_point`: a GUI
// context with the program's fonts and a GUI renderer of its own, the closure
// run twice (the first pass lays out, the second is drawn), drawn in a pass
// named `label` over the menus' colour, copied to the readback buffer.
render::CaptureTarget standalone_gui_frame(const render::GpuHandles& gpu, u32 width, u32 height, f32 pixels_per_point,
                                           std::string_view label, const std::function<void(ui::Context&)>& closure);

// How a GUI-only frame takes its scale: by the phone and touch rule
// (`sheet_interface_scale`), or the one given, unchanged.
enum class GuiScale : u8 { PhoneAndTouch = 0, Given = 1 };

// One GUI-only frame of the capture size through `closure`, at the scale that
// `mode` picks; the filled target and the pixels a point it used.
SheetFrame gui_capture_frame(const Options& options, const render::GpuHandles& gpu, GuiScale mode, f32 scale,
                             const std::function<void(ui::Context&)>& closure);

// The phone's catch-up sheet as a GUI closure: the HUD window "catching_up"
// for a fraction caught up and the seconds of the match still to run.
std::function<void(ui::Context&)> catch_up_sheet(f32 fraction, f32 seconds);

// The catch-up sheet at the given pixels per point, else at
// `sheet_interface_scale`; `progress` is (fraction, seconds to run), both 0
// when absent.
SheetFrame capture_catch_up_frame(const render::GpuHandles& gpu, const Options& options,
                                  std::optional<f32> pixels_per_point, std::optional<std::pair<f32, f32>> progress);

// One frame of the closing film as it stands, at the given pixels per point,
// else at `sheet_interface_scale`; `phone` its phone layout.
SheetFrame capture_cutscene_frame(const render::GpuHandles& gpu, const Options& options,
                                  std::optional<f32> pixels_per_point, hud::Cutscene& scene, bool phone);

// The picture of one moment of the closing film: "{stem}_{label}.png" beside
// the capture path (`end_scene_capture_label`).
std::filesystem::path cutscene_moment_path(const std::filesystem::path& path, const hud::campaign::CutsceneMoment& moment);
// The closing film's moments of `--cutscene-at`, one PNG each named
// "{stem}_{label}.png" beside the capture path, a line per picture; a failed
// write ends the capture with its error.
Result<void> capture_cutscene(const render::GpuHandles& gpu, const Options& options, const std::filesystem::path& path,
                              const std::function<void(std::string_view)>& out);

// The early captures in their order: the closing film, the catch-up sheet, then the emblem
// sheet. True when one was written (its line printed); false when none applies.
Result<bool> early_capture(const render::GpuHandles& gpu, const Options& options, const std::filesystem::path& path,
                           const std::function<void(std::string_view)>& out);

}  // namespace wq::app
