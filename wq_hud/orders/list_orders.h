#pragma once
// The fixed orders of the lists that the HUD, the capture scenes and the
// reports sort before they show, cut or walk them. Every order is a stable
// sort: elements that compare equal keep the order their list was built in.
// Float keys compare either plainly or in the IEEE total order (-0 before +0,
// a positive NaN after +infinity), as each order says.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/lists/lent_helpers.h"

namespace wq::hud {

// A realm's live front: the opposing realm and the front's point.
struct FrontEntry {
  u16 realm = 0;
  f64 x = 0, y = 0;
  friend bool operator==(const FrontEntry&, const FrontEntry&) = default;
};
void fronts_nearest_first(std::vector<FrontEntry>& fronts, f64 px, f64 py);
void fronts_farthest_first(std::vector<FrontEntry>& fronts, f64 px, f64 py);

// Pick spots: the given tile first, then by the squared distance of the tile's
// centre from the point (f32, total order), then by tile.
void pick_spot_order(std::vector<u32>& tiles, u32 given, f32 px, f32 py, u32 map_width);

struct WanderburgThreatEntry {
  u8 marching = 0, charging = 0, ready = 0;
  u32 ticks = 0;  // until its forecast event
  u32 unit = 0;   // which Wanderburg (not a key)
  friend bool operator==(const WanderburgThreatEntry&, const WanderburgThreatEntry&) = default;
};
// Marching first, then charging, then ready, then the fewest ticks.
void wanderburg_threat_order(std::vector<WanderburgThreatEntry>& threats);

// A squad of the world's front view as its orderings read it.
struct SquadPoint {
  f32 x = 0, y = 0;
  u32 serial = 0;
  u16 owner = 0;
};
// Indices into the squads of a group that forms a column: nearest the column's
// head (hx, hy) first (squared distance in the total order), then by serial.
void column_rank_order(std::vector<usize>& order, std::span<const SquadPoint> squads, f32 hx, f32 hy);

// Strikes by the seconds until they arrive, soonest first.
struct StrikeEntry {
  u32 seconds = 0;
  u32 unit = 0;  // not a key
  friend bool operator==(const StrikeEntry&, const StrikeEntry&) = default;
};
void satellite_strike_order(std::vector<StrikeEntry>& strikes);

// A conqueror's row of the per-realm tally: its name, realm id and realms taken.
using ConquerorTally = RealmTallyRow;
// The most realms taken first, then the lower realm id.
void conqueror_tally_order(std::vector<ConquerorTally>& tally);

// Ascending in the total order.
void frame_times_ascending(std::vector<f32>& samples);
// The minute report's figures: the median, the 95th percentile and the slowest frame.
struct MinuteFigures {
  f32 median = 0, p95 = 0, slowest = 0;
  friend bool operator==(const MinuteFigures&, const MinuteFigures&) = default;
};
// None for a minute without samples.
std::optional<MinuteFigures> minute_figures(std::vector<f32> samples);

}  // namespace wq::hud
