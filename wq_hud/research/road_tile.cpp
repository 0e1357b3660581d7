#include "wq_hud/research/road_tile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "wq_hud/research/badge.h"
#include "wq_hud/research/card.h"
#include "wq_hud/research/icons.h"
#include "wq_hud/research/prices.h"
#include "wq_hud/research/texts.h"
#include "wq_hud/research/tiles.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/culture_art.h"
#include "wq_ui/widgets/culture_sigil.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud::research {

namespace {


// N % of a colour's opacity, on the 0..255 scale.
ui::Color32 road_tile_percent(ui::Color32 c, f32 percent) {
  return ui::rgba_premultiplied(c, static_cast<u8>(std::round(percent * 255.0f / 100.0f)));
}

}  // namespace

void paint_road_tile(ui::Painter& painter, ui::Rect rect, f32 s, const ProjectTile& tile, bool highlighted, f64 time,
                     bool compact) {
  const f32 x0 = rect.min.x, y0 = rect.min.y, x1 = rect.max.x, y1 = rect.max.y;
  const f32 right = x1 - 6 * s;
  const f32 row = y0 + (tile.fee_note ? 29 : 27.5f) * s;
  const bool heritage = tile.culture != 255;
  const bool lit = highlighted || tile.focus;
  const bool locked = tile.state == ProjectState::Locked;
  const f32 pulse = card_pulse(time);
  // The fill by state.
  ui::Color32 fill = tile.state == ProjectState::Known ? CARD_KNOWN : locked ? CARD_LOCKED : lit ? CARD_FOCUS : CARD_OTHER;
  if (lit && (tile.state == ProjectState::Known || locked)) fill = ui::lerp_colour(fill, ui::LIGHT_TEXT, 0.08f);
  // The running halo.
  if (tile.state == ProjectState::Running)
    painter.rect_stroke(rect.expand(2 * s), card_round(10 * s), {4 * s, road_tile_percent(ui::LIGHT_TEXT, 15)});
  // The body and its state outline.
  if (heritage) {
    const f32 c = 6 * s;
    std::vector<ui::Pos2> cut{{x0 + c, y0}, {x1 - c, y0}, {x1, y0 + c}, {x1, y1 - c}, {x1 - c, y1}, {x0 + c, y1}, {x0, y1 - c}, {x0, y0 + c}};
    painter.polygon(std::move(cut), fill, {1.5f * s, locked ? road_tile_percent(tile.culture_colour, 45) : tile.culture_colour});
  } else {
    const ui::CornerRadius round = card_round(8 * s);
    painter.rect_filled(rect, round, fill);
    const f32 thin = std::max(s, 1.0f);
    switch (tile.state) {
      case ProjectState::Known: painter.rect_stroke(rect, round, {2 * s, ui::GOLD}); break;
      case ProjectState::Running: painter.rect_stroke(rect, round, {thin, road_tile_percent(ui::LIGHT_TEXT, 60)}); break;
      case ProjectState::Queued: {
        const std::vector<ui::Pos2> outline = rounded_outline(rect, std::round(8 * s));
        painter.dashed_line(outline, {s, ui::SKY_BLUE}, 4 * s, 3 * s);
        break;
      }
      case ProjectState::Open:
      case ProjectState::Blocked: painter.rect_stroke(rect, round, {thin, ui::RIM}); break;
      case ProjectState::Locked: painter.rect_stroke(rect, round, {thin, road_tile_percent(ui::RIM, 60)}); break;
    }
  }
  // The emblem disc, with the running ring.
  const ui::Pos2 centre{x0 + (compact ? 12 : 19) * s, (y0 + y1) / 2};
  painter.circle_filled(centre, (compact ? 9 : 15) * s, CARD_DISC);
  if (tile.state == ProjectState::Running) {
    const f32 ring = (compact ? 9 : 17) * s;
    painter.circle_stroke(centre, ring, {1.5f * s, ui::RIM});
    const f32 p = std::clamp(tile.progress, 0.0f, 1.0f);
    const u32 n = std::max(static_cast<u32>(std::ceil(48 * p)), 2u);
    painter.line(collect_index_range(p, n, centre, ring), {(compact ? 1.5f : 2.5f) * s, ui::LIGHT_TEXT});
  }
  // The emblem.
  const f32 side = (compact ? 16 : 24) * s;
  if (heritage) {
    const ui::Color32 ink = locked ? road_tile_percent(tile.culture_colour, 45)
                                   : ui::lerp_colour(tile.culture_colour, ui::Color32::from_rgb(255, 255, 255), 0.32f);
    ui::culture_art_context(painter.ctx());
    std::vector<ui::Shape> shapes;
    ui::paint_culture_sigil(shapes, ui::Rect::from_center_size(centre, {side, side}), tile.culture, ink);
    painter.extend(std::move(shapes));
  } else {
    const ui::Color32 ink = tile.state == ProjectState::Known ? ui::GOLD : locked ? CARD_DIM_ICON : ui::LIGHT_TEXT;
    card_icon(painter, centre, side, project_icon_ids(tile.project), ink);
  }
  // The fee tag, then the title.
  // The name may run 2 s past the badge row's right edge: on the smallest
  // phone page the texts keep a 12-point floor, and the longest name
  // ("Thermonuclear") needs that room to stay whole.
  f32 title_right = x1 - 4 * s;
  std::optional<ui::Rect> fee;
  if (tile.fee_note) {
    fee = paint_research_fee(painter, FeeTag{tile.fee, tile.fee_colour}, right, y0 + 8 * s, s, compact, y0);
    title_right = fee->min.x - 4 * s;
  }
  const std::string name = tile.fee_note && tile.name == "Thermonuclear" ? std::string("Thermo") : tile.name;
  const f32 left = x0 + 38 * s;
  const ui::Color32 ink = locked ? ui::DIM_TEXT : ui::LIGHT_TEXT;
  const auto title = ui::fit_text_to_width(painter.ctx(), name, 13 * s, 12 * s, 12 * s, title_right - left, true, ink);
  const f32 title_y = std::max(y0 + (tile.fee_note ? 9 : 11) * s, y0 + title->size().y / 2 + 0.5f * s);
  const ui::Rect title_rect{{left, title_y - title->size().y / 2}, {left + title->size().x, title_y + title->size().y / 2}};
  painter.galley(title_rect.min, title, ink);
  if (fee) register_fee_rects(painter.ctx(), tile.project, *fee, title_rect);
  // The paths it opens, a 16 x s step each; a kind without an icon keeps its slot.
  const f32 a = pulse * 0.55f + 0.45f;
  const auto channel = [](f32 v) { return static_cast<u8>(std::clamp(std::round(v), 0.0f, 255.0f)); };
  const ui::Color32 pulsing = ui::Color32::from_rgb(channel(48 * a + 44), channel(101 * a + 95), channel(127 * a + 128));
  for (usize i = 0; i < tile.paths.size(); ++i) {
    const std::optional<u8> icon = kind_icon_ids(tile.paths[i].kind);
    if (!icon) continue;
    const u8 status = tile.paths[i].status;
    card_icon(painter, {left + static_cast<f32>(i) * 16 * s + 6.5f * s, row}, 13 * s, *icon,
              status == 2 ? ui::GOLD : status == 1 ? pulsing : CARD_DIM_ICON);
  }
  const f32 paths_end = left + static_cast<f32>(tile.paths.size()) * 16 * s;
  // The state badge.
  const f32 padding = tile.launch_price.kind != NO_WARHEAD ? 3 : 7;
  ui::Rect badge;
  switch (tile.state) {
    case ProjectState::Known: {
      if (tile.fresh) {
        const auto g = painter.layout_no_wrap(std::string(NEW_BADGE_TEXT), ui::display_font(12 * s), NEW_BADGE_INK);
        badge = ui::Rect{{right - (g->size().x + 10 * s), row - 8.5f * s}, {right, row + 8.5f * s}};
        painter.rect_filled(badge, card_round(badge.height() / 2), NEW_BADGE_FILL);
        painter.galley(badge.center() - g->size() / 2, g, NEW_BADGE_INK);
      } else {
        const ui::Pos2 at{right - 8.5f * s, row};
        painter.circle_filled(at, 8.5f * s, CARD_DISC);
        card_icon(painter, at, 14 * s, 35, ui::GOLD);
        badge = ui::Rect::from_center_size(at, {17 * s, 17 * s});
      }
      break;
    }
    case ProjectState::Running: {
      const auto g = painter.layout_no_wrap(clock_text(tile.time_left), ui::display_font(12 * s), ui::LIGHT_TEXT);
      const f32 y = std::min(row, y1 - g->size().y / 2 - 0.5f * s);
      badge = ui::Rect{{right - g->size().x, y - g->size().y / 2}, {right, y + g->size().y / 2}};
      painter.galley(badge.min, g, ui::LIGHT_TEXT);
      break;
    }
    case ProjectState::Queued: {
      const ui::Pos2 at{right - 8.5f * s, row};
      painter.circle(at, 8.5f * s, ui::DEEP_BLUE, {std::max(s, 1.0f), ui::SKY_BLUE});
      painter.text(at, ui::Align2::center_center(), fmt::format("{}", tile.queued ? tile.queue_place : 1), ui::display_font(12 * s),
                   ui::SKY_BLUE);
      badge = ui::Rect::from_center_size(at, {17 * s, 17 * s});
      break;
    }
    case ProjectState::Open: {
      const ui::Rect pill = paint_text_pill(painter, right, row, s, "Start", ui::SKY_BLUE, ui::DEEP_BLUE,
                                            ui::rgba_premultiplied(ui::SKY_BLUE, card_alpha(105 * pulse + 150)), padding);
      const ui::Rect glow = pill.expand(1.5f * s);
      painter.rect_stroke(glow, card_round(glow.height() / 2), {2 * s, ui::rgba_premultiplied(ui::SKY_BLUE, card_alpha(45 * pulse + 20))});
      badge = pill.expand(3.5f * s);
      break;
    }
    case ProjectState::Blocked: {
      badge = paint_text_pill(painter, right, row, s, tile.shortage == Shortage::NoLab ? "no lab" : "short", ui::WARNING_RED,
                              CARD_CHIP_RED, ui::WARNING_RED, padding);
      break;
    }
    case ProjectState::Locked: {
      const f32 n = static_cast<f32>(tile.missing.size());
      const auto one = painter.layout_no_wrap("1", ui::display_font(12 * s), ui::DIM_TEXT);
      const f32 width = (n + 1) * 16 * s + 6 * s + (tile.own_first ? one->size().x + 4 * s : 0);
      const f32 l = right - width;
      badge = ui::Rect{{l, row - 8.5f * s}, {right, row + 8.5f * s}};
      painter.rect(badge, card_round(badge.height() / 2), CARD_DISC, {std::max(s, 1.0f), road_tile_percent(ui::RIM, 60)});
      draw_icon27_centred(painter, {l + 11 * s, row - 0.5f * s}, 10.8f * s, ui::DIM_TEXT);
      for (usize k = 0; k < tile.missing.size(); ++k)
        card_icon(painter, {l + 27 * s + static_cast<f32>(k) * 16 * s, row}, 12 * s, project_icon_ids(tile.missing[k]), ui::DIM_TEXT);
      if (tile.own_first) painter.galley({l + 19 * s + n * 16 * s, row - one->size().y / 2}, one, ui::DIM_TEXT);
      break;
    }
  }
  // The launch price after the paths row, when it ends s before the state
  // badge: the texts keep the font ladder's least size, which a small page's
  // tile has no room for beside the badge; the project's sheet gives the
  // price in words, so a tag that would run under the badge is left out and
  // its rectangle is the empty one at its place.
  if (tile.launch_price.kind != NO_WARHEAD) {
    const f32 at = paths_end + s;
    const bool fits = at + launch_price_width(painter, tile.launch_price, s, compact) <= badge.min.x - s;
    const ui::Rect price = fits ? paint_launch_price(painter, tile.launch_price, at, row, s, compact)
                                : ui::Rect::from_min_size({at, row}, {0, 0});
    register_launch_rects(painter.ctx(), tile.project, price, ui::Rect{{left, row - 7 * s}, {paths_end, row + 7 * s}}, badge);
  }
}

}  // namespace wq::hud::research
