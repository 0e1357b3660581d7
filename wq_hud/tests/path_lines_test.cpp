// The short texts of the building paths for one realm: the choice cards' goal,
// effect and stat lines with their culture and research variants, and the
// building card's one-line summary of a path at each level and state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wq_hud/cards/path_effect_line.h"
#include "wq_hud/paths/rows.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"

namespace wq::hud::paths {
namespace {

using sim::Culture;
using sim::PickKind;
using sim::TechId;

struct Realm {
  bool cultures = true;
  Culture culture = Culture::None;
  std::vector<TechId> known;
};

sim::Match lines_staged(const Realm& r) {
  sim::Match m = test_support::three_realms_in_a_row();
  m.settings.cultures = r.cultures;
  if (r.culture != Culture::None) sim::set_realm_culture(m, 1, r.culture);
  for (TechId t : r.known) sim::testing::grant(m, 1, t);
  return m;
}

TEST(PathChoiceRows, EffectAndStatLinesForTheRealm) {
  struct Case {
    std::string name;
    Realm realm;
    u16 realm_id;
    PickKind kind;
    std::string effect;
    StatRow stat;
  };
  const std::vector<Case> cases{
      {"a plain Bastion", {}, 1, PickKind::Bastion, "x7 harder to take", {"Attack losses at a post", "x5", "x7"}},
      {"Bastion with Fortification", {.known = {TechId::Fortification}}, 1, PickKind::Bastion, "x8 harder to take",
       {"Attack losses at a post", "x5", "x8"}},
      {"the Polish Bastion", {.culture = Culture::Poland}, 1, PickKind::Bastion, "x4 harder to take",
       {"Attack losses at a post", "x3", "x4"}},
      {"the Polish Bastion, Fortification", {.culture = Culture::Poland, .known = {TechId::Fortification}}, 1, PickKind::Bastion,
       "x4.5 harder to take", {"Attack losses at a post", "x3", "x4.5"}},
      {"Poland with cultures off", {.cultures = false, .culture = Culture::Poland}, 1, PickKind::Bastion, "x7 harder to take",
       {"Attack losses at a post", "x5", "x7"}},
      {"North Korean Scorched", {.culture = Culture::NorthKorea}, 1, PickKind::Scorched, "x7 harder, blast when taken",
       {"Attack losses at a post", "x5", "x7"}},
      {"North Korean Scorched, Fortification", {.culture = Culture::NorthKorea, .known = {TechId::Fortification}}, 1,
       PickKind::Scorched, "x8 harder, blast when taken", {"Attack losses at a post", "x5", "x8"}},
      {"North Korea with cultures off", {.cultures = false, .culture = Culture::NorthKorea}, 1, PickKind::Scorched,
       "Blast when taken", {"Blast when an enemy takes a post", "none", "8 tiles in 10 s"}},
      {"Scorched with Fortification", {.known = {TechId::Fortification}}, 1, PickKind::Scorched, "Blast when taken",
       {"Blast when an enemy takes a post", "none", "8 tiles in 6 s"}},
      {"Battery", {}, 1, PickKind::Battery, "Guns shoot attacks",
       {"Attackers shot a second, shell 1.75% every 10 s", "0%", "0.55%"}},
      {"Battery, Fortification", {.known = {TechId::Fortification}}, 1, PickKind::Battery, "Guns shoot attacks",
       {"Attackers shot a second, shell 2.5% every 10 s", "0%", "0.75%"}},
      {"the Polish Battery", {.culture = Culture::Poland}, 1, PickKind::Battery, "Guns shoot attacks",
       {"Your attacks in reach:", "x1.2", "x1.32 with Battery"}},
      {"Battery, Poland with cultures off", {.cultures = false, .culture = Culture::Poland}, 1, PickKind::Battery,
       "Guns shoot attacks", {"Attackers shot a second, shell 1.75% every 10 s", "0%", "0.55%"}},
      {"Shelter", {}, 1, PickKind::Shelter, "City takes one bomb",
       {"Deaths and fallout from bombs within 20 tiles", "100%", "50%"}},
      {"USA hangars", {.culture = Culture::Usa}, 1, PickKind::HardenedHangars, "One bomb \u00B7 rebuild x4",
       {"Bombs an airport survives", "0", "1"}},
      {"USA hangars, cultures off", {.cultures = false, .culture = Culture::Usa}, 1, PickKind::HardenedHangars,
       "Airport takes one bomb", {"Bombs an airport survives", "0", "1"}},
      {"USA Forward Strip with its heritage", {.culture = Culture::Usa, .known = {TechId::Heritage}}, 1, PickKind::ForwardStrip,
       "x2.63 air support", {"Air support", "x1.5", "x2.63"}},
      {"Forward Strip", {}, 1, PickKind::ForwardStrip, "x1.75 air support", {"Air support", "x1", "x1.75"}},
      {"Greek Free Port", {.culture = Culture::Greece}, 1, PickKind::FreePort, "More trade ships",
       {"Trade ships at sea, first level", "3", "4 with Merchant Marine"}},
      {"Greek Free Port, cultures off", {.cultures = false, .culture = Culture::Greece}, 1, PickKind::FreePort,
       "More trade ships", {"Trade ships at sea a level", "2", "3"}},
      {"Greek Naval Yard with its heritage", {.culture = Culture::Greece, .known = {TechId::Heritage}}, 1, PickKind::NavalYard,
       "warship price x0.56 with Shipwrights", {"Warship price", "x0.75", "x0.56 with Shipwrights"}},
      {"Egyptian Garrison with its heritage", {.culture = Culture::Egypt, .known = {TechId::Heritage}}, 1, PickKind::Garrison,
       "Bigger troop cap", {"People a city holds", "x1.1", "x1.3"}},
      {"Garrison", {}, 1, PickKind::Garrison, "Bigger troop cap", {"People a city holds", "x1", "x1.2"}},
      {"Airlift", {}, 1, PickKind::Airlift, "Anywhere in 200 tiles",
       {"Reach \u00B7 up to 8% of home troops \u00B7 airport wait 2:00", "none", "200 tiles"}},
      {"Think Tank", {}, 1, PickKind::PatentOffice, "25% gold back", {"Gold back a project", "0%", "25%"}},
      {"Autoloader", {}, 1, PickKind::Autoloader, "1 more shot, 5 s", {"SAM reload", "9 s", "5 s"}},
      {"Bomber Wing", {}, 1, PickKind::BomberWing, "Bombs your air focus", {"Bomber sorties", "none", "every 60 s"}},
      {"Radar Array", {}, 1, PickKind::Radar, "SAMs reach 25 farther", {"SAM reach at level 1", "90", "115"}},
      {"Flak Nest", {}, 1, PickKind::Flak, "Shoots down more planes", {"Planes a SAM hit shoots down", "2", "4"}},
      {"Exchange", {}, 1, PickKind::Exchange, "600 gold/s per level", {"Gold/s per City level", "0", "600"}},
      {"Arms Works", {}, 1, PickKind::ArmsWorks, "Trains carry troops", {"Troops a train carries", "0", "10K"}},
      {"North Korean Arms Works", {.culture = Culture::NorthKorea}, 1, PickKind::ArmsWorks, "Trains carry troops",
       {"Troops a train carries", "0", "8.5K"}},
      {"Salvage Yard", {}, 1, PickKind::SalvageYard, "Captures feed research", {"Lab ticks a captured level", "0", "150"}},
      {"Winged Armoury", {}, 1, PickKind::WingedArmoury, "Crates rearm the Hussars", {"Crates a Hussar charge", "none", "12"}},
      {"Free Port", {}, 1, PickKind::FreePort, "More trade ships", {"Trade ships at sea a level", "2", "3"}},
      {"Harbour Battery", {}, 1, PickKind::HarbourBattery, "Coast guns hit landings",
       {"Landing boats shot a second", "0%", "5%"}},
      {"a realm outside the match", {.culture = Culture::Poland}, 40, PickKind::Bastion, "x7 harder to take",
       {"Attack losses at a post", "x5", "x7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sim::Match m = lines_staged(c.realm);
    EXPECT_EQ(path_effect_line(c.kind, m, c.realm_id), c.effect);
    EXPECT_EQ(path_stat_row(c.kind, m, c.realm_id), c.stat);
  }
}

TEST(PathChoiceRows, RowsCarryNameGoalAndMissingResearch) {
  struct Case {
    std::string name;
    Realm realm;
    u16 realm_id;
    PickKind kind;
    std::optional<std::pair<u8, std::string>> missing;
  };
  const std::vector<Case> cases{
      {"Airlift before Jet Age", {}, 1, PickKind::Airlift, std::pair<u8, std::string>{7, "Jet Age"}},
      {"Airlift after Jet Age", {.known = {TechId::JetAge}}, 1, PickKind::Airlift, std::nullopt},
      {"Deep Magazine before Thermonuclear", {}, 1, PickKind::DeepMagazine, std::pair<u8, std::string>{4, "Thermonuclear"}},
      {"a path without a project of its own", {}, 1, PickKind::Garrison, std::nullopt},
      {"a realm outside the match", {.known = {TechId::JetAge}}, 40, PickKind::Airlift, std::pair<u8, std::string>{7, "Jet Age"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sim::Match m = lines_staged(c.realm);
    std::vector<PathChoiceRow> rows;
    path_choice_rows(rows, {PickKind::Bastion, c.kind}, m, c.realm_id);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Bastion");
    EXPECT_EQ(rows[0].goal, "Hold ground");
    EXPECT_EQ(rows[1].kind, c.kind);
    EXPECT_EQ(rows[1].missing_research, c.missing);
  }
  std::vector<PathChoiceRow> heritage;
  path_choice_rows(heritage, {PickKind::Pyramid, PickKind::ParadeSquare}, lines_staged({}), 1);
  EXPECT_EQ(heritage[0].goal, "");
  EXPECT_EQ(heritage[0].name, "The Pyramid");
  EXPECT_EQ(heritage[0].effect, "More city people");
  EXPECT_EQ(heritage[1].stat, (StatRow{"Bombs in a Parade", "0", "3"}));
}

TEST(PathChoiceRows, ScaleByRatio) {
  EXPECT_EQ(scale_by_ratio(2, std::nullopt), 2u);
  EXPECT_EQ(scale_by_ratio(2, std::pair<u32, u32>{3, 2}), 3u);
  EXPECT_EQ(scale_by_ratio(3, std::pair<u32, u32>{3, 2}), 4u) << "the division truncates";
}

TEST(PathEffectLine, OneLinePerPathLevelAndState) {
  struct Case {
    std::string name;
    Realm realm;
    PickKind kind;
    bool mark_ii;
    u8 state;
    u32 ticks;
    std::string line;
  };
  const std::vector<Case> cases{
      {"Bastion", {}, PickKind::Bastion, false, PATH_LIVE, 0, "Bastion: x7 harder, x4 slower to take"},
      {"the Polish Bastion", {.culture = Culture::Poland}, PickKind::Bastion, false, PATH_LIVE, 0,
       "Bastion: x4 harder, x2.5 slower to take"},
      {"Poland with cultures off", {.cultures = false, .culture = Culture::Poland}, PickKind::Bastion, false, PATH_LIVE, 0,
       "Bastion: x7 harder, x4 slower to take"},
      {"Bastion Mark II", {}, PickKind::Bastion, true, PATH_LIVE, 0, "Bastion Mark II: x8 harder to take, a mine belt at its edge"},
      {"the Polish Bastion Mark II", {.culture = Culture::Poland}, PickKind::Bastion, true, PATH_LIVE, 0,
       "Bastion Mark II: x4.5 harder to take, a mine belt at its edge"},
      {"Battery", {}, PickKind::Battery, false, PATH_LIVE, 0, "Battery: 0.55% of your attack each second, 1.75% shell every 10 s"},
      {"Battery Mark II", {}, PickKind::Battery, true, PATH_LIVE, 0,
       "Battery Mark II: 0.75% of your attack each second, 2.5% shell every 10 s"},
      {"Scorched Earth", {}, PickKind::Scorched, false, PATH_LIVE, 0, "Scorched Earth: atom blast 10 s after you take it"},
      {"North Korean Scorched Earth Mark II", {.culture = Culture::NorthKorea}, PickKind::Scorched, true, PATH_LIVE, 0,
       "Scorched Earth Mark II: x8 harder, atom blast 6 s after you take it"},
      {"Forward Strip", {}, PickKind::ForwardStrip, false, PATH_LIVE, 0, "Forward Strip: close air support counts x1.75"},
      {"Exchange", {}, PickKind::Exchange, false, PATH_LIVE, 0, "Exchange: earns 60 gold a tick for each city level"},
      {"Radar Array", {}, PickKind::Radar, false, PATH_LIVE, 0, "Radar Array: shoots 25 tiles farther"},
      {"Autoloader", {}, PickKind::Autoloader, false, PATH_LIVE, 0, "Autoloader: 1 shot more, back in 5 s"},
      {"Think Tank", {}, PickKind::PatentOffice, false, PATH_LIVE, 0, "Think Tank: 25% of project gold back"},
      {"fitting, 31 ticks", {}, PickKind::HarbourBattery, false, PATH_FITTING, 31, "Harbour Battery: fitting, a plain port for 4 s"},
      {"fitting, 30 ticks", {}, PickKind::HarbourBattery, false, PATH_FITTING, 30, "Harbour Battery: fitting, a plain port for 3 s"},
      {"a cold Parade Square", {}, PickKind::ParadeSquare, false, PATH_COLD, 0, "Parade Square: cold under a tarp for 0 s"},
      {"cold, any state above", {}, PickKind::Radar, false, 7, 95, "Radar Array: cold under a tarp for 10 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sim::Match m = lines_staged(c.realm);
    EXPECT_EQ(hud::path_effect_line(c.kind, c.mark_ii, c.state, c.ticks, m, 1), c.line);
  }
  EXPECT_EQ(hundredths_percent(250), "2.5%");
  EXPECT_EQ(hundredths_percent(175), "1.75%");
  EXPECT_EQ(hundredths_percent(300), "3%");
}

}  // namespace
}  // namespace wq::hud::paths
