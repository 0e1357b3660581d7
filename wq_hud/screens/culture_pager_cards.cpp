// The pager's backdrop and its row of cards: each a dark rounded card tinted
// by its culture, its art scene at the top, the name, tag line and motto, and
// the boxed item; the selected card lifts and wears a halo, cards away from
// the front are dimmed, a newly selected card is swept by a shine.
#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/colours.h"
#include "wq_hud/cultures/face.h"
#include "wq_hud/screens/culture_pager.h"
#include "wq_hud/cultures/picture.h"
#include "wq_hud/cultures/shapes.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 PAGER_CARD_BASE = ui::Color32::from_rgb(16, 20, 32);
constexpr ui::Color32 SHINE_WHITE = ui::Color32::from_rgb(255, 255, 255);

u8 pager_alpha(f32 a) { return static_cast<u8>(std::clamp(a, 0.0F, 255.0F)); }
ui::Color32 pager_with_alpha(ui::Color32 c, f32 a) { return ui::rgba_premultiplied(c, pager_alpha(a)); }
f32 entrance_ease(f32 x) {
  const f32 c = 1 - std::clamp(x, 0.0F, 1.0F);
  return 1 - c * c * c;
}
// Each channel of the base moved `f` of the way toward c, rounded.
ui::Color32 card_fill_toward(ui::Color32 c, f32 f) {
  auto ch = [&](u8 from, u8 to) {
    return static_cast<u8>(std::clamp(std::lround(from + f * (static_cast<f32>(to) - from)), 0L, 255L));
  };
  return ui::Color32::from_rgb(ch(PAGER_CARD_BASE.r, c.r), ch(PAGER_CARD_BASE.g, c.g), ch(PAGER_CARD_BASE.b, c.b));
}
// 70% of the way toward the footer's blue grey.

// A display-font line shrunk in half points from `start` while wider than
// `width` and above `least`.
std::shared_ptr<const ui::Galley> shrunk_line(ui::Context& ctx, const std::string& text, f32 start, f32 least, f32 width,
                                              ui::Color32 colour) {
  f32 size = start;
  std::shared_ptr<const ui::Galley> g = ctx.layout_no_wrap(text, ui::display_font(size), colour);
  while (g->size().x > width && size > least) {
    size = std::max(size - 0.5F, least);
    g = ctx.layout_no_wrap(text, ui::display_font(size), colour);
  }
  return g;
}

void text_shape(std::vector<ui::Shape>& shapes, ui::Pos2 at, std::shared_ptr<const ui::Galley> g, ui::Color32 colour) {
  shapes.push_back(ui::TextShape{at, std::move(g), colour, {}, 1, 0, 1});
}

struct CardInputs {
  u8 card = 0;
  ui::Rect rect;
  f32 u = 1;
  f32 s = 1;
  f32 h = 0;  // the eased selection
  f32 e = 0;  // the distance from the front
  f32 reveal = 2;
  bool badge = false;
  f64 now = 0;
};

