#pragma once
// Per-frame questions that the window's frame and the captures share, so that
// a capture shows what the window would: the arrows at the screen's edge toward
// satellites out of view, the Wanderburg under the pointer, the armed culture
// item's aim under the pointer, which open layer the back key closes first, and
// the incoming nuclear strikes worth a warning. All of them read the match and
// change nothing of it; the aim preview writes the HUD's preview and the
// world's aim overlay.

#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/camera.h"
#include "wq_ui/gui/geometry.h"
#include "wq_view/draw/marks.h"
#include "wq_view/orbit/orbit.h"
#include "wq_view/picking/pointer.h"
#include "wq_view/view.h"

namespace wq::sim {
struct Match;
struct TileMap;
}
namespace wq::hud {
struct Hud;
}

namespace wq::app {

// An arrow at the screen's edge toward a satellite out of view: its place in
// pixels, the satellite's id and the direction from the screen's centre to the
// satellite's projected place (atan2(dy, dx), radians).
struct SatelliteEdgeMarker {
  f32 x = 0, y = 0;
  u16 satellite = 0;
  f32 angle = 0;
  friend bool operator==(const SatelliteEdgeMarker&, const SatelliteEdgeMarker&) = default;
};

// The pixels kept clear at each edge of the screen.
inline constexpr f32 EDGE_INSET = 24.0f;

// The marker of a satellite projected at `at`: none while it lies inside the
// inset box (its lines count as inside), else its place on the box's edge.
std::optional<SatelliteEdgeMarker> edge_marker_for(render::ScreenPoint at, u32 width, u32 height, u16 satellite);

// The live satellites whose projection falls outside the inset box, in unit
// order; a satellite behind the camera is left out, and so is every one on a
// screen too small to hold the two insets.
std::vector<SatelliteEdgeMarker> satellite_edge_markers(const sim::Match& match, const view::OrbitState& orbit,
                                                        const view::GroundHeight& ground,
                                                        const render::Camera& camera, u32 width, u32 height,
                                                        f32 time);
std::vector<SatelliteEdgeMarker> satellite_edge_markers(const sim::Match& match, const view::View& view,
                                                        const render::Camera& camera, u32 width, u32 height,
                                                        f32 time);

// The live Wanderburg whose drawn place is within its screen reach of the
// pointer (at least 14 pixels): the local realm's own first, then the nearest,
// ties to the earlier unit. Its id.
std::optional<u32> fortress_under_pointer(const sim::Match& match, const view::OrbitState& orbit,
                                          const view::GroundHeight& ground, f32 model_scale,
                                          const render::Camera& camera, u32 width, u32 height,
                                          std::optional<u16> local_realm, f32 pointer_x, f32 pointer_y);
std::optional<u32> fortress_under_pointer(const sim::Match& match, const view::View& view,
                                          const render::Camera& camera, u32 width, u32 height,
                                          std::optional<u16> local_realm, f32 pointer_x, f32 pointer_y);

// The attack an aim at the pointer refers to: the seat's running attack on the
// realm of its front label under the pointer (the chip's box), else of the
// nearest label within 140 pixels, else `front_attack` (the seat's attack whose
// front lies within reach of the aimed tile). Labels and pointer in pixels.
std::optional<u32> culture_item_target(const sim::Match& match, std::span<const view::AttackLabel> labels, u16 seat,
                                render::ScreenPoint pointer, std::optional<u32> front_attack);

// What the aim preview reads of the window's world beside the match.
struct AimPreviewInput {
  std::optional<u16> seat;
  std::span<const view::AttackLabel> labels;   // the front labels on screen, in pixels
  std::optional<render::ScreenPoint> pointer;  // in pixels; none off the map
  std::optional<u32> tile;                     // the tile under the pointer
  std::optional<u32> front_attack;             // the seat's attack whose front is within reach of it
  f32 pixels_per_point = 1;
  // A tile centre's place on the screen in GUI points (none behind the camera);
  // without it the hand's card does not snap to a tile or silo target.
  std::function<std::optional<ui::Pos2>(u32)> tile_point;
};

// The silos of the seat that may fire a Military Parade at the tile, in the
// order the launch takes them: one with a Parade Square first, then the
// nearer, ties to the earlier slot (unit slots).
std::vector<u32> silo_choice(const sim::Match& match, u16 seat, u32 tile);

// The route lists of the aim overlay, each one path in green while the aim is
// valid, else in red: from a launching unit's tile to the aimed place, and from
// the aimed place toward a tile. Empty for a tile off the map.
std::vector<view::WorldMarks::OrderPath> route_from_tile(const sim::TileMap& map, bool valid,
                                                         std::pair<f32, f32> target, u32 tile);
std::vector<view::WorldMarks::OrderPath> route_toward_tile(const sim::TileMap& map, bool valid,
                                                           std::pair<f32, f32> target, u32 tile);

// The armed culture item's aim under the pointer: the HUD's aim preview
// (`item_aim`) and the hand's target preview are cleared, then, while the item
// is armed with a seat, a pointer and a tile, set to the marks of a click there
// against `culture_item_target` with the screen place (in points) of the seat's
// front label on the marked attack's target, and the target the dragged card
// snaps to: that label, the marked silo's tile or the aimed tile. Then the
// world's aim overlay in `overlay`: for a parade (North Korea) the silo choice,
// the strike's ring and the route from the marked silo, unless the pointer
// rests on a silo a click would choose, which leaves them as they were; for an
// item aimed at a tile (Greece, the USA) the landing's marker and the route
// toward the bombers' airport. Whoever draws the frame empties the overlay
// before the next preview.
void aim_preview_under_pointer(hud::Hud& hud, const sim::Match& match, view::WorldMarks& overlay,
                               const AimPreviewInput& in);

// What the back key closes first: 0 the path choice overlay, 1 the mode's
// rules card, 2 the right-click menu (not over the front end), 3 an open sheet,
// 4 the pause menu, 5 the touch layout's Select ships tool,
// 6 an armed tool (the back key disarms it); 255 when nothing is open.
inline constexpr u8 BACK_NOTHING = 255;
u8 hud_back_target(const hud::Hud& hud, bool tool_armed);

// A nuclear strike in flight (or a cluster of warheads) worth a warning.
struct StrikeMarker {
  u32 count = 1;       // the strikes it stands for
  f32 seconds = 0;     // to impact, the soonest of them
  f32 x = 0, y = 0;    // the target's centre in tiles (a cluster: the mean)
  u16 owner = 0;       // who launched it
  u8 concern = 0;      // 1: it falls on the viewer or a friend (or there is no viewer)
  friend bool operator==(const StrikeMarker&, const StrikeMarker&) = default;
};

// The nukes in flight that the viewer should see, soonest first: the viewer's
// own left out, those on realms that are neither the viewer nor friends only
// with `show_all` (concern 0). A MIRV's warheads of one owner on one realm make
// one cluster; a strike of the same owner within 60 tiles of one kept before
// it adds 1 to that one's count.
std::vector<StrikeMarker> incoming_strike_markers(const sim::Match& match, std::optional<u16> viewer, bool show_all);

}  // namespace wq::app
