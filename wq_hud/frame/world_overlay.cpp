#include "wq_hud/frame/world_overlay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "wq_game/texts/numbers.h"
#include "wq_hud/air/health_bars.h"
#include "wq_hud/cultures/card_lines.h"
#include "wq_hud/frame/map_tags.h"
#include "wq_hud/frame/pass_orders.h"
#include "wq_hud/status/captions.h"
#include "wq_hud/gauges/ring_gauge.h"
#include "wq_hud/front/pages/goals_card.h"
#include "wq_hud/gauges/ring_gauge.h"
#include "wq_hud/labels/realm_labels.h"
#include "wq_hud/marks/nuke_tags.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/leader.h"
#include "wq_sim/map.h"
#include "wq_sim/war/attack.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {

namespace {

constexpr f32 GROUP_REACH = 28;

Color32 dark(f32 alpha) { return Color32::from_rgba_unmultiplied(18, 20, 28, static_cast<u8>(std::clamp(alpha, 0.0f, 255.0f))); }
Color32 overlay_faded(Color32 c, f32 alpha) {
  return Color32::from_rgba_unmultiplied(c.r, c.g, c.b, static_cast<u8>(std::clamp(alpha, 0.0f, 255.0f)));
}
Color32 overlay_realm_colour(const sim::Match& m, u16 realm) {
  const ui::Rgba c = ui::realm_colour(m.players[realm]);
  return ui::opaque_colour(c);
}

// Touching counts as a collision.
bool collide(const ui::Rect& a, const ui::Rect& b) {
  return a.max.x >= b.min.x && b.max.x >= a.min.x && a.max.y >= b.min.y && b.max.y >= a.min.y;
}

bool boxes_overlap(const ui::Rect& a, const ui::Rect& b) {
  return a.max.x > b.min.x && b.max.x > a.min.x && a.max.y > b.min.y && b.max.y > a.min.y;
}

const sim::AttackState* first_running_attack(const sim::Match& m, u16 attacker, u16 target) {
  for (const sim::AttackState& a : m.attacks)
    if (!a.finished && a.attacker == attacker && a.target == target) return &a;
  return nullptr;
}

bool focus_on(const sim::Match& m, u16 realm, u16 on) {
  return realm != 0 && realm < m.players.size() && m.players[realm].air_focus == on;
}

void shadowed_text(ui::Painter& p, ui::Pos2 at, const std::string& text, ui::FontId font, Color32 colour) {
  p.text({at.x + 1, at.y + 1}, ui::Align2::center_center(), text, font, Color32::from_rgba_premultiplied(0, 0, 0, 210));
  p.text(at, ui::Align2::center_center(), text, font, colour);
}

// ---- the layers of the pass

// The warships' health bars with their fading damage ghosts.
void ship_health_overlay(ui::Context& ctx, const HudInput& in, ui::Painter& p) {
  if (in.ship_marks.empty()) return;
  const sim::Match& m = *in.match;
  std::vector<ShipOnScreen> ships;
  ships.reserve(in.ship_marks.size());
  for (const ShipMark& s : in.ship_marks) ships.push_back({s.slot, s.health, s.x, s.y});
  // The selection lists warships by unit id; the bars know them by slot.
  std::vector<u32> chosen;
  for (const u32 id : in.selected_ships)
    if (const sim::UnitSlot slot = sim::unit_slot_index(m, id); slot.found) chosen.push_back(slot.slot);
  naval_health_history(ctx, p, m, ships, in.selected_unit, chosen);
}
// Who launched the warheads in flight.
void who_nuked_markers(ui::Painter& p, const HudInput& in, std::span<const ui::NamedRect> panels) {
  if (!in.nuke_tags.empty()) draw_nuke_tags(p, *in.match, in.nuke_tags, panels);
}

void leader_mark(ui::Painter& p, ui::Pos2 at, f32 name_size, bool sister, u32 value) {
  mourning_banner(p, at, name_size, sister, value);
}

void start_markers(ui::Painter& p, ui::Context& ctx, const HudInput& in, std::optional<ui::Pos2> cursor) {
  const sim::Match& m = *in.match;
  const f32 s = std::sin(2.6f * in.anim_time) * 0.5f + 0.5f;
  const u8 a = static_cast<u8>(std::clamp(235.0f - 110.0f * s, 0.0f, 255.0f));
  std::vector<const RealmAnchor*> chosen;
  for (const RealmAnchor& anchor : in.realm_anchors)
    if (anchor.realm < m.players.size() && m.players[anchor.realm].start) chosen.push_back(&anchor);
  for (const RealmAnchor* anchor : chosen) {
    const sim::Realm& r = m.players[anchor->realm];
    const bool yours = in.local_realm && *in.local_realm == anchor->realm;
    const bool player = r.kind == sim::RealmKind::Player;
    const ui::Pos2 at{anchor->x, anchor->y};
    const Color32 colour = overlay_realm_colour(m, anchor->realm);
    if (player) {
      const Color32 ring = yours ? ui::lerp_colour(colour, Color32::from_rgb(255, 255, 255), 0.35f) : colour;
      p.circle_stroke(at, yours ? 14 + 8 * s : 14 + 5 * s, {yours ? 3.0f : 2.0f, overlay_faded(ring, a)});
    }
    const f32 radius = player ? 9.0f : 7.0f;
    p.circle_filled(at, radius, colour);
    p.circle_stroke(at, radius, {1.5f, Color32::from_rgb(18, 20, 28)});
    const std::string name = yours ? r.name + " \u00b7 YOU" : r.name;
    const ui::FontId font = yours ? ui::display_font(16) : ui::body_font(12);
    bool shown = player;
    if (!shown) {
      const f32 width = ctx.layout_no_wrap(name, font, ui::LIGHT_TEXT)->size().x;
      const bool near_cursor = cursor && std::hypot(cursor->x - at.x, cursor->y - at.y) < radius + 8;
      f32 nearest = INFINITY;
      for (const RealmAnchor* other : chosen)
        if (other->realm != anchor->realm) nearest = std::min(nearest, std::hypot(other->x - at.x, other->y - at.y));
      shown = near_cursor || nearest > width + 20;
    }
    if (shown && !name.empty()) shadowed_text(p, {at.x, at.y - radius - 9}, name, font, ui::LIGHT_TEXT);
  }
}

void caption_groups(ui::Painter& p, std::span<const CaptionMark> marks) {
  std::vector<CaptionMark> sorted;
  sorted.reserve(marks.size());
  for (const usize i : order_by_key_b(marks)) sorted.push_back(marks[i]);
  std::vector<bool> taken(sorted.size(), false);
  for (usize i = 0; i < sorted.size(); ++i) {
    if (taken[i]) continue;
    u64 count = 1;
    for (usize j = i + 1; j < sorted.size(); ++j) {
      if (!taken[j] && std::hypot(sorted[j].x - sorted[i].x, sorted[j].y - sorted[i].y) <= GROUP_REACH) {
        taken[j] = true;
        ++count;
      }
    }
    fading_caption(p, sorted[i].x, sorted[i].y, count, sorted[i].age, sorted[i].flag);
  }
}

void floaters(ui::Painter& p, std::span<const WorldFloater> list, bool gains) {
  for (const WorldFloater& f : list) {
    const f32 a = std::clamp(1 - f.age, 0.0f, 1.0f);
    const std::string text = (gains ? "+" : "\u2212") + game::format_compact_number(f.value);
    const ui::FontId font = ui::display_font(16);
    p.text({f.x + 1.5f, f.y + 1.5f}, ui::Align2::center_center(), text, font, overlay_faded(Color32::from_rgb(0, 0, 0), 210 * a));
    p.text({f.x, f.y}, ui::Align2::center_center(), text, font,
           overlay_faded(gains ? ui::GOLD : ui::ALERT_RED, 255 * a));
  }
}

void loss_boxes(ui::Painter& p, ui::Context& ctx, const sim::Match& m, std::span<const LossBox> boxes) {
  for (const LossBox& b : boxes) {
    if (!(b.value >= 1)) continue;
    const f32 a = std::clamp(b.opacity, 0.0f, 1.0f);
    const Color32 colour = b.realm < m.players.size() ? overlay_realm_colour(m, b.realm) : ui::LIGHT_TEXT;
    auto g = ctx.layout_no_wrap("\u2212" + game::format_compact_number(b.value), ui::display_font(16), colour);
    const ui::Rect box = ui::Rect::from_center_size({b.x, b.y}, g->size() + ui::Vec2{12, 5});
    p.rect(box, ui::CornerRadius::same(6), dark(215 * a), {1.5f, overlay_faded(ui::ALERT_RED, 255 * a)});
    p.galley_with_override(box.min + ui::Vec2{6, 2.5f}, g, overlay_faded(colour, 255 * a));
  }
}

void front_labels(ui::Painter& p, ui::Context& ctx, const HudInput& in, std::span<const std::optional<ui::Rect>> boxes) {
  const sim::Match& m = *in.match;
  for (usize i = 0; i < in.front_labels.size(); ++i) {
    if (!boxes[i]) continue;
    const FrontLabel& label = in.front_labels[i];
    const ui::Rect box = *boxes[i];
    const Color32 outline = label.retreating                    ? ui::DIM_TEXT
                            : label.attacker < m.players.size() ? overlay_realm_colour(m, label.attacker)
                                                                : ui::LIGHT_TEXT;
    p.rect(box, ui::CornerRadius::same(4), dark(label.retreating ? 150.0f : 200.0f), {1.5f, outline});
    p.text(box.min + ui::Vec2{5, 2}, ui::Align2::left_top(), front_label_text(label), ui::display_font(11),
           label.retreating ? ui::DIM_TEXT : ui::LIGHT_TEXT);
    const sim::AttackState* attack = first_running_attack(m, label.attacker, label.target);
    if (!attack) continue;
    attack_bonus_chips(p, ctx, m, *attack, box);
    // The odds bar under the box.
    const bool nobody = label.attacker == 0 || label.target == 0;
    const f32 lo = !nobody && focus_on(m, label.target, label.attacker) ? 1.5f : 1.0f;
    const f32 hi = !nobody && focus_on(m, label.attacker, label.target) ? 1.5f : 1.0f;
    f64 balance = 0;
    if (const auto it = m.air->air_balance.find(attack->id); it != m.air->air_balance.end()) balance = it->second;
    const f32 f = odds_fill(balance, lo, hi);
    const ui::Rect bar{{box.min.x, box.max.y + 2}, {box.max.x, box.max.y + 6}};
    const ui::CornerRadius round = ui::CornerRadius::same(std::round(bar.height() / 2));
    p.rect_filled(bar, round, dark(200));
    const f32 half = bar.width() / 2, centre = bar.center().x, w = std::min(std::abs(f), 1.0f) * half;
    if (w > 0) {
      const ui::Rect fill = f >= 0 ? ui::Rect{{centre, bar.min.y}, {centre + w, bar.max.y}}
                                   : ui::Rect{{centre - w, bar.min.y}, {centre, bar.max.y}};
      const bool against_us = in.local_realm && *in.local_realm == label.target;
      p.rect_filled(fill, round, (f >= 0) != against_us ? ui::OK_GREEN : ui::ALERT_RED);
    }
    if (const std::optional<std::string> air = air_bonus_text(sim::air_focus_factor(m, *attack)))
      p.text({box.max.x + 6, bar.center().y}, ui::Align2::left_center(), *air, ui::display_font(11), ui::LIGHT_TEXT);
    if (!nobody && (focus_on(m, label.attacker, label.target) || focus_on(m, label.target, label.attacker)))
      ui::draw_icon(p, ui::Rect::from_center_size({box.max.x + 8, box.min.y - 2}, {12, 12}), ui::IconKind::Airport,
                    ui::LIGHT_TEXT);
  }
}

}  // namespace

