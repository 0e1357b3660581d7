// The HUD's side columns and the phone sheet's window: the share rule, the
// placement record with its side-by-side sway, the phone record, the war board's
// place in the right column, and the panel window's placement from the height
// its content needed, its title row and its close flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "wq_hud/feed_record.h"
#include "wq_hud/frame/columns.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/phone/frame.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_hud/warboard/fit.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using ui::WidgetType;
const f32 NOT_A_NUMBER_NEED = std::numeric_limits<f32>::quiet_NaN();

// ---- the share rule

TEST(ColumnShares, EqualSharesForTheBoxesThatWantMore) {
  struct Case {
    const char* what;
    std::vector<ColumnBox> boxes;
    f32 total;
    std::vector<f32> want;
  };
  const Case cases[] = {
      {"two that both want more than half", {{true, 200}, {true, 300}}, 400, {196, 196}},
      {"the smaller one fits", {{true, 100}, {true, 300}}, 400, {100, 292}},
      {"the order given is kept", {{true, 300}, {true, 100}}, 400, {292, 100}},
      {"one alone takes no gap", {{true, 500}}, 400, {400}},
      {"one alone that fits", {{true, 120}}, 400, {120}},
      {"an absent box takes nothing, nor a gap", {{true, 300}, {false, 100}}, 400, {300, 0}},
      {"three boxes, two gaps", {{true, 50}, {true, 100}, {true, 300}}, 416, {50, 100, 250}},
      {"the floor of 48", {{true, 300}, {true, 300}, {true, 300}}, 100, {48, 48, 48}},
      {"no room at all still gives the floor", {{true, 10}, {true, 20}}, -50, {48, 48}},
      {"nothing present", {{false, 10}, {false, 20}}, 400, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(allocate_column_heights(c.boxes, c.total), c.want) << c.what;
}

TEST(ColumnShares, AnUnmeasuredBoxWants200) {
  const std::pair<f32, f32> stored[] = {{0, 200}, {-3, 200}, {NOT_A_NUMBER_NEED, 200}, {150, 150}};
  for (const auto& [height, want] : stored) EXPECT_EQ(column_box(true, height).wanted, want) << height;
  EXPECT_FALSE(column_box(false, 150).present);
}

// ---- what the war board has to show

sim::AttackState column_attack(u16 attacker, u16 target, bool finished = false) {
  sim::AttackState a;
  a.attacker = attacker;
  a.target = target;
  a.troops = 1000;
  a.finished = finished;
  return a;
}

TEST(WarBoardPresence, AttacksAndOwnShipsCount) {
  struct Case {
    const char* what;
    std::function<void(sim::Match&)> stage;
    bool want;
  };
  const u32 sea = 5 * 300 + 5;
  const Case cases[] = {
      {"nothing under way", [](sim::Match&) {}, false},
      {"its own push", [](sim::Match& m) { m.attacks.push_back(column_attack(1, 2)); }, true},
      {"an attack on it", [](sim::Match& m) { m.attacks.push_back(column_attack(2, 1)); }, true},
      {"a finished attack", [](sim::Match& m) { m.attacks.push_back(column_attack(1, 2, true)); }, false},
      {"an attack between two others", [](sim::Match& m) { m.attacks.push_back(column_attack(2, 3)); }, false},
      {"its own warship", [&](sim::Match& m) { sim::testing::put_unit(m, 1, sim::UnitKind::Warship, sea, {}); }, true},
      {"its own landing boat",
       [&](sim::Match& m) { sim::testing::put_unit(m, 1, sim::UnitKind::Transport, sea, sim::UnitData::Transport{}); }, true},
      {"another realm's warship", [&](sim::Match& m) { sim::testing::put_unit(m, 2, sim::UnitKind::Warship, sea, {}); }, false},
      {"a sunk warship",
       [&](sim::Match& m) { m.units[sim::testing::put_unit(m, 1, sim::UnitKind::Warship, sea, {})].alive = false; }, false},
      {"its own city", [&](sim::Match& m) { sim::testing::put_structure(m, 1, sim::UnitKind::City, sea); }, false},
  };
  // A hostile Wanderburg the feed marks against the realm is a row too.
  const HullMark hull{.position = {5.5f, 5.5f}, .ticks = 40, .owner = 2};
  EXPECT_TRUE(war_board_has_rows(test_support::three_realms_in_a_row(), 1, std::span(&hull, 1)));
  for (const Case& c : cases) {
    sim::Match m = test_support::three_realms_in_a_row();
    c.stage(m);
    EXPECT_EQ(war_board_has_rows(m, 1, {}), c.want) << c.what;
  }
}

// ---- the placement record, desktop and tablet

// A 1280 x 720 screen with the clock box in the top-right corner, the realm
// panel's bottom at 200 and the column's bottom at 472.
struct ColumnStage {
  Hud hud = new_hud({}, {}, false);
  ColumnFrame frame;
  ColumnStage() {
    hud.top_right_stack = ui::Rect{{1044, 12}, {1268, 60}};
    hud.realm_panel_bottom = 200;
    frame.content = ui::Rect{{0, 0}, {1280, 720}};
    frame.column_bottom = 472;
    frame.realm_card = {true, 200};
  }
};

TEST(ColumnPlacement, TheRightColumnAndItsLimits) {
  struct Case {
    const char* what;
    std::function<void(ColumnStage&)> stage;
    f32 right_left, right_bottom, dispatch_room, war_board_room;
  };
  const Case cases[] = {
      // 708 - (60 + 12) - 12 - 84 = 540
      {"no dock, no board", [](ColumnStage&) {}, 906, 708, 540, 0},
      {"the board wants less than the room", [](ColumnStage& t) { t.frame.war_board = {true, 200}; }, 906, 708, 540, 200},
      {"the board is capped by the room", [](ColumnStage& t) { t.frame.war_board = {true, 900}; }, 906, 708, 540, 540},
      {"the board stood there last frame: a smaller reserve",
       [](ColumnStage& t) {
         t.hud.war_board_rect = ui::Rect{{906, 72}, {1268, 300}};
         t.frame.war_board = {true, 900};
       },
       906, 708, 594, 594},
      {"a stack further left than the column's least",
       [](ColumnStage& t) { t.hud.top_right_stack.min.x = 800; }, 800, 708, 540, 0},
      {"a dock under the column stops it at the column's bottom",
       [](ColumnStage& t) { t.frame.dock = ui::Rect{{300, 488}, {980, 708}}; }, 906, 472, 304, 0},
      {"a dock left of the column does not",
       [](ColumnStage& t) { t.frame.dock = ui::Rect{{300, 488}, {890, 708}}; }, 906, 708, 540, 0},
      {"the culture hand's limit", [](ColumnStage& t) { t.frame.hand_limit = 500; }, 906, 500, 332, 0},
      {"a hand limit that is not a number is ignored", [](ColumnStage& t) { t.frame.hand_limit = NOT_A_NUMBER_NEED; }, 906, 708, 540, 0},
      // 600 - 47 x 2 - 21.5 = 484.5
      {"the touch dock's controls",
       [](ColumnStage& t) {
         t.hud.touch_scale = 2;
         t.frame.touch = true;
         t.frame.dock = ui::Rect{{300, 600}, {890, 708}};
       },
       906, 484.5f, 316.5f, 0},
      {"the dispatches' least room",
       [](ColumnStage& t) { t.frame.hand_limit = 200; }, 906, 200, 95, 0},
      {"the tablet's least room",
       [](ColumnStage& t) {
         t.hud.touch_scale = 1;
         t.hud.layout_class = 1;
         t.frame.touch = true;
         t.frame.hand_limit = 200;
       },
       906, 200, 161, 0},
  };
  for (const Case& c : cases) {
    ColumnStage t;
    c.stage(t);
    const ColumnPlacement p = place_columns(t.hud, t.frame);
    EXPECT_EQ(p.right_left, c.right_left) << c.what;
    EXPECT_EQ(p.right_top, 72) << c.what;
    EXPECT_FLOAT_EQ(p.right_bottom, c.right_bottom) << c.what;
    EXPECT_FLOAT_EQ(p.dispatch_room, c.dispatch_room) << c.what;
    EXPECT_FLOAT_EQ(p.war_board_room, c.war_board_room) << c.what;
    EXPECT_EQ(p.column_top, 212) << c.what;
    EXPECT_EQ(p.card_baseline, 472) << c.what;
  }
}

// The open Orbit card hangs under the stack: the war board and the dispatches
// start below it, and their room shrinks by as much.
TEST(ColumnPlacement, TheOpenOrbitCardPushesTheRightColumnDown) {
  ColumnStage t;
  t.frame.war_board = {true, 900};
  t.frame.orbit = ui::Rect{{1008, 72}, {1268, 140}};
  const ColumnPlacement p = place_columns(t.hud, t.frame);
  EXPECT_EQ(p.right_top, 152);
  // 708 - 152 - 12 - 84 = 460
  EXPECT_FLOAT_EQ(p.dispatch_room, 460);
  EXPECT_FLOAT_EQ(p.war_board_room, 460);
}

TEST(ColumnPlacement, TheCardsStackedBesideOrRightOfTheRealmPanel) {
  struct Case {
    const char* what;
    std::function<void(ColumnStage&)> stage;
    std::optional<f32> card_left;
    f32 realm_card_room, card_room;
  };
  const Case cases[] = {
      {"the realm card alone", [](ColumnStage&) {}, std::nullopt, 200, 0},
      // The column is 260 high: 252 shared, 126 each; 260 beside beats 126 + 6.
      {"side by side when the screen is wide",
       [](ColumnStage& t) { t.frame.structure_card = {true, 300}; }, 384, 200, 260},
      {"a right column at 755 never stands them side by side",
       [](ColumnStage& t) {
         t.frame.content.max.x = 1129;
         t.hud.top_right_stack = ui::Rect{{893, 12}, {1117, 60}};
         t.frame.structure_card = {true, 300};
       },
       std::nullopt, 126, 126},
      {"a right column at 756 does",
       [](ColumnStage& t) {
         t.frame.content.max.x = 1130;
         t.hud.top_right_stack = ui::Rect{{894, 12}, {1118, 60}};
         t.frame.structure_card = {true, 300};
       },
       384, 200, 260},
      // A column of 52: both get the floor of 48; 52 beside is within 6 of it.
      {"a short column keeps them stacked",
       [](ColumnStage& t) {
         t.frame.column_bottom = 264;
         t.frame.structure_card = {true, 300};
       },
       std::nullopt, 48, 48},
      {"once side by side they stay while within 6",
       [](ColumnStage& t) {
         t.frame.column_bottom = 264;
         t.frame.structure_card = {true, 300};
         t.hud.columns.card_left = 384;
       },
       384, 52, 52},
      {"a column of 60 is past the sway either way",
       [](ColumnStage& t) {
         t.frame.column_bottom = 272;
         t.frame.structure_card = {true, 300};
       },
       384, 60, 60},
      {"no realm card: a tall card right of the realm panel",
       [](ColumnStage& t) {
         t.frame.realm_card = {};
         t.frame.structure_card = {true, 400};
         t.frame.realm_panel = ui::Rect{{12, 12}, {352, 200}};
       },
       364, 0, 460},
      {"no realm card and no room right of the realm panel",
       [](ColumnStage& t) {
         t.frame.realm_card = {};
         t.frame.structure_card = {true, 400};
         t.frame.realm_panel = ui::Rect{{12, 12}, {352, 200}};
         t.hud.top_right_stack.min.x = 700;
       },
       std::nullopt, 0, 260},
      {"no realm card but a card that fits its share stays",
       [](ColumnStage& t) {
         t.frame.realm_card = {};
         t.frame.structure_card = {true, 150};
         t.frame.realm_panel = ui::Rect{{12, 12}, {352, 200}};
       },
       std::nullopt, 0, 150},
      {"the tablet keeps the card in its column",
       [](ColumnStage& t) {
         t.hud.layout_class = 1;
         t.frame.realm_card = {};
         t.frame.structure_card = {true, 400};
         t.frame.realm_panel = ui::Rect{{12, 12}, {352, 200}};
       },
       std::nullopt, 0, 260},
  };
  for (const Case& c : cases) {
    ColumnStage t;
    c.stage(t);
    const ColumnPlacement p = place_columns(t.hud, t.frame);
    EXPECT_EQ(p.card_left, c.card_left) << c.what;
    EXPECT_FLOAT_EQ(p.realm_card_room, c.realm_card_room) << c.what;
    EXPECT_FLOAT_EQ(p.card_room, c.card_room) << c.what;
  }
}

TEST(ColumnPlacement, TheColumnsBottom) {
  const ui::Rect content{{0, 0}, {1280, 720}};
  EXPECT_EQ(column_bottom(content, 232, true), 472);
  EXPECT_EQ(column_bottom(content, 232, false), 708) << "without a live realm the dock does not count";
  EXPECT_EQ(column_bottom(content, 232, true, 400.0f), 392) << "8 above the kind-4 anchor";
  EXPECT_EQ(column_bottom(content, 232, true, 600.0f), 472) << "an anchor below the dock's gap changes nothing";
  EXPECT_EQ(column_bottom(content, 232, false, 400.0f), 708);

  // The kind-4 anchor is the share chip among the HUD's touch targets (its
  // anchor list); a guide element of code 4 is no anchor.
  Hud hud;
  hud.element_list = {{4, 0, 0, 0, ui::Rect{{0, 100}, {10, 110}}}};
  hud.target.targets = {{HudTargetKind::Commit, std::nullopt, std::nullopt, ui::Rect{{0, 150}, {10, 160}}},
                        {HudTargetKind::ShareChip, std::nullopt, std::nullopt, ui::Rect{{0, 300}, {10, 310}}},
                        {HudTargetKind::ShareChip, std::nullopt, std::nullopt, ui::Rect{{0, 200}, {10, 210}}}};
  EXPECT_EQ(kind4_anchor_top(hud), std::nullopt) << "only in the touch layout";
  hud.touch_scale = 2.0f;
  EXPECT_EQ(kind4_anchor_top(hud), 300.0f) << "the first share chip";
  hud.target.targets.erase(hud.target.targets.begin() + 1, hud.target.targets.end());
  EXPECT_EQ(kind4_anchor_top(hud), std::nullopt) << "no share chip";
}

TEST(ColumnPlacement, ThePhoneRecordComesFromItsPanelLayout) {
  const ui::Rect content{{0, 0}, {400, 800}};
  const PhonePanelLayout layout{.top = 120, .scale = 1.5f, .cards_top = 140, .cards_bottom = 560};
  struct Case {
    const char* what;
    std::optional<ui::Rect> sheet;
    f32 right_left;
  };
  const Case cases[] = {{"no sheet", std::nullopt, 364}, {"a sheet open", ui::Rect{{20, 500}, {380, 790}}, 20}};
  for (const Case& c : cases) {
    const PhoneColumns p = phone_columns(layout, content, c.sheet);
    EXPECT_EQ(p.columns.card_left, std::nullopt) << c.what;
    EXPECT_EQ(p.columns.column_top, 140) << c.what;
    EXPECT_EQ(p.columns.card_baseline, 560) << c.what;
    EXPECT_EQ(p.columns.right_left, c.right_left) << c.what;
    EXPECT_EQ(p.columns.right_top, 140) << c.what;
    EXPECT_EQ(p.columns.dispatch_room, 420) << c.what;
    EXPECT_EQ(p.columns.right_bottom, 560) << c.what;
    EXPECT_EQ(p.columns.realm_card_room + p.columns.card_room + p.columns.war_board_room, 0) << c.what;
    EXPECT_EQ(p.top_right_stack, (ui::Rect{{c.right_left, 12}, {364, 128}})) << c.what;
  }
}

// ---- the columns inside the HUD frame

class HudColumns : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      HudInput in;
      in.match = &m_;
      in.local_realm = local_;
      h_.frame_ctx([&](ui::Context& ctx) { run_hud(ctx, hud_, in); });
    }
  }
  std::optional<ui::Rect> recorded(std::string_view name) { return ui::find_named_rect(ui::anchor_rects(h_.ctx()), name); }

  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = test_support::three_realms_in_a_row();
  Hud hud_ = new_hud({}, {}, false);
  std::optional<u16> local_ = 1;
};

