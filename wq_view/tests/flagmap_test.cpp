// The flag map: the word of each tile, the blocks that changed and the
// rectangles that carry them to the GPU.
#include "wq_view/flagmap.h"

#include <gtest/gtest.h>

#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_sim/war/trench.h"

namespace wq::view {
namespace {

using sim::testing::hand_built_match;

DirtyBlocks marked(u32 width, u32 height, std::vector<std::pair<u32, u32>> blocks) {
  DirtyBlocks d = DirtyBlocks::for_map(width, height);
  for (auto [row, column] : blocks) d.mark(row, column);
  return d;
}

TEST(FlagMapRects, BlocksRunsAndTheMapEdge) {
  struct Case {
    const char* name;
    u32 width, height;
    std::vector<std::pair<u32, u32>> blocks;  // (row, column)
    std::vector<render::TileRect> rects;
  };
  const Case cases[] = {
      {"a map narrower than a block has one block a row", 20, 16, {{3, 0}}, {{0, 3, 20, 4}}},
      {"the last block ends at the map's edge", 100, 16, {{2, 3}}, {{96, 2, 100, 3}}},
      {"one clean block between two is bridged", 320, 16, {{5, 1}, {5, 3}}, {{32, 5, 128, 6}}},
      {"two clean blocks part them", 320, 16, {{5, 1}, {5, 4}}, {{32, 5, 64, 6}, {128, 5, 160, 6}}},
      {"rows of one band share a rectangle", 320, 16, {{1, 2}, {6, 2}}, {{64, 1, 96, 7}}},
      {"bands are 8 rows", 320, 16, {{7, 2}, {8, 2}}, {{64, 7, 96, 8}, {64, 8, 96, 9}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dirty_rects(marked(c.width, c.height, c.blocks), c.width, c.height, 96), c.rects) << c.name;
  EXPECT_TRUE(dirty_rects(DirtyBlocks::for_map(64, 64), 64, 64, 96).empty());
}

TEST(FlagMapRects, BandsGrowUntilTheRectanglesFit) {
  // A block in every band of 8 rows of a 256-row map: 32 bands.
  std::vector<std::pair<u32, u32>> blocks;
  for (u32 row = 0; row < 256; row += 8) blocks.push_back({row, 1});
  const DirtyBlocks d = marked(320, 256, blocks);
  EXPECT_EQ(dirty_rects(d, 320, 256, 96).size(), 32u);
  EXPECT_EQ(dirty_rects(d, 320, 256, 10).size(), 8u) << "bands of 32 rows";
  EXPECT_EQ(dirty_rects(d, 320, 256, 4).size(), 2u) << "bands of 128 rows";
  // A band covering the whole map is as far as it goes.
  EXPECT_EQ(dirty_rects(d, 320, 256, 0).size(), 1u);
}

// Rebuilds every word of the map and returns the one of a tile.
u32 word_of(FlagMap& fm, const sim::Match& m, u32 tile) {
  fm.rebuild_all = true;
  (void)take_flag_uploads(fm, m, 96);
  return fm.words[tile];
}

TEST(FlagMapWords, CaptureStampsAndUnlitArrivals) {
  sim::Match m = hand_built_match(64, 48, 2);
  const u32 t = 20 * 64 + 20;
  m.tile_owner[t] = 1;
  m.tile_owned_at[t] = 30;
  FlagMap fm = new_flag_map(m);
  EXPECT_EQ(word_of(fm, m, t) >> 16, 31u) << "a capture at tick t is stamped t + 1";
  EXPECT_EQ(word_of(fm, m, t + 1) >> 16, 0u) << "never captured, never owned";
  fm.unlit_captures = {{1, 30}};
  EXPECT_EQ(word_of(fm, m, t) >> 16, 1u) << "an arrival's land is moved back by 45 ticks, to 0";
  m.tile_owned_at[t] = 70000;
  fm.unlit_captures.clear();
  EXPECT_EQ(word_of(fm, m, t) >> 16, (70001u & 0xFFFF)) << "the stamp wraps at 65536";

  // A Neighbours match's neighbours by a door or by landings arrive unlit; the rest light up.
  m.settings.mode = sim::Mode::Neighbours;
  m.settings.outsiders = sim::Outsiders{.cast = {{.how = sim::entries::Landings{}}, {.how = sim::entries::Drop{}}}};
  m.modes->outsider_state = {{.realm = 1, .arrival_tick = 30}, {.realm = 2, .arrival_tick = 40}};
  EXPECT_EQ(new_flag_map(m).unlit_captures, (std::vector<std::pair<u16, u32>>{{1, 30}}));
}

TEST(FlagMapWords, FalloutAgesInQuarters) {
  sim::Match m = hand_built_match(64, 48, 1);
  const u32 t = 10 * 64 + 10;
  m.fallout.assign(m.map->tile_count(), 0);
  m.fallout_since.assign(m.map->tile_count(), 0);
  m.fallout_ends.assign(m.map->tile_count(), 0);
  m.fallout[t] = 1;
  m.fallout_since[t] = 100;
  m.fallout_ends[t] = 200;
  m.fallout_tiles = 1;
  FlagMap fm = new_flag_map(m);
  for (const auto& [tick, age] : {std::pair{100u, 0u}, {124u, 0u}, {125u, 1u}, {174u, 2u}, {175u, 3u}, {400u, 3u}}) {
    m.tick = tick;
    const u32 w = word_of(fm, m, t);
    EXPECT_NE(w & FLAG_FALLOUT, 0u);
    EXPECT_EQ((w >> 5) & 3u, age) << "tick " << tick;
  }
  m.tick = 99;  // before it began: as old as it gets
  EXPECT_EQ((word_of(fm, m, t) >> 5) & 3u, 3u);
}

TEST(FlagMapWords, RailsAndCratersFromTheMatchsTileLists) {
  // A rail laid or taken up and a crater made or faded mark their rows; the
  // next step rebuilds those blocks with the rail bit and the crater bit.
  struct Case {
    const char* name;
    std::vector<u8> sim::Match::* list;
    u8 value;
    u32 bit;
  };
  const Case cases[] = {
      {"a rail through the tile", &sim::Match::rail_count, 1, FLAG_RAIL},
      {"two rails through the tile", &sim::Match::rail_count, 2, FLAG_RAIL},
      {"the last rail taken up", &sim::Match::rail_count, 0, 0},
      {"a crater", &sim::Match::scorched, 1, FLAG_CRATER},
      {"a faded crater", &sim::Match::scorched, 0, 0},
  };
  for (const Case& c : cases) {
    sim::Match m = hand_built_match(96, 48, 1);
    const u32 t = 12 * 96 + 40;
    FlagMap fm = new_flag_map(m);
    (void)take_flag_uploads(fm, m, 96);
    EXPECT_EQ(fm.words[t] & (FLAG_RAIL | FLAG_CRATER), 0u) << c.name << ": no list yet, no mark";
    (m.*c.list).assign(m.map->tile_count(), 0);
    (m.*c.list)[t] = 1;
    (void)word_of(fm, m, t);
    (m.*c.list)[t] = c.value;
    const u32 tiles[] = {t};
    sim::mark_changed_rows(m, tiles);
    step_flag_map(fm, m, {}, sim::take_dirty_row_spans(m));
    EXPECT_TRUE(fm.dirty_flags.marked(12, 1)) << c.name;
    (void)take_flag_uploads(fm, m, 96);
    EXPECT_EQ(fm.words[t] & (FLAG_RAIL | FLAG_CRATER), c.bit) << c.name;
    EXPECT_EQ(fm.words[t + 1] & (FLAG_RAIL | FLAG_CRATER), 0u) << c.name << ": the tile beside it";
  }
}

sim::Unit defense_post(u32 tile, u16 owner) {
  sim::Unit u;
  u.kind = sim::UnitKind::DefensePost;
  u.tile = tile;
  u.owner = owner;
  u.data.value = sim::UnitData::Structure{.level = 1};
  return u;
}

TEST(FlagMapWords, RemovingAPostRepaintsItsNeighbourOnTheOverlap) {
  sim::Match m = hand_built_match(128, 100, 2);
  const u32 west = 50 * 128 + 40, east = 50 * 128 + 70, overlap = 50 * 128 + 55;
  for (u32 t = 0; t < m.map->tile_count(); ++t) m.tile_owner[t] = (t % 128) < 55 ? 1 : 2;
  m.tile_owner[overlap] = 1;
  m.units = {defense_post(west, 1), defense_post(east, 2)};
  FlagMap fm = new_flag_map(m);
  update_defended(fm, m);
  // Where the discs overlap the later post (by tile) wins.
  EXPECT_EQ(fm.defended[overlap], 2);
  EXPECT_EQ(word_of(fm, m, overlap) & FLAG_DEFENDED, 0u) << "defended by another realm than the owner";
  EXPECT_NE(word_of(fm, m, west - 5) & FLAG_DEFENDED, 0u) << "only the west post reaches here";

  m.units[1].alive = false;
  const u32 changes = fm.post_changes;
  update_defended(fm, m);
  EXPECT_EQ(fm.post_changes, changes + 1);
  EXPECT_EQ(fm.defended[overlap], 1) << "the west post's realm comes back";
  EXPECT_EQ(fm.defended[east + 5], 0) << "out of the west post's reach";
  EXPECT_NE(word_of(fm, m, overlap) & FLAG_DEFENDED, 0u);
  // The same posts again change nothing.
  update_defended(fm, m);
  EXPECT_EQ(fm.post_changes, changes + 1);
}

// Halfway along its sweep a Wanderburg's gun has opened the strip tiles whose
// nearest line tile it has passed; the rest follow.
TEST(FlagMapWords, ABreachOpensBehindItsSweepingGun) {
  sim::Match m = hand_built_match(64, 48, 2);
  const u32 w = 64;
  const std::vector<u32> line = {24 * w + 30, 24 * w + 31, 24 * w + 32, 24 * w + 33};
  const std::vector<u32> strip = {23 * w + 30, 25 * w + 31, 23 * w + 32, 25 * w + 33};
  sim::Unit fortress;
  fortress.kind = sim::UnitKind::Fortress;
  fortress.owner = 1;
  fortress.tile = 24 * w + 20;
  fortress.data.value = sim::UnitData::Fortress{};
  m.units = {fortress};
  m.space->breaches = {sim::Breach{.unit = 0, .ends = 500, .realm = 1, .victim = 2, .tiles = line, .list = strip}};
  FlagMap fm = new_flag_map(m);
  fm.viewer = 1;
  struct Case {
    u32 step;
    std::vector<u32> open;
  };
  // Line tiles shown: floor(4 (e - 1) / 60) + 1.
  for (const Case& c : {Case{10, {strip[0]}}, Case{31, {strip[0], strip[1], strip[2]}}, Case{59, strip}}) {
    m.space->orbital_strikes = {sim::Sweep{.owner = 1, .victim = 2, .step = c.step, .gun = 0u, .path = line}};
    update_breaches(fm, m);
    EXPECT_EQ(fm.breach_tiles, c.open) << c.step;
  }
}

TEST(FlagMapWords, AnOpenBreachAsItsOwnerAndItsCutterSeeIt) {
  sim::Match m = hand_built_match(64, 48, 2);
  const u32 strip = 24 * 64 + 30;
  m.tile_owner[strip] = 2;
  sim::Unit fortress;
  fortress.kind = sim::UnitKind::Fortress;
  fortress.owner = 1;
  fortress.tile = 24 * 64 + 20;
  fortress.data.value = sim::UnitData::Fortress{};
  m.units = {fortress};
  m.space->breaches = {sim::Breach{.unit = 0, .ends = 500, .realm = 1, .victim = 2, .tiles = {strip}, .list = {strip}}};
  FlagMap fm = new_flag_map(m);

  fm.viewer = 2;
  update_breaches(fm, m);
  ASSERT_EQ(fm.breach_tiles, (std::vector<u32>{strip}));
  u32 w = word_of(fm, m, strip);
  EXPECT_NE(w & FLAG_BREACH, 0u);
  EXPECT_EQ(w & FLAG_YOU_CUT, 0u) << "the owner sees its line cut";

  fm.viewer = 1;
  update_breaches(fm, m);
  w = word_of(fm, m, strip);
  EXPECT_NE(w & FLAG_BREACH, 0u);
  EXPECT_NE(w & FLAG_YOU_CUT, 0u) << "the cutter sees its own cut";

  // The gun's sweep along the line has only just begun: nothing opens yet.
  m.space->orbital_strikes = {sim::Sweep{.owner = 1, .victim = 2, .gun = 0u, .path = {strip}}};
  update_breaches(fm, m);
  EXPECT_TRUE(fm.breach_tiles.empty());
  EXPECT_EQ(word_of(fm, m, strip) & FLAG_BREACH, 0u);
  m.space->orbital_strikes.clear();

  fm.viewer.reset();
  update_breaches(fm, m);
  EXPECT_TRUE(fm.breach_tiles.empty()) << "without a viewer no Breach is shown";
  EXPECT_EQ(word_of(fm, m, strip) & FLAG_BREACH, 0u);
}

// A realm whose leader mourns is drawn in grey until the mourning's tick.
TEST(FlagMapWords, GreyedRealmsWhileTheirLeaderMourns) {
  struct Case {
    const char* what;
    u32 tick;
    u32 mourning_until;
    bool line_ended;
    bool seated;
    bool alive;
    bool greyed;
  };
  const Case cases[] = {
      {"mourning ahead", 10, 100, false, true, true, true},
      {"the mourning's last grey tick", 99, 100, false, true, true, true},
      {"the mourning's tick", 100, 100, false, true, true, false},
      {"no mourning", 0, 0, false, true, true, false},
      {"the line has ended", 10, 100, true, true, true, false},
      {"not seated", 10, 100, false, false, true, false},
      {"not alive", 10, 100, false, true, false, false},
  };
  for (const Case& c : cases) {
    sim::Match m = hand_built_match(16, 16, 2);
    for (sim::Realm& r : m.players) r.seated = r.alive = true;
    m.players[1].seated = c.seated;
    m.players[1].alive = c.alive;
    m.tick = c.tick;
    m.leaders = {sim::LeaderRecord{.mourning_until = c.mourning_until, .realm = 1, .flag_b = c.line_ended}};
    std::vector<u8> out{7};
    greyed_realms(m, 0, 4, out);
    const u8 grey = c.greyed ? 1 : 0;
    // Realm 2 has no leader entry; realm 3 lies beyond the realm list.
    EXPECT_EQ(out, (std::vector<u8>{7, 0, grey, 0, 0})) << c.what;
    FlagMap fm = new_flag_map(m);
    update_realm_bits(fm, m);
    EXPECT_EQ((fm.realm_bits[1] & FLAG_MOURNING) != 0, c.greyed) << c.what << ": the map's realm word";
  }
}

TEST(FlagMapWords, TheSistersFlashAfterHerTakeover) {
  // The Sister took over 600 ticks before her protection ends: at tick 400 here.
  struct Case {
    const char* what;
    u32 tick;
    bool sister_line;
    bool leader_alive;
    u32 word;
  };
  const Case cases[] = {
      {"the takeover's tick", 400, true, true, FLAG_SISTER},
      {"the flash's last tick", 419, true, true, FLAG_SISTER},
      {"fading", 420, true, true, FLAG_SISTER_FADING},
      {"the fade's last tick", 429, true, true, FLAG_SISTER_FADING},
      {"over", 430, true, true, 0},
      {"another line", 400, false, true, 0},
      {"her unit gone", 400, true, false, 0},
  };
  for (const Case& c : cases) {
    sim::Match m = hand_built_match(16, 16, 2);
    for (sim::Realm& r : m.players) r.seated = r.alive = true;
    m.tick = c.tick;
    const u32 slot = sim::testing::put_unit(m, 1, sim::UnitKind::Leader, 5, sim::UnitData::Leader{});
    m.units[slot].alive = c.leader_alive;
    m.leaders = {sim::LeaderRecord{.unit = sim::unit_id_of(m, slot), .tick = 1000, .realm = 1, .flag_a = c.sister_line}};
    FlagMap fm = new_flag_map(m);
    update_realm_bits(fm, m);
    EXPECT_EQ(fm.realm_bits[1], c.word) << c.what;
  }
}

sim::AttackState attack(u32 id, std::vector<u32> front) {
  sim::AttackState a;
  a.id = id;
  a.troops = 100;
  for (u32 t : front) a.front.insert(t);
  return a;
}

TEST(FlagMapSteps, FrontsMarkOnlyTheBlocksWhoseTilesChanged) {
  sim::Match m = hand_built_match(128, 64, 2);
  m.attacks = {attack(1, {10 * 128 + 5, 10 * 128 + 6}), attack(2, {40 * 128 + 100})};
  FlagMap fm = new_flag_map(m);
  (void)take_flag_uploads(fm, m, 96);
  update_live_fronts(fm, m);
  EXPECT_TRUE(fm.dirty_flags.marked(10, 0));
  EXPECT_TRUE(fm.dirty_flags.marked(40, 3));
  fm.dirty_flags.clear();
  // The second front moved, the first stood still.
  m.attacks[1] = attack(2, {41 * 128 + 100});
  update_live_fronts(fm, m);
  EXPECT_FALSE(fm.dirty_flags.marked(10, 0));
  EXPECT_TRUE(fm.dirty_flags.marked(40, 3)) << "the block it left";
  EXPECT_TRUE(fm.dirty_flags.marked(41, 3)) << "the block it entered";
  // A finished attack or one below one troop shows no front.
  m.attacks[0].finished = true;
  m.attacks[1].troops = 0.5;
  update_live_fronts(fm, m);
  EXPECT_TRUE(fm.live_front_tiles.empty());
  EXPECT_EQ(word_of(fm, m, 10 * 128 + 5) & FLAG_LIVE_FRONT, 0u);
}

TEST(FlagMapSteps, OwnerRowsMarkTheBlocksWhoseCapturesChanged) {
  sim::Match m = hand_built_match(128, 64, 2);
  FlagMap fm = new_flag_map(m);
  (void)take_flag_uploads(fm, m, 96);
  m.tile_owner[20 * 128 + 70] = 1;
  m.tile_owned_at[20 * 128 + 70] = 5;
  const sim::RowSpan owners[] = {{18, 23}};
  const sim::RowSpan features[] = {{30, 31}};
  step_flag_map(fm, m, owners, features);
  EXPECT_TRUE(fm.dirty_owners.marked(20, 2));
  EXPECT_FALSE(fm.dirty_owners.marked(19, 2)) << "a row whose captures stand still";
  EXPECT_TRUE(fm.dirty_flags.marked(20, 2));
  for (u32 c = 0; c < 4; ++c) EXPECT_TRUE(fm.dirty_flags.marked(30, c)) << "every block of a feature row";
  const FlagUploads up = take_flag_uploads(fm, m, 96);
  ASSERT_TRUE(std::holds_alternative<flag_upload::Rects>(up));
  const auto& rects = std::get<flag_upload::Rects>(up);
  EXPECT_EQ(rects.owners, (std::vector<render::TileRect>{{64, 20, 96, 21}}));
  EXPECT_EQ(fm.words[20 * 128 + 70] >> 16, 6u);
  EXPECT_TRUE(std::holds_alternative<flag_upload::Nothing>(take_flag_uploads(fm, m, 96)));
}

TEST(FlagMapSteps, TheHoverFrontMarksWhatItLeavesAndEnters) {
  sim::Match m = hand_built_match(128, 64, 1);
  FlagMap fm = new_flag_map(m);
  (void)take_flag_uploads(fm, m, 96);
  const u32 first[] = {5 * 128 + 1, 5 * 128 + 2};
  set_hover_front(fm, first);
  EXPECT_TRUE(fm.dirty_flags.marked(5, 0));
  fm.dirty_flags.clear();
  const u32 second[] = {5 * 128 + 2, 9 * 128 + 100};
  set_hover_front(fm, second);
  EXPECT_TRUE(fm.dirty_flags.marked(5, 0)) << "tile 1 left";
  EXPECT_TRUE(fm.dirty_flags.marked(9, 3));
  EXPECT_NE(word_of(fm, m, 9 * 128 + 100) & FLAG_HOVER_FRONT, 0u);
  EXPECT_EQ(word_of(fm, m, 5 * 128 + 1) & FLAG_HOVER_FRONT, 0u);
}

TEST(FlagMapSteps, MarkedTilesMarkTheirBlocksAndTilesPastTheMapAreLeftOut) {
  sim::Match m = hand_built_match(128, 64, 1);
  FlagMap fm = new_flag_map(m);
  (void)take_flag_uploads(fm, m, 96);
  const u32 tiles[] = {3 * 128 + 40, 60 * 128 + 127, 128 * 64, 0xFFFFFFFFu};
  flag_map_mark_tiles(fm, tiles);
  EXPECT_TRUE(fm.dirty_flags.marked(3, 1));
  EXPECT_TRUE(fm.dirty_flags.marked(60, 3));
  u32 marked = 0;
  for (u32 row = 0; row < 64; ++row)
    for (u32 column = 0; column < 4; ++column) marked += fm.dirty_flags.marked(row, column) ? 1 : 0;
  EXPECT_EQ(marked, 2u) << "nothing for the tiles past the map";
  fm.dirty_flags.clear();
  flag_map_mark_tiles(fm, {});
  EXPECT_FALSE(fm.dirty_flags.any);
}

TEST(FlagMapSteps, TrenchLinesMarkTheirTilesWhenDugAndWhenCut) {
  sim::Match m = hand_built_match(128, 64, 1);
  FlagMap fm = new_flag_map(m);
  (void)take_flag_uploads(fm, m, 96);
  const u32 a = 10 * 128 + 60, b = 10 * 128 + 70, across = 30 * 128 + 100;
  sim::PostLink trench{.tiles = {}, .a = a, .b = b, .owner_a = 1, .owner_b = 1, .crossed = 9, .cable = false};
  for (u32 t = a + 1; t < b; ++t) trench.tiles.push_back(t);
  sim::PostLink cable{.tiles = {across + 1}, .a = across, .b = across + 2, .owner_a = 1, .owner_b = 1, .crossed = 1,
                    .cable = true};
  sim::set_post_links(m, {trench, cable});
  step_flag_map(fm, m, {}, {});
  EXPECT_TRUE(fm.dirty_flags.marked(10, 1));
  EXPECT_TRUE(fm.dirty_flags.marked(10, 2)) << "the line crosses into the next block";
  EXPECT_FALSE(fm.dirty_flags.marked(30, 3)) << "a cable is no trench";
  EXPECT_NE(word_of(fm, m, a + 5) & FLAG_TRENCH, 0u);
  EXPECT_EQ(word_of(fm, m, a) & FLAG_TRENCH, 0u) << "the post at the end";
  EXPECT_EQ(word_of(fm, m, across + 1) & FLAG_TRENCH, 0u);

  fm.dirty_flags.clear();
  step_flag_map(fm, m, {}, {});
  EXPECT_FALSE(fm.dirty_flags.marked(10, 1)) << "the same links mark nothing again";
  sim::set_post_links(m, {cable});
  step_flag_map(fm, m, {}, {});
  EXPECT_TRUE(fm.dirty_flags.marked(10, 1)) << "the tiles of a cut line";
  EXPECT_EQ(word_of(fm, m, a + 5) & FLAG_TRENCH, 0u);
}

}  // namespace
}  // namespace wq::view
