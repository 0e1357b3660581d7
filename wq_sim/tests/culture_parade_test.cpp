// The Military Parade (its launch check, its play and its bombs, a nation's
// aim), the strategies' research plans and the nations' heritage path orders.
#include <gtest/gtest.h>

#include "wq_sim/bots/nation_build.h"
#include "wq_sim/bots/pick_queries.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/setup/scenario.h"
#include "wq_sim/tests/tick_fixtures.h"

namespace wq::sim {
namespace {

using testing::events_of;
using testing::fit_pick;
using testing::give_rect;
using testing::hand_built_match;
using testing::place;
using testing::refusals;
using testing::tile_at;

// Realm 1 holds columns 0..39 of a 160 × 60 map, realm 2 the rest; cultures on.
Match two_realms(Culture one, Culture two = Culture::None) {
  Match m = hand_built_match(160, 60, 2);
  m.settings.cultures = true;
  give_rect(m, 1, 0, 0, 39, 59);
  give_rect(m, 2, 40, 0, 159, 59);
  rebuild_borders(m);
  m.tick = 50;
  set_realm_culture(m, 1, one);
  set_realm_culture(m, 2, two);
  return m;
}

void culture_parade_war(Match& m, u16 attacker, u16 target) {
  AttackState& a = m.attacks.emplace_back();
  std::tie(a.id, a.attacker, a.target, a.troops) = std::tuple(m.next_attack_id++, attacker, target, 100.0);
}

std::optional<std::string_view> culture_parade_play(Match& m, ItemTarget target) {
  m.events.clear();
  apply_intent(m, Intent{1, Action::UseItem{.target = target}});
  const auto r = refusals(m);
  if (r.empty()) return std::nullopt;
  return r.back();
}

void clock(Match& m, u32 ticks) {
  for (u32 i = 0; i < ticks; ++i) {
    m.tick += 1;
    m.events.clear();
    culture_items_step(m);
  }
}

TEST(MilitaryParade, LaunchChecksInTheirOrder) {
  const struct {
    const char* what;
    void (*change)(Match&, u32& silo, u32& tile);
    std::optional<std::string_view> refusal;
  } cases[] = {
      {"an enemy at peace", [](Match&, u32&, u32&) {}, std::nullopt},
      {"silos switched off", [](Match& m, u32&, u32&) { m.settings.disabled = {UnitKind::MissileSilo}; },
       "nukes are disabled"},
      {"a City", [](Match& m, u32& silo, u32&) { silo = place(m, 1, UnitKind::City, tile_at(m, 5, 5)); },
       "that is not one of your silos"},
      {"another's silo", [](Match& m, u32& silo, u32&) { silo = place(m, 2, UnitKind::MissileSilo, tile_at(m, 90, 5)); },
       "that is not one of your silos"},
      {"past the units", [](Match& m, u32& silo, u32&) { silo = static_cast<u32>(m.units.size()); },
       "that is not one of your silos"},
      {"a silo going up", [](Match& m, u32& silo, u32&) { silo = place(m, 1, UnitKind::MissileSilo, tile_at(m, 5, 5), 1, 1); },
       "still being built"},
      {"off the map", [](Match& m, u32&, u32& tile) { tile = m.map->tile_count(); }, "bad target"},
      {"own land", [](Match& m, u32&, u32& tile) { tile = tile_at(m, 20, 20); }, "that is your own land"},
      {"a teammate", [](Match& m, u32&, u32&) {
         m.players[1].in_team = m.players[2].in_team = true;
       }, "that is your teammate's land"},
  };
  for (const auto& c : cases) {
    Match m = two_realms(Culture::NorthKorea);
    u32 silo = place(m, 1, UnitKind::MissileSilo, tile_at(m, 10, 10));
    u32 tile = tile_at(m, 100, 30);
    c.change(m, silo, tile);
    rebuild_borders(m);
    EXPECT_EQ(check_parade_launch(m, 1, silo, tile), c.refusal) << c.what;
  }
}

TEST(MilitaryParade, ThePlayLaunchesItsBombsAtItsEnd) {
  const struct {
    const char* what;
    u32 stock;
    void (*change)(Match&, u32 silo);
    usize launched;
  } cases[] = {
      {"two warheads in stock", 2, [](Match&, u32) {}, 2},
      {"one warhead short", 1, [](Match&, u32) {}, 0},
      {"a Doomsday match needs no stock", 0, [](Match& m, u32) { m.settings.mode = Mode::Doomsday; }, 2},
      {"a Parade Square adds a bomb", 3, [](Match& m, u32 silo) { fit_pick(m, silo, PickKind::ParadeSquare); }, 3},
      {"the silo fell", 2, [](Match& m, u32 silo) { m.units[silo].alive = false; }, 0},
      {"the target became our own", 2, [](Match& m, u32) { m.tile_owner[tile_at(m, 100, 30)] = 1; }, 0},
  };
  for (const auto& c : cases) {
    Match m = two_realms(Culture::NorthKorea);
    const u32 silo = place(m, 1, UnitKind::MissileSilo, tile_at(m, 10, 10));
    const u32 target = tile_at(m, 100, 30);
    m.ready_rounds[m.units[silo].tile] = c.stock;
    const f64 gold = m.players[1].gold;
    ASSERT_EQ(culture_parade_play(m, ItemTarget::SiloAt{silo, target}), std::nullopt) << c.what;
    const auto used = events_of<events::ItemUsed>(m);
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].ends_at, 350u);
    EXPECT_EQ(culture_parade_play(m, ItemTarget::SiloAt{silo, target}), "it is already running") << c.what;
    c.change(m, silo);
    set_flow_log(m, true);
    clock(m, 299);
    EXPECT_TRUE(m.players[1].item_running) << c.what;
    clock(m, 1);
    EXPECT_FALSE(m.players[1].item_running) << c.what;
    EXPECT_EQ(events_of<events::NukeLaunched>(m).size(), c.launched) << c.what;
    EXPECT_EQ(events_of<events::DoomsdayFizzled>(m).size(), c.launched == 0 ? 1u : 0u) << c.what;
    EXPECT_EQ(events_of<events::ItemEnded>(m).size(), 1u) << c.what;
    EXPECT_EQ(m.players[1].gold, gold) << c.what << ": the Party pays";
    if (c.launched > 0 && m.settings.mode != Mode::Doomsday) {
      EXPECT_EQ(ready_rounds_at(m, m.units[silo].tile), c.stock - c.launched) << c.what;
    }
    // Each bomb leaves its receipt in the flow log: the bomb's id, the silo, the target, the Square.
    std::vector<u32> bombs;
    for (u32 slot = 0; slot < m.units.size(); ++slot) {
      if (m.units[slot].kind == UnitKind::Nuke) bombs.push_back(unit_id_of(m, slot));
    }
    std::vector<u32> receipts;
    for (const FlowRecord& f : m.flow_log) {
      if (f.kind != 14) continue;
      receipts.push_back(f.words[0]);
      EXPECT_EQ(f.a, 1) << c.what;
      EXPECT_EQ(f.flag, c.launched == 3 ? 1 : 0) << c.what;
      EXPECT_EQ(f.words[1], m.units[silo].tile) << c.what;
      EXPECT_EQ(f.words[2], target) << c.what;
      EXPECT_EQ(f.amounts[0], 0.0) << c.what;
    }
    EXPECT_EQ(receipts, bombs) << c.what;
  }
}

