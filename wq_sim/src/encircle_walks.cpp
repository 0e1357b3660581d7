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
  // The realm's border tiles carry one mark and the tiles a chain took the
  // next: a neighbour joins a chain when it carries the first.
  const u32 listed = fresh_stamp(s, map.tile_count());
  const u32 taken = fresh_stamp(s, map.tile_count());
  // The second mark may have wrapped and cleared the first: take both again.
  const bool wrapped = taken < listed;
  const u32 on_list = wrapped ? fresh_stamp(s, map.tile_count()) : listed;
  const u32 mark = wrapped ? fresh_stamp(s, map.tile_count()) : taken;
  if (s.realm_marks.size() < m.players.size()) s.realm_marks.resize(m.players.size(), 0);
  s.chain_tiles.clear();
  s.chains.clear();
  s.stack.clear();
  const std::span<const u32> border = border_tiles(m, realm);
  // Nobody has no border: its seeds join nothing.
  if (realm != 0) {
    for (u32 t : border) s.stamps[t] = on_list;
  }
  const i64 w = map.width, h = map.height;
  for (u32 seed : border) {
    if (s.stamps[seed] == mark) continue;
    const auto start = static_cast<u32>(s.chain_tiles.size());
    s.stamps[seed] = mark;
    s.chain_tiles.push_back(seed);
    s.stack.push_back(seed);
    while (!s.stack.empty()) {
      const u32 t = s.stack.back();
      s.stack.pop_back();
      const i64 x = map.x_of(t), y = map.y_of(t);
      for (i64 dx = -1; dx <= 1; ++dx) {
        for (i64 dy = -1; dy <= 1; ++dy) {
          if (dx == 0 && dy == 0) continue;
          const i64 nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const auto n = static_cast<u32>(ny * w + nx);
          if (s.stamps[n] != on_list) continue;
          s.stamps[n] = mark;
          s.chain_tiles.push_back(n);
          s.stack.push_back(n);
        }
      }
    }
    s.chains.emplace_back(start, static_cast<u32>(s.chain_tiles.size()));
  }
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
