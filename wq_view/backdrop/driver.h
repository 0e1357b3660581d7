#pragma once
// The menu backdrop's driver: it keeps the mock war alive across the window's
// frames. It picks a scene and a seed, builds the world on a thread named
// "backdrop", installs it, advances it with the frame time, ends a scene when
// it has run its course (or one realm dominates), builds the next one 60 world
// seconds ahead and turns the page to it. Its pacing decides how often the
// scene is redrawn and how fast it moves on weak or hot machines. Only the
// window's thread (or a capture's) touches the record.

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/error.h"
#include "wq_game/setup/graphics_choices.h"
#include "wq_render/camera.h"
#include "wq_view/backdrop/build.h"
#include "wq_view/backdrop/director.h"

namespace wq::view::backdrop {

using BackdropClock = std::chrono::steady_clock;

// "Live", "Calm", "Still", "Off".
std::string_view backdrop_mode_name(game::BackdropMode mode);

// What one scene build hands back through its thread.
struct SceneJob;

// A running (or finished) build: its shared result and when it began.
struct BuildHandle {
  std::shared_ptr<SceneJob> job;
  BackdropClock::time_point started;
  bool finished() const;
};

struct PendingScene {
  BuildHandle handle;
  u64 scene = 0;
  u32 seed = 0;
};

enum class SceneState : u8 { NotStarted, Building, Ready, OwnGround };

// A screen rectangle in points (min x, min y, max x, max y).
struct ScreenRect {
  f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// One frame's input of the pacing (the window fills the first fields, the driver the reports).
struct BackdropInputs {
  f32 clock = 0;
  u8 step_downs = 0;
  u8 machine = 0;     // 0 pc, 1 laptop, 2 mobile, 3 budget
  u8 mode = 0;        // a BackdropMode
  u8 visibility = 0;  // 2 a match, 1 an online session or another menu page, 0 the home page
  u8 heat_known = 0;
  u8 heat_level = 0;
  u8 capped_30 = 0;
  u8 wake_flag = 0;
  u8 recent_input = 0;
  u8 transition = 0;
};

// The pacing of a frame.
struct BackdropPacing {
  u32 paced = 0;  // 1: the scene is redrawn at fps; 0: the last image holds
  u32 fps = 0;    // 0: every frame
  std::optional<std::chrono::milliseconds> ui_repaint;
  std::optional<std::chrono::milliseconds> wake;
  f32 motion = 0;  // the target of the world's speed
  friend bool operator==(const BackdropPacing&, const BackdropPacing&) = default;
};

// The backdrop's camera operator (see camera.h).
struct CameraState {
  u32 following = 0;
  u32 follow_id = 0;
  Point look;
  Point velocity;
  f32 lift = 0;
  u32 shot_id = 0;
  FrameParams from{{0, 0}, 1, 0, 0.84f};
  f32 blend_start = 0;
  FrameParams current{{0, 0}, 1, 0, 0.84f};
  u32 cut_id = 0;
  bool started = false;
};

struct RealmMarker {
  bool valid = false;
  u16 realm = 0;
  Point point;
};

// Starts a detached thread named "backdrop" that runs the job; the error when
// no thread could be made.
using ThreadSpawner = std::function<Result<void>(std::function<void()> job)>;
// Builds a scene (build_scene by default).
using SceneBuilder = std::function<Result<BuiltScene>(const std::filesystem::path& maps, u64 scene, u32 seed,
                                                      game::BackdropMode mode)>;

struct Backdrop {
  // Choices.
  std::optional<u64> scene_choice;
  std::optional<u32> seed_choice;
  std::filesystem::path maps_dir;
  game::BackdropMode mode = game::BackdropMode::Live;
  // The scene.
  SceneState state = SceneState::NotStarted;
  std::optional<BuildHandle> building;
  std::unique_ptr<BackdropWorld> world;
  std::optional<PendingScene> next_scene;
  u32 scenes_turned = 0;
  // The world's clock.
  f32 world_time = 0;
  f32 speed = 1;
  f32 scene_life = 0;
  f32 life_limit = std::numeric_limits<f32>::infinity();
  f32 dominance_time = 0;
  // Fades.
  bool drawn = false;
  f32 fade_in = 0;
  f32 fade_in_len = 0.8f;
  bool page_turn = false;
  f32 page_turn_progress = 0;
  // Clocks and step timing.
  f32 clock = 0;
  f32 held_time = 0;
  f32 heat_clock = 0;
  f32 since_scene_draw = 0;
  std::chrono::nanoseconds step_time{0};
  u32 steps = 0;
  // Pacing, heat and costs.
  std::optional<BackdropInputs> last_inputs;
  BackdropPacing pacing;
  bool heat_known = false;
  u8 heat_level = 0;
  bool hot = false;
  bool cool_timing = false;
  f32 cool_since = 0;
  bool heat_sampled = false;
  f32 heat_sampled_at = 0;
  f32 input_hold = 0;
  // While the Quit farewell runs: whether the scene fades out with it, and
  // the seconds since the quit.
  bool quit_fade = false;
  f32 quit_seconds = 0;
  f64 gpu_ms_sum = 0;
  u32 gpu_samples = 0;
  f64 cpu_ms_sum = 0;
  u32 cpu_samples = 0;
  f32 window_time = 0;
  f64 gpu_ms_total = 0;
  u32 gpu_total_samples = 0;
  u32 scene_draws = 0;
  u32 held_frames = 0;
  u8 step_downs = 0;
  bool gpu_timed = false;
  u8 machine = 0;
  u8 visibility = 0;
  // The screen.
  std::array<f32, 2> viewport{1600, 900};
  std::optional<ScreenRect> free_rect;
  std::vector<ScreenRect> panel_rects;
  u8 layout_class = 0;
  bool uploaded = false;  // the renderer holds this world's map
  // The camera and what the overlay reads of it.
  CameraState camera;
  std::optional<std::array<f32, 2>> framing_point;
  std::optional<render::Camera> view;
  std::optional<f32> leader_share;
  u8 beat = 4;
  f32 beat_time = 10;
  u8 prev_beat = 255;
  std::array<RealmMarker, 2> markers{};
  std::vector<u32> cards_seen;
  std::vector<u32> cards_offscreen;
  // The launch shot's phase: kind 0 none.
  u32 launch_kind = 0;
  f32 launch_seconds = 0;
  // How builds run: a named detached thread and build_scene, unless a test says otherwise.
  ThreadSpawner spawner;
  SceneBuilder builder;
};

// A new driver: every clock and fade at 0, speed 1, no life limit; OwnGround
// for Off, else NotStarted.
Backdrop backdrop_new(std::filesystem::path maps, game::BackdropMode mode, std::optional<u64> scene,
                      std::optional<u32> seed);
// Waits for every build that the named threads of the default spawner still
// run: the window's end calls it once its scenes are gone, so that no build
// outlives what it reads. Logs how long it waited, when it did.
void backdrop_join_builds();
// A mode from Settings: restarts the backdrop (nothing when it is the same).
void backdrop_set_mode(Backdrop& b, game::BackdropMode mode);
// A match or a replay takes the window: the scene is built again next time the menus show.
void backdrop_reset(Backdrop& b);
// Once a frame: builds, installs, steps and turns scenes; the frame's pacing.
BackdropPacing backdrop_update(Backdrop& b, BackdropInputs inputs, f32 frame_seconds);
// The launch shot's phase for the world's clock: the bomb beat's shot at the
// viewer while it runs (`bomb_launch_shot`), else none.
void note_launch_shot(Backdrop& b);
// Installs a built world with its clock at `start`.
void install_world(Backdrop& b, BackdropWorld world, f32 start);
// Starts the build of a scene on a thread.
Result<BuildHandle> spawn_scene_build(Backdrop& b, u64 scene, u32 seed);

// The four culture codes of the region slots of a scene and seed's deal.
std::array<u8, 4> cast_key(u64 scene, u32 seed);
// The clock's seed: the Unix seconds × 0x9e3779b9 ^ the nanoseconds.
u32 clock_seed();

// The pacing of a frame (pure).
BackdropPacing backdrop_pacing(const BackdropInputs& in);
// One heat sample.
void backdrop_heat(Backdrop& b, bool has_status, u8 status);
// The developer's stats line every 10 s; restarts the period.
std::optional<std::string> backdrop_stats_line(Backdrop& b);

}  // namespace wq::view::backdrop
