#include "wq_hud/cultures/layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/panic.h"
#include "wq_hud/cultures/colours.h"
#include "wq_hud/cultures/face.h"
#include "wq_hud/cultures/screen_state.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

struct Fan {
  f32 step = 0;
  f32 gap = 0;
  f32 half = 0;
  f32 divisor = 0;
  f32 usable = 0;
};

struct FanSize {
  f32 width = 0;
  f32 spacing = 0;
  f32 radius = 0;
  f32 needed = 0;
};

FanSize fan_size(const Fan& f, f32 c) {
  FanSize s;
  const f32 q = (f.usable - c * std::sin(f.half)) / f.divisor;
  s.width = std::isnan(q) ? q : std::max(60.0F, std::min(q, 0.66F * c));
  s.spacing = f.gap * s.width;
  s.radius = s.spacing / f.step;
  s.needed = 1.062F * c + s.radius * (1 - std::cos(f.half)) + 0.5F * s.width * std::sin(f.half);
  return s;
}

bool inside_quad(const std::array<ui::Pos2, 4>& q, ui::Pos2 p) {
  int sign = 0;
  for (usize k = 0; k < 4; ++k) {
    const ui::Pos2 e = q[k];
    const ui::Pos2 f = q[(k + 1) % 4];
    const f32 c = (p.y - e.y) * (f.x - e.x) - (p.x - e.x) * (f.y - e.y);
    if (std::abs(c) < 0.001F) continue;
    const int s = c > 0 ? 1 : -1;
    if (sign == 0) sign = s;
    else if (s != sign) return false;
  }
  return true;
}

std::array<ui::Pos2, 4> quad_of(const ui::Rect& r, f32 angle) {
  const ui::Pos2 c = r.center();
  const f32 hw = r.width() / 2;
  const f32 hh = r.height() / 2;
  const f32 cs = std::cos(angle);
  const f32 sn = std::sin(angle);
  std::array<ui::Pos2, 4> out;
  const std::array<std::array<f32, 2>, 4> corners{{{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}}};
  for (usize k = 0; k < 4; ++k) {
    const f32 x = corners[k][0];
    const f32 y = corners[k][1];
    out[k] = {c.x + x * cs - y * sn, c.y + x * sn + y * cs};
  }
  return out;
}

i32 saturate(f32 v) {
  if (std::isnan(v)) return 0;
  const f32 r = std::round(v);
  if (r >= 2147483647.0F) return std::numeric_limits<i32>::max();
  if (r <= -2147483648.0F) return std::numeric_limits<i32>::min();
  return static_cast<i32>(r);
}

}  // namespace

CultureScreenLayout culture_screen_layout(ui::Rect screen, usize cards) {
  const f32 x0 = screen.min.x, y0 = screen.min.y, x1 = screen.max.x, y1 = screen.max.y;
  const f32 w = x1 - x0, h = y1 - y0;
  const usize k = std::max<usize>(cards, 1);
  const f32 m = std::clamp(0.0125F * w, 12.0F, 28.0F);
  const f32 f = std::clamp(0.055F * h, 40.0F, 58.0F);
  const f32 p = std::clamp(0.105F * h, 110.0F, 118.0F);
  const f32 t = std::clamp(0.078F * h, 54.0F, 88.0F);
  CultureScreenLayout l;
  l.header = t;
  l.footer = ui::Rect{{x0 + m, y1 - f}, {x1 - m, y1 - 4}};
  const f32 pw = std::min(w - 2 * m, 1500.0F);
  const f32 cx = (x0 + x1) / 2;
  l.rules_panel = ui::Rect{{cx - pw / 2, y1 - f - 6 - p}, {cx + pw / 2, y1 - f - 6}};
  const f32 area = std::max(100.0F, (y1 - f - 6 - p - 8) - (y0 + t));
  Fan fan;
  const bool many = cards >= 5;
  fan.step = many ? 0.0383972F : 0.0628319F;
  fan.gap = many ? 0.98F : 1.05F;
  const f32 km1 = static_cast<f32>(k - 1);
  fan.half = km1 / 2 * fan.step;
  fan.divisor = km1 * fan.gap + 1.06F;
  fan.usable = w - 2 * m;
  f32 c = 0.667F * h;
  if (fan_size(fan, c).needed > area) {
    f32 lo = 100, hi = 0.667F * h;
    for (int round = 0; round < 30; ++round) {
      const f32 mid = (lo + hi) / 2;
      if (fan_size(fan, mid).needed <= area) lo = mid;
      else hi = mid;
    }
    c = lo;
  }
  const FanSize s = fan_size(fan, c);
  const f32 top = y0 + t + (area - s.needed) / 2 + 0.062F * c;
  for (usize i = 0; i < k; ++i) {
    const f32 d = static_cast<f32>(i) - km1 / 2;
    const f32 a = d * fan.step;
    const ui::Pos2 centre{cx + d * s.spacing, top + c / 2 + s.radius * (1 - std::cos(a))};
    l.slots.push_back({ui::Rect::from_center_size(centre, {s.width, c}), a});
  }
  return l;
}

