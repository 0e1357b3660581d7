// A bot match in the window of this process (SDL's offscreen driver): the tick
// clock, the follow-up of the ticks, the camera on keys, wheel and drags, the
// replay recording, a second match in place of the first, and the projections
// and screen lists of the view.
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <iterator>
#include <limits>
#include <thread>

#include <stb/stb_image.h>

#include <gmock/gmock.h>

#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/create.h"
#include "wq_app/window/cutscene_step.h"
#include "wq_app/window/hud_actions.h"
#include "wq_app/window/hud_env.h"
#include "wq_app/window/match_keys.h"
#include "wq_app/window/match_start.h"
#include "wq_app/window/projections.h"
#include "wq_app/window/touch_aim.h"
#include "wq_app/window/map_tag_marks.h"
#include "wq_app/window/screen_lists.h"
#include "wq_app/window/sound.h"
#include "wq_app/window/world.h"
#include "wq_audio/engine.h"
#include "wq_audio/music_render.h"
#include "wq_game/campaign/mission.h"
#include "wq_game/campaign/progress.h"
#include "wq_game/replay.h"
#include "wq_hud/campaign/pages/run.h"
#include "wq_hud/phone_record.h"
#include "wq_render/testing/gpu_test_util.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/air/air_contest.h"
#include "wq_sim/game/match.h"
#include "wq_sim/setup/starts.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_view/camera_gesture.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::app {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace test_support;

