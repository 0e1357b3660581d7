#include "wq_hud/research/path_rows.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "wq_hud/art/kind_emblem.h"
#include "wq_hud/research/card.h"
#include "wq_hud/research/icons.h"
#include "wq_hud/research/lanes.h"
#include "wq_hud/research/now.h"
#include "wq_hud/research/sheet.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/research.h"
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

constexpr ui::Color32 ROW_LOCKED_FILL = ui::Color32::from_rgb(20, 24, 34);
constexpr ui::Color32 ROW_OPEN_FILL = ui::Color32::from_rgb(30, 37, 54);
constexpr ui::Color32 ROW_CHOSEN_FILL = ui::Color32::from_rgb(24, 30, 46);
constexpr ui::Color32 ROW_SLATE_ICON = ui::Color32::from_rgb(86, 98, 126);
constexpr ui::Color32 ROW_DISC = ui::Color32::from_rgb(14, 18, 32);
constexpr ui::Color32 ROW_LIGHT = ui::Color32::from_rgb(196, 204, 222);

bool row_knows(const sim::Match& match, u16 realm, u8 project) {
  return realm < match.realm_rules.size() && project < 32 && ((match.realm_rules[realm].research >> project) & 1u) != 0;
}

std::string row_project_name(const sim::Match& match, u16 realm, u8 project) {
  return std::string(sim::research_project_name(static_cast<sim::TechId>(project), sim::realm_culture(match, realm)));
}

u32 packed_paths(const std::array<u8, 3>& paths) { return paths[0] | (u32{paths[1]} << 8) | (u32{paths[2]} << 16); }

ui::CornerRadius row_round(f32 r) { return ui::CornerRadius::same(static_cast<u8>(std::clamp(std::round(r), 0.0f, 255.0f))); }

void row_icon(ui::Painter& p, ui::Pos2 centre, f32 side, u8 icon, ui::Color32 colour) {
  if (icon >= 49) return;
  ui::draw_icon(p, ui::Rect::from_center_size(centre, {side, side}), static_cast<ui::IconKind>(icon), colour);
}

u8 row_opacity(f32 v) { return static_cast<u8>(std::clamp(v, 0.0f, 255.0f)); }

}  // namespace

PathState path_state_of(const sim::Match& match, u16 realm, u8 kind) {
  const auto k = static_cast<sim::UnitKind>(kind);
  const std::array<u8, 3> paths = sim::kind_picks_in_match(match, k);
  if (paths[0] == sim::NO_BYTE) return path_state::Locked{NO_PATHS_HERE};
  const bool in_records = realm < match.realm_rules.size();
  const u8 chosen = sim::realm_pick_choice(match, realm, k);
  if (chosen != sim::NO_BYTE) {
    const u8 slot = chosen == paths[1] ? 1 : chosen == paths[2] ? 2 : 0;
    const u8 effect = sim::pick_def_in_match(match, static_cast<sim::PickKind>(chosen)).research2;
    if (effect != sim::NO_BYTE && (!in_records || !row_knows(match, realm, effect))) {
      return path_state::Reserved{chosen, slot, effect};
    }
    const bool fortified = k == sim::UnitKind::DefensePost && row_knows(match, realm, static_cast<u8>(sim::TechId::Fortification));
    return path_state::Chosen{chosen, slot, fortified};
  }
  const bool open = std::any_of(paths.begin(), paths.end(), [&](u8 p) {
    return p != sim::NO_BYTE && !sim::pick_open_for(match, realm, static_cast<sim::PickKind>(p));
  });
  if (open) {
    const u32 mask = in_records ? pick_paths_locked_mask(packed_paths(paths), match, realm) : 0x010101u;
    return path_state::Choose{{(mask & 1u) != 0, (mask & 0x100u) != 0, (mask & 0x10000u) != 0}};
  }
  const u8 o = sim::pick_def_in_match(match, static_cast<sim::PickKind>(paths[0])).research;
  if (o < sim::TECH_COUNT) return path_state::Locked{row_knows(match, realm, o) ? NO_PATHS_HERE : o};
  if (o == OPENS_AFTER_OWN) return path_state::Locked{sim::own_research_count(match, realm) == 0 ? OPENS_AFTER_OWN : NO_PATHS_HERE};
  return path_state::Locked{NO_PATHS_HERE};
}

