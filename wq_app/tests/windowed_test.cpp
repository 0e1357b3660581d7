#include "wq_app/main/windowed.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <mutex>
#include <tuple>
#include <optional>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_app/captures/lobby_capture.h"
#include "wq_app/captures/netcap.h"
#include "wq_base/json.h"
#include "wq_app/window/demos.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_ui/widgets/game_keyboard.h"
#include "wq_app/cli/parser.h"
#include "wq_app/testing/bundle_fixture.h"
#include "wq_base/log.h"
#include "wq_game/frame_profile.h"
#include "wq_platform/platform.h"
#include "wq_sim/prof.h"

namespace wq::app {
namespace {

using ::testing::HasSubstr;
using namespace wq::app::test_support;

// The log files of a logs folder, by name.
std::map<std::string, std::string> log_files(const fs::path& logs) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(logs)) out[e.path().filename().string()] = read_text(e.path());
  return out;
}

TEST(LogFile, RotationKeepsThreeRuns) {
  TempDir dir;
  for (int run = 1; run <= 4; ++run) {
    auto path = open_log_file({dir.path()});
    ASSERT_EQ(path, dir / "logs" / "Velmora.log");
    log_writer("run " + std::to_string(run) + "\n");
  }
  EXPECT_EQ(log_files(dir / "logs"), (std::map<std::string, std::string>{
                                         {"Velmora.log", "run 4\n"},
                                         {"Velmora.1.log", "run 3\n"},
                                         {"Velmora.2.log", "run 2\n"},
                                     }));
}

TEST(LogFile, FallsBackToTheNextCandidate) {
  TempDir dir;
  // A candidate that is a file cannot hold a logs folder.
  write_text(dir / "a-file", "x");
  // A candidate whose Velmora.log is a folder that cannot be moved away.
  const fs::path stuck = dir / "stuck" / "logs";
  fs::create_directories(stuck / "Velmora.log");
  write_text(stuck / "Velmora.1.log" / "keep", "x");
  write_text(stuck / "Velmora.2.log" / "keep", "x");
  std::vector<std::string> passed_over;
  auto path = open_log_file({dir / "a-file", dir / "stuck", dir / "good"}, &passed_over);
  EXPECT_EQ(path, dir / "good" / "logs" / "Velmora.log");
  EXPECT_TRUE(fs::is_directory(stuck / "Velmora.log"));
  // Each candidate passed over says why, for the run to say it.
  EXPECT_EQ(passed_over, (std::vector<std::string>{(dir / "a-file" / "logs").string() + ": Not a directory",
                                                   stuck.string() + ": " + (stuck / "Velmora.log").string() +
                                                       " is a folder"}));
  EXPECT_FALSE(open_log_file({dir / "a-file"}).has_value());
}