std::string read_file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WindowMatch : public WindowFixture {
 protected:
  void SetUp() override { open({"--no-replay"}); }
  // Without cultures unless a test asks (a drawn culture would change the
  // player's buildings from run to run).
  void open(std::vector<std::string> extra) {
    std::vector<std::string> args{"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x",
                                  "--cultures", "off"};
    args.insert(args.end(), extra.begin(), extra.end());
    start(std::move(args));
  }
  MatchSession& session() { return *w().session; }
  f32 ppp() { return w().gui->pixels_per_point(); }
  std::optional<render::GroundPoint> ground_under(ui::Pos2 at) {
    return ground_under_pointer(session().view, w().camera, w().surface_config.width, w().surface_config.height,
                                ppp(), at.x, at.y);
  }
  // One frame that comes a sixtieth of a second after the previous one, however
  // busy the machine: the ease's steps are then the same on every run.
  void step_at_60() {
    w().frame.previous_frame = Clock::now() - std::chrono::microseconds(16'667);
    steps(1);
  }
  // Runs such frames until the zoom has eased to its target.
  void ease_out() {
    for (int i = 0; i < 400 && w().camera_motion.zoom_target; ++i) step_at_60();
  }
  // While starts are chosen the realms are named where their land is, and the
  // nations among the deal's candidates also where their placed start is; a
  // tribe's start gets no name. Returns the candidates.
  std::set<u16> spawn_phase_names_hold() {
    MatchSession& s = session();
    steps(1);
    EXPECT_TRUE(apply_hud_action(w(), hud::hud_action::FitCamera{}));
    steps(2);
    EXPECT_TRUE(s.match.spawn_phase);
    layout_realm_labels(s, w().camera, w().surface_config.width, w().surface_config.height, ppp(), w().frame.seconds);
    std::set<u16> with_land;
    for (const view::RealmCentroid& c : s.view.realm_centroids) with_land.insert(c.realm);
    std::set<u16> named;
    for (const RealmName& n : s.screen.realm_names) named.insert(n.realm);
    std::set<u16> dealt;
    for (const sim::DealtPreview& d : sim::spawn_candidates_view(s.match)) dealt.insert(d.realm);
    usize nations = 0, tribes = 0;
    for (const sim::Realm& r : s.match.players) {
      if (!r.start || r.id == 0) continue;
      if (r.kind == sim::RealmKind::Nation) {
        ++nations;
        EXPECT_EQ(named.contains(r.id), dealt.contains(r.id) || with_land.contains(r.id))
            << r.name << ": a nation of the deal is named at its start";
      } else if (r.kind == sim::RealmKind::Tribe) {
        ++tribes;
        EXPECT_EQ(named.contains(r.id), with_land.contains(r.id)) << r.name << ": a tribe only by its land";
      }
    }
    EXPECT_GT(nations, 0u);
    EXPECT_GT(tribes, 0u);
    return dealt;
  }
};

// A match without fixed starts deals none: no nation is named at its start.
TEST_F(WindowMatch, InTheSpawnPhaseOnlyNationsAreNamedAtTheirStarts) {
  EXPECT_TRUE(spawn_phase_names_hold().empty());
}

class WindowFixedStarts : public WindowMatch {
 protected:
  void SetUp() override { open({"--no-replay", "--starts", "flag"}); }
};

// With the flag points dealt, the nations the deal would seat are named at their starts.
TEST_F(WindowFixedStarts, InTheSpawnPhaseTheDealtNationsAreNamedAtTheirStarts) {
  const std::set<u16> dealt = spawn_phase_names_hold();
  const auto nation = [&](u16 r) { return session().match.players[r].kind == sim::RealmKind::Nation; };
  EXPECT_TRUE(std::any_of(dealt.begin(), dealt.end(), nation)) << "the deal seats nations";
}

class WindowCultureMarks : public WindowMatch {
 protected:
  void SetUp() override {
    start({"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay",
           "--cultures", "on"});
  }
};

// The frame lays out the culture marks into the session after the world's
// labels, and the interface pass draws the frame's list: a running Trojan
// Horse marks its landing tile, and with the culture tool armed the aimed silo
// is marked too; without cultures there are none.
TEST_F(WindowCultureMarks, TheFrameLaysOutTheCultureMarks) {
  steps(1);
  MatchSession& s = session();
  ASSERT_TRUE(s.local_realm);
  const u16 me = *s.local_realm;
  const render::Vec3 t = w().camera.target;
  const u32 tile = static_cast<u32>(t.z) * s.match.map->width + static_cast<u32>(t.x);
  s.match.players[me].item_running =
      sim::CultureItem{.kind = sim::ItemKind::TrojanHorse, .ends = s.match.tick + 600, .aim = {.variant = 3, .a = tile}};
  world_labels(w());
  const auto kinds = [&] {
    std::vector<u8> out;
    for (const hud::CultureMark& m : s.screen.culture_marks) out.push_back(m.kind);
    return out;
  };
  EXPECT_EQ(kinds(), std::vector<u8>{3}) << "the horse's landing";
  const auto at = tile_to_screen(s.view, w().camera, w().surface_config.width, w().surface_config.height, tile);
  ASSERT_TRUE(at);
  ASSERT_FALSE(s.screen.culture_marks.empty());
  EXPECT_NEAR(s.screen.culture_marks[0].at.x, at->x / ppp(), 0.5f) << "in interface points";

  // The tool armed with a silo chosen marks the silo (the player's culture card
  // gives the item).
  s.match.players[me].culture = sim::Culture::Egypt;
  const u32 silo = sim::testing::put_structure(s.match, me, sim::UnitKind::MissileSilo, tile);
  w().hud.chosen_silo = silo;
  world_labels(w());
  EXPECT_EQ(kinds(), std::vector<u8>{3}) << "no aim without the tool";
  w().hud.aim_mode = TOOL_CULTURE_ITEM;
  world_labels(w());
  const std::vector<u8> k = kinds();
  EXPECT_NE(std::find(k.begin(), k.end(), 4), k.end()) << "the aimed silo";
  w().hud.aim_mode = TOOL_NONE;
  w().hud.chosen_silo.reset();

  s.match.settings.cultures = false;
  world_labels(w());
  EXPECT_TRUE(s.screen.culture_marks.empty());
}

// A queued ping waits while a HUD panel or the pause menu covers the match,
// and reaches the view once they are gone.
TEST_F(WindowMatch, PingsWaitWhileAPanelOrTheMenuIsOpen) {
  steps(1);
  MatchSession& s = session();
  ASSERT_TRUE(s.local_realm);
  struct Case {
    const char* what;
    u8 sheet;
    bool menu;
    bool waits;
  };
  const Case cases[] = {
      {"the research panel", 2, false, true},
      {"the pause menu", 0, true, true},
      {"nothing over the match", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.pings = {3};
    s.view.pings.clear();
    w().hud.open_sheet = c.sheet;
    w().hud.pause_open = c.menu;
    feed_view(w());
    EXPECT_EQ(s.pings.empty(), !c.waits);
    EXPECT_EQ(s.view.pings.empty(), c.waits);
  }
}

// The view's tool-1 switch stands while the build tool is armed.
TEST_F(WindowMatch, TheViewsToolOneSwitchFollowsTheBuildTool) {
  steps(1);
  MatchSession& s = session();
  const std::pair<ArmedTool, bool> cases[] = {
      {ArmedTool{TOOL_BUILD, 1}, true}, {ArmedTool{TOOL_LASERS, 0}, false}, {ArmedTool{}, false}};
  for (const auto& [tool, on] : cases) {
    s.controls.tool = tool;
    feed_view(w());
    EXPECT_EQ(s.view.tool_one, on) << int{tool.kind};
  }
}

// Every defence shows its reach while a Defense Post or a SAM Launcher is being placed.
TEST_F(WindowMatch, PlacingADefenceShowsTheReachOfEveryDefence) {
  steps(1);
  MatchSession& s = session();
  const auto build = [](sim::UnitKind k) { return ArmedTool{TOOL_BUILD, static_cast<u8>(k)}; };
  const std::pair<ArmedTool, bool> cases[] = {{build(sim::UnitKind::DefensePost), true},
                                              {build(sim::UnitKind::SamLauncher), true},
                                              {build(sim::UnitKind::City), false},
                                              {ArmedTool{TOOL_LASERS, 0}, false},
                                              {ArmedTool{}, false}};
  for (const auto& [tool, on] : cases) {
    s.controls.tool = tool;
    feed_view(w());
    EXPECT_EQ(s.view.show_all_reach, on) << int{tool.kind} << " " << int{tool.argument};
  }
}

// The map's pins stand where the minimap's live pings are; the compact look of
// the marks goes with the phone's narrow page.
TEST_F(WindowMatch, TheMapPinsFollowTheLivePingsAndTheCompactLookTheNarrowPage) {
  steps(1);
  MatchSession& s = session();
  const f32 now = w().frame.seconds;
  w().hud.minimap_pings = {{0, {now - 1.0f, 10.5f, 20.5f}}, {1, {now + 3.0f, 30.5f, 40.5f}}, {2, {now + 0.5f, 50.5f, 5.5f}}};
  feed_view(w());
  EXPECT_EQ(s.view.marks.map_pins, (std::vector<std::pair<f32, f32>>{{30.5f, 40.5f}, {50.5f, 5.5f}}));
  w().hud.minimap_pings.clear();
  feed_view(w());
  EXPECT_TRUE(s.view.marks.map_pins.empty());
  for (const auto& [layout, compact] : {std::pair{LayoutClass::PhonePage, true}, {LayoutClass::Phone, false},
                                        {LayoutClass::Desktop, false}}) {
    w().layout.layout_class = layout;
    feed_view(w());
    EXPECT_EQ(s.view.compact_layout, compact) << layout_class_name(layout);
  }
}

TEST_F(WindowMatch, HeldKeysMoveTheCameraByTheFrameTimeOnce) {
  steps(2);
  push_key(SDL_SCANCODE_W, true);
  push_key(SDL_SCANCODE_UP, true);
  steps(1);
  struct Case {
    f32 dt;
    f32 moved;  // as a share of the distance
  };
  for (const Case& c : {Case{0.05f, 0.05f * 0.9f}, Case{0.5f, 0.1f * 0.9f}}) {
    const render::Camera before = w().camera;
    keyboard_camera(w(), c.dt);
    // Looking north at yaw 0: forward is towards the top rows.
    EXPECT_NEAR(w().camera.target.z, before.target.z - c.moved * before.distance, 1e-3) << c.dt;
    EXPECT_FLOAT_EQ(w().camera.target.x, before.target.x);
  }
  // W and S together cancel.
  push_key(SDL_SCANCODE_S, true);
  steps(1);
  const render::Camera before = w().camera;
  keyboard_camera(w(), 0.05f);
  EXPECT_FLOAT_EQ(w().camera.target.z, before.target.z);
}

TEST_F(WindowMatch, TheWheelEasesTheDistanceAboutThePointersGround) {
  steps(2);
  const ui::Pos2 at{300, 200};
  push_pointer(SDL_MOUSEMOTION, at);
  steps(1);
  const f32 distance = w().camera.distance;
  const auto grabbed = ground_under(at);
  ASSERT_TRUE(grabbed);
  push_wheel(1);
  step_at_60();
  ASSERT_TRUE(w().camera_motion.zoom_target);
  EXPECT_FLOAT_EQ(*w().camera_motion.zoom_target, 0.85f * distance);
  ease_out();
  EXPECT_FALSE(w().camera_motion.zoom_target);
  EXPECT_NEAR(w().camera.distance, 0.85f * distance, 0.02f);
  const auto now = ground_under(at);
  ASSERT_TRUE(now);
  // Each step of the ease keeps the ground under the pointer; the camera's height
  // follows the hills after each, which moves it by a pixel or two in all.
  const f32 pixel = render::units_per_pixel(w().camera, w().surface_config.width, w().surface_config.height);
  EXPECT_NEAR(now->x, grabbed->x, 3 * pixel);
  EXPECT_NEAR(now->z, grabbed->z, 3 * pixel);
  // Back out again: -1 line divides the distance reached by 0.85.
  const f32 reached = w().camera.distance;
  push_wheel(-1);
  steps(1);
  EXPECT_NEAR(*w().camera_motion.zoom_target, reached / 0.85f, 1e-3f);
}

// Shift and the wheel step the attack share by five points a notch and never
// zoom; a delta that is not a number steps nothing.
TEST_F(WindowMatch, ShiftAndTheWheelStepTheShare) {
  steps(2);
  w().input.shift_held = true;
  const f32 share = attack_share(w());
  struct Case {
    f32 lines, share;
  };
  for (const Case& c : {Case{1, share + 0.05f}, Case{std::numeric_limits<f32>::quiet_NaN(), share + 0.05f},
                        Case{-1, share}, Case{-3, share - 0.05f}}) {
    if (std::isnan(c.lines)) {
      SDL_Event e{};
      e.type = SDL_MOUSEWHEEL;
      e.wheel.windowID = w().window->id();
      e.wheel.preciseY = c.lines;
      push(e);
    } else {
      push_wheel(c.lines);
    }
    steps(1);
    EXPECT_NEAR(attack_share(w()), c.share, 1e-4f) << c.lines;
    EXPECT_FALSE(w().camera_motion.zoom_target) << c.lines;
  }
  w().input.shift_held = false;
}

TEST_F(WindowMatch, ADragKeepsTheGrabbedGroundUnderThePointer) {
  steps(2);
  const auto [width, height] = logical_window_size(w());
  // Both points on open ground: below the realm panel, above the dock and its chat row.
  const ui::Pos2 from{300, 230}, to{420, 300};
  // The dock fits itself to the window over its first frames: the drags wait
  // until it stands still, clear of both points.
  std::optional<ui::Rect> dock;
  for (int i = 0; i < 200 && (!dock || dock != w().hud.dock_rect); ++i) {
    dock = w().hud.dock_rect;
    steps(1);
  }
  ASSERT_TRUE(dock);
  ASSERT_GT(dock->min.y, to.y);
  for (u8 button : {SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_LEFT}) {
    // The drag holds the ground plane at the target's height, which then follows
    // the terrain with the camera.
    const auto grabbed = view::ground_point_at(w().camera, width, height, {from.x, from.y});
    ASSERT_TRUE(grabbed);
    push_pointer(SDL_MOUSEMOTION, from);
    push_pointer(SDL_MOUSEBUTTONDOWN, from, button);
    push_pointer(SDL_MOUSEMOTION, {360, 265});
    push_pointer(SDL_MOUSEMOTION, to);
    push_pointer(SDL_MOUSEBUTTONUP, to, button);
    steps(1);
    const auto now = view::ground_point_at(w().camera, width, height, {to.x, to.y});
    ASSERT_TRUE(now);
    EXPECT_NEAR(now->x, grabbed->x, 1e-2) << int(button);
    EXPECT_NEAR(now->z, grabbed->z, 1e-2) << int(button);
  }
}

class MatchClock : public WindowMatch {
 protected:
  void SetUp() override {
    WindowMatch::SetUp();
    steps(1);
    // The frames stop advancing the match; the test drives its clock.
    w().paused = true;
    steps(1);
    session().spread = false;
    session().tick_clock = 0;
  }
  u32 advance(f32 time) {
    const u32 before = session().match.tick;
    advance_match(session(), time, 1.0f, 1.0f, {&w().hud, &w().audio});
    return session().match.tick - before;
  }
};

TEST_F(MatchClock, FrameTimeBecomesTicksOfATenthOfASecond) {
  EXPECT_EQ(advance(0.05f), 0u) << "half a tick";
  EXPECT_EQ(advance(0.05f), 1u);
  EXPECT_NEAR(session().tick_clock, 0.0f, 1e-6);

  session().tick_clock = 1.25f;
  EXPECT_EQ(advance(0.0f), 8u) << "at most 8 ticks a call";
  EXPECT_NEAR(session().tick_clock, 0.45f, 1e-5);
  EXPECT_NEAR(session().backlog, 0.35f, 1e-5);
  EXPECT_EQ(advance(0.0f), 4u) << "the rest comes in the next calls";
  EXPECT_EQ(session().backlog, 0.0f);

  // Speed 8 with long frames: 0.8 s a call, never more than 8 ticks, none lost.
  session().tick_clock = 0;
  u32 ran = 0;
  for (int i = 0; i < 10; ++i) {
    const u32 n = advance(8.0f * std::min(0.5f, 0.1f));
    EXPECT_LE(n, 8u);
    ran += n;
  }
  EXPECT_GE(ran, 79u);
  session().tick_clock = std::numeric_limits<f32>::quiet_NaN();
  EXPECT_EQ(advance(0.1f), 0u) << "a clock that is not a number runs nothing";
}

TEST_F(MatchClock, AReplayPlayingBackDropsThePlayersOrders) {
  session().replay_playback.emplace();
  session().pending.push_back({1, sim::Action{}});
  EXPECT_EQ(advance(0.1f), 1u);
  EXPECT_TRUE(session().pending.empty());
}

TEST_F(MatchClock, TheFollowUpOfATickWaitsForTheNextTwoFrames) {
  MatchSession& s = session();
  s.spread = true;
  while (s.deferred) run_deferred_tick_work(s, {&w().hud, &w().audio});
  s.view.last_centroid_tick.reset();
  ASSERT_EQ(advance(0.1f), 1u);
  ASSERT_TRUE(s.deferred);
  EXPECT_FALSE(s.deferred->first_half_done);
  EXPECT_FALSE(s.view.last_centroid_tick) << "the view waits for the next frame";
  run_deferred_tick_work(s, {&w().hud, &w().audio});
  ASSERT_TRUE(s.deferred);
  EXPECT_TRUE(s.deferred->first_half_done);
  EXPECT_EQ(s.view.last_centroid_tick, std::optional<u32>(s.match.tick)) << "the view took the tick in";
  run_deferred_tick_work(s, {&w().hud, &w().audio});
  EXPECT_FALSE(s.deferred) << "the digest came last";

  // Two ticks in one call: the first tick's follow-up runs whole before the second.
  s.view.last_centroid_tick.reset();
  const u32 first = s.match.tick + 1;
  ASSERT_EQ(advance(0.2f), 2u);
  EXPECT_EQ(s.view.last_centroid_tick, std::optional<u32>(first));
  ASSERT_TRUE(s.deferred);
  EXPECT_FALSE(s.deferred->first_half_done);
}

TEST_F(WindowMatch, ASecondMatchTakesTheRendererBackFromTheSlot) {
  steps(2);
  log_.clear();
  w().session->tick_clock = 123.0f;  // marks the first session
  ASSERT_TRUE(start_match(w(), quick_setup(w())));
  EXPECT_EQ(w().session->tick_clock, 0.0f);
  EXPECT_THAT(log_.text(), HasSubstr("match switzerland 16x ready in "));
  EXPECT_THAT(log_.text(), Not(HasSubstr("the match waited")));
  EXPECT_THAT(log_.text(), Not(HasSubstr("made here instead")));
  steps(2);
  EXPECT_TRUE(w().session->view.renderer);
}

TEST_F(WindowMatch, AMapThatCannotBeLoadedLeavesTheMatchWhereItWas) {
  steps(1);
  const MatchSession* kept = w().session.get();
  game::MatchSetup setup = quick_setup(w());
  setup.map = "nowhere";
  const Result<void> r = start_match(w(), setup);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "loading map nowhere");
  EXPECT_EQ(w().session.get(), kept);
  EXPECT_TRUE(w().session->view.renderer);
}

TEST_F(WindowMatch, AMatchWithCulturesStartsAndThePlayersCultureReachesTheRealm) {
  steps(1);
  game::MatchSetup setup = quick_setup(w());
  setup.choices.cultures = true;
  setup.choices.culture = static_cast<u8>(sim::Culture::Greece);
  const Result<void> r = start_match(w(), setup);
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_TRUE(session().match.settings.cultures);
  EXPECT_EQ(w().hud.culture_choice, static_cast<u8>(sim::Culture::Greece));
  tick_steps(3);
  const u16 realm = *session().local_realm;
  EXPECT_EQ(session().match.players[realm].culture, sim::Culture::Greece);
  EXPECT_EQ(w().hud.culture_choice, 255);
}

TEST_F(WindowMatch, WithCulturesOffThePlayerHasNoCultureToSend) {
  steps(1);
  game::MatchSetup setup = quick_setup(w());
  setup.choices.cultures = false;
  setup.choices.culture = static_cast<u8>(sim::Culture::Greece);
  ASSERT_TRUE(start_match(w(), setup));
  EXPECT_EQ(w().hud.culture_choice, 255);
  tick_steps(3);
  EXPECT_TRUE(std::ranges::none_of(session().pending, [](const sim::Intent& i) {
    return i.action.get_if<sim::Action::ChooseCulture>() != nullptr;
  }));
}

class WindowTouch : public WindowMatch {
 protected:
  void SetUp() override { open({"--no-replay", "--touch"}); }
};

// A narrow touch window in a match: the phone layout, but the phone's page
// layout while the Orbit screen is open with no overlay page over the game.
TEST_F(WindowTouch, TheOrbitScreenTakesThePageLayoutUnlessAnOverlayPageIsOpen) {
  steps(1);
  ASSERT_FALSE(w().frame.front_end_shown);
  struct Case {
    u8 sheet;
    bool overlay;
    LayoutClass layout;
  };
  for (const Case c : {Case{0, false, LayoutClass::Phone}, Case{3, false, LayoutClass::PhonePage},
                       Case{3, true, LayoutClass::Phone}, Case{0, true, LayoutClass::Phone}}) {
    w().hud.open_sheet = c.sheet;
    w().hud.open_overlay.reset();
    if (c.overlay) w().hud.open_overlay = hud::PhoneOverlay{hud::OverlayTag::Menu, 0};
    update_layout_class(w());
    EXPECT_EQ(w().layout.layout_class, c.layout) << int{c.sheet} << c.overlay;
  }
  w().hud.open_sheet = 0;
  w().hud.open_overlay.reset();
  update_layout_class(w());
}

// Offline, a running match keeps frames coming unless paused; the front end,
// with no online lobby, does not.
TEST_F(WindowMatch, TheBusyFlagFollowsThePauseAndTheFrontEnd) {
  EXPECT_TRUE(w().frame.busy) << "the match started with the window keeps it busy before its first frame";
  struct Case {
    bool paused, menu, busy;
  };
  for (const Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
    w().paused = c.paused;
    w().frame.front_end_shown = c.menu;
    steps(1);
    EXPECT_EQ(w().frame.busy, c.busy) << c.paused << c.menu;
  }
  w().paused = false;
  w().frame.front_end_shown = false;
}

// The pick goes again every 20 ticks of the match's whole clock (the start
// gate's turns count), and not while the orders cannot go out.
TEST_F(WindowMatch, TheCultureChoiceGoesAgainEveryTwentyTicksOfTheWholeClock) {
  steps(1);
  game::MatchSetup setup = quick_setup(w());
  setup.choices.cultures = true;
  setup.choices.culture = static_cast<u8>(sim::Culture::Greece);
  ASSERT_TRUE(start_match(w(), setup));
  MatchSession& s = session();
  ASSERT_TRUE(s.match.spawn_phase);
  s.match.gate.reset();
  s.match.gate_turns = 100;
  const u32 now = tick_number(s.match);
  const auto sent = [&] {
    return std::ranges::count_if(s.pending, [](const sim::Intent& i) {
      return i.action.get_if<sim::Action::ChooseCulture>() != nullptr;
    });
  };
  struct Case {
    std::optional<u32> last_sent;
    bool can_send;
    bool goes;
  };
  for (const Case c : {Case{std::nullopt, true, true}, Case{now - 19, true, false}, Case{now - 20, true, true},
                       Case{std::nullopt, false, false}, Case{now - 20, false, false}}) {
    s.pending.clear();
    w().hud.culture_choice = static_cast<u8>(sim::Culture::Greece);
    w().hud.culture_sent_tick = c.last_sent;
    resend_culture_choice(w().hud, s, c.can_send);
    EXPECT_EQ(sent(), c.goes ? 1 : 0) << c.last_sent.value_or(0) << " " << c.can_send;
    EXPECT_EQ(w().hud.culture_sent_tick, c.goes ? std::optional<u32>(now) : c.last_sent);
  }
}

TEST(PlayerCulture, TheChoiceOrOneOfTheSixDrawnFromTheClock) {
  struct Case {
    u8 choice;
    u64 nanos;
    bool before_epoch;
  };
  for (const Case c : {Case{1, 0, false}, Case{6, 5, false}, Case{254, 0, false}, Case{255, 0, false},
                       Case{255, 1'766'000'000'123'456'789ull, false}, Case{254, 0, true}, Case{7, 99, false}}) {
    const u8 got = player_culture_for(c.choice, c.nanos, c.before_epoch);
    if (c.choice >= 1 && c.choice <= 6) EXPECT_EQ(got, c.choice);
    else EXPECT_TRUE(got >= 1 && got <= 6) << int{c.choice} << " gave " << int{got};
  }
}

class WindowReplay : public WindowMatch {
 protected:
  void SetUp() override { open({"--record-replay", path_.string()}); }
  fs::path path_ = dir_ / "match.replay";
};

TEST_F(WindowReplay, TheReplayEndsAtTheTickReachedWhenTheWindowCloses) {
  steps(40);
  const u32 reached = tick_number(session().match);
  ASSERT_GT(reached, 0u);
  run_.reset();
  const Result<game::ReplayFile> file = game::read_replay_file(path_);
  ASSERT_TRUE(file) << file.error().chained();
  EXPECT_EQ(file->header.map, "switzerland");
  EXPECT_EQ(file->header.res, sim::Resolution::Sixteenth);
  EXPECT_EQ(file->header.settings.humans, (std::vector<std::string>{"You"}));
  EXPECT_EQ(file->last_tick, reached);
  const std::string text = read_file_text(path_);
  EXPECT_THAT(text, HasSubstr("{\"kind\":\"end\",\"tick\":" + std::to_string(reached) + "}\n"));
}

TEST_F(WindowReplay, GoingToTheBackgroundPausesAndWritesAnEndLine) {
  steps(20);
  SDL_Event away{};
  away.type = SDL_APP_WILLENTERBACKGROUND;
  push(away);
  steps(1);
  EXPECT_TRUE(w().paused);
  const u32 reached = tick_number(session().match);
  EXPECT_THAT(read_file_text(path_), HasSubstr("{\"kind\":\"end\",\"tick\":" + std::to_string(reached) + "}\n"));
  ASSERT_TRUE(session().replay_writer) << "the recording goes on";
  // Finishing twice writes one more end line, not two.
  finish_replay_recording(session());
  finish_replay_recording(session());
  const std::string text = read_file_text(path_);
  usize ends = 0;
  for (usize at = text.find("\"end\""); at != std::string::npos; at = text.find("\"end\"", at + 1)) ++ends;
  EXPECT_EQ(ends, 2u);
}

// A file that cannot be made is a warning; the recording open before stays
// open, and the session no longer names a recording's path.
TEST_F(WindowMatch, AReplayFileThatCannotBeMadeIsAWarning) {
  steps(1);
  log_.clear();
  start_replay_recording(session(), "/proc/velmora.replay", "switzerland", sim::Resolution::Sixteenth);
  EXPECT_THAT(log_.text(), HasSubstr("WARN  wq_app::window] could not start recording a replay to /proc/velmora.replay: "));
  EXPECT_FALSE(session().replay_writer);
  EXPECT_FALSE(session().replay_path);

  start_replay_recording(session(), dir_ / "kept.replay", "switzerland", sim::Resolution::Sixteenth);
  ASSERT_TRUE(session().replay_writer);
  start_replay_recording(session(), "/proc/velmora.replay", "switzerland", sim::Resolution::Sixteenth);
  EXPECT_TRUE(session().replay_writer) << "the open recording goes on";
  EXPECT_FALSE(session().replay_path);
  steps(3);
}

// A projection where world x and z map straight to clip space: pixel
// ((1 + x) / 2 × W, (1 + z) / 2 × H), whatever the height.
CameraView flat_projection(u32 width, u32 height) {
  CameraView c{.width = width, .height = height};
  c.view_proj = {1, 0, 0, 0,  //
                 0, 0, 0, 0,  //
                 0, -1, 0, 0,  //
                 0, 0, 0, 1};
  return c;
}

TEST_F(WindowMatch, ProjectionsOfTheView) {
  steps(1);
  const view::View& v = session().view;
  const CameraView c = flat_projection(800, 600);
  struct OffCase {
    f32 x, z;
    OffCentre want;
  };
  const OffCase off[] = {
      {-1.0f, 0.0f, {1.0f, -1.0f}},   // the left edge
      {1.0f, 0.0f, {1.0f, 1.0f}},     // the right edge
      {0.0f, 0.0f, {0.0f, 0.0f}},     // the centre
      {0.5f, -0.75f, {0.75f, 0.5f}},  // the larger of the two offsets
      {3.0f, 0.0f, {3.0f, 1.0f}},     // off the screen: the pan stays at the edge
  };
  for (const OffCase& o : off) EXPECT_EQ(screen_offcentre(v, c, o.x, o.z), o.want) << o.x << "," << o.z;
  EXPECT_FALSE(screen_offcentre(v, CameraView{.view_proj = c.view_proj, .width = 0, .height = 600}, 0, 0))
      << "no viewport";
  // 95 pixels left of the viewport is kept, 97 is not.
  auto world_x = [](f32 px) { return 2.0f * px / 800.0f - 1.0f; };
  EXPECT_TRUE(screen_disc(v, c, {}, 0.1f, world_x(-95), 0.0f));
  EXPECT_FALSE(screen_disc(v, c, {}, 0.1f, world_x(-97), 0.0f));
  EXPECT_FALSE(screen_disc(v, c, {}, 0.1f, world_x(897), 0.0f)) << "97 right of it";
  const std::optional<ScreenDisc> disc = screen_disc(v, c, {0.0f, 0.0f, 0.5f}, 0.25f, 0.0f, 0.0f);
  ASSERT_TRUE(disc);
  EXPECT_FLOAT_EQ(disc->x, 400.0f);
  EXPECT_FLOAT_EQ(disc->y, 450.0f) << "raised by the offset before it is projected";
  EXPECT_FLOAT_EQ(disc->height, 75.0f) << "the disc's upper edge, a quarter of a tile up the screen";
  // A ground point behind the camera gives none, not a mirrored pixel.
  const render::Camera cam = w().camera;
  const render::Vec3 eye = cam.eye();
  const f32 bx = eye.x + 5 * (eye.x - cam.target.x), bz = eye.z + 5 * (eye.z - cam.target.z);
  EXPECT_FALSE(ground_to_screen(v, camera_view(cam, 960, 540), bx, bz));
  EXPECT_FALSE(ground_point_to_screen(v, cam, 960, 540, bx, bz));
  const auto centre = ground_to_screen(v, camera_view(cam, 960, 540), cam.target.x, cam.target.z);
  ASSERT_TRUE(centre);
  EXPECT_NEAR(centre->x, 480.0f, 1.0f);
  // A tile's point is the ground point at its centre, half a tile in from its corner.
  const u32 mw = session().match.map->width;
  const u32 tile = 3 * mw + 5;
  const auto at_tile = tile_to_screen(v, cam, 960, 540, tile);
  const auto at_centre = ground_point_to_screen(v, cam, 960, 540, 5.5f, 3.5f);
  ASSERT_TRUE(at_tile && at_centre);
  EXPECT_EQ(at_tile->x, at_centre->x);
  EXPECT_EQ(at_tile->y, at_centre->y);
}

// The held touch aim on the screen, in points: projected onto the screen's
// size in points (each side rounded), none behind the camera or without an aim.
TEST_F(WindowMatch, TheHeldAimPointIsProjectedOntoTheScreenInPoints) {
  steps(1);
  w().touch_aim.reset();
  EXPECT_FALSE(aim_point_on_screen(w()));
  const render::Camera cam = w().camera;
  const f32 ppp = std::max(w().gui->pixels_per_point(), 0.1f);
  const u32 pw = static_cast<u32>(std::lround(w().surface_config.width / ppp));
  const u32 ph = static_cast<u32>(std::lround(w().surface_config.height / ppp));
  w().touch_aim = TouchAim{cam.target.x + 3.0f, cam.target.z - 2.0f};
  const auto at = aim_point_on_screen(w());
  const auto want = ground_point_to_screen(session().view, cam, pw, ph, cam.target.x + 3.0f, cam.target.z - 2.0f);
  ASSERT_TRUE(at && want);
  EXPECT_EQ(at->x, want->x);
  EXPECT_EQ(at->y, want->y);
  const render::Vec3 eye = cam.eye();
  w().touch_aim = TouchAim{eye.x + 5 * (eye.x - cam.target.x), eye.z + 5 * (eye.z - cam.target.z)};
  EXPECT_FALSE(aim_point_on_screen(w())) << "behind the camera";
  w().touch_aim.reset();
}

TEST_F(WindowMatch, TheOutsidersMarksKeepWhatShowsAndRoutesOfTwentyFourPoints) {
  steps(1);
  const view::View& v = session().view;
  // 1024 x 512: world x and z from -1 to 1 across the screen, exact in floats.
  const CameraView c = flat_projection(1024, 512);
  const auto x_at = [](f32 px) { return px / 512.0f - 1.0f; };
  const f32 z = 0.0f;  // the middle row, 256
  view::NeighbourMarks marks;
  marks.labels = {{.anchor = {x_at(100), z}, .realm = 5}, {.anchor = {x_at(-10), z}, .realm = 6}};
  struct Route {
    f32 from, to;
  };
  const Route routes[] = {
      {100, 300},  // on the screen
      {-50, 100},  // one end off the screen: both ends project
      {256, 279},  // 23 points long
      {256, 280},  // 24 points long
  };
  for (const Route& r : routes) marks.arrows.push_back({{x_at(r.from), z}, {x_at(r.to), z}, 7});
  const view::NeighbourMarks out = project_invader_marks(v, marks, c, 1024, 512);
  ASSERT_EQ(out.labels.size(), 1u) << "a label off the screen is left out";
  EXPECT_EQ(out.labels[0].realm, 5);
  EXPECT_EQ(out.labels[0].anchor, (std::pair<f32, f32>{100.0f, 256.0f}));
  std::vector<f32> starts;
  for (const view::NeighbourArrow& a : out.arrows) starts.push_back(a.from.first);
  EXPECT_EQ(starts, (std::vector<f32>{100, -50, 256})) << "the 23-point route is dropped";
  EXPECT_EQ(out.arrows.back().to, (std::pair<f32, f32>{280.0f, 256.0f}));
  EXPECT_TRUE(project_invader_marks(v, {}, c, 1024, 512).arrows.empty()) << "no overlay: nothing";
}

TEST_F(WindowMatch, MeasuredFramesWaitForTheGpu) {
  steps(1);
  render::Renderer& r = session().view.gpu();
  const render::DepthTarget depth = render::depth_target(w().gpu, 64, 64, 1);
  render::gpu::Texture colour = w().gpu.device.create_texture({.label = "measured",
                                                               .size = {64, 64, 1},
                                                               .format = r.target_format,
                                                               .usage = render::gpu::TextureUsage::RenderAttachment});
  for (const u32 n : {1u, 3u}) {
    const auto [ms, frames] = measure_frames(r, {colour.create_view(), depth.view, 64, 64},
                                             {.camera = w().camera, .seconds = 1.0f, .tick = 1, .sun = WORLD_SUN}, n);
    EXPECT_EQ(frames, n);
    EXPECT_GT(ms, 0.0);
  }
}

TEST_F(WindowMatch, FloatersStandAboveTheirPlaceAndTheStartViewFades) {
  steps(1);
  MatchSession& s = session();
  s.view.floaters = {{25.0, w().camera.target.x, w().camera.target.z, 0.0f, 0}};
  project_floaters(s, w().camera, 960, 540, 0.0f);
  ASSERT_EQ(s.screen.floaters.size(), 1u);
  const auto place = ground_to_screen(s.view, camera_view(w().camera, 960, 540), w().camera.target.x,
                                      w().camera.target.z);
  EXPECT_FLOAT_EQ(s.screen.floaters[0].y, place->y - 30.0f);

  // A rising text: 22 pixels up after 1 s, 44 from 2 s on, over the fixed 58;
  // none with the camera farther than 900, though the floaters stay.
  s.view.rising_texts = {{"gg", w().camera.target.x, w().camera.target.z, 10.0f}};
  struct Rise {
    f32 now, distance;
    std::optional<f32> above;
  };
  const f32 near = std::min(w().camera.distance, 900.0f);
  for (const Rise r : {Rise{10.0f, near, 58.0f}, Rise{11.0f, near, 80.0f}, Rise{13.0f, near, 102.0f},
                       Rise{11.0f, 901.0f, std::nullopt}}) {
    render::Camera camera = w().camera;
    camera.distance = r.distance;
    project_floaters(s, camera, 960, 540, r.now);
    EXPECT_EQ(s.screen.floaters.size(), 1u);
    const auto at = ground_to_screen(s.view, camera_view(camera, 960, 540), camera.target.x, camera.target.z);
    if (!r.above) {
      EXPECT_TRUE(s.screen.rising_texts.empty()) << r.distance;
      continue;
    }
    ASSERT_EQ(s.screen.rising_texts.size(), 1u) << r.now;
    EXPECT_EQ(s.screen.rising_texts[0].text, "gg");
    EXPECT_NEAR(s.screen.rising_texts[0].y, at->y - *r.above, 1e-3) << r.now;
  }

  s.match.spawn_phase = true;
  update_start_view(s, w().camera, 10.0f);
  EXPECT_EQ(s.screen.start_view.strength, 1.0f);
  s.match.spawn_phase = false;
  update_start_view(s, w().camera, 11.0f);
  EXPECT_FLOAT_EQ(s.screen.start_view.strength, 0.5f);
  update_start_view(s, w().camera, 12.0f);
  EXPECT_EQ(s.screen.start_view.strength, 0.0f) << "two seconds after the phase it is gone";
  EXPECT_EQ(s.screen.start_view.result, 2);
}

// The overlay's own lists: a gold floater rising 6u + 1 over the ground as it
// ages over its 2.6 s (a still picture with no view time holds it at 0.3, 3
// over the ground), only with the camera at most 400 away, the newest 60 of
// them; an interception
// caption only for a nuke shot down with its burst; and the warships still in
// the unit list, 0.55 unit scales up and only nearer than 520.
TEST_F(WindowMatch, TheOverlaysFloatersCaptionsAndShips) {
  steps(1);
  MatchSession& s = session();
  const render::Vec3 t = w().camera.target;
  const CameraView c = camera_view(w().camera, 960, 540);
  const render::Vec3 g = ground_point(s.view, t.x, t.z);
  s.view.floaters = {{1500.0, t.x, t.z, 10.0f, 0}};
  struct Rise {
    const char* name;
    std::optional<f32> now;  // none: a still picture
    f32 distance;
    std::optional<f32> share;  // none: no floater kept
    f32 lift;
  };
  const Rise rises[] = {{"half way", 11.3f, 300.0f, 0.5f, 4.0f},
                        {"just born", 10.0f, 400.0f, 0.0f, 1.0f},
                        {"at its end", 20.0f, 300.0f, 1.0f, 7.0f},
                        {"a still picture", std::nullopt, 300.0f, 0.3f, 3.0f},
                        {"beyond 400 no floater rises", 11.3f, 400.5f, std::nullopt, 0}};
  for (const Rise& r : rises) {
    layout_rising_marks(s, c, 960, 540, r.distance, r.now);
    if (!r.share) {
      EXPECT_TRUE(s.screen.gain_floaters.empty()) << r.name;
      continue;
    }
    ASSERT_EQ(s.screen.gain_floaters.size(), 1u) << r.name;
    const auto lifted = world_to_screen(c, {g.x, g.y + r.lift, g.z});
    EXPECT_NEAR(s.screen.gain_floaters[0].y, lifted->y, 1e-3f) << r.name;
    EXPECT_NEAR(s.screen.gain_floaters[0].age, *r.share, 1e-5f) << r.name;
    EXPECT_EQ(s.screen.gain_floaters[0].value, 1500.0);
  }
  s.view.floaters = {{1500.0, t.x + 5000.0f, t.z, 10.0f, 0}};
  layout_rising_marks(s, c, 960, 540, 300.0f, 11.0f);
  EXPECT_TRUE(s.screen.gain_floaters.empty()) << "far off the screen";
  // Of 70 floaters the newest 60 rise, the newest first.
  s.view.floaters.clear();
  for (u32 i = 0; i < 70; ++i) s.view.floaters.push_back({static_cast<f64>(i), t.x, t.z, 10.0f, 0});
  layout_rising_marks(s, c, 960, 540, 300.0f, 11.0f);
  ASSERT_EQ(s.screen.gain_floaters.size(), 60u);
  EXPECT_EQ(s.screen.gain_floaters.front().value, 69.0);
  EXPECT_EQ(s.screen.gain_floaters.back().value, 10.0);

  view::InterceptShot down;
  down.hit = 1;
  down.relation = 1;
  down.burst = view::InterceptBurst{.time = 11.0f, .point = {t.x, 5.0f, t.z}};
  view::InterceptShot missed = down;
  missed.hit = 0;
  view::InterceptShot flying = down;
  flying.burst.reset();
  s.view.intercepts.shots = {down, missed, flying};
  layout_point_marks(s, w().camera, 960, 540, 11.3f);
  ASSERT_EQ(s.screen.caption_marks.size(), 1u);
  EXPECT_NEAR(s.screen.caption_marks[0].age, 0.3f, 1e-5f);
  EXPECT_EQ(s.screen.caption_marks[0].flag, 1) << "the viewer's own nuke shot down is told in red";
  layout_point_marks(s, w().camera, 0, 0, 11.3f);
  EXPECT_TRUE(s.screen.caption_marks.empty()) << "no screen, no marks";

  const u32 ship = sim::unit_id_of(
      s.match, sim::testing::put_unit(s.match, 1, sim::UnitKind::Warship, 0, sim::UnitData::Warship{.health = 250}));
  s.view.ship_health_tags = {{999'999, 0.5f, t.x, 1, t.z}, {ship, 0.25f, t.x, 1, t.z}};  // the first is gone
  layout_structure_markers(s, c, 960, 540, 519.0f);
  ASSERT_EQ(s.screen.ship_marks.size(), 1u);
  EXPECT_EQ(s.screen.ship_marks[0].health, 0.25f);
  const auto up = world_to_screen(c, {g.x, g.y + 0.55f * s.view.unit_scale, g.z});
  EXPECT_NEAR(s.screen.ship_marks[0].y, up->y, 1e-3f);
  // The flag markers stand 1.4 unit scales up and stay wherever they project,
  // far beyond the screen's sides too; from 520 on there are none either.
  s.view.flag_markers = {{7, 70, t.x, t.z}, {8, 80, t.x + 5000.0f, t.z}};
  layout_structure_markers(s, c, 960, 540, 519.0f);
  ASSERT_EQ(s.screen.flag_marks.size(), 2u);
  const auto flag_up = world_to_screen(c, {g.x, g.y + 1.4f * s.view.unit_scale, g.z});
  EXPECT_EQ(s.screen.flag_marks[0].id, 7u);
  EXPECT_EQ(s.screen.flag_marks[0].value, 70u);
  EXPECT_NEAR(s.screen.flag_marks[0].y, flag_up->y, 1e-3f);
  EXPECT_GT(s.screen.flag_marks[1].x, 960.0f + 96.0f) << "kept off the screen";
  layout_structure_markers(s, c, 960, 540, 520.0f);
  EXPECT_TRUE(s.screen.ship_marks.empty()) << "from 520 on no ship is marked";
  EXPECT_TRUE(s.screen.flag_marks.empty()) << "nor a flag";
}

// The view's lists that only the HUD's overlay shows reach its input: a
// countdown over each nuke in flight the frame laid out (its kind and seconds
// to impact, the pixels in points), the kill counts of the orbital strikes
// with their fade, their rising kills (as the gold floaters rise, only with the
// camera at most 400 away) and the tiles of the units the armed aim marks;
// each within 96 points of the screen.
TEST_F(WindowMatch, TheOverlaysCountdownsStrikeTollsAndMarkedTiles) {
  steps(1);
  MatchSession& s = session();
  const render::Vec3 t = w().camera.target;
  const CameraView c = camera_view(w().camera, 960, 540);
  const render::Vec3 g = ground_point(s.view, t.x, t.z);
  const auto at = ground_to_screen(s.view, c, t.x, t.z);
  ASSERT_TRUE(at);
  const f32 far = t.x + 5000.0f;
  s.screen.near_marks = {{{.x = t.x, .z = t.z, .seconds = 12.5f, .kind = 2}, {2 * at->x, 2 * at->y}},
                         {{.x = far, .z = t.z, .seconds = 3, .kind = 0}, {2 * 960.0f + 400.0f, 2 * at->y}}};
  s.view.strike_tolls = {{.killed = 3200, .x = t.x, .z = t.z, .realm = 2, .opacity = 0.5f},
                         {.killed = 10, .x = far, .z = t.z}};
  s.view.orbit.casualties = {{.amount = 800, .at = {t.x, t.z}, .time = 10.0f, .tick = 0}};
  const u32 tile = static_cast<u32>(t.z) * s.match.map->width + static_cast<u32>(t.x);
  const u32 city = sim::unit_id_of(s.match, sim::testing::put_structure(s.match, 2, sim::UnitKind::City, tile));
  s.view.marked_units = {city, 999'999};  // the second is gone
  project_hud_marks(s, c, 960, 540, 2.0f, 300.0f, 11.0f);
  ASSERT_EQ(s.screen.countdown_marks.size(), 1u) << "the far nuke is off the screen";
  EXPECT_EQ(s.screen.countdown_marks[0].kind, 2.0f);
  EXPECT_EQ(s.screen.countdown_marks[0].seconds, 12.5f);
  EXPECT_EQ(std::pair(s.screen.countdown_marks[0].x, s.screen.countdown_marks[0].y), std::pair(at->x, at->y));
  ASSERT_EQ(s.screen.loss_boxes.size(), 1u);
  EXPECT_EQ(s.screen.loss_boxes[0].value, 3200.0);
  EXPECT_EQ(s.screen.loss_boxes[0].realm, 2);
  EXPECT_EQ(s.screen.loss_boxes[0].opacity, 0.5f);
  ASSERT_EQ(s.screen.loss_floaters.size(), 1u);
  EXPECT_EQ(s.screen.loss_floaters[0].value, 800.0);
  EXPECT_NEAR(s.screen.loss_floaters[0].age, 0.5f, 1e-5f) << "a second into its two";
  const auto lifted = world_to_screen(c, {g.x, g.y + 4.0f, g.z});
  EXPECT_NEAR(s.screen.loss_floaters[0].y, lifted->y, 1e-3f) << "lifted 6u + 1 as the gold floaters are";
  EXPECT_EQ(s.screen.marked_tiles, std::vector<u32>{tile});
  project_hud_marks(s, c, 960, 540, 2.0f, 300.0f, std::nullopt);
  ASSERT_EQ(s.screen.loss_floaters.size(), 1u);
  EXPECT_NEAR(s.screen.loss_floaters[0].age, 0.3f, 1e-5f) << "a still picture";
  project_hud_marks(s, c, 960, 540, 2.0f, 400.5f, 11.0f);
  EXPECT_TRUE(s.screen.loss_floaters.empty()) << "beyond 400 no kill rises";
  EXPECT_EQ(s.screen.loss_boxes.size(), 1u) << "the strike's count stands at any distance";

  // The frame lays them out with the labels (a nuke of the match in flight at
  // the screen's centre with the camera near) and hands them to the HUD.
  sim::UnitData::Nuke bomb;
  bomb.x = t.x;
  bomb.y = t.z;
  bomb.target = tile;
  bomb.kind = sim::NukeKind::Atom;
  sim::testing::put_unit(s.match, 2, sim::UnitKind::Nuke, tile, bomb);
  w().camera.distance = 300.0f;
  layout_realm_labels(s, w().camera, w().surface_config.width, w().surface_config.height, ppp(), w().frame.seconds);
  ASSERT_EQ(s.screen.countdown_marks.size(), 1u);
  EXPECT_EQ(s.screen.countdown_marks[0].kind, 0.0f) << "an atom bomb";
  hud::HudActions actions;
  HudEnvLists lists;
  const hud::HudPassEnv env =
      hud_env_of(w().hud, actions, &s,
                 {w().camera, w().surface_config.width, w().surface_config.height, ppp(), w().frame.seconds}, lists);
  const hud::HudInput in = hud::hud_input_of(env);
  EXPECT_EQ(in.countdown_marks.size(), 1u);
  EXPECT_EQ(in.loss_boxes.size(), 1u);
  EXPECT_EQ(std::vector<u32>(in.marked_tiles.begin(), in.marked_tiles.end()), std::vector<u32>{tile});
}

// With a laser or propaganda aim armed the frame marks what it could strike:
// the hostile structures (anywhere, with a laser satellite of the player's in
// orbit) become the view's marked units, whose tags stay on the far map and
// name their kinds; any other tool marks none.
TEST_F(WindowMatch, AnArmedAimMarksTheStructuresItCouldStrike) {
  steps(1);
  MatchSession& s = session();
  ASSERT_TRUE(s.local_realm);
  const u16 me = *s.local_realm;
  const u16 other = me == 1 ? 2 : 1;
  const render::Vec3 t = w().camera.target;
  const u32 tile = static_cast<u32>(t.z) * s.match.map->width + static_cast<u32>(t.x);
  const u32 city = sim::unit_id_of(s.match, sim::testing::put_structure(s.match, other, sim::UnitKind::City, tile));
  sim::testing::put_structure(s.match, me, sim::UnitKind::City, tile + 1);
  struct Case {
    const char* what;
    u8 tool;
    bool laser;
    bool marked;
  };
  const Case cases[] = {{"the laser aim with a laser in orbit", TOOL_LASERS, true, true},
                        {"the propaganda aim", TOOL_JAM, true, true},
                        {"nothing to strike from: no laser, no Wanderburg", TOOL_LASERS, false, false},
                        {"the build tool", TOOL_BUILD, true, false}};
  const u32 laser = sim::testing::put_satellite(s.match, me, sim::SatKind::Laser, t.x, t.z);
  for (const Case& k : cases) {
    s.match.units[laser].alive = k.laser;
    s.controls.tool = {k.tool, 0};
    feed_view(w());
    const std::set<u32> expected = k.marked ? std::set<u32>{city} : std::set<u32>{};
    std::set<u32> hostile;
    for (const u32 id : s.view.marked_units)
      if (s.match.units[sim::unit_slot_index(s.match, id).slot].owner != me) hostile.insert(id);
    EXPECT_EQ(hostile, s.view.marked_units) << k.what << ": never one of the player's own";
    EXPECT_EQ(s.view.marked_units.contains(city), k.marked) << k.what;
  }
}

// A strike that breaks an alliance waits for its second click: the target
// marker stands on its tile while that click would launch it (the same bomb
// armed, less than 6 s on) and goes with it.
TEST_F(WindowMatch, TheTargetMarkerHoldsTheStrikeThatWaitsForItsSecondClick) {
  steps(1);
  MatchSession& s = session();
  const u32 mw = s.match.map->width;
  const u32 tile = 12 * mw + 34;
  const f64 now = w().frame.seconds;
  struct Case {
    const char* what;
    ArmedTool tool;
    std::optional<view::BombAim> aim;
    bool marked;
  };
  const Case cases[] = {{"the aim held", {TOOL_BOMB, 1}, view::BombAim{tile, 1, now - 1.0}, true},
                        {"six seconds on", {TOOL_BOMB, 1}, view::BombAim{tile, 1, now - 6.0}, false},
                        {"another bomb armed", {TOOL_BOMB, 2}, view::BombAim{tile, 1, now - 1.0}, false},
                        {"the bomb put away", {TOOL_NONE, 0}, view::BombAim{tile, 1, now - 1.0}, false},
                        {"no aim", {TOOL_BOMB, 1}, std::nullopt, false}};
  for (const Case& k : cases) {
    s.controls.tool = k.tool;
    s.controls.bomb_aim = k.aim;
    feed_view(w());
    if (k.marked)
      EXPECT_EQ(s.view.marks.target, (std::pair{34.5f, 12.5f})) << k.what;
    else
      EXPECT_FALSE(s.view.marks.target) << k.what;
  }
}

// A rising text reaches the HUD's label painter as a label of the rising kind
// at its place, after the world's boxed tags.
TEST_F(WindowMatch, ARisingTextIsPaintedAsARisingLabel) {
  steps(1);
  MatchSession& s = session();
  s.screen.world_tags = {{.kind = hud::WorldTag::Hub{}, .x = 5, .y = 6}};
  s.screen.rising_texts = {{"gg", 300.0f, 200.0f, 0.5f}};
  hud::HudActions actions;
  HudEnvLists lists;
  const hud::HudPassEnv env = hud_env_of(w().hud, actions, &s, {w().camera, 960, 540, 2.0f, 1.0f}, lists);
  ASSERT_EQ(env.world_tags.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<hud::WorldTag::Hub>(env.world_tags[0].kind));
  const auto* text = std::get_if<hud::WorldTag::Floating>(&env.world_tags[1].kind);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "gg");
  EXPECT_EQ(std::pair(env.world_tags[1].x, env.world_tags[1].y), std::pair(150.0f, 100.0f)) << "pixels into points";
}

// The structure tags stand 1.2 unit scales over the ground. Nearer than 460
// all of them; from there on only the silos and SAM launchers while the nuke
// aim is armed, the marked units while the laser is aimed, and the contested
// airports once the far fade passes 0.99 (about 644).
TEST_F(WindowMatch, TheStructureTagsThinOutOnTheFarMap) {
  struct Far {
    f32 distance;
    bool nuke_aim, wide;
    FarTags tags;
  };
  for (const Far& f : {Far{459.9f, false, false, {.all = true}}, Far{300.0f, true, true, {.all = true}},
                       Far{460.0f, false, false, {}}, Far{600.0f, true, false, {.weapons = true}},
                       Far{643.0f, false, true, {.marked = true}}, Far{645.0f, false, false, {.contested_airports = true}},
                       Far{900.0f, true, true, {.weapons = true, .marked = true, .contested_airports = true}}})
    EXPECT_EQ(far_tags(f.distance, f.nuke_aim, f.wide), f.tags) << f.distance;

  steps(1);
  MatchSession& s = session();
  const render::Vec3 t = w().camera.target;
  const u32 tile = static_cast<u32>(t.z) * s.match.map->width + static_cast<u32>(t.x);
  const auto id = [&](sim::UnitKind kind) {
    return sim::unit_id_of(s.match, sim::testing::put_structure(s.match, 1, kind, tile));
  };
  const u32 silo = id(sim::UnitKind::MissileSilo), sam = id(sim::UnitKind::SamLauncher), city = id(sim::UnitKind::City),
            airport = id(sim::UnitKind::Airport);
  ASSERT_FALSE(sim::airport_contested(s.match, tile));
  s.view.structure_tags.clear();
  for (const u32 unit : {silo, sam, city, airport}) s.view.structure_tags.push_back({.unit = unit, .x = t.x, .z = t.z});
  s.view.marked_units = {city};
  const CameraView c = camera_view(w().camera, 960, 540);
  struct Case {
    const char* what;
    f32 distance;
    u8 tool;
    std::vector<u32> kept;
  };
  const Case cases[] = {
      {"near: every tag", 300, TOOL_NONE, {silo, sam, city, airport}},
      {"far, nothing armed", 500, TOOL_NONE, {}},
      {"far with the nuke aim", 500, TOOL_BOMB, {silo, sam}},
      {"far with the laser tool", 500, TOOL_LASERS, {city}},
      {"farthest: only contested airports", 800, TOOL_NONE, {}},
  };
  for (const Case& k : cases) {
    s.controls.tool = {k.tool, 0};
    layout_unit_tags(s, c, 960, 540, k.distance);
    std::vector<u32> kept;
    for (const hud::UnitMark& m : s.screen.unit_marks) kept.push_back(sim::unit_id_of(s.match, m.slot));
    EXPECT_EQ(kept, k.kept) << k.what;
  }
  // The player's laser satellite striking a place widens the far map as its tool does.
  s.controls.tool = {};
  ASSERT_TRUE(s.local_realm);
  sim::testing::put_satellite(s.match, *s.local_realm, sim::SatKind::Laser, t.x, t.z, sim::SatOrder::Hold{});
  layout_unit_tags(s, c, 960, 540, 500);
  EXPECT_TRUE(s.screen.unit_marks.empty()) << "a laser that holds";
  s.match.units.back().data.get_if<sim::UnitData::Satellite>()->order = sim::SatOrder::Tile{tile};
  layout_unit_tags(s, c, 960, 540, 500);
  ASSERT_EQ(s.screen.unit_marks.size(), 1u) << "a laser aimed at a place";
  EXPECT_EQ(sim::unit_id_of(s.match, s.screen.unit_marks[0].slot), city);

  layout_unit_tags(s, c, 960, 540, 300);
  ASSERT_FALSE(s.screen.unit_marks.empty());
  const render::Vec3 g = ground_point(s.view, t.x, t.z);
  const auto up = world_to_screen(c, {g.x, g.y + 1.2f * s.view.unit_scale, g.z});
  EXPECT_NEAR(s.screen.unit_marks[0].y, up->y, 1e-3f);
}

// The world-labels stage of the frame places the building paths' cues and tags
// on the screen for the HUD, with the window's camera, its size in interface
// points and the view's unit scale.
TEST_F(WindowMatch, TheWorldLabelsPlaceTheBuildingPathsCues) {
  steps(1);
  MatchSession& s = session();
  const render::Vec3 t = w().camera.target;
  const auto [pw, ph] = logical_window_size(w());
  ASSERT_GT(pw, 0u);
  // A label born now at the camera's target, and one far out of sight: the frame
  // turns them into cues, and the stage keeps the one on the screen. A frame of a
  // busy machine can outlast the label's 1.6 s, so it is given a few tries.
  for (int attempt = 0; attempt < 3 && s.screen.path_anchors.cues.empty(); ++attempt) {
    s.view.event_marks.labels = {
        {.kind = 7, .detail = 2, .value = 40.0, .x = t.x, .z = t.z, .born = w().frame.seconds, .tick = s.match.tick,
         .relation = 0},
        {.kind = 7, .detail = 3, .x = t.x + 5000.0f, .z = t.z, .born = w().frame.seconds, .tick = s.match.tick}};
    steps(1);
  }
  ASSERT_EQ(s.screen.path_anchors.cues.size(), 1u) << "the far cue is left out";
  const view::CueAnchor& cue = s.screen.path_anchors.cues[0];
  EXPECT_EQ(cue.mark.detail, 2u);
  EXPECT_EQ(cue.mark.relation, 0);
  EXPECT_DOUBLE_EQ(cue.mark.value, 40.0);
  const auto at = render::project_to_screen(w().camera, pw, ph, ground_point(s.view, t.x, t.z));
  ASSERT_TRUE(at);
  EXPECT_NEAR(cue.sx, at->x, 0.01f);
  EXPECT_NEAR(cue.sy, at->y, 0.01f);
  EXPECT_NEAR(cue.sx, pw / 2.0f, 1.0f) << "in interface points, not pixels";

  // A tag stands 1.6 unit scales above its ground point.
  s.view.event_marks.path_tags = {{.tile = 9, .x = t.x, .z = t.z, .owner = 1}};
  world_labels(w());
  ASSERT_EQ(s.screen.path_anchors.tags.size(), 1u);
  const render::Vec3 g = ground_point(s.view, t.x, t.z);
  const auto lifted =
      render::project_to_screen(w().camera, pw, ph, {t.x, std::max(g.y, 0.0f) + 1.6f * s.view.unit_scale, t.z});
  EXPECT_NEAR(s.screen.path_anchors.tags[0].sy, lifted->y, 0.01f);
  EXPECT_EQ(s.screen.path_anchors.tags[0].mark.tile, 9u);
}

// A build, bomb or warship key of a kind that the match switches off arms
// nothing; the advisor says "Not yet, Excellency." once, while it has nothing
// else to say.
TEST_F(WindowMatch, AToolKeyOfAKindTheMatchSwitchesOffGetsTheAdvisorsNotYetOnce) {
  steps(1);
  MatchSession& s = session();
  ASSERT_TRUE(s.local_realm);
  s.match.settings.disabled = {sim::UnitKind::City, sim::UnitKind::MissileSilo, sim::UnitKind::Warship};
  hud::story::StoryState& advisor = w().hud.story;
  ASSERT_TRUE(hud::story::remarks_idle(advisor));

  // Key 1 builds a City.
  push_key(SDL_SCANCODE_1, true);
  push_key(SDL_SCANCODE_1, false);
  steps(1);
  EXPECT_EQ(s.controls.tool, ArmedTool{});
  // The frame's story brings the waiting remark up at once, as the chip.
  ASSERT_TRUE(advisor.remark);
  EXPECT_TRUE(advisor.remarks.empty());
  EXPECT_EQ(std::get<hud::story::Line>(*advisor.remark).text, "Not yet, Excellency.");

  struct Key {
    u8 tool, argument;
  };
  for (const Key k : {Key{TOOL_BUILD, static_cast<u8>(sim::UnitKind::City)}, Key{TOOL_BOMB, 1}, Key{TOOL_WARSHIP, 0}}) {
    advisor = {};
    on_tool_key(w(), k.tool, k.argument);
    on_tool_key(w(), k.tool, k.argument);
    EXPECT_EQ(s.controls.tool, ArmedTool{}) << int{k.tool};
    EXPECT_EQ(advisor.remarks.size(), 1u) << "said once while the line waits";
    advisor.remark = advisor.remarks.front();
    advisor.remarks.clear();
    on_tool_key(w(), k.tool, k.argument);
    EXPECT_TRUE(advisor.remarks.empty()) << "nor while it is on screen";
  }

  // A kind the match allows is armed without a word.
  advisor = {};
  on_tool_key(w(), TOOL_BUILD, static_cast<u8>(sim::UnitKind::Port));
  EXPECT_EQ(s.controls.tool, (ArmedTool{TOOL_BUILD, static_cast<u8>(sim::UnitKind::Port)}));
  EXPECT_TRUE(hud::story::remarks_idle(advisor));
  // A player without a seat is refused before anything is said.
  s.controls.tool = ArmedTool{};
  s.match.players[*s.local_realm].seated = false;
  on_tool_key(w(), TOOL_BUILD, static_cast<u8>(sim::UnitKind::City));
  EXPECT_TRUE(hud::story::remarks_idle(advisor));
}


class WindowBuild : public WindowMatch {
 protected:
  // The surface can be read back only when a shot is asked for from the start.
  void SetUp() override {
    open({"--no-replay", "--spawn-seconds", "1", "--window-shot", (dir_ / "unused.png").string(), "--window-shot-frame",
          "1000000"});
  }
};

// A City built by a queued Build order stands where it was built, grows in, and
// shows in the window shot.
TEST_F(WindowBuild, ACityBuiltByAQueuedOrderGrowsInAndShowsInTheWindowShot) {
  MatchSession& s = session();
  run_past_spawn(2000);
  ASSERT_FALSE(s.match.spawn_phase);
  // The seat's realm, or the first realm holding land.
  std::optional<u16> realm = s.local_realm;
  for (const sim::Realm& r : s.match.players)
    if (!realm && r.id != 0 && r.alive && r.tiles > 20) realm = r.id;
  ASSERT_TRUE(realm);
  const sim::TileMap& map = *s.match.map;
  std::optional<u32> tile;
  for (u32 t = 0; t < map.tile_count() && !tile; ++t) {
    if (s.match.tile_owner[t] != *realm || !map.is_land(t) || s.match.tile_unit[t] != 0) continue;
    // Inside its land, two tiles from any other owner.
    bool inside = true;
    for (int dz = -2; dz <= 2 && inside; ++dz)
      for (int dx = -2; dx <= 2 && inside; ++dx) {
        const i64 x = i64{t % map.width} + dx, z = i64{t / map.width} + dz;
        inside = x >= 0 && z >= 0 && x < map.width && z < map.height &&
                 s.match.tile_owner[static_cast<usize>(z * map.width + x)] == *realm;
      }
    if (inside) tile = t;
  }
  ASSERT_TRUE(tile);
  const f32 x = static_cast<f32>(*tile % map.width) + 0.5f, z = static_cast<f32>(*tile / map.width) + 0.5f;
  w().camera.target = {x, 0.0f, z};
  w().camera.distance = 40.0f;
  steps(2);
  const Shot before = shot(dir_ / "before.png");

  s.match.players[*realm].gold = 1e9;
  s.pending.push_back({*realm, sim::actions::Build{sim::UnitKind::City, *tile}});
  auto city = [&]() -> const render::Instance* {
    for (const render::Instance& i : s.view.instances)
      if ((i.mesh == render::mesh_number(render::Mesh::City) || i.mesh == render::mesh_number(render::Mesh::Hamlet)) &&
          std::abs(i.position.x - x) < 0.01f && std::abs(i.position.z - z) < 0.01f)
        return &i;
    return nullptr;
  };
  for (int i = 0; i < 600 && city() == nullptr; ++i) steps(1);
  ASSERT_NE(city(), nullptr) << "the City stands on its tile";
  const f32 full = s.view.unit_scale;
  EXPECT_LT(city()->scale, full) << "it grows in";
  for (int i = 0; i < 600 && city()->scale < full; ++i) steps(1);
  EXPECT_FLOAT_EQ(city()->scale, full);

  const Shot after = shot(dir_ / "after.png");
  ASSERT_EQ(before.width, after.width);
  const auto place = ground_to_screen(s.view, camera_view(w().camera, w().surface_config.width, w().surface_config.height), x, z);
  ASSERT_TRUE(place);
  int changed = 0;
  for (int dy = -10; dy <= 10; ++dy)
    for (int dx = -10; dx <= 10; ++dx) {
      const int px = static_cast<int>(place->x) + dx, py = static_cast<int>(place->y) + dy;
      if (px < 0 || py < 0 || px >= after.width || py >= after.height) continue;
      const auto a = before.at(px, py), b = after.at(px, py);
      for (usize c = 0; c < 3; ++c)
        if (std::abs(int{a[c]} - int{b[c]}) > 8) {
          ++changed;
          break;
        }
    }
  EXPECT_GT(changed, 20) << "the City in the window shot";
}


// With the detailed meshes, a bot match zoomed onto a front shows the squads of
// both realms along it in their colours.
// The fronts of a bot match in the window, with the high mesh set and with the
// default one (the low set on llvmpipe, whose figure, flash and smoke meshes are
// empty and which drops the fronts' gunfire lines).
struct FrontShot {
  const char* name;
  std::vector<std::string> quality;
  bool detailed;  // the high meshes, once built
  const char* picture;
};
void PrintTo(const FrontShot& shot, std::ostream* out) { *out << shot.name; }

class WindowFronts : public WindowBuild, public ::testing::WithParamInterface<FrontShot> {
 protected:
  void SetUp() override {
    std::vector<std::string> args{"--no-replay", "--spawn-seconds", "1", "--window-shot", (dir_ / "unused.png").string(),
                                  "--window-shot-frame", "1000000"};
    args.insert(args.end(), GetParam().quality.begin(), GetParam().quality.end());
    open(std::move(args));
  }
};

TEST_P(WindowFronts, SquadsOfBothRealmsStandAlongAFrontInTheWindowShot) {
  MatchSession& s = session();
  run_past_spawn(2000);
  ASSERT_FALSE(s.match.spawn_phase);
  // Two neighbouring realms go to war: the first realm that borders another attacks it
  // with plenty of troops.
  const sim::TileMap& map = *s.match.map;
  std::optional<std::pair<u16, u32>> order;
  auto find_border = [&] {
    for (u32 t = 0; t < map.tile_count() && !order; ++t) {
      const u16 a = s.match.tile_owner[t];
      if (a == 0 || !map.is_land(t) || t % map.width + 1 >= map.width) continue;
      const u16 b = s.match.tile_owner[t + 1];
      if (b != 0 && b != a && map.is_land(t + 1)) order = {a, t + 1};
    }
  };
  // The waits end as soon as their state is reached.
  for (int i = 0; i < 4000 && !order; ++i) {
    tick_steps(25);
    find_border();
  }
  ASSERT_TRUE(order) << "two realms share a border";
  auto war = [&]() -> const sim::AttackState* {
    for (const sim::AttackState& a : s.match.attacks) {
      if (!a.finished && a.attacker == order->first && a.target != 0 && a.front.size() >= 4 &&
          s.view.attack_fronts.contains(a.id))
        return &a;
    }
    return nullptr;
  };
  for (int i = 0; i < 6000 && war() == nullptr; ++i) {
    if (i % 50 == 0) {
      s.match.players[order->first].troops = 1e6;
      s.pending.push_back({order->first, sim::actions::Attack{order->second}});
    }
    tick_steps(1);
  }
  const sim::AttackState* attack = war();
  ASSERT_NE(attack, nullptr) << "the attack runs";
  const u16 attacker = attack->attacker, target = attack->target;
  const u32 id = attack->id;
  std::set<u16> realms;
  for (int i = 0; i < 400; ++i) {
    const auto centre = s.view.attack_fronts.find(id);
    if (centre == s.view.attack_fronts.end()) break;
    w().camera.target = {centre->second.first, 0.0f, centre->second.second};
    w().camera.distance = 60.0f;
    w().camera_motion.zoom_target.reset();
    steps(1);
    realms.clear();
    for (const view::FrontSquad& q : s.view.fronts.squads) realms.insert(q.realm);
    if (realms.contains(attacker) && realms.contains(target) && s.view.fronts.squads.size() >= 4) break;
  }
  ASSERT_TRUE(realms.contains(attacker) && realms.contains(target)) << "squads on both sides";
  // The figures are instances of the squad meshes in the realms' colours (drawn
  // as nothing with the low set).
  std::map<u16, u32> figures;
  for (const render::Instance& i : s.view.instances) {
    if (i.mesh != render::mesh_number(render::Mesh::Infantry) && i.mesh != render::mesh_number(render::Mesh::Tank) &&
        i.mesh != render::mesh_number(render::Mesh::Artillery))
      continue;
    for (const u16 r : {attacker, target}) {
      const auto c = ui::realm_colour(s.match.players[r]);
      if (std::abs(i.colour[0] - c[0]) < 1e-4f && std::abs(i.colour[1] - c[1]) < 1e-4f) figures[r] += 1;
    }
  }
  EXPECT_GT(figures[attacker], 0u);
  EXPECT_GT(figures[target], 0u);
  EXPECT_EQ(s.view.detailed_models, GetParam().detailed);
  const Shot front = shot(render::test::picture_dir("window") / GetParam().picture);
  EXPECT_GT(front.width, 0);
}

INSTANTIATE_TEST_SUITE_P(MeshSets, WindowFronts,
                         ::testing::Values(FrontShot{"High", {"--quality", "high"}, true, "window_fronts_high.png"},
                                           FrontShot{"Default", {}, false, "window_fronts_low.png"}),
                         [](const ::testing::TestParamInfo<FrontShot>& i) { return std::string(i.param.name); });

// A campaign chapter on a real match, attached as the campaign driver attaches
// it, with a spawn phase of one second so that the chapter's ticks come after it.
class WindowCampaign : public WindowMatch {
 protected:
  void SetUp() override { open({"--no-replay", "--spawn-seconds", "1"}); }
  hud::campaign::CampaignRun& attach(const char* fixture) {
    std::ifstream in(std::string(WQ_TEST_DATA) + "/campaign/" + fixture, std::ios::binary);
    const Result<game::Mission> mission = game::read_mission(std::string{std::istreambuf_iterator<char>(in), {}});
    EXPECT_TRUE(mission) << mission.error().message();
    progress_ = *platform::roaming_dir() / "campaign.json";
    w().hud.mission_run = std::make_shared<hud::campaign::CampaignRun>(
        hud::campaign::start_campaign_run(mission.value_or(game::Mission{}), false, false, progress_));
    hud::campaign::begin_campaign_story(*w().hud.mission_run, w().hud.story);
    return *w().hud.mission_run;
  }
  // The window's match advance, one tick at a time, until the match's tick,
  // and the last tick's work the window puts off to the next frame: its HUD
  // digest, where the chapter takes its step.
  void advance_to(u32 tick) {
    MatchSession& s = session();
    const AdvanceServices services{&w().hud, nullptr};
    while (s.match.tick < tick) {
      s.tick_clock = 0;
      advance_match(s, TICK_SECONDS, 0, 0, services);
    }
    while (s.deferred) run_deferred_tick_work(s, services);
  }
  std::vector<std::string> remarks() {
    std::vector<std::string> out;
    for (const hud::story::StoryItem& i : w().hud.story.remarks) out.push_back(std::get<hud::story::Line>(i).text);
    return out;
  }
  std::string progress_text() {
    std::ifstream in(progress_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path progress_;
};

TEST_F(WindowCampaign, AChapterHoldsBackOrdersSpeaksAndIsDecided) {
  run_past_spawn(200);
  MatchSession& s = session();
  ASSERT_FALSE(s.match.spawn_phase);
  ASSERT_LT(s.match.tick, 48u) << "the chapter's ticks come after the spawn phase";
  ASSERT_TRUE(s.local_realm);
  hud::campaign::CampaignRun& run = attach("attack_lesson.json");
  advance_to(s.match.tick + 1);  // the first lesson step begins
  ASSERT_EQ(run.lesson.phase, 2);

  // A Build on the player's own land is removed before the tick sees it.
  const u16 me = *s.local_realm;
  std::optional<u32> tile;
  for (u32 t = 0; t < s.match.map->tile_count() && !tile; ++t)
    if (s.match.tile_owner[t] == me && s.match.map->is_land(t) && s.match.tile_unit[t] == 0) tile = t;
  ASSERT_TRUE(tile);
  s.match.players[me].gold = 1e9;
  s.pending.push_back({me, sim::actions::Build{sim::UnitKind::City, *tile}});
  advance_to(s.match.tick + 1);
  EXPECT_TRUE(s.pending.empty());
  EXPECT_EQ(s.match.tile_unit[*tile], 0u) << "no City was built";
  EXPECT_EQ(remarks(), std::vector<std::string>{std::string(hud::campaign::REFUSAL_LINES[0])});
  EXPECT_EQ(run.lesson.nag, 1u);

  // The trigger speaks at its second.
  advance_to(49);
  EXPECT_EQ(remarks().size(), 1u);
  advance_to(50);
  EXPECT_EQ(remarks().back(), "Five glorious seconds.");

  // The chapter is decided at its tick and recorded.
  advance_to(119);
  EXPECT_EQ(run.outcome, 2);
  advance_to(120);
  ASSERT_EQ(run.outcome, 0);
  EXPECT_EQ(run.decided, 120u);
  EXPECT_EQ(progress_text(),
            "{\n"
            "  \"version\": 1,\n"
            "  \"missions\": {\n"
            "    \"ch1\": {\n"
            "      \"done\": true,\n"
            "      \"medals\": [\n"
            "        \"Order of the First Decree\"\n"
            "      ],\n"
            "      \"best_ticks\": 120,\n"
            "      \"tries\": 0\n"
            "    }\n"
            "  },\n"
            "  \"seen_finale\": false,\n"
            "  \"skip_tutorials\": false,\n"
            "  \"story_speed\": \"normal\"\n"
            "}\n");
  ASSERT_FALSE(w().hud.story.entries.empty());
  const auto* card = std::get_if<hud::story::EndCard>(&w().hud.story.entries.back().item);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->title, "Chapter 1 won");
  EXPECT_EQ(card->body, "The First Decree, in 0:12. 1 medal.");
  ASSERT_EQ(card->options.size(), 3u);
  EXPECT_EQ(hud::story::end_choice_label(card->options[1]), "Keep playing");
  w().hud.story.answer = 1;
  EXPECT_EQ(hud::campaign::campaign_outcome_step(run, w().hud.story), std::nullopt);
  EXPECT_EQ(run.phase, 6);
  advance_to(125);
  EXPECT_EQ(run.decided, 120u) << "the run does nothing more";
}

TEST_F(WindowCampaign, AHoldOutLostAfter137TicksRecordsItsThirteenSeconds) {
  run_past_spawn(200);
  hud::campaign::CampaignRun& run = attach("last_stand.json");
  advance_to(137);
  ASSERT_EQ(run.outcome, 1);
  const game::CampaignProgress p = game::read_campaign_progress(progress_);
  ASSERT_TRUE(p.missions.contains("stand"));
  EXPECT_EQ(p.missions.at("stand").held_secs, 13u);
  EXPECT_TRUE(p.missions.at("stand").done);
  for (const hud::story::StoryEntry& e : w().hud.story.entries)
    EXPECT_FALSE(std::holds_alternative<hud::story::EndCard>(e.item)) << "no end card";
  EXPECT_TRUE(run.end_choices.empty());
}

// The last chapter's end plays the closing film over the held match: held
// Esc skips to the epitaph, Enter completes and leaves it, and the film's end
// marks it seen and shows the campaign page.
TEST_F(WindowCampaign, TheLastChaptersEndPlaysTheClosingFilm) {
  run_past_spawn(200);
  hud::campaign::CampaignRun& run = attach("last_stand.json");
  advance_to(137);
  ASSERT_EQ(run.outcome, 1);
  // What the engine is told from here on, as the audio trace writes it.
  const fs::path heard_path = progress_.parent_path() / "film_sound.txt";
  ASSERT_TRUE(write_audio_trace_header(w().audio, heard_path));
  // The hold-out's closing cards are read with Enter; then the interface asks for the film.
  for (int i = 0; i < 80 && !w().hud.cutscene; ++i) {
    if (!w().hud.story.entries.empty()) {
      push_key(SDL_SCANCODE_RETURN, true);
      push_key(SDL_SCANCODE_RETURN, false);
    }
    steps(1);
  }
  ASSERT_TRUE(w().hud.cutscene) << log_.text();
  EXPECT_THAT(log_.text(), ::testing::HasSubstr("bunker: 1 medals, held "));
  EXPECT_THAT(log_.text(), ::testing::HasSubstr(" s, own song false"));
  EXPECT_TRUE(w().paused) << "the match stays held";
  EXPECT_FALSE(w().audio.engine.hard_muted);
  {
    const auto renders = w().audio.engine.music_renders.read();
    for (const std::string_view piece : {"party_of_one", "music_box", "music_box_daylight"})
      EXPECT_TRUE(renders->contains(piece)) << piece << " is asked for as the film starts";
  }
  // The epitaph asks for its piece when it starts, and nothing waits for a
  // render: on a slow machine the piece must be ready before the film gets there.
  const auto rendered = [this](std::string_view piece) {
    const auto renders = w().audio.engine.music_renders.read();
    const auto found = renders->find(piece);
    return found != renders->end() && found->second->get() != nullptr;
  };
  const auto asked = std::chrono::steady_clock::now();
  while (!rendered("music_box") && std::chrono::steady_clock::now() - asked < std::chrono::minutes(3))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(rendered("music_box"));
  hud::campaign::CutscenePlayer& player = w().hud.cutscene->player;
  for (int i = 0; i < 25; ++i) step_campaign_scene(w(), 0.25f);
  ASSERT_EQ(player.current, 1u) << "the bunker";
  {
    // The bunker opens on the muffled boom of its first phrase.
    std::ifstream in(heard_path, std::ios::binary);
    const std::string heard{std::istreambuf_iterator<char>(in), {}};
    EXPECT_THAT(heard, ::testing::HasSubstr(" play boom 0.55 pan0.00 x0.55 v0 muffled bunker")) << heard;
  }

  // Escape held to the last moment of its hold skips on the next frame.
  push_key(SDL_SCANCODE_ESCAPE, true);
  for (int i = 0; i < 40 && player.current == 1; ++i) {
    player.esc_hold = std::max(player.esc_hold, 0.5999f);
    steps(1);
  }
  ASSERT_EQ(player.current, 3u) << "the epitaph";
  push_key(SDL_SCANCODE_ESCAPE, false);
  for (int i = 0; i < 40 && !(w().audio.engine.music && w().audio.engine.music->name == "music_box"); ++i) steps(1);
  ASSERT_TRUE(w().audio.engine.music);
  EXPECT_EQ(w().audio.engine.music->name, "music_box");

  // Enter completes the typed card, and once it is complete leaves it.
  const f64 typed = player.segments[3].duration;
  for (int i = 0; i < 40 && player.time < typed; ++i) {
    push_key(SDL_SCANCODE_RETURN, true);
    push_key(SDL_SCANCODE_RETURN, false);
    steps(1);
  }
  EXPECT_EQ(player.current, 3u) << "completed, still shown";
  for (int i = 0; i < 40 && player.current == 3; ++i) {
    push_key(SDL_SCANCODE_RETURN, true);
    push_key(SDL_SCANCODE_RETURN, false);
    steps(1);
  }
  EXPECT_EQ(player.current, 4u) << "left for the credits";

  // Back ends the film from the credits: the page, and the finale seen.
  ASSERT_TRUE(apply_hud_action(w(), hud::hud_action::Back{}));
  for (int i = 0; i < 40 && w().hud.cutscene; ++i) steps(1);
  EXPECT_FALSE(w().hud.cutscene);
  EXPECT_FALSE(w().session);
  EXPECT_EQ(w().hud.menu_page, 4);
  EXPECT_TRUE(game::read_campaign_progress(progress_).seen_finale);
}

}  // namespace
}  // namespace wq::app
