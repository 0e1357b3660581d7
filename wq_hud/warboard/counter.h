#pragma once
// The war board's answers to a realm that fights the player, as values: the
// counter-attack's three orders and the line that says what it would cancel,
// the daze chip, the air over a front, and the air focus button and line.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_game/orders/counter_orders.h"
#include "wq_hud/air_focus_record.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

// The counter's troops and orders (shared with the window and the scripted players).
using game::counter_attack_orders;
using game::counter_troops;

// "COUNTER · Bern · 2.1K cancels all 2.1K of their inbound", or "... cancels
// 1.0K of their 2.1K inbound" when the counter falls short.
std::string counter_line(const sim::Match& match, u16 own, u16 attacker, f64 inbound, f64 share);

// The daze chip, "DAZED −60% 0:09", of a realm while it is jammed; none
// otherwise.
std::optional<std::string> dazed_label(const sim::Match& match, u16 realm);

// The planes of realm a's wings on station over its fronts against b: fighters
// supporting a running attack between the two, within 14 tiles of their point.
u32 fighters_over_front(const sim::Match& match, u16 a, u16 b);

// The air focus button toward realm r: the release while the focus is on r and
// r is seated and alive, else the focus (disabled, with the refusal, when the
// match refuses it).
struct AirFocusButton {
  std::string label;
  std::string explanation;
  std::optional<sim::Action> order;
  bool enabled = false;
};
inline constexpr std::string_view AIR_FOCUS_EXPLANATION =
    "Your wings sweep their land and fight their planes. Other fronts: no air";
AirFocusButton air_focus_button(const sim::Match& match, u16 local, u16 r);
// The realm's live focus: its target while that realm is seated and alive.
std::optional<u16> live_air_focus(const sim::Match& match, u16 realm);

// The figures of the realm's live focus (all 0 without one).
AirFocusSummary air_focus_summary(const sim::Match& match, u16 realm);
// The realm's live focus, its target and figures, through the cache the HUD
// keeps: a fill at most 9 ticks old for the same realm and the same state (a
// focus on the same target, or none) is used as it stands; else the figures are
// taken again and stored with the tick. None without a live focus.
std::optional<std::pair<u16, AirFocusSummary>> cached_air_focus(std::optional<AirFocusCache>& cache,
                                                                const sim::Match& match, u16 realm);
// The reminder of a running focus: "Air focus: Bern · 2 airports · 14 planes ·
// other fronts: no air" in yellow, or "Air focus: Bern · no airport in reach" in
// red.
struct AirFocusLine {
  std::string text;
  std::array<u8, 4> colour{};
  bool reach = false;  // an airport of the realm reaches the target
  friend bool operator==(const AirFocusLine&, const AirFocusLine&) = default;
};
// The line for a focus on `target` with its figures.
AirFocusLine air_focus_line_of(const sim::Match& match, u16 target, const AirFocusSummary& summary);

}  // namespace wq::hud
