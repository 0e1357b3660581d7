// The culture choice screen in the window, on SDL's offscreen driver: the
// pointer on the cards, the arrow keys and Enter, the pick that the lobby file
// keeps and the match that starts with it 0.22 s later, and Back. The deal is
// seed 0's: Switzerland, USA, Greece.
#include <gmock/gmock.h>

#include <thread>

#include "wq_app/settings/lobbyprefs.h"
#include "wq_app/testing/window_fixture.h"
#include "wq_hud/cultures/deal.h"
#include "wq_hud/cultures/layout.h"

namespace wq::app {
namespace {

using namespace test_support;
using namespace std::chrono_literals;

class WindowCultureScreen : public WindowFixture {
 protected:
  void SetUp() override {
    start({"--windowed", "--size", "1280x720", "--map", "switzerland", "--res", "16x", "--no-replay", "--cultures",
           "on"});
    w().saved_settings.lobby_path = dir_ / "lobby.json";
    w().hud.match_choices.map = "switzerland";
    w().hud.match_choices.resolution = sim::Resolution::Sixteenth;
    w().hud.match_choices.cultures = true;
    w().hud.menu_page = 1;  // opened from the set-up page
    w().hud.culture_screen = hud::deal_cultures(254, true, 0, false);
    steps(2);
  }
  ui::Pos2 card(usize i) {
    return hud::culture_screen_layout(w().gui->screen_rect(), 3).slots[i].rect.center();
  }
  void tap(SDL_Scancode key) {
    push_key(key, true);
    push_key(key, false);
    steps(1);
  }
  // Frames until the match is there, the wall clock running past the pause.
  void until_started() {
    for (int i = 0; i < 100 && !w().session; ++i) {
      std::this_thread::sleep_for(10ms);
      steps(1);
    }
  }
};

TEST_F(WindowCultureScreen, ThePointerHoversAndAClickStartsTheMatchWithThatCulture) {
  ASSERT_TRUE(widget("Back"));
  EXPECT_FALSE(widget("Choose culture")) << "the screen covers the set-up page";
  push_pointer(SDL_MOUSEMOTION, card(1));
  steps(1);
  ASSERT_TRUE(w().hud.culture_screen);
  EXPECT_EQ(w().hud.culture_screen->hovered, std::optional<usize>(1));
  push_pointer(SDL_MOUSEMOTION, card(2));
  steps(1);
  EXPECT_EQ(w().hud.culture_screen->hovered, std::optional<usize>(2));
  push_pointer(SDL_MOUSEBUTTONDOWN, card(2));
  push_pointer(SDL_MOUSEBUTTONUP, card(2));
  steps(1);
  ASSERT_TRUE(w().hud.culture_screen);
  EXPECT_EQ(w().hud.match_choices.culture, 4);
  EXPECT_EQ(load_lobby_prefs(dir_ / "lobby.json").culture, 4) << "the pick is saved before the match starts";
  EXPECT_FALSE(w().session) << "the taken card shows for a moment first";
  // A second click after the take changes nothing.
  push_pointer(SDL_MOUSEMOTION, card(0));
  push_pointer(SDL_MOUSEBUTTONDOWN, card(0));
  push_pointer(SDL_MOUSEBUTTONUP, card(0));
  until_started();
  ASSERT_TRUE(w().session);
  EXPECT_FALSE(w().hud.culture_screen);
  EXPECT_EQ(w().hud.culture_choice, 4);
  ASSERT_TRUE(w().last_setup);
  EXPECT_EQ(w().last_setup->culture, 4);
}

TEST_F(WindowCultureScreen, ArrowKeysAndEnterTakeTheFocusedCard) {
  tap(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(w().hud.culture_screen->focus, std::optional<usize>(0));
  tap(SDL_SCANCODE_LEFT);
  EXPECT_EQ(w().hud.culture_screen->focus, std::optional<usize>(2));
  tap(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(w().hud.culture_screen->focus, std::optional<usize>(0));
  tap(SDL_SCANCODE_RIGHT);
  tap(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(w().hud.culture_screen);
  ASSERT_TRUE(w().hud.culture_screen->chosen);
  EXPECT_EQ(w().hud.culture_screen->chosen->first, 1u);
  until_started();
  ASSERT_TRUE(w().session);
  EXPECT_EQ(w().hud.culture_choice, 5);
}

TEST_F(WindowCultureScreen, BackClosesTheScreenWithNoCulture) {
  const std::optional<ui::Rect> back = widget("Back");
  ASSERT_TRUE(back);
  push_pointer(SDL_MOUSEMOTION, back->center());
  push_pointer(SDL_MOUSEBUTTONDOWN, back->center());
  push_pointer(SDL_MOUSEBUTTONUP, back->center());
  steps(2);
  EXPECT_FALSE(w().hud.culture_screen);
  EXPECT_FALSE(w().session);
  EXPECT_EQ(w().hud.match_choices.culture, game::LOBBY_CULTURE_NONE);
  EXPECT_FALSE(fs::exists(dir_ / "lobby.json"));
  EXPECT_EQ(w().hud.menu_page, 1) << "back on the set-up page";
}

TEST_F(WindowCultureScreen, EscClosesTheScreenAndLeavesTheSetUpPage) {
  tap(SDL_SCANCODE_ESCAPE);
  steps(1);
  EXPECT_FALSE(w().hud.culture_screen);
  EXPECT_FALSE(w().session);
  EXPECT_EQ(w().hud.menu_page, 1);
  EXPECT_TRUE(widget("Choose culture"));
}

}  // namespace
}  // namespace wq::app
