#pragma once
// The one gate through which an order changes the match. It checks what holds
// for every kind of order (is the realm in the game, has it surrendered, is the
// start phase running, is it jammed, in mourning or behind its Réduit) and then
// hands the order to the operation of its variant. Whatever sentence comes back
// becomes a `Refused` event for the realm; there is no other answer.

#include <string_view>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {

void apply_intent(Match& match, const Intent& intent);

// The longest emote kept, in characters.
inline constexpr usize EMOTE_MAX_CHARS = 64;
// The text cut to its first `max_chars` characters (Unicode scalar values).
std::string_view cut_to_chars(std::string_view text, usize max_chars);

}  // namespace wq::sim
