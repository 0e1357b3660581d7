// The staged hull scenes (warships, the Wanderburg's yard, the hull's route)
// over small hand-built matches drawn as text, where the picked tiles and the
// printed lines are known by construction, and in the capture run of this
// process.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "wq_app/captures/anim_frames.h"
#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/cursor_modes.h"
#include "wq_app/captures/framing.h"
#include "wq_app/captures/hull_scenes.h"
#include "wq_app/captures/option_words.h"
#include "wq_app/captures/orbit_scenes.h"
#include "wq_app/captures/staging.h"
#include "wq_app/captures/staging_queries.h"
#include "wq_app/captures/war_scenes.h"
#include "wq_app/cli/options.h"
#include "wq_app/window/session.h"
#include "wq_app/window/touch_input.h"
#include "wq_hud/marks/aim_marks.h"
#include "wq_render/testing/gl_test_context.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_sim/war/attack.h"
#include "wq_view/lists.h"
#include "wq_view/orbit/strike_preview.h"
#include "wq_view/tile_searches.h"

namespace wq::app::hull_scene_tests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A match drawn row by row: '~' water, '.' unowned land, '1' to '9' land of
// that realm; the sea router's water bodies made for it.
// The animation strip's hook after a tick, as the capture run hands it over.
void tick_hook(CaptureWorld& w) {
  if (w.route_plan) watch_hull(*w.route_plan, w.hull_watch, w.match(), say_of(w));
}

sim::Match drawn_match(const std::vector<std::string>& rows, u16 realms) {
  const u32 w = static_cast<u32>(rows.front().size()), h = static_cast<u32>(rows.size());
  sim::Match m = sim::testing::hand_built_match(w, h, realms);
  std::vector<u8> bytes;
  for (const std::string& row : rows)
    for (const char c : row) bytes.push_back(c == '~' ? u8{sim::OCEAN_BIT | 5} : u8{sim::LAND_BIT | 8});
  auto map = sim::build_tile_map("drawn", w, h, std::move(bytes), {});
  EXPECT_TRUE(map);
  for (u32 t = 0; t < map->tile_count(); ++t)
    if (sim::is_shore(*map, t)) map->terrain[t] |= sim::SHORE_BIT;
  m.map = std::make_shared<const sim::TileMap>(std::move(*map));
  for (u32 t = 0; t < w * h; ++t) {
    const char c = rows[t / w][t % w];
    if (c >= '1' && c <= '9') sim::testing::give_tile(m, t, static_cast<u16>(c - '0'));
  }
  m.settings.spawn_immunity_ticks = 0;
  sim::rebuild_borders(m);
  sim::refresh_map_after_terrain_change(m);
  return m;
}

// `rows` copies of one row.
std::vector<std::string> rows_of(u32 n, const std::string& row) { return std::vector<std::string>(n, row); }

u32 put_unit(sim::Match& m, sim::UnitKind kind, u16 owner, u32 tile, sim::UnitData data = sim::unit_data::Structure{}) {
  return put_scene_unit(m, kind, owner, tile, std::move(data));
}

// A capture's world over the match: without a renderer for the scenes that
// stop before their first tick, with one for those that play.
struct HullStage {
  CaptureWorld w;
  std::vector<std::string> lines;
  explicit HullStage(sim::Match m) : HullStage(std::make_unique<MatchSession>(std::move(m), view::View{}, 1)) {}
  explicit HullStage(std::unique_ptr<MatchSession> session) {
    w.session = std::move(session);
    w.camera.distance = 90.0f;
    w.out = [this](std::string_view l) { lines.emplace_back(l); };
  }
  HullStage(HullStage&&) = delete;
  sim::Match& m() { return w.match(); }
};

class HullScenesPlayed : public render::test::GpuTest {
 protected:
  HullStage staged(sim::Match m) {
    return HullStage(new_match_session(render::create_renderer(gpu_, render::gpu::TextureFormat::Rgba8UnormSrgb),
                                    std::move(m), 1));
  }
};

TEST(HullSceneWalk, TheDiscInWalkOrderClippedToTheMap) {
  const sim::Match m = drawn_match(rows_of(10, std::string(10, '.')), 1);
  const auto at = [](u32 x, u32 y) { return y * 10 + x; };
  const std::vector<DiscTile> disc = disc_walk(*m.map, at(1, 1), 2);
  std::vector<u32> tiles;
  for (const DiscTile& t : disc) tiles.push_back(t.tile);
  EXPECT_THAT(tiles, ElementsAre(at(0, 0), at(1, 0), at(2, 0), at(0, 1), at(1, 1), at(2, 1), at(3, 1), at(0, 2),
                                 at(1, 2), at(2, 2), at(1, 3)));
  EXPECT_NEAR(disc[0].d, 1.4142135623730951, 1e-12);
  EXPECT_EQ(disc[4].d, 0.0) << "the centre";
  EXPECT_EQ(disc[6].d, 2.0) << "on the rim";
  EXPECT_EQ(disc_walk(*m.map, at(9, 9), 0), (std::vector<DiscTile>{{at(9, 9), 0.0}}));
}

TEST(HullSceneWalk, TheFramedRealmAndItsAnchor) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    u32 framed;  // the framed tile, then whose it is and the anchor
    FramedRealm expected;
  } const cases[] = {
      {"the owner of land", {"~~22.", "~~22."}, 2, {2, 2}},
      {"nobody's land: realm 1", {"~~22.", "~~22."}, 4, {1, 4}},
      {"at sea: the nearest land, its owner still the framed tile's", {"~~22.", "~~22."}, 0, {1, 2}},
      {"at sea: the first land on the rings, two east before a nearer corner", {".~~~~", "~~~.~", "~~~~~"}, 6, {1, 8}},
      {"no land at all: the tile itself", {"~~~~~", "~~~~~"}, 6, {1, 6}},
  };
  for (const Case& c : cases) EXPECT_EQ(framed_realm(drawn_match(c.rows, 2), c.framed), c.expected) << c.what;
}

TEST(StagedWarships, WhyALimpingWarshipCannotStage) {
  // The port at (3,1); in the last case by a pond of four tiles, the sea
  // beyond the strip of land east of it.
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    bool port;
    const char* line;
  };
  const std::string sea(40, '~');
  const Case cases[] = {
      {"no port", {"111111" + std::string(34, '~'), "111111" + std::string(34, '~'), "111111" + std::string(34, '~')},
       false, "the framed realm has no port to run for"},
      {"no water beside the port", {"1111111" + std::string(33, '~'), "1111111" + std::string(33, '~'),
                                    "1111111" + std::string(33, '~')},
       true, "its port has no water beside it"},
      {"a pond by the port, the sea past the strip",
       {"1111~~1" + std::string(33, '~'), "1111~~1" + std::string(33, '~'), "1111111" + std::string(33, '~')}, true,
       "no open water far enough off the framed realm's port"},
  };
  for (const Case& c : cases) {
    sim::Match m = drawn_match(c.rows, 2);
    if (c.port) put_unit(m, sim::UnitKind::Port, 1, sim::testing::tile_at(m, 3, 1));
    HullStage s(std::move(m));
    const usize units = s.m().units.size();
    stage_limp_scene(s.w, false, true, 0);
    EXPECT_THAT(s.lines, ElementsAre(c.line)) << c.what;
    EXPECT_EQ(s.m().units.size(), units) << c.what;
    EXPECT_FALSE(s.w.seat) << c.what;
    EXPECT_FALSE(s.w.hud_player) << c.what;
    EXPECT_EQ(s.m().tick, 0u) << c.what;
  }
}

TEST(StagedWarships, ThePortAndTheOpenWaterOffIt) {
  // Land in columns 0 to 9, sea east of it; a lake at (2..3, 8..9).
  std::vector<std::string> rows = rows_of(30, "1111111111" + std::string(30, '~'));
  rows[8][2] = rows[8][3] = rows[9][2] = rows[9][3] = '~';
  sim::Match m = drawn_match(rows, 1);
  const auto at = [&](u32 x, u32 y) { return sim::testing::tile_at(m, x, y); };
  put_unit(m, sim::UnitKind::Port, 2, at(9, 5));  // another realm's
  const u32 far = put_unit(m, sim::UnitKind::Port, 1, at(9, 25));
  const u32 first = put_unit(m, sim::UnitKind::Port, 1, at(9, 9));
  const u32 equal = put_unit(m, sim::UnitKind::Port, 1, at(9, 15));
  EXPECT_EQ(nearest_port(m, 1, at(9, 12)), first) << "of two ports 3 off, the earlier in the units";
  EXPECT_EQ(nearest_port(m, 1, at(9, 24)), far);
  m.units[first].alive = false;
  EXPECT_EQ(nearest_port(m, 1, at(9, 12)), equal) << "a dead port is passed over";
  EXPECT_EQ(nearest_port(m, 3, at(9, 12)), std::nullopt);

  const u32 sea = sim::water_body(m, at(10, 9)), lake = sim::water_body(m, at(2, 8));
  ASSERT_NE(sea, lake);
  // The last tile of the walk 12 to 22 off (9,9) in the sea: the disc's
  // bottom rows are off the map, so row 29 at its right end, 9 columns over.
  EXPECT_EQ(find_open_water_off_port(m, at(9, 9), sea), at(18, 29));
  EXPECT_EQ(find_open_water_off_port(m, at(9, 9), lake), std::nullopt) << "the lake has no tile 12 off";
}

TEST(StagedWarships, TheModeAsItsDebugForm) {
  EXPECT_EQ(warship_mode_text(sim::ShipMend{}), "Patrol");
  EXPECT_EQ(warship_mode_text(sim::ShipMend::Retreat{.port = 1234}), "Retreat { port: 1234 }");
  EXPECT_EQ(warship_mode_text(sim::ShipMend::Docked{.port = 7}), "Docked { port: 7 }");
}

TEST(StagedWarships, WhyASinkingCannotStage) {
  const std::string row = "1122" + std::string(66, '~');
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    bool team;
    std::vector<u32> ships;  // columns of row 0 with a live trade ship
    const char* line;
  };
  std::vector<std::string> pond = rows_of(20, std::string(70, '1'));
  pond[10][50] = '~';
  const Case cases[] = {
      {"every other realm in the team", rows_of(20, row), true, {}, "no other realm to shoot it"},
      {"ships within 355 of all the water", rows_of(20, row), false, {69},
       "no quiet water far enough from other ships to stage a clean sinking"},
      {"a single tile of water", pond, false, {}, "no room for a second warship near the staged spot"},
  };
  for (const Case& c : cases) {
    sim::Match m = drawn_match(c.rows, 2);
    for (const u32 x : c.ships) put_unit(m, sim::UnitKind::TradeShip, 2, x, sim::unit_data::TradeShip{});
    if (c.team)
      for (const u16 r : {1, 2}) {
        m.players[r].in_team = true;
        m.players[r].team = 1;
      }
    HullStage s(std::move(m));
    const usize units = s.m().units.size();
    stage_sink_scene(s.w, false, false, 0);
    ASSERT_EQ(s.lines.size(), 1u) << c.what;
    EXPECT_EQ(s.lines[0], c.line) << c.what;
    EXPECT_EQ(s.m().units.size(), units) << c.what;
    EXPECT_TRUE(s.m().navy->held_ships.empty()) << c.what;
    EXPECT_FALSE(s.w.seat) << c.what;
  }
}

