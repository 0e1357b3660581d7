#include "wq_hud/panels/card_hand_paint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_base/text.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/cultures/art.h"
#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/helpers.h"
#include "wq_hud/cultures/shapes.h"
#include "wq_hud/panels/card_hand.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/culture_art.h"
#include "wq_ui/widgets/culture_sigil.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 HAND_BASE{16, 20, 32, 255};
constexpr ui::Color32 HAND_TEXT{242, 244, 248, 255};
constexpr ui::Color32 HAND_AMBER{255, 179, 71, 255};
constexpr f32 HAND_VIEWER_DISTANCE = 900;
constexpr f32 HAND_PI = std::numbers::pi_v<f32>;

// Alpha `a` of the colour: every channel times a / 255, to the nearest integer.
ui::Color32 hand_alpha(ui::Color32 c, f32 a) {
  const u8 v = static_cast<u8>(std::clamp(a, 0.0f, 255.0f));
  return ui::Color32::from_rgba_unmultiplied(c.r, c.g, c.b, v);
}
ui::Color32 hand_lerp(ui::Color32 c, f32 f) { return ui::lerp_colour(HAND_BASE, c, f); }
u8 hand_radius(f32 r) { return static_cast<u8>(std::clamp(std::round(r), 0.0f, 255.0f)); }
ui::CornerRadius hand_corners(f32 r) { return ui::CornerRadius::same(hand_radius(r)); }
f32 hand_cubic_out(f32 p) { return 1 - (1 - p) * (1 - p) * (1 - p); }

// The back shows once the card has turned past edge-on; exactly edge-on (a
// cosine that rounding leaves a hair below 0) is still the face.
bool hand_shows_back(f32 flip) { return std::cos(flip) < -1e-6f; }

ui::Shape hand_outline(ui::Rect r, f32 radius, ui::Stroke stroke) {
  return ui::RectShape{r, hand_corners(radius), ui::TRANSPARENT, stroke};
}

void hand_card_back(std::vector<ui::Shape>& out, ui::Rect card, f32 u, ui::Color32 c, ui::Color32 t, u8 culture) {
  const f32 r = 6 * u;
  out.push_back(ui::RectShape{card, hand_corners(r), hand_lerp(c, 0.45f), {}});
  const ui::Rect inner{{card.min.x + 5 * u, card.min.y + 5 * u}, {card.max.x - 5 * u, card.max.y - 5 * u}};
  const ui::Stroke lattice{0.8f * u, hand_alpha(t, 50)};
  for (int k = 1; k <= 5; ++k) {
    const f32 x = inner.min.x + static_cast<f32>(k) / 6 * inner.width();
    const f32 y = inner.min.y + static_cast<f32>(k) / 6 * inner.height();
    out.push_back(ui::LineSegmentShape{{ui::Pos2{x, inner.min.y}, ui::Pos2{x, inner.max.y}}, lattice});
    out.push_back(ui::LineSegmentShape{{ui::Pos2{inner.min.x, y}, ui::Pos2{inner.max.x, y}}, lattice});
  }
  const f32 w = card.width();
  out.push_back(ui::CircleShape{card.center(), 0.26f * w, hand_lerp(c, 0.6f), {}});
  // The culture's emblem: its sigil picture where one can be shown, else its vector sigil.
  ui::paint_culture_sigil(out, ui::Rect::from_center_size(card.center(), {0.34f * w, 0.34f * w}), culture, t);
  out.push_back(hand_outline(inner, 3 * u, ui::Stroke{u, hand_alpha(t, 160)}));
  out.push_back(hand_outline(card, r, ui::Stroke{1.4f * u, t}));
}

