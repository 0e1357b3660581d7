#include "wq_hud/front/phone.h"

#include "wq_hud/phone/setup_panel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "wq_hud/cards/card_helpers.h"
#include "wq_hud/front/home_cards.h"
#include "wq_hud/front/layout.h"
#include "wq_hud/front/seams.h"
#include "wq_hud/front/status.h"
#include "wq_hud/menus/home.h"
#include "wq_hud/menus/page_frame.h"
#include "wq_hud/menus/setup_page.h"
#include "wq_hud/menus/texts.h"
#include "wq_hud/settings/panel.h"
#include "wq_hud/settings/rows.h"
#include "wq_platform/version_texts.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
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

// The band's heading, then the footer band with its top line; the area of
// the footer's controls as a left-to-right row.
void paint_frame(ui::Ui& ui, const PhoneFrame& frame, std::string_view heading, f32 p) {
  const ui::Rect text = ui.painter().text({frame.heading.min.x, frame.heading.center().y}, ui::Align2::left_center(),
                                          std::string(heading), ui::display_font(24 * p), ui::AMBER);
  ui.interact(text, ui.id().with("phone_heading"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(heading)));
  ui.painter().rect_filled(frame.footer, ui::CornerRadius{}, FOOTER_FILL);
  ui.painter().hline(frame.footer.min.x, frame.footer.max.x, frame.footer.min.y, {1.5f, ui::RIM});
}

bool back_button(ui::Ui& row, f32 p, f32 min_width) {
  const ui::ButtonSpec back{.scale = p, .label = std::string(PAGE_BACK),
                            .size = ui::button_size::MinWidth{std::max(min_width * p, 24.0f), 48 * p}};
  return ui::lit_button(row, back).clicked();
}

}  // namespace

PhoneFrame phone_frame(ui::Rect screen, f32 p, bool low) {
  const ui::Rect column = phone_page_column(screen, p);
  PhoneFrame f;
  f.column = column;
  const f32 band = low ? 32 * p : 44 * p;
  f.heading = ui::Rect{column.min, {column.max.x, column.min.y + band}};
  f.body = ui::Rect{{column.min.x, f.heading.max.y}, {column.max.x, std::max(screen.max.y - 68 * p, f.heading.max.y)}};
  f.footer = ui::Rect{{screen.min.x, screen.max.y - 64 * p}, screen.max};
  f.controls = ui::Rect{{column.min.x, screen.max.y - 56 * p}, {column.max.x, screen.max.y - 8 * p}};
  return f;
}

bool phone_single_low(f32 ui_height, f32 p) { return ui_height < 400 * p; }

void phone_settings_page(ui::Ui& ui, Hud& hud, f32 p) {
  const PhoneFrame frame = phone_frame(ui.max_rect(), p, false);
  paint_frame(ui, frame, PHONE_SETTINGS_HEADING, p);
  ui::vertical_scroll_area(ui, frame.body, ui::Id::make("phone_page").with(PHONE_SETTINGS_HEADING), [&](ui::Ui& body) {
    const f32 width = std::max(frame.column.width() - 12 * p, 100.0f);
    ui::Ui content = body.child_ui(ui::Rect{body.max_rect().min, {body.max_rect().min.x + width, body.max_rect().max.y}},
                                   ui::Layout::top_down(ui::Align::Min));
    const ui::BoxStyle box{.stroke = {1.5f, ui::RIM},
                           .margin = {16 * p, 16 * p},
                           .fill = ui::PANEL_FILL,
                           .corner_radius = 14 * p,
                           .sheen_colour = ui::AMBER,
                           .sheen = false};
    ui::panel_frame_show(box, content, [&](ui::Ui& inner) { settings_panel(inner, hud, 1); });
    content.add_space(space_q(4 * p));
    body.advance_cursor_after_rect(content.min_rect());
  });
  ui::Ui row = ui.child_ui(frame.controls, ui::Layout::left_to_right(ui::Align::Center));
  if (back_button(row, p, 96)) hud.menu_page = 0;
}

