#pragma once
// The culture buildings of `--picks-demo` at distances their own states do
// not show: the six cultures' buildings at once ("sigils-far"), the Pyramid
// from three distances, the Winged Armoury's hall and its train, the Parade
// Square, and the Seilbahn's cable across a lake, far, cut and whole. The
// buildings are staged by the specials and heritage states; the map is then
// left without a card. A staging that cannot reach its situation ends the run
// through a fixture check.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "wq_app/captures/pickshot/kit.h"

namespace wq::sim {
struct TileMap;
}

namespace wq::app {

// The states; kind 2 for any other name, without touching the match.
PickshotFrame culturevisuals_scene(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me);

// The framing's x moved for a Pyramid seen from `distance`.
f32 pyramid_shift(f32 distance);

// Two shore posts of a realm with a cable between them mostly over water: the
// candidates in tile order, pairs [min, 90] tiles apart whose line is at least
// 15 water tiles and a quarter water, its middle tile in open water (a 9 × 9
// box inside the map); the largest water share, the first pair of equals.
struct LakePair {
  u32 a = 0, b = 0;
  f64 fraction = 0;
  friend bool operator==(const LakePair&, const LakePair&) = default;
};
std::optional<LakePair> lake_cable_pair(const sim::TileMap& map, std::span<const u32> candidates, f64 min_distance);

}  // namespace wq::app
