#include "wq_hud/research/card.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_game/texts/numbers.h"
#include "wq_hud/research/badge.h"
#include "wq_hud/research/icons.h"
#include "wq_hud/research/prices.h"
#include "wq_hud/research/texts.h"
#include "wq_hud/research/tiles.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/culture_art.h"
#include "wq_ui/widgets/culture_sigil.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud::research {

namespace {

constexpr ui::Color32 CARD_PALE = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 CARD_HALO = ui::Color32::from_rgba_premultiplied(36, 36, 37, 38);
constexpr ui::Color32 CARD_RUNNING_BORDER = ui::Color32::from_rgba_premultiplied(145, 146, 149, 153);
constexpr ui::Color32 CARD_LOCKED_BORDER = ui::Color32::from_rgba_premultiplied(35, 41, 55, 153);
constexpr ui::Color32 CARD_LOCKED_TEXT = ui::Color32::from_rgba_premultiplied(98, 102, 111, 128);

// The colour at 45 %: each channel times 115/255 at alpha 115.
ui::Color32 card_faded(ui::Color32 c) {
  const auto k = [](u8 v) { return static_cast<u8>(std::round(static_cast<f32>(v) * 115.0f / 255.0f)); };
  return ui::Color32::from_rgba_premultiplied(k(c.r), k(c.g), k(c.b), 115);
}

}  // namespace

ui::CornerRadius card_round(f32 r) { return ui::CornerRadius::same(static_cast<u8>(std::clamp(std::round(r), 0.0f, 255.0f))); }

void card_icon(ui::Painter& p, ui::Pos2 centre, f32 side, u8 icon, ui::Color32 colour) {
  if (icon >= 49) return;
  ui::draw_icon(p, ui::Rect::from_center_size(centre, {side, side}), static_cast<ui::IconKind>(icon), colour);
}

u8 card_alpha(f32 a) { return static_cast<u8>(std::clamp(a, 0.0f, 255.0f)); }

std::vector<ui::Pos2> rounded_outline(ui::Rect rect, f32 r) {
  const std::array<ui::Pos2, 4> centres{ui::Pos2{rect.max.x - r, rect.min.y + r}, ui::Pos2{rect.max.x - r, rect.max.y - r},
                                        ui::Pos2{rect.min.x + r, rect.max.y - r}, ui::Pos2{rect.min.x + r, rect.min.y + r}};
  const f64 pi = std::numbers::pi;
  const std::array<f64, 4> starts{-pi / 2, 0, pi / 2, pi};
  std::vector<ui::Pos2> points;
  points.reserve(25);
  for (usize c = 0; c < 4; ++c) {
    for (int k = 0; k <= 5; ++k) {
      const f64 a = starts[c] + k * (pi / 2) / 5;
      points.push_back({centres[c].x + r * static_cast<f32>(std::cos(a)), centres[c].y + r * static_cast<f32>(std::sin(a))});
    }
  }
  points.push_back(points.front());
  return points;
}

ui::Rect state_chip(ui::Painter& painter, f32 right, f32 y, f32 s, u8 icon, std::string_view text, ui::Color32 text_colour,
                    ui::Color32 fill, ui::Color32 border) {
  auto g = painter.layout_no_wrap(std::string(text), ui::display_font(11 * s), text_colour);
  const bool with_icon = icon != 255;
  const ui::Rect chip{{right - (14 * s + g->size().x + (with_icon ? 13 * s : 0)), y - 9 * s}, {right, y + 9 * s}};
  painter.rect(chip, card_round(chip.height() / 2), fill, {1, border});
  f32 x = chip.min.x + 7 * s;
  if (with_icon) {
    card_icon(painter, {chip.min.x + 12 * s, y}, 11 * s, icon, text_colour);
    x += 13 * s;
  }
  if (!text.empty()) painter.galley({x, y - g->size().y / 2}, g, text_colour);
  return chip;
}

