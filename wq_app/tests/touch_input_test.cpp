// The touch road: the mouse as fingers, the slop filter, the first finger as
// the GUI's pointer, the touch scale and the north arrow; a tap's order of
// decisions on the map and its log lines; the scripted fingers' steps and clock.
#include "wq_app/window/touch_input.h"
#include "wq_app/window/touch_taps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <variant>

#include <fmt/format.h>

#include "wq_app/testing/window_fixture.h"
#include "wq_base/testing/log_capture.h"
#include "wq_app/window/demos.h"
#include "wq_app/window/frame.h"
#include "wq_app/window/layout.h"
#include "wq_app/window/session.h"
#include "wq_app/window/touch_aim.h"
#include "wq_app/window/touch_script.h"
#include "wq_app/window/touch_targets.h"
#include "wq_hud/hud.h"
#include "wq_render/camera.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/touch_timing.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

using S = TouchStep;

TEST(TouchEmulation, ButtonsAndZGiveTheirFingers) {
  // At 2.6 pixels a point r is 40 points (104 pixels): two fingers stand 2r apart.
  const f64 r = 40.0 * 2.6;
  struct Case {
    const char* what;
    EmulatorMode mode;
    std::vector<WindowTouch> started;
  };
  const Case cases[] = {
      {"left: one finger at the cursor", EmulatorMode::Left, {{1, 500, 300, S::Started}}},
      {"right: two fingers 2r apart", EmulatorMode::Right, {{1, 604, 300, S::Started}, {2, 396, 300, S::Started}}},
  };
  for (const Case& c : cases) {
    TouchEmulation e;
    EXPECT_TRUE(emulate_cursor_moved(e, 500, 300).empty()) << c.what;
    const std::vector<WindowTouch> down = emulate_press(e, c.mode, r);
    EXPECT_EQ(down, c.started) << c.what;
    std::vector<WindowTouch> up = emulate_release(e, c.mode);
    ASSERT_EQ(up.size(), c.started.size()) << c.what;
    for (usize i = 0; i < up.size(); ++i)
      EXPECT_EQ(up[i], (WindowTouch{c.started[i].id, c.started[i].x, c.started[i].y, S::Ended})) << c.what;
    EXPECT_FALSE(e.a.down() || e.b.down()) << c.what;
  }
  // A left drag: one finger, one id, from start to end.
  TouchEmulation e;
  emulate_cursor_moved(e, 10, 10);
  emulate_press(e, EmulatorMode::Left, r);
  EXPECT_EQ(emulate_cursor_moved(e, 30, 12), (std::vector<WindowTouch>{{1, 30, 12, S::Moved}}));
  EXPECT_EQ(emulate_release(e, EmulatorMode::Left), (std::vector<WindowTouch>{{1, 30, 12, S::Ended}}));
}

TEST(TouchEmulation, TheSecondFingerMirrorsTheFirst) {
  // Right press, then the mouse d to the right: A right by d, B left by d.
  TouchEmulation e;
  emulate_cursor_moved(e, 500, 300);
  emulate_press(e, EmulatorMode::Right, 50);
  EXPECT_EQ(emulate_cursor_moved(e, 530, 300),
            (std::vector<WindowTouch>{{1, 580, 300, S::Moved}, {2, 420, 300, S::Moved}}));
  // Z after a small drag under r: B starts 2r left of A.
  for (const f64 drag : {20.0, 80.0}) {
    TouchEmulation z;
    emulate_cursor_moved(z, 100, 100);
    emulate_press(z, EmulatorMode::Left, 40);
    emulate_cursor_moved(z, 100 + drag, 100);
    const std::vector<WindowTouch> b = emulate_press(z, EmulatorMode::KeyZ, 40);
    // Under r the anchor is A − (r, 0): B at A − 2r; at r or more it is the
    // press point: B at the press mirrored, 100 − drag.
    const f64 want = drag < 40 ? 100 + drag - 80 : 100 - drag;
    EXPECT_EQ(b, (std::vector<WindowTouch>{{2, want, 100, S::Started}})) << drag;
  }
}

TEST(TouchEmulation, ZHeldAndLetGo) {
  TouchEmulation e;
  emulate_cursor_moved(e, 100, 100);
  emulate_press(e, EmulatorMode::Left, 40);
  ASSERT_EQ(emulate_press(e, EmulatorMode::KeyZ, 40).size(), 1u);
  EXPECT_TRUE(emulate_press(e, EmulatorMode::KeyZ, 40).empty()) << "a held key starts B once";
  EXPECT_EQ(emulate_release(e, EmulatorMode::KeyZ), (std::vector<WindowTouch>{{2, 20, 100, S::Ended}}));
  EXPECT_TRUE(e.a.down());
  // Left let go while B (from Z) is down: A ends, B follows the mouse from where it is.
  emulate_press(e, EmulatorMode::KeyZ, 40);
  EXPECT_EQ(emulate_release(e, EmulatorMode::Left), (std::vector<WindowTouch>{{1, 100, 100, S::Ended}}));
  EXPECT_EQ(e.a.id, 3u);
  EXPECT_FALSE(e.b.down());
  EXPECT_EQ(emulate_cursor_moved(e, 110, 105), (std::vector<WindowTouch>{{3, 30, 105, S::Moved}}));
}

TEST(TouchEmulation, PressesThatGiveNothing) {
  struct Case {
    const char* what;
    bool cursor_known;
    std::vector<EmulatorMode> before;  // presses already made
    EmulatorMode press;
  };
  const Case cases[] = {
      {"no cursor yet", false, {}, EmulatorMode::Left},
      {"Z held again (no release between)", true, {EmulatorMode::KeyZ}, EmulatorMode::KeyZ},
      {"a left press while A is down", true, {EmulatorMode::Left}, EmulatorMode::Left},
      {"a third finger", true, {EmulatorMode::Right}, EmulatorMode::KeyZ},
  };
  for (const Case& c : cases) {
    TouchEmulation e;
    if (c.cursor_known) emulate_cursor_moved(e, 10, 10);
    for (EmulatorMode m : c.before) emulate_press(e, m, 40);
    const TouchEmulation before = e;
    const std::vector<WindowTouch> got = emulate_press(e, c.press, 40);
    EXPECT_TRUE(got.empty()) << c.what;
    EXPECT_EQ(e.a.id, before.a.id) << c.what;
    EXPECT_EQ(e.b.id, before.b.id) << c.what;
  }
}

TEST(TouchEmulation, CancelLiftsEveryFingerAndForgetsZ) {
  TouchEmulation e;
  emulate_cursor_moved(e, 200, 100);
  emulate_press(e, EmulatorMode::Right, 52);
  EXPECT_EQ(emulate_cancel(e), (std::vector<WindowTouch>{{1, 252, 100, S::Cancelled}, {2, 148, 100, S::Cancelled}}));
  EXPECT_FALSE(e.a.down() || e.b.down());
  // Z held when the window went away is forgotten: a Z press starts nothing
  // alone, and finger ids keep counting.
  emulate_press(e, EmulatorMode::KeyZ, 52);
  EXPECT_TRUE(emulate_cancel(e).empty());
  const std::vector<WindowTouch> again = emulate_press(e, EmulatorMode::Left, 52);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].id, 3u);
}

ui::Event press(f32 x, f32 y) { return ui::event::PointerButton{{x, y}, ui::PointerButton::Primary, true, {}}; }
ui::Event release(f32 x, f32 y) { return ui::event::PointerButton{{x, y}, ui::PointerButton::Primary, false, {}}; }
ui::Event move(f32 x, f32 y) { return ui::event::PointerMoved{{x, y}}; }

