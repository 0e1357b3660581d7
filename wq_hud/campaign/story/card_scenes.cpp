// The illustrations of the intertitle, the newspaper, the poster, the election
// board and the medal, and the text helpers the cards share.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "wq_game/texts/modewords.h"
#include "wq_hud/campaign/story/card_paint.h"
#include "wq_hud/campaign/story/cards.h"
#include "wq_hud/campaign/story/panel.h"
#include "wq_hud/campaign/story/speaker.h"
#include "wq_hud/campaign/story/text_job.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::story {

ui::Color32 scene_colour(u8 r, u8 g, u8 b, u8 a, f32 opacity) {
  return at_opacity(ui::Color32::from_rgba_premultiplied(r, g, b, a), opacity);
}

std::shared_ptr<const ui::Galley> card_text_at(ui::Painter& p, const CardText& t, f32 size, f32 wrap) {
  const f32 sz = std::max(size, ui::ui_min_text_size());
  const ui::FontId font = t.face == CardFace::Serif ? ui::FontId{sz, ui::serif_family()} : ui::display_font(sz);
  ui::LayoutJob job = story_text_job(t.text, ALL_CHARS, font, t.colour, t.italics, wrap);
  if (t.centred) job.halign = ui::Align::Center;
  if (t.letter_spacing != 0)
    for (ui::LayoutSection& s : job.sections) s.format.extra_letter_spacing = t.letter_spacing;
  return p.ctx().layout(std::move(job));
}

std::shared_ptr<const ui::Galley> fit_card_text(ui::Painter& p, const CardText& t, f32 start, f32 floor, f32 wrap,
                                                f32 box_height) {
  std::shared_ptr<const ui::Galley> out;
  // Never below the toolkit's smallest text size, the floor included.
  fit_text_size(start, floor, box_height, [&](f32 size) {
    out = card_text_at(p, t, std::max(size, ui::ui_min_text_size()), wrap);
    return out->size().y;
  });
  return out;
}

namespace {
bool block_has_text(const std::shared_ptr<const ui::Galley>& g) { return g && g->glyph_count() > 0; }
}  // namespace

void paint_centred_block(ui::Painter& p, const std::shared_ptr<const ui::Galley>& g, f32 cx, f32 top) {
  if (!block_has_text(g)) return;
  // Centred blocks are laid out about x = 0 of their own box.
  p.galley({cx - g->rect.center().x, top - g->rect.min.y}, g, ui::TRANSPARENT);
}

void paint_block_left(ui::Painter& p, const std::shared_ptr<const ui::Galley>& g, f32 left, f32 mid) {
  if (!block_has_text(g)) return;
  p.galley({left - g->rect.min.x, mid - g->rect.center().y}, g, ui::TRANSPARENT);
}

void paint_block_right(ui::Painter& p, const std::shared_ptr<const ui::Galley>& g, f32 right, f32 mid) {
  if (!block_has_text(g)) return;
  p.galley({right - g->rect.max.x, mid - g->rect.center().y}, g, ui::TRANSPARENT);
}

namespace {

f32 unit_opacity(f32 o) { return std::isnan(o) ? 0.0f : std::clamp(o, 0.0f, 1.0f); }

// A rectangle's shadow, moved right and down by max(s, 0.5) times the offset.
void card_shadow(ui::Painter& p, ui::Rect r, f32 s, ui::Vec2 offset, u8 radius, f32 o) {
  p.rect_filled(r.translate(offset * std::max(s, 0.5f)), ui::CornerRadius::same(radius), scene_colour(0, 0, 0, 110, o));
}

// The phone layout's sheet: the canvas less 10 g at the sides and 6 g above and below.
ui::Rect phone_sheet(ui::Rect canvas, f32 g) {
  return {{canvas.min.x + 10 * g, canvas.min.y + 6 * g}, {canvas.max.x - 10 * g, canvas.max.y - 6 * g}};
}

u64 saturating_u64(f64 x) {
  if (!(x > 0)) return 0;
  if (x >= 18446744073709551616.0) return std::numeric_limits<u64>::max();
  return static_cast<u64>(x);
}

}  // namespace

IntertitleNoise intertitle_noise_seed(f64 clock) { return {saturating_u64(clock * 5) ^ 0x9E3779B9ULL}; }

f32 IntertitleNoise::next() {
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<f32>(static_cast<f64>(state >> 33) * 0x1p-31);
}

