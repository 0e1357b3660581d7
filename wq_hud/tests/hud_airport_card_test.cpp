// The airport card: its figures, chips and lines over staged matches, and the
// card drawn in a headless GUI and read through the widget-info log.
#include <gtest/gtest.h>

#include <functional>

#include <fmt/format.h>

#include "wq_hud/cards/airport_card.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

namespace ha = hud_action;
using sim::UnitKind;
using ui::WidgetType;

const ui::Color32 AIR_RED = ui::Color32::from_rgb(255, 92, 92), AIR_WHITE = ui::Color32::from_rgb(242, 244, 248);
constexpr u32 AIR_NOW = 2'000;

// Four realms in columns of 75 over a 300 x 100 plain; realm 1's level-1
// airport stands at (40, 50) with 15 planes in its hangar.
struct StagedAirport {
  sim::Match m = sim::testing::arms_match(300, 100, 4);
  u32 slot = 0;
  u32 next_attack = 1;
  StagedAirport() {
    m.tick = AIR_NOW;
    for (u16 r = 1; r <= 4; ++r) sim::testing::claim_rect(m, r, (r - 1) * 75, 0, r * 75 - 1, 99);
    slot = sim::testing::put_structure(m, 1, UnitKind::Airport, tile(40, 50));
    hangar().stock = 15;
  }
  u32 tile(u32 x, u32 y) const { return sim::testing::at(m, x, y); }
  u32 airport_tile() const { return m.units[slot].tile; }
  sim::Hangar& hangar() { return m.air->airport_hangars[airport_tile()]; }
  // An attack between realm 1 and `other` whose one front tile is at (x, 50); its id.
  u32 front(u16 attacker, u16 target, u32 x, f64 troops = 500) {
    sim::AttackState a;
    a.id = next_attack++;
    a.attacker = attacker;
    a.target = target;
    a.troops = troops;
    a.committed = troops;
    a.front.insert(tile(x, 50));
    m.attacks.push_back(std::move(a));
    return m.attacks.back().id;
  }
  void wing(u32 planes, sim::FighterJob job) {
    sim::testing::put_unit(m, 1, UnitKind::Fighter, airport_tile(),
                           sim::UnitData::Fighter{.home = airport_tile(), .planes = planes, .job = job});
  }
};

TEST(AirportCard, TheFrontsLine) {
  using Stage = std::function<void(StagedAirport&)>;
  struct Case {
    std::string_view name;
    Stage stage;
    std::string_view line;
  };
  const auto support = [](StagedAirport& s, u32 attack) { s.wing(10, sim::FighterJob::Support{attack}); };
  const Case cases[] = {
      {"nothing near", [](StagedAirport&) {}, "No front in reach"},
      {"a front out of reach", [](StagedAirport& s) { s.front(4, 1, 290); }, "No front in reach"},
      {"one front in reach", [](StagedAirport& s) { s.front(2, 1, 80); }, "1 front in reach"},
      {"two fronts, either way round",
       [](StagedAirport& s) {
         s.front(2, 1, 80);
         s.front(1, 3, 160);
       },
       "2 fronts in reach"},
      {"a claim of free land, a spent or finished attack are no fronts",
       [](StagedAirport& s) {
         s.front(1, 0, 60);
         s.front(2, 1, 80, 0.5);
         s.front(3, 1, 70);
         s.m.attacks.back().finished = true;
       },
       "No front in reach"},
      {"resting with planes ready",
       [](StagedAirport& s) {
         s.front(2, 1, 80);
         s.front(3, 1, 70);
         s.hangar().grounded = 1;
       },
       "Resting \u00b7 2 fronts in reach"},
      {"hangar empty",
       [](StagedAirport& s) {
         s.front(2, 1, 80);
         s.hangar().stock = 0;
       },
       "Hangar empty \u00b7 1 front in reach"},
      {"over one front", [&](StagedAirport& s) { support(s, s.front(2, 1, 80)); }, "Over 1 front"},
      {"two wings over one realm's fronts count it once",
       [&](StagedAirport& s) {
         support(s, s.front(2, 1, 80));
         support(s, s.front(1, 2, 90));
       },
       "Over 1 front"},
      {"over three fronts, one of them out of reach",
       [&](StagedAirport& s) {
         support(s, s.front(2, 1, 80));
         support(s, s.front(1, 3, 160));
         support(s, s.front(4, 1, 290));
       },
       "Over 3 fronts"},
  };
  for (const Case& c : cases) {
    StagedAirport s;
    c.stage(s);
    EXPECT_EQ(airport_fronts_line(airport_card_facts(s.m, 1, s.slot)), c.line) << c.name;
  }
}

