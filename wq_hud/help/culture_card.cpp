#include "wq_hud/help/culture_card.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "wq_hud/cultures/face.h"
#include "wq_hud/help/rows.h"
#include "wq_hud/panels/culture_chips.h"
#include "wq_hud/research/lanes.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/culture_sigil.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

// The ITEM row's kind: its glyph, and the row that shows the item's shape.
constexpr u8 ITEM_ROW_GLYPH = 3;

constexpr f32 TERM_COLUMN = 132;
constexpr f32 CAPTION_COLUMN = 72;

std::string card_wording(const HelpTouch& touch, std::string_view text) {
  return std::string(ui::touch_wording(touch.touch, text).text());
}

ui::Response card_wrapped(ui::Ui& ui, std::string text, f32 size, ui::Color32 colour) {
  const f32 wrap = std::max(ui.available_width(), 24.0f);
  return ui::Label(ui::LayoutJob::simple(std::move(text), ui::body_font(size), colour, wrap)).ui(ui);
}

// A top-aligned row whose first column is exactly `width` wide whatever it
// holds; the second column wraps in what is left.
ui::Response fixed_column_row(ui::Ui& ui, f32 width, const std::function<void(ui::Ui&)>& first,
                              const std::function<void(ui::Ui&)>& second) {
  const ui::Layout layout = ui.layout().prefer_right_to_left() ? ui::Layout::right_to_left(ui::Align::Min)
                                                                : ui::Layout::left_to_right(ui::Align::Min);
  return ui
      .with_layout(layout,
                   [&](ui::Ui& row) {
                     const ui::Rect free = row.available_rect_before_wrap();
                     const f32 left = layout.prefer_right_to_left() ? free.max.x - width : free.min.x;
                     ui::Ui column = row.child_ui(ui::Rect{{left, free.min.y}, {left + width, free.max.y}},
                                                  ui::Layout::top_down(ui::Align::Min));
                     first(column);
                     const f32 height = std::max(column.min_rect().height(), 0.0f);
                     row.allocate_exact_size({width, height}, ui::Sense::hover());
                     row.vertical([&](ui::Ui& rest) { second(rest); });
                   })
      .response;
}

}  // namespace

CultureColours culture_colours(u8 culture) {
  return {research::culture_colour(culture), research::culture_colour_light(culture)};
}

f32 culture_tile_size(const HelpTouch& touch) { return touch.touch ? 40 * touch.scale : 48; }

ui::Response rule_row(ui::Ui& ui, std::string_view caption, std::string_view text, const HelpTouch& touch) {
  const std::string line = card_wording(touch, text);
  const f32 size = touch.size(15, 13);
  if (touch.touch)
    return ui
        .vertical([&](ui::Ui& block) {
          ui::dim_caption_label(block, caption, true, touch.scale);
          card_wrapped(block, line, size, HELP_BODY);
        })
        .response;
  const f32 column = CAPTION_COLUMN - ui.spacing().item_spacing.x;
  return fixed_column_row(
      ui, column, [&](ui::Ui& c) { ui::dim_caption_label(c, caption, false, 1.0f); },
      [&](ui::Ui& rest) { card_wrapped(rest, line, size, HELP_BODY); });
}

ui::Response rule_paragraph(ui::Ui& ui, f32 indent, std::string_view text, ui::Color32 colour,
                            const HelpTouch& touch) {
  const std::string line = card_wording(touch, text);
  const f32 size = touch.size(15, 13);
  return ui
      .with_layout(ui::Layout::left_to_right(ui::Align::Min),
                   [&](ui::Ui& row) {
                     row.add_space(std::round(indent * 32) / 32);
                     row.vertical([&](ui::Ui& rest) { card_wrapped(rest, line, size, colour); });
                   })
      .response;
}

void culture_card_titles(ui::Ui& ui, f32 width, f32 touch_scale, const sim::CultureCard& card,
                         const HelpTouch& touch, ui::Color32 f) {
  set_item_spacing(ui, ui.spacing().item_spacing.x, 4 * touch_scale);
  const f32 wrap = std::max(width, 24.0f);
  auto line = [&](std::string_view text, ui::FontId font, ui::Color32 colour) {
    ui::Label(ui::LayoutJob::simple(card_wording(touch, text), std::move(font), colour, wrap)).ui(ui);
  };
  line(card.name, ui::display_font(touch.size(16, 16)), HELP_LABEL);
  line(card.tagline, ui::body_font(touch.size(12, 11)), f);
  line(card.motto, ui::body_font(touch.size(15, 13)), HELP_BODY);
  if (!card.description.empty()) line(card.description, ui::body_font(touch.size(13, 12)), HELP_BODY);
}

ui::Response culture_card_header(ui::Ui& ui, f32 tile, const sim::CultureCard& card, ui::Color32 c, ui::Color32 f,
                                 f32 touch_scale, const HelpTouch& touch) {
  return ui
      .with_layout(ui::Layout::left_to_right(ui::Align::Min),
                   [&](ui::Ui& row) {
                     const auto [rect, response] = row.allocate_exact_size({tile, tile}, ui::Sense::hover());
                     const ui::CornerRadius round = ui::CornerRadius::same(10);
                     row.painter().rect(rect, round, c.gamma_multiply(60.0f / 255.0f),
                                        {1, f.gamma_multiply(140.0f / 255.0f)});
                     std::vector<ui::Shape> shapes;
                     ui::paint_culture_sigil(shapes, ui::Rect::from_center_size(rect.center(), {0.74f * tile, 0.74f * tile}),
                                             card.id, f);
                     row.painter().extend(std::move(shapes));
                     const f32 width = row.available_width();
                     row.vertical([&](ui::Ui& titles) { culture_card_titles(titles, width, touch_scale, card, touch, f); });
                   })
      .response;
}

ui::Response culture_rows(ui::Ui& ui, const CultureInfoRow& row, f32 touch_scale, ui::Color32 f,
                          ItemShape item_shape, const HelpTouch& touch) {
  const f32 size = touch.size(13, 13);
  const std::string text = card_wording(touch, row.text);
  auto icon_cell = [&](ui::Ui& line) {
    const f32 box = 20 * touch_scale;
    const auto [rect, response] = line.allocate_exact_size({box, box}, ui::Sense::hover());
    std::vector<ui::Shape> shapes;
    paint_glyph(shapes, rect, row.glyph, f);
    line.painter().extend(std::move(shapes));
    ui::dim_caption_label(line, row.label, touch.touch, touch.scale);
    if (row.glyph == ITEM_ROW_GLYPH) paint_charge_pips(line, item_shape.filled, item_shape.count, f);
  };
  // The cell's line, centred in the width it is given.
  auto centred_cell = [&](ui::Ui& column) {
    column.with_layout(ui::Layout::top_down(ui::Align::Center), [&](ui::Ui& centre) {
      centre.horizontal([&](ui::Ui& line) { icon_cell(line); });
    });
  };
  if (touch.touch)
    return ui
        .vertical([&](ui::Ui& block) {
          set_item_spacing(block, block.spacing().item_spacing.x, 4 * touch_scale);
          centred_cell(block);
          card_wrapped(block, text, size, HELP_BODY);
          block.add_space(1 * touch_scale);
        })
        .response;
  return fixed_column_row(ui, TERM_COLUMN, centred_cell, [&](ui::Ui& rest) { card_wrapped(rest, text, size, HELP_BODY); });
}

}  // namespace wq::hud