void paint_intertitle(ui::Painter& p, ui::Rect canvas, const StoryLayout& layout, std::string_view text, f32 opacity,
                      f32 s, f64 clock) {
  const f32 o = unit_opacity(opacity);
  const f32 least = std::min(canvas.width(), canvas.height());
  const f32 m = 0.06f * (std::isnan(least) ? canvas.width() : least);
  const ui::Rect r = canvas.shrink(m);
  p.rect_stroke_inside(r, ui::CornerRadius::same(2), {std::max(3 * s, 1.5f), scene_colour(170, 167, 156, 191, o)});
  p.rect_stroke_inside(r.shrink(10 * std::max(s, 0.6f)), ui::CornerRadius::same(1), {1, scene_colour(90, 89, 83, 102, o)});
  const f32 k = 6 * std::max(s, 0.7f);
  const ui::Color32 stud = scene_colour(226, 222, 208, 255, o);
  for (const ui::Pos2 c : {r.left_top(), r.right_top(), r.left_bottom(), r.right_bottom()})
    p.polygon({{c.x, c.y - k}, {c.x + k, c.y}, {c.x, c.y + k}, {c.x - k, c.y}}, stud, {});
  const f32 w = r.width(), h = r.height();
  IntertitleNoise noise = intertitle_noise_seed(clock);
  const ui::Color32 scratch = scene_colour(50, 49, 46, 56, o);
  for (int i = 0; i < 7; ++i) {
    const f32 u1 = noise.next(), u2 = noise.next(), u3 = noise.next(), u4 = noise.next();
    const ui::Pos2 at{r.min.x + u1 * w, r.min.y + u2 * h};
    const f32 len = (4 + 22 * u3) * s;
    p.line_segment(at, {at.x + u4 - 0.5f, std::min(at.y + len, r.max.y)}, {1, scratch});
  }
  const ui::Color32 dust = scene_colour(45, 44, 42, 51, o);
  for (int i = 0; i < 12; ++i) {
    const f32 u1 = noise.next(), u2 = noise.next(), u3 = noise.next();
    p.circle_filled({r.min.x + u1 * w, r.min.y + u2 * h}, (0.6f + 1.4f * u3) * std::max(s, 0.7f), dust);
  }
  if (text.empty()) return;
  const ui::Rect box{{r.min.x + 0.1f * w, r.min.y + 0.14f * h}, {r.max.x - 0.1f * w, r.max.y - 0.14f * h}};
  const bool phone = layout.phone.has_value();
  const f32 g = layout.scale;
  const auto block = fit_card_text(p, {text, CardFace::Serif, scene_colour(244, 242, 232, 255, o)}, phone ? 30 * g : 46 * s,
                                   phone ? 20 * g : 20, box.width(), box.height());
  paint_centred_block(p, block, box.center().x, box.center().y - block->size().y / 2);
}