void hand_card_face(ui::Painter& painter, std::vector<ui::Shape>& out, ui::Rect card, f32 u, ui::Color32 c,
                    ui::Color32 t, u8 culture, const CardPlacement& place, bool compact) {
  const f32 r = 6 * u, h = place.highlight;
  if (h > 0.01f) {
    struct Ring {
      f32 grow, alpha;
    };
    for (const Ring ring : {Ring{2, 90}, Ring{5, 45}, Ring{9, 20}})
      out.push_back(hand_outline(card.expand(ring.grow * u * h), r + ring.grow * u,
                                 ui::Stroke{2 * u, hand_alpha(t, std::trunc(ring.alpha * h))}));
  }
  out.push_back(ui::RectShape{card.translate({1.5f * u, 2.5f * u}), hand_corners(r), ui::Color32{0, 0, 0, 110}, {}});
  out.push_back(ui::RectShape{card, hand_corners(r), HAND_BASE, {}});
  out.push_back(ui::gradient_polygon_mesh(rounded_rect_polygon(card, r), card.min.y, card.max.y, hand_lerp(c, 0.36f),
                                          hand_lerp(c, 0.14f)));
  const f32 art_bottom = card.min.y + 0.4f * card.height();
  paint_culture_art(out, ui::Rect{card.min, {card.max.x, art_bottom}}, culture, r, h);
  out.push_back(ui::LineSegmentShape{{ui::Pos2{card.min.x + r, art_bottom}, ui::Pos2{card.max.x - r, art_bottom}},
                                     ui::Stroke{u, hand_alpha(t, 140)}});
  const sim::CultureCard* cc = sim::culture_by_id(culture);
  const f32 room = card.max.y - art_bottom;
  if (cc != nullptr) {
    const std::string name(item_kind_name(cc->item));
    if (compact) {
      // The item's name as the hand's card title, shrunk until it fits the room.
      const usize index = static_cast<usize>(culture) - 1;
      f32 size = 12 * u;
      const f32 least = std::max(8 * u, ui::ui_min_text_size());
      auto g = heritage_title_galley(painter.ctx(), index, size, card, u);
      while (g->size().y > room - 4 * u && size > least) {
        size -= 0.5f * u;
        g = heritage_title_galley(painter.ctx(), index, size, card, u);
      }
      if (g->size().y <= room)
        out.push_back(ui::TextShape{{card.center().x - g->size().x / 2,
                                     art_bottom + std::max((room - g->size().y) / 2, 2 * u)},
                                    g,
                                    HAND_TEXT});
    } else {
      const auto g = painter.layout(name, ui::display_font(11), HAND_TEXT, card.width() - 6 * u);
      if (g->size().y <= room)
        out.push_back(ui::TextShape{{card.center().x - g->size().x / 2, art_bottom + 3 * u}, g, HAND_TEXT});
    }
  }
  out.push_back(hand_outline(card, r, ui::Stroke{(h + 1.4f) * u, t}));
  if (place.key_hint && !ui::touch_layout_flag()) {
    const auto g = painter.layout_no_wrap("I", ui::display_font(11), HAND_TEXT);
    const ui::Rect box = ui::Rect::from_min_size({card.min.x + 3 * u, card.min.y + 3 * u},
                                                 {g->size().x + 7 * u, g->size().y + 2});
    out.push_back(ui::RectShape{box, hand_corners(3 * u), hand_alpha(ui::Color32::from_rgb(17, 18, 26), 235),
                                ui::Stroke{u, HAND_AMBER}});
    out.push_back(ui::TextShape{{box.center().x - g->size().x / 2, box.center().y - g->size().y / 2}, g, HAND_TEXT});
  }
}

}  // namespace

ui::Color32 hand_culture_colour(u8 culture) {
  const sim::CultureCard* card = sim::culture_by_id(culture);
  return card != nullptr ? ui::Color32::from_rgb(card->colour[0], card->colour[1], card->colour[2]) : HAND_AMBER;
}
ui::Color32 hand_culture_tint(u8 culture) {
  return ui::lerp_colour(hand_culture_colour(culture), ui::Color32::from_rgb(255, 255, 255), 0.32f);
}

std::vector<ui::Shape> hand_card_flat_shapes(ui::Painter& painter, const HandLayout& l, u8 culture,
                                             const CardPlacement& place, bool compact) {
  const ui::Vec2 size = l.card_size * place.scale;
  const ui::Rect card = ui::Rect::from_center_size(place.centre, size);
  const f32 u = size.x / 66;
  const ui::Color32 c = hand_culture_colour(culture), t = hand_culture_tint(culture);
  std::vector<ui::Shape> out;
  if (hand_shows_back(place.flip))
    hand_card_back(out, card, u, c, t, culture);
  else
    hand_card_face(painter, out, card, u, c, t, culture, place, compact);
  return out;
}

void paint_hand_card(ui::Painter& painter, const HandLayout& l, u8 culture, const CardPlacement& place) {
  ui::culture_art_context(painter.ctx());
  const bool compact = l.docked || ui::touch_layout_flag();
  const CardTilt tilt{place.centre, {0, 0}, 0, hand_shows_back(place.flip) ? HAND_PI - place.flip : place.flip,
                      place.rotation, HAND_VIEWER_DISTANCE};
  painter.extend(tilt_shapes(hand_card_flat_shapes(painter, l, culture, place, compact), tilt, place.opacity));
}

