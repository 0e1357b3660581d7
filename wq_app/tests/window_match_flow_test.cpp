// The match's arc in the window: the pause menu stops the ticks and resumes
// them, surrender asks twice, a staged win shows its card and the end screen,
// whose buttons play on and watch the replay; a staged loss names who took
// the land; a gated match holds the HUD behind its start gate; --perf-from runs
// the quick match's first ticks before its first frame.
#include <initializer_list>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "wq_app/headless/match_options.h"
#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/map_orders.h"
#include "wq_app/window/match_start.h"
#include "wq_app/window/session.h"
#include "wq_game/replay.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/status/captions.h"
#include "wq_hud/hud.h"
#include "wq_hud/screens/end_lines.h"
#include "wq_render/testing/gpu_test_util.h"
#include "wq_sim/endgame.h"
#include "wq_sim/game/gate.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::app {
namespace {

using namespace test_support;

const std::vector<std::string> FLOW_MATCH{"--map", "switzerland", "--res", "16x", "--seed", "5", "--bots", "6"};

class WindowFlow : public WindowFixture {
 protected:
  void open(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--windowed", "--quick", "--size", "960x540", "--no-replay", "--spawn-seconds",
                                  "4", "--cultures", "off", "--window-shot", (dir_ / "unused.png").string(),
                                  "--window-shot-frame", "1000000"};
    args.insert(args.end(), FLOW_MATCH.begin(), FLOW_MATCH.end());
    args.insert(args.end(), extra.begin(), extra.end());
    start(std::move(args));
    steps(1);
    ASSERT_TRUE(w().session);
  }
  MatchSession& s() { return *w().session; }
  sim::Match& m() { return s().match; }
  u16 me() { return *s().local_realm; }
  void press(SDL_Scancode code) {
    push_key(code, true);
    push_key(code, false);
    steps(1);
  }
  // A click on the widget of the last interface pass with this label.
  void click(std::string_view label) {
    const std::optional<ui::Rect> r = widget(label);
    ASSERT_TRUE(r) << label;
    push_pointer(SDL_MOUSEMOTION, r->center());
    steps(1);
    push_pointer(SDL_MOUSEBUTTONDOWN, r->center());
    push_pointer(SDL_MOUSEBUTTONUP, r->center());
    steps(2);
  }
  void spawn() {
    const u32 start = open_land();
    const ui::Pos2 at = point_at(start);
    push_pointer(SDL_MOUSEBUTTONDOWN, at);
    push_pointer(SDL_MOUSEBUTTONUP, at);
    steps(1);
    run_past_spawn();
    ASSERT_FALSE(m().spawn_phase);
  }
  // A short recording of this map for the replay buttons.
  fs::path record() {
    const fs::path path = dir_ / "flow.replay";
    sim::Settings settings = settings_from_options(options_of(FLOW_MATCH));
    settings.humans = {"You"};
    Result<game::ReplayWriter> writer =
        game::write_replay_file(path, {game::REPLAY_VERSION, "switzerland", sim::Resolution::Sixteenth, settings});
    EXPECT_TRUE(writer);
    EXPECT_TRUE(game::finish_replay(std::move(*writer), 40));
    return path;
  }
  bool pending_play_on() {
    for (const sim::Intent& i : s().pending)
      if (i.action.get_if<sim::actions::PlayOn>()) return true;
    return false;
  }
};

