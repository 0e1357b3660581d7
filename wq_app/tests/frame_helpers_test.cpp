// The frame's shared questions: the satellites' edge arrows, the Wanderburg
// under the pointer, what the back key closes first and the incoming strikes.
#include "wq_app/frame_helpers/frame_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "wq_app/window/hud_env.h"
#include "wq_app/window/projections.h"
#include "wq_game/campaign/guide.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::app {
namespace {

using sim::testing::hand_built_match;
using sim::testing::tile_at;

const view::GroundHeight FLAT_GROUND = [](f32, f32) { return 0.0f; };

render::Camera helper_camera_over(f32 x, f32 z) {
  render::Camera c;
  c.target = {x, 0, z};
  c.distance = 100;
  return c;
}

TEST(SatelliteEdgeMarker, InsetLinesEdgesAndCorners) {
  struct Case {
    const char* name;
    render::ScreenPoint at;
    std::optional<render::ScreenPoint> want;
  };
  // An 800 x 600 screen: the centre is (400, 300), the box 24..776 x 24..576.
  const Case cases[] = {
      {"on the left inset line is on screen", {24, 300}, std::nullopt},
      {"on the bottom-right inset corner is on screen", {776, 576}, std::nullopt},
      {"straight above the centre sits at (width/2, 24)", {400, -500}, render::ScreenPoint{400, 24}},
      {"straight right leaves through the side", {2000, 300}, render::ScreenPoint{776, 300}},
      {"just past the left line", {23, 300}, render::ScreenPoint{24, 300}},
      {"down-left leaves through the bottom edge along its direction", {-4000, 4000},
       render::ScreenPoint{400.0f - 276.0f / (3700.0f / 4400.0f), 576}},
  };
  for (const Case& c : cases) {
    const auto got = edge_marker_for(c.at, 800, 600, 9);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
    if (!got) continue;
    EXPECT_FLOAT_EQ(got->x, c.want->x) << c.name;
    EXPECT_FLOAT_EQ(got->y, c.want->y) << c.name;
    EXPECT_EQ(got->satellite, 9) << c.name;
    EXPECT_FLOAT_EQ(got->angle, std::atan2(c.at.y - 300.0f, c.at.x - 400.0f)) << c.name;
  }
}

TEST(SatelliteEdgeMarkers, OffScreenBehindAndDead) {
  sim::Match m = hand_built_match(400, 400, 2);
  auto satellite = [&](f64 x, f64 y, bool alive) {
    sim::Unit u;
    u.index = static_cast<u32>(m.units.size());
    u.kind = sim::UnitKind::Satellite;
    u.owner = 1;
    u.alive = alive;
    u.data = sim::UnitData::Satellite{.x = x, .y = y};
    m.units.push_back(u);
  };
  satellite(200, 200, true);   // under the camera's target: on screen
  satellite(390, 170, true);   // far to the east: off screen
  satellite(200, 390, true);   // behind the eye (south of it): no projection
  satellite(390, 170, false);  // gone
  const view::OrbitState orbit;
  const render::Camera camera = helper_camera_over(200, 200);
  const auto markers = satellite_edge_markers(m, orbit, FLAT_GROUND, camera, 800, 600, 0);
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0].satellite, 1);
  EXPECT_FLOAT_EQ(markers[0].x, 776);
  EXPECT_TRUE(satellite_edge_markers(m, orbit, FLAT_GROUND, camera, 40, 600, 0).empty()) << "no room between the insets";
}

