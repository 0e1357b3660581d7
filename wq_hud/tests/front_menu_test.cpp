// The main menu over the headless GUI, compared through the widget log: the
// desktop home page in its wide, compact and narrow modes, the status panel
// with and without a backdrop record, the routing of the body (lobby and
// culture screen over every page), the Multiplayer page's ways out, the page
// heading, and the touch forms of Home, Singleplayer and Settings.
#include <gtest/gtest.h>

#include <cmath>

#include "wq_hud/frame/menu.h"
#include "wq_hud/front/home/backdrop_record.h"
#include "wq_hud/front/home/body.h"
#include "wq_hud/front/home/layout.h"
#include "wq_hud/front/home/status.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/pages/home.h"
#include "wq_hud/front/pages/map_thumbnail.h"
#include "wq_hud/front/pages/page_frame.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/front/settings/rows.h"
#include "wq_hud/phone/setup_texts.h"
#include "wq_hud/testing/menu_harness.h"
#include "wq_platform/platform.h"
#include "wq_platform/update/poll.h"
#include "wq_platform/version_texts.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using menu_testing::MenuHarness;
using ui::WidgetType;

// "Velmora 1.0.14 · " and the build's tag.
const std::string VERSION = platform::menu_version_line();

const std::vector<std::string> DESKTOP_HOME{"TERRITORIAL STRATEGY", "VELMORA",  "a world in 2.5D",
                                            "Singleplayer",         "Multiplayer", "Cantons",
                                            "Settings",             "Quit",     VERSION,
                                            "Updates"};
const std::vector<std::string> NARROW_HOME{"VELMORA",  "a world in 2.5D", "Singleplayer", "Multiplayer", "Cantons", "",
                                           "Settings", "Quit",     "Updates"};

MenuBackdrop battle() {
  MenuBackdrop b;
  b.fade = 1;
  b.leader = MenuBackdrop::Leader{"Aurelia", 0.996f, 0.5f, {200, 60, 60}};
  b.front_line = MenuBackdrop::FrontLine{"Fronts holding", ui::LIGHT_TEXT, std::nullopt, ui::LIGHT_TEXT, 1};
  return b;
}

TEST(MenuHome, TextsInOrderByWindowSize) {
  EXPECT_TRUE(VERSION.starts_with("Velmora 1.0.14 \u00b7 ")) << VERSION;
  struct Case {
    f32 w, h;
    const std::vector<std::string>* texts;
  };
  for (const Case& c : {Case{1600, 900, &DESKTOP_HOME}, Case{1000, 700, &DESKTOP_HOME}, Case{800, 600, &NARROW_HOME}}) {
    MenuHarness m({c.w, c.h});
    m.frames(3);
    EXPECT_EQ(m.texts(), *c.texts) << c.w << "x" << c.h;
    // Only Cantons is locked.
    ASSERT_TRUE(m.widget(WidgetType::Button, DOOR_CANTONS));
    EXPECT_FALSE(m.widget(WidgetType::Button, DOOR_CANTONS)->info.enabled);
    EXPECT_TRUE(m.widget(WidgetType::Button, DOOR_SINGLE)->info.enabled);
  }
}

TEST(MenuHome, CardsSitInTheLayoutsRectanglesAndTheHomePageKeepsItsAreas) {
  MenuHarness m({1600, 900});
  m.frames(3);
  const MenuLayout l = menu_layout(ui::Rect{{0, 0}, {1600, 900}}, false);
  const std::string_view cards[] = {DOOR_SINGLE, DOOR_MULTI, DOOR_CANTONS, DOOR_SETTINGS};
  for (usize k = 0; k < 4; ++k) {
    const ui::WidgetReport* w = m.widget(WidgetType::Button, cards[k]);
    ASSERT_TRUE(w) << cards[k];
    EXPECT_EQ(w->rect, l.card_rects[k]) << cards[k];
  }
  EXPECT_EQ(m.widget(WidgetType::Button, DOOR_QUIT)->rect, l.quit_rect);
  ASSERT_TRUE(m.hud_.menu_keep_clear && m.hud_.menu_open_area);
  EXPECT_EQ(*m.hud_.menu_keep_clear, menu_keep_clear_rects(l));
  EXPECT_EQ(*m.hud_.menu_open_area, l.open_area);
}

