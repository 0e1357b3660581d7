// The front end's home page of narrow windows, its doors and the farewell, over
// the headless GUI: the texts in their order, the doors' sizes, what each door writes, the
// Cantons bubble's clock, the keyboard's Tab order; and the toolkit pieces the
// page is made of (the title door, the labelled switch, the themed slider) and
// the front end's small drawing helpers.
#include <gtest/gtest.h>

#include "wq_platform/update/poll.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "wq_hud/frame/farewell.h"
#include "wq_hud/frame/menu.h"
#include "wq_hud/front/pages/home.h"
#include "wq_hud/front/pages/texts.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/shapes.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/slider.h"
#include "wq_ui/widgets/switches.h"
#include "wq_ui/widgets/theme.h"
#include "wq_ui/widgets/title_door.h"

namespace wq::hud {
namespace {

using ui::WidgetType;

class HomeHarness {
 public:
  explicit HomeHarness(ui::Vec2 screen = {860, 720}) : h_(screen) {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      now_ = static_cast<f32>(h_.runner().time());
      h_.frame_ctx([&](ui::Context& ctx) { run_menu_frame(ctx, hud_, now_, actions_); });
    }
  }
  const ui::WidgetReport* widget(WidgetType type, std::string_view label) const { return h_.report(type, label); }
  void click(std::string_view label) {
    const ui::WidgetReport* w = widget(WidgetType::Button, label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    h_.move(at);
    frames();
    h_.press(at);
    frames();
    h_.release(at);
    frames();
  }
  // The texts of the labels and buttons of the last frame, in their order.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.typ == WidgetType::Label || w.info.typ == WidgetType::Button) out.push_back(w.info.label);
    return out;
  }

  ui::testing::Harness h_;
  Hud hud_ = new_hud({}, {}, true);
  HudActions actions_;
  f32 now_ = 0;
};

TEST(HomePage, ShowsTheTitleTheTaglineAndTheFiveDoorsInOrder) {
  HomeHarness h;
  h.frames(3);
  EXPECT_EQ(h.texts(), (std::vector<std::string>{"VELMORA", "a world in 2.5D", "Singleplayer", "Multiplayer", "Cantons",
                                                 "", "Settings", "Quit", "Updates"}));
  // Only Cantons is locked.
  for (const auto& [door, open] : {std::pair{DOOR_SINGLE, true}, {DOOR_MULTI, true}, {DOOR_CANTONS, false},
                                   {DOOR_SETTINGS, true}, {DOOR_QUIT, true}}) {
    ASSERT_TRUE(h.widget(WidgetType::Button, door)) << door;
    EXPECT_EQ(h.widget(WidgetType::Button, door)->info.enabled, open) << door;
  }
}

TEST(HomePage, DoorsKeepBetween44And76PointsOfHeight) {
  struct Case {
    f32 available, spacing, banner, height;
  };
  const Case cases[] = {
      {1000, 6, 0, 76},          // a tall window caps the doors
      {400, 6, 0, 58.8f},        // (400 - 106) / 5
      {400, 6, 78, 44},          // the banner's room, then the floor
      {480, 6, 78, 59.2f},       // 15.6 less than without the banner
      {480, 6, 0, 74.8f},
      {100, 6, 0, 44},           // a very short window keeps 44
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(home_door_height(c.available, c.spacing, c.banner), c.height) << c.available << " " << c.banner;
  EXPECT_EQ(home_top_space(540), 8.0f);
  EXPECT_EQ(home_top_space(1000), 160.0f);
  EXPECT_EQ(home_top_space(800), 120.0f);

  // The real page: 540 points high squeezes the doors below 76, 1600 gives 76.
  for (const auto& [height, tall] : {std::pair{540.0f, false}, {1600.0f, true}}) {
    HomeHarness h({860, height});
    h.frames(3);
    const ui::WidgetReport* door = h.widget(WidgetType::Button, DOOR_SINGLE);
    ASSERT_TRUE(door);
    EXPECT_EQ(door->rect.width(), 440.0f);
    if (tall) {
      EXPECT_EQ(door->rect.height(), 76.0f);
    } else {
      EXPECT_LT(door->rect.height(), 76.0f);
      EXPECT_GE(door->rect.height(), 44.0f);
    }
    // Every door has the same size.
    EXPECT_NEAR(h.widget(WidgetType::Button, DOOR_QUIT)->rect.height(), door->rect.height(), 1e-3);
  }
}

// With a community poll the narrow page scrolls and ends in the poll's panel,
// under the Quit door.
TEST(HomePage, ACommunityPollEndsThePage) {
  HomeHarness h({860, 720});
  h.hud_.poll.view = platform::preview_poll_view(false, false);
  h.hud_.poll.next_refresh = 1e9;
  h.frames(3);
  const std::vector<std::string> texts = h.texts();
  const auto quit = std::ranges::find(texts, DOOR_QUIT);
  const auto vote = std::ranges::find(texts, "COMMUNITY VOTE");
  ASSERT_NE(quit, texts.end());
  ASSERT_NE(vote, texts.end()) << ::testing::PrintToString(texts);
  EXPECT_LT(quit, vote);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "COMMUNITY VOTE"), 1) << "one panel";
}