ui::Rect paint_text_pill(ui::Painter& painter, f32 right, f32 y, f32 s, std::string_view text, ui::Color32 text_colour,
                         ui::Color32 fill, ui::Color32 outline, f32 padding) {
  const auto g = painter.layout_no_wrap(std::string(text), ui::display_font(12 * s), text_colour);
  const ui::Rect pill{{right - (2 * padding * s + g->size().x), y - 8.5f * s}, {right, y + 8.5f * s}};
  painter.rect(pill, card_round(pill.height() / 2), fill, {std::max(s, 1.0f), outline});
  painter.galley({pill.min.x + padding * s, y - g->size().y / 2}, g, text_colour);
  return pill;
}

void draw_icon27_centred(ui::Painter& painter, ui::Pos2 centre, f32 size, ui::Color32 colour) {
  card_icon(painter, centre, size, 27, colour);
}

std::vector<std::shared_ptr<const ui::Galley>> caption_lines(ui::Context& ctx, std::vector<std::string> texts,
                                                             const ui::FontId& font, ui::Color32 colour, f32 width) {
  std::vector<std::shared_ptr<const ui::Galley>> lines;
  lines.reserve(texts.size());
  for (std::string& text : texts) {
    ui::LayoutJob job = ui::LayoutJob::simple(std::move(text), font, colour, width);
    job.wrap.max_rows = 1;
    job.wrap.overflow_character = U'\u2026';
    lines.push_back(ctx.layout(std::move(job)));
  }
  return lines;
}

f32 card_pulse(f64 now) { return static_cast<f32>(0.5 + 0.5 * std::sin(std::numbers::pi * now)); }