// A log file that stops taking lines (a full disk, a limit on the size of
// files) is said once on standard error, cut back to its last whole line and
// written no more. In a child process, whose files are held to 600 bytes.
TEST(LogFile, AFileThatStopsTakingLinesIsSaidOnce) {
  TempDir dir;
  int err[2];
  ASSERT_EQ(::pipe(err), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(err[0]);
    ::dup2(err[1], 2);
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit small{600, 600};
    ::setrlimit(RLIMIT_FSIZE, &small);
    if (!open_log_file({dir.path()})) ::_exit(1);
    const std::string line = std::string(250, 'x') + "\n";
    for (int i = 0; i < 4; ++i) log_writer(line);
    ::_exit(0);
  }
  ::close(err[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<usize>(n));
  ::close(err[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
  const fs::path log = dir / "logs" / "Velmora.log";
  const std::string notice = "the log file " + log.string() +
                             " could not be written (File too large): from here on the log goes to standard error only\n";
  // Every line on standard error, the notice once after the third.
  EXPECT_EQ(said, std::string(250, 'x') + "\n" + std::string(250, 'x') + "\n" + std::string(250, 'x') + "\n" + notice +
                      std::string(250, 'x') + "\n");
  EXPECT_EQ(read_text(log), std::string(250, 'x') + "\n" + std::string(250, 'x') + "\n");
}

TEST(LogFile, Candidates) {
  TempDir dir;
  ScopedEnv data("WQ_DATA_DIR", (dir / "data").string());
  {
    ScopedEnv root("VELMORA_ROOT", (dir / "root").string());
    EXPECT_EQ(log_folder_candidates(), (std::vector<fs::path>{dir / "root", dir / "data"}));
  }
  for (std::optional<std::string> unset : {std::optional<std::string>(""), std::optional<std::string>()}) {
    ScopedEnv root("VELMORA_ROOT", unset);
    EXPECT_EQ(log_folder_candidates(), (std::vector<fs::path>{dir / "data"}));
  }
  // The root, when there is one, before the data folders in their order.
  const struct {
    std::optional<fs::path> root;
    std::vector<fs::path> data;
    std::vector<fs::path> out;
  } cases[] = {
      {std::nullopt, {"d1", "d2"}, {"d1", "d2"}},
      {fs::path("r"), {}, {"r"}},
      {fs::path("r"), {"d1", "d2"}, {"r", "d1", "d2"}},
      {std::nullopt, {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(log_folder_candidates(c.root, c.data), c.out) << c.out.size();
}

TEST(LogFile, LinesThroughTheLogger) {
  TempDir dir;
  ASSERT_TRUE(open_log_file({dir.path()}));
  log::set_writer(log_writer);
  log::info("wq_app::windowed", "first\nsecond\nthird");
  log::set_writer(nullptr);
  std::string text = read_text(dir / "logs" / "Velmora.log");
  EXPECT_THAT(text, ::testing::MatchesRegex(
                        "\\[[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z INFO  wq_app::windowed\\] first\n"
                        "    second\n    third\n"));
}

// Run modes that only record which one was called.
struct Recorder {
  std::vector<std::string> calls;
  RunModes modes() {
    RunModes m;
    auto note = [this](std::string name) { calls.push_back(std::move(name)); };
    m.sound_board_report = [note](std::string folder) -> Result<bool> {
      note("sound_board_report " + folder);
      return true;
    };
    m.phone_net_capture = [note](const Options&, fs::path p) { note("phone_net_capture " + p.string()); return Result<void>(); };
    m.net_probe = [note](const Options&) { note("net_probe"); return Result<void>(); };
    m.headless_online_client = [note](const Options&) { note("headless_online_client"); return Result<void>(); };
    m.run_windowed = [note](Options) { note("run_windowed"); return Result<void>(); };
    m.mp_lobby_capture = [note](const Options&, fs::path p) { note("mp_lobby_capture " + p.string()); return Result<void>(); };
    m.netcap_run = [note](const Options&, fs::path p) { note("netcap_run " + p.string()); return Result<void>(); };
    m.run_showcase = [note](const Options&) { note("run_showcase"); return Result<void>(); };
    m.playtest_experiments = [note](const Options&) { note("playtest_experiments"); return Result<void>(); };
    m.headless_match = [note](const Options&) { note("headless_match"); return Result<void>(); };
    m.capture_run = [note](const Options&, fs::path p) { note("capture_run " + p.string()); return Result<void>(); };
    m.check_float_mode = [note] {
      note("check_float_mode");
      return MapHashes{};
    };
    return m;
  }
};

Options windowed_options_of(std::vector<std::string> args) {
  auto line = parse_arguments(args);
  EXPECT_TRUE(line) << line.error().message();
  return std::get<Options>(*line);
}

TEST(PreFlight, RunsThatOpenNoWindowAreKnownBeforeTheParse) {
  const struct {
    std::vector<std::string> args;
    bool windowless;
  } cases[] = {
      {{}, false},
      {{"--map", "europe"}, false},
      {{"--version"}, true},
      {{"--bots", "x", "-h"}, true},
      {{"--headless", "--map", "europe"}, true},
      {{"--playtest"}, true},
      {{"--relay", "wss://r", "--netbot"}, true},
      {{"--sound-board", "b"}, true},
      {{"--net-probe", "wss://r"}, true},
      {{"--capture", "x.png"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(windowless_arguments(c.args), c.windowless) << ::testing::PrintToString(c.args);
}

TEST(Dispatch, OneRunModeInOrder) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {{}, {"check_float_mode", "run_windowed"}},
      {{"--sound-board", "out", "--relay", "ws://h/", "--capture", "a.png"}, {"sound_board_report out"}},
      {{"--net-pages", "--capture", "a.png"}, {"phone_net_capture a.png"}},
      {{"--net-pages"}, {"check_float_mode", "run_windowed"}},
      {{"--net-probe", "ws://h/"}, {"net_probe"}},
      {{"--relay", "ws://h/", "--headless"}, {"check_float_mode", "headless_online_client"}},
      {{"--relay", "ws://h/", "--netbot"}, {"check_float_mode", "headless_online_client"}},
      {{"--relay", "ws://h/"}, {"check_float_mode", "run_windowed"}},
      {{"--relay", "ws://h/", "--capture", "a.png"}, {"check_float_mode", "netcap_run a.png"}},
      {{"--relay", "ws://h/", "--capture", "a.png", "--mp-pages"}, {"check_float_mode", "mp_lobby_capture a.png"}},
      {{"--capture", "a.png", "--mp-pages"}, {"mp_lobby_capture a.png"}},
      {{"--net-form", "--capture", "a.png", "--net-config", "n.json"}, {"check_float_mode", "netcap_run a.png"}},
      {{"--showcase", "--headless"}, {"run_showcase"}},
      {{"--playtest"}, {"playtest_experiments"}},
      {{"--capture", "a.png"}, {"capture_run a.png"}},
      {{"--cpu-little", "--headless"}, {"headless_match"}},
  };
  for (const auto& c : cases) {
    Recorder r;
    EXPECT_TRUE(dispatch_run_mode(windowed_options_of(c.args), r.modes()));
    EXPECT_EQ(r.calls, c.calls) << ::testing::PrintToString(c.args);
  }
  // The command line refuses --headless with --capture; a record that holds both runs the headless match.
  Options both = windowed_options_of({"--headless"});
  both.capture = fs::path("a.png");
  Recorder r;
  EXPECT_TRUE(dispatch_run_mode(both, r.modes()));
  EXPECT_EQ(r.calls, std::vector<std::string>{"headless_match"});
}

TEST(Dispatch, RunModeErrorsAndLittleCores) {
  RunModes m = builtin_run_modes();
  EXPECT_EQ(dispatch_run_mode(windowed_options_of({"--perf-from", "5"}), m).error().message(),
            "--perf-from goes with --quick or --perf-play: it runs the first ticks of the match undrawn");
  EXPECT_EQ(dispatch_run_mode(windowed_options_of({"--capture", "a.png", "--mp-pages"}), m).error().message(),
            "--mp-pages needs --relay ws://127.0.0.1:PORT/");
  struct Relay {
    std::optional<std::string> address;
    std::string refusal;  // empty: taken
  };
  const Relay relays[] = {
      {std::nullopt, "--mp-pages needs --relay ws://127.0.0.1:PORT/"},
      {"wss://example.org/", "--mp-pages takes a relay on this PC only (ws://127.0.0.1:PORT/), not wss://example.org/"},
      {"ws://10.0.0.1:4000/", "--mp-pages takes a relay on this PC only (ws://127.0.0.1:PORT/), not ws://10.0.0.1:4000/"},
      {"ws://127.0.0.1:4000/", ""},
      {"ws://localhost:4000/", ""},
      {"ws://localhost:", ""},
      {"ws://localhost", "--mp-pages takes a relay on this PC only (ws://127.0.0.1:PORT/), not ws://localhost"},
  };
  for (const Relay& c : relays) {
    const Result<void> checked = check_mp_pages_relay(c.address);
    EXPECT_EQ(checked ? std::string() : checked.error().message(), c.refusal) << c.address.value_or("none");
  }

  std::string logged;
  log::set_writer([&](std::string_view line) { logged += line; });
  Recorder rec;
  EXPECT_TRUE(dispatch_run_mode(windowed_options_of({"--cpu-little", "--playtest"}), rec.modes()));
  log::set_writer(nullptr);
  EXPECT_THAT(logged, HasSubstr("WARN  wq_app::cpupin] --cpu-little works on Android only; the threads stay where "
                                "the system puts them"));
  EXPECT_EQ(rec.calls, std::vector<std::string>{"playtest_experiments"});
}

// The sound board wins over every other run, and says which ones it did not run.
TEST(Dispatch, TheSoundBoardSaysTheRunsItLeavesOut) {
  struct Case {
    std::vector<std::string> args;
    std::string said;  // empty: nothing said
  };
  const Case cases[] = {
      {{"--sound-board", "b"}, ""},
      {{"--sound-board", "b", "--headless"}, "--sound-board runs alone: --headless is not run"},
      {{"--sound-board", "b", "--capture", "a.png", "--relay", "ws://h/"},
       "--sound-board runs alone: --capture and --relay are not run"},
  };
  for (const Case& c : cases) {
    std::string logged;
    log::set_writer([&](std::string_view line) { logged += line; });
    Recorder rec;
    EXPECT_TRUE(dispatch_run_mode(windowed_options_of(c.args), rec.modes()));
    log::set_writer(nullptr);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"sound_board_report b"});
    if (c.said.empty()) {
      EXPECT_THAT(logged, ::testing::Not(HasSubstr("--sound-board runs alone"))) << logged;
    } else {
      EXPECT_THAT(logged, HasSubstr("WARN  wq_app::windowed] " + c.said + "\n")) << logged;
    }
  }
}

// The state text of a front end in a timed-out step: its phase and notice,
// each None when absent; the list of them for the clients a step pumped.
TEST(LobbyCapture, ClientStateTexts) {
  namespace st = net::session_status;
  const auto view = [](net::SessionStatus status, std::optional<net::Notice> notice) {
    net::SessionView v;
    v.status = std::move(status);
    v.notice = std::move(notice);
    return std::optional<net::SessionView>(std::move(v));
  };
  const std::pair<std::optional<net::SessionView>, std::string_view> cases[] = {
      {std::nullopt, "None None"},
      {view(st::Connecting{}, std::nullopt), "Some(Connecting) None"},
      {view(st::Desync{120, 1, 2}, net::Notice{"Refused", "full", 40}),
       R"(Some(Desync { turn: 120, agreeing: 1, voters: 2 }) Some(Notice { text: "Refused", code: Some("full"), at_ms: 40 }))"},
      {view(st::Waiting{1, {{1, "Ada"}}, 5}, net::Notice{"Hi", std::nullopt, 0}),
       R"(Some(Waiting { seat: 1, players: [SessionPlayer { id: 1, name: "Ada" }], since_ms: 5 }) Some(Notice { text: "Hi", code: None, at_ms: 0 }))"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(lobby_client_state(v), text);
  // A timed-out step lists one text per client it pumped, in their order: a
  // host still connecting with no notice, a second client with no session yet.
  const std::optional<net::SessionView> pages[] = {view(st::Connecting{}, std::nullopt), std::nullopt};
  EXPECT_EQ(mpcap_client_states(pages), (std::vector<std::string>{"Some(Connecting) None", "None None"}));
  EXPECT_TRUE(mpcap_client_states({}).empty());
}

// The lobby capture's picture names, its front ends' scale, the map the host
// changes to and a test host's lobby.
TEST(LobbyCapture, PicturesScaleNewMapAndTestHost) {
  EXPECT_EQ(capture_step_path("shots/mp", "host"), std::filesystem::path("shots/mp_host.png"));
  EXPECT_EQ(lobby_shot_name("shots/mp", "host"), std::filesystem::path("shots/mp_host.png"));
  const std::tuple<u32, u32, f32> scales[] = {{3200, 1800, 2.0f}, {6400, 3600, 3.0f}, {800, 450, 1.0f}, {1280, 720, 1.0f}, {0, 900, 1.0f}};
  for (const auto& [w, h, s] : scales) EXPECT_EQ(front_end_scale(w, h), s) << w << "x" << h;
  const std::tuple<u8, std::string_view, std::string_view> maps[] = {
      {0, "britannia", "britannia"}, {0, "europe", "britannia"},    {1, "europe", "switzerland"},
      {1, "switzerland", "greece"},  {3, "switzerland", "switzerland"}, {5, "switzerlandneighbours", "world"},
  };
  for (const auto& [mode, current, next] : maps) EXPECT_EQ(lobby_map_change(mode, current), next) << +mode << current;
  const net::NetTarget t = test_host_target("ws://127.0.0.1:9/", "Dan", "Locked room", "ok", 6, "europe");
  const auto* create = std::get_if<net::plan::Create>(&t.plan);
  ASSERT_TRUE(create);
  EXPECT_EQ(create->lobby.name, "Locked room");
  EXPECT_EQ(create->lobby.password, std::optional<std::string>("ok"));
  EXPECT_EQ(create->lobby.max_players, 6);
  ASSERT_TRUE(create->lobby.settings);
  EXPECT_EQ(create->lobby.settings->map, "europe");
  EXPECT_EQ(create->lobby.settings->extra.dump(), R"({"res":"4x"})");
  EXPECT_FALSE(t.key.empty());
}

// The online-pages capture's statistics line of a list of pass times.
TEST(Netcap, PassStatistics) {
  std::vector<f64> counting;
  for (int i = 1; i <= 21; ++i) counting.push_back(i);
  const std::pair<std::vector<f64>, std::string_view> cases[] = {
      {{}, "none"},
      {{5.0}, "1 passes, mean 5.00 ms, p50 5.00, p95 5.00, max 5.00, past 16.7 ms 0 (0.0%)"},
      {{20.0, 10.0}, "2 passes, mean 15.00 ms, p50 20.00, p95 20.00, max 20.00, past 16.7 ms 1 (50.0%)"},
      {{16.666666666666668}, "1 passes, mean 16.67 ms, p50 16.67, p95 16.67, max 16.67, past 16.7 ms 0 (0.0%)"},
      {counting, "21 passes, mean 11.00 ms, p50 11.00, p95 20.00, max 21.00, past 16.7 ms 5 (23.8%)"},
  };
  for (const auto& [ms, text] : cases) EXPECT_EQ(pass_statistics(ms), text);
}

// Where a realm is framed: its label point first, else its start tile's centre,
// else nowhere (the whole map).
TEST(Netcap, RealmFramePoint) {
  const view::RealmCentroid labels[] = {{10.0f, 2, 20.0f}, {30.0f, 3, 40.0f}, {50.0f, 3, 60.0f}};
  using P = std::optional<std::pair<f32, f32>>;
  EXPECT_EQ(realm_frame_point(labels, 3, 400, std::nullopt), P({30.0f, 40.0f})) << "the first entry, with no start";
  EXPECT_EQ(realm_frame_point(labels, 4, 400, 1000u), P({200.5f, 2.5f}));
  EXPECT_EQ(realm_frame_point(labels, 4, 400, std::nullopt), std::nullopt);
}

// The hash log reads the client's lockstep only while the client is open.
TEST(Netcap, HashLogSource) {
  net::OnlineClient c;
  EXPECT_EQ(hash_log_source(c), nullptr) << "no lockstep";
  c.lockstep = net::new_lockstep(net::SeatList{{1, 2}, {"Ann", "Bo"}}, 1, 100);
  c.state = net::ClientState::InMatch;
  EXPECT_EQ(hash_log_source(c), &*c.lockstep);
  c.state = net::ClientState::Closed;
  EXPECT_EQ(hash_log_source(c), nullptr) << "a closed client";
}

// The shots' labels: connect then wait; dropped then rewait, neither twice;
// one error; the desync's turn; no catch-up shot at tick 0; the end once the
// turns ran out, at once on a failure.
TEST(Netcap, ShotLabels) {
  namespace st = net::session_status;
  NetcapFlags f;
  using L = std::optional<std::string>;
  EXPECT_EQ(netcap_page_label(f, st::Connecting{}, false), L("connect"));
  EXPECT_EQ(netcap_page_label(f, st::Connecting{}, false), std::nullopt);
  EXPECT_EQ(netcap_page_label(f, st::Waiting{}, false), L("wait"));
  EXPECT_EQ(netcap_page_label(f, st::Waiting{}, false), std::nullopt) << "no rewait before a drop";
  EXPECT_EQ(netcap_page_label(f, st::Reconnecting{}, false), L("dropped"));
  EXPECT_EQ(netcap_page_label(f, st::Reconnecting{}, false), std::nullopt);
  EXPECT_EQ(netcap_page_label(f, st::Waiting{}, false), L("rewait"));
  EXPECT_EQ(netcap_page_label(f, st::Waiting{}, false), std::nullopt);
  EXPECT_EQ(netcap_page_label(f, st::Failed{"no"}, true), L("error"));
  EXPECT_EQ(netcap_page_label(f, st::Browsing{}, false), std::nullopt);

  NetcapFlags m;
  EXPECT_EQ(netcap_phase_label(m, st::CatchingUp{40}, 0, false), std::nullopt) << "not at tick 0";
  EXPECT_EQ(netcap_phase_label(m, st::CatchingUp{40}, 12, false), L("catchup_12"));
  EXPECT_EQ(netcap_phase_label(m, st::CatchingUp{40}, 13, false), std::nullopt);
  EXPECT_EQ(netcap_phase_label(m, st::Desync{120, 1, 2}, 131, false), L("desync_120"));
  EXPECT_EQ(netcap_phase_label(m, st::Reconnecting{}, 140, false), L("reconnect_140"));
  EXPECT_EQ(netcap_phase_label(m, st::Ended{"over"}, 150, false), std::nullopt) << "turns still to run";
  EXPECT_EQ(netcap_phase_label(m, st::Ended{"over"}, 151, true), L("end"));
  NetcapFlags failed;
  EXPECT_EQ(netcap_phase_label(failed, st::Failed{"lost"}, 7, false), L("end"));
}

// The HUD of a net capture by the machine: a budget machine's presets, a PC
// with --quality low, the arrival default.
TEST(Netcap, HudSetupFromOptions) {
  const auto setup = [](std::vector<std::string> args) {
    Result<Options> o = parse_command_line(std::move(args));
    EXPECT_TRUE(o) << (o ? "" : o.error().message());
    return hud_setup_from_options(o ? *o : Options{}, "Some GPU");
  };
  const HudSetup budget = setup({"--machine", "budget"});
  EXPECT_EQ(budget.tier, game::GpuTier::Budget);
  EXPECT_EQ(budget.graphics.render_scale, 0.5f);
  EXPECT_EQ(budget.graphics.ground_detail, game::GroundDetail::Coarse);
  EXPECT_TRUE(budget.graphics.reduced_surface);
  EXPECT_FALSE(budget.graphics.models) << "auto quality is high on a PC only";
  const HudSetup low = setup({"--machine", "pc", "--quality", "low"});
  EXPECT_EQ(low.graphics.render_scale, 1.0f);
  EXPECT_FALSE(low.graphics.models || low.graphics.shadows || low.graphics.trails || low.graphics.antialias);
  EXPECT_TRUE(setup({"--machine", "pc"}).graphics.shadows);
  EXPECT_EQ(setup({}).choices.arrival_minute, 15u);
  EXPECT_EQ(setup({"--mode", "neighbours", "--arrival", "5"}).choices.arrival_minute, 5u);
}

TEST(DispatchDeathTest, SoundBoardOutcomes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  RunModes m = builtin_run_modes();
  m.sound_board_report = [](std::string) -> Result<bool> { return false; };
  EXPECT_EXIT(dispatch_run_mode(windowed_options_of({"--sound-board", "out"}), m), ::testing::ExitedWithCode(2),
              ::testing::Not(HasSubstr("Error")));
  m.sound_board_report = [](std::string) -> Result<bool> { return fail("cannot write out/board.txt"); };
  auto r = dispatch_run_mode(windowed_options_of({"--sound-board", "out"}), m);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "cannot write out/board.txt");
}

TEST(DispatchDeathTest, ProfDecidesTheSwitch) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto statement = [] {
    ScopedEnv prof("JX_PROF", "0");
    Recorder r;
    (void)dispatch_run_mode(windowed_options_of({"--prof", "--headless"}), r.modes());
    std::exit(game::profiling_enabled() && sim::tick_profile_on() ? 0 : 1);
  };
  EXPECT_EXIT(statement(), ::testing::ExitedWithCode(0), "");
  auto without = [] {
    ScopedEnv prof("JX_PROF", "0");
    Recorder r;
    (void)dispatch_run_mode(windowed_options_of({"--headless"}), r.modes());
    std::exit(!game::profiling_enabled() && !sim::tick_profile_on() ? 0 : 1);
  };
  EXPECT_EXIT(without(), ::testing::ExitedWithCode(0), "");
}

// The environment decides the switch once: on for any readable value but "0".
TEST(DispatchDeathTest, TheProfileVariableDecidesTheSwitch) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    std::optional<std::string> value;
    bool on;
  };
  const Case cases[] = {{"0", false}, {"00", true}, {"1", true}, {"yes", true}, {"", true},
                        {std::nullopt, false}, {"\xff", false}};
  for (const Case& c : cases) {
    auto statement = [&] {
      ScopedEnv prof("JX_PROF", c.value);
      std::exit(game::profiling_enabled() == c.on && sim::tick_profile_on() == c.on ? 0 : 1);
    };
    EXPECT_EXIT(statement(), ::testing::ExitedWithCode(0), "") << (c.value ? *c.value : "unset");
  }
}

TEST(ReportExitDeathTest, LogLineWatchRuleAndBox) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    bool no_console;
    std::optional<std::string> watch;
    bool answered;
    int exit_code;
    std::string output;  // a regular expression
  };
  const std::string line = "ERROR wq_app::windowed\\] the game stopped: reading x: no such map\n";
  const Case cases[] = {
      {"with a console", false, std::nullopt, false, 0, line + "RETURNED"},
      {"without a console", true, std::nullopt, false, 0,
       line + "BOX\\[Velmora stopped.\n\nreading x: no such map\n\nThe log is /d/logs/Velmora.log: send it to "
              "whoever gave you the game.\\]\nRETURNED"},
      {"the watch rule", true, "/d/watch", false, 3, line + "$"},
      {"the watch answered", false, "/d/watch", true, 0, line + "RETURNED"},
      {"the watch empty", false, "", false, 0, line + "RETURNED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto statement = [&] {
      ScopedEnv watch("VELMORA_WATCH", c.watch);
      platform::set_no_console(c.no_console);
      platform::set_log_path("/d/logs/Velmora.log");
      if (c.answered) platform::mark_watch_answered();
      platform::set_error_box_sink([](std::string_view text) {
        std::fprintf(stderr, "BOX[%.*s]\n", static_cast<int>(text.size()), text.data());
      });
      report_exit(Error("no such map").context("reading x"));
      std::fprintf(stderr, "RETURNED");
      std::exit(0);
    };
    EXPECT_EXIT(statement(), ::testing::ExitedWithCode(c.exit_code), ::testing::ContainsRegex(c.output));
  }
}

TEST(ReportExitDeathTest, TheLogAndTheBoxKeepTheFirstLineOfEachSentence) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto statement = [] {
    ScopedEnv watch("VELMORA_WATCH", std::nullopt);
    platform::set_no_console(true);
    platform::set_log_path("/d/logs/Velmora.log");
    platform::set_error_box_sink(
        [](std::string_view text) { std::fprintf(stderr, "BOX[%.*s]\n", static_cast<int>(text.size()), text.data()); });
    report_exit(Error("unknown option --x\nthe help\nmore help"));
    std::exit(0);
  };
  EXPECT_EXIT(statement(), ::testing::ExitedWithCode(0),
              ::testing::ContainsRegex("the game stopped: unknown option --x\nBOX\\[Velmora stopped.\n\nunknown option "
                                       "--x\n\nThe log is /d/logs/Velmora.log: send it to whoever gave you the "
                                       "game.\\]\n$"));
}

