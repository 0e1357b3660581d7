#include "wq_hud/cultures/fan.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "wq_hud/cultures/colours.h"
#include "wq_hud/cultures/face.h"
#include "wq_hud/cultures/layout.h"
#include "wq_hud/cultures/picture.h"
#include "wq_hud/cultures/screen_state.h"
#include "wq_hud/cultures/shapes.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud {

namespace {

constexpr f32 DEAL_IN_SECONDS = 0.38F;
constexpr f32 DEAL_IN_GAP = 0.06F;
constexpr f32 MOVING = 0.004F;
constexpr ui::Color32 CARD_BODY = ui::Color32::from_rgb(16, 20, 32);

f32 ease(f32 value, f32 target, f32 k) { return value + (target - value) * k; }
u8 trunc_opacity(f32 a) { return static_cast<u8>(std::clamp(a, 0.0F, 255.0F)); }
u8 wash(u8 base, u8 accent, f32 f) {
  return static_cast<u8>(std::clamp(std::lround(base + f * (static_cast<f32>(accent) - base)), 0L, 255L));
}
f32 cube_out(f32 x) {
  const f32 c = 1 - std::clamp(x, 0.0F, 1.0F);
  return 1 - c * c * c;
}

ui::Rect scaled(const ui::Rect& r, f32 s) { return ui::Rect::from_center_size(r.center(), r.size() * s); }

}  // namespace

FanEasing fan_easing(f32 dt) {
  const f32 t = std::clamp(dt, 0.0F, 0.5F);
  return {1 - std::exp(-t / 0.05F), 1 - std::exp(-t / 0.12F), 1 - std::exp(-t / 0.45F), t / 0.55F};
}

f32 deal_in(f64 since, usize i) {
  return cube_out(static_cast<f32>((since - DEAL_IN_GAP * static_cast<f64>(i)) / DEAL_IN_SECONDS));
}

std::vector<usize> fan_paint_order(const std::vector<f32>& lift) {
  std::vector<usize> order(lift.size());
  std::iota(order.begin(), order.end(), usize{0});
  std::stable_sort(order.begin(), order.end(), [&](usize a, usize b) { return lift[a] < lift[b]; });
  return order;
}

bool update_fan(CultureChoiceState& s, const CultureScreenLayout& l, const FanFrame& f) {
  const FanEasing k = fan_easing(f.dt);
  const usize n = s.deal.size();
  bool moving = f.now - s.opened_at.value_or(f.now) < DEAL_IN_SECONDS + DEAL_IN_GAP * static_cast<f64>(n);
  for (usize i = 0; i < n; ++i) {
    const bool selected = f.active && f.selected == i;
    const f32 lift_target = selected ? 1.0F : 0.0F;
    s.lift[i] = ease(s.lift[i], lift_target, k.fast);
    const f32 dim_target = f.active && f.selected != i ? 1.0F : 0.0F;
    s.dim[i] = ease(s.dim[i], dim_target, k.medium);
    const bool hovered = s.hovered == i;
    std::array<f32, 2> lean{0, 0};
    if (hovered && f.pointer) {
      const ui::Rect& r = l.slots[i].rect;
      lean = {std::clamp((f.pointer->x - r.center().x) / (r.width() / 2), -1.0F, 1.0F),
              std::clamp((f.pointer->y - r.center().y) / (r.height() / 2), -1.0F, 1.0F)};
    }
    s.lean[i] = {ease(s.lean[i][0], lean[0], k.fast), ease(s.lean[i][1], lean[1], k.fast)};
    if (hovered && !s.was_hovered[i]) s.sweep[i] = 0;
    s.was_hovered[i] = hovered;
    if (hovered && s.sweep_hold) {
      s.sweep[i] = *s.sweep_hold;
    } else if (s.sweep[i] < 1) {
      s.sweep[i] += k.sweep;
      if (k.sweep > 0) moving = true;
    }
    if (std::abs(s.lift[i] - lift_target) > MOVING || std::abs(s.dim[i] - dim_target) > MOVING) moving = true;
  }
  const f32 strength = f.active ? 1.0F : 0.0F;
  if (f.active && f.selected && *f.selected < n) {
    const ui::Color32 a = card_accent(s.deal[*f.selected]);
    const std::array<f32, 3> target{static_cast<f32>(a.r), static_cast<f32>(a.g), static_cast<f32>(a.b)};
    const f32 x = l.slots[*f.selected].rect.center().x;
    if (s.flash_alpha < 0.02F) {
      s.flash_colour = target;
      s.flash_x = x;
    } else {
      for (usize c = 0; c < 3; ++c) s.flash_colour[c] = ease(s.flash_colour[c], target[c], k.slow);
      s.flash_x = ease(s.flash_x, x, k.slow);
    }
  }
  s.flash_alpha = ease(s.flash_alpha, strength, k.slow);
  if (std::abs(s.flash_alpha - strength) > MOVING) moving = true;
  return moving;
}

