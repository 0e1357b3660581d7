#pragma once
// What a map click does while a structure or a warship purchase is armed: the
// order it sends or the sentence refusing it (one rule for the click, the ring
// and the key); the centre of the running front between two realms; and the
// realm's bombs that Esc may still call back.

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/orders/orders.h"

namespace wq::hud {

// Nothing (no such tool armed), the order, or the refusal.
struct ToolClick {
  std::variant<std::monostate, sim::Action, std::string> result;
  friend bool operator==(const ToolClick&, const ToolClick&) = default;
};

// The click on `tile` with `aim_mode` (1 build `aim_kind`, 3 buy a warship); a
// Wanderburg is built exactly where clicked or refused; any other structure
// goes to the site the click stands for.
ToolClick tool_click_order(const sim::Match& match, u16 realm, u8 aim_mode, u8 aim_kind, u32 tile);

// The first running attack between the two realms (either way, not ended, with
// troops): the mean of its first 64 front tiles (tile centres) and the count of
// all its front tiles; none without such an attack or front.
struct FrontCentre {
  f64 x = 0, y = 0;
  usize tiles = 0;
  friend bool operator==(const FrontCentre&, const FrontCentre&) = default;
};
std::optional<FrontCentre> front_centre(const sim::Match& match, u16 a, u16 b);

// The realm's bombs still waiting on their silos, in unit order: Esc sends one
// `AbortNuke` for each.
std::vector<u32> abortable_bomb_ids(const sim::Match& match, u16 realm);

}  // namespace wq::hud
