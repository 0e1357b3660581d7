#pragma once
// The staged scenes of a capture in their fixed order, the rule that settles
// whose eyes the interface looks through, the preparation of the view for the
// frame and the scale the interface is laid out at, and the interface's set-up
// before its passes.
//
// A stager never fails the run: one that lacks what it needs skips silently or
// prints its refusal, and the next one runs. The scenes whose options the
// command line still refuses keep their places in the order as named steps.

#include <optional>
#include <utility>

#include "wq_app/captures/capture_world.h"
#include "wq_app/cli/options.h"
#include "wq_app/window/layout.h"
#include "wq_ui/gui/input.h"

namespace wq::ui {
class Context;
}

namespace wq::app {

// The HUD player rule: the seat when set; else the owner of the structure that
// `--select-kind` selected; else the framed attacker; else `--hud-seat`; else
// realm 1.
u16 hud_player_rule(std::optional<u16> seat, std::optional<u16> selected_owner, std::optional<u16> framed_attacker,
                    std::optional<u16> hud_seat);
u16 hud_player_rule(const CaptureWorld& world, const Options& options);
// With `--hud-as-player`: the HUD player by the rule, and the session's local
// realm and the view's viewer with it. The view's selection takes the selected
// unit either way.
void settle_hud_player(CaptureWorld& world, const Options& options);

// The staged scenes of the run, rows 1 to 12 of their order (the world's war
// scenes, the tile-based scenes at the framed tile, the play-on loops, the air
// scenes and the selection, the HUD player and the other subsystems' scenes).
void stage_scenes(CaptureWorld& world, const Options& options);

// The interface's layout for a capture: its class, its size, the pixels a
// point and the interface scale, and the sizes that follow from them.
struct CaptureInterfaceScale {
  LayoutClass layout = LayoutClass::Desktop;
  game::UiSize ui_size = game::UiSize::Normal;
  f32 pixels_per_point = 1;
  f32 interface_scale = 1;
  std::pair<u32, u32> points{1600, 900};  // the capture in points
  std::pair<u32, u32> screen{1600, 900};  // the size the interface is told it has
};
// Whether the page a capture draws follows the touch interface's size setting
// (`--culture-screen`; a front-end page word with `--capture-front`; not the
// lobby, other front pages or `--orbit`; else yes unless `--capture-screen
// orbit`).
bool page_takes_ui_size(const Options& options);
CaptureInterfaceScale capture_interface_scale(const Options& options);

// The view brought up for the frame at the view time 5.0 s: the orbit layer
// settled for the camera's distance, the line widths and flags for the capture,
// the camera's tick, the fronts and instances stepped once.
void prepare_capture_view(CaptureWorld& world, const Options& options);

// What the interface's passes are given: the base input (the screen, the
// native pixels per point, the pointer's events) and where the pointer and the
// touch reticle are, in interface points.
struct InterfaceSetup {
  ui::RawInput base;
  std::optional<ui::Pos2> pointer;
  std::optional<ui::Pos2> reticle;
};

// The interface's set-up before its passes (with `--hud`), in its order: the
// HUD player again and the screen marks laid out for the camera; the HUD's
// layout, class, size and touch scale; the screens, the research pin and the
// ring that the options ask for; the GUI context's fonts and the `--keys`
// queue; a double-click on a research card; the base input of its passes;
// the pointer and the reticle.
InterfaceSetup stage_interface(CaptureWorld& world, const Options& options, const CaptureInterfaceScale& scale,
                               ui::Context& ctx);

}  // namespace wq::app
