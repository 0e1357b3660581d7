// The real executable with a real window, on a virtual X server.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include "velmora/tests/e2e_harness.h"
#include "velmora/window_tests/virtual_display.h"
#include "wq_game/replay.h"
#include "wq_render/camera.h"
#include "wq_render/heightfield.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"
#include "wq_view/draw/realm_colour.h"

namespace {

using namespace velmora_e2e;
using namespace wq;
using ::testing::HasSubstr;

using Env = std::map<std::string, std::optional<std::string>>;

// The environment of a run on the display: its own settings folder.
Env on_display(const VirtualDisplay& x, const Folder& dir) {
  return {{"DISPLAY", x.display()},
          {"SDL_VIDEODRIVER", "x11"},
          {"XDG_CONFIG_HOME", (dir.path() / "config").string()},
          {"VELMORA_ROOT", dir.path().string()}};
}

struct Png {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  std::array<int, 3> at(int x, int y) const {
    const unsigned char* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2]};
  }
};

std::optional<Png> read_png(const fs::path& path) {
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (data == nullptr) return std::nullopt;
  Png png{w, h, std::vector<unsigned char>(data, data + static_cast<size_t>(w) * h * 4)};
  stbi_image_free(data);
  return png;
}

bool near(std::array<int, 3> a, std::array<int, 3> b, int tolerance) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  return true;
}

const std::array<int, 3> MENU{10, 13, 22};

int luminance(std::array<int, 3> c) { return (299 * c[0] + 587 * c[1] + 114 * c[2]) / 1000; }

// The match the window played, stepped again from its replay: every tick's owners
// of the last few ticks (the shot may show the view a tick or two behind).
struct Replayed {
  sim::TileMap map;
  std::vector<std::vector<u16>> owners;  // the last four ticks, the last one last
  sim::Match match;
  render::Heightfield heights;
};

std::optional<Replayed> replay_of(const fs::path& file) {
  const Result<game::ReplayFile> read = game::read_replay_file(file);
  EXPECT_TRUE(read) << (read ? "" : read.error().chained());
  if (!read) return std::nullopt;
  auto grid = sim::load_map_grid(fs::path(WQ_MAPS_DIR) / read->header.map, read->header.res);
  EXPECT_TRUE(grid);
  if (!grid) return std::nullopt;
  auto built = sim::build_match(std::make_shared<const sim::TileMap>(*grid), read->header.settings);
  EXPECT_TRUE(built);
  if (!built) return std::nullopt;
  Replayed r{std::move(*grid), {}, std::move(*built), {}};
  for (u32 t = 1; t <= read->last_tick; ++t) {
    auto orders = read->ticks.find(t);
    sim::step_match(r.match, orders == read->ticks.end() ? std::span<const sim::Intent>{} : orders->second);
    if (t + 4 > read->last_tick) r.owners.push_back(r.match.tile_owner);
  }
  r.heights = render::Heightfield::build(r.map.width, r.map.height, r.map.terrain).value();
  return r;
}

// The rows at the top of the window that the HUD draws over (the clock panel,
// the hint and the feed lines), and the dock's room at the bottom centre: with
// its Build and Arsenal trays it spans a 960-point window.
constexpr f32 HUD_TOP = 120;
constexpr f32 DOCK_HALF_WIDTH = 480;
constexpr f32 DOCK_HEIGHT = 192;  // its rows with the chat row, 12 above the bottom

bool under_the_dock(f32 x, f32 y, int width, int height) {
  return std::abs(x - width / 2.0f) < DOCK_HALF_WIDTH && y > height - DOCK_HEIGHT;
}

// The clock panel in the top-right corner holds the minimap, a picture of the
// whole map, and the messages stack under it down the right column, each up to
// 300 points wide.
constexpr f32 RIGHT_COLUMN_WIDTH = 312;
bool in_the_right_column(f32 x, int width) { return x > width - RIGHT_COLUMN_WIDTH; }

// The message bar and its research chip at the top centre: in a window this
// narrow they sit under the realm panel's bottom (the panel reaches down to its
// goal box).
constexpr f32 MESSAGE_BAR_HALF_WIDTH = 190;
constexpr f32 MESSAGE_BAR_BOTTOM = 340;
bool in_the_message_bar(f32 x, f32 y, int width) {
  return std::abs(x - width / 2.0f) < MESSAGE_BAR_HALF_WIDTH && y < MESSAGE_BAR_BOTTOM;
}

