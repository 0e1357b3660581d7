#pragma once
// Records of the match's side tables that the match keeps in itself: the land
// war's, the leaders' and beachheads', the picks' and rules', the flag's, the
// start gate's and the flow log's. The match keeps them and the state hash reads
// them; each concern gives them their meaning. The navy, the air war, space,
// research, diplomacy and the modes keep theirs in game/*_record.h.
//
// Where a concern has not yet named a field, the field carries a neutral name
// (`a`, `b`, `first`, `list_a`) in the order and width in which the state hash
// reads it; the concern renames it when it builds its rules. Widths and order
// change only together with the hash writer and its tests.

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/tile_set.h"
#include "wq_sim/kinds.h"

namespace wq::sim {

// The value that marks "none" in a byte field of the side tables.
inline constexpr u8 NO_BYTE = 255;

// ---------------------------------------------------------------- land war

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

// A link between two Defense Posts: a trench, or with `cable` set a cable.
struct Trench {
  std::vector<u32> tiles;  // the tiles between the ends: follow from them, so not hashed
  u32 a = 0;               // the smaller post tile
  u32 b = 0;               // the larger post tile
  u16 owner_a = 0;         // the owners of the posts when the link was made
  u16 owner_b = 0;
  u32 crossed = 0;  // how many tiles lie between the ends
  bool cable = false;
  friend bool operator==(const Trench&, const Trench&) = default;
};

// The charge lit under a captured Scorched Earth post (keyed by the post's tile).
struct LitCharge {
  u32 at = 0;          // the tick it blows
  u16 old = 0;         // the realm that lost the post: the charge is its
  u16 captor = 0;      // the realm that took the post
  bool mark2 = false;  // `old` held Fortification when it was lit
  friend bool operator==(const LitCharge&, const LitCharge&) = default;
};

// The tiles that a realm hands back to Nobody, a batch a tick.
struct ReleaseQueue {
  u32 batch = 0;
  std::deque<u32> tiles;
  friend bool operator==(const ReleaseQueue&, const ReleaseQueue&) = default;
};

// A rail between two stations: its tiles from the first station's tile to the
// second's, and the two stations' slots.
struct Rail {
  std::vector<u32> path;
  u32 from = 0;
  u32 to = 0;
  friend bool operator==(const Rail&, const Rail&) = default;
};

// ---------------------------------------------------------------- leaders and beachheads

// A Supreme Leader's record.
struct LeaderRecord {
  std::optional<u32> unit;  // the Leader unit's id, present once placed
  u32 tick = 0;             // made at the tick + 3000
  u32 mourning_until = 0;
  u32 shown = 0;  // shown by the HUD
  u16 realm = 0;
  bool flag_a = false;
  bool flag_b = false;
  bool flag_c = false;
  u8 flags = 0;
  f64 value = 0.0;
  u32 alarm_at = 0;  // the tick of the realm's last alarm for its Leader, 0 before the first
  friend bool operator==(const LeaderRecord&, const LeaderRecord&) = default;
};

// A Beachhead Camp: a free Defense Post on trial until `ends`.
struct BeachheadCamp {
  u32 unit = 0;  // unit id
  u32 tile = 0;
  u32 ends = 0;
  u16 realm = 0;
  friend bool operator==(const BeachheadCamp&, const BeachheadCamp&) = default;
};

// ---------------------------------------------------------------- picks and rules

// The building path fitted to the building on a tile.
struct PickEntry {
  std::optional<u32> mines_spent_at;
  f64 paid = 0.0;
  u32 active_at = 0;  // in force from this tick
  u32 building = 0;   // the id of the building that chose it
  bool changed = false;
  bool tarp = false;  // being set up
  PickKind kind = PickKind::Bastion;
  friend bool operator==(const PickEntry&, const PickEntry&) = default;
};

// One realm's rule state.
struct RealmRules {
  u32 research = 0;  // bit n: research project n is done (the researched set)
  u32 progress = 0;  // research ticks done on the current project
  // The fixed path per building kind that has paths (in the order of
  // BUILDING_PATHS); NO_BYTE for none.
  std::array<u8, 8> picks{NO_BYTE, NO_BYTE, NO_BYTE, NO_BYTE, NO_BYTE, NO_BYTE, NO_BYTE, NO_BYTE};
  u8 current = NO_BYTE;  // the project in work, NO_BYTE for none
  std::vector<u8> queue;  // the projects waiting behind it, first to run first
  friend bool operator==(const RealmRules&, const RealmRules&) = default;
};

// ---------------------------------------------------------------- modes

// The flag of the flag mode.
struct FlagState {
  u32 tile = 0;
  u16 holder = 0;
  std::map<u16, u32> state;  // realm → its held ticks
  friend bool operator==(const FlagState&, const FlagState&) = default;
};

// One receipt of the outsiders' log: a kind and its fields, whole numbers
// (flags as 0 or 1) and troops apart, each in the order its kind lists (see
// outsider_clock.h and outsider_turn.h).
struct OutsiderLogEntry {
  u8 kind = 0;
  std::vector<u64> ints;
  std::vector<f64> reals;
  friend bool operator==(const OutsiderLogEntry&, const OutsiderLogEntry&) = default;
};

// The start gate's running state.
struct StartGateState {
  u8 phase = 0;
  u32 elapsed = 0;  // ticks of the current phase
  std::set<u16> loaded;
  std::vector<std::pair<u16, u8>> dealt;
  friend bool operator==(const StartGateState&, const StartGateState&) = default;
};

// ---------------------------------------------------------------- flow log

// One record of the flow log: a kind tag and the fields that kind fills in.
struct FlowRecord {
  u8 kind = 0;
  u8 flag = 0;
  u16 a = 0;
  u16 b = 0;
  std::array<u32, 7> words{};
  std::array<f64, 3> amounts{};
  friend bool operator==(const FlowRecord&, const FlowRecord&) = default;
};

}  // namespace wq::sim
