// The hover sounds of the interface: a widget that stays hovered sounds once,
// when its hover begins, panned after its place on the screen.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/research/screen.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {
namespace {

constexpr u8 KIND = 3;

// Two widgets side by side on a 400 x 100 screen; each frame the pointer rests
// on one of them (or on neither) and every hovered one asks for its sound.
struct HoverRig {
  ui::Context ctx;
  HoverSoundMemory memory;
  f64 time = 1;

  const ui::Rect a{{0, 0}, {100, 100}};
  const ui::Rect b{{300, 0}, {400, 100}};

  // The sounds of one frame with the pointer at `at` (none: off the screen).
  std::vector<HudAction> frame(std::optional<ui::Pos2> at, ui::Vec2 screen = {400, 100}, f32 x = 50) {
    ui::RawInput in;
    in.screen_size_px = screen;
    in.time = time;
    time += 1.0 / 60.0;
    if (at)
      in.events.emplace_back(ui::event::PointerMoved{*at});
    else
      in.events.emplace_back(ui::event::PointerGone{});
    HudActions out;
    ctx.run(std::move(in), [&](ui::Context& c) {
      const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("hover_sounds")};
      ui::Ui ui(c, layer, layer.id, c.screen_rect());
      for (const auto& [rect, name] : {std::pair{a, "a"}, std::pair{b, "b"}}) {
        const ui::Response r = ui.interact(rect, ui::Id::make(name), ui::Sense::hover());
        research::queue_ui_sound(c, memory, KIND, r, x, out);
      }
    });
    return out;
  }
};

TEST(HoverSounds, OneSoundAHover) {
  const std::optional<ui::Pos2> a = ui::Pos2{50, 50}, b = ui::Pos2{350, 50}, away = std::nullopt;
  struct Case {
    const char* what;
    std::vector<std::optional<ui::Pos2>> pointer;  // a frame each
    std::vector<usize> sounds;                     // the sounds of each frame
  };
  // The first frame of each case only lays the widgets out: a hover is read
  // against the frame before.
  const Case cases[] = {
      {"hovered for many frames", {a, a, a, a}, {0, 1, 0, 0}},
      {"left for a frame and back", {a, a, away, a, a}, {0, 1, 0, 1, 0}},
      {"one widget after another", {a, a, b, b, a}, {0, 1, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    HoverRig rig;
    std::vector<usize> heard;
    for (const std::optional<ui::Pos2>& p : c.pointer) heard.push_back(rig.frame(p).size());
    EXPECT_EQ(heard, c.sounds) << c.what;
  }
}

TEST(HoverSounds, TheSoundIsOfItsKindPannedAfterTheWidgetsPlace) {
  struct Case {
    f32 x;
    ui::Vec2 screen;
    f32 pan;
  };
  const Case cases[] = {
      {0, {400, 100}, -0.4f},   {200, {400, 100}, 0},       {400, {400, 100}, 0.4f}, {300, {400, 100}, 0.2f},
      {900, {400, 100}, 0.4f},  {-50, {400, 100}, -0.4f},   {std::nanf(""), {400, 100}, 0},
  };
  for (const Case& c : cases) {
    HoverRig rig;
    rig.frame(ui::Pos2{50, 50}, c.screen, c.x);
    const std::vector<HudAction> out = rig.frame(ui::Pos2{50, 50}, c.screen, c.x);
    ASSERT_EQ(out.size(), 1u) << c.x;
    const auto* sound = std::get_if<hud_action::Sound>(&out[0]);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->kind, 0);
    EXPECT_EQ(sound->argument, KIND);
    EXPECT_NEAR(std::bit_cast<f32>(sound->value), c.pan, 1e-6) << c.x;
  }
}

}  // namespace
}  // namespace wq::hud
