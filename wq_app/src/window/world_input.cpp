#include "wq_app/window/world_input.h"

namespace wq::app {

bool handle_game_key(WindowState& /*w*/, u32 /*scancode*/) { return false; }
void map_click(WindowState& /*w*/, ui::Pos2 /*at*/) {}
void anchored_drag_end(WindowState& /*w*/, ui::Pos2 /*from*/, ui::Pos2 /*to*/) {}
void right_click(WindowState& /*w*/, ui::Pos2 /*at*/) {}
void step_attack_ratio(WindowState& /*w*/, f32 /*step*/) {}
void pan_camera(WindowState& /*w*/, ui::Pos2 /*from*/, ui::Pos2 /*to*/) {}
void wheel_zoom(WindowState& /*w*/, f32 /*lines*/) {}
bool left_drag_is_anchored(const WindowState& /*w*/) { return false; }

}  // namespace wq::app
