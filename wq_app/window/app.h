#pragma once
// The windowed game's application record and the state that lives with its
// window. `App` is owned by `run_windowed` for the life of the event loop; its
// window state is made by `create_window` at the first resume and stays until the
// loop ends. Everything here is touched by the main thread only.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "wq_app/cli/options.h"
#include "wq_app/window/sound.h"
#include "wq_app/settings/config.h"
#include "wq_app/settings/graphics.h"
#include "wq_app/settings/settings.h"
#include "wq_app/window/frame_timer.h"
#include "wq_app/window/layout.h"
#include "wq_app/window/menu_backdrop.h"
#include "wq_app/window/play_line.h"
#include "wq_app/window/quality/governor.h"
#include "wq_app/window/quality/thermal.h"
#include "wq_view/backdrop/driver.h"
#include "wq_app/window/replay_watch.h"
#include "wq_app/window/save_settings.h"
#include "wq_app/window/sdl.h"
#include "wq_app/window/session.h"
#include "wq_app/window/start.h"
#include "wq_app/window/demos.h"
#include "wq_app/window/ui_cues.h"
#include "wq_ui/widgets/game_keyboard.h"
#include "wq_app/window/worldrenderer.h"
#include "wq_base/error.h"
#include "wq_hud/action.h"
#include "wq_hud/hud.h"
#include "wq_net/lockstep/hash_log.h"
#include "wq_render/camera.h"
#include "wq_render/gpu.h"
#include "wq_render/gpu/surface.h"
#include "wq_render/renderer.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/gui_renderer.h"
#include "wq_app/window/touch_input.h"
#include "wq_app/window/touch_script.h"
#include "wq_ui/widgets/touch.h"
#include "wq_view/lists.h"

