#include "wq_hud/frame/culture_effects.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cultures/card_lines.h"
#include "wq_hud/frame/map_tags.h"
#include "wq_hud/frame/world_overlay.h"
#include "wq_hud/input.h"
#include "wq_hud/panels/culture_chips.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud {

namespace {

// A Réduit mark of the realm's land, as the marks list them.
constexpr u8 EFFECTS_REDUIT_MARK = 6;

ui::Color32 effects_tint(u8 culture) {
  const sim::CultureCard* card = sim::culture_by_id(culture);
  const ui::Color32 c = card != nullptr ? ui::Color32::from_rgb(card->colour[0], card->colour[1], card->colour[2])
                                        : ui::Color32::from_rgb(255, 179, 71);
  return ui::lerp_colour(c, ui::Color32::from_rgb(255, 255, 255), 0.42f);
}

}  // namespace

std::string power_countdown_text(std::string_view power, u32 ticks_left) {
  const u32 s = ticks_left / 10 + (ticks_left % 10 != 0 ? 1 : 0);
  return fmt::format("{} {}:{:02}", power, s / 60, s % 60);
}

std::vector<std::optional<ui::Pos2>> reduit_tag_points(std::span<const CultureMark> marks, usize realms,
                                                       ui::Pos2 centre) {
  std::vector<const CultureMark*> best(realms, nullptr);
  std::vector<f32> best_d(realms, 0);
  for (const CultureMark& mk : marks) {
    if (mk.kind != EFFECTS_REDUIT_MARK || mk.realm >= realms) continue;
    const f32 dx = mk.at.x - centre.x, dy = mk.at.y - centre.y, d = dx * dx + dy * dy;
    if (best[mk.realm] == nullptr || d < best_d[mk.realm]) {
      best[mk.realm] = &mk;
      best_d[mk.realm] = d;
    }
  }
  std::vector<std::optional<ui::Pos2>> out(realms);
  for (usize r = 0; r < realms; ++r)
    if (best[r] != nullptr) out[r] = ui::Pos2{best[r]->at.x, best[r]->at.y - 20};
  return out;
}

std::vector<StrongholdTag> stronghold_tags(ui::Context& ctx, const sim::Match& m, std::span<const UnitMark> marks) {
  std::vector<StrongholdTag> out;
  for (const UnitMark& mark : marks)
    if (const auto label = stronghold_label(ctx, m, mark)) out.push_back({label->first, label->second});
  return out;
}

std::vector<PowerTag> culture_power_tags(ui::Context& ctx, const sim::Match& m, std::span<const CultureMark> marks,
                                         std::span<const FrontLabel> fronts,
                                         std::span<const StrongholdTag> strongholds, ui::Rect screen) {
  std::vector<PowerTag> tags;
  if (!m.settings.cultures) return tags;
  // Made on the first running Réduit: most frames have none.
  std::optional<std::vector<std::optional<ui::Pos2>>> reduit_points;
  for (u16 id = 1; id < m.players.size(); ++id) {
    const sim::Realm& r = m.players[id];
    if (sim::culture_by_id(r.culture) == nullptr || !r.item_running || r.item_running->ends <= m.tick) continue;
    const sim::CultureItem& run = *r.item_running;
    const u32 left = run.ends - m.tick;
    if (run.kind == sim::ItemKind::Reduit) {
      const auto keep = std::ranges::find(strongholds, id, &StrongholdTag::realm);
      if (keep != strongholds.end()) {
        tags.push_back({.text = power_countdown_text(sim::item_kind_name(run.kind), left),
                        .at = {keep->rect.center().x, keep->rect.min.y - 14},
                        .realm = id,
                        .over_stronghold = true});
      } else {
        if (!reduit_points) reduit_points = reduit_tag_points(marks, m.players.size(), screen.center());
        if (const std::optional<ui::Pos2> at = (*reduit_points)[id])
          tags.push_back({power_countdown_text(sim::item_kind_name(run.kind), left), *at, id});
      }
    } else if (run.kind == sim::ItemKind::GreatRaid && run.aim.variant == 1) {
      // The Winged Hussars ride with one attack: their tag stands over its front label.
      const sim::AttackState* attack = nullptr;
      for (const sim::AttackState& a : m.attacks)
        if (a.id == run.aim.a) attack = &a;
      if (attack == nullptr) continue;
      for (const FrontLabel& f : fronts)
        if (f.attacker == attack->attacker && f.target == attack->target) {
          std::string text = power_countdown_text(sim::item_kind_name(run.kind), left);
          f32 y = f.y - 26;
          const std::vector<AttackBadge> chips = front_tag_chips(ctx, m, *attack, front_tag_rect(ctx, f));
          if (!chips.empty()) {
            f32 top = chips.front().rect.min.y;
            for (const AttackBadge& c : chips) top = std::min(top, c.rect.min.y);
            const f32 h = ctx.layout_no_wrap(text, ui::display_font(11), ui::LIGHT_TEXT)->size().y;
            y = std::min(y, top - 2 - (h + 5) / 2);
          }
          tags.push_back({std::move(text), {f.x, y}, id, true, {f.x, f.y}});
          break;
        }
    }
  }
  return tags;
}

