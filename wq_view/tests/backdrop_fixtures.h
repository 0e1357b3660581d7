#pragma once
// Small hand-made backdrop worlds for the tests of the mock war's rules: crops
// drawn as text (tests/data/backdrop/*.txt or inline), with their tallies made
// consistent, standing at tick 30 (0 s) like a built world.
//
// Text crops, one row a line ('#' starts a comment line):
//   ~  water          .  land of nobody     ^  high land of nobody (height 25)
//   1 … 4  land of that realm               a … d  water owned by realm 1 … 4

#include <string>
#include <string_view>

#include "wq_view/backdrop/record.h"

namespace wq::view::backdrop::test {

// A world of the crop drawn in `text`.
BackdropWorld world_from_text(std::string_view text);
// A world of the crop in tests/data/backdrop/<name>.txt.
BackdropWorld world_from_file(std::string_view name);
// A width × height world of one terrain byte, owned by nobody.
BackdropWorld blank_world(u32 width, u32 height, u8 terrain);

// Gives the rectangle [x0, x1) × [y0, y1) to the realm directly (no stamps, no
// history), keeping the tallies right.
void give(BackdropWorld& world, u32 x0, u32 y0, u32 x1, u32 y1, u16 realm);
// Makes the world's war quiet around a test's own attack: realms 3 and 4 get
// land of their own below a row of water (added rows), so that no realm
// passes 40 % of the land even after `growth` more tiles and no coalition is
// armed; the bot's next decision is put off for good and there is no
// follow-up realm.
void quiet_war(BackdropWorld& world, u32 growth = 0);
// Recomputes every realm's tile_count, sum_x and sum_y from the owner grid.
void recount(BackdropWorld& world);

// The invariants of the world record (grid sizes, tallies equal to the grid,
// owned tiles on land, every index valid), each failure with `what`.
void expect_invariants(const BackdropWorld& world, std::string_view what);

// The number of xorshift32 draws that lead from `from` to `to` (at most
// `limit`); -1 when `to` is not reached.
int draws_between(u32 from, u32 to, int limit = 1000);

inline u32 tile_of(const BackdropWorld& w, u32 x, u32 y) { return y * w.width + x; }

}  // namespace wq::view::backdrop::test
