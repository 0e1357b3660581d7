#include "wq_hud/cards/card_layout.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/chips.h"
#include "wq_ui/widgets/fit_text.h"
#include "wq_ui/widgets/focus_groups.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/switches.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 CARD_LAYOUT_LIGHT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 CARD_LAYOUT_PALE = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 CARD_LAYOUT_DIM = ui::Color32::from_rgb(132, 142, 166);
constexpr ui::Color32 CARD_LAYOUT_AMBER = ui::Color32::from_rgb(255, 179, 71);
constexpr ui::Color32 CARD_LAYOUT_GROUND = ui::Color32::from_rgb(30, 37, 54);
constexpr ui::Color32 CARD_LAYOUT_PRESSED = ui::Color32::from_rgb(46, 56, 80);
constexpr ui::Color32 CARD_LAYOUT_EDGE = ui::Color32::from_rgb(58, 68, 92);

ui::CornerRadius card_layout_corner(f32 s) {
  return ui::CornerRadius::same(ui::CornerRadius::clamp_round(std::round(10 * s)));
}

f32 card_layout_32nds(f32 v) { return std::round(v * 32) / 32; }

}  // namespace


void phone_page_header(ui::Ui& ui, ui::Rect band, f32 s, std::string_view title,
                       std::span<const std::string_view> lines) {
  ui::Painter& p = ui.painter();
  const auto head = ui.ctx().layout_no_wrap(std::string(title), ui::display_font(24 * s), CARD_LAYOUT_AMBER);
  const f32 mid = 0.5f * (band.min.y + band.max.y);
  p.galley({band.min.x, mid - head->size().y / 2}, head, CARD_LAYOUT_AMBER);
  ui.interact(ui::Rect::from_min_size({band.min.x, mid - head->size().y / 2}, head->size()),
              ui.id().with("phone_page_header_title"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(title)));
  if (lines.empty()) return;
  const f32 wrap = std::max(band.width() - head->size().x - 24 * s, 60 * s);
  std::vector<std::shared_ptr<const ui::Galley>> shown;
  f32 block = 0;
  for (usize i = 0; i < std::min<usize>(lines.size(), 2); ++i) {
    shown.push_back(ui.ctx().layout_wrapped(std::string(lines[i]), ui::body_font(13 * s), CARD_LAYOUT_PALE, wrap));
    block += shown.back()->size().y;
  }
  f32 y = mid - block / 2;
  for (usize i = 0; i < shown.size(); ++i) {
    const ui::Pos2 at{band.max.x - shown[i]->size().x, y};
    p.galley(at, shown[i], CARD_LAYOUT_PALE);
    ui.interact(ui::Rect::from_min_size(at, shown[i]->size()), ui.id().with("phone_page_header_line").with(u64{i}),
                ui::Sense::hover())
        .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(lines[i])));
    y += shown[i]->size().y;
  }
}

bool switch_row(ui::Ui& ui, f32 s, std::string_view title, std::optional<std::string_view> detail, bool& value) {
  const f32 w = ui.available_width();
  const f32 wrap = std::max(w - 82 * s, 60.0f);
  const bool enabled = ui.is_enabled();
  const ui::Color32 title_colour = enabled ? CARD_LAYOUT_LIGHT : CARD_LAYOUT_DIM;
  const auto head = ui.ctx().layout_wrapped(std::string(title), ui::body_font(15 * s), title_colour, wrap);
  std::shared_ptr<const ui::Galley> note;
  if (detail) note = ui.ctx().layout_wrapped(std::string(*detail), ui::body_font(13 * s), CARD_LAYOUT_PALE, wrap);
  const f32 text_block = head->size().y + (note ? note->size().y + 2 : 0);
  const f32 height = std::max(20 * s + text_block, 48 * s);
  auto [rect, response] = ui.allocate_exact_size({w, height}, ui::Sense::click());
  ui::Painter& p = ui.painter();
  const bool pressed = enabled && response.is_pointer_button_down_on();
  p.rect_filled(rect, card_layout_corner(s), pressed ? CARD_LAYOUT_PRESSED : CARD_LAYOUT_GROUND);
  p.rect_stroke(rect, card_layout_corner(s), ui::Stroke{1, CARD_LAYOUT_EDGE});
  const f32 left = rect.min.x + 14 * s;
  const f32 top = rect.center().y - text_block / 2;
  p.galley({left, top}, head, title_colour);
  if (note) p.galley({left, top + head->size().y + 2}, note, CARD_LAYOUT_PALE);
  const f32 cx = rect.max.x - 14 * s - 23 * s;
  const ui::Rect knob = ui::Rect::from_center_size({cx, rect.center().y}, {46 * s, 26 * s});
  ui::icon_toggle(p, knob, value, enabled ? ui::SwitchMode::Normal : ui::SwitchMode::Dimmed, response.hovered(), true,
                  s);
  bool flipped = false;
  if (enabled && response.clicked()) {
    value = !value;
    response.mark_changed();
    flipped = true;
  }
  ui::settings_control(response, enabled, value, title);
  ui::paint_focus_ring(ui, response, rect, 10 * s, true, s, title, false);
  return flipped;
}

