#pragma once
// Small read-only questions the cards ask of a building every frame: whether
// its kind takes part in the path game of this match, how many of its
// launchers are ready, a level read as at least 1, and the launchers' status
// words with the next-shot timer.
#include <optional>
#include <string>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
struct Unit;
}

namespace wq::hud {

// The kind has paths in this match, or a realm's culture (or a building of the
// kind) carries a heritage path on it.
bool building_kind_in_play(const sim::Match& match, sim::UnitKind kind);
// The launchers ready at `now`: none while the cooldown runs, else the level
// (at least 1) plus `extra` less the reloads still running, never below 0.
u32 ready_shots(const sim::Unit& unit, u32 now, u32 extra);
u32 nonzero_or_one(u32 v);
// The tick at which the next launcher is back: the earliest running reload, or
// the cooldown's end while no launcher is ready; none for a unit that is no
// structure or when nothing runs.
std::optional<u32> next_shot_tick(const sim::Unit& unit, u32 now, u32 extra);
// Its seconds, rounded up.
std::optional<u32> next_shot_seconds(const sim::Unit& unit, u32 now, u32 extra);
// "ready", "reloading {}s", "all {} shots ready" or "{} of {} shots ready · next in {}s".
std::string shots_ready_line(const sim::Unit& unit, u32 now, u32 extra);

}  // namespace wq::hud
