#pragma once
// The phone's online-pages capture behind `--capture FILE.png --net-pages`:
// every state of the Multiplayer pages drawn offscreen from built-in test data
// (no relay, no network) as a phone or a tablet shows them, one picture per
// state beside FILE.png, then two pictures typed on the game's keyboard. The
// page view that draws the front end offscreen one frame at a time is here too.
// Main thread only.

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_app/cli/options.h"
#include "wq_app/window/online_test_pages.h"
#include "wq_base/error.h"
#include "wq_game/setup/match_setup.h"
#include "wq_hud/hud.h"
#include "wq_net/client/online_session.h"
#include "wq_render/capture.h"
#include "wq_render/gpu.h"
#include "wq_ui/gui/input.h"
#include "wq_ui/widgets/game_keyboard.h"

namespace wq::ui {
class Context;
class GuiRenderer;
struct FullOutput;
}  // namespace wq::ui

namespace wq::app {

// The picture's size, its pixels a point and its form.
struct NetPagesForm {
  u32 width = 1600, height = 900;  // pixels
  f32 pixels_per_point = 1;
  f32 phone_scale = 1;  // the touch layout's scale: f / p · u
  bool phone = false;   // else a tablet
};
NetPagesForm net_pages_form(const Options& options);
// The pictures of `--net-pages` beside the capture path, in the order they are
// written: "{path without its extension}_{page}.png" for every page, then the
// two typed ones ("_typing_chat", "_typing_name").
std::vector<std::filesystem::path> net_pages_file_paths(const std::filesystem::path& path);
// The online pages' captured match: Europe at quarter size, 100 bots, 12
// nations, Easy, the early grace and cultures on.
void net_capture_preset(game::MatchChoices& choices);

// The offscreen surface of the front end: its GUI, its renderer and a capture
// target of a fixed pixel size; the page clock grows 0.5 s before every frame.
struct PageView {
  ui::RawInput input;  // the template: the screen in points, the native pixels a point
  std::unique_ptr<ui::GuiRenderer> renderer;
  std::vector<cli::KeyPress> typed_keys;
  render::CaptureTarget target;
  std::unique_ptr<ui::Context> ui;
  u32 width = 0, height = 0;
  f64 clock = 0;
  f32 scale = 1;
  PageView();
  PageView(PageView&&) noexcept;
  PageView& operator=(PageView&&) noexcept;
  ~PageView();
};
// The template input of a view: the screen of width / scale by height / scale
// points; the native pixels a point only when the scale is not 1.
ui::RawInput page_input_template(u32 width, u32 height, f32 scale);
PageView new_page_view(const render::GpuHandles& gpu, u32 width, u32 height, f32 scale);
// One frame of the front end with the events; with a path the frame is
// written there. With a keyboard its step takes the taps on it first, the page
// is lifted by its lift and the keyboard drawn over the page.
Result<hud::HudActions> page_frame(PageView& view, const render::GpuHandles& gpu, hud::Hud& hud,
                                   std::vector<ui::Event> events, const std::optional<std::filesystem::path>& png_path,
                                   ui::GameKeyboard* keyboard);
// A frame of the phone's online pages: the same frame of the front end.
Result<hud::HudActions> front_end_frame(PageView& view, const render::GpuHandles& gpu, hud::Hud& hud,
                                        std::vector<ui::Event> events,
                                        const std::optional<std::filesystem::path>& png_path,
                                        ui::GameKeyboard* keyboard);
// Records one offscreen frame: the interface's buffers uploaded, drawn over the
// target cleared to the page colour in the pass "net page", copied into the
// readback buffer and submitted; the caller reads the picture back.
void encode_capture_frame(const render::CaptureTarget& target, ui::GuiRenderer& renderer, const ui::FullOutput& out,
                          const render::GpuHandles& gpu);
// The typed keys pressed from no focus: an empty frame, one frame a key, an empty frame.
Result<void> type_page_keys(PageView& view, const render::GpuHandles& gpu, hud::Hud& hud);
// A settling frame, the typed keys, and the frame written to the path.
Result<void> capture_page(PageView& view, const render::GpuHandles& gpu, hud::Hud& hud,
                          const std::filesystem::path& png_path);

// The run mode. `out` takes each line (standard output when not given).
Result<void> phone_net_capture(const Options& options, const std::filesystem::path& path);
Result<void> phone_net_capture(const Options& options, const std::filesystem::path& path,
                               const std::function<void(std::string_view)>& out);

}  // namespace wq::app
