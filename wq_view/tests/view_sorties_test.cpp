// The air sorties over the world: bomber runs noted from the match and its
// events, the marks of runs that ended, the flashes of bombers shot down, the
// craft drawn out, over the target and home, and the airlift's marks.
#include "wq_view/air/sorties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "wq_sim/airlift.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_view/draw/marks.h"
#include "wq_view/tests/instance_lists.h"

namespace wq::view {
namespace {

using render::Instance;
using render::Mesh;
using sim::testing::hand_built_match;
namespace ev = sim::events;

constexpr std::array<f32, 4> VIEW_SORTIES_RED{1, 0, 0, 1};

using testing::all_of;
using testing::count_of;
f32 view_sorties_flat(f32, f32) { return 0.0f; }
RealmColour view_sorties_red() {
  return [](u16) { return VIEW_SORTIES_RED; };
}

class SortiesTest : public ::testing::Test {
 protected:
  sim::Match m = hand_built_match(96, 64, 3);
  u32 tile(u32 x, u32 z) const { return z * m.map->width + x; }
  // A bomber of realm 1 in the air from (10, 10) to (40, 20), striking at `at`.
  void bomber_in_the_air(u32 at) {
    m.air->air_strikes[1] = sim::AirStrikeState{
        .strike = sim::Strike{.from = tile(10, 10), .tile = tile(40, 20), .at = at, .victim = 2}};
  }
};

TEST_F(SortiesTest, ABomberInTheAirIsNotedOnceAndItsEndTakesItsKind) {
  m.tick = 50;
  bomber_in_the_air(150);
  std::vector<Sortie> bombers;
  note_sorties(bombers, m, {});
  note_sorties(bombers, m, {});
  ASSERT_EQ(bombers.size(), 1u);
  EXPECT_EQ(bombers[0], (Sortie{.kind = 0, .launch_x = 10.5f, .launch_z = 10.5f, .target_x = 40.5f, .target_z = 20.5f,
                                .start = 50, .arrival = 150, .realm = 1}));

  // Shot down at the strike's tick: the same sortie, now with its shooter.
  m.tick = 150;
  m.air->air_strikes.clear();
  const std::vector<sim::Event> down = {ev::BomberDown{.owner = 1, .victim = 2, .from = tile(10, 10), .tile = tile(40, 20), .sam = tile(45, 22)}};
  note_sorties(bombers, m, down);
  ASSERT_EQ(bombers.size(), 1u);
  EXPECT_EQ(bombers[0].kind, 1u);
  EXPECT_FLOAT_EQ(bombers[0].shooter_x, 45.5f);
  EXPECT_FLOAT_EQ(bombers[0].shooter_z, 22.5f);

  // A hit nobody saw take off starts 100 ticks back, not before tick 0.
  m.tick = 60;
  std::vector<Sortie> unseen;
  note_sorties(unseen, m, std::vector<sim::Event>{ev::BomberHit{.owner = 2, .victim = 1, .from = tile(1, 1), .tile = tile(5, 5)}});
  ASSERT_EQ(unseen.size(), 1u);
  EXPECT_EQ(unseen[0].start, 0u);
  EXPECT_EQ(unseen[0].arrival, 60u);
  EXPECT_EQ(unseen[0].kind, 0u);
}

TEST_F(SortiesTest, SortiesLingerByTheirKindAfterArrival) {
  struct Case {
    u32 kind, ticks_after;
    bool kept;
  };
  const Case cases[] = {{0, 90, true}, {0, 91, false}, {1, 22, true}, {1, 23, false}, {2, 4, true}, {2, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " +" << c.ticks_after);
    m.tick = 200 + c.ticks_after;
    std::vector<Sortie> bombers = {{.kind = c.kind, .start = 100, .arrival = 200, .realm = 1}};
    note_sorties(bombers, m, {});
    EXPECT_EQ(bombers.size(), c.kept ? 1u : 0u);
  }
  m.tick = 99;
  std::vector<Sortie> ahead = {{.kind = 0, .start = 100, .arrival = 200, .realm = 1}};
  note_sorties(ahead, m, {});
  EXPECT_TRUE(ahead.empty()) << "a sortie whose start is still ahead";
}

TEST_F(SortiesTest, BomberTrailsKeepNinetyTicksAtMostOneARealmAndStartAfreshOnAJumpBack) {
  BomberTrails t;
  auto hit = [&](u16 owner) { return sim::Event{ev::BomberHit{.owner = owner, .victim = 2, .from = tile(1, 1), .tile = tile(9, 9)}}; };
  m.tick = 10;
  const std::vector<sim::Event> two = {hit(1),
                                       ev::BomberDown{.owner = 3, .victim = 1, .from = tile(2, 2), .tile = tile(8, 8), .sam = tile(7, 7)}};
  m.tile_owner[tile(7, 7)] = 1;
  update_bomber_trails(t, m, two);
  update_bomber_trails(t, m, two);  // the same tick again adds nothing
  ASSERT_EQ(t.trails.size(), 2u);
  EXPECT_EQ(t.trails[0].shot_down, 0u);
  EXPECT_EQ(t.trails[1].shot_down, 1u);
  EXPECT_EQ(t.trails[1].sam_owner, 1u);
  EXPECT_FLOAT_EQ(t.trails[1].sam_x, 7.5f);
  EXPECT_EQ(t.trails[1].start, 0u);
  EXPECT_EQ(t.trails[1].end, 10u);

  // Three realms: with four runs only the newest three stay.
  m.tick = 11;
  update_bomber_trails(t, m, std::vector<sim::Event>{hit(2), hit(3)});
  ASSERT_EQ(t.trails.size(), 3u);
  EXPECT_EQ(t.trails[0].owner, 3u);

  m.tick = 100;  // 90 ticks after the first run's end
  update_bomber_trails(t, m, {});
  EXPECT_EQ(t.trails.size(), 3u);
  m.tick = 101;
  update_bomber_trails(t, m, {});
  EXPECT_EQ(t.trails.size(), 2u) << "the runs of tick 10 are 91 ticks old";

  m.tick = 50;  // a replay that jumped back
  update_bomber_trails(t, m, {});
  EXPECT_TRUE(t.trails.empty());

  m.tick = 60;
  update_bomber_trails(t, m, std::vector<sim::Event>{hit(1)});
  m.settings.part3_off.heritage = true;
  update_bomber_trails(t, m, {});
  EXPECT_TRUE(t.trails.empty());
  EXPECT_FALSE(t.last_tick.has_value());
}

// A delivery in the air gets its mark once; its strike or shoot-down ends that
// mark; an end without a flight seen stands as a new mark begun 100 ticks back.
TEST_F(SortiesTest, DeliveryMarksFollowTheFlightToItsEnd) {
  std::vector<DeliveryMark> marks;
  m.tick = 40;
  m.players[1].item_running = sim::CultureItem{
      .started = 30, .kind = sim::ItemKind::FreedomDelivery, .ends = 90, .aim = {.variant = 3, .a = tile(20, 10), .c = tile(5, 5), .d = 2}};
  m.players[2].item_running = sim::CultureItem{.started = 30, .kind = sim::ItemKind::Rations, .ends = 90};
  update_delivery_marks(marks, m, {});
  update_delivery_marks(marks, m, {});
  ASSERT_EQ(marks.size(), 1u) << "one mark a flight";
  EXPECT_EQ(marks[0], (DeliveryMark{.kind = DeliveryMark::IN_FLIGHT, .origin_x = 5.5f, .origin_z = 5.5f, .target_x = 20.5f,
                                    .target_z = 10.5f, .start = 30, .end = 90, .realm = 1}));

  m.tick = 90;  // it arrives and is shot down
  const sim::Event down = ev::DeliveryShotDown{.player = 1, .victim = 2, .from = tile(5, 5), .tile = tile(20, 10), .sam = tile(22, 11)};
  update_delivery_marks(marks, m, std::vector<sim::Event>{down});
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].kind, DeliveryMark::SHOT_DOWN);
  EXPECT_EQ(marks[0].end, 90u);
  EXPECT_FLOAT_EQ(marks[0].sam_x, 22.5f);

