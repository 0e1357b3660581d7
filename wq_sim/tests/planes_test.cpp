// Cargo planes between airports: launches and their cap, the flight and its
// pay, a destination taken by the plane's own realm, and the SAMs' shots.

#include <gtest/gtest.h>

#include <vector>

#include "wq_sim/game/air_record.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/step.h"
#include "wq_sim/rails/trade_planes.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::sim {
namespace {

using namespace testing;

// Plains 400 × 20; realm 1 holds x 0-199 with a level-1 Airport at (50, 10),
// realm 2 x 200-399 with one at (350, 10). Realm 3 holds no land.
struct Skies {
  Match m = arms_match(400, 20, 3);
  u32 home = 0;
  u32 away = 0;
  Skies() {
    claim_rect(m, 1, 0, 0, 199, 19);
    claim_rect(m, 2, 200, 0, 399, 19);
    home = put_structure(m, 1, UnitKind::Airport, at(m, 50, 10));
    away = put_structure(m, 2, UnitKind::Airport, at(m, 350, 10));
    for (u16 r = 1; r <= 3; ++r) m.players[r].gold = 0.0;
  }
  u32 plane(u16 owner, f64 x, f64 y, u32 dest, f64 route_len) {
    UnitData::TradePlane p;
    p.x = x;
    p.y = y;
    p.dest_airport = dest;
    p.dest_owner = m.units[dest].owner;
    p.route_len = route_len;
    return put_unit(m, owner, UnitKind::TradePlane, at(m, static_cast<u32>(x), static_cast<u32>(y)), p);
  }
};

TEST(CargoPlanes, AFlightOf300TilesLandsInItsHundredFiftiethTick) {
  for (const bool aviation : {false, true}) {
    Skies s;
    if (aviation) grant(s.m, 1, TechId::Aviation);
    s.m.units[s.home].data.get_if<UnitData::Structure>()->pending = 1;  // no plane of its own
    s.m.flow_log_on = true;
    const u32 plane = s.plane(1, 50.5, 10.5, s.away, 300.0);
    std::vector<std::pair<u32, events::TradeCompleted>> landed;
    f64 paid_1 = 0.0, paid_2 = 0.0;
    while (s.m.tick < 150) {
      for (const Event& e : step_match(s.m, {}))
        if (const auto* t = e.get_if<events::TradeCompleted>()) landed.emplace_back(s.m.tick, *t);
      for (const FlowRecord& f : s.m.flow_log) {
        if (f.kind != 3 || f.flag != 2) continue;
        (f.a == 1 ? paid_1 : paid_2) += f.amounts[0];
      }
    }
    const f64 income = aviation ? 94'500.0 : 63'000.0;
    ASSERT_EQ(landed.size(), 1u) << aviation;
    EXPECT_EQ(landed[0].first, 150u);
    EXPECT_EQ(landed[0].second, (events::TradeCompleted{.from = 1, .to = 2, .gold = income, .tile = at(s.m, 350, 10),
                                                        .by = UnitKind::TradePlane}));
    EXPECT_NEAR(paid_1, income, 1e-6);
    EXPECT_NEAR(paid_2, income, 1e-6);
    EXPECT_FALSE(s.m.units[plane].alive);
  }
}

TEST(CargoPlanes, LaunchesKeepTheCapAndDrawOnlyWhatTheyUse) {
  struct Case {
    const char* what;
    u32 flying;    // realm 1's planes in the air
    u32 level;     // of realm 1's airport
    bool partner;  // realm 2's airport may be traded with
    f64 first;     // the first draw
    u32 launched;
    u32 draws;  // taken by realm 1's airport
  };
  const Case cases[] = {
      {"a level-1 airport under 1/100 launches", 0, 1, true, 0.0099, 1, 2},
      {"over 1/100 it does not", 0, 1, true, 0.0101, 0, 1},
      {"two planes are the cap of level 1", 2, 1, true, 0.0, 0, 0},
      {"level 3 launches past two planes", 2, 3, true, 0.0299, 1, 2},
      {"six planes are the cap of level 3", 6, 3, true, 0.0, 0, 0},
      {"no partner: the launch draw without the pick", 0, 1, false, 0.0099, 0, 1},
  };
  for (const Case& c : cases) {
    Skies s;
    s.m.units[s.home].data.get_if<UnitData::Structure>()->level = c.level;
    s.m.units[s.away].data.get_if<UnitData::Structure>()->pending = 1;  // draws nothing itself
    const u32 other = put_structure(s.m, 2, UnitKind::Airport, at(s.m, 250, 10));
    if (!c.partner) embargo(s.m, 1, 2);
    for (u32 i = 0; i < c.flying; ++i) s.plane(1, 60.5, 2.5, s.away, 300.0);
    for (u32 i = 0; i < 2; ++i) s.plane(2, 300.5, 2.5, s.home, 300.0);  // realm 2 at its cap
    s.m.rng = rng_uniform(c.first == 0.0 ? 0.5 : c.first);
    MatchRng expect = s.m.rng;
    for (u32 i = 0; i < c.draws; ++i) expect.next_u64();
    trade_plane_phase(s.m);
    u32 launched = 0;
    for (u32 slot : live_units(s.m, UnitKind::TradePlane))
      launched += s.m.units[slot].tile == at(s.m, 52, 10) ? 1 : 0;
    EXPECT_EQ(launched, c.launched) << c.what;
    if (c.launched > 0) {
      const auto& p = *s.m.units[live_units(s.m, UnitKind::TradePlane).back()].data.get_if<UnitData::TradePlane>();
      EXPECT_EQ(p.dest_airport, other) << c.what;
      EXPECT_EQ(p.route_len, 200.0) << c.what;
    }
    EXPECT_EQ(s.m.rng, expect) << c.what;
  }
}

TEST(CargoPlanes, LandingsThatPayNobody) {
  // The destination airport was taken by the plane's own realm.
  Skies s;
  s.m.units[s.away].owner = 1;
  s.plane(1, 349.5, 10.5, s.away, 300.0);
  trade_plane_phase(s.m);
  EXPECT_TRUE(collect<events::TradeCompleted>(s.m).empty());
  EXPECT_TRUE(live_units(s.m, UnitKind::TradePlane).empty());
  EXPECT_EQ(s.m.players[1].gold, 0.0);

  // A destination airport that is gone takes the plane with it.
  Skies gone;
  gone.plane(1, 100.5, 10.5, gone.away, 300.0);
  gone.m.units[gone.away].alive = false;
  trade_plane_phase(gone.m);
  EXPECT_TRUE(live_units(gone.m, UnitKind::TradePlane).empty());
}

TEST(CargoPlanes, AnEmbargoingSamFiresAndRests) {
  for (const bool hit : {true, false}) {
    Skies s;
    s.m.units[s.home].data.get_if<UnitData::Structure>()->pending = 1;
    s.m.units[s.away].data.get_if<UnitData::Structure>()->pending = 1;  // no launch draws
    const u32 sam = put_structure(s.m, 3, UnitKind::SamLauncher, at(s.m, 120, 10));
    embargo(s.m, 3, 1);
    const u32 plane = s.plane(1, 100.5, 10.5, s.away, 300.0);
    s.m.tick = 40;
    s.m.rng = rng_uniform(hit ? 0.4 : 0.6);
    trade_plane_phase(s.m);
    const auto shots = collect<events::SamFired>(s.m);
    ASSERT_EQ(shots.size(), 1u) << hit;
    EXPECT_EQ(shots[0], (events::SamFired{.tile = at(s.m, 120, 10), .owner = 3, .target_owner = 1, .x = 102.5,
                                          .y = 10.5, .hit = hit, .aim = SamAim::CargoPlane{}, .ticks = 0}));
    EXPECT_EQ(s.m.air->sam_ready_at.at(at(s.m, 120, 10)), 70u);
    const auto lost = collect<events::UnitDestroyed>(s.m);
    EXPECT_EQ(lost.size(), hit ? 1u : 0u);
    if (hit) {
      EXPECT_EQ(lost[0], (events::UnitDestroyed{.owner = 1, .kind = UnitKind::TradePlane, .tile = at(s.m, 102, 10),
                                                .by = 3}));
      continue;
    }
    // It rests until tick 70, then fires again.
    for (u32 t = 41; t <= 70; ++t) {
      s.m.tick = t;
      s.m.events.clear();
      trade_plane_phase(s.m);
      EXPECT_EQ(collect<events::SamFired>(s.m).size(), t == 70 ? 1u : 0u) << t;
      if (!s.m.units[plane].alive) break;
    }
    (void)sam;
  }

  // A SAM of a realm at peace with the plane's owner holds its fire.
  Skies calm;
  calm.m.units[calm.away].data.get_if<UnitData::Structure>()->pending = 1;
  calm.m.units[calm.home].data.get_if<UnitData::Structure>()->pending = 1;
  put_structure(calm.m, 3, UnitKind::SamLauncher, at(calm.m, 120, 10));
  calm.plane(1, 100.5, 10.5, calm.away, 300.0);
  trade_plane_phase(calm.m);
  EXPECT_TRUE(collect<events::SamFired>(calm.m).empty());
}

// Of the hostile SAMs, the first in unit order that is built and in reach
// fires: one still being built and one out of reach come first and hold.
TEST(CargoPlanes, TheFirstBuiltSamInReachFires) {
  Skies s;
  s.m.units[s.home].data.get_if<UnitData::Structure>()->pending = 1;
  s.m.units[s.away].data.get_if<UnitData::Structure>()->pending = 1;
  const u32 building = put_structure(s.m, 3, UnitKind::SamLauncher, at(s.m, 104, 10));
  s.m.units[building].data.get_if<UnitData::Structure>()->pending = 1;
  put_structure(s.m, 3, UnitKind::SamLauncher, at(s.m, 399, 0));
  put_structure(s.m, 3, UnitKind::SamLauncher, at(s.m, 130, 12));
  put_structure(s.m, 3, UnitKind::SamLauncher, at(s.m, 103, 10));
  embargo(s.m, 3, 1);
  s.plane(1, 100.5, 10.5, s.away, 300.0);
  s.m.tick = 40;
  s.m.rng = rng_uniform(0.6);
  trade_plane_phase(s.m);
  const auto shots = collect<events::SamFired>(s.m);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].tile, at(s.m, 130, 12));
}