TEST_F(HudColumns, TheWarBoardsPlaceIsUnderTheClock) {
  m_.attacks.push_back(column_attack(2, 1));
  hud_.structure_card_height = 180;  // no structure selected: reset
  frames(3);
  const ColumnPlacement& p = hud_.columns;
  EXPECT_EQ(p.right_left, std::min(hud_.top_right_stack.min.x, 1280.0f - 374));
  EXPECT_EQ(p.right_top, hud_.top_right_stack.max.y + 12);
  EXPECT_EQ(p.card_baseline, 720 - hud_.dock_height - 16);
  // Once drawn, the board wants the height it measured.
  ASSERT_GT(hud_.war_board_height, 0);
  EXPECT_EQ(p.war_board_room, std::min(hud_.war_board_height, p.dispatch_room));
  EXPECT_EQ(hud_.structure_card_height, 0);
  const std::optional<ui::Rect> board = recorded("warboard");
  ASSERT_TRUE(board);
  EXPECT_EQ(board->min.y, p.right_top);
  EXPECT_GE(board->min.x, p.right_left);
  EXPECT_EQ(board->max.x, 1268);
  EXPECT_EQ(hud_.war_board_rect, board);
}

TEST_F(HudColumns, NothingForTheBoardLeavesNoPlace) {
  struct Case {
    const char* what;
    std::function<void(HudColumns&)> stage;
  };
  const Case cases[] = {
      {"nothing under way", [](HudColumns&) {}},
      {"a spectator", [](HudColumns& t) { t.m_.attacks.push_back(column_attack(2, 1)); t.local_.reset(); }},
      {"a fallen realm", [](HudColumns& t) { t.m_.attacks.push_back(column_attack(2, 1)); t.m_.players[1].alive = false; }},
  };
  for (const Case& c : cases) {
    m_ = test_support::three_realms_in_a_row();
    hud_ = new_hud({}, {}, false);
    local_ = 1;
    hud_.war_board_height = 300;
    hud_.war_board_rect = ui::Rect{{900, 72}, {1268, 372}};
    c.stage(*this);
    frames(2);
    EXPECT_FALSE(recorded("warboard")) << c.what;
    EXPECT_EQ(hud_.columns.war_board_room, 0) << c.what;
    EXPECT_EQ(hud_.war_board_height, 0) << c.what;
    EXPECT_FALSE(hud_.war_board_rect) << c.what;
  }
}

