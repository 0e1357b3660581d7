// The airlift in the world: the view's plans, finished flights and cut marks
// brought up once a tick, the landing spots round a drop's target, one flight
// drawn (its paratroopers, label, cuts, ground marks and route), the drop zones
// and Supply Hubs, and the airlift tool's overlay.
#include "wq_view/air/airlift_flights.h"
#include "wq_view/air/sorties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "wq_sim/airlift.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_view/tests/instance_lists.h"

namespace wq::view {
namespace {

using render::Mesh;
using sim::UnitKind;
using sim::testing::at;
using testing::all_of;
using testing::count_of;
namespace ev = sim::events;

// Realm 1 holds columns 0-99 and realm 2 columns 100-299 of a 300 x 60 plain;
// realm 1's Airport at (99, 30) has a drop in the air to (160, 30): ordered at
// 940, taking off at 980, landing at 1040.
class AirliftViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::testing::claim_rect(m_, 1, 0, 0, 99, 59);
    sim::testing::claim_rect(m_, 2, 100, 0, 299, 59);
    airport_ = at(m_, 99, 30);
    sim::testing::put_structure(m_, 1, UnitKind::Airport, airport_);
    m_.tick = 1000;
  }
  sim::AirliftFlight& fly(f64 troops = 6000, u32 launched = 940, u32 leave = 980, u32 arrive = 1040, u16 realm = 1) {
    m_.air->drop_records.push_back(sim::AirliftFlight{.troops = troops,
                                                      .from = airport_,
                                                      .to = at(m_, 160, 30),
                                                      .launched = launched,
                                                      .leave = leave,
                                                      .arrive = arrive,
                                                      .owner = realm,
                                                      .victim = 2});
    return m_.air->drop_records.back();
  }
  void advance(u32 tick, std::vector<sim::Event> events = {}) {
    m_.tick = tick;
    advance_airlift_view(view_, m_, events);
  }
  static sim::Event cut(u16 owner, f64 lost, f64 left) {
    return ev::AirliftCut{.owner = owner, .sam = 5 * 300 + 200, .sam_owner = 2, .lost = lost, .left = left};
  }
  AirliftDrawContext ctx() const {
    return {.ground = [](f32, f32) { return 0.0f; },
            .colour = [](u16) { return std::array<f32, 4>{0.2f, 0.4f, 0.8f, 1.0f}; },
            .figure_scale = 2,
            .ring_width = 1,
            .fraction = 0,
            .detail = 1,
            .local = std::nullopt};
  }
  struct Drawn {
    std::vector<render::Instance> instances;
    std::vector<render::WorldLine> lines;
    std::vector<PlaneLabel> labels;
  };
  // The first flight drawn at the tick and level with the view's plan and marks.
  Drawn draw(u32 tick, u8 level) {
    m_.tick = tick;
    Drawn d;
    const AirliftPlan plan = plan_airlift_drop(m_, plan_fields_of(m_.air->drop_records[0]));
    draw_airlift_flight(m_, ctx(), level, plan_fields_of(m_.air->drop_records[0]), plan.no_target, plan.spots,
                        view_.cut_marks, d.instances, d.lines, d.labels);
    return d;
  }

  sim::Match m_ = sim::testing::arms_match(300, 60, 3);
  AirliftView view_;
  u32 airport_ = 0;
};

TEST_F(AirliftViewTest, CutsAreMarkedOnceATickOnTheRealmsFirstFlight) {
  fly();
  advance(1000, {cut(1, 400, 600), cut(1, 300, 300), cut(3, 100, 100)});
  advance(1000, {cut(1, 400, 600)});
  ASSERT_EQ(view_.cut_marks.size(), 2u) << "two cuts of realm 1; realm 3 has no flight; the second call does nothing";
  EXPECT_EQ(view_.cut_marks[0], (AirliftCutMark{.x = 200.5f, .z = 5.5f, .troops_before = 1000, .flight_id = 940,
                                                .tick = 1000, .value = 40, .realm = 1}));
  EXPECT_EQ(view_.cut_marks[1].value, 50u);
  ASSERT_EQ(view_.plans.size(), 1u);
  EXPECT_EQ(view_.plans[0].id, 940u);
  EXPECT_FALSE(view_.plans[0].spots.empty());
}

