// The real executable with a real window, on a virtual X server.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include "velmora/tests/e2e_harness.h"
#include "velmora/window_tests/virtual_display.h"
#include "wq_game/replay.h"
#include "wq_render/camera.h"
#include "wq_render/heightfield.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/step.h"
#include "wq_sim/leader.h"
#include "wq_sim/map.h"
#include "wq_view/draw/realm_colour.h"

namespace {

using namespace velmora_e2e;
using namespace wq;
using ::testing::HasSubstr;

using Env = std::map<std::string, std::optional<std::string>>;

// The environment of a run on the display: its own settings folder (no
// session bus either, as every test program sets it: cmake/test_env.cpp).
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

// The rectangles of a shot, as the window measured them when it saved it: its
// "window shot: panels" line names the interface's panels, its "window shot:
// painted" line bounds every shape the interface drew (the panels' contents,
// the labels and markers over the land), each "name x0,y0,x1,y1; ..." in pixels.
struct ShotPanel {
  std::string name;
  f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
std::vector<ShotPanel> shot_rects(const std::string& log, const std::string& key) {
  std::vector<ShotPanel> out;
  const usize at = log.find(key);
  if (at == std::string::npos) return out;
  std::istringstream line(log.substr(at + key.size(), log.find('\n', at) - at - key.size()));
  for (std::string entry; std::getline(line, entry, ';');) {
    ShotPanel p;
    std::istringstream e(entry);
    char comma = 0;
    if (e >> p.name >> p.x0 >> comma >> p.y0 >> comma >> p.x1 >> comma >> p.y1) out.push_back(p);
  }
  return out;
}
std::vector<ShotPanel> shot_panels(const std::string& log) { return shot_rects(log, "window shot: panels "); }
std::vector<ShotPanel> shot_painted(const std::string& log) { return shot_rects(log, "window shot: painted "); }

// A ground point the shot shows the world at: not under a measured panel, nor
// within a few pixels of one (its rim and shadow), nor at the window's edge.
bool under_a_panel(const std::vector<ShotPanel>& panels, f32 x, f32 y) {
  constexpr f32 RIM = 4;
  return std::ranges::any_of(panels, [&](const ShotPanel& p) {
    return x >= p.x0 - RIM && x <= p.x1 + RIM && y >= p.y0 - RIM && y <= p.y1 + RIM;
  });
}

// The pixel of a tile's centre as the window's fitted camera sees it.
struct Projector {
  render::Camera camera;
  const render::Heightfield* heights;
  // The interface's panels, and all it painted, that the window measured in the shot.
  std::vector<ShotPanel> panels, painted;
  // What stands over a tile's centre in the shot: nothing (the ground shows),
  // a panel, another shape of the interface (a label, a marker, a chip), or the
  // point is off the picture.
  enum class Over { Ground, Panel, Shape, Off };
  Over over(const Png& png, f32 x, f32 z) const {
    const auto s = render::project_to_screen(camera, png.width, png.height,
                                             {x, render::ground_height(*heights, x, z), z});
    if (!s || s->x < 2 || s->y < 2 || s->x >= png.width - 2 || s->y >= png.height - 2) return Over::Off;
    if (under_a_panel(panels, s->x, s->y)) return Over::Panel;
    if (under_a_panel(painted, s->x, s->y)) return Over::Shape;
    return Over::Ground;
  }
  // The ground's pixel at a tile's centre, where nothing stands over it.
  std::optional<std::array<int, 3>> at(const Png& png, f32 x, f32 z) const {
    if (over(png, x, z) != Over::Ground) return std::nullopt;
    const auto s = render::project_to_screen(camera, png.width, png.height,
                                             {x, render::ground_height(*heights, x, z), z});
    return png.at(static_cast<int>(s->x), static_cast<int>(s->y));
  }
  // Where the tile's centre falls in the shot, for a failure's message.
  std::string pixel(const Png& png, f32 x, f32 z) const {
    const auto s = render::project_to_screen(camera, png.width, png.height,
                                             {x, render::ground_height(*heights, x, z), z});
    return s ? fmt::format(" (pixel {:.0f}, {:.0f})", s->x, s->y) : std::string();
  }
};

Projector fitted(const Replayed& r, const std::string& log) {
  render::Camera c = render::fit_camera(static_cast<f32>(r.map.width), static_cast<f32>(r.map.height));
  c.target.y = render::ground_height(r.heights, c.target.x, c.target.z);
  return Projector{c, &r.heights, shot_panels(log), shot_painted(log)};
}

// Every tile within `radius` of (x, y) is of the kind (land or water) and, in each of
// the last ticks, of the owner.
bool land_around(const Replayed& r, u32 x, u32 y, u32 radius) {
  const u32 w = r.map.width;
  if (x < radius || y < radius || x + radius >= w || y + radius >= r.map.height) return false;
  for (u32 yy = y - radius; yy <= y + radius; ++yy)
    for (u32 xx = x - radius; xx <= x + radius; ++xx)
      if (!r.map.is_land(yy * w + xx)) return false;
  return true;
}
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
                       "--window-shot-frame", "20", "--exit-after-frames", "20"},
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

// The size of the game's window on the display, as the X server has it
// ("WxH"), read with xdotool; "" when there is no such window.
std::string window_geometry(const VirtualDisplay& x, const Folder& dir) {
  Running look("/usr/bin/xdotool", {"search", "--name", "^Velmora$", "getwindowgeometry"}, {{"DISPLAY", x.display()}},
               dir.path());
  const std::string out = look.wait(std::chrono::seconds(10)).out;
  const usize at = out.find("Geometry: ");
  return at == std::string::npos ? std::string() : out.substr(at + 10, out.find('\n', at) - at - 10);
}

// Full screen with no window manager on the display to carry it out: the
// window covers the screen itself, and the frame is laid out for that size;
// F11 gives back the 1600 x 900 window, and the next F11 the whole screen.
TEST(WindowE2E, AFullScreenStartCoversTheScreenWithoutAWindowManager) {
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty()) << x.error();
  Folder dir;
  Running game(VELMORA_EXE, {"--backdrop", "off"}, on_display(x, dir), dir.path());
  ASSERT_TRUE(game.started());
  // The game runs until it is stopped, also when a check below gives up.
  struct Stop {
    Running& game;
    ~Stop() { game.kill(); }
  } stop{game};
  const auto wait = std::chrono::seconds(60);
  const std::string whole = "surface: 1280x1024 for a 1280x1024 screen";
  ASSERT_TRUE(game.wait_for_err(whole, wait)) << game.err();
  EXPECT_THAT(game.err(), HasSubstr("window: full screen (Settings' Fullscreen"));
  EXPECT_EQ(window_geometry(x, dir), "1280x1024");
  const auto f11 = [&] {
    Running key("/usr/bin/xdotool", {"search", "--name", "^Velmora$", "key", "--window", "%1", "F11"},
                {{"DISPLAY", x.display()}}, dir.path());
    EXPECT_EQ(key.wait(std::chrono::seconds(10)).exit_code, 0);
  };
  f11();
  ASSERT_TRUE(game.wait_for_err("surface: 1600x900 for a 1600x900 screen", wait)) << game.err();
  EXPECT_EQ(window_geometry(x, dir), "1600x900");
  f11();
  ASSERT_TRUE(game.wait_for_err("window: full screen\n", wait)) << game.err();
  const auto whole_again = [&] {
    const std::string err = game.err();
    return err.find(whole, err.find("window: full screen\n")) != std::string::npos;
  };
  for (const auto until = std::chrono::steady_clock::now() + wait; !whole_again() && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(whole_again()) << game.err();
  EXPECT_EQ(window_geometry(x, dir), "1280x1024");
}

// The type demo on the game's keyboard: the Multiplayer page's name field
// takes the focus, four keys are tapped on the keyboard at the bottom and the
// shot shows the keyboard's dark board under the page. The demo's steps come
// a second or more apart by the clock: five frames a second see each of them,
// and the frames end a second after its last (6.5 s).
TEST(WindowE2E, TheTypeDemoTapsTheGameKeyboard) {
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty()) << x.error();
  Folder dir;
  const fs::path shot = dir.path() / "w.png";
  Outcome r = velmora({"--windowed", "--size", "640x360", "--backdrop", "off", "--fps", "5", "--type-demo",
                       "--game-keyboard", "--window-shot", shot.string(), "--exit-after-frames", "38"},
                      on_display(x, dir), dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("type demo: four keys tapped"));
  EXPECT_THAT(r.err, HasSubstr("type demo: the field has focus and holds 4 letters; keyboard 151 px tall"));
  EXPECT_THAT(r.err, HasSubstr("type demo: done, the name as it was"));
  std::optional<Png> png = read_png(dir.path() / "w_typing.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->at(1, png->height - 1), (std::array<int, 3>{0x10, 0x14, 0x20}));
  EXPECT_NE(png->at(1, png->height - 160), (std::array<int, 3>{0x10, 0x14, 0x20}));
}

// The pages demo on the front end: ten pictures in turn, the title's amber
// mark only on the title, and the front end back on the title at its end. Its
// steps come half a second or more apart by the clock: five frames a second
// see each of them, and the frames end a second after its last (18.5 s).
TEST(WindowE2E, ThePagesDemoShootsTheFrontEndAndTheOnlinePages) {
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty()) << x.error();
  Folder dir;
  Outcome r = velmora({"--windowed", "--size", "640x360", "--backdrop", "off", "--fps", "5", "--pages-demo",
                       "--window-shot", (dir.path() / "w.png").string(), "--exit-after-frames", "98"},
                      on_display(x, dir), dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("pages demo: done"));
  const auto amber = [](const Png& png) {
    int n = 0;
    for (int y = 0; y < png.height; ++y)
      for (int px = 0; px < png.width; ++px) n += png.at(px, y) == std::array<int, 3>{255, 179, 71};
    return n;
  };
  for (const char* name : {"title", "single", "single_advanced", "settings", "culture", "culture_selected",
                           "net_form", "net_browser", "net_lobby", "net_chat"}) {
    std::optional<Png> png = read_png(dir.path() / fmt::format("w_{}.png", name));
    ASSERT_TRUE(png) << name;
    EXPECT_EQ(png->width, 640) << name;
    if (std::string_view(name) == "title") {
      EXPECT_GT(amber(*png), 200) << name;
    }
  }
}

