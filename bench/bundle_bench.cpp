// The map unpack at start: the whole embedded bundle, a synthetic bundle the
// size of the full ten-map bundle (81 files, about 58 MB unpacked), the check
// that a later start makes when the folder is current, and the check of the
// unpacked files against the bundle's hashes.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "bench/bench_main.h"
#include "wq_app/main/bundle.h"
#include "wq_app/testing/bundle_fixture.h"

namespace {

using namespace wq::app;
using namespace wq::app::test_support;

// 81 files: a licence, then per map eight files whose sizes follow the real
// bundle's mix (a full grid, its 4x and 16x grids, a climate grid, a picture
// and small texts), 58 MB in all.
const TestBundle& full_size_bundle() {
  static const TestBundle bundle([] {
    std::map<std::string, std::vector<wq::u8>> files;
    files["maps/LICENSE.txt"] = bytes_of(std::string(3000, 'L'));
    const char* maps[] = {"blacksea", "britannia", "egypt", "europe", "greece",
                          "switzerland", "switzerlandneighbours", "usa", "world", "yugoslavia"};
    wq::u64 seed = 1;
    for (const char* m : maps) {
      const std::string dir = fmt::format("maps/{}/", m);
      const wq::usize full = 4'200'000;  // about 42 M tiles over ten maps
      files[dir + "map.bin"] = grid_like(full, seed++);
      files[dir + "map4x.bin"] = grid_like(full / 4, seed++);
      files[dir + "map16x.bin"] = grid_like(full / 16, seed++);
      files[dir + "climate.bin"] = grid_like(full / 16, seed++);
      files[dir + "colour.jpg"] = grid_like(300'000, seed++);
      files[dir + "manifest.json"] = bytes_of(std::string(4000, 'm'));
      files[dir + "modes.json"] = bytes_of(std::string(2000, 'o'));
      files[dir + "SOURCES.txt"] = bytes_of(std::string(800, 's'));
    }
    return files;
  }(), 9);
  return bundle;
}

void unpack_bench(benchmark::State& state, MapBundle bundle) {
  TempDir dir;
  wq::u64 bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir / "assets");
    state.ResumeTiming();
    auto r = unpack_into(dir.path(), "bench", bundle);
    if (!r || !r->unpacked) state.SkipWithError("the unpack failed");
    bytes = r ? r->bytes : 0;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["files"] = static_cast<double>(bundle.size());
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  wq::u64 packed = 0;
  for (const auto& e : bundle) packed += e.compressed.size();
  state.counters["packed_MB"] = static_cast<double>(packed) / 1e6;
}

void BM_UnpackEmbeddedBundle(benchmark::State& state) { unpack_bench(state, embedded_bundle()); }
BENCHMARK(BM_UnpackEmbeddedBundle)->Unit(benchmark::kMillisecond);

void BM_UnpackFullSizeBundle(benchmark::State& state) {
  const TestBundle& b = full_size_bundle();
  unpack_bench(state, b.bundle());
}
BENCHMARK(BM_UnpackFullSizeBundle)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LaterStartFindsItCurrent(benchmark::State& state) {
  const TestBundle& b = full_size_bundle();
  TempDir dir;
  if (!unpack_into(dir.path(), "bench", b.bundle())) state.SkipWithError("the unpack failed");
  for (auto _ : state) {
    auto r = unpack_into(dir.path(), "bench", b.bundle());
    if (!r || r->unpacked) state.SkipWithError("the folder was not current");
  }
}
BENCHMARK(BM_LaterStartFindsItCurrent)->Unit(benchmark::kMicrosecond);

// The check of the unpacked files against the bundle's hashes, on the embedded
// bundle: with its record of checked files (a later start), and without it, so
// that every file is hashed (the first start after the folder was copied or
// touched), for the whole bundle and for the world map's eight files.
void check_bench(benchmark::State& state, bool with_record, std::string_view only) {
  TempDir dir;
  MapBundle all = embedded_bundle();
  auto r = unpack_into(dir.path(), "bench", all);
  if (!r) return state.SkipWithError("the unpack failed");
  std::vector<MapBundleEntry> chosen;
  for (const auto& e : all)
    if (e.path.starts_with(only)) chosen.push_back(e);
  wq::u64 bytes = 0;
  for (const auto& e : chosen) bytes += e.size;
  for (auto _ : state) {
    if (!with_record) {
      state.PauseTiming();
      std::filesystem::remove(r->folder / "checked.txt");
      state.ResumeTiming();
    }
    if (!damaged_files(r->folder, chosen).empty()) state.SkipWithError("a file differs");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["files"] = static_cast<double>(chosen.size());
}
void BM_CheckUnpackedWithRecord(benchmark::State& state) { check_bench(state, true, "maps/"); }
BENCHMARK(BM_CheckUnpackedWithRecord)->Unit(benchmark::kMicrosecond);
void BM_CheckUnpackedHashingAll(benchmark::State& state) { check_bench(state, false, "maps/"); }
BENCHMARK(BM_CheckUnpackedHashingAll)->Unit(benchmark::kMillisecond);
void BM_CheckUnpackedHashingWorld(benchmark::State& state) { check_bench(state, false, "maps/world/"); }
BENCHMARK(BM_CheckUnpackedHashingWorld)->Unit(benchmark::kMillisecond);

}  // namespace

WQ_BENCH_MAIN();
