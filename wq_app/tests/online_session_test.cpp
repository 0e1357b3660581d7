// The online session without a window and without a link: turns stored by
// hand into a client that is in a match, orders queued on its uplink, and the
// session events applied one by one.

#include <gtest/gtest.h>

#include <memory>

#include "wq_app/tests/online_fixture.h"
#include "wq_net/client/online_session.h"
#include "wq_net/lockstep/applier.h"
#include "wq_sim/game/hash.h"

namespace wq::app {
namespace {

using sim::Action;
namespace st = net::session_status;
namespace ev = net::session_event;

using testing::two_human_match;

constexpr u16 ANN = 3, BO = 7;

// A session whose client plays a match as Ann (realm 1), with no link.
net::OnlineSession playing() {
  net::NetTarget t;
  t.server = "ws://nowhere/";
  t.key = "k";
  t.name = "Ann";
  net::OnlineClient c = net::start_online_client(
      t, [](std::string_view) { return std::unique_ptr<net::RelayLink>(); }, 0);
  c.state = net::ClientState::InMatch;
  c.lockstep = net::new_lockstep(net::SeatList{{ANN, BO}, {"Ann", "Bo"}}, ANN, 100);
  net::open_uplink(c.sender, 0);
  net::OnlineSession s = net::new_online_session(std::move(c), false);
  s.status = st::Starting{};
  s.own_realm = 1;
  return s;
}

void store_turns(net::OnlineSession& s, u32 n) {
  net::Lockstep& ls = *s.client.lockstep;
  const u32 from = ls.next_turn + net::count_ready_turns(ls);
  for (u32 i = 0; i < n; ++i) ASSERT_TRUE(net::store_turn(ls, from + i, {}));
}

net::MsClock fixed_clock(u64 t = 0) {
  return [t] { return t; };
}

std::vector<std::vector<Action>> queued_batches(const net::OnlineSession& s) {
  std::vector<std::vector<Action>> out;
  for (const net::OrderBatch& b : s.client.sender.batches) out.push_back(b.orders);
  return out;
}

TEST(SessionFrame, TurnLimitsByReadyTurnsAndPacing) {
  // (ready turns, frame time: 0 ms paces one turn, 1000 ms eight) → turns applied.
  const struct {
    u32 ready;
    u64 dt;
    u64 applied;
    bool catching_up;
  } cases[] = {{25, 0, 23, true}, {21, 1000, 19, true}, {20, 1000, 8, false}, {20, 0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ready << " ready, " << c.dt << " ms");
    net::OnlineSession s = playing();
    sim::Match m = two_human_match();
    store_turns(s, c.ready);
    const net::SessionFrameOutcome out = net::online_client_frame(s, &m, 0.016, c.dt, fixed_clock(), {});
    EXPECT_EQ(out.turns_stepped, c.applied);
    EXPECT_EQ(out.catching_up, c.catching_up);
    EXPECT_EQ(s.turns_applied, c.applied);
    EXPECT_EQ(m.tick, c.applied);
  }
}

TEST(SessionFrame, CatchUpBudgetStopsAfterEightTurnsOnASlowMachine) {
  net::OnlineSession s = playing();
  sim::Match m = two_human_match();
  store_turns(s, 200);
  u64 reads = 0;
  const net::MsClock slow = [&reads] { return reads++ == 0 ? 0 : 1000; };
  std::vector<u32> after;
  net::FrameHooks hooks;
  hooks.after_turn = [&after](const sim::Match&, u32 turn, bool catching_up) {
    EXPECT_TRUE(catching_up);
    after.push_back(turn);
  };
  const net::SessionFrameOutcome out = net::online_client_frame(s, &m, 0.016, 0, slow, {}, hooks);
  EXPECT_EQ(out.turns_stepped, 8u);
  EXPECT_EQ(after, (std::vector<u32>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(s.status, net::SessionStatus(st::CatchingUp{192}));
}

TEST(SessionFrame, StatusFollowsStepsHeldTurnsAndTheReadyCount) {
  net::OnlineSession s = playing();
  sim::Match m = two_human_match();
  // A held turn (paused from turn 0) leaves Starting and calls no hook.
  s.client.lockstep->pause.state = net::pause::Paused{2, 0};
  store_turns(s, 1);
  int hooked = 0;
  net::FrameHooks hooks;
  hooks.before_turn = [&hooked](const sim::Match&) { ++hooked; };
  net::SessionFrameOutcome out = net::online_client_frame(s, &m, 0.016, 0, fixed_clock(), {}, hooks);
  EXPECT_EQ(out.turns_held, 1u);
  EXPECT_EQ(out.turns_stepped, 0u);
  EXPECT_EQ(hooked, 0);
  EXPECT_EQ(s.status, net::SessionStatus(st::Starting{}));

  s.client.lockstep->pause.state = net::pause::Running{};
  store_turns(s, 20);
  out = net::online_client_frame(s, &m, 0.016, 1000, fixed_clock(), {}, hooks);
  EXPECT_EQ(out.turns_stepped, 8u);
  EXPECT_EQ(hooked, 8);
  EXPECT_EQ(s.status, net::SessionStatus(st::CatchingUp{12}));  // 12 still ready
  out = net::online_client_frame(s, &m, 0.016, 2000, fixed_clock(), {});
  EXPECT_EQ(s.status, net::SessionStatus(st::Playing{}));  // 4 ready
  // Ended with turns left: all of them are applied.
  store_turns(s, 30);
  s.status = st::Ended{"The match is over."};
  out = net::online_client_frame(s, &m, 0.016, 3000, fixed_clock(), {});
  EXPECT_EQ(net::count_ready_turns(*s.client.lockstep), 0u);
  EXPECT_EQ(out.turns_stepped, 34u);
}

// Catching up counts the turns up to the newest the relay announced, also
// those not received yet.
TEST(SessionFrame, CatchingUpCountsUpToTheNewestAnnouncedTurn) {
  net::OnlineSession s = playing();
  s.status = st::Playing{};
  store_turns(s, 3);
  s.client.lockstep->announced_end = 50;  // turns 3 to 49 announced, not received
  (void)net::online_client_frame(s, nullptr, 0.016, 0, fixed_clock(), {});
  EXPECT_EQ(s.status, net::SessionStatus(st::CatchingUp{49}));
  EXPECT_EQ(net::announced_turns_ahead(*s.client.lockstep), 49u);
  s.client.lockstep->announced_end = 1;
  EXPECT_EQ(net::announced_turns_ahead(*s.client.lockstep), 0u);
}

TEST(SessionFrame, TheGuardCatchesAChangeOutsideATurn) {
  net::OnlineSession s = playing();
  s.net_guard = true;
  sim::Match m = two_human_match();
  store_turns(s, 1);
  net::SessionFrameOutcome out = net::online_client_frame(s, &m, 0.016, 0, fixed_clock(), {});
  ASSERT_TRUE(s.guard_hash);
  EXPECT_EQ(*s.guard_hash, sim::match_state_hash(m));
  out = net::online_client_frame(s, &m, 0.016, 10, fixed_clock(), {});  // no turn: the hash stays
  EXPECT_FALSE(out.guard);
  const u64 before = sim::match_state_hash(m);
  m.players[1].gold += 1.0;
  out = net::online_client_frame(s, &m, 0.016, 20, fixed_clock(), {});
  ASSERT_TRUE(out.guard);
  EXPECT_EQ(*out.guard, (net::GuardReport{before, m.tick, sim::match_state_hash(m)}));
  EXPECT_EQ(s.status, net::SessionStatus(st::Failed{std::string(net::GUARD_TEXT)}));
  EXPECT_EQ(s.client.state, net::ClientState::Closed);
}

TEST(SessionFrame, WithoutAMatchNoTurnNoMeterNoNudge) {
  net::OnlineSession s = playing();
  store_turns(s, 3);
  s.stall_meter = 0.5;
  const net::SessionFrameOutcome out = net::online_client_frame(s, nullptr, 5.0, 100, fixed_clock(), {});
  EXPECT_EQ(out.turns_stepped, 0u);
  EXPECT_EQ(net::count_ready_turns(*s.client.lockstep), 3u);
  EXPECT_EQ(s.stall_meter, 0.5);
  EXPECT_TRUE(s.client.sender.batches.empty());
}

// The poor-connection advice: a link report at most 6000 ms old that rates
// this client's own link poor (a spectator's too), or a stall meter above 0.05.
TEST(SessionFrame, AdviceFollowsAFreshPoorOwnLinkOrTheStallMeter) {
  const struct {
    const char* what;
    std::optional<u64> report_at;  // none: no report
    net::LinkQuality own;
    bool seated;
    f64 meter;
    bool advised;
  } cases[] = {
      {"a fresh poor link", 5000, net::LinkQuality::Poor, true, 0.0, true},
      {"a report 6000 ms old", 1000, net::LinkQuality::Poor, true, 0.0, true},
      {"a stale report", 999, net::LinkQuality::Poor, true, 0.0, false},
      {"a fresh good link", 1000, net::LinkQuality::Good, true, 0.0, false},
      {"a spectator's poor link", 1000, net::LinkQuality::Poor, false, 0.0, true},
      {"a meter of 0.05", std::nullopt, net::LinkQuality::Good, true, 0.05, false},
      {"a meter above 0.05", std::nullopt, net::LinkQuality::Good, true, 0.06, true},
  };
  for (const auto& k : cases) {
    net::OnlineSession s = playing();
    sim::Match m = two_human_match({});
    s.client.welcome = net::ServerWelcome{ANN, {}, {}, 0};
    if (!k.seated) s.own_realm.reset();
    if (k.report_at)
      s.client.net_report = net::NetReport{{{BO, 30, net::LinkQuality::Poor}, {ANN, 90, k.own}}, *k.report_at};
    s.stall_meter = k.meter;
    // A frame of no length leaves the meter as it was.
    (void)net::online_client_frame(s, &m, 0.0, 7000, fixed_clock(), {});
    EXPECT_EQ(s.advice_until, k.advised ? 17000u : 0u) << k.what;
  }
}

TEST(SessionFrame, TheLoadedNudgeRepeatsEveryTwentyStepsUntilLoaded) {
  sim::Match m = two_human_match({.gated = true});
  net::NudgeMemory memory;
  EXPECT_FALSE(net::loaded_nudge_due(m, 1, true, false, memory));  // before the second frame
  EXPECT_FALSE(net::loaded_nudge_due(m, std::nullopt, true, true, memory));
  EXPECT_FALSE(net::loaded_nudge_due(m, 1, false, true, memory));
  EXPECT_TRUE(net::loaded_nudge_due(m, 1, true, true, memory));
  m.gate_turns = 19;
  EXPECT_FALSE(net::loaded_nudge_due(m, 1, true, true, memory));
  m.gate_turns = 20;
  EXPECT_TRUE(net::loaded_nudge_due(m, 1, true, true, memory));
  m.gate->loaded.insert(1);
  m.gate_turns = 60;
  EXPECT_FALSE(net::loaded_nudge_due(m, 1, true, true, memory));
  EXPECT_FALSE(net::loaded_nudge_due(two_human_match(), 1, true, true, memory));  // no gate
}

TEST(SessionOrders, TidiedSplitAndRefused) {
  const Action attack1 = Action::SetAttackRatio{0.1}, attack5 = Action::SetAttackRatio{0.5};
  const Action troop = Action::SetTroopRatio{0.3};
  const Action ship = Action::MoveWarship{4, 100};
  const Action build = Action::Build{sim::UnitKind::City, 12};
  std::vector<Action> nine(9, Action::Attack{5});
  std::vector<Action> ten(10, Action::Attack{5});
  const struct {
    const char* what;
    std::vector<Action> orders;
    std::vector<std::vector<Action>> batches;
    std::vector<std::string> texts;
  } cases[] = {
      {"five moves of one slider", {attack1, attack1, attack1, attack1, attack5}, {{attack5}}, {}},
      {"attack, troop, attack", {attack1, troop, attack5}, {{attack1, troop, attack5}}, {}},
      {"a fleet order and a plain one", {ship, build}, {{ship}, {build}}, {}},
      {"nine plain orders", nine, {nine}, {}},
      {"ten plain orders", ten, {}, {"Too many orders at once. Wait a moment."}},
      {"an order only the game gives", {Action::AutoExpand{}}, {}, {"Only the game itself gives that order."}},
      {"nothing", {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    net::OnlineSession s = playing();
    net::send_queued_orders(s, c.orders, 0);
    EXPECT_EQ(queued_batches(s), c.batches);
    EXPECT_EQ(s.texts, c.texts);
  }
}

TEST(SessionOrders, NotSentWhenTheSessionCannotSend) {
  const struct {
    net::SessionStatus status;
    u32 ready;
    bool connected;
    std::string_view text;
  } cases[] = {
      {st::Playing{}, 11, true, net::CATCHING_UP_TEXT},
      {st::Reconnecting{1, 100, true}, 0, false, net::NOT_CONNECTED_TEXT},
      {st::Failed{"x"}, 0, false, net::NOT_CONNECTED_TEXT},
      {st::Ended{"x"}, 0, false, net::MATCH_OVER_TEXT},
      {st::Desync{1, 1, 2}, 11, true, net::CATCHING_UP_TEXT},
  };
  for (const auto& c : cases) {
    net::OnlineSession s = playing();
    s.status = c.status;
    if (!c.connected) s.client.state = net::ClientState::Reconnecting;
    store_turns(s, c.ready);
    net::send_queued_orders(s, {Action::Attack{1}, Action::Attack{2}}, 0);
    EXPECT_EQ(s.texts, std::vector<std::string>{std::string(c.text)});
    EXPECT_TRUE(s.client.sender.batches.empty());
    s.texts.clear();
    net::send_queued_orders(s, {}, 0);
    EXPECT_TRUE(s.texts.empty());
  }
  // Eleven ready turns: the frame applies some first, and the late send goes out.
  net::OnlineSession s = playing();
  sim::Match m = two_human_match();
  store_turns(s, 11);
  const net::SessionFrameOutcome out = net::online_client_frame(s, &m, 0.016, 1000, fixed_clock(), {Action::Attack{3}});
  EXPECT_TRUE(out.texts.empty());
  // Queued, and let go by the frame's upkeep.
  EXPECT_EQ(s.client.sender.released_since_welcome + s.client.sender.batches.size(), 1u);
}

// The picks of the player's path orders stay in flight from the send until a
// turn carrying them back is applied; another player's pick in that turn, a
// refused send and a lost link change nothing of it or forget it.
TEST(SessionOrders, PathOrdersStayInFlightUntilTheirTurnIsApplied) {
  const Action exchange = Action::ChooseUpgrade{sim::PickKind::Exchange};
  const Action bastion = Action::PickUpgrade{12, sim::PickKind::Bastion};
  net::OnlineSession s = playing();
  sim::Match m = two_human_match();
  (void)net::online_client_frame(s, &m, 0.016, 0, fixed_clock(), {exchange, Action::Build{sim::UnitKind::City, 12}});
  EXPECT_EQ(s.picks_in_flight, std::vector<u8>{static_cast<u8>(sim::PickKind::Exchange)});
  net::send_queued_orders(s, {bastion}, 0);
  EXPECT_EQ(s.picks_in_flight,
            (std::vector<u8>{static_cast<u8>(sim::PickKind::Exchange), static_cast<u8>(sim::PickKind::Bastion)}));

  // The next turn carries Ann's Exchange back, and Bo's Bastion.
  net::Lockstep& ls = *s.client.lockstep;
  ASSERT_TRUE(net::store_turn(ls, ls.next_turn,
                              {{ANN, sim::serialize_action(exchange)}, {BO, sim::serialize_action(bastion)}}));
  (void)net::online_client_frame(s, &m, 0.016, 0, fixed_clock(), {});
  EXPECT_EQ(s.turns_applied, 1u);
  EXPECT_EQ(s.picks_in_flight, std::vector<u8>{static_cast<u8>(sim::PickKind::Bastion)});

  // A send the session refuses puts nothing in flight.
  store_turns(s, 11);
  net::send_queued_orders(s, {exchange}, 0);
  EXPECT_EQ(s.picks_in_flight, std::vector<u8>{static_cast<u8>(sim::PickKind::Bastion)});

  // The link is lost: what was sent is no longer on its way.
  s.client.state = net::ClientState::Reconnecting;
  (void)net::online_client_frame(s, &m, 0.016, 0, fixed_clock(), {});
  EXPECT_TRUE(s.picks_in_flight.empty());
}

net::LobbyState lobby(u64 id, std::vector<net::LobbyMember> members) {
  net::LobbyState l;
  l.id = id;
  l.you = 2;
  l.members = std::move(members);
  return l;
}

TEST(SessionEvents, LobbyChatAndTeamCommands) {
  net::OnlineSession s = playing();
  s.client.lockstep.reset();
  s.status = st::Browsing{};
  net::SessionFrameOutcome out;
  net::apply_session_event(s, ev::LobbyUpdate{lobby(5, {{1, "Ann", false}, {2, "Bo", true}})}, 100, out);
  EXPECT_EQ(s.status, net::SessionStatus(st::Waiting{2, {{1, "Ann"}, {2, "Bo"}}, 100}));
  for (int i = 0; i < 41; ++i)
    net::apply_session_event(s, ev::ChatLine{{1, "Ann", "line " + std::to_string(i)}}, 110, out);
  ASSERT_EQ(s.chat_log.size(), 40u);
  EXPECT_EQ(s.chat_log.front().text, "line 1");
  for (int i = 0; i < 257; ++i) net::apply_session_event(s, ev::ChatLine{{1, "Ann", "/team 2"}}, 120, out);
  EXPECT_EQ(s.team_commands.size(), 256u);
  EXPECT_EQ(s.chat_log.back().text, "line 40");
  // The same lobby keeps the log and the waiting time; another empties the
  // log and the team commands but keeps the waiting time.
  net::apply_session_event(s, ev::LobbyUpdate{lobby(5, {{1, "Ann", false}})}, 200, out);
  EXPECT_EQ(s.chat_log.size(), 40u);
  net::apply_session_event(s, ev::LobbyUpdate{lobby(6, {{1, "Ann", false}})}, 300, out);
  EXPECT_TRUE(s.chat_log.empty());
  EXPECT_TRUE(s.team_commands.empty());
  EXPECT_EQ(std::get<st::Waiting>(s.status).since_ms, 100u);
  EXPECT_TRUE(s.texts.empty());

  // In a match a chat line is a text for the player; a team command is dropped.
  net::OnlineSession m = playing();
  net::apply_session_event(m, ev::ChatLine{{2, "Bo", "hi"}}, 0, out);
  net::apply_session_event(m, ev::ChatLine{{2, "Bo", "/team lock"}}, 0, out);
  EXPECT_EQ(m.texts, std::vector<std::string>{"Bo: hi"});
  EXPECT_EQ(m.chat_log.size(), 1u);
  EXPECT_TRUE(m.team_commands.empty());
}

TEST(SessionEvents, StatusChanges) {
  net::SessionFrameOutcome out;
  net::OnlineSession s = playing();
  net::apply_session_event(s, ev::DesyncReport{{BO}, 60, 1, 2}, 0, out);
  net::apply_session_event(s, ev::ReconnectScheduled{100, 1}, 50, out);
  EXPECT_EQ(s.status, net::SessionStatus(st::Reconnecting{1, 150, true}));
  net::apply_session_event(s, ev::Resumed{70}, 60, out);
  EXPECT_EQ(s.status, net::SessionStatus(st::Desync{60, 1, 2}));

  net::OnlineSession p = playing();
  net::apply_session_event(p, ev::Resumed{70}, 60, out);
  EXPECT_EQ(p.status, net::SessionStatus(st::Playing{}));

  // The lobby that stays open after a match keeps its Ended status.
  net::OnlineSession b = playing();
  b.client.target.back_to_lobby = true;
  b.status = st::Ended{"The match is over."};
  net::apply_session_event(b, ev::ReconnectScheduled{100, 1}, 0, out);
  EXPECT_EQ(b.status, net::SessionStatus(st::Ended{"The match is over."}));

  // Refusals: back to browsing; "lobby.left" leaves no notice.
  net::OnlineSession r = playing();
  r.client.lockstep.reset();
  net::apply_session_event(r, ev::Refused{"lobby.left", "You left the lobby."}, 5, out);
  EXPECT_EQ(r.status, net::SessionStatus(st::Browsing{}));
  EXPECT_FALSE(r.notice);
  net::apply_session_event(r, ev::Refused{"lobby.full", "That lobby is full."}, 6, out);
  EXPECT_EQ(r.notice, (net::Notice{"That lobby is full.", "lobby.full", 6}));

  // A second start in one frame replaces the first.
  net::OnlineSession m = playing();
  m.stall_meter = 0.4;
  net::OnlineStart first;
  first.own_realm = 1;
  net::OnlineStart second;
  second.own_realm = 2;
  net::apply_session_event(m, ev::MatchStart{std::move(first)}, 0, out);
  net::apply_session_event(m, ev::MatchStart{std::move(second)}, 0, out);
  ASSERT_TRUE(out.start);
  EXPECT_EQ(out.start->own_realm, 2);
  EXPECT_EQ(m.own_realm, 2);
  EXPECT_EQ(m.stall_meter, 0.0);
  EXPECT_EQ(m.status, net::SessionStatus(st::Starting{}));

  net::apply_session_event(m, ev::MatchEnded{"end.game_over", "The match is over."}, 0, out);
  EXPECT_EQ(m.status, net::SessionStatus(st::Ended{"The match is over."}));
  net::leave_online_match(m, std::chrono::nanoseconds(0));
  EXPECT_EQ(m.status, net::SessionStatus(st::Ended{"The match is over."}));
  net::OnlineSession l = playing();
  net::leave_online_match(l, std::chrono::nanoseconds(0));
  EXPECT_EQ(l.status, net::SessionStatus(st::Ended{"You left the match."}));
  EXPECT_EQ(l.client.state, net::ClientState::Closed);
}

// After the relay ended a match, a client that stays in its lobby goes back to
// it: the match's records go and the lobby shows again. Anything else keeps the
// session as it was.
TEST(SessionLeave, BackToTheLobbyOnlyAfterTheEndOfAMatchItStaysFor) {
  const auto ended = [] {
    net::OnlineSession s = playing();
    s.client.target.back_to_lobby = true;
    s.client.state = net::ClientState::InLobby;
    s.client.match_finished = true;
    s.client.lobby = net::LobbyState{.host = ANN, .you = ANN, .members = {{ANN, "Ann", false}, {BO, "Bo", true}}};
    s.client.turn_ranges = {{1, 4}};
    s.turns_applied = 40;
    s.frames_in_match = 90;
    s.status = st::Ended{"The match is over."};
    return s;
  };
  const struct {
    const char* name;
    void (*change)(net::OnlineSession&);
  } refusals[] = {
      {"still playing", [](net::OnlineSession& s) { s.status = st::Playing{}; }},
      {"closed", [](net::OnlineSession& s) { s.client.state = net::ClientState::Closed; }},
      {"no lobby", [](net::OnlineSession& s) { s.client.lobby.reset(); }},
      {"not staying after matches", [](net::OnlineSession& s) { s.client.target.back_to_lobby = false; }},
  };
  for (const auto& r : refusals) {
    net::OnlineSession s = ended();
    r.change(s);
    const net::SessionStatus before = s.status;
    EXPECT_FALSE(net::back_to_lobby(s, 5000)) << r.name;
    EXPECT_EQ(s.status, before) << r.name;
    EXPECT_TRUE(s.client.lockstep) << r.name;
    EXPECT_EQ(s.turns_applied, 40u) << r.name;
  }
  net::OnlineSession s = ended();
  ASSERT_TRUE(net::back_to_lobby(s, 5000));
  EXPECT_EQ(s.status, (net::SessionStatus{st::Waiting{ANN, {{ANN, "Ann"}, {BO, "Bo"}}, 5000}}));
  EXPECT_EQ(s.client.state, net::ClientState::InLobby);
  EXPECT_FALSE(s.client.lockstep);
  EXPECT_FALSE(s.client.match_finished);
  EXPECT_TRUE(s.client.turn_ranges.empty());
  EXPECT_EQ(s.turns_applied, 0u);
  EXPECT_EQ(s.frames_in_match, 0u);
  EXPECT_TRUE(s.client.lobby) << "the lobby stays";
  EXPECT_FALSE(net::back_to_lobby(s, 6000)) << "once";
}

TEST(SessionView, LinkRowsAndAdviceByTheirAge) {
  net::OnlineSession s = playing();
  s.client.net_report = net::NetReport{
      {{ANN, 40, net::LinkQuality::Good}, {BO, 90, net::LinkQuality::Poor}, {99, 1, net::LinkQuality::Good}}, 1000};
  s.advice_until = 8000;
  net::SessionView v = net::session_view(s, 7000);
  EXPECT_EQ(v.links,
            (std::vector<net::LinkRow>{{1, 40, net::LinkQuality::Good, true}, {2, 90, net::LinkQuality::Poor, false}}));
  EXPECT_EQ(v.advice, std::string(net::POOR_LINK_ADVICE));
  v = net::session_view(s, 7001);
  EXPECT_TRUE(v.links.empty());
  v = net::session_view(s, 7999);
  EXPECT_TRUE(v.advice);
  v = net::session_view(s, 8000);
  EXPECT_FALSE(v.advice);
}

TEST(SessionEvents, TeamCommandsFromChat) {
  const struct {
    std::string_view text;
    std::optional<u64> command;
  } cases[] = {
      {"/team lock", 3 | (1ull << 16)},
      {"  /team open ", 3},
      {"/team shuffle", 2},
      {"/team 2", (1ull << 32) | (1ull << 40)},
      {"/team random", 0},
      {"/team +7 4", 1 | (7ull << 16) | (1ull << 32) | (3ull << 40)},
      {"/team 5", std::nullopt},
      {"/team 0", std::nullopt},
      {"/team  2", std::nullopt},
      {"/team 2 3 4", std::nullopt},
      {"/team", std::nullopt},
      {"/teams 2", std::nullopt},
      {"hello", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(net::lobby_team_command(c.text), c.command) << c.text;
}

}  // namespace
}  // namespace wq::app
