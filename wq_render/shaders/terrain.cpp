// The ground program's module: the heightfield lifted from the heights texture with the
// chunks' seams stitched; land coloured by biome (latitude, altitude, moisture) or by the
// map's real colours, lit by a banded hill-shade; a smooth coastline; water with depth
// bands, surf, sparkle and pack ice; territory fills, border ink and every mark on the
// ground; distance haze last.
//
// The Budget entry points (`vs_budget`, `fs_budget`) draw the same biomes, coasts, water,
// territory and marks from twelve texture reads a pixel: the slope comes from the
// vertices, one light term without dither, one octave of two-channel noise, biome
// classes blended across narrow bands, and the shore texture in its Budget coding.

#include "wq_render/shaders.h"
#include "wq_render/shaders/prelude.h"

namespace wq::render {

namespace {

// Inputs and helpers shared by every entry point.
constexpr std::string_view COMMON = R"(
// 0 Full, 1 Mobile (the Budget program has its own entry points).
#ifndef GROUND
#define GROUND 0
#endif
const uint GROUND_FULL = 0u;
const uint GROUND_MOBILE = 1u;
const uint CHUNK = 128u;

layout(binding = 0) uniform usampler2D terrain_tex;
layout(binding = 1) uniform usampler2D height_tex;

int map_w() { return int(max(globals.map_size.x, 1u)); }
int map_h() { return int(max(globals.map_size.y, 1u)); }
ivec2 clamp_tile(ivec2 t) { return clamp(t, ivec2(0), ivec2(map_w() - 1, map_h() - 1)); }
uint tile_byte(ivec2 t) { return texelFetch(terrain_tex, clamp_tile(t), 0).r; }
float texel_height(uint v) { return float(v) * globals.params.y; }
float tile_height(ivec2 t) { return texel_height(texelFetch(height_tex, clamp_tile(t), 0).r); }
)";

constexpr std::string_view VERTEX = R"(
// The instance of a chunk's draw is its instance word (column, row, coarser neighbours).
uniform uint wq_first_instance;

uint snap(uint t, uint o, uint end, uint s) {
  uint lower = o + (((t - o) >> s) << s);
  uint upper = min(lower + (1u << s), end);
  return 2u * (t - lower) >= upper - lower ? upper : lower;
}

// A vertex on a chunk side whose neighbour is drawn coarser moves onto the nearest vertex
// the neighbour has, so the two meet without cracks.
uvec2 stitched(uvec2 t, uint inst) {
  uint sides = inst >> 16;
  if (sides == 0u) return t;
  uvec2 o = uvec2(inst & 0xffu, (inst >> 8) & 0xffu) * CHUNK;
  uvec2 end = min(o + CHUNK, uvec2(uint(map_w()) - 1u, uint(map_h()) - 1u));
  uint lr = t.x == o.x ? (sides & 3u) : t.x == end.x ? ((sides >> 2) & 3u) : 0u;
  if (lr != 0u) t.y = snap(t.y, o.y, end.y, lr);
  uint tb = t.y == o.y ? ((sides >> 4) & 3u) : t.y == end.y ? ((sides >> 6) & 3u) : 0u;
  if (tb != 0u) t.x = snap(t.x, o.x, end.x, tb);
  return t;
}

uvec2 ground_tile() {
  uint w = uint(map_w());
  uint vi = uint(gl_VertexID);
  return stitched(uvec2(vi % w, vi / w), wq_first_instance + uint(gl_InstanceID));
}
)";

constexpr std::string_view FRAGMENT = R"(
layout(binding = 2) uniform usampler2D owner_tex;
layout(binding = 3) uniform usampler2D flag_tex;
layout(std140, binding = 1) uniform Palette { vec4 colors[1024]; } palette;
layout(binding = 4) uniform usampler2D shore_tex;
layout(binding = 5) uniform sampler2D climate_tex;
layout(binding = 6) uniform sampler2D colour_tex;

const float RELIEF = 1.4;
const float LIGHT_BANDS = 4.0;
const float LIGHT_BASE = 0.60;
const float LIGHT_SPAN = 0.45;
const float DITHER = 0.25;
const float IRRIGATED_NEAR = 3.0;
const float IRRIGATED_FAR = 9.0;
const float CLIMATE_NOISE = 0.3;
const float CLIMATE_WARP = 160.0;
const float REAL_COLOUR_GRAIN = 0.16;
const float SHORE_TEXELS_PER_TILE = 2.0;
const uint CAPTURE_GLOW_TICKS = 45u;
const uint GRIEF_MOURN = 32768u;
const uint GRIEF_FLASH = 768u;

// Per fragment, set near the top of fs_main.
float dither_amp = 0.0;
vec3 real_colour = vec3(0.0);
bool real_here = false;
float grain_amp = 0.0;

float ss(float e0, float e1, float x) { return wq_smoothstep(e0, e1, x); }

bool closed_dark() { return (globals.map_size.z & 2u) != 0u; }
bool on_map(ivec2 t) { return t.x >= 0 && t.y >= 0 && t.x < map_w() && t.y < map_h(); }
uint owner_at(ivec2 t) { return on_map(t) ? texelFetch(owner_tex, t, 0).r : 0u; }
uint flag_at(ivec2 t) { return on_map(t) ? texelFetch(flag_tex, t, 0).r : 0u; }

float height_at(vec2 p) {
  vec2 q = p - 0.5;
  vec2 f = floor(q);
  vec2 r = q - f;
  ivec2 i = ivec2(f);
  float top = mix(tile_height(i), tile_height(i + ivec2(1, 0)), r.x);
  float bottom = mix(tile_height(i + ivec2(0, 1)), tile_height(i + ivec2(1, 1)), r.x);
  return mix(top, bottom, r.y);
}

vec2 map_extent() { return vec2(float(map_w()), float(map_h())); }
float latitude_at(float z) { return mix(globals.climate.x, globals.climate.y, clamp(z / float(map_h()), 0.0, 1.0)); }
// The map's own climate grid (marked in sun_dir.w) and its real colours (a colour
// picture wider than the 1 x 1 placeholder) are asked per pixel.
bool has_climate() { return globals.sun_dir.w > 0.5; }
float climate_at(vec2 p) { return textureLod(climate_tex, p / map_extent(), 0.0).r; }
bool has_colour() { return textureSize(colour_tex, 0).x > 1; }
bool real_at(vec2 p) { return has_colour() && textureLod(colour_tex, p / map_extent(), 0.0).a > 0.5; }

struct Quad {
  ivec2 i0;
  vec4 k;
  vec4 kx;
  vec4 ky;
};

ivec2 corner(Quad q, int j) { return q.i0 + ivec2(j & 1, j >> 1); }

