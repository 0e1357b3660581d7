// The match set-up page: the panel's layout and its tallest height, the
// opponents' bounds and clamp, the set-up's texts and rules, the page names of
// the capture runs, the recommended set-up, the text field's editing; and the
// page over the headless GUI: its texts by tab and mode, the tabs, the map
// grid and the start button.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "wq_base/testing/log_capture.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_hud/front/home/phone.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/pages/mode_texts.h"
#include "wq_hud/front/pages/page_frame.h"
#include "wq_hud/front/pages/setup_host.h"
#include "wq_hud/front/pages/setup_layout.h"
#include "wq_hud/front/pages/setup_map_grid.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_platform/platform.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/memory.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/scroll_area.h"
#include "wq_ui/widgets/text_field.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using wq::test_support::LogCapture;
using ui::WidgetType;

ui::Rect layout_panel_at(f32 x0, f32 width) { return ui::Rect{{x0, 10}, {x0 + width, 10}}; }

// ---- layout

TEST(SetupLayout, ColumnsByWidth) {
  struct Case {
    f32 width;
    bool two;
    f32 settings_left;  // from the panel's left
  };
  for (const Case& c : {Case{1176, true, 1176 - 576}, Case{1175, false, 0}, Case{1200, true, 612}, Case{600, false, 0}}) {
    const PanelLayout l = compute_panel_layout(layout_panel_at(30, c.width), false, c.width >= 800, {});
    EXPECT_EQ(l.two_columns, c.two) << c.width;
    EXPECT_EQ(l.tabs.min.x, 30 + c.settings_left) << c.width;
    if (c.two) EXPECT_EQ(l.map_grid.width(), std::floor((c.width - 24) * 0.5f)) << c.width;
    else EXPECT_EQ(l.hero.min.y, l.mode_caption->max.y + (c.width >= 800 ? 96 : 92) + 10) << c.width;
  }
  const PanelLayout wide = compute_panel_layout(layout_panel_at(0, 1200), false, true, {});
  EXPECT_EQ(wide.map_grid.max.x, 588);
  EXPECT_EQ(wide.mode_caption->min.y, 10);  // the Match column starts at the top beside the tabs
}

TEST(SetupLayout, NoMapRowsLaysOutLikeOne) {
  const PanelLayout none = compute_panel_layout(layout_panel_at(0, 900), false, true, {.map_rows = 0});
  const PanelLayout one = compute_panel_layout(layout_panel_at(0, 900), false, true, {.map_rows = 1});
  EXPECT_EQ(none.map_grid.min.y, one.map_grid.min.y);
  EXPECT_EQ(none.match_bottom, one.match_bottom);
  // The grid is bottom-anchored: a second row takes a row pitch from the hero card.
  const PanelLayout two = compute_panel_layout(layout_panel_at(0, 900), false, true, {.map_rows = 2});
  EXPECT_EQ(two.hero.height(), one.hero.height() - 82);
  EXPECT_EQ(two.match_bottom, one.match_bottom);
}

TEST(SetupLayout, TallestHeightHoldsEveryModeAndOption) {
  for (f32 width : {600.0f, 1000.0f, 1176.0f, 1400.0f})
    for (bool lobby : {false, true}) {
      const bool wide = width >= 800;
      const f32 tallest = tallest_panel_height(width, lobby, wide);
      f32 seen = 0;
      for (u8 mode = 0; mode < game::MODE_COUNT; ++mode)
        for (bool teams : {false, true})
          for (bool cultures : {false, true}) {
            const f32 h = compute_panel_layout(layout_panel_at(0, width), lobby, wide, {1, mode, teams, cultures}).height;
            seen = std::max(seen, h);
            EXPECT_LE(h, tallest + (teams && game::mode_lobby_rules(mode).team_counts.empty() ? 1e9f : 0.0f));
          }
      EXPECT_GT(tallest, 0);
      EXPECT_LE(tallest, seen);
    }
}

TEST(SetupLayout, RowsByModeAndLobby) {
  const PanelLayout lobby = compute_panel_layout(layout_panel_at(0, 1200), true, true, {});
  EXPECT_FALSE(lobby.mode_caption);
  EXPECT_FALSE(lobby.mode_strip);
  EXPECT_EQ(lobby.hero.min.y, 10);
  EXPECT_TRUE(lobby.lobby_note);
  EXPECT_FALSE(lobby.name);
  EXPECT_EQ(lobby.detail->label.min.y, 10 + 48);

  const PanelLayout threat = compute_panel_layout(layout_panel_at(0, 900), false, true, {1, 5, false, true});
  EXPECT_TRUE(threat.arrival && threat.strength && threat.peace);
  EXPECT_FALSE(threat.extra_win);
  EXPECT_FALSE(threat.culture_choices);
  const PanelLayout doomsday = compute_panel_layout(layout_panel_at(0, 900), false, true, {1, 1, false, true});
  EXPECT_FALSE(doomsday.rules_header);
  EXPECT_TRUE(doomsday.culture_choices);
  const PanelLayout classic = compute_panel_layout(layout_panel_at(0, 900), false, true, {1, 0, true, false});
  EXPECT_TRUE(classic.extra_win && classic.match_length && classic.teams && classic.your_team);
  EXPECT_FALSE(classic.sides_line);
  EXPECT_EQ(classic.options.control.height(), 88);
}

// ---- rules of the page

TEST(SetupRules, MapFactsNameThePlayerCapOfTheCappedModes) {
  const std::vector<std::pair<u8, std::string>> cases{
      {game::MODE_CLASSIC, "12 nations"},
      {game::MODE_DOOMSDAY, "12 nations \u00b7 2\u20138 players"},
      {game::MODE_FLAG, "12 nations \u00b7 2\u20136 players"},
  };
  for (const auto& [mode, text] : cases) EXPECT_EQ(map_fact_text(mode, 12), text) << static_cast<int>(mode);
}

TEST(SetupRules, OpponentsClampToTheModesPlayerCap) {
  struct Case {
    std::string_view name;
    sim::Mode mode;
    u32 humans, cap, nations, tribes;
    u32 want_nations, want_tribes;
  };
  const Case cases[] = {
      {"three humans in Doomsday", sim::Mode::Doomsday, 3, 40, 4, 4, 4, 1},
      {"a lone human in Capture the flag", sim::Mode::CaptureTheFlag, 1, 40, 0, 0, 1, 0},
      {"a lone human on a map without nations", sim::Mode::CaptureTheFlag, 1, 0, 0, 0, 0, 1},
      {"Tour with one human", sim::Mode::TourDeSuisse, 1, 40, 9, 9, 5, 0},
      {"Classic keeps the tribes, caps the nations", sim::Mode::Classic, 1, 12, 999, 150, 12, 150},
  };
  for (const Case& c : cases) {
    game::MatchChoices m;
    m.mode = c.mode;
    m.nations = c.nations;
    m.tribes = c.tribes;
    clamp_opponents(m, c.humans, c.cap);
    EXPECT_EQ(m.nations, c.want_nations) << c.name;
    EXPECT_EQ(m.tribes, c.want_tribes) << c.name;
  }
}

