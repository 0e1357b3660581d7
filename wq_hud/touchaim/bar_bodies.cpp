#include "wq_hud/touchaim/bar_bodies.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "wq_hud/panels/minimap.h"
#include "wq_hud/panels/realms_sheet.h"
#include "wq_hud/research/window.h"
#include "wq_hud/touchaim/touch_bar.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/style.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 BODY_RED = ui::Color32::from_rgb(255, 92, 92);

}  // namespace

void touch_row_frame(ui::Ui& ui, f32 gap, const std::function<void(ui::Ui&)>& contents) {
  auto style = std::make_shared<ui::Style>(ui.style());
  style->spacing.item_spacing = {gap, 0};
  ui.set_style(style);
  ui.horizontal([&](ui::Ui& row) { contents(row); });
}

void touch_silo_body(ui::Ui& ui, SiloBody& b) {
  const auto g = ui.painter().layout_no_wrap(b.text, ui::body_font(15 * b.s), BODY_RED);
  const auto [r, resp] = ui.allocate_exact_size(g->size(), ui::Sense::hover());
  ui.painter().galley(r.min, g, BODY_RED);
  resp.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, b.text));
  const ui::Response button = paint_status_pill(ui, PILL_NO_ICON, "Call back", 2 * b.w, b.h, PILL_RED);
  b.call_back = button.rect();
  b.clicked = button.clicked();
}

ui::Response compass_button_body(ui::Ui& ui, f32 height, f32 camera_yaw) { return compass_button(ui, height, camera_yaw); }

void touch_tools_body(ui::Ui& ui, ToolsBody& b) {
  if (b.warships > 0) {
    const ui::Response select = ui::hover_text(
        paint_status_pill(ui, PILL_NO_ICON, "SELECT SHIPS", b.w, b.h, b.box_select ? PILL_LIT : PILL_PLAIN),
        "Then drag a box round your warships");
    add_region(b.regions, PhoneTag::SelectShips, select.rect());
    if (select.clicked()) b.taps.push_back(PhoneTag::SelectShips);
    const ui::Response all = ui::hover_text(
        paint_status_pill(ui, PILL_NO_ICON, fmt::format("ALL SHIPS {}", b.warships), b.w, b.h, PILL_PLAIN),
        "Choose every warship of yours");
    add_region(b.regions, PhoneTag::AllShips, all.rect());
    if (all.clicked()) b.taps.push_back(PhoneTag::AllShips);
  }
  const ui::Response home = ui::hover_text(paint_status_pill(ui, 18, "HOME", b.w, b.h, PILL_PLAIN),
                                           "Centre on your realm; hold to face north");
  add_region(b.regions, PhoneTag::Home, home.rect());
  // The release that ends a long press is no tap.
  const bool latched = b.hud.long_press_latched;
  b.long_press = long_press_in_rect(b.ctx, b.hud, home);
  if (home.clicked() && !latched && !b.long_press) b.taps.push_back(PhoneTag::Home);
  const ui::Response compass = compass_button_body(ui, b.h, b.yaw);
  add_region(b.regions, PhoneTag::North, compass.rect());
  if (compass.clicked()) b.taps.push_back(PhoneTag::North);
}

void touch_armed_body(ui::Ui& ui, ArmedBody& b) {
  if (b.holds) {
    const ui::Response cancel = paint_status_pill(ui, 28, "", b.w, b.h, PILL_PLAIN);
    add_region(b.regions, PhoneTag::PutAway, cancel.rect());
    if (cancel.clicked()) b.taps.push_back(PhoneTag::PutAway);
  }
  aim_prompt_panel(ui, b.caption);
  if (b.action) {
    const ui::Response act =
        ui::hover_text(paint_status_pill(ui, PILL_NO_ICON, *b.action, b.action_width, b.h,
                                         b.reticle_live ? PILL_LIT : PILL_PLAIN),
                       "Send it where the reticle is");
    add_region(b.regions, PhoneTag::Act, act.rect());
    b.zones.push_back({3, act.rect()});
    if (act.clicked()) b.taps.push_back(PhoneTag::Act);
  }
  if (b.show_lock) {
    const ui::Response lock = lock_toggle_pill(ui, 1.25f * b.w, b.h, b.locked);
    add_region(b.regions, PhoneTag::Lock, lock.rect());
    if (lock.clicked()) b.taps.push_back(PhoneTag::Lock);
  }
}

void touch_strip_body(ui::Ui& ui, StripBody& b) {
  const ui::Response menu = touch_menu_button(ui, 1.7f * b.w, b.h, b.hud.pause_open);
  add_region(b.regions, PhoneTag::MenuButton, menu.rect());
  if (menu.clicked()) b.taps.push_back(PhoneTag::MenuButton);
  const ui::Response realms = ui::hover_text(
      paint_status_pill(ui, 16, b.attacks > 0 ? fmt::format("{}", b.attacks) : std::string(), b.w, b.h,
                        b.hud.open_sheet == REALMS_SHEET ? PILL_LIT : PILL_PLAIN),
      "Realms: everyone alive, wars and alliances");
  add_region(b.regions, PhoneTag::RealmsButton, realms.rect());
  if (realms.clicked()) b.taps.push_back(PhoneTag::RealmsButton);
  const bool lit = b.researching;
  const ui::Response research = ui::hover_text(paint_status_pill(ui, 9, "", b.w, b.h, lit ? PILL_LIT : PILL_PLAIN),
                                               "Research: the projects and the building paths");
  if (b.marks) b.marks(ui, research.rect());
  add_region(b.regions, PhoneTag::ResearchButton, research.rect());
  if (research.clicked()) b.taps.push_back(PhoneTag::ResearchButton);
}

void touch_attack_body(ui::Ui& ui, f32 width, f32 height, const Hud& hud, const HudInput& input, f32 s,
                       const AttackRowDrawing& drawing, std::vector<HudTarget>& targets, std::vector<HudTarget>& taps) {
  const auto [rect, response] = ui.allocate_exact_size({width, height}, ui::Sense::hover());
  (void)response;
  if (drawing.row) drawing.row(ui, hud, input, rect, height, s, TOUCH_ATTACK_WIDTHS, targets, taps);
}

}  // namespace wq::hud
