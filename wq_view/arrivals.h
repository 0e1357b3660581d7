#pragma once
// The invaders' arrivals in the world: warning rings before they come, the
// island rising from the sea with its sparkles and marks, the landing craft that
// beam their troops down, and the pods that fall from the sky. Drawn every frame
// from the match's outsider records; nothing is kept between frames.

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/instances.h"

namespace wq::sim {
struct Match;
}

namespace wq::view {

// The island the view raises for an outsider: its realm, centre, rise tick,
// radius and tiles.
struct RisingIsland {
  u16 realm = 0;
  std::pair<f32, f32> centre{};
  u32 tick = 0;
  f32 radius = 1;
  std::vector<u32> tiles;
};

struct ArrivalFrame {
  std::function<f32(f32, f32)> ground;  // the terrain height at (x, z)
  std::function<std::array<f32, 4>(u16)> colour;
  f32 time = 0;       // the tick plus the share of the next one
  f32 figure = 1;     // the figures' scale
  f32 ring_unit = 1;  // the narrowest ring width
  u8 effects = 0;     // 0 every effect, else the reduced set
};

// A 16-bit hash of a word for the arrivals' angles and spreads.
u32 effect_hash16(u32 x);

// Neighbours matches only: each outsider's arrival as its cast entry says it
// comes (a door draws nothing here).
void draw_invader_arrivals(const sim::Match& match, const std::optional<RisingIsland>& island, const ArrivalFrame& frame,
                           std::vector<render::Instance>& instances);

// The map's terrain bytes as the view draws them: with the match's overrides,
// the bytes from before its islands rose, written over them (into `copy`, the
// returned bytes then live there); without overrides the map's own bytes.
std::span<const u8> effective_terrain(const sim::Match& match, std::vector<u8>& copy);

}  // namespace wq::view
