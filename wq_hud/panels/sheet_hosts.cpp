#include "wq_hud/panels/sheet_hosts.h"

#include <algorithm>

#include "wq_hud/hud.h"
#include "wq_sim/game/match.h"
#include "wq_sim/picks/picks.h"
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

void queue_pick(Hud& hud, u32 target, u8 pick) { hud.queued_picks.push_back({target, pick}); }

void drain_path_order_queue(Hud& hud, const sim::Match& match, std::optional<u16> local, f32 now, HudActions& actions) {
  if (!local) {
    hud.queued_picks.clear();
    return;
  }
  while (!hud.queued_picks.empty() && now >= hud.next_pick_release) {
    const Hud::QueuedPick next = hud.queued_picks.front();
    hud.queued_picks.erase(hud.queued_picks.begin());
    const auto pick = static_cast<sim::PickKind>(next.pick);
    const sim::Refusal refusal =
        sim::pick_refusal(match, *local, next.target, pick);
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
