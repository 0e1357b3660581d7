#include "wq_hud/cards/culture_rows.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "wq_sim/cultures/cultures.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/culture_sigil.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 ROW_FACE = ui::Color32::from_rgb(30, 37, 54);
constexpr ui::Color32 ROW_FACE_HOVERED = ui::Color32::from_rgb(46, 56, 80);
constexpr ui::Color32 ROW_RIM = ui::Color32::from_rgb(58, 68, 92);
constexpr ui::Color32 ROW_RIM_HOVERED = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 ROW_NAME = ui::Color32::from_rgb(242, 244, 248);

bool culture_face(ui::Ui& ui, const sim::CultureCard& card, ui::Vec2 size, f32 scale, bool scaled) {
  const f32 s = scaled ? scale : 1.0f;
  const auto [rect, r] = ui.allocate_exact_size(size, ui::Sense::click());
  const bool hovered = r.hovered();
  const f32 radius = scaled ? std::min(std::round(8 * scale), 255.0f) : 8.0f;
  ui::Painter& p = ui.painter();
  p.rect(rect, ui::CornerRadius::same(ui::CornerRadius::clamp_round(radius)), hovered ? ROW_FACE_HOVERED : ROW_FACE,
         {1, hovered ? ROW_RIM_HOVERED : ROW_RIM});
  const ui::Color32 base = ui::Color32::from_rgb(card.colour[0], card.colour[1], card.colour[2]);
  const ui::Color32 sigil = ui::lerp_colour(base, ui::Color32::from_rgb(255, 255, 255), 0.32f);
  const f32 sigil_side = 20 * s;
  const f32 left = rect.min.x + 12 * s;
  std::vector<ui::Shape> shapes;
  ui::paint_culture_sigil(shapes, ui::Rect::from_min_size({left, rect.center().y - sigil_side / 2}, {sigil_side, sigil_side}),
                          card.id, sigil);
  p.extend(std::move(shapes));
  const f32 x = left + sigil_side + 10 * s;
  const f32 room = std::max(rect.max.x - 12 * s - x, 24.0f);
  const auto name = ui::elided_line_galley(ui.ctx(), card.name, ui::display_font(scaled ? 16 * scale : 16), room);
  const auto tag = ui::elided_line_galley(ui.ctx(), card.tagline, ui::body_font(scaled ? 13 * scale : 12), room);
  const f32 top = rect.center().y - (name->size().y + 2 * s + tag->size().y) / 2;
  p.galley_with_override({x, top}, name, ROW_NAME);
  p.galley_with_override({x, top + name->size().y + 2 * s}, tag, sigil);
  r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, std::string(card.name)));
  return r.clicked();
}

}  // namespace

bool culture_grid_row(ui::Ui& ui, std::span<const u8> cultures, f32 width, f32 height, f32 scale, bool scaled,
                      std::optional<u8>& picked) {
  bool clicked = false;
  for (const u8 id : cultures) {
    const sim::CultureCard* card = sim::culture_by_id(id);
    if (card == nullptr) continue;
    if (culture_face(ui, *card, {width, height}, scale, scaled)) {
      picked = id;
      clicked = true;
    }
  }
  return clicked;
}

}  // namespace wq::hud
