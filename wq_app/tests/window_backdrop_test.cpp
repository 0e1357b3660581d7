// The menus' backdrop in the window, on SDL's offscreen driver: the Gulf of
// Corinth of seed 7 is built on its thread and logged, plays behind the home
// page with a dealt culture in the lead, its banner and its MOCK BATTLE line,
// and Off from Settings gives the menus their own ground again.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "wq_app/testing/window_fixture.h"
#include "wq_base/log.h"
#include "wq_base/testing/log_capture.h"
#include "wq_hud/front/backdrop_record.h"

namespace wq::app {
namespace {

using namespace test_support;

class WindowBackdrop : public WindowFixture {};

TEST_F(WindowBackdrop, TheGulfPlaysBehindTheHomePage) {
  log::set_filter(log::Filter::defaults());
  LogCapture log;
  start({"--windowed", "--size", "1600x900", "--backdrop", "live", "--backdrop-scene", "gulf", "--backdrop-seed", "7",
         "--window-shot", (dir_ / "unused.png").string(), "--window-shot-frame", "1000000"});
  // The build runs on its own thread: frames go on until it is installed.
  for (int i = 0; i < 200 && w().backdrop.state != view::backdrop::SceneState::Ready; ++i) {
    steps(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(w().backdrop.state, view::backdrop::SceneState::Ready);
  steps(3);
  EXPECT_NE(log.text().find("backdrop: THE GULF OF CORINTH built in "), std::string::npos) << log.text();
  EXPECT_NE(log.text().find(" ms (seed 7, Live)"), std::string::npos);
  EXPECT_TRUE(w().backdrop.drawn) << "the scene was drawn with the renderer of the slot";
  ASSERT_TRUE(w().hud.backdrop_scene);
  const hud::MenuBackdrop& m = *w().hud.backdrop_scene;
  ASSERT_TRUE(m.leader);
  EXPECT_TRUE(m.leader->name == "Egypt" || m.leader->name == "Poland" || m.leader->name == "Switzerland" ||
              m.leader->name == "Greece" || m.leader->name == "USA" || m.leader->name == "North Korea")
      << m.leader->name;
  ASSERT_TRUE(m.front_line);
  EXPECT_FALSE(m.front_line->text.empty());
  // The MOCK BATTLE line names the scene and runs its clock.
  EXPECT_EQ(m.status.name, "THE GULF OF CORINTH");
  EXPECT_EQ(hud::mock_battle_text(m.status, true).rfind("MOCK BATTLE · THE GULF OF CORINTH · 0", 0), 0u)
      << hud::mock_battle_text(m.status, true);
  // Off from Settings: the menus' own ground.
  w().hud.backdrop = game::BackdropMode::Off;
  steps(2);
  EXPECT_EQ(w().backdrop.mode, game::BackdropMode::Off);
  EXPECT_EQ(w().backdrop.state, view::backdrop::SceneState::OwnGround);
  EXPECT_FALSE(w().hud.backdrop_scene);
}

}  // namespace
}  // namespace wq::app
