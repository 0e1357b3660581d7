// The world view of a match on a real renderer (SDL's offscreen driver): its
// construction, its frame step with the tick's events, and the upkeep of the
// flag map, the Atlantis rise, the latitudes and the graphics.
#include "wq_view/view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "wq_render/testing/gl_test_context.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/step.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_view/arrivals.h"

namespace wq::view {
namespace {

namespace ev = sim::events;
using sim::testing::hand_built_match;

class ViewTest : public render::test::GpuTest {
 protected:
  View view_of(const sim::Match& m) {
    return new_view(render::create_renderer(gpu_, render::gpu::TextureFormat::Rgba8UnormSrgb), m);
  }
  // One digested tick: the match's tick moves on and the view takes in the events.
  void tick(View& v, sim::Match& m, f32 now, std::vector<sim::Event> events, u32 ticks = 1) {
    m.tick += ticks;
    advance_view(v, m, now, events, false, {}, {});
  }
};

TEST_F(ViewTest, APlainMatchHasNoNeighboursViewNoRiseAndAPaletteByRealm) {
  sim::Match m = hand_built_match(96, 64, 3);
  View v = view_of(m);
  EXPECT_FALSE(v.atlantis);
  EXPECT_EQ(v.neighbours.count, 0u);
  EXPECT_FALSE(v.neighbours.outline);
  EXPECT_TRUE(v.neighbours.labels.empty());
  ASSERT_TRUE(v.renderer);
  ASSERT_TRUE(v.gpu().map);
  EXPECT_EQ(v.gpu().map->width, 96u);
  // The minimap is made with the view; the flag map's first upload is done.
  EXPECT_EQ(v.minimap_version, 1u);
  EXPECT_FALSE(update_flag_map(v, m)) << "nothing left to upload";
  std::vector<u8> copy;
  EXPECT_EQ(effective_terrain(m, copy).data(), m.map->terrain.data()) << "no island rose: the map's own bytes";
  EXPECT_TRUE(copy.empty());

  const std::vector<std::array<f32, 4>> palette = realm_palette(m);
  ASSERT_EQ(palette.size(), 4u);
  EXPECT_EQ(palette[0], (std::array<f32, 4>{}));
  EXPECT_EQ(palette[2], ui::realm_colour(m.players[2]));

  const render::Renderer r = take_renderer(v);
  EXPECT_FALSE(v.renderer) << "the view is going: the renderer went back";
  EXPECT_TRUE(r.map);
}

TEST_F(ViewTest, AMatchOfManyRealmsFillsThePaletteItHas) {
  sim::Match m = hand_built_match(64, 48, 1100);
  EXPECT_EQ(realm_palette(m).size(), 1101u);
  View v = view_of(m);  // the renderer keeps the first 1024 entries
  EXPECT_TRUE(v.renderer);
}

TEST_F(ViewTest, TheRealmTileListIsKeptWhileItsCountStands) {
  sim::Match m = hand_built_match(64, 48, 2);
  for (u32 t = 0; t < m.map->tile_count(); ++t)
    if (m.map->is_land(t) && t % 2 == 0) sim::testing::give_tile(m, t, 1);
  View v = view_of(m);
  EXPECT_FALSE(v.realm_tiles) << "none at start";
  set_realm_tiles(v, m, true, 1);
  ASSERT_TRUE(v.realm_tiles);
  const std::vector<u32> first = v.realm_tiles->tiles;
  EXPECT_EQ(first.size(), m.players[1].tiles);
  EXPECT_TRUE(std::ranges::is_sorted(first));
  // Another tile of the same count: the first list stays.
  m.tile_owner[first[0]] = 0;
  m.tile_owner[first[0] + 1] = 1;
  set_realm_tiles(v, m, true, 1);
  EXPECT_EQ(v.realm_tiles->tiles, first);
  // Another realm: the list is made again.
  set_realm_tiles(v, m, true, 2);
  EXPECT_EQ(v.realm_tiles->realm, 2);
  EXPECT_TRUE(v.realm_tiles->tiles.empty());
  set_realm_tiles(v, m, false, 1);
  EXPECT_FALSE(v.realm_tiles);
}

TEST_F(ViewTest, FlagTilesAreMarkedFromTheRealmListWhenThereIsOne) {
  sim::Match m = hand_built_match(64, 48, 2);
  u32 land = 0;
  while (!m.map->is_land(land) || land / 64 == 40) ++land;
  sim::testing::give_tile(m, land, 1);
  View v = view_of(m);
  const u32 caller[] = {40 * 64 + 40};
  v.flag_map.dirty_flags.clear();
  mark_flag_tiles(v, caller);
  EXPECT_TRUE(v.flag_map.dirty_flags.marked(40, 1)) << "no list: the caller's tiles";
  v.flag_map.dirty_flags.clear();
  set_realm_tiles(v, m, true, 1);
  mark_flag_tiles(v, caller);
  EXPECT_TRUE(v.flag_map.dirty_flags.marked(land / 64, (land % 64) / FLAG_BLOCK)) << "the realm's one tile";
  EXPECT_FALSE(v.flag_map.dirty_flags.marked(40, 1)) << "the list stands in for the caller's tiles";
  v.flag_map.dirty_flags.clear();
  set_realm_tiles(v, m, false, 1);
  const u32 off_map[] = {64 * 48 + 3};
  mark_flag_tiles(v, off_map);
  EXPECT_FALSE(v.flag_map.dirty_flags.any) << "a tile past the map is skipped";
}

TEST_F(ViewTest, AHighlightUploadsOnceAndOnlyWhenItChanges) {
  sim::Match m = hand_built_match(64, 48, 2);
  View v = view_of(m);
  EXPECT_FALSE(set_flag_highlight(v, m, false, 0)) << "no highlight to clear";
  EXPECT_TRUE(set_flag_highlight(v, m, true, 2));
  EXPECT_EQ(v.flag_map.selected, std::optional<u16>(2));
  EXPECT_FALSE(set_flag_highlight(v, m, true, 2)) << "the realm already highlighted";
  EXPECT_TRUE(set_flag_highlight(v, m, false, 0));
  EXPECT_FALSE(v.highlight);
}

TEST_F(ViewTest, BlastsLastTwentySecondsAndTwoHundredTicksAndOneANuke) {
  sim::Match m = hand_built_match(64, 48, 2);
  View v = view_of(m);
  v.real_time_ageing = true;
  // A charge blown on the tile of a nuke's explosion in the same tick adds no second blast.
  tick(v, m, 0.0f, {ev::NukeExploded{.owner = 1, .tile = 100, .radius = 12}, ev::ChargeBlown{.tile = 100},
                    ev::ChargeBlown{.tile = 200}});
  ASSERT_EQ(v.blasts.size(), 2u);
  EXPECT_EQ(v.blasts[0].size, 12.0f);
  EXPECT_EQ(v.blasts[1].size, 20.0f);
  EXPECT_EQ(v.camera_impulses.size(), 2u);
  // Without a digested tick nothing is dropped, however old.
  update_fronts_view(v, m, 500.0f, 300.0f, 1.0f);
  EXPECT_EQ(v.blasts.size(), 2u);
  tick(v, m, 19.9f, {}, 199);
  EXPECT_EQ(v.blasts.size(), 2u) << "199 ticks and 19.9 s";
  tick(v, m, 19.95f, {});
  EXPECT_TRUE(v.blasts.empty()) << "200 ticks, even with real-time ageing";
  tick(v, m, 30.0f, {ev::ChargeBlown{.tile = 300}});
  tick(v, m, 50.1f, {});
  EXPECT_TRUE(v.blasts.empty()) << "20 s, whatever the ticks";
}

TEST_F(ViewTest, TradeFloatersGoToTheViewerOrToEveryoneWithoutOne) {
  sim::Match m = hand_built_match(64, 48, 3);
  View v = view_of(m);
  const std::vector<sim::Event> trades = {ev::TradeCompleted{.from = 1, .to = 2, .gold = 50, .tile = 70},
                                          ev::TradeCompleted{.from = 2, .to = 3, .gold = 80, .tile = 90}};
  tick(v, m, 1.0f, trades);
  EXPECT_EQ(v.floaters.size(), 2u) << "no viewer: every trade";
  v.floaters.clear();
  v.viewer = 3;
  tick(v, m, 1.1f, trades);
  ASSERT_EQ(v.floaters.size(), 1u);
  EXPECT_EQ(v.floaters[0].value, 80.0);
  EXPECT_FLOAT_EQ(v.floaters[0].x, 90 % 64 + 0.5f);
}

TEST_F(ViewTest, SinkingsAndGunfireKeepOnlyTheNewest) {
  sim::Match m = hand_built_match(64, 48, 2);
  View v = view_of(m);
  std::vector<sim::Event> sinkings, shots;
  for (u32 i = 0; i < 25; ++i) sinkings.push_back(ev::UnitDestroyed{.owner = 1, .kind = sim::UnitKind::Warship, .tile = i});
  for (u32 i = 0; i < 257; ++i) shots.push_back(ev::StrongholdFired{.owner = 1, .from = 5, .attack = i, .at = 6 + i});
  tick(v, m, 1.0f, sinkings);
  ASSERT_EQ(v.ship_sinkings.size(), 24u);
  EXPECT_FLOAT_EQ(v.ship_sinkings.front().x, 1.5f) << "the first sinking went";
  EXPECT_EQ(v.oil_slicks.size(), 24u);
  tick(v, m, 1.1f, shots);
  ASSERT_EQ(v.gunfire.size(), 256u);
  EXPECT_EQ(v.gunfire.front().identity, (1u * 0x9E3779B1u) ^ m.tick) << "the first shot went";
}

TEST_F(ViewTest, AttackCentroidsAndTheirLabels) {
  sim::Match m = hand_built_match(1000, 20, 3);
  sim::AttackState weak;
  weak.id = 1;
  weak.troops = 0.5;
  weak.front.insert(5u);
  sim::AttackState wide;
  wide.id = 2;
  wide.troops = 90;
  for (u32 x = 0; x < 500; ++x) wide.front.insert(2 * 1000 + x);
  m.attacks = {weak, wide};
  View v = view_of(m);
  tick(v, m, 1.0f, {});
  ASSERT_EQ(v.attack_centroids.size(), 1u) << "no centroid below one troop";
  const auto [x, z] = v.attack_fronts.at(2);
  EXPECT_FLOAT_EQ(x, 199.5f + 0.5f) << "the first 400 front tiles";
  EXPECT_FLOAT_EQ(z, 2.5f);

  // A front that moved less than 40 tiles is drawn between its two places; one
  // that jumped 40 or more is drawn where it is.
  m.attacks[1].front.clear();
  m.attacks[1].front.insert(2 * 1000 + 230);
  tick(v, m, 1.1f, {});
  update_fronts_view(v, m, 1.1f, 300.0f, 0.5f);
  ASSERT_EQ(v.front_labels.size(), 1u);
  EXPECT_FLOAT_EQ(v.front_labels[0].x, (200.0f + 230.5f) / 2);
  m.attacks[1].front.clear();
  m.attacks[1].front.insert(2 * 1000 + 600);
  tick(v, m, 1.2f, {});
  update_fronts_view(v, m, 1.2f, 300.0f, 0.5f);
  EXPECT_FLOAT_EQ(v.front_labels[0].x, 600.5f);
}

// A push of the viewer called off at the price of a quarter of its troops
// leaves "-25%" at its front for two seconds of game time; a free retreat, the
// push of another realm and a viewer's push still running leave none.
TEST_F(ViewTest, ARetreatThatCostsTroopsLeavesItsLossAtItsFront) {
  sim::Match m = hand_built_match(200, 20, 3);
  const auto push = [](u32 id, u16 attacker, u32 x) {
    sim::AttackState a;
    a.id = id;
    a.attacker = attacker;
    a.target = 2;
    a.troops = 100;
    a.front.insert(2 * 200 + x);
    return a;
  };
  m.attacks = {push(1, 1, 40), push(2, 3, 90), push(3, 1, 150)};
  View v = view_of(m);
  v.viewer = 1;
  tick(v, m, 1.0f, {});
  ASSERT_TRUE(v.loss_marks.empty());
  // Push 1 ends with a loss, push 3 runs on; realm 3 pays too, and a free
  // retreat costs nothing.
  m.attacks = {m.attacks[2]};
  tick(v, m, 1.1f,
       {ev::AttackEnded{.attacker = 1, .target = 2, .survivors = 75, .retreating = true, .lost = 25},
        ev::AttackEnded{.attacker = 3, .target = 2, .survivors = 75, .retreating = true, .lost = 25},
        ev::AttackEnded{.attacker = 1, .target = 0, .survivors = 50, .retreating = true}});
  ASSERT_EQ(v.loss_marks.size(), 1u);
  EXPECT_EQ(std::pair(v.loss_marks[0].x, v.loss_marks[0].z), std::pair(40.5f, 2.5f));
  EXPECT_FLOAT_EQ(v.loss_marks[0].fraction, 0.25f);
  tick(v, m, 2.0f, {}, 19);
  EXPECT_EQ(v.loss_marks.size(), 1u) << "1.9 s on";
  tick(v, m, 2.1f, {});
  EXPECT_TRUE(v.loss_marks.empty()) << "two seconds on";
  // A front the retreat emptied: the line where the two realms meet.
  sim::tile_owner_change(m, 2 * 200 + 100, 1);
  sim::tile_owner_change(m, 2 * 200 + 101, 2);
  m.attacks = {push(5, 1, 101)};
  m.attacks[0].front.clear();
  tick(v, m, 4.0f, {});
  m.attacks.clear();
  tick(v, m, 4.1f, {ev::AttackEnded{.attacker = 1, .target = 2, .survivors = 60, .retreating = true, .lost = 40}});
  ASSERT_EQ(v.loss_marks.size(), 1u);
  EXPECT_EQ(std::pair(v.loss_marks[0].x, v.loss_marks[0].z), std::pair(100.5f, 2.5f));
  EXPECT_FLOAT_EQ(v.loss_marks[0].fraction, 0.4f);
  v.loss_marks.clear();
  // A spectator's view keeps no loss.
  v.viewer.reset();
  m.attacks = {push(4, 1, 60)};
  tick(v, m, 3.0f, {});
  m.attacks.clear();
  tick(v, m, 3.1f, {ev::AttackEnded{.attacker = 1, .target = 2, .survivors = 75, .retreating = true, .lost = 25}});
  EXPECT_TRUE(v.loss_marks.empty());
}

// A realm's chat line rises over the centre of its land wherever the feed
// shows it: a line to everyone always, one to a realm only to that realm or to
// a realm at war with the speaker; a landless realm's line has no place. The
// newer line of a realm takes its older one's place, and a line stands 9.5 s of
// game time.
TEST_F(ViewTest, AChatLineRisesOverItsRealmsLandWhereTheFeedShowsIt) {
  sim::Match m = sim::testing::arms_match(60, 30, 3);
  sim::testing::claim_rect(m, 1, 0, 0, 29, 29);
  sim::testing::claim_rect(m, 2, 30, 0, 59, 29);
  View v = view_of(m);
  v.viewer = 1;
  tick(v, m, 0.0f, {});
  const auto land = std::find_if(v.realm_centroids.begin(), v.realm_centroids.end(),
                                 [](const RealmCentroid& c) { return c.realm == 2; });
  ASSERT_NE(land, v.realm_centroids.end());
  struct Case {
    const char* what;
    std::optional<u16> viewer;
    ev::Emote line;
    bool at_war = false;
    bool shown = false;
  };
  const Case cases[] = {
      {"to everyone", 1, {.player = 2, .text = "gg"}, false, true},
      {"to the viewer", 1, {.player = 2, .text = "hi", .to = 1}, false, true},
      {"to a third realm", 1, {.player = 2, .text = "psst", .to = 3}, false, false},
      {"to a third realm from a realm at war with the viewer", 1, {.player = 2, .text = "psst", .to = 3}, true, true},
      {"from a realm without land", 1, {.player = 3, .text = "hello"}, false, false},
      {"a spectator sees a line to everyone", std::nullopt, {.player = 2, .text = "gg"}, false, true},
      {"but not one to a realm", std::nullopt, {.player = 2, .text = "hi", .to = 1}, true, false},
  };
  for (const Case& k : cases) {
    v.rising_texts.clear();
    v.viewer = k.viewer;
    m.attacks.clear();
    if (k.at_war) {
      sim::AttackState a;
      a.id = 1;
      a.attacker = 2;
      a.target = 1;
      m.attacks.push_back(a);
    }
    tick(v, m, 1.0f, {k.line});
    if (!k.shown) {
      EXPECT_TRUE(v.rising_texts.empty()) << k.what;
      continue;
    }
    ASSERT_EQ(v.rising_texts.size(), 1u) << k.what;
    EXPECT_EQ(v.rising_texts[0].text, k.line.text) << k.what;
    EXPECT_EQ(std::pair(v.rising_texts[0].x, v.rising_texts[0].z), std::pair(land->x, land->z)) << k.what;
  }
  m.attacks.clear();
  v.viewer = 1;
  v.rising_texts.clear();
  tick(v, m, 1.0f, {ev::Emote{.player = 2, .text = "first"}, ev::Emote{.player = 1, .text = "mine"}});
  tick(v, m, 1.1f, {ev::Emote{.player = 2, .text = "second"}});
  ASSERT_EQ(v.rising_texts.size(), 2u);
  EXPECT_EQ(v.rising_texts[0].text, "mine");
  EXPECT_EQ(v.rising_texts[1].text, "second") << "the newer line of realm 2 took the older one's place";
  // Without real-time ageing the lines count ticks: 94 on they stand, at 95 the first goes.
  tick(v, m, 2.0f, {}, 93);
  EXPECT_EQ(v.rising_texts.size(), 2u);
  tick(v, m, 2.1f, {});
  ASSERT_EQ(v.rising_texts.size(), 1u);
  EXPECT_EQ(v.rising_texts[0].text, "second");
}

// The same through the match's own steps: realm 1 pushes into realm 2, calls
// the push off after five seconds, and when the retreat ends, a quarter of
// its troops lost, the view marks the loss where the front stood.
TEST_F(ViewTest, ARetreatOfTheMatchLeavesItsLossWhereItsFrontStood) {
  sim::Match m = sim::testing::arms_match(120, 40, 2);
  sim::testing::claim_rect(m, 1, 0, 0, 59, 39);
  sim::testing::claim_rect(m, 2, 60, 0, 119, 39);
  m.players[1].troops = 50'000;
  m.players[2].troops = 500'000;
  m.spawn_phase = false;
  View v = view_of(m);
  v.viewer = 1;
  f32 now = 0;
  const auto step = [&](std::vector<sim::Intent> orders) {
    const std::vector<sim::Event> events = sim::step_match(m, orders);
    now += 0.1f;
    advance_view(v, m, now, events, false, {}, {});
  };
  step({{1, sim::Action::Attack{sim::testing::at(m, 60, 20)}}});
  ASSERT_EQ(m.attacks.size(), 1u);
  const u32 id = m.attacks[0].id;
  for (int i = 0; i < 50; ++i) step({});
  ASSERT_TRUE(v.attack_fronts.contains(id));
  step({{1, sim::Action::Retreat{id}}});
  for (int i = 0; i < 25 && v.loss_marks.empty(); ++i) step({});
  ASSERT_EQ(v.loss_marks.size(), 1u);
  EXPECT_FLOAT_EQ(v.loss_marks[0].fraction, 0.25f);
  EXPECT_NEAR(v.loss_marks[0].x, 60.0f, 8.0f) << "at the border the push crossed";
}

TEST_F(ViewTest, TheUnitScaleAndTheFarFadeFollowTheDistance) {
  sim::Match m = hand_built_match(64, 48, 1);
  View v = view_of(m);
  for (const auto& [distance, scale, fade] :
       {std::tuple{22.0f, 1.6f, 0.0f}, {220.0f, 3.1622777f, 0.0f}, {600.0f, 4.0f, 0.5f}, {10000.0f, 4.0f, 1.0f}}) {
    update_fronts_view(v, m, 0, distance, 1);
    EXPECT_NEAR(v.unit_scale, scale, 1e-5) << distance;
    EXPECT_NEAR(v.far_fade, fade, 1e-6) << distance;
  }
}

TEST_F(ViewTest, TheOrbitWarmsUpOverThreeSecondsAtTheScaleOfTheDistance) {
  sim::Match m = hand_built_match(64, 48, 1);
  sim::Unit burg;
  burg.kind = sim::UnitKind::Fortress;
  burg.owner = 1;
  burg.alive = true;
  burg.tile = 20 * 64 + 10;
  burg.data = sim::UnitData::Fortress{.health = 40000, .path = {20 * 64 + 10, 21 * 64 + 11, 22 * 64 + 12, 23 * 64 + 13,
                                                                 24 * 64 + 14}};
  m.units.push_back(burg);
  View v = view_of(m);
  v.viewer = 1;
  for (const auto& [distance, scale] : {std::pair{22.0f, 1.6f}, {220.0f, 3.1622777f}, {10000.0f, 4.0f}}) {
    warm_up_orbit(v, m, 10.0f, distance);
    EXPECT_NEAR(v.unit_scale, scale, 1e-5) << distance;
  }
  EXPECT_EQ(v.orbit.viewer, std::optional<u16>{1});
  EXPECT_FLOAT_EQ(v.orbit.last_time, 9.9f);
  ASSERT_EQ(v.orbit.hulls.size(), 1u);
  EXPECT_NEAR(v.orbit.hulls.begin()->second, std::atan2(4.0f, 4.0f), 1e-5f) << "the hull faces down its path";
  EXPECT_EQ(v.orbit.walks.size(), 1u);
}

TEST_F(ViewTest, TheMinimapTakesATileOutOfEveryCTimesC) {
  for (const auto& [width, c] : {std::pair{1000u, 4u}, {479u, 1u}}) {
    sim::Match m = hand_built_match(width, 40, 2);
    m.tile_owner[0] = 2;
    View v = view_of(m);
    EXPECT_EQ(v.minimap_width, width / c);
    EXPECT_EQ(v.minimap_height, 40u / c);
    const ui::Rgba two = ui::realm_colour(m.players[2]);
    EXPECT_EQ(v.minimap[0], static_cast<u8>(two[0] * 255.0f));
    EXPECT_EQ(v.minimap[3], 255);
    // The last pixel is water of the synthetic ocean.
    const usize last = v.minimap_width * v.minimap_height * 4 - 4;
    EXPECT_EQ((std::array<u8, 3>{v.minimap[last], v.minimap[last + 1], v.minimap[last + 2]}),
              (std::array<u8, 3>{25, 56, 102}));
  }
}

TEST(AtlantisRise, StepsWithTheTickAndLandClimbsInThirds) {
  AtlantisRise rise;
  rise.arrival_tick = 100;
  rise.patches = {{0, 0x20, 0x80 | 1}, {1, 0x20, 0x80 | 12}, {2, 0x25, 0x05}};
  rise.step = 0;
  for (const auto& [tick, step] : {std::pair{99u, 0}, {100u, 1}, {149u, 5}, {150u, 6}, {900u, 6}})
    EXPECT_EQ(wanted_rise_step(rise, tick), step) << tick;
  const std::vector<u8> map(3, 0);
  for (u8 s = 1; s <= 5; ++s) {
    const std::vector<u8> bytes = atlantis_patch_bytes(rise, map, s);
    EXPECT_EQ(bytes[0], 0x80 | 1) << "height 1 stays 1 at step " << int(s);
    EXPECT_EQ(bytes[2], 0x05) << "risen water is used as it is";
  }
  const u8 twelve[] = {4, 4, 6, 8, 10};  // a third, a third, half, two thirds, five sixths
  for (u8 s = 1; s <= 5; ++s) EXPECT_EQ(atlantis_patch_bytes(rise, map, s)[1], 0x80 | twelve[s - 1]) << int(s);
  EXPECT_EQ(atlantis_patch_bytes(rise, map, 0)[1], 0x20);
  EXPECT_EQ(atlantis_patch_bytes(rise, map, 6)[1], 0x80 | 12);
}

TEST_F(ViewTest, ARiseWithoutPatchesNeverSteps) {
  sim::Match m = hand_built_match(64, 48, 1);
  View v = view_of(m);
  v.atlantis = AtlantisRise{};
  m.tick = 500;
  EXPECT_FALSE(atlantis_rise_step(v, m));
  EXPECT_EQ(v.atlantis->step, 6);
}

// A landed Trojan Horse marks its tile once a tick, for 300 ticks (30 s).
TEST(HorseMarks, OneATileAndTickForThreeHundredTicks) {
  sim::Match m = hand_built_match(16, 8, 2);
  std::vector<HorseMark> marks;
  const std::vector<sim::Event> landed{ev::HorseLanded{.player = 1, .tile = 2 * 16 + 5}};
  const std::vector<sim::Event> twice{landed[0], landed[0]};
  struct Step {
    u32 tick;
    const std::vector<sim::Event>* events;
    usize marks;
  };
  const std::vector<sim::Event> none;
  const Step steps[] = {
      {1000, &twice, 1},   // two landings on one tile in one tick: one mark
      {1001, &landed, 2},  // the same tile the next tick: a second
      {1299, &none, 2},    // no events: only ageing
      {1300, &none, 1},    // the mark of tick 1000 is gone
      {1301, &none, 0},
  };
  for (const Step& st : steps) {
    m.tick = st.tick;
    note_horse_landings(marks, m, *st.events);
    EXPECT_EQ(marks.size(), st.marks) << "tick " << st.tick;
    if (st.tick == 1000 && !marks.empty()) {
      EXPECT_EQ(marks[0].x, 5.5f);
      EXPECT_EQ(marks[0].y, 2.5f);
      EXPECT_EQ(marks[0].tick, 1000u);
    }
  }
  marks = {{1.5f, 1.5f, 2000}};
  note_horse_landings(marks, m, none);
  EXPECT_TRUE(marks.empty()) << "a mark from a later tick is dropped";
}

// The census names the view's own lists in their order, then the flag map's,
// the fronts', the wings' and the orbit's counts.
TEST_F(ViewTest, TheEffectCensusNamesItsListsInOrder) {
  sim::Match m = hand_built_match(64, 48, 1);
  View v = view_of(m);
  const std::vector<std::pair<std::string, u64>> census = effect_census(v);
  const std::vector<std::string> own = {"blasts",         "bomb trails",     "silo rings",    "warheads",
                                        "camera impulses", "floaters",        "ship sinkings", "trojan reveals",
                                        "oil slicks",     "poses",           "pop-ins",       "attack fronts",
                                        "gunfire",        "bombers",         "bomb markers seen", "intercept shots",
                                        "intercept flak"};
  ASSERT_GT(census.size(), own.size());
  for (usize i = 0; i < own.size(); ++i) EXPECT_EQ(census[i].first, own[i]) << i;
  const auto at = [&](std::string_view name) {
    return std::find_if(census.begin(), census.end(), [&](const auto& e) { return e.first == name; }) - census.begin();
  };
  EXPECT_EQ(at("front blocks"), static_cast<std::ptrdiff_t>(own.size())) << "the flag map's counts come first";
  EXPECT_LT(at("front blocks"), at("front squads"));
  EXPECT_LT(at("front squads"), at("wing wrecks"));
  EXPECT_LT(at("wing wrecks"), at("orbit climbs"));
}

TEST(MapLatitudes, NamedMapsAndTheRest) {
  EXPECT_EQ(map_latitudes("europe"), (std::pair{71.3f, 30.1f}));
  EXPECT_EQ(map_latitudes("world"), (std::pair{83.3f, -79.9f}));
  EXPECT_EQ(map_latitudes("atlantis"), (std::pair{62.0f, 28.0f}));
}

// The fronts move once per digested tick, at the distance and round the point
// the last drawn frame gave them; a drawn frame only poses them.
TEST_F(ViewTest, TheFrontsStepWithTheDigestedTick) {
  sim::Match m = hand_built_match(64, 48, 1);
  View v = view_of(m);
  v.front_focus = {20.0f, 30.0f};
  m.tick = 5;
  update_fronts_view(v, m, 0.5f, 100.0f, 1.0f);
  EXPECT_FALSE(v.fronts.stepped) << "the drawn frame took no tick step";
  EXPECT_EQ(v.fronts.camera_distance, 100.0f);
  advance_view(v, m, 0.5f, {}, false, {}, {});
  EXPECT_TRUE(v.fronts.stepped);
  EXPECT_EQ(v.fronts.last_tick, 5u);
  EXPECT_EQ(v.fronts.focus_x, 20.0f);
  EXPECT_EQ(v.fronts.focus_z, 30.0f);
  EXPECT_FLOAT_EQ(v.fronts.scale, std::clamp(std::sqrt(100.0f / 22.0f), 1.6f, 4.0f) * 1.05f);
  // A later frame at another tick, without its tick digested, leaves the step.
  m.tick = 6;
  update_fronts_view(v, m, 0.6f, 100.0f, 0.5f);
  EXPECT_EQ(v.fronts.last_tick, 5u);
  tick(v, m, 0.7f, {});
  EXPECT_EQ(v.fronts.last_tick, 7u);
}

TEST_F(ViewTest, GraphicsReachTheRendererInTheirOrder) {
  sim::Match m = hand_built_match(64, 48, 1);
  View v = view_of(m);
  ViewGraphics g{.render_scale = 0.3f, .renderer_level = 4, .fronts_level = 0, .ground_detail = 2, .model_detail = 0,
                 .renderer_switch = 0, .antialias = 1, .terrain_style = 1, .shadow_budget = 1, .one_tap_blit = 1};
  apply_graphics(v, gpu_, g);
  const render::Renderer& r = v.gpu();
  EXPECT_EQ(g.render_scale, 0.4f) << "written back as the renderer took it";
  EXPECT_EQ(r.render_scale, 0.4f);
  EXPECT_EQ(r.lod_tolerance, 6.0f);
  EXPECT_EQ(r.ground_level, render::Renderer::GROUND_BUDGET);
  EXPECT_EQ(r.terrain_style, 1);
  EXPECT_TRUE(r.map->shore_budget);
  EXPECT_EQ(r.pixel_budget, 1'152'000u);
  EXPECT_TRUE(r.one_tap_blit);
  EXPECT_FALSE(r.high_detail || r.shadows);
  EXPECT_EQ(g.antialias, r.sample_count > 1 ? 1 : 0);
  EXPECT_EQ(v.graphics, g);
  EXPECT_EQ(v.fronts.density, 0.3f) << "the sparse battle density";
  g.fronts_level = 2;
  apply_graphics(v, gpu_, g);
  EXPECT_EQ(v.fronts.density, 1.6f);
}

TEST(InterceptColour, RelationsAndStrength) {
  sim::Match m = hand_built_match(32, 32, 3);
  // Red (255, 92, 92), green (94, 227, 111), over 255.
  const auto b = [](f32 v) { return v / 255.0f; };
  EXPECT_EQ(intercept_colour(std::nullopt, m, 1, 2), (std::array<f32, 5>{1.0f, b(92), b(92), 1.0f, 1.0f}));
  EXPECT_EQ(intercept_colour(1, m, 1, 2), (std::array<f32, 5>{b(94), b(227), b(111), 1.0f, 1.0f}));
  EXPECT_EQ(intercept_colour(1, m, 2, 3), (std::array<f32, 5>{1.0f, b(92), b(92), 1.0f, 0.55f}));
}

}  // namespace
}  // namespace wq::view
