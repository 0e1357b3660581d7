#include "wq_view/draw/realm_colour.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "wq_sim/game/match.h"

namespace wq::ui {
namespace {

struct Fixed {
  std::string_view key;
  u8 r, g, b;
};
constexpr Fixed OUTSIDER_COLOURS[] = {
    {"fr", 24, 64, 200},     {"de", 232, 152, 24},    {"it", 24, 132, 52},
    {"lunar", 170, 172, 186}, {"aliens", 160, 235, 50}, {"atlantis", 0, 170, 170},
};

// Chroma C spread over the six sectors of hue h (in sixths), plus the base m.
Rgba from_sectors(f32 h, f32 c, f32 m) {
  const f32 x = (1.0f - std::abs(std::fmod(h, 2.0f) - 1.0f)) * c;
  const int sector = std::isnan(h) ? 0 : std::clamp(static_cast<int>(std::floor(h)), 0, 5);
  f32 r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  return {r + m, g + m, b + m, 1.0f};
}

}  // namespace

Rgba realm_colour(const sim::Realm& realm) {
  if (realm.outsider) {
    for (const Fixed& f : OUTSIDER_COLOURS)
      if (realm.flag_name == f.key) return {f.r / 255.0f, f.g / 255.0f, f.b / 255.0f, 1.0f};
  }
  return realm_palette_colour(realm.slot, static_cast<u8>(realm.kind));
}

Rgba realm_palette_colour(u16 index, u8 kind) {
  if (index == 0 && kind == 0) return {0.25f, 0.55f, 1.0f, 1.0f};
  const f32 h = std::fmod(static_cast<f32>(index) * 137.508f, 360.0f) / 60.0f;
  f32 c = 0, m = 0;
  if (kind == 1) {
    c = 0.224f;
    m = 0.488f;
  } else {
    constexpr f32 SATURATION[] = {0.75f, 0.85f, 0.6f};
    constexpr f32 LIGHTNESS[] = {0.5f, 0.38f, 0.62f};
    const u32 band = (index / 3u) % 3u;
    const f32 l = LIGHTNESS[band];
    c = (1.0f - std::abs(2.0f * l - 1.0f)) * SATURATION[band];
    m = l - c / 2.0f;
  }
  return from_sectors(h, c, m);
}

Color32 realm_label_colour(const sim::Realm& realm) { return label_colour(realm_colour(realm)); }

Color32 label_colour(const Rgba& rgb) {
  const f32 r = rgb[0], g = rgb[1], b = rgb[2];
  const f32 hi = std::max({r, g, b});
  const f32 lo = std::min({r, g, b});
  f32 l = (hi + lo) / 2.0f;
  f32 s = 0, h = 0;
  const f32 d = hi - lo;
  if (d >= 0.000001f) {
    s = l > 0.5f ? d / (2.0f - hi - lo) : d / (hi + lo);
    if (r == hi) {
      h = std::fmod((g - b) / d, 6.0f);
      if (h < 0) h += 6.0f;
    } else if (g == hi) {
      h = (b - r) / d + 2.0f;
    } else {
      h = (r - g) / d + 4.0f;
    }
  }
  s = std::min(s, 0.75f);
  l = std::max(l, 0.68f);
  const f32 c = (1.0f - std::abs(2.0f * l - 1.0f)) * s;
  const Rgba out = from_sectors(h, c, l - c / 2.0f);
  return opaque_colour(out);
}

u8 channel_byte(f32 v) { return static_cast<u8>(std::clamp(v * 255.0f, 0.0f, 255.0f)); }

Color32 opaque_colour(const Rgba& colour) {
  return Color32::from_rgb(channel_byte(colour[0]), channel_byte(colour[1]), channel_byte(colour[2]));
}

}  // namespace wq::ui
