#pragma once
// The jams that the HUD counts down: the local realm's own (begun by its orders
// or on their way from its crafts) and everybody else's, one entry per target
// realm in ascending realm order; their countdown texts; and the veil over a
// jammed realm's own screen in the last ten seconds of its jam.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_hud/hud.h"
#include "wq_hud/input.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

// "JAMMED 0:09" while the realm is jammed, else "JAM IN 0:05".
std::string jam_label(const JamTimer& timer);

// The tick at which the craft (a unit id) begins its jam of the realm: its
// announced landing, else the answer reckoned less than 20 ticks ago for the
// same realm (unless it said the craft lands now or earlier), else a fresh one,
// kept in the cache whether or not the craft can get there. None when it cannot.
std::optional<u32> flight_entry_cached(std::map<u32, Hud::JamStart>& cache, const sim::Match& match, u32 craft,
                                       u16 realm);

// The local realm's jams: its crafts aimed at a realm (by their estimated
// start), its announced landings, and the jams its own orders began that the
// match still holds with the same end.
std::vector<JamTimer> own_jam_timers(const sim::Match& match, u16 local, std::map<u32, Hud::JamStart>& cache,
                                     const std::map<u16, u32>& own_jams);
// Every announced landing and every running jam, less the realms listed in
// `exclude`.
std::vector<JamTimer> other_jam_timers(const sim::Match& match, std::span<const JamTimer> exclude);

// The veil of a jammed realm (JamVeil, input.h); none when the realm is not
// jammed. The window asks it for the local realm every frame and hands it to
// the HUD in its input.
std::optional<JamVeil> jam_veil_state(const sim::Match& match, u16 realm);

}  // namespace wq::hud
