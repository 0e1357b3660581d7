// The capture run's frame, on the GPU through SDL's offscreen driver: the
// world map with every nation and 100 bots, 200 ticks in, framed whole at
// 1600 x 900; one iteration draws the world and the interface over it in the
// four passes of a still capture (0.0, 0.5, 1.0, 1.5 s) and waits for the
// GPU. Beside it, the screen marks laid out for that frame
// (`layout_realm_labels`), one iteration one layout; and one interface pass
// with the cursor's chip and the ring open; and the measured play's frame with
// and without the interface.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "bench/bench_main.h"
#include "bench/world_match.h"
#include "wq_app/captures/capture_gpu.h"
#include "wq_app/captures/hud_pass.h"
#include "wq_app/captures/phone_net_pages.h"
#include "wq_app/window/session.h"
#include "wq_app/window/world.h"
#include "wq_app/window/worldrenderer.h"
#include "wq_game/maps/catalogue.h"
#include "wq_hud/hud.h"
#include "wq_sim/game/match.h"
#include "wq_platform/platform.h"
#include "wq_render/capture.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/gui_renderer.h"
#include "wq_ui/widgets/theme.h"

namespace {

using namespace wq;
namespace fs = std::filesystem;

struct CaptureBenchStage {
  std::unique_ptr<app::CaptureGpu> gpu;
  std::unique_ptr<app::MatchSession> session;
  hud::Hud hud;
  render::Camera camera;
  std::optional<render::CaptureTarget> target;
  std::unique_ptr<ui::Context> gui;
  std::unique_ptr<ui::GuiRenderer> painter;

