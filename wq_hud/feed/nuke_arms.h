#pragma once
// The feed's lines on nukes: launched, called back, gone off, shot down; and
// the list of launches at the local realm's friends.

#include "wq_base/types.h"
#include "wq_hud/feed/feed.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

struct Hud;

// Queues a launch at the local realm on the message bar, by its priority, and
// copies its line into the message log when the HUD keeps one.
void push_who_nuked(Hud& hud, MsgBarEntry entry, FeedPriority priority, f32 time);

// A launch the local realm hears of. At it (`at_you`): the message bar's
// incoming-nuke notice, placed at the silo. At another realm: a line "{}
// launched {} at {}", or, while that line is listed and the same owner strikes
// the same target again within 30 s, that line turned into "{} launched {}
// nukes at {}"; the line's place is the silo's tile and its realm the owner.
void note_nuke_launch(Hud& hud, const sim::Match& match, u16 owner, u8 nuke, u16 target, u32 silo, bool at_you,
                      f32 now);

}  // namespace wq::hud
