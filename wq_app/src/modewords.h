#pragma once
// Texts of the modes and their goals. Today only the rule line of Outside
// Threat's invaders, which the set-up's rule cards show; the other mode and goal
// texts come with the HUD.

#include <string>
#include <string_view>

namespace wq::app {

// "No win by land until 3:00 after {event}. SIDES decides who wins: the most
// land at the bell, 10:00 after {event} (80% ends Free for all early). If no
// realm is left, {place} fell."
std::string invader_rule_line(std::string_view event, std::string_view place);

}  // namespace wq::app
