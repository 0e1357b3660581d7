#include "wq_hud/panels/clock_buttons.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_hud/hud.h"
#include "wq_hud/msgbar/chip.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/space/space.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 WATCHING_TEXT = ui::Color32::from_rgb(242, 244, 248);

// A clock button: lit while its panel is open; whether it was clicked.
bool clock_panel_button(ui::Ui& row, std::string label, std::string_view hotkey, bool lit, std::string_view guide = {}) {
  const ui::ButtonSpec spec{.label = std::move(label),
                            .hotkey = std::string(hotkey),
                            .size = ui::button_size::Standard{},
                            .kind = lit ? ui::ButtonKind::Gold : ui::ButtonKind::Plain};
  const ui::Response r = ui::lit_button(row, spec);
  if (!guide.empty()) ui::register_guide_target(row.ctx(), guide, r.rect());
  return r.clicked();
}

void toggle(Hud& hud, u8 panel) { hud.open_sheet = hud.open_sheet == panel ? 0 : panel; }

}  // namespace

RealmsAttacks realms_attacks(const sim::Match& match, std::optional<u16> local) {
  RealmsAttacks out;
  if (!local) return out;
  for (const sim::AttackState& a : match.attacks) {
    if (a.finished) continue;
    if (a.target == *local) ++out.incoming;
    if (a.attacker == *local && a.target != 0) ++out.outgoing;
  }
  return out;
}

std::string realms_button_label(const RealmsAttacks& attacks) {
  if (attacks.incoming != 0) return fmt::format("Realms \u00b7 {} attacking you", attacks.incoming);
  if (attacks.outgoing != 0) return fmt::format("Realms \u00b7 {} of yours", attacks.outgoing);
  return "Realms";
}

bool orbit_open(const sim::Match& match, std::optional<u16> local) {
  return local && *local < match.players.size() && sim::has_research(match, *local, sim::TechId::Satellites);
}

std::string orbit_button_label(u32 satellites) {
  return satellites != 0 ? fmt::format("Orbit \u00b7 {}", satellites) : std::string("Orbit");
}

void press_research(Hud& hud, const sim::Match& match, std::optional<u16> local) {
  const u8 kind = local && open_path_kinds(hud, match, *local) != 0 ? first_open_path_kind(match, *local) : u8{255};
  if (kind == 255) {
    toggle(hud, CLOCK_RESEARCH);
    return;
  }
  hud.open_sheet = CLOCK_RESEARCH;
  open_path_choice(hud, match, *local, kind);
}

void clock_buttons_body(ui::Ui& row, const sim::Match& match, std::optional<u16> local, Hud& hud) {
  if (clock_panel_button(row, realms_button_label(realms_attacks(match, local)), "R", hud.open_sheet == CLOCK_REALMS,
                   "clock.realms"))
    toggle(hud, CLOCK_REALMS);
  if (clock_panel_button(row, "Research", "T", hud.open_sheet == CLOCK_RESEARCH, "clock.research"))
    press_research(hud, match, local);
  if (orbit_open(match, local) &&
      clock_panel_button(row, orbit_button_label(sim::count_realm_satellites(match, *local)), "O", hud.open_sheet == CLOCK_ORBIT))
    toggle(hud, CLOCK_ORBIT);
  if (clock_panel_button(row, "Help", "F1", hud.open_sheet == CLOCK_HELP)) toggle(hud, CLOCK_HELP);
}

std::optional<u16> replay_step(u16 realm_count, std::optional<u16> watched, bool forward) {
  if (realm_count < 2) return std::nullopt;
  const u32 n = realm_count - 1u;
  if (forward) {
    const u32 cur = watched.value_or(0);
    return static_cast<u16>(cur % n + 1);
  }
  const u32 cur = watched.value_or(realm_count);
  // (cur - 2) mod n in 0 .. n - 1, then + 1.
  return static_cast<u16>((cur + 2 * n - 2) % n + 1);
}

void replay_bar_body(ui::Ui& row, u16 realm_count, std::optional<u16> watched, std::string_view watched_name,
                     HudActions& actions) {
  const ui::UiMetrics metrics = ui::ui_metrics(row.ctx()).value_or(ui::UiMetrics::desktop());
  const f32 scale = metrics.is_touch ? metrics.interact_height / 44 : 1.0f;
  ui::dim_caption_label(row, "Replay", metrics.is_touch, scale);
  const ui::ButtonKind arrows = realm_count < 2 ? ui::ButtonKind::Muted : ui::ButtonKind::Plain;
  const auto step = [&](std::string_view label, std::string_view hover, bool forward) {
    const ui::ButtonSpec spec{.label = std::string(label), .size = ui::button_size::Standard{}, .kind = arrows};
    const ui::Response r = ui::hover_text(ui::lit_button(row, spec), hover);
    if (!r.clicked()) return;
    const std::optional<u16> next = replay_step(realm_count, watched, forward);
    actions.push_back(hud_action::WatchRealm{next.has_value(), next.value_or(0)});
  };
  step("<", "Watch the previous realm's alarms", false);
  const f32 size = std::max(12.0f, metrics.min_text_size);
  ui::Label(ui::LayoutJob::simple_singleline(fmt::format("Watching {}", watched_name), ui::body_font(size), WATCHING_TEXT))
      .ui(row);
  step(">", "Watch the next realm's alarms", true);
  const ui::ButtonSpec exit{.label = "Exit replay", .size = ui::button_size::Standard{}};
  if (ui::lit_button(row, exit).clicked()) actions.push_back(hud_action::LeaveMatch{});
}

}  // namespace wq::hud