// The realm panel in the top-left corner, down to its goal box (352 wide).
constexpr f32 REALM_PANEL_RIGHT = 356;
constexpr f32 REALM_PANEL_BOTTOM = 228;
bool in_the_realm_panel(f32 x, f32 y) { return x < REALM_PANEL_RIGHT && y < REALM_PANEL_BOTTOM; }

// The pixel of a tile's centre as the window's fitted camera sees it.
struct Projector {
  render::Camera camera;
  const render::Heightfield* heights;
  // The realms' start tiles, where the start markers stand while starts are chosen.
  std::vector<std::pair<f32, f32>> start_tiles;
  std::optional<std::array<int, 3>> at(const Png& png, f32 x, f32 z) const {
    const auto s = render::project_to_screen(camera, png.width, png.height,
                                             {x, render::ground_height(*heights, x, z), z});
    // The HUD's panels cover the top of the window and the bottom's centre.
    if (!s || s->x < 2 || s->y < HUD_TOP || s->x >= png.width - 2 || s->y >= png.height - 2) return std::nullopt;
    if (under_the_dock(s->x, s->y, png.width, png.height) || in_the_right_column(s->x, png.width) ||
        in_the_message_bar(s->x, s->y, png.width) || in_the_realm_panel(s->x, s->y))
      return std::nullopt;
    // A start marker's ring and the foot of its name cover the ground there.
    for (const auto& [mx, mz] : start_tiles) {
      const auto m = render::project_to_screen(camera, png.width, png.height,
                                               {mx, render::ground_height(*heights, mx, mz), mz});
      if (m && std::abs(m->x - s->x) < 30 && s->y > m->y - 42 && s->y < m->y + 24) return std::nullopt;
    }
    return png.at(static_cast<int>(s->x), static_cast<int>(s->y));
  }
};

Projector fitted(const Replayed& r, bool start_markers = false) {
  render::Camera c = render::fit_camera(static_cast<f32>(r.map.width), static_cast<f32>(r.map.height));
  c.target.y = render::ground_height(r.heights, c.target.x, c.target.z);
  Projector eye{c, &r.heights, {}};
  for (const sim::Realm& realm : r.match.players)
    if (start_markers && realm.start)
      eye.start_tiles.emplace_back(static_cast<f32>(*realm.start % r.map.width) + 0.5f,
                                   static_cast<f32>(*realm.start / r.map.width) + 0.5f);
  return eye;
}

// Every tile within `radius` of (x, y) is of the kind (land or water) and, in each of
// the last ticks, of the owner.
bool all_around(const Replayed& r, u32 x, u32 y, u32 radius, bool land, u16 owner) {
  const u32 w = r.map.width;
  if (x < radius || y < radius || x + radius >= w || y + radius >= r.map.height) return false;
  for (u32 yy = y - radius; yy <= y + radius; ++yy)
    for (u32 xx = x - radius; xx <= x + radius; ++xx) {
      const u32 t = yy * w + xx;
      if (r.map.is_land(t) != land) return false;
      for (const auto& owners : r.owners)
        if (owners[t] != owner) return false;
    }
  return true;
}

fs::path only_replay_in(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".replay") found.push_back(e.path());
  EXPECT_EQ(found.size(), 1u) << folder;
  return found.empty() ? fs::path() : found.front();
}

// Without --quick the window opens on the home page: at 960 x 540 the compact
// menu, its amber title mark over the left column and the five cards down the
// column, and no match (over the menus' own ground: the backdrop is off).
TEST(WindowE2E, TheWindowOpensOnTheHomePage) {
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty()) << x.error();
  Folder dir;
  const fs::path shot = dir.path() / "home.png";
  Outcome r = velmora({"--windowed", "--size", "960x540", "--backdrop", "off", "--window-shot", shot.string(),
                       "--window-shot-frame", "20", "--exit-after-frames", "30"},
                      on_display(x, dir), dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(r.err, ::testing::Not(HasSubstr("ready in ")));
  std::optional<Png> png = read_png(shot);
  ASSERT_TRUE(png);
  int amber = 0;
  for (int y = 100; y < 225; ++y)
    for (int px = 0; px < png->width; ++px) amber += png->at(px, y) == std::array<int, 3>{255, 179, 71};
  EXPECT_GT(amber, 500) << "the title";
  // Down the column at x = 418 (right of the cards' chevrons, inside their
  // edge): five cards, each at least 44 points high, on the menu colour.
  const std::array<int, 3> menu{10, 13, 22};
  std::vector<std::pair<int, int>> doors;  // top, height
  bool inside = false;
  for (int y = 225; y < png->height; ++y) {
    const bool door = png->at(418, y) != menu;
    if (door && !inside) doors.push_back({y, 0});
    if (door) ++doors.back().second;
    inside = door;
  }
  ASSERT_EQ(doors.size(), 5u);
  for (const auto& [top, height] : doors) {
    EXPECT_GE(height, 44) << top;
    EXPECT_LE(height, 76) << top;
  }
  // The third card, Cantons, has the locked door's dark fill, lit or not.
  EXPECT_EQ(png->at(418, doors[2].first + doors[2].second / 2), (std::array<int, 3>{20, 24, 34}));
  // Nothing of the menu right of the column's cards, in the open area.
  EXPECT_EQ(png->at(700, 350), menu);
}

