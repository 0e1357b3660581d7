// Our JSON reader against nlohmann-json on a large replay-like document: one
// JSON object per line, each with a tick number and a list of orders.

#include <random>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "bench/bench_main.h"
#include "wq_base/json.h"

namespace {

const std::string& replay_text() {
  static const std::string text = [] {
    std::mt19937_64 rng(42);
    std::string s;
    const char* kinds[] = {"City", "Port", "DefensePost", "Factory"};
    for (int tick = 0; s.size() < 10'000'000; ++tick) {
      s += "{\"tick\":" + std::to_string(tick) + ",\"intents\":[";
      int n = static_cast<int>(rng() % 6);
      for (int i = 0; i < n; ++i) {
        if (i) s += ',';
        int player = static_cast<int>(rng() % 100 + 1);
        switch (rng() % 4) {
          case 0:
            s += "{\"action\":{\"Attack\":{\"ratio\":" + std::to_string(static_cast<double>(rng() % 1000) / 1000.0) +
                 ",\"target\":" + std::to_string(rng() % 100) + "}},\"player\":" + std::to_string(player) + "}";
            break;
          case 1:
            s += "{\"action\":{\"Build\":{\"kind\":\"" + std::string(kinds[rng() % 4]) + "\",\"tile\":" +
                 std::to_string(rng() % 8000000) + "}},\"player\":" + std::to_string(player) + "}";
            break;
          case 2:
            s += "{\"action\":\"AutoExpand\",\"player\":" + std::to_string(player) + "}";
            break;
          default:
            s += "{\"action\":{\"Emote\":{\"text\":\"gg \\u00e9 well played\",\"to\":null}},\"player\":" +
                 std::to_string(player) + "}";
        }
      }
      s += "]}\n";
    }
    return s;
  }();
  return text;
}

template <class F>
void each_line(const std::string& text, F&& f) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    f(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
}

void BM_ours_tree(benchmark::State& state) {
  const auto& text = replay_text();
  for (auto _ : state)
    each_line(text, [](std::string_view line) { benchmark::DoNotOptimize(wq::json::parse_tree(line)); });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ours_buffered(benchmark::State& state) {
  const auto& text = replay_text();
  for (auto _ : state)
    each_line(text, [](std::string_view line) { benchmark::DoNotOptimize(wq::json::parse_buffered(line)); });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_nlohmann(benchmark::State& state) {
  const auto& text = replay_text();
  for (auto _ : state)
    each_line(text, [](std::string_view line) { benchmark::DoNotOptimize(nlohmann::json::parse(line)); });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ours_write(benchmark::State& state) {
  const auto& text = replay_text();
  std::vector<wq::json::Value> values;
  each_line(text, [&](std::string_view line) { values.push_back(*wq::json::parse_tree(line)); });
  for (auto _ : state) {
    std::string out;
    for (auto& v : values) {
      v.dump_to(out);
      out += '\n';
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(BM_ours_tree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ours_buffered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ours_write)->Unit(benchmark::kMillisecond);
WQ_BENCH_MAIN();
