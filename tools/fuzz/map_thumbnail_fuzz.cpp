// Fuzz target: the map thumbnail's reader over a map folder written from the
// input: a manifest (its coarse grid's size sometimes off by one), the coarse
// grid, the full grid, the climate grid and the colour picture, each of them
// possibly short, long or damaged; then the same bytes straight into the
// picture maker. The answer is none or a picture of at most 200 pixels a side
// whose every pixel is opaque, never a crash.
//
// Layout: width - 1 (low 5 bits), height - 1 (low 5 bits), flags, then the
// grid's bytes, the climate's bytes and, for the rest, the colour picture file.
// Flags: bit 0 the manifest's coarse width one more, bit 1 a climate file,
// bit 2 a colour picture, bit 3 the colour-picture choice, bits 4-5 the full
// grid 2, 4, 8 or 3 times the coarse one on each side, bit 6 the grid one byte
// short, bit 7 the climate one byte short.
//
//   build/fuzz/tools/fuzz/map_thumbnail_fuzz -max_total_time=600 -max_len=16384 tools/fuzz/corpus/map_thumbnail

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include <fmt/format.h>
#include <unistd.h>

#include "wq_hud/front/pages/map_thumbnail.h"

using namespace wq;
namespace fs = std::filesystem;

namespace {

const fs::path& folder() {
  static const fs::path f = [] {
    fs::path p = fs::temp_directory_path() / fmt::format("wq_thumb_fuzz_{}", ::getpid());
    fs::create_directories(p);
    return p;
  }();
  return f;
}

void write(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void check(const std::optional<hud::ThumbnailPicture>& p) {
  if (!p) return;
  if (p->width == 0 || p->height == 0 || p->width > hud::THUMBNAIL_MAX_SIDE || p->height > hud::THUMBNAIL_MAX_SIDE)
    std::abort();
  if (p->rgba.size() != usize{p->width} * p->height * 4) std::abort();
  for (usize i = 3; i < p->rgba.size(); i += 4)
    if (p->rgba[i] != 255) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const u32 w = (data[0] & 31u) + 1;
  const u32 h = (data[1] & 31u) + 1;
  const u8 flags = data[2];
  std::span<const std::uint8_t> rest(data + 3, size - 3);
  const usize cells = usize{w} * h;
  auto take = [&](usize n) {
    const std::span<const std::uint8_t> part = rest.first(std::min(n, rest.size()));
    rest = rest.subspan(part.size());
    return part;
  };
  const std::span<const std::uint8_t> grid = take(cells - ((flags & 64) != 0 ? 1 : 0));
  const std::span<const std::uint8_t> climate = take(cells - ((flags & 128) != 0 ? 1 : 0));
  static constexpr u32 FULL[] = {2, 4, 8, 3};
  const u32 m = FULL[(flags >> 4) & 3];

  const fs::path& f = folder();
  std::error_code ec;
  for (const char* name : {"climate.bin", "colour.png", "map16x.bin"}) fs::remove(f / name, ec);
  std::ofstream(f / "manifest.json", std::ios::trunc) << fmt::format(
      R"({{"name": "Fuzz", "map": {{"width": {}, "height": {}}}, "map4x": {{"width": {}, "height": {}}},)"
      R"( "map16x": {{"width": {}, "height": {}}}, "nations": []}})",
      w * m, h * m, w * 2, h * 2, w + (flags & 1), h);
  write(f / "map16x.bin", grid);
  write(f / "map.bin", std::vector<std::uint8_t>(usize{w} * m * h * m, 0x85));
  if ((flags & 2) != 0) write(f / "climate.bin", climate);
  if ((flags & 4) != 0) write(f / "colour.png", rest);

  check(hud::folder_thumbnail(f, (flags & 8) != 0, {60, -20}));

  // The same bytes straight into the picture maker, the rest as a picture of
  // two pixels a tile when it is long enough.
  hud::ThumbnailInput in{.terrain = grid, .width = w, .height = h, .latitudes = {-80, 80}};
  if ((flags & 2) != 0) in.climate = climate;
  if ((flags & 8) != 0) in.colours = hud::ThumbnailColours{rest, 2};
  check(hud::thumbnail_picture(in));
  return 0;
}