TEST(MilitaryParade, ANationAimsAtTheBestCityOutOfItsSamsReach) {
  const struct {
    const char* what;
    void (*change)(Match&);
    bool aims;
  } cases[] = {
      {"a running war", [](Match&) {}, true},
      {"no war", [](Match& m) { m.attacks.clear(); }, false},
      {"the enemy is a tribe", [](Match& m) { m.players[2].kind = RealmKind::Tribe; }, false},
      {"two SAM Launchers over the City",
       [](Match& m) {
         place(m, 2, UnitKind::SamLauncher, tile_at(m, 100, 50));
         place(m, 2, UnitKind::SamLauncher, tile_at(m, 110, 50));
       },
       false},
      {"one SAM Launcher over the City", [](Match& m) { place(m, 2, UnitKind::SamLauncher, tile_at(m, 100, 50)); },
       true},
  };
  for (const auto& c : cases) {
    Match m = two_realms(Culture::NorthKorea);
    place(m, 1, UnitKind::MissileSilo, tile_at(m, 2, 2));
    const u32 near = place(m, 1, UnitKind::MissileSilo, tile_at(m, 30, 30));
    place(m, 2, UnitKind::City, tile_at(m, 60, 30), 5);   // too near our border
    place(m, 2, UnitKind::City, tile_at(m, 100, 30), 2);  // the best
    place(m, 2, UnitKind::City, tile_at(m, 150, 58), 1);  // at the map's corner
    culture_parade_war(m, 2, 1);
    c.change(m);
    const std::optional<ItemTarget> aim = parade_aim(m, 1);
    if (!c.aims) {
      EXPECT_EQ(aim, std::nullopt) << c.what;
      continue;
    }
    EXPECT_EQ(aim, (ItemTarget{ItemTarget::SiloAt{near, tile_at(m, 100, 30)}})) << c.what;
  }
  // A silo with a Parade Square goes before a nearer one, and lets the
  // parade fly over two launchers.
  Match m = two_realms(Culture::NorthKorea);
  const u32 far = place(m, 1, UnitKind::MissileSilo, tile_at(m, 2, 2));
  place(m, 1, UnitKind::MissileSilo, tile_at(m, 30, 30));
  fit_pick(m, far, PickKind::ParadeSquare);
  place(m, 2, UnitKind::City, tile_at(m, 100, 30), 2);
  place(m, 2, UnitKind::SamLauncher, tile_at(m, 100, 50));
  place(m, 2, UnitKind::SamLauncher, tile_at(m, 110, 50));
  culture_parade_war(m, 1, 2);
  EXPECT_EQ(parade_aim(m, 1), (ItemTarget{ItemTarget::SiloAt{far, tile_at(m, 100, 30)}}));
}