TEST(CargoPlanes, TheFirstSamInReachFiresWhereverItStands) {
  // A level-1 SAM reaches 90 tiles; the plane flies east 2 tiles before the
  // SAMs look. The SAMs stand in unit order; the one in reach that comes first
  // fires, on either side of the plane, near it or at the edge of its reach.
  struct Case {
    f64 plane_x;
    std::vector<u32> sams;
    u32 fires;
  };
  const std::vector<Case> cases{
      {180.5, {190, 175}, 190},
      {180.5, {175, 190}, 175},
      {100.5, {10, 270, 60}, 60},
      {180.5, {300, 272}, 272},
      {180.5, {91, 273, 92}, 92},
      {20.5, {399, 112}, 112},
  };
  for (const Case& c : cases) {
    Skies s;
    s.m.units[s.home].data.get_if<UnitData::Structure>()->pending = 1;
    s.m.units[s.away].data.get_if<UnitData::Structure>()->pending = 1;
    for (u32 x : c.sams) put_structure(s.m, 3, UnitKind::SamLauncher, at(s.m, x, 10));
    embargo(s.m, 3, 1);
    s.plane(1, c.plane_x, 10.5, s.away, 300.0);
    s.m.tick = 40;
    s.m.rng = rng_uniform(0.6);
    trade_plane_phase(s.m);
    const auto shots = collect<events::SamFired>(s.m);
    SCOPED_TRACE(c.plane_x);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].tile, at(s.m, c.fires, 10));
  }
}

}  // namespace
}  // namespace wq::sim
