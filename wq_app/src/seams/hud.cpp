#include "wq_app/seams/hud.h"

#include "wq_app/ui/buttons.h"
#include "wq_app/ui/label.h"
#include "wq_app/ui/labels.h"
#include "wq_app/ui/metrics.h"
#include "wq_sim/orders.h"

namespace wq::app {

Hud new_hud(std::vector<std::string> map_folders, MatchChoices choices, bool front_end_shown) {
  Hud hud;
  hud.front_end_shown = front_end_shown;
  hud.map_folders = std::move(map_folders);
  hud.match_choices = std::move(choices);
  return hud;
}

namespace {

constexpr ui::Color32 PANEL_FILL = ui::Color32::from_rgb(16, 20, 32);
constexpr ui::Vec2 FRONT_PAGE_SIZE{440, 200};

// The stand-in front page: a panel in the middle of the screen.
void front_page(ui::Context& ctx, HudActions& actions) {
  const ui::LayerId layer{ui::Order::Middle, ui::Id::make("front_page")};
  const ui::Rect panel = ui::Rect::from_center_size(ctx.screen_rect().center(), FRONT_PAGE_SIZE);
  ui::Ui ui(ctx, layer, layer.id, panel);
  // The panel is the interface's: the pointer over it is not over the world.
  ui.interact(panel, layer.id.with("panel"), ui::Sense::hover());
  ui.painter().rect(panel, ui::CornerRadius::same(12), PANEL_FILL, {1, RIM});
  ui::Ui column = ui.child_ui(panel.shrink(28), ui::Layout::top_down(ui::Align::Center));
  ui::Label(ui::LayoutJob::simple_singleline(std::string(FRONT_PAGE_TITLE), display_font(40), LIGHT_TEXT)).ui(column);
  column.add_space(10);
  ui::Label(ui::LayoutJob::simple_singleline(std::string(FRONT_PAGE_LINE), body_font(15), DIM_TEXT)).ui(column);
  column.add_space(24);
  const ButtonSpec quit{.label = std::string(FRONT_PAGE_QUIT),
                        .size = button_size::MinWidth{160, 40},
                        .kind = ButtonKind::Primary};
  if (lit_button(column, quit).clicked()) actions.push_back(hud_action::Quit{});
}

}  // namespace

void hud_draw_pass(ui::Context& ctx, const HudPassEnv& env) {
  HudActions actions;
  if (env.match == nullptr) front_page(ctx, actions);
  *env.actions = std::move(actions);
}

void push_feed_message(Hud& hud, std::string text, std::array<u8, 3> colour, u8 kind, f32 now) {
  for (FeedMessage& m : hud.feed)
    if (m.text == text) {
      ++m.count;
      m.time = now;
      return;
    }
  hud.feed.push_back({std::move(text), colour, kind, now, 1});
}

void reset_hud_match_state(Hud& hud) { hud.feed.clear(); }

void hud_event_feed(Hud& /*hud*/, std::optional<u16> /*local_realm*/, std::span<const sim::Event> /*events*/,
                    f32 /*now*/) {}

std::vector<sim::Action> sync_hud_sliders(Hud& /*hud*/, const sim::Match& /*match*/, u16 /*local_realm*/) { return {}; }

}  // namespace wq::app
