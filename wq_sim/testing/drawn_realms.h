#pragma once
// Realms drawn as pictures for the territory tests: one character per tile,
// '.' free plains, '~' ocean, '-' inland water, and a letter for a realm's
// plains ('a' realm 1, 'b' realm 2, ...). The tiles are handed out through
// `tile_owner_change`, so tile counts and borders are kept as in play.

#include <string>
#include <vector>

#include "wq_sim/testing/attack_fixtures.h"

namespace wq::sim::testing {

inline Match drawn_realms(const std::vector<std::string>& rows, u16 realms) {
  std::vector<std::string> terrain = rows;
  for (std::string& row : terrain) {
    for (char& c : row) {
      if (c >= 'a' && c <= 'z') c = '.';
    }
  }
  Match m = war_match(map_from_rows(terrain), realms);
  for (u32 y = 0; y < rows.size(); ++y) {
    for (u32 x = 0; x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      if (c >= 'a' && c <= 'z') tile_owner_change(m, at(m, x, y), static_cast<u16>(c - 'a' + 1));
    }
  }
  return m;
}

// The picture of the owners now, in the same notation.
inline std::vector<std::string> owner_rows(const Match& m) {
  std::vector<std::string> rows;
  for (u32 y = 0; y < m.map->height; ++y) {
    std::string row;
    for (u32 x = 0; x < m.map->width; ++x) {
      const u32 t = at(m, x, y);
      const u16 o = m.tile_owner[t];
      const u8 terrain = m.map->terrain[t];
      const char free = (terrain & LAND_BIT) != 0 ? '.' : (terrain & OCEAN_BIT) != 0 ? '~' : '-';
      row.push_back(o == 0 ? free : static_cast<char>('a' + o - 1));
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace wq::sim::testing