  CaptureBenchStage() {
    // The program's fonts from the build's assets, the maps from the source tree.
    const fs::path assets = fs::temp_directory_path() / "wq-capture-bench-assets";
    fs::create_directories(assets);
    std::error_code ignored;
    fs::create_directory_symlink(WQ_MAPS_DIR, assets / "maps", ignored);
    fs::create_directory_symlink(fs::path(WQ_ASSETS_DIR) / "fonts", assets / "fonts", ignored);
    platform::set_unpacked_assets_root(assets);
    auto opened = app::CaptureGpu::open();
    if (!opened) wq::panic(opened.error().chained());
    gpu = std::move(*opened);
    sim::Match m = bench::world_match(100);
    app::RendererThreadInput input{.gpu = gpu->gpu(), .settings = app::RenderSettings{}};
    session = app::new_match_session(app::renderer_thread_main(input), std::move(m), std::nullopt);
    hud = hud::new_hud({}, game::MatchChoices{}, false);
    // 200 ticks as a capture plays them: the view and the HUD feed follow every one.
    for (int i = 0; i < 200; ++i) {
      session->tick_clock = 0;
      app::advance_match(*session, app::TICK_SECONDS, 0.0f, 0.0f, app::AdvanceServices{.hud = &hud});
    }
    camera = render::fit_camera(static_cast<f32>(session->match.map->width), static_cast<f32>(session->match.map->height));
    target = render::capture_target(gpu->gpu().device, 1600, 900);
    gui = std::make_unique<ui::Context>();
    ui::install_fonts(*gui, ui::FontSources::standard(game::assets_dir()));
    painter = std::make_unique<ui::GuiRenderer>(gpu->gpu().device, target->color.format());
    view::update_fronts_view(session->view, session->match, 5.0f, camera.distance, 1.0f);
  }
};

CaptureBenchStage& capture_bench_stage() {
  static CaptureBenchStage stage;
  return stage;
}

void BM_CaptureFrameFourPasses(benchmark::State& state) {
  CaptureBenchStage& s = capture_bench_stage();
  static constexpr f64 STEPS[] = {0.0, 0.5, 1.0, 1.5};
  for (auto _ : state) {
    app::layout_realm_labels(*s.session, s.camera, 1600, 900, 1.0f, std::nullopt);
    app::capture_frame(*s.target, s.gpu->gpu(), *s.session, s.camera, 5.0f);
    app::CaptureFrameInputs in{.gpu = &s.gpu->gpu(), .target = &*s.target, .session = s.session.get(), .camera = s.camera,
                               .width = 1600, .height = 900};
    in.base.screen_size_px = {1600, 900};
    app::capture_hud_pass(in, *s.gui, *s.painter, s.hud, 0.0f, STEPS);
    (void)s.gpu->gpu().device.poll(render::gpu::Maintain::Wait);
  }
}
BENCHMARK(BM_CaptureFrameFourPasses)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The measured play's frame (`--perf-play`): the world, with and without the
// interface's single pass, and the wait for the GPU timed apart; the counter
// "gpu_ms" is the mean wait a frame.
void BM_MeasuredCaptureFrame(benchmark::State& state) {
  CaptureBenchStage& s = capture_bench_stage();
  std::optional<app::MeasuredHud> bundle;
  if (state.range(0) != 0) {
    bundle = app::MeasuredHud{.painter = s.painter.get(), .gui = s.gui.get()};
    bundle->inputs = app::CaptureFrameInputs{.gpu = &s.gpu->gpu(), .target = &*s.target, .session = s.session.get(),
                                             .camera = s.camera, .width = 1600, .height = 900};
    bundle->inputs.base.screen_size_px = {1600, 900};
  }
  f64 gpu_ms = 0;
  for (auto _ : state) {
    const app::FrameMillis f = app::measured_capture_frame(s.gpu->gpu(), *s.target, s.camera, *s.session, s.hud,
                                                           bundle ? &*bundle : nullptr, 1600, 900, 20.0f);
    gpu_ms += f.gpu_wait_ms;
  }
  state.counters["gpu_ms"] = benchmark::Counter(gpu_ms, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MeasuredCaptureFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One interface pass of the match HUD as a capture stages it: the pointer in
// the middle with a City armed and its chip beside the cursor, and the
// right-click ring open on the same spot.
void BM_InterfacePassChipAndRing(benchmark::State& state) {
  CaptureBenchStage& s = capture_bench_stage();
  const sim::TileMap& map = *s.session->match.map;
  const u32 tile = map.width / 2 + map.height / 2 * map.width;
  hud::Hud& staged = s.hud;
  staged.aim_mode = app::TOOL_BUILD;
  staged.aim_kind = static_cast<u8>(sim::UnitKind::City);
  staged.build_site = hud::BuildSite{tile, std::nullopt, true, 125'000, 125'000};
  staged.click_prompt = hud::RingTarget{hud::PromptKind::Tile, 0, 800, 450, tile, false};
  static constexpr f64 STEPS[] = {0.0};
  for (auto _ : state) {
    app::CaptureFrameInputs in{.gpu = &s.gpu->gpu(), .target = &*s.target, .session = s.session.get(), .camera = s.camera,
                               .width = 1600, .height = 900};
    in.base.screen_size_px = {1600, 900};
    in.base.events.push_back(ui::event::PointerMoved{{800, 450}});
    app::capture_hud_pass(in, *s.gui, *s.painter, staged, 0.0f, STEPS);
    (void)s.gpu->gpu().device.poll(render::gpu::Maintain::Wait);
  }
}
BENCHMARK(BM_InterfacePassChipAndRing)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LayoutRealmLabelsWorld(benchmark::State& state) {
  CaptureBenchStage& s = capture_bench_stage();
  for (auto _ : state) {
    app::layout_realm_labels(*s.session, s.camera, 1600, 900, 1.0f, std::nullopt);
    benchmark::DoNotOptimize(s.session->screen.realm_names.data());
  }
}
BENCHMARK(BM_LayoutRealmLabelsWorld)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One frame of the front end's lobby room (the host's players tab) in the page
// view of the net captures at 1600 x 900, drawn but not written.
void BM_PageFrameLobbyRoom(benchmark::State& state) {
  CaptureBenchStage& s = capture_bench_stage();
  app::PageView view = app::new_page_view(s.gpu->gpu(), 1600, 900, 1.0f);
  hud::Hud hud = hud::new_hud({}, game::MatchChoices{}, true);
  app::stage_net_page(hud, 10);
  for (auto _ : state) {
    auto actions = app::page_frame(view, s.gpu->gpu(), hud, {}, std::nullopt, nullptr);
    benchmark::DoNotOptimize(actions);
  }
}
BENCHMARK(BM_PageFrameLobbyRoom)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

WQ_BENCH_MAIN();
