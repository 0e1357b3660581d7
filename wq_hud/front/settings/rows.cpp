#include "wq_hud/front/settings/rows.h"

#include <algorithm>
#include <cmath>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/chips.h"
#include "wq_ui/widgets/choice_rows.h"
#include "wq_ui/widgets/focus_groups.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/slider.h"
#include "wq_ui/widgets/switches.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

// The label of a choice or slider row, as that row's layout places it; where
// the control starts and the label's response.
struct RowLabel {
  f32 control_x = 0;
  f32 top = 0;
  ui::Response response;
};
RowLabel row_label(ui::Ui& ui, const RowLayout& layout, std::string_view label) {
  const bool touch = layout.touch != 0;
  const ui::Color32 colour = ui.is_enabled() ? ui::LIGHT_TEXT : ui::DIM_TEXT;
  const std::string text(ui::touch_wording(touch, label).text());
  auto galley = ui.ctx().layout_no_wrap(text, ui::body_font(touch ? 15 * layout.scale : 13), colour);
  const f32 x = cursor_x_of(ui), y = cursor_y_of(ui);
  const ui::Id id = ui.id().with("settings_label").with(label);
  if (layout.stacked) {
    ui::Response r = painted_label(ui, {x, y}, galley, colour, id);
    ui.add_space(space_q(galley->size().y + 4 * layout.g()));
    return {x, cursor_y_of(ui), r};
  }
  ui::Response r = painted_label(ui, {x, y + (layout.row_height - galley->size().y) / 2}, galley, colour, id);
  return {x + layout.label_width + layout.gap, y, r};
}

}  // namespace

ui::Response painted_label(ui::Ui& ui, ui::Pos2 at, const std::shared_ptr<const ui::Galley>& galley, ui::Color32 colour,
                           ui::Id id) {
  ui.painter().galley(at, galley, colour);
  const ui::Response r = ui.interact(ui::Rect::from_min_size(at, galley->size()), id, ui::Sense::hover());
  r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, ui.is_enabled(), galley->text()));
  return r;
}

f32 space_q(f32 points) { return std::round(points * 32.0f) / 32.0f; }

u32 volume_percent(f32 value) {
  if (std::isnan(value)) return 0;
  return static_cast<u32>(std::clamp(std::round(value * 100.0f), 0.0f, 100.0f));
}

SwitchRowResult settings_rows(ui::Ui& ui, bool& value, const SwitchRow& row) {
  const bool touch = row.touch != 0;
  const f32 g = touch ? row.scale : 1.0f;
  const bool interactive = row.mode == SwitchMode::Normal && ui.is_enabled();
  const ui::Color32 label_colour = ui.is_enabled() && row.mode != SwitchMode::Dimmed ? ui::LIGHT_TEXT : ui::DIM_TEXT;
  ui::Context& ctx = ui.ctx();
  const std::string text(ui::touch_wording(touch, row.label).text());
  auto label = ctx.layout_no_wrap(text, ui::body_font(touch ? 15 * row.scale : 13), label_colour);
  const ui::Vec2 track = touch ? ui::Vec2{46 * row.scale, 26 * row.scale} : ui::Vec2{34, 18};
  std::shared_ptr<const ui::Galley> badge;
  f32 badge_w = 0;
  if (!touch && !row.key_badge.empty()) {
    badge = ctx.layout_no_wrap(std::string(row.key_badge), ui::display_font(11), ui::INK_FILL);
    badge_w = std::max(badge->size().x + 8, 16.0f);
  }
  const f32 lock_side = touch ? 14 * row.scale : 12;
  const f32 width = label->size().x + track.x + 12 * g + (row.mode == SwitchMode::Locked ? 8 * g + lock_side : 0.0f) +
                    (badge ? badge_w + 8 : 0.0f);
  const f32 height = touch ? 48 * row.scale : 40;
  auto [rect, response] = ui.allocate_exact_size({width, height}, interactive ? ui::Sense::click() : ui::Sense::hover());
  if (interactive && response.clicked()) {
    value = !value;
    response.mark_changed();
  }
  const f32 cy = rect.center().y;
  const ui::Rect switch_rect = ui::Rect::from_min_size({rect.min.x, cy - track.y / 2}, track);
  ui::Painter& p = ui.painter();
  f32 x = ui::icon_toggle(p, switch_rect, value, row.mode, response.hovered() && interactive, touch, row.scale) + 12 * g;
  if (badge) {
    const ui::Rect box = ui::Rect::from_min_size({x, cy - 8}, {badge_w, 16});
    p.rect_filled(box, ui::CornerRadius::same(4), interactive ? ui::AMBER : ui::RIM);
    p.galley(box.center() - badge->size() / 2, badge, ui::INK_FILL);
    x = box.max.x + 8;
  }
  p.galley({x, cy - label->size().y / 2}, label, label_colour);
  ui::settings_control(response, interactive, value && row.mode != SwitchMode::Locked, row.label);
  ui::paint_focus_ring(ui, response, rect, 8 * g, touch, row.scale, row.label, false);
  if (!touch && !row.hover.empty()) response = ui::hover_text(response, row.hover);
  return {response, x};
}

