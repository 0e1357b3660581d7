// The staged war scenes over small hand-built matches, where the printed lines
// and the picked tiles are known by construction: the jet crash, the SAM's
// shot at a cargo plane up to its first tick, the strikes, the bomb launched at
// the seat and the nuke trace's staging and frame rules; then the scenes and
// the trace in the capture run of this process.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "wq_app/captures/capture_run.h"
#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/hull_scenes.h"
#include "wq_app/captures/nuke_trace.h"
#include "wq_app/captures/nukedshot.h"
#include "wq_app/captures/war_scenes.h"
#include "wq_app/cli/parser.h"
#include "wq_app/frame_helpers/frame_helpers.h"
#include "wq_app/testing/window_fixture.h"
#include "wq_app/tests/capture_suite.h"
#include "wq_render/camera.h"
#include "wq_render/capture.h"
#include "wq_render/testing/gl_test_context.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/navy/navy.h"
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
  EXPECT_TRUE(s.w.hud.messages.empty()) << "never the feed";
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

// ---- the bomb launched at the seat

TEST(StagedNukedShot, TheValueTheSeatAndTheAim) {
  using sim::NukeKind;
  struct ValueCase {
    std::string_view value;
    NukedValue expected;
  };
  const ValueCase values[] = {
      {"atom", {NukeKind::Atom, false}},        {"", {NukeKind::Atom, false}},
      {"nonsense", {NukeKind::Atom, false}},    {"hydrogen-jump", {NukeKind::Hydrogen, true}},
      {"mirv-jump-jump", {NukeKind::Mirv, true}}, {"-jump", {NukeKind::Atom, true}},
      {"mirv", {NukeKind::Mirv, false}},
  };
  for (const ValueCase& c : values) EXPECT_EQ(nuked_value(c.value), c.expected) << c.value;

  // Columns 0 to 9 sea; realm 1 holds 10 to 14, realm 2 (dead) 15 to 19, realm
  // 3 20 to 29, realm 4 30 to 39.
  const auto match = [] {
    sim::Match m = scene_match(40, 5, 4, 10);
    for (u32 y = 0; y < 5; ++y)
      for (u32 x = 10; x < 40; ++x) give_tile(m, tile_at(m, x, y), static_cast<u16>(x < 15 ? 1 : x < 20 ? 2 : x < 30 ? 3 : 4));
    m.players[2].alive = false;
    return m;
  };
  struct SeatCase {
    const char* what;
    std::optional<u16> hud_player;
    f32 x, z;
    std::optional<u16> seat;
  };
  const SeatCase seats[] = {
      {"the HUD player, whatever the spot", 3, 12.5f, 2.5f, 3},
      {"the framed realm", std::nullopt, 25.5f, 2.5f, 3},
      {"at sea: the land nearest the spot", std::nullopt, 3.5f, 2.5f, 1},
      {"a dead framed realm: the largest (of equals the later)", std::nullopt, 17.5f, 2.5f, 4},
      {"off the map: the largest", std::nullopt, -3.0f, 2.5f, 4},
  };
  const sim::Match m = match();
  for (const SeatCase& c : seats) EXPECT_EQ(nuked_seat(m, c.hud_player, c.x, c.z), c.seat) << c.what;
  sim::Match dead = match();
  for (u16 r = 1; r <= 4; ++r) dead.players[r].alive = false;
  EXPECT_EQ(nuked_seat(dead, std::nullopt, 12.5f, 2.5f), std::nullopt) << "nobody to seat";

  EXPECT_EQ(nuked_aim_tile(m, 3, 25.6f, 2.5f), tile_at(m, 25, 2));
  EXPECT_EQ(nuked_aim_tile(m, 3, 2.0f, 2.5f), tile_at(m, 20, 2)) << "the seat's land nearest the spot";
  EXPECT_EQ(nuked_aim_tile(m, 3, 25.0f, 2.5f), tile_at(m, 24, 2)) << "two at the same distance: the lower index";
  EXPECT_EQ(nuked_aim_tile(m, 2, 25.0f, 2.5f), tile_at(m, 19, 2)) << "a dead realm's land still counts";
  sim::Match empty = scene_match(40, 5, 4, 10);
  EXPECT_EQ(nuked_aim_tile(empty, 3, 25.0f, 2.5f), std::nullopt);
}

