// Building the backdrop's scenes: the catalogue's crops on the bundled maps,
// worlds built from several seeds (equal for equal seeds, their invariants
// kept, pictures written for a person to look at), the scene checks with their
// warning, the crop that does not fit, and the still moment.
#include "wq_view/backdrop/build.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <unistd.h>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_base/testing/log_capture.h"
#include "wq_sim/map.h"
#include "wq_view/backdrop/attacks.h"
#include "wq_view/backdrop/step.h"
#include "wq_view/tests/backdrop_fixtures.h"

namespace wq::view::backdrop {
namespace {

namespace fs = std::filesystem;

// The repository's maps, beside the component.
const fs::path MAPS = fs::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() / "assets" / "maps";

// ---------------------------------------------------------------- pictures

struct Picture {
  static constexpr u32 SCALE = 2;
  u32 w = 0, h = 0;
  std::vector<u8> rgb;

  explicit Picture(const BackdropWorld& world) : w(world.width * SCALE), h(world.height * SCALE), rgb(usize{w} * h * 3) {}
  void px(i64 x, i64 y, std::array<u8, 3> c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    std::copy(c.begin(), c.end(), rgb.begin() + static_cast<std::ptrdiff_t>((usize(y) * w + usize(x)) * 3));
  }
  // A square of side 2r + 1 around a point in tile units.
  void mark(Point p, i64 r, std::array<u8, 3> c) {
    const i64 cx = static_cast<i64>(p.x * SCALE), cy = static_cast<i64>(p.y * SCALE);
    for (i64 y = cy - r; y <= cy + r; ++y)
      for (i64 x = cx - r; x <= cx + r; ++x) px(x, y, c);
  }
  void line(Point a, Point b, std::array<u8, 3> c) {
    const f32 n = std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y)) * SCALE + 1;
    for (f32 i = 0; i <= n; ++i)
      px(static_cast<i64>((a.x + (b.x - a.x) * i / n) * SCALE), static_cast<i64>((a.y + (b.y - a.y) * i / n) * SCALE), c);
  }
  void ring(Point p, f32 radius, std::array<u8, 3> c) {
    for (int k = 0; k < 64; ++k) {
      const f32 a = static_cast<f32>(k) * 6.2831853f / 64.0f;
      mark({p.x + radius * std::cos(a), p.y + radius * std::sin(a)}, 0, c);
    }
  }
};

