// Screen anchors of the building paths' tags and cues: the margin round the
// viewport, the tags' lift, the ground below 0, and the order of the sources.
#include "wq_view/anchors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wq::view {
namespace {

constexpr u32 VIEW_ANCHORS_W = 800, VIEW_ANCHORS_H = 600;

render::Camera camera() { return {.target = {50, 0, 50}, .distance = 60}; }

// The point of the plane y = 0 seen at a pixel.
std::pair<f32, f32> ground_at_pixel(f32 px, f32 py) {
  const render::Ray r = render::screen_ray(camera(), VIEW_ANCHORS_W, VIEW_ANCHORS_H, px, py);
  const f32 t = -r.origin.y / r.direction.y;
  return {r.origin.x + t * r.direction.x, r.origin.z + t * r.direction.z};
}

const AnchorGround FLAT = [](f32, f32) { return 0.0f; };

TEST(Anchors, TagsAndCuesWithinTheMarginKeepTheirOrderAndFields) {
  struct Case {
    f32 px, py;
    bool kept;
  };
  const Case cases[] = {
      {400, 300, true},      {-95.5f, 300, true},   {-96.5f, 300, false}, {VIEW_ANCHORS_W + 95.5f, 300, true},
      {VIEW_ANCHORS_W + 96.5f, 300, false}, {400, -95.5f, true}, {400, -96.5f, false}, {400, VIEW_ANCHORS_H + 95.5f, true},
      {400, VIEW_ANCHORS_H + 96.5f, false},
  };
  std::vector<MarkCue> cues;
  for (usize i = 0; i < std::size(cases); ++i) {
    const auto [x, z] = ground_at_pixel(cases[i].px, cases[i].py);
    cues.push_back({.kind = 7, .detail = static_cast<u32>(i), .value = 2.5 * i, .age = 0.1f * i, .x = x, .z = z,
                    .relation = static_cast<u8>(i % 3)});
  }
  // Behind the eye: it does not project at all.
  cues.push_back({.kind = 1, .detail = 99, .x = 50, .z = 400});

  ScreenAnchors out;
  out.tags.push_back({});
  out.cues.push_back({});
  pick_screen_anchors({}, cues, camera(), VIEW_ANCHORS_W, VIEW_ANCHORS_H, 2.0f, FLAT, out);
  EXPECT_TRUE(out.tags.empty()) << "the lists are emptied first";
  std::vector<u32> kept;
  for (const CueAnchor& a : out.cues) kept.push_back(a.mark.detail);
  std::vector<u32> want;
  for (usize i = 0; i < std::size(cases); ++i)
    if (cases[i].kept) want.push_back(static_cast<u32>(i));
  ASSERT_EQ(kept, want) << "in the order of the cues";
  for (const CueAnchor& a : out.cues) {
    const Case& c = cases[a.mark.detail];
    EXPECT_NEAR(a.sx, c.px, 0.05f) << a.mark.detail;
    EXPECT_NEAR(a.sy, c.py, 0.05f) << a.mark.detail;
    const MarkCue& source = cues[a.mark.detail];
    EXPECT_EQ(a.mark.kind, source.kind);
    EXPECT_DOUBLE_EQ(a.mark.value, source.value);
    EXPECT_FLOAT_EQ(a.mark.age, source.age);
    EXPECT_EQ(a.mark.relation, source.relation);
  }
}

TEST(Anchors, TagsStandAboveTheGroundAndGroundBelowZeroCountsAsZero) {
  const std::vector<PickMark> tags = {
      {.timer = true, .countdown = 12, .share = 0.25f, .tile = 7, .x = 50, .z = 50, .owner = 3,
       .kind = sim::PickKind::Bastion},
      {.tile = 8, .x = 52, .z = 49, .owner = 4},
      {.tile = 9, .x = 50, .z = 400, .owner = 5},  // behind the eye
  };
  const std::vector<MarkCue> cues = {{.kind = 2, .x = 52, .z = 49}};
  struct Case {
    f32 ground;  // what the heightfield answers
    f32 base;    // where the marks stand
  };
  for (const Case c : {Case{0.0f, 0.0f}, Case{2.0f, 2.0f}, Case{-3.0f, 0.0f}}) {
    ScreenAnchors out;
    pick_screen_anchors(tags, cues, camera(), VIEW_ANCHORS_W, VIEW_ANCHORS_H, 1.5f, [&](f32, f32) { return c.ground; }, out);
    ASSERT_EQ(out.tags.size(), 2u) << c.ground;
    const auto lifted = render::project_to_screen(camera(), VIEW_ANCHORS_W, VIEW_ANCHORS_H, {50, c.base + 2.4f, 50});
    EXPECT_NEAR(out.tags[0].sx, lifted->x, 1e-3f);
    EXPECT_NEAR(out.tags[0].sy, lifted->y, 1e-3f) << "lifted by 1.6 times the scale";
    EXPECT_EQ(out.tags[0].mark, tags[0]) << "the tag's fields come along";
    EXPECT_EQ(out.tags[1].mark.tile, 8u);
    ASSERT_EQ(out.cues.size(), 1u);
    const auto ground = render::project_to_screen(camera(), VIEW_ANCHORS_W, VIEW_ANCHORS_H, {52, c.base, 49});
    EXPECT_NEAR(out.cues[0].sy, ground->y, 1e-3f) << "a cue is not lifted";
  }
}

}  // namespace
}  // namespace wq::view