f32 pulse_ring_radius(u32 tiles, f32 screen_height, f32 camera_distance) {
  // The camera's focal length in points: the height over 2 tan 22.5°.
  const f32 focal = std::max(screen_height, 1.0f) / 0.82842714f;
  const f32 distance = std::max(camera_distance, 1.0f);
  const f32 r = std::sqrt(static_cast<f32>(std::max<u32>(tiles, 1)) / std::numbers::pi_v<f32>) * focal / distance;
  return std::clamp(r, 18.0f, 220.0f);
}

namespace {

bool link_key_matches(const CultureMark& m, const MarkLinkKey& k) {
  if (m.kind != k.kind) return false;
  if (k.kind == 5) return m.aux == k.sub && m.progress == k.progress;
  if (k.kind == 7) return m.progress == k.progress;
  return true;
}

}  // namespace

std::vector<std::pair<usize, MarkLinkKey>> mark_link_pairs(std::span<const CultureMark> marks,
                                                           std::span<const MarkLinkEntry> table) {
  std::vector<std::pair<usize, MarkLinkKey>> out;
  for (usize i = 0; i < marks.size(); ++i)
    for (const MarkLinkEntry& e : table)
      if (link_key_matches(marks[i], e.from)) {
        if (e.to.kind != 255) out.emplace_back(i, e.to);
        break;
      }
  return out;
}

std::vector<std::pair<ui::Pos2, ui::Pos2>> link_dashes(ui::Pos2 a, ui::Pos2 b) {
  const ui::Vec2 d = b - a;
  const f32 pieces = std::floor(d.length() / 14);
  u32 n = pieces >= 80 ? 80 : pieces >= 0 ? static_cast<u32>(pieces) : 0;  // NaN and negatives count 0
  if (n < 3) n = 2;
  std::vector<std::pair<ui::Pos2, ui::Pos2>> out;
  for (u32 i = 0; i < n; i += 2) {
    const f32 t0 = static_cast<f32>(i) / static_cast<f32>(n), t1 = static_cast<f32>(i + 1) / static_cast<f32>(n);
    out.emplace_back(a + d * t0, a + d * t1);
  }
  return out;
}

