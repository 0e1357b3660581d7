#pragma once
// The interface of a capture set up before its passes: the camera brought over
// a touch target, the screens the options open (research, orbit), a pinned
// research project and a double-click on one, the right-click ring on a live
// push or on the ground, and where the pointer and the touch reticle are.
// Every line is the capture's; nothing here draws.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/staging.h"
#include "wq_base/error.h"
#include "wq_hud/research/requests.h"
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
std::optional<u32> nearest_rival_coast_tile(const CaptureWorld& world);

// Before the frame: `--touch-state` open, enemy or sea bring the camera over a
// target when none is on the screen.
void touch_state_camera(CaptureWorld& world, const Options& options);

// `--research`, `--demo-research`, `--research-open`, `--orbit`, `--menu` and
// `--lobby`, in that order.
void stage_interface_screens(CaptureWorld& world, const Options& options, const CaptureInterfaceScale& scale);

// The research screen's double-click (or double-tap, by `mode`) of `realm` at
// `time` on the card of the first project whose name or display name is `name`
// in any ASCII letter case (or whose number it is). The orders the click gives
// are applied to the match at once; its sounds and flashes are dropped. The
// project, or "--research-double: no project {}; give a project's name".
Result<u8> stage_research_double_click(sim::Match& match, u16 realm, hud::research::ResearchScreenState& state,
                                      ui::Context& ctx, std::string_view name, f64 time,
                                      hud::research::ClickMode mode);

// Where the pointer and the touch reticle are for the interface's passes, in
// interface points.
struct CapturePointer {
  std::optional<ui::Pos2> pointer;
  std::optional<ui::Pos2> reticle;
};
CapturePointer capture_pointer(CaptureWorld& world, const Options& options, const CaptureInterfaceScale& scale,
                               const ui::Context& ctx);

// The point over card `card` of the culture cards laid out in the area from
// (0, 0) to its width and height in points (seven cards, three when `few`):
// right of its centre by 0.22 of its width and up by 0.18 of its height; none
// past the last card.
std::optional<ui::Pos2> hand_card_point(std::pair<u32, u32> area, usize card, bool few);

// The line "the cursor is over tile (X,Y) at pixel P" (with its line end) for
// `--hover-tile X,Y`, P the tile's centre at its ground height on the screen of
// `points` (empty behind the camera); the line in `cache` when there is one;
// none without a hover tile.
std::optional<std::string> cursor_tile_line(std::optional<std::string> cache, const Options& options,
                                            const CaptureWorld& world, std::pair<u32, u32> points);
// The pointer kept when set; else with `--hover-tile X,Y` the tile's centre at
// its ground height projected onto the screen of `points`, with its line.
std::optional<ui::Pos2> hover_tile_pointer(std::optional<ui::Pos2> pointer, const Options& options,
                                           const CaptureWorld& world, std::pair<u32, u32> points);

// The pointer kept when set; else the centre of the tile that the staged
// interface hovers, at its ground height, projected onto the screen of
// `points` (a staged attack preview only for the picks-demo state
// "air-focused-raid"); else none.
std::optional<ui::Pos2> pointer_from_interface(std::optional<ui::Pos2> pointer, const Options& options,
                                               const CaptureWorld& world, std::pair<u32, u32> points);
// What the screen probes read of the capture's staged state. The focus
// record's tile is the tile the staged interface rests on (a hover with no
// staged attack, as the phone chip's); a staged attack puts its tiles in the
// pair instead: its target, when known, and the front tile the interface
// hovers. `demo` is the `--picks-demo` state.
struct CaptureFocus {
  std::optional<u32> tile;
  std::optional<std::pair<std::optional<u32>, u32>> tile_pair;
  std::optional<std::string> demo;
};

// The capture's focus record, gathered from its interface and its options.
CaptureFocus capture_focus(const Options& options, const CaptureWorld& world);

// The screen point of the centre of the capture's focus tile at its ground
// height: the point in `cache` when there is one; else the focus record's
// tile, or, without one, the pair's second tile for the "air-focused-raid"
// state only; none in every other case and for a tile off the map.
std::optional<ui::Pos2> focus_tile_pixel(std::optional<ui::Pos2> cache, const CaptureFocus& focus,
                                         const CaptureWorld& world, std::pair<u32, u32> points);

}  // namespace wq::app
