// The Launch Pad's launch buttons and the Orbit panel's body: the texts over
// staged matches and the buttons clicked in a headless GUI read through the
// widget-info log.
#include <gtest/gtest.h>

#include <functional>

#include <fmt/format.h>

#include "wq_hud/cards/launch_buttons.h"
#include "wq_hud/cards/orbit_card.h"
#include "wq_hud/hud.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/map.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

namespace ha = hud_action;
namespace act = sim::actions;
using sim::SatKind;
using sim::SatOrder;
using ui::WidgetType;

constexpr u32 ORBIT_NOW = 1'000;

sim::Match orbit_match() {
  sim::Match m = test_support::three_named_realms();
  m.tick = ORBIT_NOW;
  return m;
}

TEST(OrbitCard, TheClockAndThePlace) {
  const sim::Match m = orbit_match();
  struct Clock {
    std::optional<u32> tick;
    std::string_view text;
  };
  for (const Clock& c : {Clock{ORBIT_NOW + 725, "1:12"}, Clock{ORBIT_NOW + 9, "0:00"}, Clock{ORBIT_NOW - 5, "0:00"},
                         Clock{std::nullopt, "-"}, Clock{ORBIT_NOW + 6'000, "10:00"}})
    EXPECT_EQ(orbit_clock(m, c.tick), c.text) << c.text;

  sim::Match sea = sim::testing::war_match(sim::testing::map_from_rows({"..~~", "...."}), 1);
  sim::testing::claim_rect(sea, 1, 0, 1, 3, 1);
  sea.players[1].name = "Bern";
  struct Place {
    std::string_view name;
    f64 x, y;
    std::string_view place;
  };
  const Place places[] = {
      {"x = -0.5 truncates to 0", -0.5, 0.2, "open land"}, {"the sea", 2.7, 0.0, "the sea"},
      {"a realm's land", 1.0, 1.9, "Bern"},                {"x = width", 4.0, 0.0, "the edge"},
      {"below the map", 0.0, -1.0, "the edge"},            {"not a number counts as 0", std::nan(""), 0.0, "open land"},
      {"far beyond the map", 1e12, 0.0, "the edge"},
  };
  for (const Place& p : places) EXPECT_EQ(orbit_place(sea, p.x, p.y), p.place) << p.name;
}

TEST(OrbitCard, TheStateText) {
  using Stage = std::function<SatOrder(sim::Match&)>;
  struct Case {
    std::string_view name;
    SatKind kind;
    Stage order;
    std::string text;
  };
  const Case cases[] = {
      {"a laser on auto", SatKind::Laser, [](sim::Match&) { return SatOrder{SatOrder::Auto{}}; },
       "AUTO \u00b7 over your main front, attacks on you double"},
      {"propaganda on auto", SatKind::Beam, [](sim::Match&) { return SatOrder{SatOrder::Auto{}}; },
       "NOT AIMED \u00b7 choose a realm to jam"},
      {"holding", SatKind::Laser, [](sim::Match&) { return SatOrder{SatOrder::Hold{}}; },
       "HOLD \u00b7 stays put, charge kept"},
      {"a laser at peace with its prey", SatKind::Laser, [](sim::Match&) { return SatOrder{SatOrder::Realm{3}}; },
       "HUNTING Uri \u00b7 waiting: not at war"},
      {"propaganda at peace with its mark", SatKind::Beam, [](sim::Match&) { return SatOrder{SatOrder::Realm{3}}; },
       "AIMED at Uri \u00b7 waiting: not at war"},
      {"a landing announced", SatKind::Beam,
       [](sim::Match& m) {
         m.space->beam_assignments.push_back({.satellite = static_cast<u32>(m.units.size()), .due = ORBIT_NOW + 725,
                                              .owner = 1, .victim = 2});
         return SatOrder{SatOrder::Realm{2}};
       },
       "TUNING IN to Zug \u00b7 lands in 1:12"},
  };
  for (const Case& c : cases) {
    sim::Match m = orbit_match();
    const SatOrder order = c.order(m);
    const u32 slot = sim::testing::put_satellite(m, 1, c.kind, 50, 50, order);
    std::map<u32, Hud::JamStart> cache;
    EXPECT_EQ(orbit_state_text(m, cache, 1, slot), c.text) << c.name;
  }
  // An embargo between the two realms, either way, ends the wait.
  for (const bool theirs : {false, true}) {
    sim::Match e = orbit_match();
    e.diplomacy->blocked_pairs[theirs ? std::pair<u16, u16>{3, 1} : std::pair<u16, u16>{1, 3}] = ORBIT_NOW + 600;
    const u32 sat = sim::testing::put_satellite(e, 1, SatKind::Beam, 50, 50, SatOrder{SatOrder::Realm{3}});
    std::map<u32, Hud::JamStart> jam_cache;
    const std::string text = orbit_state_text(e, jam_cache, 1, sat);
    EXPECT_TRUE(text.starts_with("AIMED at Uri \u00b7 lands in ")) << (theirs ? "their embargo: " : "ours: ") << text;
  }
  // A laser aimed at a tile it cannot reach yet still shows its clock.
  sim::Match m = orbit_match();
  const u32 slot = sim::testing::put_satellite(m, 1, SatKind::Laser, 50, 50, SatOrder::Tile{sim::testing::at(m, 150, 50)});
  std::map<u32, Hud::JamStart> cache;
  const std::string aimed = orbit_state_text(m, cache, 1, slot);
  EXPECT_TRUE(aimed.starts_with("AIMED \u00b7 fires in ")) << aimed;
}

// An embargo stands between two realms when either keeps one on the other;
// nobody and a realm with itself never count.
TEST(OrbitCard, AnEmbargoEitherWay) {
  sim::Match m = orbit_match();
  m.diplomacy->blocked_pairs[{2, 1}] = ORBIT_NOW + 600;
  m.diplomacy->blocked_pairs[{0, 3}] = ORBIT_NOW + 600;
  struct Case {
    u16 a, b;
    bool blocked;
  };
  const Case cases[] = {{1, 2, true}, {2, 1, true}, {1, 3, false}, {0, 3, false}, {3, 0, false}, {2, 2, false}};
  for (const Case& c : cases) EXPECT_EQ(sim::pair_blocked_either_way(m, c.a, c.b), c.blocked) << c.a << " and " << c.b;
}

class OrbitDrawn : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) {
      std::vector<u32> sats;
      for (u32 s = 0; s < m_.units.size(); ++s)
        if (m_.units[s].alive && m_.units[s].owner == 1 && m_.units[s].kind == sim::UnitKind::Satellite) sats.push_back(s);
      h_.frame([&](ui::Ui& ui) {
        if (launch_) {
          satellite_launch_rows(ui, m_, 1, actions_);
        } else {
          orbit_card({.satellites = sats, .match = m_, .local = 1, .aim_mode = hud_.aim_mode,
                      .jam_start_cache = hud_.jam_start_cache, .actions = actions_},
                     ui);
        }
      });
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
  sim::Action only_order() const {
    EXPECT_EQ(actions_.size(), 1u);
    if (actions_.size() != 1) return {};
    const auto* order = std::get_if<ha::Order>(&actions_[0]);
    EXPECT_TRUE(order);
    return order ? order->action : sim::Action{};
  }

  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = orbit_match();
  Hud hud_ = new_hud({}, {}, false);
  HudActions actions_;
  bool launch_ = false;
};

TEST_F(OrbitDrawn, NoSatelliteShowsThePadCapacity) {
  sim::testing::put_structure(m_, 1, sim::UnitKind::LaunchPad, sim::testing::at(m_, 10, 10));
  sim::testing::put_structure(m_, 1, sim::UnitKind::LaunchPad, sim::testing::at(m_, 20, 10));
  sim::testing::put_structure(m_, 1, sim::UnitKind::LaunchPad, sim::testing::at(m_, 30, 10), 1, 1);  // being built
  frames();
  EXPECT_TRUE(widget(WidgetType::Label, "ORBIT") || widget(WidgetType::Label, "Orbit"));
  EXPECT_TRUE(widget(WidgetType::Label, "No craft \u00b7 pad (4)"));
}

TEST_F(OrbitDrawn, TheLasersButtons) {
  const u32 slot = sim::testing::put_satellite(m_, 1, SatKind::Laser, 50, 50, SatOrder::Auto{}, ORBIT_NOW + 725);
  const u32 unit = sim::unit_id_of(m_, slot);
  frames();
  for (std::string_view label : {"Laser Satellite", "over Bern", "AUTO \u00b7 over your main front, attacks on you double"})
    EXPECT_TRUE(widget(WidgetType::Label, label)) << label;
  EXPECT_FALSE(widget(WidgetType::Button, "Auto"));
  EXPECT_FALSE(widget(WidgetType::Button, "Cancel"));
  click("Aim");
  EXPECT_TRUE(actions_.empty());
  EXPECT_EQ(hud_.aim_mode, 5);
  click("Aim");
  EXPECT_EQ(hud_.aim_mode, 0);
  click("Hold");
  EXPECT_EQ(only_order(), (sim::Action{act::HoldFire{.unit = unit, .hold = true}}));

  m_.units[slot].data.get_if<sim::UnitData::Satellite>()->order = SatOrder::Hold{};
  frames();
  EXPECT_FALSE(widget(WidgetType::Button, "Hold"));
  click("Release");
  EXPECT_EQ(only_order(), (sim::Action{act::HoldFire{.unit = unit, .hold = false}}));
  click("Auto");
  EXPECT_EQ(only_order(), (sim::Action{act::UnitOrder{.unit = unit, .order = SatOrder::Auto{}}}));

  m_.units[slot].data.get_if<sim::UnitData::Satellite>()->order = SatOrder::Tile{sim::testing::at(m_, 60, 50)};
  frames();
  click("Cancel");
  EXPECT_EQ(only_order(), (sim::Action{act::UnitOrder{.unit = unit, .order = SatOrder::Hold{}}}));
}

TEST_F(OrbitDrawn, APropagandaSatellitesButtons) {
  const u32 slot = sim::testing::put_satellite(m_, 1, SatKind::Beam, 250, 50, SatOrder::Realm{3});
  sim::testing::put_satellite(m_, 1, SatKind::Laser, 150, 50, SatOrder::Hold{});
  frames();
  for (std::string_view label : {"Propaganda Satellite", "over Uri", "AIMED at Uri \u00b7 waiting: not at war",
                                 "Laser Satellite", "over Zug"})
    EXPECT_TRUE(widget(WidgetType::Label, label)) << label;
  EXPECT_FALSE(widget(WidgetType::Button, "Aim") == nullptr);
  click("Jam a realm");
  EXPECT_TRUE(actions_.empty());
  EXPECT_EQ(hud_.aim_mode, 4);
  click("Jam a realm");
  EXPECT_EQ(hud_.aim_mode, 0);
  click("Cancel");
  EXPECT_EQ(only_order(), (sim::Action{act::UnitOrder{.unit = sim::unit_id_of(m_, slot), .order = SatOrder::Hold{}}}));
}

TEST_F(OrbitDrawn, TheLaunchButtons) {
  launch_ = true;
  const std::string laser = "Laser \u00b7 2.00M", propaganda = "Propaganda \u00b7 2.00M";
  frames();
  for (const std::string& label : {laser, propaganda}) {
    const ui::WidgetReport* w = widget(WidgetType::Button, label);
    ASSERT_TRUE(w) << label;
    EXPECT_FALSE(w->info.enabled) << label << ": needs the Satellites project";
    click(label);
    EXPECT_TRUE(actions_.empty()) << label;
  }

  for (sim::TechId t : {sim::TechId::Satellites, sim::TechId::LaserSatellite, sim::TechId::Propaganda})
    sim::testing::grant(m_, 1, t);
  sim::testing::put_structure(m_, 1, sim::UnitKind::LaunchPad, sim::testing::at(m_, 10, 10));
  frames();
  click(laser);
  EXPECT_EQ(only_order(), (sim::Action{act::Launch{SatKind::Laser}}));

  const u32 burg = sim::testing::put_wanderburg(m_, 1, sim::testing::at(m_, 40, 40));
  const u32 aim = sim::testing::at(m_, 120, 40);
  m_.units[burg].data.get_if<sim::UnitData::Fortress>()->aim = std::pair<u32, u32>{aim, ORBIT_NOW + 100};
  frames();
  click(laser);
  EXPECT_EQ(only_order(), (sim::Action{act::LaunchToward{.kind = SatKind::Laser, .toward = aim}}));
  click(propaganda);
  EXPECT_EQ(only_order(), (sim::Action{act::Launch{SatKind::Beam}})) << "a propaganda launch carries no target";
  EXPECT_EQ(launch_hint(SatKind::Laser, true), "Launches pointed at your aim");
}

}  // namespace
}  // namespace wq::hud
