// The relation block of another realm's card: its tags by the relation
// snapshot, and the block drawn in a headless GUI read through the widget-info log.
#include <gtest/gtest.h>

#include <functional>

#include "wq_hud/cards/relation_lines.h"
#include "wq_hud/hud.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/match.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using ui::WidgetType;

const ui::Color32 LINE_RED = ui::Color32::from_rgb(255, 92, 92), LINE_AMBER = ui::Color32::from_rgb(255, 179, 71);

TEST(RelationLines, TheTagsInOrder) {
  struct Case {
    std::string_view name;
    RealmRelation relation;
    bool marked;
    std::vector<std::pair<std::string, ui::Color32>> tags;
  };
  const Case cases[] = {
      {"nothing to tell", {}, false, {}},
      {"a traitor mark with 2,966 ticks left", {.their_traitor_left = 2'966}, false, {{"TRAITOR 4:57", LINE_RED}}},
      {"both embargoes, own first",
       {.my_embargo_left = 70, .they_embargo_me = true},
       false,
       {{"EMBARGOED 0:07", LINE_AMBER}, {"EMBARGOES YOU", LINE_RED}}},
      {"a mark", {}, true, {{"TARGET", LINE_RED}}},
      {"all of them",
       {.their_traitor_left = 10, .my_embargo_left = 7'500, .they_embargo_me = true},
       true,
       {{"TRAITOR 0:01", LINE_RED}, {"EMBARGOED 12:30", LINE_AMBER}, {"EMBARGOES YOU", LINE_RED}, {"TARGET", LINE_RED}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, ui::Color32>> got;
    for (const RelationLineTag& t : relation_line_tags(c.relation, c.marked)) got.emplace_back(t.text, t.colour);
    EXPECT_EQ(got, c.tags) << c.name;
  }
  EXPECT_EQ(relation_line_tags({.they_embargo_me = true}, false)[0].hover, "Their embargo: no trade between you.");
}

class RelationLinesDrawn : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  // The block in a card `width` points wide.
  void frames(int n = 2, f32 width = 600) {
    for (int i = 0; i < n; ++i)
      h_.frame([&](ui::Ui& ui) {
        const ui::Rect card = ui::Rect::from_min_size(ui.max_rect().min, {width, 400});
        ui::Ui column = ui.child_ui(card, ui::Layout::top_down(ui::Align::Min));
        realm_relation_lines(column, hud_, m_, viewer_, shown_, "Nation");
      });
  }
  const ui::WidgetReport* widget(std::string_view label) const {
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.label == label) return &w;
    return nullptr;
  }
  bool shows(std::string_view label) const {
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.label == label) return true;
    return false;
  }
  usize widgets() const { return h_.last().platform_output.widgets.size(); }

  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = test_support::three_named_realms();
  Hud hud_ = new_hud({}, {}, false);
  std::optional<u16> viewer_ = 1;
  u16 shown_ = 3;
};

TEST_F(RelationLinesDrawn, OwnRealmOrNoViewerShowsNothing) {
  for (const std::optional<u16> viewer : {std::optional<u16>{3}, std::optional<u16>{}}) {
    viewer_ = viewer;
    frames();
    EXPECT_EQ(widgets(), 0u);
  }
}

TEST_F(RelationLinesDrawn, ABadgePerRelation) {
  using Stage = std::function<void(RelationLinesDrawn&)>;
  struct Case {
    std::string_view name;
    Stage stage;
    std::vector<std::string_view> shown, absent;
  };
  const Case cases[] = {
      {"a neutral nation", [](RelationLinesDrawn&) {}, {"NEUTRAL", "Nation"}, {"TARGET", "EMBARGOES YOU"}},
      {"a tribe", [](RelationLinesDrawn& t) { t.m_.players[3].kind = sim::RealmKind::Tribe; }, {"TRIBE"}, {"NEUTRAL"}},
      {"an ally with another ally",
       [](RelationLinesDrawn& t) {
         sim::testing::ally(t.m_, 1, 3);
         sim::testing::ally(t.m_, 3, 2);
         t.m_.diplomacy->alliances[0].until = t.m_.tick + 2'970;
       },
       {"ALLY \u00b7 4:57 LEFT", "Allied with you and Zug"},
       {"NEUTRAL"}},
      {"embargoed both ways and marked",
       [](RelationLinesDrawn& t) {
         t.shown_ = 2;  // realm 1 embargoes realm 2 in the fixture
         sim::testing::embargo(t.m_, 2, 1);
         t.hud_.marked_realms = {2};
       },
       {"EMBARGOES YOU", "TARGET"},
       {}},
      {"the mark is the marking player's only",
       [](RelationLinesDrawn& t) {
         t.hud_.marked_realms = {2};
       },
       {"NEUTRAL"},
       {"TARGET"}},
  };
  for (const Case& c : cases) {
    m_ = test_support::three_named_realms();
    hud_ = new_hud({}, {}, false);
    shown_ = 3;
    c.stage(*this);
    frames();
    for (std::string_view s : c.shown) EXPECT_TRUE(shows(s)) << c.name << ": " << s;
    for (std::string_view s : c.absent) EXPECT_FALSE(shows(s)) << c.name << ": " << s;
  }
}

TEST_F(RelationLinesDrawn, ManyTagsInANarrowCardWrapOntoASecondRow) {
  shown_ = 2;  // realm 1 embargoes realm 2 in the fixture
  sim::testing::embargo(m_, 2, 1);
  hud_.marked_realms = {2};
  struct Case {
    f32 width;
    bool wrapped;
  };
  for (const Case& c : {Case{900, false}, Case{200, true}}) {
    frames(2, c.width);
    const ui::WidgetReport* badge = widget("NEUTRAL");
    const ui::WidgetReport* mark = widget("TARGET");
    const ui::WidgetReport* word = widget("Nation");
    ASSERT_TRUE(badge && mark && word) << c.width;
    EXPECT_EQ(mark->rect.min.y > badge->rect.max.y, c.wrapped) << c.width;
    EXPECT_LE(word->rect.max.x, h_.ctx().screen_rect().min.x + c.width + 0.5f) << c.width;
    if (!c.wrapped) {
      EXPECT_LT(mark->rect.min.y, badge->rect.max.y) << "one row";
      EXPECT_GT(mark->rect.min.x, badge->rect.max.x) << "beside the badge";
    }
  }
}

}  // namespace
}  // namespace wq::hud
