// The window's online match advance over a staged session (a client in a
// match with turns stored by hand and no link): which orders go out, the pause
// key's ask, the sliders held while the client cannot send, the turn observer
// holding only the latest turn's events while the match is held, the way out;
// and the rules of catching up and of its light frame.
#include <gmock/gmock.h>

#include <SDL_scancode.h>
#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/hud_actions.h"
#include "wq_app/window/match_keys.h"
#include "wq_app/window/match_start.h"
#include "wq_app/window/online_match.h"
#include "wq_base/testing/log_capture.h"
#include "wq_hud/areas/framed.h"
#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/deal.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_net/client/online_session.h"
#include "wq_net/lockstep/applier.h"
#include "wq_net/lockstep/pause.h"
#include "wq_net/players/netscript.h"
#include "wq_sim/game/hash.h"

namespace wq::app {
namespace {

using namespace test_support;
namespace st = net::session_status;

// The decision of each frame and the online advance's time slice that follows
// from it, by machine, --no-fast-catch-up, --catch-up-slice and ready turns.
TEST(CatchingUp, OnlyLightMachinesCatchUpAndTheBandHolds) {
  using game::GpuTier;
  constexpr std::optional<u64> NONE;
  const struct {
    GpuTier tier;
    bool allowed;  // no --no-fast-catch-up
    std::optional<u64> slice_option;
    bool on;
    u64 ready;
    bool next;
    u64 slice;
  } cases[] = {
      {GpuTier::Pc, true, NONE, false, 500, false, 25},
      {GpuTier::Laptop, true, 80, false, 500, false, 25},
      {GpuTier::Pc, true, NONE, true, 500, false, 25},
      {GpuTier::Budget, true, NONE, false, 100, false, 25},
      {GpuTier::Budget, true, NONE, false, 101, true, 30},
      {GpuTier::Mobile, true, NONE, false, 101, true, 30},
      {GpuTier::Mobile, true, 80, false, 101, true, 80},
      {GpuTier::Budget, true, 5, true, 21, true, 5},
      {GpuTier::Budget, true, 80, true, 20, false, 25},
      {GpuTier::Mobile, true, NONE, false, 21, false, 25},
      {GpuTier::Budget, false, NONE, false, 500, false, 25},
      {GpuTier::Mobile, false, 80, true, 500, false, 25},
  };
  for (const auto& c : cases) {
    const bool next = catching_up_next(c.on, c.ready, c.tier, c.allowed);
    EXPECT_EQ(next, c.next) << static_cast<int>(c.tier) << " on " << c.on << " ready " << c.ready;
    EXPECT_EQ(online_time_slice(next, c.slice_option), c.slice)
        << static_cast<int>(c.tier) << " ready " << c.ready << " slice " << c.slice_option.value_or(0);
  }
}

TEST(CatchingUp, TheLightFrameSaysHowLongIsLeft) {
  const std::pair<u64, std::string_view> texts[] = {{0, "0 s of the match to run"},
                                                    {45, "5 s of the match to run"},
                                                    {594, "59 s of the match to run"},
                                                    {595, "1:00 of the match to run"},
                                                    {600, "1:00 of the match to run"},
                                                    {1234, "2:03 of the match to run"}};
  for (const auto& [turns, text] : texts)
    EXPECT_EQ(hud::catch_up_time_text(catching_up_seconds(turns)), text) << turns;
  EXPECT_EQ(catching_up_fraction(0, 0), 0);
  EXPECT_FLOAT_EQ(catching_up_fraction(30, 10), 0.75f);
  EXPECT_FLOAT_EQ(online_backlog(3, 0.1), 0.1f) << "three turns ready at 100 ms";
  EXPECT_FLOAT_EQ(online_backlog(2, 0.1), 0.0f);
  EXPECT_FLOAT_EQ(online_backlog(12, 0.0), 1.0f) << "an unknown interval counts as 100 ms";
}

class OnlineAdvance : public WindowFixture {
 protected:
  static constexpr u16 ANN = 3, BO = 7;