// The land chart, 300 wide, widens the clock's stack when its second sample
// comes. In that very frame the stack stands inside the window's right edge,
// 12 in, with everything it paints; the columns take its new rectangle.
TEST_F(HudColumns, TheStackThatTheLandChartWidensStaysInsideTheWindowInItsFirstFrame) {
  hud_.feed_state.chronicle_samples.push_back({.tick = 600, .shares = {{2, 30}, {1, 30}}});
  frames(3);
  const std::optional<ui::Rect> before = recorded("clock");
  ASSERT_TRUE(before);
  hud_.feed_state.chronicle_samples.push_back({.tick = 1200, .shares = {{2, 31}, {1, 30}}});
  frames(1);
  ASSERT_TRUE(std::ranges::any_of(h_.last().platform_output.widgets, [](const ui::WidgetReport& w) {
    return w.info.label.ends_with(" leads with 31.0% of the land");
  }));
  const std::optional<ui::Rect> clock = recorded("clock");
  ASSERT_TRUE(clock);
  EXPECT_GT(clock->width(), before->width()) << "the chart widens the stack";
  EXPECT_EQ(clock->max.x, 1268);
  EXPECT_EQ(hud_.top_right_stack.min.x, clock->min.x);
  ui::Rect painted = ui::Rect::nothing();
  for (const ui::ClippedShape& s : h_.ctx().graphics().list(ui::LayerId{ui::Order::Middle, ui::Id::make("clock")}))
    painted = painted.union_with(ui::visual_bounding_rect(s.shape));
  EXPECT_LE(painted.max.x, 1268.5f);
  EXPECT_GE(painted.min.x, clock->min.x - 0.5f);
}

