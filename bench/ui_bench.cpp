// The ui engine's frame cost: laying out and tessellating a frame of 2,000 text
// items, with the galleys reused from the last frame (a steady HUD) and with
// every text new (figures that change every frame).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_main.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/game_keyboard.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"
#include "wq_ui/widgets/touch.h"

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

// A recorded stream of 10,000 touches: taps, one-finger drags and pinches in
// turn, 120 touches a second, handed to the recogniser a frame (8 ms) at a time.
std::vector<ui::touch::TouchInput> recorded_touch_stream() {
  using ui::touch::TouchPhase;
  std::vector<ui::touch::TouchInput> s;
  f64 t = 0;
  auto add = [&](u64 id, f32 x, f32 y, TouchPhase phase) { s.push_back({id, {x, y}, t, phase}); };
  u64 id = 1;
  for (int round = 0; s.size() < 10000; ++round) {
    const f32 x = static_cast<f32>(200 + (round * 37) % 900), y = static_cast<f32>(150 + (round * 53) % 500);
    switch (round % 3) {
      case 0:  // a tap
        add(id, x, y, TouchPhase::Started), t += 0.06;
        add(id, x + 2, y + 1, TouchPhase::Ended), t += 0.2;
        ++id;
        break;
      case 1:  // a drag of 40 moves
        add(id, x, y, TouchPhase::Started);
        for (int i = 1; i <= 40; ++i) t += 1.0 / 120, add(id, x + 6.0f * static_cast<f32>(i), y, TouchPhase::Moved);
        add(id, x + 240, y, TouchPhase::Ended), t += 0.2;
        ++id;
        break;
      default:  // a pinch of 30 moves of each finger
        add(id, x, y, TouchPhase::Started), add(id + 1, x + 100, y, TouchPhase::Started);
        for (int i = 1; i <= 30; ++i) {
          t += 1.0 / 120;
          add(id, x - 3.0f * static_cast<f32>(i), y, TouchPhase::Moved);
          add(id + 1, x + 100 + 3.0f * static_cast<f32>(i), y, TouchPhase::Moved);
        }
        add(id, x - 90, y, TouchPhase::Ended), add(id + 1, x + 190, y, TouchPhase::Ended), t += 0.2;
        id += 2;
    }
  }
  s.resize(10000);
  return s;
}

void BM_TouchRecogniser10000Events(benchmark::State& state) {
  const std::vector<ui::touch::TouchInput> stream = recorded_touch_stream();
  const ui::touch::TouchStepInput input{.gui_area_at = [](ui::Pos2 p) { return p.y < 40; }};
  usize gestures = 0;
  for (auto _ : state) {
    ui::touch::TouchGestures g;
    gestures = 0;
    usize next = 0;
    for (f64 frame = 0.008; next < stream.size(); frame += 0.008) {
      while (next < stream.size() && stream[next].time <= frame) g.pending.push_back(stream[next++]);
      gestures += ui::touch::touch_gestures_step(g, frame, input).size();
    }
    benchmark::DoNotOptimize(gestures);
  }
  state.counters["gestures"] = static_cast<double>(gestures);
}
BENCHMARK(BM_TouchRecogniser10000Events)->Unit(benchmark::kMicrosecond);

// The game keyboard's step over a frame of 64 events: taps on its keys (32
// presses and releases) among moves outside it, on a 1000-point-high screen.
void BM_ApplyGameKeyboard64Events(benchmark::State& state) {
  const ui::Rect screen{{0, 0}, {1600, 1000}};
  const ui::Pos2 g = ui::game_key_centre(ui::game_keyboard_rect(screen), U'g');
  std::vector<ui::Event> frame;
  for (int i = 0; i < 16; ++i) {
    frame.emplace_back(std::in_place_type<ui::event::PointerMoved>, ui::Pos2{800, 100});
    frame.emplace_back(std::in_place_type<ui::event::PointerButton>, g, ui::PointerButton::Primary, true, ui::Modifiers{});
    frame.emplace_back(std::in_place_type<ui::event::PointerButton>, g, ui::PointerButton::Primary, false, ui::Modifiers{});
    frame.emplace_back(std::in_place_type<ui::event::PointerMoved>, ui::Pos2{800, 120});
  }
  for (auto _ : state) {
    ui::GameKeyboard kb;
    std::vector<ui::Event> events = frame;
    ui::apply_game_keyboard(kb, events, screen);
    benchmark::DoNotOptimize(events.data());
  }
}
BENCHMARK(BM_ApplyGameKeyboard64Events)->Unit(benchmark::kMicrosecond);

}  // namespace

WQ_BENCH_MAIN();
