// One frame of the culture choice screen as the front end runs it: the fan of
// three and of seven cards with the pointer on the middle card (faces laid out
// twice, picture bands, the rules panel and the footer), the headless GUI's
// end of frame included. The content fit runs once before the timing.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_main.h"
#include "wq_hud/cultures/deal.h"
#include "wq_hud/cultures/layout.h"
#include "wq_hud/screens/culture_screen.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/gui/ui.h"

namespace {

using namespace wq;

void BM_CultureScreenFrame(benchmark::State& state) {
  const bool three = state.range(0) == 3;
  ui::HeadlessRunner runner({1600, 900}, 1);
  hud::CultureChoiceState s = hud::deal_cultures(254, three, 0, false);
  const ui::Rect screen = ui::Rect::from_min_size({0, 0}, {1600, 900});
  const usize middle = s.deal.size() / 2;
  runner.push_event(ui::event::PointerMoved{hud::culture_screen_layout(screen, s.deal.size()).slots[middle].rect.center()});
  auto frame = [&](ui::Context& ctx) {
    ui::Ui ui(ctx, ui::LayerId{ui::Order::Middle, ui::Id::make("culture_screen")}, ui::Id::make("culture_screen"),
              ctx.screen_rect());
    benchmark::DoNotOptimize(hud::culture_choice_screen(ui, s, std::nullopt));
  };
  for (int i = 0; i < 30; ++i) runner.run(frame);  // fonts baked, cards dealt in
  for (auto _ : state) runner.run(frame);
}
BENCHMARK(BM_CultureScreenFrame)->Arg(3)->Arg(7)->Unit(benchmark::kMicrosecond);

// The pointer moving from card to card every sixth frame: cards lift, lean,
// sweep and dim all the time (the screen's busiest frames).
void BM_CultureScreenHoverSweep(benchmark::State& state) {
  ui::HeadlessRunner runner({1600, 900}, 1);
  hud::CultureChoiceState s = hud::deal_cultures(254, false, 0, false);
  const std::vector<hud::CardSlot> slots =
      hud::culture_screen_layout(ui::Rect::from_min_size({0, 0}, {1600, 900}), s.deal.size()).slots;
  auto frame = [&](ui::Context& ctx) {
    ui::Ui ui(ctx, ui::LayerId{ui::Order::Middle, ui::Id::make("culture_screen")}, ui::Id::make("culture_screen"),
              ctx.screen_rect());
    benchmark::DoNotOptimize(hud::culture_choice_screen(ui, s, std::nullopt));
  };
  for (int i = 0; i < 60; ++i) runner.run(frame);
  usize n = 0;
  for (auto _ : state) {
    if (n % 6 == 0) runner.push_event(ui::event::PointerMoved{slots[(n / 6) % slots.size()].rect.center()});
    ++n;
    runner.run(frame);
  }
}
BENCHMARK(BM_CultureScreenHoverSweep)->Unit(benchmark::kMicrosecond);

}  // namespace

WQ_BENCH_MAIN();
