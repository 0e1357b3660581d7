#include "wq_hud/front/home/phone.h"

#include "wq_hud/cards/card_layout.h"
#include "wq_hud/front/home/news.h"
#include "wq_hud/front/polls/vote_card.h"
#include "wq_hud/front/update/banner.h"

#include "wq_hud/phone/setup_panel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "wq_hud/campaign/pages/page.h"
#include "wq_hud/campaign/pages/texts.h"
#include "wq_hud/cards/card_helpers.h"
#include "wq_hud/front/home/home_cards.h"
#include "wq_hud/front/home/layout.h"
#include "wq_hud/front/home/phone_lobby.h"
#include "wq_hud/front/home/seams.h"
#include "wq_hud/front/home/status.h"
#include "wq_hud/front/pages/home.h"
#include "wq_hud/front/pages/map_thumbnail.h"
#include "wq_hud/front/pages/page_frame.h"
#include "wq_hud/front/pages/setup_host.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/front/pages/texts.h"
#include "wq_hud/front/settings/panel.h"
#include "wq_hud/front/settings/rows.h"
#include "wq_hud/phone/setup_texts.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/style.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/scroll_area.h"
#include "wq_ui/widgets/title_door.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 FOOTER_FILL = ui::PANEL_FILL;

// The title at the band's left, on its middle line; reported to the widget log.
ui::Rect paint_phone_title(ui::Ui& ui, const PhonePageLayout& frame, std::string_view heading, f32 p) {
  const ui::Rect text = ui.painter().text({frame.header.min.x, frame.header.center().y}, ui::Align2::left_center(),
                                          std::string(heading), ui::display_font(24 * p), ui::AMBER);
  ui.interact(text, ui.id().with("phone_heading"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(heading)));
  return text;
}

// The bar's row: over the column's width, 8 p inside the bar's top and bottom.
ui::Rect phone_bar_row(ui::Rect page, ui::Rect bar, f32 p) {
  return ui::Rect{{page.min.x, bar.min.y + 8 * p}, {page.max.x, bar.max.y - 8 * p}};
}

void paint_phone_bar(ui::Ui& ui, ui::Rect bar) {
  ui.painter().rect_filled(bar, ui::CornerRadius{}, FOOTER_FILL);
  ui.painter().hline(bar.min.x, bar.max.x, bar.min.y, {1.5f, ui::RIM});
}

// A bar button: as wide as measured (at least 24) and its least width, 48 p high.
bool phone_bar_button(ui::Ui& row, std::string_view label, f32 p, f32 min_width, bool danger) {
  const ui::ButtonSpec spec{.scale = p, .label = std::string(label),
                            .size = ui::button_size::MinWidth{std::max(min_width * p, 24.0f), 48 * p},
                            .kind = danger ? ui::ButtonKind::Danger : ui::ButtonKind::Plain};
  return ui::lit_button(row, spec).clicked();
}

void set_item_gap(ui::Ui& ui, f32 gap) {
  ui::Style style = ui.style();
  style.spacing.item_spacing.x = gap;
  ui.set_style(std::make_shared<const ui::Style>(std::move(style)));
}

// The two front-end pages' "Back" home, with its "Esc" badge.
bool home_back_button(ui::Ui& row, f32 p, f32 min_width) {
  const ui::ButtonSpec spec{.scale = p, .label = std::string(PAGE_BACK), .hotkey = "Esc",
                            .size = ui::button_size::MinWidth{std::max(min_width * p, 24.0f), 48 * p}};
  return ui::lit_button(row, spec).clicked();
}

}  // namespace

PhonePageLayout phone_page_layout(ui::Rect screen, f32 p, bool low) {
  const ui::Rect column = phone_page_column(screen, p);
  PhonePageLayout f;
  f.page = column;
  const f32 band = low ? 32 * p : 44 * p;
  f.header = ui::Rect{column.min, {column.max.x, column.min.y + band}};
  f.body = ui::Rect{{column.min.x, f.header.max.y}, {column.max.x, std::max(screen.max.y - 68 * p, f.header.max.y)}};
  f.bar = ui::Rect{{screen.min.x, screen.max.y - 64 * p}, screen.max};
  return f;
}

f32 phone_body_width(f32 body_width, f32 p) { return std::max(body_width - 12 * p, 100.0f); }

