#pragma once
// Loads the source tree's mode data of some maps into the mode cache, so that
// what a map offers does not hang on the folder a test runs from or on what an
// earlier test read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string_view>

#include "wq_game/maps/modesdata.h"

namespace wq::hud::test_support {

inline void install_tree_map_modes(std::initializer_list<std::string_view> maps) {
  const std::filesystem::path root =
      std::filesystem::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() / "assets" / "maps";
  for (const std::string_view map : maps) {
    std::ifstream in(root / map / "modes.json");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty()) << map;
    game::install_map_modes(map, game::read_map_modes(text.str(), map));
  }
}

}  // namespace wq::hud::test_support