std::string path_line(const sim::Match& match, u16 realm, u8 kind) {
  const std::string_view word = kind_word(kind);
  const PathState state = path_state_of(match, realm, kind);
  if (const auto* l = std::get_if<path_state::Locked>(&state)) {
    if (l->opener < sim::TECH_COUNT) return fmt::format("Opens after {}", row_project_name(match, realm, l->opener));
    if (l->opener == OPENS_AFTER_OWN) return "Opens after your first project";
    return "No paths in this match";
  }
  const std::array<u8, 3> paths = sim::kind_picks_in_match(match, static_cast<sim::UnitKind>(kind));
  if (const auto* c = std::get_if<path_state::Choose>(&state)) {
    std::string line = choose_path_title(kind);
    constexpr std::array<std::string_view, 3> ORDINALS{"First", "Second", "Third"};
    for (usize i = 0; i < 3; ++i) {
      if (!c->waits[i]) continue;
      const u8 effect = sim::pick_def_in_match(match, static_cast<sim::PickKind>(paths[i])).research2;
      return fmt::format("{} \u00b7 {} path after {}", line, ORDINALS[i], row_project_name(match, realm, effect));
    }
    return line;
  }
  if (const auto* chosen = std::get_if<path_state::Chosen>(&state)) {
    const auto* c = chosen;
    std::vector<std::string_view> others;
    for (u8 p : paths)
      if (p != sim::NO_BYTE && p != c->path) others.push_back(path_display_name(p));
    std::string closed;
    for (usize i = 0; i < others.size(); ++i) closed += fmt::format("{}{}", i == 0 ? "" : " and ", others[i]);
    return fmt::format("{} for every {} \u00b7 {} closed", path_display_name(c->path), word, closed);
  }
  const auto& r = std::get<path_state::Reserved>(state);
  return fmt::format("{} is reserved for every {} \u00b7 it goes on after {}", path_display_name(r.path), word,
                     row_project_name(match, realm, r.project));
}

PathRow path_row(const sim::Match& match, u16 realm, u8 kind) {
  PathRow row;
  const PathState state = path_state_of(match, realm, kind);
  if (const auto* l = std::get_if<path_state::Locked>(&state)) {
    row.label = std::string(kind_word(kind));
    row.dots.fill({0, ui::DIM_TEXT});
    row.fill = ROW_LOCKED_FILL;
    row.icon_colour = ROW_SLATE_ICON;
    row.label_colour = ui::DIM_TEXT;
    row.lock_project = l->opener < sim::TECH_COUNT ? l->opener : l->opener == OPENS_AFTER_OWN ? 255 : 254;
    row.state = 0;
  } else if (const auto* choose = std::get_if<path_state::Choose>(&state)) {
    row.label = "Choose";
    for (usize i = 0; i < 3; ++i) row.dots[i] = {choose->waits[i] ? 1u : 0u, ui::SKY_BLUE};
    row.fill = ROW_OPEN_FILL;
    row.icon_colour = ui::LIGHT_TEXT;
    row.label_colour = ui::SKY_BLUE;
    row.state = 1;
  } else if (const auto* c = std::get_if<path_state::Chosen>(&state)) {
    row.label = std::string(path_display_name(c->path));
    row.dots.fill({3, ui::DIM_TEXT});
    row.dots[c->slot] = {2, ui::GOLD};
    row.fill = ROW_CHOSEN_FILL;
    row.icon_colour = ui::GOLD;
    row.label_colour = ui::GOLD;
    row.fortified = c->fortified;
    row.emblem = c->path;
    row.state = 2;
  } else {
    const auto& r = std::get<path_state::Reserved>(state);
    row.label = "Reserved";
    row.note = fmt::format("after {}", row_project_name(match, realm, r.project));
    row.dots.fill({3, ui::DIM_TEXT});
    row.dots[r.slot] = {4, ui::GOLD};
    row.fill = ROW_OPEN_FILL;
    row.icon_colour = ui::GOLD;
    row.label_colour = ui::GOLD;
    row.lock_project = r.project;
    row.emblem = r.path;
    row.state = 3;
  }
  const sim::Culture culture = sim::realm_culture(match, realm);
  if (match.settings.cultures) {
    if (const sim::HeritageProject* h = sim::culture_heritage(culture); h && static_cast<u8>(sim::pick_building(h->path)) == kind) {
      row.culture = static_cast<u8>(culture);
    }
  }
  return row;
}

void paint_path_dot(ui::Painter& painter, ui::Pos2 centre, f32 s, const PathDot& dot) {
  const f32 r = 3 * s, w = std::max(s, 1.0f);
  switch (dot.kind) {
    case 0: painter.circle_stroke(centre, r, {w, dot.colour}); break;
    case 1:
      painter.circle_stroke(centre, r, {w, dot.colour});
      painter.circle_filled(centre, std::max(1.2f * s, 1.0f), dot.colour);
      break;
    case 2: painter.circle_filled(centre, r, dot.colour); break;
    case 3: {
      const ui::Color32 faint = ui::rgba_premultiplied(dot.colour, 170);
      painter.circle_filled(centre, r, faint);
      painter.line_segment({centre.x - r, centre.y + r}, {centre.x + r, centre.y - r}, {w, faint});
      break;
    }
    case 4: {
      const std::vector<ui::Pos2> ring = rounded_outline(ui::Rect::from_center_size(centre, {2 * r, 2 * r}), r);
      painter.dashed_line(ring, {w, ui::GOLD}, 1.6f * s, 1.6f * s);
      break;
    }
    default: break;
  }
}

