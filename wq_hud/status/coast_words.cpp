#include "wq_hud/status/coast_words.h"

#include <fmt/format.h>

#include <deque>
#include <vector>

#include "wq_sim/game/match.h"
#include "wq_sim/map.h"

namespace wq::hud {
namespace {

// The search over water gives up after taking this many tiles.
constexpr u32 COAST_SEARCH_TILES = 4000;

std::string off_realm(const sim::Match& m, u16 realm) {
  if (realm == 0 || realm >= m.players.size()) return {};
  return fmt::format(" off {}", m.players[realm].name);
}

}  // namespace

std::string coast_owner_suffix(const sim::Match& m, u32 tile) {
  const sim::TileMap& map = *m.map;
  const u32 w = map.width;
  const u64 count = static_cast<u64>(w) * map.height;
  if (tile >= count || tile >= m.tile_owner.size()) return {};
  if (map.is_land(tile)) return off_realm(m, m.tile_owner[tile]);
  std::vector<bool> visited(count, false);
  std::deque<u32> queue{tile};
  visited[tile] = true;
  u32 taken = 0;
  while (!queue.empty()) {
    if (taken == COAST_SEARCH_TILES) return {};
    const u32 t = queue.front();
    queue.pop_front();
    ++taken;
    const u32 x = t % w;
    u32 around[4];
    usize n = 0;
    if (x > 0) around[n++] = t - 1;
    if (x + 1 < w) around[n++] = t + 1;
    if (t >= w) around[n++] = t - w;
    if (t + w < count) around[n++] = t + w;
    for (usize i = 0; i < n; ++i) {
      const u32 next = around[i];
      if (map.is_land(next)) {
        if (m.tile_owner[next] != 0) return off_realm(m, m.tile_owner[next]);
        continue;
      }
      if (!visited[next]) {
        visited[next] = true;
        queue.push_back(next);
      }
    }
  }
  return {};
}

}  // namespace wq::hud
