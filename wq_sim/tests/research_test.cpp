#include "wq_sim/research.h"

#include <array>
#include <functional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/research_record.h"
#include "wq_sim/picks/picks.h"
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

u32 research_bit(TechId t) { return 1u << static_cast<u32>(t); }

// Two realms; realm 1 holds land with `labs` finished level-1 Laboratories.
Match lab_match(u32 labs = 1) {
  Match m = hand_built_match(400, 60, 3);
  give_rect(m, 1, 0, 0, 39, 19);
  give_rect(m, 2, 40, 0, 79, 19);
  m.players[1].gold = 1e7;
  for (u32 i = 0; i < labs; ++i) place(m, 1, UnitKind::Laboratory, tile_at(m, 2 + 3 * i, 2));
  return m;
}

std::string_view research_order(Match& m, u16 realm, Action a) {
  m.events.clear();
  apply_intent(m, Intent{realm, std::move(a)});
  const auto r = refusals(m);
  return r.empty() ? std::string_view{} : r.back();
}

// Runs research stages until the realm's project completes; the number of ticks.
u32 ticks_to_finish(Match& m, u32 limit = 5000) {
  for (u32 n = 1; n <= limit; ++n) {
    m.tick += 1;
    m.events.clear();
    research_stage(m);
    if (!events_of<events::ResearchDone>(m).empty()) return n;
  }
  return 0;
}

TEST(Research, AnOrderedProjectIsPaidAndFinishesAfterItsWork) {
  const struct {
    u32 labs;
    u32 ticks;
  } cases[] = {{1, 900}, {2, 450}, {4, 225}, {5, 225}};
  for (const auto& c : cases) {
    Match m = lab_match(c.labs);
    EXPECT_EQ(research_order(m, 1, Action::Research{TechId::Rocketry}), "");
    const auto started = events_of<events::ResearchStarted>(m);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].fee, 100'000.0);
    EXPECT_EQ(m.players[1].gold, 1e7 - 100'000.0);
    EXPECT_EQ(research_full_ticks(m, 1, TechId::Rocketry), c.ticks);
    EXPECT_EQ(ticks_to_finish(m), c.ticks) << c.labs;
    EXPECT_EQ(events_of<events::ResearchDone>(m)[0].tech, TechId::Rocketry);
    EXPECT_NE(m.realm_rules[1].research & research_bit(TechId::Rocketry), 0u);
    EXPECT_EQ(m.realm_rules[1].current, NO_BYTE);
  }
}

// The Wanderburg's text asks for nothing its rules do not: it is built and
// refitted on the realm's own ground, with no factory.
TEST(Research, TheWanderburgTextTellsItsOwnRules) {
  const std::string_view text = research_project_info(TechId::Wanderburg).text;
  EXPECT_TRUE(text.starts_with("A tracked fortress the size of a town. Build it on your own land ")) << text;
  EXPECT_EQ(text.find("factory"), std::string_view::npos) << text;
  EXPECT_NE(text.find("refitted"), std::string_view::npos) << text;
}

