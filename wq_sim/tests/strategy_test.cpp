// The strategies' building rules, the build order near a point, and the filter
// that strips a strategy realm's orders of what its strategy forbids.

#include "wq_sim/bots/strategy.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <vector>

#include "wq_sim/bots/pick_queries.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_sim/tests/bots_fixtures.h"

namespace wq::sim {
namespace {

using testing::arms_match;
using testing::at;
using testing::attack_record;
using testing::claim_rect;
using testing::put_structure;

// Realm 1 ("R1") on columns 0..59 of a 120 × 40 plain, realm 2 on the rest;
// realm 1 plays the strategy.
Match styled(Strategy strategy) {
  Match m = arms_match(120, 40, 2);
  claim_rect(m, 1, 0, 0, 59, 39);
  claim_rect(m, 2, 60, 0, 119, 39);
  m.players[1].kind = RealmKind::Nation;
  m.settings.strategy_for = {{"R1", strategy}};
  return m;
}

UnitKind built_kind(const std::optional<Action>& a) {
  EXPECT_TRUE(a.has_value());
  if (!a || !a->get_if<Action::Build>()) return UnitKind::Fortress;
  return a->get_if<Action::Build>()->kind;
}

TEST(StrategyBuilding, AirRealmsBuildAndRaiseTheirAirports) {
  Match one = styled(Strategy::Air);
  put_structure(one, 1, UnitKind::Airport, at(one, 10, 10));
  const std::optional<Action> second = strategy_building(one, 1, 100'000'000.0);
  EXPECT_EQ(built_kind(second), UnitKind::Airport);
  EXPECT_FALSE(build_refusal(one, 1, UnitKind::Airport, second->get_if<Action::Build>()->tile));
  // Two at level 3, one still raising a level: nothing to do.
  Match full = styled(Strategy::AirPeace);
  put_structure(full, 1, UnitKind::Airport, at(full, 10, 10), 3);
  put_structure(full, 1, UnitKind::Airport, at(full, 30, 10), 3, 1);
  EXPECT_EQ(strategy_building(full, 1, 100'000'000.0), std::nullopt);
  // The first airport below level 3 is raised.
  Match low = styled(Strategy::AirNoFocus);
  put_structure(low, 1, UnitKind::Airport, at(low, 10, 10), 3);
  put_structure(low, 1, UnitKind::Airport, at(low, 30, 10), 1);
  EXPECT_EQ(strategy_building(low, 1, 100'000'000.0),
            (Action{Action::Build{.kind = UnitKind::Airport, .tile = at(low, 30, 10)}}));
}

TEST(StrategyBuilding, NukesRealmsPairSilosWithAReactor) {
  struct Case {
    u32 silos;
    u32 reactors;
    std::optional<UnitKind> wanted;
  };
  for (const Case& c : std::array{Case{0, 0, UnitKind::MissileSilo}, Case{2, 0, UnitKind::Reactor},
                                  Case{1, 1, UnitKind::MissileSilo}, Case{2, 1, std::nullopt}}) {
    Match m = styled(Strategy::Nukes);
    for (u32 i = 0; i < c.silos; ++i) put_structure(m, 1, UnitKind::MissileSilo, at(m, 5 + 10 * i, 5));
    for (u32 i = 0; i < c.reactors; ++i) put_structure(m, 1, UnitKind::Reactor, at(m, 5 + 10 * i, 30));
    const std::optional<Action> order = strategy_building(m, 1, 100'000'000.0);
    if (c.wanted) {
      EXPECT_EQ(built_kind(order), *c.wanted) << c.silos << " " << c.reactors;
    } else {
      EXPECT_EQ(order, std::nullopt) << c.silos << " " << c.reactors;
    }
  }
}

TEST(StrategyBuilding, EconomyBuildsWhatItHasLeastOf) {
  Match m = styled(Strategy::Economy);
  put_structure(m, 1, UnitKind::City, at(m, 10, 10));
  // Factory, Port and Laboratory tie at none; the Factory comes first and a
  // plain has no shore for a Port.
  EXPECT_EQ(built_kind(strategy_building(m, 1, 100'000'000.0)), UnitKind::Factory);
  put_structure(m, 1, UnitKind::Factory, at(m, 20, 10));
  EXPECT_EQ(built_kind(strategy_building(m, 1, 100'000'000.0)), UnitKind::Laboratory);
}

TEST(StrategyBuilding, LandRealmsPostTheirWarFront) {
  Match m = styled(Strategy::Land);
  m.attacks.push_back(attack_record(1, 1, 2, 500.0));
  // No post near the front: the segment's smallest tile the check accepts.
  const std::optional<Action> first = strategy_building(m, 1, 100'000'000.0);
  ASSERT_EQ(built_kind(first), UnitKind::DefensePost);
  const u32 tile = first->get_if<Action::Build>()->tile;
  EXPECT_EQ(m.map->x_of(tile), 59u);
  for (u32 y = 0; y < m.map->y_of(tile); ++y) EXPECT_TRUE(build_refusal(m, 1, UnitKind::DefensePost, at(m, 59, y)));
  // A post there keeps the next one 25 to 40 tiles down the front.
  put_structure(m, 1, UnitKind::DefensePost, tile);
  const std::optional<Action> second = strategy_building(m, 1, 100'000'000.0);
  ASSERT_EQ(built_kind(second), UnitKind::DefensePost);
  const u32 next = second->get_if<Action::Build>()->tile;
  EXPECT_GE(tile_distance(*m.map, next, tile), 25.0);
  EXPECT_LE(tile_distance(*m.map, next, tile), 40.0);
  // Without the gold: nothing.
  EXPECT_EQ(strategy_building(m, 1, 1.3 * build_price(m, 1, UnitKind::DefensePost)), std::nullopt);
}

TEST(StrategyBuilding, ABuildNearACornerScansTheMapFromItsEdge) {
  Match m = styled(Strategy::Shield);
  EXPECT_EQ(strategy_building(m, 1, 100'000'000.0), std::nullopt);
  const std::optional<Action> order = bot_build_order(m, 1, UnitKind::City, 100'000'000.0, true, at(m, 1, 1));
  ASSERT_TRUE(order);
  const u32 tile = order->get_if<Action::Build>()->tile;
  EXPECT_EQ(m.map->x_of(tile) % 3, 0u);
  EXPECT_EQ(m.map->y_of(tile) % 3, 0u);
  EXPECT_LE(tile_distance(*m.map, tile, at(m, 1, 1)), 3.0);
  EXPECT_EQ(bot_build_order(m, 1, UnitKind::City, 1.3 * build_price(m, 1, UnitKind::City), true, at(m, 1, 1)),
            std::nullopt);
}

TEST(StrategyFilter, RemovesWhatTheStrategyForbidsFromTheRealmsOwnOrders) {
  Match m = styled(Strategy::Economy);
  std::vector<Intent> orders{
      {1, Action::Build{.kind = UnitKind::City, .tile = at(m, 5, 5)}},
      {1, Action::Build{.kind = UnitKind::MissileSilo, .tile = at(m, 6, 6)}},
      {2, Action::Build{.kind = UnitKind::MissileSilo, .tile = at(m, 70, 6)}},
      {1, Action::Build{.kind = UnitKind::MissileSilo, .tile = at(m, 7, 7)}},
  };
  std::vector<Intent> kept = orders;
  strategy_order_filter(m, 1, 0, kept);
  EXPECT_EQ(kept, (std::vector<Intent>{orders[0], orders[2]}));
  // Orders before `first` stay.
  kept = orders;
  strategy_order_filter(m, 1, 2, kept);
  EXPECT_EQ(kept, (std::vector<Intent>{orders[0], orders[1], orders[2]}));
  // An AirPeace realm spares the realm its wings are focused on.
  Match peace = styled(Strategy::AirPeace);
  peace.players[1].air_focus = 2;
  std::vector<Intent> aimed{{1, Action::Attack{at(peace, 60, 5)}},
                            {1, Action::Embargo{.target = 2, .on = true}},
                            {1, Action::Embargo{.target = 2, .on = false}},
                            {1, Action::Build{.kind = UnitKind::MissileSilo, .tile = at(peace, 6, 6)}}};
  strategy_order_filter(peace, 1, 0, aimed);
  EXPECT_EQ(aimed.size(), 2u);
  EXPECT_TRUE(aimed[0].action.get_if<Action::Embargo>());
  EXPECT_TRUE(aimed[1].action.get_if<Action::Build>());
}

TEST(StrategyPicks, EachStrategyPrefersItsPathsInOrder) {
  using P = PickKind;
  const struct {
    Strategy strategy;
    std::vector<P> picks;
  } cases[] = {
      {Strategy::Air, {P::ForwardStrip, P::HardenedHangars, P::Airlift, P::Flak}},
      {Strategy::AirNoFocus, {P::ForwardStrip, P::HardenedHangars, P::Airlift, P::Flak}},
      {Strategy::AirPeace, {P::ForwardStrip, P::HardenedHangars, P::Airlift, P::Flak}},
      {Strategy::Land, {P::Bastion, P::Battery}},
      {Strategy::Nukes, {P::FastReload, P::DeepMagazine, P::HardenedSilo, P::Shelter}},
      {Strategy::Sea, {P::HarbourBattery, P::NavalYard, P::FreePort}},
      {Strategy::Economy, {P::Exchange, P::FreePort, P::FreightHub, P::Foundry, P::Observatory}},
      {Strategy::SamHeavy, {P::Flak, P::Radar}},
      {Strategy::Breach, {P::Bastion, P::Battery}},
      {Strategy::Shield, {P::Shelter, P::HardenedSilo, P::FastReload, P::DeepMagazine}},
      {Strategy::Blockade, {P::HarbourBattery, P::NavalYard, P::FreePort}},
  };
  for (const auto& c : cases) {
    const std::span<const P> got = strategy_picks(static_cast<u8>(c.strategy));
    EXPECT_EQ(std::vector<P>(got.begin(), got.end()), c.picks) << static_cast<int>(c.strategy);
  }
  EXPECT_TRUE(strategy_picks(255).empty());  // no strategy
  EXPECT_TRUE(strategy_picks(static_cast<u8>(STRATEGY_COUNT)).empty());
}

}  // namespace
}  // namespace wq::sim
