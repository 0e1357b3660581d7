// The backdrop's incoming shot: what each moment of the beat appends and how
// the camera shakes.
#include "wq_view/backdrop/incoming_shot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wq::view {
namespace {

f32 shot_gap(render::Vec3 a, render::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

render::Camera backdrop_camera(f32 pitch) {
  render::Camera c;
  c.target = {100, 0, 100};
  c.distance = 100;
  c.pitch = pitch;
  return c;
}

// The far distance of the path for a camera looking down at the ground.
f32 far_distance(const render::Camera& c) {
  const render::CameraAxes ax = render::camera_axes(c);
  const render::Vec3 d{ax.forward.x + 0.255342f * ax.right.x + 0.223619f * ax.up.x,
                       ax.forward.y + 0.255342f * ax.right.y + 0.223619f * ax.up.y,
                       ax.forward.z + 0.255342f * ax.right.z + 0.223619f * ax.up.z};
  const f32 dy = d.y / std::hypot(d.x, d.y, d.z);
  return dy < -0.05f ? (c.eye().y - 6.0f) / -dy : 1.6f * c.distance;
}

TEST(BackdropIncomingShot, TheBeatsMoments) {
  struct Case {
    const char* name;
    std::optional<f32> t;
    usize projectiles, puffs, flashes;
    f32 flash_alpha;
  };
  const Case cases[] = {
      {"no shot running", std::nullopt, 0, 0, 0, 0},
      {"t = 0.1: nothing yet", 0.1f, 0, 0, 0, 0},
      {"t = 0.2: far out, no puffs", 0.2f, 1, 0, 0, 0},
      {"t = 1.0: on its way with its trail", 1.0f, 1, 14, 0, 0},
      {"t = 1.6: the full flash", 1.6f, 0, 0, 1, -2.4f},
      {"t = 1.75: the flash fading", 1.75f, 0, 0, 1, -1.2f},
      {"t = 2.0: no flash", 2.0f, 0, 0, 0, 0},
  };
  const render::Camera camera = backdrop_camera(0.9599311f);
  for (const Case& c : cases) {
    std::vector<render::Instance> out;
    backdrop_incoming_shot(camera, c.t, 1.0f, out);
    usize projectiles = 0, puffs = 0, flashes = 0;
    f32 alpha = 0;
    for (const render::Instance& i : out) {
      projectiles += i.mesh == 8 ? 1 : 0;
      puffs += i.mesh == 17 ? 1 : 0;
      if (i.mesh == 9) {
        ++flashes;
        alpha = i.colour[3];
      }
    }
    EXPECT_EQ(projectiles, c.projectiles) << c.name;
    EXPECT_LE(puffs, 14u) << c.name;
    EXPECT_EQ(puffs > 0, c.puffs > 0) << c.name;
    EXPECT_EQ(flashes, c.flashes) << c.name;
    EXPECT_NEAR(alpha, c.flash_alpha, 1e-4) << c.name;
    EXPECT_LE(out.size(), 16u) << c.name;
  }
}

TEST(BackdropIncomingShot, FarDistanceAndTheShake) {
  struct Case {
    const char* name;
    f32 pitch;
  };
  const Case cases[] = {{"looking down at the ground", 0.9599311f}, {"looking up", -0.4f}};
  for (const Case& c : cases) {
    const render::Camera camera = backdrop_camera(c.pitch);
    std::vector<render::Instance> out;
    backdrop_incoming_shot(camera, 0.2f, 1.0f, out);
    ASSERT_EQ(out.size(), 1u) << c.name;
    const f32 want = std::max(far_distance(camera), 0.9f * 2.2f + 0.6f + 1.0f);
    EXPECT_NEAR(shot_gap(out[0].position, camera.eye()), want, 1e-3f * want) << c.name;
  }
  const render::Camera up = backdrop_camera(-0.4f);
  EXPECT_FLOAT_EQ(far_distance(up), 160.0f) << "a rising aim flies from 1.6 camera distances";

  const render::Camera camera = backdrop_camera(0.9599311f);
  std::vector<render::Instance> out;
  const render::Camera at_burst = backdrop_incoming_shot(camera, 1.6f, 1.0f, out);
  EXPECT_EQ(at_burst.target, camera.target) << "the shake starts at amplitude 0";
  const render::Camera later = backdrop_incoming_shot(camera, 2.0f, 1.0f, out);
  EXPECT_NEAR(shot_gap(later.target, camera.target), 0.0f, 1e-5f) << "0.7 x 0.125 x sin(4 pi) is about 0";
  const render::Camera shaking = backdrop_incoming_shot(camera, 1.65f, 1.0f, out);
  const f32 e = 0.05f, fade = 1.0f - e / 0.8f;
  EXPECT_NEAR(shot_gap(shaking.target, camera.target), 0.7f * fade * fade * fade * std::sin(2.0f * 3.14159265f * 5.0f * e),
              1e-4f);
  const render::Camera after = backdrop_incoming_shot(camera, 2.5f, 1.0f, out);
  EXPECT_EQ(after.target, camera.target);
}

}  // namespace
}  // namespace wq::view