// In a match: the screens demo opens Orbit, then Help, each in its picture;
// the chat demo types "gg" on the game's keyboard and sends it with Done. The
// demos' steps come half a second or more apart by the clock: five frames a
// second see each of them. At five frames a second the match runs at half the
// clock's pace (a frame moves it at most a tenth of a second), so its second of
// spawn phase takes two: the demos are done about nine seconds in, well within
// the sixteen the frames last.
TEST(WindowE2E, TheScreensAndChatDemosInAMatch) {
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty()) << x.error();
  Folder dir;
  Outcome r = velmora({"--windowed", "--quick", "--size", "640x360", "--seed", "7", "--map", "switzerland", "--res",
                       "16x", "--spawn-seconds", "1", "--fps", "5", "--screens-demo", "--chat-demo", "--game-keyboard",
                       "--window-shot", (dir.path() / "w.png").string(), "--exit-after-frames", "80"},
                      on_display(x, dir), dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("screens demo: Orbit on a 640x360 screen, the surface 640x360, laid out Desktop at"));
  EXPECT_THAT(r.err, HasSubstr("screens demo: Help on a 640x360 screen"));
  EXPECT_THAT(r.err, HasSubstr("screens demo: done"));
  EXPECT_THAT(r.err, HasSubstr("chat demo: the field has focus and holds 2 letters; keyboard 151 px tall"));
  EXPECT_THAT(r.err, HasSubstr("chat demo: the line went out; the field holds 0 letters and lost focus"));
  for (const char* name : {"orbit", "help"}) EXPECT_TRUE(read_png(dir.path() / fmt::format("w_{}.png", name))) << name;
  std::optional<Png> chat = read_png(dir.path() / "w_chat.png");
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->at(1, chat->height - 1), (std::array<int, 3>{0x10, 0x14, 0x20}));
}

