// The culture card painters as every visible card runs them each frame: the
// art panel of each culture drawn from vectors (no picture context) at the
// choice screen's size and at a hand card's, the panel with its picture (the
// texture already cached), and a painted panel leaned by the tilt.

#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_hud/cultures/art.h"
#include "wq_hud/cultures/shapes.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/widgets/culture_art.h"

namespace {

using namespace wq;

void BM_CultureArtVectors(benchmark::State& state) {
  const u8 culture = static_cast<u8>(state.range(0));
  const f32 width = static_cast<f32>(state.range(1));
  const ui::Rect rect = ui::Rect::from_min_size({10, 10}, {width, width / 1.2F});
  ui::culture_art_forget_context();
  std::vector<ui::Shape> shapes;
  for (auto _ : state) {
    shapes.clear();
    hud::paint_culture_art(shapes, rect, culture, 8, 0.5F);
    benchmark::DoNotOptimize(shapes.data());
  }
  state.counters["shapes"] = static_cast<double>(shapes.size());
}
BENCHMARK(BM_CultureArtVectors)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {240, 66}});

void BM_CultureArtPicture(benchmark::State& state) {
  ui::HeadlessRunner runner({800, 600}, 1);
  ui::culture_art_context(runner.ctx());
  const ui::Rect rect = ui::Rect::from_min_size({10, 10}, {240, 200});
  std::vector<ui::Shape> shapes;
  hud::paint_culture_art(shapes, rect, 2, 8, 0);  // decodes once
  for (auto _ : state) {
    shapes.clear();
    hud::paint_culture_art(shapes, rect, 2, 8, 0);
    benchmark::DoNotOptimize(shapes.data());
  }
  ui::culture_art_forget_context();
}
BENCHMARK(BM_CultureArtPicture);

void BM_CultureArtTilted(benchmark::State& state) {
  const ui::Rect rect = ui::Rect::from_min_size({10, 10}, {240, 200});
  const hud::CardTilt tilt{rect.center(), {0, 0}, 0.2F, 0.3F, 0.02F, 900};
  ui::culture_art_forget_context();
  for (auto _ : state) {
    std::vector<ui::Shape> shapes;
    hud::paint_culture_art(shapes, rect, 6, 8, 0);
    shapes = hud::tilt_shapes(std::move(shapes), tilt, 0.8F);
    benchmark::DoNotOptimize(shapes.data());
  }
}
BENCHMARK(BM_CultureArtTilted);

}  // namespace

WQ_BENCH_MAIN();
