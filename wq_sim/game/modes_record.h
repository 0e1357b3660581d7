#pragma once
// The modes' part of the match record: stages, outsiders and the vs-AI match.
//
// The match (game/match.h) holds it boxed as `modes`: a module that reads or
// writes it includes this header, and a change to it rebuilds only those.

#include <optional>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"

namespace wq::sim {

// An outsider's wave on its way.
struct OutsiderWave {
  u32 value = 0;
  u64 wide = 0;
  friend bool operator==(const OutsiderWave&, const OutsiderWave&) = default;
};

// One outsider of the neighbours mode, in the order of the settings' cast.
struct LiveOutsider {
  u16 realm = 0;
  bool warned = false;      // the one-minute warning has been given
  u32 arrival_tick = 0;
  std::optional<u32> centre;  // the centre tile of its zone's largest group
  std::vector<u32> sites;     // its zone's group centres, or the landing sites chosen at the warning
  std::vector<u16> victims;   // the realms chosen at the warning
  std::vector<u32> home_tiles;  // its zone, or the tiles taken at its landing (ascending)
  f64 troops_at_arrival = 0.0;
  f64 land_share_at_arrival = 0.0;  // per cent of the map's land
  std::optional<u16> target;        // the realm it goes for now
  std::optional<u32> beaten_since;  // since when it has had no troops
  std::optional<OutsiderWave> wave;  // kept empty; the clock does not use it
  std::vector<u32> boats;           // the landing boats it launched (unit ids)
  std::vector<std::pair<u16, u32>> spared;  // (realm, until) its sea-landing search passes over
  std::vector<u16> struck;          // the realms that lost tiles at its landing
  std::optional<u32> last_strike;   // the tick of its last warhead launch
  bool arrived = false;             // it has been placed; a beaten outsider never comes back
  friend bool operator==(const LiveOutsider&, const LiveOutsider&) = default;
};

// A realm that fell in a match with outsiders (no tribe, outsider or
// withdrawn realm): when, and how many tiles it held at the start of that tick.
struct OutsiderEvent {
  u32 tick = 0;
  u32 tiles = 0;  // its count in the tick's start tally, 0 when the tally has none
  u16 realm = 0;
  friend bool operator==(const OutsiderEvent&, const OutsiderEvent&) = default;
};

// One nation's part in an announced wave of the humans-versus-AI mode.
struct WaveEntry {
  u16 through = 0;  // 1: the nation goes through the neighbour `via` (0 for free land)
  u16 via = 0;
  u16 nation = 0;
  u16 target = 0;  // the human realm it aims at
  friend bool operator==(const WaveEntry&, const WaveEntry&) = default;
};

// An announced wave: its entries and the tick at which it is sent.
struct Wave {
  u32 launch_at = 0;
  std::vector<WaveEntry> entries;
  friend bool operator==(const Wave&, const Wave&) = default;
};

// The humans-versus-AI waves.
struct VsAiState {
  u32 next_wave = 0;   // the tick at which the next wave is due; 0 while the clock has not started
  u32 waves_sent = 0;  // the waves launched so far
  std::optional<Wave> plan;  // the announced wave, present until its launch
  friend bool operator==(const VsAiState&, const VsAiState&) = default;
};

// The match's modes: the stage winners, the outsiders and the realms that fell
// while they were in the match, and the state of a match against the AI.
struct ModesRecord {
  std::vector<u16> stage_winners;
  std::vector<LiveOutsider> outsider_state;
  std::vector<OutsiderEvent> outsider_events;
  VsAiState vs_ai_state;
  friend bool operator==(const ModesRecord&, const ModesRecord&) = default;
};

}  // namespace wq::sim