TEST_F(HudColumns, InThePhoneLayoutTheFrameClosesTheSheetOnTheFlag) {
  struct Case {
    const char* what;
    u8 layout;
    bool flag;
    bool sheet_after, flag_after;
  };
  const Case cases[] = {
      {"the phone with the flag raised", 2, true, false, false},
      {"the phone without it", 2, false, true, false},
      {"the tablet leaves the flag", 1, true, true, true},
  };
  for (const Case& c : cases) {
    hud_ = new_hud({}, {}, false);
    hud_.touch_scale = 1;
    hud_.layout_class = c.layout;
    hud_.sheet = SHEET_REALM;
    hud_.sheet_rect = ui::Rect{{0, 400}, {1280, 720}};
    h_.frame_ctx([&](ui::Context& ctx) { take_panel_close(ctx); });
    if (c.flag) {
      // The sheet's window closed by its button, in frames of its own before the HUD's.
      auto sheet = [&] {
        ui::Pos2 close{};
        h_.frame_ctx([&](ui::Context& ctx) {
          close = hud_panel_window(ctx, "help", *hud_.sheet_rect, "How to play", 1, true, false, [](ui::Ui&) {})
                      .close_rect->center();
        });
        return close;
      };
      sheet();  // the first frame fills the sheet; the second stands at the height the body needed
      const ui::Pos2 at = sheet();
      h_.move(at);
      sheet();
      h_.press(at);
      sheet();
      h_.release(at);
      sheet();
    }
    frames(1);
    EXPECT_EQ(hud_.sheet_rect.has_value(), c.sheet_after) << c.what;
    EXPECT_EQ(hud_.sheet == SHEET_REALM, c.sheet_after) << c.what;
    bool left = false;
    h_.frame_ctx([&](ui::Context& ctx) { left = take_panel_close(ctx); });
    EXPECT_EQ(left, c.flag_after) << c.what;
  }
}