TEST(TouchSlopFilter, DropsSmallMovesOfAPressedFinger) {
  // A touch scale of 1.5: the threshold is 3 points.
  const f32 threshold = 2 * 1.5f;
  struct Case {
    const char* what;
    std::vector<ui::Event> in;
    std::vector<usize> kept;  // indices of the events that stay
  };
  const Case cases[] = {
      {"moves while up are kept", {move(0, 0), move(1, 0)}, {0, 1}},
      {"a tremble under the threshold is dropped", {press(10, 10), move(12, 11), release(12, 11)}, {0, 2}},
      {"a move past it is kept and becomes the reference",
       {press(10, 10), move(14, 10), move(16, 10), move(17.5f, 10)},
       {0, 1, 3}},
      {"the pointer leaving ends the press", {press(10, 10), ui::event::PointerGone{}, move(11, 10)}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    TouchSlop state;
    std::vector<ui::Event> events = c.in;
    touch_slop_filter(events, state, threshold);
    ASSERT_EQ(events.size(), c.kept.size()) << c.what;
    for (usize i = 0; i < c.kept.size(); ++i) EXPECT_EQ(events[i].index(), c.in[c.kept[i]].index()) << c.what;
  }
}

TEST(TouchSlopFilter, StateLastsAcrossFrames) {
  TouchSlop state;
  std::vector<ui::Event> first{press(10, 10)};
  touch_slop_filter(first, state, 3);
  std::vector<ui::Event> second{move(11, 11), move(20, 10)};
  touch_slop_filter(second, state, 3);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(std::get<ui::event::PointerMoved>(second[0]).pos, (ui::Pos2{20, 10}));
}

TEST(TouchAsPointer, TheFirstFingerIsThePointer) {
  std::vector<ui::Event> out;
  std::optional<u64> finger;
  touch_as_pointer(out, finger, 7, S::Started, {5, 5}, {});
  touch_as_pointer(out, finger, 8, S::Started, {50, 50}, {});  // a second finger: nothing
  touch_as_pointer(out, finger, 8, S::Moved, {51, 50}, {});
  touch_as_pointer(out, finger, 7, S::Moved, {6, 5}, {});
  touch_as_pointer(out, finger, 7, S::Ended, {6, 6}, {});
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(std::get<ui::event::PointerButton>(out[1]).pos, (ui::Pos2{5, 5}));
  EXPECT_TRUE(std::get<ui::event::PointerButton>(out[1]).pressed);
  EXPECT_EQ(std::get<ui::event::PointerMoved>(out[2]).pos, (ui::Pos2{6, 5}));
  EXPECT_FALSE(std::get<ui::event::PointerButton>(out[4]).pressed);
  EXPECT_TRUE(std::holds_alternative<ui::event::PointerGone>(out[5]));
  EXPECT_FALSE(finger.has_value());

  // A cancelled finger lets go off the screen: nothing under it is clicked.
  out.clear();
  touch_as_pointer(out, finger, 9, S::Started, {5, 5}, {});
  touch_as_pointer(out, finger, 9, S::Cancelled, {5, 5}, {});
  const auto& up = std::get<ui::event::PointerButton>(out[2]);
  EXPECT_FALSE(up.pressed);
  EXPECT_LT(up.pos.x, -1000.0f);
}

TEST(TouchScale, SizeFactorTimesDeviceOverGui) {
  EXPECT_FLOAT_EQ(touch_scale_of(1.0f, 2.6f, 2.6f), 1.0f);
  EXPECT_FLOAT_EQ(touch_scale_of(1.15f, 2.6f, 1.3f), 2.3f);
  EXPECT_FLOAT_EQ(touch_scale_of(1.0f, 1.0f, 0.0f), 10.0f);  // the GUI's scale counts as 0.1 at least
}

TEST(NorthAngle, ZeroLookingNorthAndClockwiseWithTheYaw) {
  render::Camera c;
  c.target = {100, 0, 100};
  EXPECT_NEAR(north_angle(c, 914, 411), 0.0f, 1e-4f);
  // The eye turned a quarter to the west... north swings to one side of the screen.
  c.yaw = std::numbers::pi_v<f32> / 2;
  EXPECT_NEAR(std::abs(north_angle(c, 914, 411)), std::numbers::pi_v<f32> / 2, 0.05f);
}

TEST(TouchTiming, SetsTooltipAndClickTimesOnlyWhenTheyDiffer) {
  ui::Context ctx;
  EXPECT_FALSE(ui::touch_timing_flag(ctx));
  ui::apply_touch_timing(ctx, true);
  EXPECT_TRUE(ui::touch_timing_flag(ctx));
  EXPECT_FLOAT_EQ(ctx.style_of(ui::Theme::Dark).interaction.tooltip_delay, 0.35f);
  EXPECT_FLOAT_EQ(ctx.style_of(ui::Theme::Light).interaction.tooltip_delay, 0.35f);
  EXPECT_DOUBLE_EQ(ctx.pointer_tracker().max_click_duration, 0.4);
  const auto shared = ctx.style_shared();
  ui::apply_touch_timing(ctx, true);  // the same flag again writes nothing
  EXPECT_EQ(ctx.style_shared(), shared);
  ui::apply_touch_timing(ctx, false);
  EXPECT_FLOAT_EQ(ctx.style_of(ui::Theme::Dark).interaction.tooltip_delay, 0.5f);
  EXPECT_DOUBLE_EQ(ctx.pointer_tracker().max_click_duration, 0.8);
}

TEST(MapTapDecision, EachStepInItsOrderWithItsLine) {
  using St = MapTapStep;
  struct Case {
    const char* name;
    MapTapFacts facts;
    St step;
    std::vector<std::string> lines;
  };
  // Every fact set at once but the earlier ones: the first that holds decides.
  const MapTapFacts all{.sheet_open = true,
                        .refused = true,
                        .strip_hit = true,
                        .on_tag = true,
                        .tag_kind = 1,
                        .armed_target_near = true,
                        .double_tap = true};
  auto without = [&](auto... off) {
    MapTapFacts f = all;
    (off(f), ...);
    return f;
  };
  const auto sheet = [](MapTapFacts& f) { f.sheet_open = false; };
  const auto refused = [](MapTapFacts& f) { f.refused = false; };
  const auto strip = [](MapTapFacts& f) { f.strip_hit = false; };
  const auto tag = [](MapTapFacts& f) { f.on_tag = false; };
  const auto near = [](MapTapFacts& f) { f.armed_target_near = false; };
  const std::vector<Case> cases = {
      {"blocked", {.blocked = true, .sheet_open = true}, St::Ignored, {}},
      {"a sheet open", all, St::SheetAway, {"touch: tapped the map: the sheet put away"}},
      {"the match held", without(sheet), St::Refused, {}},
      {"the AIR strip", without(sheet, refused), St::TagStrip, {}},
      {"the attack tag, row shut", without(sheet, refused, strip), St::TagAttackRow,
       {"touch: tapped the tag: the attack row open"}},
      {"the attack tag, row open",
       [&] {
         MapTapFacts f = without(sheet, refused, strip);
         f.row_open = true;
         return f;
       }(),
       St::TagAttackRow, {"touch: tapped the tag: the attack row shut"}},
      {"the realm tag",
       [&] {
         MapTapFacts f = without(sheet, refused, strip);
         f.tag_kind = 0;
         f.tag_realm = "Zug";
         return f;
       }(),
       St::TagCard, {"touch: tapped the tag: the card of Zug"}},
      {"the realm tag without a realm goes on to the second tap",
       [&] {
         MapTapFacts f = without(sheet, refused, strip);
         f.tag_kind = 0;
         return f;
       }(),
       St::SendArmed, {"touch: tapped the tag: nothing to do", "touch: tapped the target again: sent"}},
      {"the realm tag without a realm, nothing armed near",
       [&] {
         MapTapFacts f = without(sheet, refused, strip, near);
         f.tag_kind = 0;
         return f;
       }(),
       St::Zoom, {"touch: tapped the tag: nothing to do"}},
      {"a tag of another kind",
       [&] {
         MapTapFacts f = without(sheet, refused, strip);
         f.tag_kind = 2;
         return f;
       }(),
       St::TagOther, {"touch: tapped the tag: the attack row shut"}},
      {"the armed target again", without(sheet, refused, strip, tag), St::SendArmed,
       {"touch: tapped the target again: sent"}},
      {"a double tap", without(sheet, refused, strip, tag, near), St::Zoom, {}},
      {"a double tap on a spot the first tap used",
       [&] {
         MapTapFacts f = without(sheet, refused, strip, tag, near);
         f.handled_before = true;
         return f;
       }(),
       St::World, {}},
      {"a tap on the world", {}, St::World, {}},
  };
  for (const Case& c : cases) {
    const MapTapDecision d = map_tap_decision(c.facts);
    EXPECT_EQ(d.step, c.step) << c.name;
    EXPECT_EQ(d.lines, c.lines) << c.name;
  }
}

// A tap counts as taken by what it changed: orders added, a unit newly
// selected, another tool (or another building or bomb), a notice set anew.
TEST(TapEffect, WhatATapChanged) {
  const TapSnapshot idle{};
  struct Case {
    const char* what;
    TapSnapshot before, after;
    bool effect;
  };
  const Case cases[] = {
      {"nothing changed", idle, idle, false},
      {"an order added", idle, {.orders = 1}, true},
      {"orders taken away (a tick)", {.orders = 3}, {.orders = 1}, false},
      {"a unit selected", idle, {.selected = 4}, true},
      {"another unit selected", {.selected = 4}, {.selected = 5}, true},
      {"the selection let go", {.selected = 4}, idle, false},
      {"a tool armed", idle, {.tool = TOOL_LANDING_BOAT}, true},
      {"a tool let go", {.tool = TOOL_BOMB}, idle, true},
      {"another building", {.tool = TOOL_BUILD, .argument = 0}, {.tool = TOOL_BUILD, .argument = 2}, true},
      {"another bomb", {.tool = TOOL_BOMB, .argument = 0}, {.tool = TOOL_BOMB, .argument = 1}, true},
      {"another argument of another tool", {.tool = TOOL_JAM, .argument = 0}, {.tool = TOOL_JAM, .argument = 3}, false},
      {"a notice set", idle, {.notice_time = 2.0f}, true},
      {"a notice set anew", {.notice_time = 2.0f}, {.notice_time = 3.0f}, true},
      {"the same notice still shown", {.notice_time = 2.0f}, {.notice_time = 2.0f}, false},
      {"a notice gone", {.notice_time = 2.0f}, idle, true},
  };
  for (const Case& c : cases) EXPECT_EQ(tap_had_effect(c.before, c.after), c.effect) << c.what;
}

TEST(MapTapDecision, TheSecondTapsRadiusAndTheWorldTapsLines) {
  EXPECT_TRUE(second_tap_reaches({100, 100}, {139, 100}, 1));
  EXPECT_FALSE(second_tap_reaches({100, 100}, {141, 100}, 1));
  EXPECT_TRUE(second_tap_reaches({100, 100}, {100, 179}, 2));
  EXPECT_EQ(world_tap_log("Zug", 0, WorldTapOutcome::Aimed), "touch: tapped Zug (0): aimed, a second tap or SEND sends");
  EXPECT_EQ(world_tap_log("Zug", 0, WorldTapOutcome::SentAtOnce), "touch: tapped Zug (0): sent at once");
  EXPECT_EQ(world_tap_log("open land", 1, WorldTapOutcome::PickedArmedOrRefused),
            "touch: tapped open land (1): picked, armed or refused");
  EXPECT_EQ(world_tap_log("the sea", 0, WorldTapOutcome::NothingToDo), "touch: tapped the sea (0): nothing to do");
}

}  // namespace
}  // namespace wq::app