Quad quad_at(vec2 p) {
  vec2 q = p - vec2(0.5);
  vec2 f = floor(q);
  vec2 r = q - f;
  Quad o;
  o.i0 = ivec2(f);
  o.k = vec4((1.0 - r.x) * (1.0 - r.y), r.x * (1.0 - r.y), (1.0 - r.x) * r.y, r.x * r.y);
  o.kx = vec4(-(1.0 - r.y), 1.0 - r.y, -r.y, r.y);
  o.ky = vec4(-(1.0 - r.x), -r.x, 1.0 - r.x, r.x);
  return o;
}

// Tiles from the `level` contour of the bilinear field with corner values m, + above it.
float field_dist(Quad q, vec4 m, float level) {
  return (dot(q.k, m) - level) / max(length(vec2(dot(q.kx, m), dot(q.ky, m))), 0.5);
}

vec4 same4(uvec4 o, uint v) { return vec4(equal(o, uvec4(v))); }
vec4 bits4(uvec4 f, uint m) { return vec4(notEqual(f & uvec4(m), uvec4(0u))); }

// x signed tiles to the coast (+ land), y tiles to the sea, z 1 on water, w 1 on a lake.
vec4 coast_texel(ivec2 t) {
  ivec2 c = clamp_tile(t);
  vec2 s = vec2(texelFetch(shore_tex, c, 0).rg) / SHORE_TEXELS_PER_TILE;
  uint b = texelFetch(terrain_tex, c, 0).r;
  if ((b & 128u) != 0u) return vec4(s.x, s.y, 0.0, 0.0);
  return vec4(-s.x, s.y, 1.0, (b & 32u) == 0u ? 1.0 : 0.0);
}

vec3 saturate_rgb(vec3 c, float s) {
  float grey = dot(c, vec3(0.299, 0.587, 0.114));
  return clamp(mix(vec3(grey), c, s), 0.0, 1.0);
}

vec3 linear_to_display(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  vec3 lo = 12.92 * c;
  vec3 hi = 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055;
  return mix(hi, lo, lessThanEqual(c, vec3(0.0031308)));
}

vec3 apply_haze(vec3 color, vec3 world) {
  float dist = distance(globals.eye.xyz, world);
  float h = 1.0 - exp(-max(dist - globals.eye.w, 0.0) / max(globals.climate.z, 1.0));
  return mix(color, globals.haze_color.rgb, min(h, globals.climate.w));
}

// --- Noise, dither and soft steps.

float hash11(uint n) {
  uint x = n * 747796405u + 2891336453u;
  x = ((x >> ((x >> 28u) + 4u)) ^ x) * 277803737u;
  x = (x >> 22u) ^ x;
  return float(x) / 4294967295.0;
}

float cell_hash(vec2 c) { return hash11((uint(int(c.x)) * 73856093u) ^ (uint(int(c.y)) * 19349663u)); }

float vnoise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = p - i;
  vec2 u = f * f * (3.0 - 2.0 * f);
  float a = cell_hash(i);
  float b = cell_hash(i + vec2(1.0, 0.0));
  float c = cell_hash(i + vec2(0.0, 1.0));
  float d = cell_hash(i + vec2(1.0, 1.0));
  return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

float fbm(vec2 p) {
  float v = 0.55 * vnoise(p) + 0.30 * vnoise(2.1 * p + 17.0);
#if GROUND == 0
  v += 0.15 * vnoise(4.3 * p + 41.0);
#else
  v += 0.075;
#endif
  return v;
}

// The 4 × 4 ordered-dither threshold, worked out from the bits.
float bayer(vec2 c) {
  uint x = uint(int(c.x)) & 3u;
  uint y = uint(int(c.y)) & 3u;
  uint a = x ^ y;
  uint m = ((a & 1u) << 3) | ((y & 1u) << 2) | (a & 2u) | ((y & 2u) >> 1);
  return (float(m) + 0.5) / 16.0;
}

vec3 pick(vec3 a, vec3 b, float t, float d) {
  float tt = clamp(t, 0.0, 1.0);
  vec3 soft = mix(a, b, tt);
  if (d < 0.0 || dither_amp <= 0.0) return soft;
  vec3 hard = tt > d ? b : a;
  return mix(soft, hard, dither_amp);
}

float soft_bands(float x, float n, float d) {
  float s = clamp(x, 0.0, 1.0) * n;
  float i = floor(s);
  float f = s - i;
  if (d >= 0.0) f += (d - 0.5) * 0.12 * dither_amp;
  return clamp((i + ss(0.30, 0.70, f)) / n, 0.0, 1.0);
}

// --- Land and water.

const vec3 SNOW = vec3(0.92, 0.94, 0.96);
const vec3 TUNDRA = vec3(0.64, 0.64, 0.54);
const vec3 TAIGA = vec3(0.34, 0.47, 0.37);
const vec3 COLD_STEPPE = vec3(0.64, 0.62, 0.48);
const vec3 FOREST = vec3(0.40, 0.56, 0.35);
const vec3 GRASS = vec3(0.58, 0.69, 0.40);
const vec3 STEPPE = vec3(0.73, 0.69, 0.46);
const vec3 DESERT = vec3(0.86, 0.78, 0.58);
const vec3 SAVANNA = vec3(0.75, 0.71, 0.44);
const vec3 JUNGLE = vec3(0.32, 0.51, 0.33);
const vec3 ROCK = vec3(0.60, 0.57, 0.53);
const vec3 BEACH = vec3(0.90, 0.85, 0.68);
const vec3 IRRIGATED = vec3(0.45, 0.60, 0.32);

