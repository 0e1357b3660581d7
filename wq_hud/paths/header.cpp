#include "wq_hud/paths/header.h"

#include <algorithm>

#include "wq_hud/paths/layout.h"
#include "wq_hud/research/screen.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud::paths {
namespace {

constexpr std::string_view ARROW = "\u2192";

}  // namespace

ui::Color32 culture_line_colour(const CultureLine& line) {
  ui::Color32 base = ui::Color32::from_rgb(255, 179, 71);
  if (const sim::CultureCard* card = sim::culture_by_id(line.culture))
    base = ui::Color32::from_rgb(card->colour[0], card->colour[1], card->colour[2]);
  base = ui::lerp_colour(base, ui::WHITE, 0.32f);
  if (!line.lit) base = ui::lerp_colour(base, ui::Color32::from_rgb(10, 13, 22), 0.4f);
  return base;
}

f32 header_icon_drop(f32 lift, f64 t_open) { return (1 - ease_out_back(static_cast<f32>(t_open / 0.35))) * lift; }
f32 header_opacity(f64 t_open) { return std::clamp(static_cast<f32>(2 * t_open / 0.35), 0.0f, 1.0f); }

std::vector<std::string> culture_line_pieces(std::string_view text) {
  std::vector<std::string> pieces;
  for (;;) {
    const usize at = text.find(ARROW);
    pieces.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + ARROW.size());
  }
}

void paint_spaced_text(ui::Painter& painter, ui::Pos2 at, bool centred, std::string_view text, const ui::FontId& font,
                       f32 spacing, ui::Color32 colour) {
  if (text.empty()) return;
  research::spaced_caps_label(painter, at, centred ? 1 : 0, text, font, spacing, colour);
}

void draw_choice_header(ui::Painter& painter, const ChoiceLayout& l, ui::Vec2 offset, u8 icon, std::string_view title,
                        std::string_view subtitle, const std::optional<CultureLine>& culture, f64 t_open) {
  const f32 s = l.scale;
  const f32 before = painter.opacity();
  painter.set_opacity(before * header_opacity(t_open));
  constexpr ui::Color32 WHITE_TEXT = ui::Color32::from_rgb(242, 244, 248);
  if (icon != 255)
    ui::draw_icon(painter, l.icon_rect.translate(offset + ui::Vec2{0, header_icon_drop(l.lift, t_open)}),
                  static_cast<ui::IconKind>(icon), WHITE_TEXT);
  paint_spaced_text(painter, l.title_at + offset, true, title, ui::display_font(22 * s), s, WHITE_TEXT);
  painter.text(l.subtitle_at + offset, ui::Align2::center_center(), std::string(subtitle), ui::body_font(l.text_size),
               ui::Color32::from_rgb(196, 204, 222));
  if (culture) {
    const ui::Color32 colour = culture_line_colour(*culture);
    ui::LayoutJob job;
    const std::vector<std::string> pieces = culture_line_pieces(culture->text);
    for (usize i = 0; i < pieces.size(); ++i) {
      if (i > 0) job.append(ARROW, 0, ui::TextFormat::simple(ui::display_font(l.text_size), colour));
      job.append(pieces[i], 0, ui::TextFormat::simple(ui::body_font(l.text_size), colour));
    }
    auto g = painter.ctx().layout(std::move(job));
    const ui::Pos2 at = l.line3_at + offset;
    painter.galley({at.x - g->size().x / 2, at.y - g->size().y / 2}, g, colour);
  }
  painter.set_opacity(before);
}

}  // namespace wq::hud::paths
