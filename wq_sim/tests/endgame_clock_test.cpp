// The end-game clock: the hegemony, the bell with its warnings, and the whole
// world of a human who plays on; one tick at a time, as the tick runs it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "wq_sim/endgame.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/step.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_sim/tests/tick_fixtures.h"

namespace wq::sim {
namespace {

using testing::events_of;

// Realms 1..n on a 50x40 map whose first 1000 tiles are land; the clock reads
// only the realms' tile counts, which the tests set by hand.
Match clock_match(u16 realms) {
  std::vector<u8> terrain(2000, OCEAN_BIT);
  for (usize t = 0; t < 1000; ++t) terrain[t] = LAND_BIT | 3;
  auto map = build_tile_map("clock", 50, 40, std::move(terrain), {});
  EXPECT_TRUE(map.has_value());
  Match m;
  m.map = std::make_shared<const TileMap>(std::move(*map));
  size_tile_state(m);
  m.players.push_back(new_realm(0, "Nobody", RealmKind::Tribe, 0));
  for (u16 id = 1; id <= realms; ++id) {
    Realm r = new_realm(id, "R" + std::to_string(id), RealmKind::Nation, id);
    r.alive = true;
    m.players.push_back(std::move(r));
  }
  m.settings.win_percent = 80.0;
  m.settings.hegemony = true;
  return m;
}

// Runs the clock for one tick at `tick`, with only this tick's events.
void clock_at(Match& m, u32 tick) {
  m.tick = tick;
  m.events.clear();
  endgame_clock(m);
}

TEST(EndgameClock, AHegemonNeedsAQuarterOfTheWinAndTwiceTheRunnerUp) {
  // With 80% to win and 1000 land tiles, 200 tiles are a quarter of the win.
  const struct {
    u32 top;
    u32 second;
    bool hegemon;
  } cases[] = {{200, 100, true}, {200, 101, false}, {199, 0, false}, {300, 300, false}};
  for (const auto& c : cases) {
    Match m = clock_match(2);
    m.players[1].tiles = c.top;
    m.players[2].tiles = c.second;
    clock_at(m, 10);
    EXPECT_EQ(m.hegemony_held, c.hegemon) << c.top << " against " << c.second;
    EXPECT_EQ(events_of<events::HegemonyHeld>(m).size(), c.hegemon ? 1u : 0u);
  }
}

TEST(EndgameClock, TheFiveMinutesOfHegemonyMustBeUnbroken) {
  Match m = clock_match(2);
  m.players[1].tiles = 400;
  m.players[2].tiles = 100;
  clock_at(m, 100);
  ASSERT_EQ(events_of<events::HegemonyHeld>(m), (std::vector{events::HegemonyHeld{.player = 1, .wins_at = 3100}}));
  for (u32 t = 101; t < 3000; ++t) clock_at(m, t);
  // A single tick out of the lead starts the five minutes again.
  m.players[2].tiles = 300;
  clock_at(m, 3000);
  EXPECT_EQ(events_of<events::HegemonyLost>(m), (std::vector{events::HegemonyLost{.player = 1}}));
  EXPECT_FALSE(m.hegemony_held);
  m.players[2].tiles = 100;
  clock_at(m, 3001);
  EXPECT_EQ(events_of<events::HegemonyHeld>(m), (std::vector{events::HegemonyHeld{.player = 1, .wins_at = 6001}}));
  for (u32 t = 3002; t < 6001; ++t) {
    clock_at(m, t);
    ASSERT_FALSE(m.winner) << t;
  }
  clock_at(m, 6001);
  EXPECT_EQ(m.winner, 1);
  EXPECT_EQ(m.end_reason, static_cast<u8>(WinReason::Hegemony));
}

TEST(EndgameClock, TheHegemonWinsAndTheBellIsNotTestedInThatTick) {
  Match m = clock_match(2);
  m.settings.match_ticks = 3100;
  m.players[1].tiles = 100;
  m.players[2].tiles = 400;
  clock_at(m, 100);
  for (u32 t = 101; t < 3100; ++t) clock_at(m, t);
  EXPECT_FALSE(m.winner);
  EXPECT_EQ(events_of<events::BellWarning>(m).size(), 0u);
  clock_at(m, 3100);  // the hegemony wins before the bell, which would crown the same realm
  ASSERT_EQ(m.winner, 2);
  EXPECT_EQ(m.end_reason, static_cast<u8>(WinReason::Hegemony));
  EXPECT_EQ(events_of<events::GameOver>(m), (std::vector{events::GameOver{.winner = 2}}));
}

TEST(EndgameClock, ANewHegemonTakesOverInOneTick) {
  Match m = clock_match(3);
  m.players[1].tiles = 400;
  m.players[2].tiles = 100;
  clock_at(m, 50);
  m.players[1].tiles = 100;
  m.players[3].tiles = 500;
  clock_at(m, 51);
  ASSERT_EQ(m.events.size(), 2u);
  EXPECT_EQ(m.events[0].get_if<events::HegemonyLost>()->player, 1);
  EXPECT_EQ(*m.events[1].get_if<events::HegemonyHeld>(), (events::HegemonyHeld{.player = 3, .wins_at = 3051}));
  EXPECT_EQ(m.hegemony_holder, 3);
  EXPECT_EQ(m.hegemony_since, 51u);
  // Without the setting nothing of the hegemony is touched.
  Match off = clock_match(2);
  off.settings.hegemony = false;
  off.players[1].tiles = 900;
  clock_at(off, 10);
  EXPECT_TRUE(off.events.empty());
  EXPECT_FALSE(off.hegemony_held);
}

TEST(EndgameClock, TheBellWarnsThreeTimesThenCrownsTheLeader) {
  Match m = clock_match(3);
  m.settings.hegemony = false;
  m.settings.match_ticks = 36'000;
  m.players[1].tiles = 100;
  m.players[2].tiles = 300;
  m.players[3].tiles = 300;
  std::vector<std::pair<u32, events::BellWarning>> warnings;
  for (u32 t = 1; t < 36'000; ++t) {
    clock_at(m, t);
    for (const auto& w : events_of<events::BellWarning>(m)) warnings.emplace_back(t, w);
    ASSERT_FALSE(m.winner) << t;
  }
  using W = events::BellWarning;
  EXPECT_EQ(warnings, (std::vector<std::pair<u32, W>>{{33'000, W{.ticks_left = 3000, .leader = 2}},
                                                      {34'800, W{.ticks_left = 1200, .leader = 2}},
                                                      {35'400, W{.ticks_left = 600, .leader = 2}}}));
  clock_at(m, 36'000);
  ASSERT_EQ(m.winner, 2);  // equal land: the lower id leads
  EXPECT_EQ(m.end_reason, static_cast<u8>(WinReason::Bell));
  EXPECT_EQ(events_of<events::GameOver>(m), (std::vector{events::GameOver{.winner = 2}}));
}

TEST(EndgameClock, WithNobodyLeadingTheBellRingsAgainEveryTick) {
  Match m = clock_match(2);
  m.settings.hegemony = false;
  m.settings.match_ticks = 600;
  m.players[1].surrendered_at = 1;
  m.players[2].surrendered_at = 1;
  clock_at(m, 0);
  EXPECT_EQ(events_of<events::BellWarning>(m), (std::vector{events::BellWarning{.ticks_left = 600, .leader = 0}}));
  clock_at(m, 600);
  clock_at(m, 601);
  EXPECT_FALSE(m.winner);
  m.players[2].surrendered_at.reset();
  clock_at(m, 602);
  EXPECT_EQ(m.winner, 2);
}

TEST(EndgameClock, AHumanWhoPlaysOnHoldsTheWholeWorldOnce) {
  Match m = clock_match(3);
  m.players[2].kind = RealmKind::Player;
  m.winner = 1;
  m.playing_on = true;
  m.players[2].tiles = 999;
  m.players[3].tiles = 1;
  clock_at(m, 10);
  EXPECT_TRUE(m.events.empty());  // realm 3 still stands and the human lacks a tile
  EXPECT_FALSE(m.whole_world);
  m.players[2].tiles = 1000;
  clock_at(m, 11);
  EXPECT_EQ(events_of<events::WholeWorld>(m), (std::vector{events::WholeWorld{.player = 2}}));
  EXPECT_EQ(m.whole_world, 11u);
  clock_at(m, 12);
  EXPECT_TRUE(m.events.empty());

  // With every other realm gone, any land is the whole world.
  Match alone = clock_match(2);
  alone.players[1].kind = RealmKind::Player;
  alone.winner = 2;
  alone.playing_on = true;
  alone.players[1].tiles = 10;
  alone.players[2].alive = false;
  clock_at(alone, 5);
  EXPECT_EQ(alone.whole_world, 5u);
  // Not playing on: nothing.
  Match decided = clock_match(1);
  decided.players[1].kind = RealmKind::Player;
  decided.winner = 1;
  clock_at(decided, 5);
  EXPECT_FALSE(decided.whole_world);
}

TEST(EndgameClock, AMatchEndsAtTheBellThroughTheTick) {
  Settings s;
  s.seed = 3;
  s.humans = {"A", "B"};
  s.bots = 0;
  s.nations = 0;
  s.spawn_phase_ticks = 0;
  s.match_ticks = 3600;
  auto built = build_match(std::make_shared<const TileMap>(synthetic_map(160, 120)), s);
  ASSERT_TRUE(built.has_value()) << built.error().message();
  Match m = std::move(*built);
  std::vector<u32> warned_at;
  while (!m.winner && m.tick < 4000) {
    step_match(m, {});
    if (!events_of<events::BellWarning>(m).empty()) warned_at.push_back(m.tick);
  }
  EXPECT_EQ(warned_at, (std::vector<u32>{600, 2400, 3000}));
  EXPECT_EQ(m.tick, 3600u);
  EXPECT_EQ(m.end_reason, static_cast<u8>(WinReason::Bell));
  EXPECT_EQ(m.winner, match_leader(m));
}

}  // namespace
}  // namespace wq::sim
