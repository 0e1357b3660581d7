#pragma once
// The last shot of a realm's Wanderburg, as the feed saw it: the troops it
// killed, its tick and the realm it hit.

#include "wq_base/types.h"

namespace wq::hud {

struct LastShot {
  f64 troops = 0;
  u32 tick = 0;
  u16 victim = 0;
  friend bool operator==(const LastShot&, const LastShot&) = default;
};

}  // namespace wq::hud