// Terrain by height, the realms' colours over their land (black on the
// front), white cities by size, yellow ports, brown camps, cyan SAM sites, a
// red silo, white crossings, grey lanes, magenta fleets and the boats in orange.
void write_picture(const BackdropWorld& world, const std::string& name) {
  Picture pic(world);
  for (u32 y = 0; y < world.height; ++y) {
    for (u32 x = 0; x < world.width; ++x) {
      const u32 t = y * world.width + x;
      const u8 b = world.tiles[t];
      std::array<u8, 3> c{40, 90, 160};
      if ((b & LAND) != 0) {
        const u8 level = b & 0x1F;
        c = {static_cast<u8>(150 + 3 * level), 170, static_cast<u8>(100 + 2 * level)};
        if (const u16 o = world.owner[t]; o != 0) {
          const auto& rc = world.realm(o).colour;
          for (int i = 0; i < 3; ++i) c[i] = static_cast<u8>(std::clamp(rc[i] * 204.0f + c[i] * 0.1f, 0.0f, 255.0f));
        }
        if ((world.marks[t] & MARK_FRONT) != 0) c = {20, 20, 20};
      }
      for (u32 dy = 0; dy < Picture::SCALE; ++dy)
        for (u32 dx = 0; dx < Picture::SCALE; ++dx) pic.px(x * Picture::SCALE + dx, y * Picture::SCALE + dy, c);
    }
  }
  for (const SeaRoute& r : world.lanes)
    for (usize i = 1; i < r.points.size(); ++i) pic.line(r.points[i - 1], r.points[i], {170, 170, 170});
  for (const SeaRoute& r : world.crossings)
    for (usize i = 1; i < r.points.size(); ++i) pic.line(r.points[i - 1], r.points[i], {255, 255, 255});
  for (const Fleet& f : world.fleets) pic.ring(f.anchor, 3, {255, 0, 255});
  for (const Warship& s : world.warships) pic.mark(s.points.empty() ? Point{} : s.points.front(), 1, {255, 0, 255});
  for (const Boat& b : world.boats) {
    const SeaRoute& r = world.crossings[b.crossing];
    const f32 d = std::min(b.distance + (world.now() - b.start) * 2.4f, r.length());
    for (usize i = 1; i < r.points.size(); ++i) {
      if (r.lengths[i] < d) continue;
      const f32 f = (d - r.lengths[i - 1]) / std::max(r.lengths[i] - r.lengths[i - 1], 1e-6f);
      pic.mark({r.points[i - 1].x + f * (r.points[i].x - r.points[i - 1].x),
                r.points[i - 1].y + f * (r.points[i].y - r.points[i - 1].y)},
               2, {255, 140, 0});
      break;
    }
  }
  for (const BackdropRealm& r : world.realms) {
    for (const City& c : r.cities) pic.mark({c.x, c.y}, 2 + c.size, {255, 255, 255});
    if (r.port) pic.mark(tile_centre(world, r.port->shore), 3, {255, 220, 0});
    if (r.camp) pic.mark(*r.camp, 3, {120, 70, 20});
    if (r.sam) pic.mark(*r.sam, 3, {0, 230, 230});
    if (r.silo) pic.mark(*r.silo, 4, {230, 0, 0});
  }
  const fs::path dir = fs::path(WQ_BUILD_DIR) / "test-out" / "backdrop";
  fs::create_directories(dir);
  const fs::path path = dir / (name + ".png");
  ASSERT_NE(stbi_write_png(path.c_str(), static_cast<int>(pic.w), static_cast<int>(pic.h), 3, pic.rgb.data(),
                           static_cast<int>(pic.w * 3)),
            0)
      << path;
}

// ---------------------------------------------------------------- the real scenes

// The worlds built in this process, by (scene, seed, calm).
const BackdropWorld& built(u64 scene, u32 seed, bool calm = false) {
  static std::map<std::tuple<u64, u32, bool>, BackdropWorld> cache;
  const auto key = std::tuple{scene, seed, calm};
  auto it = cache.find(key);
  if (it == cache.end()) {
    Result<Crop> crop = load_crop(MAPS, scene);
    EXPECT_TRUE(crop) << crop.error().chained();
    if (!crop) crop = Crop{std::vector<u8>(480 * 400, 0), 480, 400, 400};
    it = cache.emplace(key, build_world(scene, seed, crop->width, crop->height, crop->tiles, crop->map_rows, calm)).first;
  }
  return it->second;
}

TEST(BackdropScenes, CropsFitAndSeatsLieOnLand) {
  const struct {
    u64 scene;
    u32 grid_w, grid_h;
    f64 land_share;
  } cases[] = {{0, 1220, 1106, 0.477}, {1, 820, 1044, 0.614}};
  for (const auto& c : cases) {
    const BackdropScene& s = backdrop_scene(c.scene);
    auto grid = sim::load_map_grid(MAPS / s.map, sim::Resolution::Quarter);
    ASSERT_TRUE(grid) << grid.error().chained();
    EXPECT_EQ(grid->width, c.grid_w);
    EXPECT_EQ(grid->height, c.grid_h);
    const Result<Crop> crop = load_crop(MAPS, c.scene);
    ASSERT_TRUE(crop) << crop.error().chained();
    EXPECT_EQ(crop->width, 480u);
    EXPECT_EQ(crop->height, 400u);
    EXPECT_EQ(crop->map_rows, c.grid_h);
    EXPECT_EQ(crop->tiles[0], grid->terrain[usize{s.crop.y} * grid->width + s.crop.x]);
    EXPECT_EQ(crop->tiles.back(), grid->terrain[usize{s.crop.y + 399} * grid->width + s.crop.x + 479]);
    const auto land = std::count_if(crop->tiles.begin(), crop->tiles.end(), [](u8 b) { return (b & LAND) != 0; });
    EXPECT_NEAR(static_cast<f64>(land) / (480.0 * 400.0), c.land_share, 0.001) << s.title;
    for (const SceneRegion& r : s.regions)
      EXPECT_NE(crop->tiles[usize(r.y) * 480 + usize(r.x)] & LAND, 0) << r.name << " lies on water";
    EXPECT_LT(s.focus.x, 480.0f);
    EXPECT_LT(s.focus.y, 400.0f);
  }
  EXPECT_EQ(backdrop_scene(2).title, "THE GULF OF CORINTH") << "only the lowest bit names the scene";
  EXPECT_EQ(backdrop_scene(3).title, "THE IRISH SEA");
}

