// Campaign event patterns over one tick event, in matches with and without a
// scenario's seat table.

#include <gtest/gtest.h>

#include "wq_game/campaign/patterns.h"
#include "wq_sim/event.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::game {
namespace {

namespace ev = sim::events;
using K = EventKind;

// 100 x 100 tiles; with a seat table, seats 0, 1 and 2 held by realms 3, 5 and 4.
sim::Match staged(bool seated, i32 scale = 1) {
  sim::Match m = sim::testing::hand_built_match(100, 100, 5);
  if (seated) {
    m.scenario_state.emplace();
    m.scenario_state->seat_realms = {3, 5, 4};
    m.scenario_state->scale = scale;
  }
  return m;
}

constexpr RealmMatch PLAYER{RealmMatch::Player, 0};
constexpr RealmMatch ANY{RealmMatch::Any, 0};
constexpr RealmMatch seat(u16 n) { return {RealmMatch::Seat, n}; }

TEST(CampaignPatterns, MatchAnEventByItsFacts) {
  struct Case {
    const char* what;
    EventPattern pattern;
    sim::Event event;
    bool seated;
    bool want;
  };
  const auto unit_built = [](sim::UnitKind k) { return sim::Event(ev::UnitBuilt{1, k, 10, 0}); };
  const Case cases[] = {
      {"the player in a match without seats", {.kind = K::UnitBuilt, .actor = PLAYER}, unit_built(sim::UnitKind::Port), false, false},
      {"anybody in a match without seats", {.kind = K::UnitBuilt}, unit_built(sim::UnitKind::Port), false, true},
      {"the player with seats", {.kind = K::UnitBuilt, .actor = PLAYER}, unit_built(sim::UnitKind::Port), true, true},
      {"another kind of fact", {.kind = K::UnitUpgraded}, unit_built(sim::UnitKind::Port), true, false},
      {"either side of an alliance", {.kind = K::AllianceFormed, .actor = seat(1), .other = ANY}, ev::AllianceFormed{3, 5}, true, true},
      {"the other side named first", {.kind = K::AllianceFormed, .actor = seat(0), .other = seat(1)}, ev::AllianceFormed{3, 5}, true, true},
      {"a seat past the table", {.kind = K::AllianceFormed, .actor = seat(7)}, ev::AllianceFormed{3, 5}, true, false},
      {"the conqueror is the actor", {.kind = K::PlayerConquered, .actor = PLAYER}, ev::PlayerConquered{4, 1, 0}, true, true},
      {"the victim is not", {.kind = K::PlayerConquered, .actor = PLAYER}, ev::PlayerConquered{1, 4, 0}, true, false},
      {"a warship order is unit kind 9", {.kind = K::WarshipOrdered, .unit_kind = 9}, ev::WarshipOrdered{1, 0, 5}, false, true},
      {"a port is not unit kind 9", {.kind = K::UnitBuilt, .unit_kind = 9}, unit_built(sim::UnitKind::Port), false, false},
      {"a research by its tech", {.kind = K::ResearchDone, .tech = 2}, ev::ResearchDone{1, sim::TechId::Aviation}, false, true},
      {"a research of another tech", {.kind = K::ResearchDone, .tech = 1}, ev::ResearchDone{1, sim::TechId::Aviation}, false, false},
      {"a fact without a tech", {.kind = K::UnitBuilt, .tech = 0}, unit_built(sim::UnitKind::Port), false, false},
      {"a refusal containing the word", {.kind = K::Refused, .text = "gold"}, ev::Refused{1, "not enough gold"}, false, true},
      {"an empty pattern text", {.kind = K::Refused, .text = ""}, ev::Refused{1, "not enough gold"}, false, true},
      {"the word capitalised", {.kind = K::Refused, .text = "Gold"}, ev::Refused{1, "not enough gold"}, false, false},
      {"a text on a fact without one", {.kind = K::UnitBuilt, .text = ""}, unit_built(sim::UnitKind::Port), false, false},
      {"an event no pattern asks about", {.kind = K::SpawnPhaseEnded}, ev::PlayerDied{1}, false, false},
      {"the spawn phase's end", {.kind = K::SpawnPhaseEnded}, ev::SpawnPhaseEnded{}, false, true},
  };
  for (const Case& c : cases) {
    const sim::Match m = staged(c.seated);
    EXPECT_EQ(match_trigger(c.pattern, c.event, m), c.want) << c.what;
  }
}

TEST(CampaignPatterns, NearTestsTheTileInScenarioCoordinates) {
  // Tile (10, 20) at a scale of 2 is (20, 40) in scenario coordinates.
  const u32 tile = 20 * 100 + 10;
  struct Case {
    const char* what;
    PatternNear near;
    sim::Event event;
    bool want;
  };
  const Case cases[] = {
      {"on the circle's edge", {20, 45, 5}, ev::NukeExploded{.owner = 1, .tile = tile}, true},
      {"just outside", {20, 46, 5}, ev::NukeExploded{.owner = 1, .tile = tile}, false},
      {"a diagonal inside", {23, 44, 5}, ev::NukeExploded{.owner = 1, .tile = tile}, true},
      {"an event without a tile", {0, 0, 100000}, ev::AttackStarted{1, 2, 0, false}, false},
  };
  const sim::Match m = staged(true, 2);
  for (const Case& c : cases) {
    const K kind = c.event.is<ev::AttackStarted>() ? K::AttackStarted : K::NukeExploded;
    EXPECT_EQ(match_trigger({.kind = kind, .near = c.near}, c.event, m), c.want) << c.what;
  }
}

}  // namespace
}  // namespace wq::game
