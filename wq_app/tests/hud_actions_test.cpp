// The HUD's actions applied to a bot match in the window of this process (SDL's
// offscreen driver): each kind built so far on its own, then the list's order,
// its stop at a quit and at an error.
#include <algorithm>
#include <bit>

#include <gmock/gmock.h>

#include "wq_app/settings/lobbyprefs.h"
#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/fleet.h"
#include "wq_app/window/hud_actions.h"
#include "wq_app/window/match_start.h"
#include "wq_app/window/online_match.h"
#include "wq_audio/music_slot.h"
#include "wq_game/campaign/progress.h"
#include "wq_hud/campaign/pages/chapters.h"
#include "wq_hud/front/lobby/lobbyctl.h"
#include "wq_hud/panels/card_hand.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_platform/platform.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/map.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::app {
namespace {

using namespace test_support;
namespace ha = hud::hud_action;

class HudActions_ : public WindowFixture {
 protected:
  void SetUp() override {
    start({"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay"});
    steps(1);
    ASSERT_TRUE(w().session);
  }
  MatchSession& session() { return *w().session; }
  bool apply(hud::HudAction action) {
    Result<bool> r = apply_hud_action(w(), action);
    EXPECT_TRUE(r) << (r ? "" : r.error().chained());
    return r && *r;
  }
};

sim::Action spawn_at(u32 tile) { return sim::Action{sim::Action::Spawn{tile}}; }

TEST_F(HudActions_, AnOrderIsTheLocalRealmsIntentForTheNextTick) {
  ASSERT_EQ(session().local_realm, std::optional<u16>(1));
  session().pending.clear();
  EXPECT_FALSE(apply(ha::Order{spawn_at(7)}));
  EXPECT_THAT(session().pending, ::testing::ElementsAre(sim::Intent{1, spawn_at(7)}));
  // A spectator gives no orders.
  session().local_realm.reset();
  EXPECT_FALSE(apply(ha::Order{spawn_at(8)}));
  EXPECT_EQ(session().pending.size(), 1u);
}

TEST_F(HudActions_, SpeedLiftsThePauseAndThePauseToggles) {
  EXPECT_FALSE(apply(ha::TogglePause{}));
  EXPECT_TRUE(w().paused);
  EXPECT_FALSE(apply(ha::SetSpeed{2.0f}));
  EXPECT_FALSE(w().paused);
  EXPECT_EQ(w().game_speed, 2.0f);
  // A pause of the window (taken away) is lifted the same way.
  w().paused = w().paused_by_window = true;
  EXPECT_FALSE(apply(ha::TogglePause{}));
  EXPECT_FALSE(w().paused);
  EXPECT_FALSE(w().paused_by_window);
}

TEST_F(HudActions_, LookAtPutsTheTargetOnTheGroundAndZoomsInFromFarAway) {
  struct Case {
    f32 distance;
    std::optional<f32> zoom_target;
  };
  for (const Case& c : {Case{400.0f, std::nullopt}, Case{400.5f, 200.0f}, Case{120.0f, std::nullopt}}) {
    w().camera.distance = c.distance;
    w().camera_motion.zoom_target.reset();
    EXPECT_FALSE(apply(ha::LookAt{30.5f, 20.25f}));
    EXPECT_EQ(w().camera.target, view::ground_height_at(session().view, 30.5f, 20.25f)) << c.distance;
    EXPECT_EQ(w().camera_motion.zoom_target, c.zoom_target) << c.distance;
  }
}

TEST_F(HudActions_, FitCameraFramesTheWholeMap) {
  const sim::TileMap& map = *session().match.map;
  w().camera.distance = 30.0f;
  w().camera.yaw = 1.0f;
  EXPECT_FALSE(apply(ha::FitCamera{}));
  const render::Camera fitted = render::fit_camera(static_cast<f32>(map.width), static_cast<f32>(map.height));
  EXPECT_EQ(w().camera.target, fitted.target);
  EXPECT_EQ(w().camera.distance, fitted.distance);
  EXPECT_EQ(w().camera.yaw, fitted.yaw);
  // A running zoom stops only on the touch layout.
  for (const bool touch : {false, true}) {
    w().layout.touch_layouts = touch;
    w().camera_motion.zoom_target = 50.0f;
    EXPECT_FALSE(apply(ha::FitCamera{}));
    EXPECT_EQ(w().camera_motion.zoom_target.has_value(), !touch) << "touch " << touch;
  }
  w().layout.touch_layouts = false;
  w().camera_motion.zoom_target.reset();
}

TEST_F(HudActions_, APingMarksThePointAtTheMatchsTick) {
  session().view.silo_rings.clear();
  EXPECT_FALSE(apply(ha::PingMark{12.0f, 9.0f, 1}));
  ASSERT_EQ(session().view.silo_rings.size(), 1u);
  EXPECT_EQ(session().view.silo_rings[0].x, 12.0f);
  // A realm outside the list marks nothing.
  EXPECT_FALSE(apply(ha::PingMark{14.0f, 9.0f, 60000}));
  EXPECT_EQ(session().view.silo_rings.size(), 1u);
}

TEST_F(HudActions_, LeavingShowsTheFrontEndAndKeepsTheRendererForTheNextMatch) {
  for (hud::HudAction leave : {hud::HudAction{ha::LeaveMatch{}}, hud::HudAction{ha::QuitToHome{}}}) {
    if (!w().session) {
      ASSERT_TRUE(start_match(w(), quick_setup(w())));
    }
    log_.clear();
    w().paused = true;
    EXPECT_FALSE(apply(leave)) << leave.index();
    EXPECT_FALSE(w().session);
    EXPECT_TRUE(w().hud.menu_flag);
    EXPECT_TRUE(w().frame.front_end_shown);
    EXPECT_FALSE(w().paused);
    EXPECT_TRUE(w().renderer_slot.ready());
    // Actions of a match do nothing without one.
    EXPECT_FALSE(apply(ha::LookAt{1, 1}));
    EXPECT_FALSE(apply(ha::Order{spawn_at(1)}));
    steps(2);
  }
  ASSERT_TRUE(start_match(w(), quick_setup(w())));
  EXPECT_THAT(log_.text(), ::testing::Not(::testing::HasSubstr("the match waited")));
}

TEST_F(HudActions_, StartMatchConfirmsKeepsTheSetUpAndStartsFromItsChoices) {
  game::MatchSetup setup = quick_setup(w());
  setup.choices.seed = 4242;
  setup.choices.tribes = 7;
  setup.choices.no_nukes = true;
  setup.choices.instant_build = true;
  w().ui_cues.clear();
  EXPECT_FALSE(apply(ha::StartMatch{setup}));
  ASSERT_TRUE(w().session);
  const sim::Settings& s = session().match.settings;
  EXPECT_EQ(s.seed, 4242u);
  EXPECT_EQ(s.bots, 7u);
  EXPECT_TRUE(s.instant_build);
  EXPECT_THAT(s.disabled, ::testing::Contains(sim::UnitKind::MissileSilo));
  ASSERT_TRUE(w().last_setup);
  EXPECT_EQ(w().last_setup->choices.seed, 4242u);
  EXPECT_THAT(w().ui_cues, ::testing::ElementsAre(QueuedCue{.pan = 0, .kind = CUE_CONFIRM, .argument = 0, .origin = 0}));
  // The frame hands the cues to the audio engine, where the confirm outranks every other click.
  w().audio.interface_pacing.last_click.reset();
  w().audio.interface_pacing.family_last.clear();
  steps(1);
  EXPECT_TRUE(w().ui_cues.empty());
  ASSERT_FALSE(w().audio.interface_heard.empty());
  EXPECT_EQ(w().audio.interface_heard.back().note, "ui confirm site");

  // A map that cannot be loaded ends the list with the start's error; the match stays.
  const sim::Match* before = &session().match;
  setup.map = "nowhere";
  const Result<bool> failed = apply_hud_action(w(), ha::StartMatch{setup});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "loading map nowhere");
  EXPECT_EQ(&session().match, before);
}