PhonePageLayout show_phone_page(ui::Ui& ui, f32 p, std::string_view title, std::span<const std::string> subtitle,
                                const PhonePageBar& bar, const std::function<void(ui::Ui&, ui::Rect, f32)>& body) {
  const PhonePageLayout frame = phone_page_layout(ui.max_rect(), p);
  const std::vector<std::string_view> lines(subtitle.begin(), subtitle.end());
  phone_page_header(ui, frame.header, p, title, lines);
  ui::Ui area = ui.child_ui(frame.body, ui::Layout::top_down(ui::Align::Min));
  const ui::Id id = ui::Id::make("phone_page").with(title);
  // The captures' --page-scroll holds the page at that offset every frame.
  if (const f32 forced = panel_page_scroll(); forced > 0) {
    ui::ScrollState start = ui.ctx().data().get_temp<ui::ScrollState>(id).value_or(ui::ScrollState{});
    start.offset = forced;
    ui.ctx().data().insert_temp(id, start);
  }
  ui::vertical_scroll_area(area, frame.body, id, [&](ui::Ui& inner) { body(inner, frame.body, p); });
  show_phone_bar(ui, p, frame.page, *frame.bar, [&](ui::Ui& row) {
    if (bar.left) bar.left(row);
    else if (phone_bar_button(row, bar.label, p, bar.min_width, bar.danger) && bar.pressed) *bar.pressed = true;
    if (bar.right) {
      ui::Ui right = row.child_ui(row.available_rect_before_wrap(), ui::Layout::right_to_left(ui::Align::Center));
      set_item_gap(right, 10 * p);
      bar.right(right);
    }
  });
  return frame;
}

void show_phone_bar(ui::Ui& ui, f32 p, ui::Rect page, ui::Rect bar, const std::function<void(ui::Ui&)>& controls) {
  paint_phone_bar(ui, bar);
  ui::Ui row = ui.child_ui(phone_bar_row(page, bar, p), ui::Layout::left_to_right(ui::Align::Center));
  set_item_gap(row, 10 * p);
  controls(row);
}

void phone_campaign_page_body(ui::Ui& ui, ui::Rect body, f32 p, Hud& hud, HudActions& actions) {
  const f32 width = phone_body_width(body.width(), p);
  ui::Ui col = ui.child_ui(ui::Rect{ui.max_rect().min, {ui.max_rect().min.x + width, ui.max_rect().max.y}},
                           ui::Layout::top_down(ui::Align::Min));
  campaign::campaign_page_content(col, hud, p, actions);
  col.add_space(space_q(4 * p));
  ui.advance_cursor_after_rect(col.min_rect());
}

void campaign_phone_page(ui::Ui& ui, Hud& hud, f32 p, HudActions& actions) {
  // The bar holds the page's footer: Back and "Continue".
  const PhonePageBar bar{.left = [&](ui::Ui& row) { campaign::campaign_page_footer(row, hud, p, actions); }};
  show_phone_page(ui, p, campaign::campaign_text("campaign.page"), {}, bar,
                  [&](ui::Ui& body, ui::Rect rect, f32 scale) { phone_campaign_page_body(body, rect, scale, hud, actions); });
}

void phone_card(ui::Ui& ui, f32 p, const std::function<void(ui::Ui&)>& content) {
  const ui::BoxStyle card{.stroke = {1.5f, ui::RIM},
                          .margin = {14 * p, 12 * p},
                          .fill = ui::PANEL_FILL,
                          .corner_radius = 14 * p,
                          .sheen_colour = ui::AMBER,
                          .sheen = false};
  ui::panel_frame_show(card, ui, [&](ui::Ui& inner) {
    // The card stretches over the width it is given.
    inner.allocate_exact_size({inner.available_width(), 0}, ui::Sense::hover());
    content(inner);
  });
  ui.add_space(space_q(8 * p));
}

void campaign_page_section(ui::Ui& ui, f32 p, const std::function<void(ui::Ui&)>& content) { phone_card(ui, p, content); }

bool phone_single_low(f32 ui_height, f32 p) { return ui_height < 400 * p; }

void phone_settings_page(ui::Ui& ui, Hud& hud, f32 p) {
  const PhonePageLayout frame = phone_page_layout(ui.max_rect(), p);
  paint_phone_title(ui, frame, PHONE_SETTINGS_HEADING, p);
  ui::Ui area = ui.child_ui(frame.body, ui::Layout::top_down(ui::Align::Min));
  scroll_plate(area, frame.body, phone_body_width(frame.body.width(), p), hud, p);
  show_phone_bar(ui, p, frame.page, *frame.bar, [&](ui::Ui& row) { back_to_home_button(row, hud, p); });
}

