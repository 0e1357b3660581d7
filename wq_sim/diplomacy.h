#pragma once
// Diplomacy: alliances for a fixed 3000 ticks with their requests (300 ticks to
// answer), renewals (both allies ask within 600 ticks of each other) and
// declines; breaks (the breaker is a traitor for 300 ticks); feelings, one
// realm's opinion of another from -100 upward; gifts of troops and gold to
// allies and teammates; embargoes for 3000 ticks; the parting lines of a
// nation that breaks with an ally; and the tick's diplomacy upkeep, which ends
// or upholds the peace, lets alliances, requests, asks and embargoes run out
// and lets feelings fade.
//
// The relations themselves (allied, teammates, at war, the peace, breaking an
// alliance) are in game/relations.h.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// How long an embargo lasts, in ticks (five minutes).
inline constexpr u32 EMBARGO_TICKS = 3000;

// ---------------------------------------------------------------- queries

// How `a` feels about `b` (0 when it never changed).
f64 feeling_of(const Match& match, u16 a, u16 b);
// The alliance of the pair (either order), or none.
const Alliance* pair_alliance(const Match& match, u16 a, u16 b);
// The alliances naming the realm, in list order.
std::vector<Alliance> alliances_of(const Match& match, u16 realm);
// A request from -> to is pending.
bool alliance_requested(const Match& match, u16 from, u16 to);
// An ask from -> to to renew exists and still counts (600 ticks).
bool renewal_asked(const Match& match, u16 from, u16 to);
// `a` and `b` are allied and `a` declined `b`'s ask to renew this alliance.
bool renewal_declined(const Match& match, u16 a, u16 b);
// `a` keeps an embargo on `b`.
bool embargoed(const Match& match, u16 a, u16 b);
// An embargo stands between the two realms, either way; never for nobody or a
// realm with itself.
bool pair_blocked_either_way(const Match& match, u16 a, u16 b);

// ---------------------------------------------------------------- alliances

std::optional<std::string_view> request_alliance(Match& match, u16 realm, u16 to);
std::optional<std::string_view> accept_alliance(Match& match, u16 realm, u16 from);
std::optional<std::string_view> reject_alliance(Match& match, u16 realm, u16 from);
std::optional<std::string_view> extend_alliance(Match& match, u16 realm, u16 with);
std::optional<std::string_view> decline_renewal(Match& match, u16 realm, u16 with);
// The `BreakAlliance` order: `break_alliance`, after which a nation that broke
// says one of its parting lines to its former ally.
std::optional<std::string_view> break_with_parting_line(Match& match, u16 realm, u16 with);
// The `AskForAllies` order: an alliance request to every neighbour at peace
// with the realm; refused when none was sent.
std::optional<std::string_view> ask_allies_refusal(Match& match, u16 realm);

// A new alliance from `start` to `end`: the attacks between the two are pulled
// back, their embargoes lifted, an air focus of one on the other cleared, and
// each thinks 20 better of the other.
void form_alliance(Match& match, u16 a, u16 b, u32 start, u32 end);
// The diplomatic side of an attack: the target thinks worse of the attacker
// (by the difficulty), remembers who attacked it and when, and the alliance
// requests between the two lapse.
void note_attack(Match& match, u16 attacker, u16 target);

// ---------------------------------------------------------------- gifts and embargoes

// `DonateTroops` and `DonateGold`.
std::optional<std::string_view> donate(Match& match, u16 realm, u16 to, f64 troops, f64 gold);
// `EmbargoAll`: on every other seated, living realm, or off.
void embargo_all(Match& match, u16 realm, bool on);
// `Embargo`: on one realm, or off.
std::optional<std::string_view> apply_embargo(Match& match, u16 realm, u16 target, bool on);

// ---------------------------------------------------------------- parting lines

// How far a realm is on its way to winning: its share of the land over the
// share a win needs.
f64 win_progress(const Match& match, u16 realm);
// The four lines a nation says to a partner it drops: a strong partner (a
// quarter of the way to winning or more) hears other lines than a weak one.
const std::array<std::string_view, 4>& parting_lines(const Match& match, u16 partner);

// ---------------------------------------------------------------- the tick

// The tick's diplomacy stage.
void diplomacy_upkeep(Match& match);

}  // namespace wq::sim
