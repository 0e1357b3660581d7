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

// The tap that placed the start leaves its mark there for the start phase
// only: once the start is taken the mark and its tag go, so nothing stands
// over the player's own name. A tag shown later over a realm takes the taps on
// it (the realm's card) instead of letting them through to the map.
TEST_F(WindowPhone, TheStartTapsMarkGoesWithTheStartAndTheTagTakesItsTaps) {
  steps(3);
  ASSERT_TRUE(w().session->match.spawn_phase);
  const u32 tile = open_land();
  const std::optional<ui::Pos2> at = camera_over(tile);
  ASSERT_TRUE(at);
  const auto tap_at = [&](ui::Pos2 p) {
    push_pointer(SDL_MOUSEMOTION, p);
    push_pointer(SDL_MOUSEBUTTONDOWN, p);
    push_pointer(SDL_MOUSEBUTTONUP, p);
    tick_steps(2);
  };
  tap_at(*at);
  const sim::Match& m = w().session->match;
  const u16 local = *w().session->local_realm;
  ASSERT_TRUE(m.players[local].start);
  ASSERT_TRUE(w().touch_aim);
  EXPECT_TRUE(w().touch_aim->for_start);

  run_past_spawn();
  steps(2);
  ASSERT_FALSE(m.spawn_phase);
  EXPECT_FALSE(w().touch_aim);
  EXPECT_FALSE(w().hud.touch_aim) << "the mark on the own land";
  EXPECT_FALSE(w().hud.target_tag_rect) << "the tag beside the own name";
  EXPECT_THAT(log_.text(), ::testing::HasSubstr("touch: the aim let go"));

  // Aimed at the own land now (off its city, and away from the first tap,
  // which a second one would double), the realm's tag stands by the aim.
  const u32 width = m.map->width;
  const u32 start = *m.players[local].start;
  u32 own = start;
  for (u32 dx = 6; dx > 2; --dx)
    if (m.tile_owner[start + dx] == local && m.tile_owner[start + dx + width] == local) {
      own = start + dx;
      break;
    }
  ASSERT_NE(own, start);
  // The camera stays where the test puts it (the start's flight to the realm is left out).
  w().camera_motion.focus.reset();
  ASSERT_TRUE(camera_over(start));
  // The start's flash ("SENT") has had its moment: the frames above took less.
  w().hud.target.last_send.reset();
  const auto px = tile_to_screen(w().session->view, w().camera, w().surface_config.width,
                                    w().surface_config.height, own);
  ASSERT_TRUE(px);
  const f32 ppp = w().gui->pixels_per_point();
  tap_at({px->x / ppp, px->y / ppp});
  ASSERT_TRUE(w().touch_aim);
  EXPECT_FALSE(w().touch_aim->for_start);
  steps(1);
  ASSERT_TRUE(w().hud.target_tag_rect);
  ASSERT_TRUE(w().hud.target.tag_realm);
  EXPECT_EQ(*w().hud.target.tag_realm, local);
  const TouchAim aimed = *w().touch_aim;
  tap_at(w().hud.target_tag_rect->center());
  ASSERT_TRUE(w().touch_aim);
  EXPECT_EQ(w().touch_aim->x, aimed.x) << "the tap went through the tag to the map";
  EXPECT_EQ(w().touch_aim->z, aimed.z);
  EXPECT_THAT(log_.text(), ::testing::HasSubstr("touch: tapped the tag: the card of " + m.players[local].name));
}

}  // namespace
}  // namespace wq::app
