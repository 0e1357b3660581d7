// The window plays online, in this process on SDL's offscreen driver, against
// the project's test relay on loopback: a host of its own (an online session
// driven frame by frame in the test, as a second player's game would be) opens
// a lobby, and the window gets there from its home page through the
// Multiplayer form, the lobby list and Join, or by a typed code. The relay's
// turns are closed by the test, so both games apply the same turns, and the
// window's hash log must equal the host's line for line.
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "tools/relay/test_relay.h"
#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/hud_actions.h"
#include "wq_app/window/loop.h"
#include "wq_app/window/online_match.h"
#include "wq_game/maps/catalogue.h"
#include "wq_hud/feed_record.h"
#include "wq_hud/front/lobby/lobby_screen.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/pages/home.h"
#include "wq_net/client/online_session.h"
#include "wq_net/link/relay_link.h"
#include "wq_net/lockstep/hash_log.h"
#include "wq_net/lockstep/lockstep.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_ui/widgets/text_field.h"

namespace wq::app {
namespace {

using namespace test_support;
using Ms = std::chrono::milliseconds;
namespace st = net::session_status;

class WindowOnline : public WindowFixture {
 protected:
  void SetUp() override {
    test_relay::RelayConfig config;
    config.clock = test_relay::TurnClock::Manual;
    auto relay = test_relay::TestRelay::start(std::move(config));
    ASSERT_TRUE(relay) << relay.error().message();
    relay_ = std::move(*relay);
    started_ = std::chrono::steady_clock::now();
  }
  void TearDown() override {
    host_.reset();
    WindowFixture::TearDown();
    relay_.reset();
    const auto deadline = std::chrono::steady_clock::now() + Ms(15000);
    while (net::running_link_threads() > 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(Ms(5));
    EXPECT_EQ(net::running_link_threads(), 0u) << "a link thread did not end";
  }

  u64 now() const {
    return static_cast<u64>(std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - started_).count());
  }

  // The host: "alice" opens `name` on Switzerland at its smallest, without
  // bots, and starts once two players are in; its spawn phase lasts
  // `spawn_seconds` when given.
  void open_host_lobby(std::string name, std::optional<std::string> password = std::nullopt,
                       std::optional<bool> deal_three = std::nullopt, std::optional<u64> spawn_seconds = std::nullopt) {
    json::Value extra = json::Value::object();
    extra.set("res", json::Value("16x"));
    if (spawn_seconds) extra.set("spawn_seconds", json::Value(*spawn_seconds));
    extra.set("bots", json::Value(u64{0}));
    extra.set("nations", json::Value(u64{0}));
    // With a deal: cultures on, three of the six or all of them.
    if (deal_three) {
      extra.set("cultures", json::Value(true));
      extra.set("deal3", json::Value(*deal_three));
    }
    net::NewLobby lobby{std::move(name), std::move(password), net::LobbyPreset{"switzerland", extra}, 8, true};
    net::NetTarget t = net::net_target(relay_->address(), "", "alice", net::plan::Create{lobby});
    t.keep_turn_hashes = true;
    t.start_rule = net::StartRule{true, 2, 0};
    host_ = std::make_unique<net::OnlineSession>(
        net::new_online_session(net::start_online_client(std::move(t), net::relay_link_maker(), now()), false));
  }
  void host_frame() {
    if (!host_) return;
    const u64 t = now();
    net::SessionFrameOutcome out = net::online_client_frame(*host_, host_match_ ? &*host_match_ : nullptr, 0.016, t,
                                                            [this] { return now(); }, {});
    if (out.start && out.start->match) host_match_.emplace(std::move(*out.start->match));
  }

  void open_window(bool phone = false) {
    std::vector<std::string> args{"--windowed", "--size", "1280x720"};
    if (phone) args = {"--windowed", "--phone", "914x411@2.6"};
    for (const std::string& a : {std::string("--no-replay"), std::string("--net-config"), (dir_ / "net.json").string(),
                                 std::string("--hash-log"), (dir_ / "b.log").string(), std::string("--window-shot"),
                                 (dir_ / "unused.png").string(), std::string("--window-shot-frame"),
                                 std::string("1000000")})
      args.push_back(a);
    start(std::move(args));
    steps(2);
  }

  // Frames of the window. A relay of real turns is heard every turn; this one
  // says nothing between the turns the test closes, and a client that hears
  // nothing from its relay for a few seconds of a match dials again: each
  // frame the relay sends its link report (every link good), which closes no
  // turn, so that slow frames of a loaded machine never read as a silent relay.
  void steps(int n) {
    for (int i = 0; i < n; ++i) {
      if (relay_) relay_->send_net_report();
      WindowFixture::steps(1);
    }
  }

  // Window and host frames (closing `turns` relay turns a frame) until `done`.
  bool pump(const std::function<bool()>& done, u32 turns = 0, Ms timeout = Ms(20000)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (turns) relay_->emit_turns(turns);
      if (run_) steps(1);
      host_frame();
      if (done()) return true;
      std::this_thread::sleep_for(Ms(2));
    }
    return done();
  }

