#pragma once
// The window's one-time start: an option given without the one it goes with is
// refused before anything opens; then the window, its OpenGL context and surface,
// the GPU, the GUI and its painter, the depth target and the renderer thread, and
// the start state (tier, graphics, HUD, sound, backdrop, outside services).
// Also the layout upkeep that runs at the start, on every resize and every frame.

#include <memory>

#include "wq_app/window/app.h"

namespace wq::app {

// An option the window reads only beside another, refused when given alone:
// --perf-from without --quick; and the options of the runs without a window
// that the window's match does not read (--ticks, the reports and logs of the
// headless run, --advised-human), and a --team-of of more than the one player
// the window seats, each refused with why.
Result<void> refuse_unpaired_options(const Options& options);

// Everything that lives with the window, or the error that ends the run:
// "creating window" or "creating surface" with the window system's text as the
// cause, the GPU's own error, or a start failure.
Result<std::unique_ptr<WindowState>> create_window(const Options& options);

// Recomputes the layout class, the touch arrangement, the GUI's zoom and the
// desktop interface zoom from the window's size.
void update_layout_class(WindowState& w);

// A size report of the window in physical pixels: 0 sides are ignored, a report
// of the surface's own size that differs from the last accepted size is logged
// and ignored; anything else becomes the surface's size.
void on_window_resized(WindowState& w, u32 width, u32 height);

// Reconfigures the surface (when present) and remakes the depth target at a new
// size, drops the GUI's cached output and logs "surface: {}x{} for a {}x{} screen{}".
void resize_surface(WindowState& w, u32 width, u32 height);

}  // namespace wq::app