TEST_F(AirliftViewTest, SpotsFreezeOnceTheJumpWindowOpens) {
  struct Case {
    u32 launch, drop, freeze;
  };
  for (const Case c : {Case{980, 1040, 1025}, Case{1010, 1040, 1030}}) {
    m_ = sim::testing::arms_match(300, 60, 3);
    SetUp();
    view_ = {};
    fly(6000, c.launch - 40, c.launch, c.drop);
    advance(c.freeze - 2);
    const std::vector<std::array<f32, 2>> first = view_.plans[0].spots;
    // Built on: still recomputed the tick before the window.
    sim::testing::put_structure(m_, 2, UnitKind::City, at(m_, static_cast<u32>(first[0][0]), static_cast<u32>(first[0][1])));
    advance(c.freeze - 1);
    const std::vector<std::array<f32, 2>> before = view_.plans[0].spots;
    EXPECT_NE(before, first) << c.drop - c.launch;
    sim::testing::put_structure(m_, 2, UnitKind::City, at(m_, static_cast<u32>(before[1][0]), static_cast<u32>(before[1][1])));
    advance(c.freeze);
    EXPECT_EQ(view_.plans[0].spots, before) << c.drop - c.launch << ": frozen from tick " << c.freeze;
  }
}

TEST_F(AirliftViewTest, AFlightThatLandsStaysShownAWhileOneThatEndsEarlierGoes) {
  fly();
  advance(1000, {cut(1, 100, 100)});
  m_.air->drop_records.clear();
  advance(1001);
  EXPECT_TRUE(view_.finished.empty()) << "gone before its drop tick";
  EXPECT_TRUE(view_.cut_marks.empty()) << "its cut marks go with it";

  fly();
  advance(1039, {cut(1, 100, 100)});
  m_.air->drop_records.clear();
  advance(1040, {ev::AirliftHome{.owner = 1, .troops = 100}});
  ASSERT_EQ(view_.finished.size(), 1u);
  EXPECT_TRUE(view_.finished[0].no_target) << "it turned home: no paratroopers";
  EXPECT_EQ(view_.cut_marks.size(), 1u);
  advance(1080);
  EXPECT_EQ(view_.finished.size(), 1u);
  advance(1081);
  EXPECT_TRUE(view_.finished.empty()) << "41 ticks after the drop";
  EXPECT_TRUE(view_.cut_marks.empty());
}

TEST_F(AirliftViewTest, AnotherMatchOrATickBackStartsAfresh) {
  fly();
  view_.effects_level = 2;
  advance(1000, {cut(1, 100, 100)});
  m_.settings.seed += 1;
  advance(1001);
  EXPECT_TRUE(view_.cut_marks.empty());
  EXPECT_EQ(view_.plans.size(), 1u) << "rebuilt for the new match";
  EXPECT_EQ(view_.effects_level, 2);
  advance(1001, {cut(1, 100, 100)});
  EXPECT_TRUE(view_.cut_marks.empty()) << "the tick was already taken in";
  advance(900, {cut(1, 100, 100)});
  EXPECT_EQ(view_.cut_marks.size(), 1u);
  EXPECT_EQ(view_.tick, 900u);
}