// A match that plays: all land, realm 1 holding columns 0 to 10, realm 2 (a
// nation) 230 to 239, realm 3 (a player) 200 to 209; every realm placed.
sim::Match nuked_match() {
  sim::Match m = hand_built_match(240, 3, 3);
  auto map = sim::build_tile_map("drawn", 240, 3, std::vector<u8>(240 * 3, u8{sim::LAND_BIT | 8}), {});
  EXPECT_TRUE(map);
  m.map = std::make_shared<const sim::TileMap>(std::move(*map));
  for (u32 y = 0; y < 3; ++y) {
    for (u32 x = 0; x <= 10; ++x) give_tile(m, tile_at(m, x, y), 1);
    for (u32 x = 200; x < 210; ++x) give_tile(m, tile_at(m, x, y), 3);
    for (u32 x = 230; x < 240; ++x) give_tile(m, tile_at(m, x, y), 2);
  }
  m.players[2].kind = sim::RealmKind::Nation;
  for (u16 r = 1; r <= 3; ++r) m.players[r].start = tile_at(m, r == 1 ? 0 : r == 2 ? 235 : 205, 1);
  m.settings.spawn_immunity_ticks = 0;
  sim::rebuild_borders(m);
  sim::refresh_map_after_terrain_change(m);
  return m;
}

class NukedShotPlayed : public render::test::GpuTest {
 protected:
  struct Stage {
    CaptureWorld w;
    std::vector<std::string> lines;
  };
  std::unique_ptr<Stage> staged(sim::Match m, f32 distance) {
    auto s = std::make_unique<Stage>();
    s->w.session = new_match_session(render::create_renderer(gpu_, render::gpu::TextureFormat::Rgba8UnormSrgb),
                                     std::move(m), std::nullopt);
    s->w.camera.target = {10.5f, 0, 1.5f};
    s->w.camera.distance = distance;
    s->w.out = [p = s.get()](std::string_view l) { p->lines.emplace_back(l); };
    return s;
  }
};

