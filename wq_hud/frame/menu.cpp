#include "wq_hud/frame/menu.h"

#include "wq_hud/screens/key_sheet.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 PANEL_FILL = ui::Color32::from_rgb(16, 20, 32);
constexpr ui::Vec2 FRONT_PAGE_SIZE{440, 240};

bool page_button(ui::Ui& ui, std::string_view label, ui::ButtonKind kind, f32 height) {
  const ui::ButtonSpec spec{.label = std::string(label), .size = ui::button_size::Compact{height}, .kind = kind};
  return ui::lit_button(ui, spec).clicked();
}

void front_page(ui::Context& ctx, Hud& hud, f32 now, HudActions& actions) {
  const ui::LayerId layer{ui::Order::Middle, ui::Id::make("front_page")};
  const ui::Rect panel = ui::Rect::from_center_size(ctx.screen_rect().center(), FRONT_PAGE_SIZE);
  ui::Ui ui(ctx, layer, layer.id, panel);
  // The panel is the interface's: the pointer over it is not over the world.
  ui.interact(panel, layer.id.with("panel"), ui::Sense::hover());
  ui.painter().rect(panel, ui::CornerRadius::same(12), PANEL_FILL, {1, ui::RIM});
  ui::Ui column = ui.child_ui(panel.shrink(28), ui::Layout::top_down(ui::Align::Center));
  ui::Label(ui::LayoutJob::simple_singleline(std::string(FRONT_PAGE_TITLE), ui::display_font(40), ui::LIGHT_TEXT))
      .ui(column);
  column.add_space(10);
  ui::Label(ui::LayoutJob::simple_singleline(std::string(FRONT_PAGE_LINE), ui::body_font(15), ui::DIM_TEXT)).ui(column);
  column.add_space(20);
  if (page_button(column, FRONT_PAGE_START, ui::ButtonKind::Primary, 40))
    actions.push_back(hud_action::StartMatch{game::match_setup_of(hud.match_choices, hud.graphics)});
  column.add_space(8);
  if (page_button(column, FRONT_PAGE_QUIT, ui::ButtonKind::Plain, 34) && !hud.farewell) hud.farewell = now;
}

}  // namespace

void run_menu_frame(ui::Context& ctx, Hud& hud, f32 now, HudActions& actions) {
  front_page(ctx, hud, now, actions);
  key_sheet_panel(ctx, hud);
}

}  // namespace wq::hud
