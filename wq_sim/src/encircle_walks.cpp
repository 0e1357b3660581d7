#include "wq_sim/encircle_walks.h"

#include <algorithm>

#include "wq_base/panic.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

namespace {

bool owned_by(const Match& m, u32 tile, u16 realm) { return m.tile_owner[tile] == realm; }

// The territory walk of `own_territory_from` and `own_territory_within`; a
// negative squared radius means no limit.
void territory_walk(EncircleScratch& s, const Match& m, u32 start, u16 realm, i64 r2) {
  const TileMap& map = *m.map;
  const u32 mark = fresh_stamp(s, map.tile_count());
  const i64 x0 = map.x_of(start), y0 = map.y_of(start);
  s.visited.clear();
  s.stack.clear();
  s.stamps[start] = mark;
  s.visited.push_back(start);
  s.stack.push_back(start);
  while (!s.stack.empty()) {
    const u32 t = s.stack.back();
    s.stack.pop_back();
    const NeighbourList around = neighbour_list(map, t);
    for (u32 n : neighbour_slice(around)) {
      if (s.stamps[n] == mark || !owned_by(m, n, realm)) continue;
      if (r2 >= 0) {
        const i64 dx = i64{map.x_of(n)} - x0, dy = i64{map.y_of(n)} - y0;
        if (dx * dx + dy * dy > r2) continue;
      }
      s.stamps[n] = mark;
      s.visited.push_back(n);
      s.stack.push_back(n);
    }
  }
}

}  // namespace

u32 fresh_stamp(EncircleScratch& s, usize tiles) {
  if (s.stamps.size() != tiles) {
    s.stamps.assign(tiles, 0);
    s.stamp = 0;
  }
  if (s.stamp == 0xFFFF'FFFFu) {
    std::fill(s.stamps.begin(), s.stamps.end(), 0);
    s.stamp = 0;
  }
  s.stamp += 1;
  return s.stamp;
}

void own_territory_from(EncircleScratch& s, const Match& m, u32 start, u16 realm) {
  territory_walk(s, m, start, realm, -1);
}

void own_territory_within(EncircleScratch& s, const Match& m, u32 start, u16 realm, u32 radius) {
  const i64 r = radius;
  territory_walk(s, m, start, realm, r * r);
}