// The window opened and closed at once, several times: the menus' backdrop is
// still building its scene and the map hashes are still read as it closes.
// Under the address sanitizer a thread that outlives what it reads ends the
// run with a report (halt_on_error), so each run must end at 0 and say nothing
// of the sanitizer. The leak check stays off in this child: what the system's
// graphics and sound drivers keep at the end is theirs, and they are unloaded
// before the check, so their stacks cannot be read or told apart from ours
// (the in-process tests keep it on, looking away only while a driver is made).
// No session bus: without one to answer, SDL's wait for it has no end.
TEST(WindowE2E, TheWindowClosesWithNoThreadLeftReadingWhatItFreed) {
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty()) << x.error();
  Folder dir;
  Env env = on_display(x, dir);
  env["ASAN_OPTIONS"] = "halt_on_error=1:detect_leaks=0";
  env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (dir.path() / "no-bus").string();
  for (const char* frames : {"1", "2", "3", "5"}) {
    Outcome r = velmora({"--windowed", "--size", "640x360", "--exit-after-frames", frames}, env, dir.path());
    EXPECT_EQ(r.exit_code, 0) << frames << " frames: " << r.err;
    EXPECT_THAT(r.err, ::testing::Not(HasSubstr("Sanitizer"))) << frames << " frames";
  }
}

TEST(WindowE2E, TheQuickBotMatchInAWindowAndItsShot) {
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty()) << x.error();
  Folder dir;
  const fs::path shot = dir.path() / "m.png";
  Outcome r = velmora({"--windowed", "--quick", "--size", "960x540", "--seed", "7", "--exit-after-frames", "200", "--window-shot",
                       shot.string(), "--window-shot-frame", "200"},
                      on_display(x, dir), dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("INFO  wq_app::window] presented 200 frames ("));
  EXPECT_THAT(r.err, HasSubstr("INFO  wq_app::window] match europe full ready in "));
  EXPECT_THAT(r.err, HasSubstr("draws on the processor: the Budget ground (scale 0.5, coarse ground, budget shading, "
                               "one-tap blit)"));
  EXPECT_THAT(r.err, HasSubstr("INFO  wq_app::window] window shot: frame 200 saved to " + shot.string()));
  EXPECT_THAT(read_text(dir.path() / "logs" / "Velmora.log"), HasSubstr("presented 200 frames ("));

  // The replay of the match, in the replays folder, ends with the tick reached.
  const fs::path replay = only_replay_in(dir.path() / "config" / "Velmora" / "replays");
  const std::string text = read_text(replay);
  const Result<game::ReplayFile> file = game::read_replay_file(replay);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->header.map, "europe");
  EXPECT_GT(file->last_tick, 0u);
  EXPECT_TRUE(text.ends_with("{\"kind\":\"end\",\"tick\":" + std::to_string(file->last_tick) + "}\n")) << text;

  std::optional<Png> png = read_png(shot);
  ASSERT_TRUE(png);
  ASSERT_EQ(png->width, 960);
  ASSERT_EQ(png->height, 540);
  int menu = 0;
  std::string where;
  for (int py = 0; py < png->height; ++py)
    for (int px = 0; px < png->width; ++px)
      if (near(png->at(px, py), MENU, 1) && ++menu <= 8) where += " (" + std::to_string(px) + ", " + std::to_string(py) + ")";
  // The menu's clear colour would show wherever the world was not drawn; a
  // dark pill blended over dark ground can meet it at a stray pixel or two.
  EXPECT_LT(menu, png->width * png->height / 1000) << "no menu colour over a match:" << where;

  // Open water is blue (south of the pack ice, which starts north of 55 degrees); land
  // far from water is not.
  const std::optional<Replayed> played = replay_of(replay);
  ASSERT_TRUE(played);
  // The shot is taken while starts are chosen: the start markers stand over the land.
  const Projector eye = fitted(*played, true);
  int water = 0, land = 0;
  // Europe's rows run from 71.3 to 30.1 degrees. In a window this small the
  // land left open between the top panels and the dock is a narrow band: the
  // grid is fine enough to find it.
  const u32 ice_free = static_cast<u32>((71.3 - 55.0) / (71.3 - 30.1) * played->map.height) + 1;
  for (u32 y = ice_free; y < played->map.height; y += 7)
    for (u32 tx = 20; tx < played->map.width; tx += 9) {
      const f32 cx = tx + 0.5f, cz = y + 0.5f;
      if (all_around(*played, tx, y, 4, false, 0)) {
        const auto c = eye.at(*png, cx, cz);
        if (!c) continue;
        EXPECT_GT((*c)[2], std::max((*c)[0], (*c)[1]) + 20) << "water at " << tx << "," << y;
        ++water;
      } else if (all_around(*played, tx, y, 4, true, 0)) {
        const auto c = eye.at(*png, cx, cz);
        if (!c) continue;
        EXPECT_LE((*c)[2], std::max((*c)[0], (*c)[1]) + 12) << "land at " << tx << "," << y;
        ++land;
      }
    }
  EXPECT_GE(water, 10);
  EXPECT_GE(land, 10);
}

