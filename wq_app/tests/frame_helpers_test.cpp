// The frame's shared questions: the satellites' edge arrows, the Wanderburg
// under the pointer, the culture item's aim, what the back key closes first and
// the incoming strikes.
#include "wq_app/frame_helpers/frame_helpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "wq_app/captures/staging_queries.h"
#include "wq_app/window/hud_env.h"
#include "wq_app/window/projections.h"
#include "wq_game/campaign/guide.h"
#include "wq_game/campaign/mission.h"
#include "wq_hud/campaign/pages/run.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/air_record.h"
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

// A lesson capture's spotlight: the running step's place (the phone's under
// the phone layout), its full-grid tiles divided on a coarser grid, projected
// as the window projects it; none before the lessons start or for a control.
TEST(LessonSpotlightCircle, TheRunningStepsPlaceOnTheCapture) {
  namespace g = game::guide;
  sim::Match m = hand_built_match(100, 100, 2);
  game::Mission mission;
  mission.lessons.resize(2);
  mission.lessons[0].guide = g::TileSpot{100, 100};
  mission.lessons[0].phone_guide = g::TileArea{40, 60, 9};
  mission.lessons[1].guide = g::Control{g::Fixed::ClockPause};
  hud::Hud h;
  h.mission_run = std::make_shared<hud::campaign::CampaignRun>(
      hud::campaign::start_campaign_run(mission, false, false, std::nullopt));
  const CameraView camera = camera_view(helper_camera_over(50, 50), 800, 600);
  const auto spot_of = [&](const LessonMapPlace& place) {
    const std::optional<hud::LessonWorldSpot> spot = lesson_world_spot(place, {place.x, 0, place.z}, camera, 2);
    EXPECT_TRUE(spot) << "the place projects";
    return spot;
  };
  const auto circle = [&] { return lesson_spotlight_circle(h, m, FLAT_GROUND, camera, 2); };
  EXPECT_EQ(circle(), std::nullopt) << "before the lessons start";
  h.mission_run->lesson.started = true;
  h.mission_run->lesson.phase = 2;
  m.scenario_state.emplace().scale = 2;
  EXPECT_EQ(circle(), spot_of({50.5f, 50.5f, 1.5f}));
  h.layout_class = 2;
  EXPECT_EQ(circle(), spot_of({20.5f, 30.5f, 4}));
  m.scenario_state->scale = 1;
  EXPECT_EQ(circle(), spot_of({40.5f, 60.5f, 9}));
  h.layout_class = 0;
  EXPECT_EQ(circle(), std::nullopt) << "a full-grid tile off this grid";
  h.mission_run->lesson.index = 1;
  EXPECT_EQ(circle(), std::nullopt) << "a control";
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
    view::WorldMarks overlay;
    aim_preview_under_pointer(hud, m, overlay,
                              {.seat = u16{1}, .labels = labels, .pointer = c.pointer, .tile = tile,
                               .front_attack = c.front_attack, .pixels_per_point = 2});
    ASSERT_EQ(hud.item_aim.has_value(), c.preview) << c.name;
    if (!c.preview) continue;
    EXPECT_EQ(hud.item_aim->attack, c.attack) << c.name;
    EXPECT_EQ(hud.item_aim->valid, c.attack.has_value()) << c.name;
    // The chip is the seat's label on the attack's target, in points; the
    // dragged card snaps to it.
    std::optional<std::pair<f32, f32>> chip;
    if (c.attack) chip = *c.attack == 7 ? std::pair{200.0f, 150.0f} : std::pair{300.0f, 150.0f};
    EXPECT_EQ(hud.item_aim->chip, chip) << c.name;
    ASSERT_TRUE(hud.hand.target_preview) << c.name;
    if (chip) {
      EXPECT_EQ(hud.hand.target_preview->point, (ui::Pos2{chip->first, chip->second})) << c.name;
    }
    // An item aimed at an attack puts nothing on the map.
    EXPECT_FALSE(overlay.aim || overlay.cursor) << c.name;
    EXPECT_TRUE(overlay.order_paths.empty() && overlay.item_silos.empty()) << c.name;
  }
  // Without a tile or a pointer the preview is cleared.
  hud::Hud hud;
  hud.aim_mode = static_cast<u8>(hud::AimMode::CultureItem);
  hud.item_aim = hud::ItemAimMarks{};
  view::WorldMarks overlay;
  aim_preview_under_pointer(hud, m, overlay, {.seat = u16{1}, .labels = labels, .pointer = render::ScreenPoint{430, 310}});
  EXPECT_FALSE(hud.item_aim);
}

