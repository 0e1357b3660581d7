#include "wq_sim/war/encircle_walks.h"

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
    s.stamps.assign_zeroed(tiles);
    s.stamp = 0;
  }
  if (s.stamp == 0xFFFF'FFFFu) {
    s.stamps.clear_all();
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
  // The lookups stay within the ascending list. One record per listed tile
  // holds the tile, where the list reaches the row above and the row below at
  // the tile's left neighbour (the first listed tile at or after it: those
  // places grow with the tile, so one pass each finds them, and a tile's
  // neighbours above or below are the next few entries from there), and which
  // of its eight neighbours are listed, with the top bit set once a chain took
  // it: four words, at TILE, UP, DOWN and BITS. Records past the list stand
  // for "not listed": their tile is above every tile and they count as taken,
  // so the lookups ahead need no test of the list's end. `visited` lends the
  // room; no territory walk runs while the chains are traced, and each one
  // clears `visited` before it starts.
  constexpr u32 TAKEN = 0x8000'0000u;
  constexpr u32 TILE = 0, UP = 1, DOWN = 2, BITS = 3;
  const u32 w = map.width, h = map.height;
  const auto listed = static_cast<u32>(border.size());
  constexpr u32 PAST = 3;
  s.visited.resize(usize{listed + PAST} * 4);
  u32* const rec = s.visited.data();
  const u32* const b = border.data();
  for (u32 i = 0; i < listed; ++i) rec[4 * i + TILE] = b[i];
  for (u32 i = listed; i < listed + PAST; ++i) {
    rec[4 * i + TILE] = 0xFFFF'FFFFu;
    rec[4 * i + UP] = rec[4 * i + DOWN] = listed;
    rec[4 * i + BITS] = TAKEN;
  }
  // The neighbour bits, in the order the trace takes the neighbours (dx outer,
  // dy inner): 0 (-1,-1), 1 (-1,0), 2 (-1,1), 3 (0,-1), 4 (0,1), 5 (1,-1),
  // 6 (1,0), 7 (1,1). Of the row above, the tiles x-1, x, x+1 that are listed
  // are the entries from `up` on that do not pass x+1; likewise below.
  const auto row_bits = [rec](u32 from, u32 row, u32 last) {
    u32 bits = 0;
    for (u32 e = 0; e < 3; ++e) {
      const u32 v = rec[4 * (from + e) + TILE];
      bits |= v <= last ? 1u << (v + 1 - row) : 0u;
    }
    return bits;  // bit dx + 1
  };
  // The first place at or after `at` whose tile is not below `t`: it is most
  // often at most two steps on, which are taken without a branch.
  const auto first_not_below = [rec](u32 at, u32 t) {
    at += rec[4 * at + TILE] < t ? 1 : 0;
    at += rec[4 * at + TILE] < t ? 1 : 0;
    while (rec[4 * at + TILE] < t) ++at;
    return at;
  };
  // The walk starts at the first listed tile's row and steps down row by row.
  u32 y = b[0] / w, row_start = y * w;
  for (u32 i = 0, j = 0, k = 0; i < listed; ++i) {
    const u32 t = b[i];
    while (t - row_start >= w) {
      row_start += w;
      y += 1;
    }
    const u32 x = t - row_start;
    const u32 left = x == 0 ? 0 : 1;
    const u32 right = x + 1 == w ? 0 : 1;
    u32 above = 0, below = 0;
    if (y != 0) {
      j = first_not_below(j, t - w - left);
      rec[4 * i + UP] = j;
      above = row_bits(j, t - w, t - w + right);
    } else {
      rec[4 * i + UP] = listed;
    }
    if (y + 1 < h) {
      k = first_not_below(k, t + w - left);
      rec[4 * i + DOWN] = k;
      below = row_bits(k, t + w, t + w + right);
    } else {
      rec[4 * i + DOWN] = listed;
    }
    const u32 west = left != 0 && i > 0 && b[i - 1] == t - 1 ? 1 : 0;
    const u32 east = right != 0 && i + 1 < listed && b[i + 1] == t + 1 ? 1 : 0;
    rec[4 * i + BITS] = (above & 1) | west << 1 | (below & 1) << 2 | (above & 2) << 2 |
                        (below & 2) << 3 | (above & 4) << 3 | east << 6 | (below & 4) << 5;
  }
  // Each tile is taken once, so the stack and the chains' tiles never hold
  // more than the list.
  s.stack.resize(listed);
  s.chain_tiles.resize(listed);
  u32* const stack = s.stack.data();
  u32* const out = s.chain_tiles.data();
  u32 count = 0;
  for (u32 seed = 0; seed < listed; ++seed) {
    if ((rec[4 * seed + BITS] & TAKEN) != 0) continue;
    const u32 start = count;
    rec[4 * seed + BITS] |= TAKEN;
    out[count++] = rec[4 * seed + TILE];
    stack[0] = seed;
    u32 top = 1;
    while (top != 0) {
      const u32 i = stack[--top];
      const u32 nb = rec[4 * i + BITS];
      // Where the listed neighbours of the row above (below) are: from `up`
      // (`down`) on, one entry for each listed tile to their left.
      const u32 u0 = rec[4 * i + UP], u1 = u0 + (nb & 1), u2 = u1 + ((nb >> 3) & 1);
      const u32 d0 = rec[4 * i + DOWN], d1 = d0 + ((nb >> 2) & 1), d2 = d1 + ((nb >> 4) & 1);
      const u32 next[8] = {u0, i - 1, d0, u1, d1, u2, i + 1, d2};
      for (u32 pending = nb & 0xFFu; pending != 0; pending &= pending - 1) {
        const u32 n = next[__builtin_ctz(pending)];
        if ((rec[4 * n + BITS] & TAKEN) != 0) continue;
        rec[4 * n + BITS] |= TAKEN;
        stack[top++] = n;
        out[count++] = rec[4 * n + TILE];
      }
    }
    s.chains.emplace_back(start, count);
  }
  s.stack.clear();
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
