// The goal texts' clocks set off in amber: where a clock starts and ends.
#include <gtest/gtest.h>

#include "wq_hud/gauges/clock_highlight.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

TEST(ClockHighlight, SectionsOfTheText) {
  const ui::Color32 plain = ui::Color32::from_rgb(10, 20, 30);
  struct Case {
    std::string text;
    std::vector<std::pair<std::string, bool>> sections;  // text, amber
  };
  const Case cases[] = {
      {"Hold 3:20 \u00b7 snow 12:05 left", {{"Hold ", false}, {"3:20", true}, {" \u00b7 snow ", false}, {"12:05", true}, {" left", false}}},
      {"10:30", {{"10:30", true}}},
      {"10:305", {{"10:305", false}}},
      {"12:5 left", {{"12:5 left", false}}},
      {"1:234", {{"1:234", false}}},
      {"x1:05", {{"x", false}, {"1:05", true}}},
      {"realms 42", {{"realms 42", false}}},
      {"2:00 then 7", {{"2:00", true}, {" then 7", false}}},
      {"", {{"", false}}},
  };
  for (const Case& c : cases) {
    const ui::LayoutJob job = highlight_clocks(c.text, ui::body_font(13), plain);
    EXPECT_EQ(job.text, c.text);
    std::vector<std::pair<std::string, bool>> got;
    for (const ui::LayoutSection& s : job.sections) {
      got.emplace_back(job.text.substr(s.byte_begin, s.byte_end - s.byte_begin), s.format.color == CLOCK_AMBER);
      EXPECT_EQ(s.format.font_id, ui::body_font(13));
      if (s.format.color != CLOCK_AMBER) {
        EXPECT_EQ(s.format.color, plain) << c.text;
      }
    }
    EXPECT_EQ(got, c.sections) << c.text;
  }
}

}  // namespace
}  // namespace wq::hud
