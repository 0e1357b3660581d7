// The navy on two coasts of one sea: buying and ordering warships, their fight
// (shells, hits, sinking, retreat, docking, mending), blockades, fleets, trade
// ships, landing boats and the harbour batteries.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "wq_sim/cultures/cultures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/navy/common.h"
#include "wq_sim/navy/stage.h"
#include "wq_sim/testing/navy_fixtures.h"
#include "wq_sim/tests/tick_fixtures.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::collect;
using testing::declare_war;
using testing::naval_tick;
using testing::put_port;
using testing::put_unit;
using testing::put_warship;

// Every unit's position by slot, taken at once: a flying kind at its own x, y,
// any other unit at its tile's centre. The lists of the naval stage must
// answer as these do.
Positions every_position(const Match& m) {
  Positions out;
  for (const Unit& u : m.units) {
    if (const auto* s = u.data.get_if<UnitData::Satellite>()) {
      out.emplace_back(s->x, s->y);
    } else if (const auto* f = u.data.get_if<UnitData::Fighter>()) {
      out.emplace_back(f->x, f->y);
    } else if (const auto* p = u.data.get_if<UnitData::TradePlane>()) {
      out.emplace_back(p->x, p->y);
    } else if (const auto* n = u.data.get_if<UnitData::Nuke>()) {
      out.emplace_back(n->x, n->y);
    } else if (const auto* sh = u.data.get_if<UnitData::Shell>()) {
      out.emplace_back(sh->x, sh->y);
    } else {
      out.push_back(tile_centre(*m.map, u.tile));
    }
  }
  return out;
}

// Realm 1 holds the west coast with a port at (7, 5), realm 2 the east coast
// with a port at (56, 5); the sea between is 48 tiles wide.
struct TwoCoasts : ::testing::Test {
  Match m = testing::sea_match(testing::two_coasts(), 2);
  u32 west_port = 0, east_port = 0;

  void SetUp() override {
    west_port = put_port(m, 1, at(m, 7, 5));
    east_port = put_port(m, 2, at(m, 56, 5));
    m.players[1].gold = 600'000.0;
  }
  u32 west_port_tile() const { return m.units[west_port].tile; }
  const UnitData::Warship& ship(u32 slot) const { return *m.units[slot].data.get_if<UnitData::Warship>(); }
  template <class E>
  std::vector<E> run_until_event(u32 ticks) {
    for (u32 i = 0; i < ticks; ++i) {
      naval_tick(m);
      if (auto seen = collect<E>(m); !seen.empty()) return seen;
    }
    return {};
  }
};

TEST_F(TwoCoasts, BuyingAWarshipAtTheNearestPort) {
  ASSERT_EQ(buy_warship(m, 1, at(m, 30, 5)), std::nullopt);
  EXPECT_EQ(m.players[1].gold, 350'000.0);
  const u32 slot = static_cast<u32>(m.units.size() - 1);
  EXPECT_EQ(collect<events::UnitBuilt>(m), (std::vector<events::UnitBuilt>{
                                               {.owner = 1, .kind = UnitKind::Warship, .tile = at(m, 8, 5), .unit = slot}}));
  EXPECT_EQ(ship(slot).health, 1000.0);
  EXPECT_EQ(ship(slot).patrol_center, at(m, 30, 5));  // the clicked sea
  // The second costs 500,000: more than is left.
  EXPECT_EQ(check_buy_warship(m, 1, at(m, 30, 5)), "not enough gold");
  m.players[1].gold = 2'000'000.0;
  ASSERT_EQ(buy_warship(m, 1, at(m, 3, 3)), std::nullopt);  // a click on the lake
  EXPECT_EQ(m.players[1].gold, 1'500'000.0);
  EXPECT_EQ(ship(slot + 1).patrol_center, at(m, 8, 5));  // stays by its port
  struct Case {
    u16 realm;
    const char* want;
  };
  m.players[2].gold = 1e9;
  m.units[east_port].alive = false;
  put_port(m, 2, at(m, 62, 5));  // inland
  EXPECT_EQ(check_buy_warship(m, 2, at(m, 30, 5)), "your nearest port has no open sea");
  m.settings.disabled.push_back(UnitKind::Warship);
  EXPECT_EQ(check_buy_warship(m, 1, at(m, 30, 5)), "disabled in this match");
  m.settings.disabled.clear();
  Match bare = testing::sea_match(testing::two_coasts(), 2);
  bare.players[1].gold = 1e9;
  EXPECT_EQ(check_buy_warship(bare, 1, at(bare, 30, 5)), "you need a port");
}

TEST_F(TwoCoasts, WarshipOrdersAndTheirRefusals) {
  const u32 w = put_warship(m, 1, at(m, 8, 5));
  const u32 boat = put_unit(m, 1, UnitKind::Transport, at(m, 8, 6), UnitData::Transport{});
  const u32 theirs = put_warship(m, 2, at(m, 55, 5));
  struct Case {
    u32 unit, tile;
    const char* want;
  };
  for (const Case c : {Case{99, at(m, 20, 5), "no such ship"}, Case{boat, at(m, 20, 5), "not your warship"},
                       Case{theirs, at(m, 20, 5), "not your warship"}, Case{w, at(m, 1, 1), "warships need water"},
                       Case{w, 64 * 24, "warships need water"}, Case{w, at(m, 3, 3), "no way there by sea"}}) {
    EXPECT_EQ(move_warship(m, 1, c.unit, c.tile), c.want) << c.unit << " to " << c.tile;
  }
  EXPECT_TRUE(m.events.empty());
  m.tick = 100;
  ASSERT_EQ(move_warship(m, 1, w, at(m, 30, 10)), std::nullopt);
  EXPECT_EQ(ship(w).patrol_center, at(m, 30, 10));
  EXPECT_EQ(ship(w).manual_until, 150u);
  EXPECT_EQ(collect<events::WarshipOrdered>(m),
            (std::vector<events::WarshipOrdered>{{.owner = 1, .unit = w, .tile = at(m, 30, 10)}}));
  // Under way it sails a tile a tick toward the ordered point.
  for (int i = 0; i < 5; ++i) naval_tick(m);
  EXPECT_EQ(m.units[w].tile, at(m, 13, 5));
  // Held, it keeps its post and forgets the order; released, it leaves the held set.
  ASSERT_EQ(set_ship_stance(m, 1, w, true), std::nullopt);
  EXPECT_TRUE(m.navy->held_ships.contains(w));
  EXPECT_EQ(ship(w).patrol_center, at(m, 13, 5));
  EXPECT_EQ(ship(w).manual_until, 0u);
  naval_tick(m);
  EXPECT_EQ(m.units[w].tile, at(m, 13, 5));
  EXPECT_EQ(set_ship_stance(m, 2, w, false), "not your warship");
  ASSERT_EQ(set_ship_stance(m, 1, w, false), std::nullopt);
  EXPECT_TRUE(m.navy->held_ships.empty());
}

TEST_F(TwoCoasts, OrdersThroughTheTickGate) {
  m.players[1].gold = 250'000.0;
  apply_intent(m, Intent{1, Action::BuyWarship{.tile = at(m, 20, 5)}});
  EXPECT_EQ(collect<events::UnitBuilt>(m).size(), 1u);
  EXPECT_EQ(m.players[1].gold, 0.0);
  m.events.clear();
  apply_intent(m, Intent{1, Action::MoveWarship{.unit = static_cast<u32>(m.units.size() - 1), .tile = at(m, 3, 3)}});
  EXPECT_EQ(collect<events::Refused>(m), (std::vector<events::Refused>{{.player = 1, .reason = "no way there by sea"}}));
}

TEST_F(TwoCoasts, WarshipsAtWarShootHitRetreatDockAndMend) {
  declare_war(m, 1, 2);
  const u32 west = put_warship(m, 1, at(m, 8, 6));
  const u32 east = put_warship(m, 2, at(m, 55, 6));
  naval_tick(m);
  // Both fire at once; neither chases a ship within 50 tiles.
  EXPECT_EQ(ship(west).target, east);
  EXPECT_EQ(ship(east).target, west);
  EXPECT_EQ(m.units[west].tile, at(m, 8, 6));
  const auto hits = run_until_event<events::ShipHit>(20);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[1], (events::ShipHit{.owner = 1, .unit = west, .by = 2, .damage = 250.0, .left = 750.0,
                                      .tile = at(m, 8, 6)}));
  // The second hit puts each below 750: both turn home and, their ports being
  // near, dock in the same tick.
  const auto retreating = run_until_event<events::WarshipRetreating>(40);
  ASSERT_EQ(retreating.size(), 2u);
  EXPECT_EQ(retreating[0], (events::WarshipRetreating{.owner = 1, .unit = west, .port = at(m, 7, 5)}));
  EXPECT_EQ(collect<events::WarshipDocked>(m).size(), 2u);
  EXPECT_TRUE(std::holds_alternative<ShipMend::Docked>(ship(west).mend.value));
  // Mending in a level-1 berth: 5 a tick and 1 for lying near an own port.
  const f64 before = ship(west).health;
  naval_tick(m);
  EXPECT_EQ(ship(west).health, std::min(before + 6.0, 1000.0));
  const auto repaired = run_until_event<events::WarshipRepaired>(200);
  ASSERT_FALSE(repaired.empty());
  EXPECT_TRUE(std::holds_alternative<ShipMend::Patrol>(ship(repaired[0].unit).mend.value));
}

// Mending by the tick, at peace: 1 for lying within 150 tiles of an own port,
// and in a berth 5 a port level shared among the ships docked there, tripled
// by a Naval Yard in force; a docked ship that comes out whole goes back on
// patrol and says so, a patrolling one that fills up says nothing.
TEST(WarshipMending, NearAPortAndInItsBerths) {
  struct Case {
    const char* name;
    u32 level;
    bool yard;
    std::vector<f64> docked;  // the plating of each ship docked at the port
    f64 patrolling;           // the plating of one ship on patrol nearby, 0 for none
    std::vector<f64> want;    // the docked ships' plating after a tick, then the patrolling one's
    u32 repaired;             // how many tell they are whole
  };
  const std::vector<Case> cases{
      {"a patrolling ship fills up silently", 1, false, {}, 999.5, {1000.0}, 0},
      {"two share a level-2 berth", 2, false, {500.0, 600.0}, 0.0, {506.0, 606.0}, 0},
      {"a Naval Yard triples the share", 2, true, {500.0, 600.0}, 0.0, {516.0, 616.0}, 0},
      {"alone in a level-1 berth and whole", 1, false, {996.0}, 0.0, {1000.0}, 1},
  };
  for (const Case& c : cases) {
    Match m = testing::sea_match(testing::two_coasts(), 2);
    const u32 port_tile = at(m, 7, 5);
    const u32 port = put_port(m, 1, port_tile, c.level);
    if (c.yard) testing::fit_pick(m, port, PickKind::NavalYard);
    std::vector<u32> ships;
    for (usize i = 0; i < c.docked.size(); ++i) {
      const u32 s = put_warship(m, 1, at(m, 8, static_cast<u32>(5 + i)), c.docked[i]);
      m.units[s].data.get_if<UnitData::Warship>()->mend = ShipMend::Docked{port_tile};
      ships.push_back(s);
    }
    if (c.patrolling > 0.0) ships.push_back(put_warship(m, 1, at(m, 20, 10), c.patrolling));
    naval_tick(m);
    for (usize i = 0; i < ships.size(); ++i) {
      EXPECT_EQ(m.units[ships[i]].data.get_if<UnitData::Warship>()->health, c.want[i]) << c.name << " " << i;
    }
    EXPECT_EQ(collect<events::WarshipRepaired>(m).size(), c.repaired) << c.name;
    if (c.repaired > 0) {
      EXPECT_TRUE(std::holds_alternative<ShipMend::Patrol>(m.units[ships[0]].data.get_if<UnitData::Warship>()->mend.value));
    }
  }
}

