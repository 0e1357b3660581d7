#include "wq_render/testing/gl_test_context.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <mutex>

namespace wq::render::test {

namespace {

class SdlContext final : public gpu::GlContextProvider {
 public:
  SdlContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
  ~SdlContext() override {
    if (SDL_GL_GetCurrentContext() == context_) SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
  }

  Result<void> make_current() override {
    if (SDL_GL_MakeCurrent(window_, context_) != 0) return fail(SDL_GetError());
    return {};
  }
  bool is_current() const override { return SDL_GL_GetCurrentContext() == context_; }
  void swap_buffers() override { SDL_GL_SwapWindow(window_); }
  gpu::DrawableSize drawable_size() const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<u32>(w), static_cast<u32>(h)};
  }
  Result<std::unique_ptr<gpu::GlContextProvider>> create_shared_context() override {
    WQ_CHECK(make_current());
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    auto shared = open(16, 16);  // current here once made
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    auto back = make_current();
    if (!shared) return tl::unexpected(shared.error());
    WQ_CHECK(back);
    return std::unique_ptr<gpu::GlContextProvider>(std::move(*shared));
  }

  static Result<std::unique_ptr<SdlContext>> open(int w, int h) {
    SDL_Window* window = SDL_CreateWindow("wq_render test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return fail(SDL_GetError());
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
      SDL_DestroyWindow(window);
      return fail(SDL_GetError());
    }
    return std::make_unique<SdlContext>(window, context);
  }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

void start_sdl() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      ADD_FAILURE() << "SDL_Init: " << SDL_GetError();
      return;
    }
    std::atexit(SDL_Quit);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
  });
}

}  // namespace

std::shared_ptr<gpu::GlContextProvider> make_test_context() {
  start_sdl();
  auto context = SdlContext::open(16, 16);
  if (!context) {
    ADD_FAILURE() << "no GL context: " << context.error().chained();
    return nullptr;
  }
  return std::shared_ptr<gpu::GlContextProvider>(std::move(*context));
}

void GpuTest::SetUp() {
  context_ = make_test_context();
  ASSERT_TRUE(context_);
  auto opened = open_gpu(make_gpu_instance(context_));
  ASSERT_TRUE(opened) << opened.error().chained();
  gpu_ = *opened;
}

void GpuTest::TearDown() {
  gpu_ = {};
  context_.reset();
}

}  // namespace wq::render::test