TEST(MenuHome, EachCardOpensItsPageAndEscReturnsHome) {
  struct Case {
    std::string_view card;
    u8 page;
    std::string_view heading;
  };
  for (const Case& c : {Case{DOOR_SINGLE, 1, SINGLE_HEADING}, Case{DOOR_MULTI, 2, "MULTIPLAYER"},
                        Case{DOOR_SETTINGS, 3, SETTINGS_HEADING}}) {
    MenuHarness m({1600, 900});
    m.hud_.multiplayer_page_state = 0x0101;
    m.frames(2);
    m.click(c.card);
    EXPECT_EQ(m.hud_.menu_page, c.page) << c.card;
    EXPECT_EQ(m.hud_.multiplayer_page_state, c.page == 2 ? 0 : 0x0101) << c.card;
    m.frames();
    EXPECT_TRUE(m.widget(WidgetType::Label, c.heading)) << c.card;
    if (!m.hud_.net) m.hud_.net = std::make_shared<LobbyUiState>();
    m.hud_.net->form.form.name = "Ada";  // no name field takes the focus
    m.key(ui::keys::ESCAPE);
    EXPECT_EQ(m.hud_.menu_page, 0) << c.card;
  }
}

TEST(MenuHome, CantonsToastLastsFourSecondsAndAFarewellKeepsTheCardsInert) {
  MenuHarness m({1600, 900});
  m.h_.runner().set_time_step(0.25);
  m.frames(2);
  m.click(DOOR_CANTONS);
  EXPECT_NEAR(m.hud_.cantons_toast_until - m.h_.runner().time(), 4.0 - 0.25, 1e-9);
  const ui::WidgetReport* soon = m.widget(WidgetType::Label, CANTONS_SOON);
  ASSERT_TRUE(soon);
  // The bubble stands on the Cantons card, clear of the Multiplayer card above it.
  const ui::WidgetReport* cantons = m.widget(WidgetType::Button, DOOR_CANTONS);
  const ui::WidgetReport* multiplayer = m.widget(WidgetType::Button, DOOR_MULTI);
  ASSERT_TRUE(cantons && multiplayer);
  EXPECT_GE(soon->rect.min.y, cantons->rect.min.y);
  EXPECT_GT(soon->rect.min.y, multiplayer->rect.max.y);
  ASSERT_TRUE(m.h_.last().repaint_after);
  EXPECT_LE(*m.h_.last().repaint_after, 4.0);
  m.frames(16);
  EXPECT_FALSE(m.widget(WidgetType::Label, CANTONS_SOON));
  // Quit starts the farewell; a click on a card then changes nothing.
  m.click(DOOR_QUIT);
  ASSERT_TRUE(m.hud_.farewell);
  const f64 toast = m.hud_.cantons_toast_until;
  m.click(DOOR_SINGLE);
  EXPECT_EQ(m.hud_.menu_page, 0);
  EXPECT_EQ(m.hud_.cantons_toast_until, toast);
  EXPECT_NEAR(home_fade(farewell_view_of(m.hud_, *m.hud_.farewell + 0.15f)), 0.5f, 1e-5);
  EXPECT_EQ(home_fade(farewell_view_of(m.hud_, *m.hud_.farewell + 1)), 0);
}

