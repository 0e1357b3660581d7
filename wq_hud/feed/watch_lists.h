#pragma once
// The local realm's watch lists that the panels read every frame: how the
// realms around it stand towards it, the hostile laser strikes coming at it,
// and its income of the last ten seconds. None of them speaks a line.

#include <optional>
#include <span>

#include "wq_base/types.h"
#include "wq_hud/feed_record.h"

namespace wq::sim {
struct Match;
struct Unit;
class Event;
}

namespace wq::hud {

struct Hud;

// Strikes further away than this are not listed yet.
inline constexpr u32 OVERHEAD_HORIZON_SECONDS = 180;
// The income window: pairs this many ticks old or older leave.
inline constexpr u32 RECENT_INCOME_TICKS = 100;

// What a satellite's planned strike means for the local realm: listed while
// the satellite aims, the strike falls on the local realm and lands within
// the horizon.
std::optional<OverheadStrike> satellite_strike_item(const sim::Match& match, u16 local, const sim::Unit& satellite);

// Refreshes the threat lists, the overhead strikes and the recent income.
void watch_list_pass(Hud& hud, const sim::Match& match, u16 local, std::span<const sim::Event> events);

}  // namespace wq::hud
