#include "wq_hud/frame/map_tags.h"
#include "wq_hud/gauges/ring_gauge.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_game/texts/numbers.h"
#include "wq_game/texts/unit_names.h"
#include "wq_hud/cards/siege_cards.h"
#include "wq_hud/frame/pass_orders.h"
#include "wq_hud/status/captions.h"
#include "wq_hud/labels/count_labels.h"
#include "wq_hud/marks/tag_text.h"
#include "wq_sim/air/air_contest.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/relations.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {

namespace {

using ui::Color32;

constexpr Color32 MT_TEXT = Color32::from_rgb(242, 244, 248);
constexpr Color32 MT_INK = Color32::from_rgb(18, 20, 28);
constexpr Color32 MT_GREEN = Color32::from_rgb(94, 227, 111);
constexpr Color32 MT_AMBER = Color32::from_rgb(235, 150, 60);
constexpr Color32 MT_RED = Color32::from_rgb(255, 92, 92);
constexpr Color32 MT_GOLD = Color32::from_rgb(255, 205, 82);
constexpr Color32 MT_GREY = Color32::from_rgb(132, 142, 166);
constexpr Color32 MT_BLUE = Color32::from_rgb(92, 196, 255);
constexpr f32 FAR_TAGS = 460;
constexpr u32 SIEGE_BAR_TICKS = 600;

Color32 tag_alpha(Color32 c, f32 alpha) {
  return Color32::from_rgba_unmultiplied(c.r, c.g, c.b, static_cast<u8>(std::clamp(alpha, 0.0f, 255.0f)));
}
Color32 tag_dark(f32 alpha) { return tag_alpha(MT_INK, alpha); }
Color32 tag_realm_colour(const sim::Match& m, u16 realm) {
  if (realm >= m.players.size()) return MT_TEXT;
  const ui::Rgba c = ui::realm_colour(m.players[realm]);
  return ui::opaque_colour(c);
}
Color32 health_fraction_colour(f32 f) {
  f = std::clamp(f, 0.0f, 1.0f);
  return f > 0.6f ? MT_GREEN : f > 0.3f ? MT_AMBER : MT_RED;
}
ui::CornerRadius bar_round(const ui::Rect& r) { return ui::CornerRadius::same(std::round(r.height() / 2)); }

// Touching counts as a collision.
bool tag_touches(const ui::Rect& a, const ui::Rect& b) {
  return a.max.x >= b.min.x && b.max.x >= a.min.x && a.max.y >= b.min.y && b.max.y >= a.min.y;
}
bool hits_shade(std::span<const ui::NamedRect> panels, const ui::Rect& box) {
  return std::any_of(panels.begin(), panels.end(), [&](const ui::NamedRect& r) {
    return r.name.size() > 5 && r.name.starts_with("shade:") && tag_touches(r.rect, box);
  });
}

const sim::Unit* unit_at(const sim::Match& m, u32 slot) { return slot < m.units.size() ? &m.units[slot] : nullptr; }

bool airport_contested(const sim::Match& m, const sim::Unit* u) {
  return u && u->kind == sim::UnitKind::Airport && sim::airport_contested(m, u->tile);
}


// A line in the display font at 11 in a box of its size plus `pad`, centred on the point.
struct LaidTag {
  std::shared_ptr<const ui::Galley> galley;
  ui::Rect box;
};
LaidTag lay_tag(ui::Context& ctx, const std::string& text, ui::Pos2 centre, ui::Vec2 pad) {
  auto g = ctx.layout_no_wrap(text, ui::display_font(11), MT_TEXT);
  const ui::Rect box = ui::Rect::from_center_size(centre, g->size() + pad);
  return {std::move(g), box};
}

void paint_pill(ui::Painter& p, ui::Context& ctx, const std::string& text, ui::Pos2 centre, Color32 fill, f32 alpha,
                Color32 ink) {
  const LaidTag t = lay_tag(ctx, text, centre, {8, 3});
  p.rect_filled(t.box, ui::CornerRadius::same(4), tag_alpha(fill, alpha));
  p.galley_with_override(t.box.min + ui::Vec2{4, 1.5f}, t.galley, ink);
}

void paint_bar(ui::Painter& p, ui::Rect r) {
  p.rect(r, bar_round(r), Color32::from_rgba_unmultiplied(0, 0, 0, 210), {1, tag_alpha(MT_TEXT, 90)});
}

void gauge(ui::Painter& p, ui::Pos2 at, f32 half_width, f32 share) {
  paint_bar(p, {{at.x - half_width - 1.5f, at.y - 3.5f}, {at.x + half_width + 1.5f, at.y + 3.5f}});
  const f32 h = std::clamp(share, 0.0f, 1.0f);
  const ui::Rect fill{{at.x - half_width, at.y - 2}, {at.x - half_width + 2 * half_width * h, at.y + 2}};
  if (h > 0) p.rect_filled(fill, bar_round(fill), health_fraction_colour(h));
}

void shadow_text_left(ui::Painter& p, ui::Pos2 at, const std::string& text, Color32 colour) {
  p.text({at.x + 1, at.y + 1}, ui::Align2::left_center(), text, ui::body_font(12),
         Color32::from_rgba_unmultiplied(0, 0, 0, 210));
  p.text(at, ui::Align2::left_center(), text, ui::body_font(12), colour);
}

// The Pass's outline: the realm with the largest positive share of its siege.
Color32 pass_outline(const sim::Match& m, u16 owner) {
  std::optional<u16> best;
  f64 most = 0;
  if (const std::optional<sim::StrongholdView> v = sim::flag_stronghold_view(m))
    for (const auto& [realm, share] : v->besiegers)
      if (share > most) most = share, best = realm;
  return tag_realm_colour(m, best.value_or(owner));
}

// The card line under the Pass's tag: its text and fill, when the card has one.
std::optional<SiegeCardData> pass_card_line(const sim::Match& m, const HudInput& in) {
  std::optional<SiegeCardData> card = stronghold_card_data(m, in.local_realm);
  if (!card || card->text.empty()) return std::nullopt;
  return card;
}
ui::Rect pass_card_box(ui::Context& ctx, const ui::Rect& tag, const std::string& text,
                       std::shared_ptr<const ui::Galley>* galley = nullptr) {
  auto g = ctx.layout_no_wrap(text, ui::display_font(11), MT_INK);
  const ui::Vec2 size = g->size() + ui::Vec2{10, 3};
  if (galley != nullptr) *galley = g;
  return ui::Rect::from_min_size({tag.center().x - size.x / 2, tag.max.y + 3}, size);
}

// The stronghold's tag at its placed height `y` (the mark's own unless it had to rise).
void stronghold_tag(ui::Painter& p, ui::Context& ctx, const HudInput& in, const UnitMark& mark, f32 y,
                    const sim::Unit& u, const sim::UnitData::Stronghold& keep) {
  const sim::Match& m = *in.match;
  const std::optional<std::string> text = stronghold_tag_text(m, mark);
  if (!text) return;
  const LaidTag t = lay_tag(ctx, *text, {mark.x, y - 34}, {10, 3});
  const bool selected = in.selected_unit == mark.slot;
  const bool pass = keep.keep == sim::KeepKind::Pass;
  const Color32 outline = pass ? pass_outline(m, u.owner) : selected ? MT_GOLD : tag_realm_colour(m, u.owner);
  const f32 width = selected ? 2.0f : pass ? 1.5f : 1.0f;
  p.rect(t.box, ui::CornerRadius::same(4), tag_dark(selected ? 240 : 200), {width, outline});
  p.galley_with_override(t.box.min + ui::Vec2{5, 1.5f}, t.galley, MT_TEXT);
  if (pass) {
    const std::optional<SiegeCardData> card = pass_card_line(m, in);
    if (!card) return;
    std::shared_ptr<const ui::Galley> g;
    const ui::Rect box = pass_card_box(ctx, t.box, card->text, &g);
    const u32 c = card->colour;
    p.rect_filled(box, ui::CornerRadius::same(4),
                  Color32::from_rgba_unmultiplied(static_cast<u8>(c >> 24), static_cast<u8>(c >> 16),
                                                  static_cast<u8>(c >> 8), 230));
    p.galley_with_override(box.min + ui::Vec2{5, 1.5f}, g, MT_INK);
    return;
  }
  const std::optional<sim::StrongholdView> view = sim::stronghold_view_at(m, mark.slot);
  if (view && (view->siege > 0 || siege_laid(*view)))
    map_siege_bar(p, {{t.box.min.x, t.box.max.y + 2}, {t.box.max.x, t.box.max.y + 8}}, *view);
}

Color32 arc_colour(const HudInput& in, const sim::Unit* u, u16 owner) {
  const bool own = in.local_realm && u && u->owner == *in.local_realm;
  if (own || !in.local_realm) return in.local_realm ? MT_GREEN : MT_RED;
  const sim::Match& m = *in.match;
  return sim::realms_allied(m, *in.local_realm, owner) || sim::realms_are_friends(m, *in.local_realm, owner) ? MT_BLUE
                                                                                                             : MT_RED;
}

void unit_tag(ui::Painter& p, ui::Context& ctx, const HudInput& in, const UnitMark& mark, bool weapon_aim_mode,
              std::span<const ui::NamedRect> panels) {
  const sim::Match& m = *in.match;
  const sim::Unit* u = unit_at(m, mark.slot);
  const std::optional<UnitTagText> tag = unit_tag_text(in, mark, weapon_aim_mode);
  if (!tag) return;
  const LaidTag t = lay_tag(ctx, tag->text, {mark.x, mark.y}, {8, 3});
  const ui::Rect reach{{t.box.min.x - 4, t.box.min.y - 20}, {t.box.max.x + 4, t.box.max.y + 20}};
  if (hits_shade(panels, reach)) return;
  const bool selected = in.selected_unit == mark.slot;
  p.rect(t.box, ui::CornerRadius::same(4), tag_dark(selected ? 240 : 170),
         selected ? ui::Stroke{2, MT_GOLD} : ui::Stroke{1, tag_realm_colour(m, mark.owner)});
  p.galley_with_override(t.box.min + ui::Vec2{4, 1.5f}, t.galley, MT_TEXT);
  if (tag->arc && *tag->arc > 0) {
    const f32 share = std::min(*tag->arc, 1.0f);
    const f32 radius = std::hypot(t.box.width(), t.box.height()) / 2 + 4;
    const Color32 c = arc_colour(in, u, mark.owner);
    p.line(reload_arc(t.box.center(), radius, share), {2, share < 1 ? tag_alpha(c, 120) : c});
  }
  if (mark.progress_shown != 0) {
    const f32 w = t.box.width() - 4;
    const ui::Rect bar{{t.box.center().x - w / 2, t.box.max.y + 2}, {t.box.center().x + w / 2, t.box.max.y + 5}};
    p.rect_filled(bar, bar_round(bar), tag_dark(200));
    const f32 share = std::clamp(mark.progress, 0.0f, 1.0f);
    if (share > 0) {
      const ui::Rect fill{bar.min, {bar.min.x + share * w, bar.max.y}};
      p.rect_filled(fill, bar_round(fill), MT_GOLD);
    }
  }
  if (!u) return;
  if (airport_contested(m, u)) paint_pill(p, ctx, "CONTESTED", {mark.x, mark.y - 30}, MT_RED, 220, MT_TEXT);
  if (u->kind == sim::UnitKind::Airport) {
    if (const auto h = m.air->airport_hangars.find(u->tile); h != m.air->airport_hangars.end() && h->second.grounded == 1)
      paint_pill(p, ctx, "OFF", {mark.x, mark.y - 17}, MT_RED, 220, MT_TEXT);
  }
  if (u->kind == sim::UnitKind::Port && m.navy->blockades.contains(u->tile))
    paint_pill(p, ctx, "BLOCKADE", {mark.x, mark.y - 17}, MT_RED, 220, MT_TEXT);
}

std::string leader_title(const sim::Match& m, const LeaderMark& mark) {
  const std::string_view owner = mark.owner < m.players.size() ? std::string_view(m.players[mark.owner].name) : "";
  return fmt::format("{} \u00b7 {}", mark.sister ? "THE SISTER" : "SUPREME LEADER", ellipsize(owner, 16));
}

void wanderburg_tag(ui::Painter& p, ui::Context& ctx, const sim::Match& m, const WanderburgMark& mark) {
  const f32 x = mark.x, y = mark.y;
  gauge(p, {x, y}, 30, mark.health);
  const std::string_view owner = mark.owner < m.players.size() ? std::string_view(m.players[mark.owner].name) : "";
  const LaidTag name = lay_tag(ctx, fmt::format("WANDERBURG \u00b7 {}", ellipsize(owner, 16)), {x, y - 12.5f}, {10, 3});
  p.rect(name.box, ui::CornerRadius::same(4), tag_dark(190), {1, tag_realm_colour(m, mark.owner)});
  p.galley_with_override(name.box.min + ui::Vec2{5, 1.5f}, name.galley, MT_TEXT);
  if (const std::optional<PillText> pill = wanderburg_pill(m, mark))
    paint_pill(p, ctx, pill->text, {x, name.box.min.y - 9}, pill->colour, 225, MT_TEXT);
  const f32 cx = x + 39.5f, cy = y;
  const Color32 shade = Color32::from_rgba_unmultiplied(0, 0, 0, 210);
  if (mark.trend > 0) {
    for (const auto& [w, c] : {std::pair{4.0f, shade}, std::pair{2.0f, MT_GREEN}}) {
      p.line_segment({x + 35, y}, {x + 44, y}, {w, c});
      p.line_segment({cx, y - 4.5f}, {cx, y + 4.5f}, {w, c});
    }
  } else if (mark.trend < 0) {
    p.polygon({{cx - 6.5f, cy - 5}, {cx + 6.5f, cy - 5}, {cx, cy + 6}}, shade, {});
    p.polygon({{cx - 5, cy - 3.5f}, {cx + 5, cy - 3.5f}, {cx, cy + 4.5f}}, MT_RED, {});
  }
  if (const std::optional<std::string> forecast = wanderburg_forecast(m, mark.slot))
    shadow_text_left(p, {x + 48.5f, y}, *forecast, mark.trend < 0 ? MT_RED : MT_GREEN);
}

// The leader's name tag laid out at the mark's height: its box, centred 12.5 above.
LaidTag leader_name_tag(ui::Context& ctx, const sim::Match& m, const LeaderMark& mark) {
  return lay_tag(ctx, leader_title(m, mark), {mark.x, mark.y - 12.5f}, {10, 3});
}

// The leader's gauge, name tag and pill at the mark's (placed) height.
void leader_tag(ui::Painter& p, ui::Context& ctx, const HudInput& in, const LeaderMark& mark) {
  const sim::Match& m = *in.match;
  const f32 x = mark.x, y = mark.y;
  gauge(p, {x, y}, 18, mark.safety);
  const bool selected = in.selected_unit == mark.slot;
  const LaidTag name = leader_name_tag(ctx, m, mark);
  const ui::Rect& box = name.box;
  p.rect(box, ui::CornerRadius::same(4), tag_dark(selected ? 240 : 200),
         selected ? ui::Stroke{2, MT_GOLD} : ui::Stroke{1, tag_realm_colour(m, mark.owner)});
  p.galley_with_override(box.min + ui::Vec2{5, 1.5f}, name.galley, MT_TEXT);
  if (const std::optional<PillText> pill = leader_pill(mark))
    paint_pill(p, ctx, pill->text, {x, box.min.y - 8.5f}, pill->colour, 225, MT_INK);
}

// The room a tag takes with everything drawn with it, at the height `y`.
std::optional<ui::Rect> keep_stack(ui::Context& ctx, const HudInput& in, const UnitMark& mark, f32 y) {
  const sim::Match& m = *in.match;
  const sim::Unit* u = unit_at(m, mark.slot);
  const auto* keep = u ? u->data.get_if<sim::UnitData::Stronghold>() : nullptr;
  if (!keep) return std::nullopt;
  const std::optional<std::string> text = stronghold_tag_text(m, mark);
  if (!text) return std::nullopt;
  const ui::Rect box = lay_tag(ctx, *text, {mark.x, y - 34}, {10, 3}).box;
  if (keep->keep != sim::KeepKind::Pass) return ui::Rect{box.min, {box.max.x, box.max.y + 8}};  // the siege bar's room
  if (const std::optional<SiegeCardData> card = pass_card_line(m, in))
    return box.union_with(pass_card_box(ctx, box, card->text));
  return box;
}

ui::Rect wanderburg_stack(ui::Context& ctx, const sim::Match& m, const WanderburgMark& mark) {
  const f32 x = mark.x, y = mark.y;
  const std::string_view owner = mark.owner < m.players.size() ? std::string_view(m.players[mark.owner].name) : "";
  const ui::Rect name = lay_tag(ctx, fmt::format("WANDERBURG \u00b7 {}", ellipsize(owner, 16)), {x, y - 12.5f}, {10, 3}).box;
  ui::Rect out = name.union_with({{x - 31.5f, y - 6}, {x + 46, y + 6}});  // the bar and the trend mark
  if (const std::optional<PillText> pill = wanderburg_pill(m, mark))
    out = out.union_with(lay_tag(ctx, pill->text, {x, name.min.y - 9}, {8, 3}).box);
  if (const std::optional<std::string> forecast = wanderburg_forecast(m, mark.slot)) {
    const ui::Vec2 t = ctx.layout_no_wrap(*forecast, ui::body_font(12), MT_TEXT)->size();
    out = out.union_with({{x + 48.5f, y - t.y / 2}, {x + 49.5f + t.x, y + t.y / 2 + 1}});
  }
  return out;
}

ui::Rect leader_stack(ui::Context& ctx, const sim::Match& m, const LeaderMark& mark) {
  const LaidTag name = leader_name_tag(ctx, m, mark);
  const ui::Vec2 size = name.galley->size();
  const f32 hw = std::max(size.x + 10, 40.0f) / 2;
  ui::Rect out{{mark.x - hw, mark.y - 22 - size.y}, {mark.x + hw, mark.y + 4}};
  if (const std::optional<PillText> pill = leader_pill(mark))
    out = out.union_with(lay_tag(ctx, pill->text, {mark.x, name.box.min.y - 8.5f}, {8, 3}).box);
  return out;
}

// The stronghold's tag box as it is laid out at the mark's height: the text's
// size and (10, 3), centred 34 above it; none for a unit that is no stronghold.
std::optional<ui::Rect> keep_tag_box(ui::Context& ctx, const HudInput& in, const UnitMark& mark) {
  const sim::Unit* u = unit_at(*in.match, mark.slot);
  if (!u || !u->data.get_if<sim::UnitData::Stronghold>()) return std::nullopt;
  const std::optional<std::string> text = stronghold_tag_text(*in.match, mark);
  if (!text) return std::nullopt;
  return lay_tag(ctx, *text, {mark.x, mark.y - 34}, {10, 3}).box;
}

// Two rectangles that share some inside (edges alone do not count).
bool boxes_share_inside(const ui::Rect& a, const ui::Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

MapTagPlaces place_map_tags(ui::Context& ctx, const HudInput& in, std::span<const ui::NamedRect> panels,
                            std::span<const ui::Rect> kept) {
  const sim::Match& m = *in.match;
  MapTagPlaces out;
  // Room placed before the tags (the player's own label) is taken already.
  out.taken.assign(kept.begin(), kept.end());
  out.keeps.resize(in.unit_marks.size());
  out.wanderburgs.resize(in.wanderburg_marks.size());
  out.leaders.resize(in.leader_marks.size());
  // A stronghold's tag stands at its mark; a shade panel under its box hides it.
  std::vector<ui::Rect> keep_boxes;
  for (usize i = 0; i < in.unit_marks.size(); ++i) {
    const UnitMark& mark = in.unit_marks[i];
    const std::optional<ui::Rect> box = keep_tag_box(ctx, in, mark);
    if (!box) continue;
    keep_boxes.push_back(*box);
    if (hits_shade(panels, *box)) continue;
    out.keeps[i] = mark.y;
    if (const std::optional<ui::Rect> stack = keep_stack(ctx, in, mark, mark.y)) out.taken.push_back(*stack);
  }
  // Every Wanderburg's tag stands at its mark.
  for (usize i = 0; i < in.wanderburg_marks.size(); ++i) {
    out.wanderburgs[i] = in.wanderburg_marks[i].y;
    out.taken.push_back(wanderburg_stack(ctx, m, in.wanderburg_marks[i]));
  }
  // A leader's stack is lowered above every stronghold tag it would stand on
  // (6 points over its top), then left out when it comes within 18 points of a
  // shade panel.
  for (usize i = 0; i < in.leader_marks.size(); ++i) {
    LeaderMark mark = in.leader_marks[i];
    const ui::Vec2 text = leader_name_tag(ctx, m, mark).galley->size();
    const f32 hw = std::max(text.x + 10, 40.0f) / 2;
    for (const ui::Rect& box : keep_boxes) {
      const ui::Rect span{{mark.x - hw, mark.y - 22 - text.y}, {mark.x + hw, mark.y + 4}};
      if (boxes_share_inside(span, box)) mark.y = std::min(mark.y, box.min.y - 6);
    }
    const ui::Rect stack{{mark.x - hw, mark.y - 22 - text.y}, {mark.x + hw, mark.y + 4}};
    if (hits_shade(panels, {{stack.min.x, stack.min.y - 18}, {stack.max.x, stack.max.y + 18}})) continue;
    out.leaders[i] = mark.y;
    out.taken.push_back(leader_stack(ctx, m, mark));
  }
  return out;
}

std::string level_pips(u32 level) { return pip_bar(level, 0, 2); }

std::optional<UnitTagText> unit_tag_text(const HudInput& in, const UnitMark& mark, bool weapon_aim_mode) {
  const sim::Match& m = *in.match;
  const sim::Unit* u = unit_at(m, mark.slot);
  if (u && u->data.get_if<sim::UnitData::Stronghold>()) return std::nullopt;
  const bool on_marked_tile = u && std::find(in.marked_tiles.begin(), in.marked_tiles.end(), u->tile) != in.marked_tiles.end();
  const bool weapon = u && (u->kind == sim::UnitKind::MissileSilo || u->kind == sim::UnitKind::SamLauncher);
  const bool marked = (weapon_aim_mode && weapon) || on_marked_tile;
  if (!marked && in.camera_distance >= FAR_TAGS) return std::nullopt;
  const bool blockaded = u && u->kind == sim::UnitKind::Port && m.navy->blockades.contains(u->tile);
  const bool own = in.local_realm && u && u->owner == *in.local_realm;
  if (!(blockaded || marked || mark.level >= 2 || own || !mark.quiet) && !airport_contested(m, u)) return std::nullopt;

  UnitTagText out;
  const std::string lv = fmt::format("Lv{}", mark.level);
  if (!mark.quiet) {
    out.text = lv + " \u25b2";
  } else if (!u) {
    out.text = lv;
  } else {
    const auto* s = u->data.get_if<sim::UnitData::Structure>();
    const u32 cooldown = s ? s->cooldown_until : 0;
    const f32 left = cooldown > m.tick ? static_cast<f32>(cooldown - m.tick) : 0.0f;
    switch (u->kind) {
      case sim::UnitKind::MissileSilo: {
        const u32 cap = std::max<u32>(sim::silo_stock_cap(m, u->tile, mark.level), 1);
        out.text = fmt::format("{} \u00b7 {}/{}", lv, sim::ready_rounds_at(m, u->tile), cap);
        out.arc = 1 - left / 90;
        break;
      }
      case sim::UnitKind::SamLauncher:
        out.text = lv;
        out.arc = 1 - left / static_cast<f32>(std::max<u32>(sim::sam_reload_ticks(m, *u), 1));
        break;
      case sim::UnitKind::DefensePost:
        if (const std::optional<sim::CampTrial> camp = sim::trial_camp_of(m, mark.slot))
          out.text = fmt::format("Camp {}s", camp->ends > m.tick ? (camp->ends - m.tick) / 10 : 0);
        else if (sim::is_supply_hub(m, *u))
          out.text = "Hub";
        else
          out.text = lv;
        break;
      default: out.text = lv;
    }
  }
  if (u && !own && on_marked_tile) {
    const auto kind = static_cast<usize>(u->kind);
    const std::string_view name = kind < game::unit_kind_names.size() ? game::unit_kind_names[kind] : "";
    out.text = fmt::format("{} {}", name, out.text);
  }
  return out;
}

std::optional<std::string> stronghold_tag_text(const sim::Match& m, const UnitMark& mark) {
  const sim::Unit* u = unit_at(m, mark.slot);
  if (!u) return std::nullopt;
  const auto* keep = u->data.get_if<sim::UnitData::Stronghold>();
  if (!keep) return std::nullopt;
  if (keep->keep == sim::KeepKind::Pass) {
    return pass_title(m, mark.owner);
  }
  const std::string_view owner = mark.owner < m.players.size() ? std::string_view(m.players[mark.owner].name) : "";
  return fmt::format("{} \u00b7 {} {}", keep->keep == sim::KeepKind::Gotthard ? "Gotthard" : "Bunker",
                     ellipsize(owner, 16), level_pips(mark.level));
}

std::optional<std::pair<u16, ui::Rect>> stronghold_label(ui::Context& ctx, const sim::Match& m,
                                                         const UnitMark& mark) {
  const std::optional<std::string> text = stronghold_tag_text(m, mark);
  if (!text) return std::nullopt;
  return std::pair{mark.owner, lay_tag(ctx, *text, {mark.x, mark.y - 34}, {10, 3}).box};
}

bool siege_laid(const sim::StrongholdView& v) {
  return v.besieging_troops > 0 && v.besieging_troops >= v.odds * v.defenders;
}

void map_siege_bar(ui::Painter& p, ui::Rect r, const sim::StrongholdView& v) {
  paint_bar(p, r);
  const f32 share = std::min(static_cast<f32>(v.siege) / static_cast<f32>(SIEGE_BAR_TICKS), 1.0f);
  const ui::Rect fill{r.min + ui::Vec2{1.5f, 1.5f}, {r.min.x + 1.5f + share * (r.width() - 3), r.max.y - 1.5f}};
  if (share > 0) p.rect_filled(fill, bar_round(fill), siege_laid(v) ? MT_RED : MT_AMBER);
}

std::vector<ui::Pos2> reload_arc(ui::Pos2 centre, f32 radius, f32 share) {
  const i32 n = std::max(static_cast<i32>(std::ceil(24 * share)), 1);
  return arc_points(0, static_cast<u32>(n), share, static_cast<u32>(n), centre, radius);
}

std::optional<PillText> wanderburg_pill(const sim::Match& m, const WanderburgMark& mark) {
  if (mark.scuttling == 1) {
    const sim::Unit* u = unit_at(m, mark.slot);
    const auto* f = u && u->kind == sim::UnitKind::Fortress ? u->data.get_if<sim::UnitData::Fortress>() : nullptr;
    return PillText{fmt::format("{} \u00b7 {}s", f && f->hold ? "ON FIRE" : "SCUTTLED", mark.scuttle_seconds), MT_RED};
  }
  if (mark.state_text)
    return PillText{fmt::format("{} {}", *mark.state_text, game::format_clock(mark.state_ticks)), MT_AMBER};
  if (mark.guns_cold) return PillText{"GUNS COLD", MT_RED};
  return std::nullopt;
}

std::optional<std::string> wanderburg_forecast_text(const sim::WanderburgCard& st, bool assembling) {
  if (st.state == 3 && st.rate < 0) {
    const f64 ticks = std::max(std::ceil(st.health / -st.rate), 1.0);
    const f64 seconds = std::ceil(ticks / 10);
    if (!(seconds < 601)) return std::nullopt;
    return fmt::format("{} in {}", assembling ? "scrapped" : "falls", game::format_mm_ss(static_cast<u32>(seconds)));
  }
  if (st.state == 4 && st.rate > 0) {
    const f64 ticks = std::max(std::ceil((st.full - st.health) / st.rate), 1.0);
    return fmt::format("full in {}", game::format_mm_ss(static_cast<u32>(std::min(std::ceil(ticks / 10), 4.0e9))));
  }
  return std::nullopt;
}

std::optional<std::string> wanderburg_forecast(const sim::Match& m, u32 slot) {
  const sim::Unit* u = unit_at(m, slot);
  if (!u || u->kind != sim::UnitKind::Fortress) return std::nullopt;
  const std::optional<sim::WanderburgCard> st = sim::wanderburg_state(m, slot);
  if (!st) return std::nullopt;
  const auto* f = u->data.get_if<sim::UnitData::Fortress>();
  return wanderburg_forecast_text(*st, f && m.tick < f->ready_at);
}

std::optional<PillText> leader_pill(const LeaderMark& mark) {
  if (mark.threat_tiles > 0 && mark.safe_ticks == 0)
    return PillText{fmt::format("ENEMY WITHIN {} TILES", mark.threat_tiles), MT_RED};
  if (mark.in_bunker) return PillText{"IN THE BUNKER", MT_GREY};
  if (mark.safe_ticks > 0) return PillText{"SAFE " + game::format_clock(mark.safe_ticks), MT_GOLD};
  return std::nullopt;
}

void blink_marker(ui::Painter& p, f32 x, f32 y, bool show, f32 level, f32 time, Color32 colour) {
  if (!show) return;
  const f32 v = std::clamp((level - 550) / 100, 0.0f, 1.0f);
  if (v * v * (3 - 2 * v) <= 0.99f) return;
  if (static_cast<i64>(std::floor(2 * time)) % 2 != 0) return;
  p.circle_filled({x, y}, 11, Color32::from_rgba_unmultiplied(0, 0, 0, 210));
  ui::draw_icon(p, ui::Rect::from_center_size({x, y}, {18, 18}), ui::IconKind::Airport, colour);
}

void wanderburg_and_leader_tags(ui::Painter& p, ui::Context& ctx, const HudInput& in, const MapTagPlaces& places,
                                ui::Painter* own) {
  const sim::Match& m = *in.match;
  for (usize i = 0; i < in.wanderburg_marks.size() && i < places.wanderburgs.size(); ++i) {
    if (!places.wanderburgs[i]) continue;
    WanderburgMark mark = in.wanderburg_marks[i];
    mark.y = *places.wanderburgs[i];
    wanderburg_tag(p, ctx, m, mark);
  }
  for (usize i = 0; i < in.leader_marks.size() && i < places.leaders.size(); ++i) {
    if (!places.leaders[i]) continue;
    LeaderMark mark = in.leader_marks[i];
    mark.y = *places.leaders[i];
    const bool mine = own != nullptr && in.local_realm && mark.owner == *in.local_realm;
    leader_tag(mine ? *own : p, ctx, in, mark);
  }
}

void push_building_blink(std::vector<BuildingBlink>& blinks, u16 realm, u8 kind, f32 start) {
  blinks.push_back({std::max(start, 0.0f), realm, kind});
}

f32 blink_pulse(const BuildingBlink& blink, f32 time) {
  if (time < blink.start) return 0.0f;
  const f32 phase = std::fmod(time - blink.start, 1.0f);
  return 0.5f - 0.5f * std::cos(phase * 2.0f * std::numbers::pi_v<f32>);
}

void building_blink_rings(ui::Painter& p, const HudInput& in) {
  if (in.building_blinks.empty()) return;
  const sim::Match& m = *in.match;
  for (const UnitMark& mark : in.unit_marks) {
    const sim::Unit* u = unit_at(m, mark.slot);
    if (!u) continue;
    for (const BuildingBlink& b : in.building_blinks) {
      if (u->owner != b.realm || static_cast<u8>(u->kind) != b.kind) continue;
      const f32 pulse = blink_pulse(b, in.anim_time);
      const Color32 c = tag_realm_colour(m, mark.owner);
      const auto alpha = [&](f32 low, f32 span) { return static_cast<u8>(low + span * pulse); };
      p.circle_stroke({mark.x, mark.y}, 14.0f + 8.0f * pulse,
                      ui::Stroke{3.0f, Color32::from_rgba_unmultiplied(c.r, c.g, c.b, alpha(90, 165))});
      p.circle_stroke({mark.x, mark.y}, 12.0f, ui::Stroke{2.0f, Color32::from_rgba_unmultiplied(255, 255, 255, alpha(0, 200))});
      break;
    }
  }
}

void unit_structure_stronghold_tags(ui::Painter& p, ui::Context& ctx, const HudInput& in, bool weapon_aim_mode,
                                    std::span<const ui::NamedRect> panels, const MapTagPlaces& places) {
  const sim::Match& m = *in.match;
  for (usize i = 0; i < in.unit_marks.size(); ++i) {
    const UnitMark& mark = in.unit_marks[i];
    const sim::Unit* u = unit_at(m, mark.slot);
    if (u && u->kind == sim::UnitKind::Airport)
      blink_marker(p, mark.x + 18, mark.y - 12, airport_contested(m, u), in.camera_distance, in.anim_time,
                   tag_realm_colour(m, mark.owner));
    if (u) {
      if (const auto* keep = u->data.get_if<sim::UnitData::Stronghold>()) {
        if (i < places.keeps.size() && places.keeps[i]) stronghold_tag(p, ctx, in, mark, *places.keeps[i], *u, *keep);
        continue;
      }
    }
    unit_tag(p, ctx, in, mark, weapon_aim_mode, panels);
  }
}

void draw_realm_pointers(ui::Painter& p, const sim::Match& match, std::span<const RealmPointer> pointers) {
  for (const RealmPointer& e : pointers) {
    if (e.realm >= match.players.size()) continue;
    const ui::Rgba rc = ui::realm_colour(match.players[e.realm]);
    const ui::Color32 colour =
        ui::Color32::from_rgba_unmultiplied(std::max<u8>(ui::channel_byte(rc[0]), 200), 140, ui::channel_byte(rc[2]), 235);
    const ui::Vec2 ahead{std::cos(e.angle), std::sin(e.angle)};
    const ui::Vec2 across{-ahead.y, ahead.x};
    const ui::Pos2 at{e.x, e.y};
    const ui::Pos2 base = at - ahead * 4.0f;
    p.polygon({at + ahead * 9.0f, base + across * 7.0f, base - across * 7.0f}, colour, {});
    p.circle_filled(at, 3, colour);
  }
}

}  // namespace wq::hud
