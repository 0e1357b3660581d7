// Pictures of the ground drawn on Mesa: a real bundled map (Switzerland on its quarter
// grid, with its colour picture and climate) at the fitted camera with synthetic realms,
// a close view of a border and of the hover mark, and a gallery of every low mesh kind
// standing on a flat map. Checked by properties at projected tile centres; the pictures
// go to build/<preset>/test-output/wq_render/terrain.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "wq_render/capture.h"
#include "wq_render/renderer.h"
#include "wq_render/testing/gl_test_context.h"
#include "wq_render/testing/gpu_test_util.h"
#include "wq_sim/map.h"

#include <stb/stb_image.h>

namespace wq::render {
namespace {

namespace fs = std::filesystem;
using test::linear_to_srgb;
using test::Picture;
using test::srgb_to_linear;
using Rgb = std::array<f64, 3>;

// The repository's maps, beside the component (worked out by name: tests/data need not exist).
const fs::path MAPS = fs::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() / "assets" / "maps";

// Synthetic realms: four bands of columns over the land, the top rows left to nobody.
constexpr u32 BAND = 300;
constexpr u32 UNOWNED_ROWS = 150;
const std::array<std::array<f32, 4>, 5> PALETTE = {{{0, 0, 0, 0},
                                                     {0.90f, 0.15f, 0.15f, 1},
                                                     {0.15f, 0.30f, 0.95f, 1},
                                                     {0.95f, 0.85f, 0.10f, 1},
                                                     {0.60f, 0.20f, 0.80f, 1}}};

Rgb rgb_of(std::array<u8, 4> p) { return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0}; }
f64 luminance(const Rgb& c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; }

struct RealMap {
  sim::TileMap map;
  std::vector<u8> colour;  // RGBA on the quarter grid
  u32 colour_w = 0, colour_h = 0;
  std::vector<u8> climate;
  u32 climate_w = 0, climate_h = 0;
  std::vector<u16> owners;
};

RealMap load_switzerland() {
  RealMap m;
  const fs::path folder = MAPS / "switzerland";
  auto grid = sim::load_map_grid(folder, sim::Resolution::Quarter);
  EXPECT_TRUE(grid) << grid.error().chained();
  if (!grid) return m;
  m.map = std::move(*grid);
  int w = 0, h = 0, n = 0;
  u8* px = stbi_load((folder / "colour.jpg").c_str(), &w, &h, &n, 4);
  EXPECT_TRUE(px) << stbi_failure_reason();
  if (px) {
    m.colour.assign(px, px + static_cast<usize>(w) * h * 4);
    m.colour_w = static_cast<u32>(w);
    m.colour_h = static_cast<u32>(h);
    stbi_image_free(px);
  }
  // Lakes keep the game's water: the picture is clear over them.
  for (usize i = 0; i < m.map.tile_count() && m.colour_w == m.map.width; ++i)
    if (!m.map.is_land(static_cast<u32>(i))) m.colour[i * 4 + 3] = 0;
  std::ifstream climate(folder / "climate.bin", std::ios::binary);
  m.climate.assign(std::istreambuf_iterator<char>(climate), {});
  m.climate_w = m.map.width / 2;
  m.climate_h = m.map.height / 2;
  m.owners.assign(m.map.tile_count(), 0);
  for (u32 y = UNOWNED_ROWS; y < m.map.height; ++y)
    for (u32 x = 0; x < m.map.width; ++x) {
      const u32 t = y * m.map.width + x;
      if (m.map.is_land(t)) m.owners[t] = static_cast<u16>(1 + std::min(x / BAND, 3u));
    }
  return m;
}

// Loaded once for the suite: the tests only read it.
const RealMap& switzerland() {
  static const RealMap m = load_switzerland();
  return m;
}

class TerrainPictureTest : public test::GpuTest {
 protected:
  Picture frame(Renderer& r, u32 w, u32 h, const FrameView& view) {
    CaptureTarget t = capture_target(device(), w, h);
    gpu::CommandEncoder encoder = device().create_command_encoder("terrain frame");
    r.render_scene(encoder, {t.color_view, t.depth_view, t.width, t.height}, view);
    test::submit(gpu_, encoder);
    return test::read_texture(gpu_, t.color);
  }
  void save(const Picture& p, const char* name) { test::save_picture(p, test::picture_dir("terrain") / name); }
  // Every kind of one mesh set in a grid on flat land, each scaled to about the same size, seen
  // from above: each shows where it stands.
  void every_mesh_on_flat_map(bool high, const char* file);
};

FrameView terrain_picture_view_of(const Camera& cam) {
  FrameView v;
  v.camera = cam;
  v.sun = {-0.4f, 0.8f, -0.45f};
  return v;
}

// Tiles within `radius` of (x, y) that are all land of one owner, far from any water.
bool quiet_around(const RealMap& m, const ShoreDistances& shore, u32 x, u32 y, u32 radius) {
  const u32 w = m.map.width;
  if (x < radius || y < radius || x + radius >= w || y + radius >= m.map.height) return false;
  const u16 owner = m.owners[y * w + x];
  for (u32 yy = y - radius; yy <= y + radius; ++yy)
    for (u32 xx = x - radius; xx <= x + radius; ++xx) {
      const u32 t = yy * w + xx;
      if (!m.map.is_land(t) || m.owners[t] != owner || shore.coast[t] < 2 * radius) return false;
    }
  return true;
}

ScreenPoint centre_of(const Renderer& r, const Camera& cam, u32 w, u32 h, f32 x, f32 z) {
  auto s = project_to_screen(cam, w, h, {x, ground_height(r.map->heightfield, x, z), z});
  EXPECT_TRUE(s);
  return s.value_or(ScreenPoint{});
}

std::array<u8, 4> pixel(const Picture& p, ScreenPoint s) {
  return p.rgba(static_cast<u32>(std::clamp<f32>(std::floor(s.x), 0, p.width - 1.0f)),
                static_cast<u32>(std::clamp<f32>(std::floor(s.y), 0, p.height - 1.0f)));
}

// How many pixels within `reach` of s differ by more than 8 in a channel between two pictures of
// one size.
usize pixels_changed(const Picture& a, const Picture& b, ScreenPoint s, int reach) {
  usize n = 0;
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const f32 x = s.x + dx, y = s.y + dy;
      if (x < 0 || y < 0 || x >= a.width || y >= a.height) continue;
      const auto p = pixel(a, {x, y}), q = pixel(b, {x, y});
      for (usize c = 0; c < 3; ++c)
        if (std::abs(int{p[c]} - int{q[c]}) > 8) {
          ++n;
          break;
        }
    }
  return n;
}

