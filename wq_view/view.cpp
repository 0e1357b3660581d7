// The view record and its life: construction around the renderer, the renderer's
// return, the palette, the realm tile list, silo rings and the effect census.

#include "wq_view/view.h"

#include <algorithm>

#include "wq_base/panic.h"
#include "wq_sim/game/match.h"
#include "wq_view/arrivals.h"
#include "wq_view/overlay_order.h"

namespace wq::view {

render::Renderer& View::gpu() {
  if (!renderer) panic(std::string(RENDERER_GONE));
  return *renderer;
}

const render::Renderer& View::gpu() const {
  if (!renderer) panic(std::string(RENDERER_GONE));
  return *renderer;
}

std::vector<std::array<f32, 4>> realm_palette(const sim::Match& match) {
  std::vector<std::array<f32, 4>> colours(std::max<usize>(match.players.size(), 1), std::array<f32, 4>{});
  for (usize id = 1; id < match.players.size(); ++id) colours[id] = ui::realm_colour(match.players[id]);
  return colours;
}

View new_view(render::Renderer renderer, const sim::Match& match) {
  const sim::TileMap& map = *match.map;
  // Risen islands are drawn as the sea they were until they rise on screen.
  std::vector<u8> copy;
  renderer.upload_map(map.width, map.height, effective_terrain(match, copy));
  View view;
  view.renderer = std::move(renderer);
  view.flag_map = new_flag_map(match);
  view.atlantis = build_atlantis_rise(match);
  view.gpu().set_closed_dark(match.settings.mode == sim::Mode::Neighbours);
  view.neighbours = build_neighbours_view(match);
  view.gpu().set_palette(realm_palette(match));
  view.flag_map.viewer = view.viewer;
  flag_map_start_passes(view.flag_map, match);
  update_flag_map(view, match);
  build_minimap(view, match);
  return view;
}

render::Renderer take_renderer(View& view) {
  render::Renderer r = std::move(view.gpu());
  view.renderer.reset();
  return r;
}

render::Vec3 ground_height_at(const View& view, f32 x, f32 z) {
  const render::Renderer& r = view.gpu();
  const f32 y = r.map ? render::ground_height(r.map->heightfield, x, z) : 0.0f;
  return {x, y, z};
}

void warm_up_orbit(View& view, const sim::Match& match, f32 now, f32 distance) {
  view.unit_scale = std::clamp(std::sqrt(distance / 22.0f), 1.6f, 4.0f);
  view.orbit.viewer = view.viewer;
  view.orbit.last_time = now - 3.0f;
  const OrbitGround ground = renderer_height_sampler(view.gpu());
  for (u32 d = 29; d >= 1; --d)
    advance_orbit(view.orbit, match, ground, now - 0.1f * static_cast<f32>(d), 1.0f, view.unit_scale);
}

void step_view_orbit(View& view, const sim::Match& match, f32 now) {
  view.orbit.viewer = view.viewer;
  const OrbitGround ground = renderer_height_sampler(view.gpu());
  advance_orbit(view.orbit, match, ground, now, 1.0f, view.unit_scale);
}

void set_realm_tiles(View& view, const sim::Match& match, bool on, u16 realm) {
  if (!on) {
    view.realm_tiles.reset();
    return;
  }
  const u32 count = realm < match.players.size() ? match.players[realm].tiles : 0;
  if (view.realm_tiles && view.realm_tiles->realm == realm && view.realm_tiles->count == count) return;
  RealmTiles list{.realm = realm, .count = count};
  const sim::TileMap& map = *match.map;
  for (u32 t = 0; t < map.tile_count(); ++t)
    if (map.is_land(t) && match.tile_owner[t] == realm) list.tiles.push_back(t);
  view.realm_tiles = std::move(list);
}

void mark_flag_tiles(View& view, std::span<const u32> tiles) {
  flag_map_mark_tiles(view.flag_map, view.realm_tiles ? std::span<const u32>(view.realm_tiles->tiles) : tiles);
}

void add_silo_ring(std::vector<SiloRing>& rings, f32 x, f32 z, std::array<f32, 3> colour, u32 tick) {
  std::erase_if(rings, [&](const SiloRing& r) { return std::abs(r.x - x) <= 0.5f && std::abs(r.z - z) <= 0.5f; });
  rings.push_back({std::nullopt, x, z, colour, tick});
  if (rings.size() > 12) rings.erase(rings.begin(), rings.end() - 12);
}

void push_silo_ring_for(View& view, const sim::Match& match, f32 x, f32 z, u16 realm) {
  if (realm >= match.players.size()) return;
  const ui::Rgba c = ui::realm_colour(match.players[realm]);
  add_silo_ring(view.silo_rings, x, z, {c[0], c[1], c[2]}, match.tick);
}

std::vector<std::pair<std::string, u64>> effect_census(const View& v) {
  std::vector<std::pair<std::string, u64>> out = {
      {"blasts", v.blasts.size()},
      {"bomb trails", v.bomb_trails.size()},
      {"silo rings", v.silo_rings.size()},
      {"warheads", v.warheads.size()},
      {"camera impulses", v.camera_impulses.size()},
      {"floaters", v.floaters.size()},
      {"ship sinkings", v.ship_sinkings.size()},
      {"trojan reveals", v.horse_marks.size()},
      {"oil slicks", v.oil_slicks.size()},
      {"poses", v.poses.size()},
      {"pop-ins", v.pop_ins.size()},
      {"attack fronts", v.attack_fronts.size()},
      {"gunfire", v.gunfire.size()},
      {"bombers", v.bombers.size()},
      {"bomb markers seen", v.bomb_markers_seen.size()},
      {"intercept shots", v.intercepts.shots.size()},
      {"intercept flak", v.intercepts.warhead_shots.size()},
  };
  flag_map_counts(v.flag_map, out);
  front_counts(v.fronts, out);
  wing_census(v.wings, out);
  orbit_census(v.orbit, out);
  return out;
}

}  // namespace wq::view
