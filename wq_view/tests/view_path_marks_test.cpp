// The building paths' marks on staged matches: the Battery's gun and its aim,
// post and SAM models with their works, bands and fuse lamp, kind flashes,
// the timed marks of path events and how the tick's events are taken in.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string_view>

#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_view/paths/path_marks.h"
#include "wq_view/paths/unit_anchor.h"
#include "wq_view/tests/instance_lists.h"

namespace wq::view {
namespace {

namespace ev = sim::events;
using render::Instance;
using render::Mesh;
using sim::PickKind;
using sim::UnitKind;
using testing::all_of;
using testing::count_of;

constexpr u32 VIEW_PATH_MARKS_W = 64;
constexpr f32 PI = std::numbers::pi_v<f32>;

u32 view_path_marks_at(u32 x, u32 z) { return z * VIEW_PATH_MARKS_W + x; }

class PathMarksTest : public ::testing::Test {
 protected:
  sim::Match m = sim::testing::hand_built_match(VIEW_PATH_MARKS_W, 48, 2);
  EventMarks marks;
  PathMarkFrame frame{.ground = [](f32, f32) { return 0.0f; }, .unit_scale = 2.0f, .stroke = 0.5f, .thin_stroke = 0.2f};
  std::vector<Instance> out;
  std::vector<render::WorldLine> lines;