TEST(MenuStatus, PanelOnlyWithABackdropRecord) {
  struct Case {
    std::optional<MenuBackdrop> backdrop;
    std::vector<std::string> shown;
    std::vector<std::string> absent;
  };
  MenuBackdrop hidden = battle();
  hidden.hidden = 1;
  MenuBackdrop faded = battle();
  faded.fade = 0;
  const Case cases[] = {
      {std::nullopt, {VERSION}, {"REALM CONTROL", "FRONT STATUS", "MOCK BATTLE"}},
      {battle(), {"REALM CONTROL", "Aurelia", "100%", "FRONT STATUS", "Fronts holding", "MOCK BATTLE",
                  VERSION}, {}},
      {hidden, {VERSION}, {"REALM CONTROL", "FRONT STATUS", "MOCK BATTLE"}},
      {faded, {"REALM CONTROL", "\u2014", "FRONT STATUS"}, {"Aurelia", "Fronts holding"}},
  };
  for (const Case& c : cases) {
    MenuHarness m({1600, 900});
    if (c.backdrop) m.hud_.backdrop_scene = std::make_shared<MenuBackdrop>(*c.backdrop);
    m.frames(3);
    for (const std::string& s : c.shown) EXPECT_TRUE(m.shows(s)) << s;
    for (const std::string& s : c.absent) EXPECT_FALSE(m.shows(s)) << s;
  }
  // A compact window has no right-hand boxes even with a backdrop.
  MenuHarness compact({1000, 700});
  compact.hud_.backdrop_scene = std::make_shared<MenuBackdrop>(battle());
  compact.frames(3);
  EXPECT_FALSE(compact.shows("REALM CONTROL"));
  EXPECT_TRUE(compact.shows("MOCK BATTLE"));
}

TEST(MenuBody, TheLobbyAndTheCultureScreenCoverEveryPage) {
  for (const u8 page : {u8{0}, u8{1}, u8{3}}) {
    MenuHarness m({1600, 900});
    m.hud_.menu_page = page;
    m.hud_.net = std::make_shared<LobbyUiState>();
    m.hud_.net->view = net::SessionView{};
    m.frames(2);
    EXPECT_FALSE(m.widget(WidgetType::Label, SETTINGS_HEADING)) << int(page);
    EXPECT_FALSE(m.widget(WidgetType::Label, SINGLE_HEADING)) << int(page);
    EXPECT_FALSE(m.widget(WidgetType::Button, DOOR_SINGLE)) << int(page);
    EXPECT_EQ(m.hud_.menu_page, page);
  }
}

TEST(MenuMultiplayer, EnterConnectsOnceAndBackResetsTheForm) {
  MenuHarness m({1600, 900});
  m.hud_.menu_page = 2;
  m.hud_.net = std::make_shared<LobbyUiState>();
  m.hud_.net->form.form.name = "Ada";
  m.frames(2);
  const std::vector<std::string> texts = m.texts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], "MULTIPLAYER");
  EXPECT_EQ(texts[1], "Type your name to play online.");
  EXPECT_TRUE(m.widget(WidgetType::Button, "Continue"));
  m.actions_.clear();
  m.key(ui::keys::ENTER);
  EXPECT_EQ(m.go_online(), 1u);
  m.frames(2);
  EXPECT_EQ(m.go_online(), 1u) << "one press, one request";
  // Back leaves, clearing the form's message and the page's state.
  m.hud_.net->form.error = "could not reach the server";
  m.hud_.multiplayer_page_state = 7;
  m.hud_.net->form.advanced_open = true;
  m.frames();
  EXPECT_TRUE(m.hud_.net->name_focused) << "a typed name counts as focused";
  m.click("Back");
  EXPECT_EQ(m.hud_.menu_page, 0);
  EXPECT_FALSE(m.hud_.net->form.error);
  EXPECT_FALSE(m.hud_.net->form.advanced_open);
  EXPECT_FALSE(m.hud_.net->name_focused);
  EXPECT_EQ(m.hud_.multiplayer_page_state, 0);
  EXPECT_EQ(m.go_online(), 1u) << "leaving pushes nothing";
  // Coming back without a server to go online with opens the server's fold again; with one it stays folded.
  for (const std::string server : {"", "wss://relay.example/"}) {
    m.hud_.net->form.form.server = server;
    m.hud_.menu_page = 0;
    m.frames(2);
    m.click(DOOR_MULTI);
    EXPECT_EQ(m.hud_.menu_page, 2) << server;
    EXPECT_EQ(m.hud_.net->form.advanced_open, server.empty()) << server;
    m.frames(2);
    m.click("Back");
  }
}

