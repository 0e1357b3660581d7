// The phone layout's heritage path sheet through the headless GUI: the staged
// building's sheet drawn frame by frame, its texts read from the widget-info
// log, its path card and confirm button clicked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/building_card.h"
#include "wq_hud/cards/path_section.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using sim::Culture;
using sim::PickKind;
using sim::UnitKind;
using ui::WidgetType;

class HeritageSheet : public ::testing::Test {
 public:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    m_.settings.cultures = true;
    sim::set_realm_culture(m_, 1, Culture::Switzerland);
    sim::set_realm_culture(m_, 2, Culture::Switzerland);
    sim::testing::grant(m_, 1, sim::TechId::Heritage);
    m_.players[1].gold = 10'000'000;
    m_.tick = 1000;
    hud_.layout_class = 2;
    slot_ = sim::testing::put_structure(m_, 1, UnitKind::DefensePost, 50 * m_.map->width + 20);
  }
  void open_for(u32 slot) {
    slot_ = slot;
    hud_.heritage_sheet = sim::unit_id_of(m_, slot);
    hud_.armed_pick = 255;
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      HudInput in;
      in.match = &m_;
      in.local_realm = 1;
      actions_.clear();
      h_.frame([&](ui::Ui& ui) { heritage_path_sheet(ui, hud_, in, slot_, actions_); });
      all_.insert(all_.end(), actions_.begin(), actions_.end());
    }
  }
  const ui::WidgetReport* widget(WidgetType type, std::string_view label) const { return h_.report(type, label); }
  void click(WidgetType type, std::string_view label) {
    const ui::WidgetReport* w = widget(type, label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    h_.move(at);
    frames();
    h_.press(at);
    frames();
    h_.release(at);
    frames(2);
  }
  bool label_starts(std::string_view start) const {
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.typ == WidgetType::Label && w.info.label.starts_with(start)) return true;
    return false;
  }
  u32 tile() const { return m_.units[slot_].tile; }
  std::string price_text() const { return game::format_compact_number(sim::pick_price(m_, 1, PickKind::Seilbahn)); }

  ui::testing::Harness h_{ui::Vec2{400, 800}};
  sim::Match m_ = test_support::three_named_realms();
  Hud hud_ = new_hud({}, {}, false);
  u32 slot_ = 0;
  HudActions actions_, all_;
};

TEST_F(HeritageSheet, AnotherRealmsBuildingClosesTheSheetAtOnce) {
  open_for(sim::testing::put_structure(m_, 2, UnitKind::DefensePost, 50 * m_.map->width + 150));
  frames();
  EXPECT_FALSE(hud_.heritage_sheet);
  EXPECT_EQ(widget(WidgetType::Label, "Heritage"), nullptr);
  const ui::WidgetReport* card = widget(WidgetType::Button, "Seilbahn");
  ASSERT_TRUE(card) << "the plain path rows are drawn";
  EXPECT_FALSE(card->info.enabled);
}

TEST_F(HeritageSheet, BeforeTheResearchTheCardOpensTheResearchScreen) {
  m_.realm_rules[1].research = 0;
  open_for(slot_);
  frames();
  click(WidgetType::Button, "Seilbahn");
  EXPECT_EQ(hud_.open_sheet, 2);
  EXPECT_EQ(hud_.research.selected, 14);
  EXPECT_TRUE(widget(WidgetType::Button, "Choose a path"));
  EXPECT_TRUE(all_.empty());
}

