#pragma once
// The feed's lines between realms: asks and renewals, the world's alliances
// and coalitions, emotes, warning shots and the peace.

#include <span>
#include <string>

namespace wq::hud {

// "A", "A and B", "A, B and C", "A, B, C and D", "A, B, C, D and 2 more".
std::string coalition_members_text(std::span<const std::string> names);

}  // namespace wq::hud
