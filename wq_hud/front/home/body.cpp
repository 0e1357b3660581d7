#include "wq_hud/front/home/body.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "wq_base/text.h"
#include "wq_hud/campaign/pages/page.h"
#include "wq_hud/cards/card_helpers.h"
#include "wq_hud/front/home/home_cards.h"
#include "wq_hud/front/home/layout.h"
#include "wq_hud/front/home/multiplayer.h"
#include "wq_hud/front/home/phone.h"
#include "wq_hud/front/home/phone_lobby.h"
#include "wq_hud/front/home/seams.h"
#include "wq_hud/front/home/status.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/pages/home.h"
#include "wq_hud/front/pages/multiplayer.h"
#include "wq_hud/front/pages/page_frame.h"
#include "wq_hud/front/pages/texts.h"
#include "wq_hud/front/polls/vote_card.h"
#include "wq_hud/front/update/banner.h"
#include "wq_hud/screens/culture_host.h"
#include "wq_platform/version_texts.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/scroll_area.h"

namespace wq::hud {

const std::array<HomeCard, 4> HOME_CARDS{{
    {DOOR_SINGLE, "One world, as many rivals as it will hold", 1, ui::IconKind::Mountains},
    {DOOR_MULTI, "Open a lobby and set the match, or join one", 2, ui::IconKind::Person},
    {DOOR_CANTONS, "Version 2 \u00b7 Coming soon", 0, ui::IconKind::Grid},
    {DOOR_SETTINGS, "Graphics, sound, gameplay and updates", 3, ui::IconKind::Sliders},
}};

void open_home_card(Hud& hud, const HomeCard& card, f64 now) {
  if (card.opens == 0) {
    hud.cantons_toast_until = now + CANTONS_TOAST_SECONDS;
    return;
  }
  hud.menu_page = card.opens;
  if (card.opens == 2) hud.multiplayer_page_state = 0;
  // The name page opens with its Advanced part closed, unless there is no
  // server yet to go online with.
  if (card.opens == 2 && hud.net) hud.net->form.advanced_open = trim(hud.net->form.form.server).empty();
}

void cantons_toast(ui::Ui& ui, Hud& hud, ui::Rect cantons, bool touch, f32 scale) {
  ui::Context& ctx = ui.ctx();
  const f64 now = ctx.input().time;
  if (!(now < hud.cantons_toast_until)) return;
  const ui::Id layer = ui::Id::make("cantons_toast");
  // Over the Cantons card itself, kept inside it: never over the card above.
  const ui::Rect bubble = status_label(ctx, layer, cantons, CANTONS_SOON, true, touch, scale, cantons);
  ui.interact(bubble, layer.with("bubble"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(CANTONS_SOON)));
  if (hud.cantons_toast_until < std::numeric_limits<f64>::max())
    ctx.request_repaint_after(std::min(hud.cantons_toast_until - now, 60.0));
}

// The update banner's release while the main menu shows it: none after "Later".
std::optional<platform::Release> menu_banner_state(const Hud& hud) {
  if (hud.update_section.dismissed) return std::nullopt;
  return update_banner_state(hud.update_section);
}

void narrow_home_with_poll(ui::Ui& ui, Hud& hud, f32 opacity, const FarewellView& farewell, f32 now) {
  ui.scope([&](ui::Ui& home) { home_page(home, opacity, hud, farewell, true, now); });
}

void home_page_column(ui::Ui& ui, ui::Rect column, Hud& hud, f32 opacity, const FarewellView& farewell, f32 now) {
  ui::Ui home = ui.child_ui(column, ui::Layout::top_down(ui::Align::Center));
  home_page(home, opacity, hud, farewell, false, now);
}

void desktop_home_page(ui::Ui& ui, Hud& hud, f32 now) {
  const ui::Rect screen = ui.max_rect();
  const std::optional<platform::Release> banner = menu_banner_state(hud);
  const MenuLayout layout = menu_layout(screen, banner.has_value());
  hud.menu_keep_clear = menu_keep_clear_rects(layout);
  hud.menu_open_area = layout.open_area;
  leaderboard_panel(ui, hud, layout);
  const FarewellView farewell = farewell_view_of(hud, now);
  const f32 opacity = home_fade(farewell);
  const bool calm = farewell.tag == 0;

  if (layout.mode == MENU_NARROW) {
    // The one-column page, centred, as wide as the home column.
    const f32 width = std::min(440.0f, screen.width() - 24);
    const ui::Rect column{{screen.center().x - width / 2, screen.min.y}, {screen.center().x + width / 2, screen.max.y}};
    if (hud.poll.view) {
      ui::Ui home = ui.child_ui(column, ui::Layout::top_down(ui::Align::Center));
      ui::vertical_scroll_area(home, column, ui::Id::make("title_with_community_poll"),
                               [&](ui::Ui& body) { narrow_home_with_poll(body, hud, opacity, farewell, now); });
    } else {
      home_page_column(ui, column, hud, opacity, farewell, now);
    }
    return;
  }

  // The vote card on the right of the cards.
  if (hud.poll.view && calm) {
    const f32 left = layout.card_rects[0].max.x + 24;
    const f32 right = layout.status_box ? layout.status_box->min.x - 16 : screen.max.x - 20;
    const f32 w = std::min(right - left, 340.0f);
    if (w >= 240) {
      const f32 x = left + (right - left - w) / 2;
      const f32 y = std::max(std::min(layout.card_rects[0].min.y, screen.max.y - 340), screen.min.y + 72);
      const ui::Rect column{{x, y}, {x + w, screen.max.y - 48}};
      ui::Ui card = ui.child_ui(column, ui::Layout::top_down(ui::Align::Min));
      ui::vertical_scroll_area(card, column, ui::Id::make("community_poll_pc_scroll"),
                               [&](ui::Ui& body) { poll_scroll_body(body, hud, w); });
    }
  }

  // The title block, at the menu's opacity.
  ui::Ui title = ui.child_ui(screen, ui::Layout::top_down(ui::Align::Min));
  title.painter().set_opacity(title.painter().opacity() * opacity);
  title.painter().line_segment({layout.column_x, layout.kicker_y}, {layout.rule_end_x, layout.kicker_y},
                               {1.5f, ui::DIM_TEXT});
  const auto kicker = title.ctx().layout(ui::dim_caption_job(MENU_KICKER, false, 1));
  const ui::Pos2 kicker_at{layout.kicker_x, layout.kicker_y - kicker->size().y / 2};
  title.painter().galley(kicker_at, kicker, ui::DIM_TEXT);
  title.interact(ui::Rect::from_min_size(kicker_at, kicker->size()), title.id().with("kicker"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(MENU_KICKER)));
  menu_title_mark(title, {layout.title_x, layout.title_y}, layout.title_size);
  painted_label(title, {layout.tagline_x, layout.tagline_y}, ui::Align2::left_top(), std::string(HOME_TAGLINE),
                ui::body_font(layout.tagline_size), ui::SOFT_OUTLINE);

  const f64 ui_time = ui.ctx().input().time;
  if (opacity > 0) {
    ui::Ui cards = ui.child_ui(screen, ui::Layout::top_down(ui::Align::Min));
    cards.painter().set_opacity(cards.painter().opacity() * opacity);
    for (usize k = 0; k < HOME_CARDS.size(); ++k) {
      const HomeCard& card = HOME_CARDS[k];
      if (title_door_clicked(cards, layout.card_rects[k], card.title, card.subtitle, card.icon, card.opens != 0) && calm)
        open_home_card(hud, card, ui_time);
    }
  }
  quit_card(ui, layout.quit_rect, hud, now);

  if (banner) {
    const f32 b = std::clamp(layout.scale, 0.8f, 1.4f);
    const f32 y = std::min(layout.quit_rect.max.y + 10 * b, layout.footer[0].y - 16 * b - 62 * b);
    const ui::Rect rect = ui::Rect::from_min_size({layout.column_x, y}, {update_banner_width(ui, layout.scale, layout.card_rects[0].width(), *banner, hud.update_section), 62 * b});
    const BannerChoice choice = show_update_banner(ui, rect, *banner, hud.update_section, b);
    if (calm) handle_update_banner_choice(hud, *banner, choice);
  }

  if (hud.backdrop_scene) {
    menu_status_panel(ui, layout, *hud.backdrop_scene, ui_time, false);
  } else {
    const ui::Pos2 end = layout.footer[1];
    const ui::Rect line = version_line(ui.painter(), end.x, end.y, 12, ui::SOFT_OUTLINE);
    ui.interact(line, ui.id().with("version_line"), ui::Sense::hover())
        .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, platform::menu_version_line()));
  }
  cantons_toast(ui, hud, layout.card_rects[2], false, 1);
}

