#pragma once
// The lines that say how a match ended, for the feed's end line, the
// chronicle and the menu's status card.

#include <string>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

// "Outside Threat · {}": the invaders' fall, a side's headline, the winner's
// land at the bell, or the winner reaching the land share that wins.
std::string outside_threat_win_line(const sim::Match& match, u16 winner);

}  // namespace wq::hud