void phone_single_page(ui::Ui& ui, Hud& hud, f32 p, HudActions& actions) {
  sync_panel_key(hud, "page 1");
  const PhoneFrame frame = phone_frame(ui.max_rect(), p, phone_single_low(ui.max_rect().height(), p));
  paint_frame(ui, frame, PHONE_SINGLE_HEADING, p);
  const f64 now = ui.ctx().input().time;
  // The heading band's right end: "Recommended setup", and the line that says what it sets.
  const ui::ButtonSpec spec{.scale = p, .label = std::string(RECOMMENDED_SETUP),
                            .size = ui::button_size::MinWidth{24, 44 * p}};
  const ui::ButtonMetrics metrics = ui::button_metrics(ui.painter(), ui.ctx(), spec);
  const f32 bw = metrics.alloc_size.x, bh = std::max(metrics.alloc_size.y, 44 * p);
  const ui::Rect button{{frame.heading.max.x - bw, frame.heading.center().y - bh / 2},
                        {frame.heading.max.x, frame.heading.center().y + bh / 2}};
  ui::Ui at = ui.child_ui(button, ui::Layout::left_to_right(ui::Align::Center));
  if (ui::lit_button(at, spec).clicked()) {
    game::MatchChoices copy = hud.match_choices;
    apply_recommended_setup(copy, hud.panel_toast, now);
    hud.match_choices = copy;
    hud.mode_memory = {};
  }
  const f32 heading_right =
      frame.heading.min.x + ui.ctx().layout_no_wrap(std::string(PHONE_SINGLE_HEADING), ui::display_font(24 * p), ui::AMBER)
                                ->size()
                                .x;
  const f32 room = (button.min.x - 12 * p) - (heading_right + 16 * p);
  if (room > 0) {
    const std::string line = recommended_caption(hud);
    ui::LayoutJob job = ui::LayoutJob::simple_singleline(line, ui::body_font(13 * p), ui::SOFT_OUTLINE);
    job.wrap.max_width = room;
    job.wrap.max_rows = 1;
    const auto galley = ui.ctx().layout(std::move(job));
    const ui::Pos2 pos{button.min.x - 12 * p - galley->size().x, frame.heading.center().y - galley->size().y / 2};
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
    phone_match_settings_panel(body, hud, hud.match_choices, true, false, actions);
  }
  ui::Ui row = ui.child_ui(frame.controls, ui::Layout::left_to_right(ui::Align::Center));
  if (back_button(row, p, 84)) hud.menu_page = 0;
  row.add_space(10 * p);
  const std::string_view label = hud.match_choices.cultures ? CHOOSE_CULTURE : START_MATCH;
  if (ui::kind_button(row, label, std::nullopt, 4, p, 160).clicked()) start_single_match(hud, actions);
}

void phone_multiplayer_page(ui::Ui& ui, Hud& hud, f32 p, MultiplayerFlags& flags) {
  const PhoneFrame frame = phone_frame(ui.max_rect(), p, false);
  paint_frame(ui, frame, PHONE_MULTIPLAYER_HEADING, p);
  ui::vertical_scroll_area(ui, frame.body, ui::Id::make("phone_page").with(PHONE_MULTIPLAYER_HEADING),
                           [&](ui::Ui& body) { multiplayer_form(body, hud, body.available_width(), flags); });
  ui::Ui row = ui.child_ui(frame.controls, ui::Layout::left_to_right(ui::Align::Center));
  if (back_button(row, p, 96)) flags.leave = true;
}