  // No flight in the air for these ends: new marks from 100 ticks back (not below 0).
  m.players[1].item_running.reset();
  m.tick = 150;
  const sim::Event struck = ev::DeliveryStruck{.player = 2, .victim = 1, .from = tile(40, 40), .tile = tile(30, 30)};
  update_delivery_marks(marks, m, std::vector<sim::Event>{struck, down});
  ASSERT_EQ(marks.size(), 3u) << "the shot-down mark is not in flight any more";
  EXPECT_EQ(marks[1].kind, DeliveryMark::STRUCK);
  EXPECT_EQ(marks[1].start, 50u);
  EXPECT_FLOAT_EQ(marks[1].origin_x, 40.5f);
  EXPECT_EQ(marks[2].kind, DeliveryMark::SHOT_DOWN);
  m.tick = 60;
  update_delivery_marks(marks, m, std::vector<sim::Event>{struck});
  EXPECT_EQ(marks.back().start, 0u);
}

// The world flies a delivery in the air as a strike run from the airport to
// the target, from its launch to its arrival; one that ended (struck or shot
// down) is left to its run's end, and one not yet launched is not drawn.
TEST(DeliverySorties, TheDeliveriesInTheAirFlyAsStrikeRuns) {
  const DeliveryMark flying{.kind = DeliveryMark::IN_FLIGHT, .origin_x = 5.5f, .origin_z = 5.5f, .target_x = 20.5f,
                            .target_z = 10.5f, .start = 30, .end = 90, .realm = 1};
  DeliveryMark struck = flying;
  struck.kind = DeliveryMark::STRUCK;
  const std::vector<DeliveryMark> marks{flying, struck};
  const std::vector<Sortie> at_40 = delivery_sorties(marks, 40);
  ASSERT_EQ(at_40.size(), 1u);
  EXPECT_EQ(at_40[0], (Sortie{.kind = 0, .launch_x = 5.5f, .launch_z = 5.5f, .target_x = 20.5f, .target_z = 10.5f,
                              .start = 30, .arrival = 90, .realm = 1}));
  for (const u32 tick : {29u, 90u, 200u}) EXPECT_TRUE(delivery_sorties(marks, tick).empty()) << tick;
  EXPECT_EQ(delivery_sorties(marks, 30).size(), 1u) << "from its launch";
}

