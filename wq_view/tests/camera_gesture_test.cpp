// Screen points cast onto the ground plane, and the camera moved by one or two
// pointers: drags, pinches and twists.
#include "wq_view/camera_gesture.h"
#include "wq_view/draw/curve.h"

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
  ASSERT_TRUE(touch_gesture(c, W, H, a, b));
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
  ASSERT_TRUE(touch_gesture(c, W, H, a, b));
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
  EXPECT_FALSE(touch_gesture(flat, W, H, up_a, up_b));
  EXPECT_EQ(flat.target, still);
}

TEST(CameraGesture, PinchesZoomWithinTheLimitsAndTwistsTurn) {
  render::Camera c = camera_at(10, 1.5f, 0.0f);
  // Two fingers spreading to twice their distance: the distance halves, but not below 8.
  const ScreenXY a[] = {{430, 270}, {530, 270}}, b[] = {{380, 270}, {580, 270}};
  ASSERT_TRUE(touch_gesture(c, W, H, a, b));
  EXPECT_FLOAT_EQ(c.distance, 8.0f);

  // Two fingers on one ground point: no zoom and no turn, but a pan.
  render::Camera same = camera_at(300, 1.2f, 0.5f);
  const ScreenXY s_a[] = {{400, 270}, {400, 270}}, s_b[] = {{450, 300}, {450, 300}};
  ASSERT_TRUE(touch_gesture(same, W, H, s_a, s_b));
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
  ASSERT_TRUE(touch_gesture(turn, W, H, t_a, t_b));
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

// The corners are the circle-bound hits in the screen points' order; the flat
// ground takes a ray over the horizon 10000 along its direction, never behind.
TEST(GroundGeometry, CornersAndFlatGroundPoints) {
  const render::Camera c = camera_at(300, 0.3f);
  const ScreenXY corners[4] = {{0, H}, {W, H}, {W, 0}, {0, 0}};
  const render::GroundPoint centre{500, 400};
  const auto held = view_ground_corners(std::span<const ScreenXY, 4>(corners), c, W, H, centre, 5 * c.distance);
  for (usize i = 0; i < 4; ++i) {
    const render::GroundPoint one = ground_hit_within(c, W, H, corners[i], centre, 5 * c.distance);
    EXPECT_EQ(held[i].x, one.x) << i;
    EXPECT_EQ(held[i].z, one.z) << i;
  }
  const auto flat = screen_points_to_ground(std::span<const ScreenXY, 4>(corners), c, W, H);
  // The bottom corners look down: on the plane y = 0 along their rays.
  for (usize i = 0; i < 2; ++i) {
    const render::Ray ray = render::screen_ray(c, W, H, corners[i].x, corners[i].y);
    ASSERT_LT(ray.direction.y, -0.0001f);
    const f32 t = -ray.origin.y / ray.direction.y;
    EXPECT_FLOAT_EQ(flat[i].x, ray.origin.x + t * ray.direction.x) << i;
    EXPECT_FLOAT_EQ(flat[i].z, ray.origin.z + t * ray.direction.z) << i;
  }
  // The top corners of this low camera look over the horizon.
  for (usize i = 2; i < 4; ++i) {
    const render::Ray ray = render::screen_ray(c, W, H, corners[i].x, corners[i].y);
    ASSERT_GE(ray.direction.y, -0.0001f) << i;
    EXPECT_FLOAT_EQ(flat[i].x, ray.origin.x + 10000 * ray.direction.x) << i;
    EXPECT_FLOAT_EQ(flat[i].z, ray.origin.z + 10000 * ray.direction.z) << i;
    EXPECT_GT((flat[i].x - ray.origin.x) * ray.direction.x + (flat[i].z - ray.origin.z) * ray.direction.z, 0) << i;
  }
}

TEST(GroundGeometry, TheCurvePointRunsFromStartToEnd) {
  const render::Vec3 p{1, 2, 3}, q{10, 20, 30}, r{-4, 0, 8};
  struct Case {
    f32 s;
    render::Vec3 expected;
  };
  const Case cases[] = {
      {0, p},
      {1, r},
      {0.5f, {0.25f * 1 + 0.5f * 10 + 0.25f * -4, 0.25f * 2 + 0.5f * 20, 0.25f * 3 + 0.5f * 30 + 0.25f * 8}},
  };
  for (const Case& c : cases) {
    const f32 u = 1 - c.s;
    const render::Vec3 at = quadratic_curve_point(0, 1, 2, u, p, c.s, q, r);
    EXPECT_FLOAT_EQ(at.x, c.expected.x) << c.s;
    EXPECT_FLOAT_EQ(at.y, c.expected.y) << c.s;
    EXPECT_FLOAT_EQ(at.z, c.expected.z) << c.s;
  }
  // The components go where the indices say.
  const f32 u = 1, s = 0;
  const render::Vec3 swapped = quadratic_curve_point(2, 0, 1, u, p, s, q, r);
  EXPECT_EQ(swapped.x, 3);
  EXPECT_EQ(swapped.y, 1);
  EXPECT_EQ(swapped.z, 2);
  EXPECT_DEATH(quadratic_curve_point(0, 1, 3, u, p, s, q, r), "three components");
}

}  // namespace
}  // namespace wq::view
