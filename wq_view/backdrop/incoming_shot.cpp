#include "wq_view/backdrop/incoming_shot.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace wq::view {

namespace {

using render::Vec3;

Vec3 shot_add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 shot_times(Vec3 a, f32 k) { return {a.x * k, a.y * k, a.z * k}; }
Vec3 shot_unit(Vec3 a) {
  const f32 n = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return n > 0 ? shot_times(a, 1.0f / n) : a;
}

struct ShotPathFrame {
  Vec3 eye;
  render::CameraAxes axes;
  f32 near = 0, far = 0;

  Vec3 direction(f32 k) const {
    return shot_unit(shot_add(axes.forward, shot_add(shot_times(axes.right, std::tan(0.25f * k)), shot_times(axes.up, std::tan(0.22f * k)))));
  }
  render::Instance at(f32 q, std::array<f32, 4> colour, f32 scale, u32 mesh) const {
    const Vec3 n = direction((q - near) / (far - near));
    render::Instance i;
    i.position = shot_add(eye, shot_times(n, q));
    i.yaw = std::atan2(-n.z, -n.x);
    i.colour = colour;
    i.scale = scale;
    i.mesh = mesh;
    i.attitude = {std::bit_cast<u32>(std::asin(std::clamp(-n.y, -1.0f, 1.0f))), 0};
    return i;
  }
};

}  // namespace

render::Camera backdrop_incoming_shot(const render::Camera& camera, std::optional<f32> t, f32 s,
                                      std::vector<render::Instance>& instances) {
  if (!t) return camera;
  const f32 size = 2.2f * s;
  ShotPathFrame path{.eye = camera.eye(), .axes = render::camera_axes(camera), .near = 0.9f * size + 0.6f};
  const Vec3 aim =
      shot_unit(shot_add(path.axes.forward, shot_add(shot_times(path.axes.right, 0.255342f), shot_times(path.axes.up, 0.223619f))));
  const f32 far = aim.y < -0.05f ? (path.eye.y - 6.0f) / -aim.y : 1.6f * camera.distance;
  path.far = std::max(far, path.near + 1.0f);

  if (*t >= 0.2f && *t < 1.6f) {
    const f32 p = std::clamp((*t - 0.2f) / 1.4f, 0.0f, 1.0f);
    const f32 q = path.far + p * p * p * (path.near - path.far);
    instances.push_back(path.at(q, {0.768627f, 0.8f, 0.870588f, 1.0f}, size, 8));
    const f32 a = q;  // the path's directions are unit vectors
    for (u32 j = 0; j < 14; ++j) {
      const f32 fj = static_cast<f32>(j);
      const f32 d = (1.0f + 0.07f * (fj + 1.0f)) * a;
      if (d > path.far) break;
      instances.push_back(path.at(d, {0.823039f, 0.845f, 0.89441f, 0.6f - 0.03f * fj}, size * (0.7f + 0.1f * fj), 17));
    }
  }
  if (*t >= 1.6f && *t < 1.9f) {
    const f32 e = *t - 1.6f;
    render::Instance flash;
    flash.position = shot_add(path.eye, shot_times(path.direction(0.0f), 0.6f));
    flash.colour = {1.0f, 0.97f, 0.9f, -std::max((1.0f - e / 0.3f) * 2.4f, 0.0f)};
    flash.scale = 3.0f * s;
    flash.mesh = 9;
    instances.push_back(flash);
  }
  render::Camera shaken = camera;
  if (*t >= 1.6f && *t < 2.4f) {
    const f32 e = *t - 1.6f;
    const f32 fade = 1.0f - e / 0.8f;
    const f32 amplitude = 0.7f * fade * fade * fade * std::sin(2.0f * std::numbers::pi_v<f32> * 5.0f * e);
    shaken.target = shot_add(camera.target, shot_times(path.axes.right, amplitude));
  }
  return shaken;
}

}  // namespace wq::view