TEST(FlightArc, PointsRiseOverTheGroundAndTheLegEndsAtItsLength) {
  const GroundHeight ground = [](f32 x, f32) { return x > 5.0f ? 1.0f : -2.0f; };
  const FlightArc arc{.length = 0.5f, .x0 = 0, .z0 = 0, .x1 = 10, .z1 = 4, .base = 2, .height = 3};
  struct Case {
    f32 t, x, y;
  };
  // The leg is flown by t = 0.5; water counts as ground 0.
  for (const Case& c : {Case{0.0f, 0.0f, 1.0f}, Case{0.25f, 5.0f, 4.0f * 3 * 0.25f * 0.75f + 0.4f * 2},
                        Case{0.5f, 10.0f, 3.0f + 0.6f + 1.0f}, Case{1.0f, 10.0f, 0.2f + 1.0f}}) {
    const render::Vec3 p = arc_point(arc, ground, c.t);
    EXPECT_FLOAT_EQ(p.x, c.x) << c.t;
    EXPECT_FLOAT_EQ(p.y, c.y) << c.t;
  }
  FlightArc still = arc;
  still.length = 0.001f;
  EXPECT_FLOAT_EQ(arc_point(still, ground, 0.0f).x, 10.0f) << "no leg: over the end from the start";
  EXPECT_FLOAT_EQ(arc_point(still, ground, 0.0f).z, 4.0f);
}