TEST(ProcessEnd, ExitCodeAndErrorLine) {
  EXPECT_EQ(exit_code(Result<void>()), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(exit_code(tl::unexpected(Error("no such map").context("loading x").context("starting"))), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Error: starting\n\nCaused by:\n    0: loading x\n    1: no such map\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(exit_code(tl::unexpected(Error("invalid digit found in string"))), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: invalid digit found in string\n");
}


TEST(Demos, SchedulesTapsAndShotNames) {
  struct Case {
    std::optional<f64> started;
    u64 next;
    f64 now;
    std::vector<u64> due;
  };
  const Case cases[] = {
      {std::nullopt, 0, 10.0, {}},          // not started
      {0.0, 0, 0.5, {}},                    // before the first mark
      {0.0, 0, 1.0, {0}},                   // at the mark
      {0.0, 0, 3.6, {0, 1, 2}},             // several due in one frame, in order
      {2.0, 3, 9.0, {3, 4}},                // from the next step on
      {0.0, 5, 100.0, {}},                  // over: never again
  };
  for (const Case& c : cases) {
    TimedDemo d;
    d.started = c.started;
    d.next = c.next;
    EXPECT_EQ(due_demo_steps(d, TYPE_DEMO_MARKS, c.now), c.due) << c.now;
  }
  EXPECT_EQ(shot_path_with("out/w.png", "typing"), fs::path("out/w_typing.png"));
  EXPECT_EQ(shot_path_with("w", "chat"), fs::path("w_chat"));
  // The labelled shots: the extension goes, the folder stays, the label is kept as it is.
  const std::pair<const char*, const char*> labelled[] = {
      {"shots/window.png", "shots/window_chat.png"}, {"window", "window_chat.png"},
      {"shots/..", "shots/.._chat.png"},             {"out/.hidden", "out/.hidden_chat.png"},
      {"a.b.png", "a.b_chat.png"},                   {"out/", "out/_chat.png"},
  };
  for (const auto& [path, want] : labelled) EXPECT_EQ(labelled_shot_path(path, "chat"), fs::path(want)) << path;
  // The touch script's shots: the labelled shot, or "shot" where the path
  // names no file or its stem is not valid text.
  const std::pair<const char*, const char*> touch[] = {
      {"out/frame.png", "out/frame_ring.png"},   {"frame", "frame_ring.png"},
      {"out/.hidden", "out/.hidden_ring.png"},   {"out/", "out/shot_ring.png"},
      {"shots/..", "shots/../shot_ring.png"},    {"out/.", "out/./shot_ring.png"},
      {"out/a\xff.png", "out/shot_ring.png"},
  };
  for (const auto& [path, want] : touch) EXPECT_EQ(touch_shot_path(path, "ring"), fs::path(want)) << path;
  EXPECT_EQ(labelled_shot_path("window", "a b"), fs::path("window_a b.png"));

  // A tap is a press and a release at the key's centre; a key not in the layout taps nothing.
  const ui::Rect screen{{0, 0}, {1000, 1000}};
  ui::RawInput raw;
  tap_onscreen_key(raw, screen, 'g');
  ASSERT_EQ(raw.events.size(), 2u);
  const auto& down = std::get<ui::event::PointerButton>(raw.events[0]);
  EXPECT_TRUE(down.pressed);
  EXPECT_EQ(down.pos, ui::game_key_centre(ui::game_keyboard_rect(screen), U'g'));
  EXPECT_FALSE(std::get<ui::event::PointerButton>(raw.events[1]).pressed);
  tap_onscreen_key(raw, screen, '~');
  EXPECT_EQ(raw.events.size(), 2u);
  tap_onscreen_key(raw, screen, ui::KEY_SPACE);
  EXPECT_EQ(raw.events.size(), 4u);
}

// The pages demo waits for the away demo only beside the screens demo; the
// away demo takes one second a frame; the match demos need the local realm's
// land after the spawn phase, with no menu over the match.
TEST(Demos, WhenTheyMayStart) {
  std::vector<f32> away{5.0f};
  EXPECT_TRUE(pages_demo_eligible(false, away));
  EXPECT_FALSE(take_away_time(away, 4.0));
  EXPECT_FALSE(pages_demo_eligible(true, away));
  EXPECT_EQ(take_away_time(away, 5.0), 5.0f);
  EXPECT_TRUE(pages_demo_eligible(true, away));
  std::vector<f32> two{1.0f, 2.0f};
  EXPECT_EQ(take_away_time(two, 9.0), 1.0f);
  EXPECT_EQ(take_away_time(two, 9.0), 2.0f);
  EXPECT_FALSE(take_away_time(two, 9.0));

  sim::Match m = sim::testing::hand_built_match(4, 4, 2);
  sim::Match landed = m;
  sim::testing::give_tile(landed, 5, 1);
  sim::Match spawning = landed;
  spawning.spawn_phase = true;
  struct Case {
    const sim::Match* match;
    std::optional<u16> local;
    bool menu;
    bool eligible;
  };
  const Case cases[] = {
      {nullptr, 1, false, false},    // no match
      {&landed, std::nullopt, false, false},  // a spectator
      {&m, 1, false, false},         // the local realm holds no tile
      {&spawning, 1, false, false},  // still choosing starts
      {&landed, 1, true, false},     // the menu over the match
      {&landed, 9, false, false},    // no such realm
      {&landed, 1, false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(match_demo_eligible(c.match, c.local, c.menu), c.eligible)
        << (c.match == nullptr) << " " << c.local.value_or(0) << " " << c.menu;
}

}  // namespace
}  // namespace wq::app
