// The HUD's actions applied to a bot match in the window of this process (SDL's
// offscreen driver): each kind built so far on its own, then the list's order,
// its stop at a quit and at an error.
#include <gmock/gmock.h>

#include "window_fixture.h"
#include "wq_app/window/hud_actions.h"
#include "wq_app/window/match_start.h"

namespace wq::app {
namespace {

using namespace test_support;
namespace ha = hud_action;

class HudActions_ : public WindowFixture {
 protected:
  void SetUp() override {
    start({"--windowed", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay"});
    steps(1);
    ASSERT_TRUE(w().session);
  }
  MatchSession& session() { return *w().session; }
  bool apply(HudAction action) {
    Result<bool> r = apply_hud_action(w(), action);
    EXPECT_TRUE(r) << (r ? "" : r.error().chained());
    return r && *r;
  }
};

sim::Action spawn_at(u32 tile) { return sim::Action{sim::Action::Spawn{tile}}; }

TEST_F(HudActions_, AnOrderIsTheLocalRealmsIntentForTheNextTick) {
  ASSERT_EQ(session().local_realm, std::optional<u16>(1));
  session().pending.clear();
  EXPECT_FALSE(apply(ha::Order{spawn_at(7)}));
  EXPECT_THAT(session().pending, ::testing::ElementsAre(sim::Intent{1, spawn_at(7)}));
  // A spectator gives no orders.
  session().local_realm.reset();
  EXPECT_FALSE(apply(ha::Order{spawn_at(8)}));
  EXPECT_EQ(session().pending.size(), 1u);
}

TEST_F(HudActions_, SpeedLiftsThePauseAndThePauseToggles) {
  EXPECT_FALSE(apply(ha::TogglePause{}));
  EXPECT_TRUE(w().paused);
  EXPECT_FALSE(apply(ha::SetSpeed{2.0f}));
  EXPECT_FALSE(w().paused);
  EXPECT_EQ(w().game_speed, 2.0f);
  // A pause of the window (taken away) is lifted the same way.
  w().paused = w().paused_by_window = true;
  EXPECT_FALSE(apply(ha::TogglePause{}));
  EXPECT_FALSE(w().paused);
  EXPECT_FALSE(w().paused_by_window);
}

TEST_F(HudActions_, LookAtPutsTheTargetOnTheGroundAndZoomsInFromFarAway) {
  struct Case {
    f32 distance;
    std::optional<f32> zoom_target;
  };
  for (const Case& c : {Case{400.0f, std::nullopt}, Case{400.5f, 200.0f}, Case{120.0f, std::nullopt}}) {
    w().camera.distance = c.distance;
    w().camera_motion.zoom_target.reset();
    EXPECT_FALSE(apply(ha::LookAt{30.5f, 20.25f}));
    EXPECT_EQ(w().camera.target, ground_height_at(session().view, 30.5f, 20.25f)) << c.distance;
    EXPECT_EQ(w().camera_motion.zoom_target, c.zoom_target) << c.distance;
  }
}

TEST_F(HudActions_, FitCameraFramesTheWholeMap) {
  const sim::TileMap& map = *session().match.map;
  w().camera.distance = 30.0f;
  w().camera.yaw = 1.0f;
  EXPECT_FALSE(apply(ha::FitCamera{}));
  const render::Camera fitted = render::fit_camera(static_cast<f32>(map.width), static_cast<f32>(map.height));
  EXPECT_EQ(w().camera.target, fitted.target);
  EXPECT_EQ(w().camera.distance, fitted.distance);
  EXPECT_EQ(w().camera.yaw, fitted.yaw);
}

TEST_F(HudActions_, APingMarksThePointAtTheMatchsTick) {
  session().view.silo_rings.clear();
  EXPECT_FALSE(apply(ha::PingMark{12.0f, 9.0f, 1}));
  ASSERT_EQ(session().view.silo_rings.size(), 1u);
  EXPECT_EQ(session().view.silo_rings[0].x, 12.0f);
  // A realm outside the list marks nothing.
  EXPECT_FALSE(apply(ha::PingMark{14.0f, 9.0f, 60000}));
  EXPECT_EQ(session().view.silo_rings.size(), 1u);
}

TEST_F(HudActions_, LeavingShowsTheFrontEndAndKeepsTheRendererForTheNextMatch) {
  for (HudAction leave : {HudAction{ha::LeaveMatch{}}, HudAction{ha::QuitToHome{}}}) {
    if (!w().session) {
      ASSERT_TRUE(start_match(w(), quick_setup(w())));
    }
    log_.clear();
    w().paused = true;
    EXPECT_FALSE(apply(leave)) << hud_action_name(leave);
    EXPECT_FALSE(w().session);
    EXPECT_TRUE(w().hud.front_end_shown);
    EXPECT_TRUE(w().frame.menu);
    EXPECT_FALSE(w().paused);
    EXPECT_TRUE(w().renderer_slot.ready());
    // Actions of a match do nothing without one.
    EXPECT_FALSE(apply(ha::LookAt{1, 1}));
    EXPECT_FALSE(apply(ha::Order{spawn_at(1)}));
    steps(2);
  }
  ASSERT_TRUE(start_match(w(), quick_setup(w())));
  EXPECT_THAT(log_.text(), ::testing::Not(::testing::HasSubstr("the match waited")));
}

TEST_F(HudActions_, TheListStopsAtAQuitOrAnErrorAndDropsTheRest) {
  struct Case {
    std::string_view name;
    HudAction stop;
    bool closes;
    std::string_view error;  // empty: none
  };
  const Case cases[] = {
      {"quit", ha::Quit{}, true, ""},
      {"unbuilt kind", ha::OpenGlossary{"fronts"}, false, "the HUD action OpenGlossary is not available yet"},
  };
  for (const Case& c : cases) {
    session().pending.clear();
    HudActions list{ha::Order{spawn_at(3)}, c.stop, ha::Order{spawn_at(4)}};
    const Result<bool> r = apply_hud_actions(w(), list);
    EXPECT_TRUE(list.empty()) << c.name;
    if (c.error.empty()) {
      ASSERT_TRUE(r) << c.name;
      EXPECT_EQ(*r, c.closes) << c.name;
    } else {
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error().message(), c.error);
    }
    EXPECT_THAT(session().pending, ::testing::ElementsAre(sim::Intent{1, spawn_at(3)})) << c.name;
  }
}

}  // namespace
}  // namespace wq::app
