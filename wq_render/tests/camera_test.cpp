// The orbiting camera: framing, limits, projection, rays and ground picking.

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "wq_render/camera.h"
#include "wq_render/capture.h"

namespace wq::render {
namespace {

constexpr f32 NaN = std::numeric_limits<f32>::quiet_NaN();

void expect_near(Vec3 a, Vec3 b, f32 tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

Camera looking_at(Vec3 target, f32 distance, f32 yaw, f32 pitch) {
  Camera c;
  c.target = target;
  c.distance = distance;
  c.yaw = yaw;
  c.pitch = pitch;
  return c;
}

// A w x h map of land at magnitude 0, with an optional block of higher land.
Heightfield land_map(u32 w, u32 h, u32 c0 = 0, u32 r0 = 0, u32 c1 = 0, u32 r1 = 0, u8 magnitude = 0) {
  std::vector<u8> bytes(usize{w} * h, 0x80);
  for (u32 r = r0; r < r1; ++r)
    for (u32 c = c0; c < c1; ++c) bytes[usize{r} * w + c] = static_cast<u8>(0x80 | magnitude);
  return *Heightfield::build(w, h, bytes);
}

TEST(Camera, FitCameraFramesTheMap) {
  struct Case {
    f32 w, h;
    f32 distance;
  };
  const Case cases[] = {{100, 50, 66}, {4, 4, 8}, {10000, 10, 3000}, {10, 100, 100}, {100, NaN, 66}};
  for (const Case& c : cases) {
    Camera cam = fit_camera(c.w, c.h);
    EXPECT_NEAR(cam.distance, c.distance, 1e-3f) << c.w << "x" << c.h;
    EXPECT_EQ(cam.yaw, 0.0f);
    EXPECT_EQ(cam.pitch, 0.9599311f);
    EXPECT_EQ(cam.target.x, c.w / 2);
    EXPECT_EQ(cam.target.y, 0.0f);
  }
  EXPECT_EQ(fit_camera(100, 50).target.z, 25.0f);
}

TEST(Camera, LimitsHold) {
  Camera c = looking_at({0, 0, 0}, 2000, 0, 0.5f);
  c.zoom(2);
  EXPECT_EQ(c.distance, 3000.0f);
  c.zoom(0.001f);
  EXPECT_EQ(c.distance, 8.0f);
  c.tilt(-1);
  EXPECT_EQ(c.pitch, 0.25f);
  c.tilt(5);
  EXPECT_EQ(c.pitch, 1.5f);

  Camera m = looking_at({-5, 3, 70}, 5000, 1, 0.1f);
  m.clamp_to_map(40, 30);
  EXPECT_EQ(m.target, (Vec3{0, 0, 30}));
  EXPECT_EQ(m.distance, 3000.0f);
  EXPECT_EQ(m.pitch, 0.25f);
  Camera broken = looking_at({NaN, 0, 5}, NaN, 0, NaN);
  broken.clamp_to_map(40, 30);
  EXPECT_EQ(broken.target.x, 0.0f);
  EXPECT_EQ(broken.distance, 8.0f);
  EXPECT_EQ(broken.pitch, 0.25f);
}

TEST(Camera, YawZeroLooksNorthWithEastToTheRight) {
  Camera c = looking_at({10, 0, 20}, 50, 0, 0.9f);
  Vec3 eye = c.eye();
  EXPECT_NEAR(eye.x, 10.0f, 1e-5f);
  EXPECT_GT(eye.z, 20.0f);
  EXPECT_NEAR(eye.y, 50 * std::sin(0.9f), 1e-4f);
  CameraAxes ax = camera_axes(c);
  expect_near(ax.right, {1, 0, 0}, 1e-6f, "right");
  EXPECT_LT(ax.forward.z, 0.0f);
  EXPECT_GT(ax.up.y, 0.0f);
  auto centre = project_to_screen(c, 800, 600, c.target);
  auto east = project_to_screen(c, 800, 600, {11, 0, 20});
  ASSERT_TRUE(centre && east);
  EXPECT_GT(east->x, centre->x);
}

TEST(Camera, RaysAndProjectionAgree) {
  Camera c = looking_at({30, 0, 40}, 120, 0.7f, 0.8f);
  const u32 w = 1280, h = 720;
  // The centre pixel looks along the forward axis and the target projects onto it.
  expect_near(screen_ray(c, w, h, 640, 360).direction, camera_axes(c).forward, 1e-6f, "centre ray");
  auto centre = project_to_screen(c, w, h, c.target);
  ASSERT_TRUE(centre);
  EXPECT_NEAR(centre->x, 640.0f, 1e-2f);
  EXPECT_NEAR(centre->y, 360.0f, 1e-2f);
  // A point along any pixel's ray projects back to that pixel.
  for (auto [px, py] : {std::pair{0.0f, 0.0f}, {1280.0f, 720.0f}, {100.5f, 650.25f}, {1000.0f, 20.0f}}) {
    Ray r = screen_ray(c, w, h, px, py);
    Vec3 p{r.origin.x + 37 * r.direction.x, r.origin.y + 37 * r.direction.y, r.origin.z + 37 * r.direction.z};
    auto back = project_to_screen(c, w, h, p);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x, px, 0.05f);
    EXPECT_NEAR(back->y, py, 0.05f);
  }
  // Behind the eye, and on the eye's plane: none.
  Vec3 eye = c.eye();
  Vec3 f = camera_axes(c).forward;
  EXPECT_FALSE(project_to_screen(c, w, h, {eye.x - 5 * f.x, eye.y - 5 * f.y, eye.z - 5 * f.z}));
  EXPECT_FALSE(project_to_screen(c, w, h, eye));
  // Reverse depth: 1 at the near plane, towards 0 far away.
  ViewProj vp = view_proj(c, w, h);
  auto depth = [&](f32 t) {
    Vec3 p{eye.x + t * f.x, eye.y + t * f.y, eye.z + t * f.z};
    const auto& m = vp.matrix;
    f32 z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    f32 ww = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    return z / ww;
  };
  EXPECT_NEAR(depth(NEAR_PLANE), 1.0f, 1e-4f);
  EXPECT_NEAR(depth(1e6f), 0.0f, 1e-5f);
  EXPECT_EQ(vp.width, 1280.0f);
  EXPECT_EQ(vp.height, 720.0f);
  EXPECT_EQ(vp.matrix, view_proj_for_aspect(c, 1280.0f / 720.0f));
  EXPECT_EQ(view_proj_for_aspect(c, 0.0f), view_proj_for_aspect(c, 0.001f));
}

TEST(Camera, AnEmptyViewportActsAsOnePixel) {
  Camera c = looking_at({5, 0, 5}, 20, 0.3f, 1.0f);
  ViewProj zero = view_proj(c, 0, 0);
  ViewProj one = view_proj(c, 1, 1);
  EXPECT_EQ(zero.matrix, one.matrix);
  EXPECT_EQ(zero.width, 1.0f);
  EXPECT_EQ(zero.height, 1.0f);
  expect_near(screen_ray(c, 0, 0, 0.25f, 0.75f).direction, screen_ray(c, 1, 1, 0.25f, 0.75f).direction, 0, "ray");
  auto a = project_to_screen(c, 0, 0, {6, 0, 4});
  auto b = project_to_screen(c, 1, 1, {6, 0, 4});
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->x, b->x);
  EXPECT_EQ(a->y, b->y);
  EXPECT_EQ(units_per_pixel(c, 0, 0), units_per_pixel(c, 1, 1));
  EXPECT_NEAR(units_per_pixel(c, 640, 1000), 20 * 2 * 0.41421357f / 1000, 1e-7f);
  Heightfield flat = land_map(10, 10);
  auto pa = pick_ground(flat, c, 0, 0, 0.5f, 0.5f);
  auto pb = pick_ground(flat, c, 1, 1, 0.5f, 0.5f);
  ASSERT_TRUE(pa && pb);
  EXPECT_EQ(pa->x, pb->x);
  EXPECT_EQ(pa->z, pb->z);
}

TEST(PickGround, FlatGroundGivesThePlaneCrossing) {
  Heightfield flat = land_map(40, 30);
  ASSERT_EQ(flat.max_height, 0.0f);
  Camera c = looking_at({20, 0, 15}, 60, 0.4f, 0.9f);
  const u32 w = 640, h = 480;
  for (auto [x, z] : {std::pair{20.0f, 15.0f}, {3.25f, 27.5f}, {39.0f, 1.0f}}) {
    auto px = project_to_screen(c, w, h, {x, 0, z});
    ASSERT_TRUE(px);
    auto hit = pick_ground(flat, c, w, h, px->x, px->y);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->x, x, 1e-2f);
    EXPECT_NEAR(hit->z, z, 1e-2f);
  }
  // Within a tile of the map a hit is clamped onto it; further out there is none.
  struct Case {
    f32 x;
    std::optional<f32> picked;
  };
  const Case edges[] = {{-0.5f, 0.0f}, {-1.5f, std::nullopt}, {40.5f, 40.0f}, {41.5f, std::nullopt}};
  for (const Case& e : edges) {
    auto px = project_to_screen(c, w, h, {e.x, 0, 15});
    ASSERT_TRUE(px);
    auto hit = pick_ground(flat, c, w, h, px->x, px->y);
    ASSERT_EQ(hit.has_value(), e.picked.has_value()) << e.x;
    if (hit) {
      EXPECT_EQ(hit->x, *e.picked);
    }
  }
  // A pixel above the horizon picks nothing.
  Camera low = looking_at({20, 0, 15}, 60, 0, 0.25f);
  EXPECT_FALSE(pick_ground(flat, low, w, h, 320, 0));
}

