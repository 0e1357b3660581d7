#pragma once
// The upkeep of two timed lists of the backdrop world, once a step: the landing
// boats move along their crossings and those that reached the end become
// landing orders, and the fallout marks age and yield the new mark words of
// their tiles. Both keep the order of what stays and hand their results to the
// step instead of acting on them.

#include <vector>

#include "wq_view/backdrop/record.h"

namespace wq::view::backdrop {

inline constexpr f32 BOAT_SPEED = 2.4f;  // tiles a second

// A boat that reached the end of its crossing.
struct LandingOrder {
  Point point;  // the crossing's end point
  u32 tile = 0;  // the crossing's landing tile
  f32 heading = 0;  // of the crossing's last segment
  u16 realm = 0;  // the boat's realm (the crossing's from)
  f32 at = 0;  // the arrival time, never after now
};

// A new mark word for a tile.
struct MarkUpdate {
  u32 tile = 0;
  u32 word = 0;
};

// Removes the boats that reached their crossing's end by `now` (seconds) and
// appends a landing order for each, in list order.
void advance_boats(std::vector<Boat>& boats, const std::vector<SeaRoute>& crossings, f32 now,
                   std::vector<LandingOrder>& out);

// Ages the fallout marks at `tick`: a running mark sets bit 0 and its age in
// quarters (bits 5-6), a finished one is removed and clears them. Every update
// is computed from the words before this call.
void decay_fallout(std::vector<Fallout>& fallout, const std::vector<u32>& marks, u32 tick,
                   std::vector<MarkUpdate>& out);

}  // namespace wq::view::backdrop
