// The six culture scenes and their figures, painted on the art frame itself
// (art units are screen points) or on a wide card.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "wq_hud/cultures/scenes.h"

namespace wq::hud {
namespace {

using ui::Pos2;
using ui::Rect;

std::vector<ui::Shape> paint(Rect rect, auto draw) {
  std::vector<ui::Shape> shapes;
  ArtCanvas canvas = ArtCanvas::place(shapes, rect, 0);
  draw(canvas);
  return shapes;
}

constexpr Rect FRAME = Rect::from_min_max({0, 0}, {120, 100});

std::pair<f32, f32> x_range(const ui::Shape& s) {
  f32 lo = 1e9F, hi = -1e9F;
  for (const Pos2 p : std::get<ui::PathShape>(s).points) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
  return {lo, hi};
}

TEST(CultureFigures, Crane) {
  const auto shapes = paint(FRAME, [](ArtCanvas& c) { paint_crane(c, 84, 27, 21, 11); });
  ASSERT_EQ(shapes.size(), 9u);
  const auto& cable = std::get<ui::LineSegmentShape>(shapes[6]);
  EXPECT_NEAR(cable.points[0].x, 70.98F, 1e-4);
  EXPECT_NEAR(cable.points[1].x, 70.98F, 1e-4);
  EXPECT_NEAR(cable.points[1].y, 39, 1e-4);
  const auto [lo, hi] = x_range(shapes[5]);
  EXPECT_NEAR(lo, 90, 1e-4);
  EXPECT_NEAR(hi, 94.4F, 1e-4);
  const auto& light = std::get<ui::CircleShape>(shapes[8]);
  EXPECT_NEAR(light.center.x, 84, 1e-4);
  EXPECT_NEAR(light.center.y, 21.6F, 1e-4);
  EXPECT_EQ(light.fill, (ui::Color32{255, 74, 58, 255}));
}

TEST(CultureFigures, Hussar) {
  const ui::Color32 dark{18, 7, 13, 255}, light{248, 230, 218, 255};
  const auto plain = paint(FRAME, [&](ArtCanvas& c) { paint_hussar(c, 50, 95, 1, dark, light, false); });
  const auto detailed = paint(FRAME, [&](ArtCanvas& c) { paint_hussar(c, 50, 95, 1, dark, light, true); });
  EXPECT_EQ(detailed.size(), plain.size() + 5);  // ear, crest, pennant, two feathers
  // The feathers fan from 74 to 136 degrees, whatever their count.
  struct Wing {
    const std::vector<ui::Shape>* shapes;
    usize first, count;
  };
  for (const Wing w : {Wing{&plain, 13, 5}, Wing{&detailed, 14, 7}}) {
    for (usize i = 0; i < w.count; ++i) {
      const auto& kite = std::get<ui::PathShape>((*w.shapes)[w.first + i]);
      EXPECT_EQ(kite.fill, light);
      const Pos2 root = kite.points[0], tip = kite.points[2];
      const f32 length = std::hypot(tip.x - root.x, tip.y - root.y);
      EXPECT_NEAR(length, i % 2 == 0 ? 25 : 22, 1e-3) << i;
      const f32 degrees = std::atan2(root.y - tip.y, tip.x - root.x) * 180 / std::numbers::pi_v<f32>;
      if (i == 0) {
        EXPECT_NEAR(degrees, 74, 1e-3);
      }
      if (i + 1 == w.count) {
        EXPECT_NEAR(degrees, 136, 1e-3);
      }
    }
  }
  // A small rider: a leg of width 3 at scale 0.6 is 1.8 points, the lance 0.8 (raised).
  const auto small = paint(FRAME, [&](ArtCanvas& c) { paint_hussar(c, 50, 95, 0.6F, dark, light, false); });
  EXPECT_NEAR(std::get<ui::LineSegmentShape>(small[9]).stroke.width, 1.8F, 1e-5);
  EXPECT_NEAR(std::get<ui::LineSegmentShape>(small.back()).stroke.width, 0.8F, 1e-5);
}

TEST(CultureScenes, EveryCultureHasItsScene) {
  for (u8 culture = 1; culture <= 6; ++culture) {
    const auto shapes = paint(FRAME, [&](ArtCanvas& c) { paint_culture_scene(c, culture); });
    ASSERT_GE(shapes.size(), 30u) << int{culture};
    EXPECT_TRUE(std::holds_alternative<ui::MeshShape>(shapes[0])) << "the sky comes first";
  }
  EXPECT_TRUE(paint(FRAME, [](ArtCanvas& c) { paint_culture_scene(c, 0); }).empty());
  EXPECT_TRUE(paint(FRAME, [](ArtCanvas& c) { paint_culture_scene(c, 7); }).empty());
}

TEST(CultureScenes, FieldsAndRiversReachBothSidesOfAWideCard) {
  const Rect wide = Rect::from_min_max({0, 0}, {300, 100});
  for (u8 culture : {u8{1}, u8{2}}) {
    const auto shapes = paint(wide, [&](ArtCanvas& c) { paint_culture_scene(c, culture); });
    usize spanning = 0;
    for (const ui::Shape& s : shapes) {
      if (!std::holds_alternative<ui::PathShape>(s)) continue;
      const auto [lo, hi] = x_range(s);
      if (lo == 0 && hi == 300) ++spanning;
    }
    EXPECT_GE(spanning, 2u) << int{culture};
  }
}

TEST(CultureScenes, GreekColonnade) {
  const auto shapes = paint(FRAME, [](ArtCanvas& c) { paint_culture_scene(c, 4); });
  for (usize i = 0; i < 14; ++i) {
    const ui::Shape& s = shapes[18 + i];
    if (i % 2 == 0) {
      EXPECT_EQ(std::get<ui::PathShape>(s).fill, (ui::Color32{246, 239, 220, 255})) << i;
      EXPECT_NEAR(x_range(s).first, 10.5F + 5.3F * static_cast<f32>(i / 2), 1e-4);
    } else {
      EXPECT_EQ(std::get<ui::LineSegmentShape>(s).stroke.color, (ui::Color32{138, 126, 95, 190})) << i;
    }
  }
  EXPECT_NEAR(x_range(shapes[30]).first, 42.3F, 1e-4);
  EXPECT_EQ(std::get<ui::PathShape>(shapes[32]).fill, (ui::Color32{226, 215, 189, 255})) << "the architrave follows";
}

TEST(CultureScenes, UsaStarsCutOnAWideCard) {
  const auto framed = paint(FRAME, [](ArtCanvas& c) { paint_culture_scene(c, 5); });
  const auto wide = paint(Rect::from_min_max({0, 0}, {300, 100}), [](ArtCanvas& c) { paint_culture_scene(c, 5); });
  EXPECT_EQ(framed.size(), wide.size() + 2) << "the star at (70, 8) is gone";
  // The star at (112, 12): its upright diamond is cut by the card's top edge.
  f32 top = 1e9F;
  for (const Pos2 p : std::get<ui::PathShape>(wide[11]).points) top = std::min(top, p.y);
  EXPECT_EQ(top, 0);
}

TEST(CultureScenes, NorthKoreaStarsAndTrucks) {
  const auto shapes = paint(FRAME, [](ArtCanvas& c) { paint_culture_scene(c, 6); });
  // Two concentric stars at (33, 42): the gold rim round the red one.
  for (const auto& [first, colour, radius] :
       {std::tuple{usize{17}, ui::Color32{243, 195, 74, 255}, 14.0F}, std::tuple{usize{23}, ui::Color32{224, 48, 58, 255}, 11.0F}}) {
    const auto& pentagon = std::get<ui::PathShape>(shapes[first]);
    EXPECT_EQ(pentagon.fill, colour);
    Pos2 mid{0, 0};
    for (const Pos2 p : pentagon.points) mid = {mid.x + p.x / 5, mid.y + p.y / 5};
    EXPECT_NEAR(mid.x, 33, 1e-3);
    EXPECT_NEAR(mid.y, 42, 1e-3);
    f32 top = 1e9F;
    for (const Pos2 p : std::get<ui::PathShape>(shapes[first + 1]).points) top = std::min(top, p.y);
    EXPECT_NEAR(top, 42 - radius, 1e-3);
  }
  // Three trucks of fourteen shapes each, the later ones moved right by 39 and 78.
  constexpr usize TRUCKS = 41;
  ASSERT_EQ(shapes.size(), TRUCKS + 3 * 14);
  for (usize k = 1; k < 3; ++k) {
    for (usize i = 0; i < 14; ++i) {
      const ui::Shape& a = shapes[TRUCKS + i];
      const ui::Shape& b = shapes[TRUCKS + 14 * k + i];
      const f32 dx = 39.0F * static_cast<f32>(k);
      if (const auto* pa = std::get_if<ui::PathShape>(&a)) {
        const auto& pb = std::get<ui::PathShape>(b);
        ASSERT_EQ(pa->points.size(), pb.points.size());
        for (usize j = 0; j < pa->points.size(); ++j) {
          EXPECT_NEAR(pb.points[j].x, pa->points[j].x + dx, 1e-3);
          EXPECT_NEAR(pb.points[j].y, pa->points[j].y, 1e-4);
        }
        EXPECT_EQ(pa->fill, pb.fill);
      } else {
        const auto& ca = std::get<ui::CircleShape>(a);
        const auto& cb = std::get<ui::CircleShape>(b);
        EXPECT_NEAR(cb.center.x, ca.center.x + dx, 1e-3);
        EXPECT_EQ(ca.fill, cb.fill);
      }
    }
  }
  EXPECT_NEAR(x_range(shapes[TRUCKS + 28 + 1]).second, 115, 1e-4) << "the third truck's cab";
}

}  // namespace
}  // namespace wq::hud
