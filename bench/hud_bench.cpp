// One frame of the match HUD over the world with every nation and 100 bots, in
// the headless ui runner: the HUD's body and the ui pass that lays it out and
// tessellates it (the frame's budget is 2 ms of CPU).
#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "bench/world_match.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/msgbar/queue.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/widgets/theme.h"

namespace {

using namespace wq;

void BM_HudFrameWorld100Bots(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud.show_fps = true;
  hud.fps = 60;
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  ui::HeadlessRunner r({1280, 720}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  hud::HudActions actions;
  auto frame = [&](ui::Context& ctx) { actions = hud::run_hud(ctx, hud, input); };
  r.run_until_settled(frame);
  for (auto _ : state) {
    input.anim_time += 1.0f / 60;
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
    benchmark::DoNotOptimize(actions.size());
  }
}

// The same frame with the message bar busy: an attack and a launch on show (the
// launch at its "Go"), two more waiting; none of them ages out during the run.
void BM_HudFrameWorldMessageBar(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud::MsgBarQueue& q = hud.feed_state.msgbar;
  q.max_lines = 2;
  const auto lasting = [](hud::MsgBarEntry e) {
    e.lifetime = 1e9f;
    return e;
  };
  hud::msgbar_push(q, lasting(hud::attack_entry(2, match.players[2].name, 3200, false)), 0);
  hud::msgbar_push(q,
                   lasting({.body = hud::msg::NukeLaunched{match.players[3].name, 1, 0},
                            .subject = {hud::SubjectTag::Launch, 3},
                            .place = std::pair{100.5f, 80.5f},
                            .ping_realm = u16{3},
                            .priority = 3}),
                   0);
  for (u16 r = 4; r < 6; ++r)
    hud::msgbar_push(q, lasting({.body = hud::msg::Defeated{match.players[r].name, 1200}, .subject = {hud::SubjectTag::Defeat, r}}), 0);
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  ui::HeadlessRunner r({1280, 900}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  hud::HudActions actions;
  auto frame = [&](ui::Context& ctx) { actions = hud::run_hud(ctx, hud, input); };
  r.run_until_settled(frame);
  for (auto _ : state) {
    input.anim_time += 1.0f / 60;
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
    benchmark::DoNotOptimize(actions.size());
  }
  if (q.lines.size() != 2) state.SkipWithError("the bar did not keep its two lines");
}

}  // namespace

BENCHMARK(BM_HudFrameWorldMessageBar)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorld100Bots)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

WQ_BENCH_MAIN();
