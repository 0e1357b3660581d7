// The goals card and its rows, the mourning banner, the outlined text, the
// border pressure row, a ship row's "Go", and the goal box's clocks set off in
// amber.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/front/pages/goals_card.h"
#include "wq_hud/gauges/clock_highlight.h"
#include "wq_hud/gauges/goal_box.h"
#include "wq_hud/gauges/goal_gauge.h"
#include "wq_hud/hud.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_hud/warboard/board.h"
#include "wq_hud/labels/realm_labels.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

const ui::LayerId LAYER{ui::Order::Background, ui::Id::make("goals_test")};

// Runs the body in a Ui of its own and keeps the layer's shapes.
struct Drawn {
  std::vector<ui::Shape> shapes;
  std::vector<std::string> labels;
};
Drawn draw(ui::testing::Harness& h, const std::function<void(ui::Ui&)>& body) {
  Drawn d;
  h.frame_ctx([&](ui::Context& ctx) {
    ui::Ui ui(ctx, LAYER, LAYER.id, ctx.screen_rect());
    body(ui);
    for (const ui::ClippedShape& s : ctx.graphics().list(LAYER)) d.shapes.push_back(s.shape);
  });
  for (const ui::WidgetReport& w : h.last().platform_output.widgets) d.labels.push_back(w.info.label);
  return d;
}

std::vector<std::string> goals_card_texts(const std::vector<ui::Shape>& shapes) {
  std::vector<std::string> out;
  for (const ui::Shape& s : shapes)
    if (const auto* t = std::get_if<ui::TextShape>(&s)) out.push_back(t->galley->text());
  return out;
}

usize strokes_in(const std::vector<ui::Shape>& shapes, ui::Color32 colour) {
  usize n = 0;
  for (const ui::Shape& s : shapes) {
    if (const auto* r = std::get_if<ui::RectShape>(&s)) n += r->stroke.color == colour && r->stroke.width > 0;
    if (const auto* p = std::get_if<ui::PathShape>(&s)) n += p->stroke.color == colour;
    if (const auto* l = std::get_if<ui::LineSegmentShape>(&s)) n += l->stroke.color == colour;
  }
  return n;
}

TEST(GoalsCard, TheHeadingAndOneRowPerGoal) {
  ui::testing::Harness h{{400, 300}};
  struct Case {
    const char* name;
    std::vector<Goal> goals;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"no goals: the heading alone", {}, {"GOALS"}},
      {"two goals", {{{"Hold Bern", std::nullopt, false}, true}, {{"Take Zug", std::nullopt, false}, false}},
       {"GOALS", "Hold Bern", "Take Zug"}},
  };
  for (const Case& c : cases) {
    const Drawn d = draw(h, [&](ui::Ui& ui) { goals_card(ui, c.goals, 1.0f, false); });
    std::vector<std::string> shown = goals_card_texts(d.shapes);
    for (const std::string& t : c.texts) EXPECT_NE(std::find(shown.begin(), shown.end(), t), shown.end()) << c.name << ": " << t;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "GOALS"), 1) << c.name;
  }
}

TEST(GoalsCard, ADoneGoalIsChecked) {
  ui::testing::Harness h{{400, 300}};
  const GoalRowItem goal{"Hold Bern", std::nullopt, false};
  const Drawn done = draw(h, [&](ui::Ui& ui) { goal_row(ui, 13, true, goal, std::nullopt); });
  const Drawn open = draw(h, [&](ui::Ui& ui) { goal_row(ui, 13, false, goal, std::nullopt); });
  EXPECT_EQ(strokes_in(open.shapes, GOAL_GOLD), 0u);
  EXPECT_EQ(strokes_in(open.shapes, GOAL_OPEN), 1u) << "a near-white outline only";
  EXPECT_GE(strokes_in(done.shapes, GOAL_GOLD), 2u) << "a gold box and a gold check";
  EXPECT_EQ(strokes_in(done.shapes, GOAL_OPEN), 0u);
}