std::vector<u8> plan_of(std::initializer_list<TechId> techs) {
  std::vector<u8> out;
  for (TechId t : techs) out.push_back(static_cast<u8>(t));
  return out;
}

TEST(CulturePlans, AStrategyPlansItsOwnResearch) {
  using T = TechId;
  EXPECT_EQ(strategy_plan(static_cast<u8>(Strategy::Sea)),
            plan_of({T::Rocketry, T::Logistics, T::Engineering, T::Fortification, T::Wanderburg, T::Aviation}));
  EXPECT_EQ(strategy_plan(static_cast<u8>(Strategy::Economy)),
            plan_of({T::Logistics, T::Engineering, T::Aviation, T::Rocketry, T::Fortification, T::Wanderburg}));
  EXPECT_EQ(strategy_plan(static_cast<u8>(Strategy::SamHeavy)).front(), static_cast<u8>(T::Aviation));
  EXPECT_EQ(strategy_plan(static_cast<u8>(Strategy::Shield)).front(), static_cast<u8>(T::Enrichment));
  EXPECT_EQ(strategy_plan(static_cast<u8>(Strategy::Breach)), strategy_plan(200));
  Match m = two_realms(Culture::Poland, Culture::Usa);
  m.settings.strategy_for = {{"r1", Strategy::Nukes}, {"R2", Strategy::Land}};
  EXPECT_EQ(research_plan(m, 1), plan_of({T::Enrichment, T::Thermonuclear, T::Logistics, T::Heritage, T::Mirv,
                                          T::Engineering, T::Rocketry, T::Satellites}));
  EXPECT_EQ(research_plan(m, 2), plan_of({T::Logistics, T::Engineering, T::Aviation, T::Heritage, T::Fortification,
                                          T::Wanderburg, T::Rocketry}));
}

u32 bit(TechId t) { return 1u << static_cast<u32>(t); }

