// The feed's pre-passes: the grouped beam-strike messages, the followed
// Wanderburg, the latest ground strikes and the facts handed to the loop.

#include "wq_hud/feed/pre_passes.h"

#include <gtest/gtest.h>

#include "wq_hud/hud.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::hud {
namespace {

namespace ev = sim::events;
using sim::UnitKind;

TEST(PrePasses, BeamStrikesGroupedIntoOneMessageEach) {
  sim::Match m = test_support::three_named_realms();
  Hud hud = new_hud({}, {}, false);
  const std::vector<sim::Event> events = {
      ev::BeamFlattened{.owner = 1, .victim = 2, .kind = UnitKind::City, .tile = 305},
      ev::BeamFlattened{.owner = 1, .victim = 2, .kind = UnitKind::Port, .tile = 306},
      ev::BeamFlattened{.owner = 1, .victim = 2, .kind = UnitKind::City, .tile = 307},
      // Same owner and victim from orbit: a group of its own.
      ev::BeamFlattened{.owner = 1, .victim = 2, .kind = UnitKind::Airport, .tile = 9, .from_high = true},
      ev::BeamFlattened{.owner = 3, .victim = 1, .kind = UnitKind::SamLauncher, .tile = 10},
      // Between two others: no message, but a flattened tile.
      ev::BeamFlattened{.owner = 2, .victim = 3, .kind = UnitKind::City, .tile = 11},
  };
  const PrePassFacts facts = event_pre_passes(hud, m, 1, events, 1.0f);
  ASSERT_EQ(hud.messages.size(), 3u);
  EXPECT_EQ(hud.messages[0].text, "Wanderburg flattened Zug's 2 Citys and Port");
  EXPECT_EQ(hud.messages[0].place, (MapPoint{5.5f, 1.5f}));  // the first event's tile
  EXPECT_EQ(hud.messages[0].colour, feed_rgba(94, 227, 111));
  EXPECT_EQ(hud.messages[1].text, "Laser satellite flattened Zug's Airport");
  EXPECT_EQ(hud.messages[2].text, "Uri's Wanderburg flattened your SAM Launcher");
  EXPECT_EQ(hud.messages[2].colour, feed_rgba(255, 92, 92));
  EXPECT_EQ(facts.flattened_tiles, (std::set<u32>{9, 10, 11, 305, 306, 307}));
  // Without a local realm: no messages, the tiles still counted.
  Hud quiet = new_hud({}, {}, false);
  EXPECT_EQ(event_pre_passes(quiet, m, std::nullopt, events, 1.0f).flattened_tiles.size(), 6u);
  EXPECT_TRUE(quiet.messages.empty());
}

TEST(PrePasses, KindListsReadAsProse) {
  const auto text = [](std::vector<UnitKind> kinds) {
    std::vector<u8> bytes;
    for (UnitKind k : kinds) bytes.push_back(static_cast<u8>(k));
    return flattened_kinds_text(bytes);
  };
  EXPECT_EQ(text({UnitKind::City}), "City");
  EXPECT_EQ(text({UnitKind::City, UnitKind::City}), "2 Citys");
  EXPECT_EQ(text({UnitKind::Port, UnitKind::City, UnitKind::Airport}), "Port, City and Airport");
}

TEST(PrePasses, FollowedWanderburgAndGroundStrikes) {
  sim::Match m = test_support::three_named_realms();
  Hud hud = new_hud({}, {}, false);
  hud.feed_state.watched_fortress = 7;
  hud.feed_state.fortress_last_strike[2] = {5, 1, 3};
  // A City destroyed touches neither.
  event_pre_passes(hud, m, 1, std::vector<sim::Event>{ev::UnitDestroyed{.owner = 2, .kind = UnitKind::City}}, 1.0f);
  EXPECT_EQ(hud.feed_state.watched_fortress, 7u);
  EXPECT_EQ(hud.feed_state.fortress_last_strike.size(), 1u);
  // A Wanderburg captured from realm 2: the followed one goes, and both realms' strikes.
  hud.feed_state.fortress_last_strike[3] = {1, 1, 1};
  event_pre_passes(hud, m, 1,
                   std::vector<sim::Event>{ev::UnitCaptured{.kind = UnitKind::Fortress, .from = 2, .to = 3}}, 1.0f);
  EXPECT_EQ(hud.feed_state.watched_fortress, std::nullopt);
  EXPECT_TRUE(hud.feed_state.fortress_last_strike.empty());
  // A ground strike by a realm without a Wanderburg is not kept.
  event_pre_passes(hud, m, 1, std::vector<sim::Event>{ev::OrbitalStrike{.owner = 2, .victim = 1, .killed = 40}}, 1.0f);
  EXPECT_TRUE(hud.feed_state.fortress_last_strike.empty());
}

TEST(PrePasses, FactsForTheLoop) {
  sim::Match m = test_support::three_named_realms();
  Hud hud = new_hud({}, {}, false);
  const std::vector<sim::Event> events = {
      ev::FortressHit{.unit = 4, .by = 2, .cause = sim::FortressHitCause::Bomb{sim::NukeKind::Atom}},
      ev::FortressHit{.unit = 4, .by = 2, .cause = sim::FortressHitCause::Shell{}},  // cause 4: not grouped
      ev::PlayerDied{.player = 3},
      ev::FortressHit{.unit = 4, .by = 2, .cause = sim::FortressHitCause::Bomb{sim::NukeKind::Atom}},
      ev::FortressHit{.unit = 4, .by = 2, .cause = sim::FortressHitCause::Bomb{sim::NukeKind::Mirv}},
  };
  PrePassFacts facts = event_pre_passes(hud, m, 1, events, 1.0f);
  EXPECT_FALSE(facts.local_realm_died);
  EXPECT_EQ(facts.fortress_hit_groups,
            (std::vector<FortressHitGroup>{{4, 2, 0, 2, 3}, {4, 2, static_cast<u8>(sim::NukeKind::Mirv), 1, 4}}));
  EXPECT_TRUE(event_pre_passes(hud, m, 3, events, 1.0f).local_realm_died);
}

}  // namespace
}  // namespace wq::hud
