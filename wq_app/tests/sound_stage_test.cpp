// The session's sound stage: the listener placed by the camera of the last
// drawn frame, and the mixer's commands handed over after the ticks.
#include <cmath>

#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/session.h"

namespace wq::app {
namespace {

using namespace test_support;

class SoundStage : public WindowFixture {
 protected:
  void SetUp() override {
    start({"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay"});
    steps(1);
    ASSERT_TRUE(w().session);
  }
  MatchSession& session() { return *w().session; }
};

TEST_F(SoundStage, TheListenerPlacesByTheCameraOfTheLastFrame) {
  MatchSession& s = session();
  ASSERT_TRUE(s.camera_snapshot);
  const audio::Listener l = sound_listener(s);
  EXPECT_EQ(l.player, s.local_realm);
  EXPECT_EQ(l.camera_distance, s.camera_snapshot->camera.distance);
  ASSERT_TRUE(l.screen_place);
  const render::Vec3 at = s.camera_snapshot->camera.target;
  const auto centre = l.screen_place(at.x, at.z);
  ASSERT_TRUE(centre);
  EXPECT_LT(centre->first, 0.2f) << "the point looked at lies near the screen's centre";
  EXPECT_LT(std::abs(centre->second), 0.2f);
  // Far off in every direction: beyond the border, or not placed at all.
  const f32 far = s.camera_snapshot->camera.distance * 4;
  for (const auto& [dx, dz] : {std::pair{far, 0.0f}, {-far, 0.0f}, {0.0f, far}, {0.0f, -far}}) {
    const auto off = l.screen_place(at.x + dx, at.z + dz);
    EXPECT_TRUE(!off || off->first > 1.0f) << dx << " " << dz;
  }

  s.camera_snapshot.reset();
  const audio::Listener blind = sound_listener(s);
  EXPECT_FALSE(blind.screen_place);
  EXPECT_TRUE(std::isinf(blind.camera_distance));
}

TEST_F(SoundStage, TheMixersCommandsAreTakenAfterTheTicks) {
  audio::queue_klaxon(session().sound_mixer, 0, true);
  tick_steps(1);
  // A frame spreads a tick's view and sound over the frames after it: two more
  // frames finish that work, whether or not this frame ran a second tick.
  steps(2);
  EXPECT_TRUE(session().sound_mixer.commands.empty());
  EXPECT_TRUE(session().sound_commands.empty());
  EXPECT_EQ(session().sound_mixer.busy.size(), 1u) << "the klaxon was let out and played";
}

}  // namespace
}  // namespace wq::app
