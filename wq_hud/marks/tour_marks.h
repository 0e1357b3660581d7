#pragma once
// The tour's stage markers over the world: a circle round every stage whose
// centre is on the screen and its label, which names the running leg's stage with
// the leg and the count-down to the next, and the stages still to come with the
// number of the leg that brings them.

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "wq_hud/hud.h"
#include "wq_sim/game/match.h"

namespace wq::hud {

inline constexpr u32 TOUR_LEG_TICKS = 1200;
inline constexpr u32 TOUR_LAST_TICK = 9599;  // eight legs

// A ground point (x, z) on the screen, or none when it is not on the screen.
using GroundProjection = std::function<std::optional<std::pair<f32, f32>>(f32 x, f32 z)>;

// The stage's circle round (cx, cz) sampled at steps first..end-1 of 64, the
// points that are on the screen.
std::vector<std::pair<f32, f32>> projected_circle(const GroundProjection& project, const sim::Stage& stage, f32 cx,
                                                  f32 cz, u32 first, u32 end);

// The markers of a tour match's stages, in the stages' order; none in another mode.
std::vector<TourStageMarker> tour_stage_markers(const sim::Match& match, const GroundProjection& project);

}  // namespace wq::hud
