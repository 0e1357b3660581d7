#pragma once
// What the picture generators share: the seeded stream their brushes draw
// from, the float canvas they paint on and the smooth value noise of their
// paper grain. The generators are tools outside the default build; they paint
// the committed pictures of assets/, so a change here changes every picture
// they make again.

#include <cmath>
#include <vector>

#include "wq_base/types.h"

namespace wq::picture_kit {

// splitmix64, from a fixed seed.
struct Rng {
  u64 state;
  u64 next() {
    u64 z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 up to 1, in steps of 2^-24.
  f32 unit() { return static_cast<f32>(next() >> 40) / static_cast<f32>(1ULL << 24); }
  f32 range(f32 lo, f32 hi) { return lo + (hi - lo) * unit(); }
};

// Straight (not premultiplied) RGBA floats 0..255.
struct Canvas {
  u32 w = 0, h = 0;
  std::vector<f32> px;
  f32* at(u32 x, u32 y) { return &px[(static_cast<usize>(y) * w + x) * 4]; }
};

// A smooth value noise at a cell size, 0..1.
inline f32 value_noise(u64 seed, f32 x, f32 y) {
  auto lattice = [seed](i64 ix, i64 iy) {
    Rng r{seed ^ (static_cast<u64>(ix) * 0x9E3779B1ULL) ^ (static_cast<u64>(iy) * 0x85EBCA77ULL << 17)};
    return r.unit();
  };
  const i64 ix = static_cast<i64>(std::floor(x));
  const i64 iy = static_cast<i64>(std::floor(y));
  const f32 fx = x - static_cast<f32>(ix), fy = y - static_cast<f32>(iy);
  const f32 sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const f32 a = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * sx;
  const f32 b = lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * sx;
  return a + (b - a) * sy;
}

}  // namespace wq::picture_kit
