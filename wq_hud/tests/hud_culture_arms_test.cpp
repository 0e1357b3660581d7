// The feed's arm for the cultures' events over staged events: the line each
// event gives the local player, and a foreign realm named with its culture
// the first time only.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/feed/culture_arms.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/hud.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/event.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::hud::culture_arms_test {
namespace {

namespace ev = sim::events;

constexpr u32 CULTURE_RED = feed_rgba(255, 92, 92);
constexpr u32 CULTURE_AMBER = feed_rgba(255, 179, 71);
constexpr u32 CULTURE_SLATE = feed_rgba(132, 142, 166);
constexpr u32 CULTURE_GOLD = feed_rgba(255, 205, 82);
constexpr u32 TICK_NOW = 2000;

// Zug (1, local, Egypt) beside Bern (2, North Korea); Uri (3, Poland) far off.
sim::Match culture_match() {
  sim::Match m = test_support::three_realms_in_a_row();
  m.players[1].name = "Zug";
  m.players[2].name = "Bern";
  m.players[3].name = "Uri";
  sim::set_realm_culture(m, 1, sim::Culture::Egypt);
  sim::set_realm_culture(m, 2, sim::Culture::NorthKorea);
  sim::set_realm_culture(m, 3, sim::Culture::Poland);
  m.tick = TICK_NOW;
  return m;
}

struct CultureCase {
  const char* name;
  sim::Event event;
  std::optional<u16> local;
  std::optional<CultureEventLine> want;  // colour 0: not compared
};

// The messages' clock: minutes, a colon, two digits of seconds.
TEST(CultureEventMessage, ClocksReadMinutesAndTwoDigitSeconds) {
  const std::pair<u32, std::string_view> cases[] = {{0, "0:00"}, {30, "0:30"}, {61, "1:01"}, {600, "10:00"}, {3599, "59:59"},
                                                    {3600, "60:00"}};
  for (const auto& [seconds, want] : cases) EXPECT_EQ(minutes_seconds(seconds), want) << seconds;
}

TEST(CultureEventMessage, EachEventItsLine) {
  const sim::Match m = culture_match();
  const u32 nobody_tile = 5;  // unowned after clearing below
  sim::Match open = m;
  open.tile_owner[nobody_tile] = 0;
  const std::vector<CultureCase> cases{
      {"your Dates and Milk", ev::ItemUsed{.player = 1, .item = sim::ItemKind::Rations, .ends_at = TICK_NOW + 5}, 1,
       CultureEventLine{"Dates and Milk: your people are fed", std::nullopt, feed_rgba(229, 207, 132), 2}},
      {"a neighbour's Dates and Milk", ev::ItemUsed{.player = 2, .item = sim::ItemKind::Rations}, 1,
       CultureEventLine{"Bern hands out Dates and Milk", std::nullopt, CULTURE_AMBER, 0}},
      {"a far realm's Reduit reaches nobody", ev::ItemUsed{.player = 3, .item = sim::ItemKind::Reduit}, 1,
       std::nullopt},
      {"5 ticks left read 0 s", ev::ItemUsed{.player = 2, .item = sim::ItemKind::Reduit, .ends_at = TICK_NOW + 5}, 1,
       CultureEventLine{"Bern raised its R\u00e9duit for 0 s: all its land counts as under a defence post",
                        std::nullopt, CULTURE_AMBER, 0}},
      {"15 ticks left read 1 s", ev::ItemUsed{.player = 2, .item = sim::ItemKind::Reduit, .ends_at = TICK_NOW + 15}, 1,
       CultureEventLine{"Bern raised its R\u00e9duit for 1 s: all its land counts as under a defence post",
                        std::nullopt, CULTURE_AMBER, 0}},
      {"your item ends", ev::ItemEnded{.player = 1, .item = sim::ItemKind::GreatRaid}, 1,
       CultureEventLine{"Winged Hussars ends", std::nullopt, CULTURE_SLATE, 1}},
      {"a parade's end is no line", ev::ItemEnded{.player = 1, .item = sim::ItemKind::Doomsday}, 1, std::nullopt},
      {"the Bunker hit with 1 left",
       ev::StrongholdHit{
           .owner = 1, .keep = sim::KeepKind::Bunker, .tile = 7, .blow = sim::KeepBlow::AirStrike{}, .left = 1},
       1,
       CultureEventLine{"The Bunker was hit by an air strike: 1 hit point left", MapPoint{7.5f, 0.5f}, CULTURE_RED, 3}},
      {"the Gotthard hit by a bomb with 3 left",
       ev::StrongholdHit{.owner = 1,
                         .keep = sim::KeepKind::Gotthard,
                         .tile = 7,
                         .blow = sim::KeepBlow::Bomb{sim::NukeKind::Hydrogen},
                         .left = 3},
       1,
       CultureEventLine{"The Gotthard was hit by a hydrogen bomb: 3 hit points left", MapPoint{7.5f, 0.5f}, CULTURE_RED,
                        3}},
      {"another's stronghold hit is no line", ev::StrongholdHit{.owner = 2, .tile = 7, .left = 3}, 1, std::nullopt},
      {"Bern's line ended, its gold to you", ev::LineEnded{.owner = 2, .gold_to = 1}, 1,
       CultureEventLine{"Bern has fallen: its gold to you, its land free for the taking", std::nullopt, CULTURE_GOLD,
                        2}},
      {"an heir that names no realm", ev::LineEnded{.owner = 2, .gold_to = 99}, 1,
       CultureEventLine{"Bern has fallen: its gold to ?, its land free for the taking", std::nullopt, CULTURE_GOLD, 0}},
      {"the horse landed on you", ev::HorseLanded{.player = 2, .victim = 1, .tile = 301}, 1,
       CultureEventLine{"The horse has landed at (1,1)", MapPoint{1.5f, 1.5f}, CULTURE_RED, 3}},
      {"a camp pitched", ev::CampRaised{.owner = 1, .tile = 2}, 1,
       CultureEventLine{"Beachhead Camp pitched: it stays if you hold the beach 60 s", MapPoint{2.5f, 0.5f},
                        CULTURE_SLATE, 1}},
  };
  for (const CultureCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<CultureEventLine> got = culture_event_message(m, c.local, c.event, false, 0);
    if (got && c.want && c.want->colour == 0) got->colour = 0;
    EXPECT_EQ(got, c.want);
  }
  // A Military Parade on Nobody's land from a silo without the Parade Square.
  const ev::ItemUsed parade{.player = 2,
                            .item = sim::ItemKind::Doomsday,
                            .target = sim::ItemTarget::Tile{nobody_tile},
                            .ends_at = TICK_NOW + 300};
  EXPECT_EQ(culture_event_message(open, 1, parade, false, 0),
            (CultureEventLine{"Bern began a Military Parade: 2 atom bombs fly in 30 s", MapPoint{5.5f, 0.5f},
                              CULTURE_RED, 0}));
}

// A parade's bombs are its silo's: 3 from a silo with a Parade Square, 2 from
// any other; a Trojan Horse names the victim its running record holds.
TEST(CultureEventMessage, AParadeCountsItsSilosBombsAndAHorseItsRecordedVictim) {
  sim::Match m = culture_match();
  const u32 target = 5;
  m.tile_owner[target] = 0;
  const u32 plain = sim::testing::put_structure(m, 2, sim::UnitKind::MissileSilo, 2 * m.map->width + 104);
  const u32 square = sim::testing::put_structure(m, 2, sim::UnitKind::MissileSilo, 2 * m.map->width + 106);
  sim::testing::fit(m, square, sim::PickKind::ParadeSquare);
  for (const auto& [silo, n] : {std::pair{plain, 2}, std::pair{square, 3}}) {
    const ev::ItemUsed parade{.player = 2,
                              .item = sim::ItemKind::Doomsday,
                              .target = sim::ItemTarget::SiloAt{silo, target},
                              .ends_at = TICK_NOW + 300};
    const std::optional<CultureEventLine> line = culture_event_message(m, 1, parade, false, 0);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text, fmt::format("Bern began a Military Parade: {} atom bombs fly in 30 s", n));
  }

