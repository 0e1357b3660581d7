#include "wq_sim/rules.h"

#include <gtest/gtest.h>

namespace wq::sim {
namespace {

TEST(MapKey, KeepsAsciiLettersAndDigitsLowered) {
  const struct {
    std::string_view name;
    std::string_view key;
  } cases[] = {
      {"", ""},
      {"Black Sea", "blacksea"},
      {"\xC3\xA9ncode 1", "ncode1"},  // é dropped
      {"SWITZERLAND AND ITS NEIGHBOURS", "switzerlandneighbours"},
      {"switzerland-neighbours", "switzerlandneighbours"},
      {"Switzerland Neighbours", "switzerlandneighbours"},
      {"USA", "usa"},
  };
  for (const auto& c : cases) EXPECT_EQ(map_key(c.name), c.key) << c.name;
}

TEST(ModeMatchMinutes, ByModeAndMap) {
  const struct {
    u8 mode;
    std::string_view map;
    u32 minutes;
  } cases[] = {
      {0, "world", 0},        {1, "Britannia", 12}, {1, "usa", 12},   {1, "europe", 10}, {2, "world", 10},
      {3, "world", 30},       {4, "world", 16},     {5, "World", 35}, {5, "usa", 25},    {9, "usa", 12},
      {9, "egypt", 10},
  };
  for (const auto& c : cases) EXPECT_EQ(mode_match_minutes(c.mode, c.map), c.minutes) << int(c.mode) << c.map;
  EXPECT_EQ(mode_match_ticks(Mode::CaptureTheFlag, "x"), 18'000u);
}

TEST(WithReadingContext, WrapsOnlyFailures) {
  Result<int> ok = 3;
  EXPECT_EQ(*with_reading_context(ok, "a.json"), 3);
  Result<int> bad = fail("no such file");
  const Result<int> wrapped = with_reading_context(bad, "a.json");
  ASSERT_FALSE(wrapped);
  EXPECT_EQ(wrapped.error().chained(), "reading a.json: no such file");
}

TEST(SettingsForMode, ClassicKeepsItsClockAndWinShare) {
  Settings s;
  s.match_ticks = 1234;
  s.hegemony = true;
  s.win_percent = 55.0;
  const Settings out = settings_for_mode(s, "world");
  EXPECT_EQ(out.match_ticks, 1234u);
  EXPECT_TRUE(out.hegemony);
  EXPECT_EQ(out.win_percent, 55.0);
}

TEST(SettingsForMode, ModeClockVersusAiAndOutsiders) {
  Settings s;
  s.mode = Mode::Doomsday;
  s.hegemony = true;
  s.win_percent = 40.0;
  s.vs_ai = true;
  s.teams = 3;
  s.team_of = {1, 2};
  s.ai_teams = AiTeams::Own;
  s.outsiders = Outsiders{};
  s.peace_on_arrival = true;
  Settings out = settings_for_mode(s, "usa");
  EXPECT_EQ(out.match_ticks, 7200u);
  // A clock of the player's own stands.
  Settings timed = s;
  timed.match_ticks = 600;
  EXPECT_EQ(settings_for_mode(timed, "usa").match_ticks, 600u);
  EXPECT_FALSE(out.hegemony);
  EXPECT_EQ(out.win_percent, 80.0);
  EXPECT_EQ(out.teams, 0);
  EXPECT_TRUE(out.team_of.empty());
  EXPECT_EQ(out.ai_teams, AiTeams::Join);
  EXPECT_EQ(out.side_win_percent, 60.0);
  EXPECT_FALSE(out.outsiders);
  EXPECT_FALSE(out.peace_on_arrival);

  s.mode = Mode::Neighbours;
  s.vs_ai = false;
  s.outsiders->arrival_ticks = 3000;
  for (u32 after : {0u, 1200u, 2400u}) s.outsiders->cast.push_back(Outsider{.after_ticks = after});
  out = settings_for_mode(s, "usa");
  EXPECT_EQ(out.match_ticks, 11'400u);
  EXPECT_TRUE(out.peace_on_arrival);
}

TEST(SettingsForMode, StartsSpawnPhaseAndTourCircles) {
  Settings s;
  s.starts = Starts{};
  s.starts->points.push_back(StartPoint{1, 2, "a"});
  s.spawn_phase_ticks = 300;
  EXPECT_EQ(settings_for_mode(s, "m").spawn_phase_ticks, 100u);
  s.start_gate = GateRules{};
  EXPECT_EQ(settings_for_mode(s, "m").spawn_phase_ticks, 50u);
  s.spawn_phase_ticks = 0;
  EXPECT_EQ(settings_for_mode(s, "m").spawn_phase_ticks, 0u);

  s.mode = Mode::TourDeSuisse;
  s.starts->forbidden = {Circle{9, 9, 9}};
  s.starts->stages = {Stage{"Bern", 10, 20, 5}, Stage{"Chur", -3, 4, 0}};
  const Settings out = settings_for_mode(s, "m");
  EXPECT_EQ(out.starts->forbidden, (std::vector<Circle>{{10, 20, 7}, {-3, 4, 0}}));
}

TEST(SettingsWithoutBotRules, ClearsOnlyTheBotAndFeatureSwitches) {
  Settings s;
  s.strategy_for = {{"x", Strategy::Air}};
  s.no_bot_picks = true;
  s.part3_off.sweeps = true;
  s.part3_off.logistics_nudge = true;
  s.bots = 7;
  const Settings out = settings_without_bot_rules(s);
  EXPECT_TRUE(out.strategy_for.empty());
  EXPECT_FALSE(out.no_bot_picks);
  EXPECT_EQ(out.part3_off, Part3Off{});
  EXPECT_EQ(out.bots, 7u);
}

}  // namespace
}  // namespace wq::sim
