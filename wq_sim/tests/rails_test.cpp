// Rails between stations and the trains on them, played through the match's
// step where the ride matters: links by distance and route, departures, fares,
// arms, the ride over hostile and free land, the four stops, and what capture,
// demolition, compaction and a realm's end do to rails and trains.

#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "wq_sim/bots/pick_queries.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/research_record.h"
#include "wq_sim/game/step.h"
#include "wq_sim/game/tick.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/rails/rail.h"
#include "wq_sim/rails/rail_choice.h"
#include "wq_sim/rails/trains.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::sim {
namespace {

using namespace testing;

// Plains 300 × 60 with a sea column at x = 150; realm 1 holds x 0-149, realm 2
// x 151-299. No realm has workers, so the only gold they earn is the trains'.
Match rail_world() {
  std::vector<std::string> rows(60, std::string(300, '.'));
  for (std::string& row : rows) row[150] = '~';
  Match m = war_match(map_from_rows(rows), 3);
  claim_rect(m, 1, 0, 0, 149, 59);
  claim_rect(m, 2, 151, 0, 299, 59);
  return m;
}

u32 station(Match& m, u16 owner, UnitKind kind, u32 x, u32 y, u32 level = 1) {
  return put_structure(m, owner, kind, at(m, x, y), level);
}

// The stations the rails join to the slot's station, in rail order.
std::vector<std::pair<u32, u32>> rail_ends(const Match& m) {
  std::vector<std::pair<u32, u32>> out;
  for (const Rail& r : m.rails) out.emplace_back(r.from, r.to);
  return out;
}

// A train of the realm at the start of the rail from `from` to `to`.
u32 put_train(Match& m, u16 owner, u32 from, u32 to, bool arms = false, u32 visited = 0) {
  UnitData::Train t;
  for (const Rail& r : m.rails) {
    if (r.from == from && r.to == to) t.path = r.path;
    if (r.from == to && r.to == from) t.path.assign(r.path.rbegin(), r.path.rend());
  }
  t.dest = to;
  t.arms = arms;
  t.visited = visited;
  return put_unit(m, owner, UnitKind::Train, t.path.front(), t);
}

struct Ride {
  std::vector<std::pair<u32, events::TrainArrived>> arrivals;  // (tick, event)
  std::vector<events::TroopsDelivered> troops;
  std::map<u16, f64> paid;  // train credits by realm
};

// Steps the match; the trains' credits are read from the flow log.
Ride ride(Match& m, u32 ticks) {
  Ride r;
  m.flow_log_on = true;
  for (u32 i = 0; i < ticks; ++i) {
    for (const Event& e : step_match(m, {})) {
      if (const auto* a = e.get_if<events::TrainArrived>()) r.arrivals.emplace_back(m.tick, *a);
      if (const auto* t = e.get_if<events::TroopsDelivered>()) r.troops.push_back(*t);
    }
    for (const FlowRecord& f : m.flow_log)
      if (f.kind == 3 && f.flag == 2) r.paid[f.a] += f.amounts[0];
  }
  return r;
}

TEST(Rails, StationsLinkByDistanceAndLandRoute) {
  struct Case {
    const char* what;
    u32 distance;
    bool hub;
    bool linked;
  };
  const Case cases[] = {
      {"14 tiles apart", 14, false, false}, {"15 tiles apart", 15, false, true},
      {"110 tiles apart", 110, false, true}, {"111 tiles apart", 111, false, false},
      {"111 tiles apart from a Freight Hub", 111, true, true},
  };
  for (const Case& c : cases) {
    Match m = rail_world();
    const u32 factory = station(m, 1, UnitKind::Factory, 10, 30);
    station(m, 1, UnitKind::City, 10 + c.distance, 30);
    if (c.hub) fit(m, factory, PickKind::FreightHub);
    connect_rails(m, factory, 2);
    ASSERT_EQ(m.rails.size(), c.linked ? 1u : 0u) << c.what;
    if (!c.linked) continue;
    const Rail& r = m.rails[0];
    EXPECT_EQ(r.path.front(), at(m, 10, 30)) << c.what;
    EXPECT_EQ(r.path.back(), at(m, 10 + c.distance, 30)) << c.what;
    EXPECT_EQ(m.rail_count[at(m, 12, 30)], 1) << c.what;
  }

  // Over the sea there is no land route: the nearest candidate is passed over
  // and the limit still lays two rails; a foreign station is no candidate, an
  // ally's is.
  Match m = rail_world();
  const u32 port = station(m, 1, UnitKind::Port, 140, 30);
  station(m, 2, UnitKind::City, 160, 30);  // across the sea
  station(m, 3, UnitKind::City, 140, 10);  // realm 3's, nowhere near its land
  const u32 ally_city = station(m, 2, UnitKind::Airport, 140, 55);
  const u32 own = station(m, 1, UnitKind::Factory, 110, 30);
  const u32 far = station(m, 1, UnitKind::City, 60, 30);
  ally(m, 1, 2);
  connect_rails(m, port, 2);
  EXPECT_EQ(rail_ends(m), (std::vector<std::pair<u32, u32>>{{port, ally_city}, {port, own}}));
  // A rail is laid once per pair; the limit counts new rails only.
  connect_rails(m, port, 4);
  EXPECT_EQ(rail_ends(m).back(), (std::pair<u32, u32>{port, far}));
  EXPECT_EQ(rails_at(m, port), 3u);
  EXPECT_EQ(m.rail_count[at(m, 125, 30)], 2);

  // A route runs along existing track, where a step costs least.
  Match t = rail_world();
  t.rail_count.assign(t.map->tile_count(), 0);
  for (u32 x = 10; x <= 50; ++x) t.rail_count[at(t, x, 31)] = 1;
  const auto path = rail_route(t, at(t, 10, 30), at(t, 50, 30), false, 0);
  ASSERT_TRUE(path);
  EXPECT_EQ((*path)[1], at(t, 10, 31));
  EXPECT_EQ((*path)[path->size() - 2], at(t, 50, 31));
}

TEST(Rails, BuildingAStationLinksItThroughTheOrders) {
  Match m = rail_world();
  m.players[1].gold = 1e9;
  const u32 city = station(m, 1, UnitKind::City, 10, 30);
  const Intent build{1, Action::Build{.kind = UnitKind::Factory, .tile = at(m, 40, 30)}};
  step_match(m, std::vector<Intent>{build});
  ASSERT_EQ(m.rails.size(), 1u);
  EXPECT_EQ(m.rails[0].to, city);
}

TEST(Trains, DeparturesDrawPerSlot) {
  struct Case {
    const char* what;
    bool hub;
    bool rail;
    f64 first;  // the first draw
  };
  // A level-3 Factory has three slots, each departing with 1/195 a tick; a
  // Freight Hub adds a fourth and makes it 1/210.
  const Case cases[] = {
      {"just under 1/195", false, true, 1.0 / 195.0 - 1e-9},
      {"just over 1/195", false, true, 1.0 / 195.0 + 1e-9},
      {"with a hub, just under 1/210", true, true, 1.0 / 210.0 - 1e-9},
      {"with a hub, just over 1/210", true, true, 1.0 / 210.0 + 1e-9},
      {"no rail: a draw per slot and no train", false, false, 1.0 / 300.0},
  };
  for (const Case& c : cases) {
    Match m = rail_world();
    const u32 factory = station(m, 1, UnitKind::Factory, 10, 30, 3);
    if (c.hub) fit(m, factory, PickKind::FreightHub);
    station(m, 1, UnitKind::City, 40, 30);
    if (c.rail) connect_rails(m, factory, 2);
    m.rng = rng_uniform(c.first);
    MatchRng expect = m.rng;
    const f64 chance = 1.0 / (c.hub ? 210.0 : 195.0);
    usize departed = 0;
    for (u32 slot = 0; slot < (c.hub ? 4u : 3u); ++slot) {
      if (!(chance > expect.uniform()) || !c.rail) continue;
      expect.below(1);
      departed += 1;
    }
    trains_phase(m);
    EXPECT_EQ(live_units(m, UnitKind::Train).size(), departed) << c.what;
    EXPECT_EQ(departed > 0, c.rail && c.first < chance) << c.what;
    EXPECT_EQ(m.rng, expect) << c.what;
  }
}

// A Factory's bays: its level (a level-0 one counts 1) and one more with a
// Freight Hub, none while it is unfinished; the realm's figure is 150 and 15 a
// bay, and a Factory's share of the trains a minute is its bays × 600 over it.
TEST(Trains, FactoryBaysAndTheRealmsFigure) {
  struct Case {
    const char* what;
    u32 level, pending;
    bool hub;
    u32 bays;
  };
  const Case cases[] = {{"level 0 with a hub", 0, 0, true, 2},
                        {"level 3", 3, 0, false, 3},
                        {"level 3 with a hub", 3, 0, true, 4},
                        {"unfinished", 2, 50, false, 0}};
  for (const Case& c : cases) {
    Match m = rail_world();
    EXPECT_EQ(realm_bay_figure(m, 1), 150.0) << c.what;
    const u32 factory = station(m, 1, UnitKind::Factory, 10, 30, c.level);
    m.units[factory].data.get_if<UnitData::Structure>()->pending = c.pending;
    if (c.hub) fit(m, factory, PickKind::FreightHub);
    const u32 tile = m.units[factory].tile;
    EXPECT_EQ(factory_bays(m, tile), c.bays) << c.what;
    const f64 figure = 150.0 + 15.0 * c.bays;
    EXPECT_EQ(realm_bay_figure(m, 1), figure) << c.what;
    EXPECT_EQ(factory_bay_share(m, tile), c.bays * 600.0 / figure) << c.what;
  }
  Match m = rail_world();
  const u32 city = station(m, 1, UnitKind::City, 10, 30);
  EXPECT_EQ(factory_bays(m, m.units[city].tile), 0u);
  EXPECT_EQ(factory_bay_share(m, at(m, 20, 30)), 0.0);  // no building
}

// Realm 1's City A (10, 30), City B (40, 30) and City C (70, 30) on one row,
// linked B-A and B-C.
struct Line {
  Match m = rail_world();
  u32 a = station(m, 1, UnitKind::City, 10, 30);
  u32 b = station(m, 1, UnitKind::City, 40, 30);
  u32 c = station(m, 1, UnitKind::City, 70, 30);
  Line() { connect_rails(m, b, 2); }  // B-A, then B-C, each along the row
};

TEST(Trains, RideAndFares) {
  struct Case {
    const char* what;
    std::function<void(Line&)> setup;
    bool arms;
    u32 ticks;
    f64 paid_1;  // to the train's realm
    f64 paid_2;  // to realm 2
    f64 troops_given;
    bool arrives;
  };
  const auto own = [](Line&) {};
  const auto ally_b = [](Line& l) {
    ally(l.m, 1, 2);
    l.m.units[l.b].owner = 2;
  };
  const auto foreign_b = [](Line& l) { l.m.units[l.b].owner = 2; };
  const Case cases[] = {
      {"own stop", own, false, 16, 10'000.0, 0.0, 0.0, true},
      {"an ally's stop pays both", ally_b, false, 16, 35'000.0, 35'000.0, 0.0, true},
      {"with Logistics", [](Line& l) { grant(l.m, 1, TechId::Logistics); }, false, 8, 15'000.0, 0.0, 0.0, true},
      {"a stop gone foreign pays 25000 to both and takes no arms", foreign_b, true, 16, 25'000.0, 25'000.0, 0.0,
       true},
      {"arms at a full realm pay in full",
       [](Line& l) { l.m.players[1].troops = 1e9; }, true, 16, 10'000.0, 0.0, 0.0, true},
      {"arms filling the room pay nothing",
       [](Line& l) { l.m.players[1].troops = 0.0; }, true, 16, 0.0, 0.0, 10'000.0, false},
      {"hostile land on the way ends the ride",
       [](Line& l) { claim_rect(l.m, 3, 26, 0, 26, 59); }, false, 16, 0.0, 0.0, 0.0, false},  // edge to edge: no pocket
      {"free land on the way does not",
       [](Line& l) { tile_owner_change(l.m, at(l.m, 26, 30), 0); }, false, 16, 10'000.0, 0.0, 0.0, true},
  };
  for (const Case& c : cases) {
    Line l;
    c.setup(l);
    put_train(l.m, 1, l.a, l.b, c.arms);
    l.m.rng = rng_uniform(0.99);  // no onward choice matters here
    const f64 troops = l.m.players[1].troops;
    Ride r = ride(l.m, c.ticks);
    EXPECT_DOUBLE_EQ(r.paid[1], c.paid_1) << c.what;
    EXPECT_DOUBLE_EQ(r.paid[2], c.paid_2) << c.what;
    EXPECT_EQ(r.arrivals.size(), c.arrives ? 1u : 0u) << c.what;
    if (c.arrives) {
      EXPECT_EQ(r.arrivals[0].second.gold, c.paid_1) << c.what;
    }
    if (c.troops_given > 0.0) {
      ASSERT_EQ(r.troops.size(), 1u) << c.what;
      EXPECT_DOUBLE_EQ(r.troops[0].troops, c.troops_given) << c.what;
      EXPECT_GE(l.m.players[1].troops, troops + c.troops_given) << c.what;
    } else {
      EXPECT_TRUE(r.troops.empty()) << c.what;
    }
  }
}

// A crate train stopping at a City of a Polish realm that holds 11 crates brings
// the twelfth; the armoury turns them into a charge at the stop, unless the
// realm's charges are full, when the twelve crates wait.
TEST(Trains, TheTwelfthCrateChargesThePolishArmouryAtTheStop) {
  struct Case {
    const char* what;
    u8 charges;
    u8 charges_after;
    bool crates_left;
  };
  const Case cases[] = {
      {"room for a charge", 1, 2, false},
      {"charges full", 3, 3, true},
  };
  for (const Case& c : cases) {
    Line l;
    l.m.settings.cultures = true;
    set_realm_culture(l.m, 1, Culture::Poland);
    item_charges(l.m.players[1]) = c.charges;
    l.m.research->culture_counts[1] = 11;
    const u32 slot = put_train(l.m, 1, l.a, l.b);
    auto& train = *l.m.units[slot].data.get_if<UnitData::Train>();
    train.wing = Wing::Crate;
    train.step = train.path.size() - 1;  // the stop comes with this phase
    l.m.events.clear();
    trains_phase(l.m);
    std::vector<Event> armoury;
    for (const Event& e : l.m.events) {
      if (e.get_if<events::CrateDelivered>() != nullptr || e.get_if<events::ArmouryCharged>() != nullptr) {
        armoury.push_back(e);
      }
    }
    ASSERT_FALSE(armoury.empty()) << c.what;
    ASSERT_NE(armoury[0].get_if<events::CrateDelivered>(), nullptr) << c.what;
    EXPECT_EQ(*armoury[0].get_if<events::CrateDelivered>(),
              (events::CrateDelivered{.owner = 1, .crates = 12, .tile = l.m.units[l.b].tile}))
        << c.what;
    if (c.crates_left) {
      EXPECT_EQ(armoury.size(), 1u) << c.what;
      EXPECT_EQ(l.m.research->culture_counts.at(1), 12) << c.what;
    } else {
      ASSERT_EQ(armoury.size(), 2u) << c.what;
      ASSERT_NE(armoury[1].get_if<events::ArmouryCharged>(), nullptr) << c.what;
      EXPECT_EQ(*armoury[1].get_if<events::ArmouryCharged>(), (events::ArmouryCharged{.owner = 1, .charges = c.charges_after}))
          << c.what;
      EXPECT_EQ(l.m.research->culture_counts.count(1), 0u) << c.what;
    }
    EXPECT_EQ(item_charges(l.m.players[1]), c.charges_after) << c.what;
  }
}

TEST(Trains, PathTimesAndStops) {
  // A 3-tile path is done in two ticks, in one with Logistics.
  for (const bool logistics : {false, true}) {
    Match m = rail_world();
    const u32 a = station(m, 1, UnitKind::City, 10, 30);
    const u32 b = station(m, 1, UnitKind::City, 12, 30);
    m.rails.push_back(Rail{.path = {at(m, 10, 30), at(m, 11, 30), at(m, 12, 30)}, .from = a, .to = b});
    if (logistics) grant(m, 1, TechId::Logistics);
    put_train(m, 1, a, b);
    const Ride r = ride(m, 2);
    ASSERT_EQ(r.arrivals.size(), 1u);
    EXPECT_EQ(r.arrivals[0].first, logistics ? 1u : 2u);
  }

  // Back and forth on A-B-C: four stops, then the train is gone.
  Line l;
  const u32 train = put_train(l.m, 1, l.a, l.b);
  const Ride r = ride(l.m, 200);
  ASSERT_EQ(r.arrivals.size(), 4u);
  EXPECT_EQ(r.arrivals[0].second.tile, at(l.m, 40, 30));
  EXPECT_NE(r.arrivals[1].second.tile, at(l.m, 40, 30));
  EXPECT_FALSE(l.m.units[train].alive);
}

TEST(Rails, CaptureDemolitionCompactionAndTheRealmsEnd) {
  // A captured station loses its rails and trains and is linked for its new owner.
  {
    Line l;
    const u32 theirs = station(l.m, 2, UnitKind::City, 40, 10);
    const u32 bound = put_train(l.m, 1, l.a, l.b);
    claim_rect(l.m, 2, 40, 30, 40, 30);
    EXPECT_EQ(l.m.units[l.b].owner, 2);
    EXPECT_FALSE(l.m.units[bound].alive);
    EXPECT_EQ(rail_ends(l.m), (std::vector<std::pair<u32, u32>>{{l.b, theirs}}));
  }
  // A demolished station's rails and trains go.
  {
    Line l;
    const u32 bound = put_train(l.m, 1, l.a, l.b);
    step_match(l.m, std::vector<Intent>{{1, Action::Demolish{.unit = l.b}}});
    EXPECT_TRUE(l.m.rails.empty());
    EXPECT_FALSE(l.m.units[bound].alive);
    EXPECT_EQ(l.m.rail_count[at(l.m, 20, 30)], 0);
  }
  // Compaction moves rail ends and trains' stops with their stations and takes
  // up a rail whose station went without taking its rails.
  {
    Line l;
    const u32 d = station(l.m, 1, UnitKind::City, 100, 30);
    connect_rails(l.m, d, 1);  // D-C
    l.m.units[l.a].alive = false;  // A went by a way that left its rail
    put_train(l.m, 1, l.b, l.c);
    compact_units(l.m);
    // B, C, D and the train move up one place; the rail B-A is taken up and the
    // last rail moves into its place.
    EXPECT_EQ(rail_ends(l.m), (std::vector<std::pair<u32, u32>>{{2, 1}, {0, 1}}));
    const auto trains = live_units(l.m, UnitKind::Train);
    ASSERT_EQ(trains.size(), 1u);
    EXPECT_EQ(l.m.units[trains[0]].data.get_if<UnitData::Train>()->dest, 1u);
    EXPECT_EQ(l.m.rail_count[at(l.m, 20, 30)], 0);
    EXPECT_EQ(l.m.rail_count[at(l.m, 55, 30)], 1);
  }
  // A realm that leaves the match takes its rails along.
  {
    Line l;
    eliminate_realm(l.m, 1);
    EXPECT_TRUE(l.m.rails.empty());
  }
}

TEST(Rails, AFreightHubComingIntoForceLinksItsFactoryUpToFourRails) {
  Match m = rail_world();
  const u32 factory = station(m, 1, UnitKind::Factory, 60, 30);
  for (const auto& [x, y] : {std::pair{60u, 5u}, {60u, 55u}, {20u, 30u}, {100u, 30u}, {140u, 30u}}) {
    station(m, 1, UnitKind::City, x, y);
  }
  connect_rails(m, factory, 1);
  ASSERT_EQ(rails_at(m, factory), 1u);
  fit(m, factory, PickKind::FreightHub);
  m.picks[m.units[factory].tile].active_at = m.tick + 1;
  picks_stage(m);
  EXPECT_EQ(rails_at(m, factory), 1u) << "not in force yet";
  m.tick += 1;
  picks_stage(m);
  EXPECT_EQ(rails_at(m, factory), 4u);
  m.tick += 1;
  m.rails.pop_back();
  picks_stage(m);
  EXPECT_EQ(rails_at(m, factory), 3u) << "only in the tick it comes into force";
}

TEST(Rails, TheComputersQuestions) {
  Match m = rail_world();
  const u32 factory = station(m, 1, UnitKind::Factory, 60, 30);
  EXPECT_EQ(factory_path_choice(m, 1, factory), PickKind::Foundry);  // nothing to link
  station(m, 1, UnitKind::City, 60, 5);
  station(m, 1, UnitKind::City, 60, 45);
  EXPECT_EQ(factory_path_choice(m, 1, factory), PickKind::Foundry);  // two new links are not enough
  station(m, 1, UnitKind::Port, 140, 30);
  EXPECT_EQ(factory_path_choice(m, 1, factory), PickKind::FreightHub);
  connect_rails(m, factory, 4);
  EXPECT_EQ(factory_path_choice(m, 1, factory), PickKind::Foundry);  // linked already
  for (const u32 x : {55u, 58u, 62u}) fit(m, station(m, 1, UnitKind::Factory, x, 31), PickKind::Foundry);
  EXPECT_EQ(factory_path_choice(m, 1, factory), std::nullopt);  // three Foundries stand
  m.settings.part3_off.factory_lab = true;
  EXPECT_EQ(factory_path_choice(m, 1, factory), std::nullopt);

  // Realm 1's border is the sea shore at x = 149 and, once realm 3 takes a tile
  // inside, the ring around that tile, which is no shore.
  EXPECT_EQ(border_distance_sq(m, m.units[factory].tile, 1, false), 89u * 89u);
  tile_owner_change(m, at(m, 70, 30), 3);
  EXPECT_EQ(border_distance_sq(m, m.units[factory].tile, 1, false), 9u * 9u);
  EXPECT_EQ(border_distance_sq(m, m.units[factory].tile, 1, true), 89u * 89u);
  EXPECT_EQ(border_distance_sq(m, m.units[factory].tile, 3, true), std::nullopt);
}

}  // namespace
}  // namespace wq::sim
