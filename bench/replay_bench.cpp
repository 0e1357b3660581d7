// Replay lines encoded and decoded per second (a tick line of four orders, one
// of them with a float, and the header of the default settings), and what
// recording costs a headless step: the default headless match's size (a map of
// 2400 × 1400 tiles, 30 tribes) with a human whose orders are written to a
// replay file every step, against the same match and orders stepped without a
// recording.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_base/panic.h"
#include "wq_game/replay.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"

namespace {

using namespace wq;

namespace fs = std::filesystem;

std::vector<sim::Intent> orders() {
  return {{1, sim::Action::Attack{12345}},
          {1, sim::Action::Build{sim::UnitKind::City, 67890}},
          {1, sim::Action::SetTroopRatio{0.35}},
          {1, sim::Action::Emote{"onward"}}};
}

wq::game::ReplayHeader header() {
  return wq::game::ReplayHeader{wq::game::REPLAY_VERSION, "switzerland", sim::Resolution::Full,
                                sim::default_settings()};
}

void BM_EncodeTickLine(benchmark::State& state) {
  const wq::game::ReplayLine line = wq::game::TickLine{1234, orders()};
  for (auto _ : state) benchmark::DoNotOptimize(wq::game::encode_replay_line(line));
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DecodeTickLine(benchmark::State& state) {
  const std::string text = wq::game::encode_replay_line(wq::game::TickLine{1234, orders()}).value();
  for (auto _ : state) benchmark::DoNotOptimize(wq::game::decode_replay_line(text));
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EncodeHeader(benchmark::State& state) {
  const wq::game::ReplayLine line = header();
  for (auto _ : state) benchmark::DoNotOptimize(wq::game::encode_replay_line(line));
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DecodeHeader(benchmark::State& state) {
  const std::string text = wq::game::encode_replay_line(header()).value();
  for (auto _ : state) benchmark::DoNotOptimize(wq::game::decode_replay_line(text));
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

sim::Match headless_match() {
  sim::Settings s;
  s.seed = 7;
  s.bots = 30;
  s.nations = 0;
  s.humans = {"Recorder"};
  s.spawn_phase_ticks = 0;
  Result<sim::Match> built = sim::build_match(std::make_shared<const sim::TileMap>(sim::synthetic_map(2400, 1400)), s);
  if (!built) wq::panic(built.error().chained());
  return std::move(*built);
}

// Steps with the human's orders every step; with `record`, each step's orders
// go to a replay file first, as the headless run writes them.
void step_with_orders(benchmark::State& state, bool record) {
  sim::Match m = headless_match();
  const std::vector<sim::Intent> intents = orders();
  const fs::path path = fs::temp_directory_path() / "velmora-replay-bench.replay";
  std::optional<wq::game::ReplayWriter> writer;
  if (record) writer = wq::game::write_replay_file(path, header()).value();
  for (auto _ : state) {
    if (writer) {
      if (!wq::game::append_replay_lines(*writer, m.tick + 1, intents)) wq::panic("the replay could not be written");
    }
    benchmark::DoNotOptimize(sim::step_match(m, intents).size());
  }
  writer.reset();
  std::error_code ec;
  fs::remove(path, ec);
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_HeadlessStep(benchmark::State& state) { step_with_orders(state, false); }
void BM_HeadlessStepRecording(benchmark::State& state) { step_with_orders(state, true); }

BENCHMARK(BM_EncodeTickLine);
BENCHMARK(BM_DecodeTickLine);
BENCHMARK(BM_EncodeHeader);
BENCHMARK(BM_DecodeHeader);
BENCHMARK(BM_HeadlessStep)->Iterations(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadlessStepRecording)->Iterations(1500)->Unit(benchmark::kMicrosecond);

}  // namespace

WQ_BENCH_MAIN();
