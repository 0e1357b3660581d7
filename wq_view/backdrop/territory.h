#pragma once
// The territory rules of the backdrop world: the one way a tile changes hands
// (`set_owner`, with the tallies, the gain history, the capture stamp and the
// dirty region), the 10 % share rule, whether an attack may take a tile, the
// direction of a push, and the searches for a realm's land near a point. No
// randomness and no clock but the world's tick.

#include <optional>

#include "wq_view/backdrop/record.h"

namespace wq::view::backdrop {

// The capture stamp of a tick: (2 × tick + 61) mod 65536.
constexpr u32 capture_stamp(u32 tick) { return (2u * tick + 61u) & 0xFFFFu; }

// Gives the tile to the realm (0 nobody); nothing when it already owns it.
void set_owner(BackdropWorld& world, u32 tile, u16 realm);

// Grows the dirty rectangle over the tile and appends it to dirty_tiles.
void mark_dirty(BackdropWorld& world, u32 tile);

// The share rule: a realm goes on while (its tiles − 1) ≥ a tenth of all owned
// tiles; nobody (0) while every realm but `exclude` holds (total + 1) × 0.1.
bool realm_holds_share(const BackdropWorld& world, u16 exclude, u16 realm);

// The tile is the defender's land with an attacker-owned neighbour.
bool can_take(const BackdropWorld& world, const Attack& attack, u32 tile);

// The unit vector pointing away from the mean of the realm's tiles in the 7 × 7
// window around the tile; (1, 0) when there is none to point from.
Point advance_dir(const BackdropWorld& world, u32 tile, u16 realm);

// A point on the realm's land near point + direction × reach (see the rules in
// the source); halfway along the direction when none is found.
Point landing_point(const BackdropWorld& world, u16 realm, Point point, Point direction, f32 reach);

// The first land tile of either realm in the square-rim order around (x, y),
// up to the largest radius (negative: none).
std::optional<u32> nearest_land_of(i32 width, i32 height, i32 x, i32 y, i32 largest_radius, u16 first_realm,
                                   u16 second_realm, const BackdropWorld& world);

// The square-rim search: radius 0, then each rim of radius r at Chebyshev
// distance r clockwise from its top-left corner (top row left to right, right
// column down, bottom row right to left, left column up), skipping positions
// outside the width × height crop; the first tile for which `pass(tile)` holds
// ends the search.
template <class Pass>
std::optional<u32> rim_search(i64 width, i64 height, i64 cx, i64 cy, i64 largest_radius, Pass&& pass) {
  auto test = [&](i64 x, i64 y) -> std::optional<u32> {
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    const u32 tile = static_cast<u32>(y * width + x);
    if (pass(tile)) return tile;
    return std::nullopt;
  };
  for (i64 r = 0; r <= largest_radius; ++r) {
    if (r == 0) {
      if (auto t = test(cx, cy)) return t;
      continue;
    }
    for (i64 x = cx - r; x <= cx + r; ++x)
      if (auto t = test(x, cy - r)) return t;
    for (i64 y = cy - r + 1; y <= cy + r; ++y)
      if (auto t = test(cx + r, y)) return t;
    for (i64 x = cx + r - 1; x >= cx - r; --x)
      if (auto t = test(x, cy + r)) return t;
    for (i64 y = cy + r - 1; y >= cy - r + 1; --y)
      if (auto t = test(cx - r, y)) return t;
  }
  return std::nullopt;
}

// A point's tile coordinate: floored, NaN as 0, saturated to the i32 range.
i32 floor_tile(f32 v);

}  // namespace wq::view::backdrop
