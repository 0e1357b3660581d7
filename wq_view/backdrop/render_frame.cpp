#include "wq_view/backdrop/render_frame.h"

#include <cmath>
#include <vector>

#include "wq_base/numeric.h"
#include "wq_render/renderer.h"
#include "wq_view/backdrop/camera.h"
#include "wq_view/backdrop/incoming_shot.h"
#include "wq_view/backdrop/stage_draw.h"
#include "wq_view/view.h"

namespace wq::view::backdrop {

namespace {

struct LayoutRow {
  f32 distance, model, pixel;
};

LayoutRow layout_row(u8 layout_class) {
  switch (layout_class) {
    case 1: return {60, 1.7f, 3.0f};
    case 2: return {66, 1.5f, 3.0f};
    default: return {72, 1.25f, 2.5f};
  }
}

void upload_whole_map(BackdropWorld& w, render::Renderer& r) {
  r.upload_map(w.width, w.height, w.tiles);
  std::vector<std::array<f32, 4>> palette{{0, 0, 0, 0}};
  for (const BackdropRealm& realm : w.realms) palette.push_back({realm.colour[0], realm.colour[1], realm.colour[2], 1.0f});
  r.set_palette(palette);
  const BackdropScene& scene = backdrop_scene(w.scene);
  const auto [top, bottom] = map_latitudes(scene.map);
  const f32 rows = static_cast<f32>(std::max<u32>(w.map_rows, 1));
  const f32 y0 = static_cast<f32>(scene.crop.y);
  r.set_latitudes(top + y0 * (bottom - top) / rows, top + (y0 + 400.0f) * (bottom - top) / rows);
  r.set_climate(std::nullopt);
  r.set_colour_map(std::nullopt, 0.5f);
  r.art_pixel_size = 0;
  r.upload_owner_rows(w.owner);
  r.upload_flag_rows(w.marks);
  w.dirty.valid = false;
}

}  // namespace

StageParams stage_params(u8 layout_class, f32 units_per_pixel, bool high) {
  const LayoutRow row = layout_row(layout_class);
  return {row.distance / 60.0f * row.model, units_per_pixel * row.pixel, high};
}

render::Camera launch_shot(u32 kind, f32 seconds, f32 scale, const render::Camera& camera,
                           std::vector<render::Instance>& instances) {
  if (kind != 1) return camera;
  return backdrop_incoming_shot(camera, seconds, scale, instances);
}

u32 backdrop_frame_tick(f32 world_time, u32 world_tick) {
  const u32 clock = sat_cast<u32>(std::floor((world_time + 6.0f) * 10.0f)) + 60;
  return std::max(clock, 2 * world_tick + 60);
}

std::optional<BackdropFrame> backdrop_render_frame(Backdrop& b, render::Renderer& renderer, bool force_upload) {
  if (b.state != SceneState::Ready || !b.world) return std::nullopt;
  BackdropWorld& w = *b.world;
  if (force_upload) b.uploaded = false;
  if (b.uploaded) {
    if (w.dirty.valid) {
      w.dirty.valid = false;
      const render::TileRect rect{w.dirty.x0, w.dirty.y0, w.dirty.x1, w.dirty.y1};
      renderer.upload_owner_rect(w.owner, rect);
      renderer.upload_flag_rect(w.marks, rect);
    }
  } else {
    upload_whole_map(w, renderer);
    b.uploaded = true;
  }
  if ((b.machine == 2 || b.machine == 3) && renderer.render_scale < 1.0f) {
    const f32 cap = b.machine == 2 ? 0.6f : 0.4f;
    if (renderer.render_scale > cap) renderer.set_render_scale(cap);
    renderer.shadows = false;
  }
  const LayoutRow row = layout_row(b.layout_class);
  const render::Camera camera = b.view ? *b.view : backdrop_camera(b.camera, w, b.world_time, row.distance, std::nullopt);
  const u32 vw = sat_cast<u32>(std::round(b.viewport[0])), vh = sat_cast<u32>(std::round(b.viewport[1]));
  const StageParams params = stage_params(b.layout_class, render::units_per_pixel(camera, vw, vh), renderer.high_detail);
  std::vector<render::Instance> instances;
  std::vector<render::WorldLine> lines;
  push_stage_instances(w, b.world_time, params, instances, lines);
  const render::Camera shot = launch_shot(b.launch_kind, b.launch_seconds, params.size, camera, instances);
  renderer.set_instances(instances);
  renderer.set_lines(lines);
  return BackdropFrame{shot, b.world_time, backdrop_frame_tick(b.world_time, w.tick)};
}

}  // namespace wq::view::backdrop
