#pragma once
// The feed's lines on nukes: launched, called back, gone off, shot down; and
// the list of launches at the local realm's friends.

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

struct Hud;

// A launch the local realm hears of. At it (`at_you`): the message bar's
// incoming-nuke notice, placed at the silo. At a friend: a line "{} launched
// {} at {}", or, while that line is listed and the same owner strikes the same
// target again within 30 s, that line turned into "{} launched {} nukes at {}".
void note_nuke_launch(Hud& hud, const sim::Match& match, u16 owner, u8 nuke, u16 target, u32 silo, bool at_you,
                      f32 now);

}  // namespace wq::hud