void main_menu_body(ui::Ui& ui, Hud& hud, f32 now, HudActions& actions) {
  ui::Context& ctx = ui.ctx();
  if (hud.culture_screen) {
    if (culture_screen_driver(ctx, hud, actions)) return;
  }
  if (hud.net && hud.net->view) {
    ui::Ui page = ui.child_ui_with_id(ui.max_rect(), ui::Layout::top_down(ui::Align::Min), ui.id().with(u64{2}));
    if (menu_is_touch(hud.layout_class)) phone_lobby_screen(page, hud, actions);
    else multiplayer_page_body(page, hud, actions);
    return;
  }
  if (hud.menu_page > 4) hud.menu_page = 0;
  const bool touch = menu_is_touch(hud.layout_class);
  const f32 p = phone_page_scale(hud.touch_scale, hud.layout_class);
  ui::Ui page = ui.child_ui_with_id(ui.max_rect(), ui::Layout::top_down(ui::Align::Min),
                                    hud.menu_page == 0 ? ui.id() : ui.id().with(static_cast<u64>(hud.menu_page)));
  switch (hud.menu_page) {
    case 1:
      if (touch) phone_single_page(page, hud, p, actions);
      else single_page(page, hud, actions);
      break;
    case 2: multiplayer_page(page, hud, actions); break;
    case 3:
      if (touch) phone_settings_page(page, hud, p);
      else settings_page(page, hud);
      break;
    case 4:
      if (touch) campaign_phone_page(page, hud, p, actions);
      else campaign::campaign_page(page, hud, actions);
      break;
    default:
      if (touch) phone_home_page(page, hud, p);
      else desktop_home_page(page, hud, now);
      break;
  }
}

}  // namespace wq::hud
