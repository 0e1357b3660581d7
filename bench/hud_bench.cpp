// One frame of the match HUD over the world with every nation and 100 bots, in
// the headless ui runner: the HUD's body and the ui pass that lays it out and
// tessellates it (the frame's budget is 2 ms of CPU).
#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "bench/world_match.h"
#include "wq_hud/frame/run.h"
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

// The same frame with the minimap drawn under the clock: the view's picture
// (a new one every 30 frames, as the view remakes it) and the camera's footprint.
void BM_HudFrameWorld100BotsMinimap(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 20; ++i) (void)sim::step_match(match, {});
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud::HudInput input;
  input.match = &match;
  input.local_realm = u16{1};
  const u64 w = 240, h = std::max<u64>(1, 240 * match.map->height / std::max<u32>(match.map->width, 1));
  std::vector<u8> picture(w * h * 4, 200);
  input.minimap = hud::MinimapPicture{picture, w, h, 1};
  const f32 mw = static_cast<f32>(match.map->width), mh = static_cast<f32>(match.map->height);
  input.view_footprint = {{{mw * 0.2f, mh * 0.2f}, {mw * 0.6f, mh * 0.2f}, {mw * 0.7f, mh * 0.7f}, {mw * 0.1f, mh * 0.7f}}};
  ui::HeadlessRunner r({1280, 720}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  hud::HudActions actions;
  auto frame = [&](ui::Context& ctx) { actions = hud::run_hud(ctx, hud, input); };
  r.run_until_settled(frame);
  u64 frames = 0;
  for (auto _ : state) {
    input.anim_time += 1.0f / 60;
    if (++frames % 30 == 0) input.minimap->generation += 1;
    ui::FullOutput out = r.run(frame);
    benchmark::DoNotOptimize(out.tessellated);
    benchmark::DoNotOptimize(actions.size());
  }
}

}  // namespace

BENCHMARK(BM_HudFrameWorld100Bots)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudFrameWorld100BotsMinimap)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

WQ_BENCH_MAIN();
