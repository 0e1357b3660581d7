#pragma once
// Who is ahead and who won: the chart of every leading realm's share of the
// land over the match, and the one-line result of an Outside Threat match.

#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/feed_record.h"

namespace wq::ui {
class Context;
}
namespace wq::sim {
struct Match;
}

namespace wq::hud {

// One sample of the land: its tick and (realm, share in percent), the leader
// first; the chronicle keeps them.
using LandSnapshot = ChronicleSample;

// "Outside Threat · {}": the invaders' fall, a side's headline, the winner's
// land at the bell, or the winner reaching the land share that wins.
std::string outside_threat_win_line(const sim::Match& match, u16 winner);

}  // namespace wq::hud
