#include "wq_hud/research/cards.h"

#include <algorithm>
#include <cmath>

#include "wq_hud/research/emblem.h"
#include "wq_hud/research/icons.h"
#include "wq_hud/research/screen.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud::research {

namespace {

constexpr ui::Color32 CARD_SHADOW = ui::Color32::from_rgba_premultiplied(0, 0, 0, 77);
constexpr ui::Color32 RING_DISC = ui::Color32::from_rgb(14, 18, 32);
// The icon numbers that have a picture in the toolkit's set.
constexpr u8 ICON_COUNT = 49;

u8 radius_of(f32 r) { return static_cast<u8>(std::clamp(std::round(r), 0.0f, 255.0f)); }

void column_icon(ui::Painter& painter, ui::Pos2 centre, f32 side, u8 icon, ui::Color32 ink) {
  if (icon >= ICON_COUNT) return;
  ui::draw_icon(painter, ui::Rect::from_center_size(centre, {side, side}), static_cast<ui::IconKind>(icon), ink);
}

}  // namespace

namespace {

// The realm's culture emblem for its Heritage project, else the project's icon.
void emblem_or_icon(ui::Painter& painter, const sim::Match& match, u16 realm, ui::Pos2 centre, f32 side,
                    const ResearchNowRow& row) {
  if (paint_heritage_emblem(painter, ui::Rect::from_center_size(centre, {side, side}), match, realm, row.project)) return;
  column_icon(painter, centre, side, row.art_index, row.colour);
}

}  // namespace

void research_band(ui::Painter& painter, ui::Rect rect, f32 s, std::string_view title, ui::Color32 colour, f32 size,
                   bool icon) {
  const ui::CornerRadius corners = ui::CornerRadius::same(radius_of(14 * s));
  painter.rect_filled(rect, corners, ui::PANEL_FILL);
  painter.rect_stroke(rect, corners, {1, ui::RIM});
  const f32 font_size = std::max(11 * s, size);
  f32 x = rect.min.x + 16 * s;
  const f32 y = rect.min.y + (size > 10 ? 20 : 18) * s;
  if (icon) {
    column_icon(painter, {x + font_size / 2, y}, font_size, 32, colour);
    x += font_size + 2 * s;
  }
  spaced_caps_label(painter, {x, y}, 0, title, ui::display_font(font_size), s, colour);
}

void research_project_card(ui::Painter& painter, const sim::Match& match, u16 realm, ui::Rect rect, f32 s,
                           const ResearchNowRow& row, bool active, bool phone, f32 size) {
  const f32 t = phone ? size : 11.5f;
  const f32 next = phone ? size : 11.0f;
  const f32 small = phone ? size : 10.5f;
  const f32 smallest = phone ? size : 10.0f;
  const f32 k = phone ? 1.25f : 1.0f;
  const ui::CornerRadius corners = ui::CornerRadius::same(radius_of(8 * s));
  painter.rect_filled(rect.translate({0, 2 * s}), corners, CARD_SHADOW);
  painter.rect_filled(rect, corners, active ? ui::HOVER_FILL : ui::CONTROL_FILL);
  painter.rect_stroke(rect, corners, {1, row.accent});

  const ui::Pos2 art{rect.min.x + 20 * s * k, rect.center().y};
  const f32 side = 16 * s * k;
  switch (row.art) {
    case CardArt::Icon:
      column_icon(painter, art, side, row.art_index, ui::SKY_BLUE);
      break;
    case CardArt::EmblemOrIcon: emblem_or_icon(painter, match, realm, art, side, row); break;
    case CardArt::ProgressRing: {
      painter.circle(art, 11 * s * k, RING_DISC, {2 * s, ui::RIM});
      const f64 p = std::clamp(static_cast<f64>(row.progress), 0.0, 1.0);
      const auto segments = std::max<u32>(2, static_cast<u32>(std::ceil(p * 48)));
      painter.line(collect_index_range(p, segments, art, 11 * s * k), {2 * s, ui::LIGHT_TEXT});
      emblem_or_icon(painter, match, realm, art, 12 * s * k, row);
      break;
    }
    case CardArt::Flag:
      // The flag's back and edge; the game's rows carry no flag picture of their own.
      painter.rect(ui::Rect::from_center_size(art, {8 * s * k * 1.25f, 8 * s * k}), ui::CornerRadius::same(1),
                   ui::Color32::from_rgb(22, 48, 74), {1, ui::SKY_BLUE});
      break;
    case CardArt::PlainIcon: column_icon(painter, art, side, 9, row.colour); break;
  }

  const f32 text_x = rect.min.x + 38 * s * std::min(k, 1.16f);
  const f32 text_end = rect.max.x - (row.marked ? 24 : 10) * s;
  const f32 width = std::max(text_end - text_x, 1.0f);
  ui::Context& ctx = painter.ctx();
  const f32 title_size = std::max(13 * s, t);
  auto title = ui::fit_text_to_width(ctx, row.title, title_size, next, small, width, false, row.colour);
  if (!row.follow_up) {
    painter.galley({text_x, rect.center().y - title->size().y / 2}, title, row.colour);
  } else {
    painter.galley({text_x, rect.min.y + 15 * s - title->size().y / 2}, title, row.colour);
    const f32 line = rect.min.y + 31 * s;
    f32 x = text_x;
    const f32 then_size = std::max(11 * s, small);
    if (row.follow_up->then) {
      const ui::Rect then =
          painter.text({x, line}, ui::Align2::left_center(), "then", ui::body_font(then_size), ui::DIM_TEXT);
      x = then.max.x + 5 * s;
      const f32 art_side = (phone ? 8 : 6) * s * 1.25f;
      column_icon(painter, {x + art_side / 2, line}, std::max(art_side, 9.0f), row.follow_up->art, ui::DIM_TEXT);
      x += (phone ? 21 : 15) * s;
    }
    auto name = ui::fit_text_to_width(ctx, row.follow_up->text, then_size, smallest, smallest,
                                      std::max(text_end - x, 20.0f), false, ui::DIM_TEXT);
    painter.galley({x, line - name->size().y / 2}, name, ui::DIM_TEXT);
  }
  if (row.marked) {
    column_icon(painter, {rect.max.x - 14 * s, rect.center().y}, 1.6f * 7 * s, 26, ui::SKY_BLUE);
  }
}

}  // namespace wq::hud::research
