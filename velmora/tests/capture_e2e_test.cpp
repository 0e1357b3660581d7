// The capture run through the real executable, on SDL's dummy video driver as
// every end-to-end run gets it (the capture draws on the offscreen driver of
// its own): a small match written with its lines, the catch-up sheet alone, and
// a staging option given without the page it stages.
#include <csignal>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <utility>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "velmora/tests/e2e_harness.h"

namespace {

using namespace velmora_e2e;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;

bool is_png(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char head[8] = {};
  in.read(head, 8);
  return in && std::string(head + 1, 3) == "PNG";
}

// The width and height of a PNG file's header.
std::pair<unsigned, unsigned> png_size(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24] = {};
  in.read(reinterpret_cast<char*>(head), 24);
  const auto be = [&](int at) { return (head[at] << 24u) | (head[at + 1] << 16u) | (head[at + 2] << 8u) | head[at + 3]; };
  return {be(16), be(20)};
}

// The showcase in an empty folder: every building's line in build order, the
// blast, the ten scene pictures (High before Low) and the eight drop-plane
// pictures, all of the asked size: in its own folder captures, or beside
// --capture FILE, when no captures folder is made.
TEST(CaptureE2E, TheShowcaseWritesItsScenesAndTheDropPlane) {
  const struct {
    std::vector<std::string> capture;
    const char* prefix;  // of every picture's path
  } cases[] = {{{}, "captures/showcase_"}, {{"--capture", "shots/mine.png"}, "shots/mine_"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix);
    Folder dir;
    fs::create_directories(dir.path() / "shots");
    std::vector<std::string> args{"--showcase", "--size", "320x180"};
    args.insert(args.end(), c.capture.begin(), c.capture.end());
    const Outcome r = velmora(args, {}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < r.out.size();) {
      const std::size_t end = r.out.find('\n', at);
      lines.push_back(r.out.substr(at, end - at));
      at = end == std::string::npos ? r.out.size() : end + 1;
    }
    const auto blast =
        std::ranges::find_if(lines, [](const std::string& l) { return l.starts_with("  blast at (212, 14): "); });
    ASSERT_NE(blast, lines.end()) << r.out;
    const std::vector<std::string> placed(lines.begin(), blast);
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(placed.front(), "  placed City at (52,24): wanted 1, got 1");
    EXPECT_EQ(std::ranges::count_if(placed, [](const std::string& l) { return l.starts_with("  placed City at "); }), 6);
    EXPECT_THAT(*blast, ContainsRegex("^  blast at \\(212, 14\\): [1-9][0-9]* fallout tiles, [1-9][0-9]* crater tiles$"));
    std::vector<std::string> wrote(blast + 1, lines.end());
    std::vector<std::string> want;
    for (const char* scene : {"crater", "cities", "city_closeup", "structures", "structures_closeup"})
      for (const char* quality : {"high", "low"}) want.push_back(fmt::format("{}{}_{}.png", c.prefix, scene, quality));
    for (const char* quality : {"high", "low"})
      for (const char* side : {"side", "front", "below", "above"})
        want.push_back(fmt::format("{}airlifter_{}_{}.png", c.prefix, side, quality));
    ASSERT_EQ(wrote.size(), want.size()) << r.out;
    EXPECT_EQ(wrote[0], fmt::format("wrote {}crater_high.png (0 labels)", c.prefix));
    EXPECT_EQ(wrote[2], fmt::format("wrote {}cities_high.png (6 labels)", c.prefix));
    EXPECT_EQ(wrote[4], fmt::format("wrote {}city_closeup_high.png (2 labels)", c.prefix));
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_THAT(wrote[i], ::testing::StartsWith("wrote " + want[i]));
      EXPECT_EQ(png_size(dir.path() / want[i]), (std::pair<unsigned, unsigned>{320, 180})) << want[i];
    }
    EXPECT_EQ(fs::exists(dir.path() / "captures"), c.capture.empty()) << "no folder is made for pictures told where to go";
  }
}

