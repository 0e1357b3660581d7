// The settings sections of the match state hash: the settings that the state
// depends on, the flag and the tour stages, the outsiders with their records,
// the match scalars and the cultures; and the starts and outsiders blocks.

#include <bit>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "wq_sim/game/hash.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::sim {
namespace {

using testing::block_words;
using testing::give_tile;
using testing::hand_built_match;
using testing::stream_change;
using testing::words_of;
using Words = std::vector<u64>;

constexpr u64 ABSENT = ~u64{0};
u64 hash_settings_bits(f64 v) { return std::bit_cast<u64>(v); }
constexpr u64 tag(u32 t) { return u64{t} << 32; }

Match base_match() {
  Match m = hand_built_match(13, 11, 3);
  give_tile(m, 20, 1);
  for (u16 r = 1; r <= 3; ++r) m.players[r].troops = 100.0 * r;
  return m;
}

struct ChangeCase {
  const char* name;
  std::function<void(Match&)> change;
  Words removed;
  Words added;
};

void check_changes(const std::vector<ChangeCase>& cases) {
  const Match base = base_match();
  const Words before = words_of(base);
  for (const ChangeCase& c : cases) {
    Match m = base;
    c.change(m);
    const auto diff = stream_change(before, words_of(m));
    EXPECT_EQ(diff.removed, c.removed) << c.name;
    EXPECT_EQ(diff.added, c.added) << c.name;
  }
}

TEST(MatchStateHash, SettingsSection) {
  check_changes({
      {"a match clock", [](Match& m) { m.settings.match_ticks = 3000; }, {}, {3000 | tag(0xE0)}},
      {"hegemony", [](Match& m) { m.settings.hegemony = true; }, {}, {tag(0xE1)}},
      {"a mode", [](Match& m) { m.settings.mode = Mode::Whiteout; }, {}, {2 | 0x00004D4F44450000}},
      {"teams by seat",
       [](Match& m) { m.settings.team_of = {1, 0}; },
       {},
       {2 | 0x00007EA40F000000, 1, 0}},
      {"nations on their own", [](Match& m) { m.settings.ai_teams = AiTeams::Own; }, {}, {0x00007EA4A1000001}},
      {"a side win share",
       [](Match& m) { m.settings.side_win_percent = 60.0; },
       {},
       {0x00007EA451000000, hash_settings_bits(60.0)}},
      {"humans against the AI",
       [](Match& m) {
         m.settings.vs_ai = true;
         m.modes->vs_ai_state.next_wave = 1200;
       },
       {},
       {0x0000564149000000, 1200ull << 32}},
      {"the waves without the setting", [](Match& m) { m.modes->vs_ai_state.waves_sent = 4; }, {}, {}},
      {"empty starts", [](Match& m) { m.settings.starts = Starts{}; }, {}, {0x5354415254000000}},
      {"the flag",
       [](Match& m) { m.flag = FlagState{.held = {}, .tile = 30, .wardens = 2}; },
       {},
       {2 | 30ull << 16 | 0x9A55ull << 48, 0x401DC10C00000000}},
      {"tour stage winners",
       [](Match& m) { m.modes->stage_winners = {3, 0}; },
       {},
       {2 | 0x5455520000000000, 3, 0}},
      {"outsiders with an empty cast",
       [](Match& m) {
         m.settings.outsiders = Outsiders{.arrival_ticks = 9000};
         m.closed_mountains = {5, 6};
       },
       {},
       {9000 | tag(0x4F555453), 0x4F55545301000000, 2 | 0x4F55545741000000}},
      {"outsider records without the setting",
       [](Match& m) { m.modes->outsider_state.push_back(LiveOutsider{.realm = 1, .warned = true}); },
       {},
       {}},
      {"an early grace", [](Match& m) { m.settings.early_grace_ticks = 50; }, {tag(0xE6)}, {50 | tag(0xE6)}},
      {"fixed strategies",
       [](Match& m) { m.settings.strategy_for = {{"Ab", Strategy::Sea}}; },
       {},
       {tag(0xEE), 5, 2, 'A', 'b'}},
  });
}

TEST(MatchStateHash, CultureSection) {
  check_changes({
      {"cultures on, none dealt", [](Match& m) { m.settings.cultures = true; }, {}, {tag(0xE8)}},
      {"a realm's culture while cultures are off", [](Match& m) { m.players[2].culture = Culture::Greece; }, {}, {}},
      {"a realm's culture",
       [](Match& m) {
         m.settings.cultures = true;
         Realm& r = m.players[2];
         r.culture = Culture::Greece;
         r.culture_value = 3;
         r.culture_level = 2;
         r.culture_stats[5] = 9;
       },
       {},
       {tag(0xE8), 4 | 2ull << 32 | 0xC0ull << 48, 3 | 2ull << 32, ABSENT, ABSENT, 0, 0, 0, 0, 0, 9}},
      {"a running item aimed with its third variant",
       [](Match& m) {
         m.settings.cultures = true;
         Realm& r = m.players[1];
         r.culture = Culture::Egypt;
         r.culture_since = 12;
         r.item_running = CultureItem{
             .started = 5, .kind = ItemKind::Reduit, .ends = 605, .aim = ItemAim{.variant = 3, .a = 7, .b = 8, .c = 9, .d = 2}};
       },
       {},
       {tag(0xE8), 1 | 1ull << 32 | 0xC0ull << 48, 0, 12, 5 | 2ull << 32, 605, 3ull << 60 | 7, 9 | 2ull << 32, 0, 0,
        0, 0, 0, 0}},
      {"a running item aimed with its second variant",
       [](Match& m) {
         m.settings.cultures = true;
         Realm& r = m.players[1];
         r.culture = Culture::Egypt;
         r.item_running = CultureItem{.started = 5, .kind = ItemKind::Rations, .ends = 6, .aim = ItemAim{.variant = 2, .a = 7, .b = 8}};
       },
       {},
       {tag(0xE8), 1 | 1ull << 32 | 0xC0ull << 48, 0, ABSENT, 5, 6, 2ull << 60 | 8, 7, 0, 0, 0, 0, 0, 0}},
      {"camps and leaders while cultures are off",
       [](Match& m) {
         m.beachhead_camps.push_back({});
         m.leaders.push_back({});
       },
       {},
       {}},
      {"camps and leaders",
       [](Match& m) {
         m.settings.cultures = true;
         m.beachhead_camps.push_back({.unit = 4, .tile = 5, .ends = 600, .realm = 2});
         m.leaders.push_back(LeaderRecord{.unit = std::nullopt,
                                          .tick = 3000,
                                          .mourning_until = 7,
                                          .shown = 8,
                                          .realm = 3,
                                          .flag_a = true,
                                          .flag_b = false,
                                          .flag_c = true,
                                          .flags = 6,
                                          .alarm_at = 250});
       },
       {},
       {tag(0xE8), 1 | 0xCA3Full << 48, 600 | 4ull << 32, 5 | 2ull << 32, 1 | 0x1EADull << 48,
        0xFFFFFFFF | 3ull << 32, 7 | 3000ull << 32, 0b101 | 6ull << 8 | 8ull << 32, 250}},
  });
}

TEST(MatchStateHash, OutsidersSection) {
  Match m = base_match();
  m.players[1].alive = false;
  const Words before = words_of(m);
  Outsiders o;
  o.arrival_ticks = 9000;
  o.strength = Strength::Brutal;
  o.cast.push_back(Outsider{.name = "Fr",
                            .flag = "fr",
                            .after_ticks = 0,
                            .how = Entry{Entry::Door{.rings = {{{1, 2}, {3, 4}}}, .divisor = 2}},
                            .places = {{5, 6}}});
  o.cast.push_back(Outsider{.name = "Al", .flag = "", .after_ticks = 3000, .how = Entry{Entry::Landings{.count = 4, .r = 3}}});
  o.walls = {{{7, 8}}};
  o.wall_divisor = 2;
  m.settings.outsiders = o;
  m.modes->outsider_state.push_back(
      LiveOutsider{.realm = 1, .warned = true, .arrival_tick = 9000, .boats = {7}, .last_strike = 5});
  m.modes->outsider_state.push_back(LiveOutsider{.realm = 2,
                                           .warned = true,
                                           .arrival_tick = 12000,
                                           .sites = {1},
                                           .victims = {2},
                                           .home_tiles = {3},
                                           .troops_at_arrival = 10.0,
                                           .land_share_at_arrival = 11.0,
                                           .target = 4,
                                           .beaten_since = 6,
                                           .wave = OutsiderWave{.value = 7, .wide = 8},
                                           .spared = {{1, 2}},
                                           .struck = {9}});
  m.modes->outsider_events.push_back(OutsiderEvent{.tick = 1, .tiles = 2, .realm = 3});
  m.closed_mountains = {4, 5, 6};

  const Words want = {
      // the configuration
      9000 | tag(0x4F555453), 2 | 1ull << 16 | 0x4F55545301000000,
      2, 0x4672, 2, 0x6672, 0, 1 | 2ull << 16 | 0x4F55545302000000, 2, 2 | 1ull << 32, 4 | 3ull << 32,
      2, 0x416C, 0, 3000, 0x4F55545304000000, 4ull << 32 | 3,
      1 | 0x4F55545307000000, 6 | 5ull << 32,
      1 | 2ull << 16 | 0x4F55545306000000, 1, 8 | 7ull << 32,
      // the active records, the events, the landing lists
      1 | tag(0x4F555457), 9000, 2 | tag(0x4F555457), 12000,
      3 | tag(0x4F555446), 2 | 1ull << 32,
      (1ull << 16 | 1) | 0x4F55544400000000, 1, 2, 1 | tag(0x4F55544C), 3,
      // each record: realm 1 has fallen, realm 2 stands
      1 | 1ull << 16 | tag(0x4F555442), 7, 1 | tag(0x4F55544E), 5,
      2 | tag(0x4F555441), std::bit_cast<u64>(10.0), std::bit_cast<u64>(11.0), 4 | 2ull << 16 | tag(0x4F555454), 2 | tag(0x4F555453), 6,
      2 | tag(0x4F555452), 7, 8, 1 | 2ull << 16 | tag(0x4F555443), 2 | 1ull << 32,
      1 | 2ull << 16 | tag(0x4F555448), 9,
      3 | 0x4F55545741000000,
  };
  const auto diff = stream_change(before, words_of(m));
  EXPECT_EQ(diff.removed, Words{});
  EXPECT_EQ(diff.added, want);
}

// A record whose outsider came and is gone again adds one word: its realm,
// no longer alive, cannot show that the clock is done with it.
TEST(MatchStateHash, AnOutsiderGoneAfterItsArrivalAddsOneWord) {
  Match m = base_match();
  m.settings.outsiders = Outsiders{.arrival_ticks = 9000};
  m.modes->outsider_state.push_back(LiveOutsider{.realm = 1, .arrival_tick = 9000});
  ASSERT_TRUE(m.players[1].alive);
  const Words waiting = words_of(m);
  m.modes->outsider_state[0].arrived = true;
  EXPECT_EQ(words_of(m), waiting);  // standing: its realm shows that it came
  m.players[1].alive = false;
  m.modes->outsider_state[0].arrived = false;
  const Words never_came = words_of(m);
  m.modes->outsider_state[0].arrived = true;
  const auto diff = stream_change(never_came, words_of(m));
  EXPECT_EQ(diff.removed, Words{});
  EXPECT_EQ(diff.added, Words{1 | tag(0x4F555447)});
}

TEST(HashBlocks, Starts) {
  Starts st;
  st.points = {StartPoint{.x = 10, .y = 20, .name = "Bern"}};
  st.open = {0};
  st.zones = {Zone{.x = 1, .y = 2, .r = 3, .team = std::nullopt}, Zone{.x = 4, .y = 5, .r = 6, .team = 1}};
  st.forbidden = {Circle{.x = 7, .y = 8, .r = 9}};
  st.objective = Position{.x = 11, .y = 12};
  st.ring_r = -1;
  st.stages = {Stage{.name = "Zug", .x = 13, .y = 14, .r = 15}};
  const Words want = {0x5354415254000000,
                      1 | 0x5354500100000000, 20 | 10ull << 32, 4, 0x4265726E,
                      1 | 0x5354500200000000, 0,
                      2 | 0x5354500300000000, 2 | 1ull << 32, 0xFFFF | 3ull << 16, 5 | 4ull << 32, 1 | 6ull << 16,
                      1 | 0x5354500400000000, 8 | 7ull << 32, 9,
                      0x5354500500000000, 12 | 11ull << 32,
                      0x53545006FFFFFFFF,
                      1 | 0x5354500700000000, 14 | 13ull << 32, 15, 3, 0x5A7567};
  EXPECT_EQ(block_words([&](WordLog& s) { hash_starts(st, s); }), want);
  EXPECT_EQ(block_words([](WordLog& s) { hash_starts(Starts{}, s); }), (Words{0x5354415254000000}));
}

TEST(HashBlocks, OutsidersIslandAndDrop) {
  Outsiders o;
  o.arrival_ticks = 1;
  o.cast.push_back(Outsider{.name = "",
                            .flag = "",
                            .after_ticks = 0,
                            .how = Entry{Entry::Island{.at = {5, 6}, .r = 7, .seed = 8, .divisor = 2}}});
  o.cast.push_back(Outsider{.name = "", .flag = "", .after_ticks = 6000, .how = Entry{Entry::Drop{.pods = 3, .r = 4, .ring = 5}}});
  const Words want = {1 | tag(0x4F555453), 2 | 0x4F55545301000000,
                      0, 0, 0, 2ull << 16 | 0x4F55545303000000, 6 | 5ull << 32, 7, 8,
                      0, 0, 6000, 3 | 0x4F55545305000000, 4ull << 32 | 5};
  EXPECT_EQ(block_words([&](WordLog& s) { hash_outsiders_config(o, s); }), want);
}

}  // namespace
}  // namespace wq::sim