bool check_row(ui::Ui& ui, ui::Vec2 size, f32 s, std::optional<std::string_view> title,
               std::optional<std::string_view> detail, u8 state, bool& value) {
  const bool live = state == 0 && ui.is_enabled();
  auto [rect, response] = ui.allocate_exact_size(size, live ? ui::Sense::click() : ui::Sense::hover());
  ui::Painter& p = ui.painter();
  const ui::SwitchMode mode = state == 0 ? ui::SwitchMode::Normal : state == 1 ? ui::SwitchMode::Dimmed : ui::SwitchMode::Locked;
  const ui::Rect knob{{rect.min.x, rect.center().y - 13 * s}, {rect.min.x + 46 * s, rect.center().y + 13 * s}};
  const f32 right = ui::icon_toggle(p, knob, value, mode, live && response.hovered(), true, s);
  const f32 start = right + 12 * s;
  const f32 wrap = std::max(rect.max.x - start, 40 * s);
  const ui::Color32 title_colour = state == 1 ? CARD_LAYOUT_DIM : CARD_LAYOUT_LIGHT;
  const ui::Color32 detail_colour = state == 1 ? CARD_LAYOUT_DIM : CARD_LAYOUT_PALE;
  std::shared_ptr<const ui::Galley> head, note;
  if (title) head = ui.ctx().layout_wrapped(std::string(*title), ui::body_font(15 * s), title_colour, wrap);
  if (detail) {
    const std::optional<ui::UiMetrics> metrics = ui::ui_metrics(ui.ctx());
    const ui::Wording words = ui::touch_wording(metrics && metrics->is_touch, *detail);
    note = ui::ellipsize_text(ui.ctx(), words.text(), ui::body_font(13 * s), detail_colour, wrap, title ? 1 : 2);
  }
  const f32 block = (head ? head->size().y : 0) + (head && note ? 2 : 0) + (note ? note->size().y : 0);
  f32 y = rect.center().y - block / 2;
  if (head) {
    p.galley({start, y}, head, title_colour);
    y += head->size().y + 2;
  }
  if (note) p.galley({start, y}, note, detail_colour);
  bool flipped = false;
  if (live && response.clicked()) {
    value = !value;
    response.mark_changed();
    flipped = true;
  }
  const std::string label(title.value_or(detail.value_or("")));
  ui::settings_control(response, live, state == 2 ? false : value, label);
  ui::paint_focus_ring(ui, response, rect, 8 * s, true, s, label, false);
  return flipped;
}

void scrub_drag_step(f32& remainder, f32 dx, f32 s, u32& value, u32 low, u32 high) {
  const f32 step = 14 * s;
  remainder += dx;
  while (remainder >= step) {
    remainder -= step;
    if (value < high) ++value;
  }
  while (remainder <= -step) {
    remainder += step;
    if (value > low) --value;
  }
}

bool scrub_stepper(ui::Ui& ui, f32 s, u32& value, u32 low, u32 high, std::string_view label) {
  const u32 entry = value;
  const u32 top = std::max(low, high);
  value = std::clamp(value, low, top);
  bool changed = value != entry;
  ui.horizontal([&](ui::Ui& row) {
    // The minus button, the field and the plus button stand 4 x s apart.
    auto spaced = std::make_shared<ui::Style>(row.style());
    spaced->spacing.item_spacing.x = 4 * s;
    row.set_style(std::move(spaced));
    row.add_enabled_ui(row.is_enabled() && value > low, [&](ui::Ui& u) {
      const ui::ButtonSpec minus{.scale = s, .label = "\u2212", .size = ui::button_size::Fixed{44 * s, 44 * s}};
      if (ui::lit_button(u, minus).clicked() && value > low) --value;
    });
    auto [rect, response] = row.allocate_exact_size({56 * s, 44 * s}, ui::Sense::click_and_drag());
    const ui::Id memo = response.id().with("scrub_rest");
    if (response.drag_started()) row.ctx().data().insert_temp<f32>(memo, 0.0f);
    if (response.dragged()) {
      f32 rest = row.ctx().data().get_temp<f32>(memo).value_or(0.0f);
      scrub_drag_step(rest, response.drag_delta().x, s, value, low, top);
      row.ctx().data().insert_temp<f32>(memo, rest);
    }
    ui::Painter& p = row.painter();
    p.rect_filled(rect, card_layout_corner(s), CARD_LAYOUT_GROUND);
    p.rect_stroke(rect, card_layout_corner(s), ui::Stroke{1, CARD_LAYOUT_EDGE});
    const ui::Color32 ink = row.is_enabled() ? CARD_LAYOUT_LIGHT : CARD_LAYOUT_DIM;
    const std::string number = fmt::format("{}", value);
    const auto g = row.ctx().layout_no_wrap(number, ui::body_font(16 * s), ink);
    p.galley(rect.center() - g->size() * 0.5f, g, ink);
    row.add_enabled_ui(row.is_enabled() && value < top, [&](ui::Ui& u) {
      const ui::ButtonSpec plus{.scale = s, .label = "+", .size = ui::button_size::Fixed{44 * s, 44 * s}};
      if (ui::lit_button(u, plus).clicked() && value < top) ++value;
    });
    if (value != entry) {
      changed = true;
      response.mark_changed();
    }
    response.widget_info(ui::WidgetInfo::slider(row.is_enabled(), static_cast<f64>(value),
                                                label.empty() ? number : fmt::format("{} {}", label, number)));
  });
  return changed || value != entry;
}

