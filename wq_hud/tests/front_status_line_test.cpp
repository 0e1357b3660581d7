// The MOCK BATTLE line and the backdrop's latest message: the message's fade
// by its age, the line's text with its name and clock, the dot's breath, the
// runs at a fade, the separator and message only while one is live, and the
// message on its own against a right edge.
#include <gtest/gtest.h>

#include "wq_hud/front/home/status_line.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

TEST(StatusLine, MessageFade) {
  struct Case {
    f32 age, fade;
  };
  for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{0.2f, 0.5f}, Case{0.4f, 1}, Case{5.4f, 1}, Case{5.8f, 0.5f},
                       Case{6.2f, 0}, Case{9, 0}})
    EXPECT_NEAR(message_fade(c.age), c.fade, 1e-5f) << c.age;
}

TEST(StatusLine, TextNameAndClock) {
  struct Case {
    std::string name;
    f32 elapsed;
    bool clock;
    std::string text;
  };
  for (const Case& c : {Case{"", 125.9f, true, "MOCK BATTLE"},
                        Case{"THE GULF OF CORINTH", 125.9f, true, "MOCK BATTLE · THE GULF OF CORINTH · 02:05"},
                        Case{"THE GULF OF CORINTH", 125.9f, false, "MOCK BATTLE · THE GULF OF CORINTH"},
                        Case{"THE IRISH SEA", -3, true, "MOCK BATTLE · THE IRISH SEA · 00:00"},
                        Case{"THE IRISH SEA", 6000, true, "MOCK BATTLE · THE IRISH SEA · 100:00"}})
    EXPECT_EQ(mock_battle_text({c.name, c.elapsed, std::nullopt}, c.clock), c.text) << c.elapsed;
}

TEST(StatusLine, DotBreathesOnceASecond) {
  EXPECT_EQ(mock_battle_pulse(0), 255);
  EXPECT_EQ(mock_battle_pulse(0.5), 127);
  EXPECT_EQ(mock_battle_pulse(1), 255);
  EXPECT_EQ(mock_battle_pulse(0.25), 191);
}

TEST(StatusLine, RunsAtAFade) {
  const std::vector<ColouredRun> runs{{"Achaea", ui::Color32{200, 100, 50, 255}}, {" lands", ui::Color32{242, 244, 248, 255}}};
  const ui::LayoutJob gone = faded_runs_job(runs, 12, 0);
  ASSERT_EQ(gone.sections.size(), 2u);
  for (const ui::LayoutSection& s : gone.sections) EXPECT_EQ(s.format.color, ui::TRANSPARENT);
  const ui::LayoutJob full = faded_runs_job(runs, 12, 1);
  EXPECT_EQ(full.sections[0].format.color, (ui::Color32{200, 100, 50, 255}));
  EXPECT_EQ(full.text, "Achaea lands");
  EXPECT_FALSE(full.wrap.max_width < 1e30f) << "never wrapped";
  const ui::LayoutJob ink = faded_runs_job(runs, 12, 1, ui::Color32{18, 20, 28, 255});
  for (const ui::LayoutSection& s : ink.sections) EXPECT_EQ(s.format.color, (ui::Color32{18, 20, 28, 255}));
  const ui::LayoutJob half = faded_runs_job(runs, 12, 0.5f);
  EXPECT_EQ(half.sections[0].format.color, ui::Color32::from_rgba_unmultiplied(200, 100, 50, 127));
}

class StatusLinePainted : public ::testing::Test {
 protected:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  // The text shapes that `draw` paints, from its second frame (fonts baked).
  std::vector<ui::TextShape> painted(const std::function<void(ui::Painter&)>& draw) {
    std::vector<ui::TextShape> shapes;
    for (int i = 0; i < 2; ++i)
      h_.frame_ctx([&](ui::Context& ctx) {
        const ui::LayerId layer{ui::Order::Background, ui::Id::make("status_line_test")};
        ui::Painter painter = ctx.layer_painter(layer);
        draw(painter);
        shapes.clear();
        for (const ui::ClippedShape& s : ctx.graphics().list(layer))
          if (const auto* t = std::get_if<ui::TextShape>(&s.shape)) shapes.push_back(*t);
      });
    return shapes;
  }
  // The texts painted by one line.
  std::vector<std::string> paint(const BackdropStatus& status, bool show_message) {
    std::vector<std::string> texts;
    for (const ui::TextShape& t :
         painted([&](ui::Painter& p) { mock_battle_line(p, 20, 880, status, 0, 11, true, show_message); }))
      texts.push_back(t.galley->text());
    return texts;
  }
  ui::testing::Harness h_{ui::Vec2{1600, 900}};
};