TEST_F(NukedShotPlayed, TheLaunchThePlayAndTheCamera) {
  struct Case {
    const char* what;
    std::string_view value;
    bool focus;
    f32 distance;
    bool warhead_before;  // the launcher already has a live MIRV warhead
    std::vector<std::string> lines;
    std::pair<f32, f32> camera;
    f32 distance_after;
  };
  const std::string atom = "R2 launched Atom Bomb at the seat from its silo at (230,1), aimed at (10,2); 28 ticks on";
  const std::string go = "went to the silo at (230,2) as the feed's Go does";
  const Case cases[] = {
      {"an atom bomb: the camera over its target", "atom", false, 90, false, {atom}, {10.5f, 1.5f}, 90},
      {"with --focus the camera stays", "atom", true, 90, false, {atom}, {10.2f, 1.2f}, 90},
      {"a hydrogen bomb with the jump zooms in from 401", "hydrogen-jump", true, 401, false,
       {"R2 launched Hydrogen Bomb at the seat from its silo at (230,1), aimed at (10,2); 28 ticks on", go},
       {230.5f, 1.5f}, 200},
      {"400 is near enough", "hydrogen-jump", false, 400, false,
       {"R2 launched Hydrogen Bomb at the seat from its silo at (230,1), aimed at (10,2); 28 ticks on", go},
       {230.5f, 1.5f}, 400},
      {"a MIRV whose launcher has a warhead in the air plays only its ten", "mirv", false, 90, true,
       {"R2 launched MIRV at the seat from its silo at (230,1), aimed at (10,2); 10 ticks on"}, {10.5f, 1.5f}, 90},
  };
  for (const Case& c : cases) {
    sim::Match m = nuked_match();
    if (c.warhead_before)
      put_scene_unit(m, sim::UnitKind::Nuke, 2, tile_at(m, 235, 0),
                     sim::unit_data::Nuke{.kind = sim::NukeKind::Warhead, .x = 235.5, .y = 0.5, .target = tile_at(m, 205, 1),
                                          .target_owner = 3, .from = tile_at(m, 235, 0), .launch_at = 0});
    const usize units = m.units.size();
    const auto s = staged(std::move(m), c.distance);
    if (c.focus) s->w.camera.target = {10.2f, 0, 1.2f};
    stage_nuked(s->w, c.value, c.focus);
    EXPECT_EQ(s->lines, c.lines) << c.what;
    EXPECT_EQ(s->w.hud_player, 1) << c.what;
    EXPECT_EQ(s->w.session->local_realm, 1) << c.what;
    const sim::Match& after = s->w.match();
    ASSERT_GE(after.units.size(), units + 2) << c.what;
    const sim::Unit& silo = after.units[units];
    EXPECT_EQ(silo.kind, sim::UnitKind::MissileSilo) << c.what;
    EXPECT_EQ(silo.tile, tile_at(after, 230, 1)) << c.what << ": the nation's land 220 off";
    EXPECT_EQ(silo.owner, 2) << c.what;
    const sim::Unit& bomb = after.units[units + 1];
    ASSERT_EQ(bomb.kind, sim::UnitKind::Nuke) << c.what;
    const auto* n = bomb.data.get_if<sim::unit_data::Nuke>();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->launch_at, 20u) << c.what << ": 20 ticks after the scene's first";
    EXPECT_EQ(n->target_owner, 1) << c.what;
    EXPECT_EQ(s->w.camera.target.x, c.camera.first) << c.what;
    EXPECT_EQ(s->w.camera.target.z, c.camera.second) << c.what;
    EXPECT_EQ(s->w.camera.distance, c.distance_after) << c.what;
    if (c.value.ends_with("-jump")) {
      ASSERT_FALSE(s->w.view().silo_rings.empty()) << c.what << ": the Go's ring";
      EXPECT_EQ(s->w.view().silo_rings.back().x, 230.5f) << c.what;
      EXPECT_EQ(s->w.view().silo_rings.back().z, 1.5f) << c.what;
    }
  }
}

TEST_F(NukedShotPlayed, WhyNoBombIsLaunched) {
  struct Case {
    const char* what;
    std::function<void(sim::Match&)> setup;
    std::optional<u16> hud_player;
    std::string line;
    std::optional<u16> seat;
  };
  const Case cases[] = {
      {"nobody alive", [](sim::Match& m) { for (u16 r = 1; r <= 3; ++r) m.players[r].alive = false; }, std::nullopt,
       "--demo-nuked: no realm to seat", std::nullopt},
      {"a seat without land", [](sim::Match& m) { m.players.push_back(m.players[3]); m.players[4].id = 4; }, 4,
       "--demo-nuked: the seat holds no land", 4},
      {"every other realm a friend or too near",
       [](sim::Match& m) {
         m.diplomacy->alliances.push_back({0, 1000, 1, 2});
         for (u32 y = 0; y < 3; ++y)
           for (u32 x = 200; x < 210; ++x) m.tile_owner[tile_at(m, x, y)] = 0;
         give_tile(m, tile_at(m, 100, 1), 3);
       },
       std::nullopt, "--demo-nuked: no hostile land far enough off", 1},
  };
  for (const Case& c : cases) {
    sim::Match m = nuked_match();
    c.setup(m);
    const usize units = m.units.size();
    const auto s = staged(std::move(m), 90);
    s->w.hud_player = c.hud_player;
    stage_nuked(s->w, "atom", false);
    EXPECT_THAT(s->lines, ::testing::ElementsAre(c.line)) << c.what;
    EXPECT_EQ(s->w.match().units.size(), units) << c.what;
    EXPECT_EQ(s->w.match().tick, 0u) << c.what;
    EXPECT_EQ(s->w.hud_player, c.seat) << c.what;
  }
}

