#pragma once
// Where the goal gauge's click turns the camera: the realm's start while starts
// are chosen, else the place the mode's goal is about (the biggest realm's
// largest piece, the snow ring's point nearest the realm, the Pass, the lit
// city of the tour, the neighbours' and invaders' places). Map points are in
// tiles, x east and y south; a tile's point is its centre.

#include <optional>
#include <utility>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
struct StormView;
}  // namespace wq::sim

namespace wq::hud {

using MapLook = std::pair<f32, f32>;

std::optional<MapLook> goal_look_target(const sim::Match& match, u16 realm);
// While starts are chosen: the centre of the start the deal gives the realm.
std::optional<MapLook> start_look_point(const sim::Match& match, u16 realm);
// The tile of the realm's largest piece of land nearest that piece's centroid
// (the first found among equal pieces).
std::optional<MapLook> largest_piece_point(const sim::Match& match, u16 realm);
// The storm's safe radius after k advances: radius × (10 − min(k, 9)) / 10.
i32 ring_radius(const sim::StormView& storm, u32 k);

}  // namespace wq::hud
