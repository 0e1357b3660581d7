#pragma once
// The fixed orders of the lists that the HUD, the capture scenes and the
// reports sort before they show, cut or walk them. Each order is a three-way
// comparison of two elements and the stable sort of a whole list by it:
// elements that compare equal keep the order their list was built in. Float
// keys compare either plainly or in the IEEE total order (-0 before +0, a
// positive NaN after +infinity), as each order says. The orders of the front
// view's squads and their speed samples are the view's (wq_view/fronts/
// squad_orders.h), the frame profile's is the profile's (wq_game/frame_profile.h).

#include <compare>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_game/texts/teamsides.h"
#include "wq_hud/lists/lent_helpers.h"

namespace wq::hud {

// A realm's live front: the opposing realm and the front's point.
struct FrontEntry {
  u16 realm = 0;
  f64 x = 0, y = 0;
  friend bool operator==(const FrontEntry&, const FrontEntry&) = default;
};
// By the squared distance of the front point from (px, py), nearest first
// (ordinary comparison: two keys neither less nor greater are equal).
std::weak_ordering fronts_nearest_compare(const FrontEntry& a, const FrontEntry& b, f64 px, f64 py);
void fronts_nearest_first(std::vector<FrontEntry>& fronts, f64 px, f64 py);
// The same key, farthest first; ties are not reversed.
std::weak_ordering fronts_farthest_compare(const FrontEntry& a, const FrontEntry& b, f64 px, f64 py);
void fronts_farthest_first(std::vector<FrontEntry>& fronts, f64 px, f64 py);

// Pick spots: the given tile first, then by the squared distance of the tile's
// centre from the point (f32, total order), then by tile.
std::strong_ordering pick_spot_compare(u32 a, u32 b, u32 given, f32 px, f32 py, u32 map_width);
void pick_spot_order(std::vector<u32>& tiles, u32 given, f32 px, f32 py, u32 map_width);

// A realm's tiles around a centre tile, by the squared distance of their grid
// coordinates from the centre's (in 32-bit signed integers), nearest first;
// equal distances put the lower tile first.
std::strong_ordering tiles_around_compare(u32 a, u32 b, u32 centre, u32 map_width);
void tiles_around_order(std::vector<u32>& tiles, u32 centre, u32 map_width);

struct WanderburgThreatEntry {
  u8 marching = 0, charging = 0, ready = 0;
  u32 ticks = 0;  // until its forecast event
  u32 unit = 0;   // which Wanderburg (not a key)
  friend bool operator==(const WanderburgThreatEntry&, const WanderburgThreatEntry&) = default;
};
// Marching first, then charging, then ready, then the fewest ticks.
std::weak_ordering wanderburg_threat_compare(const WanderburgThreatEntry& a, const WanderburgThreatEntry& b);
void wanderburg_threat_order(std::vector<WanderburgThreatEntry>& threats);

// The land standings of the sides: more tiles first; at equal tiles every
// team before every single realm, teams by number, realms by id.
std::strong_ordering side_tally_compare(const game::SideTally& a, const game::SideTally& b);
void side_tally_order(std::vector<game::SideTally>& sides);

// Strikes by the seconds until they arrive, soonest first.
struct StrikeEntry {
  u32 seconds = 0;
  u32 unit = 0;  // not a key
  friend bool operator==(const StrikeEntry&, const StrikeEntry&) = default;
};
std::weak_ordering satellite_strike_compare(const StrikeEntry& a, const StrikeEntry& b);
void satellite_strike_order(std::vector<StrikeEntry>& strikes);

// A conqueror's row of the per-realm tally: its name, realm id and realms taken.
using ConquerorTally = RealmTallyRow;
// The most realms taken first, then the lower realm id.
std::strong_ordering conqueror_tally_compare(const ConquerorTally& a, const ConquerorTally& b);
void conqueror_tally_order(std::vector<ConquerorTally>& tally);

// Ascending in the total order.
std::strong_ordering frame_time_compare(f32 a, f32 b);
void frame_times_ascending(std::vector<f32>& samples);
// The minute report's figures: the median, the 95th percentile and the slowest frame.
struct MinuteFigures {
  f32 median = 0, p95 = 0, slowest = 0;
  friend bool operator==(const MinuteFigures&, const MinuteFigures&) = default;
};
// None for a minute without samples.
std::optional<MinuteFigures> minute_figures(std::vector<f32> samples);

}  // namespace wq::hud
