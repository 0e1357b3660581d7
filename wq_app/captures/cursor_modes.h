#pragma once
// What the interface says about the spot under a capture's pointer: the tool
// that `--capture-mode M` arms first (a bomb, a building, a warship, a landing
// boat, the Wanderburg's aim or march, the laser) or the thing it picks (a
// realm, someone else's warship), and the chip beside the cursor, computed with
// the HUD's own functions, kept in the HUD for the frame and printed. Where a
// mode needs a realm that may act there, the capture gives it what it lacks and
// says so.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/staging.h"
#include "wq_app/window/map_orders.h"
#include "wq_hud/item_aim.h"
#include "wq_hud/msgbar_record.h"
#include "wq_ui/gui/geometry.h"

namespace wq::app {

// The ground point (x, z in tiles) under a pixel of the interface's screen.
std::optional<render::GroundPoint> pick_ground_point(const CaptureWorld& world, u32 width, u32 height, f32 pixel_x,
                                                     f32 pixel_y);
// The Wanderburg drawn under the pointer (in pixels) as the HUD player sees it.
std::optional<u32> wanderburg_under_cursor(const CaptureWorld& world, u32 width, u32 height, std::optional<u16> player,
                                           f32 pixel_x, f32 pixel_y);

// The tile under the pointer (interface points, times the interface scale for
// the pixel over the interface's screen); none off the ground or the map.
std::optional<u32> pointer_tile(const CaptureWorld& world, const CaptureInterfaceScale& scale, ui::Pos2 pointer);

// The bomb a `--capture-mode` word names (atom, hydrogen, mirv in any case).
std::optional<sim::NukeKind> capture_mode_bomb(std::string_view word);

// Another aim for a bomb the HUD player may not drop at the tile: over every
// built silo holding the need, each hostile built SAM's tile, the pair of
// smallest distance the launch check allows (the first of equals); the silo's
// owner and the SAM's tile.
std::optional<std::pair<u16, u32>> other_bomb_aim(const sim::Match& match, sim::NukeKind bomb, u32 need);

// "  the run drawn: {} tiles from {} to {}, in reach {}; it would destroy {}
// and knock {} down a level" of the realm's gun (0) or lasers (1) at the tile.
std::string run_line(const sim::Match& match, u16 realm, u32 tile, u8 weapon);

// The `--capture-mode` word's mode for the HUD player at the hovered tile: the
// first of march, place, build:KIND, warship, boat, foreign-warship, realm, aim
// (any case), laser and a foreign Wanderburg under the pointer that applies;
// else the hover chip, or the bomb run for a bomb word.
void stage_capture_mode(CaptureWorld& world, const Options& options, const CaptureInterfaceScale& scale,
                        ui::Pos2 pointer, u16 player, u32 tile);

// The unit a pointer on the tile hovers: the first Supreme Leader in unit
// order outside its bunker within 2.5 tiles of it, else the first Stronghold
// within 3.92 tiles (the pointer's lookup, `view::leader_or_stronghold_at`);
// its id, or none.
std::optional<u32> leader_or_stronghold_near(const sim::Match& match, u32 tile);
// With a pointer landing on the map: the view's hovered tile, and the Supreme
// Leader or Stronghold the pointer hovers there (`leader_or_stronghold_near`);
// both none without a pointer or off the map.
void stage_hovered_structure(CaptureWorld& world, const CaptureInterfaceScale& scale, std::optional<ui::Pos2> pointer);

// The armed culture item's preview at the pointer's tile, as the window
// computes it (the front labels, the seat's push near the tile); nothing
// without a pointer or while no item is armed.
void item_preview_at_pointer(CaptureWorld& world, const CaptureInterfaceScale& scale, std::optional<ui::Pos2> pointer);
// "CAPTURE_ITEM_PREVIEW ok={} at={} why={} hover={}" of the preview, or
// "CAPTURE_ITEM_PREVIEW missing aim hover={}" without one.
std::string item_preview_line(const std::optional<hud::ItemAimMarks>& aim, std::optional<ui::Pos2> pointer);

// The view's guard rings for the selection and the pointer's tile, as the
// window draws them, added to the view's rings; "guard rings: {}" when any.
void stage_guard_rings(CaptureWorld& world);

// The probes before the final frame: the item preview (printed with
// `--demo-item` while the item is armed), the hovered tile and structure, the
// guard rings.
void stage_interface_probes(CaptureWorld& world, const Options& options, const CaptureInterfaceScale& scale,
                            std::optional<ui::Pos2> pointer);

// "research chip: {:.0} wide at x {:.0}..{:.0}, top {:.0}: {}" of the chip the
// interface drew in `rect`, its items in their text form.
std::string research_chip_line(ui::Rect rect, std::span<const hud::ChipItem> items);

// The interface's pointer event and the modes, in their order. Nothing without
// a pointer; nothing of the modes without a HUD player or a hovered tile.
void stage_cursor_modes(CaptureWorld& world, const Options& options, const CaptureInterfaceScale& scale,
                        std::optional<ui::Pos2> pointer, ui::RawInput& base);

}  // namespace wq::app
