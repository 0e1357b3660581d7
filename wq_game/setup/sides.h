#pragma once
// The sides of a match: every realm for itself, teams, or the humans against the
// AI. The command line, the lobby preferences and the set-up records name them.

#include "wq_base/types.h"

namespace wq::game {

enum class Sides : u8 { FreeForAll, Teams, HumansVsAi };

}  // namespace wq::game