TEST_F(HudActions_, SettingsFromTheChoices) {
  struct Case {
    std::string_view name;
    game::MatchChoices choices;
    u8 teams;
    std::optional<u8> team;
    std::optional<f64> side_win;
    u32 match_ticks;
  };
  auto choices = [](auto&& edit) {
    game::MatchChoices c;
    c.map = "switzerland";
    c.seed = 77;
    edit(c);
    return c;
  };
  const Case cases[] = {
      {"free for all", choices([](game::MatchChoices&) {}), 0, std::nullopt, std::nullopt, 0},
      {"teams, the one picked",
       choices([](game::MatchChoices& c) { c.sides = game::Sides::Teams, c.team_count = 3, c.your_team = 2; }), 3, 2, 75.0,
       0},
      {"humans versus the AI", choices([](game::MatchChoices& c) { c.sides = game::Sides::HumansVsAi, c.team_count = 3; }),
       0, std::nullopt, 60.0, 0},
      {"a clock of minutes", choices([](game::MatchChoices& c) { c.match_minutes = 12; }), 0, std::nullopt,
       std::nullopt, 7200},
      {"the world with fewer than 72 nations", choices([](game::MatchChoices& c) { c.map = "world", c.nations = 71; }),
       0, std::nullopt, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const sim::Settings s = settings_from_choices(sim::Settings{}, c.choices);
    EXPECT_EQ(s.teams, c.teams) << c.name;
    EXPECT_EQ(s.side_win_percent, c.side_win) << c.name;
    EXPECT_EQ(s.match_ticks, c.match_ticks) << c.name;
    if (c.team) {
      EXPECT_THAT(s.team_of, ::testing::ElementsAre(*c.team)) << c.name;
    }
  }
  // Without a pick (or with one beyond the teams) the seed alone gives the team.
  game::MatchChoices teams = choices([](game::MatchChoices& c) { c.sides = game::Sides::Teams, c.team_count = 3; });
  const auto drawn = settings_from_choices(sim::Settings{}, teams).team_of;
  teams.your_team = 3;
  EXPECT_EQ(settings_from_choices(sim::Settings{}, teams).team_of, drawn);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_LT(drawn[0], 3);
  // No nukes twice keeps one entry.
  sim::Settings held;
  held.disabled = {sim::UnitKind::MissileSilo};
  EXPECT_EQ(settings_from_choices(held, choices([](game::MatchChoices& c) { c.no_nukes = true; })).disabled.size(), 1u);
}

TEST_F(HudActions_, CentreCameraTurnsNorthOrFindsTheRealmOrFitsTheMap) {
  const sim::TileMap& map = *session().match.map;
  const render::Camera fitted = render::fit_camera(static_cast<f32>(map.width), static_cast<f32>(map.height));
  // Turned north only.
  w().camera.yaw = 1.0f;
  w().camera.target = {3, 0, 4};
  EXPECT_FALSE(apply(ha::CentreCamera{true}));
  EXPECT_EQ(w().camera.yaw, 0.0f);
  EXPECT_EQ(w().camera.target, (render::Vec3{3, 0, 4}));
  // Before the realm has land or a start there is nothing to centre on.
  session().view.realm_centroids.clear();
  session().match.players[1].start.reset();
  EXPECT_FALSE(apply(ha::CentreCamera{false}));
  EXPECT_EQ(w().camera.target, fitted.target);
  // Its start tile: the frame's focus request.
  const auto focus = [&]() -> std::optional<std::pair<f32, f32>> {
    if (!w().camera_motion.focus) return std::nullopt;
    return std::pair{w().camera_motion.focus->x, w().camera_motion.focus->z};
  };
  const u32 tile = 5 * map.width + 9;
  session().match.players[1].start = tile;
  EXPECT_FALSE(apply(ha::CentreCamera{false}));
  EXPECT_EQ(focus(), (std::pair{9.5f, 5.5f}));
  // Its name label wins over the start; the frame flies the camera there, to 300.
  session().view.realm_centroids.push_back({20.0f, 1, 12.0f});
  EXPECT_FALSE(apply(ha::CentreCamera{false}));
  EXPECT_EQ(focus(), (std::pair{20.0f, 12.0f}));
  w().camera_motion.zoom_target.reset();
  steps(1);
  EXPECT_EQ(focus(), std::nullopt) << "applied once";
  EXPECT_EQ(w().camera_motion.zoom_target, 300.0f);
  EXPECT_EQ(w().camera.target, view::ground_height_at(session().view, 20.0f, 12.0f));
  // A spectator's camera is fitted.
  session().local_realm.reset();
  EXPECT_FALSE(apply(ha::CentreCamera{false}));
  EXPECT_EQ(w().camera.target, fitted.target);
}

TEST_F(HudActions_, FullScreenSwitchesTheWindowAndBothStates) {
  for (bool on : {true, true, false}) {
    log_.clear();
    EXPECT_FALSE(apply(ha::SetFullScreen{on}));
    EXPECT_EQ(w().hud.full_screen_chosen, on);
    EXPECT_EQ(w().hud.full_screen_applied, on);
    EXPECT_THAT(log_.text(), ::testing::HasSubstr(on ? "window: full screen" : "window: in a window"));
  }
}

TEST_F(HudActions_, ASoundIsQueuedWithItsPan) {
  w().ui_cues.clear();
  EXPECT_FALSE(apply(ha::Sound{std::bit_cast<u32>(-0.25f), 4, 1}));
  EXPECT_THAT(w().ui_cues, ::testing::ElementsAre(QueuedCue{.pan = -0.25f, .kind = 4, .argument = 1, .origin = 0}));
}

TEST_F(HudActions_, SelectingAUnitAndEveryWarship) {
  EXPECT_FALSE(apply(ha::Select{3}));
  EXPECT_EQ(session().controls.selected_unit, std::optional<u32>(3));
  EXPECT_FALSE(apply(ha::Select{std::nullopt}));
  EXPECT_FALSE(session().controls.selected_unit);

  // No warship: a hint. Then one, then three: the feed line's number and words.
  sim::Match& m = session().match;
  EXPECT_FALSE(apply(ha::SelectWarships{}));
  ASSERT_TRUE(w().hud.hint);
  EXPECT_EQ(w().hud.hint->text, "You have no warships");
  std::vector<u32> ships;
  auto add_ship = [&](u16 owner) {
    sim::Unit u;
    u.kind = sim::UnitKind::Warship;
    u.owner = owner;
    u.index = static_cast<u32>(m.units.size());
    u.data = sim::UnitData::Warship{};
    m.units.push_back(std::move(u));
    return static_cast<u32>(m.units.size() - 1);
  };
  ships.push_back(add_ship(1));
  add_ship(2);
  w().hud.tool_locked = true;
  EXPECT_FALSE(apply(ha::SelectWarships{}));
  EXPECT_EQ(w().hud.messages.back().text, "1 warship selected; tap the sea to send it");
  EXPECT_FALSE(w().hud.tool_locked) << "the tool lock is released";
  ships.push_back(add_ship(1));
  ships.push_back(add_ship(1));
  EXPECT_FALSE(apply(ha::SelectWarships{}));
  EXPECT_EQ(w().hud.messages.back().text, "3 warships selected; tap the sea to send them");
  EXPECT_EQ(selected_fleet(session().fleet, session().controls.selected_unit, m, 1), ships);
}

// The frame's own cues reach the audio engine beside the HUD's: arming a tool
// sounds "select", putting it away "back".
TEST_F(HudActions_, TheInterfacesStateCuesReachTheAudioEngine) {
  // Frames here may come faster than the gap between two clicks: each check
  // starts with the pacing's clicks forgotten.
  auto handed = [&](const char* note) {
    const std::vector<audio::SoundCommand>& heard = w().audio.interface_heard;
    return std::any_of(heard.begin(), heard.end(), [note](const audio::SoundCommand& c) { return c.note == note; });
  };
  w().audio.interface_pacing.last_click.reset();
  w().audio.interface_heard.clear();
  session().controls.tool = ArmedTool{TOOL_LASERS, 0};
  steps(1);
  EXPECT_TRUE(handed("ui select watch"));
  w().audio.interface_pacing.last_click.reset();
  w().audio.interface_heard.clear();
  session().pending.clear();
  session().controls.tool = ArmedTool{};
  steps(1);
  EXPECT_TRUE(handed("ui back watch"));
}

TEST_F(HudActions_, BackIsTheEscapeKey) {
  session().controls.tool = ArmedTool{TOOL_LASERS, 0};
  EXPECT_FALSE(apply(ha::Back{}));
  EXPECT_EQ(session().controls.tool, ArmedTool{});
  // On the front page without a match it ends the run.
  EXPECT_FALSE(apply(ha::LeaveMatch{}));
  EXPECT_TRUE(apply(ha::Back{}));
}

TEST_F(HudActions_, HelpOpensAtItsTopicAndAnOfflineLobbyRequestIsDropped) {
  EXPECT_FALSE(apply(ha::OpenGlossary{"fronts"}));
  EXPECT_EQ(w().hud.open_sheet, 4);
  EXPECT_EQ(w().hud.help_target, "fronts");
  w().ui_cues.clear();
  EXPECT_FALSE(apply(hud::lobby_hud_action(hud::lobby_action::Join{hud::lobby_action::ByCode{"AB12C"}, std::nullopt})));
  EXPECT_FALSE(apply(ha::Lobby{}));
  EXPECT_TRUE(w().ui_cues.empty()) << "a join makes no confirm sound";
  // The lobby's start is confirmed by its sound before it is dropped offline.
  EXPECT_FALSE(apply(hud::lobby_hud_action(hud::lobby_action::StartMatch{})));
  EXPECT_THAT(w().ui_cues, ::testing::ElementsAre(QueuedCue{.kind = CUE_CONFIRM}));
  EXPECT_FALSE(w().online);
}

TEST_F(HudActions_, TheCulturePickIsKeptInTheLobbyFile) {
  const fs::path lobby = dir_ / "lobby.json";
  w().saved_settings.lobby_path = lobby;
  game::MatchSetup setup;
  struct Case {
    u8 culture;
    u8 saved;  // in the file afterwards
  };
  // 254 is no choice: the file keeps the last pick; a random pick (255) is kept as such.
  const Case cases[] = {
      {3, 3}, {game::LOBBY_CULTURE_NONE, 3}, {game::LOBBY_CULTURE_RANDOM, game::LOBBY_CULTURE_RANDOM}};
  for (const Case& c : cases) {
    setup.culture = c.culture;
    w().last_setup = setup;
    w().ui_cues.clear();
    EXPECT_FALSE(apply(ha::SaveCulturePick{}));
    EXPECT_THAT(w().ui_cues, ::testing::ElementsAre(QueuedCue{.kind = CUE_CONFIRM}));
    EXPECT_EQ(load_lobby_prefs(lobby).culture, c.saved) << int(c.culture);
  }
  // A file that cannot be written is a warning.
  fs::create_directories(dir_ / "blocked" / "lobby.json");
  w().saved_settings.lobby_path = dir_ / "blocked" / "lobby.json";
  log_.clear();
  EXPECT_FALSE(apply(ha::SaveCulturePick{}));
  EXPECT_THAT(log_.text(), ::testing::HasSubstr("could not save the culture pick to " +
                                                (dir_ / "blocked" / "lobby.json").string() + ": "));
}

TEST_F(HudActions_, ThePathChooserOpensWhereTheRealmHasAPathToChoose) {
  sim::Match& m = session().match;
  const auto city = static_cast<u8>(sim::UnitKind::City), post = static_cast<u8>(sim::UnitKind::DefensePost);
  m.realm_rules[1].research = 0;
  EXPECT_FALSE(apply(ha::ChoosePath{static_cast<u8>(sim::UnitKind::Warship)}));
  EXPECT_FALSE(w().hud.path_chooser) << "a kind without paths";
  EXPECT_FALSE(apply(ha::ChoosePath{city}));
  EXPECT_FALSE(w().hud.path_chooser) << "no path open to the realm yet";
  m.realm_rules[1].research = ~0u;
  EXPECT_FALSE(apply(ha::ChoosePath{city}));
  EXPECT_EQ(w().hud.path_chooser, (hud::Hud::PathChooser{city, false}));
  // Open on the kind already: it stays as it was.
  const u8 slot = *sim::building_slot(sim::UnitKind::City);
  m.realm_rules[1].picks[slot] = sim::kind_picks_in_match(m, sim::UnitKind::City)[0];
  EXPECT_TRUE(path_pick_allowed(w().hud.path_chooser, m, 1, city));
  EXPECT_EQ(w().hud.path_chooser, (hud::Hud::PathChooser{city, false}));
  // A fixed path opens the chooser even without the research.
  m.realm_rules[1].research = 0;
  m.realm_rules[1].picks[*sim::building_slot(sim::UnitKind::DefensePost)] =
      sim::kind_picks_in_match(m, sim::UnitKind::DefensePost)[1];
  EXPECT_FALSE(apply(ha::ChoosePath{post}));
  EXPECT_EQ(w().hud.path_chooser, (hud::Hud::PathChooser{post, true}));
}

// A card dropped on the world while the match is paused or waits for its
// start shows why, sends nothing and puts the card back.
TEST_F(HudActions_, AWorldTapWhilePausedOrWaitingShowsItsSentence) {
  struct Case {
    std::string_view name;
    bool paused, waiting;
    std::string_view text;
  };
  const Case cases[] = {
      {"paused", true, false, "The match is paused."},
      {"before the start", false, true, "Wait for the start."},
  };
  for (const Case& c : cases) {
    w().paused = c.paused;
    if (c.waiting) session().match.gate = sim::GateState{};
    session().pending.clear();
    w().hud.hand.drag.kind = hud::HandDragKind::Dragging;
    w().hud.aim_mode = static_cast<u8>(hud::AimMode::CultureItem);
    EXPECT_FALSE(apply(ha::TapAt{100, 100})) << c.name;
    EXPECT_TRUE(session().pending.empty()) << c.name;
    ASSERT_TRUE(w().hud.refusal_caption) << c.name;
    EXPECT_EQ(w().hud.refusal_caption->text, c.text) << c.name;
    EXPECT_EQ(w().hud.hand.drag.kind, hud::HandDragKind::Idle) << c.name;
    EXPECT_EQ(w().hud.aim_mode, 0) << c.name;
    ASSERT_TRUE(w().hud.tap_mark) << c.name;
    EXPECT_EQ(w().hud.tap_mark->at, (ui::Pos2{100, 100})) << c.name;
    w().hud.tap_mark.reset();
    w().paused = false;
    session().match.gate.reset();
  }
}

TEST_F(HudActions_, TheListStopsAtAQuitOrAnErrorAndDropsTheRest) {
  struct Case {
    std::string_view name;
    hud::HudAction stop;
    bool closes;
    std::string_view error;  // empty: none
  };
  const Case cases[] = {
      {"quit", ha::Quit{}, true, ""},
      {"a refused request", ha::OpenChapter{"ch1"}, false, "no campaign mission \"ch1\""},
  };
  // The open chapter of this list has no mission: opening it is refused.
  hud::campaign::use_chapter_list(std::vector<hud::campaign::Chapter>{{"The Hat", "ch1", 1}});
  for (const Case& c : cases) {
    session().pending.clear();
    hud::HudActions list{ha::Order{spawn_at(3)}, c.stop, ha::Order{spawn_at(4)}};
    const Result<bool> r = apply_hud_actions(w(), list);
    EXPECT_TRUE(list.empty()) << c.name;
    if (c.error.empty()) {
      ASSERT_TRUE(r) << c.name;
      EXPECT_EQ(*r, c.closes) << c.name;
    } else {
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error().message(), c.error);
    }
    EXPECT_THAT(session().pending, ::testing::ElementsAre(sim::Intent{1, spawn_at(3)})) << c.name;
  }
  hud::campaign::use_chapter_list(std::nullopt);
}

