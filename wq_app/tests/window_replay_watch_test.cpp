// Watching a replay in the window of this process: from the command line at the
// start, from the running match's own recording (fast-forwarded in slices), and
// the realm a watcher sees the match as.
#include <gmock/gmock.h>

#include "wq_app/headless/match_options.h"
#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/hud_actions.h"
#include "wq_app/window/map_orders.h"
#include "wq_app/window/online_match.h"
#include "wq_app/window/match_start.h"
#include "wq_app/window/replay_watch.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/replay.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/step.h"

namespace wq::app {
namespace {

using namespace test_support;
using ::testing::HasSubstr;
namespace ha = hud::hud_action;

const std::vector<std::string> MATCH{"--map", "switzerland", "--res", "16x", "--seed", "5", "--bots", "12"};

class WindowWatch : public WindowFixture {
 protected:
  void open(std::vector<std::string> extra) {
    std::vector<std::string> args{"--windowed", "--quick", "--size", "960x540", "--no-replay"};
    args.insert(args.end(), MATCH.begin(), MATCH.end());
    args.insert(args.end(), extra.begin(), extra.end());
    start(std::move(args));
  }
  // A recording of the match of MATCH that ends at `last` with a few spawn orders
  // of its own, written without a window.
  fs::path record(u32 last, std::optional<sim::GateRules> gate = std::nullopt) {
    const fs::path path = dir_ / "bots.replay";
    sim::Settings settings = settings_from_options(options_of(MATCH));
    settings.humans = {"You"};
    settings.start_gate = gate;
    Result<game::ReplayWriter> writer =
        game::write_replay_file(path, {game::REPLAY_VERSION, "switzerland", sim::Resolution::Sixteenth, settings,
                                        game::ReplayGrid{599, 350}});
    EXPECT_TRUE(writer);
    const std::vector<sim::Intent> spawn{{1, sim::Action{sim::Action::Spawn{1500}}}};
    EXPECT_TRUE(game::append_replay_lines(*writer, 3, spawn));
    EXPECT_TRUE(game::finish_replay(std::move(*writer), last));
    return path;
  }
  // The recording stepped on its own to its tick `to`: the match's hash.
  u64 replayed_hash(const fs::path& path, u32 to) {
    const Result<game::ReplayFile> file = game::read_replay_file(path);
    EXPECT_TRUE(file);
    auto grid = game::load_replay_map(
        file->header, fs::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() / "assets" / "maps");
    EXPECT_TRUE(grid);
    sim::Match m = sim::build_match(std::make_shared<const sim::TileMap>(std::move(*grid)), file->header.settings).value();
    while (tick_number(m) < to) {
      auto it = file->ticks.find(tick_number(m) + 1);
      sim::step_match(m, it == file->ticks.end() ? std::span<const sim::Intent>{} : std::span<const sim::Intent>(it->second));
    }
    return sim::match_state_hash(m);
  }
  MatchSession& session() { return *w().session; }
};

TEST_F(WindowWatch, AReplayOnTheCommandLinePlaysItsOrdersAsTheReplayerDoes) {
  const fs::path path = record(40);
  open({"--replay", path.string()});
  steps(1);
  ASSERT_TRUE(w().session);
  ASSERT_TRUE(session().replay_playback);
  EXPECT_EQ(session().local_realm, std::optional<u16>(1));
  ASSERT_FALSE(w().hud.messages.empty());
  EXPECT_EQ(w().hud.messages.back().text, "Watching a replay: camera free, any speed");
  // The frames stop; the test steps the watched match tick by tick, as they do.
  w().paused = true;
  session().spread = false;
  session().tick_clock = 0;
  // The player's own orders never reach a watched match.
  session().pending.push_back({1, sim::Action{sim::Action::Spawn{7}}});
  while (tick_number(session().match) < 40)
    advance_match(session(), 0.1f, 0.0f, 0.0f, {&w().hud, &w().audio});
  EXPECT_EQ(tick_number(session().match), 40u);
  EXPECT_EQ(sim::match_state_hash(session().match), replayed_hash(path, 40));
}

// The watch ends with the recording: no tick runs past its last step, and the
// HUD says so once.
TEST_F(WindowWatch, AWatchedReplayStopsAtItsLastStepAndSaysSo) {
  const fs::path path = record(40);
  open({"--replay", path.string()});
  steps(1);
  ASSERT_TRUE(session().replay_playback);
  w().paused = true;
  session().spread = false;
  session().tick_clock = 0;
  for (int i = 0; i < 60; ++i) advance_match(session(), 0.1f, 0.0f, 0.0f, {&w().hud, &w().audio});
  EXPECT_EQ(tick_number(session().match), 40u);
  EXPECT_EQ(sim::match_state_hash(session().match), replayed_hash(path, 40));
  const std::string end = "The replay ends here: tick 40 was its last";
  ASSERT_FALSE(w().hud.messages.empty());
  EXPECT_EQ(w().hud.messages.back().text, end);
  // The frames go on at any speed; the match stays at the end.
  w().paused = false;
  w().game_speed = 8.0f;
  steps(20);
  EXPECT_EQ(tick_number(session().match), 40u);
  EXPECT_EQ(std::ranges::count_if(w().hud.messages, [&](const hud::FeedMessage& f) { return f.text == end && f.count == 1; }),
            1)
      << "said once";
}

TEST_F(WindowWatch, AReplayThatCannotBeReadEndsTheStart) {
  const Result<std::unique_ptr<WindowedRun>> run =
      WindowedRun::start(options_of({"--windowed", "--size", "960x540", "--replay", (dir_ / "none.replay").string()}));
  ASSERT_TRUE(run);
  EXPECT_TRUE((*run)->finished());
  const Result<void> r = (*run)->result();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "opening replay " + (dir_ / "none.replay").string());
  // Said once, with its cause.
  EXPECT_EQ(r.error().chained(), "opening replay " + (dir_ / "none.replay").string() + ": No such file or directory");
}

// The window plays a recording's own settings: a --seed or --bots of another
// match, or an option that sets one up, ends the start with the sentence the
// headless run gives, before the map is loaded (the recording's own seed and
// bots pass: the other tests here give them).
TEST_F(WindowWatch, AnOptionOfAnotherMatchEndsTheStartOfAReplay) {
  const fs::path path = record(40);
  const std::string replay = path.string();
  const struct {
    std::vector<std::string> args;
    std::string refused;
  } cases[] = {
      {{"--seed", "9"}, "--seed 9: the replay " + replay + " was recorded with the seed 5"},
      {{"--bots", "3"}, "--bots 3: the replay " + replay + " was recorded with 12 bots"},
      {{"--difficulty", "hard"},
       "--difficulty sets up a fresh match; the replay " + replay + " plays the settings it was recorded with"},
      {{"--spectate"}, "--spectate sets up a fresh match; the replay " + replay + " plays the settings it was recorded with"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--windowed", "--size", "960x540", "--replay", replay};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result<std::unique_ptr<WindowedRun>> run = WindowedRun::start(options_of(args));
    ASSERT_TRUE(run) << c.refused;
    EXPECT_TRUE((*run)->finished()) << c.refused;
    const Result<void> r = (*run)->result();
    ASSERT_FALSE(r) << c.refused;
    EXPECT_EQ(r.error().chained(), c.refused);
  }
}

// A recording cut off partway through its writing, with orders on tiles off
// its map: the window says where it stops and what it does not play, once, in
// the log and in the feed, as the headless run does.
TEST_F(WindowWatch, AReplayCutShortSaysWhereItStopsAndWhatItDoesNotPlay) {
  const fs::path path = record(40);
  {
    Result<game::ReplayFile> file = game::read_replay_file(path);
    ASSERT_TRUE(file);
    std::string text = read_text(path);
    text = text.substr(0, text.rfind("{\"kind\":\"end\"")) + R"(["tick",7,[[1,{"Attack":[99999999]}]]])" "\n" +
           R"({"kind":"en)";
    write_text(path, text);
  }
  open({"--replay", path.string()});
  steps(1);
  ASSERT_TRUE(w().session);
  const std::string cut = path.string() + " line 4 was cut off partway through its writing: the replay plays up to "
                                          "the line before it, 7 ticks";
  const auto [width, height] = game::map_size("switzerland", sim::Resolution::Sixteenth);
  const std::string off = fmt::format("1 recorded order aims at tiles off the {}x{} map and is not played", width, height);
  std::vector<std::string> feed;
  for (const hud::FeedMessage& m : w().hud.messages) feed.push_back(m.text);
  EXPECT_THAT(feed, ::testing::Contains(cut));
  EXPECT_THAT(feed, ::testing::Contains(off));
  const std::string log = log_.text();
  for (const std::string& said : {cut, off}) {
    const std::string line = "WARN  wq_app::window] " + said + "\n";
    const usize first = log.find(line);
    EXPECT_NE(first, std::string::npos) << said << "\n" << log;
    EXPECT_EQ(log.find(said, first + line.size()), std::string::npos) << said << "\n" << log;
  }
}

TEST_F(WindowWatch, WatchingTheRunningMatchFromATickFastForwardsInSlices) {
  open({});
  steps(1);
  const fs::path path = record(300);
  // The running match's recording (its writer is finished first).
  session().replay_path = path;
  ASSERT_TRUE(apply_hud_action(w(), ha::WatchReplay{true, 300}));
  ASSERT_TRUE(w().fast_forward);
  EXPECT_EQ(w().hud.messages.back().text, "Fast-forwarding to that moment... (Esc to cancel)");
  const sim::Match* running = &session().match;
  // A slice without time left still takes one tick; the message tells how far.
  step_fast_forward(w(), std::chrono::nanoseconds(0));
  EXPECT_EQ(w().hud.messages.back().text, "Fast-forwarding... 0% (tick 1 of 300) \u2014 Esc to cancel");
  EXPECT_EQ(&session().match, running) << "the running match stays until the target";
  for (int i = 0; i < 2000 && w().fast_forward; ++i) step_fast_forward(w());
  ASSERT_FALSE(w().fast_forward);
  ASSERT_TRUE(session().replay_playback);
  EXPECT_EQ(tick_number(session().match), 300u);
  EXPECT_EQ(w().hud.messages.back().text, "Watching a replay: camera free, any speed");
  EXPECT_EQ(sim::match_state_hash(session().match), replayed_hash(path, 300));

  // A tick beyond the end is the end; leaving cancels the job.
  ASSERT_TRUE(watch_replay_from(w(), path, true, 9000));
  EXPECT_EQ(w().fast_forward->target, 300u);
  EXPECT_TRUE(apply_hud_action(w(), ha::LeaveMatch{}));
  EXPECT_FALSE(w().fast_forward);
}

// Beside an online session no replay is watched: nothing is read, no job
// starts and the match stays.
TEST_F(WindowWatch, NoWatchBesideAnOnlineSession) {
  open({});
  steps(1);
  net::NetTarget target;
  target.server = "ws://nowhere/";
  target.name = "Ann";
  w().online = std::make_shared<OnlineRun>(net::new_online_session(
      net::start_online_client(target, [](std::string_view) { return std::unique_ptr<net::RelayLink>(); }, 0), false));
  const sim::Match* running = &session().match;
  for (const bool fast : {true, false}) {
    EXPECT_TRUE(watch_replay_from(w(), dir_ / "missing.replay", fast, 10)) << fast;
    EXPECT_FALSE(w().fast_forward);
    EXPECT_EQ(&session().match, running);
  }
  w().online.reset();
}

// A recording that opens with a start gate: a fast-forward to a tick inside the
// gate steps on until the gate has opened, and never past the recording's end.
TEST_F(WindowWatch, AFastForwardRunsThroughAStartGateUpToTheRecordingsEnd) {
  struct Case {
    const char* what;
    u32 last;
    sim::GateRules gate;
    u32 target;
    bool gate_open;  // the watched match's gate at the hand-over
    u32 at;          // the step the watch begins at (0: past the gate)
  };
  const Case cases[] = {
      {"the gate opens before the end", 300, {.gather = 4, .culture = 4, .reveal = 4}, 2, true, 0},
      {"the recording ends inside the gate", 6, {.gather = 40, .culture = 40, .reveal = 40}, 2, false, 6},
  };
  open({});
  steps(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = record(c.last, c.gate);
    ASSERT_TRUE(watch_replay_from(w(), path, true, c.target));
    for (int i = 0; i < 2000 && w().fast_forward; ++i) step_fast_forward(w(), std::chrono::nanoseconds(0));
    ASSERT_FALSE(w().fast_forward) << "the job ends";
    const sim::Match& m = session().match;
    EXPECT_EQ(!m.gate.has_value(), c.gate_open);
    if (c.at != 0) {
      EXPECT_EQ(tick_number(m), c.at);
    } else {
      EXPECT_GT(tick_number(m), c.target) << "stepped past the target while the start was pending";
    }
    EXPECT_LE(tick_number(m), c.last);
    EXPECT_EQ(sim::match_state_hash(m), replayed_hash(path, tick_number(m)));
  }
}

TEST_F(WindowWatch, TheWatcherSeesTheMatchAsTheRealmItChose) {
  open({"--replay", record(10).string()});
  steps(1);
  ASSERT_TRUE(apply_hud_action(w(), ha::WatchRealm{true, 4}));
  EXPECT_EQ(session().local_realm, std::optional<u16>(4));
  EXPECT_EQ(session().view.viewer, std::optional<u16>(4));
  ASSERT_TRUE(apply_hud_action(w(), ha::WatchRealm{false, 0}));
  EXPECT_FALSE(session().local_realm);
  // A match that is played, not watched, keeps its player.
  ASSERT_TRUE(start_match(w(), quick_setup(w())));
  ASSERT_TRUE(apply_hud_action(w(), ha::WatchRealm{true, 4}));
  EXPECT_EQ(session().local_realm, std::optional<u16>(1));
}

TEST_F(WindowWatch, AMatchPlayedWithClicksReplaysToItsHash) {
  const fs::path path = dir_ / "played.replay";
  std::vector<std::string> args{"--windowed", "--quick", "--size", "960x540", "--record-replay", path.string(), "--spawn-seconds", "3"};
  args.insert(args.end(), MATCH.begin(), MATCH.end());
  start(std::move(args));
  steps(1);
  ASSERT_TRUE(w().session && session().local_realm);
  const sim::Match& m = session().match;
  const u16 me = *session().local_realm;
  // A start clicked on free land.
  u32 start_tile = 0;
  for (u32 t = m.map->tile_count() / 2; t < m.map->tile_count() && start_tile == 0; ++t)
    if (m.map->is_land(t) && m.tile_owner[t] == 0) start_tile = t;
  click_on_tile(w(), start_tile, std::nullopt, std::nullopt);
  run_past_spawn();
  ASSERT_FALSE(m.spawn_phase);
  ASSERT_EQ(m.tile_owner[start_tile], me);
  // A Ctrl-click on free land beside it: an attack with every troop.
  u32 beside = 0;
  const u32 width = m.map->width;
  for (u32 t = width; t + width < m.map->tile_count() && beside == 0; ++t) {
    const bool inner = t % width != 0 && (t + 1) % width != 0;
    if (inner && m.map->is_land(t) && m.tile_owner[t] == 0 &&
        (m.tile_owner[t - 1] == me || m.tile_owner[t + 1] == me || m.tile_owner[t - width] == me ||
         m.tile_owner[t + width] == me))
      beside = t;
  }
  ASSERT_NE(beside, 0u);
  w().input.control_held = true;
  click_on_tile(w(), beside, std::nullopt, std::nullopt);
  w().input.control_held = false;
  // Frames of a tick each until the ticks have taken the clicks' orders in.
  for (int i = 0; i < 30 && !session().pending.empty(); ++i) tick_steps(1);
  ASSERT_TRUE(session().pending.empty());
  const u32 tick = tick_number(m);
  const u64 hash = sim::match_state_hash(m);
  finish_replay_recording(session());
  EXPECT_EQ(replayed_hash(path, tick), hash);
  // The clicks' orders are in the file.
  const Result<game::ReplayFile> file = game::read_replay_file(path);
  ASSERT_TRUE(file);
  std::vector<std::string_view> mine;
  for (const auto& [at, intents] : file->ticks)
    for (const sim::Intent& i : intents)
      if (i.player == me) mine.push_back(i.action.name());
  // With no culture chosen the window draws one and sends it in the spawn phase.
  EXPECT_THAT(mine, ::testing::ElementsAre("ChooseCulture", "Spawn", "SetAttackRatio", "Attack", "SetAttackRatio"));
  EXPECT_NE(m.players[me].culture, sim::Culture::None);
}

}  // namespace
}  // namespace wq::app
