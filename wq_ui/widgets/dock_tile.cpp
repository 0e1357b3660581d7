#include "wq_ui/widgets/dock_tile.h"

#include <algorithm>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::ui {

namespace {

f32 dock_text_width(Context& ctx, std::string_view text) {
  return ctx.layout_no_wrap(std::string(text), body_font(11), DIM_TEXT)->size().x;
}

// A badge's text centred in its box.
void dock_badge(Painter& p, Rect box, u8 radius, Color32 fill, const std::shared_ptr<const Galley>& text, Color32 ink) {
  p.rect_filled(box, CornerRadius::same(radius), fill);
  p.galley(box.center() - text->size() / 2, text, ink);
}

// The second try at a cut label: two centred lines at 12 when every word fits
// the width.
std::shared_ptr<const Galley> dock_two_line_label(Context& ctx, std::string_view label, f32 width, Color32 ink) {
  f32 widest = 0;
  std::size_t start = 0;
  while (start < label.size()) {
    const std::size_t end = std::min(label.find_first_of(" \t\n", start), label.size());
    if (end > start) widest = std::max(widest, ctx.layout_no_wrap(std::string(label.substr(start, end - start)), body_font(12), ink)->size().x);
    start = end + 1;
  }
  if (widest > width) return nullptr;
  LayoutJob job = LayoutJob::simple(std::string(label), body_font(12), ink, width);
  job.wrap.max_rows = 2;
  job.halign = Align::Center;
  auto g = ctx.layout(std::move(job));
  if (g->rows.size() < 3 && !g->elided && g->size().x <= width + 0.5f) return g;
  return nullptr;
}

}  // namespace

f32 pieces_row_width(Context& ctx, std::span<const TilePiece> pieces) {
  if (pieces.empty()) return 0;
  f32 w = 6.0f * static_cast<f32>(pieces.size() - 1);
  for (const TilePiece& piece : pieces) w += 9 + dock_text_width(ctx, piece.text);
  return w;
}

std::vector<TilePiece> zero_digit_tile_pieces(std::span<const TilePiece> pieces) {
  std::vector<TextPiece> texts;
  texts.reserve(pieces.size());
  for (const TilePiece& piece : pieces) texts.push_back({piece.text, piece.colour});
  std::vector<TilePiece> out;
  out.reserve(pieces.size());
  for (TextPiece& z : zero_digit_pieces(texts)) out.push_back({*z.colour, std::move(z.text)});
  return out;
}

Response dock_tile(Ui& ui, const DockTile& tile, f32 scale) {
  Context& ctx = ui.ctx();
  const f32 big = std::max(scale, 1.0f);
  auto [rect, response] = ui.allocate_exact_size({92 * scale, 86 * big}, Sense::click());
  const bool hovered = response.hovered();
  Painter& p = ui.painter();

  Color32 fill = DOCK_TILE_FILL_DISABLED;
  if (tile.enabled) fill = tile.selected ? DOCK_TILE_FILL_SELECTED : hovered ? DOCK_TILE_FILL_HOVERED : DOCK_TILE_FILL;
  p.rect_filled(rect, CornerRadius::same(8), fill);
  Stroke border{1, RIM};
  if (tile.selected) border = Stroke{1.5f, GOLD};
  else if (hovered && tile.enabled)
    border = Stroke{1, ui::SOFT_OUTLINE};
  p.rect_stroke_inside(rect, CornerRadius::same(8), border);

  const std::optional<UiMetrics> metrics = ui_metrics(ctx);
  const bool touch = metrics && metrics->is_touch;
  f32 badge_room = 0;
  if (!touch) {
    auto text = ctx.layout_no_wrap(std::string(tile.hotkey), display_font(11), ui::INK_FILL);
    const f32 w = std::max(text->size().x + 4, 14.0f);
    dock_badge(p, Rect::from_min_size(rect.min + Vec2{4, 4}, {w, 14}), 4, tile.enabled ? ui::AMBER : RIM, text,
               ui::INK_FILL);
    badge_room = w;
  }
  if (tile.count != 0) {
    auto text = ctx.layout_no_wrap(std::to_string(tile.count), display_font(11), LIGHT_TEXT);
    const f32 w = std::max(text->size().x + 8, 14.0f);
    dock_badge(p, Rect::from_min_size({rect.max.x - 4 - w, rect.min.y + 4}, {w, 14}), 6, DOCK_TILE_COUNT_FILL, text,
               LIGHT_TEXT);
    badge_room = std::max(badge_room, w);
  }

  // The fact rows.
  const f32 row_height = ctx.layout_no_wrap("0", body_font(11), DIM_TEXT)->size().y;
  const f32 rows_top = rect.max.y - 4 - 2 * row_height;
  const f32 cx = rect.center().x;
  std::span<const TilePiece> upper = tile.pieces.subspan(0, std::min<std::size_t>(1, tile.pieces.size()));
  std::span<const TilePiece> bottom = tile.pieces.subspan(upper.size());
  while (bottom.size() >= 2 && pieces_row_width(ctx, zero_digit_tile_pieces(bottom)) > rect.width() - 8)
    bottom = bottom.first(bottom.size() - 1);
  const std::span<const TilePiece> rows[] = {upper, bottom};
  for (int k = 0; k < 2; ++k) {
    const f32 middle = rows_top + (static_cast<f32>(k) + 0.5f) * row_height;
    f32 x = cx - pieces_row_width(ctx, zero_digit_tile_pieces(rows[k])) / 2;
    for (const TilePiece& piece : rows[k]) {
      p.circle_filled({x + 3, middle}, 3, tile.enabled ? piece.colour : RIM);
      auto text = ctx.layout_no_wrap(piece.text, body_font(11), DIM_TEXT);
      p.galley({x + 9, middle - text->size().y / 2}, text, DIM_TEXT);
      x += 9 + text->size().x + 6;
    }
  }

  // The label, and the icon in the room above it.
  const Color32 ink = tile.enabled ? LIGHT_TEXT : DIM_TEXT;
  const f32 label_width = std::max(rect.width() - 6 * scale, 1.0f);
  // In the touch layout a label cut on one line tries two centred lines.
  auto label = fit_body_text(ctx, tile.label, label_width, 12, 11, ink);
  if (touch && label->text() != tile.label) {
    if (auto two = dock_two_line_label(ctx, tile.label, label_width, ink)) label = two;
  }
  const f32 label_top = rows_top - label->size().y;

  const f32 largest = 28 * big;
  const f32 area_top = largest <= rect.width() - 2 * (badge_room + 8) ? rect.min.y + 4 : rect.min.y + 22;
  const f32 icon_size = std::min(largest, std::max(0.0f, label_top - area_top));
  if (icon_size >= 12) {
    const f32 gap_top = rect.min.y + 22;
    const f32 cy = label_top - gap_top >= icon_size ? (gap_top + label_top) / 2 : label_top - icon_size / 2;
    for (Shape& shape : paint_icon(Rect::from_center_size({cx, cy}, {icon_size, icon_size}), tile.icon, ink))
      p.add(std::move(shape));
  }
  p.with_clip_rect(rect).galley({cx - label->rect.center().x, label_top - label->rect.min.y}, label, ink);

  paint_focus_ring(ui, response, rect, 8, touch, scale, tile.label, false);
  response.widget_info(WidgetInfo::selected_state(WidgetType::Button, tile.enabled, tile.selected, std::string(tile.label)));
  return response;
}

}  // namespace wq::ui
