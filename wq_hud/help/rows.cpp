#include "wq_hud/help/rows.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "wq_game/setup/mode_rules.h"
#include "wq_hud/front/pages/mode_texts.h"
#include "wq_hud/front/pages/rules_card.h"
#include "wq_hud/help/topics.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

std::string worded(std::string_view text) { return std::string(ui::touch_wording(true, text).text()); }

}  // namespace

ui::Align help_scroll_align(f32 rect_height, f32 visible_height) {
  return rect_height < visible_height ? ui::Align::Center : ui::Align::Min;
}

ui::Response caption_row(ui::Ui& ui, std::string_view label, std::string_view text, bool phone, f32 scale) {
  if (ui::touch_layout_flag()) {
    return ui
        .vertical([&](ui::Ui& block) {
          ui::dim_caption(block, label, phone, scale);
          help_wrapped(block, worded(text), phone ? 15 * scale : 13, HELP_BODY);
        })
        .response;
  }
  return ui
      .horizontal([&](ui::Ui& row) { caption_columns(row, label, text, phone, scale); })
      .response;
}

ui::Response colour_text_row(ui::Ui& ui, std::string_view text, ui::Color32 colour) {
  const HelpMetrics m = help_metrics(ui);
  if (ui::touch_layout_flag()) return help_wrapped(ui, worded(text), m.touch ? 13 * m.s : 13, colour);
  return ui
      .horizontal([&](ui::Ui& row) { colour_text_columns(row, colour, text, m); })
      .response;
}

bool help_card(ui::Ui& ui, ui::Vec2 size, std::string_view title, std::string_view line, f32 s, bool phone,
               const std::function<f32(ui::Painter&, ui::Rect)>& mark) {
  const auto [rect, r] = ui.allocate_exact_size(size, ui::Sense::click());
  const bool lit = r.hovered() || r.is_pointer_button_down_on();
  ui::Painter& p = ui.painter();
  p.rect(rect, ui::CornerRadius::same(ui::CornerRadius::clamp_round(8 * s)),
         lit ? ui::Color32::from_rgb(46, 56, 80) : ui::Color32::from_rgb(30, 37, 54),
         {1, lit ? HELP_BODY : ui::Color32::from_rgb(58, 68, 92)});
  const f32 x = mark(p, rect);
  const f32 wrap = std::max(rect.max.x - 12 * s - x, 24.0f);
  const auto t = p.layout(std::string(title), ui::display_font(16 * s), HELP_LABEL, wrap);
  const auto l = p.layout(std::string(line), ui::body_font(phone ? 13 * s : 12), HELP_BODY, wrap);
  const f32 top = rect.center().y - (t->size().y + 2 * s + l->size().y) / 2;
  p.galley({x, top}, t, HELP_LABEL);
  p.galley({x, top + t->size().y + 2 * s}, l, HELP_BODY);
  r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, std::string(title)));
  return r.clicked();
}

void mode_card_content(ui::Ui& ui, u8 mode, bool greyed, ui::Color32 title, ui::Color32 body,
                       std::optional<std::string_view> target, std::string_view note) {
  const HelpMetrics m = help_metrics(ui);
  const f32 s = m.touch ? m.s : 1.0f;
  mode_list_entry(ui, mode, title, body, m.touch, s);
  // The playable modes' rules: how they are won and what is special in them.
  if (const std::optional<u8> game_mode = help_mode_game_mode(mode); game_mode && !greyed) {
    for (const RuleRow& row : {win_row(*game_mode), special_rule_row(*game_mode, {}, 1, false)}) {
      if (row.variants.empty()) continue;
      const ui::Response r = caption_row(ui, row.caption, row.variants.front(), m.touch, s);
      if (target && *target == row.variants.front()) outline_help_target(ui, r.rect());
    }
  }
  if (!note.empty()) colour_text_row(ui, note, body);
}

std::optional<u8> help_mode_game_mode(u8 mode) {
  if (mode < 5) return mode;
  if (mode == 6) return game::MODE_OUTSIDE_THREAT;
  return std::nullopt;
}

void mode_help_card(ui::Ui& ui, u8 mode, std::string_view note, std::optional<std::string_view> target, bool greyed) {
  const HelpMetrics m = help_metrics(ui);
  const f32 s = m.touch ? m.s : 1.0f;
  ui::BoxStyle style;
  style.fill = greyed ? ui::Color32::from_rgb(20, 24, 34) : ui::Color32::from_rgb(30, 37, 54);
  style.stroke = {1.5f, ui::Color32::from_rgb(58, 68, 92)};
  style.sheen_colour = ui::Color32::from_rgb(255, 179, 71);
  style.corner_radius = 10 * s;
  style.margin = m.touch ? ui::Vec2{12 * s, 12 * s} : ui::Vec2{10, 12};
  const ui::Color32 title = greyed ? HELP_DIM : HELP_LABEL;
  const ui::Color32 body = greyed ? HELP_DIM : HELP_BODY;
  const ui::Response card = ui::panel_frame_show(style, ui, [&](ui::Ui& inner) {
    mode_card_content(inner, mode, greyed, title, body, target, note);
    // Every card takes the page's whole width, however long its lines: the
    // cards stand as one column, not ragged by their texts.
    const f32 bottom = inner.min_rect().max.y;
    inner.advance_cursor_after_rect(ui::Rect{{inner.max_rect().min.x, bottom}, {inner.max_rect().max.x, bottom}});
  });
  if (target && mode < 7 && *target == HELP_MODE_NAMES[mode]) outline_help_target(ui, card.rect());
}

void outline_help_target(ui::Ui& ui, ui::Rect rect) {
  const ui::Rect grown = rect.expand(3).intersect(ui.clip_rect());
  ui.painter().rect_stroke(grown, ui::CornerRadius::same(4), {2, HELP_LABEL});
  ui.scroll_to_rect(rect, help_scroll_align(rect.height(), ui.clip_rect().height()));
}

}  // namespace wq::hud
