#include "wq_hud/paths/card.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "wq_hud/art/kind_emblem.h"
#include "wq_hud/cards/path_texts.h"
#include "wq_hud/paths/layout.h"
#include "wq_hud/paths/words.h"
#include "wq_hud/research/card.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud::paths {
namespace {

constexpr ui::Color32 BODY_NORMAL = ui::Color32::from_rgb(30, 37, 54);
constexpr ui::Color32 BODY_MISSING = ui::Color32::from_rgb(20, 24, 34);
constexpr ui::Color32 BODY_COMMITTED = ui::Color32::from_rgb(24, 30, 46);
constexpr ui::Color32 CLOSED_BODY = ui::Color32::from_rgb(20, 24, 34);
constexpr ui::Color32 CARD_VEIL = ui::Color32::from_rgb(10, 13, 22);
constexpr ui::Color32 SELECTED_BLUE = ui::Color32::from_rgb(92, 196, 255);
constexpr ui::Color32 CARD_AMBER = ui::Color32::from_rgb(255, 205, 82);
constexpr ui::Color32 CARD_WHITE = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 LIGHT_TEXT = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 CARD_GREY = ui::Color32::from_rgb(132, 142, 166);
constexpr ui::Color32 DIM_EMBLEM = ui::Color32::from_rgb(86, 98, 126);
constexpr ui::Color32 GAIN = ui::Color32::from_rgb(94, 227, 111);
constexpr ui::Color32 RULE = ui::Color32::from_rgb(58, 68, 92);
constexpr ui::Color32 CARD_BADGE = ui::Color32::from_rgb(14, 18, 32);

constexpr std::array<u8, 16> RESEARCH_ICONS{8, 10, 7, 6, 13, 19, 5, 21, 24, 14, 22, 23, 11, 3, 9, 0};

ui::CornerRadius card_radius(f32 r) { return ui::CornerRadius::same(static_cast<u8>(std::clamp(std::round(r), 0.0f, 255.0f))); }
u8 card_channel(f32 v) { return static_cast<u8>(std::clamp(std::round(v), 0.0f, 255.0f)); }

// A galley painted centred on the point.
void centred(ui::Painter& p, ui::Pos2 at, const std::shared_ptr<const ui::Galley>& g, ui::Color32 colour) {
  p.galley({at.x - g->size().x / 2, at.y - g->size().y / 2}, g, colour);
}

// A one-line galley in the display font, shrunk by half points while wider than `width` and above `floor`.
std::shared_ptr<const ui::Galley> shrinking(ui::Painter& p, const std::string& text, f32 start, f32 floor, f32 width,
                                           ui::Color32 colour, f32 spacing) {
  f32 size = start;
  for (;;) {
    ui::LayoutJob job;
    ui::TextFormat f = ui::TextFormat::simple(ui::display_font(size), colour);
    f.extra_letter_spacing = spacing;
    job.append(text, 0, f);
    auto g = p.ctx().layout(std::move(job));
    if (g->size().x <= width || size <= floor) return g;
    size -= 0.5f;
  }
}

// The closed outline of the rounded rectangle, for the dashes.
std::vector<ui::Pos2> outline(ui::Rect r, f32 radius) { return research::rounded_outline(r, radius); }

void paint_face(ui::Painter& p, const ChoiceCard& c, const ChoiceLayout& l, bool dim) {
  const f32 a = l.scale;
  const f32 x0 = c.rect.min.x, y0 = c.rect.min.y, x1 = c.rect.max.x, y1 = c.rect.max.y;
  const f32 cx = c.rect.center().x;
  const f32 wt = c.rect.width() - 2 * l.card_pad;
  ui::Context& ctx = p.ctx();
  const f32 base = p.opacity();
  // 1. the emblem
  const ui::Color32 emblem = c.state == 2 ? CARD_AMBER : dim ? DIM_EMBLEM : CARD_WHITE;
  paint_kind_emblem(p, ui::Rect::from_center_size({cx, y0 + l.emblem_y}, {l.emblem_size, l.emblem_size}),
                    static_cast<sim::PickKind>(c.pick), emblem);
  // 2. the tagline
  if (!c.tagline.empty()) {
    p.set_opacity(base * (dim ? 0.45f : 1.0f));
    centred(p, {cx, y0 + l.tagline_y}, shrinking(p, c.tagline, l.tagline_size, 8 * a, wt, LIGHT_TEXT, 0.8f * a), LIGHT_TEXT);
    p.set_opacity(base);
  }
  // 3. the name
  centred(p, {cx, y0 + l.name_y},
          ui::fit_text_to_width(ctx, c.name, l.name_size, 14 * a, 12 * a, wt, true, dim ? CARD_GREY : CARD_WHITE),
          dim ? CARD_GREY : CARD_WHITE);
  // 4. the effect sentence
  p.set_opacity(base * (dim ? 0.45f : 1.0f));
  centred(p, {cx, y0 + l.effect_y}, ui::fit_text_to_width(ctx, c.effect_text, l.effect_size, 11 * a, 11 * a, wt, false, LIGHT_TEXT),
          LIGHT_TEXT);
  p.set_opacity(base);
  // 5. the stat label, unless it says the effect again
  if (!same_text_folded(c.detail.label, c.effect_text)) {
    auto g = p.layout(c.detail.label, ui::body_font(l.detail_size), CARD_GREY, wt);
    p.galley({cx - g->size().x / 2, y0 + l.detail_y}, g, CARD_GREY);
  }
  // 6. the change line
  {
    f32 size = l.change_size;
    std::shared_ptr<const ui::Galley> g;
    for (;;) {
      ui::LayoutJob job;
      job.append(c.detail.before, 0, ui::TextFormat::simple(ui::display_font(size), LIGHT_TEXT));
      job.append("  \u2192  ", 0, ui::TextFormat::simple(ui::display_font(size), CARD_GREY));
      job.append(c.detail.after, 0, ui::TextFormat::simple(ui::display_font(size), GAIN));
      g = ctx.layout(std::move(job));
      if (g->size().x <= wt || size <= 11 * a) break;
      size -= 0.5f;
    }
    centred(p, {cx, y0 + l.change_y}, g, LIGHT_TEXT);
  }
  // 7. the rule
  p.hline(x0 + l.card_pad, x1 - l.card_pad, y0 + l.rule_y, {1, RULE});
  // 8. the footer
  if (c.state == 2) return;
  if (c.research_icon == NO_RESEARCH_MISSING) {
    if (c.footer.empty()) return;
    auto g = p.layout(c.footer, ui::body_font(l.footer_size), CARD_GREY, wt);
    centred(p, {cx, y0 + l.footer_y}, g, CARD_GREY);
    return;
  }
  const ui::Pos2 at{x0 + l.card_pad + 14 * a, y0 + l.footer_y};
  p.circle_filled(at, 14 * a, CARD_BADGE);
  paint_lock_icon(p, {at.x - 2 * a, at.y - 3 * a}, 12 * a, CARD_GREY);
  if (c.research_icon != OWN_PROJECT_MISSING) {
    const ui::Pos2 small{at.x + 8 * a, at.y + 8 * a};
    p.circle_filled(small, 6.5f * a, CARD_BADGE);
    ui::draw_icon(p, ui::Rect::from_center_size(small, {10 * a, 10 * a}), static_cast<ui::IconKind>(c.research_icon), CARD_GREY);
  }
  if (!c.research_note) return;
  const f32 left = at.x + 22 * a;
  const ui::FontId font = ui::body_font(l.footer_size);
  auto g = p.layout(*c.research_note, font, CARD_GREY, x1 - l.card_pad - left);
  if (at.y - g->size().y / 2 < y0 + l.rule_y + a || at.y + g->size().y / 2 > y1 - a)
    g = p.layout(first_sentence(*c.research_note), font, CARD_GREY, x1 - l.card_pad - left);
  p.galley({left, at.y - g->size().y / 2}, g, CARD_GREY);
}

void paint_strip(ui::Painter& p, const ChoiceCard& c, const ChoiceLayout& l) {
  const f32 a = l.scale;
  const f32 x0 = c.rect.min.x, y0 = c.rect.min.y, x1 = c.rect.max.x;
  const f32 mid = c.rect.center().y;
  ui::Context& ctx = p.ctx();
  const ui::Pos2 e{x0 + 40 * a, mid};
  paint_kind_emblem(p, ui::Rect::from_center_size(e, {34 * a, 34 * a}), static_cast<sim::PickKind>(c.pick), CARD_GREY);
  p.line_segment({e.x - 19 * a, e.y + 19 * a}, {e.x + 19 * a, e.y - 19 * a},
                 {2 * a, ui::Color32::from_rgba_unmultiplied(196, 204, 222, 200)});
  const f32 w = (x1 - 10 * a) - (x0 + 72 * a);
  p.galley({x0 + 72 * a, mid - 16 * a}, ui::fit_text_to_width(ctx, c.name, 16, 13 * a, 12 * a, w, true, LIGHT_TEXT), LIGHT_TEXT);
  p.galley({x0 + 72 * a, mid + 4 * a}, ui::fit_text_to_width(ctx, c.tagline, 12 * a, 11 * a, 11 * a, w, false, CARD_GREY),
           CARD_GREY);
  auto closed = p.layout_no_wrap("Closed", ui::display_font(11 * a), DIM_EMBLEM);
  p.galley({x1 - 10 * a - closed->size().x, y0 + 8 * a}, closed, DIM_EMBLEM);
}

}  // namespace

