#include "wq_app/window/worldrenderer.h"

#include <pthread.h>

#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "wq_base/log.h"

namespace wq::app {
namespace {

constexpr std::string_view WORLDRENDERER_LOG_TARGET = "wq_app::worldrenderer";

using Ms = std::chrono::duration<f64, std::milli>;

std::optional<std::vector<u8>> worldrenderer_read_whole_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

u8 worldrenderer_ground_level(game::GroundShading s) {
  switch (s) {
    case game::GroundShading::Full:
      return render::Renderer::GROUND_FULL;
    case game::GroundShading::Mobile:
      return render::Renderer::GROUND_MOBILE;
    case game::GroundShading::Budget:
      return render::Renderer::GROUND_BUDGET;
  }
  return render::Renderer::GROUND_FULL;
}

}  // namespace

RenderSettings render_settings(const game::GraphicsChoices& c) {
  return RenderSettings{
      .render_scale = c.render_scale,
      .ground_detail = c.ground_detail,
      .battle = c.battle,
      .ground_shading = c.ground_shading,
      .high_models = c.models,
      .antialias = c.antialias,
      .one_tap_blit = c.blit == game::BlitFilter::OneTap,
      .pixel_cap = c.reduced_surface,
  };
}

render::Renderer renderer_thread_main(const RendererThreadInput& in) {
  const auto start = std::chrono::steady_clock::now();
  const RenderSettings& s = in.settings;
  render::Renderer r = render::create_renderer(in.gpu, in.surface_format);

  // The pipeline cache, only with a file to keep it in; a file that cannot be
  // read starts an empty cache.
  bool cache = false;
  u64 read_bytes = 0;
  if (in.pipeline_cache) {
    std::optional<std::vector<u8>> stored = worldrenderer_read_whole_file(*in.pipeline_cache);
    if (stored) read_bytes = stored->size();
    cache = render::make_pipeline_cache(r.pipeline_cache, in.gpu.device,
                                        stored ? std::optional<std::span<const u8>>(*stored) : std::nullopt);
  }

  r.set_antialias(in.gpu.adapter, s.antialias);
  r.set_render_scale(s.render_scale);
  r.set_one_tap_blit(s.one_tap_blit);
  r.pixel_budget = s.pixel_cap ? REDUCED_SURFACE_PIXELS : 0;
  r.set_ground_detail(worldrenderer_ground_level(s.ground_shading));
  r.prepare_pipelines();
  // Without high detail the renderer keeps the plain set that it was made with.
  if (s.high_models) r.load_meshes(true);

  std::string cache_line = "no pipeline cache on this device";
  if (cache) {
    auto saved = render::save_pipeline_cache(r.pipeline_cache, *in.pipeline_cache);
    if (saved) {
      const auto kept = render::pipeline_cache_data(r.pipeline_cache);
      cache_line = fmt::format("pipeline cache {} KB read, {} KB kept", read_bytes / 1024,
                               kept ? kept->size() / 1024 : 0);
    } else {
      cache_line = fmt::format("pipeline cache not saved: {}", saved.error().chained());
    }
  }
  const f64 ms = Ms(std::chrono::steady_clock::now() - start).count();
  log::info(WORLDRENDERER_LOG_TARGET, "renderer made on its own thread in {:.0f} ms: {} sample(s) a pixel, scale {:.2f}, {} models, "
            "depth {}; {}",
            ms, r.sample_count < 2 ? 1 : 4, r.render_scale, s.high_models ? "High" : "Low",
            render::transient_saves_memory(in.gpu.adapter) ? "kept on the chip" : "in memory, discarded", cache_line);
  return r;
}

void RendererSlot::drop() {
  if (auto* p = std::get_if<Pending>(&state_); p && p->thread.joinable()) p->thread.join();
  state_ = Empty{};
}

RendererSlot& RendererSlot::operator=(RendererSlot&& other) noexcept {
  if (this != &other) {
    drop();
    state_ = std::exchange(other.state_, Empty{});
  }
  return *this;
}

RendererSlot::~RendererSlot() { drop(); }

RendererSlot start_renderer_thread(RendererThreadInput input,
                                   Result<std::unique_ptr<render::gpu::GlContextProvider>> context) {
  RendererSlot slot;
  if (!context) {
    log::warn(WORLDRENDERER_LOG_TARGET, "renderer: no thread to make it on ({}); the first match makes it", context.error().chained());
    return slot;
  }
  std::promise<render::Renderer> promise;
  std::future<render::Renderer> result = promise.get_future();
  try {
    std::thread thread([input = std::move(input), gl = std::move(*context), promise = std::move(promise)]() mutable {
      pthread_setname_np(pthread_self(), "renderer");
      try {
        if (auto current = gl->make_current(); !current) throw std::runtime_error(current.error().chained());
        input.gpu.device.prepare_current_context();
        render::Renderer made = renderer_thread_main(input);
        // Every object must be complete before the window's context uses it.
        (void)input.gpu.device.poll(render::gpu::Maintain::Wait);
        promise.set_value(std::move(made));
      } catch (...) {
        promise.set_exception(std::current_exception());
      }
      gl.reset();
    });
    slot.state_ = RendererSlot::Pending{std::move(result), std::move(thread)};
  } catch (const std::system_error& e) {
    log::warn(WORLDRENDERER_LOG_TARGET, "renderer: no thread to make it on ({}); the first match makes it", e.what());
  }
  return slot;
}

std::optional<std::filesystem::path> pipeline_cache_path(const render::GpuHandles& gpu,
                                                         const std::optional<std::filesystem::path>& roaming) {
  if (!render::has_pipeline_cache(gpu.device) || !roaming) return std::nullopt;
  const std::optional<std::string> key = gpu.adapter.pipeline_cache_key();
  if (!key) return std::nullopt;
  return *roaming / fmt::format("{}.bin", *key);
}

render::Renderer* RendererSlot::poll_renderer() {
  if (auto* p = std::get_if<Pending>(&state_)) {
    if (p->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
    p->thread.join();
    try {
      state_ = std::make_unique<render::Renderer>(p->result.get());
    } catch (...) {
      log::warn(WORLDRENDERER_LOG_TARGET, "renderer: its thread failed; the first match makes it");
      state_ = Empty{};
      return nullptr;
    }
  }
  if (auto* ready = std::get_if<std::unique_ptr<render::Renderer>>(&state_)) return ready->get();
  return nullptr;
}

render::Renderer RendererSlot::take(const render::GpuHandles& gpu, render::gpu::TextureFormat surface_format) {
  auto state = std::exchange(state_, Empty{});
  if (auto* ready = std::get_if<std::unique_ptr<render::Renderer>>(&state)) return std::move(**ready);
  if (auto* p = std::get_if<Pending>(&state)) {
    const auto start = std::chrono::steady_clock::now();
    p->thread.join();
    try {
      render::Renderer r = p->result.get();
      log::info(WORLDRENDERER_LOG_TARGET, "renderer: the match waited {:.0f} ms for it",
                Ms(std::chrono::steady_clock::now() - start).count());
      return r;
    } catch (...) {
      log::warn(WORLDRENDERER_LOG_TARGET, "renderer: its thread failed; made here instead");
    }
  }
  return render::create_renderer(gpu, surface_format);
}

void RendererSlot::put_back(render::Renderer renderer) {
  drop();
  state_ = std::make_unique<render::Renderer>(std::move(renderer));
}

}  // namespace wq::app
