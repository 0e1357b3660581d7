// Focus groups: the arrow targets by registration order and by geometry, the
// group's Tab stop (focused, remembered, preferred, first), the arrow move at
// the close, the memory of 64 groups, and the stepper's two buttons.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/focus_groups.h"

namespace wq::ui {
namespace {

using ui::Rect;
using ui::testing::Harness;

FocusEntry entry(u64 id, Rect r) { return FocusEntry{ui::Id::from_value(id), r, false}; }

TEST(FocusArrowTarget, RowsAndGrids) {
  // A row of three chips.
  const std::vector<FocusEntry> row{entry(1, {{0, 0}, {50, 30}}), entry(2, {{60, 0}, {110, 30}}),
                                    entry(3, {{120, 0}, {170, 30}})};
  // A grid of two rows: 11 12 13 over 21 and 22 (under 13; 12 lies midway
  // between them), and 31 half a row below 11.
  const std::vector<FocusEntry> grid{entry(11, {{0, 0}, {50, 30}}),    entry(12, {{60, 0}, {110, 30}}),
                                     entry(13, {{120, 0}, {170, 30}}), entry(21, {{0, 40}, {50, 70}}),
                                     entry(22, {{120, 40}, {170, 70}})};
  const std::vector<FocusEntry> half{entry(11, {{0, 0}, {50, 30}}), entry(31, {{60, 14}, {110, 44}})};
  const std::vector<FocusEntry> one{entry(1, {{0, 0}, {50, 30}})};
  struct Case {
    const char* name;
    const std::vector<FocusEntry>& entries;
    usize index;
    u8 arrow;
    u64 want;
  };
  const Case cases[] = {
      {"Right from the second", row, 1, 2, 3},
      {"Right from the last wraps to the first", row, 2, 2, 1},
      {"Left from the first wraps to the last", row, 0, 1, 3},
      {"Down in a single row: nothing", row, 1, 0, 0},
      {"Up in a single row: nothing", row, 1, 3, 0},
      {"an arrow above 3", row, 1, 4, 0},
      {"a group of one", one, 0, 2, 0},
      {"Down to the horizontally nearest", grid, 2, 0, 22},
      {"Down from the first", grid, 0, 0, 21},
      {"Down at equal distance: the earlier one", grid, 1, 0, 21},
      {"Down from the bottom row: nothing", grid, 3, 0, 0},
      {"Up to the horizontally nearest", grid, 4, 3, 13},
      {"Up from the left of the row below", grid, 3, 3, 11},
      {"half a row lower is no Down candidate", half, 0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(focus_arrow_target(c.entries, c.index, c.arrow), ui::Id::from_value(c.want)) << c.name;
}

// A menu frame with one group of three buttons and a lone button after it.
class GroupFrame : public ::testing::Test {
 protected:
  Harness h;
  std::map<std::string, ui::Response> seen;
  std::vector<std::string> drawn{"a", "b", "c"};
  std::string preferred = "-";
  std::string group_key = "row";
  bool tab_after = true;

  void button(ui::Ui& ui, const std::string& name, Rect r) {
    ui::Response resp = ui.interact(r, ui::Id::make(name), ui::Sense::click());
    paint_focus_ring(ui, resp, r, 8, false, 1, name, name == preferred);
    seen[name] = resp;
  }
  void draw() {
    h.frame([&](ui::Ui& ui) {
      ui::Context& ctx = ui.ctx();
      focus_keys_enable(ctx);
      const ui::Id g = focus_group_begin(ctx, group_key);
      f32 x = 0;
      for (const std::string& name : drawn) {
        button(ui, name, Rect{{x, 0}, {x + 50, 30}});
        x += 60;
      }
      focus_keys_step(ctx, g);
      button(ui, "after", Rect{{0, 100}, {50, 130}});
      if (tab_after) menu_focus_step(ctx);
    });
  }
  std::string focused() {
    for (const auto& [name, r] : seen)
      if (h.ctx().focused_id() == r.id()) return name;
    return "-";
  }
  std::string press(const char* key) {
    h.key(key);
    draw();
    draw();  // the focus request lands in the next frame
    return focused();
  }
};

TEST_F(GroupFrame, TabEntersAtTheFirstOrPreferredAndArrowsWalkTheRow) {
  preferred = "b";
  draw();
  EXPECT_EQ(press(ui::keys::TAB), "b");
  EXPECT_EQ(press(ui::keys::ARROW_RIGHT), "c");
  EXPECT_EQ(press(ui::keys::ARROW_RIGHT), "a");
  EXPECT_EQ(press(ui::keys::ARROW_LEFT), "c");
  // The group is one Tab stop: the next Tab leaves it.
  EXPECT_EQ(press(ui::keys::TAB), "after");
  // Back into the group: the widget last focused there.
  h.key(ui::keys::TAB, {.shift = true});
  draw();
  draw();
  EXPECT_EQ(focused(), "c");
}

TEST_F(GroupFrame, ARememberedWidgetNoLongerDrawnGivesWayToThePreferredOne) {
  draw();
  press(ui::keys::TAB);
  press(ui::keys::ARROW_RIGHT);
  EXPECT_EQ(press(ui::keys::ARROW_RIGHT), "c");
  EXPECT_EQ(press(ui::keys::TAB), "after");
  drawn = {"a", "b"};
  preferred = "b";
  h.key(ui::keys::TAB, {.shift = true});
  draw();
  draw();
  EXPECT_EQ(focused(), "b");
}

TEST_F(GroupFrame, AnArrowMoveStopsATabOfTheSameFrame) {
  draw();
  press(ui::keys::TAB);
  EXPECT_EQ(focused(), "a");
  h.runner().push_key(ui::keys::ARROW_RIGHT, true, {});
  h.runner().push_key(ui::keys::TAB, true, {});
  draw();
  draw();
  EXPECT_EQ(focused(), "b");
}

// Chips drawn by focus_row: laid out across, as one focus group that the arrows
// walk; under a parent that runs right to left the row starts at the right.
TEST(FocusRow, ItsChipsLieAcrossAsOneGroup) {
  for (const bool rtl : {false, true}) {
    Harness h;
    std::map<std::string, ui::Response> seen;
    const auto draw = [&] {
      h.frame([&](ui::Ui& root) {
        focus_keys_enable(root.ctx());
        const auto chips = [&](ui::Ui& ui) {
          focus_row(ui, 7, [&](ui::Ui& row) {
            for (const char* name : {"a", "b"}) {
              const auto [rect, resp] = row.allocate_exact_size({50, 30}, ui::Sense::click());
              paint_focus_ring(row, resp, rect, 8, false, 1, name, false);
              seen[name] = resp;
            }
          });
        };
        if (rtl)
          root.with_layout(ui::Layout::right_to_left(), chips);
        else
          chips(root);
        menu_focus_step(root.ctx());
      });
    };
    const auto focused = [&] {
      for (const auto& [name, r] : seen)
        if (h.ctx().focused_id() == r.id()) return name;
      return std::string("-");
    };
    const auto press = [&](const char* key) {
      h.key(key);
      draw();
      draw();
      return focused();
    };
    draw();
    const Rect a = seen.at("a").rect(), b = seen.at("b").rect();
    EXPECT_FLOAT_EQ(a.min.y, b.min.y) << "one row";
    EXPECT_EQ(a.max.x <= b.min.x, !rtl) << (rtl ? "right to left" : "left to right");
    EXPECT_EQ(press(ui::keys::TAB), "a") << rtl;
    if (!rtl) {
      EXPECT_EQ(press(ui::keys::ARROW_RIGHT), "b");
      EXPECT_EQ(press(ui::keys::ARROW_RIGHT), "a") << "the arrows wrap inside the group";
    }
  }
}

TEST(FocusGroupClose, OnlyTheInnermostGroupClosesAndTheMemoryKeeps64Groups) {
  Harness h;
  h.frame([&](ui::Ui& ui) {
    ui::Context& ctx = ui.ctx();
    focus_keys_enable(ctx);
    const ui::Id outer = focus_group_begin(ctx, "outer");
    const ui::Id inner = focus_group_frame(ctx, 7);
    EXPECT_EQ(inner, focus_group_id(7));
    EXPECT_EQ(focus_group_close(ctx, outer, ui::Id::null()), ui::Id::null());
    EXPECT_EQ(focus_state_prepare(ctx).groups.size(), 2u);  // a close of another id does nothing
    focus_group_close(ctx, inner, ui::Id::null());
    focus_group_close(ctx, outer, ui::Id::null());
    EXPECT_TRUE(focus_state_prepare(ctx).groups.empty());
    EXPECT_TRUE(focus_state_prepare(ctx).order.empty());  // empty groups add no Tab stop

    // Sixty-five groups, each closed with its second widget focused.
    FocusState& s = focus_state_prepare(ctx);
    for (u64 g = 0; g < 65; ++g) {
      s.groups.push_back(FocusGroup{focus_group_id(g), {entry(g * 10 + 1, {}), entry(g * 10 + 2, {})}});
      focus_group_close(ctx, focus_group_id(g), ui::Id::from_value(g * 10 + 2));
    }
    EXPECT_EQ(s.remembered.size(), FOCUS_GROUPS_REMEMBERED);
    EXPECT_EQ(s.remembered.front().first, focus_group_id(1));
    // The forgotten first group is entered at its first widget again.
    s.order.clear();
    s.groups.push_back(FocusGroup{focus_group_id(0), {entry(1, {}), entry(2, {})}});
    focus_group_close(ctx, focus_group_id(0), ui::Id::null());
    EXPECT_EQ(s.order, (std::vector<ui::Id>{ui::Id::from_value(1)}));
    s.order.clear();
    s.groups.push_back(FocusGroup{focus_group_id(3), {entry(31, {}), entry(32, {})}});
    focus_group_close(ctx, focus_group_id(3), ui::Id::null());
    EXPECT_EQ(s.order, (std::vector<ui::Id>{ui::Id::from_value(32)}));
  });
}

TEST(FocusGroup, WithoutTheMenuFrameGroupsAreNotOpened) {
  Harness h;
  h.frame([&](ui::Ui& ui) {
    focus_group_begin(ui.ctx(), "row");
    EXPECT_TRUE(focus_state_prepare(ui.ctx()).groups.empty());
  });
}

TEST(StepperTargets, AnImpossibleStepSensesNothingWhileTheStepperIsEnabled) {
  struct Case {
    const char* name;
    bool enabled, can_down, can_up;
    bool minus_clicks, plus_clicks;
  };
  const Case cases[] = {
      {"both steps possible", true, true, true, true, true},
      {"at the lower bound", true, false, true, false, true},
      {"at the upper bound", true, true, false, true, false},
      {"a disabled stepper keeps its areas", false, false, false, true, true},
  };
  for (const Case& c : cases) {
    Harness h;
    StepperTargets t;
    std::vector<ui::Id> order;
    h.frame([&](ui::Ui& ui) {
      focus_keys_enable(ui.ctx());
      t = stepper_targets(ui, ui::Id::make("slider"), Rect{{0, 0}, {20, 20}}, Rect{{30, 0}, {50, 20}}, c.enabled,
                          c.can_down, c.can_up, false, 1, "Nations");
      order = focus_state_prepare(ui.ctx()).order;
    });
    EXPECT_EQ(t.minus.sense().clicks, c.minus_clicks) << c.name;
    EXPECT_EQ(t.plus.sense().clicks, c.plus_clicks) << c.name;
    EXPECT_EQ(t.minus.id(), ui::Id::make("slider").with("minus")) << c.name;
    EXPECT_LE(order.size(), 1u) << c.name;  // the two buttons are one Tab stop
  }
}

}  // namespace
}  // namespace wq::ui