void dashed_polyline(std::vector<ui::Shape>& out, std::span<const ui::Pos2> points, f32 dash, ui::Stroke stroke) {
  if (points.size() < 2 || !(dash > 0)) return;
  f32 run = 0;
  for (usize k = 0; k + 1 < points.size(); ++k) {
    const ui::Pos2 a = points[k], b = points[k + 1];
    const f32 len = std::hypot(b.x - a.x, b.y - a.y);
    if (!(len > 0)) continue;
    const ui::Vec2 dir{(b.x - a.x) / len, (b.y - a.y) / len};
    f32 x = 0;
    while (x < len) {
      const f32 m = std::fmod(run, 2 * dash);
      const bool on = m < dash;
      const f32 step = std::max(on ? std::min(dash - m, len - x) : std::min(2 * dash - m, len - x), 0.01f);
      if (on)
        out.push_back(ui::LineSegmentShape{
            {ui::Pos2{a.x + dir.x * x, a.y + dir.y * x},
             ui::Pos2{a.x + dir.x * std::min(x + step, len), a.y + dir.y * std::min(x + step, len)}},
            stroke});
      x += step;
      run += step;
    }
  }
}

std::optional<FlyInValues> fly_in_values(f32 tau) {
  if (!(tau >= 0 && tau < 0.64f)) return std::nullopt;
  const f32 p = std::clamp(tau / 0.34f, 0.0f, 1.0f);
  const f32 q = std::clamp((tau - 0.34f) / 0.3f, 0.0f, 1.0f);
  return FlyInValues{hand_cubic_out(p), (1 - q) * HAND_PI};
}

std::optional<f32> return_ease(f32 tau) {
  if (!(tau >= 0 && tau < 0.3f)) return std::nullopt;
  return hand_cubic_out(tau / 0.3f);
}

ui::Pos2 burst_target_point(std::optional<ui::Pos2> target, std::optional<ui::Pos2> realm_label, ui::Rect screen) {
  if (target) return *target;
  if (realm_label) return *realm_label;
  return screen.center();
}

std::optional<CardPlacement> burst_flight(ui::Pos2 from, ui::Pos2 to, f32 tau) {
  if (!(tau >= 0 && tau < 0.38f)) return std::nullopt;
  const f32 e = hand_cubic_out(tau / 0.38f);
  CardPlacement p;
  p.centre = {from.x + (to.x - from.x) * e, from.y + (to.y - from.y) * e};
  p.rotation = 0.9f * e - 0.06f;
  p.scale = 1.08f * (1 - 0.88f * e);
  p.opacity = 1 - 0.5f * e;
  p.highlight = 1;
  return p;
}

std::optional<BurstLabelPlace> burst_label_place(ui::Pos2 target, f32 s, f32 since) {
  const f32 u = since / 1.9f;
  if (!(u >= 0 && u < 1)) return std::nullopt;
  const f32 fade = u < 0.6f ? 1 : 1 - (u - 0.6f) / 0.4f;
  return BurstLabelPlace{{target.x, target.y - 18 * s - 56 * s * hand_cubic_out(u)}, fade};
}

void burst_ring_shapes(std::vector<ui::Shape>& out, ui::Pos2 t, f32 s, ui::Color32 tint, f32 tau) {
  const f32 u = (tau - 0.304f) / 0.75f;
  if (!(u >= 0 && u < 1)) return;
  const f32 k = 1 - u;
  const f32 a = std::trunc(std::clamp(255 * k, 0.0f, 255.0f));
  const f32 e = 1 - k * k * k;
  const auto radius = [&](f32 f) { return 8 * s + f * 78 * s * e; };
  const ui::Color32 shade = hand_alpha(ui::BLACK, std::floor(a / 3));
  out.push_back(ui::CircleShape{t, 10 * s + 16 * s * k, hand_alpha(tint, std::floor(a / 2)), {}});
  struct Ring {
    f32 f, shadow, width;
  };
  for (const Ring r : {Ring{1, 6.5f, 4}, Ring{0.7f, 4.9f, 2.4f}, Ring{0.45f, 4.1f, 1.6f}}) {
    out.push_back(ui::CircleShape{t, radius(r.f) + 1.5f, ui::TRANSPARENT, ui::Stroke{r.shadow, shade}});
    out.push_back(ui::CircleShape{t, radius(r.f), ui::TRANSPARENT, ui::Stroke{r.width * s, hand_alpha(tint, a)}});
  }
  for (int j = 0; j < 10; ++j) {
    const f32 theta = 0.3f + static_cast<f32>(j) * 2 * HAND_PI / 10;
    const f32 d = (14 + 64 * e) * s;
    out.push_back(ui::CircleShape{{t.x + d * std::cos(theta), t.y + d * std::sin(theta)}, 2.2f * s * k,
                                  hand_alpha(tint, a), {}});
  }
}

}  // namespace wq::hud
