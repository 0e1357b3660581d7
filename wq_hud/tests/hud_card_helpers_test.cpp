// The shared card helpers: the gauge's marker and ticks, the toast's place on
// the screen, the headline's sizes, the stepper's face and its hold to repeat;
// the card layouts in a headless GUI.
#include <gtest/gtest.h>

#include "wq_hud/cards/card_helpers.h"
#include "wq_hud/cards/card_layout.h"
#include "wq_ui/gui/shapes.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

TEST(CardHelpers, TheGaugesMarkerKeepsOffTheEnds) {
  const ui::Rect bar{{100, 0}, {400, 22}};
  struct Case {
    f32 fraction, x;
  };
  const Case cases[] = {{0, 106}, {-1, 106}, {0.5f, 250}, {1, 394}, {2, 394}, {0.01f, 106}};
  for (const Case& c : cases) EXPECT_EQ(info_card_marker_x(bar, c.fraction), c.x) << c.fraction;
}

TEST(CardHelpers, TheToastStaysOnTheScreen) {
  const ui::Rect screen{{0, 0}, {800, 600}};
  const ui::Vec2 size{120, 30};
  struct Case {
    std::string_view name;
    ui::Rect anchor;
    ui::Pos2 at;
  };
  const Case cases[] = {
      {"over its button", {{300, 300}, {400, 340}}, {290, 264}},
      {"at the top edge: moved down", {{300, 10}, {400, 40}}, {290, 0}},
      {"at the left edge: moved right", {{0, 300}, {40, 340}}, {0, 264}},
      {"at the right edge: moved left", {{760, 300}, {800, 340}}, {680, 264}},
      {"near the bottom: left where it falls", {{300, 590}, {400, 640}}, {290, 554}},
  };
  for (const Case& c : cases) EXPECT_EQ(status_label_rect(c.anchor, size, screen, 1).min, c.at) << c.name;
}

