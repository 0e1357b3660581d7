// Choosing a mode on the set-up page: the switch of mode and what it fits
// (map, sides, extra win, own team, arrival, peace, the opponents' counts and
// Classic's counts kept for the way back), the banner tap with its notices,
// the capture options' banners, and the lobby's fitting of a set-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string_view>

#include <fmt/format.h>

#include "wq_game/maps/catalogue.h"
#include "wq_game/maps/modesdata.h"
#include "wq_hud/tests/tree_map_modes.h"

#include "wq_base/testing/log_capture.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_net/lobby/mplobby.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using wq::test_support::LogCapture;

const std::vector<std::string> CHOICE_MAPS{"blacksea", "britannia", "egypt", "europe", "greece",
                                    "switzerland", "switzerlandneighbours", "usa", "world", "yugoslavia"};

u32 two_nations(const game::LobbySetup&) { return 2; }
u32 many_nations(const game::LobbySetup&) { return 40; }

game::LobbySetup classic_on(std::string map, u32 nations, u32 tribes) {
  game::LobbySetup s;
  s.map = std::move(map);
  s.nations = nations;
  s.tribes = tribes;
  return s;
}

TEST(ModeSwitch, OpponentsByModeAndBackToClassic) {
  struct Case {
    std::string_view name;
    u8 mode;
    AvailableNations available;
    u32 nations, tribes;  // after the switch
  };
  const Case cases[] = {
      {"Whiteout on a map with 2 nations", game::MODE_WHITEOUT, two_nations, 2, 3},
      {"Whiteout with room for five", game::MODE_WHITEOUT, many_nations, 5, 0},
      {"Doomsday with 2 nations", game::MODE_DOOMSDAY, two_nations, 2, 1},
      {"Capture the flag", game::MODE_FLAG, many_nations, 3, 0},
      {"Tour de Suisse", game::MODE_TOUR, many_nations, 3, 0},
  };
  for (const Case& c : cases) {
    game::LobbySetup s = classic_on("switzerland", 12, 40);
    ModeChoiceMemory memory;
    set_setup_mode(s, memory, CHOICE_MAPS, c.mode, c.available);
    EXPECT_EQ(s.mode, c.mode) << c.name;
    EXPECT_EQ(s.nations, c.nations) << c.name;
    EXPECT_EQ(s.tribes, c.tribes) << c.name;
    EXPECT_TRUE(memory.classic.set) << c.name;
    // Back to Classic: the counts of before, the nations within what the map holds.
    set_setup_mode(s, memory, CHOICE_MAPS, game::MODE_CLASSIC, c.available);
    EXPECT_EQ(s.nations, std::min<u32>(12, c.available(s))) << c.name;
    EXPECT_EQ(s.tribes, 40u) << c.name;
    EXPECT_FALSE(memory.classic.set) << c.name;
  }
}

TEST(ModeSwitch, ClassicCountsComeFromTheFirstPairThenTheSecond) {
  game::LobbySetup s = classic_on("switzerland", 9, 9);
  s.mode = game::MODE_DOOMSDAY;
  ModeChoiceMemory memory;
  memory.second = {true, 20, 70};
  set_setup_mode(s, memory, CHOICE_MAPS, game::MODE_CLASSIC, many_nations);
  EXPECT_EQ(s.nations, 20u);
  EXPECT_EQ(s.tribes, 70u);
  // Classic to Classic changes nothing at all.
  const game::LobbySetup before = s;
  set_setup_mode(s, memory, CHOICE_MAPS, game::MODE_CLASSIC, two_nations);
  EXPECT_EQ(s, before);
  // Leaving again stores the counts of that moment.
  s.nations = 7;
  set_setup_mode(s, memory, CHOICE_MAPS, game::MODE_WHITEOUT, many_nations);
  EXPECT_EQ(memory.classic, (ModeChoiceMemory::Counts{true, 7, 70}));
}