TEST(HomePage, EachDoorOpensItsPage) {
  struct Case {
    std::string_view door;
    u8 page;
  };
  for (const Case& c : {Case{DOOR_SINGLE, 1}, Case{DOOR_MULTI, 2}, Case{DOOR_SETTINGS, 3}, Case{DOOR_CANTONS, 0}}) {
    HomeHarness h;
    h.hud_.multiplayer_page_state = 0x0101;
    h.frames(2);
    h.click(c.door);
    EXPECT_EQ(h.hud_.menu_page, c.page) << c.door;
    EXPECT_EQ(h.hud_.multiplayer_page_state, c.page == 2 ? 0 : 0x0101) << c.door;
  }
}

TEST(HomePage, CantonsShowsComingSoonForFourSecondsFromTheLastClick) {
  HomeHarness h;
  h.h_.runner().set_time_step(0.25);
  h.frames(2);
  h.click(DOOR_CANTONS);
  const f64 first = h.hud_.cantons_toast_until;
  EXPECT_NEAR(first - h.h_.runner().time(), 4.0 - 0.25, 1e-9);
  EXPECT_TRUE(h.widget(WidgetType::Label, CANTONS_SOON));
  EXPECT_EQ(h.hud_.menu_page, 0);
  // Three seconds later, a second click restarts the four seconds.
  h.frames(9);
  h.click(DOOR_CANTONS);
  const f64 second = h.hud_.cantons_toast_until;
  EXPECT_NEAR(second - first, 3.0, 1e-9);
  // A redraw is asked for when the bubble ends, without input.
  ASSERT_TRUE(h.h_.last().repaint_after);
  EXPECT_LE(*h.h_.last().repaint_after, 4.0);
  // 3.5 s after the second click it still shows; past the 4 s it is gone.
  h.frames(13);
  EXPECT_TRUE(h.widget(WidgetType::Label, CANTONS_SOON));
  h.frames(3);
  EXPECT_FALSE(h.widget(WidgetType::Label, CANTONS_SOON));
}

TEST(HomePage, QuitStartsOneFarewellAndTheDoorsAreInertMeanwhile) {
  HomeHarness h;
  h.frames(2);
  h.click(DOOR_QUIT);
  ASSERT_TRUE(h.hud_.farewell);
  const f32 started = *h.hud_.farewell;
  h.click(DOOR_QUIT);
  EXPECT_EQ(h.hud_.farewell, started) << "a second click starts no second farewell";
  h.click(DOOR_SINGLE);
  h.click(DOOR_CANTONS);
  EXPECT_EQ(h.hud_.menu_page, 0);
  EXPECT_EQ(h.hud_.cantons_toast_until, 0.0);
  // The page fades out over 0.3 s.
  EXPECT_EQ(home_fade({}), 1.0f);
  EXPECT_FLOAT_EQ(home_fade({1, 0.15f}), 0.5f);
  EXPECT_EQ(home_fade({1, 2.0f}), 0.0f);
}