TEST_F(HudActions_, AChapterWithTheEmptyListIsLockedAndTheRunGoesOn) {
  w().ui_cues.clear();
  EXPECT_FALSE(apply(ha::OpenChapter{"ch1"}));
  EXPECT_NE(log_.text().find("campaign chapter ch1 is locked"), std::string::npos) << log_.text();
  EXPECT_TRUE(w().ui_cues.empty());
  EXPECT_TRUE(w().session) << "the match goes on";
}

TEST_F(HudActions_, AnOpenChapterEndsTheRunWithItsMissingMission) {
  hud::campaign::use_chapter_list(std::vector<hud::campaign::Chapter>{{"The Hat", "ch1", 1}, {"Tribes", "ch2", 2}});
  w().ui_cues.clear();
  // The second chapter is locked; the first is open.
  EXPECT_FALSE(apply(ha::OpenChapter{"ch2"}));
  EXPECT_NE(log_.text().find("campaign chapter ch2 is locked"), std::string::npos);
  hud::HudActions list{ha::OpenChapter{"ch1"}, ha::SetSpeed{4}};
  const Result<bool> r = apply_hud_actions(w(), list);
  hud::campaign::use_chapter_list(std::nullopt);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "no campaign mission \"ch1\"");
  EXPECT_THAT(w().ui_cues, ::testing::ElementsAre(QueuedCue{.kind = CUE_CONFIRM}));
  EXPECT_NE(w().game_speed, 4.0f) << "the rest of the list is dropped";
}