namespace wq::app {
namespace {

// A tap on the map in the window: the send that no aim came before marks the
// tag's words with the hold of ATTACK.
class TouchTapsInTheWindow : public test_support::WindowFixture {
 protected:
  void SetUp() override {
    start({"--windowed", "--touch", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x",
           "--no-replay"});
    steps(1);
    ASSERT_TRUE(w().session);
    home_ = open_land();
    w().session->pending.push_back({*w().session->local_realm, sim::Action{sim::Action::Spawn{home_}}});
    run_past_spawn();
    ASSERT_FALSE(w().session->match.spawn_phase);
  }
  // The unowned land tile beside the realm's own nearest its start.
  std::optional<u32> open_land_beside() {
    const sim::Match& m = w().session->match;
    const sim::TileMap& map = *m.map;
    const u16 me = *w().session->local_realm;
    std::optional<u32> best;
    i64 best_d2 = 0;
    for (u32 t = map.width; t + map.width < map.tile_count(); ++t) {
      if (!map.is_land(t) || m.tile_owner[t] != 0) continue;
      if (m.tile_owner[t - 1] != me && m.tile_owner[t + 1] != me && m.tile_owner[t - map.width] != me &&
          m.tile_owner[t + map.width] != me)
        continue;
      const i64 dx = i64{t % map.width} - i64{home_ % map.width}, dz = i64{t / map.width} - i64{home_ / map.width};
      if (best && dx * dx + dz * dz >= best_d2) continue;
      best = t;
      best_d2 = dx * dx + dz * dz;
    }
    return best;
  }
  u32 home_ = 0;
};

// On the touch layout the pointer is the reticle: the map's hover follows it
// even where the GUI holds the pointer; on the desktop the GUI's hold keeps it off.
TEST_F(TouchTapsInTheWindow, TheReticleHoversTheMapUnderTheGui) {
  const std::optional<u32> tile = open_land_beside();
  ASSERT_TRUE(tile);
  ASSERT_TRUE(camera_over(*tile, 60.0f));
  const sim::TileMap& map = *w().session->match.map;
  w().touch_aim = TouchAim{.x = static_cast<f32>(map.x_of(*tile)) + 0.5f, .z = static_cast<f32>(map.y_of(*tile)) + 0.5f};
  touch_aim_upkeep(w());
  ASSERT_TRUE(w().input.pointer_pos);
  w().input.gui_has_pointer = true;
  pointer_upkeep(w());
  EXPECT_EQ(w().hud.target.hovered_tile, tile);
  w().layout.touch_layouts = false;
  pointer_upkeep(w());
  EXPECT_FALSE(w().hud.target.hovered_tile);
  w().layout.touch_layouts = true;
  w().input.gui_has_pointer = false;
}

// The attack preview under the pointer is the local realm's at the tile there,
// with the HUD's share and the caller's time; by sea with the landing boat
// armed, or by the reticle's route while there is a reticle.
TEST_F(TouchTapsInTheWindow, TheAttackPreviewUnderThePointer) {
  const std::optional<u32> tile = open_land_beside();
  ASSERT_TRUE(tile);
  const std::optional<ui::Pos2> at = camera_over(*tile, 60.0f);
  ASSERT_TRUE(at);
  MatchSession& s = *w().session;
  struct Case {
    const char* what;
    ArmedTool tool;
    bool reticle, route_by_sea, by_sea;
  };
  const Case cases[] = {
      {"no tool, no reticle", {}, false, true, false},
      {"the landing boat", {TOOL_LANDING_BOAT, 0}, false, false, true},
      {"the reticle's route by sea", {}, true, true, true},
      {"the reticle's route over land", {}, true, false, false},
  };
  for (const Case& c : cases) {
    s.controls.tool = c.tool;
    w().hud.touch_aim = c.reticle ? std::optional(std::pair{at->x, at->y}) : std::nullopt;
    w().hud.target.by_sea = c.route_by_sea;
    const std::optional<view::AttackPreview> preview = pointer_attack_preview(w(), *at, 12.5f);
    ASSERT_TRUE(preview) << c.what;
    EXPECT_EQ(*preview, view::attack_preview(s.match, *s.local_realm, *tile, attack_share(w()), c.by_sea, 12.5f)) << c.what;
    EXPECT_EQ(preview->by_sea, c.by_sea) << c.what;
    EXPECT_EQ(preview->time, 12.5f);
  }
  s.controls.tool = {};
  w().hud.touch_aim.reset();
  const std::optional<u16> local = s.local_realm;
  s.local_realm.reset();
  EXPECT_FALSE(pointer_attack_preview(w(), *at, 0.0f)) << "no local realm";
  s.local_realm = local;
}

// The touch demo brings the camera over a tile: its target becomes the tile's
// centre on the ground, the log says where, and the answer is where the tile's
// centre now stands on the screen: the middle of it.
TEST_F(TouchTapsInTheWindow, TheCameraBroughtOverATile) {
  const MatchSession& s = *w().session;
  const sim::TileMap& map = *s.match.map;
  const u32 width = 960, height = 540;
  for (const u32 tile : {home_, static_cast<u32>(map.tile_count() - 1)}) {
    SCOPED_TRACE(tile);
    render::Camera camera = w().camera;
    camera.target = {0, 0, 0};
    const f32 cx = static_cast<f32>(map.x_of(tile)) + 0.5f, cz = static_cast<f32>(map.y_of(tile)) + 0.5f;
    test_support::LogCapture log;
    const std::optional<ui::Pos2> at = carry_camera_over(s, camera, width, height, tile);
    const auto ground = view::ground_height_at(s.view, cx, cz);
    EXPECT_EQ(camera.target.x, ground.x);
    EXPECT_EQ(camera.target.y, ground.y);
    EXPECT_EQ(camera.target.z, ground.z);
    EXPECT_FLOAT_EQ(camera.target.x, cx);
    EXPECT_FLOAT_EQ(camera.target.z, cz);
    EXPECT_THAT(log.text(), ::testing::HasSubstr(fmt::format("touch demo: the camera brought over {:.0f},{:.0f}", cx, cz)));
    ASSERT_TRUE(at);
    EXPECT_EQ(at, tile_centre_point(s, camera, width, height, tile));
    EXPECT_NEAR(at->x, width / 2.0f, 1.0f);
    EXPECT_NEAR(at->y, height / 2.0f, 1.0f);
  }
}

// On the phone layout a tap on the map with another unit's card on top closes
// the card, lets the unit go from the selection and goes no further.
TEST_F(TouchTapsInTheWindow, ATapPuttingAUnitCardAwayReleasesTheUnit) {
  const std::optional<u32> tile = open_land_beside();
  ASSERT_TRUE(tile);
  const std::optional<ui::Pos2> at = camera_over(*tile, 60.0f);
  ASSERT_TRUE(at);
  MatchSession& s = *w().session;
  const u32 slot = static_cast<u32>(s.match.units.size());  // none of the player's own
  s.controls.selected_unit = slot;
  w().hud.layout_class = 2;
  w().hud.open_overlay = hud::PhoneOverlay{hud::OverlayTag::UnitCard, slot};
  const usize before = s.pending.size();
  test_support::LogCapture log;
  handle_map_tap(w(), *at, false);
  EXPECT_FALSE(s.controls.selected_unit);
  EXPECT_FALSE(w().hud.released_unit) << "the note is taken";
  EXPECT_FALSE(w().hud.open_overlay);
  EXPECT_EQ(s.pending.size(), before) << "the tap does nothing else";
  EXPECT_THAT(log.text(), ::testing::HasSubstr("touch: tapped the map: the sheet put away"));
}

TEST_F(TouchTapsInTheWindow, TheFirstSendByATapSaysHoldAttackOnItsTag) {
  const std::optional<u32> tile = open_land_beside();
  ASSERT_TRUE(tile);
  const std::optional<ui::Pos2> at = camera_over(*tile, 60.0f);
  ASSERT_TRUE(at);
  ASSERT_EQ(tile_under_point(w(), *at), *tile);
  const usize before = w().session->pending.size();
  handle_map_tap(w(), *at, false);
  ASSERT_GT(w().session->pending.size(), before) << "the tap sends at once";
  const std::optional<view::AttackPreview>& sent = w().hud.target.last_send;
  ASSERT_TRUE(sent);
  EXPECT_TRUE(sent->hold);
  EXPECT_FALSE(sent->target);
  EXPECT_EQ(w().touch_taps.sends, 1u);

  // The next send by a tap is not the first: its tag names the ground alone.
  // The tap also puts the reticle's tile (its point floored) into the HUD.
  const sim::TileMap& map = *w().session->match.map;
  w().touch_aim = TouchAim{.x = static_cast<f32>(map.x_of(home_)) + 0.7f, .z = static_cast<f32>(map.y_of(home_)) + 0.2f};
  w().hud.target.hovered_tile.reset();
  const usize again = w().session->pending.size();
  handle_map_tap(w(), *at, false);
  ASSERT_GT(w().session->pending.size(), again);
  ASSERT_TRUE(w().hud.target.last_send);
  EXPECT_FALSE(w().hud.target.last_send->hold);
  EXPECT_EQ(w().touch_taps.sends, 2u);
  EXPECT_EQ(w().hud.target.hovered_tile, home_);
}

}  // namespace
}  // namespace wq::app