TEST(CardLayout, TheGridBalancesItsRows) {
  struct Case {
    std::string_view name;
    usize count;
    f32 width, cell, s;
    usize columns;
  };
  const Case cases[] = {
      {"five on a width for four: rows of 3 and 2", 5, 4 * 64 + 3 * 8, 64, 1, 3},
      {"seven in four columns: rows of 4 and 3", 7, 4 * 64 + 3 * 8, 64, 1, 4},
      {"narrower than one cell: one column", 3, 40, 64, 1, 1},
      {"scaled gaps", 4, 2 * 128 + 16, 128, 2, 2},
      {"no cells", 0, 400, 64, 1, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(button_grid_columns(c.count, c.width, c.cell, c.s), c.columns) << c.name;
}

TEST(CardLayout, TheScrubDragStepsByFourteenPoints) {
  struct Case {
    std::string_view name;
    f32 rest, dx, s;
    u32 value, low, high;
    u32 after;
    f32 rest_after;
  };
  const Case cases[] = {
      {"30 right: two up, 2 kept", 0, 30, 1, 5, 0, 10, 7, 2},
      {"30s right at scale 2: two up, 2s kept", 0, 60, 2, 5, 0, 10, 7, 4},
      {"the kept rest completes a step", 2, 12, 1, 5, 0, 10, 6, 0},
      {"left steps down, not below the minimum", 0, -45, 1, 1, 0, 10, 0, -3},
      {"at the maximum: no step up", 0, 28, 1, 10, 0, 10, 10, 0},
  };
  for (const Case& c : cases) {
    f32 rest = c.rest;
    u32 value = c.value;
    scrub_drag_step(rest, c.dx, c.s, value, c.low, c.high);
    EXPECT_EQ(value, c.after) << c.name;
    EXPECT_FLOAT_EQ(rest, c.rest_after) << c.name;
  }
}

TEST(CardLayout, ThePauseMenuPairsItsItems) {
  using Rows = std::vector<std::vector<usize>>;
  struct Case {
    std::string_view name;
    std::vector<u8> kinds;
    Rows rows;
  };
  const Case cases[] = {
      {"4 and 5 paired, 6 alone at the end of its group, then 8", {4, 5, 8, 6}, Rows{{0, 1}, {3}, {2}}},
      {"kind 0 first, then 1 and 2 on rows of their own", {5, 1, 0, 2}, Rows{{2}, {1}, {3}, {0}}},
      {"a kind 3 flushes the waiting item", {4, 3, 5, 6}, Rows{{0}, {1}, {2, 3}}},
      {"kind 8 after the later kinds", {8, 9, 10}, Rows{{1, 2}, {0}}},
      {"nothing", {}, Rows{}},
  };
  for (const Case& c : cases) EXPECT_EQ(pause_menu_rows(c.kinds), c.rows) << c.name;
}

class CardLayoutDrawn : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  bool has_label(std::string_view text) const {
    for (const auto& w : h_.last().platform_output.widgets)
      if (w.info.label == text) return true;
    return false;
  }
  ui::testing::Harness h_{ui::Vec2{600, 400}};
};

// A row note: two rows at most, the cut marked with "…"; no note in under 24
// points of room.
TEST_F(CardLayoutDrawn, ARowNoteKeepsToTwoRowsAndItsRoom) {
  const std::string text(300, 'a');
  struct Case {
    const char* name;
    f32 room;
    bool drawn;
  };
  const Case cases[] = {{"a long note in 200 points", 200, true}, {"under 24 points of room", 30, false}};
  for (const Case& c : cases) {
    std::vector<std::string> painted;
    h_.frame([&](ui::Ui& ui) {
      ui::Ui row = ui.child_ui(ui::Rect::from_min_size({10, 10}, {c.room, 60}), ui::Layout::left_to_right(ui::Align::Center));
      right_note(row, text, false, 1);
      for (const ui::ClippedShape& shape : ui.ctx().graphics().list(ui.layer_id()))
        if (const auto* t = std::get_if<ui::TextShape>(&shape.shape)) painted.push_back(t->galley->text());
    });
    ASSERT_EQ(painted.size(), c.drawn ? 1u : 0u) << c.name;
    if (!c.drawn) continue;
    EXPECT_TRUE(painted[0].ends_with("\u2026")) << c.name;
    EXPECT_LT(painted[0].size(), text.size()) << c.name;
  }
}

TEST_F(CardLayoutDrawn, TheHeaderShowsAtMostTwoLines) {
  struct Case {
    std::string_view name;
    std::vector<std::string_view> lines;
    std::vector<bool> shown;
  };
  const Case cases[] = {
      {"three lines: the first two", {"One", "Two", "Three"}, {true, true, false}},
      {"no lines: the title alone", {}, {}},
  };
  for (const Case& c : cases) {
    h_.frame([&](ui::Ui& ui) { phone_page_header(ui, {{10, 10}, {590, 70}}, 1, "Multiplayer", c.lines); });
    EXPECT_TRUE(has_label("Multiplayer")) << c.name;
    for (usize i = 0; i < c.lines.size(); ++i) EXPECT_EQ(has_label(c.lines[i]), c.shown[i]) << c.name << i;
  }
}

TEST_F(CardLayoutDrawn, TheStepperClampsAValueAboveItsMaximum) {
  u32 value = 12;
  bool changed = false;
  h_.frame([&](ui::Ui& ui) { changed = scrub_stepper(ui, 1, value, 1, 8); });
  EXPECT_TRUE(changed);
  EXPECT_EQ(value, 8u);
  EXPECT_TRUE(has_label("8"));
  h_.frame([&](ui::Ui& ui) { changed = scrub_stepper(ui, 1, value, 1, 8); });
  EXPECT_FALSE(changed);
  h_.frame([&](ui::Ui& ui) { scrub_stepper(ui, 1, value, 1, 8, "Tribes"); });
  EXPECT_TRUE(has_label("Tribes 8")) << "a labelled field says what it counts";
  // The buttons stand 4 x s from the field on either side.
  for (const f32 s : {1.0f, 2.0f}) {
    h_.frame([&](ui::Ui& ui) { scrub_stepper(ui, s, value, 1, 8, "Tribes"); });
    const ui::WidgetReport* field = h_.report(ui::WidgetType::Slider, "Tribes 8");
    const ui::WidgetReport* minus = h_.report(ui::WidgetType::Button, "\u2212");
    const ui::WidgetReport* plus = h_.report(ui::WidgetType::Button, "+");
    ASSERT_TRUE(field && minus && plus) << s;
    EXPECT_NEAR(field->rect.min.x - minus->rect.max.x, 4 * s, 0.01) << s;
    EXPECT_NEAR(plus->rect.min.x - field->rect.max.x, 4 * s, 0.01) << s;
  }
}

// A press and release at `at` over two frames of `body`, after a frame of hover.
template <class Body>
void tap(ui::testing::Harness& h, ui::Pos2 at, Body&& body) {
  h.frame(body);
  h.click(at, body);
}

TEST_F(CardLayoutDrawn, ASwitchRowFlipsOnATapUnlessDisabled) {
  for (const bool enabled : {true, false}) {
    bool value = false, flipped = false;
    f32 room = 0;
    const auto body = [&](ui::Ui& ui) {
      ui.add_enabled_ui(enabled, [&](ui::Ui& inner) {
        room = inner.available_width();
        flipped |= switch_row(inner, 1, "Fog of war", "Hide what no realm sees", value);
      });
    };
    tap(h_, {300, 24}, body);
    EXPECT_EQ(flipped, enabled);
    EXPECT_EQ(value, enabled);
    const ui::WidgetReport* row = h_.report(ui::WidgetType::Checkbox, "Fog of war");
    ASSERT_TRUE(row);
    EXPECT_NEAR(row->rect.width(), room, 0.01) << "as wide as the space";
    EXPECT_GE(row->rect.height(), 48) << "at least 48 high";
  }
}

TEST_F(CardLayoutDrawn, ACheckRowFlipsOnlyWhileLive) {
  struct Case {
    std::string_view name;
    u8 state;
    bool flips;
    bool reported;
  };
  const Case cases[] = {
      {"live", 0, true, true},
      {"dimmed and inert", 1, false, true},
      {"inert, reported unchecked", 2, false, false},
  };
  for (const Case& c : cases) {
    bool value = true, flipped = false;
    const auto body = [&](ui::Ui& ui) {
      flipped |= check_row(ui, {300, 56}, 1, "Trade", "Ships sail to every port", c.state, value);
    };
    tap(h_, {30, 30}, body);
    EXPECT_EQ(flipped, c.flips) << c.name;
    EXPECT_EQ(value, !c.flips) << c.name;
    const ui::WidgetReport* row = h_.report(ui::WidgetType::Checkbox, "Trade");
    ASSERT_TRUE(row) << c.name;
    EXPECT_EQ(row->info.selected, c.reported && value) << c.name;
  }
}

TEST_F(CardLayoutDrawn, TheButtonGridLaysFiveOnAWidthForFourAsThreeAndTwo) {
  const std::vector<GridButton> buttons{{"A"}, {"B"}, {"C", ui::ButtonKind::Primary}, {"D"}, {"E", ui::ButtonKind::Plain, "more"}};
  std::optional<usize> hit;
  const auto body = [&](ui::Ui& ui) {
    ui::Ui grid = ui.child_ui(ui::Rect::from_min_size({10, 10}, {4 * 64 + 3 * 8, 300}), ui::Layout::top_down());
    if (const std::optional<usize> i = button_grid(grid, 1, buttons)) hit = i;
  };
  h_.frame(body);
  h_.frame(body);
  std::vector<f32> rows;
  for (const char* label : {"A", "B", "C", "D", "E"}) {
    const ui::WidgetReport* b = h_.report(ui::WidgetType::Button, label);
    ASSERT_TRUE(b) << label;
    rows.push_back(b->rect.center().y);
  }
  EXPECT_EQ(rows[0], rows[2]) << "A, B and C share the first row";
  EXPECT_GT(rows[3], rows[0]);
  EXPECT_EQ(rows[3], rows[4]) << "D and E the second";
  const ui::Pos2 at = h_.report(ui::WidgetType::Button, "D")->rect.center();
  tap(h_, at, body);
  EXPECT_EQ(hit, 3u);
}

TEST_F(CardLayoutDrawn, TheLabelGridDrawsItsPairsAsTheButtonGrid) {
  const std::vector<std::pair<std::string, ui::ButtonKind>> pairs{
      {"Keep", ui::ButtonKind::Plain}, {"Sell", ui::ButtonKind::Danger}, {"Leave", ui::ButtonKind::Primary}};
  std::optional<usize> hit;
  const auto body = [&](ui::Ui& ui) {
    ui::Ui grid = ui.child_ui(ui::Rect::from_min_size({10, 10}, {3 * 64 + 2 * 8, 300}), ui::Layout::top_down());
    if (const std::optional<usize> i = label_button_grid(grid, 1, pairs)) hit = i;
  };
  h_.frame(body);
  h_.frame(body);
  for (const auto& [label, kind] : pairs) ASSERT_TRUE(h_.report(ui::WidgetType::Button, label)) << label;
  EXPECT_FALSE(hit);
  tap(h_, h_.report(ui::WidgetType::Button, "Sell")->rect.center(), body);
  EXPECT_EQ(hit, 1u);
}

// ---- shapes painted on one layer of a headless frame

ui::PaintList helper_paint(ui::testing::Harness& h, const std::function<void(ui::Ui&)>& body) {
  const ui::LayerId layer{ui::Order::Middle, ui::Id::make("card_helpers")};
  ui::PaintList shapes;
  h.frame_ctx([&](ui::Context& ctx) {
    ui::Ui ui(ctx, layer, layer.id, ctx.screen_rect());
    body(ui);
    shapes = ctx.graphics().list(layer);
  });
  return shapes;
}

template <class S>
std::vector<S> helper_shapes_of(const ui::PaintList& list) {
  std::vector<S> out;
  for (const ui::ClippedShape& c : list)
    if (const auto* s = std::get_if<S>(&c.shape)) out.push_back(*s);
  return out;
}

TEST_F(CardLayoutDrawn, TheGaugeTicksAreTheirStoredColour) {
  const ui::PaintList shapes = helper_paint(h_, [](ui::Ui& ui) { info_card(ui, 300, 22, 0.5f, ui::GOLD, "Land", "50%", false); });
  const std::vector<ui::LineSegmentShape> ticks = helper_shapes_of<ui::LineSegmentShape>(shapes);
  ASSERT_EQ(ticks.size(), 9u);
  for (const ui::LineSegmentShape& t : ticks) {
    EXPECT_EQ(t.stroke.color, ui::Color32::from_rgba_premultiplied(11, 13, 21, 170)) << "premultiplied once, as stored";
    EXPECT_EQ(t.stroke.width, 1.0f);
  }
  EXPECT_FLOAT_EQ(ticks[1].points[0].x - ticks[0].points[0].x, 30) << "a tenth of the width apart";
}

TEST_F(CardLayoutDrawn, TheHeadlineIsAmberAtItsSizeForTheLayout) {
  struct Case {
    std::string_view name;
    bool touch;
    f32 scale;
    f32 size;
  };
  const Case cases[] = {
      {"desktop", false, 2, 34},
      {"touch", true, 1.5f, 36},
      {"touch at one", true, 1, 24},
  };
  for (const Case& c : cases) {
    const ui::PaintList shapes = helper_paint(h_, [&](ui::Ui& ui) { headline_label(ui, "MULTIPLAYER", c.touch, c.scale); });
    const std::vector<ui::TextShape> texts = helper_shapes_of<ui::TextShape>(shapes);
    ASSERT_EQ(texts.size(), 1u) << c.name;
    EXPECT_EQ(texts[0].galley->text(), "MULTIPLAYER") << c.name;
    const ui::TextFormat& format = texts[0].galley->job->sections.at(0).format;
    EXPECT_EQ(format.font_id, ui::display_font(c.size)) << c.name;
    EXPECT_EQ(format.color, ui::AMBER) << c.name;
  }
}

TEST_F(CardLayoutDrawn, TheStepperFaceByState) {
  const ui::Rect rect{{10, 10}, {42, 36}};  // 26 high: the arm is round(5.2) = 5
  struct Case {
    std::string_view name;
    bool minus, enabled, hovered;
    ui::Color32 fill, border, glyph;
    usize strokes;
  };
  const ui::Color32 navy = ui::Color32::from_rgb(30, 37, 54), lit = ui::Color32::from_rgb(46, 56, 80),
                    dark = ui::Color32::from_rgb(20, 24, 34);
  const Case cases[] = {
      {"plus", false, true, false, navy, ui::RIM, ui::LIGHT_TEXT, 2},
      {"minus", true, true, false, navy, ui::RIM, ui::LIGHT_TEXT, 1},
      {"hovered", false, true, true, lit, ui::SOFT_OUTLINE, ui::LIGHT_TEXT, 2},
      {"disabled", true, false, false, dark, ui::RIM, ui::DIM_TEXT, 1},
  };
  for (const Case& c : cases) {
    const ui::PaintList shapes =
        helper_paint(h_, [&](ui::Ui& ui) { paint_stepper_face(ui.painter(), rect, c.minus, c.enabled, c.hovered); });
    const std::vector<ui::RectShape> rects = helper_shapes_of<ui::RectShape>(shapes);
    ASSERT_EQ(rects.size(), 2u) << c.name;
    EXPECT_EQ(rects[0].fill, c.fill) << c.name;
    EXPECT_EQ(rects[0].corner_radius, ui::CornerRadius::same(6)) << c.name;
    EXPECT_EQ(rects[1].stroke, (ui::Stroke{1, c.border})) << c.name;
    EXPECT_EQ(rects[1].stroke_kind, ui::StrokeKind::Inside) << c.name;
    const std::vector<ui::LineSegmentShape> glyph = helper_shapes_of<ui::LineSegmentShape>(shapes);
    ASSERT_EQ(glyph.size(), c.strokes) << c.name;
    const ui::Pos2 mid = rect.center();
    EXPECT_EQ(glyph[0].points[0], (ui::Pos2{mid.x - 5, mid.y})) << c.name;
    EXPECT_EQ(glyph[0].points[1], (ui::Pos2{mid.x + 5, mid.y})) << c.name;
    if (c.strokes == 2) {
      EXPECT_EQ(glyph[1].points[0], (ui::Pos2{mid.x, mid.y - 5})) << c.name;
    }
    for (const ui::LineSegmentShape& g : glyph) EXPECT_EQ(g.stroke, (ui::Stroke{1.5f, c.glyph})) << c.name;
  }
}

class StepperHeld : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  // One frame; whether the stepper fired in it.
  bool frame() {
    bool fired = false;
    h_.frame([&](ui::Ui& ui) { fired = stepper_button(ui, 32, 32, false, enabled_); });
    return fired;
  }
  ui::testing::Harness h_{ui::Vec2{200, 100}};
  bool enabled_ = true;
  const ui::Pos2 on_{16, 16};
};

