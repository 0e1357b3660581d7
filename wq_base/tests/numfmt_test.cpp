#include "wq_base/numfmt.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wq_base/number_items.h"

namespace wq {
namespace {

constexpr f64 NumfmtNaN = std::numeric_limits<f64>::quiet_NaN();
constexpr f64 NUMFMT_INF = std::numeric_limits<f64>::infinity();

struct NumfmtCase {
  f64 v;
  const char* json;
  const char* debug;
  const char* display;
};

TEST(NumberPrinting, Table) {
  const NumfmtCase cases[] = {
      {0.0, "0.0", "0.0", "0"},
      {-0.0, "-0.0", "-0.0", "-0"},
      {3.0, "3.0", "3.0", "3"},
      {0.1, "0.1", "0.1", "0.1"},
      {0.25, "0.25", "0.25", "0.25"},
      {1250.0, "1250.0", "1250.0", "1250"},
      {-2.5, "-2.5", "-2.5", "-2.5"},
      {1e15, "1000000000000000.0", "1000000000000000.0", "1000000000000000"},
      {1e16, "1e16", "1e16", "10000000000000000"},
      {1.5e16, "1.5e16", "1.5e16", "15000000000000000"},
      {1e20, "1e20", "1e20", "100000000000000000000"},
      {1e-5, "0.00001", "1e-5", "0.00001"},
      {1.5e-5, "0.000015", "1.5e-5", "0.000015"},
      {1e-4, "0.0001", "0.0001", "0.0001"},
      {1e-6, "1e-6", "1e-6", "0.000001"},
      {1e-7, "1e-7", "1e-7", "0.0000001"},
      {-1.5e-7, "-1.5e-7", "-1.5e-7", "-0.00000015"},
      {123456.789, "123456.789", "123456.789", "123456.789"},
      {5e-324, "5e-324", "5e-324", nullptr},
      {1.7976931348623157e308, "1.7976931348623157e308", "1.7976931348623157e308", nullptr},
      {NumfmtNaN, "null", "NaN", "NaN"},
      {NUMFMT_INF, "null", "inf", "inf"},
      {-NUMFMT_INF, "null", "-inf", "-inf"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(fmt_json(c.v), c.json);
    EXPECT_EQ(fmt_debug(c.v), c.debug);
    if (c.display) {
      EXPECT_EQ(fmt_display(c.v), c.display);
    }
  }
}

TEST(NumberPrinting, FixedRoundsExactValueTiesToEven) {
  struct F {
    f64 v;
    int d;
    const char* out;
  };
  const F cases[] = {
      {0.25, 1, "0.2"},  {0.75, 1, "0.8"},   {0.35, 1, "0.3"},      {2.5, 0, "2"},
      {3.5, 0, "4"},     {-0.04, 1, "-0.0"}, {12.345, 2, "12.35"},  {1.0, 3, "1.000"},
      {NumfmtNaN, 1, "NaN"},   {-NUMFMT_INF, 1, "-inf"},  {1e21, 1, "1000000000000000000000.0"},
  };
  for (auto& c : cases) EXPECT_EQ(fmt_fixed(c.v, c.d), c.out) << c.v;
}

TEST(NumberPrinting, DisplayOfF32UsesItsOwnShortestDigits) {
  struct F {
    f32 v;
    const char* out;
  };
  const F cases[] = {
      {0.39f, "0.39"}, {0.4f, "0.4"},     {1.0f, "1"},     {-2.5f, "-2.5"},  {1e10f, "10000000000"},
      {-0.0f, "-0"},   {1e-7f, "0.0000001"}, {3.4028235e38f, "340282350000000000000000000000000000000"},
      {std::numeric_limits<f32>::quiet_NaN(), "NaN"}, {-std::numeric_limits<f32>::infinity(), "-inf"},
  };
  for (auto& c : cases) EXPECT_EQ(fmt_display_f32(c.v), c.out);
  std::mt19937 gen(11);
  for (int i = 0; i < 20000; ++i) {
    f32 v = std::bit_cast<f32>(static_cast<u32>(gen()));
    if (!std::isfinite(v)) continue;
    std::string s = fmt_display_f32(v);
    f32 back = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), back);
    ASSERT_EQ(r.ec, std::errc()) << s;
    ASSERT_EQ(std::bit_cast<u32>(back), std::bit_cast<u32>(v)) << s;
  }
}

TEST(DecimalMagnitude, ThePowerOfTenOfTheLeadingDigit) {
  const struct {
    std::string text;
    i64 magnitude;
  } cases[] = {
      {"1250", 3},     {"1.25", 0},        {"0.004e2", -1},  {"0.004", -3}, {"007", 0},   {"0", 0},
      {"0.000", 0},    {"5e-3", -3},       {"5E+3", 3},      {"12e1", 2},   {"1" + std::string(500, '0') + "e-10", 490},
      {"0." + std::string(400, '0') + "1", -401},
      {"1e99999999999999999999999", 1'000'000'000'000'000},
  };
  for (const auto& c : cases) EXPECT_EQ(decimal_magnitude(c.text), c.magnitude) << c.text.substr(0, 20);
}

TEST(NumberPrinting, ShortestFormsReadBack) {
  std::mt19937_64 gen(7);
  for (int i = 0; i < 20000; ++i) {
    f64 v = std::bit_cast<f64>(gen());
    if (!std::isfinite(v)) continue;
    for (const std::string& s : {fmt_json(v), fmt_debug(v), fmt_display(v)}) {
      f64 back = 0;
      auto r = std::from_chars(s.data(), s.data() + s.size(), back);
      ASSERT_EQ(r.ec, std::errc()) << s;
      ASSERT_EQ(std::bit_cast<u64>(back), std::bit_cast<u64>(v)) << s;
    }
  }
}

TEST(NumberItems, RunsAndMapsAsItemTexts) {
  const std::pair<u32, u32> runs[] = {{5, 5}, {5, 9}, {7, 0xFFFFFFFFu}, {1, 2}};
  const u32 values[] = {2, 2, 1};
  EXPECT_EQ(range_value_items(runs, values), (std::vector<std::string>{"5:2", "5-9:2", "7:1"}))
      << "a run without its value is left out";
  EXPECT_EQ(map_value_items(std::map<u16, u64>{{3, 4}, {1, 2}}), (std::vector<std::string>{"1:2", "3:4"}));
  EXPECT_TRUE(map_value_items(std::map<u16, u8>{}).empty());
}

TEST(NumberItems, TheCounterLineKeepsTheCountsAboveZero) {
  const struct {
    std::vector<CountEntry> entries;
    std::string line;
  } cases[] = {
      {{{"feed", 3}, {"sound cues", 0}, {"wars told", 12}}, "feed 3, wars told 12"},
      {{{"boats", 0}, {"units", 7}}, "units 7"},
      {{{"feed", 0}, {"wars told", 0}}, ""},
      {{}, ""},
      {{{"shells", 12345678901234ull}}, "shells 12345678901234"},
  };
  for (const auto& c : cases) EXPECT_EQ(nonzero_counts_line(c.entries), c.line);
}

}  // namespace
}  // namespace wq
