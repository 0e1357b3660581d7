// The bodies inside the floating areas' boxes: each area's width, the centred
// columns, the replay row's height, and the card scroll bodies (their height
// against the room they are given, what they report, the scroll bar's room and
// the scroll position the card kinds share).
#include <gtest/gtest.h>

#include "wq_hud/areas/bodies.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/screens/net_banner.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/scroll_area.h"

namespace wq::hud {
namespace {

// What a body claimed in its parent, the second of two frames.
ui::Rect claimed(const std::function<void(ui::Ui&)>& body) {
  ui::testing::Harness h{{1280, 720}};
  ui::Rect used;
  for (int i = 0; i < 2; ++i)
    h.frame([&](ui::Ui& root) {
      body(root);
      used = root.min_rect();
    });
  return used;
}

const BodyContent small_item = [](ui::Ui& ui) { ui.allocate_exact_size({100, 20}, ui::Sense::hover()); };

TEST(AreaBodies, EachAreasWidth) {
  struct Case {
    const char* area;
    std::function<void(ui::Ui&)> body;
    f32 width;
  };
  const Case cases[] = {
      {"net_banner", [](ui::Ui& ui) { net_banner_body(ui, small_item); }, 460},
      {"spawn_strip", [](ui::Ui& ui) { spawn_strip_body(ui, small_item); }, 420},
      {"pause", [](ui::Ui& ui) { pause_area_body(ui, false, 600, false, small_item); }, 300},
      {"pause with the mode's rules", [](ui::Ui& ui) { pause_area_body(ui, false, 600, true, small_item); }, 460},
      {"end", [](ui::Ui& ui) { end_area_body(ui, small_item); }, 560},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(claimed(c.body).width(), c.width) << c.area;
}

TEST(AreaBodies, TheObjectivesAndUpdatesWidths) {
  EXPECT_FLOAT_EQ(claimed([](ui::Ui& ui) { objectives_area_body(ui, 288, small_item); }).width(), 288);
  struct Case {
    UpdatesSheetShape shape;
    f32 width;
  };
  const Case cases[] = {
      {{.touch = false, .scale = 1, .screen_width = 1280}, 620},
      {{.touch = false, .scale = 1, .screen_width = 500}, 468},
      {{.touch = true, .scale = 1.5f, .screen_width = 1280}, 840},
      {{.touch = true, .scale = 1.5f, .screen_width = 700}, 652},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(updates_sheet_width(c.shape), c.width) << c.shape.screen_width;
    bool close = false;
    EXPECT_FLOAT_EQ(claimed([&](ui::Ui& ui) { updates_sheet_body(ui, c.shape, close, small_item); }).width(), c.width)
        << c.shape.screen_width;
  }
}

// The widgets' texts of the last frame, in order.
std::vector<std::string> body_texts(const ui::testing::Harness& h) {
  std::vector<std::string> out;
  for (const ui::WidgetReport& w : h.last().platform_output.widgets)
    if (w.info.typ == ui::WidgetType::Label || w.info.typ == ui::WidgetType::Button) out.push_back(w.info.label);
  return out;
}

TEST(AreaBodies, TheUpdatesSheetsTitleCloseAndLine) {
  for (const bool no_separator : {false, true}) {
    ui::testing::Harness h{{1280, 720}};
    bool close = false;
    f32 contents_top = 0, title_bottom = 0;
    const auto frame = [&] {
      h.frame([&](ui::Ui& root) {
        updates_sheet_body(root, {.screen_width = 1280, .no_separator = no_separator}, close, [&](ui::Ui& ui) {
          contents_top = ui.available_rect_before_wrap().min.y;
          ui.label("the sheet");
        });
      });
    };
    frame();
    frame();
    EXPECT_EQ(body_texts(h), (std::vector<std::string>{"Updates", "Close", "the sheet"}));
    const ui::WidgetReport* button = h.report(ui::WidgetType::Button, "Close");
    ASSERT_TRUE(button);
    title_bottom = button->rect.max.y;
    EXPECT_NEAR(button->rect.max.x, 620, 1) << "the close button ends the title row";
    // The line takes 1 point and a gap more than the title row alone.
    EXPECT_GT(contents_top - title_bottom, no_separator ? 0.0f : 1.0f);
    // The report is the last frame's: its place is kept before the next frames.
    const ui::Pos2 at = button->rect.center();
    h.move(at);
    frame();
    h.press(at);
    frame();
    h.release(at);
    frame();
    EXPECT_TRUE(close);
    frame();
    EXPECT_TRUE(close) << "the flag stays for the builder to clear";
  }
}

TEST(AreaBodies, TheSharePanelsCaptionAndRows) {
  ui::testing::Harness h{{1280, 720}};
  ui::Rect caption;
  f32 preset_top = 0, step_top = 0, preset_bottom = 0;
  h.frame([&](ui::Ui& root) {
    share_panel_body(
        root, 1.5f,
        [&](ui::Ui& row) {
          preset_top = row.available_rect_before_wrap().min.y;
          preset_bottom = row.label("25%").rect().max.y;
        },
        [&](ui::Ui& row) {
          step_top = row.available_rect_before_wrap().min.y;
          row.label("-10");
        });
  });
  EXPECT_EQ(body_texts(h), (std::vector<std::string>{std::string(SHARE_PANEL_CAPTION), "25%", "-10"}));
  const ui::WidgetReport* c = h.report(ui::WidgetType::Label, SHARE_PANEL_CAPTION);
  ASSERT_TRUE(c);
  caption = c->rect;
  EXPECT_NEAR(preset_top - caption.max.y, 8, 0.5) << "8 down between items";
  EXPECT_GT(step_top, preset_bottom);
}

TEST(AreaBodies, TheRealmAreaIsWiderWithTouchSizingOrOnAPhone) {
  struct Case {
    std::optional<f32> touch;
    u8 layout;
    f32 width;
  };
  const sim::Match m = test_support::three_named_realms();
  for (const Case& c : {Case{std::nullopt, 0, 340}, Case{1.0f, 1, 380}, Case{std::nullopt, 2, 380}}) {
    Hud hud;
    hud.touch_scale = c.touch;
    hud.layout_class = c.layout;
    HudInput in;
    in.match = &m;
    in.local_realm = 1;
    HudActions actions;
    EXPECT_FLOAT_EQ(claimed([&](ui::Ui& ui) { realm_area_body(ui, hud, in, actions); }).width(), c.width) << int(c.layout);
  }
}

TEST(AreaBodies, ColumnsCentreTheirItems) {
  ui::testing::Harness h{{1280, 720}};
  ui::Rect item;
  h.frame([&](ui::Ui& root) {
    spawn_strip_body(root, [&](ui::Ui& ui) { item = ui.allocate_exact_size({100, 20}, ui::Sense::hover()).first; });
  });
  EXPECT_FLOAT_EQ(item.center().x, 210);
}

TEST(AreaBodies, TheReplayRowIsAtLeastTheInteractiveHeight) {
  ui::testing::Harness h{{1280, 720}};
  f32 height = 0, wanted = 0;
  h.frame([&](ui::Ui& root) {
    replay_area_body(root, [](ui::Ui& row) { row.allocate_exact_size({40, 4}, ui::Sense::hover()); });
    height = root.min_rect().height();
    wanted = root.spacing().interact_size.y;
  });
  EXPECT_GE(height, wanted);
}

// A card of `content` points in the card scroll body with `max_height`: the
// view's height and the reported height, on the second frame.
struct Scrolled {
  f32 view = 0;
  f32 out = 0;
  f32 content_width = 0;
  std::optional<ui::Rect> bar;  // the scroll bar's track, when one is drawn
};
Scrolled scrolled(ui::testing::Harness& h, f32 content, f32 max_height, bool unit_card) {
  Scrolled s;
  for (int i = 0; i < 2; ++i)
    h.frame([&](ui::Ui& root) {
      const auto card = [&](ui::Ui& ui) {
        ui.allocate_exact_size({ui.available_width(), content}, ui::Sense::hover());
        s.content_width = ui.min_rect().width();
      };
      if (unit_card)
        card_scroll_body(root, max_height, s.out, card);
      else
        player_card_body(root, max_height, s.out, card);
      s.view = root.min_rect().height();
    });
  // The contents paint nothing: what the root layer holds is the bar.
  for (const ui::ClippedShape& c : h.ctx().graphics().list(ui::LayerId{ui::Order::Background, ui::Id::make("root")}))
    if (const auto* r = std::get_if<ui::RectShape>(&c.shape); r && !s.bar) s.bar = r->rect;
  return s;
}

TEST(CardScrollBody, ShortCardsShrinkAndTallOnesScroll) {
  struct Case {
    const char* name;
    bool unit_card;
    f32 content, max_height;
    f32 view, out;
    bool bar;
  };
  const Case cases[] = {
      {"unit card shorter than the room", true, 120, 300, 120, 144, false},
      {"unit card taller than the room", true, 500, 300, 300, 524, true},
      {"realm card shorter", false, 80, 200, 80, 104, false},
      {"realm card taller", false, 900, 200, 200, 924, true},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h{{1280, 720}};
    const Scrolled s = scrolled(h, c.content, c.max_height, c.unit_card);
    EXPECT_FLOAT_EQ(s.view, c.view) << c.name;
    EXPECT_FLOAT_EQ(s.out, c.out) << c.name;
    ASSERT_EQ(s.bar.has_value(), c.bar) << c.name;
    if (!c.bar) continue;
    // A floating bar, 2 wide with the pointer away, along the card's right edge.
    const f32 width = c.unit_card ? CARD_SCROLL_WIDTH : PLAYER_CARD_WIDTH;
    EXPECT_EQ(*s.bar, (ui::Rect{{width - 2, 0}, {width, c.max_height}})) << c.name;
  }
}

TEST(CardScrollBody, TheBarsRoomFollowsTheStoredMetrics) {
  struct Case {
    const char* name;
    std::optional<ui::UiMetrics> metrics;
    f32 content_width;
  };
  const Case cases[] = {{"no metrics record", std::nullopt, 333},
                        {"desktop metrics", ui::UiMetrics::desktop(), 333},
                        {"touch metrics at 2", ui::UiMetrics::touch(2), 313}};
  for (const Case& c : cases) {
    ui::testing::Harness h{{1280, 720}};
    if (c.metrics) ui::set_ui_metrics(h.ctx(), *c.metrics);
    EXPECT_FLOAT_EQ(scrolled(h, 50, 300, true).content_width, c.content_width) << c.name;
  }
}

TEST(CardScrollBody, ABodyNeverRunsWiderThanItsWindow) {
  struct Case {
    const char* name;
    f32 screen_width;
    bool unit_card;
    f32 content_width;
  };
  const Case cases[] = {{"unit card, room to spare", 1280, true, 333},
                        {"realm card, room to spare", 1280, false, 330},
                        {"unit card, narrow window", 250, true, 250},
                        {"realm card, narrow window", 250, false, 250}};
  for (const Case& c : cases) {
    ui::testing::Harness h{{c.screen_width, 720}};
    EXPECT_FLOAT_EQ(scrolled(h, 50, 300, c.unit_card).content_width, c.content_width) << c.name;
  }
  // The touch pause menu is 260 x the touch scale wide, even in a window
  // narrower than it.
  struct Touch {
    const char* name;
    std::optional<f32> metrics;  // the stored touch metrics' scale
    f32 width;
  };
  for (const Touch& t : {Touch{"no metrics", std::nullopt, 260}, Touch{"touch metrics at 1.5", 1.5f, 390}}) {
    ui::testing::Harness h{{250, 720}};
    if (t.metrics) h.ctx().data().insert_temp(ui::ui_metrics_id(), ui::UiMetrics::touch(*t.metrics));
    f32 width = 0;
    for (int i = 0; i < 2; ++i)
      h.frame([&](ui::Ui& root) {
        pause_area_body(root, true, 400, false, small_item);
        width = root.min_rect().width();
      });
    EXPECT_FLOAT_EQ(width, t.width) << t.name;
  }
}

TEST(CardScrollBody, TheDesktopRulesCardKeepsItsTextClearOfTheBar) {
  // A rules card taller than its room scrolls: its text ends 14 before the
  // area's right edge, clear of the bar even at its width under the pointer.
  struct Case {
    const char* name;
    bool rules_shown;
    f32 width, content_width;
  };
  const Case cases[] = {{"the rules card", true, PAUSE_AREA_RULES_WIDTH, PAUSE_AREA_RULES_WIDTH - 14},
                        {"the menu", false, PAUSE_AREA_WIDTH, PAUSE_AREA_WIDTH}};
  for (const Case& c : cases) {
    ui::testing::Harness h{{1280, 720}};
    f32 content_width = 0;
    for (int i = 0; i < 2; ++i)
      h.frame([&](ui::Ui& root) {
        pause_menu_host(root, 300, std::nullopt, c.rules_shown, [&](ui::Ui& ui) {
          ui.allocate_exact_size({ui.available_width(), 900}, ui::Sense::hover());
          content_width = ui.min_rect().width();
        });
      });
    EXPECT_FLOAT_EQ(content_width, c.content_width) << c.name;
    std::optional<ui::Rect> bar;
    for (const ui::ClippedShape& s : h.ctx().graphics().list(ui::LayerId{ui::Order::Background, ui::Id::make("root")}))
      if (const auto* r = std::get_if<ui::RectShape>(&s.shape); r && !bar) bar = r->rect;
    ASSERT_TRUE(bar) << c.name;
    EXPECT_FLOAT_EQ(bar->max.x, c.width) << c.name;
  }
}

TEST(CardScrollBody, TheScrollPositionIsSharedByEveryCardKind) {
  ui::testing::Harness h{{1280, 720}};
  scrolled(h, 600, 200, true);
  ui::ScrollState state = h.ctx().data().get_temp<ui::ScrollState>(ui::Id::make("unit_card_scroll")).value();
  state.offset = 150;
  h.ctx().data().insert_temp(ui::Id::make("unit_card_scroll"), state);
  // Another kind of card, drawn by the same body: the same offset.
  ui::Rect top_item;
  h.frame([&](ui::Ui& root) {
    f32 out = 0;
    card_scroll_body(root, 200, out, [&](ui::Ui& ui) {
      top_item = ui.allocate_exact_size({100, 700}, ui::Sense::hover()).first;
    });
  });
  EXPECT_FLOAT_EQ(top_item.min.y, -150);
}

}  // namespace
}  // namespace wq::hud

namespace wq::hud {
namespace {

// The banner card: its body line stands even when empty, and only a shown
// Leave button pushes the leave action.
TEST(NetBannerCard, TheBodyLineAndTheLeaveButton) {
  struct Case {
    const char* name;
    std::string body;
    bool leave;
  };
  const Case cases[] = {{"a body and Leave", "The host left.", true},
                        {"an empty body and Leave", "", true},
                        {"no Leave", "The host left.", false}};
  std::optional<f32> leave_top;
  for (const Case& c : cases) {
    ui::testing::Harness h{{600, 400}};
    HudActions actions;
    const auto draw = [&] {
      h.frame([&](ui::Ui& ui) { net_banner_card(ui, c.body, "CONNECTION LOST", ui::ALERT_RED, c.leave, actions); });
    };
    draw();
    const ui::WidgetReport* button = h.report(ui::WidgetType::Button, "Leave");
    ASSERT_EQ(button != nullptr, c.leave) << c.name;
    if (!button) {
      EXPECT_TRUE(actions.empty()) << c.name;
      continue;
    }
    // A one-line body and an empty one put the button at the same height.
    if (leave_top) {
      EXPECT_FLOAT_EQ(button->rect.min.y, *leave_top) << c.name;
    }
    leave_top = button->rect.min.y;
    const ui::Pos2 at = button->rect.center();
    h.move(at);
    h.press(at);
    draw();
    h.release(at);
    draw();
    ASSERT_EQ(actions.size(), 1u) << c.name;
    EXPECT_TRUE(std::holds_alternative<hud_action::LeaveMatch>(actions[0])) << c.name;
  }
}

}  // namespace
}  // namespace wq::hud
