// The land history chart under the standings: its title and each realm's line
// from the chronicle's land samples.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wq_hud/sides/land_chart.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud {
namespace {

std::vector<LandSnapshot> land_samples(std::vector<LandSnapshot> s) { return s; }

TEST(LandChart, LinesOfEachRealmOfTheLastSample) {
  sim::Match m = sim::testing::arms_match(20, 10, 3);
  m.players[1].name = "Bern";
  const ui::Rect area = ui::Rect::from_min_size({10, 100}, {300, 46});
  struct Case {
    std::string name;
    std::vector<LandSnapshot> history;
    std::vector<u16> realms;                   // lines, in order
    std::vector<std::vector<ui::Pos2>> first;  // the first line's points when given
  };
  const std::vector<Case> cases = {
      {"one sample draws nothing", land_samples({{600, {{1, 40}}}}), {}, {}},
      {"two samples, the leader scaled to the top",
       land_samples({{600, {{1, 20}, {2, 10}}}, {1200, {{1, 40}, {2, 10}}}}),
       {1, 2},
       {{{10, 123}, {310, 100}}}},
      {"a realm only in the last sample gets no line", land_samples({{600, {{1, 20}}}, {1200, {{1, 40}, {2, 10}}}}), {1}, {}},
      {"a realm missing from the last sample gets no line",
       land_samples({{600, {{1, 20}, {3, 50}}}, {1200, {{1, 40}}}}),
       {1},
       {{{10, 146 - 46.0f * 20 / 50}, {310, 146 - 46.0f * 40 / 50}}}},
      {"all shares 0 lie along the bottom", land_samples({{0, {{2, 0}}}, {600, {{2, 0}}}}), {2}, {{{10, 146}, {310, 146}}}},
      {"samples of the same tick keep a span of one", land_samples({{600, {{1, 10}}}, {600, {{1, 10}}}}), {1},
       {{{10, 100}, {10, 100}}}},
  };
  for (const Case& c : cases) {
    const std::vector<LandChartLine> lines = land_chart_lines(m, c.history, area);
    std::vector<u16> realms;
    for (const LandChartLine& l : lines) realms.push_back(l.realm);
    EXPECT_EQ(realms, c.realms) << c.name;
    if (!c.first.empty() && !lines.empty()) {
      ASSERT_EQ(lines[0].points.size(), c.first[0].size()) << c.name;
      for (usize i = 0; i < c.first[0].size(); ++i) {
        EXPECT_NEAR(lines[0].points[i].x, c.first[0][i].x, 1e-3) << c.name;
        EXPECT_NEAR(lines[0].points[i].y, c.first[0][i].y, 1e-3) << c.name;
      }
      EXPECT_EQ(lines[0].colour.a, 255) << c.name;
    }
  }
}

TEST(LandChart, TheTitleNamesTheLeader) {
  sim::Match m = sim::testing::arms_match(20, 10, 2);
  m.players[2].name = "Zug";
  const std::vector<LandSnapshot> two = land_samples({{600, {{1, 20}}}, {1200, {{2, 33.25f}, {1, 20}}}});
  EXPECT_EQ(land_chart_title(m, two), "Zug leads with 33.2% of the land");
  EXPECT_EQ(land_chart_title(m, land_samples({{600, {{2, 20}}}})), std::nullopt);
  EXPECT_EQ(land_chart_title(m, land_samples({{600, {{2, 20}}}, {1200, {}}})), std::nullopt);

  ui::testing::Harness h({400, 300});
  h.settle([&](ui::Ui& ui) { land_history_chart(ui, m, two); });
  EXPECT_NE(h.report(ui::WidgetType::Label, "Zug leads with 33.2% of the land"), nullptr);
  const std::vector<LandSnapshot> one = land_samples({{1200, {{2, 33.25f}}}});
  h.settle([&](ui::Ui& ui) { land_history_chart(ui, m, one); });
  EXPECT_TRUE(h.last().platform_output.widgets.empty());
}

}  // namespace
}  // namespace wq::hud
