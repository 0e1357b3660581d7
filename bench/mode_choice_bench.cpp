// The set-up page's mode choice as each frame draws it: the seven drawn mode
// scenes at a strip tile's size and at the rules card's, and a whole frame of
// the set-up page with the mode strip, the hero card and its fitted rule rows
// (the text layouts cached from the frames before).

#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_hud/front/pages/mode_scenes.h"
#include "wq_hud/front/pages/page_frame.h"
#include "wq_hud/hud.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/widgets/theme.h"

namespace {

using namespace wq;

void BM_ModeSceneShapes(benchmark::State& state) {
  const f32 width = static_cast<f32>(state.range(0));
  const ui::Rect rect = ui::Rect::from_min_size({10, 10}, {width, width * 5 / 6});
  usize shapes = 0;
  for (auto _ : state) {
    for (u8 mode = 0; mode < 7; ++mode) {
      std::vector<ui::Shape> s = hud::mode_scene_shapes(mode, rect, mode == 5);
      shapes = s.size();
      benchmark::DoNotOptimize(s.data());
    }
  }
  state.counters["last_shapes"] = static_cast<double>(shapes);
}
BENCHMARK(BM_ModeSceneShapes)->Arg(86)->Arg(96);

void BM_ModeSetupPageFrame(benchmark::State& state) {
  const std::vector<std::string> maps{"blacksea", "britannia", "egypt", "europe", "greece",
                                      "switzerland", "switzerlandneighbours", "usa", "world", "yugoslavia"};
  ui::HeadlessRunner r({1280, 720}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  hud::Hud hud = hud::new_hud(maps, {}, true);
  hud.panel_key = "page 1";
  hud.menu_page = 1;
  hud.match_choices.map = "switzerland";
  hud.match_choices.mode = static_cast<sim::Mode>(state.range(0));
  hud::HudActions actions;
  auto frame = [&] {
    r.run([&](ui::Context& ctx) {
      ui::Ui ui(ctx, ui::LayerId{ui::Order::Background, ui::Id::make("root")}, ui::Id::make("root"), ctx.screen_rect());
      hud::single_page(ui, hud, actions);
    });
  };
  for (int i = 0; i < 4; ++i) frame();
  for (auto _ : state) {
    frame();
    actions.clear();
  }
}
BENCHMARK(BM_ModeSetupPageFrame)->Arg(0)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

WQ_BENCH_MAIN();