namespace {

constexpr ui::Color32 EFFECT_GREEN = ui::Color32::from_rgb(94, 227, 111);
constexpr ui::Color32 EFFECT_RED = ui::Color32::from_rgb(255, 92, 92);
constexpr ui::Color32 EFFECT_ORANGE = ui::Color32::from_rgb(235, 150, 60);
constexpr ui::Color32 EFFECT_BLACK = ui::Color32::from_rgb(0, 0, 0);

// A colour at a whole-number alpha from a float: clamped to 0..255, then truncated.
ui::Color32 effect_alpha(ui::Color32 c, f32 alpha) {
  const f32 a = std::clamp(alpha, 0.0f, 255.0f);
  return ui::Color32::from_rgba_unmultiplied(c.r, c.g, c.b, std::isnan(a) ? 0 : static_cast<u8>(a));
}
f32 effect_fract(f32 v) { return v - std::floor(v); }

// The tint of the culture a realm plays; the fallback colour's for a realm id
// outside the list or a realm without a culture card.
ui::Color32 realm_tint(const sim::Match& m, u16 realm) {
  return effects_tint(realm < m.players.size() ? static_cast<u8>(m.players[realm].culture) : 0);
}

struct EffectsPainter {
  ui::Painter& p;
  const std::vector<ui::Rect>& avoided;
  void ring(ui::Pos2 c, f32 r, f32 w, ui::Color32 colour) { p.circle_stroke(c, r, {w, colour}); }
  // A black ring 3 points wider under the ring itself.
  void haloed(ui::Pos2 c, f32 r, f32 w, ui::Color32 colour) {
    const f32 shade = std::round(0.55f * static_cast<f32>(colour.a));
    p.circle_stroke(c, r, {w + 3, effect_alpha(EFFECT_BLACK, shade)});
    p.circle_stroke(c, r, {w, colour});
  }
  void disc(ui::Pos2 c, f32 r, ui::Color32 colour) { p.circle_filled(c, r, colour); }
  void line(ui::Pos2 a, ui::Pos2 b, f32 w, ui::Color32 colour) { p.line_segment(a, b, {w, colour}); }
  void cross(ui::Pos2 c, f32 arm, ui::Color32 colour) {
    line({c.x - arm, c.y}, {c.x + arm, c.y}, 2, colour);
    line({c.x, c.y - arm}, {c.x, c.y + arm}, 2, colour);
  }
  // The frame's tag texts laid out once each: the same tag stands over many realms.
  std::vector<std::pair<std::string, std::shared_ptr<const ui::Galley>>> laid_out;
  // The screen in the layer's coordinates: a tag whose mark stands near an
  // edge is kept whole inside it, never cut by the window's edge.
  ui::Rect bounds = ui::Rect::everything();
  ui::Rect tag(ui::Pos2 at, std::string_view text, ui::Color32 outline) {
    auto known = std::ranges::find(laid_out, text, [](const auto& e) { return std::string_view(e.first); });
    if (known == laid_out.end()) {
      laid_out.emplace_back(std::string(text), p.layout_no_wrap(std::string(text), ui::display_font(11), ui::LIGHT_TEXT));
      known = std::prev(laid_out.end());
    }
    // Clear of the panels first; a tag that this moves off the screen (a
    // panel under the window's edge) comes back inside it, below the panel
    // it would meet there.
    ui::Rect box = clear_of(ui::Rect::from_center_size(at, known->second->size() + ui::Vec2{12, 5}), avoided);
    const auto into = [&](ui::Rect b) {
      const ui::Rect inner = bounds.shrink(2);
      if (inner.width() < b.width() || inner.height() < b.height()) return b;
      return b.translate({std::clamp(b.min.x, inner.min.x, inner.max.x - b.width()) - b.min.x,
                          std::clamp(b.min.y, inner.min.y, inner.max.y - b.height()) - b.min.y});
    };
    if (const ui::Rect inside = into(box); inside != box) {
      box = inside;
      for (const ui::Rect& r : avoided)
        if (const ui::Rect o = r.expand(3); o.intersects(box)) box = into(box.translate({0, o.max.y - box.min.y}));
    }
    static const std::vector<ui::Rect> nothing_more;
    return place_mark_label(p, nothing_more, box.center(), known->second, outline);
  }
};

// The wooden horse where a Trojan Horse lands, `s` points tall.
void paint_horse(ui::Painter& p, ui::Pos2 c, f32 s, ui::Color32 tint) {
  constexpr ui::Color32 DARK = ui::Color32::from_rgba_premultiplied(85, 53, 26, 235);
  constexpr ui::Color32 LIGHT = ui::Color32::from_rgba_premultiplied(155, 107, 57, 235);
  const f32 x = c.x, y = c.y;
  const f32 outline = std::max(0.05f * s, 1.2f);
  const auto at = [&](f32 dx, f32 dy) { return ui::Pos2{x + dx * s, y + dy * s}; };
  p.circle_filled(at(0, 0.1f), 0.62f * s, effect_alpha(EFFECT_BLACK, 64));
  p.rect_filled({at(-0.5f, 0.2f), at(0.5f, 0.3f)}, ui::CornerRadius::same(ui::CornerRadius::clamp_round(0.05f * s)),
                DARK);
  for (const f32 wx : {-0.36f, 0.0f, 0.36f}) {
    p.circle_filled(at(wx, 0.34f), 0.09f * s, DARK);
    p.circle_filled(at(wx, 0.34f), 0.04f * s, LIGHT);
  }
  for (const f32 lx : {-0.34f, -0.2f, 0.12f, 0.26f}) p.line_segment(at(lx, -0.02f), at(lx, 0.21f), {0.075f * s, DARK});
  const ui::Rect body{at(-0.42f, -0.22f), at(0.32f, 0.04f)};
  const ui::CornerRadius round = ui::CornerRadius::same(ui::CornerRadius::clamp_round(0.1f * s));
  p.rect_filled(body, round, LIGHT);
  p.rect_stroke(body, round, {outline, DARK});
  p.line_segment(at(-0.42f, -0.16f), at(-0.56f, 0.04f), {0.07f * s, DARK});
  p.polygon({at(0.14f, -0.18f), at(0.34f, -0.56f), at(0.46f, -0.5f), at(0.32f, -0.08f)}, LIGHT, {outline, DARK});
  p.polygon({at(0.3f, -0.62f), at(0.58f, -0.54f), at(0.6f, -0.44f), at(0.4f, -0.44f)}, LIGHT, {outline, DARK});
  p.line_segment(at(0.34f, -0.62f), at(0.32f, -0.72f), {0.05f * s, DARK});
  p.circle_filled(at(0.47f, -0.54f), 0.03f * s, DARK);
  for (const f32 px : {-0.22f, -0.02f, 0.18f}) p.line_segment(at(px, -0.2f), at(px, 0.02f), {0.025f * s, DARK});
  const auto scale = [](u8 v) {
    const u8 once = static_cast<u8>(std::lround(v * 200.0f / 255.0f));
    return static_cast<u8>(std::lround(once * 184.0f / 255.0f));
  };
  p.circle_stroke(at(0, -0.1f), 0.78f * s,
                  {2, ui::Color32::from_rgba_premultiplied(scale(tint.r), scale(tint.g), scale(tint.b), 184)});
}

// Whether a place lies under a tag or a panel, each grown by 4 points.
bool covered(ui::Pos2 at, std::span<const ui::Rect> areas) {
  return std::ranges::any_of(areas, [at](const ui::Rect& r) { return r.expand(4).contains(at); });
}

}  // namespace

