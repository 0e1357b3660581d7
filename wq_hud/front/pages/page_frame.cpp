#include "wq_hud/front/pages/page_frame.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "wq_hud/cards/card_helpers.h"
#include "wq_hud/front/pages/setup_host.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/front/settings/panel.h"
#include "wq_hud/front/settings/rows.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/memory.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"
#include "wq_ui/widgets/scroll_area.h"

namespace wq::hud {

namespace {

// The room kept right of a scrolled body for its bar.
constexpr f32 SCROLL_BAR_ROOM = 12;

// The panel box of the two pages under the heading, `height` high; the body
// and the footer drawn into it.
struct PageBox {
  ui::Rect panel;
  ui::Rect body;
  ui::Rect footer;
};
PageBox page_box(ui::Ui& ui, f32 height) {
  const ui::Rect full = ui.max_rect();
  const f32 width = page_panel_width(full.width());
  const f32 footer_h = page_footer_height(ui.ctx().screen_rect().height());
  const f32 left = (full.min.x + full.max.x) / 2 - width / 2;
  const f32 top = cursor_y_of(ui);
  const ui::Rect panel{{left, top}, {left + width, top + height}};
  ui.advance_cursor_after_rect(panel);
  const ui::BoxStyle style{.stroke = {1.5f, ui::RIM},
                           .margin = {24, 24},
                           .fill = ui::PANEL_FILL,
                           .corner_radius = 14,
                           .sheen_colour = ui::AMBER,
                           .sheen = false};
  ui::paint_panel_box(style, ui.painter(), panel);
  const f32 s = panel.max.y - 16 - footer_h - 10.5f;
  ui.painter().line_segment({panel.min.x + 1, s}, {panel.max.x - 1, s}, {1, ui::RIM});
  return {panel, ui::Rect{{panel.min.x + 20, panel.min.y + 16}, {panel.max.x - 8, s - 8}},
          ui::Rect{{panel.min.x + 20, s}, {panel.max.x - 8, panel.max.y - 16}}};
}

// The heading over the panel's left edge, then the room down to 74 points
// under the top.
void page_top(ui::Ui& ui, std::string_view heading) {
  const ui::Rect full = ui.max_rect();
  const f32 left = (full.min.x + full.max.x) / 2 - page_panel_width(full.width()) / 2;
  ui::Ui head = ui.child_ui(ui::Rect{{left, cursor_y_of(ui)}, {full.max.x, full.max.y}}, ui::Layout::top_down(ui::Align::Min));
  page_heading(head, heading);
  ui.advance_cursor_after_rect(head.min_rect());
  ui.add_space(12);
  const f32 want = ui.max_rect().min.y + 74 - cursor_y_of(ui);
  if (want > 0) ui.add_space(space_q(want));
}

// The footer's Back control (Esc too) returns to the home page.
void back_footer(ui::Ui& ui, const ui::Rect& footer, Hud& hud) {
  ui::Ui row = ui.child_ui(footer, ui::Layout::left_to_right(ui::Align::Center));
  const ui::ButtonSpec back{.label = std::string(PAGE_BACK), .size = ui::button_size::MinWidth{96, 40}};
  const bool clicked = ui::lit_button(row, back).clicked();
  if (clicked || ui.ctx().input().key_pressed(ui::keys::ESCAPE)) hud.menu_page = 0;
}

}  // namespace

f32 page_panel_width(f32 ui_width) {
  return std::max(std::min(std::clamp(ui_width - 64, 960.0f, 1240.0f), ui_width - 16), 320.0f);
}
f32 page_header_height(f32 viewport_height) { return viewport_height >= 800 ? 82.0f : 78.0f; }
f32 page_footer_height(f32 viewport_height) { return viewport_height >= 800 ? 48.0f : 44.0f; }
usize settings_page_columns(f32 ui_width) { return ui_width >= 1200 ? 2 : 1; }

void page_heading(ui::Ui& ui, std::string_view text) {
  ui.add_space(22);
  // The heading in a child area of its own, at its unscaled size.
  const std::function<void(ui::Ui&)> heading = [text](ui::Ui& inner) { headline_label(inner, text, false, 1); };
  ui.scope(heading);
}

void desktop_setup_panel(ui::Ui& ui, Hud& hud, game::MatchChoices& choices, bool editable, bool lobby,
                         HudActions& actions) {
  settle_match_choices(choices);
  const f32 width = ui.available_width();
  const ui::Pos2 at = ui.available_rect_before_wrap().min;
  const ui::Rect region{at, {at.x + width, at.y + match_panel_height(hud, width, lobby)}};
  match_panel(ui, region, hud, choices, editable, lobby, actions);
  ui.advance_cursor_after_rect(region);
}

void single_page_footer(ui::Ui& ui, const ui::Rect& footer, Hud& hud, HudActions& actions) {
  // Back (Esc too) at the left, the start button at the right.
  back_footer(ui, footer, hud);
  ui::Ui start = ui.child_ui(footer, ui::Layout::right_to_left(ui::Align::Center));
  setup_start_button(start, hud, actions);
}

void settings_page_content(ui::Ui& body, Hud& hud, usize columns) { settings_panel(body, hud, columns); }

void settings_page_footer(ui::Ui& ui, const ui::Rect& footer, Hud& hud) { back_footer(ui, footer, hud); }

void settings_page(ui::Ui& ui, Hud& hud) {
  page_top(ui, SETTINGS_HEADING);
  // As high as the Singleplayer page's panel, so that moving between the two
  // pages keeps the frame still; within the page, and at least the header and 120.
  const f32 width = page_panel_width(ui.max_rect().width());
  const f32 header = page_header_height(ui.ctx().screen_rect().height());
  const f32 content = match_panel_height(hud, width - 40, false);
  const f32 room = ui.max_rect().max.y - 8 - cursor_y_of(ui);
  const PageBox box = page_box(ui, std::max(std::min(content + 16 + header, room), header + 120));
  const usize columns = settings_page_columns(ui.max_rect().width());
  // The rows stop short of the body's right edge, where the scroll bar shows
  // once they do not fit above the footer (a low window, the update rows).
  const ui::Id id = ui.id().with("settings_body");
  if (const f32 forced = panel_page_scroll(); forced > 0) {
    ui::ScrollState start = ui.ctx().data().get_temp<ui::ScrollState>(id).value_or(ui::ScrollState{});
    start.offset = forced;
    ui.ctx().data().insert_temp(id, start);
  }
  const ui::ScrollState state = ui::vertical_scroll_area(ui, box.body, id, [&](ui::Ui& body) {
    ui::Ui rows = body.child_ui(ui::Rect{body.max_rect().min, {body.max_rect().max.x - SCROLL_BAR_ROOM, body.max_rect().max.y}},
                                ui::Layout::top_down(ui::Align::Min));
    settings_page_content(rows, hud, columns);
    body.advance_cursor_after_rect(rows.min_rect());
  });
  ui::paint_scroll_bar(ui, box.body, state, ui::DIM_TEXT);
  settings_page_footer(ui, box.footer, hud);
}

void single_page(ui::Ui& ui, Hud& hud, HudActions& actions) {
  sync_match_panel_page(hud);
  page_top(ui, SINGLE_HEADING);
  const f32 width = page_panel_width(ui.max_rect().width());
  const f32 header = page_header_height(ui.ctx().screen_rect().height());
  // The body is the panel less 28 points of its margins; the panel's height is
  // measured as the Settings page measures it, so the frame keeps still between them.
  const f32 body_width = width - 28;
  const f32 content = match_panel_height(hud, width - 40, false);
  const bool fits = ui.max_rect().height() >= header + content + 16 + 74 + 8;
  const PageBox box = page_box(ui, fits ? content + 16 + header : std::max(ui.max_rect().height() - 74 - 8, header + 120));
  // The set-up's own pieces (the mode strip among them) read and change the
  // Hud's match choices too: the panel edits them in place.
  if (fits) {
    ui::Ui inner = ui.child_ui_with_id(box.body, ui::Layout::top_down(ui::Align::Min), ui.id().with("single_body"));
    setup_host_body(inner, body_width, hud, hud.match_choices, true, false, actions);
  } else {
    ui::Ui holder = ui.child_ui(box.body, ui::Layout::top_down(ui::Align::Min));
    scroll_plate(holder, box.body, body_width, hud, hud.match_choices, true, actions);
  }
  single_page_footer(ui, box.footer, hud, actions);
}

}  // namespace wq::hud