bool settings_switch_row(ui::Ui& ui, bool touch, f32 scale, bool& value, const SwitchRow& row, const RowCaption& caption) {
  SwitchRow drawn = row;
  drawn.hover = caption.kind == CaptionKind::Hint && !touch ? caption.text : std::string_view{};
  const SwitchRowResult r = settings_rows(ui, value, drawn);
  if (caption.kind == CaptionKind::Below || (caption.kind == CaptionKind::Hint && touch))
    settings_caption(ui, touch, scale, r.label_x, r.response.rect().center().y + (touch ? 13 * scale : 9), caption.text,
                     CAPTION_COLOUR);
  return r.response.changed();
}

std::vector<usize> settings_switch_grid(ui::Ui& ui, const RowLayout& layout, std::vector<SwitchItem>& items) {
  std::vector<usize> changed;
  const bool touch = layout.touch != 0;
  if (touch) {
    for (usize i = 0; i < items.size(); ++i)
      if (settings_switch_row(ui, true, layout.scale, *items[i].value, items[i].row, items[i].caption)) changed.push_back(i);
    return changed;
  }
  const usize n = items.size();
  const usize rows = std::max<usize>(n - n / 2, 1);
  const f32 avail = ui.available_width();
  const f32 column = std::floor(avail / 2);
  const ui::Pos2 at{cursor_x_of(ui), cursor_y_of(ui)};
  for (usize i = 0; i < n; ++i) {
    const f32 cx = at.x + static_cast<f32>(i / rows) * column;
    const f32 cy = at.y + static_cast<f32>(i % rows) * layout.row_height;
    const ui::Rect cell = ui::Rect::from_min_size({cx, cy}, {column, layout.row_height});
    ui::Ui child = ui.child_ui_with_id(cell, ui::Layout::top_down(ui::Align::Min),
                                       ui.id().with("settings_switch").with(items[i].row.label));
    SwitchRow row = items[i].row;
    row.hover = items[i].caption.kind == CaptionKind::Hint ? items[i].caption.text : std::string_view{};
    if (settings_rows(child, *items[i].value, row).response.changed()) changed.push_back(i);
  }
  ui.advance_cursor_after_rect(
      ui::Rect{at, {at.x + avail, at.y + static_cast<f32>(rows) * layout.row_height}});
  return changed;
}

