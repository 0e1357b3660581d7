// The start marks' two styles and label places, the dealt starts' pins with the
// local marker, and the two hints, painted in a headless GUI.
#include <gtest/gtest.h>

#include <cmath>

#include "wq_hud/marks/start_marks.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using ui::Color32;

std::vector<ui::Pos2> ring(ui::Pos2 c, f32 r, usize n) {
  std::vector<ui::Pos2> out;
  for (usize i = 0; i < n; ++i) {
    const f32 a = 6.2831853f * static_cast<f32>(i) / static_cast<f32>(n);
    out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return out;
}

class StartMarksPainted : public ::testing::Test {
 protected:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  template <class F>
  void paint(std::string_view layer, F draw) {
    for (int i = 0; i < 2; ++i) {
      h_.frame_ctx([&](ui::Context& ctx) {
        draw(ctx);
        shapes_.clear();
        for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Background, ui::Id::make(layer)}))
          shapes_.push_back(s.shape);
      });
    }
  }
  template <class T>
  std::vector<T> all() const {
    std::vector<T> out;
    for (const ui::Shape& s : shapes_)
      if (const auto* t = std::get_if<T>(&s)) out.push_back(*t);
    return out;
  }
  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  std::vector<ui::Shape> shapes_;
};

TEST_F(StartMarksPainted, LabelPoints) {
  struct Case {
    std::string_view name;
    std::vector<ui::Pos2> outline;
    ui::Pos2 label;
  };
  const Case cases[] = {
      {"no outline: the anchor", {}, {300, 300}},
      {"ten points: the highest", {{310, 250}, {290, 240}, {300, 260}}, {290, 240}},
      {"a tie: the first", {{310, 240}, {290, 240}}, {310, 240}},
  };
  for (const Case& c : cases) {
    const StartMark m{.label = "Bern", .outline = c.outline, .anchor = {300, 300}};
    EXPECT_EQ(start_mark_label_point(m), c.label) << c.name;
  }
}

TEST_F(StartMarksPainted, NothingWithoutMarks) {
  paint("start_marks", [&](ui::Context& ctx) { paint_start_marks(ctx, {}, 1); });
  EXPECT_TRUE(shapes_.empty());
}

TEST_F(StartMarksPainted, MinorAndMajorStyles) {
  struct Case {
    std::string_view name;
    bool major;
    f32 scale;
    usize outline_points;
    std::vector<f32> line_widths;  // the outline's polylines
    f32 halo, dot;
    f32 label_size;
  };
  const Case cases[] = {
      {"minor at 1", false, 1, 64, {1}, 4.7f, 3.2f, 12},
      {"major at 2", true, 2, 64, {12, 6}, 12, 9, 32},
      {"minor with ten points draws no ring", false, 1, 10, {}, 4.7f, 3.2f, 12},
  };
  for (const Case& c : cases) {
    const std::vector<StartMark> marks{
        {.label = "Zug", .outline = ring({400, 400}, 50, c.outline_points), .anchor = {400, 400}, .major = c.major}};
    paint("start_marks", [&](ui::Context& ctx) { paint_start_marks(ctx, marks, c.scale); });
    std::vector<f32> widths;
    for (const ui::PathShape& p : all<ui::PathShape>())
      if (!p.closed) {
        widths.push_back(p.stroke.width);
        EXPECT_EQ(p.points.size(), 65u) << c.name;
      }
    EXPECT_EQ(widths, c.line_widths) << c.name;
    const std::vector<ui::CircleShape> dots = all<ui::CircleShape>();
    ASSERT_EQ(dots.size(), 2u) << c.name;
    EXPECT_FLOAT_EQ(dots[0].radius, c.halo) << c.name;
    EXPECT_FLOAT_EQ(dots[1].radius, c.dot) << c.name;
    if (!c.major && c.outline_points == 64) {
      EXPECT_EQ(all<ui::PathShape>()[0].stroke.color, Color32::from_rgba_premultiplied(78, 84, 98, 150)) << c.name;
    }
    if (c.major) {
      const auto fills = all<ui::PathShape>();
      ASSERT_TRUE(fills[0].closed) << c.name;
      EXPECT_EQ(fills[0].fill, Color32::from_rgba_premultiplied(44, 44, 45, 46)) << c.name;
    }
    const std::vector<ui::TextShape> texts = all<ui::TextShape>();
    ASSERT_EQ(texts.size(), 2u) << c.name << ": shadow and label";
    EXPECT_EQ(texts[1].galley->text(), "Zug");
    EXPECT_FLOAT_EQ(texts[1].galley->job->sections[0].format.font_id.size, c.label_size) << c.name;
  }
}

