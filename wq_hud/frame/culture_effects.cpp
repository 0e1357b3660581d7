#include "wq_hud/frame/culture_effects.h"

#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "wq_hud/input.h"
#include "wq_hud/panels/culture_chips.h"
#include "wq_sim/cultures.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/hud_zoom.h"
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

std::optional<ui::Pos2> reduit_tag_point(std::span<const CultureMark> marks, u16 realm, ui::Pos2 centre) {
  const CultureMark* best = nullptr;
  f32 best_d = 0;
  for (const CultureMark& m : marks) {
    if (m.kind != EFFECTS_REDUIT_MARK || m.realm != realm) continue;
    const f32 dx = m.at.x - centre.x, dy = m.at.y - centre.y, d = dx * dx + dy * dy;
    if (best == nullptr || d < best_d) {
      best = &m;
      best_d = d;
    }
  }
  if (best == nullptr) return std::nullopt;
  return ui::Pos2{best->at.x, best->at.y - 20};
}

std::vector<PowerTag> culture_power_tags(const sim::Match& m, std::span<const CultureMark> marks,
                                         std::span<const FrontLabel> fronts, ui::Rect screen) {
  std::vector<PowerTag> tags;
  if (!m.settings.cultures) return tags;
  for (u16 id = 1; id < m.players.size(); ++id) {
    const sim::Realm& r = m.players[id];
    if (sim::culture_by_id(r.culture) == nullptr || !r.item_running || r.item_running->ends <= m.tick) continue;
    const sim::CultureItem& run = *r.item_running;
    const u32 left = run.ends - m.tick;
    if (run.kind == sim::ItemKind::Reduit) {
      if (const std::optional<ui::Pos2> at = reduit_tag_point(marks, id, screen.center()))
        tags.push_back({power_countdown_text("R\u00e9duit", left), *at, id});
    } else if (run.kind == sim::ItemKind::GreatRaid && run.aim.variant == 1) {
      // The Winged Hussars ride with one attack: their tag stands over its front label.
      const sim::AttackState* attack = nullptr;
      for (const sim::AttackState& a : m.attacks)
        if (a.id == run.aim.a) attack = &a;
      if (attack == nullptr) continue;
      for (const FrontLabel& f : fronts)
        if (f.attacker == attack->attacker && f.target == attack->target) {
          tags.push_back({power_countdown_text("Winged Hussars", left), {f.x, f.y - 26}, id, true, {f.x, f.y}});
          break;
        }
    }
  }
  return tags;
}

void culture_effects_layer(ui::Context& ctx, const sim::Match& m, std::span<const CultureMark> marks,
                           std::span<const FrontLabel> fronts, f32 seconds) {
  if (!m.settings.cultures) return;
  const std::vector<PowerTag> tags = culture_power_tags(m, marks, fronts, ctx.screen_rect());
  if (tags.empty()) return;
  ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("culture_effects"), ui::Order::Background);
  const f32 pulse = 0.5f + 0.5f * std::sin(3 * seconds);
  std::vector<ui::Rect> placed;
  for (const PowerTag& t : tags) {
    const ui::Color32 tint = effects_tint(static_cast<u8>(m.players[t.realm].culture));
    if (t.ring)
      p.circle_stroke(t.ring_at, 18 + 4 * pulse,
                      ui::Stroke{2, ui::Color32::from_rgba_unmultiplied(tint.r, tint.g, tint.b, 200)});
    place_mark_label(p, placed, t.at, t.text, tint);
  }
}

}  // namespace wq::hud