TEST(MenuFrame, AFullScreenChangeAndAnUpdateHandOverAreEachOneActionInTheirFrame) {
  struct Case {
    std::optional<bool> full;
    bool close;
  };
  for (const Case& c : {Case{true, false}, Case{false, false}, Case{std::nullopt, true}}) {
    MenuHarness m({1600, 900});
    m.hud_.menu_page = 3;
    m.frames(2);
    m.actions_.clear();
    m.hud_.fullscreen_request = c.full;
    m.hud_.update_section.close_requested = c.close;
    m.frames();
    auto count = [&] {
      usize full = 0, quit = 0;
      for (const HudAction& a : m.actions_) {
        if (const auto* f = std::get_if<hud_action::SetFullScreen>(&a)) full += c.full && f->full_screen == *c.full;
        quit += std::holds_alternative<hud_action::Quit>(a);
      }
      return std::pair{full, quit};
    };
    EXPECT_EQ(count(), (std::pair<usize, usize>{c.full ? 1 : 0, c.close ? 1 : 0}));
    m.frames();
    EXPECT_EQ(count(), (std::pair<usize, usize>{c.full ? 1 : 0, c.close ? 1 : 0})) << "none in the next frame";
  }
}

TEST(PageFrame, SingleplayerAndSettingsShareOnePanel) {
  // Windows that hold the whole match panel. At 1270 the panel is 1206 wide:
  // its body (1178) would take the panel's two columns, its measure (1166) one.
  for (const ui::Vec2 screen : {ui::Vec2{1270, 3000}, ui::Vec2{1600, 1400}}) {
    std::optional<ui::Rect> back[2];
    for (usize k = 0; k < 2; ++k) {
      MenuHarness m(screen);
      m.hud_.menu_page = k == 0 ? 1 : 3;
      m.frames(3);
      const ui::WidgetReport* w = m.widget(WidgetType::Button, PAGE_BACK);
      ASSERT_TRUE(w) << screen.x;
      back[k] = w->rect;
    }
    EXPECT_EQ(back[0]->min.y, back[1]->min.y) << screen.x << ": the footer stays where it was";
  }
  const Hud hud = new_hud({}, {}, true);
  EXPECT_NE(match_panel_height(hud, 1178, false), match_panel_height(hud, 1166, false))
      << "the 1270 window measures the panel differently at the body's width";
}

TEST(PageHeading, ThirtyFourPointsUnderTwentyTwoOfSpaceEvenWhenEmpty) {
  for (const std::string_view text : {std::string_view{"SETTINGS"}, std::string_view{""}}) {
    ui::testing::Harness h({800, 300});
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    f32 below = 0;
    for (int i = 0; i < 3; ++i)
      h.frame([&](ui::Ui& ui) {
        page_heading(ui, text);
        below = ui.available_rect_before_wrap().min.y;
      });
    const ui::WidgetReport* w = h.report(WidgetType::Label, text);
    ASSERT_TRUE(w) << text;
    EXPECT_EQ(w->rect.min.y, 22) << text;
    EXPECT_GT(w->rect.height(), 30) << text << ": a row of the 34-point display font";
    EXPECT_GE(below, w->rect.max.y) << text;
  }
}

TEST(DimCaption, TouchFollowsTheScaleDesktopStaysEleven) {
  struct Case {
    bool touch;
    f32 scale, size;
  };
  for (const Case& c : {Case{true, 1.5f, 18}, Case{true, 1, 12}, Case{false, 2, 11}, Case{false, 1, 11}}) {
    const ui::LayoutJob job = ui::dim_caption_job("TERRITORIAL STRATEGY", c.touch, c.scale);
    ASSERT_FALSE(job.sections.empty());
    EXPECT_FLOAT_EQ(job.sections[0].format.font_id.size, c.size) << c.touch << " " << c.scale;
    EXPECT_EQ(job.sections[0].format.color, ui::DIM_TEXT);
  }
}

// ---- the touch forms

