#pragma once
// The window's scripted demos: on a clock they open pages, give a text field
// the focus, tap the game's keyboard and ask for window shots. The frame steps
// them while the interface's input is made, so what they inject reaches the
// interface in the same frame.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_app/cli/options.h"
#include "wq_base/types.h"
#include "wq_ui/gui/input.h"

namespace wq::sim {
struct Match;
}

namespace wq::app {

struct WindowState;

// One timed demo: its base time (none until its first eligible frame), its next
// step and the shot it asks for.
struct TimedDemo {
  std::optional<f64> started;
  u64 next = 0;
  std::optional<std::filesystem::path> pending_shot;
  std::string kept_text;  // the type demo's name field as it was
};

// The steps due at `now` (several in one frame, in order): from `demo.next`
// up to the last mark at or before now − the base time. A demo runs them up to
// its first shot: while its shot waits to be taken, its later steps wait too,
// so that no shot is lost to a later one or shows a later step's page.
std::vector<u64> due_demo_steps(const TimedDemo& demo, std::span<const f64> marks, f64 now);

// The demos' marks (seconds after each demo's base time).
inline constexpr f64 TYPE_DEMO_MARKS[] = {1.0, 2.0, 3.5, 5.5, 6.5};
inline constexpr f64 CHAT_DEMO_MARKS[] = {1.0, 2.5, 4.0, 5.0, 6.0};
inline constexpr f64 PAGES_DEMO_MARKS[] = {1.5,  2.0,  3.0,  3.5,  4.5,  5.0,  6.0,  6.5,  7.0,  8.5, 9.5,
                                           11.0, 12.0, 13.0, 13.5, 14.5, 15.0, 16.0, 16.5, 17.5, 18.5};
inline constexpr f64 SCREENS_DEMO_MARKS[] = {0.0, 1.0, 1.5, 2.5, 3.0};

// Whether the match demos (chat, screens) may start: a match is shown (no
// menu over it), its spawn phase is over and the local realm holds land.
bool match_demo_eligible(const sim::Match* match, std::optional<u16> local_realm, bool menu);
// Whether the pages demo may start: with the screens demo too, only once no
// away-demo second is left ahead.
bool pages_demo_eligible(bool screens_demo, std::span<const f32> away_times);
// The first listed second that `now` has reached, taken from the list (one a call).
std::optional<f32> take_away_time(std::vector<f32>& times, f64 now);

// A press and release of the primary button at the centre of the key that
// types the character (or the special key of that code) on the game keyboard
// of the screen; none when the layout has no such key.
void tap_onscreen_key(ui::RawInput& raw, ui::Rect screen, i32 code);

// The picture path of a demo shot: `--window-shot` with "_" and the name before its extension.
std::filesystem::path shot_path_with(const std::filesystem::path& window_shot, std::string_view name);
// Every picture the demos the options ask for save beside `--window-shot`
// (`shot_path_with`), in their order: the typing demo's, the chat demo's, the
// pages demo's ten and the screens demo's two; then the touch script's
// labelled shots (`touch_shot_path`). None without a window shot.
std::vector<std::filesystem::path> demo_shot_paths(const Options& options);
// A labelled window shot: "{}_{}.png" of the path without its extension (the
// last dot of its file name on; a name without a dot, one whose only dot leads
// and ".." keep their whole name) and the label, in the path's folder.
std::filesystem::path labelled_shot_path(const std::filesystem::path& path, std::string_view label);
// A touch script's shot of `--window-shot`: its labelled shot, or
// "shot_{}.png" in that folder when the path names no file (it ends in a
// folder, "." or "..") or its stem is not valid text.
std::filesystem::path touch_shot_path(const std::filesystem::path& path, std::string_view label);

// Run by the frame before the interface pass, in this order.
void step_type_demo(WindowState& w, f64 now, ui::RawInput& raw);
void step_chat_demo(WindowState& w, f64 now, ui::RawInput& raw);
void step_pages_demo(WindowState& w, f64 now, ui::RawInput& raw);
void step_screens_demo(WindowState& w, f64 now, ui::RawInput& raw);
// Run after presentation: the first listed second reached is taken and logged.
void check_away_demo(WindowState& w, f64 now);
// The scripted shot of this frame: the touch script's, else the first of the
// demos' (type, chat, pages, screens); every shot asked for is taken.
std::optional<std::filesystem::path> take_demo_shot(WindowState& w);

}  // namespace wq::app
