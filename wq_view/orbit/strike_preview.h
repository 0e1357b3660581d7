#pragma once
// What a beam aimed at a tile would do before it is fired: the tiles it would
// sweep, the target realm's structures near that sweep, the troops the tile's
// owner would lose, and whether the striker reaches that far. A pure reading of
// the match.

#include <vector>

#include "wq_base/types.h"
#include "wq_view/orbit/route_band.h"

namespace wq::sim {
struct Match;
}

namespace wq::view {

struct StrikePreview {
  std::vector<u32> sweep;  // in the order the beam sweeps; empty when the aim is refused
  std::vector<NearStructure> structures;
  f64 troop_loss = 0;
  bool in_reach = false;
  friend bool operator==(const StrikePreview&, const StrikePreview&) = default;
};

// The preview of the realm's beam at the tile: its laser satellite's
// (`by_laser`) or its Wanderburg's gun. A laser in orbit reaches everywhere;
// otherwise a sweep tile must lie within 60 tiles of the realm's Wanderburg.
StrikePreview attack_front_preview(const sim::Match& match, u16 realm, u32 tile, bool by_laser);

// The units an aimed laser of the realm fires from: its living laser
// satellites in unit order, then its Wanderburg; empty when it has neither.
std::vector<u32> laser_sources_of(const sim::Match& match, u16 realm);

}  // namespace wq::view