// Who breaks off below 750 plating (after the tick's mending), and where to: the nearest own port of its
// sea with a free berth (the earlier in unit order on a tie); a held ship, one
// under a move order, and one whose realm's ports all lie on another water
// stay out.
TEST(WarshipRetreat, WhoTurnsHomeAndToWhichPort) {
  struct Case {
    const char* name;
    std::vector<std::pair<u32, u32>> ports;  // of realm 1, in unit order
    bool held, manual;
    std::optional<std::pair<u32, u32>> to;
  };
  const std::vector<Case> cases{
      {"the nearer port", {{7, 2}, {7, 20}}, false, false, std::pair<u32, u32>{7, 20}},
      {"two at equal distance, the earlier", {{7, 8}, {7, 16}}, false, false, std::pair<u32, u32>{7, 8}},
      {"two at equal distance, the other order", {{7, 16}, {7, 8}}, false, false, std::pair<u32, u32>{7, 16}},
      {"held", {{7, 8}}, true, false, std::nullopt},
      {"under a move order", {{7, 8}}, false, true, std::nullopt},
      {"ports on the lake only", {{5, 3}}, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    Match m = testing::sea_match(testing::two_coasts(), 2);
    for (const auto& [x, y] : c.ports) put_port(m, 1, at(m, x, y));
    // 740 and not just under 750: the tick's mending near an own port comes first.
    const u32 s = put_warship(m, 1, at(m, 12, 12), 740.0);
    if (c.held) m.navy->held_ships.insert(s);
    if (c.manual) m.units[s].data.get_if<UnitData::Warship>()->manual_until = 100;
    naval_tick(m);
    const auto told = collect<events::WarshipRetreating>(m);
    const ShipMend& mend = m.units[s].data.get_if<UnitData::Warship>()->mend;
    if (c.to) {
      const u32 port = at(m, c.to->first, c.to->second);
      EXPECT_EQ(told, (std::vector<events::WarshipRetreating>{{.owner = 1, .unit = s, .port = port}})) << c.name;
      EXPECT_EQ(mend.value, ShipMend::Variant{ShipMend::Retreat{port}}) << c.name;
    } else {
      EXPECT_TRUE(told.empty()) << c.name;
      EXPECT_TRUE(std::holds_alternative<ShipMend::Patrol>(mend.value)) << c.name;
    }
  }
}

// A retreat whose port is taken turns to the next own port of the sea without
// a new notice; a ship at a port whose berths are full waits beside it until
// one leaves; a docked ship whose port is destroyed is back on patrol at once,
// with no notice while it is not whole.
TEST_F(TwoCoasts, ARetreatOutlivesItsPortAndWaitsForABerth) {
  const u32 north = put_port(m, 1, at(m, 7, 15));
  const u32 s = put_warship(m, 1, at(m, 30, 14), 600.0);
  auto mend_of = [&](u32 slot) { return m.units[slot].data.get_if<UnitData::Warship>()->mend.value; };
  naval_tick(m);
  ASSERT_EQ(mend_of(s), ShipMend::Variant{ShipMend::Retreat{at(m, 7, 15)}});
  m.units[north].owner = 2;  // taken
  naval_tick(m);
  EXPECT_TRUE(collect<events::WarshipRetreating>(m).empty());
  EXPECT_EQ(mend_of(s), ShipMend::Variant{ShipMend::Retreat{at(m, 7, 5)}});
  // The west port's one berth is taken: the ship comes within 5 tiles and waits.
  const u32 in_berth = put_warship(m, 1, at(m, 8, 5), 500.0);
  m.units[in_berth].data.get_if<UnitData::Warship>()->mend = ShipMend::Docked{at(m, 7, 5)};
  for (u32 i = 0; i < 60 && tile_distance(*m.map, m.units[s].tile, at(m, 7, 5)) > 5.0; ++i) naval_tick(m);
  ASSERT_LE(tile_distance(*m.map, m.units[s].tile, at(m, 7, 5)), 5.0);
  const u32 waiting_at = m.units[s].tile;
  for (u32 i = 0; i < 3; ++i) naval_tick(m);
  EXPECT_EQ(m.units[s].tile, waiting_at);
  EXPECT_EQ(mend_of(s), ShipMend::Variant{ShipMend::Retreat{at(m, 7, 5)}});
  // The berth's ship leaves: the waiting one docks.
  m.units[in_berth].data.get_if<UnitData::Warship>()->mend = ShipMend::Patrol{};
  naval_tick(m);
  EXPECT_EQ(collect<events::WarshipDocked>(m),
            (std::vector<events::WarshipDocked>{{.owner = 1, .unit = s, .port = at(m, 7, 5)}}));
  // Its port destroyed, it is back on patrol, not whole and so silent.
  m.units[west_port].alive = false;
  naval_tick(m);
  EXPECT_EQ(mend_of(s), ShipMend::Variant{ShipMend::Patrol{}});
  EXPECT_LT(ship(s).health, 1000.0);
  EXPECT_TRUE(collect<events::WarshipRepaired>(m).empty());
}

// A long open sea, 200 tiles wide: realm 1 holds the four columns of the
// west coast, realm 2 those of the east.
std::vector<std::string> long_sea() {
  return std::vector<std::string>(30, std::string(4, 'a') + std::string(192, '~') + std::string(4, 'b'));
}

// A chase over open water takes two tiles a tick along the row and never takes
// the ship farther than 100 tiles from its patrol point: sailing along a row
// 45 rows below that point, it stops at the leash, 52 tiles short of its
// quarry and so short of the 50 at which a chase ends.
TEST(WarshipMoves, AChaseKeepsToItsLeash) {
  Match m = testing::sea_match(std::vector<std::string>(60, long_sea().front()), 2);
  declare_war(m, 1, 2);
  const u32 hunter = put_warship(m, 1, at(m, 30, 50));
  auto& w = *m.units[hunter].data.get_if<UnitData::Warship>();
  w.patrol_center = at(m, 10, 5);
  w.patrol_target = at(m, 10, 5);
  const u32 quarry = put_warship(m, 2, at(m, 151, 50));
  m.navy->held_ships.insert(quarry);
  for (u32 x = 32; x <= 36; x += 2) {
    naval_tick(m);
    EXPECT_EQ(m.units[hunter].tile, at(m, x, 50));
  }
  for (u32 i = 0; i < 40; ++i) {
    naval_tick(m);
    EXPECT_LE(tile_distance(*m.map, m.units[hunter].tile, at(m, 10, 5)), 100.0);
  }
  EXPECT_EQ(m.units[hunter].tile, at(m, 99, 50));
}

// A hunter closes three tiles a tick and takes the trade ship as its prize
// once the two lie fewer than 9 tiles apart along the grid, in the middle of
// a tick's moves; the prize is then its realm's and its aim is cleared.
TEST(WarshipMoves, AHuntTakesItsPrizeMidTick) {
  Match m = testing::sea_match(long_sea(), 2);
  put_port(m, 1, at(m, 3, 15));
  const u32 hunter = put_warship(m, 1, at(m, 21, 15));
  const u32 merchant = put_unit(m, 2, UnitKind::TradeShip, at(m, 40, 15),
                                UnitData::TradeShip{.path = {at(m, 40, 15), at(m, 41, 15)}, .dest_owner = 2,
                                                    .held_until = 1000});
  for (u32 x = 24; x <= 30; x += 3) {
    naval_tick(m);
    EXPECT_EQ(m.units[hunter].tile, at(m, x, 15));
    EXPECT_EQ(m.units[hunter].data.get_if<UnitData::Warship>()->target, merchant);
  }
  naval_tick(m);
  EXPECT_EQ(m.units[hunter].tile, at(m, 32, 15));  // two moves, then the prize
  EXPECT_EQ(m.units[merchant].owner, 1);
  EXPECT_FALSE(m.units[hunter].data.get_if<UnitData::Warship>()->target.has_value());
}

// With Warning Shots, a hunter within 60 tiles of a trade ship never held
// fires one warning shell, which flies its first 8 tiles at once; the ship it
// holds is not warned again.
TEST(WarshipMoves, OneWarningShotAVoyage) {
  Match m = testing::sea_match(long_sea(), 2);
  put_port(m, 1, at(m, 3, 15));
  m.realm_rules[1].research |= 1u << static_cast<u32>(TechId::WarningShots);
  const u32 hunter = put_warship(m, 1, at(m, 60, 15));
  SeaRoute away;
  for (u32 x = 100; x < 190; ++x) away.push_back(at(m, x, 15));
  const u32 merchant =
      put_unit(m, 2, UnitKind::TradeShip, at(m, 100, 15), UnitData::TradeShip{.path = away, .dest_owner = 2});
  naval_tick(m);
  const auto shots = collect<events::WarningShot>(m);
  ASSERT_EQ(shots, (std::vector<events::WarningShot>{
                       {.owner = 1, .ship = hunter, .merchant = merchant, .tile = at(m, 60, 15)}}));
  const auto shell = std::find_if(m.units.begin(), m.units.end(), [](const Unit& u) { return u.kind == UnitKind::Shell; });
  ASSERT_NE(shell, m.units.end());
  const auto [cx, cy] = tile_centre(*m.map, at(m, 60, 15));
  EXPECT_GT(shell->data.get_if<UnitData::Shell>()->x, cx + 7.9);
  EXPECT_EQ(shell->data.get_if<UnitData::Shell>()->y, cy);
  u32 warned = 1, held = 0;
  for (u32 i = 0; i < 60; ++i) {
    naval_tick(m);
    warned += static_cast<u32>(collect<events::WarningShot>(m).size());
    held += static_cast<u32>(collect<events::MerchantHeld>(m).size());
  }
  EXPECT_EQ(warned, 1u);
  EXPECT_EQ(held, 1u);
}

TEST_F(TwoCoasts, AShipAtItsLastPlatingSinks) {
  declare_war(m, 1, 2);
  put_warship(m, 1, at(m, 20, 6));
  const u32 east = put_warship(m, 2, at(m, 40, 6), 250.0);
  m.navy->held_ships.insert(east);  // it must not run home
  const auto sunk = run_until_event<events::UnitDestroyed>(30);
  ASSERT_EQ(sunk.size(), 1u);
  EXPECT_EQ(sunk[0], (events::UnitDestroyed{.owner = 2, .kind = UnitKind::Warship, .tile = at(m, 40, 6), .by = 1,
                                            .troops = 0.0}));
  EXPECT_FALSE(m.units[east].alive);
  naval_tick(m);
  EXPECT_TRUE(m.navy->held_ships.empty());  // forgotten once gone
}

TEST_F(TwoCoasts, DamageRules) {
  const u32 w = put_warship(m, 2, at(m, 40, 6));
  damage_unit(m, w, 100.0, 0);  // no realm: silent
  EXPECT_TRUE(m.events.empty());
  EXPECT_EQ(ship(w).health, 900.0);
  damage_unit(m, w, 900.0, 1);  // 0 is not above 0
  EXPECT_EQ(testing::event_names(m), std::vector<std::string_view>{"UnitDestroyed"});
  m.events.clear();
  const u32 boat = put_unit(m, 2, UnitKind::Transport, at(m, 30, 6), UnitData::Transport{.troops = 300.0});
  damage_unit(m, boat, 1.0, 1);
  EXPECT_EQ(collect<events::UnitDestroyed>(m)[0].troops, 300.0);
  m.events.clear();
  // A trade ship hit by another realm is brought into the captor's nearest port.
  const u32 trader = put_unit(m, 2, UnitKind::TradeShip, at(m, 30, 6),
                              UnitData::TradeShip{.path = {at(m, 30, 6)}, .dest_owner = 2, .dest_port = east_port});
  const u32 warning = put_unit(m, 1, UnitKind::Shell, at(m, 20, 6), UnitData::Shell{.target = trader, .warning = true});
  damage_unit(m, trader, 0.0, 1);
  EXPECT_EQ(m.units[trader].owner, 1);
  const auto& prize = *m.units[trader].data.get_if<UnitData::TradeShip>();
  EXPECT_EQ(prize.path.front(), at(m, 30, 6));
  EXPECT_EQ(prize.path.back(), at(m, 8, 5));
  EXPECT_EQ(prize.dest_port, west_port);
  EXPECT_FALSE(m.units[warning].alive);
  EXPECT_EQ(collect<events::UnitCaptured>(m).size(), 1u);
  return_troops(m, 1, -5.0);
  EXPECT_EQ(m.players[1].troops, 10'000.0);
}

// A prize that cannot be brought in sinks; a hold cancels a ship's mending
// where it lies; an outsider's returned troops leave their record, with what
// was asked and what was added.
TEST_F(TwoCoasts, APrizeWithoutAPortSinksAndAHoldEndsTheMending) {
  const u32 trader = put_unit(m, 2, UnitKind::TradeShip, at(m, 30, 6),
                              UnitData::TradeShip{.path = {at(m, 30, 6)}, .dest_owner = 2, .dest_port = east_port});
  m.units[west_port].alive = false;  // realm 1 has no port to bring it to
  damage_unit(m, trader, 0.0, 1);
  EXPECT_FALSE(m.units[trader].alive);
  EXPECT_EQ(collect<events::UnitDestroyed>(m),
            (std::vector<events::UnitDestroyed>{
                {.owner = 2, .kind = UnitKind::TradeShip, .tile = at(m, 30, 6), .by = 1, .troops = 0.0}}));
  EXPECT_TRUE(collect<events::UnitCaptured>(m).empty());

  const u32 w = put_warship(m, 2, at(m, 40, 9), 600.0);
  auto& ws = *m.units[w].data.get_if<UnitData::Warship>();
  ws.mend = ShipMend::Retreat{east_port};
  ws.path = {at(m, 40, 9), at(m, 41, 9)};
  ASSERT_EQ(set_ship_stance(m, 2, w, true), std::nullopt);
  EXPECT_EQ(ship(w).mend.value, ShipMend::Variant{ShipMend::Patrol{}});
  EXPECT_EQ(ship(w).patrol_center, at(m, 40, 9));
  EXPECT_EQ(ship(w).patrol_target, at(m, 40, 9));
  EXPECT_TRUE(ship(w).path.empty());

  set_flow_log(m, true);
  m.players[1].outsider = true;
  m.tick = 77;
  return_troops(m, 1, -5.0);
  return_troops(m, 1, 40.0);
  const std::span<const FlowRecord> logged = m.flow_log.whole_records();
  ASSERT_EQ(logged.size(), 2u);
  for (const auto& [r, asked, added] :
       {std::tuple{logged[0], -5.0, 0.0}, std::tuple{logged[1], 40.0, 40.0}}) {
    EXPECT_EQ(r.kind, 13);
    EXPECT_EQ(r.a, 1);
    EXPECT_EQ(r.words[0], 77u);
    EXPECT_EQ(r.amounts[0], asked);
    EXPECT_EQ(r.amounts[1], added);
  }
}

TEST_F(TwoCoasts, AGreekHeritageBoatHitOnceKeepsHalfAndTellsItsCut) {
  m.settings.cultures = true;
  set_realm_culture(m, 2, Culture::Greece);
  m.realm_rules[2].research |= 1u << static_cast<u32>(TechId::Heritage);
  const u32 boat = put_unit(m, 2, UnitKind::Transport, at(m, 30, 6), UnitData::Transport{.troops = 300.0});
  const auto cargo = [&] { return *m.units[boat].data.get_if<UnitData::Transport>(); };
  EXPECT_EQ(boat_cut_percent(cargo()), std::nullopt) << "no cut before a hit";
  const auto fire = [&] {
    const u32 shell = put_unit(m, 1, UnitKind::Shell, at(m, 30, 6),
                               UnitData::Shell{.target = boat, .x = 30.5, .y = 6.5, .speed = 2.0, .expires = m.tick + 20});
    shell_step(m, shell);
  };
  fire();
  ASSERT_TRUE(m.units[boat].alive);
  EXPECT_EQ(cargo().troops, 150.0);
  EXPECT_EQ(boat_cut_percent(cargo()), 50u) << "the share the hit took";
  fire();
  EXPECT_FALSE(m.units[boat].alive) << "a second hit sinks it";
}

// Whom a warship shoots at on the long sea: never a friend; a foe's warship
// at peace, but it is not chased; a landing boat before a nearer warship; the
// target it has while it stays one; the Wanderburg only while an attack runs.
TEST(WarshipTargets, WhomAWarshipShootsAndChases) {
  struct Case {
    const char* what;
    std::function<void(Match&, u32 w)> set;
    std::optional<u32> combat;  // the x of the unit on row 15, or none
    std::optional<u32> chase;
  };
  const auto ship_at = [](Match& k, u16 owner, u32 x) { return put_warship(k, owner, at(k, x, 15)); };
  const Case cases[] = {
      {"an ally's warship in range",
       [&](Match& k, u32) {
         k.diplomacy->alliances.push_back(Alliance{.until = 100'000, .a = 1, .b = 2});
         ship_at(k, 2, 110);
         ship_at(k, 2, 170);
       },
       std::nullopt, std::nullopt},
      {"a foe's warship at peace, another far off", [&](Match& k, u32) { ship_at(k, 2, 110); ship_at(k, 2, 170); }, 110,
       std::nullopt},
      {"at war, the far one is chased",
       [&](Match& k, u32) {
         declare_war(k, 1, 2);
         ship_at(k, 2, 110);
         ship_at(k, 2, 170);
       },
       110, 170},
      {"a landing boat before a nearer warship",
       [&](Match& k, u32) {
         ship_at(k, 2, 105);
         put_unit(k, 2, UnitKind::Transport, at(k, 170, 15), UnitData::Transport{.troops = 50.0, .target = 1});
         put_unit(k, 2, UnitKind::Transport, at(k, 160, 15), UnitData::Transport{.troops = 50.0, .target = 1});
       },
       160, 160},
      {"the current target kept over a nearer one",
       [&](Match& k, u32 w) {
         ship_at(k, 2, 105);
         k.units[w].data.get_if<UnitData::Warship>()->target = ship_at(k, 2, 150);
       },
       150, std::nullopt},
      {"a docked foe", [&](Match& k, u32) {
         const u32 f = ship_at(k, 2, 110);
         k.units[f].data.get_if<UnitData::Warship>()->mend = ShipMend::Docked{0};
       },
       std::nullopt, std::nullopt},
      {"the Wanderburg without an attack",
       [&](Match& k, u32) { put_unit(k, 2, UnitKind::Fortress, at(k, 110, 15), UnitData{}); }, std::nullopt,
       std::nullopt},
      {"the Wanderburg while an attack runs",
       [&](Match& k, u32) {
         declare_war(k, 2, 1);
         put_unit(k, 2, UnitKind::Fortress, at(k, 110, 15), UnitData{});
       },
       110, std::nullopt},
  };
  for (const Case& c : cases) {
    Match k = testing::sea_match(long_sea(), 2);
    const u32 w = put_warship(k, 1, at(k, 100, 15));
    c.set(k, w);
    const WarshipPlan plan = warship_plan(k, w, {}, false, true, nullptr);
    const auto x_of = [&](u32 slot) { return k.map->x_of(k.units[slot].tile); };
    EXPECT_EQ(plan.combat_found ? std::optional(x_of(plan.combat)) : std::nullopt, c.combat) << c.what;
    EXPECT_EQ(plan.chase_found ? std::optional(x_of(plan.chase)) : std::nullopt, c.chase) << c.what;
  }
}

// A boat that own warships nearer to it may run down is left to them once a
// fourth of them is found; nearer ones held in place do not count.
TEST(WarshipTargets, ABoatIsLeftToFourBetterPlacedShips) {
  for (const auto& [closer, held, chased] : {std::tuple{3u, 0u, true}, {4u, 0u, false}, {5u, 0u, false}, {5u, 2u, true}}) {
    Match m = testing::sea_match(long_sea(), 2);
    const u32 w = put_warship(m, 1, at(m, 60, 15));
    const u32 boat =
        put_unit(m, 2, UnitKind::Transport, at(m, 130, 15), UnitData::Transport{.troops = 50.0, .target = 1});
    for (u32 i = 0; i < closer; ++i) {
      const u32 o = put_warship(m, 1, at(m, 70, 2 + 2 * i));
      if (i < held) m.navy->held_ships.insert(o);
    }
    const WarshipPlan plan = warship_plan(m, w, {}, false, true, nullptr);
    EXPECT_EQ(plan.chase_found && plan.chase == boat, chased) << closer << " nearer, " << held << " held";
  }
}

// Shells: a warning shell at a trade ship taken by its own realm in flight
// vanishes and holds nothing; a shell at a target beyond the map's edge keeps
// the last tile it had on the map.
TEST_F(TwoCoasts, ShellsThatVanishOrLeaveTheMap) {
  const u32 trade = put_unit(m, 1, UnitKind::TradeShip, at(m, 30, 6), UnitData::TradeShip{});
  const u32 warning = put_unit(m, 1, UnitKind::Shell, at(m, 30, 8),
                               UnitData::Shell{.target = trade, .x = 30.5, .y = 8.5, .speed = 8.0,
                                               .expires = m.tick + 20, .warning = true});
  shell_step(m, warning);
  EXPECT_FALSE(m.units[warning].alive);
  EXPECT_EQ(m.units[trade].data.get_if<UnitData::TradeShip>()->held_until, 0u);
  EXPECT_TRUE(collect<events::MerchantHeld>(m).empty());
  // Another realm's trade ship is held for 60 ticks.
  m.units[trade].owner = 2;
  const u32 again = put_unit(m, 1, UnitKind::Shell, at(m, 30, 8),
                             UnitData::Shell{.target = trade, .x = 30.5, .y = 8.5, .speed = 8.0,
                                             .expires = m.tick + 20, .warning = true});
  shell_step(m, again);
  EXPECT_EQ(collect<events::MerchantHeld>(m),
            (std::vector<events::MerchantHeld>{
                {.merchant = trade, .owner = 2, .by = 1, .tile = at(m, 30, 6), .until = m.tick + 60}}));

  const u32 plane =
      put_unit(m, 2, UnitKind::TradePlane, at(m, 0, 5), UnitData::TradePlane{.x = -40.0, .y = 5.5});
  const u32 shell = put_unit(m, 1, UnitKind::Shell, at(m, 3, 5),
                             UnitData::Shell{.target = plane, .x = 3.5, .y = 5.5, .speed = 8.0, .expires = m.tick + 20});
  shell_step(m, shell);
  EXPECT_TRUE(m.units[shell].alive);
  EXPECT_EQ(m.units[shell].data.get_if<UnitData::Shell>()->x, -4.5);
  EXPECT_EQ(m.units[shell].tile, at(m, 3, 5));
}

// The warship whose shell a Greek heritage boat survived waits before it
// shoots at that boat again: 20 ticks, 12 with Rocketry, the wait of the same
// boat renewed rather than added.
TEST_F(TwoCoasts, AWarshipWaitsOnTheGreekBoatItHit) {
  for (const bool rocket : {false, true}) {
    Match k = m;
    k.settings.cultures = true;
    set_realm_culture(k, 2, Culture::Greece);
    k.realm_rules[2].research |= 1u << static_cast<u32>(TechId::Heritage);
    if (rocket) k.realm_rules[1].research |= 1u << static_cast<u32>(TechId::Rocketry);
    const u32 w = put_warship(k, 1, at(k, 30, 10));
    const u32 boat = put_unit(k, 2, UnitKind::Transport, at(k, 30, 6), UnitData::Transport{.troops = 300.0});
    k.units[w].data.get_if<UnitData::Warship>()->boat_waits = {boat_wait(boat, 3)};
    k.tick = 5;
    const u32 shell = put_unit(k, 1, UnitKind::Shell, at(k, 30, 6),
                               UnitData::Shell{.target = boat, .x = 30.5, .y = 6.5, .speed = 8.0, .expires = 25, .from = w});
    shell_step(k, shell);
    ASSERT_TRUE(k.units[boat].alive);
    EXPECT_EQ(k.units[w].data.get_if<UnitData::Warship>()->boat_waits,
              std::vector<u64>{boat_wait(boat, rocket ? 17 : 25)})
        << (rocket ? "with Rocketry" : "without");
  }
}

TEST_F(TwoCoasts, AHostileWarshipWithinThirtyTilesBlockadesAPort) {
  declare_war(m, 1, 2);
  const u32 w = put_warship(m, 1, at(m, 26, 5));  // 30 tiles along the row from (56, 5)
  m.navy->held_ships.insert(w);
  naval_tick(m);
  EXPECT_EQ(collect<events::PortBlockaded>(m),
            (std::vector<events::PortBlockaded>{{.owner = 2, .by = 1, .tile = at(m, 56, 5)}}));
  EXPECT_EQ(m.navy->blockades, (std::map<u32, u16>{{at(m, 56, 5), 1}}));
  naval_tick(m);
  EXPECT_TRUE(m.events.empty());
  m.attacks.front().finished = true;  // peace lifts it
  naval_tick(m);
  EXPECT_EQ(collect<events::BlockadeLifted>(m),
            (std::vector<events::BlockadeLifted>{{.owner = 2, .by = 1, .tile = at(m, 56, 5)}}));
  m.attacks.front().finished = false;
  m.units[w].tile = at(m, 26, 6);  // about 30.02 tiles
  naval_tick(m);
  EXPECT_TRUE(m.navy->blockades.empty());
}

// Of the warships within reach of a port whose realms an attack sets against
// its owner, the nearest blockades it, the first in unit order on a tie,
// wherever on the map the ship lies; a realm fighting someone else does not.
TEST(Blockades, TheNearestWarshipAtWarWithTheOwnerBlockadesThePortFirstInUnitOrder) {
  struct Ship {
    u16 owner;
    u32 x, y;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<u16, u16>> wars;
    std::vector<Ship> ships;
    std::optional<u16> by;
  };
  const std::vector<Case> cases{
      {"a tie in two rows, realm 3 first", {{1, 2}, {3, 2}}, {{3, 46, 5}, {1, 50, 13}}, 3},
      {"a tie in two rows, realm 1 first", {{1, 2}, {3, 2}}, {{1, 50, 13}, {3, 46, 5}}, 1},
      {"the nearer of two", {{1, 2}, {3, 2}}, {{3, 46, 5}, {1, 50, 9}}, 1},
      {"a nearer realm at war with another", {{1, 3}, {3, 2}}, {{1, 52, 5}, {3, 46, 5}}, 3},
      {"its own ship does not count", {{1, 2}}, {{2, 55, 5}, {1, 40, 5}}, 1},
      {"thirty tiles off, eighteen rows down", {{1, 2}}, {{1, 32, 23}}, 1},
      {"beyond thirty tiles", {{1, 2}}, {{1, 31, 23}}, std::nullopt},
      {"no war", {}, {{1, 46, 5}}, std::nullopt},
  };
  for (const Case& c : cases) {
    Match m = testing::sea_match(testing::two_coasts(), 3);
    put_port(m, 2, at(m, 56, 5));
    for (const auto& [a, b] : c.wars) declare_war(m, a, b);
    for (const Ship& s : c.ships) m.navy->held_ships.insert(put_warship(m, s.owner, at(m, s.x, s.y)));
    naval_tick(m);
    const std::map<u32, u16> want = c.by ? std::map<u32, u16>{{at(m, 56, 5), *c.by}} : std::map<u32, u16>{};
    EXPECT_EQ(m.navy->blockades, want) << c.name;
  }
}

// A port stays blockaded while some hostile warship is within reach: when the
// first blockader sails off, the other realm's ship takes over with a fresh
// notice and no lifting between, and each notice names the tile's owner of its
// own tick, even after the port has passed to another realm at war.
TEST(Blockades, AChangeOfBlockaderIsToldAgainWithoutALiftingBetween) {
  Match m = testing::sea_match(testing::two_coasts(), 4);
  const u32 port_tile = at(m, 56, 5);
  const u32 port = put_port(m, 2, port_tile);
  declare_war(m, 1, 2);
  declare_war(m, 3, 2);
  declare_war(m, 3, 4);
  const u32 first = put_warship(m, 3, at(m, 46, 5));
  const u32 second = put_warship(m, 1, at(m, 50, 13));  // ten tiles away as well
  m.navy->held_ships.insert(first);
  m.navy->held_ships.insert(second);
  naval_tick(m);
  EXPECT_EQ(collect<events::PortBlockaded>(m),
            (std::vector<events::PortBlockaded>{{.owner = 2, .by = 3, .tile = port_tile}}));
  m.units[first].tile = at(m, 20, 5);
  naval_tick(m);
  EXPECT_TRUE(collect<events::BlockadeLifted>(m).empty());
  EXPECT_EQ(collect<events::PortBlockaded>(m),
            (std::vector<events::PortBlockaded>{{.owner = 2, .by = 1, .tile = port_tile}}));
  // The port passes to realm 4, at war with realm 3 only: realm 1's ship no
  // longer counts, realm 3's is back in reach and takes it over.
  m.units[port].owner = 4;
  m.tile_owner[port_tile] = 4;
  m.units[first].tile = at(m, 46, 5);
  naval_tick(m);
  EXPECT_TRUE(collect<events::BlockadeLifted>(m).empty());
  EXPECT_EQ(collect<events::PortBlockaded>(m),
            (std::vector<events::PortBlockaded>{{.owner = 4, .by = 3, .tile = port_tile}}));
  m.units[first].alive = false;
  naval_tick(m);
  EXPECT_EQ(collect<events::BlockadeLifted>(m),
            (std::vector<events::BlockadeLifted>{{.owner = 4, .by = 3, .tile = port_tile}}));
  EXPECT_TRUE(m.navy->blockades.empty());
}

// The routes between ports are kept beside their map: asked once or again, on one map after another of the same size (the second
// opens the west lake into the sea), every answer is a fresh search's, and
// under a Greek realm's ration a kept pair is still asked, so that it counts.
TEST(NavalRoutes, EveryAnswerAskedOnceOrAgainIsAFreshSearchOnItsOwnMap) {
  forget_kept_sea_routes();
  const std::vector<std::string> closed = testing::two_coasts();
  const std::vector<std::string> opened = [&] {
    std::vector<std::string> rows = closed;
    rows[3].replace(5, 3, "---");
    return rows;
  }();
  struct Pair {
    const char* name;
    u32 ax, ay, bx, by;
  };
  const std::vector<Pair> pairs = {
      {"across the sea", 10, 10, 50, 20},
      {"lake to sea", 3, 3, 30, 3},
      {"sea to lake", 30, 3, 4, 2},
      {"from land", 0, 0, 30, 3},
      {"to land", 30, 3, 60, 9},
  };
  for (const auto* rows : {&closed, &opened, &closed}) {
    Match m = testing::sea_match(*rows, 2);
    for (int round = 0; round < 3; ++round) {
      for (const Pair& p : pairs) {
        Match fresh = testing::sea_match(*rows, 2);
        const u32 a = at(m, p.ax, p.ay), b = at(m, p.bx, p.by);
        const std::optional<SeaRoute> want = find_sea_path(fresh, a, b);
        const char* map = rows == &opened ? ", lake open" : ", lake closed";
        EXPECT_EQ(sea_route(m, a, b), want) << p.name << map << ", round " << round;
        EXPECT_EQ(port_sea_route(m, a, b), want) << p.name << map << ", round " << round << ", between ports";
      }
    }
  }
  Match m = testing::sea_match(closed, 2);
  m.settings.cultures = true;
  m.players[1].culture = Culture::Greece;
  const u32 lake = at(m, 3, 3), sea = at(m, 30, 3);
  EXPECT_EQ(port_sea_route(m, lake, sea), std::nullopt);
  open_route_budget(m, 1);
  EXPECT_EQ(port_sea_route(m, lake, sea), std::nullopt);
  close_route_budget(m);
  const RouteGroup& g = m.navy->route_budget.groups.front();
  EXPECT_EQ(g.asks, 1u);
  EXPECT_EQ(g.searches, 1u);
}

// A squared tile distance within a reach answers as the distance itself does.
TEST(SeaReach, ASquaredDistanceIsWithinAReachExactlyWhenItsRootIs) {
  for (f64 limit : {0.0, 1.5, 5.0, 12.0, 20.0, 30.0, 50.0, 75.0, 150.0, 180.0, 225.0, 270.0}) {
    const u64 reach = sq_reach(limit);
    const u64 top = static_cast<u64>(4.0 * limit * limit) + 64;
    for (u64 n = 0; n <= top; ++n) {
      ASSERT_EQ(det_sqrt(f64(n)) <= limit, n <= reach) << "limit " << limit << ", n " << n;
    }
  }
  EXPECT_EQ(sq_reach(-1.0), 0u);
}

// The phase's lists of sea units and the positions of the listed ships, taken
// before units die, change hands or are appended, give every warship the plan
// a walk over all the units and their positions gives.
TEST_F(TwoCoasts, APlanOverThePhasesSeaUnitsIsThePlanOverEveryUnit) {
  declare_war(m, 1, 2);
  for (u32 tile : {at(m, 8, 6), at(m, 9, 0), at(m, 10, 23), at(m, 30, 12)}) put_warship(m, 1, tile);
  const u32 far_ship = put_warship(m, 2, at(m, 55, 23));
  const u32 near_ship = put_warship(m, 2, at(m, 40, 12));
  const u32 boat = put_unit(m, 2, UnitKind::Transport, at(m, 20, 12), UnitData::Transport{.troops = 30.0, .target = 1});
  const u32 trader = put_unit(m, 2, UnitKind::TradeShip, at(m, 25, 3),
                              UnitData::TradeShip{.path = {at(m, 25, 3)}, .dest_owner = 2, .dest_port = east_port});
  const u32 other_trader = put_unit(m, 2, UnitKind::TradeShip, at(m, 12, 20),
                                    UnitData::TradeShip{.path = {at(m, 12, 20)}, .dest_owner = 2, .dest_port = east_port});
  const u32 fortress = put_unit(m, 2, UnitKind::Fortress, at(m, 60, 5), UnitData::Fortress{});
  put_unit(m, 1, UnitKind::Shell, at(m, 19, 12), UnitData::Shell{.target = boat});
  put_unit(m, 1, UnitKind::Shell, at(m, 24, 3), UnitData::Shell{.target = trader, .warning = true});
  const std::vector<DockPort> ports = dock_ports(m);
  bool combat = false, chase = false, merchant = false;
  const auto compare = [&](const char* moment, UnitKind late_kind) {
    const Positions positions = every_position(m);
    const SeaUnits sea = sea_units(m);
    const Positions listed_positions = sea_positions(m, sea);
    // Appended after the lists: a warship or a trade ship, and a shell at the near ship.
    const u32 late = late_kind == UnitKind::Warship
                         ? put_warship(m, 2, at(m, 33, 14))
                         : put_unit(m, 2, UnitKind::TradeShip, at(m, 33, 14),
                                    UnitData::TradeShip{.path = {at(m, 33, 14)}, .dest_owner = 2, .dest_port = east_port});
    put_unit(m, 1, UnitKind::Shell, at(m, 35, 12), UnitData::Shell{.target = near_ship});
    for (u32 slot = 0; slot < m.units.size(); ++slot) {
      auto* w = m.units[slot].data.get_if<UnitData::Warship>();
      if (w == nullptr) continue;
      w->target = slot % 2 == 0 ? std::optional<u32>(other_trader) : std::nullopt;
      for (const bool hunting : {false, true}) {
        for (const bool chasing : {false, true}) {
          const WarshipPlan listed = warship_plan(m, slot, ports, hunting, chasing, &listed_positions, &sea);
          EXPECT_EQ(listed, warship_plan(m, slot, ports, hunting, chasing, &positions))
              << moment << ", ship " << slot << ", hunting " << hunting << ", chasing " << chasing;
          combat = combat || listed.combat_found;
          chase = chase || listed.chase_found;
          merchant = merchant || listed.merchant_found;
        }
      }
    }
    m.units[late].alive = false;
  };
  compare("all at sea", UnitKind::Warship);
  // Realm 2's ships of war and its fortress gone: realm 1 hunts its trade ships.
  for (u32 gone : {far_ship, near_ship, boat, fortress}) m.units[gone].alive = false;
  compare("the traders alone", UnitKind::TradeShip);
  // A trader taken by realm 1 is no prey of its own.
  m.units[trader].owner = 1;
  compare("one trader taken", UnitKind::TradeShip);
  EXPECT_TRUE(combat && chase && merchant);
}

// On a sea wider than a cell of the phase's ship lists, ships scattered over
// many cells and moved after the lists were taken (some a step, some far off)
// give every warship the plan a walk over all the units gives: a look visits
// every ship that may lie within its reaches, the rocket reaches included.
TEST(WideSea, APlanOverTheShipsNearByIsThePlanOverEveryUnit) {
  std::vector<std::string> rows(240, std::string(4, 'a') + std::string(392, '~') + std::string(4, 'b'));
  Match m = testing::sea_match(rows, 2);
  const u32 east_port = testing::put_port(m, 2, at(m, 396, 120));
  testing::put_port(m, 1, at(m, 3, 120));
  declare_war(m, 1, 2);
  u64 seed = 7;
  const auto draw = [&seed](u32 below) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<u32>((seed >> 33) % below);
  };
  const auto sea_tile = [&] { return at(m, 4 + draw(392), draw(240)); };
  std::vector<u32> warships;
  for (u32 i = 0; i < 60; ++i) {
    const u32 w = put_warship(m, static_cast<u16>(1 + i % 2), sea_tile());
    m.units[w].data.get_if<UnitData::Warship>()->patrol_center = sea_tile();
    warships.push_back(w);
  }
  for (u32 i = 0; i < 20; ++i) {
    put_unit(m, 2, UnitKind::TradeShip, sea_tile(),
             UnitData::TradeShip{.path = {0}, .dest_owner = 2, .dest_port = east_port});
    put_unit(m, static_cast<u16>(1 + i % 2), UnitKind::Transport, sea_tile(),
             UnitData::Transport{.troops = 30.0, .target = static_cast<u16>(2 - i % 2)});
  }
  const std::vector<DockPort> ports = dock_ports(m);
  u32 combats = 0, chases = 0, merchants = 0;
  for (const u32 far : {3u, 40u, 2u}) {
    if (far == 2) {
      // Realm 2's ships of war gone: realm 1 hunts its trade ships.
      for (Unit& u : m.units) {
        if (u.owner == 2 && (u.kind == UnitKind::Warship || u.kind == UnitKind::Transport)) u.alive = false;
      }
    }
    SeaUnits sea = sea_units(m);
    // Every third ship moved aside, half of them `far` tiles, the others a step or three.
    for (u32 i = 0; i < m.units.size(); i += 3) {
      Unit& u = m.units[i];
      if (u.kind == UnitKind::Port) continue;
      const u32 step = i % 2 == 0 ? far : 1 + i % 3;
      const u32 x = m.map->x_of(u.tile), y = m.map->y_of(u.tile);
      u.tile = at(m, x >= 4 + step ? x - step : x + step, y + step < 240 ? y + step : y - step);
      note_sea_move(sea, m, i);
    }
    // The ships near a tile, or near either of two: every listed ship within the
    // reach along both axes is among them, once each, in slot order.
    std::vector<u32> close;
    for (const u32 w : warships) {
      const u32 here = m.units[w].tile, centre = m.units[w].data.get_if<UnitData::Warship>()->patrol_center;
      for (const u32 reach : {0u, 61u, 150u, 270u}) {
        sea_ships_near(m, sea, here, reach, std::pair{centre, reach / 2}, close);
        EXPECT_TRUE(std::is_sorted(close.begin(), close.end()) &&
                    std::adjacent_find(close.begin(), close.end()) == close.end());
        const auto within = [&](u32 a, u32 b, u32 r) {
          const TileMap& map = *m.map;
          const i64 dx = i64{map.x_of(a)} - map.x_of(b), dy = i64{map.y_of(a)} - map.y_of(b);
          return std::abs(dx) <= r && std::abs(dy) <= r;
        };
        for (const u32 slot : sea.ships) {
          const u32 t = m.units[slot].tile;
          if (within(t, here, reach) || within(t, centre, reach / 2)) {
            EXPECT_TRUE(std::binary_search(close.begin(), close.end(), slot))
                << "ship " << slot << " near ship " << w << ", reach " << reach << ", moved up to " << far;
          }
        }
      }
    }
    const Positions positions = every_position(m);
    const Positions listed_positions = sea_positions(m, sea);
    for (const u32 w : warships) {
      m.units[w].data.get_if<UnitData::Warship>()->target = w % 3 == 0 ? std::optional<u32>(w + 1) : std::nullopt;
      for (const bool rockets : {false, true}) {
        m.realm_rules[m.units[w].owner].research = rockets ? 1u << static_cast<u32>(TechId::Rocketry) : 0u;
        for (const bool hunting : {false, true}) {
          for (const bool chasing : {false, true}) {
            const WarshipPlan near = warship_plan(m, w, ports, hunting, chasing, &listed_positions, &sea);
            EXPECT_EQ(near, warship_plan(m, w, ports, hunting, chasing, &positions))
                << "ship " << w << ", moved up to " << far << ", rockets " << rockets << ", hunting " << hunting
                << ", chasing " << chasing;
            combats += near.combat_found ? 1 : 0;
            chases += near.chase_found ? 1 : 0;
            merchants += near.merchant_found ? 1 : 0;
          }
        }
      }
    }
  }
  EXPECT_GT(combats, 0u);
  EXPECT_GT(chases, 0u);
  EXPECT_GT(merchants, 0u);
}

TEST_F(TwoCoasts, AFleetSpreadsOverTheLayerAroundItsPoint) {
  const u32 a = put_warship(m, 1, at(m, 20, 12));
  const u32 b = put_warship(m, 1, at(m, 40, 2));
  const u32 c = put_warship(m, 1, at(m, 40, 22));
  const u32 t = at(m, 30, 12);
  const std::vector<u32> fleet{c, a, b, a};
  ASSERT_EQ(send_fleet(m, 1, fleet, t), std::nullopt);
  EXPECT_EQ(ship(a).patrol_center, t);
  EXPECT_EQ(ship(b).patrol_center, at(m, 33, 9));   // the nearest of the rest to (40, 2), a diagonal
  EXPECT_EQ(ship(c).patrol_center, at(m, 33, 15));  // and to (40, 22)
  struct Case {
    std::vector<u32> units;
    u32 tile;
    const char* want;
  };
  for (const Case& k : {Case{{}, t, "no ships named"}, Case{std::vector<u32>(65, a), t, "too many ships in one order"},
                        Case{{a}, at(m, 0, 0), "warships need water"}, Case{{a, b, c}, at(m, 3, 3),
                                                                         "not enough water for this fleet"}}) {
    EXPECT_EQ(send_fleet(m, 1, k.units, k.tile), k.want);
  }
  // A held ship's post is a station no other ship is sent onto.
  ASSERT_EQ(set_ship_stance(m, 1, a, true), std::nullopt);
  const u32 post = ship(a).patrol_center;
  EXPECT_EQ(stationed_points(m, 1, std::vector<u32>{b}), (std::vector<u32>{post, ship(c).patrol_center}));
  ASSERT_EQ(send_fleet(m, 1, std::vector<u32>{b}, post), std::nullopt);
  EXPECT_EQ(ship(b).patrol_center, post - 3 * 64);  // the first free point of the layer, above
}

// A fleet order stands when one ship of it moves: an enemy's warship named
// beside an own one is refused alone; with none moved, the refusal is the
// last ship's own. Near a coast, the layer's points on land are passed over.
TEST_F(TwoCoasts, AFleetOrderStandsWhenOneShipMoves) {
  const u32 foe = put_warship(m, 2, at(m, 40, 12));
  const u32 own = put_warship(m, 1, at(m, 20, 12));
  const u32 t = at(m, 10, 12);  // two tiles off the west coast
  EXPECT_EQ(send_fleet(m, 1, std::vector<u32>{foe}, t), "not your warship");
  EXPECT_EQ(send_fleet(m, 1, std::vector<u32>{foe, 999}, t), "no such ship");
  EXPECT_EQ(ship(foe).patrol_center, at(m, 40, 12));
  ASSERT_EQ(send_fleet(m, 1, std::vector<u32>{foe, own}, t), std::nullopt);
  // The enemy's ship, served first, took the point itself and was refused;
  // the own one takes the nearest to it of the rest.
  EXPECT_EQ(ship(own).patrol_center, at(m, 13, 12));
  EXPECT_EQ(ship(foe).patrol_center, at(m, 40, 12));
}

TEST_F(TwoCoasts, TradeShipsSailAndPayByTheirVoyage) {
  std::vector<events::TradeCompleted> paid;
  for (u32 i = 0; i < 1500 && paid.empty(); ++i) {
    naval_tick(m);
    paid = collect<events::TradeCompleted>(m);
  }
  ASSERT_FALSE(paid.empty());
  const f64 len = 48.0;  // the route from (8, 5) to (55, 5), both ends counted
  const f64 g = 50.0 * len + 75000.0 / (1.0 + det_exp(-0.03 * (len - 300.0)));
  EXPECT_EQ(paid[0].gold, g);
  EXPECT_EQ(paid[0].by, UnitKind::TradeShip);
  EXPECT_NE(paid[0].from, paid[0].to);
  EXPECT_EQ(m.players[paid[0].to].gold, (paid[0].to == 1 ? 600'000.0 : 0.0) + g);
  // At war no port sends, and a ship that arrives pays nothing.
  declare_war(m, 1, 2);
  EXPECT_FALSE(can_trade(m, 1, 2));
  EXPECT_EQ(port_trade_income(m, at(m, 7, 5)), 0.0);
  m.attacks.front().finished = true;
  EXPECT_TRUE(can_trade(m, 1, 2));
  EXPECT_GT(port_trade_income(m, at(m, 7, 5)), 0.0);
  EXPECT_EQ(merchant_cap(m, 1, at(m, 7, 5), 0), 2u);
}

// How many trade ships a realm keeps at sea before a port sends another: two
// a level (a level of 0 counts as 1), three under an active Free Port, and half
// as many again for Greece when cultures are on.
TEST_F(TwoCoasts, APortsShipCapByLevelFreePortAndGreece) {
  struct Case {
    u32 level;
    bool free_port;
    bool greek;
    bool cultures;
    u32 cap;
  };
  const std::vector<Case> cases{
      {0, false, false, true, 2}, {1, false, false, true, 2}, {3, false, false, true, 6}, {1, true, false, true, 3},
      {1, true, true, true, 4},   {2, false, true, true, 6},  {1, false, true, false, 2},
  };
  for (const Case& c : cases) {
    m.picks = {};
    if (c.free_port) {
      m.picks[west_port_tile()] = PickEntry{.serial = unit_id_of(m, west_port), .kind = PickKind::FreePort};
    }
    m.players[1].culture = c.greek ? Culture::Greece : Culture::None;
    m.settings.cultures = c.cultures;
    EXPECT_EQ(merchant_cap(m, 1, west_port_tile(), c.level), c.cap)
        << c.level << " " << c.free_port << " " << c.greek << " " << c.cultures;
  }
  // A Free Port chosen for a later tick is not in force yet.
  m.players[1].culture = Culture::None;
  m.picks[west_port_tile()] =
      PickEntry{.active_at = m.tick + 1, .serial = unit_id_of(m, west_port), .kind = PickKind::FreePort};
  EXPECT_EQ(merchant_cap(m, 1, west_port_tile(), 1), 2u);
}

// Who may trade: never with oneself, an outsider, an absent realm, across an
// embargo laid by either side or an unfinished attack of either on the other.
TEST_F(TwoCoasts, WhoMayTrade) {
  struct Case {
    const char* what;
    std::function<void(Match&)> set;
    u16 a, b;
    bool trade;
  };
  const Case cases[] = {
      {"two seated realms", [](Match&) {}, 1, 2, true},
      {"a realm and itself", [](Match&) {}, 1, 1, false},
      {"the first attacks the second", [](Match& k) { declare_war(k, 1, 2); }, 1, 2, false},
      {"the second attacks the first", [](Match& k) { declare_war(k, 2, 1); }, 1, 2, false},
      {"a finished attack",
       [](Match& k) {
         declare_war(k, 2, 1);
         k.attacks.back().finished = true;
       },
       1, 2, true},
      {"the first's embargo", [](Match& k) { k.diplomacy->blocked_pairs[{1, 2}] = 0; }, 1, 2, false},
      {"the second's embargo", [](Match& k) { k.diplomacy->blocked_pairs[{2, 1}] = 0; }, 1, 2, false},
      {"an outsider", [](Match& k) { k.players[2].outsider = true; }, 1, 2, false},
      {"a realm not seated", [](Match& k) { k.players[2].seated = false; }, 1, 2, false},
      {"a dead realm", [](Match& k) { k.players[1].alive = false; }, 1, 2, false},
  };
  for (const Case& c : cases) {
    Match k = m;
    c.set(k);
    EXPECT_EQ(can_trade(k, c.a, c.b), c.trade) << c.what;
    EXPECT_EQ(can_trade(k, c.b, c.a), c.trade) << c.what;
  }
}

// A port's expected trade income a minute: its sending chance (level, at
// least 1; the number of trade ships at sea; a Free Port in force; Greece
// with cultures) times the mean voyage to the ports it may trade with.
TEST_F(TwoCoasts, APortsTradeIncomeByItsSendingChanceAndPartners) {
  const auto voyage = [](f64 w) { return 50.0 * w + 75000.0 / (1.0 + std::exp(-0.03 * (w - 300.0))); };
  const auto rate = [](f64 n) {
    const f64 s1 = 1.0 - 1.0 / (1.0 + std::exp(-(n - 230.0) * std::log(2.0) / 50.0));
    const f64 s2 = 0.25 * (1.0 - 1.0 / (1.0 + std::exp(-(n - 800.0) * std::log(2.0) / 100.0)));
    return std::max(s1, s2) * (1.0 + 0.45 * std::exp(-n / 120.0)) * 0.01;
  };
  EXPECT_NEAR(rate(0.0), 0.0139, 0.0001);  // a level-1 port with no trade ship at sea
  const u32 west = west_port_tile();
  const f64 to_east = tile_distance(*m.map, west, m.units[east_port].tile);
  const f64 base = rate(0.0) * voyage(to_east) * 600.0;
  struct Case {
    const char* what;
    std::function<void(Match&)> set;
    f64 want;
  };
  const Case cases[] = {
      {"one partner", [](Match&) {}, base},
      {"level 0 counts as 1",
       [this](Match& k) { k.units[west_port].data.get_if<UnitData::Structure>()->level = 0; }, base},
      {"level 3", [this](Match& k) { k.units[west_port].data.get_if<UnitData::Structure>()->level = 3; }, 3 * base},
      {"a Free Port in force",
       [this, west](Match& k) {
         k.picks[west] = PickEntry{.serial = unit_id_of(k, west_port), .kind = PickKind::FreePort};
       },
       1.5 * base},
      {"a Free Port chosen for later",
       [this, west](Match& k) {
         k.picks[west] = PickEntry{.active_at = k.tick + 1, .serial = unit_id_of(k, west_port), .kind = PickKind::FreePort};
       },
       base},
      {"Greece with cultures",
       [](Match& k) {
         k.settings.cultures = true;
         k.players[1].culture = Culture::Greece;
       },
       1.5 * base},
      {"Greece without cultures", [](Match& k) { k.players[1].culture = Culture::Greece; }, base},
      {"a trade ship at sea", [](Match& k) { put_unit(k, 2, UnitKind::TradeShip, at(k, 30, 12), UnitData::TradeShip{}); },
       rate(1.0) * voyage(to_east) * 600.0},
      {"a second partner nearer",
       [](Match& k) { put_port(k, 2, at(k, 56, 20)); },
       rate(0.0) * (voyage(to_east) + voyage(tile_distance(*m.map, west, at(m, 56, 20)))) / 2.0 * 600.0},
      {"an own port is no partner", [](Match& k) { put_port(k, 1, at(k, 7, 20)); }, base},
      {"the only partner embargoed", [](Match& k) { k.diplomacy->blocked_pairs[{2, 1}] = 0; }, 0.0},
      {"at war with the only partner", [](Match& k) { declare_war(k, 1, 2); }, 0.0},
  };
  for (const Case& c : cases) {
    Match k = m;
    c.set(k);
    const f64 got = port_trade_income(k, west);
    EXPECT_NEAR(got, c.want, 1e-9 * std::max(1.0, c.want)) << c.what;
  }
  // No live Port on the tile: nothing.
  EXPECT_EQ(port_trade_income(m, at(m, 30, 12)), 0.0);
  Match k = m;
  k.units[west_port].alive = false;
  EXPECT_EQ(port_trade_income(k, west), 0.0);
}

// A port at its realm's cap (the realm's ships against one port's cap) draws
// nothing; a port below it draws once a tick, and with no partner it may trade
// with, never a second time, however often the draw says it sends.
TEST(MerchantsOut, APortDrawsOnlyBelowItsCapAndOnceWithoutAPartner) {
  for (const u32 ships : {2u, 1u}) {
    Match m = testing::sea_match(testing::two_coasts(), 2);
    put_port(m, 1, at(m, 7, 5));
    put_port(m, 1, at(m, 7, 12));
    for (u32 i = 0; i < ships; ++i) {
      put_unit(m, 1, UnitKind::TradeShip, at(m, 30, 5 + i),
               UnitData::TradeShip{.path = {at(m, 30, 5 + i), at(m, 31, 5 + i)}, .held_until = 100'000});
    }
    MatchRng want = m.rng;
    for (u32 tick = 0; tick < 2000; ++tick) {
      naval_tick(m);
      if (ships < 2) {
        want.uniform();
        want.uniform();
      }
    }
    EXPECT_EQ(m.rng, want) << ships;
    EXPECT_EQ(std::count_if(m.units.begin(), m.units.end(), [](const Unit& u) { return u.kind == UnitKind::TradeShip; }),
              ships);
  }
}

// A trade ship held by a warning shot until tick 500 stays put before it and
// sails on at it.
TEST_F(TwoCoasts, AHeldTradeShipSailsAgainWhenItsHoldEnds) {
  const u32 s = put_unit(m, 1, UnitKind::TradeShip, at(m, 30, 5),
                         UnitData::TradeShip{.path = {at(m, 30, 5), at(m, 31, 5), at(m, 32, 5)}, .held_until = 500});
  m.players[1].alive = false;  // so that no port sends ships of its own
  m.players[2].alive = false;
  m.tick = 498;
  naval_tick(m);  // tick 499
  EXPECT_EQ(m.units[s].tile, at(m, 30, 5));
  naval_tick(m);  // tick 500
  EXPECT_EQ(m.units[s].tile, at(m, 31, 5));
}

// What a trade ship pays on arrival, to whom, and what it tells.
TEST(TradeShips, ATradeShipPaysOnArrivalToWhomTheRulesSay) {
  struct Case {
    const char* name;
    std::function<void(Match&, u32 east)> set;
    std::optional<std::pair<u16, u16>> told;  // from, to
    f64 west_gets, east_gets;                 // in shares of the voyage's value
    bool at_port;
  };
  const std::vector<Case> cases{
      {"between two trading realms", [](Match&, u32) {}, std::pair<u16, u16>{1, 2}, 1.0, 1.0, true},
      {"at a port the sender has taken", [](Match& m, u32 e) { m.units[e].owner = 1; }, std::pair<u16, u16>{1, 1}, 1.0,
       0.0, true},
      {"after war broke out", [](Match& m, u32) { declare_war(m, 2, 1); }, std::nullopt, 0.0, 0.0, true},
      {"an outsider at its own port", [](Match& m, u32 e) {
         m.players[1].outsider = true;
         m.units[e].owner = 1;
       }, std::pair<u16, u16>{1, 1}, 0.0, 0.0, true},
      {"to North Korea", [](Match& m, u32) { m.players[2].culture = Culture::NorthKorea; }, std::pair<u16, u16>{1, 2},
       1.0, 0.85, true},
      {"at a port since destroyed", [](Match& m, u32 e) { m.units[e].alive = false; }, std::pair<u16, u16>{1, 2}, 1.0,
       1.0, false},
      {"from a realm no longer alive", [](Match& m, u32) { m.players[1].alive = false; }, std::nullopt, 0.0, 0.0, true},
  };
  const f64 len = 100.0;
  const f64 g = 50.0 * len + 75000.0 / (1.0 + det_exp(-0.03 * (len - 300.0)));
  for (const Case& c : cases) {
    Match k = testing::sea_match(testing::two_coasts(), 2);
    put_port(k, 1, at(k, 7, 5));
    const u32 east = put_port(k, 2, at(k, 56, 5));
    set_flow_log(k, true);
    const u32 ship = put_unit(k, 1, UnitKind::TradeShip, at(k, 54, 5),
                              UnitData::TradeShip{.path = {at(k, 53, 5), at(k, 54, 5)},
                                                  .step = 1,
                                                  .dest_owner = 2,
                                                  .dest_port = east,
                                                  .route_len = len});
    c.set(k, east);
    // No port sends a ship of its own in this tick.
    k.navy->blockades = {{at(k, 7, 5), 2}, {at(k, 56, 5), 1}};
    naval_tick(k);
    EXPECT_FALSE(k.units[ship].alive) << c.name;
    const std::vector<events::TradeCompleted> told = collect<events::TradeCompleted>(k);
    if (c.told) {
      const u32 place = c.at_port ? at(k, 56, 5) : at(k, 54, 5);
      EXPECT_EQ(told, (std::vector<events::TradeCompleted>{{.from = c.told->first,
                                                             .to = c.told->second,
                                                             .gold = g,
                                                             .tile = place,
                                                             .by = UnitKind::TradeShip}}))
          << c.name;
    } else {
      EXPECT_TRUE(told.empty()) << c.name;
    }
    EXPECT_EQ(k.players[1].gold, c.west_gets * g) << c.name;
    EXPECT_EQ(k.players[2].gold, c.east_gets * g) << c.name;
    std::vector<FlowRecord> flows;
    if (c.west_gets > 0.0) flows.push_back(FlowRecord{.kind = 3, .flag = 2, .a = 1, .amounts = {c.west_gets * g}});
    if (c.east_gets > 0.0) flows.push_back(FlowRecord{.kind = 3, .flag = 2, .a = 2, .amounts = {c.east_gets * g}});
    const std::span<const FlowRecord> logged = k.flow_log.whole_records();
    EXPECT_EQ(std::vector<FlowRecord>(logged.begin(), logged.end()), flows) << c.name;
  }
}

TEST_F(TwoCoasts, ABoatCrossesLandsAndAttacksFromTheBeach) {
  ASSERT_EQ(launch_landing_boat(m, 1, at(m, 61, 12)), std::nullopt);
  const auto launched = collect<events::BoatLaunched>(m);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0].tile, at(m, 56, 12));  // the enemy's nearest shore
  EXPECT_EQ(m.players[1].troops, 8'000.0);
  const u32 boat = static_cast<u32>(m.units.size() - 1);
  EXPECT_EQ(m.units[boat].tile, at(m, 8, 5));  // set out from beside the port
  const auto landed = run_until_event<events::BoatLanded>(launched[0].eta_ticks + 1);
  ASSERT_EQ(landed.size(), 1u);
  EXPECT_EQ(landed[0], (events::BoatLanded{.owner = 1, .tile = at(m, 56, 12), .troops = 2'000.0}));
  EXPECT_EQ(m.tile_owner[at(m, 56, 12)], 1);
  ASSERT_EQ(m.attacks.size(), 1u);
  EXPECT_EQ(m.attacks[0].attacker, 1);
  EXPECT_EQ(m.attacks[0].target, 2);
  EXPECT_NE(m.attacks[0].flags & ATTACK_LANDING, 0u);
  EXPECT_FALSE(m.units[boat].alive);
}

// The landing a boat would find is refused on land nobody may land on: a
// closed tile or one inside a wild circle, as off the map or on the sea.
TEST_F(TwoCoasts, ALandingRouteIsNoneOnClosedOrWildLand) {
  const u32 beach = at(m, 61, 12);
  ASSERT_TRUE(landing_route(m, 1, beach).has_value());
  struct Case {
    const char* name;
    std::function<void(Match&)> setup;
  };
  const std::vector<Case> cases = {
      {"closed", [&](Match& x) { x.closed_on = 1; x.closed_mask[beach] = 2; }},
      {"in a wild circle",
       [](Match& x) {
         x.scenario_state = ScenarioState{};
         x.scenario_state->wild.push_back({.x = 61, .y = 12, .radius = 0});
       }},
  };
  for (const Case& c : cases) {
    Match copy = m;
    c.setup(copy);
    EXPECT_EQ(landing_route(copy, 1, beach), std::nullopt) << c.name;
  }
  EXPECT_EQ(landing_route(m, 1, at(m, 30, 5)), std::nullopt);  // the sea
  EXPECT_EQ(landing_route(m, 1, m.map->tile_count()), std::nullopt);
}

// Where a boat would set out from, asked between ticks: the launch that the
// boat's plan finds, or none where the plan is refused, and the match's search
// records (and so its state) untouched by the asking.
TEST_F(TwoCoasts, TheLaunchTileOfALandingIsAskedWithoutTouchingTheMatch) {
  const u32 gen = m.navy->sea_router.generation;
  const u64 hash = match_state_hash(m);
  EXPECT_EQ(boat_launch_tile(m, 1, at(m, 61, 12)), west_port_tile()) << "beside the port";
  const struct {
    const char* what;
    u16 realm;
    u32 tile;
  } cases[] = {
      {"the enemy's coast", 1, at(m, 61, 12)},
      {"inland, landing on the nearest shore", 1, at(m, 63, 20)},
      {"from the east", 2, at(m, 3, 12)},
      {"the sea", 1, at(m, 30, 5)},
      {"off the map", 1, static_cast<u32>(m.map->tile_count())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Match planned = m;
    std::optional<u32> want;
    if (c.tile < m.map->tile_count()) {
      const BoatPlan plan = plan_boat(planned, c.realm, c.tile);
      if (!plan.refusal) want = plan.launch_land;
    }
    EXPECT_EQ(boat_launch_tile(m, c.realm, c.tile), want) << "as the boat's own plan finds it";
    EXPECT_EQ(m.navy->sea_router.generation, gen) << "the router's marks are not used";
    EXPECT_EQ(match_state_hash(m), hash);
  }
}

// With the flow log on, an accepted launch leaves its receipt; an outsider's
// landing leaves one per tile fought for and one for the attack it opened,
// naming that attack's events in the tick's list.
// The receipt's flag marks a Greek boat launched with the Heritage research,
// unless the match switches Heritage off; with the log off there is none.
TEST_F(TwoCoasts, ABoatsReceiptMarksTheGreekShipwrights) {
  struct Case {
    const char* name;
    bool heritage_researched, heritage_off, log_on;
    std::optional<u8> flag;
  };
  const Case cases[] = {
      {"Greek with Heritage", true, false, true, 1},
      {"Heritage switched off", true, true, true, 0},
      {"Greek without Heritage", false, false, true, 0},
      {"log off", true, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Match sea = testing::sea_match(testing::two_coasts(), 2);
    put_port(sea, 1, at(sea, 7, 5));
    put_port(sea, 2, at(sea, 56, 5));
    sea.settings.cultures = true;
    sea.players[1].culture = Culture::Greece;
    sea.settings.part3_off.heritage = c.heritage_off;
    if (c.heritage_researched) sea.realm_rules[1].research |= 1u << static_cast<u32>(TechId::Heritage);
    set_flow_log(sea, c.log_on);
    ASSERT_EQ(launch_landing_boat(sea, 1, at(sea, 61, 12)), std::nullopt);
    if (!c.flag) {
      EXPECT_FALSE(sea.flow_log_on);
      EXPECT_TRUE(sea.flow_log.empty());
      continue;
    }
    ASSERT_EQ(sea.flow_log.whole_records().size(), 1u);
    EXPECT_EQ(sea.flow_log.whole_records()[0].flag, *c.flag);
  }
}

TEST_F(TwoCoasts, ALandingBoatsReceiptsInTheFlowLog) {
  for (const bool outsider : {false, true}) {
    SCOPED_TRACE(outsider ? "an outsider's boat" : "a realm's boat");
    Match sea = testing::sea_match(testing::two_coasts(), 2);
    put_port(sea, 1, at(sea, 7, 5));
    put_port(sea, 2, at(sea, 56, 5));
    sea.players[1].outsider = outsider;
    set_flow_log(sea, true);
    ASSERT_EQ(launch_landing_boat(sea, 1, at(sea, 61, 12)), std::nullopt);
    const u32 boat = static_cast<u32>(sea.units.size() - 1);
    const std::span<const FlowRecord> launch = sea.flow_log.whole_records();
    ASSERT_EQ(launch.size(), 1u);
    EXPECT_EQ(launch[0].kind, FLOW_BOAT_LAUNCH);
    EXPECT_EQ(launch[0].a, 1);
    EXPECT_EQ(launch[0].words[0], sea.tick);
    EXPECT_EQ(launch[0].words[1], unit_id_of(sea, boat));
    EXPECT_EQ(launch[0].b, sea.units[boat].data.get_if<UnitData::Transport>()->target);
    EXPECT_EQ(launch[0].words[2], at(sea, 61, 12)) << "the tile the order named";
    EXPECT_EQ(launch[0].words[3], sea.units[boat].data.get_if<UnitData::Transport>()->landing);
    EXPECT_EQ(launch[0].flag, 0) << "no Greek shipwrights";
    EXPECT_EQ(launch[0].amounts[0], 2'000.0);
    EXPECT_EQ(sea.flow_log.tile_changes(), 0u) << "the launch is no tile change";

    std::vector<FlowRecord> fights, opened;
    while (sea.units[boat].alive && sea.tick < 200) {
      sea.flow_log.clear();
      naval_tick(sea);
    }
    for (const FlowRecord& r : sea.flow_log.whole_records()) {
      if (r.kind == FLOW_LANDING_FIGHT) fights.push_back(r);
      if (r.kind == FLOW_BOAT_LANDED) opened.push_back(r);
    }
    ASSERT_EQ(collect<events::BoatLanded>(sea).size(), 1u);
    if (!outsider) {
      EXPECT_TRUE(fights.empty());
      EXPECT_TRUE(opened.empty());
      continue;
    }
    ASSERT_FALSE(fights.empty());
    for (const FlowRecord& r : fights) {
      EXPECT_EQ(r.a, 1);
      EXPECT_EQ(r.b, 2);
      EXPECT_GT(r.amounts[0], 0.0) << "the landing side's loss";
      EXPECT_GE(r.amounts[1], 0.0) << "the defender's";
    }
    ASSERT_EQ(opened.size(), 1u);
    const u32 first = opened[0].words[1], end = opened[0].words[2];
    ASSERT_LT(first, end);
    ASSERT_LE(end, sea.events.size());
    EXPECT_TRUE(std::any_of(sea.events.begin() + first, sea.events.begin() + end, [](const Event& e) {
      const auto* started = e.get_if<events::AttackStarted>();
      return started != nullptr && started->attacker == 1;
    })) << "the range holds the attack's start";
  }
}

// The steps a landing boat has made after each of its first ticks: Greece
// sails three tiles every two ticks, a boat's own pace counts only while the
// Trireme Pens path is in the match.
TEST(LandingBoats, APaceOfTilesAndTicks) {
  struct Case {
    const char* name;
    bool greek;
    std::optional<std::pair<u32, u32>> pace;
    bool heritage_off;
    std::vector<u64> steps;
  };
  const std::vector<Case> cases{
      {"plain", false, std::nullopt, false, {1, 2, 3, 4}},
      {"Greece", true, std::nullopt, false, {1, 3, 4, 6}},
      {"its own pace", false, std::pair<u32, u32>{2, 1}, false, {2, 4, 6, 8}},
      {"its own pace without the path", false, std::pair<u32, u32>{2, 1}, true, {1, 2, 3, 4}},
      {"Greece with its own pace without the path", true, std::pair<u32, u32>{2, 1}, true, {1, 3, 4, 6}},
  };
  for (const Case& c : cases) {
    Match m = testing::sea_match(testing::two_coasts(), 2);
    m.settings.cultures = true;
    m.settings.part3_off.heritage = c.heritage_off;
    if (c.greek) m.players[1].culture = Culture::Greece;
    SeaRoute path;
    for (u32 x = 10; x < 40; ++x) path.push_back(at(m, x, 12));
    const u32 boat = put_unit(m, 1, UnitKind::Transport, path.front(),
                              UnitData::Transport{.path = path, .troops = 10.0, .returning = true, .pace = c.pace});
    for (const u64 want : c.steps) {
      naval_tick(m);
      const auto& b = *m.units[boat].data.get_if<UnitData::Transport>();
      EXPECT_EQ(b.step, want) << c.name;
      EXPECT_EQ(m.units[boat].tile, path[want]) << c.name;
    }
  }
  // A path of five tiles at one tile a tick: ashore on the fifth tick.
  Match m = testing::sea_match(testing::two_coasts(), 2);
  SeaRoute path;
  for (u32 x = 40; x < 45; ++x) path.push_back(at(m, x, 12));
  const u32 boat =
      put_unit(m, 1, UnitKind::Transport, path.front(), UnitData::Transport{.path = path, .troops = 10.0, .returning = true});
  for (u32 tick = 1; tick <= 4; ++tick) naval_tick(m);
  EXPECT_TRUE(m.units[boat].alive);
  naval_tick(m);
  EXPECT_FALSE(m.units[boat].alive);
}

// What a landing comes to, by whose land the beach is when the boat arrives.
// The east coast holds realm 2 (192 tiles) above, realm 3 (96 tiles) below it
// and free land at the bottom.
TEST(LandingBoats, WhatALandingComesTo) {
  std::vector<std::string> rows;
  for (u32 y = 0; y < 24; ++y) {
    const char east = y < 12 ? 'b' : y < 18 ? 'c' : '.';
    rows.push_back(std::string(8, 'a') + std::string(40, '~') + std::string(16, east));
  }
  enum class Ends { Home, Fights, Collapse };
  struct Case {
    const char* name;
    u32 x, y;  // the beach
    std::function<void(Match&)> set;
    Ends ends;
    u16 attacked;
  };
  const std::vector<Case> cases{
      {"its own land", 7, 5, [](Match&) {}, Ends::Home, 0},
      {"an ally", 48, 5, [](Match& m) { m.diplomacy->alliances.push_back(Alliance{.until = 99'999, .a = 2, .b = 1}); },
       Ends::Home, 0},
      {"a teammate", 48, 5,
       [](Match& m) {
         for (u16 r : {1, 2}) {
           m.players[r].in_team = true;
           m.players[r].team = 4;
         }
       },
       Ends::Home, 0},
      {"a realm at peace", 48, 5, [](Match&) {}, Ends::Fights, 2},
      {"a small realm without the flag", 48, 15, [](Match&) {}, Ends::Collapse, 0},
      {"free land", 48, 20, [](Match&) {}, Ends::Fights, 0},
  };
  for (const Case& c : cases) {
    Match m = testing::sea_match(rows, 3);
    c.set(m);
    const u32 beach = at(m, c.x, c.y);
    const u32 water = c.x == 7 ? at(m, 8, c.y) : at(m, 47, c.y);
    const u16 owner = m.tile_owner[beach];
    put_unit(m, 1, UnitKind::Transport, water,
             UnitData::Transport{.path = {water, water}, .step = 1, .troops = 3'000.0, .target = owner, .landing = beach});
    const f64 troops_before = m.players[1].troops;
    naval_tick(m);
    EXPECT_EQ(collect<events::BoatLanded>(m),
              (std::vector<events::BoatLanded>{{.owner = 1, .tile = beach, .troops = 3'000.0}}))
        << c.name;
    const auto fell = collect<events::PlayerConquered>(m);
    switch (c.ends) {
      case Ends::Home:
        EXPECT_EQ(m.players[1].troops, troops_before + 3'000.0) << c.name;
        EXPECT_TRUE(m.attacks.empty()) << c.name;
        EXPECT_EQ(m.tile_owner[beach], owner) << c.name;
        break;
      case Ends::Fights:
        ASSERT_EQ(m.attacks.size(), 1u) << c.name;
        EXPECT_EQ(m.attacks[0].attacker, 1) << c.name;
        EXPECT_EQ(m.attacks[0].target, c.attacked) << c.name;
        EXPECT_NE(m.attacks[0].flags & ATTACK_LANDING, 0u) << c.name;
        EXPECT_EQ(m.tile_owner[beach], 1) << c.name;
        EXPECT_TRUE(fell.empty()) << c.name;
        break;
      case Ends::Collapse:
        ASSERT_EQ(fell.size(), 1u) << c.name;
        EXPECT_EQ(fell[0].victim, 3) << c.name;
        EXPECT_EQ(fell[0].by, 1) << c.name;
        EXPECT_TRUE(m.attacks.empty()) << c.name;
        EXPECT_GT(m.players[1].troops, troops_before) << c.name << ": the troops left over come home";
        break;
    }
  }
}

TEST_F(TwoCoasts, ABoatTurnedBackBringsItsTroopsHome) {
  ASSERT_EQ(launch_landing_boat(m, 1, at(m, 56, 12)), std::nullopt);
  const u32 boat = static_cast<u32>(m.units.size() - 1);
  for (int i = 0; i < 5; ++i) naval_tick(m);
  ASSERT_EQ(retreat_boat(m, 1, boat), std::nullopt);
  EXPECT_EQ(retreat_boat(m, 1, boat), "already returning");
  EXPECT_EQ(retreat_boat(m, 2, boat), "not your landing boat");
  EXPECT_EQ(retreat_boat(m, 1, 999), "no such landing boat");
  for (int i = 0; i < 6 && m.units[boat].alive; ++i) naval_tick(m);
  EXPECT_FALSE(m.units[boat].alive);
  EXPECT_TRUE(collect<events::BoatLanded>(m).empty());
  EXPECT_EQ(m.players[1].troops, 10'000.0);
}

TEST_F(TwoCoasts, BoatRefusals) {
  struct Case {
    u32 tile;
    const char* want;
  };
  for (const Case c : {Case{at(m, 30, 5), "landing boats land on land"}, Case{at(m, 0, 5), "that is your own land"}}) {
    EXPECT_EQ(launch_landing_boat(m, 1, c.tile), c.want);
  }
  m.diplomacy->alliances.push_back(Alliance{.until = 100'000, .a = 1, .b = 2});
  EXPECT_EQ(launch_landing_boat(m, 1, at(m, 60, 5)), "break the alliance first");
  m.diplomacy->alliances.clear();
  m.players[1].troops = 4.0;  // a fifth is below one troop
  EXPECT_EQ(launch_landing_boat(m, 1, at(m, 60, 5)), "no troops");
  EXPECT_EQ(m.players[1].troops, 4.0);
  m.players[1].troops = 10'000.0;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(launch_landing_boat(m, 1, at(m, 60, 5)), std::nullopt);
  EXPECT_EQ(launch_landing_boat(m, 1, at(m, 60, 5)), "every landing boat is at sea");
}

// Where a boat sets out from and how long it sails, on a channel along which
// the enemy's shore lies at one end and the realm's coast and port further on:
// a port up to a quarter of the coast's distance further (at most 20) is taken
// over the nearest coast; a launch beside the landing has no way to sail.
TEST(LandingBoats, WhereABoatSetsOutAndItsWayThere) {
  struct Case {
    const char* what;
    std::vector<u32> coast;  // the realm's shore tiles on the row above the channel
    std::optional<u32> port;
    bool greek;
    u32 launch_x;
    u32 eta;
  };
  const Case cases[] = {
      {"the nearest coast, no port", {10}, std::nullopt, false, 10, 10},
      {"a port two further than the coast at 10", {10, 12}, 12, false, 12, 12},
      {"a port three further", {10, 13}, 13, false, 10, 10},
      {"Greece sails 1.5 tiles a tick", {10}, std::nullopt, true, 10, 7},
      {"Greece from the port", {10, 12}, 12, true, 12, 8},
  };
  for (const Case& c : cases) {
    std::vector<std::string> rows = {std::string(30, '.'), "bb" + std::string(28, '.'), std::string(30, '~'),
                                     std::string(30, '.'), std::string(30, '.')};
    for (u32 x : c.coast) rows[1][x] = 'a';
    Match m = testing::sea_match(rows, 2);
    if (c.port) put_port(m, 1, at(m, *c.port, 1));
    m.settings.cultures = c.greek;
    if (c.greek) m.players[1].culture = Culture::Greece;
    EXPECT_EQ(landing_route(m, 1, at(m, 0, 1)), (std::pair{at(m, 0, 1), at(m, c.launch_x, 1)})) << c.what;
    ASSERT_EQ(launch_landing_boat(m, 1, at(m, 0, 1)), std::nullopt) << c.what;
    const auto launched = collect<events::BoatLaunched>(m);
    ASSERT_EQ(launched.size(), 1u) << c.what;
    EXPECT_EQ(launched[0].eta_ticks, c.eta) << c.what;
    EXPECT_EQ(launched[0].target_owner, 2) << c.what;
    const auto* boat = m.units.back().data.get_if<UnitData::Transport>();
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->path.front(), at(m, c.launch_x, 2)) << c.what;
    EXPECT_EQ(boat->path.back(), at(m, 0, 2)) << c.what;
    EXPECT_EQ(boat->pace, std::nullopt) << c.what;
  }
  // The realm's own land touches the landing's sea tile: a route of one tile, no time at sea.
  std::vector<std::string> rows = {std::string(30, '.'), "bb" + std::string(28, '.'), std::string(30, '~'),
                                   "a" + std::string(29, '.'), std::string(30, '.')};
  Match m = testing::sea_match(rows, 2);
  EXPECT_EQ(landing_boat_refusal(m, 1, at(m, 0, 1)), std::nullopt) << "the forecast's check lets it go";
  ASSERT_EQ(launch_landing_boat(m, 1, at(m, 0, 1)), std::nullopt);
  EXPECT_EQ(collect<events::BoatLaunched>(m).at(0).eta_ticks, 0u);
  EXPECT_EQ(m.units.back().data.get_if<UnitData::Transport>()->path, SeaRoute{at(m, 0, 2)});
}

// A landing refused for want of a coast: the realm's has none, or only on a
// lake; the enemy's land touches no water. The pointer's forecast asks the
// same check first, between ticks, and is told the same.
TEST(LandingBoats, NoCoastToSailFromOrToLandOn) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::pair<u32, u32> click;
    const char* want;
  };
  const Case cases[] = {
      {"the realm holds no coast", {"......", ".a....", "......", "....bb", "~~~~~~"}, {4, 3},
       "you need a coast or a port"},
      {"a lake coast and the enemy on the ocean", {"-a....", "......", "......", "....bb", "~~~~~~"}, {4, 3},
       "no sea route"},
      {"an inland enemy clicked inland", {"......", ".b....", "......", "a~~~~~"}, {1, 1}, "no coast to land on"},
  };
  for (const Case& c : cases) {
    Match m = testing::sea_match(c.rows, 2);
    const f64 troops = m.players[1].troops;
    const u64 hash = match_state_hash(m);
    EXPECT_EQ(landing_boat_refusal(m, 1, at(m, c.click.first, c.click.second)), c.want) << c.what << ": forecast";
    EXPECT_EQ(match_state_hash(m), hash) << c.what << ": the question changes nothing";
    EXPECT_EQ(launch_landing_boat(m, 1, at(m, c.click.first, c.click.second)), c.want) << c.what;
    EXPECT_EQ(m.players[1].troops, troops) << c.what;
    EXPECT_TRUE(collect<events::BoatLaunched>(m).empty()) << c.what;
  }
}

TEST_F(TwoCoasts, AHarbourBatteryFiresOnEveryTenthTick) {
  const u32 boat = put_unit(m, 1, UnitKind::Transport, at(m, 40, 5),
                            UnitData::Transport{.path = {at(m, 40, 5), at(m, 41, 5)}, .troops = 20.0, .target = 2,
                                                .landing = at(m, 56, 6)});
  const u32 w = put_warship(m, 1, at(m, 40, 8));
  m.picks[at(m, 56, 5)] = PickEntry{.serial = east_port, .kind = PickKind::HarbourBattery};
  m.tick = 9;
  coast_batteries(m);
  EXPECT_TRUE(m.events.empty());
  m.tick = 10;
  m.events.clear();
  coast_batteries(m);  // no embargo between them: only the boat aimed at realm 2 is fired on
  EXPECT_EQ(m.units[boat].data.get_if<UnitData::Transport>()->troops, 19.0);
  EXPECT_EQ(collect<events::CoastFired>(m),
            (std::vector<events::CoastFired>{{.tile = at(m, 56, 5), .owner = 2, .at = at(m, 40, 5),
                                              .target_kind = CoastTarget::Transport}}));
  // An attack between the realms is not an embargo: the warship is still let be.
  declare_war(m, 1, 2);
  m.events.clear();
  coast_batteries(m);
  EXPECT_EQ(collect<events::CoastFired>(m)[0].target_kind, CoastTarget::Transport);
  EXPECT_EQ(ship(w).health, 1000.0);
  // Blocked against realm 1 (either way round), the battery also fires on its warship.
  m.diplomacy->blocked_pairs[{1, 2}] = 0;
  m.events.clear();
  coast_batteries(m);
  EXPECT_EQ(collect<events::CoastFired>(m)[0].target_kind, CoastTarget::Both);
  EXPECT_EQ(ship(w).health, 980.0);
}

}  // namespace
}  // namespace wq::sim