namespace wq::app {
namespace {

// Two fingers tapped together on the map: the recogniser gives a two-finger
// tap, which zooms out around its midpoint (twice the distance, at most the
// camera's farthest) and is no tap on the map, no pan, no order; with the ring
// of the click prompt open it does nothing.
TEST_F(TouchTapsInTheWindow, ATwoFingerTapZoomsOutAroundItsMidpoint) {
  const std::optional<u32> tile = open_land_beside();
  ASSERT_TRUE(tile);
  const std::optional<ui::Pos2> at = camera_over(*tile, 60.0f);
  ASSERT_TRUE(at);
  struct Case {
    const char* what;
    f32 distance;
    std::optional<f32> easing;
    bool ring;
    std::optional<f32> zoom;
  };
  const Case cases[] = {
      {"twice the distance", 60, std::nullopt, false, 120},
      {"twice the distance it eases to", 60, 400, false, 800},
      {"at most the farthest", 2000, std::nullopt, false, 3000},
      {"the ring open: no zoom", 60, std::nullopt, true, std::nullopt},
  };
  using P = ui::touch::TouchPhase;
  const ui::Pos2 a{at->x - 20, at->y}, b{at->x + 20, at->y};
  f64 t = 0;
  for (const Case& c : cases) {
    w().camera.distance = c.distance;
    w().camera_motion.zoom_target = c.easing;
    w().camera_motion.zoom_anchor.reset();
    if (c.ring) w().hud.click_prompt = hud::RingTarget{};
    else w().hud.click_prompt.reset();
    const render::Camera camera = w().camera;
    const usize pending = w().session->pending.size();
    t += 5;
    w().touch.pending = {{1, a, t, P::Started}, {2, b, t + 0.05, P::Started}, {1, a, t + 0.2, P::Ended}, {2, b, t + 0.25, P::Ended}};
    log_.clear();
    apply_touch_gestures(w());
    EXPECT_TRUE(w().touch.pending.empty()) << c.what << ": the touches were taken";
    EXPECT_FALSE(w().touch_taps.handled) << c.what << ": no tap on the map";
    EXPECT_EQ(w().session->pending.size(), pending) << c.what << ": no order";
    EXPECT_EQ(w().camera.target, camera.target) << c.what << ": no pan";
    EXPECT_FALSE(w().touch.fling) << c.what << ": no fling after it";
    if (!c.zoom) {
      EXPECT_EQ(w().camera_motion.zoom_target, c.easing) << c.what;
      EXPECT_EQ(log_.text().find("touch: zoom out"), std::string::npos) << c.what;
      continue;
    }
    EXPECT_EQ(w().camera_motion.zoom_target, c.zoom) << c.what;
    ASSERT_TRUE(w().camera_motion.zoom_anchor) << c.what;
    EXPECT_FLOAT_EQ(w().camera_motion.zoom_anchor->x, at->x) << c.what << ": around the midpoint";
    EXPECT_NE(log_.text().find(fmt::format("touch: zoom out to {:.0f}", *c.zoom)), std::string::npos) << c.what;
  }
  w().hud.click_prompt.reset();
}

// A double tap on the map whose first tap took nothing eases the camera in to
// half the distance it is at or easing towards, no nearer than 8, towards the
// tapped point, and says so; it sends no order. After a first tap that took the
// map it is a tap on the world.
TEST_F(TouchTapsInTheWindow, ADoubleTapZoomsInToHalfTheDistanceTowardsThePoint) {
  const std::optional<u32> tile = open_land_beside();
  ASSERT_TRUE(tile);
  const std::optional<ui::Pos2> at = camera_over(*tile, 60.0f);
  ASSERT_TRUE(at);
  struct Case {
    const char* what;
    f32 distance;
    std::optional<f32> easing;
    f32 zoom;
  };
  const Case cases[] = {
      {"half the distance", 60, std::nullopt, 30},
      {"half the distance it eases to", 60, 400, 200},
      {"no nearer than 8", 10, std::nullopt, 8},
  };
  for (const Case& c : cases) {
    w().camera.distance = c.distance;
    w().camera_motion.zoom_target = c.easing;
    w().camera_motion.zoom_anchor.reset();
    w().touch_taps.handled = false;
    const usize pending = w().session->pending.size();
    log_.clear();
    handle_map_tap(w(), *at, true);
    EXPECT_EQ(w().camera_motion.zoom_target, c.zoom) << c.what;
    EXPECT_EQ(w().camera_motion.zoom_anchor, at) << c.what;
    EXPECT_EQ(w().session->pending.size(), pending) << c.what << ": no order";
    EXPECT_NE(log_.text().find(fmt::format("touch: zoom in to {:.0f}", c.zoom)), std::string::npos) << c.what;
  }
  w().camera_motion.zoom_target.reset();
  w().touch_taps.handled = true;
  log_.clear();
  handle_map_tap(w(), *at, true);
  EXPECT_FALSE(w().camera_motion.zoom_target) << "a tap on the world";
  EXPECT_EQ(log_.text().find("touch: zoom in"), std::string::npos);
}

// A finger dragged over the map pans the camera, and the pan takes the camera
// from a zoom easing on and from a glide under way.
TEST_F(TouchTapsInTheWindow, ADragPansAndStopsTheZoomAndTheGlide) {
  const std::optional<u32> tile = open_land_beside();
  ASSERT_TRUE(tile);
  const std::optional<ui::Pos2> at = camera_over(*tile, 60.0f);
  ASSERT_TRUE(at);
  w().hud.click_prompt.reset();
  w().camera_motion.zoom_target = 400.0f;
  w().camera_motion.zoom_anchor = *at;
  w().camera_motion.focus = render::GroundPoint{1.0f, 1.0f};
  const render::Camera camera = w().camera;
  using P = ui::touch::TouchPhase;
  const f64 t = 100;
  w().touch.pending = {{1, *at, t, P::Started},
                       {1, {at->x + 20, at->y}, t + 0.05, P::Moved},
                       {1, {at->x + 60, at->y}, t + 0.1, P::Moved},
                       {1, {at->x + 80, at->y}, t + 0.15, P::Moved}};
  apply_touch_gestures(w());
  EXPECT_NE(w().camera.target, camera.target) << "the drag panned";
  EXPECT_FALSE(w().camera_motion.zoom_target);
  EXPECT_FALSE(w().camera_motion.zoom_anchor);
  EXPECT_FALSE(w().camera_motion.focus);
}

// The gestures' thresholds scale with the phone's dp, not with the interface
// size the player chose: at the large size the touch scale grows by its
// factor, the recogniser's measure does not.
TEST_F(TouchTapsInTheWindow, TheGesturesMeasureInDpWithoutTheInterfaceSize) {
  w().layout.ui_size = game::UiSize::Large;
  steps(3);  // the interface's new zoom settles
  const f32 dp = native_pixels_per_point(w()) / std::max(w().gui->pixels_per_point(), 0.1f);
  ASSERT_TRUE(w().hud.touch_scale);
  EXPECT_FLOAT_EQ(*w().hud.touch_scale, ui_size_factor(game::UiSize::Large) * dp);
  apply_touch_gestures(w());
  EXPECT_FLOAT_EQ(w().touch.scale, std::max(dp, 0.1f));
}

// Without a held aim the pointer is where the interface last saw the finger
// once the frame's gestures are handled.
TEST_F(TouchTapsInTheWindow, WithoutAHeldAimThePointerIsTheInterfacesLast) {
  release_touch_aim(w());
  const ui::Pos2 at{300, 200};
  w().gui_pass.events.push_back(ui::event::PointerMoved{at});
  steps(1);
  ASSERT_FALSE(w().hud.touch_aim);
  EXPECT_EQ(w().input.pointer_pos, std::optional(at));
}

}  // namespace
}  // namespace wq::app