std::vector<AttackBadge> front_tag_chips(ui::Context& ctx, const sim::Match& m, const sim::AttackState& attack,
                                         const ui::Rect& label) {
  return attack_badges(ctx, m, attack, label.min.x, label.min.y, label.max.x);
}

void attack_bonus_chips(ui::Painter& p, ui::Context& ctx, const sim::Match& m, const sim::AttackState& attack,
                        const ui::Rect& label) {
  const std::vector<AttackBadge> chips = front_tag_chips(ctx, m, attack, label);
  if (!chips.empty()) paint_attack_badges(p, chips);
}

std::string front_label_text(const FrontLabel& label) {
  return game::format_compact_number(label.troops) + (label.retreating ? " \u25c0" : " \u25b6");
}

ui::Rect front_tag_rect(ui::Context& ctx, const FrontLabel& label) {
  return flow_chip_rect(ctx, label.troops, label.retreating, {label.x, label.y});
}

std::vector<std::optional<ui::Rect>> place_front_labels(ui::Context& ctx, const HudInput& in,
                                                        std::span<const ui::NamedRect> panels) {
  const std::span<const FrontLabel> list = in.front_labels;
  const std::vector<usize> order = order_local_first(list, in.local_realm);
  std::vector<std::optional<ui::Rect>> out(list.size());
  std::vector<ui::Rect> placed;
  for (const usize i : order) {
    ui::Rect box = front_tag_rect(ctx, list[i]);
    for (int attempt = 0; attempt < 3; ++attempt) {
      const bool hit = std::any_of(panels.begin(), panels.end(), [&](const ui::NamedRect& r) { return collide(r.rect, box); }) ||
                       std::any_of(placed.begin(), placed.end(), [&](const ui::Rect& r) { return collide(r, box); });
      if (!hit) {
        out[i] = box;
        placed.push_back(box);
        break;
      }
      const f32 step = box.height() + 2;
      box = {{box.min.x, box.min.y + step}, {box.max.x, box.max.y + step}};
    }
  }
  return out;
}