void paint_path_row(ui::Painter& painter, ui::Rect rect, f32 s, u8 kind, const PathRow& row, bool hovered, f64 time) {
  const f32 x0 = rect.min.x, y0 = rect.min.y, x1 = rect.max.x;
  const f32 cx = rect.center().x;
  const ui::Color32 fill = hovered ? ui::lerp_colour(row.fill, ui::Color32::from_rgb(255, 255, 255), 0.07f) : row.fill;
  painter.rect_filled(rect, row_round(10 * s), fill);
  switch (row.state) {
    case 0: painter.rect_stroke(rect, row_round(10 * s), {1, ui::RIM}); break;
    case 2: painter.rect_stroke(rect, row_round(10 * s), {2 * s, ui::GOLD}); break;
    case 3: painter.dashed_line(rounded_outline(rect, 10 * s), {1.5f, ui::GOLD}, 4 * s, 3 * s); break;
    case 1: {
      const f32 b = static_cast<f32>(std::sin(time * std::numbers::pi) * 0.5 + 0.5);
      painter.dashed_line(rounded_outline(rect, 10 * s), {1.5f, ui::rgba_premultiplied(ui::SKY_BLUE, row_opacity(145 * b + 110))},
                          4 * s, 4 * s);
      painter.rect_stroke(rect.expand(2 * s), row_round(12 * s), {2 * s, ui::rgba_premultiplied(ui::SKY_BLUE, row_opacity(30 * b + 14))});
      break;
    }
    default: break;
  }
  if (row.fortified) painter.rect_stroke(rect.expand(3 * s), row_round(13 * s), {std::max(s, 1.0f), ui::rgba_premultiplied(ui::GOLD, 200)});
  const ui::Pos2 big{cx, y0 + 24 * s};
  if (row.emblem != 255) {
    paint_kind_emblem(painter, ui::Rect::from_center_size(big, {28 * s, 28 * s}), static_cast<sim::PickKind>(row.emblem), row.icon_colour);
  } else {
    row_icon(painter, big, 28 * s, kind_icon_ids(kind).value_or(1), row.icon_colour);
  }
  if (row.state == 2) row_icon(painter, {x0 + 12 * s, y0 + 12 * s}, 12 * s, kind_icon_ids(kind).value_or(1), ui::DIM_TEXT);
  if (row.lock_project != 254) {
    painter.circle_filled({x1 - 14 * s, y0 + 13 * s}, 9 * s, ROW_DISC);
    draw_icon27_centred(painter, {x1 - 15.5f * s, y0 + 13 * s}, 11 * s, ui::DIM_TEXT);
    painter.circle_filled({x1 - 8 * s, y0 + 19 * s}, 5.5f * s, ROW_DISC);
    row_icon(painter, {x1 - 8 * s, y0 + 19 * s}, 9 * s, row.lock_project == 255 ? 35 : project_icon_ids(row.lock_project), ROW_LIGHT);
  }
  if (row.culture != 255) {
    ui::culture_art_context(painter.ctx());
    const sim::CultureCard* card = sim::culture_by_id(row.culture);
    const ui::Color32 base = card ? ui::Color32::from_rgb(card->colour[0], card->colour[1], card->colour[2]) : ui::AMBER;
    std::vector<ui::Shape> shapes;
    ui::paint_culture_sigil(shapes, ui::Rect::from_center_size({x0 + 12 * s, y0 + 31 * s}, {14 * s, 14 * s}), row.culture,
                            ui::lerp_colour(base, ui::Color32::from_rgb(255, 255, 255), 0.32f));
    painter.extend(std::move(shapes));
  }
  const f32 width = x1 - x0 - 10 * s;
  auto label = ui::fit_text_to_width(painter.ctx(), row.label, std::max(11 * s, 10.0f), 10, 9.5f, width, true, row.label_colour);
  painter.galley({cx - label->size().x / 2, y0 + 46 * s - label->size().y / 2}, label, row.label_colour);
  if (row.note) {
    auto note = ui::fit_text_to_width(painter.ctx(), *row.note, std::max(10 * s, 10.0f), 10, 9.5f, width, false, ROW_LIGHT);
    painter.galley({cx - note->size().x / 2, y0 + 59 * s - note->size().y / 2}, note, ROW_LIGHT);
  }
  const f32 y = y0 + (row.note ? 74 : 68) * s;
  for (usize i = 0; i < 3; ++i) paint_path_dot(painter, {cx + (static_cast<f32>(i) - 1) * 10 * s, y}, s, row.dots[i]);
}