void paint_paper(ui::Painter& p, ui::Rect canvas, const StoryLayout& layout, std::string_view masthead,
                 std::string_view headline, std::string_view line, f32 opacity, f32 s) {
  const f32 o = unit_opacity(opacity);
  const bool phone = layout.phone.has_value();
  const f32 g = layout.scale, mm = std::max(s, 0.6f);
  const ui::Rect sheet = phone ? phone_sheet(canvas, g)
                               : ui::Rect::from_center_size(canvas.center(), {std::min(1000 * s, 0.96f * canvas.width()),
                                                                              std::min(700 * s, 0.96f * canvas.height())});
  card_shadow(p, sheet, s, {6, 8}, 4, o);
  p.rect_filled(sheet, ui::CornerRadius::same(3), scene_colour(232, 223, 198, 255, o));
  const ui::Color32 ink = scene_colour(34, 30, 26, 255, o);
  p.rect_stroke_inside(sheet, ui::CornerRadius::same(3), {2 * std::max(s, 0.7f), scene_colour(27, 24, 21, 204, o)});
  const ui::Rect content = sheet.shrink(phone ? 12 * g : 34 * s);
  const f32 L = content.min.x, R = content.max.x, T = content.min.y, B = content.max.y;
  const f32 wc = R - L, hc = B - T, cx = (L + R) / 2;
  const auto mast = fit_card_text(p, {masthead, CardFace::Serif, ink}, phone ? 28 * g : 64 * s, phone ? 16 * g : 20, wc,
                                  (phone ? 0.16f : 0.15f) * hc);
  p.line_segment({L, T}, {R, T}, {3 * mm, ink});
  const f32 mast_top = T + 6 * mm;
  paint_centred_block(p, mast, cx, mast_top);
  const f32 y1 = mast_top + mast->size().y + 4 * mm;
  p.line_segment({L, y1}, {R, y1}, {1.5f, ink});
  const f32 y2 = y1 + 3 * mm;
  p.line_segment({L, y2}, {R, y2}, {1, ink});
  const auto head = fit_card_text(p, {headline, CardFace::Display, ink}, phone ? 24 * g : 52 * s, phone ? 15 * g : 18, wc,
                                  (phone ? 0.34f : 0.30f) * hc);
  const f32 head_top = y2 + 12 * mm;
  paint_centred_block(p, head, cx, head_top);
  const auto deck = fit_card_text(p, {line, CardFace::Serif, scene_colour(96, 88, 76, 255, o), true}, phone ? 15 * g : 24 * s,
                                  phone ? 14 * g : 14, wc, 0.14f * hc);
  const f32 deck_top = head_top + head->size().y + 8 * mm;
  paint_centred_block(p, deck, cx, deck_top);
  const f32 y3 = deck_top + deck->size().y + 10 * mm;
  p.line_segment({L, y3}, {R, y3}, {1, scene_colour(24, 21, 18, 179, o)});
  const f32 yc = y3 + 10 * mm;
  const int columns = phone ? 1 : 3;
  const f32 gutter = phone ? 0 : 18 * s;
  const f32 cw = (wc - static_cast<f32>(columns - 1) * gutter) / static_cast<f32>(columns);
  const f32 k = std::max(7 * std::max(s, 0.8f), 4.0f);
  const ui::Color32 bar = scene_colour(120, 112, 98, 255, o);
  const ui::CornerRadius bar_round = ui::CornerRadius::same(ui::CornerRadius::clamp_round(k / 2));
  for (int c = 0; c < columns; ++c) {
    const f32 xc = L + static_cast<f32>(c) * (cw + gutter);
    f32 y = yc;
    if (!phone && c == 0) {
      const f32 ph = std::min(0.42f * (B - yc), 0.7f * cw);
      const ui::Rect photo{{xc, yc}, {xc + cw, yc + ph}};
      p.rect_filled(photo, ui::CornerRadius::same(2), scene_colour(176, 166, 146, 255, o));
      p.rect_stroke_inside(photo, ui::CornerRadius::same(2), {1.5f, scene_colour(24, 21, 18, 179, o)});
      paint_peaked_cap(p, xc + cw / 2, yc + 0.55f * ph, 0.3f * ph, scene_colour(70, 66, 58, 255, o),
                       scene_colour(120, 112, 96, 255, o));
      y = yc + ph + 2 * k;
    }
    for (int j = 0; y + k <= B; ++j) {
      const bool last = j % 7 == 6;
      const f32 factor = last ? 0.45f : std::min(0.72f + static_cast<f32>((37 * j + 11 * c) % 28) / 100.0f, 1.0f);
      p.rect_filled({{xc, y}, {xc + factor * cw, y + k}}, bar_round, bar);
      y += last ? 4 * k : 2 * k;
    }
    if (!phone && c + 1 < columns) {
      const f32 x = xc + cw + gutter / 2;
      p.line_segment({x, yc}, {x, B}, {1, scene_colour(15, 14, 12, 115, o)});
    }
  }
}

