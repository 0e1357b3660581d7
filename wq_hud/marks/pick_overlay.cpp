#include "wq_hud/marks/pick_overlay.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "wq_game/texts/numbers.h"
#include "wq_hud/art/kind_emblem.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {

namespace {

constexpr usize MANY_MARKERS = 100;

enum class Family : u8 { Red, Steel, Gold };
struct PickRow {
  std::string_view name;
  Family family;
};
constexpr std::array<PickRow, 30> PICKS{{
    {"Bastion", Family::Steel},          {"Battery", Family::Red},        {"Scorched Earth", Family::Red},
    {"Radar Array", Family::Red},        {"Flak Nest", Family::Red},      {"Autoloader", Family::Red},
    {"Garrison", Family::Steel},         {"Exchange", Family::Gold},      {"Shelter", Family::Steel},
    {"Free Port", Family::Gold},         {"Harbour Battery", Family::Red}, {"Naval Yard", Family::Red},
    {"Hardened Hangars", Family::Steel}, {"Forward Strip", Family::Red},  {"Airlift", Family::Red},
    {"Ready Rounds", Family::Red},       {"Hardened Silo", Family::Steel}, {"Deep Magazine", Family::Red},
    {"Freight Hub", Family::Gold},       {"Arms Works", Family::Steel},   {"Foundry", Family::Gold},
    {"Observatory", Family::Gold},       {"Think Tank", Family::Red},     {"Salvage Yard", Family::Gold},
    {"The Pyramid", Family::Steel},      {"Seilbahn", Family::Steel},     {"Winged Armoury", Family::Red},
    {"Trireme Pens", Family::Red},       {"Bomber Wing", Family::Red},    {"Parade Square", Family::Red},
}};

const PickRow& pick_row_of(sim::PickKind pick) { return PICKS[std::min<usize>(static_cast<usize>(pick), PICKS.size() - 1)]; }

// The colour at opacity `a` (0..1), premultiplied with rounded bytes.
Color32 pick_alpha(Color32 c, f32 a) {
  return Color32::from_rgba_unmultiplied(c.r, c.g, c.b, static_cast<u8>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255)));
}

Color32 owner_colour(const sim::Match& m, u16 owner) {
  if (owner >= m.players.size()) return ui::LIGHT_TEXT;
  const ui::Rgba c = ui::realm_colour(m.players[owner]);
  return ui::opaque_colour(c);
}

// The cables wear the Swiss culture's colour; amber when its card is missing.
Color32 pick_cable_colour() {
  const sim::CultureCard* swiss = sim::culture_by_id(u8{3});
  if (swiss == nullptr) return ui::AMBER;
  return Color32::from_rgb(swiss->colour[0], swiss->colour[1], swiss->colour[2]);
}

void marker_body(ui::Painter& p, const sim::Match& m, const PickMarker& mk, f32 R, f32 s, f32 a, bool red_body) {
  const ui::Pos2 at = mk.at;
  const sim::PickKind pick = static_cast<sim::PickKind>(mk.pick);
  p.circle_filled(at, R, pick_alpha(red_body ? ui::ALERT_RED : ui::INK_FILL, 0.9f * a));
  p.circle_stroke(at, R, {1.5f * s, pick_alpha(owner_colour(m, mk.owner), a)});
  p.circle_stroke(at, 1.2f * R, {2.5f * s, pick_alpha(ui::INK_FILL, 0.95f * a)});
  switch (pick_row_of(pick).family) {
    case Family::Red:
      for (int i = 0; i < 12; ++i) {
        std::vector<ui::Pos2> arc;
        const f32 from = static_cast<f32>(i) * 30.0f, to = from + 15.0f;
        for (int k = 0; k <= 4; ++k) {
          const f32 deg = from + (to - from) * static_cast<f32>(k) / 4;
          const f32 rad = deg * std::numbers::pi_v<f32> / 180;
          arc.push_back({at.x + 1.2f * R * std::cos(rad), at.y + 1.2f * R * std::sin(rad)});
        }
        p.line(std::move(arc), {1.5f * s, pick_alpha(ui::ALERT_RED, a)});
      }
      break;
    case Family::Steel:
      p.circle_stroke(at, 1.2f * R, {1.5f * s, pick_alpha(ui::SOFT_OUTLINE, a)});
      p.circle_stroke(at, 0.95f * R, {1.0f * s, pick_alpha(ui::SOFT_OUTLINE, 0.9f * a)});
      break;
    case Family::Gold:
      p.circle_stroke(at, 1.2f * R, {1.5f * s, pick_alpha(ui::GOLD, a)});
      break;
  }
}

void marker_emblem(ui::Painter& p, const PickMarker& mk, f32 R, f32 a) {
  paint_kind_emblem(p, ui::Rect::from_center_size(mk.at, {1.45f * R, 1.45f * R}), static_cast<sim::PickKind>(mk.pick),
                    pick_alpha(ui::LIGHT_TEXT, a));
}