vec3 land_biome(vec2 ps, vec2 ci, float mag, float grad, float shore, float sea, float d, float d2) {
  float lat = latitude_at(ps.y);
  float dd = max(d, 0.5);
  float dd2 = max(d2, 0.5);
  float t_noise = fbm(0.011 * ps + 5.0) - 0.5;
  float temp_lat = clamp(1.0 - abs(lat) / 90.0, 0.0, 1.0);
  float temp = temp_lat - 0.006 * mag + 0.12 * t_noise + (dd - 0.5) * 0.015 * dither_amp;
  float snowline = mix(10.0, 38.0, temp_lat);
  float cap = ss(snowline - 4.0, snowline + 2.0, mag + 6.0 * t_noise);

  if (real_here) {
    float grain = 0.0;
#if GROUND == 0
    grain = (fbm(0.9 * ps + 311.0) - 0.5) * REAL_COLOUR_GRAIN * grain_amp;
#endif
    return pick(linear_to_display(real_colour) * (1.0 + grain), SNOW, cap, d2);
  }

  float dry = 1.0;
  float moist;
  bool own = has_climate();
  if (own) {
    vec2 warp = vec2(fbm(0.008 * ps + 131.0), fbm(0.008 * ps + 211.0)) - 0.5;
    float wet = climate_at(ps + warp * CLIMATE_WARP);
    dry = 1.0 - ss(0.12, 0.30, wet);
    moist = wet + (fbm(0.016 * ps + 77.0) - 0.5) * CLIMATE_NOISE + (dd2 - 0.5) * 0.02 * dither_amp;
    moist -= ss(0.63, 0.70, temp_lat) * dry * 0.2;
  } else {
    float belt = 0.5 + 0.5 * cos(6.0 * radians(lat));
    float inland = ss(15.0, 90.0, shore);
    moist = mix(belt, fbm(0.016 * ps + 77.0), 0.5) - 0.14 * inland + (dd2 - 0.5) * 0.02 * dither_amp;
    float arid = ss(0.63, 0.70, temp_lat) * (1.0 - ss(0.15, 0.45, belt));
    moist -= 0.2 * arid;
  }

  vec3 color;
  bool canopy = false;
  bool dunes = false;
  if (temp < 0.18) {
    color = SNOW;
  } else if (temp < 0.26) {
    color = TUNDRA;
  } else if (temp < 0.34) {
    if (moist > 0.36) { color = TAIGA; canopy = true; } else { color = COLD_STEPPE; }
  } else if (temp < 0.62) {
    if (moist > 0.56) { color = FOREST; canopy = true; }
    else if (moist > 0.33) color = GRASS;
    else if (moist > 0.22) color = STEPPE;
    else { color = DESERT; dunes = true; }
  } else if (own) {
    if (moist > 0.56) { color = JUNGLE; canopy = true; }
    else if (moist > 0.45) color = GRASS;
    else if (moist > 0.24) color = SAVANNA;
    else { color = DESERT; dunes = true; }
  } else {
    if (moist > 0.62) { color = JUNGLE; canopy = true; }
    else if (moist > 0.36) color = SAVANNA;
    else { color = DESERT; dunes = true; }
  }

  float speck = cell_hash(ci);
  if (canopy) {
    if (speck > 0.6) color *= 0.93;
  } else if (speck > 0.88) {
    color *= 1.04;
  }
#if GROUND == 0
  if (dunes && fract(0.21 * (ps.x + 0.6 * ps.y) + 3.0 * fbm(0.05 * ps)) > 0.62) color *= 0.97;
#endif

  float hot = ss(0.61, 0.645, temp_lat);
  float banks = (1.0 - ss(IRRIGATED_NEAR, IRRIGATED_FAR, shore)) * ss(1.5, 4.0, sea - shore);
  color = pick(color, IRRIGATED, hot * banks * dry, d2);

  float rocky = max(ss(0.9, 1.8, grad), 0.7 * ss(26.0, 31.0, mag));
  color = pick(color, ROCK * (0.95 + 0.1 * speck), rocky, d);

  color = pick(color, SNOW, cap, d2);

  if (temp > 0.30) color = pick(color, BEACH, 1.0 - ss(1.0, 1.75, sea), d);
  return color;
}

const vec3 WATER_ABYSS = vec3(0.13, 0.32, 0.58);
const vec3 WATER_ICE = vec3(0.88, 0.92, 0.96);
const vec3 WATER_FOAM = vec3(0.90, 0.95, 0.97);
const vec3 WATER_LAKE = vec3(0.30, 0.58, 0.58);

// The water's depth bands: shelf to mid over 0..4 tiles from land, to deep over 4..10.
vec3 water_depth(float shore) {
  vec3 color = mix(vec3(0.40, 0.67, 0.82), vec3(0.28, 0.55, 0.77), ss(0.0, 4.0, shore));
  return mix(color, vec3(0.19, 0.42, 0.68), ss(4.0, 10.0, shore));
}

vec3 water_color(vec2 ps, vec2 ci, float shore, float lake, float cell, float coast, float sea, float px) {
  vec3 color = water_depth(shore);

  float far = fbm(0.004 * ps);
  float openness = ss(10.0, 40.0, shore) * mix(0.7, 1.0, ss(0.35, 0.65, far));
  color = mix(color, WATER_ABYSS, openness);
  color *= 1.0 + (far - 0.5) * 0.16;
  color = mix(color, WATER_LAKE, 0.40 * lake);

  float floes = ss(64.0, 76.0, abs(latitude_at(ps.y)) + 16.0 * (fbm(0.03 * ps) - 0.5));
  color = mix(color, WATER_ICE, floes);

  if (cell <= 1.0 && floes < 0.5) {
    float t = globals.params.x;
    float show = (1.0 - ss(1.0, 3.0, sea)) * (1.0 - ss(0.25, 0.6, px));
    if (show > 0.0 && coast < 1.0) {
      float drift = 5.0 * vnoise(0.35 * ps + vec2(0.05 * t, -0.03 * t));
      float wave = 0.5 + 0.5 * sin(0.9 * ps.x + 0.7 * ps.y + 0.7 * t + drift);
      float width = 0.3 + 0.3 * wave;
      float soft = max(0.5 * px, 0.08);
      float band = 1.0 - ss(width - soft, width + soft, coast);
      float lace = 0.8 + 0.2 * vnoise(2.3 * ps + vec2(-0.15 * t, 0.11 * t));
      color = mix(color, WATER_FOAM, band * (0.38 + 0.22 * wave) * lace * show);
    }
#if GROUND == 0
    if (shore > 2.0 && cell_hash(1.7 * ci + vec2(3.0, 11.0)) > 0.975) {
      float phase = 6.2832 * cell_hash(ci + vec2(5.0, 9.0));
      float glint = pow(0.5 + 0.5 * sin(1.1 * t + phase), 6.0);
      color += vec3(0.10, 0.10, 0.09) * glint;
    }
#endif
  }
  return color;
}

// --- Territory, borders and ground marks.

vec3 pal(uint owner) { return palette.colors[min(owner, 1023u)].rgb; }

vec3 realm_fill(vec3 base, uint owner, float light) {
  return mix(base, min(pal(owner) * (0.5 + 0.55 * light), vec3(1.0)), 0.55);
}

vec3 realm_ink(uint owner, bool selected) {
  return selected ? saturate_rgb(pal(owner), 1.4) * 0.9 : saturate_rgb(pal(owner), 1.5) * 0.5;
}

vec3 grief_wash(vec3 c, uint f) {
  float t = globals.params.x;
  if ((f & GRIEF_MOURN) != 0u) {
    float grey = dot(c, vec3(0.30, 0.59, 0.11));
    float pulse = 0.5 + 0.5 * sin(1.3 * t);
    c = mix(c, vec3(0.78 * grey), 0.74) * (0.82 - 0.24 * pulse);
  }
  if ((f & GRIEF_FLASH) != 0u) {
    bool full = (f & 256u) != 0u;
    float beat = 0.78 + 0.22 * sin(7.0 * t);
    c = mix(c, vec3(1.0, 0.84, 0.32), (full ? 0.80 : 0.40) * beat);
  }
  return c;
}