std::vector<CountdownGroup> countdown_groups(ui::Context& ctx, std::span<const CountdownMark> marks) {
  std::vector<CountdownMark> sorted;
  sorted.reserve(marks.size());
  for (const usize i : order_by_key_a(marks)) sorted.push_back(marks[i]);
  auto rebuild = [&](CountdownGroup& g) {
    g.text = reload_chip_text(g.count, g.seconds);
    g.box = reload_chip_rect(ctx, g.count, g.seconds, g.at);
  };
  std::vector<CountdownGroup> groups;
  std::vector<bool> taken(sorted.size(), false);
  for (usize i = 0; i < sorted.size(); ++i) {
    if (taken[i]) continue;
    CountdownGroup g{.count = 1, .seconds = sorted[i].seconds, .at = {sorted[i].x, sorted[i].y - 16}};
    for (usize j = i + 1; j < sorted.size(); ++j) {
      if (!taken[j] && std::hypot(sorted[j].x - sorted[i].x, sorted[j].y - sorted[i].y) <= GROUP_REACH) {
        taken[j] = true;
        ++g.count;
      }
    }
    rebuild(g);
    groups.push_back(std::move(g));
  }
  // Boxes that still overlap merge into the earlier group.
  for (bool merged = true; merged;) {
    merged = false;
    for (usize i = 0; i < groups.size() && !merged; ++i) {
      for (usize j = i + 1; j < groups.size() && !merged; ++j) {
        if (!boxes_overlap(groups[i].box, groups[j].box)) continue;
        CountdownGroup& a = groups[i];
        const CountdownGroup& b = groups[j];
        a.count += b.count;
        if (b.seconds < a.seconds) {
          a.seconds = b.seconds;
          a.at = b.at;
        }
        rebuild(a);
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
      }
    }
  }
  return groups;
}

