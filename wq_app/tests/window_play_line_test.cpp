// The profile's per-minute play line: its figures, and the window reporting a
// minute of match time when the next begins.
#include <gmock/gmock.h>

#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/play_line.h"

namespace wq::app {
namespace {

using namespace test_support;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(PlayLine, FiguresOfTheMinute) {
  EXPECT_EQ(minute_line("europe", 3, {16.0f}, 2'500'000, MemoryMb{300, 412}, "", ""),
            "window europe 3:00: 1 frames, 62 fps, frame mean 16.0 ms, median 16.0, 95% 16.0, worst 16.0, "
            "0.0% over 1/55 s; ground 2.50M triangles a frame; memory 300 MB, peak 412 MB");
  // Exactly 1/55 s is not over it; 18.19 ms is.
  const std::string line = minute_line("m", 1, {18.19f, 10.0f, 18.181818f, 30.0f}, 0, std::nullopt, "",
                                       "; the interface ran on 50% of frames");
  EXPECT_THAT(line, HasSubstr("4 frames, 52 fps, frame mean 19.1 ms, median 18.2, 95% 18.2, worst 30.0, "
                              "50.0% over 1/55 s"));
  EXPECT_THAT(line, HasSubstr("; memory unknown; the interface ran on 50% of frames"));
}

// The share of frames that ran the interface pass, told only when some did not;
// the counters go back to 0 in every case.
TEST(PlayLine, TheInterfaceShare) {
  const struct {
    u32 frames, passes;
    const char* text;
  } cases[] = {
      {60, 30, "; the interface ran on 50% of frames"},
      {60, 60, ""},
      {0, 0, ""},
      {3, 2, "; the interface ran on 67% of frames"},
  };
  for (const auto& c : cases) {
    InterfaceShare share{c.frames, c.passes};
    EXPECT_EQ(interface_share_text(share), c.text) << c.passes << " of " << c.frames;
    EXPECT_EQ(share.frames, 0u);
    EXPECT_EQ(share.passes, 0u);
  }
}

TEST(PlayLine, TheHeatAndTheDrawingOfAPhone) {
  const ThermalSnapshot hot{ThermalReading{0.97f, 3}, {0.55f, 45}, std::nullopt};
  EXPECT_EQ(heat_and_drawing_text(hot, 0, 0, 0, 1280, 720),
            "; heat 3 (severe), headroom 0.97; drawn at 55%, cap 45; surface 1280x720");
  const ThermalSnapshot blind{std::nullopt, {1.0f, 0}, std::nullopt};
  EXPECT_EQ(heat_and_drawing_text(blind, 30, 50, 4, 800, 600),
            "; no heat reading; drawn at 100%, cap 0; surface 800x600; a frame's work 7.5 ms processor, 12.5 GPU "
            "(timed)");
  const ThermalSnapshot calm{ThermalReading{std::nullopt, 0}, {0.4f, 30}, std::nullopt};
  EXPECT_EQ(heat_and_drawing_text(calm, 0, 0, 0, 1, 1), "; heat 0 (none); drawn at 40%, cap 30; surface 1x1");
  // The heat text comes after the memory and before the interface share.
  EXPECT_THAT(minute_line("m", 1, {16.0f}, 0, std::nullopt, "; heat 0 (none)", "; the interface ran on 50% of frames"),
              ::testing::EndsWith("memory unknown; heat 0 (none); the interface ran on 50% of frames"));
}

class PlayMinute : public WindowFixture {};

TEST_F(PlayMinute, AMinuteIsReportedWhenTheNextBegins) {
  start({"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay"});
  steps(1);
  ASSERT_TRUE(w().session);
  const std::string out = first_minute_report({0.02f, 0.03f});
  EXPECT_THAT(out, StartsWith("window switzerland 1:00: 2 frames, 40 fps, frame mean 25.0 ms, median 20.0, 95% "
                              "20.0, worst 30.0, 100.0% over 1/55 s; ground "));
  EXPECT_THAT(out, HasSubstr("--- window switzerland, minute 1 of play ---"));
}

// Idle frames are counted off the match and, offline, while a paused match has
// its menu open; ten seconds of them make a line, any other frame closes the stretch.
TEST_F(PlayMinute, IdleFramesMakeALineEveryTenSeconds) {
  start({"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay"});
  steps(1);
  ASSERT_TRUE(w().session);
  game::switch_profiling_on();
  w().frame.front_end_shown = false;
  struct Case {
    bool paused, menu_open, front_end;
    bool idle;
  };
  for (const Case c : {Case{false, false, false, false}, Case{true, false, false, false}, Case{false, true, false, false},
                       Case{true, true, false, true}, Case{false, false, true, true}}) {
    w().paused = c.paused;
    w().hud.pause_open = c.menu_open;
    w().frame.front_end_shown = c.front_end;
    log_.clear();
    const Instant now = Clock::now();
    w().idle = IdleTracker{.since = now - std::chrono::seconds(11), .frames = 40};
    track_idle(w(), now);
    if (c.idle) {
      EXPECT_THAT(log_.text(), HasSubstr("idle: 41 frames in 11.0 s (3.7 a second)")) << c.paused << c.menu_open;
      EXPECT_EQ(w().idle.frames, 0u);
    } else {
      EXPECT_THAT(log_.text(), ::testing::Not(HasSubstr("idle: "))) << c.paused << c.menu_open;
      EXPECT_FALSE(w().idle.since);
    }
  }
  w().frame.front_end_shown = false;
  w().hud.pause_open = false;
}

}  // namespace
}  // namespace wq::app
