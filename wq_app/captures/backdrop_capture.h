#pragma once
// The menu backdrop behind a captured front-end page: built at once for the
// capture, its shot staged and its scene advanced to `--backdrop-at`; before the
// page's picture the interface lays the page out once, the scene takes the room
// the page leaves and settles its framing, and its world is drawn in place of
// the match's; after the picture, the strip of `--backdrop-strip` pictures over
// `--backdrop-span` seconds. Each picture prints the backdrop's line.

#include <filesystem>
#include <optional>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/hud_pass.h"
#include "wq_app/cli/options.h"
#include "wq_base/error.h"

namespace wq::ui {
class Context;
class GuiRenderer;
}  // namespace wq::ui

namespace wq::app {

// With a front-end page (and no culture screen): the backdrop of the options
// (scene `--backdrop-scene` else the first, seed `--backdrop-seed` else 7, the
// beat of `--backdrop-stage` peaking at `--backdrop-at`), the shot of
// `--backdrop-shot` staged, the scene advanced and its line printed. A build
// error prints "backdrop: not built (…)" and the capture goes on without one.
void open_capture_backdrop(CaptureWorld& world, const Options& options);

// With a backdrop: the menu's record of its overlay, one interface pass at 0 s
// that lays the page out, the layout and the framing settled on it, the line
// printed again, and the scene's world drawn into the capture target. False
// without a backdrop (the caller draws the match).
bool draw_capture_backdrop(CaptureWorld& world, const CaptureFrameInputs& inputs, ui::Context& ui,
                           ui::GuiRenderer& painter);

// The strip: for i from 0 to N - 1 the scene at `--backdrop-at` + i ×
// `--backdrop-span` / N, drawn with two interface passes at 3 + i and 3.5 + i s,
// written as "{stem}_{i:02}.png", then its line and "wrote {}". Nothing without
// a built scene or with N = 0; a file that cannot be written ends the strip
// with its error.
Result<void> write_backdrop_strip(CaptureWorld& world, const Options& options, const std::filesystem::path& path,
                                  const CaptureFrameInputs& inputs, ui::Context& ui, ui::GuiRenderer& painter);

}  // namespace wq::app
