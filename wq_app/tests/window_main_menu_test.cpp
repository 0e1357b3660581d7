// The main menu in the window, on SDL's offscreen driver: the wide home page's
// cards open their pages through the body and Esc brings the player back, the
// wide page over the menu's navy, and the touch forms of the home, Singleplayer
// and Settings pages with the touch layouts switched on (a touch screen at
// least 1000 points wide, and a phone-sized one).
#include <gtest/gtest.h>

#include <functional>

#include "wq_app/testing/window_fixture.h"
#include "wq_hud/front/home/news.h"
#include "wq_hud/front/pages/home.h"
#include "wq_hud/front/pages/page_frame.h"
#include "wq_platform/version_texts.h"
#include "wq_render/testing/gpu_test_util.h"

namespace wq::app {
namespace {

using namespace test_support;

class WindowMainMenu : public WindowFixture {
 protected:
  void open(std::string size) {
    start({"--windowed", "--size", size, "--map", "switzerland", "--res", "16x", "--no-replay", "--window-shot",
           (dir_ / "unused.png").string(), "--window-shot-frame", "1000000"});
    steps(2);
  }
  // The touch layouts on, at a phone scale, as a touch window would set them.
  void touch(f32 scale) {
    w().layout.touch_layouts = true;
    w().hud.touch_scale = scale;
    steps(3);
  }
  void click(std::string_view label) {
    const std::optional<ui::Rect> rect = widget(label);
    ASSERT_TRUE(rect) << "no widget " << label;
    push_pointer(SDL_MOUSEMOTION, rect->center());
    push_pointer(SDL_MOUSEBUTTONDOWN, rect->center());
    push_pointer(SDL_MOUSEBUTTONUP, rect->center());
    steps(2);
  }
  void tap(SDL_Scancode key) {
    push_key(key, true);
    push_key(key, false);
    steps(2);
  }
  void touch_forms(const std::string& size, f32 scale, u8 layout_class, const std::string& name);
  static constexpr std::array<u8, 3> NAVY{10, 13, 22};
  static constexpr std::array<u8, 3> PANEL{16, 20, 32};
};

TEST_F(WindowMainMenu, WideHomeCardsOpenTheirPagesAndEscReturns) {
  open("1600x900");
  for (const std::string& label : {std::string("TERRITORIAL STRATEGY"), std::string("VELMORA"),
                                   std::string("a world in 2.5D"), platform::menu_version_line()})
    EXPECT_TRUE(widget(label)) << label;
  const Shot home = shot(render::test::picture_dir("window") / "main_menu_wide.png");
  EXPECT_EQ(home.at(1000, 450), NAVY) << "the open area over the menu's navy";
  struct Case {
    std::string_view card;
    u8 page;
    std::string_view heading;
  };
  for (const Case& c : {Case{hud::DOOR_SINGLE, 1, hud::SINGLE_HEADING}, Case{hud::DOOR_SETTINGS, 3, hud::SETTINGS_HEADING},
                        Case{hud::DOOR_MULTI, 2, "MULTIPLAYER"}}) {
    click(c.card);
    EXPECT_EQ(w().hud.menu_page, c.page) << c.card;
    EXPECT_TRUE(widget(c.heading)) << c.card;
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(w().hud.menu_page, 0) << c.card;
    EXPECT_TRUE(widget(hud::DOOR_QUIT)) << c.card;
  }
}

// Every sheet, card or list open over a page takes Esc before the page does,
// each press closing the topmost one only; Esc quits from the home page only
// where nothing is open over it. The Updates sheet opens by itself when a new
// build first starts: Esc closes it and the game goes on.
TEST_F(WindowMainMenu, EscClosesWhatIsOpenOverAPageBeforeThePage) {
  open("1600x900");
  struct Case {
    const char* what;
    u8 page;
    std::function<void()> open;
    std::function<bool()> is_open;
    u8 page_after;
  };
  const Case cases[] = {
      {"the key sheet over the home page", 0, [&] { w().hud.open_sheet = 4; }, [&] { return w().hud.open_sheet == 4; },
       0},
      // (as the hero card's "How this mode works" of a mode other than Classic leaves it)
      {"the rules card of the set-up page", 1,
       [&] {
         w().hud.match_choices.mode = sim::Mode::Doomsday;
         w().hud.how_open = true;
       },
       [&] { return w().hud.how_open; }, 1},
      {"the key sheet over the set-up page", 1, [&] { w().hud.open_sheet = 4; },
       [&] { return w().hud.open_sheet == 4; }, 1},
      {"nothing over the campaign page: back to the set-up page", 4, [] {}, [] { return false; }, 1},
      {"the Updates sheet over the home page", 0, [&] { hud::show_builtin_release_notes(w().hud.release_notes, true); },
       [&] { return w().hud.release_notes.sheet_open; }, 0},
  };
  for (const Case& c : cases) {
    w().hud.menu_page = c.page;
    steps(2);
    c.open();
    steps(2);
    ASSERT_TRUE(c.is_open() || c.page == 4) << c.what;
    tap(SDL_SCANCODE_ESCAPE);
    ASSERT_FALSE(run_->finished()) << c.what;
    EXPECT_FALSE(c.is_open()) << c.what;
    EXPECT_EQ(w().hud.menu_page, c.page_after) << c.what;
  }
  EXPECT_TRUE(widget(hud::DOOR_QUIT));
  tap(SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(run_->finished()) << "with nothing open the home page's Esc quits";
}

// The touch home page, then Singleplayer and Settings and back, each shot.
void WindowMainMenu::touch_forms(const std::string& size, f32 scale, u8 layout_class, const std::string& name) {
  open(size);
  touch(scale);
  ASSERT_EQ(w().hud.layout_class, layout_class) << size;
  EXPECT_TRUE(widget(hud::DOOR_SETTINGS)) << size;
  EXPECT_FALSE(widget(hud::DOOR_QUIT)) << size << ": no Quit on touch screens";
  shot(render::test::picture_dir("window") / ("main_menu_" + name + "_home.png"));
  click(hud::DOOR_SINGLE);
  ASSERT_EQ(w().hud.menu_page, 1) << size;
  EXPECT_TRUE(widget("Recommended setup")) << size;
  const Shot single = shot(render::test::picture_dir("window") / ("main_menu_" + name + "_single.png"));
  // The footer band spans the whole width, outside the page column too.
  EXPECT_EQ(single.at(2, single.height - 3), PANEL) << size;
  click("Back");
  EXPECT_EQ(w().hud.menu_page, 0) << size;
  click(hud::DOOR_SETTINGS);
  ASSERT_EQ(w().hud.menu_page, 3) << size;
  EXPECT_TRUE(widget("Settings")) << size;
  const Shot settings = shot(render::test::picture_dir("window") / ("main_menu_" + name + "_settings.png"));
  EXPECT_EQ(settings.at(2, settings.height - 3), PANEL) << size;
  click("Back");
  EXPECT_EQ(w().hud.menu_page, 0) << size;
}

TEST_F(WindowMainMenu, TouchFormsOnAWideTouchScreen) { touch_forms("1280x720", 1, 1, "touch"); }
TEST_F(WindowMainMenu, TouchFormsOnAPhoneSizedScreen) { touch_forms("914x411", 1, 2, "phone"); }

}  // namespace
}  // namespace wq::app
