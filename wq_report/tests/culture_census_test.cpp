// The culture census: its intake from hand-made events and units, the census
// lines, the North Korea JSON lines and the culture report.
#include <gtest/gtest.h>

#include <limits>

#include "wq_report/culture_census.h"
#include "wq_report/tests/report_fixtures.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/leader.h"

namespace wq::report {
namespace {

using namespace testing;
using sim::Culture;
using sim::PickKind;
using sim::RealmKind;

// Four nations at tick 0: Greece, USA, North Korea and Egypt (1 to 4); realm 5 a human of no culture.
Match culture_match() {
  Match m = small_match(5, 0);
  m.settings.cultures = true;
  const std::array<Culture, 4> cultures{Culture::Greece, Culture::Usa, Culture::NorthKorea, Culture::Egypt};
  for (u16 id = 1; id <= 4; ++id) {
    m.players[id].kind = RealmKind::Nation;
    m.players[id].culture = cultures[id - 1];
  }
  return m;
}

void step(CultureCensus& c, Match& m, u32 tick, std::vector<Event> events) {
  census_pre_tick(c, m);
  m.tick = tick;
  census_step(c, m, events);
}

TEST(CultureCensusLines, AFreshRunPrintsZerosDashesAndNegativeZero) {
  Match m = culture_match();
  const CultureCensus c = new_culture_census(m);
  const std::string text = text_of(print_census_lines, c, m);
  const std::vector<std::pair<std::string_view, std::string_view>> table{
      {"USA_AIR_FIELD ",
       "USA_AIR_FIELD schema=1 t=0 ended=0 scope=all_players recording_started_tick=0 flights_launched=0 "
       "cover_samples=0 cover_abs_sum=0.00000000000000000 flight_semantics=accepted_Fighter_spawn "
       "cover_semantics=abs_net_air_support_entries_zero_included"},
      {"USA_DELIVERY_NATIONS ",
       "USA_DELIVERY_NATIONS schema=1 t=0 ended=0 scope=original_nations culture=Usa recording_started_tick=0 "
       "original_nations_total=4 dealt_nations=1 uses_nations=0 ended_nations=0 struck_nations=0 shot_down_nations=0 "
       "pending_nations=0 ended_without_outcome=0 attacks_hit=0 killed_troops=0.00000000000000000 "
       "structures_levelled=0 structures_destroyed=0 semantics=ItemUsed_ItemEnded_DeliveryStruck_DeliveryShotDown"},
      {"HORSE_CENSUS ",
       "HORSE_CENSUS schema=1 t=0 planned=none terminal_at=none ended=0 culture=Greece dealt_nations=1 "
       "uses_nations=0 landed_nations=0 posted_nations=0 fizzled_nations=0 pending_nations=0 censored_pending=0 "
       "camps_nations=0 landing_troops=-0.000000 semantics=deadline_arrival_not_launch"},
      {"HERITAGE_CENSUS t=0 ended=0 culture=Egypt",
       "HERITAGE_CENSUS t=0 ended=0 culture=Egypt pick=Pyramid nations=1 fitted_purchases=0 builders=0 "
       "first_fitted_tick=-"},
      {"ROLE_CENSUS t=0 ended=0 culture=NorthKorea",
       "ROLE_CENSUS t=0 ended=0 culture=NorthKorea building=MissileSilo expected=FastReload nations=1 "
       "chosen_nations=0 ready_buildings=0 role_fitted=0 heritage_overrides=0"},
      {"BOAT_CENSUS schema=1 landing_semantics=legacy_route_arrival hit_semantics=greek_warship_shell_counter "
       "sunk_semantics=unit_destroyed_event_count missing_serial_semantics=known_loss_unknown_cause "
       "arrival_diagnostics=not_collected t=0 ended=0 culture=None",
       "BOAT_CENSUS schema=1 landing_semantics=legacy_route_arrival hit_semantics=greek_warship_shell_counter "
       "sunk_semantics=unit_destroyed_event_count missing_serial_semantics=known_loss_unknown_cause "
       "arrival_diagnostics=not_collected t=0 ended=0 culture=None nations_sent=0 sent=0 hit_once=0 "
       "hit_once_landed=0 landed=0 sunk=0 returned=0 lost_at_sea=0 lost_missing_serial=0 unresolved=0 "
       "shipwrights_at_launch_sent=0 shipwrights_at_launch_hit_once=0 shipwrights_at_launch_hit_once_landed=0 "
       "launch_troops=-0.000000 mean_launch_troops=0.000000"},
      {"BOAT_FIELD_FLOW ",
       "BOAT_FIELD_FLOW schema=1 t=0 ended=0 scope=all_players recording_started_tick=0 sent=0 route_arrivals=0 "
       "arrival_troops=0.00000000000000000 sunk_other_realm=0 launch_receipt_mismatches=0 "
       "landing_semantics=BoatLanded_route_arrival sink_semantics=by_ne_owner_and_nonzero"},
      {"BOAT_NATION_FLOW schema=1 t=0 ended=0 scope=original_nations culture=None",
       "BOAT_NATION_FLOW schema=1 t=0 ended=0 scope=original_nations culture=None nations_dealt=0 "
       "recording_started_tick=0 sent=0 route_arrivals=0 arrival_troops=0.00000000000000000 sunk_other_realm=0 "
       "launch_receipt_mismatches=0 landing_semantics=BoatLanded_route_arrival "
       "sink_semantics=by_ne_owner_and_nonzero"},
      {"GREEK_WARSHIPS ", "GREEK_WARSHIPS t=0 owned_10m=- owned_20m=-"},
  };
  for (const auto& [prefix, line] : table) EXPECT_EQ(line_starting(text, prefix), line) << prefix;

  // The order: two American lines, the horse line, 6 heritage, 7 role, 7 boat, the field flow, 7 nation flows, Greek.
  std::vector<std::string> keys;
  for (usize at = 0; at < text.size();) {
    const usize end = text.find('\n', at);
    keys.push_back(text.substr(at, text.find(' ', at) - at));
    at = end + 1;
  }
  std::vector<std::string> expected{"USA_AIR_FIELD", "USA_DELIVERY_NATIONS", "HORSE_CENSUS"};
  for (const auto& [key, n] : std::vector<std::pair<std::string, int>>{
           {"HERITAGE_CENSUS", 6}, {"ROLE_CENSUS", 7}, {"BOAT_CENSUS", 7}, {"BOAT_FIELD_FLOW", 1},
           {"BOAT_NATION_FLOW", 7}, {"GREEK_WARSHIPS", 1}})
    expected.insert(expected.end(), n, key);
  EXPECT_EQ(keys, expected);
}

// A ready building counts as role-fitted while its tile carries the expected
// path in force, and as a heritage override while a heritage path is in force
// there; a building captured this tick keeps the path its tile carries.
TEST(CultureCensusLines, RoleLinesCountThePathsInForceOnReadyBuildings) {
  struct Case {
    const char* name;
    PickKind path;
    u32 active_at;
    bool captured_now;
    u32 pending;
    const char* counts;
  } const cases[] = {
      {"a garrison in force", PickKind::Garrison, 0, false, 0, "ready_buildings=1 role_fitted=1 heritage_overrides=0"},
      {"a garrison still fitting", PickKind::Garrison, 99, false, 0, "ready_buildings=1 role_fitted=0 heritage_overrides=0"},
      {"taken this tick", PickKind::Garrison, 0, true, 0, "ready_buildings=1 role_fitted=1 heritage_overrides=0"},
      {"a pyramid in force", PickKind::Pyramid, 0, false, 0, "ready_buildings=1 role_fitted=0 heritage_overrides=1"},
      {"a city still building", PickKind::Garrison, 0, false, 1, "ready_buildings=0 role_fitted=0 heritage_overrides=0"},
  };
  for (const Case& c : cases) {
    Match m = culture_match();
    CultureCensus census = new_culture_census(m);
    m.tick = 10;
    const u32 at = tile_xy(m, 5, 5);
    const u32 slot = place(m, UnitKind::City, 4, at, sim::UnitData::Structure{.pending = c.pending});
    m.picks[at] = {.paid = 100.0, .active_at = c.active_at, .serial = sim::unit_id_of(m, slot), .kind = c.path};
    if (c.captured_now) m.events.push_back(ev::UnitCaptured{.tile = at});
    const std::string text = text_of(print_census_lines, census, m);
    EXPECT_EQ(line_starting(text, "ROLE_CENSUS t=10 ended=0 culture=Egypt"),
              std::string("ROLE_CENSUS t=10 ended=0 culture=Egypt building=City expected=Garrison nations=1 "
                          "chosen_nations=0 ") + c.counts)
        << c.name;
  }
}

TEST(CultureCensusIntake, TrojanHorsesAreFollowedFromUseToLandingAndCamp) {
  Match m = culture_match();
  CultureCensus c = new_culture_census(m);
  const u32 beach = tile_xy(m, 20, 20), other = tile_xy(m, 30, 30);
  const auto use = [&](u32 tile, u32 ends) {
    return ev::ItemUsed{.player = 1, .item = sim::ItemKind::TrojanHorse, .target = sim::ItemTarget::Tile{tile}, .ends_at = ends};
  };
  step(c, m, 10, {use(beach, 300), use(other, 300)});
  ASSERT_EQ(c.horses.size(), 1u) << "a second use in one tick adds no use";
  step(c, m, 20, {use(other, 400), ev::HorseLanded{.player = 1, .tile = tile_xy(m, 1, 1), .troops = 5.0}});
  EXPECT_EQ(c.horses[0].state, HORSE_PENDING) << "no pending use on that tile";
  EXPECT_EQ(c.horses[1].state, HORSE_PENDING);

  place(m, UnitKind::DefensePost, 1, beach);
  m.beachhead_camps.push_back({.unit = 1000, .tile = beach, .ends = 900, .realm = 1});
  step(c, m, 300,
       {ev::HorseLanded{.player = 1, .tile = beach, .troops = 2500.0, .posted = true},
        ev::CampRaised{.owner = 1, .tile = beach, .unit = 0}});
  EXPECT_EQ(c.horses[0].state, HORSE_LANDED);
  EXPECT_EQ(c.horses[0].camp, 1u);
  EXPECT_EQ(c.horses[0].camp_unit, 1000u);
  step(c, m, 400, {ev::HorseFizzled{.player = 1, .tile = other}});
  EXPECT_EQ(c.horses[1].state, HORSE_FIZZLED);
  step(c, m, 410, {use(beach, 9000)});
  m.winner = 2;
  step(c, m, 420, {});
  EXPECT_EQ(c.terminal_at, 420u);

  const std::string line = horse_census_line(c.horses, c.terminal_at, c.start_realms, m, std::nullopt);
  EXPECT_EQ(line,
            "HORSE_CENSUS schema=1 t=420 planned=none terminal_at=420 ended=1 culture=Greece dealt_nations=1 "
            "uses_nations=3 landed_nations=1 posted_nations=1 fizzled_nations=1 pending_nations=1 "
            "censored_pending=1 camps_nations=1 landing_troops=2500.000000 semantics=deadline_arrival_not_launch");
  EXPECT_TRUE(text_of(print_horse_closing, c, m, 12000).starts_with("HORSE_CENSUS schema=1 t=420 planned=12000 "));
}

TEST(CultureCensusIntake, HeritagePathsCountOnceAndNotWhenStandingAtSetUp) {
  Match m = culture_match();
  const u32 standing = tile_xy(m, 5, 5), fresh = tile_xy(m, 6, 6);
  const u32 old_slot = place(m, UnitKind::City, 4, standing);
  m.picks[standing] = {.paid = 100.0, .active_at = 0, .serial = sim::unit_id_of(m, old_slot), .kind = PickKind::Pyramid};
  CultureCensus c = new_culture_census(m);
  const u32 slot = place(m, UnitKind::City, 4, fresh);
  m.picks[fresh] = {.paid = 100.0, .active_at = 50, .serial = sim::unit_id_of(m, slot), .kind = PickKind::Pyramid};
  m.picks[standing].active_at = 50;
  const std::vector<Event> fitted{ev::PickFitted{.tile = standing, .owner = 4, .kind = PickKind::Pyramid},
                                  ev::PickFitted{.tile = fresh, .owner = 4, .kind = PickKind::Pyramid}};
  step(c, m, 50, fitted);
  step(c, m, 50, fitted);  // fitted again: the same building and path
  ASSERT_EQ(c.heritage_purchases.size(), 1u);
  EXPECT_EQ(c.heritage_purchases[0], HeritagePurchase::of(50, 4, PickKind::Pyramid, 1));
  m.players[4].culture = Culture::Poland;  // counted under the culture of the purchase
  step(c, m, 60, {});
  const std::string text = text_of(print_census_lines, c, m);
  EXPECT_EQ(line_starting(text, "HERITAGE_CENSUS t=60 ended=0 culture=Egypt"),
            "HERITAGE_CENSUS t=60 ended=0 culture=Egypt pick=Pyramid nations=0 fitted_purchases=1 builders=1 "
            "first_fitted_tick=50");
}

TEST(CultureCensusIntake, BoatsAreFollowedToTheirEnd) {
  Match m = culture_match();
  CultureCensus c = new_culture_census(m);
  census_pre_tick(c, m);
  const auto boat = [&](u16 owner, f64 troops, bool pens) {
    return place(m, UnitKind::Transport, owner,
                 tile_xy(m, 1, 1), sim::UnitData::Transport{.path = {1, 2, 3}, .troops = troops, .pace = pens ? std::optional<std::pair<u32, u32>>({2, 1}) : std::nullopt});
  };
  // The launches come from the step's flow log; a boat the log does not hold was not launched.
  m.flow_log_on = true;
  // A boat of the Greek realm 1 launched with its Heritage research carries the shipwrights.
  const auto launched = [&](u16 owner, f64 troops, bool pens) {
    const u32 slot = boat(owner, troops, pens);
    m.realm_rules[1].research = pens ? 1u << static_cast<u32>(sim::TechId::Heritage) : 0u;
    sim::log_boat(m, owner, slot, tile_xy(m, 1, 1), pens ? std::optional<std::pair<u32, u32>>({2, 1}) : std::nullopt);
    return slot;
  };
  const u32 unlogged = boat(2, 50.0, false);
  const u32 lands = launched(1, 1000.0, true), sinks = launched(1, 500.0, false), sails = launched(2, 300.0, false);
  m.tick = 100;
  census_step(c, m,
              std::vector<Event>{ev::BoatLaunched{.owner = 1}, ev::BoatLaunched{.owner = 2}});
  EXPECT_EQ(c.flow_totals.sent, 3u);
  EXPECT_EQ(c.flow_totals.launch_receipt_mismatches, 1u) << "realm 1 launched two boats with one event";
  EXPECT_FALSE(c.boats.contains(sim::unit_id_of(m, unlogged)));
  EXPECT_EQ(c.boats.at(sim::unit_id_of(m, lands)).shipwrights, 1);
  m.flow_log.clear();  // each tick starts with an empty log

  auto& landing = *m.units[lands].data.get_if<sim::UnitData::Transport>();
  landing.step = 3;
  landing.hits = 1;
  m.units[lands].alive = false;
  m.units[sinks].alive = false;
  step(c, m, 110,
       {ev::BoatLanded{.owner = 1, .troops = 900.0},
        ev::UnitDestroyed{.owner = 1, .kind = UnitKind::Transport, .by = 0},
        ev::UnitDestroyed{.owner = 1, .kind = UnitKind::Transport, .by = 1},
        ev::UnitDestroyed{.owner = 2, .kind = UnitKind::Transport, .by = 1}});
  EXPECT_EQ(c.flow_totals.sunk_other_realm, 1u) << "sunk by nobody or by its owner does not count";
  EXPECT_EQ(c.sunk_by_culture[4], 2u) << "but counts here, whoever sank it";
  const u32 sailing_id = sim::unit_id_of(m, sails);
  EXPECT_EQ(c.boats.at(sailing_id).status, BOAT_AT_SEA);
  EXPECT_EQ(c.boats.at(sim::unit_id_of(m, lands)).status, BOAT_LANDED);
  EXPECT_EQ(c.boats.at(sim::unit_id_of(m, sinks)).status, BOAT_LOST_AT_SEA);

  m.units.pop_back();  // the sailing boat's id resolves no more
  m.unit_ids.pop_back();
  step(c, m, 120, {});
  EXPECT_EQ(c.boats.at(sailing_id).status, BOAT_GONE);

  const std::string text = text_of(print_census_lines, c, m);
  EXPECT_EQ(line_starting(text, "BOAT_CENSUS").size() > 0, true);
  const std::string greek = text.substr(text.find("culture=Greece nations_sent"));
  EXPECT_TRUE(greek.starts_with(
      "culture=Greece nations_sent=1 sent=2 hit_once=1 hit_once_landed=1 landed=1 sunk=2 returned=0 lost_at_sea=1 "
      "lost_missing_serial=0 unresolved=0 shipwrights_at_launch_sent=1 shipwrights_at_launch_hit_once=1 "
      "shipwrights_at_launch_hit_once_landed=1 launch_troops=1500.000000 mean_launch_troops=750.000000\n"));
}

TEST(CultureCensusIntake, AmericanTallyAndGreekWarships) {
  Match m = culture_match();
  CultureCensus c = new_culture_census(m);
  m.air->air_balance = {{1, -0.5}, {2, 0.0}};
  const auto used = ev::ItemUsed{.player = 2, .item = sim::ItemKind::FreedomDelivery};
  step(c, m, 10, {used, used, ev::ItemEnded{.player = 2, .item = sim::ItemKind::FreedomDelivery}});
  step(c, m, 20,
       {ev::ItemEnded{.player = 2, .item = sim::ItemKind::FreedomDelivery},
        ev::ItemEnded{.player = 2, .item = sim::ItemKind::FreedomDelivery},
        ev::DeliveryStruck{.player = 2, .attacks = 2, .killed = 1.5, .levelled = 1, .destroyed = 1},
        ev::DeliveryShotDown{.player = 1}});
  EXPECT_EQ(c.usa.cover_samples, 4u);
  EXPECT_EQ(c.usa.cover_abs_sum, 1.0);
  const auto lines = usa_census_lines(c.usa, c.start_realms, m);
  EXPECT_NE(lines[1].find(" uses_nations=2 ended_nations=3 struck_nations=1 shot_down_nations=0 pending_nations=0 "
                          "ended_without_outcome=2 attacks_hit=2 killed_troops=1.50000000000000000 "),
            std::string::npos)
      << lines[1];

  place(m, UnitKind::Warship, 1, tile_xy(m, 3, 3), sim::UnitData::Warship{});
  place(m, UnitKind::Warship, 2, tile_xy(m, 4, 3), sim::UnitData::Warship{});
  step(c, m, 5999, {});
  EXPECT_FALSE(c.greek_warships_10m);
  step(c, m, 6000, {});
  EXPECT_EQ(c.greek_warships_10m, 1u);
  EXPECT_EQ(line_starting(text_of(print_census_lines, c, m), "GREEK_WARSHIPS"), "GREEK_WARSHIPS t=6000 owned_10m=1 owned_20m=-");
}

// ---------------------------------------------------------------- North Korea

TEST(NkCensusLines, AQuietRunGivesNullSharesAndEmptyCollections) {
  Match m = culture_match();
  m.spawn_phase = true;
  NkCensusTracker c = new_nk_census_tracker(m);
  refresh_nk_census_tracker(c, m);
  m.tick = 1;
  observe_census_tick(c, m, {});
  const auto lines = census_lines(c, m, 3000);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "NK_S08_JSON {\"discount_share_all\":null,\"discount_share_paid\":null,\"discounted_launches\":0,"
            "\"duplicate_batches\":0,\"fee_counts\":{},\"final_report\":true,\"free_non_party_launches\":0,"
            "\"free_party_launches\":0,\"full_launches\":0,\"gift\":null,\"invalid_prices\":0,\"launches\":0,"
            "\"malformed_prices\":0,\"mirv_lineage_failures\":0,\"missing_before_ticks\":0,\"mourning\":{\"censored\":0,"
            "\"completed\":0,\"nominal_max_ticks\":null,\"nominal_min_ticks\":null,\"observed_ticks\":0,\"starts\":0,"
            "\"unresolved\":0},\"nations\":1,\"overwritten_before_ticks\":0,\"paid_launches\":0,"
            "\"paid_party_launches\":0,\"parade_source_failures\":0,\"party_launches\":0,\"planned_ticks\":3000,"
            "\"schema\":3,\"sister_deaths\":0,\"stop_reason\":\"caller_ended\",\"t\":1,\"terminal\":false,"
            "\"unexpected_paid_launches\":0,\"unpriced_paid_launches\":0}");
  EXPECT_EQ(lines[1],
            "NK_S08_DETAILS_JSON {\"by_kind\":{},\"launch_samples\":[],\"mourning_intervals\":[],"
            "\"paid_start_or_queue_samples\":[],\"party_provenance\":\"accepted-source serial/payload multiset; free "
            "receipt is insufficient\",\"sample_limit\":48,\"samples_are_counts_subset\":true,\"schema\":3,\"t\":1}");
  m.winner = 3;
  EXPECT_NE(census_lines(c, m, 1).front().find("\"stop_reason\":\"match_decided\",\"t\":1,\"terminal\":true"),
            std::string::npos);
  m.winner.reset();
  EXPECT_NE(census_lines(c, m, 1).front().find("\"stop_reason\":\"tick_limit\""), std::string::npos);
}

TEST(NkCensusLines, LaunchesFeesAndMourning) {
  Match m = culture_match();
  NkCensusTracker c = new_nk_census_tracker(m);
  ASSERT_TRUE(c.gift);
  refresh_nk_census_tracker(c, m);
  const f64 atom = c.snapshot->atom_price;
  m.tick = 1;
  m.mirvs_fired = 1;
  observe_census_tick(c, m,
                      std::vector<Event>{
                          ev::NukeLaunched{.owner = 3, .kind = sim::NukeKind::Atom, .cost = 0.8 * atom},
                          ev::NukeLaunched{.owner = 3, .kind = sim::NukeKind::Atom, .cost = atom},
                          ev::NukeLaunched{.owner = 3, .kind = sim::NukeKind::Mirv, .cost = 10'800'000.0},
                          ev::NukeLaunched{.owner = 1, .kind = sim::NukeKind::Atom, .cost = atom},
                          ev::ResearchStarted{.owner = 3, .tech = sim::TechId::Engineering, .fee = 0.0},
                          ev::ResearchStarted{.owner = 3, .tech = sim::TechId::Enrichment, .fee = 0.0},
                      });
  EXPECT_EQ(c.counts.launches, 3u) << "only the North Korean nation's launches";
  EXPECT_EQ(c.counts.paid_launches, 3u);
  EXPECT_EQ(c.counts.discounted_launches, 1u);
  EXPECT_EQ(c.counts.full_launches, 2u);
  EXPECT_EQ(c.launch_samples[2].mirv_counter_before, 0u);
  const auto lines = census_lines(c, m, 3000);
  EXPECT_NE(lines[0].find("\"discount_share_paid\":0.3333333333333333,"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"by_kind\":{\"MIRV\":{"), std::string::npos);
  EXPECT_LT(lines[1].find("\"MIRV\""), lines[1].find("\"atom\""));
  EXPECT_LT(lines[0].find("\"Engineering\""), lines[0].find("\"Enrichment\""));

  // A Leader dies and his Sister is due at tick 301; the run ends while the realm mourns.
  m.leaders.push_back(sim::LeaderRecord{.mourning_until = 301, .realm = 3});
  refresh_nk_census_tracker(c, m);
  m.tick = 2;
  observe_census_tick(c, m, std::vector<Event>{ev::LeaderDied{.owner = 3}});
  ASSERT_EQ(c.open_mourning.size(), 1u);
  const std::string details = census_lines(c, m, 3000)[1];
  EXPECT_NE(details.find("\"mourning_intervals\":[{\"closed_at\":2,\"nominal_until\":301,\"observed_ticks\":1,"
                         "\"outcome\":\"run_ended\",\"owner\":3,\"start\":2}]"),
            std::string::npos)
      << details;
  EXPECT_NE(census_lines(c, m, 3000)[0].find("\"mourning\":{\"censored\":1,"), std::string::npos);
  EXPECT_EQ(c.mourning.censored, 0u) << "the run's end closes copies only";

  m.tick = 300;
  refresh_nk_census_tracker(c, m);
  m.tick = 301;
  observe_census_tick(c, m, std::vector<Event>{ev::LeaderRaised{.owner = 3, .sister = true}});
  EXPECT_EQ(c.mourning.completed, 1u);
  observe_census_tick(c, m, {});
  EXPECT_EQ(c.duplicate_batches, 1u);
  m.tick = 302;
  observe_census_tick(c, m, {});
  EXPECT_EQ(c.missing_before_ticks, 1u);
}

// A free atom of a Military Parade is matched to its receipt in the flow log
// (by owner, silo, target and cost); a receipt seen twice or left unmatched
// counts as a source failure, and a launch with no receipt stays a free launch
// outside the party.
TEST(NkCensusLines, ParadeReceiptsMakePartyLaunches) {
  Match m = culture_match();
  sim::set_flow_log(m, true);
  NkCensusTracker c = new_nk_census_tracker(m);
  refresh_nk_census_tracker(c, m);
  m.tick = 1;
  const auto receipt = [](u32 serial, u32 silo, u32 target, bool square) {
    sim::FlowRecord f;
    f.kind = 14;
    f.flag = square ? 1 : 0;
    f.a = 3;
    f.words = {serial, silo, target};
    return f;
  };
  // Tiles that change hands in the same tick sit among the receipts.
  const auto taken = [](u32 tile) {
    sim::FlowRecord f;
    f.kind = 1;
    f.b = 3;
    f.words = {1, tile};
    return f;
  };
  m.flow_log = {taken(4),  receipt(70, 5, 9, true), taken(5), taken(6), receipt(71, 5, 9, true),
                receipt(70, 5, 9, true), taken(7), receipt(72, 6, 9, false)};
  ASSERT_EQ(m.flow_log.tile_changes(), 4u);
  observe_census_tick(c, m,
                      std::vector<Event>{
                          ev::NukeLaunched{.owner = 3, .kind = sim::NukeKind::Atom, .target = 9, .silo = 5},
                          ev::NukeLaunched{.owner = 3, .kind = sim::NukeKind::Atom, .target = 9, .silo = 5},
                          ev::NukeLaunched{.owner = 3, .kind = sim::NukeKind::Atom, .target = 9, .silo = 5},
                      });
  EXPECT_EQ(c.counts.launches, 3u);
  EXPECT_EQ(c.counts.party_launches, 2u);
  EXPECT_EQ(c.counts.free_party_launches, 2u);
  EXPECT_EQ(c.counts.free_non_party_launches, 1u);
  EXPECT_EQ(c.parade_source_failures, 2u) << "serial 70 twice, and silo 6's receipt with no launch";
  ASSERT_EQ(c.launch_samples.size(), 3u);
  EXPECT_EQ(c.launch_samples[0].matching_parade_serial_sample, std::optional<u32>(71)) << "the latest receipt first";
  EXPECT_EQ(c.launch_samples[0].matching_parade_square_sample, std::optional<bool>(true));
  EXPECT_EQ(c.launch_samples[1].matching_parade_serial_sample, std::optional<u32>(70));
  EXPECT_FALSE(c.launch_samples[2].matching_parade_serial_sample);
}

// One North Korean launch of each price class, one tick each: the counters it
// raises, the discount it reports and what its sample keeps.
TEST(NkCensusLines, EachPriceClassOfALaunch) {
  const f64 nan = std::numeric_limits<f64>::quiet_NaN();
  struct Case {
    const char* name;
    sim::NukeKind kind;
    f64 cost;  // a share of the plain atom price (the hydrogen price for Hydrogen), or the cost itself when `raw`
    bool raw;
    std::optional<bool> discount;
    u64 LaunchCounts::* counter;
  };
  using L = LaunchCounts;
  const Case cases[] = {
      {"80%: discounted", sim::NukeKind::Atom, 0.8, false, true, &L::discounted_launches},
      {"full price", sim::NukeKind::Hydrogen, 1.0, false, false, &L::full_launches},
      {"90%: unexpected", sim::NukeKind::Atom, 0.9, false, std::nullopt, &L::unexpected_paid_launches},
      {"negative zero is free", sim::NukeKind::Atom, -0.0, true, false, &L::free_non_party_launches},
      {"NaN is malformed", sim::NukeKind::Atom, nan, true, std::nullopt, &L::malformed_prices},
      {"a negative cost is malformed", sim::NukeKind::Hydrogen, -5, true, std::nullopt, &L::malformed_prices},
  };
  for (const Case& c : cases) {
    Match m = culture_match();
    NkCensusTracker census = new_nk_census_tracker(m);
    refresh_nk_census_tracker(census, m);
    const f64 plain = c.kind == sim::NukeKind::Atom ? census.snapshot->atom_price : census.snapshot->hydrogen_price;
    m.tick = 1;
    observe_census_tick(census, m,
                        std::vector<Event>{ev::NukeLaunched{.owner = 3, .kind = c.kind, .cost = c.raw ? c.cost : c.cost * plain}});
    EXPECT_EQ(census.counts.launches, 1u) << c.name;
    EXPECT_EQ(census.counts.*c.counter, 1u) << c.name;
    const bool invalid = c.counter == &L::unexpected_paid_launches || c.counter == &L::malformed_prices;
    EXPECT_EQ(census.counts.invalid_prices, invalid ? 1u : 0u) << c.name;
    EXPECT_EQ(census.by_kind.at(c.kind == sim::NukeKind::Atom ? "atom" : "hydrogen"), census.counts) << c.name;
    ASSERT_EQ(census.launch_samples.size(), 1u) << c.name;
    EXPECT_EQ(census.launch_samples[0].discount_received, c.discount) << c.name;
    EXPECT_EQ(census.launch_samples[0].plain_base, std::optional<f64>(plain)) << c.name;
  }
}

// The MIRV's price follows the counter through the tick, whoever fires; a
// tick whose counter does not add up leaves its MIRVs unpriced; warheads are
// not counted; the 49th launch is counted but not sampled.
TEST(NkCensusLines, MirvPricesWarheadsAndTheSampleLimit) {
  Match m = culture_match();
  NkCensusTracker c = new_nk_census_tracker(m);
  refresh_nk_census_tracker(c, m);
  m.tick = 1;
  m.mirvs_fired = 2;
  observe_census_tick(c, m,
                      std::vector<Event>{
                          ev::NukeLaunched{.owner = 1, .kind = sim::NukeKind::Mirv, .cost = 10'800'000.0},
                          ev::NukeLaunched{.owner = 3, .kind = sim::NukeKind::Mirv, .cost = 10'800'000.0 * 1.6},
                          ev::NukeLaunched{.owner = 3, .kind = sim::NukeKind::Warhead, .cost = 1},
                      });
  EXPECT_EQ(c.mirv_lineage_failures, 0u);
  EXPECT_EQ(c.counts.launches, 1u) << "the Greek MIRV and the warhead are not counted";
  EXPECT_EQ(c.counts.full_launches, 1u) << "priced after the Greek MIRV raised the counter";
  EXPECT_EQ(c.launch_samples.at(0).mirv_counter_before, std::optional<u32>(1));

  // The counter says 9 after a tick that fired one: the lineage fails.
  refresh_nk_census_tracker(c, m);
  m.tick = 2;
  m.mirvs_fired = 9;
  observe_census_tick(c, m, std::vector<Event>{ev::NukeLaunched{.owner = 3, .kind = sim::NukeKind::Mirv, .cost = 5e7}});
  EXPECT_EQ(c.mirv_lineage_failures, 1u);
  EXPECT_EQ(c.counts.unpriced_paid_launches, 1u);
  EXPECT_FALSE(c.launch_samples.at(1).mirv_counter_before);
  EXPECT_FALSE(c.launch_samples.at(1).plain_base);

  // Without events the counter still has to match.
  refresh_nk_census_tracker(c, m);
  m.tick = 3;
  m.mirvs_fired = 10;
  observe_census_tick(c, m, {});
  EXPECT_EQ(c.mirv_lineage_failures, 2u);

  refresh_nk_census_tracker(c, m);
  m.tick = 4;
  const std::vector<Event> many(50, Event{ev::NukeLaunched{.owner = 3, .kind = sim::NukeKind::Atom, .cost = 0}});
  observe_census_tick(c, m, many);
  EXPECT_EQ(c.counts.launches, 52u);
  EXPECT_EQ(c.launch_samples.size(), NK_SAMPLE_LIMIT);
}

// A second death before the Sister closes the first mourning as an overlap;
// a Sister one tick late closes hers as unexpected; a death without a
// mourning clock closes at once.
TEST(NkCensusLines, MourningOutcomes) {
  Match m = culture_match();
  NkCensusTracker c = new_nk_census_tracker(m);
  m.leaders.push_back(sim::LeaderRecord{.mourning_until = 301, .realm = 3});
  const auto observe = [&](u32 tick, std::vector<Event> events) {
    m.tick = tick - 1;
    refresh_nk_census_tracker(c, m);
    m.tick = tick;
    observe_census_tick(c, m, events);
  };
  observe(1, {ev::LeaderDied{.owner = 3}});
  m.leaders[0].mourning_until = 320;
  observe(2, {ev::LeaderDied{.owner = 3}});
  ASSERT_EQ(c.mourning_intervals.size(), 1u);
  EXPECT_EQ(c.mourning_intervals[0].outcome, "overlap_unresolved");
  EXPECT_EQ(c.mourning.starts, 2u);
  EXPECT_EQ(c.mourning.nominal_min_ticks, std::optional<u32>(300));
  EXPECT_EQ(c.mourning.nominal_max_ticks, std::optional<u32>(318));
  observe(321, {ev::LeaderRaised{.owner = 3, .sister = true}});
  ASSERT_EQ(c.mourning_intervals.size(), 2u);
  EXPECT_EQ(c.mourning_intervals[1].outcome, "sister_raised_at_unexpected_tick");
  EXPECT_EQ(c.mourning.unresolved, 2u);

  m.leaders[0].mourning_until = 0;
  observe(400, {ev::LeaderDied{.owner = 3}});
  ASSERT_EQ(c.mourning_intervals.size(), 3u);
  EXPECT_EQ(c.mourning_intervals[2].outcome, "missing_until_unresolved");
  EXPECT_FALSE(c.mourning_intervals[2].nominal_until);
  EXPECT_EQ(c.open_mourning.size(), 0u);
}

TEST(NkCensusLines, ANationThatLosesNorthKoreaStaysInTheSet) {
  Match m = culture_match();
  NkCensusTracker c = new_nk_census_tracker(m);
  m.players[3].culture = Culture::Egypt;
  refresh_nk_census_tracker(c, m);
  EXPECT_EQ(c.nk_nations, std::set<u16>{3});
}

TEST(NkCensusLines, TheTrackerIsRefreshedBetweenEveryTwoTicks) {
  Match m = culture_match();
  NkCensusTracker c = new_nk_census_tracker(m);
  EXPECT_FALSE(c.snapshot.has_value());
  for (int step = 0; step < 3; ++step) {
    refresh_nk_census_tracker(c, m);
    ASSERT_TRUE(c.snapshot.has_value());
    EXPECT_EQ(c.snapshot->expected_tick, m.tick + 1);
    m.tick += 1;
    observe_census_tick(c, m, {});
  }
  EXPECT_EQ(c.missing_before_ticks, 0u);
  EXPECT_EQ(c.overwritten_before_ticks, 0u);
  // A refresh that no observation took is overwritten by the next.
  refresh_nk_census_tracker(c, m);
  refresh_nk_census_tracker(c, m);
  EXPECT_EQ(c.overwritten_before_ticks, 1u);
}

// ---------------------------------------------------------------- the culture report

TEST(CultureReport, RowsLinesAndTheLandAroundAUse) {
  Match m = culture_match();
  CultureCensus c = new_culture_census(m);
  for (u32 t = 1; t <= 1200; ++t) {
    m.players[1].tiles = t < 550 ? 100 : 100 + (t - 550);
    std::vector<Event> events;
    if (t == 550) events.push_back(ev::ItemUsed{.player = 1, .item = sim::ItemKind::TrojanHorse});
    if (t == 1000) events.push_back(ev::ItemUsed{.player = 1, .item = sim::ItemKind::TrojanHorse});
    if (t == 1100) events.push_back(ev::ItemUsed{.player = 5, .item = sim::ItemKind::TrojanHorse});
    if (t == 700) events.push_back(ev::StrongholdRaised{.owner = 3, .keep = sim::KeepKind::Bunker});
    step(c, m, t, events);
  }
  const std::string text = text_of(print_culture_report, c, m);
  EXPECT_TRUE(text.starts_with("cultures: on, 4 realms with one\n")) << text;
  EXPECT_NE(text.find("\n  Poland                0\n"), std::string::npos) << "a culture with no realm";
  EXPECT_EQ(text.find("Bunkers:"), std::string::npos) << "no leader raised";
  EXPECT_NE(text.find("  Trojan Horse used at 0:55, 1:40, 1:50\n"), std::string::npos);
  EXPECT_NE(text.find("  Trojan Horse: 3 uses; net land in the minute after a use +600 tiles against +0 in the minute "
                      "before (mean of 1; 2 cut short by the end)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n  Greece                1   14.96    1/1              2            0             0\n"),
            std::string::npos)
      << "uses by the realm's kind and culture at the end; " << text;
}

// The leader tally reads the lines off the leaders' records as the Leaders'
// own rules leave them: one leader lost when the line passed to the Sister,
// two once she died too; only nations count.
TEST(CultureReport, TheLeaderTallyCountsTheLeadersEachLineLost) {
  Match m = culture_match();
  m.players[5].kind = RealmKind::Player;
  CultureCensus c = new_culture_census(m);
  m.tick = 10;
  for (const u16 realm : {1, 2, 3, 4, 5}) {
    m.leaders.push_back(sim::LeaderRecord{.realm = realm});
    sim::raise_leader(m, realm, tile_xy(m, 10u * realm, 10), false);
  }
  const auto kill = [&m](usize entry) { sim::kill_leader(m, entry, 1, sim::LeaderDeathCause::Taken{}); };
  kill(1);  // Greece's Supreme Leader lives; the USA's died
  kill(2);  // North Korea's died, then its Sister
  sim::raise_leader(m, 3, tile_xy(m, 30, 10), true);
  kill(2);
  kill(3);  // Egypt's died, and Egypt is gone
  m.players[4].alive = false;
  kill(4);  // the human's: not a nation
  std::vector<Event> events = std::move(m.events);
  m.events.clear();
  step(c, m, 11, std::move(events));
  const std::string text = text_of(print_culture_report, c, m);
  EXPECT_NE(text.find("  Supreme Leaders: 5 raised; 4 died (4 tile taken, 0 bombed, 0 with the bunker); 1 Sisters took "
                      "over, 1 died;"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n  leader-tally: nations 4 lost-leader 4 line-ended 1 alive 2 lost-alive 1\n"), std::string::npos)
      << text;
}

}  // namespace
}  // namespace wq::report
