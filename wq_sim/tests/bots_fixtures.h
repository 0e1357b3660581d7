#pragma once
// Small maps drawn as text, realms painted onto them, and attack records, for
// the tests of the computer players and the realm queries.

#include <set>
#include <string_view>
#include <vector>

#include "wq_sim/game/match.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::sim::testing {

// A match over a map drawn row by row: '.' is ocean, every other character
// land; a digit 1-9 also hands the tile to that realm (through the tile
// ownership rules, so borders and counts are right).
inline Match drawn_match(std::vector<std::string_view> rows, u16 realms) {
  const u32 h = static_cast<u32>(rows.size());
  const u32 w = static_cast<u32>(rows[0].size());
  Match m = hand_built_match(w, h, realms);
  std::vector<u8> bytes(usize{w} * h, OCEAN_BIT | 5);
  for (u32 y = 0; y < h; ++y) {
    for (u32 x = 0; x < w; ++x) {
      if (rows[y][x] != '.') bytes[usize{y} * w + x] = LAND_BIT | 5;
    }
  }
  m.map = std::make_shared<const TileMap>(*build_tile_map("drawn", w, h, std::move(bytes), {}));
  for (u32 y = 0; y < h; ++y) {
    for (u32 x = 0; x < w; ++x) {
      const char c = rows[y][x];
      if (c >= '1' && c <= '9') tile_owner_change(m, y * w + x, static_cast<u16>(c - '0'));
    }
  }
  return m;
}

// A running attack with the given front.
inline AttackState attack_record(u32 id, u16 attacker, u16 target, f64 troops, TileSet front = {}) {
  AttackState a;
  a.id = id;
  a.attacker = attacker;
  a.target = target;
  a.troops = troops;
  a.front = std::move(front);
  return a;
}

inline void call_off(AttackState& a) { a.retreating = true; }

}  // namespace wq::sim::testing
