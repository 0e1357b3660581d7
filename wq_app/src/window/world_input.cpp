#include "wq_app/window/world_input.h"

#include <algorithm>
#include <cmath>

#include "wq_app/camera_gesture.h"
#include "wq_app/window/world.h"

namespace wq::app {

// The keys, clicks, anchored drags, right clicks and the attack share are the
// player's orders (mouse and keys); a left drag pans until then.
bool handle_game_key(WindowState& /*w*/, u32 /*scancode*/) { return false; }
void map_click(WindowState& /*w*/, ui::Pos2 /*at*/) {}
void anchored_drag_end(WindowState& /*w*/, ui::Pos2 /*from*/, ui::Pos2 /*to*/) {}
void right_click(WindowState& /*w*/, ui::Pos2 /*at*/) {}
void step_attack_ratio(WindowState& /*w*/, f32 /*step*/) {}
bool left_drag_is_anchored(const WindowState& /*w*/) { return false; }

void pan_camera(WindowState& w, ui::Pos2 from, ui::Pos2 to) {
  if (!w.session) return;
  const auto [width, height] = logical_window_size(w);
  const ScreenXY before[] = {{from.x, from.y}};
  const ScreenXY after[] = {{to.x, to.y}};
  if (camera_gesture(w.camera, width, height, before, after)) keep_camera_on_map(w);
}

void wheel_zoom(WindowState& w, f32 lines) {
  if (!w.session || !std::isfinite(lines)) return;
  const f32 factor = std::pow(0.85f, lines);
  const f32 from = w.camera_motion.zoom_target.value_or(w.camera.distance);
  w.camera_motion.zoom_target = std::clamp(factor * from, render::CAMERA_MIN_DISTANCE, render::CAMERA_MAX_DISTANCE);
  w.camera_motion.zoom_anchor.reset();
}

}  // namespace wq::app