void match_settings_panel(ui::Ui& ui, Hud& hud, game::MatchChoices& choices, bool editable, bool lobby,
                          HudActions& actions) {
  if (menu_is_touch(hud.layout_class)) phone_match_settings_panel(ui, hud, choices, editable, lobby, actions);
  else desktop_setup_panel(ui, hud, choices, editable, lobby, actions);
}

void setup_panel_host(ui::Ui& ui, Hud& hud, game::MatchChoices& setup, bool editable, bool lobby,
                      HudActions& actions) {
  match_settings_panel(ui, hud, setup, editable, lobby, actions);
}

f32 scroll_plate(ui::Ui& ui, ui::Rect plate, f32 width, Hud& hud, f32 p) {
  return scroll_plate(ui, plate, width, SETTINGS_PLATE, [&](ui::Ui& inner, const ui::Style& saved) {
    settings_plate_body(inner, saved, plate, width, hud, p);
  });
}

void settings_plate_body(ui::Ui& ui, const ui::Style& saved, ui::Rect plate, f32 width, Hud& hud, f32 p) {
  ui.set_style(std::make_shared<const ui::Style>(saved));
  const ui::Rect room = ui.available_rect_before_wrap();
  ui::Ui column = ui.child_ui(ui::Rect{room.min, {room.min.x + std::min(width, plate.width()), room.max.y}},
                              ui::Layout::top_down(ui::Align::Min));
  phone_settings_page_body(column, hud, p);
  ui.advance_cursor_after_rect(column.min_rect());
}

void phone_settings_body(ui::Ui& ui, Hud& hud, f32 p) {
  const ui::BoxStyle box{.stroke = {1.5f, ui::RIM},
                         .margin = {16 * p, 16 * p},
                         .fill = ui::PANEL_FILL,
                         .corner_radius = 14 * p,
                         .sheen_colour = ui::AMBER,
                         .sheen = false};
  ui::panel_frame_show(box, ui, [&](ui::Ui& inner) {
    inner.allocate_exact_size({inner.available_width(), 0}, ui::Sense::hover());
    settings_page_body(inner, hud);
  });
  ui.add_space(space_q(4 * p));
}

void phone_settings_page_body(ui::Ui& ui, Hud& hud, f32 p) { phone_settings_body(ui, hud, p); }

void phone_single_page(ui::Ui& ui, Hud& hud, f32 p, HudActions& actions) {
  sync_match_panel_page(hud);
  const PhonePageLayout frame = phone_page_layout(ui.max_rect(), p, phone_single_low(ui.max_rect().height(), p));
  paint_phone_title(ui, frame, PHONE_SINGLE_HEADING, p);
  const f64 now = ui.ctx().input().time;
  // The heading band's right end: "Recommended setup", and the line that says what it sets.
  const ui::ButtonSpec spec{.scale = p, .label = std::string(RECOMMENDED_SETUP),
                            .size = ui::button_size::MinWidth{24, 44 * p}};
  const ui::ButtonMetrics metrics = ui::button_metrics(ui.painter(), ui.ctx(), spec);
  const f32 bw = metrics.alloc_size.x, bh = std::max(metrics.alloc_size.y, 44 * p);
  const ui::Rect button{{frame.header.max.x - bw, frame.header.center().y - bh / 2},
                        {frame.header.max.x, frame.header.center().y + bh / 2}};
  ui::Ui at = ui.child_ui(button, ui::Layout::left_to_right(ui::Align::Center));
  if (page_button_body(at, spec, {bw, bh}).clicked()) {
    game::MatchChoices copy = hud.match_choices;
    apply_recommended_setup(copy, hud.panel_toast, now);
    hud.match_choices = copy;
    hud.mode_memory = {};
  }
  const f32 heading_right =
      frame.header.min.x + ui.ctx().layout_no_wrap(std::string(PHONE_SINGLE_HEADING), ui::display_font(24 * p), ui::AMBER)
                                ->size()
                                .x;
  const f32 room = (button.min.x - 12 * p) - (heading_right + 16 * p);
  if (room > 0) {
    const std::string line = recommended_setup_text(hud);
    ui::LayoutJob job = ui::LayoutJob::simple_singleline(line, ui::body_font(13 * p), ui::SOFT_OUTLINE);
    job.wrap.max_width = room;
    job.wrap.max_rows = 1;
    const auto galley = ui.ctx().layout(std::move(job));
    const ui::Pos2 pos{button.min.x - 12 * p - galley->size().x, frame.header.center().y - galley->size().y / 2};
    ui.painter().galley(pos, galley, ui::SOFT_OUTLINE);
    ui.interact(ui::Rect::from_min_size(pos, galley->size()), ui.id().with("preset_line"), ui::Sense::hover())
        .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, galley->text()));
  }
  if (hud.panel_toast && hud.panel_toast->kind == 4 && hud.panel_toast->until > now) {
    const ui::Rect bubble =
        status_label(ui.ctx(), ui::Id::make("phone_preset_toast"), button, hud.panel_toast->text, true, true, p);
    ui.interact(bubble, ui.id().with("phone_preset_toast"), ui::Sense::hover())
        .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, hud.panel_toast->text));
    ui.ctx().request_repaint_after(0.5);
  }
  // The body: the touch set-up panel on the `Hud`'s own choices (the mode strip
  // writes them directly; a copy written back afterwards would undo its tap).
  {
    ui::Ui body = ui.child_ui_with_id(frame.body, ui::Layout::top_down(), ui.id().with("phone_single_body"));
    match_settings_panel(body, hud, hud.match_choices, true, false, actions);
  }
  show_phone_bar(ui, p, frame.page, *frame.bar, [&](ui::Ui& row) { back_with_lobby_bar(row, hud, p, actions); });
}