TEST(MourningBanner, TextsAndThePulse) {
  struct Case {
    bool sister;
    u32 ticks;
    std::string_view text;
  };
  const Case cases[] = {
      {false, 37, "IN MOURNING \u00b7 0:04"},
      {false, 600, "IN MOURNING \u00b7 1:00"},
      {true, 37, "THE SISTER RULES"},
  };
  ui::testing::Harness h{{400, 300}};
  for (const Case& c : cases) {
    EXPECT_EQ(mourning_banner_text(c.sister, c.ticks), c.text);
    const Drawn d = draw(h, [&](ui::Ui& ui) { mourning_banner(ui.painter(), {200, 200}, 16, c.sister, c.ticks); });
    const std::vector<std::string> shown = goals_card_texts(d.shapes);
    EXPECT_NE(std::find(shown.begin(), shown.end(), c.text), shown.end()) << c.text;
    const bool defence = std::find(shown.begin(), shown.end(), "DEFENCE x0.75") != shown.end();
    EXPECT_EQ(defence, !c.sister) << "only mourning tells the defence";
  }
  for (u32 t = 0; t < 200; ++t) {
    EXPECT_GE(sister_pulse(t), 0.55f - 1e-6f);
    EXPECT_LE(sister_pulse(t), 1.0f + 1e-6f);
  }
}

TEST(OutlinedText, EightShadesThenTheText) {
  ui::testing::Harness h{{200, 100}};
  const Drawn d = draw(h, [&](ui::Ui& ui) { outlined_text(ui.painter(), {100, 50}, "Bern", ui::body_font(14), GOAL_GOLD); });
  ASSERT_EQ(d.shapes.size(), 9u);
  const auto* last = std::get_if<ui::TextShape>(&d.shapes.back());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->galley->text(), "Bern");
}

TEST(PressureRow, ColumnsAndTheirWidths) {
  struct Case {
    std::string_view name;
    std::vector<f32> runs;
    f32 available;
    f32 details, name_width;
  };
  const Case cases[] = {
      {"no details: mark, figure, name, tiles", {}, 300, 0, 237},
      {"two runs and their spacing", {30, 40}, 300, 80, 152},
      {"many runs never take more than 104", {60, 60, 60}, 300, 104, 128},
      {"the name never gets less than 24", {60, 60, 60}, 40, 104, 24},
  };
  for (const Case& c : cases) {
    const f32 details = pressure_details_width(c.runs, 5);
    EXPECT_EQ(details, c.details) << c.name;
    EXPECT_EQ(pressure_name_width(c.available, 5, details), c.name_width) << c.name;
  }
  EXPECT_EQ(pressure_tiles_text(12), "12 tiles");

  ui::testing::Harness h{{400, 100}};
  PressureRow row{.figure = "1.2K",
                  .figure_colour = ui::Color32::from_rgb(255, 92, 92),
                  .name = "Bern",
                  .hover = "Bern presses on 12 tiles",
                  .mark_colour = ui::Color32::from_rgb(200, 10, 10),
                  .tiles = 12};
  const Drawn plain = draw(h, [&](ui::Ui& ui) { pressure_row(ui, row); });
  EXPECT_EQ(goals_card_texts(plain.shapes), (std::vector<std::string>{"1.2K", "Bern", "12 tiles"})) << "four columns, one a mark";
  row.details = {{"+ air", ui::body_font(12), GOAL_GOLD}};
  const Drawn detailed = draw(h, [&](ui::Ui& ui) { pressure_row(ui, row); });
  EXPECT_EQ(goals_card_texts(detailed.shapes), (std::vector<std::string>{"1.2K", "Bern", "+ air", "12 tiles"}));
  // The row keeps within its region: the tiles sit in the last 58 points.
  for (const Drawn& d : {plain, detailed}) {
    const auto* tiles = std::get_if<ui::TextShape>(&d.shapes.back());
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->galley->text(), "12 tiles");
    EXPECT_GE(tiles->pos.x, 400 - 58 - 1);
    EXPECT_LE(tiles->pos.x + tiles->galley->size().x, 400);
  }
}

