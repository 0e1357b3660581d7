// The pause menu's panel body and its two hosts in the frame: the rules card,
// the phone's list or the desktop menu; the close flag and the hosts' close
// requests; the phone host's titles.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "wq_hud/frame/pause.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/phone/frame.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/scroll_area.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using ui::WidgetType;

// What a panel is handed, short of the frame's references.
struct Offers {
  u8 mode = 0;
  std::optional<f32> touch_scale;
  bool phone = false;
  bool orbit = false;
  bool surrender = true;
};

class PausePanelTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frame() {
    hud_.touch_zones.clear();
    h_.frame([&](ui::Ui& ui) {
      const PausePanelInputs in{.close = close_,
                                .actions = actions_,
                                .mode = offers_.mode,
                                .touch_scale = offers_.touch_scale,
                                .phone = offers_.phone,
                                .orbit_offered = offers_.orbit,
                                .surrender_offered = offers_.surrender};
      pause_panel(in, ui, hud_);
    });
  }
  void settle() {
    for (int i = 0; i < 3; ++i) frame();
  }
  void click(std::string_view label) {
    const ui::WidgetReport* w = h_.report(WidgetType::Button, label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    h_.move(at);
    frame();
    h_.press(at);
    frame();
    h_.release(at);
    frame();
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.typ == WidgetType::Label || w.info.typ == WidgetType::Button) out.push_back(w.info.label);
    return out;
  }
  bool shows(std::string_view text) const {
    const std::vector<std::string> all = texts();
    return std::ranges::find(all, text) != all.end();
  }

  ui::testing::Harness h_{ui::Vec2{1280, 800}};
  Hud hud_ = new_hud({}, {}, false);
  Offers offers_;
  bool close_ = false;
  HudActions actions_;
};

TEST_F(PausePanelTest, ShowsTheRulesCardThePhoneListOrTheDesktopMenu) {
  struct Case {
    const char* what;
    bool rules_open;
    Offers offers;
    std::vector<std::string> shown, hidden;
  };
  const Case cases[] = {
      {"the rules card over the desktop menu", true, {.mode = 5},
       {"Back"}, {"Paused", "Back to the game", "How this mode works"}},
      {"the rules card in the phone's sheet", true, {.mode = 5, .touch_scale = 1.5f, .phone = true},
       {"Back"}, {"Back to the game", "Leave and set up"}},
      {"the phone's list of touch entries", false, {.mode = 5, .touch_scale = 1.5f, .phone = true},
       {"Back to the game", "How this mode works", "Leave and set up", "Surrender"},
       {"Paused", "Leave and set up a new match"}},
      {"the desktop menu with its own title", false, {.mode = 5},
       {"Paused", "Back to the game", "How this mode works", "Leave and set up a new match"}, {"Leave and set up"}},
  };
  for (const Case& c : cases) {
    hud_ = new_hud({}, {}, false);
    hud_.mode_rules_open = c.rules_open;
    offers_ = c.offers;
    settle();
    for (const std::string& t : c.shown) EXPECT_TRUE(shows(t)) << c.what << ": " << t;
    for (const std::string& t : c.hidden) EXPECT_FALSE(shows(t)) << c.what << ": " << t;
  }
}

// A choice that closes the menu sets the close flag; one that keeps it open
// leaves the flag alone and changes the HUD.
TEST_F(PausePanelTest, ChoicesAndTheCloseFlag) {
  struct Case {
    const char* what;
    Offers offers;
    bool rules_open;
    std::string_view label;
    bool close;
    u8 open_sheet;
    bool rules_after, armed_after;
  };
  const Offers desk{.mode = 2};
  const Offers phone{.mode = 2, .touch_scale = 1.0f, .phone = true};
  const Case cases[] = {
      {"desktop: back to the game", desk, false, "Back to the game", true, 0, false, false},
      {"desktop: settings", desk, false, "Settings", true, 5, false, false},
      {"desktop: the mode's rules keep the menu", desk, false, "How this mode works", false, 0, true, false},
      {"desktop: the first surrender only arms", desk, false, "Surrender", false, 0, false, true},
      {"phone: settings", phone, false, "Settings", true, 5, false, false},
      {"phone: the mode's rules keep the menu", phone, false, "How this mode works", false, 0, true, false},
      {"phone: the first surrender only arms", phone, false, "Surrender", false, 0, false, true},
      {"the rules card's Back shows the menu again", desk, true, "Back", false, 0, false, false},
  };
  for (const Case& c : cases) {
    hud_ = new_hud({}, {}, false);
    hud_.mode_rules_open = c.rules_open;
    offers_ = c.offers;
    close_ = false;
    actions_.clear();
    settle();
    click(c.label);
    EXPECT_EQ(close_, c.close) << c.what;
    EXPECT_EQ(hud_.open_sheet, c.open_sheet) << c.what;
    EXPECT_EQ(hud_.mode_rules_open, c.rules_after) << c.what;
    EXPECT_EQ(hud_.surrender_armed, c.armed_after) << c.what;
    EXPECT_TRUE(actions_.empty()) << c.what;
  }
}