// A chapter is checked against campaign.json of the roaming data folder, read
// again at the request: the first chapter done there opens the second.
TEST_F(HudActions_, AChapterIsCheckedAgainstTheRoamingFolderReadAgain) {
  hud::campaign::use_chapter_list(std::vector<hud::campaign::Chapter>{{"The Hat", "ch1", 1}, {"Tribes", "ch2", 2}});
  const std::optional<std::filesystem::path> roaming = platform::roaming_dir();
  ASSERT_TRUE(roaming);
  ASSERT_EQ(roaming->parent_path(), dir_ / "config");
  game::CampaignProgress done;
  done.missions["ch1"].done = true;
  ASSERT_TRUE(game::save_campaign_progress(done, *roaming / "campaign.json"));
  w().hud.campaign_page_state.persist = true;
  w().hud.campaign_page_state.progress = game::CampaignProgress{};  // what the page held before
  const Result<bool> r = apply_hud_action(w(), ha::OpenChapter{"ch2"});
  hud::campaign::use_chapter_list(std::nullopt);
  ASSERT_FALSE(r) << "the second chapter is open now, and this build holds no mission for it";
  EXPECT_EQ(r.error().message(), "no campaign mission \"ch2\"");
  ASSERT_TRUE(w().hud.campaign_page_state.progress);
  EXPECT_TRUE(w().hud.campaign_page_state.progress->missions.at("ch1").done) << "the page holds what was read";
}

