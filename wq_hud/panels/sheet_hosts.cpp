#include "wq_hud/panels/sheet_hosts.h"

#include <algorithm>

#include "wq_hud/hud.h"
#include "wq_sim/game/match.h"
#include "wq_sim/picks.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {

std::vector<u32> realm_satellites(const sim::Match& match, u16 realm) {
  std::vector<u32> out;
  for (usize slot = 0; slot < match.units.size(); ++slot) {
    const sim::Unit& u = match.units[slot];
    if (u.alive && u.owner == realm && u.kind == sim::UnitKind::Satellite) out.push_back(static_cast<u32>(slot));
  }
  return out;
}

ui::Pos2 orbit_layer_corner(f32 screen_right, f32 top_bar_bottom) {
  return {std::max(screen_right - 12 - ORBIT_LAYER_WIDTH, 12.0f), top_bar_bottom + 12};
}

void orbit_panel_body(ui::Ui& ui, f32 width, const std::vector<u32>& /*satellites*/, const sim::Match& /*match*/,
                      u16 /*realm*/, HudActions& /*actions*/) {
  ui.allocate_exact_size({width, 0}, ui::Sense::hover());
}

void orbit_layer(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions) {
  if (!input.local_realm || !input.match) return;
  const sim::Match& match = *input.match;
  const u16 realm = *input.local_realm;
  const std::vector<u32> satellites = realm_satellites(match, realm);
  const ui::Rect screen = ctx.screen_rect();
  // Under the clock's stack in the top-right corner once the frame has placed it.
  const ui::Rect& stack = hud.top_right_stack;
  const f32 top_bar_bottom = stack.width() > 0 ? stack.max.y : screen.min.y;
  const ui::Pos2 corner = orbit_layer_corner(screen.max.x, top_bar_bottom);
  // The area is the layer's width, its frame's margins included.
  const f32 inner = std::max(ORBIT_LAYER_WIDTH - 2 * ui::hud_panel_style(ctx, ui::Order::Foreground, ui::AMBER).margin.x, 0.0f);
  const ui::Rect rect = ui::anchored_panel_with(
      ctx, "orbit_layer", ui::Align2::left_top(), {corner.x - screen.min.x, corner.y - screen.min.y},
      ui::Order::Foreground, ui::AMBER,
      [&](ui::Ui& ui) { orbit_panel_body(ui, inner, satellites, match, realm, actions); });
  ui::register_anchor_rect(ctx, "orbit", rect);
}

void queue_pick(Hud& hud, u32 target, u8 pick) { hud.queued_picks.push_back({target, pick}); }

void release_queued_picks(Hud& hud, const sim::Match& match, std::optional<u16> local, f32 now, HudActions& actions) {
  if (!local) {
    hud.queued_picks.clear();
    return;
  }
  while (!hud.queued_picks.empty() && now >= hud.next_pick_release) {
    const Hud::QueuedPick next = hud.queued_picks.front();
    hud.queued_picks.erase(hud.queued_picks.begin());
    const auto pick = static_cast<sim::PickKind>(next.pick);
    const sim::Refusal refusal =
        sim::check_pick(match, *local, next.target, pick, sim::pick_def_in_match(match, pick), true);
    if (!refusal) {
      actions.emplace_back(hud_action::Order{sim::actions::PickUpgrade{next.target, pick}});
      hud.next_pick_release = now + PICK_RELEASE_SECONDS;
      return;
    }
    if (*refusal == "not enough gold") {
      hud.queued_picks.clear();
      return;
    }
  }
}

}  // namespace wq::hud
