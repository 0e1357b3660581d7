// Frame time of the ground on this machine's GL (llvmpipe here): Switzerland on its
// quarter grid (1198 × 700 tiles) with four realms, seen from the fitted camera, drawn
// offscreen at 960 × 540 and 1600 × 900 with the terrain detail "Full" (every chunk at
// full detail) and "Medium" (2 px of screen error) on the Full ground, and as the
// software rasteriser's start draws it: "Coarse" (6 px) at render scale 0.5 on the
// Budget ground (and, to compare, on the Full ground). Each iteration records
// the frame, submits it and waits for the GPU; `cpu_ms` is the process's processor time
// a frame (the rasteriser's threads included). Also the one-time map upload.

#include <SDL2/SDL.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_render/capture.h"
#include "wq_render/renderer.h"
#include "wq_sim/map.h"

namespace {

using namespace wq;
using namespace wq::render;

class OffscreenContext final : public gpu::GlContextProvider {
 public:
  OffscreenContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
  ~OffscreenContext() override {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
  }
  Result<void> make_current() override {
    if (SDL_GL_MakeCurrent(window_, context_) != 0) return fail(SDL_GetError());
    return {};
  }
  bool is_current() const override { return SDL_GL_GetCurrentContext() == context_; }
  void swap_buffers() override {}
  gpu::DrawableSize drawable_size() const override { return {16, 16}; }
  Result<std::unique_ptr<gpu::GlContextProvider>> create_shared_context() override {
    return fail("the benchmark has one context");
  }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

struct Scene {
  std::shared_ptr<gpu::GlContextProvider> context;
  GpuHandles gpu;
  std::unique_ptr<Renderer> renderer;
  sim::TileMap map;
};

// Opened once for every benchmark of the run.
Scene* scene() {
  static Scene* s = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return static_cast<Scene*>(nullptr);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("terrain bench", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return static_cast<Scene*>(nullptr);
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (!gl) return static_cast<Scene*>(nullptr);
    auto* out = new Scene;
    out->context = std::make_shared<OffscreenContext>(window, gl);
    auto opened = open_gpu(make_gpu_instance(out->context));
    if (!opened) return static_cast<Scene*>(nullptr);
    out->gpu = *opened;
    auto grid = sim::load_map_grid(std::filesystem::path(WQ_MAPS_DIR) / "switzerland", sim::Resolution::Quarter);
    if (!grid) return static_cast<Scene*>(nullptr);
    out->map = std::move(*grid);
    out->renderer = std::make_unique<Renderer>(create_renderer(out->gpu, gpu::TextureFormat::Rgba8UnormSrgb));
    Renderer& r = *out->renderer;
    const sim::TileMap& m = out->map;
    r.upload_map(m.width, m.height, m.terrain);
    r.set_latitudes(47.8f, 45.8f);
    const std::array<f32, 4> palette[] = {
        {0, 0, 0, 0}, {0.9f, 0.15f, 0.15f, 1}, {0.15f, 0.3f, 0.95f, 1}, {0.95f, 0.85f, 0.1f, 1}, {0.6f, 0.2f, 0.8f, 1}};
    r.set_palette(palette);
    std::vector<u16> owners(m.tile_count(), 0);
    for (u32 t = 0; t < m.tile_count(); ++t)
      if (m.is_land(t)) owners[t] = static_cast<u16>(1 + std::min(m.x_of(t) / 300, 3u));
    r.upload_owner_rows(owners);
    // One small frame first, so that no timing includes compiling the programs.
    CaptureTarget warm = capture_target(out->gpu.device, 64, 64);
    FrameView view;
    view.camera = fit_camera(static_cast<f32>(m.width), static_cast<f32>(m.height));
    gpu::CommandEncoder encoder = out->gpu.device.create_command_encoder("warm-up");
    r.render_scene(encoder, {warm.color_view, warm.depth_view, 64, 64}, view);
    out->gpu.queue.submit(encoder.finish());
    (void)out->gpu.device.poll(gpu::Maintain::Wait);
    return out;
  }();
  return s;
}

// The processor time of every thread of the process.
f64 process_cpu_seconds() { return static_cast<f64>(std::clock()) / CLOCKS_PER_SEC; }

void BM_terrain_frame(benchmark::State& state) {
  Scene* s = scene();
  if (!s) {
    state.SkipWithError("no GL context or no map");
    return;
  }
  const u32 w = static_cast<u32>(state.range(0)), h = static_cast<u32>(state.range(1));
  Renderer& r = *s->renderer;
  r.lod_tolerance = TERRAIN_DETAIL_TOLERANCE[static_cast<usize>(state.range(2))];
  r.set_ground_detail(static_cast<u8>(state.range(3)));
  r.set_render_scale(static_cast<f32>(state.range(4)) / 100.0f);
  CaptureTarget target = capture_target(s->gpu.device, w, h);
  FrameView view;
  view.camera = fit_camera(static_cast<f32>(s->map.width), static_cast<f32>(s->map.height));
  view.sun = {-0.4f, 0.8f, -0.45f};
  const f64 cpu_start = process_cpu_seconds();
  for (auto _ : state) {
    view.seconds += 1.0f / 60.0f;
    gpu::CommandEncoder encoder = s->gpu.device.create_command_encoder("frame");
    r.render_scene(encoder, {target.color_view, target.depth_view, w, h}, view);
    s->gpu.queue.submit(encoder.finish());
    (void)s->gpu.device.poll(gpu::Maintain::Wait);
  }
  const f64 cpu = process_cpu_seconds() - cpu_start;
  state.counters["cpu_ms"] = cpu * 1e3 / static_cast<f64>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const ChunkStats stats = r.chunk_stats();
  state.counters["chunks"] = static_cast<f64>(stats.drawn);
  state.counters["triangles"] = static_cast<f64>(stats.triangles);
}
BENCHMARK(BM_terrain_frame)
    ->ArgNames({"w", "h", "detail", "ground", "scale"})
    ->Args({960, 540, 0, 0, 100})
    ->Args({1600, 900, 0, 0, 100})
    ->Args({960, 540, 2, 0, 100})
    ->Args({1600, 900, 2, 0, 100})
    ->Args({960, 540, 4, 2, 50})
    ->Args({1280, 720, 4, 2, 50})
    ->Args({1280, 720, 4, 0, 50})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

void BM_upload_map(benchmark::State& state) {
  Scene* s = scene();
  if (!s) {
    state.SkipWithError("no GL context or no map");
    return;
  }
  Renderer r = create_renderer(s->gpu, gpu::TextureFormat::Rgba8UnormSrgb);
  for (auto _ : state) {
    r.upload_map(s->map.width, s->map.height, s->map.terrain);
    (void)s->gpu.device.poll(gpu::Maintain::Wait);
  }
}
BENCHMARK(BM_upload_map)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

WQ_BENCH_MAIN();