TEST(LessonWorldSpot, PlacesOfTheMapAsCirclesOnTheScreen) {
  namespace g = game::guide;
  sim::Match m = hand_built_match(100, 100, 2);
  for (const bool alive : {true, false}) {
    sim::Unit u;
    u.index = static_cast<u32>(m.units.size());
    u.kind = sim::UnitKind::City;
    u.owner = 1;
    u.alive = alive;
    u.tile = tile_at(m, 30, 40);
    m.units.push_back(u);
  }
  struct Case {
    const char* what;
    game::GuideTarget target;
    std::optional<LessonMapPlace> want;
  };
  const Case cases[] = {
      {"a tile: its centre and a tile and a half", g::TileSpot{3, 4}, LessonMapPlace{3.5f, 4.5f, 1.5f}},
      {"a tile area: its radius", g::TileArea{10, 20, 3}, LessonMapPlace{10.5f, 20.5f, 3}},
      {"a tile area of no radius: one tile", g::TileArea{10, 20, 0}, LessonMapPlace{10.5f, 20.5f, 1}},
      {"a unit: its tile and five tiles", g::UnitSpot{0}, LessonMapPlace{30.5f, 40.5f, 5}},
      {"a dead unit: nothing", g::UnitSpot{1}, std::nullopt},
      {"no such unit", g::UnitSpot{9}, std::nullopt},
      {"left of the map", g::TileSpot{-1, 4}, std::nullopt},
      {"below the map", g::TileSpot{3, 100}, std::nullopt},
      {"a control is no place of the map", g::Control{g::Fixed::ClockPause}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(lesson_map_place(c.target, m), c.want) << c.what;

  // Over a camera 100 from (50, 50) on 800 x 600 pixels at 2 pixels a point.
  const CameraView view = camera_view(helper_camera_over(50, 50), 800, 600);
  const std::optional<hud::LessonWorldSpot> small = lesson_world_spot({50, 50, 1.5f}, {50, 0, 50}, view, 2);
  ASSERT_TRUE(small);
  EXPECT_NEAR(small->centre.x, 200, 0.01);
  EXPECT_NEAR(small->centre.y, 150, 0.01);
  EXPECT_EQ(small->radius, 22) << "never under 22 points";
  const std::optional<hud::LessonWorldSpot> wide = lesson_world_spot({50, 50, 40}, {50, 0, 50}, view, 2);
  ASSERT_TRUE(wide);
  const render::ScreenPoint centre = *render::project_to_screen(helper_camera_over(50, 50), 800, 600, {50, 0, 50});
  const render::ScreenPoint edge = *render::project_to_screen(helper_camera_over(50, 50), 800, 600, {90, 0, 50});
  EXPECT_NEAR(wide->radius, std::hypot(edge.x - centre.x, edge.y - centre.y) / 2, 0.01) << "40 tiles east, in points";
  EXPECT_GT(wide->radius, 22);
  EXPECT_FALSE(lesson_world_spot({50, 300, 5}, {50, 0, 300}, view, 2)) << "behind the eye";
}

struct BurgStage {
  sim::Match m = hand_built_match(100, 100, 2);
  void add(u32 x, u32 y, u16 owner) {
    sim::Unit u;
    u.index = static_cast<u32>(m.units.size());
    u.kind = sim::UnitKind::Fortress;
    u.owner = owner;
    u.tile = tile_at(m, x, y);
    u.data = sim::UnitData::Fortress{};
    m.units.push_back(u);
  }
  render::ScreenPoint at(f32 x, f32 z) const {
    return *render::project_to_screen(helper_camera_over(50, 50), 800, 600, {x, 0, z});
  }
  std::optional<u32> under(f32 scale, std::optional<u16> local, render::ScreenPoint p) const {
    return fortress_under_pointer(m, view::OrbitState{}, FLAT_GROUND, scale, helper_camera_over(50, 50), 800, 600, local, p.x, p.y);
  }
};

TEST(FortressUnderPointer, OwnFirstThenNearestAndTheFloor) {
  BurgStage b;
  b.add(50, 50, 2);  // unit 0, foreign, right under the pointer
  b.add(52, 50, 1);  // unit 1, the player's, two tiles off
  const render::ScreenPoint p = b.at(50.5f, 50.5f);
  EXPECT_EQ(b.under(10, u16{1}, p), 1u) << "the player's own wins over a nearer one";
  EXPECT_EQ(b.under(10, std::nullopt, p), 0u) << "without a local realm the nearest wins";
  EXPECT_EQ(b.under(10, u16{2}, p), 0u);

  BurgStage small;
  small.add(50, 50, 2);
  const render::ScreenPoint c = small.at(50.5f, 50.5f);
  EXPECT_EQ(small.under(0.001f, std::nullopt, {c.x + 13.5f, c.y}), 0u) << "hit within the 14-pixel floor";
  EXPECT_EQ(small.under(0.001f, std::nullopt, {c.x + 14.5f, c.y}), std::nullopt);

  BurgStage twins;
  twins.add(50, 50, 2);
  twins.add(50, 50, 2);
  EXPECT_EQ(twins.under(10, std::nullopt, c), 0u) << "ties go to the earlier unit";
}

TEST(HudBackTarget, TheLayersInTheirOrder) {
  // Each row opens one more layer over the ones of the rows below it: the
  // code is that of the layer the key closes first.
  hud::Hud h;
  h.menu_flag = false;
  EXPECT_EQ(hud_back_target(h, false), BACK_NOTHING);
  struct Step {
    const char* name;
    void (*open)(hud::Hud&, bool&);
    u8 want;
  };
  const Step steps[] = {
      {"an armed tool", [](hud::Hud&, bool& tool) { tool = true; }, 6},
      {"the touch layout's Select ships", [](hud::Hud& x, bool&) { x.select_ships_mode = true; }, 5},
      {"the pause menu", [](hud::Hud& x, bool&) { x.pause_open = true; }, 4},
      {"an open sheet", [](hud::Hud& x, bool&) { x.open_sheet = 2; }, 3},
      {"the right-click menu", [](hud::Hud& x, bool&) { x.click_prompt = hud::RingTarget{}; }, 2},
      {"the rules card over the pause menu", [](hud::Hud& x, bool&) { x.mode_rules_open = true; }, 1},
      {"the path choice", [](hud::Hud& x, bool&) { x.path_choice = hud::ChoiceOverlay{}; }, 0},
  };
  bool tool = false;
  for (const Step& s : steps) {
    s.open(h, tool);
    EXPECT_EQ(hud_back_target(h, tool), s.want) << s.name;
  }
  hud::Hud menu;
  menu.menu_flag = true;
  menu.click_prompt = hud::RingTarget{};
  EXPECT_EQ(hud_back_target(menu, false), BACK_NOTHING) << "the right-click menu does not count over the front end";
}

struct StrikeStage {
  sim::Match m = hand_built_match(400, 100, 4);
  StrikeStage() {
    for (u32 x = 0; x < 100; ++x)
      for (u32 y = 0; y < 100; ++y) m.tile_owner[tile_at(m, x, y)] = 1;
  }
  // A nuke of `owner` at (x, y) aimed at the tile, on hold until `hold`.
  void add(u16 owner, sim::NukeKind kind, u32 tx, u32 ty, f64 x, f64 y, u16 target_owner, u32 hold = 0) {
    sim::Unit u;
    u.index = static_cast<u32>(m.units.size());
    u.kind = sim::UnitKind::Nuke;
    u.owner = owner;
    sim::UnitData::Nuke n;
    n.kind = kind;
    n.target = tile_at(m, tx, ty);
    n.x = x;
    n.y = y;
    n.target_owner = target_owner;
    n.launch_at = hold;
    u.data = n;
    m.units.push_back(u);
  }
};

TEST(IncomingStrikeMarkers, ClustersMergesConcernAndHold) {
  using K = sim::NukeKind;
  {
    StrikeStage s;  // two strikes of one owner 50 tiles apart
    s.add(2, K::Atom, 10, 10, 10.5, 110.5, 1);  // 100 tiles off: 1 s
    s.add(2, K::Atom, 60, 10, 60.5, 60.5, 1);   // 50 tiles off: 0.5 s
    const auto got = incoming_strike_markers(s.m, u16{1}, false);
    EXPECT_EQ(got, (std::vector<StrikeMarker>{{2, 0.5f, 60.5f, 10.5f, 2, 1}}));
  }
  {
    StrikeStage s;  // a MIRV's warheads, then merged into a nearby single strike
    s.add(2, K::Warhead, 20, 20, 20.5, 60.5, 1);
    s.add(2, K::Warhead, 30, 20, 30.5, 60.5, 1);
    s.add(2, K::Warhead, 40, 20, 40.5, 60.5, 1);
    const auto alone = incoming_strike_markers(s.m, u16{1}, false);
    EXPECT_EQ(alone, (std::vector<StrikeMarker>{{3, 0.2f, 30.5f, 20.5f, 2, 1}}));
    s.add(2, K::Atom, 30, 30, 30.5, 30.5, 1);  // sooner: 0 s
    const auto merged = incoming_strike_markers(s.m, u16{1}, false);
    EXPECT_EQ(merged, (std::vector<StrikeMarker>{{2, 0.0f, 30.5f, 30.5f, 2, 1}}));
  }
  {
    StrikeStage s;  // unowned land, another realm's and the viewer's own nukes
    s.add(2, K::Atom, 300, 50, 300.5, 50.5, 0);
    s.add(2, K::Atom, 350, 50, 350.5, 50.5, 3);
    s.add(1, K::Atom, 200, 50, 200.5, 50.5, 3);
    EXPECT_TRUE(incoming_strike_markers(s.m, u16{1}, false).empty());
    EXPECT_EQ(incoming_strike_markers(s.m, u16{1}, true),
              (std::vector<StrikeMarker>{{2, 0.0f, 300.5f, 50.5f, 2, 0}}))
        << "with show-all, at concern 0 (the second within 60 tiles merges)";
    EXPECT_EQ(incoming_strike_markers(s.m, std::nullopt, false),
              (std::vector<StrikeMarker>{{2, 0.0f, 300.5f, 50.5f, 2, 1}, {1, 0.0f, 200.5f, 50.5f, 1, 1}}))
        << "no viewer: every nuke, at concern 1";
  }
  {
    StrikeStage s;  // a nuke still on hold
    s.m.tick = 100;
    s.add(2, K::Hydrogen, 10, 10, 10.5, 30.5, 1, 130);
    const auto got = incoming_strike_markers(s.m, u16{1}, false);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FLOAT_EQ(got[0].seconds, (20.0f / 10.0f + 30.0f) / 10.0f);
  }
  {
    StrikeStage s;  // an ally's land concerns the viewer
    s.m.diplomacy->alliances.push_back({.a = 1, .b = 3});
    s.add(2, K::Atom, 300, 50, 300.5, 50.5, 3);
    EXPECT_EQ(incoming_strike_markers(s.m, u16{1}, false), (std::vector<StrikeMarker>{{1, 0.0f, 300.5f, 50.5f, 2, 1}}));
  }
}

// The Winged Hussars armed over realm 2's land: the attack the aim refers to
// is the one whose front label holds the pointer, then the nearest label
// within 140 pixels, then the one whose front is near the tile.
TEST(AimPreviewUnderPointer, TheAttackOfTheLabelThenTheNearLabelThenTheFront) {
  sim::Match m = sim::testing::arms_match(300, 100, 3);
  sim::testing::claim_rect(m, 1, 0, 0, 99, 99);
  sim::testing::claim_rect(m, 2, 100, 0, 199, 99);
  sim::testing::claim_rect(m, 3, 200, 0, 299, 99);
  m.settings.cultures = true;
  m.tick = 1000;
  sim::set_realm_culture(m, 1, sim::Culture::Poland);
  sim::item_charges(m.players[1]) = 2;
  for (const auto& [target, id] : {std::pair<u16, u32>{2, 7}, {3, 8}}) {
    sim::AttackState a;
    a.attacker = 1;
    a.target = target;
    a.troops = 100;
    a.id = id;
    m.attacks.push_back(a);
  }
  const std::vector<view::AttackLabel> labels{{400, 300, 1, 2}, {600, 300, 1, 3}};
  const u32 tile = 50 * 300 + 150;
  struct Case {
    const char* name;
    bool armed;
    render::ScreenPoint pointer;
    std::optional<u32> front_attack;
    std::optional<u32> attack;  // none: no preview either
    bool preview;
  };
  const Case cases[] = {
      {"on the first label", true, {430, 310}, 8, 7, true},
      {"on the second label beats the front", true, {590, 290}, 7, 8, true},
      {"near the second label only", true, {700, 300}, 7, 8, true},
      {"no label near: the front's attack", true, {400, 600}, 8, 8, true},
      {"nothing at all", true, {400, 600}, std::nullopt, std::nullopt, true},
      {"not armed", false, {430, 310}, 8, std::nullopt, false},
  };
  for (const Case& c : cases) {
    hud::Hud hud;
    hud.aim_mode = c.armed ? static_cast<u8>(hud::AimMode::CultureItem) : u8{0};
    hud.item_aim = hud::ItemAimMarks{};
    aim_preview_under_pointer(hud, m, {.seat = u16{1}, .labels = labels, .pointer = c.pointer, .tile = tile,
                                       .front_attack = c.front_attack});
    ASSERT_EQ(hud.item_aim.has_value(), c.preview) << c.name;
    if (!c.preview) continue;
    EXPECT_EQ(hud.item_aim->attack, c.attack) << c.name;
    EXPECT_EQ(hud.item_aim->valid, c.attack.has_value()) << c.name;
  }
  // Without a tile or a pointer the preview is cleared.
  hud::Hud hud;
  hud.aim_mode = static_cast<u8>(hud::AimMode::CultureItem);
  hud.item_aim = hud::ItemAimMarks{};
  aim_preview_under_pointer(hud, m, {.seat = u16{1}, .labels = labels, .pointer = render::ScreenPoint{430, 310}});
  EXPECT_FALSE(hud.item_aim);
}

}  // namespace
}  // namespace wq::app