TEST(WindowE2E, RealmsTintTheirLandAndInkTheirBorders) {
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty()) << x.error();
  Folder dir;
  const fs::path shot = dir.path() / "s.png", replay = dir.path() / "s.replay";
  // A small map seen closer, whose short spawn phase lets the realms grow in the
  // frames before the shot. Each tick's view follows it in the same frame
  // (--no-spread), so the shot shows the last tick of the replay, however fast the
  // frames came; the shot comes before the graphics governor may act (frame 121 on).
  // Frames capped at 10 a second make each frame about one tick, so the realms
  // have grown for about 110 ticks on a fast machine as on a slow one.
  Outcome r = velmora({"--windowed", "--quick", "--size", "960x540", "--seed", "7", "--map", "switzerland", "--res", "16x",
                       "--bots", "40", "--spawn-seconds", "1", "--no-spread", "--fps", "10", "--exit-after-frames", "120",
                       "--window-shot", shot.string(), "--window-shot-frame", "120", "--record-replay",
                       replay.string()},
                      on_display(x, dir), dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::optional<Png> png = read_png(shot);
  ASSERT_TRUE(png);
  const std::optional<Replayed> played = replay_of(replay);
  ASSERT_TRUE(played);
  const Projector eye = fitted(*played);
  const sim::Match& m = played->match;
  const u32 w = played->map.width;

  // Each realm's land, well inside it, takes a 55 % tint towards its colour.
  // Up to three points a realm, rows apart: a realm's name label may stand
  // over one of them (the dock and the hand cover the bottom rows).
  std::map<u16, std::vector<std::pair<u32, std::array<int, 3>>>> tints;  // by realm: (row, pixel)
  for (u32 y = 3; y < played->map.height; ++y)
    for (u32 xx = 3; xx < w; ++xx) {
      const u16 owner = played->owners.back()[y * w + xx];
      if (owner == 0 || !all_around(*played, xx, y, 2, true, owner)) continue;
      auto& seen = tints[owner];
      if (seen.size() == 3 || (!seen.empty() && y < seen.back().first + 4)) continue;
      if (const auto c = eye.at(*png, xx + 0.5f, y + 0.5f)) seen.emplace_back(y, *c);
    }
  std::erase_if(tints, [](const auto& t) { return t.second.empty(); });
  int tinted = 0;
  for (const auto& [owner, points] : tints) {
    const ui::Rgba pal = ui::realm_colour(m.players[owner]);
    // The fill lies between 45 % of the land and 55 % of the lit palette colour;
    // the land (lit grass, rock or snow) varies, the realm's colour shows through.
    const auto in_range = [&](const std::array<int, 3>& got) {
      bool ok = true;
      for (usize c = 0; c < 3; ++c) {
        const f64 lo = 0.55 * std::min(pal[c] * (0.5 + 0.55 * 0.60), 1.0) * 255;
        const f64 hi = 0.45 * 255 + 0.55 * std::min(pal[c] * (0.5 + 0.55 * 1.05), 1.0) * 255;
        ok = ok && got[c] >= lo - 6 && got[c] <= hi + 6;
      }
      return ok;
    };
    tinted += std::ranges::any_of(points, [&](const auto& p) { return in_range(p.second); }) ? 1 : 0;
  }
  EXPECT_GE(tints.size(), 5u);
  EXPECT_GE(tinted, 5) << "of " << tints.size() << " realms";

  // Where a realm meets free land or another realm across a row, the ink between
  // them is darker than both sides; the rows nearest the camera are looked at first.
  // While the realms are this small their name labels (an emblem, the name and
  // a dark troops pill) stand over much of their land, more or less of it as
  // the frames ran more or fewer ticks: a side darker than the lit ground and
  // the realms' tints ever are is a label's pill or emblem, where no ink shows.
  constexpr int LABEL_DARK = 56;
  int inked = 0, borders = 0;
  std::map<std::pair<u16, u16>, int> seen;  // at most two borders of one pair of sides
  for (u32 y = played->map.height - 4; y > 3 && borders < 20; --y)
    for (u32 xx = 3; xx + 4 < w && borders < 20; ++xx) {
      const u16 a = played->owners.back()[y * w + xx], b = played->owners.back()[y * w + xx + 1];
      if (a == b || seen[{a, b}] == 2) continue;
      if (!all_around(*played, xx - 2, y, 1, true, a) || !all_around(*played, xx + 3, y, 1, true, b)) continue;
      const auto side_a = eye.at(*png, xx - 1.5f, y + 0.5f), side_b = eye.at(*png, xx + 2.5f, y + 0.5f);
      const auto s = render::project_to_screen(eye.camera, png->width, png->height,
                                               {xx + 1.0f, render::ground_height(played->heights, xx + 1.0f, y + 0.5f),
                                                y + 0.5f});
      if (!side_a || !side_b || !s) continue;
      if (std::min(luminance(*side_a), luminance(*side_b)) < LABEL_DARK) continue;
      ++borders;
      ++seen[{a, b}];
      int darkest = 255;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          darkest = std::min(darkest, luminance(png->at(static_cast<int>(s->x) + dx, static_cast<int>(s->y) + dy)));
      inked += darkest < std::min(luminance(*side_a), luminance(*side_b)) - 3 ? 1 : 0;
    }
  EXPECT_GE(borders, 3);
  EXPECT_GE(inked, borders * 3 / 4) << "of " << borders << " borders";
}

