#pragma once
// A headless run on a small map of its own: the map folder is written into a
// fresh folder (an island in an open sea, with named nations), the run's lines
// are kept in a string, and the process's memory is a fixed figure.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "wq_app/cli/parser.h"
#include "wq_app/headless/run.h"
#include "wq_sim/map.h"

namespace wq::app::testing {

namespace fs = std::filesystem;

inline Options options_of(std::vector<std::string> args) {
  auto line = parse_arguments(args);
  EXPECT_TRUE(line) << line.error().message();
  return line ? std::get<Options>(*line) : Options{};
}

inline std::string read_file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of a text, without their line breaks.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  usize start = 0;
  while (start < text.size()) {
    usize end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// The report block of a report runs from its "players " line to the end of
// its Wanderburg section. The lines around the blocks, and how many blocks
// there were.
struct ReportFrame {
  std::vector<std::string> lines;
  usize blocks = 0;
};
inline ReportFrame without_report_blocks(const std::vector<std::string>& lines) {
  ReportFrame f;
  bool inside = false, tail = false;
  for (const std::string& l : lines) {
    if (!inside && l.starts_with("players ")) {
      inside = true;
      f.blocks += 1;
    }
    // The Wanderburg section closes the block: its laser lines, then with any
    // hull seen its summary lines and a line per hull.
    if (tail && (l.starts_with("wanderburg ") || l.starts_with("  hull "))) continue;
    tail = false;
    if (!inside) f.lines.push_back(l);
    if (inside && l.starts_with("laser hostility: ")) {
      inside = false;
      tail = true;
    }
  }
  return f;
}

class HeadlessFixture : public ::testing::Test {
 protected:
  HeadlessFixture() {
    static std::atomic<int> counter{0};
    root_ = fs::path(WQ_BUILD_DIR) / "headless_test" / fmt::format("{}-{}", ::getpid(), counter.fetch_add(1));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~HeadlessFixture() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  const fs::path& root() const { return root_; }

  // An island map of `width` × `height` tiles at every resolution (each grid
  // the island at that size), with the nations at the given full-grid places.
  void write_map(const std::string& name, u32 width, u32 height,
                 const std::vector<std::pair<std::string, std::pair<int, int>>>& nations = {}) {
    const fs::path folder = root_ / "maps" / name;
    fs::create_directories(folder);
    std::string list;
    for (const auto& [n, at] : nations)
      list += fmt::format("{}{{\"name\":\"{}\",\"coordinates\":[{},{}]}}", list.empty() ? "" : ",", n, at.first, at.second);
    std::ofstream(folder / "manifest.json") << fmt::format(
        R"({{"name":"{}","map":{{"width":{},"height":{}}},"map4x":{{"width":{},"height":{}}},)"
        R"("map16x":{{"width":{},"height":{}}},"nations":[{}]}})",
        name == "isle" ? "Isle" : name, width, height, width / 2, height / 2, width / 4, height / 4, list);
    const std::pair<const char*, u32> grids[] = {{"map.bin", 1}, {"map4x.bin", 2}, {"map16x.bin", 4}};
    for (const auto& [file, divisor] : grids) {
      const sim::TileMap m = sim::synthetic_map(width / divisor, height / divisor);
      std::ofstream(folder / file, std::ios::binary)
          .write(reinterpret_cast<const char*>(m.terrain.data()), static_cast<std::streamsize>(m.terrain.size()));
    }
  }

  HeadlessEnv env() {
    HeadlessEnv e;
    e.print = [this](std::string_view text) { out += text; };
    e.map_folder = [this](std::string_view map) { return root_ / "maps" / map; };
    e.maps_folder = [this] { return root_ / "maps"; };
    e.map_names = [] { return std::vector<std::string>{"isle"}; };
    e.match_built = [this] { ++built; };
    e.memory = [this] { return memory; };
    return e;
  }

  Result<void> run(const std::vector<std::string>& args) {
    out.clear();
    built = 0;
    return headless_match(options_of(args), env());
  }

  std::string out;
  int built = 0;
  std::optional<MemorySnapshot> memory = MemorySnapshot{300u << 20, 320u << 20, 200u << 20};

 private:
  fs::path root_;
};

}  // namespace wq::app::testing
