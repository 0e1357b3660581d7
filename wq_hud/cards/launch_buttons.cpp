#include "wq_hud/cards/launch_buttons.h"

#include <fmt/format.h>

#include "wq_hud/cards/card_helpers.h"
#include "wq_sim/game/match.h"
#include "wq_sim/space/space.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"

namespace wq::hud {

namespace {

constexpr f64 SATELLITE_PRICE_MILLIONS = 2.0;

}  // namespace

std::string launch_button_label(sim::SatKind kind) {
  return fmt::format("{} \u00b7 {:.2f}M", kind == sim::SatKind::Laser ? "Laser" : "Propaganda", SATELLITE_PRICE_MILLIONS);
}

std::string_view launch_hint(sim::SatKind kind, bool aimed) {
  if (kind != sim::SatKind::Laser) return "Launches from your pad";
  return aimed ? "Launches pointed at your aim" : "Launches pointed at your main front, then holds for your aim";
}

std::optional<u32> laser_launch_target(const sim::Match& m, u16 realm) {
  const auto aims = sim::gun_aims_of(m, realm);
  if (aims.empty()) return std::nullopt;
  return aims.front().first;
}

void launch_button(ui::Ui& ui, std::string label, bool allowed, std::optional<std::string_view> refusal,
                   std::string_view fallback, HudActions& actions, std::optional<u32> aim, sim::SatKind kind) {
  ui.horizontal([&](ui::Ui& row) {
    const std::string hover(refusal ? *refusal : fallback);
    if (!card_order_button(row, std::move(label), ui::ButtonKind::Plain, hover, allowed)) return;
    if (aim)
      actions.push_back(hud_action::Order{sim::actions::LaunchToward{.kind = kind, .toward = *aim}});
    else
      actions.push_back(hud_action::Order{sim::actions::Launch{kind}});
  });
}

void satellite_launch_rows(ui::Ui& ui, const sim::Match& m, u16 realm, HudActions& actions) {
  for (const sim::SatKind kind : {sim::SatKind::Laser, sim::SatKind::Beam}) {
    const sim::Refusal refusal = sim::check_launch_craft(m, realm, kind);
    const std::optional<u32> aim = kind == sim::SatKind::Laser ? laser_launch_target(m, realm) : std::nullopt;
    launch_button(ui, launch_button_label(kind), !refusal, refusal, launch_hint(kind, aim.has_value()), actions, aim, kind);
  }
}

}  // namespace wq::hud
