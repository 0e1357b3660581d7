// The match HUD drawn over a staged match in a headless GUI, read through the
// widget-info log: the clock panel's texts and buttons, the dock's muster column
// and fleet row, the frame's order of steps and its early exits.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "wq_hud/frame/frame.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/status/captions.h"
#include "wq_hud/front/pages/home.h"
#include "wq_hud/lists/list_builders.h"
#include "wq_hud/panels/clock.h"
#include "wq_hud/panels/dock.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/navy_record.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

namespace ha = hud_action;
namespace act = sim::actions;
using ui::WidgetType;

class HudPanels : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }

  HudInput input() {
    HudInput in;
    in.match = &m_;
    in.local_realm = local_;
    in.selected_ships = ships_;
    in.selected_unit = selected_;
    in.step_log = &steps_;
    return in;
  }
  // One frame; `n` frames let the floating panels measure themselves first.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      steps_.clear();
      h_.frame_ctx([&](ui::Context& ctx) { actions_ = run_hud(ctx, hud_, input()); });
    }
  }
  const ui::WidgetReport* widget(WidgetType type, std::string_view label) const { return h_.report(type, label); }
  ui::Pos2 centre(WidgetType type, std::string_view label) {
    const ui::WidgetReport* w = widget(type, label);
    EXPECT_TRUE(w) << label;
    return w ? w->rect.center() : ui::Pos2{};
  }
  void click(WidgetType type, std::string_view label) {
    const ui::Pos2 at = centre(type, label);
    h_.move(at);
    frames();
    h_.press(at);
    frames();
    h_.release(at);
    frames();
  }
  // The hover text shown once the pointer rests on the widget.
  bool shows_hover(WidgetType type, std::string_view label, std::string_view text) {
    h_.move(centre(type, label));
    for (int i = 0; i < 90; ++i) {
      frames();
      if (widget(WidgetType::Label, text)) return true;
    }
    return false;
  }
  std::vector<sim::Action> orders() const {
    std::vector<sim::Action> out;
    for (const HudAction& a : actions_)
      if (const auto* o = std::get_if<ha::Order>(&a)) out.push_back(o->action);
    return out;
  }

  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = test_support::three_realms_in_a_row();
  Hud hud_ = new_hud({}, {}, false);
  std::optional<u16> local_ = 1;
  std::vector<u32> ships_;
  std::optional<u32> selected_;
  std::vector<std::string_view> steps_;
  HudActions actions_;
};

TEST_F(HudPanels, TheClockPanelsTextsAndHovers) {
  frames(3);
  struct Case {
    WidgetType type;
    std::string_view label;
    std::string_view hover;
  };
  const Case cases[] = {
      {WidgetType::Label, "00:00", ""},
      {WidgetType::Button, PAUSE_LABEL, PAUSE_HOVER},
      {WidgetType::Button, "1", SPEED_HOVER},
      {WidgetType::Button, "2", SPEED_HOVER},
      {WidgetType::Button, "4", SPEED_HOVER},
      {WidgetType::Label, dock_text::MUSTER, ""},
      {WidgetType::Slider, dock_text::TROOPS, dock_text::TROOPS_HOVER},
      {WidgetType::Slider, dock_text::ATTACK, dock_text::ATTACK_HOVER},
      {WidgetType::Label, "2.0K march", dock_text::MARCH_HOVER},
      {WidgetType::Checkbox, dock_text::KEEP_EXPANDING, dock_text::KEEP_HOVER},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(widget(c.type, c.label)) << c.label;
    if (!c.hover.empty()) {
      EXPECT_TRUE(shows_hover(c.type, c.label, c.hover)) << c.label;
    }
  }
  m_.tick = 36000;
  frames();
  EXPECT_TRUE(widget(WidgetType::Label, "60:00"));
}

TEST_F(HudPanels, TheLitSpeedFollowsTheClockAndThePause) {
  struct Case {
    bool paused;
    f32 speed;
    std::vector<std::string_view> lit;
  };
  const Case cases[] = {{false, 1, {"1"}}, {false, 2, {"2"}}, {false, 8, {}}, {true, 2, {"II"}}};
  for (const Case& c : cases) {
    hud_.paused = c.paused;
    hud_.game_speed = c.speed;
    frames(3);
    std::vector<std::string_view> lit;
    for (std::string_view label : {"II", "1", "2", "4"})
      if (const ui::WidgetReport* w = widget(WidgetType::Button, label); w && w->info.selected == true) lit.push_back(label);
    EXPECT_EQ(lit, c.lit) << c.speed << (c.paused ? " paused" : "");
  }
}

TEST_F(HudPanels, TheClocksButtonsAskForThePauseAndTheSpeed) {
  frames(3);
  click(WidgetType::Button, PAUSE_LABEL);
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<ha::TogglePause>(actions_[0]));
  click(WidgetType::Button, "2");
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_EQ(std::get<ha::SetSpeed>(actions_[0]).speed, 2.0f);
}

