#pragma once
// The end of a match and a realm's ways out of it: who won and why, the match
// leader and the hegemony candidate, the troops coming at a realm, the four
// end-of-game orders (surrender, last stand, play on, ask for allies), the
// tick's deaths-and-win step that tests the land rules once a tick, and the
// end-game clock (hegemony, the bell, the whole world) that follows it.

#include <optional>
#include <string_view>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

enum class WinReason : u8 { Land, Bell, Hegemony, NoneLeft, Flag, LastStanding, Stages, Fell };

// Ends the match: `winner`, `end_reason` and `GameOver`.
void declare_winner(Match& match, u16 realm, WinReason reason);

// Seated, alive, not surrendered, not withdrawn, not an outsider, not realm 0,
// and (outside Classic) not a tribe.
bool in_the_running(const Match& match, u16 realm);
// Counts for winning: not an outsider nor the Wardens, and a tribe only in Classic.
bool is_contender(const Match& match, u16 realm);
// The land that shares are measured against (less the neighbours' reserve).
u32 land_total(const Match& match);

// The realm that the clock and the standings name as leading.
std::optional<u16> match_leader(const Match& match);
// The realm that meets the hegemony test now.
std::optional<u16> hegemony_candidate(const Match& match);
// The troops of the running attacks aimed at the realm.
f64 attack_troops_total(const Match& match, u16 realm);

std::optional<std::string_view> last_stand_refusal(const Match& match, u16 realm);
std::optional<std::string_view> start_last_stand(Match& match, u16 realm);

struct SurrenderResult {
  u16 gold_to = 0;
  f64 gold = 0.0;
  friend bool operator==(const SurrenderResult&, const SurrenderResult&) = default;
};
// Gives the realm up: its gold to the strongest attacker, its units and
// alliances dropped, its land queued to go back to Nobody.
SurrenderResult surrender_realm(Match& match, u16 realm);
std::optional<std::string_view> surrender(Match& match, u16 realm);
std::optional<std::string_view> play_on(Match& match, u16 realm);

// A realm that is alive and seated but holds no tile dies; the realm that took
// its last tile less than 600 ticks ago conquers it when it still stands.
void recent_loss_hold(Match& match, u16 realm);

// The tick's release of surrendered land: each queue hands its next batch of
// tiles back to Nobody (tiles others took are skipped and do not count), and
// the realm's troops and workers shrink with its land.
void collapse_phase(Match& match);

// The tick's step: realms without land die, then, while the match runs, the win
// rules of the match's kind are tested in order.
void deaths_and_win(Match& match);

// Five minutes of continuous hegemony win the match.
inline constexpr u32 HEGEMONY_TICKS = 3000;

// The tick's end-game clock, right after the deaths and the win. Once the match
// is decided: the whole-world moment of a human who plays on. Before: the
// hegemony (when the settings ask for it) and the bell of the match clock, with
// its warnings five, two and one minute before it.
void endgame_clock(Match& match);

}  // namespace wq::sim
