#pragma once
// How two realms stand to each other as the computer players and the air war
// see it: strangers at peace, air foes, shared borders, the peacetime air
// partner of an AirPeace nation, the attacks besieging a realm, who asks a
// realm for an alliance, its fighters and open research, the realm filters of
// the bots' scans, and the answer a named nation gives an alliance request.

#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// The strategy byte that `strategy_for` gives a realm of this name (names
// compared without regard to ASCII case, the last match counting), NO_BYTE for none.
u8 strategy_for_lookup(std::string_view name, std::span<const StrategyFor> entries);
// The realm's strategy byte (a `Strategy`) by its name, NO_BYTE for none or past the list.
u8 strategy_of(const Match& match, u16 realm);
bool has_strategy(const Match& match, u16 realm, Strategy strategy);

// Both realms real and different, and neither allied (either order) nor teammates.
bool hostile_to(const Match& match, u16 realm, u16 other);

// `other` is seated and alive, not `realm`, and neither a friend of it nor at
// war with it by a running attack; any realm is a stranger to Nobody.
bool peaceful_stranger(const Match& match, u16 realm, const Realm& other);
// Whether `c` counts as an air enemy of `a`; `named` counts in any case (friends aside).
bool air_foe(const Match& match, u16 a, u16 named, u16 c);
// A's border touches land of B (for Nobody: open land only).
bool borders_realm(const Match& match, u16 a, u16 b);
// The border tiles of `realm` that face `target`, ascending.
std::vector<u32> air_front_tiles(const Match& match, u16 realm, u16 target);
bool has_air_front(const Match& match, u16 realm, u16 target);
// For an AirPeace realm: the peaceful stranger it faces whose finished Airport
// lies nearest one of its own (within its airports' reach), the lower id on
// ties; none for every other strategy.
std::optional<u16> air_peace_target(const Match& match, u16 realm);
// The realm an AirPeace nation's air keeps peace with (`air_peace_target`).
inline std::optional<u16> air_peace_partner(const Match& match, u16 realm) { return air_peace_target(match, realm); }
// An AirPeace nation spares the realm: its air-peace partner, or its air focus
// while that realm is seated and alive.
bool air_peace_spares(const Match& match, u16 realm, u16 other);
// The attack besieges `a`: aimed at it by someone else who is no friend, not
// ending or finished, with at least 1 troop.
bool besieged_by_foe(const Match& match, const AttackState& attack, u16 a);
// The realms with an alliance request pending to `realm`.
std::set<u16> alliance_askers(const Match& match, u16 realm);
// The planes in the hangars of the Airports the realm holds and on its live
// fighter wings (wrapping u32).
u32 realm_fighter_count(const Match& match, u16 realm);
// The research projects the realm may order now, in table order.
std::vector<TechId> open_research(const Match& match, u16 realm);

// Realm filters of the bots' scans.
bool is_tribe(const Realm& realm);

// Why the named nation `nation` would refuse an alliance with `asker`; none
// when it accepts.
std::optional<std::string_view> alliance_refusal(const Match& match, u16 nation, u16 asker);

}  // namespace wq::sim
