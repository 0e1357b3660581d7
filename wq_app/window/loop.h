#pragma once
// The windowed game's event loop over SDL, and the handlers of its application
// and window events.
//
// SDL delivers no "resumed" event on a desktop: the loop calls `on_resumed` once
// before its first wait. SDL's background and foreground events (phones) are the
// suspend and the later resumes. Redraw requests are the loop's own: a requested
// redraw is handed to `on_window_event` after the events of that pass, then
// `on_about_to_wait` runs, then the loop waits as the handlers asked.

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "wq_app/window/app.h"

union SDL_Event;

namespace wq::app {

enum class WaitMode : u8 { Wait, WaitUntil, Poll };

class EventLoop {
 public:
  void exit() { exiting_ = true; }
  bool exiting() const { return exiting_; }
  void request_redraw() { redraw_ = true; }
  bool redraw_requested() const { return redraw_; }
  bool take_redraw() { return std::exchange(redraw_, false); }
  void set_wait() { mode_ = WaitMode::Wait; }
  void set_wait_until(Instant until) {
    mode_ = WaitMode::WaitUntil;
    until_ = until;
  }
  WaitMode wait_mode() const { return mode_; }
  Instant wait_until() const { return until_; }

 private:
  bool exiting_ = false;
  bool redraw_ = false;
  WaitMode mode_ = WaitMode::Wait;
  Instant until_{};
};

// The window's events, as the handlers see them. Pointer positions are in the
// window system's units; sizes in physical pixels.
namespace window_event {
struct Resized { u32 width = 0, height = 0; };
struct CloseRequested {};
struct Focused { bool focused = false; };
struct Key {
  u32 scancode = 0;  // the physical key
  i32 keycode = 0;   // the key in the keyboard's layout
  bool pressed = false;
  bool repeat = false;
};
struct ModifiersChanged { bool shift = false, control = false, alt = false; };
struct PointerMoved { f32 x = 0, y = 0; };
struct PointerLeft {};
struct Wheel { f32 x = 0, y = 0; bool pixels = false; };  // lines, or pixels
enum class Button : u8 { Left, Right, Middle, Other };
struct MouseButton { Button button = Button::Left; bool pressed = false; };
struct Text { std::string text; };
struct RedrawRequested {};
// A finger on the window (a touch screen's, or the mouse's emulated one), in
// physical pixels; `device` tells fingers of different screens apart.
struct Touch { u64 device = 0; u64 id = 0; f64 x = 0, y = 0; TouchStep step = TouchStep::Started; };
}  // namespace window_event
using WindowEvent = std::variant<window_event::Resized, window_event::CloseRequested, window_event::Focused,
                                 window_event::Key, window_event::ModifiersChanged, window_event::PointerMoved,
                                 window_event::PointerLeft, window_event::Wheel, window_event::MouseButton,
                                 window_event::Text, window_event::RedrawRequested, window_event::Touch>;

// The fingers that the touch emulation made from the mouse as window touches of
// the device, in their order.
std::vector<window_event::Touch> touch_events_from_mouse(std::span<const WindowTouch> touches, u64 device);

// One of the HUD's prompt items, known here by its kind byte.
struct PromptItem {
  u8 kind = 0;
};
// The prompt items in two lists of references, each in list order: those of
// kind 8 and above, and those of kinds 3 to 7 (kinds 0 to 2 in neither).
struct PromptItemLists {
  std::vector<const PromptItem*> high;
  std::vector<const PromptItem*> middle;
};
PromptItemLists split_prompt_items(std::span<const PromptItem> items);

// The application events.
void on_resumed(App& app, EventLoop& loop);
void on_suspended(App& app, EventLoop& loop);
void on_about_to_wait(App& app, EventLoop& loop);
// Every event of the game's window.
void on_window_event(App& app, EventLoop& loop, const WindowEvent& event);

// The SDL events of one pass, handed to the handlers (the window's events that
// belong to another window are dropped).
void handle_sdl_event(App& app, EventLoop& loop, const SDL_Event& event);

// The windowed run, one pass at a time: tests push SDL events and step it.
class WindowedRun {
 public:
  // Starts the video system ("creating window" with SDL's text when no window
  // system can be reached) and runs the first resume.
  static Result<std::unique_ptr<WindowedRun>> start(Options options);
  ~WindowedRun();

  // One pass: (with `wait`, the wait the handlers asked for), every waiting
  // event, the redraw when one was requested, then the about-to-wait handler.
  void step(bool wait);
  bool finished() const { return loop_.exiting(); }
  // The run's result once finished: the stored error, or success.
  Result<void> result();

  App& app() { return app_; }
  EventLoop& loop() { return loop_; }

 private:
  WindowedRun() = default;
  std::unique_ptr<SdlVideo> video_;
  App app_;
  EventLoop loop_;
};

// The run mode of a normal game with a window: the loop until it ends. Options
// of later work are refused first.
Result<void> run_windowed(Options options);

}  // namespace wq::app
