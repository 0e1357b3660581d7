#pragma once
// The computer players' stage of the tick. Every tick the bot stage walks the
// realms once: a tribe takes its short turn on an interval of its own, a named
// nation its long turn every tenth tick, and a human with automatic expansion
// gets its order every twentieth tick. The turns only read the match and give
// their decisions as orders on the tick's AI order list, which the tick carries
// out later in the same tick through the same gate as the players' orders.

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/modes/whiteout.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {

// Bounds of a tribe's turn interval by difficulty (Easy to Impossible); the
// upper bound is exclusive.
inline constexpr std::array<u32, 4> TRIBE_INTERVAL_MIN{65, 55, 40, 30};
inline constexpr std::array<u32, 4> TRIBE_INTERVAL_MAX{100, 70, 55, 40};
inline constexpr u32 NATION_CADENCE = 10;
inline constexpr u32 NATION_PHASE = 3;
inline constexpr u32 TRIBE_PHASE = 7;
inline constexpr u32 AUTO_EXPAND_CADENCE = 20;
inline constexpr u32 AUTO_EXPAND_PHASE = 3;
inline constexpr u32 REALM_HASH = 2654435761u;  // 0x9E3779B1
inline constexpr u32 MARTIAL_LAW_MARGIN = 100;
// A tribe whose war readiness is met but not its appetite attacks with this chance.
inline constexpr f64 TRIBE_ATTACK_CHANCE = 0.1;

// (realm × 0x9E3779B1) mod 2³².
u32 realm_hash(u16 realm);

// A realm's two fixed figures: the troop share of its cap at which it is ready
// for war (0.30 to 0.39) and at which it wants more land (0.50 to 0.59).
struct Temperament {
  f64 war_readiness = 0.0;
  f64 appetite = 0.0;
  friend bool operator==(const Temperament&, const Temperament&) = default;
};
Temperament temperament(u16 realm);

// A tribe's turn interval, fixed for the match by its id and the difficulty.
u32 tribe_interval(Difficulty difficulty, u16 realm);
// The tribe's turn falls on this tick: (tick + 7 realm) mod interval = 0, in
// wrapping 32-bit arithmetic.
bool tribe_turn_due(u32 tick, Difficulty difficulty, u16 realm);
// A nation's turn falls on this tick: (tick + 3 realm) mod 10 = 0.
bool nation_turn_due(u32 tick, u16 realm);
// A human's automatic expansion falls on this tick: (tick + 3 realm) mod 20 = 0.
bool auto_expand_due(u32 tick, u16 realm);

// What a tribe makes of the land around it.
struct TribeChoice {
  bool free = false;
  u32 free_tile = 0;
  bool target_found = false;
  u16 target = 0;
  u32 contact_tile = 0;
  bool readiness_met = false;
  bool appetite_met = false;
  bool retaliation = false;
  friend bool operator==(const TribeChoice&, const TribeChoice&) = default;
};

// The tribe's look at its land: free land to take, else the realm that attacks
// it hardest or its weakest neighbour, and whether its troops fill enough of
// its cap. Reads only.
TribeChoice tribe_turn(const Match& match, u16 realm);
// The Whiteout storm while it closes its rings: its centre and radius.
using WhiteoutStorm = StormView;
// The tick through which the storm keeps tribes in its eye.
inline constexpr u32 STORM_LAST_TICK = 5399;
// A tribe's free tile while the storm closes in: the candidate when it lies in
// the eye (radius × (9 − minute) / 10), else the first free land tile beside
// its border inside the eye (border tiles ascending; left, right, up, down);
// none when there is none.
std::optional<u32> storm_free_tile(const Match& match, u16 realm, u32 candidate, const WhiteoutStorm& storm);

// The tribe may answer this attack on it.
bool tribe_attack_candidate(const Match& match, u16 tribe, const AttackState& attack);
// The tribe may attack this neighbour.
bool tribe_neighbour_candidate(const Match& match, u16 tribe, u16 other);

// The bot stage of one tick: the AI order list, in realm order.
std::vector<Intent> bot_stage(Match& match);
// For a peaceful scenario seat: drops its orders from `first` on that attack or
// send a boat to held land, launch a warhead or break an alliance.
void peaceful_order_filter(const Match& match, u16 realm, usize first, std::vector<Intent>& orders);
// Stage "AI orders applied": every order through the order gate, in list order;
// a refused order leaves its `Refused` event, as a player's does.
void apply_ai_orders(Match& match, std::span<const Intent> orders);
// What a named nation's turn would order for the realm now; the match is left
// as it was found.
std::vector<Action> bot_orders_for(Match& match, u16 realm);

}  // namespace wq::sim
