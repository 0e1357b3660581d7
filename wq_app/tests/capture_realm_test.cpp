// The stagers that put the HUD player's realm into a late state and give its
// Wanderburg the card's orders, the match clocks, the pending orders and the
// start gate's plan of the capture's screens, over small hand-built matches:
// their lines compared exactly, and what they wrote into the match.

#include <array>
#include <fstream>
#include <cmath>
#include <limits>
#include <numbers>
#include <ranges>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ranges>
#include <set>

#include "wq_app/captures/anim_frames.h"
#include "wq_app/captures/capture_picks.h"
#include "wq_app/captures/card_orders.h"
#include "wq_app/captures/cursor_modes.h"
#include "wq_app/captures/diploshot.h"
#include "wq_app/captures/front_staging.h"
#include "wq_app/captures/msgshot.h"
#include "wq_app/captures/pickshot/airfocus.h"
#include "wq_app/captures/pickshot/airhead.h"
#include "wq_app/captures/pickshot/airvisuals.h"
#include "wq_app/captures/pickshot/culturevisuals.h"
#include "wq_app/captures/pickshot/heritage.h"
#include "wq_app/captures/pickshot/map.h"
#include "wq_app/captures/pickshot/part2.h"
#include "wq_app/captures/pickshot/part3.h"
#include "wq_app/captures/pickshot/picks_demo.h"
#include "wq_app/captures/pickshot/research_scenes.h"
#include "wq_app/captures/pickshot/sams.h"
#include "wq_app/captures/pickshot/specials3.h"
#include "wq_app/captures/pickshot/trench.h"
#include "wq_app/captures/pickshot/visuals3.h"
#include "wq_app/captures/pickshot/warning.h"
#include "wq_app/captures/realm_states.h"
#include "wq_app/cli/parser.h"
#include "wq_app/window/session.h"
#include "wq_app/window/sound.h"
#include "wq_hud/cards/path_section.h"
#include "wq_hud/clicks/cable_mode.h"
#include "wq_hud/front/leaderboard/board_card.h"
#include "wq_hud/hud.h"
#include "wq_hud/picks/pick_helpers.h"
#include "wq_net/client/board_cache.h"
#include "wq_platform/testing/temp_folder.h"
#include "wq_sim/airlift.h"
#include "wq_sim/event.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/gate.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/step.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/space/space.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_sim/war/attack.h"
#include "wq_view/paths/path_marks.h"
#include "wq_view/tile_searches.h"
#include "wq_view/view.h"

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

// The laboratory scene adds to what the realm holds: a second building beside
// the one on its home tile (the tile's link kept), the four projects' bits on
// top of those known, Satellites two fifths done (600 of its 1500 ticks),
// Fortification queued, the City's first path, and gold raised to 2,000,000
// but never lowered.
TEST(CaptureRealmStates, ResearchLab) {
  for (const f64 gold : {100.0, 5'000'000.0}) {
    sim::Match m = two_realms(12, 12, 6);
    m.tick = 77;
    const u32 home = tile_at(m, 2, 2);
    m.players[1].start = home;
    m.players[1].gold = gold;
    const u32 city = sim::create_unit(m, sim::UnitKind::City, 1, home, sim::unit_data::Structure{});
    const u32 link = m.tile_unit[home];
    ASSERT_NE(link, 0u);
    m.realm_rules[1].research = 1u << static_cast<u32>(sim::TechId::Aviation);
    m.realm_rules[1].queue = {static_cast<u8>(sim::TechId::JetAge)};
    const usize before = m.units.size();
    Said said;
    stage_research_lab(m, u16{1}, said.say());
    EXPECT_TRUE(said.lines.empty()) << ::testing::PrintToString(said.lines);
    ASSERT_EQ(m.units.size(), before + 1);
    const u32 lab = static_cast<u32>(before);
    const sim::Unit& u = m.units[lab];
    EXPECT_EQ(u.kind, sim::UnitKind::Laboratory);
    EXPECT_TRUE(u.alive);
    EXPECT_EQ(u.owner, 1);
    EXPECT_EQ(u.tile, home);
    EXPECT_EQ(sim::unit_id_of(m, lab), before) << "its id is the list's length before it";
    EXPECT_EQ(u.data, (sim::UnitData{sim::unit_data::Structure{.level = 2, .cooldown_until = 0, .ready_at = 77,
                                                                .pending = 0, .reloads = {}}}));
    EXPECT_EQ(m.tile_unit[home], link) << "the home tile still links the City";
    EXPECT_TRUE(m.units[city].alive);
    const sim::RealmRules& rules = m.realm_rules[1];
    EXPECT_EQ(rules.research, 0x200Bu | 0x4u) << "Aviation stays";
    EXPECT_EQ(rules.current, 5);
    EXPECT_EQ(rules.progress, 600u);
    EXPECT_EQ(rules.queue, (std::vector<u8>{static_cast<u8>(sim::TechId::JetAge), 8}));
    EXPECT_EQ(rules.picks[2], 6) << "the City's first path";
    EXPECT_EQ(m.players[1].gold, std::max(gold, 2'000'000.0));
  }
  // Without a HUD player, or without a home tile: one line, nothing staged.
  sim::Match m = two_realms(12, 12, 6);
  const sim::Match before = m;
  Said said;
  stage_research_lab(m, std::nullopt, said.say());
  stage_research_lab(m, u16{1}, said.say());
  EXPECT_EQ(said.lines, (std::vector<std::string>{"--demo-research needs --hud-as-player", "--demo-research: no home tile"}));
  EXPECT_TRUE(m.units.empty());
  EXPECT_EQ(m.realm_rules[1], before.realm_rules[1]);
  EXPECT_EQ(m.players[1].gold, before.players[1].gold);
}

// The orbit front: the war with the neighbour of most contacts (ties to the
// lower id), two satellites over the realm, the war line; "sent" lays the
// laser on the incoming front and tells its run. The ticks are the
// capture's to play: here each gives the pushes their orders, and a laser run
// is told when the fixture says so.
TEST(CaptureRealmStates, OrbitFront) {
  const u32 laser_bits = (1u << static_cast<u32>(sim::TechId::Rocketry)) |
                         (1u << static_cast<u32>(sim::TechId::Satellites)) |
                         (1u << static_cast<u32>(sim::TechId::LaserSatellite)) |
                         (1u << static_cast<u32>(sim::TechId::Propaganda));
  // Realm 1 holds columns 4 to 7 (its spawn at (5,6)); realm 2 the columns
  // left of it in the rows above `west_rows`, realm 3 the columns right of it,
  // the rest nobody's.
  const auto front_match = [](u32 west_rows) {
    sim::Match m = hand_built_match(12, 12, 3);
    sim::TileMap map = *m.map;
    for (u32 t = 0; t < map.tile_count(); ++t) map.terrain[t] = static_cast<u8>(map.terrain[t] | sim::LAND_BIT);
    m.map = std::make_shared<const sim::TileMap>(std::move(map));
    for (u32 t = 0; t < m.map->tile_count(); ++t) {
      const u32 x = m.map->x_of(t), y = m.map->y_of(t);
      if (x >= 4 && x < 8) give_tile(m, t, 1);
      else if (x < 4 && y < west_rows) give_tile(m, t, 2);
      else if (x >= 8) give_tile(m, t, 3);
    }
    sim::rebuild_borders(m);
    m.settings.spawn_immunity_ticks = 0;
    m.players[1].start = tile_at(m, 5, 6);
    // The neighbours' pushes outweigh the realm's answer, which goes into them.
    m.players[1].troops = 50'000.0;
    m.players[2].troops = m.players[3].troops = 500'000.0;
    return m;
  };
  struct Played {
    sim::Match& m;
    std::optional<sim::StrikeWarning> run;  // told once the laser's order is given
    std::vector<std::vector<sim::Intent>> ticks;
    PlayTick tick() {
      return [this](std::vector<sim::Intent> orders) {
        for (const sim::Intent& i : orders) {
          if (const auto* a = i.action.get_if<sim::Action::Attack>()) (void)sim::order_attack(m, i.player, a->tile);
          if (run && i.action.get_if<sim::Action::UnitOrder>()) m.space->satellite_aims.push_back(*run);
        }
        ticks.push_back(std::move(orders));
        ++m.tick;
      };
    }
  };
  const auto war_line = [](const sim::Match& m, u16 neighbour) {
    std::optional<u32> incoming;
    std::vector<u32> pushes;
    for (const sim::AttackState& a : m.attacks) {
      if (!incoming && !a.finished && a.attacker == neighbour && a.target == 1) incoming = a.id;
      if (!a.finished && a.attacker == 1) pushes.push_back(a.id);
    }
    return fmt::format("R1 at war with R{}: incoming {}, pushes [{}]", neighbour,
                       incoming ? fmt::format("Some({})", *incoming) : std::string("None"), fmt::join(pushes, ", "));
  };
  struct Case {
    const char* what;
    u32 west_rows;
    u16 neighbour;
  };
  const Case cases[] = {
      {"as many contacts each way: the lower id", 12, 2},
      {"the one met on more tiles", 6, 3},
  };
  for (const Case& c : cases) {
    sim::Match m = front_match(c.west_rows);
    Played play{m, std::nullopt, {}};
    Said said;
    const usize before = m.units.size();
    stage_orbit_front(m, u16{1}, "ready", play.tick(), said.say());
    ASSERT_EQ(play.ticks.size(), 1u) << c.what << ": one tick with the two pushes";
    ASSERT_EQ(play.ticks[0].size(), 2u) << c.what;
    EXPECT_EQ(play.ticks[0][0].player, c.neighbour) << c.what;
    EXPECT_EQ(play.ticks[0][1].player, 1) << c.what;
    EXPECT_EQ(m.realm_rules[1].research & laser_bits, laser_bits) << c.what;
    // Over the realm's spawn (5,6): the laser at its centre, the beam six tiles east.
    ASSERT_EQ(m.units.size(), before + 2) << c.what;
    const auto* laser = m.units[before].data.get_if<sim::UnitData::Satellite>();
    const auto* beam = m.units[before + 1].data.get_if<sim::UnitData::Satellite>();
    ASSERT_TRUE(laser && beam) << c.what;
    EXPECT_EQ(laser->kind, sim::SatKind::Laser);
    EXPECT_EQ(beam->kind, sim::SatKind::Beam);
    EXPECT_EQ((std::pair{laser->x, laser->y}), (std::pair{5.5, 6.5})) << c.what;
    EXPECT_EQ((std::pair{beam->x, beam->y}), (std::pair{11.5, 6.5})) << c.what;
    EXPECT_EQ((std::pair{laser->vx, laser->vy}), (std::pair{3.0, 0.0}));
    EXPECT_EQ(laser->next_act, 1u) << "the tick after the pushes";
    EXPECT_TRUE(std::holds_alternative<sim::SatOrder::Hold>(laser->order.value));
    EXPECT_TRUE(std::holds_alternative<sim::SatOrder::Hold>(beam->order.value));
    EXPECT_EQ(said.lines, (std::vector<std::string>{war_line(m, c.neighbour)})) << c.what << ": ready sends no laser";
    EXPECT_THAT(said.lines[0], ::testing::HasSubstr(": incoming Some(")) << c.what;
  }
  // Without a spawn tile the satellites stand over the first contact's border
  // tile of realm 1: (4,0), whose left neighbour is realm 2's.
  {
    sim::Match m = front_match(12);
    m.players[1].start.reset();
    Played play{m, std::nullopt, {}};
    Said said;
    stage_orbit_front(m, u16{1}, "ready", play.tick(), said.say());
    ASSERT_GE(m.units.size(), 2u);
    const auto* laser = m.units[m.units.size() - 2].data.get_if<sim::UnitData::Satellite>();
    ASSERT_NE(laser, nullptr);
    EXPECT_EQ((std::pair{laser->x, laser->y}), (std::pair{4.5, 0.5}));
    EXPECT_EQ(play.ticks[0][0], (sim::Intent{2, sim::Action::Attack{tile_at(m, 4, 0)}})) << "at realm 1's border tile";
    EXPECT_EQ(play.ticks[0][1], (sim::Intent{1, sim::Action::Attack{tile_at(m, 3, 0)}})) << "at the neighbour's tile";
  }

  // "sent": the laser ordered onto the incoming push in a tick of its own,
  // the neighbour open to it for 1500 ticks, then empty ticks until its run
  // is told (at most 400) and 60 more.
  for (const bool told : {true, false}) {
    sim::Match m = front_match(12);
    const std::vector<u32> path = {tile_at(m, 3, 2), tile_at(m, 3, 3), tile_at(m, 3, 4), tile_at(m, 3, 5)};
    Played play{m, std::nullopt, {}};
    if (told) play.run = sim::StrikeWarning{.satellite = 0, .due = 90, .owner = 1, .victim = 2, .path = path};
    Said said;
    stage_orbit_front(m, u16{1}, "sent", play.tick(), said.say());
    const std::string all = ::testing::PrintToString(said.lines);
    ASSERT_EQ(said.lines.size(), 2u) << all;
    ASSERT_GE(play.ticks.size(), 2u);
    const sim::Intent& order = play.ticks[1].at(0);
    EXPECT_EQ(play.ticks[1].size(), 1u);
    EXPECT_EQ(order.player, 1);
    const auto* laid = order.action.get_if<sim::Action::UnitOrder>();
    ASSERT_NE(laid, nullptr);
    EXPECT_EQ(laid->unit, sim::laser_satellite_of(m, 1));
    const auto* front = std::get_if<sim::SatOrder::Front>(&laid->order.value);
    ASSERT_NE(front, nullptr);
    const auto incoming = std::ranges::find_if(m.attacks, [](const sim::AttackState& a) { return a.attacker == 2; });
    ASSERT_NE(incoming, m.attacks.end());
    EXPECT_EQ(front->attack, incoming->id);
    const std::pair<u16, u16> pair{1, 2};
    EXPECT_EQ(m.diplomacy->blocked_pairs[pair], 1u + 1500u) << "entered after the war's tick";
    EXPECT_EQ(play.ticks.size(), told ? 2u + 60u : 2u + 400u + 60u) << "the run is looked for before each empty tick";
    EXPECT_TRUE(std::ranges::all_of(play.ticks.begin() + 2, play.ticks.end(), [](const auto& o) { return o.empty(); }));
    EXPECT_EQ(said.lines[1], told ? fmt::format("the laser's run told: fires at Some(90), over Some({})", path[2])
                                  : std::string("the laser's run told: fires at None, over None"))
        << "the middle tile: the one at half the path's length";
  }

  // Pushes of equal weight meet head on and no incoming push stays: "sent"
  // stops at the war line.
  {
    sim::Match m = front_match(12);
    m.players[2].troops = m.players[1].troops;
    Played play{m, sim::StrikeWarning{.due = 90, .owner = 1}, {}};
    Said said;
    stage_orbit_front(m, u16{1}, "sent", play.tick(), said.say());
    EXPECT_EQ(said.lines, (std::vector<std::string>{war_line(m, 2)}));
    EXPECT_THAT(said.lines.at(0), ::testing::HasSubstr(": incoming None, "));
    EXPECT_EQ(play.ticks.size(), 1u) << "no laser ordered";
  }

  // The refusals: no HUD player, a word matched exactly; no neighbour keeps the research.
  sim::Match lone = hand_built_match(12, 12, 1);
  for (u32 t = 0; t < 20; ++t) give_tile(lone, t, 1);
  sim::rebuild_borders(lone);
  Said refused;
  u32 ticks = 0;
  const PlayTick count = [&](std::vector<sim::Intent>) { ++ticks; };
  stage_orbit_front(lone, std::nullopt, "ready", count, refused.say());
  stage_orbit_front(lone, u16{1}, "Sent", count, refused.say());
  EXPECT_EQ(lone.realm_rules[1].research, 0u) << "a refused word learns nothing";
  stage_orbit_front(lone, u16{1}, "sent", count, refused.say());
  EXPECT_EQ(refused.lines, (std::vector<std::string>{"--demo-orbit-front needs --hud-as-player",
                                                     "--demo-orbit-front is ready or sent, not Sent",
                                                     "--demo-orbit-front: no neighbour"}));
  EXPECT_EQ(lone.realm_rules[1].research & laser_bits, laser_bits) << "learnt before the neighbour is looked for";
  EXPECT_EQ(ticks, 0u);
  EXPECT_TRUE(lone.units.empty());
}

// The bomb words of --capture-mode in any case, and another aim for a bomb:
// only a silo holding the launch's need is taken (a MIRV needs 8).
TEST(CaptureCursorModes, BombWordsAndAnotherAimByTheSilosLoad) {
  const std::pair<const char*, std::optional<sim::NukeKind>> words[] = {
      {"atom", sim::NukeKind::Atom}, {"HYDROGEN", sim::NukeKind::Hydrogen}, {"Mirv", sim::NukeKind::Mirv},
      {"mirvs", std::nullopt},       {"aim", std::nullopt},                 {"", std::nullopt}};
  for (const auto& [word, bomb] : words) EXPECT_EQ(capture_mode_bomb(word), bomb) << word;

  sim::Match m = two_realms(400, 60, 300);
  Said said;
  stage_nuke_aim(m, 1, sim::NukeKind::Mirv, tile_at(m, 350, 20), said.say());
  const u32 silo = tile_at(m, 2, 20), sam = tile_at(m, 390, 1);
  ASSERT_EQ(m.ready_rounds[silo], 12u);
  EXPECT_EQ(other_bomb_aim(m, sim::NukeKind::Mirv, 8), (std::optional<std::pair<u16, u32>>{{1, sam}}));
  m.ready_rounds[silo] = 8;
  EXPECT_EQ(other_bomb_aim(m, sim::NukeKind::Mirv, 8), (std::optional<std::pair<u16, u32>>{{1, sam}}));
  m.ready_rounds[silo] = 7;
  EXPECT_EQ(other_bomb_aim(m, sim::NukeKind::Mirv, 8), std::nullopt) << "a silo of 7 is never taken for a MIRV";
  EXPECT_EQ(other_bomb_aim(m, sim::NukeKind::Hydrogen, 3), (std::optional<std::pair<u16, u32>>{{1, sam}}));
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
  EXPECT_EQ(view::closest_water_tile(land, view::TileRange::whole(land), 3, 3), std::nullopt);
  EXPECT_EQ(staged_pending_orders(land, 1, false),
            (std::vector<sim::Intent>{{1, sim::Action::Build{sim::UnitKind::City, 12 * 12 / 2}}}));
  // A lake at (9, 2) and (2, 9): equal steps from (2, 2) go to the first in tile order.
  sim::Match lake = two_realms(12, 12, 6);
  sim::TileMap map = *lake.map;
  for (const u32 t : {tile_at(lake, 9, 2), tile_at(lake, 2, 9)}) map.terrain[t] = static_cast<u8>(map.terrain[t] & ~sim::LAND_BIT);
  lake.map = std::make_shared<const sim::TileMap>(std::move(map));
  EXPECT_EQ(view::closest_water_tile(lake, view::TileRange::whole(lake), 2, 2), tile_at(lake, 9, 2));
  const u32 city = sim::create_unit(lake, sim::UnitKind::City, 1, tile_at(lake, 2, 2),
                                    sim::UnitData{sim::UnitData::Structure{.level = 1}});
  EXPECT_EQ(staged_pending_orders(lake, 1, true),
            (std::vector<sim::Intent>{{1, sim::Action::Build{sim::UnitKind::City, lake.units[city].tile}},
                                      {1, sim::Action::MoveWarship{0, tile_at(lake, 9, 2)}},
                                      {1, sim::Action::Research{sim::TechId::Rocketry}}}));
}

// The gate's plan for each screen: the first tick's loads, the second tick's
// cultures, and how many ticks the scene runs by the gate's rules.
TEST(CaptureScreens, TheGatePlanByScreenAndRules) {
  using sim::Culture;
  using sim::Intent;
  const auto loaded = [](u16 r) { return Intent{r, sim::Action::Loaded{}}; };
  const auto choose = [](u16 r, Culture c) { return Intent{r, sim::Action::ChooseCulture{c}}; };
  struct Case {
    const char* name;
    u8 screen;
    sim::GateRules rules;
    std::vector<Intent> first, second;
    usize length;
  };
  const std::vector<u16> humans{3, 5, 7, 9};
  const std::vector<Intent> all{loaded(3), loaded(5), loaded(7), loaded(9)};
  const std::vector<Case> cases{
      {"wait: two load, 140 ticks before the gather's end", 0, {300, 450, 100}, {loaded(3), loaded(5)}, {}, 160},
      {"wait with a short gather: one tick", 0, {140, 450, 100}, {loaded(3), loaded(5)}, {}, 1},
      {"culture: 80 ticks before its end", 1, {300, 450, 100}, all, {choose(5, Culture::Egypt), choose(7, Culture::Poland)}, 371},
      {"culture of 700 ticks: 520 into it", 1, {300, 700, 100}, all, {choose(5, Culture::Egypt), choose(7, Culture::Poland)}, 521},
      {"culture of 80 ticks: two ticks", 1, {300, 80, 100}, all, {choose(5, Culture::Egypt), choose(7, Culture::Poland)}, 2},
      {"reveal: 11 past the culture's length", 2, {300, 450, 100}, all,
       {choose(3, Culture::Greece), choose(5, Culture::Egypt), choose(7, Culture::Poland)}, 461},
  };
  for (const Case& c : cases) {
    const auto plan = start_gate_capture_script(c.screen, humans, c.rules);
    ASSERT_EQ(plan.size(), c.length) << c.name;
    EXPECT_EQ(plan[0], c.first) << c.name;
    if (plan.size() > 1) {
      EXPECT_EQ(plan[1], c.second) << c.name;
    }
    for (usize i = 2; i < plan.size(); ++i) ASSERT_TRUE(plan[i].empty()) << c.name << " tick " << i + 1;
  }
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

// The board options as a capture shows them: the state's kind, the board
// read from the file with fetched and old, the line of a file that does not
// read (and no state then).
TEST(CaptureScreens, TheLeaderboardOfTheBoardOptions) {
  platform::testing::TempDir dir;
  net::Cached cached;
  cached.server = "wss://relay.example/";
  cached.name = "Ada";
  cached.board.rows.push_back(net::BoardRow{1, "Ada", 3, 5});
  cached.board.names = 7;
  ASSERT_TRUE(net::write_board_cache(dir / "board.json", cached));
  std::ofstream(dir / "bad.json") << "{";
  struct Case {
    std::optional<std::string> file, state;
    std::string_view kind;  // "" for none
    bool said;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, "", false},     {"board.json", std::nullopt, "Fresh", false},
      {"board.json", "old", "Old", false},         {std::nullopt, "old", "", false},
      {"board.json", "Old", "", false},            {std::nullopt, "loading", "Loading", false},
      {std::nullopt, "offline", "Offline", false}, {std::nullopt, "empty", "Empty", false},
      {std::nullopt, "not-on-server", "NotOnServer", false},
      {"bad.json", std::nullopt, "", true},        {"bad.json", "old", "", true},
  };
  for (const Case& c : cases) {
    Options o;
    if (c.file) o.board_file = dir / *c.file;
    o.board_state = c.state;
    std::string said;
    const std::optional<hud::BoardState> state = capture_board_view(o, said);
    const std::string label = fmt::format("{} {}", c.file.value_or("-"), c.state.value_or("-"));
    EXPECT_EQ(state ? std::string(hud::board_state_name(*state)) : std::string(), c.kind) << label;
    EXPECT_EQ(said.starts_with(fmt::format("board: --board-file {} does not read: ", (dir / "bad.json").string())),
              c.said)
        << label << ": " << said;
    if (state && hud::board_with_rows(*state)) {
      EXPECT_EQ(*hud::board_with_rows(*state), cached) << label;
    }
  }
}

