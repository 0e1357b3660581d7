#pragma once
// The card of a selected Wanderburg. To its owner: the plating meter, the gun
// figures, the disc line and its orders (hold and release the gun, scuttle
// with its question, aim, stance, halt, go home, follow, refit). To anybody
// else: the odds against it, what answering it takes and its owner line. Every
// order leaves as a `HudAction`; the card changes only the `Hud`'s scuttle
// question, aiming mode and help fields.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/input.h"
#include "wq_hud/status/status_lines.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/widgets/card_header.h"

namespace wq::sim {
struct Match;
struct Unit;
struct FortressForecast;
struct WanderburgCard;
namespace unit_data {
struct Fortress;
}
}
namespace wq::ui {
class Context;
class Ui;
}

namespace wq::hud {

struct Hud;

inline constexpr u32 SCUTTLE_DELAY_SECONDS = 15;
inline constexpr u32 CLEAR_AIM_TILE = 0xffff'ffffu;

// The beam a Wanderburg is firing: its target realm's name and whether it
// burns the target's push (an attack) or its line (a front).
struct WanderburgFiring {
  std::string target;
  bool push = false;
};

// The beam the Wanderburg in the slot is firing now, if any.
std::optional<WanderburgFiring> wanderburg_firing(const sim::Match& match, u32 slot);

// What the card works out of the match and the `Hud` before it draws.
struct WanderburgFigures {
  f32 health_fraction = 0;
  ui::Color32 plating_colour;
  bool cold = false;  // the gun is cold (stunned or after a blast)
  u32 cold_until = 0;
  bool bombed = false;  // cold from a blast, not stunned
  bool holding = false;  // held, on the owner's own card only
  bool yours = false;
  bool marching = false;
  u64 steps_left = 0;
};
// `hit_flash`: the HUD's hit flash on this Wanderburg lasts past the HUD's clock.
WanderburgFigures wanderburg_card_figures(const sim::Match& match, std::optional<u16> viewer, u32 slot,
                                          bool hit_flash = false);
// Whether the HUD's hit flash on the Wanderburg in the slot lasts past `now` (HUD clock).
bool wanderburg_hit_flashing(const Hud& hud, u32 slot, f32 now);

// The header's chips: the first rule that applies, then "HOLDING FIRE" when it
// holds and no chip says so yet.
std::vector<ui::HeaderChip> wanderburg_header_chips(const sim::Match& match, u32 slot, const WanderburgFigures& figures,
                                                const std::optional<WanderburgFiring>& firing);
// The FALLS IN value: a clock while the disc would wear out within 600 seconds, else "-".
std::string falls_in_value(f64 health, f64 rate);
// The FALLS IN hover: the disc's fall words after their first " · " (none when
// nothing follows it), or "Not being worn down at the moment." without words.
std::string falls_in_hover(const std::optional<sim::WanderburgCard>& status);

// The frame's care of the scuttle question before it draws the card of the
// unit in `slot`: the question goes unless that unit is the local realm's own
// Wanderburg it was asked for and not scuttled yet.
void settle_scuttle_question(Hud& hud, const sim::Match& match, std::optional<u16> local, u32 slot);
// The card; `slot` must be a live Wanderburg of the match.
void wanderburg_card(ui::Ui& ui, Hud& hud, const HudInput& in, u32 slot, HudActions& actions);
// The body of the "structure" panel window while the selection is a Wanderburg:
// the same card.
void wanderburg_panel(ui::Ui& ui, Hud& hud, const HudInput& in, u32 slot, HudActions& actions);

// The owner's rows of orders, each in its own horizontal strip. The gun row
// ("Hold fire" or "Release the gun", "Scuttle" unless its question is open;
// nothing once scuttled):
void wanderburg_gun_buttons(ui::Ui& ui, Hud& hud, const sim::unit_data::Fortress& fortress, u32 id, bool holding,
                            HudActions& actions);
// The scuttle question's row: "Really scuttle", "Keep it".
void scuttle_confirm_buttons(ui::Ui& ui, Hud& hud, u32 id, HudActions& actions);
// The aim row: "Aim" or "Re-aim", "Clear aim" while aimed, the stance.
void wanderburg_aim_buttons(ui::Ui& ui, Hud& hud, const sim::FortressForecast& forecast, u32 id, HudActions& actions);
// The march row: "Halt", "Go home", "Follow" and the refit button.
void wanderburg_march_buttons(ui::Ui& ui, const sim::Match& match, u32 slot, const sim::unit_data::Fortress& fortress,
                              u32 id, u64 steps_left, HudActions& actions);
// The other layout's last row: "{owner}'s" and the relation word in its colour.
void wanderburg_owner_line(ui::Ui& ui, const sim::Match& match, const sim::Unit& unit, std::string_view word,
                           ui::Color32 colour);

}  // namespace wq::hud