TEST_F(StepperHeld, ATapStepsOnce) {
  h_.move(on_);
  frame();
  h_.press(on_);
  int fired = frame();
  h_.release(on_);
  fired += frame();
  fired += frame();
  EXPECT_EQ(fired, 1);
  const ui::WidgetReport* r = h_.report(ui::WidgetType::Button, "+");
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->info.enabled);
  EXPECT_EQ(r->rect, (ui::Rect{{0, 0}, {32, 32}}));
}

TEST_F(StepperHeld, HoldingRepeatsAfterTheDelay) {
  h_.move(on_);
  frame();
  h_.press(on_);
  std::vector<f64> times;
  for (int i = 0; i < 60; ++i) {  // a second at 60 frames a second
    const f64 now = h_.runner().time();
    if (frame()) times.push_back(now);
  }
  ASSERT_GE(times.size(), 3u);
  const f64 pressed = times[0];
  EXPECT_GE(times[1] - pressed, 0.4 - 1e-9);
  EXPECT_LT(times[1] - pressed, 0.4 + 1.0 / 60);
  for (usize i = 2; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 0.08 - 1e-9) << i;
  h_.release(on_);
  EXPECT_FALSE(frame());
}

TEST_F(StepperHeld, ADisabledStepperNeverFires) {
  enabled_ = false;
  h_.move(on_);
  frame();
  h_.press(on_);
  int fired = 0;
  for (int i = 0; i < 40; ++i) fired += frame();
  h_.release(on_);
  fired += frame();
  EXPECT_EQ(fired, 0);
  const ui::WidgetReport* r = h_.report(ui::WidgetType::Button, "+");
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->info.enabled);
}