TEST(PickGround, AHillIsHitOnItsNearSlope) {
  Heightfield hill = land_map(32, 32, 12, 12, 21, 21, 31);
  ASSERT_GT(hill.max_height, 8.0f);
  Camera c = looking_at({16, 0, 16}, 40, 0, 0.5f);  // the eye is south of the hill
  const u32 w = 800, h = 600;
  // The pixel whose ray would reach the plane behind the hill (north of it).
  auto px = project_to_screen(c, w, h, {16, 0, 10});
  ASSERT_TRUE(px);
  auto hit = pick_ground(hill, c, w, h, px->x, px->y);
  ASSERT_TRUE(hit);
  EXPECT_GT(hit->z, 16.0f);  // south of the top: the slope that faces the eye
  EXPECT_LT(hit->z, 22.0f);
  EXPECT_NEAR(hit->x, 16.0f, 1e-3f);
  // The hit lies on the drawn surface, where the ray meets it.
  Ray r = screen_ray(c, w, h, px->x, px->y);
  f32 t = (hit->z - r.origin.z) / r.direction.z;
  f32 ray_y = r.origin.y + t * r.direction.y;
  EXPECT_NEAR(ground_height(hill, hit->x, hit->z), ray_y, 0.02f);
  EXPECT_GT(ray_y, 1.0f);
}