void build_card(std::vector<ui::Shape>& shapes, ui::Context& ctx, const CardInputs& in) {
  const ui::Rect card = in.rect;
  const f32 w = card.width();
  const f32 hh = card.height();
  const f32 u = in.u;
  const f32 s = in.s;
  const f32 h = in.h;
  const ui::Color32 c = card_accent(in.card);
  const ui::Color32 c2 = card_tint(c);
  const f32 r = std::clamp(w / (200 * u), 0.8F, 1.3F) * 14 * u;
  const f32 p = std::max(0.07F * w, 10 * u);
  const f32 inner = w - 2 * p;
  const f32 cx = card.center().x;
  const bool random = in.card == RANDOM_CARD;
  const CultureCard* record = random ? nullptr : culture_by_id(in.card);
  // The texts, laid out first: the art takes what they leave.
  const auto [name, motto_text] = culture_card_caption(in.card);
  const auto name_g = shrunk_line(ctx, name, 20 * u, 12 * s, inner, FACE_WHITE);
  std::shared_ptr<const ui::Galley> tag_g;
  if (record != nullptr && !record->tagline.empty())
    tag_g = layout_centred_galley(ctx, std::string(record->tagline), ui::display_font(12 * s), c2, inner);
  const ui::Color32 motto_colour = pager_grey_tint(c2);
  const auto motto_g =
      layout_centred_galley(ctx, motto_text, ui::body_font(std::max(12.5F * u, 12 * s)), motto_colour, inner);
  const CardFaceTexts texts = card_face_texts(in.card);
  const auto label_g = ctx.layout_no_wrap("ITEM", ui::display_font(std::max(12 * u, 12 * s)), c2);
  const auto item_name_g = shrunk_line(ctx, texts.item_title, 16 * u, 12 * s, inner - 14 * u, c2);
  const auto item_text_g = layout_text_galley(ctx, glue_number_units(texts.item_body),
                                              ui::body_font(std::max(12.5F * u, 12 * s)), FACE_WHITE, inner - 14 * u);
  const f32 box_h = 7 * u + label_g->size().y + u + item_name_g->size().y + u + item_text_g->size().y + 7 * u;
  // On a small card (one beside the front on a narrow screen) the lines under
  // the name may not all fit between the art's least height and the item box:
  // the motto gives way first, then the tag line, never drawn over the box.
  const f32 room = hh - 0.1F * hh - (name_g->size().y + box_h + 7 * u + 7 * u + 0.8F * p);
  const f32 tag_h = tag_g ? tag_g->size().y + 2 * u : 0;
  const bool show_motto = tag_h + motto_g->size().y <= room;
  if (!show_motto && tag_h > room) tag_g.reset();
  const f32 tag_block = tag_g ? tag_h : 0;
  const f32 stack = name_g->size().y + tag_block + (show_motto ? motto_g->size().y : 0) + box_h + 7 * u + 7 * u + 0.8F * p;
  const f32 art_h = std::clamp(hh - stack, 0.1F * hh, 0.4F * hh);
  // 1. The halo.
  if (h > 0.01F) {
    constexpr std::array<std::array<f32, 2>, 4> rings{{{3, 80}, {7, 46}, {12, 24}, {18, 11}}};
    for (const auto& [g, a] : rings)
      shapes.push_back(ui::rect_stroke(card.expand(h * g * u), pager_radius(r + g * u), {2.4F * u, pager_with_alpha(c2, h * a)}));
  }
  // 2. The base; 3. the face.
  shapes.push_back(ui::rect_filled(card, pager_radius(r), PAGER_CARD_BASE));
  shapes.push_back(ui::gradient_polygon_mesh(rounded_rect_polygon(card, r), card.min.y, card.max.y, card_fill_toward(c, 0.3F),
                                             card_fill_toward(c, 0.1F)));
  // 4. The art.
  const ui::Rect art{card.min, {card.max.x, card.min.y + art_h}};
  CardFaceStyle style;
  style.unit = std::max(w / 300, 0.5F);
  style.accent = c;
  style.text_colour = c2;
  paint_card_picture(shapes, ctx, art, in.card, style, CardPictureAnim{.time = in.now, .corner_radius = r, .highlight = h});
  // 5. The name; 6. the tag line; 7. the motto.
  f32 y = art.max.y + 7 * u;
  text_shape(shapes, {cx - name_g->size().x / 2, y}, name_g, FACE_WHITE);
  y += name_g->size().y;
  if (tag_g) {
    text_shape(shapes, {cx, y}, tag_g, c2);
    y += tag_block;
  }
  if (show_motto) text_shape(shapes, {cx, y}, motto_g, motto_colour);
  // 8. The item box.
  const f32 box_bottom = card.max.y - 0.8F * p;
  const ui::Rect box{{card.min.x + p, box_bottom - box_h}, {card.max.x - p, box_bottom}};
  shapes.push_back(ui::RectShape{box, pager_radius(8 * u), pager_with_alpha(c2, 50), {1.2F, pager_with_alpha(c2, 130)}});
  // 9. "ITEM".
  const ui::Pos2 label_at{box.min.x + 7 * u, box.min.y + 7 * u};
  text_shape(shapes, label_at, label_g, c2);
  // 10. The charges, right-aligned on the label's middle line.
  if (texts.max_charges > 0) {
    const f32 rd = std::max(3.6F * u, 3.0F);
    const f32 step = 2 * rd + 4 * u;
    const f32 my = label_at.y + label_g->size().y / 2;
    const f32 last_x = box.max.x - 7 * u - rd;
    for (u8 j = 0; j < texts.max_charges; ++j) {
      const f32 x = last_x - step * static_cast<f32>(texts.max_charges - 1 - j);
      if (j < texts.start_charges) shapes.push_back(ui::circle_filled({x, my}, rd, c2));
      else shapes.push_back(ui::circle_stroke({x, my}, rd - 0.6F, {1.3F, motto_colour}));
    }
  }
  // 11. The item's name; 12. its text.
  const f32 name_y = label_at.y + label_g->size().y + u;
  text_shape(shapes, {label_at.x, name_y}, item_name_g, c2);
  text_shape(shapes, {label_at.x, name_y + item_name_g->size().y + u}, item_text_g, FACE_WHITE);
  // 13. The inner line; 14. the border.
  shapes.push_back(ui::rect_stroke(card.shrink(5 * u), pager_radius(std::max(r - 4 * u, 2.0F)), {1, pager_with_alpha(c2, 34)}));
  if (h > 0.5F) shapes.push_back(ui::rect_stroke(card, pager_radius(r), {(1.6F * h + 2) * u, c2}));
  else shapes.push_back(ui::rect_stroke(card, pager_radius(r), {(1.2F * h + 1.8F) * u, ui::lerp_colour(pager_with_alpha(c, 200), c2, h)}));
  // 15. The shine over a newly selected card.
  if (in.reveal >= 0 && in.reveal <= 1) {
    const f32 q = 1 - in.reveal;
    const f32 band = 0.32F * w;
    const f32 slant = 0.3F * hh;
    const f32 from = card.min.x - band - slant;
    const f32 to = card.max.x + band;
    const f32 left = from + (to - from) * (1 - q * q * q);
    const ui::Rect clip = card.shrink(0.35F * r);
    auto band_shape = [&](f32 x0, f32 width, f32 alpha) {
      const std::vector<ui::Pos2> quad{{x0, card.max.y}, {x0 + width, card.max.y}, {x0 + width + slant, card.min.y},
                                       {x0 + slant, card.min.y}};
      std::vector<ui::Pos2> cut = clip_polygon_to_rect(quad, clip);
      if (cut.size() >= 3) shapes.push_back(ui::PathShape{std::move(cut), true, pager_with_alpha(SHINE_WHITE, alpha), {}});
    };
    band_shape(left, band, 22 * std::sqrt(q));
    band_shape(left + band * (1 - 0.42F) / 2, band * 0.42F, 38 * std::sqrt(q));
  }
  // 16. The dim away from the front.
  const f32 dim = (1 - h) * std::min(std::max(0.5F * std::min(in.e, 2.0F), 0.7F * std::min(in.e, 1.0F)), 1.0F);
  if (dim > 0.01F) shapes.push_back(ui::rect_filled(card, pager_radius(r), pager_with_alpha(ui::Color32::from_rgb(0, 0, 0), 120 * dim)));
  // 17. The last choice's badge.
  if (in.badge) {
    const auto t = ctx.layout_no_wrap("LAST CHOICE", ui::display_font(12 * s), ui::BADGE_TEXT);
    const ui::Rect badge = ui::Rect::from_min_size({card.max.x - (t->size().x + 14 * u), card.min.y + 8 * u},
                                                   {t->size().x + 12 * u, t->size().y + 6 * u});
    shapes.push_back(ui::rect_filled(badge, pager_radius(5 * u), c2));
    text_shape(shapes, {badge.min.x + 6 * u, badge.min.y + 3 * u}, t, ui::BADGE_TEXT);
  }
}

}  // namespace

