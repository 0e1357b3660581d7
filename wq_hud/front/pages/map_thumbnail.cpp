#include "wq_hud/front/pages/map_thumbnail.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <system_error>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/maps/map_pictures.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/hud.h"
#include "wq_sim/map.h"
#include "wq_ui/gui/context.h"
#include "wq_view/view.h"

namespace wq::hud {
namespace {

constexpr std::array<u8, 3> SHORE_WATER{102, 171, 209};
constexpr std::array<u8, 3> OPEN_WATER{33, 82, 148};
constexpr std::array<u8, 3> HIGH_LAND{219, 199, 148};
constexpr u8 LAND = 0x80;
constexpr u8 LEVEL = 0x1F;

f64 smooth(f64 x) { return x * x * (3 - 2 * x); }

u8 shade_channel(f64 base, f64 gain, f64 d) {
  return static_cast<u8>(std::clamp(std::round(base + gain * d), 0.0, 255.0));
}

struct Sum {
  u64 r = 0, g = 0, b = 0;
  void add(std::array<u8, 3> c) {
    r += c[0];
    g += c[1];
    b += c[2];
  }
};

}  // namespace

std::pair<u32, u32> thumbnail_size(u32 width, u32 height) {
  const u32 side = std::max(width, height);
  if (side == 0) return {0, 0};
  const f64 f = std::min(static_cast<f64>(THUMBNAIL_MAX_SIDE) / side, 1.0);
  const auto fit = [&](u32 n) { return std::max<u32>(static_cast<u32>(std::round(n * f)), 1); };
  return {fit(width), fit(height)};
}

f64 latitude_dryness(f64 lat) {
  const f64 a = std::clamp((0.5 * std::cos(6 * lat * std::numbers::pi / 180) + 0.25) / 0.2, 0.0, 1.0);
  const f64 b = std::clamp((std::abs(lat) - 31) / 4, 0.0, 1.0);
  return (1 - smooth(b)) * (1 - smooth(a));
}

f64 climate_dryness(u8 c) { return 1 - smooth(std::clamp((c / 255.0 - 0.12) / 0.33, 0.0, 1.0)); }

std::array<u8, 3> thumbnail_tile_colour(u8 t, f64 d) {
  if ((t & LAND) == 0) return (t & LEVEL) < 10 ? SHORE_WATER : OPEN_WATER;
  const u8 h = t & LEVEL;
  if (h > 20) return HIGH_LAND;
  if (h >= 11) return {shade_channel(186, 36, d), shade_channel(176, 28, d), shade_channel(117, 39, d)};
  return {shade_channel(148, 66, d), shade_channel(176, 20, d), shade_channel(102, 44, d)};
}

std::optional<ThumbnailPicture> thumbnail_picture(const ThumbnailInput& in) {
  const u64 W = in.width, H = in.height;
  if (W == 0 || H == 0 || in.terrain.size() != W * H) return std::nullopt;
  const bool climate = in.climate && in.climate->size() == W * H;
  const u64 k = in.colours ? in.colours->k : 0;
  const bool colours = in.colours && k > 0 && in.colours->rgba.size() == W * k * H * k * 4;
  std::vector<f64> row_dry;
  if (!climate) {
    row_dry.resize(H);
    const f64 top = in.latitudes.first, bottom = in.latitudes.second;
    for (u64 y = 0; y < H; ++y)
      row_dry[y] = latitude_dryness(top + (bottom - top) * (static_cast<f64>(y) + 0.5) / static_cast<f64>(H));
  }
  auto tile = [&](u64 x, u64 y) -> std::array<u8, 3> {
    const u64 i = y * W + x;
    const u8 t = in.terrain[i];
    if ((t & LAND) != 0 && colours) {
      const u64 pw = W * k;
      Sum s;
      for (u64 py = y * k; py < (y + 1) * k; ++py)
        for (u64 px = x * k; px < (x + 1) * k; ++px) {
          const u8* p = &in.colours->rgba[(py * pw + px) * 4];
          s.add({p[0], p[1], p[2]});
        }
      const u64 n = k * k;
      return {static_cast<u8>(s.r / n), static_cast<u8>(s.g / n), static_cast<u8>(s.b / n)};
    }
    return thumbnail_tile_colour(t, climate ? climate_dryness((*in.climate)[i]) : row_dry[y]);
  };
  const auto [tw, th] = thumbnail_size(in.width, in.height);
  ThumbnailPicture out{tw, th, std::vector<u8>(usize{tw} * th * 4)};
  for (u64 y = 0; y < th; ++y) {
    const u64 y0 = H * y / th;
    const u64 y1 = std::min(std::max(H * (y + 1) / th, y0 + 1), H);
    for (u64 x = 0; x < tw; ++x) {
      const u64 x0 = W * x / tw;
      const u64 x1 = std::min(std::max(W * (x + 1) / tw, x0 + 1), W);
      Sum s;
      for (u64 sy = y0; sy < y1; ++sy)
        for (u64 sx = x0; sx < x1; ++sx) s.add(tile(sx, sy));
      const u64 n = (y1 - y0) * (x1 - x0);
      u8* p = &out.rgba[(y * tw + x) * 4];
      p[0] = static_cast<u8>(s.r / n);
      p[1] = static_cast<u8>(s.g / n);
      p[2] = static_cast<u8>(s.b / n);
      p[3] = 255;
    }
  }
  return out;
}

std::optional<ThumbnailPicture> folder_thumbnail(const std::filesystem::path& folder, bool colours,
                                                 std::pair<f32, f32> latitudes) {
  Result<sim::TileMap> grid = sim::load_map_grid(folder, sim::Resolution::Sixteenth);
  if (!grid || grid->width == 0 || grid->height == 0) return std::nullopt;
  const u64 tiles = u64{grid->width} * grid->height;
  ThumbnailInput in{.terrain = grid->terrain, .width = grid->width, .height = grid->height, .latitudes = latitudes};
  const std::optional<game::ClimateGrid> climate = game::read_climate_grid(folder);
  if (climate && u64{climate->width} * climate->height == tiles && climate->moisture.size() == tiles)
    in.climate = std::span<const u8>(climate->moisture);
  std::optional<game::ColourPicture> picture;
  if (colours) picture = game::read_colour_picture(folder);
  if (picture && picture->width % grid->width == 0) {
    const u32 k = picture->width / grid->width;
    if ((k == 2 || k == 4 || k == 8) && u64{picture->height} == u64{grid->height} * k)
      in.colours = ThumbnailColours{picture->rgba, k};
  }
  return thumbnail_picture(in);
}

bool folder_has_colour_picture(const std::filesystem::path& folder) {
  return game::map_colour_image(folder).has_value();
}

bool thumbnail_colour_choice(const Hud& hud, std::string_view map) {
  if (const auto it = hud.real_look.find(std::string(map)); it != hud.real_look.end()) return it->second;
  return hud.graphics.real_colours;
}

const MapThumbnail& map_thumbnail(ui::Context& ctx, Hud& hud, std::string_view map) {
  const bool choice = thumbnail_colour_choice(hud, map);
  if (const auto it = hud.map_thumbnails.find(map); it != hud.map_thumbnails.end() &&
                                                    it->second.uses_colour_picture == choice)
    return it->second;
  const SetupMapFacts& facts = setup_map_facts(hud, map);
  MapThumbnail entry{.display_name = facts.name, .grid_sizes = facts.sizes, .nation_count = facts.nations,
                     .uses_colour_picture = choice};
  if (game::is_map_folder_name(map)) {
    const std::filesystem::path folder = game::map_path(map);
    entry.has_colour_picture = folder_has_colour_picture(folder);
    if (const std::optional<ThumbnailPicture> picture = folder_thumbnail(folder, choice, view::map_latitudes(map))) {
      const Result<ui::TextureId> id = ctx.textures().load(fmt::format("map_thumb_{}", map), picture->width,
                                                           picture->height, picture->rgba, choice ? 2 : 1);
      if (id) entry.thumb_texture = ThumbTexture{*id, picture->width, picture->height};
      else log::warn("wq_hud::thumbnail", "map {}: {}", map, id.error().message());
    }
  }
  auto [it, _] = hud.map_thumbnails.insert_or_assign(std::string(map), std::move(entry));
  return it->second;
}

}  // namespace wq::hud
