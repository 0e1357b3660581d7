#include "wq_app/ui/formatters.h"

#include <limits>

#include <gtest/gtest.h>

#include "wq_app/ui/metrics.h"
#include "wq_app/ui/theme.h"

namespace wq::app {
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

class LayoutText : public ::testing::Test {
 protected:
  void SetUp() override { install_fonts(ctx, FontSources::standard(WQ_ASSETS_DIR)); }
  ui::Context ctx;
};

TEST_F(LayoutText, CutsWithAnEllipsisOnOneRow) {
  const std::string text = "Realm of the northern shore";
  auto whole = layout_text(ctx, text, body_font(13), ui::WHITE, std::numeric_limits<f32>::infinity());
  EXPECT_EQ(whole->rows.size(), 1u);
  EXPECT_FALSE(whole->elided);
  EXPECT_EQ(whole->text(), text);

  const f32 width = whole->size().x * 0.5f;
  auto cut = layout_text(ctx, text, body_font(13), ui::WHITE, width);
  ASSERT_EQ(cut->rows.size(), 1u);
  EXPECT_TRUE(cut->elided);
  EXPECT_EQ(cut->rows[0].glyphs.back().chr, U'\u2026');
  EXPECT_LE(cut->size().x, width);
  EXPECT_GT(cut->rows[0].glyphs.size(), 3u);
  // Broken anywhere: the text before the ellipsis is a prefix, cut inside a word.
  const std::string shown = cut->text();
  EXPECT_EQ(text.rfind(shown.substr(0, shown.size() - 3), 0), 0u);
}

}  // namespace
}  // namespace wq::app
