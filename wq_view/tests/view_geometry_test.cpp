// The overlays' small geometry: fragments of a burst, wing callouts, a tilted
// ring and a polygon clipped to the map.
#include "wq_view/draw/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wq::view {
namespace {

TEST(Fragments, TheSameSeedThrowsTheSameFragmentsThatLandOnTheirGround) {
  const FragmentSource s{.x = 5, .y = 10, .z = 7, .vx = 20, .vy = 0, .vz = 0, .ground = 2, .dx = 1, .dz = 0, .seed = 99};
  const std::array<u32, 4> salts{5, 7, 9, 11};
  std::array<Fragment, 4> a, b;
  spread_fragments(s, salts, a);
  spread_fragments(s, salts, b);
  EXPECT_EQ(a, b);
  for (const Fragment& f : a) {
    EXPECT_EQ(f.x, 5.0f);
    EXPECT_FLOAT_EQ(f.vx, 3.0f) << "a share of the source's speed along its travel";
    EXPECT_FLOAT_EQ(f.vy, 4.0f);
    EXPECT_LE(std::abs(f.vz), 8.4f) << "sideways";
    // Thrown up at vy and pulled by the gravity, it is back on its ground after its flight.
    EXPECT_NEAR(f.y + f.vy * f.flight - 0.5f * f.gravity * f.flight * f.flight, 2.0f, 1e-3f);
    EXPECT_GE(f.flight, 1.2f);
    EXPECT_LE(f.flight, 1.6f);
  }
  // Below its landing height with little lift: the plain fall, at least 0.6 s.
  const FragmentSource low{.y = 0, .vy = -40, .ground = 5, .seed = 3};
  std::array<Fragment, 4> fallen;
  spread_fragments(low, salts, fallen);
  for (const Fragment& f : fallen) {
    EXPECT_FLOAT_EQ(f.gravity, 9.8f);
    EXPECT_GE(f.flight, 0.6f);
  }
  EXPECT_EQ(unit_hash(12345), unit_hash(12345));
}

TEST(WingCallouts, SlotsSit36ApartRoundTheBaseAndAlternateSides) {
  const Point2 base{100, 50}, row{1, 0}, normal{0, 1};
  const std::vector<WingCallout> one = wing_callouts(0, 1, 1, base, row, {}, normal, 0, 7);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].anchor, base);
  EXPECT_EQ(one[0].origin, (Point2{100, 24}));
  EXPECT_EQ(one[0].length, 40.0f);
  const std::vector<WingCallout> two = wing_callouts(0, 2, 2, base, row, {}, normal, 0, 7);
  EXPECT_EQ(two[0].anchor, (Point2{82, 50}));
  EXPECT_EQ(two[1].anchor, (Point2{118, 50}));
  // k = 1: odd, bit 1 clear: origin f + 5q − 17u, axes u and −q.
  EXPECT_EQ(two[1].origin, (Point2{101, 55}));
  EXPECT_EQ(two[1].axis_b, (Point2{0, -1}));
  EXPECT_EQ(two[1].length, 34.0f);
  // k = 2 and 3 turn the row the other way.
  const std::vector<WingCallout> later = wing_callouts(0, 2, 2, base, row, {}, normal, 2, 7);
  EXPECT_EQ(later[0].axis_b, (Point2{-1, 0}));
  // The nearest candidate anchors a slot; the first of equals stays.
  const std::array<Point2, 3> candidates{Point2{90, 60}, Point2{70, 50}, Point2{94, 50}};
  EXPECT_EQ(wing_callouts(0, 1, 2, base, row, candidates, normal, 0, 7)[0].anchor, (Point2{70, 50}))
      << "12 tiles either side of the slot at 82: the first of the two";
}

TEST(TiltedRing, AFlatCameraDrawsTheCircleAsItIs) {
  const TiltedCamera flat{.pivot = {10, 10}, .offset = {100, 200}, .distance = 1000};
  const std::vector<Point2> ring = tilted_ring_points(0, 4, 4, 5, {10, 10}, flat);
  ASSERT_EQ(ring.size(), 4u);
  EXPECT_NEAR(ring[0].x, 115, 1e-4f);
  EXPECT_NEAR(ring[0].y, 210, 1e-4f);
  EXPECT_NEAR(ring[1].x, 110, 1e-4f);
  EXPECT_NEAR(ring[1].y, 215, 1e-4f);
  // Tilted: the far half shrinks toward the pivot, the near half grows.
  const TiltedCamera tilted{.pivot = {0, 0}, .alpha = 0.6f, .distance = 50};
  const std::vector<Point2> t = tilted_ring_points(0, 4, 4, 10, {0, 0}, tilted);
  EXPECT_GT(std::abs(t[1].y), std::abs(t[3].y));
}

TEST(ClipToMap, PolygonsInsideStayOutsideGoAndCrossingsCut) {
  struct Case {
    const char* name;
    std::vector<Point2> polygon;
    std::vector<Point2> expected;
  };
  const std::vector<Case> cases = {
      {"inside", {{1, 1}, {5, 1}, {5, 5}, {1, 5}}, {{1, 1}, {5, 1}, {5, 5}, {1, 5}}},
      {"inside with a repeated point", {{1, 1}, {5, 1}, {5, 1.0005f}, {5, 5}}, {{1, 1}, {5, 1}, {5, 5}}},
      {"outside", {{20, 20}, {30, 20}, {30, 30}}, {}},
      {"touching a corner", {{10, 10}, {12, 10}, {12, 12}}, {}},
      {"across the left edge", {{-2, 2}, {2, 2}, {2, 4}, {-2, 4}}, {{0, 2}, {2, 2}, {2, 4}, {0, 4}}},
      {"two points", {{1, 1}, {2, 2}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Point2> got = clip_to_map_rect(c.polygon, 10, 10);
    ASSERT_EQ(got.size(), c.expected.size());
    for (usize i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.expected[i].x, 1e-5f);
      EXPECT_NEAR(got[i].y, c.expected[i].y, 1e-5f);
    }
  }
}

}  // namespace
}  // namespace wq::view
