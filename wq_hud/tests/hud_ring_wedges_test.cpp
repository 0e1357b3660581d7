// The right-click ring's wedges that need a match set up by hand: jamming with
// a propaganda satellite, the Wanderburg's march, spearhead and take-back, the
// ground gun's strike, the silo line, the build choices' descriptions and the
// landing boat's coast.
#include <gtest/gtest.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/structure_texts.h"
#include "wq_hud/ring/ring_wedges.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/tick.h"
#include "wq_sim/testing/drawn_realms.h"

namespace wq::hud {
namespace {

using sim::testing::at;

class RingWedges : public ::testing::Test {
 protected:
  // The jam wedge of realm 1's ring on the tile, if there is one.
  std::optional<RingWedge> jam_wedge(u32 x) const {
    return wedge_where(x, [](const RingWedge& w) { return w.hotkey == "P"; });
  }
  std::optional<RingWedge> labelled(u32 x, std::string_view label) const {
    return wedge_where(x, [&](const RingWedge& w) { return w.label == label; });
  }
  template <class F>
  std::optional<RingWedge> wedge_where(u32 x, F pick) const {
    for (const RingWedge& w : ring_wedges(m_, 1, RingTarget{PromptKind::Tile, 0, 0, 0, at(m_, x, 50), false}))
      if (pick(w)) return w;
    return std::nullopt;
  }
  sim::UnitData::Fortress& hull(u32 slot) { return *m_.units[slot].data.get_if<sim::UnitData::Fortress>(); }
  sim::Match m_ = test_support::three_realms_in_a_row();
};

TEST_F(RingWedges, AJamIsOfferedWithAPropagandaSatelliteAtWarAndNeverOnAFriend) {
  EXPECT_FALSE(jam_wedge(150)) << "no propaganda satellite";
  const u32 craft = sim::testing::put_satellite(m_, 1, sim::SatKind::Beam, 110.5, 50.5);

  const std::optional<RingWedge> war = jam_wedge(150);
  ASSERT_TRUE(war);
  EXPECT_EQ(war->label, "Jam " + m_.players[2].name);
  EXPECT_EQ(war->detail, "Flies to their ground, told to all 15 s before it lands; jams them 10 s");
  EXPECT_TRUE(war->enabled);
  EXPECT_EQ(war->first_order,
            sim::Action(sim::actions::UnitOrder{.unit = craft, .order = sim::SatOrder::Realm{2}}));

  const std::optional<RingWedge> peace = jam_wedge(250);
  ASSERT_TRUE(peace);
  EXPECT_EQ(peace->detail, "Only at war. Attack or embargo them first.");
  EXPECT_FALSE(peace->enabled);
  EXPECT_FALSE(peace->first_order);

  sim::testing::ally(m_, 1, 3);
  EXPECT_FALSE(jam_wedge(250)) << "a friend is never jammed";
}

TEST_F(RingWedges, TheWanderburgMarchesAndLeadsASpearheadWithinItsRing) {
  EXPECT_FALSE(labelled(110, "March here \u00b7 Wanderburg")) << "no Wanderburg";
  const u32 w = sim::testing::put_wanderburg(m_, 1, at(m_, 95, 50));

  const std::optional<RingWedge> march = labelled(110, "March here \u00b7 Wanderburg");
  ASSERT_TRUE(march);
  EXPECT_EQ(march->detail, "5 tiles/s \u00b7 stays on its landmass \u00b7 at least 0:03");
  EXPECT_TRUE(march->enabled);
  ASSERT_TRUE(march->first_order);
  EXPECT_TRUE(std::holds_alternative<sim::actions::MoveFortress>(march->first_order->value));

  struct Case {
    u32 x;
    bool offered, enabled;
    std::string detail;
  };
  const Case cases[] = {
      {110, true, true, "Attacks " + m_.players[2].name + ", held inside its 30-tile ring and following it"},
      {140, true, false, "Only within 30 tiles of it"},
      {250, true, false, "Only within 30 tiles of it"},
  };
  for (const Case& c : cases) {
    const std::optional<RingWedge> spear = labelled(c.x, "Spearhead here \u00b7 Wanderburg");
    ASSERT_EQ(spear.has_value(), c.offered) << c.x;
    EXPECT_EQ(spear->enabled, c.enabled) << c.x;
    EXPECT_EQ(spear->detail, c.detail) << c.x;
    EXPECT_EQ(spear->first_order.has_value(), c.enabled) << c.x;
  }
  EXPECT_EQ(labelled(110, "Spearhead here \u00b7 Wanderburg")->first_order,
            sim::Action(sim::actions::Spearhead{w, at(m_, 110, 50)}));
  EXPECT_FALSE(labelled(110, "Take it back \u00b7 Wanderburg")) << "its Wanderburg is its own";

  sim::testing::ally(m_, 1, 3);
  EXPECT_FALSE(labelled(250, "Spearhead here \u00b7 Wanderburg")) << "never into a friend's land";
  EXPECT_TRUE(labelled(250, "March here \u00b7 Wanderburg"));
}

// Orders name their unit by its slot in the unit list, the way the step reads
// them. After a compaction the Wanderburg's slot and id part ways: the march
// and the spearhead both carry the slot, and the step carries both out.
TEST_F(RingWedges, TheWanderburgsOrdersNameItsSlotAfterTheUnitListIsCompacted) {
  for (u32 i = 0; i < 3; ++i) {
    const u32 gone = sim::testing::put_unit(m_, 2, sim::UnitKind::Warship, at(m_, 0, 0), sim::UnitData::Warship{});
    m_.units[gone].alive = false;
  }
  sim::testing::put_wanderburg(m_, 1, at(m_, 95, 50));
  sim::compact_units(m_);
  ASSERT_EQ(m_.units.size(), 1u);
  const u32 slot = 0;
  ASSERT_NE(sim::unit_id_of(m_, slot), slot);

  const std::optional<RingWedge> march = labelled(110, "March here \u00b7 Wanderburg");
  ASSERT_TRUE(march && march->first_order);
  EXPECT_EQ(*march->first_order, sim::Action(sim::actions::MoveFortress{slot, at(m_, 110, 50)}));
  const std::optional<RingWedge> spear = labelled(110, "Spearhead here \u00b7 Wanderburg");
  ASSERT_TRUE(spear && spear->first_order);
  EXPECT_EQ(*spear->first_order, sim::Action(sim::actions::Spearhead{slot, at(m_, 110, 50)}));

  for (const sim::Action& order : {*march->first_order, *spear->first_order}) {
    m_.events.clear();
    sim::apply_intent(m_, sim::Intent{1, order});
    EXPECT_TRUE(sim::testing::collect<sim::events::Refused>(m_).empty()) << order.index();
  }
  EXPECT_EQ(sim::testing::collect<sim::events::AttackStarted>(m_).size(), 1u);
}

TEST_F(RingWedges, AWanderburgAnotherRealmTookIsOfferedBackOnlyAtItsHolder) {
  const u32 v = sim::testing::put_wanderburg(m_, 2, at(m_, 105, 50));
  hull(v).claim.taken_from = 1;
  hull(v).stunned_until = 500;

  const std::optional<RingWedge> back = labelled(110, "Take it back \u00b7 Wanderburg");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->detail, "Your attack share, held in its ring: 2 to 1 there for 5 s takes it back");
  EXPECT_TRUE(back->enabled);
  EXPECT_EQ(back->first_order, sim::Action(sim::actions::Spearhead{v, at(m_, 110, 50)}));
  EXPECT_EQ(labelled(150, "Take it back \u00b7 Wanderburg")->detail, "Only within 30 tiles of it");
  EXPECT_FALSE(labelled(250, "Take it back \u00b7 Wanderburg")) << "another realm's land";
  EXPECT_FALSE(labelled(110, "March here \u00b7 Wanderburg")) << "realm 1 holds no Wanderburg";