  // The horse aims at Zug's tile; its running record holds Uri as the victim.
  const u32 aimed = 1;
  ASSERT_EQ(m.tile_owner[aimed], 1);
  const ev::ItemUsed horse{
      .player = 2, .item = sim::ItemKind::TrojanHorse, .target = sim::ItemTarget::Tile{aimed}, .ends_at = TICK_NOW + 600};
  EXPECT_EQ(culture_event_message(m, 3, horse, false, 0)->text, "A gift for Zug from Greece \u00b7 1:00")
      << "no running horse: the tile's owner";
  m.players[2].item_running = sim::CultureItem{
      .kind = sim::ItemKind::TrojanHorse, .ends = TICK_NOW + 600, .aim = sim::ItemAim{.variant = 3, .a = aimed, .d = 3}};
  EXPECT_EQ(culture_event_message(m, 3, horse, false, 0)->text, "A gift for Uri from Greece \u00b7 1:00");
  m.players[2].item_running->aim.a = aimed + 1;
  EXPECT_EQ(culture_event_message(m, 3, horse, false, 0)->text, "A gift for Zug from Greece \u00b7 1:00")
      << "a horse aimed elsewhere records another target";
}

// The siege of a Gotthard, a Freedom Delivery's strike, a Leader's death and
// escape: the owner's, the other side's and a bystander's lines.
TEST(CultureEventMessage, SiegesStrikesAndTheLeadersEnd) {
  sim::Match m = culture_match();
  const u32 city_tile = 40;
  sim::testing::put_structure(m, 1, sim::UnitKind::City, city_tile);
  const MapPoint at7{7.5f, 0.5f};
  using Cause = sim::LeaderDeathCause;
  const std::vector<CultureCase> cases{
      {"your Gotthard at the opening mark", ev::GotthardBesieged{.owner = 1, .tile = 7, .by = 2, .left = 600}, 1,
       CultureEventLine{"The Gotthard is besieged: it falls in 60 s if they hold 2 to 1", at7, CULTURE_RED, 3}},
      {"your Gotthard at a later mark", ev::GotthardBesieged{.owner = 1, .tile = 7, .by = 2, .left = 300}, 1,
       CultureEventLine{"The Gotthard falls in 30 s if they keep 2 to 1", at7, CULTURE_RED, 3}},
      {"you open a siege", ev::GotthardBesieged{.owner = 2, .tile = 7, .by = 1, .left = 600}, 1,
       CultureEventLine{"You besiege Bern's Gotthard: it falls in 60 s if you hold 2 to 1", at7, CULTURE_GOLD, 2}},
      {"your siege runs on", ev::GotthardBesieged{.owner = 2, .tile = 7, .by = 1, .left = 100}, 1,
       CultureEventLine{"Bern's Gotthard falls in 10 s if you hold 2 to 1", at7, CULTURE_GOLD, 2}},
      {"another's siege without you", ev::GotthardBesieged{.owner = 2, .tile = 7, .by = 3, .left = 600}, 1,
       std::nullopt},
      {"a siege for a spectator", ev::GotthardBesieged{.owner = 2, .tile = 7, .by = 1, .left = 600}, std::nullopt,
       std::nullopt},
      {"your delivery met nothing", ev::DeliveryStruck{.player = 1, .victim = 2, .tile = 7}, 1,
       CultureEventLine{"Freedom delivered to Bern: nothing was in the ring", at7, 0, 2}},
      {"a delivery on you",
       ev::DeliveryStruck{
           .player = 2, .victim = 1, .tile = 7, .attacks = 1, .killed = 1'500, .levelled = 2, .destroyed = 1},
       1,
       CultureEventLine{"Bern's bombers hit your land: 1 attack lost 1.5K troops, 2 structures levelled, 1 destroyed",
                        at7, CULTURE_RED, 3}},
      {"one structure levelled, nothing else", ev::DeliveryStruck{.player = 1, .victim = 2, .tile = 7, .levelled = 1},
       1, CultureEventLine{"Freedom delivered to Bern: 1 structure levelled", at7, 0, 2}},
      {"a neighbour's delivery elsewhere", ev::DeliveryStruck{.player = 2, .victim = 3, .tile = 7, .attacks = 2}, 1,
       CultureEventLine{"Bern delivered freedom to Uri", at7, CULTURE_AMBER, 0}},
      {"your Leader's tile taken",
       ev::LeaderDied{.owner = 1, .tile = 7, .by = 2, .why = Cause::Taken{}}, 1,
       CultureEventLine{"Your Supreme Leader is dead, his tile taken by Bern: mourning, no attacks, defence x0.75; "
                        "his Sister takes over in 0:30",
                        at7, CULTURE_RED, 3}},
      {"your Sister under a hydrogen bomb",
       ev::LeaderDied{.owner = 1, .tile = 7, .sister = true, .by = 2, .why = Cause::Bomb{sim::NukeKind::Hydrogen}}, 1,
       CultureEventLine{"The Sister is dead, by a hydrogen bomb: your realm has fallen", at7, CULTURE_RED, 3}},
      {"their Sister's tile taken by another",
       ev::LeaderDied{.owner = 2, .tile = 7, .sister = true, .by = 3, .why = Cause::Taken{}}, 1,
       CultureEventLine{"Bern's Sister is dead, her tile taken by Uri: the realm has fallen", at7, CULTURE_GOLD, 0}},
      {"their Leader's tile taken by you", ev::LeaderDied{.owner = 2, .tile = 7, .by = 1, .why = Cause::Taken{}}, 1,
       CultureEventLine{"Bern's Supreme Leader is dead, his tile taken by you: mourning, his Sister takes over in 0:30",
                        at7, CULTURE_GOLD, 2}},
      {"their Leader's tile lost", ev::LeaderDied{.owner = 2, .tile = 7, .why = Cause::Taken{}}, 1,
       CultureEventLine{"Bern's Supreme Leader is dead, his tile lost: mourning, his Sister takes over in 0:30", at7,
                        CULTURE_GOLD, 0}},
      {"their Sister with her bunker", ev::LeaderDied{.owner = 2, .tile = 7, .sister = true, .why = Cause::Bunker{}},
       1, CultureEventLine{"Bern's Sister is dead, with her bunker: the realm has fallen", at7, CULTURE_GOLD, 0}},
      {"your Leader into the bunker", ev::LeaderSheltered{.owner = 1, .tile = 7, .inside = true}, 1,
       CultureEventLine{"Your Leader is in the bunker: all your defenders lose 10% fewer", at7, CULTURE_SLATE, 1}},
      {"your Leader raised", ev::LeaderRaised{.owner = 1, .tile = 7}, 1,
       CultureEventLine{"Your Supreme Leader stands on your start with his Bunker: your troops within 40 tiles of him "
                        "lose 20% fewer",
                        at7, 0, 2}},
      {"your Gotthard raised", ev::StrongholdRaised{.owner = 1, .keep = sim::KeepKind::Gotthard, .tile = 7}, 1,
       CultureEventLine{"The Gotthard stands on your start: its guns reach 40 tiles", at7, 0, 2}},
      {"your airfield raised", ev::AirfieldRaised{.owner = 1, .tile = 7}, 1,
       CultureEventLine{"Your airfield stands on your start: 15 fighters ready", at7, 0, 2}},
      {"another's airfield raised", ev::AirfieldRaised{.owner = 2, .tile = 7}, 1, std::nullopt},
      {"their Leader under a MIRV", ev::LeaderDied{.owner = 2, .tile = 7, .why = Cause::Bomb{sim::NukeKind::Mirv}}, 1,
       CultureEventLine{"Bern's Supreme Leader is dead, by a MIRV warhead: mourning, his Sister takes over in 0:30",
                        at7, CULTURE_GOLD, 0}},
      {"a far realm's Leader", ev::LeaderDied{.owner = 3, .tile = 7, .by = 2, .why = Cause::Taken{}}, 1, std::nullopt},
      {"your Leader escaped to a City", ev::LeaderEscaped{.owner = 1, .from = 7, .to = city_tile}, 1,
       CultureEventLine{"Your bunker was lost: your Leader escaped by its tunnel to a City far from it",
                        MapPoint{40.5f, 0.5f}, CULTURE_AMBER, 3}},
      {"your Leader escaped to open ground", ev::LeaderEscaped{.owner = 1, .from = 7, .to = 41}, 1,
       CultureEventLine{"Your bunker was lost: your Leader escaped by its tunnel to ground you still hold",
                        MapPoint{41.5f, 0.5f}, CULTURE_AMBER, 3}},
      {"another's Leader escaped", ev::LeaderEscaped{.owner = 2, .from = 7, .to = 41}, 1, std::nullopt},
  };
  for (const CultureCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<CultureEventLine> got = culture_event_message(m, c.local, c.event, false, 0);
    if (got && c.want && c.want->colour == 0) got->colour = 0;
    EXPECT_EQ(got, c.want);
  }
}

TEST(CultureEventMessage, AFarRealmIsNewsToASpectatorWhenItStandsHighInTheStandings) {
  const sim::Match m = culture_match();
  const auto line =
      culture_event_message(m, std::nullopt, ev::ItemUsed{.player = 3, .item = sim::ItemKind::Reduit}, false, 0);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->priority, 0);
}

