// Writing and reading a realistic stream of orders: about 20,000 ticks of a
// 60-realm match, a few intents per tick in the mix that bots and players give
// (mostly attacks, expansion, builds and ratio changes; some fleets, donations,
// satellite orders and emotes).
//
// Write: the value form printed as replay tick lines, and the text form.
// Read: the replay route (buffered value, `read_intent`), the relay route (value
// tree, `read_action_value`) and the one-pass text route (`read_action_text`).
// Throughput is given in bytes of JSON and in orders per second.

#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_sim/orders/orders.h"

namespace {

using namespace wq;
using namespace wq::sim;

Action random_action(std::mt19937_64& rng) {
  auto below = [&](u64 n) { return static_cast<u32>(rng() % n); };
  u32 tile = below(2'000'000);
  u32 roll = below(100);
  if (roll < 30) return Action::Attack{tile};
  if (roll < 42) return Action::AutoExpand{};
  if (roll < 54) return Action::Build{static_cast<UnitKind>(below(7)), tile};
  if (roll < 62) return Action::SetTroopRatio{static_cast<f64>(below(96) + 5) / 100.0};
  if (roll < 67) return Action::SetAttackRatio{static_cast<f64>(below(100) + 1) / 100.0};
  if (roll < 72) return Action::Boat{tile};
  if (roll < 77) return Action::MoveWarship{below(5000), tile};
  if (roll < 80) {
    std::vector<u32> ships(1 + below(12));
    for (auto& s : ships) s = below(5000);
    return Action::SendFleet{std::move(ships), tile};
  }
  if (roll < 83) return Action::DonateTroops{static_cast<u16>(1 + below(60)), static_cast<f64>(below(100000)) * 1.5};
  if (roll < 86) return Action::Research{static_cast<TechId>(below(TECH_COUNT))};
  if (roll < 88) return Action::Nuke{static_cast<NukeKind>(below(NUKE_KIND_COUNT)), tile};
  if (roll < 90) return Action::UnitOrder{below(5000), SatOrder::Realm{static_cast<u16>(below(60))}};
  if (roll < 92) return Action::UseItem{ItemTarget::SiloAt{below(5000), tile}};
  if (roll < 94) return Action::Emote{"gg \"well played\" \xc3\xa9"};
  if (roll < 96) return Action::RequestAlliance{static_cast<u16>(1 + below(60))};
  if (roll < 98) return Action::AirStance{tile, below(2) ? Stance::Active : Stance::Grounded};
  return Action::AirFocus{below(2) ? std::optional<u16>(static_cast<u16>(below(60))) : std::nullopt};
}

struct Stream {
  std::vector<std::vector<Intent>> ticks;
  usize orders = 0;
  std::vector<std::string> lines;  // value form, one replay tick line each
  std::string text;                // text form, one order per line
  usize line_bytes = 0;
};

const Stream& stream() {
  static const Stream s = [] {
    Stream out;
    std::mt19937_64 rng(7);
    for (int tick = 0; tick < 20'000; ++tick) {
      std::vector<Intent> intents(rng() % 5);
      for (auto& in : intents) {
        in.player = static_cast<u16>(1 + rng() % 60);
        in.action = random_action(rng);
      }
      out.orders += intents.size();
      json::Value line = json::Value::array();
      for (auto& in : intents) line.push_back(serialize_intent(in));
      out.lines.push_back(line.dump());
      out.line_bytes += out.lines.back().size();
      for (auto& in : intents) {
        serialize_action_text(in.action, out.text);
        out.text += '\n';
      }
      out.ticks.push_back(std::move(intents));
    }
    return out;
  }();
  return s;
}

void BM_write_value_form(benchmark::State& state) {
  const auto& s = stream();
  std::string out;
  for (auto _ : state) {
    out.clear();
    for (auto& tick : s.ticks) {
      json::Value line = json::Value::array();
      for (auto& in : tick) line.push_back(serialize_intent(in));
      line.dump_to(out);
      out += '\n';
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.line_bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.orders));
}

void BM_write_text_form(benchmark::State& state) {
  const auto& s = stream();
  std::string out;
  for (auto _ : state) {
    out.clear();
    for (auto& tick : s.ticks)
      for (auto& in : tick) {
        serialize_action_text(in.action, out);
        out += '\n';
      }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.text.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.orders));
}

void BM_debug_text(benchmark::State& state) {
  const auto& s = stream();
  for (auto _ : state)
    for (auto& tick : s.ticks)
      for (auto& in : tick) benchmark::DoNotOptimize(action_debug_text(in.action));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.orders));
}

// Replay tick lines: parse each line into a buffered value, read its intents.
void BM_read_replay_lines(benchmark::State& state) {
  const auto& s = stream();
  for (auto _ : state) {
    for (auto& line : s.lines) {
      auto v = json::parse_buffered(line);
      for (auto& item : *v->as_array()) {
        auto in = read_intent(std::move(item));
        if (!in) state.SkipWithError("an intent did not read");
        benchmark::DoNotOptimize(in);
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.line_bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.orders));
}

// Relay turns: each order arrives as a parsed value tree.
void BM_read_value_trees(benchmark::State& state) {
  const auto& s = stream();
  std::vector<std::string> texts;
  usize bytes = 0;
  for (auto& tick : s.ticks)
    for (auto& in : tick) {
      texts.push_back(serialize_action(in.action).dump());
      bytes += texts.back().size();
    }
  for (auto _ : state) {
    for (auto& t : texts) {
      auto a = read_action_value(*json::parse_tree(t));
      if (!a) state.SkipWithError("an order did not read");
      benchmark::DoNotOptimize(a);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.orders));
}

// The same trees, already parsed: the order reader alone (a copy per read, as
// the lockstep applier reads a copy of each turn's tree).
void BM_read_value_trees_decode_only(benchmark::State& state) {
  const auto& s = stream();
  std::vector<json::Value> trees;
  for (auto& tick : s.ticks)
    for (auto& in : tick) trees.push_back(serialize_action(in.action));
  for (auto _ : state) {
    for (auto& t : trees) {
      auto a = read_action_value(json::Value(t));
      benchmark::DoNotOptimize(a);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.orders));
}

// Kept orders read back from their text form in one pass.
void BM_read_text_form(benchmark::State& state) {
  const auto& s = stream();
  for (auto _ : state) {
    json::Reader r(s.text);
    for (usize i = 0; i < s.orders; ++i) {
      auto a = read_action_text(r);
      if (!a) state.SkipWithError("an order did not read");
      benchmark::DoNotOptimize(a);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.text.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.orders));
}

}  // namespace

BENCHMARK(BM_write_value_form)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_write_text_form)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_debug_text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_replay_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_value_trees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_value_trees_decode_only)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_text_form)->Unit(benchmark::kMillisecond);
WQ_BENCH_MAIN();
