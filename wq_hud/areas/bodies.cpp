#include "wq_hud/areas/bodies.h"

#include <algorithm>
#include <cmath>

#include "wq_hud/hud.h"
#include "wq_hud/panels/realm_panel.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_hud/sheets/sheet_bodies.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/scroll_area.h"

namespace wq::hud {

namespace {

// What a scrolled body leaves beside its contents' height for the box.
constexpr f32 SCROLL_BODY_EXTRA = 24;
// The room the desktop's rules card keeps clear beside its text for the bar:
// the bar's width under the pointer and a gap of 4, so that no line of the
// rules runs under it.
constexpr f32 RULES_BAR_ROOM = 14;

}  // namespace

void fixed_width_column(ui::Ui& ui, f32 width, bool centred, const BodyContent& contents) {
  const ui::Rect room = ui.available_rect_before_wrap();
  const ui::Rect rect{room.min, {room.min.x + width, std::max(room.max.y, room.min.y)}};
  ui::Ui column = ui.child_ui_with_id(rect, ui::Layout::top_down(centred ? ui::Align::Center : ui::Align::Min),
                                      ui.id().with("column"));
  contents(column);
  const ui::Rect used = column.min_rect();
  const f32 bottom = used.is_positive() || used.height() > 0 ? used.max.y : room.min.y;
  ui.advance_cursor_after_rect(ui::Rect{room.min, {room.min.x + width, std::max(bottom, room.min.y)}});
}

namespace {

// The shrinking scroll area exactly `width` wide.
f32 scroll_at_width(ui::Ui& ui, std::string_view salt, f32 width, f32 max_height, const BodyContent& contents,
                    f32 least_room = 0) {
  ui::themed_scroll_style(ui, std::max(ui::scroll_bar_room(ui), least_room));
  return ui::shrinking_scroll_area(ui, ui::Id::make(salt), width, max_height, contents).content_height;
}

}  // namespace

f32 shrinking_scroll(ui::Ui& ui, std::string_view salt, f32 width, f32 max_height, const BodyContent& contents) {
  // The body never runs wider than the room its window gives it.
  const f32 room = ui.available_width();
  const f32 fit = std::min(room, width);
  return scroll_at_width(ui, salt, std::isnan(fit) ? room : fit, max_height, contents);
}

void realm_area_body(ui::Ui& ui, Hud& hud, const HudInput& input, HudActions& actions) {
  const bool wide = hud.touch_scale.has_value() || hud.layout_class == 2;
  fixed_width_column(ui, wide ? REALM_AREA_WIDE_WIDTH : REALM_AREA_WIDTH, false,
                     [&](ui::Ui& column) { realm_panel(column, hud, input, actions); });
}

void player_card_body(ui::Ui& ui, f32 max_height, f32& out_height, const BodyContent& card) {
  out_height = shrinking_scroll(ui, "player_card_scroll", PLAYER_CARD_WIDTH, max_height, card) + SCROLL_BODY_EXTRA;
}

void card_scroll_body(ui::Ui& ui, f32 max_height, f32& out_height, const BodyContent& card) {
  out_height = shrinking_scroll(ui, "unit_card_scroll", CARD_SCROLL_WIDTH, max_height, card) + SCROLL_BODY_EXTRA;
}

void pause_menu_host(ui::Ui& ui, std::optional<f32> limit, std::optional<f32> touch_scale, bool rules_shown,
                     const BodyContent& menu) {
  const f32 width = touch_scale ? 260 * *touch_scale : rules_shown ? PAUSE_AREA_RULES_WIDTH : PAUSE_AREA_WIDTH;
  if (!limit) {
    fixed_width_column(ui, width, true, menu);
    return;
  }
  scroll_at_width(ui, PAUSE_MENU_SCROLL, width, std::max(*limit, PAUSE_MENU_LEAST_ROOM),
                  [&](ui::Ui& inner) { fixed_width_column(inner, inner.available_width(), true, menu); },
                  rules_shown && !touch_scale ? RULES_BAR_ROOM : 0);
}

f32 pause_menu_room(f32 screen_height, std::optional<f32> touch_scale) {
  return screen_height - 16 * touch_scale.value_or(0) - 56;
}

void pause_area_body(ui::Ui& ui, bool touch, f32 available_height, bool rules_shown, const BodyContent& menu) {
  // The touch scale of the stored metrics (1 without them).
  const std::optional<ui::UiMetrics> m = ui::ui_metrics(ui.ctx());
  const f32 scale = m && m->is_touch ? m->interact_height / 44 : 1.0f;
  pause_menu_host(ui, touch ? std::optional<f32>(available_height) : std::nullopt,
                  touch ? std::optional<f32>(scale) : std::nullopt, rules_shown, menu);
}

void replay_area_body(ui::Ui& ui, const BodyContent& bar) {
  const f32 height = ui.spacing().interact_size.y;
  ui.horizontal([&](ui::Ui& row) {
    row.allocate_exact_size({0, height}, ui::Sense::hover());
    bar(row);
  });
}

void spawn_strip_body(ui::Ui& ui, const BodyContent& strip, std::optional<f32> column) {
  fixed_width_column(ui, std::min(column.value_or(SPAWN_STRIP_WIDTH), SPAWN_STRIP_WIDTH), true, strip);
}

f32 end_column_width(const EndColumnShape& c) {
  return std::min(c.screen_width - 48 * c.scale - 60, 620 * c.scale);
}

f32 end_story_height(const EndColumnShape& c) { return std::max(c.screen_height - 128 * c.scale - 44, 80.0f); }

f32 end_column_gap(const EndColumnShape& c) { return c.phone ? std::round(8 * c.scale * 32) / 32 : 8.0f; }

namespace {

// The buttons' row, centred in its column: laid out at the size it took the
// frame before (a row of its own would start at the column's left edge).
void centred_button_row(ui::Ui& ui, ui::Vec2 gap, const BodyContent& buttons) {
  const ui::Id id = ui.id().with("end_buttons_row");
  const ui::Vec2 last = ui.ctx().data().get_temp<ui::Vec2>(id).value_or(ui::Vec2{0, 0});
  const auto [rect, _] = ui.allocate_exact_size(last, ui::Sense::hover());
  const f32 height = last.y > 0 ? last.y : ui.style().spacing.interact_size.y;
  // The room is the row's own size: the box around the column measures it.
  const ui::Rect room{rect.min, {rect.min.x + std::max(last.x, 1.0f), rect.min.y + height}};
  ui::Ui row = ui.child_ui_with_id(room, ui::Layout::left_to_right(ui::Align::Center), id);
  auto style = std::make_shared<ui::Style>(row.style());
  style->spacing.item_spacing = gap;
  row.set_style(style);
  buttons(row);
  const ui::Vec2 used = row.min_rect().size();
  if (used != last) {
    ui.ctx().data().insert_temp(id, used);
    ui.ctx().request_repaint();
  }
}

}  // namespace

void end_screen_lower_column(ui::Ui& ui, const EndColumnShape& shape, const BodyContent& chronicle,
                             const BodyContent& buttons) {
  if (!shape.phone) {
    chronicle(ui);
    ui.add_space(end_column_gap(shape));
    centred_button_row(ui, {8, ui.style().spacing.item_spacing.y}, buttons);
    return;
  }
  const f32 width = std::max(end_column_width(shape), 0.0f);
  shrinking_scroll(ui, "end_story", width, end_story_height(shape), chronicle);
  ui.add_space(end_column_gap(shape));
  centred_button_row(ui, {8 * shape.scale, 8 * shape.scale}, buttons);
}

void end_area_body(ui::Ui& ui, const BodyContent& story) { fixed_width_column(ui, END_AREA_WIDTH, true, story); }

void net_banner_body(ui::Ui& ui, const BodyContent& banner) { fixed_width_column(ui, NET_BANNER_WIDTH, true, banner); }

void objectives_area_body(ui::Ui& ui, f32 width, const BodyContent& goals) { fixed_width_column(ui, width, false, goals); }

namespace {

constexpr ui::Color32 SHARE_CAPTION = ui::Color32::from_rgb(196, 204, 222);

void with_item_spacing(ui::Ui& ui, ui::Vec2 spacing) {
  ui::Style style = ui.style();
  style.spacing.item_spacing = spacing;
  ui.set_style(std::make_shared<const ui::Style>(std::move(style)));
}

}  // namespace

void share_panel_body(ui::Ui& ui, f32 scale, const BodyContent& presets, const BodyContent& stepper) {
  with_item_spacing(ui, {SHARE_PANEL_GAP, SHARE_PANEL_GAP});
  ui::Label(ui::LayoutJob::simple_singleline(std::string(SHARE_PANEL_CAPTION), ui::body_font(13 * scale), SHARE_CAPTION))
      .ui(ui);
  ui.horizontal([&](ui::Ui& row) { presets(row); });
  ui.horizontal([&](ui::Ui& row) { stepper(row); });
}

f32 updates_sheet_width(const UpdatesSheetShape& shape) {
  if (shape.touch) return std::min(560 * shape.scale, shape.screen_width - 32 * shape.scale);
  return std::min(shape.screen_width - 32, 620.0f);
}

void updates_sheet_body(ui::Ui& ui, const UpdatesSheetShape& shape, bool& close, const BodyContent& contents) {
  const f32 width = std::max(updates_sheet_width(shape), 0.0f);
  const f32 s = shape.touch ? shape.scale : 1.0f;
  fixed_width_column(ui, width, false, [&](ui::Ui& column) {
    if (const std::optional<ui::Response> button = sheet_title_bar(column, UPDATES_SHEET_TITLE, true, shape.touch, s);
        button && button->clicked())
      close = true;
    if (!shape.no_separator) {
      const ui::Rect line = column.allocate_exact_size({width, 1}, ui::Sense::hover()).first;
      column.painter().hline(line.min.x, line.max.x, line.center().y, ui::Stroke{1, ui::Color32::from_rgb(70, 78, 96)});
    }
    contents(column);
  });
}

}  // namespace wq::hud