u8 research_icon_of(u8 research) {
  if (research < RESEARCH_ICONS.size()) return RESEARCH_ICONS[research];
  return research == OWN_PROJECT_MISSING ? OWN_PROJECT_MISSING : NO_RESEARCH_MISSING;
}

std::array<PathCardData, 3> path_card_data(const sim::Match& match, u16 realm, const std::array<u8, 3>& picks) {
  std::array<PathCardData, 3> cards;
  for (usize i = 0; i < 3; ++i) {
    if (picks[i] >= PATH_KIND_COUNT) continue;
    const auto kind = static_cast<sim::PickKind>(picks[i]);
    std::vector<PathChoiceRow> rows;
    path_choice_rows(rows, {kind}, match, realm);
    PathChoiceRow& row = rows.front();
    PathCardData& c = cards[i];
    c.name = std::string(row.name);
    c.tagline = std::string(row.goal);
    c.effect = std::move(row.effect);
    c.stat = std::move(row.stat);
    if (row.missing_research) {
      c.research = row.missing_research->first;
      c.research_name = std::move(row.missing_research->second);
    }
    c.pick = picks[i];
  }
  return cards;
}

std::array<std::string, 3> choice_card_subtitles(const std::array<PathCardData, 3>& cards, const sim::Match& match, u16 realm,
                                             u8 kind) {
  std::array<std::string, 3> out;
  const std::string reach = pick_scope_hint(match, realm, kind);
  // A card that offers its path now reads its price per post where posts are
  // priced apart (the United States), else where the path applies.
  for (usize i = 0; i < 3; ++i)
    if (cards[i].research == NO_RESEARCH_MISSING) out[i] = per_post_price_line(match, realm, cards[i].pick).value_or(reach);
  return out;
}

