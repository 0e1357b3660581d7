#include "wq_hud/screens/culture_rules_panel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_hud/cultures/card_lines.h"
#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/colours.h"
#include "wq_hud/cultures/face.h"
#include "wq_hud/cultures/helpers.h"
#include "wq_hud/cultures/shapes.h"
#include "wq_hud/research/texts.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/culture_art.h"
#include "wq_ui/widgets/culture_sigil.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/panel_box.h"

namespace wq::hud {

namespace {

using HeadingLine = CardTextLine;

usize panel_char_count(std::string_view s) {
  usize n = 0;
  for (char c : s) n += (static_cast<u8>(c) & 0xC0) != 0x80;
  return n;
}

// The panel's heading is a card text block: with the hint, the hint over the
// pointed card's caption; else the card's name big and its description under
// it; the tagline between them.
std::vector<HeadingLine> rules_heading_lines(ui::Context& ctx, bool hint, std::optional<u8> v, ui::Color32 tint,
                                             f32 wrap) {
  if (!hint && !v) return {};
  const CultureCard* record = v && *v != RANDOM_CARD ? culture_by_id(*v) : nullptr;
  CardTextInput in{.accent = tint};
  if (hint) {
    in.heading = "Point at a card to read its rules.";
    in.sub_line = v.has_value();
    if (v) in.name = culture_card_caption(*v).first;
  } else {
    in.name = upper_title(*v);
    in.footer = *v == RANDOM_CARD ? std::string("Take it if you would rather find out than choose.")
                : record != nullptr ? std::string(record->description)
                                    : std::string();
  }
  if (record != nullptr) in.note = std::string(record->tagline);
  return culture_card_text(ctx, in, wrap);
}

f32 heading_height(const std::vector<HeadingLine>& lines) {
  f32 h = 0;
  for (const HeadingLine& l : lines) h += l.galley->size().y;
  if (lines.size() > 1) h += 4 * static_cast<f32>(lines.size() - 1);
  return h;
}

const std::vector<CultureInfoRow>& hint_rows() {
  static const std::vector<CultureInfoRow> rows{
      {"PASSIVE", 0, "Always on, all match."},
      {"ITEM", 3, "You use it when you choose; its charges come back."},
      {"UNIQUE", 1, "Something only this culture has."},
      {"WEAKNESS", 2, "What the culture pays for the rest."},
      {"RESEARCH", 4, "What it knows from the start, and its own Heritage project."}};
  return rows;
}

}  // namespace

std::vector<CultureInfoRow> culture_item_text(u8 culture) {
  if (culture == RANDOM_CARD)
    return {{"PASSIVE", 0, "One of the six, drawn when the match begins."},
            {"ITEM", 3, "The drawn culture's item."},
            {"UNIQUE", 1, "The drawn culture's unique."},
            {"WEAKNESS", 2, "The drawn culture's weakness."},
            {"RESEARCH", 4, research::culture_research_line(0)}};
  const CultureCard* card = culture_by_id(culture);
  if (card == nullptr) panic("a card has a def");
  return {{"PASSIVE", 0, std::string(card->passive_text)},
          {"ITEM", 3, research::culture_unique_text(culture, culture_special_line(*card))},
          {"UNIQUE", 1, research::culture_building_text(culture, card->unique_text)},
          {"WEAKNESS", 2, research::culture_flaw_text(culture, card->weakness_text)},
          {"RESEARCH", 4, research::culture_research_line(culture)}};
}

std::optional<u8> rules_panel_value(const std::vector<u8>& deal, std::optional<usize> shown) {
  if (shown) return deal[*shown];
  if (std::find(deal.begin(), deal.end(), RANDOM_CARD) != deal.end()) return RANDOM_CARD;
  return std::nullopt;
}

std::vector<f32> split_row_widths(std::span<const RowShare> items, f32 total, f32 fixed_total, f32 weight_sum) {
  std::vector<f32> out;
  out.reserve(items.size());
  for (const RowShare& item : items)
    out.push_back(item.fixed ? item.size : (total - fixed_total) * item.weight / std::max(weight_sum, 1.0F));
  return out;
}

std::vector<f32> share_column_widths(const std::vector<f32>& least, const std::vector<f32>& weight, f32 total) {
  const usize n = least.size();
  std::vector<RowShare> items(n);
  for (usize i = 0; i < n; ++i) items[i] = {false, least[i], weight[i]};
  for (;;) {
    f32 f = 0, s = 0;
    for (const RowShare& item : items) {
      if (item.fixed) f += item.size;
      else s += item.weight;
    }
    const std::vector<f32> width = split_row_widths(items, total, f, s);
    bool changed = false;
    for (usize i = 0; i < n; ++i)
      if (!items[i].fixed && least[i] > width[i]) items[i].fixed = changed = true;
    if (!changed) return width;
  }
}

void paint_rules_panel(ui::Painter& painter, ui::Rect panel, const std::vector<u8>& deal, std::optional<usize> shown) {
  ui::Context& ctx = painter.ctx();
  ui::culture_art_context(ctx);
  const std::optional<u8> v = rules_panel_value(deal, shown);
  const bool hint = !shown;
  const CultureCard* record = v && *v != RANDOM_CARD ? culture_by_id(*v) : nullptr;
  const ui::Color32 accent = !v ? ui::RIM : card_accent(*v);
  const ui::Color32 tint = card_tint(accent);
  const f32 iy0 = panel.min.y + 8, iy1 = panel.max.y - 8;
  const f32 ih = iy1 - iy0;
  const f32 cy = (iy0 + iy1) / 2;
  ui::paint_panel_box(ui::BoxStyle{.stroke = ui::Stroke{1.5F, ui::RIM}, .fill = ui::CONTROL_FILL, .corner_radius = 10},
                      painter, panel);
  f32 hx = panel.min.x + 12;
  if (v) {
    const f32 e = std::min(ih, 48.0F);
    const ui::Rect sq{{panel.min.x + 12, cy - e / 2}, {panel.min.x + 12 + e, cy + e / 2}};
    painter.rect_filled(sq, ui::CornerRadius::same(10), ui::rgba_premultiplied(accent, 60));
    painter.rect_stroke_inside(sq, ui::CornerRadius::same(10), ui::Stroke{1, ui::rgba_premultiplied(tint, 140)});
    std::vector<ui::Shape> emblem;
    const ui::Rect inner = ui::Rect::from_center_size(sq.center(), {0.74F * e, 0.74F * e});
    if (*v == RANDOM_CARD) dice_face_shapes(emblem, inner, tint);
    else ui::paint_culture_sigil(emblem, inner, *v, tint);
    painter.extend(std::move(emblem));
    hx = panel.min.x + 12 + e + 12;
  }
  f32 b = 140;
  std::vector<HeadingLine> lines = rules_heading_lines(ctx, hint, v, tint, b);
  while (heading_height(lines) > ih && b < 320) {
    b += 24;
    lines = rules_heading_lines(ctx, hint, v, tint, b);
  }
  f32 y = cy - heading_height(lines) / 2;
  f32 wh = 0;
  for (const HeadingLine& l : lines) {
    painter.galley({hx, y}, l.galley, l.colour);
    y += l.galley->size().y + 4;
    wh = std::max(wh, l.galley->size().x);
  }
  const std::vector<CultureInfoRow> rows = v ? culture_item_text(*v) : hint_rows();
  f32 x = hx + wh + 24;
  const usize r = rows.size();
  const f32 total = (panel.max.x - 12) - x - 24 * static_cast<f32>(r - 1);
  const u8 start = record != nullptr ? record->start_charges : 0;
  const u8 most = record != nullptr ? record->max_charges : 0;
  const auto charges = record != nullptr ? ctx.layout_no_wrap(fmt::format("{} of {} to start", start, most),
                                                              ui::body_font(12), ui::SOFT_OUTLINE)
                                         : nullptr;
  std::vector<std::shared_ptr<const ui::Galley>> labels;
  std::vector<f32> least, weight;
  for (const CultureInfoRow& row : rows) {
    labels.push_back(ctx.layout(ui::dim_caption_job(row.label, false, 1)));
    f32 header = labels.back()->size().x + 28;
    if (charges && row.glyph == 3) header += charges->size().x + static_cast<f32>(most) * 10.8F + 12;
    least.push_back(std::max(header, 0.6F * total / static_cast<f32>(r)));
    weight.push_back(static_cast<f32>(panel_char_count(row.text)));
  }
  const std::vector<f32> widths = share_column_widths(least, weight, total);
  std::vector<ui::Shape> shapes;
  for (usize i = 0; i < r; ++i) {
    const CultureInfoRow& row = rows[i];
    paint_glyph(shapes, ui::Rect{{x, iy0}, {x + 20, iy0 + 20}}, row.glyph, ui::LIGHT_TEXT);
    const auto& label = labels[i];
    shapes.push_back(ui::TextShape{{x + 28, iy0 + 10 - label->size().y / 2}, label, ui::DIM_TEXT, {}, 1, 0, 1});
    if (charges && row.glyph == 3) {
      const f32 xd = x + 28 + label->size().x + 8;
      for (u8 k = 0; k < most; ++k) {
        const ui::Pos2 c{xd + 3.4F + 10.8F * static_cast<f32>(k), iy0 + 10};
        if (k < start) shapes.push_back(ui::CircleShape{c, 3.4F, tint, {}});
        else shapes.push_back(ui::CircleShape{c, 2.8F, ui::TRANSPARENT, ui::Stroke{1, ui::DIM_TEXT}});
      }
      shapes.push_back(ui::TextShape{{xd + 10.8F * static_cast<f32>(most) + 4, iy0 + 10 - charges->size().y / 2}, charges,
                                     ui::SOFT_OUTLINE, {}, 1, 0, 1});
    }
    const auto text = layout_text_galley(ctx, glue_number_units(row.text), ui::body_font(12), ui::SOFT_OUTLINE, widths[i]);
    shapes.push_back(ui::TextShape{{x, iy0 + 24}, text, ui::SOFT_OUTLINE, {}, 1, 0, 1});
    x += widths[i] + 24;
  }
  painter.extend(std::move(shapes));
}

}  // namespace wq::hud