TEST(TextTree, FlattenedInReadingOrder) {
  using K = TextNode::Kind;
  const auto text = [](std::string t) { return TextNode{K::Text, std::move(t), {}}; };
  const TextNode brk{K::Break, "ignored", {}};
  const TextNode other{K::Other, "a picture's caption", {text("inside a picture")}};
  const auto group = [](std::vector<TextNode> children) { return TextNode{K::Group, "", std::move(children)}; };
  const TextPiece BR{true, {}};
  struct Case {
    const char* name;
    TextNode tree;
    std::vector<TextPiece> want;
  };
  const Case cases[] = {
      {"a leaf alone", text("Attack"), {{false, "Attack"}}},
      {"a break alone", brk, {BR}},
      {"other nodes add nothing, nor do their children", other, {}},
      {"an empty group", group({}), {}},
      {"groups inside groups keep the order",
       group({text("dock.attack"), group({brk, text("clock.pause"), other}), text("sheet.war")}),
       {{false, "dock.attack"}, BR, {false, "clock.pause"}, {false, "sheet.war"}}},
  };
  for (const Case& c : cases) {
    std::vector<TextPiece> out{{false, "before"}};
    flatten_text_tree(c.tree, out);
    std::vector<TextPiece> want{{false, "before"}};
    want.insert(want.end(), c.want.begin(), c.want.end());
    EXPECT_EQ(out, want) << c.name << ": appended after what the list held";
  }
}

}  // namespace
}  // namespace wq::hud
