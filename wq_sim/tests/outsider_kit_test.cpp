// The outsiders' arrival kits: how large they are, which tiles may take a kit
// structure, and the kits built for a door, an island and a landing.
#include "wq_sim/outsiders/outsider_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/outsiders/outsider_clock.h"
#include "wq_sim/testing/drawn_realms.h"
#include "wq_sim/war/closed.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::drawn_realms;
using events::OutsiderKit;

// Realm `outsider` of the drawing arrived at `arrival` as the only cast member,
// coming as `how`; its home tiles are the tiles it holds.
void arrive(Match& m, u16 outsider, Entry how, u32 arrival, Strength strength = Strength::Scaled,
            std::vector<Position> places = {}) {
  m.settings.mode = Mode::Neighbours;
  m.settings.outsiders = Outsiders{.arrival_ticks = arrival, .strength = strength,
                                   .cast = {Outsider{"Them", "th", 0, std::move(how), std::move(places)}}};
  Realm& r = m.players[outsider];
  r.outsider = true;
  r.kind = RealmKind::Nation;
  LiveOutsider o;
  o.realm = outsider;
  o.arrival_tick = arrival;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (m.tile_owner[t] == outsider) o.home_tiles.push_back(t);
  }
  m.modes->outsider_state.push_back(o);
}

std::vector<std::string> rows_of(u32 width, u32 height, const std::function<char(u32, u32)>& at_xy) {
  std::vector<std::string> rows(height, std::string(width, '.'));
  for (u32 y = 0; y < height; ++y) {
    for (u32 x = 0; x < width; ++x) rows[y][x] = at_xy(x, y);
  }
  return rows;
}

std::vector<OutsiderKit> kits_of(const Match& m) {
  std::vector<OutsiderKit> out;
  for (const Event& e : m.events) {
    if (const auto* k = e.get_if<events::OutsiderKit>()) out.push_back(*k);
  }
  return out;
}