TEST_F(HeritageSheet, TheConfirmButtonsLabel) {
  struct Case {
    std::string name;
    std::function<void(HeritageSheet&)> stage;
    std::function<std::string(const HeritageSheet&)> label;
    bool change_note;
  };
  const std::vector<Case> cases{
      {"nothing armed", [](HeritageSheet&) {}, [](const HeritageSheet&) { return std::string("Choose a path"); }, false},
      {"armed", [](HeritageSheet& t) { t.hud_.armed_pick = 25; },
       [](const HeritageSheet& t) { return "Path for " + t.price_text(); }, false},
      {"armed, short of gold",
       [](HeritageSheet& t) {
         t.hud_.armed_pick = 25;
         t.m_.players[1].gold = 30'000;
       },
       [](const HeritageSheet& t) {
         return "Short by " + game::format_compact_number(sim::pick_price(t.m_, 1, PickKind::Seilbahn) - 30'000);
       },
       false},
      {"armed over another path",
       [](HeritageSheet& t) {
         sim::testing::fit(t.m_, t.slot_, PickKind::Bastion);
         t.hud_.armed_pick = 25;
       },
       [](const HeritageSheet& t) { return "Change path for " + t.price_text(); }, true},
      {"an armed path that is no longer this building's offer",
       [](HeritageSheet& t) { t.hud_.armed_pick = static_cast<u8>(PickKind::Pyramid); },
       [](const HeritageSheet&) { return std::string("Choose a path"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_ = test_support::three_named_realms();
    hud_ = new_hud({}, {}, false);
    SetUp();
    open_for(slot_);
    c.stage(*this);
    frames();
    EXPECT_TRUE(widget(WidgetType::Button, c.label(*this)));
    EXPECT_EQ(label_starts("This changes the post's path: "), c.change_note);
  }
}

TEST_F(HeritageSheet, ConfirmingSeilbahnOrdersItAndAimsTheCable) {
  open_for(slot_);
  frames();
  click(WidgetType::Button, "Seilbahn");
  EXPECT_EQ(hud_.armed_pick, 25);
  all_.clear();
  click(WidgetType::Button, "Path for " + price_text());
  EXPECT_EQ(hud_.post_path, 25);
  EXPECT_FALSE(hud_.heritage_sheet);
  ASSERT_EQ(all_.size(), 2u);
  const auto* order = std::get_if<hud_action::Order>(&all_[0]);
  ASSERT_TRUE(order);
  EXPECT_EQ(std::get<sim::actions::PickUpgrade>(order->action.value), (sim::actions::PickUpgrade{tile(), PickKind::Seilbahn}));
  const auto* select = std::get_if<hud_action::Select>(&all_[1]);
  ASSERT_TRUE(select);
  EXPECT_FALSE(select->unit);
  EXPECT_EQ(hud_.cable_anchor, tile());
}

TEST_F(HeritageSheet, TheButtonGrowsWithTheTouchScale) {
  for (const auto& [scale, height] : {std::pair{std::optional<f32>{}, 52.0f}, std::pair{std::optional<f32>{1.5f}, 78.0f}}) {
    hud_.touch_scale = scale;
    open_for(slot_);
    frames();
    const ui::WidgetReport* b = widget(WidgetType::Button, "Choose a path");
    ASSERT_TRUE(b);
    EXPECT_FLOAT_EQ(b->rect.height(), height);
  }
}

// The building card gives way to the sheet opened for its own building, named
// by its unit id; a sheet opened for another id closes.
TEST_F(HeritageSheet, TheCardGivesWayToTheSheetOfItsOwnBuilding) {
  m_.unit_id_base = 700;  // ids that are not the slots
  struct Case {
    std::string_view name;
    u32 sheet_unit;
    bool sheet_stays;
  };
  const Case cases[] = {
      {"the sheet of this building", sim::unit_id_of(m_, slot_), true},
      {"a sheet named by the building's slot", slot_, false},
  };
  for (const Case& c : cases) {
    hud_.heritage_sheet = c.sheet_unit;
    hud_.armed_pick = 255;
    HudInput in;
    in.match = &m_;
    in.local_realm = 1;
    for (int i = 0; i < 2; ++i)
      h_.frame([&](ui::Ui& ui) {
        building_card(ui, {.match = m_, .slot = slot_, .hud = hud_, .input = in, .actions = actions_, .own = true,
                           .demolish_unit = slot_});
      });
    EXPECT_EQ(hud_.heritage_sheet.has_value(), c.sheet_stays) << c.name;
    EXPECT_EQ(widget(WidgetType::Label, "LV 1") == nullptr, c.sheet_stays) << c.name << ": the card's header";
  }
}

TEST_F(HeritageSheet, TheButtonOnTheCardOpensIt) {
  bool open = false;
  const auto draw = [&] {
    h_.frame([&](ui::Ui& ui) { heritage_sheet_button(ui, hud_, m_, slot_); });
    open = hud_.heritage_sheet.has_value();
  };
  hud_.armed_pick = 25;
  draw();
  const ui::WidgetReport* b = widget(WidgetType::Button, "Seilbahn");
  ASSERT_TRUE(b);
  const ui::Pos2 at = b->rect.center();  // the report lives until the next frame
  h_.move(at);
  draw();
  h_.press(at);
  draw();
  h_.release(at);
  draw();
  EXPECT_TRUE(open);
  EXPECT_EQ(hud_.heritage_sheet, sim::unit_id_of(m_, slot_));
  EXPECT_EQ(hud_.armed_pick, 255);

  m_.settings.cultures = false;
  draw();
  EXPECT_EQ(widget(WidgetType::Button, "Seilbahn"), nullptr) << "no button with cultures off";
}

}  // namespace
}  // namespace wq::hud
