// Screen points cast onto the ground plane, and the camera moved by one or two
// pointers: drags, pinches and twists.
#include "wq_view/camera_gesture.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace wq::view {
namespace {

constexpr u32 W = 960, H = 540;

render::Camera camera_at(f32 distance, f32 pitch = 0.9f, f32 yaw = 0.3f) {
  render::Camera c;
  c.target = {500, 0, 400};
  c.distance = distance;
  c.pitch = pitch;
  c.yaw = yaw;
  return c;
}

TEST(CameraGesture, ADragKeepsTheGrabbedGroundUnderThePointer) {
  render::Camera c = camera_at(300);
  const ScreenXY from{300, 200}, to{520, 330};
  const auto grabbed = ground_point_at(c, W, H, from);
  ASSERT_TRUE(grabbed);
  const ScreenXY a[] = {from}, b[] = {to};
  ASSERT_TRUE(camera_gesture(c, W, H, a, b));
  const auto now = ground_point_at(c, W, H, to);
  ASSERT_TRUE(now);
  EXPECT_NEAR(now->x, grabbed->x, 1e-2);
  EXPECT_NEAR(now->z, grabbed->z, 1e-2);
}

TEST(CameraGesture, TheSkyAndFarGroundDragByTheScreenCentre) {
  // A low camera: the top rows look above the horizon.
  render::Camera c = camera_at(300, 0.3f);
  ASSERT_FALSE(ground_point_at(c, W, H, {480, 5}));
  const render::Vec3 before = c.target;
  const ScreenXY a[] = {{480, 5}}, b[] = {{480, 45}};
  ASSERT_TRUE(camera_gesture(c, W, H, a, b));
  // The centre moved by the finger's motion: the ground under it shifted.
  const auto centre = ground_point_at(camera_at(300, 0.3f), W, H, {480, 270});
  const auto moved = ground_point_at(camera_at(300, 0.3f), W, H, {480, 310});
  ASSERT_TRUE(centre && moved);
  EXPECT_NEAR(c.target.x - before.x, centre->x - moved->x, 1e-3);
  EXPECT_NEAR(c.target.z - before.z, centre->z - moved->z, 1e-3);

  // Looking at the horizon only: not even the centre hits the ground.
  render::Camera flat = camera_at(300, 0.0f);
  const render::Vec3 still = flat.target;
  const ScreenXY up_a[] = {{480, 100}}, up_b[] = {{480, 140}};
  EXPECT_FALSE(camera_gesture(flat, W, H, up_a, up_b));
  EXPECT_EQ(flat.target, still);
}

TEST(CameraGesture, PinchesZoomWithinTheLimitsAndTwistsTurn) {
  render::Camera c = camera_at(10, 1.5f, 0.0f);
  // Two fingers spreading to twice their distance: the distance halves, but not below 8.
  const ScreenXY a[] = {{430, 270}, {530, 270}}, b[] = {{380, 270}, {580, 270}};
  ASSERT_TRUE(camera_gesture(c, W, H, a, b));
  EXPECT_FLOAT_EQ(c.distance, 8.0f);

  // Two fingers on one ground point: no zoom and no turn, but a pan.
  render::Camera same = camera_at(300, 1.2f, 0.5f);
  const ScreenXY s_a[] = {{400, 270}, {400, 270}}, s_b[] = {{450, 300}, {450, 300}};
  ASSERT_TRUE(camera_gesture(same, W, H, s_a, s_b));
  EXPECT_FLOAT_EQ(same.distance, 300.0f);
  EXPECT_FLOAT_EQ(same.yaw, 0.5f);
  EXPECT_NE(same.target, camera_at(300, 1.2f, 0.5f).target);

  // A quarter turn of the two fingers on the ground turns the yaw by a quarter, within [0, 2π).
  constexpr f32 TAU = 2 * std::numbers::pi_v<f32>;
  render::Camera turn = camera_at(300, 1.5f, 0.1f);
  const auto p0 = ground_point_at(turn, W, H, {380, 270});
  const auto p1 = ground_point_at(turn, W, H, {580, 270});
  ASSERT_TRUE(p0 && p1);
  // Screen points whose ground points are the first pair turned by +π/2 about their middle.
  const f32 mx = (p0->x + p1->x) / 2, mz = (p0->z + p1->z) / 2;
  auto screen_of = [&](f32 x, f32 z) {
    const auto s = render::project_to_screen(turn, W, H, {x, 0, z});
    return ScreenXY{s->x, s->y};
  };
  const ScreenXY t_a[] = {{380, 270}, {580, 270}};
  const ScreenXY t_b[] = {screen_of(mx + (p0->z - mz) * -1, mz + (p0->x - mx)),
                          screen_of(mx + (p1->z - mz) * -1, mz + (p1->x - mx))};
  ASSERT_TRUE(camera_gesture(turn, W, H, t_a, t_b));
  const f32 expected = 0.1f + std::numbers::pi_v<f32> / 2;
  EXPECT_NEAR(turn.yaw, expected, 1e-3);
  EXPECT_GE(turn.yaw, 0.0f);
  EXPECT_LT(turn.yaw, TAU);
}

TEST(CameraGesture, AHitWithinACircleFallsBackToTheCircle) {
  render::Camera c = camera_at(300, 0.3f);
  const render::GroundPoint centre{500, 400};
  // Above the horizon: the point on the circle in the ray's horizontal direction.
  const render::GroundPoint far = ground_hit_within(c, W, H, {480, 5}, centre, 50);
  EXPECT_NEAR(std::hypot(far.x - centre.x, far.z - centre.z), 50.0f, 1e-2);
  const render::Ray ray = render::screen_ray(c, W, H, 480, 5);
  EXPECT_GT((far.x - ray.origin.x) * ray.direction.x + (far.z - ray.origin.z) * ray.direction.z, 0.0f);
  // A hit inside the circle is the hit.
  const auto hit = ground_point_at(c, W, H, {480, 270});
  ASSERT_TRUE(hit);
  const render::GroundPoint near = ground_hit_within(c, W, H, {480, 270}, *hit, 50);
  EXPECT_FLOAT_EQ(near.x, hit->x);
  EXPECT_FLOAT_EQ(near.z, hit->z);
}

}  // namespace
}  // namespace wq::view
