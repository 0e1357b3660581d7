#pragma once
// Map thumbnails: for a map name, one picture made from the map's smallest grid
// on first use and kept in the `Hud` with the map's facts. Land is coloured by
// height and dryness (the map's climate grid, else its latitudes), water by
// its distance to the shore; with the map's colour picture chosen, land takes
// the picture's colours. The longer side is at most 200 pixels and a small
// map is never enlarged.

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/map_thumbnail_record.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;

inline constexpr u32 THUMBNAIL_MAX_SIDE = 200;

// The picture's size for a grid of `width` x `height` tiles.
std::pair<u32, u32> thumbnail_size(u32 width, u32 height);
// How dry a row at a latitude (degrees) is: 0 at the equator and beyond 35
// degrees, highest in the desert belts.
f64 latitude_dryness(f64 latitude);
// How dry a tile of the climate grid's byte is (255 wettest).
f64 climate_dryness(u8 moisture);
// The colour of a tile by its terrain byte; `dryness` is used on land only.
std::array<u8, 3> thumbnail_tile_colour(u8 terrain, f64 dryness);

// The land's colour picture, `k` pixels a tile on each side.
struct ThumbnailColours {
  std::span<const u8> rgba;  // (width x k) x (height x k) x 4 bytes
  u32 k = 0;
};

struct ThumbnailInput {
  std::span<const u8> terrain;  // width x height bytes
  u32 width = 0;
  u32 height = 0;
  std::optional<std::span<const u8>> climate;  // width x height bytes
  std::optional<ThumbnailColours> colours;
  std::pair<f32, f32> latitudes{0, 0};  // of the top and bottom rows, degrees
};

struct ThumbnailPicture {
  u32 width = 0;
  u32 height = 0;
  std::vector<u8> rgba;
  friend bool operator==(const ThumbnailPicture&, const ThumbnailPicture&) = default;
};

// The picture: each pixel the average of the tile colours of its block. An
// input whose spans do not match its sizes, or of no tiles, gives none.
std::optional<ThumbnailPicture> thumbnail_picture(const ThumbnailInput& input);

// Reads a map folder's smallest grid, its climate grid and (with `colours`)
// its colour picture, each used only when its size fits the grid, and makes the
// picture; none when the grid cannot be read or is empty.
std::optional<ThumbnailPicture> folder_thumbnail(const std::filesystem::path& folder, bool colours,
                                                 std::pair<f32, f32> latitudes);

// Whether a map folder holds a colour picture ("colour.jpg" or "colour.png").
bool folder_has_colour_picture(const std::filesystem::path& folder);

// The colour-picture choice that applies to a map: its own when recorded,
// else the general one.
bool thumbnail_colour_choice(const Hud& hud, std::string_view map);

// The map's cached entry, made (or remade, when the choice that applies to the
// map changed) on this call; the texture is named "map_thumb_{map}". The
// reference is valid until the next call.
const MapThumbnail& map_thumbnail(ui::Context& ctx, Hud& hud, std::string_view map);

}  // namespace wq::hud
