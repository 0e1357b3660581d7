// The staged air scenes and the selected structure: their picks over small
// hand-built matches, where the printed lines and the picked units are known by
// construction, and the scenes in the capture run of this process.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wq_app/captures/air_scenes.h"
#include "wq_app/captures/capture_picks.h"
#include "wq_app/captures/capture_run.h"
#include "wq_app/captures/capture_world.h"
#include "wq_app/testing/window_fixture.h"
#include "wq_app/tests/capture_suite.h"
#include "wq_render/camera.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_view/view.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::app::air_scene_tests {
namespace {

using sim::testing::give_tile;
using sim::testing::hand_built_match;
using sim::testing::tile_at;

// A world around a hand-built match with no renderer: for the scenes that
// touch only the match and the camera.
struct AirWorld {
  CaptureWorld w;
  std::vector<std::string> said;
  AirWorld(sim::Match m, f32 x, f32 z) {
    w.session = std::make_unique<MatchSession>(std::move(m), view::View{}, std::nullopt);
    w.camera.target = {x, 0, z};
    w.out = [this](std::string_view l) { said.emplace_back(l); };
  }
};

u32 put_structure(sim::Match& m, sim::UnitKind kind, u16 owner, u32 tile, u32 level = 1) {
  return sim::create_unit(m, kind, owner, tile, sim::UnitData{sim::unit_data::Structure{.level = level}});
}

void put_wings(sim::Match& m, u16 owner, u32 home, u32 count) {
  for (u32 i = 0; i < count; ++i)
    sim::create_unit(m, sim::UnitKind::Fighter, owner, home, sim::UnitData{sim::unit_data::Fighter{.home = home}});
}

TEST(StagedAirScenes, TheDogfightsSecondRealm) {
  struct Case {
    const char* what;
    u16 realms;
    std::vector<u16> dead, unseated;
    u16 rival;
  };
  const Case cases[] = {
      {"realm 1 alone: realm 2 all the same", 1, {}, {}, 2},
      {"the first after realm 1", 4, {}, {}, 2},
      {"a dead realm 2 is passed over", 4, {2}, {}, 3},
      {"an unseated one too", 4, {2}, {3}, 4},
      {"realm 1's own seat never counts", 3, {2, 3}, {}, 2},
  };
  for (const Case& c : cases) {
    sim::Match m = hand_built_match(8, 8, c.realms);
    for (const u16 r : c.dead) m.players[r].alive = false;
    for (const u16 r : c.unseated) m.players[r].seated = false;
    EXPECT_EQ(dogfight_rival(m), c.rival) << c.what;
  }
}

TEST(StagedAirScenes, TwoFlightsOnACollisionCourseAndTheirStateKept) {
  AirWorld a(hand_built_match(40, 40, 3), 10.4f, 20.0f);
  stage_dogfight(a.w);
  EXPECT_THAT(a.said, ::testing::ElementsAre("staged a dogfight at (10,20)"));
  const sim::Match& m = a.w.match();
  ASSERT_EQ(a.w.staged_flights.size(), 2u);
  struct Want {
    u16 owner;
    f64 x, z, to_x, to_z;
    u32 planes;
  };
  const Want want[] = {{1, 10.4 - 4.5, 18.5, 10.4 + 4.5, 21.5, 8}, {2, 10.4 + 4.5, 21.5, 10.4 - 4.5, 18.5, 6}};
  for (usize i = 0; i < 2; ++i) {
    const StagedFlight& f = a.w.staged_flights[i];
    ASSERT_LT(f.slot, m.units.size());
    const sim::Unit& u = m.units[f.slot];
    EXPECT_EQ(u.kind, sim::UnitKind::Fighter);
    EXPECT_EQ(u.owner, want[i].owner);
    EXPECT_TRUE(u.alive);
    const auto* wing = u.data.get_if<sim::unit_data::Fighter>();
    ASSERT_NE(wing, nullptr);
    EXPECT_EQ(*wing, f.state);
    EXPECT_FLOAT_EQ(static_cast<f32>(wing->x), static_cast<f32>(want[i].x));
    EXPECT_DOUBLE_EQ(wing->y, want[i].z);
    EXPECT_FLOAT_EQ(static_cast<f32>(wing->tx), static_cast<f32>(want[i].to_x));
    EXPECT_DOUBLE_EQ(wing->ty, want[i].to_z);
    EXPECT_EQ(wing->planes, want[i].planes);
    EXPECT_TRUE(std::holds_alternative<sim::FighterJob::Engage>(wing->job.value));
  }

  // A tick moved one and downed the other: both stand again as staged; a slot
  // past the list is passed over.
  sim::Match& live = a.w.match();
  const StagedFlight first = a.w.staged_flights[0], second = a.w.staged_flights[1];
  live.units[first.slot].data.get_if<sim::unit_data::Fighter>()->x += 3;
  live.units[second.slot].alive = false;
  std::vector<StagedFlight> flights = a.w.staged_flights;
  flights.push_back({static_cast<u32>(live.units.size()) + 5, {}});
  restore_unit_states(live, flights);
  EXPECT_EQ(*live.units[first.slot].data.get_if<sim::unit_data::Fighter>(), first.state);
  EXPECT_TRUE(live.units[second.slot].alive);
}

TEST(SelectedStructure, ThePickByFightersLevelAndId) {
  struct Case {
    const char* what;
    std::string name;
    bool at_peace;
    std::function<void(sim::Match&)> build;
    std::optional<u32> slot;
  };
  const auto front_at = [](sim::Match& m, u16 attacker, u16 target, u32 tile) {
    sim::AttackState a;
    a.id = static_cast<u32>(m.attacks.size()) + 1;
    a.attacker = attacker;
    a.target = target;
    a.troops = 50;
    a.front = {tile};
    m.attacks.push_back(a);
  };
  // On a 400 by 20 map, so that 150 tiles of reach fall short of its far end.
  const Case cases[] = {
      {"fewer fighters beat a lower level", "airport", false,
       [](sim::Match& m) {
         put_structure(m, sim::UnitKind::Airport, 1, tile_at(m, 100, 10), 3);
         put_structure(m, sim::UnitKind::Airport, 2, tile_at(m, 200, 10), 1);
         put_wings(m, 2, tile_at(m, 200, 10), 2);
         put_wings(m, 1, tile_at(m, 100, 10), 1);
       },
       0},
      {"equal fighters: the lower level, then the lower id", "AIRPORT", false,
       [](sim::Match& m) {
         put_structure(m, sim::UnitKind::Airport, 1, tile_at(m, 100, 10), 2);
         put_structure(m, sim::UnitKind::Airport, 2, tile_at(m, 200, 10), 1);
         put_structure(m, sim::UnitKind::Airport, 2, tile_at(m, 300, 10), 1);
       },
       1},
      {"two words, any case", "missile SILO", false,
       [](sim::Match& m) {
         put_structure(m, sim::UnitKind::Airport, 1, tile_at(m, 100, 10), 5);
         put_structure(m, sim::UnitKind::MissileSilo, 3, tile_at(m, 200, 10), 1);
       },
       1},
      {"every seated, alive realm's, never a dead one's", "city", false,
       [](sim::Match& m) {
         put_structure(m, sim::UnitKind::City, 3, tile_at(m, 100, 10), 1);
         put_structure(m, sim::UnitKind::City, 2, tile_at(m, 200, 10), 4);
         m.players[2].alive = false;
       },
       0},
      {"a dead structure is no candidate", "city", false,
       [](sim::Match& m) { m.units[put_structure(m, sim::UnitKind::City, 1, tile_at(m, 100, 10))].alive = false; },
       std::nullopt},
      {"at peace: a front of its owner within its reach passes it over", "airport", true,
       [&](sim::Match& m) {
         put_structure(m, sim::UnitKind::Airport, 1, tile_at(m, 50, 10), 3);
         put_structure(m, sim::UnitKind::Airport, 1, tile_at(m, 380, 10), 1);
         front_at(m, 2, 1, tile_at(m, 100, 10));
       },
       1},
      {"at peace: fronts of others, a claim of free land and an ended attack do not count", "airport", true,
       [&](sim::Match& m) {
         put_structure(m, sim::UnitKind::Airport, 1, tile_at(m, 50, 10), 1);
         put_structure(m, sim::UnitKind::Airport, 1, tile_at(m, 380, 10), 3);
         front_at(m, 2, 3, tile_at(m, 60, 10));
         front_at(m, 1, 0, tile_at(m, 60, 10));
         front_at(m, 1, 2, tile_at(m, 60, 10));
         m.attacks.back().finished = true;
       },
       0},
      {"at peace, no attack at all: every airport stays", "airport", true,
       [](sim::Match& m) { put_structure(m, sim::UnitKind::Airport, 1, tile_at(m, 50, 10), 3); }, 0},
  };
  for (const Case& c : cases) {
    sim::Match m = hand_built_match(400, 20, 3);
    c.build(m);
    EXPECT_EQ(pick_unit_by_kind_name(m, c.name, c.at_peace), c.slot) << c.what;
  }
}

// ---- the scenes in the capture run of this process (switzerland at 16x, few
// bots, small pictures), as the executable runs them

struct AirRun {
  Result<void> result;
  std::vector<std::string> lines;
  u32 tick = 0;
  std::vector<sim::Unit> units;  // as drawn
  std::optional<u32> selected;
  std::optional<u32> hud_selected;  // the selection whose card the HUD draws
  std::vector<StagedFlight> flights;
  std::optional<u16> hud_player;
  render::Camera camera;
  test_support::Shot shot;
  std::string all() const { return ::testing::PrintToString(lines); }
};

class AirScenesRun : public test_support::CaptureSuite {
 protected:
  static AirRun air_run(const std::string& name, std::vector<std::string> more);
};

AirRun AirScenesRun::air_run(const std::string& name, std::vector<std::string> more) {
  AirRun r;
  const fs::path path = *dir_ / "out" / name;
  CaptureEnv env;
  env.out = [&](std::string_view l) { r.lines.emplace_back(l); };
  env.watch = [&](const CaptureWorld& w, std::string_view step) {
    if (step != "drawn") return;
    r.tick = w.match().tick;
    r.units = w.match().units;
    r.selected = w.selected_unit;
    r.hud_selected = w.session->controls.selected_unit;
    r.flights = w.staged_flights;
    r.hud_player = w.hud_player;
    r.camera = w.camera;
  };
  std::vector<std::string> args = {"--capture", path.string(), "--map",   "switzerland", "--res",  "16x",
                                   "--bots",    "4",           "--seed",  "7",           "--size", "320x180",
                                   "--ticks",   "60"};
  args.insert(args.end(), more.begin(), more.end());
  r.result = capture_run(test_support::options_of(args), path, env);
  r.shot = test_support::read_shot(path);
  return r;
}

// A staged scene leaves the camera's distance as the framing set it: the whole
// map's with no spot framed, the command line's with one.
TEST_F(AirScenesRun, AStagedSceneKeepsTheFramedDistance) {
  const AirRun plain = air_run("plain.png", {});
  ASSERT_TRUE(plain.result) << plain.result.error().chained();
  struct Case {
    std::vector<std::string> args;
    f32 distance;
  };
  const Case cases[] = {
      {{"--demo-dogfight"}, plain.camera.distance},
      {{"--demo-fortress"}, plain.camera.distance},
      {{"--focus", "300,175,250", "--demo-dogfight"}, 250.0f},
      {{"--focus", "300,175,250", "--demo-fortress"}, 250.0f},
  };
  for (const Case& c : cases) {
    const AirRun r = air_run("framed.png", c.args);
    ASSERT_TRUE(r.result) << r.result.error().chained();
    EXPECT_FLOAT_EQ(r.camera.distance, c.distance) << ::testing::PrintToString(c.args);
  }
  EXPECT_GT(plain.camera.distance, 250.0f) << "the whole map, seen from farther";
}

TEST_F(AirScenesRun, TheFlightsStandAsStagedOneTickOnAndTheSelectionSeatsItsOwner) {
  const AirRun r = air_run("air.png", {"--focus", "300,175,90", "--demo-dogfight", "--select-kind", "CITY",
                                       "--hud-as-player"});
  ASSERT_TRUE(r.result) << r.result.error().chained();
  ASSERT_THAT(r.lines, ::testing::Contains("staged a dogfight at (300,175)")) << r.all();
  EXPECT_EQ(r.tick, 60u + 40u + 1u) << "one tick for the staged flights";
  // Both flights stand as they were staged, the world around them one tick on.
  ASSERT_EQ(r.flights.size(), 2u);
  for (const StagedFlight& f : r.flights) {
    ASSERT_LT(f.slot, r.units.size());
    EXPECT_TRUE(r.units[f.slot].alive);
    EXPECT_EQ(r.units[f.slot].data, sim::UnitData{f.state});
  }
  // The selection: the highest City of the match (by level, then id), or
  // none, named as typed.
  EXPECT_EQ(r.selected, highest_unit_pick(r.units, "CITY"));
  if (!r.selected) {
    EXPECT_THAT(r.lines, ::testing::Contains("you own no CITY")) << r.all();
  } else {
    EXPECT_EQ(r.hud_player, r.units[*r.selected].owner);
  }
  EXPECT_EQ(r.hud_selected, r.selected) << "the HUD shows the card of the selected structure";
}

TEST_F(AirScenesRun, TheSelectedWanderburgIsTheSelectionWhoseCardTheHudDraws) {
  const AirRun r = air_run("hull.png", {"--demo-fortress", "--select-kind", "wanderburg", "--hud-as-player"});
  ASSERT_TRUE(r.result) << r.result.error().chained();
  ASSERT_TRUE(r.selected) << r.all();
  EXPECT_EQ(r.units[*r.selected].kind, sim::UnitKind::Fortress);
  EXPECT_EQ(r.hud_selected, r.selected) << "the Wanderburg panel opens over the capture";
}

}  // namespace
}  // namespace wq::app::air_scene_tests
