// The lines under a Factory's or a Laboratory's path on its card: the Freight
// Hub's trains and links, the Arms Works' troop trains, the Foundries, the
// Salvage Yard's window and bank, and what an Observatory watches.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "wq_hud/cards/path_status.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/research_record.h"
#include "wq_sim/research.h"

namespace wq::hud {
namespace {

using sim::PickKind;
using sim::TechId;
using sim::UnitKind;
using StatusLines = std::vector<std::string>;

u32 status_tile(const sim::Match& m, u32 x) { return 50 * m.map->width + x; }

TEST(PathStatusLines, FactoryPaths) {
  sim::Match m = test_support::three_named_realms();
  // Bays: 2 + the Freight Hub's 1 here, 1 on the plain factory; 15 x 4 + 150 = 210 ticks.
  const u32 hub = sim::testing::put_structure(m, 1, UnitKind::Factory, status_tile(m, 20), 2);
  const u32 plain = sim::testing::put_structure(m, 1, UnitKind::Factory, status_tile(m, 60));
  sim::testing::fit(m, hub, PickKind::FreightHub);
  m.rails.push_back({.from = hub, .to = plain});
  EXPECT_EQ(path_status_lines(m, hub), (StatusLines{"Trains: about 8.6 a minute", "Links 1 of 4"}));
  EXPECT_EQ(path_status_lines(m, plain), StatusLines{}) << "no path";

  m.picks[m.units[hub].tile].active_at = m.tick + 1;
  EXPECT_EQ(path_status_lines(m, hub), StatusLines{}) << "still being fitted";

  // Two Arms Works of levels 2 and 3 count 4 levels; 5 bays give 225 ticks:
  // 4 x 600 / 225 x 4 stops x 10,000 troops.
  sim::testing::fit(m, hub, PickKind::ArmsWorks);
  sim::testing::fit(m, plain, PickKind::ArmsWorks);
  m.units[plain].data.get_if<sim::UnitData::Structure>()->level = 3;
  const std::string arms = "Arms Works levels counting 4 of 4 \u00b7 up to about 427K troops a minute";
  m.players[1].troops = 0;
  EXPECT_EQ(path_status_lines(m, hub), StatusLines{arms});
  m.players[1].troops = sim::realm_troop_cap(m, 1);
  EXPECT_EQ(path_status_lines(m, hub), (StatusLines{arms, "Your pool is full: troop trains pay gold"})) << "exactly at the cap";

  sim::testing::fit(m, hub, PickKind::Foundry);
  EXPECT_EQ(path_status_lines(m, hub), (StatusLines{"Foundries counting 1 of 3", "15% off within 40 (not city levels)"}));
}

TEST(PathStatusLines, LaboratoryPaths) {
  sim::Match m = test_support::three_named_realms();
  const u32 lab = sim::testing::put_structure(m, 1, UnitKind::Laboratory, status_tile(m, 20));
  sim::testing::fit(m, lab, PickKind::PatentOffice);
  EXPECT_EQ(path_status_lines(m, lab), StatusLines{}) << "a Think Tank says nothing";

  sim::testing::fit(m, lab, PickKind::SalvageYard);
  EXPECT_EQ(path_status_lines(m, lab), StatusLines{"Salvage bank: 0 of 225 lab ticks \u00b7 waiting for a project"});
  m.research->research_banks[1] = {.window_start = 100, .used = 40, .bank = 90};
  EXPECT_EQ(path_status_lines(m, lab), StatusLines{"Salvage bank: 90 of 225 lab ticks \u00b7 waiting for a project"});

  m.realm_rules[1].current = static_cast<u8>(TechId::Rocketry);
  const std::string cap = fmt::format("{}", sim::research_feed_cap_of(m, 1));
  m.tick = 399;
  EXPECT_EQ(path_status_lines(m, lab), StatusLines{"Salvaged this window: +40 of " + cap + " lab ticks"});
  m.tick = 400;
  EXPECT_EQ(path_status_lines(m, lab), StatusLines{"Salvaged this window: +0 of " + cap + " lab ticks"}) << "the window is over";
}

// Bern's Observatory at x 20 and foreign labs within 150 tiles of it.
class ObservatoryWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    m_ = sim::testing::arms_match(300, 100, 5);
    const char* names[] = {"", "Bern", "Zug", "Uri", "Aarau", "Chur"};
    for (u16 r = 1; r <= 5; ++r) m_.players[r].name = names[r];
    observatory_ = sim::testing::put_structure(m_, 1, UnitKind::Laboratory, status_tile(m_, 20));
    sim::testing::fit(m_, observatory_, PickKind::Observatory);
    for (u16 r = 2; r <= 5; ++r) sim::testing::put_structure(m_, r, UnitKind::Laboratory, status_tile(m_, 60 + 20 * r));
  }
  std::vector<std::string> line() const { return path_status_lines(m_, observatory_); }

