#pragma once
// The space war's part of the match record, and the records it keeps.
//
// The match (game/match.h) holds it boxed as `space`: a module that reads or
// writes it includes this header, and a change to it rebuilds only those.

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"

namespace wq::sim {

// A satellite launch on its way up from a pad (the match's `satellite_launches`).
struct LaunchEntry {
  std::optional<u32> toward;  // the tile a `LaunchToward` names; absent for a plain `Launch`
  u32 pad = 0;                // the pad's tile
  u32 due = 0;                // the tick at which the satellite comes up
  u16 owner = 0;
  SatKind kind = SatKind::Laser;
  friend bool operator==(const LaunchEntry&, const LaunchEntry&) = default;
};

// A propaganda beam announced ahead of time (the match's `beam_assignments`).
struct BeamWarning {
  u32 satellite = 0;  // the satellite's slot
  u32 due = 0;        // the tick at which it lands
  u32 tile = 0;       // the satellite's tile when it was announced
  u16 owner = 0;
  u16 victim = 0;
  bool auto_ = false;  // made under the `Auto` order
  friend bool operator==(const BeamWarning&, const BeamWarning&) = default;
};

// A laser strike announced ahead of time (the match's `satellite_aims`). Its
// target is a front when `attack` is present, else a tile.
struct StrikeWarning {
  u32 satellite = 0;  // the satellite's slot
  u32 due = 0;        // the tick at which it fires
  u16 owner = 0;
  u16 victim = 0;     // the target's foe
  u8 side = 0;        // 0: the striking realm stands on the attacking side, 1 on the defending side
  SatOrder order;     // the satellite's order when the warning was made
  std::optional<u32> attack;
  u32 tile = 0;       // the aimed tile (for a front: the chosen front tile)
  bool fired = false;
  std::vector<u32> path;  // the tiles the strike will burn, in order
  friend bool operator==(const StrikeWarning&, const StrikeWarning&) = default;
};

// A running sweep of a beam along its path (the match's `orbital_strikes`).
struct Sweep {
  u16 owner = 0;
  u16 victim = 0;
  u32 step = 0;  // steps done, 0 to 60
  f64 from_x = 0.0;  // the point the beam comes from
  f64 from_y = 0.0;
  std::optional<u32> satellite;  // the slot of the satellite that fired it
  bool from_high = false;        // a satellite's beam rather than a Wanderburg's gun
  std::optional<u32> gun;        // the slot of the Wanderburg that fired it (read only for its gun)
  std::optional<u32> attack;     // when set, the sweep burns this attack's troops
  f64 planned = 0.0;
  f64 killed = 0.0;
  std::vector<u32> path;
  std::vector<u32> fortresses_hit;  // Wanderburgs (slots) already blasted by this sweep
  u32 flattened = 0;                // structures destroyed so far
  std::vector<u32> levelled;        // structures (slots) already levelled down by this sweep
  friend bool operator==(const Sweep&, const Sweep&) = default;
};

// The breach of a strike: the tiles it opens until `ends`.
struct Breach {
  u32 unit = 0;  // the launching unit
  u32 ends = 0;
  u16 realm = 0;
  u16 victim = 0;
  std::vector<u32> tiles;
  std::vector<u32> list;
  friend bool operator==(const Breach&, const Breach&) = default;
};

// The match's space war: the launches on their way up, the pending beams and
// laser strikes, the running sweeps, the breaches, and the realms' timers.
struct SpaceRecord {
  std::vector<LaunchEntry> satellite_launches;
  std::vector<BeamWarning> beam_assignments;  // pending propaganda beams
  std::vector<StrikeWarning> satellite_aims;  // pending laser strikes
  std::vector<Sweep> orbital_strikes;         // running sweeps
  std::vector<Breach> breaches;
  std::map<u16, u32> realm_marks;       // realm → the tick until which its SAMs fire at no satellite
  std::map<u16, u32> realm_link_map_b;  // realm → the tick before which it may not be beamed again
  friend bool operator==(const SpaceRecord&, const SpaceRecord&) = default;
};

}  // namespace wq::sim
