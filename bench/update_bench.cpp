// The self-update's large-file work: the phone's package downloaded into a
// file over loopback TLS (the updater's client, 64 MiB, Content-Length), and
// the SHA-256 of a 64 MiB file, each reported in bytes a second.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_base/panic.h"
#include "wq_platform/testing/loopback_server.h"
#include "wq_platform/testing/temp_folder.h"
#include "wq_platform/update/download.h"
#include "wq_platform/update/hash.h"

namespace {

using namespace wq;
namespace fs = std::filesystem;

constexpr u64 PACKAGE_BYTES = 64ull << 20;

const std::shared_ptr<const std::string>& package() {
  static const auto bytes = [] {
    auto s = std::make_shared<std::string>(PACKAGE_BYTES, '\0');
    u64 x = 0x9e3779b97f4a7c15ull;
    for (char& c : *s) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      c = static_cast<char>(x);
    }
    return std::shared_ptr<const std::string>(std::move(s));
  }();
  return bytes;
}

void BM_DownloadToFileOverTls(benchmark::State& state) {
  auto server = platform::testing::LoopbackServer::start(true);
  server->route("/Velmora-1.1-abc1234.apk", platform::testing::file_route(package()));
  platform::testing::TempDir dir;
  const fs::path file = dir / "package.part";
  const std::atomic<bool> cancel{false};
  for (auto _ : state) {
    fs::remove(file);
    auto r = platform::download_to_file(server->url("/Velmora-1.1-abc1234.apk"), file, PACKAGE_BYTES, [](u64) {},
                                        cancel, {});
    if (!r) panic(platform::download_error_text(r.error()));
  }
  state.SetBytesProcessed(static_cast<i64>(state.iterations() * PACKAGE_BYTES));
}
BENCHMARK(BM_DownloadToFileOverTls)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

void BM_Sha256File(benchmark::State& state) {
  platform::testing::TempDir dir;
  const fs::path file = dir / "package.apk";
  std::ofstream(file, std::ios::binary).write(package()->data(), static_cast<std::streamsize>(PACKAGE_BYTES));
  for (auto _ : state) {
    auto digest = platform::sha256_file(file);
    if (!digest) panic(digest.error().message());
    benchmark::DoNotOptimize(digest->sha256);
  }
  state.SetBytesProcessed(static_cast<i64>(state.iterations() * PACKAGE_BYTES));
}
BENCHMARK(BM_Sha256File)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

}  // namespace

WQ_BENCH_MAIN();
