// Mesh instances: softly banded Lambert light, ground marks draped over the heights,
// the Wanderburg's running treads, glow as added light, blob shadows and distance haze.

#include "wq_render/shaders.h"
#include "wq_render/shaders/prelude.h"

namespace wq::render {

std::string_view instances_program() {
  static const std::string text = shaders::world_program(R"(
// Mesh kinds and constants; they equal the CPU side's.
const uint MESH_MARKER = 10u;
const uint MESH_TREADS = 52u;
const float TREAD_RUN_FROM = -1.71;
const float TREAD_RUN_TO = 1.61;
const float TREAD_SPLIT = 0.26;
const uint MESH_BAND = 53u;
const float BAND_INNER = 0.96;
const uint MESH_DOT = 54u;
const uint MESH_DISC = 60u;
const uint MESH_RING = 61u;
const uint MESH_SHADOW = 65535u;
const float SHADOW_LIFT = 0.12;

float haze_at(vec3 w) {
  float d = distance(globals.eye.xyz, w);
  float h = 1.0 - exp(-max(d - globals.eye.w, 0.0) / max(globals.climate.z, 1.0));
  return min(h, globals.climate.w);
}

vec3 apply_haze(vec3 c, vec3 w) { return mix(c, globals.haze_color.rgb, haze_at(w)); }

#ifdef WQ_ENTRY_vs_main
layout(binding = 1) uniform usampler2D heights_tex;

layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_color;
layout(location = 3) in float a_tint;
layout(location = 4) in vec3 a_ipos;
layout(location = 5) in float a_yaw;
layout(location = 6) in vec4 a_icolor;
layout(location = 7) in float a_scale;
layout(location = 8) in uint a_mesh;
layout(location = 9) in uvec2 a_attitude;

layout(location = 0) out vec3 v_normal;
layout(location = 1) out vec4 v_colour;
layout(location = 2) out vec3 v_world;
layout(location = 3) out vec2 v_local;
layout(location = 4) flat out uint v_mesh;

float height_texel(ivec2 t) { return float(texelFetch(heights_tex, t, 0).r) * globals.params.y; }

// The ground under world point p = (x, z), bilinear between tile centres as the terrain is.
float ground_at(vec2 p) {
  vec2 q = p - vec2(0.5);
  vec2 i = floor(q);
  vec2 f = q - i;
  vec2 last = vec2(globals.map_size.xy) - 1.0;
  ivec2 a = ivec2(clamp(i, vec2(0.0), last));
  ivec2 b = ivec2(clamp(i + 1.0, vec2(0.0), last));
  float h00 = height_texel(ivec2(a.x, a.y));
  float h10 = height_texel(ivec2(b.x, a.y));
  float h01 = height_texel(ivec2(a.x, b.y));
  float h11 = height_texel(ivec2(b.x, b.y));
  return mix(mix(h00, h10, f.x), mix(h01, h11, f.x), f.y);
}

// Roll about x, then pitch about z, then yaw about y.
vec3 turn(vec3 v, float roll, float pitch, float c, float s) {
  float cr = cos(roll), sr = sin(roll);
  v = vec3(v.x, v.y * cr - v.z * sr, v.y * sr + v.z * cr);
  float cp = cos(pitch), sp = sin(pitch);
  v = vec3(v.x * cp - v.y * sp, v.x * sp + v.y * cp, v.z);
  return vec3(v.x * c - v.z * s, v.y, v.x * s + v.z * c);
}

void vs_main() {
  float c = cos(a_yaw);
  float s = sin(a_yaw);
  float roll = uintBitsToFloat(a_attitude.y);
  float pitch = uintBitsToFloat(a_attitude.x);
  vec3 pos = a_pos;

  // Bands carry their width share in the pitch slot and have no pitch.
  if (a_mesh == MESH_BAND || a_mesh == MESH_RING) {
    float w = pitch;
    pitch = 0.0;
    float r = length(pos.xz);
    if (w > 0.0 && r > 0.0 && r < 0.5 * (BAND_INNER + 1.0)) pos.xz = pos.xz / r * (1.0 - w);
  }
  // Tread links run along the track, the upper run toward the bow; a link past an end
  // is flattened against it.
  if (a_mesh == MESH_TREADS) {
    float scroll = pos.z < 0.0 ? a_icolor.r : a_icolor.g;
    float dir = pos.y > TREAD_SPLIT ? 1.0 : -1.0;
    pos.x = clamp(pos.x + dir * scroll, TREAD_RUN_FROM, TREAD_RUN_TO);
  }

  vec3 rp = turn(pos, roll, pitch, c, s);
  vec3 rn = turn(a_normal, roll, pitch, c, s);
  vec3 world = a_ipos + rp * a_scale;

  if (globals.map_size.x > 0u) {
    bool draped = a_mesh == MESH_MARKER || a_mesh == MESH_BAND || a_mesh == MESH_DOT || a_mesh == MESH_DISC ||
                  a_mesh == MESH_RING;
    if (draped) {
      float above = a_ipos.y - ground_at(a_ipos.xz);
      world.y = ground_at(world.xz) + above + rp.y;
    } else if (a_mesh == MESH_SHADOW) {
      world.y = ground_at(world.xz) + SHADOW_LIFT;
    }
  }

  gl_Position = globals.view_proj * vec4(world, 1.0);
  v_normal = rn;
  vec3 rgb;
  float opacity;
  if (a_tint < 0.0) {
    opacity = -a_tint;
    rgb = a_color * a_icolor.rgb;
  } else {
    opacity = 1.0;
    rgb = mix(a_color, a_icolor.rgb, max(a_tint, 0.0));
  }
  v_colour = vec4(rgb, a_icolor.a * opacity);
  v_world = world;
  v_local = a_pos.xz;
  v_mesh = a_mesh;
}

void main() { vs_main(); }
#endif

#ifdef WQ_ENTRY_fs_main
layout(location = 0) in vec3 v_normal;
layout(location = 1) in vec4 v_colour;
layout(location = 2) in vec3 v_world;
layout(location = 3) in vec2 v_local;
layout(location = 4) flat in uint v_mesh;
layout(location = 0) out vec4 out_colour;

void fs_main() {
  vec3 rgb = v_colour.rgb;
  float a = v_colour.a;
  if (v_mesh == MESH_SHADOW) {
    float soft = 1.0 - wq_smoothstep(0.45, 1.0, length(v_local));
    out_colour = vec4(0.0, 0.0, 0.0, a * soft * (1.0 - haze_at(v_world)));
    return;
  }
  if (a < 0.0) {
    // Glow: light added unconverted, with alpha 1, softer toward the rim of a ball.
    vec3 v = normalize(globals.eye.xyz - v_world);
    float facing = abs(dot(normalize(v_normal), v));
    float k = -a * facing * facing * (1.0 - haze_at(v_world));
    out_colour = vec4(clamp(rgb, 0.0, 1.0) * k, 1.0);
    return;
  }
  if (v_mesh == MESH_DOT || v_mesh == MESH_DISC || v_mesh == MESH_RING) {
    out_colour = vec4(to_target(apply_haze(rgb, v_world)), a);
    return;
  }
  // A frame without a sun has sun_dir 0: no direct light rather than NaN.
  vec3 sun = dot(globals.sun_dir.xyz, globals.sun_dir.xyz) > 0.0 ? normalize(globals.sun_dir.xyz) : vec3(0.0);
  vec3 n = normalize(v_normal);
  float diff = max(dot(n, sun), 0.0);
  float s4 = 4.0 * diff;
  float banded = (floor(s4) + wq_smoothstep(0.3, 0.7, fract(s4))) / 4.0;
  float shade = 0.45 + 0.65 * banded;
  if ((globals.map_size.z & 1u) != 0u) shade = 0.36 + 0.78 * banded + 0.08 * max(n.y, 0.0);
  out_colour = vec4(to_target(apply_haze(rgb * shade, v_world)), a);
}

void main() { fs_main(); }
#endif
)");
  return text;
}

}  // namespace wq::render