// The flag words of a tile's four neighbours (left, right, up, down): two are corners
// of the quad round the point, the other two are read.
uvec4 neighbour_flags(Quad q, uvec4 f4, ivec2 tile) {
  ivec2 off = clamp(tile - q.i0, ivec2(0), ivec2(1));
  uint across = flag_at(tile + ivec2(off.x == 1 ? 1 : -1, 0));
  uint along = flag_at(tile + ivec2(0, off.y == 1 ? 1 : -1));
  uint side = f4[(1 - off.x) + 2 * off.y];
  uint over = f4[off.x + 2 * (1 - off.y)];
  return uvec4(off.x == 1 ? side : across, off.x == 1 ? across : side, off.y == 1 ? over : along,
               off.y == 1 ? along : over);
}

bool cratered(uint f) { return (f & 128u) != 0u; }

// n4: the flags of the tile's neighbours left, right, up and down.
vec3 blast_scar(vec3 lc, ivec2 tile, uint flags, vec2 p, uvec4 n4) {
  float fleck = cell_hash(vec2(tile));
  float age = float((flags >> 5) & 3u);
  vec3 ash = mix(vec3(0.13, 0.11, 0.10), vec3(0.24, 0.20, 0.18), fleck);
  if (bayer(floor(2.0 * p)) > 0.85) ash = vec3(0.34, 0.30, 0.30);
  if (!cratered(n4.z) || !cratered(n4.x)) ash = vec3(0.56, 0.48, 0.38);
  if (!cratered(n4.w) || !cratered(n4.y)) ash = vec3(0.08, 0.07, 0.07);
  return mix(lc, ash, 0.92 - 0.24 * age);
}

vec3 territory(vec3 lc, float light, Quad quad, uvec4 o4, uvec4 f4, float g, vec2 p) {
  vec4 W = vec4(dot(quad.k, same4(o4, o4[0])), dot(quad.k, same4(o4, o4[1])), dot(quad.k, same4(o4, o4[2])),
                dot(quad.k, same4(o4, o4[3])));
  int ei = 0;
  for (int j = 1; j < 4; ++j)
    if (quad.k[j] > quad.k[ei]) ei = j;
  for (int j = 0; j < 4; ++j)
    if (W[j] > W[ei] + 0.00001) ei = j;
  uint oe = o4[ei];
  int ri = -1;
  for (int j = 0; j < 4; ++j)
    if (o4[j] != oe && (ri < 0 || W[j] > W[ri])) ri = j;

  vec3 tc = lc;
  if (oe != 0u) {
    tc = realm_fill(lc, oe, light);
    if ((f4[ei] & (GRIEF_MOURN | GRIEF_FLASH)) != 0u) tc = grief_wash(tc, f4[ei]);
  }
  if (ri >= 0) {
    uint orr = o4[ri];
    vec4 dm = same4(o4, oe) - same4(o4, orr);
    float line_d = dot(quad.k, dm) / max(length(vec2(dot(quad.kx, dm), dot(quad.ky, dm))), 1.0);
    float bw = max(0.32, 1.4 * g);
    if (oe != 0u) {
      bool mourning = (f4[ei] & GRIEF_MOURN) != 0u;
      float bwe = mourning ? max(0.9, 2.6 * g) : bw;
      float a = 1.0 - ss(bwe - 0.5 * g, bwe + 0.5 * g, line_d);
      vec3 ink = realm_ink(oe, (f4[ei] & 4u) != 0u);
      if (mourning) {
        ink = vec3(0.02, 0.02, 0.03);
        a *= 0.78 + 0.22 * step(0.5, fract(0.5 * (p.x + p.y)));
      }
      tc = mix(tc, ink, 0.92 * a);
      float rim = (1.0 - ss(bwe, bwe + max(0.10, 1.5 * g), line_d)) * (1.0 - a);
      tc = mix(tc, saturate_rgb(pal(oe), 1.2), 0.22 * rim);
    }
    vec3 oc = lc;
    if (orr != 0u) {
      vec3 ofill = realm_fill(lc, orr, light);
      vec3 oink = realm_ink(orr, (f4[ri] & 4u) != 0u);
      if ((f4[ri] & (GRIEF_MOURN | GRIEF_FLASH)) != 0u) ofill = grief_wash(ofill, f4[ri]);
      if ((f4[ri] & GRIEF_MOURN) != 0u) oink = vec3(0.02, 0.02, 0.03);
      oc = mix(ofill, oink, 0.92);
    }
    tc = mix(oc, tc, clamp(0.5 + line_d / g, 0.5, 1.0));
  }
  return tc;
}

bool has_bit(uint f, uint bit) { return (f & bit) != 0u; }

float segment_distance(vec2 f, vec2 a, vec2 b) {
  vec2 ab = b - a;
  float t = clamp(dot(f - a, ab) / max(dot(ab, ab), 1e-8), 0.0, 1.0);
  return distance(f, a + ab * t);
}