TEST_F(AirliftViewTest, LandingSpotsRingTheTargetInAngleOrder) {
  fly();
  const AirliftPlan open = plan_airlift_drop(m_, plan_fields_of(m_.air->drop_records[0]));
  ASSERT_FALSE(open.no_target);
  EXPECT_EQ(open.spots.size(), 29u - 13u) << "the free tiles of the disc beyond 2 tiles";
  for (const auto& s : open.spots) EXPECT_GT(std::hypot(s[0] - 160.5f, s[1] - 30.5f), 2.0f);
  for (usize i = 1; i < open.spots.size(); ++i)
    EXPECT_LE(std::atan2(open.spots[i - 1][1] - 30.5f, open.spots[i - 1][0] - 160.5f),
              std::atan2(open.spots[i][1] - 30.5f, open.spots[i][0] - 160.5f));

  // Realm 2 holds only the 3 x 3 round the target: too few beyond 2 tiles, all are kept.
  sim::testing::claim_rect(m_, 3, 150, 20, 170, 40);
  sim::testing::claim_rect(m_, 2, 159, 29, 161, 31);
  const AirliftPlan small = plan_airlift_drop(m_, plan_fields_of(m_.air->drop_records[0]));
  EXPECT_EQ(small.spots.size(), 9u);

  // A drop on a friend's land has no target.
  sim::testing::ally(m_, 1, 2);
  const AirliftPlan none = plan_airlift_drop(m_, plan_fields_of(m_.air->drop_records[0]));
  EXPECT_TRUE(none.no_target);
  EXPECT_TRUE(none.spots.empty());
}

TEST_F(AirliftViewTest, JumpersByTroopsAndEffectsLevel) {
  struct Case {
    f64 troops;
    u8 level;
    u32 jumpers;
  };
  const Case cases[] = {{5000, 0, 3}, {20'000, 0, 5}, {1e9, 0, 8}, {1e9, 1, 3}, {1e9, 2, 2}, {20'000, 2, 2}};
  for (const Case& c : cases) {
    m_.air->drop_records.clear();
    fly(c.troops);
    const Drawn d = draw(1039, c.level);
    EXPECT_EQ(count_of(d.instances, Mesh::Canopy), c.jumpers) << c.troops << " at level " << int{c.level};
    EXPECT_EQ(count_of(d.instances, Mesh::Airlifter), 1u);
  }
  // No target: the plane and its route, no jumpers.
  m_.air->drop_records.clear();
  fly();
  sim::testing::ally(m_, 1, 2);
  const Drawn none = draw(1039, 0);
  EXPECT_EQ(count_of(none.instances, Mesh::Canopy), 0u);
  EXPECT_EQ(count_of(none.instances, Mesh::Airlifter), 1u);
}