// The window opened and closed at once, several times: the menus' backdrop is
// still building its scene and the map hashes are still read as it closes.
// Under the address sanitizer a thread that outlives what it reads ends the
// run with a report (halt_on_error), so each run must end at 0 and say nothing
// of the sanitizer. The leak check stays off in this child: what the system's
// graphics and sound drivers keep at the end is theirs, and they are unloaded
// before the check, so their stacks cannot be read or told apart from ours
// (the in-process tests keep it on, looking away only while a driver is made).
TEST(WindowE2E, TheWindowClosesWithNoThreadLeftReadingWhatItFreed) {
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty()) << x.error();
  Folder dir;
  Env env = on_display(x, dir);
  env["ASAN_OPTIONS"] = "halt_on_error=1:detect_leaks=0";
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
  // The spawn phase outlasts the run however fast the frames come, so the shot
  // shows the starts being chosen. A quick match deals no fixed starts, so no
  // nation is named at its start: the land is left open to sample. A few dozen
  // frames show the world and the panels as well as a few hundred would.
  Outcome r = velmora({"--windowed", "--quick", "--size", "960x540", "--seed", "7", "--spawn-seconds", "600",
                       "--exit-after-frames", "40", "--window-shot", shot.string(), "--window-shot-frame", "40"},
                      on_display(x, dir), dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("INFO  wq_app::window] presented 40 frames ("));
  EXPECT_THAT(r.err, HasSubstr("INFO  wq_app::window] match europe full ready in "));
  EXPECT_THAT(r.err, HasSubstr("draws on the processor: the Budget ground (scale 0.5, coarse ground, budget shading, "
                               "one-tap blit)"));
  EXPECT_THAT(r.err, HasSubstr("INFO  wq_app::window] window shot: frame 40 saved to " + shot.string()));
  EXPECT_THAT(read_text(dir.path() / "logs" / "Velmora.log"), HasSubstr("presented 40 frames ("));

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
  // The menu's clear colour shows wherever the world was not drawn: outside the
  // measured panels no 4 x 4 block of it may stand (a dark pill blended over
  // dark ground meets the colour at a stray pixel, never at a block).
  const std::vector<ShotPanel> panels = shot_panels(r.err);
  ASSERT_FALSE(panels.empty()) << "the window names the panels of its shot";
  for (const char* name : {"realm", "clock", "dock"})
    EXPECT_TRUE(std::ranges::any_of(panels, [&](const ShotPanel& p) { return p.name == name; })) << name;
  int blocks = 0;
  std::string where;
  for (int py = 0; py + 4 <= png->height; py += 2)
    for (int px = 0; px + 4 <= png->width; px += 2) {
      if (under_a_panel(panels, px + 2.0f, py + 2.0f)) continue;
      bool all = true;
      for (int dy = 0; dy < 4 && all; ++dy)
        for (int dx = 0; dx < 4 && all; ++dx) all = near(png->at(px + dx, py + dy), MENU, 1);
      if (all && ++blocks <= 8) where += " (" + std::to_string(px) + ", " + std::to_string(py) + ")";
    }
  EXPECT_EQ(blocks, 0) << "the world is drawn wherever no panel stands:" << where;

  // Open water is blue (south of the pack ice, which starts north of 55 degrees); land
  // far from water is not. Every sample point on the picture holds unless the
  // window named a panel or a label over it.
  const std::optional<Replayed> played = replay_of(replay);
  ASSERT_TRUE(played);
  const Projector eye = fitted(*played, r.err);
  EXPECT_EQ(eye.painted.size(), eye.panels.size()) << "without a deal no start is named over the land";
  int water = 0, land = 0;
  std::map<Projector::Over, int> hidden;
  // Europe's rows run from 71.3 to 30.1 degrees. In a window this small the
  // land left open between the top panels and the dock is a narrow band: the
  // grid is fine enough to find it.
  const u32 ice_free = static_cast<u32>((71.3 - 55.0) / (71.3 - 30.1) * played->map.height) + 1;
  // The fitted map shows about three tiles a pixel, and the ground is drawn at
  // half scale or less (the frame governor may lower it to 40 %) and stretched:
  // a coast blends over about a dozen tiles on either side, so a sample stands
  // 16 tiles from any coast.
  constexpr u32 CLEAR = 16;
  for (u32 y = ice_free; y < played->map.height; y += 7)
    for (u32 tx = 20; tx < played->map.width; tx += 9) {
      const f32 cx = tx + 0.5f, cz = y + 0.5f;
      const bool sea = all_around(*played, tx, y, CLEAR, false, 0);
      if (!sea && !all_around(*played, tx, y, CLEAR, true, 0)) continue;
      const Projector::Over over = eye.over(*png, cx, cz);
      if (over != Projector::Over::Ground) {
        ++hidden[over];
        continue;
      }
      const auto c = *eye.at(*png, cx, cz);
      if (sea) {
        EXPECT_GT(c[2], std::max(c[0], c[1]) + 20) << "water at " << tx << "," << y << eye.pixel(*png, cx, cz);
        ++water;
      } else {
        EXPECT_LE(c[2], std::max(c[0], c[1]) + 12) << "land at " << tx << "," << y << eye.pixel(*png, cx, cz);
        ++land;
      }
    }
  // The samples the shot shows, by what covers the others (the grid reaches
  // past the fitted map's edges, off the picture).
  const std::string counts = fmt::format("{} water, {} land; under panels {}, under other shapes {}, off the picture {}",
                                         water, land, hidden[Projector::Over::Panel], hidden[Projector::Over::Shape],
                                         hidden[Projector::Over::Off]);
  SCOPED_TRACE(counts);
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
  // have grown for about 110 ticks on a fast machine as on a slow one. The
  // player's culture is named: a quick start draws it from the clock, and the
  // match, its realms and their marks would differ from run to run.
  Outcome r = velmora({"--windowed", "--quick", "--size", "960x540", "--seed", "7", "--map", "switzerland", "--res", "16x",
                       "--bots", "40", "--culture", "usa", "--spawn-seconds", "1", "--no-spread", "--fps", "10",
                       "--exit-after-frames", "120", "--window-shot", shot.string(), "--window-shot-frame", "120",
                       "--record-replay", replay.string()},
                      on_display(x, dir), dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::optional<Png> png = read_png(shot);
  ASSERT_TRUE(png);
  const std::optional<Replayed> played = replay_of(replay);
  ASSERT_TRUE(played);
  const Projector eye = fitted(*played, r.err);
  const sim::Match& m = played->match;
  const u32 w = played->map.width;

  // Each realm's land, well inside it, takes a 55 % tint towards its colour:
  // up to three points a realm, rows apart, where no panel or label stands.
  // A realm shows it at one of them at least unless the world's own marks (a
  // town, rock or snow, the far rows' haze) change the colour at all of them,
  // as the Alps' snow does for a small realm whose land lies only there: three
  // realms in four must show it, and five at least. A frame that tints no
  // realm, or only some of their colours, fails.
  struct TintPoint {
    u32 column = 0, row = 0;
    std::array<int, 3> pixel;
  };
  std::map<u16, std::vector<TintPoint>> tints;  // by realm
  // A Supreme Leader out of his Bunker while his protection runs stands on a
  // disc of his realm's colour, ringed: a mark of the world, not its land.
  std::vector<std::pair<u32, u32>> leaders;
  for (const sim::LeaderRecord& entry : m.leaders)
    if (m.tick < entry.tick)
      if (const std::optional<u32> tile = sim::leader_out_tile(m, entry.realm))
        leaders.emplace_back(*tile % w, *tile / w);
  const auto near_a_leader = [&](u32 column, u32 row) {
    return std::ranges::any_of(leaders, [&](const auto& l) {
      const i64 dx = static_cast<i64>(column) - l.first, dy = static_cast<i64>(row) - l.second;
      return dx * dx + dy * dy <= 16;
    });
  };
  for (u32 y = 3; y < played->map.height; ++y)
    for (u32 xx = 3; xx < w; ++xx) {
      const u16 owner = played->owners.back()[y * w + xx];
      if (owner == 0 || !all_around(*played, xx, y, 2, true, owner) || near_a_leader(xx, y)) continue;
      auto& seen = tints[owner];
      if (seen.size() == 3 || (!seen.empty() && y < seen.back().row + 4)) continue;
      if (const auto c = eye.at(*png, xx + 0.5f, y + 0.5f)) seen.push_back({xx, y, *c});
    }
  std::erase_if(tints, [](const auto& t) { return t.second.empty(); });
  int tinted = 0;
  std::string untinted;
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
    std::string where;
    for (const TintPoint& t : points)
      where += fmt::format(" {},{}{}: {},{},{}", t.column, t.row, eye.pixel(*png, t.column + 0.5f, t.row + 0.5f),
                           t.pixel[0], t.pixel[1], t.pixel[2]);
    const bool shown = std::ranges::any_of(points, [&](const TintPoint& t) { return in_range(t.pixel); });
    if (shown)
      ++tinted;
    else
      untinted += fmt::format("\nrealm {} ({}, colour {},{},{}): none of{}", owner, m.players[owner].name, pal[0], pal[1],
                              pal[2], where);
  }
  EXPECT_GE(tints.size(), 5u);
  EXPECT_GE(tinted, 5) << "of " << tints.size() << " realms; untinted:" << untinted;
  EXPECT_GE(tinted * 4, static_cast<int>(tints.size()) * 3) << "of " << tints.size() << " realms; untinted:" << untinted;

  // Where a realm meets free land or another realm across a row, the ink between
  // them is darker than both sides; the rows nearest the camera are looked at
  // first, where no panel or label stands over the border or its sides. Three
  // in four at least: in the far rows the ground is drawn at under a pixel a
  // tile and the ink of a free land's edge may blend away.
  int inked = 0, borders = 0;
  std::string faint;
  std::map<std::pair<u16, u16>, int> seen;  // at most two borders of one pair of sides
  for (u32 y = played->map.height - 4; y > 3 && borders < 20; --y)
    for (u32 xx = 3; xx + 4 < w && borders < 20; ++xx) {
      const u16 a = played->owners.back()[y * w + xx], b = played->owners.back()[y * w + xx + 1];
      if (a == b || seen[{a, b}] == 2) continue;
      if (!all_around(*played, xx - 2, y, 1, true, a) || !all_around(*played, xx + 3, y, 1, true, b)) continue;
      // No lake or river within two tiles of the border either: its bank would
      // stand in for the ink.
      if (!land_around(*played, xx, y, 2) || !land_around(*played, xx + 1, y, 2)) continue;
      const auto side_a = eye.at(*png, xx - 1.5f, y + 0.5f), side_b = eye.at(*png, xx + 2.5f, y + 0.5f);
      const auto s = render::project_to_screen(eye.camera, png->width, png->height,
                                               {xx + 1.0f, render::ground_height(played->heights, xx + 1.0f, y + 0.5f),
                                                y + 0.5f});
      if (!side_a || !side_b || !s || eye.over(*png, xx + 1.0f, y + 0.5f) != Projector::Over::Ground) continue;
      ++borders;
      ++seen[{a, b}];
      int darkest = 255;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          darkest = std::min(darkest, luminance(png->at(static_cast<int>(s->x) + dx, static_cast<int>(s->y) + dy)));
      const bool ink = darkest < std::min(luminance(*side_a), luminance(*side_b)) - 3;
      if (ink)
        ++inked;
      else
        faint += fmt::format(" {}|{} at {},{}{}", a, b, xx, y, eye.pixel(*png, xx + 1.0f, y + 0.5f));
    }
  EXPECT_GE(borders, 3);
  EXPECT_GE(inked, borders * 3 / 4) << "of " << borders << " borders; without ink:" << faint;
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
      {{"--bots", "abc"}, "Error: invalid digit found in string\n"},
      {{"--capture", (dir.path() / "shot.png").string(), "--lobby-tap", "start"}, "Error: --lobby-tap goes with --capture-front or --capture-lobby: it stages a front-end page\n"},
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
    // The device is opened, or given up, and the trace's header written while the
    // window starts: a few frames after it show the run going on.
    std::vector<std::string> args{"--windowed", "--size", "640x360", "--exit-after-frames", "5"};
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