// ---- the nuke trace

TEST(NukeTrace, TheWordsTheGeometryAndTheLaunch) {
  using sim::NukeKind;
  struct WordCase {
    std::string_view word;
    NukeTraceSpec ask;
  };
  const WordCase words[] = {
      {"atom", {false, true, NukeKind::Atom}},        {"mirv", {false, true, NukeKind::Mirv}},
      {"atom-sam", {true, true, NukeKind::Atom}},     {"atom-sam-miss", {true, false, NukeKind::Atom}},
      {"hydrogen-sam", {true, true, NukeKind::Hydrogen}}, {"mirv-sam", {true, true, NukeKind::Mirv}},
      {"hydrogen", {false, true, NukeKind::Atom}},
  };
  for (const WordCase& c : words) EXPECT_EQ(parse_nuke_trace_word(c.word), c.ask) << c.word;

  // 600 by 80, columns 0 and 1 sea; realm 1 holds the block of columns 60 to
  // 139 and rows 0 to 39, realm 2 the tile (300,5), realm 3 (301,5).
  sim::Match m = scene_match(600, 80, 3, 2);
  const auto at = [&](u32 x, u32 y) { return tile_at(m, x, y); };
  for (u32 y = 0; y < 40; ++y)
    for (u32 x = 60; x < 140; ++x) give_tile(m, at(x, y), 1);
  give_tile(m, at(300, 5), 2);
  give_tile(m, at(301, 5), 3);
  struct Case {
    const char* what;
    i64 x, y;
    std::string_view word;
    NukeStaging expected;
  };
  const Case cases[] = {
      {"a spot at column 100: the atom's silo at column 2", 100, 10, "atom",
       {0, 0, at(2, 10), at(100, 10), 2, 1, NukeKind::Atom}},
      {"150 west for an atom", 400, 10, "atom", {0, 0, at(250, 10), at(400, 10), 2, 1, NukeKind::Atom}},
      {"past a SAM, unowned land gives way to the owned land nearest; 250 west for a hydrogen bomb; the SAM's "
       "centre when the target realm holds nothing round it", 400, 10, "hydrogen-sam",
       {1, at(281, 45), at(51, 5), at(301, 5), 1, 3, NukeKind::Hydrogen}},
      {"450 for a MIRV, which also moves off unowned land", 560, 5, "mirv", {0, 0, at(2, 5), at(301, 5), 1, 3, NukeKind::Mirv}},
      {"past a SAM: the target realm's land nearest 20 west, 40 south", 100, 10, "atom-sam",
       {1, at(80, 39), at(2, 10), at(100, 10), 2, 1, NukeKind::Atom}},
      {"a MIRV's SAM in the target's column, 30 south", 100, 5, "mirv-sam",
       {1, at(100, 35), at(2, 5), at(100, 5), 2, 1, NukeKind::Mirv}},
      {"off the map", -1, 10, "atom", {2, 0, 0, 0, 0, 0, NukeKind::Atom}},
      {"off the map below", 100, 80, "atom", {2, 0, 0, 0, 0, 0, NukeKind::Atom}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stage_nuke_geometry(m, c.x, c.y, parse_nuke_trace_word(c.word)), c.expected) << c.what;
  m.diplomacy->alliances.push_back({0, 1000, 1, 2});
  EXPECT_EQ(stage_nuke_geometry(m, 100, 10, {}).attacker, 3) << "never a friend";
  sim::Match alone = scene_match(300, 20, 1);
  EXPECT_EQ(stage_nuke_geometry(alone, 200, 10, {}).attacker, 1) << "nobody else: the target realm itself";

  // The launch: the silo and the bomb, every SAM off when asked, the staged SAM.
  const NukeStaging staging{1, at(80, 39), at(2, 10), at(100, 10), 2, 1, NukeKind::Atom};
  for (const bool off : {true, false}) {
    sim::Match l = m;
    l.tick = 7;
    put_scene_unit(l, sim::UnitKind::SamLauncher, 2, at(300, 5), sim::unit_data::Structure{});
    l.tile_unit[at(300, 5)] = 1;
    put_scene_unit(l, sim::UnitKind::City, 1, at(80, 39), sim::unit_data::Structure{});
    l.tile_unit[at(80, 39)] = 2;
    EXPECT_EQ(stage_nuke_launch(staging, l, off), 27u);
    ASSERT_EQ(l.units.size(), 5u);
    EXPECT_EQ(l.units[2].kind, sim::UnitKind::MissileSilo);
    EXPECT_EQ(l.tile_unit[at(2, 10)], 3u);
    const auto* n = l.units[3].data.get_if<sim::unit_data::Nuke>();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(*n, (sim::unit_data::Nuke{.kind = NukeKind::Atom, .x = 2.5, .y = 10.5, .target = at(100, 10),
                                        .target_owner = 1, .from = at(2, 10), .launch_at = 27}));
    EXPECT_EQ(l.units[0].alive, !off) << "the other SAMs";
    EXPECT_FALSE(l.units[1].alive) << "what stood on the SAM's tile";
    EXPECT_EQ(l.units[4].kind, sim::UnitKind::SamLauncher);
    EXPECT_EQ(l.units[4].owner, 1);
    EXPECT_EQ(l.units[4].data.get_if<sim::unit_data::Structure>()->level, 3u);
    EXPECT_EQ(l.tile_unit[at(80, 39)], 5u);
  }
}

TEST(NukeTrace, WhichFramesAreWrittenAndWhenTheRunEnds) {
  const NukeTraceSpec atom{}, mirv{false, true, sim::NukeKind::Mirv}, hydrogen_sam{true, true, sim::NukeKind::Hydrogen},
      mirv_sam{true, true, sim::NukeKind::Mirv};
  struct Case {
    const char* what;
    NukeTraceSpec ask;
    TraceMoments at;
    TraceFrameFacts facts;
    u32 frame;
    bool written;
  };
  const Case cases[] = {
      {"before the tick before launch", atom, {}, {.t = 1, .tick = 18}, 60, false},
      {"the tick before launch", atom, {}, {.t = 1, .tick = 19, .way = 0.0f}, 60, true},
      {"an atom mid-way is left out", atom, {}, {.t = 2, .tick = 25, .way = 0.5f}, 120, false},
      {"an atom at 0.7 is written", atom, {}, {.t = 2, .tick = 25, .way = 0.7f}, 120, true},
      {"a MIRV on the silo camera", mirv, {}, {.t = 2, .tick = 25, .on_target = false}, 120, false},
      {"a MIRV on the target", mirv, {}, {.t = 2, .tick = 25, .on_target = true}, 120, true},
      {"a MIRV after impact", mirv, {.impact = 3.0f}, {.t = 3.1f, .tick = 40, .on_target = true}, 186, false},
      {"an atom's first second after impact", atom, {.impact = 3.0f}, {.t = 3.9f, .tick = 40}, 234, true},
      {"and not after it", atom, {.impact = 3.0f}, {.t = 4.0f, .tick = 40}, 240, false},
      {"past a SAM only every third frame", hydrogen_sam, {}, {.t = 1, .tick = 19}, 61, false},
      {"past a SAM the tick before launch", hydrogen_sam, {}, {.t = 1, .tick = 19}, 60, true},
      {"and the eighth after it", hydrogen_sam, {}, {.t = 1, .tick = 28}, 60, true},
      {"but not between", hydrogen_sam, {}, {.t = 1, .tick = 25}, 60, false},
      {"while the missile flies", hydrogen_sam, {.sam_seen = 2.0f}, {.t = 2.5f, .tick = 30}, 150, true},
      {"until 2 s after its burst", hydrogen_sam, {.sam_seen = 2.0f, .sam_burst = 3.0f}, {.t = 5.0f, .tick = 50}, 300, false},
      {"mirv-sam in the 2.8 s after the split", mirv_sam, {.split = 1.0f}, {.t = 3.7f, .tick = 40}, 222, true},
      {"mirv-sam not after impact", mirv_sam, {.impact = 3.0f, .split = 1.0f}, {.t = 3.5f, .tick = 40}, 210, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nuke_trace_frame_written(c.ask, 20, c.at, c.facts, c.frame), c.written) << c.what;

  // The frames themselves: a run where nothing ever blasts plays all 2400; an
  // atom that lands at frame 300 stops 2.5 s on, having written its frames
  // from the tick before launch.
  std::vector<u32> written;
  const auto write = [&](u32 i) -> Result<void> {
    written.push_back(i);
    return {};
  };
  const auto quiet = [](u32 i) -> Result<TraceFrameFacts> { return TraceFrameFacts{.t = static_cast<f32>(i) / 60.0f}; };
  EXPECT_EQ(run_trace_frames(atom, 20, quiet, write), NUKE_TRACE_FRAMES);
  EXPECT_TRUE(written.empty());
  const auto landing = [](u32 i) -> Result<TraceFrameFacts> {
    return TraceFrameFacts{.t = static_cast<f32>(i) / 60.0f, .tick = i / 6, .blast = i >= 300};
  };
  EXPECT_EQ(run_trace_frames(atom, 20, landing, write), 451u);
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.front(), 114u) << "tick 19";
  EXPECT_EQ(written.back(), 359u) << "the impact's first second";
  const auto failing = [](u32) -> Result<TraceFrameFacts> { return fail("gone"); };
  EXPECT_EQ(run_trace_frames(atom, 20, failing, write).error().chained(), "gone");
}

// The trace run over a small map: an atom flown 38 tiles east from a silo at
// column 2 (the framed spot lies less than 150 columns in), one table line a
// frame under the header, pictures from the tick before the launch on, the
// run ended 2.5 s after the impact; a framed spot off the map stages and
// writes nothing.
class NukeTracePlayed : public render::test::GpuTest {
 protected:
  struct Stage {
    CaptureWorld w;
    std::vector<std::string> lines;
  };
  // Realm 2 holds the west half of a 48 by 12 land map, realm 1 the east.
  std::unique_ptr<Stage> staged(f32 x, f32 z) {
    sim::Match m = scene_match(48, 12, 2);
    for (u32 t = 0; t < m.map->tile_count(); ++t) give_tile(m, t, m.map->x_of(t) < 24 ? 2 : 1);
    sim::rebuild_borders(m);
    sim::refresh_map_after_terrain_change(m);
    m.playing_on = true;  // the half of the land that each holds ends no flight
    auto s = std::make_unique<Stage>();
    s->w.session = new_match_session(render::create_renderer(gpu_, render::gpu::TextureFormat::Rgba8UnormSrgb),
                                     std::move(m), std::nullopt);
    s->w.gpu = &gpu_;
    s->w.size = {64, 36};
    s->w.target = render::capture_target(gpu_.device, 64, 36);
    s->w.camera.target = {x, 0, z};
    s->w.out = [p = s.get()](std::string_view l) { p->lines.emplace_back(l); };
    return s;
  }
};

TEST_F(NukeTracePlayed, AShortFlightAndASpotOffTheMap) {
  const platform::testing::TempDir dir;
  const fs::path path = dir / "t.png";
  const Options o = scene_options({"--nuke-trace", "atom"});
  {
    const auto s = staged(-3.0f, 6.5f);
    const usize units = s->w.match().units.size();
    const Result<void> r = run_nuke_trace(o, s->w, path);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().chained(), "the framed spot is off the map");
    EXPECT_EQ(s->w.match().units.size(), units);
    EXPECT_TRUE(s->lines.empty());
    EXPECT_TRUE(fs::is_empty(dir.path())) << "no table, no picture";
  }
  const auto s = staged(40.5f, 6.5f);
  const Result<void> r = run_nuke_trace(o, s->w, path);
  ASSERT_TRUE(r) << r.error().chained();
  const std::string all = ::testing::PrintToString(s->lines);
  ASSERT_EQ(s->lines.size(), 2u) << all;
  EXPECT_EQ(s->lines[0], "nuke trace: a Atom from (2,6) onto (40,6), 38 tiles, launching at tick 20");
  std::vector<u32> pictures;
  for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("t_f") && name.ends_with(".png")) pictures.push_back(static_cast<u32>(std::stoul(name.substr(3))));
  }
  std::ranges::sort(pictures);
  ASSERT_FALSE(pictures.empty());
  EXPECT_EQ(s->lines[1], fmt::format("nuke trace: wrote {} and {} frames as {}_fN.png", (dir / "t_trace.tsv").string(),
                                     pictures.size(), (dir / "t").string()));

  std::ifstream file(dir / "t_trace.tsv");
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(file, line);) {
    std::vector<std::string> cells;
    usize from = 0;
    for (usize tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) cells.push_back(line.substr(from, tab - from));
    cells.push_back(line.substr(from));
    rows.push_back(std::move(cells));
  }
  ASSERT_GE(rows.size(), 2u);
  const std::vector<std::string>& head = rows[0];
  ASSERT_EQ(head.size(), 47u);
  EXPECT_EQ((std::vector<std::string>(head.begin(), head.begin() + 7)),
            (std::vector<std::string>{"frame", "sec", "tick", "alpha", "waits", "cam", "bombs"}));
  EXPECT_EQ(head.back(), "chip_age");
  const auto column = [&](std::string_view name) { return std::ranges::find(head, name) - head.begin(); };
  const auto tick = column("tick"), cam = column("cam"), blasts = column("blasts"), sec = column("sec");
  std::optional<usize> impact;
  for (usize i = 1; i < rows.size(); ++i) {
    const std::vector<std::string>& row = rows[i];
    ASSERT_EQ(row.size(), 47u) << "frame " << i - 1;
    EXPECT_EQ(row[0], std::to_string(i - 1));
    EXPECT_EQ(row[sec], fmt::format("{:.4f}", static_cast<f32>(i - 1) / 60.0f));
    if (!impact && row[blasts] != "0") impact = i - 1;
  }
  EXPECT_EQ(rows[1][cam], "silo") << "a plain flight starts on the silo";
  EXPECT_EQ(rows.back()[cam], "target");
  ASSERT_TRUE(impact) << "the bomb landed";
  EXPECT_EQ(rows.size() - 1, *impact + 151) << "2.5 s after the impact";
  // Pictures from the tick before the launch on, none after the impact's first second.
  EXPECT_EQ(rows[pictures.front() + 1][tick], "19");
  EXPECT_LT(pictures.back(), *impact + 60);
}

