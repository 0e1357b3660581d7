// The ship cards: the warship's state chip, its rows, its order line and the
// port button, and the cards drawn in a headless GUI and read through the
// widget-info log over a staged sea.
#include <gtest/gtest.h>

#include <functional>

#include "wq_hud/cards/ship_cards.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

namespace ha = hud_action;
namespace act = sim::actions;
using sim::UnitKind;
using ui::WidgetType;

const ui::Color32 SHIP_RED = ui::Color32::from_rgb(255, 92, 92), SHIP_GREEN = ui::Color32::from_rgb(94, 227, 111),
                  SHIP_GOLD = ui::Color32::from_rgb(255, 205, 82), SHIP_AMBER = ui::Color32::from_rgb(235, 150, 60);

// Land on columns 0..19 (realm 1 on 0..9, realm 2 on 10..19), sea on 20..39;
// realm 1's warship sails at (30, 5).
struct StagedSea {
  sim::Match m;
  u32 ship = 0;
  u32 tile(u32 x, u32 y) const { return sim::testing::at(m, x, y); }
  sim::UnitData::Warship& w() { return *m.units[ship].data.get_if<sim::UnitData::Warship>(); }
  u32 port(u16 owner, u32 x, u32 y) { return sim::testing::put_unit(m, owner, UnitKind::Port, tile(x, y), sim::UnitData::Structure{}); }
  u32 put_ship(u16 owner, UnitKind kind, u32 x, u32 y) {
    return kind == UnitKind::Warship
               ? sim::testing::put_unit(m, owner, kind, tile(x, y), sim::UnitData::Warship{.health = 1000})
               : sim::testing::put_unit(m, owner, kind, tile(x, y), sim::UnitData::TradeShip{});
  }
};
StagedSea staged_sea() {
  std::vector<std::string> rows(10, std::string(20, '.') + std::string(20, '~'));
  StagedSea s{sim::testing::war_match(sim::testing::map_from_rows(rows), 3), 0};
  s.m.tick = 1'000;
  sim::testing::claim_rect(s.m, 1, 0, 0, 9, 9);
  sim::testing::claim_rect(s.m, 2, 10, 0, 19, 9);
  s.ship = s.put_ship(1, UnitKind::Warship, 30, 5);
  s.w().patrol_target = s.tile(30, 5);
  s.w().patrol_center = s.tile(30, 5);
  return s;
}

TEST(ShipCards, TheStateChip) {
  using Stage = std::function<void(StagedSea&)>;
  struct Case {
    std::string_view name;
    Stage stage;
    std::vector<ui::HeaderChip> chips;
  };
  const auto sail = [](StagedSea& s) {
    s.w().patrol_target = s.tile(35, 5);
    s.w().path = {s.tile(31, 5), s.tile(35, 5)};
  };
  const auto aim = [](StagedSea& s) { s.w().target = s.put_ship(2, UnitKind::Warship, 33, 5); };
  const Case cases[] = {
      {"standing idle", [](StagedSea&) {}, {}},
      {"under way", sail, {{"MOVING", SHIP_GOLD}}},
      {"under way and firing",
       [&](StagedSea& s) {
         sail(s);
         aim(s);
       },
       {{"MOVING \u00b7 FIRING", SHIP_GOLD}}},
      {"a path that ends elsewhere is no way",
       [](StagedSea& s) {
         s.w().patrol_target = s.tile(35, 5);
         s.w().path = {s.tile(31, 5), s.tile(32, 5)};
       },
       {}},
      {"home to mend", [](StagedSea& s) { s.w().mend = sim::ShipMend::Retreat{s.tile(19, 5)}; },
       {{"HOME TO MEND", SHIP_GOLD}}},
      {"docked with a target is docked",
       [&](StagedSea& s) {
         aim(s);
         s.w().mend = sim::ShipMend::Docked{s.tile(19, 5)};
       },
       {{"DOCKED", SHIP_GREEN}}},
      {"in action", aim, {{"IN ACTION", SHIP_RED}}},
      {"a dead target is no action",
       [&](StagedSea& s) {
         aim(s);
         s.m.units[*s.w().target].alive = false;
       },
       {}},
  };
  for (const Case& c : cases) {
    StagedSea s = staged_sea();
    c.stage(s);
    EXPECT_EQ(warship_state_chip(s.m, s.ship), c.chips) << c.name;
  }
  EXPECT_EQ(intercepting_chip(), (std::vector<ui::HeaderChip>{{"INTERCEPTING", SHIP_RED}}));
  StagedSea s = staged_sea();
  EXPECT_TRUE(warship_state_chip(s.m, s.put_ship(1, UnitKind::TradeShip, 25, 5)).empty());
}

