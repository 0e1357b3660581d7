#include "wq_sim/game/construct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "wq_sim/game/conquest.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/step.h"
#include "wq_sim/seating.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::sim {
namespace {

std::shared_ptr<const TileMap> map_with_nations(u32 w, u32 h, std::vector<NationInfo> nations) {
  TileMap m = synthetic_map(w, h);
  m.nations = std::move(nations);
  return std::make_shared<const TileMap>(std::move(m));
}

NationInfo nation(std::string name, i32 x, i32 y, std::string flag = "") {
  return NationInfo{std::move(name), std::move(flag), Position{x, y}};
}

Settings base_settings(u64 seed) {
  Settings s;
  s.seed = seed;
  s.bots = 10;
  s.nations = 0;
  s.humans = {"You"};
  s.spawn_phase_ticks = 0;
  return s;
}

Match build(std::shared_ptr<const TileMap> map, const Settings& s) {
  Result<Match> m = build_match(std::move(map), s);
  EXPECT_TRUE(m.has_value()) << (m ? "" : m.error().chained());
  return std::move(*m);
}

TEST(BuildMatch, SameInputsGiveTheSameMatch) {
  const auto map = std::make_shared<const TileMap>(synthetic_map(160, 120));
  const Match a = build(map, base_settings(42));
  const Match b = build(map, base_settings(42));
  ASSERT_EQ(a.players.size(), 12u);
  EXPECT_EQ(a.players, b.players);
  EXPECT_EQ(a.rng, b.rng);
  EXPECT_EQ(a.tile_owner, b.tile_owner);
  EXPECT_EQ(testing::words_of(a), testing::words_of(b));

  EXPECT_EQ(a.players[0].name, "Nobody");
  EXPECT_EQ(a.players[0].kind, RealmKind::Tribe);
  EXPECT_FALSE(a.players[0].start);
  EXPECT_EQ(a.players[1].kind, RealmKind::Player);
  for (usize id = 1; id < a.players.size(); ++id) {
    const Realm& r = a.players[id];
    EXPECT_EQ(r.id, id);
    EXPECT_EQ(r.slot, id - 1);
    ASSERT_TRUE(r.start) << r.name;
    EXPECT_TRUE(r.alive) << r.name;
    EXPECT_EQ(a.tile_owner[*r.start], id) << r.name;
    EXPECT_GT(r.tiles, 0u);
    EXPECT_EQ(r.tiles, static_cast<u32>(std::count(a.tile_owner.begin(), a.tile_owner.end(), id)));
  }
  EXPECT_FALSE(a.spawn_phase);
  ASSERT_FALSE(a.events.empty());
  EXPECT_TRUE(a.events.back().is<events::SpawnPhaseEnded>());

  const Match other = build(map, base_settings(43));
  EXPECT_NE(a.rng, other.rng);
}

TEST(BuildMatch, NamesComeFromTheMainStreamAfterTheNationShuffle) {
  const auto map = map_with_nations(120, 80, {nation("b", 1, 1, "f1"), nation("a", 200, 1, "f2"), nation("B", 3, 3),
                                              nation("ab", 4, 4), nation("a", 5, 5, "f5")});
  Settings s = base_settings(9);
  s.nations = 999;
  s.bots = 3;
  s.spawn_phase_ticks = 100;
  const Match m = build(map, s);

  MatchRng main = MatchRng::seeded(9);
  std::vector<NationInfo> expected = map->nations;
  main.shuffle(std::span<NationInfo>(expected));
  std::stable_sort(expected.begin(), expected.end(),
                   [](const NationInfo& x, const NationInfo& y) { return x.name < y.name; });
  ASSERT_EQ(m.players.size(), 1u + 1 + 5 + 3);
  for (usize k = 0; k < expected.size(); ++k) {
    const Realm& r = m.players[2 + k];
    EXPECT_EQ(r.kind, RealmKind::Nation);
    EXPECT_EQ(r.name, expected[k].name);
    EXPECT_EQ(r.flag_name, expected[k].flag);
    const bool on_map = expected[k].coordinates.x < 120;
    EXPECT_EQ(r.home_tile.has_value(), on_map) << r.name;
  }
  EXPECT_EQ(m.players[2].name, "B");  // bytes: upper case first, a prefix before longer names
  EXPECT_EQ(m.players[5].name, "ab");
  for (u64 j = 1; j <= 3; ++j) {
    const u64 adjective = main.below(24);
    const u64 noun = main.below(20);
    EXPECT_EQ(m.players[6 + j].name, tribe_name(adjective, noun, j));
    EXPECT_EQ(m.players[6 + j].kind, RealmKind::Tribe);
  }
  // The tribes' starts are drawn after the names, from the same stream.
  EXPECT_NE(m.rng, main);
}

TEST(BuildMatch, NoBotsAndNoNationsDrawNothingForNames) {
  const auto map = map_with_nations(60, 40, {nation("X", 1, 1), nation("Y", 2, 2), nation("Z", 3, 3)});
  Settings s = base_settings(5);
  s.bots = 0;
  s.spawn_phase_ticks = 100;
  s.nations = 0;
  EXPECT_EQ(build(map, s).rng, MatchRng::seeded(5));
  EXPECT_EQ(build(map, s).players.size(), 2u);

  s.nations = 2;
  MatchRng after_shuffle = MatchRng::seeded(5);
  std::vector<NationInfo> list = map->nations;
  after_shuffle.shuffle(std::span<NationInfo>(list));
  const Match m = build(map, s);
  EXPECT_EQ(m.rng, after_shuffle);
  EXPECT_EQ(m.players.size(), 4u);
}

TEST(BuildMatch, SevenNationsTakeTheLastPlaceOfAFreshBag) {
  std::vector<NationInfo> list;
  for (char c = 'A'; c <= 'G'; ++c) list.push_back(nation(std::string(1, c), 1, 1));
  Settings s = base_settings(77);
  s.nations = 7;
  s.bots = 2;
  s.spawn_phase_ticks = 100;
  Match m = build(map_with_nations(60, 40, list), s);
  m.settings.cultures = true;
  assign_realm_cultures(m);

  MatchRng stream = MatchRng::seeded(77 ^ CULTURE_STREAM_KEY);
  std::array<u8, 6> bag{1, 2, 3, 4, 5, 6};
  stream.shuffle(std::span<u8>(bag));
  std::vector<u8> first_six;
  for (usize k = 0; k < 6; ++k) {
    const u8 c = static_cast<u8>(m.players[2 + k].culture);
    EXPECT_EQ(c, bag[5 - k]);
    first_six.push_back(c);
  }
  std::sort(first_six.begin(), first_six.end());
  EXPECT_EQ(first_six, (std::vector<u8>{1, 2, 3, 4, 5, 6}));
  std::array<u8, 6> fresh{1, 2, 3, 4, 5, 6};
  stream.shuffle(std::span<u8>(fresh));
  EXPECT_EQ(static_cast<u8>(m.players[8].culture), fresh[5]);
  EXPECT_EQ(m.players[1].culture, Culture::None);  // the player
  EXPECT_EQ(m.players[9].culture, Culture::None);  // a tribe
}

TEST(BuildMatch, CultureForEntriesApplyInOrderToAllButTribes) {
  Settings s = base_settings(3);
  s.humans = {"Ann", "Bob"};
  s.bots = 1;
  s.spawn_phase_ticks = 100;
  Match m = build(map_with_nations(60, 40, {}), s);
  const std::string tribe = m.players[3].name;
  m.settings.cultures = true;
  m.settings.culture_for = {{"ANN", Culture::Egypt}, {"*", Culture::Greece}, {"bob", Culture::Usa},
                            {tribe, Culture::Poland}, {"Nobody", Culture::Poland}};
  assign_realm_cultures(m);
  EXPECT_EQ(m.players[0].culture, Culture::None);
  EXPECT_EQ(m.players[1].culture, Culture::Greece);  // "*" after the name overrides it
  EXPECT_EQ(m.players[2].culture, Culture::Usa);     // a name after "*" overrides it
  EXPECT_EQ(m.players[3].culture, Culture::None);
}

TEST(CultureForLookup, IgnoresAsciiCaseAndTheLastEntryWins) {
  const std::vector<CultureFor> entries{{"Zurich", Culture::Switzerland},
                                        {"\xC3\x84gypt", Culture::Egypt},
                                        {"zURICH", Culture::Greece},
                                        {"*", Culture::Poland}};
  EXPECT_EQ(culture_for_lookup("ZURICH", entries), static_cast<u8>(Culture::Greece));
  EXPECT_EQ(culture_for_lookup("\xC3\x84GYPT", entries), static_cast<u8>(Culture::Egypt));
  EXPECT_EQ(culture_for_lookup("\xC3\xA4gypt", entries), 255);  // non-ASCII letters keep their case
  EXPECT_EQ(culture_for_lookup("Zuric", entries), 255);
  EXPECT_EQ(culture_for_lookup("*", entries), static_cast<u8>(Culture::Poland));
  EXPECT_EQ(culture_for_lookup("x", {}), 255);
}

TEST(BuildMatch, CultureRequestsFollowTheLookup) {
  Settings s = base_settings(3);
  s.humans = {"Ann", "Bob"};
  s.bots = 0;
  s.spawn_phase_ticks = 100;
  s.culture_for = {{"bob", Culture::NorthKorea}};
  const Match m = build(map_with_nations(60, 40, {}), s);
  EXPECT_EQ(m.culture_requests, (std::vector<u8>{255, 255, 6}));
}

TEST(BuildMatch, RefusesAModeWhoseMapLacksItsData) {
  const auto map = map_with_nations(60, 40, {nation("N", 30, 20)});
  const struct {
    const char* what;
    void (*change)(Settings&);
    std::string_view sentence;
  } cases[] = {
      {"whiteout without a storm", [](Settings& s) { s.mode = Mode::Whiteout; },
       "the Whiteout mode cannot play on synthetic: its mode data has no storm (a centre and a radius)"},
      {"whiteout with a storm of radius 0",
       [](Settings& s) {
         s.mode = Mode::Whiteout;
         s.starts = Starts{};
         s.starts->objective = Position{30, 20};
         s.starts->ring_r = 0;
       },
       "the Whiteout mode cannot play on synthetic: its mode data has no storm (a centre and a radius)"},
      {"tour without stages",
       [](Settings& s) {
         s.mode = Mode::TourDeSuisse;
         s.starts = Starts{};
       },
       "the Tour de Suisse mode cannot play on synthetic: its mode data has no stages"},
      {"neighbours without neighbours", [](Settings& s) { s.mode = Mode::Neighbours; },
       "the Outside Threat mode cannot play on synthetic: its mode data has no neighbours to arrive"},
  };
  for (const auto& c : cases) {
    Settings s = base_settings(1);
    c.change(s);
    const Result<Match> m = build_match(map, s);
    ASSERT_FALSE(m.has_value()) << c.what;
    EXPECT_EQ(m.error().message(), c.sentence) << c.what;
  }
  // The flag mode on a map without a flag point plays without a flag state.
  Settings flagless = base_settings(1);
  flagless.mode = Mode::CaptureTheFlag;
  const Result<Match> no_flag = build_match(map, flagless);
  ASSERT_TRUE(no_flag.has_value()) << no_flag.error().message();
  EXPECT_FALSE(no_flag->flag.has_value());
  // Outsiders outside the Outside Threat are dropped by the mode's rules.
  Settings fine = base_settings(1);
  fine.outsiders = Outsiders{};
  EXPECT_TRUE(build_match(map, fine).has_value());
  // Outsiders that come through doors, land or drop play.
  Settings doors = base_settings(1);
  doors.mode = Mode::Neighbours;
  doors.outsiders = Outsiders{.arrival_ticks = 3000, .cast = {Outsider{"Moon", "mo", 0, Entry::Drop{1, 2, 3}, {}}}};
  EXPECT_TRUE(build_match(map, doors).has_value());
  // A nation's strategy is its style of play.
  Settings styled = base_settings(1);
  styled.strategy_for = {{"N", Strategy::Land}};
  EXPECT_TRUE(build_match(map, styled).has_value());
}

TEST(BuildMatch, RefusesARosterPastTheRealmIds) {
  const auto map = map_with_nations(60, 40, {nation("N", 30, 20)});
  const struct {
    u32 humans;
    u32 bots;
    const char* refusal;  // none: the roster fits
  } cases[] = {
      {1, 65'533, "65533 bots do not fit in one match: with 1 human and 1 named nation this map takes at most 65532 bots"},
      {1, 65'600, "65600 bots do not fit in one match: with 1 human and 1 named nation this map takes at most 65532 bots"},
      {1, 4'294'967'295,
       "4294967295 bots do not fit in one match: with 1 human and 1 named nation this map takes at most 65532 bots"},
      {65'532, 2, "2 bots do not fit in one match: with 65532 humans and 1 named nation this map takes at most 1 bot"},
      {65'532, 1, nullptr},
  };
  for (const auto& c : cases) {
    Settings s = base_settings(1);
    s.nations = 999;
    s.humans.clear();
    for (u32 h = 0; h < c.humans; ++h) s.humans.push_back(fmt::format("H{}", h));
    s.bots = c.bots;
    s.spawn_phase_ticks = 100;  // the humans choose their starts later
    const Result<Match> m = build_match(map, s);
    if (c.refusal == nullptr) {
      ASSERT_TRUE(m.has_value()) << m.error().message();
      EXPECT_EQ(m->players.size(), MAX_REALMS);
      EXPECT_EQ(m->players.back().id, MAX_REALMS - 1);
      EXPECT_EQ(m->players.back().kind, RealmKind::Tribe);
    } else {
      ASSERT_FALSE(m.has_value()) << c.bots;
      EXPECT_EQ(m.error().message(), c.refusal);
    }
  }
}

// The map loader refuses such a grid, so one that reaches the constructor is a
// broken invariant: the process stops with the sentence.
TEST(BuildMatchDeathTest, AMapTooLargeForTheWaterRoutesStopsTheProcess) {
  std::vector<u8> terrain(usize{8000} * 2200, OCEAN_BIT);
  auto map = build_tile_map("wide", 8000, 2200, std::move(terrain), {});
  ASSERT_TRUE(map.has_value());
  const auto shared = std::make_shared<const TileMap>(std::move(*map));
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT((void)build_match(shared, base_settings(1)), ::testing::ExitedWithCode(101),
              "a 8000x2200 map is too large for the water routes");
}

TEST(BuildMatch, TeamsByVersusAiByTurnAndByTeamOf) {
  const auto map = map_with_nations(200, 120, {nation("N1", 10, 10), nation("N2", 20, 20), nation("N3", 30, 30)});
  Settings s = base_settings(11);
  s.humans = {"A", "B"};
  s.nations = 3;
  s.bots = 2;
  s.spawn_phase_ticks = 100;

  // Humans against the AI: the humans on team 0, the nations on team 1.
  Match m = build(map, s);
  m.settings.vs_ai = true;
  form_teams(m);
  for (usize id = 1; id < m.players.size(); ++id) {
    const Realm& r = m.players[id];
    EXPECT_EQ(r.in_team, r.kind != RealmKind::Tribe) << r.name;
    if (r.in_team) {
      EXPECT_EQ(r.team, r.kind == RealmKind::Player ? 0 : 1);
    }
  }

  s.teams = 3;
  m = build(map, s);
  for (usize id = 1; id < m.players.size(); ++id) {
    EXPECT_TRUE(m.players[id].in_team);
    EXPECT_EQ(m.players[id].team, id == 1 ? 0 : (id - 1) % 3) << id;
  }

  // Players listed in team_of join their team; a player with an out-of-range
  // team and the shuffled nations fill the smallest teams.
  s.teams = 2;
  s.team_of = {1, 9};
  m = build(map, s);
  EXPECT_EQ(m.players[1].team, 1);
  EXPECT_EQ(m.players[2].team, 0);  // waiting first: team 0 had none
  std::vector<u16> nations{3, 4, 5};
  MatchRng teams_stream = MatchRng::seeded(11 ^ TEAMS_STREAM_KEY);
  teams_stream.shuffle(std::span<u16>(nations));
  const u8 expected[] = {0, 1, 0};  // counts (1, 1) after the players
  for (usize k = 0; k < 3; ++k) EXPECT_EQ(m.players[nations[k]].team, expected[k]) << nations[k];
  EXPECT_FALSE(m.players[6].in_team);

  s.ai_teams = AiTeams::Own;
  m = build(map, s);
  for (u16 id : {3, 4, 5}) EXPECT_FALSE(m.players[id].in_team);
}

TEST(BuildMatch, NationsSettleAtHomeAndTribesKeepTheirDistance) {
  const auto map = map_with_nations(400, 300, {nation("Home", 200, 150), nation("Sea", 0, 0)});
  Settings s = base_settings(21);
  s.nations = 2;
  s.bots = 6;
  s.spawn_phase_ticks = 100;
  const Match m = build(map, s);
  const Realm& home = m.players[2];
  ASSERT_EQ(home.name, "Home");
  EXPECT_EQ(home.start, 150u * 400 + 200);
  EXPECT_FALSE(m.players[3].start);  // open sea: no land within 40 tiles
  for (usize a = 4; a < m.players.size(); ++a) {
    ASSERT_TRUE(m.players[a].start);
    for (usize b = 2; b < m.players.size(); ++b) {
      if (a == b || !m.players[b].start) continue;
      EXPECT_GE(tile_distance(*map, *m.players[a].start, *m.players[b].start), 30.0);
    }
  }
  EXPECT_TRUE(m.spawn_phase);
  EXPECT_FALSE(m.players[1].start);  // the player chooses during the start phase
}

TEST(BuildMatch, NamedNationsOfAMapFolderAreSeatedByTheBalancing) {
  const auto loaded = load_map_grid(std::filesystem::path(WQ_TEST_DATA) / "maps" / "seatland", Resolution::Sixteenth);
  ASSERT_TRUE(loaded) << loaded.error().chained();
  const auto map = std::make_shared<const TileMap>(*loaded);
  Settings s = base_settings(2024);
  s.humans = {"West", "East"};
  s.nations = 999;
  s.bots = 3;
  const Match m = build(map, s);

  const SeatBalanceParams params = seat_balance_params(m);
  std::vector<u32> anchors, others, seats;
  for (usize id = 1; id < m.players.size(); ++id) {
    const Realm& r = m.players[id];
    if (r.name == "Nowhere") {
      EXPECT_FALSE(r.home_tile);
      EXPECT_FALSE(r.start);
      continue;
    }
    ASSERT_TRUE(r.start) << r.name;
    EXPECT_TRUE(map->is_land(*r.start)) << r.name;
    if (r.kind == RealmKind::Player) anchors.push_back(*r.start);
    if (r.kind == RealmKind::Nation) seats.push_back(*r.start);
  }
  ASSERT_EQ(anchors.size(), 2u);
  ASSERT_EQ(seats.size(), 7u);
  // No seat stays within the anchor gap of a player, and the players' cover
  // counts are balanced within the limit.
  const SeatBalance limits = new_seat_balance(map, params, anchors, others, seats, landmass_filter());
  std::array<u32, 2> cover{};
  for (u32 seat : seats) {
    for (usize k = 0; k < 2; ++k) {
      const f64 d = tile_distance(*map, seat, anchors[k]);
      EXPECT_GE(d, params.anchor_gap);
      if (d <= params.reach) cover[k] += 1;
    }
  }
  EXPECT_LE(std::max(cover[0], cover[1]), std::max(limits.cover_limit, std::min(cover[0], cover[1]) + 1));
  // Balancing moved nations off the land nearest their homes.
  usize moved = 0;
  for (usize id = 1; id < m.players.size(); ++id) {
    const Realm& r = m.players[id];
    if (r.kind == RealmKind::Nation && r.home_tile && nearest_land_tile(*map, *r.home_tile, 40) != r.start) moved += 1;
  }
  EXPECT_GT(moved, 0u);
  // The island nation stays on its island.
  for (usize id = 1; id < m.players.size(); ++id) {
    if (m.players[id].name == "Isle") {
      EXPECT_EQ(map->land_labels[*m.players[id].start], map->land_labels[60 * 200 + 175]);
    }
  }
}

TEST(BuildMatch, TheFlagStandsOnTheLandNearestTheObjective) {
  Settings s = base_settings(4);
  s.mode = Mode::CaptureTheFlag;
  s.starts = Starts{};
  s.starts->objective = Position{80, 60};
  Match m = build(std::make_shared<const TileMap>(synthetic_map(160, 120)), s);
  ASSERT_TRUE(m.flag);
  const u32 flag = 60u * 160 + 80;
  EXPECT_EQ(m.flag->tile, flag);
  // The Wardens hold it in their Pass, and their land is theirs alone.
  const u16 wardens = m.flag->wardens;
  EXPECT_EQ(m.players[wardens].name, "Wardens");
  EXPECT_EQ(m.tile_owner[flag], wardens);
  ASSERT_NE(m.tile_unit[flag], 0u);
  EXPECT_EQ(m.units[m.tile_unit[flag] - 1].data.get_if<UnitData::Stronghold>()->keep, KeepKind::Pass);
  for (usize id = 1; id < m.players.size(); ++id) {
    if (id == wardens) continue;
    EXPECT_NE(m.players[id].start, std::optional<u32>{flag}) << id;
  }
  m.flag.reset();
  m.settings.starts->objective = Position{-1, 60};  // off the map
  place_flag(m);
  EXPECT_FALSE(m.flag);
}

TEST(NewRealm, StartingValues) {
  const Realm p = new_realm(3, "P", RealmKind::Player, 7);
  EXPECT_EQ(p.troop_ratio, 0.8);
  EXPECT_EQ(p.attack_ratio, 0.2);
  EXPECT_TRUE(p.seated);
  EXPECT_FALSE(p.alive);
  EXPECT_EQ(p.slot, 7);
  const Realm t = new_realm(4, "T", RealmKind::Tribe, 8);
  EXPECT_EQ(t.troop_ratio, 0.5);
  EXPECT_EQ(t.attack_ratio, 0.05);
  EXPECT_EQ(new_realm(5, "N", RealmKind::Nation, 9).attack_ratio, 0.2);
}

TEST(ScenarioRoster, HumanSeatsAndTribes) {
  Scenario sc;
  sc.res = Resolution::Sixteenth;
  sc.human.name = "Me";
  sc.human.spawn_ring = Ring{{41, -9}, 3};
  sc.seats = {SeatSpec{.name = "S1", .kind = SeatKind::Tribe, .color = 9},
              SeatSpec{.name = "S2", .kind = SeatKind::Nation, .enter_when = Cond{}}};
  sc.tribe_names = {"Alpha"};
  sc.wild = {Ring{{8, 8}, 1}, Ring{{8, 8}, 0}, Ring{{8, 8}, 9}};
  sc.locked = {UnitKind::Airport};
  Settings s;
  s.seed = 99;
  s.bots = 3;
  std::vector<Realm> realms{new_realm(0, "Nobody", RealmKind::Tribe, 0)};
  const ScenarioState state = build_scenario_roster(sc, s, realms);
  ASSERT_EQ(realms.size(), 7u);
  EXPECT_EQ(realms[1].name, "Me");
  EXPECT_EQ(realms[2].kind, RealmKind::Tribe);
  EXPECT_EQ(realms[2].slot, 9);
  EXPECT_EQ(realms[3].kind, RealmKind::Nation);
  EXPECT_EQ(realms[3].slot, 2);  // the counter moved on past the seat with its own colour
  EXPECT_EQ(realms[4].name, "Alpha");
  EXPECT_EQ(realms[4].slot, 3);
  MatchRng rng = MatchRng::seeded(99 ^ SCENARIO_STREAM_KEY);
  for (u64 j = 1; j < 3; ++j) {
    const u64 o1 = rng.next_u64();
    const u64 o2 = rng.next_u64();
    EXPECT_EQ(realms[4 + j].name, tribe_name(o1 % 24, o2 % 20, j + 1));
  }
  EXPECT_EQ(state.rng, rng);
  EXPECT_EQ(state.seat_realms, (std::vector<u16>{2, 3}));
  EXPECT_EQ(state.tribe_realms, (std::vector<u16>{4, 5, 6}));
  EXPECT_EQ(state.seat_flags[1].waiting, true);
  EXPECT_EQ(state.scale, 4);
  EXPECT_TRUE(state.has_spawn_ring);
  EXPECT_EQ(state.spawn_ring_x, 10);
  EXPECT_EQ(state.spawn_ring_y, -2);
  EXPECT_EQ(state.spawn_ring_r, 1u);
  EXPECT_EQ(state.wild, (std::vector<WildCircle>{{2, 2, 1}, {2, 2, 0}, {2, 2, 2}}));
  EXPECT_EQ(state.locked, (std::vector<u8>{6}));
}

TEST(ScenarioRoster, SurplusNamesAndEmptyLists) {
  Scenario sc;
  sc.human.name = "Me";
  sc.tribe_names = {"A", "B", "C"};
  Settings s;
  s.bots = 2;
  std::vector<Realm> realms{new_realm(0, "Nobody", RealmKind::Tribe, 0)};
  const ScenarioState state = build_scenario_roster(sc, s, realms);
  ASSERT_EQ(realms.size(), 4u);
  EXPECT_EQ(realms[3].name, "B");  // "C" is not used
  EXPECT_EQ(realms[3].slot, 2);
  EXPECT_EQ(state.rng, MatchRng::seeded(s.seed ^ SCENARIO_STREAM_KEY));  // no name was drawn
  EXPECT_TRUE(state.seat_realms.empty());
  EXPECT_TRUE(state.seat_flags.empty());
  EXPECT_TRUE(state.beat_counts_a.empty());
  EXPECT_TRUE(state.beat_counts_b.empty());
  EXPECT_FALSE(state.has_spawn_ring);
}

}  // namespace
}  // namespace wq::sim