void culture_effects_layer(ui::Context& ctx, const EffectsFrame& f) {
  if (f.match == nullptr || !f.match->settings.cultures) return;
  const sim::Match& m = *f.match;
  const ui::Rect screen = ui::hud_screen_rect(ctx);
  ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("culture_effects"), ui::Order::Background);
  // The strongholds' tags, with the room of each one's mark under it, are
  // avoided too; a Réduit's tag over one hides the Réduit's places it covers.
  std::vector<ui::Rect> avoided(f.avoided.begin(), f.avoided.end());
  const std::vector<StrongholdTag> keeps = stronghold_tags(ctx, m, f.unit_marks);
  for (const StrongholdTag& k : keeps) {
    const ui::Pos2 kc = k.rect.center();
    avoided.push_back(k.rect.union_with(ui::Rect{{kc.x - 28, kc.y}, {kc.x + 28, kc.y + 52}}));
  }
  std::vector<ui::Rect> reduit_tags;
  EffectsPainter e{p, avoided, {}};
  const f32 zoom = ui::hud_zoom(ctx);
  e.bounds = ui::Rect{{screen.min.x * zoom, screen.min.y * zoom}, {screen.max.x * zoom, screen.max.y * zoom}};
  const f32 c = 0.5f + 0.5f * std::sin(3 * f.seconds);

  // A realm that just served Dates and Milk: rings spreading over a disc as
  // large as its land round its label.
  for (u16 id = 1; id < m.players.size(); ++id) {
    const sim::Realm& r = m.players[id];
    const sim::CultureCard* card = sim::culture_by_id(r.culture);
    if (card == nullptr || card->item != sim::ItemKind::Rations || !r.culture_since || m.tick < *r.culture_since ||
        m.tick - *r.culture_since >= 30)
      continue;
    const RealmAnchor* anchor = nullptr;
    for (const RealmAnchor& a : f.anchors)
      if (a.realm == id) {
        anchor = &a;
        break;
      }
    if (anchor == nullptr) continue;
    const f32 t0 = static_cast<f32>(m.tick - *r.culture_since) / 30;
    const f32 big = pulse_ring_radius(r.tiles, screen.height(), f.camera_distance);
    const ui::Pos2 at{anchor->x, anchor->y};
    for (int ring = 0; ring < 3; ++ring) {
      const f32 t = std::min(0.16f * static_cast<f32>(ring) + t0, 1.0f);
      e.ring(at, t * big + 8, 4, effect_alpha(EFFECT_GREEN, (1 - t) * 255));
    }
    e.disc(at, (1 - t0) * 14 + 10, effect_alpha(EFFECT_GREEN, (1 - t0) * 170));
    e.tag({at.x, at.y - 16 - std::min(big, 60.0f)}, "Dates and Milk", EFFECT_GREEN);
  }

  for (const PowerTag& t : culture_power_tags(ctx, m, f.marks, f.fronts, keeps, screen)) {
    const ui::Color32 tint = realm_tint(m, t.realm);
    if (t.ring) e.ring(t.ring_at, 18 + 4 * c, 2, effect_alpha(tint, 200));
    const ui::Rect box = e.tag(t.at, t.text, tint);
    if (t.over_stronghold) reduit_tags.push_back(box);
  }

  std::vector<std::pair<u16, u8>> told;  // (realm, power) pairs whose event is tagged this frame
  const auto first_telling = [&](const CultureMark& mk) {
    const std::pair<u16, u8> key{mk.realm, mk.item};
    if (std::find(told.begin(), told.end(), key) != told.end()) return false;
    told.push_back(key);
    return true;
  };
  for (const CultureMark& mk : f.marks) {
    const ui::Color32 tint = realm_tint(m, mk.realm);
    const ui::Pos2 at = mk.at;
    const f32 x = at.x, y = at.y;
    switch (mk.kind) {
      case 0: {
        const f32 r = 15 * mk.tile_scale;
        e.disc(at, r, effect_alpha(EFFECT_RED, 22 * c + 18));
        e.ring(at, r, 5, effect_alpha(EFFECT_BLACK, 127));
        e.ring(at, r, 2, effect_alpha(EFFECT_RED, 230));
        for (int i = 0; i < 2; ++i) {
          const f32 q = effect_fract(0.5f * static_cast<f32>(i) + 0.7f * f.seconds);
          e.haloed(at, (1 - q) * r, 1.5f, effect_alpha(tint, 200 * q));
        }
        e.cross(at, 12, EFFECT_RED);
        const std::string_view name = mk.realm < m.players.size() ? std::string_view(m.players[mk.realm].name) : "?";
        const u32 s = static_cast<u32>(std::max(std::ceil(mk.seconds), 0.0f));
        e.tag({x, y - 18 - r}, fmt::format("Freedom Delivery \u00b7 {} {}", name, game::format_mm_ss(s)), EFFECT_RED);
        break;
      }
      case 1:
        e.ring(at, 3 * c + 16, 5, effect_alpha(EFFECT_BLACK, 132));
        e.ring(at, 3 * c + 16, 2, effect_alpha(tint, 240));
        break;
      case 2:
        e.ring(at, 4 * c + 16, 2, effect_alpha(EFFECT_RED, 230));
        e.tag({x, y + 30}, culture_mark_label(m, mk), EFFECT_RED);
        break;
      case 3: {
        const f32 b = std::max(mk.tile_scale, 4.0f) * 9;
        for (int j = 0; j < 3; ++j) {
          const f32 q = std::clamp(effect_fract(static_cast<f32>(j) / 3 + 0.9f * f.seconds), 0.0f, 1.0f);
          e.ring(at, (1 - q) * b + 6, 2, effect_alpha(EFFECT_RED, 230 * q + 20));
        }
        e.ring(at, b + 6, 2, effect_alpha(EFFECT_ORANGE, 200));
        if (mk.item == 3)
          paint_horse(p, at, std::clamp(3 * mk.tile_scale, 24.0f, 46.0f), tint);
        else
          e.cross(at, 10, EFFECT_RED);
        e.tag({x, y - 20 - b}, culture_mark_label(m, mk), EFFECT_RED);
        break;
      }
      case 4:
        e.ring(at, 3 * c + 18, 2, effect_alpha(tint, 240));
        e.tag({x, y + 32}, "SILO", tint);
        break;
      case 5: {
        const f32 k = std::sqrt(std::clamp(1 - mk.progress, 0.0f, 1.0f));
        if (mk.aux == 2) {
          const f32 r = 18 * mk.progress + 10;
          e.haloed(at, r, 2, effect_alpha(EFFECT_RED, 240 * k));
          if (first_telling(mk)) e.tag({x, y - 14 - r}, "SHOT DOWN", EFFECT_RED);
        } else if (mk.aux == 1) {
          const f32 r = 15 * mk.tile_scale;
          e.disc(at, r, effect_alpha(EFFECT_ORANGE, 90 * k));
          e.haloed(at, (0.4f * mk.progress + 0.6f) * r, 2, effect_alpha(EFFECT_ORANGE, 240 * k));
        } else {
          const f32 r = std::max(mk.tile_scale, 3.0f) * 6;
          e.disc(at, r, effect_alpha(tint, 56 * k));
          for (int l = 0; l < 2; ++l) {
            const f32 q = effect_fract(0.5f * static_cast<f32>(l) + 1.1f * f.seconds);
            e.haloed(at, q * r, 2 - q, effect_alpha(tint, (1 - q) * 240 * k));
          }
          if (first_telling(mk)) e.tag({x, y - 16 - r}, "THE GATES OPEN", tint);
        }
        break;
      }
      case 6:
        if (covered(at, avoided) || covered(at, reduit_tags)) break;
        e.disc(at, 6.6f, effect_alpha(EFFECT_BLACK, 90));
        e.disc(at, 0.8f * c + 4.4f, effect_alpha(tint, 250));
        break;
      case 7: {
        if (covered(at, avoided) || covered(at, reduit_tags)) break;
        const u32 a = static_cast<u32>(std::clamp((1 - mk.progress) * 255, 0.0f, 255.0f));
        e.disc(at, 7 * mk.progress + 4, effect_alpha(EFFECT_GREEN, static_cast<f32>(a / 4)));
        e.disc(at, 1.5f * mk.progress + 3, effect_alpha(EFFECT_GREEN, static_cast<f32>(a)));
        break;
      }
      case 8:
        e.disc(at, 5.4f, effect_alpha(EFFECT_BLACK, 120));
        e.disc(at, 0.8f * c + 3.2f, effect_alpha(tint, 80 * c + 170));
        break;
      default: break;
    }
  }

  // Last, the dashed red lines from each silo to its strike point and each
  // airport to its drop point.
  constexpr ui::Color32 LINK_RED = ui::Color32::from_rgba_premultiplied(170, 61, 61, 170);
  for (const auto& [i, partner] : mark_link_pairs(f.marks, MARK_LINKS)) {
    const CultureMark& from = f.marks[i];
    for (const CultureMark& to : f.marks)
      if (link_key_matches(to, partner) && to.realm == from.realm) {
        for (const auto& [a, b] : link_dashes(from.at, to.at)) e.line(a, b, 1.5f, LINK_RED);
        break;
      }
  }
}

}  // namespace wq::hud