  void SetUp() override {
    start({"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay"});
    steps(2);
    // The quick match deals cultures: the window's first frame of the spawn
    // phase queues the culture it picked, and a tick plays it. Frames paced by
    // the wall clock run that tick or not (two quick frames run none); a frame
    // of a tick plays the pick, so that the window's own order is not left
    // among the staged session's.
    frame_of_ticks(1);
    ASSERT_NE(w().session->match.players[*w().session->local_realm].culture, sim::Culture::None);
    ASSERT_TRUE(w().session->pending.empty());
    net::NetTarget t;
    t.server = "ws://nowhere/";
    t.name = "Ann";
    net::OnlineClient c =
        net::start_online_client(t, [](std::string_view) { return std::unique_ptr<net::RelayLink>(); }, 0);
    c.state = net::ClientState::InMatch;
    c.lockstep = net::new_lockstep(net::SeatList{{ANN, BO}, {"Ann", "Bo"}}, ANN, 100);
    // The quick match has run a few ticks of its own: the turns go on from there.
    c.lockstep->next_turn = net::match_step_count(w().session->match);
    net::open_uplink(c.sender, 0);
    net::OnlineSession s = net::new_online_session(std::move(c), false);
    s.status = st::Playing{};
    s.own_realm = 1;
    w().online = std::make_shared<OnlineRun>(std::move(s));
  }
  net::OnlineSession& session() { return w().online->session; }
  void store_turns(u32 n) {
    net::Lockstep& ls = *session().client.lockstep;
    const u32 from = ls.next_turn + net::count_ready_turns(ls);
    for (u32 i = 0; i < n; ++i) ASSERT_TRUE(net::store_turn(ls, from + i, {}));
  }
  std::vector<sim::Action> queued() {
    std::vector<sim::Action> out;
    for (const net::OrderBatch& b : session().client.sender.batches)
      for (const sim::Action& a : b.orders) out.push_back(a);
    return out;
  }
  static sim::Action ratio(f64 r) { return sim::Action::SetTroopRatio{.ratio = r}; }
};

TEST_F(OnlineAdvance, OnlyTheLocalRealmsOrdersGoOut) {
  MatchSession& m = *w().session;
  m.pending = {{1, ratio(0.5)}, {2, ratio(0.6)}};
  steps(1);
  EXPECT_THAT(queued(), ::testing::ElementsAre(ratio(0.5))) << "another realm's order is dropped";
  EXPECT_TRUE(m.pending.empty());

  session().client.sender.batches.clear();
  m.local_realm.reset();
  m.pending = {{1, ratio(0.7)}};
  steps(1);
  EXPECT_TRUE(queued().empty()) << "without a local realm nothing goes out";
  EXPECT_TRUE(m.pending.empty());
  EXPECT_EQ(w().game_speed, 1.0f);
  EXPECT_FALSE(w().paused);
}

// Online the pause key asks the pause check: an ask goes out as an order, and
// with every ask spent the reason shows as the hint instead.
TEST_F(OnlineAdvance, ThePauseKeyAsksOrSaysWhyNot) {
  MatchSession& m = *w().session;
  m.match.spawn_phase = false;  // no pause is asked while the starts are chosen
  ASSERT_EQ(m.local_realm, std::optional<u16>(1));
  net::PauseView running;
  running.next_turn = 1000;
  net::PauseView spent = running;
  spent.ask_counts[1] = 3;
  const struct {
    const char* what;
    net::PauseView view;
    bool asks;
    std::optional<std::string> hint;
  } cases[] = {{"an ask left", running, true, std::nullopt}, {"every ask spent", spent, false, "No pauses left"}};
  for (const auto& c : cases) {
    m.pending.clear();
    w().hud.hint.reset();
    w().hud.net = std::make_shared<hud::LobbyUiState>();
    w().hud.net->view = net::SessionView{};
    w().hud.net->view->pause = c.view;
    key_pressed(w(), static_cast<u32>(SDL_SCANCODE_SPACE));
    const bool asked = std::ranges::any_of(
        m.pending, [](const sim::Intent& i) { return i.action.is<sim::actions::AskPause>(); });
    EXPECT_EQ(asked, c.asks) << c.what;
    const std::optional<std::string> hint = w().hud.hint ? std::optional(w().hud.hint->text) : std::nullopt;
    EXPECT_EQ(hint, c.hint) << c.what;
  }
}

// What waits in the client's queue (here nine orders sent first are never
// carried back, so nothing more may leave): the HUD's outgoing list with its changed flag, the research
// shown as queued and waiting on the research screens, the pending path
// choices; once the queue lets the orders go, all of them let go in that frame,
// and leaving the session empties them.
TEST_F(OnlineAdvance, TheQueuedOrdersShowInTheHudUntilTheyLeave) {
  using ::testing::ElementsAre;
  MatchSession& m = *w().session;
  const sim::Action research = sim::Action::Research{sim::TechId::Rocketry};
  const sim::Action choice = sim::Action::ChooseUpgrade{sim::PickKind::Radar};
  for (int i = 0; i < 9; ++i) m.pending.push_back({1, sim::Action::Emote{fmt::format("hello {}", i)}});
  steps(1);
  hud::Hud& h = w().hud;
  ASSERT_TRUE(h.outgoing_orders.empty()) << "the nine left at once";
  m.pending = {{1, research}, {1, choice}};
  steps(1);
  EXPECT_THAT(h.outgoing_orders, ElementsAre(research, choice));
  EXPECT_TRUE(h.outgoing_changed);
  EXPECT_TRUE(h.outgoing_refreshed);
  EXPECT_THAT(h.queued_research, ElementsAre(static_cast<u8>(sim::TechId::Rocketry)));
  EXPECT_THAT(h.pending_upgrades, ElementsAre(static_cast<u8>(sim::PickKind::Radar)));
  EXPECT_THAT(h.research.waiting, ElementsAre(research)) << "the research screens show it waiting";
  steps(1);
  EXPECT_FALSE(h.outgoing_changed) << "the same list as the frame before";
  EXPECT_THAT(h.outgoing_orders, ElementsAre(research, choice)) << "not echoed yet: still listed";

  session().client.sender.batches.clear();  // the queue let them go
  steps(1);
  EXPECT_TRUE(h.outgoing_orders.empty());
  EXPECT_TRUE(h.outgoing_changed);
  EXPECT_TRUE(h.queued_research.empty()) << "the project left with its order";
  EXPECT_TRUE(h.pending_upgrades.empty());
  EXPECT_TRUE(h.research.waiting.empty());

  m.pending = {{1, choice}};
  steps(1);
  ASSERT_FALSE(h.outgoing_orders.empty()) << "still nine on their way";
  ASSERT_TRUE(apply_hud_action(w(), hud::hud_action::LeaveMatch{}));
  EXPECT_TRUE(h.outgoing_orders.empty()) << "leaving empties the HUD's copy";
  EXPECT_TRUE(h.pending_upgrades.empty());
}

TEST_F(OnlineAdvance, SlidersWaitWhileTheClientCannotSend) {
  MatchSession& m = *w().session;
  store_turns(12);
  ASSERT_FALSE(net::can_send_orders(session().client));
  m.slider_request = SliderRequest::Push;
  steps(1);
  EXPECT_EQ(m.slider_request, SliderRequest::Push) << "kept for a frame that can send";
}

TEST_F(OnlineAdvance, AHeldMatchKeepsOnlyTheLatestTurnsEventsUnlessTheBacklogIsLong) {
  MatchSession& m = *w().session;
  w().frame.front_end_shown = true;  // the match is held behind the front end
  store_turns(5);
  for (int i = 0; i < 50 && session().turns_applied < 2; ++i) steps(1);
  ASSERT_GE(session().turns_applied, 2u) << "the turns are paced over the frames";
  ASSERT_TRUE(m.deferred);
  EXPECT_EQ(m.deferred->events, m.match.events) << "the last turn's events held, the earlier ones handed over";

  m.deferred.reset();
  store_turns(30);
  steps(1);
  EXPECT_FALSE(m.deferred) << "a long backlog feeds every turn";
}

// Turns held one after another: each new turn hands the earlier held one over
// before it takes its place, so the player still reads what that turn said.
// A long backlog feeds the turn at once.
TEST_F(OnlineAdvance, AHeldTurnIsHandedOverWhenTheNextOneIsHeld) {
  MatchSession& m = *w().session;
  ASSERT_TRUE(m.local_realm);
  const u16 me = *m.local_realm;
  StepObserver observer{.session = m, .services = AdvanceServices{&w().hud, &w().audio}, .time = 3, .hold = true};
  auto said = [&](std::string_view text) {
    return std::ranges::any_of(w().hud.messages, [&](const hud::FeedMessage& f) { return f.text == text; });
  };
  m.deferred.reset();
  m.match.events = {sim::events::Refused{me, "not enough gold"}};
  observer.on_tick_stepped(m.match, 0, false);
  EXPECT_FALSE(said("not enough gold")) << "held";
  m.match.events = {sim::events::Refused{me, "too far away"}};
  observer.on_tick_stepped(m.match, 0, false);
  EXPECT_TRUE(said("not enough gold")) << "the earlier turn reached the feed";
  EXPECT_FALSE(said("too far away"));
  ASSERT_TRUE(m.deferred);
  EXPECT_EQ(m.deferred->events, m.match.events) << "the latest turn held";
  EXPECT_EQ(m.deferred->hud_time, 3.0f);

  m.match.events = {sim::events::Refused{me, "no port nearby"}};
  observer.on_tick_stepped(m.match, 0, true);
  EXPECT_TRUE(said("no port nearby")) << "a long backlog feeds at once";
}

// The realms the client reports as loaded become the HUD's list, through the
// observer's hook as well; an empty report clears it.
TEST_F(OnlineAdvance, TheReportedRealmsReplaceTheHudsList) {
  StepObserver observer{.session = *w().session, .services = AdvanceServices{&w().hud, &w().audio}};
  const net::FrameHooks hooks = observer.hooks();
  hooks.heard_from({2, 5});
  EXPECT_EQ(w().hud.online_loaded_realms, (std::vector<u16>{2, 5}));
  observer.on_realm_list({});
  EXPECT_TRUE(w().hud.online_loaded_realms.empty());
}

// A link that is up and hears nothing.
class QuietLink : public net::RelayLink {
 public:
  void send_text(std::string) override {}
  std::vector<net::LinkEvent> take_events() override { return {}; }
  std::vector<net::TimedEvent> take_timed_events() override { return {}; }
  void wait_for_events(std::chrono::nanoseconds) override {}
  void close_link_within(std::chrono::nanoseconds) override {}
  void set_background(bool) override {}
};

// After the relay ended a match the client stays for, Leave goes back to the
// lobby: the match closes, the session and its link stay, and the lobby shows.
TEST_F(OnlineAdvance, LeavingAnEndedMatchThatTheClientStaysForGoesBackToTheLobby) {
  net::OnlineClient& c = session().client;
  c.link = std::make_unique<QuietLink>();
  c.connected = true;
  c.target.back_to_lobby = true;
  c.state = net::ClientState::InLobby;
  c.match_finished = true;
  c.lobby = net::LobbyState{.host = ANN, .you = ANN, .members = {{ANN, "Ann", false}, {BO, "Bo", false}}};
  session().status = st::Ended{"The match is over."};
  w().online->net_script = net::new_net_script(1, 0);
  w().hud.menu_page = 3;

  // A closed client cannot let go of its match: nothing changes.
  c.state = net::ClientState::Closed;
  EXPECT_FALSE(back_to_lobby(w()));
  EXPECT_TRUE(w().session);
  EXPECT_TRUE(w().online->net_script);
  c.state = net::ClientState::InLobby;

  ASSERT_TRUE(apply_hud_action(w(), hud::hud_action::LeaveMatch{}));
  EXPECT_FALSE(w().session) << "the match is closed";
  EXPECT_FALSE(w().online->net_script) << "the match's script goes with it";
  EXPECT_EQ(w().hud.menu_page, 3) << "the page stays";
  ASSERT_TRUE(w().hud.net->view) << "the lobby pages are rebuilt at once";
  EXPECT_TRUE(std::holds_alternative<st::Waiting>(w().hud.net->view->status));
  ASSERT_TRUE(w().online) << "the session stays";
  EXPECT_TRUE(w().hud.menu_flag);
  EXPECT_FALSE(session().client.lockstep);
  EXPECT_EQ(session().client.state, net::ClientState::InLobby);
  ASSERT_TRUE(std::holds_alternative<st::Waiting>(session().status));
  EXPECT_EQ(std::get<st::Waiting>(session().status).players.size(), 2u);
}

// A client that cannot stay in its lobby leaves the session: from a running
// match the front end opens on its home page, with no match on the
// multiplayer page, whose notice then goes.
TEST_F(OnlineAdvance, LeavingWithoutAConnectedClientGivesNoGraceAndLandsOnTheHomeOrTheMultiplayerPage) {
  EXPECT_EQ(leave_grace(session().client), std::chrono::nanoseconds{0});
  net::OnlineClient connected;
  connected.ever_connected = true;
  EXPECT_EQ(leave_grace(connected), std::chrono::milliseconds{500});

  w().hud.outgoing_orders.push_back(sim::Action{});
  w().hud.net->notice = "an old notice";
  ASSERT_TRUE(apply_hud_action(w(), hud::hud_action::LeaveMatch{}));
  EXPECT_FALSE(w().online);
  EXPECT_FALSE(w().session);
  EXPECT_EQ(w().hud.menu_page, 0) << "from a running match";
  EXPECT_TRUE(w().hud.menu_flag);
  EXPECT_TRUE(w().hud.outgoing_orders.empty());
  EXPECT_EQ(w().hud.net->notice, std::optional<std::string>("an old notice"));

  leave_to_menu(w());
  EXPECT_EQ(w().hud.menu_page, 2) << "with no match";
  EXPECT_FALSE(w().hud.net->notice);
}

// Leaving with no client still empties the HUD's copies of the session's queue.
TEST_F(OnlineAdvance, LeavingWithNoClientEmptiesTheHudsQueue) {
  w().online.reset();
  w().hud.outgoing_orders.push_back(sim::Action{});
  w().hud.pending_upgrades.push_back(3);
  w().hud.catching_up = 4;
  leave_match(w(), true);
  EXPECT_TRUE(w().hud.outgoing_orders.empty());
  EXPECT_TRUE(w().hud.pending_upgrades.empty());
  EXPECT_EQ(w().hud.catching_up, 0);
}

// The relay paces an online match: the HUD's speed and pause ask nothing of it.
TEST_F(OnlineAdvance, SpeedAndPauseAreIgnored) {
  w().game_speed = 1.0f;
  w().paused = false;
  ASSERT_TRUE(apply_hud_action(w(), hud::hud_action::SetSpeed{4.0f}));
  EXPECT_EQ(w().game_speed, 1.0f);
  ASSERT_TRUE(apply_hud_action(w(), hud::hud_action::TogglePause{}));
  EXPECT_FALSE(w().paused);
}

TEST_F(OnlineAdvance, ASessionThatEndsOutsideAMatchLeavesForTheFormWithItsReason) {
  close_match(w());
  w().hud.menu_flag = true;
  w().frame.front_end_shown = true;
  w().hud.menu_page = 2;
  session().client.state = net::ClientState::Closed;
  session().status = st::Failed{"The relay closed the connection."};
  steps(2);
  EXPECT_FALSE(w().online);
  EXPECT_EQ(w().hud.menu_page, 2);
  EXPECT_EQ(w().hud.net->notice, "The relay closed the connection.");
  EXPECT_FALSE(w().hud.net->view);
  EXPECT_TRUE(widget("The relay closed the connection.")) << "the form shows why";
}

// A match handed over by the relay's start: with cultures on, the start gate
// is given the lobby's deal and the seat's seed (the match seed XOR the realm),
// and with --net-script the seat's culture is drawn at once from a hand of
// that deal; with cultures off there is no deal and nothing is drawn.
TEST_F(OnlineAdvance, AHandedStartGivesTheGateItsDealAndTheScriptItsCulture) {
  struct Case {
    const char* what;
    bool cultures;
    bool three;
    bool script;
  };
  const Case cases[] = {
      {"cultures off, scripted", false, false, true},
      {"all six, scripted", true, false, true},
      {"three of the six, scripted", true, true, true},
      {"three of the six, played by hand", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w().options.net_script = c.script;
    sim::Match copy = w().session->match;
    copy.settings.cultures = c.cultures;
    copy.players[1].culture = sim::Culture::None;
    const u64 seed = copy.settings.seed;
    sim::Settings settings = copy.settings;
    w().online->handed_start = net::OnlineStart{std::make_unique<sim::Match>(std::move(copy)), std::move(settings),
                                                net::SeatList{{ANN, BO}, {"Ann", "Bo"}}, u16{1}, c.three};
    steps(1);
    ASSERT_FALSE(w().online->handed_start) << "taken by the frame";
    if (!c.cultures) {
      EXPECT_FALSE(w().hud.forced_deal);
      EXPECT_EQ(w().hud.culture_choice, 255);
      continue;
    }
    ASSERT_TRUE(w().hud.forced_deal);
    EXPECT_EQ(*w().hud.forced_deal, (hud::Hud::ForcedDeal{c.three, seed ^ 1u}));
    if (!c.script) {
      EXPECT_EQ(w().hud.culture_choice, 255) << "the player takes a card at the gate";
      continue;
    }
    const u8 drawn = w().hud.culture_choice;
    EXPECT_GE(drawn, 1);
    EXPECT_LE(drawn, 6);
    if (c.three) {
      const u8 last = w().last_setup ? w().last_setup->choices.culture : hud::NO_CARD;
      const std::vector<u8> hand = hud::deal_cultures(last, true, seed ^ 1u, false).deal;
      EXPECT_THAT(hand, ::testing::Contains(drawn)) << "a card of the hand";
    }
  }
}

TEST_F(OnlineAdvance, AStartedMatchIsNotReplacedByAnOfflineOne) {
  game::MatchSetup setup;
  setup.map = "switzerland";
  const sim::Match* before = &w().session->match;
  ASSERT_TRUE(apply_hud_action(w(), hud::hud_action::StartMatch{setup}));
  EXPECT_EQ(&w().session->match, before);
}

// The window's frame on a budget machine: a long backlog starts catching up and
// hands --catch-up-slice to the online advance; --no-fast-catch-up keeps the
// match drawn and the slice at 25 ms.
TEST_F(OnlineAdvance, ABudgetMachineCatchesUpWithTheSliceOfItsOptions) {
  w().tier.tier = game::GpuTier::Budget;
  w().options.catch_up_slice = 7;
  store_turns(150);
  steps(1);
  EXPECT_TRUE(w().online->catch_up.on);
  EXPECT_EQ(w().online->catch_up.ready, 150u);
  EXPECT_EQ(session().catch_up_budget_ms, 7u);
  EXPECT_TRUE(light_frame_due(w()));

  w().options.no_fast_catch_up = true;
  store_turns(150);
  steps(1);
  EXPECT_FALSE(w().online->catch_up.on);
  EXPECT_EQ(session().catch_up_budget_ms, net::DEFAULT_CATCH_UP_BUDGET_MS);
  EXPECT_FALSE(light_frame_due(w()));
}

// The script's plays take the road of the player's clicks: each order, and
// each order of a group in its order, joins the pending orders as the local
// realm's, after those already there.
TEST_F(OnlineAdvance, TheNetScriptsPlaysJoinThePendingOrdersAsTheLocalRealms) {
  std::vector<sim::Intent> pending{{1, ratio(0.1)}};
  std::vector<net::ScriptPlay> plays;
  plays.emplace_back(ratio(0.2));
  plays.emplace_back(std::vector<sim::Action>{ratio(0.3), ratio(0.4)});
  plays.emplace_back(std::vector<sim::Action>{});
  plays.emplace_back(ratio(0.5));
  take_script_plays(pending, 2, std::move(plays));
  EXPECT_EQ(pending, (std::vector<sim::Intent>{{1, ratio(0.1)}, {2, ratio(0.2)}, {2, ratio(0.3)}, {2, ratio(0.4)},
                                               {2, ratio(0.5)}}));
}

// The frame runs the script only with a script, a seat and a client that can
// send; what it plays goes out with the next frame's orders.
TEST_F(OnlineAdvance, TheNetScriptPlaysOnlyWhileTheClientCanSend) {
  MatchSession& m = *w().session;
  net_script_step(w());
  EXPECT_TRUE(m.pending.empty()) << "no script without --net-script";

  w().online->net_script = net::new_net_script(1, 0);
  // Ticks into play with the gate and the spawn behind: the first attack of the timetable.
  net::NetScript expected = *w().online->net_script;
  std::vector<sim::Intent> plays;
  take_script_plays(plays, 1, net::run_net_script(expected, m.match));
  ASSERT_FALSE(plays.empty()) << "the script has something to play in the quick match";

  store_turns(12);
  ASSERT_FALSE(net::can_send_orders(session().client));
  net_script_step(w());
  EXPECT_TRUE(m.pending.empty()) << "a client that cannot send gets nothing";
  EXPECT_FALSE(w().online->net_script->last_tick) << "and the script did not run";

  session().client.lockstep = net::new_lockstep(net::SeatList{{ANN, BO}, {"Ann", "Bo"}}, ANN, 100);
  session().client.lockstep->next_turn = net::match_step_count(m.match);
  m.local_realm.reset();
  net_script_step(w());
  EXPECT_TRUE(m.pending.empty()) << "a spectator plays nothing";

  m.local_realm = 1;
  net_script_step(w());
  EXPECT_EQ(m.pending, plays);
  net_script_step(w());
  EXPECT_EQ(m.pending, plays) << "once per tick";
}

// With --net-guard, a world changed between two frames without a turn makes
// the session leave, with the log line and the red message; frames that change
// nothing, with or without turns, leave it alone.
TEST_F(OnlineAdvance, TheGuardLeavesWhenTheWorldChangedOutsideATurn) {
  session().net_guard = true;
  const std::string text = "The game changed its world outside a turn (a bug). Left the match.";
  const auto shown = [&] {
    return std::ranges::any_of(w().hud.messages, [&](const hud::FeedMessage& f) { return f.text == text; });
  };
  store_turns(2);
  test_support::LogCapture log;
  for (int i = 0; i < 4; ++i) steps(1);
  ASSERT_GE(session().turns_applied, 1u);
  EXPECT_FALSE(shown());
  EXPECT_EQ(log.text().find("net guard:"), std::string::npos) << log.text();
  EXPECT_FALSE(net::status_is_final(session().status));

  sim::Match& match = w().session->match;
  const u64 before = sim::match_state_hash(match);
  match.players[1].gold += 1.0;
  steps(1);
  EXPECT_TRUE(shown());
  EXPECT_NE(log.text().find(fmt::format("net guard: the world at tick {} hashed {:016x} after its turn and {:016x} now",
                                        match.tick, before, sim::match_state_hash(match))),
            std::string::npos)
      << log.text();
  EXPECT_EQ(session().status, net::SessionStatus(st::Failed{std::string(net::GUARD_TEXT)}));
  EXPECT_EQ(session().client.state, net::ClientState::Closed);
}

}  // namespace
}  // namespace wq::app