class PhoneMenu : public ::testing::Test {
 protected:
  // The pages read the maps of the source tree, wherever the test runs.
  void SetUp() override {
    old_root_ = platform::unpacked_assets_root();
    platform::set_unpacked_assets_root(std::filesystem::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() /
                                       "assets");
  }
  void TearDown() override { platform::set_unpacked_assets_root(old_root_); }
  MenuHarness& open(ui::Vec2 screen, u8 layout_class, f32 scale) {
    m_ = std::make_unique<MenuHarness>(screen);
    m_->hud_.layout_class = layout_class;
    m_->hud_.touch_scale = scale;
    return *m_;
  }
  std::unique_ptr<MenuHarness> m_;
  std::optional<std::filesystem::path> old_root_;
};

TEST_F(PhoneMenu, HomeCardsInARowWithTheTitleAndVersion) {
  MenuHarness& m = open({1280, 720}, 1, 1);
  m.frames(3);
  const std::vector<std::string> want{"TERRITORIAL STRATEGY", "VELMORA", "a world in 2.5D", "Updates", "Singleplayer",
                                      "Multiplayer", "Cantons", "Settings", VERSION};
  EXPECT_EQ(m.texts(), want);
  const ui::WidgetReport* first = m.widget(WidgetType::Button, DOOR_SINGLE);
  const ui::WidgetReport* last = m.widget(WidgetType::Button, DOOR_SETTINGS);
  ASSERT_TRUE(first && last);
  EXPECT_EQ(first->rect.min.y, last->rect.min.y) << "one row";
  EXPECT_LT(first->rect.max.x, last->rect.min.x);
  EXPECT_FALSE(m.widget(WidgetType::Button, DOOR_QUIT)) << "no Quit on touch screens";
  m.click(DOOR_CANTONS);
  EXPECT_TRUE(m.widget(WidgetType::Label, CANTONS_SOON));
  m.click(DOOR_SETTINGS);
  EXPECT_EQ(m.hud_.menu_page, 3);
}

// With a community vote the touch title page is one scrolling column: the
// title, the Updates button, the cards in a row, the vote card and the version
// line last. Its cards act as on the page
// without the vote: Cantons shows "Coming soon" and stays home, Multiplayer
// opens its page with the Advanced part closed.
TEST_F(PhoneMenu, TheScrolledTitlePageWithTheVoteCard) {
  MenuHarness& m = open({1280, 720}, 1, 1);
  m.hud_.poll.view = platform::preview_poll_view(false, false);
  m.hud_.poll.next_refresh = 1e9;  // no refresh of its own in this test
  m.hud_.net = std::make_shared<LobbyUiState>();
  m.hud_.net->form.form.server = "ws://relay/";
  m.hud_.net->form.advanced_open = true;
  m.h_.runner().set_time_step(0.25);
  m.frames(3);
  const std::vector<std::string> texts = m.texts();
  const auto place = [&](std::string_view text) {
    return std::ranges::find(texts, text) - texts.begin();
  };
  for (const std::string_view text : {"VELMORA", "Updates", "Singleplayer", "Settings", "COMMUNITY VOTE"})
    EXPECT_LT(place(text), static_cast<std::ptrdiff_t>(texts.size())) << text << " in " << ::testing::PrintToString(texts);
  EXPECT_LT(place("VELMORA"), place("Updates"));
  EXPECT_LT(place("Updates"), place("Singleplayer"));
  EXPECT_LT(place("Settings"), place("COMMUNITY VOTE"));
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), VERSION);
  const ui::WidgetReport* first = m.widget(WidgetType::Button, DOOR_SINGLE);
  const ui::WidgetReport* last = m.widget(WidgetType::Button, DOOR_SETTINGS);
  const ui::WidgetReport* version = m.widget(WidgetType::Label, VERSION);
  ASSERT_TRUE(first && last && version);
  EXPECT_EQ(first->rect.min.y, last->rect.min.y) << "one row";
  EXPECT_GT(version->rect.min.y, last->rect.max.y);

  // Four cards of one width 12 points apart; the version line ends where the
  // last card does.
  const f32 p = 1.2f;  // layout class 1 at scale 1
  const std::string_view cards[] = {DOOR_SINGLE, DOOR_MULTI, DOOR_CANTONS, DOOR_SETTINGS};
  for (usize k = 1; k < 4; ++k) {
    const ui::WidgetReport* a = m.widget(WidgetType::Button, cards[k - 1]);
    const ui::WidgetReport* b = m.widget(WidgetType::Button, cards[k]);
    ASSERT_TRUE(a && b) << cards[k];
    EXPECT_NEAR(b->rect.min.x - a->rect.max.x, 12 * p, 0.01) << cards[k];
    EXPECT_NEAR(b->rect.width(), a->rect.width(), 0.01) << cards[k];
  }
  EXPECT_NEAR(version->rect.max.x, last->rect.max.x, 0.5);

  m.click(DOOR_CANTONS);
  EXPECT_TRUE(m.widget(WidgetType::Label, CANTONS_SOON));
  EXPECT_EQ(m.hud_.menu_page, 0);
  EXPECT_NEAR(m.hud_.cantons_toast_until - m.h_.runner().time(), 4.0 - 0.25, 1e-9);
  m.frames(16);
  EXPECT_FALSE(m.widget(WidgetType::Label, CANTONS_SOON)) << "gone after 4 seconds";
  m.click(DOOR_MULTI);
  EXPECT_EQ(m.hud_.menu_page, 2);
  EXPECT_FALSE(m.hud_.net->form.advanced_open);
}