TEST(HomePage, TabWalksTheOpenDoorsAndEnterOpensTheFocusedOne) {
  HomeHarness h;
  h.frames(2);
  const std::vector<std::string_view> order{DOOR_SINGLE, DOOR_MULTI, DOOR_SETTINGS, DOOR_QUIT};
  for (const std::string_view door : order) {
    h.h_.key(ui::keys::TAB);
    h.frames(2);
    ASSERT_TRUE(h.h_.ctx().focused_id()) << door;
    EXPECT_EQ(*h.h_.ctx().focused_id(), ui::Id::make("title_door").with(door)) << door;
  }
  // Back to Multiplayer with Shift-Tab twice, then Enter.
  h.h_.key(ui::keys::TAB, ui::Modifiers{.shift = true});
  h.frames(2);
  h.h_.key(ui::keys::TAB, ui::Modifiers{.shift = true});
  h.frames(2);
  EXPECT_EQ(*h.h_.ctx().focused_id(), ui::Id::make("title_door").with(DOOR_MULTI));
  h.h_.key(ui::keys::ENTER);
  h.frames(1);
  EXPECT_EQ(h.hud_.menu_page, 2);
}

// ---- the farewell

TEST(Farewell, MarkFlashAndFadeFollowTheTimeline) {
  struct Case {
    f32 t;
    std::optional<f32> growth;
    u8 white, black;
  };
  const Case cases[] = {
      {0.1f, std::nullopt, 0, 0},   // nothing yet
      {0.9f, 0.5f, 0, 0},           // the mark half grown
      {1.6f, std::nullopt, 0, 0},   // the mark is over; the flash starts at 0
      {1.66f, std::nullopt, 191, 0},
      {2.0f, std::nullopt, 255, 73},  // white, black at about 29% over it
      {2.25f, std::nullopt, 255, 255},
      {3.0f, std::nullopt, 255, 255},
  };
  for (const Case& c : cases) {
    const FarewellLook look = farewell_look(c.t);
    EXPECT_EQ(look.mark_growth.has_value(), c.growth.has_value()) << c.t;
    if (c.growth && look.mark_growth) {
      EXPECT_NEAR(*look.mark_growth, *c.growth, 1e-5) << c.t;
    }
    EXPECT_EQ(look.white, c.white) << c.t;
    EXPECT_EQ(look.black, c.black) << c.t;
  }
  EXPECT_FLOAT_EQ(farewell_mark_radius(0, 1000), 2);
  EXPECT_FLOAT_EQ(farewell_mark_radius(1, 1000), 650);
}

TEST(Farewell, TheFlashAndFadePaintWithoutTheMarkAndAskForTheNextFrame) {
  ui::testing::Harness h({400, 300});
  Hud hud = new_hud({}, {}, true);
  hud.farewell = 0;
  struct Case {
    f32 t;
    bool mark;
    usize shapes;
  };
  // The mark is four spikes and three discs; the flash and the fade a rectangle each.
  for (const Case& c : {Case{0.1f, true, 0}, Case{1.0f, true, 7}, Case{1.0f, false, 0}, Case{2.0f, false, 2},
                        Case{2.0f, true, 2}}) {
    hud.farewell_mark = c.mark;
    usize n = 0;
    const ui::FullOutput out = h.frame_ctx([&](ui::Context& ctx) {
      draw_farewell(ctx, hud, c.t, {200, 150});
      n = ctx.graphics().list({ui::Order::Debug, ui::Id::make("farewell")}).size();
    });
    EXPECT_EQ(n, c.shapes) << c.t << " " << c.mark;
    EXPECT_EQ(out.repaint_after, std::optional<f64>(0.0)) << c.t;
  }
}

// ---- the toolkit's pieces