TEST(ModeSwitch, FitsTheRestOfTheSetup) {
  struct Case {
    std::string_view name;
    game::LobbySetup from;
    u8 mode;
    std::string map;
    u8 sides;
    bool team_picked;
    u8 arrival;
    bool peace;
    u8 extra_win;
  };
  auto with = [](auto&& edit) {
    game::LobbySetup s = classic_on("europe", 12, 30);
    edit(s);
    return s;
  };
  const Case cases[] = {
      {"Doomsday on a map without it goes to Black Sea", with([](auto&) {}), game::MODE_DOOMSDAY, "blacksea", 0,
       false, 15, false, 0},
      {"a map that offers the mode stays", with([](auto& s) { s.map = "greece"; }), game::MODE_WHITEOUT, "greece", 0,
       false, 15, false, 0},
      {"three teams refused: free for all, no own team",
       with([](auto& s) {
         s.map = "switzerland";
         s.sides = 1;
         s.team_count = 3;
         s.your_team = {true, 2};
       }),
       game::MODE_DOOMSDAY, "switzerland", 0, false, 15, false, 0},
      {"two teams kept with the own team below the count",
       with([](auto& s) {
         s.map = "switzerland";
         s.sides = 1;
         s.team_count = 2;
         s.your_team = {true, 1};
       }),
       game::MODE_WHITEOUT, "switzerland", 1, true, 15, false, 0},
      {"arrival 7 becomes 15", with([](auto& s) { s.arrival_minute = 7; }), game::MODE_TOUR, "switzerland", 0, false,
       15, false, 0},
      {"arrival 20 stays", with([](auto& s) { s.arrival_minute = 20; }), game::MODE_TOUR, "switzerland", 0, false, 20,
       false, 0},
      {"Hegemony is Classic's alone", with([](auto& s) { s.extra_win = 1; }), game::MODE_DOOMSDAY, "blacksea", 0,
       false, 15, false, 0},
      {"the humans against the AI make no peace",
       with([](auto& s) {
         s.sides = 2;
         s.peace_on_arrival = true;
       }),
       game::MODE_OUTSIDE_THREAT, "switzerlandneighbours", 2, false, 15, false, 0},
  };
  test_support::install_tree_map_modes({"switzerlandneighbours", "world"});
  for (const Case& c : cases) {
    game::LobbySetup s = c.from;
    ModeChoiceMemory memory;
    set_setup_mode(s, memory, CHOICE_MAPS, c.mode, many_nations);
    EXPECT_EQ(s.map, c.map) << c.name;
    EXPECT_EQ(s.sides, c.sides) << c.name;
    EXPECT_EQ(s.your_team.picked, c.team_picked) << c.name;
    EXPECT_EQ(s.arrival_minute, c.arrival) << c.name;
    EXPECT_EQ(s.peace_on_arrival, c.peace) << c.name;
    EXPECT_EQ(s.extra_win, c.extra_win) << c.name;
  }
}

TEST(ModeSwitch, NeighboursOnTheirMapSeatEveryNationTheyPlace) {
  game::LobbySetup s = classic_on("switzerlandneighbours", 3, 11);
  ModeChoiceMemory memory;
  set_setup_mode(s, memory, CHOICE_MAPS, game::MODE_OUTSIDE_THREAT, many_nations);
  EXPECT_EQ(s.nations, 40u);
  EXPECT_EQ(s.tribes, 11u);
  // Elsewhere the Classic count stands, within what the map holds.
  game::LobbySetup world = classic_on("world", 3, 11);
  ModeChoiceMemory other;
  set_setup_mode(world, other, CHOICE_MAPS, game::MODE_OUTSIDE_THREAT, many_nations);
  EXPECT_EQ(world.nations, 3u);
}

TEST(ModeSwitch, ThePagesRecordTakesTheSameSwitch) {
  game::MatchChoices c;
  c.map = "europe";
  c.nations = 12;
  c.tribes = 30;
  c.your_team = 1;
  c.arrival_minute = 7;
  ModeChoiceMemory memory;
  apply_mode_choice(c, memory, CHOICE_MAPS, game::MODE_DOOMSDAY);
  EXPECT_EQ(c.mode, sim::Mode::Doomsday);
  EXPECT_EQ(c.map, "blacksea");
  EXPECT_EQ(c.nations + c.tribes, 3u);
  EXPECT_FALSE(c.your_team);
  EXPECT_EQ(c.arrival_minute, 15u);
  apply_mode_choice(c, memory, CHOICE_MAPS, game::MODE_CLASSIC);
  EXPECT_EQ(c.tribes, 30u);
  EXPECT_EQ(c.nations, std::min<u32>(12, mode_nations_available(lobby_setup_of(c))));
}

// The command line's arrival in seconds holds until the menus choose another minute.
TEST(ModeSwitch, AChosenArrivalMinuteReplacesTheCommandLinesSeconds) {
  game::MatchChoices c;
  c.mode = sim::Mode::Neighbours;
  c.arrival_minute = 15;
  c.arrival_secs = 45;
  game::LobbySetup s = lobby_setup_of(c);
  take_mode_fields(c, s);
  EXPECT_EQ(c.arrival_secs, 45u) << "the same minute keeps the seconds";
  s.arrival_minute = 5;
  take_mode_fields(c, s);
  EXPECT_EQ(c.arrival_minute, 5u);
  EXPECT_FALSE(c.arrival_secs);
}

// ---- the banner tap

