#pragma once
// The game's window through SDL2: the window itself (shared between the running
// state and its surface), the OpenGL 4.5 core context the GPU layer draws with,
// and a second context in the same share group for another thread.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_render/gpu/context.h"
#include "wq_ui/gui/context.h"

struct SDL_Window;

namespace wq::app {

struct WindowAttributes {
  std::string title = "Velmora";
  u32 width = 1600;  // inner size, pixels
  u32 height = 900;
  std::optional<std::pair<u32, u32>> min_size;  // points
  bool full_screen = false;  // borderless, on the window's monitor
  bool hidden = false;       // a window that is never shown (a second context's)
};

// The video system, started for the life of the value.
class SdlVideo {
 public:
  // Fails with SDL's text when no window system can be reached, and with "no
  // display: …" when SDL would fall back on a driver that draws into memory
  // (offscreen, dummy) without SDL_VIDEODRIVER asking for it.
  static Result<std::unique_ptr<SdlVideo>> start();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;


 private:
  SdlVideo() = default;
};

// The full rectangle's size of the primary monitor (the one at the desktop's
// origin, else the first listed); none when no monitor is listed. Needs the video
// system.
std::optional<std::pair<u32, u32>> primary_monitor_size();

class SdlWindow {
 public:
  // A window ready for OpenGL 4.5 core contexts. Fails with SDL's text.
  static Result<std::shared_ptr<SdlWindow>> create(const WindowAttributes& attributes);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* raw() const { return window_; }
  u32 id() const;
  // The client area in physical pixels.
  std::pair<u32, u32> inner_size() const;
  // The client area in the window system's units (what its events report).
  std::pair<u32, u32> logical_size() const;
  // Physical pixels per logical unit of the window system (1 on a plain X server).
  f32 scale_factor() const;
  bool full_screen() const;
  // Borderless full screen on the window's monitor, or back to a window; SDL's
  // text when the window system refuses. Full screen first makes the window as
  // large as its monitor, and back in a window it takes the place it had, so
  // that the window's size is the one the frame is laid out for even where no
  // window manager carries out the request.
  Result<void> set_full_screen(bool on);

 private:
  struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
  };
  explicit SdlWindow(SDL_Window* w) : window_(w) {}
  // The window's size and place (in a window; in full screen, those it goes back to).
  void place(const WindowRect& r);
  SDL_Window* window_;
  std::optional<WindowRect> windowed_;  // where it goes back to from full screen
};

// The window system's pointer shapes, made on first use and freed with the value.
class SystemCursors {
 public:
  SystemCursors() = default;
  ~SystemCursors();
  SystemCursors(const SystemCursors&) = delete;
  SystemCursors& operator=(const SystemCursors&) = delete;
  // Shows the shape (or hides the pointer for `None`).
  void show(ui::CursorIcon icon);

 private:
  std::array<void*, 9> cursors_{};  // SDL_Cursor, by icon
};

class SdlGlContext final : public render::gpu::GlContextProvider {
 public:
  // The window's OpenGL 4.5 core context, current on the calling thread. Fails
  // with "OpenGL 4.5 core is needed: " and SDL's text.
  static Result<std::shared_ptr<SdlGlContext>> create(std::shared_ptr<SdlWindow> window);
  ~SdlGlContext() override;

  Result<void> make_current() override;
  bool is_current() const override;
  void swap_buffers() override;
  render::gpu::DrawableSize drawable_size() const override;
  // A context of the same share group on a hidden window of its own, current
  // nowhere when returned.
  Result<std::unique_ptr<render::gpu::GlContextProvider>> create_shared_context() override;
  bool set_swap_interval(int interval) override;

 private:
  SdlGlContext(std::shared_ptr<SdlWindow> window, void* context) : window_(std::move(window)), context_(context) {}
  std::shared_ptr<SdlWindow> window_;
  void* context_;  // SDL_GLContext
};

}  // namespace wq::app
