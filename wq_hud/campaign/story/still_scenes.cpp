// The still picture: a drawn scene mounted as a print above its caption, and
// its three scenes (the toppling statue, the parade, the league's assembly).

#include <algorithm>
#include <cmath>

#include "wq_hud/campaign/story/card_paint.h"
#include "wq_hud/campaign/story/cards.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::story {

namespace {

// The art area with its unit: points are given as fractions of the area.
struct StillArt {
  ui::Painter& p;
  ui::Rect area;
  f32 unit = 0;
  f32 opacity = 0;
  f32 label_floor = 9;

  ui::Pos2 at(f32 fx, f32 fy) const { return {area.min.x + fx * area.width(), area.min.y + fy * area.height()}; }
  ui::Rect box(f32 x0, f32 y0, f32 x1, f32 y1) const { return {at(x0, y0), at(x1, y1)}; }
  f32 u(f32 k) const { return k * unit; }
  ui::CornerRadius cr(f32 k) const { return ui::CornerRadius::same(ui::CornerRadius::clamp_round(std::round(k * unit))); }
  ui::Color32 c(u8 r, u8 g, u8 b) const { return scene_colour(r, g, b, 255, opacity); }

  void fill(f32 x0, f32 y0, f32 x1, f32 y1, ui::Color32 col, ui::CornerRadius r = {}) const {
    p.rect_filled(box(x0, y0, x1, y1), r, col);
  }
  void circle(ui::Pos2 centre, f32 radius, ui::Color32 col) const { p.circle_filled(centre, radius, col); }
  void line(ui::Pos2 a, ui::Pos2 b, f32 width, ui::Color32 col) const { p.line_segment(a, b, {width, col}); }
  void shape(std::vector<ui::Pos2> pts, ui::Color32 col) const { p.polygon(std::move(pts), col, {}); }
  f32 thin() const { return std::max(0.004f * unit, 1.0f); }

