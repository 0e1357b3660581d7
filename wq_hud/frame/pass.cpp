#include "wq_hud/frame/pass.h"

#include <algorithm>
#include <cmath>

#include "wq_hud/frame/run.h"
#include "wq_hud/msgbar/frame.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

// The marks of the orders waiting for their tick, over the world: an icon or a
// reticle, and "Pending" under it, each over its shadow.
void draw_pending_order_marks(ui::Context& ctx, std::span<const PendingMark> marks) {
  if (marks.empty()) return;
  constexpr ui::Color32 MARK = ui::Color32::from_rgb(92, 196, 255);
  constexpr ui::Color32 SHADOW = ui::Color32::from_rgb(18, 20, 28);
  constexpr ui::Color32 ICON = ui::Color32::from_rgba_premultiplied(54, 115, 150, 150);
  ui::Painter p = ctx.layer_painter({ui::Order::Background, ui::Id::make("pending_orders")});
  for (const PendingMark& m : marks) {
    const ui::Pos2 c{m.x, m.y};
    if (m.icon) {
      ui::draw_icon(p, ui::Rect::from_center_size(c, {26, 26}), *m.icon, ICON);
    } else {
      for (const auto& [width, colour] : {std::pair{3.5f, SHADOW}, std::pair{1.5f, MARK}}) {
        const ui::Stroke stroke{width, colour};
        p.circle_stroke(c, 9, stroke);
        p.line_segment({c.x - 14, c.y}, {c.x - 5, c.y}, stroke);
        p.line_segment({c.x + 5, c.y}, {c.x + 14, c.y}, stroke);
        p.line_segment({c.x, c.y - 14}, {c.x, c.y - 5}, stroke);
        p.line_segment({c.x, c.y + 5}, {c.x, c.y + 14}, stroke);
      }
    }
    p.text({c.x + 1, c.y + 19}, ui::Align2::center_top(), "Pending", ui::body_font(12), SHADOW);
    p.text({c.x, c.y + 18}, ui::Align2::center_top(), "Pending", ui::body_font(12), MARK);
  }
}

}  // namespace

std::optional<ui::Rect> drag_box_of(std::optional<ui::Pos2> a, std::optional<ui::Pos2> b) {
  if (!a || !b) return std::nullopt;
  // std::fmin and fmax take the other value for a NaN: the second point's.
  auto lo = [](f32 x, f32 y) { return std::isnan(x) ? y : std::min(x, y); };
  auto hi = [](f32 x, f32 y) { return std::isnan(x) ? y : std::max(x, y); };
  return ui::Rect{{lo(a->x, b->x), lo(a->y, b->y)}, {hi(a->x, b->x), hi(a->y, b->y)}};
}

HudInput hud_input_of(const HudPassEnv& env) {
  HudInput in;
  in.match = env.match;
  in.selected_unit = env.selected_unit;
  in.selected_ships = env.selected_ships;
  in.tour_markers = env.tour_markers;
  in.minimap = env.minimap;
  in.drag_box = drag_box_of(env.drag_from, env.drag_to);
  in.local_realm = env.local_realm;
  in.anim_time = env.seconds;
  in.camera_distance = env.camera.distance;
  in.replay_playing = env.replay_playing;
  return in;
}

void hud_draw_pass(ui::Context& ctx, const HudPassEnv& env) {
  Hud& hud = *env.hud;
  if (env.match == nullptr) {
    hud.front_end_shown = true;
    HudActions actions;
    run_menu_frame(ctx, hud, env.seconds, actions);
    *env.actions = std::move(actions);
    return;
  }
  HudInput in = hud_input_of(env);
  const std::vector<HudInput::RealmPairPoint> meeting = realm_meeting_points(*env.match, env.local_realm);
  in.realm_pair_points = meeting;
  *env.actions = run_hud(ctx, hud, in);
  draw_pending_order_marks(ctx, env.pending_marks);
}

}  // namespace wq::hud