std::optional<usize> card_at_point(const std::vector<CardSlot>& slots, ui::Pos2 p, std::optional<usize> held) {
  if (held) {
    if (*held >= slots.size()) panic("the held card lies outside the culture screen's slots");
    const ui::Rect& r = slots[*held].rect;
    const ui::Rect raised =
        ui::Rect::from_center_size({r.center().x, r.center().y - 0.032F * r.height()}, r.size() * 1.06F);
    if (inside_quad(quad_of(raised, 0), p)) return held;
  }
  for (usize i = slots.size(); i-- > 0;)
    if (inside_quad(quad_of(slots[i].rect, slots[i].angle), p)) return i;
  return std::nullopt;
}

std::array<i32, 2> rounded_card_size(ui::Vec2 size) { return {saturate(size.x), saturate(size.y)}; }

f32 fit_name_factor(ui::Context& ctx, const std::vector<u8>& deal, f32 title_size, f32 inner_width) {
  f32 r = 1.0F;
  if (!(title_size > 12.5F)) return r;
  std::vector<std::string> titles = culture_caption_titles(deal);
  for (std::string& t : titles) t = upper_text(std::move(t));
  for (;;) {
    bool fits = true;
    for (const std::string& t : titles)
      if (ctx.layout_no_wrap(t, ui::display_font(r * title_size), FACE_WHITE)->size().x > inner_width) fits = false;
    if (fits) return r;
    r -= 0.03F;
    if (!(r * title_size > 12.5F)) return r;
  }
}

void fit_card_contents(ui::Context& ctx, CultureChoiceState& state, ui::Vec2 slot_size) {
  const f32 w = slot_size.x;
  const f32 c = slot_size.y;
  const f32 pad = std::max(12.0F, 0.1F * w);
  const f32 inner_w = w - 2 * pad;
  const f32 inner_h = c - 0.8F * pad;
  const f32 base = std::max(w / 300, 0.66F);
  f32 q = 1.4F;
  f32 name = 1;
  f32 slack = 0;
  for (;;) {
    const f32 title = std::max(22 * base * q, 12.5F);
    name = std::max(fit_name_factor(ctx, state.deal, title, inner_w), 0.5F);
    f32 tallest = 0;
    for (u8 card : state.deal) {
      std::vector<ui::Shape> scratch;
      const ui::Color32 accent = card_accent(card);
      const CardFaceStyle style{.unit = base * q, .title_scale = name, .accent = accent, .text_colour = card_tint(accent)};
      const f32 height = paint_card_face(scratch, ctx, ui::Rect{{0, 0}, {w, c}}, style, card).content_bottom;
      if (!std::isnan(height)) tallest = std::max(tallest, height);
    }
    slack = inner_h - tallest;
    if (slack >= 0 || q <= 0.601F) break;
    q -= 0.04F;
  }
  state.content_scale = q;
  state.name_scale = name;
  state.slack = slack;
  state.measured_size = rounded_card_size(slot_size);
}

}  // namespace wq::hud
