// The GPU frame timer: which frames are measured, which readings count, and the
// timer of a real window's device.
#include <gmock/gmock.h>

#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/frame_timer.h"

namespace wq::app {
namespace {

using namespace test_support;

// A frame of the timer without a device: start, submit, end.
bool frame(FrameTimer& t, bool backdrop = false) {
  frame_timer_start(t, backdrop);
  const bool measured = frame_timer_begin(t);
  if (measured) map_frame_timer(t);
  return measured;
}

TEST(FrameTimer, EveryFourthFrameWhileNothingIsInFlight) {
  FrameTimer t;
  EXPECT_FALSE(frame(t));
  EXPECT_FALSE(frame(t));
  EXPECT_FALSE(frame(t));
  EXPECT_TRUE(frame(t));
  EXPECT_EQ(t.state, FrameTimerState::ReadBack);
  // The reading has not come back: the next fourth frame is not measured.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(frame(t));
  fold_frame_reading(t, 1'000'000, 3'500'000);
  EXPECT_EQ(t.state, FrameTimerState::Idle);
  EXPECT_EQ(t.count, 1u);
  EXPECT_DOUBLE_EQ(t.total_ms, 2.5);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(frame(t));
  EXPECT_TRUE(frame(t));
  // A frame whose timestamps were written but never submitted is forgotten.
  FrameTimer u;
  u.frame_counter = 3;
  frame_timer_start(u, false);
  ASSERT_TRUE(frame_timer_begin(u));
  frame_timer_start(u, false);
  EXPECT_EQ(u.state, FrameTimerState::Idle);
}

TEST(FrameTimer, ReadingsBelowASecondCountAndBackdropFramesCountTwice) {
  struct Case {
    u64 start, end;
    bool backdrop;
    u32 count, backdrop_count;
  };
  const Case cases[] = {
      {0, 999'900'000, false, 1, 0},    // 999.9 ms
      {0, 1'000'000'000, false, 0, 0},  // a second is dropped
      {500, 500, false, 0, 0},          // no time
      {900, 100, false, 0, 0},          // backwards
      {0, 4'000'000, true, 1, 1},
  };
  for (const Case& c : cases) {
    FrameTimer t;
    t.frame_counter = 3;
    frame(t, c.backdrop);
    ASSERT_EQ(t.state, FrameTimerState::ReadBack);
    fold_frame_reading(t, c.start, c.end);
    EXPECT_EQ(t.state, FrameTimerState::Idle);
    EXPECT_EQ(t.count, c.count) << c.end;
    EXPECT_EQ(t.backdrop_count, c.backdrop_count) << c.end;
  }
}

class FrameTimerWindow : public WindowFixture {};

TEST_F(FrameTimerWindow, TheDeviceTimesEveryFourthFrame) {
  start({"--windowed", "--quick", "--size", "640x360", "--map", "switzerland", "--res", "16x", "--no-replay"});
  ASSERT_TRUE(w().frame_timer) << "the device offers timestamps";
  for (int i = 0; i < 200 && w().frame_timer->count == 0; ++i) steps(1);
  EXPECT_GT(w().frame_timer->count, 0u);
  EXPECT_GT(w().frame_timer->total_ms, 0.0);
  EXPECT_LE(w().frame_timer->count * 4, w().frame_timer->frame_counter);
}

}  // namespace
}  // namespace wq::app