  // A one-line label in the display face, centred in its box; left out below
  // the label floor or when wider than `allowed`. Returns whether it showed.
  bool label(std::string_view text, ui::Rect in, f32 size, f32 allowed) const {
    if (size < label_floor) return false;
    const auto g = p.ctx().layout_no_wrap(std::string(text), ui::display_font(size), c(60, 50, 40));
    if (g->size().x > allowed) return false;
    p.galley(in.center() - g->size() / 2.0f - g->rect.min.to_vec2(), g, ui::TRANSPARENT);
    return true;
  }
};

ui::Pos2 shift(ui::Pos2 a, f32 dx, f32 dy) { return {a.x + dx, a.y + dy}; }

void still_statue(const StillArt& a) {
  a.fill(0, 0, 1, 1, a.c(214, 200, 172));
  a.fill(0, 0, 1, 0.35f, a.c(222, 210, 184));
  a.fill(0, 0.8f, 1, 1, a.c(160, 142, 116));
  const ui::Color32 stone = a.c(150, 136, 112), wall = a.c(196, 184, 160);
  a.fill(0.54f, 0.76f, 0.98f, 0.8f, stone);
  a.fill(0.56f, 0.4f, 0.96f, 0.76f, wall);
  for (int j = 0; j < 6; ++j) {
    const f32 x = 0.59f + 0.064f * static_cast<f32>(j);
    a.fill(x, 0.47f, x + 0.025f, 0.75f, stone);
  }
  a.fill(0.545f, 0.4f, 0.975f, 0.46f, stone);
  a.shape({a.at(0.54f, 0.4f), a.at(0.98f, 0.4f), a.at(0.76f, 0.28f)}, wall);
  const ui::Rect sign = a.box(0.56f, 0.408f, 0.96f, 0.452f);
  a.label(STILL_MINISTRY_LABEL, sign, 0.8f * sign.height(), sign.width());
  a.fill(0.12f, 0.56f, 0.3f, 0.8f, wall);
  a.fill(0.105f, 0.535f, 0.315f, 0.56f, stone);
  const ui::Color32 boot = a.c(70, 62, 54);
  a.fill(0.16f, 0.485f, 0.198f, 0.535f, boot, ui::CornerRadius::same(1));
  a.fill(0.222f, 0.485f, 0.26f, 0.535f, boot, ui::CornerRadius::same(1));
  // The statue along its axis from the boots to where the hat strikes.
  const ui::Pos2 b = a.at(0.21f, 0.48f), t = a.at(0.73f, 0.3f);
  const ui::Vec2 bt = t - b;
  const f32 len = bt.length();
  const ui::Vec2 d = len > 0 ? bt / len : ui::Vec2{};
  const ui::Vec2 n{-d.y, d.x};
  auto q = [&](f32 along, f32 across) { return b + d * (along * len) + n * (across * a.unit); };
  const ui::Color32 dark = a.c(96, 92, 86), coat = a.c(128, 124, 118), sash = a.c(176, 150, 96);
  a.shape({q(0, -0.035f), q(0, -0.005f), q(0.42f, -0.005f), q(0.42f, -0.04f)}, dark);
  a.shape({q(0, 0.005f), q(0, 0.035f), q(0.42f, 0.04f), q(0.42f, 0.005f)}, dark);
  a.shape({q(0.38f, -0.065f), q(0.38f, 0.065f), q(0.8f, 0.055f), q(0.8f, -0.055f)}, coat);
  a.shape({q(0.5f, -0.06f), q(0.55f, -0.06f), q(0.78f, 0.05f), q(0.73f, 0.05f)}, sash);
  a.shape({q(0.7f, 0.05f), q(0.76f, 0.05f), q(0.66f, 0.24f), q(0.61f, 0.22f)}, coat);
  a.circle(q(0.86f, 0), a.u(0.05f), coat);
  a.shape({q(0.89f, -0.05f), q(0.89f, 0.05f), q(1.06f, 0.075f), q(1.06f, -0.075f)}, dark);
  a.shape({q(0.88f, -0.07f), q(0.88f, 0.07f), q(0.91f, 0.07f), q(0.91f, -0.07f)}, sash);
  const ui::Color32 dust_light = a.c(232, 224, 206), dust_dark = a.c(220, 210, 190);
  a.circle(t, a.u(0.035f), dust_light);
  a.circle(shift(t, a.u(0.05f), a.u(0.02f)), a.u(0.025f), dust_dark);
  a.circle(shift(t, a.u(-0.05f), a.u(0.03f)), a.u(0.03f), dust_light);
  a.circle(shift(t, a.u(0.08f), a.u(-0.02f)), a.u(0.02f), dust_dark);
  const ui::Pos2 crack[] = {a.at(0.61f, 0.4f), a.at(0.622f, 0.425f), a.at(0.606f, 0.445f), a.at(0.62f, 0.47f),
                            a.at(0.612f, 0.49f)};
  for (int i = 0; i < 4; ++i) a.line(crack[i], crack[i + 1], std::max(a.u(0.003f), 1.0f), a.c(70, 60, 50));
  const ui::Pos2 nose = a.at(0.36f, 0.86f);
  a.circle(nose, a.u(0.022f), coat);
  a.circle(shift(nose, a.u(0.008f), a.u(-0.006f)), a.u(0.008f), a.c(176, 172, 164));
  // The sheep in the lower left corner.
  const ui::Pos2 s = a.at(0.05f, 0.83f);
  const f32 k = std::max(a.u(0.003f), 1.0f);
  const ui::Color32 wool = a.c(236, 232, 222), outline = a.c(80, 70, 60);
  const ui::Rect body{s, shift(s, a.u(0.075f), a.u(0.04f))};
  a.p.rect_filled(body, a.cr(0.02f), wool);
  a.p.add(ui::rect_stroke_outside(body, a.cr(0.02f), {k, outline}));
  const ui::Pos2 head = shift(s, a.u(0.087f), a.u(-0.004f));
  a.circle(head, a.u(0.016f), wool);
  a.p.circle_stroke(head, a.u(0.016f), {k, outline});
  a.line(shift(head, a.u(-0.006f), a.u(-0.012f)), shift(head, a.u(-0.018f), a.u(-0.03f)), k, outline);
  a.line(shift(head, a.u(0.004f), a.u(-0.013f)), shift(head, a.u(-0.004f), a.u(-0.032f)), k, outline);
  for (const f32 lx : {0.008f, 0.02f, 0.05f, 0.064f})
    a.line(shift(s, a.u(lx), a.u(0.04f)), shift(s, a.u(lx), a.u(0.065f)), k, outline);
}

void still_parade(const StillArt& a) {
  const ui::Color32 ink = a.c(60, 50, 40);
  const f32 thin = a.thin();
  a.fill(0, 0, 1, 1, a.c(222, 210, 184));
  for (int i = 0; i <= 8; ++i) {
    const f32 x = -0.02f + 0.115f * static_cast<f32>(i);
    const f32 top = 0.72f - parade_house_height(i);
    a.fill(x, top, x + 0.1f, 0.72f, a.c(198, 184, 156));
    for (int j = 0; j < 3; ++j) {
      const f32 wx = x + 0.015f + 0.03f * static_cast<f32>(j);
      a.fill(wx, top + 0.04f, wx + 0.015f, top + 0.07f, a.c(160, 142, 116));
    }
  }
  a.fill(0, 0.72f, 1, 1, a.c(176, 158, 128));
  a.line(a.at(0, 0.82f), a.at(1, 0.82f), std::max(a.u(0.003f), 1.0f), a.c(214, 200, 172));
  for (const auto& [base, sag] : {std::pair{0.07f, 0.2f}, std::pair{0.15f, 0.16f}}) {
    auto pt = [&](int k) {
      const f32 t = static_cast<f32>(k) / 16.0f;
      return a.at(t, base + sag * t * (1 - t));
    };
    for (int k = 0; k < 16; ++k) {
      const ui::Pos2 p0 = pt(k), p1 = pt(k + 1);
      a.line(p0, p1, 1, ink);
      const ui::Pos2 mid{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2 + 0.05f * a.area.height()};
      a.shape({p0, p1, mid}, k % 2 == 0 ? a.c(150, 112, 72) : a.c(206, 186, 140));
    }
  }
  const ui::Color32 track = a.c(70, 62, 54), hull = a.c(112, 108, 96);
  for (const f32 dx : {0.0f, 0.15f}) {
    a.fill(0.02f + dx, 0.83f, 0.15f + dx, 0.9f, track, a.cr(0.02f));
    a.fill(0.03f + dx, 0.78f, 0.14f + dx, 0.84f, hull);
    a.fill(0.055f + dx, 0.73f, 0.11f + dx, 0.78f, hull, a.cr(0.01f));
    a.line(a.at(0.11f + dx, 0.755f), a.at(0.175f + dx, 0.74f), std::max(a.u(0.012f), 2.0f), hull);
    a.line(a.at(0.08f + dx, 0.73f), a.at(0.08f + dx, 0.66f), thin, ink);
    a.shape({a.at(0.08f + dx, 0.66f), a.at(0.12f + dx, 0.675f), a.at(0.08f + dx, 0.69f)}, a.c(150, 112, 72));
  }
  const ui::Color32 grey = a.c(96, 92, 86), hub = a.c(150, 136, 112);
  a.shape({a.at(0.33f, 0.78f), a.at(0.53f, 0.78f), a.at(0.51f, 0.86f), a.at(0.35f, 0.86f)}, hub);
  a.fill(0.37f, 0.72f, 0.47f, 0.78f, a.c(206, 196, 172));
  a.fill(0.48f, 0.68f, 0.505f, 0.78f, grey);
  for (const f32 x : {0.385f, 0.415f, 0.445f}) a.circle(a.at(x, 0.75f), a.u(0.008f), grey);
  for (const f32 x : {0.36f, 0.42f, 0.48f}) {
    a.circle(a.at(x, 0.88f), a.u(0.022f), track);
    a.circle(a.at(x, 0.88f), a.u(0.0088f), hub);
  }
  const ui::Color32 cab = a.c(128, 124, 118), pale = a.c(176, 172, 164);
  a.fill(0.56f, 0.83f, 0.78f, 0.86f, grey);
  a.fill(0.73f, 0.76f, 0.79f, 0.83f, cab, a.cr(0.01f));
  a.fill(0.745f, 0.77f, 0.775f, 0.8f, a.c(206, 196, 172));
  for (const f32 x : {0.59f, 0.65f, 0.76f}) {
    a.circle(a.at(x, 0.88f), a.u(0.02f), track);
    a.circle(a.at(x, 0.88f), a.u(0.008f), hub);
  }
  a.fill(0.565f, 0.795f, 0.62f, 0.83f, cab, a.cr(0.01f));
  a.fill(0.615f, 0.785f, 0.68f, 0.83f, pale, a.cr(0.01f));
  a.circle(a.at(0.69f, 0.805f), a.u(0.018f), pale);
  a.shape({a.at(0.7f, 0.79f), a.at(0.7f, 0.82f), a.at(0.73f, 0.825f), a.at(0.73f, 0.785f)}, cab);
  for (int m = 0; m < 3; ++m) {
    const f32 cx = 0.83f + 0.055f * static_cast<f32>(m);
    const ui::Pos2 h = a.at(cx, 0.75f);
    a.fill(cx - 0.012f, 0.765f, cx + 0.012f, 0.85f, grey, a.cr(0.006f));
    a.line(a.at(cx - 0.006f, 0.85f), a.at(cx - 0.008f, 0.9f), thin, ink);
    a.line(a.at(cx + 0.006f, 0.85f), a.at(cx + 0.008f, 0.9f), thin, ink);
    a.circle(h, a.u(0.014f), a.c(214, 196, 170));
    auto hat = [&](f32 x0, f32 y0, f32 x1, f32 y1) { return ui::Rect{shift(h, a.u(x0), a.u(y0)), shift(h, a.u(x1), a.u(y1))}; };
    if (m == 0) a.p.rect_filled(hat(-0.012f, -0.045f, 0.012f, -0.01f), a.cr(0.006f), a.c(240, 234, 222));
    if (m == 1) a.p.rect_filled(hat(-0.016f, -0.022f, 0.016f, -0.01f), {}, a.c(240, 234, 222));
    if (m == 2) {
      a.p.rect_filled(hat(-0.014f, -0.028f, 0.014f, -0.01f), {}, track);
      a.line(shift(h, a.u(-0.014f), a.u(-0.01f)), shift(h, a.u(0.022f), a.u(-0.008f)), thin, ink);
    }
    a.line(a.at(cx + 0.01f, 0.78f), a.at(cx + 0.025f, 0.72f), thin, ink);
  }
}

void still_league(const StillArt& a) {
  const ui::Color32 ink = a.c(60, 50, 40), skin = a.c(214, 196, 170);
  const f32 thin = a.thin();
  a.fill(0, 0, 1, 1, a.c(214, 200, 172));
  for (int i = 0; i < 8; ++i) {
    const f32 x = 0.04f + 0.125f * static_cast<f32>(i);
    a.p.rect_stroke_inside(a.box(x, 0.3f, x + 0.1f, 0.62f), {}, {1, a.c(180, 164, 136)});
  }
  a.fill(0, 0.78f, 1, 1, a.c(160, 142, 116));
  const ui::Rect banner = a.box(0.12f, 0.05f, 0.88f, 0.2f);
  a.p.rect_filled(banner, {}, a.c(236, 228, 210));
  a.p.rect_stroke_inside(banner, {}, {thin, ink});
  league_banner_text(a.p, banner, a.label_floor, a.opacity);
  const ui::Color32 suit = a.c(96, 92, 86);
  a.fill(0.13f, 0.48f, 0.23f, 0.62f, suit, a.cr(0.01f));
  a.circle(a.at(0.18f, 0.44f), a.u(0.04f), skin);
  for (const f32 x : {0.168f, 0.192f}) {
    a.circle(a.at(x, 0.435f), a.u(0.009f), a.c(250, 246, 236));
    a.circle(a.at(x, 0.435f), a.u(0.004f), ink);
  }
  const f32 brow = std::max(a.u(0.006f), 1.5f);
  a.line(a.at(0.145f, 0.405f), a.at(0.16f, 0.395f), brow, a.c(240, 234, 222));
  a.line(a.at(0.2f, 0.395f), a.at(0.215f, 0.405f), brow, a.c(240, 234, 222));
  const f32 arm = std::max(a.u(0.008f), 2.0f);
  a.line(a.at(0.21f, 0.49f), a.at(0.24f, 0.38f), arm, suit);
  a.circle(a.at(0.24f, 0.37f), a.u(0.011f), skin);
  a.line(a.at(0.1f, 0.615f), a.at(0.14f, 0.59f), thin, ink);
  a.fill(0.09f, 0.6f, 0.11f, 0.62f, a.c(110, 84, 56));
  const ui::Color32 phone = a.c(70, 62, 54);
  a.fill(0.355f, 0.55f, 0.445f, 0.6f, phone, a.cr(0.01f));
  a.fill(0.35f, 0.515f, 0.45f, 0.545f, phone, a.cr(0.012f));
  a.p.circle_stroke(a.at(0.4f, 0.575f), a.u(0.015f), {1, a.c(214, 200, 172)});
  const ui::Color32 patch = a.c(88, 84, 66);
  a.fill(0.57f, 0.48f, 0.67f, 0.62f, a.c(120, 116, 92), a.cr(0.01f));
  a.circle(a.at(0.59f, 0.52f), a.u(0.012f), patch);
  a.circle(a.at(0.63f, 0.5f), a.u(0.014f), patch);
  a.circle(a.at(0.65f, 0.56f), a.u(0.011f), patch);
  a.circle(a.at(0.61f, 0.57f), a.u(0.013f), patch);
  a.circle(a.at(0.62f, 0.44f), a.u(0.035f), skin);
  a.fill(0.58f, 0.38f, 0.66f, 0.415f, patch);
  a.line(a.at(0.57f, 0.415f), a.at(0.67f, 0.415f), thin, ink);
  a.line(a.at(0.65f, 0.49f), a.at(0.68f, 0.38f), arm, suit);
  a.circle(a.at(0.68f, 0.37f), a.u(0.011f), skin);
  const f32 k = std::max(a.u(0.003f), 1.0f);
  const ui::Color32 wool = a.c(236, 232, 222), outline = a.c(80, 70, 60);
  const ui::Rect body = a.box(0.79f, 0.5f, 0.87f, 0.62f);
  a.p.rect_filled(body, a.cr(0.02f), wool);
  a.p.add(ui::rect_stroke_outside(body, a.cr(0.02f), {k, outline}));
  const ui::Pos2 c = a.at(0.85f, 0.47f);
  a.circle(c, a.u(0.03f), wool);
  a.p.circle_stroke(c, a.u(0.03f), {k, outline});
  a.line(shift(c, a.u(-0.012f), a.u(-0.025f)), shift(c, a.u(-0.03f), a.u(-0.06f)), k, outline);
  a.line(shift(c, a.u(0.012f), a.u(-0.025f)), shift(c, a.u(0.02f), a.u(-0.065f)), k, outline);
  a.circle(shift(c, a.u(0.008f), 0), a.u(0.004f), ink);
  a.line(a.at(0.87f, 0.53f), a.at(0.9f, 0.43f), std::max(a.u(0.01f), 2.0f), wool);
  a.circle(a.at(0.9f, 0.425f), a.u(0.008f), outline);
  a.fill(0.03f, 0.62f, 0.97f, 0.8f, a.c(128, 98, 66));
  a.fill(0.03f, 0.62f, 0.97f, 0.645f, a.c(150, 118, 82));
  for (int i = 0; i < 4; ++i) {
    const f32 x = 0.145f + 0.22f * static_cast<f32>(i);
    a.fill(x, 0.58f, x + 0.07f, 0.62f, a.c(236, 228, 210));
    a.p.rect_stroke_inside(a.box(x, 0.58f, x + 0.07f, 0.62f), {}, {thin, ink});
  }
}

}  // namespace

