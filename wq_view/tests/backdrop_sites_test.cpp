// The places of a backdrop scene: the water bodies, the shared water, border
// depth and shores, then the cities, ports, camps, SAM sites and the silo, with
// the draws they take from the world's generator.
#include "wq_view/backdrop/sites.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "wq_view/tests/backdrop_fixtures.h"

namespace wq::view::backdrop {
namespace {

using test::tile_of;
using test::world_from_file;
using test::world_from_text;

void seat(BackdropWorld& w, u16 realm, i32 x, i32 y) { w.realm(realm).region = {"Seat", x, y}; }

TEST(BackdropWater, LabelsAndTheSharedWater) {
  // All land: no bodies, no shared water, no shores; the depth is still there.
  BackdropWorld land = test::blank_world(8, 6, LAND);
  test::give(land, 0, 0, 4, 6, 1);
  EXPECT_EQ(label_water(8, 6, land.tiles), std::vector<u32>(48, 0));
  const WaterMap dry = place_realm_sites(land);
  EXPECT_EQ(dry.shared, 0u);
  EXPECT_EQ(land.realm(1).shore_count, 0u);
  EXPECT_FALSE(land.realm(1).port);
  EXPECT_EQ(border_depth(8, 6, land.tiles, land.owner)[tile_of(land, 3, 0)], 1);

  // All water: one body, which is shared; no shores.
  BackdropWorld sea = test::blank_world(8, 6, 0);
  const WaterMap wet = place_realm_sites(sea);
  EXPECT_EQ(wet.labels, std::vector<u32>(48, 1));
  EXPECT_EQ(wet.shared, 1u);
  for (const BackdropRealm& r : sea.realms) EXPECT_EQ(r.shore_count, 0u);

  // Bodies are numbered in the order a row-major scan meets them; equal keys
  // go to the lower label.
  const BackdropWorld twins = world_from_text(
      "~.~\n"
      "~.~\n"
      "...");
  const std::vector<u32> labels = label_water(3, 3, twins.tiles);
  EXPECT_EQ(labels, (std::vector<u32>{1, 0, 2, 1, 0, 2, 0, 0, 0}));
  EXPECT_EQ(shared_water(twins, labels), 1u);
}

TEST(BackdropWater, TwentyContactsOfTwoRealmsBeatNineteenOfAll) {
  // Body 1 (north, 40 tiles) is touched by 20 tiles of realms 1 and 2; body 2
  // (south, 160 tiles) by 19 tiles of each of the four.
  const std::string crop = std::string(40, '~') + std::string(40, '.') + "\n" +  //
                           std::string(20, '1') + std::string(20, '2') + std::string(40, '.') + "\n" +
                           std::string(80, '.') + "\n" +  //
                           std::string(19, '1') + "." + std::string(19, '2') + "." + std::string(19, '3') + "." +
                           std::string(19, '4') + ".\n" +  //
                           std::string(80, '~') + "\n" + std::string(80, '~');
  const BackdropWorld w = world_from_text(crop);
  const std::vector<u32> labels = label_water(w.width, w.height, w.tiles);
  const auto contacts = body_contacts(w, labels);
  ASSERT_EQ(contacts.size(), 3u);
  EXPECT_EQ(contacts[1], (std::array<u32, 4>{20, 20, 0, 0}));
  EXPECT_EQ(contacts[2], (std::array<u32, 4>{19, 19, 19, 19}));
  EXPECT_EQ(shared_water(w, labels), 1u);
}

TEST(BackdropWater, OneTileCountsABodyAgainAfterAnother) {
  // Tile (1, 1) of realm 1: left body A, right body B, up body A.
  const BackdropWorld w = world_from_text(
      "~~.\n"
      "~1~\n"
      "...");
  const auto contacts = body_contacts(w, label_water(3, 3, w.tiles));
  EXPECT_EQ(contacts[1][0], 2u);
  EXPECT_EQ(contacts[2][0], 1u);
}

TEST(BackdropWater, BorderDepthAndShores) {
  const BackdropWorld w = world_from_text(
      "1111.~22\n"
      "1111.~22\n"
      "~~~~~~~~");
  const std::vector<u16> depth = border_depth(w.width, w.height, w.tiles, w.owner);
  EXPECT_EQ(depth[tile_of(w, 3, 0)], 1) << "beside unowned land";
  EXPECT_EQ(depth[tile_of(w, 2, 0)], 2);
  EXPECT_EQ(depth[tile_of(w, 0, 1)], 4);
  EXPECT_EQ(depth[tile_of(w, 4, 0)], 1) << "unowned land is an owner of its own";
  EXPECT_EQ(depth[tile_of(w, 6, 0)], 65535) << "an island realm";
  EXPECT_EQ(depth[tile_of(w, 5, 0)], 65535) << "water";

  // A realm tile on water beside the shared water is a shore tile too.
  BackdropWorld owned = world_from_text(
      "11a~~\n"
      "11~~~");
  place_realm_sites(owned);
  EXPECT_EQ(owned.realm(1).shore_count, 3u) << "(1, 0) and (1, 1) beside the sea; (2, 0) on it";
}

TEST(BackdropSites, CapitalAndCitySizeClasses) {
  struct Case {
    u32 tiles;
    u8 capital, town;
  };
  const Case cases[] = {{4999, 1, 0}, {5000, 1, 2}, {9000, 1, 2}, {9001, 2, 2}, {12000, 2, 2}, {12001, 3, 3}};
  for (const Case& c : cases) {
    BackdropWorld w = test::blank_world(120, 120, LAND);
    test::give(w, 0, 0, 120, 120, 1);
    seat(w, 1, 60, 60);
    w.realm(1).tile_count = c.tiles;
    place_realm_sites(w);
    const std::vector<City>& cities = w.realm(1).cities;
    ASSERT_GE(cities.size(), 2u) << c.tiles;
    EXPECT_EQ(cities[0], (City{60.5f, 60.5f, c.capital})) << c.tiles;
    for (usize i = 1; i < cities.size(); ++i) {
      EXPECT_EQ(cities[i].size, c.town) << c.tiles;
      const f32 d = std::hypot(cities[i].x - 60.5f, cities[i].y - 60.5f);
      EXPECT_GE(d, 25.0f) << "spaced from the capital";
    }
  }
}

TEST(BackdropSites, CapitalFallsBackOntoTheSeat) {
  // Realm 1 is a strip four tiles wide between realm 2's land: no tile of
  // depth 3, so its capital stands on its seat, here on realm 2's land.
  BackdropWorld w = test::blank_world(40, 20, LAND);
  test::give(w, 0, 0, 40, 20, 2);
  test::give(w, 18, 0, 22, 20, 1);
  seat(w, 1, 10, 10);
  seat(w, 2, 5, 5);
  place_realm_sites(w);
  ASSERT_FALSE(w.realm(1).cities.empty());
  EXPECT_EQ(w.realm(1).cities[0], (City{10.5f, 10.5f, 1}));
}

TEST(BackdropSites, PortsFaceTheNearestRival) {
  BackdropWorld w = world_from_file("strait");
  seat(w, 1, 10, 5);
  seat(w, 2, 50, 5);
  seat(w, 3, 10, 24);
  seat(w, 4, 50, 24);
  const WaterMap water = place_realm_sites(w);
  EXPECT_EQ(water.shared, 1u);
  for (u16 k = 1; k <= 4; ++k) EXPECT_EQ(w.realm(k).shore_count, 30u) << k;
  // Realm 1's rival is realm 3 across the strait (7 tiles); of the two shore
  // tiles equally near realm 3's shore centre (15, 18.5) the lower index wins.
  const struct {
    u16 realm;
    u32 shore, water;
  } ports[] = {{1, tile_of(w, 14, 11), tile_of(w, 14, 12)},
               {2, tile_of(w, 44, 11), tile_of(w, 44, 12)},
               {3, tile_of(w, 14, 18), tile_of(w, 14, 17)},
               {4, tile_of(w, 44, 18), tile_of(w, 44, 17)}};
  for (const auto& p : ports) {
    ASSERT_TRUE(w.realm(p.realm).port) << p.realm;
    EXPECT_EQ(*w.realm(p.realm).port, (Port{p.shore, p.water})) << p.realm;
  }
  // Camps stand behind the land front, away from the neighbour.
  ASSERT_TRUE(w.realm(1).camp);
  EXPECT_LT(w.realm(1).camp->x, 29.5f);
  ASSERT_TRUE(w.realm(2).camp);
  EXPECT_GT(w.realm(2).camp->x, 30.5f);
}

TEST(BackdropSites, DrawsTakenFromTheGenerator) {
  struct Case {
    const char* fixture;
    u32 camps;  // realms with a land neighbour
  };
  const Case cases[] = {{"strait", 4}, {"islands", 0}};
  for (const Case& c : cases) {
    BackdropWorld w = world_from_file(c.fixture);
    seat(w, 1, 10, 5);
    seat(w, 2, 50, 5);
    seat(w, 3, 10, 24);
    seat(w, 4, 50, 24);
    const u32 before = w.rng;
    place_realm_sites(w);
    u32 camps = 0, silos = 0;
    for (const BackdropRealm& r : w.realms) {
      camps += r.camp ? 1 : 0;
      silos += r.silo ? 1 : 0;
    }
    EXPECT_EQ(camps, c.camps) << c.fixture;
    EXPECT_EQ(silos, 1u) << c.fixture;
    // Four per realm for the cities, one per camp try, four for the SAM sites,
    // one for the silo.
    EXPECT_EQ(test::draws_between(before, w.rng), static_cast<int>(16 + c.camps + 4 + 1)) << c.fixture;
  }
}

TEST(BackdropSites, SamTriesAndTheSilo) {
  struct Case {
    std::array<u32, 4> shores;
    std::array<u16, 2> realms;
  };
  const Case cases[] = {{{300, 300, 120, 0}, {1, 2}}, {{0, 0, 0, 0}, {1, 2}}, {{5, 10, 10, 1}, {2, 3}}, {{0, 0, 0, 9}, {4, 1}}};
  for (const Case& c : cases) {
    BackdropWorld w = test::blank_world(2, 2, LAND);
    for (u16 k = 1; k <= 4; ++k) w.realm(k).shore_count = c.shores[k - 1u];
    EXPECT_EQ(sam_realms(w), c.realms);
  }
  // Candidates at 40, 48 and 51: the first two stay (48 ≤ 50), picked by r mod 2.
  for (u32 seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    u32 rng = seed, probe = seed;
    const u32 r = xorshift32(probe);
    const SiloCandidate pick = choose_silo({{1, 51, 10}, {2, 40, 20}, {3, 48, 30}}, rng);
    EXPECT_EQ(pick.realm, r % 2 == 0 ? 2 : 3) << seed;
    EXPECT_EQ(rng, probe);
  }
  // Equal distances keep the realm order.
  u32 rng = 4;
  u32 probe = rng;
  const u32 r = xorshift32(probe);
  EXPECT_EQ(choose_silo({{3, 10, 0}, {1, 10, 0}}, rng).realm, r % 2 == 0 ? 3 : 1);

}

}  // namespace
}  // namespace wq::view::backdrop