TEST(OutsiderKit, TheSizeFollowsTheArrivalItsEraAndTheStrength) {
  struct Case {
    const char* name;
    Entry how;
    u32 arrival;
    Strength strength;
    usize sites;
    KitSizes want;
  };
  const Entry door{Entry::Door{}};
  const Entry island{Entry::Island{}};
  const std::vector<Case> cases = {
      {"door, 4500 ties to 3000", door, 4500, Strength::Scaled, 0, {4, 6, 0, 0, 0, 0, 0, 0, 0}},
      {"door, 7500 ties to 6000", door, 7500, Strength::Scaled, 0, {8, 12, 2, 2, 0, 0, 0, 0, 60}},
      {"door, Brutal, 10500", door, 10500, Strength::Brutal, 0, {10, 16, 3, 3, 3, 0, 0, 6, 90}},
      {"island, first era", island, 3000, Strength::Brutal, 0, {2, 3, 0, 0, 0, 2, 4, 0, 0}},
      {"island, third era", island, 9000, Strength::Brutal, 0, {5, 8, 2, 0, 2, 2, 4, 3, 0}},
      {"island, last era", island, 12000, Strength::Brutal, 0, {6, 10, 2, 0, 2, 2, 4, 5, 0}},
      {"island, Scaled", island, 12000, Strength::Scaled, 0, {6, 10, 2, 0, 0, 2, 2, 0, 0}},
      {"three pods", Entry{Entry::Drop{3, 2, 5}}, 3000, Strength::Scaled, 3, {0, 3, 1, 0, 0, 0, 0, 0, 0}},
      {"no pod", Entry{Entry::Drop{3, 2, 5}}, 3000, Strength::Brutal, 0, {}},
      {"two landings, Brutal", Entry{Entry::Landings{2, 3}}, 3000, Strength::Brutal, 2, {0, 2, 2, 0, 1, 0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    Match m = drawn_realms({"ab"}, 2);
    arrive(m, 2, c.how, c.arrival, c.strength);
    m.modes->outsider_state[0].sites.assign(c.sites, 0);
    EXPECT_EQ(kit_sizes(m, 0), c.want) << c.name;
    EXPECT_EQ(kit_sizes(m, 1), KitSizes{}) << c.name;
  }
  Match none = drawn_realms({"ab"}, 2);
  EXPECT_EQ(kit_sizes(none, 0), KitSizes{});
  EXPECT_EQ(kit_city_level(3000), 1u);
  EXPECT_EQ(kit_city_level(10500), 2u);
}

TEST(OutsiderKit, SitesKeepTheirDistancesAndOnlyPortsTakeTheShore) {
  // Realm a holds a strip on the sea; depths count from the shore.
  Match m = drawn_realms(rows_of(30, 5, [](u32 x, u32) { return x == 0 ? '~' : 'a'; }), 1);
  KitSites sites;
  for (u32 y = 0; y < 5; ++y) {
    for (u32 x = 1; x < 30; ++x) sites.tiles.push_back(at(m, x, y));
  }
  std::sort(sites.tiles.begin(), sites.tiles.end());
  for (u32 t : sites.tiles) sites.depth.push_back(m.map->x_of(t) - 1);
  KitTally tally;
  tally.placed = {{UnitKind::DefensePost, at(m, 10, 2)}};
  struct Case {
    const char* name;
    UnitKind kind;
    u32 x, y;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"a city one step in", UnitKind::City, 2, 2, false},
      {"a city two steps in", UnitKind::City, 3, 2, true},
      {"a port on the shore", UnitKind::Port, 1, 2, true},
      {"a city beside a kit structure", UnitKind::City, 13, 2, false},
      {"a city four tiles from it", UnitKind::City, 14, 2, true},
      {"a post 17 tiles from a kit post", UnitKind::DefensePost, 27, 2, false},
      {"a post 18 tiles from it", UnitKind::DefensePost, 28, 2, true},
      {"water", UnitKind::City, 0, 2, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit_site_ok(m, 1, c.kind, at(m, c.x, c.y), sites, tally), c.ok) << c.name;
  }
  // A port three tiles from a kit structure, a site of another realm, a
  // disabled kind.
  KitTally near_shore;
  near_shore.placed = {{UnitKind::City, at(m, 4, 2)}};
  EXPECT_FALSE(kit_site_ok(m, 1, UnitKind::Port, at(m, 1, 2), sites, near_shore));
  EXPECT_FALSE(kit_site_ok(m, 2, UnitKind::City, at(m, 3, 2), sites, tally));
  // A Wanderburg standing on the site, which no tile link names.
  const u32 burg = testing::put_wanderburg(m, 1, at(m, 3, 2));
  EXPECT_FALSE(kit_site_ok(m, 1, UnitKind::City, at(m, 3, 2), sites, tally));
  m.units[burg].alive = false;
  EXPECT_TRUE(kit_site_ok(m, 1, UnitKind::City, at(m, 3, 2), sites, tally));
  m.settings.disabled = {UnitKind::City};
  EXPECT_FALSE(kit_site_ok(m, 1, UnitKind::City, at(m, 3, 2), sites, tally));
}

TEST(OutsiderKit, SamLaunchersGoNextToThePostsInTurn) {
  Match m = drawn_realms(rows_of(40, 9, [](u32, u32) { return 'a'; }), 1);
  KitSites sites;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    sites.tiles.push_back(t);
    sites.depth.push_back(5);
  }
  std::vector<u32> candidates = sites.tiles;
  KitTally empty;
  place_kit_sams(m, 1, 2, candidates, sites, empty);
  EXPECT_TRUE(empty.placed.empty());  // no post and no start tile

  KitTally tally;
  ASSERT_TRUE(place_kit_structure(m, 1, UnitKind::DefensePost, at(m, 5, 4), 1, tally));
  ASSERT_TRUE(place_kit_structure(m, 1, UnitKind::DefensePost, at(m, 30, 4), 1, tally));
  place_kit_sams(m, 1, 3, candidates, sites, tally);
  const std::vector<u32> sams = kit_tiles_by_kind(tally, UnitKind::SamLauncher);
  ASSERT_EQ(sams.size(), 3u);
  EXPECT_EQ(tally.sams, 3u);
  // The nearest tiles 4 away from every kit structure: first post, second, first again.
  EXPECT_EQ(sams[0], at(m, 5, 0));
  EXPECT_EQ(sams[1], at(m, 30, 0));
  EXPECT_EQ(sams[2], at(m, 1, 4));
}