  // A building of realm 1 at the tile, with a path from tick `from` when one is given.
  u32 build(UnitKind kind, u32 tile, std::optional<PickKind> pick = std::nullopt, u32 level = 1, u32 from = 0,
            bool tarp = false, u16 owner = 1) {
    sim::Unit u{.tile = tile, .owner = owner, .alive = true, .kind = kind};
    u.index = static_cast<u32>(m.units.size());
    u.data = sim::UnitData::Structure{.level = level};
    m.units.push_back(u);
    m.tile_unit[tile] = static_cast<u32>(m.units.size());
    if (pick) m.picks[tile] = sim::PickEntry{.active_at = from, .serial = u.index, .tarp = tarp, .kind = *pick};
    return u.index;
  }
  // An attack of realm 2 on realm 1 with the front tiles.
  void attack(std::initializer_list<u32> front, u32 id = 7) {
    sim::AttackState a;
    a.id = id;
    a.attacker = 2;
    a.target = 1;
    a.front = sim::TileSet(front);
    m.attacks.push_back(std::move(a));
  }
  void draw() {
    out.clear();
    lines.clear();
    draw_path_marks(marks, m, frame, out, lines);
  }
  void take(std::vector<sim::Event> events, std::optional<u16> viewer = 1) {
    note_mark_events(marks, m, events, frame.now, viewer);
  }
};

// How ready a SAM launcher is: 1 with its full load, else the share done of its
// soonest reload (90 ticks a reload), its hold counting as a reload still running.
TEST_F(PathMarksTest, ASamsReadinessIsTheShareOfItsSoonestReload) {
  const u32 slot = build(UnitKind::SamLauncher, view_path_marks_at(10, 10), std::nullopt, 2);
  m.tick = 1000;
  auto& s = *m.units[slot].data.get_if<sim::UnitData::Structure>();
  struct Case {
    const char* what;
    std::vector<u32> reloads;
    u32 hold;
    f32 readiness;
  };
  const Case cases[] = {
      {"its full load", {}, 0, 1.0f},
      {"half a reload to go", {1045}, 0, 0.5f},
      {"the soonest of two reloads", {1080, 1009}, 0, 0.9f},
      {"reloads done already count nothing", {990, 1000}, 0, 1.0f},
      {"held past its reload", {1009}, 1045, 0.5f},
  };
  for (const Case& c : cases) {
    s.reloads = c.reloads;
    s.cooldown_until = c.hold;
    EXPECT_NEAR(sam_readiness(m, m.units[slot]), c.readiness, 1e-6f) << c.what;
  }
}

TEST_F(PathMarksTest, TheBatteryAimsAtTheNearestFrontTileAndTurnsAtItsRate) {
  m.tick = 100;
  build(UnitKind::DefensePost, view_path_marks_at(20, 20), PickKind::Battery);
  draw();
  ASSERT_EQ(marks.aims.size(), 1u);
  EXPECT_EQ(marks.aims[view_path_marks_at(20, 20)].target, 0.0f) << "a new Battery with nothing in reach points at yaw 0";
  ASSERT_EQ(view::testing::count_of(out, Mesh::GunTurret), 1u);

  // Two tiles at the same distance (north and west): the lower index, north, wins.
  attack({view_path_marks_at(20, 10), view_path_marks_at(10, 20), view_path_marks_at(20, 47)});
  m.tick = 110;  // ten ticks on: the aim is looked at again
  frame.now = 1.0f;
  draw();
  EXPECT_FLOAT_EQ(marks.aims[view_path_marks_at(20, 20)].target, -PI / 2.0f);
  EXPECT_EQ(marks.aims[view_path_marks_at(20, 20)].tick, 110u);
  EXPECT_FLOAT_EQ(marks.aims[view_path_marks_at(20, 20)].shown, -1.25f) << "one second turns 2.5 × 0.5 at most";
  const u32 refreshes = marks.aim_refreshes;
  m.tick = 115;
  draw();
  EXPECT_EQ(marks.aim_refreshes, refreshes) << "kept within ten ticks";
  EXPECT_FLOAT_EQ(marks.aims[view_path_marks_at(20, 20)].shown, -PI / 2.0f) << "turned the rest of the way";

  // Out of reach, the last target stays; a tick that went backwards turns as 50 ticks.
  m.attacks.clear();
  marks.aims[view_path_marks_at(20, 20)].shown = 0.0f;
  m.tick = 90;
  frame.now = 1.0f;
  draw();
  EXPECT_FLOAT_EQ(marks.aims[view_path_marks_at(20, 20)].target, -PI / 2.0f);
  EXPECT_FLOAT_EQ(marks.aims[view_path_marks_at(20, 20)].shown, -1.25f) << "2.5 × min(5 s, 0.5)";

  // Without its Battery path the aim goes.
  m.picks[view_path_marks_at(20, 20)].kind = PickKind::Bastion;
  draw();
  EXPECT_TRUE(marks.aims.empty());
}

TEST_F(PathMarksTest, PostModelsWorksBandsAndTheFuseLampByTheirState) {
  m.tick = 100;
  build(UnitKind::DefensePost, view_path_marks_at(10, 10), PickKind::Scorched, 1, 50);
  build(UnitKind::DefensePost, view_path_marks_at(30, 10), PickKind::Bastion, 1, 200);        // works
  build(UnitKind::DefensePost, view_path_marks_at(50, 10), PickKind::Battery, 1, 200, true);  // under its tarp
  build(UnitKind::DefensePost, view_path_marks_at(10, 30), PickKind::Seilbahn, 1, 0);
  m.lit_charges[view_path_marks_at(10, 30)] = sim::LitCharge{.at = 145, .mark2 = false};
  draw();
  const std::vector<Instance> drum = view::testing::all_of(out, Mesh::ChargeDrum);
  ASSERT_EQ(drum.size(), 1u);
  EXPECT_FLOAT_EQ(drum[0].position.x, 10.5f + 0.25f * 2.0f);
  EXPECT_FLOAT_EQ(drum[0].position.z, 10.5f + 1.15f * 2.0f);
  EXPECT_FLOAT_EQ(drum[0].scale, 1.6f * 2.0f);
  ASSERT_EQ(view::testing::count_of(out, Mesh::Rampart), 1u);
  const std::vector<Instance> gun = view::testing::all_of(out, Mesh::GunTurret);
  ASSERT_EQ(gun.size(), 1u);
  EXPECT_EQ(gun[0].colour, (std::array<f32, 4>{0.52f, 0.52f, 0.5f, 1.0f})) << "grey under its tarp";
  EXPECT_EQ(view::testing::count_of(out, Mesh::Disc), 2u) << "the tarp's disc and the lamp's";
  // The Scorched post's two faint bands, the Bastion's works ring and band.
  EXPECT_EQ(view::testing::count_of(out, Mesh::Ring), 1u);

  // The Seilbahn draws no body, but its lamp and tag with 45 ticks left: 5 s, 45 % of 100.
  ASSERT_EQ(marks.path_tags.size(), 4u);
  const PickMark& lamp = marks.path_tags[3];
  EXPECT_EQ(lamp.tile, view_path_marks_at(10, 30));
  EXPECT_TRUE(lamp.timer);
  EXPECT_EQ(lamp.countdown, 5u);
  EXPECT_FLOAT_EQ(lamp.share, 0.45f);
  EXPECT_FALSE(marks.path_tags[0].timer);

  // A far camera hides the models; works, bands, lamps and tags stay.
  const u32 bands = view::testing::count_of(out, Mesh::ReachBand);
  frame.far_fade = 1.0f;
  draw();
  EXPECT_EQ(view::testing::count_of(out, Mesh::ChargeDrum) + view::testing::count_of(out, Mesh::Rampart) +
                view::testing::count_of(out, Mesh::GunTurret),
            0u);
  EXPECT_EQ(view::testing::count_of(out, Mesh::ReachBand), bands);
  EXPECT_EQ(marks.path_tags.size(), 4u);
}

TEST_F(PathMarksTest, ReachShowsForNewSelectedOrHoveredDefences) {
  m.tick = 100;
  const u32 post = build(UnitKind::DefensePost, view_path_marks_at(10, 10));
  build(UnitKind::SamLauncher, view_path_marks_at(40, 10));
  draw();
  EXPECT_EQ(view::testing::count_of(out, Mesh::ReachBand), 0u);
  struct Case {
    const char* why;
    std::function<void()> stage;
    u32 bands;
  };
  const Case cases[] = {
      {"every reach", [&] { frame.show_all_reach = true; }, 2},
      {"selected", [&] { frame.selected = sim::unit_id_of(m, post); }, 1},
      {"hovered within the footprint", [&] { marks.hover = view_path_marks_at(11, 10); }, 1},
      {"hovered too far", [&] { marks.hover = view_path_marks_at(13, 10); }, 0},
      {"new",
       [&] {
         marks.fresh_defences[view_path_marks_at(40, 10)] = {0.0f, 71};
       },
       1},
      {"new no longer",
       [&] {
         marks.fresh_defences[view_path_marks_at(40, 10)] = {0.0f, 70};
       },
       0},
  };
  for (const Case& c : cases) {
    frame.show_all_reach = false;
    frame.selected.reset();
    marks.hover.reset();
    marks.fresh_defences.clear();
    c.stage();
    draw();
    EXPECT_EQ(view::testing::count_of(out, Mesh::ReachBand), c.bands) << c.why;
  }
}

TEST_F(PathMarksTest, AKindFlashWaitsForItsDelayAndDrawsOncePerRealmAndKind) {
  m.tick = 100;
  build(UnitKind::City, view_path_marks_at(10, 10));
  build(UnitKind::City, view_path_marks_at(20, 10));
  build(UnitKind::City, view_path_marks_at(30, 10), std::nullopt, 1, 0, false, 2);
  queue_kind_flash(marks, 1, UnitKind::City, 0.0f);
  queue_kind_flash(marks, 1, UnitKind::City, 0.0f);
  queue_kind_flash(marks, 2, UnitKind::City, 0.5f);
  draw();
  EXPECT_EQ(marks.flashed_tiles, (std::vector<u32>{view_path_marks_at(10, 10), view_path_marks_at(20, 10)})) << "realm 2's flash is still ahead";
  m.tick = 103;
  draw();
  EXPECT_EQ(marks.kind_flashes.size(), 3u);
  m.tick = 105;
  draw();
  EXPECT_EQ(marks.flashed_tiles, (std::vector<u32>{view_path_marks_at(30, 10)})) << "the first two are 0.5 s old and gone";
  EXPECT_EQ(marks.kind_flashes.size(), 1u);
}

TEST_F(PathMarksTest, EventMarksAgeByTicksOrByTheClock) {
  m.tick = 200;
  take({ev::MinesTripped{.tile = view_path_marks_at(5, 5), .owner = 1, .attacker = 2, .attack = 9, .lost = 40},
        ev::CableCut{.a = view_path_marks_at(1, 1), .b = view_path_marks_at(9, 1), .at = view_path_marks_at(9, 1)}});
  ASSERT_EQ(marks.mine_blasts.size(), 1u);
  EXPECT_FLOAT_EQ(marks.mine_blasts[0].x, 5.5f + 29.0f) << "no post, no attack: 29 tiles east";
  EXPECT_EQ(marks.mine_blasts[0].relation, 0);
  frame.detailed = true;
  draw();
  EXPECT_EQ(view::testing::count_of(out, Mesh::Flash), 3u);
  ASSERT_EQ(marks.cues.size(), 1u);
  EXPECT_EQ(marks.cues[0].kind, 1u);
  EXPECT_EQ(view::testing::count_of(out, Mesh::Disc), 1u) << "the cut";
  // A paused match keeps tick-aged marks; the clock lets them run out.
  frame.now = 100.0f;
  draw();
  EXPECT_EQ(view::testing::count_of(out, Mesh::Flash), 3u);
  frame.real_time = true;
  draw();
  EXPECT_EQ(view::testing::count_of(out, Mesh::Flash), 0u);
  EXPECT_TRUE(marks.cues.empty());
  EXPECT_EQ(view::testing::count_of(out, Mesh::Disc), 0u);
}

TEST_F(PathMarksTest, TheTicksEventsBecomeMarksLabelsAndAims) {
  m.tick = 50;
  build(UnitKind::DefensePost, view_path_marks_at(10, 10), PickKind::Battery);
  attack({view_path_marks_at(10, 2), view_path_marks_at(40, 10)}, 9);
  take({ev::UnitBuilt{.owner = 1, .kind = UnitKind::SamLauncher, .tile = view_path_marks_at(3, 3)},
        ev::UnitBuilt{.owner = 2, .kind = UnitKind::DefensePost, .tile = view_path_marks_at(4, 3)},
        ev::PostFired{.tile = view_path_marks_at(10, 10),
                      .owner = 1,
                      .attacker = 2,
                      .attack = 9,
                      .at = view_path_marks_at(10, 2),
                      .shot = sim::PostShot::Shell,
                      .killed = 12},
        ev::MinesTripped{.tile = view_path_marks_at(10, 10), .owner = 1, .attacker = 2, .attack = 9, .lost = 3},
        ev::TrenchCut{.a = view_path_marks_at(2, 20), .b = view_path_marks_at(6, 20), .at = view_path_marks_at(6, 20)},
        ev::AirliftCut{.owner = 2, .sam = view_path_marks_at(8, 8), .sam_owner = 1, .lost = 1, .left = 2},
        ev::CoastFired{.tile = view_path_marks_at(0, 0), .owner = 2, .at = view_path_marks_at(1, 0), .target_kind = sim::CoastTarget::Warship},
        ev::Salvaged{.owner = 2, .ticks = 40, .tile = view_path_marks_at(1, 1)}});
  EXPECT_EQ(marks.fresh_defences.size(), 1u) << "only the viewer's";
  ASSERT_EQ(marks.aims.count(view_path_marks_at(10, 10)), 1u);
  EXPECT_FLOAT_EQ(marks.aims[view_path_marks_at(10, 10)].shown, -PI / 2.0f) << "a new aim is turned to its shot";
  ASSERT_EQ(marks.post_shells.size(), 1u);
  EXPECT_TRUE(marks.post_shells[0].shell);
  EXPECT_EQ(marks.post_shells[0].seed, view_path_marks_at(10, 10) ^ (9u * 0x9E3779B9u) ^ 50u) << "by the attack's word";
  // The post's reach is 30: the blast stands on the front tile nearest 29 tiles away.
  ASSERT_EQ(marks.mine_blasts.size(), 1u);
  EXPECT_FLOAT_EQ(marks.mine_blasts[0].x, 40.5f);
  ASSERT_EQ(marks.cuts.size(), 1u);
  EXPECT_EQ(marks.cuts[0].points, (std::vector<std::pair<f32, f32>>{{5.5f, 20.5f}, {6.5f, 20.5f}})) << "the b end";
  ASSERT_EQ(marks.coast_shots.size(), 1u);
  // Labels: the post's damage (the viewer owns it), the airlift cut (33 %), the coast shot; no salvage of another's.
  ASSERT_EQ(marks.labels.size(), 3u);
  EXPECT_EQ(marks.labels[0].kind, 0u);
  EXPECT_EQ(marks.labels[0].relation, 0);
  EXPECT_EQ(marks.labels[1].kind, 6u);
  EXPECT_EQ(marks.labels[1].detail, 33u);
  EXPECT_EQ(marks.labels[1].relation, 1);
  EXPECT_EQ(marks.labels[2].kind, 7u);
  EXPECT_EQ(marks.labels[2].detail, 2u);

  // Without a viewer: no new defences and no damage label; the other marks come.
  EventMarks none;
  note_mark_events(
      none, m,
      std::vector<sim::Event>{ev::UnitBuilt{.owner = 1, .kind = UnitKind::DefensePost, .tile = view_path_marks_at(3, 3)},
                              ev::PostFired{.tile = view_path_marks_at(10, 10), .owner = 1, .at = view_path_marks_at(10, 2), .killed = 12}},
      0.0f, std::nullopt);
  EXPECT_TRUE(none.fresh_defences.empty());
  EXPECT_TRUE(none.labels.empty());
  EXPECT_EQ(none.post_shells.size(), 1u);
}

// The overlays' intake, first of the tick's events: an airlift that takes off
// marks its airport's plane away until the airlift drawing lets the flight go
// (41 ticks after its drop); one turned home before its drop is back at once.
TEST_F(PathMarksTest, AnAirliftMarksItsPlaneAwayAsLongAsItsFlightIsShown) {
  const u32 airport = 3 * VIEW_PATH_MARKS_W + 3, other = 5 * VIEW_PATH_MARKS_W + 9;
  m.tick = 100;
  take({ev::AirliftLaunched{.owner = 1, .victim = 2, .from = airport, .to = 40, .arrive = 160},
        ev::AirliftLaunched{.owner = 2, .victim = 1, .from = other, .to = 41, .arrive = 180}});
  ASSERT_EQ(marks.away_planes.size(), 2u);
  EXPECT_EQ(marks.away_planes.at(1), (AwayPlane{.airport = airport, .since = 100, .until = 201}));
  EXPECT_TRUE(plane_away_in_view(marks, airport));
  struct Case {
    const char* what;
    u32 tick;
    std::vector<sim::Event> events;
    bool first, second;
  };
  const Case cases[] = {
      {"landed: the plane flies home", 161, {ev::AirliftLanded{.owner = 1, .victim = 2, .tile = 40}}, true, true},
      {"realm 2 turned home before its drop", 170, {ev::AirliftHome{.owner = 2}}, true, false},
      {"the flight shown no more", 201, {}, false, false},
  };
  for (const Case& c : cases) {
    m.tick = c.tick;
    take(c.events);
    EXPECT_EQ(plane_away_in_view(marks, airport), c.first) << c.what;
    EXPECT_EQ(plane_away_in_view(marks, other), c.second) << c.what;
  }
  // A tick that went back (another match) lets every mark go.
  m.tick = 100;
  take({ev::AirliftLaunched{.owner = 1, .victim = 2, .from = airport, .to = 40, .arrive = 160}});
  m.tick = 20;
  take({});
  EXPECT_TRUE(marks.away_planes.empty());
}

TEST_F(PathMarksTest, ShotListsKeepTheNewest96AndFlakNeedsPaths) {
  std::vector<sim::Event> shots;
  for (u32 i = 0; i < 100; ++i) shots.push_back(ev::CoastFired{.tile = i, .at = i + 1});
  take(shots);
  ASSERT_EQ(marks.coast_shots.size(), MARK_SHOTS_KEPT);
  EXPECT_EQ(marks.coast_shots.front().from, 4u);
  const sim::Event flak = ev::SamFired{.tile = view_path_marks_at(20, 20), .x = 25, .y = 22, .aim = sim::SamAim::Flight{}};
  m.tick = 10;
  const u32 sam = build(UnitKind::SamLauncher, view_path_marks_at(20, 20));
  take({flak});
  EXPECT_TRUE(marks.flak_bursts.empty()) << "no paths in the match";
  m.picks[view_path_marks_at(20, 20)] = sim::PickEntry{.active_at = 0, .serial = sam, .kind = PickKind::Flak};
  take({flak});
  EXPECT_EQ(marks.flak_bursts.size(), 1u);
}

// Where the realm's next path of a kind would go: with the research, the
// highest of every finished building of the kind without a path (ties to the
// smaller tile, level 0 as 1), a camp on trial left out; before it, only a
// building that could take the culture's own path of the kind, the gold aside.
TEST_F(PathMarksTest, TheHintSiteIsTheHighestBuildingThatCouldTakeThePath) {
  const u32 a = view_path_marks_at(10, 10), b = view_path_marks_at(20, 10), c = view_path_marks_at(30, 10),
            d = view_path_marks_at(40, 10);
  constexpr u32 ALL = ~0u, HERITAGE_ONLY = 1u << static_cast<u32>(sim::TechId::Heritage);
  struct Case {
    std::string_view what;
    UnitKind kind;
    u32 research;
    sim::Culture culture;
    std::function<void()> stage;
    std::optional<u32> want;
  };
  const Case cases[] = {
      {"the higher level", UnitKind::City, ALL, sim::Culture::None,
       [&] { build(UnitKind::City, a, {}, 2); build(UnitKind::City, b, {}, 3); }, b},
      {"equal levels go to the smaller tile", UnitKind::City, ALL, sim::Culture::None,
       [&] { build(UnitKind::City, b, {}, 2); build(UnitKind::City, a, {}, 2); }, a},
      {"level 0 ties with level 1", UnitKind::City, ALL, sim::Culture::None,
       [&] { build(UnitKind::City, b, {}, 1); build(UnitKind::City, a, {}, 0); }, a},
      {"with the research a refused order still hints", UnitKind::City, ALL, sim::Culture::None,
       [&] {
         build(UnitKind::City, a, {}, 2);
         m.lit_charges[a] = sim::LitCharge{.at = 100};
       },
       a},
      {"unfinished, with a path or another realm's: no candidates", UnitKind::City, ALL, sim::Culture::None,
       [&] {
         m.units[build(UnitKind::City, a, {}, 5)].data.get_if<sim::UnitData::Structure>()->pending = 40;
         build(UnitKind::City, b, PickKind::Garrison, 5);
         build(UnitKind::City, c, {}, 5, 0, false, 2);
         build(UnitKind::City, d, {}, 1);
       },
       d},
      {"a camp on trial takes no hint", UnitKind::DefensePost, ALL, sim::Culture::None,
       [&] {
         const u32 camp = build(UnitKind::DefensePost, a, {}, 3);
         m.beachhead_camps.push_back({.unit = sim::unit_id_of(m, camp), .tile = a, .ends = 900, .realm = 1});
         build(UnitKind::DefensePost, b, {}, 1);
       },
       b},
      {"before the research the culture's own path, short of gold", UnitKind::City, HERITAGE_ONLY, sim::Culture::Egypt,
       [&] { build(UnitKind::City, a, {}, 2); }, a},
      {"before the research an own path refused for more than gold", UnitKind::City, 0, sim::Culture::Egypt,
       [&] { build(UnitKind::City, a, {}, 2); }, std::nullopt},
      {"before the research no own path of the kind", UnitKind::Port, HERITAGE_ONLY, sim::Culture::Egypt,
       [&] { build(UnitKind::Port, a, {}, 2); }, std::nullopt},
  };
  for (const Case& k : cases) {
    m = sim::testing::hand_built_match(VIEW_PATH_MARKS_W, 48, 2);
    m.realm_rules.resize(std::max<usize>(m.realm_rules.size(), 3));
    m.realm_rules[1].research = k.research;
    m.players[1].culture = k.culture;
    m.players[1].gold = 0.0;
    k.stage();
    EXPECT_EQ(pick_hint_site(m, 1, k.kind), k.want) << k.what;
  }
}

}  // namespace
}  // namespace wq::view