TEST_F(StartMarksPainted, PinSizesPulse) {
  EXPECT_FLOAT_EQ(pin_size(true, 0, 1), 8);
  EXPECT_FLOAT_EQ(pin_halo_radius(0, 1), 7);
  EXPECT_NEAR(pin_size(true, 1, 1), 10.5f, 1e-5);
  EXPECT_NEAR(pin_halo_radius(1, 1), 21, 1e-5);
  EXPECT_FLOAT_EQ(pin_size(false, 1, 2), 13);
}

TEST_F(StartMarksPainted, PinsFadeAndMarkers) {
  struct Case {
    std::string_view name;
    f32 fade;
    std::vector<StartPin> pins;
    std::optional<bool> marker;
    usize texts;      // labels and their shadows
    usize crosses;    // marker cross strokes
    u8 label_alpha;
  };
  const Case cases[] = {
      {"half faded", 0.5f, {{.label = "Lucerne", .x = 300, .y = 300}}, std::nullopt, 2, 0, 127},
      {"a fade of 3 is full", 3, {{.label = "Lucerne", .x = 300, .y = 300}}, std::nullopt, 2, 0, 255},
      {"no pins, a marker", 1, {}, true, 0, 0, 0},
      {"a refused marker", 1, {}, false, 0, 2, 0},
      {"faded out", 0, {{.label = "Lucerne", .x = 300, .y = 300}}, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const StartPins pins{.pins = c.pins, .marker = {500, 500}, .marker_state = c.marker, .fade = c.fade};
    paint("start_pins", [&](ui::Context& ctx) { start_pins_overlay(ctx, pins, 0, 1); });
    const std::vector<ui::TextShape> texts = all<ui::TextShape>();
    ASSERT_EQ(texts.size(), c.texts) << c.name;
    if (!texts.empty()) {
      EXPECT_EQ(texts[1].galley->text(), "Lucerne") << c.name;
      EXPECT_EQ(texts[1].galley->job->sections[0].format.color.a, c.label_alpha) << c.name;
    }
    EXPECT_EQ(all<ui::LineSegmentShape>().size(), c.crosses) << c.name;
    if (c.marker && c.fade > 0) {
      const auto rings = all<ui::CircleShape>();
      ASSERT_FALSE(rings.empty()) << c.name;
      const Color32 k = rings.back().fill;
      EXPECT_EQ(k.r, *c.marker ? 242 * 235 / 255 : 255 * 235 / 255) << c.name;
    }
  }
}

// The two hints by the local realm and the point the deal gives it: the
// start's name only when the point has one, for a player's realm while a
// match that deals its starts is in its start phase.
TEST(StartHints, DealtStartsAndYourStart) {
  sim::Match m = test_support::three_named_realms();
  m.spawn_phase = true;
  EXPECT_EQ(dealt_starts_hint(m, 1), std::nullopt) << "no dealt starts";
  EXPECT_EQ(your_start_text(m, 1), std::nullopt) << "no dealt starts";
  struct Case {
    std::string_view name;
    std::optional<u16> local;
    std::string point_name;  // every point's
    sim::RealmKind kind = sim::RealmKind::Player;
    std::optional<std::string> hint, yours;
  };
  const std::string dealt = "Starts are dealt. Every realm begins on a pin.";
  const Case cases[] = {
      {"a player dealt a named point", 1, "Lake Shore", sim::RealmKind::Player, dealt, "Your start: Lake Shore"},
      {"a player dealt a point without a name", 1, "", sim::RealmKind::Player, dealt, std::nullopt},
      {"a nation's realm", 1, "Lake Shore", sim::RealmKind::Nation, std::nullopt, std::nullopt},
      {"a spectator", std::nullopt, "Lake Shore", sim::RealmKind::Player, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    m.players[1].kind = c.kind;
    m.settings.starts = sim::Starts{};
    for (const i32 x : {40, 80, 120}) m.settings.starts->points.push_back({.x = x, .y = 50, .name = c.point_name});
    EXPECT_EQ(dealt_starts_hint(m, c.local), c.hint) << c.name;
    EXPECT_EQ(your_start_text(m, c.local), c.yours) << c.name;
  }
}

}  // namespace
}  // namespace wq::hud