// With touch sizing "How to play" and "Orbit" are the touch targets 7 and 6,
// in the phone's list and in the touch menu alike.
TEST_F(PausePanelTest, HowToPlayAndOrbitAreTouchTargets) {
  for (const bool phone : {true, false}) {
    hud_ = new_hud({}, {}, false);
    offers_ = {.mode = 0, .touch_scale = 1.0f, .phone = phone, .orbit = true};
    settle();
    for (const auto& [kind, label] : {std::pair<u64, std::string_view>{7, "How to play"}, {6, "Orbit"}}) {
      const ui::WidgetReport* entry = h_.report(WidgetType::Button, label);
      ASSERT_TRUE(entry) << phone << label;
      const auto zone = std::ranges::find_if(hud_.touch_zones, [&](const TouchZone& z) { return z.kind == kind; });
      ASSERT_NE(zone, hud_.touch_zones.end()) << phone << label;
      EXPECT_TRUE(zone->rect.contains(entry->rect.center())) << phone << label;
    }
  }
}

TEST(PauseHostTitle, PausedMenuOrTheModesName) {
  struct Case {
    bool online, rules_open;
    u8 mode;
    std::string_view title;
  };
  const Case cases[] = {
      {false, false, 3, "Paused"},          {true, false, 3, "Menu"},
      {false, true, 0, "Classic"},          {false, true, 1, "Doomsday"},
      {true, true, 2, "Whiteout"},          {false, true, 3, "Capture the flag"},
      {false, true, 4, "Tour de Suisse"},   {false, true, 5, "Outside Threat"},
  };
  for (const Case& c : cases) {
    Hud hud = new_hud({}, {}, false);
    if (c.online) hud.online_status = OnlineStatus{};
    hud.mode_rules_open = c.rules_open;
    EXPECT_EQ(pause_host_title(hud, c.mode), c.title) << c.online << c.rules_open << int(c.mode);
  }
}

// The frame's host of the panel: the phone sheet's window or the floating
// panel, both under the id "pause" over the dim "pause_dim".
class PauseHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    in_.match = &match_;
    in_.local_realm = 1;
  }
  void phone_layout() {
    hud_.touch_scale = 1.0f;
    hud_.layout_class = 2;
    hud_.phone_hud_layout = phone_hud_layout(ui::Rect::from_min_size({0, 0}, {914, 640}), 1.0f, false);
  }
  void frame() {
    h_.frame_ctx([&](ui::Context& ctx) { ends_ = host_pause_menu(ctx, hud_, in_, in_.local_realm, actions_, nullptr); });
  }
  void settle() {
    for (int i = 0; i < 3; ++i) frame();
  }
  const ui::WidgetReport* label(std::string_view text) const { return h_.report(WidgetType::Label, text); }
  bool dimmed() {
    const std::vector<ui::LayerId> layers = h_.ctx().graphics().layer_ids();
    return std::ranges::any_of(layers, [](const ui::LayerId& l) { return l.id == ui::Id::make("pause_dim"); });
  }

  ui::testing::Harness h_{ui::Vec2{914, 640}};
  sim::Match match_ = test_support::three_named_realms();
  Hud hud_ = new_hud({}, {}, false);
  HudInput in_;
  HudActions actions_;
  bool ends_ = false;
};

TEST_F(PauseHostTest, ThePhoneSheetsTitleFollowsTheMatchAndTheRulesCard) {
  struct Case {
    const char* what;
    sim::Mode mode;
    bool online, rules_open;
    std::string_view title;
  };
  const Case cases[] = {
      {"offline", sim::Mode::Whiteout, false, false, "Paused"},
      {"online", sim::Mode::Whiteout, true, false, "Menu"},
      {"the rules card open", sim::Mode::Neighbours, false, true, "Outside Threat"},
      {"the rules card asked in Classic", sim::Mode::Classic, false, true, "Paused"},
  };
  for (const Case& c : cases) {
    hud_ = new_hud({}, {}, false);
    phone_layout();
    match_.settings.mode = c.mode;
    if (c.online) hud_.online_status = OnlineStatus{};
    hud_.mode_rules_open = c.rules_open;
    hud_.pause_open = true;
    settle();
    ASSERT_TRUE(label(c.title)) << c.what;
    EXPECT_EQ(label(c.title)->layer.id, ui::Id::make("pause")) << c.what;
    EXPECT_TRUE(dimmed()) << c.what;
    EXPECT_FALSE(ends_) << c.what << ": the rest of the phone's HUD is drawn";
  }
}

