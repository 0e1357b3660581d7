#pragma once
// The live lines of a heritage building: under its path rows, one or two short
// sentences that say what the culture's heritage path on it does now (whether
// it counts, how full it is, what it waits for), and on a Seilbahn post of the
// local realm the "Aim cable" button. The lines are built first from the
// match and drawn afterwards; nothing here changes the match.

#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/air/air_figures.h"
#include "wq_sim/cultures/heritage_figures.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;

inline constexpr u32 PYRAMID_LEVELS_COUNTED = sim::PYRAMID_MOST_LEVELS;
inline constexpr u32 SEILBAHNS_COUNTED = sim::SEILBAHN_LIMIT;
inline constexpr u32 CABLE_LINK_GAIN = 1;
inline constexpr u32 ARMOURY_CRATES = sim::WINGED_ARMOURY_CRATES;
inline constexpr u32 TRIREME_REACH = sim::TRIREME_PENS_REACH;
inline constexpr u32 BOMBER_WING_FIGHTERS = sim::BOMBER_WING_PLANES;
inline constexpr u32 BOMBER_TARGET_REACH = static_cast<u32>(sim::BOMBER_REACH);

// "Bomber in the air: {m}:{ss}" and "Next bomber {m}:{ss}", the seconds rounded up.
std::string bomber_in_air_text(u32 ticks);
std::string next_bomber_text(u32 ticks);
// "Cable to post ({}, {}) (+1 each)".
std::string cable_partner_text(i32 x, i32 y);
// "Military Parade from here: {} bombs · next refill interval {} min" (whole minutes).
std::string parade_text(u32 bombs, u32 ticks);

// The tiles, ascending, of the realm's Bomber Wing airports in force that are
// built and hold at least ten fighters counting those aloft.
std::vector<u32> bomber_wing_airports(const sim::Match& match, u16 realm);

// The lines for the building in the unit slot. "not counting: another counts
// first" is left out where the heritage card under which they stand says it.
std::vector<std::string> heritage_status_lines(const sim::Match& match, u32 slot);

// Draws the lines, then the cable button for the local realm's own post.
void special_cards(ui::Ui& ui, Hud& hud, const HudInput& input, u32 slot);

}  // namespace wq::hud
