// The window's front end against a website and a polls service on loopback:
// the update check's banner, the vote card, the Updates sheet with its dot,
// and the read marker kept in settings.json; without addresses none of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "wq_app/testing/window_fixture.h"
#include "wq_hud/front/home/news.h"
#include "wq_platform/testing/loopback_server.h"
#include "wq_platform/testing/poll_service.h"

namespace wq::app {
namespace {

using namespace test_support;
using ::testing::HasSubstr;
using platform::testing::answer;

constexpr std::string_view DEVLOGS = R"({"schema":1,"releases":[
{"id":"1.0.14","version":"1.0.14","date":"2026-10-21","title":"Notes of this build","changes":["A change."]},
{"id":"1.0.13","version":"1.0.13","date":"2026-10-17","title":"Notes before","changes":["An older change."]}]})";

class WindowUpdates : public WindowFixture {
 protected:
  void open(std::vector<std::string> extra) {
    std::vector<std::string> args{"--windowed", "--size", "1600x900", "--no-replay", "--window-shot",
                                  (dir_ / "unused.png").string(), "--window-shot-frame", "1000000"};
    args.insert(args.end(), extra.begin(), extra.end());
    start(std::move(args));
    steps(2);
  }
  // Frames until the label shows (the checks run on threads of their own).
  bool wait_for(std::string_view label) {
    for (int i = 0; i < 300; ++i) {
      if (widget(label)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      steps(1);
    }
    return false;
  }
  void click(std::string_view label) {
    const std::optional<ui::Rect> rect = widget(label);
    ASSERT_TRUE(rect) << "no widget " << label;
    push_pointer(SDL_MOUSEMOTION, rect->center());
    push_pointer(SDL_MOUSEBUTTONDOWN, rect->center());
    push_pointer(SDL_MOUSEBUTTONUP, rect->center());
    steps(2);
  }
};

TEST_F(WindowUpdates, ShowTheBannerTheCardAndTheSheet) {
  auto server = platform::testing::LoopbackServer::start(false);
  server->route("/downloads/version.json", answer(200, R"({"version":"1.1","build":"abc1234"})"));
  server->route("/downloads/devlogs.json", answer(200, std::string(DEVLOGS)));
  platform::testing::PollService polls(*server, platform::preview_poll_view(false, false));
  ScopedEnv poll_url("WQ_POLL_URL", polls.endpoint());
  open({"--update-url", server->url("/downloads/version.json")});

  ASSERT_TRUE(wait_for("Velmora 1.1 is out")) << log_.text();
  EXPECT_TRUE(widget("You have 1.0.14."));
  EXPECT_TRUE(widget("Download"));  // no launcher here
  ASSERT_TRUE(wait_for("COMMUNITY VOTE")) << log_.text();
  EXPECT_TRUE(widget("What should we focus on next?"));
  ASSERT_TRUE(wait_for("Updates"));
  for (int i = 0; i < 200 && !w().hud.release_notes.entries; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    steps(1);
  }
  ASSERT_TRUE(w().hud.release_notes.entries) << log_.text();
  EXPECT_TRUE(hud::updates_dot(w().hud.release_notes));

  click("Later");
  EXPECT_FALSE(widget("Velmora 1.1 is out"));
  click("Updates");
  EXPECT_TRUE(w().hud.release_notes.sheet_open);
  EXPECT_TRUE(widget("Velmora 1.0.14 \u00b7 Notes of this build"));
  EXPECT_FALSE(hud::updates_dot(w().hud.release_notes));
  steps(2);
  const std::string saved = platform::testing::read_text_file(dir_ / "config" / "Velmora" / "settings.json");
  EXPECT_THAT(saved, HasSubstr("\"updates_seen\": \"1.0.14\""));
  EXPECT_TRUE(fs::exists(dir_ / "config" / "Velmora" / "devlogs-cache.json"));
  EXPECT_TRUE(fs::exists(dir_ / "config" / "Velmora" / "community-voter.json"));
}

TEST_F(WindowUpdates, NoAddressesNoBannerCardOrDot) {
  ScopedEnv no_update("WQ_UPDATE_URL", std::nullopt);
  ScopedEnv no_polls("WQ_POLL_URL", std::nullopt);
  open({});
  steps(5);
  EXPECT_TRUE(widget("Updates"));
  EXPECT_FALSE(widget("COMMUNITY VOTE"));
  EXPECT_FALSE(hud::updates_dot(w().hud.release_notes));
  EXPECT_FALSE(w().hud.update_section.checker.address);
  EXPECT_FALSE(fs::exists(dir_ / "config" / "Velmora" / "community-voter.json"));
  EXPECT_THAT(log_.text(), HasSubstr("update check: no update address (--update-url, WQ_UPDATE_URL or Settings), so no "
                                     "check is made"));
}

}  // namespace
}  // namespace wq::app
