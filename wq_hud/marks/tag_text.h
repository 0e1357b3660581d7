#pragma once
// The two text forms the map's tags share: a countdown as "m:ss" and a name cut
// to a number of characters.

#include <string>
#include <string_view>

#include "wq_base/types.h"

namespace wq::hud {

// The text, or its first max - 1 characters and "…".
std::string mark_name(std::string_view text, usize max_chars);

}  // namespace wq::hud