TEST(SetupRules, StepperBounds) {
  // Classic: the tribes up to 200, the nations up to the map's cap, with the note.
  EXPECT_EQ(opponent_range(0, 1, 40, 12, 100), (OpponentRange{0, 40, 0, 200, " Up to 40 nations and 200 tribes."}));
  // Tour with one human and five nations: no room left, both at least one realm.
  EXPECT_EQ(opponent_range(4, 1, 40, 5, 0), (OpponentRange{1, 5, 0, 0, ""}));
  // Doomsday with nobody yet: each count must give one realm.
  EXPECT_EQ(opponent_range(1, 1, 40, 0, 0), (OpponentRange{1, 7, 1, 7, ""}));
}

TEST(SetupRules, Texts) {
  EXPECT_EQ(protection_note(0), "Nations leave you alone for 3:00; tribes may still be attacked.");
  EXPECT_EQ(protection_note(1), "Nations leave you alone for 1:30; tribes may still be attacked.");
  EXPECT_EQ(protection_note(2), "Unavailable on Hard difficulty");
  EXPECT_EQ(protection_note(3), "Unavailable on Impossible difficulty");
  EXPECT_EQ(auto_length_label("world", 80, 200), "Auto (30 min)");
  EXPECT_EQ(auto_length_label("world", 71, 200), "Auto (none)");
  EXPECT_EQ(auto_length_label("world", 80, 71), "Auto (none)");
  EXPECT_EQ(auto_length_label("europe", 80, 200), "Auto (none)");
  EXPECT_EQ(detail_label(1, 1000, 500), "Quarter \u00b7 1000 x 500 tiles");
  EXPECT_EQ(detail_label(2, 250, 125), "Sixteenth \u00b7 250 x 125 tiles");
}