  void click(std::string_view label) {
    const std::optional<ui::Rect> rect = widget(label);
    ASSERT_TRUE(rect) << "no widget " << label;
    push_pointer(SDL_MOUSEMOTION, rect->center());
    push_pointer(SDL_MOUSEBUTTONDOWN, rect->center());
    push_pointer(SDL_MOUSEBUTTONUP, rect->center());
    steps(2);
  }
  // A click into the field shown with `label`, then the text typed.
  void type_into(std::string_view label, std::string_view text) {
    click(label);
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = w().window->id();
    std::strncpy(e.text.text, std::string(text).c_str(), sizeof(e.text.text) - 1);
    push(e);
    steps(2);
  }
  // A click on the last widget of that label (the phone's bar button that the
  // page's title names too).
  void click_last(std::string_view label) {
    std::optional<ui::Rect> rect;
    for (const ui::WidgetReport& r : w().gui_pass.widgets)
      if (r.info.label == label) rect = r.rect;
    ASSERT_TRUE(rect) << "no widget " << label;
    push_pointer(SDL_MOUSEMOTION, rect->center());
    push_pointer(SDL_MOUSEBUTTONDOWN, rect->center());
    push_pointer(SDL_MOUSEBUTTONUP, rect->center());
    steps(2);
  }
  // Backspaces at the end of the field shown with `label`.
  void erase_in(std::string_view label, usize count) {
    click(label);
    for (usize i = 0; i < count; ++i) push_key(SDL_SCANCODE_BACKSPACE, true), push_key(SDL_SCANCODE_BACKSPACE, false);
    steps(2);
  }
  // The relay's port, as its address names it.
  std::string relay_port() {
    std::string a = relay_->address();
    while (!a.empty() && a.back() == '/') a.pop_back();
    return a.substr(a.rfind(':') + 1);
  }
  // The mouse (the phone's emulated finger) pressed at `from` and dragged `up`
  // points up, a frame a step, then let go.
  void drag_up(ui::Pos2 from, f32 up) {
    push_pointer(SDL_MOUSEMOTION, from);
    steps(1);
    push_pointer(SDL_MOUSEBUTTONDOWN, from);
    steps(1);
    for (f32 d = 20; d <= up; d += 20) {
      push_pointer(SDL_MOUSEMOTION, {from.x, from.y - d});
      steps(1);
    }
    push_pointer(SDL_MOUSEBUTTONUP, {from.x, from.y - up});
    steps(2);
  }
  // The labels of the last interface pass, in order.
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (const ui::WidgetReport& r : w().gui_pass.widgets) out.push_back(r.info.label);
    return out;
  }
  bool shows(std::string_view label) { return widget(label).has_value(); }
  // The window's client can send and none of its orders is queued, on its way
  // (sent, not yet carried back by a turn) or stamped within the last second
  // of turns: nine orders then fill the uplink's second.
  bool uplink_clear() {
    const net::OnlineClient& c = w().online->session.client;
    if (!net::can_send_orders(c) || !c.sender.batches.empty() || c.sender.hold_turn) return false;
    const net::LockstepStatus s = net::lockstep_status(*c.lockstep);
    const u64 seen = s.own_stamped_total > c.sender.seen_reference ? s.own_stamped_total - c.sender.seen_reference : 0;
    return s.own_stamped_second == 0 && c.sender.unreconciled + c.sender.released_since_welcome <= seen;
  }
  const net::SessionView* view() { return w().hud.net && w().hud.net->view ? &*w().hud.net->view : nullptr; }