usize button_grid_columns(usize count, f32 width, f32 cell, f32 s) {
  if (count == 0) return 1;
  const f32 gap = 8 * s;
  usize columns = static_cast<usize>(std::max(1.0f, std::floor((width + gap) / (cell + gap))));
  const usize rows = (count + columns - 1) / columns;
  columns = (count + rows - 1) / rows;
  return std::max<usize>(columns, 1);
}

std::optional<usize> button_grid(ui::Ui& ui, f32 s, std::span<const GridButton> buttons) {
  std::optional<usize> hit;
  if (buttons.empty()) return hit;
  f32 widest = 0;
  for (const GridButton& b : buttons)
    widest = std::max(widest, ui.ctx().layout_no_wrap(b.label, ui::body_font(15 * s), CARD_LAYOUT_LIGHT)->size().x);
  const f32 cell = std::max(26 * s + widest, 64 * s);
  const f32 width = ui.available_width();
  const usize columns = button_grid_columns(buttons.size(), width, cell, s);
  const f32 gap = 8 * s;
  const f32 button = (width - gap * static_cast<f32>(columns - 1)) / static_cast<f32>(columns);
  const ui::Id group = ui::focus_group_frame(ui.ctx(), ui.id().value());
  for (usize first = 0; first < buttons.size(); first += columns) {
    if (first > 0) ui.add_space(card_layout_32nds(gap));
    ui.horizontal([&](ui::Ui& row) {
      for (usize i = first; i < std::min(buttons.size(), first + columns); ++i) {
        if (i > first) row.add_space(gap);
        const ui::ButtonSpec face{.scale = s,
                                  .label = buttons[i].label,
                                  .second_line = buttons[i].detail,
                                  .size = ui::button_size::Fixed{button, 48 * s},
                                  .kind = buttons[i].kind};
        if (ui::lit_button(row, face).clicked()) hit = i;
      }
    });
  }
  ui::focus_keys_step(ui.ctx(), group);
  return hit;
}

std::optional<usize> label_button_grid(ui::Ui& ui, f32 s,
                                       std::span<const std::pair<std::string, ui::ButtonKind>> buttons) {
  std::vector<GridButton> grid;
  grid.reserve(buttons.size());
  for (const auto& [label, kind] : buttons) grid.push_back({.label = label, .kind = kind});
  return button_grid(ui, s, grid);
}

std::vector<std::vector<usize>> pause_menu_rows(std::span<const u8> kinds) {
  std::vector<std::vector<usize>> rows;
  for (usize i = 0; i < kinds.size(); ++i)
    if (kinds[i] == 0) rows.push_back({i});
  for (usize i = 0; i < kinds.size(); ++i)
    if (kinds[i] == 1 || kinds[i] == 2) rows.push_back({i});
  std::vector<usize> middle, late, late_eight;
  for (usize i = 0; i < kinds.size(); ++i) {
    if (kinds[i] >= 3 && kinds[i] <= 7) middle.push_back(i);
    else if (kinds[i] == 8) late_eight.push_back(i);
    else if (kinds[i] > 8) late.push_back(i);
  }
  late.insert(late.end(), late_eight.begin(), late_eight.end());
  for (const std::vector<usize>* group : {&middle, &late}) {
    std::optional<usize> waiting;
    for (usize i : *group) {
      if (kinds[i] == 3 || kinds[i] == 8) {
        if (waiting) rows.push_back({*waiting});
        waiting.reset();
        rows.push_back({i});
      } else if (waiting) {
        rows.push_back({*waiting, i});
        waiting.reset();
      } else {
        waiting = i;
      }
    }
    if (waiting) rows.push_back({*waiting});
  }
  return rows;
}

}  // namespace wq::hud