ui::Response page_button_body(ui::Ui& ui, const ui::ButtonSpec& spec, ui::Vec2 size) {
  ui::ButtonSpec fixed = spec;
  fixed.size = ui::button_size::Fixed{size.x, size.y};
  return ui::lit_button(ui, fixed);
}

void back_to_home_button(ui::Ui& row, Hud& hud, f32 p) {
  if (home_back_button(row, p, 96)) hud.menu_page = 0;
}

void back_with_lobby_bar(ui::Ui& row, Hud& hud, f32 p, HudActions& actions) {
  if (home_back_button(row, p, 84)) hud.menu_page = 0;
  const std::string_view label = hud.match_choices.cultures ? CHOOSE_CULTURE : START_MATCH;
  const f32 width = std::max({ui::button_width(row.ctx(), {.scale = p, .label = std::string(label)}), 24.0f, 160 * p});
  ui::Ui bar = row.child_ui(row.available_rect_before_wrap(), ui::Layout::left_to_right(ui::Align::Center));
  set_item_gap(bar, 0);
  start_match_bar(bar, hud, {width, 48 * p}, p, bar.available_rect_before_wrap().min.x + 16, actions);
  row.advance_cursor_after_rect(bar.min_rect());
}

void start_match_bar(ui::Ui& row, Hud& hud, ui::Vec2 size, f32 p, f32 left, HudActions& actions) {
  const game::MatchChoices& c = hud.match_choices;
  const std::string_view label = c.cultures ? CHOOSE_CULTURE : START_MATCH;
  const ui::ButtonSpec spec{.scale = p, .label = std::string(label), .size = ui::button_size::Fixed{size.x, size.y},
                            .kind = ui::ButtonKind::Primary};
  if (ui::lit_button(row, spec).clicked()) start_match_choice(hud, actions);
  row.add_space(16);
  // The summary's room runs from where it starts (the given left edge lies
  // before the button), so that its "…" stays inside the bar.
  const f32 start = row.available_rect_before_wrap().min.x;
  const f32 room = std::max(row.max_rect().max.x - std::max(left, start), 40.0f);
  const std::string line =
      match_summary_line(c, map_thumbnail(row.ctx(), hud, c.map).display_name, setup_nation_cap(hud, c), 0);
  ui::LayoutJob job = ui::LayoutJob::simple_singleline(line, ui::body_font(12), ui::SOFT_OUTLINE);
  job.wrap.max_width = room;
  job.wrap.max_rows = 1;
  const auto galley = row.ctx().layout(std::move(job));
  const ui::Rect at = row.allocate_exact_size(galley->size(), ui::Sense::hover()).first;
  row.painter().galley(at.min, galley, ui::SOFT_OUTLINE);
  row.interact(at, row.id().with("start_bar_summary"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, galley->text()));
}