TEST_F(SortiesTest, StrikeFlashesShowBombersShotDownByTheirRelationToTheViewer) {
  BomberTrails t;
  t.trails = {{.shot_down = 1, .target_x = 5.5f, .target_z = 6.5f, .end = 100, .owner = 1, .victim = 2, .sam_owner = 3},
              {.shot_down = 0, .end = 100, .owner = 1, .victim = 2},
              {.shot_down = 1, .end = 85, .owner = 1, .victim = 2, .sam_owner = 3},
              {.shot_down = 1, .end = 84, .owner = 1, .victim = 2, .sam_owner = 3}};
  m.tick = 100;
  struct Case {
    std::optional<u16> viewer;
    u8 relation;
  };
  const Case cases[] = {{std::nullopt, 2}, {1, 1}, {2, 0}, {3, 0}};
  for (const Case& c : cases) {
    const std::vector<StrikeFlash> flashes = collect_strike_flashes(t, m, c.viewer);
    ASSERT_EQ(flashes.size(), 2u) << "the hit is no flash; the one 1.6 s old is gone";
    EXPECT_EQ(flashes[0], (StrikeFlash{5.5f, 6.5f, 0.0f, c.relation}));
    EXPECT_FLOAT_EQ(flashes[1].age, 1.5f);
  }
  m.tick = 116;
  EXPECT_EQ(collect_strike_flashes(t, m, 1).size(), 0u);
}

TEST_F(SortiesTest, ABomberClimbsOutStrikesInTenBurstsAndFliesHome) {
  const Sortie s{.kind = 0, .launch_x = 10, .launch_z = 10, .target_x = 40, .target_z = 10, .start = 100, .arrival = 200, .realm = 1};
  std::vector<Instance> out;
  std::vector<render::WorldLine> lines;
  // Half way out, at cruise height, three fighters heading east.
  push_sorties(std::span(&s, 1), false, 150, 0.0f, false, 2.0f, view_sorties_red(), view_sorties_flat, out, lines);
  std::vector<Instance> craft = view::testing::all_of(out, Mesh::Fighter);
  ASSERT_EQ(craft.size(), 3u);
  EXPECT_FLOAT_EQ(craft[0].position.x, 25.0f);
  EXPECT_FLOAT_EQ(craft[0].position.y, 8.5f);
  EXPECT_FLOAT_EQ(craft[0].yaw, 0.0f);
  EXPECT_FLOAT_EQ(craft[0].scale, 1.35f * 2.0f);
  EXPECT_TRUE(lines.empty());

  // Five ticks after arrival: bursts 0..4 (a fire glow each), and the craft
  // turned for home (an exhaust glow each).
  out.clear();
  push_sorties(std::span(&s, 1), false, 205, 0.0f, false, 1.0f, view_sorties_red(), view_sorties_flat, out, lines);
  EXPECT_EQ(view::testing::count_of(out, Mesh::Flash), 5u + 3u);
  EXPECT_EQ(view::testing::count_of(out, Mesh::Blast), 5u);
  EXPECT_EQ(view::testing::count_of(out, Mesh::Soot), 5u);
  for (const Instance& i : view::testing::all_of(out, Mesh::Soot)) {
    EXPECT_LE(std::abs(i.position.x - 40.0f), 12.0f);
    EXPECT_LE(std::abs(i.position.z - 10.0f), 12.0f);
  }
  craft = view::testing::all_of(out, Mesh::Fighter);
  ASSERT_EQ(craft.size(), 3u);
  EXPECT_NEAR(craft[0].yaw, std::numbers::pi_v<f32>, 1e-6f);
  EXPECT_FLOAT_EQ(craft[0].position.x, 40.0f - 30.0f * 5.0f / 90.0f);

  // The same sortie twice gives the same bursts.
  std::vector<Instance> again;
  push_sorties(std::span(&s, 1), false, 205, 0.0f, false, 1.0f, view_sorties_red(), view_sorties_flat, again, lines);
  EXPECT_EQ(std::memcmp(out.data(), again.data(), out.size() * sizeof(Instance)), 0);

}