// The showcase's own folder is never followed through a link, and a picture
// it cannot write is refused before anything is drawn.
TEST(CaptureE2E, TheShowcaseLooksAtItsPicturesBeforeItStarts) {
  Folder dir;
  fs::create_directories(dir.path() / "elsewhere");
  fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "captures");
  const Outcome linked = velmora({"--showcase", "--size", "320x180"}, {}, dir.path());
  EXPECT_EQ(linked.exit_code, 1);
  EXPECT_THAT(linked.err, HasSubstr("Error: --showcase keeps its pictures in the folder captures of the working folder, "
                                    "and captures is a link (--capture FILE puts them beside FILE)"));
  EXPECT_TRUE(fs::is_empty(dir.path() / "elsewhere"));
  fs::create_directories(dir.path() / "shots" / "s_structures_low.png");
  const Outcome taken = velmora({"--showcase", "--size", "320x180", "--capture", "shots/s.png"}, {}, dir.path());
  EXPECT_EQ(taken.exit_code, 1);
  EXPECT_THAT(taken.err, HasSubstr("Error: --showcase needs a regular file (or a path where one can be made), and "
                                   "shots/s_structures_low.png is a folder"));
  EXPECT_EQ(taken.out, "") << "nothing is drawn";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "shots"), fs::directory_iterator()), 1);
}