TEST(HeritagePaths, APyramidGoesOnTheLargestCity) {
  const auto pick_orders = [](void (*change)(Match&)) {
    Match m = two_realms(Culture::Egypt);
    m.realm_rules[1].research = bit(TechId::Engineering) | bit(TechId::Heritage) | bit(TechId::Logistics);
    place(m, 1, UnitKind::City, tile_at(m, 30, 30), 5);
    place(m, 1, UnitKind::City, tile_at(m, 20, 10), 5);
    place(m, 1, UnitKind::City, tile_at(m, 5, 5), 3);
    change(m);
    return std::pair{heritage_pick_orders(m, 1), tile_at(m, 20, 10)};
  };
  const auto [orders, lower] = pick_orders([](Match&) {});
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0], (Intent{1, Action::PickUpgrade{.tile = lower, .pick = PickKind::Pyramid}}));
  const struct {
    const char* what;
    void (*change)(Match&);
  } none[] = {
      {"no Heritage", [](Match& m) { m.realm_rules[1].research &= ~bit(TechId::Heritage); }},
      {"heritage switched off", [](Match& m) { m.settings.part3_off.heritage = true; }},
      {"a Pyramid stands", [](Match& m) { fit_pick(m, 2, PickKind::Pyramid, 9999); }},
      {"no City of level 4",
       [](Match& m) {
         for (Unit& u : m.units) u.data.get_if<UnitData::Structure>()->level = 3;
       }},
  };
  for (const auto& c : none) EXPECT_TRUE(pick_orders(c.change).first.empty()) << c.what;
}

TEST(HeritagePaths, AParadeSquareGoesOnTheSiloNearestTheSamRival) {
  Match m = two_realms(Culture::NorthKorea);
  m.realm_rules[1].research |= bit(TechId::Heritage);
  place(m, 1, UnitKind::MissileSilo, tile_at(m, 5, 5));
  const u32 near = place(m, 1, UnitKind::MissileSilo, tile_at(m, 35, 5));
  place(m, 2, UnitKind::SamLauncher, tile_at(m, 100, 30));
  const auto orders = heritage_pick_orders(m, 1);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0], (Intent{1, Action::PickUpgrade{.tile = m.units[near].tile, .pick = PickKind::ParadeSquare}}));
  // One Parade Square is all a realm orders.
  fit_pick(m, near, PickKind::ParadeSquare, 9999);
  EXPECT_TRUE(heritage_pick_orders(m, 1).empty());
}

TEST(HeritagePaths, AWingedArmouryGoesOnTheFactoryWithTheMostRailsToCities) {
  Match m = two_realms(Culture::Poland);
  m.realm_rules[1].research |= bit(TechId::Heritage);
  const u32 one = place(m, 1, UnitKind::Factory, tile_at(m, 5, 5));
  const u32 two = place(m, 1, UnitKind::Factory, tile_at(m, 30, 30));
  const auto rail = [&m](u32 from, u16 realm, u32 x) {
    m.rails.push_back(Rail{.from = from, .to = place(m, realm, UnitKind::City, tile_at(m, x, 50))});
  };
  EXPECT_EQ(heritage_site(m, 1), std::nullopt) << "no rail to a City";
  rail(one, 1, 2);
  rail(one, 2, 45);  // a foreign City does not count
  EXPECT_EQ(heritage_site(m, 1), m.units[one].tile);
  EXPECT_TRUE(heritage_pick_orders(m, 1).empty()) << "one rail is not enough";
  rail(two, 1, 10);
  EXPECT_EQ(heritage_site(m, 1), m.units[one].tile) << "equal rails: the lower tile";
  rail(two, 1, 20);
  EXPECT_EQ(heritage_site(m, 1), m.units[two].tile);
  const auto orders = heritage_pick_orders(m, 1);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0], (Intent{1, Action::PickUpgrade{.tile = m.units[two].tile, .pick = PickKind::WingedArmoury}}));
  fit_pick(m, two, PickKind::WingedArmoury, 9999);
  EXPECT_EQ(heritage_site(m, 1), std::nullopt) << "the realm carries its Winged Armoury";
}