TEST(AirportCard, TheFiguresAndTheirRows) {
  using Stage = std::function<void(StagedAirport&)>;
  struct Case {
    std::string_view name;
    Stage stage;
    u32 level, holds, to_fly, reserve;
    std::string fighters;
    ui::Color32 colour;
    std::string reach;
  };
  const std::string short_reach = "Fighters reach 150 tiles \u00b7 whole map with Aviation";
  const Case cases[] = {
      {"a level-1 airport", [](StagedAirport&) {}, 1, 15, 10, 5, "15", AIR_WHITE, short_reach},
      {"with a wing up", [](StagedAirport& s) { s.wing(7, sim::FighterJob::Patrol{}); }, 1, 15, 10, 5, "22", AIR_WHITE,
       short_reach},
      {"no fighters at all", [](StagedAirport& s) { s.hangar().stock = 0; }, 1, 15, 10, 5, "0", AIR_RED, short_reach},
      {"a USA airport of level 3",
       [](StagedAirport& s) {
         s.m.settings.cultures = true;
         s.m.players[1].culture = sim::Culture::Usa;
         s.m.units[s.slot].data.get_if<sim::UnitData::Structure>()->level = 3;
       },
       3, 67, 30, 37, "15", AIR_WHITE, short_reach},
      {"level 12 shows its level, counts 10",
       [](StagedAirport& s) { s.m.units[s.slot].data.get_if<sim::UnitData::Structure>()->level = 12; }, 12, 150, 100,
       50, "15", AIR_WHITE, short_reach},
      {"with Aviation", [](StagedAirport& s) { sim::testing::grant(s.m, 1, sim::TechId::Aviation); }, 1, 15, 10, 5,
       "15", AIR_WHITE, "Fighters reach the whole map"},
  };
  for (const Case& c : cases) {
    StagedAirport s;
    c.stage(s);
    const AirportCardFacts f = airport_card_facts(s.m, 1, s.slot);
    EXPECT_EQ(f.level, c.level) << c.name;
    EXPECT_EQ(f.holds, c.holds) << c.name;
    EXPECT_EQ(f.to_fly, c.to_fly) << c.name;
    EXPECT_EQ(f.reserve, c.reserve) << c.name;
    const std::vector<ui::StatRow> rows = airport_stat_rows(f);
    ASSERT_EQ(rows.size(), 3u) << c.name;
    EXPECT_EQ(rows[0].label, "FIGHTERS");
    EXPECT_EQ(rows[0].value, c.fighters) << c.name;
    EXPECT_EQ(rows[0].colour, c.colour) << c.name;
    EXPECT_EQ(rows[0].icon, 7);
    EXPECT_TRUE(rows[0].hover.ends_with(c.reach + ".")) << c.name << ": " << rows[0].hover;
    EXPECT_EQ(rows[1].label, "UP");
    EXPECT_EQ(rows[1].secondary, fmt::format("/{}", c.to_fly)) << c.name;
    EXPECT_EQ(fighter_reach_line(f.whole_map), c.reach) << c.name;
  }
  StagedAirport s;
  s.wing(7, sim::FighterJob::Patrol{});
  s.hangar().stock = 8;
  EXPECT_EQ(airport_stat_rows(airport_card_facts(s.m, 1, s.slot))[0].hover,
            "8 ready in the hangar, 7 in the air. It holds 15: 10 to fly and 5 to replace losses; 1 more every 6 s "
            "(twice as fast with Aviation). Fighters reach 150 tiles \u00b7 whole map with Aviation.");
  EXPECT_EQ(air_wings_note(),
            "Wings of 10 cover the fronts in reach by themselves: within 150 tiles of their airport, or the whole map "
            "with Aviation. An air focus keeps them on that realm, even between fronts; other fronts get no air. One "
            "wing per level, up to 10. A wing running dry has its relief up before it turns home, so for a moment "
            "more can be up.");
}

