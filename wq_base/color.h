#pragma once
// A colour of four bytes, red first, stored premultiplied by alpha. Packed into
// 32 bits it is red in bits 0-7 and alpha in bits 24-31, the same layout as the
// ui engine's draw lists' vertex colour.

#include <algorithm>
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

namespace color_detail {

inline u8 premultiply(u32 c, u32 alpha) {
  const u32 x = c * alpha;
  return static_cast<u8>((x + 128 + ((x + 128) >> 8)) >> 8);
}

inline u8 lerp_channel(u8 a, u8 b, f32 t) {
  const f32 v = std::round((static_cast<f32>(b) - static_cast<f32>(a)) * t + static_cast<f32>(a));
  if (std::isnan(v)) return 0;
  return static_cast<u8>(std::clamp(v, 0.0f, 255.0f));
}

}  // namespace color_detail

// The colour's red, green and blue at `alpha`, premultiplied (its own alpha is not read).
inline Color32 rgba_premultiplied(Color32 c, u8 alpha) {
  if (alpha == 0) return {};
  if (alpha == 255) return {c.r, c.g, c.b, 255};
  return {color_detail::premultiply(c.r, alpha), color_detail::premultiply(c.g, alpha),
          color_detail::premultiply(c.b, alpha), alpha};
}

// Per channel (b - a) x t + a from the stored bytes, rounded, clamped, then
// premultiplied by a's alpha (b's alpha is ignored; t is not clamped). The interface's
// painters and the views beneath it blend their colours with it.
inline Color32 lerp_colour(Color32 a, Color32 b, f32 t) {
  const Color32 mixed{color_detail::lerp_channel(a.r, b.r, t), color_detail::lerp_channel(a.g, b.g, t),
                      color_detail::lerp_channel(a.b, b.b, t), 255};
  return rgba_premultiplied(mixed, a.a);
}

}  // namespace wq
