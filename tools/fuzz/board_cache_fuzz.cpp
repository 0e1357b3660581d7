// Fuzz target: the leaderboard's offline copy, board.json, as the home page
// reads it. The input is written as the file and read; a record that reads must
// come back the same after `write_board_cache` and another read, and a refused
// file must say why.
//
//   build/fuzz/tools/fuzz/board_cache_fuzz -max_total_time=600 -max_len=70000
//     -dict=tools/fuzz/board_cache.dict tools/fuzz/corpus/board_cache

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "wq_net/client/board_cache.h"

namespace fs = std::filesystem;

namespace {

const fs::path& work_dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("wq-board-cache-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path file = work_dir() / "board.json";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto read = wq::net::read_board_cache(file);
  if (!read) {
    if (read.error().message().empty()) std::abort();
    if (size > wq::net::BOARD_CACHE_MAX_BYTES && read.error().message() != "larger than 64 KiB") std::abort();
    return 0;
  }
  if (size > wq::net::BOARD_CACHE_MAX_BYTES || read->format != wq::net::BOARD_CACHE_FORMAT) std::abort();
  const fs::path again = work_dir() / "again" / "board.json";
  if (!wq::net::write_board_cache(again, *read)) std::abort();
  auto back = wq::net::read_board_cache(again);
  if (!back || *back != *read) std::abort();
  return 0;
}
