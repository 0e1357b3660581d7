#include "wq_render/camera.h"

#include <algorithm>
#include <cmath>

#include "wq_base/numeric.h"

namespace wq::render {

namespace {

Vec3 add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 scale(Vec3 a, f32 k) { return {a.x * k, a.y * k, a.z * k}; }
f32 dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 normalize(Vec3 a) { return scale(a, 1.0f / std::sqrt(dot(a, a))); }

// Clamps into [lo, hi]; not-a-number gives lo, so a broken value cannot spread.
f32 clamp_f(f32 v, f32 lo, f32 hi) {
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

f32 side(u32 pixels) { return static_cast<f32>(std::max(pixels, 1u)); }

using Mat4 = std::array<f32, 16>;  // column-major: m[column * 4 + row]

Mat4 multiply(const Mat4& a, const Mat4& b) {
  Mat4 m{};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      f32 s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a[k * 4 + r] * b[c * 4 + k];
      m[c * 4 + r] = s;
    }
  return m;
}

}  // namespace

Vec3 Camera::eye() const {
  const f32 cp = std::cos(pitch);
  return {target.x + distance * std::sin(yaw) * cp, target.y + distance * std::sin(pitch),
          target.z + distance * std::cos(yaw) * cp};
}

void Camera::clamp_to_map(f32 map_width, f32 map_height) {
  target.x = clamp_f(target.x, 0.0f, std::fmax(map_width, 0.0f));
  target.y = 0.0f;
  target.z = clamp_f(target.z, 0.0f, std::fmax(map_height, 0.0f));
  pitch = clamp_f(pitch, CAMERA_MIN_PITCH, CAMERA_MAX_PITCH);
  distance = clamp_f(distance, CAMERA_MIN_DISTANCE, CAMERA_MAX_DISTANCE);
}

void Camera::tilt(f32 delta) { pitch = clamp_f(pitch + delta, CAMERA_MIN_PITCH, CAMERA_MAX_PITCH); }

void Camera::zoom(f32 factor) { distance = clamp_f(distance * factor, CAMERA_MIN_DISTANCE, CAMERA_MAX_DISTANCE); }

Camera fit_camera(f32 map_width, f32 map_height) {
  f32 wide = FRAMING_FACTOR * map_width;
  f32 d = std::fmax(wide, map_height);
  if (std::isnan(d)) d = wide;
  Camera c;
  c.target = {map_width / 2.0f, 0.0f, map_height / 2.0f};
  c.distance = clamp_f(d, CAMERA_MIN_DISTANCE, CAMERA_MAX_DISTANCE);
  c.yaw = 0.0f;
  c.pitch = FRAMING_PITCH;
  return c;
}

f32 units_per_pixel(const Camera& camera, u32 /*viewport_width*/, u32 viewport_height) {
  return camera.distance * 2.0f * TAN_HALF_FOV / side(viewport_height);
}

CameraAxes camera_axes(const Camera& camera) {
  const Vec3 f = normalize(sub(camera.target, camera.eye()));
  const Vec3 s = normalize(cross(f, {0.0f, 1.0f, 0.0f}));
  const Vec3 u = cross(s, f);
  return {f, s, u};
}

std::array<f32, 16> view_proj_for_aspect(const Camera& camera, f32 aspect) {
  const f32 a = std::fmax(aspect, MIN_ASPECT);
  const Vec3 eye = camera.eye();
  const CameraAxes ax = camera_axes(camera);
  const Vec3 f = ax.forward, s = ax.right, u = ax.up;
  // Rows (s, -s.eye), (u, -u.eye), (-f, f.eye), (0, 0, 0, 1), stored by columns.
  const Mat4 view = {s.x, u.x, -f.x, 0.0f,  //
                     s.y, u.y, -f.y, 0.0f,  //
                     s.z, u.z, -f.z, 0.0f,  //
                     -dot(s, eye), -dot(u, eye), dot(f, eye), 1.0f};
  // Infinite far plane, reverse depth: depth 1 at the near plane, 0 at infinity.
  const Mat4 proj = {FOCAL_FACTOR / a, 0.0f, 0.0f, 0.0f,  //
                     0.0f, FOCAL_FACTOR, 0.0f, 0.0f,      //
                     0.0f, 0.0f, 0.0f, -1.0f,             //
                     0.0f, 0.0f, NEAR_PLANE, 0.0f};
  return multiply(proj, view);
}

ViewProj view_proj(const Camera& camera, u32 viewport_width, u32 viewport_height) {
  ViewProj vp;
  vp.width = side(viewport_width);
  vp.height = side(viewport_height);
  vp.matrix = view_proj_for_aspect(camera, vp.width / vp.height);
  return vp;
}

Ray screen_ray(const Camera& camera, u32 viewport_width, u32 viewport_height, f32 pixel_x, f32 pixel_y) {
  const f32 w = side(viewport_width);
  const f32 h = side(viewport_height);
  const f32 ndc_x = 2.0f * pixel_x / w - 1.0f;
  const f32 ndc_y = 1.0f - 2.0f * pixel_y / h;
  const CameraAxes ax = camera_axes(camera);
  const Vec3 d = add(add(ax.forward, scale(ax.right, ndc_x * TAN_HALF_FOV * w / h)), scale(ax.up, ndc_y * TAN_HALF_FOV));
  return {camera.eye(), normalize(d)};
}

std::optional<ScreenPoint> project_to_screen(const Camera& camera, u32 viewport_width, u32 viewport_height, Vec3 p) {
  const ViewProj vp = view_proj(camera, viewport_width, viewport_height);
  const Mat4& m = vp.matrix;
  const f32 cx = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  const f32 cy = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  const f32 cw = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  if (!(cw > 1e-6f)) return std::nullopt;
  return ScreenPoint{(1.0f + cx / cw) * 0.5f * vp.width, (1.0f - cy / cw) * 0.5f * vp.height};
}

std::optional<GroundPoint> pick_ground(const Heightfield& field, const Camera& camera, u32 viewport_width,
                                       u32 viewport_height, f32 pixel_x, f32 pixel_y) {
  const Ray ray = screen_ray(camera, viewport_width, viewport_height, pixel_x, pixel_y);
  const Vec3 o = ray.origin;
  const Vec3 d = ray.direction;
  if (!(d.y < -1e-6f)) return std::nullopt;
  const f32 t_plane = -o.y / d.y;
  if (!(t_plane > 0.0f)) return std::nullopt;
  auto at = [&](f32 t) { return add(o, scale(d, t)); };

  f32 t = t_plane;
  if (field.max_height > 0.0f) {
    const f32 top = field.max_height + 0.01f;
    const f32 t0 = top < o.y ? std::fmax((top - o.y) / d.y, 0.0f) : 0.0f;
    const f32 span = t_plane - t0;
    const u32 n = sat_cast<u32>(std::ceil(2.0f * span));
    const u32 steps = n == 0 ? 1 : std::min(n, 256u);
    const f32 step = span / static_cast<f32>(steps);
    for (u32 i = 1; i <= steps; ++i) {
      const f32 ti = t0 + static_cast<f32>(i) * step;
      const Vec3 p = at(ti);
      if (ground_height(field, p.x, p.z) < p.y) continue;
      f32 lo = t0 + static_cast<f32>(i - 1) * step;
      f32 hi = ti;
      for (int k = 0; k < 8; ++k) {
        const f32 mid = (lo + hi) / 2.0f;
        const Vec3 q = at(mid);
        if (q.y > ground_height(field, q.x, q.z))
          lo = mid;
        else
          hi = mid;
      }
      t = (lo + hi) / 2.0f;
      break;
    }
  }
  const Vec3 p = at(t);
  const f32 w = static_cast<f32>(field.width);
  const f32 h = static_cast<f32>(field.height);
  if (p.x < -1.0f || p.z < -1.0f || p.x > w + 1.0f || p.z > h + 1.0f) return std::nullopt;
  return GroundPoint{std::clamp(p.x, 0.0f, w), std::clamp(p.z, 0.0f, h)};
}

TargetSize scaled_size(u32 width, u32 height, f32 scale_factor) {
  const f64 s = (scale_factor >= 0.995f || !std::isfinite(scale_factor)) ? 1.0 : std::fmax(scale_factor, 0.4f);
  auto one = [s](u32 n) {
    u32 v = sat_cast<u32>(std::round(static_cast<f64>(n) * s));
    if (v == 0) v = 1;
    return std::min(v, std::max(n, 1u));
  };
  return {one(width), one(height)};
}

}  // namespace wq::render
