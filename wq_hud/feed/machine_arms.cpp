#include "wq_hud/feed/machine_arms.h"

#include "wq_hud/feed/culture_arms.h"
#include "wq_hud/feed/navy_arms.h"
#include "wq_hud/feed/orbit_arms.h"
#include "wq_hud/feed/transport_arms.h"
#include "wq_hud/feed/wanderburg_arms.h"
#include "wq_hud/feed/wave_arms.h"

namespace wq::hud {

bool machine_arms(Hud& hud, const sim::Match& match, FeedTurn& turn, const sim::Event& event, u8 priority) {
  if (wanderburg_arm(hud, match, turn, event, priority)) return true;
  if (orbit_arm(hud, match, turn, event, priority)) return true;
  if (navy_arm(hud, match, turn, event, priority)) return true;
  if (transport_arm(hud, match, turn, event, priority)) return true;
  if (wave_arm(hud, match, turn, event, priority)) return true;
  return culture_arm(hud, match, turn, event, priority);
}

}  // namespace wq::hud
