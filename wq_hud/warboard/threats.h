#pragma once
// What is on its way at a realm: warheads in flight, lasers aimed at it,
// propaganda crafts sent at it, then enemy landing boats bound for it.

#include <string>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

struct ThreatEntry {
  std::string text;
  f32 x = 0, y = 0;  // the map point, at a tile's centre
  u32 seconds = 0;
  friend bool operator==(const ThreatEntry&, const ThreatEntry&) = default;
};

// The threats against the realm: bombs ("Atom Bomb from Bern · lands in 12s",
// a realm's several warheads as one entry), lasers and jams sorted by seconds,
// soonest first; then the landing boats, sorted the same way.
std::vector<ThreatEntry> jam_panel(const sim::Match& match, u16 realm);

}  // namespace wq::hud
