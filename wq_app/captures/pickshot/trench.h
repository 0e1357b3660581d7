#pragma once
// The trench states of `--picks-demo`: three Bastion posts of the seat's in a
// line running inland from a rival's border, dug into one another by the
// match's own trench rules ("chain", "chain-near", "chain-400", "chain-far"),
// the rival's push arriving at the chain's outer end or cutting it ("cut"), a
// trench tile to hover ("trench-hover"), and two posts with water between
// them ("water-gap").

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_app/captures/pickshot/kit.h"

namespace wq::app {

// The seven states; kind 2 for any other name, without touching the match.
PickshotFrame stage_trench(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me);

// The framing distance of a trench state: the two far chains keep theirs, the
// other five come 0.6 closer on a phone; nothing for a state not of the seven.
std::optional<f32> trench_distance(std::string_view state, f32 distance, bool phone);

// The best of 16 headings from the origin for `count` posts of `me`, each
// near an aim point 8 + 40j tiles out, clear of the rival's border, 18 to 45
// from the post before over the seat's own land; scored by the shallowest
// inner post's depth, with 1000 more for a heading nearer east or west. The
// first complete heading stays unless a later one scores more.
std::pair<f32, std::optional<std::vector<u32>>> plan_post_chain(const sim::Match& match, u16 me, u16 rival, f32 ox,
                                                                f32 oy, u32 count);
// The seated, alive realms other than `me` and `first` that are not tribes and
// that `me` touches by land, in realm order.
std::vector<u16> chain_rivals(const sim::Match& match, u16 me, std::optional<u16> first);

// Two post sites of a realm with a short stretch of water between them.
struct WaterGapPair {
  bool same_region = false;
  f32 focus_sum = 0;  // their distances from the focus, added
  u32 a = 0, b = 0;   // a before b in tile order
  friend bool operator==(const WaterGapPair&, const WaterGapPair&) = default;
};
// A water tile lies within the Euclidean radius of the tile.
bool water_within(const sim::TileMap& map, u32 tile, u32 radius);
// The realm's post sites of one checkerboard colour within 250 tiles of the
// focus that have water within 6 tiles, in tile order.
std::vector<u32> water_post_sites(const sim::Match& match, u16 realm, f32 fx, f32 fy);
// The steps 1 to n − 1 of the straight line from a to b that fall on water.
std::vector<u32> water_steps(const sim::Match& match, u32 a, u32 b);
// The pair of sites 25 to 40 tiles apart with no land line between them and
// 2 to 12 water steps in the middle three fifths of the straight line; pairs
// across regions first, then the nearer to the focus.
std::optional<WaterGapPair> find_water_gap_pair(const sim::Match& match, u16 realm, f32 fx, f32 fy);

}  // namespace wq::app