// The HUD holds the phone's cut of the screen only in the phone layout: it is
// stored there each frame and absent once the layout is another.
TEST_F(HudColumns, ThePhoneLayoutIsHeldOnlyInThePhoneClass) {
  hud_.touch_scale = 1;
  hud_.layout_class = 2;
  frames(1);
  ASSERT_TRUE(hud_.phone_hud_layout);
  EXPECT_EQ(hud_.phone_hud_layout->screen, (ui::Rect{{0, 0}, {1280, 720}}));
  EXPECT_EQ(*hud_.phone_hud_layout, phone_hud_layout_for(ui::Rect{{0, 0}, {1280, 720}}, 1, hud_.phone_hud_layout->power_on, false));
  // The top band there is the play area's top edge, cut by a sheet on the right.
  const ui::Rect& play = hud_.phone_hud_layout->middle;
  EXPECT_EQ(hud_.top_layout, (TopLayout{play.min.x, play.min.y, play.max.x, hud_.sheet_rect
                                                                                ? std::optional(hud_.sheet_rect->min.x)
                                                                                : std::nullopt}));
  EXPECT_EQ(phone_top_layout(*hud_.phone_hud_layout, ui::Rect{{800, 60}, {1256, 712}}).right_limit, 800.0f);
  hud_.layout_class = 0;
  hud_.touch_scale.reset();
  frames(1);
  EXPECT_FALSE(hud_.phone_hud_layout);
  EXPECT_FALSE(hud_.phone_layout);
  EXPECT_FALSE(hud_.top_layout) << "the band lies between the realm panel and the clock again";
}

TEST_F(HudColumns, ThePhoneLayoutFillsTheRecordFromItsPanels) {
  // The right column and the requests' limit stop at the sheet that the phone HUD opened this frame.
  struct Case {
    const char* what;
    u8 sheet;
    bool sheet_open;
    f32 right_left, requests_limit;
  };
  const Case cases[] = {
      {"no sheet", SHEET_NONE, false, 1256, 1268},
      {"the realm sheet open", SHEET_REALM, true, 1256 - 420, 1256 - 420},
  };
  for (const Case& c : cases) {
    hud_ = new_hud({}, {}, false);
    hud_.touch_scale = 1;
    hud_.layout_class = 2;
    hud_.realm_card_height = 210;
    hud_.sheet = c.sheet;
    m_.attacks.assign(1, column_attack(1, 2));
    frames(1);
    // The frame lays the phone's panels out itself: the cards between the strip and the bottom pieces.
    ASSERT_TRUE(hud_.phone_layout) << c.what;
    EXPECT_EQ(hud_.sheet_rect.has_value(), c.sheet_open) << c.what;
    if (hud_.sheet_rect) {
      EXPECT_EQ(hud_.sheet_rect->min.x, c.right_left) << c.what;
    }
    const f32 cards_top = hud_.phone_layout->cards_top;
    EXPECT_EQ(cards_top, 8 + 104) << c.what;
    EXPECT_EQ(hud_.columns.column_top, cards_top) << c.what;
    EXPECT_EQ(hud_.columns.card_baseline, hud_.phone_layout->cards_bottom) << c.what;
    EXPECT_EQ(hud_.columns.right_left, c.right_left) << c.what;
    EXPECT_EQ(requests_right_limit(hud_, ui::Rect{{0, 0}, {1280, 720}}), c.requests_limit) << c.what;
    EXPECT_EQ(hud_.realm_panel_bottom, cards_top - 12) << c.what;
    EXPECT_EQ(hud_.top_right_stack, (ui::Rect{{c.right_left, 8}, {1256, cards_top - 12}})) << c.what;
    EXPECT_EQ(hud_.realm_card_height, 0) << c.what;
    EXPECT_FALSE(recorded("warboard")) << c.what << ": the board waits for the sheet's page";
  }
}

// ---- the panel window (the phone layout's sheet)

class PanelWindow : public ::testing::Test {
 public:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    h_.ctx().all_styles_mut([](ui::Style& s) { s.spacing.item_spacing.y = 6; });
  }
  // One frame of the window over a body of the given height.
  PanelWindowOutput frame(std::string_view id, std::optional<std::string_view> title, bool scroll, f32 body_height,
                          std::optional<f32> report = std::nullopt, f32 scale = 1) {
    PanelWindowOutput out;
    h_.frame_ctx([&](ui::Context& ctx) {
      ui::take_hud_lists(ctx);
      out = hud_panel_window(ctx, id, sheet_, title, scale, scroll, true, [&](ui::Ui& ui) {
        body_rect_ = ui.max_rect();
        ui.allocate_exact_size({ui.available_width(), body_height}, ui::Sense::hover());
        if (report) record_body_need(ui.ctx(), id, *report);
      });
      areas_ = ui::anchor_rects(ctx);
      closed_ = take_panel_close(ctx);
    });
    return out;
  }
  const ui::WidgetReport* widget(WidgetType type, std::string_view label) const { return h_.report(type, label); }

  ui::testing::Harness h_{ui::Vec2{400, 800}};
  ui::Rect sheet_{{20, 300}, {380, 700}};  // 400 tall
  ui::Rect body_rect_;
  ui::PanelRects areas_;
  bool closed_ = false;
};