TEST(ModeBanner, NamesInAnyCase) {
  struct Case {
    std::string_view name;
    u8 banner;
  };
  for (const Case& c : {Case{"Doomsday", 1}, Case{"DOOMSDAY", 1}, Case{"doomsday", 1}, Case{"tour", 4},
                        Case{"Disasters", 5}, Case{"NEIGHBOURS", 6}, Case{"doom", 255}, Case{"", 255}})
    EXPECT_EQ(game::mode_from_name(c.name), c.banner) << c.name;
}

TEST(ModeBanner, PlayerCapRefusals) {
  struct Case {
    u8 mode;
    u32 players;
    std::optional<std::string> refusal;
  };
  const Case cases[] = {{game::MODE_TOUR, 7, "Too many players: 7 of 6"},
                        {game::MODE_TOUR, 6, std::nullopt},
                        {game::MODE_DOOMSDAY, 9, "Too many players: 9 of 8"},
                        {game::MODE_CLASSIC, 16, std::nullopt},
                        {game::MODE_CLASSIC, 17, "Too many players: 17 of 16"}};
  for (const Case& c : cases) EXPECT_EQ(mode_player_refusal(c.mode, c.players), c.refusal) << int(c.mode);
}

struct TapFixture {
  game::MatchChoices setup;
  ModeChoiceMemory memory;
  std::vector<u8> live;
  std::optional<PanelToast> toast;
  bool tap(u8 banner, bool check = false, u32 players = 1, f64 now = 10) {
    return mode_banner_tap(setup, memory, live, toast, CHOICE_MAPS, banner, check, players, now);
  }
};

TEST(ModeBanner, TapsAndTheirNotices) {
  {
    TapFixture f;
    f.setup.map = "europe";
    EXPECT_TRUE(f.tap(1));
    EXPECT_EQ(f.setup.mode, sim::Mode::Doomsday);
    EXPECT_EQ(f.setup.map, "blacksea");
    ASSERT_TRUE(f.toast);
    EXPECT_EQ(f.toast->text, fmt::format("No Doomsday on {}: now {}", game::map_display_name("europe"),
                                         game::map_display_name("blacksea")));
    EXPECT_EQ(f.toast->kind, 3);
    EXPECT_FALSE(f.toast->warning);
    EXPECT_EQ(f.toast->until, 14.0);
    // Tapping the mode already chosen still clears the notice.
    EXPECT_TRUE(f.tap(1));
    EXPECT_FALSE(f.toast);
  }
  {
    TapFixture f;
    f.setup.map = "switzerland";
    EXPECT_FALSE(f.tap(4, true, 7));
    EXPECT_EQ(f.setup.mode, sim::Mode::Classic);
    ASSERT_TRUE(f.toast);
    EXPECT_EQ(f.toast->text, "Too many players: 7 of 6");
    EXPECT_TRUE(f.toast->warning);
    EXPECT_EQ(f.toast->kind, 2);
  }
  {
    TapFixture f;
    f.toast = PanelToast{"Recommended setup chosen", 99, std::nullopt, false, 4};
    EXPECT_FALSE(f.tap(5));
    ASSERT_TRUE(f.toast);
    EXPECT_EQ(f.toast->text, "Coming soon");
    EXPECT_EQ(f.toast->kind, 2);
    // A live disasters banner does nothing.
    f.toast.reset();
    f.live = {5};
    EXPECT_FALSE(f.tap(5));
    EXPECT_FALSE(f.toast);
  }
  {
    // A notice of another kind survives a mode choice.
    TapFixture f;
    f.setup.map = "switzerland";
    f.toast = PanelToast{"Recommended setup chosen", 99, std::nullopt, false, 4};
    EXPECT_TRUE(f.tap(2));
    ASSERT_TRUE(f.toast);
    EXPECT_EQ(f.toast->kind, 4);
  }
  {
    // No installed map offers the invaders: the mode is refused, not run on a map without them.
    TapFixture f;
    f.setup.map = "europe";
    const std::vector<std::string> europe_only{"europe"};
    EXPECT_FALSE(mode_banner_tap(f.setup, f.memory, f.live, f.toast, europe_only, 6, false, 1, 10));
    EXPECT_EQ(f.setup.mode, sim::Mode::Classic);
    ASSERT_TRUE(f.toast);
    EXPECT_EQ(f.toast->text, "No installed map offers Outside Threat");
  }
}

TEST(ModeBanner, MapLabels) {
  EXPECT_EQ(map_label_with_mode("switzerlandneighbours", "Switzerland and its Neighbours"),
            "Switzerland and its Neighbours (Outside Threat)");
  EXPECT_EQ(map_label_with_mode("europe", "Europe"), "Europe");
  EXPECT_EQ(modes_on_map("switzerlandneighbours"), std::vector<u8>{game::MODE_OUTSIDE_THREAT});
  EXPECT_EQ(modes_on_map("switzerland"), (std::vector<u8>{0, 1, 2, 3, 4}));
}

