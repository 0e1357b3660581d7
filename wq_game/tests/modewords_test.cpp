// The mode and goal texts: clocks, places, shortened names, capitals and the
// tour's stage lines.

#include "wq_game/texts/modewords.h"

#include <gtest/gtest.h>

namespace wq::game {
namespace {

TEST(ModeWords, Helpers) {
  const struct {
    std::string got;
    std::string want;
  } cases[] = {
      {clock_of_seconds(0), "0:00"},
      {clock_of_seconds(125), "2:05"},
      {clock_of_seconds(600), "10:00"},
      {clock_of_seconds(6000), "100:00"},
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

}  // namespace
}  // namespace wq::game
