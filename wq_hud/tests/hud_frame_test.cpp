// The HUD frame's entry, its opening and its corner arithmetic: the actions that
// follow the frame's body, the metrics handed to the toolkit, the sliders kept in
// step with the realm, the panels' rectangles under the zoom, the readout lines,
// the dock's fit and the card hand's geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "wq_game/texts/numbers.h"
#include "wq_hud/frame/corners.h"
#include "wq_hud/frame/opening.h"
#include "wq_hud/lists/list_builders.h"
#include "wq_hud/frame/pass.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/status/captions.h"
#include "wq_hud/marks/tag_text.h"
#include "wq_hud/labels/count_labels.h"
#include "wq_hud/panels/card_hand.h"
#include "wq_hud/panels/clock.h"
#include "wq_hud/panels/dock.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_view/fronts/layer.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/theme.h"
#include "wq_ui/widgets/toggles.h"

namespace wq::hud {
namespace {

namespace ha = hud_action;
const f32 NaN = std::numeric_limits<f32>::quiet_NaN();

Hud fresh() { return new_hud({}, {}, false); }

TEST(HudRecord, AFreshHudHoldsItsDefaults) {
  const Hud h = fresh();
  EXPECT_EQ(h.troop_share, 0.8f);
  EXPECT_EQ(h.attack_share, 0.2f);
  EXPECT_EQ(h.hud_scale, 1.0f);
  EXPECT_EQ(h.game_speed, 1.0f);
  EXPECT_EQ(h.dock_height, 232);
  EXPECT_EQ(h.dock_fit, 1.0f);
  EXPECT_FALSE(h.touch_scale);
  EXPECT_EQ(h.minimap_generation, ~u64{0});
  EXPECT_EQ(h.top_right_stack, (ui::Rect{{0, 12}, {0, 260}}));
}

// ---- run_hud: the one-shot requests after the body's actions

std::vector<usize> kinds(const HudActions& actions) {
  std::vector<usize> out;
  for (const HudAction& a : actions) out.push_back(a.index());
  return out;
}

TEST(RunHud, RequestsFollowTheBodysActionsInTheirOrder) {
  sim::Match m = test_support::three_realms_in_a_row();
  HudInput in{.match = &m, .local_realm = u16{1}};
  constexpr usize SCENE = 4, FLUSH = 1, FULL = 28, QUIT = 9;
  struct Case {
    const char* what;
    bool release;
    std::vector<usize> want;
    bool moved_after;
  };
  const Case cases[] = {
      {"a release", true, {SCENE, FLUSH, FULL, QUIT}, false},
      {"no release", false, {SCENE, FULL, QUIT}, true},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h;
    Hud hud = fresh();
    // A finished cutscene gives the body one action and ends it.
    hud.cutscene = Cutscene{.ended = true};
    hud.slider_moved = true;
    hud.fullscreen_request = true;
    hud.update_section.close_requested = true;
    h.press({10, 10});
    h.frame_ctx([](ui::Context&) {});
    if (c.release) h.release({10, 10});
    HudActions actions;
    h.frame_ctx([&](ui::Context& ctx) { actions = run_hud(ctx, hud, in); });
    EXPECT_EQ(kinds(actions), c.want) << c.what;
    EXPECT_EQ(std::get<ha::SetFullScreen>(actions[actions.size() - 2]).full_screen, true);
    EXPECT_EQ(std::get<ha::CampaignScene>(actions[0]).step, 2);
    EXPECT_EQ(hud.slider_moved, c.moved_after) << c.what;
    EXPECT_FALSE(hud.fullscreen_request);
    EXPECT_FALSE(hud.update_section.close_requested);
  }
}

// ---- the draw passes: the menu without a match, a capture's dropped actions

TEST(HudDrawPass, WithoutAMatchTheMenuReplacesTheListAndACaptureKeepsNone) {
  sim::Match m = test_support::three_realms_in_a_row();
  struct Case {
    const char* what;
    bool match;
    bool capture;
    std::vector<usize> want;
  };
  constexpr usize FULL = 28, LEAVE = 10;
  const Case cases[] = {
      {"the menu frame", false, false, {FULL}},
      {"a capture of the menu", false, true, {}},
      {"a capture over a match", true, true, {}},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h;
    Hud hud = fresh();
    hud.fullscreen_request = true;
    HudActions actions{ha::LeaveMatch{}};
    ASSERT_EQ(actions[0].index(), LEAVE);
    const HudPassEnv env{.match = c.match ? &m : nullptr, .actions = &actions, .hud = &hud, .local_realm = u16{1}};
    h.frame_ctx([&](ui::Context& ctx) { c.capture ? capture_hud_draw_pass(ctx, env) : hud_draw_pass(ctx, env); });
    EXPECT_EQ(kinds(actions), c.want) << c.what;
    EXPECT_EQ(hud.menu_flag, !c.match) << c.what;
    EXPECT_FALSE(hud.fullscreen_request) << c.what;
  }
}

// A finger at y 500 at touch scale 1 on a screen whose top is 0: the line is
// at 472, the lower limit at 504, the top limit at 4. Each case is a floating
// layer holding one painted rectangle over its whole area.
TEST(HudDrawPass, LayersLiftAboveTheFinger) {
  struct Case {
    const char* id;
    f32 top, bottom;
    f32 drawn_top;  // where the rectangle is drawn after the lift
  };
  const Case cases[] = {
      {"small", 450, 520, 402},          // its bottom onto the line
      {"tall", 100, 600, 4},             // at the top limit its bottom just meets 504
      {"too_tall", 100, 610, 100},       // would still reach under the finger: stays
      {"above", 300, 472.4f, 300},       // ends within half a point of the line
      {"choice_stage", 450, 520, 450},   // never lifted
  };
  const auto drawn = [&](const Case& c, std::optional<f32> scale, bool finger) {
    ui::testing::Harness h{ui::Vec2{400, 1000}};
    if (finger) h.move({200, 500});
    Hud hud = fresh();
    hud.touch_scale = scale;
    std::vector<f32> tops;
    h.frame_ctx([&](ui::Context& ctx) {
      const ui::Id id = ui::Id::make(c.id);
      ctx.data().insert_temp(id, ui::AreaState{.pivot_pos = {10, c.top}, .pivot = ui::Align2::left_top(),
                                               .size = ui::Vec2{50, c.bottom - c.top}});
      const ui::LayerId layer{ui::Order::Middle, id};
      ctx.graphics().list(layer).push_back(
          {ui::Rect::everything(), ui::RectShape{.rect = {{10, c.top}, {60, c.bottom}}}});
      lift_layers_above_finger(ctx, hud);
      tops.push_back(ui::visual_bounding_rect(ctx.graphics().list(layer).front().shape).min.y);
    });
    return tops.at(0);
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(drawn(c, 1.0f, true), c.drawn_top) << c.id;
    // Outside the touch layout, or with no finger down, nothing moves.
    EXPECT_FLOAT_EQ(drawn(c, std::nullopt, true), c.top) << c.id;
    EXPECT_FLOAT_EQ(drawn(c, 1.0f, false), c.top) << c.id;
  }
}

TEST(HudDrawPass, PaceWordsByAttackInIdOrder) {
  const auto rate = [](u32 gained, u64 front) {
    view::AttackRate r;
    r.gains[0] = gained;
    r.front_size = front;
    return r;
  };
  // Over the last 20 slots: below 4% of the front a slot is stalled, below 15%
  // steady; a front of no tiles divides by zero and is fast, gains or none.
  const std::map<u32, view::AttackRate> rates{{9, rate(159, 200)}, {2, rate(160, 200)}, {5, rate(600, 200)},
                                              {7, rate(0, 0)},     {3, rate(2, 1)},     {4, rate(5, 0)}};
  std::vector<std::pair<u32, std::string_view>> got;
  for (const PaceWord& w : collect_pace_words(rates)) got.emplace_back(w.attack, w.word);
  const std::vector<std::pair<u32, std::string_view>> want{
      {2, "STEADY"}, {3, "STEADY"}, {4, "FAST"}, {5, "FAST"}, {7, "FAST"}, {9, "STALLED"}};
  EXPECT_EQ(got, want);
  EXPECT_TRUE(collect_pace_words({}).empty());
}

// The input's own fields: the local realm's first anchor, the point the
// camera looks at, and a footprint that a surface of no size still gives.
TEST(HudDrawPass, TheInputCarriesTheLocalAnchorAndTheCameraPoint) {
  const sim::Match m = test_support::three_realms_in_a_row();
  const std::vector<RealmAnchor> anchors{{10, 2, 20}, {30, 1, 40}, {50, 1, 60}};
  struct Case {
    const char* what;
    std::optional<u16> local;
    std::optional<std::pair<f32, f32>> anchor;
  };
  const Case cases[] = {
      {"the first of its entries", u16{1}, std::pair{30.0f, 40.0f}},
      {"a realm with no entry", u16{3}, std::nullopt},
      {"no local realm", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    HudPassEnv env{.match = &m, .camera = render::Camera{.target = {12, 0, 34}, .distance = 40}, .local_realm = c.local};
    env.realm_anchors = anchors;
    const HudInput in = hud_input_of(env);
    EXPECT_EQ(in.local_anchor, c.anchor) << c.what;
    EXPECT_EQ(in.camera_offset, (std::pair{12.0f, 34.0f})) << c.what;
  }
  HudPassEnv none{.match = &m, .camera = render::Camera{.target = {12, 0, 34}, .distance = 40}, .surface_width = 0,
                  .surface_height = 0};
  HudPassEnv one = none;
  one.surface_width = one.surface_height = 1;
  EXPECT_EQ(hud_input_of(none).view_footprint, hud_input_of(one).view_footprint) << "no size counts as one pixel";
  // While a replay plays its bar takes the top: the touch strip keeps away.
  for (const bool replay : {false, true}) {
    HudPassEnv env{.match = &m, .replay_playing = replay};
    EXPECT_EQ(hud_input_of(env).hide_touch_strip, replay) << replay;
  }
}

// The local realm's label off the screen gets a pointer at the inset edge on
// the line from the centre, turned toward it; on the screen, for another
// realm, a fallen realm or in the spawn phase none.
TEST(HudDrawPass, APointerTowardTheLocalLabelOffTheScreen) {
  sim::Match m = test_support::three_realms_in_a_row();
  const ui::Rect screen{{0, 0}, {1000, 600}};
  struct Case {
    const char* what;
    RealmAnchor anchor;
    std::optional<RealmPointer> want;
  };
  const f32 right = 0;
  const Case cases[] = {
      {"on the screen", {400, 1, 300}, std::nullopt},
      {"far right", {3000, 1, 300}, RealmPointer{972, 300, 1, right}},
      {"above the left half", {250, 1, -900}, RealmPointer{500 - 250 * 272.0f / 1200, 28, 1, std::atan2(-1200.0f, -250.0f)}},
      {"another realm's, off the screen", {3000, 2, 300}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::vector<RealmAnchor> anchors{c.anchor};
    const std::vector<RealmPointer> got = realm_pointers_of(m, u16{1}, anchors, screen);
    ASSERT_EQ(got.size(), c.want ? 1u : 0u) << c.what;
    if (!c.want) continue;
    EXPECT_NEAR(got[0].x, c.want->x, 1e-3) << c.what;
    EXPECT_NEAR(got[0].y, c.want->y, 1e-3) << c.what;
    EXPECT_EQ(got[0].realm, 1) << c.what;
    EXPECT_NEAR(got[0].angle, c.want->angle, 1e-5) << c.what;
  }
  const std::vector<RealmAnchor> away{{3000, 1, 300}};
  EXPECT_TRUE(realm_pointers_of(m, std::nullopt, away, screen).empty()) << "a spectator has no home";
  m.spawn_phase = true;
  EXPECT_TRUE(realm_pointers_of(m, u16{1}, away, screen).empty()) << "the spawn phase";
  m.spawn_phase = false;
  m.players[1].alive = false;
  EXPECT_TRUE(realm_pointers_of(m, u16{1}, away, screen).empty()) << "a fallen realm";
}

// ---- the metrics handed to the toolkit

TEST(HudDrawPass, TheScreenCornersMeetTheGroundBottomFirst) {
  const render::Camera camera{.target = {50, 0, 50}, .distance = 40};
  const auto near = [](const std::array<std::pair<f32, f32>, 4>& c, usize i) {
    return std::hypot(c[i].first - 50, c[i].second - 50);
  };
  // The bottom corners come first and lie nearer the point looked at than the top ones.
  const auto wide = screen_corner_ground_points(camera, 320, 180, {50, 50}, 1000);
  EXPECT_LT(near(wide, 0), near(wide, 3));
  EXPECT_LT(near(wide, 1), near(wide, 2));
  // A surface of no pixels is measured as one pixel each way.
  const auto one = screen_corner_ground_points(camera, 1, 1, {50, 50}, 1000);
  const auto none = screen_corner_ground_points(camera, 0, 0, {50, 50}, 1000);
  for (usize i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(none[i].first, one[i].first) << i;
    EXPECT_FLOAT_EQ(none[i].second, one[i].second) << i;
  }
}

TEST(RunHud, MetricsByLayoutAndTouchScale) {
  const ui::UiMetrics desktop{40, 28, 12, 6, 8, 6, 5, 30, 13, 9, 24, 12, 7, 30, 28, 13, 12, 20, 0, 12, 10, false};
  const ui::UiMetrics touch1{44, 44, 14, 10, 8, 8, 12, 44, 15, 14, 36, 13, 10, 36, 34, 15, 13, 20, 12, 14, 12, true};
  struct Case {
    std::optional<f32> touch;
    u8 layout;
    ui::UiMetrics want;
  };
  const Case cases[] = {
      {std::nullopt, 0, desktop},
      {std::nullopt, 1, desktop},
      {1.0f, 1, touch1},
      {1.0f, 2, touch1},
      {1.0f, 3, desktop},  // narrow touch takes the desktop metrics
      {1.0f, 0, desktop},
  };
  for (const Case& c : cases) {
    Hud hud = fresh();
    hud.touch_scale = c.touch;
    hud.layout_class = c.layout;
    EXPECT_EQ(hud_ui_metrics(hud), c.want) << int(c.layout);
  }
  // The touch scale is clamped to 0.5..3.
  const std::tuple<f32, f32, i8> scales[] = {{0.2f, 22, 7}, {5, 132, 42}};
  for (const auto& [scale, width, margin] : scales) {
    Hud hud = fresh();
    hud.touch_scale = scale;
    hud.layout_class = 2;
    const ui::UiMetrics m = hud_ui_metrics(hud);
    EXPECT_EQ(m.interact_width, width) << scale;
    EXPECT_EQ(m.panel_margin, margin) << scale;
  }
}

// ---- the sliders kept in step with the realm

TEST(SyncHudSliders, OrdersPullsAndLessonHolds) {
  using sim::Action;
  namespace act = sim::actions;
  struct Case {
    const char* what;
    u16 realm;
    bool pull;
    f32 troops, attack;  // the sliders
    bool lesson_holds_attack;
    std::vector<Action> want;
    f32 troops_after, attack_after;
  };
  const Case cases[] = {
      {"equal after narrowing", 1, false, 0.8f, 0.2f, false, {}, 0.8f, 0.2f},
      {"both moved", 1, false, 0.5f, 0.6f, false, {Action{act::SetTroopRatio{0.5}}, Action{act::SetAttackRatio{f64(0.6f)}}}, 0.5f, 0.6f},
      {"a NaN slider differs", 1, false, NaN, 0.2f, false, {Action{act::SetTroopRatio{f64(NaN)}}}, NaN, 0.2f},
      {"pulled", 1, true, 0.5f, 0.6f, false, {}, 0.8f, 0.2f},
      {"a realm past the list", 9, false, 0.5f, 0.6f, false, {}, 0.5f, 0.6f},
      {"a realm past the list, pulled", 9, true, 0.5f, 0.6f, false, {}, 0.5f, 0.6f},
      {"the lesson holds the attack", 1, false, 0.5f, 0.6f, true, {Action{act::SetTroopRatio{0.5}}}, 0.5f, 0.2f},
  };
  const sim::Match m = test_support::three_realms_in_a_row();
  for (const Case& c : cases) {
    Hud hud = fresh();
    hud.troop_share = c.troops;
    hud.attack_share = c.attack;
    if (c.lesson_holds_attack) hud.campaign_run = CampaignRun{.lesson_gate = 1, .held_controls = {1, 2}, .released_controls = {2}};
    const std::vector<Action> got = sync_hud_sliders(hud, m, c.realm, c.pull);
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    for (usize i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name(), c.want[i].name()) << c.what;
      if (const auto* t = got[i].get_if<act::SetTroopRatio>(); t && !std::isnan(c.troops)) {
        EXPECT_EQ(t->ratio, c.want[i].get_if<act::SetTroopRatio>()->ratio) << c.what;
      }
      if (const auto* a = got[i].get_if<act::SetAttackRatio>()) {
        EXPECT_EQ(a->ratio, c.want[i].get_if<act::SetAttackRatio>()->ratio);
      }
    }
    auto same = [](f32 a, f32 b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
    EXPECT_TRUE(same(hud.troop_share, c.troops_after)) << c.what;
    EXPECT_TRUE(same(hud.attack_share, c.attack_after)) << c.what;
  }
}

// ---- the opening: rectangles under the zoom, the pointer, the shades

TEST(HudOpening, RectanglesAndThePointerTakeTheZoom) {
  const ui::PanelRects rects{{"clock", {{1000, 12}, {1268, 60}}}, {"dock", {{400, 600}, {880, 708}}}};
  EXPECT_EQ(zoom_labelled_rects(rects, 1.0f), rects);
  const ui::PanelRects doubled = zoom_labelled_rects(rects, 2.0f);
  EXPECT_EQ(doubled[0].rect, (ui::Rect{{2000, 24}, {2536, 120}}));
  EXPECT_EQ(doubled[1].name, "dock");

  Hud desk = fresh();
  EXPECT_EQ(pointer_point(desk, std::nullopt, 2), std::nullopt) << "the pointer outside the window";
  EXPECT_EQ(pointer_point(desk, ui::Pos2{10, 20}, 2), (ui::Pos2{20, 40}));
  Hud touch = fresh();
  touch.touch_scale = 1;
  EXPECT_EQ(pointer_point(touch, ui::Pos2{10, 20}, 1), std::nullopt) << "no aim point yet";
  touch.touch_aim = std::pair{5.0f, 6.0f};
  EXPECT_EQ(pointer_point(touch, ui::Pos2{10, 20}, 1), (ui::Pos2{5, 6}));
}

TEST(HudOpening, ShadesByLayout) {
  const ui::Rect content{{0, 0}, {400, 800}};
  struct Case {
    const char* what;
    std::optional<f32> touch;
    u8 layout;
    bool phone_layout, target_tag;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"desktop", std::nullopt, 0, true, true, {}},
      {"tablet", 1.0f, 1, true, false, {}},
      {"phone without its panel layout", 1.0f, 2, false, true, {}},
      {"phone", 1.0f, 2, true, false, {"shade:top", "shade:left", "shade:right", "shade:foot"}},
      {"phone with a target tag", 1.0f, 2, true, true, {"shade:top", "shade:left", "shade:right", "shade:foot", "shade:target_tag"}},
  };
  for (const Case& c : cases) {
    Hud hud = fresh();
    hud.touch_scale = c.touch;
    hud.layout_class = c.layout;
    if (c.phone_layout) hud.phone_layout = PhonePanelLayout{.top = 120};
    if (c.target_tag) hud.target_tag_rect = ui::Rect{{50, 50}, {90, 70}};
    std::vector<std::string> names;
    const ui::PanelRects shades = shade_rects(hud, content);
    for (const ui::NamedRect& r : shades) names.push_back(r.name);
    EXPECT_EQ(names, c.want) << c.what;
    if (!shades.empty()) {
      EXPECT_EQ(shades[0].rect, (ui::Rect{{0, 0}, {400, 120}}));
      EXPECT_EQ(shades[3].rect, (ui::Rect{{0, 798}, {400, 800}}));
    }
  }
}

// The open ring's shade in the touch layouts, at touch scale 1 on a 1280 x 800
// screen: the ring (outer radius 104, labels 127 beside it and 40.9 above and
// below) clamped as the ring is, then widened by 8.
TEST(HudOpening, TheOpenRingsShade) {
  const ui::Rect content{{0, 0}, {1280, 800}};
  struct Case {
    const char* what;
    std::optional<f32> touch;
    u8 layout;
    ui::Pos2 centre;
    ui::Rect stack;
    std::optional<PhonePanelLayout> phone;
    std::optional<ui::Rect> want;
  };
  const ui::Rect no_stack{{0, 12}, {0, 260}};
  const ui::Rect stack{{1000, 12}, {1268, 260}};
  const Case cases[] = {
      {"tablet, in the open", 1.0f, 1, {600, 400}, no_stack, std::nullopt, ui::Rect{{361, 247.1f}, {839, 552.9f}}},
      {"tablet, off the top-right stack (the shortest way, down)", 1.0f, 1, {1100, 150}, stack, std::nullopt,
       ui::Rect{{810, 220.1f}, {1288, 525.9f}}},
      // Between 108 and 396 the ring shrinks to an outer radius of 103.1.
      {"phone, shrunk into its room", 1.0f, 2, {600, 150}, no_stack, PhonePanelLayout{.ring_top = 100, .ring_bottom = 400},
       ui::Rect{{361.9f, 64.1f}, {838.1f, 368.1f}}},
      // The room would take it under a tenth: it keeps half its size.
      {"phone, at least half the ring", 1.0f, 2, {600, 150}, no_stack, PhonePanelLayout{.ring_top = 100, .ring_bottom = 200},
       ui::Rect{{600 - 187, 152 - 100.9f}, {600 + 187, 152 + 100.9f}}},
      {"desktop", std::nullopt, 0, {600, 400}, no_stack, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    Hud hud = fresh();
    hud.touch_scale = c.touch;
    hud.layout_class = c.layout;
    hud.top_right_stack = c.stack;
    hud.phone_layout = c.phone;
    hud.click_prompt = RingTarget{.x = c.centre.x, .y = c.centre.y};
    const std::optional<ui::Rect> got = ring_shade(hud, content);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.what;
    if (got) {
      EXPECT_NEAR(got->min.x, c.want->min.x, 1e-3) << c.what;
      EXPECT_NEAR(got->min.y, c.want->min.y, 1e-3) << c.what;
      EXPECT_NEAR(got->max.x, c.want->max.x, 1e-3) << c.what;
      EXPECT_NEAR(got->max.y, c.want->max.y, 1e-3) << c.what;
    }
    const ui::PanelRects shades = shade_rects(hud, content);
    ASSERT_EQ(!shades.empty() && shades.front().name == "shade:ring", got.has_value()) << c.what;
    hud.click_prompt.reset();
    EXPECT_FALSE(ring_shade(hud, content)) << c.what << ": a closed ring has no shade";
  }
}

TEST(HudOpening, ADestroyedSatelliteIsNoLongerTracked) {
  sim::Match m = test_support::three_realms_in_a_row();
  const u32 slot = sim::testing::put_structure(m, 1, sim::UnitKind::City, sim::testing::at(m, 5, 5));
  Hud hud = fresh();
  hud.tracked_satellites = {{slot, sim::unit_id_of(m, slot)}, {slot + 7, 99}};
  hud.own_jam_timer_list = {JamTimer{}};
  rebuild_jam_list(hud, m, u16{1});
  EXPECT_EQ(hud.tracked_satellites.size(), 1u);
  m.units[slot].alive = false;
  rebuild_jam_list(hud, m, u16{1});
  EXPECT_TRUE(hud.tracked_satellites.empty());
  hud.own_jam_timer_list = {JamTimer{}};
  rebuild_jam_list(hud, m, u16{200});
  EXPECT_TRUE(hud.own_jam_timer_list.empty()) << "a local realm past the realm count";
}

// The realm's propaganda satellites on their way are tracked while their
// arrivals are reckoned; another realm's, and one with no target, are not.
TEST(HudOpening, APropagandaSatelliteOnItsWayIsTracked) {
  sim::Match m = test_support::three_realms_in_a_row();
  const u32 ours = sim::testing::put_satellite(m, 1, sim::SatKind::Beam, 50.5, 50.5);
  const u32 idle = sim::testing::put_satellite(m, 1, sim::SatKind::Beam, 60.5, 50.5);
  const u32 theirs = sim::testing::put_satellite(m, 2, sim::SatKind::Beam, 70.5, 50.5);
  for (const u32 slot : {ours, theirs})
    m.space->beam_assignments.push_back({.satellite = slot, .due = m.tick + 90, .owner = m.units[slot].owner, .victim = 3});
  Hud hud = fresh();
  rebuild_jam_list(hud, m, u16{1});
  EXPECT_EQ(hud.tracked_satellites, (std::map<u32, u32>{{ours, sim::unit_id_of(m, ours)}}));
  EXPECT_FALSE(hud.tracked_satellites.contains(idle));
}

// ---- the corners

TEST(HudCorners, ReadoutLinesLeftOfTheClock) {
  const ui::Color32 amber = ui::Color32::from_rgb(235, 150, 60), red = ui::Color32::from_rgb(255, 92, 92),
                    grey = ui::Color32::from_rgb(132, 142, 166);
  struct Case {
    bool fps, hidden;
    f32 lag;
    std::vector<ReadoutLine> want;
  };
  const Case cases[] = {
      {false, false, 0.5f, {}},
      {false, false, 0.6f, {{"catching up 1s", amber}}},
      {false, false, 2.5f, {{"catching up 2s", red}}},
      {true, false, 0, {{"58 fps", grey}}},
      {true, true, 0, {}},
      {true, false, 3, {{"58 fps", grey}, {"catching up 3s", red}}},
  };
  for (const Case& c : cases) {
    Hud hud = fresh();
    hud.show_fps = c.fps;
    hud.fps_hidden = c.hidden;
    hud.fps = 57.6f;
    hud.catching_up = c.lag;
    EXPECT_EQ(readout_lines(hud), c.want) << c.lag;
  }
}

// The campaign's objectives stand under the clock, 6 below it, their body as
// wide as the top-right stack less the window margins; the stack grows to hold
// them. A run without objectives has no box and leaves the stack to the clock.
TEST(HudCorners, CampaignObjectivesUnderTheClock) {
  sim::Match m = test_support::three_realms_in_a_row();
  const HudInput in{.match = &m, .local_realm = u16{1}};
  struct Case {
    const char* what;
    std::vector<CampaignObjective> goals;
  };
  const Case cases[] = {
      {"no objectives", {}},
      {"two objectives",
       {{.text = "Take Zug", .done = 3, .goal = 2, .flags = 1}, {.text = "Hold the pass", .detail = "Until the bell"}}},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h{{1600, 900}};
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    Hud hud = fresh();
    hud.campaign_run = CampaignRun{.objectives = c.goals};
    ui::PanelRects rects;
    for (int i = 0; i < 3; ++i)
      h.frame_ctx([&](ui::Context& ctx) {
        run_hud(ctx, hud, in);
        rects = ui::anchor_rects(ctx);
      });
    const std::optional<ui::Rect> clock = ui::find_named_rect(rects, "clock");
    ASSERT_TRUE(clock) << c.what;
    const std::optional<ui::Rect> box = ui::find_named_rect(rects, "campaign_objectives");
    if (c.goals.empty()) {
      EXPECT_FALSE(box) << c.what;
      EXPECT_EQ(hud.top_right_stack, *clock) << c.what;
      continue;
    }
    ASSERT_TRUE(box) << c.what;
    EXPECT_FLOAT_EQ(box->min.y, clock->max.y + 6) << c.what;
    EXPECT_FLOAT_EQ(box->max.x, clock->max.x) << c.what;
    // Its body: the stack less the style's window margin on both sides; the
    // HUD panel's frame adds its 12 on both sides around it.
    const f32 margin = h.ctx().style().spacing.window_margin.left;
    EXPECT_FLOAT_EQ(box->width(), clock->width() - 2 * margin + 2 * 12) << c.what;
    EXPECT_EQ(hud.top_right_stack, clock->union_with(*box)) << c.what;
    bool named = false;
    for (const ui::WidgetReport& w : h.last().platform_output.widgets)
      named = named || (w.info.typ == ui::WidgetType::Label && w.info.label.find("Take Zug") != std::string::npos &&
                        box->contains(w.rect.center()));
    EXPECT_TRUE(named) << c.what;
    EXPECT_TRUE(h.report(ui::WidgetType::Label, "Hold the pass")) << c.what;
    EXPECT_TRUE(h.report(ui::WidgetType::Label, "Until the bell")) << c.what << ": the second text";
  }
}

TEST(HudCorners, TheDockFitsTheRoom) {
  struct Case {
    f32 fit, width, room, want;
  };
  const Case cases[] = {
      {1, 1000, 800, 0.8f}, {0.8f, 700, 800, 0.84f}, {1, 5000, 800, 0.55f},
      {0.8f, 760, 800, 0.8f},  // at least 0.92 of the room: kept
      {1, 300, 800, 1},        {0.99f, 300, 800, 1},
  };
  for (const Case& c : cases) EXPECT_NEAR(next_dock_fit(c.fit, c.width, c.room), c.want, 1e-6) << c.width << " " << c.fit;
}

TEST(HudCorners, AMinimapPictureOfTheWrongSizeIsNotUploaded) {
  const std::vector<u8> bytes(2 * 3 * 4);
  EXPECT_TRUE(minimap_picture_fits({bytes, 2, 3, 1}));
  EXPECT_FALSE(minimap_picture_fits({std::span(bytes).first(23), 2, 3, 1}));
  EXPECT_FALSE(minimap_picture_fits({{}, 0, 0, 1}));
  EXPECT_FALSE(minimap_picture_fits({bytes, ~u64{0}, 2, 1}));
}

TEST(HudCorners, CardHand) {
  struct Case {
    f32 height;
    u8 cards;
    f32 scale, width;
  };
  // Scale 1 gives 66 x 94 cards; one card or none spread 1.3, four 2.8.
  const Case cases[] = {{1080, 1, 1, 66 * 1.3f + 6}, {1080, 0, 1, 66 * 1.3f + 6}, {1080, 4, 1, 66 * 2.8f + 6},
                        {720, 1, 0.85f, 0.85f * (66 * 1.3f + 6)}, {2160, 1, 1.3f, 1.3f * (66 * 1.3f + 6)}};
  for (const Case& c : cases) {
    const HandLayout l = card_hand_layout(ui::Rect{{0, 0}, {1920, c.height}}, c.cards);
    EXPECT_FLOAT_EQ(l.scale, c.scale) << c.height;
    EXPECT_NEAR(l.hand.width(), c.width, 1e-3) << int(c.cards);
    EXPECT_EQ(l.hand.max, (ui::Pos2{1906, c.height - 14}));
  }
  const HandLayout l = card_hand_layout(ui::Rect{{0, 0}, {1920, 1080}}, 3);
  const auto [middle, turn] = card_hand_slot(l, 1, 3);
  const auto [left, left_turn] = card_hand_slot(l, 0, 3);
  const auto [right, right_turn] = card_hand_slot(l, 2, 3);
  EXPECT_EQ(turn, 0);
  EXPECT_FLOAT_EQ(left_turn, -0.11f);
  EXPECT_FLOAT_EQ(right_turn, 0.11f);
  EXPECT_FLOAT_EQ(left.y - middle.y, 3);
  EXPECT_FLOAT_EQ(right.x, l.hand.max.x - 0.62f * 66);
  EXPECT_EQ(card_hand_slot(l, 9, 3).first, right) << "an index past the hand";
}

// ---- the clock's and the dock's texts

TEST(HudTexts, ClockMarchAndFleet) {
  const std::pair<u32, std::string> clocks[] = {{0, "00:00"}, {4250, "07:05"}, {36000, "60:00"}, {9, "00:00"}};
  for (const auto& [tick, want] : clocks) EXPECT_EQ(clock_text(tick), want) << tick;
  EXPECT_EQ(march_text(0.5f, 12345), "6.2K march");
  EXPECT_EQ(march_text(0.2f, 100), "20 march");
  EXPECT_EQ(fleet_caption(2, 1), "Fleet \u00b7 2 ships \u00b7 1 holding");
  EXPECT_EQ(fleet_caption(3, 0), "Fleet \u00b7 3 ships");
  OnlineStatus s;
  EXPECT_EQ(online_text(s), "online");
  s.own_ping_ms = 80;
  EXPECT_EQ(online_text(s), "online \u00b7 80 ms");
  s.peers = {{false, 30}, {true, 0}, {true, 45}, {true, 50}};
  EXPECT_EQ(online_text(s), "online \u00b7 45 ms") << "the first measured peer with a time";
}

// ---- the share meter under the pointer

TEST(ShareMeter, PressesAtTheEndsAndBeside) {
  const ui::Rect meter{{100, 200}, {310, 222}};
  struct Case {
    std::optional<ui::Pos2> at;
    bool down;
    f32 minimum;
    std::optional<f32> want;
  };
  const Case cases[] = {
      {ui::Pos2{100, 210}, true, 0.05f, 0.05f},  // the left end: the troops' least
      {ui::Pos2{100, 210}, true, 0.01f, 0.01f},  // the attack's least
      {ui::Pos2{310, 210}, true, 0.05f, 1.0f},
      {ui::Pos2{205, 226}, true, 0.01f, 0.5f},   // 4 below: still on it
      {ui::Pos2{205, 227}, true, 0.01f, std::nullopt},
      {ui::Pos2{205, 195}, true, 0.01f, std::nullopt},
      {ui::Pos2{99, 210}, true, 0.01f, std::nullopt},
      {ui::Pos2{311, 210}, true, 0.01f, std::nullopt},
      {ui::Pos2{205, 210}, false, 0.01f, std::nullopt},  // the pointer up
      {std::nullopt, true, 0.01f, std::nullopt},         // no pointer, no touch
  };
  for (const Case& c : cases) EXPECT_EQ(ui::ratio_at(meter, c.at, c.down, c.minimum), c.want);
  EXPECT_FALSE(ui::ratio_moved(0.5f, 0.504f));
  EXPECT_TRUE(ui::ratio_moved(0.5f, 0.5045f));
  EXPECT_TRUE(ui::ratio_moved(NaN, 0.5f));
}

// ---- the text and geometry helpers

TEST(HudTextHelpers, NamesWeaponsTilesClocksAndShortening) {
  const std::vector<std::string> all = {"Ada", "Bo", "Cy", "Di", "Ed"};
  const std::pair<usize, std::string> lists[] = {
      {0, ""}, {1, "Ada"}, {2, "Ada and Bo"}, {4, "Ada, Bo, Cy and Di"}, {5, "Ada, Bo, Cy, Di and 1 more"}};
  for (const auto& [n, want] : lists) EXPECT_EQ(join_names({all.begin(), all.begin() + n}), want) << n;

  struct Weapon {
    u8 kind;
    u64 count;
    std::string want;
  };
  const Weapon weapons[] = {
      {4, 1, "Your own warships"},  {0, 2, "Your own 2 atom bombs"}, {0, 1, "Your own atom bomb"},
      {3, 3, "Your own 3 MIRV warheads"}, {4, 5, "Your own 5 warships"}, {6, 2, "Your own 2 Wanderburgs"},
  };
  for (const Weapon& w : weapons) EXPECT_EQ(owned_weapon_phrase(w.kind, "Your own", w.count), w.want);
  EXPECT_EQ(owned_weapon_phrase(5, "Ada's", 0), "Ada's laser satellite");
  const std::pair<u8, std::string_view> named[] = {
      {0, "Uri's atom bomb"},      {1, "Uri's hydrogen bomb"},     {2, "Uri's MIRV warhead"}, {3, "Uri's MIRV warhead"},
      {4, "Uri's warships"},       {5, "Uri's laser satellite"},   {6, "Uri's Wanderburg"},
  };
  for (const auto& [kind, want] : named) EXPECT_EQ(weapon_phrase(kind, "Uri's"), want) << int{kind};

  EXPECT_EQ(tile_centre(77, 0), (std::pair{0.5f, 0.5f}));
  EXPECT_EQ(tile_centre(100, 399), (std::pair{99.5f, 3.5f}));

  const std::pair<u32, std::string> clocks[] = {{0, "0:00"}, {1, "0:01"}, {95, "0:10"}, {600, "1:00"}, {601, "1:01"}, {36000, "60:00"}};
  for (const auto& [ticks, want] : clocks) EXPECT_EQ(game::format_clock(ticks), want) << ticks;

  const std::tuple<std::string, usize, std::string> cut[] = {
      {"Switzerland", 20, "Switzerland"}, {"Switzerland", 11, "Switzerland"}, {"Switzerland", 6, "Switz\u2026"},
      {"Zürichsee", 4, "Zür\u2026"}, {"Bern", 1, "\u2026"}, {"Bern", 0, "\u2026"}};
  for (const auto& [text, max, want] : cut) EXPECT_EQ(ellipsize(text, max), want) << text << " " << max;
}

}  // namespace
}  // namespace wq::hud