void paint_fan(ui::Painter& painter, const CultureChoiceState& s, const CultureScreenLayout& l, const FanFrame& f,
               ui::Rect screen) {
  ui::Context& ctx = painter.ctx();
  if (s.flash_alpha > MOVING) {
    const auto ch = [&](usize c) { return static_cast<u8>(std::clamp(s.flash_colour[c], 0.0F, 255.0F)); };
    const ui::Color32 glow = ui::Color32::from_rgb(ch(0), ch(1), ch(2));
    painter.rect_filled(screen, {}, ui::rgba_premultiplied(glow, trunc_opacity(std::min(255.0F, 26 * s.flash_alpha))));
    const ui::Color32 ring = ui::rgba_premultiplied(glow, trunc_opacity(std::min(255.0F, 6 * s.flash_alpha)));
    for (int k = 0; k < 5; ++k)
      painter.circle_filled({s.flash_x, l.slots[0].rect.center().y}, screen.width() * (0.55F - 0.09F * static_cast<f32>(k)),
                            ring);
  }
  const f32 cx = screen.center().x;
  const f32 ty = screen.min.y + 0.4F * l.header;
  const auto title = ctx.layout_no_wrap("CHOOSE YOUR CULTURE", ui::display_font(34), ui::AMBER);
  painter.galley({cx - title->size().x / 2, ty - title->size().y / 2}, title, ui::AMBER);
  const std::string sub =
      s.deal.size() == 3
          ? "3 random cultures. Each has a passive, an item, a unique, a weakness and its own research project; "
            "everyone sees which you take."
          : "Each has a passive, an item, a unique, a weakness and its own research project; everyone sees which you "
            "take.";
  const auto subtitle = ctx.layout_no_wrap(sub, ui::body_font(12), ui::SOFT_OUTLINE);
  painter.galley({cx - subtitle->size().x / 2, ty + 33 - subtitle->size().y / 2}, subtitle, ui::SOFT_OUTLINE);

  const f64 since = f.now - s.opened_at.value_or(f.now);
  for (usize i : fan_paint_order(s.lift)) {
    const f32 a = deal_in(since, i);
    if (a <= 0) continue;
    const CardSlot& slot = l.slots[i];
    const u8 card = s.deal[i];
    const ui::Color32 accent = card_accent(card);
    const ui::Color32 tint = card_tint(accent);
    const f32 lift = cube_out(s.lift[i]);
    const f32 sc = (0.94F + 0.06F * a) * (1 + 0.06F * lift);
    const ui::Rect r = scaled(slot.rect, sc);
    const f32 w = r.width(), h = r.height();
    const f32 rho = 13 * sc * std::clamp(w / 300, 0.7F, 1.3F);
    const f32 u = s.content_scale * std::max(w / 300, 0.66F * sc);
    const bool chosen = s.chosen && s.chosen->first == i;
    const bool focused = s.focus == i;
    const bool highlighted = chosen || (s.from_last_choice && focused);
    const bool badge = s.from_last_choice && !s.chosen && focused;
    std::vector<ui::Shape> shapes;
    const f32 g = std::max(highlighted ? 1.0F : 0.0F, lift);
    if (g > 0.01F) {
      for (const auto& [o, alpha] : {std::pair{3.0F, 70.0F}, {7.0F, 40.0F}, {12.0F, 20.0F}, {18.0F, 9.0F}})
        shapes.push_back(ui::RectShape{r.expand(g * sc * o), ui::CornerRadius::same(ui::CornerRadius::clamp_round(rho + sc * o)),
                                       ui::TRANSPARENT,
                                       ui::Stroke{2.4F * sc, ui::rgba_premultiplied(tint, trunc_opacity(std::min(255.0F, g * alpha)))},
                                       ui::StrokeKind::Outside});
    }
    const ui::CornerRadius round_rho = ui::CornerRadius::same(ui::CornerRadius::clamp_round(rho));
    shapes.push_back(ui::RectShape{r, round_rho, CARD_BODY, {}});
    const ui::Color32 top = ui::Color32::from_rgb(wash(16, accent.r, 0.27F), wash(20, accent.g, 0.27F), wash(32, accent.b, 0.27F));
    const ui::Color32 bottom =
        ui::Color32::from_rgb(wash(16, accent.r, 0.09F), wash(20, accent.g, 0.09F), wash(32, accent.b, 0.09F));
    shapes.push_back(ui::gradient_polygon_mesh(rounded_rect_polygon(r, rho), r.min.y, r.max.y, top, bottom));
    // The face's spread and limit come from a measuring pass.
    CardFaceStyle style{.unit = u, .title_scale = s.name_scale, .accent = accent, .text_colour = tint};
    paint_card_picture(shapes, ctx, ui::Rect{r.min, {r.max.x, r.min.y + 0.28F * h}}, card, style,
                       CardPictureAnim{f.now, rho, lift});
    {
      std::vector<ui::Shape> scratch;
      const f32 measured = paint_card_face(scratch, ctx, r, style, card).content_bottom;
      const f32 pad = std::max(12.0F, 0.1F * w);
      const f32 y_end = r.max.y - 0.8F * pad;
      const f32 left = y_end - measured;
      style.spread = std::clamp(left / 5, 0.0F, 30 * u);
      if (left < 0) style.limit = y_end;
    }
    paint_card_face(shapes, ctx, r, style, card);
    shapes.push_back(ui::RectShape{r.shrink(5 * sc), ui::CornerRadius::same(ui::CornerRadius::clamp_round(std::max(rho - 4 * sc, 2.0F))),
                                   ui::TRANSPARENT, ui::Stroke{1, ui::rgba_premultiplied(tint, 34)}, ui::StrokeKind::Inside});
    const ui::Stroke border = highlighted ? ui::Stroke{3.4F * sc, tint}
                                          : ui::Stroke{(1.8F + 1.2F * lift) * sc,
                                                       ui::lerp_colour(ui::rgba_premultiplied(accent, 200), tint, lift)};
    shapes.push_back(ui::RectShape{r, round_rho, ui::TRANSPARENT, border, ui::StrokeKind::Inside});
    if (s.sweep[i] >= 0 && s.sweep[i] < 1) {
      const f32 bw = 0.32F * w, slant = 0.3F * h;
      const f32 e3 = cube_out(s.sweep[i]);
      const f32 xb = e3 * (slant + 2 * bw + w) + (r.min.x - bw - slant);
      const ui::Rect clip = r.shrink(0.35F * rho);
      const f32 fade = std::sqrt(std::clamp(1 - s.sweep[i], 0.0F, 1.0F));
      for (const auto& [width, strength] : {std::pair{bw, 20.0F}, {0.42F * bw, 34.0F}}) {
        const f32 x = xb + (bw - width) / 2;
        std::vector<ui::Pos2> band{{x + slant, r.min.y}, {x + slant + width, r.min.y}, {x + width, r.max.y}, {x, r.max.y}};
        band = clip_polygon_to_rect(band, clip);
        const u8 v = trunc_opacity(std::min(255.0F, strength * fade));
        if (band.size() >= 3) shapes.push_back(ui::PathShape{std::move(band), true, ui::Color32{v, v, v, v}, {}});
      }
    }
    if (s.dim[i] > 0.01F)
      shapes.push_back(ui::RectShape{r, round_rho, ui::Color32{0, 0, 0, trunc_opacity(std::min(255.0F, 105 * s.dim[i]))}, {}});
    if (badge) {
      const auto text = ctx.layout_no_wrap("LAST CHOICE", ui::display_font(12), ui::INK_FILL);
      const ui::Pos2 at{r.max.x - 20 * sc - text->size().x, r.min.y + 8 * sc};
      shapes.push_back(ui::RectShape{ui::Rect{at, {at.x + text->size().x + 12 * sc, at.y + text->size().y + 6 * sc}},
                                     ui::CornerRadius::same(6), tint, {}});
      shapes.push_back(ui::TextShape{{at.x + 6 * sc, at.y + 3 * sc}, text, ui::INK_FILL, {}, 1, 0, 1});
    }
    const f32 dy = lift * (-0.032F * slot.rect.height()) + (1 - a) * 70;
    const CardTilt tilt{.pivot = r.center(),
                        .offset = {0, dy},
                        .pitch = -0.0872665F * s.lean[i][1],
                        .yaw = 0.0872665F * s.lean[i][0],
                        .roll = (1 - lift) * slot.angle,
                        .viewer_distance = 1100};
    painter.extend(tilt_shapes(std::move(shapes), tilt, a));
    if (f.focus_ring && focused && !s.hovered && !s.chosen)
      painter.add(ui::RectShape{r.translate({0, dy}).expand(2), ui::CornerRadius::same(ui::CornerRadius::clamp_round(rho + 2)),
                                ui::TRANSPARENT, ui::Stroke{2, ui::LIGHT_TEXT}, ui::StrokeKind::Outside});
  }
}

}  // namespace wq::hud