// The water colour of an inland lake `shore` tiles from land, for every value of the
// broad ocean noise.
std::pair<Rgb, Rgb> lake_colour_range(f64 shore) {
  auto ss = [](f64 a, f64 b, f64 x) {
    f64 t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
  };
  const Rgb shelf{0.40, 0.67, 0.82}, mid{0.28, 0.55, 0.77}, deep{0.19, 0.42, 0.68}, abyss{0.13, 0.32, 0.58},
      lake{0.30, 0.58, 0.58};
  Rgb lo{1, 1, 1}, hi{0, 0, 0};
  for (f64 far = 0; far <= 1.0; far += 0.05) {
    const f64 open = ss(10, 40, shore) * (0.7 + 0.3 * ss(0.35, 0.65, far));
    for (usize c = 0; c < 3; ++c) {
      f64 v = shelf[c] + (mid[c] - shelf[c]) * ss(0, 4, shore);
      v += (deep[c] - v) * ss(4, 10, shore);
      v += (abyss[c] - v) * open;
      v *= 1 + (far - 0.5) * 0.16;
      v += (lake[c] - v) * 0.4;
      lo[c] = std::min(lo[c], v);
      hi[c] = std::max(hi[c], v);
    }
  }
  return {lo, hi};
}

// Water, land and realms where their tiles project, and the ink between two realms, in
// the frames of a map without (`plain`) and with (`owned`) its owners.
void expect_water_land_realms_and_ink(const Renderer& r, const RealMap& m, const Camera& cam, u32 w, u32 h,
                                      const Picture& plain, const Picture& owned) {
  const u32 mw = m.map.width, mh = m.map.height;
  const ShoreDistances shore = shore_distances(mw, mh, m.map.terrain);

  // Water: the lake tile farthest from its shore has the lake colour for its depth.
  u32 lake_tile = 0;
  u8 deepest = 0;
  for (u32 t = 0; t < m.map.tile_count(); ++t)
    if (!m.map.is_land(t) && shore.coast[t] > deepest) {
      deepest = shore.coast[t];
      lake_tile = t;
    }
  ASSERT_FALSE(m.map.is_land(lake_tile));
  {
    const f32 x = static_cast<f32>(lake_tile % mw) + 0.5f, z = static_cast<f32>(lake_tile / mw) + 0.5f;
    const Rgb got = rgb_of(pixel(owned, centre_of(r, cam, w, h, x, z)));
    const auto [lo, hi] = lake_colour_range(shore.coast[lake_tile] / 2.0);
    for (usize c = 0; c < 3; ++c) {
      EXPECT_GE(got[c], lo[c] - 0.03) << "lake channel " << c << " at " << x << "," << z;
      EXPECT_LE(got[c], hi[c] + 0.03) << "lake channel " << c << " at " << x << "," << z;
    }
  }

  // Land and territory at tile centres well inside one owner's land.
  usize unowned_checked = 0;
  std::array<usize, 5> realm_checked{};
  for (u32 y = 8; y < mh - 8; y += 37) {
    for (u32 x = 8; x < mw - 8; x += 41) {
      const u32 t = y * mw + x;
      if ((m.map.terrain[t] & 31) > 10 || !quiet_around(m, shore, x, y, 6)) continue;
      const ScreenPoint s = centre_of(r, cam, w, h, static_cast<f32>(x) + 0.5f, static_cast<f32>(y) + 0.5f);
      const Rgb base = rgb_of(pixel(plain, s));
      const Rgb got = rgb_of(pixel(owned, s));
      const u16 owner = m.owners[t];
      if (owner == 0) {
        // Land without an owner: the map's own colours, shaded by one light for all channels.
        EXPECT_LE(std::abs(luminance(got) - luminance(base)), 1.5 / 255) << x << "," << y;
        Rgb real{0, 0, 0};
        for (u32 yy = y - 1; yy <= y + 1; ++yy)
          for (u32 xx = x - 1; xx <= x + 1; ++xx)
            for (usize c = 0; c < 3; ++c) real[c] += srgb_to_linear(m.colour[(yy * mw + xx) * 4 + c] / 255.0) / 9;
        std::array<f64, 3> ratio;
        for (usize c = 0; c < 3; ++c) ratio[c] = base[c] / std::max(linear_to_srgb(real[c]), 0.02);
        const auto [lo, hi] = std::minmax_element(ratio.begin(), ratio.end());
        EXPECT_GE(*lo, 0.5) << x << "," << y;
        EXPECT_LE(*hi, 1.15) << x << "," << y;
        ++unowned_checked;
        continue;
      }
      // A 55 % tint towards the realm's colour lit by the land light (0.60 to 1.05).
      for (usize c = 0; c < 3; ++c) {
        const f64 pal = PALETTE[owner][c];
        const f64 lo = 0.45 * base[c] + 0.55 * std::min(pal * (0.5 + 0.55 * 0.60), 1.0);
        const f64 hi = 0.45 * base[c] + 0.55 * std::min(pal * (0.5 + 0.55 * 1.05), 1.0);
        EXPECT_GE(got[c], lo - 2.5 / 255) << "realm " << owner << " channel " << c << " at " << x << "," << y;
        EXPECT_LE(got[c], hi + 2.5 / 255) << "realm " << owner << " channel " << c << " at " << x << "," << y;
      }
      ++realm_checked[owner];
    }
  }
  EXPECT_GE(unowned_checked, 3u);
  for (u16 o = 1; o <= 4; ++o) EXPECT_GE(realm_checked[o], 3u) << "realm " << o;

  // Border ink between realms 1 and 2 is darker than both fills.
  usize borders = 0;
  for (u32 y = UNOWNED_ROWS + 40; y < mh - 20 && borders < 6; y += 23) {
    if (!quiet_around(m, shore, BAND - 9, y, 6) || !quiet_around(m, shore, BAND + 8, y, 6)) continue;
    const f32 z = static_cast<f32>(y) + 0.5f;
    const f64 left = luminance(rgb_of(pixel(owned, centre_of(r, cam, w, h, BAND - 8.5f, z))));
    const f64 right = luminance(rgb_of(pixel(owned, centre_of(r, cam, w, h, BAND + 8.5f, z))));
    const ScreenPoint at = centre_of(r, cam, w, h, static_cast<f32>(BAND), z);
    f64 darkest = 1;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        darkest = std::min(darkest, luminance(rgb_of(pixel(owned, {at.x + dx, at.y + dy}))));
    EXPECT_LT(darkest, std::min(left, right) - 0.05) << "border at row " << y;
    ++borders;
  }
  EXPECT_GE(borders, 3u);
}

