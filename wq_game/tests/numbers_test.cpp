#include "wq_game/texts/numbers.h"

#include <limits>
#include <utility>

#include <gtest/gtest.h>

namespace wq::game {
namespace {

TEST(FormatCompactNumber, PicksTheRowByMagnitude) {
  const std::pair<f64, const char*> cases[] = {
      {999, "999"},          {999.5, "1000"},       {1000, "1.0K"},       {9999, "10.0K"},
      {10000, "10K"},        {999999, "1000K"},     {1000000, "1.00M"},   {1234567, "1.23M"},
      {2500000000, "2.5B"},  {-12, "-12"},          {0.4, "0"},           {-1500, "-1.5K"},
      {0.5, "0"},            {1.5, "2"},            {12345, "12K"},       {999999999, "1000.00M"},
      {std::numeric_limits<f64>::quiet_NaN(), "NaN"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(format_compact_number(v), text) << v;
}

TEST(FormatMmSs, PadsSecondsAndNeverSplitsHours) {
  const std::pair<u64, const char*> cases[] = {{0, "0:00"},       {59, "0:59"},   {60, "1:00"},
                                               {125, "2:05"},     {3725, "62:05"}, {6000, "100:00"},
                                               {4294967295u, "71582788:15"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(format_mm_ss(v), text) << v;
}

// The match clocks count whole seconds down to the bell; the cards show a time
// still to wait, a part second counting whole.
TEST(ClockText, RoundsDownForTheMatchClocksAndUpForTheCards) {
  const struct {
    u64 ticks;
    const char* down;
    const char* up;
  } cases[] = {
      {0, "0:00", "0:00"},       {1, "0:00", "0:01"},       {9, "0:00", "0:01"},     {10, "0:01", "0:01"},
      {599, "0:59", "1:00"},     {600, "1:00", "1:00"},     {6001, "10:00", "10:01"}, {3001, "5:00", "5:01"},
      {36000, "60:00", "60:00"}, {42949672950, "71582788:15", "71582788:15"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clock_text_down(c.ticks), c.down) << c.ticks;
    EXPECT_EQ(format_clock(c.ticks), c.up) << c.ticks;
  }
}

}  // namespace
}  // namespace wq::game
