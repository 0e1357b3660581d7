#include "wq_hud/frame/run.h"

#include "wq_hud/front/home/frame.h"

#include <algorithm>

#include "wq_hud/frame/frame.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_hud/panels/minimap.h"
#include "wq_platform/update/apk.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/touch_note.h"
#include "wq_ui/widgets/touch_timing.h"

namespace wq::hud {

namespace {

// A phone's finished package goes to the installer once, while the front end shows.
void update_section_upkeep(UpdateSection& section, bool menu_open) {
  if (section.phone) platform::ask_installer_when_ready(*section.phone, menu_open);
}

}  // namespace

void touch_float_upkeep(ui::Context& ctx, const Hud& hud) {
  if (!hud.touch_scale) return;
  ui::keep_areas_above(ctx, ctx.screen_rect().max.y - TOUCH_BOTTOM_STRIP * *hud.touch_scale);
}

ui::UiMetrics hud_ui_metrics(const Hud& hud) { return menu_ui_metrics(hud.touch_scale, hud.layout_class); }

HudActions run_hud(ui::Context& ctx, Hud& hud, const HudInput& input) {
  ui::set_hud_zoom(ctx, hud.menu_flag ? 1.0f : hud.hud_scale);
  // The touch wording holds for this frame only: nothing drawn after it inherits it.
  const ui::CellScope<bool> touch_words(ui::touch_layout_flag(), hud.touch_scale.has_value());
  if (hud.touch_scale) ui::set_touch_input_flag(ctx, true);
  ui::set_ui_metrics(ctx, hud_ui_metrics(hud));
  if (hud.touch_scale) {
    ui::apply_touch_timing(ctx, true);
    hud.touch_zones.clear();
    hud.touch_tile_zones.clear();
  }
  HudActions actions;
  hud_frame(actions, ctx, hud, input);
  note_minimap_pings(hud, actions, input.anim_time);
  if (hud.slider_moved && pointer_released(ctx)) {
    hud.slider_moved = false;
    actions.push_back(hud_action::FlushOrders{});
  }
  if (const std::optional<bool> full = std::exchange(hud.fullscreen_request, std::nullopt))
    actions.push_back(hud_action::SetFullScreen{*full});
  update_section_upkeep(hud.update_section, hud.menu_flag);
  if (std::exchange(hud.update_section.close_requested, false)) actions.push_back(hud_action::Quit{});
  touch_float_upkeep(ctx, hud);
  ui::hud_zoom_apply(ctx);
  return actions;
}

std::vector<sim::Action> sync_hud_sliders(Hud& hud, const sim::Match& match, u16 local_realm, bool pull) {
  if (local_realm >= match.players.size()) return {};
  const sim::Realm& realm = match.players[local_realm];
  const f32 troops = static_cast<f32>(realm.troop_ratio);
  const f32 attack = static_cast<f32>(realm.attack_ratio);
  if (pull) {
    hud.troop_share = troops;
    hud.attack_share = attack;
    return {};
  }
  auto held = [&](u8 control) {
    const std::optional<CampaignRun>& run = hud.campaign_run;
    return run && run->lesson_gate == 1 && std::ranges::find(run->held_controls, control) != run->held_controls.end() &&
           std::ranges::find(run->released_controls, control) == run->released_controls.end();
  };
  std::vector<sim::Action> orders;
  if (held(0)) hud.troop_share = troops;
  else if (!(hud.troop_share == troops)) orders.push_back(sim::Action{sim::actions::SetTroopRatio{static_cast<f64>(hud.troop_share)}});
  if (held(1)) hud.attack_share = attack;
  else if (!(hud.attack_share == attack)) orders.push_back(sim::Action{sim::actions::SetAttackRatio{static_cast<f64>(hud.attack_share)}});
  return orders;
}

}  // namespace wq::hud
