#include "wq_ui/widgets/formatters.h"

#include <limits>

#include <gtest/gtest.h>

#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"

namespace wq::ui {
namespace {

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
}  // namespace wq::ui