// The map with its climate, real colours and palette on a renderer at a ground level.
Renderer real_map_renderer(const GpuHandles& gpu, const RealMap& m, u8 ground) {
  Renderer r = create_renderer(gpu, gpu::TextureFormat::Rgba8UnormSrgb);
  r.set_ground_detail(ground);
  r.upload_map(m.map.width, m.map.height, m.map.terrain);
  r.set_latitudes(47.8f, 45.8f);
  r.set_climate(MapClimate{m.climate_w, m.climate_h, m.climate});
  r.set_colour_map(MapPicture{m.colour_w, m.colour_h, m.colour}, 1.0f);
  r.set_palette(PALETTE);
  return r;
}

TEST_F(TerrainPictureTest, ARealMapShowsWaterLandAndRealmsWhereTheirTilesProject) {
  const RealMap& m = switzerland();
  ASSERT_EQ(m.colour_w, m.map.width);
  ASSERT_EQ(m.climate.size(), usize{m.climate_w} * m.climate_h);
  const u32 mw = m.map.width, mh = m.map.height;
  for (const auto& [ground, name] : {std::pair{Renderer::GROUND_FULL, "full"}, {Renderer::GROUND_BUDGET, "budget"}}) {
    SCOPED_TRACE(name);
    Renderer r = real_map_renderer(gpu_, m, ground);
    ASSERT_EQ(r.map->shore_budget, ground == Renderer::GROUND_BUDGET);
    const u32 w = 960, h = 540;
    const Camera cam = fit_camera(static_cast<f32>(mw), static_cast<f32>(mh));
    const FrameView view = terrain_picture_view_of(cam);
    const Picture plain = frame(r, w, h, view);
    save(plain, fmt::format("switzerland_fitted_unowned_{}.png", name).c_str());
    r.upload_owner_rows(m.owners);
    const Picture owned = frame(r, w, h, view);
    save(owned, fmt::format("switzerland_fitted_realms_{}.png", name).c_str());
    EXPECT_GT(r.chunk_stats().drawn, r.chunk_stats().total / 2);  // the near edge lies below the frame
    expect_water_land_realms_and_ink(r, m, cam, w, h, plain, owned);
  }
}