TEST_F(HudActions_, TheCampaignScenesRequests) {
  EXPECT_FALSE(apply(ha::CampaignScene{0, "ch3"}));
  EXPECT_NE(log_.text().find("campaign chapter ch3 is locked or unknown"), std::string::npos) << log_.text();
  EXPECT_TRUE(w().session);
  // The end scene wants a campaign run: without one it is logged and nothing starts.
  EXPECT_FALSE(apply(ha::CampaignScene{3, ""}));
  EXPECT_NE(log_.text().find("bunker: the end scene needs a campaign match"), std::string::npos) << log_.text();
  EXPECT_FALSE(w().hud.cutscene);
  // The close leaves the match for the campaign page, the scene's music fading
  // out over 2 s.
  w().hud.cutscene = hud::Cutscene{};
  w().audio.engine.music = std::make_shared<audio::MusicSlot>();
  const audio::SharedCursor song = w().audio.engine.music->cursor;
  EXPECT_FALSE(apply(ha::CampaignScene{2, ""}));
  EXPECT_FALSE(w().audio.engine.music);
  EXPECT_EQ(song->fade_out_frames.load(), 88200u);
  EXPECT_FALSE(w().hud.cutscene);
  EXPECT_FALSE(w().session);
  EXPECT_TRUE(w().hud.menu_flag);
  EXPECT_EQ(w().hud.menu_page, 4);
}

