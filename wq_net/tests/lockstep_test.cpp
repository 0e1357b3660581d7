// The lockstep turn store: the seat list check, the turn window, ready runs and
// gaps, resend requests on an injected clock, the status counts and the pacer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "wq_net/lockstep/lockstep.h"

namespace wq::net {
namespace {

using net::PlayerSlot;
using net::ServerKind;

Lockstep fresh(u32 turn_ms = 100) { return new_lockstep(SeatList{{1, 2}, {"A", "B"}}, u16{1}, turn_ms); }

net::ServerMsg turn_msg(u32 number, std::vector<net::StampedAction> actions = {}) {
  return net::make_server_msg<ServerKind::Turn>(net::Turn{number, std::move(actions)});
}

// What the applier does with released turns.
void applied(Lockstep& ls, u32 count) {
  for (u32 i = 0; i < count; ++i) ls.turn_store.erase(ls.next_turn++);
}

void store_all(Lockstep& ls, std::initializer_list<u32> numbers) {
  for (u32 n : numbers) ASSERT_TRUE(store_turn(ls, n, {})) << n;
}

TEST(SeatList, AcceptsAscendingNumbersFromOneAndRefusesTheRest) {
  const auto slots = [](std::vector<u16> numbers) {
    std::vector<PlayerSlot> out;
    for (u16 n : numbers) out.push_back({n, "p" + std::to_string(n)});
    return out;
  };
  std::vector<u16> up_to_256(256), too_many(257);
  for (u16 i = 0; i < 256; ++i) up_to_256[i] = static_cast<u16>(i + 1);
  for (u16 i = 0; i < 257; ++i) too_many[i] = static_cast<u16>(i + 1);
  struct Case {
    std::vector<u16> numbers;
    bool ok;
  };
  const Case cases[] = {{{1, 2, 5}, true}, {{2, 1}, false}, {{1, 1}, false}, {{0}, false},
                        {{}, false},       {up_to_256, true}, {too_many, false}};
  for (const Case& c : cases) {
    const auto seats = seat_list_from_players(slots(c.numbers));
    EXPECT_EQ(seats.has_value(), c.ok) << c.numbers.size();
    if (seats) {
      EXPECT_EQ(seats->players, c.numbers);
      EXPECT_EQ(seats->names.size(), c.numbers.size());
      EXPECT_EQ(seats->names.front(), "p" + std::to_string(c.numbers.front()));
    } else {
      EXPECT_EQ(seats.error().message(), "The server sent a player list this game cannot use.");
      EXPECT_EQ(seats.error().message().size(), 51u);
    }
  }
  const SeatList s{{1, 2, 5}, {"a", "b", "c"}};
  EXPECT_EQ(seat_realm(s, 5), u16{3});
  EXPECT_EQ(seat_realm(s, 3), std::nullopt);
}

TEST(Lockstep, TurnLengthAndRates) {
  struct Case {
    u32 turn_ms;
    f64 turn_len;
    u32 per_second, per_minute;
  };
  for (const Case& c : {Case{0, 0.001, 1000, 60000}, Case{100, 0.1, 10, 600}, Case{300, 0.3, 4, 200},
                        Case{4294967295u, 4294967.295, 1, 1}}) {
    const Lockstep ls = fresh(c.turn_ms);
    EXPECT_DOUBLE_EQ(ls.turn_len, c.turn_len) << c.turn_ms;
    EXPECT_DOUBLE_EQ(ls.turn_interval, c.turn_len);
    EXPECT_EQ(ls.turns_per_second, c.per_second) << c.turn_ms;
    EXPECT_EQ(ls.turns_per_minute, c.per_minute) << c.turn_ms;
    EXPECT_EQ(ls.rated_min_ticks, 1800u);
    EXPECT_TRUE(std::holds_alternative<resend::Now>(ls.resend_state));
  }
}

TEST(Lockstep, TheWindowRefusesOldFarAndRepeatedTurns) {
  Lockstep ls = fresh();
  ls.next_turn = 50;
  EXPECT_TRUE(store_turn(ls, 6050, {}));
  EXPECT_FALSE(store_turn(ls, 6051, {}));
  EXPECT_FALSE(store_turn(ls, 49, {}));
  EXPECT_EQ(ls.newest_received, 6050u);
  EXPECT_EQ(ls.announced_end, 6051u);
  // The first copy stays.
  EXPECT_TRUE(store_turn(ls, 60, {{1, json::Value("first")}}));
  EXPECT_FALSE(store_turn(ls, 60, {{1, json::Value("second")}}));
  EXPECT_EQ(ls.turn_store.at(60).front().action, json::Value("first"));
  // The highest number keeps `announced_end` from wrapping.
  Lockstep top = fresh();
  top.next_turn = 4294967295u - 10;
  EXPECT_TRUE(store_turn(top, 4294967295u, {}));
  EXPECT_EQ(top.announced_end, 4294967295u);
}

TEST(Lockstep, GapsAreAskedForOnTheClock) {
  Lockstep ls = fresh();
  ls.next_turn = 50;
  store_all(ls, {50, 51, 53});
  EXPECT_EQ(count_ready_turns(ls), 2u);
  EXPECT_EQ(ls.announced_end, 54u);
  EXPECT_TRUE(has_turn_gap(ls));
  ls.resend_state = resend::Idle{};
  EXPECT_EQ(poll_resend_request(ls, 1000), std::nullopt);
  EXPECT_EQ(ls.resend_state, ResendState(resend::Noticed{1000}));
  EXPECT_EQ(poll_resend_request(ls, 2999), std::nullopt);
  EXPECT_EQ(poll_resend_request(ls, 3000), ControlItem(net::client::Resume{52}));
  EXPECT_EQ(poll_resend_request(ls, 12999), std::nullopt);
  EXPECT_EQ(poll_resend_request(ls, 13000), ControlItem(net::client::Resume{52}));
  // A clock that went back waits as if no time had passed.
  EXPECT_EQ(poll_resend_request(ls, 5000), std::nullopt);
  // Without a gap nothing is asked and the state stays.
  store_all(ls, {52});
  EXPECT_FALSE(has_turn_gap(ls));
  EXPECT_EQ(poll_resend_request(ls, 99999), std::nullopt);
  EXPECT_EQ(ls.resend_state, ResendState(resend::Requested{13000}));
}

TEST(Lockstep, AFreshRecordAsksAtOnceAndTheServerMovesTheState) {
  Lockstep ls = fresh();
  store_all(ls, {3});
  EXPECT_EQ(poll_resend_request(ls, 7), ControlItem(net::client::Resume{0}));
  // A range answers: the state goes idle and the walk stores its turns.
  net::ServerTurnRange range{0, 2, {net::Turn{1, {{2, json::Value("x")}}}}, std::nullopt, false};
  lockstep_on_server_message(ls, net::make_server_msg<ServerKind::TurnRange>(range), 0.5);
  EXPECT_EQ(ls.resend_state, ResendState(resend::Idle{}));
  EXPECT_EQ(count_ready_turns(ls), 4u);
  EXPECT_EQ(ls.turn_store.at(1).size(), 1u);
  EXPECT_TRUE(ls.pending_arrivals.empty());
  // A welcome raises what is known to exist and asks again.
  net::ServerWelcome welcome;
  welcome.turn = 10;
  lockstep_on_server_message(ls, net::make_server_msg<ServerKind::Welcome>(welcome), 0);
  EXPECT_EQ(ls.announced_end, 10u);
  EXPECT_EQ(ls.resend_state, ResendState(resend::Now{}));
  // Desync and end are kept; other kinds change nothing.
  lockstep_on_server_message(ls, net::make_server_msg<ServerKind::Desync>(net::ServerDesync{40, 7u, {2}, 1, 2}), 0);
  lockstep_on_server_message(ls, net::make_server_msg<ServerKind::End>(net::ServerEnd{"end.game_over", 41}), 0);
  lockstep_on_server_message(ls, net::make_server_msg<ServerKind::Ping>(net::Ping{1}), 0);
  ASSERT_TRUE(ls.last_desync);
  EXPECT_EQ(ls.last_desync->turn, 40u);
  ASSERT_TRUE(ls.end_reason);
  EXPECT_EQ(ls.end_reason->reason, "end.game_over");
}

TEST(Lockstep, ATurnRangeOverTheWholeNumberSpaceStoresOnlyTheWindow) {
  Lockstep ls = fresh();
  ls.next_turn = 100;
  net::ServerTurnRange range{0, 4294967295u, {net::Turn{150, {{1, json::Value(5u)}}}, net::Turn{9000, {}}},
                             std::nullopt, false};
  lockstep_on_server_message(ls, net::make_server_msg<ServerKind::TurnRange>(range), 0);
  EXPECT_EQ(ls.turn_store.size(), 6001u);
  EXPECT_EQ(ls.turn_store.begin()->first, 100u);
  EXPECT_EQ(ls.newest_received, 6100u);
  // The turns past the window are known to exist: the gap after it stays asked for.
  EXPECT_EQ(ls.announced_end, 4294967295u);
  EXPECT_TRUE(has_turn_gap(ls));
  EXPECT_EQ(ls.turn_store.at(150).size(), 1u);
  EXPECT_EQ(ls.own_stamped_total, 1u);
}

// A client more than the window behind the relay: the live turns past its
// window are dropped, yet they tell it that its stored turns are not the last.
// It asks for the rest from the first turn it does not hold.
TEST(Lockstep, AClientFarBehindKnowsOfTheTurnsPastItsWindowAndAsksForThem) {
  Lockstep ls = fresh();
  for (u32 n = 0; n <= TURN_WINDOW; ++n) ASSERT_TRUE(store_turn(ls, n, {}));
  lockstep_on_server_message(ls, turn_msg(9000), 0);
  EXPECT_FALSE(ls.turn_store.contains(9000));
  EXPECT_EQ(ls.newest_received, TURN_WINDOW);
  EXPECT_EQ(ls.announced_end, 9001u);
  EXPECT_TRUE(ls.pending_arrivals.empty());
  EXPECT_TRUE(has_turn_gap(ls));
  EXPECT_EQ(poll_resend_request(ls, 0), ControlItem(net::client::Resume{TURN_WINDOW + 1}));
  EXPECT_EQ(ls.resend_state, ResendState(resend::Requested{0}));
  applied(ls, 10);
  // The answer fills the window again and names the newest turn of the relay.
  net::ServerTurnRange range{TURN_WINDOW + 1, 12000, {}, std::nullopt, false};
  lockstep_on_server_message(ls, net::make_server_msg<ServerKind::TurnRange>(range), 0);
  EXPECT_EQ(count_ready_turns(ls), TURN_WINDOW + 1);
  EXPECT_EQ(ls.announced_end, 12001u);
  // A turn inside the window raises nothing beyond itself.
  Lockstep near = fresh();
  lockstep_on_server_message(near, turn_msg(5), 0);
  EXPECT_EQ(near.announced_end, 6u);
}

TEST(Lockstep, ArrivalAgesAreNeverNegative) {
  Lockstep ls = fresh();
  lockstep_on_server_message(ls, turn_msg(0), -3.0);
  lockstep_on_server_message(ls, turn_msg(0), 2.0);  // refused: no second sample
  ASSERT_EQ(ls.pending_arrivals.size(), 1u);
  EXPECT_EQ(ls.pending_arrivals[0], (std::pair<u32, f64>{0, 0.0}));
}

TEST(Lockstep, StatusCountsTheOwnOrdersOfTheLastSecondAndMinute) {
  Lockstep ls = fresh(100);  // 10 turns a second, 600 a minute
  EXPECT_EQ(lockstep_status(ls), LockstepStatus{});
  const auto own = [](u32 k) { return std::vector<net::StampedAction>(k, {1, json::Value(nullptr)}); };
  ASSERT_TRUE(store_turn(ls, 0, own(2)));
  ASSERT_TRUE(store_turn(ls, 1, {{2, json::Value(nullptr)}}));
  ASSERT_TRUE(store_turn(ls, 590, own(3)));
  ASSERT_TRUE(store_turn(ls, 605, own(1)));
  // Turn 0 fell out of the minute (605 − 600 = 5); its count stays in the total.
  EXPECT_EQ(ls.own_stamped.count(0), 0u);
  LockstepStatus s = lockstep_status(ls);
  EXPECT_EQ(s.last_ready_turn, 1u);
  EXPECT_EQ(s.own_stamped_total, 6u);
  EXPECT_EQ(s.own_stamped_second, 1u);  // turns 595 to 605
  EXPECT_EQ(s.own_stamped_minute, 4u);  // turns 5 to 605
}

// Frames of a tenth of a turn, no arrival model: the first ready turn goes at
// once, the others at least half a turn apart.
TEST(Pacer, WithoutArrivalsTurnsLeaveHalfATurnApart) {
  Lockstep ls = fresh(100);
  store_all(ls, {0, 1, 2});
  ls.pending_arrivals.clear();
  EXPECT_EQ(pace_turns(ls, 0.01), 1u);
  std::vector<f64> released{*ls.last_apply_time};
  u32 total = 1;
  applied(ls, 1);
  for (int frame = 0; frame < 40 && total < 3; ++frame) {
    const u32 c = pace_turns(ls, 0.01);
    applied(ls, c);
    EXPECT_LE(c, 1u);
    if (c == 1) released.push_back(*ls.last_apply_time);
    total += c;
  }
  ASSERT_EQ(released.size(), 3u);
  EXPECT_GE(released[1] - released[0], 0.05 - 1e-9);
  EXPECT_GE(released[2] - released[1], 0.05 - 1e-9);
  EXPECT_GE(ls.turn_interval, 0.05);
  EXPECT_LE(ls.turn_interval, 0.1);
}

TEST(Pacer, OneCallReleasesAtMostEightAndNothingWithoutReadyTurns) {
  Lockstep ls = fresh(100);
  EXPECT_EQ(pace_turns(ls, 1.0), 0u);
  EXPECT_DOUBLE_EQ(ls.pace_clock, 1.0);
  for (u32 n = 0; n < 12; ++n) ASSERT_TRUE(store_turn(ls, n, {}));
  EXPECT_EQ(pace_turns(ls, 10.0), 8u);
  applied(ls, 8);
  pace_turns(ls, -5.0);  // a negative frame does not move the clock
  EXPECT_DOUBLE_EQ(ls.pace_clock, 11.0);
}

TEST(Pacer, TheArrivalModelKeepsThreeHundredSamplesAndCapsTheJitter) {
  // One sample: no jitter.
  Lockstep one = fresh(100);
  lockstep_on_server_message(one, turn_msg(0), 0);
  EXPECT_EQ(pace_turns(one, 0), 1u);
  EXPECT_EQ(one.arrival_base, 0.0);
  EXPECT_EQ(one.jitter, 0.0);

  // A turn 0.25 s late: the 95th percentile is 0.25, held at 0.1.
  Lockstep late = fresh(100);
  lockstep_on_server_message(late, turn_msg(0), 0);
  applied(late, pace_turns(late, 0));
  lockstep_on_server_message(late, turn_msg(1), 0);
  pace_turns(late, 0.35);
  EXPECT_DOUBLE_EQ(late.jitter, 0.1);

  // 301 samples: the oldest (5 s early) is gone before the base is fitted.
  for (const u32 samples : {300u, 301u}) {
    Lockstep ls = fresh(100);
    lockstep_on_server_message(ls, turn_msg(0), 5.0);
    pace_turns(ls, 0);
    for (u32 t = 1; t < samples; ++t) lockstep_on_server_message(ls, turn_msg(t), 100.0 - 0.1 * t);
    pace_turns(ls, 100.0);
    EXPECT_EQ(ls.arrival_history.size(), std::min<usize>(samples, 300));
    ASSERT_TRUE(ls.arrival_base);
    if (samples == 300)
      EXPECT_NEAR(*ls.arrival_base, -5.0, 1e-9);
    else
      EXPECT_NEAR(*ls.arrival_base, 0.0, 1e-9);
  }
}

// With a model, a turn waits for its expected time plus the jitter margin, and
// a backlog drains at up to two turns per turn length.
TEST(Pacer, TurnsWaitForTheirExpectedTimeAndABacklogDrainsAtTwoPerTurn) {
  Lockstep ls = fresh(100);
  EXPECT_EQ(pace_turns(ls, 0.6), 0u);
  // Turns 0 to 6 on time (turn k at 0.1 k), except turn 5, 0.08 s late.
  for (u32 k = 0; k <= 6; ++k) lockstep_on_server_message(ls, turn_msg(k), k == 5 ? 0.02 : 0.6 - 0.1 * k);
  applied(ls, 6);
  EXPECT_EQ(pace_turns(ls, 0), 0u);  // turn 6 is expected at 0.6 + 0.08
  EXPECT_NEAR(*ls.arrival_base, 0.0, 1e-9);
  EXPECT_NEAR(ls.jitter, 0.08, 1e-9);
  u32 released = 0;
  while (released == 0 && ls.pace_clock < 1.0) released = pace_turns(ls, 0.01);
  EXPECT_EQ(released, 1u);
  EXPECT_NEAR(ls.pace_clock, 0.68, 1e-6);

  Lockstep backlog = fresh(100);
  for (u32 t = 0; t < 5; ++t) lockstep_on_server_message(backlog, turn_msg(t), 0);
  u32 total = 0;
  for (int frame = 0; frame < 20; ++frame) {
    const u32 c = pace_turns(backlog, 0.01);
    applied(backlog, c);
    total += c;
  }
  EXPECT_EQ(total, 4u);  // at 0.005, 0.055, 0.105 and 0.155
}

}  // namespace
}  // namespace wq::net