TEST_F(PauseHostTest, TheFloatingPanelOutsideThePhoneLayout) {
  struct Case {
    const char* what;
    std::optional<f32> touch_scale;
    u8 layout_class;
  };
  // The phone layout before its panel is placed floats the menu as well.
  const Case cases[] = {{"desktop", std::nullopt, 0}, {"touch", 1.0f, 1}, {"phone, not placed yet", 1.0f, 2}};
  for (const Case& c : cases) {
    hud_ = new_hud({}, {}, false);
    hud_.touch_scale = c.touch_scale;
    hud_.layout_class = c.layout_class;
    hud_.pause_open = true;
    settle();
    const ui::WidgetReport* title = label("Paused");
    ASSERT_TRUE(title) << c.what;
    EXPECT_EQ(title->layer.id, ui::Id::make("pause")) << c.what;
    EXPECT_TRUE(h_.report(WidgetType::Button, "Leave and set up a new match")) << c.what;
    EXPECT_TRUE(dimmed()) << c.what;
    EXPECT_EQ(ends_, c.layout_class != 2) << c.what;
  }
}

// The longest rules card over a desktop screen 640 high: it scrolls within
// the floating panel, and scrolled to its end its Back is on the screen.
TEST_F(PauseHostTest, TheDesktopRulesCardScrollsToItsBack) {
  match_.settings.mode = sim::Mode::Neighbours;
  hud_.pause_open = true;
  hud_.mode_rules_open = true;
  settle();
  ASSERT_TRUE(label("Outside Threat"));
  h_.move({457, 320});
  frame();
  h_.runner().push_event(ui::event::MouseWheel{{0, -20000}, {}});
  settle();
  const ui::WidgetReport* back = h_.report(WidgetType::Button, "Back");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->layer.id, ui::Id::make("pause"));
  EXPECT_GE(back->rect.min.y, 0);
  EXPECT_LE(back->rect.max.y, 640);
}

// The keys scroll the tall card as they do the set-up page's: End brings its
// Back onto the screen, Home takes it back to its title.
TEST_F(PauseHostTest, TheDesktopRulesCardScrollsByTheKeys) {
  match_.settings.mode = sim::Mode::Neighbours;
  hud_.pause_open = true;
  hud_.mode_rules_open = true;
  settle();
  const ui::WidgetReport* back = h_.report(WidgetType::Button, "Back");
  ASSERT_TRUE(back);
  ASSERT_GT(back->rect.max.y, 640) << "the card must be taller than the screen for this test";
  h_.key("End");
  settle();
  back = h_.report(WidgetType::Button, "Back");
  ASSERT_TRUE(back);
  EXPECT_LE(back->rect.max.y, 640);
  h_.key("Home");
  settle();
  back = h_.report(WidgetType::Button, "Back");
  ASSERT_TRUE(back);
  EXPECT_GT(back->rect.max.y, 640);
}

// On the phone the window shows the mode's own page: the window's title names
// the mode once, over the card in the page's scroll area, whose Back puts the
// card away.
TEST_F(PauseHostTest, ThePhoneShowsTheModesPageInItsWindow) {
  phone_layout();
  match_.settings.mode = sim::Mode::Doomsday;
  hud_.pause_open = true;
  hud_.mode_rules_open = true;
  settle();
  EXPECT_TRUE(h_.ctx().data().get_temp<ui::ScrollState>(ui::Id::make("phone_how")).has_value());
  // The window's title alone: the page and its compact card under it carry no heading of their own.
  const auto& widgets = h_.last().platform_output.widgets;
  EXPECT_EQ(std::ranges::count_if(widgets, [](const ui::WidgetReport& w) { return w.info.label == "Doomsday"; }), 1);
  const ui::WidgetReport* back = h_.report(WidgetType::Button, "Back");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->layer.id, ui::Id::make("pause"));
  const ui::Pos2 at = back->rect.center();
  h_.move(at);
  frame();
  h_.press(at);
  frame();
  h_.release(at);
  settle();
  EXPECT_FALSE(hud_.mode_rules_open);
  EXPECT_TRUE(hud_.pause_open);
}

// The phone window's close button closes the menu as "Back to the game" does.
TEST_F(PauseHostTest, ThePhoneWindowsCloseRequestClosesTheMenu) {
  phone_layout();
  hud_.pause_open = true;
  hud_.surrender_armed = true;
  settle();
  hud_.element_list.clear();
  frame();
  const auto close = std::ranges::find_if(hud_.element_list, [](const GuideAnchor& a) { return a.code == 34; });
  ASSERT_NE(close, hud_.element_list.end());
  const ui::Pos2 at = close->rect.center();
  h_.move(at);
  frame();
  h_.press(at);
  frame();
  h_.release(at);
  frame();
  EXPECT_FALSE(hud_.pause_open);
  EXPECT_FALSE(hud_.surrender_armed);
  EXPECT_TRUE(std::ranges::any_of(actions_, [](const HudAction& a) { return std::holds_alternative<hud_action::SetSpeed>(a); }));
}

// While the menu is closed the host draws nothing and disarms the surrender
// and puts the rules card away.
TEST_F(PauseHostTest, AClosedMenuDrawsNothingAndForgetsItsState) {
  hud_.surrender_armed = true;
  hud_.mode_rules_open = true;
  settle();
  EXPECT_FALSE(ends_);
  EXPECT_FALSE(dimmed());
  EXPECT_FALSE(label("Paused"));
  EXPECT_FALSE(hud_.surrender_armed);
  EXPECT_FALSE(hud_.mode_rules_open);
}

}  // namespace
}  // namespace wq::hud
