#include "wq_hud/touchaim/tag.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "wq_hud/msgbar/placement.h"
#include "wq_hud/paths/trench_words.h"
#include "wq_hud/touchaim/aim.h"
#include "wq_hud/warboard/counter.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/tiles.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/words.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {

namespace {

constexpr f32 TOLERANCE = 0.01f;
constexpr f64 SENT_SECONDS = 0.9;
constexpr f64 SENT_RING_SECONDS = 0.35;
constexpr f64 FAILED_SECONDS = 2.6;
constexpr ui::Color32 ROW_OPEN = ui::Color32::from_packed(0xff52cdff);
constexpr ui::Color32 SHADE = ui::Color32::from_packed(0xd2000000);

bool inside(ui::Rect r, ui::Rect view) {
  return r.min.x >= view.min.x - TOLERANCE && r.min.y >= view.min.y - TOLERANCE && r.max.x <= view.max.x + TOLERANCE &&
         r.max.y <= view.max.y + TOLERANCE;
}
bool overlaps(ui::Rect a, ui::Rect b) {
  return a.min.x < b.max.x - TOLERANCE && a.max.x > b.min.x + TOLERANCE && a.min.y < b.max.y - TOLERANCE &&
         a.max.y > b.min.y + TOLERANCE;
}
f32 distance_to(ui::Rect r, ui::Pos2 p) {
  const f32 dx = std::max({r.min.x - p.x, 0.0f, p.x - r.max.x});
  const f32 dy = std::max({r.min.y - p.y, 0.0f, p.y - r.max.y});
  return std::hypot(dx, dy);
}
// Clamps a start into [lo, hi - size] (the low edge wins when it does not fit).
f32 clamp_into(f32 v, f32 size, f32 lo, f32 hi) { return std::max(lo, std::min(v, hi - size)); }

struct Placer {
  const TagPlacementInputs& in;
  f32 gap() const { return 48 * in.s; }
  bool fits(ui::Rect r) const {
    if (!inside(r, in.view)) return false;
    for (const ui::Rect& k : in.keep_out)
      if (overlaps(r, k)) return false;
    return distance_to(r, *in.reticle) >= gap() - TOLERANCE;
  }
  std::optional<ui::Rect> side(u8 which) const {
    const auto [w, h] = in.size;
    const ui::Pos2 r = *in.reticle;
    if (which == CARD_LEFT || which == CARD_RIGHT) {
      const f32 left = which == CARD_LEFT ? r.x - gap() - w : r.x + gap();
      const f32 top = clamp_into(r.y - 12 * in.s - h / 2, h, in.view.min.y, in.view.max.y);
      const ui::Rect c = ui::Rect::from_min_size({left, top}, in.size);
      return fits(c) ? std::optional(c) : std::nullopt;
    }
    const f32 top = which == CARD_ABOVE ? r.y - gap() - h : r.y + 56 * in.s;
    const f32 centred = r.x - w / 2;
    std::vector<f32> lefts{centred};
    for (const ui::Rect& k : in.keep_out) {
      lefts.push_back(k.min.x - w);
      lefts.push_back(k.max.x);
    }
    for (f32& x : lefts) x = clamp_into(x, w, in.view.min.x, in.view.max.x);
    std::stable_sort(lefts.begin(), lefts.end(),
                     [&](f32 a, f32 b) { return std::abs(a - centred) < std::abs(b - centred); });
    for (const f32 x : lefts)
      if (const ui::Rect c = ui::Rect::from_min_size({x, top}, in.size); fits(c)) return c;
    return std::nullopt;
  }
};

f64 clamp01(f64 v) { return std::clamp(v, 0.0, 1.0); }

// The 16 dashes of the second-tap ring, each over the first half of its step.
std::vector<std::vector<ui::Pos2>> ring_dashes(ui::Pos2 c, f32 radius) {
  std::vector<std::vector<ui::Pos2>> out;
  constexpr f32 STEP = 22.5f * 3.14159265f / 180.0f;
  for (int i = 0; i < 16; ++i) {
    std::vector<ui::Pos2> dash;
    for (int k = 0; k < 5; ++k) {
      const f32 a = STEP * (static_cast<f32>(i) + 0.5f * static_cast<f32>(k) / 4.0f);
      dash.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
    out.push_back(std::move(dash));
  }
  return out;
}

ui::Color32 with_alpha(ui::Color32 c, u8 alpha) { return ui::Color32::from_rgba_unmultiplied(c.r, c.g, c.b, alpha); }

}  // namespace

std::string sent_target_words(const view::AttackPreview& sent) {
  if (sent.hold) return "Hold ATTACK: 1%, ALL, by sea";
  if (sent.by_sea) return "by sea";
  if (!sent.target) return "open land";
  return fmt::format("\u2192 {}", *sent.target);
}

ui::Rect target_tag_view(const Hud& hud, ui::Rect screen, f32 s) {
  if (hud.layout_class == 2 && hud.phone_hud_layout) {
    ui::Rect map = hud.phone_hud_layout->middle;
    map.max.y -= 8 * s;
    return map;
  }
  return screen.shrink(12 * s);
}

std::optional<ui::Pos2> tag_note_slot(const ui::Context& ctx, const Hud& hud) {
  if (hud.layout_class == 2) {
    if (!hud.phone_hud_layout) return std::nullopt;
    return hud.phone_hud_layout->middle.min;
  }
  return ui::Pos2{hud.realm_panel_bottom > 0 ? 384.0f : 12.0f, top_band(ctx, hud).band_top};
}

std::optional<TagPlacement> place_tag_card(const TagPlacementInputs& in) {
  const Placer p{in};
  const u8 last = in.last_side;
  if (in.reticle) {
    std::vector<u8> order;
    if (last <= CARD_BELOW) order.push_back(last);
    const f32 centre = in.view.center().x;
    u8 near = in.reticle->x >= centre ? CARD_LEFT : CARD_RIGHT;
    if ((last == CARD_LEFT || last == CARD_RIGHT) && std::abs(in.reticle->x - centre) <= 20 * in.s) near = last;
    const u8 far = near == CARD_LEFT ? CARD_RIGHT : CARD_LEFT;
    for (const u8 side : {CARD_ABOVE, near, far, CARD_BELOW})
      if (side != last) order.push_back(side);
    for (const u8 side : order)
      if (const auto r = p.side(side)) return TagPlacement{*r, side, false};
  }
  if (in.note && in.fixed_slot) {
    const ui::Rect r = ui::Rect::from_min_size(*in.fixed_slot, in.size);
    const ui::Rect view = in.view.expand(0.5f);
    const bool clear = std::ranges::none_of(in.keep_out, [&](const ui::Rect& k) { return overlaps(r, k); });
    if (view.contains(r.min) && view.contains(r.max) && clear) return TagPlacement{r, last, true};
  }
  return std::nullopt;
}

void draw_target_tag(ui::Context& ctx, Hud& hud, const HudInput& input, f64 now, std::span<const ui::Rect> panels) {
  TargetState& t = hud.target;
  remove_targets(t, {HudTargetKind::Tag, HudTargetKind::AirFocus});
  t.card_rect.reset();
  t.air_tag_realm.reset();
  t.tag_realm.reset();
  t.odds_card_shown = false;
  t.tag_takes_taps = false;
  hud.target_tag_rect.reset();
  if (!hud.touch_scale || input.match == nullptr) return;
  const f32 s = *hud.touch_scale;
  const sim::Match& m = *input.match;
  if (!aim_armed(hud, input)) t.attack_row_open = false;
  std::optional<u16> owner;
  if (t.hovered_tile && *t.hovered_tile < m.tile_owner.size() && m.tile_owner[*t.hovered_tile] != 0)
    owner = m.tile_owner[*t.hovered_tile];

  const std::optional<u16> local = input.local_realm;
  if (!local || *local >= m.players.size() || !m.players[*local].seated || !m.players[*local].alive) return;
  if (view::match_waiting(m) || !attack_aim_mode(hud.aim_mode) || aim_held_elsewhere(hud)) return;

  const ui::Rect view = target_tag_view(hud, ui::hud_screen_rect(ctx), s);
  std::vector<ui::Rect> keep_out;
  for (const ui::Rect& r : panels) keep_out.push_back(r.expand(8 * s));
  std::optional<ui::Pos2> reticle;
  if (t.pointer && view.contains(*t.pointer) &&
      std::ranges::none_of(panels, [&](const ui::Rect& r) { return r.contains(*t.pointer); }))
    reticle = t.pointer;
  const bool own = own_unit_selected(input.selected_unit, m, local);
  const std::optional<TargetPreview>& odds = hud.target_preview;
  const bool odds_possible = reticle && t.foreign && (t.attack_row_open || t.rival) && !own && odds;

  std::optional<TargetTag> chosen;
  const std::optional<HudHint>& msg = hud.send_message;
  if (msg && t.send_attempted && reticle && now - msg->time >= 0 && now - msg->time <= FAILED_SECONDS &&
      msg->time >= t.send_attempt_time && msg->time <= t.send_attempt_time + 3) {
    chosen = tag::SendFailed{ui::touch_wording(true, msg->text).into_string()};
  } else if (t.last_send && reticle && now - t.last_send->time >= 0 && now - t.last_send->time < SENT_SECONDS) {
    chosen = tag::Sent{*t.last_send};
  } else if (odds_possible) {
    chosen = tag::Odds{};
  } else if (!odds && (t.rival || t.foreign) && hud.aim_refusal && reticle && !own) {
    chosen = tag::Refusal{ui::touch_wording(true, *hud.aim_refusal).into_string()};
  } else if (t.hover_note && t.hover_note->style != 1 && hud.aim_mode == static_cast<u8>(AimMode::NoAim)) {
    chosen = tag::Note{*t.hover_note};
  } else if (t.hovered_tile && sim::tile_closed(m, *t.hovered_tile) && reticle && !own) {
    chosen = tag::Note{{"Closed all match. Nobody comes from here and nobody may enter.", "closed mountains",
                        0xffdad2ce, 2}};
  } else if (reticle && !own && owner && *owner < m.players.size()) {
    const sim::Realm& r = m.players[*owner];
    const ui::Rgba c = ui::realm_colour(r);
    chosen = tag::RealmTag{r.name, realm_strength_note(m, local, *owner), paths::link_caption(m, local, *t.hovered_tile),
                           ui::opaque_colour(c), *owner};
  }

  std::optional<TagCard> counter;
  if (odds_possible) {
    std::optional<Comparison> troops;
    if (owner) troops = their_troops_line(m, local, *owner);
    counter = counter_card(ctx, *odds, troops, hud, s);
  }
  ui::Painter reticle_painter = ui::hud_layer_ui(ctx, ui::Id::make("reticle"), ui::Order::Foreground);
  std::optional<TagPlacement> placed;
  TagCard card;
  if (chosen) {
    card = std::holds_alternative<tag::Odds>(*chosen) ? *counter : target_tag_lines(ctx, *chosen, s);
    ui::Vec2 size = card_size(card, s);
    const bool sent = std::holds_alternative<tag::Sent>(*chosen);
    if (sent && counter) {
      const ui::Vec2 other = card_size(*counter, s);
      size = {std::max(size.x, other.x), std::max(size.y, other.y)};
    }
    const bool air = view::hostile_owner(owner, local, m);
    if (air) size = {std::max(size.x, 64 * s), size.y + 64 * s};
    placed = place_tag_card({size, reticle, view, keep_out, t.card_side, std::holds_alternative<tag::Note>(*chosen),
                             tag_note_slot(ctx, hud), s});
    if (placed) {
      ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("target_tag"), ui::Order::Foreground);
      ui::Rect rect = placed->rect;
      if (sent) {
        const f64 age = now - t.last_send->time;
        p.set_opacity(static_cast<f32>(clamp01((SENT_SECONDS - age) / 0.3)));
        rect = rect.translate({0, -8 * s * static_cast<f32>(clamp01(age / SENT_SECONDS))});
        ctx.request_repaint();
      }
      const ui::Color32 outline = t.attack_row_open ? ROW_OPEN : card.colour;
      const f32 strip = air ? 64 * s : 0;
      draw_tag_card(p, rect, card, outline, s, strip);
      ui::Rect tag_rect = rect;
      if (air) {
        const ui::Rect band{{rect.min.x, rect.max.y - strip}, rect.max};
        const AirFocusButton button = air_focus_button(m, *local, *owner);
        const bool focused = live_air_focus(m, *local) == *owner;
        const std::string text = button.enabled ? "AIR" : fmt::format("AIR \u00b7 {}", button.explanation);
        const ui::Color32 colour = focused        ? ROW_OPEN
                                   : button.enabled ? ui::Color32::from_packed(0xfff8f4f2)
                                                    : ui::Color32::from_packed(0xffa68e84);
        auto g = p.layout(text, ui::body_font(13 * s), colour, rect.width() - 12 * s);
        p.galley({rect.min.x + 6 * s, band.center().y - g->size().y / 2}, g, colour);
        t.targets.push_back({HudTargetKind::AirFocus, std::nullopt, std::nullopt, band});
        t.air_tag_realm = owner;
        tag_rect.max.y = band.min.y;
      }
      t.card_rect = tag_rect;
      hud.target_tag_rect = tag_rect;
      t.targets.push_back({HudTargetKind::Tag, std::nullopt, std::nullopt, tag_rect});
      t.odds_card_shown = std::holds_alternative<tag::Odds>(*chosen);
      t.tag_takes_taps = t.odds_card_shown || std::holds_alternative<tag::Refusal>(*chosen) ||
                         std::holds_alternative<tag::SendFailed>(*chosen) ||
                         std::holds_alternative<tag::RealmTag>(*chosen);
      if (const auto* realm = std::get_if<tag::RealmTag>(&*chosen)) t.tag_realm = realm->realm;
      if (!placed->fixed) t.card_side = placed->side;
    }
  }

