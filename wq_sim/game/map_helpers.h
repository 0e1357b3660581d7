#pragma once
// Small match helpers that other concerns hand to the match: the fizzled
// Trojan horse's event and the nations' spoken lines.

#include <span>
#include <string_view>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/setup/settings.h"

namespace wq::sim {

// Records that a Trojan horse came to nothing.
void push_horse_fizzled(Match& match, u16 player, u32 tile);
// A named nation says one of the lines to `listener`: an `Emote` chosen by a
// hash of the tick and the nation, so the line costs no draw of the match's
// generator. Any other realm says nothing.
void nation_reply_line(Match& match, u16 realm, std::span<const std::string_view> lines, u16 listener);

}  // namespace wq::sim
