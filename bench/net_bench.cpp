// The relay's messages: frames per second for a turn of 100 orders and for
// compact empty turns, read alone and through a relay link over loopback.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <fmt/format.h>

#include "bench/bench_main.h"
#include "tools/relay/test_relay.h"
#include "wq_net/link/relay_link.h"
#include "wq_net/wire/client_msg.h"
#include "wq_net/wire/server_msg.h"

namespace {

using namespace wq;
using namespace wq::net;
using namespace std::chrono_literals;

// A turn of 100 orders of the common kinds, as a relay writes it.
std::string turn_of_100(u32 number) {
  std::string t = fmt::format(R"({{"type":"turn","number":{},"actions":[)", number);
  for (u32 i = 0; i < 100; ++i) {
    if (i) t += ',';
    const u32 tile = 100000 + i * 7919;
    switch (i % 4) {
      case 0: t += fmt::format(R"({{"player":{},"action":{{"Attack":{{"tile":{}}}}}}})", 1 + i % 8, tile); break;
      case 1: t += fmt::format(R"({{"player":{},"action":{{"Build":{{"kind":"City","tile":{}}}}}}})", 1 + i % 8, tile); break;
      case 2: t += fmt::format(R"({{"player":{},"action":{{"SetTroopRatio":{{"ratio":0.35}}}}}})", 1 + i % 8); break;
      default: t += fmt::format(R"({{"player":{},"action":"AutoExpand"}})", 1 + i % 8); break;
    }
  }
  return t + "]}";
}

void BM_DecodeTurnOf100Orders(benchmark::State& state) {
  const std::string text = turn_of_100(5);
  for (auto _ : state) {
    wq::net::TurnCursor cursor;
    auto msg = wq::net::decode_server_text(cursor, text);
    benchmark::DoNotOptimize(msg);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<i64>(state.iterations() * text.size()));
  state.counters["frame_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DecodeTurnOf100Orders);

void BM_DecodeCompactTurn(benchmark::State& state) {
  wq::net::TurnCursor cursor{true, 0};
  for (auto _ : state) {
    auto msg = wq::net::decode_server_text(cursor, wq::net::COMPACT_TURNS.substr(cursor.next_turn % 64, 1));
    benchmark::DoNotOptimize(msg);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeCompactTurn);

// Frames through a plain link: the test relay sends a batch, the link reads,
// decodes and hands over every one.
void link_throughput(benchmark::State& state, bool full_turns) {
  auto relay = test_relay::TestRelay::start({}).value();
  auto link = wq::net::start_relay_link(relay->address());
  link->send_text(wq::net::client_msg_text(wq::net::ClientHello{4, "", "bench", "0000000", std::nullopt, ""}));
  usize seen = 0;
  auto take = [&](usize want) {
    const auto deadline = wq::net::LinkClock::now() + 30s;
    while (seen < want && wq::net::LinkClock::now() < deadline) {
      link->wait_for_events(10ms);
      for (auto& e : link->take_events())
        if (std::holds_alternative<wq::net::Message>(e)) ++seen;
    }
  };
  take(1);  // the hello answer
  relay->send_text(0, R"(["turn",0,[]])");
  take(2);
  const usize batch = 1000;
  u32 next = 1;
  for (auto _ : state) {
    state.PauseTiming();
    const usize want = seen + batch;
    state.ResumeTiming();
    for (usize i = 0; i < batch; ++i, ++next)
      relay->send_text(0, full_turns ? turn_of_100(next) : std::string(1, wq::net::COMPACT_TURNS[next % 64]));
    take(want);
    if (seen < want) state.SkipWithError("the link fell behind");
  }
  state.SetItemsProcessed(static_cast<i64>(state.iterations() * batch));
}

void BM_LinkCompactTurns(benchmark::State& state) { link_throughput(state, false); }
void BM_LinkTurnsOf100Orders(benchmark::State& state) { link_throughput(state, true); }
BENCHMARK(BM_LinkCompactTurns)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LinkTurnsOf100Orders)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

WQ_BENCH_MAIN();
