// The SAM threat of an armed bomb: the discs, the flight line split where the
// first ready SAM can strike, and the chip's exact sentences.
#include "wq_hud/marks/sam_threat.h"

#include <gtest/gtest.h>

#include "wq_sim/testing/arms_fixtures.h"
#include "wq_view/view.h"

namespace wq::hud {
namespace {

using sim::NukeKind;
using sim::UnitKind;
using sim::testing::arms_match;
using sim::testing::at;
using sim::testing::claim_rect;
using sim::testing::put_structure;

// Realm 1 holds the west end of a long strip, realm 2 the rest. Silos of realm
// 1 sit at column 10, each with a stock of warheads.
struct SamRange {
  // Rows enough for the launchers the cases place up to 90 rows down.
  static constexpr u32 HEIGHT = 100;
  sim::Match m;
  explicit SamRange(u32 width = 800) : m(arms_match(width, HEIGHT, 3)) {
    claim_rect(m, 1, 0, 0, 19, HEIGHT - 1);
    claim_rect(m, 2, 20, 0, width - 1, HEIGHT - 1);
  }
  void silos(u32 n, u32 stock = 10) {
    for (u32 i = 0; i < n; ++i) {
      const u32 tile = at(m, 10, 10 + 5 * i);
      put_structure(m, 1, UnitKind::MissileSilo, tile);
      m.ready_rounds[tile] = stock;
    }
  }
  u32 sam(u32 x, u32 y, bool reloading = false) {
    const u32 slot = put_structure(m, 2, UnitKind::SamLauncher, at(m, x, y));
    if (reloading) m.units[slot].data.get_if<sim::UnitData::Structure>()->cooldown_until = m.tick + 50;
    return slot;
  }
  SamThreatEstimate aim(NukeKind kind, u32 x, u32 y = 10) const { return sam_threat_estimate(m, 1, kind, at(m, x, y)); }
};

TEST(SamThreatEstimate, ChipsOfAFlight) {
  struct Case {
    const char* name;
    u32 silos;
    std::vector<std::pair<u32, u32>> sams;  // ready SAMs of realm 2
    u32 target_x;
    std::string chip;
    usize segments;
  };
  const Case cases[] = {
      {"no hostile SAM, one bomb", 1, {}, 300, "no ready SAMs in reach", 1},
      {"no hostile SAM, two bombs", 2, {}, 300,
       "no ready SAMs in reach \u00b7 2 bombs vs 0 SAM shots \u00b7 at least 2 through, 2.0 expected", 1},
      {"a short flight counts a disc it meets", 1, {{70, 90}}, 130, "crosses 1 ready SAM \u00b7 20% through", 2},
      {"two SAMs against three bombs", 3, {{70, 90}, {90, 90}}, 130,
       "crosses 2 ready SAMs \u00b7 4% through \u00b7 3 bombs vs 2 SAM shots \u00b7 at least 1 through, 1.4 expected", 2},
      {"five ready SAMs let less than 1 % through", 1, {{40, 50}, {60, 50}, {80, 50}, {100, 50}, {120, 50}}, 130,
       "crosses 5 ready SAMs \u00b7 <1% through", 2},
      {"a long flight passes the middle of a disc uncounted", 1, {{400, 10}}, 790, "no ready SAMs in reach", 1},
  };
  for (const Case& c : cases) {
    SamRange r(c.target_x + 10);
    r.silos(c.silos);
    for (auto [x, y] : c.sams) r.sam(x, y);
    const SamThreatEstimate e = r.aim(NukeKind::Atom, c.target_x);
    ASSERT_TRUE(std::holds_alternative<AcceptedLaunch>(e.verdict)) << c.name << ": " << std::get<std::string>(e.verdict);
    EXPECT_EQ(e.chip, c.chip) << c.name;
    EXPECT_EQ(e.lines.size(), c.segments) << c.name;
    EXPECT_EQ(e.intercepted, c.segments == 2 ? 1u : 0u) << c.name;
    EXPECT_EQ(e.flight, 1u) << c.name;
    EXPECT_EQ(e.discs.size(), c.sams.size()) << c.name;
    EXPECT_EQ(e.lines.front().colour, FLIGHT_CLEAR) << c.name;
    if (c.segments == 2) {
      EXPECT_EQ(e.lines.back().colour, FLIGHT_STRUCK) << c.name;
    }
  }
}

// A silo counts its loaded missiles, up to what its store pays for, as bombs.
TEST(SamThreatEstimate, ASiloGivesItsLoadedMissilesAsBombs) {
  struct Case {
    const char* name;
    u32 level, stock;
    std::vector<u32> reloads;  // ticks from now at which its reloads end
    std::string chip;
  };
  const Case cases[] = {
      {"a level-3 silo with all three loaded", 3, 10, {},
       "no ready SAMs in reach \u00b7 3 bombs vs 0 SAM shots \u00b7 at least 3 through, 3.0 expected"},
      {"two of its three still reloading", 3, 10, {40, 60}, "no ready SAMs in reach"},
      {"a store of two pays for two of three", 3, 2, {},
       "no ready SAMs in reach \u00b7 2 bombs vs 0 SAM shots \u00b7 at least 2 through, 2.0 expected"},
  };
  for (const Case& c : cases) {
    SamRange r(300);
    r.silos(1, c.stock);
    auto* s = r.m.units.back().data.get_if<sim::UnitData::Structure>();
    ASSERT_NE(s, nullptr);
    s->level = c.level;
    for (u32 d : c.reloads) s->reloads.push_back(r.m.tick + d);
    const SamThreatEstimate e = r.aim(NukeKind::Atom, 290);
    ASSERT_TRUE(std::holds_alternative<AcceptedLaunch>(e.verdict)) << c.name << ": " << std::get<std::string>(e.verdict);
    EXPECT_EQ(e.chip, c.chip) << c.name;
  }
}

TEST(SamThreatEstimate, SplitPointAndDiscs) {
  SamRange r(200);
  r.silos(1);
  r.sam(100, 10);              // reach 90: the flight enters its disc at x = 10
  r.sam(100, 20, true);        // reloading: faint, not counted
  const SamThreatEstimate e = r.aim(NukeKind::Atom, 150);
  ASSERT_EQ(e.discs.size(), 2u);
  EXPECT_EQ(e.discs[0], (SamDisc{100.5f, 10.5f, 90.0f, SAM_DISC_READY}));
  EXPECT_EQ(e.discs[1].colour, SAM_DISC_RELOADING);
  EXPECT_EQ(e.chip, "crosses 1 ready SAM \u00b7 20% through");
  ASSERT_EQ(e.lines.size(), 2u);
  EXPECT_FLOAT_EQ(e.interception[0], 10.5f) << "the silo already stands inside the disc";
  EXPECT_EQ(e.from_to, (std::array<f32, 4>{10.5f, 10.5f, 150.5f, 10.5f}));
  EXPECT_FLOAT_EQ(e.window, 150.0f / 140.0f);
  EXPECT_EQ(e.marker, MARKER_FOE);
  EXPECT_EQ(e.blast_radius, 12.0f);
  EXPECT_EQ(e.reach_radius, 30.0f);

  SamRange faint(200);
  faint.silos(1);
  faint.sam(100, 10, true);
  const SamThreatEstimate f = faint.aim(NukeKind::Atom, 150);
  EXPECT_EQ(f.chip, "no ready SAMs in reach") << "a reloading SAM neither counts nor splits the line";
  EXPECT_EQ(f.lines.size(), 1u);
}

// A flight of 780 tiles, whose last 150 tiles are its last window: where a
// single ready SAM strikes it.
TEST(SamThreatEstimate, TheStrikePointNearTheTarget) {
  struct Case {
    const char* name;
    u32 x, y;  // the SAM
    f32 strike_x;
  };
  const Case cases[] = {
      {"a disc entered before the last window strikes where that window begins", 600, 50, 640.5f},
      {"a disc entered inside the last window strikes at its entry", 750, 50, 750.5f - 80.6226f},
      {"a SAM within the bomb's reach of the target strikes no later than the window's start", 790, 40, 640.5f},
  };
  for (const Case& c : cases) {
    SamRange r(800);
    r.silos(1);
    r.sam(c.x, c.y);
    const SamThreatEstimate e = r.aim(NukeKind::Atom, 790);
    EXPECT_EQ(e.chip, "crosses 1 ready SAM \u00b7 20% through") << c.name;
    ASSERT_EQ(e.lines.size(), 2u) << c.name;
    EXPECT_NEAR(e.interception[0], c.strike_x, 0.01f) << c.name;
    EXPECT_FLOAT_EQ(e.interception[1], 10.5f) << c.name;
  }
}

TEST(SamThreatEstimate, MirvGuards) {
  struct Case {
    const char* name;
    std::vector<std::pair<u32, u32>> sams;
    std::string chip;
  };
  const Case cases[] = {
      {"unguarded", {{700, 10}}, "no ready SAM guards the disc \u00b7 up to 150 warheads"},
      {"one guard", {{300, 40}},
       "1 ready SAM (if ready when it splits) stops every warhead aimed within 50 tiles of it \u00b7 up to 150 warheads"},
      {"two guards", {{300, 40}, {200, 10}},
       "2 ready SAMs (if ready when it splits) stop every warhead aimed within 50 tiles of them \u00b7 up to 150 "
       "warheads"},
  };
  for (const Case& c : cases) {
    SamRange r(800);
    sim::testing::grant(r.m, 1, sim::TechId::Mirv);
    r.silos(1);
    for (auto [x, y] : c.sams) r.sam(x, y);
    const SamThreatEstimate e = r.aim(NukeKind::Mirv, 300);
    ASSERT_TRUE(std::holds_alternative<AcceptedLaunch>(e.verdict)) << c.name << ": " << std::get<std::string>(e.verdict);
    EXPECT_EQ(e.chip, c.chip) << c.name;
    EXPECT_EQ(e.flight, 0u) << c.name;
    EXPECT_EQ(e.intercepted, 0u) << c.name;
    EXPECT_EQ(e.lines.size(), 1u) << c.name;
  }
}

TEST(SamThreatEstimate, ARefusedAimHasNoChip) {
  SamRange r(200);
  r.silos(1);
  r.sam(100, 10);
  const SamThreatEstimate e = r.aim(NukeKind::Atom, 5);  // the attacker's own land
  ASSERT_TRUE(std::holds_alternative<std::string>(e.verdict));
  EXPECT_FALSE(std::get<std::string>(e.verdict).empty());
  EXPECT_EQ(e.chip, std::nullopt);
  EXPECT_TRUE(e.lines.empty());
  EXPECT_EQ(e.discs.size(), 1u) << "the discs still show";
  EXPECT_EQ(e.marker, MARKER_REFUSED);

  SamRange empty(200);
  const SamThreatEstimate none = empty.aim(NukeKind::Atom, 150);
  EXPECT_EQ(std::get<std::string>(none.verdict), "no silo ready");
}

TEST(SamThreatEstimate, TheChipKeepsItsMarksInTheView) {
  struct Case {
    const char* name;
    NukeKind kind;
    u32 target_x;
    usize rings;  // discs, then a MIRV's guard rings
    usize paths;
    bool chip;
  };
  const Case cases[] = {
      {"a split flight", NukeKind::Atom, 130, 2, 2, true},
      {"a MIRV guarded by both", NukeKind::Mirv, 300, 4, 1, true},
      {"a refused aim keeps its discs alone", NukeKind::Atom, 5, 2, 0, false},
  };
  for (const Case& c : cases) {
    SamRange r(800);
    sim::testing::grant(r.m, 1, sim::TechId::Mirv);
    r.silos(1);
    r.sam(70, 90);
    r.sam(300, 40);
    view::View v;
    const SamThreatEstimate e = r.aim(c.kind, c.target_x);
    EXPECT_EQ(sam_threat_chip(e, v), e.chip) << c.name;
    EXPECT_EQ(e.chip.has_value(), c.chip) << c.name;
    EXPECT_EQ(v.marks.range_rings.size(), c.rings) << c.name;
    EXPECT_EQ(v.marks.order_paths.size(), c.paths) << c.name;
  }
}

}  // namespace
}  // namespace wq::hud
