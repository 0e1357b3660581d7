// The capture run's small questions: the live attack to follow and the largest
// research factor; the showcase's map, land and buildings.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_app/captures/capture_helpers.h"
#include "wq_app/captures/showcase.h"
#include "wq_app/window/session.h"
#include "wq_render/renderer.h"
#include "wq_render/testing/gl_test_context.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_sim/setup/settings.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/headless.h"

namespace wq::app {
namespace {

sim::Match match_with_realms(u16 count) {
  sim::Match m;
  for (u16 id = 0; id <= count; ++id) {
    sim::Realm r;
    r.id = id;
    r.seated = r.alive = id != 0;
    m.players.push_back(r);
  }
  return m;
}

sim::AttackState attack(u32 id, u16 attacker, u16 target, f64 troops, bool finished = false) {
  sim::AttackState a;
  a.id = id;
  a.attacker = attacker;
  a.target = target;
  a.troops = troops;
  a.finished = finished;
  return a;
}

TEST(FirstLivePush, TheGivenRealmFirstThenTheStretch) {
  sim::Match m = match_with_realms(4);
  const auto after_nobody = std::span<const sim::Realm>(m.players).subspan(1);
  EXPECT_EQ(first_live_push(m, std::nullopt, after_nobody), std::nullopt);
  m.attacks = {attack(1, 2, 3, 0.5), attack(2, 2, 0, 100.0), attack(3, 3, 1, 5.0, true), attack(4, 4, 2, 1.0),
               attack(5, 3, 4, 9.0)};
  EXPECT_EQ(first_live_push(m, std::nullopt, after_nobody), (std::pair<u16, u32>{3, 5}));
  EXPECT_EQ(first_live_push(m, u16{4}, after_nobody), (std::pair<u16, u32>{4, 4}));
  EXPECT_EQ(first_live_push(m, u16{2}, after_nobody), (std::pair<u16, u32>{3, 5}));
  m.players[3].alive = false;
  EXPECT_EQ(first_live_push(m, std::nullopt, after_nobody), (std::pair<u16, u32>{4, 4}));
}

// A chapter cutscene's shot eases the camera from its start distance to its
// end over its length (smoothstep), on the shots' point at its ground height,
// facing north; a shot without a camera or a start leaves the camera alone.
TEST(CutsceneCamera, TheShotEasesTheDistanceOverItsLength) {
  const auto ground = [](f32 x, f32 z) { return render::Vec3{x, 7.0f, z}; };
  const f32 whole = render::fit_camera(400, 200).distance;
  CutsceneState state{.shots = {CutsceneShot{.seconds = 4, .from = CutsceneDistance{false, 100}, .to = {true, 0}},
                                CutsceneShot{.no_camera = true, .seconds = 2, .from = CutsceneDistance{false, 50}},
                                CutsceneShot{.seconds = 2, .to = {false, 60}},
                                CutsceneShot{.seconds = 0, .from = CutsceneDistance{false, 80}, .to = {false, 20}}},
                      .x = 30,
                      .z = 40};
  const struct {
    usize shot;
    f64 elapsed;
    std::optional<f32> distance;  // none: the camera left alone
  } cases[] = {
      {0, 0.0, 100.0f},                                 // the first instant: the start distance
      {0, 2.0, 100.0f + 0.5f * (whole - 100.0f)},       // halfway: s = 0.5
      {0, 1.0, 100.0f + 0.15625f * (whole - 100.0f)},   // a quarter: s = 0.25² × 2.5
      {0, 9.0, whole},                                  // at or after its length: the end
      {1, 1.0, std::nullopt},                           // no camera
      {2, 1.0, std::nullopt},                           // no start distance
      {3, 0.0, 20.0f},                                  // a shot of no length: its end at once
      {4, 0.0, std::nullopt},                           // past the last shot
  };
  for (const auto& c : cases) {
    render::Camera camera{.target = {1, 2, 3}, .distance = 500, .yaw = 1.5f};
    state.current = c.shot;
    state.elapsed = c.elapsed;
    const bool placed = cutscene_camera(camera, ground, 400, 200, state);
    EXPECT_EQ(placed, c.distance.has_value()) << c.shot << " at " << c.elapsed;
    if (!c.distance) {
      EXPECT_EQ(camera.distance, 500.0f);
      EXPECT_EQ(camera.yaw, 1.5f);
      continue;
    }
    EXPECT_NEAR(camera.distance, *c.distance, 1e-3f) << c.shot << " at " << c.elapsed;
    EXPECT_EQ(camera.target, (render::Vec3{30, 7, 40}));
    EXPECT_EQ(camera.yaw, 0.0f);
  }
}

TEST(LargestResearchFactor, ByProjectAndByte) {
  const std::vector<u8> projects{1, 2, 3, 4, 5, 6};
  struct Case {
    const char* name;
    std::vector<u8> projects;
    u8 byte;
    Fraction start, want;
  };
  const Case cases[] = {
      {"project 6 with the byte 9", projects, 9, {1, 1}, {3, 1}},
      {"project 6 with the byte 4", projects, 4, {1, 1}, {3, 1}},
      {"no byte that lifts project 6", projects, 0, {1, 1}, {1, 1}},
      {"9/10 is larger than 1/2", {4}, 0, {1, 2}, {9, 10}},
      {"an equal factor keeps the start's form", {1}, 0, {2, 2}, {2, 2}},
      {"no projects: the start", {}, 9, {7, 2}, {7, 2}},
      {"a start too large for 64-bit products", {6}, 9, {u64{1} << 62, 3}, {u64{1} << 62, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(largest_research_factor(c.projects, c.byte, c.start), c.want) << c.name;
}

// The showcase's one human on its made-up map, spawned nowhere.
sim::Match showcase_match() {
  auto map = sim::build_tile_map("showcase", SHOWCASE_WIDTH, SHOWCASE_HEIGHT, showcase_terrain(), {});
  EXPECT_TRUE(map);
  auto m = sim::build_match(std::make_shared<const sim::TileMap>(std::move(*map)), showcase_settings());
  EXPECT_TRUE(m);
  return std::move(*m);
}

TEST(Showcase, TheMapsOceanRimLandBlocksAndShore) {
  const std::vector<u8> t = showcase_terrain();
  ASSERT_EQ(t.size(), usize{SHOWCASE_WIDTH} * SHOWCASE_HEIGHT);
  const auto at = [&](u32 x, u32 y) { return t[x + y * SHOWCASE_WIDTH]; };
  EXPECT_EQ(at(0, 0), 0x2A);
  EXPECT_EQ(at(3, 50), 0x2A);
  EXPECT_EQ(at(100, 104), 0x2A);
  EXPECT_EQ(at(4, 4), 0x80 + 0x40 + 3);     // the corner of the land, a shore tile
  EXPECT_EQ(at(30, 40), 0x80 + 3 + 2);      // block (1, 1): height 5, inland
  EXPECT_EQ(at(225, 103), 0x80 + 0x40 + 3 + (9 + 3) % 3);
}

TEST(Showcase, ClaimsLandOnlyAndBuildsToTheLevelItReaches) {
  sim::Match m = showcase_match();
  // A disc over the shore: the land within the radius is the realm's, the sea stays.
  claim_disc(*m.map, 6 + 6 * SHOWCASE_WIDTH, 3, m);
  EXPECT_EQ(m.tile_owner[6 + 6 * SHOWCASE_WIDTH], 1);
  EXPECT_EQ(m.tile_owner[9 + 6 * SHOWCASE_WIDTH], 1);
  EXPECT_EQ(m.tile_owner[10 + 6 * SHOWCASE_WIDTH], 0);  // beyond the radius
  EXPECT_EQ(m.tile_owner[3 + 6 * SHOWCASE_WIDTH], 0);   // the sea
  EXPECT_EQ(m.tile_owner[9 + 9 * SHOWCASE_WIDTH], 0);   // off the disc's circle
  claim_disc(*m.map, 172 + 24 * SHOWCASE_WIDTH, 8, m);
  claim_disc(*m.map, 40 + 50 * SHOWCASE_WIDTH, 8, m);

  std::vector<std::string> lines;
  const auto out = [&](std::string_view line) { lines.emplace_back(line); };
  std::vector<ShowcaseLabel> labels;
  const u32 before = m.tick;
  place_showcase_structure(m, sim::UnitKind::City, 172, 24, 10, labels, out);
  EXPECT_EQ(m.tick, before + 11);  // a build tick a level, one more after
  place_showcase_structure(m, sim::UnitKind::City, -1, 24, 3, labels, out);  // off the map: nothing
  EXPECT_EQ(m.tick, before + 11);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "  placed City at (172,24): wanted 10, got 10");
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0], (ShowcaseLabel{10, 172.5f, 24.5f, sim::UnitKind::City}));
  // A port inland is refused on every order and stands nowhere: no label.
  lines.clear();
  place_showcase_structure(m, sim::UnitKind::Port, 40, 50, 2, labels, out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("  Port at (40,50) level 2: refused [\"")) << lines[0];
  EXPECT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels_within({{1, 139.5f, 0, sim::UnitKind::City}, {2, 140.5f, 0, sim::UnitKind::City},
                           {3, 180.0f, 0, sim::UnitKind::City}, {4, 180.5f, 0, sim::UnitKind::City}},
                          140, 180),
            (std::vector<ShowcaseLabel>{{2, 140.5f, 0, sim::UnitKind::City}, {3, 180.0f, 0, sim::UnitKind::City}}));
}

// The overlay's texts over the showcase's cities: the caption for the
// quality, then one label per structure that projects, none for one behind the
// camera.
class ShowcaseOverlay : public render::test::GpuTest {
 protected:
  std::vector<std::string> texts(bool high, std::span<const ShowcaseLabel> labels) {
    auto session = new_match_session(render::create_renderer(gpu_, render::gpu::TextureFormat::Rgba8UnormSrgb),
                                     showcase_match(), std::nullopt);
    render::Camera camera = render::fit_camera(SHOWCASE_WIDTH, SHOWCASE_HEIGHT);
    camera.target = {112, 0, 26};
    camera.distance = 84;
    camera.pitch = 1.28f;
    std::vector<std::string> found;
    ui::HeadlessRunner runner({800, 450});
    runner.run([&](ui::Context& ctx) {
      showcase_labels(ctx, high, labels, *session, camera, 800, 450);
      for (const ui::ClippedShape& c :
           ctx.graphics().list(ui::LayerId{ui::Order::Foreground, ui::Id::make("showcase labels")}))
        if (const auto* t = std::get_if<ui::TextShape>(&c.shape)) found.push_back(t->galley->text());
    });
    return found;
  }
};

TEST_F(ShowcaseOverlay, TheCaptionAndALabelUnderEveryStructureInSight) {
  EXPECT_EQ(texts(false, {}), std::vector<std::string>{"GRAPHICS: LOW"});
  const ShowcaseLabel labels[] = {{8, 148.5f, 24.5f, sim::UnitKind::City},
                                  {3, 112.5f, 400.5f, sim::UnitKind::SamLauncher},  // behind the camera
                                  {6, 114.5f, 30.5f, sim::UnitKind::DefensePost}};
  EXPECT_EQ(texts(true, labels),
            (std::vector<std::string>{"GRAPHICS: HIGH", "City · level 8", "Defense Post · level 6"}));
}

// The showcase's and the capture run's session: realm 1 is the local realm
// only when the settings seat a human; a roster the map cannot hold is refused.
class BuiltSession : public render::test::GpuTest {};

TEST_F(BuiltSession, TheLocalRealmFollowsTheSeatedHumans) {
  const auto map = [] {
    auto m = sim::build_tile_map("showcase", SHOWCASE_WIDTH, SHOWCASE_HEIGHT, showcase_terrain(), {});
    EXPECT_TRUE(m);
    return std::make_shared<const sim::TileMap>(std::move(*m));
  }();
  struct Case {
    const char* name;
    std::vector<std::string> humans;
    u32 bots;
    std::optional<std::optional<u16>> local;  // none: refused
  };
  const Case cases[] = {
      {"one human", {"Showcase"}, 0, std::optional<u16>(1)},
      {"no human", {}, 2, std::optional<u16>()},
      {"more bots than realms", {"Showcase"}, 100000, std::nullopt},
  };
  for (const Case& c : cases) {
    sim::Settings settings = showcase_settings();
    settings.humans = c.humans;
    settings.bots = c.bots;
    auto session = build_match_session(gpu_, render::gpu::TextureFormat::Rgba8UnormSrgb, map, settings);
    ASSERT_EQ(session.has_value(), c.local.has_value()) << c.name;
    if (!session) continue;
    EXPECT_EQ((*session)->local_realm, *c.local) << c.name;
  }
}

}  // namespace
}  // namespace wq::app