std::pair<bool, usize> option_grid(ui::Ui& ui, f32 scale, const std::vector<OptionEntry>& entries) {
  std::pair<bool, usize> answer{false, 0};
  if (entries.empty()) return answer;
  f32 widest = 0;
  for (const OptionEntry& e : entries)
    widest = std::max(widest, ui.ctx().layout_no_wrap(e.label, ui::body_font(15 * scale), CAPTION_COLOUR)->size().x);
  const f32 cell = std::max(26 * scale + widest, 64 * scale);
  const f32 gap = 8 * scale;
  const f32 avail = ui.available_width();
  const usize n = entries.size();
  usize columns = std::max<usize>(1, static_cast<usize>(std::floor((avail + gap) / (cell + gap))));
  const usize rows = (n + columns - 1) / columns;
  columns = (n + rows - 1) / rows;
  const f32 width = (avail - gap * static_cast<f32>(columns - 1)) / static_cast<f32>(columns);
  const bool details = std::ranges::any_of(entries, [](const OptionEntry& e) { return e.detail.has_value(); });
  const f32 height = (details ? 64 : 48) * scale;
  const ui::Id group = ui::focus_group_frame(ui.ctx(), ui.id().value());
  // The gap stands between the cells of a row and between the rows.
  ui.vertical([&](ui::Ui& column) {
    ui::Style style = column.style();
    style.spacing.item_spacing = {gap, gap};
    column.set_style(std::make_shared<const ui::Style>(std::move(style)));
    for (usize first = 0; first < n; first += columns) {
      column.horizontal([&](ui::Ui& row) {
        for (usize i = first; i < std::min(n, first + columns); ++i) {
          const ui::ButtonSpec spec{.scale = scale,
                                    .label = entries[i].label,
                                    .second_line = entries[i].detail,
                                    .size = ui::button_size::Fixed{width, height},
                                    .kind = entries[i].current ? ui::ButtonKind::Primary : ui::ButtonKind::Plain};
          if (ui::lit_button(row, spec).clicked() && !answer.first) answer = {true, i};
        }
      });
    }
  });
  ui::focus_keys_step(ui.ctx(), group);
  return answer;
}

std::pair<bool, usize> settings_choice_row(ui::Ui& ui, const RowLayout& layout, std::string_view label,
                                           const RowCaption& caption, const std::vector<ChoiceOption>& options) {
  const bool touch = layout.touch != 0;
  const f32 x = cursor_x_of(ui);
  const f32 avail = ui.available_width();
  RowLabel head = row_label(ui, layout, label);
  if (!touch && !layout.stacked && caption.kind == CaptionKind::Hint && !caption.text.empty())
    ui::hover_text(head.response, caption.text);
  const ui::Rect area{{head.control_x, head.top},
                      {std::max(x + avail, head.control_x), head.top + layout.row_height}};
  ui::Ui row = ui.child_ui_with_id(area, touch ? ui::Layout::top_down(ui::Align::Min) : ui::Layout::left_to_right(ui::Align::Center),
                                   ui.id().with("settings_row").with(label));
  ui::Style style = row.style();
  style.spacing.item_spacing = {8 * layout.g(), 8 * layout.g()};
  row.set_style(std::make_shared<const ui::Style>(std::move(style)));
  std::pair<bool, usize> answer{false, 0};
  // The focus keys move between this row's options.
  const ui::Id group = ui::focus_group_begin(ui.ctx(), label);
  if (touch) {
    // The touch layout offers the options as a grid of large buttons.
    std::vector<OptionEntry> entries;
    entries.reserve(options.size());
    for (const ChoiceOption& o : options) entries.push_back({o.label, o.selected, std::nullopt});
    answer = option_grid(row, layout.scale, entries);
  } else {
    for (usize i = 0; i < options.size(); ++i) {
      ui::Response chip = ui::steady_chip(row, options[i].label, options[i].selected, std::nullopt);
      if (caption.kind == CaptionKind::Hint) chip = ui::hover_text(chip, caption.text);
      if (chip.clicked() && !answer.first) answer = {true, i};
    }
  }
  ui::focus_keys_step(ui.ctx(), group);
  const f32 bottom = std::max({row.min_rect().max.y, head.top, head.top + layout.row_height});
  ui.advance_cursor_after_rect(ui::Rect{{x, head.top}, {x + avail, bottom}});
  if (caption.kind == CaptionKind::Below || (caption.kind == CaptionKind::Hint && touch))
    settings_caption(ui, touch, layout.scale, head.control_x, std::max(row.min_rect().max.y, head.top), caption.text,
                     CAPTION_COLOUR);
  return answer;
}

