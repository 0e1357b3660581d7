#include "wq_hud/feed/world_arms.h"

namespace wq::hud {

bool world_arms(Hud& hud, const sim::Match& match, FeedTurn& turn, const sim::Event& event, u8 priority) {
  return structure_arm(hud, match, turn, event, priority) || research_arm(hud, match, turn, event, priority) ||
         endgame_arm(hud, match, turn, event, priority) || nuke_arm(hud, match, turn, event, priority) ||
         diplomacy_arm(hud, match, turn, event, priority);
}

}  // namespace wq::hud