// The scenes in the capture run of this process (switzerland at 16x, few bots,
// small pictures), as the executable runs them.
class WarScenesRun : public test_support::CaptureSuite {};

// The measured play's salvo: four launches where their spots lie on the map.
TEST(NukeTrace, TheSalvoOfTheMeasuredPlay) {
  sim::Match m = scene_match(600, 80, 3, 2);
  for (u32 y = 0; y < 40; ++y)
    for (u32 x = 60; x < 140; ++x) give_tile(m, tile_at(m, x, y), 1);
  struct Case {
    i64 x, y;
    u32 launched;
  };
  // (100, 40): all four; (20, 30): the last atom's (-10, -10) is off; (580, 60): the first atom's
  // (620, 90) is off; (-1, 5): only the first atom's (39, 35) is on the map.
  const Case cases[] = {{100, 40, 4}, {20, 30, 3}, {580, 60, 3}, {-1, 5, 1}};
  for (const Case& c : cases) {
    sim::Match l = m;
    const usize before = l.units.size();
    EXPECT_EQ(perf_nuke_salvo(l, c.x, c.y), c.launched) << c.x << "," << c.y;
    u32 bombs = 0, sams = 0;
    for (usize k = before; k < l.units.size(); ++k) {
      bombs += l.units[k].kind == sim::UnitKind::Nuke ? 1 : 0;
      sams += l.units[k].kind == sim::UnitKind::SamLauncher ? 1 : 0;
    }
    EXPECT_EQ(bombs, c.launched) << c.x << "," << c.y;
    EXPECT_EQ(sams, c.x >= 0 ? 2u : 0u) << "the two past a SAM bring their own";
  }
}