TEST_F(PanelWindow, ItStandsOnItsBottomEdgeAsTallAsItsContentNeeded) {
  struct Case {
    const char* what;
    std::optional<std::string_view> title;
    bool scroll;
    f32 body;
    std::optional<f32> report;
    f32 second_top;  // where the box's top stands in the next frames
  };
  const Case cases[] = {
      // Content 400 - 1.5 - 6.5 = 392, chrome 400 - 392 + 44 + 6 = 58: need 158.
      {"a titled scrolled body of 100", "War board", true, 100, std::nullopt, 700 - 158},
      {"a card's scrolled body of 100 (a grip of 22)", std::nullopt, true, 100, std::nullopt, 700 - 136},
      {"an unscrolled body that reports 120", "War board", false, 30, 120, 700 - 178},
      {"a body taller than the room fills it", "War board", true, 1000, std::nullopt, 300},
      {"an unscrolled body that reports nothing fills it", "War board", false, 30, std::nullopt, 300},
  };
  for (const Case& c : cases) {
    const std::string id = std::string("case ") + c.what;
    const PanelWindowOutput first = frame(id, c.title, c.scroll, c.body, c.report);
    EXPECT_EQ(first.frame_rect, sheet_) << c.what << ": the whole room before anything is measured";
    for (int i = 0; i < 2; ++i) {
      const PanelWindowOutput next = frame(id, c.title, c.scroll, c.body, c.report);
      EXPECT_EQ(next.frame_rect, (ui::Rect{{20, c.second_top}, {380, 700}})) << c.what << " frame " << i + 2;
    }
  }
}

// The box is the panel box look (fill, then the border inside), and the amber
// strip along its top edge, inset by the corner radius, lies over the body.
TEST_F(PanelWindow, TheBoxAndItsTopStripOverTheBody) {
  std::vector<ui::Shape> shapes;
  for (int i = 0; i < 2; ++i)
    h_.frame_ctx([&](ui::Context& ctx) {
      ui::take_hud_lists(ctx);
      hud_panel_window(ctx, "look", sheet_, "War board", 1.5f, false, true, [&](ui::Ui& ui) {
        ui.painter().rect_filled(ui.max_rect(), ui::CornerRadius::same(0), ui::Color32::from_rgb(1, 2, 3));
      });
      shapes.clear();
      for (const ui::ClippedShape& c : ctx.graphics().list({ui::Order::Foreground, ui::Id::make("look")}))
        shapes.push_back(c.shape);
    });
  std::vector<ui::RectShape> rects;
  for (const ui::Shape& shape : shapes)
    if (const auto* r = std::get_if<ui::RectShape>(&shape)) rects.push_back(*r);
  ASSERT_GE(rects.size(), 3u);
  EXPECT_EQ(rects.front().rect, sheet_);
  EXPECT_EQ(rects.front().fill, ui::Color32::from_rgb(16, 20, 32));
  EXPECT_EQ(rects.front().corner_radius.nw, 21);
  const auto border = std::find_if(rects.begin(), rects.end(), [](const ui::RectShape& r) { return r.stroke.width == 1.5f; });
  ASSERT_NE(border, rects.end());
  EXPECT_EQ(border->stroke.color, ui::Color32::from_rgb(58, 68, 92));
  const ui::RectShape& strip = rects.back();
  EXPECT_EQ(strip.fill, ui::Color32::from_rgba_premultiplied(160, 112, 45, 160));
  EXPECT_EQ(strip.rect, (ui::Rect{{sheet_.min.x + 21, sheet_.min.y}, {sheet_.max.x - 21, sheet_.min.y + 2}}));
  const auto body = std::find_if(rects.begin(), rects.end(),
                                 [](const ui::RectShape& r) { return r.fill == ui::Color32::from_rgb(1, 2, 3); });
  EXPECT_NE(body, rects.end()) << "the body paints under the strip";
}

TEST_F(PanelWindow, ABodyThatStopsReportingFillsTheRoomAgain) {
  frame("warboard", "War board", false, 30, 120);
  EXPECT_EQ(frame("warboard", "War board", false, 30, 120).frame_rect.min.y, 700 - 178);
  EXPECT_EQ(frame("warboard", "War board", false, 30).frame_rect.min.y, 700 - 178) << "placed from the last report";
  EXPECT_EQ(frame("warboard", "War board", false, 30).frame_rect, sheet_);
  h_.ctx().data().insert_temp(ui::Id::make("warboard").with("need"), NOT_A_NUMBER_NEED);
  EXPECT_EQ(frame("warboard", "War board", false, 30).frame_rect, sheet_) << "a need that is not a number";
}

TEST_F(PanelWindow, MarginsFromTheStoredMetrics) {
  struct Case {
    const char* what;
    std::optional<std::pair<i8, i8>> margins;
    f32 left, need;
  };
  // need = ceil(1.5 top + bottom + 44 + 6 + 100 reported)
  const Case cases[] = {
      {"no metrics", std::nullopt, 13.5f, 158},
      {"the desktop's 12 and 10", std::pair<i8, i8>{12, 10}, 13.5f, 158},
      {"an odd vertical margin is halved down", std::pair<i8, i8>{14, 13}, 15.5f, 159},
      {"a negative one toward zero", std::pair<i8, i8>{14, -3}, 15.5f, 152},
  };
  for (const Case& c : cases) {
    if (c.margins) {
      ui::UiMetrics m;
      m.panel_margin = c.margins->first;
      m.panel_margin_y = c.margins->second;
      h_.ctx().data().insert_temp(ui::ui_metrics_id(), m);
    } else {
      h_.ctx().data().remove<ui::UiMetrics>(ui::ui_metrics_id());
    }
    const std::string id = std::string("margins ") + c.what;
    frame(id, "Realms", false, 30, 100);
    EXPECT_FLOAT_EQ(body_rect_.min.x - sheet_.min.x, c.left) << c.what;
    EXPECT_EQ(frame(id, "Realms", false, 30, 100).frame_rect.height(), c.need) << c.what;
  }
}