const PickMarker* marker_on(std::span<const PickMarker> markers, u32 tile) {
  for (const PickMarker& mk : markers)
    if (mk.tile == tile) return &mk;
  return nullptr;
}

void post_links(ui::Painter& p, const sim::Match& m, std::span<const PickMarker> markers, f32 R, f32 a) {
  const Color32 cable = pick_cable_colour();
  for (const sim::PostLink& link : m.trenches) {
    const PickMarker* ea = marker_on(markers, link.a);
    const PickMarker* eb = marker_on(markers, link.b);
    if (!ea || !eb) continue;
    if (link.cable) {
      p.line_segment(ea->at, eb->at, {std::max(0.1f * R, 1.0f), pick_alpha(cable, 0.95f * a)});
    } else {
      p.line_segment(ea->at, eb->at, {0.8f * R, pick_alpha(Color32::from_rgb(196, 172, 122), 0.95f * a)});
      p.line_segment(ea->at, eb->at, {0.45f * R, pick_alpha(Color32::from_rgb(40, 26, 16), a)});
    }
  }
}

void countdown_bubble(ui::Painter& p, ui::Context& ctx, const PickMarker& mk, f32 s, bool markers_drawn, bool blink) {
  auto number = ctx.layout_no_wrap(std::to_string(mk.secs_left), ui::display_font(22 * s), ui::LIGHT_TEXT);
  auto words = ctx.layout_no_wrap("BLOWS IN", ui::display_font(11 * s), ui::LIGHT_TEXT);
  const f32 column = std::max(number->size().x, words->size().x);
  const f32 width = 40 * s + column;
  const f32 height = 6 * s + std::max(number->size().y + words->size().y, 22 * s);
  const f32 lift = markers_drawn ? 14 * s : 0;
  ui::Rect box{{mk.at.x - width / 2, mk.at.y - lift - 22 * s - height}, {mk.at.x + width / 2, mk.at.y - lift - 22 * s}};
  const ui::Rect layer = ctx.screen_rect();
  const bool dropped = box.min.y < layer.min.y + 0.26f * layer.height();
  if (dropped) box = {{box.min.x, box.min.y + height + 44 * s}, {box.max.x, box.max.y + height + 44 * s}};
  const Color32 red = Color32::from_rgba_unmultiplied(255, 92, 92, 235);
  const f32 edge = dropped ? box.min.y : box.max.y, apex = dropped ? edge - 7 * s : edge + 7 * s;
  p.polygon({{mk.at.x - 6 * s, edge}, {mk.at.x + 6 * s, edge}, {mk.at.x, apex}}, red, {});
  const ui::CornerRadius round = ui::CornerRadius::same(std::round(4 * s));
  p.rect_filled(box, round, red);
  p.rect_stroke(box, round, {2 * s, blink && mk.secs_left < 4 ? ui::LIGHT_TEXT : ui::INK_FILL});
  const ui::Rect emblem{{box.min.x + 6 * s, box.center().y - 11 * s}, {box.min.x + 28 * s, box.center().y + 11 * s}};
  paint_kind_emblem(p, emblem, sim::PickKind::Scorched, ui::LIGHT_TEXT);
  const f32 left = emblem.max.x + 6 * s, top = box.min.y + 3 * s;
  p.galley({left + (column - words->size().x) / 2, top}, words, ui::LIGHT_TEXT);
  p.galley({left + (column - number->size().x) / 2, top + words->size().y - 2 * s}, number, ui::LIGHT_TEXT);
}

}  // namespace

std::string_view pick_name(sim::PickKind pick) { return pick_row_of(pick).name; }

Color32 pick_family_colour(sim::PickKind pick) {
  switch (pick_row_of(pick).family) {
    case Family::Red:
      return ui::ALERT_RED;
    case Family::Steel:
      return ui::SOFT_OUTLINE;
    case Family::Gold:
      return ui::GOLD;
  }
  return ui::SOFT_OUTLINE;
}

f32 pick_marker_alpha(f32 camera_distance) {
  f32 f = std::clamp((camera_distance - 550) / 100, 0.0f, 1.0f);
  f = f * f * (3 - 2 * f);
  return std::min(2 * f, 1.0f);
}

std::string sheltered_chip_text(f64 amount) {
  if (amount >= 1) return fmt::format("SHELTERED \u00b7 {} saved", game::format_compact_number(amount));
  return "SHELTERED";
}

std::string pick_floater_text(const PickFloater& f) {
  switch (f.kind) {
    case 0: return "Battery \u2212" + game::format_compact_number(f.amount);
    case 1: return "MINES \u2212" + game::format_compact_number(f.amount);
    case 2: return "Defused";
    case 3: return sheltered_chip_text(f.amount);
    case 4: return "CRACKED";
    case 5: return "MENDED";
    case 6: return fmt::format("SAM -{}%", f.value);
    case 7: return fmt::format("COAST -{}%", f.value);
    case 8: return "+" + game::format_compact_number(f.amount);
    case 9: return fmt::format("SALVAGED +{} lab ticks", f.value);
    default: return {};
  }
}

