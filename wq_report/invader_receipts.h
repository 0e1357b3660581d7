#pragma once
// The invaders' receipts read back by a headless run of the neighbours mode:
// the turn an invader took (its turn receipt and one contact receipt per
// touching realm) with the orders of its targeting rules, and the Lunar drops
// (the drop's header, the warned realms, the sites, the realms within reach
// and every tile those realms owned), kept per drop with how much of each
// realm's land the invader took and when that realm went out.
//
// The receipts are those of the outsiders' log that the run hands over (the
// step's own); `receipts` is null while the run keeps none. Every reader
// returns its failure as a fixed sentence, and the run ends with it.

#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::report {

// One receipt of the outsiders' log: its kind, its whole numbers (flags as 0
// or 1) and its troops, each in the order its kind lists.
struct OutsiderReceipt {
  u8 kind = 0;
  std::vector<u64> ints;
  std::vector<f64> reals;
  friend bool operator==(const OutsiderReceipt&, const OutsiderReceipt&) = default;
};
using Receipts = std::vector<OutsiderReceipt>;

// The receipt kinds read here.
enum class ReceiptKind : u8 {
  Turn = 5,
  Contact = 6,
  DropStart = 7,
  DropWarning = 8,
  DropSite = 9,
  DropCohort = 10,
  DropTile = 11,
};

// ---------------------------------------------------------------- invader turns

struct InvaderContact {
  f64 troops = 0.0;
  i64 distance = 0;  // the largest i64 for none
  u32 border_contacts = 0;
  u16 realm = 0;
  bool human = false;
  bool landed = false;
  friend bool operator==(const InvaderContact&, const InvaderContact&) = default;
};

struct InvaderTurn {
  std::vector<InvaderContact> contacts;  // in log order
  bool humans_present = false;
  bool landed_rule = false;
  u8 rule = 255;  // 0 humans, 1 nearest, 2 weakest or landed-first, 255 no contact
  friend bool operator==(const InvaderTurn&, const InvaderTurn&) = default;
};

// The receipts of the invader's turn at the match's tick.
Result<InvaderTurn> read_invader_turn(const sim::Match& match, const Receipts* receipts, u16 invader);
// The contacts by the targeting rules: the humans alone when there are any;
// else with the landed rule on, landed first, fewer troops, more border
// contacts; else by distance when any has one; else fewer troops, more border
// contacts; the lower realm last on every tie.
std::vector<u16> invader_target_order(const InvaderTurn& turn);
// The same order with each contact's landed flag set to whether it is among `realms`.
std::vector<u16> invader_target_order_listed(InvaderTurn turn, std::span<const u16> realms);
// By distance alone when the turn recorded the nearest rule, else the targeting order.
std::vector<u16> invader_target_order_as_recorded(const InvaderTurn& turn);

// ---------------------------------------------------------------- Lunar drops

struct CohortOut {
  u32 tick = 0;
  std::optional<u16> conqueror;
  friend bool operator==(const CohortOut&, const CohortOut&) = default;
};

struct CohortMember {
  u16 realm = 0;
  bool warned = false;
  bool hit = false;
  std::vector<u32> original_tiles;  // ascending
  std::optional<CohortOut> out;
  u32 held = 0;
  u32 peak_held = 0;
  std::set<u32> ever_taken;
  friend bool operator==(const CohortMember&, const CohortMember&) = default;
};

struct TrackedDrop {
  u16 invader = 0;
  u32 tick = 0;
  std::vector<u16> warned;                     // in ordinal order
  std::vector<std::pair<u32, u16>> sites;      // (tile, owner), in ordinal order
  std::vector<CohortMember> cohort;            // ascending by realm
  friend bool operator==(const TrackedDrop&, const TrackedDrop&) = default;
};

struct DropTracker {
  std::vector<TrackedDrop> drops;
  std::optional<u32> last_tick;
  std::optional<u32> end_tick;
  friend bool operator==(const DropTracker&, const DropTracker&) = default;
};

// Reads the drops of the match's tick back from their receipts, checks them
// whole, and follows every tracked drop's cohort. Once per tick after it ran.
Result<void> observe_drops(DropTracker& tracker, const sim::Match& match, const Receipts* receipts,
                           std::span<const sim::Event> events);
// One "invader drop: " line per cohort member of every tracked drop. Fails
// when the tracker saw the match end at another tick than `end_tick`.
Result<std::vector<std::string>> invader_drop_lines(const DropTracker& tracker, const sim::Match& match, u32 end_tick);

}  // namespace wq::report
