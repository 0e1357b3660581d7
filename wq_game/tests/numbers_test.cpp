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
  const std::pair<u32, const char*> cases[] = {{0, "0:00"}, {59, "0:59"}, {60, "1:00"}, {3725, "62:05"}, {4294967295u, "71582788:15"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(format_mm_ss(v), text) << v;
}

}  // namespace
}  // namespace wq::game