vec3 ground_marks(vec3 c, vec2 p, ivec2 tile, uint flags, uvec4 n4, bool land_tile, Quad quad, uvec4 o4, uvec4 f4,
                  float g, float px, float land_a, float d) {
  float t = globals.params.x;
  vec3 color = c;
  float age = float((flags >> 5) & 3u);

  // Burn.
  if ((flags & 128u) != 0u) {
    float burn = 0.72 - 0.22 * age;
    float grey = dot(color, vec3(0.30, 0.55, 0.15));
    color = mix(color, vec3(0.34 * grey), max(burn, 0.0));
  }

  // Rail.
  if ((flags & 8u) != 0u && land_tile) {
    vec2 f = fract(p);
    bool left = has_bit(n4.x, 8u);
    bool right = has_bit(n4.y, 8u);
    bool up = has_bit(n4.z, 8u);
    bool down = has_bit(n4.w, 8u);
    bool horizontal = left || right;
    bool vertical = up || down;
    if (!horizontal && !vertical) horizontal = true;
    const vec3 sleeper = vec3(0.36, 0.26, 0.18);
    const vec3 steel = vec3(0.42, 0.42, 0.44);
    float rw = max(0.07, 1.2 * px);
    float on = 0.0;
    vec3 col = sleeper;
    if (horizontal) {
      if (fract(4.0 * f.x) < 0.35 && f.y > 0.22 && f.y < 0.78) { on = 0.85; col = sleeper; }
      if (abs(f.y - 0.36) < rw || abs(f.y - 0.64) < rw) { on = 0.95; col = steel; }
    }
    if (vertical) {
      if (on < 0.9 && fract(4.0 * f.y) < 0.35 && f.x > 0.22 && f.x < 0.78) { on = 0.85; col = sleeper; }
      if (abs(f.x - 0.36) < rw || abs(f.x - 0.64) < rw) { on = 0.95; col = steel; }
    }
    if (px > 0.5) { on = 0.6; col = vec3(0.34, 0.31, 0.30); }
    color = mix(color, col, on * land_a);
  }

  // Trench line.
  bool tile_trench = (flags & 1024u) != 0u;
  if (land_a > 0.0 && (tile_trench || any(notEqual(f4 & uvec4(1024u), uvec4(0u))))) {
    float far = ss(0.3, 0.6, px);
    vec3 tc = color;
    if (tile_trench && land_tile && far < 1.0) {
      vec2 f = fract(p);
      vec2 arms[4];
      int n = 0;
      if (has_bit(n4.x, 1024u)) arms[n++] = vec2(-0.5, 0.0);
      if (has_bit(n4.y, 1024u)) arms[n++] = vec2(0.5, 0.0);
      if (has_bit(n4.z, 1024u)) arms[n++] = vec2(0.0, -0.5);
      if (has_bit(n4.w, 1024u)) arms[n++] = vec2(0.0, 0.5);
      if (n == 1) {
        arms[1] = -arms[0];
        n = 2;
      } else if (n == 0) {
        arms[0] = vec2(-0.5, 0.0);
        arms[1] = vec2(0.5, 0.0);
        n = 2;
      }
      vec2 run = normalize(arms[1] - arms[0]);
      int stp = abs(run.x) >= abs(run.y) ? tile.x : tile.y;
      float side = (stp & 1) == 0 ? 1.0 : -1.0;
      vec2 mid = vec2(0.5) + vec2(-run.y, run.x) * 0.15 * side;
      float dmin = 9.0;
      vec2 along = run;
      for (int j = 0; j < n; ++j) {
        vec2 end = vec2(0.5) + arms[j];
        float dj = segment_distance(f, mid, end);
        if (dj < dmin) {
          dmin = dj;
          along = normalize(end - mid);
        }
      }
      float aa = max(px, 0.02);
      float gw = max(0.17, 1.1 * px);
      float lw = max(0.16, 0.9 * px);
      float groove = 1.0 - ss(gw - aa, gw + aa, dmin);
      float lip = (1.0 - ss(gw + lw - aa, gw + lw + aa, dmin)) * (1.0 - groove);
      vec3 bag = mix(vec3(0.60, 0.51, 0.34), vec3(0.82, 0.72, 0.52), cell_hash(floor(6.0 * p)));
      vec3 dug = vec3(0.15, 0.10, 0.06);
      if ((tile.x + tile.y) % 3 == 0 && abs(dot(f - mid, along)) < max(0.06, px)) dug = vec3(0.55, 0.42, 0.26);
      tc = mix(tc, bag, 0.95 * lip);
      tc = mix(tc, dug, 0.97 * groove);
    }
    if (far > 0.0) {
      vec4 trench4 = bits4(f4, 1024u);
      float rim = ss(-0.5 * g, 0.5 * g, field_dist(quad, trench4, 0.05));
      float core = ss(-0.5 * g, 0.5 * g, field_dist(quad, trench4, 0.3));
      vec3 fc = mix(color, vec3(0.80, 0.70, 0.50), 0.85 * rim);
      fc = mix(fc, vec3(0.13, 0.08, 0.05), 0.95 * core);
      tc = mix(tc, fc, far);
    }
    color = mix(color, tc, land_a);
  }

  // Defended ground.
  vec4 def4 = bits4(f4, 16u);
  if (land_a > 0.0 && any(greaterThan(def4, vec4(0.0)))) {
    float dd = field_dist(quad, def4, 0.5);
    float inside = ss(-0.5 * g, 0.5 * g, dd) * land_a;
    int dj = 0;
    for (int j = 1; j < 4; ++j)
      if (def4[j] * quad.k[j] > def4[dj] * quad.k[dj]) dj = j;
    vec3 ink = saturate_rgb(pal(o4[dj]), 1.4) * 0.55;
    float hw = max(0.10, 1.2 * px);
    float diag = fract(0.25 * (p.x + p.y));
    float on = (diag < 0.25 * hw || diag > 1.0 - 0.25 * hw) ? 0.30 : 0.0;
    float half_w = max(0.12, 0.7 * g);
    float mid = max(0.35, half_w + 0.5 * g);
    float edge = 1.0 - ss(half_w - 0.5 * g, half_w + 0.5 * g, abs(dd - mid));
    if (fract(0.5 * (p.x + p.y)) < 0.6) on = max(on, 0.55 * edge);
    color = mix(color, ink, on * inside);
  }

  // Fallout.
  if ((flags & 1u) != 0u && (flags & 128u) == 0u) {
    float fleck = cell_hash(vec2(tile));
    float pulse = 0.5 + 0.5 * sin(1.7 * t + 6.28 * fleck);
    vec3 sick = (fleck > 0.5 ? vec3(0.44, 0.52, 0.10) : vec3(0.66, 0.72, 0.16)) * (0.88 + 0.24 * pulse);
    float on = 0.62;
    if (d >= 0.0 && bayer(floor(2.0 * p)) > 0.62 - 0.12 * age) on = 0.35;
    if (age >= 2.0 && fleck < 0.25 * age) on = 0.0;
    color = mix(color, sick, on * (1.0 - 0.22 * age));
  }

  // Closed ground.
  vec4 closed4 = bits4(f4, 2u);
  if (land_a > 0.0 && any(greaterThan(closed4, vec4(0.0)))) {
    float cov = ss(-0.5 * g, 0.5 * g, field_dist(quad, closed4, 0.5));
    float lum = dot(c, vec3(0.30, 0.55, 0.15));
    float fleck = cell_hash(vec2(tile));
    if (closed_dark()) {
      float relief = clamp(0.55 + 0.9 * lum, 0.5, 1.5);
      vec3 slate = vec3(0.111, 0.133, 0.184) * relief;
      color = mix(color, slate * (0.97 + 0.05 * fleck), 0.95 * cov * land_a);
    } else {
      vec3 shade = mix(vec3(0.60, 0.68, 0.79), vec3(0.95, 0.97, 1.0), clamp(0.25 + 1.6 * lum, 0.0, 1.0));
      color = mix(color, shade * (0.97 + 0.05 * fleck), 0.92 * cov * land_a);
    }
  }

  // Live front.
  vec4 front4 = bits4(f4, 4096u);
  if (any(greaterThan(front4, vec4(0.0)))) {
    float cov = ss(-0.5 * g, 0.5 * g, field_dist(quad, front4, 0.5));
    float tremor = 0.5 + 0.5 * sin(4.0 * t + 0.7 * (p.x + p.y));
    color = mix(color, vec3(0.10, 0.06, 0.08), (0.28 + 0.14 * tremor) * cov);
  }

  // Breach.
  if ((flags & 8192u) != 0u && land_tile) {
    vec3 ink = (flags & 16384u) != 0u ? vec3(1.0, 0.62, 0.08) : vec3(0.95, 0.14, 0.10);
    float stripe = fract(0.125 * (p.x - p.y) - 0.35 * t);
    float on = stripe < 0.3 ? 0.55 : 0.2;
    bool edge = !has_bit(n4.x, 8192u) || !has_bit(n4.y, 8192u) || !has_bit(n4.z, 8192u) || !has_bit(n4.w, 8192u);
    if (edge && fract(0.25 * (p.x + p.y)) < 0.6) on = 0.85;
    color = mix(color, ink, on * land_a);
  }

  // Hover.
  if ((flags & 2048u) != 0u) {
    float march = 0.5 + 0.5 * sin(7.0 * t - 0.9 * float(tile.x + tile.y));
    color = mix(color, vec3(1.0, 0.95, 0.80), 0.30 + 0.30 * march);
  }

  // Freshly captured ground.
  vec4 glow4 = vec4(0.0);
  vec4 heat4 = vec4(0.0);
  vec4 flick4 = vec4(0.0);
  for (int j = 0; j < 4; ++j) {
    uint stamp = f4[j] >> 16;
    uint a = (globals.map_size.w + 1u - stamp) & 0xFFFFu;
    if (stamp != 0u && a < CAPTURE_GLOW_TICKS) {
      ivec2 ct = corner(quad, j);
      glow4[j] = 1.0;
      heat4[j] = 1.0 - float(a) / 45.0;
      flick4[j] = 0.82 + 0.18 * sin(11.0 * t + 7.0 * float(ct.x) + 13.0 * float(ct.y));
    }
  }
  float lit = dot(quad.k, glow4);
  if (lit > 0.0) {
    float cov = ss(-0.5 * g, 0.5 * g, field_dist(quad, glow4, 0.5));
    float heat = dot(quad.k, heat4) / lit;
    float flick = dot(quad.k, flick4) / lit;
    vec3 hot = mix(vec3(1.0, 0.72, 0.30), vec3(1.0, 0.97, 0.88), heat);
    color = mix(color, hot, (0.20 + 0.60 * heat * heat) * flick * cov);
  }
  return color;
}
)";