f32 pick_floater_fade(const PickFloater& f) {
  if (f.kind == 2) return std::clamp(2 - f.age, 0.0f, 1.0f);
  return std::clamp((1.6f - f.age) / 0.4f, 0.0f, 1.0f);
}

void draw_pick_floater(ui::Painter& p, const PickFloater& f, std::string text, f32 s, f32 dx, f32 dy) {
  const f32 g = pick_floater_fade(f);
  if (g <= 0 || text.empty()) return;
  const ui::CornerRadius round = ui::CornerRadius::same(std::round(4 * s));
  const Color32 tone = f.tone == 0 ? ui::OK_GREEN : f.tone == 1 ? ui::ALERT_RED : ui::SOFT_OUTLINE;
  if (f.kind == 2) {
    auto galley = p.layout_no_wrap(std::move(text), ui::display_font(16 * s), ui::LIGHT_TEXT);
    const ui::Rect box = ui::Rect::from_center_size({f.x, f.y - 40 * s}, galley->size() + ui::Vec2{14 * s, 6 * s});
    p.rect(box, round, pick_alpha(ui::INK_FILL, std::round(220 * g) / 255), {2 * s, pick_alpha(ui::OK_GREEN, g)});
    p.galley_with_override(box.min + ui::Vec2{7 * s, 3 * s}, galley, pick_alpha(ui::LIGHT_TEXT, g));
    return;
  }
  const f32 rise = 8 * s * std::min(f.age / 1.6f, 1.0f);
  const ui::Pos2 centre = f.kind == 1 ? ui::Pos2{f.x, f.y - 18 * s - rise} : ui::Pos2{f.x + dx, f.y - 22 * s - rise + dy};
  auto galley = p.layout_no_wrap(std::move(text), ui::display_font(11 * s), ui::LIGHT_TEXT);
  const ui::Rect box = ui::Rect::from_center_size(centre, galley->size() + ui::Vec2{10 * s, 4 * s});
  p.rect(box, round, pick_alpha(ui::INK_FILL, std::round(200 * g) / 255), {1 * s, pick_alpha(tone, g)});
  p.galley_with_override(box.min + ui::Vec2{5 * s, 2 * s}, galley, pick_alpha(ui::LIGHT_TEXT, g));
}

void draw_pick_overlay(ui::Context& ctx, const HudInput& in, bool phone) {
  if (in.pick_markers.empty() && in.pick_floaters.empty()) return;
  const sim::Match& m = *in.match;
  ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("pick_overlay"), ui::Order::Background);
  const f32 s = phone ? 1.5f : 1.0f;
  const f32 a = pick_marker_alpha(in.camera_distance);
  const f32 phase = in.anim_time * 3 - std::floor(in.anim_time * 3);
  const bool blink = phase < 0.5f;
  const f32 R = 9 * s;
  const std::span<const PickMarker> markers = in.pick_markers;
  if (a > 0) {
    if (markers.size() <= MANY_MARKERS) {
      for (const PickMarker& mk : markers) marker_body(p, m, mk, R, s, a, mk.fuse_lit != 0 && blink);
      post_links(p, m, markers, R, a);
      for (const PickMarker& mk : markers) marker_emblem(p, mk, R, a);
    } else {
      const std::optional<u32> selected_tile =
          in.selected_unit && *in.selected_unit < m.units.size() ? std::optional(m.units[*in.selected_unit].tile) : std::nullopt;
      std::optional<ui::Pos2> pointer = ctx.input().pointer.hover_pos;
      if (pointer) *pointer = {pointer->x * ui::hud_zoom(ctx), pointer->y * ui::hud_zoom(ctx)};
      for (const PickMarker& mk : markers) {
        const sim::PickKind pick = static_cast<sim::PickKind>(mk.pick);
        p.circle_filled(mk.at, 5.5f * s, pick_alpha(ui::INK_FILL, 0.9f * a));
        p.circle_stroke(mk.at, 5.5f * s, {1.5f * s, pick_alpha(pick_family_colour(pick), a)});
        p.circle_filled(mk.at, 2 * s, pick_alpha(owner_colour(m, mk.owner), a));
        const bool hovered = pointer && std::hypot(pointer->x - mk.at.x, pointer->y - mk.at.y) < R;
        if (selected_tile == mk.tile || hovered) {
          marker_body(p, m, mk, R, s, a, false);
          marker_emblem(p, mk, R, a);
        }
      }
    }
  }
  for (const PickMarker& mk : markers)
    if (mk.fuse_lit != 0) countdown_bubble(p, ctx, mk, s, a > 0, blink);
  for (const PickFloater& f : in.pick_floaters) {
    const bool shifted = f.kind == 6;
    draw_pick_floater(p, f, pick_floater_text(f), s, shifted ? 50 * s : 0, shifted ? 10 * s : 0);
  }
}

}  // namespace wq::hud
