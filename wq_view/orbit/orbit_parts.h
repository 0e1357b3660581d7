#pragma once
// Small pieces shared by the orbit overlay's steps and drawings (not for other
// modules): colours, clamps, tile centres and the hull's fire points.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_view/draw/tone.h"
#include "wq_view/orbit/orbit.h"

namespace wq::view::orbit_parts {

inline constexpr f32 PI = std::numbers::pi_v<f32>;
inline constexpr f32 TAU = 2.0f * PI;
inline constexpr Rgba4 DARK{0.04f, 0.04f, 0.05f, 0.7f};
// Points on a Wanderburg's hull (forward, up, side, in model units) where its
// fires and smoke start.
inline constexpr std::array<std::array<f32, 3>, 4> FIRE_POINTS{
    {{-0.95f, 1.38f, 0.38f}, {0.72f, 1.66f, -0.93f}, {-1.4f, 1.38f, -0.42f}, {1.25f, 1.4f, 0.35f}}};

// The angle moved by whole turns into [−π, π]; a value that is not finite as it is.
inline f32 wrap(f32 a) {
  if (!std::isfinite(a)) return a;
  while (a > PI) a -= TAU;
  while (a < -PI) a += TAU;
  return a;
}

inline f32 fract(f32 v) { return v - std::floor(v); }
// The colour halfway to white.
inline Rgba4 light(const Rgba4& c, f32 a) { return {0.5f + 0.5f * c[0], 0.5f + 0.5f * c[1], 0.5f + 0.5f * c[2], a}; }

inline XY centre_of(const sim::TileMap& map, u32 tile) {
  return {static_cast<f32>(tile % map.width) + 0.5f, static_cast<f32>(tile / map.width) + 0.5f};
}

// The point at a fractional index of a path of tiles: the centre of the tile at
// its whole part blended toward the next one (the last at the end) by the rest.
inline XY path_point(const sim::TileMap& map, std::span<const u32> path, f32 index) {
  const u32 n = static_cast<u32>(path.size());
  if (n == 0) return {0, 0};
  const u32 l = std::min(static_cast<u32>(std::max(index, 0.0f)), n - 1);
  const f32 k = index - static_cast<f32>(l);
  const XY a = centre_of(map, path[l]), b = centre_of(map, path[std::min(l + 1, n - 1)]);
  return {a.first + (b.first - a.first) * k, a.second + (b.second - a.second) * k};
}

inline render::Instance tilted(render::Instance i, f32 pitch, f32 roll) {
  i.attitude = {std::bit_cast<u32>(pitch), std::bit_cast<u32>(roll)};
  return i;
}

// A live Wanderburg: a live unit of kind Fortress with its Wanderburg's state.
struct LiveWanderburg {
  u32 slot = 0;
  u32 id = 0;
  const sim::Unit* unit = nullptr;
  const sim::UnitData::Fortress* data = nullptr;
};
// Every live Wanderburg of the match, in unit order.
std::vector<LiveWanderburg> live_wanderburgs(const sim::Match& match);

}  // namespace wq::view::orbit_parts
