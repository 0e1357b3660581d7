// The profile's per-minute play line: its figures, and the window reporting a
// minute of match time when the next begins.
#include <gmock/gmock.h>

#include "window_fixture.h"
#include "wq_app/prof.h"
#include "wq_app/window/play_line.h"

namespace wq::app {
namespace {

using namespace test_support;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(PlayLine, FiguresOfTheMinute) {
  EXPECT_EQ(minute_line("europe", 3, {16.0f}, 2'500'000, MemoryMb{300, 412}, {}),
            "window europe 3:00: 1 frames, 62 fps, frame mean 16.0 ms, median 16.0, 95% 16.0, worst 16.0, "
            "0.0% over 1/55 s; ground 2.50M triangles a frame; memory 300 MB, peak 412 MB");
  // Exactly 1/55 s is not over it; 18.19 ms is.
  const std::string line = minute_line("m", 1, {18.19f, 10.0f, 18.181818f, 30.0f}, 0, std::nullopt, {10, 5});
  EXPECT_THAT(line, HasSubstr("4 frames, 52 fps, frame mean 19.1 ms, median 18.2, 95% 18.2, worst 30.0, "
                              "50.0% over 1/55 s"));
  EXPECT_THAT(line, HasSubstr("; memory unknown; the interface ran on 50% of frames"));
}

class PlayMinute : public WindowFixture {};

TEST_F(PlayMinute, AMinuteIsReportedWhenTheNextBegins) {
  switch_profiling_on();
  start({"--windowed", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay"});
  steps(1);
  ASSERT_TRUE(w().session);
  w().paused = true;
  w().play_minute = {};
  sim::Match& m = w().session->match;
  const u32 tick = m.tick;
  m.tick = 599;
  track_play_minute(w(), 0.02f);
  track_play_minute(w(), 0.03f);
  ::testing::internal::CaptureStdout();
  m.tick = 600;
  track_play_minute(w(), 0.02f);
  const std::string out = ::testing::internal::GetCapturedStdout();
  m.tick = tick;
  EXPECT_THAT(out, StartsWith("window switzerland 1:00: 2 frames, 40 fps, frame mean 25.0 ms, median 20.0, 95% "
                              "20.0, worst 30.0, 100.0% over 1/55 s; ground "));
  EXPECT_THAT(out, HasSubstr("--- window switzerland, minute 1 of play ---"));
}

}  // namespace
}  // namespace wq::app
