// The desktop graphics governor, fed a frame rate by the test: what it lowers
// and in which order, how long it waits, and its last resort.
#include <gmock/gmock.h>

#include "window_fixture.h"
#include "wq_app/window/governor.h"
#include "wq_app/window/save_settings.h"

namespace wq::app {
namespace {

using namespace test_support;
using namespace std::chrono_literals;

TEST(GovernorSteps, OneOptionAtATimeInItsOrder) {
  GraphicsChoices all_on;
  all_on.battle = BattleDensity::Dense;
  auto with = [&](auto&& edit) {
    GraphicsChoices g = all_on;
    edit(g);
    return g;
  };
  struct Case {
    GraphicsChoices from;
    std::optional<std::string_view> option;
    f32 scale;
  };
  const Case cases[] = {
      {all_on, "anti-aliasing", 1.0f},  // a full-size map is not lowered
      {with([](GraphicsChoices& g) { g.render_scale = 0.85f; }), "map resolution", 0.7f},
      {with([](GraphicsChoices& g) { g.render_scale = 0.45f; }), "map resolution", 0.4f},
      {with([](GraphicsChoices& g) { g.render_scale = 0.4f; }), "anti-aliasing", 0.4f},
      {with([](GraphicsChoices& g) { g.antialias = false; }), "trails and smoke", 1.0f},
      {with([](GraphicsChoices& g) { g.antialias = g.trails = false; }), "shadows", 1.0f},
      {with([](GraphicsChoices& g) { g.antialias = g.trails = g.shadows = false; }), "front-line crowds", 1.0f},
      {with([](GraphicsChoices& g) {
         g.antialias = g.trails = g.shadows = false;
         g.battle = BattleDensity::Sparse;
       }),
       "detailed models", 1.0f},
      {with([](GraphicsChoices& g) {
         g.antialias = g.trails = g.shadows = g.models = false;
         g.battle = BattleDensity::Sparse;
       }),
       std::nullopt, 1.0f},
  };
  for (const Case& c : cases) {
    const std::optional<Lowering> l = next_lowering(c.from);
    ASSERT_EQ(l.has_value(), c.option.has_value()) << c.option.value_or("none");
    if (!l) continue;
    EXPECT_EQ(l->option, *c.option);
    EXPECT_NEAR(l->graphics.render_scale, c.scale, 1e-6);
    // Exactly one option changed.
    GraphicsChoices back = l->graphics;
    back.render_scale = c.from.render_scale;
    if (l->option == "anti-aliasing") back.antialias = true;
    if (l->option == "trails and smoke") back.trails = true;
    if (l->option == "shadows") back.shadows = true;
    if (l->option == "front-line crowds") back.battle = c.from.battle;
    if (l->option == "detailed models") back.models = true;
    EXPECT_EQ(back, c.from) << *c.option;
  }
  EXPECT_FALSE(frame_interval_for_cap(0));
  EXPECT_EQ(frame_interval_for_cap(30), 33'333'333ns);
  EXPECT_EQ(frame_interval_for_cap(7), 142'857'143ns);
}

class Governor : public WindowFixture {
 protected:
  void SetUp() override {
    start({"--windowed", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay"});
    steps(1);
    ASSERT_TRUE(w().session);
    // From here the test feeds the governor; the frames no longer run.
    w().graphics.render_scale = w().hud.graphics.render_scale = 0.85f;
    w().pacing.frame_interval.reset();
    w().frame.frames_presented = 500;
    w().hud.feed.clear();
  }
  // One sample of `fps` at `t` after the first.
  void sample(f32 fps, std::chrono::milliseconds t) {
    w().frame.fps = fps;
    govern_quality(w(), t0_ + t);
  }
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const FeedMessage& m : w().hud.feed) out.push_back(m.text + (m.count > 1 ? " (again)" : ""));
    return out;
  }
  Instant t0_ = Clock::now();
};

TEST_F(Governor, SlowForMoreThanThreeSecondsLowersOneOption) {
  sample(35, 0ms);
  sample(35, 2900ms);
  EXPECT_EQ(w().graphics.render_scale, 0.85f) << "2.9 s is not long enough";
  sample(40, 3000ms);  // one fast sample starts the wait again
  sample(35, 3500ms);
  sample(35, 6400ms);
  EXPECT_EQ(w().graphics.render_scale, 0.85f);
  sample(35, 6600ms);
  EXPECT_NEAR(w().graphics.render_scale, 0.7f, 1e-6);
  EXPECT_NEAR(w().hud.graphics.render_scale, 0.7f, 1e-6);
  EXPECT_THAT(messages(), ::testing::ElementsAre("Drew the map at 70% to hold the frame rate"));
  // The next step needs another 3 s.
  sample(35, 9000ms);
  EXPECT_NEAR(w().graphics.render_scale, 0.7f, 1e-6);
  sample(35, 9700ms);
  EXPECT_NEAR(w().graphics.render_scale, 0.55f, 1e-6);
  // The lowered graphics are the run's: the settings file keeps the player's.
  ASSERT_TRUE(w().saved_settings.graphics);
  EXPECT_EQ(w().saved_settings.graphics, live_graphics_settings(w()));
}

TEST_F(Governor, WithNothingLeftTheFrameRateIsCappedOnce) {
  GraphicsChoices& g = w().graphics;
  g.render_scale = 1.0f;
  g.antialias = g.trails = g.shadows = g.models = false;
  g.battle = BattleDensity::Sparse;
  for (int i = 0; i <= 4; ++i) sample(20, std::chrono::milliseconds(i * 3100));
  ASSERT_TRUE(w().pacing.frame_interval);
  EXPECT_EQ(*w().pacing.frame_interval, std::chrono::duration_cast<Duration>(33'333'333ns));
  EXPECT_EQ(w().hud.graphics.frame_cap, 30u);
  EXPECT_THAT(messages(), ::testing::ElementsAre("Capped the frame rate at 30; try a coarser map detail"));
}

TEST_F(Governor, NothingInTheMenusOrTheFirstFramesOrUnderAFixedQuality) {
  w().hud.front_end_shown = true;
  for (int i = 0; i <= 3; ++i) sample(10, std::chrono::milliseconds(i * 2000));
  w().hud.front_end_shown = false;
  w().frame.frames_presented = 120;
  for (int i = 4; i <= 7; ++i) sample(10, std::chrono::milliseconds(i * 2000));
  // A quality the command line fixed holds; the automatic one gives way.
  w().frame.frames_presented = 500;
  w().options.quality_given = true;
  for (const QualityChoice q : {QualityChoice::High, QualityChoice::Low}) {
    w().options.quality = q;
    for (int i = 8; i <= 11; ++i) sample(10, std::chrono::milliseconds(i * 2000));
  }
  EXPECT_EQ(w().graphics.render_scale, 0.85f);
  EXPECT_TRUE(messages().empty());
  w().options.quality = QualityChoice::Auto;
  for (int i = 16; i <= 18; ++i) sample(10, std::chrono::milliseconds(i * 2000));
  EXPECT_NEAR(w().graphics.render_scale, 0.7f, 1e-6);
}

}  // namespace
}  // namespace wq::app