struct SceneRun {
  Result<void> result;
  std::vector<std::string> lines;
  std::optional<view::Wings> wings;
  std::optional<u32> drawn_tick;
  std::vector<std::pair<StrikeMarker, render::ScreenPoint>> strike_marks;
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

SceneRun run_scenes(const fs::path& path, std::vector<std::string> demos, u32 ticks = 60, bool focus = true,
                    std::string size = "320x180") {
  SceneRun r;
  CaptureEnv env;
  env.out = [&](std::string_view l) { r.lines.emplace_back(l); };
  env.watch = [&](const CaptureWorld& w, std::string_view step) {
    if (step != "drawn") return;
    r.wings = w.view().wings;
    r.drawn_tick = w.match().tick;
    r.strike_marks = w.session->screen.strike_marks;
  };
  std::vector<std::string> args = {"--capture", path.string(), "--map", "switzerland", "--res", "16x",
                                   "--bots", "4", "--nations", "0", "--seed", "7", "--size", size,
                                   "--ticks", std::to_string(ticks)};
  if (focus) args.insert(args.end(), {"--focus", "300,175,90"});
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

// The bomb launched at the seat, drawn with the interface.
TEST_F(WarScenesRun, TheBombAtTheSeatThroughItsEyes) {
  // Through the seat's eyes the strike's ring stands, red, where the bomb will
  // fall: without --focus the camera is left over it (in a picture large
  // enough for the interface's panels to leave the middle of the map free).
  const SceneRun nuked = run_scenes(*dir_ / "out" / "nuked.png", {"--demo-nuked", "atom", "--hud-as-player", "--hud"},
                                    60, false, "960x540");
  ASSERT_TRUE(nuked.result) << nuked.result.error().chained();
  const std::string said = ::testing::PrintToString(nuked.lines);
  EXPECT_THAT(nuked.lines, ::testing::Contains(::testing::MatchesRegex(
                               ".* launched Atom Bomb at the seat from its silo at \\([0-9]+,[0-9]+\\), aimed at "
                               "\\([0-9]+,[0-9]+\\); 28 ticks on")))
      << said;
  ASSERT_EQ(nuked.strike_marks.size(), 1u) << said;
  const auto& [strike, at] = nuked.strike_marks.front();
  EXPECT_EQ(strike.concern, 1) << "it falls on the seat";
  ASSERT_EQ(nuked.shot.width, 960);
  const auto red = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= nuked.shot.width || y >= nuked.shot.height) return false;
    const auto c = nuked.shot.at(x, y);
    return c[0] > 200 && c[1] < 150 && c[2] < 150;
  };
  const int cx = static_cast<int>(std::lround(at.x)), cy = static_cast<int>(std::lround(at.y));
  u32 on_ring = 0;
  constexpr std::pair<int, int> SIDES[] = {{12, 0}, {-12, 0}, {0, 12}, {0, -12}};
  for (const auto& [dx, dy] : SIDES)
    for (int k = -1; k <= 1; ++k) on_ring += red(cx + dx + (dx != 0 ? 0 : k), cy + dy + (dy != 0 ? 0 : k)) ? 1 : 0;
  EXPECT_GE(on_ring, 4u) << "round (" << cx << "," << cy << ")";
}

}  // namespace
}  // namespace wq::app::war_scene_tests
