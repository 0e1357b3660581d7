#pragma once
// The two text forms the map's tags share: a countdown as "m:ss" and a name cut
// to a number of characters.

#include <string>
#include <string_view>

#include "wq_base/types.h"

namespace wq::hud {

// "m:ss" of a countdown in ticks, a partial second counting as a whole one.
std::string mark_clock(u32 ticks);
// The text, or its first max - 1 characters and "…".
std::string mark_name(std::string_view text, usize max_chars);

}  // namespace wq::hud