TEST(AirportCard, CargoCountsEveryCargoPlaneOfTheOwner) {
  StagedAirport s;
  const u32 other = sim::testing::put_structure(s.m, 1, UnitKind::Airport, s.tile(10, 10));
  sim::testing::put_unit(s.m, 1, UnitKind::TradePlane, s.tile(40, 50), sim::UnitData::TradePlane{});
  sim::testing::put_unit(s.m, 1, UnitKind::TradePlane, s.tile(10, 10), sim::UnitData::TradePlane{});
  sim::testing::put_unit(s.m, 2, UnitKind::TradePlane, s.tile(90, 10), sim::UnitData::TradePlane{});
  const u32 lost = sim::testing::put_unit(s.m, 1, UnitKind::TradePlane, s.tile(20, 10), sim::UnitData::TradePlane{});
  s.m.units[lost].alive = false;
  EXPECT_EQ(airport_card_facts(s.m, 1, s.slot).cargo, 2u);
  EXPECT_EQ(airport_card_facts(s.m, 1, other).cargo, 2u);
}

TEST(AirportCard, TheRestChip) {
  struct Case {
    std::string_view name;
    u32 stamp;
    std::vector<std::pair<u32, u32>> losses;
    std::vector<ui::HeaderChip> chips;
  };
  const Case cases[] = {
      {"rested 100 ticks of 600", AIR_NOW - 100, {},
       {{"RESTING 0:50", AIR_RED, "Grounded; it flies again in 0:50."}}},
      {"after SAMs, counting the losses from 300 ticks before the rest on", AIR_NOW - 5,
       {{AIR_NOW - 400, 9}, {AIR_NOW - 305, 5}, {AIR_NOW - 304, 4}, {AIR_NOW - 6, 6}, {AIR_NOW, 3}},
       {{"RESTING 1:00", AIR_RED, "SAMs shot down 13 of its planes; it flies again in 1:00."}}},
      {"an overdue rest reads 0:00", AIR_NOW - 700, {}, {{"RESTING 0:00", AIR_RED, "Grounded; it flies again in 0:00."}}},
  };
  for (const Case& c : cases) {
    StagedAirport s;
    s.hangar().grounded = 1;
    s.hangar().stamp = c.stamp;
    s.hangar().losses = c.losses;
    EXPECT_EQ(airport_rest_chips(airport_card_facts(s.m, 1, s.slot)), c.chips) << c.name;
  }
  StagedAirport s;
  EXPECT_TRUE(airport_rest_chips(airport_card_facts(s.m, 1, s.slot)).empty());
}

class AirportDrawn : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) {
      HudInput in;
      in.match = &s_.m;
      in.local_realm = viewer_;
      h_.frame([&](ui::Ui& ui) {
        if (metrics_) ui::set_ui_metrics(ui.ctx(), *metrics_);
        airport_card(ui, hud_, in, s_.slot, actions_);
      });
    }
  }
  const ui::WidgetReport* level_button() const {
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.typ == WidgetType::Button && w.info.label.starts_with("\u25b2 ")) return &w;
    return nullptr;
  }
  const ui::WidgetReport* widget(WidgetType type, std::string_view label) const { return h_.report(type, label); }
  void click(std::string_view label) {
    const ui::WidgetReport* w = widget(WidgetType::Button, label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    actions_.clear();
    h_.move(at);
    frames(1);
    h_.press(at);
    frames(1);
    h_.release(at);
    frames(2);
  }

  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  std::optional<ui::UiMetrics> metrics_;
  StagedAirport s_;
  Hud hud_ = new_hud({}, {}, false);
  std::optional<u16> viewer_ = 1;
  HudActions actions_;
};

TEST_F(AirportDrawn, TheOwnAirportAndItsLevelUp) {
  s_.front(2, 1, 80);
  frames();
  for (std::string_view label : {"AIRPORT", "FIGHTERS", "UP", "CARGO", "1 front in reach",
                                 "Fighters reach 150 tiles \u00b7 whole map with Aviation"})
    EXPECT_TRUE(widget(WidgetType::Label, label)) << label;
  EXPECT_FALSE(widget(WidgetType::Label, "CONTESTED"));
  const std::string level = "\u25b2 2 \u00b7 +10 fighters \u00b7 " ;
  const ui::WidgetReport* up = nullptr;
  for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
    if (w.info.typ == WidgetType::Button && w.info.label.starts_with(level)) up = &w;
  ASSERT_TRUE(up);
  EXPECT_TRUE(up->info.enabled);
  click(up->info.label);
  ASSERT_EQ(actions_.size(), 1u);
  const auto* order = std::get_if<ha::Order>(&actions_[0]);
  ASSERT_TRUE(order);
  EXPECT_EQ(order->action, (sim::Action{sim::actions::Build{UnitKind::Airport, s_.airport_tile()}}));

  s_.m.players[1].gold = 0;
  frames();
  for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
    if (w.info.typ == WidgetType::Button && w.info.label.starts_with("\u25b2 2 \u00b7 +10 fighters")) up = &w;
  const std::string refused = up->info.label;
  EXPECT_FALSE(up->info.enabled);
  click(refused);
  EXPECT_TRUE(actions_.empty());
}

