// The invaders' turn and drop receipts: hand-made receipt sets read back,
// with rows removed, added and changed, and the orders of the targeting rules.
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "wq_report/invader_receipts.h"
#include "wq_report/tests/report_fixtures.h"

namespace wq::report {
namespace {

using namespace testing;

constexpr u64 NONE = static_cast<u64>(std::numeric_limits<i64>::max());

OutsiderReceipt turn_row(u16 invader, u32 tick, u8 rule, u64 contacts, bool humans = false, bool landed_rule = false) {
  return {5, {rule, humans ? 1u : 0u, landed_rule ? 1u : 0u, invader, tick, contacts}, {}};
}

OutsiderReceipt contact_row(u16 invader, u32 tick, u16 realm, f64 troops, u32 border = 3, u64 distance = NONE,
                             bool human = false, bool landed = false) {
  return {6, {human ? 1u : 0u, landed ? 1u : 0u, invader, realm, tick, border, distance}, {troops}};
}

// ---------------------------------------------------------------- invader turns

TEST(InvaderTurnReceipts, ReadingAndItsRefusals) {
  const f64 nan = std::nan("");
  const f64 inf = std::numeric_limits<f64>::infinity();
  struct Case {
    const char* name;
    std::vector<OutsiderReceipt> rows;
    std::string error;  // empty: read
    usize contacts;
  };
  const Case cases[] = {
      {"an empty turn", {turn_row(9, 100, 255, 0)}, "", 0},
      {"troops 0 and minus zero", {turn_row(9, 100, 2, 2), contact_row(9, 100, 1, 0.0), contact_row(9, 100, 2, -0.0)}, "", 2},
      {"other ticks and invaders pass",
       {contact_row(9, 99, 1, 5.0), turn_row(8, 100, 2, 1), turn_row(9, 100, 2, 1), contact_row(8, 100, 1, 5.0),
        contact_row(9, 100, 3, 5.0)},
       "",
       1},
      {"no turn receipt", {contact_row(9, 100, 1, 5.0)}, "missing exact invader turn", 0},
      {"two turn receipts", {turn_row(9, 100, 2, 0), turn_row(9, 100, 2, 0)}, "duplicate invader turn", 0},
      {"troops below zero", {turn_row(9, 100, 2, 1), contact_row(9, 100, 1, -1.0)}, "invalid invader contact", 0},
      {"troops infinite", {turn_row(9, 100, 2, 1), contact_row(9, 100, 1, inf)}, "invalid invader contact", 0},
      {"troops not a number", {turn_row(9, 100, 2, 1), contact_row(9, 100, 1, nan)}, "invalid invader contact", 0},
      {"no border contact", {turn_row(9, 100, 2, 1), contact_row(9, 100, 1, 5.0, 0)}, "invalid invader contact", 0},
      {"one realm twice", {turn_row(9, 100, 2, 2), contact_row(9, 100, 1, 5.0), contact_row(9, 100, 1, 6.0)},
       "invalid invader contact", 0},
      {"a contact short", {turn_row(9, 100, 2, 2), contact_row(9, 100, 1, 5.0)}, "incomplete invader contacts", 0},
      {"a contact over", {turn_row(9, 100, 2, 0), contact_row(9, 100, 1, 5.0)}, "incomplete invader contacts", 0},
      {"no contact under a rule", {turn_row(9, 100, 1, 0)}, "turn rule/contact mismatch", 0},
      {"contacts under no rule", {turn_row(9, 100, 255, 1), contact_row(9, 100, 1, 5.0)}, "turn rule/contact mismatch", 0},
  };
  for (const Case& c : cases) {
    const Match m = small_match(9, 100);
    const Result<InvaderTurn> turn = read_invader_turn(m, &c.rows, 9);
    if (c.error.empty()) {
      ASSERT_TRUE(turn.has_value()) << c.name << ": " << turn.error().chained();
      EXPECT_EQ(turn->contacts.size(), c.contacts) << c.name;
      EXPECT_EQ(invader_target_order(*turn).size(), c.contacts) << c.name;
    } else {
      ASSERT_FALSE(turn.has_value()) << c.name;
      EXPECT_EQ(turn.error().message(), c.error) << c.name;
    }
  }
  const Match m = small_match(9, 100);
  EXPECT_EQ(read_invader_turn(m, nullptr, 9).error().message(), "missing exact invader turn");  // none kept
}

TEST(InvaderTurnReceipts, TheTargetingOrders) {
  const auto contact = [](u16 realm, f64 troops, u32 border, i64 distance, bool human = false, bool landed = false) {
    return InvaderContact{troops, distance, border, realm, human, landed};
  };
  const i64 none = std::numeric_limits<i64>::max();
  struct Case {
    const char* name;
    InvaderTurn turn;
    std::vector<u16> order;
    std::vector<u16> as_recorded;
  };
  const Case cases[] = {
      {"a human among others",
       {{contact(4, 1.0, 1, 10), contact(3, 9.0, 1, 50, true), contact(2, 2.0, 1, 5)}, true, false, 0},
       {3},
       {3}},
      {"the nearest rule recorded with a human present",
       {{contact(4, 1.0, 1, 10), contact(3, 9.0, 1, 50, true), contact(2, 2.0, 1, 5)}, true, false, 1},
       {3},
       {2, 4, 3}},
      {"landed first, then fewer troops, more contacts, lower realm",
       {{contact(5, 10.0, 2, none), contact(4, 10.0, 2, none, false, true), contact(3, 10.0, 2, none, false, true),
         contact(2, 10.0, 7, none), contact(1, 1.0, 1, none)},
        false,
        true,
        2},
       {3, 4, 1, 2, 5},
       {3, 4, 1, 2, 5}},
      {"by distance, none last",
       {{contact(3, 1.0, 1, none), contact(2, 1.0, 1, 40), contact(1, 1.0, 1, 40)}, false, false, 1},
       {1, 2, 3},
       {1, 2, 3}},
      {"no distance: fewer troops, minus zero first",
       {{contact(3, 0.0, 1, none), contact(2, -0.0, 1, none), contact(1, 5.0, 1, none)}, false, false, 2},
       {2, 3, 1},
       {2, 3, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(invader_target_order(c.turn), c.order) << c.name;
    EXPECT_EQ(invader_target_order_as_recorded(c.turn), c.as_recorded) << c.name;
  }
  // The realms the tally saw it land on decide the landed flags.
  const InvaderTurn landed{{contact(2, 5.0, 1, none, false, true), contact(3, 5.0, 1, none)}, false, true, 2};
  EXPECT_EQ(invader_target_order_listed(landed, std::vector<u16>{3}), (std::vector<u16>{3, 2}));
}

// ---------------------------------------------------------------- Lunar drops

// The receipts of a drop by realm 9 at tick 100 on a 100×100 map: realm 1
// warned and hit (tiles 10, 11), realm 2 hit (tile 20), realm 3 warned, not hit,
// owning nothing; two sites owned by 1 and 2.
Receipts drop_rows() {
  return {
      {7, {9, 100, 2, 2, 2}, {}},
      {8, {9, 1, 100, 0}, {}},
      {8, {9, 3, 100, 1}, {}},
      {9, {9, 1, 100, 0, 10}, {}},
      {9, {9, 2, 100, 1, 20}, {}},
      {10, {1, 9, 1, 100, 2}, {}},
      {10, {1, 9, 2, 100, 1}, {}},
      {10, {0, 9, 3, 100, 0}, {}},
      {11, {9, 1, 100, 10}, {}},
      {11, {9, 1, 100, 11}, {}},
      {11, {9, 2, 100, 20}, {}},
  };
}

Match drop_match() {
  Match m = small_match(9, 100);
  m.players[9].outsider = true;
  return m;
}

TEST(LunarDropReceipts, ACompleteSetIsTrackedAndEveryFlawIsNamed) {
  struct Case {
    const char* name;
    std::function<void(std::vector<OutsiderReceipt>&)> edit;
    std::string error;
  };
  const Case cases[] = {
      {"whole", [](auto&) {}, ""},
      {"other ticks' and invaders' rows pass",
       [](auto& rows) {
         rows.push_back({11, {9, 1, 99, 12}, {}});
         rows.push_back({10, {1, 8, 4, 100, 5}, {}});
       },
       ""},
      {"a tile row removed", [](auto& rows) { rows.pop_back(); }, "original cohort count mismatch"},
      {"a tile row added", [](auto& rows) { rows.push_back({11, {9, 1, 100, 12}, {}}); }, "original cohort count mismatch"},
      {"a tile row changed to another realm", [](auto& rows) { rows.back().ints[1] = 4; }, "incomplete drop victim set"},
      {"a tile listed twice", [](auto& rows) { rows.push_back(rows.back()); }, "duplicate or invalid original tile"},
      {"a tile off the map", [](auto& rows) { rows.back().ints[3] = 10'000; }, "duplicate or invalid original tile"},
      {"a second start", [](auto& rows) { rows.push_back(rows.front()); }, "duplicate drop start"},
      {"a warning ordinal skipped", [](auto& rows) { rows[2].ints[3] = 3; }, "incomplete drop header"},
      {"a warning over the count", [](auto& rows) { rows.push_back({8, {9, 2, 100, 2}, {}}); }, "incomplete drop header"},
      {"a warning ordinal twice", [](auto& rows) { rows[2].ints[3] = 0; }, "duplicate warning ordinal"},
      {"one realm warned twice", [](auto& rows) { rows[2].ints[1] = 1; }, "duplicate warning victim"},
      {"a site off the map", [](auto& rows) { rows[3].ints[4] = 10'000; }, "invalid drop site"},
      {"a cohort of realm 0", [](auto& rows) { rows.push_back({10, {0, 9, 0, 100, 0}, {}}); }, "invalid cohort summary"},
      {"the invader in its cohort", [](auto& rows) { rows.push_back({10, {0, 9, 9, 100, 0}, {}}); }, "invalid cohort summary"},
      {"a warned realm without cohort row", [](auto& rows) { rows.erase(rows.begin() + 7); }, "incomplete drop victim set"},
      {"one hit more than the header says", [](auto& rows) { rows[7].ints[0] = 1; }, "incomplete drop victim set"},
      {"a hit realm owning nothing",
       [](auto& rows) {
         rows.front().ints[4] = 3;
         rows[7].ints[0] = 1;
       },
       "original cohort count mismatch"},
  };
  for (const Case& c : cases) {
    const Match m = drop_match();
    Receipts rows = drop_rows();
    c.edit(rows);
    DropTracker tracker;
    const Result<void> seen = observe_drops(tracker, m, &rows, {});
    if (c.error.empty()) {
      ASSERT_TRUE(seen.has_value()) << c.name << ": " << seen.error().chained();
      ASSERT_EQ(tracker.drops.size(), 1u) << c.name;
      const TrackedDrop& d = tracker.drops[0];
      EXPECT_EQ(d.warned, (std::vector<u16>{1, 3})) << c.name;
      EXPECT_EQ(d.sites, (std::vector<std::pair<u32, u16>>{{10, 1}, {20, 2}})) << c.name;
      ASSERT_EQ(d.cohort.size(), 3u) << c.name;
      EXPECT_EQ(d.cohort[0].original_tiles, (std::vector<u32>{10, 11})) << c.name;
      EXPECT_TRUE(d.cohort[2].warned && !d.cohort[2].hit) << c.name;
    } else {
      ASSERT_FALSE(seen.has_value()) << c.name;
      EXPECT_EQ(seen.error().message(), c.error) << c.name;
      EXPECT_TRUE(tracker.drops.empty()) << c.name;
      EXPECT_FALSE(tracker.last_tick) << c.name;
    }
  }
}

TEST(LunarDropReceipts, TheTrackerFollowsTheCohortToTheEnd) {
  Match m = drop_match();
  const Receipts rows = drop_rows();
  DropTracker tracker;
  ASSERT_TRUE(observe_drops(tracker, m, &rows, {}));
  // The same tick again changes nothing; an earlier one is refused.
  m.tile_owner[10] = 9;
  ASSERT_TRUE(observe_drops(tracker, m, &rows, {}));
  EXPECT_EQ(tracker.drops[0].cohort[0].held, 0u);
  m.tick = 99;
  EXPECT_EQ(observe_drops(tracker, m, &rows, {}).error().message(), "drop reader tick regressed");
  // The invader takes tile 10, then loses it and takes 11; realm 2 goes out to it.
  m.tick = 101;
  m.players[2].conquered_by = 9;
  ASSERT_TRUE(observe_drops(tracker, m, &rows, std::vector<Event>{ev::PlayerDied{.player = 2}}));
  m.tick = 102;
  m.tile_owner[10] = 1;
  m.tile_owner[11] = 9;
  ASSERT_TRUE(observe_drops(tracker, m, &rows, std::vector<Event>{ev::GameOver{.winner = 9}}));
  m.winner = 9;
  m.tick = 103;
  m.tile_owner[10] = 9;
  ASSERT_TRUE(observe_drops(tracker, m, &rows, {}));  // after the end: frozen
  const CohortMember& one = tracker.drops[0].cohort[0];
  EXPECT_EQ(one.held, 1u);
  EXPECT_EQ(one.peak_held, 1u);
  EXPECT_EQ(one.ever_taken, (std::set<u32>{10, 11}));

  EXPECT_FALSE(invader_drop_lines(tracker, m, 103).has_value());  // the end was tick 102
  const Result<std::vector<std::string>> lines = invader_drop_lines(tracker, m, 102);
  ASSERT_TRUE(lines.has_value());
  ASSERT_EQ(lines->size(), 3u);
  const std::string common =
      "warning_ids=1,3 actual_hit_ids=1,2 warning_actual_drift=true sites=2 primary_site_owner=1 ";
  EXPECT_EQ((*lines)[0],
            "invader drop: owner=9 victim=1 drop_tick=100 terminal_tick=102 observed_ticks=2 original_tiles=2 held=1 "
            "cohort_peak_held=1 cohort_ever_taken=2 half=1 warning_target=true actually_hit=true " + common +
                "victim_out_tick=- victim_killer=- victim_out=false victim_out_by_invader=false censored=true winner=9 "
                "scope=original_land_at_actual_drop metric_policy=first_warning_target_original_land_at_actual_drop");
  EXPECT_NE((*lines)[1].find(" victim=2 "), std::string::npos);
  EXPECT_NE((*lines)[1].find(" victim_out_tick=101 victim_killer=9 victim_out=true victim_out_by_invader=true censored=false "),
            std::string::npos);
  EXPECT_NE((*lines)[2].find(" original_tiles=0 held=0 cohort_peak_held=0 cohort_ever_taken=0 half=NA "), std::string::npos);
  // A member that goes out after the end tick is still censored then.
  EXPECT_NE((*invader_drop_lines(DropTracker{tracker.drops, tracker.last_tick, std::nullopt}, m, 100))[1].find(
                " victim_out_tick=- victim_killer=- victim_out=false victim_out_by_invader=false censored=true "),
            std::string::npos);
  EXPECT_TRUE(invader_drop_lines(DropTracker{}, m, 5)->empty());
}

TEST(LunarDropReceipts, APodLandingNeedsItsDrop) {
  Match m = small_match(9, 100);
  m.players[9].outsider = true;
  m.settings.outsiders = sim::Outsiders{.arrival_ticks = 100, .cast = {sim::Outsider{.name = "Moon", .how = sim::Entry::Drop{}}}};
  const std::vector<Event> landed{ev::OutsidersLanded{.who = 9, .site = 10}};
  DropTracker off;
  EXPECT_EQ(observe_drops(off, m, nullptr, landed).error().message(), "Lunar landing missing cohort receipt");
  Receipts rows = drop_rows();
  DropTracker on;
  EXPECT_TRUE(observe_drops(on, m, &rows, landed).has_value());
  // Without its start the rest of the set is no drop.
  rows.erase(rows.begin());
  DropTracker headless;
  EXPECT_EQ(observe_drops(headless, m, &rows, landed).error().message(), "Lunar landing missing cohort receipt");
  // Another way in needs no drop.
  m.settings.outsiders->cast[0].how = sim::Entry::Landings{};
  DropTracker boats;
  EXPECT_TRUE(observe_drops(boats, m, nullptr, landed).has_value());
}

}  // namespace
}  // namespace wq::report
