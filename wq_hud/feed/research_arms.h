#pragma once
// What a finished research project of the local realm gives it, as the
// feed's line and its detail lines.

#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

// The lines of what the project now gives the realm, with its own figures:
// Engineering's Post paths, Heritage's one line for the realm's culture, and
// every other project's description.
std::vector<std::string> project_effect_lines(const sim::Match& match, u16 realm, u8 project);

// The text with its first letter lower-cased (beyond ASCII too), unless its
// second character is an upper-case letter ("SAMs shoot" stays) or it has one
// character only.
std::string lowercase_first(std::string_view text);

}  // namespace wq::hud