TEST(Research, RefusalsComeInTheirOrder) {
  const struct {
    const char* what;
    void (*setup)(Match&);
    TechId tech;
    std::string_view refusal;
  } cases[] = {
      {"researched", [](Match& m) { m.realm_rules[1].research = research_bit(TechId::Aviation); }, TechId::Aviation,
       "already researched"},
      {"current", [](Match& m) { m.realm_rules[1].current = 2; }, TechId::Aviation, "already on the list"},
      {"queued", [](Match& m) { m.realm_rules[1].queue = {2}; }, TechId::Aviation, "already on the list"},
      {"heritage without a culture", [](Match&) {}, TechId::Heritage, "needs a culture"},
      {"heritage with the layer off",
       [](Match& m) {
         m.players[1].culture = Culture::Egypt;
         m.realm_rules[1].research = research_bit(TechId::Engineering);
         m.settings.part3_off.heritage = true;
       },
       TechId::Heritage, "needs a culture"},
      {"heritage before its opening project", [](Match& m) { m.players[1].culture = Culture::Egypt; },
       TechId::Heritage, "needs Engineering"},
      {"heritage with only the free projects",
       [](Match& m) {
         m.players[1].culture = Culture::Poland;
         m.realm_rules[1].research = research_bit(TechId::Logistics);
       },
       TechId::Heritage, "needs a project of your own"},
      {"a missing prerequisite", [](Match&) {}, TechId::Mirv, "needs an earlier technology"},
      {"one of two prerequisites", [](Match& m) { m.realm_rules[1].research = research_bit(TechId::Logistics); },
       TechId::Fortification, "needs an earlier technology"},
      {"no laboratory", [](Match& m) { m.units.clear(); m.tile_unit.assign(m.tile_unit.size(), 0); },
       TechId::Rocketry, "needs a laboratory"},
      {"an unfinished laboratory",
       [](Match& m) { m.units[0].data.get_if<UnitData::Structure>()->pending = 1; }, TechId::Rocketry,
       "needs a laboratory"},
      {"too little gold", [](Match& m) { m.players[1].gold = 99'999.0; }, TechId::Rocketry, "not enough gold"},
  };
  for (const auto& c : cases) {
    Match m = lab_match();
    c.setup(m);
    const f64 gold = m.players[1].gold;
    EXPECT_EQ(research_order(m, 1, Action::Research{c.tech}), c.refusal) << c.what;
    EXPECT_EQ(m.players[1].gold, gold) << c.what;
  }
  // Accepted: equal gold suffices; an Egypt realm with Engineering may take its heritage.
  Match m = lab_match();
  m.players[1].gold = 100'000.0;
  EXPECT_EQ(research_order(m, 1, Action::Research{TechId::Rocketry}), "");
  EXPECT_EQ(m.players[1].gold, 0.0);
  m.players[1].culture = Culture::Egypt;
  m.players[1].gold = 250'000.0;
  m.realm_rules[1].research = research_bit(TechId::Engineering);
  EXPECT_EQ(research_order(m, 1, Action::Research{TechId::Heritage}), "");
  EXPECT_EQ(research_project_name(TechId::Heritage, Culture::Egypt), "Pharaoh's Works");
  EXPECT_EQ(research_project_name(TechId::Heritage, Culture::None), "Heritage");
}

TEST(Research, ADependentFallsWithItsCancelledPrerequisite) {
  Match m = lab_match();
  for (TechId t : {TechId::Enrichment, TechId::Thermonuclear, TechId::Rocketry, TechId::Mirv, TechId::Satellites}) {
    ASSERT_EQ(research_order(m, 1, Action::Research{t}), "") << static_cast<int>(t);
  }
  const f64 gold = m.players[1].gold;
  EXPECT_EQ(queued_dependents(m, 1, TechId::Enrichment), (std::vector{TechId::Thermonuclear, TechId::Mirv}));
  // A queued prerequisite takes its dependents along.
  EXPECT_EQ(research_order(m, 1, Action::CancelResearch{TechId::Rocketry}), "");
  EXPECT_EQ(m.realm_rules[1].queue, (std::vector<u8>{4, 9}));
  // The current one: the next independent project starts at 0; nothing is paid back.
  m.realm_rules[1].queue.push_back(static_cast<u8>(TechId::Aviation));
  m.realm_rules[1].progress = 300;
  EXPECT_EQ(research_order(m, 1, Action::CancelResearch{TechId::Enrichment}), "");
  EXPECT_EQ(m.realm_rules[1].current, static_cast<u8>(TechId::Aviation));
  EXPECT_TRUE(m.realm_rules[1].queue.empty());
  EXPECT_EQ(m.realm_rules[1].progress, 0u);
  EXPECT_EQ(m.players[1].gold, gold);
  EXPECT_EQ(research_order(m, 1, Action::CancelResearch{TechId::Aviation}), "");
  EXPECT_EQ(m.realm_rules[1].current, NO_BYTE);
  EXPECT_EQ(research_order(m, 1, Action::CancelResearch{TechId::Aviation}), "not on the list");
}

TEST(Research, CultureRatesAndFees) {
  // North Korea: half price and three ticks a lab for its own projects, only with cultures on.
  Match m = lab_match();
  m.players[1].culture = Culture::NorthKorea;
  m.realm_rules[1].research = research_bit(TechId::Enrichment) | research_bit(TechId::Thermonuclear);
  EXPECT_EQ(research_fee(m, 1, TechId::Mirv), 500'000.0);
  m.settings.cultures = true;
  EXPECT_EQ(research_fee(m, 1, TechId::Thermonuclear), 125'000.0);
  EXPECT_EQ(research_fee(m, 1, TechId::Mirv), 250'000.0);
  EXPECT_EQ(research_rate(m, 1, TechId::Mirv), (ResearchRate{3, 1}));
  EXPECT_EQ(research_rate(m, 1, TechId::Rocketry), (ResearchRate{1, 1}));
  EXPECT_EQ(research_order(m, 1, Action::Research{TechId::Mirv}), "");
  EXPECT_EQ(ticks_to_finish(m), 800u);
  // Greece: nine research ticks in every ten, the tick deciding which one gains none.
  Match g = lab_match();
  g.settings.cultures = true;
  g.players[1].culture = Culture::Greece;
  g.tick = 0;
  g.realm_rules[1].current = static_cast<u8>(TechId::Aviation);
  for (u32 i = 0; i < 10; ++i) {
    g.tick += 1;
    research_stage(g);
  }
  EXPECT_EQ(g.realm_rules[1].progress, 9u);
  EXPECT_EQ(lab_boost(g, 1, TechId::Aviation, nullptr).boost, 225u);
  g.tick = 5;
  g.units[0].data.get_if<UnitData::Structure>()->level = 1;
  EXPECT_EQ(lab_boost(g, 1, TechId::Heritage, nullptr), (LabBoost{.boost = 270, .remainder = 5}));
}

TEST(Research, InstantResearchFinishesTheWholeListForNothing) {
  Match m = lab_match(0);
  m.settings.instant_research = true;
  for (TechId t : {TechId::Logistics, TechId::Engineering, TechId::Fortification}) {
    EXPECT_EQ(research_order(m, 1, Action::Research{t}), "");
  }
  EXPECT_EQ(m.players[1].gold, 1e7);
  EXPECT_EQ(research_full_ticks(m, 1, TechId::Rocketry), 0u);
  m.events.clear();
  research_stage(m);
  const auto done = events_of<events::ResearchDone>(m);
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(done[2].tech, TechId::Fortification);
  EXPECT_EQ(m.realm_rules[1].current, NO_BYTE);
}

TEST(Research, ANationFixesThePathsItsFinishedProjectsOpen) {
  const struct {
    RealmKind kind;
    bool no_bot_picks;
    bool fixed;
  } cases[] = {{RealmKind::Nation, false, true}, {RealmKind::Nation, true, false}, {RealmKind::Player, false, false}};
  for (const auto& c : cases) {
    Match m = lab_match(0);
    m.settings.instant_research = true;
    m.settings.no_bot_picks = c.no_bot_picks;
    m.players[1].kind = c.kind;
    m.players[1].culture = Culture::Egypt;
    EXPECT_EQ(research_order(m, 1, Action::Research{TechId::Engineering}), "");
    EXPECT_EQ(research_order(m, 1, Action::Research{TechId::Logistics}), "");
    research_stage(m);
    const auto& picks = m.realm_rules[1].picks;
    const auto fixed = [&](UnitKind kind, PickKind pick) { return picks[*building_slot(kind)] == static_cast<u8>(pick); };
    EXPECT_EQ(fixed(UnitKind::DefensePost, PickKind::Bastion), c.fixed);
    EXPECT_EQ(fixed(UnitKind::City, PickKind::Garrison), c.fixed);
    EXPECT_EQ(fixed(UnitKind::Factory, PickKind::Foundry), c.fixed);
    EXPECT_EQ(picks[*building_slot(UnitKind::Airport)], NO_BYTE) << "Aviation is not known";
  }
}

TEST(Research, AThinkTankPaysBackAQuarter) {
  Match m = lab_match();
  m.realm_rules[1].picks[*building_slot(UnitKind::Laboratory)] = static_cast<u8>(PickKind::PatentOffice);
  fit_pick(m, 0, PickKind::PatentOffice);
  m.realm_rules[1].current = static_cast<u8>(TechId::Thermonuclear);
  m.realm_rules[1].progress = 1499;
  const f64 gold = m.players[1].gold;
  m.tick = 10;
  research_stage(m);
  const auto refund = events_of<events::ThinkTankRefund>(m);
  ASSERT_EQ(refund.size(), 1u);
  EXPECT_EQ(refund[0].gold, 62'500.0);
  EXPECT_EQ(m.players[1].gold, gold + 62'500.0);
  // Without the realm's fixed path the pick pays nothing.
  m.realm_rules[1].picks.fill(NO_BYTE);
  EXPECT_FALSE(think_tank_live(m, 1));
}

TEST(Research, ObservatoriesLearnFromForeignLabsNearby) {
  Match m = lab_match();
  fit_pick(m, 0, PickKind::Observatory);
  m.realm_rules[2].research = research_bit(TechId::Rocketry);
  const u32 far = place(m, 2, UnitKind::Laboratory, tile_at(m, 2 + 151, 2));
  EXPECT_TRUE(observatory_sets(m).empty());
  m.units[far].alive = false;
  place(m, 2, UnitKind::Laboratory, tile_at(m, 2 + 150, 2));
  const ObservatorySets sets = observatory_sets(m);
  ASSERT_TRUE(sets.contains(1));
  EXPECT_EQ(sets.at(1), research_bit(TechId::Rocketry));
  EXPECT_EQ(observed_rate(m, 1, TechId::Rocketry, sets), (ResearchRate{4, 3}));
  // A foreign lab in reach whose realm knows nothing still makes a link: an empty entry.
  m.realm_rules[2].research = 0;
  EXPECT_EQ(observatory_sets(m), (ObservatorySets{{1, 0u}}));
  m.realm_rules[2].research = research_bit(TechId::Rocketry);
  // An Observatory taken in this tick sees nothing yet; switched-off lab paths see nothing.
  m.events.push_back(events::UnitCaptured{.kind = UnitKind::Laboratory, .from = 2, .to = 1, .tile = tile_at(m, 2, 2)});
  EXPECT_TRUE(observatory_sets(m).empty());
  m.events.clear();
  m.settings.part3_off.factory_lab = true;
  EXPECT_TRUE(observatory_sets(m).empty());
}

// The reach of 150 tiles holds across rows as along them: labs above and below
// the looking lab, straight and askew, just inside and just outside.
TEST(Research, ObservatoriesSeeAsFarUpAndDownAsAcross) {
  Match m = hand_built_match(80, 420, 12);
  place(m, 1, UnitKind::Laboratory, tile_at(m, 40, 210));
  fit_pick(m, 0, PickKind::Observatory);
  struct Case {
    i64 dx, dy;
    bool seen;
  };
  const std::array<Case, 9> cases{{
      {0, -150, true}, {0, -151, false}, {0, 150, true},   {0, 151, false}, {36, 145, true},
      {36, 146, false}, {-36, -145, true}, {-36, -146, false}, {30, 0, true},
  }};
  u32 expected = 0;
  for (usize i = 0; i < cases.size(); ++i) {
    const u16 realm = static_cast<u16>(2 + i);
    m.realm_rules[realm].research = 1u << i;
    place(m, realm, UnitKind::Laboratory, tile_at(m, static_cast<u32>(40 + cases[i].dx), static_cast<u32>(210 + cases[i].dy)));
    if (cases[i].seen) expected |= 1u << i;
  }
  // An own lab in reach teaches nothing.
  m.realm_rules[1].research = 1u << 20;
  place(m, 1, UnitKind::Laboratory, tile_at(m, 41, 211));
  EXPECT_EQ(observatory_sets(m), (ObservatorySets{{1, expected}}));
  const ObservatoryLinks links = enrichment_pick_scan(m);
  ASSERT_EQ(links.size(), 1u);
  std::set<u16> teachers;
  for (const auto& [project, realm] : links.at(1)) teachers.insert(realm);
  std::set<u16> in_reach;
  for (usize i = 0; i < cases.size(); ++i) {
    if (cases[i].seen) in_reach.insert(static_cast<u16>(2 + i));
  }
  EXPECT_EQ(teachers, in_reach);
  const std::vector<std::pair<u8, u16>> watched = observatory_watch(m, 1);
  EXPECT_EQ(watched, (std::vector<std::pair<u8, u16>>(links.at(1).begin(), links.at(1).end())));
  EXPECT_TRUE(observatory_watch(m, 2).empty()) << "a realm whose Observatory sees nothing";
}

// Every realm's set as a look at every pair of labs gives it.
ObservatorySets observatory_sets_by_every_pair(const Match& m) {
  ObservatorySets want;
  for (const Unit& g : m.units) {
    const auto* gs = g.data.get_if<UnitData::Structure>();
    if (!g.alive || gs->pending != 0 || !pick_live_on(m, g.tile, PickKind::Observatory) || captured_this_tick(m, g.tile)) {
      continue;
    }
    for (const Unit& q : m.units) {
      if (!q.alive || q.owner == g.owner || q.data.get_if<UnitData::Structure>()->pending != 0) continue;
      const i64 dx = i64{m.map->x_of(q.tile)} - m.map->x_of(g.tile);
      const i64 dy = i64{m.map->y_of(q.tile)} - m.map->y_of(g.tile);
      if (dx * dx + dy * dy <= 150 * 150) want[g.owner] |= m.realm_rules[q.owner].research;
    }
  }
  return want;
}

// Many labs scattered over a map several reaches wide and high, some looking
// out.
Match scattered_labs() {
  Match m = hand_built_match(700, 640, 12);
  MatchRng rng = MatchRng::seeded(5);
  for (u16 r = 1; r <= 12; ++r) m.realm_rules[r].research = 1u << r;
  for (u32 i = 0; i < 240; ++i) {
    const u16 realm = static_cast<u16>(1 + rng.below(12));
    const u32 tile = tile_at(m, static_cast<u32>(rng.below(700)), static_cast<u32>(rng.below(640)));
    if (m.tile_unit[tile] != 0) continue;
    const u32 slot = place(m, realm, UnitKind::Laboratory, tile, 1, rng.below(6) == 0 ? 1 : 0);
    if (rng.below(3) == 0) fit_pick(m, slot, PickKind::Observatory);
  }
  return m;
}

// Every realm's set is what a look at every pair of labs gives.
TEST(Research, ObservatorySetsAgreeWithALookAtEveryPair) {
  const Match m = scattered_labs();
  const ObservatorySets want = observatory_sets_by_every_pair(m);
  ASSERT_GT(want.size(), 3u);
  EXPECT_EQ(observatory_sets(m), want);
}

// Asked again after the labs changed, the sets follow the change, and a
// second match asked in between is answered from its own labs. Realm 1's
// Observatory looks out at (2, 2); realm 2's lab at (152, 2) is in reach,
// realm 3's at (300, 2) is not.
TEST(Research, ObservatorySetsFollowEveryChangeOfTheLabs) {
  constexpr u32 LOOKOUT = 0, NEAR = 1, FAR = 2;
  struct Case {
    std::string_view name;
    void (*change)(Match&);
  };
  const Case cases[] = {
      {"the lookout falls", [](Match& m) { m.units[LOOKOUT].alive = false; }},
      {"the lookout changes hands", [](Match& m) { m.units[LOOKOUT].owner = 3; }},
      {"the lookout's path goes", [](Match& m) { m.picks.erase(m.units[LOOKOUT].tile); }},
      {"the lookout is captured this tick",
       [](Match& m) {
         m.events.push_back(
             events::UnitCaptured{.kind = UnitKind::Laboratory, .from = 2, .to = 1, .tile = m.units[LOOKOUT].tile});
       }},
      {"the near lab steps out of reach", [](Match& m) { m.units[NEAR].tile += 1; }},
      {"the far lab steps into reach", [](Match& m) { m.units[FAR].tile = tile_at(m, 2, 150); }},
      {"the near lab changes hands", [](Match& m) { m.units[NEAR].owner = 1; }},
      {"the near lab is under works again",
       [](Match& m) { m.units[NEAR].data.get_if<UnitData::Structure>()->pending = 1; }},
      {"the near lab's realm learns a project",
       [](Match& m) { m.realm_rules[2].research |= research_bit(TechId::Aviation); }},
  };
  for (const Case& c : cases) {
    Match m = lab_match();
    fit_pick(m, LOOKOUT, PickKind::Observatory);
    m.realm_rules[2].research = research_bit(TechId::Rocketry);
    m.realm_rules[3].research = research_bit(TechId::Enrichment);
    place(m, 2, UnitKind::Laboratory, tile_at(m, 152, 2));
    place(m, 3, UnitKind::Laboratory, tile_at(m, 300, 2));
    const ObservatorySets before = observatory_sets(m);
    ASSERT_EQ(before, (ObservatorySets{{1, research_bit(TechId::Rocketry)}})) << c.name;
    c.change(m);
    const ObservatorySets want = observatory_sets_by_every_pair(m);
    ASSERT_NE(want, before) << c.name;
    EXPECT_EQ(observatory_sets(m), want) << c.name;
    Match other = scattered_labs();
    EXPECT_EQ(observatory_sets(other), observatory_sets_by_every_pair(other)) << c.name;
    EXPECT_EQ(observatory_sets(m), want) << c.name;
  }
}

TEST(Research, ObservatoryLinksNameWhoTaughtWhat) {
  Match m = lab_match();
  fit_pick(m, 0, PickKind::Observatory);
  m.realm_rules[2].research = research_bit(TechId::Rocketry) | research_bit(TechId::Aviation);
  m.realm_rules[3].research = research_bit(TechId::Enrichment);
  place(m, 2, UnitKind::Laboratory, tile_at(m, 2 + 150, 2));
  place(m, 3, UnitKind::Laboratory, tile_at(m, 50, 2));
  place(m, 3, UnitKind::Laboratory, tile_at(m, 60, 2), 1, 1);  // unfinished: teaches nothing
  using Link = std::pair<u8, u16>;
  const auto u8_of = [](TechId t) { return static_cast<u8>(t); };
  const ObservatoryLinks links = enrichment_pick_scan(m);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links.at(1), (std::set<Link>{{u8_of(TechId::Enrichment), 3},
                                         {u8_of(TechId::Rocketry), 2},
                                         {u8_of(TechId::Aviation), 2}}));
  EXPECT_EQ(paired_realms(m, 1), (std::vector<u16>{2, 3}));
  EXPECT_TRUE(paired_realms(m, 2).empty());
  // A neighbour that knows nothing teaches nothing; without a live Observatory
  // nobody is paired.
  m.realm_rules[3].research = 0;
  EXPECT_EQ(enrichment_pick_scan(m).at(1), (std::set<Link>{{u8_of(TechId::Rocketry), 2}, {u8_of(TechId::Aviation), 2}}));
  EXPECT_EQ(paired_realms(m, 1), (std::vector<u16>{2}));
  m.settings.part3_off.factory_lab = true;
  EXPECT_TRUE(enrichment_pick_scan(m).empty());
  EXPECT_TRUE(paired_realms(m, 1).empty());
}

TEST(Research, CapturesFeedASalvageYard) {
  const auto capture = [](Match& m, UnitKind kind, u32 x, u32 level, u16 from = 2) {
    const u32 tile = tile_at(m, x, 10);
    place(m, 1, kind, tile, level);
    m.events.push_back(events::UnitCaptured{.kind = kind, .from = from, .to = 1, .tile = tile});
  };
  Match m = lab_match(4);
  fit_pick(m, 0, PickKind::SalvageYard);
  m.tick = 100;
  // Idle: the bank fills up to 225 whatever was taken.
  capture(m, UnitKind::City, 5, 3);
  capture(m, UnitKind::Laboratory, 6, 1);
  captures_feed_research(m);
  EXPECT_EQ(m.research->research_banks.at(1).bank, 225u);
  EXPECT_TRUE(events_of<events::Salvaged>(m).empty());
  // A new project takes the bank at once, up to its feed cap.
  m.events.clear();
  ASSERT_EQ(research_order(m, 1, Action::Research{TechId::Thermonuclear}), "needs an earlier technology");
  ASSERT_EQ(research_order(m, 1, Action::Research{TechId::Aviation}), "");
  EXPECT_EQ(m.realm_rules[1].progress, 225u);
  EXPECT_EQ(m.research->research_banks.at(1).bank, 0u);
  // The window's cap (a quarter of 900) is spent: more captures add nothing.
  m.events.clear();
  capture(m, UnitKind::City, 7, 3);
  captures_feed_research(m);
  EXPECT_EQ(m.realm_rules[1].progress, 225u);
  // 300 ticks on, a new window: a level-3 City feeds 450, cut to the cap.
  m.tick = 400;
  m.realm_rules[1].current = static_cast<u8>(TechId::Thermonuclear);
  m.realm_rules[1].progress = 0;
  m.events.clear();
  capture(m, UnitKind::City, 8, 3);
  captures_feed_research(m);
  const auto salvaged = events_of<events::Salvaged>(m);
  ASSERT_EQ(salvaged.size(), 1u);
  EXPECT_EQ(salvaged[0].ticks, 375u);
  // Captures that feed nothing: from an ally, from a realm that is not seated, by a tribe.
  Match n = lab_match(4);
  fit_pick(n, 0, PickKind::SalvageYard);
  n.realm_rules[1].current = static_cast<u8>(TechId::Aviation);
  n.diplomacy->alliances.push_back(Alliance{.since = 0, .until = 9000, .a = 1, .b = 2});
  n.players[3].seated = false;
  capture(n, UnitKind::City, 5, 1);
  capture(n, UnitKind::City, 6, 1, 3);
  captures_feed_research(n);
  EXPECT_EQ(n.realm_rules[1].progress, 0u);
  // With no lab counting, the cap is 0.
  EXPECT_EQ(lab_boost(lab_match(0), 1, TechId::Aviation, nullptr).boost, 0u);
}

TEST(Research, IdleSalvageWindowsAreForgottenAfterTheirThreeHundredTicks) {
  struct Case {
    const char* what;
    u32 start, bank;
    bool factory_lab;
    bool kept;
  };
  for (const Case& c : {Case{"ran 300 ticks with nothing banked", 100, 0, false, false},
                        Case{"ran 299 ticks", 101, 0, false, true},
                        Case{"holds banked ticks, however old", 0, 30, false, true},
                        Case{"forgotten with the lab paths off too", 100, 0, true, false}}) {
    Match m = lab_match(4);
    m.tick = 400;
    m.settings.part3_off.factory_lab = c.factory_lab;
    m.research->research_banks[2] = ResearchBank{.window_start = c.start, .bank = c.bank};
    captures_feed_research(m);
    EXPECT_EQ(m.research->research_banks.contains(2), c.kept) << c.what;
  }
}

// One capture a case; realm 1 holds the Salvage Yard and researches.
TEST(Research, SalvageGrantsOfOneCapture) {
  struct Case {
    const char* what;
    UnitKind kind;
    TechId project;
    std::function<void(Match&, u32 tile)> setup;  // after the capture is placed and reported
    u32 progress;
  };
  const auto none = [](Match&, u32) {};
  const Case cases[] = {
      {"a level-3 City offers 450", UnitKind::City, TechId::Mirv, none, 450},
      {"a Laboratory offers a tenth of a 900-tick project", UnitKind::Laboratory, TechId::Aviation, none, 90},
      {"from a realm that surrenders in this tick", UnitKind::City, TechId::Thermonuclear,
       [](Match& m, u32) { m.players[2].surrendered_at = m.tick; }, 0},
      {"by a tribe", UnitKind::City, TechId::Thermonuclear,
       [](Match& m, u32) { m.players[1].kind = RealmKind::Tribe; }, 0},
      {"from a teammate", UnitKind::City, TechId::Thermonuclear,
       [](Match& m, u32) {
         m.players[1].in_team = m.players[2].in_team = true;
         m.players[1].team = m.players[2].team = 4;
       },
       0},
      {"the captor's only yard was taken in this tick", UnitKind::City, TechId::Thermonuclear,
       [](Match& m, u32) {
         m.units[0].owner = 2;
         m.events.push_back(events::UnitCaptured{.kind = UnitKind::Laboratory, .from = 1, .to = 2, .tile = m.units[0].tile});
       },
       0},
      {"taken again by a third realm", UnitKind::City, TechId::Thermonuclear,
       [](Match& m, u32 tile) {
         m.units[m.tile_unit[tile] - 1].owner = 3;
         m.events.push_back(events::UnitCaptured{.kind = UnitKind::City, .from = 1, .to = 3, .tile = tile});
       },
       0},
      {"Factory and Laboratory paths switched off", UnitKind::City, TechId::Thermonuclear,
       [](Match& m, u32) { m.settings.part3_off.factory_lab = true; }, 0},
  };
  for (const Case& c : cases) {
    Match m = lab_match(4);
    fit_pick(m, 0, PickKind::SalvageYard);
    m.tick = 100;
    m.realm_rules[1].current = static_cast<u8>(c.project);
    const u32 tile = tile_at(m, 20, 10);
    place(m, 1, c.kind, tile, 3);
    m.events.push_back(events::UnitCaptured{.kind = c.kind, .from = 2, .to = 1, .tile = tile});
    c.setup(m, tile);
    captures_feed_research(m);
    EXPECT_EQ(m.realm_rules[1].progress, c.progress) << c.what;
  }
}

}  // namespace
}  // namespace wq::sim
