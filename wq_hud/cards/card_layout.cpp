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

}  // namespace

ui::Response body_text_scaled(ui::Ui& ui, f32 s, std::string_view text) {
  return ui::Label(ui::LayoutJob::simple(std::string(text), ui::body_font(13 * s), CARD_LAYOUT_PALE,
                                         ui.available_width()))
      .ui(ui);
}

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
    row.add_enabled_ui(row.is_enabled() && value > low, [&](ui::Ui& u) {
      const ui::ButtonSpec minus{.scale = s, .label = "\u2212", .size = ui::button_size::Fixed{44 * s, 44 * s}};
      if (ui::lit_button(u, minus).clicked() && value > low) --value;
    });
    row.add_space(4 * s);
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
    row.add_space(4 * s);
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
