// The phone window on SDL's offscreen driver: the phone HUD's taps come the
// same through the mouse (as emulated fingers) and through SDL's finger events.
#include <gmock/gmock.h>

#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/loop.h"
#include "wq_hud/phone/frame.h"

namespace wq::app {
namespace {

using namespace test_support;

class WindowPhone : public WindowFixture {
 protected:
  void SetUp() override {
    start({"--windowed", "--phone", "914x411@2.6", "--quick", "--map", "switzerland", "--res", "16x", "--no-replay"});
  }
  void finger(Uint32 type, ui::Pos2 at) {
    const auto [width, height] = w().window->inner_size();
    const f32 ppp = w().gui->pixels_per_point();
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 5;
    e.tfinger.fingerId = 1;
    e.tfinger.windowID = w().window->id();
    e.tfinger.x = at.x * ppp / static_cast<f32>(width);
    e.tfinger.y = at.y * ppp / static_cast<f32>(height);
    push(e);
  }
  // A tap on the widget of that label, by the mouse or by a finger; the state of the HUD after it.
  struct After {
    u8 drawer;
    bool share_open;
    bool fingers_taken;  // the recogniser drained the queue and holds no finger
    bool map_tapped;
  };
  After tap(std::string_view label, bool by_finger) {
    const std::optional<ui::Rect> r = widget(label);
    EXPECT_TRUE(r) << label;
    if (!r) return {};
    w().touch.pending.clear();
    const ui::Pos2 at = r->center();
    if (by_finger) {
      finger(SDL_FINGERDOWN, at);
      finger(SDL_FINGERUP, at);
    } else {
      push_pointer(SDL_MOUSEMOTION, at);
      push_pointer(SDL_MOUSEBUTTONDOWN, at);
      push_pointer(SDL_MOUSEBUTTONUP, at);
    }
    steps(2);
    const bool taken = w().touch.pending.empty() && w().touch.touches.empty() &&
                       std::holds_alternative<ui::touch::gesture_mode::Idle>(w().touch.mode);
    return {w().hud.drawer, w().hud.share_drawer_open, taken, w().touch_taps.handled};
  }
};

TEST_F(WindowPhone, MouseAndFingersGiveTheSameTaps) {
  steps(3);
  EXPECT_TRUE(w().layout.touch_layouts);
  ASSERT_TRUE(w().hud.touch_scale);
  EXPECT_EQ(w().hud.layout_class, 2);
  ASSERT_TRUE(w().hud.phone_hud_layout);
  for (bool by_finger : {false, true}) {
    SCOPED_TRACE(by_finger ? "finger" : "mouse");
    const After opened = tap("BUILD", by_finger);
    EXPECT_EQ(opened.drawer, hud::DRAWER_BUILD);
    // Down and up went to the recogniser as the GUI's gesture: no tap on the map.
    EXPECT_TRUE(opened.fingers_taken);
    EXPECT_FALSE(opened.map_tapped);
    const After shut = tap("BUILD", by_finger);
    EXPECT_EQ(shut.drawer, hud::DRAWER_CLOSED);
    const After share = tap("ATTACK", by_finger);
    EXPECT_TRUE(share.share_open);
    tap("Done", by_finger);
    EXPECT_FALSE(w().hud.share_drawer_open);
  }
}

}  // namespace
}  // namespace wq::app
