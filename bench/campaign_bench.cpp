// The campaign run's per-tick step: a tick of 500 events of the mix a busy
// match gives (attacks, builds, boats, nukes, alliances, refusals) against a
// mission that watches 30 event patterns (triggers and goals), on a scenario
// match of 200 x 200 tiles with 8 realms. The run stays undecided, so every
// tick does the whole work.

#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_hud/campaign/pages/run.h"
#include "wq_sim/event.h"
#include "wq_sim/testing/game_fixtures.h"

namespace {

using namespace wq;
namespace ev = sim::events;

std::vector<sim::Event> busy_tick() {
  std::vector<sim::Event> out;
  for (u32 i = 0; out.size() < 500; ++i) {
    const u16 a = static_cast<u16>(1 + i % 8), b = static_cast<u16>(1 + (i + 3) % 8);
    const u32 tile = (i * 7919) % 40000;
    switch (i % 10) {
      case 0: out.push_back(ev::AttackStarted{a, b, 100, false}); break;
      case 1: out.push_back(ev::AttackEnded{.attacker = a, .target = b}); break;
      case 2: out.push_back(ev::UnitBuilt{a, sim::UnitKind::City, tile, i}); break;
      case 3: out.push_back(ev::BoatLaunched{a, b, tile, 40}); break;
      case 4: out.push_back(ev::NukeExploded{.owner = a, .tile = tile}); break;
      case 5: out.push_back(ev::AllianceFormed{a, b}); break;
      case 6: out.push_back(ev::Refused{a, "not enough gold"}); break;
      case 7: out.push_back(ev::Donation{a, b, 10, 0}); break;
      case 8: out.push_back(ev::ResearchDone{a, sim::TechId::Rocketry}); break;
      default: out.push_back(ev::UnitCaptured{sim::UnitKind::Port, b, a, tile}); break;
    }
  }
  return out;
}

game::Mission watching_mission() {
  using K = game::EventKind;
  game::Mission m;
  m.id = "bench";
  const K kinds[] = {K::AttackStarted, K::UnitBuilt, K::BoatLanded, K::NukeExploded, K::AllianceFormed, K::Refused,
                     K::WarshipOrdered, K::ResearchDone, K::UnitCaptured, K::Embargo};
  for (u32 i = 0; i < 20; ++i) {
    game::EventPattern p{.kind = kinds[i % 10], .actor = {game::RealmMatch::Seat, static_cast<u16>(i % 3)}};
    if (i % 4 == 0) p.near = game::PatternNear{100, 100, 5};
    if (kinds[i % 10] == K::Refused) p.text = "uranium";
    m.triggers.push_back({"t", {}, std::nullopt, game::TriggerWhen{p}, false});
  }
  for (u32 i = 0; i < 10; ++i) {
    game::EventPattern p{.kind = kinds[(i + 5) % 10], .actor = {game::RealmMatch::Player, 0},
                         .other = {game::RealmMatch::Seat, 7}};
    m.goals.push_back({"g", std::nullopt, game::GoalWhen{p}, true});
  }
  return m;
}

void BM_CampaignRunTick(benchmark::State& state) {
  sim::Match match = sim::testing::hand_built_match(200, 200, 8);
  match.scenario_state.emplace();
  match.scenario_state->seat_realms = {2, 3, 4, 5, 6, 7, 8, 1};
  match.tick = 1000;
  const std::vector<sim::Event> events = busy_tick();
  hud::campaign::CampaignRun run = hud::campaign::start_campaign_run(watching_mission(), false, true, std::nullopt);
  hud::story::StoryState story;
  for (auto _ : state) {
    hud::campaign::campaign_run_tick(run, match, events, story);
    story.remarks.clear();
    benchmark::DoNotOptimize(run.was_true);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<i64>(events.size()));
}
BENCHMARK(BM_CampaignRunTick);

}  // namespace

WQ_BENCH_MAIN();
