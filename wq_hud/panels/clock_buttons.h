#pragma once
// The clock panel's second row (Realms, Research, Orbit, Help) and the replay
// bar's row (the watched realm and its steps, and the way out). Both are laid
// out in a horizontal row their panel opens.

#include <optional>
#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_hud/action.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;

// The open clock panel byte (the `Hud`'s open sheet): 0 none, 1 realms, 2
// research, 3 orbit, 4 help.
inline constexpr u8 CLOCK_REALMS = 1, CLOCK_RESEARCH = 2, CLOCK_ORBIT = 3, CLOCK_HELP = 4;

// The running attacks on the local realm and those it runs against a realm.
struct RealmsAttacks {
  u32 incoming = 0;
  u32 outgoing = 0;
};
RealmsAttacks realms_attacks(const sim::Match& match, std::optional<u16> local);
// "Realms · {} attacking you", else "Realms · {} of yours", else "Realms".
std::string realms_button_label(const RealmsAttacks& attacks);
// Whether the realm may build launch pads (space is open to it).
bool orbit_open(const sim::Match& match, std::optional<u16> local);
// "Orbit · {}" with the realm's satellites, "Orbit" without.
std::string orbit_button_label(u32 satellites);

// Research pressed (its button or T): with a building path open to the realm,
// the research panel opens on the first kind with one; else the panel toggles.
void press_research(Hud& hud, const sim::Match& match, std::optional<u16> local);

// The second row: Realms (R), Research (T), Orbit (O, once space is open) and
// Help (F1), each lit while its panel is open; a click opens its panel or
// closes it. Research opens the first building kind with an open path instead
// while one is open. Registers the guide targets "clock.realms" and
// "clock.research".
void clock_buttons_body(ui::Ui& row, const sim::Match& match, std::optional<u16> local, Hud& hud);

// The realm a step of the replay bar watches among the realms 1 to
// `realm_count` - 1 (none below two realms); `watched` is the local realm.
std::optional<u16> replay_step(u16 realm_count, std::optional<u16> watched, bool forward);

// The replay bar: "Replay", "<", "Watching {}", ">", "Exit replay".
void replay_bar_body(ui::Ui& row, u16 realm_count, std::optional<u16> watched, std::string_view watched_name,
                     HudActions& actions);

}  // namespace wq::hud
