#include "wq_hud/areas/frame_areas.h"

#include "wq_hud/areas/framed.h"
#include "wq_hud/campaign/scenes/cutscene.h"
#include "wq_hud/cards/compact_text.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/research/lanes.h"
#include "wq_hud/research/screen.h"
#include "wq_hud/research/window.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/research.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/hud_zoom.h"

namespace wq::hud {

namespace {

ui::Id back_request_id() { return ui::Id::make("hud_back_request"); }

}  // namespace

bool research_screen_area(ui::Context& ctx, const sim::Match& match, std::optional<u16> local,
                          HoverSoundMemory& sounds, HudActions& out, research::ResearchScreenState& state) {
  return research::show_research_screen(ctx, match, local, state, sounds, out);
}

bool research_window(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& out) {
  if (!input.match) return true;
  return with_compact_text([&] {
    return research_screen_area(ctx, *input.match, input.local_realm, hud.hover_sounds, out, hud.research);
  });
}

bool phone_research_page(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& out) {
  research::ResearchScreenState& state = hud.research;
  const std::optional<u16> realm = input.local_realm;
  if (!input.match || !realm || *realm >= input.match->realm_rules.size() || *realm >= input.match->players.size())
    return true;
  const sim::Match& match = *input.match;
  const f64 now = ctx.input().time;
  const bool heritage =
      !match.settings.part3_off.heritage && sim::culture_heritage(sim::realm_culture(match, *realm)) != nullptr;
  if (state.selected == static_cast<i8>(research::HERITAGE) && !heritage) state.selected = -1;
  const auto unconfirm = [&] {
    state.confirm = -1;
    state.confirm_time = 0;
  };
  if (state.confirm >= 0 && now - state.confirm_time > research::STOP_CONFIRM_SECONDS) unconfirm();
  const f32 c = hud.touch_scale.value_or(1.0f);
  const ui::Rect page = ui::hud_screen_rect(ctx);
  const research::PhoneResearchLayout layout = research::phone_research_layout(page, c);
  const ui::Area area = ui::Area(ui::Id::make("phone_research_page")).order(ui::Order::Middle).fixed_pos(page.min);
  ctx.move_to_top(area.layer());
  bool close = false;
  phone_research_page_area(area, ctx, page, c, [&](ui::Ui& ui) {
    research::phone_research_screen(ui, match, *realm, state, layout, now, out, close);
  });
  if (close) {
    state.selected = -1;
    unconfirm();
  }
  return close;
}

void catching_up_window(const std::optional<CatchUpFigures>& figures, std::optional<ui::Pos2> position,
                        ui::Context& ctx) {
  ui::Area area = ui::Area(ui::Id::make("catching_up")).order(ui::Order::Middle).interactable(true);
  if (position)
    area.fixed_pos(*position);
  else
    area.anchor(ui::Align2::center_center(), {0, 0});
  hud_window(area, ctx, figures ? figures->seconds_left : 0.0f, figures ? figures->fraction : 0.0f);
}

void catch_up_window(const std::optional<CatchUpFigures>& record, ui::Context& ctx) {
  if (record) catching_up_window(record, std::nullopt, ctx);
}

void catch_up_window_closure(const std::optional<CatchUpFigures>& figures, ui::Context& ctx) {
  // No figures captured: the window shows 0 and 0.
  catch_up_window(figures.value_or(CatchUpFigures{0, 0}), ctx);
}

void capture_catch_up_closure(const std::optional<CatchUpFigures>& figures, ui::Context& ctx) {
  catching_up_window(figures, std::nullopt, ctx);
}

void capture_cutscene_closure(Cutscene& scene, bool phone, ui::Context& ctx) {
  campaign::draw_cutscene(ctx, scene, 0, phone);
}

void store_back_request(ui::Context& ctx, bool back) { ctx.data().insert_temp(back_request_id(), back); }

std::optional<bool> take_back_request(ui::Context& ctx) {
  const std::optional<bool> stored = ctx.data().get_temp<bool>(back_request_id());
  if (stored) ctx.data().remove<bool>(back_request_id());
  return stored;
}

}  // namespace wq::hud
