#include "wq_app/cli/values.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "wq_app/settings/graphics.h"
#include "wq_app/window/quality/thermal.h"
#include "wq_game/setup/mode_rules.h"

namespace wq::app::cli {
namespace {

// Either the value read or the refusal text.
template <class T>
std::string outcome(const Result<T>& r) {
  if (!r) return "error: " + r.error().message();
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(*r)) return "NaN";
  }
  return std::to_string(*r);
}

TEST(CliNumbers, Integers) {
  struct Case {
    const char* text;
    std::string u32_out;
    std::string i32_out;
  };
  const std::string empty = "error: cannot parse integer from empty string";
  const std::string invalid = "error: invalid digit found in string";
  const std::string large = "error: number too large to fit in target type";
  const std::string small = "error: number too small to fit in target type";
  const Case cases[] = {
      {"0", "0", "0"},
      {"+7", "7", "7"},
      {"007", "7", "7"},
      {"4294967295", "4294967295", large},
      {"4294967296", large, large},
      {"2147483648", "2147483648", large},
      {"-2147483648", invalid, "-2147483648"},
      {"-2147483649", invalid, small},
      {"-5", invalid, "-5"},
      {"", empty, empty},
      {"+", invalid, invalid},
      {"-", invalid, invalid},
      {" 5", invalid, invalid},
      {"5 ", invalid, invalid},
      {"0x10", invalid, invalid},
      {"1_000", invalid, invalid},
      {"++5", invalid, invalid},
      {"99999999999", large, large},
      // The digit is checked before an overflow is reported.
      {"4294967295x", invalid, large},
      {"42949672950000x", large, large},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(outcome(read_unsigned<u32>(c.text)), c.u32_out);
    EXPECT_EQ(outcome(read_signed<i32>(c.text)), c.i32_out);
  }
  EXPECT_EQ(outcome(read_unsigned<u16>("65536")), large);
  EXPECT_EQ(outcome(read_unsigned<u64>("18446744073709551615")), "18446744073709551615");
  EXPECT_EQ(outcome(read_unsigned<u64>("18446744073709551616")), large);
}

