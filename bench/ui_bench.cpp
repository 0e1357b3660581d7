// The ui engine's frame cost: laying out and tessellating a frame of 2,000 text
// items, with the galleys reused from the last frame (a steady HUD) and with
// every text new (figures that change every frame).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_main.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"

namespace {

using namespace wq;

constexpr int ITEMS = 2000;

void paint_items(ui::Context& ctx, int salt) {
  ui::Painter p = ctx.layer_painter(ui::LayerId::background());
  const ui::FontId fonts[] = {ui::body_font(12), ui::body_font(13), ui::body_font(15), ui::display_font(20)};
  for (int i = 0; i < ITEMS; ++i) {
    const f32 x = static_cast<f32>((i % 8) * 160);
    const f32 y = static_cast<f32>((i / 8) % 60) * 16;
    std::string text = "Realm " + std::to_string(i) + " \u00B7 " + std::to_string(1000 + i * 7 + salt) + " tiles";
    p.text({x, y}, ui::Align2::left_top(), std::move(text), fonts[i % 4], ui::Color32::from_rgb(242, 244, 248));
  }
}

void ui_bench_run(benchmark::State& state, bool changing) {
  ui::HeadlessRunner r({1280, 960}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  r.run_until_settled([](ui::Context& ctx) { paint_items(ctx, 0); });
  int frame = 0;
  std::size_t vertices = 0;
  for (auto _ : state) {
    ++frame;
    ui::FullOutput out = r.run([&](ui::Context& ctx) { paint_items(ctx, changing ? frame : 0); });
    vertices = out.tessellated->vertex_count();
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["vertices"] = static_cast<double>(vertices);
}

void BM_Frame2000TextsSteady(benchmark::State& state) { ui_bench_run(state, false); }
void BM_Frame2000TextsChanging(benchmark::State& state) { ui_bench_run(state, true); }

BENCHMARK(BM_Frame2000TextsSteady)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame2000TextsChanging)->Unit(benchmark::kMillisecond);

}  // namespace

WQ_BENCH_MAIN();