void paint_research_card(ui::Painter& painter, ui::Rect rect, f32 s, const ProjectTile& tile, f64 now) {
  const f32 x0 = rect.min.x, y0 = rect.min.y, x1 = rect.max.x, y1 = rect.max.y;
  const f32 pulse = card_pulse(now);
  const bool heritage = tile.culture != 255;
  // 1. the fill
  ui::Color32 fill = CARD_OTHER;
  switch (tile.state) {
    case ProjectState::Known: fill = CARD_KNOWN; break;
    case ProjectState::Locked: fill = CARD_LOCKED; break;
    default: fill = tile.focus ? CARD_FOCUS : CARD_OTHER; break;
  }
  if (tile.focus && (tile.state == ProjectState::Known || tile.state == ProjectState::Locked)) {
    fill = ui::lerp_colour(fill, ui::LIGHT_TEXT, 0.06f);
  }
  // 2. the running halo
  if (tile.state == ProjectState::Running) painter.rect_stroke(rect.expand(3 * s), card_round(13 * s), {6 * s, CARD_HALO});
  // 3. the body
  if (heritage) {
    const f32 c = 8 * s;
    std::vector<ui::Pos2> octagon{{x0 + c, y0}, {x1 - c, y0}, {x1, y0 + c}, {x1, y1 - c},
                                  {x1 - c, y1}, {x0 + c, y1}, {x0, y1 - c}, {x0, y0 + c}};
    const ui::Color32 edge = tile.state == ProjectState::Locked ? card_faded(tile.culture_colour) : tile.culture_colour;
    painter.polygon(std::move(octagon), fill, {2 * s, edge});
  } else {
    painter.rect_filled(rect, card_round(10 * s), fill);
    switch (tile.state) {
      case ProjectState::Known: painter.rect_stroke(rect, card_round(10 * s), {2 * s, ui::GOLD}); break;
      case ProjectState::Running: painter.rect_stroke(rect, card_round(10 * s), {1, CARD_RUNNING_BORDER}); break;
      case ProjectState::Queued: {
        const std::vector<ui::Pos2> outline = rounded_outline(rect, 10 * s);
        painter.dashed_line(outline, {1, ui::SKY_BLUE}, 4 * s, 4 * s);
        break;
      }
      case ProjectState::Open:
      case ProjectState::Blocked: painter.rect_stroke(rect, card_round(10 * s), {1, ui::RIM}); break;
      case ProjectState::Locked: painter.rect_stroke(rect, card_round(10 * s), {1, CARD_LOCKED_BORDER}); break;
    }
  }
  // 4. the disc, 5. the ring
  const ui::Pos2 c{x0 + 28 * s, y0 + 28 * s};
  painter.circle_filled(c, 20 * s, CARD_DISC);
  if (tile.state == ProjectState::Running) {
    painter.circle_stroke(c, 23 * s, {2 * s, ui::RIM});
    const f32 p = std::clamp(tile.progress, 0.0f, 1.0f);
    const u32 n = std::max(static_cast<u32>(std::ceil(48 * p)), 2u);
    painter.line(collect_index_range(p, n, c, 23 * s), {2 * s, ui::LIGHT_TEXT});
  }
  // 6. the emblem
  const ui::Rect emblem = ui::Rect::from_center_size(c, {24 * s, 24 * s});
  if (heritage) {
    const ui::Color32 ink = tile.state == ProjectState::Locked
                                ? card_faded(tile.culture_colour)
                                : ui::lerp_colour(tile.culture_colour, ui::Color32::from_rgb(255, 255, 255), 0.32f);
    ui::culture_art_context(painter.ctx());
    std::vector<ui::Shape> shapes;
    ui::paint_culture_sigil(shapes, emblem, tile.culture, ink);
    painter.extend(std::move(shapes));
  } else {
    const ui::Color32 ink = tile.state == ProjectState::Known    ? ui::GOLD
                            : tile.state == ProjectState::Locked ? CARD_DIM_ICON
                                                                 : ui::LIGHT_TEXT;
    card_icon(painter, c, 24 * s, project_icon_ids(tile.project), ink);
  }
  // 7. the discount tag
  f32 name_right = x1 - 8 * s;
  std::optional<ui::Rect> fee_rect;
  if (tile.fee_note) {
    fee_rect = paint_research_fee(painter, FeeTag{tile.fee, tile.fee_colour}, x1 - 8 * s, y0 + 14 * s, s, false, y0);
    name_right = fee_rect->min.x - 5 * s;
  }
  // 8. the name, 9. the description
  const f32 left = x0 + 56 * s;
  auto name = ui::fit_text_to_width(painter.ctx(), tile.name, std::max(14 * s, 12.0f), 11, 10.5f, name_right - left, true,
                                    tile.state == ProjectState::Locked ? ui::DIM_TEXT : ui::LIGHT_TEXT);
  painter.galley({left, y0 + 14 * s - name->size().y / 2}, name, ui::LIGHT_TEXT);
  if (fee_rect) {
    register_fee_rects(painter.ctx(), tile.project, *fee_rect,
                       ui::Rect{{left, y0 + 14 * s - name->size().y / 2}, {left + name->size().x, y0 + 14 * s + name->size().y / 2}});
  }
  if (!tile.description.empty()) {
    auto d = ui::fit_text_to_width(painter.ctx(), tile.description, std::max(12 * s, 11.0f), 10, 10, x1 - 8 * s - left, true,
                                   tile.state == ProjectState::Locked ? CARD_LOCKED_TEXT : CARD_PALE);
    painter.galley({left, y0 + 30 * s - d->size().y / 2}, d, CARD_PALE);
  }
  // 10. the paths it opens
  const f32 q = 0.55f * pulse + 0.45f;
  const ui::Color32 pulsing = ui::Color32::from_rgb(static_cast<u8>(std::round(48 * q + 44)), static_cast<u8>(std::round(101 * q + 95)),
                                                    static_cast<u8>(std::round(127 * q + 128)));
  for (usize i = 0; i < tile.paths.size(); ++i) {
    const std::optional<u8> icon = kind_icon_ids(tile.paths[i].kind);
    if (!icon) continue;
    const ui::Color32 ink = tile.paths[i].status == 2 ? ui::GOLD : tile.paths[i].status == 1 ? pulsing : CARD_DIM_ICON;
    card_icon(painter, {x0 + 62 * s + static_cast<f32>(i) * 17 * s, y0 + 44 * s}, 12 * s, *icon, ink);
  }
  // 11. the state badge
  const f32 r = x1 - 8 * s, y = y0 + 44 * s;
  ui::Rect badge;
  switch (tile.state) {
    case ProjectState::Running: {
      badge = painter.text({r, y}, ui::Align2::right_center(), clock_text(tile.time_left), ui::display_font(11 * s), ui::LIGHT_TEXT);
      break;
    }
    case ProjectState::Queued: {
      const ui::Pos2 at{r - 9 * s, y};
      painter.circle(at, 9 * s, ui::DEEP_BLUE, {1, ui::SKY_BLUE});
      painter.text(at, ui::Align2::center_center(), fmt::format("{}", tile.queued ? tile.queue_place : 1), ui::display_font(11 * s),
                   ui::SKY_BLUE);
      badge = ui::Rect::from_center_size(at, {18 * s, 18 * s});
      break;
    }
    case ProjectState::Open: {
      const ui::Color32 border = ui::rgba_premultiplied(ui::SKY_BLUE, card_alpha(105 * pulse + 150));
      badge = state_chip(painter, r, y, s, 255, "Start", ui::SKY_BLUE, ui::DEEP_BLUE, border);
      const ui::Rect glow = badge.expand(2 * s);
      painter.rect_stroke(glow, card_round(glow.height() / 2), {2 * s, ui::rgba_premultiplied(ui::SKY_BLUE, card_alpha(45 * pulse + 20))});
      badge = badge.expand(4.5f * s);
      break;
    }
    case ProjectState::Blocked: {
      switch (tile.shortage) {
        case Shortage::Gold:
          badge = state_chip(painter, r, y, s, 15, fmt::format("{} short", game::format_compact_number(tile.gold_missing)), ui::WARNING_RED,
                             CARD_CHIP_RED, ui::WARNING_RED);
          break;
        case Shortage::NoLab: badge = state_chip(painter, r, y, s, 9, "no lab", ui::WARNING_RED, CARD_CHIP_RED, ui::WARNING_RED); break;
        case Shortage::Neither: badge = state_chip(painter, r, y, s, 15, "short", ui::WARNING_RED, CARD_CHIP_RED, ui::WARNING_RED); break;
      }
      break;
    }
    case ProjectState::Locked: {
      const f32 m = static_cast<f32>(tile.missing.size());
      const f32 one = tile.own_first ? 4 * s + painter.layout_no_wrap("1", ui::display_font(11 * s), ui::DIM_TEXT)->size().x : 0;
      const f32 l = r - (6 * s + (m + 1) * 15 * s + one);
      badge = ui::Rect{{l, y - 9 * s}, {r, y + 9 * s}};
      painter.rect(badge, card_round(9 * s), CARD_DISC, {1, CARD_LOCKED_BORDER});
      draw_icon27_centred(painter, {l + 10.5f * s, y - 0.5f * s}, 9.9f * s, ui::DIM_TEXT);
      f32 last = l + 10.5f * s + 5 * s;
      for (usize k = 0; k < tile.missing.size(); ++k) {
        const f32 cx = l + 5 * s + static_cast<f32>(k + 1) * 15 * s;
        card_icon(painter, {cx, y}, 11 * s, project_icon_ids(tile.missing[k]), ui::DIM_TEXT);
        last = cx + 5.5f * s;
      }
      if (tile.own_first) painter.text({last + 4 * s, y}, ui::Align2::left_center(), "1", ui::display_font(11 * s), ui::DIM_TEXT);
      break;
    }
    case ProjectState::Known: {
      const ui::Pos2 at{r - 9 * s, y};
      painter.circle_filled(at, 9 * s, CARD_DISC);
      card_icon(painter, at, 14 * s, 35, ui::GOLD);
      badge = ui::Rect::from_center_size(at, {18 * s, 18 * s});
      if (tile.fresh) {
        const f32 w = painter.layout_no_wrap(std::string(NEW_BADGE_TEXT), ui::display_font(11 * s), ui::LIGHT_TEXT)->size().x;
        paint_new_badge(painter, r - 24 * s - (w + 10 * s), y, 12 * s, s);
      }
      break;
    }
  }
  // 12. the launch price
  if (tile.launch_price.kind != NO_WARHEAD) {
    const f32 e = x0 + 56 * s + 17 * s * static_cast<f32>(tile.paths.size());
    const ui::Rect price = paint_launch_price(painter, tile.launch_price, e + s, y, s, false);
    register_launch_rects(painter.ctx(), tile.project, price, ui::Rect{{x0 + 56 * s, y - 7 * s}, {e, y + 7 * s}}, badge);
  }
}

}  // namespace wq::hud::research
