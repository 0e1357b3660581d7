// Warheads, reactors and satellites played through the match's step with
// orders only, one script a case: the tick's stages, the order gate and the
// rules together.

#include <functional>

#include <gtest/gtest.h>

#include "wq_sim/game/hash.h"
#include "wq_sim/game/step.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::sim {
namespace {

using namespace testing;

// Realm 1 holds x 0-99 with a level-2 silo stocked with 8 warheads at (50, 50);
// realm 2 holds x 100-299 and realm 3 x 300-399.
Match arms_world() {
  Match m = arms_match(400, 100, 3);
  claim_rect(m, 1, 0, 0, 99, 99);
  claim_rect(m, 2, 100, 0, 299, 99);
  claim_rect(m, 3, 300, 0, 399, 99);
  put_structure(m, 1, UnitKind::MissileSilo, at(m, 50, 50), 2);
  m.ready_rounds[at(m, 50, 50)] = 8;
  return m;
}

struct Seen {
  u32 tick = 0;
  Event event;
};
using Log = std::vector<Seen>;

template <class T>
std::vector<std::pair<u32, T>> seen(const Log& log) {
  std::vector<std::pair<u32, T>> out;
  for (const Seen& s : log)
    if (const T* e = s.event.get_if<T>()) out.emplace_back(s.tick, *e);
  return out;
}

struct Script {
  const char* what;
  std::function<void(Match&)> setup;
  std::function<std::vector<Intent>(const Match&, u32 tick)> orders;  // the orders of the coming tick
  u32 ticks;
  std::function<void(const Match&, const Log&)> check;
};

// Plays the script; with `hashes`, the state hash after every tick.
void play(const Script& s, Match& m, Log& log, std::vector<u64>* hashes = nullptr) {
  for (u32 i = 0; i < s.ticks; ++i) {
    const std::vector<Intent> orders = s.orders(m, m.tick + 1);
    for (const Event& e : step_match(m, orders)) log.push_back({m.tick, e});
    if (hashes != nullptr) hashes->push_back(match_state_hash(m));
  }
}

std::vector<Intent> at_tick(u32 tick, u32 when, std::vector<Intent> orders) {
  return tick == when ? orders : std::vector<Intent>{};
}

// The first live unit of the kind, by slot.
u32 first_of(const Match& m, UnitKind kind) {
  const auto all = live_units(m, kind);
  return all.empty() ? 0xFFFF'FFFFu : all[0];
}

const Script SCRIPTS[] = {
    {"an Atom 95 tiles away lands on its tenth flight tick, takes land, lays fallout that clears, and ends an alliance",
     [](Match& m) { ally(m, 1, 2); },
     [](const Match& m, u32 t) { return at_tick(t, 1, {{1, Action::Nuke{.kind = NukeKind::Atom, .tile = at(m, 145, 50)}}}); },
     2431,
     [](const Match& m, const Log& log) {
       EXPECT_EQ(seen<events::AllianceBroken>(log).at(0).first, 1u);
       const auto blast = seen<events::NukeExploded>(log);
       ASSERT_EQ(blast.size(), 1u);
       EXPECT_EQ(blast[0].first, 30u);  // launched at 1, leaves at 21, flies 9 ticks, lands on the 10th
       EXPECT_EQ(blast[0].second.aimed.realm, 2);
       EXPECT_GT(blast[0].second.aimed.tiles_lost, 400u);
       EXPECT_EQ(m.tile_owner[at(m, 145, 50)], 0);
       EXPECT_EQ(m.players[2].last_nuked_by, (LastAttacker{.attacker = 1, .tick = 30}));
       // Its fallout ends 2400 ticks after the blast.
       EXPECT_EQ(m.fallout_tiles, 0u);
       EXPECT_EQ(m.fallout_since[at(m, 145, 50)], 30u);
     }},
    {"the fallout is still there a tick before its end",
     [](Match&) {},
     [](const Match& m, u32 t) { return at_tick(t, 1, {{1, Action::Nuke{.kind = NukeKind::Atom, .tile = at(m, 145, 50)}}}); },
     2429,
     [](const Match& m, const Log&) { EXPECT_GT(m.fallout_tiles, 0u); }},
    {"an abort 19 ticks after the order brings the gold and the warhead back",
     [](Match&) {},
     [](const Match& m, u32 t) {
       if (t == 1) return std::vector<Intent>{{1, Action::Nuke{.kind = NukeKind::Atom, .tile = at(m, 145, 50)}}};
       return at_tick(t, 20, {{1, Action::AbortNuke{.unit = first_of(m, UnitKind::Nuke)}}});
     },
     40,
     [](const Match& m, const Log& log) {
       EXPECT_EQ(seen<events::NukeAborted>(log).size(), 1u);
       EXPECT_TRUE(seen<events::NukeExploded>(log).empty());
       EXPECT_EQ(m.ready_rounds.at(at(m, 50, 50)), 8u);
       EXPECT_TRUE(seen<events::Refused>(log).empty());
     }},
    {"an abort 20 ticks after the order is refused: it has flown",
     [](Match&) {},
     [](const Match& m, u32 t) {
       if (t == 1) return std::vector<Intent>{{1, Action::Nuke{.kind = NukeKind::Atom, .tile = at(m, 145, 50)}}};
       return at_tick(t, 21, {{1, Action::AbortNuke{.unit = first_of(m, UnitKind::Nuke)}}});
     },
     40,
     [](const Match&, const Log& log) {
       const auto refused = seen<events::Refused>(log);
       ASSERT_EQ(refused.size(), 1u);
       EXPECT_EQ(refused[0].second.reason, "it has flown");
       EXPECT_EQ(seen<events::NukeExploded>(log).size(), 1u);
     }},
    {"a SAM Launcher in the blast zone brings the bomb down",
     [](Match& m) {
       put_structure(m, 2, UnitKind::SamLauncher, at(m, 150, 50));
       m.rng.s = {0, 0, 0, 0};  // every draw hits
     },
     [](const Match& m, u32 t) { return at_tick(t, 1, {{1, Action::Nuke{.kind = NukeKind::Atom, .tile = at(m, 145, 50)}}}); },
     40,
     [](const Match&, const Log& log) {
       const auto shots = seen<events::SamFired>(log);
       ASSERT_EQ(shots.size(), 1u);
       EXPECT_TRUE(shots[0].second.hit);
       const auto down = seen<events::NukeIntercepted>(log);
       ASSERT_EQ(down.size(), 1u);
       EXPECT_EQ(down[0].first, shots[0].first + shots[0].second.ticks);
       EXPECT_EQ(down[0].second.by, 2);
       EXPECT_TRUE(seen<events::NukeExploded>(log).empty());
     }},
    {"a MIRV splits over realm 3 and its warheads land",
     [](Match& m) { grant(m, 1, TechId::Mirv); },
     [](const Match& m, u32 t) { return at_tick(t, 1, {{1, Action::Nuke{.kind = NukeKind::Mirv, .tile = at(m, 390, 50)}}}); },
     80,
     [](const Match&, const Log& log) {
       const auto split = seen<events::MirvSplit>(log);
       ASSERT_EQ(split.size(), 1u);
       EXPECT_EQ(split[0].first, 24u);
       EXPECT_EQ(split[0].second.target_owner, 3);
       EXPECT_EQ(seen<events::NukeExploded>(log).size(), split[0].second.placed - split[0].second.stopped);
     }},
    {"a convoy delivers its warhead to the silo",
     [](Match& m) {
       m.ready_rounds.clear();
       put_structure(m, 1, UnitKind::Reactor, at(m, 20, 50));
     },
     [](const Match&, u32) { return std::vector<Intent>{}; },
     40,
     [](const Match& m, const Log& log) {
       EXPECT_EQ(seen<events::WarheadBuilt>(log).at(0).first, 1u);
       const auto delivered = seen<events::WarheadDelivered>(log);
       ASSERT_EQ(delivered.size(), 1u);
       EXPECT_EQ(delivered[0].first, 31u);
       EXPECT_EQ(m.ready_rounds.at(at(m, 50, 50)), 1u);
     }},
    {"a convoy across an enemy's land is lost",
     [](Match& m) {
       m.ready_rounds.clear();
       put_structure(m, 1, UnitKind::Reactor, at(m, 20, 50));
       claim_rect(m, 3, 30, 0, 31, 99);  // realm 3 cuts realm 1's land in two
       embargo(m, 3, 1);
     },
     [](const Match&, u32) { return std::vector<Intent>{}; },
     40,
     [](const Match&, const Log& log) {
       const auto lost = seen<events::WarheadLost>(log);
       ASSERT_EQ(lost.size(), 1u);
       EXPECT_EQ(lost[0].second.owner, 1);
       EXPECT_TRUE(seen<events::WarheadDelivered>(log).empty());
     }},
    {"a reactor hit by another realm's warhead melts down",
     [](Match& m) { put_structure(m, 2, UnitKind::Reactor, at(m, 145, 50)); },
     [](const Match& m, u32 t) { return at_tick(t, 1, {{1, Action::Nuke{.kind = NukeKind::Atom, .tile = at(m, 145, 50)}}}); },
     40,
     [](const Match& m, const Log& log) {
       const auto melted = seen<events::Meltdown>(log);
       ASSERT_EQ(melted.size(), 1u);
       EXPECT_EQ(melted[0].first, 30u);
       EXPECT_EQ(melted[0].second.owner, 2);
       EXPECT_EQ(m.fallout[at(m, 145, 32)], 1);
     }},
    {"a laser satellite warns, sweeps 60 steps, and is shot down by an anti-satellite SAM",
     [](Match& m) {
       for (TechId t : {TechId::Satellites, TechId::LaserSatellite}) grant(m, 1, t);
       grant(m, 2, TechId::AntiSatellite);
       put_structure(m, 1, UnitKind::LaunchPad, at(m, 30, 30));
       put_structure(m, 2, UnitKind::SamLauncher, at(m, 290, 50), 2);
       embargo(m, 1, 2);
     },
     [](const Match& m, u32 t) {
       if (t == 1) return std::vector<Intent>{{1, Action::Launch{.kind = SatKind::Laser}}};
       if (t == 302) return std::vector<Intent>{{1, Action::AimLaser{.tile = at(m, 110, 50)}}};
       return at_tick(t, 700, {{1, Action::AimLaser{.tile = at(m, 260, 50)}}});
     },
     1700,
     [](const Match&, const Log& log) {
       EXPECT_EQ(seen<events::SatelliteUp>(log).at(0).first, 301u);
       const auto warned = seen<events::StrikeWarned>(log);
       ASSERT_GE(warned.size(), 2u);
       EXPECT_EQ(warned[0].second.at, 601u);
       EXPECT_EQ(seen<events::SweepStarted>(log).at(0).first, 601u);
       const auto strikes = seen<events::OrbitalStrike>(log);
       ASSERT_GE(strikes.size(), 1u);
       EXPECT_EQ(strikes[0].first, 661u);  // 60 steps from the tick after the strike fired
       EXPECT_GT(strikes[0].second.killed, 0.0);
       const auto down = seen<events::SatelliteDown>(log);
       ASSERT_EQ(down.size(), 1u);
       EXPECT_EQ(down[0].first, warned[1].first + 1);
       EXPECT_EQ(down[0].second.by, 2);
       EXPECT_EQ(seen<events::SweepStarted>(log).size(), 1u);
     }},
    {"a beam jams realm 2 until it declares martial law",
     [](Match& m) {
       for (TechId t : {TechId::Satellites, TechId::Propaganda}) grant(m, 1, t);
       put_structure(m, 1, UnitKind::LaunchPad, at(m, 30, 30));
       embargo(m, 1, 2);
     },
     [](const Match& m, u32 t) {
       if (t == 1) return std::vector<Intent>{{1, Action::Launch{.kind = SatKind::Beam}}};
       if (t == 302) {
         return std::vector<Intent>{{1, Action::UnitOrder{.unit = first_of(m, UnitKind::Satellite), .order = SatOrder::Realm{2}}}};
       }
       if (t == 610 || t == 630) return std::vector<Intent>{{2, Action::Attack{.tile = at(m, 99, 50)}}};
       return at_tick(t, 620, {{2, Action::MartialLaw{}}});
     },
     640,
     [](const Match&, const Log& log) {
       const auto beamed = seen<events::Beamed>(log);
       ASSERT_EQ(beamed.size(), 1u);
       EXPECT_EQ(beamed[0].first, 601u);
       const auto refused = seen<events::Refused>(log);
       ASSERT_EQ(refused.size(), 1u);
       EXPECT_EQ(refused[0].first, 610u);
       EXPECT_EQ(refused[0].second.reason, "your country is jammed");
       EXPECT_EQ(seen<events::MartialLawDeclared>(log).at(0).second.until, 920u);
       const auto started = seen<events::AttackStarted>(log);
       ASSERT_EQ(started.size(), 1u);
       EXPECT_EQ(started[0].first, 630u);
     }},
};

TEST(ArmsScripts, PlayedThroughTheStep) {
  for (const Script& s : SCRIPTS) {
    SCOPED_TRACE(s.what);
    Match m = arms_world();
    s.setup(m);
    Log log;
    play(s, m, log);
    s.check(m, log);
  }
}

TEST(ArmsScripts, TwoRunsGiveTheSameHashes) {
  // The scripts that draw most from the match's stream: the split, the blasts
  // and the sweeps.
  for (const usize k : {usize{5}, usize{9}}) {
    const Script& s = SCRIPTS[k];
    SCOPED_TRACE(s.what);
    Match a = arms_world(), b = arms_world();
    s.setup(a);
    s.setup(b);
    Log la, lb;
    std::vector<u64> ha, hb;
    play(s, a, la, &ha);
    play(s, b, lb, &hb);
    EXPECT_EQ(ha, hb);
    EXPECT_EQ(ha.size(), s.ticks);
  }
}

}  // namespace
}  // namespace wq::sim