TEST_F(HudPanels, OnlineTheClockShowsThePingAndNoClockButtons) {
  hud_.online_status = OnlineStatus{.peers = {{true, 45}}};
  frames(3);
  EXPECT_TRUE(widget(WidgetType::Label, "online \u00b7 45 ms"));
  for (std::string_view label : {"II", "1", "2", "4"}) EXPECT_FALSE(widget(WidgetType::Button, label)) << label;
}

TEST_F(HudPanels, TheAttackMeterSendsOneOrderPerChange) {
  frames(3);
  const ui::Rect meter = widget(WidgetType::Slider, dock_text::ATTACK)->rect;
  const ui::Pos2 middle{meter.min.x + meter.width() / 2, meter.center().y};
  h_.move(middle);
  h_.press(middle);
  frames();
  std::vector<sim::Action> sent = orders();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NEAR(sent[0].get_if<act::SetAttackRatio>()->ratio, 0.5, 0.01);
  EXPECT_TRUE(hud_.slider_moved);
  EXPECT_EQ(hud_.attack_share, static_cast<f32>(sent[0].get_if<act::SetAttackRatio>()->ratio));
  frames();
  EXPECT_TRUE(orders().empty()) << "held still: no second order";
  // A drag of 0.004 of the meter sends nothing.
  h_.move({middle.x + 0.004f * meter.width() - 0.01f, middle.y});
  frames();
  EXPECT_TRUE(orders().empty());
  h_.release(middle);
  frames();
  ASSERT_FALSE(actions_.empty());
  EXPECT_TRUE(std::holds_alternative<ha::FlushOrders>(actions_.back())) << "the release";
  EXPECT_FALSE(hud_.slider_moved);

  // The left end gives each meter its least share.
  for (auto [label, least] : {std::pair{dock_text::TROOPS, 0.05}, std::pair{dock_text::ATTACK, 0.01}}) {
    const ui::Rect r = widget(WidgetType::Slider, label)->rect;
    h_.move({r.min.x, r.center().y});
    h_.press({r.min.x, r.center().y});
    frames();
    sent = orders();
    ASSERT_EQ(sent.size(), 1u) << label;
    const f64 ratio = label == dock_text::TROOPS ? sent[0].get_if<act::SetTroopRatio>()->ratio
                                                 : sent[0].get_if<act::SetAttackRatio>()->ratio;
    EXPECT_NEAR(ratio, least, 1e-6) << label;
    h_.release({r.min.x, r.center().y});
    frames();
  }
}

TEST_F(HudPanels, KeepExpandingSwitchesTheRealmsExpansion) {
  for (bool on : {false, true}) {
    m_.players[1].auto_expand = on;
    frames(3);
    click(WidgetType::Checkbox, dock_text::KEEP_EXPANDING);
    const std::vector<sim::Action> sent = orders();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].get_if<act::SetAutoExpand>()->on, !on);
  }
}

TEST_F(HudPanels, TheFleetRowOrdersEverySelectedShip) {
  ships_ = {4, 9};
  m_.navy->held_ships.insert(9);
  frames(3);
  EXPECT_TRUE(widget(WidgetType::Label, "Fleet \u00b7 2 ships \u00b7 1 holding"));
  for (std::string_view label : {dock_text::HOLD, dock_text::PATROL}) EXPECT_FALSE(widget(WidgetType::Button, label)->info.selected == true);
  click(WidgetType::Button, dock_text::PATROL);
  const std::vector<sim::Action> sent = orders();
  ASSERT_EQ(sent.size(), 2u);
  for (usize i = 0; i < 2; ++i) EXPECT_EQ(*sent[i].get_if<act::ShipStance>(), (act::ShipStance{ships_[i], false}));
  ships_.clear();
  frames();
  EXPECT_FALSE(widget(WidgetType::Button, dock_text::PATROL)) << "no warship selected: no fleet row";
}

// ---- the frame's order

std::vector<std::string_view> steps_from(int first, int last) {
  static const std::vector<std::string_view> all = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11",
                                                    "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22",
                                                    "23", "24", "25", "26", "27", "28", "29", "30", "31"};
  return {all.begin() + first - 1, all.begin() + last};
}
std::vector<std::string_view> without(std::vector<std::string_view> v, std::initializer_list<std::string_view> drop) {
  std::erase_if(v, [&](std::string_view s) { return std::ranges::find(drop, s) != drop.end(); });
  return v;
}

