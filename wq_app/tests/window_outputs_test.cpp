// The window's outputs that the command line names (the hash log, the window
// shot): one that is not written lets the window go on and ends the run with
// its cause, as a capture or a headless run ends.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_app/testing/window_fixture.h"

namespace wq::app {
namespace {

using namespace test_support;

class WindowOutputs : public WindowFixture {
 protected:
  void open(std::vector<std::string> extra) {
    std::vector<std::string> args{"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x",
                                  "--no-replay"};
    args.insert(args.end(), extra.begin(), extra.end());
    start(std::move(args));
  }
  std::string failure() {
    const Result<void> r = run_->result();
    return r ? std::string("no failure") : r.error().chained();
  }
};

// A limit on the size of files (ulimit -f) cuts the hash log: it is taken
// back to its last whole line and closed, the match goes on, and the run ends
// with "File too large".
TEST_F(WindowOutputs, AHashLogCutShortEndsOnAWholeLineAndTheRunWithItsCause) {
  const fs::path log = dir_ / "h.txt";
  open({"--hash-log", log.string()});
  run_past_spawn();
  tick_steps(3);
  const std::string whole = read_text(log);
  ASSERT_FALSE(whole.empty());
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto signal_before = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit cut = before;
  cut.rlim_cur = whole.size() + 10;  // room for half a line
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &cut), 0);
  for (int i = 0; i < 20 && w().hash_log; ++i) frame_of_ticks(1);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, signal_before);
  ASSERT_FALSE(w().hash_log) << "the log is closed";
  EXPECT_EQ(read_text(log), whole) << "no half line";
  const u32 tick = w().session->match.tick;
  tick_steps(2);
  EXPECT_GT(w().session->match.tick, tick) << "the match goes on";
  EXPECT_EQ(failure(), "writing the hash log " + log.string() + ": File too large");
}

// A shot that cannot be saved (its temporary file held by another run) and a
// window closed before the frame it names both end the run with "saving".
TEST_F(WindowOutputs, AWindowShotThatIsNotSavedEndsTheRunWithItsCause) {
  const fs::path shot = dir_ / "w.png";
  open({"--window-shot", shot.string(), "--window-shot-frame", "4"});
  // Another run holds the picture's temporary file once this one has started.
  const fs::path part = shot.string() + ".part";
  const int held = ::open(part.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  steps(6);
  ::close(held);
  EXPECT_FALSE(fs::exists(shot));
  EXPECT_FALSE(run_->finished()) << "the frames go on";
  EXPECT_EQ(failure(), "saving " + shot.string() + ": " + shot.string() + " is being written by another run");
}

TEST_F(WindowOutputs, AWindowClosedBeforeItsShotsFrameEndsTheRunWithSaving) {
  const fs::path shot = dir_ / "w.png";
  open({"--window-shot", shot.string(), "--window-shot-frame", "50"});
  steps(3);
  push_window_event(SDL_WINDOWEVENT_CLOSE);
  steps(1);
  ASSERT_TRUE(run_->finished());
  const u32 frames = w().frame.frames_presented;
  ASSERT_LT(frames, 50u);
  EXPECT_EQ(failure(), fmt::format("saving {}: the window closed after {} frames, before frame 50, the one "
                                   "--window-shot-frame names",
                                   shot.string(), frames));
  EXPECT_FALSE(fs::exists(shot));
}

}  // namespace
}  // namespace wq::app