// The level button is 28 points high on the desktop and as wide as its label;
// in the touch layout it takes a touch control's height.
TEST_F(AirportDrawn, TheLevelButtonsHeight) {
  struct Case {
    const char* name;
    std::optional<ui::UiMetrics> metrics;
    f32 height;
  };
  const Case cases[] = {{"the desktop", std::nullopt, 28}, {"touch at 1.5", ui::UiMetrics::touch(1.5f), 66}};
  for (const Case& c : cases) {
    metrics_ = c.metrics;
    frames();
    const ui::WidgetReport* up = level_button();
    ASSERT_TRUE(up) << c.name;
    EXPECT_FLOAT_EQ(up->rect.height(), c.height) << c.name;
  }
  metrics_.reset();
  frames();
  const ui::WidgetReport* up = level_button();
  ASSERT_TRUE(up);
  EXPECT_LT(up->rect.width(), 300) << "as wide as its label, not the card";
}

TEST_F(AirportDrawn, PastLevelTenTheButtonOffersCargoPlanes) {
  struct Case {
    u32 level, pending;
    std::string_view head;  // the label up to its price
    std::string_view hover;
  };
  const Case cases[] = {
      {9, 0, "\u25b2 10 \u00b7 +10 fighters \u00b7 ",
       "Add a level to this building at once; its wing's planes land in the hangar with it."},
      {10, 0, "\u25b2 11 \u00b7 ", "Past level 10 a level adds 2 cargo planes; fighters stay at 10 wings."},
      {9, 1, "\u25b2 11 \u00b7 ", "Past level 10 a level adds 2 cargo planes; fighters stay at 10 wings."},
  };
  for (const Case& c : cases) {
    auto* st = s_.m.units[s_.slot].data.get_if<sim::UnitData::Structure>();
    ASSERT_TRUE(st);
    st->level = c.level;
    st->pending = c.pending;
    frames();
    const ui::WidgetReport* up = nullptr;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.typ == WidgetType::Button && w.info.label.starts_with(c.head)) up = &w;
    ASSERT_TRUE(up) << c.level << "+" << c.pending;
    EXPECT_EQ(up->info.label.find("fighters") != std::string::npos, c.level + c.pending < 10) << up->info.label;
    // The hover text shows once the pointer has rested on the button.
    h_.move(up->rect.center());
    h_.runner().set_time_step(0.3);
    frames(3);
    h_.runner().set_time_step(1.0 / 60.0);
    EXPECT_TRUE(h_.report(WidgetType::Label, c.hover)) << c.hover;
  }
}

TEST_F(AirportDrawn, AnotherRealmsAirportShowsTheRelation) {
  viewer_ = 2;
  frames();
  EXPECT_TRUE(widget(WidgetType::Label, "R1's"));
  EXPECT_FALSE(widget(WidgetType::Label, "1 front in reach"));
  EXPECT_TRUE(widget(WidgetType::Label, "No front in reach"));
  for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
    EXPECT_FALSE(w.info.typ == WidgetType::Button && w.info.label.starts_with("\u25b2")) << w.info.label;
}

TEST_F(AirportDrawn, HelpOpensTheAirPageAndCloseClears) {
  frames();
  click("?");
  EXPECT_EQ(hud_.open_sheet, 4);
  EXPECT_EQ(hud_.help_target, "Air");
  click("Close");
  ASSERT_EQ(actions_.size(), 1u);
  const auto* select = std::get_if<ha::Select>(&actions_[0]);
  ASSERT_TRUE(select);
  EXPECT_EQ(select->unit, std::nullopt);
}

}  // namespace
}  // namespace wq::hud
