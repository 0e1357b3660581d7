#pragma once
// Who is ahead and who won: the chart of every leading realm's share of the
// land over the match, and the one-line result of an Outside Threat match.

#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/feed_record.h"
#include "wq_hud/sides/result_lines.h"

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

// The Outside Threat result line (`outside_threat_win_line`) is in
// sides/result_lines.h, where the feed reaches it.

}  // namespace wq::hud