TEST(TitleDoor, ColoursByStateAndALockedDoorNeverLights) {
  const ui::Color32 rim = ui::Color32::from_rgb(58, 68, 92);
  struct Case {
    bool open, danger, hovered;
    f32 light;
    ui::DoorPaint paint;
  };
  const Case cases[] = {
      {true, false, false, 0, {ui::Color32::from_rgb(30, 37, 54), rim, ui::LIGHT_TEXT, ui::LIGHT_TEXT}},
      {true, false, true, 1, {ui::Color32::from_rgb(46, 56, 80), ui::SOFT_OUTLINE, ui::LIGHT_TEXT, ui::LIGHT_TEXT}},
      {true, true, true, 1, {ui::Color32::from_rgb(102, 55, 66), ui::WARNING_RED, ui::LIGHT_TEXT, ui::WARNING_RED}},
      {false, false, true, 1, {ui::Color32::from_rgb(20, 24, 34), rim, ui::DIM_TEXT, ui::DIM_TEXT}},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::door_paint(c.open, c.danger, c.hovered, c.light), c.paint);
  // Halfway in linear light is brighter than halfway in bytes.
  const ui::Color32 mid = ui::blend_linear(ui::Color32::from_rgb(0, 0, 0), ui::Color32::from_rgb(255, 255, 255), 0.5f);
  EXPECT_EQ(mid, ui::Color32::from_rgb(188, 188, 188));
}

TEST(TitleDoor, ALockedDoorAnswersClicksButTakesNoFocus) {
  ui::testing::Harness h({400, 300});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const ui::Rect rect{{20, 20}, {380, 90}};
  bool clicked = false;
  const ui::DoorSpec spec{.title = "Cantons", .subtitle = "Version 2 \u00b7 Coming soon", .icon = ui::IconKind::Grid, .open = 0};
  auto body = [&](ui::Ui& ui) { clicked |= ui::title_door(ui, rect, spec, false, 1, false, false).clicked(); };
  h.frame(body);
  h.move(rect.center());
  h.frame(body);
  h.press(rect.center());
  h.frame(body);
  h.release(rect.center());
  h.frame(body);
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(h.ctx().focused_id());
}

// A phone row of four doors is narrower than a long title at 16 points: the
// title steps down to fit inside the door's margins, and is cut only when even
// 7 points will not fit.
TEST(TitleDoor, ATouchDoorsTitleFitsItsWidth) {
  struct Case {
    f32 width;
    f32 size;  // the title's size, 0: below 16 and at least 7
    bool elided;
  };
  const Case cases[] = {{200, 16, false}, {70, 0, false}, {30, 7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    ui::testing::Harness h({400, 300});
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    const ui::Rect rect = ui::Rect::from_min_size({20, 20}, {c.width, 110});
    const ui::DoorSpec spec{.title = "Singleplayer", .subtitle = "One world", .icon = ui::IconKind::Grid, .open = 1};
    h.frame([&](ui::Ui& ui) { ui::title_door(ui, rect, spec, true, 1, false, false); });
    const ui::TextShape* title = nullptr;
    for (const ui::LayerId layer : h.ctx().graphics().layer_ids())
      for (const ui::ClippedShape& shape : h.ctx().graphics().list(layer))
        if (const auto* t = std::get_if<ui::TextShape>(&shape.shape); t && t->galley->text().starts_with("S"))
          title = t;
    ASSERT_TRUE(title);
    const f32 size = title->galley->job->sections[0].format.font_id.size;
    if (c.size > 0) EXPECT_FLOAT_EQ(size, c.size);
    else EXPECT_TRUE(size < 16 && size >= 7) << size;
    EXPECT_EQ(title->galley->text().ends_with("\u2026"), c.elided) << title->galley->text();
    EXPECT_GE(title->pos.x, rect.min.x + 8 - 0.01f);
    EXPECT_LE(title->pos.x + title->galley->size().x, rect.max.x - 8 + 0.01f);
  }
}

TEST(LabelledSwitch, OnlyAnActiveSwitchFlips) {
  struct Case {
    ui::SwitchState state;
    bool flips;
    bool selected;  // reported, the value being on
  };
  for (const Case& c : {Case{ui::SwitchState::Active, true, true}, Case{ui::SwitchState::Disabled, false, true},
                        Case{ui::SwitchState::Locked, false, false}}) {
    ui::testing::Harness h({400, 300});
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    bool value = true;
    bool changed = false;
    auto body = [&](ui::Ui& ui) { changed |= ui::labelled_switch(ui, value, "Shadows", 13, ui::LIGHT_TEXT, c.state).changed(); };
    h.frame(body);
    const ui::WidgetReport* r = h.report(WidgetType::Checkbox, "Shadows");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->info.selected, std::optional<bool>(c.selected));
    EXPECT_EQ(r->rect.height(), 24.0f);
    const ui::Pos2 at = r->rect.center();
    h.click(at, body);
    EXPECT_EQ(value, !c.flips);
    EXPECT_EQ(changed, c.flips);
  }
}