TEST(WindowE2E, RefusedOptionsEndTheRunBeforeTheWindowOpens) {
  Folder dir;
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--relay", "http://x/"}, "Error: The server address must start with ws:// or wss://.\n"},
      {{"--perf-from", "5"},
       "Error: --perf-from goes with --quick or --perf-play: it runs the first ticks of the match undrawn\n"},
  };
  for (const auto& [args, error] : cases) {
    Outcome r = velmora(args, {{"VELMORA_ROOT", dir.path().string()}}, dir.path());
    EXPECT_EQ(r.exit_code, 1) << args[0];
    EXPECT_THAT(r.err, HasSubstr(error));
  }
}

// With --quick, --perf-from runs the match's first ticks before the first frame.
TEST(WindowE2E, TheQuickMatchRunsItsFirstTicksUndrawn) {
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty()) << x.error();
  Folder dir;
  Outcome r = velmora({"--windowed", "--quick", "--size", "320x180", "--map", "switzerland", "--res", "16x",
                       "--no-replay", "--perf-from", "40", "--exit-after-frames", "2"},
                      on_display(x, dir), dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("INFO  wq_app::window] perf from tick 40: run undrawn in "));
  EXPECT_THAT(r.err, HasSubstr("INFO  wq_app::window] perf from: "));
  EXPECT_THAT(r.err, HasSubstr("INFO  wq_app::window] presented 2 frames ("));
}

}  // namespace
