#pragma once
// The feed's arms for what the local realm and the world do beside the land
// war: structures, research, the end of the match, nukes and diplomacy. One
// dispatcher runs them; each arm says whether the event was one of its kinds.

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
class Event;
}

namespace wq::hud {

struct Hud;
struct FeedTurn;

bool world_arms(Hud& hud, const sim::Match& match, FeedTurn& turn, const sim::Event& event, u8 priority);

bool structure_arm(Hud& hud, const sim::Match& match, FeedTurn& turn, const sim::Event& event, u8 priority);
bool research_arm(Hud& hud, const sim::Match& match, FeedTurn& turn, const sim::Event& event, u8 priority);
bool endgame_arm(Hud& hud, const sim::Match& match, FeedTurn& turn, const sim::Event& event, u8 priority);
bool nuke_arm(Hud& hud, const sim::Match& match, FeedTurn& turn, const sim::Event& event, u8 priority);
bool diplomacy_arm(Hud& hud, const sim::Match& match, FeedTurn& turn, const sim::Event& event, u8 priority);

}  // namespace wq::hud