// Realm 1's land (x 0-99) beside realm 2's (x 100-199), at war, realm 1 of a
// culture with one charge, the item armed over a tile.
struct ItemAimStage {
  sim::Match m = sim::testing::arms_match(300, 100, 3);
  hud::Hud hud;
  view::WorldMarks overlay;

  explicit ItemAimStage(sim::Culture culture) {
    sim::testing::claim_rect(m, 1, 0, 0, 99, 99);
    sim::testing::claim_rect(m, 2, 100, 0, 199, 99);
    sim::testing::claim_rect(m, 3, 200, 0, 299, 99);
    sim::testing::embargo(m, 1, 2);
    m.settings.cultures = true;
    m.tick = 1000;
    sim::set_realm_culture(m, 1, culture);
    sim::item_charges(m.players[1]) = 1;
    hud.aim_mode = static_cast<u8>(hud::AimMode::CultureItem);
  }
  u32 silo(u32 x, u32 y, u32 pending = 0) {
    const u32 tile = tile_at(m, x, y);
    const u32 slot = sim::testing::put_structure(m, 1, sim::UnitKind::MissileSilo, tile, 1, pending);
    m.ready_rounds[tile] = 2;
    return slot;
  }
  void aim_at(u32 x, u32 y) {
    aim_preview_under_pointer(hud, m, overlay,
                              {.seat = u16{1}, .pointer = render::ScreenPoint{800, 450}, .tile = tile_at(m, x, y)});
  }
};

std::vector<view::WorldMarks::OrderPath> one_path(f32 fx, f32 fz, f32 tx, f32 tz, bool valid) {
  const std::array<f32, 4> colour = valid ? std::array{0.3686f, 0.8902f, 0.4353f, 0.65f}
                                          : std::array{1.0f, 0.3608f, 0.3608f, 0.65f};
  return {{fx, fz, tx, tz, colour}};
}

void expect_paths(const std::vector<view::WorldMarks::OrderPath>& got,
                  const std::vector<view::WorldMarks::OrderPath>& want, const char* name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (usize i = 0; i < got.size(); ++i) {
    EXPECT_EQ(std::tie(got[i].from_x, got[i].from_z, got[i].to_x, got[i].to_z),
              std::tie(want[i].from_x, want[i].from_z, want[i].to_x, want[i].to_z))
        << name;
    EXPECT_EQ(got[i].colour, want[i].colour) << name;
  }
}

