#pragma once
// The state of one capture run that every step and every staged scene works on
// by reference: the GPU, the world (the window's match session: the match, its
// view with the renderer, the replay played back, the pending orders and the
// queued sounds), the HUD and the muted sound engine, the framed camera, the
// seat, the HUD player, the selected unit, the hull pin, the capture size and
// the machine tier. Main thread only; nothing of it outlives the run.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_app/captures/scene_support.h"
#include "wq_app/captures/war_scenes.h"
#include "wq_app/cli/options.h"
#include "wq_app/window/session.h"
#include "wq_app/window/sound.h"
#include "wq_game/setup/graphics_choices.h"
#include "wq_hud/hud.h"
#include "wq_render/camera.h"
#include "wq_render/capture.h"
#include "wq_render/gpu.h"
#include "wq_sim/game/unit.h"

namespace wq::view::backdrop {
struct Backdrop;
}  // namespace wq::view::backdrop

namespace wq::app {

// The sun of every capture frame, as the window's.
inline constexpr render::Vec3 CAPTURE_SUN{-0.5f, 0.8f, -0.35f};

// A fighter flight a staged air scene put into the match: its slot and the
// state it was staged with, given back to it after every later tick.
struct StagedFlight {
  u32 slot = 0;
  sim::UnitData::Fighter state;
};

struct CaptureWorld {
  const render::GpuHandles* gpu = nullptr;
  std::unique_ptr<MatchSession> session;
  hud::Hud hud;
  WindowAudio audio;
  // The framed camera and the match tick it was framed at.
  render::Camera camera;
  u32 camera_tick = 0;
  // Whose eyes the interface looks through: the seat a stager (or the culture
  // rule) asks for, the HUD player settled from it, and the attacker of a
  // framed front.
  std::optional<u16> seat;
  std::optional<u16> hud_player;
  std::optional<u16> framed_attacker;
  // A staging's failed fixture check: the run ends with it as its error.
  std::optional<std::string> staging_fault;
  std::optional<u32> selected_unit;  // a unit slot whose card the HUD shows
  std::optional<u32> hull_pin;       // a tile a staged Wanderburg is held on
  std::vector<StagedFlight> staged_flights;
  // What the staged spearhead had to take, for every animation frame to report.
  std::optional<SpearheadTally> spearhead_tally;
  // What the staged breach had to take, reported the same way.
  std::optional<BreachTally> breach_tally;
  // The staged hull's march of `--route`, which the animation strip's ticks hold it to.
  std::optional<RouteState> route_plan;
  HullWatch hull_watch;  // what its ticks watch: `--bombs` on that march
  game::GpuTier tier = game::GpuTier::Pc;
  std::pair<u32, u32> size{1600, 900};  // the capture in pixels
  std::optional<render::CaptureTarget> target;
  std::string map_name;
  // The menu backdrop behind a front-end page, when one was built for it.
  std::shared_ptr<view::backdrop::Backdrop> backdrop;
  sim::Resolution res = sim::Resolution::Full;
  // Where the run's lines go (standard output in the executable); each is
  // handed over without its line end.
  std::function<void(std::string_view)> out;

  // Prints one line.
  void say(std::string_view line) const {
    if (out) out(line);
  }

  sim::Match& match() { return session->match; }
  const sim::Match& match() const { return session->match; }
  view::View& view() { return session->view; }
  const view::View& view() const { return session->view; }
};

// A capture's world made from a map and settings alone: the renderer for the
// colour format (the default graphics), the match built from them and the view
// around both; the match's refusal of the settings is its error.
Result<std::unique_ptr<MatchSession>> build_capture_world(const render::GpuHandles& gpu, render::gpu::TextureFormat format,
                                                         sim::TileMap map, sim::Settings settings);

// The capture size: `--size`, or with `--phone WxH@D` round(W × D) by round(H × D).
std::pair<u32, u32> capture_size(const Options& options);
// The capture size refused before anything is drawn when a side is larger than
// the device draws: "--size {W}x{H} is larger than this device draws: at most
// {N} pixels a side".
Result<void> check_capture_size(const Options& options, const render::GpuHandles& gpu);

// A line printer of the world, for the stagers that take one.
std::function<void(std::string_view)> say_of(const CaptureWorld& world);

// One tick of a capture: the match advanced by exactly 0.1 s on an empty clock
// (the pending orders, or the replay's line, go to the step; the tick's events
// to the HUD feed and the view; its sounds queued), the hook after it.
void capture_tick(CaptureWorld& world, const std::function<void(MatchSession&, std::span<const sim::Event>)>& hook = {});
// The same tick with the two clock values the view and the HUD take (the view
// clock and the time since the main frame), for the animation frames.
void capture_tick(CaptureWorld& world, f32 view_time, f32 hud_time,
                  const std::function<void(MatchSession&, std::span<const sim::Event>)>& hook);

// That tick of a match session with the HUD and the audio engine it reports
// to; the view's map uploads go to the GPU when one is given.
void session_tick(MatchSession& session, hud::Hud& hud, WindowAudio& audio, const render::GpuHandles* gpu,
                  f32 view_time = 0, f32 hud_time = 0,
                  const std::function<void(MatchSession&, std::span<const sim::Event>)>& hook = {});

// The orbit layer's step after a tick, at the game time of the match's tick
// (tick × 0.1 s): its rockets, satellites and beams follow the match.
void orbit_step(CaptureWorld& world);

// The tile under the camera target: x and z cut to whole numbers (saturating;
// not a number is 0); none when either is negative or off the map.
std::optional<u32> framed_tile(const sim::Match& match, const render::Camera& camera);

// The tile of a pair of coordinates, when both lie on the map.
std::optional<u32> tile_on_map(const sim::Match& match, TileXY at);

// Moves the camera to a stager's point: the target (x, the ground height, z)
// and the distance, yaw and pitch kept; the view's own focus follows.
void move_capture_camera(CaptureWorld& world, f32 x, f32 z, f32 distance);

}  // namespace wq::app
