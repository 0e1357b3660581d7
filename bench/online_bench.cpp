// What online play costs beside the simulation.
//
// The send path: one order through `queue_order` and `flush_uplink` (an attack,
// a build, a slider drag, a 20-ship fleet), against one write of the same order
// to its tree, read back and compared (the check that the send path makes
// anyway); with 0 or 14 batches already waiting, and with the tile numbers of a
// small and of the largest map.
//
// The turn applier: a turn of four orders on Switzerland at 16x with 20 tribes,
// through `apply_online_turn` against `step_match` alone with the same orders;
// the applier's own cost is the difference without hashing. The state hash of
// the tenth turns and of a hash log is the simulation's, measured apart.
//
// The turn round trip on loopback, over ws:// and wss://: from sending an
// order on a relay link in a running match to the decoded turn that carries it
// back, the test relay closing the turn as the order arrives. The link's idle
// pause is 5 ms; the median should lie within two of them. Each iteration's
// time is reported (manual timing), so the median and the 99th percentile come
// from the repetitions' statistics.

#include <filesystem>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_base/panic.h"
#include "wq_net/latency/send.h"
#include "wq_net/latency/uplink.h"
#include "wq_net/lockstep/applier.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"

#ifdef WQ_BENCH_RELAY
#include <algorithm>
#include <chrono>
#include <thread>

#include "tools/relay/test_certs.h"
#include "tools/relay/test_relay.h"
#include "wq_net/link/relay_link.h"
#include "wq_net/wire/client_msg.h"
#include "wq_platform/tls.h"
#endif

namespace {

using namespace wq;
using sim::Action;

// The largest tile number of a small map and of the world map at full detail.
constexpr u32 SMALL_MAP_TILE = 60 * 40 - 1;
constexpr u32 WORLD_MAP_TILE = 4800 * 2400 - 1;

Action order_of(i64 kind, u32 tile) {
  switch (kind) {
    case 0: return Action::Attack{tile};
    case 1: return Action::Build{sim::UnitKind::City, tile};
    case 2: return Action::SetTroopRatio{0.35};
    default: {
      std::vector<u32> ships(20);
      for (u32 i = 0; i < 20; ++i) ships[i] = tile - 100 * i;
      return Action::SendFleet{ships, tile};
    }
  }
}

const char* kind_name(i64 kind) {
  static const char* names[] = {"attack", "build", "slider", "fleet20"};
  return names[kind];
}

// Args: order kind, batches already waiting, 1 for the world map's tile numbers.
// With batches waiting (single ship orders of other ships, which a ship order's
// search walks), the window is closed: the new batch is queued, the flush sends
// nothing, and the batch is taken out again so the queue keeps its length.
void BM_QueueAndFlush(benchmark::State& state) {
  const u32 tile = state.range(2) != 0 ? WORLD_MAP_TILE : SMALL_MAP_TILE;
  const i64 waiting = state.range(1);
  Action order = order_of(state.range(0), tile);
  wq::net::Uplink u = wq::net::new_uplink(0);
  wq::net::open_uplink(u, 0);
  for (i64 i = 0; i < waiting; ++i)
    if (!queue_order(u, Action::MoveWarship{static_cast<u32>(i + 1), tile}, 0)) wq::panic("could not fill the queue");
  wq::net::LockstepStatus status{0u, 0, waiting != 0 ? 9u : 0u, 0};
  u64 now = 1000;
  for (auto _ : state) {
    if (auto* ratio = order.get_if<Action::SetTroopRatio>()) ratio->ratio = ratio->ratio < 0.5 ? 0.6 : 0.3;
    if (!queue_order(u, order, now)) wq::panic("the order was refused");
    // The turns carry every released order back at once: the window stays as it was.
    status.own_stamped_total = u.unreconciled + u.released_since_welcome + u.seen_reference;
    benchmark::DoNotOptimize(wq::net::flush_uplink(u, now, status));
    if (waiting != 0) u.batches.pop_back();
    now += 300;  // past the lone slider's wait
    u.queued_bytes = 0;
  }
  state.SetLabel(kind_name(state.range(0)));
}

void BM_TreeRoundTrip(benchmark::State& state) {
  const Action order = order_of(state.range(0), state.range(1) != 0 ? WORLD_MAP_TILE : SMALL_MAP_TILE);
  for (auto _ : state) {
    json::Value tree = sim::serialize_action(order);
    const std::string text = tree.dump();
    auto back = sim::read_action_value(std::move(tree));
    benchmark::DoNotOptimize(back && *back == order && !text.empty());
  }
  state.SetLabel(kind_name(state.range(0)));
}

std::shared_ptr<const sim::TileMap> switzerland() {
  static const std::shared_ptr<const sim::TileMap> map = [] {
    auto m = sim::load_map_grid(std::filesystem::path(WQ_MAPS_DIR) / "switzerland", sim::Resolution::Sixteenth);
    if (!m) wq::panic(m.error().chained());
    return std::make_shared<const sim::TileMap>(std::move(*m));
  }();
  return map;
}

sim::Match online_bench_tribes_match() {
  sim::Settings s = sim::default_settings();
  s.seed = 7;
  s.bots = 20;
  s.nations = 0;
  s.humans = {"Ann", "Bo"};
  s.spawn_phase_ticks = 3;
  auto built = sim::build_match(switzerland(), s);
  if (!built) wq::panic(built.error().chained());
  sim::Match m = std::move(*built);
  while (m.tick < 300) sim::step_match(m, {});
  return m;
}

// The orders of a turn: an attack, a slider, a stranger's emote and an emote.
std::vector<net::StampedAction> turn_orders() {
  return {{1, sim::serialize_action(Action::Attack{1000})},
          {2, sim::serialize_action(Action::SetAttackRatio{0.4})},
          {9, sim::serialize_action(Action::Emote{"?"})},
          {2, sim::serialize_action(Action::Emote{"go"})}};
}

void BM_StepMatch(benchmark::State& state) {
  sim::Match m = online_bench_tribes_match();
  const std::vector<sim::Intent> intents = {{1, Action::Attack{1000}}, {2, Action::SetAttackRatio{0.4}},
                                            {2, Action::Emote{"go"}}};
  for (auto _ : state) benchmark::DoNotOptimize(sim::step_match(m, intents).size());
}

// Arg 0: the applier alone around the step (a turn far ahead keeps the tenth
// turns from hashing); 1: with the hash report of every tenth turn; 2: with a
// hash log, which hashes every turn.
void BM_ApplyOnlineTurn(benchmark::State& state) {
  sim::Match m = online_bench_tribes_match();
  wq::net::Lockstep ls = wq::net::new_lockstep(wq::net::SeatList{{1, 2}, {"Ann", "Bo"}}, u16{1}, 100);
  ls.next_turn = m.tick + m.gate_turns;
  if (state.range(0) == 0) wq::net::store_turn(ls, ls.next_turn + wq::net::TURN_WINDOW, {});
  if (state.range(0) == 2) ls.hash_log.emplace();
  const std::vector<net::StampedAction> orders = turn_orders();
  for (auto _ : state) {
    wq::net::store_turn(ls, ls.next_turn, orders);
    benchmark::DoNotOptimize(wq::net::apply_online_turn(ls, m).index());
    ls.outbox.clear();
    if (ls.hash_log) ls.hash_log->clear();
  }
}

void send_path_args(benchmark::internal::Benchmark* b) {
  for (i64 kind = 0; kind < 4; ++kind)
    for (i64 waiting : {0, 14})
      for (i64 world : {0, 1}) b->Args({kind, waiting, world});
}

void round_trip_args(benchmark::internal::Benchmark* b) {
  for (i64 kind = 0; kind < 4; ++kind)
    for (i64 world : {0, 1}) b->Args({kind, world});
}

#ifdef WQ_BENCH_RELAY
// Waits for the next message event; none after 10 s.
std::optional<net::ServerMsg> next_message(net::RelayLink& link, std::vector<net::LinkEvent>& pending) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    while (!pending.empty()) {
      net::LinkEvent e = std::move(pending.front());
      pending.erase(pending.begin());
      if (auto* m = std::get_if<net::Message>(&e)) return std::move(m->msg);
      if (std::holds_alternative<net::Closed>(e)) return std::nullopt;
    }
    link.wait_for_events(std::chrono::milliseconds(20));
    pending = link.take_events();
  }
  return std::nullopt;
}