void multiplayer_title_page(ui::Ui& ui, Hud& hud, f32 p, MultiplayerFlags& flags) {
  PhonePageBar bar{.label = PAGE_BACK, .min_width = 96, .pressed = &flags.leave};
  bar.right = [&](ui::Ui& row) {
    ui::Ui line = row.child_ui(row.available_rect_before_wrap(), ui::Layout::left_to_right(ui::Align::Center));
    version_continue_row(line, p, flags.connect);
  };
  show_phone_page(ui, p, PHONE_MULTIPLAYER_HEADING, {}, bar,
                  [&](ui::Ui& body, ui::Rect rect, f32 s) { phone_name_page_body(body, rect, s, hud); });
  if (ui.ctx().input().key_pressed(ui::keys::ESCAPE)) flags.leave = true;
}

void mode_cards_row(ui::Ui& ui, const std::array<ui::Rect, 4>& rects, Hud& hud, f32 f, bool compact, f64 now) {
  for (usize k = 0; k < HOME_CARDS.size(); ++k) {
    const HomeCard& card = HOME_CARDS[k];
    const ui::DoorSpec door{.title = card.title, .subtitle = card.subtitle, .icon = card.icon,
                            .open = static_cast<u8>(card.opens != 0 ? 1 : 0)};
    if (ui::title_door(ui, rects[k], door, true, f, compact, false).clicked()) open_home_card(hud, card, now);
  }
  cantons_toast(ui, hud, rects[2], true, f);
}

// The phone home page in one column (the content of "phone_title"): the title,
// the update banner with its answer, the leaderboard entry, the Updates button,
// the cards in a row, the vote card and the version line.
void phone_title_page_body(ui::Ui& body, const PhoneMenuLayout& layout, f32 p, Hud& hud,
                        const std::optional<platform::Release>& banner, f64 now) {
  const f32 f = layout.scale;
  // With a vote card shown the column keeps clear of the scroll bar.
  const bool poll = static_cast<bool>(hud.poll.view);
  const f32 width = std::max(body.max_rect().width() - (poll ? 12 * p : 0.0f), 0.0f);
  body.allocate_exact_size({width, 0}, ui::Sense::hover());
  // The title mark at the top-left of its band, 1.3 title sizes high.
  const auto [band, band_response] = body.allocate_exact_size({width, 1.3f * layout.title_size}, ui::Sense::hover());
  menu_title_mark(body, band.min, layout.title_size);
  body.add_space(space_q(8 * f));
  if (banner) {
    const ui::Vec2 size = measure_update_banner(body, f, body.max_rect(), *banner, hud.update_section);
    const auto [rect, r] = body.allocate_exact_size({std::min(size.x, body.available_width()), size.y}, ui::Sense::hover());
    handle_update_banner_choice(hud, *banner, show_update_banner(body, rect, *banner, hud.update_section, f));
    body.add_space(space_q(8 * f));
  }
  const auto [entry, entry_response] = body.allocate_exact_size({128 * f, 48.888889f * f}, ui::Sense::hover());
  phone_leaderboard_entry(body, hud, entry.min, f);
  body.add_space(space_q(8 * f));
  const auto [button, br] = body.allocate_exact_size({128 * f, 48.888889f * f}, ui::Sense::hover());
  updates_info_button(body, hud, button, true, f);
  body.add_space(space_q(12 * f));
  // Four cards 12 points apart fill the column's width (less the vote card's
  // margin), at the layout's card height.
  const f32 y = body.available_rect_before_wrap().min.y;
  const f32 x0 = body.max_rect().min.x;
  const f32 card_w = std::max((width - 36 * p) / 4, 0.0f);
  const f32 card_h = layout.card_rects[0].height();
  std::array<ui::Rect, 4> rects;
  for (usize k = 0; k < rects.size(); ++k) {
    const f32 left = x0 + static_cast<f32>(k) * (card_w + 12 * p);
    rects[k] = ui::Rect{{left, y}, {left + card_w, y + card_h}};
  }
  mode_cards_row(body, rects, hud, f, layout.compact, now);
  body.advance_cursor_after_rect(rects[3]);
  body.add_space(space_q(4 * f));
  if (poll) {
    body.add_space(space_q(12 * f));
    vote_card_panel(body, hud, width, true, f);
    body.add_space(space_q(8 * f));
  }
  // The footer: the version line at its right edge, centred in the footer's height.
  const auto [footer, footer_response] =
      body.allocate_exact_size({width, std::max(layout.footer.height(), 0.0f)}, ui::Sense::hover());
  const ui::Rect v = painted_label(body, {footer.max.x, footer.center().y}, ui::Align2::right_center(),
                                   platform::menu_version_line(), ui::body_font(13 * f), ui::SOFT_OUTLINE);
  body.advance_cursor_after_rect(v);
}

