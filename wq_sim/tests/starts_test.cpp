#include "wq_sim/setup/starts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "wq_sim/game/construct.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/tiles.h"

namespace wq::sim {
namespace {

// A match in its start phase over an all-land map (a water column at x = 0),
// with the given realms: humans, then nations (homes on the map's diagonal),
// then tribes.
Match start_phase_match(u32 w, u32 h, usize humans, usize nations, u32 bots, u64 seed = 8) {
  std::vector<u8> bytes(usize{w} * h, LAND_BIT | 3);
  for (u32 y = 0; y < h; ++y) bytes[usize{y} * w] = OCEAN_BIT;
  TileMap map = *build_tile_map("plain", w, h, std::move(bytes), {});
  for (usize k = 0; k < nations; ++k) {
    const i32 at = static_cast<i32>(10 + 20 * k);
    map.nations.push_back(NationInfo{"N" + std::to_string(k), "", Position{at, at}});
  }
  Settings s;
  s.seed = seed;
  s.humans.clear();
  for (usize k = 0; k < humans; ++k) s.humans.push_back("P" + std::to_string(k + 1));
  s.nations = static_cast<u32>(nations);
  s.bots = bots;
  s.spawn_phase_ticks = 100;
  Result<Match> m = build_match(std::make_shared<const TileMap>(std::move(map)), s);
  EXPECT_TRUE(m) << m.error().chained();
  return std::move(*m);
}

u32 starts_tile_at(const Match& m, u32 x, u32 y) { return y * m.map->width + x; }

TEST(StartRefusal, SentencesInCheckOrder) {
  Match m = start_phase_match(60, 60, 2, 1, 1);
  // Realms: 1, 2 players, 3 the nation N0, 4 a tribe.
  m.players[4].start = std::nullopt;
  m.players[3].start = starts_tile_at(m, 30, 30);
  EXPECT_EQ(start_refusal(m, 1, starts_tile_at(m, 0, 5)), "a start must be on land");
  EXPECT_EQ(start_refusal(m, 1, 60 * 60), "a start must be on land");
  EXPECT_EQ(start_refusal(m, 1, starts_tile_at(m, 30, 39)), std::nullopt);  // 9 tiles: allowed
  EXPECT_EQ(start_refusal(m, 1, starts_tile_at(m, 38, 34)), "too close to another start");  // 64 + 16 = 80
  EXPECT_EQ(start_refusal(m, 3, starts_tile_at(m, 30, 31)), std::nullopt);  // its own start does not count
  m.players[1].start = starts_tile_at(m, 10, 10);
  EXPECT_EQ(start_refusal(m, 1, starts_tile_at(m, 12, 10)), std::nullopt);  // the asking realm's earlier start
  EXPECT_EQ(start_refusal(m, 2, starts_tile_at(m, 12, 10)), "too close to another start");

  m.closed_on = 1;
  m.closed_mask[starts_tile_at(m, 50, 50)] = 2;
  EXPECT_EQ(start_refusal(m, 1, starts_tile_at(m, 50, 50)), "under snow");
  m.closed_on = 0;

  m.settings.starts = Starts{};
  m.settings.starts->zones = {Zone{20, 20, 5, 1}, Zone{45, 45, 5, std::nullopt}};
  m.settings.starts->forbidden = {Circle{45, 45, 2}};
  EXPECT_EQ(start_refusal(m, 2, starts_tile_at(m, 20, 20)), "start inside the home circle");
  EXPECT_EQ(start_refusal(m, 2, starts_tile_at(m, 50, 45)), std::nullopt);  // on the rim
  EXPECT_EQ(start_refusal(m, 2, starts_tile_at(m, 47, 45)), "too near a stage's city");  // on the forbidden rim
  m.players[2].in_team = true;
  m.players[2].team = 1;
  EXPECT_EQ(start_refusal(m, 2, starts_tile_at(m, 45, 45)), "start inside your team's circle");
  EXPECT_EQ(start_refusal(m, 2, starts_tile_at(m, 25, 20)), std::nullopt);

  m.settings.starts->points = {StartPoint{5, 5, "a"}};
  EXPECT_EQ(start_refusal(m, 1, starts_tile_at(m, 0, 3)), "your start is dealt");  // even on water
  EXPECT_EQ(start_refusal(m, 3, starts_tile_at(m, 0, 3)), "a start must be on land");  // nations are not dealt that way
}

TEST(StartRefusal, ScenarioPlaceAndRing) {
  Match m = start_phase_match(60, 60, 1, 0, 0);
  m.settings.scenario = Scenario{};
  m.scenario_state = ScenarioState{};
  m.scenario_state->has_spawn_ring = true;
  m.scenario_state->spawn_ring_x = 20;
  m.scenario_state->spawn_ring_y = 20;
  m.scenario_state->spawn_ring_r = 4;
  EXPECT_EQ(start_refusal(m, 1, starts_tile_at(m, 24, 20)), std::nullopt);
  EXPECT_EQ(start_refusal(m, 1, starts_tile_at(m, 24, 21)), "choose inside the ring");
  m.scenario_state->wild = {WildCircle{40, 40, 3}};
  EXPECT_EQ(start_refusal(m, 1, starts_tile_at(m, 41, 41)), "nobody may take that land");
  m.settings.scenario->human.at = Position{3, 3};
  EXPECT_EQ(start_refusal(m, 1, starts_tile_at(m, 24, 20)), "your place is already set");
}

TEST(StartRefusal, SingleRealmSkipsTheSpacingRule) {
  Match m = start_phase_match(30, 30, 1, 0, 0);
  m.players[1].start = starts_tile_at(m, 10, 10);
  EXPECT_EQ(start_refusal(m, 1, starts_tile_at(m, 11, 10)), std::nullopt);
}

TEST(UsableStartPoints, OpenIndicesAndUnusablePoints) {
  Match m = start_phase_match(60, 60, 1, 0, 0);
  m.settings.starts = Starts{};
  m.settings.starts->points = {StartPoint{5, 5, "a"}, StartPoint{10, 10, "b"}, StartPoint{-1, 3, "off"},
                               StartPoint{20, 20, "d"}, StartPoint{0, 30, "shore"}};
  m.settings.starts->open = {3, 3, 1, 99};
  const std::vector<UsablePoint> usable = usable_start_points(m);
  EXPECT_EQ(usable, (std::vector<UsablePoint>{{1, starts_tile_at(m, 10, 10)}, {3, starts_tile_at(m, 20, 20)}}));
  m.settings.starts->open.clear();
  const std::vector<UsablePoint> all = usable_start_points(m);
  ASSERT_EQ(all.size(), 4u);  // the point off the map is not usable
  EXPECT_EQ(all[3], (UsablePoint{4, starts_tile_at(m, 1, 30)}));  // nearest land to a water point
}

TEST(DealStartPoints, PlayersAtRandomNationsNearest) {
  Match m = start_phase_match(100, 100, 3, 2, 0);
  m.settings.starts = Starts{};
  m.settings.starts->points = {StartPoint{50, 50, "a"}, StartPoint{12, 12, "b"}};
  const std::vector<UsablePoint> usable = usable_start_points(m);
  MatchRng rng = m.rng;
  const std::vector<DealEntry> deal = deal_start_points(m, rng, usable);
  MatchRng expected = m.rng;
  const std::vector<u64> perm = shuffled_indices(expected, 2);
  EXPECT_EQ(rng, expected);
  EXPECT_EQ(deal[perm[0]], (DealEntry{true, 1}));
  EXPECT_EQ(deal[perm[1]], (DealEntry{true, 2}));  // player 3 gets none; the nations none left
}

TEST(DealStartPoints, TeamGetsARunOfNeighbouringPoints) {
  Match m = start_phase_match(200, 200, 3, 3, 0);
  // Realms 1, 2 (team 0) and 3 (alone); nations 4, 5, 6 in team 0.
  for (u16 id : {1, 2, 4, 5, 6}) {
    m.players[id].in_team = true;
    m.players[id].team = 0;
  }
  m.settings.starts = Starts{};
  for (i32 k = 0; k < 9; ++k) m.settings.starts->points.push_back(StartPoint{5 + 20 * k, 100, "p"});
  const std::vector<UsablePoint> usable = usable_start_points(m);
  ASSERT_EQ(usable.size(), 9u);
  MatchRng rng = m.rng;
  const std::vector<DealEntry> deal = deal_start_points(m, rng, usable);
  std::vector<u64> team_positions;
  for (u64 i = 0; i < deal.size(); ++i) {
    if (deal[i].assigned && deal[i].realm != 3) team_positions.push_back(i);
  }
  ASSERT_EQ(team_positions.size(), 5u);
  // Five consecutive positions, counted round the list.
  usize gaps = 0;
  for (usize k = 0; k < 5; ++k) {
    if ((team_positions[(k + 1) % 5] + 9 - team_positions[k]) % 9 != 1) gaps += 1;
  }
  EXPECT_EQ(gaps, 1u);
  EXPECT_EQ(std::count_if(deal.begin(), deal.end(), [](const DealEntry& e) { return e.realm == 3; }), 1);
}

TEST(DealStartPoints, NoPointsDrawsNothingAndHomelessNationsGetNone) {
  Match m = start_phase_match(60, 60, 2, 1, 0);
  m.players[1].in_team = true;
  // Two groups (the team and the lone player): their order is shuffled, but with
  // no point nothing is drawn for the offset.
  MatchRng rng = m.rng;
  EXPECT_TRUE(deal_start_points(m, rng, {}).empty());
  MatchRng expected = m.rng;
  shuffled_indices(expected, 2);
  EXPECT_EQ(rng, expected);

  m.players[3].home_tile.reset();
  m.players[3].start.reset();
  m.players[1].in_team = false;
  const std::vector<UsablePoint> usable{{0, starts_tile_at(m, 5, 5)}, {1, starts_tile_at(m, 50, 50)}, {2, starts_tile_at(m, 9, 9)}};
  const std::vector<DealEntry> deal = deal_start_points(m, rng, usable);
  for (const DealEntry& e : deal) EXPECT_NE(e.realm, 3);
}

TEST(PlaceStarts, TheDealPreviewIsTheDealAndAdvancesTheGenerator) {
  Match m = start_phase_match(100, 100, 3, 0, 0);
  m.settings.starts = Starts{};
  for (i32 k = 0; k < 4; ++k) m.settings.starts->points.push_back(StartPoint{10 + 25 * k, 40, "p"});
  const std::vector<DealtPreview> preview = spawn_candidates_view(m);
  const MatchRng before = m.rng;
  ASSERT_EQ(preview.size(), 3u);
  MatchRng copy = before;
  deal_start_points(m, copy, usable_start_points(m));
  place_starts(m);
  EXPECT_EQ(m.rng, copy);
  std::vector<DealtPreview> dealt;
  for (const Event& e : m.events) {
    if (const auto* d = e.get_if<events::StartDealt>()) dealt.push_back({d->player, d->point});
  }
  EXPECT_EQ(dealt, preview);
  for (const DealtPreview& d : preview) {
    EXPECT_EQ(dealt_point_of(m, d.realm), d.point);
    EXPECT_TRUE(m.players[d.realm].alive);
  }
  EXPECT_FALSE(m.spawn_phase);
  EXPECT_TRUE(spawn_candidates_view(m).empty());  // the phase is over
}

TEST(PlaceStarts, MorePlayersThanPointsPlacesTheRestAtRandom) {
  Match m = start_phase_match(100, 100, 3, 0, 0);
  m.settings.starts = Starts{};
  m.settings.starts->points = {StartPoint{50, 50, "only"}};
  place_starts(m);
  for (u16 id = 1; id <= 3; ++id) {
    ASSERT_TRUE(m.players[id].start);
    EXPECT_TRUE(m.players[id].alive);
  }
  EXPECT_EQ(std::count_if(m.events.begin(), m.events.end(), [](const Event& e) { return e.is<events::StartDealt>(); }), 1);
}

TEST(PlacePlayerStarts, TeamZoneSpacingAndFarthestFallback) {
  Match m = start_phase_match(200, 200, 2, 0, 0);
  for (u16 id : {1, 2}) {
    m.players[id].in_team = true;
    m.players[id].team = 2;
  }
  m.settings.starts = Starts{};
  m.settings.starts->zones = {Zone{100, 100, 40, 2}};
  place_player_starts(m);
  const u32 a = *m.players[1].start, b = *m.players[2].start;
  EXPECT_EQ(a, starts_tile_at(m, 100, 100));  // nothing else placed: the nearest candidate
  EXPECT_GE(tile_distance(*m.map, a, b), 30.0);

  // A zone too small for 30 tiles: the second takes the candidate farthest away.
  m.players[2].start.reset();
  m.settings.starts->zones = {Zone{100, 100, 5, 2}};
  place_player_starts(m);
  EXPECT_EQ(tile_distance(*m.map, a, *m.players[2].start), 5.0);
}

TEST(PlacePlayerStarts, DoomsdayRandomStartsKeepSixtyTiles) {
  Match m = start_phase_match(300, 300, 4, 0, 0);
  m.settings.mode = Mode::Doomsday;
  place_player_starts(m);
  for (u16 a = 1; a <= 4; ++a) {
    for (u16 b = a + 1; b <= 4; ++b) EXPECT_GE(tile_distance(*m.map, *m.players[a].start, *m.players[b].start), 60.0);
  }
}

TEST(StartExclusionCircles, ZonesFlagWhiteoutTour) {
  Match m = start_phase_match(60, 60, 1, 0, 0);
  m.settings.starts = Starts{};
  Starts& s = *m.settings.starts;
  s.zones = {Zone{1, 2, 3, std::nullopt}, Zone{4, 5, 6, 1}};
  s.points = {StartPoint{10, 10, "a"}, StartPoint{20, 13, "b"}};
  s.objective = Position{13, 14};
  s.ring_r = 95;
  s.forbidden = {Circle{7, 7, 7}};
  EXPECT_EQ(start_exclusion_circles(m), (std::vector<Circle>{{1, 2, 3}}));
  m.settings.mode = Mode::CaptureTheFlag;
  // The nearest point lies 5 tiles away (3, 4): radius 4 stops short of it.
  EXPECT_EQ(start_exclusion_circles(m), (std::vector<Circle>{{1, 2, 3}, {13, 14, 4}}));
  s.points.push_back(StartPoint{13, 14, "on the flag"});
  EXPECT_EQ(start_exclusion_circles(m).back(), (Circle{13, 14, 0}));
  m.settings.mode = Mode::Whiteout;
  EXPECT_EQ(start_exclusion_circles(m).back(), (Circle{13, 14, 9}));
  m.settings.mode = Mode::TourDeSuisse;
  EXPECT_EQ(start_exclusion_circles(m).back(), (Circle{7, 7, 7}));
}

TEST(PushOutsideCircles, NearestLandOutsidePreferringItsLandmass) {
  Match m = start_phase_match(60, 60, 1, 0, 0);
  const std::vector<Circle> circles{{30, 30, 3}};
  EXPECT_EQ(push_outside_circles(m, circles, starts_tile_at(m, 10, 10)), starts_tile_at(m, 10, 10));
  // (−1, −3) is the first tile past the rim: squared distance 10, the lowest index.
  EXPECT_EQ(push_outside_circles(m, circles, starts_tile_at(m, 30, 30)), starts_tile_at(m, 29, 27));

  // Across a channel at x = 32 lies nearer land (33, 31), but the tile's own
  // landmass comes first.
  std::vector<u8> bytes(60 * 60, LAND_BIT | 1);
  for (u32 y = 0; y < 60; ++y) bytes[y * 60 + 32] = OCEAN_BIT;
  Match split;
  split.map = std::make_shared<const TileMap>(*build_tile_map("split", 60, 60, std::move(bytes), {}));
  EXPECT_EQ(push_outside_circles(split, circles, starts_tile_at(split, 31, 30)), starts_tile_at(split, 31, 27));
}

TEST(OpenMatch, VersusAiClockAndNationTroops) {
  Match m = start_phase_match(100, 100, 1, 1, 0);
  m.settings.vs_ai = true;
  m.settings.difficulty = Difficulty::Hard;
  m.tick = 7;
  m.players[1].start = starts_tile_at(m, 80, 80);
  m.players[2].troop_ratio = 0.5;
  const std::vector<u8> opened{0, 0, 1};
  open_match(m, opened);
  EXPECT_EQ(m.modes->vs_ai_state.next_wave, 7u + 600);
  EXPECT_EQ(m.players[2].troops, 12'500.0);
  EXPECT_EQ(m.players[2].workers, 12'500.0);
  EXPECT_EQ(m.players[2].tiles, 0u);  // opened in place: no claim
  EXPECT_EQ(m.players[2].entered_at, 7u);
  EXPECT_GT(m.players[1].tiles, 0u);
  EXPECT_TRUE(m.events.back().is<events::SpawnPhaseEnded>());
}

TEST(OpenMatch, DoomsdayArmsEveryRealmButTheTribes) {
  Match m = start_phase_match(100, 100, 1, 1, 1);
  m.settings.mode = Mode::Doomsday;
  // Realms: 1 a player, 2 the nation, 3 a tribe; each claims land at its start.
  m.players[1].start = starts_tile_at(m, 20, 20);
  m.players[2].start = starts_tile_at(m, 70, 70);
  m.players[3].start = starts_tile_at(m, 20, 70);
  open_match(m, {});
  for (u16 r : {1, 2}) {
    SCOPED_TRACE(r);
    EXPECT_EQ(m.players[r].gold, 20'000'000.0);
    std::vector<UnitKind> kinds;
    for (const Unit& u : m.units) {
      if (u.owner != r) continue;
      kinds.push_back(u.kind);
      EXPECT_EQ(m.tile_owner[u.tile], r);
      EXPECT_EQ(u.data.get_if<UnitData::Structure>()->level, 1u);
      EXPECT_EQ(u.data.get_if<UnitData::Structure>()->pending, 0u);
    }
    EXPECT_EQ(kinds, (std::vector<UnitKind>{UnitKind::MissileSilo, UnitKind::SamLauncher}));
  }
  // The silo on the start tile itself, the SAM Launcher on the nearest tile far
  // enough from it.
  EXPECT_EQ(m.units[0].tile, starts_tile_at(m, 20, 20));
  EXPECT_EQ(m.players[3].gold, 0.0);
  for (const Unit& u : m.units) EXPECT_NE(u.owner, 3);
}

}  // namespace
}  // namespace wq::sim