TEST(ModeBanner, TheNeighboursMapNamesItsModeWhenLeftBehind) {
  TapFixture f;
  f.setup.map = "switzerlandneighbours";
  EXPECT_TRUE(f.tap(3));
  EXPECT_EQ(f.setup.map, "switzerland");
  ASSERT_TRUE(f.toast);
  EXPECT_EQ(f.toast->text, fmt::format("No Capture the flag on {} (Outside Threat): now {}",
                                       game::map_display_name("switzerlandneighbours"),
                                       game::map_display_name("switzerland")));
}

// Only a banner's notice is drawn, while it lasts, over an anchor on screen.
TEST(ModeBanner, TheNoticeShowsOverItsBannerWhileItLasts) {
  ui::testing::Harness h(ui::Vec2{800, 600});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  struct Case {
    std::string_view name;
    u8 kind;
    f64 until;
    ui::Rect anchor;
    bool shown;
  };
  const ui::Rect banner{{300, 300}, {400, 360}};
  const Case cases[] = {
      {"a banner's notice", 2, 1e9, banner, true},
      {"a map switch notice", 3, 1e9, banner, false},
      {"run out", 2, 0, banner, false},
      {"an anchor under 1 wide", 2, 1e9, ui::Rect{{300, 300}, {300.5f, 360}}, false},
      {"an anchor off screen", 2, 1e9, banner.translate({2000, 0}), false},
  };
  for (const Case& c : cases) {
    Hud hud = new_hud({}, {}, true);
    hud.panel_toast = PanelToast{"Coming soon", c.until, c.anchor, false, c.kind};
    for (int i = 0; i < 2; ++i) h.frame([&](ui::Ui& ui) { draw_mode_toast(ui, hud, false, 1); });
    const ui::WidgetReport* w = h.report(ui::WidgetType::Label, "Coming soon");
    EXPECT_EQ(w != nullptr, c.shown) << c.name;
    if (w && c.shown) {
      EXPECT_LE(w->rect.max.y, banner.min.y) << c.name << ": above its banner";
    }
  }
}

TEST(ModeBanner, CaptureOptions) {
  LogCapture log;
  Hud hud = new_hud(CHOICE_MAPS, {}, true);
  hud.match_choices.map = "europe";
  const std::vector<std::string> live{"tour", "disasters", "Doom", "tour"};
  stage_mode_banners(hud, live, "doomsday");
  EXPECT_EQ(hud.mode_banners, std::vector<u8>{4});
  EXPECT_NE(log.text().find("--lobby-live: disasters is not doomsday, whiteout or flag"), std::string::npos);
  EXPECT_NE(log.text().find("--lobby-live: Doom is not doomsday, whiteout or flag"), std::string::npos);
  EXPECT_EQ(log.text().find("--lobby-live: tour"), std::string::npos);
  EXPECT_EQ(hud.match_choices.mode, sim::Mode::Doomsday);
  ASSERT_TRUE(hud.panel_toast);
  EXPECT_EQ(hud.panel_toast->until, std::numeric_limits<f64>::max());
  // An unknown tap name is ignored.
  const game::MatchChoices before = hud.match_choices;
  stage_mode_banners(hud, {}, "sprint");
  EXPECT_EQ(hud.match_choices, before);
}

// ---- the lobby's fitting

TEST(FitSetupToMode, EveryModeFromEveryOtherWritesAReadableExtra) {
  for (u8 from = 0; from < game::MODE_COUNT; ++from)
    for (u8 to = 0; to < game::MODE_COUNT; ++to)
      for (const std::string& map : CHOICE_MAPS) {
        game::LobbySetup s = classic_on(map, 12, 30);
        s.mode = from;
        s.sides = 1;
        s.team_count = 3;
        s.your_team = {true, 2};
        s.extra_win = 1;
        s.arrival_minute = 7;
        s.peace_on_arrival = true;
        ModeChoiceMemory memory;
        const game::LobbySetup fitted = fit_setup_to_mode(s, CHOICE_MAPS, to, &memory);
        EXPECT_EQ(fitted.mode, to);
        const net::LobbySettings settings = net::lobby_settings_from_setup(fitted, {}, {});
        const Result<net::LobbyExtra> read = net::read_lobby_extra(settings.extra);
        EXPECT_TRUE(read) << int(from) << " to " << int(to) << " on " << map << ": "
                          << (read ? std::string() : read.error().message());
        // Without a new mode only the map and the normalisations change.
        const game::LobbySetup kept = fit_setup_to_mode(fitted, CHOICE_MAPS, std::nullopt, nullptr);
        EXPECT_EQ(kept, fitted) << int(to) << " on " << map;
      }
}

}  // namespace
}  // namespace wq::hud
