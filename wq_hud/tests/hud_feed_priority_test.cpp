// The priority each event gets before its arm: the map messages' own, the
// rules by kind, and the events dropped before any arm sees them.

#include "wq_hud/feed/priority.h"

#include <gtest/gtest.h>

#include "wq_hud/feed_record.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::hud {
namespace {

namespace ev = sim::events;
using sim::UnitKind;

constexpr std::optional<u8> DROPPED = std::nullopt;
constexpr std::optional<u8> ARM = NO_PRIORITY;

TEST(FeedPriority, RulesByKind) {
  sim::Match m = test_support::three_named_realms();
  m.players[1].troops = 1000;
  struct Case {
    const char* what;
    sim::Event event;
    std::optional<u16> local;
    std::optional<u8> want;
  };
  const Case cases[] = {
      // Exactly a fifth of your troops is Yours; one troop more is an Alarm.
      {"attack of a fifth", ev::AttackStarted{.attacker = 2, .target = 1, .troops = 200}, 1, 2},
      {"attack of more", ev::AttackStarted{.attacker = 2, .target = 1, .troops = 201}, 1, 3},
      {"attack without you", ev::AttackStarted{.attacker = 2, .target = 1, .troops = 201}, std::nullopt, DROPPED},
      {"a death without you", ev::PlayerDied{.player = 2}, std::nullopt, 0},
      {"your death", ev::PlayerDied{.player = 1}, 1, 3},
      {"built by you", ev::UnitBuilt{.owner = 1, .kind = UnitKind::City}, 1, 2},
      {"built by another", ev::UnitBuilt{.owner = 2, .kind = UnitKind::City}, 1, ARM},
      {"a train of yours", ev::TrainArrived{.owner = 3, .station_owner = 1}, 1, 1},
      {"your warship taken", ev::UnitCaptured{.kind = UnitKind::Warship, .from = 1, .to = 2}, 1, 3},
      {"a warship taken elsewhere", ev::UnitCaptured{.kind = UnitKind::Warship, .from = 3, .to = 2}, 1, DROPPED},
      {"your Wanderburg taken", ev::UnitCaptured{.kind = UnitKind::Fortress, .from = 1, .to = 2}, 1, 3},
      {"a City taken elsewhere", ev::UnitCaptured{.kind = UnitKind::City, .from = 3, .to = 2}, 1, ARM},
      {"an orbital flattening", ev::OrbitalStrike{.owner = 2, .victim = 3, .from_high = true, .flattened = 2}, 1, 0},
      {"a beam on you", ev::BeamWarned{.owner = 2, .victim = 1}, 1, 3},
      {"a beam without you", ev::BeamWarned{.owner = 2, .victim = 1}, std::nullopt, 0},
      {"your warship lost", ev::UnitDestroyed{.owner = 1, .kind = UnitKind::Warship, .by = 2}, 1, 3},
      {"your City lost", ev::UnitDestroyed{.owner = 1, .kind = UnitKind::City, .by = 2}, 1, 2},
      {"your own demolition", ev::UnitDestroyed{.owner = 1, .kind = UnitKind::City, .by = 1}, 1, ARM},
      {"a request to you", ev::AllianceRequested{.from = 2, .to = 1}, 1, 2},
      {"a request between others", ev::AllianceRequested{.from = 2, .to = 3}, 1, DROPPED},
      {"renewal you asked", ev::RenewalProposed{.from = 1, .to = 2}, 1, 1},
      {"broken with you", ev::AllianceBroken{.by = 2, .with = 1}, 1, 3},
      {"a donation", ev::Donation{}, 1, DROPPED},
      {"an expiry", ev::AllianceExpired{.a = 1, .b = 2}, 1, DROPPED},
      {"the bell", ev::BellWarning{}, std::nullopt, 0},
      {"your surrender", ev::Surrendered{.player = 1}, 1, ARM},
      {"their surrender", ev::Surrendered{.player = 2}, 1, 0},
      {"your hegemony lost", ev::HegemonyLost{.player = 1}, 1, 2},
      {"an airlift on you", ev::AirliftLaunched{.owner = 2, .victim = 1}, 1, 3},
      {"an airlift elsewhere", ev::AirliftLaunched{.owner = 2, .victim = 3}, 1, DROPPED},
      {"an emote to someone else, no war between", ev::Emote{.player = 3, .text = "hi", .to = u16{2}}, 1, DROPPED},
      {"an emote to all", ev::Emote{.player = 3, .text = "hi"}, std::nullopt, ARM},
      {"a held merchant of yours", ev::MerchantHeld{.owner = 1, .by = 2}, 1, 2},
      {"a sweep without you", ev::SweepStarted{}, std::nullopt, DROPPED},
      {"the peace", ev::PeaceBegan{}, std::nullopt, ARM},
      // The cultures' events take the priority of the line they give.
      {"your airfield raised", ev::AirfieldRaised{.owner = 1, .tile = 7}, 1, 2},
      {"another's airfield, no line", ev::AirfieldRaised{.owner = 2, .tile = 7}, 1, ARM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(event_priority(m, c.local, c.event, false), c.want);
  }
  // Your Wanderburg taken in the tick you died is dropped.
  EXPECT_EQ(event_priority(m, 1, ev::UnitCaptured{.kind = UnitKind::Fortress, .from = 1, .to = 2}, true), DROPPED);
}

// The picks module answers first, by the local realm's part in the event.
TEST(FeedPriority, ThePicksModuleFirst) {
  struct Case {
    const char* what;
    sim::Event event;
    std::optional<u16> local;
    u8 want;
  };
  const Case cases[] = {
      {"crates, a multiple of five", ev::CrateDelivered{.owner = 1, .crates = 10}, 1, 1},
      {"crates, any other count", ev::CrateDelivered{.owner = 1, .crates = 11}, 1, NO_PRIORITY},
      {"your fort lit", ev::FuseLit{.tile = 5, .old = 1, .captor = 2}, 1, 3},
      {"a fuse out, yours whoever holds the tile", ev::FuseOut{.tile = 5, .old = 2, .captor = 1}, 1, 2},
      {"your fort blown", ev::ChargeBlown{.tile = 5, .old = 1, .captor = 2}, 1, 2},
      {"the fort you took blown", ev::ChargeBlown{.tile = 5, .old = 2, .captor = 1}, 1, 3},
      {"a blast between others", ev::ChargeBlown{.tile = 5, .old = 2, .captor = 3}, 1, NO_PRIORITY},
      {"a trench dug", ev::TrenchDug{.owner = 1}, 1, 1},
      {"a trench cut", ev::TrenchCut{.owner = 1}, 1, 2},
      {"another's Fortification", ev::ResearchDone{.owner = 2, .tech = sim::TechId::Fortification}, 1, 2},
      {"your own research", ev::ResearchDone{.owner = 1, .tech = sim::TechId::Fortification}, 1, NO_PRIORITY},
      {"a bomber at you", ev::BomberLaunched{.owner = 2, .victim = 1}, 1, 3},
      {"a spectator", ev::FuseLit{.tile = 5, .old = 1, .captor = 2}, std::nullopt, NO_PRIORITY},
      {"an attack is none of its business", ev::AttackStarted{.attacker = 2, .target = 1}, 1, NO_PRIORITY},
  };
  for (const Case& c : cases) EXPECT_EQ(feed_map_priority(c.event, c.local), c.want) << c.what;
}

}  // namespace
}  // namespace wq::hud