bool same_text_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto fold = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
  for (usize i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

void paint_lock_icon(ui::Painter& painter, ui::Pos2 centre, f32 size, ui::Color32 colour) {
  research::draw_icon27_centred(painter, centre, size, colour);
}

void draw_choice_card(ui::Painter& painter, const ChoiceCard& c, const ChoiceLayout& l) {
  const f32 a = l.scale;
  const ui::CornerRadius r = card_radius(14 * a);
  const bool missing = c.research_icon != NO_RESEARCH_MISSING;
  const bool dim = missing && c.state != 2;
  // 1. the selected glow
  if (c.state == 1) {
    const std::array<std::pair<f32, u8>, 3> shadows{{{18, 14}, {12, 18}, {6, 22}}};
    for (const auto& [grow, alpha] : shadows)
      painter.rect_filled(c.rect.translate({0, 10 * a}).expand(grow * a), card_radius(14 * a + grow * a),
                          ui::Color32::from_rgba_unmultiplied(0, 0, 0, alpha));
    painter.rect_stroke(c.rect.expand(5 * a), card_radius(19 * a), {10 * a, ui::Color32::from_rgba_unmultiplied(92, 196, 255, 51)});
  }
  // 2. the body
  ui::Color32 body = c.state == 2 ? BODY_COMMITTED : missing ? BODY_MISSING : BODY_NORMAL;
  body = ui::lerp_colour(body, CLOSED_BODY, std::clamp(c.collapse, 0.0f, 1.0f));
  body = ui::lerp_colour(body, CARD_VEIL, 1 - c.alpha);
  painter.rect_filled(c.rect, r, body);
  // 3. the outline
  const f32 d = 1 - c.alpha;
  switch (c.state) {
    case 1: painter.rect_stroke_inside(c.rect, r, {2 * a, SELECTED_BLUE}); break;
    case 2:
      if (c.reserve_dashes) {
        const std::vector<ui::Pos2> pts = outline(c.rect.shrink(a), 14 * a);
        painter.dashed_line(pts, {2 * a, CARD_AMBER}, 7 * a, 4 * a);
      } else {
        painter.rect_stroke_inside(c.rect, r, {2 * a, CARD_AMBER});
      }
      break;
    case 3:
      painter.rect_stroke_inside(c.rect, r,
                                 {1, ui::Color32::from_rgba_unmultiplied(card_channel(34 - 24 * d), card_channel(40 - 27 * d),
                                                                         card_channel(54 - 32 * d), 150)});
      break;
    default:
      painter.rect_stroke_inside(c.rect, r, {1, ui::Color32::from_rgb(card_channel(58 - 48 * d), card_channel(68 - 55 * d), card_channel(92 - 70 * d))});
      break;
  }
  // 4. the rest inside the card
  ui::Painter inner = painter.with_clip_rect(c.rect.shrink(1).intersect(painter.clip_rect()));
  const f32 base = painter.opacity() * c.alpha;
  if (c.collapse < 1) {
    inner.set_opacity(base * (1 - c.collapse));
    paint_face(inner, c, l, dim);
  }
  if (c.collapse > 0) {
    inner.set_opacity(base * c.collapse);
    paint_strip(inner, c, l);
  }
}

}  // namespace wq::hud::paths