TEST(LabelledSwitch, AnEmptyLabelIsAsWideAsTheSwitchAndTouchRowsAre44High) {
  ui::testing::Harness h({400, 300});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  bool value = false;
  std::vector<f32> widths;
  h.frame([&](ui::Ui& ui) {
    widths.push_back(ui::labelled_switch(ui, value, "", 13, ui::LIGHT_TEXT, ui::SwitchState::Active).rect().width());
    widths.push_back(ui::labelled_switch(ui, value, "", 13, ui::LIGHT_TEXT, ui::SwitchState::Locked).rect().width());
  });
  EXPECT_EQ(widths, (std::vector<f32>{34, 54}));
  f32 height = 0;
  h.frame([&](ui::Ui& ui) {
    ui::set_ui_metrics(ui.ctx(), ui::UiMetrics::touch(1));
    height = ui::labelled_switch(ui, value, "x", 13, ui::LIGHT_TEXT, ui::SwitchState::Active).rect().height();
  });
  EXPECT_EQ(height, 44.0f);
}

// The slider's step buttons and track driven by the pointer.
class Slider : public ::testing::Test {
 protected:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frame() {
    h_.frame([&](ui::Ui& ui) {
      ui.set_enabled(enabled_);
      changed_ = ui::themed_slider(ui, value_, spec_).changed();
    });
  }
  ui::Rect rect(std::string_view label, WidgetType type = WidgetType::Button) {
    const ui::WidgetReport* r = h_.report(type, label);
    EXPECT_TRUE(r) << label;
    return r ? r->rect : ui::Rect{};
  }
  void click(ui::Pos2 at) {
    h_.move(at);
    frame();
    h_.press(at);
    frame();
    h_.release(at);
    frame();
  }
  ui::testing::Harness h_{ui::Vec2{400, 100}};
  ui::SliderSpec spec_{.label = "Volume", .unit = "%", .min = 10, .max = 100, .step = 25};
  u32 value_ = 50;
  bool enabled_ = true;
  bool changed_ = false;
};

TEST_F(Slider, AValueAboveTheRangeIsStoredAsItsEndAndCountsAsAChange) {
  value_ = 300;
  frame();
  EXPECT_EQ(value_, 100u);
  EXPECT_TRUE(changed_);
  frame();
  EXPECT_FALSE(changed_);
}

TEST_F(Slider, StepsStopAtTheEndsAndTheTrackGoesFromEndToEnd) {
  value_ = 20;
  frame();
  click(rect("Volume -").center());
  EXPECT_EQ(value_, 10u) << "a step larger than the room lands on the minimum";
  const ui::Rect track = rect("Volume", WidgetType::Slider);
  click({track.min.x + 1, track.center().y});
  EXPECT_EQ(value_, 10u);
  click({track.max.x - 1, track.center().y});
  EXPECT_EQ(value_, 100u);
  click(rect("Volume +").center());
  EXPECT_EQ(value_, 100u);
}