TEST(StagedWarships, TheShooterQuietWaterAndEscort) {
  sim::Match m = drawn_match(rows_of(20, "1122" + std::string(66, '~')), 3);
  const auto at = [&](u32 x, u32 y) { return sim::testing::tile_at(m, x, y); };
  EXPECT_EQ(sink_shooter(m, 1), 2);
  m.players[2].seated = false;
  EXPECT_EQ(sink_shooter(m, 1), 3) << "an empty seat is passed over";
  EXPECT_EQ(sink_shooter(m, 3), 1);
  // The band of radius 60 about (4,0) starts 25 off: the first water there in walk order.
  EXPECT_EQ(find_quiet_water(m, at(4, 0)), at(29, 0));
  put_unit(m, sim::UnitKind::Warship, 2, at(69, 19), sim::unit_data::Warship{});
  EXPECT_EQ(find_quiet_water(m, at(4, 0)), std::nullopt) << "a warship within 355 of every tile";
  m.units.back().alive = false;
  EXPECT_EQ(find_quiet_water(m, at(4, 0)), at(29, 0)) << "a sunk one rules nothing out";
  EXPECT_EQ(find_escort_water(*m.map, at(29, 0)), at(21, 0)) << "the first water 4 to 8 off";
}

TEST(StagedYard, TheYardTileAndWhatStaysWhenThereIsNoRoom) {
  sim::Match m = drawn_match(rows_of(30, std::string(30, '1')), 2);
  const auto at = [&](u32 x, u32 y) { return sim::testing::tile_at(m, x, y); };
  m.realm_rules[1].research |= 1u << static_cast<u32>(sim::TechId::Wanderburg);
  m.players[1].gold = sim::unit_cost(sim::UnitKind::Fortress, 0);
  EXPECT_EQ(find_yard_tile(m, 1, at(15, 15)), at(15, 15)) << "the anchor itself";
  put_unit(m, sim::UnitKind::City, 1, at(15, 15));
  m.tile_unit[at(15, 15)] = static_cast<u32>(m.units.size());
  // Nothing closer than 4 to the city: of the four tiles 4 off, the top one.
  EXPECT_EQ(find_yard_tile(m, 1, at(15, 15)), at(15, 11));
  EXPECT_EQ(find_yard_tile(m, 2, at(15, 15)), std::nullopt) << "no ground of realm 2";

  // All sea: no room, but the way stays cleared.
  sim::Match sea = drawn_match(rows_of(10, std::string(10, '~')), 2);
  sea.settings.instant_build = true;
  const u32 old = put_unit(sea, sim::UnitKind::Fortress, 1, 0, sim::unit_data::Fortress{});
  HullStage s(std::move(sea));
  stage_yard_scene(s.w, false, false, 5);
  EXPECT_THAT(s.lines, ElementsAre("no room for a yard near the framed spot"));
  EXPECT_FALSE(s.m().units[old].alive) << "the old hull is off the map";
  EXPECT_NE(s.m().realm_rules[1].research & (1u << static_cast<u32>(sim::TechId::Wanderburg)), 0u);
  EXPECT_EQ(s.m().players[1].gold, sim::unit_cost(sim::UnitKind::Fortress, 0));
  EXPECT_FALSE(s.m().settings.instant_build);
  EXPECT_FALSE(s.w.seat);
  EXPECT_EQ(s.m().tick, 0u);
}

TEST(StagedLanding, TheShoresInTheirOrder) {
  // Realm 1 west of the strait, realm 2's coast east of it; realm 2's islet
  // at columns 13 and 14 lies within 6 tiles of realm 1's land.
  const sim::Match m = drawn_match(rows_of(3, "1111111111~~~22~~~~~2222"), 2);
  const auto t = [&m](u32 x, u32 y) { return sim::testing::tile_at(m, x, y); };
  const std::vector<ShoreCandidate> shores = landing_shores(m, 1, t(0, 1));
  std::vector<std::pair<u32, u32>> picked;
  for (const ShoreCandidate& c : shores) picked.emplace_back(c.shore, c.hull);
  // Level with the anchor first; the two equally far shores by their index;
  // each hull 18 tiles off on its own row.
  EXPECT_THAT(picked, ElementsAre(std::pair(t(20, 1), t(2, 1)), std::pair(t(20, 0), t(2, 0)),
                                  std::pair(t(20, 2), t(2, 2))));
  ASSERT_EQ(shores.size(), 3u);
  EXPECT_DOUBLE_EQ(shores[0].score, 20.0);
  EXPECT_EQ(shores[1].score, shores[2].score);
}

