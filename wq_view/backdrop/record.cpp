#include "wq_view/backdrop/record.h"

namespace wq::view::backdrop {

ContactTable contact_table(u32 width, u32 height, const std::vector<u16>& owner, const std::vector<u8>& tiles) {
  ContactTable table{};
  const f32 inner_x1 = static_cast<f32>(width) - 80.0f, inner_y1 = static_cast<f32>(height) - 60.0f;
  for (u32 y = 0; y < height; ++y) {
    for (u32 x = 0; x < width; ++x) {
      const u32 t = y * width + x;
      const u16 a = owner[t];
      if (a == 0) continue;
      std::array<bool, 5> counted{};
      const f32 cx = static_cast<f32>(x) + 0.5f, cy = static_cast<f32>(y) + 0.5f;
      const bool inner = cx >= 80.0f && cx <= inner_x1 && cy >= 60.0f && cy <= inner_y1;
      auto touch = [&](u32 n) {
        const u16 b = owner[n];
        if (b == a || (tiles[n] & LAND) == 0 || counted[b]) return;
        counted[b] = true;
        Contact& c = table[a - 1u][b];
        c.count += 1;
        c.sum_x += cx;
        c.sum_y += cy;
        c.inner += inner ? 1 : 0;
      };
      if (x > 0) touch(t - 1);
      if (x + 1 < width) touch(t + 1);
      if (y > 0) touch(t - width);
      if (y + 1 < height) touch(t + width);
    }
  }
  return table;
}

void pick_follow_up(BackdropWorld& world, u16 excluded) {
  const ContactTable c = contact_table(world);
  auto largest = [&](bool touching_only) -> u16 {
    u16 best = 0;
    for (u16 r = 1; r <= 4; ++r) {
      if (r == excluded) continue;
      if (touching_only) {
        bool touches = false;
        for (u16 b = 1; b <= 4; ++b) touches = touches || (b != r && c[r - 1u][b].count != 0);
        if (!touches) continue;
      }
      if (best == 0 || world.realm(r).tile_count > world.realm(best).tile_count) best = r;
    }
    return best;
  };
  u16 pick = largest(true);
  if (pick == 0) pick = largest(false);
  world.follow_up = pick;
  world.follow_up_until = world.tick + 900;
  world.follow_up_next = world.tick;
}

}  // namespace wq::view::backdrop