// Arg: 1 for wss://.
void BM_TurnRoundTrip(benchmark::State& state) {
  const bool tls = state.range(0) == 1;
  test_relay::RelayConfig config;
  config.turn_on_action = true;
  if (tls) {
    static const test_relay::Certificates certs = [] {
      auto c = test_relay::make_test_certificates();
      if (!c) panic(c.error().message());
      if (auto r = platform::add_trusted_root(c->ca_pem); !r) panic(r.error().message());
      return std::move(*c);
    }();
    config.tls = true;
    config.certs = certs;
  }
  auto relay = test_relay::TestRelay::start(config).value();
  auto link = net::start_relay_link(relay->address());
  std::vector<net::LinkEvent> pending;
  link->send_text(net::client_msg_text(net::ClientHello{4, "benchkey", "bench", "0000000", std::nullopt, ""}));
  link->send_text(net::client_msg_text(net::client::CreateLobby{"bench", true, std::nullopt, 2}));
  link->send_text(net::client_msg_text(net::client::StartMatch{}));
  // The hello, the lobby, the welcome and the start.
  for (int i = 0; i < 4; ++i)
    if (!next_message(*link, pending)) return state.SkipWithError("the relay did not start the match");
  const std::string order = net::client_msg_text(net::client::Action{json::parse_tree(R"({"SetTroopRatio":{"ratio":0.35}})").value()});
  for (auto _ : state) {
    const auto sent = std::chrono::steady_clock::now();
    link->send_text(order);
    std::optional<net::ServerMsg> back;
    do back = next_message(*link, pending);
    while (back && !(std::holds_alternative<net::Turn>(*back) && !std::get<net::Turn>(*back).actions.empty()));
    if (!back) return state.SkipWithError("the turn did not come back");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count());
  }
}

double percentile(const std::vector<double>& v, double p) {
  std::vector<double> s = v;
  std::sort(s.begin(), s.end());
  return s[std::min(s.size() - 1, static_cast<size_t>(p * static_cast<double>(s.size() - 1) + 0.5))];
}

// Every iteration is one repetition, so the statistics see each round trip.
BENCHMARK(BM_TurnRoundTrip)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(400)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p99", [](const std::vector<double>& v) { return percentile(v, 0.99); })
    ->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_QueueAndFlush)->Apply(send_path_args);
BENCHMARK(BM_TreeRoundTrip)->Apply(round_trip_args);
BENCHMARK(BM_StepMatch)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyOnlineTurn)->Arg(0)->Arg(1)->Arg(2)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

WQ_BENCH_MAIN();
