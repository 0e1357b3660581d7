// The test player's seat on small matches stepped by hand, and the lines its
// standard input understands.

#include <sstream>
#include <gtest/gtest.h>

#include <deque>

#include "wq_app/tests/netplay_fixture.h"
#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/deal.h"
#include "wq_net/players/netbot.h"
#include "wq_net/players/netinput.h"
#include "wq_sim/bots/bots.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/step.h"

namespace wq::app {
namespace {

// The most of one line of the test player's input that is kept (64 KiB).
constexpr usize INPUT_LINE_BYTES = usize{64} << 10;

using sim::Action;

using testing::flat;
using testing::two_humans;

TEST(NetBot, CulturesFromTheDealOrTheRealm) {
  EXPECT_EQ(net::net_bot_culture(net::new_net_bot(7, 0, false, 1)), sim::Culture::Poland);
  net::NetBot dealt = net::new_net_bot(7, 0, false, 1);
  dealt.cultures = {4, 1, 6};
  EXPECT_EQ(net::net_bot_culture(dealt), sim::Culture::Egypt);
  // Hands worked out apart from the code from the SplitMix64 draws.
  EXPECT_EQ(net::new_net_bot(3, 0, true, 42).cultures, (std::array<u8, 3>{1, 3, 5}));
  EXPECT_EQ(net::new_net_bot(1, 0, true, 9).cultures, (std::array<u8, 3>{1, 4, 6}));
  EXPECT_EQ(net::new_net_bot(3, 4, true, 42).cultures, net::new_net_bot(3, 0, true, 42).cultures);
  EXPECT_EQ(net::new_net_bot(3, 0, false, 42).cultures[0], 255);
  // The culture screen deals the realm's player the same hand from the same seed.
  for (const u64 seed : {u64{42}, u64{9}, u64{0}, ~u64{0}}) {
    const std::array<u8, 3> hand = net::new_net_bot(3, 0, true, seed).cultures;
    EXPECT_EQ(hud::deal_cultures(hud::NO_CARD, true, seed ^ 3, false).deal, std::vector<u8>(hand.begin(), hand.end()))
        << seed;
  }
}

TEST(NetBot, AiOrdersBecomeAtMostTwoEntriesWithTheRatioAndAttackAsAPair) {
  const net::ScriptPlay pair = std::vector<Action>{Action::SetAttackRatio{0.4}, Action::Attack{12}};
  const struct {
    std::vector<Action> advice;
    std::vector<net::ScriptPlay> entries;
  } cases[] = {
      {{Action::SetAttackRatio{0.4}, Action::Attack{12}, Action::Build{sim::UnitKind{}, 5},
        Action::Nuke{sim::NukeKind{}, 9}},
       {pair, Action::Build{sim::UnitKind{}, 5}}},
      {{Action::SetAttackRatio{0.4}, Action::Build{sim::UnitKind{}, 5}, Action::Attack{12}},
       {Action::SetAttackRatio{0.4}, Action::Build{sim::UnitKind{}, 5}}},
      {{Action::Attack{12}, Action::SetAttackRatio{0.4}, Action::Attack{12}}, {Action::Attack{12}, pair}},
      {{Action::SetAttackRatio{0.4}}, {Action::SetAttackRatio{0.4}}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(net::ai_order_entries(c.advice), c.entries);
}

TEST(NetBot, GateLoadedOncePerStepAndAgainAfterTwentySteps) {
  sim::Match m = two_humans(true);
  net::NetBot bot = net::new_net_bot(1, 0, false, m.settings.seed);
  EXPECT_EQ(flat(net::net_bot_orders(bot, m, nullptr, 0)), std::vector<Action>{Action::Loaded{}});
  EXPECT_TRUE(net::net_bot_orders(bot, m, nullptr, 0).empty());
  for (int i = 0; i < 19; ++i) {
    sim::step_match(m, {});
    EXPECT_TRUE(net::net_bot_orders(bot, m, nullptr, 0).empty()) << i;
  }
  sim::step_match(m, {});
  EXPECT_EQ(flat(net::net_bot_orders(bot, m, nullptr, 0)), std::vector<Action>{Action::Loaded{}});
  EXPECT_EQ(bot.orders_produced, 2u);
}

TEST(NetBot, SpawnTargetsFollowTheOffsetAndRetryEveryThirtySteps) {
  sim::Match m = two_humans(false);
  ASSERT_TRUE(m.spawn_phase);
  net::NetBot bot = net::new_net_bot(1, 5, false, m.settings.seed);  // the sixth target first
  const std::optional<u32> south = net::pick_spawn_tile(m, 1, 0.5, 0.8);
  ASSERT_TRUE(south);
  EXPECT_EQ(flat(net::net_bot_orders(bot, m, nullptr, 0)), std::vector<Action>{Action::Spawn{*south}});
  // The order is never applied: thirty steps later the next target, the first again.
  for (int i = 0; i < 29; ++i) {
    sim::step_match(m, {});
    EXPECT_TRUE(net::net_bot_orders(bot, m, nullptr, 0).empty()) << i;
  }
  sim::step_match(m, {});
  const std::optional<u32> north_west = net::pick_spawn_tile(m, 1, 0.3, 0.3);
  ASSERT_TRUE(north_west);
  EXPECT_EQ(flat(net::net_bot_orders(bot, m, nullptr, 0)), std::vector<Action>{Action::Spawn{*north_west}});
  EXPECT_EQ(bot.spawn_attempts, 2u);
  EXPECT_EQ(bot.spawn_asked, north_west);
}

// Both seats spawned and played to the first tick of play.
sim::Match in_play() {
  sim::Match m = two_humans(false);
  net::NetBot a = net::new_net_bot(1, 0, false, 0), b = net::new_net_bot(2, 1, false, 0);
  while (m.spawn_phase) {
    std::vector<sim::Intent> intents;
    for (net::NetBot* bot : {&a, &b})
      for (const Action& order : flat(net::net_bot_orders(*bot, m, nullptr, 0))) intents.push_back({bot->realm, order});
    sim::step_match(m, intents);
  }
  return m;
}

TEST(NetBot, TheNationsPaceAndAFullQueueHoldTheAiBack) {
  sim::Match m = in_play();
  ASSERT_TRUE(m.players[1].start);
  net::NetBot bot = net::new_net_bot(1, 0, false, 0);
  usize turns_with_orders = 0;
  for (int i = 0; i < 200; ++i) {
    const bool due = sim::nation_turn_due(m.tick, 1);
    const u64 before = sim::match_state_hash(m);
    // A full queue on every other nations' turn: nothing then, and nothing caught up later.
    const u64 queued = (m.tick / 10) % 2 == 0 ? 4 : 3;
    const std::vector<net::ScriptPlay> orders = net::net_bot_orders(bot, m, nullptr, queued);
    EXPECT_EQ(sim::match_state_hash(m), before) << "the match is left as found";
    if (!due || queued > 3) {
      EXPECT_TRUE(orders.empty()) << m.tick;
    }
    EXPECT_LE(orders.size(), 2u);
    if (!orders.empty()) ++turns_with_orders;
    EXPECT_TRUE(net::net_bot_orders(bot, m, nullptr, 0).empty()) << "once per step";
    std::vector<sim::Intent> intents;
    for (const Action& order : flat(orders)) intents.push_back({1, order});
    sim::step_match(m, intents);
  }
  EXPECT_GT(turns_with_orders, 0u);
}

TEST(NetBot, PauseWordsLeaveThePlanWhenTheirMomentComes) {
  sim::Match m = in_play();
  net::NetBot bot = net::new_net_bot(1, 0, false, 0);
  bot.pause.queue = {{net::PauseRequestKind::Resume, 0}, {net::PauseRequestKind::Ask, 0}};
  const net::PauseControl running{};
  const std::vector<Action> first = flat(net::net_bot_orders(bot, m, &running, 4));
  EXPECT_EQ(first, std::vector<Action>{Action::AskPause{}});
  EXPECT_EQ(bot.pause.queue, (std::vector<net::PauseRequest>{{net::PauseRequestKind::Resume, 0}}));
  EXPECT_TRUE(net::net_bot_orders(bot, m, &running, 4).empty());
}

// An ask leaves the plan only when the pause rules would take it; an ask they
// would refuse is not sent and lost, it waits for its moment.
TEST(NetBot, AnAskWaitsUntilThePauseRulesTakeIt) {
  const sim::Match gated = two_humans(true), playing = in_play();
  sim::Match decided = playing;
  decided.winner = 2;
  net::PauseControl asks_used{};
  asks_used.ask_counts[1] = 3;
  net::PauseControl failed_lately{};
  failed_lately.failed_ask_turn[1] = 100;
  failed_lately.next_turn = 399;
  net::PauseControl failed_long_ago = failed_lately;
  failed_long_ago.next_turn = 400;
  net::PauseControl voting{};
  voting.state = net::pause::Voting{50, 2};
  const struct {
    const char* why;
    const sim::Match& match;
    const net::PauseControl& control;
    bool sent;
  } cases[] = {
      {"in play", playing, net::PauseControl{}, true},
      {"behind the start gate", gated, net::PauseControl{}, false},
      {"decided", decided, net::PauseControl{}, false},
      {"no asks left", playing, asks_used, false},
      {"a failed ask 299 turns ago", playing, failed_lately, false},
      {"a failed ask 300 turns ago", playing, failed_long_ago, true},
      {"a vote running", playing, voting, false},
  };
  for (const auto& c : cases) {
    net::PausePlan plan{.queue = {{net::PauseRequestKind::Ask, 0}}};
    const std::vector<Action> sent = flat(net::pause_plan_plays(plan, 1, c.control, c.match));
    EXPECT_EQ(sent == std::vector<Action>{Action::AskPause{}}, c.sent) << c.why;
    EXPECT_EQ(plan.queue.empty(), c.sent) << c.why;
  }
}

TEST(TestPlayerCommand, Lines) {
  const net::TestPlayerCommand leave{};
  const auto lag = [](u8 l) { return net::TestPlayerCommand{net::TestPlayerCommand::Kind::Lag, l, {}}; };
  const auto pause = [](net::PauseWordKind k, u8 arg) {
    return net::TestPlayerCommand{net::TestPlayerCommand::Kind::Pause, 0, {k, arg}};
  };
  const struct {
    std::string_view line;
    std::optional<net::TestPlayerCommand> command;
  } cases[] = {
      {"leave", leave},
      {"leave now", leave},
      {"Leave", std::nullopt},
      {"lag US", lag(1)},
      {"  lag   Egypt  ", lag(2)},
      {"lag germany", lag(0)},
      {"lag us please", lag(1)},
      {"lag mars", std::nullopt},
      {"lag", std::nullopt},
      {"LAG us", std::nullopt},
      {"pause ask", pause(net::PauseWordKind::Ask, 0)},
      {"pause yes", pause(net::PauseWordKind::Vote, 1)},
      {"pause answer none", pause(net::PauseWordKind::Answer, 2)},
      {"pause answer", std::nullopt},
      {"pause answer yes please", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(net::parse_test_player_command(c.line), c.command) << c.line;
    EXPECT_EQ(net::parse_net_input_line(c.line), c.command) << c.line;
  }
  const std::pair<std::string_view, u8> countries[] = {
      {" US ", 1}, {"Egypt", 2}, {" EGYPT ", 2}, {"germany", 0}, {"usa", 255}, {"", 255}, {"france", 255}};
  for (const auto& [word, key] : countries) EXPECT_EQ(net::country_name_match(word), key) << word;
}

TEST(TestPlayerCommand, TheReaderKeepsTheOrderAndLeavesAtTheEndOnlyWhenAsked) {
  for (const bool leave_at_end : {true, false}) {
    std::deque<std::string> lines{"pause ask", "hello", "lag egypt", "leave"};
    auto [sender, receiver] = make_channel<net::TestPlayerCommand>();
    net::netbot_input_reader(
        [&]() -> std::optional<std::string> {
          if (lines.empty()) return std::nullopt;
          std::string l = lines.front();
          lines.pop_front();
          return l;
        },
        sender, leave_at_end);
    std::vector<net::TestPlayerCommand::Kind> kinds;
    while (auto item = receiver.try_receive().item) kinds.push_back(item->kind);
    std::vector<net::TestPlayerCommand::Kind> want{net::TestPlayerCommand::Kind::Pause, net::TestPlayerCommand::Kind::Lag,
                                          net::TestPlayerCommand::Kind::Leave};
    if (leave_at_end) want.push_back(net::TestPlayerCommand::Kind::Leave);
    EXPECT_EQ(kinds, want);
  }
  // An input closed at once: nothing without the flag, leave with it.
  for (const bool leave_at_end : {false, true}) {
    auto [sender, receiver] = make_channel<net::TestPlayerCommand>();
    net::netbot_input_reader([]() -> std::optional<std::string> { return std::nullopt; }, sender, leave_at_end);
    const auto first = receiver.try_receive().item;
    EXPECT_EQ(first.has_value(), leave_at_end);
  }
  // Lines as standard input gives them: a carriage return before the line
  // feed goes with it, and the end of the input ends the reading.
  {
    std::istringstream in("lag egypt\r\nhello\nleave\r\n");
    auto [sender, receiver] = make_channel<net::TestPlayerCommand>();
    net::netbot_input_reader([&] { return net::next_input_line(in); }, sender, true);
    std::vector<net::TestPlayerCommand> got;
    while (auto item = receiver.try_receive().item) got.push_back(*item);
    const std::vector<net::TestPlayerCommand> want{{net::TestPlayerCommand::Kind::Lag, 2, {}}, {}, {}};
    EXPECT_EQ(got, want);
  }
  // A line longer than any command (past 64 KiB, a code point across the
  // point where it is looked at) is skipped as every line that is not one;
  // bytes that are not UTF-8 end the input wherever they come in a long line.
  {
    const std::string long_line = std::string(INPUT_LINE_BYTES, 'x') + "\xC3\xA9\xC3\xA9 leave";
    const std::string broken = std::string(INPUT_LINE_BYTES + 10, 'x') + "\xFF" + std::string(10, 'x');
    struct Case {
      std::string text;
      std::vector<net::TestPlayerCommand> want;
    };
    const Case cases[] = {
        {"lag egypt\n" + long_line + "\n" + long_line + "\r\nleave\n",
         {{net::TestPlayerCommand::Kind::Lag, 2, {}}, {}, {}}},
        {"lag egypt\n" + broken + "\nlag us\n", {{net::TestPlayerCommand::Kind::Lag, 2, {}}, {}}},
    };
    for (const Case& c : cases) {
      std::istringstream in(c.text);
      auto [sender, receiver] = make_channel<net::TestPlayerCommand>();
      net::netbot_input_reader([&] { return net::next_input_line(in); }, sender, true);
      std::vector<net::TestPlayerCommand> got;
      while (auto item = receiver.try_receive().item) got.push_back(*item);
      EXPECT_EQ(got, c.want) << c.text.size();
    }
  }
  // A receiver that is gone ends the reader at its first command.
  usize asked = 0;
  auto [sender, receiver] = make_channel<net::TestPlayerCommand>();
  { auto gone = std::move(receiver); }
  net::netbot_input_reader(
      [&]() -> std::optional<std::string> { return ++asked < 5 ? std::optional<std::string>("leave") : std::nullopt; },
      sender, true);
  EXPECT_EQ(asked, 1u);
}

}  // namespace
}  // namespace wq::app
