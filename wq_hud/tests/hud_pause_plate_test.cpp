// The held match's plate and the pause vote card's body over a headless GUI:
// their texts in order, Resume's click and anchor, the phone sizes, and the
// vote card's status line standing alone.
#include <gtest/gtest.h>

#include "wq_hud/screens/pause_plate.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {
namespace {

std::vector<std::string> plate_texts(const ui::testing::Harness& h) {
  std::vector<std::string> out;
  for (const ui::WidgetReport& w : h.last().platform_output.widgets)
    if (w.info.typ == ui::WidgetType::Label || w.info.typ == ui::WidgetType::Button) out.push_back(w.info.label);
  return out;
}

TEST(PausePlate, ItsTextsAndTheResumeAnchor) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    bool resume;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"held with Resume", {"Asked by Bern", "0:12 of pause left"}, true,
       {"PAUSED", "Asked by Bern", "0:12 of pause left", "Resume"}},
      {"no lines: the title and the button", {}, true, {"PAUSED", "Resume"}},
      {"nobody may resume here", {"Resumes in 3"}, false, {"PAUSED", "Resumes in 3"}},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h{{800, 600}};
    bool slot = true;  // left as it was while the button is hidden
    std::optional<ui::PanelRects> controls;
    h.frame([&](ui::Ui& root) {
      ui::take_hud_lists(root.ctx());
      pause_plate_body(root, [&](ui::Ui& column) { pause_plate(column, "PAUSED", std::nullopt, c.lines, c.resume, slot); });
      controls = ui::read_control_list(root.ctx());
    });
    EXPECT_EQ(plate_texts(h), c.texts) << c.name;
    EXPECT_EQ(slot, !c.resume) << c.name << ": shown, the slot says whether it was clicked";
    ASSERT_TRUE(controls.has_value());
    EXPECT_EQ(ui::find_named_rect(*controls, "pauseplate.Resume").has_value(), c.resume) << c.name;
  }
}

TEST(PausePlate, ResumeClickedSetsTheSlotForThatFrame) {
  ui::testing::Harness h{{800, 600}};
  bool slot = false;
  std::vector<bool> seen;
  const auto frame = [&] {
    h.frame([&](ui::Ui& root) { pause_plate(root, "PAUSED", std::nullopt, {}, true, slot); });
    seen.push_back(slot);
  };
  frame();
  const ui::WidgetReport* resume = h.report(ui::WidgetType::Button, "Resume");
  ASSERT_NE(resume, nullptr);
  const ui::Pos2 at = resume->rect.center();  // the report lives until the next frame
  h.move(at);
  frame();
  h.press(at);
  frame();
  h.release(at);
  frame();
  frame();
  EXPECT_EQ(seen, (std::vector<bool>{false, false, false, true, false}));
}

TEST(PausePlate, ThePhoneFormsButtonIsAtLeast160By48TimesTheScale) {
  for (const f32 scale : {1.0f, 1.5f}) {
    ui::testing::Harness h{{1280, 800}};
    bool slot = false;
    h.frame([&](ui::Ui& root) { pause_plate(root, "PAUSED", scale, {"line"}, true, slot); });
    const ui::WidgetReport* resume = h.report(ui::WidgetType::Button, "Resume");
    ASSERT_NE(resume, nullptr);
    EXPECT_GE(resume->rect.width(), 160 * scale) << scale;
    EXPECT_GE(resume->rect.height(), 48 * scale) << scale;
  }
}

TEST(PauseVoteBody, TheStatusStandsAloneAndTheButtonsNeedNoLine) {
  struct Case {
    const char* name;
    bool show_status;
    std::vector<std::string> lines;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"status: no buttons whatever the lines", true, {"Bern asks to pause the match"}, {"Waiting for 2 of 3"}},
      {"vote lines, then Yes and No", false, {"Bern asks to pause the match", "0:09"},
       {"Bern asks to pause the match", "0:09", "Yes", "No"}},
      {"no vote line: still Yes and No", false, {}, {"Yes", "No"}},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h{{800, 600}};
    std::vector<usize> indices;
    h.frame([&](ui::Ui& root) {
      pause_vote_body(
          root, c.show_status, "Waiting for 2 of 3", std::nullopt, c.lines,
          [&](ui::Ui& row, const std::string& line, usize i) {
            row.label(line);
            indices.push_back(i);
          },
          [](ui::Ui& row) {
            ui::lit_button(row, {.label = "Yes"});
            ui::lit_button(row, {.label = "No"});
          });
    });
    EXPECT_EQ(plate_texts(h), c.texts) << c.name;
    if (!c.show_status) {
      std::vector<usize> want(c.lines.size());
      for (usize i = 0; i < want.size(); ++i) want[i] = i;
      EXPECT_EQ(indices, want) << c.name;
    }
  }
}

}  // namespace
}  // namespace wq::hud
