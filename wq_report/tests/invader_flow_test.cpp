// One invader's troop balance from hand-made events and receipts, and its line.
#include <bit>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "wq_report/invader_flow.h"
#include "wq_report/tests/report_fixtures.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/modes_record.h"

namespace wq::report {
namespace {

using namespace testing;

// Realm 3 is an invader that arrived at tick 600 with 10,000 troops; it holds 5,000 now.
Match invader_match(u32 tick) {
  Match m = small_match(3, tick);
  m.players[3].outsider = true;
  m.players[3].troops = 5'000.0;
  m.players[3].tiles = 40;
  sim::LiveOutsider o;
  o.realm = 3;
  o.arrival_tick = 600;
  o.troops_at_arrival = 10'000.0;
  m.modes->outsider_state.push_back(o);
  m.flow_log_on = true;
  return m;
}

sim::FlowRecord blast(u16 struck, u32 tick, f64 home, f64 attacks, f64 boats) {
  sim::FlowRecord r;
  r.kind = 12;
  r.a = 1;
  r.b = struck;
  r.words[0] = tick;
  r.amounts = {home, attacks, boats};
  return r;
}

TEST(InvaderFlow, TheBalanceAndItsResidual) {
  Match m = invader_match(600);
  Receipts receipts;
  InvaderFlow f;
  // The arrival tick: the army it brought is no residual; its land is the first minute's.
  tally_invader_flow(f, m, &receipts, {}, 3);
  EXPECT_DOUBLE_EQ(f.other, 5'000.0 - 10'000.0);
  EXPECT_EQ(f.land_per_minute, (std::vector<u32>{40}));
  // A tick of fighting: 3,000 sent, 500 back, a collision of 200 of its own and
  // 100 of a foe's, losses both ways, a blast and a grant.
  m.tick = 700;
  m.players[3].troops = 4'000.0;
  // The blasts among the tick's tile changes (kept short by the log) all count.
  m.flow_log.push_tile_change(700, 5, 0, 3);
  m.flow_log.push_back(blast(3, 700, 300.0, 50.0, 0.0));
  m.flow_log.push_tile_change(700, 6, 3, 1);
  m.flow_log.push_tile_change(700, 7, 3, 1);
  m.flow_log.push_back(blast(3, 700, -1.0, 0.0, std::nan("")));
  m.flow_log.push_tile_change(700, 8, 0, 3);
  receipts.push_back({17, {3, 700}, {250.0}});
  const std::vector<Event> events{
      ev::AttackStarted{.attacker = 3, .target = 1, .troops = 3'000.0},
      ev::AttackEnded{.attacker = 3, .target = 1, .survivors = 500.0},
      ev::AttackCollided{.attacker = 3, .target = 2, .cancelled = 200.0},
      ev::AttackCollided{.attacker = 2, .target = 3, .cancelled = 100.0},
      ev::AttackTick{.attacker = 3, .target = 1, .inside = {10.0, 20.0}, .outside = {1.0, 2.0}},
      ev::AttackTick{.attacker = 1, .target = 3, .inside = {30.0, 40.0}, .outside = {3.0, 4.0}},
      ev::BoatLaunched{.owner = 3},
  };
  tally_invader_flow(f, m, &receipts, events, 3);
  tally_invader_flow(f, m, &receipts, events, 3);  // a second call in the tick counts nothing
  EXPECT_DOUBLE_EQ(f.sent, 3'200.0);
  EXPECT_DOUBLE_EQ(f.returned, 500.0);
  EXPECT_DOUBLE_EQ(f.coll_own, 200.0);
  EXPECT_DOUBLE_EQ(f.coll_foe, 100.0);
  EXPECT_DOUBLE_EQ(f.att_lost, 11.0);
  EXPECT_DOUBLE_EQ(f.killed, 22.0);
  EXPECT_DOUBLE_EQ(f.foe_paid, 33.0);
  EXPECT_DOUBLE_EQ(f.def_lost, 44.0);
  EXPECT_EQ(f.nukes, 2u);
  EXPECT_EQ(f.invalid_blast_losses, 1u);
  EXPECT_DOUBLE_EQ(f.granted, 250.0);
  EXPECT_EQ(f.boat_receipts_missing, 1u);  // a launch without its receipt
  // other += (4,000 − 5,000) + 3,200 − 500 + 44 + 0 + (300 − 1).
  EXPECT_DOUBLE_EQ(f.other, -5'000.0 + (-1'000.0 + 3'200.0 - 500.0 + 44.0 + 299.0));
  EXPECT_DOUBLE_EQ(f.home, 4'000.0);
  EXPECT_EQ(f.sent_per_minute, (std::vector<f64>{3'200.0}));
  // A fall with its receipt, then one without.
  m.tick = 1300;
  receipts.push_back({3, {3, 1, 1300}, {1'500.0}});
  tally_invader_flow(f, m, &receipts, std::vector<Event>{ev::PlayerConquered{.victim = 3, .by = 1}}, 3);
  EXPECT_DOUBLE_EQ(f.lost_whole, 1'500.0);
  EXPECT_EQ(f.conquest_receipts_missing, 0u);
  EXPECT_EQ(f.sent_per_minute.size(), 2u);
  m.tick = 1301;
  tally_invader_flow(f, m, &receipts, std::vector<Event>{ev::PlayerConquered{.victim = 3, .by = 1}}, 3);
  EXPECT_EQ(f.conquest_receipts_missing, 1u);
  // Out of play: nothing, not even the tick.
  m.players[3].alive = false;
  m.tick = 1302;
  tally_invader_flow(f, m, &receipts, {}, 3);
  EXPECT_EQ(f.last_tick, 1301u);
}

sim::FlowRecord boat_launch(u16 owner, u32 tick, u32 serial, f64 troops) {
  sim::FlowRecord r;
  r.kind = sim::FLOW_BOAT_LAUNCH;
  r.a = owner;
  r.words = {tick, serial, 0, 0, 0, 0, 0};
  r.amounts = {troops, 0.0, 0.0};
  return r;
}
sim::FlowRecord landing_fight(u16 lander, u16 defender, u32 tick, f64 lander_loss, f64 defender_loss) {
  sim::FlowRecord r;
  r.kind = sim::FLOW_LANDING_FIGHT;
  r.a = lander;
  r.b = defender;
  r.words[0] = tick;
  r.amounts = {lander_loss, defender_loss, 0.0};
  return r;
}
sim::FlowRecord boat_landed(u16 owner, u32 tick, u32 first, u32 end, f64 troops) {
  sim::FlowRecord r;
  r.kind = sim::FLOW_BOAT_LANDED;
  r.a = owner;
  r.words = {tick, first, end, 0, 0, 0, 0};
  r.amounts = {troops, 0.0, 0.0};
  return r;
}

// The landing boats' receipts: a launch sends its troops once by its serial,
// the attack a landing opened is no new sending, the landing's fight counts
// both ways, and launches and receipts that do not pair up are counted.
TEST(InvaderFlow, TheLandingBoatsReceipts) {
  Match m = invader_match(700);
  const Receipts receipts;
  InvaderFlow f;
  m.flow_log.push_back(boat_launch(3, 700, 41, 2'000.0));
  m.flow_log.push_back(landing_fight(3, 1, 700, 30.0, 70.0));
  m.flow_log.push_back(landing_fight(1, 3, 700, 5.0, 8.0));
  m.flow_log.push_back(boat_landed(3, 700, 1, 3, -0.0));
  m.flow_log.push_back(boat_launch(2, 700, 42, 9'000.0));  // another realm's
  const std::vector<Event> events{
      ev::BoatLaunched{.owner = 3},
      ev::AttackStarted{.attacker = 3, .target = 1, .troops = 1'900.0},     // the landing's: at 1, inside [1, 3)
      ev::AttackCollided{.attacker = 3, .target = 1, .cancelled = 100.0},  // at 2, inside
      ev::AttackStarted{.attacker = 3, .target = 2, .troops = 500.0},      // at 3, sent
  };
  tally_invader_flow(f, m, &receipts, events, 3);
  EXPECT_DOUBLE_EQ(f.sent, 2'000.0 + 500.0);
  EXPECT_DOUBLE_EQ(f.coll_own, 100.0) << "a collision counts as its own whatever sent it";
  EXPECT_DOUBLE_EQ(f.att_lost, 30.0);
  EXPECT_DOUBLE_EQ(f.killed, 70.0);
  EXPECT_DOUBLE_EQ(f.foe_paid, 5.0);
  EXPECT_DOUBLE_EQ(f.def_lost, 8.0);
  EXPECT_EQ(f.boat_receipts_missing, 0u);
  EXPECT_EQ(f.seen_boats, (std::set<u32>{41}));

  struct Case {
    const char* what;
    u32 launches;                  // BoatLaunched events of the invader
    std::vector<u32> receipts;     // the serials of its launch receipts
    f64 sent;                      // what the tick adds to `sent`
    u32 missing;                   // what it adds to the missing receipts
  };
  const Case cases[] = {
      {"the same serial again: counted as a receipt, its troops not sent again", 1, {41}, 0.0, 0},
      {"three launches, two receipts", 3, {43, 44}, 2'000.0, 1},
      {"two launches, three receipts", 2, {45, 46, 47}, 3'000.0, 1},
  };
  for (const Case& c : cases) {
    m.tick += 1;
    m.flow_log.clear();
    for (const u32 serial : c.receipts) m.flow_log.push_back(boat_launch(3, m.tick, serial, 1'000.0));
    const std::vector<Event> launched(c.launches, Event{ev::BoatLaunched{.owner = 3}});
    const f64 sent = f.sent;
    const u32 missing = f.boat_receipts_missing;
    tally_invader_flow(f, m, &receipts, launched, 3);
    EXPECT_DOUBLE_EQ(f.sent - sent, c.sent) << c.what;
    EXPECT_EQ(f.boat_receipts_missing - missing, c.missing) << c.what;
  }
}

TEST(InvaderFlow, TheLine) {
  InvaderFlow f;
  EXPECT_EQ(invader_flow_line(f, "Lunar Host", 12'345.0, 900),
            "invader flow: Lunar_Host army=12 sent=0 coll_own=0 coll_foe=0 att_lost=0 killed=0 returned=0 def_lost=0 "
            "foe_paid=0 lost_whole=0 nukes=0 nuked=0 other=0 home=0 sent_min=- land_min=- units=K tick=900 "
            "bomb_scope=actual_all_pools return_scope=attack_events_and_actual_boat_home home_residual=signed "
            "boat_receipt_missing=0 conquest_receipt_missing=0 source_observed=false invalid_blast_losses=0");
  f.sent_per_minute = {1'500.0, 2'500.0};
  f.land_per_minute = {40, 52};
  f.other = -1'600.0;
  f.source_observed = true;
  const std::string line = invader_flow_line(f, "X", 0.0, 1);
  EXPECT_NE(line.find(" other=-2 "), std::string::npos) << line;
  EXPECT_NE(line.find(" sent_min=2,2 land_min=40,52 "), std::string::npos) << line;
  EXPECT_NE(line.find(" source_observed=true "), std::string::npos) << line;
}

}  // namespace
}  // namespace wq::report
