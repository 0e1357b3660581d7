#pragma once
// The interface of a capture set up before its passes: the camera brought over
// a touch target, the screens the options open (research, orbit), a pinned
// research project and a double-click on one, the right-click ring on a live
// push or on the ground, and where the pointer and the touch reticle are.
// Every line is the capture's; nothing here draws.

#include <optional>
#include <string>
#include <utility>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/staging.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
}

namespace wq::app {

// A pair of coordinates in its debug form: "(x, y)" with each coordinate's
// shortest digits and a decimal point.
std::string debug_pair(ui::Pos2 point);
// A screen point in its debug form: "Some((x, y))" with each coordinate's
// shortest digits and a decimal point, or "None".
std::string debug_point(std::optional<ui::Pos2> point);

// The HUD player's nearest tile beside its border of the wanted kind (unowned
// land; with `enemy`, land of a realm that is not a tribe), nearest its label
// point; and its nearest coast of another realm (not a tribe) that it reaches
// by boat only. None without a HUD player.
std::optional<u32> nearest_border_target(const CaptureWorld& world, bool enemy);
std::optional<u32> nearest_sea_coast(const CaptureWorld& world);

// Before the frame: `--touch-state` open, enemy or sea bring the camera over a
// target when none is on the screen.
void touch_state_camera(CaptureWorld& world, const Options& options);

// `--research`, `--demo-research`, `--research-open`, `--orbit`, `--menu` and
// `--lobby`, in that order.
void stage_interface_screens(CaptureWorld& world, const Options& options, const CaptureInterfaceScale& scale);

// `--research-double NAME` with a HUD player: the double-click (a double-tap
// with `--phone`) on that project's card at 1.2 s, or its refusal line.
std::optional<std::string> research_double_click(CaptureWorld& world, const Options& options, ui::Context& ctx);

// Where the pointer and the touch reticle are for the interface's passes, in
// interface points.
struct CapturePointer {
  std::optional<ui::Pos2> pointer;
  std::optional<ui::Pos2> reticle;
};
CapturePointer capture_pointer(CaptureWorld& world, const Options& options, const CaptureInterfaceScale& scale,
                               const ui::Context& ctx);

// The point over card `card` of the culture screen laid out for the size in
// points (seven cards, three with `--deal3`): right of its centre by 0.22 of its
// width and up by 0.18 of its height; none past the last card.
std::optional<ui::Pos2> culture_card_hover_point(std::pair<u32, u32> points, const Options& options, usize card);

// The pointer kept when set; else with `--hover-tile X,Y` the tile's centre at
// its ground height projected onto the screen of `points`, with its line.
std::optional<ui::Pos2> hover_tile_pointer(std::optional<ui::Pos2> pointer, const Options& options,
                                           const CaptureWorld& world, std::pair<u32, u32> points);

}  // namespace wq::app
