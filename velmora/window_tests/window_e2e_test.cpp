// The real executable with a real window, on a virtual X server.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "../tests/e2e_harness.h"
#include "virtual_display.h"

namespace {

using namespace velmora_e2e;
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
const std::array<int, 3> PANEL{16, 20, 32};

TEST(WindowE2E, TheFrontPageInAWindowAndItsShot) {
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty());
  Folder dir;
  const fs::path shot = dir.path() / "s.png";
  Outcome r = velmora({"--windowed", "--size", "960x540", "--exit-after-frames", "30", "--window-shot", shot.string(),
                       "--window-shot-frame", "10"},
                      on_display(x, dir), dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("INFO  wq_app::window] presented 30 frames ("));
  EXPECT_THAT(r.err, HasSubstr("), exiting\n"));
  EXPECT_THAT(r.err, HasSubstr("INFO  wq_app::worldrenderer] renderer made on its own thread in "));
  EXPECT_THAT(r.err, HasSubstr("INFO  wq_app::window] window shot: frame 10 saved to " + shot.string()));
  EXPECT_THAT(r.err, HasSubstr("frames: present mode AutoVsync; a match uncapped; the menus and the lobby uncapped"));
  // The log file says the same.
  EXPECT_THAT(read_text(dir.path() / "logs" / "Velmora.log"), HasSubstr("presented 30 frames ("));

  std::optional<Png> png = read_png(shot);
  ASSERT_TRUE(png);
  ASSERT_EQ(png->width, 960);
  ASSERT_EQ(png->height, 540);
  // The menu colour in the corners and around the panel (440 x 200 points in the middle).
  for (auto [px, py] : {std::pair{4, 4}, {955, 4}, {4, 535}, {955, 535}, {250, 270}, {710, 270}, {480, 160}, {480, 380}})
    EXPECT_TRUE(near(png->at(px, py), MENU, 1)) << px << "," << py;
  // The panel's fill, and light text in it.
  EXPECT_TRUE(near(png->at(280, 360), PANEL, 1));
  int light = 0;
  for (int py = 171; py < 370; ++py)
    for (int px = 261; px < 700; ++px) {
      auto c = png->at(px, py);
      if (std::min({c[0], c[1], c[2]}) > 200) ++light;
    }
  EXPECT_GT(light, 300);
}

TEST(WindowE2E, AContextBelowOpenGL45IsRefused) {
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty());
  Folder dir;
  Env env = on_display(x, dir);
  env["MESA_GL_VERSION_OVERRIDE"] = "3.3";
  Outcome r = velmora({"--windowed", "--exit-after-frames", "3"}, env, dir.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_THAT(r.err, HasSubstr("OpenGL 4.5"));
  EXPECT_THAT(r.err, HasSubstr("Error: creating surface"));
}

TEST(WindowE2E, NoDisplayCannotCreateTheWindow) {
  Folder dir;
  Outcome r = velmora({"--windowed", "--exit-after-frames", "3"},
                      {{"DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", "x11"}, {"VELMORA_ROOT", dir.path().string()}},
                      dir.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_THAT(r.err, HasSubstr("Error: creating window\n\nCaused by:\n    "));
}

TEST(WindowE2E, OptionsOfLaterWorkAreRefusedBeforeTheWindowOpens) {
  Folder dir;
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--relay", "ws://x"}, "Error: online play in the window (--relay, --net-form) is not available in this build yet\n"},
      {{"--replay", "r.replay"}, "Error: watching a replay in the window (--replay) is not available in this build yet\n"},
      {{"--phone", "800x360@2"}, "Error: the touch layout (--touch, --phone) is not available in this build yet\n"},
      {{"--chat-demo"}, "Error: the chat demo (--chat-demo) is not available in this build yet\n"},
  };
  for (const auto& [args, error] : cases) {
    Outcome r = velmora(args, {{"VELMORA_ROOT", dir.path().string()}}, dir.path());
    EXPECT_EQ(r.exit_code, 1) << args[0];
    EXPECT_THAT(r.err, HasSubstr(error));
  }
}

}  // namespace