// On a screen too short for the page as it stands the title page scrolls in
// one column, the cards filling its width; with the vote card the column and
// its row of cards keep 12 points clear of the scroll bar.
TEST_F(PhoneMenu, TheVoteCardNarrowsTheScrolledCardsRow) {
  const f32 p = 1.2f;  // layout class 1 at scale 1
  f32 right[2] = {0, 0};
  for (const bool vote : {false, true}) {
    SCOPED_TRACE(vote ? "with the vote" : "without");
    MenuHarness& m = open({1280, 200}, 1, 1);
    if (vote) {
      m.hud_.poll.view = platform::preview_poll_view(false, false);
      m.hud_.poll.next_refresh = 1e9;
    }
    m.frames(3);
    const ui::WidgetReport* first = m.widget(WidgetType::Button, DOOR_SINGLE);
    const ui::WidgetReport* last = m.widget(WidgetType::Button, DOOR_SETTINGS);
    ASSERT_TRUE(first && last);
    EXPECT_NEAR(last->rect.max.x - first->rect.min.x, 4 * first->rect.width() + 36 * p, 0.05);
    EXPECT_EQ(m.shows("COMMUNITY VOTE"), vote);
    right[vote ? 1 : 0] = last->rect.max.x;
    // The title's band is 1.3 title sizes high and the leaderboard's place is
    // kept even with no board to show (none in this harness); the column's
    // item spacing stands after each of them.
    const f32 gap = m.h_.ctx().style().spacing.item_spacing.y;
    const PhoneMenuLayout layout = phone_menu_layout(phone_page_column({{0, 0}, {1280, 200}}, p), p, true);
    const f32 f = layout.scale;
    const ui::WidgetReport* title = m.widget(WidgetType::Label, "VELMORA");
    const ui::WidgetReport* updates = m.widget(WidgetType::Button, "Updates");
    ASSERT_TRUE(title && updates);
    EXPECT_NEAR(updates->rect.min.y - title->rect.min.y,
                1.3f * layout.title_size + space_q(8 * f) + 48.888889f * f + space_q(8 * f) + 2 * gap, 0.05);
    // The version line is centred in the footer under the cards.
    const ui::WidgetReport* version = m.widget(WidgetType::Label, VERSION);
    ASSERT_TRUE(version);
    if (!vote) {
      EXPECT_NEAR(version->rect.center().y, last->rect.max.y + gap + space_q(4 * f) + layout.footer.height() / 2, 0.05);
    }
  }
  EXPECT_NEAR(right[0] - right[1], 12 * p, 0.05);
}

