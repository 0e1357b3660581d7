#include "wq_hud/heritage/card.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/path_texts.h"
#include "wq_hud/heritage/offer.h"
#include "wq_hud/phone/look.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/culture_art.h"
#include "wq_ui/widgets/culture_sigil.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 CARD_BASE = ui::Color32::from_rgb(30, 37, 54);
constexpr ui::Color32 REFUSED_TINT = ui::Color32::from_rgba_premultiplied(88 * 170 / 255, 95 * 170 / 255, 111 * 170 / 255, 170);

u8 heritage_channel(f32 v) { return static_cast<u8>(std::clamp(std::round(v), 0.0f, 255.0f)); }

ui::Color32 selected_fill(ui::Color32 c) {
  const auto mix = [](u8 base, u8 to) { return heritage_channel(base + (static_cast<f32>(to) - base) * 0.12f); };
  return ui::Color32::from_rgb(mix(CARD_BASE.r, c.r), mix(CARD_BASE.g, c.g), mix(CARD_BASE.b, c.b));
}

void card_note(ui::Ui& ui, std::string text, f32 scale, ui::Color32 colour) {
  ui::Label(ui::LayoutJob::simple(std::move(text), ui::body_font(12 * scale), colour, ui.available_width())).ui(ui);
}

}  // namespace

ui::Color32 heritage_culture_colour(u8 culture) {
  const sim::CultureCard* card = sim::culture_by_id(culture);
  if (card == nullptr) return ui::AMBER;
  return ui::Color32::from_rgb(card->colour[0], card->colour[1], card->colour[2]);
}

std::shared_ptr<const ui::Galley> single_line_text(const ui::Painter& painter, std::string_view text,
                                                   const ui::FontId& font, ui::Color32 colour, f32 width) {
  return phone::layout_row_ellipsized(painter, text, font, colour, width);
}

ui::Response paint_heritage_path_card(ui::Ui& ui, const HeritagePathOffer& o, f32 width, f32 s, bool selected,
                                      bool enabled) {
  const bool refused = o.status == HeritagePathStatus::Refused;
  const bool takes_clicks =
      enabled && (o.status == HeritagePathStatus::NeedsHeritage || o.status == HeritagePathStatus::Open);
  auto [rect, response] =
      ui.allocate_exact_size({width, HERITAGE_CARD_HEIGHT * s}, takes_clicks ? ui::Sense::click() : ui::Sense::hover());
  const std::string name = path_display_name(static_cast<u8>(o.path));
  response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, takes_clicks, name));

  const ui::Color32 c = heritage_culture_colour(o.culture);
  const ui::Color32 soft = ui::lerp_colour(c, ui::Color32::from_rgb(255, 255, 255), 0.32f);
  ui::Painter& p = ui.painter();
  const ui::CornerRadius radius = ui::CornerRadius::same(heritage_channel(8 * s));
  p.rect_filled(rect, radius, selected ? selected_fill(c) : CARD_BASE);
  const ui::Stroke border = selected ? ui::Stroke{1.5f * s, ui::GOLD} : ui::Stroke{1 * s, refused ? ui::DIM_TEXT : soft};
  p.rect_stroke(rect, radius, border);

  const ui::Rect sigil = ui::Rect::from_center_size({rect.min.x + 26 * s, rect.center().y}, {30 * s, 30 * s});
  std::vector<ui::Shape> shapes;
  if (!refused) {
    ui::paint_culture_sigil(shapes, sigil, o.culture, soft);
  } else {
    // The greyed picture is asked for through the pictures' current context.
    ui::culture_art_context(ui.ctx());
    if (!ui::paint_sigil_picture(shapes, ui::culture_pictures(), o.culture, sigil, REFUSED_TINT))
      ui::paint_culture_sigil(shapes, sigil, o.culture, ui::DIM_TEXT);
  }
  p.extend(std::move(shapes));

  const f32 left = rect.min.x + 50 * s;
  const f32 column = std::max(rect.max.x - left - 8 * s, 1.0f);
  const ui::Color32 name_colour = refused ? ui::DIM_TEXT : ui::LIGHT_TEXT;
  p.galley({left, rect.min.y + 7 * s}, single_line_text(p, name, ui::display_font(16 * s), name_colour, column), name_colour);
  p.galley({left, rect.min.y + 29 * s}, single_line_text(p, o.effect, ui::body_font(12 * s), ui::SOFT_OUTLINE, column),
           ui::SOFT_OUTLINE);
  const ui::Color32 status_colour = refused ? ui::DIM_TEXT : soft;
  p.galley({left, rect.min.y + 49 * s},
           single_line_text(p, heritage_card_status(o), ui::body_font(12 * s), status_colour, column), status_colour);
  if (o.status == HeritagePathStatus::NeedsHeritage) {
    ui::draw_icon(p, ui::Rect::from_center_size({sigil.center().x, rect.max.y - 14 * s}, {14 * s, 14 * s}),
                  ui::IconKind::Lock, ui::DIM_TEXT);
  }
  ui::hover_text_owned(response, path_catalogue_text(static_cast<u8>(o.path),
                                                     game::format_compact_number(heritage_list_price(o.path))));

  if (o.status == HeritagePathStatus::Chosen) {
    if (o.foreign) card_note(ui, foreign_heritage_text(o.culture), s, ui::SOFT_OUTLINE);
    if (o.not_counting) card_note(ui, "not counting: another counts first", s, ui::DIM_TEXT);
  }
  return response;
}

}  // namespace wq::hud