TEST_F(PanelWindow, TheTitleRowAndItsCloseButton) {
  struct Case {
    const char* what;
    std::optional<std::string_view> title;
    f32 scale;
  };
  const Case cases[] = {{"the war board", "War board", 1}, {"scaled", "War board", 1.5f}, {"a card", std::nullopt, 1}};
  for (const Case& c : cases) {
    const std::string id = std::string("title ") + c.what;
    const PanelWindowOutput out = frame(id, c.title, false, 30, std::nullopt, c.scale);
    const ui::WidgetReport* close = widget(WidgetType::Button, "Close");
    EXPECT_EQ(out.close_rect.has_value(), c.title.has_value()) << c.what;
    EXPECT_EQ(close != nullptr, c.title.has_value()) << c.what;
    EXPECT_EQ(widget(WidgetType::Label, "War board") != nullptr, c.title.has_value()) << c.what;
    ASSERT_EQ(areas_.size(), 1u) << c.what;
    EXPECT_EQ(areas_[0], (ui::NamedRect{id, out.frame_rect})) << c.what << ": its area is listed";
    if (!out.close_rect) continue;
    // The close button: 44 x s square at the row's right end, the row 4 x s under the grip's top.
    const f32 s = c.scale;
    const f32 middle = sheet_.min.y + 1.5f + 4 * s + (40 * s) / 2;
    EXPECT_EQ(*out.close_rect, (ui::Rect{{380 - 13.5f - 44 * s, middle - 22 * s}, {380 - 13.5f, middle + 22 * s}})) << c.what;
    EXPECT_EQ(close->rect, *out.close_rect) << c.what;
  }
}

TEST_F(PanelWindow, ALongTitleIsCutBeforeTheCloseButton) {
  const std::string long_title(60, 'W');
  const PanelWindowOutput out = frame("long", long_title, false, 30);
  const ui::WidgetReport* title = nullptr;
  for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
    if (w.info.typ == WidgetType::Label && w.info.label.starts_with("WWW")) title = &w;
  ASSERT_TRUE(title);
  EXPECT_TRUE(title->info.label.ends_with("\u2026")) << title->info.label;
  ASSERT_TRUE(out.close_rect);
  EXPECT_LE(title->rect.max.x, out.close_rect->min.x - 8);

  // A row narrower than the button and its gap still lays the title out.
  h_.frame_ctx([&](ui::Context& ctx) {
    ui::Ui ui(ctx, ui::LayerId{ui::Order::Foreground, ui::Id::make("narrow")}, ui::Id::make("narrow"), ctx.screen_rect());
    EXPECT_TRUE(panel_window_frame(ui, ui::Rect{{10, 10}, {40, 50}}, ui::Id::make("x"), "Settings", true, false, 1));
  });
  EXPECT_TRUE(widget(WidgetType::Button, "Close"));
  bool laid_out = false;
  for (const ui::WidgetReport& w : h_.last().platform_output.widgets) laid_out |= w.info.typ == WidgetType::Label;
  EXPECT_TRUE(laid_out);
}

// The sheets' title row by its close flag and sizes: the row's height, the
// close button's side and place, the hover text, a long title cut with "…".
TEST_F(PanelWindow, TheSheetTitleBar) {
  struct Case {
    const char* what;
    std::string_view title;
    bool close, touch;
    f32 scale;
    f32 side;  // the close button's, 0 without one
    bool least_row;  // the row is the button's side high, not the title's
    bool cut;
  };
  const std::string long_title(60, 'W');
  const Case cases[] = {
      {"desktop", "Heritage", true, false, 2, 32, true, false},
      {"touch", "Heritage", true, true, 1.5f, 66, true, false},
      {"no close: only the title's height", "Paused", false, false, 1, 0, false, false},
      {"no close on touch", "Menu", false, true, 2, 0, false, false},
      {"a long title ends in the ellipsis before the button", long_title, true, false, 1, 32, true, true},
      {"a long title without a button runs to the row's end", long_title, false, false, 1, 0, false, true},
  };
  for (const Case& c : cases) {
    std::optional<ui::Response> close;
    ui::Rect row;
    const auto body = [&](ui::Context& ctx) {
      ui::Ui ui(ctx, ui::LayerId{ui::Order::Foreground, ui::Id::make("sheet")}, ui::Id::make("sheet"),
                ui::Rect{{20, 20}, {380, 400}});
      close = sheet_title_bar(ui, c.title, c.close, c.touch, c.scale);
      row = ui.min_rect();
    };
    h_.frame_ctx(body);
    EXPECT_FLOAT_EQ(row.width(), 360) << c.what << ": the whole width";
    const ui::WidgetReport* title = nullptr;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.typ == WidgetType::Label) title = &w;
    ASSERT_TRUE(title) << c.what;
    EXPECT_EQ(title->info.label.ends_with("\u2026"), c.cut) << c.what << ": " << title->info.label;
    EXPECT_FLOAT_EQ(title->rect.min.x, 20) << c.what;
    EXPECT_NEAR(title->rect.center().y, row.center().y, 0.5f) << c.what;
    EXPECT_LE(title->rect.max.x, c.close ? 380 - c.side - (c.touch ? 8 * c.scale : 8) + 0.5f : 380.5f) << c.what;
    ASSERT_EQ(close.has_value(), c.close) << c.what;
    if (!c.close) {
      EXPECT_FLOAT_EQ(row.height(), title->rect.height()) << c.what << ": no 32-point least";
      EXPECT_FALSE(widget(WidgetType::Button, "Close")) << c.what;
      continue;
    }
    EXPECT_FLOAT_EQ(row.height(), c.least_row ? c.side : title->rect.height()) << c.what;
    EXPECT_EQ(close->rect(), (ui::Rect{{380 - c.side, row.center().y - c.side / 2}, {380, row.center().y + c.side / 2}}))
        << c.what << ": square at the row's right end";
    ASSERT_TRUE(widget(WidgetType::Button, "Close")) << c.what;
    // The hover text (outside the touch layout, which words it without the key).
    h_.runner().set_time_step(0.3);
    h_.move(close->rect().center());
    for (int i = 0; i < 4; ++i) h_.frame_ctx(body);
    EXPECT_TRUE(widget(WidgetType::Label, "Close (Esc)")) << c.what;
    h_.move({0, 790});
    h_.runner().set_time_step(1.0 / 60);
    h_.frame_ctx(body);
  }
}