TEST(BackdropScenes, BuiltWorldsKeepTheirInvariants) {
  for (u64 scene : {0u, 1u}) {
    for (u32 seed : {1u, 7u, 12u}) {
      const BackdropWorld& w = built(scene, seed);
      const std::string name = fmt::format("{}_seed{}", backdrop_scene(scene).option, seed);
      test::expect_invariants(w, name);
      write_picture(w, name);
      EXPECT_EQ(w.tick, 30u) << name;
      EXPECT_EQ(w.now(), 0.0f) << name;
      EXPECT_EQ(w.dirty, (DirtyRect{true, 0, 0, 480, 400})) << name;
      EXPECT_TRUE(w.dirty_tiles.empty()) << name;
      EXPECT_EQ(w.scene, scene);
      EXPECT_EQ(w.seed, seed);
      EXPECT_EQ(w.terrain.width, 480u);
      // About 64 to 76 % of the land is held at the start (before the opening
      // attack's six seconds); every realm got a dealt culture and a capital.
      u32 owned = 0;
      std::set<u8> cultures;
      for (const BackdropRealm& r : w.realms) {
        owned += r.tile_count;
        cultures.insert(r.culture);
        EXPECT_FALSE(r.cities.empty()) << name;
        EXPECT_GE(r.culture, 1);
        EXPECT_LE(r.culture, 6);
      }
      EXPECT_EQ(cultures.size(), 4u) << name;
      const f64 held = static_cast<f64>(owned) / w.land_tiles;
      EXPECT_GT(held, 0.6) << name;
      EXPECT_LT(held, 0.8) << name;
      // The sea and the war: routes within their bounds, warships that meet
      // their fleet, the opening attack under way.
      EXPECT_FALSE(w.crossings.empty()) << name;
      for (const SeaRoute& r : w.crossings) {
        EXPECT_GE(r.sea_tiles, 20u);
        EXPECT_LE(r.sea_tiles, 160u);
        EXPECT_TRUE(w.is_land(r.end_tile));
      }
      for (const SeaRoute& r : w.lanes) {
        EXPECT_GE(r.sea_tiles, 30u);
        EXPECT_LE(r.sea_tiles, 220u);
      }
      for (const Warship& s : w.warships) {
        EXPECT_GE(s.meet, 8.0f);
        EXPECT_GE(s.length(), s.meet + 5.52f);
        EXPECT_EQ(w.fleets[s.fleet].realm, s.target);
      }
      EXPECT_EQ(w.lane_ships.size(), w.lanes.empty() ? 0u : 2u);
      u32 silos = 0;
      for (const BackdropRealm& r : w.realms) silos += r.silo ? 1 : 0;
      EXPECT_LE(silos, 1u);
      EXPECT_EQ(w.follow_up_until, 900u);
      EXPECT_EQ(w.follow_up_next, 0u);
      EXPECT_FALSE(w.attacks.empty()) << "the opening attack at least";
      // The last warm-up step stood at 0 s: the director's first shot, an
      // establishing one of 12 to 15 s, has begun.
      EXPECT_EQ(w.stage.shot.kind, static_cast<u8>(ShotKind::Establishing));
      EXPECT_EQ(w.stage.shot.serial, 1u);
      EXPECT_EQ(w.stage.shot.start, 0.0f);
      EXPECT_GE(w.stage.shot.duration, 12.0f);
      EXPECT_LT(w.stage.shot.duration, 15.0f);
      EXPECT_EQ(w.stage.shot.pending_kind, 255);
      EXPECT_EQ(w.stage.hit_kind, 2);
    }
  }
}

