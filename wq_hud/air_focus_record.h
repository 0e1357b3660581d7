#pragma once
// The air focus's figures as the HUD keeps them between frames: the summary of
// a running focus and the phone layout's short-lived copy of it.

#include "wq_base/types.h"

namespace wq::hud {

// The figures of a live focus: the realm's airports within reach of its front
// with the target, the planes in their hangars, the planes of its wings
// sweeping the target. All 0 without a live focus.
struct AirFocusSummary {
  u64 airports = 0;
  u32 planes_at_airports = 0;
  u32 planes_of_wings = 0;
  friend bool operator==(const AirFocusSummary&, const AirFocusSummary&) = default;
};

// The summary as filled at a tick for a realm: whether its focus was live
// then, on which target, and the figures (zeros without a focus).
struct AirFocusCache {
  u32 tick = 0;
  u16 realm = 0;
  bool live = false;
  u16 target = 0;
  AirFocusSummary summary;
  friend bool operator==(const AirFocusCache&, const AirFocusCache&) = default;
};

}  // namespace wq::hud