TEST(CultureArm, AForeignRealmIsIntroducedWithItsCultureOnce) {
  sim::Match m = culture_match();
  Hud hud = new_hud({}, {}, false);
  hud_event_feed(hud, m, 1, std::vector<sim::Event>{ev::LeaderRaised{.owner = 2, .tile = 150}}, 10);
  hud_event_feed(hud, m, 1, std::vector<sim::Event>{ev::LeaderRaised{.owner = 2, .tile = 150, .sister = true}}, 40);
  hud_event_feed(hud, m, 1, std::vector<sim::Event>{ev::ItemUsed{.player = 1, .item = sim::ItemKind::Rations}}, 70);
  std::vector<std::string> texts;
  for (const FeedMessage& f : hud.messages) texts.push_back(f.text);
  for (const WorldNews& n : hud.feed_state.quiet_queue) texts.push_back(n.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Bern (North Korea)'s Supreme Leader stands on its start",
                                             "Bern is led by the Sister now: if she dies, it falls",
                                             "Dates and Milk: your people are fed"}));
  EXPECT_EQ(hud.feed_state.culture_realms_introduced, std::set<u16>{2});
}

TEST(CultureArm, NoLineLeavesTheRealmToBeIntroducedLater) {
  sim::Match m = culture_match();
  Hud hud = new_hud({}, {}, false);
  hud_event_feed(hud, m, 1, std::vector<sim::Event>{ev::StrongholdHit{.owner = 2, .left = 3}}, 10);
  EXPECT_TRUE(hud.feed_state.culture_realms_introduced.empty());
}

}  // namespace
}  // namespace wq::hud::culture_arms_test
