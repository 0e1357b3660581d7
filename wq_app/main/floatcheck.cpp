#include "wq_app/main/floatcheck.h"

#include <pthread.h>
#include <xmmintrin.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "wq_app/netrun/netfront.h"
#include "wq_base/files.h"
#include "wq_base/fnv.h"
#include "wq_base/log.h"
#include "wq_game/maps/catalogue.h"

namespace wq::app {

namespace {

constexpr std::string_view FLOATCHECK_LOG_TARGET = "wq_app::platform";
// A map file is a few MB at most; this only guards against a stray huge file.
constexpr u64 MAP_FILE_MAX_BYTES = u64{1} << 30;

struct FileTally {
  u64 files = 0;
  u64 bytes = 0;
};

std::string folder_items(const std::filesystem::path& folder, FileTally& tally, const std::stop_token& stop) {
  std::vector<std::string> items;
  for (const std::filesystem::path& p : list_folder_sorted(folder)) {
    if (stop.stop_requested()) break;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) continue;
    auto bytes = read_regular_file(p, MAP_FILE_MAX_BYTES);
    if (!bytes) continue;
    items.push_back(fmt::format("{} {} {:016x}", p.filename().string(), bytes->size(), fnv1a64(std::span<const u8>(*bytes))));
    tally.files += 1;
    tally.bytes += bytes->size();
  }
  return fmt::format("{}", fmt::join(items, ", "));
}

}  // namespace

std::string float_unit_line(u32 mxcsr, bool kept) {
  return fmt::format("float unit: MXCSR 0x{:08x}; subnormal numbers {}", mxcsr,
                     kept ? "kept, as the rules need" : "flushed to zero: no online play");
}

std::vector<std::filesystem::path> folder_entry_paths(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return out;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    out.push_back(it->path());
  }
  return out;
}

std::vector<std::filesystem::path> list_folder_sorted(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out = folder_entry_paths(folder);
  std::sort(out.begin(), out.end());
  return out;
}

void hash_map_files(const std::filesystem::path& maps, std::stop_token stop) {
  const auto started = std::chrono::steady_clock::now();
  FileTally tally;
  const bool info = log::enabled(log::Level::Info, FLOATCHECK_LOG_TARGET);
  for (const std::filesystem::path& folder : list_folder_sorted(maps)) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) continue;
    const std::string items = folder_items(folder, tally, stop);
    if (stop.stop_requested()) return;
    if (info) log::info(FLOATCHECK_LOG_TARGET, "map files: {}: {}", folder.filename().string(), items);
  }
  const f64 seconds = std::chrono::duration<f64>(std::chrono::steady_clock::now() - started).count();
  if (info) {
    log::info(FLOATCHECK_LOG_TARGET, "map files: {} files, {} bytes, hashed in {:.2f} s, from {}", tally.files, tally.bytes, seconds,
              maps.string());
  }
}

MapHashes check_float_mode() {
  const bool kept = net::subnormals_kept();
  const u32 mxcsr = _mm_getcsr();
  if (log::enabled(log::Level::Info, FLOATCHECK_LOG_TARGET)) log::info(FLOATCHECK_LOG_TARGET, "{}", float_unit_line(mxcsr, kept));
  // Without a thread the game goes on unhashed: the hashes only feed the log.
  try {
    return MapHashes(std::jthread([maps = game::assets_dir() / "maps"](std::stop_token stop) mutable {
      pthread_setname_np(pthread_self(), "map hashes");
      map_hashes_thread_body(std::move(maps), std::move(stop));
    }));
  } catch (const std::system_error& e) {
    log::warn(FLOATCHECK_LOG_TARGET, "map files: no thread to hash them: {}", e.what());
  }
  return {};
}

void map_hashes_thread_body(std::filesystem::path maps, std::stop_token stop) {
  hash_map_files(maps, std::move(stop));
  maps.clear();
}

}  // namespace wq::app
