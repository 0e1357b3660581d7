// The frame's shared helpers in the window, over one staged match (held, so
// that nothing moves between the checks): an edge arrow toward the player's
// laser satellite out of view (and the captures' arrows toward a laser run's
// craft alone), the nukes in flight at the player marked, an
// armed Atom bomb over an enemy with two ready SAMs (discs, split line and the
// estimate's chip), Esc putting the armed tool away, and the shots of a
// Defense Post and of a Gotthard's gun drawn, and the alliance request box
// with Y answering its first row. Each step writes a shot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/demos.h"
#include "wq_app/window/projections.h"
#include "wq_app/window/session.h"
#include "wq_app/window/world.h"
#include "wq_hud/marks/sam_threat.h"
#include "wq_render/testing/gpu_test_util.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::app {
namespace {

using namespace test_support;

class WindowFrameHelpers : public WindowFixture {
 protected:
  void SetUp() override {
    start({"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay",
           "--spawn-seconds", "4", "--cultures", "off", "--window-shot", (dir_ / "unused.png").string(),
           "--window-shot-frame", "1000000"});
    steps(1);
    ASSERT_TRUE(w().session);
    ASSERT_TRUE(s().local_realm);
  }
  MatchSession& s() { return *w().session; }
  sim::Match& m() { return s().match; }
  u16 me() { return *s().local_realm; }
  Shot picture(const char* name) { return shot(render::test::picture_dir("window") / name); }