TEST(ShipGoButton, IsAGuideAnchorInTheTouchLayoutsWhenItShowsWhole) {
  struct Case {
    std::string_view name;
    std::optional<f32> touch_scale;
    f32 space_above;
    usize anchors;
  } cases[] = {
      {"desktop", std::nullopt, 0, 0},
      {"touch, in view", 1.2f, 0, 1},
      {"touch, cut off at the bottom", 1.2f, 90, 0},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h{{300, 100}};
    Hud hud;
    hud.touch_scale = c.touch_scale;
    hud.element_list.push_back({});  // an earlier anchor of the frame numbers this one 1
    HudActions actions;
    h.frame([&](ui::Ui& ui) {
      ui.add_space(c.space_above);
      go_button(ui, hud, 60, 3, 4, actions);
    });
    ASSERT_EQ(hud.element_list.size(), 1 + c.anchors) << c.name;
    const ui::WidgetReport* go = h.report(ui::WidgetType::Button, "Go");
    ASSERT_TRUE(go) << c.name;
    EXPECT_FLOAT_EQ(go->rect.width(), 60) << c.name;
    EXPECT_FLOAT_EQ(go->rect.height(), c.touch_scale ? 44 * *c.touch_scale : 24) << c.name << ": the board's button height";
    if (c.anchors == 0) continue;
    const GuideAnchor& e = hud.element_list.back();
    EXPECT_EQ(e.code, ANCHOR_ROW_BUTTON) << c.name;
    EXPECT_EQ(e.value16, 1) << c.name;
    EXPECT_EQ(e.rect, h.report(ui::WidgetType::Button, "Go")->rect) << c.name;
  }
}

TEST(ShipGoButton, LooksAtTheMiddleOfTheShipsTile) {
  struct Case {
    u32 x, y;
    f32 look_x, look_z;
  };
  const Case cases[] = {{0, 0, 0.5f, 0.5f}, {12, 7, 12.5f, 7.5f}};
  for (const Case& c : cases) {
    ui::testing::Harness h{{300, 100}};
    Hud hud;
    HudActions actions;
    const auto body = [&](ui::Ui& ui) { go_button(ui, hud, 60, c.x, c.y, actions); };
    h.frame(body);
    const ui::WidgetReport* go = h.report(ui::WidgetType::Button, "Go");
    ASSERT_TRUE(go);
    h.move(go->rect.center());
    h.frame(body);
    h.press(go->rect.center());
    h.frame(body);
    h.release(go->rect.center());
    h.frame(body);
    ASSERT_EQ(actions.size(), 1u);
    const auto* look = std::get_if<hud_action::LookAt>(&actions[0]);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->x, c.look_x);
    EXPECT_EQ(look->z, c.look_z);
  }
}

TEST(GoalBox, TheFiguresClocksAreAmber) {
  sim::Match m = test_support::three_named_realms();
  m.settings.mode = sim::Mode::Doomsday;
  m.settings.match_ticks = 9000;
  const std::string figure = goal_gauge(m, 2).figure;
  ASSERT_NE(figure.find(':'), std::string::npos) << figure;
  ui::testing::Harness h{{400, 200}};
  const Drawn d = draw(h, [&](ui::Ui& ui) { goal_gauge_card(ui, m, 2, 300); });
  bool amber = false;
  for (const ui::Shape& s : d.shapes) {
    const auto* t = std::get_if<ui::TextShape>(&s);
    if (!t || t->galley->text() != figure) continue;
    for (const ui::LayoutSection& section : t->galley->job->sections) amber |= section.format.color == CLOCK_AMBER;
  }
  EXPECT_TRUE(amber) << figure;
}

}  // namespace
}  // namespace wq::hud
