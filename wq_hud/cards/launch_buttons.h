#pragma once
// The Launch Pad's satellite launch buttons: one per kind a realm can launch,
// with its price, its hint or refusal as hover, and the launch order.
#include <optional>
#include <string>
#include <string_view>

#include "wq_hud/action.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

// "{name} · 2.00M" with the kind's short name.
std::string launch_button_label(sim::SatKind kind);
// The hint of an allowed launch; the laser's depends on a standing aim.
std::string_view launch_hint(sim::SatKind kind, bool aimed);
// The tile the realm's laser launch is pointed at: its first standing aim.
std::optional<u32> laser_launch_target(const sim::Match& match, u16 realm);

// One launch button: plain while allowed, greyed with the refusal as hover
// otherwise; a click while allowed pushes `LaunchToward` with a target, else `Launch`.
void launch_button(ui::Ui& ui, std::string label, bool allowed, std::optional<std::string_view> refusal,
                   std::string_view fallback, HudActions& actions, std::optional<u32> aim, sim::SatKind kind);
// The Laser, then the Propaganda button, each in its own row.
void satellite_launch_rows(ui::Ui& ui, const sim::Match& match, u16 realm, HudActions& actions);

}  // namespace wq::hud