f32 odds_fill(f64 balance, f32 lo, f32 hi) {
  const f64 v = std::clamp(balance, -static_cast<f64>(lo), static_cast<f64>(hi));
  return static_cast<f32>(v >= 0 ? v / std::max<f64>(hi, 1e-9) : v / std::max<f64>(lo, 1e-9));
}

std::optional<std::string> air_bonus_text(f64 factor) {
  if (!(factor > 1)) return std::nullopt;
  return fmt::format("AIR +{}%", static_cast<i64>(std::round((factor - 1) * 100)));
}

void raise_own_marks(ui::Context& ctx) {
  ctx.move_to_top(OWN_MARKS_LAYER);
  for (const char* veil : {"pause_held_dim", "start_gate_veil"}) ctx.move_to_top({ui::Order::Background, ui::Id::make(veil)});
}

std::vector<ui::Rect> world_overlay_pass(ui::Context& ctx, const HudInput& in, std::optional<ui::Pos2> cursor,
                                         bool weapon_aim_mode, std::span<const ui::NamedRect> panels,
                                         std::span<const u16> realm_label_state, std::optional<ui::Rect>* own_label) {
  const sim::Match& m = *in.match;
  ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("world_overlay"), ui::Order::Background);
  ui::Painter own_marks = ui::hud_layer_ui(ctx, OWN_MARKS_LAYER.id, OWN_MARKS_LAYER.order);
  ship_health_overlay(ctx, in, p);
  const std::vector<std::optional<ui::Rect>> fronts = place_front_labels(ctx, in, panels);
  std::vector<ui::Rect> front_rects;
  for (const std::optional<ui::Rect>& r : fronts)
    if (r) front_rects.push_back(*r);
  // The player's own label and troop chip take their room first; then the
  // name tags of strongholds, Wanderburgs and leaders take theirs from what is
  // left; the other realm labels keep off both as they keep off the fronts'
  // labels.
  RealmLabelInputs labels{.match = m,
                          .anchors = in.realm_anchors,
                          .local = in.local_realm,
                          .camera_distance = in.camera_distance,
                          .pointer = cursor,
                          .avoid = panels,
                          .occupied = front_rects,
                          .targets = realm_label_state,
                          .leader_mark = &leader_mark,
                          .own_painter = &own_marks};
  std::optional<ui::Rect> own;
  if (!m.spawn_phase) own = own_label_room(ctx, labels);
  if (own_label) *own_label = own;
  const MapTagPlaces tags =
      place_map_tags(ctx, in, panels, own ? std::span<const ui::Rect>(&*own, 1) : std::span<const ui::Rect>{});
  std::vector<ui::Rect> taken = front_rects;
  taken.insert(taken.end(), tags.taken.begin(), tags.taken.end());
  std::vector<ui::Rect> result;
  if (!m.spawn_phase) {
    labels.occupied = taken;
    for (const LabelHit& hit : realm_labels(p, ctx, labels)) result.push_back(hit.rect);
    result.insert(result.end(), front_rects.begin(), front_rects.end());
  } else {
    start_markers(p, ctx, in, cursor);
  }
  for (const CountdownGroup& g : countdown_groups(ctx, in.countdown_marks)) {
    if (std::any_of(panels.begin(), panels.end(), [&](const ui::NamedRect& r) { return collide(r.rect, g.box); })) continue;
    p.rect_filled(g.box, ui::CornerRadius::same(4), dark(190));
    p.text(g.box.center(), ui::Align2::center_center(), g.text, ui::display_font(11), ui::LIGHT_TEXT);
  }
  caption_groups(p, in.caption_marks);
  who_nuked_markers(p, in, panels);
  wanderburg_and_leader_tags(p, ctx, in, tags, &own_marks);
  building_blink_rings(p, in);
  unit_structure_stronghold_tags(p, ctx, in, weapon_aim_mode, panels, tags);
  floaters(p, in.gain_floaters, true);
  front_labels(p, ctx, in, fronts);
  loss_boxes(p, ctx, m, in.loss_boxes);
  floaters(p, in.loss_floaters, false);
  return result;
}

}  // namespace wq::hud