TEST_F(Slider, ADisabledSliderAndAnEmptyRangeChangeNothing) {
  frame();
  enabled_ = false;
  frame();
  click(rect("Volume +").center());
  EXPECT_EQ(value_, 50u);
  const ui::Rect track = rect("Volume", WidgetType::Slider);
  click({track.max.x - 1, track.center().y});
  EXPECT_EQ(value_, 50u);
  enabled_ = true;
  spec_.min = spec_.max = 50;
  frame();
  click(rect("Volume +").center());
  click(rect("Volume -").center());
  EXPECT_EQ(value_, 50u);
}

// ---- the front end's drawing helpers

TEST(FrontEndTexts, HaloDiscOpacities) {
  const ui::Color32 colour{200, 100, 50, 7};  // its own alpha is ignored
  struct Case {
    f32 opacity;
    ui::Color32 centre;
  };
  const Case cases[] = {
      {0, ui::TRANSPARENT},
      {1, ui::Color32::from_rgb(200, 100, 50)},
      {1.7f, ui::Color32::from_rgb(200, 100, 50)},
      {std::numeric_limits<f32>::quiet_NaN(), ui::TRANSPARENT},
      {0.5f, ui::Color32::from_rgba_premultiplied(100, 50, 25, 128)},
  };
  for (const Case& c : cases) {
    const ui::Mesh mesh = halo_disc_mesh(10, 20, 5, colour, c.opacity);
    ASSERT_EQ(mesh.vertices.size(), 25u);
    ASSERT_EQ(mesh.indices.size(), 72u);
    EXPECT_EQ(mesh.vertices[0].color, c.centre) << c.opacity;
    EXPECT_EQ(mesh.vertices[1].color, ui::TRANSPARENT);
    EXPECT_FLOAT_EQ(mesh.vertices[1].pos.x, 15);
    // The last triangle closes on the first rim vertex.
    EXPECT_EQ(mesh.indices[71], 1u);
  }
}

TEST(FrontEndTexts, TheStepperFieldStepsBySidewaysDragsWithinItsBounds) {
  ui::testing::Harness h({300, 100});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  struct Case {
    const char* what;
    u32 value, minimum, maximum;
    f32 dx, dy;
    u32 want;
  };
  const Case cases[] = {
      {"a maximum below the minimum allows only the minimum", 9, 5, 3, 100, 0, 5},
      {"no drag leaves the minimum", 5, 5, 3, 0, 0, 5},
      {"0.15 a point: 20 points step 3", 4, 2, 10, 20, 0, 7},
      {"to the left steps down", 8, 2, 10, -20, 0, 5},
      {"never past the maximum", 4, 2, 10, 200, 0, 10},
      {"never below the minimum", 4, 2, 10, -200, 0, 2},
      {"an upward drag steps nothing", 4, 2, 10, 0, -60, 4},
  };
  for (const Case& c : cases) {
    u32 value = c.value;
    ui::Rect field;
    auto body = [&](ui::Ui& ui) { field = stepper_value_field(ui, value, c.minimum, c.maximum).rect(); };
    h.frame(body);
    const ui::WidgetReport* r = h.report(WidgetType::Slider, std::to_string(std::clamp(c.value, c.minimum,
                                                                                       std::max(c.minimum, c.maximum))));
    ASSERT_TRUE(r) << c.what;
    EXPECT_GE(field.width(), 40.0f) << c.what << ": at least the ui's interactive width";
    const ui::Pos2 at = r->rect.center();
    h.move(at);
    h.frame(body);
    h.press(at);
    h.frame(body);
    h.move({at.x + c.dx, at.y + c.dy});
    h.frame(body);
    h.release({at.x + c.dx, at.y + c.dy});
    h.frame(body);
    EXPECT_EQ(value, c.want) << c.what;
    EXPECT_TRUE(h.report(WidgetType::Slider, std::to_string(c.want))) << c.what << ": it reports its number";
  }
}

