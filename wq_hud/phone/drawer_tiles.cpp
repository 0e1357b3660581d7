#include "wq_hud/phone/drawer_tiles.h"

#include <algorithm>
#include <cmath>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/widgets/fit_text.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 TILE_DARK = ui::Color32::from_rgb(20, 24, 34);
constexpr ui::Color32 TILE_FILL = ui::Color32::from_rgb(30, 37, 54);
constexpr ui::Color32 TILE_HOVERED = ui::Color32::from_rgb(46, 56, 80);
constexpr ui::Color32 TILE_ARMED = ui::Color32::from_rgb(24, 30, 46);
constexpr ui::Color32 TILE_OUTLINE = ui::Color32::from_rgb(58, 68, 92);
constexpr ui::Color32 TILE_GOLD = ui::Color32::from_rgb(255, 205, 82);
constexpr ui::Color32 TILE_BRIGHT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 TILE_DIM = ui::Color32::from_rgb(132, 142, 166);
constexpr ui::Color32 TILE_HOTKEY_BOX = ui::Color32::from_rgb(14, 18, 32);
constexpr ui::Color32 TILE_TRACK = ui::Color32::from_rgba_premultiplied(14, 16, 22, 200);

ui::CornerRadius tile_corner(f32 s) { return ui::CornerRadius::same(ui::CornerRadius::clamp_round(8 * s)); }

// A text wrapped to `width` on at most two rows, centred on `centre`.
void tile_label(ui::Painter& p, ui::Pos2 centre, std::string_view text, f32 width, f32 size, ui::Color32 colour) {
  const auto galley = ui::ellipsize_text(p.ctx(), text, ui::body_font(size), colour, width, 2);
  p.galley(centre - galley->size() / 2, galley, colour);
}

// A name under its tile's icon: its top `gap` below the icon's bottom, on as
// many of two rows as fit above `floor`, centred on `cx`.
void tile_name_below(ui::Painter& p, f32 cx, f32 top, f32 floor, std::string_view text, f32 width, f32 size,
                     ui::Color32 colour) {
  const ui::FontId font = ui::body_font(size);
  const f32 row = p.ctx().layout_no_wrap("Ag", font, colour)->size().y;
  const usize rows = top + 2 * row <= floor ? 2 : 1;
  const auto galley = ui::ellipsize_text(p.ctx(), text, font, colour, width, rows);
  ui::LayoutJob job = *galley->job;
  job.halign = ui::Align::Center;
  const auto centred = p.ctx().layout(std::move(job));
  p.galley({cx - centred->rect.min.x - centred->size().x / 2, top}, centred, colour);
}

}  // namespace

std::string_view tile_refusal_text(std::string_view refusal) {
  if (refusal == "Needs a port") return "Needs port";
  if (refusal == "Off in this match") return "Disabled";
  return refusal;
}

bool build_tile_lit(const BuildTileEntry& e) { return !e.refusal && (e.ready || e.has_progress); }

void build_tile_paint(ui::Painter& p, ui::Rect r, const ui::Response& response, const BuildTileEntry& e, f32 s) {
  const bool lit = build_tile_lit(e);
  const ui::Color32 fill = !lit ? TILE_DARK : e.armed ? TILE_ARMED : response.hovered() ? TILE_HOVERED : TILE_FILL;
  p.rect_filled(r, tile_corner(s), fill);
  p.rect_stroke(r, tile_corner(s), e.armed ? ui::Stroke{2, TILE_GOLD} : ui::Stroke{1.5f, TILE_OUTLINE});
  const ui::Color32 ink = lit ? TILE_BRIGHT : TILE_DIM;
  ui::draw_icon(p, ui::Rect::from_center_size({r.center().x, r.min.y + 19 * s}, ui::Vec2::splat(26 * s)), e.icon, ink);
  if (e.refusal) {
    ui::draw_icon(p, ui::Rect::from_center_size({r.max.x - 12 * s, r.min.y + 12 * s}, ui::Vec2::splat(14 * s)),
                  ui::IconKind::Lock, TILE_DIM);
  } else if (e.hotkey != 0) {
    const auto number = p.layout_no_wrap(std::to_string(e.hotkey), ui::display_font(12 * s), TILE_BRIGHT);
    const f32 w = std::max(number->size().x + 8 * s, 16 * s);
    const ui::Rect box{{r.max.x - 4 * s - w, r.min.y + 4 * s}, {r.max.x - 4 * s, r.min.y + 20 * s}};
    p.rect_filled(box, ui::CornerRadius::same(ui::CornerRadius::clamp_round(6 * s)), TILE_HOTKEY_BOX);
    p.galley(box.center() - number->size() / 2, number, TILE_BRIGHT);
  }
  const f32 bottom = r.max.y - 13 * s;
  // Under the icon (its bottom 32 below the top), never across it.
  tile_name_below(p, r.center().x, r.min.y + 34 * s, bottom - 8 * s, e.name, r.width() - 6 * s, 13 * s, ink);
  if (e.refusal) {
    tile_label(p, {r.center().x, bottom}, tile_refusal_text(*e.refusal), r.width() - 8 * s, 13 * s, TILE_DIM);
  } else {
    // The facts side by side; the last ones give way until they fit.
    std::vector<std::shared_ptr<const ui::Galley>> facts;
    for (const auto& [colour, text] : e.facts) facts.push_back(p.layout_no_wrap(text, ui::body_font(13 * s), lit ? colour : TILE_DIM));
    const auto width = [&] {
      f32 w = 0;
      for (usize i = 0; i < facts.size(); ++i) w += facts[i]->size().x + (i ? 5 * s : 0);
      return w;
    };
    while (!facts.empty() && width() > r.width() - 8 * s) facts.pop_back();
    f32 x = r.center().x - width() / 2;
    for (const auto& g : facts) {
      p.galley({x, bottom - g->size().y / 2}, g, TILE_BRIGHT);
      x += g->size().x + 5 * s;
    }
  }
  if (e.has_progress) {
    const ui::Rect track{{r.min.x + 12 * s, r.max.y - 5.5f * s}, {r.max.x - 12 * s, r.max.y - 3 * s}};
    const ui::CornerRadius round = ui::CornerRadius::same(ui::CornerRadius::clamp_round(track.height() / 2));
    p.rect_filled(track, round, TILE_TRACK);
    const f32 fill_w = track.width() * std::clamp(e.progress, 0.0f, 1.0f);
    if (fill_w > 0) p.rect_filled(ui::Rect{track.min, {track.min.x + fill_w, track.max.y}}, round, TILE_GOLD);
  }
}

void arms_tile_paint(ui::Painter& p, ui::Rect r, const ui::Response& response, ui::IconKind icon, std::string_view label,
                     bool selected, f32 s) {
  p.rect_filled(r, tile_corner(s), response.hovered() ? TILE_HOVERED : TILE_FILL);
  p.rect_stroke(r, tile_corner(s), selected ? ui::Stroke{2, TILE_GOLD} : ui::Stroke{1.5f, TILE_OUTLINE});
  ui::draw_icon(p, ui::Rect::from_center_size({r.center().x, r.min.y + 21 * s}, ui::Vec2::splat(28 * s)), icon, TILE_BRIGHT);
  tile_name_below(p, r.center().x, r.min.y + 37 * s, r.max.y - 4 * s, label, r.width() - 6 * s, 13 * s, TILE_BRIGHT);
}

}  // namespace wq::hud
