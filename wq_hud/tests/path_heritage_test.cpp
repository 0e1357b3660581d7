// The culture line under the path choice's title: the realm's heritage for the
// kind (before and after its research), the Polish camp line, and nothing with
// cultures off or for a kind the heritage does not touch; the landing boats' sentence.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "wq_hud/paths/heritage.h"
#include "wq_hud/research/texts.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"

namespace wq::hud::paths {
namespace {

using sim::Culture;
using sim::TechId;
using sim::UnitKind;

TEST(PathHeritageLine, TheRealmsHeritageForTheKind) {
  struct Case {
    std::string name;
    bool cultures;
    Culture culture;
    std::vector<TechId> known;
    UnitKind kind;
    std::optional<CultureLine> line;
  };
  const std::vector<Case> cases{
      {"Egypt before its heritage", true, Culture::Egypt, {}, UnitKind::City,
       CultureLine{"Research Pharaoh's Works: a city level 275K \u2192 302K", false, 1}},
      {"Egypt with its heritage", true, Culture::Egypt, {TechId::Heritage}, UnitKind::City,
       CultureLine{"Pharaoh's Works: a city level 275K \u2192 302K", true, 1}},
      {"Egypt at a Port", true, Culture::Egypt, {}, UnitKind::Port, std::nullopt},
      {"Switzerland before its heritage", true, Culture::Switzerland, {}, UnitKind::DefensePost,
       CultureLine{"Research Alpine Engineering: post reach 30 \u2192 40", false, 3}},
      {"Greece with its heritage", true, Culture::Greece, {TechId::Heritage}, UnitKind::Port,
       CultureLine{"Shipwrights of Salamis: warships x0.75 at every port; landing boats: half troops, then sink; reload first "
                   "(2 s, 1.2 s with Rocketry)",
                   true, 4}},
      {"USA before its heritage", true, Culture::Usa, {}, UnitKind::Airport,
       CultureLine{"Research Strategic Air Command: air support x1.5 at every airport", false, 5}},
      {"North Korea before its heritage", true, Culture::NorthKorea, {}, UnitKind::MissileSilo,
       CultureLine{"Research Juche Rocketry: atom bomb 500K \u2192 400K", false, 6}},
      {"Poland's posts: the camp line", true, Culture::Poland, {}, UnitKind::DefensePost,
       CultureLine{"Camp 20% \u2192 30% with Fortification", false, 2}},
      {"Poland's posts with Fortification", true, Culture::Poland, {TechId::Fortification}, UnitKind::DefensePost,
       CultureLine{"Camp 20% \u2192 30% \u00B7 Mark II", true, 2}},
      {"Poland's Cities", true, Culture::Poland, {}, UnitKind::City, std::nullopt},
      {"cultures off", false, Culture::Egypt, {TechId::Heritage}, UnitKind::City, std::nullopt},
      {"cultures off, Poland's posts", false, Culture::Poland, {}, UnitKind::DefensePost, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Match m = test_support::three_realms_in_a_row();
    m.settings.cultures = c.cultures;
    sim::set_realm_culture(m, 1, c.culture);
    for (TechId t : c.known) sim::testing::grant(m, 1, t);
    const std::optional<CultureLine> line = pick_culture_line(m, 1, static_cast<u8>(c.kind));
    ASSERT_EQ(line.has_value(), c.line.has_value());
    if (!line) continue;
    EXPECT_EQ(line->text, c.line->text);
    EXPECT_EQ(line->lit, c.line->lit);
    EXPECT_EQ(line->culture, c.line->culture);
  }
}

TEST(PathHeritageLine, TheHeritageSwitchedOffLeavesOnlyTheCamp) {
  sim::Match m = test_support::three_realms_in_a_row();
  m.settings.cultures = true;
  m.settings.part3_off.heritage = true;
  sim::set_realm_culture(m, 1, Culture::Egypt);
  EXPECT_FALSE(heritage_choice_line(m, 1, static_cast<u8>(UnitKind::City)));
  EXPECT_FALSE(heritage_choice_line(m, 40, static_cast<u8>(UnitKind::City))) << "a realm outside the match";
  sim::set_realm_culture(m, 2, Culture::Poland);
  const std::optional<HeritageLine> camp = hussar_camp_line(m, 2, static_cast<u8>(UnitKind::DefensePost), true);
  ASSERT_TRUE(camp);
  EXPECT_EQ(camp->text, "Camp 20% \u2192 30% \u00B7 Mark II");
  EXPECT_FALSE(camp->flag) << "the flag reads the match, not the caller's argument";
  EXPECT_EQ(research::landing_boat_hit_text(),
            "landing boats lose half their troops to a warship hit; hit 2 sinks them, but that warship reloads first (2 s, 1.2 s "
            "with Rocketry)");
}

}  // namespace
}  // namespace wq::hud::paths