constexpr std::string_view BUDGET = R"(
const float BUDGET_NOISE_SWING = 0.64;
const float BUDGET_TEMP_BAND = 0.012;
const float BUDGET_MOIST_BAND = 0.025;

// The Budget coding of the shore texel: red 128 +/- the coast distance in half tiles
// (exact to 64, then in steps of 4), green the sea distance with bit 7 for a lake.
// x signed tiles to the coast (+ land), y tiles to the sea, z 1 on water, w 1 on a lake.
vec4 budget_coast(ivec2 t) {
  uvec2 v = texelFetch(shore_tex, clamp_tile(t), 0).rg;
  int s = int(v.r) - 128;
  int a = abs(s);
  float h = a <= 64 ? float(a) : 64.0 + 4.0 * float(a - 64);
  bool water = s < 0;
  float d = h / 2.0;
  return vec4(water ? -d : d, float(v.g & 127u) / 2.0, water ? 1.0 : 0.0, float(v.g >> 7));
}

// Two independent 16-bit values from one hash.
vec2 cell_hash2(vec2 c) {
  uint x = ((uint(int(c.x)) * 73856093u) ^ (uint(int(c.y)) * 19349663u)) * 747796405u + 2891336453u;
  x = ((x >> ((x >> 28u) + 4u)) ^ x) * 277803737u;
  x = (x >> 22u) ^ x;
  return vec2(float(x >> 16u), float(x & 0xFFFFu)) / 65535.0;
}

