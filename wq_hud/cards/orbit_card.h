#pragma once
// The Orbit panel's body: one block per satellite of the local realm with its
// kind, where it is, what its order makes it do and its buttons; the pad's
// capacity when there is none.
#include <map>
#include <span>
#include <string>

#include "wq_hud/action.h"
#include "wq_hud/hud.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct OrbitCardContext {
  std::span<const u32> satellites;  // slots of the local realm's live satellites, in unit order
  const sim::Match& match;
  u16 local = 0;
  u8& aim_mode;
  std::map<u32, Hud::JamStart>& jam_start_cache;
  HudActions& actions;
};

// "{m}:{ss}" to the tick, "-" without one.
std::string orbit_clock(const sim::Match& match, std::optional<u32> tick);
// The realm's name under the satellite, "open land", "the sea" or "the edge".
std::string orbit_place(const sim::Match& match, f64 x, f64 y);
// What the satellite's order makes it do.
std::string orbit_state_text(const sim::Match& match, std::map<u32, Hud::JamStart>& cache, u16 local, u32 slot);

// The charge of a satellite ready at `ready_tick`: "CHARGING {}s" with the
// whole seconds left (at most 120) in grey, else "READY" in green.
struct SatelliteCharge {
  std::string text;
  ui::Color32 colour;
};
SatelliteCharge satellite_charge_status(const sim::Match& match, u32 ready_tick);
// The charge as the satellite row's section heading, in whole seconds
// ("CHARGING 4s" with 37 ticks left; "READY" once the tick has come).
ui::Response charge_status_line(ui::Ui& ui, const sim::Match& match, u32 ready_tick);
// The kind's name and, at the right end of the row, its charge.
void orbit_card_title(ui::Ui& ui, sim::SatKind kind, u32 next_act, const sim::Match& match);
// The satellite's buttons for its kind and order.
void orbit_card_buttons(ui::Ui& ui, sim::SatKind kind, u8& aim_mode, const sim::SatOrder& order, HudActions& actions,
                        u32 unit);
// The card's two rows as the satellite rows call them: the heading (kind name
// and charge) and the controls (the buttons of its kind and order).
void satellite_heading_body(ui::Ui& ui, sim::SatKind kind, u32 charge, const sim::Match& match);
void satellite_controls_body(ui::Ui& ui, sim::SatKind kind, u8& aim_mode, const sim::SatOrder& order,
                             HudActions& actions, u32 unit);
void orbit_card(const OrbitCardContext& context, ui::Ui& ui);

}  // namespace wq::hud