void paint_pager_backdrop(ui::Painter& painter, const CultureChoiceState& s, const PagerLayout& l) {
  if (s.tint_amount <= 0.004F) return;
  auto ch = [&](usize c) { return static_cast<u8>(std::clamp(s.tint[c], 0.0F, 255.0F)); };
  const ui::Color32 t = ui::Color32::from_rgb(ch(0), ch(1), ch(2));
  painter.rect_filled(l.offered, {}, pager_with_alpha(t, s.tint_amount * 24));
  const f32 wc = l.column.width();
  for (int j = 0; j < 5; ++j)
    painter.circle_filled(l.centre, (0.62F - 0.1F * static_cast<f32>(j)) * wc, pager_with_alpha(t, s.tint_amount * 7));
}

void paint_pager_cards(ui::Painter& painter, const CultureChoiceState& s, const PagerLayout& l, f64 now, f32 scale) {
  ui::Context& ctx = painter.ctx();
  // Cards pushed past the column are cut at its sides, not drawn over the panel.
  ui::Painter cards = painter.with_clip_rect(
      ui::Rect{{l.column.min.x, l.offered.min.y}, {l.column.max.x, l.bottom_bar.min.y}}.intersect(painter.clip_rect()));
  const f32 u = std::clamp(l.card_width / (190 * scale), 1.0F, 1.5F) * scale;
  const f64 elapsed = now - s.opened_at.value_or(now);
  for (usize i : pager_paint_order(s.deal.size(), s.scroll)) {
    const f32 d = static_cast<f32>(i) - s.scroll;
    const f32 e = std::abs(d);
    const f32 a = entrance_ease(static_cast<f32>((elapsed - 0.06 * std::round(e)) / 0.38));
    if (a <= 0) continue;  // not dealt in yet
    const f32 h = entrance_ease(i < s.highlight.size() ? s.highlight[i] : 0.0F);
    const PagerPlacement at = pager_card_placement(d, l.spacing);
    const f32 f = at.scale * (0.94F + 0.06F * a) * (1 + 0.05F * h);
    const ui::Vec2 size{f * l.card_width, f * l.card_width / 0.68F};
    const ui::Pos2 centre{l.centre.x + at.offset,
                          l.centre.y + 70 * scale * (1 - a) - 0.03F * h * (at.scale * l.card_height)};
    std::vector<ui::Shape> shapes;
    build_card(shapes, ctx,
               CardInputs{.card = s.deal[i],
                          .rect = ui::Rect::from_center_size(centre, size),
                          .u = u,
                          .s = scale,
                          .h = h,
                          .e = e,
                          .reveal = i < s.reveal.size() ? s.reveal[i] : 2.0F,
                          .badge = s.from_last_choice && s.selected == i,
                          .now = now});
    cards.extend(std::move(shapes));
  }
}

}  // namespace wq::hud