  if (!reticle) return;
  const ui::Pos2 c = *reticle;
  if (placed && !placed->fixed) {
    const ui::Rect r = *t.card_rect;
    const ui::Pos2 end{std::clamp(c.x, r.min.x, r.max.x), std::clamp(c.y, r.min.y, r.max.y)};
    const ui::Vec2 dir = (end - c).normalized();
    const ui::Pos2 start = c + dir * (15 * s);
    reticle_painter.line_segment(start, end, {4 * s, SHADE});
    reticle_painter.line_segment(start, end, {2 * s, with_alpha(card.colour, 170)});
  }
  if (t.confirm && t.foreign && t.rival && t.odds_card_shown) {
    const auto dashes = ring_dashes(c, 40 * s);
    for (const auto& d : dashes) reticle_painter.line(d, {4 * s, ui::Color32::from_packed(0x6e000000)});
    for (const auto& d : dashes) reticle_painter.line(d, {1.5f * s, ui::Color32::from_packed(0xaa3d3daa)});
  }
  if (placed && chosen && std::holds_alternative<tag::Refusal>(*chosen)) {
    const f32 q = 3 * s + 12 * s * 0.70710677f;
    const ui::Pos2 a{c.x - q, c.y + q}, b{c.x + q, c.y - q};
    reticle_painter.line_segment(a, b, {4 * s, SHADE});
    reticle_painter.line_segment(a, b, {2 * s, ui::Color32::from_packed(0xff5c5cff)});
  }
  if (t.last_send) {
    const f64 k = (now - t.last_send->time) / SENT_RING_SECONDS;
    if (k >= 0 && k < 1) {
      const u8 alpha = static_cast<u8>(std::clamp((1 - k) * 200, 0.0, 255.0));
      reticle_painter.circle_stroke(c, static_cast<f32>(16 * k + 18) * s,
                                    {2 * s, with_alpha(ui::Color32::from_packed(0xff6fe35e), alpha)});
      ctx.request_repaint();
    }
  }
}

}  // namespace wq::hud
