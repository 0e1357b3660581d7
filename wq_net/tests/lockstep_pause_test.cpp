// Pause votes: asks, votes, the 150-turn silence, the wait after a failed ask,
// the three asks of a realm, the held turns of a pause and of the countdown, the
// 6000-turn limit, who must vote, and the event texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "wq_net/lockstep/pause.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/map.h"

namespace wq::net {
namespace {

using sim::Action;

// Three human seats on a small island.
sim::Match seats(std::vector<std::string> humans = {"A", "B", "C"}) {
  sim::Settings s = sim::default_settings();
  s.seed = 5;
  s.bots = 0;
  s.nations = 0;
  s.humans = std::move(humans);
  auto built = sim::build_match(std::make_shared<const sim::TileMap>(sim::synthetic_map(40, 30)), s);
  EXPECT_TRUE(built) << built.error().chained();
  return std::move(*built);
}

struct Votes {
  PauseControl c;
  sim::Match m = seats();
  // Runs turn n with the given orders; gives whether it was held.
  bool turn(u32 n, std::vector<PauseOrder> orders = {}, u32* ignored = nullptr) {
    const auto [held, ign] = pause_turn_step(c, n, orders, m);
    if (ignored) *ignored = ign;
    return held;
  }
  void heard(std::initializer_list<u16> realms, u32 n) {
    for (u16 r : realms) c.last_heard[r] = n;
  }
  std::vector<std::string> event_texts() const {
    std::vector<std::string> out;
    for (const PauseEvent& e : c.events) out.push_back(std::to_string(e.turn) + " " + pause_event_text(e.kind));
    return out;
  }
};

PauseOrder ask(u16 r, std::vector<u16> away = {}) { return {r, Action::AskPause{std::move(away)}}; }
PauseOrder yes(u16 r) { return {r, Action::VotePause{true}}; }
PauseOrder no(u16 r) { return {r, Action::VotePause{false}}; }
PauseOrder resume(u16 r) { return {r, Action::ResumePlay{}}; }

TEST(PauseVotes, AVotePassesWhenEveryRequiredRealmSaidYes) {
  Votes run;
  run.m = seats({"A", "B"});
  run.heard({1, 2}, 95);
  EXPECT_FALSE(run.turn(100, {ask(1)}));
  EXPECT_FALSE(run.turn(101));
  EXPECT_FALSE(run.turn(102, {yes(2)}));
  EXPECT_TRUE(run.turn(103));
  EXPECT_TRUE(run.turn(104));
  EXPECT_THAT(run.event_texts(), ::testing::ElementsAre("100 Asked { by: 1, required: [1, 2] }", "102 Passed"));
  EXPECT_EQ(run.c.held_turns, 2u);
}

TEST(PauseVotes, ALonePlayerPassesAtOnce) {
  Votes run;
  run.m = seats({"Solo"});
  EXPECT_FALSE(run.turn(10, {ask(1)}));
  EXPECT_TRUE(run.turn(11));
  EXPECT_THAT(run.event_texts(), ::testing::ElementsAre("10 Asked { by: 1, required: [1] }", "10 Passed"));
}

TEST(PauseVotes, VotesFailOnANoOnSilenceAndWhenTheMatchIsDecided) {
  {
    Votes run;
    run.heard({1, 2}, 3000);  // realm 3 never heard, silent for 3020 turns: not required
    run.turn(3020, {ask(1)});
    EXPECT_EQ(run.c.vote_required, (std::set<u16>{1, 2}));
    u32 ignored = 9;
    run.turn(3021, {yes(3)}, &ignored);  // a yes from outside the set is ignored uncounted
    EXPECT_EQ(ignored, 0u);
    EXPECT_TRUE(std::holds_alternative<pause::Voting>(run.c.state));
    run.turn(3022, {no(3)}, &ignored);  // a no from outside the set still fails the vote
    EXPECT_EQ(ignored, 0u);
    EXPECT_THAT(run.event_texts(),
                ::testing::ElementsAre("3020 Asked { by: 1, required: [1, 2] }", "3022 Failed(No(3))"));
    EXPECT_EQ(run.c.failed_ask_turn.at(1), 3022u);
    EXPECT_TRUE(std::holds_alternative<pause::Running>(run.c.state));
  }
  {
    Votes run;
    run.heard({1, 2}, 199);
    run.turn(200, {ask(1)});
    EXPECT_FALSE(run.turn(349));
    EXPECT_FALSE(run.turn(350));
    EXPECT_EQ(run.event_texts().back(), "350 Failed(Silence)");
    // The same realm waits 300 turns before it may ask again.
    u32 ignored = 0;
    run.turn(649, {ask(1)}, &ignored);
    EXPECT_EQ(ignored, 1u);
    run.turn(650, {ask(1)}, &ignored);
    EXPECT_EQ(ignored, 0u);
    EXPECT_EQ(run.event_texts().back(), "650 Asked { by: 1, required: [1, 2, 3] }");
  }
  {
    Votes run;
    run.heard({1, 2}, 0);
    run.turn(30, {ask(2)});
    run.m.winner = 1;
    run.turn(31);
    EXPECT_EQ(run.event_texts().back(), "31 Failed(Decided)");
    u32 ignored = 0;
    run.turn(400, {ask(1)}, &ignored);  // no ask in a decided match
    EXPECT_EQ(ignored, 1u);
  }
}

TEST(PauseVotes, ARealmAsksAtMostThreeTimes) {
  Votes run;
  run.heard({1, 2}, 0);
  u32 turn = 10;
  for (int i = 0; i < 3; ++i) {
    run.turn(turn, {ask(1)});
    run.turn(turn + 1, {no(2)});
    turn += 400;
  }
  u32 ignored = 0;
  run.turn(turn, {ask(1)}, &ignored);
  EXPECT_EQ(ignored, 1u);
  EXPECT_EQ(run.c.ask_counts.at(1), 3u);
}

TEST(PauseVotes, AResumeHoldsThirtyMoreTurns) {
  Votes run;
  run.m = seats({"Solo"});
  run.turn(400, {ask(1)});
  EXPECT_TRUE(run.turn(401));
  for (u32 n = 402; n < 500; ++n) run.turn(n);
  EXPECT_TRUE(run.turn(500, {resume(1)}));
  for (u32 n = 501; n < 530; ++n) EXPECT_TRUE(run.turn(n)) << n;
  EXPECT_FALSE(run.turn(530));
  EXPECT_THAT(run.event_texts(), ::testing::ElementsAre("400 Asked { by: 1, required: [1] }", "400 Passed",
                                                        "500 Countdown { by: Some(1) }", "530 Resumed { held: 129 }"));
  EXPECT_EQ(run.c.held_turns, 0u);
}

TEST(PauseVotes, APauseNeverResumedEndsAfterSixThousandTurns) {
  Votes run;
  run.m = seats({"Solo"});
  run.turn(999, {ask(1)});  // held from turn 1000
  for (u32 n = 1000; n < 7000; ++n) ASSERT_TRUE(run.turn(n));
  EXPECT_TRUE(run.turn(7000));
  EXPECT_EQ(run.event_texts().back(), "7000 Countdown { by: None }");
  for (u32 n = 7001; n < 7030; ++n) ASSERT_TRUE(run.turn(n));
  EXPECT_FALSE(run.turn(7030));
  EXPECT_EQ(run.event_texts().back(), "7030 Resumed { held: 6030 }");
}

TEST(PauseVotes, OrdersThatFitNoRuleAreIgnoredAndCounted) {
  Votes run;
  run.heard({1, 2, 3}, 0);
  u32 ignored = 0;
  run.turn(5, {yes(1), resume(1), ask(9)}, &ignored);  // no vote, no pause, no realm 9
  EXPECT_EQ(ignored, 3u);
  run.m.players[2].surrendered_at = 3;
  run.turn(6, {ask(2)}, &ignored);
  EXPECT_EQ(ignored, 1u);
  run.m.gate = sim::GateState{};
  run.turn(7, {ask(1)}, &ignored);
  EXPECT_EQ(ignored, 1u);
  run.m.gate.reset();
  run.m.no_pause = true;
  run.turn(8, {ask(1)}, &ignored);
  EXPECT_EQ(ignored, 1u);
  run.m.no_pause = false;
  run.turn(9, {ask(1)}, &ignored);
  EXPECT_EQ(ignored, 0u);
  EXPECT_EQ(run.c.vote_required, (std::set<u16>{1, 3}));
  run.turn(10, {ask(3)}, &ignored);  // a second ask while voting
  EXPECT_EQ(ignored, 1u);
}

TEST(PauseVotes, RequiredRealmsDropOutWhenTheyStopPlaying) {
  Votes run;
  run.heard({1, 2, 3}, 0);
  run.turn(10, {ask(1)});
  run.turn(11, {yes(2)});
  run.m.players[3].surrendered_at = 11;
  EXPECT_FALSE(run.turn(12));  // the vote passes here: only 1 and 2 remain
  EXPECT_TRUE(run.turn(13));
  EXPECT_EQ(run.event_texts().back(), "12 Passed");
}

TEST(PauseVotes, WhoMustVote) {
  const sim::Match m = seats();
  PauseControl c;
  c.last_heard = {{2, 960}, {3, 940}};
  const std::vector<u16> away = {2, 3};
  struct Case {
    u16 q;
    std::vector<u16> away;
    u32 n;
    bool voter;
  };
  const Case cases[] = {
      {1, {}, 1000, true},       // the asker, never heard
      {2, away, 1000, true},     // away, heard 40 turns ago
      {3, away, 1000, false},    // away, silent for 60 turns
      {3, {}, 1000, true},       // not away
      {2, {}, 3959, true},       // silent 2999 turns
      {2, {}, 3960, false},      // silent 3000 turns
      {2, {}, 900, true},        // heard "after" the turn: silence 0
      {4, {}, 1000, false},      // no such realm
  };
  for (const Case& k : cases) EXPECT_EQ(is_pause_voter(c, m, k.q, 1, k.away, k.n), k.voter) << k.q << " at " << k.n;
  // Never heard: silent since turn 0.
  EXPECT_TRUE(is_pause_voter(PauseControl{}, m, 2, 1, {}, 2999));
  EXPECT_FALSE(is_pause_voter(PauseControl{}, m, 2, 1, {}, 3000));
}

TEST(PauseVotes, TheViewKeepsTheLastSixteenEvents) {
  Votes run;
  run.m = seats({"Solo"});
  u32 n = 0;
  for (int i = 0; i < 3; ++i) {
    run.turn(n, {ask(1)});
    run.turn(n + 1, {resume(1)});
    n += 40;
    run.turn(n);
  }
  run.c.ask_counts.clear();
  for (int i = 0; i < 2; ++i) {
    run.turn(n, {ask(1)});
    run.turn(n + 1, {resume(1)});
    n += 40;
    run.turn(n);
  }
  ASSERT_EQ(run.c.events.size(), 20u);
  const PauseView v = pause_view(run.c, 77, true, 4);
  EXPECT_EQ(v.event_count, 20u);
  ASSERT_EQ(v.recent.size(), 16u);
  EXPECT_EQ(v.recent.front(), run.c.events[4]);
  EXPECT_EQ(v.next_turn, 77u);
  EXPECT_TRUE(v.last_turn_paused);
  EXPECT_EQ(v.own_paused_drops, 4u);
}

TEST(PauseQueue, RequestsLeaveWhenThePauseAllowsThem) {
  const sim::Match m = seats();
  using K = PauseRequestKind;
  PauseControl idle;
  idle.next_turn = 1000;
  PauseControl voting = idle;
  voting.state = pause::Voting{990, 2};
  PauseControl paused = idle;
  paused.state = pause::Paused{2, 995};
  PauseControl spent = idle;
  spent.ask_counts[1] = 3;

  struct Case {
    std::string what;
    const PauseControl& control;
    bool held;
    std::vector<PauseRequest> queue;
    std::vector<Action> orders;
    std::vector<PauseRequest> kept;
  };
  const Case cases[] = {
      {"ask, hold, vote yes outside a vote", idle, false, {{K::Ask}, {K::Hold}, {K::Vote, 1}},
       {Action{Action::AskPause{}}}, {{K::Hold}, {K::Vote, 1}}},
      {"in a vote", voting, false, {{K::Ask}, {K::Hold}, {K::Vote, 1}, {K::Vote, 0}},
       {Action{Action::VotePause{true}}, Action{Action::VotePause{false}}}, {{K::Ask}, {K::Hold}}},
      {"held in a pause", paused, true, {{K::Resume}, {K::Vote, 1}}, {Action{Action::ResumePlay{}}}, {{K::Vote, 1}}},
      {"a pause whose first held turn is still to come", paused, false, {{K::Resume}}, {}, {{K::Resume}}},
      {"resume outside a pause", idle, false, {{K::Resume}}, {}, {{K::Resume}}},
      {"no asks left", spent, false, {{K::Ask}}, {}, {{K::Ask}}},
  };
  for (const Case& c : cases) {
    std::vector<PauseRequest> queue = c.queue;
    EXPECT_EQ(release_pause_orders(queue, c.control, c.held, m, 1), c.orders) << c.what;
    EXPECT_EQ(queue, c.kept) << c.what;
  }
}

}  // namespace
}  // namespace wq::net