namespace wq::app {
namespace {

using script::Act;

std::vector<std::string> shot_names(const std::vector<script::TouchStep>& steps, const std::filesystem::path& shot) {
  std::vector<std::string> out;
  for (const script::TouchStep& s : steps)
    if (s.action.kind == Act::SaveShot) out.push_back(touch_shot_path(shot, s.action.text).filename().string());
  return out;
}

const script::TouchStep* finger_step(const std::vector<script::TouchStep>& steps, u64 finger, u8 phase, bool last) {
  const script::TouchStep* found = nullptr;
  for (const script::TouchStep& s : steps)
    if (s.action.kind == Act::Finger && s.action.finger == finger && s.action.phase == phase) {
      found = &s;
      if (!last) break;
    }
  return found;
}

// The gesture script on a 1280 by 720 screen: its drag's ends, the spread's
// last points, its steps in time order and its sixteen review frames.
TEST(TouchDemoScript, PointsOnA1280By720ScreenAndItsFrames) {
  const std::vector<script::TouchStep> steps = script::touch_demo_script(1280, 720);
  ASSERT_TRUE(std::ranges::is_sorted(steps, {}, &script::TouchStep::at));
  const script::TouchStep* press = finger_step(steps, 1, script::PRESS, false);
  const script::TouchStep* lift = finger_step(steps, 1, script::LIFT, false);
  ASSERT_TRUE(press && lift);
  EXPECT_NEAR(press->action.point.x, 742.4f, 1e-3f);
  EXPECT_NEAR(press->action.point.y, 446.4f, 1e-3f);
  EXPECT_NEAR(lift->action.point.x, 537.6f, 1e-3f);
  EXPECT_NEAR(lift->action.point.y, 345.6f, 1e-3f);
  const script::TouchStep* two = finger_step(steps, 2, script::MOVE, true);
  const script::TouchStep* three = finger_step(steps, 3, script::MOVE, true);
  ASSERT_TRUE(two && three);
  EXPECT_EQ(two->action.point, (ui::Pos2{460, 360}));
  EXPECT_EQ(three->action.point, (ui::Pos2{820, 360}));
  const std::vector<std::string> want{"demo_moved.png",           "demo_ring_card.png",     "demo_ring.png",
                                      "demo_card_armed.png",      "demo_card_drag.png",     "demo_attack_row_open.png",
                                      "demo_target_open.png",     "demo_target_aimed.png",  "demo_attack_row.png",
                                      "demo_attack_row_share.png", "demo_attack_row_after.png", "demo_target_sent.png",
                                      "demo_quick.png",           "demo_armed.png",         "demo_armed_lock.png",
                                      "demo_menu.png"};
  EXPECT_EQ(shot_names(steps, "shots/demo.png"), want);
}

// The match script: 79 steps in time order, its three waits, its 24 frames.
TEST(TouchMatchScript, SeventyNineStepsAndTwentyFourFrames) {
  const std::vector<script::TouchStep> steps = script::touch_match_script();
  EXPECT_EQ(steps.size(), 79u);
  EXPECT_TRUE(std::ranges::is_sorted(steps, {}, &script::TouchStep::at));
  const std::vector<std::string> want{
      "m_spawn.png",    "m_playing.png",      "m_attack_open.png",   "m_attack_aimed.png",
      "m_attack_sent.png", "m_ring_card.png", "m_ring_chosen.png",   "m_card_armed.png",
      "m_card_played.png", "m_build_armed.png", "m_build_aimed.png", "m_built.png",
      "m_menu.png",     "m_menu_closed.png",  "m_standings.png",     "m_standings_tapped_away.png",
      "m_help.png",     "m_help_closed.png",  "m_settings.png",      "m_settings_closed.png",
      "m_research.png", "m_research_sheet.png", "m_research_sheet_closed.png", "m_research_closed.png"};
  EXPECT_EQ(shot_names(steps, "run/m.png"), want);
}

// The open land is tapped twice: at 6.50 to take it, and at 22.80, with the
// Realms sheet open over the screen's middle, as the tap away from the sheet.
TEST(TouchMatchScript, TheTapAwayFromTheRealmsSheetIsTheSecondOpenLandTap) {
  const std::vector<script::TouchStep> steps = script::touch_match_script();
  std::vector<std::pair<f64, bool>> open_land;
  for (const script::TouchStep& step : steps)
    if (step.action.kind == Act::FingerOpenLand) open_land.emplace_back(step.at, step.action.on);
  EXPECT_EQ(open_land, (std::vector<std::pair<f64, bool>>{{6.50, false}, {6.58, false}, {22.80, true}, {22.88, true}}));
}

// A tap away goes to its point when that is clear, else to the nearest clear
// point on its row in steps of 8, the left first; none on a row covered whole.
TEST(TouchTapAway, TheNearestClearPointOnTheRow) {
  struct Case {
    std::string_view name;
    ui::Pos2 from;
    std::function<bool(ui::Pos2)> clear;
    std::optional<ui::Pos2> want;
  };
  // A sheet centred on a 1280 x 720 screen, as the Realms sheet is.
  const auto beside_sheet = [](ui::Pos2 p) { return p.x < 126 || p.x > 1154; };
  const Case cases[] = {
      {"clear where it is", {638, 352}, [](ui::Pos2) { return true; }, ui::Pos2{638, 352}},
      {"under the sheet: to its left", {638, 352}, beside_sheet, ui::Pos2{118, 352}},
      {"nearer its right edge", {1100, 352}, beside_sheet, ui::Pos2{1156, 352}},
      {"the left and the right as near: the left", {640, 100}, [](ui::Pos2 p) { return p.x != 640; },
       ui::Pos2{632, 100}},
      {"the left edge covered: to the right", {20, 50}, [](ui::Pos2 p) { return p.x > 60; }, ui::Pos2{68, 50}},
      {"the whole row covered", {638, 352}, [](ui::Pos2) { return false; }, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(clear_point_on_row(c.from, 1280, c.clear), c.want) << c.name;
}

// The runner's clock: steps due by now run together in order; a step not yet
// due stops the frame; a wait that holds stops it, and one that passes re-times
// the rest (time zero = now − its time).
TEST(TouchScriptClock, DueStepsRunTogetherAndAWaitRetimesTheRest) {
  const std::vector<script::TouchStep> steps{{0.0, {.kind = Act::Begin}},
                                             {1.0, {.kind = Act::Back}},
                                             {1.5, {.kind = Act::Back}},
                                             {2.0, {.kind = Act::WaitGold}},
                                             {2.5, {.kind = Act::LogCard}}};
  script::TouchScript s{.running = true, .time_zero = 10.0};
  std::vector<Act> ran;
  bool gold = false;
  const auto holds = [&](const script::TouchStep&, f64 due) { return !gold && due + 150.0 > 0; };
  const auto perform = [&](const script::TouchStep& step) { ran.push_back(step.action.kind); };
  script::run_due_steps(s, steps, 9.9, holds, perform);
  EXPECT_TRUE(ran.empty());
  // A long frame: the first three run at once, the wait holds.
  script::run_due_steps(s, steps, 15.0, holds, perform);
  EXPECT_EQ(ran, (std::vector<Act>{Act::Begin, Act::Back, Act::Back}));
  EXPECT_EQ(s.cursor, 3u);
  // The gold comes at 52: the wait passes (and logs) and the last step follows 0.5 s later.
  gold = true;
  script::run_due_steps(s, steps, 52.0, holds, perform);
  EXPECT_DOUBLE_EQ(s.time_zero, 50.0);
  EXPECT_EQ(ran.size(), 4u);
  EXPECT_EQ(ran.back(), Act::WaitGold);
  script::run_due_steps(s, steps, 52.4, holds, perform);
  EXPECT_EQ(ran.size(), 4u);
  script::run_due_steps(s, steps, 52.5, holds, perform);
  EXPECT_EQ(ran.back(), Act::LogCard);
  EXPECT_EQ(s.cursor, steps.size());
}

TEST(TouchButtons, NamedWithTheirFieldAndFoundWhereDrawn) {
  EXPECT_EQ(script::touch_button_name(script::TouchButton::StartNow, 0), "StartNow");
  EXPECT_EQ(script::touch_button_name(script::TouchButton::Speed, 2), "Speed(2)");
  EXPECT_EQ(script::anchor_key_name(script::HudAnchorKey::Preset, 2), "Preset(2)");
  EXPECT_EQ(script::anchor_key_name(script::HudAnchorKey::ShareChip, 0), "ShareChip");
  hud::Hud hud;
  const ui::Rect menu{{10, 10}, {40, 40}}, speed{{50, 10}, {80, 40}};
  hud.touch_zones = {{3, menu}, {20 + 256 * 2, speed}};
  EXPECT_EQ(script::find_touch_button(hud, script::TouchButton::Menu, 0), menu);
  EXPECT_EQ(script::find_touch_button(hud, script::TouchButton::Speed, 2), speed);
  EXPECT_FALSE(script::find_touch_button(hud, script::TouchButton::Speed, 1));
  EXPECT_FALSE(script::find_touch_button(hud, script::TouchButton::StartNow, 0));
  hud.element_list = {{18, 0, 0, 0, menu}};
  EXPECT_EQ(script::find_touch_button(hud, script::TouchButton::StartNow, 0), menu);
}

}  // namespace
}  // namespace wq::app

namespace wq::app {
namespace {

// The match script's steps as the window runs them: the index of the step at a
// time, and the window clock now (as the runner reads it).
usize match_step_at(f64 at) {
  const std::vector<script::TouchStep> steps = script::touch_match_script();
  return static_cast<usize>(std::ranges::find(steps, at, &script::TouchStep::at) - steps.begin());
}
f64 window_seconds(const WindowState& w) { return std::chrono::duration<f64>(Clock::now() - w.frame.started_at).count(); }

// Two Backs due in one frame apply Back once (the first opens the pause menu,
// a second would close it again); a button that was not drawn is logged by its
// name and its press injects nothing.
TEST_F(TouchTapsInTheWindow, TheScriptsBacksApplyOnceAndAMissingButtonIsLogged) {
  ASSERT_FALSE(w().hud.pause_open);
  w().touch_script = script::TouchScript{.running = true, .time_zero = window_seconds(w()) - 30.95,
                                         .cursor = match_step_at(30.20), .match_script = true};
  std::vector<ui::Event> extra;
  run_touch_script(w(), extra);
  EXPECT_EQ(w().touch_script->cursor, match_step_at(30.90) + 1) << "Back, its frame, Back";
  EXPECT_TRUE(w().hud.pause_open);
  EXPECT_THAT(log_.text(), testing::HasSubstr("touch demo: research_sheet_closed; camera distance"));

  w().touch_script = script::TouchScript{.running = true, .time_zero = window_seconds(w()) - 3.04,
                                         .cursor = match_step_at(3.00), .match_script = true};
  const usize touches = w().touch.pending.size();
  run_touch_script(w(), extra);
  EXPECT_THAT(log_.text(), testing::HasSubstr("touch demo: no StartNow on screen"));
  EXPECT_EQ(w().touch.pending.size(), touches);
  EXPECT_TRUE(extra.empty());

  // A card tap before any FindCards has no card path: nothing is injected.
  w().touch_script = script::TouchScript{.running = true, .time_zero = window_seconds(w()) - 12.92,
                                         .cursor = match_step_at(12.90), .match_script = true};
  run_touch_script(w(), extra);
  EXPECT_EQ(w().touch_script->cursor, match_step_at(12.90) + 1);
  EXPECT_EQ(w().touch.pending.size(), touches);
  EXPECT_TRUE(extra.empty());

  // The spread's two presses: finger 2 queues a touch and drives the pointer
  // (a move and a press), finger 3 only queues its touch.
  const std::vector<script::TouchStep> demo = script::touch_demo_script(960, 540);
  const usize spread = static_cast<usize>(std::ranges::find(demo, 2.20, &script::TouchStep::at) - demo.begin());
  w().touch_script = script::TouchScript{.running = true, .time_zero = window_seconds(w()) - 2.23, .cursor = spread};
  run_touch_script(w(), extra);
  EXPECT_EQ(w().touch_script->cursor, spread + 2);
  ASSERT_EQ(w().touch.pending.size(), touches + 2);
  EXPECT_EQ(w().touch.pending[touches].id, 2u);
  EXPECT_EQ(w().touch.pending[touches + 1].id, 3u);
  ASSERT_EQ(extra.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<ui::event::PointerMoved>(extra[0]));
  EXPECT_TRUE(std::holds_alternative<ui::event::PointerButton>(extra[1]));
}

}  // namespace
}  // namespace wq::app

namespace wq::app {
namespace {

// The scripts' finders on a real match: a tribe's land is no aim target, a
// nation's is; a busy pointer leaves no point on screen; a found point lies in
// the central box; a realm without units has its land quiet.
TEST_F(TouchTapsInTheWindow, TheScriptFindersTargets) {
  MatchSession& s = *w().session;
  sim::Match& m = s.match;
  const u16 me = *s.local_realm;
  ASSERT_TRUE(open_land_beside());
  ASSERT_TRUE(camera_over(*open_land_beside(), 60.0f));
  const TouchScreen screen{.width = 960, .height = 540};
  const std::optional<ui::Pos2> border = find_border_target(s, w().camera, screen);
  ASSERT_TRUE(border);
  EXPECT_TRUE(border->x >= 192 && border->x <= 768 && border->y >= 135 && border->y <= 405) << border->x << "," << border->y;
  EXPECT_FALSE(find_border_target(s, w().camera, TouchScreen{.width = 960, .height = 540, .pointer_busy = true}));
  EXPECT_FALSE(find_open_land_near(s, w().camera, TouchScreen{.width = 960, .height = 540, .pointer_busy = true}));

  // Every other realm a tribe: nothing to aim at; one nation again: its land.
  std::vector<sim::RealmKind> kinds;
  for (sim::Realm& r : m.players) kinds.push_back(std::exchange(r.kind, sim::RealmKind::Tribe));
  m.players[me].kind = sim::RealmKind::Player;
  EXPECT_FALSE(aim_enemy_land(s));
  const auto nation = std::ranges::find_if(m.players, [&](const sim::Realm& r) { return r.tiles > 0 && &r != &m.players[me]; });
  ASSERT_NE(nation, m.players.end());
  const u16 other = static_cast<u16>(nation - m.players.begin());
  nation->kind = sim::RealmKind::Nation;
  const std::optional<u32> aim = aim_enemy_land(s);
  ASSERT_TRUE(aim);
  EXPECT_EQ(m.tile_owner[*aim], other);
  for (usize r = 0; r < kinds.size(); ++r) m.players[r].kind = kinds[r];

  // Quiet land: without its units all the seat's land is quiet; with them a
  // quiet tile (if any) lies farther than 5 tiles from each.
  std::vector<usize> units;
  for (usize i = 0; i < m.units.size(); ++i)
    if (m.units[i].alive && m.units[i].owner == me) units.push_back(i);
  for (const usize i : units) m.units[i].alive = false;
  const std::optional<u32> quiet = find_quiet_land(s);
  ASSERT_TRUE(quiet);
  EXPECT_EQ(m.tile_owner[*quiet], me);
  EXPECT_TRUE(m.map->is_land(*quiet));
  for (const usize i : units) m.units[i].alive = true;
  if (const std::optional<u32> busy = find_quiet_land(s))
    for (const usize i : units) {
      const f32 dx = static_cast<f32>(m.map->x_of(*busy)) - static_cast<f32>(m.map->x_of(m.units[i].tile));
      const f32 dy = static_cast<f32>(m.map->y_of(*busy)) - static_cast<f32>(m.map->y_of(m.units[i].tile));
      EXPECT_GT(dx * dx + dy * dy, 25.0f);
    }
}

// The finders on ground laid out for them: the seat holds one tile amid free
// land. With no candidate in the central box nothing is found on screen, and
// the border's fallback brings the camera over the neighbour nearest the label
// point (of equal keys, truncated to whole tiles, the earlier neighbour); the
// open land's run needs the neighbour and six more free tiles in a line, else
// the neighbour itself is the open land; the spawn point takes every fifth tile
// of free land in a narrower box, with or without a seat.
TEST_F(TouchTapsInTheWindow, TheScriptFindersOnALaidOutBorder) {
  MatchSession& s = *w().session;
  sim::Match& m = s.match;
  const sim::TileMap& map = *m.map;
  const u16 me = *s.local_realm;
  const u16 other = me == 1 ? 2 : 1;
  ASSERT_LT(other, m.players.size());
  // A tile amid 17 by 17 tiles of land.
  std::optional<u32> home;
  for (u32 z = 8; z + 8 < map.height && !home; ++z)
    for (u32 x = 8; x + 8 < map.width && !home; ++x) {
      bool land = true;
      for (u32 dz = 0; dz < 17 && land; ++dz)
        for (u32 dx = 0; dx < 17 && land; ++dx) land = map.is_land((z + dz - 8) * map.width + x + dx - 8);
      if (land) home = z * map.width + x;
    }
  ASSERT_TRUE(home);
  const u32 t = *home, wd = map.width;
  const u32 left = t - 1, right = t + 1, up = t - wd, down = t + wd;
  const std::vector<u16> owners = m.tile_owner;
  const std::vector<view::RealmCentroid> centroids = s.view.realm_centroids;
  for (u16& o : m.tile_owner)
    if (o == me) o = 0;
  const u32 corner = t - 8 * wd - 8;
  for (u32 dz = 0; dz < 17; ++dz)
    for (u32 dx = 0; dx < 17; ++dx) m.tile_owner[corner + dz * wd + dx] = 0;
  m.tile_owner[t] = me;
  const auto set_label = [&](f32 x, f32 z) {
    std::erase_if(s.view.realm_centroids, [&](const view::RealmCentroid& r) { return r.realm == me; });
    s.view.realm_centroids.push_back({x, me, z});
  };
  const f32 tx = static_cast<f32>(map.x_of(t)), tz = static_cast<f32>(map.y_of(t));

  const TouchScreen screen{.width = 960, .height = 540};
  const auto at = [&](const render::Camera& c, u32 tile) { return tile_centre_point(s, c, 960, 540, tile); };
  const auto in_box = [](ui::Pos2 p, f32 x0, f32 x1, f32 y0, f32 y1) {
    return p.x >= x0 * 960 && p.x <= x1 * 960 && p.y >= y0 * 540 && p.y <= y1 * 540;
  };
  render::Camera cam = w().camera;
  cam.distance = 60;
  // The camera moved along the ground from over `tile` until `fits` holds.
  const auto shifted = [&](u32 tile, const std::function<bool(const render::Camera&)>& fits) {
    const f32 cx = static_cast<f32>(map.x_of(tile)) + 0.5f, cz = static_cast<f32>(map.y_of(tile)) + 0.5f;
    for (f32 d = 0.25f; d < 80; d += 0.25f)
      for (const auto& [ax, az] : std::initializer_list<std::pair<f32, f32>>{{d, 0}, {-d, 0}, {0, d}, {0, -d}}) {
        render::Camera c = cam;
        c.target = view::ground_height_at(s.view, cx + ax, cz + az);
        if (fits(c)) return std::optional(c);
      }
    return std::optional<render::Camera>{};
  };

  // The border: the neighbour under the middle of the screen is found there.
  carry_camera_over(s, cam, 960, 540, right);
  EXPECT_EQ(find_border_target(s, cam, screen), at(cam, right));
  // All four neighbours on screen, none in the central box.
  const std::optional<render::Camera> aside = shifted(t, [&](const render::Camera& c) {
    for (const u32 n : {left, right, up, down}) {
      const std::optional<ui::Pos2> p = at(c, n);
      if (!p || !in_box(*p, 0, 1, 0, 1) || in_box(*p, 0.2f, 0.8f, 0.25f, 0.75f)) return false;
    }
    return true;
  });
  ASSERT_TRUE(aside);
  EXPECT_FALSE(find_border_target(s, *aside, screen));
  struct Label {
    const char* what;
    f32 dx, dz;
    u32 tile;
  };
  const Label labels[] = {
      {"the neighbour at the label", 0, -1, up},
      {"all four one tile away: the first, the left", 0, 0, left},
      {"keys of 0.61 and 0.41 tie at 0: the right before the one below", 0.5f, 0.6f, right},
      {"three tiles below", 0, 3, down},
  };
  for (const Label& c : labels) {
    set_label(tx + c.dx, tz + c.dz);
    render::Camera moved = *aside;
    const std::optional<ui::Pos2> p = border_target(s, moved, screen);
    ASSERT_TRUE(p) << c.what;
    EXPECT_FLOAT_EQ(moved.target.x, static_cast<f32>(map.x_of(c.tile)) + 0.5f) << c.what;
    EXPECT_FLOAT_EQ(moved.target.z, static_cast<f32>(map.y_of(c.tile)) + 0.5f) << c.what;
    EXPECT_NEAR(p->x, 480, 1) << c.what;
    EXPECT_NEAR(p->y, 270, 1) << c.what;
  }
  // Without a label point (no centre of land, no start) the camera stays.
  std::erase_if(s.view.realm_centroids, [&](const view::RealmCentroid& r) { return r.realm == me; });
  const std::optional<u32> start = std::exchange(m.players[me].start, std::nullopt);
  render::Camera kept = *aside;
  EXPECT_FALSE(border_target(s, kept, screen));
  EXPECT_EQ(kept.target, aside->target);
  m.players[me].start = start;

  // Open land: seven free tiles leave the seat's tile each way; three of the
  // lines end at another realm's tile, so the right one's far end is found.
  for (const u32 end : {t - 7, t - 7 * wd, t + 7 * wd}) m.tile_owner[end] = other;
  carry_camera_over(s, cam, 960, 540, t + 7);
  EXPECT_EQ(find_open_land_run(s, cam, screen), at(cam, t + 7));
  EXPECT_EQ(app::open_land(s, cam, screen), at(cam, t + 7));
  // The neighbour and five more: no run; the neighbour itself is open land.
  m.tile_owner[t + 7] = other;
  EXPECT_FALSE(find_open_land_run(s, cam, screen));
  EXPECT_EQ(find_open_land_near(s, cam, screen), at(cam, right));
  EXPECT_EQ(app::open_land(s, cam, screen), at(cam, right));
  // None on screen in the box: the free neighbour nearest the label, brought over.
  set_label(tx, tz - 1);
  render::Camera moved = *aside;
  ASSERT_TRUE(app::open_land(s, moved, screen));
  EXPECT_FLOAT_EQ(moved.target.x, tx + 0.5f);
  EXPECT_FLOAT_EQ(moved.target.z, tz - 0.5f);
  s.local_realm = 0;
  EXPECT_FALSE(find_open_land_run(s, cam, screen)) << "realm 0 finds no open land";
  EXPECT_FALSE(find_open_land_near(s, cam, screen));
  s.local_realm = me;

  // The spawn point: only one tile of every fifth is left free land.
  u32 c = t + 2;
  while (c % 5 != 0) ++c;
  for (u32 i = 0; i < map.tile_count(); i += 5)
    if (i != c && map.is_land(i) && m.tile_owner[i] == 0) m.tile_owner[i] = other;
  carry_camera_over(s, cam, 960, 540, c);
  EXPECT_EQ(find_spawn_point(s, cam, screen), at(cam, c));
  s.local_realm.reset();
  EXPECT_EQ(find_spawn_point(s, cam, screen), at(cam, c)) << "no seat needed";
  s.local_realm = me;
  // Inside the central box but outside the middle 40 per cent: not a spawn point.
  const std::optional<render::Camera> edge = shifted(c, [&](const render::Camera& k) {
    const std::optional<ui::Pos2> p = at(k, c);
    return p && in_box(*p, 0.2f, 0.8f, 0.3f, 0.7f) && !in_box(*p, 0.3f, 0.7f, 0.3f, 0.7f);
  });
  ASSERT_TRUE(edge);
  EXPECT_FALSE(find_spawn_point(s, *edge, screen));
  // Taken, it leaves only free tiles between the fifths on screen: none.
  m.tile_owner[c] = other;
  EXPECT_FALSE(find_spawn_point(s, cam, screen));

  m.tile_owner = owners;
  s.view.realm_centroids = centroids;
}

}  // namespace
}  // namespace wq::app
