// The stagers that put the HUD player's realm into a late state and give its
// Wanderburg the card's orders, the match clocks, the pending orders and the
// start gate's plan of the capture's screens, over small hand-built matches:
// their lines compared exactly, and what they wrote into the match.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_app/captures/card_orders.h"
#include "wq_app/captures/front_staging.h"
#include "wq_app/captures/msgshot.h"
#include "wq_app/captures/pickshot/picks_demo.h"
#include "wq_app/cli/parser.h"
#include "wq_app/captures/realm_states.h"
#include "wq_hud/hud.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/gate.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::app {
namespace {

using sim::testing::give_tile;
using sim::testing::hand_built_match;
using sim::testing::tile_at;

// A match of land only, realm 1 holding the columns left of `split`, realm 2 the rest.
sim::Match two_realms(u32 w, u32 h, u32 split) {
  sim::Match m = hand_built_match(w, h, 2);
  sim::TileMap map = *m.map;
  for (u32 t = 0; t < map.tile_count(); ++t) map.terrain[t] = static_cast<u8>(map.terrain[t] | sim::LAND_BIT);
  m.map = std::make_shared<const sim::TileMap>(std::move(map));
  for (u32 t = 0; t < m.map->tile_count(); ++t) give_tile(m, t, m.map->x_of(t) < split ? 1 : 2);
  sim::rebuild_borders(m);
  return m;
}

struct Said {
  std::vector<std::string> lines;
  SayLine say() {
    return [this](std::string_view l) { lines.emplace_back(l); };
  }
};

u32 add_hull(sim::Match& m, u16 owner, u32 tile) {
  return sim::create_unit(m, sim::UnitKind::Fortress, owner, tile,
                          sim::UnitData{sim::UnitData::Fortress{.health = 1000.0}});
}

const sim::UnitData::Fortress& hull_of(const sim::Match& m, u32 slot) {
  return *m.units[slot].data.get_if<sim::UnitData::Fortress>();
}

TEST(CaptureCardOrders, StanceWordsAndRefusals) {
  struct Case {
    CardOrderOptions given;
    sim::GunStance stance;
    std::vector<std::string> first_lines;  // the lines before the card's
  };
  const Case cases[] = {
      {{.stance = "SUPPORT"}, sim::GunStance::Support, {}},
      {{.stance = "attack"}, sim::GunStance::Defend, {}},
      {{.aim = std::pair{-3, 4}, .stance = "Support"}, sim::GunStance::Support, {"--aim -3,4 is off the map"}},
      {{.aim = std::pair{2, 12}}, sim::GunStance::Defend, {"--aim 2,12 is off the map"}},
      {{.aim = std::pair{12, 2}}, sim::GunStance::Defend, {"--aim 12,2 is off the map"}},
      {{.order = "Marchen"}, sim::GunStance::Defend, {"--order marchen: halt, home or follow"}},
  };
  for (const Case& c : cases) {
    sim::Match m = two_realms(12, 12, 6);
    const u32 hull = add_hull(m, 1, tile_at(m, 2, 5));
    hud::Hud hud;
    Said said;
    give_card_orders(m, hud, std::nullopt, u16{1}, c.given, 0.0f, said.say());
    EXPECT_EQ(hull_of(m, hull).stance, c.stance) << c.given.stance.value_or("-");
    for (usize i = 0; i < c.first_lines.size(); ++i) {
      ASSERT_LT(i, said.lines.size());
      EXPECT_EQ(said.lines[i], c.first_lines[i]);
    }
    for (const std::string& l : said.lines) EXPECT_THAT(l, ::testing::Not(::testing::HasSubstr("refused")));
  }
}

TEST(CaptureCardOrders, TheHull) {
  sim::Match m = two_realms(12, 12, 6);
  hud::Hud hud;
  {
    Said said;
    give_card_orders(m, hud, std::nullopt, u16{1}, {}, 0.0f, said.say());
    EXPECT_TRUE(said.lines.empty()) << "no option, nothing at all";
    give_card_orders(m, hud, std::nullopt, u16{1}, {.stance = "support"}, 0.0f, said.say());
    give_card_orders(m, hud, std::nullopt, std::nullopt, {.order = "halt"}, 0.0f, said.say());
    EXPECT_EQ(said.lines, (std::vector<std::string>{"no Wanderburg to give --aim or --stance to",
                                                    "no Wanderburg to give --aim or --stance to"}));
  }
  // A selected unit that is no live Wanderburg falls back to the HUD player's.
  const u32 city = sim::create_unit(m, sim::UnitKind::City, 1, tile_at(m, 1, 1),
                                    sim::UnitData{sim::UnitData::Structure{.level = 1}});
  const u32 fallen = add_hull(m, 2, tile_at(m, 9, 9));
  m.units[fallen].alive = false;
  const u32 hull = add_hull(m, 1, tile_at(m, 2, 5));
  for (const u32 selected : {city, fallen}) {
    Said said;
    give_card_orders(m, hud, selected, u16{1}, {.stance = "support"}, 0.0f, said.say());
    EXPECT_EQ(hull_of(m, hull).stance, sim::GunStance::Support);
    EXPECT_EQ(hull_of(m, fallen).stance, sim::GunStance::Defend);
    give_card_orders(m, hud, hull, u16{1}, {.stance = "defend"}, 0.0f, said.say());
    EXPECT_EQ(hull_of(m, hull).stance, sim::GunStance::Defend);
  }
}

TEST(CaptureRealmStates, LastStand) {
  struct Case {
    std::string word;
    u32 tick;
    f64 troops, workers;  // shares of the people
    std::optional<u32> started;
  };
  const Case cases[] = {
      {"paid", 1000, 0.08, 0.12, 380},
      {"paid", 500, 0.08, 0.12, 0},
      {"paying", 1000, 0.3, 0.0, 820},
      {"paying", 100, 0.3, 0.0, 0},
  };
  for (const Case& c : cases) {
    sim::Match m = two_realms(12, 12, 6);
    m.tick = c.tick;
    m.players[1].troop_ratio = 0.4;
    m.players[1].troops = 600.0;
    m.players[1].workers = 400.0;
    Said said;
    stage_last_stand(m, u16{1}, c.word, said.say());
    EXPECT_NEAR(m.players[1].troops, c.troops * 1000.0, 1e-9) << c.word;
    EXPECT_NEAR(m.players[1].workers, c.workers * 1000.0, 1e-9) << c.word;
    EXPECT_EQ(m.players[1].last_stand_at, c.started) << c.word << " at " << c.tick;
    EXPECT_EQ(m.players[1].saved_troop_ratio.has_value(), c.word == "paying");
    ASSERT_FALSE(said.lines.empty());
    EXPECT_THAT(said.lines.back(), ::testing::StartsWith("--demo-last-stand " + c.word + ": R1 at "));
  }
  sim::Match m = two_realms(12, 12, 6);
  const sim::Match before = m;
  Said said;
  stage_last_stand(m, u16{1}, "PAID", said.say());
  stage_last_stand(m, std::nullopt, "paid", said.say());
  EXPECT_EQ(said.lines, (std::vector<std::string>{"--demo-last-stand is paying or paid, not PAID",
                                                  "--demo-last-stand needs --hud-as-player"}));
  EXPECT_EQ(m.players[1].troops, before.players[1].troops) << "a refused word changes nothing";
}

TEST(CaptureRealmStates, TheFirstBorderRival) {
  sim::Match m = two_realms(12, 12, 6);
  // Realm 1's lowest border tile touching another is (5, 0), its right neighbour (6, 0).
  EXPECT_EQ(first_border_rival(m, 1), (BorderRival{2, tile_at(m, 5, 0), tile_at(m, 6, 0)}));
  m.players[2].seated = false;
  EXPECT_EQ(first_border_rival(m, 1), std::nullopt) << "an unseated realm is no rival";
}

TEST(CaptureRealmStates, BeamSender) {
  sim::Match m = two_realms(12, 12, 6);
  hud::Hud hud;
  // The hovered tile on the HUD player's own land falls back to the border
  // rival, which has no spawn tile: the beam aims at tile 0.
  Said said;
  const std::optional<u16> target = stage_beam_sender(m, hud, u16{1}, tile_at(m, 1, 1), "jam", said.say());
  EXPECT_EQ(target, u16{2});
  ASSERT_FALSE(m.units.empty());
  const sim::Unit& sat = m.units.back();
  EXPECT_EQ(sat.kind, sim::UnitKind::Satellite);
  EXPECT_EQ(sat.owner, 1);
  EXPECT_EQ(sat.tile, tile_at(m, 1, 1)) << "no spawn: the hovered tile";
  EXPECT_EQ(m.jam_ends[2], m.tick + 100);
  EXPECT_TRUE(m.diplomacy->blocked_pairs.contains({1, 2}));
  EXPECT_EQ(said.lines, (std::vector<std::string>{"--demo-beam-sender jam: R1 beams R2"}));

  sim::Match plain = two_realms(12, 12, 6);
  Said counted;
  stage_beam_sender(plain, hud, u16{1}, std::nullopt, "count", counted.say());
  ASSERT_EQ(plain.space->beam_assignments.size(), 1u);
  EXPECT_EQ(plain.space->beam_assignments[0].tile, 0u) << "no spawn and no hovered tile: tile 0";
  EXPECT_EQ(plain.space->beam_assignments[0].due, plain.tick + 140);

  Said refused;
  stage_beam_sender(plain, hud, u16{1}, std::nullopt, "Aim", refused.say());
  stage_beam_sender(plain, hud, std::nullopt, std::nullopt, "aim", refused.say());
  EXPECT_EQ(refused.lines, (std::vector<std::string>{"--demo-beam-sender is aim, count or jam, not Aim",
                                                     "--demo-beam-sender needs --hud-as-player"}));
}

TEST(CaptureRealmStates, NukeAim) {
  // The cursor on the HUD player's own land: the silo, no SAM.
  sim::Match m = two_realms(400, 60, 300);
  Said said;
  stage_nuke_aim(m, 1, sim::NukeKind::Atom, tile_at(m, 250, 10), said.say());
  EXPECT_EQ(said.lines, (std::vector<std::string>{"--demo-aim: a loaded silo at (70,10) for R1"}));
  ASSERT_EQ(m.units.size(), 1u);
  EXPECT_EQ(m.ready_rounds[tile_at(m, 70, 10)], 12u);
  EXPECT_EQ(m.tile_unit[tile_at(m, 70, 10)], 1u) << "the tile's unit link";
  // On a rival's land: its ready SAM, the row kept inside the map.
  Said rival;
  stage_nuke_aim(m, 1, sim::NukeKind::Mirv, tile_at(m, 350, 20), rival.say());
  EXPECT_EQ(rival.lines, (std::vector<std::string>{"--demo-aim: a ready SAM of R2's at (390,1)",
                                                   "--demo-aim: a loaded silo at (2,20) for R1"}));
}

TEST(CaptureScreens, MatchClocks) {
  sim::Match m = two_realms(12, 12, 6);
  m.tick = 2000;
  stage_match_clocks(m, "clocks");
  EXPECT_TRUE(m.hegemony_held);
  EXPECT_EQ(m.settings.match_ticks, 3200u);
  EXPECT_EQ(m.hegemony_since, 0u) << "held since before tick 0: tick 0";
  m.tick = 5000;
  stage_match_clocks(m, "clocks-bell");
  EXPECT_EQ(m.settings.match_ticks, 5400u);
  EXPECT_EQ(m.hegemony_since, 3200u);
  // Flag-late moves a flag match on, never back, and nothing else.
  sim::Match flag = two_realms(12, 12, 6);
  flag.settings.mode = sim::Mode::CaptureTheFlag;
  flag.settings.match_ticks = 15000;
  flag.tick = 100;
  stage_match_clocks(flag, "flag-late");
  EXPECT_EQ(flag.tick, 12010u);
  flag.tick = 14000;
  stage_match_clocks(flag, "flag-late");
  EXPECT_EQ(flag.tick, 14000u);
  sim::Match classic = two_realms(12, 12, 6);
  classic.settings.match_ticks = 15000;
  stage_match_clocks(classic, "flag-late");
  EXPECT_EQ(classic.tick, 0u);
  // A match with empty standings: clocks change nothing, the end goes to realm 1.
  sim::Match empty = hand_built_match(4, 4, 0);
  stage_match_clocks(empty, "clocks");
  EXPECT_FALSE(empty.hegemony_held);
  stage_match_clocks(empty, "end");
  EXPECT_EQ(empty.winner, u16{1});
}

TEST(CaptureScreens, PendingOrdersAndTheGatePlan) {
  // Land alone: the City, no warship's move; with research Rocketry after it.
  sim::Match land = two_realms(12, 12, 6);
  EXPECT_EQ(nearest_water_by_steps(*land.map, 3, 3), std::nullopt);
  EXPECT_EQ(staged_pending_orders(land, 1, false),
            (std::vector<sim::Intent>{{1, sim::Action::Build{sim::UnitKind::City, 12 * 12 / 2}}}));
  // A lake at (9, 2) and (2, 9): equal steps from (2, 2) go to the first in tile order.
  sim::Match lake = two_realms(12, 12, 6);
  sim::TileMap map = *lake.map;
  for (const u32 t : {tile_at(lake, 9, 2), tile_at(lake, 2, 9)}) map.terrain[t] = static_cast<u8>(map.terrain[t] & ~sim::LAND_BIT);
  lake.map = std::make_shared<const sim::TileMap>(std::move(map));
  EXPECT_EQ(nearest_water_by_steps(*lake.map, 2, 2), tile_at(lake, 9, 2));
  const u32 city = sim::create_unit(lake, sim::UnitKind::City, 1, tile_at(lake, 2, 2),
                                    sim::UnitData{sim::UnitData::Structure{.level = 1}});
  EXPECT_EQ(staged_pending_orders(lake, 1, true),
            (std::vector<sim::Intent>{{1, sim::Action::Build{sim::UnitKind::City, lake.units[city].tile}},
                                      {1, sim::Action::MoveWarship{0, tile_at(lake, 9, 2)}},
                                      {1, sim::Action::Research{sim::TechId::Rocketry}}}));
  // The gate's plan: Wait plays nothing, Culture every human loaded, Reveal their cultures too.
  EXPECT_TRUE(start_gate_plan(0, {1, 2}, 7).empty());
  EXPECT_EQ(start_gate_plan(1, {1, 2}, 7),
            (std::vector<std::vector<sim::Intent>>{{{1, sim::Action::Loaded{}}, {2, sim::Action::Loaded{}}}}));
  const auto reveal = start_gate_plan(2, {3}, 7);
  ASSERT_EQ(reveal.size(), 2u);
  EXPECT_EQ(reveal[1], (std::vector<sim::Intent>{{3, sim::Action::ChooseCulture{sim::dealt_culture(7, 3)}}}));
}

TEST(CaptureScreens, FrontPages) {
  struct Case {
    std::vector<std::string> args;
    std::optional<u8> page;
  };
  const Case cases[] = {
      {{"--capture-front", "SETTINGS"}, 3}, {{"--capture-front", "Title"}, 0}, {{"--capture-front", "online"}, 2},
      {{"--capture-front", "lobby"}, 1},    {{"--capture-lobby"}, 1},          {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--capture", "x.png"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto parsed = parse_arguments(args);
    ASSERT_TRUE(parsed) << parsed.error().chained();
    EXPECT_EQ(capture_front_page(std::get<Options>(*parsed)), c.page) << ::testing::PrintToString(c.args);
  }
}

// ---- the staging kit of the picked-moment captures

// A rig over a bare match whose ticks only count and drop the orders.
struct CountingRig {
  sim::Match match;
  std::vector<sim::Intent> pending;
  hud::Hud hud;
  u32 ticks = 0;
  Said said;
  Rig rig{match, pending, hud, [this] {
            pending.clear();
            ++ticks;
            ++match.tick;
          },
          said.say()};
  explicit CountingRig(sim::Match m) : match(std::move(m)) {}
};

TEST(PickshotKit, TicksOfResearchAndPicks) {
  CountingRig r(two_realms(8, 8, 4));
  grant_research(r.rig, 1, {});
  EXPECT_EQ(r.ticks, 3u);
  // Unlearnt projects are ordered one tick each and learnt whatever the order did.
  const std::array two{sim::TechId::Engineering, sim::TechId::Fortification};
  grant_research(r.rig, 1, two);
  EXPECT_EQ(r.ticks, 3u + 2u + 3u);
  EXPECT_TRUE(sim::has_research(r.match, 1, sim::TechId::Fortification));
  EXPECT_FALSE(r.match.settings.instant_research);
  // Known already: no order, three ticks.
  grant_research(r.rig, 1, two);
  EXPECT_EQ(r.ticks, 11u);
  // A path on an empty tile never comes into force: the order's tick and the whole wait.
  r.ticks = 0;
  EXPECT_FALSE(give_pick(r.rig, 1, 0, sim::PickKind::Bastion));
  EXPECT_EQ(r.ticks, 1u + pick_wait_ticks(sim::PickKind::Bastion));
  EXPECT_EQ(pick_wait_ticks(sim::PickKind::Bastion), 310u);
  EXPECT_EQ(pick_wait_ticks(sim::PickKind::Airlift), 380u);
  EXPECT_EQ(pick_wait_ticks(sim::PickKind::ParadeSquare), 430u);
  EXPECT_EQ(pick_wait_ticks(sim::PickKind::Seilbahn), 330u);
  r.match.players[1].gold = 80'000'000.0;
  top_up_gold(r.match, 1);
  top_up_gold(r.match, 2);
  EXPECT_EQ(r.match.players[1].gold, 80'000'000.0);
  EXPECT_EQ(r.match.players[2].gold, GOLD_FLOOR);
}

TEST(PickshotKit, DisksAndNearestFirst) {
  const sim::Match m = two_realms(10, 10, 5);
  struct Case {
    u32 x, y, radius;
    usize tiles;
  };
  const Case cases[] = {{0, 0, 0, 1}, {0, 0, 1, 3}, {0, 0, 5, 26}, {5, 5, 1, 5}, {9, 9, 5, 26}};
  for (const Case& c : cases)
    EXPECT_EQ(disk_tiles(m, tile_at(m, c.x, c.y), c.radius).size(), c.tiles) << c.x << "," << c.y << " r" << c.radius;
  // Radius 1 holds no diagonal.
  EXPECT_THAT(disk_tiles(m, tile_at(m, 5, 5), 1), ::testing::ElementsAre(45, 54, 55, 56, 65));
  EXPECT_TRUE(realm_within_radius(m, tile_at(m, 4, 0), 1, 2));
  EXPECT_FALSE(realm_within_radius(m, tile_at(m, 3, 0), 1, 2));
  // Equal keys: the lower tile first.
  std::vector<u32> tiles{tile_at(m, 6, 5), tile_at(m, 4, 5), tile_at(m, 5, 5)};
  sort_nearest_first(10, tiles, 5.5f, 5.5f);
  EXPECT_EQ(tiles, (std::vector<u32>{55, 54, 56}));
  EXPECT_EQ(tile_pair(m, tile_at(m, 3, 7)), "(3, 7)");
  EXPECT_EQ(staged_at(100, 250, 55).focus, (SceneFocus{50.5f, 2.5f, 55}));
}

TEST(PickshotKit, SeatsAndRivals) {
  sim::Match m = two_realms(12, 6, 6);
  // Equal tile counts go to the later realm; a local realm is the seat whatever its land.
  EXPECT_EQ(choose_scene_seat(m, std::nullopt), std::optional<u16>(2));
  EXPECT_EQ(choose_scene_seat(m, u16{1}), std::optional<u16>(1));
  sim::Match none = hand_built_match(4, 4, 0);
  EXPECT_EQ(choose_scene_seat(none, std::nullopt), std::nullopt);
  // Rivals need a start; a bordering rival beats a nearer one that does not border.
  sim::Match three = hand_built_match(12, 6, 3);
  {
    sim::TileMap map = *three.map;
    for (u32 t = 0; t < map.tile_count(); ++t) map.terrain[t] = static_cast<u8>(map.terrain[t] | sim::LAND_BIT);
    three.map = std::make_shared<const sim::TileMap>(std::move(map));
  }
  for (u32 t = 0; t < three.map->tile_count(); ++t) {
    const u32 x = three.map->x_of(t);
    if (x < 4) give_tile(three, t, 1);
    else if (x < 6) give_tile(three, t, 2);
    else if (x >= 8) give_tile(three, t, 3);
  }
  sim::rebuild_borders(three);
  for (u16 r = 1; r <= 3; ++r) three.players[r].start = 0;
  EXPECT_EQ(nearest_rival(three, 1, 11.5f, 0.5f), std::optional<u16>(2));
  EXPECT_EQ(nearest_rival(three, 3, 0.5f, 0.5f), std::optional<u16>(1));
  three.players[2].start.reset();
  three.players[3].kind = sim::RealmKind::Tribe;
  EXPECT_EQ(nearest_rival(three, 1, 11.5f, 0.5f), std::nullopt);
}

TEST(PickshotKit, ResearchStepsAndDistances) {
  EXPECT_EQ(research_wait_step(sim::TechId::Thermonuclear), 16u);
  EXPECT_EQ(research_wait_step(sim::TechId::Mirv), 16u);
  EXPECT_EQ(research_wait_step(sim::TechId::Engineering), 8u);
  struct Case {
    std::string_view state;
    f32 distance;
    bool phone;
    f32 framed;
  };
  const Case cases[] = {
      {"troop-chip", 40, true, 26},       {"troop-chip", 40, false, 40},  {"far-factory-labX", 40, true, 40},
      {"sam-tiers", 50, true, 40},        {"sam-tiers", 50, false, 50},   {"card", 55, true, 55},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(picks_demo_distance(c.state, c.distance, c.phone), c.framed) << c.state;
  EXPECT_EQ(sam_scene_distance("sam-tier", 50, true), std::nullopt);
  EXPECT_EQ(sam_scene_distance("sam-radar", 50, true), std::optional<f32>(50));
}

TEST(PickshotKit, TheDispatcherSeatsOrRefuses) {
  CountingRig r(hand_built_match(4, 4, 0));
  std::optional<u16> local;
  EXPECT_EQ(stage_picks_demo("card", 1, 1, r.rig, local), failed());
  EXPECT_THAT(r.said.lines, ::testing::ElementsAre("--picks-demo: no realm to seat"));
  // Land without room for a post: the opening's refusal; the gold floored, the seat made local.
  CountingRig s(two_realms(4, 4, 2));
  EXPECT_EQ(stage_picks_demo("warning-shot-far", 1, 1, s.rig, local), failed());
  EXPECT_EQ(local, std::optional<u16>(2));
  EXPECT_EQ(s.match.players[2].gold, GOLD_FLOOR);
  EXPECT_THAT(s.said.lines, ::testing::ElementsAre("--picks-demo warning-shot-far: the warning shot is not available yet"));
  const sim::Match landless = hand_built_match(4, 4, 1);
  EXPECT_EQ(ghost_post_tile(landless, 1, 0), std::nullopt);
}

TEST(MessageDemos, TribesAndFinishedProjects) {
  // Realms 2 and 3 are tribes with land, 4 a tribe without; realm 1 the seat.
  sim::Match m = two_realms(12, 4, 4);
  for (u16 id : {3, 4}) {
    sim::Realm r;
    r.id = id;
    r.name = id == 3 ? "Tribe C" : "Tribe D";
    r.kind = sim::RealmKind::Tribe;
    r.seated = r.alive = true;
    m.players.push_back(r);
  }
  m.realm_rules.resize(m.players.size());
  m.players[2].kind = sim::RealmKind::Tribe;
  m.players[2].gold = 1234.4;
  for (u32 y = 0; y < 4; ++y) {
    m.tile_owner[tile_at(m, 11, y)] = 3;
    m.players[3].tiles += 1;
  }
  CountingRig r(std::move(m));
  std::optional<u16> local = u16{1};
  demo_tribes(r.rig, local, 3, 11.5f, 0.5f);
  EXPECT_THAT(r.said.lines, ::testing::ElementsAre("R1 took Tribe C: 0 gold", "R1 took R2: 1234 gold"));
  EXPECT_EQ(r.ticks, 0u);
  r.said.lines.clear();
  demo_research_done(r.rig, local, " jetage , Enrichment,Nope,,");
  EXPECT_THAT(r.said.lines,
              ::testing::ElementsAre("R1 finished Jet Age", "R1 finished Enrichment", "--demo-research-done: no project Nope",
                                     "--demo-research-done: no project ", "--demo-research-done: no project "));
  EXPECT_TRUE(sim::has_research(r.match, 1, sim::TechId::JetAge));
  EXPECT_TRUE(sim::has_research(r.match, 1, sim::TechId::Enrichment));
  CountingRig none(hand_built_match(4, 4, 0));
  std::optional<u16> nobody;
  demo_labs(none.rig, nobody, "part", 0, 0);
  EXPECT_THAT(none.said.lines, ::testing::ElementsAre("--demo-labs: no realm to seat"));
}

}  // namespace
}  // namespace wq::app
