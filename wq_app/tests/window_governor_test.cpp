// The graphics governors, fed a frame rate by the test. The desktop one: what it
// lowers and in which order, how long it waits, and its last resort. The heat
// governor of a budget machine: its ladder, its steps both ways and their
// lines in the feed.
#include <gmock/gmock.h>

#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/online_match.h"
#include "wq_app/window/quality/governor.h"
#include "wq_app/window/quality/tier.h"
#include "wq_app/window/save_settings.h"

namespace wq::app {
namespace {

using namespace test_support;
using namespace std::chrono_literals;

TEST(GovernorSteps, OneOptionAtATimeInItsOrder) {
  game::GraphicsChoices all_on;
  all_on.battle = game::BattleDensity::Dense;
  auto with = [&](auto&& edit) {
    game::GraphicsChoices g = all_on;
    edit(g);
    return g;
  };
  struct Case {
    game::GraphicsChoices from;
    std::optional<std::string_view> option;
    f32 scale;
  };
  const Case cases[] = {
      {all_on, "anti-aliasing", 1.0f},  // a full-size map is not lowered
      {with([](game::GraphicsChoices& g) { g.render_scale = 0.85f; }), "map resolution", 0.7f},
      {with([](game::GraphicsChoices& g) { g.render_scale = 0.45f; }), "map resolution", 0.4f},
      {with([](game::GraphicsChoices& g) { g.render_scale = 0.4f; }), "anti-aliasing", 0.4f},
      {with([](game::GraphicsChoices& g) { g.antialias = false; }), "trails and smoke", 1.0f},
      {with([](game::GraphicsChoices& g) { g.antialias = g.trails = false; }), "shadows", 1.0f},
      {with([](game::GraphicsChoices& g) { g.antialias = g.trails = g.shadows = false; }), "front-line crowds", 1.0f},
      {with([](game::GraphicsChoices& g) {
         g.antialias = g.trails = g.shadows = false;
         g.battle = game::BattleDensity::Sparse;
       }),
       "detailed models", 1.0f},
      {with([](game::GraphicsChoices& g) {
         g.antialias = g.trails = g.shadows = g.models = false;
         g.battle = game::BattleDensity::Sparse;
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
    game::GraphicsChoices back = l->graphics;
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
    // The graphics settings as a player's machine starts with them: they are saved and governed.
    cheap_world_ = false;
    start({"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay"});
    steps(1);
    ASSERT_TRUE(w().session);
    // From here the test feeds the governor; the frames no longer run.
    w().applied_graphics.render_scale = w().hud.graphics.render_scale = 0.85f;
    w().pacing.frame_interval.reset();
    w().frame.frames_presented = 500;
    w().hud.messages.clear();
  }
  // One sample of `fps` at `t` after the first.
  void sample(f32 fps, std::chrono::milliseconds t) {
    w().frame.fps = fps;
    govern_quality(w(), t0_ + t);
  }
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const hud::FeedMessage& m : w().hud.messages) out.push_back(m.text + (m.count > 1 ? " (again)" : ""));
    return out;
  }
  Instant t0_ = Clock::now();
};

TEST_F(Governor, SlowForMoreThanThreeSecondsLowersOneOption) {
  sample(35, 0ms);
  sample(35, 2900ms);
  EXPECT_EQ(w().applied_graphics.render_scale, 0.85f) << "2.9 s is not long enough";
  sample(40, 3000ms);  // one fast sample starts the wait again
  sample(35, 3500ms);
  sample(35, 6400ms);
  EXPECT_EQ(w().applied_graphics.render_scale, 0.85f);
  sample(35, 6600ms);
  EXPECT_NEAR(w().applied_graphics.render_scale, 0.7f, 1e-6);
  EXPECT_NEAR(w().hud.graphics.render_scale, 0.7f, 1e-6);
  EXPECT_THAT(messages(), ::testing::ElementsAre("Drew the map at 70% to hold the frame rate"));
  // The next step needs another 3 s.
  sample(35, 9000ms);
  EXPECT_NEAR(w().applied_graphics.render_scale, 0.7f, 1e-6);
  sample(35, 9700ms);
  EXPECT_NEAR(w().applied_graphics.render_scale, 0.55f, 1e-6);
  // The lowered graphics are the run's: the settings file keeps the player's.
  ASSERT_TRUE(w().saved_settings.graphics);
  EXPECT_EQ(w().saved_settings.graphics, live_graphics_settings(w()));
}

TEST_F(Governor, WithNothingLeftTheFrameRateIsCappedOnce) {
  game::GraphicsChoices& g = w().applied_graphics;
  g.render_scale = 1.0f;
  g.antialias = g.trails = g.shadows = g.models = false;
  g.battle = game::BattleDensity::Sparse;
  for (int i = 0; i <= 4; ++i) sample(20, std::chrono::milliseconds(i * 3100));
  ASSERT_TRUE(w().pacing.frame_interval);
  EXPECT_EQ(*w().pacing.frame_interval, std::chrono::duration_cast<Duration>(33'333'333ns));
  EXPECT_EQ(w().hud.graphics.frame_cap, 30u);
  EXPECT_THAT(messages(), ::testing::ElementsAre("Capped the frame rate at 30; try a coarser map detail"));
}

TEST_F(Governor, NothingInTheMenusOrTheFirstFramesOrUnderAFixedQuality) {
  w().hud.menu_flag = true;
  for (int i = 0; i <= 3; ++i) sample(10, std::chrono::milliseconds(i * 2000));
  w().hud.menu_flag = false;
  w().frame.frames_presented = 120;
  for (int i = 4; i <= 7; ++i) sample(10, std::chrono::milliseconds(i * 2000));
  // A quality the command line fixed holds; the automatic one gives way.
  w().frame.frames_presented = 500;
  w().options.quality_given = true;
  for (const game::QualityChoice q : {game::QualityChoice::High, game::QualityChoice::Low}) {
    w().options.quality = q;
    for (int i = 8; i <= 11; ++i) sample(10, std::chrono::milliseconds(i * 2000));
  }
  EXPECT_EQ(w().applied_graphics.render_scale, 0.85f);
  EXPECT_TRUE(messages().empty());
  w().options.quality = game::QualityChoice::Auto;
  for (int i = 16; i <= 18; ++i) sample(10, std::chrono::milliseconds(i * 2000));
  EXPECT_NEAR(w().applied_graphics.render_scale, 0.7f, 1e-6);
}

TEST(GovernorToasts, TheMapsScaleWhenTheCapStaysElseTheCap) {
  struct Case {
    LadderStep from, to;
    std::optional<GovernorCause> cause;
    std::string_view want;
  };
  const Case cases[] = {
      {{0.85f, 0}, {0.7f, 0}, GovernorCause::Heat, "Map drawn at 70% while the phone cools down"},
      {{0.7f, 0}, {0.85f, 0}, std::nullopt, "Map back at 85%"},
      {{0.7f, 60}, {0.7f, 60}, GovernorCause::FrameRate, "Map drawn at 70% to hold the frame rate"},  // no change
      {{0.4f, 0}, {0.4f, 45}, GovernorCause::FrameRate, "Frame cap 45 to hold the frame rate"},  // no cap is above every cap
      {{0.7f, 60}, {0.7f, 45}, GovernorCause::FrameRate, "Frame cap 45 to hold the frame rate"},
      {{0.4f, 30}, {0.4f, 45}, std::nullopt, "Frame cap back to 45"},
      {{0.4f, 45}, {0.4f, 0}, std::nullopt, "Frame cap lifted"},
      {{0.85f, 60}, {0.7f, 45}, GovernorCause::FrameRate, "Frame cap 45 to hold the frame rate"},  // only the cap
      {{0.7f, 30}, {0.85f, 45}, std::nullopt, "Frame cap back to 45"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(governor_notice_text(c.from.scale, c.from.frame_cap, c.to.scale, c.to.frame_cap, c.cause), c.want)
        << c.want;
}

// A budget machine with a script: hot from the start, calm from 14 s of the match.
class HeatGovernor_ : public WindowFixture {
 protected:
  void SetUp() override {
    // The graphics settings as a player's machine starts with them: they are saved and governed.
    cheap_world_ = false;
    start({"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay", "--machine",
           "budget", "--thermal-script", "0:3:0.97,14:0"});
    steps(1);
    ASSERT_TRUE(w().session);
    w().frame.frames_presented = 500;
    w().hud.messages.clear();
    w().frame_timer.reset();
    w().match_started_at = t0_;
  }
  // One sample of `fps` at `t` seconds of the match.
  void sample(f32 fps, f64 t) {
    w().frame.fps = fps;
    govern_quality(w(), t0_ + std::chrono::duration_cast<Duration>(std::chrono::duration<f64>(t)));
  }
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const hud::FeedMessage& m : w().hud.messages) out.push_back(m.text);
    return out;
  }
  Instant t0_ = Clock::now();
};

TEST_F(HeatGovernor_, ABudgetMachineCoolsDownAndComesBackAfterACalmMinute) {
  ASSERT_TRUE(w().heat_governor) << "a budget machine walks the heat ladder";
  const ThermalGovernor& g = *w().heat_governor;
  EXPECT_EQ(g.ladder[0], (LadderStep{w().hud.graphics.render_scale, w().hud.graphics.frame_cap}));
  const f32 chosen = w().hud.graphics.render_scale;
  // The first 8 s of the match are not measured, whatever the heat.
  for (f64 t = 0; t < 8; t += 0.5) sample(60, t);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(g.hot_for, 0);
  // Hot for 2 s: one step down for the heat, and the note says so.
  for (f64 t = 8; t <= 10.5; t += 0.5) sample(60, t);
  ASSERT_EQ(g.index, 1u);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_THAT(messages()[0], ::testing::EndsWith(" while the phone cools down"));
  ASSERT_TRUE(w().hud.governor_note);
  EXPECT_THAT(*w().hud.governor_note, ::testing::StartsWith("Cooling down: the map is drawn at "));
  EXPECT_EQ(w().hud.graphics.render_scale, chosen) << "the settings keep the player's choice";
  // Calm from 14 s: a minute later it steps back up and the note goes.
  for (f64 t = 11; t <= 80; t += 0.5) sample(60, t);
  EXPECT_EQ(g.index, 0u);
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_THAT(messages()[1], ::testing::AnyOf(::testing::StartsWith("Map back at"),
                                              ::testing::StartsWith("Frame cap back to")));
  EXPECT_FALSE(w().hud.governor_note);
  // The desktop governor stays out of it.
  EXPECT_FALSE(w().governor.slow_since);
}

// While an online match catches up on its turns the heat is not measured: the
// governor's clocks are cleared and no step is taken, however hot.
TEST_F(HeatGovernor_, NothingWhileAnOnlineMatchCatchesUp) {
  net::NetTarget target;
  target.server = "ws://nowhere/";
  target.name = "Ann";
  w().online = std::make_shared<OnlineRun>(net::new_online_session(
      net::start_online_client(target, [](std::string_view) { return std::unique_ptr<net::RelayLink>(); }, 0), false));
  w().online->catch_up.on = true;
  for (f64 t = 8; t <= 10.5; t += 0.5) sample(60, t);
  EXPECT_EQ(w().heat_governor->index, 0u);
  EXPECT_EQ(w().heat_governor->hot_for, 0);
  EXPECT_TRUE(messages().empty());
  w().online->catch_up.on = false;
  for (f64 t = 11; t <= 13.5; t += 0.5) sample(60, t);
  EXPECT_EQ(w().heat_governor->index, 1u) << "measured again once it has caught up";
  w().online.reset();
}

TEST_F(HeatGovernor_, ThePlayLineTellsTheHeatAndTheStepInForce) {
  for (f64 t = 8; t <= 9; t += 0.5) sample(60, t);
  const std::string out = first_minute_report({0.02f});
  const LadderStep& step = w().heat_governor->current();
  EXPECT_THAT(out, ::testing::HasSubstr(fmt::format("; heat 3 (severe), headroom 0.97; drawn at {:.0f}%, cap {}; surface ",
                                                    static_cast<f64>(step.scale) * 100.0, step.frame_cap)));
}

// The player changes the graphics while the ladder holds a step down: a change
// that leaves the ladder's first step keeps the step in force; a new render
// scale starts the ladder over from it, and the notice goes.
TEST_F(HeatGovernor_, NewGraphicsKeepTheStepOrStartTheLadderOver) {
  for (f64 t = 8; t <= 10.5; t += 0.5) sample(60, t);
  ThermalGovernor& g = *w().heat_governor;
  ASSERT_EQ(g.index, 1u);
  ASSERT_TRUE(w().hud.governor_note);
  const LadderStep down = g.current();
  auto drawn_scale = [&] { return w().session->view.gpu().render_scale; };

  w().hud.graphics.trails = !w().hud.graphics.trails;
  mirror_settings(w());
  EXPECT_EQ(g.index, 1u) << "the first step is the same";
  EXPECT_TRUE(w().hud.governor_note);
  EXPECT_FLOAT_EQ(drawn_scale(), std::max(down.scale, 0.4f)) << "the view keeps the step's scale";
  EXPECT_EQ(w().pacing.frame_interval.has_value(), down.frame_cap != 0);

  w().hud.graphics.render_scale = 0.7f;
  mirror_settings(w());
  EXPECT_EQ(g.index, 0u);
  EXPECT_EQ(g.ladder[0], (LadderStep{0.7f, w().hud.graphics.frame_cap}));
  EXPECT_EQ(g.hot_for, 0);
  EXPECT_FALSE(w().hud.governor_note);
  EXPECT_FLOAT_EQ(drawn_scale(), 0.7f);
  EXPECT_EQ(w().applied_graphics, w().hud.graphics);
}

TEST_F(HeatGovernor_, WithNoRungLeftAGraphicsOptionGoesOff) {
  w().heat_governor.emplace(LadderStep{0.4f, 30}, 0.4f);
  game::GraphicsChoices& g = w().hud.graphics;
  g.antialias = false;
  g.trails = g.shadows = true;
  for (f64 t = 8; t <= 10.5; t += 0.5) sample(30, t);
  EXPECT_THAT(messages(), ::testing::ElementsAre("Turned off trails and smoke to hold the frame rate"));
  EXPECT_FALSE(w().hud.graphics.trails);
  EXPECT_FALSE(w().applied_graphics.trails);
  EXPECT_TRUE(w().hud.graphics.shadows) << "one option a time";
  EXPECT_THAT(log_.text(), ::testing::HasSubstr("governor: nothing left to lower (the phone is severe hot, headroom "
                                                "0.97); turned off trails and smoke"));
}

}  // namespace
}  // namespace wq::app
