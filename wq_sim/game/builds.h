#pragma once
// A realm's economy in the match: carrying out a build or upgrade order that the
// build check passed, pulling down a structure on its owner's order, the
// population a realm gains in the coming tick, and the unit constructor that
// every rule which adds a unit goes through.

#include <optional>
#include <string_view>

#include "wq_base/types.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"

namespace wq::sim {

// Appends a live unit (its id follows from its slot) and returns its slot;
// buildings and strongholds are linked from their tile.
u32 create_unit(Match& match, UnitKind kind, u16 realm, u32 tile, UnitData data);

// Removes the live unit with the id (its tile link included); nothing for an id
// that names no live unit. No event.
void remove_unit_by_id(Match& match, u32 id);

// Ticks from one level of a structure to the next (0 for kinds that are not built).
u32 build_ticks(UnitKind kind);

// Builds or upgrades after `build_refusal` passed; otherwise its sentence.
Refusal apply_build(Match& match, u16 realm, UnitKind kind, u32 tile);
// Pulls down the realm's unit in the slot.
Refusal demolish(Match& match, u16 realm, u32 slot);
// Troops and workers together that the realm gains in the coming tick.
f64 population_growth(const Match& match, u16 realm);
// One more reload of a silo or SAM running from `now` for `delay` ticks; a full
// magazine (level + `extra` reloads) puts it on cooldown.
void rearm_structure(Unit& unit, u32 now, u32 delay, u32 extra);
// The missiles a silo or SAM has loaded at `tick`: its level (at least 1) less
// its reloads still running, never below 0; 0 while it cools down and for a
// unit that is no structure.
u32 structure_ready_slots(const Unit& unit, u32 tick);
// The kind when it is allowed in the match and the gold covers its price, else
// NO_KIND.
inline constexpr u8 NO_KIND = 0xFF;
u8 affordable_kind(const Match& match, u16 realm, u8 kind, f64 gold);

// The growth of a population toward its cap, before the culture factor: the
// step that the economy phase and `population_growth` share.
f64 growth_toward_cap(const Match& match, u16 realm, f64 population, f64 cap);
// The culture's factor on growth at tick t (Poland 0.97, North Korea 1.15
// before tick 3000, else 1).
f64 culture_growth_factor(Culture culture, u32 t);

}  // namespace wq::sim