TEST_F(StatusLinePainted, SeparatorAndMessageOnlyWhileLive) {
  BackdropStatus status{"THE GULF OF CORINTH", 5, std::nullopt};
  EXPECT_EQ(paint(status, true), std::vector<std::string>{"MOCK BATTLE · THE GULF OF CORINTH · 00:05"});
  status.message = StatusMessage{{{"Achaea", ui::Color32{200, 100, 50, 255}}, {" lands on the coast", ui::Color32{242, 244, 248, 255}}}, 2};
  EXPECT_EQ(paint(status, true), (std::vector<std::string>{"MOCK BATTLE · THE GULF OF CORINTH · 00:05", " · ",
                                                           "Achaea lands on the coast", "Achaea lands on the coast"}))
      << "the message over its shadow";
  EXPECT_EQ(paint(status, false).size(), 1u) << "no inline message when not asked";
  status.message->age = 6.2f;
  EXPECT_EQ(paint(status, true).size(), 1u) << "a message 6.2 s old is gone";
}

// The message on its own ends at the right x, centred on the centre y, over its
// shadow one point right and down; out of its fade it paints nothing.
TEST_F(StatusLinePainted, AMessageEndsAtTheRightEdge) {
  const StatusMessage message{{{"Achaea", ui::Color32{200, 100, 50, 255}}, {" lands on the coast", ui::Color32{242, 244, 248, 255}}}, 2};
  const std::vector<ui::TextShape> shapes =
      painted([&](ui::Painter& p) { fading_message_right(p, 900, 300, message, 12); });
  ASSERT_EQ(shapes.size(), 2u) << "the shadow, then the message";
  const ui::TextShape& shadow = shapes[0];
  const ui::TextShape& text = shapes[1];
  EXPECT_EQ(text.galley->text(), "Achaea lands on the coast");
  const ui::Vec2 size = text.galley->size();
  EXPECT_FLOAT_EQ(text.pos.x + size.x, 900);
  EXPECT_FLOAT_EQ(text.pos.y + size.y / 2, 300);
  EXPECT_EQ(text.galley->job->sections[0].format.font_id.size, 12);
  EXPECT_EQ(text.galley->job->sections[0].format.color, (ui::Color32{200, 100, 50, 255})) << "held at full strength";
  EXPECT_EQ(shadow.galley->text(), text.galley->text());
  EXPECT_FLOAT_EQ(shadow.pos.x, text.pos.x + 1);
  EXPECT_FLOAT_EQ(shadow.pos.y, text.pos.y + 1);
  for (const ui::LayoutSection& run : shadow.galley->job->sections)
    EXPECT_EQ(run.format.color, ui::Color32::from_rgba_unmultiplied(18, 20, 28, 216)) << "dark, at 0.85 of the fade";

  // Fading in at 0.2 s: the runs at half strength, still ending at the edge.
  StatusMessage young = message;
  young.age = 0.2f;
  const std::vector<ui::TextShape> fading = painted([&](ui::Painter& p) { fading_message_right(p, 900, 300, young, 12); });
  ASSERT_EQ(fading.size(), 2u);
  EXPECT_EQ(fading[1].galley->job->sections[0].format.color, ui::Color32::from_rgba_unmultiplied(200, 100, 50, 127));
  EXPECT_FLOAT_EQ(fading[1].pos.x + fading[1].galley->size().x, 900);

  for (const f32 age : {0.0f, -1.0f, 6.2f, 9.0f}) {
    StatusMessage gone = message;
    gone.age = age;
    EXPECT_TRUE(painted([&](ui::Painter& p) { fading_message_right(p, 900, 300, gone, 12); }).empty()) << age;
  }
}

}  // namespace
}  // namespace wq::hud