// The hand of culture cards in a cultures match: the local realm starts on
// open land and the spawn phase is run out.
class HandInTheWindow : public WindowFixture {
 protected:
  void begin(const char* culture) {
    start({"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay",
           "--spawn-seconds", "4", "--cultures", "on", "--culture", culture});
    steps(1);
    ASSERT_TRUE(w().session);
    home_ = open_land();
    session().pending.push_back({me(), spawn_at(home_)});
    run_past_spawn();
    ASSERT_FALSE(m().spawn_phase);
    ASSERT_EQ(m().tile_owner[home_], me());
  }
  MatchSession& session() { return *w().session; }
  sim::Match& m() { return session().match; }
  u16 me() { return *session().local_realm; }
  bool apply(hud::HudAction action) {
    Result<bool> r = apply_hud_action(w(), action);
    EXPECT_TRUE(r) << (r ? "" : r.error().chained());
    return r && *r;
  }
  // The middle of the only card of the fan.
  ui::Pos2 only_card() {
    const sim::CultureCard* card = sim::culture_by_id(m().players[me()].culture);
    const hud::HandLayout l = hud::card_hand_layout(w().gui->screen_rect(), card->max_charges);
    return hud::fan_pose(l, 1, 0, false).centre;
  }
  void click(ui::Pos2 at, ui::Pos2 release_at) {
    push_pointer(SDL_MOUSEBUTTONDOWN, at);
    steps(1);
    push_pointer(SDL_MOUSEMOTION, release_at);
    steps(1);
    push_pointer(SDL_MOUSEBUTTONUP, release_at);
    steps(1);
  }
  std::vector<sim::ItemTarget> items_sent() {
    std::vector<sim::ItemTarget> out;
    for (const sim::Intent& i : session().pending)
      if (const auto* use = std::get_if<sim::actions::UseItem>(&i.action.value)) out.push_back(use->target);
    return out;
  }
  // A drop of the dragged card at the point, as the hand sends it.
  void drop_at(ui::Pos2 at) {
    w().hud.hand.drag.kind = hud::HandDragKind::Dragging;
    w().hud.aim_mode = static_cast<u8>(hud::AimMode::CultureItem);
    EXPECT_FALSE(apply(hud::hud_action::TapAt{at.x, at.y}));
  }
  u32 home_ = 0;
};

