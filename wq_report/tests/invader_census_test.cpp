// The invader census lines: once per invader, its values and their blanks.
#include <bit>

#include <gtest/gtest.h>

#include "wq_base/numfmt.h"
#include "wq_report/invader_census.h"
#include "wq_report/tests/report_fixtures.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/picks_record.h"

namespace wq::report {
namespace {

using namespace testing;

// Realm 3 ("Sea Folk") is invader 0: it came at tick 3000 with 20,000 troops on
// a zone of 50 tiles and holds 25 of the map's 10,000 land tiles now.
Match census_match() {
  Match m = small_match(3, 6000);
  sim::Realm& r = m.players[3];
  r.name = "Sea Folk";
  r.outsider = true;
  r.troops = 1'499.0;
  r.tiles = 25;
  m.players[1].name = "Old Town";
  sim::LiveOutsider o;
  o.realm = 3;
  o.arrival_tick = 3000;
  o.troops_at_arrival = 20'000.0;
  o.home_tiles.assign(50, 0);
  m.modes->outsider_state.push_back(o);
  m.realm_rules[3].research = 0b1011;
  return m;
}

InvaderRecords records_of_one() {
  InvaderRecords records;
  records.peaks.push_back({40, 4200});
  records.put_out.push_back(2);
  records.fights.emplace_back();
  return records;
}

TEST(InvaderCensus, TheLinePairOncePerInvader) {
  Match m = census_match();
  InvaderRecords records = records_of_one();
  Fight& f = records.fights[0];
  f.turn_letters = "hwo";
  f.first = FirstTurn{3050, 1, 'h'};
  f.first_weakest = false;
  f.first3_sent = 300.0;
  f.first3_hunted = 100.0;
  f.first_id = 0;
  f.landed_on = {1, 2};
  f.army = 12'000.0;
  f.donated = 2'500.0;
  // The flow line closes with the troops the clock granted, not those at home.
  f.flow.granted = 4'000.0;
  f.flow.home = 1'200'000.0;
  sim::AttackState a = running_attack(1, 3, 1, 700.0);
  m.attacks.push_back(a);
  place(m, UnitKind::Transport, 3, 5, sim::UnitData::Transport{.troops = 300.0});

  const std::string text = text_of(invader_census_line, records, m, 0, "conquered", 6000, std::string("Old_Town"));
  const std::string land = fmt::format("{}", m.map->land_tiles);
  const std::string first = line_starting(text, "invader: ");
  EXPECT_EQ(first.substr(0, first.find(" phase=")),
            "invader: Sea_Folk came=5:00 end=conquered@10:00-by-Old_Town held=5.00 land=25/" +
                fmt_fixed(2500.0 / static_cast<f64>(m.map->land_tiles), 1) + "%/50% most=40/" +
                fmt_fixed(4000.0 / static_cast<f64>(m.map->land_tiles), 1) +
                "%/80%@7:00 home=1499 fronts=700 sea=300 sent_humans=0 sent_nations=0 sent_tribes=0 "
                "first=Old_Town@5:05 first_rule=h first_weakest=0 first3=hwo first3_hunted=0.33 put_out=2 fell_from=0 "
                "army=20000 projects=3 bombs=0 planes=0 landed_on=Old_Town,R2 warned_on=- first_id=0 first_focus=- "
                "first_expected=- first_rule_expected=- first3_standing_sent=0 first3_standing_hunted=-");
  EXPECT_NE(first.find(" phase=after_ai_before_invader source_epoch=after_s18_rules_observer "
                       "landing_check=source_events_and_gameplay_state own_min=12 crushed=0 donated=2"),
            std::string::npos);
  const std::string flow = line_starting(text, "invader flow: ");
  EXPECT_NE(flow.find("invader flow: Sea_Folk army=20 "), std::string::npos) << flow;
  EXPECT_NE(flow.find(" tick=6000 "), std::string::npos) << flow;
  EXPECT_TRUE(flow.ends_with(" source_epoch=after_s18_rules_observer own=4")) << flow;
  // Twice: once.
  EXPECT_EQ(text_of(invader_census_line, records, m, 0, "bell", 6000, std::nullopt), "");
  EXPECT_EQ(text_of(invader_census_line, records, m, 1, "bell", 6000, std::nullopt), "");  // no such invader
}

TEST(InvaderCensus, AnInvaderThatNeverCame) {
  Match m = census_match();
  m.players[3].seated = false;
  m.players[3].tiles = 0;
  m.modes->outsider_state[0].home_tiles.clear();
  InvaderRecords records = records_of_one();
  const std::string first = line_starting(text_of(invader_census_line, records, m, 0, "not_come", 9000, std::nullopt), "invader: ");
  EXPECT_NE(first.find(" came=- end=not_come@15:00 held=- land=0/0.0%/0% most=40/"), std::string::npos) << first;
  EXPECT_NE(first.find("%/4000%@7:00 "), std::string::npos) << first;  // its own ground counts 1 when empty
  EXPECT_NE(first.find(" first=- first_rule=- first_weakest=- first3=- first3_hunted=- "), std::string::npos) << first;
}

TEST(InvaderCensus, TroopsAtHomeAtTheFrontsAndAtSea) {
  Match m = census_match();
  const auto attack = [&](u16 attacker, f64 troops, bool finished) {
    sim::AttackState a = running_attack(static_cast<u32>(m.attacks.size() + 1), attacker, 1, troops);
    a.finished = finished;
    m.attacks.push_back(a);
  };
  attack(3, 700.0, false);
  attack(3, -50.0, false);  // a spent push counts 0
  attack(3, 900.0, true);   // over
  attack(2, 400.0, false);  // another realm's
  place(m, UnitKind::Transport, 3, 5, sim::UnitData::Transport{.troops = 300.0});
  place(m, UnitKind::Transport, 3, 6, sim::UnitData::Transport{.troops = 80.0}, false);  // sunk
  place(m, UnitKind::Transport, 2, 7, sim::UnitData::Transport{.troops = 60.0});
  EXPECT_EQ(realm_troop_split(m, 3), (TroopSplit{1'499.0, 700.0, 300.0}));
  EXPECT_EQ(realm_troop_split(m, 2), (TroopSplit{m.players[2].troops, 400.0, 60.0}));
}

}  // namespace
}  // namespace wq::report
