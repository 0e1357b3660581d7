#pragma once
// How two realms stand to each other, how much of the map a realm holds, and
// what its air war reaches: friends, land shares, the standings, the air focus
// with its order, the front's centre of an attack, the airports' plane figures
// and the fighter wings' foes.

#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// The same realm, an alliance of the pair (either order), or both in a team
// with the same number. Realm 0 is nobody's friend but its own.
bool realms_are_friends(const Match& match, u16 a, u16 b);

// An alliance record joins the two (in either order).
bool realms_allied(const Match& match, u16 a, u16 b);
// Two different realms that both play in teams with the same team number.
bool same_team(const Match& match, u16 a, u16 b);
// Both not Nobody, different, and an embargo stands between them in either
// direction or an unfinished attack sets them against each other.
bool realms_at_war(const Match& match, u16 a, u16 b);
// The peace is on: present and not yet ended.
bool peace_holds(const Match& match);
// While the peace holds: the pair is one of the peace's pairs and allied.
bool peace_allies(const Match& match, u16 a, u16 b);
// `r` breaks its alliance with `w`: refused "not allied" and, while the peace
// holds, "not during the peace"; otherwise the record goes, `r` is marked a
// traitor for 300 ticks, `w` thinks 80 worse of it and `AllianceBroken` is
// recorded.
std::optional<std::string_view> break_alliance(Match& match, u16 r, u16 w);
// The first realm's opinion of the second falls by `amount`, not below -100.
void lower_opinion(Match& match, u16 of, u16 about, f64 amount);

// One of the tile's four neighbours inside the grid is owned by the realm.
bool tile_touches_realm(const Match& match, u16 realm, u32 tile);

// The realm's tiles against the land that shares are measured against (the
// map's land less the neighbours' reserve, 1 when nothing is left): the
// percent and that divisor.
struct LandPercent {
  f64 percent = 0.0;
  f64 divisor = 1.0;
  friend bool operator==(const LandPercent&, const LandPercent&) = default;
};
LandPercent realm_land_percent(const Match& match, u16 realm);
// tiles / land / (win_percent / 100): 0.25 and more is a quarter of a win.
f64 realm_win_share(const Match& match, u16 realm);

// The seated, living realms, more tiles first, then the lower id.
std::vector<u16> standings_realm_ids(const Match& match);

// The check of the `AirFocus` order; `set` false clears the focus.
std::optional<std::string_view> air_focus_refusal(const Match& match, u16 realm, bool set, u16 target);
// The `AirFocus` order: sets or clears the realm's focus and records `AirFocused`.
std::optional<std::string_view> set_air_focus(Match& match, u16 realm, std::optional<u16> target);
// The realm's focus while a running attack with at least 1 troop lies between them.
std::optional<u16> air_focus_fighting(const Match& match, u16 realm);

struct FrontCentre {
  f64 x = 0.0;
  f64 y = 0.0;
  friend bool operator==(const FrontCentre&, const FrontCentre&) = default;
};
// The mean tile centre of the first 64 front tiles; none for an empty front.
std::optional<FrontCentre> attack_front_centre(const Match& match, const AttackState& attack);

// How far a building on the tile reaches by air: 150 tiles, the whole map once
// its owner knows Aviation.
f64 structure_reach(const Match& match, u32 tile);
// The planes an Airport on the tile may hold; 0 without an Airport.
u32 airport_plane_cap(const Match& match, u32 tile);
// The planes of the live fighter wings of any owner homed at the airport.
u32 planes_homed_at(const Match& match, u32 airport);
// The planes parked at the airport plus the realm's live wings homed there.
u32 airport_fighters(const Match& match, u16 realm, u32 airport);
// An Airport built or raised to `level`: its parked planes fill what the homed
// wings leave of its cap.
void airport_capacity_changed(Match& match, u32 airport, u32 level);

struct AirSupport {
  u8 first = 1;
  u8 second = 1;
  friend bool operator==(const AirSupport&, const AirSupport&) = default;
};
AirSupport air_support_strength(const Match& match, u32 tile);

// Per airport tile: the live wings not on their way home with fuel enough to get there.
std::map<u32, u32> wings_fuelled_home(const Match& match);
// The home airport tile of one such wing; none for any other unit.
std::optional<u32> fuelled_wing_home(const Match& match, const Unit& u);
// The realm a live fighter wing (by slot) is fighting, by its job: the other
// side of the attack it supports, the owner of the nearest hostile wing within
// 35 tiles when it engages, its owner's air focus when it intercepts, the
// target of its sweep; none otherwise.
std::optional<u16> wing_foe(const Match& match, u32 slot);

// Tile B lies within D of tile A (straight line, the rim included).
bool within_range(const Match& match, u32 a, u32 b, f64 d);

}  // namespace wq::sim
