#pragma once
// The staged scenes of a capture that give a realm its automatic systems for
// the HUD to show: every standing order at once at the framed spot, and a war
// on several fronts with one airport and the Air focus on the nearest front
// (or, far, on one no airport reaches). Each runs once in the staged scenes,
// after the Wanderburg's gun and before the duel, and prints its fixed lines.

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/orders/list_orders.h"

namespace wq::sim {
struct Match;
struct TileMap;
}  // namespace wq::sim

namespace wq::app {

struct CaptureWorld;
struct Options;

// The realm's free land tiles (land, its own, no unit on the tile) in the disc
// of radius r about the tile, rows from the top, each row from the left.
void free_land_within(const sim::Match& match, u32 tile, u32 radius, u16 realm, std::vector<u32>& out);

// One entry per other realm that has an unfinished attack with the realm (in
// either direction) holding at least 500 troops over a front of at least 6
// tiles: that realm and the front's centre, in the order of the attack list.
using LiveFront = hud::FrontEntry;
std::vector<LiveFront> front_centres_of(const sim::Match& match, u16 realm);
// The first of the fronts whose realm the realm has no air front against.
std::optional<LiveFront> realm_without_air_front(const sim::Match& match, u16 realm, std::span<const LiveFront> fronts);
// How far the realm's airports reach: 150 tiles, the map's diagonal plus 1
// once it knows Aviation.
f64 realm_reach(const sim::Match& match, u16 realm);
// The mean column and row of the border tiles (0, 0 when there are none).
std::pair<f64, f64> border_centroid(std::span<const u32> border, const sim::Match& match);
// Of the realm's free inner land tiles (not on its border) whose centre lies
// within the reach of the first front's centre, the one nearest the point (the
// lower tile of equals).
std::optional<u32> airport_site_near(const sim::Match& match, u16 realm, std::span<const u32> border,
                                     std::pair<f64, f64> point, std::span<const LiveFront> fronts, f64 reach);
// The site when one was found; else the border tile nearest the first front's
// centre (the lower tile of equals); none with no border.
std::optional<u32> airport_site_fallback(std::optional<u32> site, const sim::Match& match,
                                         std::span<const u32> border, std::span<const LiveFront> fronts);
// The first front whose realm no finished, live Airport of the realm reaches:
// one reaches E when a tile of E's border that E still owns lies within its
// owner's reach of the airport's tile.
std::optional<LiveFront> first_unreached_front(std::span<const LiveFront> fronts, const sim::Match& match, u16 realm);

// The framed realm given an airport or two (the second grounded), a held
// satellite, a patrolling warship, a following Wanderburg and auto-expansion;
// its eyes taken. Needs a framed tile.
void stage_every_standing_order(CaptureWorld& world, u32 framed);

// The air focus war played on the match: the realm with the most live fronts,
// an airport planted toward its nearest, 40 ticks, the focus on the front
// nearest the airport, 10 ticks; a front that ended hands the focus on, and
// `far` moves it out of every airport's reach. None (with its refusal line)
// when there is nothing to stage.
struct AirFocusOutcome {
  u16 realm = 0;
  u16 focus = 0;
  u32 airport = 0;
  friend bool operator==(const AirFocusOutcome&, const AirFocusOutcome&) = default;
};
std::optional<AirFocusOutcome> play_air_focus(sim::Match& match, std::optional<u32> framed, bool far,
                                              const std::function<void(std::string_view)>& say);

// Row 6 of the staged scenes: `--demo-standing-orders`, then `--demo-air-focus`
// (its realm's eyes, the view brought up, the camera on the focused front).
void stage_standing_orders(CaptureWorld& world, const Options& options);

}  // namespace wq::app