// The eight fixed paths a realm with every project takes, by culture, outsider
// mark and strategy; the slots are post, SAM, city, port, airport, silo,
// factory, laboratory.
TEST(FixedPaths, EachKindGetsTheCulturesPath) {
  using P = PickKind;
  struct Case {
    const char* what;
    Culture culture;
    bool outsider;
    std::optional<Strategy> strategy;
    P post, port, airport, silo, factory;
  };
  const Case cases[] = {
      {"Egypt", Culture::Egypt, false, {}, P::Bastion, P::FreePort, P::HardenedHangars, P::HardenedSilo, P::Foundry},
      {"Poland", Culture::Poland, false, {}, P::Battery, P::FreePort, P::HardenedHangars, P::HardenedSilo, P::ArmsWorks},
      {"Switzerland", Culture::Switzerland, false, {}, P::Bastion, P::FreePort, P::HardenedHangars, P::HardenedSilo,
       P::Foundry},
      {"Greece", Culture::Greece, false, {}, P::Battery, P::NavalYard, P::HardenedHangars, P::HardenedSilo, P::Foundry},
      {"USA", Culture::Usa, false, {}, P::Battery, P::FreePort, P::ForwardStrip, P::HardenedSilo, P::Foundry},
      {"USA flying Air", Culture::Usa, false, Strategy::Air, P::Battery, P::FreePort, P::Airlift, P::HardenedSilo,
       P::Foundry},
      {"North Korea", Culture::NorthKorea, false, {}, P::Scorched, P::FreePort, P::HardenedHangars, P::FastReload,
       P::Foundry},
      {"North Korea as an outsider", Culture::NorthKorea, true, {}, P::Bastion, P::FreePort, P::HardenedHangars,
       P::FastReload, P::Foundry},
      // Without a culture the realm's number picks the plan: realm 1 opens with Aviation.
      {"no culture", Culture::None, false, {}, P::Battery, P::FreePort, P::HardenedHangars, P::HardenedSilo,
       P::Foundry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Match m = two_realms(c.culture);
    m.realm_rules[1].research = 0xFFFF;
    m.players[1].outsider = c.outsider;
    if (c.strategy) m.settings.strategy_for = {{m.players[1].name, *c.strategy}};
    auto_picks(m, 1);
    const auto slot = [&m](P p) { return static_cast<u8>(p); };
    EXPECT_EQ(m.realm_rules[1].picks, (std::array<u8, 8>{slot(c.post), slot(P::Autoloader), slot(P::Garrison),
                                                         slot(c.port), slot(c.airport), slot(c.silo),
                                                         slot(c.factory), slot(P::Observatory)}));
  }
}

TEST(FixedPaths, AKindAlreadyFixedOrClosedIsLeftAlone) {
  Match m = two_realms(Culture::Greece);
  m.realm_rules[1].research = bit(TechId::Rocketry) | bit(TechId::Engineering);
  m.realm_rules[1].picks[0] = static_cast<u8>(PickKind::Scorched);
  auto_picks(m, 1);
  // The post keeps its own choice; the paths of Greece's two free projects
  // open, and the Laboratory's stays shut: Greece did none of its own.
  std::array<u8, 8> want;
  want.fill(NO_BYTE);
  want[0] = static_cast<u8>(PickKind::Scorched);
  want[1] = static_cast<u8>(PickKind::Autoloader);
  want[2] = static_cast<u8>(PickKind::Garrison);
  want[3] = static_cast<u8>(PickKind::NavalYard);
  EXPECT_EQ(m.realm_rules[1].picks, want);
}

TEST(HeritagePaths, ThreeSeilbahnEntriesStopTheOrdersEvenWhileOneIsFitted) {
  Match m = two_realms(Culture::Switzerland);
  m.realm_rules[1].research |= bit(TechId::Heritage) | bit(TechId::Engineering) | bit(TechId::Logistics);
  std::vector<u32> posts;
  for (u32 x : {5u, 15u, 25u, 35u}) posts.push_back(place(m, 1, UnitKind::DefensePost, tile_at(m, x, 30)));
  for (usize i = 0; i < 3; ++i) fit_pick(m, posts[i], PickKind::Seilbahn, i == 2 ? 9999 : 0);
  EXPECT_TRUE(heritage_pick_orders(m, 1).empty());
}

// A Seilbahn goes on a post with its cable aimed at the nearest other post of
// the realm whose path is live, that a cable may reach (no nearer than 18
// tiles) and that has no cable with it yet; the lower tile on equal distances.
TEST(HeritagePaths, ASeilbahnAimsItsCableAtTheNearestPostThatMayTakeIt) {
  struct Case {
    const char* what;
    void (*change)(Match&, u32 post, u32 nearest);
    std::optional<std::pair<u32, u32>> partner;  // x, y; none: nothing is ordered
  };
  const Case cases[] = {
      {"the nearest post beyond 18 tiles", [](Match&, u32, u32) {}, std::pair{5u, 24u}},
      {"a post already cabled to it is passed over; of two equally far the lower tile",
       [](Match& m, u32 post, u32 nearest) { m.cable_map[m.units[nearest].tile] = m.units[post].tile; },
       std::pair{25u, 5u}},
      {"a path not in force yet", [](Match& m, u32, u32 nearest) { fit_pick(m, nearest, PickKind::Bastion, 9999); },
       std::pair{25u, 5u}},
      {"another realm's post", [](Match& m, u32, u32 nearest) { m.units[nearest].owner = 2; }, std::pair{25u, 5u}},
      {"only a post too close for a cable",
       [](Match& m, u32 post, u32) {
         for (Unit& u : m.units) {
           if (u.tile != m.units[post].tile && u.tile != tile_at(m, 5, 15)) u.alive = false;
         }
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Match m = two_realms(Culture::Switzerland);
    m.realm_rules[1].research |= bit(TechId::Heritage) | bit(TechId::Engineering) | bit(TechId::Logistics);
    const u32 post = place(m, 1, UnitKind::DefensePost, tile_at(m, 5, 5));
    u32 nearest = 0;
    for (const auto& [x, y] : {std::pair{5u, 15u}, std::pair{5u, 24u}, std::pair{25u, 5u}, std::pair{5u, 25u}}) {
      const u32 other = place(m, 1, UnitKind::DefensePost, tile_at(m, x, y));
      fit_pick(m, other, PickKind::Bastion);
      if (y == 24) nearest = other;
    }
    c.change(m, post, nearest);
    const auto orders = heritage_pick_orders(m, 1);
    if (!c.partner) {
      EXPECT_TRUE(orders.empty());
      continue;
    }
    const u32 tile = m.units[post].tile;
    EXPECT_EQ(orders, (std::vector<Intent>{
                          {1, Action::PickUpgrade{.tile = tile, .pick = PickKind::Seilbahn}},
                          {1, Action::AimCable{.post = tile, .partner = tile_at(m, c.partner->first, c.partner->second)}},
                      }));
  }
}

TEST(HeritagePaths, ABomberWingNeedsASecondAirport) {
  Match m = two_realms(Culture::Usa);
  m.realm_rules[1].research |= bit(TechId::Heritage) | bit(TechId::Logistics);
  const u32 far = place(m, 1, UnitKind::Airport, tile_at(m, 20, 20));
  EXPECT_TRUE(heritage_pick_orders(m, 1).empty());
  // With two, the one second nearest the target's land takes it: a weak
  // neighbour is the nation's target.
  place(m, 1, UnitKind::Airport, tile_at(m, 35, 20));
  m.players[1].kind = RealmKind::Nation;
  m.players[1].troops = 1e6;
  m.players[2].troops = 10.0;
  const auto orders = heritage_pick_orders(m, 1);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0], (Intent{1, Action::PickUpgrade{.tile = m.units[far].tile, .pick = PickKind::BomberWing}}));
}

TEST(HeritagePaths, EgyptRaisesItsBestCityTowardsThePyramid) {
  Match m = two_realms(Culture::Egypt);
  m.realm_rules[1].research |= bit(TechId::Heritage);
  m.players[1].gold = 1e12;
  place(m, 1, UnitKind::City, tile_at(m, 5, 5));
  const u32 best = place(m, 1, UnitKind::City, tile_at(m, 20, 20), 2);
  const std::optional<Action> raise = Action::Build{.kind = UnitKind::City, .tile = m.units[best].tile};
  EXPECT_EQ(pyramid_upgrade_order(m, 1, 1e12), raise);
  EXPECT_EQ(pyramid_upgrade_order(m, 1, 0.0), std::nullopt) << "too little gold";
  m.settings.scenario = Scenario{};
  EXPECT_EQ(pyramid_upgrade_order(m, 1, 1e12), std::nullopt) << "a scenario without paths";
  m.settings.scenario->picks = true;
  EXPECT_EQ(pyramid_upgrade_order(m, 1, 1e12), raise);
  m.settings.no_bot_picks = true;
  EXPECT_EQ(pyramid_upgrade_order(m, 1, 1e12), std::nullopt) << "no paths for the bots";
}

}  // namespace
}  // namespace wq::sim
