// The feed's map-message pass: each row of the table from a staged event, the
// blasts of others inside and outside the view, and the routing into the list.

#include "wq_hud/feed/map_messages.h"

#include <gtest/gtest.h>

#include "wq_hud/hud.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/research.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::hud {
namespace {

namespace ev = sim::events;
using Prio = FeedPriority;

constexpr u32 MM_AMBER = feed_rgba(255, 179, 71);
constexpr u32 MM_RED = feed_rgba(255, 92, 92);
constexpr u32 MM_GREEN = feed_rgba(94, 227, 111);
constexpr u32 MM_GREY = feed_rgba(196, 204, 222);

// Tile 305 is column 5, row 1 of the 300-wide map.
constexpr u32 TILE = 305;
constexpr MapPoint AT{5.5f, 1.5f};

TEST(MapMessages, EachRow) {
  sim::Match m = test_support::three_named_realms();
  m.tick = 100;
  m.players[2].culture = sim::Culture::Switzerland;
  const u32 post = sim::testing::put_structure(m, 1, sim::UnitKind::DefensePost, TILE);
  (void)post;
  struct Case {
    const char* what;
    sim::Event event;
    std::optional<MapMessage> want;
  };
  const Case cases[] = {
      {"another realm's Heritage", ev::ResearchDone{.owner = 2, .tech = sim::TechId::Heritage},
       MapMessage{"Zug: " + std::string(sim::research_project_name(sim::TechId::Heritage, sim::Culture::Switzerland)) +
                      ". Their forts reach farther and can build a Seilbahn.",
                  std::nullopt, MM_AMBER, Prio::Yours}},
      {"another realm's Jet Age", ev::ResearchDone{.owner = 2, .tech = sim::TechId::JetAge},
       MapMessage{"Zug has Jet Age · airports can take Airlift", std::nullopt, MM_AMBER, Prio::Yours}},
      {"a project with no line", ev::ResearchDone{.owner = 2, .tech = sim::TechId::Rocketry}, std::nullopt},
      {"the own research", ev::ResearchDone{.owner = 1, .tech = sim::TechId::Engineering}, std::nullopt},
      {"the fort you took", ev::FuseLit{.tile = TILE, .old = 2, .captor = 1, .at = 215},
       MapMessage{"The fort you took is lit · 12 s · call off or push past", AT, MM_RED, Prio::Alarm}},
      {"your fort, its tick past", ev::FuseLit{.tile = TILE, .old = 1, .captor = 2, .at = 90},
       MapMessage{"Your fort is lit · it blows in 0 s unless you take it back", AT, MM_AMBER, Prio::Alarm}},
      {"fuse out under its old owner", ev::FuseOut{.tile = TILE, .old = 1, .captor = 2},
       MapMessage{"Fort retaken · fuse out", AT, MM_GREEN, Prio::Yours}},
      {"fuse out, the post not the old owner's", ev::FuseOut{.tile = TILE, .old = 2, .captor = 1}, std::nullopt},
      {"your charge blew under them", ev::ChargeBlown{.tile = TILE, .old = 1, .captor = 2, .lost = 1500, .cleared = 3},
       MapMessage{"Bern's fort blew up under Zug · −1.5K", AT, MM_AMBER, Prio::Yours}},
      {"their charge blew under you", ev::ChargeBlown{.tile = TILE, .old = 2, .captor = 1, .lost = 0.5, .cleared = 3},
       MapMessage{"Zug's fort blew up under Bern · 3 tiles blown clear", AT, MM_RED, Prio::Alarm}},
      {"a path fitted", ev::PickFitted{.tile = TILE, .owner = 1, .kind = sim::PickKind::Bastion},
       MapMessage{"Bastion fitted", AT, MM_GREY, Prio::Chatter}},
      {"a cable cut", ev::CableCut{.a = 0, .b = TILE, .a_owner = 3, .b_owner = 1, .owner = 1, .at = TILE},
       MapMessage{"Cable cut at post (5, 1)", AT, MM_RED, Prio::Yours}},
      {"salvage", ev::Salvaged{.owner = 1, .ticks = 40, .tile = TILE},
       MapMessage{"Salvaged: +40 lab ticks", AT, MM_GREEN, Prio::Yours}},
      {"ten crates", ev::CrateDelivered{.owner = 1, .crates = 10, .tile = TILE},
       MapMessage{"Armoury: 10 of 12 crates", AT, MM_GREY, Prio::Chatter}},
      {"twelve crates", ev::CrateDelivered{.owner = 1, .crates = 12, .tile = TILE}, std::nullopt},
      {"the armoury", ev::ArmouryCharged{.owner = 1, .charges = 1},
       MapMessage{"The Armoury rearmed the Hussars", std::nullopt, MM_GREEN, Prio::Yours}},
      {"a bomber coming", ev::BomberLaunched{.owner = 2, .victim = 1, .from = 0, .tile = TILE, .at = 751},
       MapMessage{"Zug's bomber is incoming: 1:06", AT, MM_RED, Prio::Alarm}},
      {"a bomber down", ev::BomberDown{.owner = 1, .victim = 2, .tile = TILE, .lost = 3},
       MapMessage{"Bomber shot down: −3 planes", AT, MM_RED, Prio::Yours}},
      {"a bomber hit a push", ev::BomberHit{.owner = 1, .victim = 2, .tile = TILE, .troops = 1234},
       MapMessage{"Bomber hit Zug's push: −1.2K", AT, MM_GREEN, Prio::Yours}},
      {"a bomber found nothing", ev::BomberHit{.owner = 1, .victim = 2, .tile = TILE},
       MapMessage{"Bomber found no target left to hit", AT, MM_GREEN, Prio::Yours}},
      {"a bomber hit a building", ev::BomberHit{.owner = 1, .victim = 2, .tile = TILE, .destroyed = 2},
       MapMessage{"Bomber hit Zug's building: 0 levels, 2 destroyed", AT, MM_GREEN, Prio::Yours}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<MapMessage> got = map_messages(m, 1, std::span(&c.event, 1), std::nullopt);
    if (!c.want) {
      EXPECT_TRUE(got.empty()) << got.front().text;
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], *c.want);
  }
}

TEST(MapMessages, APathOfACapturedBuildingIsLive) {
  sim::Match m = test_support::three_named_realms();
  (void)sim::testing::put_structure(m, 1, sim::UnitKind::DefensePost, TILE);
  const sim::Event fitted = ev::PickFitted{.tile = TILE, .owner = 1, .kind = sim::PickKind::Bastion};
  const struct {
    const char* what;
    bool tarp;
    std::string want;
  } cases[] = {{"fitted by its owner", false, "Bastion fitted"}, {"taken with the post", true, "Captured Bastion is live"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m.picks[TILE] = sim::PickEntry{.tarp = c.tarp, .kind = sim::PickKind::Bastion};
    const std::vector<MapMessage> got = map_messages(m, 1, std::span(&fitted, 1), std::nullopt);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (MapMessage{c.want, AT, MM_GREY, Prio::Chatter}));
  }
}

TEST(MapMessages, OtherRealmsBlastsInsideTheViewOnly) {
  sim::Match m = test_support::three_named_realms();
  const std::vector<sim::Event> blast = {ev::ChargeBlown{.tile = TILE, .old = 2, .captor = 3}};
  const std::array<MapPoint, 4> around{{{0, 0}, {10, 0}, {10, 1.5f}, {0, 1.5f}}};  // edges count
  const std::array<MapPoint, 4> elsewhere{{{50, 50}, {60, 50}, {60, 60}, {50, 60}}};
  EXPECT_TRUE(map_messages(m, 1, blast, std::nullopt).empty());
  EXPECT_TRUE(map_messages(m, 1, blast, elsewhere).empty());
  const std::vector<MapMessage> inside = map_messages(m, 1, blast, around);
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(inside[0], (MapMessage{"Zug's fort blew up under Uri · nothing left to blow", AT, MM_AMBER, Prio::Chatter}));
  // Without a local realm only this row speaks.
  EXPECT_EQ(map_messages(m, std::nullopt, blast, around).size(), 1u);
  const std::vector<sim::Event> others = {ev::Salvaged{.owner = 1, .ticks = 4, .tile = TILE},
                                          ev::BomberDown{.owner = 1, .victim = 2, .tile = TILE, .lost = 1}};
  EXPECT_TRUE(map_messages(m, std::nullopt, others, around).empty());
}

TEST(MapMessages, RoutedByPriorityChatterWithoutItsPlace) {
  sim::Match m = test_support::three_named_realms();
  Hud hud = new_hud({}, {}, false);
  const std::vector<sim::Event> events = {ev::PickFitted{.tile = TILE, .owner = 1, .kind = sim::PickKind::Bastion},
                                          ev::Salvaged{.owner = 1, .ticks = 40, .tile = TILE}};
  map_message_pass(hud, m, 1, events, 5.0f);
  ASSERT_EQ(hud.messages.size(), 2u);
  EXPECT_EQ(hud.messages[0].text, "Bastion fitted");
  EXPECT_EQ(hud.messages[0].place, std::nullopt);
  EXPECT_EQ(hud.messages[1].text, "Salvaged: +40 lab ticks");
  EXPECT_EQ(hud.messages[1].place, AT);
}

}  // namespace
}  // namespace wq::hud