TEST(BackdropScenes, SameSeedSameWorld) {
  for (u64 scene : {0u, 1u}) {
    Result<Crop> crop = load_crop(MAPS, scene);
    ASSERT_TRUE(crop);
    const BackdropWorld again = build_world(scene, 7, 480, 400, crop->tiles, crop->map_rows, false);
    EXPECT_TRUE(again == built(scene, 7)) << "scene " << scene;
    const BackdropWorld& other = built(scene, 12);
    EXPECT_NE(again.owner, other.owner);
    EXPECT_NE(again.rng, other.rng);
    // The calm flag changes the war, not the map.
    const BackdropWorld& calm = built(scene, 7, true);
    EXPECT_TRUE(calm.calm);
    EXPECT_EQ(calm.crossings, again.crossings);
    EXPECT_EQ(calm.realms[0].cities, again.realms[0].cities);
  }
}

// ---------------------------------------------------------------- the checks

TEST(BackdropSceneChecks, FirstFailingCheckGivesTheReason) {
  // A 40 × 25 crop (1000 tiles) with `land` land tiles; seats on land, two
  // realms on the shared water and a crossing of 30 tiles unless a case breaks one.
  struct Case {
    const char* name;
    u32 land;
    bool seat_on_water, one_shore;
    u32 crossing;
    const char* reason;  // "" for a good scene
  };
  const Case cases[] = {
      {"0.349 of land", 349, false, false, 30, "land 35% of the crop"},
      {"0.35 of land passes", 350, false, false, 30, ""},
      {"0.65 of land passes", 650, false, false, 30, ""},
      {"0.651 of land", 651, false, false, 30, "land 65% of the crop"},
      {"land is reported before a seat on water", 300, true, false, 30, "land 30% of the crop"},
      {"a seat on water", 500, true, false, 30, "Peloponnese is not on land"},
      {"one realm on the shared water", 500, false, true, 30, "fewer than two realms on the shared water"},
      {"a crossing of 19 tiles", 500, false, false, 19, "no crossing of 20 to 160 tiles"},
      {"a crossing of 161 tiles", 500, false, false, 161, "no crossing of 20 to 160 tiles"},
      {"a crossing of 160 tiles", 500, false, false, 160, ""},
  };
  for (const Case& c : cases) {
    BackdropWorld w = test::blank_world(40, 25, 0);
    for (u32 t = 0; t < c.land; ++t) w.tiles[t] = LAND;
    w.land_tiles = c.land;
    const std::array<const char*, 4> names{"Attica", "Central Greece", "Western Greece", "Peloponnese"};
    for (u16 k = 1; k <= 4; ++k) w.realm(k).region = {names[k - 1u], static_cast<i32>(k), 0};
    if (c.seat_on_water) w.realm(4).region = {"Peloponnese", 39, 24};
    w.realm(1).shore_count = 10;
    w.realm(3).shore_count = c.one_shore ? 0 : 4;
    SeaRoute r;
    r.sea_tiles = c.crossing;
    w.crossings.push_back(r);
    const std::optional<std::string> reason = poor_scene_reason(w);
    EXPECT_EQ(reason.value_or(""), c.reason) << c.name;
  }
}

// A maps folder with a "greece" map whose 4× grid is width × height bytes of `terrain`.
fs::path fake_maps(const std::string& name, u32 width, u32 height, u8 terrain) {
  const fs::path maps = fs::temp_directory_path() / fmt::format("velmora_backdrop_{}_{}", name, ::getpid());
  fs::remove_all(maps);
  fs::create_directories(maps / "greece");
  std::ofstream(maps / "greece" / "manifest.json")
      << fmt::format(R"({{"name":"Greece","map":{{"width":{},"height":{}}},"map4x":{{"width":{},"height":{}}},)"
                     R"("map16x":{{"width":{},"height":{}}}}})",
                     width * 2, height * 2, width, height, width / 2, height / 2);
  std::ofstream grid(maps / "greece" / "map4x.bin", std::ios::binary);
  const std::vector<char> bytes(usize{width} * height, static_cast<char>(terrain));
  grid.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return maps;
}

