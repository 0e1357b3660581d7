#pragma once
// Campaign patterns over one tick event: "the player built a port", "anybody
// attacked the realm in seat 2", "a nuke exploded near this spot", "an order was
// refused with a reason containing gold". The event is first reduced to one or
// two facts (what happened, who did it, to whom, where, which unit kind or
// research, which text); events that no pattern can ask about give no fact.

#include <optional>
#include <string>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
class Event;
}  // namespace wq::sim

namespace wq::game {

// The kinds of fact a pattern can ask for, each named after its event.
enum class EventKind : u8 {
  SpawnPhaseEnded,
  AttackStarted,
  AttackEnded,
  PlayerConquered,
  Encircled,
  UnitBuilt,
  UnitUpgraded,
  UnitCaptured,
  UnitDestroyed,
  TrainArrived,
  ResearchStarted,
  WarheadDelivered,
  FlightHit,
  TradeCompleted,
  BoatLaunched,
  BoatLanded,
  WarshipOrdered,
  ResearchDone,
  NukeLaunched,
  NukeExploded,
  NukeIntercepted,
  AllianceRequested,
  AllianceFormed,
  AllianceBroken,
  Embargo,
  Donation,
  Surrendered,
  LastStand,
  Refused,
};
inline constexpr u8 EVENT_FACT_KINDS = 29;

// Who a pattern's realm must be: the player (realm 1), the realm holding a
// scenario seat, or anybody.
struct RealmMatch {
  enum Tag : u16 { Player = 0, Seat = 1, Any = 2 };
  u16 tag = Any;
  u16 seat = 0;
  friend bool operator==(const RealmMatch&, const RealmMatch&) = default;
};

struct PatternNear {
  i32 x = 0;
  i32 y = 0;
  u32 radius = 0;  // in scenario coordinates
  friend bool operator==(const PatternNear&, const PatternNear&) = default;
};

inline constexpr u8 NO_FILTER = 255;

struct EventPattern {
  EventKind kind = EventKind::SpawnPhaseEnded;
  RealmMatch actor;
  RealmMatch other;
  u8 unit_kind = NO_FILTER;
  u8 tech = NO_FILTER;
  std::optional<std::string> text;
  std::optional<PatternNear> near;
  friend bool operator==(const EventPattern&, const EventPattern&) = default;
};

// Whether some fact of the event matches the pattern. Reads the match's seat
// table, its coordinate scale and the map's width; never fails.
bool match_trigger(const EventPattern& pattern, const sim::Event& event, const sim::Match& match);

}  // namespace wq::game