TEST(ShipCards, TheHullGuardAndGunsRows) {
  struct Case {
    f64 hull;
    bool rocketry;
    std::string hull_value;
    ui::Color32 hull_colour;
    std::string guard, guard_tiles, guns;
  };
  const Case cases[] = {
      {600, false, "60%", SHIP_AMBER, "150", "100", "80"},  {601, false, "60%", SHIP_GREEN, "150", "100", "80"},
      {300, false, "30%", SHIP_RED, "150", "100", "80"},    {301, true, "30%", SHIP_AMBER, "225", "150", "120"},
      {1500, true, "100%", SHIP_GREEN, "225", "150", "120"}, {-20, false, "0%", SHIP_RED, "150", "100", "80"},
  };
  for (const Case& c : cases) {
    StagedSea s = staged_sea();
    if (c.rocketry) sim::testing::grant(s.m, 1, sim::TechId::Rocketry);
    const std::vector<ui::StatRow> rows = warship_stat_rows(s.m, s.ship, c.hull);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].label, "HULL");
    EXPECT_EQ(rows[0].value, c.hull_value) << c.hull;
    EXPECT_EQ(rows[0].colour, c.hull_colour) << c.hull;
    EXPECT_EQ(rows[0].hover, "This warship's plating.");
    EXPECT_EQ(rows[1].label, "GUARD");
    EXPECT_EQ(rows[1].value, c.guard) << c.hull;
    EXPECT_EQ(rows[1].hover, "Enemy boats and warships within this area are run down, up to " + c.guard_tiles +
                                 " tiles from the patrol point. Trade ships are watched here too; a hunt already "
                                 "started may finish just outside the area.");
    EXPECT_EQ(rows[2].label, "GUNS");
    EXPECT_EQ(rows[2].value, c.guns) << c.hull;
    EXPECT_EQ(rows[2].hover, "How close a target must be when the shot is fired.");
  }
}

TEST(ShipCards, TheGuardText) {
  EXPECT_EQ(warship_guard_text(false),
            "It guards 150 tiles around its destination: enemy landing boats first, then warships at war with you, are "
            "run down and shelled once within 80; a combat chase stays within 100 of the point. With a port of yours "
            "it hunts trade ships within 150, then returns to its small patrol. Under 75% it returns to a port when "
            "free to patrol; docked, no gun can reach it. Beaten, it sinks.");
  EXPECT_EQ(warship_guard_text(true),
            "It guards 225 tiles around its destination: enemy landing boats first, then warships at war with you, are "
            "run down and shelled once within 120; a combat chase stays within 150 of the point. With a port of yours "
            "it hunts trade ships within 225, then returns to its small patrol. Under 75% it returns to a port when "
            "free to patrol; docked, no gun can reach it. Beaten, it sinks.");
}

TEST(ShipCards, TheOrderLine) {
  using Stage = std::function<void(StagedSea&)>;
  struct Case {
    std::string_view name;
    Stage stage;
    std::string line;
  };
  const auto sail = [](StagedSea& s) {
    s.w().patrol_target = s.tile(35, 5);
    s.w().path = {s.tile(31, 5), s.tile(35, 5)};
  };
  const Case cases[] = {
      {"patrolling", [](StagedSea&) {}, "Patrolling"},
      {"held", [](StagedSea& s) { s.m.navy->held_ships.insert(s.ship); }, "Holding: guns only"},
      {"home to mend while sailing",
       [&](StagedSea& s) {
         sail(s);
         s.w().mend = sim::ShipMend::Retreat{s.tile(19, 5)};
       },
       "Home to mend"},
      {"moving", sail, "Moving to your destination"},
      {"moving and shelling",
       [&](StagedSea& s) {
         sail(s);
         s.w().target = s.put_ship(2, UnitKind::Warship, 33, 5);
       },
       "Moving \u00b7 shelling R2's Warship"},
      {"shelling", [](StagedSea& s) { s.w().target = s.put_ship(2, UnitKind::Warship, 33, 5); },
       "Shelling R2's Warship"},
      {"hunting a trade ship", [](StagedSea& s) { s.w().target = s.put_ship(2, UnitKind::TradeShip, 33, 5); },
       "Hunting R2's Trade Ship"},
  };
  for (const Case& c : cases) {
    StagedSea s = staged_sea();
    c.stage(s);
    EXPECT_EQ(unit_order_line(s.m, s.ship), c.line) << c.name;
  }
  StagedSea s = staged_sea();
  EXPECT_EQ(unit_order_line(s.m, s.put_ship(1, UnitKind::TradeShip, 25, 5)), "");
}

