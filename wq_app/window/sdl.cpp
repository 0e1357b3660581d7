#include "wq_app/window/sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>

namespace wq::app {
namespace {

// An environment variable that is set and not empty.
const char* env_value(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? v : nullptr;
}

// SDL falls back on drivers that draw into memory when no window system
// answers: a window there is one nobody sees. They serve only a run that names
// its driver (the tests' SDL_VIDEODRIVER=offscreen or dummy).
bool draws_into_memory(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

// Why no window can be seen, or none when a display was reached or a driver was asked for.
std::optional<std::string> missing_display() {
  if (env_value("SDL_VIDEODRIVER") != nullptr) return std::nullopt;
  const char* x11 = env_value("DISPLAY");
  const char* wayland = env_value("WAYLAND_DISPLAY");
  if (x11 == nullptr && wayland == nullptr) return std::string("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || !draws_into_memory(driver)) return std::nullopt;
  std::string named;
  if (x11 != nullptr) named = fmt::format("DISPLAY={}", x11);
  if (wayland != nullptr) named += fmt::format("{}WAYLAND_DISPLAY={}", named.empty() ? "" : ", ", wayland);
  return fmt::format("no display: {} cannot be reached", named);
}

// What every window of the game asks of OpenGL; set before a window is made, as
// the window system picks the window's pixel format from it.
void set_gl_attributes(bool share_with_current) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The layer draws into textures with depth of their own; the window's
  // framebuffer only receives the finished picture.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, share_with_current ? 1 : 0);
}

// The full rectangle of a monitor, in the desktop's coordinates.
std::optional<SDL_Rect> monitor_bounds(int display) {
  SDL_Rect r;
  if (SDL_GetDisplayBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) return std::nullopt;
  return r;
}

Result<std::shared_ptr<SdlWindow>> hidden_window() {
  return SdlWindow::create({.title = "Velmora renderer", .width = 1, .height = 1, .hidden = true});
}

}  // namespace

// ---- video

Result<std::unique_ptr<SdlVideo>> SdlVideo::start() {
  // Without a display SDL would not fail: it would start a driver that draws into memory.
  if (env_value("SDL_VIDEODRIVER") == nullptr && env_value("DISPLAY") == nullptr && env_value("WAYLAND_DISPLAY") == nullptr)
    return fail(*missing_display());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
  if (auto missing = missing_display()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(std::move(*missing));
  }
  return std::unique_ptr<SdlVideo>(new SdlVideo());
}

SdlVideo::~SdlVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

std::optional<std::pair<u32, u32>> primary_monitor_size() {
  const int n = SDL_GetNumVideoDisplays();
  if (n <= 0) return std::nullopt;
  int chosen = 0;
  for (int i = 0; i < n; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(i, &r) == 0 && r.x == 0 && r.y == 0) {
      chosen = i;
      break;
    }
  }
  SDL_Rect r;
  if (SDL_GetDisplayBounds(chosen, &r) != 0) return std::nullopt;
  return std::pair<u32, u32>{static_cast<u32>(std::max(r.w, 0)), static_cast<u32>(std::max(r.h, 0))};
}

// ---- window

Result<std::shared_ptr<SdlWindow>> SdlWindow::create(const WindowAttributes& a) {
  set_gl_attributes(false);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (a.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE);
  if (a.full_screen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int w = static_cast<int>(std::clamp<u32>(a.width, 1, 16384));
  const int h = static_cast<int>(std::clamp<u32>(a.height, 1, 16384));
  // A full-screen window is made as large as its monitor: a window system
  // without a window manager never grows it, and SDL takes it for full screen
  // all the same. The window it leaves full screen for keeps the size asked.
  SDL_Rect at{SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h};
  if (a.full_screen) at = monitor_bounds(0).value_or(at);
  SDL_Window* window = SDL_CreateWindow(a.title.c_str(), at.x, at.y, at.w, at.h, flags);
  if (window == nullptr) return fail(SDL_GetError());
  std::shared_ptr<SdlWindow> made(new SdlWindow(window));
  if (a.full_screen) {
    made->windowed_ = WindowRect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h};
    made->place(*made->windowed_);
  }
  if (a.min_size)
    SDL_SetWindowMinimumSize(window, static_cast<int>(a.min_size->first), static_cast<int>(a.min_size->second));
  return made;
}

SdlWindow::~SdlWindow() { SDL_DestroyWindow(window_); }

u32 SdlWindow::id() const { return SDL_GetWindowID(window_); }

std::pair<u32, u32> SdlWindow::inner_size() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<u32>(std::max(w, 0)), static_cast<u32>(std::max(h, 0))};
}

std::pair<u32, u32> SdlWindow::logical_size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<u32>(std::max(w, 0)), static_cast<u32>(std::max(h, 0))};
}

f32 SdlWindow::scale_factor() const {
  const auto [pw, ph] = inner_size();
  const auto [lw, lh] = logical_size();
  if (pw == 0 || lw == 0) return 1.0f;
  return static_cast<f32>(pw) / static_cast<f32>(lw);
}

