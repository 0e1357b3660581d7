// The shots of posts and guns as drawn: the stages of a shell, the tracers'
// start times, the landing smoke and the scatter.
#include "wq_view/shots/shot_effects.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "wq_view/paths/path_marks.h"
#include "wq_view/view.h"

namespace wq::view {
namespace {

using render::Instance;
using render::Vec3;
using render::WorldLine;

const GroundHeight SHOT_GROUND = [](f32, f32) { return 1.0f; };

struct Drawn {
  std::vector<Instance> lights;
  std::vector<WorldLine> segments;
  usize count(u32 kind) const {
    return static_cast<usize>(std::ranges::count_if(lights, [&](const Instance& i) { return i.mesh == kind; }));
  }
};

// A post on tile 0 whose top stands at (0.5, 2, 0.5), firing at (20.5, 0.5).
Drawn post_shot(bool shell, f32 age, bool extras = true, bool standing = true) {
  const PostShell r{.post = 0, .x = 20.5f, .z = 0.5f, .born = 10.0f, .tick = 0, .seed = 99, .shell = shell};
  const StructureTop top = [standing](u32) -> std::optional<Vec3> {
    if (!standing) return std::nullopt;
    return Vec3{0.5f, 2.0f, 0.5f};
  };
  Drawn d;
  post_shot_effects(std::span(&r, 1), {.view_time = 10.0f + age, .own_time = true}, 1.0f, extras, SHOT_GROUND, top,
                    d.lights, d.segments);
  return d;
}

Drawn gun_shot(u8 kind, f32 age) {
  const Gunfire g{.from_x = 0, .from_z = 0, .to_x = 30, .to_z = 0, .born = 5.0f, .tick = 0, .identity = 1234, .gun = kind};
  Drawn d;
  gun_shot_effects(std::span(&g, 1), 5.0f + age, 1.0f, SHOT_GROUND, d.lights, d.segments);
  return d;
}

TEST(ShotScatter, StaysWithinOneAndFollowsTheKeys) {
  for (u32 seed : {0u, 1u, 99u, 0xffffffffu})
    for (u32 n = 0; n < 5; ++n)
      for (u32 key : {tracer_key_x(n), tracer_key_y(n)}) {
        const f32 h = shot_scatter(seed, key);
        EXPECT_GE(h, -1.0f);
        EXPECT_LE(h, 1.0f);
      }
  // z = 0 gives -1; the largest low half gives 0xffff / 32767.5 - 1 = 1.
  EXPECT_FLOAT_EQ(shot_scatter(5, 5), -1.0f);
  EXPECT_EQ(tracer_key_x(0), 0u);
  EXPECT_EQ(tracer_key_y(0), 0x9e3779b9u);
  EXPECT_EQ(tracer_key_x(1), 0x3c6ef372u) << "taken mod 2^32";
}

TEST(PostShotEffects, ShellStages) {
  struct Case {
    const char* name;
    f32 age;
    bool extras;
    usize segments;
    usize muzzle_flashes;  // the flash at the post's top
    usize soot;            // landing smoke
  };
  const Case cases[] = {
      {"the first frame flashes at the post", 0.1f, true, 2, 1, 0},
      {"no flash without extras", 0.1f, false, 2, 0, 0},
      {"in flight: four trail segments", 0.6f, true, 4, 0, 0},
      {"just before landing", 1.09f, true, 4, 0, 0},
      {"landed at 1.1 s: smoke, no trail", 1.1f, true, 0, 0, 3},
      {"late in the landing", 1.8f, true, 0, 0, 3},
  };
  for (const Case& c : cases) {
    const Drawn d = post_shot(true, c.age, c.extras);
    EXPECT_EQ(d.segments.size(), c.segments) << c.name;
    const usize flashes = static_cast<usize>(std::ranges::count_if(d.lights, [](const Instance& i) {
      return i.mesh == LIGHT_FLASH && i.colour[3] == -1.4f && i.position == Vec3{0.5f, 2.0f, 0.5f};
    }));
    EXPECT_EQ(flashes, c.muzzle_flashes) << c.name;
    EXPECT_EQ(d.count(LIGHT_SOOT), c.soot) << c.name;
  }
  // The shell flies the arc: halfway it stands above the straight line.
  const Drawn mid = post_shot(true, 0.55f);
  ASSERT_FALSE(mid.segments.empty());
  EXPECT_GT(mid.segments.front().to.y, 2.0f + 3.0f) << "the arc's top is at least 3 above the line";
}

TEST(PostShotEffects, GonePostsAndNotYetFired) {
  EXPECT_TRUE(post_shot(true, 0.5f, true, false).lights.empty()) << "the post's structure is gone";
  EXPECT_TRUE(post_shot(false, 0.1f, true, false).segments.empty());
  EXPECT_TRUE(post_shot(true, -0.1f).lights.empty()) << "a record from the future";
}

TEST(PostShotEffects, TracersStartEightHundredthsApart) {
  struct Case {
    f32 age;
    usize tracers;
  };
  // Each running tracer draws two segments (the second 0.12 higher).
  const Case cases[] = {{0.0f, 1}, {0.05f, 1}, {0.09f, 2}, {0.17f, 3}, {0.3f, 2}, {0.43f, 1}, {0.5f, 0}};
  for (const Case& c : cases) {
    const Drawn d = post_shot(false, c.age);
    EXPECT_EQ(d.segments.size(), 2 * c.tracers) << c.age;
    EXPECT_EQ(d.count(LIGHT_BLAST), c.tracers) << c.age;
  }
}

TEST(GunShotEffects, ShellFlightLandingAndSmoke) {
  struct Case {
    const char* name;
    f32 age;
    usize segments, smoke, soot;
  };
  const Case cases[] = {
      {"first frame: the shell leaves, no trail points yet", 0.05f, 1, 0, 0},
      {"in flight with its seven trail points", 1.0f, 1, 7, 0},
      {"landed at 1.4 s", 1.4f, 0, 0, 3},
  };
  for (const Case& c : cases) {
    const Drawn d = gun_shot(1, c.age);
    EXPECT_EQ(d.segments.size(), c.segments) << c.name;
    EXPECT_EQ(d.count(LIGHT_SMOKE), c.smoke) << c.name;
    EXPECT_EQ(d.count(LIGHT_SOOT), c.soot) << c.name;
  }
  // The puffs' weight falls with the landing and goes on below 0.
  struct Puff {
    f32 age, weight;
  };
  for (const Puff p : {Puff{1.4f, 0.55f}, Puff{1.4f + 0.45f, 0.275f}, Puff{1.4f + 1.35f, -0.275f}}) {
    const Drawn d = gun_shot(1, p.age);
    const auto soot = std::ranges::find_if(d.lights, [](const Instance& i) { return i.mesh == LIGHT_SOOT; });
    ASSERT_NE(soot, d.lights.end()) << p.age;
    EXPECT_NEAR(soot->colour[3], p.weight, 1e-5) << p.age;
  }
}

TEST(GunShotEffects, BurstTracersSevenHundredthsApart) {
  struct Case {
    f32 age;
    usize tracers;
  };
  const Case cases[] = {{0.0f, 1}, {0.06f, 1}, {0.08f, 2}, {0.29f, 5}, {0.45f, 2}, {0.7f, 0}};
  for (const Case& c : cases) {
    const Drawn d = gun_shot(0, c.age);
    EXPECT_EQ(d.segments.size(), c.tracers) << c.age;
  }
}

}  // namespace
}  // namespace wq::view
