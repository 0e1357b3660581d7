#pragma once
// The text of a number that may be missing, as the headless online player's
// report writes it.

#include <optional>
#include <string>

#include "wq_base/types.h"

namespace wq::game {

// The number in decimal digits, "none" when there is none.
inline std::string optional_count_text(std::optional<u32> n) { return n ? std::to_string(*n) : std::string("none"); }

}  // namespace wq::game
