#pragma once
// The feed's quick scans over a tick's events before the map messages and the
// main loop: the followed Wanderburg and the latest ground strikes kept
// current, the grouped messages of beam strikes on or by the local realm, and
// the facts the loop's arms read (the local realm's death this tick, the
// flattened tiles, the Wanderburg hits grouped).

#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
class Event;
}

namespace wq::hud {

struct Hud;

struct FortressHitGroup {
  u32 unit = 0;
  u16 by = 0;
  u8 cause = 0;
  u64 count = 0;
  usize last_event = 0;  // the index of its last event in the tick's list
  friend bool operator==(const FortressHitGroup&, const FortressHitGroup&) = default;
};

struct PrePassFacts {
  bool local_realm_died = false;
  std::set<u32> flattened_tiles;
  std::vector<FortressHitGroup> fortress_hit_groups;
};

PrePassFacts event_pre_passes(Hud& hud, const sim::Match& match, std::optional<u16> local,
                              std::span<const sim::Event> events, f32 now);

// "City", "2 Citys", "2 Citys and Port", "A, B and C": the kinds in the order
// of their first event, counted.
std::string flattened_kinds_text(std::span<const u8> kinds);

}  // namespace wq::hud