TEST(StagedLanding, TheBoatSentOrEveryOneRefused) {
  struct Case {
    const char* what;
    std::string row;
    std::optional<u32> landing_x;  // of the shore the boat sails for, in the anchor's row
    u32 ticks;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"its coast on the strait: the first shore", "1111111111~~~~~~~~~~2222", 20, 1, {}},
      {"inland, every boat refused, a tick each",
       "11111.....~~~~~~~~~~2222",
       std::nullopt,
       3,
       {"  a boat to (20,1) was refused: you need a coast or a port", "  a boat to (20,0) was refused: you need a coast or a port",
        "  a boat to (20,2) was refused: you need a coast or a port", "no rival's shore within 22 tiles of R1's land near the framed spot"}},
      {"no rival's shore: no boat, no tick", "1111111111~~~~~~~~~~....", std::nullopt, 0,
       {"no rival's shore within 22 tiles of R1's land near the framed spot"}},
  };
  for (const Case& c : cases) {
    sim::Match m = drawn_match(rows_of(3, c.row), 2);
    m.players[1].troops = 10'000.0;
    std::vector<std::string> lines;
    const std::optional<ShoreCandidate> sent = send_landing_boat(
        m, 1, landing_shores(m, 1, sim::testing::tile_at(m, 0, 1)), [&lines](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(sent ? std::optional(m.map->x_of(sent->shore)) : std::nullopt, c.landing_x) << c.what;
    EXPECT_EQ(m.tick, c.ticks) << c.what;
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}

// A frame of the strip tells each Wanderburg's aim with --demo-fortress,
// --first-shot, --demo-capture or --scuttle, always at the whole tick whatever
// the frame's share of it; the hulls' fates follow only with the last two.
TEST(HullSceneStrip, TheWanderburgsLinesOfAFrame) {
  sim::Match m = drawn_match(rows_of(5, std::string(20, '1')), 1);
  m.tick = 40;
  // Charging since tick 37 and due at 60, at level 3 (a 550-tick reload).
  const u32 slot = put_unit(m, sim::UnitKind::Fortress, 1, sim::testing::tile_at(m, 10, 2),
                            sim::unit_data::Fortress{.health = 1000.0, .next_shot = 60, .charge_from = 37, .level = 3});
  const u32 id = sim::unit_id_of(m, slot);
  HullStage s(std::move(m));
  const std::string head = fmt::format("Wanderburg {} of {} at (10,2): hull nan, turret nan, barrel 0.00 rad (no deeper than ",
                                       id, realm_name_or_nobody(s.m(), 1));
  // At a share of 0.5: (3 + 0.5) / 30 of the charge; at the whole tick (3 + 1) / 30.
  const std::vector<std::string> half = wanderburg_status_lines(s.w.view(), s.m(), 0.5f);
  ASSERT_EQ(half.size(), 1u);
  EXPECT_THAT(half[0], ::testing::StartsWith(head));
  EXPECT_THAT(half[0], ::testing::HasSubstr(" there), lens heat 0.96, charging 0.12 (fires t67); ")) << half[0];

  struct Case {
    const char* what;
    bool Options::*flag;
    bool fates;
  };
  const Case cases[] = {{"--first-shot", &Options::first_shot, false},
                        {"--demo-fortress", &Options::demo_fortress, false},
                        {"--demo-capture", &Options::demo_capture, true},
                        {"--scuttle", &Options::scuttle, true}};
  for (const Case& c : cases) {
    Options o;
    o.*c.flag = true;
    std::set<std::string> printed;
    const std::vector<std::string> lines = anim_frame_lines(s.w, o, 0.5f, printed);
    const std::string all = ::testing::PrintToString(lines);
    const auto aim = std::ranges::find_if(lines, [&](const std::string& l) { return l.starts_with("  t40: " + head); });
    ASSERT_NE(aim, lines.end()) << c.what << ": " << all;
    EXPECT_THAT(*aim, ::testing::HasSubstr(" there), lens heat 0.96, charging 0.13 (fires t67); ")) << c.what;
    EXPECT_EQ(std::ranges::count_if(lines, [](const std::string& l) { return l.starts_with("  t40: hull "); }),
              c.fates ? 1 : 0)
        << c.what << ": " << all;
  }
  std::set<std::string> printed;
  EXPECT_THAT(anim_frame_lines(s.w, Options{}, 0.5f, printed), IsEmpty()) << "nothing asked, nothing told";
}

TEST(HullRoute, TheLengthAndADestinationOffTheLand) {
  const sim::Match m = drawn_match(rows_of(5, "111~~"), 1);
  const auto at = [&](u32 x, u32 y) { return sim::testing::tile_at(m, x, y); };
  EXPECT_EQ(route_length_tiles(*m.map, std::vector<u32>{at(0, 0)}), 0.0);
  EXPECT_DOUBLE_EQ(route_length_tiles(*m.map, std::vector<u32>{at(0, 0), at(1, 0), at(2, 1), at(2, 2)}), 3.414);
  for (const auto& [x, y] : {std::pair{3, 1}, std::pair{-1, 0}, std::pair{0, 5}, std::pair{5, 0}}) {
    HullStage s(m);
    EXPECT_EQ(run_hull_route(s.w, 1, 0, x, y, 10), std::nullopt);
    EXPECT_THAT(s.lines, ElementsAre(fmt::format("--route {},{} is not land", x, y)));
    EXPECT_EQ(s.m().tick, 0u) << "no tick played";
  }
}

TEST(HullRoute, TheKeeperHoldsARedirectedHull) {
  sim::Match base = drawn_match(rows_of(10, std::string(10, '1')), 2);
  const auto at = [&](u32 x, u32 y) { return sim::testing::tile_at(base, x, y); };
  const std::vector<u32> route{at(1, 1), at(2, 1), at(3, 1), at(4, 1)};
  struct Case {
    const char* what;
    std::vector<u32> route;
    std::vector<u32> path;  // the hull's path as its owner left it
    u32 last;               // the tile the keeper saw it on
    std::vector<u32> held_path;
    u64 held_step;
    u32 tile;  // where it stands after the keeper
    bool told;
  };
  const std::vector<u32> elsewhere{at(3, 1), at(3, 2), at(3, 3)};
  const Case cases[] = {
      {"on its way: only its tile noted", route, {at(2, 1), at(3, 1), at(4, 1)}, at(2, 1),
       {at(2, 1), at(3, 1), at(4, 1)}, 0, at(3, 1), false},
      {"sent elsewhere: back on its route", route, elsewhere, at(2, 1), route, 1, at(2, 1), true},
      {"sent elsewhere from its last route tile: stopped there", route, elsewhere, at(4, 1), {}, 0, at(4, 1), true},
      {"sent elsewhere from off the route: stopped there", route, elsewhere, at(7, 7), {}, 0, at(7, 7), true},
      {"no path: nothing to hold", route, {}, at(2, 1), {}, 0, at(3, 1), false},
      {"an empty route: nothing happens", {}, elsewhere, at(2, 1), elsewhere, 0, at(3, 1), false},
  };
  for (const Case& c : cases) {
    sim::Match m = base;
    put_unit(m, sim::UnitKind::Fortress, 2, at(0, 0), sim::unit_data::Fortress{});
    const u32 slot = put_unit(m, sim::UnitKind::Fortress, 1, at(3, 1), sim::unit_data::Fortress{.path = c.path});
    m.tick = 42;
    RouteState state{.route = c.route, .slot = 0, .last_tile = c.last, .owner = 1};
    std::vector<std::string> lines;
    hold_hull_to_route(m, state, [&](std::string_view l) { lines.emplace_back(l); });
    const auto& f = *m.units[slot].data.get_if<sim::unit_data::Fortress>();
    EXPECT_EQ(f.path, c.held_path) << c.what;
    EXPECT_EQ(f.step, c.held_step) << c.what;
    EXPECT_EQ(m.units[slot].tile, c.tile) << c.what;
    if (c.told)
      EXPECT_THAT(lines, ElementsAre("t42: its owner sent the hull elsewhere; held to its route")) << c.what;
    else
      EXPECT_THAT(lines, IsEmpty()) << c.what;
    if (!c.route.empty()) {
      EXPECT_EQ(state.slot, slot) << c.what << ": the other realm's hull in slot 0 is not its";
      EXPECT_EQ(state.last_tile, c.tile) << c.what;
    }
  }

  // The animation strip's hook holds the world's march after every tick, and
  // without a march does nothing.
  sim::Match m = base;
  const u32 slot = put_unit(m, sim::UnitKind::Fortress, 1, at(3, 1), sim::unit_data::Fortress{.path = elsewhere});
  m.tick = 42;
  CaptureWorld w;
  w.session = std::make_unique<MatchSession>(std::move(m), view::View{}, 1);
  std::vector<std::string> said;
  w.out = [&](std::string_view l) { said.emplace_back(l); };
  tick_hook(w);
  EXPECT_EQ(w.match().units[slot].tile, at(3, 1));
  w.route_plan = RouteState{.route = route, .slot = slot, .last_tile = at(2, 1), .owner = 1};
  tick_hook(w);
  EXPECT_EQ(w.match().units[slot].tile, at(2, 1));
  EXPECT_THAT(said, ElementsAre("t42: its owner sent the hull elsewhere; held to its route"));
}

// The keeper runs in the tick's hook, right after the step: the view's poses
// of that tick (and the feed and the sound, which follow it) see the hull
// already held to its route, not where its owner's path took it.
TEST_F(HullScenesPlayed, TheKeeperHoldsTheHullBeforeTheTicksViewSeesIt) {
  sim::Match base = drawn_match(rows_of(10, std::string(10, '1')), 1);
  const auto at = [&](u32 x, u32 y) { return sim::testing::tile_at(base, x, y); };
  const std::vector<u32> route{at(1, 1), at(2, 1), at(3, 1), at(4, 1)};
  const std::vector<u32> elsewhere{at(3, 1), at(3, 2), at(3, 3)};
  const auto pose_tile = [](const HullStage& s, u32 slot) {
    const view::View& v = s.w.session->view;
    const auto pose = v.poses.find(sim::unit_id_of(s.w.session->match, slot));
    EXPECT_NE(pose, v.poses.end());
    return pose == v.poses.end() ? ~0u : static_cast<u32>(pose->second.z) * 10 + static_cast<u32>(pose->second.x);
  };
  for (const bool keeper : {false, true}) {
    sim::Match m = base;
    const u32 slot = put_unit(m, sim::UnitKind::Fortress, 1, at(3, 1),
                              sim::unit_data::Fortress{.health = 40000.0, .path = elsewhere});
    HullStage s = staged(std::move(m));
    RouteState state{.route = route, .slot = slot, .last_tile = at(2, 1), .owner = 1};
    capture_tick(s.w, [&](MatchSession& session, std::span<const sim::Event>) {
      if (keeper) hold_hull_to_route(session.match, state, say_of(s.w));
    });
    const u32 tile = s.m().units[slot].tile;
    if (keeper) {
      EXPECT_EQ(tile, at(2, 1));
      EXPECT_THAT(s.lines, ElementsAre("t1: its owner sent the hull elsewhere; held to its route"));
    } else {
      EXPECT_NE(tile, at(2, 1)) << "the step alone leaves it on its owner's path";
    }
    EXPECT_EQ(pose_tile(s, slot), tile) << (keeper ? "the view's pose is the held tile" : "the view's pose");
  }
}

TEST(HullRoute, TheBombsOnTheMarch) {
  // Realm 1 holds columns 0 to 39, realm 2 the rest; the hull of realm 1 at
  // (5,1), its path three tiles of which the last is realm 2's.
  const auto base = [](u32 width) {
    sim::Match m = drawn_match(rows_of(3, std::string(40, '1') + std::string(width - 40, '2')), 2);
    m.tick = 50;
    return m;
  };
  struct Case {
    const char* what;
    u32 width;
    bool path;
    bool second_realm_live;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"marching: the route line, then the silo's", 200, true, true,
       {"the route ahead: 3 tiles, 2 its owner's, 1 the bomber's",
        "R2 stands a silo at (87,0), 82 tiles from the hull, with 2 warheads; R1's SAMs are held"}},
      {"no path: the silo's line alone", 200, false, true,
       {"R2 stands a silo at (87,0), 82 tiles from the hull, with 2 warheads; R1's SAMs are held"}},
      {"no ground 80 tiles off", 80, true, true, {"--bombs: R2 has no ground 80 to 150 tiles from the hull for a silo"}},
      {"no other realm seated and alive: nothing", 200, true, false, {}},
  };
  for (const Case& c : cases) {
    sim::Match m = base(c.width);
    const auto at = [&](u32 x, u32 y) { return sim::testing::tile_at(m, x, y); };
    if (!c.second_realm_live) m.players[2].alive = false;
    const u32 own_sam = put_unit(m, sim::UnitKind::SamLauncher, 1, at(2, 2));
    const u32 their_sam = put_unit(m, sim::UnitKind::SamLauncher, 2, at(60, 2));
    sim::unit_data::Fortress hull{.health = 32'000.0};
    if (c.path) hull.path = {at(5, 1), at(6, 1), at(41, 1)};
    const u32 slot = put_unit(m, sim::UnitKind::Fortress, 1, at(5, 1), hull);
    const f64 gold = m.players[2].gold;
    std::vector<std::string> lines;
    const std::optional<BombsStage> b = stage_bombs(m, 1, slot, 2, [&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(lines, c.lines) << c.what;
    const bool staged = c.lines.size() > 1 || (c.lines.size() == 1 && !c.lines[0].starts_with("--bombs"));
    ASSERT_EQ(b.has_value(), staged) << c.what;
    const f64 plating = m.units[slot].data.get_if<sim::unit_data::Fortress>()->health;
    const u32 own_ready = m.units[own_sam].data.get_if<sim::unit_data::Structure>()->ready_at;
    if (!staged) {
      EXPECT_EQ(plating, 32'000.0) << c.what;
      EXPECT_EQ(own_ready, 0u) << c.what;
      continue;
    }
    EXPECT_EQ(b->bomber, 2) << c.what;
    EXPECT_EQ(b->silo, at(87, 0)) << c.what;
    EXPECT_EQ(m.units[m.tile_unit[b->silo] - 1].kind, sim::UnitKind::MissileSilo) << c.what;
    EXPECT_EQ(m.ready_rounds[b->silo], 2u) << c.what;
    EXPECT_EQ(m.players[2].gold, gold + 1'000'000.0) << c.what;
    EXPECT_EQ(own_ready, 100'050u) << c.what << ": the owner's SAMs held";
    EXPECT_EQ(m.units[their_sam].data.get_if<sim::unit_data::Structure>()->ready_at, 0u) << c.what;
    EXPECT_EQ(plating, c.path ? 40'000.0 : 32'000.0) << c.what;
  }

  // The strip's hook launches a bomb while the silo is ready, bombs are left and
  // none flies, onto the hull's way: a path too short to outrun the bomb gives
  // its last tile, no path the hull's own.
  sim::Match m = base(200);
  const auto at = [&](u32 x, u32 y) { return sim::testing::tile_at(m, x, y); };
  const std::vector<u32> route{at(5, 1), at(6, 1), at(7, 1)};
  const u32 slot = put_unit(m, sim::UnitKind::Fortress, 1, at(5, 1), sim::unit_data::Fortress{.path = route});
  const std::optional<BombsStage> b = stage_bombs(m, 1, slot, 1, [](std::string_view) {});
  ASSERT_TRUE(b);
  EXPECT_EQ(bomb_aim_ahead(m, 2, slot), (BombAim{at(7, 1), 2}));
  EXPECT_EQ(fortress_position_after(m, slot, sim::NukeKind::Atom, 1e6), at(7, 1)) << "the route's end at most";
  sim::Match standing = m;
  auto& ready_at = standing.units[slot].data.get_if<sim::unit_data::Fortress>()->ready_at;
  ready_at = standing.tick + 19;
  EXPECT_EQ(fortress_position_after(standing, slot, sim::NukeKind::Atom, 0.0), at(6, 1))
      << "of the launch's and the silo's 21 ticks it stands 19: one step";
  ready_at = standing.tick + 1000;
  EXPECT_EQ(fortress_position_after(standing, slot, sim::NukeKind::Atom, 200.0), at(5, 1)) << "it still stands";
  sim::Match still = m;
  still.units[slot].data.get_if<sim::unit_data::Fortress>()->path.clear();
  EXPECT_EQ(bomb_aim_ahead(still, 2, slot), (BombAim{at(5, 1), 0}));
  EXPECT_EQ(bomb_aim_ahead(m, 1, slot), std::nullopt) << "the hull's owner has no ready silo";
  CaptureWorld w;
  w.session = std::make_unique<MatchSession>(std::move(m), view::View{}, 1);
  std::vector<std::string> said;
  w.out = [&](std::string_view l) { said.emplace_back(l); };
  w.route_plan = RouteState{.route = route, .slot = slot, .last_tile = route.front(), .owner = 1};
  w.hull_watch = hull_watch_of(w.match(), *b);
  EXPECT_EQ(w.hull_watch.plating, 40'000.0);
  const auto bombs_in_flight = [&] {
    return std::ranges::count_if(w.match().units, [](const sim::Unit& u) {
      return u.alive && u.owner == 2 && u.kind == sim::UnitKind::Nuke;
    });
  };
  sim::Unit& silo = w.match().units[w.match().tile_unit[b->silo] - 1];
  silo.data.get_if<sim::unit_data::Structure>()->cooldown_until = 60;
  tick_hook(w);
  EXPECT_EQ(bombs_in_flight(), 0) << "the silo reloads";
  silo.data.get_if<sim::unit_data::Structure>()->cooldown_until = 0;
  tick_hook(w);
  tick_hook(w);
  EXPECT_EQ(bombs_in_flight(), 1) << "one bomb of one, launched at once";
  EXPECT_EQ(w.hull_watch.bombs_left, 0u);
  ASSERT_THAT(said, ElementsAre("t50: R2 launches an atom bomb from 80 tiles at (7,1), 2 steps ahead of the hull at (5,1)"));
  // The plating: a change of exactly 500 is not told, one above it is; the end once.
  said.clear();
  sim::unit_data::Fortress& plates = *w.match().units[slot].data.get_if<sim::unit_data::Fortress>();
  plates.health = 39'500.0;
  tick_hook(w);
  EXPECT_THAT(said, IsEmpty());
  plates.health = 38'999.0;
  tick_hook(w);
  EXPECT_THAT(said, ElementsAre(fmt::format("t50: the hull at (5,1) has 38999 plating, guns cold to t{}",
                                            sim::fortress_reload_until(w.match(), slot))));
  w.match().units[slot].alive = false;
  tick_hook(w);
  tick_hook(w);
  EXPECT_EQ(said.size(), 2u);
  EXPECT_EQ(said.back(), "t50: the hull at (5,1) is destroyed") << "told once";
}

TEST(StagedPushes, TheApproachTiles) {
  // Realm 1 west of column 140, realm 2 east of it; realm 3 holds nothing.
  sim::Match m = drawn_match(rows_of(5, std::string(140, '1') + std::string(20, '2')), 3);
  const auto at = [&](u32 x, u32 y) { return sim::testing::tile_at(m, x, y); };
  struct Case {
    const char* what;
    u32 anchor;
    u32 build;
    f64 distance;
    u32 target, destination;
  };
  const Case cases[] = {
      {"(18,2) and (22,2) 122 and 118 off: the first of equals", at(138, 2), at(18, 2), 122.0, at(140, 2), at(139, 2)},
      {"from row 1 (21,1) is 119 off, nearest 120", at(137, 1), at(21, 1), 119.0, at(140, 1), at(139, 1)},
  };
  for (const Case& c : cases) {
    const ApproachTiles a = approach_tiles(m, 1, 2, c.anchor);
    EXPECT_EQ(a.build, c.build) << c.what;
    EXPECT_DOUBLE_EQ(a.distance, c.distance) << c.what;
    EXPECT_EQ(a.target, c.target) << c.what;
    EXPECT_EQ(a.destination, c.destination) << c.what;
  }
  EXPECT_EQ(approach_tiles(m, 1, 3, at(138, 2)).target, std::nullopt) << "a neighbour without a border";
}

TEST(StagedPushes, TheFrontAndWhatThePushHasToTake) {
  // Realm 1 in columns 0 to 9, realm 2 beyond; the hull at (5,1).
  sim::Match m = drawn_match(rows_of(3, std::string(10, '1') + std::string(110, '2')), 2);
  const auto at = [&](u32 x, u32 y) { return sim::testing::tile_at(m, x, y); };
  const std::vector<u32> front = sim::border_tiles_facing(m, 1, 2, 20000);
  ASSERT_EQ(front.size(), 3u);
  EXPECT_EQ(view::nearest_listed_tile(m, front, at(5, 1)), at(10, 1));
  EXPECT_EQ(view::nearest_listed_tile(m, std::vector<u32>{at(10, 2), at(10, 0)}, at(5, 1)), at(10, 2))
      << "the first of equals in the list's order";
  EXPECT_EQ(view::nearest_listed_tile(m, {}, at(5, 1)), std::nullopt);
  const SpearheadTally a = spearhead_area(m, 1, 2, at(5, 1), front);
  // Within 30: columns 10 to 34 in the outer rows, to 35 in the middle one; to 90: to 94 and 95.
  EXPECT_EQ(a.inside.size(), 76u);
  EXPECT_EQ(a.outside.size(), 180u);
  EXPECT_EQ(a.inside.front(), at(10, 0)) << "rows from the top, each from the left";
  EXPECT_EQ(a.front_in, 3u);
  EXPECT_EQ(a.front_out, 0u);
  EXPECT_EQ(a.pusher, 1);
  EXPECT_EQ(a.other, 2);
}

TEST(StagedPushes, AWanderburgStandsOnEverySecondTile) {
  // Realm 1 holds one tile, an odd step off the spot.
  std::vector<std::string> rows = rows_of(81, std::string(81, '2'));
  rows[41][42] = '1';
  const sim::Match m = drawn_match(rows, 2);
  const auto at = [&](u32 x, u32 y) { return sim::testing::tile_at(m, x, y); };
  EXPECT_EQ(fortress_spot_by_share(m, 1, 2, at(41, 41), 0.2), at(41, 41)) << "none on the lattice: the spot";
  EXPECT_EQ(fortress_spot_by_share(m, 1, 2, at(40, 41), 0.2), at(42, 41));
}

TEST(StagedPushes, NoNeighbourNoFrontNothingStaged) {
  // Realm 2 90 columns off realm 1: beyond every scene's reach.
  const std::vector<std::string> apart = rows_of(3, "111" + std::string(90, '.') + "22");
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    u8 scene;  // 0 the approach, 1 the spearhead, 2 the war board's tags, 3 the breach, 4 the unaided breach
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"the approach", apart, 0, {"no neighbour borders R1 near the framed spot"}},
      {"the spearhead", apart, 1, {"no neighbour borders R1 near the framed spot"}},
      {"the war board's tags", apart, 2, {"no neighbour borders R1 near the framed spot"}},
      {"the breach", apart, 3, {"no neighbour borders R1 near the framed spot"}},
      {"the unaided breach", apart, 4, {"no neighbour borders R1 near the framed spot"}},
      {"the breach with its land 10 deep: no spot 40 back, and no best one to name",
       rows_of(3, std::string(10, '1') + std::string(60, '2')), 3,
       {"no spot 40 tiles back from R2's front near the framed spot"}},
  };
  for (const Case& c : cases) {
    HullStage s(drawn_match(c.rows, 2));
    const usize units = s.m().units.size();
    const f64 troops = s.m().players[1].troops;
    Options o;
    o.hud_as_player = true;
    switch (c.scene) {
      case 0: stage_approach(s.w, o, 0); break;
      case 1: EXPECT_EQ(stage_spearhead(s.w, o, 0), std::nullopt) << c.what; break;
      case 2: stage_wb_tags(s.w, false, true, 0); break;
      default:
        o.unaided = c.scene == 4;
        EXPECT_EQ(stage_breach(s.w, o, 0), std::nullopt) << c.what;
        break;
    }
    EXPECT_EQ(s.lines, c.lines) << c.what;
    EXPECT_EQ(s.m().units.size(), units) << c.what;
    EXPECT_EQ(s.m().players[1].troops, troops) << c.what;
    EXPECT_FALSE(s.w.seat) << c.what;
    EXPECT_FALSE(s.w.hull_pin) << c.what;
    EXPECT_EQ(s.m().tick, 0u) << c.what;
  }
}

// Realm 1 in columns 0 to 59, realm 2 in 60 to 119, ten rows.
sim::Match breach_match() { return drawn_match(rows_of(10, std::string(60, '1') + std::string(60, '2')), 3); }

TEST(StagedBreach, TheSpotFortyTilesBackFromTheFront) {
  const sim::Match base = breach_match();
  const auto at = [&](u32 x, u32 y) { return sim::testing::tile_at(base, x, y); };
  const std::vector<u32> front = sim::border_tiles_facing(base, 1, 2, 20000);
  ASSERT_EQ(front.size(), 10u);
  struct Case {
    const char* what;
    u32 anchor;
    std::optional<u32> nobody;  // a tile of realm 1's given to nobody
    bool empty_front;
    std::optional<u32> push;  // unaided: the push's attack id
    BreachSpot spot;
  };
  const Case cases[] = {
      {"on the anchor's row, 40 back", at(50, 5), {}, false, {}, {at(20, 5), at(20, 5)}},
      {"an odd column: the nearer of two offsets of 1", at(51, 5), {}, false, {}, {at(21, 5), at(21, 5)}},
      {"two equal scores: the first met, the upper row", at(20, 5), at(20, 5), false, {}, {at(20, 3), at(20, 3)}},
      {"no front: no spot and no best one", at(50, 5), {}, true, {}, {}},
      {"unaided and the gun would fire on nothing: only the best spot", at(50, 5), {}, false, 7, {{}, at(20, 5)}},
  };
  for (const Case& c : cases) {
    sim::Match m = base;
    if (c.nobody) m.tile_owner[*c.nobody] = 0;
    const std::vector<u32> none;
    EXPECT_EQ(breach_spot(m, 1, 2, c.anchor, c.empty_front ? none : front, c.push), c.spot) << c.what;
  }
}

TEST(StagedBreach, ThePostsPastTheFront) {
  sim::Match m = drawn_match(rows_of(10, std::string(60, '1') + std::string(57, '2') + "~~~"), 3);
  const auto at = [&](u32 x, u32 y) { return sim::testing::tile_at(m, x, y); };
  const sim::TileMap& map = *m.map;
  // Past a front tile on the line from the spot, halves away from zero.
  EXPECT_EQ(tile_beyond(map, at(60, 5), at(20, 5), 2.0), at(62, 5));
  EXPECT_EQ(tile_beyond(map, at(3, 4), at(0, 0), 2.5), at(5, 6)) << "1.5 rounds to 2";
  EXPECT_EQ(tile_beyond(map, at(10, 8), at(13, 9), 2.5), at(8, 7)) << "-2.37 and -0.79 round to -2 and -1";
  EXPECT_EQ(tile_beyond(map, at(60, 0), at(20, 5), 10.0), std::nullopt) << "off the top";
  EXPECT_EQ(tile_beyond(map, at(60, 5), at(60, 5), 10.0), at(60, 5)) << "no direction: the front tile itself";
  // Where a staged post may stand: a third realm's post at (80,2), a city
  // at (100,5), a warship (no structure) at (65,5).
  put_unit(m, sim::UnitKind::DefensePost, 3, at(80, 2));
  put_unit(m, sim::UnitKind::City, 2, at(100, 5));
  put_unit(m, sim::UnitKind::Warship, 2, at(65, 5), sim::unit_data::Warship{});
  struct Case {
    const char* what;
    u32 tile;
    std::vector<u32> posts;
    bool unaided;
    std::optional<u32> own_post;  // a post of the victim's besides
    bool ok;
  } const cases[] = {
      {"the victim's land clear of everything", at(62, 5), {}, false, {}, true},
      {"water", at(118, 5), {}, false, {}, false},
      {"the pusher's land", at(59, 5), {}, false, {}, false},
      {"17 tiles from a post chosen before", at(62, 0), {at(79, 0)}, false, {}, false},
      {"18 tiles from it", at(62, 0), {at(80, 0)}, false, {}, true},
      {"10 tiles from a third realm's post", at(90, 2), {}, false, {}, false},
      {"unaided, a third realm's post only 4 off counts", at(90, 2), {}, true, {}, true},
      {"unaided, 3 off it", at(83, 2), {}, true, {}, false},
      {"unaided, 17 from the victim's own post", at(83, 9), {}, true, at(100, 9), false},
      {"3 from a city", at(103, 5), {}, false, {}, false},
      {"4 from it", at(104, 5), {}, false, {}, true},
  };
  for (const Case& c : cases) {
    sim::Match with = m;
    if (c.own_post) put_unit(with, sim::UnitKind::DefensePost, 2, *c.own_post);
    EXPECT_EQ(view::build_spot_ok(with, 2, c.unaided, c.posts, c.tile), c.ok) << c.what;
  }
  // Only the post 2 past the push's front: the near front's ten past lie
  // within 18 of it or off the map.
  std::vector<u32> near = tiles_within_distance(map, sim::border_tiles_facing(m, 1, 2, 20000), at(20, 5), 60.0);
  view::breach_tile_order(map, at(20, 5), near);
  EXPECT_THAT(breach_posts(m, 2, false, at(20, 5), at(60, 5), near), ElementsAre(at(62, 5)));
}

TEST(StagedBreach, TheTallyItsTextAndTheChip) {
  // Realm 1 in columns 0 to 9, realm 2 in 10 to 19; the breach over columns
  // 9 to 12, its run down column 10.
  sim::Match m = drawn_match(rows_of(5, std::string(10, '1') + std::string(10, '2')), 2);
  const auto at = [&](u32 x, u32 y) { return sim::testing::tile_at(m, x, y); };
  sim::Breach b{.ends = 50, .realm = 1, .victim = 2};
  for (u32 y = 0; y < 5; ++y) {
    for (u32 x = 9; x <= 12; ++x) b.tiles.push_back(at(x, y));
    b.list.push_back(at(10, y));
  }
  std::ranges::sort(b.tiles);
  const BreachTally t = breach_tally(m, b, 1, 2);
  EXPECT_EQ(t.in_breach.size(), 15u) << "columns 10 to 12, the victim's";
  EXPECT_EQ(t.in_breach.front(), at(10, 0));
  EXPECT_EQ(t.beside_breach.size(), 35u) << "columns 13 to 19";
  EXPECT_EQ(t.beside_breach.front(), at(13, 0)) << "rows from the top, each from the left";
  EXPECT_EQ(t.front_in_breach, 5u);
  EXPECT_EQ(t.front_beside_breach, 0u);
  EXPECT_EQ(breach_chip_tile(*m.map, t.in_breach, at(10, 2)), at(12, 0)) << "2.83 off, nearest 4; the lower of two";
  EXPECT_EQ(breach_chip_tile(*m.map, {}, at(10, 2)), std::nullopt);
  // Read against the match as it stands: the pusher has taken three tiles.
  m.tile_owner[at(10, 0)] = m.tile_owner[at(10, 1)] = m.tile_owner[at(13, 0)] = 1;
  const std::string taken = "taken in the breach 2 (0.4 tiles deep over its 5 front tiles), outside it within 90 "
                            "tiles 1 (1.0 deep over 0)";
  EXPECT_EQ(breach_report(t, m), taken + "; the breach shut") << "not in the match's list";
  b.unit = put_unit(m, sim::UnitKind::Fortress, 1, at(2, 2), sim::unit_data::Fortress{.health = 40000.0});
  m.space->breaches.push_back(b);
  EXPECT_EQ(breach_report(t, m), taken + "; the breach open") << "its Wanderburg ready";
  m.units[b.unit].data.get_if<sim::unit_data::Fortress>()->stunned_until = 10;
  EXPECT_EQ(breach_report(t, m), taken + "; the breach shut") << "its guns cold";
}

// ---- the scenes played on a real renderer

TEST_F(HullScenesPlayed, ALimpingWarshipTurnsForItsPort) {
  for (const bool phone : {false, true}) {
    sim::Match m = drawn_match(rows_of(30, std::string(10, '1') + std::string(30, '~')), 2);
    const u32 port = sim::testing::tile_at(m, 9, 9);
    put_unit(m, sim::UnitKind::Port, 1, port);
    m.tile_unit[port] = static_cast<u32>(m.units.size());
    HullStage s = staged(std::move(m));
    stage_limp_scene(s.w, phone, true, sim::testing::tile_at(s.m(), 30, 5));
    ASSERT_EQ(s.m().units.size(), 2u);
    const sim::Unit& ship = s.m().units[1];
    const auto* w = ship.data.get_if<sim::unit_data::Warship>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->mend, sim::ShipMend(sim::ShipMend::Retreat{.port = port})) << "below its retreat health";
    const u32 x = ship.tile % 40, y = ship.tile / 40;
    EXPECT_THAT(s.lines, ElementsAre(fmt::format("t{}: the warship at ({},{}) is Retreat {{ port: {} }}", s.m().tick,
                                                 x, y, port)));
    EXPECT_EQ(s.w.seat, 1);
    EXPECT_EQ(s.w.hud_player, 1);
    EXPECT_EQ(s.w.selected_unit, 1u);
    EXPECT_EQ(s.w.camera.target.x, static_cast<f32>(x) + 0.5f);
    EXPECT_EQ(s.w.camera.target.z, static_cast<f32>(y) + 0.5f);
    EXPECT_EQ(s.w.camera.distance, phone ? 90.0f : 35.0f) << "the phone keeps its distance";
  }
}

TEST_F(HullScenesPlayed, TheFramingTurnsTheHudsCompass) {
  // A camera turned a quarter by --focus turns the compass needle with it.
  HullStage s = staged(drawn_match(rows_of(20, std::string(40, '1')), 1));
  Options o;
  o.focus = FocusRequest{.x = 20, .y = 10, .distance = 60};
  o.focus_yaw = 90.0f;
  frame_capture(s.w, o, true);
  EXPECT_NEAR(s.w.camera.yaw, 1.5707964f, 1e-5f);
  EXPECT_NEAR(s.w.hud.camera_yaw, north_angle(s.w.camera, s.w.size.first, s.w.size.second), 1e-6f);
  EXPECT_GT(std::abs(s.w.hud.camera_yaw), 1.0f) << "turned, not left at 0";
}

TEST_F(HullScenesPlayed, TheDispatchHandsThePhoneToTheShipScenes) {
  // On the phone the limping warship keeps the camera's distance, whether
  // or not the command line framed a spot.
  for (const bool phone : {false, true}) {
    sim::Match m = drawn_match(rows_of(30, std::string(10, '1') + std::string(30, '~')), 2);
    const u32 port = sim::testing::tile_at(m, 9, 9);
    put_unit(m, sim::UnitKind::Port, 1, port);
    m.tile_unit[port] = static_cast<u32>(m.units.size());
    HullStage s = staged(std::move(m));
    s.w.camera.target = {30.5f, 0.0f, 5.5f};
    s.w.camera.distance = 500.0f;
    Options o;
    o.demo_limp = true;
    if (phone) o.phone = PhoneScreen{.width = 800, .height = 360, .density = 2};
    stage_scenes(s.w, o);
    EXPECT_EQ(s.w.camera.distance, phone ? 500.0f : 35.0f) << phone;
  }
}

TEST_F(HullScenesPlayed, TheLaserAimMarksFireFromTheHudPlayersCraft) {
  sim::Match m = drawn_match(rows_of(10, std::string(20, '1')), 2);
  put_unit(m, sim::UnitKind::Satellite, 1, sim::testing::tile_at(m, 3, 3),
           sim::unit_data::Satellite{.kind = sim::SatKind::Laser, .x = 3.5, .y = 3.5, .order = sim::SatOrder::Hold{}});
  HullStage s = staged(std::move(m));
  Options o;
  o.capture_mode = "laser";
  o.hover_tile = TileXY{5, 5};
  stage_scenes(s.w, o);
  const view::WorldMarks& marks = s.w.view().marks;
  ASSERT_TRUE(marks.beam_aim);
  EXPECT_EQ(marks.beam_aim->tile, sim::testing::tile_at(s.m(), 5, 5));
  EXPECT_TRUE(marks.show_reach);
  EXPECT_EQ(marks.laser_sources, view::laser_sources_of(s.m(), 1)) << "realm 1 without a HUD player";
  EXPECT_FALSE(marks.laser_sources.empty());
}

TEST_F(HullScenesPlayed, AWarshipOneShellFromSinking) {
  HullStage s = staged(drawn_match(rows_of(20, "1122" + std::string(66, '~')), 2));
  stage_sink_scene(s.w, false, false, 0);
  const auto at = [&](u32 x, u32 y) { return sim::testing::tile_at(s.m(), x, y); };
  ASSERT_GE(s.m().units.size(), 2u) << "the two warships first, then their shells";
  EXPECT_EQ(s.m().units[0].owner, 1);
  EXPECT_EQ(s.m().units[0].tile, at(25, 0)) << "the first water 25 off (0,0)";
  EXPECT_EQ(s.m().units[1].tile, at(17, 0)) << "the shooter's warship beside it";
  EXPECT_EQ(s.m().units[1].owner, 2);
  EXPECT_FALSE(s.m().units[0].alive) << "it went down";
  EXPECT_LT(s.m().tick, 25u);
  for (const std::string& l : s.lines) EXPECT_TRUE(l.starts_with(fmt::format("t{}: told ", s.m().tick))) << l;
  EXPECT_EQ(s.lines.size(), s.w.hud.messages.size());
  EXPECT_EQ(s.w.seat, 1);
  EXPECT_FALSE(s.w.hud_player) << "not as the player";
  EXPECT_EQ(s.w.selected_unit, 0u);
  EXPECT_EQ(s.w.camera.target.x, 25.5f);
  EXPECT_EQ(s.w.camera.distance, 30.0f);
}

TEST_F(HullScenesPlayed, TheYardPlaysOnToTwoSecondsBeforeTheHullIsUp) {
  sim::Match m = drawn_match(rows_of(30, std::string(30, '1')), 2);
  m.settings.instant_build = true;
  const u32 old = put_unit(m, sim::UnitKind::Fortress, 1, sim::testing::tile_at(m, 2, 2), sim::unit_data::Fortress{});
  HullStage s = staged(std::move(m));
  stage_yard_scene(s.w, false, false, sim::testing::tile_at(s.m(), 15, 15));
  ASSERT_EQ(s.m().units.size(), 2u);
  EXPECT_FALSE(s.m().units[old].alive) << "the old hull went first";
  const u32 up = sim::fortress_held_until(s.m(), 1);
  EXPECT_EQ(up, s.m().tick + 20) << "instant builds off: the hull takes its time";
  EXPECT_GT(s.m().tick, 350u);
  ASSERT_FALSE(s.lines.empty());
  EXPECT_EQ(s.lines[0], fmt::format("t{}: the Wanderburg's yard at (15,15), up at t{}", s.m().tick, up));
  for (usize i = 1; i < s.lines.size(); ++i) EXPECT_EQ(s.lines[i], "  told " + s.w.hud.messages[i - 1].text);
  EXPECT_EQ(s.w.selected_unit, 1u);
  EXPECT_EQ(s.w.camera.distance, 45.0f);
}

TEST_F(HullScenesPlayed, TheHullsRoute) {
  // Realm 1's land to column 14, a channel, realm 2's from column 17 (no
  // winner yet, so the match goes on).
  const sim::Match base = drawn_match(rows_of(5, std::string(15, '1') + "~~" + std::string(13, '2')), 2);
  const auto at = [&](u32 x, u32 y) { return sim::testing::tile_at(base, x, y); };
  struct Case {
    const char* what;
    sim::UnitKind kind;  // of the unit in slot 0, at (2,2)
    i32 x, y;
    u32 lead;
    enum { Lead, Arrived, Gone, NoRoute } outcome;
  };
  const Case cases[] = {
      {"a lead past the route", sim::UnitKind::Fortress, 10, 2, 10, Case::Lead},
      {"to the last tile", sim::UnitKind::Fortress, 6, 2, 0, Case::Arrived},
      {"no hull", sim::UnitKind::City, 10, 2, 10, Case::Gone},
      {"across the water", sim::UnitKind::Fortress, 28, 2, 10, Case::NoRoute},
  };
  for (const Case& c : cases) {
    sim::Match m = base;
    put_unit(m, c.kind, 1, at(2, 2), sim::unit_data::Fortress{.health = 40000.0});
    HullStage s = staged(std::move(m));
    const std::optional<RouteState> state = run_hull_route(s.w, 1, 0, c.x, c.y, c.lead);
    const std::string all = ::testing::PrintToString(s.lines);
    const sim::Unit& hull = s.m().units[0];
    switch (c.outcome) {
      case Case::Lead:  // it stops after the first tick
        ASSERT_TRUE(state) << c.what << all;
        EXPECT_EQ(s.m().tick, 1u) << all;
        EXPECT_EQ(state->route.back(), at(10, 2));
        EXPECT_EQ(state->owner, 1);
        ASSERT_EQ(s.lines.size(), 2u) << all;
        EXPECT_THAT(s.lines[0], ::testing::MatchesRegex("t1: R1's Wanderburg sets off from \\(2,2\\) for "
                                                        "\\(10,2\\), 8 steps, 8\\.0 tiles; the chip promised "
                                                        "t[0-9]+, the rules forecast t[0-9]+"));
        EXPECT_EQ(s.lines[1], fmt::format("t1: the hull is at ({},2), {} steps from (10,2)", hull.tile % 30,
                                          10 - hull.tile % 30));
        EXPECT_EQ(s.w.camera.target.z, 2.5f) << "between the hull and the destination";
        EXPECT_EQ(s.w.camera.distance, 90.0f) << "the distance kept";
        break;
      case Case::Arrived:
        ASSERT_TRUE(state) << all;
        EXPECT_EQ(hull.tile, at(6, 2)) << all;
        ASSERT_EQ(s.lines.size(), 3u) << all;
        EXPECT_EQ(s.lines[1], fmt::format("t{}: the hull is at (6,2), 0 steps from (6,2)", s.m().tick));
        EXPECT_THAT(s.lines[2],
                    ::testing::MatchesRegex("t[0-9]+: on its last tile, [+-][0-9]+ ticks from the chip's promise"));
        EXPECT_EQ(s.w.camera.target.x, 6.5f);
        break;
      case Case::Gone:
        EXPECT_FALSE(state);
        EXPECT_THAT(s.lines, ElementsAre("t1: R1's Wanderburg is gone; --route stops"));
        break;
      case Case::NoRoute:
        EXPECT_FALSE(state);
        EXPECT_THAT(s.lines, ElementsAre("t1: R1's Wanderburg was not given its route"));
        break;
    }
  }
}

TEST_F(HullScenesPlayed, APushBesideAWanderburg) {
  // Realm 1 in columns 0 to 9 with an old Wanderburg, realm 2 beyond.
  sim::Match base = drawn_match(rows_of(3, std::string(10, '1') + std::string(110, '2')), 2);
  base.players[1].troops = 100;
  base.players[2].troops = 1000;
  const u32 old = put_unit(base, sim::UnitKind::Fortress, 1, 0, sim::unit_data::Fortress{.health = 1.0});
  const u32 hull = fortress_spot_by_share(base, 1, 2, 0, 0.2);
  const u32 push = view::nearest_listed_tile(base, sim::border_tiles_facing(base, 1, 2, 20000), hull).value_or(hull);
  for (const bool victim : {false, true}) {
    sim::Match m = base;
    HullStage s = staged(std::move(m));
    Options o;
    o.guns_cold = true;
    o.hud_as_player = true;
    o.as_victim = victim;
    const std::optional<SpearheadTally> tally = stage_spearhead(s.w, o, 0);
    ASSERT_TRUE(tally);
    const std::string all = ::testing::PrintToString(s.lines);
    ASSERT_GE(s.lines.size(), 3u) << all;
    EXPECT_EQ(s.lines[0], fmt::format("R1 pushes into R2 at ({},{}) beside its Wanderburg at ({},{}), its guns cold: 3 "
                                      "of the front within 90 tiles in its disc, 0 outside",
                                      push % 120, push / 120, hull % 120, hull / 120));
    EXPECT_EQ(s.lines[1], "  its army topped up from 100 to 6667, 0 of R2's attacking it");
    EXPECT_THAT(s.lines, ::testing::Contains("  its push set off with 2000")) << all;
    EXPECT_TRUE(s.lines.back().starts_with("  t1: taken in the disc ")) << all;
    EXPECT_FALSE(s.m().units[old].alive) << "only the staged hull stands";
    ASSERT_EQ(s.m().units.size(), 2u);
    const auto& f = *s.m().units[1].data.get_if<sim::unit_data::Fortress>();
    EXPECT_EQ(s.m().units[1].tile, hull);
    EXPECT_EQ(f.stunned_until, 100000u);
    EXPECT_EQ(f.next_shot, 750u);
    EXPECT_TRUE(f.hold);
    EXPECT_EQ(s.w.seat, victim ? 2 : 1);
    EXPECT_EQ(s.w.hud_player, s.w.seat);
    EXPECT_EQ(s.w.selected_unit, victim ? std::nullopt : std::optional<u32>(1));
    EXPECT_EQ(s.w.hull_pin, hull);
    EXPECT_EQ(s.w.camera.target.x, static_cast<f32>(push % 120) + 0.5f);
    EXPECT_EQ(s.w.camera.distance, 150.0f);
  }

  HullStage s = staged(base);
  stage_wb_tags(s.w, true, false, 0);
  ASSERT_FALSE(s.lines.empty());
  EXPECT_EQ(s.lines.back(), fmt::format("R1 sends a Spearhead into R2 from ({},{}); beamed too, for the war board's "
                                        "status cell",
                                        hull % 120, hull / 120));
  EXPECT_EQ(s.m().tick, 61u);
  EXPECT_EQ(s.m().jam_ends.at(1), 67u) << "beamed";
  EXPECT_TRUE(s.m().units[old].alive) << "the tags' hull stands beside it";
  EXPECT_EQ(s.m().units.back().tile, hull);
  EXPECT_EQ(s.w.seat, 1);
  EXPECT_FALSE(s.w.hud_player);
  EXPECT_EQ(s.w.camera.distance, 90.0f) << "with --focus the camera stays";
}

TEST(SiegeScene, TheEstimatesAndTheClosingLine) {
  struct Case {
    const char* what;
    f64 health, rate;
    std::optional<u32> falls, fills;
  } const cases[] = {
      {"falling: whole ticks rounded up", 100.0, -30.0, 4, std::nullopt},
      {"falling by a hair: held at the largest count", 40'000.0, -1e-300, 4'294'967'295u, std::nullopt},
      {"mending: the ticks to full", 39'990.0, 8.0, std::nullopt, 2},
      {"mended to the brim: at least a tick", 40'000.0, 8.0, std::nullopt, 1},
      {"standing still", 100.0, 0.0, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const sim::WanderburgCard s{.health = c.health, .full = 40'000.0, .rate = c.rate};
    EXPECT_EQ(fall_estimate(s), c.falls) << c.what;
    EXPECT_EQ(fill_estimate(s), c.fills) << c.what;
  }
  const std::pair<sim::WanderburgCard, const char*> states[] = {
      {{.state = 3}, "Bleeding"},
      {{.state = 4, .tick = 1}, "Mending { city: true }"},
      {{.state = 6}, "Full"},
      {{.state = 7, .tick = 90}, "Cold { until: 90 }"},
      {{.state = 0}, "Idle(OffGround)"},
      {{.state = 2, .tick = 40}, "Idle(Assembling { ready_at: 40 })"},
      {{.state = 1, .tick = 150}, "Idle(Settling { mends_at: 150 })"},
  };
  for (const auto& [state, text] : states) EXPECT_EQ(plating_state_text(state), text);

  const sim::Match m = drawn_match(rows_of(1, "12"), 2);
  EXPECT_EQ(hull_state_line(m, 5, std::nullopt), "t5: the hull is gone");
  const sim::WanderburgCard bled{.entries = {{.pressure = 300.0, .share = 0.25, .lean = 1.5, .realm = 2},
                                               {.pressure = 0.0, .share = 0.1, .lean = 0.5, .realm = 0}},
                                   .state = 3,
                                   .health = 12'000.0,
                                   .full = 40'000.0,
                                   .pressure = 2.0,
                                   .own = 100.0,
                                   .rate = -50.0,
                                   .foreign = true};
  EXPECT_EQ(hull_state_line(m, 7, bled),
            fmt::format("t7: plating 30.0%, Bleeding, pressure 2.000 (-50.0 a tick), odds {:.2f} to 1 on a garrison of "
                        "100, off its owner's ground, falls in Some(240) ticks, full in None; R2 brings 300 to the "
                        "disc, erodes with 25.0% of its land, weight 1.500; nobody brings 0 to the disc, erodes with "
                        "10.0% of its land, weight 0.500",
                        sim::disc_odds(bled)));
}

TEST_F(HullScenesPlayed, AHullMendingOrBesieged) {
  // Realm 1 west, realm 2 east: no city, so the mending hull stands on the
  // anchor; the besieger's own hull at every seventh tile farthest off.
  const sim::Match base = drawn_match(rows_of(5, std::string(30, '1') + std::string(30, '2')), 2);
  {
    HullStage s = staged(base);
    Options o;
    o.demo_mend = true;
    o.hull_level = 3;
    o.ask_scuttle = true;
    stage_siege(s.w, o, sim::testing::tile_at(base, 10, 2));
    EXPECT_EQ(s.m().tick, 30u) << "a mending hull plays exactly 30 ticks";
    ASSERT_GE(s.lines.size(), 2u);
    EXPECT_EQ(s.lines.front(), "R1's Wanderburg stands at (10,2) with 30% plating");
    EXPECT_TRUE(s.lines.back().starts_with("t30: plating 30.")) << s.lines.back() << ": 21,000 of 70,000 and mending";
    EXPECT_EQ(s.w.selected_unit, 0u);
    EXPECT_EQ(s.w.hud.scuttle_confirm, sim::unit_id_of(s.m(), 0));
    EXPECT_FALSE(s.w.hull_pin);
    EXPECT_EQ(s.w.seat, 1);
    EXPECT_EQ(s.w.camera.distance, 70.0f);
  }
  {
    HullStage s = staged(base);
    Options o;
    o.demo_mend = true;
    o.scuttle = true;
    stage_siege(s.w, o, sim::testing::tile_at(base, 10, 2));
    EXPECT_THAT(s.lines, ::testing::Contains(::testing::StartsWith("t31: R1 scuttled it, to go up at t")))
        << ::testing::PrintToString(s.lines);
    EXPECT_EQ(s.w.hull_pin, sim::testing::tile_at(base, 10, 2));
  }
  {
    sim::Match m = base;
    m.players[2].troops = 1.0;
    HullStage s = staged(std::move(m));
    Options o;
    o.demo_siege = true;
    o.wreck = true;
    o.as_besieger = true;
    stage_siege(s.w, o, sim::testing::tile_at(base, 10, 2));
    ASSERT_GE(s.lines.size(), 3u);
    // Of realm 2's tiles at every seventh index the farthest from (10,2) is 119, (59,1).
    EXPECT_EQ(s.lines[0], "R2 already has a Wanderburg of its own, at (59,1)");
    EXPECT_TRUE(s.lines[1].starts_with("R2 assaults R1, whose Wanderburg stands at (")) << s.lines[1];
    // A garrison of 1 over a front wholly in the disc: (1 × 2.5) ÷ 0.3.
    EXPECT_EQ(s.lines[2], "  its army topped up from 1 to 8") << ::testing::PrintToString(s.lines);
    EXPECT_EQ(s.w.seat, 2) << "through the besieger's eyes";
    const auto& held = *s.m().units[1].data.get_if<sim::unit_data::Fortress>();
    EXPECT_TRUE(held.hold);
    EXPECT_GE(s.m().tick, 1u);
  }
}

TEST_F(HullScenesPlayed, TheFortressMarchedOnItsRoute) {
  // Realm 1's land to column 14, a channel, realm 2's from column 17.
  const sim::Match base = drawn_match(rows_of(5, std::string(15, '1') + "~~" + std::string(13, '2')), 2);
  struct Case {
    const char* what;
    TileXY route;
    std::vector<std::string> lines;  // empty: the march's own
    f32 camera_x;
  } const cases[] = {
      {"three steps short of (10,2): a third of the way from (2,2)", {10, 2}, {}, 2.0f + 8.0f / 3.0f + 0.5f},
      {"into the channel: refused, the camera left", {15, 2}, {"--route 15,2 is not land"}, 2.5f},
  };
  for (const Case& c : cases) {
    HullStage s = staged(base);
    s.w.camera.target = {2.5f, 0.0f, 2.5f};
    Options o;
    o.demo_fortress = true;
    o.route = c.route;
    o.route_lead = 3;
    o.hud_as_player = true;
    stage_fortress(s.w, o);
    const std::string all = ::testing::PrintToString(s.lines);
    ASSERT_EQ(s.m().units.size(), 1u) << c.what;
    const sim::Unit& hull = s.m().units[0];
    const auto& f = *hull.data.get_if<sim::unit_data::Fortress>();
    EXPECT_EQ(f.health, 32'000.0) << c.what;
    EXPECT_EQ(f.next_shot, 750u) << c.what;
    EXPECT_EQ(s.w.seat, 1) << c.what;
    EXPECT_EQ(s.w.hud_player, 1) << c.what;
    EXPECT_EQ(s.w.selected_unit, 0u) << c.what;
    EXPECT_FLOAT_EQ(s.w.camera.target.x, c.camera_x) << c.what;
    EXPECT_EQ(s.w.camera.target.z, 2.5f) << c.what;
    if (!c.lines.empty()) {
      EXPECT_EQ(s.lines, c.lines) << c.what;
      EXPECT_EQ(s.m().tick, 0u) << c.what;
      continue;
    }
    ASSERT_EQ(s.lines.size(), 2u) << all;
    EXPECT_TRUE(s.lines[0].starts_with("t1: R1's Wanderburg sets off from (2,2) for (10,2), 8 steps, 8.0 tiles;")) << all;
    EXPECT_EQ(s.lines[1], fmt::format("t{}: the hull is at (7,2), 3 steps from (10,2)", s.m().tick));
  }
}

TEST_F(HullScenesPlayed, TheGunSceneKeepsTheCamerasDistance) {
  // One realm alone: no neighbour, nothing to fire at, nothing framed; the
  // camera stays as it was, whether a spot was framed or not.
  for (const bool focus : {false, true}) {
    HullStage s = staged(drawn_match(rows_of(5, std::string(30, '1')), 1));
    s.w.camera.target = {10.5f, 0.0f, 2.5f};
    s.w.camera.distance = 1234.0f;
    Options o;
    o.demo_fortress = true;
    if (focus) o.focus_city = 50.0f;
    stage_fortress(s.w, o);
    EXPECT_EQ(s.w.camera.distance, 1234.0f) << focus;
    EXPECT_EQ(s.w.camera.target.x, 10.5f) << focus;
    EXPECT_EQ(s.lines.back(), "its gun found nothing to fire at") << focus;
  }
}

TEST_F(HullScenesPlayed, TheBreachCutByTheGun) {
  const auto at = [](u32 x, u32 y) { return y * 120 + x; };
  for (const bool cold : {false, true}) {
    sim::Match m = breach_match();
    m.players[1].troops = 100;
    m.players[2].troops = 30000;
    const u32 old = put_unit(m, sim::UnitKind::Fortress, 1, at(5, 5), sim::unit_data::Fortress{.health = 1.0});
    HullStage s = staged(std::move(m));
    Options o;
    o.guns_cold = cold;
    o.as_victim = cold;
    const std::optional<BreachTally> tally = stage_breach(s.w, o, at(50, 5));
    const std::string all = ::testing::PrintToString(s.lines);
    ASSERT_GE(s.lines.size(), 2u) << all;
    EXPECT_EQ(s.lines[0], "R1 pushes into R2 at (60,5), its Wanderburg 40 tiles back at (20,5); R2's posts at (62,5)");
    EXPECT_EQ(s.lines[1], "  its army topped up from 100 to 200000, 0 of R2's attacking it");
    EXPECT_FALSE(s.m().units[old].alive) << "its old Wanderburg out of play";
    ASSERT_GE(s.m().units.size(), 3u);
    EXPECT_EQ(s.m().units[1].kind, sim::UnitKind::DefensePost);
    EXPECT_EQ(s.m().units[1].tile, at(62, 5)) << "the victim's post (the push may have taken it since)";
    EXPECT_EQ(s.m().tile_unit[at(62, 5)], 2u) << "the post is its tile's unit";
    EXPECT_EQ(s.m().units[2].tile, at(20, 5)) << "the staged hull held on its spot";
    EXPECT_EQ(s.w.hull_pin, at(20, 5));
    EXPECT_EQ(s.w.seat, cold ? 2 : 1);
    EXPECT_EQ(s.w.selected_unit, cold ? std::nullopt : std::optional<u32>(2));
    EXPECT_FALSE(s.w.hud_player) << "not as the player";
    EXPECT_EQ(s.w.session->local_realm, s.w.seat);
    ASSERT_TRUE(tally) << all;
    EXPECT_EQ(tally->pusher, 1);
    EXPECT_EQ(tally->victim, 2);
    const sim::Breach& b = s.m().space->breaches.back();
    EXPECT_THAT(s.lines, ::testing::Contains(::testing::StartsWith("  its gun fired at t40 on R2: 10 tiles from ("))) << all;
    EXPECT_THAT(s.lines, ::testing::Contains(fmt::format("  it cut a breach in R2's line: {} tiles, open to t{}",
                                                         b.tiles.size(), b.ends)))
        << all;
    const u32 middle = b.list[b.list.size() / 2];
    EXPECT_EQ(*tally, breach_tally(s.m(), b, 1, 2));
    const std::string text = fmt::format("  t{}: {}", s.m().tick, breach_report(*tally, s.m()));
    EXPECT_TRUE(text.ends_with(cold ? "; the breach shut" : "; the breach open")) << text;
    // Every frame of the strip reports the tally the same way.
    s.w.breach_tally = tally;
    std::set<std::string> printed;
    EXPECT_THAT(anim_frame_lines(s.w, o, 1.0f, printed), ::testing::Contains(text));
    const std::optional<u32> chip = breach_chip_tile(*s.m().map, tally->in_breach, middle);
    ASSERT_TRUE(chip);
    std::vector<std::string> closing = {text, fmt::format("  a tile of theirs in the breach for the chip: {},{}",
                                                          *chip % 120, *chip / 120)};
    if (cold) closing.insert(closing.begin(), "  its guns go cold from the next tick: the breach is shut");
    EXPECT_EQ(std::vector<std::string>(s.lines.end() - static_cast<std::ptrdiff_t>(closing.size()), s.lines.end()),
              closing)
        << all;
    EXPECT_EQ(s.w.camera.target.x, static_cast<f32>(middle % 120) + 0.5f);
    EXPECT_EQ(s.w.camera.target.z, static_cast<f32>(middle / 120) + 0.5f);
    EXPECT_EQ(s.w.camera.distance, 150.0f);
  }
  // Unaided: the push goes first, no aim is given, the gun picks the push.
  sim::Match m = breach_match();
  m.players[1].troops = 100;
  m.players[2].troops = 30000;
  HullStage s = staged(std::move(m));
  Options o;
  o.unaided = true;
  const std::optional<BreachTally> tally = stage_breach(s.w, o, at(50, 5));
  const std::string all = ::testing::PrintToString(s.lines);
  ASSERT_GE(s.lines.size(), 4u) << all;
  EXPECT_EQ(std::vector<std::string>(s.lines.begin(), s.lines.begin() + 3),
            (std::vector<std::string>{
                "  its army topped up from 100 to 200000, 0 of R2's attacking it", "  its push set off with 60000",
                "R1 pushes into R2 at (60,5), its Wanderburg 40 tiles back at (20,5); R2's posts at (62,5)"}));
  EXPECT_TRUE(s.lines[3].starts_with("  its gun fired at t")) << all;
  EXPECT_TRUE(tally) << all;
  EXPECT_EQ(s.w.hull_pin, at(20, 5));
}

TEST_F(HullScenesPlayed, AWanderburgsApproach) {
  HullStage s = staged(drawn_match(rows_of(5, std::string(140, '1') + std::string(20, '2')), 2));
  Options o;
  o.hud_as_player = true;
  o.guns_cold = true;
  o.size = {320, 180};
  stage_approach(s.w, o, sim::testing::tile_at(s.m(), 138, 2));
  const std::string all = ::testing::PrintToString(s.lines);
  ASSERT_FALSE(s.lines.empty());
  EXPECT_EQ(s.lines[0], "R1 builds a Wanderburg at (18, 2), 122 tiles from R2's ground, goes to war with R2 and "
                        "marches it to (139, 2)");
  const std::optional<u32> hull = sim::fortress_of(s.m(), 1);
  ASSERT_TRUE(hull) << all;
  const sim::Unit& u = s.m().units[*hull];
  const u32 x = u.tile % 160;
  EXPECT_THAT(s.lines, ::testing::Contains(fmt::format("t{}: the hull is at ({},2), {} tiles from R2's ground; 0 "
                                                       "forecast rows",
                                                       s.m().tick, x, 140 - x)))
      << all;
  EXPECT_EQ(u.data.get_if<sim::unit_data::Fortress>()->stunned_until, s.m().tick + 200) << "its guns cold";
  EXPECT_FALSE(u.data.get_if<sim::unit_data::Fortress>()->aim) << "marched, never aimed";
  EXPECT_EQ(s.w.seat, 2) << "seen by the neighbour";
  EXPECT_EQ(s.w.hud_player, 2);
  EXPECT_EQ(s.w.camera.distance, 300.0f);
  EXPECT_EQ(s.w.camera.target.x, static_cast<f32>(x + (140 - x) / 3) + 0.5f);
}

// The landing played: the boat sails for the strait's far shore while the
// lander's own hull is held 18 tiles back; the camera ends on the shore.
TEST_F(HullScenesPlayed, ABoatLandedBesideAWanderburg) {
  sim::Match m = drawn_match(rows_of(3, "1111111111~~~~~~~~~~2222"), 2);
  m.players[1].troops = 10'000.0;
  const auto at = [](u32 x, u32 y) { return y * 24 + x; };
  const u32 old = put_unit(m, sim::UnitKind::Fortress, 1, at(5, 1), sim::unit_data::Fortress{.health = 1.0});
  HullStage s = staged(std::move(m));
  Options o;
  o.guns_cold = true;
  o.hud_as_player = true;
  stage_landing(s.w, o, at(0, 1));
  const std::string all = ::testing::PrintToString(s.lines);
  ASSERT_GE(s.lines.size(), 3u) << all;
  EXPECT_EQ(s.lines[0], "R1's boat sails for R2's shore at (20,1), its Wanderburg on its own land 18 tiles off at (2,1), "
                        "its guns cold");
  EXPECT_TRUE(s.lines[1].starts_with("  on the landing tile the rules give: loss term ")) << all;
  EXPECT_THAT(s.lines, ::testing::Contains(::testing::MatchesRegex("  t[0-9]+: it landed [0-9]+ at \\([0-9]+,[0-9]+\\) "
                                                                   "and took [0-9]+ tiles of R2's, .*")))
      << all;
  EXPECT_FALSE(s.m().units[old].alive) << "its old Wanderburg out of play";
  const std::optional<u32> hull = sim::fortress_of(s.m(), 1);
  ASSERT_TRUE(hull) << all;
  EXPECT_EQ(s.m().units[*hull].tile, at(2, 1)) << "held on its spot";
  EXPECT_EQ(s.w.hull_pin, at(2, 1));
  EXPECT_EQ(s.w.selected_unit, hull);
  EXPECT_EQ(s.w.seat, 1);
  EXPECT_EQ(s.w.hud_player, std::optional<u16>(1));
  EXPECT_EQ(s.w.camera.target.x, 20.5f);
  EXPECT_EQ(s.w.camera.target.z, 1.5f);
  EXPECT_EQ(s.w.camera.distance, 60.0f);
}

// The --capture-mode words over a match of two realms, realm 1 the HUD player
// with the cursor on realm 2's land: their lines and the tool they arm.
class CaptureModes : public render::test::GpuTest {
 protected:
  struct Outcome {
    std::vector<std::string> lines;
    ArmedTool tool;
  };
  std::vector<Outcome> run(const std::vector<std::string>& words) {
    std::vector<std::string> rows(8, std::string(8, '1') + std::string(8, '2'));
    sim::Match m = drawn_match(rows, 2);
    for (sim::Realm& r : m.players) r.gold = 10.0;
    HullStage s(new_match_session(render::create_renderer(gpu_, render::gpu::TextureFormat::Rgba8UnormSrgb),
                                  std::move(m), 1));
    s.w.hud_player = 1;
    std::vector<Outcome> out;
    for (const std::string& word : words) {
      Options o;
      o.capture_mode = word;
      s.w.session->controls.tool = ArmedTool{};
      s.lines.clear();
      stage_capture_mode(s.w, o, CaptureInterfaceScale{}, ui::Pos2{1, 1}, 1, 4 * 16 + 11);
      out.push_back({s.lines, s.w.session->controls.tool});
      s.w.hud_player = 1;
    }
    return out;
  }
};

TEST_F(CaptureModes, WordsArmTheirToolsAndPlaceGivesOnce) {
  const std::vector<Outcome> aim = run({"AIM", "aim", "MARCH", "march"});
  ASSERT_FALSE(aim[0].lines.empty());
  EXPECT_THAT(aim[0].lines[0], ::testing::StartsWith("the aim chip: "));
  EXPECT_EQ(aim[0].tool.kind, TOOL_WANDERBURG_AIM);
  EXPECT_EQ(aim[1].lines, aim[0].lines) << "aim in any case";
  EXPECT_EQ(aim[2].tool.kind, TOOL_NONE) << "MARCH is no mode: the hover chip";
  EXPECT_THAT(aim[2].lines, ::testing::Not(::testing::Contains("no Wanderburg to hold")));
  EXPECT_EQ(aim[3].lines, std::vector<std::string>{"no Wanderburg to hold"});

  const std::vector<Outcome> build = run({"build:city", "build:CITY"});
  EXPECT_EQ(build[0].tool, (ArmedTool{TOOL_BUILD, static_cast<u8>(sim::UnitKind::City)}));
  EXPECT_EQ(build[1].tool, build[0].tool);
  EXPECT_EQ(build[1].lines, build[0].lines);

  // place over realm 2, short of the research and the price: both given once.
  const std::vector<Outcome> place = run({"place", "place"});
  const auto gave = [](const Outcome& o) {
    std::vector<std::string> g;
    for (const std::string& l : o.lines)
      if (l.starts_with("gave ")) g.push_back(l);
    return g;
  };
  EXPECT_EQ(gave(place[0]), (std::vector<std::string>{"gave R2 the Wanderburg research", "gave R2 the price"}));
  EXPECT_THAT(place[0].lines.back(), ::testing::StartsWith("the placement chip, as R2: "));
  EXPECT_TRUE(gave(place[1]).empty());
  EXPECT_EQ(place[1].tool, (ArmedTool{TOOL_BUILD, static_cast<u8>(sim::UnitKind::Fortress)}));
}

// The propaganda aim's line in a capture run keeps the colour of what the jam
// would do (lime with no target, red when refused), not the plain prompt's amber.
TEST_F(CaptureModes, TheJamPromptKeepsItsColour) {
  std::vector<std::string> rows(8, std::string(8, '1') + std::string(8, '2'));
  rows[0] = std::string(16, '.');
  HullStage s(new_match_session(render::create_renderer(gpu_, render::gpu::TextureFormat::Rgba8UnormSrgb),
                                drawn_match(rows, 2), 1));
  s.w.hud_player = 1;
  const u32 tiles[] = {4 * 16 + 11, 3};  // realm 2's land (no war: refused), open land (no target)
  for (const u32 tile : tiles) {
    s.w.session->controls.tool = ArmedTool{TOOL_JAM, 0};
    s.w.hud.aim_line.reset();
    stage_capture_mode(s.w, Options{}, CaptureInterfaceScale{}, ui::Pos2{1, 1}, 1, tile);
    const hud::ChipLine chip = hud::jam_prompt(s.w.match(), 1, tile);
    ASSERT_TRUE(s.w.hud.aim_line) << tile;
    EXPECT_EQ(s.w.hud.aim_line->text, chip.text);
    EXPECT_EQ(s.w.hud.aim_line->colour, (std::array<u8, 4>{chip.colour[0], chip.colour[1], chip.colour[2], 255})) << tile;
    EXPECT_NE(s.w.hud.aim_line->colour, hud::PointerLine{}.colour) << chip.text;
  }
}

// The hover chip over ground reached by boat records whether Trireme Pens
// cover the coast the boat would set out from; a boat the click would see
// refused is not forecast, the pointer says why instead.
TEST_F(CaptureModes, TheHoverChipsPickCover) {
  struct Case {
    const char* what;
    char far_side;  // the land beyond the water: '.' open, '2' realm 2's
    u8 tool;
    bool pens;
    f64 troops;
    std::optional<u8> cover;  // none: no forecast
  };
  const Case cases[] = {
      {"the boat over open land, the Pens near its coast", '.', TOOL_LANDING_BOAT, true, 1000, 1},
      {"the boat over open land, no Pens", '.', TOOL_LANDING_BOAT, false, 1000, 0},
      {"a realm across the water: no front", '2', TOOL_NONE, true, 1000, 1},
      {"a boat with no troops to carry", '.', TOOL_LANDING_BOAT, true, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    sim::Match m = drawn_match(rows_of(3, "1111111111~~~~~~~~~~" + std::string(10, c.far_side)), 2);
    m.players[1].troops = c.troops;
    if (c.pens)
      sim::testing::fit(m, sim::testing::put_structure(m, 1, sim::UnitKind::Port, 30 + 9), sim::PickKind::TriremePens);
    HullStage s(new_match_session(render::create_renderer(gpu_, render::gpu::TextureFormat::Rgba8UnormSrgb),
                                  std::move(m), 1));
    s.w.hud_player = 1;
    s.w.session->controls.tool = ArmedTool{c.tool, 0};
    stage_capture_mode(s.w, Options{}, CaptureInterfaceScale{}, ui::Pos2{1, 1}, 1, 30 + 22);
    ASSERT_EQ(s.w.hud.hover_forecast.has_value(), c.cover.has_value()) << c.what;
    if (!c.cover) {
      EXPECT_EQ(s.w.hud.aim_refusal, std::optional<std::string>("no troops")) << c.what;
      continue;
    }
    EXPECT_EQ(s.w.hud.hover_forecast->pick_cover, *c.cover) << c.what;
  }
}

}  // namespace
}  // namespace wq::app::hull_scene_tests
