#include "wq_app/captures/capture_world.h"

#include <cmath>

#include <fmt/format.h>

#include "wq_app/window/start.h"
#include "wq_app/window/worldrenderer.h"
#include "wq_sim/setup/settings.h"
#include "wq_base/numeric.h"
#include "wq_view/orbit/orbit.h"
#include "wq_view/view.h"

namespace wq::app {

Result<std::unique_ptr<MatchSession>> build_capture_world(const render::GpuHandles& gpu, render::gpu::TextureFormat format,
                                                         sim::TileMap map, sim::Settings settings) {
  sim::Match match =
      WQ_TRY(sim::build_match(std::make_shared<const sim::TileMap>(std::move(map)), std::move(settings)));
  const RendererThreadInput input{.gpu = gpu,
                                  .surface_format = format,
                                  .pipeline_cache = std::nullopt,
                                  .settings = render_settings(game::GraphicsChoices{})};
  return new_match_session(renderer_thread_main(input), std::move(match), std::nullopt);
}

std::pair<u32, u32> capture_size(const Options& o) { return o.phone ? phone_pixels(*o.phone) : o.size; }

Result<void> check_capture_size(const Options& o, const render::GpuHandles& gpu) {
  const auto [width, height] = capture_size(o);
  const u32 most = gpu.device.limits().max_texture_dimension_2d;
  if (width <= most && height <= most) return {};
  return fail(fmt::format("{} {}x{} is larger than this device draws: at most {} pixels a side",
                          o.phone ? "--phone gives" : "--size", width, height, most));
}

std::function<void(std::string_view)> say_of(const CaptureWorld& w) {
  return [&w](std::string_view line) { w.say(line); };
}

void capture_tick(CaptureWorld& w, const std::function<void(MatchSession&, std::span<const sim::Event>)>& hook) {
  capture_tick(w, 0.0f, 0.0f, hook);
}

void capture_tick(CaptureWorld& w, f32 view_time, f32 hud_time,
                  const std::function<void(MatchSession&, std::span<const sim::Event>)>& hook) {
  session_tick(*w.session, w.hud, w.audio, w.gpu, view_time, hud_time, hook);
}

void session_tick(MatchSession& s, hud::Hud& hud, WindowAudio& audio, const render::GpuHandles* gpu, f32 view_time,
                  f32 hud_time, const std::function<void(MatchSession&, std::span<const sim::Event>)>& hook) {
  // One tick on an empty clock, whatever the clock held before.
  s.tick_clock = 0;
  const AdvanceServices services{.hud = &hud, .audio = &audio, .after_tick = hook};
  advance_match(s, TICK_SECONDS, view_time, hud_time, services);
  // The view's upkeep of the tick: the Atlantis rise and the flag map's
  // blocks, their tile rectangles submitted and the device polled.
  if (view::refresh_atlantis_and_flags(s.view, s.match) && gpu) (void)gpu->device.poll(render::gpu::Maintain::Poll);
}

void orbit_step(CaptureWorld& w) {
  view::View& v = w.view();
  const sim::Match& m = w.match();
  view::advance_orbit(v.orbit, m, [&v](f32 x, f32 z) { return view::ground_height_at(v, x, z).y; },
                      static_cast<f32>(m.tick) * TICK_SECONDS, 1.0f, v.unit_scale);
}

std::optional<u32> framed_tile(const sim::Match& match, const render::Camera& camera) {
  const i32 x = sat_cast<i32>(camera.target.x), z = sat_cast<i32>(camera.target.z);
  const sim::TileMap& map = *match.map;
  if (x < 0 || z < 0 || static_cast<u32>(x) >= map.width || static_cast<u32>(z) >= map.height) return std::nullopt;
  return static_cast<u32>(x) + static_cast<u32>(z) * map.width;
}

std::optional<u32> tile_on_map(const sim::Match& match, TileXY at) {
  const sim::TileMap& map = *match.map;
  if (at.x < 0 || at.y < 0 || static_cast<u32>(at.x) >= map.width || static_cast<u32>(at.y) >= map.height)
    return std::nullopt;
  return static_cast<u32>(at.x) + static_cast<u32>(at.y) * map.width;
}

void move_capture_camera(CaptureWorld& w, f32 x, f32 z, f32 distance) {
  w.camera.target = view::ground_height_at(w.view(), x, z);
  w.camera.distance = distance;
  w.view().front_focus = {x, z};
  w.view().fronts.camera_distance = distance;
}

}  // namespace wq::app