  sim::Match m_;
  u32 observatory_ = 0;
};

TEST_F(ObservatoryWatch, TheObservatorysLine) {
  EXPECT_EQ(line(), StatusLines{"Watching nothing: no lab within 150 knows your project"});
  sim::testing::grant(m_, 3, TechId::Aviation);
  sim::testing::grant(m_, 3, TechId::Rocketry);
  sim::testing::grant(m_, 2, TechId::Rocketry);
  // A second lab of Zug names it once; the realms come in the order of the
  // watched pairs, by realm id.
  sim::testing::put_structure(m_, 2, UnitKind::Laboratory, status_tile(m_, 130));
  EXPECT_EQ(line(), StatusLines{"Watching: Rocketry (Zug, Uri), Aviation (Uri)"});
  sim::testing::grant(m_, 4, TechId::Aviation);
  EXPECT_EQ(line(), StatusLines{"Watching: Rocketry (Zug, Uri), Aviation (Uri, Aarau)"}) << "two of two in full";
  sim::testing::grant(m_, 5, TechId::Aviation);
  EXPECT_EQ(line(), StatusLines{"Watching: Rocketry (Zug, Uri), Aviation (Uri, Aarau) \u00b7 more below"});
  EXPECT_EQ(observatory_projects(m_, 1)[1], (WatchedProject{"Aviation", {"Uri", "Aarau", "Chur"}}));

  // What Bern knows drops out.
  sim::testing::grant(m_, 1, TechId::Aviation);
  sim::testing::grant(m_, 1, TechId::Rocketry);
  EXPECT_EQ(line(), StatusLines{"Watching nothing: no lab within 150 knows your project"});
}

TEST_F(ObservatoryWatch, HeritageOnlyWhileTheCultureHasOne) {
  sim::testing::grant(m_, 2, TechId::Heritage);
  EXPECT_TRUE(observatory_projects(m_, 1).empty()) << "no culture";
  m_.settings.cultures = true;
  m_.players[1].culture = sim::Culture::Switzerland;
  ASSERT_EQ(observatory_projects(m_, 1).size(), 1u);
  m_.settings.part3_off.heritage = true;
  EXPECT_TRUE(observatory_projects(m_, 1).empty()) << "heritage switched off";
}

TEST(WatchingLine, WhenTheListIsLong) {
  const WatchedProject two{"Rocketry", {"A", "B"}};
  const WatchedProject three{"Aviation", {"C", "D", "E"}};
  const WatchedProject one{"Jet Age", {"F"}};
  struct Case {
    std::string_view name;
    std::vector<WatchedProject> list;
    bool long_list;
    std::string line;
  };
  const Case cases[] = {
      {"one", {two}, false, "Watching: Rocketry (A, B)"},
      {"two of two", {two, two}, false, "Watching: Rocketry (A, B), Rocketry (A, B)"},
      {"a third realm first", {three, two}, true, "Watching: Aviation (C, D), Rocketry (A, B) \u00b7 more below"},
      {"a third realm second", {two, three}, true, "Watching: Rocketry (A, B), Aviation (C, D) \u00b7 more below"},
      {"a third project", {two, one, one}, true, "Watching: Rocketry (A, B), Jet Age (F) \u00b7 more below"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(watch_list_is_long(c.list), c.long_list) << c.name;
    EXPECT_EQ(watching_line(c.list), c.line) << c.name;
  }
  EXPECT_EQ(watched_project_row(three), "Aviation (C, D, E)");
}

}  // namespace
}  // namespace wq::hud