// The ground's program is made for the inputs bound (the map's real colours, its own
// climate): switching the Realistic look or dropping the climate must show at once, and
// switching back must give the first picture again.
TEST_F(TerrainPictureTest, TheGroundFollowsItsRealColoursAndClimateAsTheyAreBoundAndDropped) {
  const RealMap& m = switzerland();
  for (const auto& [ground, name] : {std::pair{Renderer::GROUND_FULL, "full"}, {Renderer::GROUND_BUDGET, "budget"}}) {
    SCOPED_TRACE(name);
    Renderer r = real_map_renderer(gpu_, m, ground);
    const u32 w = 320, h = 180;
    const FrameView view = terrain_picture_view_of(fit_camera(static_cast<f32>(m.map.width), static_cast<f32>(m.map.height)));
    const MapClimate climate{m.climate_w, m.climate_h, m.climate};
    r.set_realistic_look(false);
    r.set_climate(std::nullopt);
    const Picture bare = frame(r, w, h, view);
    r.set_realistic_look(true);
    const Picture real = frame(r, w, h, view);
    r.set_climate(climate);
    const Picture real_climate = frame(r, w, h, view);
    r.set_realistic_look(false);
    const Picture climate_only = frame(r, w, h, view);
    EXPECT_NE(bare.bytes, real.bytes);
    EXPECT_NE(real.bytes, real_climate.bytes);  // snow caps follow the climate's temperature
    EXPECT_NE(real_climate.bytes, climate_only.bytes);
    EXPECT_NE(climate_only.bytes, bare.bytes);
    r.set_climate(std::nullopt);
    EXPECT_EQ(frame(r, w, h, view).bytes, bare.bytes);
  }
}

