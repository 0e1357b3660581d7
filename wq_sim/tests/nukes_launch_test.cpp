#include <gtest/gtest.h>

#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::sim {
namespace {

using testing::arms_match;
using testing::at;
using testing::claim_rect;
using testing::collect;
using testing::grant;
using testing::put_structure;

// Realm 1 holds the west (x 0-49) with a silo stocked with 8 warheads at
// (10, 10); realm 2 the east (x 150-199); realm 3 the middle (x 60-80).
struct Launch : ::testing::Test {
  Match m = arms_match(200, 60, 3);
  u32 silo = 0;
  void SetUp() override {
    claim_rect(m, 1, 0, 0, 49, 59);
    claim_rect(m, 2, 150, 0, 199, 59);
    claim_rect(m, 3, 60, 0, 80, 59);
    silo = put_structure(m, 1, UnitKind::MissileSilo, at(m, 10, 10));
    m.ready_rounds[at(m, 10, 10)] = 8;
    m.tick = 100;
  }
  u32 east() const { return at(m, 170, 30); }
};

TEST_F(Launch, RefusalsInTheirOrder) {
  const struct {
    const char* what;
    void (*change)(Match&);
    NukeKind kind;
    u32 tile;  // 0: the east
    std::string_view refusal;
  } cases[] = {
      {"a warhead", [](Match&) {}, NukeKind::Warhead, 0, "cannot launch a warhead directly"},
      {"silos switched off", [](Match& x) { x.settings.disabled = {UnitKind::MissileSilo}; }, NukeKind::Atom, 0,
       "nukes are disabled"},
      {"the last 150 ticks of a Doomsday match",
       [](Match& x) {
         x.settings.mode = Mode::Doomsday;
         x.settings.match_ticks = 30'000;
         x.tick = 29'850;
       },
       NukeKind::Atom, 0, "launch window closed"},
      {"hydrogen without Thermonuclear", [](Match&) {}, NukeKind::Hydrogen, 0, "needs research"},
      {"a MIRV without its project", [](Match& x) { grant(x, 1, TechId::Thermonuclear); }, NukeKind::Mirv, 0,
       "needs research"},
      {"off the map", [](Match&) {}, NukeKind::Atom, 200 * 60, "bad target"},
      {"the neighbours' land",
       [](Match& x) {
         x.settings.mode = Mode::Neighbours;
         x.closed_on = 1;
         x.closed_mask[at(x, 170, 30)] = 1;
       },
       NukeKind::Atom, 0, "the neighbours' land"},
      {"their mountains",
       [](Match& x) {
         x.settings.mode = Mode::Neighbours;
         x.closed_on = 1;
         x.closed_mask[at(x, 170, 30)] = 1;
         x.closed_mountains = {at(x, 170, 30)};
       },
       NukeKind::Atom, 0, "closed mountains"},
      {"an ally during the peace",
       [](Match& x) {
         testing::ally(x, 1, 2);
         x.diplomacy->peace = Peace{.until = 9000, .ended = false, .pairs = {{1, 2}}};
       },
       NukeKind::Atom, 0, "not during the peace"},
      {"too little gold", [](Match& x) { x.players[1].gold = 499'999.0; }, NukeKind::Atom, 0, "not enough gold"},
      {"the silo reloading", [](Match& x) { x.units[0].data.get_if<UnitData::Structure>()->cooldown_until = 101; },
       NukeKind::Atom, 0, "no silo ready"},
      {"a silo still going up", [](Match& x) { x.units[0].data.get_if<UnitData::Structure>()->pending = 1; },
       NukeKind::Atom, 0, "no silo ready"},
      {"an empty magazine", [](Match& x) { x.ready_rounds.begin()->second = 0; }, NukeKind::Atom, 0,
       "no silo has the warheads"},
      {"no stock anywhere", [](Match& x) { x.ready_rounds.clear(); }, NukeKind::Atom, 0, "no silo has the warheads"},
      {"hydrogen needs three", [](Match& x) {
         grant(x, 1, TechId::Thermonuclear);
         x.ready_rounds.begin()->second = 2;
       },
       NukeKind::Hydrogen, 0, "no silo has the warheads"},
      {"its own land", [](Match&) {}, NukeKind::Atom, 1, "that is your own land"},
      {"a teammate's land",
       [](Match& x) {
         for (u16 r : {1, 2}) {
           x.players[r].in_team = true;
           x.players[r].team = 4;
         }
       },
       NukeKind::Atom, 0, "that is your teammate's land"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Match x = m;
    c.change(x);
    const u32 tile = c.tile == 0 ? east() : c.tile == 1 ? at(x, 20, 20) : c.tile;
    const f64 gold = x.players[1].gold;
    EXPECT_EQ(apply_nuke_order(x, 1, c.kind, tile), c.refusal);
    EXPECT_EQ(x.players[1].gold, gold);
    EXPECT_EQ(testing::live_units(x, UnitKind::Nuke).size(), 0u);
  }
}

TEST_F(Launch, TheWindowOpensAgainBeforeItsLast150TicksAndOnceTheMatchIsDecided) {
  m.settings.mode = Mode::Doomsday;
  m.settings.match_ticks = 30'000;
  m.tick = 29'849;
  EXPECT_TRUE(check_nuke_launch(m, 1, NukeKind::Atom, east()).has_value());
  m.tick = 29'850;
  m.winner = 1;
  EXPECT_TRUE(check_nuke_launch(m, 1, NukeKind::Atom, east()).has_value());
}

TEST_F(Launch, Prices) {
  EXPECT_EQ(nuke_price(m, 1, NukeKind::Atom), 500'000.0);
  EXPECT_EQ(nuke_price(m, 1, NukeKind::Hydrogen), 3'000'000.0);
  EXPECT_EQ(nuke_price(m, 1, NukeKind::Warhead), 0.0);
  m.mirvs_fired = 2;
  EXPECT_EQ(nuke_price(m, 1, NukeKind::Mirv), 10'800'000.0 * (1.0 + 0.6 * 2.0));
  m.settings.mode = Mode::Doomsday;
  EXPECT_EQ(nuke_price(m, 1, NukeKind::Atom), 50'000.0);
  EXPECT_EQ(nuke_price(m, 1, NukeKind::Hydrogen), 1'500'000.0);

  // North Korea's heritage takes a fifth off, with cultures on and heritage not switched off.
  m.settings.mode = Mode::Classic;
  m.players[1].culture = Culture::NorthKorea;
  grant(m, 1, TechId::Heritage);
  EXPECT_EQ(nuke_price(m, 1, NukeKind::Atom), 500'000.0);
  m.settings.cultures = true;
  EXPECT_EQ(nuke_price(m, 1, NukeKind::Atom), 400'000.0);
  m.settings.part3_off.heritage = true;
  EXPECT_EQ(nuke_price(m, 1, NukeKind::Atom), 500'000.0);
}

TEST_F(Launch, TheNearestStockedSiloFiresTheEarlierOnEqualDistance) {
  // Two more silos of realm 1, both 20 tiles from the target: the earlier fires.
  const u32 north = put_structure(m, 1, UnitKind::MissileSilo, at(m, 40, 10));
  const u32 south = put_structure(m, 1, UnitKind::MissileSilo, at(m, 40, 50));
  m.ready_rounds[at(m, 40, 10)] = 1;
  m.ready_rounds[at(m, 40, 50)] = 1;
  const u32 target = at(m, 60, 30);
  auto plan = check_nuke_target(m, 1, NukeKind::Atom, target);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->silo, north);
  EXPECT_EQ(plan->distance, tile_distance(*m.map, at(m, 40, 10), target));
  EXPECT_EQ(plan->target_owner, 3);
  // Without warheads at the nearer two, the far one fires.
  m.ready_rounds[at(m, 40, 10)] = 0;
  m.ready_rounds[at(m, 40, 50)] = 0;
  EXPECT_EQ(check_nuke_target(m, 1, NukeKind::Atom, target)->silo, silo);
  (void)south;
}

TEST_F(Launch, ADoomsdayAtomNeedsNoWarheads) {
  m.settings.mode = Mode::Doomsday;
  m.ready_rounds.clear();
  // With no stock anywhere the first ready silo fires, without comparing distances.
  put_structure(m, 1, UnitKind::MissileSilo, at(m, 45, 30));
  const auto plan = check_nuke_target(m, 1, NukeKind::Atom, east());
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->silo, silo);
  EXPECT_EQ(plan->warheads, 0u);
  EXPECT_EQ(plan->price, 50'000.0);
  EXPECT_EQ(apply_nuke_order(m, 1, NukeKind::Atom, east()), std::nullopt);
  EXPECT_EQ(m.players[1].gold, 100'000'000.0 - 50'000.0);
}

TEST_F(Launch, TheLaunchPaysTakesWarheadsAndPutsABombInTheSilo) {
  ASSERT_EQ(apply_nuke_order(m, 1, NukeKind::Atom, east()), std::nullopt);
  EXPECT_EQ(m.players[1].gold, 100'000'000.0 - 500'000.0);
  EXPECT_EQ(m.ready_rounds[at(m, 10, 10)], 7u);
  const auto bombs = testing::live_units(m, UnitKind::Nuke);
  ASSERT_EQ(bombs.size(), 1u);
  const UnitData::Nuke& n = testing::nuke_of(m, bombs[0]);
  EXPECT_EQ(m.units[bombs[0]].tile, at(m, 10, 10));
  EXPECT_EQ(n.x, 10.5);
  EXPECT_EQ(n.y, 10.5);
  EXPECT_EQ(n.target, east());
  EXPECT_EQ(n.target_owner, 2);
  EXPECT_EQ(n.from, at(m, 10, 10));
  EXPECT_EQ(n.launch_at, 120u);
  EXPECT_EQ(n.cost, 500'000.0);
  EXPECT_EQ(collect<events::NukeLaunched>(m),
            (std::vector<events::NukeLaunched>{{.owner = 1,
                                                .kind = NukeKind::Atom,
                                                .target = east(),
                                                .target_owner = 2,
                                                .cost = 500'000.0,
                                                .silo = at(m, 10, 10)}}));
  // A level-1 silo fires once in 90 ticks.
  EXPECT_EQ(apply_nuke_order(m, 1, NukeKind::Atom, east()), "no silo ready");
  m.tick = 190;
  EXPECT_EQ(apply_nuke_order(m, 1, NukeKind::Atom, east()), std::nullopt);
}

TEST_F(Launch, ALevelTwoSiloFiresTwiceThenWaits) {
  m.units[silo].data.get_if<UnitData::Structure>()->level = 2;
  EXPECT_EQ(apply_nuke_order(m, 1, NukeKind::Atom, east()), std::nullopt);
  EXPECT_EQ(apply_nuke_order(m, 1, NukeKind::Atom, east()), std::nullopt);
  EXPECT_EQ(apply_nuke_order(m, 1, NukeKind::Atom, east()), "no silo ready");
  m.tick = 189;
  EXPECT_EQ(count_ready_silos(m, 1), 0u);
  m.tick = 190;
  EXPECT_EQ(count_ready_silos(m, 1), 1u);
}

TEST_F(Launch, ANationSaysALineAndAnAllyBombedOutsideThePeaceIsLost) {
  m.players[1].kind = RealmKind::Nation;
  testing::ally(m, 1, 2);
  ASSERT_EQ(apply_nuke_order(m, 1, NukeKind::Atom, east()), std::nullopt);
  const auto said = collect<events::Emote>(m);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].to, 2);
  const u64 pick = splitmix_finalise((u64{100} | u64{1} << 32) + GOLDEN_GAMMA) % 4;
  const char* lines[] = {"Let this be a lesson.", "We did not want this.", "For our fallen.", "This ends the argument."};
  EXPECT_EQ(said[0].text, lines[pick]);
  EXPECT_TRUE(m.diplomacy->alliances.empty());
  EXPECT_EQ(collect<events::AllianceBroken>(m), (std::vector<events::AllianceBroken>{{.by = 1, .with = 2}}));
  EXPECT_EQ(m.players[1].traitor_until, 400u);
}

TEST_F(Launch, AbortUntilTheBombHasFlown) {
  ASSERT_EQ(apply_nuke_order(m, 1, NukeKind::Atom, east()), std::nullopt);
  const u32 bomb = testing::live_units(m, UnitKind::Nuke)[0];
  EXPECT_EQ(abort_nuke(m, 2, bomb), "not your bomb");
  EXPECT_EQ(abort_nuke(m, 1, silo), "no such bomb");
  EXPECT_EQ(abort_nuke(m, 1, 999), "no such bomb");

  Match late = m;
  late.tick = 120;
  EXPECT_EQ(abort_nuke(late, 1, bomb), "it has flown");

  m.tick = 119;
  m.events.clear();
  EXPECT_EQ(abort_nuke(m, 1, bomb), std::nullopt);
  EXPECT_FALSE(m.units[bomb].alive);
  EXPECT_EQ(m.players[1].gold, 100'000'000.0);
  EXPECT_EQ(m.ready_rounds[at(m, 10, 10)], 8u);
  EXPECT_EQ(count_ready_silos(m, 1), 1u);  // its reload slot is free again
  EXPECT_EQ(collect<events::NukeAborted>(m),
            (std::vector<events::NukeAborted>{
                {.owner = 1, .kind = NukeKind::Atom, .target = east(), .target_owner = 2}}));
  EXPECT_EQ(abort_nuke(m, 1, bomb), "no such bomb");
}

TEST_F(Launch, AnAbortedMirvLowersTheNextPrice) {
  grant(m, 1, TechId::Mirv);
  m.units[silo].data.get_if<UnitData::Structure>()->level = 2;
  m.mirvs_fired = 1;
  ASSERT_EQ(apply_nuke_order(m, 1, NukeKind::Mirv, east()), std::nullopt);
  EXPECT_EQ(m.mirvs_fired, 2u);
  EXPECT_EQ(m.ready_rounds[at(m, 10, 10)], 0u);
  EXPECT_EQ(abort_nuke(m, 1, testing::live_units(m, UnitKind::Nuke)[0]), std::nullopt);
  EXPECT_EQ(m.mirvs_fired, 1u);
  EXPECT_EQ(m.ready_rounds[at(m, 10, 10)], 8u);
  EXPECT_EQ(nuke_price(m, 1, NukeKind::Mirv), 10'800'000.0 * 1.6);
}

}  // namespace
}  // namespace wq::sim