PhoneTilePulse phone_tile_pulse(f64 now) {
  const f64 q = std::sin(now * std::numbers::pi) * 0.5 + 0.5;
  return {static_cast<u8>(std::clamp(110 + 145 * q, 0.0, 255.0)), static_cast<u8>(std::clamp(14 + 30 * q, 0.0, 255.0))};
}

void paint_phone_tile(ui::Painter& painter, ui::Rect t, f32 s, u8 kind, const PathRow& row, bool pressed, f64 now) {
  const f32 cx = t.center().x;
  const ui::CornerRadius r = row_round(9 * s);
  painter.rect_filled(t, r, pressed ? ui::lerp_colour(row.fill, ui::LIGHT_TEXT, 0.07f) : row.fill);
  switch (row.state) {
    case 0: painter.rect_stroke(t, r, {std::max(s, 1.0f), ui::RIM}); break;
    case 1: {
      const PhoneTilePulse pulse = phone_tile_pulse(now);
      painter.dashed_line(rounded_outline(t, 9 * s), {1.5f * s, ui::rgba_premultiplied(ui::SKY_BLUE, pulse.dashes)}, 4 * s,
                          3.5f * s);
      painter.rect_stroke(t.expand(1.5f * s), row_round(10.5f * s), {2 * s, ui::rgba_premultiplied(ui::SKY_BLUE, pulse.glow)});
      break;
    }
    case 2: painter.rect_stroke(t, r, {2 * s, ui::GOLD}); break;
    case 3: painter.dashed_line(rounded_outline(t, 9 * s), {1.5f * s, ui::GOLD}, 4 * s, 3 * s); break;
    default: break;
  }
  if (row.fortified)
    painter.rect_stroke(t.expand(2.5f * s), row_round(11.5f * s), {std::max(s, 1.0f), ui::rgba_premultiplied(ui::GOLD, 200)});
  const ui::Pos2 main{cx, t.min.y + 18 * s};
  const u8 icon = kind_icon_ids(kind).value_or(1);
  if (row.emblem != 255)
    paint_kind_emblem(painter, ui::Rect::from_center_size(main, {26 * s, 26 * s}), static_cast<sim::PickKind>(row.emblem),
                      row.icon_colour);
  else
    row_icon(painter, main, 26 * s, icon, row.icon_colour);
  if (row.state == 2) row_icon(painter, {t.min.x + 10 * s, t.min.y + 10 * s}, 11 * s, icon, ui::DIM_TEXT);
  if (row.lock_project != 254) {
    const ui::Pos2 b{t.max.x - 11 * s, t.min.y + 11 * s};
    painter.circle_filled(b, 8 * s, ROW_DISC);
    draw_icon27_centred(painter, {b.x - s, b.y}, 10 * s, ui::DIM_TEXT);
    const ui::Pos2 small{b.x + 5 * s, b.y + 5 * s};
    painter.circle_filled(small, 5 * s, ROW_DISC);
    row_icon(painter, small, 8 * s, row.lock_project == 255 ? 35 : project_icon_ids(row.lock_project), ROW_LIGHT);
  }
  if (row.culture != 255) {
    ui::culture_art_context(painter.ctx());
    const sim::CultureCard* card = sim::culture_by_id(row.culture);
    const ui::Color32 base = card ? ui::Color32::from_rgb(card->colour[0], card->colour[1], card->colour[2]) : ui::AMBER;
    std::vector<ui::Shape> shapes;
    ui::paint_culture_sigil(shapes, ui::Rect::from_center_size({t.min.x + 10 * s, t.min.y + 27 * s}, {12 * s, 12 * s}),
                            row.culture, ui::lerp_colour(base, ui::Color32::from_rgb(255, 255, 255), 0.32f));
    painter.extend(std::move(shapes));
  }
  for (usize i = 0; i < 3; ++i)
    paint_path_dot(painter, {cx + (static_cast<f32>(i) - 1) * 11 * s, t.min.y + 40 * s}, 1.2f * s, row.dots[i]);
}

void paint_phone_tiles(ui::Painter& painter, const sim::Match& match, u16 realm, std::span<const ui::Rect, 8> tiles, f32 s,
                       std::optional<usize> pressed, f64 now) {
  for (usize i = 0; i < STRIP_KINDS.size(); ++i)
    paint_phone_tile(painter, tiles[i], s, STRIP_KINDS[i], path_row(match, realm, STRIP_KINDS[i]), pressed == i, now);
}

}  // namespace wq::hud::research
