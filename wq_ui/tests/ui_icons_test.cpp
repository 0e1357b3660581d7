// The icon painter: its frame (size, centre, stroke width, corner radii), the
// shape lists of the kinds, the colours that follow or ignore the ink, and the
// arc point generators.
#include <gtest/gtest.h>

#include "wq_ui/gui/headless.h"
#include "wq_ui/testing/icon_names.h"
#include "wq_ui/widgets/icons.h"

namespace wq::ui {
namespace {

using ui::Color32;
using ui::Pos2;
using ui::Rect;

IconKind kind(int k) { return static_cast<IconKind>(k); }

// The variant index of each shape: the list's form, independent of place and colour.
std::vector<std::size_t> forms(const IconShapes& shapes) {
  std::vector<std::size_t> out;
  for (const ui::Shape& s : shapes) out.push_back(s.index());
  return out;
}

bool ui_icons_near(Pos2 a, Pos2 b, f32 tol = 1e-3f) { return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol; }

TEST(IconFrame, StrokeWidthAndCornerRadii) {
  const std::pair<f32, f32> widths[] = {{12, 1}, {12.4f, 1}, {12.5f, 1.5f}, {16, 1.5f}, {20, 2}, {24, 2.5f}, {100, 10}, {0, 1}};
  for (auto [s, m] : widths) EXPECT_EQ(icon_stroke_width(s), m) << s;
  EXPECT_EQ(icon_corner_radius(0.07f, 100), 7);
  EXPECT_EQ(icon_corner_radius(0.07f, 12), 1);
  EXPECT_EQ(icon_corner_radius(0.04f, 12), 0);
  EXPECT_EQ(icon_corner_radius(0.26f, 1000), 255);
  // The mouse's body: 254 at 978, 255 from 979 on.
  auto mouse_radius = [](f32 s) { return std::get<ui::RectShape>(paint_icon(Rect{{0, 0}, {s, s}}, IconKind::Mouse, ui::WHITE)[0]).corner_radius.nw; };
  EXPECT_EQ(mouse_radius(978), 254);
  EXPECT_EQ(mouse_radius(979), 255);
  EXPECT_EQ(mouse_radius(5000), 255);
  EXPECT_EQ(mouse_radius(100), 26);
  EXPECT_EQ(mouse_radius(12), 3);
}

TEST(IconFrame, EveryKindKeepsItsShapesAtEverySizeAndInk) {
  for (int k = 0; k < ICON_KIND_COUNT; ++k) {
    const IconShapes base = paint_icon(Rect{{0, 0}, {24, 24}}, kind(k), ui::WHITE);
    EXPECT_GE(base.size(), 1u) << icon_kind_name(kind(k));
    EXPECT_LE(base.size(), 10u) << icon_kind_name(kind(k));
    for (f32 s : {0.0f, 12.0f, 100.0f, 1000.0f}) {
      EXPECT_EQ(forms(paint_icon(Rect{{0, 0}, {s, s}}, kind(k), ui::TRANSPARENT)), forms(base)) << icon_kind_name(kind(k)) << " " << s;
    }
    // The height is not used: a tall rectangle gives the square's shapes.
    const IconShapes tall = paint_icon(Rect{{0, -20}, {20, 40}}, kind(k), ui::WHITE);
    const IconShapes square = paint_icon(Rect{{0, 0}, {20, 20}}, kind(k), ui::WHITE);
    ASSERT_EQ(tall.size(), square.size());
    for (std::size_t i = 0; i < tall.size(); ++i) {
      EXPECT_EQ(ui::visual_bounding_rect(tall[i]), ui::visual_bounding_rect(square[i])) << icon_kind_name(kind(k)) << " " << i;
    }
  }
}

TEST(IconFrame, DrawIconAddsExactlyThePaintedShapes) {
  ui::HeadlessRunner r;
  const ui::LayerId layer = ui::LayerId::background();
  std::size_t painted = 0;
  r.run([&](ui::Context& ctx) {
    ui::Painter p = ctx.layer_painter(layer);
    draw_icon(p, Rect{{10, 10}, {42, 42}}, IconKind::Bell, ui::WHITE);
    painted = ctx.graphics().list(layer).size();
  });
  EXPECT_EQ(painted, paint_icon(Rect{{10, 10}, {42, 42}}, IconKind::Bell, ui::WHITE).size());
}

TEST(IconKinds, WarshipAtSize100) {
  const IconShapes s = paint_icon(Rect{{0, 0}, {100, 100}}, IconKind::Warship, ui::WHITE);
  ASSERT_EQ(s.size(), 4u);
  const auto& hull = std::get<ui::PathShape>(s[0]);
  ASSERT_EQ(hull.points.size(), 4u);
  const Pos2 expected[] = {{2, 60}, {98, 60}, {86, 84}, {8, 84}};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(ui_icons_near(hull.points[i], expected[i])) << i;
  EXPECT_TRUE(hull.closed);
  EXPECT_EQ(hull.fill, ui::WHITE);
  const auto& mast = std::get<ui::LineSegmentShape>(s[2]);
  EXPECT_TRUE(ui_icons_near(mast.points[0], {52, 30}));
  EXPECT_TRUE(ui_icons_near(mast.points[1], {52, 6}));
  EXPECT_EQ(mast.stroke.width, 10);
  EXPECT_EQ(std::get<ui::LineSegmentShape>(s[3]).stroke.width, 10);
  EXPECT_EQ(std::get<ui::RectShape>(s[1]).corner_radius, ui::CornerRadius::same(7));
}

TEST(IconKinds, CityCornersFollowTheSize) {
  auto radii = [](f32 s) {
    const IconShapes sh = paint_icon(Rect{{0, 0}, {s, s}}, IconKind::City, ui::WHITE);
    return std::pair{std::get<ui::RectShape>(sh[1]).corner_radius.nw, std::get<ui::RectShape>(sh[2]).corner_radius.nw};
  };
  EXPECT_EQ(radii(100), (std::pair<u8, u8>{7, 4}));
  EXPECT_EQ(radii(12), (std::pair<u8, u8>{1, 0}));
}

TEST(IconKinds, CutoutsKeepTheirColourAndFadedInkIgnoresTheInksAlpha) {
  const Color32 red{255, 0, 0, 255};
  const Color32 grey{128, 128, 128, 128};
  const Rect r{{0, 0}, {50, 50}};
  auto water = [&](Color32 ink) { return std::get<ui::LineSegmentShape>(paint_icon(r, IconKind::Port, ink)[4]).stroke.color; };
  EXPECT_EQ(water(red), (Color32{140, 0, 0, 140}));
  EXPECT_EQ(water(grey), (Color32{70, 70, 70, 140}));
  auto beam = [&](Color32 ink) { return std::get<ui::PathShape>(paint_icon(r, IconKind::LaserSatellite, ink)[0]).fill; };
  EXPECT_EQ(beam(red), (Color32{95, 0, 0, 95}));
  EXPECT_EQ(beam(Color32{22, 50, 100, 200}), (Color32{8, 19, 37, 95}));
  const IconShapes waves = paint_icon(r, IconKind::Broadcast, Color32{22, 50, 100, 200});
  EXPECT_EQ(std::get<ui::PathShape>(waves[5]).stroke.color, (Color32{22, 50, 100, 255}));
  EXPECT_EQ(std::get<ui::PathShape>(waves[6]).stroke.color, (Color32{18, 41, 82, 210}));
  EXPECT_EQ(std::get<ui::PathShape>(waves[7]).stroke.color, (Color32{14, 32, 65, 165}));
  for (Color32 ink : {red, grey, ui::TRANSPARENT}) {
    EXPECT_EQ(std::get<ui::RectShape>(paint_icon(r, IconKind::City, ink)[2]).fill, ICON_CUTOUT);
    EXPECT_EQ(std::get<ui::CircleShape>(paint_icon(r, IconKind::Laboratory, ink)[2]).fill, ICON_BUBBLE);
    const IconShapes icon = paint_icon(r, IconKind::Coin, ink);
    const auto& coin = std::get<ui::CircleShape>(icon[1]);
    EXPECT_EQ(coin.stroke, (ui::Stroke{icon_stroke_width(50), ICON_CUTOUT}));
    EXPECT_EQ(coin.fill, ui::TRANSPARENT);
  }
}

TEST(IconKinds, TrefoilBlades) {
  const Rect r{{-50, -50}, {50, 50}};  // s = 1 x 100, centre at the origin
  auto blade = [&](IconKind k) { return std::get<ui::PathShape>(paint_icon(r, k, ui::WHITE)[0]).points; };
  const auto small = blade(IconKind::Trefoil);
  ASSERT_EQ(small.size(), 8u);
  EXPECT_TRUE(ui_icons_near(small[0], {0, 0}));
  EXPECT_TRUE(ui_icons_near(small[1], {30.69f, 18.82f}, 0.01f));
  EXPECT_TRUE(ui_icons_near(small[7], {-0.95f, 35.99f}, 0.01f));
  const auto big = blade(IconKind::TrefoilRing);
  EXPECT_TRUE(ui_icons_near(big[1], {37.51f, 23.0f}, 0.01f));
  EXPECT_TRUE(ui_icons_near(big[7], {-1.16f, 43.98f}, 0.01f));
  EXPECT_EQ(paint_icon(r, IconKind::Trefoil, ui::WHITE).size() + 1, paint_icon(r, IconKind::TrefoilRing, ui::WHITE).size());
}

TEST(IconKinds, StarRetreatAndOpenPolylines) {
  const Rect r{{-50, -50}, {50, 50}};
  const IconShapes star = paint_icon(r, IconKind::Star, ui::WHITE);
  ASSERT_EQ(star.size(), 6u);
  EXPECT_EQ(std::get<ui::PathShape>(star[0]).points.size(), 5u);
  EXPECT_TRUE(ui_icons_near(std::get<ui::PathShape>(star[0]).points[0], {11.23f, -15.45f}, 0.01f));
  EXPECT_TRUE(ui_icons_near(std::get<ui::PathShape>(star[1]).points[1], {0, -50}));
  for (int i = 1; i < 6; ++i) EXPECT_EQ(std::get<ui::PathShape>(star[i]).points.size(), 3u);

  const IconShapes retreat = paint_icon(r, IconKind::Retreat, ui::WHITE);
  const auto& path = std::get<ui::PathShape>(retreat[0]).points;
  ASSERT_EQ(path.size(), 11u);
  EXPECT_TRUE(ui_icons_near(path[0], {40, -24}));
  EXPECT_TRUE(ui_icons_near(path[1], {-6, -24}));
  EXPECT_TRUE(ui_icons_near(path[5], {-30, 0}));
  EXPECT_TRUE(ui_icons_near(path[9], {-6, 24}));
  EXPECT_TRUE(ui_icons_near(path[10], {36, 24}));

  for (IconKind k : {IconKind::ChevronRight, IconKind::ChevronDown, IconKind::ChevronLeft, IconKind::Check}) {
    const IconShapes icon = paint_icon(r, k, ui::WHITE);
    const auto& p = std::get<ui::PathShape>(icon[0]);
    EXPECT_FALSE(p.closed) << icon_kind_name(k);
    EXPECT_EQ(p.fill, ui::TRANSPARENT);
  }
  EXPECT_FALSE(std::get<ui::PathShape>(paint_icon(r, IconKind::Hourglass, ui::WHITE)[2]).closed);
  for (IconKind k : {IconKind::Cards, IconKind::Mouse, IconKind::Touch}) {
    const IconShapes icon = paint_icon(r, k, ui::WHITE);
    const auto& body = std::get<ui::RectShape>(icon[0]);
    EXPECT_EQ(body.stroke_kind, ui::StrokeKind::Inside) << icon_kind_name(k);
    EXPECT_EQ(body.fill, ui::TRANSPARENT);
    EXPECT_EQ(ui::visual_bounding_rect(body), body.rect);  // the stroke never passes the corners
  }
}

TEST(IconArcs, RangesAndAngles) {
  const IconOrigin o{10, 20, 100};
  EXPECT_EQ(icon_arc_points_a(IconRange{3, 3}, 0, 0, 1, o).size(), 1u);
  EXPECT_TRUE(icon_arc_points_a(IconRange{4, 3}, 0, 0, 1, o).empty());
  EXPECT_TRUE(icon_arc_points_a(IconRange{0, 5, true}, 0, 0, 1, o).empty()) << "an exhausted range";
  EXPECT_TRUE(icon_arc_points_c(IconRange{0, 5, true}, 0, 0, 1, o).empty());
  // c over 0 to 24 runs the whole circle: 25 points, the last on the first.
  const auto circle = icon_arc_points_c(IconRange{0, 24}, 0.1f, 0.2f, 0.3f, o);
  ASSERT_EQ(circle.size(), 25u);
  EXPECT_TRUE(ui_icons_near(circle.front(), circle.back(), 1e-3f));
  EXPECT_TRUE(ui_icons_near(circle.front(), {10 + 100 * 0.4f, 20 + 100 * 0.2f}, 1e-3f));
  EXPECT_TRUE(ui_icons_near(circle[6], {10 + 100 * 0.1f, 20 + 100 * 0.5f}, 1e-3f)) << "a quarter turn at 6";
  // a starts at 45 degrees; b at -80 degrees around the feed; d at -45 degrees, 0.02 to the left.
  const f32 h = 0.70710677f;
  EXPECT_TRUE(ui_icons_near(icon_arc_points_a(IconRange{0, 0}, 0, 0, 1, {0, 0, 1})[0], {h, h}));
  EXPECT_TRUE(ui_icons_near(icon_arc_points_a(IconRange{12, 12}, 0, 0, 1, {0, 0, 1})[0], {-h, -h}));
  const Pos2 b0 = icon_arc_points_b(IconRange{0, 0}, 0, 0, 1, h, {0, 0, 1})[0];
  EXPECT_TRUE(ui_icons_near(b0, {0.24f * h + std::cos(-80 * 0.017453292f), -0.24f * h + std::sin(-80 * 0.017453292f)}));
  const Pos2 b6 = icon_arc_points_b(IconRange{6, 6}, 0, 0, 1, h, {0, 0, 1})[0];
  EXPECT_TRUE(ui_icons_near(b6, {0.24f * h + std::cos(-10 * 0.017453292f), -0.24f * h + std::sin(-10 * 0.017453292f)}));
  EXPECT_TRUE(ui_icons_near(icon_arc_points_d(IconRange{0, 0}, 1, {0, 0, 1})[0], {h - 0.02f, -h}));
  EXPECT_TRUE(ui_icons_near(icon_arc_points_d(IconRange{8, 8}, 1, {0, 0, 1})[0], {h - 0.02f, h}));
}

}  // namespace
}  // namespace wq::ui
