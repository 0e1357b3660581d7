#pragma once
// The warheads of the world view: a live one or the fading ghost of one gone,
// drawn with its zone mark, path dots, launch glow and trail.

#include <array>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/instances.h"
#include "wq_view/view.h"

namespace wq::view {

// A warhead as the builder hands it over: a live one, or the fading ghost of one gone.
struct WarheadLook {
  bool ghost = false;
  f32 ghost_fade = 0;  // the ghost's trail alpha
  std::array<f32, 3> mark{};
  f32 alpha_a = 1, alpha_b = 1;
  bool strong = false;
  u32 unit = 0;
  std::array<f32, 4> body{};
  bool held = false;   // standing on its silo
  bool trail = false;  // draw the trail puffs
  u8 kind = 0;
  f32 x = 0, z = 0, heading = 0;  // where it is now
};
// Draws a warhead with its zone mark, path dots, launch glow and trail; a live one
// also adds its bomb entry and, when flying, its threat entry, and fills `drawn`
// (when given) with its flight as drawn. Whether a live warhead was drawn (false
// for a ghost).
bool push_bomb_in_flight(View& view, std::vector<render::Instance>& out, const WarheadLook& warhead,
                         const BombFlight& flight, f32 time, NukeFlight* drawn = nullptr);

}  // namespace wq::view
