#include "wq_app/window/world_input.h"

#include <algorithm>
#include <cmath>

#include "wq_app/window/match_keys.h"
#include "wq_app/window/world.h"
#include "wq_view/camera_gesture.h"

namespace wq::app {

bool handle_game_key(WindowState& w, u32 scancode) { return key_pressed(w, scancode); }

void anchored_drag_end(WindowState& w, ui::Pos2 from, ui::Pos2 to) {
  if (!w.session) return;
  if (!w.input.shift_held && selected_own_warship(w)) {
    if (const auto tile = tile_under_point(w, to)) order_selected_warships(w, *tile);
    return;
  }
  if (!box_select_warships(w, from, to)) hud::show_hud_hint(w.hud, std::string(NO_WARSHIP_IN_BOX), w.frame.seconds);
}

void right_click(WindowState& w, ui::Pos2 at) { world_click(w, at); }

bool selected_own_warship(const WindowState& w) {
  if (!w.session || !w.session->controls.selected_unit) return false;
  return own_warship_slot(w.session->match, w.session->local_realm, *w.session->controls.selected_unit);
}

bool left_drag_is_anchored(const WindowState& w) { return selected_own_warship(w); }

bool local_realm_check(const sim::Match& match, std::optional<u16> local_realm) {
  if (match.winner || !local_realm || *local_realm >= match.players.size()) return false;
  const sim::Realm& realm = match.players[*local_realm];
  return realm.seated && !realm.withdrawn;
}

void centre_on_realm(WindowState& w, bool face_north) {
  if (face_north) {
    w.camera.yaw = 0.0f;
    return;
  }
  if (w.session && w.session->local_realm) {
    const MatchSession& s = *w.session;
    const u16 realm = *s.local_realm;
    std::optional<render::GroundPoint> at;
    for (const view::RealmCentroid& c : s.view.realm_centroids)
      if (c.realm == realm) at = render::GroundPoint{c.x, c.z};
    if (!at && realm < s.match.players.size() && s.match.players[realm].start) {
      const u32 tile = *s.match.players[realm].start;
      at = render::GroundPoint{static_cast<f32>(tile % s.match.map->width) + 0.5f,
                               static_cast<f32>(tile / s.match.map->width) + 0.5f};
    }
    // The frame's focus request brings the camera there, flying to distance
    // 300, once the view is fed.
    if (at) {
      w.camera_motion.focus = at;
      return;
    }
  }
  if (w.session) {
    const sim::TileMap& map = *w.session->match.map;
    w.camera = render::fit_camera(static_cast<f32>(map.width), static_cast<f32>(map.height));
    w.camera_motion.focus.reset();
  }
}

void pan_camera(WindowState& w, ui::Pos2 from, ui::Pos2 to) {
  if (!w.session) return;
  const auto [width, height] = logical_window_size(w);
  const view::ScreenXY before[] = {{from.x, from.y}};
  const view::ScreenXY after[] = {{to.x, to.y}};
  if (view::touch_gesture(w.camera, width, height, before, after)) keep_camera_on_map(w);
}

void wheel_zoom(WindowState& w, f32 lines) {
  if (!w.session || !std::isfinite(lines)) return;
  const f32 factor = std::pow(0.85f, lines);
  const f32 from = w.camera_motion.zoom_target.value_or(w.camera.distance);
  w.camera_motion.zoom_target = std::clamp(factor * from, render::CAMERA_MIN_DISTANCE, render::CAMERA_MAX_DISTANCE);
  w.camera_motion.zoom_anchor.reset();
}

}  // namespace wq::app
