#include "wq_sim/cultures/cultures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "wq_sim/game/air_record.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/research_record.h"
#include "wq_sim/game/step.h"
#include "wq_sim/leader.h"
#include "wq_sim/tests/tick_fixtures.h"

namespace wq::sim {
namespace {

using testing::events_of;
using testing::give_rect;
using testing::hand_built_match;
using testing::place;
using testing::refusals;
using testing::tile_at;

u32 cultures_bit(TechId t) { return 1u << static_cast<u32>(t); }

// Two realms side by side on an 80 × 40 map in a cultures match: realm 1 on
// columns 0..39, realm 2 on 40..79.
Match cultured(Culture one, Culture two = Culture::None) {
  Match m = hand_built_match(80, 40, 2);
  m.settings.cultures = true;
  give_rect(m, 1, 0, 0, 39, 39);
  give_rect(m, 2, 40, 0, 79, 39);
  m.tick = 50;
  set_realm_culture(m, 1, one);
  set_realm_culture(m, 2, two);
  return m;
}

std::string_view cultures_play(Match& m, ItemTarget target, u16 realm = 1) {
  m.events.clear();
  apply_intent(m, Intent{realm, Action::UseItem{.target = target}});
  const auto r = refusals(m);
  return r.empty() ? std::string_view{} : r.back();
}

void cultures_clock(Match& m, u32 ticks = 1) {
  for (u32 i = 0; i < ticks; ++i) {
    m.tick += 1;
    m.events.clear();
    culture_items_step(m);
  }
}

u32 running_attack(Match& m, u16 attacker, u16 target) {
  AttackState a;
  a.id = m.next_attack_id++;
  a.attacker = attacker;
  a.target = target;
  a.troops = 100.0;
  m.attacks.push_back(a);
  return a.id;
}

// The first land tile of realm `realm`'s half whose height is below 10 (plains)
// or at least 10 (hills), as asked.
u32 land_tile(const Match& m, u16 realm, bool high) {
  for (u32 t = 0; t < m.map->tile_count(); ++t) {
    if (m.tile_owner[t] != realm || !m.map->is_land(t)) continue;
    if (((m.map->terrain[t] & MAGNITUDE_MASK) >= 10) == high) return t;
  }
  ADD_FAILURE() << "no such tile";
  return 0;
}

TEST(CultureTable, NamesMasksAndCards) {
  EXPECT_EQ(culture_name(0), "None");
  EXPECT_EQ(culture_name(7), "None");
  EXPECT_EQ(culture_name(5), "USA");
  EXPECT_EQ(culture_unique_mask(6), cultures_bit(TechId::Enrichment) | cultures_bit(TechId::Engineering));
  EXPECT_EQ(culture_unique_mask(1), 0u);
  EXPECT_EQ(culture_unique_mask(9), 0u);
  for (u8 id = 1; id <= 6; ++id) {
    const CultureCard* c = culture_by_id(id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->id, id);
    EXPECT_EQ(static_cast<u8>(c->item), id - 1) << "the items follow the cultures";
  }
  EXPECT_EQ(culture_by_id(u8{0}), nullptr);
  EXPECT_EQ(culture_by_id(u8{7}), nullptr);
  // Every culture is in play; an id outside 1 to 6 is none.
  for (u8 id = 1; id <= 6; ++id) EXPECT_EQ(culture_in_game(id), 1) << int(id);
  for (u8 id : {u8{0}, u8{7}, u8{200}, u8{255}}) EXPECT_EQ(culture_in_game(id), 0) << int(id);
}

TEST(CultureTable, ARealmTakesItsCultureWithItsProjects) {
  Match m = cultured(Culture::Greece);
  const Realm& r = m.players[1];
  EXPECT_EQ(m.realm_rules[1].research, cultures_bit(TechId::Rocketry) | cultures_bit(TechId::Engineering));
  EXPECT_EQ(item_charges(r), 2);
  EXPECT_EQ(next_charge_at(r), 50u + 6000u);
  set_realm_culture(m, 1, Culture::NorthKorea);
  EXPECT_EQ(m.realm_rules[1].research,
            cultures_bit(TechId::Rocketry) | cultures_bit(TechId::Engineering) | cultures_bit(TechId::Enrichment));
  EXPECT_EQ(item_charges(r), 1);
  set_realm_culture(m, 1, Culture::None);
  EXPECT_EQ(item_charges(r), 0);
  EXPECT_EQ(next_charge_at(r), 0u);
  // While the match waits to start no charge is due yet.
  m.spawn_phase = true;
  set_realm_culture(m, 1, Culture::Poland);
  EXPECT_EQ(next_charge_at(r), 0u);
}

TEST(CultureItems, RefusalsInTheirOrder) {
  const struct {
    const char* what;
    Culture culture;
    void (*change)(Match&);
    ItemTarget target;
    std::string_view refusal;
  } cases[] = {
      {"cultures off", Culture::Switzerland, [](Match& m) { m.settings.cultures = false; }, ItemTarget::Nothing{},
       "cultures are off in this match"},
      {"no culture", Culture::None, [](Match&) {}, ItemTarget::Nothing{}, "you have no culture"},
      {"wrong aim", Culture::Switzerland, [](Match&) {}, ItemTarget::Tile{3}, "that is not what this item is aimed at"},
      {"Hussars need an attack", Culture::Poland, [](Match&) {}, ItemTarget::Nothing{},
       "that is not what this item is aimed at"},
      {"running Réduit", Culture::Switzerland,
       [](Match& m) { m.players[1].item_running = CultureItem{.kind = ItemKind::Reduit, .ends = 51}; },
       ItemTarget::Nothing{}, "it is already running"},
      {"waiting horse", Culture::Switzerland,
       [](Match& m) { m.players[1].item_running = CultureItem{.kind = ItemKind::TrojanHorse, .ends = 10}; },
       ItemTarget::Nothing{}, "it is already running"},
      {"no charge", Culture::Switzerland, [](Match& m) { item_charges(m.players[1]) = 0; }, ItemTarget::Nothing{},
       "no charge left"},
      {"ended attack", Culture::Poland, [](Match& m) { m.attacks[running_attack(m, 1, 2)].finished = true; },
       ItemTarget::Attack{0}, "the Winged Hussars need one of your attacks on a realm"},
      {"another's attack", Culture::Poland, [](Match& m) { running_attack(m, 2, 1); }, ItemTarget::Attack{0},
       "the Winged Hussars need one of your attacks on a realm"},
      {"a claim of free land", Culture::Poland, [](Match& m) { running_attack(m, 1, 0); }, ItemTarget::Attack{0},
       "the Winged Hussars need one of your attacks on a realm"},
      {"Trojan Horse", Culture::Greece, [](Match&) {}, ItemTarget::Tile{3}, "not an enemy coast"},
      {"Freedom Delivery at the sea", Culture::Usa, [](Match&) {}, ItemTarget::Tile{3},
       "aim it at the land of a realm you may attack"},
      {"Military Parade without a silo", Culture::NorthKorea, [](Match&) {}, ItemTarget::SiloAt{0, 3},
       "that is not one of your silos"},
  };
  for (const auto& c : cases) {
    Match m = cultured(c.culture);
    c.change(m);
    const u8 charges = item_charges(m.players[1]);
    EXPECT_EQ(cultures_play(m, c.target), c.refusal) << c.what;
    EXPECT_EQ(item_charges(m.players[1]), charges) << c.what;
    EXPECT_FALSE(m.players[1].culture_since) << c.what;
  }
}

TEST(CultureItems, DatesAndMilkFillUpToTheCapAndRunNoItem) {
  Match m = cultured(Culture::Egypt);
  Realm& r = m.players[1];
  item_charges(r) = 2;
  const f64 cap = realm_troop_cap(m, 1);
  r.troop_ratio = 0.25;
  r.troops = cap * 0.95 * 0.25;
  r.workers = cap * 0.95 - r.troops;
  const f64 missing = cap - (r.troops + r.workers);
  EXPECT_EQ(cultures_play(m, ItemTarget::Nothing{}), "");
  EXPECT_DOUBLE_EQ(r.troops + r.workers, cap);
  EXPECT_DOUBLE_EQ(r.troops, cap * 0.95 * 0.25 + missing * 0.25);
  EXPECT_FALSE(r.item_running);
  EXPECT_EQ(item_charges(r), 1);
  EXPECT_EQ(r.culture_since, 50u);
  const auto used = events_of<events::ItemUsed>(m);
  ASSERT_EQ(used.size(), 1u);
  EXPECT_EQ(used[0].ends_at, 50u);
  // At the cap a second play is refused and keeps its charge.
  EXPECT_EQ(cultures_play(m, ItemTarget::Nothing{}), "your people are already at their maximum");
  EXPECT_EQ(item_charges(r), 1);
  // Below it, a play goes at once again: 12% of the cap.
  r.troops = 0.0;
  r.workers = 0.0;
  EXPECT_EQ(cultures_play(m, ItemTarget::Nothing{}), "");
  EXPECT_DOUBLE_EQ(r.troops + r.workers, cap * 0.12);
}

TEST(CultureItems, TimedItemsRunAndEnd) {
  // The Réduit runs 300 ticks, blocks a second play until then and ends once.
  Match m = cultured(Culture::Switzerland);
  EXPECT_EQ(cultures_play(m, ItemTarget::Nothing{}), "");
  ASSERT_TRUE(m.players[1].item_running);
  EXPECT_EQ(m.players[1].item_running->ends, 350u);
  EXPECT_EQ(cultures_play(m, ItemTarget::Nothing{}), "it is already running");
  u32 ended = 0;
  u32 ended_at = 0;
  for (u32 i = 0; i < 400; ++i) {
    cultures_clock(m);
    if (!events_of<events::ItemEnded>(m).empty()) {
      ended += 1;
      ended_at = m.tick;
    }
  }
  EXPECT_EQ(ended, 1u);
  EXPECT_EQ(ended_at, 350u);
  EXPECT_FALSE(m.players[1].item_running);

  // The Winged Hussars end with their attack, before their time.
  Match p = cultured(Culture::Poland);
  const u32 id = running_attack(p, 1, 2);
  EXPECT_EQ(cultures_play(p, ItemTarget::Attack{id}), "");
  EXPECT_TRUE(great_raid_on_attack(p, 1, id));
  EXPECT_FALSE(great_raid_on_attack(p, 1, id + 1));
  cultures_clock(p, 10);
  EXPECT_TRUE(p.players[1].item_running);
  p.attacks[0].finished = true;
  cultures_clock(p);
  ASSERT_EQ(events_of<events::ItemEnded>(p).size(), 1u);
  EXPECT_EQ(events_of<events::ItemEnded>(p)[0].item, ItemKind::GreatRaid);
  EXPECT_FALSE(great_raid_on_attack(p, 1, id));
}

TEST(CultureClock, ChargesRefillToTheMaximumAndThePeopleAreCounted) {
  Match m = cultured(Culture::Usa, Culture::Egypt);
  Realm& r = m.players[1];
  item_charges(r) = 2;
  next_charge_at(r) = 60;
  m.players[2].alive = false;  // a fallen realm keeps its clock still
  next_charge_at(m.players[2]) = 60;
  r.troops = 30.0;
  r.workers = 70.0;
  cultures_clock(m, 10);  // tick 60
  EXPECT_EQ(item_charges(r), 3);
  EXPECT_EQ(next_charge_at(r), 60u + 4200u);
  EXPECT_EQ(item_charges(m.players[2]), 0);
  EXPECT_EQ(next_charge_at(m.players[2]), 60u);
  EXPECT_EQ(pop_history_at(r, 5), 0.0) << "no tick of a hundred yet";
  cultures_clock(m, 4200);  // tick 4260: the charge stops at the maximum, the clock moves on
  EXPECT_EQ(item_charges(r), 3);
  EXPECT_EQ(next_charge_at(r), 60u + 8400u);
  EXPECT_EQ(pop_history_at(r, 5), 100.0);
  EXPECT_EQ(pop_history_at(r, 0), 100.0);
  EXPECT_EQ(pop_history_at(m.players[2], 5), 0.0);
}

TEST(CultureClock, TheArmouryChargesPolandForTwelveCrates) {
  Match m = cultured(Culture::Poland, Culture::Egypt);
  item_charges(m.players[1]) = 1;
  m.research->culture_counts[1] = 11;
  m.research->culture_counts[2] = 20;
  armoury_step(m);
  EXPECT_TRUE(m.events.empty());
  m.research->culture_counts[1] = 12;
  armoury_step(m);
  ASSERT_EQ(events_of<events::ArmouryCharged>(m).size(), 1u);
  EXPECT_EQ(events_of<events::ArmouryCharged>(m)[0].charges, 2);
  EXPECT_EQ(m.research->culture_counts.count(1), 0u);
  EXPECT_EQ(m.research->culture_counts.count(2), 1u) << "only Poland's crates count";
}

TEST(CultureEffects, GoldIncome) {
  Match m = cultured(Culture::Egypt);
  m.players[2].kind = RealmKind::Tribe;
  m.players[2].workers = 200'000.0;
  EXPECT_DOUBLE_EQ(gold_income(m, 2).first, 650.0);
  m.players[1].workers = 1'200'000.0;
  const f64 damped = det_sqrt(1'200'000.0 * 300'000.0);
  EXPECT_EQ(gold_income(m, 1).second, damped);
  EXPECT_DOUBLE_EQ(gold_income(m, 1).first, (damped * 0.003 + 100.0) * 0.9);
  m.players[2].workers = -5.0;
  EXPECT_EQ(gold_income(m, 2).first, 50.0);
  // North Korea's trade pays 85% whether cultures are on or not.
  m.settings.cultures = false;
  m.players[1].culture = Culture::NorthKorea;
  EXPECT_DOUBLE_EQ(trade_income_factor(m, 1, 100.0).first, 85.0);
  EXPECT_EQ(trade_income_factor(m, 2, 100.0).second, 1.0);
}

TEST(CultureEffects, AttackFactors) {
  const AttackFacts plain{.kind = 1, .attack = 0};
  const AttackFacts posts{.kind = 1, .attack = 0, .posts = 1};
  struct Case {
    const char* what;
    Culture a;
    Culture d;
    bool high;  // the tile is on the defender's hills
    AttackFacts facts;
    void (*change)(Match&, u32 tile);
    AttackModifiers want;
  };
  const auto none = [](Match&, u32) {};
  const Case cases[] = {
      {"cultures off: a Battery only", Culture::Poland, Culture::Poland, false, {.battery = true},
       [](Match& m, u32) { m.settings.cultures = false; }, {.pace = 1.1}},
      {"no cultures", Culture::None, Culture::None, false, plain, none, {}},
      {"Swiss attacker", Culture::Switzerland, Culture::None, false, plain, none, {.attacker_loss = 1.15}},
      {"Swiss hills", Culture::Switzerland, Culture::Switzerland, true, plain, none, {.attacker_loss = 1.15 * 1.05}},
      {"Swiss plains", Culture::None, Culture::Switzerland, false, plain, none, {}},
      {"Polish plains", Culture::Poland, Culture::None, false, plain, none, {.pace = 1.15}},
      {"Polish hills", Culture::Poland, Culture::None, true, plain, none, {}},
      {"Polish camp with Fortification", Culture::Poland, Culture::None, false, {.hussar = true, .battery = true},
       [](Match& m, u32) { m.realm_rules[1].research |= cultures_bit(TechId::Fortification); }, {.pace = 1.15 * (1.1 * 1.3)}},
      {"Polish camp under its own Réduit", Culture::Poland, Culture::None, false, {.hussar = true},
       [](Match& m, u32) { m.players[1].item_running = CultureItem{.kind = ItemKind::Reduit, .ends = 51}; },
       {.pace = 1.15 * 1.2 * 0.8}},
      {"Polish posts defend at half", Culture::None, Culture::Poland, false, posts, none, {.post_weight = 0.5}},
      {"no posts, no half", Culture::None, Culture::Poland, false, plain, none, {}},
      {"Winged Hussars", Culture::Poland, Culture::None, false, posts,
       [](Match& m, u32) {
         m.players[1].item_running =
             CultureItem{.kind = ItemKind::GreatRaid, .ends = 60, .aim = ItemAim{.variant = 1, .a = 0}};
       },
       {.pace = 1.15, .post_weight = 0.0}},
      {"Winged Hussars past their time", Culture::Poland, Culture::None, false, posts,
       [](Match& m, u32) {
         m.players[1].item_running =
             CultureItem{.kind = ItemKind::GreatRaid, .ends = 50, .aim = ItemAim{.variant = 1, .a = 0}};
       },
       {.pace = 1.15}},
      {"Winged Hussars against a Wanderburg", Culture::Poland, Culture::None, false, posts,
       [](Match& m, u32 tile) {
         m.players[1].item_running =
             CultureItem{.kind = ItemKind::GreatRaid, .ends = 60, .aim = ItemAim{.variant = 1, .a = 0}};
         create_unit(m, UnitKind::Fortress, 2, tile + 20, UnitData::Fortress{.health = 50'000.0});
       },
       {.pace = 1.15}},
      {"a Korean defender's Bunker", Culture::None, Culture::NorthKorea, false, plain,
       [](Match& m, u32) {
         const u32 t = tile_at(m, 70, 5);
         create_unit(m, UnitKind::Stronghold, 2, t, UnitData::Stronghold{.keep = KeepKind::Bunker});
         m.leaders.push_back(LeaderRecord{.tick = 10, .realm = 2});
         raise_leader(m, 2, t, false);
         m.units.back().data.get_if<UnitData::Leader>()->inside = true;
       },
       {.defender_loss = 0.9}},
      {"a protected Korean defender's Leader near", Culture::None, Culture::NorthKorea, false, plain,
       [](Match& m, u32 tile) {
         m.leaders.push_back(LeaderRecord{.tick = 100, .realm = 2});
         raise_leader(m, 2, tile + 30, false);
       },
       {.defender_loss = 0.8, .loss_scale = 0.75}},
  };
  for (const Case& c : cases) {
    Match m = cultured(c.a, c.d);
    const u32 tile = land_tile(m, 2, c.high);
    c.change(m, tile);
    const AttackModifiers got = attack_modifiers(m, 1, 2, tile, c.facts);
    EXPECT_DOUBLE_EQ(got.attacker_loss, c.want.attacker_loss) << c.what;
    EXPECT_DOUBLE_EQ(got.defender_loss, c.want.defender_loss) << c.what;
    EXPECT_DOUBLE_EQ(got.pace, c.want.pace) << c.what;
    EXPECT_DOUBLE_EQ(got.post_weight, c.want.post_weight) << c.what;
    EXPECT_DOUBLE_EQ(got.loss_scale, c.want.loss_scale) << c.what;
  }
}

TEST(CultureEffects, HussarCampsAndNames) {
  Match m = cultured(Culture::Poland, Culture::Greece);
  const u32 post = place(m, 1, UnitKind::DefensePost, tile_at(m, 10, 10), 2);
  EXPECT_TRUE(hussar_camp_reach(m, 1, tile_at(m, 48, 10)));  // 38 = 30 + 8
  EXPECT_FALSE(hussar_camp_reach(m, 1, tile_at(m, 49, 10)));
  m.realm_rules[1].research |= cultures_bit(TechId::Fortification);
  EXPECT_TRUE(hussar_camp_reach(m, 1, tile_at(m, 60, 10)));
  EXPECT_DOUBLE_EQ(hussar_camp_speed(m, 1), 1.3);
  EXPECT_DOUBLE_EQ(hussar_camp_speed(m, 2), 1.0);
  m.units[post].data.get_if<UnitData::Structure>()->pending = 1;
  EXPECT_FALSE(hussar_camp_reach(m, 1, tile_at(m, 11, 10))) << "a post still being built";
  EXPECT_EQ(unit_kind_name_for(m, 1, UnitKind::DefensePost), "Hussar Camp");
  EXPECT_EQ(unit_kind_name_for(m, 2, UnitKind::Port), "Port");
  m.settings.cultures = false;
  EXPECT_EQ(unit_kind_name_for(m, 1, UnitKind::DefensePost), "Hussar Camp");
  EXPECT_FALSE(hussar_camp_reach(m, 1, tile_at(m, 11, 10)));
  set_realm_culture(m, 2, Culture::Egypt);
  EXPECT_EQ(unit_kind_name_for(m, 2, UnitKind::City), "New Administrative Capital");
}

TEST(CulturePlans, ResearchPlansFollowTheCultureAndItsHeritage) {
  using T = TechId;
  const auto plan = [](std::initializer_list<T> techs) {
    std::vector<u8> out;
    for (T t : techs) out.push_back(static_cast<u8>(t));
    return out;
  };
  Match m = cultured(Culture::Egypt, Culture::None);
  EXPECT_EQ(research_plan(m, 1), plan({T::Engineering, T::Logistics, T::Heritage, T::Fortification, T::Wanderburg,
                                       T::Rocketry, T::Aviation}));
  EXPECT_EQ(adapt_plan(plan({T::Logistics, T::Engineering, T::Fortification, T::Wanderburg, T::Rocketry, T::Aviation}),
                       static_cast<u8>(Culture::Usa)),
            plan({T::Logistics, T::Engineering, T::Aviation, T::Heritage, T::Fortification, T::Wanderburg, T::Rocketry}));
  EXPECT_EQ(adapt_plan(plan({T::Enrichment, T::Thermonuclear, T::Mirv, T::Engineering, T::Rocketry, T::Satellites}),
                       static_cast<u8>(Culture::Poland)),
            plan({T::Enrichment, T::Thermonuclear, T::Logistics, T::Heritage, T::Mirv, T::Engineering, T::Rocketry,
                  T::Satellites}));
  EXPECT_EQ(adapt_plan(plan({T::Rocketry}), 0), plan({T::Rocketry}));
  // Without a culture (or past the realm list) the realm's number picks one
  // of four plans.
  EXPECT_EQ(culture_plan(m, 1).front(), static_cast<u8>(T::Engineering));
  m.players[1].culture = Culture::None;
  EXPECT_EQ(culture_plan(m, 0).front(), static_cast<u8>(T::Enrichment));
  EXPECT_EQ(culture_plan(m, 1).front(), static_cast<u8>(T::Aviation));
  EXPECT_EQ(culture_plan(m, 2).front(), static_cast<u8>(T::Enrichment));
  EXPECT_EQ(culture_plan(m, 3).front(), static_cast<u8>(T::Logistics));
  EXPECT_EQ(culture_plan(m, 4), plan({T::Rocketry, T::Satellites, T::LaserSatellite, T::Engineering, T::Propaganda,
                                      T::AntiSatellite}));
  m.settings.part3_off.heritage = true;
  EXPECT_EQ(research_plan(m, 2), culture_plan(m, 2));
}

// A cultures match built with one human of each named culture and two
// nations, opened at once.
Match opened(Culture human, const std::function<void(Settings&)>& change = {}) {
  Settings s;
  s.seed = 4;
  s.humans = {"You"};
  s.nations = 0;
  s.bots = 1;
  s.spawn_phase_ticks = 0;
  s.cultures = true;
  s.culture_for = {{"You", human}};
  if (change) change(s);
  Result<Match> m = build_match(std::make_shared<const TileMap>(synthetic_map(160, 100)), s);
  EXPECT_TRUE(m.has_value()) << m.error().message();
  return std::move(*m);
}

std::optional<u32> unit_on(const Match& m, UnitKind kind, u16 owner) {
  for (const Unit& u : m.units) {
    if (u.alive && u.kind == kind && u.owner == owner) return u.tile;
  }
  return std::nullopt;
}

TEST(CultureOpeners, KeepsLeadersAndAirfieldsAtTheStart) {
  Match swiss = opened(Culture::Switzerland);
  EXPECT_EQ(unit_on(swiss, UnitKind::Stronghold, 1), swiss.players[1].start);
  EXPECT_EQ(next_charge_at(swiss.players[1]), swiss.players[1].entered_at + 6000);

  Match korea = opened(Culture::NorthKorea);
  EXPECT_EQ(unit_on(korea, UnitKind::Stronghold, 1), korea.players[1].start);
  EXPECT_EQ(unit_on(korea, UnitKind::Leader, 1), korea.players[1].start);
  ASSERT_NE(leader_entry_of(korea, 1), nullptr);
  EXPECT_TRUE(leader_protected(korea, 1));

  Match usa = opened(Culture::Usa);
  const std::optional<u32> field = unit_on(usa, UnitKind::Airport, 1);
  EXPECT_EQ(field, usa.players[1].start);
  ASSERT_EQ(events_of<events::AirfieldRaised>(usa).size(), 1u);
  EXPECT_EQ(usa.air->airport_hangars.count(*field), 1u);

  Match grounded = opened(Culture::Usa, [](Settings& s) { s.disabled = {UnitKind::Airport}; });
  EXPECT_FALSE(unit_on(grounded, UnitKind::Airport, 1));
  Match doomsday = opened(Culture::Usa, [](Settings& s) { s.mode = Mode::Doomsday; });
  EXPECT_FALSE(unit_on(doomsday, UnitKind::Airport, 1));
}

// All Gotthards are raised before any Bunker and its Leader, whatever the
// realms' order: a Korean realm 1 and a Swiss realm 2 open Gotthard, Bunker, Leader.
TEST(CultureOpeners, GotthardsComeBeforeBunkers) {
  Match m = cultured(Culture::NorthKorea, Culture::Switzerland);
  m.players[1].start = tile_at(m, 20, 20);
  m.players[2].start = tile_at(m, 60, 20);
  culture_openers(m);
  std::vector<std::pair<UnitKind, u16>> raised;
  for (const Unit& u : m.units) raised.emplace_back(u.kind, u.owner);
  EXPECT_EQ(raised, (std::vector<std::pair<UnitKind, u16>>{
                        {UnitKind::Stronghold, 2}, {UnitKind::Stronghold, 1}, {UnitKind::Leader, 1}}));
  EXPECT_EQ(m.units[0].data.get_if<UnitData::Stronghold>()->keep, KeepKind::Gotthard);
  EXPECT_EQ(m.units[1].data.get_if<UnitData::Stronghold>()->keep, KeepKind::Bunker);
}

// Europe's nations are dealt all six cultures; every Swiss nation opens with a
// Gotthard, every Korean one with a Bunker and its Leader, every American one
// with an airfield, and the nations fix their paths. They stand a while later.
TEST(CultureOpeners, EuropeOpensWithEveryCulture) {
  const auto map = load_map_grid(std::filesystem::path(WQ_TEST_DATA) / ".." / ".." / ".." / "assets" / "maps" / "europe",
                                 Resolution::Quarter);
  ASSERT_TRUE(map.has_value()) << map.error().message();
  Settings s;
  s.seed = 11;
  s.bots = 0;
  s.spawn_phase_ticks = 0;
  s.cultures = true;
  Result<Match> built = build_match(std::make_shared<const TileMap>(std::move(*map)), s);
  ASSERT_TRUE(built.has_value()) << built.error().message();
  Match& m = *built;
  std::array<u32, CULTURE_COUNT> dealt{};
  u32 fixed_paths = 0;
  for (const Realm& r : m.players) {
    if (r.kind != RealmKind::Nation || !r.alive) continue;
    dealt[static_cast<u8>(r.culture)] += 1;
    const u32 start = *r.start;
    const auto on_start = [&](UnitKind kind) {
      return m.tile_unit[start] != 0 && m.units[m.tile_unit[start] - 1].kind == kind;
    };
    const bool keep = r.culture == Culture::Switzerland || r.culture == Culture::NorthKorea;
    EXPECT_EQ(on_start(UnitKind::Stronghold), keep) << r.name;
    EXPECT_EQ(leader_unit_of(m, r.id).has_value(), r.culture == Culture::NorthKorea) << r.name;
    EXPECT_EQ(unit_on(m, UnitKind::Airport, r.id).has_value(), r.culture == Culture::Usa) << r.name;
    for (u8 p : m.realm_rules[r.id].picks) fixed_paths += p != NO_BYTE ? 1 : 0;
  }
  for (usize c = 1; c < CULTURE_COUNT; ++c) EXPECT_GT(dealt[c], 0u) << culture_name(static_cast<u8>(c));
  EXPECT_GT(fixed_paths, 0u);
  for (u32 t = 0; t < 200; ++t) step_match(m, {});
  for (const Realm& r : m.players) {
    if (r.culture == Culture::NorthKorea && r.alive) {
      EXPECT_TRUE(leader_unit_of(m, r.id)) << r.name;
    }
  }
}

}  // namespace
}  // namespace wq::sim
