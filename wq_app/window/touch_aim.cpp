#include "wq_app/window/touch_aim.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "wq_app/window/map_orders.h"
#include "wq_app/window/projections.h"
#include "wq_base/log.h"
#include "wq_hud/touchaim/aim.h"
#include "wq_view/picking/target.h"

namespace wq::app {

std::optional<ui::Pos2> aim_point_on_screen(const WindowState& w) {
  if (!w.session || !w.touch_aim) return std::nullopt;
  // Projected straight onto the screen's size in points, each side rounded and at least 1.
  const f64 ppp = std::max(w.gui->pixels_per_point(), 0.1f);
  const auto points = [&](u32 pixels) {
    return static_cast<u32>(std::clamp(std::round(static_cast<f64>(pixels) / ppp), 1.0, 4294967295.0));
  };
  const auto p = ground_point_to_screen(w.session->view, w.camera, points(w.surface_config.width),
                                        points(w.surface_config.height), w.touch_aim->x, w.touch_aim->z);
  if (!p) return std::nullopt;
  return ui::Pos2{p->x, p->y};
}

bool start_open(const sim::Match& match) { return match.spawn_phase || view::match_waiting(match); }

void touch_aim_start(WindowState& w, ui::Pos2 at) {
  if (!w.session) return;
  const auto g = ground_under_pointer(w.session->view, w.camera, w.surface_config.width, w.surface_config.height,
                                      std::max(w.gui->pixels_per_point(), 0.1f), at.x, at.y);
  if (!g) return;
  w.touch_aim = TouchAim{g->x, g->z, at, start_open(w.session->match)};
  // The HUD reads the aim at once, not only from the next frame's projection.
  w.hud.touch_aim = std::pair{at.x, at.y};
  if (w.hud.tap_mark) w.touch_press = at;
}

bool own_unit_selected(const WindowState& w) {
  return w.session && hud::own_unit_selected(w.session->controls.selected_unit, w.session->match, w.session->local_realm);
}

void touch_send_at_aim(WindowState& w, u8 button) {
  if (!w.session || !w.touch_aim) return;
  const u32 width = w.surface_config.width, height = w.surface_config.height;
  const auto p = ground_point_to_screen(w.session->view, w.camera, width, height, w.touch_aim->x, w.touch_aim->z);
  if (!p || p->x < 0 || p->y < 0 || p->x >= static_cast<f32>(width) || p->y >= static_cast<f32>(height)) return;
  const f32 ppp = std::max(w.gui->pixels_per_point(), 0.1f);
  // The share and the route ride on the modifiers for this one click: Alt the
  // 1 % shot, Ctrl all troops, Shift the way by sea.
  const bool by_sea = w.hud.target.by_sea;
  const auto held = std::tuple{w.input.shift_held, w.input.control_held, w.input.alt_held};
  w.input.shift_held = by_sea;
  w.input.control_held = button == 2;
  w.input.alt_held = button == 0;
  const ui::Pos2 at{p->x / ppp, p->y / ppp};
  // What the attack there would carry, for the tag's "sent" over the target:
  // the button's share, 1 % for button 0 and all troops past button 1.
  MatchSession& s = *w.session;
  const bool preview =
      w.hud.target.foreign && hud::attack_aim_mode(w.hud.aim_mode) && s.local_realm && !own_unit_selected(w);
  if (preview) {
    const f32 share = button == 0 ? 0.01f : button == 1 ? attack_share(w) : 1.0f;
    w.hud.target.last_send =
        view::attack_preview(s.match, *s.local_realm, tile_under_point(w, at), share,
                             by_sea || !w.hud.target.land_reach, w.frame.seconds);
  }
  const usize before = s.pending.size();
  map_click(w, at);
  std::tie(w.input.shift_held, w.input.control_held, w.input.alt_held) = held;
  const bool sent = w.session && w.session->pending.size() > before;
  if (preview && !sent) w.hud.target.last_send.reset();
  log::info(LOG_WINDOW, "touch: the target's {}{}: {}", static_cast<u32>(button), by_sea ? " by sea" : "",
            sent ? "sent" : "nothing sent");
}

void release_touch_aim(WindowState& w) {
  w.touch_aim.reset();
  w.touch_press.reset();
  w.hud.touch_aim.reset();
  w.input.pointer_pos.reset();
  log::info(LOG_WINDOW, "touch: the aim let go");
}

}  // namespace wq::app