TEST_F(SortiesTest, ACraftShotDownFallsInPiecesUnderATracer) {
  const Sortie s{.kind = 1, .shooter_x = 40, .shooter_z = 20, .launch_x = 10, .launch_z = 10, .target_x = 40,
                 .target_z = 10, .start = 100, .arrival = 200, .realm = 1};
  struct Case {
    bool airlift;
    u32 tick;
    u32 pieces;
    bool tracer;
  };
  const Case cases[] = {{false, 195, 0, true}, {false, 202, 3, true}, {false, 203, 3, false}, {true, 211, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.airlift ? "airlift" : "bomber") << " at " << c.tick);
    std::vector<Instance> out;
    std::vector<render::WorldLine> lines;
    push_sorties(std::span(&s, 1), c.airlift, c.tick, 0.0f, false, 1.0f, view_sorties_red(), view_sorties_flat, out, lines);
    EXPECT_EQ(lines.size(), c.tracer ? 1u : 0u);
    const Mesh piece = c.airlift ? Mesh::Plane : Mesh::Fighter;
    if (c.pieces == 0) continue;
    const std::vector<Instance> pieces = view::testing::all_of(out, piece);
    ASSERT_EQ(pieces.size(), c.pieces);
    EXPECT_EQ(view::testing::count_of(out, Mesh::Soot), c.pieces);
    const f32 f = std::clamp((static_cast<f32>(c.tick) - 200.0f) / 22.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(pieces[0].position.y, (1.0f - f * f) * 8.5f + 0.3f);
  }
  // The tracer's head reaches the craft at its arrival.
  std::vector<Instance> out;
  std::vector<render::WorldLine> lines;
  push_sorties(std::span(&s, 1), false, 200, 0.0f, false, 1.0f, view_sorties_red(), view_sorties_flat, out, lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FLOAT_EQ(lines[0].to.x, 40.0f);
  EXPECT_FLOAT_EQ(lines[0].to.y, 8.5f);
  EXPECT_FLOAT_EQ(lines[0].to.z, 10.0f);
}

// The airlift's craft: the view's own sorties first, then each drop still in
// the air by its realm, from the airport to the aimed tile, begun 100 ticks
// before it lands; a drop whose landing has passed draws nothing.
TEST_F(SortiesTest, EachDropInTheAirFliesAsAnAirliftCraftByItsRealm) {
  m.tick = 120;
  m.air->drop_records = {
      sim::AirliftFlight{.from = tile(10, 10), .to = tile(30, 12), .launched = 100, .leave = 100, .arrive = 160, .owner = 3},
      sim::AirliftFlight{.from = tile(5, 5), .to = tile(20, 8), .launched = 50, .leave = 50, .arrive = 119, .owner = 1},
      sim::AirliftFlight{.from = tile(40, 40), .to = tile(44, 30), .launched = 90, .leave = 90, .arrive = 130, .owner = 2}};
  const Sortie own{.kind = 2, .launch_x = 1, .launch_z = 1, .target_x = 2, .target_z = 2, .start = 0, .arrival = 150, .realm = 1};
  const std::vector<Sortie> list = airlift_sorties(std::span(&own, 1), m);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], own);
  EXPECT_EQ(list[1], (Sortie{.kind = 2, .launch_x = 40.5f, .launch_z = 40.5f, .target_x = 44.5f, .target_z = 30.5f,
                             .start = 30, .arrival = 130, .realm = 2}));
  EXPECT_EQ(list[2].realm, 3);
  EXPECT_EQ(list[2].start, 60u);

  std::vector<Instance> out;
  std::vector<render::WorldLine> lines;
  push_airlift_sorties({}, m, 0.0f, false, 1.0f, view_sorties_red(), view_sorties_flat, out, lines);
  EXPECT_EQ(count_of(out, Mesh::Plane), 2u) << "one transport for each drop in the air";
}

