#pragma once
// What the HUD is given for one interface pass over a match, built from the
// match session, the camera and the picture: the window's interface pass and the
// captures' passes take it from here, so that a capture shows what the window
// would. The lists that the pass's spans point at live in a record the caller
// keeps for the pass.

#include <optional>
#include <span>
#include <vector>

#include "wq_app/window/projections.h"
#include "wq_game/campaign/guide.h"
#include "wq_hud/action.h"
#include "wq_hud/frame/pass.h"
#include "wq_hud/hud.h"
#include "wq_render/camera.h"

namespace wq::ui {
class Context;
}

namespace wq::app {

struct MatchSession;

// The lists behind a pass's spans.
struct HudEnvLists {
  std::vector<hud::PendingMark> pending_marks;
  std::vector<hud::TourStageMarker> tour_markers;
  std::vector<u32> ships;
  std::vector<hud::FrontPoint> front_points;
  std::vector<hud::PaceWord> pace_words;
  std::vector<hud::RealmAnchor> realm_anchors;
  std::vector<hud::PickMarker> pick_markers;
  std::vector<hud::PickFloater> pick_floaters;
  std::vector<hud::LaserAim> laser_aims;
  std::vector<hud::WorldTag> world_tags;  // the world's boxed tags, then the rising texts
};

// The picture a pass is drawn for: the camera, its size in pixels, the
// interface's pixels per point and the clock the HUD reads.
struct HudEnvFrame {
  render::Camera camera;
  u32 width = 1;
  u32 height = 1;
  f32 pixels_per_point = 1;
  f32 seconds = 0;
};

// A lesson target's place of the map: a ground point (x, z in world units, a
// tile's centre) and a radius in tiles.
struct LessonMapPlace {
  f32 x = 0, z = 0, tiles = 0;
  friend bool operator==(const LessonMapPlace&, const LessonMapPlace&) = default;
};
// A tile's centre and 1.5 tiles, a tile area's centre and its radius (at least
// 1), a live unit's tile and 5 tiles; none for a control, a tile off the map or
// a unit that is not there.
std::optional<LessonMapPlace> lesson_map_place(const game::GuideTarget& target, const sim::Match& match);
// The place as a circle on the screen, in points: its ground point (`ground`,
// with its height) projected, and the projected distance to the point the
// radius further east, at least 22 points; none when the centre does not project.
std::optional<hud::LessonWorldSpot> lesson_world_spot(const LessonMapPlace& place, render::Vec3 ground,
                                                      const CameraView& camera, f32 pixels_per_point);

// The pass's input: the session's match, selection, fleet, marks and screen
// lists (none without a session: the front end). The research screen's list
// of the local realm's research orders that wait for their turn is refreshed in
// the HUD on the way (online from the HUD's lists of the client's queue).
// `online` and `picks_in_flight` come from an online run.
hud::HudPassEnv hud_env_of(hud::Hud& hud, hud::HudActions& actions, MatchSession* session, const HudEnvFrame& frame,
                           HudEnvLists& lists, bool online = false, std::span<const u8> picks_in_flight = {});

// One interface pass's drawing: the HUD's pass, then, over a match in view, the
// frame's own marks (the arrows toward satellites out of view and the warnings
// of incoming strikes).
void draw_hud_pass(ui::Context& ctx, const hud::HudPassEnv& env, const MatchSession* marked);

}  // namespace wq::app