  void spawn() {
    start_ = open_land();
    const ui::Pos2 at = point_at(start_);
    push_pointer(SDL_MOUSEBUTTONDOWN, at);
    push_pointer(SDL_MOUSEBUTTONUP, at);
    steps(1);
    run_past_spawn();
    ASSERT_FALSE(m().spawn_phase);
    w().paused = true;
    m().settings.spawn_immunity_ticks = 0;
  }
  // A free tile of the realm's land.
  std::optional<u32> free_tile_of(u16 realm, u32 near, f64 within) {
    const sim::TileMap& map = *m().map;
    for (u32 t = 0; t < map.tile_count(); ++t)
      if (m().tile_owner[t] == realm && m().tile_unit[t] == 0 && map.is_land(t) &&
          sim::tile_distance(map, t, near) <= within)
        return t;
    return std::nullopt;
  }
  u32 start_ = 0;
};

// The demos' shots of one frame: the first in the demos' order is saved, and
// every one asked for is taken, so that none waits for a later frame.
TEST_F(WindowFrameHelpers, TheFirstDemoShotIsTakenAndEveryAskedShotGoes) {
  w().chat_demo = TimedDemo{.pending_shot = dir_ / "chat.png"};
  w().screens_demo = TimedDemo{.pending_shot = dir_ / "screens.png"};
  w().pages_demo = TimedDemo{};
  EXPECT_EQ(take_demo_shot(w()), std::optional(dir_ / "chat.png"));
  EXPECT_FALSE(w().chat_demo->pending_shot);
  EXPECT_FALSE(w().screens_demo->pending_shot);
  EXPECT_EQ(take_demo_shot(w()), std::nullopt);
  w().chat_demo.reset();
  w().screens_demo.reset();
  w().pages_demo.reset();
}

// A slow frame that finds several steps of the pages demo due at once runs
// them up to its first shot: the culture screen's picture is asked in that
// frame, and the card chosen and its own picture wait for the next, so that
// neither shot is lost to the other or shows the other's page.
TEST_F(WindowFrameHelpers, ASlowFrameRunsTheDemoStepsDueUpToTheirFirstShot) {
  const u8 page = w().hud.menu_page;
  w().pages_demo = TimedDemo{.started = 0.0, .next = 7};
  ui::RawInput raw;
  step_pages_demo(w(), 10.0, raw);
  EXPECT_EQ(w().pages_demo->next, 9u);
  ASSERT_TRUE(w().hud.culture_screen);
  EXPECT_EQ(w().hud.culture_screen->focus, std::nullopt) << "no card chosen yet";
  EXPECT_EQ(take_demo_shot(w()), std::optional(shot_path_with(dir_ / "unused.png", "culture")));
  step_pages_demo(w(), 10.0, raw);
  EXPECT_EQ(w().pages_demo->next, 11u);
  ASSERT_TRUE(w().hud.culture_screen);
  EXPECT_EQ(w().hud.culture_screen->focus, std::optional<usize>(2)) << "the card chosen";
  EXPECT_EQ(take_demo_shot(w()), std::optional(shot_path_with(dir_ / "unused.png", "culture_selected")));
  w().hud.culture_screen.reset();
  w().hud.menu_page = page;
  w().pages_demo.reset();
}

// Two satellites out of view, west and east: the window points at both, the
// captures only at the craft of a running orbital laser run that has its path
// (the other's run has none yet), and that craft's realm gets its beams
// highlighted. A picture too small for the two insets marks nothing.
TEST_F(WindowFrameHelpers, TheWindowMarksEverySatelliteTheCapturesOnlyALaserRunsCraft) {
  spawn();
  const sim::TileMap& map = *m().map;
  camera_over(start_, 40.0f);
  const f64 row = static_cast<f64>(start_ / map.width);
  u16 rival = 0;
  for (const sim::Realm& r : m().players)
    if (r.id != 0 && r.id != me()) rival = r.id;
  ASSERT_NE(rival, 0);
  const u32 craft = sim::testing::put_satellite(m(), me(), sim::SatKind::Laser, 1.0, row);
  const u32 other = sim::testing::put_satellite(m(), rival, sim::SatKind::Laser, map.width - 2.0, row);
  m().space->orbital_strikes.push_back(
      sim::Sweep{.owner = me(), .victim = rival, .satellite = craft, .from_high = true, .path = {start_}});
  m().space->orbital_strikes.push_back(sim::Sweep{.owner = rival, .victim = me(), .satellite = other, .from_high = true});
  steps(2);
  const u16 craft_id = static_cast<u16>(sim::unit_id_of(m(), craft));
  const u16 other_id = static_cast<u16>(sim::unit_id_of(m(), other));

  EXPECT_EQ(s().screen.marked_satellites, (std::set<u16>{craft_id, other_id})) << "the window: every satellite";
  ASSERT_EQ(s().screen.satellite_markers.size(), 2u);

  const u32 width = w().surface_config.width, height = w().surface_config.height;
  s().screen.laser_craft_markers.clear();
  s().view.orbit.marked_realms = {rival};
  place_laser_craft_marks(s(), w().camera, width, height, s().view.orbit.last_time);
  ASSERT_EQ(s().screen.laser_craft_markers.size(), 1u) << "the captures: the running laser's craft alone";
  const LaserCraftMarker mark = s().screen.laser_craft_markers.front();
  EXPECT_EQ(mark.arrow.satellite, craft_id);
  EXPECT_EQ(mark.realm, me());
  EXPECT_GT(std::abs(mark.arrow.angle), 2.1f) << "toward the west";
  const SatelliteEdgeMarker* west = nullptr;
  for (const SatelliteEdgeMarker& a : s().screen.satellite_markers)
    if (a.satellite == craft_id) west = &a;
  ASSERT_NE(west, nullptr);
  // The window's arrow toward it, placed a moment earlier in the frame.
  EXPECT_NEAR(mark.arrow.x, west->x, 1.0f);
  EXPECT_NEAR(mark.arrow.y, west->y, 1.0f);
  EXPECT_EQ(s().view.orbit.marked_realms, std::set<u16>{me()});

  const view::GroundHeight ground = [this](f32 x, f32 z) { return view::ground_height_at(s().view, x, z).y; };
  EXPECT_TRUE(laser_craft_marks(m(), s().view.orbit, ground, w().camera, 47, height, 0).empty());
  EXPECT_EQ(laser_craft_marks(m(), s().view.orbit, ground, w().camera, width, height, s().view.orbit.last_time).size(), 1u);
  m().units[craft].alive = false;
  EXPECT_TRUE(laser_craft_marks(m(), s().view.orbit, ground, w().camera, width, height, s().view.orbit.last_time).empty())
      << "a lost craft";
}

TEST_F(WindowFrameHelpers, MarkersAimThreatBackKeyAndShots) {
  spawn();
  const sim::TileMap& map = *m().map;

  // A laser satellite of the player's, far off to the west (the east edge at
  // that height lies under the clock panel): its edge arrow.
  camera_over(start_, 40.0f);
  const u32 sat = sim::testing::put_satellite(m(), me(), sim::SatKind::Laser, 1.0, static_cast<f64>(start_ / map.width));
  steps(2);
  const u16 sat_id = static_cast<u16>(sim::unit_id_of(m(), sat));
  EXPECT_TRUE(s().screen.marked_satellites.contains(sat_id));
  ASSERT_FALSE(s().screen.satellite_markers.empty());
  const SatelliteEdgeMarker arrow = s().screen.satellite_markers.front();
  const f32 width = static_cast<f32>(w().surface_config.width), height = static_cast<f32>(w().surface_config.height);
  EXPECT_TRUE(arrow.x == EDGE_INSET || arrow.x == width - EDGE_INSET || arrow.y == EDGE_INSET ||
              arrow.y == height - EDGE_INSET)
      << arrow.x << ", " << arrow.y;
  EXPECT_GT(std::abs(arrow.angle), 2.1f) << "toward the west";
  // The arrow is drawn there: sky blue just behind its tip.
  const Shot sky = picture("frame_helpers_satellite_arrow.png");
  ASSERT_EQ(sky.width, static_cast<int>(width));
  const auto [red, green, blue] = sky.at(static_cast<int>(arrow.x - 7.0f * std::cos(arrow.angle)),
                                static_cast<int>(arrow.y - 7.0f * std::sin(arrow.angle)));
  EXPECT_GT(blue, red) << "the arrow's blue";
  EXPECT_GT(blue, 180) << static_cast<int>(green) << " at " << arrow.x << ", " << arrow.y;
  // Feeding the view places the arrows for the frame's camera already, before
  // the pointer and the labels: the set of marked satellites follows the list.
  s().screen.satellite_markers.clear();
  s().screen.marked_satellites = {static_cast<u16>(sat_id + 1)};
  feed_view(w());
  ASSERT_FALSE(s().screen.satellite_markers.empty());
  EXPECT_EQ(s().screen.satellite_markers.front().satellite, sat_id);
  EXPECT_EQ(s().screen.marked_satellites, std::set<u16>{sat_id});

  // An enemy's land within reach and two of its ready SAMs beside the target.
  std::optional<u32> target;
  for (u32 t = 0; t < map.tile_count() && !target; ++t) {
    const u16 owner = m().tile_owner[t];
    if (owner != 0 && owner != me() && map.is_land(t) && sim::tile_distance(map, t, start_) > 15.0 &&
        sim::tile_distance(map, t, start_) < 80.0)
      target = t;
  }
  ASSERT_TRUE(target) << "no enemy land near the start";
  const u16 enemy = m().tile_owner[*target];
  std::erase_if(m().diplomacy->alliances, [&](const sim::Alliance& a) { return a.a == me() || a.b == me(); });
  for (int i = 0; i < 2; ++i) {
    const std::optional<u32> site = free_tile_of(enemy, *target, 12.0);
    ASSERT_TRUE(site);
    sim::testing::put_structure(m(), enemy, sim::UnitKind::SamLauncher, *site, 2);
  }
  const std::optional<u32> silo = free_tile_of(me(), start_, 6.0);
  ASSERT_TRUE(silo);
  sim::testing::put_structure(m(), me(), sim::UnitKind::MissileSilo, *silo);
  m().ready_rounds[*silo] = 10;
  m().players[me()].gold = 1e9;

  // Two nukes of the enemy in flight at the player, on hold in the air.
  for (int i = 0; i < 2; ++i) {
    sim::UnitData::Nuke n;
    n.kind = sim::NukeKind::Atom;
    n.target = start_ + static_cast<u32>(i);
    n.target_owner = me();
    n.x = static_cast<f64>(*target % map.width);
    n.y = static_cast<f64>(*target / map.width);
    n.launch_at = m().tick + 10'000;
    sim::testing::put_unit(m(), enemy, sim::UnitKind::Nuke, *target, n);
  }
  camera_over(start_, 120.0f);
  steps(1);
  u32 strikes = 0;
  for (const auto& [mark, at] : s().screen.strike_marks) {
    strikes += mark.count;
    EXPECT_EQ(mark.concern, 1);
  }
  EXPECT_EQ(strikes, 2u);
  picture("frame_helpers_incoming_strikes.png");

  // The Atom bomb armed over the enemy: discs, the split line and the chip.
  s().controls.tool = ArmedTool{TOOL_BOMB, 0};
  const std::optional<ui::Pos2> over = camera_over(*target, 150.0f);
  ASSERT_TRUE(over);
  push_pointer(SDL_MOUSEMOTION, *over);
  steps(2);
  const hud::SamThreatEstimate threat = hud::sam_threat_estimate(m(), me(), sim::NukeKind::Atom, *target);
  ASSERT_TRUE(std::holds_alternative<hud::AcceptedLaunch>(threat.verdict)) << std::get<std::string>(threat.verdict);
  ASSERT_TRUE(threat.chip);
  EXPECT_EQ(w().hud.bomb_aim_note, threat.chip);
  EXPECT_EQ(threat.chip->substr(0, 24), "crosses 2 ready SAMs \u00b7 ");
  EXPECT_EQ(std::ranges::count_if(s().view.marks.range_rings,
                                  [](const view::WorldMarks::RangeRing& r) { return r.colour == hud::SAM_DISC_READY; }),
            2);
  ASSERT_EQ(s().view.marks.order_paths.size(), 2u) << "the line is split where the first SAM can strike";
  EXPECT_EQ(s().view.marks.order_paths[1].colour, hud::FLIGHT_STRUCK);
  // The bomb's zones at the target, and its flight as the highlighted stretch.
  ASSERT_TRUE(s().view.marks.aim);
  EXPECT_EQ(s().view.marks.aim->kind, 0);
  EXPECT_FLOAT_EQ(s().view.marks.aim->x, threat.target[0]);
  EXPECT_FLOAT_EQ(s().view.marks.aim->z, threat.target[1]);
  EXPECT_EQ(s().view.marks.aim->colour, (std::array{hud::MARKER_FOE[0], hud::MARKER_FOE[1], hud::MARKER_FOE[2]}));
  ASSERT_TRUE(s().view.marks.stretch);
  EXPECT_FLOAT_EQ(s().view.marks.stretch->from_x, threat.from_to[0]);
  EXPECT_FLOAT_EQ(s().view.marks.stretch->to_z, threat.from_to[3]);
  EXPECT_FLOAT_EQ(s().view.marks.stretch->margin, threat.window);
  picture("frame_helpers_bomb_threat.png");

  // Esc puts the armed tool away first; the pause menu stays shut.
  push_key(SDL_SCANCODE_ESCAPE, true);
  push_key(SDL_SCANCODE_ESCAPE, false);
  steps(2);
  EXPECT_EQ(s().controls.tool.kind, TOOL_NONE);
  EXPECT_FALSE(w().hud.pause_open);
  EXPECT_FALSE(s().view.marks.aim) << "the bomb put away takes its marks";
  EXPECT_FALSE(s().view.marks.stretch);

  // A Defense Post's shell and burst, and a gun's shell and burst.
  const std::optional<u32> post_tile = free_tile_of(me(), start_, 6.0);
  ASSERT_TRUE(post_tile);
  sim::testing::put_post(m(), me(), *post_tile);
  const f32 tx = static_cast<f32>(*target % map.width) + 0.5f, tz = static_cast<f32>(*target / map.width) + 0.5f;
  view::EventMarks& marks = s().view.event_marks;
  marks.post_shells.push_back({.post = *post_tile, .x = tx, .z = tz, .tick = m().tick, .seed = 7, .shell = true});
  marks.post_shells.push_back({.post = *post_tile, .x = tx, .z = tz, .tick = m().tick, .seed = 8, .shell = false});
  // The gun's shots fly from a Gotthard raised on the player's land.
  const std::optional<u32> keep_tile = free_tile_of(me(), start_, 8.0);
  ASSERT_TRUE(keep_tile);
  sim::raise_stronghold(m(), me(), sim::KeepKind::Gotthard, *keep_tile);
  ASSERT_TRUE(sim::stronghold_of(m(), me()));
  const f32 fx = static_cast<f32>(*keep_tile % map.width) + 0.5f, fz = static_cast<f32>(*keep_tile / map.width) + 0.5f;
  const f32 now = s().view.orbit.last_time;
  s().view.gunfire.push_back({.from_x = fx, .from_z = fz, .to_x = tx, .to_z = tz, .born = now, .identity = 3, .gun = 1});
  // The burst's tracers leave 0.07 s apart and each flies 0.3 s: fired 0.15 s
  // before the last frame, at least two are in the air in the next one however
  // soon (or up to a third of a second late) it comes. The window's clock is
  // the wall's, so on a loaded machine both are fired again before a frame that
  // came later than that.
  s().view.gunfire.push_back(
      {.from_x = fx, .from_z = fz, .to_x = tx, .to_z = tz, .born = now - 0.15f, .identity = 4, .gun = 0});
  camera_over(start_, 90.0f);
  auto lines_of = [&](std::array<f32, 4> colour) {
    return std::ranges::count_if(s().view.lines, [&](const render::WorldLine& l) { return l.colour == colour; });
  };
  const std::array<f32, 4> tracer{1.0f, 0.86f, 0.45f, 0.9f};
  for (int attempt = 0; attempt < 5; ++attempt) {
    const f32 before = s().view.orbit.last_time;
    s().view.gunfire.end()[-2].born = before;
    s().view.gunfire.back().born = before - 0.15f;
    steps(1);
    if (lines_of(tracer) >= 2 || s().view.orbit.last_time - before <= 0.3f) break;
  }
  EXPECT_GE(lines_of({1.0f, 0.62f, 0.28f, 0.95f}), 1) << "a shell's trail";
  EXPECT_GE(lines_of(tracer), 2) << "tracers";
  EXPECT_GE(std::ranges::count_if(s().view.instances, [](const render::Instance& i) {
              return i.mesh == 35 && i.colour[3] == -2.4f;
            }),
            1)
      << "the gun shell's head";
  picture("frame_helpers_shots.png");

  // Two asks and a renewal: the request box near the top, and Y answering its first row.
  std::vector<u16> others;
  for (u16 r = 1; r < m().players.size() && others.size() < 3; ++r)
    if (r != me() && m().players[r].seated && m().players[r].alive) others.push_back(r);
  ASSERT_EQ(others.size(), 3u);
  sim::DiplomacyRecord& d = *m().diplomacy;
  d.alliance_requests.push_back({m().tick, others[0], me()});
  d.alliance_requests.push_back({m().tick > 200 ? m().tick - 200 : 0, others[1], me()});
  d.alliances.push_back({m().tick, m().tick + 900, me(), others[2]});
  d.renewal_requests.push_back({others[2], me(), m().tick});
  steps(2);
  const auto labelled = [&](std::string_view label) {
    return std::ranges::any_of(w().gui_pass.widgets, [&](const ui::WidgetReport& r) { return r.info.label == label; });
  };
  EXPECT_TRUE(labelled("Alliance asks \u00b7 3"));
  EXPECT_TRUE(labelled("Renew"));
  picture("frame_helpers_request_box.png");
  s().pending.clear();
  push_key(SDL_SCANCODE_Y, true);
  push_key(SDL_SCANCODE_Y, false);
  steps(1);
  ASSERT_EQ(s().pending.size(), 1u);
  EXPECT_EQ(s().pending[0].action, (sim::Action{sim::actions::AcceptAlliance{others[1]}}))
      << "the ask with the least time left comes first";
}

}  // namespace
}  // namespace wq::app
