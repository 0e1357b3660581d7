#pragma once
// Attacks: how a realm takes land, from another realm or from Nobody when it
// claims free land. The operations that open, reinforce, call off and end
// attacks, the orders `Attack`, `AutoExpand`, `Retreat` and `Spearhead`, the
// collision of two attacks that run against each other, the retreat terms, the
// read-only queries of the HUD and the bots, and the tick's attacks stage,
// which advances every running attack by one tick.
//
// Every order returns its refusal sentence or none; a refused order changes
// nothing (an opener that was handed troops gives them back).

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/war/attack_cost.h"

namespace wq::sim {

using Refusal = std::optional<std::string_view>;

// ---------------------------------------------------------------- openers

// Opens an attack of `troops` (already taken from the attacker, who gets them
// back on a refusal), or reinforces the attacker's running plain attack on the
// target. With ATTACK_LANDING in `flags` the front grows from the given tiles,
// otherwise from the attacker's whole border. An attack that the target runs
// against the attacker is met first and the smaller side cancelled.
Refusal start_attack(Match& match, u16 attacker, u16 target, f64 troops, u32 flags, u32 origin,
                     std::span<const u32> tiles);

// Checks the target, takes up to `troops` from the attacker and opens the attack.
Refusal send_attack(Match& match, u16 attacker, u16 target, f64 troops);

// ---------------------------------------------------------------- orders

Refusal order_attack(Match& match, u16 realm, u32 tile);
Refusal order_auto_expand(Match& match, u16 realm);
Refusal order_retreat(Match& match, u16 realm, u32 attack_id);
// `unit` is the Wanderburg's slot.
Refusal order_spearhead(Match& match, u16 realm, u32 unit, u32 tile);

// What calling an attack off costs, and why. `reason`: 0 the player's order,
// 1 an alliance between the two, 2 a forced retreat, 3 a free one.
struct RetreatTerms {
  RetreatKind kind = RetreatKind::Ordinary;
  u32 arg = 0;
  f64 loss = 0.0;  // percent
  friend bool operator==(const RetreatTerms&, const RetreatTerms&) = default;
};
RetreatTerms retreat_terms(const Match& match, u8 reason, const AttackState& attack);
// What taking the tile would cost the attack at its next step, as the attacks
// stage reckons it (the front's width takes the attack's next draw, which is
// read, not taken). The attacker's loss and the ticks it takes are before the
// jammed attacker's doubling.
TileCost battle_rates(const Match& match, const AttackState& attack, u32 tile);
// Starts the attack's retreat on the given terms at this tick.
void pull_back(Match& match, AttackState& attack, const RetreatTerms& terms);

// Ends the attack: `loss` percent of its troops are lost, the rest go home;
// `AttackEnded` is recorded.
void end_attack(Match& match, AttackState& attack, f64 loss);


// A spearhead's refusal, or the realm it goes at.
struct SpearheadCheck {
  Refusal refusal;
  u16 target = 0;
  friend bool operator==(const SpearheadCheck&, const SpearheadCheck&) = default;
};
// `share` of the realm's troops would go.
// A realm's Wanderburg in another realm's hands while it may still be taken
// back (the hull a spearhead of its former owner may lead): the first in unit
// order taken from the realm, not doomed, before its retake deadline (the end
// of its capture stun), while the realm holds no Wanderburg of its own.
struct LostWanderburg {
  u32 slot = 0;
  u32 tile = 0;
  u16 holder = 0;
  u32 deadline = 0;
};
std::optional<LostWanderburg> lost_wanderburg_of(const Match& match, u16 realm);
SpearheadCheck spearhead_refusal(const Match& match, u16 realm, u32 unit, u32 tile, f64 share);
// The same with the realm's attack ratio (the HUD's check for its button).
SpearheadCheck spearhead_refusal_for(const Match& match, u16 realm, u32 unit, u32 tile);

// ---------------------------------------------------------------- queries

// The opening peace keeps A from attacking B.
bool at_peace(const Match& match, u16 a, u16 b);
// The realm's Wanderburg that another realm holds and that it may still take
// back; none when there is none.
std::optional<u32> retake_candidate(const Match& match, u16 realm);
// The realm's live Wanderburg may lead a spearhead onto the tile (the HUD's hover).
bool spearhead_tile_ok(const Match& match, u16 realm, u32 unit, u32 tile);
// A satellite sweep of a realm hostile to `realm` is aimed at the attack.
bool sweep_on_attack(const Match& match, u32 attack_id, u16 realm);
// Up to `n` of B's tiles next to A's border, each once (drawing fronts).
std::vector<u32> border_tiles_facing(const Match& match, u16 a, u16 b, usize n);
// One of A's border tiles has a land neighbour of B; for B = Nobody an open one
// outside every wild circle.
bool shares_border(const Match& match, u16 a, u16 b);
// The pace that air support gives an attack: from 1 up to 1.225.
f64 air_focus_factor(const Match& match, const AttackState& attack);
// The air balance over the attack's front as its step reads it: the match's
// entry (0 when absent) within the swing the two realms' air foci allow.
f64 front_air_balance(const Match& match, const AttackState& attack);

// ---------------------------------------------------------------- the stage

// The tick's attacks stage: every running attack settles its retreat, checks
// that its war still stands, follows its Wanderburg and takes front tiles while
// its budget for the tick lasts; finished attacks leave the list.
void run_attacks_stage(Match& match);

}  // namespace wq::sim