TEST_F(HandInTheWindow, TwoClicksWithinSixPointsPlayDatesAndMilk) {
  begin("Egypt");
  w().paused = true;  // the order waits for its tick
  sim::item_charges(m().players[me()]) = 1;
  const ui::Pos2 at = only_card();
  push_pointer(SDL_MOUSEMOTION, at);
  steps(2);
  click(at, {at.x + 4, at.y + 4});
  EXPECT_EQ(w().hud.aim_mode, static_cast<u8>(hud::AimMode::CultureItem)) << "the first click arms the item";
  EXPECT_TRUE(items_sent().empty());
  click(at, at);
  EXPECT_EQ(items_sent(), std::vector<sim::ItemTarget>{sim::ItemTarget::Nothing{}});
}

TEST_F(HandInTheWindow, ASecondChargeDealsOnce) {
  begin("Egypt");
  w().paused = true;
  sim::item_charges(m().players[me()]) = 1;
  // Wait for the hand to have drawn the one card: a loaded machine may present
  // a frame without the interface pass.
  const auto hand_holds = [&](u8 charges) {
    for (int i = 0; i < 50 && !(w().hud.hand.seen && w().hud.hand.last_charges == charges); ++i) steps(1);
    return w().hud.hand.seen && w().hud.hand.last_charges == charges;
  };
  ASSERT_TRUE(hand_holds(1));
  steps(1);
  const auto deals = [&] {
    usize n = 0;
    for (const audio::SoundCommand& c : w().audio.interface_heard) n += c.note.find("deal") != std::string::npos;
    return n;
  };
  w().audio.interface_heard.clear();
  // The first card's deal may have sounded a moment ago on the window's clock,
  // and deals closer than the pacing's interval are dropped: a fast machine
  // gets here within it. The next deal comes after a quiet spell.
  w().audio.interface_pacing.family_last.erase("deal");
  sim::item_charges(m().players[me()]) = 2;
  ASSERT_TRUE(hand_holds(2));
  steps(2);
  EXPECT_EQ(deals(), 1u);
  EXPECT_TRUE(w().hud.hand.fly_in_start) << "the new card flies in";
}