namespace wq::view {
namespace {

// Where a post's shell leaves its model: by the size band of its level, its
// gun's facing and the ground.
TEST(TileUnitAnchor, BesideAndAboveTheModelByItsLevelAndFacing) {
  sim::Match m = sim::testing::hand_built_match(VIEW_PATH_MARKS_W, 48, 2);
  const u32 tile = view_path_marks_at(3, 4);
  const u32 slot = sim::testing::put_structure(m, 1, UnitKind::DefensePost, tile);
  auto& level = m.units[slot].data.get_if<sim::UnitData::Structure>()->level;
  std::map<u32, GunAim> facings;
  struct Case {
    std::string_view name;
    bool level_size;
    u32 level;
    f32 yaw;  // none stored when 0
    f32 ground;
    render::Vec3 want;
  };
  const Case cases[] = {
      {"flag clear", false, 7, 0, 0, {3.5f + 1.58f, 0.90f + 0.42f, 4.5f}},
      {"level 7 grows 18%", true, 7, 0, 0, {3.5f - 0.1416f + 1.77118f, 1.2036f + 0.47082f, 4.5f}},
      {"level 0 counts as 1, first band", true, 0, 0, 0, {3.5f + 0.79f * 1.7f, 0.83f + 0.21f * 1.7f, 4.5f}},
      {"level 4, the middle band", true, 4, 0, 0, {3.5f + 0.79f * 1.8f * 1.09f, 0.74f * 1.09f + 0.21f * 1.8f * 1.09f, 4.5f}},
      {"facing along the rows, on a hill", false, 1, PI / 2, 2, {3.5f, 2 + 0.90f + 0.42f, 4.5f + 1.58f}},
  };
  for (const Case& c : cases) {
    level = c.level;
    facings.clear();
    if (c.yaw != 0) facings[tile] = GunAim{.target = c.yaw};
    const TileAnchorContext ctx{.match = m, .model_scale = 1, .level_size = c.level_size, .facings = &facings,
                                .ground = [&](f32, f32) { return c.ground; }};
    const std::optional<render::Vec3> at = tile_unit_anchor(ctx, tile);
    ASSERT_TRUE(at) << c.name;
    EXPECT_NEAR(at->x, c.want.x, 1e-4f) << c.name;
    EXPECT_NEAR(at->y, c.want.y, 1e-4f) << c.name;
    EXPECT_NEAR(at->z, c.want.z, 1e-4f) << c.name;
  }
  const TileAnchorContext ctx{.match = m, .model_scale = 1, .facings = &facings, .ground = {}};
  EXPECT_FALSE(tile_unit_anchor(ctx, view_path_marks_at(9, 9))) << "no unit linked";
}

}  // namespace
}  // namespace wq::view
