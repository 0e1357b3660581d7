// The research screen's per-frame model for the local realm: the project states
// of the tree, the sixteen card tiles, the NOW list with its rows, the lane
// headers, the culture road and the arrows, over a match of 60 realms with 40
// buildings each (the laboratory counts and the path checks walk the units).

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_main.h"
#include "bench/realm_seats.h"
#include "wq_hud/research/arrows.h"
#include "wq_hud/research/lanes.h"
#include "wq_hud/research/now.h"
#include "wq_hud/research/texts.h"
#include "wq_hud/research/tiles.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"

namespace wq::bench {
namespace {

using sim::Match;

Match research_field() {
  Match m;
  m.map = std::make_shared<const sim::TileMap>(sim::synthetic_map(1200, 600));
  sim::size_tile_state(m);
  m.rng = sim::MatchRng::seeded(7);
  seat_realms(m, 60);
  m.settings.cultures = true;
  const sim::UnitKind kinds[] = {sim::UnitKind::City, sim::UnitKind::Port, sim::UnitKind::DefensePost,
                                 sim::UnitKind::Factory, sim::UnitKind::Laboratory};
  for (u16 r = 1; r <= 60; ++r) {
    m.players[r].gold = 400'000;
    for (u32 i = 0; i < 40; ++i) {
      sim::Unit u;
      u.index = static_cast<u32>(m.units.size());
      u.tile = (10 + r * 9) * m.map->width + 10 + i * 25;
      u.owner = r;
      u.kind = kinds[i % 5];
      u.data = sim::UnitData::Structure{};
      m.units.push_back(std::move(u));
      m.tile_unit[m.units.back().tile] = static_cast<u32>(m.units.size());
    }
  }
  sim::set_realm_culture(m, 1, sim::Culture::Greece);
  m.realm_rules[1].research = 1u << 1 | 1u << 13 | 1u << 2;
  m.realm_rules[1].current = 7;
  m.realm_rules[1].queue = {3, 8};
  return m;
}

void BM_research_frame_model(benchmark::State& state) {
  const Match m = research_field();
  const hud::research::ResearchLayout layout = hud::research::research_layout(1920, 1080);
  std::vector<hud::research::ArrowCard> cards;
  for (const auto& c : layout.cards) cards.push_back({c.project, c.rect});
  for (auto _ : state) {
    const hud::research::ProjectStates states = hud::research::collect_project_states(m, 1);
    for (const auto& s : states) {
      benchmark::DoNotOptimize(hud::research::build_project_tile(m, 1, s.project, s.state,
                                                                 hud::research::project_short_line(s.project), false, false));
    }
    const hud::research::NowList list = hud::research::now_entries(m, 1);
    for (const auto& e : list.entries) benchmark::DoNotOptimize(hud::research::now_row(m, 1, e));
    benchmark::DoNotOptimize(hud::research::lane_headers(m, 1));
    benchmark::DoNotOptimize(hud::research::culture_road(u16{1}, m));
    benchmark::DoNotOptimize(hud::research::build_research_arrows(cards, layout.s));
  }
}
BENCHMARK(BM_research_frame_model)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wq::bench

WQ_BENCH_MAIN();