class ShipDrawn : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) {
      HudInput in;
      in.match = &s_.m;
      in.local_realm = viewer_;
      h_.frame([&](ui::Ui& ui) { draw_(ui, hud_, in, slot_, actions_); });
    }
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
  u32 ship_id() const { return sim::unit_id_of(s_.m, s_.ship); }

  using Draw = void (*)(ui::Ui&, Hud&, const HudInput&, u32, HudActions&);
  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  StagedSea s_ = staged_sea();
  u32 slot_ = s_.ship;
  Draw draw_ = own_warship_card;
  Hud hud_ = new_hud({}, {}, false);
  std::optional<u16> viewer_ = 1;
  HudActions actions_;
};

TEST_F(ShipDrawn, SendHomeGoesToTheEarlierOfTwoNearestPorts) {
  s_.port(1, 19, 2);
  s_.port(1, 19, 8);  // as near as the first
  s_.port(2, 19, 5);  // nearer, but another realm's
  frames();
  for (std::string_view label : {"HULL", "100%", "GUARD", "150", "GUNS", "80", "Patrolling"})
    EXPECT_TRUE(widget(WidgetType::Label, label)) << label;
  EXPECT_FALSE(widget(WidgetType::Button, "Go to port"));
  click("Send home");
  ASSERT_EQ(actions_.size(), 1u);
  const auto* order = std::get_if<ha::Order>(&actions_[0]);
  ASSERT_TRUE(order);
  const std::optional<u32> water = sim::water_neighbour(*s_.m.map, s_.tile(19, 2));
  ASSERT_TRUE(water);
  EXPECT_EQ(order->action, (sim::Action{act::MoveWarship{ship_id(), *water}}));
}

TEST_F(ShipDrawn, SendHomeWithoutAPortDoesNothing) {
  frames();
  click("Send home");
  EXPECT_TRUE(actions_.empty());
}

TEST_F(ShipDrawn, GoToPortMovesOnlyTheCamera) {
  for (const sim::ShipMend& mend : {sim::ShipMend{sim::ShipMend::Retreat{s_.tile(19, 5)}},
                                    sim::ShipMend{sim::ShipMend::Docked{s_.tile(19, 5)}}}) {
    s_.w().mend = mend;
    frames();
    EXPECT_FALSE(widget(WidgetType::Button, "Send home"));
    click("Go to port");
    ASSERT_EQ(actions_.size(), 1u);
    const auto* look = std::get_if<ha::LookAt>(&actions_[0]);
    ASSERT_TRUE(look);
    EXPECT_EQ(look->x, 19.5f);
    EXPECT_EQ(look->z, 5.5f);
  }
}

TEST_F(ShipDrawn, OtherRealmsShipsShowTheirOwner) {
  struct Case {
    std::string_view name;
    UnitKind kind;
    u16 owner;
    std::optional<u16> viewer;
    std::string owner_line, word;
    bool relation_block;  // the badge and the strength note under the owner's row
  };
  const Case cases[] = {
      {"a spectator sees a warship", UnitKind::Warship, 1, std::nullopt, "R1's", "not allied", false},
      {"the realm at peace", UnitKind::Warship, 2, 3, "R2's", "not allied", true},
      {"an own trade ship", UnitKind::TradeShip, 1, 1, "R1's", "yours", false},
      {"another realm's trade ship", UnitKind::TradeShip, 2, 1, "R2's", "not allied", true},
  };
  for (const Case& c : cases) {
    s_ = staged_sea();
    slot_ = c.kind == UnitKind::Warship && c.owner == 1 ? s_.ship : s_.put_ship(c.owner, c.kind, 25, 5);
    // Another realm's trade ship through the card areas' own name for it.
    draw_ = c.kind == UnitKind::Warship ? foreign_warship_card
            : c.owner != c.viewer       ? foreign_trade_ship_card
                                        : trade_ship_card;
    viewer_ = c.viewer;
    frames();
    EXPECT_TRUE(widget(WidgetType::Label, c.owner_line)) << c.name;
    EXPECT_TRUE(widget(WidgetType::Label, c.word)) << c.name;
    EXPECT_EQ(widget(WidgetType::Label, "NEUTRAL") != nullptr, c.relation_block) << c.name;
    EXPECT_FALSE(widget(WidgetType::Button, "Send home")) << c.name;
  }
}

TEST_F(ShipDrawn, ATradeShipStoppedByAWarningShot) {
  slot_ = s_.put_ship(2, UnitKind::TradeShip, 25, 5);
  auto* t = s_.m.units[slot_].data.get_if<sim::UnitData::TradeShip>();
  t->dest_owner = 1;
  t->held_until = s_.m.tick + 650;
  draw_ = trade_ship_card;
  frames();
  const ui::WidgetReport* shot = widget(WidgetType::Label, "Stopped by a warning shot \u00b7 1:05");
  const ui::WidgetReport* bound = widget(WidgetType::Label, "Bound for R1");
  ASSERT_TRUE(shot);
  ASSERT_TRUE(bound);
  EXPECT_LT(shot->rect.min.y, bound->rect.min.y);
}

}  // namespace
}  // namespace wq::hud