TEST_F(AirliftViewTest, ACutShowsAsTracerAndSmokeOrAsAWhiteFlashOnLowEffects) {
  fly(6000);
  advance(1000, {cut(1, 4000, 6000)});
  const Drawn full = draw(1003, 0);
  ASSERT_EQ(count_of(full.instances, Mesh::Flash), 1u) << "the tracer's head";
  const render::Instance head = all_of(full.instances, Mesh::Flash)[0];
  EXPECT_FLOAT_EQ(head.scale, 0.6f * 2) << "0.6 S";
  EXPECT_EQ(head.colour, (std::array<f32, 4>{1.0f, 0.8f, 0.4f, -1.6f}));
  const auto tracer = std::find_if(full.lines.begin(), full.lines.end(), [](const render::WorldLine& l) {
    return l.colour == std::array<f32, 4>{1.0f, 0.9f, 0.7f, 0.9f};
  });
  ASSERT_NE(tracer, full.lines.end()) << "the tracer's streak";
  // Halfway (3 of 6 ticks) from the shooter: the streak runs from 0.3 to 0.5 of the way.
  const f32 sx = 200.5f, sy = 0.6f * 2;
  EXPECT_NEAR(tracer->from.x, sx + 0.3f * (head.position.x - sx) / 0.5f, 1e-3f);
  EXPECT_NEAR(tracer->from.y, sy + 0.3f * (head.position.y - sy) / 0.5f, 1e-3f);
  EXPECT_EQ(all_of(full.instances, Mesh::Airlifter)[0].colour, (std::array<f32, 4>{0.2f, 0.4f, 0.8f, 1.0f}));
  ASSERT_EQ(full.labels.size(), 1u);
  EXPECT_EQ(full.labels[0].troops, 10'000.0) << "the shot has not reached the plane";
  EXPECT_EQ(full.labels[0].hit, 0u);
  const Drawn reached = draw(1006, 0);
  EXPECT_EQ(reached.labels[0].troops, 6000.0);
  EXPECT_EQ(reached.labels[0].hit, 1u);
  EXPECT_EQ(reached.labels[0].hit_value, 40u);
  EXPECT_GT(count_of(reached.instances, Mesh::Soot), 0u) << "smoke from the hit";

  const Drawn low = draw(1001, 2);
  EXPECT_EQ(all_of(low.instances, Mesh::Airlifter)[0].colour, (std::array<f32, 4>{1, 1, 1, 1}));
  EXPECT_EQ(count_of(low.instances, Mesh::Flash), 0u);
  EXPECT_EQ(count_of(low.instances, Mesh::Soot), 0u);
  EXPECT_EQ(low.labels[0].troops, 6000.0) << "at once on low effects";
  EXPECT_EQ(low.lines.size(), 1u) << "the route alone";
  EXPECT_EQ(low.lines[0].colour[3], 0.8f);
  EXPECT_NE(all_of(draw(1002, 2).instances, Mesh::Airlifter)[0].colour[0], 1.0f) << "the flash lasts 2 ticks";
}

TEST_F(AirliftViewTest, GroundMarksAndDustFadeAfterTheDrop) {
  fly(6000);
  struct Case {
    u32 tick;
    u32 discs, dust;
  };
  for (const Case c : {Case{1040, 3, 16}, Case{1045, 3, 16}, Case{1046, 3, 0}, Case{1049, 3, 0}, Case{1050, 0, 0}}) {
    const Drawn d = draw(c.tick, 0);
    EXPECT_EQ(count_of(d.instances, Mesh::Disc), c.discs) << c.tick;
    EXPECT_EQ(count_of(d.instances, Mesh::Smoke), std::min<u32>(c.dust, 14 - 1 - c.discs)) << c.tick;
    EXPECT_TRUE(d.labels.empty()) << "no label once landed";
  }
  const Drawn landed = draw(1045, 0);
  EXPECT_FLOAT_EQ(all_of(landed.instances, Mesh::Disc)[0].colour[3], 0.85f * 0.5f);
}

TEST_F(AirliftViewTest, TheRouteAheadFadesInSegmentsAtFullEffects) {
  m_.air->drop_records.push_back(sim::AirliftFlight{.troops = 6000, .from = at(m_, 0, 30), .to = at(m_, 299, 30),
                                                    .launched = 940, .leave = 980, .arrive = 1130, .owner = 1, .victim = 2});
  const Drawn d = draw(980, 0);
  ASSERT_EQ(d.lines.size(), 6u);
  EXPECT_FLOAT_EQ(d.lines[0].colour[3], 0.95f);
  EXPECT_FLOAT_EQ(d.lines[2].colour[3], 0.95f);
  EXPECT_FLOAT_EQ(d.lines[3].colour[3], 0.95f * (1.0f - 25.0f / 100.0f));
  EXPECT_FLOAT_EQ(d.lines[5].to.x, 299.5f) << "the last one runs to the target";
  EXPECT_TRUE(draw(1130, 0).lines.empty()) << "no route once landed";

  // Over rising ground each dash lies 0.3 over the higher of its two ends.
  AirliftDrawContext sloped = ctx();
  sloped.ground = [](f32 x, f32) { return x / 100.0f - 1.0f; };
  m_.tick = 980;
  Drawn up;
  const AirliftPlan plan = plan_airlift_drop(m_, plan_fields_of(m_.air->drop_records[0]));
  draw_airlift_flight(m_, sloped, 1, plan_fields_of(m_.air->drop_records[0]), plan.no_target, plan.spots,
                      view_.cut_marks, up.instances, up.lines, up.labels);
  ASSERT_EQ(up.lines.size(), 1u);
  EXPECT_FLOAT_EQ(up.lines[0].from.y, up.lines[0].to.y);
  EXPECT_FLOAT_EQ(up.lines[0].to.y, 299.5f / 100.0f - 1.0f + 0.3f);
}

TEST_F(AirliftViewTest, DropZoneTilesAndHubMarks) {
  fly();
  sim::testing::put_structure(m_, 2, UnitKind::City, at(m_, 161, 30));
  std::vector<render::Instance> out;
  AirliftDrawContext c = ctx();
  c.local = 2;
  draw_airheads(m_, c, out);
  const std::vector<render::Instance> discs = all_of(out, Mesh::Disc);
  EXPECT_EQ(discs.size(), 28u) << "the disc of radius 3 less the built tile";
  EXPECT_EQ((std::array<f32, 3>{discs[0].colour[0], discs[0].colour[1], discs[0].colour[2]}),
            (std::array<f32, 3>{0.949f, 0.957f, 0.973f}))
      << "the light colour for the realm dropped on";
  EXPECT_EQ(count_of(out, Mesh::Ring), 2u);

  // A standing hub of realm 1 against realm 2: its band, marker and box.
  const u32 hub_tile = at(m_, 200, 30);
  m_.tile_owner[hub_tile] = 1;
  const u32 post = sim::testing::put_structure(m_, 1, UnitKind::DefensePost, hub_tile);
  m_.air->airheads.push_back(sim::Airhead{.owner = 1, .victim = 2, .tile = hub_tile, .post = sim::unit_id_of(m_, post)});
  m_.air->drop_records.clear();
  struct Case {
    std::optional<u16> local;
    std::array<f32, 3> band;
  };
  for (const Case& k : {Case{2, {1.0f, 0.361f, 0.361f}}, Case{1, {0.369f, 0.89f, 0.435f}}, Case{3, {0.949f, 0.957f, 0.973f}}}) {
    out.clear();
    c.local = k.local;
    draw_airheads(m_, c, out);
    const std::vector<render::Instance> bands = all_of(out, Mesh::ReachBand);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ((std::array<f32, 3>{bands[1].colour[0], bands[1].colour[1], bands[1].colour[2]}), k.band) << *k.local;
    EXPECT_EQ(count_of(out, Mesh::Canopy), 1u);
    EXPECT_EQ(count_of(out, Mesh::SupplyCrate), 1u);
  }
}

TEST_F(AirliftViewTest, TheToolsOverlayShowsOnlyWhileActive) {
  AirliftOverlay o{.airports = {{.x = 99.5f, .z = 30.5f, .chosen = true}},
                   .cut_markers = {{.x = 200.5f, .z = 30.5f, .cut = 0.6}},
                   .landing = {.x = 160.5f, .z = 30.5f, .owner = 2, .kind = 0, .sets_up_hub = 1},
                   .flight_line = {{.from_x = 99.5f, .from_z = 30.5f, .to_x = 160.5f, .to_z = 30.5f, .colour = {1, 0, 0, 0.65f}}},
                   .sam_rings = {{.x = 200.5f, .z = 30.5f, .radius = 90, .colour = {1, 0, 0, 0.28f}}}};
  std::vector<render::Instance> out;
  std::vector<render::WorldLine> lines;
  draw_airlift_overlay(o, ctx(), out, lines);
  EXPECT_TRUE(out.empty());
  o.active = true;
  draw_airlift_overlay(o, ctx(), out, lines);
  ASSERT_FALSE(lines.empty());
  EXPECT_FLOAT_EQ(lines.front().from.x, 99.5f);
  EXPECT_FLOAT_EQ(lines.back().to.x, 160.5f);
  EXPECT_EQ(lines.front().colour, (std::array<f32, 4>{1, 0, 0, 0.65f}));
  EXPECT_EQ(count_of(out, Mesh::Marker), 1u);
  const std::vector<render::Instance> rings = all_of(out, Mesh::Ring);
  EXPECT_TRUE(std::any_of(rings.begin(), rings.end(), [](const render::Instance& i) { return i.scale == 90.0f; }))
      << "the SAM's reach";
  EXPECT_EQ(count_of(out, Mesh::ReachBand), 0u) << "the airports' reach and the landing are the airhead record's";
}

// The tool's airhead record: the airports' reach circles always, the target
// only with an aim, at the landing marker's tile when there is one.
TEST_F(AirliftViewTest, TheToolsAirheadRecordRingsItsAirportsAndItsAim) {
  const AirliftOverlay::Airport chosen{.x = 99.5f, .z = 30.5f, .chosen = true};
  const AirliftOverlay::Airport other{.x = 20.5f, .z = 10.5f, .chosen = false};
  struct Case {
    const char* what;
    AirliftOverlay::LandingMarker landing;
    std::optional<AirheadAim> aim;
    std::optional<AirheadMarks::Target> target;
  };
  const u32 aimed = at(m_, 160, 30);
  const Case cases[] = {
      {"no tile under the pointer", {}, std::nullopt, std::nullopt},
      {"a drop that lands beside the aimed tile and sets up a hub",
       {.x = 161.5f, .z = 31.5f, .owner = 2, .kind = 0, .sets_up_hub = 1},
       AirheadAim{aimed, true},
       AirheadMarks::Target{.x = 161.5f, .z = 31.5f, .realm = 1, .valid = true, .wide = true}},
      {"a drop that joins the realm's hub", {.x = 150.5f, .z = 20.5f, .owner = 2, .kind = 1}, AirheadAim{aimed, true},
       AirheadMarks::Target{.x = 150.5f, .z = 20.5f, .realm = 1, .valid = true, .wide = false}},
      {"a refused aim: no landing, the ring on the aimed tile", {}, AirheadAim{aimed, false},
       AirheadMarks::Target{.x = 160.5f, .z = 30.5f, .realm = 1, .valid = false, .wide = false}},
  };
  for (const Case& c : cases) {
    const AirliftOverlay o{.active = true, .airports = {chosen, other}, .landing = c.landing};
    const AirheadMarks marks = airhead_marks_of(o, m_, 1, c.aim);
    ASSERT_EQ(marks.reach.size(), 2u) << c.what;
    EXPECT_TRUE(marks.reach[0].highlighted) << c.what;
    EXPECT_FALSE(marks.reach[1].highlighted) << c.what;
    EXPECT_FLOAT_EQ(marks.reach[1].x, 20.5f) << c.what;
    ASSERT_EQ(marks.target.has_value(), c.target.has_value()) << c.what;
    if (!c.target) continue;
    EXPECT_FLOAT_EQ(marks.target->x, c.target->x) << c.what;
    EXPECT_FLOAT_EQ(marks.target->z, c.target->z) << c.what;
    EXPECT_EQ(marks.target->realm, c.target->realm) << c.what;
    EXPECT_EQ(marks.target->valid, c.target->valid) << c.what;
    EXPECT_EQ(marks.target->wide, c.target->wide) << c.what;
  }
  // The tool put away, or no realm that flies: nothing.
  EXPECT_TRUE(airhead_marks_of(AirliftOverlay{.airports = {chosen}}, m_, 1, std::nullopt).reach.empty());
  const AirheadMarks spectator =
      airhead_marks_of(AirliftOverlay{.active = true, .airports = {chosen}}, m_, std::nullopt, AirheadAim{aimed, true});
  EXPECT_FALSE(spectator.target.has_value());
}

}  // namespace
}  // namespace wq::view
