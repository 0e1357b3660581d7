#pragma once
// What is on its way at a realm: warheads in flight, lasers aimed at it,
// propaganda crafts sent at it, then enemy landing boats bound for it.

#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

struct HullMark;

struct ThreatRow {
  std::string text;
  f32 x = 0, y = 0;  // the map point, at a tile's centre
  u32 seconds = 0;
  friend bool operator==(const ThreatRow&, const ThreatRow&) = default;
};

// The rows by their seconds, soonest first; rows of equal seconds keep their order.
void order_jam_entries(std::vector<ThreatRow>& entries);

// What is on its way to the realm: bombs ("Atom Bomb from Bern · lands in
// 12s", a realm's several warheads as one row), lasers and jams sorted by
// seconds, soonest first, equal seconds in the order they were found; then the
// landing boats, sorted the same way.
std::vector<ThreatRow> incoming_threats(const sim::Match& match, u16 realm);

// A Wanderburg that threatens the realm, as the board's threat row: the title,
// the fortress's map point and the whole seconds until its forecast event.
struct WanderburgThreatPoint {
  u16 owner = 0;
  f32 x = 0, y = 0;
  u32 ticks = 0;
};
ThreatRow wanderburg_row(std::string title, const WanderburgThreatPoint& threat);
// The feed's marks of the Wanderburgs that threaten the realm as threat points.
std::vector<WanderburgThreatPoint> hull_threat_points(std::span<const HullMark> hulls);
// The board shows the first two, as the realm panel does.
inline constexpr usize WANDERBURG_BOARD_ROWS = 2;
// One such row per threat, at most `limit`, titled "{owner}'s Wanderburg" ("?"
// for an owner beyond the realm list).
std::vector<ThreatRow> wanderburg_rows(const sim::Match& match, std::span<const WanderburgThreatPoint> threats,
                                       usize limit);

}  // namespace wq::hud