// A frame without a sun direction (of no length) lights the ground by the base light
// alone, as a sun straight from below does, on both grounds: no direct light, and no
// pixel left to a direction of no length.
TEST_F(TerrainPictureTest, WithoutASunDirectionTheGroundHasNoDirectLight) {
  const RealMap& m = switzerland();
  for (const auto& [ground, name] : {std::pair{Renderer::GROUND_FULL, "full"}, {Renderer::GROUND_BUDGET, "budget"}}) {
    SCOPED_TRACE(name);
    Renderer r = real_map_renderer(gpu_, m, ground);
    r.upload_owner_rows(m.owners);
    const u32 w = 320, h = 180;
    FrameView view = terrain_picture_view_of(fit_camera(static_cast<f32>(m.map.width), static_cast<f32>(m.map.height)));
    const Picture lit = frame(r, w, h, view);
    view.sun = {0, 0, 0};
    const Picture none = frame(r, w, h, view);
    view.sun = {0, -1, 0};
    const Picture below = frame(r, w, h, view);
    EXPECT_EQ(none.bytes, below.bytes);
    EXPECT_NE(none.bytes, lit.bytes);
  }
}

TEST_F(TerrainPictureTest, CloseUpBorderInkAndTheHoveredTile) {
  const RealMap& m = switzerland();
  const u32 mw = m.map.width, mh = m.map.height;
  Renderer r = create_renderer(gpu_, gpu::TextureFormat::Rgba8UnormSrgb);
  r.upload_map(mw, mh, m.map.terrain);
  r.set_latitudes(47.8f, 45.8f);
  r.set_palette(PALETTE);
  r.upload_owner_rows(m.owners);
  const ShoreDistances shore = shore_distances(mw, mh, m.map.terrain);

  // A stretch of the border between realms 1 and 2 on open land.
  u32 row = 0;
  for (u32 y = UNOWNED_ROWS + 20; y < mh - 20 && row == 0; ++y)
    if (quiet_around(m, shore, BAND - 5, y, 4) && quiet_around(m, shore, BAND + 4, y, 4)) row = y;
  ASSERT_NE(row, 0u);
  Camera cam;
  cam.target = {static_cast<f32>(BAND), 0, static_cast<f32>(row) + 0.5f};
  cam.target.y = ground_height(r.map->heightfield, cam.target.x, cam.target.z);
  cam.distance = 24;
  cam.pitch = 1.1f;
  const FrameView view = terrain_picture_view_of(cam);
  const u32 w = 960, h = 540;
  const Picture border = frame(r, w, h, view);
  save(border, "close_border.png");

  const f32 z = static_cast<f32>(row) + 0.5f;
  const Rgb fill1 = rgb_of(pixel(border, centre_of(r, cam, w, h, BAND - 2.5f, z)));
  const Rgb fill2 = rgb_of(pixel(border, centre_of(r, cam, w, h, BAND + 2.5f, z)));
  // Just either side of the contour each realm draws its own ink: dark red, dark blue.
  const Rgb ink1 = rgb_of(pixel(border, centre_of(r, cam, w, h, BAND - 0.15f, z)));
  const Rgb ink2 = rgb_of(pixel(border, centre_of(r, cam, w, h, BAND + 0.15f, z)));
  for (const Rgb& ink : {ink1, ink2}) {
    EXPECT_LT(luminance(ink), luminance(fill1) - 0.1);
    EXPECT_LT(luminance(ink), luminance(fill2) - 0.1);
  }
  EXPECT_GT(ink1[0], 2 * ink1[2]);  // red ink on the red side
  EXPECT_GT(ink2[2], 2 * ink2[0]);  // blue ink on the blue side
  EXPECT_GT(fill1[0], fill1[2]);
  EXPECT_GT(fill2[2], fill2[0]);

  // The hover bit lights its own tile and nothing else.
  const u32 hx = BAND - 2, hy = row;
  std::vector<u32> flags(m.map.tile_count(), 0);
  flags[hy * mw + hx] = 1u << 11;
  r.upload_flag_rect(flags, {hx, hy, hx + 1, hy + 1});
  const Picture hover = frame(r, w, h, view);
  save(hover, "close_hover.png");
  usize lit = 0;
  for (u32 py = 0; py < h; ++py)
    for (u32 px = 0; px < w; ++px) {
      const auto a = border.rgba(px, py), b = hover.rgba(px, py);
      bool changed = false;
      for (usize c = 0; c < 3; ++c) changed |= std::abs(int{a[c]} - int{b[c]}) > 2;
      if (!changed) continue;
      ++lit;
      const auto g = pick_ground(r.map->heightfield, cam, w, h, static_cast<f32>(px) + 0.5f, static_cast<f32>(py) + 0.5f);
      ASSERT_TRUE(g);
      EXPECT_GE(g->x, hx - 0.05f) << px << "," << py;
      EXPECT_LE(g->x, hx + 1.05f) << px << "," << py;
      EXPECT_GE(g->z, hy - 0.05f) << px << "," << py;
      EXPECT_LE(g->z, hy + 1.05f) << px << "," << py;
      for (usize c = 0; c < 3; ++c) EXPECT_GE(b[c], a[c]) << "hover brightens";
    }
  EXPECT_GT(lit, 200u);
}

