// The banners, feed lines and winner lines of the modes, from the builders'
// plain values (and, for the fall of every realm, a staged match).

#include "wq_game/texts/banner_texts.h"

#include <gtest/gtest.h>

#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::game {
namespace {

using Names = std::vector<std::string>;

TEST(BannerTexts, ArrivalsWavesAndPeace) {
  const Names you_bern = {"you", "Bern"};
  const Names cantons = {"Bern", "Zug", "Uri", "Appenzell Innerrhoden"};
  const Names one = {"Atlantis"};
  const Names none;
  const struct {
    std::string got;
    std::string want;
  } cases[] = {
      {mode_prefixed_text(sim::Mode::Classic, "Bern won"), "Bern won"},
      {mode_prefixed_text(sim::Mode::CaptureTheFlag, "Bern won"), "CAPTURE THE FLAG · Bern won"},
      {mode_prefixed_text(sim::Mode::Neighbours, "Bern won"), "OUTSIDE THREAT · Bern won"},
      // Atlantis never names its targets.
      {invasion_countdown_line(0, 125, cantons, 2), "ATLANTIS RISES IN 2:05"},
      {invasion_countdown_line(1, 125, cantons, 2), "ALIENS LAND IN 2:05 · Bern, Zug +2"},
      {invasion_countdown_line(1, 125, you_bern, 1), "ALIENS LAND IN 2:05 · on you +1"},
      {invasion_countdown_line(1, 125, none, 2), "ALIENS LAND IN 2:05"},
      {invasion_countdown_line(2, 125, Names{"Appenzell Innerrhoden", "Zug"}, 2),
       "THE LUNAR REICH DROPS IN 2:05 · on Appenzell I…"},
      {invasion_schedule_line(0, 720, cantons), "Atlantis will rise at 12:00"},
      {invasion_schedule_line(1, 720, none), "Aliens will land at 12:00"},
      {invasion_schedule_line(1, 720, you_bern), "Aliens will land at 12:00 on you and Bern"},
      {invasion_schedule_line(1, 720, Names{"Bern", "Zug"}), "Aliens will land at 12:00 in Bern and Zug"},
      {invasion_schedule_line(2, 720, none), "The Lunar Reich will drop at 12:00"},
      {invasion_schedule_line(2, 720, Names{"Appenzell Innerrhoden"}),
       "The Lunar Reich will drop on Appenzell Innerrhoden at 12:00"},
      {arrive_at_line(one, 720), "Atlantis arrives at 12:00"},
      {arrive_at_line(Names{"A", "B"}, 720), "A and B arrive at 12:00"},
      {arrived_line(one), "Atlantis has arrived"},
      {arrived_line(Names{"A", "B", "C"}), "A, B and C have arrived"},
      {neighbours_arrive_banner(65, cantons, 3), "THE NEIGHBOURS ARRIVE IN 1:05 · Bern, Zug, Uri +1"},
      {wave_in_line(7, cantons, 4), "WAVE IN 0:07 · from Bern, Zug, Uri, Appenzell I…"},
      {wave_through_line(7, Names{"Bern"}, none, 2), "WAVE IN 0:07 · from Bern"},
      {wave_through_line(7, Names{"Bern"}, cantons, 2), "WAVE IN 0:07 · from Bern through Bern, Zug +2"},
      {wave_from_line(90, cantons, none), "Wave from Bern, Zug, Uri +1 · leaves at 1:30"},
      {wave_from_line(90, one, Names{"Zug"}), "Wave from Atlantis · leaves at 1:30 · through Zug"},
      {peace_on_arrival_line(), "Peace on arrival: everyone inside is allied for 5:00"},
      {peace_short_line(), "Peace: all allied 5:00"},
      {everyone_allied_line(), "Everyone allied for 5:00"},
      {stage_result_line(2, "Appenzell Innerrhoden", std::string("Mecklenburg-Vorpommern")),
       "Stage 2 · Appenzell Innerrhoden to Mecklenburg…"},
      {stage_result_line(2, "Bern", std::nullopt), "Stage 2 · Bern: nobody"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(BannerTexts, OutsiderKit) {
  BuildingCounts kit;
  kit.cities = 1;
  kit.sams = 2;
  kit.silos = 3;
  kit.warships = 1;
  kit.warheads = 9;  // the last two counts are not told
  EXPECT_EQ(count_words(kit), (Names{"1 city", "3 silos", "2 SAMs", "1 warship"}));
  EXPECT_EQ(kit_line_full("Atlantis", kit, 2), "Atlantis: 2 projects, 1 city, 3 silos, 2 SAMs, 1 warship");
  EXPECT_EQ(kit_line_full("Atlantis", BuildingCounts{}, 1), "Atlantis: 1 project");
  // 53 characters with the SAMs: they and every later item are left out.
  EXPECT_EQ(kit_line_long("The Lunar Reich", kit, 12), "The Lunar Reich: 12 projects, 1 city, 3 silos");
  EXPECT_EQ(kit_line_short("Atlantis", kit), "Atlantis: 1 city");
  const BuildingCounts empty;
  EXPECT_EQ(count_words(empty), Names{});
  EXPECT_EQ(kit_line_full("Atlantis", empty, 0), std::nullopt);
  EXPECT_EQ(kit_line_long("Atlantis", empty, 0), std::nullopt);
  EXPECT_EQ(kit_line_short("Atlantis", empty), std::nullopt);
}

TEST(BannerTexts, WinnerLines) {
  const struct {
    std::string got;
    std::string want;
  } cases[] = {
      {bell_or_land_win_line("Bern", END_BELL), "Bern was the biggest at the bell"},
      {bell_or_land_win_line("Bern", 0), "Bern took 80% of the land"},
      {whiteout_win_line("Bern", END_BELL), "Bern was the biggest in the last circle"},
      {whiteout_win_line("Bern", 2), "Bern was the last realm standing"},
      // A held clock of 0 at the bell is the bell's line, not "longest … 0:00".
      {pass_win_line("Bern", END_BELL, 0), "Bern was the biggest at the bell"},
      {pass_win_line("Bern", END_BELL, 95), "Bern held the Pass longest at the bell: 1:35"},
      {pass_win_line("Bern", END_PASS_HELD, 300), "Bern held the Pass for 5:00"},
      {pass_win_line("Bern", 0, 300), "Bern took 80% of the land"},
      {stages_win_line("Red", END_BELL, 0), "Red was the biggest at the bell"},
      {stages_win_line("Red", END_BELL, 4), "Red won the most stages: 4"},
      {stages_win_line("Red", END_STAGES, 3), "Red won three stages"},
      {stages_win_line("Red", END_STAGES, 9), "Red won 9 stages"},
      {stages_win_line("Red", 0, 9), "Red took 80% of the land"},
      {bell_or_reach_line("Bern", END_BELL, 41.6), "Bern held the most land at the bell: 42%"},
      {bell_or_reach_line("Bern", 0, 41.6), "Bern reached 80% of the land"},
      {map_place_name("world"), "the world"},
      {map_place_name("Switzerland and its Neighbours"), "Switzerland"},
      {map_place_name("Britannia"), "Britannia"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(BannerTexts, EveryRealmFell) {
  sim::Match m = sim::testing::hand_built_match(8, 8, 2);
  m.players[1].name = "Bern";
  m.players[2].name = "Zug";
  EXPECT_EQ(fell_line(m), "synthetic fell");
  // The last fall; in one tick the realm that held more tiles at its start.
  m.modes->outsider_events = {{.tick = 50, .tiles = 4, .realm = 1}, {.tick = 90, .tiles = 2, .realm = 2},
                              {.tick = 90, .tiles = 7, .realm = 1}};
  EXPECT_EQ(fell_line(m), "synthetic fell · Bern held out longest");
  m.players[1].name.clear();
  EXPECT_EQ(fell_line(m), "synthetic fell");
}

}  // namespace
}  // namespace wq::game
