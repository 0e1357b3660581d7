#pragma once
// The one world renderer of a window: made on a thread of its own when the window
// opens, parked in the application's slot, drawn with by the menu backdrop, taken
// by each match's view and given back when the match ends.
//
// The slot is touched by the main thread only. The thread touches nothing but its
// own GL context (in the window's share group), its copies of the GPU handles and
// the logger.

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <variant>

#include "wq_app/window/start.h"
#include "wq_render/renderer.h"

namespace wq::app {

// The renderer's share of the graphics choices. The renderer's own thread
// leaves the two level bytes (the terrain's level of detail and the battle's
// density): each match's view applies them with its graphics.
struct RenderSettings {
  f32 render_scale = 1.0f;
  game::GroundDetail ground_detail = game::GroundDetail::Full;     // the terrain's level of detail
  game::BattleDensity battle = game::BattleDensity::Normal;
  game::GroundShading ground_shading = game::GroundShading::Full;  // the ground program: Full, Mobile, Budget
  bool high_models = false;
  bool antialias = false;
  bool one_tap_blit = false;
  bool pixel_cap = false;  // the Budget machine's reduced surface
};
RenderSettings render_settings(const game::GraphicsChoices& choices);

// The pixel budget of the reduced surface.
inline constexpr u32 REDUCED_SURFACE_PIXELS = 1'152'000;

struct RendererThreadInput {
  render::GpuHandles gpu;
  render::gpu::TextureFormat surface_format = render::gpu::TextureFormat::Rgba8UnormSrgb;
  std::optional<std::filesystem::path> pipeline_cache;
  RenderSettings settings;
};

// Builds the renderer as the thread does (on the calling thread, whose context
// must be of the device's share group) and logs "renderer made on its own thread
// in {} ms: ...".
render::Renderer renderer_thread_main(const RendererThreadInput& input);

class RendererSlot {
 public:
  RendererSlot() = default;
  RendererSlot(RendererSlot&&) noexcept = default;
  RendererSlot& operator=(RendererSlot&&) noexcept;
  ~RendererSlot();

  friend RendererSlot start_renderer_thread(RendererThreadInput input,
                                            Result<std::unique_ptr<render::gpu::GlContextProvider>> context);

  bool pending() const { return std::holds_alternative<Pending>(state_); }
  bool ready() const { return std::holds_alternative<std::unique_ptr<render::Renderer>>(state_); }

  // Never blocks: the renderer when the thread has finished (the slot is then
  // Ready), none while it works, or when the slot is empty or the thread failed
  // ("renderer: its thread failed; the first match makes it").
  render::Renderer* poll_renderer();
  // Always gives a renderer and leaves the slot empty: the ready one, the
  // thread's (waited for: "renderer: the match waited {} ms for it"), or one made
  // here when the slot is empty or the thread failed ("renderer: its thread
  // failed; made here instead").
  render::Renderer take(const render::GpuHandles& gpu, render::gpu::TextureFormat surface_format);
  // Parks a renderer that a view gave back.
  void put_back(render::Renderer renderer);

 private:
  struct Pending {
    std::future<render::Renderer> result;
    std::thread thread;
  };
  struct Empty {};
  // Waits for a thread still at work, then empties the slot.
  void drop();
  std::variant<Empty, Pending, std::unique_ptr<render::Renderer>> state_;
};

// Starts the thread "renderer" on `context` (made current there), or, when no
// thread or context can be had, logs "renderer: no thread to make it on ({});
// the first match makes it" and leaves the slot empty.
RendererSlot start_renderer_thread(RendererThreadInput input,
                                   Result<std::unique_ptr<render::gpu::GlContextProvider>> context);

// The file that keeps the GPU's compiled pipelines between runs: "{key}.bin" in
// the roaming folder, when the device keeps a pipeline cache and the adapter
// names one; none otherwise (GL keeps none) or without a roaming folder.
std::optional<std::filesystem::path> pipeline_cache_path(const render::GpuHandles& gpu,
                                                         const std::optional<std::filesystem::path>& roaming);

}  // namespace wq::app
