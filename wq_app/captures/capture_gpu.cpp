#include "wq_app/captures/capture_gpu.h"

#include <SDL.h>

#include <fmt/format.h>

#include "wq_app/window/sdl.h"

namespace wq::app {
namespace {

Error no_adapter(std::string_view why) { return Error(fmt::format("no suitable GPU adapter: {}", why)); }

}  // namespace

Result<std::unique_ptr<CaptureGpu>> CaptureGpu::open() {
  std::unique_ptr<CaptureGpu> g(new CaptureGpu());
  // The capture draws into memory: SDL's offscreen driver, whatever display or
  // driver the environment names (a test harness names "dummy", which has no
  // OpenGL). A process that runs its video already keeps its driver.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started != 0) return tl::unexpected(no_adapter(SDL_GetError()));
  } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return tl::unexpected(no_adapter(SDL_GetError()));
  }
  g->video_started_ = true;
  auto window = SdlWindow::create({.title = "Velmora capture", .width = 16, .height = 16, .hidden = true});
  if (!window) return tl::unexpected(no_adapter(window.error().chained()));
  auto context = SdlGlContext::create(std::move(*window));
  if (!context) return tl::unexpected(no_adapter(context.error().chained()));
  g->context_ = std::move(*context);
  g->gpu_ = WQ_TRY(render::open_gpu(render::make_gpu_instance(g->context_)));
  return g;
}

CaptureGpu::~CaptureGpu() {
  gpu_ = {};
  context_.reset();
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace wq::app
