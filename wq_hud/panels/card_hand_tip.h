#pragma once
// The words of the hand's hover card: the culture's item as the title, then
// what the hand holds and when the next card comes.

#include <string>

#include "wq_base/types.h"

namespace wq::hud {

struct CulturePowerState;

// "{title}\n{status}{next card}" of the item's state.
std::string culture_hand_card(const CulturePowerState& state);

}  // namespace wq::hud