TEST_F(HudPanels, TheFramesStepsRunInOrderAndEachExitEndsIt) {
  struct Case {
    const char* what;
    std::function<void(HudPanels&)> stage;
    std::vector<std::string_view> want;
  };
  auto phone = steps_from(1, 31);
  phone = without(phone, {"17", "18"});
  phone.insert(std::ranges::find(phone, "19"), "18b");
  const Case cases[] = {
      {"a desktop frame", [](HudPanels&) {}, without(steps_from(1, 31), {"24"})},
      {"a selected structure",
       [](HudPanels& t) { t.selected_ = sim::testing::put_structure(t.m_, 1, sim::UnitKind::City, sim::testing::at(t.m_, 5, 5)); },
       steps_from(1, 31)},
      {"the menu", [](HudPanels& t) { t.hud_.menu_flag = true; }, steps_from(1, 1)},
      {"a cutscene", [](HudPanels& t) { t.hud_.cutscene = Cutscene{}; }, steps_from(1, 2)},
      {"the pause menu", [](HudPanels& t) { t.hud_.pause_open = true; }, without(steps_from(1, 26), {"24"})},
      {"a spectator", [](HudPanels& t) { t.local_.reset(); }, without(steps_from(1, 31), {"21", "23", "24"})},
      {"the phone layout", [](HudPanels& t) { t.hud_.touch_scale = 1; t.hud_.layout_class = 2; }, without(phone, {"24"})},
  };
  for (const Case& c : cases) {
    hud_ = new_hud({}, {}, false);
    local_ = 1;
    selected_.reset();
    c.stage(*this);
    frames(2);
    EXPECT_EQ(steps_, c.want) << c.what;
  }
}

TEST_F(HudPanels, TheMenuOnlyDrawsTheFrontPageAtZoomOne) {
  hud_.hud_scale = 2;
  struct Case {
    bool menu;
    f32 zoom;
    bool clock;
  };
  for (const Case& c : {Case{false, 2, true}, Case{true, 1, false}}) {
    hud_.menu_flag = c.menu;
    f32 zoom = 0;
    for (int i = 0; i < 3; ++i)
      h_.frame_ctx([&](ui::Context& ctx) {
        actions_ = run_hud(ctx, hud_, input());
        zoom = ui::hud_zoom(ctx);
      });
    EXPECT_EQ(zoom, c.zoom);
    EXPECT_EQ(widget(WidgetType::Button, PAUSE_LABEL) != nullptr, c.clock);
    EXPECT_EQ(widget(WidgetType::Button, DOOR_SINGLE) != nullptr, c.menu);
  }
}

TEST_F(HudPanels, WordsWrapWholeToTheWidth) {
  h_.frame_ctx([](ui::Context& ctx) {
    const ui::FontId font = ui::body_font(13);
    const f32 two = ctx.layout_no_wrap("a b", font, ui::WHITE)->size().x;
    using Lines = std::vector<std::string>;
    EXPECT_EQ(wrap_words(ctx, "a b c", font, two), (Lines{"a b", "c"}));
    EXPECT_EQ(wrap_words(ctx, "  a\u00a0b\n\tc  ", font, two), (Lines{"a b", "c"})) << "any white space breaks";
    EXPECT_EQ(wrap_words(ctx, "Unterwaldnerland", font, two), (Lines{"Unterwaldnerland"})) << "a long word stands alone";
    EXPECT_TRUE(wrap_words(ctx, " ", font, two).empty());
  });
}

TEST_F(HudPanels, TheInterceptionCaptionRisesAndFades) {
  struct Case {
    f32 age;
    u64 count;
    u8 tone;
    usize shapes;
    u8 fill_alpha;
    ui::Color32 outline;
    std::string text;
    f32 centre_y;
  };
  const Case cases[] = {
      {0, 1, 0, 2, 190, ui::Color32::from_rgb(94, 227, 111), "INTERCEPTED", 100 - 18},
      {1.2f, 3, 1, 2, 190, ui::Color32::from_rgb(255, 92, 92), "INTERCEPTED \u00d73", 100 - 18 - 6},
      {1.4f, 1, 7, 2, 95, ui::Color32::from_rgba_unmultiplied(196, 204, 222, 128), "INTERCEPTED", 100 - 18 - 7},
      {1.6f, 1, 0, 0, 0, {}, "", 0},
  };
  for (const Case& c : cases) {
    h_.frame_ctx([&](ui::Context& ctx) {
      const ui::LayerId layer{ui::Order::Middle, ui::Id::make("captions")};
      ui::Painter p = ctx.layer_painter(layer);
      fading_caption(p, 200, 100, c.count, c.age, c.tone);
      const ui::PaintList& shapes = ctx.graphics().list(layer);
      ASSERT_EQ(shapes.size(), c.shapes) << c.age;
      if (shapes.empty()) return;
      const auto& box = std::get<ui::RectShape>(shapes[0].shape);
      EXPECT_EQ(box.fill.a, c.fill_alpha) << c.age;
      EXPECT_EQ(box.stroke.color, c.outline) << c.age;
      EXPECT_NEAR(box.rect.center().y, c.centre_y, 1e-3) << c.age;
      EXPECT_EQ(std::get<ui::TextShape>(shapes[1].shape).galley->text(), c.text);
    });
  }
}

}  // namespace
}  // namespace wq::hud
