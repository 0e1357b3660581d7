// Whether a realm may ask for an online pause now (each refusal in its order of
// precedence, the turns left before another ask) and whether it has voted.
#include <gtest/gtest.h>

#include "wq_hud/screens/pause_vote.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"

namespace wq::hud {
namespace {

namespace ps = net::pause;

sim::Match players_match() {
  sim::Match m = test_support::three_named_realms();
  for (u16 r = 1; r <= 3; ++r) {
    m.players[r].kind = sim::RealmKind::Player;
    m.players[r].seated = true;
  }
  return m;
}

TEST(PauseAsk, TheFirstRuleThatAppliesDecides) {
  const sim::Match m = players_match();
  sim::Match surrendered = m;
  surrendered.players[1].surrendered_at = 40;
  sim::Match bot = m;
  bot.players[1].kind = sim::RealmKind::Nation;
  sim::Match starting = m;
  starting.spawn_phase = true;
  sim::Match gated = m;
  gated.gate = sim::GateState{};
  sim::Match decided = m;
  decided.winner = u16{2};
  // A decided match whose start phase never ended still counts as starting.
  sim::Match both = decided;
  both.spawn_phase = true;

  net::PauseView idle;
  idle.next_turn = 1000;
  net::PauseView voting = idle;
  voting.state = ps::Voting{990, 2};
  net::PauseView three_asks = idle;
  three_asks.ask_counts = {{1, 3}};
  net::PauseView two_asks = idle;
  two_asks.ask_counts = {{1, 2}};
  net::PauseView asked_299 = idle;
  asked_299.failed_ask_turn = {{1, 701}};
  net::PauseView asked_300 = idle;
  asked_300.failed_ask_turn = {{1, 700}};

  struct Case {
    std::string what;
    const sim::Match& match;
    const net::PauseView& view;
    u16 realm;
    PauseAsk ask;
  };
  const Case cases[] = {
      {"realm 0", m, idle, 0, {PauseAskCode::NotAPlayer}},
      {"out of range", m, idle, 9, {PauseAskCode::NotAPlayer}},
      {"a bot", bot, idle, 1, {PauseAskCode::NotAPlayer}},
      {"a surrendered realm", surrendered, voting, 1, {PauseAskCode::NotAPlayer}},
      {"start positions to place", starting, idle, 1, {PauseAskCode::StartPhase}},
      {"the start gate open", gated, idle, 1, {PauseAskCode::StartPhase}},
      {"starting and decided", both, idle, 1, {PauseAskCode::StartPhase}},
      {"decided", decided, voting, 1, {PauseAskCode::Decided}},
      {"a vote running", m, voting, 1, {PauseAskCode::VoteRunning}},
      {"three asks made", m, three_asks, 1, {PauseAskCode::NoAsksLeft}},
      {"two asks made", m, two_asks, 1, {PauseAskCode::MayAsk}},
      {"asked 299 turns ago", m, asked_299, 1, {PauseAskCode::TooSoon, 1}},
      {"asked 300 turns ago", m, asked_300, 1, {PauseAskCode::MayAsk}},
      {"another realm's ask", m, asked_299, 2, {PauseAskCode::MayAsk}},
  };
  for (const Case& c : cases) EXPECT_EQ(pause_ask_state(c.view, c.match, c.realm), c.ask) << c.what;
}

TEST(PauseAsk, VotedOnlyWhileAVoteRuns) {
  net::PauseView v;
  v.vote_yes = {2};
  EXPECT_FALSE(pause_voted(v, 2)) << "no vote runs";
  v.state = ps::Voting{10, 2};
  v.vote_yes = {2, 3};
  for (const auto& [realm, voted] : {std::pair<u16, bool>{2, true}, {3, true}, {1, false}, {0, false}})
    EXPECT_EQ(pause_voted(v, realm), voted) << realm;
  v.state = ps::Paused{2, 12};
  EXPECT_FALSE(pause_voted(v, 2)) << "the vote is over";
}

}  // namespace
}  // namespace wq::hud