vec2 vnoise2(vec2 p) {
  vec2 i = floor(p);
  vec2 f = p - i;
  vec2 u = f * f * (3.0 - 2.0 * f);
  vec2 a = cell_hash2(i);
  vec2 b = cell_hash2(i + vec2(1.0, 0.0));
  vec2 c = cell_hash2(i + vec2(0.0, 1.0));
  vec2 d = cell_hash2(i + vec2(1.0, 1.0));
  return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

float moist_band(float moist, float edge) { return ss(edge - BUDGET_MOIST_BAND, edge + BUDGET_MOIST_BAND, moist); }

// The land's classes of one temperature zone, coldest (0) to hottest (4).
vec3 budget_zone(int z, float moist, bool own) {
  if (z <= 0) return SNOW;
  if (z == 1) return TUNDRA;
  if (z == 2) return mix(COLD_STEPPE, TAIGA, moist_band(moist, 0.36));
  if (z == 3) {
    vec3 c = mix(DESERT, STEPPE, moist_band(moist, 0.22));
    c = mix(c, GRASS, moist_band(moist, 0.33));
    return mix(c, FOREST, moist_band(moist, 0.56));
  }
  if (own) {
    vec3 c = mix(DESERT, SAVANNA, moist_band(moist, 0.24));
    c = mix(c, GRASS, moist_band(moist, 0.45));
    return mix(c, JUNGLE, moist_band(moist, 0.56));
  }
  return mix(mix(DESERT, SAVANNA, moist_band(moist, 0.36)), JUNGLE, moist_band(moist, 0.62));
}

// The land's colour at a temperature: the zone's own colour, blended with the zone
// beyond within BUDGET_TEMP_BAND of either edge; only a pixel that near an edge works
// out the zone beyond it.
vec3 budget_zone_colour(float temp, float moist, bool own) {
  const float edges[4] = float[4](0.18, 0.26, 0.34, 0.62);
  int z = 0;
  for (int i = 0; i < 4; ++i) z += edges[i] <= temp ? 1 : 0;
  float lower = z > 0 ? edges[z - 1] : -1.0;
  float upper = z < 4 ? edges[z] : 2.0;
  vec3 color = budget_zone(z, moist, own);
  if (temp - lower < BUDGET_TEMP_BAND)
    color = mix(budget_zone(z - 1, moist, own), color, ss(lower - BUDGET_TEMP_BAND, lower + BUDGET_TEMP_BAND, temp));
  else if (upper - temp < BUDGET_TEMP_BAND)
    color = mix(color, budget_zone(z + 1, moist, own), ss(upper - BUDGET_TEMP_BAND, upper + BUDGET_TEMP_BAND, temp));
  return color;
}

vec3 budget_land(vec2 p, float mag, float grad, float shore, float sea, vec3 real) {
  float lat = latitude_at(p.y);
  vec2 nz = (vnoise2(0.013 * p + 5.0) - 0.5) * BUDGET_NOISE_SWING;
  float temp_lat = clamp(1.0 - abs(lat) / 90.0, 0.0, 1.0);
  float temp = temp_lat - 0.006 * mag + 0.12 * nz.x;
  float snowline = mix(10.0, 38.0, temp_lat);
  float cap = ss(snowline - 4.0, snowline + 2.0, mag + 6.0 * nz.x);
  if (real_here) return mix(real, SNOW, cap);

  float dry = 1.0;
  float moist;
  bool own = has_climate();
  if (own) {
    float wet = climate_at(p + nz * CLIMATE_WARP);
    dry = 1.0 - ss(0.12, 0.30, wet);
    moist = wet + nz.y * CLIMATE_NOISE - ss(0.63, 0.70, temp_lat) * dry * 0.2;
  } else {
    float belt = 0.5 + 0.5 * cos(6.0 * radians(lat));
    float inland = ss(15.0, 90.0, shore);
    moist = mix(belt, nz.y + 0.5, 0.5) - 0.14 * inland;
    float arid = ss(0.63, 0.70, temp_lat) * (1.0 - ss(0.15, 0.45, belt));
    moist -= 0.2 * arid;
  }

  vec3 color = budget_zone_colour(temp, moist, own);
  float hot = ss(0.61, 0.645, temp_lat);
  float banks = (1.0 - ss(IRRIGATED_NEAR, IRRIGATED_FAR, shore)) * ss(1.5, 4.0, sea - shore);
  color = mix(color, IRRIGATED, hot * banks * dry);
  float rocky = max(ss(0.9, 1.8, grad), 0.7 * ss(26.0, 31.0, mag));
  color = mix(color, ROCK, rocky);
  color = mix(color, SNOW, cap);
  if (temp > 0.30) color = mix(color, BEACH, 1.0 - ss(1.0, 1.75, sea));
  return color;
}

vec3 budget_water(vec2 p, float shore, float lake, float coast, float sea, float px) {
  vec3 color = water_depth(shore);
  float far = 0.5 + (vnoise(0.004 * p) - 0.5) * BUDGET_NOISE_SWING;
  float openness = ss(10.0, 40.0, shore) * mix(0.7, 1.0, ss(0.35, 0.65, far));
  color = mix(color, WATER_ABYSS, openness);
  color *= 1.0 + (far - 0.5) * 0.16;
  color = mix(color, WATER_LAKE, 0.40 * lake);

  float floes = 0.0;
  float lat = abs(latitude_at(p.y));
  if (lat > 55.0) {
    floes = ss(64.0, 76.0, lat + (vnoise(0.03 * p) - 0.5) * BUDGET_NOISE_SWING * 16.0);
    color = mix(color, WATER_ICE, floes);
  }

  float show = (1.0 - ss(1.0, 3.0, sea)) * (1.0 - ss(0.25, 0.6, px));
  if (show > 0.0 && coast < 1.0 && floes < 0.5) {
    float wave = 0.5 + 0.5 * sin(0.9 * p.x + 0.7 * p.y + 0.7 * globals.params.x);
    float width = 0.3 + 0.3 * wave;
    float soft = max(0.5 * px, 0.08);
    float band = 1.0 - ss(width - soft, width + soft, coast);
    color = mix(color, WATER_FOAM, band * (0.38 + 0.22 * wave) * show);
  }
  return color;
}

// The map's real colour at p, at the level worked out from the pixel's span px.
vec3 budget_real(vec2 p, float px) {
  float per_tile = float(textureSize(colour_tex, 0).x) / float(map_w());
  float lod = log2(max(px * per_tile, 1.0));
  return linear_to_display(textureLod(colour_tex, p / map_extent(), lod).rgb);
}

// The Budget ground's output at ground point `world`: `slope` the vertices' rise per tile
// across and down, px the pixel's span in tiles, `real` the map's real colour there
// (used where `real_here`).
vec4 budget_ground(vec3 world, vec2 slope, float px, vec3 real) {
  vec2 p = world.xz;
  float g = max(px, 0.0001);
  Quad quad = quad_at(p);

  vec4 c0 = budget_coast(corner(quad, 0));
  vec4 c1 = budget_coast(corner(quad, 1));
  vec4 c2 = budget_coast(corner(quad, 2));
  vec4 c3 = budget_coast(corner(quad, 3));
  uvec4 o4 = uvec4(owner_at(corner(quad, 0)), owner_at(corner(quad, 1)), owner_at(corner(quad, 2)),
                   owner_at(corner(quad, 3)));
  uvec4 f4 = uvec4(flag_at(corner(quad, 0)), flag_at(corner(quad, 1)), flag_at(corner(quad, 2)),
                   flag_at(corner(quad, 3)));

  ivec2 tile = clamp_tile(ivec2(floor(p)));
  ivec2 off = clamp(tile - quad.i0, ivec2(0), ivec2(1));
  int own = off.x + 2 * off.y;
  uint flags = f4[own];
  uvec4 n4 = neighbour_flags(quad, f4, tile);
  vec4 water4 = vec4(c0.z, c1.z, c2.z, c3.z);
  bool land_tile = water4[own] < 0.5;

  vec4 sd4 = vec4(c0.x, c1.x, c2.x, c3.x);
  float sd = dot(quad.k, sd4);
  float coast = field_dist(quad, sd4, 0.0);
  float sea = dot(quad.k, vec4(c0.y, c1.y, c2.y, c3.y));
  float lake = dot(quad.k, vec4(c0.w, c1.w, c2.w, c3.w)) / max(dot(quad.k, water4), 0.0001);
  float land_a = ss(-0.5 * g, 0.5 * g, coast);

  vec3 color = vec3(0.0);
  if (land_a > 0.0) {
    float mag = world.y / globals.params.z;
    float grad = length(slope) / globals.params.z;
    vec3 normal = normalize(vec3(-slope.x * RELIEF, 1.0, -slope.y * RELIEF));
    float sun_len = length(globals.sun_dir.xyz);
    float diffuse = sun_len > 0.0 ? max(dot(normal, globals.sun_dir.xyz / sun_len), 0.0) : 0.0;
    float light = LIGHT_BASE + LIGHT_SPAN * soft_bands(diffuse, LIGHT_BANDS, -1.0);
    vec3 lc = budget_land(p, mag, grad, max(sd, 0.0), sea, real) * light;
    if ((flags & 128u) != 0u) lc = blast_scar(lc, tile, flags, p, n4);
    if (all(equal(o4, uvec4(o4.x)))) {
      color = lc;
      if (o4.x != 0u) {
        color = realm_fill(lc, o4.x, light);
        if ((flags & (GRIEF_MOURN | GRIEF_FLASH)) != 0u) color = grief_wash(color, flags);
      }
    } else {
      color = territory(lc, light, quad, o4, f4, g, p);
    }
  }
  if (land_a < 1.0) color = mix(budget_water(p, max(-sd, 0.0), lake, max(-coast, 0.0), sea, g), color, land_a);
  color = ground_marks(color, p, tile, flags, n4, land_tile, quad, o4, f4, g, px, land_a, -1.0);
  return vec4(to_target(apply_haze(color, world)), 1.0);
}
)";

constexpr std::string_view ENTRIES = R"(
#ifdef WQ_ENTRY_vs_main
layout(location = 0) out vec3 v_world;

void main() {
  uvec2 t = ground_tile();
  float h = tile_height(ivec2(t));
  v_world = vec3(float(t.x) + 0.5, h, float(t.y) + 0.5);
  gl_Position = globals.view_proj * vec4(v_world, 1.0);
}
#endif