  // The window's hash log, and the host's turn hashes for as many lines.
  static std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string window_hash_log() {
    std::ifstream in(dir_ / "b.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string host_hash_lines(usize lines) {
    const auto& pairs = *host_->client.lockstep->hash_log;
    std::string out;
    net::hash_log_items(std::span(pairs).first(std::min(lines, pairs.size())), out);
    return out;
  }
  void expect_same_hash_logs() {
    const std::string window = window_hash_log();
    const usize lines = static_cast<usize>(std::ranges::count(window, '\n'));
    EXPECT_GT(lines, 0u);
    EXPECT_EQ(window, host_hash_lines(lines));
  }

  // Home, Multiplayer, the name and the relay's address, Continue, and the
  // lobby list with the host's lobby in it.
  void reach_lobby_list(std::string_view lobby) {
    click(hud::DOOR_MULTI);
    ASSERT_EQ(w().hud.menu_page, 2);
    type_into("your name", "bob");
    type_into("ws://host:port/", relay_->address());
    click("Continue");
    ASSERT_TRUE(w().online) << log_.text();
    ASSERT_TRUE(pump([&] { return shows(lobby); })) << ::testing::PrintToString(labels());
  }

  std::unique_ptr<test_relay::TestRelay> relay_;
  std::unique_ptr<net::OnlineSession> host_;
  std::optional<sim::Match> host_match_;
  std::chrono::steady_clock::time_point started_;
};

TEST_F(WindowOnline, JoinsAListedLobbyPlaysTheRelaysTurnsAndQuitsToTheMultiplayerPage) {
  const ScopedEnv trace_file(net::LATENCY_TRACE_VAR, (dir_ / "latency.jsonl").string());
  open_host_lobby("Alps");
  ASSERT_TRUE(pump([&] { return host_->client.lobby.has_value(); }));
  open_window();

  // A Continue without a name keeps the form and says why.
  click(hud::DOOR_MULTI);
  click("Continue");
  EXPECT_FALSE(w().online);
  EXPECT_EQ(w().hud.net->form.error, "Type your name.");
  EXPECT_TRUE(shows("Type your name."));
  click("Back");

  reach_lobby_list("Alps");
  // The map by its display name.
  const std::vector<std::string> texts{"MULTIPLAYER", "Open lobbies", "LOBBY", "HOST", "PLAYERS",
                                       "MAP", "alice", "1 / 8", game::map_display_name("switzerland"),
                                       "Join", "JOIN BY CODE", "Leave the server"};
  for (const std::string& text : texts)
    EXPECT_TRUE(shows(text)) << text << " in " << ::testing::PrintToString(labels());
  click("Join");

  // The host starts once both are in; both matches open behind the start gate.
  ASSERT_TRUE(pump([&] { return w().session && host_match_; })) << log_.text();
  EXPECT_FALSE(w().hud.menu_flag);
  ASSERT_TRUE(w().session->match.gate);
  ASSERT_TRUE(host_match_->gate);
  EXPECT_EQ(w().session->match.gate->phase, 0);
  EXPECT_EQ(w().session->local_realm, 2);

  // The relay's turns: the gate passes and the window's spawn click reaches the host.
  ASSERT_TRUE(pump([&] { return !w().session->match.gate && w().session->match.spawn_phase; }, 2))
      << log_.text();
  const u32 tile = open_land();
  const ui::Pos2 at = point_at(tile);
  // The window learns from its last interface pass whether the pointer is
  // over a panel; a press before a pass has seen the pointer here would go to
  // the panel the pointer left.
  ASSERT_TRUE(pump([&] { return !w().input.gui_has_pointer; })) << "a panel holds the pointer over the map";
  // Orders go out only while the client is current (fewer than 11 turns
  // waiting); a loaded machine falls behind the relay's quick turns above.
  ASSERT_TRUE(pump([&] { return net::can_send_orders(w().online->session.client); }));
  push_pointer(SDL_MOUSEBUTTONDOWN, at);
  push_pointer(SDL_MOUSEBUTTONUP, at);
  // The click is the realm's start at both ends; its land is claimed when the
  // spawn phase ends, which a loaded machine reaches later.
  ASSERT_TRUE(pump([&] { return host_match_->players[2].start == tile && w().session->match.players[2].start == tile; },
                   1))
      << log_.text();
  ASSERT_TRUE(pump([&] { return host_match_->tile_owner[tile] == 2 && w().session->match.tile_owner[tile] == 2; }, 4,
                   Ms(60000)))
      << log_.text();
  ASSERT_TRUE(pump([&] { return host_match_->tick == w().session->match.tick && host_match_->tick > 0; }));
  expect_same_hash_logs();

  // Nine orders fill the second's window of what may be on its way; the orders
  // given next wait in the client's queue while the relay's turn is out: the
  // HUD lists them and the research screens show the project waiting, until a
  // turn carries the nine back and they leave. The window's own start counts
  // in that second while it is less than a second of turns old (on a loaded
  // machine the click can come late in the spawn phase): turns go on until it
  // is out.
  ASSERT_TRUE(pump([&] { return uplink_clear(); }, 1)) << log_.text();
  const u16 seat = *w().session->local_realm;
  for (int i = 0; i < 9; ++i) w().session->pending.push_back({seat, sim::Action::Emote{fmt::format("hello {}", i)}});
  steps(1);
  ASSERT_TRUE(w().hud.outgoing_orders.empty()) << "the nine go at once";
  const sim::Action research = sim::Action::Research{sim::TechId::Rocketry};
  ASSERT_TRUE(queue_order(w(), research));
  // The attack share stepped with Shift and the wheel: an order of the event
  // handler, noted in the latency trace as the player's input.
  w().input.shift_held = true;
  push_wheel(1);
  steps(1);
  w().input.shift_held = false;
  ASSERT_TRUE(std::ranges::find(w().hud.outgoing_orders, research) != w().hud.outgoing_orders.end())
      << ::testing::PrintToString(w().hud.outgoing_orders);
  EXPECT_EQ(w().hud.queued_research, std::vector<u8>{static_cast<u8>(sim::TechId::Rocketry)});
  EXPECT_THAT(w().hud.research.waiting, ::testing::Contains(research));
  ASSERT_TRUE(pump([&] { return w().hud.outgoing_orders.empty(); }, 1)) << log_.text();
  EXPECT_TRUE(w().hud.outgoing_changed);
  EXPECT_TRUE(w().hud.queued_research.empty());
  steps(1);
  EXPECT_TRUE(w().hud.research.waiting.empty());
  const std::string trace = read_text(dir_ / "latency.jsonl");
  EXPECT_THAT(trace, ::testing::HasSubstr(R"("action":"slider")"));
  EXPECT_THAT(trace, ::testing::ContainsRegex(R"("action":"slider".*"input_sampled":true,"phase":"queued")"));
  EXPECT_THAT(trace, ::testing::ContainsRegex(R"("action":"research".*"phase":"sent")"));

  // A path choice goes out through the relay: its pick is in flight, and the
  // open choice overlay hears of it, until the turn carrying it back is applied
  // and the path shows fixed at both ends. Both games stand at the same tick:
  // the City's paths are opened in both alike.
  const u16 me = *w().session->local_realm;
  // The two games take the projects at one tick: written a turn apart, the
  // turn between would hash differently on the two sides.
  ASSERT_TRUE(pump([&] { return host_match_->tick == w().session->match.tick; }));
  for (sim::Match* match : {&w().session->match, &*host_match_})
    match->realm_rules[me].research |= 1u << static_cast<u32>(sim::TechId::Engineering);
  const auto city = sim::UnitKind::City;
  const std::array<u8, 3> paths = sim::kind_picks_in_match(w().session->match, city);
  const auto open = std::ranges::find_if(paths, [&](u8 p) {
    return p != sim::NO_BYTE && !sim::pick_open_for(w().session->match, me, static_cast<sim::PickKind>(p));
  });
  ASSERT_NE(open, paths.end());
  w().hud.path_chooser = hud::Hud::PathChooser{static_cast<u8>(city)};
  ASSERT_TRUE(queue_order(w(), sim::Action::ChooseUpgrade{static_cast<sim::PickKind>(*open)}));
  ASSERT_TRUE(pump([&] { return !w().online->session.picks_in_flight.empty(); }));
  steps(1);
  ASSERT_TRUE(w().hud.path_choice);
  EXPECT_EQ(w().hud.path_choice->online, 1);
  EXPECT_EQ(w().hud.path_choice->picks_in_flight, std::vector<u8>{*open});
  ASSERT_TRUE(pump([&] { return w().online->session.picks_in_flight.empty(); }, 1)) << log_.text();
  EXPECT_EQ(sim::realm_pick_choice(w().session->match, me, city), *open);
  ASSERT_TRUE(pump([&] { return sim::realm_pick_choice(*host_match_, me, city) == *open; }, 1));
  w().hud.path_chooser.reset();
  w().hud.path_choice.reset();
  w().hud.open_sheet = 0;

  // A dropped line shows in the banner; the window comes back and catches up.
  relay_->drop_tcp(1);
  ASSERT_TRUE(pump([&] { return std::holds_alternative<st::Reconnecting>(w().online->session.status); }));
  steps(1);
  EXPECT_TRUE(shows("Connection lost")) << ::testing::PrintToString(labels());
  EXPECT_FALSE(shows("Leave"));
  ASSERT_TRUE(pump([&] { return std::holds_alternative<st::Playing>(w().online->session.status); }, 1)) << log_.text();
  ASSERT_TRUE(pump([&] { return host_match_->tick == w().session->match.tick; }));
  expect_same_hash_logs();

  // Taken away for a moment: the relay's turns go on, so the window pauses nothing;
  // back in front the match follows the host again.
  on_suspended(run_->app(), run_->loop());
  EXPECT_FALSE(w().paused || w().paused_by_window);
  on_resumed(run_->app(), run_->loop());
  ASSERT_TRUE(w().surface);
  ASSERT_TRUE(pump([&] { return host_match_->tick == w().session->match.tick; }));

  // Home: the goodbye reaches the relay and the window shows its home page.
  ASSERT_TRUE(apply_hud_action(w(), hud::hud_action::QuitToHome{}));
  EXPECT_FALSE(w().online);
  EXPECT_FALSE(w().session);
  EXPECT_EQ(w().hud.menu_page, 0);
  EXPECT_TRUE(w().hud.menu_flag);
  // The home page's doors can still move for a frame or two while the session's
  // banner goes; the click is made again on the door where it now stands.
  EXPECT_TRUE(pump([&] {
    if (!shows("Continue") && shows(hud::DOOR_MULTI)) click(hud::DOOR_MULTI);
    return shows("Continue");
  })) << ::testing::PrintToString(labels());
  const std::vector<std::string> sent = relay_->texts(relay_->connections() - 1);
  EXPECT_THAT(sent, ::testing::Contains(::testing::HasSubstr("\"leave_lobby\"")));
}

// With --net-script the window's seat is played by the script from the
// command line's --relay start: its start tile and its attacks take the road of
// the player's clicks to the host's match, and both stay in step. The spawn
// phase lasts 4 s: the script picks its start in the first frame that shows the
// phase, and the window's first frames on a virtual display of a loaded machine
// can take most of a second each, so a phase of 1 s could pass between two of
// them.
TEST_F(WindowOnline, TheNetScriptPlaysTheWindowsSeatThroughTheClicksRoad) {
  open_host_lobby("Scripted", std::nullopt, std::nullopt, 4);
  ASSERT_TRUE(pump([&] { return host_->client.lobby.has_value() && !relay_->lobby_codes().empty(); }));
  start({"--windowed", "--size", "960x540", "--no-replay", "--net-config", (dir_ / "net.json").string(), "--hash-log",
         (dir_ / "b.log").string(), "--relay", relay_->address(), "--name", "bob", "--join-lobby",
         relay_->lobby_codes()[0], "--net-script"});
  ASSERT_TRUE(pump([&] { return w().session && host_match_; })) << log_.text();
  ASSERT_TRUE(w().online->net_script) << "made fresh for the seat at the match start";
  EXPECT_EQ(w().online->net_script->realm, 2);
  EXPECT_EQ(w().online->net_script->seat_index, 1u);
  // A seat can hold a start before its pick arrives: the host's start is read
  // once the phase is over.
  ASSERT_TRUE(pump([&] { return !host_match_->spawn_phase && host_match_->players[2].start.has_value(); }, 2,
                   Ms(60000)))
      << log_.text();
  EXPECT_EQ(host_match_->players[2].start, w().online->net_script->start_tile)
      << ::testing::PrintToString(relay_->texts(relay_->connections() - 1)) << log_.text();
  // Every 15 ticks of play the script sets its attack share (0.2, then 1/3,
  // then 0.25) and attacks; the host's match takes the share from the relay.
  const auto scripted_share = [&] {
    const f64 share = host_match_->players[2].attack_ratio;
    return std::abs(share - 1.0 / 3.0) < 1e-9 || std::abs(share - 0.25) < 1e-9;
  };
  ASSERT_TRUE(pump(scripted_share, 1, Ms(60000))) << host_match_->players[2].attack_ratio << log_.text();
  ASSERT_TRUE(pump([&] { return host_match_->tick == w().session->match.tick; }));
  expect_same_hash_logs();
}

// The lobby deals all six cultures: the gate's picker offers the six and the
// Random card, and the card taken there goes to the relay, so that both games
// seat the window's realm with it. Meanwhile the menu is the online one. Then
// the window goes online again for a lobby that deals three: the second match
// shows nothing of the first's land history, and the hash log keeps the first
// match's lines with the second's after them.
TEST_F(WindowOnline, TheCultureTakenAtTheGateReachesTheRelayAndTheNextMatchStartsFresh) {
  open_host_lobby("Cards", std::nullopt, false);
  ASSERT_TRUE(pump([&] { return host_->client.lobby.has_value(); }));
  open_window();
  reach_lobby_list("Cards");
  click("Join");
  ASSERT_TRUE(pump([&] { return w().session && host_match_; })) << log_.text();
  ASSERT_TRUE(pump(
      [&] { return w().session->match.gate && w().session->match.gate->phase == 1; }, 1))
      << log_.text();
  steps(1);
  ASSERT_TRUE(w().hud.culture_screen);
  EXPECT_EQ(w().hud.culture_screen->deal, (std::vector<u8>{1, 2, 3, 4, 5, 6, 255})) << "all cultures and Random";
  // The start gives the gate the lobby's deal and the seat's seed.
  ASSERT_TRUE(w().hud.forced_deal);
  EXPECT_FALSE(w().hud.forced_deal->deal_three);
  EXPECT_EQ(w().hud.forced_deal->seed, w().session->match.settings.seed ^ u64{*w().session->local_realm});

  // The first card (Egypt) taken on the screen with Right and Enter.
  for (const SDL_Scancode key : {SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN}) {
    push_key(key, true);
    steps(1);
    push_key(key, false);
    steps(1);
  }
  ASSERT_TRUE(w().hud.culture_screen);
  ASSERT_TRUE(w().hud.culture_screen->chosen) << "the card is taken";
  EXPECT_TRUE(shows("Chosen")) << ::testing::PrintToString(labels());
  const u16 me = *w().session->local_realm;
  ASSERT_TRUE(pump([&] { return host_match_->players[me].culture == sim::Culture::Egypt; }, 1)) << log_.text();
  ASSERT_TRUE(pump([&] { return w().session->match.players[me].culture == sim::Culture::Egypt; }, 1));
  const std::vector<std::string> sent = relay_->texts(relay_->connections() - 1);
  EXPECT_THAT(sent, ::testing::Contains(::testing::HasSubstr(R"({"ChooseCulture":{"culture":"Egypt"}})")));

  // Past the gate, Esc's menu is the online one: the match goes on behind it.
  ASSERT_TRUE(pump([&] { return !w().session->match.gate; }, 20, Ms(60000))) << log_.text();
  ASSERT_TRUE(w().hud.online_status);
  push_key(SDL_SCANCODE_ESCAPE, true);
  push_key(SDL_SCANCODE_ESCAPE, false);
  steps(2);
  ASSERT_TRUE(w().hud.pause_open);
  EXPECT_FALSE(w().paused);
  EXPECT_TRUE(shows("Menu")) << ::testing::PrintToString(labels());
  EXPECT_TRUE(shows("The match goes on while this is open.") ||
              shows("The match goes on while this is open. Ask to pause to stop it for everyone."));
  EXPECT_FALSE(shows("Paused"));
  EXPECT_FALSE(shows("Leave and set up a new match"));
  push_key(SDL_SCANCODE_ESCAPE, true);
  push_key(SDL_SCANCODE_ESCAPE, false);
  steps(2);

  // The first match's land history shows over the standings.
  const u32 tick = w().session->match.tick;
  w().hud.feed_state.chronicle_samples = {{tick - 1, {{me, 40.0f}}}, {tick, {{me, 42.0f}}}};
  steps(1);
  const std::string leads = fmt::format("{} leads with 42.0% of the land", w().session->match.players[me].name);
  ASSERT_TRUE(shows(leads)) << ::testing::PrintToString(labels());
  const std::string first_log = window_hash_log();
  ASSERT_FALSE(first_log.empty());

  // Home, and online again for a lobby that deals three of the six.
  ASSERT_TRUE(apply_hud_action(w(), hud::hud_action::QuitToHome{}));
  host_.reset();
  host_match_.reset();
  steps(2);
  open_host_lobby("Three", std::nullopt, true);
  ASSERT_TRUE(pump([&] { return host_->client.lobby.has_value(); }));
  // The form kept the name and the server's address.
  ASSERT_EQ(w().hud.menu_page, 0);
  click(hud::DOOR_MULTI);
  ASSERT_EQ(w().hud.menu_page, 2);
  click("Continue");
  ASSERT_TRUE(w().online) << log_.text();
  ASSERT_TRUE(pump([&] { return shows("Three"); })) << ::testing::PrintToString(labels());
  click("Join");
  ASSERT_TRUE(pump([&] { return w().session && host_match_; })) << log_.text();
  ASSERT_TRUE(pump(
      [&] { return w().session->match.gate && w().session->match.gate->phase == 1; }, 1))
      << log_.text();
  steps(1);
  EXPECT_TRUE(w().hud.feed_state.chronicle_samples.empty());
  EXPECT_FALSE(shows(leads));
  ASSERT_TRUE(w().hud.culture_screen);
  EXPECT_EQ(w().hud.culture_screen->deal.size(), 3u) << "three of the six";
  ASSERT_TRUE(w().hud.forced_deal);
  EXPECT_TRUE(w().hud.forced_deal->deal_three);
  EXPECT_FALSE(w().hud.culture_screen->chosen) << "nothing taken in the new match";
  ASSERT_TRUE(pump([&] { return window_hash_log().size() > first_log.size(); }, 1)) << log_.text();
  const std::string both = window_hash_log();
  EXPECT_TRUE(both.starts_with(first_log)) << "the first match's lines are kept";
  EXPECT_EQ(both.substr(first_log.size()), host_hash_lines(static_cast<usize>(std::ranges::count(
                                               std::string_view(both).substr(first_log.size()), '\n'))));
}

TEST_F(WindowOnline, JoinsByATypedCodeAndShowsTheRelaysRefusal) {
  open_host_lobby("Locked", "sesame");
  ASSERT_TRUE(pump([&] { return host_->client.lobby.has_value() && !relay_->lobby_codes().empty(); }));
  open_window();
  reach_lobby_list("Locked");
  EXPECT_TRUE(shows("Join...")) << "a locked lobby asks for its password";

  // Taken to the background: ten seconds on (the window's clock moved on) the
  // link is closed, once; back in front the client dials again and the list returns.
  SDL_Event away{};
  away.type = SDL_APP_WILLENTERBACKGROUND;
  push(away);
  steps(1);
  ASSERT_FALSE(w().surface);
  EXPECT_THAT(log_.text(), ::testing::HasSubstr("online: in the background"));
  steps(1);
  EXPECT_FALSE(w().online->session.client.parked) << "closed before its ten seconds";
  w().frame.started_at -= std::chrono::seconds(10);
  steps(2);
  EXPECT_TRUE(w().online->session.client.parked);
  EXPECT_FALSE(w().online->session.client.link);
  const std::string closed = "online: 10 s in the background: the connection is closed until the game is back";
  const std::string text = log_.text();
  EXPECT_NE(text.find(closed), std::string::npos);
  EXPECT_EQ(text.find(closed), text.rfind(closed)) << "closed twice";
  SDL_Event back{};
  back.type = SDL_APP_DIDENTERFOREGROUND;
  push(back);
  steps(1);
  ASSERT_TRUE(w().surface);
  EXPECT_FALSE(w().online->session.client.parked);
  EXPECT_FALSE(w().background_since_ms);
  EXPECT_THAT(log_.text(), ::testing::HasSubstr("; dialling again"));
  ASSERT_TRUE(pump([&] { return w().online->session.client.connected && shows("Locked"); })) << log_.text();

  // The code typed loosely reaches the relay as the lobby's code; the wrong
  // password comes back as the relay's sentence.
  std::string code = relay_->lobby_codes().at(0);
  std::string typed;
  for (const char c : code) typed += fmt::format("{}-", static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  type_into("CODE", typed);
  type_into("password, if it has one", "wrong");
  click("Join");
  ASSERT_TRUE(pump([&] { return view() && view()->notice; }));
  EXPECT_EQ(view()->notice->text, "Wrong password for that lobby.");
  steps(1);
  EXPECT_TRUE(shows("Wrong password for that lobby."));
  // (on the window's second link: the first was closed in the background)
  EXPECT_THAT(relay_->texts(2),
              ::testing::Contains(fmt::format(R"({{"type":"join_lobby","lobby":{{"code":"{}"}},"password":"wrong"}})", code)));

  // The right one: in the lobby, and the match starts.
  // The password field is masked: its dots show, never the typed text.
  EXPECT_FALSE(shows("wrong"));
  const std::optional<ui::Rect> pass = widget(ui::masked_text("wrong"));
  ASSERT_TRUE(pass);
  type_into(ui::masked_text("wrong"), "");
  for (int i = 0; i < 5; ++i) push_key(SDL_SCANCODE_BACKSPACE, true), push_key(SDL_SCANCODE_BACKSPACE, false);
  steps(2);
  type_into("password, if it has one", "sesame");
  click("Join");
  ASSERT_TRUE(pump([&] { return w().session != nullptr; })) << log_.text();
}

// The phone layout's online pages on the same road: the Multiplayer form
// refuses what it must, the Advanced label shows the address as it will be
// used, and the relay's refusals of a wrong code and a wrong password come
// back in the page's red box before the right ones join.
TEST_F(WindowOnline, OnThePhoneTheFormAndTheRelayRefuseAndTheRightCodeJoins) {
  open_host_lobby("Locked", "sesame");
  ASSERT_TRUE(pump([&] { return host_->client.lobby.has_value() && !relay_->lobby_codes().empty(); }));
  // The field takes at most 24 letters: a longer name comes from the form's
  // file, written by an older game or by hand.
  const std::string name(25, 'n');
  {
    std::ofstream(dir_ / "net.json") << fmt::format(R"({{"name":"{}"}})", name);
  }
  open_window(true);
  ASSERT_EQ(w().hud.layout_class, 2);
  click("Multiplayer");
  ASSERT_EQ(w().hud.menu_page, 2);
  EXPECT_TRUE(shows("Type your name to play online.")) << ::testing::PrintToString(labels());
  click("Continue");
  EXPECT_FALSE(w().online);
  EXPECT_TRUE(shows("Your name must be 1 to 24 letters.")) << ::testing::PrintToString(labels());
  erase_in(name, 1);

  // No server yet: the Advanced part is open with its field, under the fold of
  // a phone's page: a finger brings it up.
  const std::optional<ui::Rect> line = widget("Type your name to play online.");
  ASSERT_TRUE(line);
  drag_up({line->center().x, line->center().y + 200}, 180);
  type_into("ws://host:port/", "http://x");
  click("Continue");
  EXPECT_FALSE(w().online);
  EXPECT_TRUE(shows("The server address must start with ws:// or wss://.")) << ::testing::PrintToString(labels());
  drag_up({line->center().x, line->center().y + 200}, 180);
  erase_in("http://x", 8);
  // A bare address is shown as the secure one it becomes.
  const std::string bare = fmt::format("  127.0.0.1:{} ", relay_port());
  type_into("ws://host:port/", bare);
  click("Advanced");
  const std::string folded = fmt::format("Advanced \u00b7 server wss://127.0.0.1:{}", relay_port());
  ASSERT_TRUE(shows(folded)) << ::testing::PrintToString(labels());
  click(folded);
  drag_up({line->center().x, line->center().y + 200}, 180);
  erase_in(bare, bare.size());
  type_into("ws://host:port/", relay_->address());
  click("Continue");
  ASSERT_TRUE(w().online) << log_.text();
  ASSERT_TRUE(pump([&] { return shows("Locked"); })) << ::testing::PrintToString(labels());

  // A code that names no lobby, then the lobby's code with a wrong password.
  click("Join by code");
  type_into("CODE", "zz-zz9");
  click("Join");
  ASSERT_TRUE(pump([&] { return view() && view()->notice; }));
  EXPECT_EQ(view()->notice->text, "No lobby has that code. Check it: the lobby may have closed.");
  steps(1);
  EXPECT_TRUE(shows("No lobby has that code. Check it: the lobby may have closed."));
  const std::string code = relay_->lobby_codes().at(0);
  erase_in("zz-zz9", 6);
  type_into("CODE", code);
  type_into("password, if it has one", "wrong");
  click("Join");
  ASSERT_TRUE(pump([&] { return view() && view()->notice && view()->notice->text == "Wrong password for that lobby."; }));
  steps(1);
  EXPECT_TRUE(shows("Wrong password for that lobby.")) << ::testing::PrintToString(labels());
  EXPECT_THAT(relay_->texts(1),
              ::testing::Contains(fmt::format(R"({{"type":"join_lobby","lobby":{{"code":"{}"}},"password":"wrong"}})", code)));

  // The right password: in the lobby, and the host's start rule starts the match.
  erase_in(ui::masked_text("wrong"), 5);
  type_into("password, if it has one", "sesame");
  click("Join");
  ASSERT_TRUE(pump([&] { return w().session != nullptr; })) << log_.text();
}

// The phone's create page: a finger drags the page up to its mode strip, the
// strip's Doomsday names the lobby after the player, and "Create lobby" opens
// it on the relay; the room shows it.
TEST_F(WindowOnline, OnThePhoneAFingerScrollsTheCreatePageAndItsStripOpensADoomsdayLobby) {
  open_window(true);
  click("Multiplayer");
  type_into("your name", "alice");
  type_into("ws://host:port/", relay_->address());
  click("Continue");
  ASSERT_TRUE(pump([&] { return shows("Create lobby"); })) << ::testing::PrintToString(labels());
  click("Create lobby");
  ASSERT_TRUE(w().hud.net->lobby.create_form.create_open);
  steps(2);
  const std::optional<ui::Rect> bar = widget("Cancel");
  const std::optional<ui::Rect> tile = widget("Doomsday");
  const std::optional<ui::Rect> caption = widget("Who sees it");
  ASSERT_TRUE(bar && tile && caption) << ::testing::PrintToString(labels());
  EXPECT_GT(tile->center().y, bar->min.y) << "the strip starts under the bar";

  drag_up(caption->center(), 240);
  const std::optional<ui::Rect> moved = widget("Doomsday");
  ASSERT_TRUE(moved);
  EXPECT_LT(moved->center().y, bar->min.y - 20) << "the finger brought the strip up";
  EXPECT_LT(moved->min.y, tile->min.y - 150);
  EXPECT_EQ(w().hud.net->lobby.create_form.mode, 0) << "the drag chose nothing";

  click("Doomsday");
  EXPECT_EQ(w().hud.net->lobby.create_form.mode, 1);
  EXPECT_TRUE(shows("alice \u00b7 Doomsday")) << ::testing::PrintToString(labels());
  EXPECT_TRUE(shows("The mode names the lobby."));
  click_last("Create lobby");
  ASSERT_TRUE(pump([&] { return view() && view()->lobby; })) << ::testing::PrintToString(labels());
  EXPECT_EQ(view()->lobby->name, "alice \u00b7 Doomsday");
  ASSERT_TRUE(pump([&] { return shows("Players 1/8"); })) << ::testing::PrintToString(labels());
}

// The window opens a Doomsday lobby from the create page; a second player
// joins it by its code; the room lists them, a chat line reaches the relay and
// the other player, and the host's Start match starts the match for both.
TEST_F(WindowOnline, CreatesALobbyOnTheCreatePageChatsAndStartsIt) {
  open_window();
  click(hud::DOOR_MULTI);
  type_into("your name", "alice");
  type_into("ws://host:port/", relay_->address());
  click("Continue");
  ASSERT_TRUE(pump([&] { return shows("Create lobby"); })) << ::testing::PrintToString(labels());
  click("Create lobby");
  ASSERT_TRUE(shows("CREATE LOBBY"));
  w().hud.net->lobby.create_form.mode = 1;
  steps(2);
  EXPECT_TRUE(shows("alice \u00b7 Doomsday")) << ::testing::PrintToString(labels());
  click("Create lobby");
  ASSERT_TRUE(pump([&] { return view() && view()->lobby && shows("PLAYERS"); })) << ::testing::PrintToString(labels());
  EXPECT_TRUE(shows("alice \u00b7 Doomsday"));
  EXPECT_TRUE(shows("Doomsday"));
  const std::string code = view()->lobby->code;
  ASSERT_FALSE(code.empty());
  EXPECT_TRUE(shows(code));

  // A second player joins by the code.
  net::NetTarget t = net::net_target(relay_->address(), "", "bob", net::plan::Join{net::LobbyCode{code}, std::nullopt});
  t.keep_turn_hashes = true;
  host_ = std::make_unique<net::OnlineSession>(
      net::new_online_session(net::start_online_client(std::move(t), net::relay_link_maker(), now()), false));
  ASSERT_TRUE(pump([&] { return shows("bob"); })) << ::testing::PrintToString(labels());
  EXPECT_TRUE(shows("2 players in \u00b7 you start the match"));

  type_into("say something", "hi");
  click("Send");
  ASSERT_TRUE(pump([&] {
    return std::ranges::any_of(host_->chat_log, [](const net::ServerChat& c) { return c.text == "hi"; });
  })) << "the other player reads the line";
  EXPECT_THAT(relay_->texts(0), ::testing::Contains(R"({"type":"chat","text":"hi"})"));
  ASSERT_TRUE(pump([&] { return shows("alice: hi"); }));

  click("Start match");
  ASSERT_TRUE(pump([&] { return w().session != nullptr && host_match_.has_value(); }, 1)) << log_.text();
  ASSERT_TRUE(pump([&] { return std::ifstream(dir_ / "b.log").peek() != EOF; }, 2)) << "hash lines are written";
  expect_same_hash_logs();
}

}  // namespace
}  // namespace wq::app