namespace wq::app {

struct OnlineRun;  // wq_app/window/online_match.h

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;
using Duration = Clock::duration;

inline constexpr std::string_view LOG_WINDOW = "wq_app::window";
inline constexpr std::string_view LOG_ONLINE = "wq_app::online";

// The menus' clear colour, #0A0D16 as display bytes.
inline constexpr std::array<u8, 3> MENU_COLOUR{10, 13, 22};

// The window's layout.
struct LayoutState {
  bool touch_layouts = false;  // a touch screen or a phone
  bool match_runs = false;     // as the layout class was last chosen
  UiSizeMode ui_size_mode;
  LayoutClass layout_class = LayoutClass::Desktop;
  u8 touch_variant = 1;
  bool touch_variant_locked = false;
  u8 touch_variant_auto = 1;
  f32 ui_zoom = 1.0f;
  game::UiSize ui_size = game::UiSize::Normal;
};

// The pointer, the buttons and the keys, as the window's events leave them.
// Positions are in GUI points.
struct InputState {
  std::optional<ui::Pos2> pointer_pos;
  std::optional<ui::Pos2> left_press_at;
  std::optional<ui::Pos2> right_press_at;
  std::optional<ui::Pos2> drag_anchor;
  std::optional<ui::Pos2> last_drag_at;
  bool left_panning = false;
  bool right_dragging = false;
  bool middle_held = false;
  bool shift_held = false;
  bool control_held = false;
  bool alt_held = false;
  std::set<u32> held_keys;  // physical key codes
  bool focused = true;
  // What the last interface pass said: the pointer is over or used by the GUI, a
  // right press must not be recorded, a text field wants the keys.
  bool gui_has_pointer = false;
  bool gui_blocks_right_press = false;
  bool gui_wants_keys = false;
  f32 idle_seconds = 0;
};

// A touch aim held on the ground at (x, z), with the screen point (interface
// points) where it began.
struct TouchAim {
  f32 x = 0, z = 0;
  ui::Pos2 began;
  bool for_start = false;  // held while the match waited for its start: it marks the start
};

// The map taps of the touch layout: whether a tap of this frame was used (a
// double tap then does not zoom), a pinch under way (its end is logged), and
// the aims and sends made by tapping.
struct TouchTapRecord {
  bool handled = false;
  bool pinching = false;
  u32 aims = 0, sends = 0;
};

// The interface pass's hand-over.
struct GuiPassState {
  struct Snapshot {
    render::Camera camera;
    u32 width = 0;
    u32 height = 0;
    f32 pixels_per_point = 1;
  };
  std::optional<Snapshot> snapshot;
  bool skipped_last_frame = false;
  bool refresh_requested = false;
  // The GUI renderer holds the draws of the last pass (with their size and pixels
  // per point); dropped whenever the surface is reconfigured.
  bool has_cached_output = false;
  std::optional<f64> repaint_after;  // seconds, as the GUI asked
  bool gui_uses_pointer = false;
  // The widget log of the last pass: each widget that reported itself, with its
  // rectangle and label.
  std::vector<ui::WidgetReport> widgets;
  // Events for the GUI since its last pass (the GUI's window-input adapter).
  std::vector<ui::Event> events;
  ui::Modifiers modifiers;
};

// Frame pacing.
struct FramePacing {
  Instant next_frame_due;
  Instant last_frame_at;
  std::optional<Duration> frame_interval;  // the match's frame cap
};

// Counters and clocks of the frame driver.
struct FrameState {
  Instant started_at;       // when the window state was made: the ms clock's zero
  Instant previous_frame;   // the previous frame's start
  f32 seconds = 0;          // since the start
  u64 now_ms = 0;
  bool front_end_shown = true;  // the front end is up
  u32 frames_presented = 0;
  Instant fps_window_start;
  u32 fps_window_frames = 0;
  f32 fps = 0;
  bool busy = false;
  f64 cpu_frame_ms_sum = 0;
  u32 cpu_frame_count = 0;
  // The last averages the governor took (processor ms, GPU ms).
  std::optional<std::pair<f32, f32>> frame_times;
  std::optional<Instant> suspended_at;
  std::optional<Instant> governor_last_run;
  // The Quit farewell: when it began, when the window closes, and how far it
  // had run at the previous frame (below 0 before its first frame).
  std::optional<Instant> farewell_started_at;
  std::optional<Instant> quit_deadline;
  f32 farewell_elapsed = -1.0f;
};

// The camera's motion that the frame keeps.
struct CameraMotion {
  std::optional<f32> zoom_target;        // the distance the zoom eases towards
  std::optional<ui::Pos2> zoom_anchor;   // a pinch or double-tap point, in GUI points
  render::Vec3 pan_offset;               // how far the target moved this frame
  std::optional<render::GroundPoint> focus;  // a place to bring the camera to
  // The sound's pace: the game time at the previous frame and the smoothed rate.
  std::optional<f64> previous_game_time;
  f64 pace_rate = 1.0;
};

// The window's running state, made by `create_window`.
struct WindowState {
  // The window and its GL context outlive everything drawn with them.
  std::shared_ptr<SdlWindow> window;
  std::shared_ptr<SdlGlContext> gl;
  std::optional<render::gpu::Instance> instance;
  render::GpuHandles gpu;
  std::optional<render::gpu::Surface> surface;  // absent while suspended
  render::gpu::SurfaceConfiguration surface_config;
  render::DepthTarget depth;
  std::pair<u32, u32> reported_size{1, 1};

  SystemCursors cursors;
  std::unique_ptr<ui::Context> gui;
  std::unique_ptr<ui::GuiRenderer> gui_painter;
  GuiPassState gui_pass;
  LayoutState layout;
  InputState input;
  std::optional<TouchAim> touch_aim;
  // Where the aim was last taken up while a tap's mark stood on the map
  // (interface points); let go with the aim.
  std::optional<ui::Pos2> touch_press;
  ui::touch::TouchGestures touch;
  TouchTapRecord touch_taps;
  // The touch layout's mouse as fingers, the device its touches are said to come
  // from, the finger that is the GUI's pointer and the slop filter's state.
  TouchEmulation touch_emulation;
  std::optional<u64> emulated_device_id;
  std::optional<u64> gui_pointer_finger;
  TouchSlop touch_slop;
  // The scripted fingers of --touch-demo and --touch-match (absent without them).
  std::optional<script::TouchScript> touch_script;