#ifdef WQ_ENTRY_fs_main
layout(location = 0) in vec3 v_world;
layout(location = 0) out vec4 out_colour;

void main() {
  vec2 p = v_world.xz;
  ivec2 tile = clamp_tile(ivec2(floor(p)));
  real_colour = texture(colour_tex, p / map_extent()).rgb;
  real_here = real_at(p);
  float px = max(fwidth(p.x), fwidth(p.y));
  grain_amp = 1.0 - ss(0.25, 0.8, px);

  // Art pixels.
  float cell = 0.0;
  float d = -1.0;
  float d2 = -1.0;
  vec2 ps = p;
  vec2 ci = floor(4.0 * p);
  dither_amp = 0.0;
  if (globals.params.w > 0.0) {
    cell = globals.params.w;
    if (2.0 * px > cell) cell *= exp2(ceil(log2(2.0 * px / cell)));
    ci = floor(p / cell);
    ps = (ci + 0.5) * cell;
    d = bayer(ci);
    d2 = bayer(ci + vec2(2.0, 1.0));
    dither_amp = DITHER * clamp(globals.params.w / cell, 0.25, 1.0);
  }

  Quad quad = quad_at(p);
  float g = max(px, 0.0001);

  // Coast.
  vec4 c0 = coast_texel(corner(quad, 0));
  vec4 c1 = coast_texel(corner(quad, 1));
  vec4 c2 = coast_texel(corner(quad, 2));
  vec4 c3 = coast_texel(corner(quad, 3));
  vec4 sd4 = vec4(c0.x, c1.x, c2.x, c3.x);
  float sd = dot(quad.k, sd4);
  float coast = field_dist(quad, sd4, 0.0);
  float sea = dot(quad.k, vec4(c0.y, c1.y, c2.y, c3.y));
  float lake = dot(quad.k, vec4(c0.w, c1.w, c2.w, c3.w)) / max(dot(quad.k, vec4(c0.z, c1.z, c2.z, c3.z)), 0.0001);
  float land_a = ss(-0.5 * g, 0.5 * g, coast);

  uvec4 o4 = uvec4(owner_at(corner(quad, 0)), owner_at(corner(quad, 1)), owner_at(corner(quad, 2)),
                   owner_at(corner(quad, 3)));
  uvec4 f4 = uvec4(flag_at(corner(quad, 0)), flag_at(corner(quad, 1)), flag_at(corner(quad, 2)),
                   flag_at(corner(quad, 3)));
  uint b = tile_byte(tile);
  uint flags = flag_at(tile);
  uvec4 n4 = neighbour_flags(quad, f4, tile);

  vec3 color = vec3(0.0);
  if (land_a > 0.0) {
    float e = max(cell, 1.0);
    float hx = (height_at(ps + vec2(e, 0.0)) - height_at(ps - vec2(e, 0.0))) / (2.0 * e);
    float hz = (height_at(ps + vec2(0.0, e)) - height_at(ps - vec2(0.0, e))) / (2.0 * e);
    float mag = height_at(ps) / globals.params.z;
    float grad = length(vec2(hx, hz)) / globals.params.z;

    float near = 1.0 - ss(60.0, 220.0, distance(globals.eye.xyz, v_world));
    float rugged = ss(8.0, 22.0, mag) * near * 0.05;
    vec2 bump = vec2(0.0);
    if (rugged > 0.0) {
      float base = fbm(0.6 * ps);
      bump = vec2(fbm(0.6 * (ps + vec2(0.5, 0.0))) - base, fbm(0.6 * (ps + vec2(0.0, 0.5))) - base) / 0.5;
    }
    vec3 normal = normalize(vec3(-hx * RELIEF - bump.x * rugged, 1.0, -hz * RELIEF - bump.y * rugged));
    // A frame without a sun direction has no direct light.
    float sun_len = length(globals.sun_dir.xyz);
    float diffuse = sun_len > 0.0 ? max(dot(normal, globals.sun_dir.xyz / sun_len), 0.0) : 0.0;
    float light = LIGHT_BASE + LIGHT_SPAN * soft_bands(diffuse, LIGHT_BANDS, d);

    vec3 lc = land_biome(ps, ci, mag, grad, max(sd, 0.0), sea, d, d2) * light;
    if ((flags & 128u) != 0u) lc = blast_scar(lc, tile, flags, p, n4);
    color = territory(lc, light, quad, o4, f4, g, p);
  }
  if (land_a < 1.0) {
    vec3 wc = water_color(ps, ci, max(-sd, 0.0), lake, cell, max(-coast, 0.0), sea, g);
    color = mix(wc, color, land_a);
  }
  color = ground_marks(color, p, tile, flags, n4, (b & 128u) != 0u, quad, o4, f4, g, px, land_a, d);
  out_colour = vec4(to_target(apply_haze(color, v_world)), 1.0);
}
#endif

#ifdef WQ_ENTRY_vs_budget
layout(location = 0) out vec3 v_world;
layout(location = 1) out vec2 v_slope;

void main() {
  ivec2 t = ivec2(ground_tile());
  float h = tile_height(t);
  v_world = vec3(float(t.x) + 0.5, h, float(t.y) + 0.5);
  gl_Position = globals.view_proj * vec4(v_world, 1.0);
  v_slope = vec2(tile_height(t + ivec2(1, 0)) - tile_height(t - ivec2(1, 0)),
                 tile_height(t + ivec2(0, 1)) - tile_height(t - ivec2(0, 1))) * 0.5;
}
#endif

#ifdef WQ_ENTRY_fs_budget
layout(location = 0) in vec3 v_world;
layout(location = 1) in vec2 v_slope;
layout(location = 0) out vec4 out_colour;

void main() {
  vec2 p = v_world.xz;
  real_here = real_at(p);
  float px = max(fwidth(p.x), fwidth(p.y));
  vec3 real = vec3(0.0);
  if (real_here) real = budget_real(p, px);
  out_colour = budget_ground(v_world, v_slope, px, real);
}
#endif
)";

}  // namespace

std::string_view terrain_program() {
  static const std::string text = [] {
    std::string body(COMMON);
    body += "\n#if defined(WQ_ENTRY_vs_main) || defined(WQ_ENTRY_vs_budget)\n";
    body += VERTEX;
    // The Budget ground's helpers; a probe of them defines WQ_BUDGET_FRAGMENT itself.
    body += "#endif\n#if defined(WQ_ENTRY_fs_budget)\n#define WQ_BUDGET_FRAGMENT 1\n#endif\n";
    body += "#if defined(WQ_ENTRY_fs_main) || defined(WQ_BUDGET_FRAGMENT)\n";
    body += FRAGMENT;
    body += "#endif\n#ifdef WQ_BUDGET_FRAGMENT\n";
    body += BUDGET;
    body += "#endif\n";
    body += ENTRIES;
    return shaders::world_program(body);
  }();
  return text;
}

}  // namespace wq::render