void paint_poster(ui::Painter& p, ui::Rect canvas, const StoryLayout& layout, std::string_view text, f32 opacity,
                  f32 s) {
  const f32 o = unit_opacity(opacity);
  const bool phone = layout.phone.has_value();
  const f32 g = layout.scale, mm = std::max(s, 0.6f);
  const f32 W = canvas.width(), H = canvas.height();
  const f32 wide = std::min(0.92f * H, 0.62f * W);
  const f32 h = phone ? 0.94f * H : (std::isnan(wide) ? 0.92f * H : wide);
  const f32 w = std::min(0.74f * h, 0.96f * W);
  const ui::Rect q = ui::Rect::from_center_size(canvas.center(), {w, h});
  card_shadow(p, q, s, {5, 7}, 4, o);
  const ui::Color32 red = scene_colour(184, 34, 40, 255, o), cream = scene_colour(246, 232, 196, 255, o);
  p.rect_filled(q, ui::CornerRadius::same(3), red);
  const f32 b = std::max(0.05f * w, 6.0f);
  const ui::Rect inner = q.shrink(b);
  const std::string title = game::upper_case_text(text);
  const auto block = fit_card_text(p, {title, CardFace::Display, cream}, phone ? 26 * g : 58 * s, phone ? 15 * g : 20,
                                   inner.width() - 4, (phone ? 0.40f : 0.30f) * inner.height());
  const f32 title_top = inner.max.y - block->size().y;
  const ui::Rect art{inner.min, {inner.max.x, title_top - 10 * mm}};
  const f32 cx = art.center().x, cy = art.center().y;
  const f32 r = 0.5f * std::min(art.width(), art.height());
  const f32 rays = 1.2f * std::max(art.width(), art.height());
  ui::Painter clipped = p.with_clip_rect(art);
  const ui::Color32 ray = scene_colour(200, 52, 54, 255, o);
  const f32 sector = 2 * std::numbers::pi_v<f32> / 18;
  for (int i = 1; i <= 17; i += 2) {
    const f32 a = static_cast<f32>(i) * sector, a2 = static_cast<f32>(i + 1) * sector;
    clipped.polygon({{cx, cy}, {cx + rays * std::cos(a), cy + rays * std::sin(a)},
                     {cx + rays * std::cos(a2), cy + rays * std::sin(a2)}},
                    ray, {});
  }
  p.circle_filled({cx, cy}, 0.8f * r, cream);
  p.circle_stroke({cx, cy}, 0.8f * r, {std::max(0.04f * r, 2.0f), red});
  paint_peaked_cap(p, cx, cy + 0.06f * r, 0.62f * r, red, scene_colour(120, 20, 26, 255, o));
  paint_centred_block(p, block, cx, title_top);
  p.rect_stroke_inside(q.shrink(b / 2), ui::CornerRadius::same(2), {std::max(2 * s, 1.5f), cream});
}

void paint_election(ui::Painter& p, ui::Rect canvas, const StoryLayout& layout,
                    std::span<const std::pair<std::string, std::string>> rows, f32 opacity, f32 s) {
  const f32 o = unit_opacity(opacity);
  const bool phone = layout.phone.has_value();
  const f32 g = layout.scale, mm = std::max(s, 0.6f);
  const f32 n = static_cast<f32>(std::max<usize>(rows.size(), 1));
  const ui::Rect board = phone ? phone_sheet(canvas, g)
                               : ui::Rect::from_center_size(canvas.center(), {std::min(1000 * s, 0.94f * canvas.width()),
                                                                              std::min(0.94f * canvas.height(), (210 + 110 * n) * s)});
  card_shadow(p, board, s, {6, 8}, 6, o);
  p.rect_filled(board, ui::CornerRadius::same(6), scene_colour(22, 40, 34, 255, o));
  const ui::Color32 brass = scene_colour(214, 170, 82, 255, o);
  p.rect_stroke_inside(board, ui::CornerRadius::same(6), {std::max(5 * s, 2.5f), brass});
  p.rect_stroke_inside(board.shrink(10 * mm), ui::CornerRadius::same(3), {1, scene_colour(118, 94, 45, 140, o)});
  const f32 pad = phone ? 14 * g : 40 * s;
  const f32 L = board.min.x + pad, R = board.max.x - pad, wc = R - L;
  CardText title{ELECTION_TITLE, CardFace::Display, brass};
  title.letter_spacing = 3 * mm;
  const auto head = card_text_at(p, title, phone ? 15 * g : 26 * s, wc);
  paint_centred_block(p, head, (L + R) / 2, board.min.y + pad);
  const f32 y = board.min.y + pad + head->size().y + 10 * mm;
  p.line_segment({L, y}, {R, y}, {2 * std::max(s, 0.7f), brass});
  const f32 top = y + 6 * s, bottom = board.max.y - pad;
  const f32 row_h = std::min((bottom - top) / n, phone ? 70 * g : 110 * s);
  const ui::Color32 divider = scene_colour(61, 60, 57, 64, o);
  for (usize i = 0; i < rows.size(); ++i) {
    const f32 r0 = top + static_cast<f32>(i) * row_h, r1 = r0 + row_h, mid = (r0 + r1) / 2;
    const auto value = fit_card_text(p, {rows[i].second, CardFace::Display, brass, false, false}, phone ? 24 * g : 52 * s,
                                     phone ? 16 * g : 16, 0.4f * wc, 0.84f * row_h);
    const f32 wv = rows[i].second.empty() ? 0 : value->size().x;
    const auto label =
        fit_card_text(p, {rows[i].first, CardFace::Serif, scene_colour(244, 240, 226, 255, o), false, false},
                      phone ? 16 * g : 36 * s, phone ? 14 * g : 14, wc - wv - 16 * mm, 0.84f * row_h);
    paint_block_left(p, label, L, mid);
    paint_block_right(p, value, R, mid);
    p.line_segment({L, r1}, {R, r1}, {1, divider});
  }
}

