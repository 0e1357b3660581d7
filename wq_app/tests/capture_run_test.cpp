// The capture run in this process, on SDL's offscreen driver: small matches of
// switzerland at 16x, few bots, short pre-rolls, small pictures. Each run's
// lines, its log and its picture are read back; a watcher looks at the world
// before the first tick and before the outputs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "wq_app/captures/anim_frames.h"
#include "wq_app/captures/capture_gpu.h"
#include "wq_app/captures/capture_run.h"
#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/hull_scenes.h"
#include "wq_app/captures/option_words.h"
#include "wq_app/captures/phone_net_pages.h"
#include "wq_app/captures/sheets.h"
#include "wq_app/headless/match_options.h"
#include "wq_app/window/online_test_pages.h"
#include "wq_app/testing/window_fixture.h"
#include "wq_app/tests/capture_suite.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/replay.h"
#include "wq_hud/art/invader_badges.h"
#include "wq_hud/campaign/scenes/cutscene.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/help/topics.h"
#include "wq_hud/hud.h"
#include "wq_hud/target_state.h"
#include "wq_hud/testing/menu_harness.h"
#include "wq_net/client/online_session.h"
#include "wq_net/lockstep/pause.h"
#include "wq_platform/platform.h"
#include "wq_platform/testing/loopback_server.h"
#include "wq_platform/testing/temp_folder.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::app {
namespace {

using test_support::LogCapture;
using test_support::Shot;
using test_support::TempDir;
using ::testing::HasSubstr;

struct CaptureOutcome {
  Result<void> result;
  std::vector<std::string> lines;
  std::string log;
  std::optional<u32> built_tick, drawn_tick, animated_tick;
  render::Camera camera;  // as framed
  std::pair<f32, f32> map_middle;
  std::vector<sim::Intent> built_pending;
  std::vector<std::string> humans;
  bool spawn_phase_after_roll = false;
  u32 spawn_phase_ticks = 0;
  u32 map_width = 0;
  // The interface as staged, before the outputs.
  u8 open_panel = 0, menu_page = 0;
  bool sound_unavailable = false;  // the Settings page's "no sound this run"
  bool front_end = false, pause_open = false;
  u8 help_topic = 0;
  i8 research_pinned = -1;
  u32 research_fresh = 0;  // the Research screen's finished projects not yet seen
  std::optional<hud::RingTarget> ring;
  std::optional<u16> hud_player;
  std::vector<sim::Intent> drawn_pending;
  std::optional<u8> gate_phase;
  u32 airports = 0;
  std::optional<sim::UnitKind> selected_kind;
  bool path_sheet = false;
  u8 aim_mode = 0;
  bool every_row = false, quick = false, locked = false, select_ships = false;
  f64 player_gold = 0;
  // The front end's update banner, Updates sheet and vote card as staged.
  hud::UpdateSection update;
  hud::ReleaseNotesState notes;
  hud::PollState poll;
  bool update_url_locked = false;
  bool online_hand = false;  // a culture hand dealt in the match
  bool beam_picture = false;  // the "excuse_me" picture registered
  hud::HandState hand;
  u8 player_charges = 0;
  u32 second_tap_hints = 0;
  // The touch aim as staged: the reticle's point and record, the last send, the sent refusal.
  std::optional<std::pair<f32, f32>> touch_aim;
  bool beam_face = false;  // the beam notice's picture is loaded
  hud::TargetState target;
  std::optional<std::string> send_message;
  // The online client and its pause as staged; the HUD player's realm kind.
  bool online = false;
  std::optional<net::PauseState> pause;
  // The online client's page state as staged: its server, round trip and whether it is in a match.
  std::optional<std::string> net_server;
  std::optional<u64> net_round_trip;
  bool net_playing = false;
  std::optional<sim::RealmKind> player_kind;
  std::optional<usize> pager_front;  // the culture pager's front card
  std::optional<hud::NetFormPage> net_form;  // the Multiplayer page's form
  bool contains(std::string_view text) const {
    return std::ranges::any_of(lines, [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  std::string closing() const {
    for (const std::string& l : lines)
      if (l.starts_with("wrote ")) return l;
    return {};
  }
};

class CaptureRun : public test_support::CaptureSuite {
 protected:
  static fs::path out(std::string_view name) { return *dir_ / "out" / name; }

  // A small match: switzerland at 16x, 4 bots, no nations, 320 by 180.
  // The small match's set-up, but for what `more` gives itself (an option is given once).
  static std::vector<std::string> small(std::vector<std::string> more) {
    static const std::pair<const char*, const char*> set_up[] = {
        {"--map", "switzerland"}, {"--res", "16x"}, {"--bots", "4"}, {"--nations", "0"}, {"--seed", "7"}, {"--size", "320x180"}};
    std::vector<std::string> args;
    for (const auto& [option, value] : set_up)
      if (std::ranges::find(more, option) == more.end()) args.insert(args.end(), {option, value});
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  static CaptureOutcome capture(const std::vector<std::string>& args, const fs::path& path) {
    CaptureOutcome r;
    LogCapture log;
    CaptureEnv env;
    env.out = [&r](std::string_view line) { r.lines.emplace_back(line); };
    env.watch = [&r](const CaptureWorld& w, std::string_view step) {
      const sim::Match& m = w.match();
      if (step == "built") {
        r.built_tick = m.tick;
        r.built_pending = w.session->pending;
        r.humans = m.settings.humans;
        r.spawn_phase_ticks = m.settings.spawn_phase_ticks;
        r.map_width = m.map->width;
      } else if (step == "animated") {
        r.animated_tick = m.tick;
      } else {
        r.drawn_tick = m.tick;
        r.camera = w.camera;
        r.open_panel = w.hud.open_sheet;
        r.sound_unavailable = w.hud.sound_unavailable;
        r.menu_page = w.hud.menu_page;
        r.front_end = w.hud.menu_flag;
        r.pause_open = w.hud.pause_open;
        r.help_topic = w.hud.help_topic;
        r.research_pinned = w.hud.research.selected;
        r.research_fresh = w.hud.research.fresh;
        r.ring = w.hud.click_prompt;
        r.hud_player = w.hud_player;
        r.drawn_pending = w.session->pending;
        r.every_row = w.hud.show_every_row;
        r.quick = w.hud.quick_attack;
        r.locked = w.hud.tool_locked;
        r.select_ships = w.hud.select_ships_mode;
        if (w.selected_unit && *w.selected_unit < m.units.size()) r.selected_kind = m.units[*w.selected_unit].kind;
        r.path_sheet = w.hud.heritage_sheet.has_value();
        r.aim_mode = w.hud.aim_mode;
        if (m.gate) r.gate_phase = m.gate->phase;
        if (w.hud_player) {
          r.player_gold = m.players[*w.hud_player].gold;
          r.player_charges = sim::item_charges(m.players[*w.hud_player]);
          for (const sim::Unit& u : m.units)
            r.airports += u.alive && u.owner == *w.hud_player && u.kind == sim::UnitKind::Airport;
        }
        r.map_middle = {static_cast<f32>(m.map->width) / 2, static_cast<f32>(m.map->height) / 2};
        r.update = w.hud.update_section;
        r.notes = w.hud.release_notes;
        r.poll = w.hud.poll;
        r.update_url_locked = w.hud.update_url_locked;
        r.online_hand = w.hud.culture_screen && w.hud.culture_screen->timed;
        r.beam_picture = w.hud.beam_picture.has_value();
        r.hand = w.hud.hand;
        r.second_tap_hints = w.hud.second_tap_hints;
        r.touch_aim = w.hud.touch_aim;
        r.beam_face = w.hud.beam_picture.has_value();
        r.target = w.hud.target;
        if (w.hud.send_message) r.send_message = w.hud.send_message->text;
        r.online = w.hud.online_status.has_value() && w.hud.net && w.hud.net->view;
        if (r.online && w.hud.net->view->pause) r.pause = w.hud.net->view->pause->state;
        if (r.online) {
          const net::SessionView& v = *w.hud.net->view;
          r.net_server = v.server;
          r.net_round_trip = v.round_trip_ms;
          r.net_playing = std::holds_alternative<net::session_status::Playing>(v.status);
        }
        if (w.hud_player) r.player_kind = m.players[*w.hud_player].kind;
        if (w.hud.culture_screen) r.pager_front = w.hud.culture_screen->front_card;
        if (w.hud.net) r.net_form = w.hud.net->form;
      }
    };
    std::vector<std::string> line = {"--capture", path.string()};
    line.insert(line.end(), args.begin(), args.end());
    const Options o = test_support::options_of(line);
    r.result = capture_run(o, path, env);
    r.log = log.text();
    return r;
  }
};

TEST_F(CaptureRun, NoPreRollClosesAfterTheSettleTicks) {
  const CaptureOutcome r = capture(small({"--ticks", "0"}), out("zero.png"));
  ASSERT_TRUE(r.result) << r.result.error().chained();
  EXPECT_THAT(r.log, HasSubstr("0 ticks in "));
  EXPECT_EQ(r.built_tick, 0u);
  EXPECT_EQ(r.drawn_tick, 40u);
  EXPECT_THAT(r.closing(), ::testing::MatchesRegex("wrote .*zero.png \\([0-9]+ players alive, tick 40, hash [0-9a-f]{16}\\)"));
  EXPECT_TRUE(r.contains("front: "));
  EXPECT_TRUE(r.contains("instances: "));
  EXPECT_TRUE(r.contains("ground: "));
  const Shot shot = test_support::read_shot(out("zero.png"));
  EXPECT_EQ(shot.width, 320);
  EXPECT_EQ(shot.height, 180);
}

TEST_F(CaptureRun, TheFocusFallsBackAndSettles) {
  // No attack runs in the spawn phase: the front and air focuses fall back to
  // the structure search with their word, which matches no kind.
  for (const char* kind : {"front", "air"}) {
    const CaptureOutcome r = capture(small({"--ticks", "0", "--focus-kind", kind, "--focus-city", "150"}), out("f.png"));
    ASSERT_TRUE(r.result) << r.result.error().chained();
    EXPECT_FALSE(r.contains("focused")) << kind;
    EXPECT_EQ(r.drawn_tick, 40u) << kind;
    EXPECT_EQ((std::pair{r.camera.target.x, r.camera.target.z}), r.map_middle) << kind << ": the whole map";
  }
  const CaptureOutcome burg = capture(small({"--ticks", "0", "--focus-kind", "Wanderburg", "--focus-city", "80"}),
                                      out("burg.png"));
  ASSERT_TRUE(burg.result);
  EXPECT_EQ(burg.drawn_tick, 2u) << "two settle ticks for another word";
  const CaptureOutcome tilted = capture(small({"--ticks", "0", "--focus", "40,30,120,86,-90"}), out("tilt.png"));
  ASSERT_TRUE(tilted.result);
  EXPECT_FLOAT_EQ(tilted.camera.pitch, 1.5f);
  EXPECT_NEAR(tilted.camera.yaw, 4.712389f, 1e-6f);
  EXPECT_EQ(tilted.camera.distance, 120.0f);
  EXPECT_EQ((std::pair{tilted.camera.target.x, tilted.camera.target.z}), (std::pair{40.0f, 30.0f}));
}

TEST_F(CaptureRun, TheSpawnPhaseIsShortUnlessAsked) {
  const CaptureOutcome quick = capture(small({"--ticks", "5"}), out("quick.png"));
  ASSERT_TRUE(quick.result);
  EXPECT_EQ(quick.spawn_phase_ticks, 3u);
  const CaptureOutcome held = capture(small({"--ticks", "100", "--spawn-seconds", "30"}), out("held.png"));
  ASSERT_TRUE(held.result);
  EXPECT_EQ(held.spawn_phase_ticks, 300u) << "a longer spawn phase than the pre-roll shows itself";
}

// What the capture's options point at must be in the picture or on the map,
// and a replay plays its own set-up: each refusal ends the run before a
// picture is written, with the sentence that names the option.
TEST_F(CaptureRun, OptionsThatPointNowhereOrSetUpAnotherMatchAreRefused) {
  const fs::path replay = *dir_ / "seven.replay";
  {
    sim::Settings settings = settings_from_options(test_support::options_of(small({"--capture", "r.png"})));
    Result<game::ReplayWriter> writer = game::write_replay_file(
        replay, {game::REPLAY_VERSION, "switzerland", sim::Resolution::Sixteenth, settings, std::nullopt});
    ASSERT_TRUE(writer);
    ASSERT_TRUE(game::finish_replay(std::move(*writer), 5));
  }
  const std::string map = "the 599x350 map";
  const struct {
    std::vector<std::string> args;
    std::string refused;  // empty: the picture is written
  } cases[] = {
      {small({"--ticks", "0", "--hover", "320,180"}), ""},
      {small({"--ticks", "0", "--hover", "-1,90"}), "--hover X,Y: -1,90 is off the 320x180 picture"},
      {small({"--ticks", "0", "--hover", "321,90"}), "--hover X,Y: 321,90 is off the 320x180 picture"},
      {small({"--ticks", "0", "--hover", "1e30,1e30"}), "--hover X,Y: 1e+30,1e+30 is off the 320x180 picture"},
      {small({"--ticks", "0", "--focus", "1e30,1e30,100"}),
       "--focus X,Y,DIST[,PITCH[,YAW]]: the tile 1e+30,1e+30 is off " + map},
      {small({"--ticks", "0", "--focus", "-1,20,100"}), "--focus X,Y,DIST[,PITCH[,YAW]]: the tile -1,20 is off " + map},
      {small({"--ticks", "0", "--focus", "600,20,100"}), "--focus X,Y,DIST[,PITCH[,YAW]]: the tile 600,20 is off " + map},
      {small({"--ticks", "0", "--focus", "599,350,100"}), ""},
      {small({"--ticks", "0", "--focus-city", "80", "--focus-kind", "Bogus"}),
       "--focus-kind: no kind \"Bogus\" (a structure's name such as Airport, or front or air)"},
      {{"--ticks", "0", "--size", "320x180", "--replay", replay.string(), "--seed", "9"},
       "--seed 9: the replay " + replay.string() + " was recorded with the seed 7"},
      {{"--ticks", "0", "--size", "320x180", "--replay", replay.string(), "--spawn-seconds", "30"},
       "--spawn-seconds sets up a fresh match; the replay " + replay.string() + " plays the settings it was recorded with"},
      {{"--ticks", "0", "--size", "320x180", "--replay", replay.string(), "--seed", "7", "--bots", "4"}, ""},
  };
  for (const auto& c : cases) {
    const std::string line = fmt::format("{}", fmt::join(c.args, " "));
    const fs::path shot = out("pointed.png");
    fs::remove(shot);
    const CaptureOutcome r = capture(c.args, shot);
    if (c.refused.empty()) {
      EXPECT_TRUE(r.result) << line << ": " << r.result.error().chained();
      EXPECT_TRUE(fs::exists(shot)) << line;
      continue;
    }
    ASSERT_FALSE(r.result) << line;
    EXPECT_EQ(r.result.error().chained(), c.refused) << line;
    EXPECT_FALSE(fs::exists(shot)) << line;
  }
}

TEST_F(CaptureRun, SeatPicksOffTheMapAreSkipped) {
  const CaptureOutcome r = capture(small({"--ticks", "0", "--seat", "10,10", "--seat", "99999,5"}), out("seats.png"));
  ASSERT_TRUE(r.result) << r.result.error().chained();
  EXPECT_EQ(r.humans, (std::vector<std::string>{"Player 1", "Player 2"}));
  ASSERT_EQ(r.built_pending.size(), 1u);
  EXPECT_EQ(r.built_pending[0].player, 1);
  EXPECT_EQ(r.built_pending[0].action, sim::Action(sim::Action::Spawn{10 + 10 * r.map_width}));
}

TEST_F(CaptureRun, AGateScreenPlaysNoPreRollWithFourHumans) {
  const CaptureOutcome r = capture(small({"--ticks", "3000", "--capture-screen", "gate-culture", "--name", "Ada"}), out("gate.png"));
  ASSERT_TRUE(r.result) << r.result.error().chained();
  EXPECT_THAT(r.log, HasSubstr("0 ticks in "));
  EXPECT_EQ(r.humans, (std::vector<std::string>{"Ada", "Test bot 1", "Test bot 2", "Test bot 3"}));
  EXPECT_EQ(r.drawn_tick, 0u) << "no settle tick for a gate screen";
}

TEST_F(CaptureRun, TheEmblemSheetNeedsNoMap) {
  const CaptureOutcome r = capture({"--map", "no-such-map", "--size", "320x240", "--capture-screen", "Emblems"}, out("emblems.png"));
  ASSERT_TRUE(r.result) << r.result.error().chained();
  EXPECT_EQ(r.lines, (std::vector<std::string>{"captured the emblem sheet to " + out("emblems.png").string() + " (320x240)"}));
  EXPECT_FALSE(r.built_tick) << "no match was built";
  const Shot shot = test_support::read_shot(out("emblems.png"));
  ASSERT_EQ(shot.width, 320);
  EXPECT_EQ(shot.at(2, 200), (std::array<u8, 3>{16, 20, 32})) << "the sheet's ground";
  // A column per badge, 106.7 points wide: the largest badge of each 64 points
  // from 21 points right of its column's centre, on the dark panel and on the blue.
  EXPECT_EQ(shot.at(10, 170), (std::array<u8, 3>{33, 82, 148})) << "the blue panel";
  for (const int x : {101, 208, 300}) {
    EXPECT_NE(shot.at(x, 92), shot.at(2, 200)) << "the largest badge on the dark panel at x " << x;
    EXPECT_NE(shot.at(x, 196), (std::array<u8, 3>{33, 82, 148})) << "the largest badge on the blue panel at x " << x;
  }
}

TEST_F(CaptureRun, TheCatchUpSheetStandsAlone) {
  const CaptureOutcome r = capture({"--map", "no-such-map", "--size", "640x360", "--capture-screen", "CATCHUP"}, out("catch.png"));
  ASSERT_TRUE(r.result) << r.result.error().chained();
  EXPECT_EQ(r.lines, (std::vector<std::string>{"captured the catching-up frame to " + out("catch.png").string() +
                                               " (640x360, 1.00 pixels a point)"}));
  const Shot shot = test_support::read_shot(out("catch.png"));
  ASSERT_EQ(shot.width, 640);
  EXPECT_EQ(shot.at(1, 1), (std::array<u8, 3>{10, 13, 22})) << "the menus' colour at the corner";
  EXPECT_NE(shot.at(320, 180), shot.at(1, 1)) << "the window in the middle";
  // Eight letters, "catch-up", is no sheet: the match is captured.
  const CaptureOutcome match = capture(small({"--ticks", "0", "--capture-screen", "catch-up"}), out("m.png"));
  ASSERT_TRUE(match.result) << match.result.error().chained();
  EXPECT_TRUE(match.built_tick);
  EXPECT_THAT(match.closing(), HasSubstr("tick 40"));
}

// The closing film stands alone too: one picture a moment, named by the
// moment's label beside the capture, each drawn over the whole frame; a
// frame drawn on its own keeps a given scale, else takes the touch rule.
TEST_F(CaptureRun, TheClosingFilmsMomentsStandAlone) {
  const CaptureOutcome r = capture({"--map", "no-such-map", "--size", "320x180", "--cutscene", "bunker",
                                    "--cutscene-at", "1.5,credits"},
                                   out("bunker.png"));
  ASSERT_TRUE(r.result) << r.result.error().chained();
  EXPECT_EQ(r.lines, (std::vector<std::string>{
                         "captured the bunker at 1.5 to " + out("bunker_1_5.png").string() + " (320x180)",
                         "captured the bunker at credits to " + out("bunker_credits.png").string() + " (320x180)"}));
  EXPECT_FALSE(r.built_tick) << "no match was built";
  EXPECT_FALSE(fs::exists(out("bunker.png")));
  const Shot film = test_support::read_shot(out("bunker_1_5.png")), credits = test_support::read_shot(out("bunker_credits.png"));
  ASSERT_EQ(film.width, 320);
  ASSERT_EQ(credits.height, 180);
  EXPECT_NE(film.rgba, credits.rgba) << "two moments, two pictures";

  const std::unique_ptr<CaptureGpu> gpu = CaptureGpu::open().value();
  hud::Cutscene scene = hud::campaign::build_end_scene({.medals = 1, .seconds_held = 0, .own_music = false});
  const Options touch = test_support::options_of({"--capture", "x.png", "--size", "900x200", "--touch", "--ui-size", "large"});
  EXPECT_FLOAT_EQ(capture_cutscene_frame(gpu->gpu(), touch, 2.5f, scene, false).pixels_per_point, 2.5f);
  const SheetFrame ruled = capture_cutscene_frame(gpu->gpu(), touch, std::nullopt, scene, false);
  EXPECT_FLOAT_EQ(ruled.pixels_per_point, 1.15f) << "900 points wide on touch, the large size";
  EXPECT_EQ(ruled.target.width, 900u);
}

// A GUI-only frame keeps a given scale as it is, and otherwise takes the phone
// and touch rule: a touch capture 900 wide with the small size is at 0.9.
TEST_F(CaptureRun, AGuiOnlyFrameTakesItsScale) {
  const std::unique_ptr<CaptureGpu> gpu = CaptureGpu::open().value();
  struct Case {
    std::vector<std::string> args;
    GuiScale mode;
    f32 given, used;
  };
  const Case cases[] = {{{"--size", "320x180"}, GuiScale::Given, 2.7f, 2.7f},
                        {{"--size", "320x180"}, GuiScale::Given, 0.3f, 0.3f},
                        {{"--size", "900x160", "--touch", "--ui-size", "small"}, GuiScale::PhoneAndTouch, 2.7f, 0.9f}};
  for (const Case& c : cases) {
    std::vector<std::string> line = {"--capture", "x.png"};
    line.insert(line.end(), c.args.begin(), c.args.end());
    const SheetFrame frame =
        gui_capture_frame(test_support::options_of(line), gpu->gpu(), c.mode, c.given, catch_up_sheet(0.5f, 75.0f));
    EXPECT_FLOAT_EQ(frame.pixels_per_point, c.used) << ::testing::PrintToString(c.args);
    EXPECT_EQ(frame.target.width, line[3] == "320x180" ? 320u : 900u);
  }
}

TEST_F(CaptureRun, OneCommandTwiceGivesOneClosingLine) {
  const CaptureOutcome a = capture(small({"--ticks", "20"}), out("a.png"));
  const CaptureOutcome b = capture(small({"--ticks", "20"}), out("b.png"));
  ASSERT_TRUE(a.result && b.result);
  const auto tail = [](const std::string& line) { return line.substr(line.find(" (")); };
  EXPECT_EQ(tail(a.closing()), tail(b.closing()));
}

TEST_F(CaptureRun, AnUnwritablePathFailsWithoutAClosingLineOrAPartialFile) {
  fs::create_directories(out("taken.png"));  // a folder where the picture should go
  const CaptureOutcome r = capture(small({"--ticks", "0"}), out("taken.png"));
  ASSERT_FALSE(r.result);
  EXPECT_EQ(r.result.error().message(), "saving " + out("taken.png").string());
  EXPECT_TRUE(r.closing().empty());
  EXPECT_FALSE(fs::exists(out("taken.png.part")));
}

TEST_F(CaptureRun, TheInterfaceIsDrawnOverTheWorld) {
  const CaptureOutcome plain = capture(small({"--ticks", "10"}), out("plain.png"));
  const CaptureOutcome hud = capture(small({"--ticks", "10", "--hud"}), out("hud.png"));
  ASSERT_TRUE(plain.result && hud.result);
  const Shot a = test_support::read_shot(out("plain.png")), b = test_support::read_shot(out("hud.png"));
  ASSERT_EQ(a.width, b.width);
  // The match's clock panel at the top right and the dock at the top left.
  usize differ = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) differ += a.at(x, y) != b.at(x, y);
  EXPECT_GT(differ, 1000u);
  EXPECT_TRUE(hud.beam_face) << "the beam notice's face is loaded as the window loads it";
  EXPECT_EQ(plain.closing().substr(plain.closing().find(" (")), hud.closing().substr(hud.closing().find(" (")))
      << "the interface does not change the match";
  EXPECT_FALSE(plain.beam_picture);
  EXPECT_TRUE(hud.beam_picture) << "the interface's context holds the built-in picture";
}

// Each frame of a strip: the ticks played before it, its view time and the
// share of the tick it is drawn at.
// The measured play run: the seat's line, a stretch a tick with --perf-every 0
// (each with its instance and ground lines, the put-off work in the frames
// after), the verdict and the closing line; --ticks 0 measures and draws
// nothing and still ends; a seat that is no realm stops the run.
TEST_F(CaptureRun, TheMeasuredPlayRun) {
  const auto count = [](const CaptureOutcome& r, std::string_view prefix) {
    return std::ranges::count_if(r.lines, [&](const std::string& l) { return l.starts_with(prefix); });
  };
  const CaptureOutcome r = capture(small({"--perf-play", "--ticks", "3", "--perf-every", "0", "--hud-as-player",
                                          "--hud", "--leave-out", "flags"}),
                                   out("perf.png"));
  ASSERT_TRUE(r.result) << r.result.error().chained();
  const std::string said = ::testing::PrintToString(r.lines);
  ASSERT_FALSE(r.lines.empty());
  EXPECT_THAT(r.lines.front(), ::testing::StartsWith("perf seat: realm 1, ")) << said;
  EXPECT_TRUE(r.contains("perf leaves out LeaveOut { renderer: 0, hud: false, flags: true }")) << said;
  EXPECT_EQ(count(r, "perf 00:00 (tick "), 3) << said;
  EXPECT_EQ(count(r, "perf   instances: "), 3) << said;
  EXPECT_EQ(count(r, "perf   ground: "), 4) << said;
  EXPECT_EQ(count(r, "perf peak: "), 1) << said;
  EXPECT_TRUE(r.contains("; the frames after ")) << said;
  EXPECT_THAT(r.lines.back(),
              ::testing::MatchesRegex("wrote .*perf.png \\([0-9]+ players alive, tick 3, seat 1 (alive|fallen)\\)"));
  EXPECT_THAT(r.log, HasSubstr("3 ticks in "));
  EXPECT_EQ(test_support::read_shot(out("perf.png")).width, 320);

  const CaptureOutcome still = capture(small({"--perf-play", "--ticks", "0", "--no-spread", "--hud-as-player",
                                              "--hud-seat", "2"}),
                                       out("still.png"));
  ASSERT_TRUE(still.result) << still.result.error().chained();
  EXPECT_EQ(count(still, "perf 00:"), 0) << ::testing::PrintToString(still.lines);
  EXPECT_EQ(count(still, "perf peak: "), 1);
  EXPECT_EQ(still.lines.back(), fmt::format("wrote {} (0 players alive, tick 0, seat 2 fallen)", out("still.png").string()))
      << "nobody has spawned at tick 0";

  // Without the spread every frame is a tick's frame. The GPU burst is told
  // after the last stretch and before the verdict; without it, never.
  const CaptureOutcome serial = capture(small({"--perf-play", "--ticks", "2", "--perf-every", "1", "--no-spread",
                                               "--focus", "40,30,120", "--gpu-burst", "2"}),
                                        out("serial.png"));
  ASSERT_TRUE(serial.result) << serial.result.error().chained();
  EXPECT_EQ(count(serial, "perf 00:00 (tick "), 2) << ::testing::PrintToString(serial.lines);
  EXPECT_FALSE(serial.contains("the frames after"));
  EXPECT_FALSE(serial.contains("put off"));
  EXPECT_THAT(serial.lines.back(), ::testing::MatchesRegex("wrote .*serial.png \\([0-9]+ players alive, tick 2\\)"));
  const auto place = [&](std::string_view prefix) {
    return std::ranges::find_if(serial.lines, [&](const std::string& l) { return l.starts_with(prefix); }) -
           serial.lines.begin();
  };
  const auto burst = place("perf gpu burst: ");
  ASSERT_LT(burst, std::ssize(serial.lines)) << ::testing::PrintToString(serial.lines);
  EXPECT_THAT(serial.lines[burst],
              ::testing::MatchesRegex("perf gpu burst: 2 frames of the scene at 320x180 \\(scale [0-9]+\\.[0-9]{2}, the "
                                      "scene [0-9]+x[0-9]+, drawn up (Catmull-Rom|with one tap)\\) back to back, "
                                      "[0-9]+\\.[0-9]{2} ms a frame \\([0-9]+\\.[0-9]{2} while warming up\\)"));
  EXPECT_EQ(count(serial, "perf gpu burst: "), 1);
  EXPECT_GT(burst, place("perf 00:00 (tick 2")) << "after the last stretch";
  EXPECT_LT(burst, place("perf peak: ")) << "before the verdict";
  EXPECT_FALSE(r.contains("perf gpu burst")) << "no burst without --gpu-burst";

  // The scene's parts left out: nothing but the scene pass's clear colour stays.
  const CaptureOutcome bare = capture(small({"--perf-play", "--ticks", "1", "--focus", "40,30,120", "--leave-out",
                                             "sky,ground,lines,models"}),
                                      out("bare.png"));
  ASSERT_TRUE(bare.result) << bare.result.error().chained();
  EXPECT_TRUE(bare.contains("perf leaves out LeaveOut { renderer: 15, hud: false, flags: false }"));
  const test_support::Shot flat = test_support::read_shot(out("bare.png"));
  ASSERT_EQ(flat.width, 320);
  for (const auto& [x, y] : {std::pair{0, 0}, {160, 90}, {319, 179}, {40, 150}})
    EXPECT_EQ(flat.at(x, y), flat.at(1, 1)) << x << "," << y;

  const CaptureOutcome lost = capture(small({"--perf-play", "--ticks", "2", "--hud-as-player", "--hud-seat", "9"}),
                                      out("lost.png"));
  ASSERT_FALSE(lost.result);
  EXPECT_EQ(lost.result.error().chained(), "--hud-seat 9 is no realm of this match (it has realms 0 to 4)");
}

TEST(AnimFrames, TheTicksAndSharesOfEachFrame) {
  struct Case {
    std::vector<std::string> args;
    AnimSettings settings;
    std::vector<AnimFrame> frames;
  };
  const Case cases[] = {
      {{"--anim", "3"}, {3, 1, 1, 0.15f}, {{0, 5.15f, 1, 1.0f}, {0, 5.3f, 1, 1.0f}, {0, 5.45f, 1, 1.0f}}},
      {{"--anim", "4", "--anim-split", "2"},
       {4, 1, 2, 0.15f},
       {{0, 5.15f, 1, 0.5f}, {1, 5.3f, 0, 1.0f}, {0, 5.45f, 1, 0.5f}, {1, 5.6f, 0, 1.0f}}},
      {{"--anim", "2", "--anim-ticks", "5", "--anim-step", "0.5"}, {2, 5, 1, 0.5f}, {{0, 5.5f, 5, 1.0f}, {0, 6.0f, 5, 1.0f}}},
      {{"--anim-ticks", "0", "--anim-split", "0"}, {0, 1, 1, 0.15f}, {}},
      {{"--picks-demo", "drop-sheet"}, {60, 1, 1, 0.15f}, {}},
      {{"--picks-demo", "drop-sheet", "--anim", "2"}, {2, 1, 1, 0.15f}, {}},
      {{"--picks-demo", "Drop-sheet"}, {0, 1, 1, 0.15f}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> line = {"--capture", "a.png"};
    line.insert(line.end(), c.args.begin(), c.args.end());
    const AnimSettings s = anim_settings(test_support::options_of(line));
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(s.frames, c.settings.frames) << what;
    EXPECT_EQ(s.ticks, c.settings.ticks) << what;
    EXPECT_EQ(s.split, c.settings.split) << what;
    EXPECT_FLOAT_EQ(s.step, c.settings.step) << what;
    for (u32 i = 1; i <= c.frames.size(); ++i) {
      const AnimFrame f = anim_frame(s, i), want = c.frames[i - 1];
      EXPECT_EQ(f.sub, want.sub) << what << " frame " << i;
      EXPECT_EQ(f.ticks, want.ticks) << what << " frame " << i;
      EXPECT_FLOAT_EQ(f.view_time, want.view_time) << what << " frame " << i;
      EXPECT_FLOAT_EQ(f.fraction, want.fraction) << what << " frame " << i;
    }
  }
  // The ticks of a run spread the frame's step between them.
  const AnimSettings five{2, 5, 1, 0.5f};
  EXPECT_FLOAT_EQ(anim_tick_clock(five, 1, 1), 0.1f);
  EXPECT_FLOAT_EQ(anim_tick_clock(five, 1, 5), 0.5f);
  EXPECT_FLOAT_EQ(anim_tick_clock(five, 2, 1), 0.6f);
}

TEST(AnimFrames, TheRealWingChecks) {
  EXPECT_EQ(real_wing_check_kind("bomber-down"), RealWingCheck::ShootDown);
  EXPECT_EQ(real_wing_check_kind("bomber-sortie"), RealWingCheck::Impact);
  EXPECT_EQ(real_wing_check_kind("sweep-circling"), std::nullopt);
  EXPECT_EQ(real_wing_check_kind("Bomber-down"), std::nullopt);

  std::map<u16, sim::AirStrikeState> strikes;
  EXPECT_EQ(earliest_due(strikes), std::nullopt);
  strikes[1] = sim::AirStrikeState{.next_strike_at = 5};
  strikes[2].strike = sim::Strike{.at = 140};
  strikes[3].strike = sim::Strike{.at = 90};
  EXPECT_EQ(earliest_due(strikes), 90u) << "the earliest of the strikes under way";

  using sim::events::BomberDown;
  using sim::events::BomberHit;
  struct Case {
    const char* what;
    RealWingCheck kind;
    std::vector<sim::Event> events;
    bool seen;
    usize lines;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {"a shoot-down is seen", RealWingCheck::ShootDown, {BomberDown{1, 2, 3, 4, 5, 2}}, true, 1, std::nullopt},
      {"a hit is no shoot-down", RealWingCheck::ShootDown, {BomberHit{1, 2, 3, 4, 80.0, 0, 0}}, false, 0, std::nullopt},
      {"a hit that killed", RealWingCheck::Impact, {BomberHit{1, 2, 3, 4, 80.0, 0, 0}}, true, 1, std::nullopt},
      {"a hit that levelled", RealWingCheck::Impact, {BomberHit{1, 2, 3, 4, 0.0, 1, 0}}, true, 1, std::nullopt},
      {"a hit that destroyed", RealWingCheck::Impact, {BomberHit{1, 2, 3, 4, 0.0, 0, 1}}, true, 1, std::nullopt},
      {"a hit that did nothing", RealWingCheck::Impact,
       {BomberHit{1, 2, 3, 4, 0.0, 0, 0}, BomberHit{1, 2, 3, 4, 9.0, 0, 0}}, true, 1,
       "capture requires a consequential real hit"},
      {"a shoot-down is no impact", RealWingCheck::Impact, {BomberDown{1, 2, 3, 4, 5, 2}}, false, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    bool seen = false;
    const Result<void> r =
        scan_real_wing(c.kind, c.events, 77, seen, [&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(seen, c.seen) << c.what;
    ASSERT_EQ(lines.size(), c.lines) << c.what;
    if (!lines.empty()) {
      EXPECT_EQ(lines[0], fmt::format("real Wing {} t77: {}", c.kind == RealWingCheck::Impact ? "impact" : "shoot-down",
                                      sim::event_debug_text(c.events[0])))
          << c.what;
    }
    EXPECT_EQ(r ? std::nullopt : std::optional(r.error().message()), c.error) << c.what;
  }

  // After the strip: only a reached arrival without an outcome fails.
  EXPECT_TRUE(real_wing_outcome(std::nullopt, 500, false));
  EXPECT_TRUE(real_wing_outcome(90u, 89, false)) << "the strip ended before the arrival";
  EXPECT_TRUE(real_wing_outcome(90u, 90, true));
  const Result<void> missed = real_wing_outcome(90u, 90, false);
  ASSERT_FALSE(missed);
  EXPECT_EQ(missed.error().message(), "required real Wing outcome did not occur");
}

TEST(AnimFrames, TheHullsFates) {
  sim::Match m = sim::testing::hand_built_match(20, 10, 2);
  m.tick = 50;
  using sim::UnitData;
  using sim::unit_data::Fortress;
  const auto hull = [&](u16 owner, u32 x, Fortress f) {
    return sim::create_unit(m, sim::UnitKind::Fortress, owner, sim::testing::tile_at(m, x, 5), UnitData{f});
  };
  hull(1, 2, Fortress{.health = 100.0, .ready_at = 51});  // still in its yard
  const u32 dead = hull(2, 6, Fortress{.health = 100.0});
  m.units[dead].alive = false;
  const u32 lit = hull(2, 10, Fortress{.stunned_until = 120, .scuttle_at = 90});
  const u32 whole = hull(1, 14, Fortress{.stunned_until = 0});
  m.units[lit].data.get_if<UnitData::Fortress>()->health = sim::fortress_full_health(m, lit) / 4.0;
  m.units[whole].data.get_if<UnitData::Fortress>()->health = sim::fortress_full_health(m, whole);
  const auto state = [&](u32 slot) {
    const std::optional<sim::WanderburgCard> st = sim::wanderburg_state(m, slot);
    return st ? plating_state_text(*st) : std::string();
  };
  const std::vector<std::string> want = {
      fmt::format("hull {} of {}: plating 25.0%, {}, cold until t120, fuse Some(90)", sim::unit_id_of(m, lit),
                  realm_name_or_nobody(m, 2), state(lit)),
      fmt::format("hull {} of {}: plating 100.0%, {}, cold until t0, fuse None", sim::unit_id_of(m, whole),
                  realm_name_or_nobody(m, 1), state(whole)),
  };
  EXPECT_EQ(hull_fate_lines(m), want) << "neither the one in its yard nor the fallen one";
}

// The animation strip after the closing line: a run of five ticks a frame,
// the interface drawn on each, the files beside the capture.
TEST_F(CaptureRun, AnimationFramesPlayOnAfterTheClosingLine) {
  const CaptureOutcome r = capture(small({"--ticks", "10", "--hud", "--anim", "2", "--anim-ticks", "5"}), out("a.png"));
  ASSERT_TRUE(r.result) << r.result.error().chained();
  const std::string all = ::testing::PrintToString(r.lines);
  const auto place = [&](std::string_view line) { return std::ranges::find(r.lines, line) - r.lines.begin(); };
  const auto first = place("wrote " + out("a_f1.png").string()), second = place("wrote " + out("a_f2.png").string());
  EXPECT_LT(std::ranges::find(r.lines, r.closing()) - r.lines.begin(), first) << all;
  EXPECT_LT(first, second) << all;
  ASSERT_LT(second, std::ssize(r.lines)) << all;
  EXPECT_THAT(r.lines.back(), ::testing::StartsWith("front: ")) << "the strip's closing line";
  ASSERT_TRUE(r.drawn_tick && r.animated_tick);
  EXPECT_EQ(*r.animated_tick, *r.drawn_tick + 10) << "two frames of five ticks";
  const Shot a = test_support::read_shot(out("a_f1.png")), b = test_support::read_shot(out("a_f2.png"));
  ASSERT_EQ(a.width, 320);
  ASSERT_EQ(b.width, 320);
  EXPECT_NE(a.rgba, b.rgba) << "consecutive frames differ";
  EXPECT_FALSE(fs::exists(out("a_f3.png")));
}

TEST_F(CaptureRun, AnAnimationFrameThatCannotBeWrittenEndsTheRun) {
  fs::create_directories(out("b_f2.png"));  // a folder where the second frame should go
  const CaptureOutcome r = capture(small({"--ticks", "0", "--anim", "3"}), out("b.png"));
  ASSERT_FALSE(r.result);
  EXPECT_EQ(r.result.error().message(), "saving " + out("b_f2.png").string());
  EXPECT_TRUE(fs::exists(out("b_f1.png"))) << "the frames before stay";
  EXPECT_FALSE(fs::exists(out("b_f3.png")));
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines.back(), "wrote " + out("b_f1.png").string()) << "nothing after the last frame written";
}

TEST_F(CaptureRun, TheScreensThatTheOptionsOpen) {
  struct Case {
    std::vector<std::string> more;
    u8 open_panel;
    i8 pinned;
    std::vector<std::string> lines;  // each printed
  };
  const Case cases[] = {
      {{"--research-open", "NOW"}, 2, -1, {}},
      {{"--research-open", "3"}, 2, 3, {}},
      {{"--research-open", "Nothing"}, 2, -1, {"--research-open: no project Nothing; give a project's name, or now"}},
      {{"--orbit"}, 3, -1, {}},
      {{"--capture-screen", "HELP:Air"}, 4, -1, {}},
      {{"--capture-screen", "settings"}, 5, -1, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--ticks", "0", "--hud", "--hud-as-player"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const CaptureOutcome r = capture(small(args), out("screen.png"));
    ASSERT_TRUE(r.result) << r.result.error().chained();
    EXPECT_EQ(r.open_panel, c.open_panel) << c.more[0];
    EXPECT_EQ(r.research_pinned, c.pinned) << c.more[0];
    for (const std::string& l : c.lines) EXPECT_TRUE(r.contains(l)) << l;
    EXPECT_FALSE(r.contains("--research-open") && c.lines.empty()) << "NOW prints nothing";
  }
  // The topic needs "help:" as written.
  const CaptureOutcome upper = capture(small({"--ticks", "5", "--hud", "--capture-screen", "HELP:Air"}), out("h.png"));
  const CaptureOutcome lower = capture(small({"--ticks", "5", "--hud", "--capture-screen", "help:Air"}), out("h.png"));
  ASSERT_TRUE(upper.result && lower.result);
  EXPECT_EQ(upper.help_topic, hud::HELP_INDEX);
  EXPECT_EQ(lower.help_topic, hud::topic_for_name("Air", false));
  EXPECT_NE(lower.help_topic, hud::HELP_INDEX);
  const CaptureOutcome menu = capture(small({"--ticks", "5", "--hud", "--capture-screen", "Menu"}), out("m.png"));
  ASSERT_TRUE(menu.result);
  EXPECT_TRUE(menu.pause_open);
  // The online pause's states and the online match menu, over a placeholder client.
  struct Online {
    std::string word;
    bool menu;
    std::optional<usize> pause;  // the state's index: 1 voting, 2 paused, 3 resuming
  };
  const Online online[] = {{"paused", false, 2}, {"PAUSE-VOTE", false, 1}, {"resuming", false, 3},
                           {"menu-online", true, std::nullopt}};
  for (const Online& c : online) {
    const CaptureOutcome r =
        capture(small({"--ticks", "5", "--hud", "--hud-as-player", "--capture-screen", c.word}), out("p.png"));
    ASSERT_TRUE(r.result) << r.result.error().chained();
    EXPECT_TRUE(r.online) << c.word;
    EXPECT_EQ(r.pause_open, c.menu) << c.word;
    EXPECT_EQ(r.pause ? std::optional<usize>(r.pause->index()) : std::nullopt, c.pause) << c.word;
    EXPECT_EQ(r.player_kind, sim::RealmKind::Player) << c.word;
    // The placeholder is the test client's page state in a match: header 42, the test data's address.
    EXPECT_EQ(r.net_server, std::string(TEST_RELAY)) << c.word;
    EXPECT_EQ(r.net_round_trip, std::optional<u64>(42)) << c.word;
    EXPECT_TRUE(r.net_playing) << c.word;
  }
  // The touch layout's pager turns to the hovered card, the last past the end; the desktop's fan has none.
  for (const bool touch : {true, false}) {
    std::vector<std::string> args = {"--ticks", "0", "--hud", "--culture-screen", "--deal3", "--hover-card", "9"};
    if (touch) args.emplace_back("--touch");
    const CaptureOutcome r = capture(small(args), out("c.png"));
    ASSERT_TRUE(r.result) << r.result.error().chained();
    EXPECT_EQ(r.pager_front, std::optional<usize>(touch ? 2 : 0)) << touch;
  }
  // Without --hud nothing of it runs.
  const CaptureOutcome bare = capture(small({"--ticks", "5", "--orbit", "--research-open", "3"}), out("b.png"));
  ASSERT_TRUE(bare.result);
  EXPECT_EQ(bare.open_panel, 0);
}

TEST_F(CaptureRun, PicksDemoStates) {
  struct Case {
    std::string state;
    std::optional<sim::UnitKind> selected;
    u8 open_panel;
    std::vector<std::string> starts;  // each printed line that begins so
    bool framed;                       // the camera moved to the staged spot
  };
  const auto listed = [&](std::string_view state) { return "--picks-demo: no state " + std::string(state) + "; try card,"; };
  const std::string opening = "River Confederacy 1 knows Engineering and holds 1 posts, the first at (105, 142)";
  const Case cases[] = {
      {"card", sim::UnitKind::DefensePost, 0, {opening}, true},
      {"pens-detail", std::nullopt, 0, {opening, listed("pens-detail")}, true},
      // A seat whose only free tile took the post: no ghost, still framed.
      {"ghost", std::nullopt, 0, {"a free tile for the ghost: None"}, true},
      {"city-card", sim::UnitKind::City, 0, {}, true},
      {"research-fortification", std::nullopt, 2, {}, false},
      // A paid research started through its order, its Laboratory built first;
      // the path tiers' scenes armed the seat with Engineering on the way.
      {"research", std::nullopt, 2, {"River Confederacy 1 is learning Logistics"}, false},
      // Every project granted: the late screen has seen them finish, the new one shows them fresh.
      {"research-late", std::nullopt, 2, {"River Confederacy 1 knows every project"}, false},
      {"research-late-new", std::nullopt, 2, {"River Confederacy 1 knows every project"}, false},
  };

  for (const Case& c : cases) {
    const CaptureOutcome r =
        capture(small({"--ticks", "40", "--hud", "--hud-as-player", "--picks-demo", c.state}), out("pick.png"));
    ASSERT_TRUE(r.result) << r.result.error().chained();
    EXPECT_EQ(r.selected_kind, c.selected) << c.state;
    EXPECT_EQ(r.open_panel, c.open_panel) << c.state;
    for (const std::string& l : c.starts)
      EXPECT_TRUE(std::ranges::any_of(r.lines, [&](const std::string& x) { return x.starts_with(l); }))
          << c.state << ": " << l << "\n" << ::testing::PrintToString(r.lines);
    EXPECT_EQ(r.camera.distance == 55.0f, c.framed) << c.state << " " << r.camera.distance;
    EXPECT_EQ(r.hud_player, std::optional<u16>(1)) << c.state;
    EXPECT_EQ(r.aim_mode == TOOL_BUILD, c.state == "ghost") << c.state;
    if (c.state.starts_with("research-late")) {
      EXPECT_EQ(r.research_fresh == 0, c.state == "research-late") << c.state << " " << r.research_fresh;
      continue;
    }
    if (c.open_panel == 2) {
      const sim::TechId pinned = c.state == "research" ? sim::TechId::Logistics : sim::TechId::Fortification;
      EXPECT_EQ(r.research_pinned, static_cast<i8>(pinned)) << c.state;
    }
  }
}

TEST_F(CaptureRun, ACultureItemUsedThroughItsOrder) {
  // The culture unique's staging runs after the item's on the same seat, and
  // its refusal leaves the item's camera: an Egyptian realm has no camp.
  const CaptureOutcome r = capture(small({"--ticks", "40", "--nations", "3", "--hud", "--hud-as-player", "--cultures",
                                          "on", "--culture", "egypt", "--demo-item", "RATIONS", "--demo-unique", "Camp"}),
                                   out("item.png"));
  ASSERT_TRUE(r.result) << r.result.error().chained();
  EXPECT_TRUE(r.contains(" ate its Dates and Milk")) << ::testing::PrintToString(r.lines);
  EXPECT_TRUE(r.contains("--demo-unique camp needs --culture greece")) << ::testing::PrintToString(r.lines);
  EXPECT_GE(r.camera.distance, 220.0f) << "the seat framed whole";
  // Set to 10^12 before the order; the ticks since earned and spent a little.
  EXPECT_NEAR(r.player_gold, 1e12, 1e9);
}

TEST_F(CaptureRun, ACultureCardPlayedFromTheHand) {
  // Egypt's card played on its own land through the HUD's drop and three
  // ticks: one charge of two taken, the burst shown with the number the HUD
  // made of the gain.
  const CaptureOutcome r = capture(small({"--ticks", "40", "--nations", "3", "--hud", "--hud-as-player", "--cultures",
                                          "on", "--culture", "egypt", "--demo-hand", "burst"}),
                                   out("hand.png"));
  ASSERT_TRUE(r.result) << r.result.error().chained();
  EXPECT_TRUE(r.contains(" holds 2 Dates and Milk cards")) << ::testing::PrintToString(r.lines);
  EXPECT_FALSE(r.contains("the drop was refused")) << ::testing::PrintToString(r.lines);
  EXPECT_EQ(r.player_charges, 1);
  EXPECT_EQ(r.hand.burst_label, hud::BurstLabel::Text);
  // The dropped card flies on from the drop point, where its burst is.
  ASSERT_TRUE(r.hand.burst_source);
  EXPECT_EQ(r.hand.burst_source, r.hand.burst_target);
  EXPECT_TRUE(r.hand.burst_text.starts_with("+")) << r.hand.burst_text;
  EXPECT_TRUE(r.contains("the number the rules gave: " + r.hand.burst_text)) << ::testing::PrintToString(r.lines);
  EXPECT_FALSE(r.hand.burst_card_out) << "the tick took the played card's charge";
}

TEST_F(CaptureRun, AResearchCardAndTheDiplomacyStagedTogether) {
  // The card's seat is the local realm the diplomacy then seats.
  const CaptureOutcome r = capture(
      small({"--ticks", "40", "--nations", "3", "--hud", "--hud-as-player", "--research-choice", "city:card",
             "--demo-diplo", "ally"}),
      out("card.png"));
  ASSERT_TRUE(r.result) << r.result.error().chained();
  EXPECT_EQ(r.selected_kind, sim::UnitKind::City);
  EXPECT_EQ(r.camera.distance, 90.0f);
  EXPECT_TRUE(r.hud_player.has_value());
  EXPECT_TRUE(r.contains("--research-choice City: the seat's on tile ")) << ::testing::PrintToString(r.lines);
  EXPECT_TRUE(r.contains("--demo-diplo: ")) << ::testing::PrintToString(r.lines);
  EXPECT_FALSE(r.contains("--demo-diplo: no realm to seat")) << ::testing::PrintToString(r.lines);
  EXPECT_TRUE(r.contains("asking the seat: {")) << ::testing::PrintToString(r.lines);
}

TEST_F(CaptureRun, TheRightClickRing) {
  // Water asked for on a land tile opens the ground ring there all the same.
  const CaptureOutcome land = capture(small({"--ticks", "5", "--hud", "--hud-as-player", "--menu", "water",
                                             "--hover-tile", "30,20"}), out("ring.png"));
  ASSERT_TRUE(land.result) << land.result.error().chained();
  ASSERT_TRUE(land.ring);
  EXPECT_EQ(land.ring->tile, 30u + 20u * land.map_width);
  EXPECT_FALSE(land.ring->water);
  EXPECT_TRUE(land.contains("menu on enemy ground at (30,20)"));
  // A front ring: the push's realm becomes the HUD player, with a level-2
  // Airport and a billion in gold when it had none.
  const CaptureOutcome front = capture(small({"--ticks", "150", "--hud", "--menu", "FRONT"}), out("front.png"));
  ASSERT_TRUE(front.result) << front.result.error().chained();
  if (front.contains("no live push of yours found to frame the front ring on")) {
    EXPECT_FALSE(front.ring);
  } else {
    ASSERT_TRUE(front.ring);
    EXPECT_TRUE(front.contains(" menu on their own front against "));
    EXPECT_EQ(front.airports, 1u);
    EXPECT_GE(front.player_gold, 900'000'000.0);
  }
}

TEST_F(CaptureRun, FrontPagesAndTheGate) {
  struct Case {
    std::string page;
    u8 menu_page;
  };
  // A page draws the backdrop, never the match: the pre-roll of --ticks and
  // the settle ticks are not played.
  for (const Case& c : {Case{"title", 0}, Case{"Settings", 3}, Case{"online", 2}, Case{"lobby", 1}}) {
    const CaptureOutcome r = capture(small({"--ticks", "3000", "--hud", "--capture-front", c.page}), out("front.png"));
    ASSERT_TRUE(r.result) << r.result.error().chained();
    EXPECT_TRUE(r.front_end) << c.page;
    EXPECT_EQ(r.menu_page, c.menu_page) << c.page;
    EXPECT_EQ(r.drawn_tick, 0u) << c.page;
  }
  // The Multiplayer form: the file's texts, the name of --name, the Advanced
  // fold open only with --net-advanced (the file's server is empty).
  const fs::path form = out("form.json");
  fs::create_directories(form.parent_path());
  test_support::write_text(form, R"({"server":"","name":"Bea"})");
  struct Form {
    std::vector<std::string> more;
    std::string name;
    bool advanced;
  };
  for (const Form& f : {Form{{}, "Bea", false}, Form{{"--net-advanced"}, "Bea", true},
                        Form{{"--name", "Ada", "--net-advanced"}, "Ada", true}}) {
    std::vector<std::string> more = {"--ticks", "0", "--capture-front", "online", "--net-config", form.string()};
    more.insert(more.end(), f.more.begin(), f.more.end());
    const CaptureOutcome r = capture(small(more), out("form.png"));
    ASSERT_TRUE(r.result) << r.result.error().chained();
    ASSERT_TRUE(r.net_form) << f.name;
    EXPECT_EQ(r.net_form->form.name, f.name);
    EXPECT_EQ(r.net_form->form.server, "");
    EXPECT_EQ(r.net_form->advanced_open, f.advanced) << f.name;
  }
  const CaptureOutcome reveal =
      capture(small({"--hud", "--capture-screen", "GATE-REVEAL", "--name", "Ada", "--cultures", "on"}), out("gate.png"));
  ASSERT_TRUE(reveal.result) << reveal.result.error().chained();
  EXPECT_EQ(reveal.gate_phase, u8{2});
  EXPECT_TRUE(reveal.contains("start gate staged (Reveal): Some(2), 20 turns left, 611 held in all"));
  const CaptureOutcome open = capture(small({"--hud", "--capture-screen", "gate-open"}), out("open.png"));
  ASSERT_TRUE(open.result);
  EXPECT_FALSE(open.contains("start gate staged"));
  // The online culture hand, in a match with cultures.
  const CaptureOutcome hand =
      capture(small({"--ticks", "0", "--hud", "--capture-screen", "Culture-Online", "--cultures", "on"}), out("hand.png"));
  ASSERT_TRUE(hand.result) << hand.result.error().chained();
  EXPECT_TRUE(hand.online_hand);
  // The pending orders: a City at the player's first unit and a warship's move
  // when the map has water (switzerland has lakes).
  const CaptureOutcome pending =
      capture(small({"--ticks", "5", "--hud", "--hud-as-player", "--capture-screen", "pending-research"}), out("p.png"));
  ASSERT_TRUE(pending.result);
  ASSERT_GE(pending.drawn_pending.size(), 2u);
  EXPECT_NE(pending.drawn_pending.front().action.get_if<sim::Action::Build>(), nullptr);
  EXPECT_EQ(pending.drawn_pending.back().action, sim::Action(sim::Action::Research{sim::TechId::Rocketry}));
  EXPECT_EQ(pending.open_panel, 2);
}

// The menu backdrop behind a front-end page: built for the capture, its line
// printed at its second and again when the page's framing is settled, the
// strip's pictures after the capture's own with their lines, the same picture
// from the same options; Off builds nothing.
TEST_F(CaptureRun, TheBackdropBehindAFrontPage) {
  const std::vector<std::string> args = small({"--ticks", "0", "--capture-front", "title", "--backdrop-seed", "7",
                                               "--backdrop-stage", "bomb", "--backdrop-shot", "wide", "--backdrop-strip", "2",
                                               "--backdrop-span", "6"});
  const CaptureOutcome r = capture(args, out("gulf.png"));
  ASSERT_TRUE(r.result) << r.result.error().chained();
  const std::string at24 = "backdrop: THE GULF OF CORINTH seed 7 at 24.0 s (Live), camera at (";
  std::vector<std::string> backdrop;
  for (const std::string& l : r.lines)
    if (l.starts_with("backdrop: ") || l.starts_with("wrote ")) backdrop.push_back(l);
  ASSERT_EQ(backdrop.size(), 7u) << ::testing::PrintToString(r.lines);
  EXPECT_TRUE(backdrop[0].starts_with(at24)) << "at its second, before the page: " << backdrop[0];
  EXPECT_TRUE(backdrop[1].starts_with(at24)) << "settled on the page's free room: " << backdrop[1];
  EXPECT_THAT(backdrop[1], HasSubstr(" fronts, "));
  EXPECT_TRUE(backdrop[2].starts_with(at24)) << backdrop[2];
  EXPECT_EQ(backdrop[3], "wrote " + out("gulf_00.png").string());
  EXPECT_TRUE(backdrop[4].starts_with("backdrop: THE GULF OF CORINTH seed 7 at 27.0 s (Live)")) << backdrop[4];
  EXPECT_EQ(backdrop[5], "wrote " + out("gulf_01.png").string());
  EXPECT_TRUE(backdrop[6].starts_with("wrote " + out("gulf.png").string() + " (")) << "the closing line after the strip";
  EXPECT_THAT(r.log, HasSubstr("backdrop: the wide shot staged, fully in at 24.0 s"));

  const Shot first = test_support::read_shot(out("gulf.png")), strip = test_support::read_shot(out("gulf_01.png"));
  ASSERT_EQ(first.width, 320);
  ASSERT_EQ(strip.width, 320);
  EXPECT_FALSE(fs::exists(out("gulf_02.png")));
  const CaptureOutcome again = capture(args, out("again.png"));
  ASSERT_TRUE(again.result);
  EXPECT_EQ(again.lines[0], r.lines[0]);
  EXPECT_EQ(test_support::read_shot(out("again.png")).rgba, first.rgba) << "same options, same picture";

  // Off: the menus' own ground, its line at the second and with the page, and no strip.
  std::vector<std::string> off_args = args;
  off_args.insert(off_args.end(), {"--backdrop", "off"});
  const CaptureOutcome off = capture(off_args, out("off.png"));
  ASSERT_TRUE(off.result) << off.result.error().chained();
  EXPECT_EQ(std::ranges::count(off.lines, std::string("backdrop: Off")), 2);
  EXPECT_FALSE(fs::exists(out("off_00.png")));
  const Shot own = test_support::read_shot(out("off.png"));
  ASSERT_EQ(own.width, 320);
  // The scene shows in the page's free room at the right, where Off has its ground.
  usize differ = 0;
  for (int y = 40; y < 140; ++y)
    for (int x = 200; x < 300; ++x) differ += own.at(x, y) != first.at(x, y);
  EXPECT_GT(differ, 5000u);
}

// The backdrop's own default seed, none behind the culture screen, and a scene
// whose map is not among the assets: its line with the causes, and the capture
// goes on over the menus' own ground without a strip.
TEST_F(CaptureRun, WhenTheBackdropIsBuilt) {
  // The assets with switzerland as their only map.
  const fs::path assets = game::assets_dir();
  const fs::path only = *dir_ / "one-map";
  fs::create_directories(only / "maps");
  for (const fs::directory_entry& e : fs::directory_iterator(assets))
    if (e.path().filename() != "maps") fs::create_directory_symlink(fs::absolute(e.path()), only / e.path().filename());
  fs::create_directory_symlink(fs::absolute(assets / "maps" / "switzerland"), only / "maps" / "switzerland");
  struct Case {
    std::vector<std::string> more;
    bool one_map;
    std::string line;  // the first backdrop line's beginning; empty: none
  };
  const Case cases[] = {
      {{"--capture-front", "settings"}, false, "backdrop: THE GULF OF CORINTH seed 7 at 24.0 s (Live)"},
      {{"--capture-front", "title", "--culture-screen"}, false, ""},
      {{"--capture-front", "title"}, true, "backdrop: not built ("},
  };
  for (const Case& c : cases) {
    const std::optional<fs::path> old = platform::unpacked_assets_root();
    if (c.one_map) platform::set_unpacked_assets_root(only);
    std::vector<std::string> more = {"--ticks", "0", "--backdrop-strip", "1"};
    more.insert(more.end(), c.more.begin(), c.more.end());
    const CaptureOutcome r = capture(small(more), out("bd.png"));
    platform::set_unpacked_assets_root(old);
    ASSERT_TRUE(r.result) << r.result.error().chained();
    const auto first = std::ranges::find_if(r.lines, [](const std::string& l) { return l.starts_with("backdrop: "); });
    if (c.line.empty()) {
      EXPECT_EQ(first, r.lines.end()) << *first;
    } else {
      ASSERT_NE(first, r.lines.end()) << c.line;
      EXPECT_TRUE(first->starts_with(c.line)) << *first;
    }
    EXPECT_EQ(fs::exists(out("bd_00.png")), !c.line.empty() && !c.one_map) << c.line;
    fs::remove(out("bd_00.png"));
    if (c.one_map) {
      EXPECT_THAT(*first, HasSubstr("greece")) << "the error names the scene's map";
      EXPECT_TRUE(first->ends_with(")"));
      EXPECT_EQ(std::ranges::count_if(r.lines, [](const std::string& l) { return l.starts_with("backdrop: "); }), 1);
      EXPECT_FALSE(r.closing().empty());
    }
  }
}

// The capture plays nothing: Settings says so under its sound rows, unless
// --sound-live draws them as with an output device.
TEST_F(CaptureRun, SettingsSoundRowsAreLiveOnlyWithSoundLive) {
  for (const bool live : {false, true}) {
    std::vector<std::string> more = {"--ticks", "0", "--capture-front", "settings"};
    if (live) more.push_back("--sound-live");
    const CaptureOutcome r = capture(small(more), out("sound.png"));
    ASSERT_TRUE(r.result) << r.result.error().chained();
    EXPECT_EQ(r.sound_unavailable, !live);
  }
}

// The texts the front end draws of a capture's staged update section, notes
// and poll on its page, from the headless GUI's widget log.
std::vector<std::string> front_texts(const CaptureOutcome& r) {
  hud::menu_testing::MenuHarness m({1600, 900});
  m.hud_.update_section = r.update;
  m.hud_.release_notes = r.notes;
  m.hud_.poll = r.poll;
  m.hud_.menu_page = r.menu_page;
  m.frames(3);
  return m.texts();
}

// The update check before the frame against a version file on loopback, the
// phone's sample download, the press of Update now, and the previews of the
// Updates sheet and the vote card, which ask no server.
TEST_F(CaptureRun, UpdateCheckAndFrontPreviews) {
  using ::testing::Contains;
  auto server = platform::testing::LoopbackServer::start(false);
  server->route("/downloads/version.json", platform::testing::answer(200, R"({"version":"1.1","build":"abc1234"})"));
  const std::string address = server->url("/downloads/version.json");

  const CaptureOutcome phone =
      capture(small({"--ticks", "0", "--capture-front", "title", "--update-url", address, "--update-state", "downloading",
                     "--update-as-android", "--capture-screen", "Updates-Confetti"}),
              out("update.png"));
  ASSERT_TRUE(phone.result) << phone.result.error().chained();
  EXPECT_TRUE(phone.contains("update check: Newer(Release { version: \"1.1\", build: \"abc1234\", number: 0, link: \"" +
                             server->url("/downloads/Velmora-Android.apk") + "\", bytes: None, sha256: None })"))
      << ::testing::PrintToString(phone.lines);
  EXPECT_EQ(phone.update.checker.platform, platform::android_platform());
  EXPECT_TRUE(phone.update_url_locked) << "Settings says the address was given for this run";
  EXPECT_FALSE(phone.closing().empty());
  const std::vector<std::string> drawn = front_texts(phone);
  EXPECT_THAT(drawn, Contains("Velmora 1.1 is out"));
  EXPECT_THAT(drawn, Contains("Downloading \u00b7 12 of 40 MB"));
  EXPECT_THAT(drawn, ::testing::Not(Contains("Cancel"))) << "no package release in the version file: Download";
  EXPECT_THAT(drawn, Contains("Download"));
  // The sample notes' sheet, open with its confetti over the banner.
  EXPECT_TRUE(phone.notes.sheet_open && phone.notes.celebrate);
  EXPECT_THAT(drawn, Contains("Velmora 1.0.14 \u00b7 More responsive online play"));

  // On the desktop the banner offers Download here: the press says so, after
  // the picture's own line, and the run ends there.
  const CaptureOutcome pressed =
      capture(small({"--ticks", "0", "--capture-front", "title", "--update-url", address, "--press-update-now",
                     "--capture-screen", "poll-voted"}),
              out("press.png"));
  ASSERT_TRUE(pressed.result) << pressed.result.error().chained();
  EXPECT_EQ(pressed.update.checker.platform, platform::desktop_platform(platform::WINDOWS_DESKTOP));
  EXPECT_EQ(pressed.lines.back(),
            "--press-update-now: the banner offers Download, as this program was not installed by Velmora.exe; nothing "
            "pressed");
  EXPECT_EQ(pressed.lines[pressed.lines.size() - 2], "wrote " + out("press.png").string());
  EXPECT_FALSE(pressed.contains("players alive")) << "no closing line";
  EXPECT_TRUE(pressed.poll.staged);
  EXPECT_THAT(front_texts(pressed), Contains("COMMUNITY VOTE"));
  EXPECT_EQ(server->requests().size(), 2u) << "one check a capture; the notes and the vote card ask nothing";

  // The address: the option's text trimmed, else WQ_UPDATE_URL's trimmed; a
  // blank one is none and makes no check.
  struct Address {
    std::optional<std::string> option, env;
    bool checked;
  };
  const Address addresses[] = {{"   ", std::nullopt, false}, {std::nullopt, " " + address + " \t", true},
                               {" ", "  ", false}, {" " + address, "http://127.0.0.1:9/none.json", true}};
  usize asked = server->requests().size();
  for (const Address& a : addresses) {
    const platform::testing::ScopedEnv env("WQ_UPDATE_URL", a.env);
    std::vector<std::string> more = {"--ticks", "0", "--capture-front", "settings"};
    if (a.option) more.insert(more.end(), {"--update-url", *a.option});
    const CaptureOutcome r = capture(small(more), out("address.png"));
    ASSERT_TRUE(r.result) << r.result.error().chained();
    EXPECT_EQ(r.contains("update check: Newer(Release { version: \"1.1\""), a.checked) << ::testing::PrintToString(r.lines);
    EXPECT_EQ(r.contains("update check: "), a.checked);
    EXPECT_EQ(r.update.checker.address, a.checked ? std::optional<std::string>(address) : std::nullopt);
    asked += a.checked;
    EXPECT_EQ(server->requests().size(), asked);
  }
}

TEST_F(CaptureRun, TouchStates) {
  const CaptureOutcome r = capture(
      small({"--ticks", "0", "--hud", "--touch", "--touch-state", "quick,board,lock,ships,board,open,enemy"}),
      out("touch.png"));
  ASSERT_TRUE(r.result) << r.result.error().chained();
  EXPECT_TRUE(r.every_row && r.quick && r.locked && r.select_ships);
  EXPECT_EQ(r.second_tap_hints, 4u) << "without hint the second-tap line rests";
  // The reticle's word: enemy wins over open.
  EXPECT_TRUE(r.contains("the enemy land beside the border at "));
  EXPECT_FALSE(r.contains("the open land beside"));
  EXPECT_TRUE(r.contains("Select ships: nobody has a warship yet"));
  // Beside open (in any case: the command line lower-cases the words) sea is
  // passed over; alone of the reticle's words it goes by the coast (below).
  const CaptureOutcome open = capture(small({"--ticks", "0", "--hud", "--touch", "--touch-state", "sea,Open"}), out("t.png"));
  ASSERT_TRUE(open.result) << open.result.error().chained();
  EXPECT_FALSE(open.contains("the coast reached by boat only at "));
  EXPECT_TRUE(open.contains("the open land beside the border at "));
  // Without the touch layout the names stage nothing.
  const CaptureOutcome mouse = capture(small({"--ticks", "0", "--hud", "--touch-state", "quick"}), out("m.png"));
  ASSERT_TRUE(mouse.result);
  EXPECT_FALSE(mouse.quick);

  // The reticle under a finger at the picture's middle: judged, printed, the
  // attack row open, a send just gone and one just refused.
  const CaptureOutcome aimed = capture(
      small({"--ticks", "0", "--hud", "--touch", "--hover", "160,90", "--touch-state", "flash,refusal,row,sea"}),
      out("aim.png"));
  ASSERT_TRUE(aimed.result) << aimed.result.error().chained();
  EXPECT_EQ(aimed.touch_aim, (std::pair<f32, f32>{160, 90}));
  EXPECT_TRUE(aimed.contains("the coast reached by boat only at ")) << "sea alone of the reticle's words";
  const auto reticle = std::ranges::find_if(aimed.lines, [](const std::string& l) { return l.starts_with("the reticle"); });
  ASSERT_NE(reticle, aimed.lines.end());
  EXPECT_THAT(*reticle, ::testing::StartsWith("the reticle at (160.0, 90.0): Aim { rule: "));
  EXPECT_THAT(*reticle, ::testing::EndsWith(", attack row open"));
  EXPECT_EQ(aimed.target.row_opened_at, -1.0);
  EXPECT_TRUE(aimed.target.hovered_tile.has_value()) << "the middle of the picture is on the map";
  EXPECT_TRUE(aimed.target.send_attempted);
  EXPECT_EQ(aimed.send_message, "they have only just arrived");
  // An empty list prints the reticle all the same.
  const CaptureOutcome bare = capture(small({"--ticks", "0", "--hud", "--touch", "--hover", "160,90"}), out("bare.png"));
  ASSERT_TRUE(bare.result);
  EXPECT_TRUE(bare.contains("the reticle at (160.0, 90.0): Aim { rule: "));
  EXPECT_FALSE(bare.target.attack_row_open);
  EXPECT_EQ(bare.second_tap_hints, 4u);
}


// The phone's online pages on a small phone: every page and the two typing
// pictures, with the letter row of the game's keyboard in the typed picture.
TEST_F(CaptureRun, PhoneNetPagesWriteEveryPageAndTypeOnTheGameKeyboard) {
  std::vector<std::string> lines;
  const fs::path path = out("net/p.png");
  fs::create_directories(path.parent_path());
  const Options o = test_support::options_of({"--capture", path.string(), "--net-pages", "--phone", "400x300@1"});
  const Result<void> r = phone_net_capture(o, path, [&](std::string_view l) { lines.emplace_back(l); });
  ASSERT_TRUE(r) << r.error().chained();
  ASSERT_EQ(lines.size(), 1u + 21 + 2);
  EXPECT_EQ(lines[0], "net pages: 400x300 px at 1.00 px a point, Phone");
  for (usize i = 0; i < NET_PAGES.size(); ++i) {
    EXPECT_EQ(lines[1 + i], fmt::format("net pages: wrote {}", out(fmt::format("net/p_{}.png", NET_PAGES[i])).string()));
    EXPECT_TRUE(fs::exists(out(fmt::format("net/p_{}.png", NET_PAGES[i])))) << NET_PAGES[i];
  }
  EXPECT_THAT(lines[22], ::testing::StartsWith("net pages: wrote " + out("net/p_typing_chat.png").string() + "; lobby_chat "));
  EXPECT_THAT(lines[22], ::testing::EndsWith("holds \"gg\""));
  EXPECT_THAT(lines[23], ::testing::HasSubstr("; net_form_name "));
  // The keyboard's band (150 points of 300) is painted at the bottom: its dark
  // board between the key rows' bodies.
  const Shot typed = test_support::read_shot(out("net/p_typing_chat.png"));
  ASSERT_EQ(typed.width, 400);
  ASSERT_EQ(typed.height, 300);
  const auto board = [](std::array<u8, 3> c) {
    return std::abs(c[0] - 0x10) <= 3 && std::abs(c[1] - 0x14) <= 3 && std::abs(c[2] - 0x20) <= 3;
  };
  EXPECT_TRUE(board(typed.at(1, 299)));
  EXPECT_TRUE(board(typed.at(1, 151)));
  EXPECT_FALSE(board(typed.at(1, 140)));
}

}  // namespace
}  // namespace wq::app