void phone_home_page(ui::Ui& ui, Hud& hud, f32 p) {
  const ui::Rect column = phone_page_column(ui.max_rect(), p);
  const PhoneMenuLayout layout = phone_menu_layout(column, p, hud.layout_class == 1);
  const f32 f = layout.scale;
  const f64 now = ui.ctx().input().time;
  const std::optional<platform::Release> banner =
      hud.update_section.dismissed ? std::nullopt : update_banner_state(hud.update_section);
  const f32 title_h = wordmark_layout(ui.ctx(), layout.title_size)->size().y;
  std::optional<ui::Rect> banner_rect;
  if (banner) {
    const ui::Rect room{{layout.title_x, layout.title_y + title_h + 8 * f}, {column.max.x, layout.card_rects[0].min.y - 8 * f}};
    banner_rect = phone_update_banner(ui, room, f, *banner, hud.update_section);
  }
  std::vector<ui::Rect> keep;
  if (layout.status_box) keep.push_back(*layout.status_box);
  if (layout.front_box) keep.push_back(*layout.front_box);
  if (layout.status_mark)
    keep.push_back(ui::Rect{{layout.status_mark->x - 360 * f, layout.status_mark->y - 10 * f},
                            {layout.status_mark->x, layout.status_mark->y + 10 * f}});
  if (banner_rect) keep.push_back(*banner_rect);
  hud.menu_keep_clear = std::move(keep);
  hud.menu_open_area = layout.open_area;

  const f32 c = banner_rect ? banner_rect->max.y : layout.title_y + title_h;
  const bool direct = layout.card_rects[0].min.y >= c + 8 * f + 48.888889f * f + 8 * f &&
                      layout.min_height <= column.height() &&
                      layout.open_area.min.x - 4 * f >= layout.title_x + 128 * f && !hud.poll.view;
  if (direct) {
    if (layout.show_kicker) {
      ui::Ui kicker = ui.child_ui(ui::Rect{layout.kicker_pos, column.max}, ui::Layout::top_down(ui::Align::Min));
      ui::Label(ui::dim_caption_job(MENU_KICKER, true, f)).ui(kicker);
    }
    const ui::Rect t = menu_title_mark(ui, {layout.title_x, layout.title_y}, layout.title_size);
    const auto tag = ui.ctx().layout_no_wrap(std::string(HOME_TAGLINE), ui::body_font(layout.tagline_size), ui::SOFT_OUTLINE);
    painted_label(ui, {t.max.x + 12 * f, t.min.y + 0.8f * (t.height() - tag->size().y)}, ui::Align2::left_top(),
                  std::string(HOME_TAGLINE), ui::body_font(layout.tagline_size), ui::SOFT_OUTLINE);
    const f32 b = banner_rect ? banner_rect->max.y : t.max.y;
    const ui::Rect entry = phone_leaderboard_entry(ui, hud, {layout.title_x, b + 8 * f}, f);
    updates_info_button(ui, hud, ui::Rect::from_min_size({entry.min.x, entry.max.y + 8 * f}, {128 * f, 48.888889f * f}),
                        true, f);
    mode_cards_row(ui, layout.card_rects, hud, f, layout.compact, now);
    if (banner_rect)
      handle_update_banner_choice(hud, *banner, show_update_banner(ui, *banner_rect, *banner, hud.update_section, f));
    if (hud.backdrop_scene) phone_menu_status_panel(ui, layout, *hud.backdrop_scene, now, false);
    painted_label(ui, {layout.footer.max.x, layout.footer.center().y}, ui::Align2::right_center(),
                  platform::menu_version_line(), ui::body_font(13 * f), ui::SOFT_OUTLINE);
  } else {
    ui::Ui area = ui.child_ui(column, ui::Layout::top_down(ui::Align::Min));
    const ui::Id id = ui::Id::make("phone_title");
    // The captures' --page-scroll holds the page at that offset, as on the other phone pages.
    if (const f32 forced = panel_page_scroll(); forced > 0) {
      ui::ScrollState start = ui.ctx().data().get_temp<ui::ScrollState>(id).value_or(ui::ScrollState{});
      start.offset = forced;
      ui.ctx().data().insert_temp(id, start);
    }
    ui::vertical_scroll_area(area, column, id,
                             [&](ui::Ui& body) { phone_title_page_body(body, layout, p, hud, banner, now); });
  }
  if (hud.board_open) phone_leaderboard_sheet(ui, hud, f);
}

}  // namespace wq::hud