  // The start state.
  Options options;  // the running state's own copy
  std::optional<GraphicsSettings> graphics_settings;  // as read at the start
  std::optional<std::filesystem::path> settings_path;
  TierInForce tier;
  game::GraphicsChoices applied_graphics;  // the choices last applied (a HUD copy unlike them is the player's change)
  game::QualityChoice quality = game::QualityChoice::Auto;
  hud::Hud hud;
  WindowAudio audio;
  SoundSettings sound;
  view::backdrop::Backdrop backdrop;
  HeldScene held_scene;  // the backdrop's picture the parked renderer still holds
  std::optional<FrameTimer> frame_timer;
  NetConfig net_config;
  // The online session while one exists, and where the Multiplayer form is kept.
  std::shared_ptr<OnlineRun> online;
  // The ms clock when an online game went to the background (absent while it is
  // in front): ten seconds later its link is closed until it comes back.
  std::optional<u64> background_since_ms;
  // The --hash-log file, made by the run's first match (its own or an online
  // one) and kept for the rest of the run: every match's lines follow the last one's.
  std::optional<net::HashLogWriter> hash_log;
  // The first output the command line named that was not written (the hash
  // log cut short by a full disk, a window shot not saved): the window goes
  // on without it, and the run ends with this error.
  std::optional<Error> lost_output;
  std::optional<std::filesystem::path> net_form_path;
  u64 random_state = 1;
  bool game_keyboard = false;
  ui::GameKeyboard keyboard;  // the game's keyboard while a text field is typed into
  // The scripted demos of the command line.
  std::optional<TimedDemo> type_demo, chat_demo, pages_demo, screens_demo;
  std::vector<f32> away_times;  // the away demo's seconds not reached yet
  bool quick_attack = false;
  SettingsMirror settings_mirror;  // the settings panel's fields as last written

  RendererSlot renderer_slot;
  // Set when a match's view gave its renderer back to the slot; the next menu
  // frame that draws the backdrop reads and clears it (the renderer then holds
  // the match's map and scene, not the backdrop's).
  bool renderer_back = false;
  // The menus' backdrop is a light one: the kept renderer draws without its
  // detailed models, or the scene is still or switched off.
  bool backdrop_light = false;
  // The pipeline cache's file, where the device keeps a cache.
  std::optional<std::filesystem::path> pipeline_cache;

  render::Camera camera;
  CameraMotion camera_motion;
  // The match: its session (absent between matches), the last set-up, the game
  // speed (0.5 to 8) and the pause.
  std::unique_ptr<MatchSession> session;
  std::optional<game::MatchSetup> last_setup;
  std::unique_ptr<FastForwardJob> fast_forward;  // a replay stepped towards its watched tick
  f32 game_speed = 1.0f;
  bool paused = false;
  bool paused_by_window = false;  // paused when the window was taken away
  FrameState frame;
  FramePacing pacing;
  hud::HudActions hud_actions;
  // The interface cues of this frame, handed to the audio engine after the HUD's actions.
  std::vector<QueuedCue> ui_cues;
  UiSoundMemory ui_sound;  // the interface's state as its cues last saw it
  // A refusal of this frame that shows no caption (an empty touch box): its cue
  // sounds once the interface pass has seen it.
  bool refusal_raised = false;
  PointerSoundState pointer_sound;
  SavedSettings saved_settings;
  DesktopGovernor governor;
  // The heat governor of mobile and budget machines, one per match, fed by the
  // window's copy of the thermal script; the match's start for its first 8 s.
  std::optional<ThermalGovernor> heat_governor;
  ThermalScript thermal_script;
  std::optional<ThermalReading> heat_reading;  // the script's last reading (none: it tells nothing)
  Instant match_started_at;
  // The profile's reports: the label of the run (the match's map), the minute of
  // play, the idle stretch, the interface passes and the memory's peak.
  std::string run_label;
  MinuteTracker play_minute;
  IdleTracker idle;
  InterfaceShare interface_share;
  MemoryMb memory_peak;
};

// Keeps the first output of the run that was not written, for the run's end.
inline void note_lost_output(WindowState& w, Error error) {
  if (!w.lost_output) w.lost_output = std::move(error);
}

struct App {
  Options options;
  std::unique_ptr<WindowState> window_state;  // absent until the first resume
  std::optional<Error> stored_error;          // ends the run; a later one replaces it
};

// The frame's answer to the event loop.
struct FrameOutcome {
  bool close_requested = false;
};

// ---- frame pacing

// The interval between frames: the match's cap; without a match, shorter
// when the menus' backdrop asks to wake or repaint sooner.
std::optional<Duration> next_wake_deadline(const WindowState& w, bool match_runs);
// The next frame is due one interval after the previous due time, unless the
// frame ended more than one interval late: then one interval from now.
Instant next_frame_due(Instant previous_due, Instant now, Duration interval);

// The ms clock: whole milliseconds since the window state was made.
u64 ms_clock(const WindowState& w, Instant now);

}  // namespace wq::app
