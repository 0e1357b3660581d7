// The live lines of heritage buildings over staged matches: what each path
// says it does now, and the lines it must leave out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "wq_game/texts/numbers.h"
#include "wq_hud/heritage/status_lines.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/research_record.h"

namespace wq::hud {
namespace {

using sim::Culture;
using sim::PickKind;
using sim::UnitKind;

u32 heritage_tile(const sim::Match& m, u32 x, u32 y) { return y * m.map->width + x; }

// A cultures match with realm 1 of the culture.
sim::Match heritage_match(Culture culture) {
  sim::Match m = test_support::three_named_realms();
  m.settings.cultures = true;
  sim::set_realm_culture(m, 1, culture);
  sim::testing::grant(m, 1, sim::TechId::Heritage);
  m.tick = 1000;
  return m;
}

u32 heritage_building(sim::Match& m, u16 owner, UnitKind kind, u32 x, PickKind path, u32 level = 1) {
  const u32 slot = sim::testing::put_structure(m, owner, kind, heritage_tile(m, x, 50), level);
  sim::testing::fit(m, slot, path);
  return slot;
}

TEST(HeritageLines, EachPathSaysWhatItDoesNow) {
  struct Case {
    std::string name;
    Culture culture;
    std::function<u32(sim::Match&)> stage;  // the shown building's slot
    std::function<std::vector<std::string>(const sim::Match&)> lines;
  };
  const auto fixed = [](std::vector<std::string> l) { return [l](const sim::Match&) { return l; }; };
  const auto posts = [](sim::Match& m, u32 count) {
    u32 last = 0;
    for (u32 i = 0; i < count; ++i) last = heritage_building(m, 1, UnitKind::DefensePost, 10 + 10 * i, PickKind::Seilbahn);
    return last;
  };
  const std::vector<Case> cases{
      {"a Pyramid under its tarp", Culture::Egypt,
       [](sim::Match& m) {
         const u32 s = heritage_building(m, 1, UnitKind::City, 20, PickKind::Pyramid);
         m.picks[m.units[s].tile].tarp = true;
         m.picks[m.units[s].tile].active_at = m.tick + 37;
         return s;
       },
       fixed({})},
      {"a Pyramid on a level 9 City counts 6 levels", Culture::Egypt,
       [](sim::Match& m) { return heritage_building(m, 1, UnitKind::City, 20, PickKind::Pyramid, 9); },
       [](const sim::Match& m) {
         return std::vector<std::string>{"Pyramid levels counting 6 of 6 \u00b7 +" +
                                         game::format_compact_number(sim::pyramid_bonus(m, 1)) + " people"};
       }},
      {"the second Pyramid: its card says it does not count", Culture::Egypt,
       [](sim::Match& m) {
         heritage_building(m, 1, UnitKind::City, 20, PickKind::Pyramid);
         return heritage_building(m, 1, UnitKind::City, 40, PickKind::Pyramid);
       },
       fixed({})},
      {"a Seilbahn without a cable", Culture::Switzerland, [&](sim::Match& m) { return posts(m, 1); },
       fixed({"Seilbahns 1 of 3", "No cable yet: aim it"})},
      {"the fourth Seilbahn", Culture::Switzerland, [&](sim::Match& m) { return posts(m, 4); },
       fixed({"Seilbahns 3 of 3"})},
      {"a cable to a post already trenched", Culture::Switzerland,
       [&](sim::Match& m) {
         const u32 s = posts(m, 2);
         const u32 a = heritage_tile(m, 10, 50), b = heritage_tile(m, 20, 50);
         m.cable_map[b] = a;
         m.trenches.push_back(sim::PostLink{.a = a, .b = b, .owner_a = 1, .owner_b = 1, .cable = false});
         return s;
       },
       fixed({"Seilbahns 2 of 3", "Already trenched: the cable adds nothing"})},
      {"a cable made", Culture::Switzerland,
       [&](sim::Match& m) {
         const u32 s = posts(m, 2);
         const u32 a = heritage_tile(m, 10, 50), b = heritage_tile(m, 20, 50);
         m.cable_map[b] = a;
         m.trenches.push_back(sim::PostLink{.a = a, .b = b, .owner_a = 1, .owner_b = 1, .cable = true});
         return s;
       },
       fixed({"Seilbahns 2 of 3", "Cable to post (10, 50) (+1 each)"})},
      {"a cable aimed, no link yet", Culture::Switzerland,
       [&](sim::Match& m) {
         const u32 s = posts(m, 2);
         m.cable_map[heritage_tile(m, 20, 50)] = heritage_tile(m, 10, 50);
         return s;
       },
       fixed({"Seilbahns 2 of 3", "Cable aimed: waiting for a valid link"})},
      {"a Polish Winged Armoury with five crates", Culture::Poland,
       [](sim::Match& m) {
         m.research->culture_counts[1] = 5;
         return heritage_building(m, 1, UnitKind::Factory, 20, PickKind::WingedArmoury);
       },
       fixed({"Hussars: 5 of 12 crates \u00b7 only the first bay is winged"})},
      {"a Winged Armoury taken by Egypt", Culture::Egypt,
       [](sim::Match& m) { return heritage_building(m, 1, UnitKind::Factory, 20, PickKind::WingedArmoury); },
       fixed({"no Winged Hussars here: crates do nothing"})},
      {"Trireme Pens", Culture::Greece,
       [](sim::Match& m) { return heritage_building(m, 1, UnitKind::Port, 20, PickKind::TriremePens); },
       [](const sim::Match& m) {
         return std::vector<std::string>{"Landing boats at sea: up to " + std::to_string(sim::landing_boat_limit(m, 1)) +
                                         " \u00b7 triremes from within 60"};
       }},
      {"a bomber 125 ticks out", Culture::Usa,
       [](sim::Match& m) {
         const u32 s = heritage_building(m, 1, UnitKind::Airport, 20, PickKind::BomberWing);
         m.air->air_strikes[1] = sim::AirStrikeState{.strike = sim::Strike{.at = m.tick + 125}, .next_strike_at = 0};
         return s;
       },
       fixed({"Bomber in the air: 0:13"})},
      {"the next bomber after a rest", Culture::Usa,
       [](sim::Match& m) {
         const u32 s = heritage_building(m, 1, UnitKind::Airport, 20, PickKind::BomberWing);
         m.air->air_strikes[1] = sim::AirStrikeState{.strike = std::nullopt, .next_strike_at = m.tick + 600};
         return s;
       },
       fixed({"Next bomber 1:00"})},
      {"a Bomber Wing without an air focus", Culture::Usa,
       [](sim::Match& m) { return heritage_building(m, 1, UnitKind::Airport, 20, PickKind::BomberWing); },
       fixed({"needs an Air focus"})},
      {"a Bomber Wing focused on an ally", Culture::Usa,
       [](sim::Match& m) {
         sim::testing::ally(m, 1, 3);
         m.players[1].air_focus = 3;
         return heritage_building(m, 1, UnitKind::Airport, 20, PickKind::BomberWing);
       },
       fixed({"needs war or an embargo with Uri"})},
      {"a Bomber Wing with too few fighters", Culture::Usa,
       [](sim::Match& m) {
         m.players[1].air_focus = 2;
         return heritage_building(m, 1, UnitKind::Airport, 20, PickKind::BomberWing);
       },
       fixed({"needs 10 fighters here, including those aloft"})},
      {"a North Korean Parade Square", Culture::NorthKorea,
       [](sim::Match& m) { return heritage_building(m, 1, UnitKind::MissileSilo, 20, PickKind::ParadeSquare); },
       [](const sim::Match& m) {
         return std::vector<std::string>{
             "Military Parade from here: 3 bombs \u00b7 next refill interval " +
             std::to_string(sim::culture_item_recharge(m, 1) / 600) + " min"};
       }},
      {"a Parade Square taken by Greece", Culture::Greece,
       [](sim::Match& m) { return heritage_building(m, 1, UnitKind::MissileSilo, 20, PickKind::ParadeSquare); },
       fixed({"only North Korea holds parades"})},
      {"an ordinary path", Culture::Egypt,
       [](sim::Match& m) { return heritage_building(m, 1, UnitKind::City, 20, PickKind::Garrison); }, fixed({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Match m = heritage_match(c.culture);
    const u32 slot = c.stage(m);
    EXPECT_EQ(heritage_status_lines(m, slot), c.lines(m));
  }
}

// The Bomber Wing airports that can send the bomber: built, with more than
// nine fighters of their own.
TEST(HeritageLines, TheBomberWingAirportsThatCanSend) {
  struct Case {
    std::string name;
    u32 fighters;
    u32 pending;
    bool listed;
  };
  const std::vector<Case> cases{
      {"ten fighters", 10, 0, true},
      {"nine fighters", 9, 0, false},
      {"still being built", 10, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Match m = heritage_match(Culture::Usa);
    const u32 slot = heritage_building(m, 1, UnitKind::Airport, 20, PickKind::BomberWing);
    const u32 tile = m.units[slot].tile;
    m.air->airport_hangars[tile].stock = c.fighters;
    m.units[slot].data.get_if<sim::UnitData::Structure>()->pending = c.pending;
    EXPECT_EQ(bomber_wing_airports(m, 1), c.listed ? std::vector<u32>{tile} : std::vector<u32>{});
  }
}

TEST(HeritageLines, TheClockAndFigureTexts) {
  EXPECT_EQ(bomber_in_air_text(125), "Bomber in the air: 0:13");
  EXPECT_EQ(bomber_in_air_text(0), "Bomber in the air: 0:00");
  EXPECT_EQ(next_bomber_text(601), "Next bomber 1:01");
  EXPECT_EQ(cable_partner_text(-3, 7), "Cable to post (-3, 7) (+1 each)");
  EXPECT_EQ(parade_text(2, 7199), "Military Parade from here: 2 bombs \u00b7 next refill interval 11 min");
}

}  // namespace
}  // namespace wq::hud