void TerrainPictureTest::every_mesh_on_flat_map(bool high, const char* file) {
  const MeshSet set = build_all_meshes(high);
  constexpr u32 COLUMNS = 14, CELL = 8;
  const u32 rows = (MESH_KIND_COUNT + COLUMNS - 1) / COLUMNS;
  const u32 mw = COLUMNS * CELL + 4, mh = rows * CELL + 4;
  Renderer r = create_renderer(gpu_, gpu::TextureFormat::Rgba8UnormSrgb);
  r.upload_map(mw, mh, std::vector<u8>(usize{mw} * mh, 0x82));  // flat land, 0.56 high
  r.art_pixel_size = 0.0f;

  std::vector<Instance> list;
  std::vector<std::pair<u32, Vec3>> placed;
  for (u32 k = 0; k < MESH_KIND_COUNT; ++k) {
    const MeshRange& range = set.ranges[k];
    if (range.index_count == 0) continue;
    f32 radius = 0.05f;
    for (u32 i = range.first_index; i < range.first_index + range.index_count; ++i) {
      const auto& p = set.vertices[static_cast<usize>(set.indices[i] + range.base_vertex)].pos;
      radius = std::max(radius, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
    }
    const Vec3 at{static_cast<f32>(2 + (k % COLUMNS) * CELL) + CELL / 2.0f, 0.56f,
                  static_cast<f32>(2 + (k / COLUMNS) * CELL) + CELL / 2.0f};
    Instance i;
    i.position = at;
    i.yaw = 0.6f;
    i.colour = {0.25f, 0.5f, 0.95f, 1.0f};
    i.scale = std::min(3.0f / radius, 4.0f);
    i.mesh = k;
    if (k == mesh_number(Mesh::Ring) || k == mesh_number(Mesh::ReachBand))
      i = (k == mesh_number(Mesh::Ring) ? Instance::ring : Instance::band)(at, i.colour, 3.0f, 0.6f);
    list.push_back(i);
    placed.emplace_back(k, at);
  }

  Camera cam = fit_camera(static_cast<f32>(mw), static_cast<f32>(mh));
  cam.distance = 0.9f * static_cast<f32>(mw);  // farther than the fitted view, so no column is cut
  const FrameView view = terrain_picture_view_of(cam);
  const u32 w = 1600, h = 900;
  const Picture ground = frame(r, w, h, view);
  r.set_instances(list);
  if (high) r.load_meshes(true);
  const Picture gallery = frame(r, w, h, view);
  save(gallery, file);

  for (const auto& [kind, at] : placed) {
    const usize changed = pixels_changed(ground, gallery, centre_of(r, cam, w, h, at.x, at.z), 30);
    EXPECT_GT(changed, 4u) << "kind " << kind << " (" << mesh_name(static_cast<Mesh>(kind)) << ") is not seen";
  }
}

TEST_F(TerrainPictureTest, GalleryOfEveryLowMeshOnAFlatMap) { every_mesh_on_flat_map(false, "mesh_gallery_low_on_ground.png"); }

TEST_F(TerrainPictureTest, GalleryOfEveryHighMeshOnAFlatMap) {
  every_mesh_on_flat_map(true, "mesh_gallery_high_on_ground.png");
}

TEST_F(TerrainPictureTest, AFixtureTownInDetailedModels) {
  // One structure of each detailed settlement, port, fort, site, prop and landmark kind, laid out
  // like a town on flat land, drawn once with the plain models and once with the detailed ones.
  static constexpr Mesh KINDS[] = {
      Mesh::Hamlet,      Mesh::City,       Mesh::Town,         Mesh::TownLarge,       Mesh::Metropolis,
      Mesh::Megacity,    Mesh::Port,       Mesh::PortLarge,    Mesh::Harbour,         Mesh::Airport,
      Mesh::Factory,     Mesh::Reactor,
      Mesh::Fort,        Mesh::Camp,       Mesh::Citadel,      Mesh::DefensePost,     Mesh::SamLauncher,
      Mesh::SamBattery,  Mesh::RailYard,   Mesh::ArmsHall,     Mesh::FoundryStack,    Mesh::ObservatoryDome,
      Mesh::PatentHall,  Mesh::ScrapYard,  Mesh::Pyramid,      Mesh::Pylon,           Mesh::Gondola,
      Mesh::WingedHall,  Mesh::ParadeSquare, Mesh::WingBanner, Mesh::TriremeSheds,
  };
  constexpr u32 COLUMNS = 8, CELL = 5;
  const u32 count = static_cast<u32>(std::size(KINDS));
  const u32 rows = (count + COLUMNS - 1) / COLUMNS;
  const u32 mw = COLUMNS * CELL + 4, mh = rows * CELL + 4;
  Renderer r = create_renderer(gpu_, gpu::TextureFormat::Rgba8UnormSrgb);
  r.upload_map(mw, mh, std::vector<u8>(usize{mw} * mh, 0x82));  // flat land, 0.56 high
  r.art_pixel_size = 0.0f;
  std::vector<Instance> list;
  std::vector<Vec3> placed;
  for (u32 k = 0; k < count; ++k) {
    Instance i;
    i.position = {static_cast<f32>(2 + (k % COLUMNS) * CELL) + CELL / 2.0f, 0.56f,
                  static_cast<f32>(2 + (k / COLUMNS) * CELL) + CELL / 2.0f};
    // The gondola hangs from its cable above the ground.
    if (KINDS[k] == Mesh::Gondola) i.position.y += 1.0f;
    i.yaw = 0.4f;
    i.colour = {0.25f, 0.5f, 0.95f, 1.0f};
    i.scale = 1.6f;
    i.mesh = mesh_number(KINDS[k]);
    list.push_back(i);
    placed.push_back(i.position);
  }
  Camera cam = fit_camera(static_cast<f32>(mw), static_cast<f32>(mh));
  cam.distance = 0.85f * static_cast<f32>(mw);  // farther than the fitted view, so no column is cut
  const FrameView view = terrain_picture_view_of(cam);
  const u32 w = 1280, h = 800;
  const Picture ground = frame(r, w, h, view);
  r.set_instances(list);
  const Picture plain = frame(r, w, h, view);
  r.load_meshes(true);
  const Picture detailed = frame(r, w, h, view);
  save(detailed, "fixture_town_detailed.png");
  save(plain, "fixture_town_plain.png");

  for (u32 k = 0; k < count; ++k) {
    const ScreenPoint s = centre_of(r, cam, w, h, placed[k].x, placed[k].z);
    EXPECT_GT(pixels_changed(ground, detailed, s, 24), 30u) << mesh_name(KINDS[k]) << " is not seen";
    EXPECT_GT(pixels_changed(plain, detailed, s, 24), 10u) << mesh_name(KINDS[k]) << " looks as in the plain set";
  }
}

}  // namespace
}  // namespace wq::render
