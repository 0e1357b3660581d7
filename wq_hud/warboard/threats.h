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

struct ThreatRow {
  std::string text;
  f32 x = 0, y = 0;  // the map point, at a tile's centre
  u32 seconds = 0;
  friend bool operator==(const ThreatRow&, const ThreatRow&) = default;
};

// What is on its way to the realm: bombs ("Atom Bomb from Bern · lands in
// 12s", a realm's several warheads as one row), lasers and jams sorted by
// seconds, soonest first, equal seconds in the order they were found; then the
// landing boats, sorted the same way.
std::vector<ThreatRow> incoming_threats(const sim::Match& match, u16 realm);

}  // namespace wq::hud
