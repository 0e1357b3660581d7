// The Supreme Leaders' marks in the world: the protection round a Leader out of
// his Bunker, and the place where his Sister takes over while his realm mourns.
#include "wq_view/leader_marks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_view/draw/realm_colour.h"
#include "wq_view/tests/instance_lists.h"

namespace wq::view {
namespace {

using render::Instance;
using render::Mesh;
using sim::UnitKind;
using sim::testing::at;

// Realm 1 holds a 40 x 30 plain with its Leader at (10, 10), a City of level 2
// at (30, 20) and its Bunker at (5, 25); its entry's protection ends at tick 100.
struct LeaderField {
  sim::Match m = sim::testing::arms_match(40, 30, 2);
  u32 leader = 0, city = 0, bunker = 0;
  LeaderField() {
    sim::testing::claim_rect(m, 1, 0, 0, 39, 29);
    bunker = sim::testing::put_unit(m, 1, UnitKind::Stronghold, at(m, 5, 25),
                                    sim::UnitData::Stronghold{.keep = sim::KeepKind::Bunker});
    city = sim::testing::put_structure(m, 1, UnitKind::City, at(m, 30, 20), 2);
    leader = sim::testing::put_unit(m, 1, UnitKind::Leader, at(m, 10, 10), sim::UnitData::Leader{});
    m.leaders.push_back({.unit = sim::unit_id_of(m, leader), .tick = 100, .realm = 1});
  }
  std::vector<Instance> draw(f32 now = 0.5f) const {
    std::vector<Instance> out;
    draw_leader_marks(m, now, 0.5f, [](f32, f32) { return 0.0f; }, out);
    return out;
  }
};

TEST(LeaderMarks, AProtectedLeaderOutOfHisBunkerStandsOnADiscInARing) {
  struct Case {
    std::string what;
    u32 tick;
    bool inside;
    bool drawn;
  };
  for (const Case& c : {Case{"protected, out", 50, false, true}, Case{"protected, in his Bunker", 50, true, false},
                        Case{"protection over", 100, false, false}}) {
    LeaderField f;
    f.m.tick = c.tick;
    f.m.units[f.leader].data.get_if<sim::UnitData::Leader>()->inside = c.inside;
    const std::vector<Instance> out = f.draw(0.5f);
    if (!c.drawn) {
      EXPECT_TRUE(out.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(out.size(), 2u) << c.what;
    const ui::Rgba colour = ui::realm_colour(f.m.players[1]);
    EXPECT_EQ(out[0].mesh, render::mesh_number(Mesh::Disc));
    EXPECT_FLOAT_EQ(out[0].position.x, 10.5f);
    EXPECT_FLOAT_EQ(out[0].position.z, 10.5f);
    EXPECT_EQ(out[0].colour, (std::array{colour[0], colour[1], colour[2], 0.22f}));
    EXPECT_EQ(out[1].mesh, render::mesh_number(Mesh::Ring));
    EXPECT_FLOAT_EQ(out[1].scale, 2.6f);
    EXPECT_FLOAT_EQ(out[1].colour[3], 0.55f + 0.25f * std::sin(1.5f)) << "it pulses on the clock";
  }
}

TEST(LeaderMarks, AMourningRealmRingsWhereTheSisterTakesOverClosingAsItEnds) {
  struct Case {
    std::string what;
    u32 left;  // ticks of mourning to go
    bool city;
    f32 radius;
  };
  for (const Case& c : {Case{"just begun", 300, true, 6.0f}, Case{"half done", 150, true, 4.0f},
                        Case{"no City: at the Bunker", 150, false, 4.0f}}) {
    LeaderField f;
    f.m.tick = 1000;
    f.m.units[f.leader].alive = false;
    f.m.leaders[0].unit.reset();
    f.m.leaders[0].mourning_until = 1000 + c.left;
    if (!c.city) f.m.units[f.city].alive = false;
    const std::vector<Instance> out = f.draw();
    ASSERT_EQ(out.size(), 2u) << c.what;
    const render::Vec3 where = out[1].position;
    EXPECT_FLOAT_EQ(where.x, c.city ? 30.5f : 5.5f) << c.what;
    EXPECT_FLOAT_EQ(where.z, c.city ? 20.5f : 25.5f) << c.what;
    EXPECT_EQ(out[0].mesh, render::mesh_number(Mesh::Disc)) << c.what;
    EXPECT_FLOAT_EQ(out[1].scale, c.radius) << c.what;
  }
  // Over, or a fallen realm: nothing.
  LeaderField over;
  over.m.tick = 1000;
  over.m.units[over.leader].alive = false;
  over.m.leaders[0].mourning_until = 1000;
  EXPECT_TRUE(over.draw().empty());
  LeaderField fallen;
  fallen.m.tick = 50;
  fallen.m.players[1].alive = false;
  EXPECT_TRUE(fallen.draw().empty());
}

}  // namespace
}  // namespace wq::view
