// The chronicle's moments (the bound and the best five), the census of the
// HUD's lists and what a new match empties.

#include "wq_hud/feed/chronicle.h"

#include <limits>
#include <span>
#include <string>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "wq_hud/cultures/screen_state.h"
#include "wq_hud/feed/rollups.h"
#include "wq_hud/hud.h"
#include "wq_sim/game/match.h"

namespace wq::hud {
namespace {

std::vector<std::string> moment_texts(const std::vector<ChronicleEntry>& moments) {
  std::vector<std::string> out;
  for (const ChronicleEntry& m : moments) out.push_back(m.text);
  return out;
}

TEST(Chronicle, BestFiveFirst) {
  std::vector<ChronicleEntry> c;
  EXPECT_TRUE(chronicle_entries(c).empty());
  record_chronicle_moment(c, 30, "late tie", 2, 1);
  record_chronicle_moment(c, 10, "low", 1, 1);
  record_chronicle_moment(c, 20, "early tie", 2, 2);
  // Equal scores: the earlier tick first.
  EXPECT_EQ(moment_texts(chronicle_entries(c)), (std::vector<std::string>{"early tie", "late tie", "low"}));
  // The scores as a total order: NaN above everything, -0 below +0.
  record_chronicle_moment(c, 40, "nan", std::numeric_limits<f64>::quiet_NaN(), 3);
  record_chronicle_moment(c, 1, "minus zero", -0.0, 3);
  record_chronicle_moment(c, 2, "plus zero", 0.0, 3);
  EXPECT_EQ(moment_texts(chronicle_entries(c)),
            (std::vector<std::string>{"nan", "early tie", "late tie", "low", "plus zero"}));
}

TEST(Chronicle, ALongListGivesTheSameFiveAsASortedOne) {
  std::vector<ChronicleEntry> c;
  for (u32 i = 0; i < 40; ++i) record_chronicle_moment(c, 1000 - i, std::to_string(i), static_cast<f64>(i % 7), 1);
  // Scores 6 at i = 6, 13, 20, 27, 34; the latest ticks belong to the higher i.
  EXPECT_EQ(moment_texts(chronicle_entries(c)), (std::vector<std::string>{"34", "27", "20", "13", "6"}));
  // Moments of one score in one tick keep the order they were recorded in.
  std::vector<ChronicleEntry> same;
  for (u32 i = 0; i < 30; ++i) record_chronicle_moment(same, 5, std::to_string(i), 1, static_cast<u16>(i));
  EXPECT_EQ(moment_texts(chronicle_entries(same)), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
}

// Moments equal in score and tick keep the order they were recorded in, in a
// long list as in a short one.
TEST(Chronicle, EqualMomentsKeepTheirRecordedOrder) {
  for (const u32 count : {6u, 40u}) {
    std::vector<ChronicleEntry> c;
    for (u32 i = 0; i < count; ++i) record_chronicle_moment(c, 500, std::to_string(i), 3.0, 1);
    EXPECT_EQ(moment_texts(chronicle_entries(c)), (std::vector<std::string>{"0", "1", "2", "3", "4"})) << count;
  }
}

TEST(Chronicle, PrunedPast256) {
  std::vector<ChronicleEntry> c;
  // Realm 7's one moment ranks last; realm 1 has the best five and many more.
  record_chronicle_moment(c, 0, "realm 7 only", -100, 7);
  for (u32 i = 1; i < 256; ++i) record_chronicle_moment(c, i, "r1 " + std::to_string(i), static_cast<f64>(i), 1);
  EXPECT_EQ(c.size(), 256u);  // the 256th append does not prune
  record_chronicle_moment(c, 300, "r2 sixth", 250.5, 2);
  // The 257th does: the best five, and each realm's best, in their recorded order.
  EXPECT_EQ(moment_texts(c), (std::vector<std::string>{"realm 7 only", "r1 251", "r1 252", "r1 253", "r1 254", "r1 255",
                                                 "r2 sixth"}));
  // r2 ranks sixth: being realm 2's best kept it; r1 250 and below, sixth and lower, went.
  record_chronicle_moment(c, 301, "r2 weaker", 0, 2);
  EXPECT_EQ(c.size(), 8u);
}

// The census as the reports read it: "name count" of the non-zero entries.
std::string nonzero_counts(std::span<const CensusEntry> census) {
  std::string out;
  for (const CensusEntry& e : census) {
    if (e.count == 0) continue;
    if (!out.empty()) out += ", ";
    out += fmt::format("{} {}", e.name, e.count);
  }
  return out;
}

TEST(Census, NamesInOrderAndTheNonZeroOnes) {
  Hud hud = new_hud({}, {}, false);
  std::vector<CensusEntry> census = hud_census(hud);
  ASSERT_EQ(census.size(), 27u);
  EXPECT_EQ(census.front().name, "feed");
  EXPECT_EQ(census[6].name, "chronicle moments");
  EXPECT_EQ(census[20].name, "message bar");
  EXPECT_EQ(census.back().name, "levels batched");
  EXPECT_EQ(nonzero_counts(census), "");
  push_feed_message(hud, "one", {255, 255, 255}, 0, 1.0f);
  record_chronicle_moment(hud.feed_state.chronicle, 1, "moment", 1, 1);
  hud.feed_state.wars_told[3] = 1.0f;
  EXPECT_EQ(nonzero_counts(hud_census(hud)), "feed 1, chronicle moments 1, wars told 1");
}

// Every list the census names is counted (the piracy map by its seizures, the
// message bar by both its lists); a new match empties all but the news.
TEST(Census, EveryListIsCountedAndANewMatchEmptiesThePerMatchOnes) {
  Hud hud = new_hud({}, {}, false);
  FeedState& f = hud.feed_state;
  push_feed_message(hud, "one", {255, 255, 255}, 0, 1.0f);
  f.quiet_queue.push_back({});
  f.world_deaths.push_back({});
  f.alliance_pairs_told.insert({1, 2});
  hud.recent_income = {{1, 5.0}, {2, 6.0}};
  f.chronicle_samples.push_back({.tick = 600});
  record_chronicle_moment(f.chronicle, 1, "moment", 1, 1);
  hud.hull_marks.push_back({});
  f.wanderburg_warned.insert(3);
  f.shelling_ticks[{1, 2}] = 7;
  f.fortress_last_strike[2] = {};
  hud.fortress_hit_flash[4] = {};
  hud.last_shots[2] = {};
  hud.overhead_strikes.push_back({});
  hud.wanderburg_threats.push_back({});
  hud.threat_realms.push_back({});
  hud.threat_fronts.push_back({});
  f.coalitions_told[2] = 1;
  f.warship_fire_times[{5, 2}] = 1;
  f.piracy_seizures[2] = {1, 2};
  f.piracy_seizures[3] = {4};
  f.recent_launches.push_back({});
  f.msgbar.lines.push_back({});
  f.msgbar.waiting.push_back({});
  f.blockade_times[9] = 1;
  f.wars_told[3] = 1;
  f.attack_ends_batched[2] = {};
  f.milestones.insert(1);
  f.against_you_batched[2] = {};
  f.level_ups_batched[1] = {};
  EXPECT_EQ(nonzero_counts(hud_census(hud)),
            "feed 1, world queue 1, world deaths 1, world allied 1, income events 2, chronicle samples 1, "
            "chronicle moments 1, hull forecasts 1, hulls told 1, hull shelling 1, hull press 1, plating flashes 1, "
            "last shots 1, overhead 1, threats 1, postures 2, coalitions told 1, ship hits told 1, "
            "piracy seizures 3, launches told 1, message bar 2, blockades told 1, wars told 1, "
            "attack ends batched 1, milestones 1, against you batched 1, levels batched 1");
  f.fortress_health_marks[4].at_75 = false;
  f.nukes_at_you = 2;
  clear_hud_match_lists(hud);
  EXPECT_EQ(nonzero_counts(hud_census(hud)), "feed 1, world queue 1, chronicle samples 1, chronicle moments 1");
  EXPECT_TRUE(f.fortress_health_marks.empty()) << "the next match's Wanderburgs start with every alarm armed";
  EXPECT_EQ(f.nukes_at_you, 0u);
}

TEST(Census, ANewMatchEmptiesTheBatchesButNotTheNews) {
  Hud hud = new_hud({}, {}, false);
  push_feed_message(hud, "one", {255, 255, 255}, 0, 1.0f);
  hud.feed_state.wars_told[3] = 1.0f;
  hud.feed_state.grudge_warned.insert(2);
  hud.feed_state.quiet_queue.push_back({});
  record_chronicle_moment(hud.feed_state.chronicle, 1, "moment", 1, 1);
  hud.feed_state.chronicle_samples.push_back({.tick = 600});
  hud.feed_state.sampled_tick = 600;
  clear_hud_match_lists(hud);
  EXPECT_EQ(nonzero_counts(hud_census(hud)), "feed 1, world queue 1, chronicle samples 1, chronicle moments 1");
  EXPECT_TRUE(hud.feed_state.grudge_warned.empty());
  // The window's match reset takes the message list, the chronicle and the land
  // history too: the next match's chart starts empty.
  // So does the start gate's picker with its deal and the gate's ready list.
  hud.culture_screen = CultureChoiceState{};
  hud.culture_screen_gate = true;
  hud.gate_ready_seen = {1, 2};
  reset_hud_for_match(hud);
  EXPECT_EQ(nonzero_counts(hud_census(hud)), "world queue 1");
  EXPECT_FALSE(hud.feed_state.sampled_tick);
  EXPECT_FALSE(hud.culture_screen);
  EXPECT_FALSE(hud.culture_screen_gate);
  EXPECT_TRUE(hud.gate_ready_seen.empty());
}

// What the last match told (first buildings, captures, level-ups, invader
// badges, air focus notices) is not carried into the next one.
TEST(Census, ANewMatchForgetsWhatTheLastOneTold) {
  Hud hud = new_hud({}, {}, false);
  FeedState& f = hud.feed_state;
  f.milestones.insert(3);
  f.captures_told.insert(4);
  f.level_ups_batched[2] = {.from = 1, .to = 2, .time = 5};
  f.recent_launches.push_back({.text = "Bern nuked Uri", .attacker = 2, .target = 3});
  f.message_badges.emplace_back("Aliens have landed", 1);
  f.focus_notice_times[{2, 1}] = 40;
  f.focus_notice_realm = 2;
  f.focus_notice_tick = 40;
  reset_hud_for_match(hud);
  EXPECT_TRUE(f.milestones.empty());
  EXPECT_TRUE(f.captures_told.empty());
  EXPECT_TRUE(f.level_ups_batched.empty());
  EXPECT_TRUE(f.recent_launches.empty());
  EXPECT_TRUE(f.message_badges.empty());
  EXPECT_TRUE(f.focus_notice_times.empty());
  EXPECT_FALSE(f.focus_notice_realm);
  EXPECT_FALSE(f.focus_notice_tick);
}

// The land history follows the match's clock: a replay taken back to an earlier
// tick drops the samples of the ticks ahead, and sampling goes on from there.
TEST(Census, TheLandHistoryDropsTheTicksAheadOfTheMatch) {
  Hud hud = new_hud({}, {}, false);
  for (u32 t : {600u, 1200u, 1800u}) hud.feed_state.chronicle_samples.push_back({.tick = t});
  sim::Match m;
  m.tick = 1250;
  chronicle_sample_pass(hud, m);
  ASSERT_EQ(hud.feed_state.chronicle_samples.size(), 2u);
  EXPECT_EQ(hud.feed_state.chronicle_samples.back().tick, 1200u);
}

}  // namespace
}  // namespace wq::hud
