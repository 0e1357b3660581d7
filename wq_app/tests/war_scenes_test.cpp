// The staged war scenes over small hand-built matches, where the printed lines
// and the picked tiles are known by construction: the jet crash and the SAM's
// shot at a cargo plane up to its first tick.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <limits>

#include "wq_app/captures/capture_run.h"
#include "wq_app/captures/capture_world.h"
#include "wq_app/testing/window_fixture.h"
#include "wq_app/tests/capture_suite.h"
#include "wq_app/captures/war_scenes.h"
#include "wq_app/cli/parser.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::app::war_scene_tests {
namespace {

using sim::testing::give_tile;
using sim::testing::hand_built_match;
using sim::testing::tile_at;

void add_scene_unit(sim::Match& m, sim::UnitKind kind, u16 owner, u32 tile, sim::UnitData data = sim::unit_data::Structure{}) {
  sim::Unit u;
  u.index = static_cast<u32>(m.units.size());
  u.kind = kind;
  u.owner = owner;
  u.tile = tile;
  u.data = std::move(data);
  m.units.push_back(std::move(u));
}

// All land but the columns left of `sea` (and nothing but sea when `sea` is the width).
sim::Match scene_match(u32 w, u32 h, u16 realms, u32 sea = 0) {
  sim::Match m = hand_built_match(w, h, realms);
  sim::TileMap map = *m.map;
  for (u32 t = 0; t < map.tile_count(); ++t)
    map.terrain[t] = map.x_of(t) < sea ? static_cast<u8>(map.terrain[t] & ~sim::LAND_BIT)
                                       : static_cast<u8>(map.terrain[t] | sim::LAND_BIT);
  m.map = std::make_shared<const sim::TileMap>(std::move(map));
  return m;
}

struct Staged {
  CaptureWorld w;
  std::vector<std::string> lines;
  explicit Staged(sim::Match m, f32 x, f32 z) {
    w.session = std::make_unique<MatchSession>(std::move(m), view::View{}, 1);
    w.camera.target = {x, 0, z};
    w.out = [this](std::string_view l) { lines.emplace_back(l); };
  }
};

Options scene_options(std::vector<std::string> args) {
  args.insert(args.begin(), {"--capture", "out.png"});
  auto parsed = parse_arguments(args);
  EXPECT_TRUE(parsed) << parsed.error().chained();
  return parsed ? std::get<Options>(*parsed) : Options{};
}

TEST(StagedJetCrash, TheSamTileAndTheRealm) {
  struct Case {
    const char* what;
    u32 sea;                                   // sea columns from the west
    std::vector<std::pair<u32, u32>> sams;     // columns and rows of live SAMs, in unit order
    bool all_dead;
    u32 sam_tile;
    u16 realm;
  };
  const u32 W = 100, H = 60;
  const auto at = [&](u32 x, u32 y) { return y * W + x; };
  const Case cases[] = {
      {"open sea, no SAM: tile 0", W, {}, false, 0, 1},
      {"no SAM: the first land of the ring (angle 0)", 0, {}, false, at(63, 30), 1},
      {"a SAM 39 off is taken", 0, {{89, 30}}, false, at(89, 30), 1},
      {"a SAM 40 off is not", 0, {{90, 30}}, false, at(63, 30), 1},
      {"of equals the first in the units", 0, {{50, 40}, {50, 20}, {40, 30}}, false, at(50, 40), 1},
      {"the nearer wins whatever its place", 0, {{50, 40}, {55, 30}}, false, at(55, 30), 1},
      {"every realm dead: realm 1", W, {}, true, 0, 1},
  };
  for (const Case& c : cases) {
    sim::Match m = scene_match(W, H, 3, c.sea);
    for (const auto& [x, y] : c.sams) add_scene_unit(m, sim::UnitKind::SamLauncher, 2, at(x, y));
    if (c.all_dead)
      for (usize r = 1; r < m.players.size(); ++r) m.players[r].alive = false;
    EXPECT_EQ(crash_sam_tile(m, at(50, 30), 50.5, 30.5), c.sam_tile) << c.what;
    EXPECT_EQ(crash_realm(m), c.realm) << c.what;
  }
  sim::Match m = scene_match(W, H, 3);
  m.players[1].alive = false;
  EXPECT_EQ(crash_realm(m), 2) << "the first living realm";
  EXPECT_EQ(crash_sam_tile(m, std::nullopt, 50.5, 30.5), at(63, 30)) << "no framed tile: the ring";
}

TEST(StagedJetCrash, TheOverlayAloneSeesTheTwoEvents) {
  sim::Match m = scene_match(100, 60, 2, 100);
  Staged s(std::move(m), 50.4f, 30.6f);
  stage_crash(s.w, scene_options({}));
  EXPECT_TRUE(s.lines.empty()) << "not asked";
  EXPECT_TRUE(s.w.view().wings.wrecks.empty());

  stage_crash(s.w, scene_options({"--demo-crash"}));
  EXPECT_THAT(s.lines, ::testing::ElementsAre("staged a SAM shoot-down at (50,31)"));
  const view::Wings& wings = s.w.view().wings;
  ASSERT_EQ(wings.missiles.size(), 1u);
  EXPECT_EQ(wings.missiles[0].from.x, 0.5f) << "from tile 0 over open sea";
  EXPECT_EQ(wings.missiles[0].hit, 1);
  ASSERT_EQ(wings.wrecks.size(), 1u);
  EXPECT_FLOAT_EQ(wings.wrecks[0].at.x, 50.4f);
  EXPECT_FLOAT_EQ(wings.wrecks[0].at.z, 30.6f);
  EXPECT_EQ(wings.wrecks[0].owner, 1);
  EXPECT_TRUE(s.w.match().events.empty()) << "never the match's events";
  EXPECT_TRUE(s.w.hud.feed.empty()) << "never the feed";
  EXPECT_TRUE(s.w.session->sound_commands.empty()) << "never the sounds";

  const auto events = crash_events(s.w.match(), 0, 50.4, 30.6);
  const auto* fired = events[0].get_if<sim::events::SamFired>();
  const auto* hit = events[1].get_if<sim::events::FlightHit>();
  ASSERT_TRUE(fired && hit);
  EXPECT_EQ(*fired, (sim::events::SamFired{0, 1, 1, 50.4, 30.6, true, {sim::SamAim::Flight{}}, 0}));
  EXPECT_EQ(*hit, (sim::events::FlightHit{1, 50.4, 30.6, 2, 1, true}));
}

// The SAM-plane scene up to its first tick: its picks and its quiet ends.
TEST(StagedSamPlane, ThePicksBeforeTheFirstTick) {
  const u32 W = 120, H = 40;
  struct Case {
    const char* what;
    f32 x, z;
    std::function<void(sim::Match&)> setup;
    std::vector<std::string> lines;
    std::optional<std::pair<u16, u16>> embargo;  // (plane realm, SAM realm)
    std::optional<u32> new_sam;                  // the tile of a launcher added
  };
  const auto own = [&](sim::Match& m, u32 x0, u32 x1, u16 realm) {
    for (u32 y = 0; y < H; ++y)
      for (u32 x = x0; x < x1; ++x) give_tile(m, tile_at(m, x, y), realm);
  };
  const auto at = [&](u32 x, u32 y) { return y * W + x; };
  const Case cases[] = {
      {"off the map: nothing", -1.0f, 5.0f, [&](sim::Match& m) { own(m, 40, 80, 1); }, {}, {}, {}},
      {"no owned land: nothing", 60.5f, 20.5f, [](sim::Match&) {}, {}, {}, {}},
      {"over the sea the nearest realm's land still counts; no airport", 10.5f, 20.5f,
       [&](sim::Match& m) {
         own(m, 40, 80, 1);
         own(m, 80, 120, 2);
       },
       {"no airport within 400 tiles of the SAM to fly a cargo plane to"},
       std::pair<u16, u16>{2, 1},
       at(40, 20)},
      {"a level-0 launcher is passed over", 60.5f, 20.5f,
       [&](sim::Match& m) {
         own(m, 40, 80, 1);
         own(m, 80, 120, 2);
         add_scene_unit(m, sim::UnitKind::SamLauncher, 1, at(60, 20), sim::unit_data::Structure{.level = 0});
         m.tile_unit[at(60, 20)] = 1;
       },
       {"no airport within 400 tiles of the SAM to fly a cargo plane to"},
       std::pair<u16, u16>{2, 1},
       at(60, 19)},
      {"an ally and a realm flying near are never the plane realm", 60.5f, 20.5f,
       [&](sim::Match& m) {
         own(m, 40, 80, 1);
         own(m, 80, 100, 2);
         own(m, 100, 110, 3);
         own(m, 110, 120, 4);
         add_scene_unit(m, sim::UnitKind::SamLauncher, 1, at(60, 20));
         m.tile_unit[at(60, 20)] = 1;
         m.diplomacy->alliances.push_back({0, 1000, 1, 2});
         add_scene_unit(m, sim::UnitKind::TradePlane, 3, at(100, 20), sim::unit_data::TradePlane{});
       },
       {"no airport within 400 tiles of the SAM to fly a cargo plane to"},
       std::pair<u16, u16>{4, 1},
       {}},
      {"the only other realm an ally: nothing", 60.5f, 20.5f,
       [&](sim::Match& m) {
         own(m, 0, 60, 1);
         own(m, 60, 120, 2);
         m.diplomacy->alliances.push_back({0, 1000, 1, 2});
         m.players.resize(3);
       },
       {}, {}, {}},
  };
  for (const Case& c : cases) {
    sim::Match m = scene_match(W, H, 4);
    m.players[3].seated = m.players[4].seated = true;
    c.setup(m);
    const usize units = m.units.size();
    Staged s(std::move(m), c.x, c.z);
    stage_sam_plane(s.w, c.x, c.z);
    const sim::Match& after = s.w.match();
    EXPECT_EQ(s.lines, c.lines) << c.what;
    EXPECT_EQ(s.w.seat, std::nullopt) << c.what << ": the seat waits for the plane";
    if (c.embargo) {
      EXPECT_EQ(after.diplomacy->blocked_pairs.at(*c.embargo), std::numeric_limits<u32>::max()) << c.what;
      EXPECT_EQ(after.diplomacy->blocked_pairs.size(), 1u) << c.what;
    } else {
      EXPECT_TRUE(after.diplomacy->blocked_pairs.empty()) << c.what;
    }
    ASSERT_EQ(after.units.size(), units + (c.new_sam ? 1 : 0)) << c.what;
    if (c.new_sam) {
      const sim::Unit& u = after.units.back();
      EXPECT_EQ(u.kind, sim::UnitKind::SamLauncher) << c.what;
      EXPECT_EQ(u.tile, *c.new_sam) << c.what;
      EXPECT_EQ(u.owner, 1) << c.what;
      EXPECT_EQ(u.index, units) << c.what;
      EXPECT_EQ(*u.data.get_if<sim::unit_data::Structure>(), sim::unit_data::Structure{}) << c.what << ": level 1, nothing pending";
      EXPECT_EQ(after.tile_unit[*c.new_sam], units + 1) << c.what;
    }
  }
}

TEST(StagedStrikes, TheRealmsTheSiloAndTheConvoysWay) {
  const u32 W = 120, H = 10;
  sim::Match m = scene_match(W, H, 3, 20);  // columns 0 to 19 are sea
  const auto at = [&](u32 x, u32 y) { return y * W + x; };
  give_tile(m, at(90, 5), 2);
  give_tile(m, at(91, 5), 1);
  struct RealmCase {
    u32 tile;
    StrikeRealms realms;
  };
  const RealmCase realm_cases[] = {{at(50, 5), {1, 2}}, {at(90, 5), {2, 1}}, {at(91, 5), {1, 2}}};
  for (const RealmCase& c : realm_cases) EXPECT_EQ(strike_realms(m, c.tile), c.realms) << c.tile;
  sim::Match alone = scene_match(W, H, 1);
  give_tile(alone, at(50, 5), 1);
  EXPECT_EQ(strike_realms(alone, at(50, 5)), (StrikeRealms{1, 1})) << "a realm alone strikes itself";

  struct SiloCase {
    u32 framed;
    u32 silo;
  };
  const SiloCase silo_cases[] = {
      {at(100, 5), at(40, 5)},  // 60 columns west
      {at(60, 5), at(20, 5)},   // column 0 is sea: the nearest land, on its row
      {at(59, 5), at(59, 5)},   // under 60 from the west edge: the framed tile
      {at(10, 5), at(20, 5)},   // the framed tile at sea: the nearest land
  };
  for (const SiloCase& c : silo_cases) EXPECT_EQ(hold_silo_tile(m, c.framed), c.silo) << c.framed;

  struct ConvoyCase {
    u32 x;
    std::optional<std::pair<u32, u32>> ends;
  };
  const ConvoyCase convoy_cases[] = {{5, std::nullopt},
                                     {6, std::pair<u32, u32>{at(0, 3), at(32, 3)}},
                                     {W - 27, std::pair<u32, u32>{at(W - 33, 3), at(W - 1, 3)}},
                                     {W - 26, std::nullopt}};
  for (const ConvoyCase& c : convoy_cases) EXPECT_EQ(convoy_ends(m, at(c.x, 3)), c.ends) << c.x;
}

// The scenes in the capture run of this process (switzerland at 16x, few bots,
// small pictures), as the executable runs them.
class WarScenesRun : public test_support::CaptureSuite {};

struct SceneRun {
  Result<void> result;
  std::vector<std::string> lines;
  std::optional<view::Wings> wings;
  std::optional<u32> drawn_tick;
  test_support::Shot shot;
  // The lines that start with each prefix, in the given order.
  bool in_order(std::initializer_list<std::string_view> prefixes) const {
    auto at = lines.begin();
    for (const std::string_view p : prefixes) {
      at = std::find_if(at, lines.end(), [&](const std::string& l) { return l.starts_with(p); });
      if (at == lines.end()) return false;
    }
    return true;
  }
};

SceneRun run_scenes(const fs::path& path, std::vector<std::string> demos, u32 ticks = 60) {
  SceneRun r;
  CaptureEnv env;
  env.out = [&](std::string_view l) { r.lines.emplace_back(l); };
  env.watch = [&](const CaptureWorld& w, std::string_view step) {
    if (step != "drawn") return;
    r.wings = w.view().wings;
    r.drawn_tick = w.match().tick;
  };
  std::vector<std::string> args = {"--capture", path.string(), "--map", "switzerland", "--res", "16x",
                                   "--bots", "4", "--nations", "0", "--seed", "7", "--size", "320x180",
                                   "--ticks", std::to_string(ticks), "--focus", "300,175,90"};
  args.insert(args.end(), demos.begin(), demos.end());
  r.result = capture_run(test_support::options_of(args), path, env);
  r.shot = test_support::read_shot(path);
  return r;
}

TEST_F(WarScenesRun, EveryStrikeInItsOrderOnTheMatchThePreviousLeft) {
  const SceneRun r = run_scenes(*dir_ / "out" / "war.png",
                                {"--demo-crash", "--demo-sam-plane", "--demo-nuke", "--demo-mirv", "--demo-nuke-hold",
                                 "--demo-convoy", "--demo-launch"});
  ASSERT_TRUE(r.result) << r.result.error().chained();
  const std::string all = ::testing::PrintToString(r.lines);
  EXPECT_TRUE(r.in_order({"staged a SAM shoot-down at (300,175)", "detonated an atom bomb on the framed spot: ",
                          "split a MIRV west of the framed spot: ", "staged a bomb on its silo at (",
                          "lit a rocket off a pad at (300,175)", "wrote "}))
      << all;
  const bool plane_line = std::ranges::any_of(r.lines, [](const std::string& l) {
    return l.starts_with("staged a SAM shot at a cargo plane: ") || l == "no SAM shot at the staged cargo plane" ||
           l == "no airport within 400 tiles of the SAM to fly a cargo plane to";
  });
  EXPECT_TRUE(plane_line) << all;
  EXPECT_TRUE(r.in_order({"staged a bomb on its silo at (", "lit a rocket"})) << all;
  EXPECT_THAT(r.lines, ::testing::Contains(::testing::MatchesRegex(
                           "staged a bomb on its silo at \\([0-9]+,[0-9]+\\), holding 20 more ticks, aimed at "
                           "\\(300,175\\)")))
      << all;
  ASSERT_TRUE(r.wings);
  EXPECT_THAT(r.wings->wrecks, ::testing::Not(::testing::IsEmpty())) << "the crash's wreck is drawn";
  // 60 ticks, the 40 settle ticks, then 2 of the atom bomb and 12 of the MIRV
  // (the SAM's cargo planes add one a plane).
  ASSERT_TRUE(r.drawn_tick);
  EXPECT_GE(*r.drawn_tick, 114u);
  EXPECT_LE(*r.drawn_tick, 130u);
}

TEST_F(WarScenesRun, TheAtomBombChangesTheFramedSpot) {
  const SceneRun plain = run_scenes(*dir_ / "out" / "plain.png", {}, 62);
  const SceneRun bombed = run_scenes(*dir_ / "out" / "bombed.png", {"--demo-nuke"});
  ASSERT_TRUE(plain.result && bombed.result);
  EXPECT_EQ(plain.drawn_tick, bombed.drawn_tick) << "the bomb's two ticks";
  ASSERT_EQ(plain.shot.width, 320);
  ASSERT_EQ(bombed.shot.width, 320);
  u64 changed = 0;
  for (int y = 70; y < 110; ++y)
    for (int x = 140; x < 180; ++x) {
      const auto a = plain.shot.at(x, y), b = bombed.shot.at(x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30) ++changed;
    }
  EXPECT_GT(changed, 200u) << "of the 1600 pixels round the framed spot";
}

}  // namespace
}  // namespace wq::app::war_scene_tests
