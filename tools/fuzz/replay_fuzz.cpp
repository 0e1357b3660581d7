// Fuzz target: replay files. The input is read three ways:
//  - each of its lines (split at line feeds) as one replay line: a line that
//    decodes encodes to a text that decodes again, to a line that encodes to
//    the same text (compared as text, so that a NaN still compares equal);
//  - the whole input as a replay file, from a file of the process's own: a file
//    that reads has a header of this build's format and no tick beyond its
//    last tick;
//  - a file that reads is played back for its first steps on a small map, as
//    the headless run plays a replay: the header's map (small stand-ins of the
//    game's maps, made once in a folder of the process's own), a match built
//    from the header's settings, and every step given the orders recorded for
//    its step number. Settings that would make the match large (many bots,
//    humans or invaders) are not played: a fuzzer would spend its time there.
// Whatever the input: no crash, no sanitizer report, no exit from inside.
//
//   build/fuzz/tools/fuzz/replay_fuzz -max_total_time=600 -max_len=20000 -dict=tools/fuzz/replay.dict tools/fuzz/corpus/replay

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include <unistd.h>

#include "wq_game/replay.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"

using namespace wq;

namespace {

namespace fs = std::filesystem;

// How many steps of a recording are played.
constexpr u32 PLAYED_STEPS = 100;

// The folder of this process's files, made once and removed at exit.
fs::path own_path;
const fs::path& own_folder() {
  static const bool made = [] {
    own_path = fs::temp_directory_path() / ("replay_fuzz-" + std::to_string(::getpid()));
    fs::create_directories(own_path);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(own_path, ec);
    });
    return true;
  }();
  (void)made;
  return own_path;
}

// The maps folder: every map of the game as a 192x128 synthetic island (96x64 and
// 48x32 at the coarser resolutions) with three nations on it.
const fs::path& maps_folder() {
  static const fs::path folder = [] {
    const fs::path maps = own_folder() / "maps";
    for (const char* name : {"world", "europe", "britannia", "blacksea", "switzerland", "switzerlandneighbours",
                             "greece", "yugoslavia", "usa", "egypt"}) {
      const fs::path map = maps / name;
      fs::create_directories(map);
      std::ofstream(map / "manifest.json")
          << R"({"name":"Small )" << name
          << R"(","map":{"width":192,"height":128},"map4x":{"width":96,"height":64},)"
             R"("map16x":{"width":48,"height":32},"nations":[)"
             R"({"name":"Aland","flag":"a","coordinates":[96,64]},)"
             R"({"name":"Beland","flag":"b","coordinates":[76,56]},)"
             R"({"name":"Celand","flag":"c","coordinates":[116,72]}]})";
      const std::pair<const char*, u32> grids[] = {{"map.bin", 1}, {"map4x.bin", 2}, {"map16x.bin", 4}};
      for (const auto& [file, divisor] : grids) {
        const sim::TileMap m = sim::synthetic_map(192 / divisor, 128 / divisor);
        std::ofstream(map / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(m.terrain.data()), static_cast<std::streamsize>(m.terrain.size()));
      }
    }
    return maps;
  }();
  return folder;
}

// The line's encoded text; empty when it does not encode.
std::string encoded(const game::ReplayLine& line) {
  Result<std::string> text = game::encode_replay_line(line);
  return text ? std::move(*text) : std::string();
}

void check_line(std::string_view text) {
  const json::Result<game::ReplayLine> line = game::decode_replay_line(text);
  if (!line) {
    if (line.error().message.empty()) std::abort();
    return;
  }
  const std::string once = encoded(*line);
  if (once.empty()) std::abort();
  const json::Result<game::ReplayLine> again = game::decode_replay_line(once);
  if (!again) {
    std::fprintf(stderr, "replay_fuzz: an encoded line does not decode: %s\n", again.error().to_string().c_str());
    std::abort();
  }
  if (encoded(*again) != once) {
    std::fprintf(stderr, "replay_fuzz: a line changes on its way back:\n%s\n%s\n", once.c_str(),
                 encoded(*again).c_str());
    std::abort();
  }
}

// Settings small enough to be played many times a second.
bool small_enough(const sim::Settings& s) {
  if (s.bots > 16 || s.humans.size() > 8) return false;
  if (s.scenario && s.scenario->seats.size() > 8) return false;
  if (s.outsiders) {
    if (s.outsiders->cast.size() > 8) return false;
    for (const sim::Outsider& o : s.outsiders->cast) {
      if (const auto* landings = std::get_if<sim::entries::Landings>(&o.how.value); landings && landings->count > 8)
        return false;
      if (const auto* drop = std::get_if<sim::entries::Drop>(&o.how.value); drop && drop->pods > 8) return false;
    }
  }
  return true;
}

void play(const game::ReplayFile& file) {
  if (!small_enough(file.header.settings)) return;
  Result<sim::TileMap> map = game::load_replay_map(file.header, maps_folder());
  if (!map) return;
  Result<sim::Match> built =
      sim::build_match(std::make_shared<const sim::TileMap>(std::move(*map)), file.header.settings);
  if (!built) {
    if (built.error().message().empty()) std::abort();
    return;
  }
  sim::Match& match = *built;
  const u32 last = std::min(file.last_tick, PLAYED_STEPS);
  for (u32 step = 1; step <= last; ++step) {
    const auto recorded = file.ticks.find(step);
    const std::span<const sim::Intent> orders =
        recorded == file.ticks.end() ? std::span<const sim::Intent>() : std::span<const sim::Intent>(recorded->second);
    (void)sim::step_match(match, orders);
  }
}

void check_file(std::string_view input) {
  const fs::path path = own_folder() / "input.replay";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
    if (!out) std::abort();
  }
  const Result<game::ReplayFile> file = game::read_replay_file(path);
  if (!file) {
    if (file.error().message().empty()) std::abort();
    return;
  }
  if (file->header.version != game::REPLAY_VERSION) std::abort();
  if (!file->ticks.empty() && file->ticks.rbegin()->first > file->last_tick) std::abort();
  play(*file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; start <= input.size();) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    check_line(input.substr(start, end - start));
    start = end + 1;
  }
  check_file(input);
  return 0;
}
