#pragma once
// What the checks of the match modes in a headless run share (the flag's
// Pass, the whiteout's snow, the tour's stages and doomsday's last seconds,
// each in its own headless_* file). Each check notes what the steps' events
// say and prints its lines once at the end; they only measure: no verdict, no
// effect on the run.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::report {

// "{}:{:02}": minutes and seconds of a tick count (0:00, 5:00, 5:59, 60:00).
std::string tick_clock_text(u32 tick);

// A realm at a moment of the match.
struct RealmAtTick {
  u32 tick = 0;
  u16 realm = 0;
  friend bool operator==(const RealmAtTick&, const RealmAtTick&) = default;
};
// One label per entry, in list order: "{} at {}" of the realm's name and the
// tick as `tick_clock_text` writes it ("Ticino at 10:01").
std::vector<std::string> realm_time_label(const sim::Match& match, std::span<const RealmAtTick> entries);

// A scenario seat asleep: the bot stage skips its turn.
bool realm_benched(const sim::Match& match, u16 realm);

// The realm's name, or "?" for an id outside the realm list.
std::string_view mode_check_realm_name(const sim::Match& match, u16 realm);

}  // namespace wq::report