  m_.tick = 500;
  EXPECT_FALSE(labelled(110, "Take it back \u00b7 Wanderburg")) << "too late";
}

TEST_F(RingWedges, TheWanderburgsGunSaysWhatItWouldDoAndBurnsAtPeaceNearABorder) {
  const u32 w = sim::testing::put_wanderburg(m_, 1, at(m_, 95, 50));
  EXPECT_EQ(labelled(110, "Orbital Strike")->detail, "The Wanderburg burns it when its gun is ready");
  EXPECT_EQ(labelled(170, "Orbital Strike")->detail, "The Wanderburg is out of reach \u00b7 75 tiles, it reaches 60");
  hull(w).hold = true;
  EXPECT_EQ(labelled(110, "Orbital Strike")->detail, "The Wanderburg burns it if you release its gun within 2:30");

  // Realm 3 is at peace with realm 1: the embargo comes first, and the gun on
  // the ground needs their border within 30 tiles of the tile.
  const std::optional<RingWedge> near = labelled(210, "Embargo and burn");
  ASSERT_TRUE(near);
  EXPECT_TRUE(near->enabled);
  const std::optional<RingWedge> far = labelled(250, "Embargo and burn");
  ASSERT_TRUE(far);
  EXPECT_FALSE(far->enabled);
  EXPECT_EQ(far->detail, "None of their border within 30 tiles");
}

TEST_F(RingWedges, TheWarheadsCarryTheSiloLine) {
  const u32 silo = sim::testing::put_structure(m_, 1, sim::UnitKind::MissileSilo, at(m_, 50, 50));
  m_.ready_rounds[m_.units[silo].tile] = 3;
  const std::optional<RingWedge> atom =
      wedge_where(150, [](const RingWedge& w) { return w.label.starts_with("Atom Bomb"); });
  ASSERT_TRUE(atom);
  EXPECT_TRUE(atom->detail.ends_with("1 silo ready \u00b7 3 warheads")) << atom->detail;
}

TEST_F(RingWedges, BuildChoicesDescribeTheStructureWithTheRealmsOwnFigures) {
  const std::optional<RingWedge> city = labelled(50, sim::unit_kind_name_for(m_, 1, sim::UnitKind::City));
  ASSERT_TRUE(city);
  EXPECT_TRUE(city->detail.ends_with(" \u00b7 Raises your population cap by 250K per level. A station for trains."))
      << city->detail;

  struct Case {
    sim::Culture culture;
    bool heritage;
    f64 per_level;
  };
  for (const Case& c : {Case{sim::Culture::Egypt, false, 275'000.0}, Case{sim::Culture::Egypt, true, 302'500.0},
                        Case{sim::Culture::None, true, 250'000.0}}) {
    sim::set_realm_culture(m_, 1, c.culture);
    m_.realm_rules[1].research = 0;
    if (c.heritage) sim::testing::grant(m_, 1, sim::TechId::Heritage);
    EXPECT_EQ(structure_blurb(sim::UnitKind::City, m_, 1), "Raises your population cap by " +
                                                               game::format_compact_number(c.per_level) +
                                                               " per level. A station for trains.");
  }
  EXPECT_EQ(structure_blurb(sim::UnitKind::DefensePost, m_, 1),
            "Land within 30 tiles (8 more a level) is five times harder to take.");
  EXPECT_EQ(structure_blurb(sim::UnitKind::MissileSilo, m_, 1),
            "Launches atom and hydrogen bombs and MIRVs. Launcher reload 9 s.");
  EXPECT_EQ(building_description(sim::UnitKind::Fortress),
            "A tracked fortress you can build: its ring shields your ground like a defence post over 30 tiles, and its "
            "gun burns the front worth most within 60, or wherever you aim it. Assaults that reach its ring wear its "
            "plating down, and worn through it changes hands, cold for 20 s. F1 for more.");
  for (const sim::UnitKind kind : {sim::UnitKind::Train, sim::UnitKind::Warship, sim::UnitKind::Nuke})
    EXPECT_EQ(building_description(kind), "");
}

TEST(RingWedgesAtSea, TheLandingBoatMakesForTheFirstCoastItsWaterReaches) {
  // Two lakes inside realm 1's land; realm 2 holds a shore of the second only.
  sim::Match m = sim::testing::drawn_realms({"aaaaaa", "a-a-ba", "aaaaaa"}, 2);
  const auto boat = [&](u32 x) {
    for (const RingWedge& w : ring_wedges(m, 1, RingTarget{PromptKind::Tile, 0, 0, 0, at(m, x, 1), true}))
      if (w.hotkey == "B") return w;
    ADD_FAILURE() << "no landing boat wedge at " << x;
    return RingWedge{};
  };
  // Realm 2's shore lies three tiles off, but beyond land: no boat gets there.
  const RingWedge shut_in = boat(1);
  EXPECT_EQ(shut_in.detail, "No coast reachable from here");
  EXPECT_FALSE(shut_in.enabled);
  EXPECT_FALSE(shut_in.first_order);
  EXPECT_EQ(nearest_coast(m, 1, at(m, 1, 1)), std::nullopt);
  const RingWedge over_water = boat(3);
  EXPECT_TRUE(over_water.enabled);
  EXPECT_EQ(over_water.first_order, sim::Action(sim::actions::Boat{at(m, 4, 1)}));
  EXPECT_EQ(nearest_coast(m, 1, at(m, 3, 1)), at(m, 4, 1));
}

}  // namespace
}  // namespace wq::hud