Result<void> SdlWindow::set_full_screen(bool on) {
  if (on == full_screen()) return {};
  if (on) {
    // As at its making: the window first covers its monitor, so that it does
    // without a window manager too, and goes back to where it was.
    WindowRect was{};
    SDL_GetWindowPosition(window_, &was.x, &was.y);
    SDL_GetWindowSize(window_, &was.w, &was.h);
    if (const auto monitor = monitor_bounds(std::max(SDL_GetWindowDisplayIndex(window_), 0))) {
      SDL_SetWindowPosition(window_, monitor->x, monitor->y);
      SDL_SetWindowSize(window_, monitor->w, monitor->h);
    }
    const int refused = SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    place(was);
    if (refused != 0) return fail(SDL_GetError());
    windowed_ = was;
    return {};
  }
  if (SDL_SetWindowFullscreen(window_, 0) != 0) return fail(SDL_GetError());
  // Without a window manager nobody else gives the window its size back.
  if (windowed_) place(*windowed_);
  return {};
}

void SdlWindow::place(const WindowRect& r) {
  SDL_SetWindowSize(window_, r.w, r.h);
  SDL_SetWindowPosition(window_, r.x, r.y);
}

bool SdlWindow::full_screen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

// ---- pointer shapes

SystemCursors::~SystemCursors() {
  for (void* c : cursors_)
    if (c != nullptr) SDL_FreeCursor(static_cast<SDL_Cursor*>(c));
}

void SystemCursors::show(ui::CursorIcon icon) {
  if (icon == ui::CursorIcon::None) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
  switch (icon) {
    case ui::CursorIcon::Default: id = SDL_SYSTEM_CURSOR_ARROW; break;
    case ui::CursorIcon::PointingHand: id = SDL_SYSTEM_CURSOR_HAND; break;
    case ui::CursorIcon::Text: id = SDL_SYSTEM_CURSOR_IBEAM; break;
    case ui::CursorIcon::Grab:
    case ui::CursorIcon::Grabbing: id = SDL_SYSTEM_CURSOR_SIZEALL; break;
    case ui::CursorIcon::NotAllowed: id = SDL_SYSTEM_CURSOR_NO; break;
    case ui::CursorIcon::ResizeHorizontal: id = SDL_SYSTEM_CURSOR_SIZEWE; break;
    case ui::CursorIcon::ResizeVertical: id = SDL_SYSTEM_CURSOR_SIZENS; break;
    case ui::CursorIcon::None: break;
  }
  SDL_ShowCursor(SDL_ENABLE);
  void*& c = cursors_[static_cast<usize>(icon)];
  if (c == nullptr) c = SDL_CreateSystemCursor(id);
  if (c != nullptr && SDL_GetCursor() != c) SDL_SetCursor(static_cast<SDL_Cursor*>(c));
}

// ---- OpenGL contexts

Result<std::shared_ptr<SdlGlContext>> SdlGlContext::create(std::shared_ptr<SdlWindow> window) {
  set_gl_attributes(false);
  SDL_GLContext c = SDL_GL_CreateContext(window->raw());
  if (c == nullptr) return fail(std::string("OpenGL 4.5 core is needed: ") + SDL_GetError());
  return std::shared_ptr<SdlGlContext>(new SdlGlContext(std::move(window), c));
}

SdlGlContext::~SdlGlContext() {
  if (SDL_GL_GetCurrentContext() == context_) SDL_GL_MakeCurrent(nullptr, nullptr);
  SDL_GL_DeleteContext(context_);
}

Result<void> SdlGlContext::make_current() {
  if (SDL_GL_MakeCurrent(window_->raw(), context_) != 0) return fail(SDL_GetError());
  return {};
}

bool SdlGlContext::is_current() const { return SDL_GL_GetCurrentContext() == context_; }

void SdlGlContext::swap_buffers() { SDL_GL_SwapWindow(window_->raw()); }

render::gpu::DrawableSize SdlGlContext::drawable_size() const {
  const auto [w, h] = window_->inner_size();
  return {w, h};
}

Result<std::unique_ptr<render::gpu::GlContextProvider>> SdlGlContext::create_shared_context() {
  WQ_CHECK(make_current());
  auto window = hidden_window();
  if (!window) return tl::unexpected(window.error());
  set_gl_attributes(true);
  SDL_GLContext c = SDL_GL_CreateContext((*window)->raw());
  set_gl_attributes(false);
  std::string error = c == nullptr ? SDL_GetError() : "";
  // The new context is current here once made; this thread keeps the window's.
  auto back = make_current();
  if (c == nullptr) return fail(error);
  auto shared = std::unique_ptr<render::gpu::GlContextProvider>(new SdlGlContext(std::move(*window), c));
  WQ_CHECK(back);
  return shared;
}

bool SdlGlContext::set_swap_interval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

}  // namespace wq::app