TEST(FrontEndTexts, TheRulesStepCells) {
  ui::testing::Harness h({300, 200});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  struct Case {
    const char* what;
    f32 k;
    usize index;
    std::optional<f32> touch;
    std::string_view shown;
    f32 number_size, text_size;
  };
  const Case cases[] = {
      {"the first step shows 1", 1, 0, std::nullopt, "1", 15, 13},
      {"the touch sizes", 1.5f, 2, 1.5f, "3", 24, 22.5f},
  };
  const std::string text = "The Pass is a keep in the middle; bombs cannot break it.";
  for (const Case& c : cases) {
    ui::Rect number_cell;
    const ui::LayerId layer{ui::Order::Middle, ui::Id::make("rules_steps")};
    ui::PaintList shapes;
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Ui ui(ctx, layer, layer.id, ctx.screen_rect());
      ui.horizontal([&](ui::Ui& row) {
        row.scope([&](ui::Ui& cell) {
          rules_step_number(cell, c.k, c.index, c.touch);
          number_cell = cell.min_rect();
        });
        row.scope([&](ui::Ui& cell) { rules_step_text(cell, 120, text, c.touch); });
      });
      shapes = ctx.graphics().list(layer);
    });
    EXPECT_FLOAT_EQ(number_cell.width(), 16 * c.k) << c.what << ": the cell keeps 16 k across";
    std::vector<const ui::TextShape*> texts;
    for (const ui::ClippedShape& s : shapes)
      if (const auto* t = std::get_if<ui::TextShape>(&s.shape)) texts.push_back(t);
    ASSERT_EQ(texts.size(), 2u) << c.what;
    const ui::TextFormat& number = texts[0]->galley->job->sections.at(0).format;
    EXPECT_EQ(texts[0]->galley->text(), c.shown) << c.what;
    EXPECT_EQ(number.color, ui::DIM_TEXT) << c.what << ": dim grey";
    EXPECT_EQ(number.font_id, ui::body_font(c.number_size)) << c.what;
    const ui::TextFormat& line = texts[1]->galley->job->sections.at(0).format;
    EXPECT_EQ(line.color, ui::LIGHT_TEXT) << c.what;
    EXPECT_EQ(line.font_id, ui::body_font(c.text_size)) << c.what;
    EXPECT_LE(texts[1]->galley->size().x, 120.5f) << c.what << ": wrapped at the given width";
    EXPECT_GT(texts[1]->galley->rows.size(), 1u) << c.what;
  }
}

TEST(FrontEndTexts, TheScaledCaptionWrapsAndGivesItsLeftEdge) {
  ui::testing::Harness h({300, 200});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const std::string text = "Nations build, research and fight like you. Tribes never build: easy land and gold early.";
  f32 left = 0, at = 0;
  h.frame([&](ui::Ui& ui) {
    ui::Ui column = ui.child_ui(ui::Rect{{20, 10}, {180, 190}}, ui::Layout::top_down(ui::Align::Min));
    at = column.available_rect_before_wrap().min.x;
    left = scaled_caption_label(2, column, text);
  });
  const ui::WidgetReport* r = h.report(WidgetType::Label, text);
  ASSERT_TRUE(r);
  EXPECT_FLOAT_EQ(left, r->rect.min.x);
  EXPECT_FLOAT_EQ(left, at);
  EXPECT_LE(r->rect.width(), 160.5f) << "wrapped in the room it has";
  EXPECT_GT(r->rect.height(), 3 * 13 * 2) << "several rows at 13 x 2";
}

TEST(FrontEndTexts, TheGoalRow) {
  ui::testing::Harness h({300, 200});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  h.frame([&](ui::Ui& ui) {
    goal_row_text(ui, false, {"Hold Bern", "gold", false}, std::nullopt);
    goal_row_text(ui, true, {"Hold Zug", "silver", true}, std::nullopt);
    goal_row_text(ui, true, {"Hold Uri", std::nullopt, false}, std::nullopt);
  });
  for (const std::string_view text : {"Hold Bern", "for a medal: gold", "Hold Zug", "medal: silver", "Hold Uri"})
    EXPECT_TRUE(h.report(WidgetType::Label, text)) << text;
  EXPECT_FALSE(h.report(WidgetType::Label, "for a medal: "));
}

}  // namespace
}  // namespace wq::hud