TEST(ScaledSize, RenderScales) {
  struct Case {
    u32 w, h;
    f32 scale;
    TargetSize size;
  };
  const Case cases[] = {
      {1920, 1080, 0.5f, {960, 540}},  {1920, 1080, 0.997f, {1920, 1080}}, {1920, 1080, 0.1f, {768, 432}},
      {1920, 1080, NaN, {1920, 1080}}, {1920, 1080, 2.0f, {1920, 1080}},   {1, 1, 0.5f, {1, 1}},
      {0, 0, 0.5f, {1, 1}},            {0, 7, 1.0f, {1, 7}},               {3, 5, 0.5f, {2, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(scaled_size(c.w, c.h, c.scale), c.size) << c.w << "x" << c.h << " at " << c.scale;
}

// The ground under every pixel of a small view of an island, for a person to look at:
// sky where nothing is picked, tiles in a checker shaded by their height.
TEST(PickGround, PickedGroundPicture) {
  const u32 mw = 64, mh = 48;
  std::vector<u8> bytes(usize{mw} * mh, 0x20);
  for (u32 r = 0; r < mh; ++r)
    for (u32 c = 0; c < mw; ++c) {
      f32 dx = (static_cast<f32>(c) - 32.0f) / 26.0f, dz = (static_cast<f32>(r) - 24.0f) / 18.0f;
      f32 d = std::sqrt(dx * dx + dz * dz);
      if (d < 1.0f) bytes[usize{r} * mw + c] = static_cast<u8>(0x80 | static_cast<u8>(std::min(31.0f, (1.0f - d) * 50.0f)));
    }
  Heightfield f = *Heightfield::build(mw, mh, bytes);
  Camera c = looking_at({32, 0, 24}, 70, 0.5f, 0.6f);
  const u32 w = 240, h = 150;
  std::vector<u8> rgba(usize{w} * h * 4);
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) {
      u8* p = &rgba[(usize{y} * w + x) * 4];
      p[3] = 255;
      auto hit = pick_ground(f, c, w, h, static_cast<f32>(x) + 0.5f, static_cast<f32>(y) + 0.5f);
      if (!hit) {
        p[0] = 150, p[1] = 190, p[2] = 235;
        continue;
      }
      f32 gh = ground_height(f, hit->x, hit->z);
      bool odd = ((static_cast<int>(hit->x) + static_cast<int>(hit->z)) & 1) != 0;
      u8 shade = static_cast<u8>(std::min(255.0f, 60.0f + gh * 22.0f + (odd ? 25.0f : 0.0f)));
      bool water = (bytes[std::min<usize>(static_cast<usize>(hit->z), mh - 1) * mw +
                          std::min<usize>(static_cast<usize>(hit->x), mw - 1)] & 0x80) == 0;
      p[0] = water ? 20 : shade;
      p[1] = water ? static_cast<u8>(50 + (odd ? 15 : 0)) : shade;
      p[2] = water ? 120 : static_cast<u8>(shade / 2);
    }
  auto dir = std::filesystem::path(WQ_BUILD_DIR) / "test-output" / "wq_render" / "camera";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(write_png(dir / "picked_ground.png", w, h, rgba));
}

}  // namespace
}  // namespace wq::render