TEST(CaptureE2E, AMatchIsPlayedFramedAndWritten) {
  Folder dir;
  fs::create_directories(dir.path() / "out");
  const std::string shot = (dir.path() / "out" / "a.png").string();
  const Outcome r = velmora({"--capture", shot, "--map", "switzerland", "--res", "16x", "--bots", "10", "--seed",
                             "7", "--ticks", "50", "--size", "800x450"},
                            {}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(r.out, ContainsRegex("(^|\n)front: [^\n]+\n"));
  EXPECT_THAT(r.out, ContainsRegex("\ninstances: [0-9]+ drawn, [^\n]+\n"));
  EXPECT_THAT(r.out, ContainsRegex("\nground: [0-9]+ of [0-9]+ chunks drawn, [^\n]+\n"));
  EXPECT_THAT(r.out, HasSubstr("\nwrote " + shot + " ("));
  EXPECT_THAT(r.out, ContainsRegex(" \\([0-9]+ players alive, tick 90, hash [0-9a-f]{16}\\)\n"));
  EXPECT_TRUE(is_png(dir.path() / "out" / "a.png"));
  EXPECT_THAT(r.err, HasSubstr("wq_app::window] 50 ticks in "));
}

TEST(CaptureE2E, TheCatchUpSheetAndARefusedStaging) {
  Folder dir;
  const std::string shot = (dir.path() / "c.png").string();
  const Outcome sheet = velmora({"--capture", shot, "--capture-screen", "catchup", "--size", "3200x1800"}, {}, dir.path());
  EXPECT_EQ(sheet.exit_code, 0) << sheet.err;
  EXPECT_EQ(sheet.out, "captured the catching-up frame to " + shot + " (3200x1800, 1.35 pixels a point)\n");
  EXPECT_TRUE(is_png(dir.path() / "c.png"));
  const Outcome refused = velmora({"--capture", (dir.path() / "p.png").string(), "--lobby-tap", "start"}, {}, dir.path());
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_THAT(refused.err, HasSubstr("Error: --lobby-tap goes with --capture-front or --capture-lobby: it stages a front-end page"));
  EXPECT_FALSE(fs::exists(dir.path() / "p.png"));
}

// A picked moment staged on the played match: an unknown state lists the
// known ones and still frames the first post; the run ends as any capture.
TEST(CaptureE2E, APicksDemoStateIsStagedBeforeTheFrame) {
  Folder dir;
  const std::string shot = (dir.path() / "k.png").string();
  const Outcome r = velmora({"--capture", shot, "--hud", "--hud-as-player", "--map", "switzerland", "--res", "16x",
                             "--bots", "4", "--seed", "7", "--ticks", "40", "--size", "320x180", "--picks-demo",
                             "nonsense"},
                            {}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(r.out,
              ContainsRegex("(^|\n)[^\n]+ knows Engineering and holds [0-9]+ posts, the first at \\([0-9]+, [0-9]+\\)\n"));
  EXPECT_THAT(r.out, HasSubstr("\n--picks-demo: no state nonsense; try card, card-hover, fitting, picked, sheet, "));
  EXPECT_TRUE(is_png(dir.path() / "k.png"));
}

// The menu backdrop behind a captured title page: its line at its second and
// again once framed, the page's picture, then three strip pictures of the
// scene at 24, 64 and 104 s, each with its line, before the closing line.
TEST(CaptureE2E, TheBackdropStripBehindTheTitle) {
  Folder dir;
  const std::string shot = (dir.path() / "gulf.png").string();
  const Outcome r = velmora({"--capture", shot, "--capture-front", "title", "--backdrop-seed", "7", "--backdrop-stage",
                             "bomb", "--backdrop-strip", "3", "--map", "switzerland", "--res", "16x", "--bots", "4",
                             "--seed", "7", "--ticks", "0", "--size", "320x180"},
                            {}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string line = "backdrop: THE GULF OF CORINTH seed 7 at {} s \\(Live\\), camera at \\([0-9-]+, [0-9-]+\\); [^\n]+ squads\n";
  const auto at = [&](std::string_view seconds) { return fmt::format(fmt::runtime(line), seconds); };
  EXPECT_THAT(r.out, ContainsRegex("\n" + at("24\\.0") + "wrote " + shot.substr(0, shot.size() - 4) + "_00.png\n" +
                                   at("64\\.0") + "wrote [^\n]+_01.png\n" + at("104\\.0") + "wrote [^\n]+_02.png\n" +
                                   "wrote " + shot + " \\("));
  std::size_t lines = 0;
  for (std::size_t from = r.out.find("backdrop: "); from != std::string::npos; from = r.out.find("backdrop: ", from + 1)) ++lines;
  EXPECT_EQ(lines, 5u) << "the line at its second, the page's line and the strip's three";
  for (const char* name : {"gulf.png", "gulf_00.png", "gulf_01.png", "gulf_02.png"}) EXPECT_TRUE(is_png(dir.path() / name)) << name;
}


// A long capture run stops on SIGINT or SIGTERM as the headless run does: at
// the next tick or frame, with 128 + the signal, every picture written whole
// and no picture of a run that was cut short.
TEST(CaptureE2E, AStopSignalEndsALongRunBetweenTwoTicksOrFrames) {
  const struct Case {
    const char* what;
    int signal;
    std::vector<std::string> args;  // after --capture FILE
    const char* wait_for;           // on standard output, "" for a while into the pre-roll
    const char* whole;              // a picture written before the stop, "" for none
    bool own_first = false;         // the run's own picture comes before the stop
  } cases[] = {
      {"the pre-roll", SIGTERM, {"--map", "switzerland", "--res", "16x", "--size", "320x180", "--ticks", "200000"}, "", ""},
      {"the animation", SIGINT,
       {"--map", "switzerland", "--res", "16x", "--size", "160x90", "--ticks", "5", "--anim", "100000"}, "_f1.png\n",
       "s_f1.png", true},
      {"the backdrop strip", SIGTERM,
       {"--capture-front", "title", "--backdrop-strip", "100000", "--backdrop-span", "250", "--map", "switzerland",
        "--res", "16x", "--ticks", "0", "--size", "160x90"},
       "_00.png\n", "s_00.png", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder dir;
    std::vector<std::string> args{"--capture", (dir.path() / "s.png").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Running run(VELMORA_EXE, args, {}, dir.path());
    if (*c.wait_for != 0) {
      ASSERT_TRUE(run.wait_for_out(c.wait_for, std::chrono::seconds(120))) << run.out();
    } else {
      EXPECT_FALSE(run.wait_for_out("wrote ", std::chrono::seconds(8))) << run.out();
    }
    run.signal(c.signal);
    const Outcome r = run.wait(std::chrono::seconds(30));
    EXPECT_EQ(r.exit_code, 128 + c.signal) << r.err;
    EXPECT_THAT(r.err, HasSubstr(fmt::format("] stopped by {}: the files are finished", c.signal == SIGINT ? "SIGINT" : "SIGTERM")));
    // The strips come after the run's own picture; a run stopped before its
    // picture writes none.
    EXPECT_EQ(is_png(dir.path() / "s.png"), c.own_first);
    EXPECT_EQ(fs::exists(dir.path() / "s.png"), c.own_first);
    if (*c.whole != 0) {
      EXPECT_TRUE(is_png(dir.path() / c.whole));
      const std::pair<unsigned, unsigned> size = png_size(dir.path() / c.whole);
      EXPECT_EQ(size, (std::pair<unsigned, unsigned>{160, 90}));
    }
  }
}

// Sizes that no picture can have are refused before anything is drawn.
TEST(CaptureE2E, ASizeNoPictureCanHaveIsRefused) {
  Folder dir;
  const std::string shot = (dir.path() / "z.png").string();
  const struct {
    const char* size;
    const char* said;
  } cases[] = {
      {"0x0", "Error: --size 0x0 has no pixels: each side is at least 1"},
      {"40000x100", "Error: --size 40000x100 is larger than this device draws: at most "},
  };
  for (const auto& c : cases) {
    const Outcome r = velmora({"--capture", shot, "--map", "switzerland", "--res", "16x", "--ticks", "0", "--size", c.size},
                              {}, dir.path());
    EXPECT_EQ(r.exit_code, 1) << c.size << ": " << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.said)) << c.size;
    EXPECT_FALSE(fs::exists(shot)) << c.size;
  }
}

// The backdrop's pictures fall within its scene: a clock past the scene's end
// is refused with the scene's length, before the page is drawn.
TEST(CaptureE2E, ABackdropClockPastTheSceneIsRefused) {
  Folder dir;
  const std::string shot = (dir.path() / "b.png").string();
  const struct {
    std::vector<std::string> clock;
    const char* said;
  } cases[] = {
      {{"--backdrop-at", "1000"}, "Error: --backdrop-at 1000 is past the scene's end: this scene lasts "},
      {{"--backdrop-strip", "2", "--backdrop-span", "5000"},
       "Error: --backdrop-span 5000 from --backdrop-at 24 goes past the scene's end: this scene lasts "},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--capture", shot, "--capture-front", "title", "--map", "switzerland", "--res", "16x",
                                  "--ticks", "0", "--size", "160x90"};
    args.insert(args.end(), c.clock.begin(), c.clock.end());
    const Outcome r = velmora(args, {}, dir.path());
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.said));
    EXPECT_FALSE(fs::exists(shot));
  }
}

// A word --focus-kind does not know is refused, not framed as the city unsaid.
TEST(CaptureE2E, AnUnknownFocusKindIsRefused) {
  Folder dir;
  const std::string shot = (dir.path() / "k.png").string();
  const Outcome r = velmora({"--capture", shot, "--map", "switzerland", "--res", "16x", "--ticks", "0", "--size",
                             "160x90", "--focus-city", "1", "--focus-kind", "Bogus"},
                            {}, dir.path());
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_THAT(r.err, HasSubstr("Error: --focus-kind: no kind \"Bogus\" (a structure's name such as Airport, or front or air)"));
  EXPECT_FALSE(fs::exists(shot));
}

}  // namespace