// North Korea's parade: the strike's ring (an Atom's zones) at the aimed tile,
// green while a click would fire, dim red when refused; the silos that could
// fire at the tile, the one with a Parade Square first, then the nearer, the
// unfinished one never; the route from the silo the preview marks. Over a
// silo, where a click chooses it, the overlay stays as it was.
TEST(AimPreviewUnderPointer, AParadeRingsItsStrikeListsItsSilosAndRoutesFromOne) {
  ItemAimStage s(sim::Culture::NorthKorea);
  const u32 far = s.silo(10, 10);
  const u32 square = s.silo(40, 10);
  sim::testing::fit(s.m, square, sim::PickKind::ParadeSquare);
  (void)s.silo(95, 50, 40);  // still being built
  const u32 near = s.silo(90, 90);
  EXPECT_EQ(silo_choice(s.m, 1, tile_at(s.m, 150, 50)), (std::vector<u32>{square, near, far}));

  s.aim_at(150, 50);
  ASSERT_TRUE(s.hud.item_aim && s.hud.item_aim->valid);
  ASSERT_TRUE(s.overlay.aim);
  EXPECT_EQ(s.overlay.aim->kind, 0) << "an Atom: the disc of 12 tiles and the ring of 30";
  EXPECT_EQ(std::pair(s.overlay.aim->x, s.overlay.aim->z), std::pair(150.5f, 50.5f));
  EXPECT_EQ(s.overlay.aim->colour, (std::array{0.369f, 0.890f, 0.435f}));
  EXPECT_EQ(s.overlay.aim->opacity, 1.0f);
  EXPECT_EQ(s.overlay.item_silos, (std::vector<u32>{square, near, far}));
  const sim::Unit& launcher = s.m.units[*s.hud.item_aim->silo];
  const f32 lx = static_cast<f32>(launcher.tile % 300) + 0.5f, lz = static_cast<f32>(launcher.tile / 300) + 0.5f;
  expect_paths(s.overlay.order_paths, one_path(lx, lz, 150.5f, 50.5f, true), "fired at the enemy");
  EXPECT_FALSE(s.overlay.cursor);

  s.aim_at(50, 50);  // its own land
  ASSERT_TRUE(s.overlay.aim);
  EXPECT_EQ(s.overlay.aim->colour, (std::array{0.6f, 0.2f, 0.2f}));
  EXPECT_EQ(s.overlay.aim->opacity, 0.5f);
  EXPECT_TRUE(s.overlay.item_silos.empty()) << "no silo fires at its own land";
  ASSERT_TRUE(s.hud.item_aim->silo);
  const sim::Unit& marked = s.m.units[*s.hud.item_aim->silo];
  expect_paths(s.overlay.order_paths,
               one_path(static_cast<f32>(marked.tile % 300) + 0.5f, static_cast<f32>(marked.tile / 300) + 0.5f, 50.5f,
                        50.5f, false),
               "refused on its own land");

  const view::WorldMarks before = s.overlay;
  s.aim_at(41, 10);  // by the square's silo
  EXPECT_EQ(s.hud.item_aim->hint, "a click chooses this silo");
  EXPECT_EQ(s.overlay.aim->opacity, before.aim->opacity);
  EXPECT_EQ(std::pair(s.overlay.aim->x, s.overlay.aim->z), std::pair(before.aim->x, before.aim->z));
  EXPECT_EQ(s.overlay.item_silos, before.item_silos);
  expect_paths(s.overlay.order_paths, before.order_paths, "left as it was");

  // Without a silo of its own the refusal names none and the route is empty.
  ItemAimStage bare(sim::Culture::NorthKorea);
  bare.overlay.order_paths = one_path(0, 0, 1, 1, true);
  bare.aim_at(150, 50);
  ASSERT_TRUE(bare.overlay.aim);
  EXPECT_TRUE(bare.overlay.order_paths.empty());
}

// An item aimed at a tile: the landing's marker at the aimed tile, 15 wide for
// the USA's delivery and 3 for Greece's horse, green while a click would play
// it and in each culture's red when refused; the delivery's route toward the
// airport its bombers leave from.
TEST(AimPreviewUnderPointer, ATileItemMarksItsLandingAndRoutesTowardItsAirport) {
  struct Case {
    const char* name;
    sim::Culture culture;
    u32 x;
    bool airport;
    f32 size;
    std::array<f32, 4> colour;
    bool route;
  };
  const Case cases[] = {
      {"a delivery at the enemy", sim::Culture::Usa, 150, true, 15, {0.35f, 0.9f, 0.45f, 0.45f}, true},
      {"a delivery at its own land", sim::Culture::Usa, 50, true, 15, {0.6f, 0.2f, 0.2f, 0.3f}, false},
      {"a horse with no port", sim::Culture::Greece, 150, false, 3, {0.95f, 0.2f, 0.25f, 0.65f}, false},
  };
  for (const Case& c : cases) {
    ItemAimStage s(c.culture);
    if (c.airport) {
      const u32 at = tile_at(s.m, 90, 50);
      (void)sim::testing::put_structure(s.m, 1, sim::UnitKind::Airport, at);
      s.m.air->airport_hangars[at].stock = 15;
    }
    s.aim_at(c.x, 50);
    ASSERT_TRUE(s.overlay.cursor) << c.name;
    EXPECT_EQ(std::pair(s.overlay.cursor->x, s.overlay.cursor->z), std::pair(static_cast<f32>(c.x) + 0.5f, 50.5f))
        << c.name;
    EXPECT_EQ(s.overlay.cursor->scale, c.size) << c.name;
    EXPECT_EQ(s.overlay.cursor->colour, c.colour) << c.name;
    expect_paths(s.overlay.order_paths,
                 c.route ? one_path(static_cast<f32>(c.x) + 0.5f, 50.5f, 90.5f, 50.5f, true)
                         : std::vector<view::WorldMarks::OrderPath>{},
                 c.name);
    EXPECT_FALSE(s.overlay.aim) << c.name;
  }
}

}  // namespace
}  // namespace wq::app
