#include "wq_hud/areas/frame_areas.h"

#include "wq_hud/areas/framed.h"
#include "wq_hud/research/lanes.h"
#include "wq_hud/research/screen.h"
#include "wq_sim/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"

namespace wq::hud {

namespace {

ui::Id back_request_id() { return ui::Id::make("hud_back_request"); }

}  // namespace

bool research_screen_area(ui::Context& ctx, const sim::Match& match, std::optional<u16> local,
                          HoverSoundMemory& sounds, HudActions& out, research::ResearchScreenState& state) {
  if (!local || *local >= match.realm_rules.size() || *local >= match.players.size()) return true;
  const u8 culture = static_cast<u8>(sim::realm_culture(match, *local));
  const ui::Rect screen = ctx.screen_rect();
  const research::ResearchLayout layout = research::research_layout(screen.width(), screen.height());
  const ui::Area area = ui::Area(ui::Id::make("research_screen")).order(ui::Order::Middle).fixed_pos(layout.block.min);
  ctx.move_to_top(area.layer());
  bool close = false;
  area.show(ctx, [&](ui::Ui& ui) {
    research::draw_research_screen(layout, layout.s, state, ctx.input().time, close, match, *local, sounds, out, ui,
                                   culture);
  });
  return close;
}

void catch_up_window_closure(const std::optional<CatchUpFigures>& figures, ui::Context& ctx) {
  const ui::Area area = ui::Area(ui::Id::make("catching_up"))
                            .order(ui::Order::Middle)
                            .interactable(true)
                            .anchor(ui::Align2::center_center(), {0, 0});
  hud_window(area, ctx, figures ? std::string_view(figures->text) : std::string_view(),
             figures ? figures->fraction : 0.0f);
}

void store_back_request(ui::Context& ctx, bool back) { ctx.data().insert_temp(back_request_id(), back); }

std::optional<bool> take_back_request(ui::Context& ctx) {
  const std::optional<bool> stored = ctx.data().get_temp<bool>(back_request_id());
  if (stored) ctx.data().remove<bool>(back_request_id());
  return stored;
}

}  // namespace wq::hud