TEST(PropGroup, ThreeCraftInAColumnEachWithItsGlowAndPuffs) {
  std::vector<Instance> out;
  push_prop_group(10, 20, 5, 0, 2, VIEW_SORTIES_RED, out);
  ASSERT_EQ(out.size(), 12u);
  const std::vector<Instance> craft = view::testing::all_of(out, Mesh::Fighter);
  ASSERT_EQ(craft.size(), 3u);
  auto near = [](render::Vec3 a, render::Vec3 b) {
    return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f && std::abs(a.z - b.z) < 1e-5f;
  };
  EXPECT_TRUE(near(craft[0].position, {10, 5, 20}));
  EXPECT_TRUE(near(craft[1].position, {7, 4.6f, 22.7f}));
  EXPECT_TRUE(near(craft[2].position, {7, 4.6f, 17.3f}));
  EXPECT_FLOAT_EQ(craft[1].scale, 1.8f);
  // Behind the lead along its heading: the glow 1, the puffs 1.6 and 2.9 lengths.
  EXPECT_FLOAT_EQ(out[1].position.x, 8.0f);
  EXPECT_FLOAT_EQ(out[2].position.x, 6.8f);
  EXPECT_FLOAT_EQ(out[3].position.x, 4.2f);
  EXPECT_FLOAT_EQ(out[3].position.y, 4.95f);
}

TEST_F(SortiesTest, AirheadMarksRingTheReachAndShowWhereADropCouldLand) {
  AirheadMarks marks;
  marks.reach = {{20.5f, 20.5f, true}, {50.5f, 30.5f, false}};
  std::vector<Instance> out;
  push_airhead_marks(marks, m, view_sorties_flat, 1.0f, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_FLOAT_EQ(out[1].scale, 200.0f);
  EXPECT_FLOAT_EQ(out[1].colour[3], 0.95f);
  EXPECT_FLOAT_EQ(out[3].colour[3], 0.65f);

  // An aim that is not valid: the enemy land round it is marked, not realm 1's own.
  m.settings.spawn_immunity_ticks = 0;
  const u32 cx = m.map->width / 2, cz = m.map->height / 2;
  ASSERT_TRUE(m.map->is_land(tile(cx, cz)));
  for (u32 z = cz - 3; z <= cz + 3; ++z)
    for (u32 x = cx - 3; x <= cx + 3; ++x) m.tile_owner[tile(x, z)] = x < cx ? 1 : 2;
  marks.reach.clear();
  marks.target = AirheadMarks::Target{.x = cx + 0.5f, .z = cz + 0.5f, .realm = 1, .valid = false};
  out.clear();
  push_airhead_marks(marks, m, view_sorties_flat, 1.0f, out);
  const std::vector<Instance> discs = view::testing::all_of(out, Mesh::Disc);
  EXPECT_EQ(discs.size(), 18u) << "the disc of radius 3 holds 29 tiles, 11 of them realm 1's";
  for (const Instance& d : discs) EXPECT_GE(d.position.x, static_cast<f32>(cx));
  const std::vector<Instance> rings = view::testing::all_of(out, Mesh::Ring);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_FLOAT_EQ(rings[1].scale, 3.0f);
  EXPECT_FLOAT_EQ(rings[1].colour[1], 0.769f);

  marks.target->valid = true;
  marks.target->wide = true;
  out.clear();
  push_airhead_marks(marks, m, view_sorties_flat, 1.0f, out);
  EXPECT_EQ(view::testing::count_of(out, Mesh::Disc), 0u);
  EXPECT_FLOAT_EQ(view::testing::all_of(out, Mesh::Ring)[1].colour[1], 0.89f);
  const std::vector<Instance> bands = view::testing::all_of(out, Mesh::ReachBand);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_FLOAT_EQ(bands[0].scale, 30.0f);
}

}  // namespace
}  // namespace wq::view
