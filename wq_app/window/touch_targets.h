#pragma once
// The places that the scripted touch demos (and the capture's touch states)
// tap: land beside the seat's border, open land to take, a nation's land to
// attack, quiet land of the seat's to build on, a free spot to spawn on. Each
// prefers a tile already on the screen near its middle and under no interface
// panel; where none is, some bring the camera over the best tile and answer
// its screen point after the move. Pure queries of the match, the camera and
// the interface, but for those camera moves. Screen points are in interface
// points of a `width` by `height` screen.

#include <optional>
#include <utility>

#include "wq_base/types.h"
#include "wq_render/camera.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
}
namespace wq::view {
struct View;
}
namespace wq::sim {
struct Match;
}

namespace wq::app {

struct MatchSession;

// The screen the finders look at: the session's match and view, the camera,
// the screen in points and the interface that may cover it (none: nothing does).
struct TouchScreen {
  const MatchSession* session = nullptr;
  render::Camera camera;
  u32 width = 1, height = 1;
  const ui::Context* ui = nullptr;
};

// A realm's label point in tiles: its start while starts are chosen, else its
// land's centre as the view keeps it; none without either.
std::optional<std::pair<f32, f32>> realm_label_point(const MatchSession& session, u16 realm);

// The camera target over the tile's centre at its ground height (distance, yaw
// and pitch kept), logged; the tile's screen point after the move, when it
// projects, on a screen of `width` by `height`.
std::optional<ui::Pos2> carry_camera_over(const MatchSession& session, render::Camera& camera, u32 width, u32 height,
                                          u32 tile);

// Whether nothing of the interface covers the point: the topmost layer there is
// none or the background, and no widget is pressed or dragged.
bool interface_free_at(const ui::Context* ui, ui::Pos2 at);

// Land beside the seat's border that is not its own (unowned or another's):
// the on-screen search, then (`border_target`) the candidate nearest the
// seat's label point, the camera brought over it.
std::optional<ui::Pos2> find_border_target(const TouchScreen& screen, std::optional<u16> seat);
std::optional<ui::Pos2> border_target(const TouchScreen& screen, render::Camera& camera, std::optional<u16> seat);

// Open land: the far end of seven unowned land tiles in a straight line from
// the border, else an unowned land neighbour on screen, else (`open_land`) the
// unowned neighbour nearest the label point with the camera brought over it.
std::optional<ui::Pos2> find_open_land_run(const TouchScreen& screen, std::optional<u16> seat);
std::optional<ui::Pos2> find_open_land_near(const TouchScreen& screen, std::optional<u16> seat);
std::optional<ui::Pos2> open_land(const TouchScreen& screen, render::Camera& camera, std::optional<u16> seat);

// The aim target: the first neighbour of the seat's tiles held by a realm that
// is not a tribe, else such a realm's land nearest the label point.
std::optional<u32> aim_enemy_land(const MatchSession& session, std::optional<u16> seat);
// The seat's land more than 5 tiles from every live unit and structure of its
// own, nearest its label point.
std::optional<u32> find_quiet_land(const MatchSession& session, std::optional<u16> seat);
// Unowned land at every fifth tile, on screen in the spawn box.
std::optional<ui::Pos2> find_spawn_point(const TouchScreen& screen);

}  // namespace wq::app