// The nearest accepted candidate, the earlier in the list among equals; every
// candidate tried leaves the list, the rest keep their order.
TEST(OutsiderKit, TheNearestSiteTakesTheTriedOnesOffTheList) {
  Match m = drawn_realms(rows_of(20, 5, [](u32, u32) { return 'a'; }), 1);
  using XY = std::pair<u32, u32>;
  struct Case {
    const char* name;
    std::vector<XY> candidates;
    std::vector<XY> shallow;  // depth 1: never accepted
    std::optional<XY> taken;
    std::vector<XY> left;
  };
  const std::vector<Case> cases = {
      {"the centre is refused, the earlier of two equals taken",
       {{10, 2}, {9, 2}, {0, 0}, {11, 2}, {10, 4}}, {{10, 2}}, XY{9, 2}, {{0, 0}, {11, 2}, {10, 4}}},
      {"the other order of the equals", {{11, 2}, {10, 4}, {9, 2}}, {}, XY{11, 2}, {{10, 4}, {9, 2}}},
      {"nearer ones refused first", {{0, 0}, {12, 2}, {10, 3}, {19, 4}}, {{10, 3}, {12, 2}}, XY{19, 4}, {{0, 0}}},
      {"every one refused", {{3, 3}, {4, 4}}, {{3, 3}, {4, 4}}, std::nullopt, {}},
      {"none at all", {}, {}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    KitSites sites;
    for (u32 t = 0; t < m.tile_owner.size(); ++t) {
      sites.tiles.push_back(t);
      const bool shallow = std::any_of(c.shallow.begin(), c.shallow.end(),
                                       [&](const XY& p) { return at(m, p.first, p.second) == t; });
      sites.depth.push_back(shallow ? 1 : 5);
    }
    std::vector<u32> candidates, left;
    for (const XY& p : c.candidates) candidates.push_back(at(m, p.first, p.second));
    for (const XY& p : c.left) left.push_back(at(m, p.first, p.second));
    const std::optional<u32> taken =
        take_nearest_site(m, 1, UnitKind::City, at(m, 10, 2), candidates, sites, KitTally{});
    EXPECT_EQ(taken, c.taken ? std::optional<u32>(at(m, c.taken->first, c.taken->second)) : std::nullopt) << c.name;
    EXPECT_EQ(candidates, left) << c.name;
  }
}

TEST(OutsiderKit, ADoorKitFacesItsNeighbours) {
  // a holds the west, the outsider b the east behind its door.
  Match m = drawn_realms(rows_of(50, 40, [](u32 x, u32) { return x < 10 ? 'a' : 'b'; }), 2);
  arrive(m, 2, Entry{Entry::Door{}}, 3000, Strength::Scaled, {{30, 20}});
  m.players[2].seated = true;
  m.players[2].alive = true;
  arrival_kits(m, std::vector<usize>{0});
  const std::vector<OutsiderKit> kits = kits_of(m);
  ASSERT_EQ(kits.size(), 1u);
  EXPECT_EQ(kits[0].who, 2);
  EXPECT_EQ(kits[0].wanted, (Kit{4, 6, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(kits[0].gold, 0.0);
  EXPECT_EQ(kits[0].kit.cities, 4u);
  // Posts stand two steps behind the front, 18 tiles apart: rows 0 and 18, then 36.
  std::vector<u32> posts, cities;
  for (const Unit& u : m.units) {
    if (u.kind == UnitKind::DefensePost) posts.push_back(u.tile);
    if (u.kind == UnitKind::City) cities.push_back(u.tile);
  }
  EXPECT_EQ(kits[0].kit.posts, posts.size());
  EXPECT_EQ(posts, (std::vector<u32>{at(m, 12, 19), at(m, 12, 39), at(m, 12, 0)}));
  for (u32 p : posts) EXPECT_EQ(m.map->x_of(p), 12u);
  // The first city goes next to the named place.
  ASSERT_EQ(cities.size(), 4u);
  EXPECT_EQ(cities[0], at(m, 30, 20));

  // No arrival, or an outsider without land: no kit.
  Match quiet = drawn_realms(rows_of(50, 40, [](u32 x, u32) { return x < 10 ? 'a' : 'b'; }), 2);
  arrive(quiet, 2, Entry{Entry::Door{}}, 3000);
  arrival_kits(quiet, {});
  quiet.players[2].alive = false;
  arrival_kits(quiet, std::vector<usize>{0});
  EXPECT_TRUE(kits_of(quiet).empty());
}

TEST(OutsiderKit, AnIslandBuildsPortsWithWarshipsTowardItsNeighbours) {
  // The island b in the sea, a across the water to the east.
  Match m = drawn_realms(rows_of(30, 13, [](u32 x, u32 y) {
                           if (x >= 1 && x <= 11 && y >= 1 && y <= 11) return 'b';
                           return x >= 20 ? 'a' : '~';
                         }),
                         2);
  arrive(m, 2, Entry{Entry::Island{}}, 3000, Strength::Scaled);
  m.players[2].seated = true;
  m.players[2].alive = true;
  m.players[2].start = at(m, 6, 6);
  arrival_kits(m, std::vector<usize>{0});
  const std::vector<OutsiderKit> kits = kits_of(m);
  ASSERT_EQ(kits.size(), 1u);
  EXPECT_EQ(kits[0].wanted, (Kit{2, 3, 0, 0, 0, 2, 2, 0, 0}));
  EXPECT_EQ(kits[0].kit.cities, 2u);
  EXPECT_EQ(kits[0].kit.ports, 2u);
  EXPECT_EQ(kits[0].kit.warships, 2u);
  std::vector<u32> ports, ships;
  for (const Unit& u : m.units) {
    if (u.kind == UnitKind::Port) ports.push_back(u.tile);
    if (u.kind == UnitKind::Warship) ships.push_back(u.tile);
  }
  ASSERT_EQ(ports.size(), 2u);
  ASSERT_EQ(ships.size(), 2u);
  // The first port faces a: on the east shore.
  EXPECT_EQ(m.map->x_of(ports[0]), 11u);
  for (u32 s : ships) EXPECT_FALSE(m.map->is_land(s));

  // With warships switched off the ports still stand, with no ship.
  Match off = drawn_realms(rows_of(30, 13, [](u32 x, u32 y) {
                             if (x >= 1 && x <= 11 && y >= 1 && y <= 11) return 'b';
                             return x >= 20 ? 'a' : '~';
                           }),
                           2);
  arrive(off, 2, Entry{Entry::Island{}}, 3000, Strength::Scaled);
  off.settings.disabled = {UnitKind::Warship};
  off.players[2].seated = true;
  off.players[2].alive = true;
  off.players[2].start = at(off, 6, 6);
  arrival_kits(off, std::vector<usize>{0});
  ASSERT_EQ(kits_of(off).size(), 1u);
  EXPECT_EQ(kits_of(off)[0].kit.ports, 2u);
  EXPECT_EQ(kits_of(off)[0].kit.warships, 0u);
}

// A drop's pods each get a post; only the first pod gets the SAM launcher.
TEST(OutsiderKit, ADropArmsOnlyItsFirstPodAgainstTheAir) {
  Match m = drawn_realms(rows_of(60, 21, [](u32, u32) { return 'b'; }), 2);
  arrive(m, 2, Entry{Entry::Drop{3, 6, 20}}, 3000);
  m.modes->outsider_state[0].sites = {at(m, 10, 10), at(m, 30, 10), at(m, 50, 10)};
  KitSites sites;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    sites.tiles.push_back(t);
    sites.depth.push_back(5);
  }
  KitTally tally;
  place_landing_kits(m, 2, 0, 6, false, false, sites, tally);
  EXPECT_EQ(kit_tiles_by_kind(tally, UnitKind::DefensePost),
            (std::vector<u32>{at(m, 10, 10), at(m, 30, 10), at(m, 50, 10)}));
  const std::vector<u32> sams = kit_tiles_by_kind(tally, UnitKind::SamLauncher);
  ASSERT_EQ(sams.size(), 1u);
  const i64 dx = i64{m.map->x_of(sams[0])} - 10, dy = i64{m.map->y_of(sams[0])} - 10;
  EXPECT_LE(dx * dx + dy * dy, 36);
  EXPECT_TRUE(kit_tiles_by_kind(tally, UnitKind::MissileSilo).empty());
}

TEST(OutsiderKit, ABrutalLandingGetsASiloItsWarheadAndGold) {
  // b took a 13 x 13 block around its one landing site.
  Match m = drawn_realms(rows_of(21, 21, [](u32 x, u32 y) { return x >= 4 && x <= 16 && y >= 4 && y <= 16 ? 'b' : 'a'; }),
                         2);
  arrive(m, 2, Entry{Entry::Landings{1, 6}}, 3000, Strength::Brutal);
  m.modes->outsider_state[0].sites = {at(m, 10, 10)};
  m.players[2].seated = true;
  m.players[2].alive = true;
  arrival_kits(m, std::vector<usize>{0});
  const std::vector<OutsiderKit> kits = kits_of(m);
  ASSERT_EQ(kits.size(), 1u);
  EXPECT_EQ(kits[0].wanted, (Kit{0, 1, 1, 0, 1, 0, 0, 1, 0}));
  EXPECT_EQ(kits[0].kit, (Kit{0, 1, 1, 0, 1, 0, 0, 1, 0}));
  EXPECT_EQ(kits[0].gold, 5'000'000.0);
  EXPECT_EQ(m.players[2].gold, 5'000'000.0);
  u32 silo = 0;
  for (const Unit& u : m.units) {
    if (u.kind == UnitKind::MissileSilo) silo = u.tile;
    if (u.kind == UnitKind::DefensePost) {
      EXPECT_EQ(u.tile, at(m, 10, 10));
    }
  }
  EXPECT_EQ(ready_rounds_at(m, silo), 1u);
}

}  // namespace
}  // namespace wq::sim

namespace wq::sim {
namespace {

// A zone's survey made when the match is built is taken only while the match
// stands as the plan assumed: the kit is that of a fresh survey in every case,
// the plan passed over once the realm's land, its home list or the land it
// faces has changed since.
TEST(OutsiderKit, AZonePlanGivesWhatAFreshSurveyGives) {
  struct Case {
    const char* name;
    std::function<void(Match&)> since;  // what happens between the plan and the arrival
  };
  const auto close = [](Match& m, u32 t) {
    m.closed_mask[t] = 1;
    m.closed_on += 1;
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](Match&) {}},
      {"the front changed hands", [](Match& m) { tile_owner_change(m, at(m, 9, 5), 0); }},
      {"the realm lost a tile", [](Match& m) { tile_owner_change(m, at(m, 20, 8), 1); }},
      {"the home list lost a tile", [](Match& m) { m.modes->outsider_state[0].home_tiles.pop_back(); }},
      {"a tile on the front closed", [&close](Match& m) { close(m, at(m, 9, 7)); }},
      {"a tile of the front went to an outsider",
       [](Match& m) {
         m.players[3].outsider = true;
         tile_owner_change(m, at(m, 9, 3), 3);
       }},
  };
  // a holds the west, the outsider b the east with a lake, c a corner.
  const std::vector<std::string> drawn = rows_of(40, 30, [](u32 x, u32 y) {
    if (x < 10) return y < 4 ? 'c' : 'a';
    if (x >= 20 && x < 26 && y >= 12 && y < 16) return '-';
    return 'b';
  });
  for (const Case& c : cases) {
    Match planned = drawn_realms(drawn, 3);
    arrive(planned, 2, Entry{Entry::Door{}}, 9000, Strength::Brutal, {{30, 20}, {15, 25}});
    planned.players[2].seated = true;
    planned.players[2].alive = true;
    planned.arrival_plans = plan_arrival_surveys(planned);
    ASSERT_NE(planned.arrival_plans, nullptr) << c.name;
    c.since(planned);
    Match fresh = planned;
    fresh.arrival_plans.reset();
    arrival_kits(planned, std::vector<usize>{0});
    arrival_kits(fresh, std::vector<usize>{0});
    ASSERT_EQ(kits_of(planned).size(), 1u) << c.name;
    EXPECT_EQ(kits_of(planned), kits_of(fresh)) << c.name;
    std::vector<std::pair<UnitKind, u32>> built_with, built_without;
    for (const Unit& u : planned.units) built_with.emplace_back(u.kind, u.tile);
    for (const Unit& u : fresh.units) built_without.emplace_back(u.kind, u.tile);
    EXPECT_FALSE(built_with.empty()) << c.name;
    EXPECT_EQ(built_with, built_without) << c.name;
  }
}

// Two zones of one arrival tick that share tiles: the first claimed takes them,
// and the plan of the second, made for the land it is left, builds what a
// fresh survey builds.
TEST(OutsiderKit, AZoneThatSharesTilesWithAnEarlierOneBuildsAsAFreshSurvey) {
  Match m = drawn_realms(rows_of(40, 30, [](u32 x, u32) { return x < 10 ? 'a' : '.'; }), 3);
  m.settings.mode = Mode::Neighbours;
  m.settings.outsiders = Outsiders{.arrival_ticks = 9000, .strength = Strength::Brutal,
                                   .cast = {Outsider{"East", "ea", 0, Entry{Entry::Door{}}, {{20, 15}}},
                                            Outsider{"Far", "fa", 0, Entry{Entry::Door{}}, {{35, 15}}}}};
  std::vector<u32> closing;
  for (u16 k = 0; k < 2; ++k) {
    const u16 realm = static_cast<u16>(k + 2);
    m.players[realm].outsider = true;
    m.players[realm].kind = RealmKind::Nation;
    m.players[realm].seated = false;
    LiveOutsider o;
    o.realm = realm;
    o.arrival_tick = 9000;
    // The first zone runs over columns 10 to 29, the second over 25 to 39.
    for (u32 y = 0; y < 30; ++y) {
      for (u32 x = k == 0 ? 10 : 25; x < (k == 0 ? 30u : 40u); ++x) o.home_tiles.push_back(at(m, x, y));
    }
    std::sort(o.home_tiles.begin(), o.home_tiles.end());
    closing.insert(closing.end(), o.home_tiles.begin(), o.home_tiles.end());
    m.modes->outsider_state.push_back(o);
  }
  std::sort(closing.begin(), closing.end());
  closing.erase(std::unique(closing.begin(), closing.end()), closing.end());
  close_tiles(m, closing);
  m.arrival_plans = plan_arrival_surveys(m);
  ASSERT_NE(m.arrival_plans, nullptr);
  m.tick = 9000;
  claim_outsider_zone(m, 0);
  claim_outsider_zone(m, 1);
  ASSERT_EQ(m.players[3].tiles, 10u * 30u);
  Match fresh = m;
  fresh.arrival_plans.reset();
  m.events.clear();
  fresh.events.clear();
  arrival_kits(m, std::vector<usize>{0, 1});
  arrival_kits(fresh, std::vector<usize>{0, 1});
  ASSERT_EQ(kits_of(m).size(), 2u);
  EXPECT_EQ(kits_of(m), kits_of(fresh));
  std::vector<std::pair<UnitKind, u32>> built_with, built_without;
  for (const Unit& u : m.units) built_with.emplace_back(u.kind, u.tile);
  for (const Unit& u : fresh.units) built_without.emplace_back(u.kind, u.tile);
  EXPECT_FALSE(built_with.empty());
  EXPECT_EQ(built_with, built_without);
}

}  // namespace
}  // namespace wq::sim