TEST(WindowE2E, TheWindowsReplayPlaysBackAsTheHeadlessMatch) {
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty()) << x.error();
  Folder dir;
  const fs::path replay = dir.path() / "w.replay", h1 = dir.path() / "h1.txt", h2 = dir.path() / "h2.txt";
  // Watching (no seat of its own), the window plays the settings of a headless match.
  const std::vector<std::string> match{"--seed", "7", "--map", "switzerland", "--res", "16x", "--bots", "40",
                                       "--cultures", "on"};
  std::vector<std::string> window{"--windowed", "--size", "640x360", "--spectate", "--exit-after-frames", "60",
                                  "--record-replay", replay.string()};
  window.insert(window.end(), match.begin(), match.end());
  ASSERT_EQ(velmora(window, on_display(x, dir), dir.path()).exit_code, 0);
  const Result<game::ReplayFile> file = game::read_replay_file(replay);
  ASSERT_TRUE(file);
  ASSERT_GT(file->last_tick, 0u);

  Outcome played = velmora({"--headless", "--replay", replay.string(), "--hash-log", h1.string()}, {}, dir.path());
  ASSERT_EQ(played.exit_code, 0) << played.err;
  std::vector<std::string> headless{"--headless", "--ticks", std::to_string(file->last_tick), "--hash-log", h2.string()};
  headless.insert(headless.end(), match.begin(), match.end());
  Outcome fresh = velmora(headless, {}, dir.path());
  ASSERT_EQ(fresh.exit_code, 0) << fresh.err;
  const std::string a = read_text(h1), b = read_text(h2);
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}

TEST(WindowE2E, AReplayThatCannotBeReadEndsTheStart) {
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty()) << x.error();
  Folder dir;
  const fs::path damaged = dir.path() / "d.replay";
  std::ofstream(damaged) << "{\"kind\":\"header\"\n";
  for (const fs::path& file : {dir.path() / "none.replay", damaged}) {
    Outcome r = velmora({"--windowed", "--replay", file.string()}, on_display(x, dir), dir.path());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_THAT(r.err, HasSubstr("Error: opening replay " + file.string() + "\n\nCaused by:\n    "));
  }
}

