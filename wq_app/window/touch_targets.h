#pragma once
// Where the interface's touch targets lie for the seat: its label point, the
// camera brought over a tile with that tile's screen point after the move, and
// the places the scripted fingers tap (land beside the border, open land, a
// nation's land, quiet land of the seat's, a free spot to spawn on). The finders
// prefer a tile already on screen near the middle and clear of the interface.

#include <functional>
#include <optional>
#include <utility>

#include "wq_base/types.h"
#include "wq_render/camera.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
}

namespace wq::app {

struct MatchSession;

// A realm's label point in tiles: its land's centre as the view keeps it once
// starts are chosen, else its start; none without either.
std::optional<std::pair<f32, f32>> realm_label_point(const MatchSession& session, u16 realm);

// The camera target over the tile's centre at its ground height (distance, yaw
// and pitch kept), logged; the tile's screen point after the move, when it
// projects, on a screen of `width` by `height`.
std::optional<ui::Pos2> carry_camera_over(const MatchSession& session, render::Camera& camera, u32 width, u32 height,
                                          u32 tile);

// The screen the finders look at: its size in points, the interface of the
// last pass (none: nothing covers the map) and whether a widget is using the
// pointer (then no point is free).
struct TouchScreen {
  u32 width = 1, height = 1;
  const ui::Context* gui = nullptr;
  bool pointer_busy = false;
};

// The point where the camera ray through a screen point meets the horizontal
// plane through the camera target, as (x, z); none when the ray runs parallel
// to it or away from it.
std::optional<std::pair<f32, f32>> ground_point_under(const render::Camera& camera, u32 width, u32 height,
                                                      ui::Pos2 point);

// A tile's centre at its ground height on the screen, when it projects.
std::optional<ui::Pos2> tile_centre_point(const MatchSession& session, const render::Camera& camera, u32 width,
                                          u32 height, u32 tile);

// Land beside the seat's border (unowned or another realm's), on screen in the
// central box nearest the screen's centre.
std::optional<ui::Pos2> find_border_target(const MatchSession& session, const render::Camera& camera,
                                           const TouchScreen& screen);
// The same, else the candidate nearest the seat's label point with the camera
// brought over it.
std::optional<ui::Pos2> border_target(const MatchSession& session, render::Camera& camera, const TouchScreen& screen);

// The far end of seven unowned land tiles in a straight line leaving the seat's
// border, on screen.
std::optional<ui::Pos2> find_open_land_run(const MatchSession& session, const render::Camera& camera,
                                           const TouchScreen& screen);
// Unowned land beside the seat's border, on screen.
std::optional<ui::Pos2> find_open_land_near(const MatchSession& session, const render::Camera& camera,
                                            const TouchScreen& screen);
// The two above in turn, else the unowned land beside the border nearest the
// label point with the camera brought over it.
std::optional<ui::Pos2> open_land(const MatchSession& session, render::Camera& camera, const TouchScreen& screen);

// A tile of a nation's or another human's land (not a tribe's) to attack: the
// first beside the seat's border, else the nearest the seat's label point.
std::optional<u32> aim_enemy_land(const MatchSession& session);

// The seat's land tile nearest its label point that lies farther than 5 tiles
// from every live unit and structure of the seat's.
std::optional<u32> find_quiet_land(const MatchSession& session);

// The point nearest `from` on its row that `clear` accepts: `from` itself, else
// the first accepted of the points 8, 16, 24 ... points to its left and right
// (the left first), within [0, width); none when the row holds none.
std::optional<ui::Pos2> clear_point_on_row(ui::Pos2 from, f32 width, const std::function<bool(ui::Pos2)>& clear);
// Where a tap away from an open sheet goes: the given point when it lies clear
// of the interface, else the nearest clear point on its row.
std::optional<ui::Pos2> tap_away_point(const TouchScreen& screen, ui::Pos2 from);

// Unowned land at every fifth tile, on screen in the spawn box; needs no seat.
std::optional<ui::Pos2> find_spawn_point(const MatchSession& session, const render::Camera& camera,
                                         const TouchScreen& screen);

}  // namespace wq::app