TEST(CliNumbers, Floats) {
  struct Case {
    const char* text;
    std::string out;
  };
  const Case cases[] = {
      {"1.5", "1.500000"},      {"+2", "2.000000"},     {"-0.25", "-0.250000"}, {"1e2", "100.000000"},
      {"1.", "1.000000"},       {".5", "0.500000"},     {"1E-1", "0.100000"},   {"inf", "inf"},
      {"-Infinity", "-inf"},    {"NaN", "NaN"},         {"1e999", "inf"},       {"-1e999", "-inf"},
      {"1e-999", "0.000000"},   {"", "error: cannot parse float from empty string"},
      {".", "error: invalid float literal"},  {"1e", "error: invalid float literal"},
      {"e5", "error: invalid float literal"}, {" 1", "error: invalid float literal"},
      {"1,5", "error: invalid float literal"}, {"0x1p3", "error: invalid float literal"},
      {"nan(1)", "error: invalid float literal"}, {"+", "error: invalid float literal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(outcome(read_f32(c.text)), c.out);
    EXPECT_EQ(outcome(read_f64(c.text)), c.out);
  }
  // An f32 is rounded once, from the text (not through a double).
  EXPECT_EQ(*read_f32("0.39"), 0.39f);
  EXPECT_EQ(*read_f32("16777217"), 16777216.0f);
  EXPECT_EQ(*read_f32("1e40"), std::numeric_limits<f32>::infinity());
}

TEST(CliText, LowerCasing) {
  EXPECT_EQ(lower("HARD"), "hard");
  EXPECT_EQ(lower("HÄRD Ωmega ПРИВЕТ Łódź"), "härd ωmega привет łódź");
  EXPECT_EQ(ascii_lower("HÄRD"), "hÄrd");
  EXPECT_EQ(lower(std::string("A\xFF" "B")), std::string("a\xFF" "b"));
  EXPECT_TRUE(is_utf8("plain ÄÖ"));
  EXPECT_FALSE(is_utf8(std::string("a\xC3")));
  EXPECT_FALSE(is_utf8(std::string("\xED\xA0\x80")));  // a surrogate
  EXPECT_FALSE(is_utf8(std::string("\xC0\xAF")));      // an overlong form
}

TEST(CliLists, FloatAndIntLists) {
  EXPECT_EQ(*read_float_list("10, 20 ,300"), (std::vector<f32>{10, 20, 300}));
  EXPECT_EQ(read_float_list("10,,20").error().message(), "cannot parse float from empty string");
  EXPECT_EQ(read_float_list("10,20,").error().message(), "cannot parse float from empty string");
  EXPECT_EQ(read_float_list("10,x").error().message(), "invalid float literal");
  EXPECT_EQ(*read_int_list("-3, 4"), (std::vector<i32>{-3, 4}));
  EXPECT_EQ(read_int_list("2147483648").error().message(), "number too large to fit in target type");
  EXPECT_EQ(*read_int_list("-2147483648"), (std::vector<i32>{std::numeric_limits<i32>::min()}));
}

TEST(CliLists, TeamList) {
  EXPECT_EQ(*read_team_list("0,1,+3"), (std::vector<u8>{0, 1, 3}));
  EXPECT_EQ(*read_team_list(" 0 , 1,0"), (std::vector<u8>{0, 1, 0}));
  for (const char* bad : {"0,4", "0,-1", "0,,1", "", "+", "1x", "99999999999999999999"})
    EXPECT_FALSE(read_team_list(bad).has_value()) << bad;
}

TEST(CliLists, StrategyList) {
  auto list = read_strategy_list("North=Air-Peace, South = sam_heavy");
  ASSERT_TRUE(list) << list.error().message();
  EXPECT_EQ(*list, (std::vector<sim::StrategyFor>{{"North", sim::Strategy::AirPeace},
                                                  {"South", sim::Strategy::SamHeavy}}));
  EXPECT_EQ(read_strategy_list("=land").error().message(), "strategy realm name is empty");
  EXPECT_EQ(read_strategy_list("North").error().message(), "strategy needs NAME=STRATEGY: North");
  EXPECT_EQ(read_strategy_list("North=counters").error().message(), "unknown strategy counters");
  EXPECT_EQ(read_strategy_list("A=land,").error().message(), "strategy needs NAME=STRATEGY: ");
}

TEST(CliWords, ScriptKeysAndShots) {
  EXPECT_EQ(*read_script_key(" Shift+Tab "), (KeyPress{ScriptKey::Tab, true}));
  EXPECT_EQ(*read_script_key("ESCAPE"), (KeyPress{ScriptKey::Escape, false}));
  EXPECT_EQ(*read_script_key("esc"), (KeyPress{ScriptKey::Escape, false}));
  EXPECT_FALSE(read_script_key("shift+"));
  EXPECT_FALSE(read_script_key("home"));
  EXPECT_EQ(read_backdrop_shot(" Wide "), BackdropShot::Wide);
  EXPECT_FALSE(read_backdrop_shot("zoom"));
}

TEST(CliWords, Lookups) {
  EXPECT_EQ(culture_by_name("north-korea"), sim::Culture::NorthKorea);
  EXPECT_EQ(culture_by_name("North Korea"), sim::Culture::NorthKorea);
  EXPECT_EQ(culture_by_name("SWISS"), sim::Culture::Switzerland);
  EXPECT_EQ(culture_by_name(" none "), sim::Culture::None);
  EXPECT_FALSE(culture_by_name("japan"));
  EXPECT_EQ(parse_ai_teams("joins"), sim::AiTeams::Join);
  EXPECT_EQ(parse_ai_teams("own"), sim::AiTeams::Own);
  EXPECT_FALSE(parse_ai_teams("Joins"));  // the whole word, case and all
  EXPECT_FALSE(parse_ai_teams("join"));
  EXPECT_EQ(net_profile_by_name(" us "), NetProfile::Us);
  EXPECT_EQ(game::parse_ui_size(" Large "), game::UiSize::Large);
  EXPECT_EQ(game::parse_backdrop_mode(" Calm "), game::BackdropMode::Calm);
  EXPECT_EQ(game::parse_ground_detail("LOW"), game::GroundDetail::Low);
  EXPECT_FALSE(game::parse_ground_shading(" mobile"));  // no trimming here
  EXPECT_EQ(game::parse_gpu_tier("phone"), game::GpuTier::Mobile);
  EXPECT_FALSE(game::parse_gpu_tier(""));
  EXPECT_EQ(game::arrival_minutes_text(), "5, 10, 15 or 20");
  EXPECT_EQ(brutal_strength_floor(7), brutal_strength_floor(3));
  EXPECT_EQ(brutal_strength_floor(3), 14'700'000.0);
  EXPECT_EQ(backdrop_scene_titles(), (std::vector<std::string_view>{"THE GULF OF CORINTH", "THE IRISH SEA"}));
}

TEST(CliText, ScriptLines) {
  EXPECT_EQ(script_lines("a\r\nb\n"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(script_lines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(script_lines(""), std::vector<std::string>{});
  EXPECT_EQ(script_lines("# note\n"), std::vector<std::string>{"# note"});
}

TEST(ThermalScript, Words) {
  auto s = parse_thermal_script("0:0,60:3:0.97,120:1");
  ASSERT_TRUE(s);
  ASSERT_EQ(s->size(), 3u);
  EXPECT_EQ((*s)[1], (ThermalScriptEntry{60, 3, 0.97f}));
  EXPECT_EQ(*parse_thermal_script("10:2 40:3"), *parse_thermal_script("10:2,, 40:3,"));
  EXPECT_EQ(parse_thermal_script("10:+3")->front().status, 3);
  EXPECT_EQ(parse_thermal_script("10:2,10:3")->size(), 2u);
  EXPECT_TRUE(parse_thermal_script("")->empty());
  for (const char* bad : {"10:7", "10:-1", "10", "10:2:0.5:1", "x:2", "10:256"}) {
    auto r = parse_thermal_script(std::string("0:0,") + bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error(), std::string("--thermal-script takes SECOND:STATUS[:HEADROOM] words, not ") + bad);
  }
  EXPECT_EQ(parse_thermal_script("30:2, 10:1").error(), "--thermal-script takes SECOND:STATUS[:HEADROOM] words, not 10:1");
}

}  // namespace
}  // namespace wq::app::cli