TEST_F(WindowFlow, PauseThenAStagedWinThenPlayOnAndTheReplay) {
  open();
  spawn();
  const fs::path dir = render::test::picture_dir("window");

  // Esc pauses: the ticks stop until "Back to the game".
  press(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(w().hud.pause_open);
  ASSERT_TRUE(widget("Paused"));
  const u32 tick = m().tick;
  tick_steps(3);
  EXPECT_EQ(m().tick, tick) << "the paused match does not tick";
  EXPECT_FALSE(shot(dir / "window_flow_pause_menu.png").rgba.empty());
  click("Back to the game");
  EXPECT_FALSE(w().hud.pause_open);
  tick_steps(3);
  EXPECT_GT(m().tick, tick);

  // One click on Surrender only arms it.
  press(SDL_SCANCODE_ESCAPE);
  click("Surrender");
  EXPECT_TRUE(w().hud.pause_open);
  EXPECT_TRUE(widget("Click again to surrender"));
  EXPECT_FALSE(m().players[me()].surrendered_at);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(w().hud.pause_open);

  // The local realm wins by land: the card and the end screen.
  sim::declare_winner(m(), me(), sim::WinReason::Land);
  w().paused = true;
  steps(2);
  ASSERT_TRUE(widget("Victory!"));
  const std::string line = hud::decided_winner_line(m());
  EXPECT_TRUE(widget(line)) << line;
  EXPECT_TRUE(widget("Play again"));
  EXPECT_FALSE(widget("Watch replay")) << "no recording";
  EXPECT_FALSE(shot(dir / "window_flow_end_screen.png").rgba.empty());

  click("Continue playing");
  EXPECT_TRUE(pending_play_on());
  EXPECT_TRUE(w().hud.end_card_dismissed);
  steps(1);
  EXPECT_FALSE(widget("Victory!")) << "the screen is put away";

  // With a recording the end screen offers the replay, from its start.
  w().hud.end_card_dismissed = false;
  s().replay_path = record();
  steps(2);
  const u32 before = tick_number(m());
  click("Watch replay");
  ASSERT_TRUE(w().session && w().session->replay_playback);
  EXPECT_LT(tick_number(w().session->match), std::min<u32>(before, 5)) << "from the beginning";
  steps(1);
  EXPECT_TRUE(widget("Exit replay"));
  EXPECT_FALSE(shot(dir / "window_flow_replay_bar.png").rgba.empty());
}

TEST_F(WindowFlow, AStagedLossNamesWhoTookTheLand) {
  open();
  spawn();
  const u16 other = me() == 1 ? 2 : 1;
  m().players[me()].seated = false;
  m().players[me()].alive = false;
  m().players[me()].conquered_by = other;
  w().paused = true;
  steps(2);
  ASSERT_TRUE(widget("You were eliminated"));
  EXPECT_TRUE(widget(hud::taken_by_line(m(), other)));
  EXPECT_FALSE(widget("Continue playing"));
  EXPECT_FALSE(shot(render::test::picture_dir("window") / "window_flow_end_card.png").rgba.empty());

  sim::declare_winner(m(), other, sim::WinReason::Land);
  steps(2);
  EXPECT_TRUE(widget("Game over"));
}

TEST_F(WindowFlow, TheGoalBoxInTheTourCountsTheStages) {
  open();
  spawn();
  const sim::TileMap& map = *m().map;
  const u32 land = open_land();
  const i32 x = static_cast<i32>(land % map.width), y = static_cast<i32>(land / map.width);
  m().settings.mode = sim::Mode::TourDeSuisse;
  m().settings.starts = sim::Starts{};
  m().settings.starts->stages = {{"Bern", x, y, 6}, {"Thun", x + 14, y + 4, 4}};
  m().modes->stage_winners = {me()};
  w().paused = true;
  steps(2);
  bool strip = false;
  for (const ui::WidgetReport& r : w().gui_pass.widgets) strip = strip || r.info.label.starts_with("Stages taken: You 1");
  EXPECT_TRUE(strip) << "the side with a stage leads the strip";
  EXPECT_TRUE(widget("Look at the lit city."));
  EXPECT_FALSE(shot(render::test::picture_dir("window") / "window_flow_goal_box_tour.png").rgba.empty());
}

// The gate staged on the running match: three humans (two of the nations seated
// as humans), short phases, and cultures on.
TEST_F(WindowFlow, AGatedMatchHoldsTheHudBehindItsStartGate) {
  open();
  const fs::path dir = render::test::picture_dir("window");
  std::vector<u16> others;
  for (u16 r = 1; r < m().players.size() && others.size() < 2; ++r)
    if (r != me() && m().players[r].seated && m().players[r].kind == sim::RealmKind::Nation) others.push_back(r);
  ASSERT_EQ(others.size(), 2u);
  for (const u16 r : others) m().players[r].kind = sim::RealmKind::Player;
  m().settings.cultures = true;
  m().settings.start_gate = sim::GateRules{60, 40, 20};
  m().gate = sim::GateState{};
  const auto give = [&](u16 realm, sim::Action action) { s().pending.push_back(sim::Intent{realm, std::move(action)}); };

  // Gathering: one of the others has loaded.
  give(others[0], sim::Action{sim::Action::Loaded{}});
  tick_steps(2);
  steps(1);
  ASSERT_TRUE(m().gate);
  EXPECT_EQ(m().gate->phase, 0);
  const std::optional<ui::Rect> title = widget(fmt::format("Waiting for players · {}", game::format_clock(sim::start_gate_remaining(m()))));
  EXPECT_TRUE(title);
  EXPECT_TRUE(widget("✓ ready"));
  EXPECT_TRUE(widget("loading…"));
  EXPECT_FALSE(shot(dir / "window_gate_waiting.png").rgba.empty());

  // Everybody loaded: the cultures are chosen on the picker.
  give(me(), sim::Action{sim::Action::Loaded{}});
  give(others[1], sim::Action{sim::Action::Loaded{}});
  tick_steps(2);
  steps(1);
  ASSERT_EQ(m().gate->phase, 1);
  give(others[0], sim::Action{sim::Action::ChooseCulture{sim::Culture::Egypt}});
  tick_steps(1);
  steps(1);
  EXPECT_TRUE(widget(fmt::format("Choose your culture · {}", game::format_clock(sim::start_gate_remaining(m())))));
  ASSERT_TRUE(w().hud.culture_screen);
  const std::vector<u8> deal = w().hud.culture_screen->deal;
  EXPECT_FALSE(shot(dir / "window_gate_culture.png").rgba.empty());

  // The clock runs out: the picker settles the player's culture from its own
  // three cards and sends it; the gate deals the others theirs and shows them.
  // Frames of two ticks each, as on a slow machine or at a faster game speed:
  // the window still gives the picker a frame in the gate's last two ticks.
  for (int i = 0; i < 60 && m().gate && m().gate->phase == 1; ++i) frame_of_ticks(2);
  ASSERT_TRUE(m().gate);
  ASSERT_EQ(m().gate->phase, 2);
  steps(3);  // the tick's feed runs a frame or two after it (spread over the frames)
  EXPECT_TRUE(widget("The cultures"));
  EXPECT_NE(std::ranges::find(deal, static_cast<u8>(m().players[me()].culture)), deal.end())
      << "the player's culture is one of its cards";
  bool own_dealt = false, other_dealt = false;
  std::string feed;
  for (const hud::FeedMessage& f : w().hud.messages) {
    own_dealt = own_dealt || f.text.starts_with("You were dealt ");
    other_dealt = other_dealt || f.text.find(" was dealt ") != std::string::npos;
    feed += f.text + " | ";
  }
  EXPECT_FALSE(own_dealt) << feed;
  EXPECT_TRUE(other_dealt) << feed;
  EXPECT_FALSE(shot(dir / "window_gate_reveal.png").rgba.empty());
}

// --perf-from with --quick: the first ticks run before the first frame, once,
// and the first frame's clock does not count their time.
TEST_F(WindowFlow, TheUndrawnStartRunsBeforeTheFirstFrameOnce) {
  open({"--perf-from", "30"});
  EXPECT_EQ(w().options.perf_from, 0u) << "cleared: a later match starts at its first tick";
  EXPECT_GE(m().tick, 30u);
  EXPECT_LE(m().tick, 31u) << "the first frame runs at most a tick of its own";
  EXPECT_EQ(w().frame.frames_presented, 1u);
  const std::string text = log_.text();
  EXPECT_THAT(text, ::testing::HasSubstr("perf from tick 30: run undrawn in "));
  EXPECT_THAT(text, ::testing::HasSubstr("(the player: 1)"));
}

// The front the camera goes to after the undrawn start: the player's first,
// else anyone's first; attacks that are over, on free land or without front
// tiles are passed by.
TEST(UndrawnStart, TheCameraGoesToThePlayersFirstFront) {
  sim::Match m = sim::testing::hand_built_match(20, 10, 4);
  const auto attack = [&](u16 from, u16 to, std::initializer_list<u32> tiles, bool finished = false) {
    sim::AttackState a;
    a.id = static_cast<u32>(m.attacks.size() + 1);
    a.attacker = from;
    a.target = to;
    a.finished = finished;
    a.front = tiles;
    m.attacks.push_back(std::move(a));
  };
  EXPECT_EQ(player_front_focus(m, 1), std::nullopt);
  attack(1, 0, {0, 1});        // free land
  attack(1, 2, {2, 3}, true);  // over
  attack(3, 1, {});            // no front tiles
  EXPECT_EQ(player_front_focus(m, 1), std::nullopt);
  attack(2, 3, {21, 43});  // (1,1) and (3,2): not the player's
  EXPECT_EQ(player_front_focus(m, 1), (FrontFocus{2, 3, 2.5f, 2.0f})) << "anyone's front without one of the player";
  EXPECT_EQ(player_front_focus(m, std::nullopt), (FrontFocus{2, 3, 2.5f, 2.0f})) << "a spectator";
  attack(4, 1, {60, 62});  // (0,3) and (2,3): on the player
  attack(1, 4, {99});
  EXPECT_EQ(player_front_focus(m, 1), (FrontFocus{4, 1, 1.5f, 3.5f})) << "the player's first";
}

}  // namespace
}  // namespace wq::app
