// The armed tools' words: every tool's name, hint and confirm label (the cable
// in its touch and mouse wordings, prices from the match), the silo row's line
// and the unit caption.
#include <gtest/gtest.h>

#include "wq_hud/tests/three_realms.h"
#include "wq_hud/touchaim/tool_texts.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

TEST(ArmedToolTexts, EveryToolsNameHintAndConfirm) {
  const sim::Match m = test_support::three_named_realms();
  const u16 bern = 1;
  struct Case {
    u8 kind;
    u8 choice;
    bool touch;
    const char* name;
    const char* hint;
    std::optional<f64> price;
    std::optional<std::string_view> confirm;
  };
  const f64 city = sim::build_price(m, bern, sim::UnitKind::City);
  const f64 hydrogen = sim::nuke_price(m, bern, sim::NukeKind::Hydrogen);
  const f64 warship = sim::warship_price(m, bern, ~u32{0});
  const std::vector<Case> cases = {
      {1, static_cast<u8>(sim::UnitKind::City), true, "Build", "Place City", city, "Build here"},
      {1, static_cast<u8>(sim::UnitKind::Port), true, "Build", "Place Port",
       sim::build_price(m, bern, sim::UnitKind::Port), "Build here"},
      {2, 1, true, "Nuke", "Hydrogen Bomb", hydrogen, "Launch"},
      {2, 2, true, "Nuke", "MIRV", sim::nuke_price(m, bern, sim::NukeKind::Mirv), "Launch"},
      {3, 0, true, "Warship purchase", "Buy a warship near a port", warship, "Buy the warship"},
      {4, 0, true, "Jam", "Choose a realm to jam", std::nullopt, "Jam"},
      {5, 0, true, "Laser", "Aim the laser", std::nullopt, "Fire"},
      {6, 0, true, "Wanderburg gun", "Aim the Wanderburg", std::nullopt, "Aim here"},
      {7, 0, true, "Landing", "Landing: tap a coast", std::nullopt, "Send"},
      {8, 0, true, "Card", "A card in hand: tap the target", std::nullopt, std::nullopt},
      {9, 0, true, "Airlift", "Airlift: tap enemy land", std::nullopt, "Drop"},
      {10, 0, true, "Cable", "Cable: tap partner post \u00b7 Cancel stops", std::nullopt, "Link"},
      {10, 0, false, "Cable", "Cable: choose the partner post \u00b7 Esc cancels", std::nullopt, "Link"},
      {11, 0, true, "Bunker", "Move the Bunker to a City", std::nullopt, "Move here"},
  };
  for (const Case& c : cases) {
    const std::optional<ArmedToolRow> row = armed_tool_row(c.kind);
    ASSERT_TRUE(row) << c.hint;
    EXPECT_EQ(row->name, c.name) << c.hint;
    EXPECT_EQ(row->confirm, c.confirm) << c.hint;
    const ui::CellScope<bool> words(ui::touch_layout_flag(), c.touch);
    const std::optional<ArmedToolHint> hint = armed_tool_hint(m, bern, c.kind, c.choice);
    ASSERT_TRUE(hint) << c.hint;
    EXPECT_EQ(hint->text, c.hint);
    EXPECT_EQ(hint->has_price, c.price.has_value()) << c.hint;
    if (c.price) {
      EXPECT_EQ(hint->price, *c.price) << c.hint;
    }
  }
  EXPECT_GT(city, 0);
  for (const u8 none : {u8{0}, u8{12}, u8{255}}) {
    EXPECT_FALSE(armed_tool_row(none));
    EXPECT_FALSE(armed_tool_hint(m, bern, none, 0));
  }
}

constexpr u32 SILO_NOW = 500;

void silo_bomb(sim::Match& m, u16 owner, sim::NukeKind kind, i64 wait) {
  sim::UnitData::Nuke n;
  n.kind = kind;
  n.launch_at = static_cast<u32>(SILO_NOW + wait);
  sim::testing::put_unit(m, owner, sim::UnitKind::Nuke, 150, n);
}

TEST(SiloRowText, TheBombThatFliesFirstAndEveryBombListed) {
  sim::Match m = test_support::three_named_realms();
  m.tick = SILO_NOW;
  EXPECT_FALSE(silo_row_text(m, u16{1}));
  silo_bomb(m, 1, sim::NukeKind::Warhead, 5);   // never listed
  silo_bomb(m, 1, sim::NukeKind::Atom, 0);      // flies this tick: not waiting
  silo_bomb(m, 2, sim::NukeKind::Atom, 4);      // another realm's
  EXPECT_FALSE(silo_row_text(m, u16{1}));
  silo_bomb(m, 1, sim::NukeKind::Hydrogen, 30);
  silo_bomb(m, 1, sim::NukeKind::Mirv, 12);
  const std::optional<SiloRowText> row = silo_row_text(m, u16{1});
  ASSERT_TRUE(row);
  EXPECT_EQ(row->text, "MIRV on its silo \u00b7 flies in 1.2 s");
  const u32 n = static_cast<u32>(m.units.size());
  EXPECT_EQ(row->nukes, (std::vector<u32>{n - 2, n - 1}));
  EXPECT_FALSE(silo_row_text(m, std::nullopt));
}

TEST(TouchUnitCaption, OwnInHandOwnOthersAndThePass) {
  sim::Match m = test_support::three_named_realms();
  m.players[2].name = "Gaul";
  sim::testing::put_unit(m, 2, sim::UnitKind::City, 150, sim::UnitData::Structure{});
  sim::testing::put_unit(m, 1, sim::UnitKind::City, 10, sim::UnitData::Structure{});
  sim::testing::put_unit(m, 1, sim::UnitKind::Warship, 11, sim::UnitData::Warship{});
  sim::UnitData::Stronghold pass;
  pass.keep = sim::KeepKind::Pass;
  sim::testing::put_unit(m, 2, sim::UnitKind::Stronghold, 160, pass);
  sim::testing::put_unit(m, 1, sim::UnitKind::Stronghold, 20, pass);
  const u32 n = static_cast<u32>(m.units.size());
  EXPECT_EQ(touch_unit_caption(m, u16{1}, n - 5), "Gaul's City");
  EXPECT_EQ(touch_unit_caption(m, u16{1}, n - 4), "Your City");
  EXPECT_EQ(touch_unit_caption(m, u16{1}, n - 3), "Warship in hand \u00b7 tap the target");
  EXPECT_EQ(touch_unit_caption(m, u16{1}, n - 2), "The Pass \u00b7 Gaul");
  EXPECT_EQ(touch_unit_caption(m, u16{1}, n - 1), "The Pass \u00b7 yours");
  EXPECT_EQ(touch_unit_caption(m, u16{2}, n - 3), "Bern's Warship");
}

}  // namespace
}  // namespace wq::hud