// The lobby options on the match panel: the set words, the banners made live
// and tapped, a greyed option's line held for the capture, the cantons'
// notice held, the section and popover opened.
TEST(CaptureScreens, TheMatchPanelScript) {
  const auto staged = [](std::vector<std::string> args) {
    std::vector<std::string> all = {"--capture", "x.png", "--capture-front", "single"};
    all.insert(all.end(), args.begin(), args.end());
    const auto parsed = parse_arguments(all);
    EXPECT_TRUE(parsed) << parsed.error().chained();
    hud::Hud hud;
    hud.map_folders = {"europe", "switzerland", "blacksea"};
    hud.menu_page = 1;
    stage_match_panel(hud, std::get<Options>(*parsed));
    return hud;
  };
  constexpr f64 HELD = std::numeric_limits<f64>::max();
  {
    // teams3 leaves no room for purple; RED sets a colour of teams4.
    const hud::Hud three = staged({"--lobby-set", "teams3", "--lobby-set", "purple"});
    EXPECT_EQ(three.match_choices.sides, game::Sides::Teams);
    EXPECT_EQ(three.match_choices.team_count, 3);
    EXPECT_FALSE(three.match_choices.your_team);
    const hud::Hud four = staged({"--lobby-set", "teams4", "--lobby-set", "RED", "--lobby-set", "hard"});
    EXPECT_EQ(four.match_choices.your_team, std::optional<u8>(0));
    EXPECT_EQ(four.match_choices.difficulty, sim::Difficulty::Hard);
    EXPECT_FALSE(four.panel_toast);
  }
  {
    // A banner tapped first, then the greyed side of its mode.
    const hud::Hud h = staged({"--lobby-live", "doomsday", "--lobby-tap", "doomsday", "--lobby-tap", "vs-ai"});
    EXPECT_EQ(h.match_choices.mode, sim::Mode::Doomsday);
    EXPECT_NE(std::ranges::find(h.mode_banners, u8{1}), h.mode_banners.end());
    ASSERT_TRUE(h.panel_toast);
    EXPECT_EQ(h.panel_toast->text, "Every nation launch would land on you");
    EXPECT_TRUE(h.panel_toast->warning);
    EXPECT_EQ(h.panel_toast->until, HELD);
  }
  {
    // Classic's Monument is not built yet: its chip's own words.
    const hud::Hud h = staged({"--lobby-tap", "monument"});
    ASSERT_TRUE(h.panel_toast);
    EXPECT_EQ(h.panel_toast->text, "Coming in a later version");
    EXPECT_FALSE(h.panel_toast->warning);
  }
  {
    const hud::Hud h = staged({"--lobby-tap", "Cantons", "--lobby-section", "Rules", "--lobby-popover", "how"});
    EXPECT_EQ(h.cantons_toast_until, HELD);
    EXPECT_EQ(h.panel_tab, 1);
    EXPECT_EQ(h.panel_section, 3);
    EXPECT_TRUE(h.how_open);
    EXPECT_FALSE(staged({"--lobby-tap", "vs-ai"}).cantons_toast_until == HELD);
  }
}

// ---- the staging kit of the picked-moment captures

// A rig over a bare match whose ticks only count and drop the orders.
struct CountingRig {
  MatchSession session;
  sim::Match& match = session.match;
  hud::Hud hud;
  WindowAudio audio;
  u32 ticks = 0;
  Said said;
  Rig rig{session, hud, audio, said.say(), nullptr, [this] {
            session.pending.clear();
            ++ticks;
            ++match.tick;
          }};
  explicit CountingRig(sim::Match m) : session(std::move(m), view::View{}, std::nullopt) {}
};

// A rig whose ticks are the match's own.
struct TickingRig {
  MatchSession session;
  sim::Match& match = session.match;
  hud::Hud hud;
  WindowAudio audio;
  Said said;
  Rig rig{session, hud, audio, said.say(), nullptr, [this] {
            const std::vector<sim::Intent> orders = std::move(session.pending);
            session.pending.clear();
            sim::step_match(match, orders);
          }};
  explicit TickingRig(sim::Match m) : session(std::move(m), view::View{}, std::nullopt) {}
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
  r.match.players[2].gold = 10.0;
  ensure_gold_floor(r.match, 1);
  ensure_gold_floor(r.match, 2);
  EXPECT_EQ(r.match.players[1].gold, 80'000'000.0) << "the special scenes' floor keeps more gold";
  EXPECT_EQ(r.match.players[2].gold, GOLD_FLOOR);
}

TEST(PickshotKit, OpenProjectsInTableOrder) {
  sim::Match m = two_realms(8, 8, 4);
  EXPECT_TRUE(open_projects(m, 1).empty()) << "no laboratory: nothing may be ordered";
  m.settings.instant_research = true;
  const std::vector<sim::TechId> open = open_projects(m, 1);
  ASSERT_GE(open.size(), 2u);
  EXPECT_EQ(open.front(), sim::TechId::Enrichment) << "the project table's first";
  EXPECT_TRUE(std::ranges::is_sorted(open)) << "the project table's order";
  // A project learnt is open no more; the others stay, in their order.
  m.realm_rules[1].research |= 1u << static_cast<u32>(open.front());
  const std::vector<sim::TechId> after = open_projects(m, 1);
  EXPECT_EQ(std::ranges::find(after, open.front()), after.end());
  std::vector<sim::TechId> kept;
  for (const sim::TechId t : after)
    if (std::ranges::find(open, t) != open.end()) kept.push_back(t);
  EXPECT_EQ(kept, std::vector<sim::TechId>(open.begin() + 1, open.end()));
}

