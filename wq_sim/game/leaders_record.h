#pragma once
// The Supreme Leaders' and the Beachhead Camps' part of the match record.
//
// Where a concern has not yet named a field, the field carries a neutral name
// (`a`, `b`, `flag_a`) in the order and width in which the state hash reads it;
// the concern renames it when it builds its rules. Widths and order change only
// together with the hash writer and its tests.
//
// The match (game/match.h) declares it and holds it in its lists: a module that
// reads or writes it includes this header, and a change to it rebuilds only
// those.

#include <optional>

#include "wq_base/types.h"

namespace wq::sim {

// A Supreme Leader's record.
struct LeaderRecord {
  std::optional<u32> unit;  // the Leader unit's id, present once placed
  u32 tick = 0;             // made at the tick + 3000: his protection ends there
  u32 mourning_until = 0;
  // The warning level told since the last tick with no enemy front near him
  // (0 to 3, for fronts within 30, 20 and 10 tiles), which the view draws as
  // his danger ring.
  u32 shown = 0;
  u16 realm = 0;
  bool flag_a = false;  // the line has passed to the Sister
  bool flag_b = false;  // the Sister has died: the line has ended
  bool flag_c = false;  // the bunker has made its one move
  f64 value = 0.0;
  u32 alarm_at = 0;  // the tick of the realm's last alarm for its Leader, 0 before the first
  friend bool operator==(const LeaderRecord&, const LeaderRecord&) = default;
};

// A Beachhead Camp: a free Defense Post on trial until `ends`.
struct CampTrial {
  u32 unit = 0;  // unit id
  u32 tile = 0;
  u32 ends = 0;
  u16 realm = 0;
  friend bool operator==(const CampTrial&, const CampTrial&) = default;
};

}  // namespace wq::sim
