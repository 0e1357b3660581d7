// The connection chips of an online match (their words, the rows over the
// headless GUI).
#include <gtest/gtest.h>

#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/hud.h"
#include "wq_hud/screens/net_chips.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using net::LinkQuality;
using net::LinkRow;

sim::Match player_match() {
  sim::Match m = test_support::three_named_realms();
  for (u16 r = 1; r <= 3; ++r) {
    m.players[r].kind = sim::RealmKind::Player;
    m.players[r].seated = true;
  }
  return m;
}

TEST(NetChips, EachLineHasItsWords) {
  const sim::Match m = player_match();
  struct Case {
    std::string what;
    LinkRow line;
    bool waiting;
    NetChipWords words;
  };
  const Case cases[] = {
      {"a good line", {2, 48, LinkQuality::Good, false}, false,
       {LinkQuality::Good, "Zug", "48 ms", "Zug, 48 ms there and back: a good line."}},
      {"an uneven line", {2, 230, LinkQuality::Fair, false}, true,
       {LinkQuality::Fair, "Zug", "230 ms",
        "Zug, 230 ms there and back: a long or uneven line: their orders land a little late."}},
      {"away with a known round trip", {2, 90, LinkQuality::Away, false}, false,
       {LinkQuality::Away, "Zug", "\u2013", "Zug: away: not connected; the match goes on and the seat is kept."}},
      {"not measured", {2, 0, LinkQuality::Good, false}, false, {LinkQuality::Good, "Zug", "\u2013", "Zug: a good line."}},
      {"the local chip waiting for turns", {1, 40, LinkQuality::Good, true}, true,
       {LinkQuality::Poor, "You", "40 ms",
        "You, 40 ms there and back: a poor line: their game waits for turns now and then, and their orders land late."}},
      {"the local chip", {1, 40, LinkQuality::Good, true}, false,
       {LinkQuality::Good, "You", "40 ms", "You, 40 ms there and back: a good line."}},
      {"beyond the realm list", {40, 10, LinkQuality::Poor, false}, false,
       {LinkQuality::Poor, "", "10 ms",
        ", 10 ms there and back: a poor line: their game waits for turns now and then, and their orders land late."}},
  };
  for (const Case& c : cases) EXPECT_EQ(net_chip_words(c.line, m, c.waiting), c.words) << c.what;
}

TEST(NetChips, ThreeEntriesMakeTwoRows) {
  ui::testing::Harness h({800, 600});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const sim::Match m = player_match();
  const std::vector<LinkRow> lines = {{1, 40, LinkQuality::Good, true}, {2, 230, LinkQuality::Fair, false},
                                      {3, 0, LinkQuality::Away, false}};
  h.frame([&](ui::Ui& ui) { net_line_chips(ui, lines, m, false); });
  std::vector<std::pair<std::string, ui::Rect>> chips;
  for (const ui::WidgetReport& w : h.last().platform_output.widgets)
    if (w.info.typ == ui::WidgetType::Label) chips.emplace_back(w.info.label, w.rect);
  ASSERT_EQ(chips.size(), 3u);
  EXPECT_EQ(chips[0].first, "You 40 ms");
  EXPECT_EQ(chips[1].first, "Zug 230 ms");
  EXPECT_EQ(chips[2].first, "Uri \u2013");
  EXPECT_FLOAT_EQ(chips[1].second.min.x - chips[0].second.min.x, 118);
  EXPECT_FLOAT_EQ(chips[0].second.min.y, chips[1].second.min.y);
  EXPECT_FLOAT_EQ(chips[2].second.min.x, chips[0].second.min.x) << "the third chip starts the next row on the left";
  // The next row, 17 points high, follows at the ui's item spacing.
  EXPECT_GE(chips[2].second.min.y - chips[0].second.min.y, 17);
  EXPECT_LT(chips[2].second.min.y - chips[0].second.min.y, 34);
  EXPECT_FLOAT_EQ(chips[0].second.height(), 17);
  EXPECT_FLOAT_EQ(chips[0].second.width(), 112);
}

TEST(NetChips, ThePanelUnderTheTopRightColumnShowsTheSessionsLines) {
  ui::testing::Harness h({1280, 720});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const sim::Match m = player_match();
  Hud hud = new_hud({}, {}, true);
  hud.top_right_stack = ui::Rect{{1044, 12}, {1268, 200}};
  const auto panel = [&] {
    for (int i = 0; i < 2; ++i)
      h.frame_ctx([&](ui::Context& ctx) {
        ui::take_hud_lists(ctx);  // as the HUD frame does: this frame's rectangles only
        (void)net_line_panel(ctx, hud, m);
      });
    std::vector<std::string> labels;
    for (const ui::WidgetReport& w : h.last().platform_output.widgets)
      if (w.info.typ == ui::WidgetType::Label) labels.push_back(w.info.label);
    return labels;
  };
  EXPECT_TRUE(panel().empty()) << "offline";
  hud.net = std::make_shared<LobbyUiState>();
  hud.net->view = net::SessionView{};
  EXPECT_TRUE(panel().empty()) << "before the first line report";
  hud.net->view->links = {{1, 40, LinkQuality::Good, true}, {2, 230, LinkQuality::Fair, false},
                          {3, 90, LinkQuality::Away, false}};
  EXPECT_EQ(panel(), (std::vector<std::string>{"You 40 ms", "Zug 230 ms", "Uri \u2013"}));
  const std::optional<ui::Rect> rect = ui::find_named_rect(ui::anchor_rects(h.ctx()), "net_lines");
  ASSERT_TRUE(rect);
  EXPECT_NEAR(rect->max.x, 1268, 0.5);
  EXPECT_NEAR(rect->min.y, 208, 0.5);
  hud.layout_class = 2;
  EXPECT_TRUE(panel().empty()) << "the phone layout has its own top bar";
}

}  // namespace
}  // namespace wq::hud
