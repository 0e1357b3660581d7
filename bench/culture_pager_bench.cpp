// One frame of the touch layouts' culture pager with the seven cards (the six
// cultures and the Random card) at a phone's size: the backdrop, the five cards
// of the band, the side panel with the selected culture's rules and the bottom
// bar, the headless GUI's end of frame included; at rest, and while the row
// springs between two cards.

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_hud/cultures/deal.h"
#include "wq_hud/screens/culture_pager.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/gui/ui.h"

namespace {

using namespace wq;

void BM_CulturePagerFrame(benchmark::State& state) {
  const bool moving = state.range(0) == 1;
  ui::HeadlessRunner runner({914, 411}, 2.6F);
  hud::CultureChoiceState s = hud::deal_cultures(254, false, 0, false);
  hud::pager_jump_to_card(s, 2);
  auto frame = [&](ui::Context& ctx) {
    ui::Ui ui(ctx, ui::LayerId{ui::Order::Middle, ui::Id::make("culture_screen")}, ui::Id::make("culture_screen"),
              ctx.screen_rect());
    benchmark::DoNotOptimize(hud::phone_culture_pager(ui, s, std::nullopt, 1.0F));
  };
  for (int i = 0; i < 60; ++i) runner.run(frame);  // fonts baked, cards dealt in
  usize n = 0;
  for (auto _ : state) {
    if (moving && n % 20 == 0) {
      // A new target every 20 frames: the row is always on its way.
      s.target = (n / 20) % 2 == 0 ? 3.0F : 2.0F;
      s.snapping = true;
    }
    ++n;
    runner.run(frame);
  }
}
BENCHMARK(BM_CulturePagerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

WQ_BENCH_MAIN();