void phone_home_page(ui::Ui& ui, Hud& hud, f32 p) {
  const ui::Rect column = phone_page_column(ui.max_rect(), p);
  const PhoneMenuLayout layout = phone_menu_layout(column, p, hud.layout_class == 1);
  const f32 f = layout.scale;
  const f64 now = ui.ctx().input().time;
  std::vector<ui::Rect> keep;
  if (layout.status_box) keep.push_back(*layout.status_box);
  if (layout.front_box) keep.push_back(*layout.front_box);
  if (layout.status_mark)
    keep.push_back(ui::Rect{{layout.status_mark->x - 360 * f, layout.status_mark->y - 10 * f},
                            {layout.status_mark->x, layout.status_mark->y + 10 * f}});
  hud.menu_keep_clear = std::move(keep);
  hud.menu_open_area = layout.open_area;

  const f32 title_h = wordmark_layout(ui.ctx(), layout.title_size)->size().y;
  const f32 c = layout.title_y + title_h;
  const bool direct = layout.card_rects[0].min.y >= c + 8 * f + 48.888889f * f + 8 * f &&
                      layout.min_height <= column.height() && layout.open_area.min.x - 4 * f >= layout.title_x + 128 * f;
  auto cards = [&](ui::Ui& u, const std::array<ui::Rect, 4>& rects) {
    for (usize k = 0; k < HOME_CARDS.size(); ++k) {
      const HomeCard& card = HOME_CARDS[k];
      const ui::DoorSpec door{.title = card.title, .subtitle = card.subtitle, .icon = card.icon,
                              .open = static_cast<u8>(card.opens != 0 ? 1 : 0)};
      if (ui::title_door(u, rects[k], door, true, f, layout.compact, false).clicked()) open_home_card(hud, card, now);
    }
    cantons_toast(u, hud, rects[2], true, f);
  };
  if (direct) {
    if (layout.show_kicker) {
      ui::Ui kicker = ui.child_ui(ui::Rect{layout.kicker_pos, column.max}, ui::Layout::top_down(ui::Align::Min));
      ui::Label(ui::dim_caption_job(MENU_KICKER, true, f)).ui(kicker);
    }
    const ui::Rect t = menu_title_mark(ui, {layout.title_x, layout.title_y}, layout.title_size);
    const auto tag = ui.ctx().layout_no_wrap(std::string(HOME_TAGLINE), ui::body_font(layout.tagline_size), ui::SOFT_OUTLINE);
    painted_label(ui, {t.max.x + 12 * f, t.min.y + 0.8f * (t.height() - tag->size().y)}, ui::Align2::left_top(),
                  std::string(HOME_TAGLINE), ui::body_font(layout.tagline_size), ui::SOFT_OUTLINE);
    const ui::Rect entry = phone_leaderboard_entry(ui, {layout.title_x, t.max.y + 8 * f}, f);
    updates_info_button(ui, ui::Rect::from_min_size({entry.min.x, entry.max.y + 8 * f}, {128 * f, 48.888889f * f}), true, f);
    cards(ui, layout.card_rects);
    if (hud.backdrop_scene) phone_menu_status_panel(ui, layout, *hud.backdrop_scene, now, false);
    painted_label(ui, {layout.footer.max.x, layout.footer.center().y}, ui::Align2::right_center(),
                  platform::menu_version_line(), ui::body_font(13 * f), ui::SOFT_OUTLINE);
  } else {
    ui::Ui area = ui.child_ui(column, ui::Layout::top_down(ui::Align::Min));
    ui::vertical_scroll_area(area, column, ui::Id::make("phone_title"), [&](ui::Ui& body) {
      // The home page in one column: the title, the cards in a row, the version line.
      const ui::Pos2 top = body.max_rect().min;
      const ui::Rect t = menu_title_mark(body, top, layout.title_size);
      body.advance_cursor_after_rect(t);
      body.add_space(8 * f);
      const f32 y = body.available_rect_before_wrap().min.y;
      std::array<ui::Rect, 4> rects = layout.card_rects;
      const f32 shift = y - rects[0].min.y;
      for (ui::Rect& r : rects) r = ui::Rect{{r.min.x, r.min.y + shift}, {r.max.x, r.max.y + shift}};
      cards(body, rects);
      body.advance_cursor_after_rect(rects[3]);
      body.add_space(8 * f);
      const ui::Rect v = painted_label(body, {rects[3].max.x, body.available_rect_before_wrap().min.y},
                                       ui::Align2::right_top(), platform::menu_version_line(), ui::body_font(13 * f),
                                       ui::SOFT_OUTLINE);
      body.advance_cursor_after_rect(v);
    });
  }
  if (hud.board_open) phone_leaderboard_sheet(ui, f);
}

}  // namespace wq::hud