TEST(WindowE2E, AContextBelowOpenGL45IsRefused) {
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty()) << x.error();
  Folder dir;
  Env env = on_display(x, dir);
  env["MESA_GL_VERSION_OVERRIDE"] = "3.3";
  Outcome r = velmora({"--windowed", "--exit-after-frames", "3"}, env, dir.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_THAT(r.err, HasSubstr("OpenGL 4.5"));
  EXPECT_THAT(r.err, HasSubstr("Error: creating surface"));
}

// Runs refused on a display, their output going to files (no console), end at
// once with the error on standard error: the tests turn the error box off, so
// that none of them waits for a click, whatever X fonts the machine has.
TEST(WindowE2E, RefusedRunsOnADisplayDoNotWaitForTheErrorBox) {
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty()) << x.error();
  Folder dir;
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--bots", "abc"}, "Error: --bots takes a whole number from 0 to 4294967295, not abc\n"},
      {{"--capture", (dir.path() / "shot.png").string(), "--picks-demo", "card"}, "Error: --picks-demo is not available yet\n"},
      {{"--relay", "http://127.0.0.1:9/"}, "Error: The server address must start with ws:// or wss://.\n"},
  };
  for (const auto& [args, error] : cases) {
    Outcome r = velmora(args, on_display(x, dir), dir.path());
    EXPECT_EQ(r.exit_code, 1) << args[0];
    EXPECT_THAT(r.err, HasSubstr(error));
  }
}

TEST(WindowE2E, NoDisplayCannotCreateTheWindow) {
  Folder dir;
  Outcome r = velmora({"--windowed", "--exit-after-frames", "3"},
                      {{"DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", "x11"}, {"VELMORA_ROOT", dir.path().string()}},
                      dir.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_THAT(r.err, HasSubstr("Error: creating window\n\nCaused by:\n    "));
}

// The sound engine on SDL's own drivers: the dummy device opens and pulls, the
// trace gets its header; --mute opens nothing; a driver that does not exist
// leaves the run silent but running; a trace that cannot be made ends the start.
TEST(WindowE2E, TheSoundEngineOpensItsDeviceOrSaysWhy) {
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty()) << x.error();
  Folder dir;
  const fs::path trace = dir.path() / "t.txt";
  struct Case {
    std::string driver;
    std::vector<std::string> extra;
    int exit_code;
    std::string said;
  };
  const Case cases[] = {
      {"dummy", {"--sound-log", trace.string()}, 0, "audio: opened default output device, "},
      {"dummy", {"--mute"}, 0, ""},
      {"nosuchdriver", {}, 0, "audio: no output device, sounds will be dropped ("},
      {"dummy", {"--sound-log", (dir.path() / "missing" / "t.txt").string()}, 1, (dir.path() / "missing" / "t.txt").string()},
  };
  for (const Case& c : cases) {
    Env env = on_display(x, dir);
    env["SDL_AUDIODRIVER"] = c.driver;
    std::vector<std::string> args{"--windowed", "--size", "640x360", "--exit-after-frames", "20"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    Outcome r = velmora(args, env, dir.path());
    EXPECT_EQ(r.exit_code, c.exit_code) << c.driver << " " << r.err;
    if (!c.said.empty()) {
      EXPECT_THAT(r.err, HasSubstr(c.said)) << c.driver;
    }
    if (c.extra == std::vector<std::string>{"--mute"}) {
      EXPECT_THAT(r.err, ::testing::Not(HasSubstr("audio: opened")));
    }
  }
  std::ifstream in(trace);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "# tick verb clip gain [voice] [note]");
}

TEST(WindowE2E, OptionsOfLaterWorkAreRefusedBeforeTheWindowOpens) {
  Folder dir;
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--relay", "http://x/"}, "Error: The server address must start with ws:// or wss://.\n"},
      {{"--phone", "800x360@2", "--game-keyboard"},
       "Error: the game's on-screen keyboard (--game-keyboard) is not available in this build yet\n"},
      {{"--chat-demo"}, "Error: the chat demo (--chat-demo) is not available in this build yet\n"},
  };
  for (const auto& [args, error] : cases) {
    Outcome r = velmora(args, {{"VELMORA_ROOT", dir.path().string()}}, dir.path());
    EXPECT_EQ(r.exit_code, 1) << args[0];
    EXPECT_THAT(r.err, HasSubstr(error));
  }
}

}  // namespace
