#pragma once
// One frame of the windowed game: surface upkeep, the frame clock, the sound
// upkeep, the match's share (none runs in the window yet), the surface texture,
// the scene or the menu colour, the interface pass with the HUD, the window shot,
// submission and presentation, the frames-a-second estimate, and the HUD's
// actions applied after presentation.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_app/window/app.h"
#include "wq_app/window/ui_cues.h"
#include "wq_ui/widgets/panels.h"

namespace wq::app {

// The frame; an error ends the event loop and becomes the run's error.
Result<FrameOutcome> draw_frame(WindowState& w);

// Keeps the surface at the window's size (each side at least 1).
void surface_upkeep(WindowState& w);
// The GUI's pixels per point of the window itself (the interface's zoom comes on top).
f32 native_pixels_per_point(const WindowState& w);

// The conditions under which a budget machine skips the interface pass and draws
// its last output again.
struct GuiSkipInputs {
  bool budget_tier = false;
  bool hud_every_frame = false;
  bool match_in_view = false;  // a match is loaded and the menu flag is clear
  bool same_as_snapshot = false;  // camera, surface size and pixels per point
  bool pending_input = false;
  bool repaint_now = false;
  bool floating_numbers = false;
  bool skipped_last_frame = false;
  bool scripted_or_shot = false;  // a demo, a touch script, --window-shot, or the keyboard band up
  bool refresh_requested = false;
  bool has_cached_output = false;
  bool camera_shaking = false;
};
bool gui_pass_needed(const GuiSkipInputs& in);

// The Quit farewell after the interface pass: once the HUD has asked to quit, it
// starts and the window closes 2.3 s later; each of its four sound steps (at
// 0, 0.2, 1.6 and 1.6 s) plays once, in the first frame that passes its mark,
// unless the sound is muted.
void farewell_sounds(WindowState& w, Instant now);

// The interface's state as its sound cues compare it, frame to frame: the
// screen and page shown (culture choice, a HUD panel, the in-match menu or a
// front-end page), the armed tool, the selection, the sliders, the pause, the
// menu, the mute switch and a refusal of this frame. `quiet_disarm`: orders
// went out this frame, so a tool that goes away makes no sound.
UiSoundState ui_sound_state(const WindowState& w, bool quiet_disarm);
// Whether the window is busy (the frame driver's flag, and the first resume's):
// without a match or behind the menus only while an online client waits in its
// lobby; in a match always online, offline unless paused.
bool window_busy(const WindowState& w);
// The armed tool's identity for the interface's cues: the 64-bit FNV-1a hash
// of its text form, "{kind}:{sub}".
u64 tool_sound_id(const ArmedTool& tool);

// The window shot of this frame, if any: `--window-shot` on its frame
// (`--window-shot-frame`, counting presented frames from 1).
std::optional<std::filesystem::path> window_shot_due(const Options& options, u32 frames_presented);
// The run's error when the window closed before the frame `--window-shot`
// saves: "saving FILE", caused by the frames it presented; none when that frame
// came (saved, or its failure kept in `lost_output`) or no shot was asked for.
std::optional<Error> unsaved_window_shot(const WindowState& w);
// The shot frame's widget-info log for the log line beside it: `button "Back", …`
// (widgets without a label left out), "none" when empty.
std::string window_shot_widgets(const std::vector<ui::WidgetReport>& widgets);

// A window shot's rectangles as its log lines give them, "name x0,y0,x1,y1; ..."
// in whole pixels; `pixels_per_unit` turns the rectangles' units into the shot's
// pixels. Empty rectangles are left out.
std::string window_shot_rects(std::span<const ui::NamedRect> rects, f32 pixels_per_unit);

// What the interface painted in its last pass, in points: each shape that shows
// something (a fill, a stroke, text or a mesh), bounded within its clip and
// moved by its layer's transform; a rectangle inside another is left out.
std::vector<ui::Rect> painted_areas(ui::Context& ctx);

}  // namespace wq::app