TEST_F(PanelWindow, TheCloseButtonRaisesTheFlag) {
  frame("warboard", "War board", false, 30);
  const ui::Pos2 at = widget(WidgetType::Button, "Close")->rect.center();
  h_.move(at);
  frame("warboard", "War board", false, 30);
  EXPECT_FALSE(closed_);
  h_.press(at);
  frame("warboard", "War board", false, 30);
  h_.release(at);
  frame("warboard", "War board", false, 30);
  EXPECT_TRUE(closed_);
  frame("warboard", "War board", false, 30);
  EXPECT_FALSE(closed_) << "taken once";
}

TEST_F(PanelWindow, ASwipeToTheRightOrDownwardCloses) {
  struct Case {
    const char* what;
    ui::Vec2 by;
    f32 scale;
    bool closes;
  };
  const Case cases[] = {
      {"exactly 60 to the right", {60, 0}, 1, false},
      {"past 60 to the right", {61, 0}, 1, true},
      {"exactly 36 down", {0, 36}, 1, false},
      {"past 36 down", {0, 37}, 1, true},
      {"far to the left", {-200, 0}, 1, false},
      {"far upward", {0, -200}, 1, false},
      {"the thresholds grow with the scale", {61, 0}, 1.5f, false},
      {"past 90 at 1.5", {91, 0}, 1.5f, true},
  };
  for (const Case& c : cases) {
    const std::string id = std::string("swipe ") + c.what;
    auto step = [&] { frame(id, std::nullopt, false, 30, std::nullopt, c.scale); };
    step();
    // The grip row's middle, left of the centre, clear of any button.
    const ui::Pos2 from{100, sheet_.min.y + 1.5f + 6 * c.scale};
    bool closed = false;
    h_.move(from);
    step();
    h_.press(from);
    step();
    closed |= closed_;
    // In two moves, to show the distance adds up over the drag.
    h_.move(from + c.by * 0.5f);
    step();
    closed |= closed_;
    h_.move(from + c.by);
    step();
    closed |= closed_;
    h_.release(from + c.by);
    step();
    closed |= closed_;
    EXPECT_EQ(closed, c.closes) << c.what;
    // A new drag counts from zero: a short second swipe does not close.
    const ui::Pos2 back{100, sheet_.min.y + 1.5f + 6 * c.scale};
    h_.move(back);
    step();
    h_.press(back);
    step();
    h_.move(back + ui::Vec2{20 * c.scale, 0});
    step();
    EXPECT_FALSE(closed_) << c.what << ": the second drag";
    h_.release(back + ui::Vec2{20 * c.scale, 0});
    step();
  }
}


// A finger that comes down on the grip far from where the pointer was last
// seen does not swipe by that jump: the drag counts from where it came down.
TEST_F(PanelWindow, AFingerThatComesDownFarAwayDoesNotSwipeByTheJump) {
  auto step = [&] { frame("jump", std::nullopt, false, 30); };
  step();
  h_.move({380, 790});
  step();
  const ui::Pos2 grip{100, sheet_.min.y + 1.5f + 6};
  h_.move(grip);
  h_.press(grip);
  step();
  bool closed = closed_;
  h_.move(grip + ui::Vec2{20, 0});
  step();
  closed |= closed_;
  h_.release(grip + ui::Vec2{20, 0});
  step();
  closed |= closed_;
  EXPECT_FALSE(closed);
}

TEST(PanelScrollBody, TheBodyWidthNarrowsButNeverWidens) {
  struct Case {
    const char* what;
    f32 available, body, width;
  };
  const Case cases[] = {
      {"a window narrower than its body: the window's width", 240, 300, 240},
      {"a wider window: the body's width", 400, 300, 300},
      {"a body width that is not a number: the available width", 320, std::numeric_limits<f32>::quiet_NaN(), 320},
  };
  for (const Case& c : cases) EXPECT_EQ(scroll_body_width(c.available, c.body), c.width) << c.what;
}

TEST(PanelScrollBody, ThePauseMenuTakesItsOwnWidth) {
  struct Case {
    const char* what;
    bool phone;
    f32 scale;
    bool how;
    f32 width;
  };
  const Case cases[] = {
      {"phone: 260 x the scale", true, 1.5f, true, 390},
      {"desktop, how the mode works shown", false, 1.5f, true, 460},
      {"desktop", false, 1, false, 300},
  };
  for (const Case& c : cases) EXPECT_EQ(pause_menu_body_width(c.phone, c.scale, c.how), c.width) << c.what;
}

TEST_F(PanelWindow, AScrolledBodyIsDrawnAtItsBodyWidth) {
  const f32 body_width = 200;
  f32 drawn = 0;
  h_.frame_ctx([&](ui::Context& ctx) {
    ui::take_hud_lists(ctx);
    hud_panel_window(ctx, "leader", sheet_, "Your leader", 1, true, true,
                     scroll_body_closure(&body_width, [&](ui::Ui& ui) { drawn = ui.available_width(); }));
  });
  EXPECT_EQ(drawn, 200);
}

}  // namespace
}  // namespace wq::hud
