// The mode and goal texts: clocks, places, shortened names and lists, number
// words, capitals, the goal clocks and the tour's stage lines.

#include "wq_game/texts/modewords.h"

#include <gtest/gtest.h>

namespace wq::game {
namespace {

TEST(ModeWords, Helpers) {
  const struct {
    std::string got;
    std::string want;
  } cases[] = {
      {ordinal(0), "0th"},
      {ordinal(1), "1st"},
      {ordinal(2), "2nd"},
      {ordinal(3), "3rd"},
      {ordinal(4), "4th"},
      {ordinal(11), "11th"},
      {ordinal(12), "12th"},
      {ordinal(13), "13th"},
      {ordinal(21), "21st"},
      {ordinal(101), "101st"},
      {ordinal(111), "111th"},
      {ordinal(112), "112th"},
      {clip12("Schaffhausen"), "Schaffhausen"},       // 12 characters stay whole
      {clip12("Basel-Landsch"), "Basel-Lands…"},      // 13 become 11 and the ellipsis
      {clip12("Neuchâtel-Jura"), "Neuchâtel-J…"},     // counted in characters, not bytes
      {upper_case_text("Zürich"), "ZÜRICH"},
      {upper_case_text("Neuchâtel"), "NEUCHÂTEL"},
      {upper_case_text("Großglockner"), "GROSSGLOCKNER"},
      {upper_case_text("Łódź ÿ"), "ŁÓDŹ Ÿ"},
      {upper_case_text("Αθήνα"), "ΑΘΉΝΑ"},
      {upper_case_text("Москва"), "МОСКВА"},
      {upper_case_text("İzmir 9°"), "İZMIR 9°"},
      // The besiegers' troops are summed from -0, which no siege line shows.
      {siege_text(-0.0f, 19), "SIEGE 0.0:1 \u00b7 0:19"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(ModeWords, ListsAndWords) {
  const std::vector<std::string> four = {"Aargau", "Bern", "Mecklenburg-Vorpommern", "Zug"};
  const std::vector<std::string> two = {"A", "B"};
  const std::vector<std::string> none;
  const struct {
    std::string got;
    std::string want;
  } cases[] = {
      {number_word(0), "no"},
      {number_word(8), "eight"},
      {number_word(9), "9"},
      {join_and(none), ""},
      {join_and(std::span(four).first(1)), "Aargau"},
      {join_and(two), "A and B"},
      {join_and(four), "Aargau, Bern, Mecklenburg-Vorpommern and Zug"},
      {name_list_text(four, 2), "Aargau, Bern +2"},
      {name_list_text(four, 0), "Aargau +3"},  // a limit of 0 counts as 1
      {name_list_text(four, 3), "Aargau, Bern, Mecklenburg… +1"},
      {name_list_text(four, 4), "Aargau, Bern, Mecklenburg…, Zug"},
      {name_list_text(none, 2), ""},
      {fit_list_text("Atlantis", four, 24).value(), "Atlantis: Aargau, Bern"},
      // The label and the first item overflow: the first item alone, whatever its length.
      {fit_list_text("Atlantis", std::span(four).subspan(2), 20).value(), "Mecklenburg-Vorpommern"},
      // The first item that does not fit ends the list; "Zug" would still fit after it.
      {fit_list_text("K", std::vector<std::string>{"ab", "cdefghij", "z"}, 9).value(), "K: ab"},
      {invader_wording(true, "the neighbours' land is closed"), "the invaders' land is closed"},
      {invader_wording(true, "the neighbours do not talk to you"), "the invaders do not talk to you"},
      {invader_wording(true, "not on the neighbours' land"), "not on the neighbours' land"},
      {invader_wording(false, "the neighbours' land is closed"), "the neighbours' land is closed"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_EQ(fit_list_text("Atlantis", none, 24), std::nullopt);
  EXPECT_EQ(clipped_names(four, 3), (std::vector<std::string>{"Aargau", "Bern", "Mecklenburg…"}));
}

TEST(ModeWords, GoalClocks) {
  const GoalStanding you{.kind = GoalStanding::Kind::You, .share = 12.4f, .rank = 2};
  const GoalStanding team{.kind = GoalStanding::Kind::Team, .name = "Appenzell Innerrhoden", .share = 30, .rank = 1};
  const GoalStanding alone{.kind = GoalStanding::Kind::Side, .share = 41.6f, .alone = true};
  const GoalStanding humans{.kind = GoalStanding::Kind::Side, .share = 7};
  const std::optional<LeaderShare> red = LeaderShare{"Red", 40.4f};
  const struct {
    std::string got;
    std::string want;
  } cases[] = {
      {clock_standing_text(125, std::nullopt), "2:05"},
      {clock_standing_text(125, you), "2:05 · you 12% (2nd)"},
      {clock_standing_text(125, team), "2:05 · Appenzell I… 30% (1st)"},
      {clock_standing_text(125, alone), "2:05 · you 42%"},
      {clock_standing_text(125, humans), "2:05 · humans 7%"},
      {event_clock_line(OUTSIDER_NONE, 60, std::nullopt), "BELL 1:00"},
      {event_clock_line(2, 60, you), "THE LUNAR REICH DROPS 1:00 · you 12% (2nd)"},
      {event_short_line(OUTSIDER_NONE, 120, alone), "BELL 2:00 · 42%"},
      {event_short_line(0, 120, you), "ATLANTIS 2:00 · 2nd"},
      {event_short_line(1, 120, std::nullopt), "ALIENS 2:00"},
      {event_short_line(2, 6000, team), "MOON 100:00 · 1st"},
      {bell_or_arrive_line(false, 5, you), "ARRIVE 0:05 · 2nd"},
      {bell_or_neighbours_line(true, 5, std::nullopt), "BELL 0:05"},
      {bell_or_neighbours_line(false, 5, you), "NEIGHBOURS ARRIVE 0:05 · you 12% (2nd)"},
      {bell_rank_line(90, 3), "BELL 1:30 · you 3rd"},
      {bell_team_line(90, 1), "BELL 1:30 · team 1st"},
      {bell_alive_line(6000, 12), "BELL 100:00 · 12 alive"},
      {last_circle_line(30, 3), "LAST CIRCLE · BELL 0:30 · 3 ALIVE"},
      {rings_left_text(30, 1, 4), "IN 0:30 · 1 RING LEFT · 4 ALIVE"},
      {rings_left_text(30, 0, 4), "IN 0:30 · 0 RINGS LEFT · 4 ALIVE"},
      {snow_rings_line(30, 2, 4), "SNOW IN 0:30 · 2 RINGS LEFT · 4 ALIVE"},
      {snow_alive_line(30, 4), "SNOW 0:30 · 4 alive"},
      {snow_alive_caps_line(4), "SNOW · 4 ALIVE"},
      {snow_alive_short_line(4), "SNOW · 4 alive"},
      {share_clock_text("you", 75, 12.5f, std::nullopt), "you 12% · 1:15 left"},
      {share_clock_text("your team", 75, 13.5f, red), "your team 14% · Red 40% · 1:15 left"},
      {launch_window_line("you", 1800, 75, 12.5f, red, false), "BIGGEST AT 30:00 · you 12% · Red 40% · 1:15 left"},
      {launch_window_line("you", 1800, 15, 12.5f, red, true), "LAUNCH WINDOW CLOSED"},
      {pass_you_line(65, 300), "PASS · you 1:05/5:00"},
      {flag_clocks_line(LeaderClock{"Appenzell Innerrhoden", 200}, 65, 300, false, 0),
       "Appenzell I… 3:20 · you 1:05 · 5:00 wins"},
      {flag_clocks_line(std::nullopt, 65, 300, true, 1800), "you 1:05 · BELL 30:00"},
      {pass_caption(std::nullopt, 65, 300, false, 0), "THE PASS · you 1:05 · 5:00 wins"},
      {pass_caption(LeaderClock{"Uri", 200}, 65, 300, true, 95), "THE PASS · Uri 3:20 · you 1:05 · BELL 1:35"},
      {pass_clocks_summary(std::nullopt, 65, 300, false, 0), "THE PASS · you 1:05 · 5:00 wins"},
      {stage_caption(3), "STAGE 3"},
      {start_caption("Appenzell Innerrhoden"), "START Appenzell I…"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(ModeWords, StageLines) {
  const std::optional<LeaderShare> red = LeaderShare{"Red", 40.4f};
  const std::optional<LeaderShare> long_name = LeaderShare{"Appenzell Innerrhoden", 26.7f};
  const struct {
    std::string got;
    std::string want;
  } cases[] = {
      {share_pair_text("you", std::nullopt, 41.6f), " · you 42%"},
      {share_pair_text("your team", long_name, 0.0f), " · Appenzell I… 27% · your team 0%"},
      {stage_status_line("you", red, 2, "Bern", 65, 29.6f), "STAGE 2 · BERN · 1:05 · Red 40% · you 30%"},
      {stage_status_line("your team", std::nullopt, 8, "Genève", 0, 100.0f), "STAGE 8 · GENÈVE · 0:00 · your team 100%"},
      {zone_shares_line("you", "Zürich", 120, red, 13.3f), "ZÜRICH 2:00 · Red 40% · you 13%"},
      {zone_rank_line("you", "Bern", 1, 3), "BERN 0:01 · you 3rd"},
      {zone_rank_line("team", "Neuchâtel", 600, 2), "NEUCHÂTEL 10:00 · team …"},  // cut to 24 characters
      {count_pair_line(LeaderCount{"Blue", 2}, 1), "Blue 2 · you 1"},
      {count_pair_line(LeaderCount{"Appenzell Innerrhoden", 3}, 0), "Appenzell I… 3 · you 0"},
      {count_pair_line(std::nullopt, 2), "you 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Outside Threat's SIDES sentence: the arrival phrase twice, the place once,
// and the lobby's name for it gives the same text.
TEST(ModeWords, TheNeighboursSidesRule) {
  const struct {
    std::string_view arrival, place, want;
  } cases[] = {
      {"they arrive", "Switzerland",
       "No win by land until 3:00 after they arrive. SIDES decides who wins: the most land at the bell, 10:00 after "
       "they arrive (80% ends Free for all early). If no realm is left, Switzerland fell."},
      {"the Lunar Reich drops", "the world",
       "No win by land until 3:00 after the Lunar Reich drops. SIDES decides who wins: the most land at the bell, 10:00 "
       "after the Lunar Reich drops (80% ends Free for all early). If no realm is left, the world fell."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(neighbours_sides_rule(c.arrival, c.place), c.want);
    EXPECT_EQ(invader_rule_line(c.arrival, c.place), c.want);
  }
}

}  // namespace
}  // namespace wq::game
