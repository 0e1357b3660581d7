#pragma once
// Small maps drawn as text for the map tests: '#' land, '.' inland water,
// '~' ocean water. Every row must have the same length.

#include <initializer_list>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "wq_sim/map.h"

namespace wq::sim::testing {

inline TileMap drawn_map(std::initializer_list<std::string_view> rows) {
  const u32 height = static_cast<u32>(rows.size());
  const u32 width = height ? static_cast<u32>(rows.begin()->size()) : 0;
  std::vector<u8> bytes;
  for (std::string_view row : rows) {
    EXPECT_EQ(row.size(), width) << "rows of one map must be equally long";
    for (char c : row) bytes.push_back(c == '#' ? LAND_BIT : c == '~' ? OCEAN_BIT : 0);
  }
  auto m = build_tile_map("drawn", width, height, std::move(bytes), {});
  EXPECT_TRUE(m.has_value());
  return std::move(*m);
}

}  // namespace wq::sim::testing
