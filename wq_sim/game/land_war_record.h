#pragma once
// The land war's part of the match record: the attacks, running or finished,
// and the tiles a realm hands back to Nobody.
//
// The match (game/match.h) declares it and holds it in its lists: a module that
// reads or writes it includes this header, and a change to it rebuilds only
// those.

#include <array>
#include <deque>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/tile_set.h"

namespace wq::sim {

// The retreat kinds an attack's `retreat_kind` holds (-1 while no retreat was
// ordered), with the share of the troops each one costs.
enum class RetreatKind : i32 {
  Claim = 0,        // the target is Nobody: free
  UnderSweep = 1,   // a hostile satellite sweep is aimed at the attack: free
  ChargeCover = 2,  // a lit charge of the attacker lies near the front: free
  EarlyFree = 3,    // the first early retreat from this target: free
  EarlyAgain = 4,   // another early retreat while the early window runs: 25%
  Forced = 5,       // 25%
  Ordinary = 6,     // 25%
  Free = 7,         // free
};
inline constexpr i32 NO_RETREAT = -1;

// What leads an attack: its attacker's own Wanderburg, the attacker's
// Wanderburg that another realm holds (a retake), or nothing.
inline constexpr u8 LEAD_OWN = 0;
inline constexpr u8 LEAD_RETAKE = 1;
inline constexpr u8 LEAD_PLAIN = 2;

// Bit 0 of an attack's `flags`: the front was built from given tiles (a landing).
inline constexpr u32 ATTACK_LANDING = 1;

// One attack, running or finished.
//
// The state hash reads it as one attack word group and its front block; the
// fields map onto them so:
//   id, troops, attacker | target << 16       as they stand;
//   the optional word                         `retreat_at`, present once a retreat was ordered;
//   the second word                           `started_at`;
//   ending | finished << 1                    `retreating` | `finished` << 1;
//   front block: first word                   `taken`;
//                first wide word              `committed` (its bits);
//                list of (key, tile)          `queue` (each key's bits);
//                tile set                     `front`;
//                four wide words              `rng`;
//                optional part                `lead` (absent for a plain attack), `lead_unit`, `lead_tile`;
//                second optional part         the retreat: present while `retreat_kind` is not -1,
//                                             with `retreat_arg` and `retreat_loss` (its bits);
//                the f64                      `pace_carry`;
//                landing part                 `origin` | `flags` << 32, when either is not 0.
// `retreat_kind` itself is not written: past the order the rules read only
// whether a retreat was ordered, and the loss it brought is `retreat_loss`.
struct AttackState {
  std::vector<std::pair<i64, u32>> queue;  // binary min-heap of (key, tile)
  u32 flags = 0;
  u32 origin = 0;  // given by the opener of a landing
  i32 retreat_kind = NO_RETREAT;
  u32 retreat_arg = 0;   // EarlyAgain: the end of the early window; else the order's tick
  f64 retreat_loss = 0.0;  // percent of the troops lost when the retreat completes
  u32 retreat_at = 0;
  f64 troops = 0.0;     // the troops still in the attack
  f64 committed = 0.0;  // the opening troops plus every reinforcement
  TileSet front;  // the front tiles, in step with `queue`
  std::array<u64, 4> rng{};  // the attack's own xoshiro256** state
  f64 pace_carry = 0.0;  // the overdrawn budget carried into the next tick
  u32 lead_unit = 0;     // slot of the leading Wanderburg
  u32 lead_tile = 0;     // its tile when the front was last built
  u8 lead = LEAD_PLAIN;
  u32 id = 0;
  u32 started_at = 0;
  u32 taken = 0;  // tiles taken
  u16 attacker = 0;
  u16 target = 0;  // 0: a claim of free land
  bool retreating = false;
  bool finished = false;
  friend bool operator==(const AttackState&, const AttackState&) = default;
};

// The tiles that a realm hands back to Nobody, a batch a tick.
struct ReleaseQueue {
  u32 batch = 0;
  std::deque<u32> tiles;
  friend bool operator==(const ReleaseQueue&, const ReleaseQueue&) = default;
};

}  // namespace wq::sim
