#include "wq_app/window/projections.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <tuple>

#include "wq_hud/feed_record.h"
#include "wq_sim/game/border.h"

namespace wq::app {
namespace {

// A world point through the view-projection; none behind the camera.
std::optional<render::ScreenPoint> project_point(const CameraView& c, render::Vec3 p) {
  const auto& m = c.view_proj;
  const f32 cx = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  const f32 cy = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  const f32 cw = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  if (!(cw > 1e-6f)) return std::nullopt;
  return render::ScreenPoint{(1.0f + cx / cw) / 2.0f * static_cast<f32>(c.width),
                             (1.0f - cy / cw) / 2.0f * static_cast<f32>(c.height)};
}

// The coordinates that a flying unit carries itself.
std::optional<std::pair<f32, f32>> flight_point(const sim::Unit& unit) {
  std::optional<std::pair<f32, f32>> out;
  auto take = [&](const auto* d) {
    if (d != nullptr) out = {static_cast<f32>(d->x), static_cast<f32>(d->y)};
  };
  take(unit.data.get_if<sim::UnitData::Satellite>());
  take(unit.data.get_if<sim::UnitData::Fighter>());
  take(unit.data.get_if<sim::UnitData::TradePlane>());
  take(unit.data.get_if<sim::UnitData::Nuke>());
  take(unit.data.get_if<sim::UnitData::Shell>());
  return out;
}

}  // namespace

CameraView camera_view(const render::Camera& camera, u32 width, u32 height) {
  return {render::view_proj(camera, width, height).matrix, width, height};
}

std::optional<render::ScreenPoint> world_to_screen(const CameraView& c, render::Vec3 point) {
  return project_point(c, point);
}

render::Vec3 ground_point(const view::View& view, f32 x, f32 z) { return view::ground_height_at(view, x, z); }

std::optional<render::ScreenPoint> ground_to_screen(const view::View& view, const CameraView& c, f32 x, f32 z) {
  return project_point(c, ground_point(view, x, z));
}

std::optional<render::ScreenPoint> ground_point_to_screen(const view::View& view, const render::Camera& camera,
                                                          u32 width, u32 height, f32 x, f32 z) {
  return render::project_to_screen(camera, width, height, ground_point(view, x, z));
}

std::optional<render::ScreenPoint> tile_to_screen(const view::View& view, const render::Camera& camera,
                                                  u32 width, u32 height, u32 tile) {
  const u32 w = view.gpu().map ? view.gpu().map->width : 0;
  if (w == 0) return std::nullopt;
  return ground_point_to_screen(view, camera, width, height, static_cast<f32>(tile % w) + 0.5f,
                                static_cast<f32>(tile / w) + 0.5f);
}

std::optional<render::ScreenPoint> unit_screen_point(const view::View& view, const sim::Match& match,
                                                     const render::Camera& camera, u32 width, u32 height,
                                                     const sim::Unit& unit, u32 id) {
  const sim::TileMap& map = *match.map;
  auto [x, z] = hud::tile_centre(map.width, unit.tile);
  if (const auto pose = view.poses.find(id); pose != view.poses.end()) {
    x = pose->second.x, z = pose->second.z;
  } else if (const auto at = flight_point(unit)) {
    std::tie(x, z) = *at;
  }
  return ground_point_to_screen(view, camera, width, height, x, z);
}

std::optional<u32> unit_at_screen_point(const view::View& view, const sim::Match& match,
                                        const render::Camera& camera, u32 width, u32 height, f32 px, f32 py,
                                        f32 reach) {
  std::optional<std::pair<f32, u32>> best;  // distance, id
  for (usize slot = 0; slot < match.units.size(); ++slot) {
    const sim::Unit& u = match.units[slot];
    if (!u.alive || u.owner == 0) continue;
    const u32 id = sim::unit_id_of(match, static_cast<u32>(slot));
    const auto p = unit_screen_point(view, match, camera, width, height, u, id);
    if (!p) continue;
    const f32 d = std::hypot(p->x - px, p->y - py);
    if (d <= reach && (!best || d < best->first || (d == best->first && id < best->second))) best = {d, id};
  }
  if (!best) return std::nullopt;
  return best->second;
}

std::optional<OffCentre> screen_offcentre(const view::View& view, const CameraView& c, f32 x, f32 z) {
  const f32 e = static_cast<f32>(c.width) / 2.0f, f = static_cast<f32>(c.height) / 2.0f;
  if (!(e > 0) || !(f > 0)) return std::nullopt;
  const auto s = ground_to_screen(view, c, x, z);
  if (!s) return std::nullopt;
  return OffCentre{std::max(std::abs(s->x - e) / e, std::abs(s->y - f) / f), std::clamp((s->x - e) / e, -1.0f, 1.0f)};
}

std::optional<ScreenDisc> screen_disc(const view::View& view, const CameraView& c, render::Vec3 offset, f32 u, f32 x,
                                      f32 z) {
  auto project = [&](f32 px, f32 pz) {
    const render::Vec3 g = ground_point(view, px, pz);
    return project_point(c, {g.x + offset.x, g.y + offset.y, g.z + offset.z});
  };
  const auto s = project(x, z);
  const f32 w = static_cast<f32>(c.width), h = static_cast<f32>(c.height);
  if (!s || s->x < -96.0f || s->y < -96.0f || s->x > w + 96.0f || s->y > h + 96.0f) return std::nullopt;
  f32 tallest = 0.0f;
  const std::array<std::pair<f32, f32>, 4> around{{{x + u, z}, {x - u, z}, {x, z + u}, {x, z - u}}};
  for (const auto& [px, pz] : around)
    if (const auto q = project(px, pz)) tallest = std::max(tallest, s->y - q->y);
  return ScreenDisc{s->x, s->y, tallest};
}

std::optional<render::GroundPoint> ground_under_pointer(const view::View& view, const render::Camera& camera, u32 width,
                                                        u32 height, f32 scale, f32 pointer_x, f32 pointer_y) {
  const render::Renderer& r = view.gpu();
  if (!r.map) return std::nullopt;
  return render::pick_ground(r.map->heightfield, camera, width, height, pointer_x * scale, pointer_y * scale);
}

std::pair<f64, u32> measure_frames(render::Renderer& renderer, const render::FrameTarget& target,
                                   const render::FrameView& frame, u32 n) {
  const auto start = std::chrono::steady_clock::now();
  for (u32 i = 0; i < n; ++i) {
    render::gpu::CommandEncoder encoder = renderer.device.create_command_encoder("measured frame");
    renderer.render_scene(encoder, target, frame);
    renderer.queue.submit(encoder.finish());
  }
  (void)renderer.device.poll(render::gpu::Maintain::Wait);
  const f64 ms = std::chrono::duration<f64, std::milli>(std::chrono::steady_clock::now() - start).count();
  return {ms / std::max(n, 1u), n};
}

}  // namespace wq::app