TEST(SetupRules, SeedRollAndTeamDraw) {
  EXPECT_EQ(new_world_seed(1'700'000'000'123), 900'123u);
  EXPECT_EQ(new_world_seed(1'700'000'000'123), new_world_seed(1'700'000'000'123));
  EXPECT_EQ(new_world_seed(-5), 100'001u);
  EXPECT_EQ(new_world_seed(0), 100'000u);                // milliseconds a multiple of 900000: the smallest seed
  EXPECT_EQ(new_world_seed(1'800'000), 100'000u);
  EXPECT_EQ(new_world_seed(899'999), 999'999u);          // the largest
  EXPECT_EQ(new_world_seed(900'000 * 7 + 899'999), 999'999u);
  for (u64 seed : {1ull, 7ull, 900123ull}) {
    EXPECT_EQ(team_from_seed(seed, 2), team_from_seed(seed, 2));
    EXPECT_LT(team_from_seed(seed, 3), 3);
    EXPECT_EQ(team_from_seed(seed, 0), 0);
  }
}

TEST(SetupRules, RecommendedSetup) {
  game::MatchChoices c;
  c.instant_build = true;
  c.mode = sim::Mode::Whiteout;
  c.match_minutes = 20;
  std::optional<PanelToast> toast;
  apply_recommended_setup(c, toast, 10.0);
  EXPECT_EQ(c.map, "europe");
  EXPECT_EQ(c.nations, 12u);
  EXPECT_EQ(c.tribes, 100u);
  EXPECT_EQ(c.difficulty, sim::Difficulty::Easy);
  EXPECT_EQ(c.resolution, sim::Resolution::Quarter);
  EXPECT_EQ(c.mode, sim::Mode::Classic);
  EXPECT_FALSE(c.instant_build);
  EXPECT_FALSE(c.match_minutes);
  EXPECT_TRUE(c.starting_protection && c.cultures);
  ASSERT_TRUE(toast);
  EXPECT_EQ(toast->text, "Recommended setup chosen");
  EXPECT_EQ(toast->until, 14.0);
  EXPECT_EQ(toast->kind, 4);
}

TEST(SetupRules, PagesByName) {
  Hud hud = new_hud({}, {}, true);
  hud.menu_page = 1;
  LogCapture log;
  select_match_panel_page(hud, "Rules", std::nullopt);
  EXPECT_EQ(hud.panel_tab, 1);
  EXPECT_EQ(hud.panel_section, 3);
  select_match_panel_page(hud, "lobby", "why");
  EXPECT_EQ(hud.panel_tab, 1);
  EXPECT_FALSE(hud.how_open);
  EXPECT_NE(log.text().find("--lobby-section: lobby is not match, mode, map, players, rules, settings, advanced or campaign"),
            std::string::npos);
  EXPECT_NE(log.text().find("--lobby-popover: why is not how"), std::string::npos);
  EXPECT_NE(log.text().find("wq_app::matchpanel"), std::string::npos);
  select_match_panel_page(hud, "ADVANCED", "How");
  EXPECT_EQ(hud.panel_tab, 2);
  EXPECT_TRUE(hud.how_open);
}

// A change of page resets the panel's state: the Match tab, the popover shut,
// the mode section; entering the singleplayer page keeps its counts for Classic.
TEST(SetupRules, PageChangeResetsThePanel) {
  Hud hud = new_hud({}, {}, true);
  hud.menu_page = 1;
  hud.match_choices.nations = 7;
  hud.match_choices.tribes = 40;
  sync_match_panel_page(hud);
  EXPECT_EQ(hud.panel_key, "page 1");
  EXPECT_EQ(hud.mode_memory.classic, (ModeChoiceMemory::Counts{true, 7, 40}));
  hud.panel_tab = 2;
  hud.panel_section = 3;
  hud.how_open = true;
  hud.match_choices.nations = 3;
  sync_match_panel_page(hud);  // the same page: nothing resets
  EXPECT_EQ(hud.panel_tab, 2);
  EXPECT_TRUE(hud.how_open);
  EXPECT_EQ(hud.mode_memory.classic.nations, 7u);
  hud.menu_page = 0;
  hud.mode_memory = {};
  sync_match_panel_page(hud);
  EXPECT_EQ(hud.panel_tab, 0);
  EXPECT_EQ(hud.panel_section, 0);
  EXPECT_FALSE(hud.how_open);
  EXPECT_FALSE(hud.mode_memory.classic.set);  // only the singleplayer page remembers

  // Online the panel belongs to the Multiplayer page whatever page shows, and
  // to the lobby once one is present.
  hud.net = std::make_shared<LobbyUiState>();
  hud.net->view = net::SessionView{};
  hud.menu_page = 1;
  EXPECT_FALSE(sync_match_panel_page(hud));
  EXPECT_EQ(hud.panel_key, "page 2");
  EXPECT_FALSE(hud.mode_memory.classic.set) << "not the singleplayer page";
  hud.net->view->lobby = net::LobbyState{};
  hud.net->view->lobby->id = 9;
  EXPECT_TRUE(sync_match_panel_page(hud));
  EXPECT_EQ(hud.panel_key, "lobby 9");
  EXPECT_EQ(hud.panel_section, 5);
}

// Every tab but the open one sums its page up, longest wording first.
TEST(SetupTabs, SummariesAndHoverByKind) {
  game::MatchChoices c;
  c.nations = 10;
  c.tribes = 5;
  c.difficulty = sim::Difficulty::Hard;
  c.sides = game::Sides::Teams;
  c.team_count = 4;
  c.instant_build = true;
  c.resolution = sim::Resolution::Quarter;
  struct Case {
    std::string_view name;
    u32 humans;
    bool lobby;
    usize selected;
    std::vector<PanelTab> tabs;
  };
  const Case cases[] = {
      {"the Match page open",
       1,
       false,
       0,
       {{{}, "", "Match"},
        {{"You + 15 AI \u00b7 Hard \u00b7 4 teams", "You + 15 AI \u00b7 Hard", "You + 15 AI"},
         "You + 15 AI \u00b7 Hard \u00b7 4 teams",
         "Settings"},
        {{"Quarter detail \u00b7 instant construction", "Quarter detail \u00b7 1 option", "Quarter detail"},
         "Quarter detail \u00b7 instant construction",
         "Advanced"}}},
      {"the Settings page open in a lobby",
       3,
       true,
       1,
       {{{"Classic \u00b7 Europe", "Classic"}, "Classic \u00b7 Europe", "Match"},
        {{}, "", "Settings"},
        {{"Quarter detail \u00b7 instant construction", "Quarter detail \u00b7 1 option", "Quarter detail"},
         "Quarter detail \u00b7 instant construction",
         "Advanced"}}},
  };
  const u8 kinds[] = {0, 1, 2};
  for (const Case& k : cases) {
    const std::vector<PanelTab> tabs = build_panel_tabs(kinds, c, "Europe", 40, k.humans, k.lobby, k.selected);
    ASSERT_EQ(tabs.size(), k.tabs.size()) << k.name;
    for (usize i = 0; i < tabs.size(); ++i) {
      EXPECT_EQ(tabs[i].title, k.tabs[i].title) << k.name;
      EXPECT_EQ(tabs[i].summaries, k.tabs[i].summaries) << k.name << ": " << tabs[i].title;
      EXPECT_EQ(tabs[i].hover, k.tabs[i].hover) << k.name << ": " << tabs[i].title;
    }
  }
  // In a lobby the players are people.
  EXPECT_EQ(build_panel_tabs(kinds, c, "Europe", 40, 3, true, 0)[1].summaries.back(), "3 people + 15 AI");
}

// A tab's title stands on its middle: 8 points under the two lines' top when it
// is not selected, 1 point above the tab's middle when it is.
TEST(SetupTabs, TitlesStandOnTheirLines) {
  ui::testing::Harness h(ui::Vec2{800, 600});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const std::vector<PanelTab> tabs{{.title = "Match"}, {.title = "Settings"}};
  const ui::Rect strip{{0, 100}, {400, 160}};
  std::vector<ui::TextShape> texts;
  for (int i = 0; i < 2; ++i)
    h.frame([&](ui::Ui& ui) {
      std::optional<usize> clicked;
      draw_panel_tabs(ui, ui.id().with("nav_tabs"), tabs, strip, 200, 1, clicked);
      texts.clear();
      for (const ui::ClippedShape& s : ui.ctx().graphics().list({ui::Order::Background, ui::Id::make("root")}))
        if (const auto* t = std::get_if<ui::TextShape>(&s.shape)) texts.push_back(*t);
    });
  ASSERT_EQ(texts.size(), 2u);
  const auto middle = [](const ui::TextShape& t) { return t.pos.y + t.galley->size().y / 2; };
  EXPECT_FLOAT_EQ(middle(texts[0]), 100 + (60 - 32) / 2 + 8) << "not selected";
  EXPECT_FLOAT_EQ(middle(texts[1]), 130 - 1) << "selected";
  EXPECT_FLOAT_EQ(texts[0].pos.x + texts[0].galley->size().x / 2, 100);
}

TEST(TextField, EditsWholeCharacters) {
  struct Case {
    std::string_view start, typed;
    usize backspaces, max;
    std::string_view want;
    bool changed;
  };
  const Case cases[] = {
      {"", "Ada", 0, 32, "Ada", true},
      {"Ada", "", 1, 32, "Ad", true},
      {"Zo\u00eb", "", 1, 32, "Zo", true},       // a two-byte character goes whole
      {"", "a\tb\n", 0, 32, "ab", true},          // control characters are dropped
      {"abc", "de", 0, 4, "abcd", true},          // up to the limit
      {"", "", 3, 32, "", false},
      {"x", "\xc3", 0, 32, "x", false},           // a cut character at the end
  };
  for (const Case& c : cases) {
    std::string text(c.start);
    EXPECT_EQ(ui::edit_text_line(text, c.typed, c.backspaces, c.max), c.changed) << c.start << "+" << c.typed;
    EXPECT_EQ(text, c.want) << c.start << "+" << c.typed;
  }
}

// ---- the page over the headless GUI

const std::vector<std::string> MAPS{"blacksea", "britannia", "egypt", "europe", "greece",
                                    "switzerland", "switzerlandneighbours", "usa", "world", "yugoslavia"};

class SetupPage : public ::testing::Test {
 protected:
  // 1100 points: one column with three tabs.
  // The page reads the maps of the source tree, wherever the test runs.
  void SetUp() override {
    old_root_ = platform::unpacked_assets_root();
    platform::set_unpacked_assets_root(std::filesystem::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() /
                                       "assets");
    screen({1100, 900});
    hud_.menu_page = 1;
    hud_.panel_key = "page 1";  // the page is open: its state is not reset on the first frame
  }
  void TearDown() override { platform::set_unpacked_assets_root(old_root_); }
  void screen(ui::Vec2 size) {
    h_ = std::make_unique<ui::testing::Harness>(size);
    ui::install_fonts(h_->ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) h_->frame([&](ui::Ui& ui) { single_page(ui, hud_, actions_); });
  }
  const ui::WidgetReport* widget(WidgetType type, std::string_view label) const { return h_->report(type, label); }
  void click(WidgetType type, std::string_view label) {
    const ui::WidgetReport* w = widget(type, label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    h_->move(at);
    frames();
    h_->press(at);
    frames();
    h_->release(at);
    frames(2);  // the click's frame, then one drawn from the new state
  }
  std::vector<std::string> texts(WidgetType type) const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_->last().platform_output.widgets)
      if (w.info.typ == type) out.push_back(w.info.label);
    return out;
  }
  bool selected(std::string_view label) const {
    const ui::WidgetReport* w = widget(WidgetType::SelectableLabel, label);
    return w && w->info.selected == std::optional<bool>(true);
  }

  std::optional<std::filesystem::path> old_root_;
  std::unique_ptr<ui::testing::Harness> h_;
  Hud hud_ = new_hud(MAPS, {}, true);
  HudActions actions_;
};

TEST_F(SetupPage, SettingsTabTextsByMode) {
  struct Case {
    std::string_view name;
    sim::Mode mode;
    game::Sides sides;
    u8 teams;
    std::vector<std::string> captions;
  };
  const std::vector<std::string> top{"SINGLEPLAYER", "OPPONENTS", "RULES", "CULTURES", "AI PLAYERS", "DIFFICULTY",
                                     "STARTING PROTECTION", "SIDES"};
  const Case cases[] = {
      {"Classic", sim::Mode::Classic, game::Sides::FreeForAll, 0,
       {"EXTRA WIN", "MATCH LENGTH", "CULTURE CHOICES", "Nations", "Tribes"}},
      {"Classic with teams", sim::Mode::Classic, game::Sides::Teams, 3,
       {"TEAMS", "YOUR TEAM", "EXTRA WIN", "MATCH LENGTH", "CULTURE CHOICES", "Nations", "Tribes"}},
      {"Classic, you against the AI", sim::Mode::Classic, game::Sides::HumansVsAi, 0,
       {"EXTRA WIN", "MATCH LENGTH", "CULTURE CHOICES", "Nations", "Tribes"}},
  };
  hud_.match_choices.map = "europe";
  for (const Case& c : cases) {
    hud_.match_choices.mode = c.mode;
    hud_.match_choices.sides = c.sides;
    hud_.match_choices.team_count = c.teams;
    hud_.match_choices.cultures = true;
    hud_.panel_tab = 1;
    frames(2);
    std::vector<std::string> labels = texts(WidgetType::Label);
    std::vector<std::string> want = top;
    want.insert(want.end(), c.captions.begin(), c.captions.end());
    for (const std::string& w : want)
      EXPECT_NE(std::ranges::find(labels, w), labels.end()) << c.name << ": " << w;
    const std::vector<std::string> chips = texts(WidgetType::SelectableLabel);
    for (std::string_view chip : {"Easy", "Medium", "Hard", "Impossible", "Free for all", "Teams", "You vs everyone",
                                  "Off", "Hegemony", "Monument", "Auto (none)", "No clock", "20 min", "30 min", "60 min",
                                  "All cultures", "3 random cultures"})
      EXPECT_NE(std::ranges::find(chips, chip), chips.end()) << c.name << ": " << chip;
    const std::vector<std::string> lines = texts(WidgetType::Label);
    if (c.sides == game::Sides::FreeForAll) {
      EXPECT_NE(std::ranges::find(lines, "everyone for themselves"), lines.end()) << c.name;
    }
    if (c.sides == game::Sides::HumansVsAi) {
      EXPECT_NE(std::ranges::find(lines, "all AI nations team up against you; tribes stay on no side"), lines.end());
    }
    if (c.sides == game::Sides::Teams) {
      for (std::string_view chip : {"2 teams", "3 teams", "4 teams", "Random", "Red", "Blue", "Green"})
        EXPECT_NE(std::ranges::find(chips, chip), chips.end()) << c.name << ": " << chip;
    }
  }
}

// YOUR TEAM: "Random" or one team; a pick past the team count counts as none.
TEST_F(SetupPage, YourTeamChipsPickATeamOrRandom) {
  hud_.match_choices.mode = sim::Mode::Classic;
  hud_.match_choices.sides = game::Sides::Teams;
  hud_.match_choices.team_count = 2;
  hud_.match_choices.your_team = 3;
  hud_.panel_tab = 1;
  frames(2);
  EXPECT_TRUE(selected("Random")) << "a pick of 3 with two teams is none";
  click(WidgetType::SelectableLabel, "Blue");
  EXPECT_EQ(hud_.match_choices.your_team, std::optional<u8>(1));
  EXPECT_TRUE(selected("Blue"));
  EXPECT_FALSE(selected("Random"));
  click(WidgetType::SelectableLabel, "Random");
  EXPECT_FALSE(hud_.match_choices.your_team);
}

// With teams the roster line says who plays in which team: the player on the
// picked team, the nations dealt to the smaller teams in turn.
TEST_F(SetupPage, TheRosterLineDealsTheNationsToTheTeams) {
  hud_.match_choices.map = "europe";
  hud_.match_choices.mode = sim::Mode::Classic;
  hud_.match_choices.sides = game::Sides::Teams;
  hud_.match_choices.team_count = 2;
  hud_.match_choices.your_team = 1;
  hud_.match_choices.nations = 4;
  hud_.match_choices.tribes = 0;
  hud_.panel_tab = 1;
  frames(2);
  const std::vector<std::string> labels = texts(WidgetType::Label);
  const bool shown = std::ranges::any_of(labels, [](const std::string& t) {
    return t == "Red: 3 nations \u00b7 Blue: you + 1 nation" || t == "Red: 3 \u00b7 Blue: you + 1";
  });
  EXPECT_TRUE(shown);
  // On a narrow panel the line stands 12 right of the TEAMS row's chips.
  screen({760, 900});
  frames(2);
  const ui::WidgetReport* roster = nullptr;
  f32 chips_right = 0;
  for (const ui::WidgetReport& w : h_->last().platform_output.widgets) {
    if (w.info.label.starts_with("Red: ")) roster = &w;
    if (w.info.typ == WidgetType::SelectableLabel && w.info.label.ends_with(" teams"))
      chips_right = std::max(chips_right, w.rect.max.x);
  }
  ASSERT_TRUE(roster);
  ASSERT_GT(chips_right, 0);
  EXPECT_NEAR(roster->rect.min.x, chips_right + 12, 1);
}

// Outside Threat's rules rows: when the invaders come, how strong they are and
// the peace their arrival makes, each with its chips; peace is refused while
// the two sides never ally.
TEST_F(SetupPage, OutsideThreatsRulesRowsTakeTheirChoices) {
  hud_.match_choices.map = "switzerlandneighbours";
  hud_.match_choices.mode = sim::Mode::Neighbours;
  hud_.match_choices.arrival_minute = 15;
  hud_.panel_tab = 1;
  frames(2);
  const std::vector<std::string> labels = texts(WidgetType::Label);
  for (std::string_view caption : {"RULES", "ARRIVAL", "STRENGTH", "PEACE ON ARRIVAL"})
    EXPECT_NE(std::ranges::find(labels, caption), labels.end()) << caption;
  EXPECT_EQ(std::ranges::find(labels, "Outside Threat is not available yet"), labels.end());
  for (std::string_view chip : {"5:00", "10:00", "15:00", "20:00", "Scaled", "Brutal", "Off", "On"})
    EXPECT_TRUE(widget(WidgetType::SelectableLabel, chip)) << chip;
  EXPECT_TRUE(selected("15:00"));
  click(WidgetType::SelectableLabel, "10:00");
  EXPECT_EQ(hud_.match_choices.arrival_minute, 10u);
  // An arrival chip tells, held under the pointer, when the invaders come.
  const std::string when = mode_clock_summary("switzerlandneighbours", 10).front();
  const auto telling = [&] {
    return std::ranges::any_of(texts(WidgetType::Label),
                               [&](const std::string& label) { return label.find(when) != std::string::npos; });
  };
  ASSERT_FALSE(telling());
  h_->move(widget(WidgetType::SelectableLabel, "5:00")->rect.center());
  bool told = false;
  for (int i = 0; i < 90 && !told; ++i) {
    frames();
    told = telling();
  }
  EXPECT_TRUE(told) << when;
  click(WidgetType::SelectableLabel, "Brutal");
  EXPECT_EQ(hud_.match_choices.strength, sim::Strength::Brutal);
  click(WidgetType::SelectableLabel, "On");
  EXPECT_TRUE(hud_.match_choices.peace_on_arrival);
  hud_.match_choices.sides = game::Sides::HumansVsAi;
  frames(2);
  EXPECT_FALSE(hud_.match_choices.peace_on_arrival) << "the two sides never ally";
}

// The settings form's scroll plate keeps its largest offset each frame; while
// --page-scroll is set it opens at that offset of the last frame (at the top on
// the first), and a plate that holds its page keeps 0.
TEST_F(SetupPage, TheScrollPlateKeepsItsLargestOffset) {
  ui::Context& ctx = h_->ctx();
  const ui::Id most = ui::Id::make("plate_scroll_most").with(SETTINGS_PLATE);
  const ui::Id area = ui::Id::make(SETTINGS_PLATE);
  auto plate = [&](f32 height) {
    h_->frame([&](ui::Ui& ui) { scroll_plate(ui, ui::Rect{{0, 0}, {600, height}}, 600, hud_, 1.0f); });
  };
  auto offset = [&] { return ctx.data().get_temp<ui::ScrollState>(area).value_or(ui::ScrollState{}).offset; };
  set_panel_page_scroll(100000);
  plate(200);
  EXPECT_EQ(offset(), 0) << "no offset kept yet: the top";
  EXPECT_GT(ctx.data().get_temp<f32>(most).value_or(-1), 0);
  plate(200);  // the form settles its layout on its second frame
  plate(200);
  EXPECT_FLOAT_EQ(offset(), ctx.data().get_temp<f32>(most).value_or(-1));
  EXPECT_GT(offset(), 0);
  set_panel_page_scroll(0);
  plate(50000);
  EXPECT_EQ(ctx.data().get_temp<f32>(most).value_or(-1), 0) << "the page fits";
}

// In a lobby playing in teams the host chooses whether the AI joins the teams;
// Whiteout's AI always plays on its own, and "AI joins teams" says why.
TEST_F(SetupPage, TheLobbysTeamsCardChoosesTheAisSide) {
  game::LobbySetup setup;
  setup.map = "europe";
  setup.sides = 1;
  setup.team_count = 2;
  auto host_frames = [&](int n) {
    for (int i = 0; i < n; ++i) h_->frame([&](ui::Ui& ui) { lobby_match_panel(ui, 1100, hud_, setup, true, actions_); });
  };
  auto host_click = [&](std::string_view label) {
    const ui::WidgetReport* w = widget(WidgetType::SelectableLabel, label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    h_->move(at);
    host_frames(1);
    h_->press(at);
    host_frames(1);
    h_->release(at);
    host_frames(2);
  };
  hud_.panel_tab = 1;
  host_frames(2);
  EXPECT_TRUE(selected("AI joins teams"));
  host_click("AI on its own");
  EXPECT_TRUE(setup.ai_own);
  host_click("AI joins teams");
  EXPECT_FALSE(setup.ai_own);
  setup.mode = game::MODE_WHITEOUT;
  host_frames(2);
  EXPECT_TRUE(selected("AI on its own"));
  host_click("AI joins teams");
  EXPECT_FALSE(setup.ai_own) << "a refused choice is never written";
  EXPECT_TRUE(widget(WidgetType::Label, "In Whiteout the AI is always on its own"));
}

// The recommended set-up says so in a bubble over its button.
TEST_F(SetupPage, TheRecommendedSetupSaysItWasChosen) {
  frames(2);
  hud_.mode_memory.classic = {true, 5, 9};
  hud_.mode_memory.second = {true, 6, 8};
  click(WidgetType::Button, "Recommended setup");
  EXPECT_EQ(hud_.match_choices.map, "europe");
  EXPECT_FALSE(hud_.mode_memory.classic.set || hud_.mode_memory.second.set) << "the remembered counts are dropped";
  const ui::WidgetReport* toast = widget(WidgetType::Label, "Recommended setup chosen");
  ASSERT_TRUE(toast);
  const ui::WidgetReport* button = widget(WidgetType::Button, "Recommended setup");
  ASSERT_TRUE(button);
  EXPECT_LE(toast->rect.max.y, button->rect.min.y) << "above its button";
}

TEST_F(SetupPage, EasyProtectionAndMonumentLocked) {
  hud_.match_choices.difficulty = sim::Difficulty::Easy;
  hud_.panel_tab = 1;
  frames(2);
  const ui::WidgetReport* protection =
      widget(WidgetType::Checkbox, "Nations leave you alone for 3:00; tribes may still be attacked.");
  ASSERT_TRUE(protection);
  click(WidgetType::SelectableLabel, "Monument");
  EXPECT_FALSE(hud_.match_choices.extra_win);
  ASSERT_TRUE(hud_.panel_toast);
  EXPECT_EQ(hud_.panel_toast->text, "Coming in a later version");
  click(WidgetType::SelectableLabel, "Hegemony");
  EXPECT_TRUE(hud_.match_choices.extra_win);
  EXPECT_FALSE(hud_.panel_toast);
  click(WidgetType::SelectableLabel, "Hard");
  EXPECT_EQ(hud_.match_choices.difficulty, sim::Difficulty::Hard);
  EXPECT_TRUE(widget(WidgetType::Checkbox, "Unavailable on Hard difficulty"));
}

// The AI PLAYERS steppers: 26-point "-" and "+" around a value field 44 wide
// that a sideways drag steps; the buttons step by one within the bounds.
TEST_F(SetupPage, TheAiSteppersFieldDragsAndItsButtonsStep) {
  hud_.match_choices.nations = 12;
  hud_.match_choices.tribes = 100;
  hud_.panel_tab = 1;
  frames(2);
  const auto nth = [&](WidgetType type, usize n) -> const ui::WidgetReport* {
    for (const ui::WidgetReport& w : h_->last().platform_output.widgets)
      if (w.info.typ == type && (w.info.label == "-" || w.info.label == "+" || type == WidgetType::Slider) && n-- == 0)
        return &w;
    return nullptr;
  };
  const ui::WidgetReport* minus = nth(WidgetType::Button, 0);
  const ui::WidgetReport* plus = nth(WidgetType::Button, 1);
  const ui::WidgetReport* field = widget(WidgetType::Slider, "12");
  ASSERT_TRUE(minus && plus && field);
  EXPECT_EQ(minus->info.label, "-");
  EXPECT_EQ(plus->info.label, "+");
  EXPECT_EQ(minus->rect.size(), (ui::Vec2{26, 26}));
  EXPECT_EQ(plus->rect.size(), (ui::Vec2{26, 26}));
  EXPECT_FLOAT_EQ(field->rect.width(), 44);
  EXPECT_GE(field->rect.height(), 26);
  EXPECT_LT(minus->rect.max.x, field->rect.min.x);
  EXPECT_LT(field->rect.max.x, plus->rect.min.x);

  // A drag of 40 points to the right is six nations more.
  const ui::Pos2 at = field->rect.center();
  h_->move(at);
  frames();
  h_->press(at);
  frames();
  h_->move({at.x + 40, at.y});
  frames();
  h_->release({at.x + 40, at.y});
  frames(2);
  EXPECT_EQ(hud_.match_choices.nations, 18u);
  EXPECT_TRUE(widget(WidgetType::Slider, "18"));

  // A click on the Tribes' "-" takes one away.
  const ui::WidgetReport* tribes_minus = nth(WidgetType::Button, 2);
  ASSERT_TRUE(tribes_minus);
  const ui::Pos2 on = tribes_minus->rect.center();
  h_->move(on);
  frames();
  h_->press(on);
  frames();
  h_->release(on);
  frames(2);
  EXPECT_EQ(hud_.match_choices.tribes, 99u);
}

TEST_F(SetupPage, TabsShowSummariesOnlyWhenNotSelected) {
  frames(2);
  // One column at 1280 points: three tabs, Match selected.
  EXPECT_TRUE(selected("Match"));
  EXPECT_FALSE(selected("Settings"));
  EXPECT_TRUE(widget(WidgetType::SelectableLabel, "Advanced"));
  click(WidgetType::SelectableLabel, "Settings");
  EXPECT_EQ(hud_.panel_tab, 1);
  EXPECT_TRUE(selected("Settings"));

  // Two columns: the Settings tab drawn selected beside the Match column.
  screen({1800, 1000});
  hud_.panel_tab = 0;
  frames(2);
  EXPECT_FALSE(widget(WidgetType::SelectableLabel, "Match"));
  EXPECT_TRUE(selected("Settings"));
  EXPECT_TRUE(widget(WidgetType::Label, "MAP"));
  EXPECT_TRUE(widget(WidgetType::Label, "OPPONENTS"));
}

TEST_F(SetupPage, MapGridAndInfoLine) {
  frames(2);
  click(WidgetType::SelectableLabel, game::map_display_name("europe"));
  EXPECT_EQ(hud_.match_choices.map, "europe");
  EXPECT_TRUE(selected(game::map_display_name("europe")));
  const std::string info = fmt::format("{} \u00b7 {} nations", game::map_display_name("europe"), setup_nation_cap(hud_, hud_.match_choices));
  EXPECT_TRUE(widget(WidgetType::Label, info)) << info;

  // A set-up map that is not in the bundle shows no info line.
  hud_.match_choices.map = "atlantis";
  frames(2);
  for (const std::string& l : texts(WidgetType::Label)) EXPECT_EQ(l.find("nations"), std::string::npos) << l;
}

TEST_F(SetupPage, AdvancedTabTexts) {
  hud_.match_choices.name = "You";
  hud_.match_choices.seed = 900123;
  hud_.match_choices.resolution = sim::Resolution::Sixteenth;
  hud_.panel_tab = 2;
  frames(2);
  for (std::string_view label : {"NAME", "WORLD", "DETAIL", "OPTIONS", "#900123",
                                 "Coarser is the surest cure for a slow machine.", "For playtests.", "A sandbox."})
    EXPECT_TRUE(widget(WidgetType::Label, label)) << label;
  EXPECT_TRUE(widget(WidgetType::TextEdit, "You"));
  EXPECT_TRUE(widget(WidgetType::Button, "New world"));
  for (std::string_view sw : {"No nukes", "Instant construction", "Instant research", "Infinite gold"})
    EXPECT_TRUE(widget(WidgetType::Checkbox, sw)) << sw;
  EXPECT_TRUE(selected("Sixteenth"));
  const std::pair<u32, u32> size = game::map_size(hud_.match_choices.map, sim::Resolution::Sixteenth);
  EXPECT_TRUE(widget(WidgetType::Label, detail_label(2, size.first, size.second)));
  click(WidgetType::Checkbox, "No nukes");
  EXPECT_TRUE(hud_.match_choices.no_nukes);
  click(WidgetType::SelectableLabel, "Quarter");
  EXPECT_EQ(hud_.match_choices.resolution, sim::Resolution::Quarter);
}

TEST_F(SetupPage, StartButtonFollowsTheCulturesSwitchAndStartsWithTheChoices) {
  hud_.match_choices.cultures = true;
  hud_.panel_tab = 1;
  frames(2);
  EXPECT_TRUE(widget(WidgetType::Button, "Choose culture"));
  click(WidgetType::Checkbox, "Choose a card before the match; every nation plays one too.");
  EXPECT_FALSE(hud_.match_choices.cultures);
  EXPECT_TRUE(widget(WidgetType::Button, "Start match"));
  hud_.match_choices.map = "europe";
  hud_.match_choices.nations = 12;
  hud_.match_choices.tribes = 100;
  frames();  // the opponents brought within the map's nations
  const game::MatchChoices before = hud_.match_choices;
  actions_.clear();
  click(WidgetType::Button, "Start match");
  ASSERT_EQ(actions_.size(), 1u);
  const auto* start = std::get_if<hud_action::StartMatch>(&actions_[0]);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->setup.map, "europe");
  EXPECT_EQ(start->setup.choices, before);
  EXPECT_EQ(hud_.match_choices, before);  // the button never changes the set-up
}

TEST_F(SetupPage, EveryTextOfEachTabInOrder) {
  hud_.match_choices.map = "europe";
  hud_.match_choices.difficulty = sim::Difficulty::Easy;
  hud_.match_choices.seed = 900123;
  hud_.match_choices.nations = 12;
  hud_.match_choices.tribes = 100;
  using T = WidgetType;
  using Text = std::pair<WidgetType, std::string>;
  const std::vector<Text> frame_top{{T::Label, "SINGLEPLAYER"},
                                    {T::SelectableLabel, "Match"},
                                    {T::SelectableLabel, "Settings"},
                                    {T::SelectableLabel, "Advanced"}};
  const std::vector<Text> footer{{T::Button, "Back"}, {T::Button, "Choose culture"}};
  std::vector<Text> match{{T::Label, "MODE"}, {T::Button, "Recommended setup"}};
  // The mode strip, then the chosen mode's hero card.
  for (std::string_view banner : {"Classic", "Doomsday", "Whiteout", "Capture the flag", "Tour de Suisse",
                                  "Natural disasters", "Outside Threat"})
    match.emplace_back(T::SelectableLabel, banner);
  for (std::string_view line :
       {"Classic", "The normal game.", "WIN", "Hold 80% of the land, or the most land when the clock ends", "LENGTH",
        "You choose: no clock, 20, 30 or 60 min", "SPECIAL RULE",
        "None: the normal game. Extra win Hegemony: hold the top spot 5 min", "MAPS",
        "9 maps: all but Switzerland (Outside Threat)"})
    match.emplace_back(T::Label, line);
  match.emplace_back(T::Label, "MAP");
  for (std::string_view m : {"blacksea", "britannia", "egypt", "europe", "greece", "switzerland", "usa", "world",
                             "yugoslavia"})
    match.emplace_back(T::SelectableLabel, game::map_display_name(m));
  match.emplace_back(T::Label, fmt::format("{} \u00b7 {} nations", game::map_display_name("europe"),
                                           setup_nation_cap(hud_, hud_.match_choices)));
  match.emplace_back(T::Checkbox, "Realistic look");
  const std::vector<Text> settings{
      {T::Label, "OPPONENTS"}, {T::Label, "RULES"}, {T::Label, "CULTURES"}, {T::Label, "AI PLAYERS"},
      {T::Label, "DIFFICULTY"}, {T::Label, "STARTING PROTECTION"}, {T::Label, "SIDES"}, {T::Label, "EXTRA WIN"},
      {T::Label, "MATCH LENGTH"}, {T::Label, "CULTURE CHOICES"},
      {T::Label, "Nations"}, {T::Button, "-"}, {T::Slider, "12"}, {T::Button, "+"},
      {T::Label, "Tribes"}, {T::Button, "-"}, {T::Slider, "100"}, {T::Button, "+"},
      {T::Label, "Nations build, research and fight like you. Tribes never build: easy land and gold early."},
      {T::SelectableLabel, "Easy"}, {T::SelectableLabel, "Medium"}, {T::SelectableLabel, "Hard"},
      {T::SelectableLabel, "Impossible"},
      {T::Checkbox, "Nations leave you alone for 3:00; tribes may still be attacked."},
      {T::SelectableLabel, "Free for all"}, {T::SelectableLabel, "Teams"}, {T::SelectableLabel, "You vs everyone"},
      {T::Label, "everyone for themselves"},
      {T::SelectableLabel, "Off"}, {T::SelectableLabel, "Hegemony"}, {T::SelectableLabel, "Monument"},
      {T::SelectableLabel, "Auto (none)"}, {T::SelectableLabel, "No clock"}, {T::SelectableLabel, "20 min"},
      {T::SelectableLabel, "30 min"}, {T::SelectableLabel, "60 min"},
      {T::Checkbox, "Choose a card before the match; every nation plays one too."},
      {T::SelectableLabel, "All cultures"}, {T::SelectableLabel, "3 random cultures"}};
  const std::pair<u32, u32> full = game::map_size("europe", sim::Resolution::Full);
  const std::vector<Text> advanced{{T::Label, "NAME"}, {T::TextEdit, "You"}, {T::Label, "WORLD"},
                                   {T::Label, "#900123"}, {T::Button, "New world"}, {T::Label, "DETAIL"},
                                   {T::SelectableLabel, "Full"}, {T::SelectableLabel, "Quarter"},
                                   {T::SelectableLabel, "Sixteenth"}, {T::Label, detail_label(0, full.first, full.second)},
                                   {T::Label, "Coarser is the surest cure for a slow machine."}, {T::Label, "OPTIONS"},
                                   {T::Checkbox, "No nukes"}, {T::Checkbox, "Instant construction"},
                                   {T::Checkbox, "Instant research"},
                                   {T::Label, "For playtests."},
                                   {T::Checkbox, "Infinite gold"}, {T::Label, "A sandbox."}};
  const std::vector<Text>* pages[] = {&match, &settings, &advanced};
  for (u8 tab = 0; tab < 3; ++tab) {
    hud_.panel_tab = tab;
    frames(3);
    std::vector<Text> want = frame_top;
    want.insert(want.end(), pages[tab]->begin(), pages[tab]->end());
    want.insert(want.end(), footer.begin(), footer.end());
    std::vector<Text> seen;
    for (const ui::WidgetReport& w : h_->last().platform_output.widgets) seen.emplace_back(w.info.typ, w.info.label);
    EXPECT_EQ(seen, want) << "tab " << int{tab};
  }
}

TEST_F(SetupPage, RowLabelsFitTheirBox) {
  hud_.panel_tab = 1;
  frames(3);
  const PanelLayout l =
      compute_panel_layout(ui::Rect{{0, 0}, {0, 0}}, false, true, layout_options_of(hud_, hud_.match_choices));
  for (std::string_view label : {"STARTING PROTECTION", "AI PLAYERS", "CULTURE CHOICES", "MATCH LENGTH"}) {
    const ui::WidgetReport* w = widget(WidgetType::Label, label);
    ASSERT_TRUE(w) << label;
    EXPECT_LE(w->rect.width(), l.protection->label.width()) << label;
  }
  // The long one takes two lines within its 40-point row; the short ones one.
  const f32 two = widget(WidgetType::Label, "STARTING PROTECTION")->rect.height();
  const f32 one = widget(WidgetType::Label, "SIDES")->rect.height();
  EXPECT_GT(two, 1.5f * one);
  EXPECT_LE(two, 40);
}

TEST_F(SetupPage, HeavyMapWarningByTierAndDetail) {
  hud_.match_choices.map = "europe";
  const std::pair<u32, u32> full = game::map_size("europe", sim::Resolution::Full);
  const std::pair<u32, u32> quarter = game::map_size("europe", sim::Resolution::Quarter);
  const f64 full_millions = static_cast<f64>(u64{full.first} * full.second) / 1e6;
  ASSERT_GT(full_millions, 3.0);
  ASSERT_LT(static_cast<f64>(u64{quarter.first} * quarter.second) / 1e6, 1.5);
  struct Case {
    const char* name;
    game::GpuTier tier;
    sim::Resolution res;
    std::optional<std::string> line;
  };
  const Case cases[] = {
      {"a phone at full detail", game::GpuTier::Mobile, sim::Resolution::Full,
       fmt::format("Heavy for phones: {:.1f} million tiles, a lot for the phone to draw. Quarter detail suits a phone.",
                   full_millions)},
      {"a budget phone at full detail", game::GpuTier::Budget, sim::Resolution::Full,
       fmt::format("Heavy for phones: {:.1f} million tiles, a lot for the phone to draw. Quarter detail suits a phone.",
                   full_millions)},
      {"a phone at quarter detail", game::GpuTier::Mobile, sim::Resolution::Quarter, std::nullopt},
      {"a desktop outside a lobby", game::GpuTier::Pc, sim::Resolution::Full, std::nullopt},
  };
  for (const Case& c : cases) {
    hud_.tier = c.tier;
    hud_.match_choices.resolution = c.res;
    frames(2);
    EXPECT_EQ(setup_heavy_map_warning(hud_, hud_.match_choices, false), c.line) << c.name;
    if (c.line) {
      const ui::WidgetReport* w = widget(WidgetType::Label, *c.line);
      ASSERT_TRUE(w) << c.name;
      const ui::WidgetReport* info = widget(
          WidgetType::Label, fmt::format("{} \u00b7 {} nations", game::map_display_name("europe"),
                                         setup_nation_cap(hud_, hud_.match_choices)));
      ASSERT_TRUE(info);
      EXPECT_NEAR(w->rect.center().y, info->rect.center().y + 18, 1) << c.name;
    }
    if (!c.line) {
      for (const ui::WidgetReport& w : h_->last().platform_output.widgets)
        EXPECT_FALSE(w.info.label.starts_with("Heavy")) << c.name;
    }
  }
  // In a lobby a desktop warns too.
  hud_.tier = game::GpuTier::Pc;
  hud_.match_choices.resolution = sim::Resolution::Full;
  const std::string lobby_line =
      fmt::format("Heavy for phones: {:.1f} million tiles. Quarter detail suits them.", full_millions);
  EXPECT_EQ(setup_heavy_map_warning(hud_, hud_.match_choices, true), lobby_line);
  // The lobby's panel words it in its note row under the map's info line.
  const ui::Rect region{{20, 20}, {1020, 880}};
  for (int i = 0; i < 2; ++i)
    h_->frame([&](ui::Ui& ui) { match_panel(ui, region, hud_, hud_.match_choices, true, true, actions_); });
  const PanelLayout l = compute_panel_layout(region, true, true, layout_options_of(hud_, hud_.match_choices));
  const ui::WidgetReport* w = widget(WidgetType::Label, lobby_line);
  ASSERT_TRUE(w) << "the lobby's warning";
  ASSERT_TRUE(l.lobby_note);
  EXPECT_NEAR(w->rect.center().y, l.lobby_note->center().y, 1);
}

TEST_F(SetupPage, RealisticLookSwitchAndThumbnailsInTheTiles) {
  hud_.match_choices.map = "europe";
  frames(2);
  // Each tile draws the map's picture from the thumbnail cache.
  for (std::string_view m : {"europe", "world"}) {
    ASSERT_TRUE(hud_.map_thumbnails.contains(m)) << m;
    EXPECT_TRUE(hud_.map_thumbnails.find(m)->second.thumb_texture) << m;
  }
  EXPECT_FALSE(hud_.real_look.contains("europe"));
  click(WidgetType::Checkbox, "Realistic look");
  EXPECT_EQ(hud_.real_look.at("europe"), true);
  EXPECT_TRUE(hud_.map_thumbnails.find("europe")->second.uses_colour_picture);  // its picture is remade
  EXPECT_FALSE(hud_.map_thumbnails.find("world")->second.uses_colour_picture);
  click(WidgetType::Checkbox, "Realistic look");
  EXPECT_EQ(hud_.real_look.at("europe"), false);
  // A map that is not in the bundle has no switch.
  hud_.match_choices.map = "atlantis";
  frames(2);
  EXPECT_FALSE(widget(WidgetType::Checkbox, "Realistic look"));
}

TEST_F(SetupPage, ATileClickPlaysTheSelectSoundPannedToTheTile) {
  frames(2);
  actions_.clear();
  click(WidgetType::SelectableLabel, game::map_display_name("world"));
  EXPECT_EQ(hud_.match_choices.map, "world");
  bool hover = false, select = false;
  for (const HudAction& a : actions_)
    if (const auto* s = std::get_if<hud_action::Sound>(&a)) {
      hover = hover || (s->kind == 0 && s->argument == 3);
      if (s->kind == 6) {
        select = true;
        const f32 pan = std::bit_cast<f32>(s->value);
        EXPECT_GE(pan, -0.4f);
        EXPECT_LE(pan, 0.4f);
      }
    }
  EXPECT_TRUE(hover);
  EXPECT_TRUE(select);
}

}  // namespace
}  // namespace wq::hud
