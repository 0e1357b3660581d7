#include "wq_game/maps/map_pictures.h"

#include <fstream>
#include <iterator>
#include <system_error>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include "wq_base/files.h"
#include "wq_base/json.h"
#include "wq_sim/map.h"

namespace wq::game {
namespace {

namespace fs = std::filesystem;

std::optional<std::vector<u8>> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The file exists and holds exactly `bytes` bytes.
bool file_of_size(const fs::path& path, u64 bytes) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  return !ec && size == bytes;
}

// The width and height of one grid entry of the folder's manifest.json
// ("map" or "map16x"), each a whole non-negative number below 2^32. Only that
// entry is looked at: a manifest that the map loader refuses for another key
// still sizes its pictures.
std::optional<std::pair<u32, u32>> manifest_grid(const fs::path& folder, std::string_view key) {
  auto bytes = read_regular_file(folder / "manifest.json", sim::MANIFEST_MAX_BYTES);
  if (!bytes) return std::nullopt;
  auto root = json::parse_tree(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!root) return std::nullopt;
  const json::Value* grid = root->find(key);
  if (grid == nullptr) return std::nullopt;
  const auto side = [&](std::string_view name) -> std::optional<u32> {
    const json::Value* v = grid->find(name);
    const json::Number* n = v ? v->as_number() : nullptr;
    if (n == nullptr || n->kind != json::Number::Kind::PosInt || n->u > UINT32_MAX) return std::nullopt;
    return static_cast<u32>(n->u);
  };
  const std::optional<u32> w = side("width"), h = side("height");
  if (!w || !h) return std::nullopt;
  return std::pair{*w, *h};
}

}  // namespace

std::optional<ClimateGrid> read_climate_grid(const fs::path& folder) {
  const auto dims = manifest_grid(folder, "map16x");
  if (!dims) return std::nullopt;
  const auto [w, h] = *dims;
  const u64 cells = u64{w} * h;
  if (cells == 0 || !file_of_size(folder / "map16x.bin", cells)) return std::nullopt;
  std::optional<std::vector<u8>> bytes = read_file(folder / "climate.bin");
  if (!bytes || bytes->size() != cells) return std::nullopt;
  return ClimateGrid{std::move(*bytes), w, h};
}

std::optional<fs::path> map_colour_image(const fs::path& map_folder) {
  for (const char* name : {"colour.jpg", "colour.png"}) {
    std::error_code ec;
    fs::path p = map_folder / name;
    if (fs::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

std::optional<ColourPicture> read_colour_picture(const fs::path& folder) {
  const auto dims = manifest_grid(folder, "map");
  if (!dims) return std::nullopt;
  const auto [grid_w, grid_h] = *dims;
  if (grid_w == 0 || grid_h == 0 || !file_of_size(folder / "map.bin", u64{grid_w} * grid_h)) return std::nullopt;
  const std::optional<fs::path> file = map_colour_image(folder);
  if (!file) return std::nullopt;
  std::optional<std::vector<u8>> bytes = read_file(*file);
  if (!bytes || bytes->empty() || bytes->size() > static_cast<usize>(INT32_MAX)) return std::nullopt;
  int w = 0, h = 0, n = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &n, 4);
  if (pixels == nullptr) return std::nullopt;
  ColourPicture picture;
  picture.width = static_cast<u32>(w);
  picture.height = static_cast<u32>(h);
  picture.rgba.assign(pixels, pixels + usize{picture.width} * picture.height * 4);
  stbi_image_free(pixels);
  const u64 pw = picture.width, ph = picture.height;
  if (2 * pw == grid_w && 2 * ph == grid_h)
    picture.pixels_per_tile = 0.5f;
  else if (pw == grid_w && ph == grid_h)
    picture.pixels_per_tile = 1.0f;
  else if (pw == 2u * grid_w && ph == 2u * grid_h)
    picture.pixels_per_tile = 2.0f;
  else
    return std::nullopt;
  return picture;
}

void clear_picture_tiles(ColourPicture& picture, u32 grid_width, u32 grid_height, std::span<const u32> tiles) {
  if (grid_width == 0 || grid_height == 0 || tiles.empty()) return;
  const u64 c = picture.width, d = picture.height;
  const u64 margin = picture.pixels_per_tile > 1.0f ? 2 : 1;
  const u64 gw = grid_width, gh = grid_height;
  for (u32 t : tiles) {
    const u64 x = t % gw, y = t / gw;
    if (y >= gh) continue;
    const u64 x0 = c * x / gw;
    const u64 x1 = std::max((c * (x + 1) + gw - 1) / gw, x0 + 1);
    const u64 y0 = d * y / gh;
    const u64 y1 = std::max((d * (y + 1) + gh - 1) / gh, y0 + 1);
    const u64 col_from = x0 > margin ? x0 - margin : 0, col_to = std::min(x1 + margin, c);
    const u64 row_from = y0 > margin ? y0 - margin : 0, row_to = std::min(y1 + margin, d);
    for (u64 row = row_from; row < row_to; ++row)
      for (u64 col = col_from; col < col_to; ++col) picture.rgba[(row * c + col) * 4 + 3] = 0;
  }
}

}  // namespace wq::game
