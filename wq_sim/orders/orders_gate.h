#pragma once
// The gate that a guided lesson step puts on the player's orders: which kinds of
// order it accepts and the circle that targeted orders must fall in. The window
// drops the orders that the gate refuses before the tick sees them.

#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {

struct Match;

// The lesson code of an order: 0 Spawn; 1 StartNow; 2 Attack; 3 Retreat and
// RetreatBoat; 4 Boat; 5 Build, RefitFortress and Demolish; 6 BuyWarship; 7 Nuke
// and AbortNuke; 8 SetTroopRatio; 9 SetAttackRatio; 10 SetAutoExpand and
// AutoExpand; 11 the alliance orders and DeclineRenewal; 12 Embargo and
// EmbargoAll; 13 DonateTroops and DonateGold; 14 Research and CancelResearch;
// 15 Emote; 16 ShipStance, MoveWarship and SendFleet; 17 AirStance and AirFocus;
// 18 LastStand; 19 AskForAllies; 20 every other order.
u8 action_category(const Action& action);

// A circle at the scenario's scale (full-resolution tiles).
struct GateCircle {
  i32 x = 0;
  i32 y = 0;
  i32 radius = 0;
  friend bool operator==(const GateCircle&, const GateCircle&) = default;
};

struct OrderGate {
  std::optional<std::vector<u8>> allowed;     // the codes accepted; absent: all
  std::optional<std::vector<u8>> area_kinds;  // the codes the circle binds; absent: every targeted order
  std::optional<GateCircle> area;
  friend bool operator==(const OrderGate&, const OrderGate&) = default;
};

// Whether the gate lets the order through. With `allowed`, the order's code must
// be in it. With `area`, an order whose code the circle binds and that aims at a
// tile (Spawn, Attack, Boat, Build, BuyWarship, Nuke, MoveWarship, SendFleet)
// must aim inside the circle, scaled down by the match's map scale factor s
// (whole-number division; radius max(r / s, 1), a radius of 0 staying 0).
bool step_allows_order(const OrderGate& gate, const Match& match, const Action& action);

}  // namespace wq::sim