f32 parade_house_height(int i) { return 0.2f + 0.015f * static_cast<f32>((7 * i) % 5); }

u8 league_banner_text(ui::Painter& p, ui::Rect banner, f32 label_floor, f32 opacity) {
  const StillArt a{p, banner, 0, opacity, label_floor};
  const f32 bw = banner.width(), bh = banner.height();
  if (a.label(LEAGUE_BANNER, banner, 0.5f * bh, 0.94f * bw)) return 1;
  const ui::Rect upper{banner.min, {banner.max.x, banner.min.y + bh / 2}};
  const ui::Rect lower{{banner.min.x, banner.min.y + bh / 2}, banner.max};
  u8 shown = 0;
  if (a.label(LEAGUE_BANNER_UPPER, upper, 0.62f * bh / 2, bw)) shown |= 2;
  if (a.label(LEAGUE_BANNER_LOWER, lower, 0.62f * bh / 2, bw)) shown |= 4;
  return shown;
}

void paint_still(ui::Painter& p, ui::Rect canvas, const StoryLayout& layout, std::string_view key,
                 std::string_view caption, f32 opacity, f32 s) {
  const f32 o = std::isnan(opacity) ? 0.0f : std::clamp(opacity, 0.0f, 1.0f);
  const bool phone = layout.phone.has_value();
  const f32 g = layout.scale;
  ui::Rect paper;
  if (phone) {
    paper = {{canvas.min.x + 10 * g, canvas.min.y + 6 * g}, {canvas.max.x - 10 * g, canvas.max.y - 6 * g}};
  } else {
    const f32 w = std::min(1000 * s, 0.96f * canvas.width()), h = std::min(700 * s, 0.96f * canvas.height());
    paper = ui::Rect::from_center_size(canvas.center(), {std::isnan(w) ? 1000 * s : w, std::isnan(h) ? 700 * s : h});
  }
  const ui::Rect inner = paper.shrink(phone ? 10 * g : 26 * s);
  const ui::Color32 ink = scene_colour(40, 34, 28, 255, o);
  const auto cap = fit_card_text(p, {caption, CardFace::Serif, ink, true}, phone ? 16 * g : 26 * s, phone ? 14 * g : 14,
                                 inner.width(), (phone ? 0.3f : 0.22f) * inner.height());
  const f32 cap_top = inner.max.y - cap->size().y;
  const ui::Rect art{inner.min, {inner.max.x, cap_top - 8 * std::max(s, 0.6f)}};
  const f32 shadow = std::isnan(opacity) ? 0.0f : std::clamp(std::trunc(110 * opacity), 0.0f, 255.0f);
  p.rect_filled(paper.translate(ui::Vec2{6, 8} * std::max(s, 0.5f)), ui::CornerRadius::same(4),
                ui::Color32::from_rgba_premultiplied(0, 0, 0, static_cast<u8>(shadow)));
  p.rect_filled(paper, ui::CornerRadius::same(3), scene_colour(236, 228, 210, 255, o));
  paint_centred_block(p, cap, inner.center().x, cap_top);
  const f32 least = std::min(art.width(), 1.5f * art.height());
  ui::Painter clipped = p.with_clip_rect(art);
  const StillArt scene{clipped, art, std::isnan(least) ? art.width() : least, o, phone ? 14 * g : 9};
  if (key == "statue") still_statue(scene);
  else if (key == "parade") still_parade(scene);
  else if (key == "league") still_league(scene);
  p.add(ui::rect_stroke_outside(art, ui::CornerRadius::same(1), {std::max(2 * s, 1.0f), ink}));
}

}  // namespace wq::hud::story