void paint_medal(ui::Painter& p, ui::Rect canvas, const StoryLayout& layout, std::string_view name,
                 std::string_view line, f32 opacity, f32 s, f64 clock) {
  const f32 o = unit_opacity(opacity);
  const bool phone = layout.phone.has_value();
  const f32 g = layout.scale;
  const ui::Rect panel = phone ? phone_sheet(canvas, g)
                               : ui::Rect::from_center_size(canvas.center(),
                                                            {std::min(900 * s, 0.9f * canvas.width()), 0.9f * canvas.height()});
  card_shadow(p, panel, s, {4, 6}, 8, o);
  p.rect_filled(panel, ui::CornerRadius::same(8), scene_colour(46, 24, 58, 255, o));
  p.rect_stroke_inside(panel.shrink(std::max(4 * s, 3.0f)), ui::CornerRadius::same(6),
                       {std::max(1.5f * s, 1.0f), scene_colour(232, 190, 88, 255, std::clamp(0.7f * opacity, 0.0f, 1.0f))});
  const ui::Color32 gold = scene_colour(232, 190, 88, 255, o), bronze = scene_colour(140, 100, 30, 255, o);
  const f32 dx = 0.07f * panel.width(), dy = 0.06f * panel.height();
  const ui::Rect content{{panel.min.x + dx, panel.min.y + dy}, {panel.max.x - dx, panel.max.y - dy}};
  const f32 wc = content.width(), hc = content.height(), cx = content.center().x;
  const std::string upper = game::upper_case_text(name);
  const auto name_g = fit_card_text(p, {upper, CardFace::Display, gold}, phone ? 24 * g : 46 * s, phone ? 15 * g : 20, wc,
                                    0.24f * hc);
  const auto line_g = fit_card_text(p, {line, CardFace::Serif, scene_colour(246, 236, 210, 255, o), true},
                                    phone ? 16 * g : 21 * s, phone ? 14 * g : 14, wc, 0.20f * hc);
  const f32 k = phone ? 6 * g : 12 * s;
  const f32 name_h = name.empty() ? 0 : name_g->size().y, line_h = line.empty() ? 0 : line_g->size().y;
  const f32 f_top = std::max(content.min.y, content.max.y - line_h - name_h - 2 * k);
  const f32 hf = f_top - content.min.y;
  const f32 u = std::max(std::min(0.32f * hf, 0.18f * wc), 4.0f);
  const ui::Pos2 m{cx, f_top - 1.08f * u};
  const f32 yr = content.min.y + 0.02f * hf;
  p.polygon({{cx - 0.95f * u, yr}, {cx, yr}, {cx + 0.18f * u, m.y - 0.55f * u}, {cx - 0.5f * u, m.y - 0.75f * u}},
            scene_colour(190, 40, 46, 255, o), {});
  p.polygon({{cx, yr}, {cx + 0.95f * u, yr}, {cx + 0.5f * u, m.y - 0.75f * u}, {cx - 0.18f * u, m.y - 0.55f * u}},
            scene_colour(52, 84, 160, 255, o), {});
  p.circle_filled(m, 1.22f * u, scene_colour(232, 190, 88, 255, medal_glow(opacity, clock)));
  p.circle_filled(m, u, gold);
  p.circle_stroke(m, 0.84f * u, {std::max(0.05f * u, 1.5f), bronze});
  paint_peaked_cap(p, cx, m.y + 0.08f * u, 0.56f * u, bronze, scene_colour(250, 222, 140, 255, o));
  paint_centred_block(p, name_g, cx, f_top + k);
  paint_centred_block(p, line_g, cx, f_top + k + name_h + k);
}

f32 medal_glow(f32 opacity, f64 clock) {
  const f32 pulse = static_cast<f32>(0.5 + 0.5 * std::sin(2 * clock));
  return std::clamp(opacity * (0.15f + 0.35f * pulse), 0.0f, 1.0f);
}

}  // namespace wq::hud::story
