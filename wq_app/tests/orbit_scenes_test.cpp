// The satellites' and the Wanderburgs' staged scenes over small hand-built
// matches, where the realms, the records and the printed lines are known by
// construction.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/orbit_scenes.h"
#include "wq_app/captures/play_on.h"
#include "wq_app/captures/standing_orders.h"
#include "wq_app/cli/parser.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/jam/beam_notice.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/step.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::app::orbit_scene_tests {
namespace {

using sim::testing::give_tile;
using sim::testing::hand_built_match;
using sim::testing::tile_at;
using ::testing::ElementsAre;

// The synthetic island of 200 by 100 (land where the ellipse of 0.8 the size
// holds), realm 1 west of column `split`, realm 2 from it on.
sim::Match island(u16 realms, u32 split) {
  sim::Match m = hand_built_match(200, 100, realms);
  for (u32 t = 0; t < m.map->tile_count(); ++t)
    if (m.map->is_land(t) && realms > 0) give_tile(m, t, m.map->x_of(t) < split || realms < 2 ? 1 : 2);
  return m;
}

// A capture world round a hand-built match, framed at (x, z), its lines kept.
class SceneWorld {
 public:
  SceneWorld(sim::Match m, f32 x, f32 z) {
    world.session = std::make_unique<MatchSession>(std::move(m), view::View{}, std::nullopt);
    world.camera.target = {x, 0, z};
    world.out = [this](std::string_view l) { lines.emplace_back(l); };
  }
  sim::Match& match() { return world.match(); }
  CaptureWorld world;
  std::vector<std::string> lines;
};

Options orbit_options(std::vector<std::string> flags) {
  flags.insert(flags.begin(), {"--capture", "o.png"});
  auto parsed = parse_arguments(flags);
  EXPECT_TRUE(parsed) << parsed.error().chained();
  return parsed ? std::get<Options>(*parsed) : Options{};
}

// Step after step with no view, the scene's checks after each.
SceneTick bare_ticks(sim::Match& m) {
  return [&m](std::vector<sim::Intent> orders, const TickChecks& checks) { checks(sim::step_match(m, orders)); };
}

TEST(OrbitalScenes, TheRealmsTheyPick) {
  struct Case {
    const char* what;
    u16 realms;
    std::vector<u16> unseated;
    std::optional<std::pair<u16, u16>> embargo;
    u16 owner;
    u16 laser;
    u16 sender;  // of a beam on the owner (realm 1 for unowned ground)
  };
  const Case cases[] = {
      {"unowned ground: nobody is at war with it", 3, {}, {}, 0, 1, 2},
      {"no war: the first seated realm, the owner itself", 3, {}, {}, 1, 1, 2},
      {"an embargo is a war", 3, {}, std::pair<u16, u16>{3, 2}, 2, 3, 1},
      {"the war in either order", 3, {}, std::pair<u16, u16>{2, 3}, 2, 3, 1},
      {"an unseated realm at war is passed over", 3, {3}, std::pair<u16, u16>{3, 2}, 2, 1, 1},
      {"every other realm unseated: realm 2 sends, even unseated", 3, {2, 3}, {}, 1, 1, 2},
      {"no realm seated: realm 1 lasers, realm 2 that does not exist sends", 1, {1}, {}, 1, 1, 2},
  };
  for (const Case& c : cases) {
    sim::Match m = hand_built_match(10, 10, c.realms);
    for (const u16 r : c.unseated) m.players[r].seated = false;
    if (c.embargo) m.diplomacy->blocked_pairs[*c.embargo] = 1000;
    EXPECT_EQ(laser_realm(m, c.owner), c.laser) << c.what;
    EXPECT_EQ(beam_sender(m, c.owner == 0 ? 1 : c.owner), c.sender) << c.what;
  }
}

TEST(OrbitalScenes, TheLaserWalkAcrossTheFront) {
  sim::Match m = hand_built_match(100, 60, 2);
  for (u32 y = 0; y < 60; ++y)
    for (u32 x = 50; x < 100; ++x) give_tile(m, tile_at(m, x, y), 2);
  struct Case {
    const char* what;
    u32 x, y;
    usize length;
    u16 struck;
    f64 planned;
    u32 first;
  };
  const Case cases[] = {
      {"the whole line; its middle tile (column x, 6 rows down) is realm 2's", 50, 20, 48, 2, 48 * 90.0,
       tile_at(m, 26, 20)},
      {"its middle on unowned ground", 40, 20, 48, 0, 48 * 90.0, tile_at(m, 16, 20)},
      {"the east edge cuts it", 90, 20, 34, 2, 34 * 90.0, tile_at(m, 66, 20)},
      {"the south edge cuts it", 50, 57, 12, 0, 12 * 90.0, tile_at(m, 26, 57)},
      {"the last row under 21 columns in: empty, the framed tile", 20, 59, 0, 0, 90.0, tile_at(m, 20, 59)},
  };
  for (const Case& c : cases) {
    const LaserWalk walk = laser_walk(m, tile_at(m, c.x, c.y));
    EXPECT_EQ(walk.path.size(), c.length) << c.what;
    EXPECT_EQ(walk.struck, c.struck) << c.what;
    EXPECT_EQ(walk.planned, c.planned) << c.what;
    EXPECT_EQ(walk.first, c.first) << c.what;
  }
}

TEST(OrbitalScenes, EachSceneWritesItsRecordsAndItsLine) {
  sim::Match m = island(3, 100);
  m.tick = 500;
  m.diplomacy->blocked_pairs[{3, 1}] = 9999;
  SceneWorld s(std::move(m), 60.5f, 50.5f);
  const usize units = s.match().units.size();
  const u32 framed = tile_at(s.match(), 60, 50);
  // The laser's sound is placed over the terrain, which a hand-built world
  // has no renderer for: its records are put here, its line is the capture
  // run's.
  EXPECT_EQ(put_orbital_laser(s.match(), framed, 60.5, 50.5, false).realm, 3);
  stage_orbital_scenes(s.world, orbit_options({"--demo-warn", "--demo-beam-warm", "--demo-beam"}));
  EXPECT_THAT(s.lines, ElementsAre("R2's laser run told over (60,50), R1's ground, firing at t620",
                                   "R2 tuning in to R1, landing at t590", "brought the beam down on R1"));
  const sim::Match& after = s.match();
  ASSERT_EQ(after.units.size(), units + 3) << "three crafts; the beam brought down has none";
  // The laser: realm 3's, at war with the owner, 26 west and 14 north.
  const sim::Unit& laser = after.units[units];
  const auto* craft = laser.data.get_if<sim::unit_data::Satellite>();
  ASSERT_NE(craft, nullptr);
  EXPECT_EQ(laser.owner, 3);
  EXPECT_EQ(laser.tile, framed);
  EXPECT_EQ(after.tile_unit[framed], 0u) << "a moving unit leaves the tile's link alone";
  EXPECT_EQ(std::pair(craft->x, craft->y), std::pair(34.5, 36.5));
  EXPECT_EQ(craft->next_act, 1700u);
  EXPECT_EQ(craft->order, sim::SatOrder(sim::SatOrder::Auto{}));
  ASSERT_EQ(after.space->orbital_strikes.size(), 1u);
  const sim::Sweep& sweep = after.space->orbital_strikes[0];
  EXPECT_EQ(sweep.step, 27u);
  EXPECT_EQ(sweep.planned, 48 * 90.0);
  EXPECT_EQ(sweep.owner, 3);
  EXPECT_EQ(sweep.victim, 1) << "the middle tile (60,56) is realm 1's";
  EXPECT_TRUE(sweep.from_high);
  EXPECT_FALSE(sweep.gun);
  // The told run: realm 1's tiles of the line only, 120 ticks on.
  ASSERT_EQ(after.space->satellite_aims.size(), 1u);
  const sim::StrikeWarning& told = after.space->satellite_aims[0];
  EXPECT_EQ(told.satellite, units + 1);
  EXPECT_EQ(told.tile, framed);
  EXPECT_EQ(told.path.size(), 48u) << "the line lies wholly on realm 1's land";
  EXPECT_EQ(std::tuple(told.owner, told.victim, told.due), std::tuple(u16{2}, u16{1}, 620u));
  // The beam tuning in, a propaganda craft ordered at realm 1.
  ASSERT_EQ(after.space->beam_assignments.size(), 1u);
  EXPECT_EQ(after.space->beam_assignments[0],
            (sim::BeamWarning{.satellite = static_cast<u32>(units + 2), .due = 590, .tile = framed, .owner = 2,
                              .victim = 1, .auto_ = false}));
  const auto* beam = after.units[units + 2].data.get_if<sim::unit_data::Satellite>();
  ASSERT_NE(beam, nullptr);
  EXPECT_EQ(beam->kind, sim::SatKind::Beam);
  EXPECT_EQ(std::pair(beam->x, beam->y), std::pair(50.5, 50.5));
  // The beam brought down: the jam clock alone, 66 ticks.
  EXPECT_EQ(after.jam_ends.at(1), 566u);
  EXPECT_EQ(s.world.seat, std::nullopt) << "only --hud-as-player moves it for the beam";
  EXPECT_EQ(s.world.hud_player, 1);
  EXPECT_EQ(s.world.session->local_realm, 1);
}

TEST(OrbitalScenes, TheBeamsVictim) {
  struct Case {
    const char* what;
    f32 x, z;
    std::optional<u16> hud_player;
    std::vector<std::string> flags;
    u16 victim;
    std::optional<u16> seat;
  };
  const Case cases[] = {
      {"off the map, no HUD player: realm 1; the framed scenes skipped silently", -5, 50, {},
       {"--demo-laser", "--demo-warn", "--demo-beam-warm"}, 1, {}},
      {"off the map: the HUD player", 300, 50, 2, {}, 2, {}},
      {"unowned sea: the HUD player, the seat with --hud-as-player", 1.5f, 1.5f, 2, {"--hud-as-player"}, 2, 2},
      {"owned ground comes first", 150.5f, 50.5f, 1, {}, 2, {}},
  };
  for (const Case& c : cases) {
    SceneWorld s(island(2, 100), c.x, c.z);
    s.world.hud_player = c.hud_player;
    s.world.session->local_realm = 1;
    std::vector<std::string> flags = {"--demo-beam"};
    flags.insert(flags.end(), c.flags.begin(), c.flags.end());
    stage_orbital_scenes(s.world, orbit_options(flags));
    EXPECT_THAT(s.lines, ElementsAre("brought the beam down on R" + std::to_string(c.victim))) << c.what;
    EXPECT_EQ(s.match().jam_ends.count(c.victim), 1u) << c.what;
    EXPECT_EQ(s.world.seat, c.seat) << c.what;
    EXPECT_EQ(s.world.hud_player, c.victim) << c.what;
    EXPECT_EQ(s.world.session->local_realm, 1) << c.what << ": the session's copy stays";
    EXPECT_EQ(s.match().units.size(), 0u) << c.what;
    // The notice runs on the capture's HUD clock, whose frame is at 0: the
    // beam came down half a second before it, so the still shows it whole.
    ASSERT_TRUE(s.world.hud.beam_notice_start.has_value()) << c.what;
    EXPECT_EQ(s.world.hud.beam_notice_start->at, -0.5f) << c.what;
    EXPECT_EQ(s.world.hud.beam_notice_start->name, s.match().players[c.victim].name) << c.what;
    const std::optional<hud::HudInput::BeamNotice> still = hud::beam_notice_at(s.world.hud, 0.0f);
    ASSERT_TRUE(still.has_value()) << c.what;
    EXPECT_EQ(hud::beam_notice_envelope(still->progress), 1.0f) << c.what << ": faded in, not yet fading out";
  }
}

TEST(OrbitalScenes, TheFarLaserIsLevelWithTheSpot) {
  SceneWorld s(island(2, 100), 300.5f, 40.5f);
  stage_orbital_scenes(s.world, orbit_options({"--demo-laser", "--demo-laser-far"}));
  EXPECT_TRUE(s.lines.empty()) << "off the map: skipped silently";
  sim::Match far = island(2, 100);
  put_orbital_laser(far, tile_at(far, 120, 40), 120.5, 40.5, true);
  const auto* craft = far.units.back().data.get_if<sim::unit_data::Satellite>();
  ASSERT_NE(craft, nullptr);
  EXPECT_EQ(std::pair(craft->x, craft->y), std::pair(-139.5, 40.5));
}

TEST(FortressScenes, TheDuelSiteNearestSeventyTiles) {
  sim::Match m = island(2, 100);
  const u32 anchor = tile_at(m, 90, 50);
  EXPECT_EQ(duel_site(m, 2, 1, anchor), tile_at(m, 160, 50)) << "exactly 70 along the row";
  EXPECT_EQ(duel_site(m, 2, 2, anchor), std::nullopt) << "no ground in another region";
  EXPECT_EQ(duel_site(m, 1, 1, tile_at(m, 20, 50)), tile_at(m, 90, 50)) << "its own realm's";
  sim::Match tied = hand_built_match(200, 100, 1);
  give_tile(tied, tile_at(tied, 100, 20), 1);
  give_tile(tied, tile_at(tied, 100, 80), 1);
  EXPECT_EQ(duel_site(tied, 1, 1, tile_at(tied, 100, 50)), tile_at(tied, 100, 20)) << "equals: the lower tile";
}

TEST(FortressScenes, TheDuelsLineIsTheHullsDistance) {
  std::vector<std::string> lines;
  const auto say = [&lines](std::string_view l) { lines.emplace_back(l); };
  sim::Match alone = island(1, 100);
  EXPECT_EQ(play_duel(alone, tile_at(alone, 90, 50), say), std::nullopt);
  EXPECT_THAT(lines, ElementsAre("no neighbour borders R1 near the framed ground"));

  lines.clear();
  sim::Match m = island(2, 100);
  const usize units = m.units.size();
  const std::optional<DuelOutcome> duel = play_duel(m, tile_at(m, 90, 50), say);
  ASSERT_TRUE(duel);
  EXPECT_EQ(std::tuple(duel->hull_a, duel->hull_b, duel->neighbour), std::tuple(u32(units), u32(units + 1), u16{2}));
  const sim::Unit &a = m.units[units], &b = m.units[units + 1];
  EXPECT_EQ(std::pair(a.owner, b.owner), std::pair(u16{1}, u16{2}));
  const u32 ax = m.map->x_of(a.tile), ay = m.map->y_of(a.tile), bx = m.map->x_of(b.tile), by = m.map->y_of(b.tile);
  EXPECT_THAT(lines, ElementsAre(fmt::format("R1's hull at ({},{}), R2's at ({},{}), {:.1f} tiles apart{}", ax, ay, bx,
                                             by, sim::tile_distance(*m.map, a.tile, b.tile),
                                             duel->halted ? ", halted by the spacing rule" : "")));
  EXPECT_EQ(m.tick == 630u, !duel->halted) << "600 ticks unless halted, then 30";
}

TEST(FortressScenes, AGunWithNothingToFireAt) {
  SceneWorld s(island(1, 100), 90.5f, 50.5f);
  s.match().tick = 100;
  const usize units = s.match().units.size();
  EXPECT_FALSE(stage_fortress_gun(s.world, orbit_options({"--demo-fortress"}), bare_ticks(s.match())));
  EXPECT_THAT(s.lines, ElementsAre("no neighbour borders R1 near (90,50); the gun takes what it finds",
                                   "its gun found nothing to fire at"));
  const sim::Match& m = s.match();
  EXPECT_EQ(m.tick, 170u) << "all 70 ticks";
  ASSERT_EQ(m.units.size(), units + 1);
  const auto* hull = m.units[units].data.get_if<sim::unit_data::Fortress>();
  ASSERT_NE(hull, nullptr);
  EXPECT_EQ(hull->next_shot, 104u);
  EXPECT_EQ(s.world.selected_unit, units);
  EXPECT_EQ(s.world.seat, 1);
}

TEST(FortressScenes, TheNeighbourAttacksBesideTheHull) {
  SceneWorld s(island(2, 100), 96.5f, 50.5f);
  stage_fortress_gun(s.world, orbit_options({"--demo-fortress", "--as-victim", "--hud-as-player"}),
                     bare_ticks(s.match()));
  ASSERT_FALSE(s.lines.empty());
  EXPECT_EQ(s.lines[0], "R2 attacks R1 beside its Wanderburg at (96,50)");
  EXPECT_EQ(s.world.selected_unit, std::nullopt) << "--as-victim selects nothing";
  EXPECT_EQ(s.world.seat, 2) << "the neighbour, or whom the gun burnt";
  EXPECT_EQ(s.world.hud_player, s.world.seat);
}

TEST(StandingOrders, TheAirportsTheWarshipAndTheLine) {
  struct Case {
    const char* what;
    u32 width, height;
    u32 owned;  // 0: realm 1 holds all the land; else the tiles of the framed row from the framed column on
    bool unowned;
    std::string line;
  };
  const Case cases[] = {
      {"the 1st and the 5th free tile", 200, 100, 0, false,
       "R1 given every standing order: 2 airport(s), a held satellite, a patrolling warship, a following "
       "Wanderburg, expansion on"},
      {"four free tiles: one airport", 200, 100, 4, false,
       "R1 given every standing order: 1 airport(s), a held satellite, a patrolling warship, a following "
       "Wanderburg, expansion on"},
      {"unowned ground: realm 1, with no land there", 200, 100, 0, true,
       "R1 given every standing order: 0 airport(s), a held satellite, a patrolling warship, a following "
       "Wanderburg, expansion on"},
      {"no water within 60 tiles", 400, 300, 0, false,
       "R1 given every standing order: 2 airport(s), a held satellite, no warship (no nearby water), a following "
       "Wanderburg, expansion on"},
  };
  for (const Case& c : cases) {
    sim::Match m = hand_built_match(c.width, c.height, 2);
    const u32 cx = c.width / 2, cy = c.height / 2;
    for (u32 t = 0; t < m.map->tile_count() && !c.unowned; ++t)
      if (m.map->is_land(t) && (c.owned == 0 || (m.map->y_of(t) == cy && m.map->x_of(t) >= cx &&
                                                 m.map->x_of(t) < cx + c.owned)))
        give_tile(m, t, 1);
    SceneWorld s(std::move(m), static_cast<f32>(cx) + 0.5f, static_cast<f32>(cy) + 0.5f);
    s.world.selected_unit = 0;
    stage_every_standing_order(s.world, tile_at(s.match(), cx, cy));
    std::vector<std::string> lines{c.line};
    if (c.width == 400) lines.insert(lines.begin(), "no open water near R1's ground for a warship");
    EXPECT_EQ(s.lines, lines) << c.what;
    const sim::Match& after = s.match();
    std::vector<std::pair<u32, u8>> wings;
    for (const sim::Unit& u : after.units)
      if (u.kind == sim::UnitKind::Airport) {
        const sim::Hangar& h = after.air->airport_hangars.at(u.tile);
        wings.emplace_back(h.stock, h.grounded);
        EXPECT_EQ(after.tile_unit[u.tile], u.index + 1) << c.what;
      }
    const std::vector<std::pair<u32, u8>> staged = {{15, 0}, {15, 1}};
    EXPECT_EQ(wings, std::vector(staged.begin(), staged.begin() + static_cast<std::ptrdiff_t>(
                                                                  c.unowned ? 0 : c.owned == 4 ? 1 : 2)))
        << c.what;
    EXPECT_TRUE(after.players[1].auto_expand) << c.what;
    EXPECT_EQ(std::tuple(s.world.seat, s.world.hud_player, s.world.session->local_realm, s.world.selected_unit),
              std::tuple(std::optional<u16>(1), std::optional<u16>(1), std::optional<u16>(1), std::optional<u32>()))
        << c.what;
  }
}

TEST(AirFocusScene, TheFrontsItFindsAndWhereTheFocusGoes) {
  // Realm 1 across the middle of a strip 20 rows high, attacking realm 2 to
  // its west and realm 3 to its east.
  struct Case {
    const char* what;
    u32 width;  // realm 2 holds columns 0..99, realm 3 the last hundred
    bool aviation;
    bool far;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"every front in reach", 300, false, true,
       {"only 2 live front(s) found for R1: staging fewer than the three asked for",
        "every front of R1 is in its airport's reach (Aviation false): the focus stays",
        "R1 focused on R2: 2 front(s) found (R2, R3)"}},
      {"Aviation reaches the whole map", 500, true, true,
       {"only 2 live front(s) found for R1: staging fewer than the three asked for",
        "every front of R1 is in its airport's reach (Aviation true): the focus stays",
        "R1 focused on R2: 2 front(s) found (R2, R3)"}},
      {"the far front out of reach", 500, false, true,
       {"only 2 live front(s) found for R1: staging fewer than the three asked for",
        "the focus moved to R3, a front no airport reaches", "R1 focused on R3: 2 front(s) found (R2, R3)"}},
  };
  for (const Case& c : cases) {
    sim::Match m = sim::testing::war_match(sim::testing::open_map(c.width, 20), 3);
    sim::testing::claim_rect(m, 2, 0, 0, 99, 19);
    sim::testing::claim_rect(m, 1, 100, 0, c.width - 101, 19);
    sim::testing::claim_rect(m, 3, c.width - 100, 0, c.width - 1, 19);
    for (usize r = 1; r < m.players.size(); ++r) m.players[r].troops = 100'000.0;
    if (c.aviation) m.realm_rules[1].research |= 1u << static_cast<u32>(sim::TechId::Aviation);
    const std::vector<sim::Intent> attacks = {
        sim::Intent{.player = 1, .action = sim::Action::Attack{.tile = tile_at(m, 99, 10)}},
        sim::Intent{.player = 1, .action = sim::Action::Attack{.tile = tile_at(m, c.width - 100, 10)}}};
    sim::step_match(m, attacks);
    std::vector<std::string> lines;
    const std::optional<AirFocusOutcome> out =
        play_air_focus(m, std::nullopt, c.far, [&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(lines, c.lines) << c.what;
    ASSERT_TRUE(out) << c.what;
    EXPECT_EQ(m.players[1].air_focus, out->focus) << c.what;
    const sim::Unit& airport = m.units.at(m.tile_unit[out->airport] - 1);
    EXPECT_EQ(std::tuple(airport.kind, airport.owner, airport.data.get_if<sim::unit_data::Structure>()->level),
              std::tuple(sim::UnitKind::Airport, u16{1}, 2u))
        << c.what;
    EXPECT_GE(m.players[1].gold, 1e9) << c.what << ": the scene's gold, and the income since";
    EXPECT_FALSE(sim::on_border(m, 1, out->airport)) << c.what << ": an inner tile";
  }
  // Nobody at war: nothing to stage, no tick played.
  sim::Match calm = sim::testing::war_match(sim::testing::open_map(20, 10), 2);
  std::vector<std::string> lines;
  EXPECT_FALSE(play_air_focus(calm, tile_at(calm, 5, 5), false, [&](std::string_view l) { lines.emplace_back(l); }));
  EXPECT_THAT(lines, ElementsAre("no realm with a live front found to stage Air focus on"));
  EXPECT_EQ(calm.tick, 0u);
}

// Of the fronts, the first whose realm the realm has no air front against:
// one whose land does not touch the realm's.
TEST(AirFocusScene, TheFirstFrontWithoutAnAirFront) {
  sim::Match m = sim::testing::war_match(sim::testing::open_map(40, 10), 3);
  sim::testing::claim_rect(m, 2, 0, 0, 9, 9);
  sim::testing::claim_rect(m, 1, 10, 0, 19, 9);
  sim::testing::claim_rect(m, 3, 30, 0, 39, 9);
  const LiveFront west{.realm = 2, .x = 9.5, .y = 5.5}, east{.realm = 3, .x = 30.5, .y = 5.5};
  const std::vector<LiveFront> both{west, east};
  EXPECT_EQ(realm_without_air_front(m, 1, both), east);
  EXPECT_EQ(realm_without_air_front(m, 1, std::vector<LiveFront>{west}), std::nullopt);
  EXPECT_EQ(realm_without_air_front(m, 1, {}), std::nullopt);
}

TEST(PlayOnLoops, TheSiegeIsReadBeforeEachStep) {
  struct Case {
    const char* what;
    bool flag;
    u32 siege;
    bool won;
    u32 steps;
    std::string line;
  };
  const Case cases[] = {
      {"a stronghold held for 60 ticks plays no step", true, 60, false, 0,
       "--until-siege: tick 0, the siege held 60 ticks"},
      {"a decided match plays no step", true, 10, true, 0, "--until-siege: tick 0, the siege held 10 ticks"},
      {"no flag: the whole hour", false, 0, false, PLAY_ON_STEPS, "--until-siege: tick 0, the siege held 0 ticks"},
  };
  for (const Case& c : cases) {
    sim::Match m = hand_built_match(10, 10, 2);
    const u32 pass = tile_at(m, 5, 5);
    if (c.flag) {
      m.flag = sim::FlagState{.tile = pass};
      sim::testing::put_unit(m, 0, sim::UnitKind::Stronghold, pass,
                             sim::unit_data::Stronghold{.keep = sim::KeepKind::Pass, .siege = c.siege});
    }
    if (c.won) m.winner = 1;
    u32 steps = 0;
    std::vector<std::string> lines;
    play_until_siege(m, [&] { ++steps; }, [&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(steps, c.steps) << c.what;
    EXPECT_THAT(lines, ElementsAre(c.line)) << c.what;
  }
}

TEST(PlayOnLoops, TheFirstShotOfTheLoop) {
  // Realm 1's hull in slot 0 at (4,3); the step at which a beam (or a charge)
  // appears is the third.
  struct Case {
    const char* what;
    bool from_charge;
    u32 walked;          // the beam's steps when it appears
    u16 hull_owner;      // 2: the hull was taken
    std::optional<FirstShot> found;
    std::string line;
  };
  const Case cases[] = {
      {"a fresh beam from its hull", false, 0, 1, FirstShot{.tile = 34, .seat = 1, .hull = 0},
       "R1's Wanderburg fired at t3 from (4,3) on R2: 2 tiles, about 180 to burn"},
      {"a taken hull: the beam's first tile, no hull", false, 0, 2, FirstShot{.tile = 77, .seat = 1},
       "R1's Wanderburg fired at t3 from (7,7) on R2: 2 tiles, about 180 to burn"},
      {"a beam already walking is passed over", false, 1, 1, std::nullopt, "no Wanderburg fired by t36000"},
      {"a charge begun this tick, ready at its later tick", true, 0, 1, FirstShot{.tile = 34, .seat = 1, .hull = 0},
       "R1's Wanderburg at (4,3) began charging at t3, to fire at t50"},
  };
  for (const Case& c : cases) {
    sim::Match m = hand_built_match(10, 10, 2);
    sim::testing::put_unit(m, c.hull_owner, sim::UnitKind::Fortress, tile_at(m, 4, 3),
                           sim::unit_data::Fortress{.health = 40'000.0, .next_shot = 50});
    const auto step = [&] {
      ++m.tick;
      if (m.tick != 3) return;
      if (c.from_charge) m.units[0].data.get_if<sim::unit_data::Fortress>()->charge_from = 3;
      else
        m.space->orbital_strikes.push_back(sim::Sweep{.owner = 1, .victim = 2, .step = c.walked, .gun = 0u,
                                                      .planned = 180.0, .path = {tile_at(m, 7, 7), tile_at(m, 8, 7)}});
    };
    std::vector<std::string> lines;
    EXPECT_EQ(play_until_first_shot(m, c.from_charge, step, [&](std::string_view l) { lines.emplace_back(l); }),
              c.found)
        << c.what;
    EXPECT_THAT(lines, ElementsAre(c.line)) << c.what;
  }
}

}  // namespace
}  // namespace wq::app::orbit_scene_tests