TEST(BackdropSceneChecks, LoadErrorsAndThePoorSceneWarning) {
  log::set_filter(log::Filter::defaults());
  // A grid narrower than the crop's 640 columns.
  const fs::path narrow = fake_maps("narrow", 639, 900, 0);
  const Result<BuiltScene> refused = build_scene(narrow, 0, 1, game::BackdropMode::Live);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().chained(), "backdrop: THE GULF OF CORINTH does not fit greece (639x900)");
  // A map that cannot be loaded gives the loader's own error.
  const Result<BuiltScene> missing = build_scene(narrow, 1, 1, game::BackdropMode::Live);
  ASSERT_FALSE(missing);
  const auto loader = sim::load_map_grid(narrow / "britannia", sim::Resolution::Quarter);
  ASSERT_FALSE(loader);
  EXPECT_EQ(missing.error(), loader.error());

  // All water: a poor scene, only warned about, and built all the same.
  const fs::path sea = fake_maps("sea", 640, 820, 0);
  test_support::LogCapture log;
  const Result<BuiltScene> poor = build_scene(sea, 0, 5, game::BackdropMode::Calm);
  ASSERT_TRUE(poor) << poor.error().chained();
  EXPECT_EQ(poor->moment, 0.0f);
  EXPECT_TRUE(poor->world.calm);
  EXPECT_EQ(poor->world.map_rows, 820u);
  const std::string text = log.text();
  EXPECT_NE(text.find("WARN  wq_app::backdrop_world] backdrop: THE GULF OF CORINTH seed 5 is a poor scene: land 0% of the crop"),
            std::string::npos)
      << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  // The still mode checks nothing.
  log.clear();
  ASSERT_TRUE(build_scene(sea, 0, 5, game::BackdropMode::Still));
  EXPECT_EQ(log.text(), "");
  fs::remove_all(narrow);
  fs::remove_all(sea);
}

// ---------------------------------------------------------------- the still moment

TEST(BackdropStill, MomentOfTheBestPicture) {
  // Four islands without boats: nothing happens, no second beats 0 s.
  EXPECT_EQ(still_moment(test::world_from_file("islands"), {30, 15}), 0.0f);

  // A follow-up push of 100 tiles near the focus scores while it is a quarter
  // to three quarters done: the moment is the first second of that stretch.
  BackdropWorld w = test::blank_world(200, 120, LAND);
  test::give(w, 0, 0, 100, 120, 1);
  test::give(w, 100, 0, 200, 120, 2);
  ASSERT_TRUE(launch_attack(w, 1, 2, {1, {100, 60}, 80}, AttackKind::FollowUp));
  test::quiet_war(w, 100);
  w.attacks[0].budget = 100;
  const Point focus{100, 60};
  std::vector<f32> scores;
  BackdropWorld probe = w;
  for (int m = 0; m <= 90; ++m) {
    step_to(probe, static_cast<f32>(m), {1, focus, 80});
    scores.push_back(still_score(probe, focus, 80));
  }
  const auto best = std::max_element(scores.begin(), scores.end());
  ASSERT_GT(*best, 0.0f);
  ASSERT_GT(std::count(scores.begin(), scores.end(), *best), 1) << "a stretch of equal scores";
  EXPECT_EQ(still_moment(w, focus), static_cast<f32>(best - scores.begin())) << "the earlier second of equals";
}

TEST(BackdropStill, StillSceneIsAFreshWorldSteppedToItsMoment) {
  const Result<BuiltScene> still = build_scene(MAPS, 1, 7, game::BackdropMode::Still);
  ASSERT_TRUE(still) << still.error().chained();
  EXPECT_EQ(still->moment, std::floor(still->moment));
  EXPECT_GE(still->moment, 0.0f);
  EXPECT_LE(still->moment, 90.0f);
  BackdropWorld fresh = built(1, 7);
  step_to(fresh, still->moment, {1, backdrop_scene(1).focus, 80});
  EXPECT_TRUE(still->world == fresh);
  EXPECT_FALSE(still->world.calm);
  EXPECT_NEAR(still->world.now(), still->moment, 0.11f);
}

}  // namespace
}  // namespace wq::view::backdrop
