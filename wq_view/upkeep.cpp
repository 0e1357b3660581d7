// The renderer's map textures and settings kept in step with the match and the
// graphics: flag uploads, the highlighted realm, the Atlantis rise, the climate,
// the latitudes and real colours, and the graphics applied in their fixed order.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <variant>

#include "wq_base/log.h"
#include "wq_game/frame_profile.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/maps/map_pictures.h"
#include "wq_render/terrain_patch.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_view/overlay_order.h"
#include "wq_view/view.h"

namespace wq::view {
namespace {

bool any_dirty(const FlagMap& fm) { return fm.rebuild_all || fm.dirty_flags.any || fm.dirty_owners.any; }

}  // namespace

bool update_flag_map(View& view, const sim::Match& match) {
  FlagMap& fm = view.flag_map;
  if (!any_dirty(fm)) return false;
  FlagUploads upload;
  {
    game::ScopeTimer stage(game::FrameStage::FlagBlocks);
    upload = take_flag_uploads(fm, match, view.packed_uploads ? 32 : 96);
  }
  game::ScopeTimer stage(game::FrameStage::FlagUpload);
  render::Renderer& r = view.gpu();
  if (std::holds_alternative<flag_upload::Nothing>(upload)) return false;
  if (std::holds_alternative<flag_upload::Full>(upload)) {
    r.upload_owner_rows(match.tile_owner);
    r.upload_flag_rows(fm.words);
    return true;
  }
  const auto& rects = std::get<flag_upload::Rects>(upload);
  if (view.packed_uploads) {
    r.upload_map_blocks(match.tile_owner, fm.words, rects.owners, rects.flags);
  } else {
    for (const render::TileRect& rect : rects.owners) r.upload_owner_rect(match.tile_owner, rect);
    for (const render::TileRect& rect : rects.flags) r.upload_flag_rect(fm.words, rect);
  }
  return !rects.owners.empty() || !rects.flags.empty();
}

bool set_flag_highlight(View& view, const sim::Match& match, bool on, u16 realm) {
  if ((on && view.highlight == realm) || (!view.highlight && !on)) return false;
  view.highlight = on ? std::optional<u16>(realm) : std::nullopt;
  if (view.flag_map.selected != view.highlight) {
    view.flag_map.selected = view.highlight;
    view.flag_map.rebuild_all = true;
  }
  return update_flag_map(view, match);
}

// ---- Atlantis

namespace {

// The outsider of a Neighbours match that rises from the sea: the first of its
// cast that comes on an island, when its record exists.
const sim::LiveOutsider* rising_outsider(const sim::Match& match) {
  if (match.settings.mode != sim::Mode::Neighbours || !match.settings.outsiders) return nullptr;
  const std::vector<sim::Outsider>& cast = match.settings.outsiders->cast;
  const auto it = std::find_if(cast.begin(), cast.end(), [](const sim::Outsider& o) {
    return std::holds_alternative<sim::entries::Island>(o.how.value);
  });
  const usize i = static_cast<usize>(it - cast.begin());
  if (it == cast.end() || i >= match.modes->outsider_state.size()) return nullptr;
  return &match.modes->outsider_state[i];
}

}  // namespace

std::optional<AtlantisRise> build_atlantis_rise(const sim::Match& match) {
  const sim::LiveOutsider* o = rising_outsider(match);
  if (o == nullptr || sim::outsider_home_tiles(*o).empty()) return std::nullopt;
  const std::vector<u32>& region = sim::outsider_home_tiles(*o);
  const sim::TileMap& map = *match.map;
  AtlantisRise rise;
  // The map holds the risen bytes; the match keeps the ones from before until
  // the island's outsider arrives. The view keeps its own copy from here on.
  for (const AreaTile& a : area_tiles_with_terrain(match.risen_tiles, map))
    rise.patches.push_back({a.tile, a.tag, a.terrain});
  if (!rise.patches.empty()) {
    u32 first = UINT32_MAX, last = 0;
    for (const TerrainPatch& p : rise.patches) {
      first = std::min(first, p.tile / map.width);
      last = std::max(last, p.tile / map.width);
    }
    rise.rows = {first, last + 1};
  }
  const auto centre_of = [&](u32 t) {
    return std::pair{static_cast<f32>(t % map.width) + 0.5f, static_cast<f32>(t / map.width) + 0.5f};
  };
  const std::vector<u32>& sites = sim::outsider_sites(*o);
  if (!sites.empty()) {
    rise.centre = centre_of(sites.front());
  } else {
    f64 x = 0, z = 0;
    for (u32 t : region) {
      x += centre_of(t).first;
      z += centre_of(t).second;
    }
    const f64 n = static_cast<f64>(region.size());
    rise.centre = {static_cast<f32>(x / n), static_cast<f32>(z / n)};
  }
  rise.radius = std::max(std::sqrt(static_cast<f32>(region.size()) / std::numbers::pi_v<f32>), 1.0f);
  rise.arrival_tick = o->arrival_tick;
  rise.realm = o->realm;
  rise.high_points = area_marker_tiles(map, region);
  rise.step = rise.patches.empty() ? 6 : 0;
  return rise;
}

u8 wanted_rise_step(const AtlantisRise& rise, u32 tick) {
  if (tick < rise.arrival_tick) return 0;
  return static_cast<u8>(std::min<u32>((tick - rise.arrival_tick) / 10 + 1, 6));
}

std::vector<u8> atlantis_patch_bytes(const AtlantisRise& rise, std::span<const u8> map_bytes, u8 step) {
  std::vector<u8> bytes(map_bytes.begin(), map_bytes.end());
  for (const TerrainPatch& p : rise.patches) {
    if (p.tile >= bytes.size()) continue;
    u8 b = p.risen;
    if (step == 0) {
      b = p.sunken;
    } else if (step < 6 && (p.risen & 0x80) != 0) {
      const u32 k = step <= 2 ? 2 : step;
      const u32 height = p.risen & 0x1F;
      b = static_cast<u8>((p.risen & 0xE0) | std::max<u32>((k * height + 5) / 6, 1));
    }
    bytes[p.tile] = b;
  }
  return bytes;
}

bool atlantis_rise_step(View& view, const sim::Match& match) {
  if (!view.atlantis || view.atlantis->patches.empty()) return false;
  AtlantisRise& rise = *view.atlantis;
  const u8 step = wanted_rise_step(rise, match.tick);
  if (step == rise.step) return false;
  const auto start = std::chrono::steady_clock::now();
  const render::TerrainPatch done = render::apply_terrain_patch(
      view.gpu(), atlantis_patch_bytes(rise, match.map->terrain, step), rise.rows.first, rise.rows.second);
  const f64 ms = std::chrono::duration<f64, std::milli>(std::chrono::steady_clock::now() - start).count();
  const auto area = [](bool changed, const render::TileRect& r) {
    return changed ? u64{r.x1 - r.x0} * (r.y1 - r.y0) : u64{0};
  };
  log::info(LOG_VIEW,
            "Atlantis rises: step {} of 6 at tick {}, the terrain patched in {:.1f} ms ({} x {} map; heights {}, shore {}, "
            "{} chunks)",
            step, match.tick, ms, match.map->width, match.map->height, area(done.heights_changed, done.heights),
            area(done.coast_changed, done.shore), done.chunks_refreshed);
  rise.step = step;
  return true;
}

bool refresh_atlantis_and_flags(View& view, const sim::Match& match) {
  const bool rise = atlantis_rise_step(view, match);
  const bool flags = update_flag_map(view, match);
  if (rise || flags) view.gpu().flush_map_uploads();
  return rise || flags;
}

// ---- climate and colours

std::pair<f32, f32> map_latitudes(std::string_view name) {
  struct Row {
    std::string_view name;
    f32 top, bottom;
  };
  static constexpr Row TABLE[] = {
      {"usa", 50.3f, 25.4f},
      {"world", 83.3f, -79.9f},
      {"egypt", 32.0f, 21.8f},
      {"europe", 71.3f, 30.1f},
      {"greece", 41.9f, 34.7f},
      {"blacksea", 49.2f, 38.7f},
      {"britannia", 59.5f, 49.9f},
      {"yugoslavia", 47.1f, 40.7f},
      {"switzerland", 47.8f, 45.8f},
      {"campaign_isles", 49.4f, 45.6f},
      {"campaign_valley", 48.4f, 46.6f},
      {"campaign_homeland", 49.4f, 46.3f},
      {"campaign_continent", 53.0f, 45.0f},
      {"switzerlandneighbours", 48.0f, 45.7f},
  };
  for (const Row& r : TABLE)
    if (r.name == name) return {r.top, r.bottom};
  return {62.0f, 28.0f};
}

void load_real_colours(render::Renderer& renderer, const std::string& map_name, std::span<const u32> region) {
  std::optional<game::ColourPicture> picture = game::read_colour_picture(game::map_path(map_name));
  if (!picture || !renderer.map) {
    renderer.set_colour_map(std::nullopt, 0.5f);
    return;
  }
  if (!region.empty()) {
    // The region's tiles are on the match's grid; the picture covers the same map.
    const u32 w = renderer.map->width, h = renderer.map->height;
    const f32 per_tile = static_cast<f32>(picture->width) / static_cast<f32>(std::max(w, 1u));
    game::ColourPicture& p = *picture;
    const f32 kept = p.pixels_per_tile;
    p.pixels_per_tile = per_tile;
    game::clear_picture_tiles(p, w, h, region);
    p.pixels_per_tile = kept;
  }
  const f32 texels_per_tile = static_cast<f32>(picture->width) / static_cast<f32>(std::max(renderer.map->width, 1u));
  renderer.set_colour_map(render::MapPicture{picture->width, picture->height, picture->rgba}, texels_per_tile);
}

void load_climate(View& view, const sim::Match& match, const std::string& map_name, u8 look) {
  // The rising outsider's region, in a Neighbours match.
  const sim::LiveOutsider* rising = rising_outsider(match);
  const std::vector<u32> region = rising != nullptr ? sim::outsider_home_tiles(*rising) : std::vector<u32>{};
  render::Renderer& r = view.gpu();
  const auto [top, bottom] = map_latitudes(map_name);
  r.set_latitudes(top, bottom);
  const std::optional<game::ClimateGrid> grid = game::read_climate_grid(game::map_path(map_name));
  r.set_climate(grid ? std::optional(render::MapClimate{grid->width, grid->height, grid->moisture}) : std::nullopt);
  load_real_colours(r, map_name, region);
  view.climate = ClimateRecord{map_name, match.map->width, match.map->height, region};
  view.look_override = look;
}

// ---- graphics

void apply_graphics(View& view, const render::GpuHandles& gpu, ViewGraphics& s) {
  render::Renderer& r = view.gpu();
  r.load_meshes(s.model_detail != 0);
  r.shadows = s.renderer_switch != 0;
  s.antialias = r.set_antialias(gpu.adapter, s.antialias != 0) ? 1 : 0;
  r.set_realistic_look((view.look_override != 2 ? view.look_override : s.look) != 0);
  s.render_scale = r.set_render_scale(s.render_scale);
  r.set_terrain_style(s.terrain_style);
  r.set_one_tap_blit(s.one_tap_blit != 0);
  r.pixel_budget = s.shadow_budget != 0 ? 1'152'000u : 0u;
  static constexpr f32 LEVELS[] = {0, 1, 2, 4, 6};
  r.lod_tolerance = LEVELS[std::min<u8>(s.renderer_level, 4)];
  r.set_ground_detail(s.ground_detail);
  if (r.map && r.colour_map_wants_reload() && view.climate)
    load_real_colours(r, view.climate->map, view.climate->region);
  // The world fronts take their factor from the battle density.
  static constexpr f32 DENSITY[] = {0.3f, 1.0f, 1.6f};
  view.fronts.density = DENSITY[std::min<u8>(s.fronts_level, 2)];
  view.graphics = s;
}

}  // namespace wq::view
