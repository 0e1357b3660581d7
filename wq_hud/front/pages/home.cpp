#include "wq_hud/front/pages/home.h"

#include "wq_hud/front/update/banner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "wq_hud/cards/card_helpers.h"
#include "wq_hud/front/polls/vote_card.h"
#include "wq_hud/front/settings/rows.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/title_door.h"

namespace wq::hud {

namespace {

constexpr f32 DOOR_WIDTH = 440;
// The room the update banner takes under the doors.
constexpr f32 BANNER_ROOM = 78;
constexpr f32 FADE_SECONDS = 0.3f;

// A door's rectangle, claimed at the cursor for hovering only.
ui::Rect door_rect(ui::Ui& ui, ui::Vec2 size) { return ui.allocate_exact_size(size, ui::Sense::hover()).first; }

}  // namespace

FarewellView farewell_view_of(const Hud& hud, f32 now) {
  if (!hud.farewell) return {};
  return {1, std::max(0.0f, now - *hud.farewell)};
}

f32 home_fade(const FarewellView& farewell) {
  if (farewell.tag == 0) return 1;
  return 1 - std::clamp(farewell.elapsed / FADE_SECONDS, 0.0f, 1.0f);
}

f32 home_door_height(f32 available_height, f32 item_spacing, f32 banner_room) {
  return std::clamp((available_height - (5 * item_spacing + 76 + banner_room)) / 5, 44.0f, 76.0f);
}

f32 home_top_space(f32 room) { return space_q(std::min(0.16f * room, std::max(room - 680, 8.0f))); }

bool title_door_clicked(ui::Ui& ui, ui::Rect rect, std::string_view title, std::string_view subtitle, ui::IconKind icon,
                        bool enabled) {
  const ui::DoorSpec spec{.title = title, .subtitle = subtitle, .icon = icon, .open = static_cast<u8>(enabled ? 1 : 0)};
  return ui::title_door(ui, rect, spec, false, 1, false, false).clicked();
}

void quit_card(ui::Ui& ui, ui::Rect rect, Hud& hud, f32 now) {
  if (title_door_clicked(ui, rect, DOOR_QUIT, "Close Velmora", ui::IconKind::Trefoil, true) && !hud.farewell)
    hud.farewell = now;
}

void home_page(ui::Ui& ui, f32 opacity, Hud& hud, const FarewellView& farewell, bool poll_shown, f32 now) {
  ui::Context& ctx = ui.ctx();
  if (std::isfinite(opacity)) ui.painter().set_opacity(ui.painter().opacity() * std::clamp(opacity, 0.0f, 1.0f));
  const bool calm = farewell.tag == 0;
  const f64 ui_time = ui::input_time(ctx);

  f32 room = std::min(ui.available_height(), ctx.screen_rect().height());
  if (std::isnan(room)) room = ui.available_height();
  ui.add_space(home_top_space(room));
  ui::Label(ui::LayoutJob::simple_singleline(std::string(HOME_TITLE), ui::display_font(74), ui::AMBER)).ui(ui);
  ui::Label(ui::LayoutJob::simple_singleline(std::string(HOME_TAGLINE), ui::body_font(18), ui::SOFT_OUTLINE)).ui(ui);
  ui.add_space(48);

  // The update banner's room under the doors.
  const std::optional<platform::Release> release =
      hud.update_section.dismissed ? std::nullopt : update_banner_state(hud.update_section);
  const f32 banner = release ? BANNER_ROOM : 0;
  const ui::Vec2 door{std::min(ui.available_width(), DOOR_WIDTH),
                      home_door_height(ui.available_height(), ui.spacing().item_spacing.y, banner)};

  if (title_door_clicked(ui, door_rect(ui, door), DOOR_SINGLE, "One world, as many rivals as it will hold",
                         ui::IconKind::Mountains, true) &&
      calm)
    hud.menu_page = 1;
  ui.add_space(12);
  if (title_door_clicked(ui, door_rect(ui, door), DOOR_MULTI, "Open a lobby and set the match, or join one",
                         ui::IconKind::Person, true) &&
      calm) {
    hud.menu_page = 2;
    hud.multiplayer_page_state = 0;
  }
  ui.add_space(12);
  const ui::Rect cantons = door_rect(ui, door);
  if (title_door_clicked(ui, cantons, DOOR_CANTONS, "Version 2 \u00b7 Coming soon", ui::IconKind::Grid, false) && calm)
    hud.cantons_toast_until = ui_time + CANTONS_TOAST_SECONDS;
  if (hud.cantons_toast_until > ui_time) {
    const ui::Id layer = ui::Id::make("cantons_toast");
    const ui::Rect bubble = status_label(ctx, layer, cantons, CANTONS_SOON, true, false, 1);
    ui.interact(bubble, layer.with("bubble"), ui::Sense::hover())
        .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(CANTONS_SOON)));
    if (hud.cantons_toast_until < std::numeric_limits<f64>::max())
      ctx.request_repaint_after(std::min(60.0, std::max(0.0, hud.cantons_toast_until - ui_time)));
  }
  ui.add_space(4);
  ui::Label(ui::LayoutJob::simple_singleline("", ui::body_font(12), ui::SOFT_OUTLINE)).ui(ui);
  ui.add_space(12);
  if (title_door_clicked(ui, door_rect(ui, door), DOOR_SETTINGS, "Graphics, sound, gameplay and updates",
                         ui::IconKind::Sliders, true) &&
      calm)
    hud.menu_page = 3;
  ui.add_space(12);
  quit_door(ui, door_rect(ui, door), hud, now);
  if (release) {
    ui.add_space(16);
    const ui::Rect rect = door_rect(ui, {std::min(ui.available_width(), 432.0f), 62});
    const BannerChoice choice = show_update_banner(ui, rect, *release, hud.update_section, 1);
    if (calm) handle_update_banner_choice(hud, *release, choice);
  }
  // The community poll closes the page when the page scrolls with it.
  if (poll_shown) {
    ui.add_space(16);
    hud_hint_gate(ui, hud, std::min(ui.available_width(), DOOR_WIDTH), false, 1);
  }
}

}  // namespace wq::hud
