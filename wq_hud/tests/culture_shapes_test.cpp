// Card geometry: the clip and its edges, the rounded outlines, the die, and
// the tilt that leans and fades a card's shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "wq_hud/cultures/shapes.h"

namespace wq::hud {
namespace {

using ui::Pos2;
using ui::Rect;
using Poly = std::vector<Pos2>;

constexpr Rect TEN = Rect::from_min_max({0, 0}, {10, 10});

void expect_points(const Poly& got, const Poly& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (usize i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-4) << what << " point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-4) << what << " point " << i;
  }
}

TEST(ClipEdges, InsideTestsAndCrossings) {
  const Rect r = Rect::from_min_max({5, 2}, {20, 20});
  EXPECT_TRUE(inside_left({5, 0}, r));
  EXPECT_FALSE(inside_left({4.99F, 0}, r));
  EXPECT_FALSE(inside_left({std::numeric_limits<f32>::quiet_NaN(), 3}, r));
  EXPECT_TRUE(inside_right({20, 3}, r));
  EXPECT_TRUE(inside_top({7, 2}, r));
  EXPECT_TRUE(inside_bottom({7, 20}, r));
  const Pos2 left = cross_left({0, 0}, {10, 10}, r);
  EXPECT_EQ(left.x, 5);
  EXPECT_EQ(left.y, 5);
  const Pos2 top = cross_top({0, 0}, {4, 8}, r);
  EXPECT_EQ(top.x, 1);
  EXPECT_EQ(top.y, 2);  // the edge's own value
  const Pos2 right = cross_right({10, 0}, {30, 10}, r);
  EXPECT_EQ(right.x, 20);
  EXPECT_EQ(right.y, 5);
  const Pos2 bottom = cross_bottom({0, 10}, {10, 30}, r);
  EXPECT_EQ(bottom.x, 5);
  EXPECT_EQ(bottom.y, 20);
}

TEST(ClipPolygon, Cases) {
  struct Case {
    const char* what;
    Poly in;
    Poly out;
  };
  const Case cases[] = {
      {"empty", {}, {}},
      {"wholly outside", {{20, 20}, {30, 20}, {25, 30}}, {}},
      {"square inside", {{1, 1}, {9, 1}, {9, 9}, {1, 9}}, {{1, 1}, {9, 1}, {9, 9}, {1, 9}}},
      {"triangle inside starts at its second point", {{1, 1}, {9, 1}, {5, 9}}, {{9, 1}, {5, 9}, {1, 1}}},
      {"pentagon inside starts at its fifth point",
       {{5, 1}, {9, 4}, {8, 9}, {2, 9}, {1, 4}},
       {{1, 4}, {5, 1}, {9, 4}, {8, 9}, {2, 9}}},
      {"vertex on the left edge listed twice", {{0, 5}, {-5, 0}, {5, 0}}, {{0, 5}, {0, 5}, {0, 0}, {5, 0}}},
      {"on the left edge is inside", {{0, 2}, {4, 2}, {4, 6}, {0, 6}}, {{0, 2}, {4, 2}, {4, 6}, {0, 6}}},
      {"cut on the right", {{5, 2}, {15, 2}, {15, 8}, {5, 8}}, {{5, 2}, {10, 2}, {10, 8}, {5, 8}}},
  };
  for (const Case& c : cases) expect_points(clip_polygon_to_rect(c.in, TEN), c.out, c.what);
}

TEST(RoundedOutlines, Cases) {
  const Rect r = Rect::from_min_max({0, 0}, {100, 50});
  EXPECT_EQ(rounded_rect_polygon(r, 0.4F).size(), 4u);
  EXPECT_EQ(rounded_rect_polygon(r, 0.5F).size(), 28u);
  EXPECT_EQ(rounded_rect_polygon(r, std::numeric_limits<f32>::quiet_NaN()).size(), 28u);  // the half height holds
  const Poly big = rounded_rect_polygon(r, 40);
  ASSERT_EQ(big.size(), 28u);
  EXPECT_NEAR(big[0].x, 75, 1e-4);  // cut to 25: the right end of the top edge
  EXPECT_NEAR(big[0].y, 0, 1e-4);
  EXPECT_NEAR(big[6].x, 100, 1e-4);  // arc 1 ends where arc 2 starts, mid right edge
  EXPECT_NEAR(big[6].y, 25, 1e-4);
  EXPECT_NEAR(big[7].x, 100, 1e-4);
  EXPECT_NEAR(big[7].y, 25, 1e-4);
  const Rect inverted = Rect::from_min_max({10, 10}, {0, 0});
  expect_points(rounded_rect_polygon(inverted, 5), {{10, 10}, {0, 10}, {0, 0}, {10, 0}}, "inverted");

  const Poly panel = top_rounded_outline(Rect::from_min_max({0, 0}, {100, 20}), 30);
  ASSERT_EQ(panel.size(), 16u);
  EXPECT_NEAR(panel[0].x, 0, 1e-4);  // radius cut to the half height, 10
  EXPECT_NEAR(panel[0].y, 10, 1e-4);
  EXPECT_NEAR(panel[6].x, 10, 1e-4);
  EXPECT_NEAR(panel[6].y, 0, 1e-4);
  EXPECT_NEAR(panel[13].x, 100, 1e-4);
  EXPECT_NEAR(panel[13].y, 10, 1e-4);
  EXPECT_EQ(panel[14], (Pos2{100, 20}));
  EXPECT_EQ(panel[15], (Pos2{0, 20}));
  const Poly square = top_rounded_outline(Rect::from_min_max({0, 0}, {100, 20}), -3);
  for (usize i = 0; i < 7; ++i) EXPECT_EQ(square[i], (Pos2{0, 0}));
  for (usize i = 7; i < 14; ++i) EXPECT_EQ(square[i], (Pos2{100, 0}));
}

TEST(DiceFace, SizedFromTheWidth) {
  std::vector<ui::Shape> shapes;
  dice_face_shapes(shapes, Rect::from_min_max({0, 0}, {50, 50}), ui::WHITE);
  ASSERT_EQ(shapes.size(), 6u);
  const auto& square = std::get<ui::RectShape>(shapes[0]);
  EXPECT_NEAR(square.rect.width(), 38, 1e-4);
  EXPECT_NEAR(square.stroke.width, 3.5F, 1e-4);
  EXPECT_EQ(square.corner_radius, ui::CornerRadius::same(6));
  EXPECT_EQ(square.stroke_kind, ui::StrokeKind::Inside);
  EXPECT_EQ(square.fill, ui::TRANSPARENT);
  const Pos2 pips[] = {{15, 15}, {35, 15}, {25, 25}, {15, 35}, {35, 35}};
  for (usize i = 0; i < 5; ++i) {
    const auto& pip = std::get<ui::CircleShape>(shapes[i + 1]);
    EXPECT_NEAR(pip.radius, 3, 1e-4);
    EXPECT_NEAR(pip.center.x, pips[i].x, 1e-4);
    EXPECT_NEAR(pip.center.y, pips[i].y, 1e-4);
  }
  shapes.clear();
  dice_face_shapes(shapes, Rect::from_min_max({0, 0}, {10, 30}), ui::WHITE);
  EXPECT_EQ(std::get<ui::RectShape>(shapes[0]).stroke.width, 1.0F);
}

TEST(Tilt, FadingTable) {
  struct Case {
    f32 opacity;
    u8 in, out;
  };
  const Case cases[] = {{1, 255, 255}, {0.999F, 77, 77}, {0.5F, 255, 128}, {0.5F, 1, 1}, {-1, 255, 0}, {0, 200, 0}};
  for (const Case& c : cases) {
    const ui::Color32 got = tilt_fade({c.in, c.in, c.in, c.in}, c.opacity);
    EXPECT_EQ(got, (ui::Color32{c.out, c.out, c.out, c.out})) << c.opacity << " " << int{c.in};
  }
}

TEST(Tilt, ProjectionEdges) {
  CardTilt flat{{40, 30}, {0, 0}, 0, 0, 0, 1};
  for (const Pos2 p : {Pos2{0, 0}, Pos2{-100, 55.5F}, Pos2{40, 30}}) EXPECT_EQ(tilt_point(p, flat), p);
  // A point at or past the eye is scaled by the distance itself, never flipped.
  CardTilt steep{{0, 0}, {0, 0}, 0, 0.5F, 0, 100};
  const Pos2 far = tilt_point({-1000, 0}, steep);  // depth 479, beyond the eye at 100
  EXPECT_NEAR(far.x, 100 * -1000 * std::cos(0.5F), 0.05);
  // A positive yaw draws the right half smaller, a positive pitch the lower half larger.
  CardTilt yaw{{0, 0}, {0, 0}, 0, 0.3F, 0, 500};
  EXPECT_LT(tilt_point({100, 0}, yaw).x, 100 * std::cos(0.3F) + 1e-3);
  CardTilt pitch{{0, 0}, {0, 0}, 0.3F, 0, 0, 500};
  EXPECT_GT(tilt_point({0, 100}, pitch).y, 100 * std::cos(0.3F));
  // The offset shifts after the projection.
  CardTilt moved{{0, 0}, {5, -2}, 0, 0, 0, 100};
  EXPECT_EQ(tilt_point({1, 1}, moved), (Pos2{6, -1}));
}

TEST(Tilt, EachShapeKind) {
  const CardTilt flat{{0, 0}, {0, 0}, 0, 0, 0, 1000};
  struct CircleCase {
    f32 radius;
    usize points;
  };
  for (const CircleCase c : {CircleCase{5, 12}, CircleCase{10, 16}, CircleCase{30, 40}}) {
    std::vector<ui::Shape> out = tilt_shapes({ui::circle_filled({0, 0}, c.radius, ui::WHITE)}, flat, 1);
    ASSERT_EQ(out.size(), 1u);
    const auto& path = std::get<ui::PathShape>(out[0]);
    EXPECT_EQ(path.points.size(), c.points) << c.radius;
    EXPECT_TRUE(path.closed);
    EXPECT_NEAR(path.points[0].x, c.radius, 1e-4);  // starts to the right
  }
  // On a leaning card the ring's points are the flat circle's, each projected
  // as any other point of the card is.
  const CardTilt leaning{{50, 40}, {3, -4}, 0.4F, -0.3F, 0.2F, 300};
  const Pos2 centre{70, 25};
  std::vector<ui::Shape> ring = tilt_shapes({ui::circle_filled(centre, 10, ui::WHITE)}, leaning, 1);
  const auto& projected = std::get<ui::PathShape>(ring[0]).points;
  ASSERT_EQ(projected.size(), 16u);
  for (usize i = 0; i < projected.size(); ++i) {
    const f32 angle = static_cast<f32>(i) / 16.0F * (2 * std::numbers::pi_v<f32>);
    EXPECT_EQ(projected[i], tilt_point({centre.x + 10 * std::cos(angle), centre.y + 10 * std::sin(angle)}, leaning)) << i;
  }
  // A rectangle with its stroke inside moves onto the stroke's centre line.
  ui::RectShape rect{Rect::from_min_max({0, 0}, {20, 10}), ui::CornerRadius::same(0), ui::WHITE,
                     ui::Stroke{2, ui::WHITE}, ui::StrokeKind::Inside};
  std::vector<ui::Shape> out = tilt_shapes({rect}, flat, 0.5F);
  const auto& outline = std::get<ui::PathShape>(out[0]);
  ASSERT_EQ(outline.points.size(), 4u);
  EXPECT_EQ(outline.points[0], (Pos2{1, 1}));
  EXPECT_EQ(outline.points[2], (Pos2{19, 9}));
  EXPECT_EQ(outline.fill, (ui::Color32{128, 128, 128, 128}));
  EXPECT_EQ(outline.stroke.width, 2);
  // Text keeps its glyphs and colours; its opacity factor always takes the opacity.
  ui::TextShape text;
  text.pos = {3, 4};
  text.opacity_factor = 0.5F;
  CardTilt rolled{{0, 0}, {0, 0}, 0, 0, 0.25F, 1000};
  out = tilt_shapes({text}, rolled, 1);
  const auto& turned = std::get<ui::TextShape>(out[0]);
  EXPECT_NEAR(turned.angle, 0.25F, 1e-4);
  EXPECT_EQ(turned.opacity_factor, 0.5F);
  // A mesh is copied: the shared input keeps its own vertices.
  auto shared = std::make_shared<ui::Mesh>();
  shared->vertices = {{{10, 0}, {0, 0}, ui::WHITE}};
  out = tilt_shapes({ui::MeshShape{shared}}, CardTilt{{0, 0}, {1, 1}, 0, 0, 0, 1000}, 0.5F);
  const auto& copy = std::get<ui::MeshShape>(out[0]);
  EXPECT_NE(copy.mesh.get(), shared.get());
  EXPECT_EQ(copy.mesh->vertices[0].pos, (Pos2{11, 1}));
  EXPECT_EQ(copy.mesh->vertices[0].color, (ui::Color32{128, 128, 128, 128}));
  EXPECT_EQ(shared->vertices[0].pos, (Pos2{10, 0}));
  // Ellipses and empty slots are neither moved nor faded.
  const ui::Shape ellipse = ui::EllipseShape{{5, 5}, {2, 3}, ui::WHITE, {}};
  out = tilt_shapes({ellipse, ui::NoopShape{}}, CardTilt{{0, 0}, {7, 7}, 0, 0, 0, 1000}, 0.2F);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(std::get<ui::EllipseShape>(out[0]).center, (Pos2{5, 5}));
  EXPECT_EQ(std::get<ui::EllipseShape>(out[0]).fill, ui::WHITE);
  // A segment: both ends projected, its colour faded, its width kept.
  out = tilt_shapes({ui::line_segment({0, 0}, {4, 0}, ui::Stroke{3, ui::WHITE})}, CardTilt{{0, 0}, {1, 0}, 0, 0, 0, 1000},
                    0.5F);
  const auto& seg = std::get<ui::LineSegmentShape>(out[0]);
  EXPECT_EQ(seg.points[1], (Pos2{5, 0}));
  EXPECT_EQ(seg.stroke.width, 3);
  EXPECT_EQ(seg.stroke.color.a, 128);
}

}  // namespace
}  // namespace wq::hud