void border_chains(EncircleScratch& s, const Match& m, u16 realm) {
  const TileMap& map = *m.map;
  if (s.realm_marks.size() < m.players.size()) s.realm_marks.resize(m.players.size(), 0);
  s.chain_tiles.clear();
  s.chains.clear();
  s.stack.clear();
  const std::span<const u32> border = border_tiles(m, realm);
  if (border.empty()) return;
  // Nobody has no border: each of its tiles is a chain of its own.
  if (realm == 0) {
    for (u32 t : border) {
      const auto at = static_cast<u32>(s.chain_tiles.size());
      s.chain_tiles.push_back(t);
      s.chains.emplace_back(at, at + 1);
    }
    return;
  }
  // The lookups stay within the ascending list. For each listed tile `up` and
  // `down` hold where the list reaches the row above and the row below at the
  // tile's left neighbour (the first listed tile at or after it): those
  // places grow with the tile, so one pass each finds them, and a tile's
  // neighbours above or below are the next few entries from there. `column`
  // holds the tile's x, with the top bit set once a chain took it. `visited`
  // lends the room for the three; no territory walk runs while the chains are
  // traced, and each one clears `visited` before it starts.
  constexpr u32 TAKEN = 0x8000'0000u;
  const u32 w = map.width, h = map.height;
  const auto listed = static_cast<u32>(border.size());
  s.visited.resize(usize{listed} * 3);
  u32* const up = s.visited.data();
  u32* const down = up + listed;
  u32* const column = down + listed;
  const u32* const b = border.data();
  // The walk starts at the first listed tile's row and steps down row by row.
  u32 y = b[0] / w, row_start = y * w;
  for (u32 i = 0, j = 0, k = 0; i < listed; ++i) {
    const u32 t = b[i];
    while (t - row_start >= w) {
      row_start += w;
      y += 1;
    }
    const u32 x = t - row_start;
    column[i] = x;
    const u32 left = x == 0 ? 0 : 1;
    if (y != 0) {
      while (j < listed && b[j] < t - w - left) ++j;
      up[i] = j;
    } else {
      up[i] = listed;
    }
    if (y + 1 < h) {
      while (k < listed && b[k] < t + w - left) ++k;
      down[i] = k;
    } else {
      down[i] = listed;
    }
  }
  // Fills `hit` ([dx + 1]) with the listed index of the tiles x-1, x, x+1 of
  // the row whose first candidate is at `from`, `row` being the tile above or
  // below the listed one; `listed` where a tile is not listed.
  const auto row_hits = [&](u32 from, u32 row, u32 x, u32 (&hit)[3]) {
    hit[0] = hit[1] = hit[2] = listed;
    const u32 last = x + 1 == w ? row : row + 1;
    for (u32 at = from; at < listed && b[at] <= last; ++at) hit[b[at] + 1 - row] = at;
  };
  for (u32 seed = 0; seed < listed; ++seed) {
    if ((column[seed] & TAKEN) != 0) continue;
    const auto start = static_cast<u32>(s.chain_tiles.size());
    column[seed] |= TAKEN;
    s.chain_tiles.push_back(b[seed]);
    s.stack.push_back(seed);
    while (!s.stack.empty()) {
      const u32 i = s.stack.back();
      s.stack.pop_back();
      const u32 t = b[i];
      const u32 x = column[i] & ~TAKEN;
      u32 hits[3][3];  // [dy + 1][dx + 1]
      row_hits(up[i], t - w, x, hits[0]);
      hits[1][0] = x != 0 && i > 0 && b[i - 1] == t - 1 ? i - 1 : listed;
      hits[1][1] = listed;
      hits[1][2] = x + 1 != w && i + 1 < listed && b[i + 1] == t + 1 ? i + 1 : listed;
      row_hits(down[i], t + w, x, hits[2]);
      // The neighbours in the order of the eight directions: dx outer, dy inner.
      for (u32 dx = 0; dx < 3; ++dx) {
        for (u32 dy = 0; dy < 3; ++dy) {
          const u32 n = hits[dy][dx];
          if (n == listed || (column[n] & TAKEN) != 0) continue;
          column[n] |= TAKEN;
          s.chain_tiles.push_back(b[n]);
          s.stack.push_back(n);
        }
      }
    }
    s.chains.emplace_back(start, static_cast<u32>(s.chain_tiles.size()));
  }
}

void border_chains_kept(EncircleScratch& s, const Match& m, u16 realm) {
  if (const KeptChains* kept = kept_border_chains(m, realm)) {
    if (s.realm_marks.size() < m.players.size()) s.realm_marks.resize(m.players.size(), 0);
    s.chain_tiles.assign(kept->tiles.begin(), kept->tiles.end());
    s.chains.assign(kept->chains.begin(), kept->chains.end());
    return;
  }
  border_chains(s, m, realm);
  keep_border_chains(m, realm, s.chain_tiles, s.chains);
}

bool reaches_chain(EncircleScratch& s, const Match& m, u32 start, u16 realm, usize chain) {
  WQ_ASSERT(chain < s.chains.size(), "a chain number outside the chains");
  const auto [begin, end] = s.chains[chain];
  WQ_ASSERT(begin <= end && end <= s.chain_tiles.size(), "a chain outside the chain tiles");
  const TileMap& map = *m.map;
  const u32 g = fresh_stamp(s, map.tile_count());
  const u32 f = fresh_stamp(s, map.tile_count());
  // The second mark may have wrapped and cleared the first: take both again.
  const bool wrapped = f < g;
  const u32 chain_mark = wrapped ? fresh_stamp(s, map.tile_count()) : g;
  const u32 fill_mark = wrapped ? fresh_stamp(s, map.tile_count()) : f;
  for (u32 i = begin; i < end; ++i) s.stamps[s.chain_tiles[i]] = chain_mark;
  if (s.stamps[start] == chain_mark) return true;
  s.stack.clear();
  s.stamps[start] = fill_mark;
  s.stack.push_back(start);
  while (!s.stack.empty()) {
    const u32 t = s.stack.back();
    s.stack.pop_back();
    const NeighbourList around = neighbour_list(map, t);
    for (u32 n : neighbour_slice(around)) {
      if (s.stamps[n] == fill_mark || !owned_by(m, n, realm)) continue;
      if (s.stamps[n] == chain_mark) {
        s.stack.clear();
        return true;
      }
      s.stamps[n] = fill_mark;
      s.stack.push_back(n);
    }
  }
  return false;
}

}  // namespace wq::sim
