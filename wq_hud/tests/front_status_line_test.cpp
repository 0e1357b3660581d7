// The MOCK BATTLE line and the backdrop's latest message: the message's fade
// by its age, the line's text with its name and clock, the dot's breath, the
// runs at a fade, and the separator and message only while one is live.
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
  // The texts painted by one line.
  std::vector<std::string> paint(const BackdropStatus& status, bool show_message) {
    std::vector<std::string> texts;
    for (int i = 0; i < 2; ++i)
      h_.frame_ctx([&](ui::Context& ctx) {
        const ui::LayerId layer{ui::Order::Background, ui::Id::make("status_line_test")};
        ui::Painter painter = ctx.layer_painter(layer);
        mock_battle_line(painter, 20, 880, status, 0, 11, true, show_message);
        texts.clear();
        for (const ui::ClippedShape& s : ctx.graphics().list(layer))
          if (const auto* t = std::get_if<ui::TextShape>(&s.shape)) texts.push_back(t->galley->text());
      });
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

}  // namespace
}  // namespace wq::hud