bool toggle_with_hint(ui::Ui& ui, f32 s, std::string_view label, std::string_view hint, bool& value) {
  const ui::Response toggle = ui::labelled_switch(ui, value, label, 14 * s, ui::LIGHT_TEXT, ui::SwitchState::Active);
  ui::Label(ui::LayoutJob::simple(std::string(hint), ui::body_font(13 * s), ui::SOFT_OUTLINE, ui.available_width())).ui(ui);
  return toggle.changed();
}

ui::Response scaled_choice_chip(ui::Ui& ui, std::string_view label, bool selected, std::optional<f32> scale) {
  if (!scale) return ui::choice_chip(ui, label, selected);
  return ui::lit_chip(ui, ui::ChipSpec{.scale = scale,
                                       .style = ui::ChipStyle::Chip,
                                       .selected = static_cast<u8>(selected ? 1 : 0),
                                       .label = label});
}

std::optional<usize> choice_chips(ui::Ui& ui, f32 scale, std::span<const std::pair<std::string, bool>> choices) {
  std::optional<usize> chosen;
  ui.horizontal([&](ui::Ui& row) {
    for (usize i = 0; i < choices.size(); ++i)
      if (scaled_choice_chip(row, choices[i].first, choices[i].second, scale).clicked()) chosen = i;
  });
  return chosen;
}

std::optional<usize> choice_row(ui::Ui& ui, std::optional<f32> scale,
                                std::span<const std::pair<std::string, bool>> choices) {
  if (scale) return choice_chips(ui, *scale, choices);
  std::optional<usize> chosen;
  ui.horizontal([&](ui::Ui& row) {
    for (usize i = 0; i < choices.size(); ++i)
      if (ui::choice_chip(row, choices[i].first, choices[i].second).clicked()) chosen = i;
  });
  return chosen;
}

bool settings_slider_row(ui::Ui& ui, const RowLayout& layout, std::string_view label, f32& value) {
  const bool touch = layout.touch != 0;
  u32 percent = volume_percent(value);
  const f32 x = cursor_x_of(ui);
  const f32 avail = ui.available_width();
  const RowLabel head = row_label(ui, layout, label);
  const ui::Rect area{{head.control_x, head.top},
                      {std::max(x + avail, head.control_x), head.top + layout.row_height}};
  ui::Ui row = ui.child_ui_with_id(area, ui::Layout::left_to_right(ui::Align::Center), ui.id().with("settings_row").with(label));
  const ui::SliderSpec spec{.scale = touch ? std::optional<f32>(layout.scale) : std::nullopt,
                            .label = label,
                            .unit = "%",
                            .min = 0,
                            .max = 100,
                            .step = 5};
  const ui::Response r = ui::themed_slider(row, percent, spec);
  const f32 bottom = std::max({row.min_rect().max.y, head.top, head.top + layout.row_height});
  ui.advance_cursor_after_rect(ui::Rect{{x, head.top}, {x + avail, bottom}});
  if (!r.changed()) return false;
  value = static_cast<f32>(percent) / 100.0f;
  return true;
}

void settings_caption(ui::Ui& ui, bool touch, f32 scale, f32 x, f32 y, std::string_view text, ui::Color32 colour) {
  const f32 g = touch ? scale : 1.0f;
  const std::string words(ui::touch_wording(touch, text).text());
  const f32 wrap = std::max(ui.max_rect().max.x - x, 40.0f);
  auto galley = ui.ctx().layout_wrapped(words, ui::body_font(touch ? 13 * scale : 12), colour, wrap);
  const ui::Pos2 at{x, y + 4 * g};
  painted_label(ui, at, galley, colour, ui.id().with("settings_caption").with(text));
  const f32 bottom = at.y + galley->size().y;
  const f32 top = cursor_y_of(ui);
  if (top < bottom) ui.add_space(space_q(bottom - top));
}

}  // namespace wq::hud
