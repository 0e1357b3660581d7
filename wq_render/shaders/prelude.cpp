#include "wq_render/shaders/prelude.h"

namespace wq::render::shaders {

namespace {

constexpr std::string_view PRELUDE = R"(#version 450
// The uniform block of every world program (256 bytes, std140).
layout(std140, binding = 0) uniform Globals {
  mat4 view_proj;
  mat4 inv_view_proj;
  vec4 eye;          // xyz eye point, w haze start distance
  vec4 sun_dir;      // xyz unit sun direction (or 0), w 1 when the map has its own climate
  vec4 params;       // x seconds, y height of one height texel, z height scale, w art pixel size
  vec4 climate;      // x, y latitudes of the first and last row, z haze length, w haze maximum
  vec4 sky_horizon;
  vec4 sky_zenith;
  vec4 haze_color;
  uvec4 map_size;    // x, y map size in tiles (0 without a map), z bit 0 high detail, bit 1 closed ground dark, w tick
} globals;

// Whether the target stores sRGB: colours are then turned linear on output and
// encoded again by the target.
#ifndef TARGET_SRGB
#define TARGET_SRGB 1
#endif

// Smoothstep that also holds for reversed edges (e0 > e1 falls from 1 to 0).
float wq_smoothstep(float e0, float e1, float x) {
  float t = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// Colours are display values; the last step of every program that writes paint.
vec3 to_target(vec3 c) {
  c = clamp(c, 0.0, 1.0);
#if TARGET_SRGB
  vec3 lo = c / 12.92;
  vec3 hi = pow((c + 0.055) / 1.055, vec3(2.4));
  c = mix(hi, lo, lessThanEqual(c, vec3(0.04045)));
#endif
  return c;
}
)";

}  // namespace

std::string world_program(std::string_view body) {
  std::string text(PRELUDE);
  text += body;
  return text;
}

}  // namespace wq::render::shaders
