// The lobby screens' small widgets: the note label in touch wording, the
// selectable rows, the plates' scrolling body with the capture aid's offset,
// and the popups' shared frame.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "wq_hud/front/lobby/lobby_screen.h"
#include "wq_hud/front/lobby/note_rows.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/layers.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

class LobbyWidgets : public ::testing::Test {
 protected:
  LobbyWidgets() : h_({1280, 720}) { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  std::vector<std::string> labels(ui::WidgetType type) const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.typ == type) out.push_back(w.info.label);
    return out;
  }
  ui::testing::Harness h_;
};

TEST_F(LobbyWidgets, TheNoteLabelFollowsTheTouchWording) {
  for (const bool touch : {false, true}) {
    const ui::CellScope<bool> flag(ui::touch_layout_flag(), touch);
    h_.frame([](ui::Ui& ui) { (void)touch_note_label(ui, "Ctrl-click a realm to send to all"); });
    const std::vector<std::string> shown = labels(ui::WidgetType::Label);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], touch ? "ALL in the attack row a realm to send to all" : "Ctrl-click a realm to send to all");
  }
}

TEST_F(LobbyWidgets, ChoiceRowsReportTheRowActivated) {
  constexpr std::array<std::string_view, 3> rows{"Europe", "Switzerland", "Black Sea"};
  constexpr std::array<std::string_view, 1> hovers{"The whole continent."};
  std::optional<usize> activated = 7;  // what the caller had
  const auto frame = [&] {
    h_.frame([&](ui::Ui& ui) {
      choice_rows(ui, "test_rows", {.rows = rows, .width = 240, .height = 32, .selected = 1, .padding = 12,
                                    .font = ui::body_font(14), .hovers = hovers, .activated = &activated});
    });
  };
  frame();
  EXPECT_EQ(activated, 7u) << "no row activated leaves the slot as it was";
  std::vector<bool> selected;
  for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
    if (w.info.typ == ui::WidgetType::SelectableLabel) selected.push_back(w.info.selected.value_or(false));
  EXPECT_EQ(labels(ui::WidgetType::SelectableLabel), (std::vector<std::string>{"Europe", "Switzerland", "Black Sea"}));
  EXPECT_EQ(selected, (std::vector<bool>{false, true, false}));
  const ui::WidgetReport* last = h_.report(ui::WidgetType::SelectableLabel, "Black Sea");
  ASSERT_TRUE(last);
  EXPECT_FLOAT_EQ(last->rect.width(), 240);
  EXPECT_FLOAT_EQ(last->rect.height(), 32);
  const ui::Pos2 at = last->rect.center();
  h_.move(at);
  frame();
  h_.press(at);
  frame();
  h_.release(at);
  frame();
  EXPECT_EQ(activated, 2u) << "the third row has no hover text and is still a row";
}

TEST_F(LobbyWidgets, PlatesOpenAtTheCaptureAidsOffsetFromTheSecondFrame) {
  const ui::Rect plate = ui::Rect::from_min_size({100, 100}, {400, 200});
  ui::Rect first_row, last_row;
  const auto frame = [&] {
    h_.frame([&](ui::Ui& ui) {
      plate_scroll_body(ui, plate, "test_plate", 300, [&](ui::Ui& body) {
        for (int i = 0; i < 20; ++i) {
          const auto [rect, r] = body.allocate_exact_size({380, 30}, ui::Sense::hover());
          if (i == 0) first_row = rect;
          last_row = rect;
        }
      });
    });
  };
  frame();
  EXPECT_FLOAT_EQ(first_row.min.y, 100) << "without the aid the plate opens at its top";
  const f32 largest = last_row.max.y - first_row.min.y - plate.height();
  ASSERT_GT(largest, 0);
  set_panel_page_scroll(100000);
  frame();
  EXPECT_FLOAT_EQ(first_row.min.y, 100 - largest) << "the largest offset of the last frame";
  frame();
  EXPECT_FLOAT_EQ(first_row.min.y, 100 - largest);
  set_panel_page_scroll(250);
  frame();
  EXPECT_FLOAT_EQ(first_row.min.y, 100 - 250) << "an aid under the largest offset";
  set_panel_page_scroll(0);
  frame();
  EXPECT_FLOAT_EQ(first_row.min.y, 100 - 250) << "without the aid the plate keeps its own offset";
}

TEST_F(LobbyWidgets, TheCreateLobbyRowGreysItsButtonAndNotesOnTheRight) {
  for (const bool allowed : {true, false}) {
    bool clicked = false;
    const auto frame = [&] {
      h_.frame([&](ui::Ui& ui) {
        ui::Ui row = ui.child_ui(ui::Rect::from_min_size({0, 600}, {1280, 48}), ui::Layout::right_to_left(ui::Align::Center));
        clicked = create_lobby_row(row, allowed, false, 44, "Velmora 1.0 \u00b7 20 ms") || clicked;
      });
    };
    frame();
    const ui::WidgetReport* button = h_.report(ui::WidgetType::Button, "Create lobby");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->info.enabled, allowed);
    EXPECT_FLOAT_EQ(button->rect.height(), 44);
    EXPECT_FLOAT_EQ(button->rect.width(), 160);
    const ui::WidgetReport* note = h_.report(ui::WidgetType::Label, "Velmora 1.0 \u00b7 20 ms");
    ASSERT_TRUE(note);
    EXPECT_LT(note->rect.max.x, button->rect.min.x);
    const ui::Pos2 at = button->rect.center();
    h_.move(at);
    frame();
    h_.press(at);
    frame();
    h_.release(at);
    frame();
    EXPECT_EQ(clicked, allowed);
  }
}

TEST_F(LobbyWidgets, EveryPopupHasTheSameFrame) {
  const ui::BoxStyle style = ui::popup_style();
  EXPECT_EQ(style.stroke.width, 1.5f);
  EXPECT_EQ(style.stroke.color, ui::Color32::from_rgb(58, 68, 92));
  EXPECT_EQ(style.margin, (ui::Vec2{24, 24}));
  EXPECT_EQ(style.fill, ui::Color32::from_rgb(16, 20, 32));
  EXPECT_EQ(style.corner_radius, 14);
  EXPECT_EQ(style.sheen_colour, ui::Color32::from_rgb(255, 179, 71));
  EXPECT_EQ(style.kind, 1);
  EXPECT_FALSE(style.sheen);
  const ui::Rect sheet = ui::Rect::from_center_size({640, 360}, {572, 500});
  ui::Order order = ui::Order::Background;
  h_.frame_ctx([&](ui::Context& ctx) {
    ui::Ui shell = ui::popup_shell(ctx, "settings", sheet);
    order = shell.layer_id().order;
  });
  EXPECT_EQ(order, ui::Order::Foreground);
  const std::optional<ui::Rect> recorded = ui::find_named_rect(ui::anchor_rects(h_.ctx()), "settings");
  ASSERT_TRUE(recorded);
  EXPECT_EQ(*recorded, sheet);
}

}  // namespace
}  // namespace wq::hud