TEST(PickshotKit, FixtureChecksOfResearch) {
  using sim::TechId;
  // Known already: nothing ordered, no tick, no check.
  CountingRig known(two_realms(8, 8, 4));
  known.match.realm_rules[1].research |= 1u << static_cast<u32>(TechId::Engineering);
  learn_project(known.rig, 1, TechId::Engineering);
  EXPECT_EQ(known.ticks, 0u);
  EXPECT_EQ(known.rig.fault, std::nullopt);
  // A tick that drops the order fails the check; the first failed check stays and stops the ticks.
  CountingRig dropped(two_realms(8, 8, 4));
  learn_project(dropped.rig, 1, TechId::JetAge);
  EXPECT_EQ(dropped.ticks, 1u);
  EXPECT_EQ(dropped.rig.fault, std::optional<std::string>("real research order for JetAge"));
  EXPECT_FALSE(dropped.match.settings.instant_research);
  run_ticks(dropped.rig, 5);
  EXPECT_EQ(dropped.ticks, 1u);
  // A research already running is the answer whatever is preferred, without a tick.
  CountingRig running(two_realms(8, 8, 4));
  running.match.realm_rules[1].current = static_cast<u8>(TechId::Logistics);
  EXPECT_EQ(start_paid_research(running.rig, 1, TechId::Heritage), std::optional(TechId::Logistics));
  EXPECT_EQ(running.ticks, 0u);
  // Free research gives no real clock.
  CountingRig instant(two_realms(8, 8, 4));
  instant.match.settings.instant_research = true;
  EXPECT_EQ(start_paid_research(instant.rig, 1, TechId::Engineering), std::nullopt);
  EXPECT_EQ(instant.rig.fault, std::optional<std::string>("capture needs a real clock"));
  // The realm's tile nearest the point, and none without land.
  const sim::Match m = two_realms(10, 10, 5);
  EXPECT_EQ(nearest_realm_tile_sq(m, 9.0f, 0.5f, 1), (std::optional<std::pair<f32, u16>>({20.25f, 1})));
  EXPECT_EQ(nearest_realm_tile_sq(m, 9.0f, 0.5f, 3), std::nullopt);
  EXPECT_EQ(research_pace(TechId::Thermonuclear), (std::pair<u32, u32>{3, 1}));
  EXPECT_EQ(research_pace(TechId::Engineering), (std::pair<u32, u32>{1, 1}));
  EXPECT_EQ(all_project_ids().size(), usize{sim::TECH_COUNT});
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
  // Realm 1's tiles beside realm 2 are its column x = 4: the nearest, the lower
  // of two at one distance, and a range without any keeps the running best.
  struct Facing {
    u32 start, end;
    f32 px, py;
    std::optional<KeyedTile> best, found;
  };
  const Facing facings[] = {
      {0, 100, 4.5f, 9.5f, std::nullopt, KeyedTile{94, 0}},
      {0, 50, 4.5f, 9.5f, std::nullopt, KeyedTile{44, 25}},
      {0, 100, 4.5f, 5.0f, std::nullopt, KeyedTile{44, 0.25f}},
      {0, 4, 4.5f, 9.5f, KeyedTile{7, 1}, KeyedTile{7, 1}},
      {0, 100, 4.5f, 9.5f, KeyedTile{95, 0}, KeyedTile{94, 0}},
  };
  for (const Facing& f : facings)
    EXPECT_EQ(border_tile_facing(m, f.start, f.end, 1, 2, f.px, f.py, f.best), f.found) << f.start << "-" << f.end;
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
      // The trench rule answers before the map's: "cut" comes closer on a phone.
      {"cut", 50, true, 30},              {"cut", 50, false, 50},         {"chain-far", 50, true, 50},
      {"mines", 50, true, 22.5f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(picks_demo_distance(c.state, c.distance, c.phone), c.framed) << c.state;
  EXPECT_EQ(trench_distance("chain-40", 50, true), std::nullopt);
  EXPECT_EQ(sam_scene_distance("sam-tier", 50, true), std::nullopt);
  EXPECT_EQ(sam_scene_distance("sam-radar", 50, true), std::optional<f32>(50));
}

// An unknown state's hint: the state, then the names to try, word for word.
TEST(PickshotKit, TheUnknownStatesHint) {
  EXPECT_EQ(unknown_picks_state_line("nope"),
            "--picks-demo: no state nope; try card, card-hover, fitting, picked, sheet, enemy, captured, shift-all, "
            "ghost, waiting, research, rival, blown, or v06 city-tiers, port-tiers, airport-tiers, silo-tiers, "
            "cracked, shelter-band, battery-fire, harbour-ring, airlift-apron, airlift-flight, airlift-landing, far, "
            "spark; or on the map tiers, map-fitting, tarp, scorched-ring, belt-armed, belt-spent, mines, fuse-9, "
            "fuse-2, fuse-6, blow, crater, hatch, count, count-plain, or the trench lines chain, chain-near, "
            "chain-400, chain-far, water-gap, cut, trench-hover, or the SAM's sam-tiers, sam-far, sam-radar, "
            "sam-flak, sam-auto");
}

TEST(PickshotKit, TheDispatcherSeatsOrRefuses) {
  CountingRig r(hand_built_match(4, 4, 0));
  std::optional<u16> local;
  EXPECT_EQ(stage_picks_demo("card", 1, 1, r.rig, local), failed());
  EXPECT_THAT(r.said.lines, ::testing::ElementsAre("--picks-demo: no realm to seat"));
  // A warning shot on land without coast: no port site, the whole wait run,
  // nothing framed; the gold floored, the seat made local.
  CountingRig s(two_realms(4, 4, 2));
  EXPECT_EQ(stage_picks_demo("warning-shot-far", 1, 1, s.rig, local), failed());
  EXPECT_EQ(local, std::optional<u16>(2));
  EXPECT_EQ(s.match.players[2].gold, GOLD_FLOOR);
  EXPECT_GE(s.ticks, 6000u);
  EXPECT_THAT(s.said.lines, ::testing::ElementsAre(fmt::format(
                                "--picks-demo warning-shot-far: no trade ship came by the seat's coast (0 port sites) "
                                "in 6000 ticks (0 others' at sea at t{})",
                                s.match.tick)));
  const sim::Match landless = hand_built_match(4, 4, 1);
  EXPECT_EQ(ghost_post_tile(landless, 1, 0), std::nullopt);
}

TEST(PickshotKit, TheHoveredCardAndTheShiftClickPreview) {
  for (const std::string_view state : {"card-hover", "shift-all"}) {
    TickingRig r(two_realms(40, 4, 30));
    r.match.players[1].gold = GOLD_FLOOR;
    EXPECT_EQ(post_states(state, 2.5f, 2.5f, r.rig, 1).kind, FrameKind::Staged) << state;
    ASSERT_TRUE(r.rig.selection && *r.rig.selection) << state;
    const u32 first = **r.rig.selection;
    EXPECT_EQ(r.hud.card_hover, state == "card-hover");
    ASSERT_EQ(r.hud.shift_preview.has_value(), state == "shift-all");
    if (!r.hud.shift_preview) continue;
    // Every post of the seat, the framed one first; the total the price of each.
    const hud::Hud::ShiftPreview& p = *r.hud.shift_preview;
    std::vector<u32> posts;
    for (const sim::Unit& u : r.match.units)
      if (u.alive && u.owner == 1 && u.kind == sim::UnitKind::DefensePost) posts.push_back(u.tile);
    ASSERT_GE(posts.size(), 2u);
    EXPECT_EQ(p.unit, sim::unit_id_of(r.match, first));
    EXPECT_EQ(p.pick, static_cast<u8>(sim::PickKind::Bastion));
    EXPECT_THAT(p.tiles, ::testing::UnorderedElementsAreArray(posts));
    EXPECT_EQ(p.tiles.front(), r.match.units[first].tile);
    EXPECT_EQ(p.price, sim::pick_price(r.match, 1, sim::PickKind::Bastion) * static_cast<f64>(posts.size()));
    // A post that carries the path already is not covered again.
    order_and_tick(r.rig, 1, sim::Action::PickUpgrade{p.tiles[1], sim::PickKind::Bastion});
    const std::vector<u32> again = hud::shift_all_list(r.match, 1, sim::PickKind::Bastion, p.tiles[0], 2.5f, 2.5f);
    EXPECT_EQ(again.size(), posts.size() - 1);
    EXPECT_THAT(again, ::testing::Not(::testing::Contains(p.tiles[1])));
  }
}

// A strip 64 tiles wide (or `width`): realm 1 holds the columns left of 10,
// realm 2 the ones from `from` on, nobody those between; both placed, with gold.
sim::Match gap_strip(u32 from, u32 width = 64) {
  sim::Match m = hand_built_match(width, 3, 2);
  sim::TileMap map = *m.map;
  for (u32 t = 0; t < map.tile_count(); ++t) map.terrain[t] = static_cast<u8>(map.terrain[t] | sim::LAND_BIT);
  map.land_tiles = map.tile_count();
  m.map = std::make_shared<const sim::TileMap>(std::move(map));
  for (u32 t = 0; t < m.map->tile_count(); ++t) {
    const u32 x = m.map->x_of(t);
    if (x < 10 || x >= from) give_tile(m, t, x < 10 ? 1 : 2);
  }
  sim::rebuild_borders(m);
  m.players[1].start = tile_at(m, 0, 1);
  m.players[2].start = tile_at(m, width - 1, 1);
  for (const u16 r : {u16{1}, u16{2}}) m.players[r].gold = GOLD_FLOOR;
  return m;
}

TEST(PickshotKit, AirSearchesAndPlacements) {
  // Near a realm's land means within 30 tiles: 31 tiles is passed over.
  for (const auto& [from, found] : {std::pair{39u, true}, std::pair{40u, false}}) {
    const sim::Match m = gap_strip(from);
    const std::optional<StrikeAnswer> s = strike_target_search(m, 1, 2, 60.5f, 1.5f, true, 60);
    ASSERT_EQ(s.has_value(), found) << from;
    if (!s) continue;
    EXPECT_EQ(s->tile, tile_at(m, 39, 1));
    EXPECT_EQ(m.tile_owner[s->site], 1);
    EXPECT_EQ(s->attacker, 1);
    EXPECT_EQ(s->target, 2);
  }
  EXPECT_EQ(strike_target_search(gap_strip(39), 1, 1, 60.5f, 1.5f, true, 60), std::nullopt) << "no strike on itself";
  // SAMs a third and two thirds of the way 4 columns to the left: the first
  // one column left (-4 / 3 truncates to -1); two columns left is too near it,
  // so the nearest allowed order for the second raises the first a level.
  TickingRig r(two_realms(24, 8, 24));
  const std::optional<Placement> second = stage_sam_pair(r.rig, 1, tile_at(r.match, 12, 4), tile_at(r.match, 8, 4));
  const std::optional<u32> first = slot_on_tile(r.match, tile_at(r.match, 11, 4));
  ASSERT_TRUE(first);
  EXPECT_EQ(r.match.units[*first].kind, sim::UnitKind::SamLauncher);
  EXPECT_TRUE(sim::pick_on(r.match, tile_at(r.match, 11, 4))) << "the first carries Flak";
  ASSERT_TRUE(second);
  EXPECT_EQ(r.match.units[second->unit].kind, sim::UnitKind::SamLauncher);
  EXPECT_EQ(second->tile, tile_at(r.match, 11, 4));
  EXPECT_EQ(r.match.units[*first].data.get_if<sim::UnitData::Structure>()->level, 2u);
}

// A post against a rival: realm 1's buildable tiles within 5 of realm 2's
// land are its columns 5 to 9, the one nearest the point taken; a post below
// a tile is aimed six rows under its centre.
TEST(PickshotKit, PostsFacingARivalAndBelowATile) {
  struct Case {
    const char* what;
    std::optional<Placement> (*place)(Rig&);
    u32 x, y;
  };
  const Case cases[] = {
      {"facing", [](Rig& rig) { return build_post_facing(rig, 2, 1, 0.5f, 0.5f); }, 5, 0},
      {"below", [](Rig& rig) { return post_below_tile(rig, 1, tile_at(rig.session.match, 2, 1)); }, 2, 7},
      {"below, for the rival", [](Rig& rig) { return post_below_tile(rig, 2, tile_at(rig.session.match, 15, 0)); }, 15, 6},
  };
  for (const Case& c : cases) {
    TickingRig r(two_realms(20, 10, 10));
    r.match.players[1].gold = r.match.players[2].gold = GOLD_FLOOR;
    const std::optional<Placement> p = c.place(r.rig);
    ASSERT_TRUE(p) << c.what;
    EXPECT_EQ(p->tile, tile_at(r.match, c.x, c.y)) << c.what;
    EXPECT_EQ(r.match.units[p->unit].kind, sim::UnitKind::DefensePost) << c.what;
    EXPECT_EQ(r.match.units[p->unit].owner, r.match.tile_owner[p->tile]) << c.what;
  }
  // No land of the rival within 5 tiles: nothing, and no tick.
  CountingRig apart(gap_strip(20));
  EXPECT_EQ(build_post_facing(apart.rig, 2, 1, 9.5f, 1.5f), std::nullopt);
  EXPECT_EQ(apart.ticks, 0u);
}

// A rail station for a tile: 15 tiles off at least and within the rail's
// reach, 110 tiles or 160 with a Freight Hub in force on the tile, where the
// realm may build a City.
TEST(PickshotKit, StationSitesWithinTheRailsReach) {
  sim::Match m = sim::testing::arms_match(180, 1, 2);
  sim::testing::claim_rect(m, 1, 0, 0, 179, 0);
  give_tile(m, 50, 2);
  const u32 factory = sim::testing::put_structure(m, 1, sim::UnitKind::Factory, 0);
  const std::vector<u32> sites = station_sites(m, 0, 1);
  ASSERT_FALSE(sites.empty());
  EXPECT_EQ(sites.front(), 15u);
  EXPECT_EQ(sites.back(), 110u);
  EXPECT_TRUE(std::ranges::is_sorted(sites));
  EXPECT_EQ(std::ranges::find(sites, 50u), sites.end()) << "the rival's tile";
  EXPECT_EQ(rail_station_site(m, 1, 0), std::optional<u32>(15));
  sim::testing::fit(m, factory, sim::PickKind::FreightHub);
  EXPECT_EQ(station_sites(m, 0, 1).back(), 160u);
  EXPECT_EQ(station_sites(m, 0, 2), std::vector<u32>{50}) << "realm 2's one tile";
}

// Every staged state ends with no card selected, no sheet open and the
// message feed empty.
TEST(PickshotKit, TheStagingMarksPutAway) {
  CountingRig r(two_realms(4, 4, 2));
  r.rig.selection = std::optional<u32>(3);
  r.hud.open_sheet = 2;
  r.hud.messages.push_back(hud::FeedMessage{.text = "Borduria attacks you"});
  clear_staging_marks(r.rig);
  EXPECT_EQ(r.rig.selection, std::optional<std::optional<u32>>(std::optional<u32>{}));
  EXPECT_EQ(r.hud.open_sheet, 0);
  EXPECT_TRUE(r.hud.messages.empty());
  EXPECT_EQ(r.ticks, 0u);
}

// Open water about a tile: every tile within the radius (squared offsets
// against its square) is water; tiles off the map are not looked at.
TEST(PickshotKit, OpenWaterDiscs) {
  std::vector<std::string> rows(9, std::string(9, '~'));
  rows[4][4] = '.';
  const sim::TileMap map = sim::testing::map_from_rows(rows);
  const auto tile = [&](u32 x, u32 y) { return y * map.width + x; };
  struct Case {
    u32 x, y;
    i32 radius;
    bool open;
  };
  const Case cases[] = {
      {4, 4, 0, false},  // the land itself
      {1, 4, 2, true},   {2, 4, 2, false},  // three off is outside, two off inside
      {3, 3, 1, true},   // the diagonal neighbour lies beyond radius 1
      {0, 0, 3, true},   {8, 8, 4, true},   // clipped at the map's corner
      {8, 8, 6, false},  // 4² + 4² = 32 ≤ 36
  };
  for (const Case& c : cases) EXPECT_EQ(open_water_disc(map, tile(c.x, c.y), c.radius), c.open) << c.x << "," << c.y << " r" << c.radius;
}

// The named pairs are tried in their order, each with the first standing
// realm of each name (byte for byte), and answer what the strike search of
// that pair answers.
TEST(PickshotKit, TheNamedRivalPairs) {
  struct Case {
    const char* what;
    std::string_view first, second;
    void (*change)(sim::Match&);
    std::optional<std::pair<u16, u16>> pair;  // attacker, target
  };
  const Case cases[] = {
      {"Ireland at France", "Ireland", "France", [](sim::Match&) {}, std::pair<u16, u16>{1, 2}},
      {"no Norway: the United States pair", "United States", "California", [](sim::Match&) {}, std::pair<u16, u16>{1, 2}},
      {"Spain, the second realm, at France", "France", "Spain", [](sim::Match&) {}, std::pair<u16, u16>{2, 1}},
      {"names compared exactly", "ireland", "France", [](sim::Match&) {}, std::nullopt},
      {"Norway without Kazakhstan, France without an attacker", "Norway", "France", [](sim::Match&) {}, std::nullopt},
      {"a fallen Ireland is passed over", "Ireland", "France", [](sim::Match& m) { m.players[1].alive = false; },
       std::nullopt},
      {"friends are no pair", "Ireland", "France", [](sim::Match& m) { sim::testing::ally(m, 1, 2); }, std::nullopt},
  };
  for (const Case& c : cases) {
    sim::Match m = gap_strip(39);
    m.players[1].name = std::string(c.first);
    m.players[2].name = std::string(c.second);
    c.change(m);
    const std::optional<StrikeAnswer> got = named_rival_pair(m, 24.5f, 1.5f, true);
    ASSERT_EQ(got.has_value(), c.pair.has_value()) << c.what;
    if (!got) continue;
    EXPECT_EQ(*got, strike_target_search(m, c.pair->first, c.pair->second, 24.5f, 1.5f, true, 60)) << c.what;
    EXPECT_EQ(got->attacker, c.pair->first) << c.what;
  }
}

// Realm 1 holds the columns up to 99 with an Airlift Airport at (99, 30),
// realm 2 the columns 100 to 199 of a 300 x 60 plain.
sim::Match airlift_plain() {
  sim::Match m = sim::testing::arms_match(300, 60, 2);
  sim::testing::claim_rect(m, 1, 0, 0, 99, 59);
  sim::testing::claim_rect(m, 2, 100, 0, 199, 59);
  sim::testing::fit(m, sim::testing::put_structure(m, 1, sim::UnitKind::Airport, tile_at(m, 99, 30)),
                    sim::PickKind::Airlift);
  m.players[1].troops = 2'000'000.0;
  m.tick = 1000;
  return m;
}

// The target's tile nearest the point that the drop may go to; with the near
// flag only tiles within 30 of the dropper's land, the lower of equal keys.
TEST(AirliftStates, TheDropTargetNearThePoint) {
  struct Case {
    u16 dropper, target;
    bool near;
    std::optional<std::pair<u32, u32>> tile;
    const char* line;
  };
  const Case cases[] = {
      {1, 2, false, std::pair{150u, 30u}, "R1 can airlift into R2 at (150,30)"},
      // (129, 30) and (129, 31) lie equally near the point.
      {1, 2, true, std::pair{129u, 30u}, "R1 can airlift into R2 at (129,30)"},
      {2, 1, false, std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    CountingRig r(airlift_plain());
    const std::optional<u32> got = drop_target_near(r.rig, c.dropper, c.target, 150.5f, 30.5f, c.near);
    ASSERT_EQ(got.has_value(), c.tile.has_value()) << c.near;
    if (!got) {
      EXPECT_TRUE(r.said.lines.empty()) << "nothing found, nothing said";
      continue;
    }
    EXPECT_EQ(*got, tile_at(r.match, c.tile->first, c.tile->second)) << c.near;
    EXPECT_THAT(r.said.lines, ::testing::ElementsAre(c.line));
    EXPECT_EQ(r.ticks, 0u);
  }
}

// The range searches of drop targets: tiles of neither nobody nor the
// excluded realm, the one nearest the point that the drop takes and that
// lies far enough from every reference tile: 100 tiles, or 70 for a drop
// that raises a hub.
TEST(AirliftStates, TheDropTargetsClearOfTheReferences) {
  sim::Match m = airlift_plain();
  const TileRange all{0, static_cast<u32>(m.map->tile_count())};
  const GridPoint point{150, 30};
  const auto deep = [&](std::vector<u32> refs, std::optional<TileBest> best = std::nullopt) {
    return drop_target_clear_of(m, all, 1, 1, refs, point, best);
  };
  const auto hub = [&](std::vector<u32> refs) { return hub_drop_target_clear_of(m, all, 1, 1, refs, point, std::nullopt); };
  EXPECT_EQ(deep({tile_at(m, 50, 30)}), (TileBest{0, tile_at(m, 150, 30)})) << "100 tiles off is far enough";
  // A reference 99 tiles off keeps the tile out of the deep search, not out of the hub one.
  EXPECT_EQ(deep({tile_at(m, 51, 30)}), (TileBest{1, tile_at(m, 151, 30)}));
  EXPECT_EQ(hub({tile_at(m, 51, 30)}), (TileBest{0, tile_at(m, 150, 30)}));
  EXPECT_EQ(hub({tile_at(m, 81, 30)}), (TileBest{1, tile_at(m, 151, 30)})) << "69 tiles off";
  // A running best nearer than anything the range holds comes back.
  const TileBest kept{0, 7};
  EXPECT_EQ(deep({}, kept), kept);
  // A Stronghold is never a deep target; the hub search takes no drop
  // within 30 of the own land, however near the point.
  sim::testing::put_structure(m, 2, sim::UnitKind::Stronghold, tile_at(m, 150, 30));
  EXPECT_EQ(deep({}), (TileBest{1, tile_at(m, 150, 29)}));
  const GridPoint border{100, 30};
  EXPECT_EQ(hub_drop_target_clear_of(m, all, 1, 1, {}, border, std::nullopt), (TileBest{30 * 30, tile_at(m, 130, 30)}));
}

// One row of plain 80 long: realm 1 holds the columns up to 5 with an
// Airlift Airport at column 0, realm 2 the last column.
sim::Match drop_row() {
  sim::Match m = sim::testing::arms_match(80, 1, 2);
  sim::testing::claim_rect(m, 1, 0, 0, 5, 0);
  sim::testing::claim_rect(m, 2, 79, 0, 79, 0);
  sim::testing::fit(m, sim::testing::put_structure(m, 1, sim::UnitKind::Airport, 0), sim::PickKind::Airlift);
  m.players[1].troops = 2'000'000.0;
  m.tick = 1000;
  return m;
}

TEST(AirliftStates, TheDropZonePaintedForTheReceiver) {
  // Near: tiles 18 to 28 off the reference, the ones up to 27 taken by units;
  // 28 is the first free one in the band, its patch of 6 painted around it.
  {
    CountingRig r(drop_row());
    for (u32 x = 18; x <= 27; ++x) sim::testing::put_structure(r.match, 2, sim::UnitKind::City, x);
    EXPECT_EQ(prepare_drop_zone(r.rig, 1, 2, 0, true), std::optional<u32>(28));
    for (const u32 x : {22u, 28u, 34u}) EXPECT_EQ(r.match.tile_owner[x], x < 28 ? 0 : 2) << x;
    EXPECT_EQ(r.match.tile_owner[35], 0);
    EXPECT_EQ(r.ticks, 0u);
    // With 28 taken as well no tile lies in the band: 29 is beyond it.
    CountingRig full(drop_row());
    for (u32 x = 18; x <= 28; ++x) sim::testing::put_structure(full.match, 2, sim::UnitKind::City, x);
    EXPECT_EQ(prepare_drop_zone(full.rig, 1, 2, 0, true), std::nullopt);
    EXPECT_EQ(full.match.tile_owner[29], 0) << "nothing painted";
  }
  // Far: 40 to 119 off with patches of 32; every drop refused between
  // friends, the patches of the refused tries stay painted.
  CountingRig friends(drop_row());
  sim::testing::ally(friends.match, 1, 2);
  EXPECT_EQ(prepare_drop_zone(friends.rig, 1, 2, 0, false), std::nullopt);
  EXPECT_EQ(friends.match.tile_owner[40], 2);
  EXPECT_EQ(friends.match.tile_owner[8], 2) << "32 short of the first try";
  EXPECT_EQ(friends.match.tile_owner[7], 0);
  EXPECT_EQ(friends.match.tile_owner[5], 1);
  // Not friends: the first try is the answer.
  CountingRig far(drop_row());
  EXPECT_EQ(prepare_drop_zone(far.rig, 1, 2, 0, false), std::optional<u32>(40));
  EXPECT_EQ(far.match.tile_owner[41], 2);
}

// The Airport's aim states over a small plain: realm 1 west of column 40, and
// realm 2 beside it or 50 columns off.
TEST(AirliftStates, TheAimsTargetAndItsPost) {
  const auto plain = [](u32 rival_from) {
    sim::Match m = sim::testing::arms_match(120, 40, 2);
    sim::testing::claim_rect(m, 1, 0, 0, 39, 39);
    sim::testing::claim_rect(m, 2, rival_from, 0, 119, 39);
    m.players[1].start = tile_at(m, 5, 20);
    m.players[2].start = tile_at(m, 115, 20);
    return m;
  };
  // Beside: the nearest rival tile the drop takes, a post of the rival six rows below it.
  TickingRig r(plain(40));
  const PickshotFrame f = airport_states("airlift-posted", 30.5f, 20.5f, r.rig, 1);
  ASSERT_TRUE(r.rig.airlift);
  const u32 target = tile_at(r.match, 40, 20);
  EXPECT_EQ(r.rig.airlift->hovered, target);
  const u32 airport = r.rig.airlift->airport;
  ASSERT_EQ(slot_on_tile(r.match, airport), std::optional<u32>(r.rig.airlift->airport_unit));
  EXPECT_EQ(r.match.units[r.rig.airlift->airport_unit].kind, sim::UnitKind::Airport);
  EXPECT_TRUE(sim::pick_live_on(r.match, airport, sim::PickKind::Airlift));
  EXPECT_EQ(r.match.settings.spawn_immunity_ticks, 0u);
  const std::optional<u32> post = slot_on_tile(r.match, tile_at(r.match, 40, 26));
  ASSERT_TRUE(post);
  EXPECT_EQ(r.match.units[*post].kind, sim::UnitKind::DefensePost);
  EXPECT_EQ(r.match.units[*post].owner, 2);
  EXPECT_THAT(r.said.lines, ::testing::ElementsAre("R1 can airlift into R2 at (40,20)",
                                                   "--picks-demo airlift-posted: use --hover-tile 40,20"));
  const auto [ax, az] = centre_of(r.match, airport);
  EXPECT_EQ(f, (PickshotFrame{FrameKind::Staged, {(ax + 40.5f) / 2, (az + 20.5f) / 2, 105.0f}}));
  // 50 columns off, a near drop is nowhere: the rival's land is painted 18
  // tiles from the Airport, and the drop aimed there.
  TickingRig far(plain(90));
  airport_states("airlift-refused", 30.5f, 20.5f, far.rig, 1);
  ASSERT_TRUE(far.rig.airlift);
  const u32 painted = far.rig.airlift->hovered;
  EXPECT_EQ(far.match.tile_owner[painted], 2);
  EXPECT_EQ(sim::tile_distance(*far.match.map, far.rig.airlift->airport, painted), 18.0);
  EXPECT_FALSE(sim::check_airlift(far.match, 1, painted, 1'000'000.0).refusal);
  EXPECT_THAT(far.said.lines, ::testing::ElementsAre(fmt::format("--picks-demo airlift-refused: use --hover-tile {},{}",
                                                                 far.match.map->x_of(painted),
                                                                 far.match.map->y_of(painted))));
}

// ---- the Airlift states' choices

TEST(AirliftStates, TheFirstUnfriendlyRealm) {
  struct Case {
    const char* what;
    void (*change)(sim::Match&);
    u16 seat;
    std::optional<u16> found;
  };
  const Case cases[] = {
      {"the first other realm", [](sim::Match&) {}, 1, 2},
      {"never the seat itself", [](sim::Match&) {}, 2, 1},
      {"an ally passed over", [](sim::Match& m) { sim::testing::ally(m, 1, 2); }, 1, 3},
      {"a teammate passed over", [](sim::Match& m) {
         for (const u16 r : {u16{1}, u16{2}}) {
           m.players[r].in_team = true;
           m.players[r].team = 4;
         }
       }, 1, 3},
      {"a realm out of its seat passed over", [](sim::Match& m) { m.players[2].seated = false; }, 1, 3},
      {"a dead realm passed over", [](sim::Match& m) { m.players[2].alive = false; }, 1, 3},
      {"every other realm a friend", [](sim::Match& m) {
         sim::testing::ally(m, 1, 2);
         sim::testing::ally(m, 1, 3);
       }, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    sim::Match m = hand_built_match(4, 4, 3);
    c.change(m);
    EXPECT_EQ(first_unfriendly_realm(m, c.seat), c.found) << c.what;
  }
}

TEST(AirliftStates, TheBoxOwnersAfterTheListedOnes) {
  struct Case {
    std::set<u16> owners;
    u16 seat;
    std::vector<u16> excluded, list;
  };
  const Case cases[] = {
      {{0, 1, 2, 3, 5}, 2, {5}, {1, 3}},
      {{0, 2}, 2, {}, {}},
      {{4, 7, 9}, 1, {9, 4}, {7}},
      {{}, 1, {}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(box_owner_list(c.owners, c.seat, c.excluded), c.list) << ::testing::PrintToString(c.owners);
}

// The rival whose drop may come onto the seat's land: the first of the list
// whose Airports may take the Airlift path and whose search answers.
TEST(AirliftStates, TheIncomingDropsSource) {
  const sim::Match base = gap_strip(39);
  const std::optional<StrikeAnswer> answer = strike_target_search(base, 1, 2, 60.5f, 1.5f, false, 60);
  ASSERT_TRUE(answer);
  const std::optional<u8> slot = sim::building_slot(sim::UnitKind::Airport);
  ASSERT_TRUE(slot);
  struct Case {
    const char* what;
    std::vector<u16> realms;
    std::optional<u8> fixed;  // realm 1's fixed path for its Airports
    bool found;
  };
  const Case cases[] = {
      {"the seat is no source of its own", {2, 1}, std::nullopt, true},
      {"the Airlift path fixed", {1}, static_cast<u8>(sim::PickKind::Airlift), true},
      {"another path fixed", {1}, static_cast<u8>(sim::PickKind::Bastion), false},
      {"nobody listed", {}, std::nullopt, false},
      {"only the seat", {2}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    sim::Match m = base;
    if (c.fixed) m.realm_rules[1].picks[*slot] = *c.fixed;
    const std::optional<StrikeAnswer> got = incoming_airlift_source(m, c.realms, 2, 60.5f, 1.5f);
    EXPECT_EQ(got, c.found ? answer : std::nullopt) << c.what;
  }
}

// The first tile of the list that realm 1's Airlift of a million troops may
// land on.
TEST(AirliftStates, TheFirstAcceptedDrop) {
  sim::Match m = sim::testing::arms_match(300, 60, 2);
  sim::testing::claim_rect(m, 1, 0, 0, 99, 59);
  sim::testing::claim_rect(m, 2, 100, 0, 199, 59);
  sim::testing::fit(m, sim::testing::put_structure(m, 1, sim::UnitKind::Airport, tile_at(m, 99, 30)),
                    sim::PickKind::Airlift);
  m.players[1].troops = 2'000'000.0;
  m.tick = 1000;
  const u32 own = tile_at(m, 50, 30), free = tile_at(m, 250, 30), foe = tile_at(m, 120, 30),
            further = tile_at(m, 130, 30);
  ASSERT_FALSE(sim::check_airlift(m, 1, foe, 1'000'000.0).refusal);
  struct Case {
    std::vector<u32> tiles;
    std::optional<u32> drop;
  };
  const Case cases[] = {
      {{own, free, foe, further}, foe},
      {{further, foe}, further},
      {{own, free}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(first_accepted_drop(m, c.tiles, 1), c.drop) << ::testing::PrintToString(c.tiles);
  EXPECT_EQ(first_accepted_drop(m, std::vector<u32>{foe}, 2), std::nullopt) << "realm 2 has no Airlift airport";
}

// ---- the staged pushes

// A rig that keeps every order its ticks took; its ticks leave the match's
// events as the test put them.
struct RecordingRig {
  MatchSession session;
  sim::Match& match = session.match;
  std::vector<sim::Intent> given;
  hud::Hud hud;
  WindowAudio audio;
  Said said;
  Rig rig{session, hud, audio, said.say(), nullptr, [this] {
            given.insert(given.end(), session.pending.begin(), session.pending.end());
            session.pending.clear();
            ++match.tick;
          }};
  explicit RecordingRig(sim::Match m) : session(std::move(m), view::View{}, std::nullopt) {}
  bool gave(u16 realm, const sim::Action& a) const {
    return std::ranges::any_of(given, [&](const sim::Intent& i) { return i.player == realm && i.action == a; });
  }
};

// A push sets the attacker's troops, orders the ratio and then the attack a
// tick each, and tells the running attacks on the tile's owner and the last
// tick's refusals of the attacker.
TEST(PickshotKit, APushAtATile) {
  RecordingRig r(two_realms(20, 4, 10));
  r.match.players[1].troops = 5.0;
  r.match.attacks.push_back(sim::AttackState{.id = 1, .attacker = 1, .target = 2});
  r.match.attacks.push_back(sim::AttackState{.id = 2, .attacker = 1, .target = 2, .finished = true});
  r.match.attacks.push_back(sim::AttackState{.id = 3, .attacker = 2, .target = 1});
  const u32 tile = tile_at(r.match, 12, 2);
  push_attack(r.rig, 1, tile, 700'000.0, 0.5);
  EXPECT_EQ(r.match.players[1].troops, 700'000.0) << "set, not added";
  EXPECT_EQ(r.given, (std::vector<sim::Intent>{{1, sim::Action{sim::Action::SetAttackRatio{0.5}}},
                                               {1, sim::Action{sim::Action::Attack{tile}}}}));
  EXPECT_EQ(r.match.tick, 2u);
  EXPECT_THAT(r.said.lines, ::testing::ElementsAre("R1 pushes at R2: 1 attacks"));

  RecordingRig refused(two_realms(20, 4, 10));
  refused.match.events = {sim::events::Refused{1, "not enough troops"}, sim::events::Refused{2, "not yours"},
                          sim::events::Refused{1, "peace holds"}};
  push_attack(refused.rig, 1, tile_at(refused.match, 3, 1), 10.0, 0.9);
  EXPECT_THAT(refused.said.lines,
              ::testing::ElementsAre("R1 pushes at R1: 0 attacks, refused: [\"not enough troops\", \"peace holds\"]"));
}

TEST(PickshotKit, TheWarningWatch) {
  sim::Match m = hand_built_match(8, 8, 2);
  using sim::UnitData;
  const u32 merchant = sim::create_unit(m, sim::UnitKind::TradeShip, 2, tile_at(m, 6, 3), UnitData{UnitData::TradeShip{}});
  sim::create_unit(m, sim::UnitKind::Warship, 1, tile_at(m, 1, 1), UnitData{UnitData::Warship{}});
  const u32 later = sim::create_unit(m, sim::UnitKind::Warship, 1, tile_at(m, 2, 3),
                                     UnitData{UnitData::Warship{.target = merchant}});
  EXPECT_FALSE(start_warning_watch("card", m, u16{1}));
  EXPECT_FALSE(start_warning_watch("warning-shot", m, std::nullopt));
  std::optional<WarningWatch> watch = start_warning_watch("warning-shot-far", m, u16{1});
  ASSERT_TRUE(watch);
  EXPECT_EQ(watch->warship, sim::unit_id_of(m, later)) << "the later Warship is watched";
  EXPECT_EQ(watch->target, sim::unit_id_of(m, merchant));
  EXPECT_EQ(warning_watch_line(*watch, m), "t0: shot at None, hit at None, held until 0, taken false");
  // The turn across the line of fire: east 0, north π/2, south-west folded, none on one tile.
  struct Case {
    u32 x, y;
    std::optional<f32> yaw;
  };
  const f32 pi = std::numbers::pi_v<f32>;
  for (const Case& c : {Case{6, 3, 0.0f}, Case{2, 0, pi / 2}, Case{0, 5, pi / 4}, Case{2, 3, std::nullopt}}) {
    m.units[merchant].tile = tile_at(m, c.x, c.y);
    const std::optional<f32> yaw = warning_watch_yaw(*watch, m);
    ASSERT_EQ(yaw.has_value(), c.yaw.has_value()) << c.x << "," << c.y;
    if (yaw) {
      EXPECT_NEAR(*yaw, *c.yaw, 1e-6) << c.x << "," << c.y;
    }
  }
  // The Warship's shell, then the hold: the shot when first seen, the hit 60 ticks before the hold ends.
  sim::create_unit(m, sim::UnitKind::Shell, 1, tile_at(m, 2, 3), UnitData{UnitData::Shell{.target = merchant, .from = later}});
  m.tick = 40;
  m.units[merchant].data.get_if<UnitData::TradeShip>()->held_until = 160;
  update_warning_watch(*watch, m);
  EXPECT_EQ(warning_watch_line(*watch, m), "t40: shot at Some(40), hit at Some(100), held until 160, taken false");
  m.units[merchant].owner = 1;
  EXPECT_EQ(warning_watch_line(*watch, m), "t40: shot at Some(40), hit at Some(100), held until 160, taken true");
}

// The framing's turn of the staged states: the camera turns and, but for the
// boats of "trireme-at-sea", says nothing; a warning shot is seen across its line of fire.
TEST(PickshotKit, TheFramingOnlyTurnsTheCamera) {
  sim::Match m = hand_built_match(8, 8, 2);
  using sim::UnitData;
  const u32 merchant = sim::create_unit(m, sim::UnitKind::TradeShip, 2, tile_at(m, 2, 0), UnitData{UnitData::TradeShip{}});
  sim::create_unit(m, sim::UnitKind::Warship, 1, tile_at(m, 2, 3), UnitData{UnitData::Warship{.target = merchant}});
  sim::create_unit(m, sim::UnitKind::Transport, 1, tile_at(m, 4, 4), UnitData{UnitData::Transport{}});
  const f32 pi = std::numbers::pi_v<f32>;
  struct Case {
    std::string_view state;
    std::optional<u16> player;
    f32 yaw, pitch, height;  // as framed, from a yaw of 1, a pitch of 0.5 and a height of -2
    usize lines;
  };
  const Case cases[] = {
      {"warning-shot", u16{1}, pi / 2, 0.5f, 0.0f, 0},       {"warning-shot-far", u16{1}, pi / 2, 0.5f, 0.0f, 0},
      {"warning-shot", std::nullopt, 1.0f, 0.5f, 0.0f, 0},   {"bomber-down", u16{1}, pi / 2, 0.5f, -2.0f, 0},
      {"trireme-detail", u16{1}, pi / 4, pi / 6, -2.0f, 0},  {"trireme-at-sea", u16{1}, pi / 2, 0.5f, 0.0f, 1},
      {"trireme-at-sea", u16{2}, pi / 2, 0.5f, 0.0f, 0},     {"card", u16{1}, 1.0f, 0.5f, -2.0f, 0},
  };
  for (const Case& c : cases) {
    render::Camera camera;
    camera.target = {4.5f, -2.0f, 4.5f};
    camera.distance = 40.0f;
    camera.yaw = 1.0f;
    camera.pitch = 0.5f;
    std::vector<std::string> said;
    turn_picks_demo_camera(camera, {320, 180}, c.state, m, c.player, [&](std::string_view l) { said.emplace_back(l); });
    const std::string what = fmt::format("{} {}", c.state, c.player.value_or(0));
    EXPECT_NEAR(camera.yaw, c.yaw, 1e-6) << what;
    EXPECT_NEAR(camera.pitch, c.pitch, 1e-6) << what;
    EXPECT_EQ(camera.target.y, c.height) << what;
    EXPECT_EQ(camera.distance, 40.0f) << what;
    ASSERT_EQ(said.size(), c.lines) << what << ": " << ::testing::PrintToString(said);
    if (c.lines) {
      EXPECT_THAT(said[0], ::testing::StartsWith("real boat")) << what;
    }
  }
}

// ---- the SAM scenes

// One row of land: realm 1 west of `split`, realm 2 the rest; both placed, with gold.
sim::Match sam_strip(u32 width, u32 split) {
  sim::Match m = two_realms(width, 1, split);
  m.players[1].start = 0;
  m.players[2].start = width - 1;
  for (const u16 r : {u16{1}, u16{2}}) m.players[r].gold = GOLD_FLOOR;
  return m;
}

// The waits run single ticks and read each tick's shots of the SAM on the
// tile; another SAM's shots never count, and the limit ends a wait with false.
TEST(SamScenes, TheWaitsForTheSamsShots) {
  constexpr u32 SAM = 7, OTHER = 8;
  const auto shot = [](u32 tile, sim::SamAim aim, f64 x, f64 y) {
    return sim::Event{sim::events::SamFired{.tile = tile, .x = x, .y = y, .aim = aim}};
  };
  const sim::SamAim wing{sim::SamAim::Flight{}}, bomb{sim::SamAim::Nuke{}};
  // Ticks 1 to 5: another SAM's shot, nothing, a shot at a warhead, one at a
  // wing, two at wings.
  const std::vector<std::vector<sim::Event>> script{{shot(OTHER, wing, 0, 0)},
                                                    {},
                                                    {shot(SAM, bomb, 1, 2)},
                                                    {shot(SAM, wing, 3, 4)},
                                                    {shot(SAM, wing, 5, 6), shot(SAM, wing, 7, 8)}};
  enum class Wait : u8 { Fired, Count, Hits };
  struct Case {
    Wait wait;
    u32 limit, counter_before;
    bool ended;
    u32 ticks, counter;
    std::optional<std::pair<f32, f32>> last;
  };
  const Case cases[] = {
      {Wait::Fired, 10, 0, true, 3, 0, std::nullopt},
      {Wait::Fired, 2, 0, false, 2, 0, std::nullopt},
      {Wait::Count, 10, 0, true, 4, 2, std::nullopt},
      {Wait::Count, 10, 1, true, 3, 2, std::nullopt},  // a running count
      {Wait::Count, 3, 0, false, 3, 1, std::nullopt},
      {Wait::Hits, 10, 0, true, 5, 3, std::pair{7.0f, 8.0f}},  // only shots at wings
      {Wait::Hits, 4, 0, false, 4, 1, std::pair{3.0f, 4.0f}},
  };
  for (const Case& c : cases) {
    CountingRig r(hand_built_match(4, 4, 1));
    r.rig.tick = [&] {
      r.match.events = r.ticks < script.size() ? script[r.ticks] : std::vector<sim::Event>{};
      ++r.ticks;
    };
    u32 counter = c.counter_before;
    std::optional<MapXY> last;
    bool ended = false;
    if (c.wait == Wait::Fired) ended = wait_sam_fired(r.rig, c.limit, SAM);
    if (c.wait == Wait::Count) ended = count_sam_fired(r.rig, c.limit, counter, SAM);
    if (c.wait == Wait::Hits) ended = catch_sam_hits(r.rig, c.limit, SAM, counter, last);
    const std::string what = fmt::format("wait {} limit {}", static_cast<int>(c.wait), c.limit);
    EXPECT_EQ(ended, c.ended) << what;
    EXPECT_EQ(r.ticks, c.ticks) << what;
    EXPECT_EQ(counter, c.counter) << what;
    EXPECT_EQ(last, c.last) << what;
  }
}

TEST(SamScenes, OtherNamesAndNoRival) {
  for (const std::string_view state : {"sam-", "sam-tier", "sam-tiersx", "card"}) {
    CountingRig r(sam_strip(20, 10));
    EXPECT_EQ(sams_scene(state, 9.5f, 0.5f, r.rig, 1), not_mine()) << state;
    EXPECT_EQ(r.ticks, 0u) << state;
    EXPECT_TRUE(r.said.lines.empty()) << state;
  }
  CountingRig r(two_realms(20, 1, 10));
  EXPECT_EQ(sams_scene("sam-radar", 9.5f, 0.5f, r.rig, 1), failed());
  EXPECT_THAT(r.said.lines, ::testing::ElementsAre("--picks-demo sam-radar: no other realm"));
  EXPECT_EQ(r.ticks, 0u);
}

TEST(SamScenes, SitesBorderPointsFramesAndLabels) {
  // The rival's border is column 32: sites `gap` off it, 12 apart, nearest the border first.
  sim::Match m = sam_strip(64, 32);
  struct Case {
    u32 count;
    f64 gap;
    std::vector<u32> sites;
  };
  const Case cases[] = {{6, 6, {26, 14, 2}}, {1, 15, {17}}, {2, 20, {12, 0}}, {0, 6, {}}};
  for (const Case& c : cases)
    EXPECT_EQ(sam_sites(m, 1, 2, {31.5f, 0.5f}, c.count, c.gap), c.sites) << c.count << " gap " << c.gap;
  // Without gold no SAM may stand anywhere.
  m.players[1].gold = 0;
  EXPECT_EQ(sam_sites(m, 1, 2, {31.5f, 0.5f}, 6, 6), std::vector<u32>{});
  EXPECT_EQ(nearest_border_tile(m, 1, 2, {0.5f, 0.5f}), std::optional(MapXY{31.5f, 0.5f}));
  EXPECT_EQ(nearest_border_tile(m, 2, 1, {0.5f, 0.5f}), std::optional(MapXY{32.5f, 0.5f}));
  EXPECT_EQ(nearest_border_tile(m, 1, 3, {0.5f, 0.5f}), std::nullopt);
  // No tiles frame (-0.0, 2.5) from 25; one tile has no spread.
  const SceneFocus none = frame_tiles(m, {}, 10);
  EXPECT_EQ(none, (SceneFocus{0.0f, 2.5f, 25.0f}));
  EXPECT_TRUE(std::signbit(none.x));
  EXPECT_EQ(frame_tiles(m, std::vector<u32>{5}, 40), (SceneFocus{5.5f, 4.5f, 40.0f}));
  EXPECT_EQ(frame_tiles(m, std::vector<u32>{0, 10}, 30), (SceneFocus{5.5f, 4.0f, 35.0f}));
  // Labels: the path as an option, the level standing now (0 where none stands).
  sim::create_unit(m, sim::UnitKind::SamLauncher, 1, 5, sim::UnitData{sim::UnitData::Structure{.level = 3}});
  const std::array sams{StagedSam{3, 1, NO_SAM_PICK}, StagedSam{5, 1, static_cast<u8>(sim::PickKind::Flak)}};
  EXPECT_THAT(sam_label(m, sams), ::testing::ElementsAre("None L0 at (3, 0)", "Some(Flak) L3 at (5, 0)"));
}

TEST(SamScenes, TiersOnFewSitesAndAnAutoloaderWithoutTargets) {
  // Three legal sites of six: three SAMs staged and labelled, framed over them.
  TickingRig tiers(sam_strip(64, 32));
  const PickshotFrame f = sams_scene("sam-tiers", 40.5f, 0.5f, tiers.rig, 1);
  EXPECT_EQ(f.kind, FrameKind::Staged);
  EXPECT_THAT(tiers.said.lines,
              ::testing::ElementsAre("R1 and R2 at their border by (31.5, 0.5)",
                                     "staged 3 SAMs: Some(Autoloader) L1 at (26, 0), Some(Flak) L1 at (14, 0), "
                                     "Some(Radar) L1 at (2, 0)",
                                     fmt::format("framed at (14.5, {}), 42 tiles out", f.focus.z)));
  EXPECT_FLOAT_EQ(f.focus.z, 5.4f);
  EXPECT_TRUE(sim::has_research(tiers.match, 1, sim::TechId::Rocketry));
  EXPECT_FALSE(tiers.match.settings.instant_build);
  // Every seat tile lies within 20 of the only site: no band holds a target,
  // and the SAM stays built.
  TickingRig auto_sam(sam_strip(64, 32));
  EXPECT_EQ(sams_scene("sam-auto", 40.5f, 0.5f, auto_sam.rig, 1), failed());
  EXPECT_THAT(auto_sam.said.lines, ::testing::ElementsAre("R1 and R2 at their border by (31.5, 0.5)",
                                                          "--picks-demo sam-auto: no targets or no silo"));
  const std::optional<u32> sam = slot_on_tile(auto_sam.match, 17);
  ASSERT_TRUE(sam);
  EXPECT_EQ(auto_sam.match.units[*sam].kind, sim::UnitKind::SamLauncher);
  EXPECT_TRUE(auto_sam.match.ready_rounds.empty());
}

TEST(SamScenes, TheFarthestSiloOnASmallMap) {
  // Nowhere 320 tiles away: the farthest legal tile, stocked; none where no silo may stand.
  TickingRig r(sam_strip(64, 32));
  EXPECT_EQ(stage_far_silo(r.rig, 2, 40, 1, 4), std::optional<u32>(63));
  EXPECT_EQ(r.match.ready_rounds.at(63), 4u);
  r.match.players[1].gold = 0;
  EXPECT_EQ(stage_far_silo(r.rig, 1, 40, 1, 4), std::nullopt);
  EXPECT_FALSE(r.match.ready_rounds.contains(0));
}

// ---- the Defense Post scenes on the map

TEST(MapScenes, OtherNamesAndNoRival) {
  for (const std::string_view state : {"Tiers", "tier", "fuse-1", "card", "chain", "sam-tiers"}) {
    CountingRig r(sam_strip(20, 10));
    EXPECT_EQ(map_scene(state, 9.5f, 0.5f, r.rig, 1), not_mine()) << state;
    EXPECT_EQ(r.ticks, 0u) << state;
    EXPECT_TRUE(r.said.lines.empty()) << state;
  }
  CountingRig r(two_realms(20, 1, 10));
  EXPECT_EQ(map_scene("blow", 9.5f, 0.5f, r.rig, 1), failed());
  EXPECT_THAT(r.said.lines, ::testing::ElementsAre("--picks-demo blow: no other realm"));
  EXPECT_EQ(r.ticks, 0u);
}

TEST(MapScenes, LaddersChoicesFrontsAndDiscs) {
  using sim::PickKind;
  const u8 battery = static_cast<u8>(PickKind::Battery);
  EXPECT_THAT(post_ladder(PickKind::Battery, false),
              ::testing::ElementsAre(PostSpec{1, battery, true}, PostSpec{3, battery, true}, PostSpec{6, battery, true}));
  EXPECT_EQ(post_ladder(PickKind::Battery, true).front(), (PostSpec{1, battery, false}));
  // The choice said once, when it changes.
  CountingRig r(two_realms(12, 2, 6));
  stage_scorched_choice(r.rig, 1);
  stage_scorched_choice(r.rig, 1);
  r.match.realm_rules[2].picks[0] = static_cast<u8>(PickKind::Bastion);
  stage_scorched_choice(r.rig, 2);
  EXPECT_THAT(r.said.lines, ::testing::ElementsAre("1's post choice None staged as Scorched",
                                                   "2's post choice Some(Bastion) staged as Scorched"));
  EXPECT_EQ(r.match.realm_rules[1].picks[0], static_cast<u8>(PickKind::Scorched));
  // No shots in 400 ticks.
  u32 told = 0;
  EXPECT_FALSE(run_until_events(r.rig, told));
  EXPECT_EQ(r.ticks, 400u);
  // The front tile nearest the radius, the lower of equals; finished and other attacks left out.
  const sim::Match m = two_realms(12, 2, 6);
  sim::Match war = m;
  sim::AttackState a;
  a.attacker = 2;
  a.target = 1;
  for (const u32 t : {tile_at(m, 5, 0), tile_at(m, 3, 0), tile_at(m, 1, 0), tile_at(m, 3, 1)}) a.front.insert(t);
  sim::AttackState done = a;
  done.finished = true;
  done.front.insert(tile_at(m, 4, 0));
  war.attacks = {done, a};
  struct Case {
    u16 realm;
    f64 radius;
    std::optional<u32> tile;
  };
  const Case cases[] = {{2, 2.0, tile_at(m, 3, 0)}, {2, 0.5, tile_at(m, 5, 0)}, {2, 1.0, tile_at(m, 3, 0)},
                        {2, 2.2, tile_at(m, 3, 1)}, {2, 4.2, tile_at(m, 1, 0)}, {1, 2.0, std::nullopt}};
  for (const Case& c : cases)
    EXPECT_EQ(front_tile_at_radius(war, c.realm, tile_at(m, 5, 0), c.radius), c.tile) << c.realm << " r" << c.radius;
  // The disc's rows from the top, then its columns from the left.
  EXPECT_EQ(first_realm_tile_within(m, tile_at(m, 5, 1), 1, 2), std::optional(tile_at(m, 6, 1)));
  EXPECT_EQ(first_realm_tile_within(m, tile_at(m, 5, 1), 3, 2), std::optional(tile_at(m, 6, 0)));
  EXPECT_EQ(first_realm_tile_within(m, tile_at(m, 0, 0), 2, 2), std::nullopt);
}

TEST(MapScenes, TheStaircaseWalkOverAnyTerrainOrLandOnly) {
  // A 6 x 3 field of land with one water tile at (3, 0).
  sim::Match m = two_realms(6, 3, 6);
  sim::TileMap map = *m.map;
  map.terrain[3] = static_cast<u8>(map.terrain[3] & ~sim::LAND_BIT);
  struct Case {
    u32 from, to;
    bool any_terrain;
    std::optional<std::vector<u32>> tiles;
  };
  const Case cases[] = {
      {0, 1, true, std::vector<u32>{}},         // a neighbour: nothing between
      {7, 7, false, std::vector<u32>{}},        // the same tile
      {0, 8, false, std::vector<u32>{1, 7}},    // (0, 0) to (2, 1): x, y, x
      {2, 4, true, std::vector<u32>{3}},        // across the water when any terrain will do
      {2, 4, false, std::nullopt},              // over land only the water stops it
      {0, 3, false, std::nullopt},              // water at the end tile stops it too
  };
  for (const Case& c : cases)
    EXPECT_EQ(walk_line(map, c.from, c.to, c.any_terrain), c.tiles) << c.from << " to " << c.to << " " << c.any_terrain;
  EXPECT_EQ(line_tiles(map, 2, 4), std::vector<u32>{3});
}

TEST(MapScenes, PostsStagedAndTheirTicks) {
  // Three posts asked of the seat where one fits: one staged, raised and picked.
  TickingRig few(sam_strip(24, 12));
  const std::array<PostSpec, 4> specs{{{3, static_cast<u8>(sim::PickKind::Battery), true},
                                       {6, NO_POST_PICK, true},
                                       {1, NO_POST_PICK, true},
                                       {1, NO_POST_PICK, false}}};
  const std::vector<PlacedPost> placed = stage_posts(few.rig, 1, 2, 11.5f, 0.5f, specs);
  EXPECT_THAT(placed, ::testing::ElementsAre(PlacedPost{11, 1, specs[0].pick}, PlacedPost{15, 2, NO_POST_PICK}));
  EXPECT_THAT(few.said.lines,
              ::testing::ElementsAre("staged 2 posts: R1's Some(Battery) L3 at (11, 0), R2's None L1 at (15, 0)"));
  EXPECT_TRUE(sim::has_research(few.match, 2, sim::TechId::Engineering));
  // A tile whose post is gone labels level 0.
  few.match.units[*slot_on_tile(few.match, 15)].alive = false;
  const std::array gone{PlacedPost{15, 2, static_cast<u8>(sim::PickKind::Scorched)}};
  EXPECT_THAT(owned_pick_label(few.match, gone), ::testing::ElementsAre("R2's Some(Scorched) L0 at (15, 0)"));
  EXPECT_FALSE(few.match.settings.instant_build);
  // "tiers" and "map-fitting" stage the same posts, 55 ticks apart.
  TickingRig tiers(sam_strip(64, 32)), fitting(sam_strip(64, 32));
  EXPECT_EQ(map_scene("tiers", 31.5f, 0.5f, tiers.rig, 1).kind, FrameKind::Staged);
  EXPECT_EQ(map_scene("map-fitting", 31.5f, 0.5f, fitting.rig, 1).kind, FrameKind::Staged);
  EXPECT_EQ(tiers.said.lines, fitting.said.lines);
  EXPECT_EQ(tiers.match.tick, fitting.match.tick + 55);
  EXPECT_THAT(tiers.said.lines,
              ::testing::ElementsAre("R1 and R2 at their border by (31.5, 0.5)",
                                     "staged 4 posts: R1's Some(Bastion) L1 at (31, 0), R1's Some(Battery) L3 at "
                                     "(12, 0), R2's Some(Scorched) L1 at (35, 0), R2's Some(Bastion) L3 at (54, 0)",
                                     "framed at (33.5, 8.5), 80 tiles out"));
}

// ---- the heritage scenes

TEST(HeritageScenes, NamesCulturesAndTheResearchScreen) {
  for (const std::string_view state : {"research-heritage", "Silo-nk", "special", "heritage"}) {
    CountingRig r(sam_strip(20, 10));
    EXPECT_EQ(stage_heritage(state, 9.5f, 0.5f, r.rig, 1), not_mine()) << state;
    EXPECT_FALSE(r.match.settings.no_bot_picks) << state;
  }
  struct Case {
    std::string_view state;
    sim::Culture culture;
    std::vector<std::string> lines;
    std::optional<std::string> fault;
  };
  const Case cases[] = {
      {"silo-nk", sim::Culture::None,
       {"--picks-demo silo-nk: the seat has no culture with a Heritage card; give --cultures on --culture NAME"},
       std::nullopt},
      {"research-heritage-", sim::Culture::None,
       {"--picks-demo research-heritage-: the seat has no culture with a Heritage card; give --cultures on --culture "
        "NAME"},
       std::nullopt},
      {"research-noculture", sim::Culture::Egypt, {},
       "assertion failed: wq_sim::heritage::heritage_def(culture).is_none()"},
      {"heritage-locked", sim::Culture::Egypt, {}, "assertion `left == right` failed\n  left: Egypt\n right: Usa"},
  };
  for (const Case& c : cases) {
    CountingRig r(sam_strip(20, 10));
    r.match.players[1].culture = c.culture;
    EXPECT_EQ(stage_heritage(c.state, 9.5f, 0.5f, r.rig, 1), failed()) << c.state;
    EXPECT_TRUE(r.match.settings.no_bot_picks) << c.state;
    EXPECT_EQ(r.said.lines, c.lines) << c.state;
    EXPECT_EQ(r.rig.fault, c.fault) << c.state;
    EXPECT_EQ(r.ticks, 0u) << c.state;
  }
  // Without a culture the Research screen opens at Heritage over a new laboratory.
  TickingRig lab(sam_strip(40, 20));
  EXPECT_EQ(stage_heritage("research-noculture", 9.5f, 0.5f, lab.rig, 1), failed());
  EXPECT_EQ(lab.rig.fault, std::nullopt);
  EXPECT_TRUE(lab.said.lines.empty());
  EXPECT_EQ(lab.hud.open_sheet, 2);
  EXPECT_EQ(lab.hud.research.selected, static_cast<i8>(sim::TechId::Heritage));
}

// The realm's running attacks in list order, each with its target, the mean
// of its front's tile centres and its troops; the list ends at the first one
// without a front.
TEST(SpecialsScenes, TheRunningAttacksFronts) {
  sim::Match m = two_realms(8, 8, 4);
  const auto attack = [&](u16 attacker, u16 target, std::vector<std::pair<u32, u32>> front, f64 troops,
                          bool finished = false) {
    sim::AttackState a;
    a.attacker = attacker;
    a.target = target;
    a.troops = troops;
    a.finished = finished;
    for (const auto& [x, y] : front) a.front.insert(tile_at(m, x, y));
    m.attacks.push_back(std::move(a));
  };
  attack(1, 2, {{4, 1}, {4, 3}}, 500);
  attack(2, 1, {{3, 3}}, 90);
  attack(1, 2, {{4, 5}}, 40, true);
  attack(1, 0, {{5, 5}}, 70);
  attack(1, 2, {}, 30);
  attack(1, 2, {{4, 6}}, 20);
  std::vector<std::tuple<u16, f64, f64, f64>> got;
  for (const AttackFront& f : live_attack_fronts(m, 1)) got.emplace_back(f.target, f.centre.x, f.centre.y, f.troops);
  EXPECT_THAT(got, ::testing::ElementsAre(std::tuple{u16{2}, 4.5, 2.5, 500.0}, std::tuple{u16{0}, 5.5, 5.5, 70.0}));
  EXPECT_TRUE(live_attack_fronts(m, 3).empty());
}

TEST(SpecialsScenes, NamesAndMissingPieces) {
  for (const std::string_view state : {"Pens-card", "pens-card ", "parade", "armoury-captor2"}) {
    CountingRig r(sam_strip(20, 10));
    EXPECT_EQ(stage_specials(state, 9.5f, 0.5f, r.rig, 1), not_mine()) << state;
    EXPECT_FALSE(r.match.settings.no_bot_picks) << state;
  }
  // No rival to take a special from; a seat without culture has no special to fit.
  CountingRig lone(two_realms(20, 1, 10));
  EXPECT_EQ(stage_specials("armoury-captor", 9.5f, 0.5f, lone.rig, 1), failed());
  EXPECT_EQ(lone.rig.fault, std::optional<std::string>("culture capture rival"));
  CountingRig plain(sam_strip(20, 10));
  EXPECT_EQ(stage_specials("pens-card", 9.5f, 0.5f, plain.rig, 1), failed());
  EXPECT_THAT(plain.said.lines, ::testing::ElementsAre("--picks-demo port-greece: the seat has no culture with a "
                                                       "Heritage card; give --cultures on --culture NAME"));
  EXPECT_EQ(plain.rig.fault, std::optional<std::string>("the seat's culture has a Heritage record"));
}

// A special building taken over the border: the owner must have a culture
// with a Heritage card, else the run stops before any tick.
TEST(SpecialsScenes, ABorderCaptureNeedsTheOwnersHeritage) {
  CountingRig r(sam_strip(20, 10));
  r.match.players[2].gold = 0;
  EXPECT_EQ(stage_border_capture(r.rig, 1, 2, sim::UnitKind::Port, sim::PickKind::TriremePens, false), std::nullopt);
  EXPECT_EQ(r.rig.fault, std::optional<std::string>("the owner's culture has a Heritage record"));
  EXPECT_EQ(r.match.players[2].gold, GOLD_FLOOR) << "the owner's gold comes first";
  EXPECT_EQ(r.ticks, 0u);
}

// The capture staged for real: realm 2's City on the border, fitted with its
// Pyramid, taken by realm 1's attack; the pick waits under its tarp, or comes
// into force for the captor.
TEST(SpecialsScenes, ABorderCaptureTakesTheBuildingWithItsPick) {
  for (const bool live : {false, true}) {
    SCOPED_TRACE(live ? "live" : "under its tarp");
    sim::Match m = two_realms(40, 12, 20);
    m.settings.win_percent = 200.0;  // no land win while the realms grow
    m.settings.cultures = true;
    m.players[2].culture = sim::Culture::Egypt;
    m.players[1].start = tile_at(m, 5, 6);
    m.players[2].start = tile_at(m, 30, 6);
    m.players[1].troops = 5'000'000.0;
    TickingRig r(std::move(m));
    const std::optional<u32> site =
        stage_border_capture(r.rig, 1, 2, sim::UnitKind::City, sim::PickKind::Pyramid, live);
    ASSERT_TRUE(site) << r.rig.fault.value_or("");
    EXPECT_EQ(r.rig.fault, std::nullopt);
    EXPECT_EQ(r.match.map->x_of(*site), 20u) << "on the owner's side of the old border";
    const std::optional<u32> slot = slot_on_tile(r.match, *site);
    ASSERT_TRUE(slot);
    EXPECT_EQ(r.match.units[*slot].kind, sim::UnitKind::City);
    EXPECT_EQ(r.match.units[*slot].owner, 1);
    const sim::PickEntry* pick = sim::pick_on(r.match, *site);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->kind, sim::PickKind::Pyramid);
    if (live) {
      EXPECT_TRUE(sim::part3_pick_live(r.match, *site, sim::PickKind::Pyramid));
    } else {
      EXPECT_TRUE(pick->tarp);
      EXPECT_LT(r.match.tick, pick->active_at);
    }
  }
}

TEST(SpecialsScenes, BomberAndSeilbahnNames) {
  // "bomber-why" and every longer name of it are the Bomber Wing's, staged on
  // the USA's Airport; a name sharing only "bomber-wh" is not the module's.
  struct Case {
    std::string_view state;
    std::string_view base;  // the heritage state staged first; empty: not the module's
  };
  const Case cases[] = {
      {"bomber-why", "airport-usa"},       {"bomber-why-", "airport-usa"},  {"bomber-why-anything", "airport-usa"},
      {"bomber-why-focus", "airport-usa"}, {"bomber-card", "airport-usa"},  {"bomber-feed", "airport-usa"},
      {"bomber-wh", ""},                   {"bomber-", ""},                 {"Bomber-why", ""},
      {"bomber-card ", ""},                {"seilbahn-card", "post-swiss"}, {"seilbahn-trenched", "post-swiss"},
      {"seilbahn-card2", ""},              {"seilbahn-aim-ok", "post-swiss"}, {"seilbahn-aim-bad", "post-swiss"},
      {"seilbahn-aim", ""},                {"bomber-why-planes", "airport-usa"}, {"boat-preview-trireme", "port-greece"},
      {"boat-preview", ""},
  };
  for (const Case& c : cases) {
    CountingRig r(sam_strip(20, 10));
    const PickshotFrame got = stage_specials(c.state, 9.5f, 0.5f, r.rig, 1);
    if (c.base.empty()) {
      EXPECT_EQ(got, not_mine()) << c.state;
      EXPECT_TRUE(r.said.lines.empty()) << c.state;
      continue;
    }
    EXPECT_EQ(got, failed()) << c.state;
    EXPECT_THAT(r.said.lines, ::testing::ElementsAre(fmt::format("--picks-demo {}: the seat has no culture with a "
                                                                 "Heritage card; give --cultures on --culture NAME",
                                                                 c.base)))
        << c.state;
    EXPECT_EQ(r.rig.fault, std::optional<std::string>("the seat's culture has a Heritage record")) << c.state;
  }
}

TEST(SpecialsScenes, PyramidEnemyNeedsAHumanSeatAndAnEgyptianRival) {
  struct Case {
    sim::RealmKind seat;
    sim::Culture rival_culture;
    sim::RealmKind rival;
    std::optional<u16> found;
    std::string line;  // the refusal; empty: the staging goes on
  };
  const Case cases[] = {
      {sim::RealmKind::Nation, sim::Culture::Egypt, sim::RealmKind::Nation, 2,
       "--picks-demo pyramid-enemy: needs a Human viewer; use --advised-human --hud-seat 1"},
      {sim::RealmKind::Tribe, sim::Culture::Egypt, sim::RealmKind::Nation, 2,
       "--picks-demo pyramid-enemy: needs a Human viewer; use --advised-human --hud-seat 1"},
      {sim::RealmKind::Player, sim::Culture::Greece, sim::RealmKind::Nation, std::nullopt,
       "--picks-demo pyramid-enemy: needs an active Egyptian rival (--cultures on)"},
      {sim::RealmKind::Player, sim::Culture::Egypt, sim::RealmKind::Tribe, std::nullopt,
       "--picks-demo pyramid-enemy: needs an active Egyptian rival (--cultures on)"},
  };
  for (const Case& c : cases) {
    CountingRig r(sam_strip(20, 10));
    r.match.players[1].kind = c.seat;
    r.match.players[2].kind = c.rival;
    r.match.players[2].culture = c.rival_culture;
    EXPECT_EQ(egyptian_rival(r.match, 1), c.found) << c.line;
    EXPECT_EQ(stage_specials("pyramid-enemy", 9.5f, 0.5f, r.rig, 1), failed()) << c.line;
    EXPECT_THAT(r.said.lines, ::testing::ElementsAre(c.line));
    EXPECT_EQ(r.ticks, 0u) << c.line;
    EXPECT_EQ(r.match.players[2].gold, GOLD_FLOOR) << c.line;
  }
  // The seat itself is never its own rival.
  CountingRig self(sam_strip(20, 10));
  self.match.players[1].culture = sim::Culture::Egypt;
  EXPECT_EQ(egyptian_rival(self.match, 1), std::nullopt);
}

// The rival's own Pyramid city staged for real and seen by the Human seat: the
// line is the Pyramid's card line, and the HUD is left with no card, sheet,
// screen or message.
TEST(SpecialsScenes, PyramidEnemyStagesTheRivalsLivePyramid) {
  sim::Match m = two_realms(40, 12, 20);
  m.settings.win_percent = 200.0;
  m.settings.cultures = true;
  m.players[1].kind = sim::RealmKind::Player;
  m.players[2].culture = sim::Culture::Egypt;
  m.players[1].start = tile_at(m, 5, 6);
  m.players[2].start = tile_at(m, 30, 6);
  TickingRig r(std::move(m));
  r.hud.open_sheet = 2;
  const PickshotFrame f = stage_specials("pyramid-enemy", 9.5f, 6.5f, r.rig, 1);
  ASSERT_EQ(f.kind, FrameKind::Staged) << r.rig.fault.value_or("");
  EXPECT_EQ(f.focus.distance, 65.0f);
  ASSERT_FALSE(r.said.lines.empty());
  EXPECT_THAT(r.said.lines.back(), ::testing::StartsWith("--picks-demo pyramid-enemy: controlled viewer=1 Human owner=2 "
                                                         "Egypt uid="));
  EXPECT_THAT(r.said.lines.back(), ::testing::EndsWith(" live=true line=The Pyramid: more people"));
  EXPECT_EQ(r.rig.selection, std::optional<std::optional<u32>>(std::optional<u32>{}));
  EXPECT_EQ(r.hud.open_sheet, 0);
  EXPECT_TRUE(r.hud.messages.empty());
  EXPECT_EQ(r.rig.new_seat, std::nullopt);
}

TEST(SpecialsScenes, CablePostPairs) {
  // One row of land with a lake at columns 60 to 64: the pair search walks the
  // sites in list order, the first site before the second.
  sim::Match m = two_realms(120, 1, 120);
  sim::TileMap map = *m.map;
  for (u32 x = 60; x < 65; ++x) map.terrain[x] = static_cast<u8>(map.terrain[x] & ~sim::LAND_BIT);
  struct Case {
    std::vector<u32> sites;
    bool trenched;
    std::optional<std::pair<u32, u32>> pair;
  };
  const Case cases[] = {
      {{0, 24, 25}, true, std::pair<u32, u32>{0, 25}},    // 25 apart is near enough
      {{0, 40}, true, std::pair<u32, u32>{0, 40}},        // so is 40
      {{0, 41, 24}, true, std::nullopt},                // 41 and 24 are not
      {{50, 80}, true, std::nullopt},                   // water between: no trenched pair
      {{10, 40, 5, 30}, true, std::pair<u32, u32>{10, 40}},  // the earlier first site wins
      {{30, 5, 0}, true, std::pair<u32, u32>{30, 5}},        // the later second site loses
      {{10, 65}, false, std::pair<u32, u32>{10, 65}},     // 55 apart across the lake
      {{0, 85}, false, std::nullopt},                   // 85 is too far
      {{0, 56}, false, std::nullopt},                   // 56 apart but all land
  };
  for (const Case& c : cases)
    EXPECT_EQ(post_pair(map, c.sites, c.trenched), c.pair) << c.sites.front() << " " << c.trenched;
}

TEST(SpecialsScenes, PensCoastSitesAreFreeShoreInTheBand) {
  // One row of land from the Port's tile 0, water at columns 24, 30, 89 and 90:
  // the shores at 23 (too near), 25, 29 (owned), 31, 88 and 91 (too far).
  sim::Match m = hand_built_match(100, 1, 2);
  sim::TileMap map = *m.map;
  for (u32 t = 0; t < map.tile_count(); ++t) map.terrain[t] = static_cast<u8>(map.terrain[t] | sim::LAND_BIT);
  for (const u32 x : {24u, 30u, 89u, 90u}) map.terrain[x] = static_cast<u8>(map.terrain[x] & ~sim::LAND_BIT);
  m.map = std::make_shared<const sim::TileMap>(std::move(map));
  give_tile(m, 29, 1);
  EXPECT_THAT(pens_coast_sites(m, 0), ::testing::ElementsAre(25u, 31u, 88u));
}

TEST(SpecialsScenes, TheCableAimsSecondClick) {
  // Realm 1's Seilbahn post at column 5 aims at a partner; the click leaves
  // the verdict in the HUD and the ring and line in the overlay, or nothing.
  struct Case {
    const char* what;
    bool armed;
    std::optional<u16> seat;
    bool check;
    u32 partner_x;
    bool captured;  // the last tick's events hold the first post's capture
    std::optional<std::string> refusal;
    bool aiming;  // the aim is left in the HUD and the overlay
  };
  const Case cases[] = {
      {"not aiming", false, 1, true, 40, false, std::nullopt, false},
      {"no seat", true, std::nullopt, true, 40, false, std::nullopt, false},
      {"a partner in reach", true, 1, true, 40, false, std::nullopt, true},
      {"a partner too close", true, 1, true, 15, false, "posts are too close for a cable", true},
      {"the post itself", true, 1, true, 5, false, "choose another defence post", true},
      {"no check", true, 1, false, 15, false, std::nullopt, true},
      {"the first post taken", true, 1, true, 40, true, std::nullopt, false},
  };
  for (const Case& c : cases) {
    CountingRig r(two_realms(120, 1, 120));
    const u32 anchor = sim::testing::put_structure(r.match, 1, sim::UnitKind::DefensePost, 5);
    sim::testing::fit(r.match, anchor, sim::PickKind::Seilbahn);
    const u32 partner_tile = c.partner_x;
    if (c.partner_x != 5) {
      const u32 partner = sim::testing::put_structure(r.match, 1, sim::UnitKind::DefensePost, partner_tile);
      sim::testing::fit(r.match, partner, sim::PickKind::Seilbahn);
    }
    if (c.armed) hud::toggle_cable_anchor(r.hud, r.match, 5);
    if (c.captured) r.match.events.push_back(sim::events::UnitCaptured{sim::UnitKind::DefensePost, 1, 2, 5});
    view::WorldMarks overlay;
    cable_link_click(r.hud, overlay, r.match, c.seat, c.check, partner_tile);
    EXPECT_EQ(overlay.cable_ring.has_value(), c.aiming) << c.what;
    EXPECT_EQ(overlay.cable_lines.size(), c.aiming ? 1u : 0u) << c.what;
    if (!c.aiming) {
      EXPECT_EQ(r.hud.cable_preview.state, 2) << c.what;
      EXPECT_EQ(r.hud.aim_mode == static_cast<u8>(hud::AimMode::Cable), c.armed && !c.captured) << c.what;
      continue;
    }
    EXPECT_EQ(r.hud.cable_preview, (hud::CablePreview{c.refusal, 5, partner_tile, 0})) << c.what;
    EXPECT_EQ(r.hud.cable_anchor, std::optional<u32>(5)) << c.what << ": the aim stays armed";
    EXPECT_EQ(overlay.cable_ring->colour[0], c.refusal ? 1.0f : 0.3686f) << c.what;
  }
}

TEST(AirFocusScenes, OtherNamesAndNoRival) {
  for (const std::string_view state : {"air-", "air-chip ", "Air-chip", "air-sweep2", "chip"}) {
    CountingRig r(sam_strip(20, 10));
    EXPECT_EQ(stage_airfocus(state, 9.5f, 0.5f, r.rig, 1), not_mine()) << state;
    EXPECT_EQ(r.ticks, 0u) << state;
    EXPECT_EQ(r.match.players[1].gold, GOLD_FLOOR) << state;
  }
  CountingRig lone(two_realms(20, 1, 10));
  EXPECT_EQ(stage_airfocus("air-chip", 9.5f, 0.5f, lone.rig, 1), failed());
  EXPECT_EQ(lone.rig.fault, std::optional<std::string>("air fixture needs two real realms"));
  EXPECT_EQ(lone.ticks, 0u);
}

TEST(AirFocusScenes, SeatsAirportsAndTheNoAirportStates) {
  // Both realms quieted; the seat's Airport demolished; the card row gives no
  // focus, the chip gives it; a third focuser is needed for the label mark.
  struct Case {
    std::string_view state;
    std::optional<u16> focus;
    std::optional<std::string> fault;
  };
  const Case cases[] = {
      {"air-card-row-noairport", std::nullopt, std::nullopt},
      {"air-chip-noairport", 2, std::nullopt},
  };
  for (const Case& c : cases) {
    TickingRig r(sam_strip(20, 10));
    sim::Match& m = r.match;
    m.players[2].kind = sim::RealmKind::Nation;
    const u32 airport = sim::create_unit(m, sim::UnitKind::Airport, 1, 3, sim::UnitData{sim::UnitData::Structure{}});
    EXPECT_THAT(seated_realms(m), ::testing::ElementsAre(1, 2));
    EXPECT_THAT(own_airports(m, 1), ::testing::ElementsAre(airport));
    const PickshotFrame f = stage_airfocus(c.state, 9.5f, 0.5f, r.rig, 1);
    EXPECT_EQ(r.rig.fault, c.fault) << c.state;
    EXPECT_EQ(m.players[1].air_focus, c.focus) << c.state;
    EXPECT_TRUE(own_airports(m, 1).empty()) << c.state;
    EXPECT_EQ(m.players[2].kind, sim::RealmKind::Player) << c.state;
    EXPECT_GE(m.players[2].gold, GOLD_FLOOR) << c.state;
    if (c.fault) continue;
    EXPECT_EQ(f, staged_at(20, 10, 180.0f)) << c.state;
    EXPECT_EQ(r.rig.target_realm, std::optional<std::optional<u16>>(u16{2})) << c.state << ": the target cards follow it";
    EXPECT_FALSE(r.hud.open_overlay) << c.state << ": only the phone's card row fills the card slot";
    EXPECT_EQ(r.hud.focus_target, std::optional<u16>(2)) << c.state << ": the HUD shows the target's air-focus marks";
    ASSERT_FALSE(r.said.lines.empty()) << c.state;
    EXPECT_THAT(r.said.lines.back(),
                ::testing::MatchesRegex(fmt::format("air fixture {} tick=[0-9]+ hash=[0-9a-f]{{16}} me=1 target=2 "
                                                    "fields=\\[9\\]",
                                                    c.state.substr(4))))
        << c.state;
  }
}

TEST(AirheadScenes, OtherNamesDistancesAndNoRival) {
  for (const std::string_view state : {"drop-", "Drop-sam", "airhead-full ", "airhead", "airlift-aim"}) {
    CountingRig r(sam_strip(20, 10));
    EXPECT_EQ(stage_airhead(state, 9.5f, 0.5f, r.rig, 1), not_mine()) << state;
    EXPECT_EQ(r.ticks, 0u) << state;
    EXPECT_FALSE(r.match.settings.no_bot_picks) << state;
    EXPECT_EQ(airhead_distance(state, 33.0f, false), std::nullopt) << state;
  }
  struct Case {
    std::string_view state;
    bool phone;
    f32 distance;
  };
  const Case cases[] = {
      {"drop-parked", false, 45.0f},       {"drop-parked", true, 45.0f * 0.7f}, {"drop-sam", false, 33.0f},
      {"drop-sam", true, 90.0f * 0.7f},    {"drop-sheet", false, 85.0f},       {"airhead-reach", false, 520.0f},
      {"airhead-full", false, 150.0f},     {"airhead-deep", true, 70.0f},      {"airhead-victim-landed", false, 80.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(airhead_distance(c.state, 33.0f, c.phone), c.distance) << c.state;
  // No rival with a start: the line, and nothing framed.
  TickingRig lone(two_realms(20, 1, 10));
  EXPECT_EQ(stage_airhead("airhead-near", 9.5f, 0.5f, lone.rig, 1), failed());
  EXPECT_EQ(lone.said.lines.back(), "--picks-demo airhead-near: no airport site and target for an Airlift");
  EXPECT_TRUE(lone.match.settings.no_bot_picks);
}

TEST(AirheadScenes, BordersHubsAndTheRealmThatFlies) {
  const sim::Match m = gap_strip(20);
  struct Case {
    u32 x, y;
    u16 realm;
    bool border;
  };
  const Case cases[] = {{0, 1, 1, true}, {5, 1, 1, false}, {9, 1, 1, true}, {5, 0, 1, true}, {20, 1, 1, false},
                        {20, 1, 2, true}, {30, 1, 2, false}, {63, 1, 2, true}, {15, 1, 1, false}};
  for (const Case& c : cases) EXPECT_EQ(is_border_tile(m, c.realm, tile_at(m, c.x, c.y)), c.border) << c.x << "," << c.y;
  // The larger realm flies unless its Airports took another path.
  sim::Match two = gap_strip(20);
  two.players[1].seated = two.players[2].seated = true;
  two.players[1].tiles = 30;
  two.players[2].tiles = 132;
  EXPECT_EQ(largest_airlift_realm(two, 1, {}), (RealmTiles{132, 2}));
  std::ranges::fill(two.realm_rules[2].picks, static_cast<u8>(sim::PickKind::HardenedHangars));
  EXPECT_EQ(largest_airlift_realm(two, 1, {}), (RealmTiles{30, 1}));
  two.players[1].tiles = 132;
  two.realm_rules[2].picks = two.realm_rules[1].picks;
  EXPECT_EQ(largest_airlift_realm(two, 1, {}), (RealmTiles{132, 1})) << "equal counts stay with the lower id";
  EXPECT_TRUE(hub_tiles(m, 1).empty());
  EXPECT_TRUE(airhead_events(m).empty());
}

TEST(AirheadScenes, RouteSamsAndTheCapOfThreeHubs) {
  // A route along row 1 from column 0 to 60 in 30 steps, reach 5: the tile
  // first met at step 15 in the strip's rival land; none without steps, none
  // when the tail margin leaves no step.
  const sim::Match m = gap_strip(20);
  const u32 centre = tile_at(m, 30, 1);
  const std::optional<RouteSam> sam = route_sam_site(m, centre, 40, 1, {0.0, 1.0}, {60.0, 1.0}, 30, 5.0, 2, 2, 15);
  ASSERT_TRUE(sam);
  EXPECT_EQ(*sam, (RouteSam{0, tile_at(m, 33, 0), 2}));
  EXPECT_EQ(route_sam_site(m, centre, 40, 1, {0.0, 1.0}, {60.0, 1.0}, 0, 5.0, 2, 2, 15), std::nullopt);
  EXPECT_EQ(route_sam_site(m, centre, 40, 1, {0.0, 1.0}, {60.0, 1.0}, 30, 5.0, 2, 20, 15), std::nullopt);
  // The Airport site about 110 tiles off: of sites 105 and 115 tiles away
  // (both scoring 500) the lower tile; one 79 tiles off never, however alone.
  for (const auto& [xs, want] : {std::pair{std::vector<u32>{79, 105, 115}, std::optional<u32>(105)},
                                 std::pair{std::vector<u32>{115, 79}, std::optional<u32>(115)},
                                 std::pair{std::vector<u32>{79}, std::optional<u32>()}}) {
    sim::Match wide = two_realms(240, 3, 0);
    for (const u32 x : xs) give_tile(wide, tile_at(wide, x, 1), 1);
    sim::rebuild_borders(wide);
    wide.players[1].gold = GOLD_FLOOR;
    const std::optional<u32> site = airport_site_at_range(wide, tile_at(wide, 0, 1), 140, 1);
    EXPECT_EQ(site, want ? std::optional(tile_at(wide, *want, 1)) : std::nullopt) << xs.size();
  }
  // Three standing hubs of realm 1: only the tiles refused for the cap count
  // (beyond 30 tiles of realm 1's land), not the nearer ones refused for
  // having no Airlift airport.
  sim::Match capped = gap_strip(20);
  for (const u32 x : {1u, 4u, 7u}) {
    const u32 t = tile_at(capped, x, 1);
    const u32 post = sim::create_unit(capped, sim::UnitKind::DefensePost, 1, t, sim::UnitData{sim::UnitData::Structure{}});
    capped.air->airheads.push_back({.owner = 1, .victim = 2, .tile = t, .post = sim::unit_id_of(capped, post)});
  }
  ASSERT_EQ(sim::supply_hub_count(capped, 1), 3u);
  EXPECT_THAT(hub_tiles(capped, 1), ::testing::ElementsAre(std::pair{1u, 1u}, std::pair{4u, 1u}, std::pair{7u, 1u}));
  const TileRange all{0, static_cast<u32>(capped.map->tile_count())};
  const GridPoint first_hub{1, 1};
  EXPECT_EQ(hub_capped_target(capped, all, 1, 1, std::span(&first_hub, 1), std::nullopt), std::nullopt)
      << "a rival just arrived refuses every drop otherwise";
  capped.settings.spawn_immunity_ticks = 0;
  const std::optional<TileBest> cap = hub_capped_target(capped, all, 1, 1, std::span(&first_hub, 1), std::nullopt);
  ASSERT_TRUE(cap);
  EXPECT_EQ(cap->tile, tile_at(capped, 40, 1));
  EXPECT_EQ(cap->key, 39u * 39u);
  EXPECT_EQ(sim::check_airlift(capped, 1, tile_at(capped, 39, 1), 1e9).refusal.has_value(), true);
  capped.air->airheads.pop_back();
  EXPECT_EQ(hub_capped_target(capped, all, 1, 1, {}, std::nullopt), std::nullopt) << "two hubs cap nothing";
}

TEST(AirheadScenes, TheDropParkedAndTheRealmThatFliesIt) {
  // On a strip with 31 tiles of no man's land between the realms: the drop
  // launched, and the capture 20 ticks later with the plane still on its
  // Airport, whose card shows.
  TickingRig r(gap_strip(41));
  sim::Match& m = r.match;
  m.players[1].seated = m.players[2].seated = true;
  const PickshotFrame f = stage_airhead("drop-parked", 40.5f, 1.5f, r.rig, 1);
  const u32 airport = tile_at(m, 9, 1);
  EXPECT_EQ(f, staged_at(64, airport, 80.0f));
  EXPECT_THAT(r.said.lines,
              ::testing::ElementsAre("--picks-demo: R1 drops on R2 at (41, 1) from the airport at (9, 1)",
                                     ::testing::MatchesRegex("--picks-demo drop-parked: the drop flies 16 ticks "
                                                             "\\(launched t([0-9]+), leaves t[0-9]+, lands t[0-9]+; "
                                                             "climb 5, run 5\\)"),
                                     ::testing::MatchesRegex("--picks-demo drop-parked: t[0-9]+, the plane at \\(9, 1\\)")));
  ASSERT_EQ(m.air->drop_records.size(), 1u);
  EXPECT_EQ(m.tick, m.air->drop_records[0].launched + 20);
  EXPECT_LT(m.tick, m.air->drop_records[0].leave);
  EXPECT_TRUE(m.settings.no_bot_picks);
  EXPECT_EQ(m.settings.spawn_immunity_ticks, 0u);
  EXPECT_EQ(r.rig.selection, std::optional<std::optional<u32>>(std::optional<u32>{})) << "the card is put away";
  EXPECT_EQ(r.rig.new_seat, std::nullopt);
  // No ground under the cruise for a SAM: the drop goes all the same, and the
  // frame looks 4 ticks ahead of the plane, 6 rows above it.
  TickingRig sam(gap_strip(41));
  sam.match.players[1].seated = sam.match.players[2].seated = true;
  const PickshotFrame no_sam = stage_airhead("drop-sam", 40.5f, 1.5f, sam.rig, 1);
  EXPECT_EQ(no_sam, (PickshotFrame{FrameKind::Staged, {41.5f, -5.0f, 90.0f}}));
  ASSERT_GE(sam.said.lines.size(), 3u);
  EXPECT_EQ(sam.said.lines[1], "--picks-demo drop-sam: no ground for a SAM that takes the drop in its cruise");
  EXPECT_EQ(sam.match.tick, sam.match.air->drop_records[0].arrive - 1);
  // The seat's Airports took another path: the larger Airlift realm flies,
  // and takes the seat; with no near target for it the scene ends on its line.
  TickingRig other(gap_strip(41));
  other.match.players[1].seated = other.match.players[2].seated = true;
  std::ranges::fill(other.match.realm_rules[1].picks, static_cast<u8>(sim::PickKind::HardenedHangars));
  EXPECT_EQ(stage_airhead("airhead-near", 40.5f, 1.5f, other.rig, 1), failed());
  EXPECT_THAT(other.said.lines, ::testing::ElementsAre("--picks-demo: R1 has chosen another Airport path; R2 flies the drop",
                                                       "--picks-demo airhead-near: no airport site and target for an Airlift"));
  EXPECT_EQ(other.rig.new_seat, std::optional<u16>(2));
}

// A near aim, a landed hub, and the helpers' refusals.
TEST(AirheadScenes, TheNearAimTheLandedHubAndTheRefusedDrop) {
  // Near: the rival's tile 30 columns from the own land, aimed at from the
  // Airport on the own border with the slider at all troops; the card and
  // the aim stay.
  TickingRig near(gap_strip(39));
  near.match.players[1].seated = near.match.players[2].seated = true;
  const PickshotFrame aim = stage_airhead("airhead-near", 40.5f, 1.5f, near.rig, 1);
  const u32 airport = tile_at(near.match, 9, 1), target = tile_at(near.match, 39, 1);
  EXPECT_EQ(aim, (PickshotFrame{FrameKind::Staged, {24.5f, 1.5f, 100.0f}}));
  ASSERT_TRUE(near.rig.airlift);
  EXPECT_EQ(near.rig.airlift->airport, airport);
  EXPECT_EQ(near.rig.airlift->hovered, target);
  EXPECT_EQ(slot_on_tile(near.match, airport), std::optional<u32>(near.rig.airlift->airport_unit));
  EXPECT_EQ(near.hud.troop_share, 1.0f);
  EXPECT_EQ(near.said.lines.back(), "--picks-demo: use --hover-tile 39,1");
  EXPECT_EQ(near.rig.selection, std::optional<std::optional<u32>>(near.rig.airlift->airport_unit));
  EXPECT_TRUE(near.match.air->drop_records.empty()) << "only aimed";
  // Landed: the drop 32 columns off raises a hub, which is framed; the card and aim put away.
  TickingRig landed(gap_strip(41));
  landed.match.players[1].seated = landed.match.players[2].seated = true;
  const PickshotFrame hub = stage_airhead("airhead-landed", 40.5f, 1.5f, landed.rig, 1);
  ASSERT_EQ(sim::supply_hub_count(landed.match, 1), 1u);
  EXPECT_EQ(hub, staged_at(64, landed.match.air->airheads.front().tile, 80.0f));
  EXPECT_EQ(landed.rig.selection, std::optional<std::optional<u32>>(std::optional<u32>{}));
  EXPECT_EQ(landed.rig.airlift, std::nullopt);
  // A drop onto the own land is refused, after its one tick; a wait for a hub
  // that no drop raises runs its 600 ticks, and none after a failed check.
  TickingRig own(gap_strip(41));
  EXPECT_FALSE(send_airlift(own.rig, 1, tile_at(own.match, 3, 1)));
  EXPECT_EQ(own.match.tick, 1u);
  EXPECT_THAT(own.said.lines, ::testing::ElementsAre("--picks-demo: the drop was refused: Err(\"that is your own land\")"));
  CountingRig idle(gap_strip(41));
  EXPECT_FALSE(wait_for_hub(idle.rig, 1));
  EXPECT_EQ(idle.ticks, 600u);
  idle.rig.fault = "an earlier check";
  EXPECT_FALSE(wait_for_hub(idle.rig, 1));
  EXPECT_EQ(idle.ticks, 600u);
}

// Three hubs 70 tiles apart or more, then the aim at a tile the match
// refuses for the cap; a strip too short for a second hub ends on its line.
TEST(AirheadScenes, ThreeHubsAndTheCappedAim) {
  // Realm 1's home, a comb of 10 columns with a hole at every other tile, has
  // a longer border than a young hub's land, so that no hub counts as joined
  // to the home land; realm 2 holds the columns from 41 on.
  sim::Match field = sim::testing::arms_match(240, 40, 2);
  sim::testing::claim_rect(field, 1, 0, 0, 9, 39);
  for (u32 y = 0; y < 40; y += 2)
    for (u32 x = 0; x < 9; x += 2) sim::tile_owner_change(field, tile_at(field, x, y), 0);
  sim::testing::claim_rect(field, 2, 41, 0, 239, 39);
  field.players[1].start = tile_at(field, 1, 21);
  field.players[2].start = tile_at(field, 239, 20);
  field.settings.win_percent = 100.0;  // realm 2 holds most of the land
  TickingRig r(std::move(field));
  const PickshotFrame f = stage_airhead("airhead-full", 40.5f, 20.5f, r.rig, 1);
  const std::vector<std::pair<u32, u32>> hubs = hub_tiles(r.match, 1);
  ASSERT_EQ(hubs.size(), 3u) << ::testing::PrintToString(r.said.lines);
  EXPECT_EQ(hubs.front(), (std::pair{41u, 20u})) << "the first spot is the target itself";
  for (usize i = 0; i < hubs.size(); ++i)
    for (usize j = i + 1; j < hubs.size(); ++j)
      EXPECT_GE(std::hypot(static_cast<f64>(hubs[i].first) - hubs[j].first, static_cast<f64>(hubs[i].second) - hubs[j].second),
                70.0);
  EXPECT_THAT(r.said.lines, ::testing::Contains(fmt::format("--picks-demo airhead-full: 3 hubs standing at [({}, {}), "
                                                            "({}, {}), ({}, {})]",
                                                            hubs[0].first, hubs[0].second, hubs[1].first,
                                                            hubs[1].second, hubs[2].first, hubs[2].second)));
  ASSERT_TRUE(r.rig.airlift);
  EXPECT_EQ(r.rig.airlift->airport, tile_at(r.match, 9, 20));
  EXPECT_EQ(sim::check_airlift(r.match, 1, r.rig.airlift->hovered, 1e9).refusal,
            std::optional<std::string_view>("you hold 3 Supply Hubs already"));
  f32 sx = 0, sz = 0;
  for (const auto& [x, y] : hubs) sx += static_cast<f32>(x), sz += static_cast<f32>(y);
  EXPECT_EQ(f, (PickshotFrame{FrameKind::Staged, {sx / 3 + 0.5f, sz / 3 + 0.5f, 150.0f}}));
  TickingRig short_strip(gap_strip(41));
  short_strip.match.players[1].seated = short_strip.match.players[2].seated = true;
  EXPECT_EQ(stage_airhead("airhead-full", 40.5f, 1.5f, short_strip.rig, 1), failed());
  EXPECT_THAT(hub_tiles(short_strip.match, 1), ::testing::ElementsAre(std::pair{41u, 1u}));
  EXPECT_EQ(short_strip.rig.airlift, std::nullopt) << "no aim";
  EXPECT_EQ(short_strip.said.lines.back(), "--picks-demo airhead-full: no spot for hub 2");
}

// ---- the culture and path visuals

TEST(CultureVisualScenes, NamesSeatsAndThePyramidShift) {
  for (const std::string_view state : {"sigils", "pyramid-40", "seilbahn-", "Winged-hall", "parade-square "}) {
    CountingRig r(sam_strip(20, 10));
    EXPECT_EQ(culturevisuals_scene(state, 9.5f, 0.5f, r.rig, 1), not_mine()) << state;
    EXPECT_EQ(r.ticks, 0u) << state;
  }
  // Six seats of six cultures are needed; the seats are listed first.
  CountingRig one(sam_strip(20, 10));
  one.match.players[1].culture = sim::Culture::Switzerland;
  EXPECT_EQ(culturevisuals_scene("sigils-far", 9.5f, 0.5f, one.rig, 1), failed());
  ASSERT_EQ(one.said.lines.size(), 1u);
  EXPECT_THAT(one.said.lines.front(),
              ::testing::EndsWith("(\"R1\", 1, true, Switzerland), (\"R2\", 2, true, None)]"));
  EXPECT_EQ(one.rig.fault, std::optional<std::string>("six real culture seats"));
  EXPECT_EQ(one.ticks, 0u);
  // Near, the root of 25/22 is below 1.6; at 400 and 650 it is above 4.
  struct Case {
    f32 distance, shift;
  };
  for (const Case c : {Case{25, 3.2f}, Case{400, 8}, Case{650, 8}, Case{110, 2 * std::sqrt(5.0f)}})
    EXPECT_FLOAT_EQ(pyramid_shift(c.distance), c.shift) << c.distance;
}

TEST(CultureVisualScenes, LakeCablePairs) {
  // Land around a lake of columns 30 to 69, rows `top` to 17 of a 100 × 20 map.
  const auto lake = [](u32 top) {
    sim::Match m = hand_built_match(100, 20, 1);
    sim::TileMap map = *m.map;
    for (u32 t = 0; t < map.tile_count(); ++t) {
      const u32 x = map.x_of(t), y = map.y_of(t);
      const bool water = x >= 30 && x < 70 && y >= top && y < 18;
      map.terrain[t] = static_cast<u8>(water ? map.terrain[t] & ~sim::LAND_BIT : map.terrain[t] | sim::LAND_BIT);
    }
    return map;
  };
  const sim::TileMap open = lake(2);
  const auto at = [&](u32 x, u32 y) { return y * open.width + x; };
  struct Case {
    std::string_view what;
    u32 top;
    std::vector<u32> candidates;
    f64 min_distance;
    std::optional<LakePair> pair;
  };
  const Case cases[] = {
      {"across the lake", 2, {at(29, 10), at(70, 10)}, 25, LakePair{at(29, 10), at(70, 10), 1.0}},
      {"equal shares: the first pair", 2, {at(29, 10), at(70, 10), at(29, 11), at(70, 11)}, 25,
       LakePair{at(29, 10), at(70, 10), 1.0}},
      {"the far cable needs 75 tiles", 2, {at(29, 10), at(70, 10)}, 75, std::nullopt},
      {"the middle's box at the edge", 0, {at(29, 2), at(70, 2)}, 25, std::nullopt},
      {"closer than 25", 2, {at(29, 10), at(52, 10)}, 25, std::nullopt},
  };
  for (const Case& c : cases) {
    const sim::TileMap map = lake(c.top);
    EXPECT_EQ(lake_cable_pair(map, c.candidates, c.min_distance), c.pair) << c.what;
  }
  // A line less than a quarter water is refused: 16 of 70 tiles.
  sim::TileMap thin = lake(2);
  for (u32 x = 0; x < 100; ++x)
    if (x < 40 || x > 55) thin.terrain[at(x, 10)] = static_cast<u8>(thin.terrain[at(x, 10)] | sim::LAND_BIT);
  EXPECT_EQ(lake_cable_pair(thin, std::vector<u32>{at(10, 10), at(81, 10)}, 25), std::nullopt);
}

// Engineering and Logistics learnt: the hand-built realms do not research.
constexpr u32 PATH_PROJECTS =
    1u << static_cast<u32>(sim::TechId::Engineering) | 1u << static_cast<u32>(sim::TechId::Logistics);

TEST(Visuals3Scenes, NamesSitesAndFraming) {
  for (const std::string_view state : {"visual-close", "lab-tier", "Lab-tiers", "far-factory-lab-sparse2", "band"}) {
    CountingRig r(sam_strip(20, 10));
    EXPECT_EQ(stage_visuals3(state, 9.5f, 0.5f, r.rig, 1), not_mine()) << state;
    EXPECT_EQ(r.ticks, 0u) << state;
    EXPECT_FALSE(r.match.settings.no_bot_picks) << state;
  }
  EXPECT_THAT(path_list, ::testing::ElementsAre(sim::PickKind::FreightHub, sim::PickKind::ArmsWorks,
                                                sim::PickKind::Foundry, sim::PickKind::Observatory,
                                                sim::PickKind::PatentOffice, sim::PickKind::SalvageYard));
  // One site of the seat's: an unknown close-up shows the Salvage Yard, a band
  // state frames its site at 340 and hovers it.
  struct Case {
    std::string_view state;
    sim::PickKind pick;
    f32 distance;
    bool hovered;
  };
  const Case cases[] = {
      {"visual-close-anything", sim::PickKind::SalvageYard, 15, false},
      {"visual-close-hub", sim::PickKind::FreightHub, 15, false},
      {"foundry-band", sim::PickKind::Foundry, 340, true},
  };
  for (const Case& c : cases) {
    TickingRig r(sam_strip(20, 10));
    r.match.players[1].start = 4;
    for (const u16 realm : {u16{1}, u16{2}})
      r.match.realm_rules[realm].research |= PATH_PROJECTS;
    const PickshotFrame f = stage_visuals3(c.state, 9.5f, 0.5f, r.rig, 1);
    ASSERT_EQ(r.rig.fault, std::nullopt) << c.state;
    ASSERT_EQ(f.kind, FrameKind::Staged) << c.state;
    const sim::PickEntry* p = sim::pick_on(r.match, 4);
    ASSERT_NE(p, nullptr) << c.state;
    EXPECT_EQ(p->kind, c.pick) << c.state;
    EXPECT_EQ(f, staged_at(20, 4, c.distance)) << c.state;
    EXPECT_EQ(r.hud.hovered_tile, c.hovered ? std::optional<u32>(4) : std::nullopt) << c.state;
    EXPECT_EQ(r.rig.selection, std::optional<std::optional<u32>>(std::optional<u32>{})) << c.state;
    EXPECT_TRUE(r.match.settings.no_bot_picks) << c.state;
  }
  // No rival: the seat owns the rival's places too; the mean of the sites is
  // framed. The seat comes as the dispatcher seats it, its gold floored: the
  // scene buys its three Laboratories at their prices.
  TickingRig lone(two_realms(40, 1, 40));
  lone.match.players[1].start = 20;
  lone.match.players[1].kind = sim::RealmKind::Nation;
  lone.match.players[1].gold = GOLD_FLOOR;
  lone.match.realm_rules[1].research |= PATH_PROJECTS;
  const PickshotFrame f = stage_visuals3("lab-tiers", 20.5f, 0.5f, lone.rig, 1);
  ASSERT_EQ(lone.rig.fault, std::nullopt);
  EXPECT_EQ(std::ranges::count_if(lone.match.units,
                                  [](const sim::Unit& u) {
                                    return u.alive && u.owner == 1 && u.kind == sim::UnitKind::Laboratory;
                                  }),
            3);
  EXPECT_EQ(f.kind, FrameKind::Staged);
  EXPECT_EQ(f.focus.distance, 110.0f);
  EXPECT_EQ(trains_in_motion(lone.match), 0u);
  // A nation seat takes no bot turn of its own once staged.
  EXPECT_EQ(lone.match.players[1].kind, sim::RealmKind::Player);
  // Six sites 60 apart do not fit a small realm.
  TickingRig tight(sam_strip(40, 20));
  tight.match.players[1].start = 4;
  for (const u16 realm : {u16{1}, u16{2}})
    tight.match.realm_rules[realm].research |= PATH_PROJECTS;
  EXPECT_EQ(stage_visuals3("far-factory-lab-sparse", 9.5f, 0.5f, tight.rig, 1), failed());
  EXPECT_EQ(tight.rig.fault, std::optional<std::string>("six legal sparse sites at least60 tiles apart"));
}

TEST(AirVisualScenes, CulturesRetiredStatesAndPensDetails) {
  // A seat of another culture is told, twice the culture's name, and nothing is staged.
  struct Case {
    std::string_view state;
    std::string line;
  };
  const Case cases[] = {
      {"bomber-parked", "--picks-demo bomber-parked: the seat is not of USA; give --cultures on --culture USA"},
      {"pens-detail-10", "--picks-demo pens-detail-10: the seat is not of Greece; give --cultures on --culture Greece"},
      {"trireme-at-sea", "--picks-demo trireme-at-sea: the seat is not of Greece; give --cultures on --culture Greece"},
      {"decoy-badge", "s10 retired the fake-city capture; use --demo-item horse-open for a real sea arrival"},
  };
  for (const Case& c : cases) {
    CountingRig r(sam_strip(20, 10));
    r.match.players[1].culture = sim::Culture::Poland;
    EXPECT_EQ(airvisuals_scene(c.state, 9.5f, 0.5f, r.rig, 1), failed()) << c.state;
    EXPECT_THAT(r.said.lines, ::testing::ElementsAre(c.line)) << c.state;
    EXPECT_EQ(r.ticks, 0u) << c.state;
    EXPECT_EQ(r.rig.fault, std::nullopt) << c.state;
  }
  // "pens-detail-2" and "-10" frame the three Ports' mean, like "pens-tiers".
  struct Detail {
    std::string_view state;
    std::optional<u32> index;
  };
  for (const Detail d : {Detail{"pens-detail-1", 0}, Detail{"pens-detail-3", 1}, Detail{"pens-detail-6", 2},
                         Detail{"pens-detail-2", std::nullopt}, Detail{"pens-detail-10", std::nullopt},
                         Detail{"pens-tiers", std::nullopt}})
    EXPECT_EQ(pens_detail_index(d.state), d.index) << d.state;
}

TEST(PickshotKit, GrowingAndBuildingWithoutRoom) {
  // No free land beside the realm: no order, no tick; no shore for a Port, or
  // a City the realm cannot pay for: no site, no tick, the match as it was.
  CountingRig r(two_realms(12, 2, 6));
  grow_toward(r.rig, 1, tile_at(r.match, 11, 0), 3);
  EXPECT_EQ(r.ticks, 0u);
  struct Case {
    const char* what;
    sim::UnitKind kind;
    f64 gold;
  };
  const Case cases[] = {{"no shore for a Port", sim::UnitKind::Port, GOLD_FLOOR},
                        {"no gold for a City", sim::UnitKind::City, 0.0}};
  for (const Case& c : cases) {
    r.match.players[1].gold = c.gold;
    const usize units = r.match.units.size();
    EXPECT_EQ(build_nearest(r.rig, 1, c.kind, 0.5f, 0.5f), std::nullopt) << c.what;
    EXPECT_EQ(r.ticks, 0u) << c.what;
    EXPECT_EQ(r.match.players[1].gold, c.gold) << c.what << ": the gold is not raised";
    EXPECT_EQ(r.match.units.size(), units) << c.what;
    EXPECT_FALSE(r.match.settings.instant_build) << c.what;
  }
  // Free land beside it: each round an attack ratio, an attack and 1000 ticks.
  r.match.tile_owner[tile_at(r.match, 11, 1)] = 0;
  grow_toward(r.rig, 2, tile_at(r.match, 0, 0), 2);
  EXPECT_EQ(r.ticks, 2u * 1002u);
}

// ---- the path tiers written into the match

// All land, realm 1 west of the split and realm 2 east of it, both started.
sim::Match part2_field(u32 w, u32 h, u32 split) {
  sim::Match m = two_realms(w, h, split);
  m.players[1].start = 0;
  m.players[2].start = w - 1;
  return m;
}

bool armed(const sim::Match& m, u16 realm) {
  for (const sim::TechId t : {sim::TechId::Enrichment, sim::TechId::Rocketry, sim::TechId::Aviation,
                              sim::TechId::Thermonuclear, sim::TechId::JetAge, sim::TechId::Fortification,
                              sim::TechId::Engineering})
    if (!sim::has_research(m, realm, t)) return false;
  return m.players[realm].gold >= 100'000'000.0;
}

TEST(Part2Scenes, OtherNamesAreDeclinedOnceBothSidesAreArmed) {
  for (const std::string_view state : {"City-tiers", "spark-part3", "tiers", "chips", "airlift-aim"}) {
    CountingRig r(part2_field(20, 10, 10));
    r.match.realm_rules[1].research = 1u << static_cast<u32>(sim::TechId::Logistics);
    r.match.players[2].gold = 200'000'000.0;
    EXPECT_EQ(part2_scene(state, 9.5f, 4.5f, r.rig, 1), not_mine()) << state;
    EXPECT_TRUE(armed(r.match, 1) && armed(r.match, 2)) << state;
    EXPECT_TRUE(sim::has_research(r.match, 1, sim::TechId::Logistics)) << state;
    EXPECT_EQ(r.match.players[2].gold, 200'000'000.0) << state;
    EXPECT_EQ(r.ticks, 0u) << state;
    EXPECT_TRUE(r.match.units.empty()) << state;
  }
  // Without free land every state gives up, armed all the same.
  CountingRig water(part2_field(20, 10, 10));
  sim::TileMap map = *water.match.map;
  for (u8& t : map.terrain) t = static_cast<u8>(t & ~sim::LAND_BIT);
  water.match.map = std::make_shared<const sim::TileMap>(std::move(map));
  EXPECT_EQ(part2_scene("city-tiers", 9.5f, 4.5f, water.rig, 1), not_mine());
  EXPECT_TRUE(armed(water.match, 2));
  EXPECT_TRUE(water.said.lines.empty());
}

TEST(Part2Scenes, SitesAreFreeLandNearestTheSlot) {
  sim::Match m = part2_field(40, 30, 20);
  // Slot 0 lies 18.75 left of and 11.25 above the point: (1, 3.75) is
  // equally near the centres of (0, 3) and (1, 3), so the lower tile wins.
  EXPECT_EQ(claim_site(m, 2, 19.75f, 15.0f, 0), std::optional(tile_at(m, 0, 3)));
  EXPECT_EQ(m.tile_owner[tile_at(m, 0, 3)], 2);
  // Claimed but empty it stays free; built on, the next claim moves on.
  EXPECT_EQ(claim_site(m, 1, 19.75f, 15.0f, 0), std::optional(tile_at(m, 0, 3)));
  place_structure(m, 1, sim::UnitKind::City, 1, tile_at(m, 0, 3), sim::NO_BYTE, false);
  EXPECT_EQ(claim_site(m, 1, 19.75f, 15.0f, 0), std::optional(tile_at(m, 1, 3)));
  // Slot 13: the third row's second point, (8.5, 18.75).
  EXPECT_EQ(claim_site(m, 1, 19.75f, 15.0f, 13), std::optional(tile_at(m, 8, 18)));
  // A structure placed with a path in force at once and a crack 3600 ticks from mending.
  m.tick = 50;
  const u32 t = tile_at(m, 30, 20);
  const u32 slot = place_structure(m, 1, sim::UnitKind::Airport, 2, t, static_cast<u8>(sim::PickKind::HardenedHangars), true);
  EXPECT_EQ(m.tile_owner[t], 1);
  EXPECT_EQ(slot_on_tile(m, t), std::optional(slot));
  EXPECT_EQ(structure_level(m.units[slot]), 2u);
  EXPECT_TRUE(sim::part3_pick_live(m, t, sim::PickKind::HardenedHangars));
  EXPECT_EQ(m.blast_marks.at(t), 1850u);
}

TEST(Part2Scenes, TiersSparkFarCrackedAndTheirFrames) {
  struct Case {
    std::string_view state;
    u16 realms;
    usize units;
    std::vector<usize> rivals;  // the staged buildings that are realm 2's
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"city-tiers", 2, 18, {3, 7, 11, 15}, {"--picks-demo city-tiers: staged 18 City picks"}},
      {"city-tiers", 1, 18, {}, {"--picks-demo city-tiers: staged 18 City picks"}},
      {"port-tiers", 2, 9, {3, 7}, {"--picks-demo port-tiers: staged 9 Port picks"}},
      {"silo-tiers", 2, 6, {3}, {"--picks-demo silo-tiers: staged 6 MissileSilo picks"}},
      {"far", 2, 18, {}, {}},
      {"spark", 2, 12, {}, {}},
      {"cracked", 2, 3, {}, {}},
  };
  for (const Case& c : cases) {
    CountingRig r(c.realms == 2 ? part2_field(60, 40, 50) : part2_field(60, 40, 60));
    const PickshotFrame f = part2_scene(c.state, 20.0f, 15.0f, r.rig, 1);
    ASSERT_EQ(f.kind, FrameKind::Staged) << c.state;
    ASSERT_EQ(r.match.units.size(), c.units) << c.state;
    for (usize i = 0; i < c.units; ++i) {
      const bool rival = std::ranges::find(c.rivals, i) != c.rivals.end();
      EXPECT_EQ(r.match.units[i].owner, rival ? 2 : 1) << c.state << " " << i;
    }
    EXPECT_EQ(r.said.lines, c.lines) << c.state;
    EXPECT_EQ(r.ticks, 0u) << c.state;
    std::vector<u32> tiles;
    for (const sim::Unit& u : r.match.units) tiles.push_back(u.tile);
    const SceneFocus framed = frame_part2_tiles(r.match, tiles, 0.0f);
    EXPECT_FLOAT_EQ(f.focus.x, framed.x) << c.state;
    EXPECT_GE(f.focus.distance, framed.distance) << c.state;
  }
  // "far": its eighteen paths in order on the buildings they belong to, 650 out however tight.
  CountingRig far(part2_field(60, 40, 50));
  EXPECT_EQ(part2_scene("far", 20.0f, 15.0f, far.rig, 1).focus.distance, 650.0f);
  for (u8 k = 0; k < 18; ++k) {
    const sim::Unit& u = far.match.units[k];
    EXPECT_EQ(u.kind, sim::pick_building(static_cast<sim::PickKind>(k))) << int{k};
    EXPECT_TRUE(sim::part3_pick_live(far.match, u.tile, static_cast<sim::PickKind>(k))) << int{k};
  }
  // "spark" and "spark-part2" stage the same twelve buildings, levels 1 and 3.
  CountingRig spark(part2_field(60, 40, 50)), again(part2_field(60, 40, 50));
  EXPECT_EQ(part2_scene("spark", 20.0f, 15.0f, spark.rig, 1), part2_scene("spark-part2", 20.0f, 15.0f, again.rig, 1));
  EXPECT_EQ(spark.match.units, again.match.units);
  EXPECT_EQ(structure_level(spark.match.units[0]), 1u);
  EXPECT_EQ(structure_level(spark.match.units[1]), 3u);
  EXPECT_TRUE(spark.match.picks.empty());
  // Frames: the mean lowered by 0.15 r, 2.25 r + 35 out, never under the minimum.
  const sim::Match m = part2_field(40, 30, 20);
  const std::array two{tile_at(m, 0, 0), tile_at(m, 20, 0)};
  const SceneFocus framed = frame_part2_tiles(m, two, 10.0f);
  EXPECT_FLOAT_EQ(framed.x, 10.5f);
  EXPECT_FLOAT_EQ(framed.z, 2.0f);
  EXPECT_FLOAT_EQ(framed.distance, 57.5f);
  EXPECT_EQ(frame_part2_tiles(m, two, 70.0f).distance, 70.0f);
}

TEST(Part2Scenes, EffectsAndTheStagedAirlift) {
  // The Battery's shot and the three chips reach the view's marks and the tick's events.
  CountingRig fire(part2_field(80, 30, 40));
  view::EventMarks marks;
  fire.rig.marks = &marks;
  EXPECT_EQ(part2_scene("chips-part2", 30.0f, 10.0f, fire.rig, 1).kind, FrameKind::Staged);
  ASSERT_EQ(fire.match.events.size(), 3u);
  EXPECT_TRUE(fire.match.events[0].get_if<sim::events::Sheltered>());
  const auto* cut = fire.match.events[2].get_if<sim::events::AirliftCut>();
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->sam_owner, 2);
  EXPECT_EQ(fire.match.units[*slot_on_tile(fire.match, cut->sam)].owner, 2);
  std::vector<u32> kinds;
  for (const view::MarkLabel& l : marks.labels) kinds.push_back(l.kind);
  EXPECT_THAT(kinds, ::testing::ElementsAre(3, 7, 6));
  EXPECT_EQ(marks.labels[2].detail, 40u);
  EXPECT_EQ(marks.coast_shots.size(), 1u);
  // The drop: an Airlift airport's flight to the rival, the tick moved, the landing said.
  struct Case {
    std::string_view state;
    u32 tick;
    usize sams;
  };
  const Case cases[] = {{"airlift-apron", 10, 0}, {"airlift-flight", 80, 1}, {"airlift-landing", 119, 0}};
  for (const Case& c : cases) {
    CountingRig r(part2_field(120, 20, 60));
    r.match.settings.spawn_immunity_ticks = 50;
    const PickshotFrame f = part2_scene(c.state, 60.0f, 10.0f, r.rig, 1);
    ASSERT_EQ(f.kind, FrameKind::Staged) << c.state;
    EXPECT_EQ(f.focus.distance, 120.0f) << c.state;
    EXPECT_EQ(r.match.tick, c.tick) << c.state;
    EXPECT_EQ(r.match.settings.spawn_immunity_ticks, 0u) << c.state;
    ASSERT_EQ(r.match.air->drop_records.size(), 1u) << c.state;
    const sim::AirliftFlight& flight = r.match.air->drop_records.front();
    EXPECT_EQ(flight.arrive, 120u) << c.state;
    EXPECT_EQ(flight.sams.size(), c.sams) << c.state;
    EXPECT_EQ(r.match.tile_owner[flight.to], 2) << c.state;
    EXPECT_GE(r.match.players[1].troops, 2'000'000.0) << c.state;
    ASSERT_EQ(r.said.lines.size(), 1u) << c.state;
    EXPECT_THAT(r.said.lines[0], ::testing::StartsWith(fmt::format("--picks-demo {}: the staged drop lands at (", c.state)));
  }
  // A rival that may not be aimed at: the drop comes home, the refusal said.
  CountingRig home(part2_field(120, 20, 60));
  home.match.players[2].alive = false;
  EXPECT_EQ(part2_scene("airlift-apron", 60.0f, 10.0f, home.rig, 1).kind, FrameKind::Staged);
  ASSERT_EQ(home.said.lines.size(), 1u);
  EXPECT_THAT(home.said.lines[0], ::testing::StartsWith("--picks-demo airlift-apron: the staged drop would come home: Err(\""));
}

TEST(Part2Scenes, Distances) {
  struct Case {
    std::string_view state;
    bool phone;
    std::optional<f32> distance;
  };
  const Case cases[] = {
      {"city-tiers", false, 80},   {"city-tiers", true, 44},   {"far", true, 650},
      {"spark-part2", false, 135}, {"chips-part2", true, 49.5f}, {"airlift-flight", false, 140},
      {"harbour-ring", true, 80},  {"tiers", false, std::nullopt}, {"Far", false, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(part2_distance(c.state, 80.0f, c.phone), c.distance) << c.state;
  EXPECT_FLOAT_EQ(picks_demo_distance("spark", 90.0f, false), 135.0f);
}

// ---- the Factory and Laboratory paths played out

TEST(Part3Scenes, OtherNamesAndEarlyStops) {
  for (const std::string_view state : {"Arms-cap", "lab-card ", "lab", "city-tiers", "salvage-chip"}) {
    CountingRig r(part2_field(20, 10, 10));
    EXPECT_EQ(part3_scene(state, 9.5f, 4.5f, r.rig, 1), not_mine()) << state;
    EXPECT_FALSE(r.match.settings.no_bot_picks) << state;
    EXPECT_EQ(r.match.players[1].gold, 0.0) << state;
  }
  struct Case {
    std::string_view state;
    u32 own_research;  // bits of projects the seat learnt itself
    bool start;
    u32 ticks;
    std::string fault;
  };
  const Case cases[] = {
      // A seat with a project of its own is no fresh seat: nothing built, no tick.
      {"lab-locked", 1u << static_cast<u32>(sim::TechId::Aviation), true, 0,
       "assertion `left == right` failed: locked fixture needs a fresh seat\n  left: 1\n right: 0"},
      {"arms-full", 0, false, 0, "fixture seat"},
      // Already sharing a border with the rival, the salvage seat grows no pass:
      // the one tick is its research order's (which a counting rig never applies).
      {"salvage-idle", 0, true, 1, "real research order for Engineering"},
  };
  for (const Case& c : cases) {
    CountingRig r(part2_field(20, 10, 10));
    r.match.realm_rules[1].research = c.own_research;
    if (!c.start) r.match.players[1].start.reset();
    EXPECT_EQ(part3_scene(c.state, 9.5f, 4.5f, r.rig, 1), failed()) << c.state;
    EXPECT_TRUE(r.match.settings.no_bot_picks) << c.state;
    EXPECT_EQ(r.rig.fault, std::optional(c.fault)) << c.state;
    EXPECT_EQ(r.ticks, c.ticks) << c.state;
    EXPECT_TRUE(r.match.units.empty()) << c.state;
  }
}

TEST(Part3Scenes, BulkTargetsAreCutToTheGold) {
  sim::Match m = part2_field(40, 10, 40);
  m.realm_rules[1].research = 1u << static_cast<u32>(sim::TechId::Logistics);
  for (const u32 x : {2u, 30u, 12u})
    sim::create_unit(m, sim::UnitKind::Factory, 1, tile_at(m, x, 5), sim::UnitData{sim::UnitData::Structure{}});
  const f64 price = sim::pick_price(m, 1, sim::PickKind::FreightHub);
  ASSERT_GT(price, 0.0);
  struct Case {
    f64 gold;
    bool infinite;
    std::vector<u32> tiles;
  };
  const Case cases[] = {
      {3 * price, false, {tile_at(m, 30, 5), tile_at(m, 2, 5), tile_at(m, 12, 5)}},
      {3 * price - 1, false, {tile_at(m, 30, 5), tile_at(m, 2, 5)}},
      {0, true, {tile_at(m, 30, 5), tile_at(m, 2, 5), tile_at(m, 12, 5)}},
      {0, false, {}},
  };
  for (const Case& c : cases) {
    m.players[1].gold = c.gold;
    m.settings.infinite_gold = c.infinite;
    EXPECT_EQ(bulk_pick_targets(m, 1, sim::PickKind::FreightHub, tile_at(m, 30, 5), 0.5f, 5.5f), c.tiles) << c.gold;
  }
}

TEST(Part3Scenes, TheFoundryGhostAndTheRaisedArmsWorks) {
  // Two realms hold every tile: the match plays on past its winner.
  TickingRig r(part2_field(40, 20, 30));
  r.match.playing_on = true;
  const PickshotFrame f = part3_scene("foundry-ghost", 10.5f, 10.5f, r.rig, 1);
  ASSERT_EQ(r.rig.fault, std::nullopt);
  ASSERT_EQ(f.kind, FrameKind::Staged);
  ASSERT_TRUE(r.hud.hovered_tile);
  EXPECT_EQ(f, staged_at(40, *r.hud.hovered_tile, 55.0f));
  EXPECT_EQ(r.rig.placing, std::optional(sim::UnitKind::Airport));
  EXPECT_EQ(r.rig.selection, std::optional<std::optional<u32>>(std::optional<u32>{}));
  EXPECT_EQ(sim::foundry_tiles(r.match, 1).size(), 1u);
  EXPECT_TRUE(r.match.settings.no_bot_picks);
  EXPECT_FALSE(r.match.settings.instant_build);
  // Arms Works goes on a Factory raised two levels, which stays selected.
  TickingRig arms(part2_field(40, 20, 30));
  arms.match.playing_on = true;
  const PickshotFrame a = part3_scene("arms-cap", 10.5f, 10.5f, arms.rig, 1);
  ASSERT_EQ(arms.rig.fault, std::nullopt);
  ASSERT_EQ(a.kind, FrameKind::Staged);
  const std::optional<u32> factory = slot_on_tile(arms.match, tile_at(arms.match, 10, 10));
  ASSERT_TRUE(factory);
  EXPECT_EQ(a, staged_at(40, tile_at(arms.match, 10, 10), 55.0f));
  EXPECT_EQ(structure_level(arms.match.units[*factory]), 3u);
  EXPECT_TRUE(sim::part3_pick_live(arms.match, tile_at(arms.match, 10, 10), sim::PickKind::ArmsWorks));
  EXPECT_EQ(arms.rig.selection, std::optional<std::optional<u32>>(factory));
}

// ---- the trench scenes

TEST(TrenchScenes, OtherNamesAndNoRoom) {
  for (const std::string_view state : {"Chain", "chain-", "tiers", "water"}) {
    CountingRig r(sam_strip(20, 10));
    EXPECT_EQ(stage_trench(state, 9.5f, 0.5f, r.rig, 1), not_mine()) << state;
    EXPECT_EQ(r.match.players[1].gold, GOLD_FLOOR) << state;
    EXPECT_TRUE(r.said.lines.empty()) << state;
  }
  // A bordering realm without a start still counts; twenty columns hold no chain.
  CountingRig r(two_realms(20, 1, 10));
  EXPECT_EQ(stage_trench("cut", 9.5f, 0.5f, r.rig, 1), failed());
  EXPECT_THAT(r.said.lines, ::testing::ElementsAre("--picks-demo: no room for a chain of three inland from any border"));
  EXPECT_EQ(r.ticks, 0u);
  EXPECT_EQ(r.match.players[1].gold, GOLD_FLOOR);
  EXPECT_THAT(chain_rivals(r.match, 1, std::nullopt), ::testing::ElementsAre(2));
  EXPECT_THAT(chain_rivals(r.match, 1, u16{2}), ::testing::ElementsAre());
}

TEST(TrenchScenes, TheChainPlanRunsInlandFromTheBorder) {
  // One row: only the westward heading finds its three boxes, 40 tiles apart.
  const sim::Match m = sam_strip(128, 100);
  const auto [score, chain] = plan_post_chain(m, 1, 2, 99.5f, 0.5f, 3);
  ASSERT_TRUE(chain);
  EXPECT_THAT(*chain, ::testing::ElementsAre(92, 52, 12));
  EXPECT_FLOAT_EQ(score, 1048.0f);
  EXPECT_EQ(plan_post_chain(m, 1, 2, 99.5f, 0.5f, 4).second, std::nullopt);
}

// A channel of water across rows 1 and 2 at columns 30 to 33, the sea on row 0;
// realm 1 holds only the given tiles of row 1.
sim::Match channel(std::initializer_list<u32> columns) {
  sim::Match m = hand_built_match(64, 3, 1);
  sim::TileMap map = *m.map;
  map.land_labels.assign(map.tile_count(), 0);
  for (u32 t = 0; t < map.tile_count(); ++t) {
    const u32 x = map.x_of(t), y = map.y_of(t);
    const bool land = y > 0 && (x < 30 || x > 33);
    map.terrain[t] = static_cast<u8>(land ? map.terrain[t] | sim::LAND_BIT : map.terrain[t] & ~sim::LAND_BIT);
    if (land) map.land_labels[t] = x < 30 ? 1 : 2;
  }
  m.map = std::make_shared<const sim::TileMap>(std::move(map));
  for (const u32 x : columns) give_tile(m, tile_at(m, x, 1), 1);
  m.players[1].gold = GOLD_FLOOR;
  sim::rebuild_borders(m);
  return m;
}

TEST(TrenchScenes, WaterGapPairs) {
  // Whole tiles of one colour on a row: 26 and 40 apart taken, 24 and 42 not;
  // water 10% of the way in refused; a tile of the other colour is no site.
  struct Case {
    u32 a, b;
    bool found;
  };
  const Case cases[] = {{17, 43, true}, {17, 41, false}, {11, 51, true}, {9, 51, false}, {27, 53, false}, {17, 44, false}};
  for (const Case& c : cases) {
    const sim::Match m = channel({c.a, c.b});
    const std::optional<WaterGapPair> p = find_water_gap_pair(m, 1, 30.0f, 1.0f);
    EXPECT_EQ(p.has_value(), c.found) << c.a << "-" << c.b;
    if (p) {
      EXPECT_EQ(p->a, tile_at(m, c.a, 1)) << c.a << "-" << c.b;
    }
  }
  const sim::Match m = channel({17, 43});
  EXPECT_THAT(water_steps(m, tile_at(m, 17, 1), tile_at(m, 43, 1)), ::testing::ElementsAre(13, 14, 15, 16));
  EXPECT_TRUE(water_within(*m.map, tile_at(m, 5, 2), 2));
  EXPECT_FALSE(water_within(*m.map, tile_at(m, 5, 2), 1));
  EXPECT_THAT(water_post_sites(m, 1, 30.0f, 1.0f), ::testing::ElementsAre(tile_at(m, 17, 1), tile_at(m, 43, 1)));
  // Across regions beats a nearer pair of one region: (43, 1) is labelled as
  // the west's land, so (17, 1)-(43, 1) lies in one region.
  sim::Match both = channel({17, 43, 3, 41});
  sim::TileMap labelled = *both.map;
  labelled.land_labels[tile_at(both, 43, 1)] = 1;
  both.map = std::make_shared<const sim::TileMap>(std::move(labelled));
  const std::optional<WaterGapPair> p = find_water_gap_pair(both, 1, 41.0f, 1.0f);
  EXPECT_EQ(p, (WaterGapPair{false, 38.0f, tile_at(both, 3, 1), tile_at(both, 41, 1)}));
}

// When each frame of the warning shot may be drawn: the shell in flight, the
// held ship 5 ticks apart from the hit, the take.
TEST(PickshotKit, TheWarningWatchFrames) {
  sim::Match m = hand_built_match(8, 8, 2);
  using sim::UnitData;
  const u32 merchant = sim::create_unit(m, sim::UnitKind::TradeShip, 2, tile_at(m, 6, 3), UnitData{UnitData::TradeShip{}});
  const u32 warship = sim::create_unit(m, sim::UnitKind::Warship, 1, tile_at(m, 2, 3),
                                       UnitData{UnitData::Warship{.target = merchant}});
  const auto hold = [&](u32 until) { m.units[merchant].data.get_if<UnitData::TradeShip>()->held_until = until; };
  // A watch that starts late, the ship already held: the first frame does not wait for a shot it missed.
  hold(160);
  WarningWatch late = *start_warning_watch("warning-shot", m, u16{1});
  EXPECT_EQ(late.frames, 3u);
  EXPECT_TRUE(warning_frame_ready(late, 1, m));
  hold(0);

  WarningWatch w = *start_warning_watch("warning-shot", m, u16{1});
  w.frames = 5;
  EXPECT_FALSE(warning_frame_ready(w, 1, m)) << "no shell yet";
  EXPECT_FALSE(warning_frame_ready(w, 2, m));
  sim::create_unit(m, sim::UnitKind::Shell, 1, tile_at(m, 3, 3),
                   UnitData{UnitData::Shell{.target = merchant, .from = warship}});
  struct Case {
    u32 tick, held_until;
    u32 frame;
    bool ready;
  };
  // The shell is seen at 40; the hold until 160 puts the hit at 100; the last
  // frame waits for the take.
  const Case cases[] = {
      {40, 0, 1, false},    {42, 0, 1, false},    {43, 0, 1, true},    {43, 0, 2, false},
      {104, 160, 2, false}, {105, 160, 2, true},  {114, 160, 4, false}, {115, 160, 4, true},
      {500, 160, 5, false},
  };
  for (const Case& c : cases) {
    m.tick = c.tick;
    hold(c.held_until);
    EXPECT_EQ(warning_frame_ready(w, c.frame, m), c.ready) << "frame " << c.frame << " at t" << c.tick;
  }
  EXPECT_EQ(w.shot, 40u);
  EXPECT_EQ(w.hit, 100u);
  EXPECT_FALSE(warning_frame_ready(late, 3, m));
  m.units[merchant].owner = 1;
  EXPECT_TRUE(warning_frame_ready(w, 5, m)) << "taken";
  EXPECT_TRUE(warning_frame_ready(late, 3, m)) << "taken, for a watch that started late";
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

// ---- the research moments

u32 bits(std::initializer_list<sim::TechId> list) {
  u32 b = 0;
  for (const sim::TechId t : list) b |= 1u << static_cast<u32>(t);
  return b;
}

TEST(ResearchScenes, TheTwoOptionsRead) {
  struct ChoiceCase {
    std::string_view text;
    std::string refusal;  // empty: read
    sim::UnitKind building = sim::UnitKind::City;
    std::optional<u64> pick = std::nullopt;
  };
  const ChoiceCase choices[] = {
      {"SAM:pick=1", "", sim::UnitKind::SamLauncher, 1},
      {"sam:pick=1", "", sim::UnitKind::SamLauncher, 1},
      {"sam:Pick=1", "--research-choice: no option Pick"},
      {"city:pick", "--research-choice: pick needs a number, as pick=0.5"},
      {"city:hold=abc", "--research-choice: hold: invalid float literal"},
      {"city:pick=7", "", sim::UnitKind::City, 7},
      {"city:pick=-1", "", sim::UnitKind::City, 0},
      {"Defence:pick=1e30", "", sim::UnitKind::DefensePost, std::numeric_limits<u64>::max()},
      {"", "--research-choice: no building ; try city, factory, port, airport, post, sam, silo or lab"},
      {"Tower:pick=1", "--research-choice: no building tower; try city, factory, port, airport, post, sam, silo or lab"},
  };
  for (const ChoiceCase& c : choices) {
    const Result<ResearchChoiceAsk> r = parse_research_choice(c.text);
    if (!c.refusal.empty()) {
      ASSERT_FALSE(r) << c.text;
      EXPECT_EQ(r.error().message(), c.refusal);
      continue;
    }
    ASSERT_TRUE(r) << c.text << ": " << r.error().message();
    EXPECT_EQ(r->building, c.building) << c.text;
    EXPECT_EQ(r->pick, c.pick) << c.text;
    EXPECT_EQ(r->deal, 0.8) << c.text;
  }
  const Result<ResearchChoiceAsk> lab = parse_research_choice("laboratory:tip:hold=2:jet=no");
  ASSERT_TRUE(lab);
  EXPECT_TRUE(lab->laboratory && lab->tip && lab->card && lab->jet);
  EXPECT_EQ(lab->hold, std::optional<f64>(2.0));

  struct StateCase {
    std::string_view text;
    std::string refusal;
    ResearchMoment kind = ResearchMoment::MockUp;
    u8 pin = sim::NO_BYTE;
  };
  const StateCase states[] = {
      {"MockUp:pin=Satellites", "", ResearchMoment::MockUp, 5},
      {"queue3:pin=jet age", "", ResearchMoment::Queue3, 7},
      {"late:pin=Jet-Age:pin=7", "", ResearchMoment::Late, 7},
      // Only letters and digits count, of any script: a dash or a dot beyond
      // ASCII is dropped, a letter beyond ASCII stays and matches nothing.
      {"late:pin=Jet\u2013Age", "", ResearchMoment::Late, 7},
      {"late:pin=Jet\u00b7Age", "", ResearchMoment::Late, 7},
      {"late:pin=J\u00e9tAge", "--research-state: no project J\u00e9tAge"},
      {"start:pin=13:armed=yes:shut", "", ResearchMoment::Start, 13},
      {"mockup:gold", "--research-state: gold needs a number, as gold=150000"},
      {"mockup:gold=", "--research-state: gold: cannot parse float from empty string"},
      {"late:pin", "--research-state: pin needs a project, as pin=Rocketry"},
      {"late:done=Nope", "--research-state: no project Nope"},
      {"late:Pin=5", "--research-state: no option Pin"},
      {"Later", "--research-state: no state later; try mockup, late, sandbox, reserve, start, labs or queue3"},
  };
  for (const StateCase& c : states) {
    const Result<ResearchStateSpec> r = parse_research_state(c.text);
    if (!c.refusal.empty()) {
      ASSERT_FALSE(r) << c.text;
      EXPECT_EQ(r.error().message(), c.refusal);
      continue;
    }
    ASSERT_TRUE(r) << c.text << ": " << r.error().message();
    EXPECT_EQ(r->kind, c.kind) << c.text;
    EXPECT_EQ(r->pin, c.pin) << c.text;
  }
}

TEST(ResearchScenes, PreparedResearchMoments) {
  using T = sim::TechId;
  const u32 mockup = bits({T::Enrichment, T::Rocketry, T::Logistics, T::Engineering});
  struct Case {
    std::string_view text;
    u32 research;
    u8 current;
    std::vector<u8> queue;
    f64 gold;
    u8 open_sheet;
  };
  const u8 sat = static_cast<u8>(T::Satellites);
  const Case cases[] = {
      {"mockup:pin=Satellites", mockup, sat, {static_cast<u8>(T::Fortification)}, 2'000'000.0, 2},
      {"queue3:shut", mockup, sat, {10, 11, 4}, 2'000'000.0, 0},
      {"reserve:gold=5", bits({T::Engineering, T::Rocketry, T::Aviation}), sim::NO_BYTE, {}, 5.0, 2},
      {"labs:done=Heritage", bits({T::Heritage}), sim::NO_BYTE, {}, 2'000'000.0, 2},
      {"late", (1u << 16) - 1, sim::NO_BYTE, {}, GOLD_FLOOR, 2},
      // The realm as the match left it.
      {"start:gold=7", bits({T::Aviation}), 3, {1}, 7.0, 2},
  };
  for (const Case& c : cases) {
    CountingRig r(two_realms(8, 8, 4));
    r.match.realm_rules[1].research = bits({T::Aviation, T::JetAge});
    if (c.text.starts_with("start")) r.match.realm_rules[1] = {.research = bits({T::Aviation}), .current = 3, .queue = {1}};
    std::optional<u16> local = u16{1};
    stage_research_state(c.text, r.rig, local);
    const sim::RealmRules& rules = r.match.realm_rules[1];
    EXPECT_EQ(rules.research, c.research) << c.text;
    EXPECT_EQ(rules.current, c.current) << c.text;
    EXPECT_EQ(rules.queue, c.queue) << c.text;
    EXPECT_EQ(rules.progress, c.current == sat ? 600u : 0u) << c.text;
    EXPECT_EQ(r.match.players[1].gold, c.gold) << c.text;
    EXPECT_EQ(r.hud.open_sheet, c.open_sheet) << c.text;
    EXPECT_TRUE(r.match.settings.no_bot_picks) << c.text;
    EXPECT_THAT(r.said.lines, ::testing::IsEmpty()) << c.text;
  }
  // The pin armed and a project hovered for good; a finished project waits as one new.
  CountingRig r(two_realms(8, 8, 4));
  std::optional<u16> local = u16{1};
  stage_research_state("labs:pin=Satellites:armed:hover=Mirv:done=Heritage", r.rig, local);
  EXPECT_EQ(r.hud.research.selected, 5);
  EXPECT_EQ(r.hud.research.confirm, 5);
  EXPECT_EQ(r.hud.research.sticky, static_cast<i8>(T::Mirv));
  EXPECT_EQ(r.hud.research.fresh, bits({T::Heritage}));
  stage_research_state("sandbox", r.rig, local);
  EXPECT_TRUE(r.match.settings.instant_research);
  // A refusal stages nothing and seats no one.
  CountingRig none(hand_built_match(4, 4, 0));
  std::optional<u16> nobody;
  stage_research_state("mockup:gold=x", none.rig, nobody);
  stage_research_state("mockup", none.rig, nobody);
  EXPECT_THAT(none.said.lines, ::testing::ElementsAre("--research-state: gold: invalid float literal",
                                                      "--research-state: no realm to seat"));
}

TEST(ResearchScenes, TheChoiceStageAndTheCard) {
  struct Case {
    std::string_view text;
    std::optional<u8> selected;
    bool locked;
    std::optional<f32> hold;  // the hold bar held at
    bool stamped;
    u8 fixed_path = sim::NO_BYTE;  // the City's path the realm fixed (slot in its three)
  };
  const Case cases[] = {
      {"city:pick=1", 1, false, std::nullopt, false},
      {"city:pick=7", std::nullopt, false, std::nullopt, false},
      {"city:pick=-1", 0, false, std::nullopt, false},
      {"city:stamp=0.3", 0, false, std::nullopt, true},
      {"city:hold=2", std::nullopt, false, 1.0f, false},
      {"city:stamp=0.3:scout:hold=0.5", std::nullopt, true, std::nullopt, false, 0},
      {"city:pick=7:scout", std::nullopt, true, std::nullopt, false, 2},
  };
  for (const Case& c : cases) {
    TickingRig r(two_realms(16, 8, 8));
    std::optional<u16> local = u16{1};
    EXPECT_EQ(stage_research_choice(c.text, r.rig, local), std::nullopt) << c.text;
    EXPECT_THAT(r.said.lines, ::testing::ElementsAre("--research-choice City: the stage is open")) << c.text;
    EXPECT_TRUE(sim::has_research(r.match, 1, sim::TechId::Engineering)) << c.text;
    EXPECT_EQ(r.match.players[1].gold >= GOLD_FLOOR, true) << c.text;
    EXPECT_EQ(r.hud.open_sheet, 2) << c.text;
    ASSERT_TRUE(r.hud.path_choice) << c.text;
    const hud::ChoiceOverlay& stage = *r.hud.path_choice;
    EXPECT_EQ(stage.selected, c.selected) << c.text;
    EXPECT_EQ(stage.locked, c.locked) << c.text;
    EXPECT_EQ(stage.hold.fixed ? std::optional(stage.hold.fixed_value) : std::nullopt, c.hold) << c.text;
    ASSERT_TRUE(stage.staged) << c.text;
    EXPECT_EQ(stage.staged->pending, c.stamped) << c.text;
    EXPECT_EQ(stage.staged->clock, 0.8) << c.text;
    EXPECT_EQ(stage.staged->hold, c.text == "city:hold=2" ? std::optional<f64>(2.0)
                                  : c.text.find("hold=0.5") != std::string_view::npos ? std::optional<f64>(0.5)
                                                                                     : std::nullopt)
        << "the hold as asked, " << c.text;
    EXPECT_EQ(stage.staged->pick.has_value(), c.text.find("pick=") != std::string_view::npos) << c.text;
    EXPECT_EQ(r.hud.research.fresh, 0u) << "the screen opened afresh, " << c.text;
    const u8 fixed = sim::realm_pick_choice(r.match, 1, sim::UnitKind::City);
    const std::array<u8, 3> paths = sim::kind_picks_in_match(r.match, sim::UnitKind::City);
    EXPECT_EQ(fixed, c.fixed_path == sim::NO_BYTE ? sim::NO_BYTE : paths[c.fixed_path]) << c.text;
  }
  // Late teaches everything whatever the building; lab gives a project of the seat's own.
  TickingRig late(two_realms(16, 8, 8));
  std::optional<u16> local = u16{1};
  stage_research_choice("factory:late:jet", late.rig, local);
  EXPECT_EQ(late.match.realm_rules[1].research, (1u << 16) - 1);
  TickingRig lab(two_realms(16, 8, 8));
  stage_research_choice("lab", lab.rig, local);
  EXPECT_TRUE(sim::has_research(lab.match, 1, sim::TechId::Engineering));
  EXPECT_GT(sim::own_research_count(lab.match, 1), 0u);

  // The card: a City built at the middle of the seat's land and selected,
  // framed at 90; a seat without land has none and no room for one.
  TickingRig card(two_realms(16, 8, 8));
  const std::optional<SceneFocus> focus = stage_research_choice("city:card", card.rig, local);
  ASSERT_TRUE(card.rig.selection);
  ASSERT_TRUE(focus);
  const sim::Unit& city = card.match.units.at(**card.rig.selection);
  EXPECT_EQ(city.kind, sim::UnitKind::City);
  EXPECT_EQ(focus->distance, 90.0f);
  ASSERT_EQ(card.said.lines.size(), 1u);
  EXPECT_THAT(card.said.lines[0], ::testing::StartsWith(fmt::format(
                                      "--research-choice City: the seat's on tile {} selected: ", city.tile)));
  EXPECT_EQ(card.hud.open_sheet, 0);
  EXPECT_EQ(card.hud.forced_tooltip_kind, 255);
  // With the tip the build bar holds the City's tooltip open; nothing more is said.
  TickingRig tip(two_realms(16, 8, 8));
  ASSERT_TRUE(stage_research_choice("city:tip", tip.rig, local));
  EXPECT_EQ(tip.hud.forced_tooltip_kind, static_cast<u8>(sim::UnitKind::City));
  EXPECT_EQ(tip.said.lines.size(), 1u);
  TickingRig bare(hand_built_match(8, 8, 1));
  EXPECT_EQ(stage_research_choice("city:card", bare.rig, local), std::nullopt);
  EXPECT_THAT(bare.said.lines, ::testing::ElementsAre("--research-choice City: the seat has none and no room for one"));
  // Blink with room for one building only: that one placed, the path fixed,
  // the blink asked for, framed at 60; the other realm's one does not blink.
  TickingRig blink(two_realms(16, 8, 8));
  blink.match.players[2].gold = GOLD_FLOOR;  // the other realm pays for its own
  const std::optional<SceneFocus> blinked = stage_research_choice("city:blink", blink.rig, local);
  ASSERT_TRUE(blinked);
  EXPECT_EQ(blinked->distance, 60.0f);
  EXPECT_EQ(blink.rig.blink, std::optional(std::pair<u16, sim::UnitKind>{1, sim::UnitKind::City}));
  EXPECT_EQ(sim::realm_pick_choice(blink.match, 1, sim::UnitKind::City),
            sim::kind_picks_in_match(blink.match, sim::UnitKind::City)[0]);
  ASSERT_EQ(blink.said.lines.size(), 2u);
  EXPECT_THAT(blink.said.lines[0], ::testing::StartsWith("--research-choice: another realm's City on tile "));
  EXPECT_EQ(blink.said.lines[1], "--research-choice City: 1 of the seat's on the map told to blink");
  // Refusals: the parse's line, and no seat.
  TickingRig none(hand_built_match(4, 4, 0));
  std::optional<u16> nobody;
  stage_research_choice("city:Pick=1", none.rig, nobody);
  stage_research_choice("city", none.rig, nobody);
  EXPECT_THAT(none.said.lines, ::testing::ElementsAre("--research-choice: no option Pick",
                                                      "--research-choice: no realm to seat"));
}

TEST(ResearchScenes, TheHeritageOfASeatWithoutCulture) {
  CountingRig r(two_realms(8, 8, 4));
  learn_seat_heritage(r.rig, 1);
  learn_seat_heritage(r.rig, 9);
  EXPECT_THAT(r.said.lines, ::testing::Each("the seat's Heritage: the seat has no culture (--cultures on --culture NAME)"));
  r.match.players[1].culture = sim::Culture::Egypt;
  r.said.lines.clear();
  learn_seat_heritage(r.rig, 1);
  learn_seat_heritage(r.rig, 1);
  ASSERT_EQ(r.said.lines.size(), 2u);
  EXPECT_EQ(r.said.lines[0], r.said.lines[1]);
  EXPECT_THAT(r.said.lines[0], ::testing::EndsWith(": known"));
}

TEST(MessageDemos, TheResearchChipOfTheBar) {
  using T = sim::TechId;
  struct Case {
    std::string_view name;
    sim::RealmRules before;
    u8 current;
    std::vector<u8> queue;
    u32 progress;
  };
  const u32 all_but_heritage = ((1u << 16) - 1) & ~bits({T::Heritage});
  const u32 tier_one_but_enrichment = bits({T::Rocketry, T::Aviation, T::Logistics, T::Engineering, T::WarningShots});
  const Case cases[] = {
      {"learning nothing", {}, 0, {1, 2}, 360},
      {"learning Aviation", {.progress = 123, .current = 2, .queue = {9}}, 2, {0, 1}, 123},
      {"a prerequisite queued first", {.research = tier_one_but_enrichment}, 0, {4, 5}, 360},
      {"knowing all but Heritage, idle", {.research = all_but_heritage, .queue = {3}}, sim::NO_BYTE, {}, 0},
  };
  for (const Case& c : cases) {
    CountingRig r(two_realms(8, 8, 4));
    r.match.realm_rules[1] = c.before;
    r.match.players[1].gold = 77.0;
    std::optional<u16> local = u16{1};
    stage_bar_research(r.rig, local);
    const sim::RealmRules& rules = r.match.realm_rules[1];
    EXPECT_EQ(rules.current, c.current) << c.name;
    EXPECT_EQ(rules.queue, c.queue) << c.name;
    EXPECT_EQ(rules.progress, c.progress) << c.name;
    EXPECT_EQ(r.match.players[1].gold, 77.0) << c.name;
  }
}

// ---- the diplomacy scenes

// Nations 1 to n on a strip, each starting at column 3 × (id − 1) with no land
// but the seat's, which holds columns 0 and 1.
sim::Match nations_strip(u16 n) {
  sim::Match m = hand_built_match(3 * n, 2, n);
  for (u16 r = 1; r <= n; ++r) {
    m.players[r].kind = sim::RealmKind::Nation;
    m.players[r].start = tile_at(m, 3u * (r - 1u), 0);
  }
  for (u32 y = 0; y < 2; ++y)
    for (u32 x = 0; x < 2; ++x) give_tile(m, tile_at(m, x, y), 1);
  return m;
}

TEST(DiplomacyScenes, SeatAndCast) {
  const auto report = [](std::string_view role, std::string_view name) {
    return fmt::format("{}: {} (allied false, at war false, traitor false, embargoed false, asked false)", role, name);
  };
  struct Case {
    std::string_view name;
    u16 nations;
    std::string word;
    std::vector<std::string> lines;
    std::optional<u16> subject;
  };
  const Case cases[] = {
      {"three nations cast an ally and an embargo only", 3, "ally",
       {"--demo-diplo: R1 seated at (0, 0); []", report("ally", "R2"), report("embargo", "R3"), "asking the seat: {}"}, 2},
      {"incoming with fewer than five in the list", 4, "incoming",
       {"--demo-diplo: R1 seated at (0, 0); []", report("ally", "R2"), report("asked", "R4"), report("embargo", "R3"),
        "asking the seat: {}"}, std::nullopt},
      {"outcomes reports no rows", 4, "outcomes", {"--demo-diplo: R1 seated at (0, 0); []"}, std::nullopt},
  };
  for (const Case& c : cases) {
    RecordingRig r(nations_strip(c.nations));
    std::optional<u16> local = u16{1};
    EXPECT_EQ(stage_diplomacy(c.word, r.rig, local, {}), c.subject) << c.name;
    EXPECT_EQ(r.said.lines, c.lines) << c.name;
    EXPECT_EQ(r.match.players[1].kind, sim::RealmKind::Player) << c.name;
  }
  // A tribe as local realm is passed over for the largest nation; realms
  // switches the "Only yours" filter on.
  RecordingRig tribe(nations_strip(3));
  tribe.match.players[3].kind = sim::RealmKind::Tribe;
  tribe.hud.realms_only_yours = false;
  std::optional<u16> local = u16{3};
  EXPECT_EQ(stage_diplomacy("realms", tribe.rig, local, {}), std::nullopt);
  EXPECT_EQ(local, std::optional<u16>(1));
  EXPECT_TRUE(tribe.hud.realms_only_yours);
  // No nation and no local realm: nothing staged, no tick.
  RecordingRig none(hand_built_match(4, 2, 1));
  std::optional<u16> nobody;
  EXPECT_EQ(stage_diplomacy("ally", none.rig, nobody, {}), std::nullopt);
  EXPECT_THAT(none.said.lines, ::testing::ElementsAre("--demo-diplo: no realm to seat"));
  EXPECT_EQ(none.match.tick, 0u);
}

TEST(DiplomacyScenes, TheTraitorNeedsAPartner) {
  // The seat and eight others: the 8th is cast as traitor but has no partner.
  RecordingRig eight(nations_strip(9));
  std::optional<u16> local = u16{1};
  stage_diplomacy("traitor", eight.rig, local, {});
  EXPECT_THAT(eight.said.lines, ::testing::Contains(::testing::StartsWith("traitor: R9 (")));
  EXPECT_FALSE(std::ranges::any_of(eight.given, [](const sim::Intent& i) { return i.player == 9; }));
  RecordingRig nine(nations_strip(10));
  EXPECT_EQ(stage_diplomacy("traitor", nine.rig, local, {}), std::optional<u16>(9));
  EXPECT_TRUE(nine.gave(9, sim::Action::RequestAlliance{10}));
  EXPECT_TRUE(nine.gave(9, sim::Action::BreakAlliance{10}));
  // The ally is given gold, the asked one a request, the embargo switched on.
  EXPECT_TRUE(nine.gave(1, sim::Action::DonateGold{2, 50'000.0}));
  EXPECT_TRUE(nine.gave(1, sim::Action::RequestAlliance{4}));
  EXPECT_TRUE(nine.gave(1, sim::Action::Embargo{3, true}));
  // A neighbour at war is taken out of the list first and marked.
  RecordingRig war(nations_strip(3));
  give_tile(war.match, tile_at(war.match, 2, 1), 3);
  EXPECT_EQ(stage_diplomacy("war", war.rig, local, {}), std::optional<u16>(3));
  EXPECT_TRUE(war.gave(1, sim::Action::Attack{tile_at(war.match, 2, 1)}));
  EXPECT_THAT(war.hud.marked_realms, ::testing::ElementsAre(3));
  EXPECT_TRUE(war.gave(1, sim::Action::RequestAlliance{2}));
}

}  // namespace
}  // namespace wq::app
