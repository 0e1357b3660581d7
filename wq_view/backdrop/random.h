#pragma once
// The random sources of the menu backdrop's mock war. The world, its attacks,
// the stage and the shot director each keep a xorshift32 state of their own;
// the integer hash that seeds them is the renderer's lowbias32. Every draw is
// taken in the order its rule names, so that a scene and seed replay frame for
// frame.

#include "wq_base/types.h"
#include "wq_render/meshes_high/shared_parts.h"

namespace wq::view::backdrop {

// The integer hash of the backdrop (lowbias32).
constexpr u32 mix32(u32 x) { return render::lowbias32(x); }

// One draw: the state advances by x ^= x << 13; x ^= x >> 17; x ^= x << 5, and
// the new state is the draw.
constexpr u32 xorshift32(u32& state) {
  u32 x = state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  state = x;
  return x;
}

// The uniform number of a draw: (draw >> 8) × 2⁻²⁴, in [0, 1).
constexpr f32 unit_of(u32 draw) { return static_cast<f32>(draw >> 8) * (1.0f / 16777216.0f); }

// One draw's uniform number.
constexpr f32 draw_unit(u32& state) { return unit_of(xorshift32(state)); }

// The starting state of a per-record generator made from v: mix32(v ^ 0x9e3779b9),
// or 0x12345678 where that would be 0 (exactly when v is 0x9e3779b9).
constexpr u32 seed_state(u32 v) {
  const u32 s = mix32(v ^ 0x9E3779B9u);
  return s == 0 ? 0x12345678u : s;
}

// A second hash that gives a uniform number in [0, 1) from an integer.
constexpr f32 jitter(u32 x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x9C2D0D6Fu;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  return static_cast<f32>((x >> 8) ^ (x >> 24)) * (1.0f / 16777216.0f);
}

// The four-letter tags that keep streams fed the same counters apart.
inline constexpr u32 TAG_SQAD = 0x53514144u;
inline constexpr u32 TAG_UNLD = 0x554E4C44u;
inline constexpr u32 TAG_STAL = 0x5354414Cu;
inline constexpr u32 TAG_GAP = 0x47415021u;
inline constexpr u32 TAG_HIT = 0x48495421u;

}  // namespace wq::view::backdrop