TEST_F(HandInTheWindow, AHussarsDropOnAnOwnAttacksLabelRidesWithIt) {
  begin("Poland");
  u16 foe = 0;
  for (u16 id = 1; id < m().players.size() && foe == 0; ++id)
    if (id != me() && m().players[id].alive) foe = id;
  ASSERT_NE(foe, 0);
  const std::optional<ui::Pos2> at = camera_over(home_);
  ASSERT_TRUE(at);
  sim::AttackState a;
  a.id = 4321;
  a.attacker = me();
  a.target = foe;
  a.troops = 100;
  m().attacks.push_back(a);
  session().screen.front_labels = {{.troops = 100, .x = at->x + 10, .y = at->y, .attacker = me(), .target = foe}};
  session().pending.clear();
  drop_at(*at);
  EXPECT_EQ(items_sent(), std::vector<sim::ItemTarget>{sim::ItemTarget::Attack{4321}});
}

TEST_F(HandInTheWindow, ADroppedParadeFiresAndNeverStopsToChooseASilo) {
  begin("north-korea");
  const sim::TileMap& map = *m().map;
  std::vector<u32> silos;
  for (const u32 t : {home_ - 3, home_ + 1}) {
    ASSERT_EQ(m().tile_owner[t], me());
    silos.push_back(sim::testing::put_structure(m(), me(), sim::UnitKind::MissileSilo, t));
    m().ready_rounds[t] = 2;
  }
  // The other realm's land nearest home, and both places on one screen.
  std::optional<u32> target;
  u64 best = ~u64{0};
  const auto d2 = [&](u32 t) {
    const i64 dx = i64{t % map.width} - i64{home_ % map.width}, dz = i64{t / map.width} - i64{home_ / map.width};
    return static_cast<u64>(dx * dx + dz * dz);
  };
  for (u32 t = 0; t < map.tile_count(); ++t)
    if (map.is_land(t) && m().tile_owner[t] != 0 && m().tile_owner[t] != me() && d2(t) < best) {
      target = t;
      best = d2(t);
    }
  ASSERT_TRUE(target);
  ASSERT_TRUE(camera_over(home_, 40.0f + 2.5f * std::sqrt(static_cast<f32>(best))));
  const auto screen_of = [&](u32 tile) -> std::optional<ui::Pos2> {
    const auto px =
        tile_to_screen(session().view, w().camera, w().surface_config.width, w().surface_config.height, tile);
    if (!px) return std::nullopt;
    return ui::Pos2{px->x / w().gui->pixels_per_point(), px->y / w().gui->pixels_per_point()};
  };
  const std::optional<ui::Pos2> silo_at = screen_of(home_ + 1), target_at = screen_of(*target);
  ASSERT_TRUE(silo_at && target_at);
  // Beside a silo the drop is not taken as choosing it: it fires there, which
  // is the realm's own land, so the card goes back and nothing is sent.
  session().pending.clear();
  drop_at(*silo_at);
  EXPECT_FALSE(w().hud.chosen_silo);
  EXPECT_TRUE(items_sent().empty());
  ASSERT_TRUE(w().hud.notice);
  EXPECT_EQ(w().hud.notice->text, "that is your own land");
  // At the other realm it fires from the stocked silo nearest the target.
  drop_at(*target_at);
  const u64 d0 = sim::sq_tile_distance(map, m().units[silos[0]].tile, *target);
  const u64 d1 = sim::sq_tile_distance(map, m().units[silos[1]].tile, *target);
  const u32 nearest = d1 < d0 ? silos[1] : silos[0];
  EXPECT_EQ(items_sent(), (std::vector<sim::ItemTarget>{sim::ItemTarget::SiloAt{nearest, *target}}));
}

}  // namespace
}  // namespace wq::app