TEST_F(PhoneMenu, SingleplayerPresetLineAndLowHeadingBand) {
  struct Case {
    ui::Vec2 screen;
    u8 layout_class;
    f32 scale;
  };
  for (const Case& c : {Case{{1280, 720}, 1, 1}, Case{{914, 411}, 2, 1}}) {
    MenuHarness& m = open(c.screen, c.layout_class, c.scale);
    m.hud_.menu_page = 1;
    m.frames(3);
    EXPECT_TRUE(m.widget(WidgetType::Label, "Singleplayer"));
    EXPECT_TRUE(m.widget(WidgetType::Button, "Recommended setup"));
    EXPECT_TRUE(m.widget(WidgetType::Button, "Back"));
    EXPECT_TRUE(m.shows("Europe, 12 nations, Easy: a good first match")) << c.screen.x;
  }
  // Below 400 points the heading band is 32 high: the heading is centred 8 + 16 down.
  MenuHarness& low = open({914, 380}, 2, 1);
  low.hud_.menu_page = 1;
  low.frames(3);
  const ui::WidgetReport* heading = low.widget(WidgetType::Label, "Singleplayer");
  ASSERT_TRUE(heading);
  EXPECT_NEAR(heading->rect.center().y, 24, 1);
  // The button chooses the preset and shows its toast.
  low.hud_.match_choices.nations = 40;
  low.click("Recommended setup");
  EXPECT_EQ(low.hud_.match_choices.nations, 12u);
  EXPECT_TRUE(low.shows("Recommended setup chosen"));
}

TEST_F(PhoneMenu, TheSetupBarHoldsBackTheStartButtonAndTheSummary) {
  struct Case {
    bool cultures;
    std::string_view button;
  };
  const ui::Vec2 screen{1600, 900};
  const f32 p = 1.2f;  // layout class 1 at scale 1
  for (const Case& c : {Case{false, "Start match"}, Case{true, "Choose culture"}}) {
    MenuHarness& m = open(screen, 1, 1);
    m.hud_.menu_page = 1;
    m.hud_.match_choices.cultures = c.cultures;
    m.frames(3);
    const ui::WidgetReport* back = m.widget(WidgetType::Button, "Back");
    const ui::WidgetReport* start = m.widget(WidgetType::Button, c.button);
    ASSERT_TRUE(back && start) << c.button;
    EXPECT_NEAR(start->rect.min.x - back->rect.max.x, 10 * p, 0.5) << "the bar's item gap";
    EXPECT_NEAR(start->rect.center().y, back->rect.center().y, 1);
    EXPECT_GE(start->rect.width(), 160 * p - 0.5f);
    // After the start button only the set-up's summary, 16 points on.
    std::vector<const ui::WidgetReport*> in_bar;
    for (const ui::WidgetReport& w : m.h_.last().platform_output.widgets)
      if (w.rect.min.y >= screen.y - 64 * p && std::abs(w.rect.center().y - start->rect.center().y) < 8 &&
          w.rect.min.x >= start->rect.max.x)
        in_bar.push_back(&w);
    ASSERT_EQ(in_bar.size(), 1u) << c.button;
    const std::string& summary = in_bar[0]->info.label;
    EXPECT_NEAR(in_bar[0]->rect.min.x - start->rect.max.x, 16, 0.5);
    EXPECT_NE(summary.find(" \u00b7 "), std::string::npos) << summary;
    EXPECT_EQ(summary.ends_with(" \u00b7 cultures"), c.cultures) << summary;
    EXPECT_LE(in_bar[0]->rect.max.x, screen.x);
  }
}

TEST_F(PhoneMenu, SettingsPageAndBack) {
  MenuHarness& m = open({914, 411}, 2, 1);
  m.hud_.menu_page = 3;
  m.frames(3);
  EXPECT_TRUE(m.widget(WidgetType::Label, "Settings"));
  // The page's body is the settings panel in its card.
  EXPECT_TRUE(m.widget(WidgetType::Label, "GRAPHICS"));
  EXPECT_TRUE(m.widget(WidgetType::Label, "SOUND"));
  m.click("Back");
  EXPECT_EQ(m.hud_.menu_page, 0);
}

}  // namespace
}  // namespace wq::hud
