#pragma once
// A colour of four bytes, red first, stored premultiplied by alpha. Packed into
// 32 bits it is red in bits 0-7 and alpha in bits 24-31, the same layout as the
// ui engine's draw lists' vertex colour.

#include <cmath>

#include "wq_base/types.h"

namespace wq {

struct Color32 {
  u8 r = 0;
  u8 g = 0;
  u8 b = 0;
  u8 a = 0;

  static constexpr Color32 from_rgb(u8 r, u8 g, u8 b) { return {r, g, b, 255}; }
  static constexpr Color32 from_rgba_premultiplied(u8 r, u8 g, u8 b, u8 a) { return {r, g, b, a}; }
  static constexpr Color32 from_gray(u8 l) { return {l, l, l, 255}; }
  // Straight (not premultiplied) bytes, multiplied here with rounding.
  static Color32 from_rgba_unmultiplied(u8 r, u8 g, u8 b, u8 a);
  static constexpr Color32 from_packed(u32 v) {
    return {static_cast<u8>(v), static_cast<u8>(v >> 8), static_cast<u8>(v >> 16), static_cast<u8>(v >> 24)};
  }
  constexpr u32 to_packed() const {
    return u32{r} | (u32{g} << 8) | (u32{b} << 16) | (u32{a} << 24);
  }
  // Every byte times `factor` (0..1): the colour at that opacity.
  Color32 gamma_multiply(f32 factor) const;

  friend constexpr bool operator==(Color32, Color32) = default;
};

inline Color32 Color32::from_rgba_unmultiplied(u8 r_, u8 g_, u8 b_, u8 a_) {
  auto mul = [a_](u8 c) { return static_cast<u8>((u32{c} * a_ + 127) / 255); };
  if (a_ == 255) return {r_, g_, b_, 255};
  if (a_ == 0) return {};
  return {mul(r_), mul(g_), mul(b_), a_};
}

inline Color32 Color32::gamma_multiply(f32 factor) const {
  if (!(factor < 1)) return *this;
  if (!(factor > 0)) return {};
  auto mul = [factor](u8 c) { return static_cast<u8>(std::lround(c * factor)); };
  return {mul(r), mul(g), mul(b), mul(a)};
}

}  // namespace wq
