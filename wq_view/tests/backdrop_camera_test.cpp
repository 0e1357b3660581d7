// The backdrop's camera, its shot framing, the overlay, the render frame and a
// capture's entry points: the drift, the cut, the yaw blend, the chase, the
// inner frame, the scene camera's framing and crop; place_shot_box's search;
// the caption queue, the card under a panel, a bomb's halos and burst, Off; the
// render frame's uploads, scale caps and tick on a real renderer; the capture line.
#include "wq_view/backdrop/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "wq_render/capture.h"
#include "wq_render/heightfield.h"
#include "wq_render/renderer.h"
#include "wq_render/testing/gl_test_context.h"
#include "wq_render/testing/gpu_test_util.h"
#include "wq_view/backdrop/capture.h"
#include "wq_view/backdrop/render_frame.h"
#include "wq_view/camera_gesture.h"
#include "wq_view/backdrop/framing.h"
#include "wq_view/backdrop/incoming_shot.h"
#include "wq_view/backdrop/overlay.h"
#include "wq_view/tests/backdrop_fixtures.h"

namespace wq::view::backdrop {
namespace {

namespace fs = std::filesystem;
const fs::path CAMERA_MAPS = fs::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() / "assets" / "maps";
constexpr f32 FULL_TURN = 2 * std::numbers::pi_v<f32>;

// A quiet 480 × 400 world of four realms and nothing happening.
BackdropWorld still_world() {
  BackdropWorld w = test::blank_world(480, 400, LAND);
  test::give(w, 0, 0, 240, 200, 1);
  test::give(w, 240, 0, 480, 200, 2);
  test::give(w, 0, 200, 240, 400, 3);
  test::give(w, 240, 200, 480, 400, 4);
  return w;
}

TEST(BackdropCamera, DriftCutBlendAndChase) {
  // No shot, no beat, no front: a drift about the scene's focus, 110 s and 170 s.
  const BackdropWorld w = still_world();
  const Point focus = backdrop_scene(0).focus;
  for (const f32 t : {0.0f, 27.5f, 42.5f}) {
    CameraState c;
    camera_director(c, w, t, 0, false);
    EXPECT_NEAR(c.look.x, focus.x + 30 * std::sin(FULL_TURN * t / 110), 1e-3f) << t;
    EXPECT_NEAR(c.look.y, focus.y + 20 * std::sin(FULL_TURN * t / 170), 1e-3f) << t;
  }
  // The look point never leaves the inner frame.
  BackdropWorld corner = w;
  corner.stage.events.push_back({4, 1, 0, 10, FightersBeat{{5, 5}, {1, 0}, 1}});
  CameraState c;
  camera_director(c, corner, 1, 0, false);
  EXPECT_EQ(c.look, (Point{100, 80}));

  // A cut holds for 0.25 s, then jumps without easing.
  BackdropWorld cut = w;
  CameraState k;
  camera_director(k, cut, 0, 0, false);
  cut.stage.shot.subject_kind = 0;
  cut.stage.shot.subject_id = std::bit_cast<u32>(300.0f);
  cut.stage.shot.subject_y = 300;
  cut.stage.shot.kind = 0;
  cut.stage.shot.serial = 5;
  cut.stage.shot.start = 10;
  cut.stage.shot.duration = 12;
  cut.stage.shot.cut = true;
  const Point before = k.look;
  camera_director(k, cut, 10.1f, 0.1f, false);
  EXPECT_EQ(k.look, before);
  camera_director(k, cut, 10.3f, 0.1f, false);
  EXPECT_NE(k.look, before);
  EXPECT_EQ(k.velocity, (Point{0, 0}));
  EXPECT_EQ(k.cut_id, 5u);

  // A shot change eases the yaw over 2 s, the short way round: from 2π + 0.5
  // toward an establishing shot's yaw 0 it turns back by 0.5, not forward by 2π − 0.5.
  CameraState y;
  y.started = true;
  y.from.yaw = FULL_TURN + 0.5f;
  y.current.yaw = y.from.yaw;
  y.shot_id = 1;
  BackdropWorld yawed = w;
  yawed.stage.shot = {0, std::bit_cast<u32>(240.0f), 230, 1, 0, 12, {240, 230}, false, false, 0, 255, 0, 1, 2};
  y.blend_start = 0;
  camera_director(y, yawed, 1, 0, false);  // half way: s = 0.5
  EXPECT_NEAR(y.current.yaw, FULL_TURN + 0.25f, 1e-4f);
  camera_director(y, yawed, 2, 0, false);
  EXPECT_NEAR(y.current.yaw, FULL_TURN, 1e-4f);

  // A bomb launch makes the look point chase at up to 30 tiles a second.
  BackdropWorld bomb = w;
  bomb.stage.events.push_back({0, 1, 0, 12, BombBeat{{100, 100}, {400, 300}, {410, 300}, 5, 0, 1, 2, false}});
  CameraState chase;
  camera_director(chase, bomb, 0, 0, false);
  chase.look = {100, 100};
  for (int i = 0; i < 20; ++i) {
    camera_director(chase, bomb, 1 + 0.1f * i, 0.1f, false);
    EXPECT_LE(std::hypot(chase.velocity.x, chase.velocity.y), 30.0f + 1e-3f);
  }
  EXPECT_GT(std::hypot(chase.velocity.x, chase.velocity.y), 12.0f) << "faster than the normal limit";
}

TEST(BackdropCamera, SceneCameraFramesAndStaysInTheCrop) {
  const BackdropWorld w = still_world();
  CameraState c;
  c.look = {240, 200};
  // The look point appears at the framing point.
  const render::Camera cam = backdrop_camera(c, w, 0, 72, CameraFraming{1600, 900, 1100, 500});
  const auto p = render::project_to_screen(cam, 1600, 900, {240, 0, 200});
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->x, 1100, 40);
  EXPECT_NEAR(p->y, 500, 40);
  EXPECT_GE(cam.pitch, 0.72f);
  EXPECT_LE(cam.pitch, 0.95f);
  EXPECT_GE(cam.distance, 40.0f);
  // Near the left edge the view moves right until its footprint starts at x = 1.
  c.look = {10, 200};
  const render::Camera edge = backdrop_camera(c, w, 0, 72, std::nullopt);
  EXPECT_GT(edge.target.x, 10.0f);
  EXPECT_EQ(layout_distance(0), 72.0f);
  EXPECT_EQ(layout_distance(1), 60.0f);
  EXPECT_EQ(layout_distance(2), 66.0f);
}

// The footprint of the unframed scene camera (1600 × 900) on the ground: x and
// z ranges of the rays through the screen's corners.
std::array<f32, 4> scene_footprint(const render::Camera& cam) {
  const std::array<ScreenXY, 4> corners{{{0, 0}, {1600, 0}, {0, 900}, {1600, 900}}};
  const auto g = screen_points_to_ground(corners, cam, 1600, 900);
  std::array<f32, 4> out{g[0].x, g[0].x, g[0].z, g[0].z};
  for (const render::GroundPoint& p : g) {
    out[0] = std::min(out[0], p.x);
    out[1] = std::max(out[1], p.x);
    out[2] = std::min(out[2], p.z);
    out[3] = std::max(out[3], p.z);
  }
  return out;
}

TEST(BackdropCamera, AViewWiderThanTheCropIsCentredAndAnOverhangEndsAtOne) {
  CameraState c;
  c.look = {3, 3};
  const BackdropWorld small = test::blank_world(40, 40, LAND);
  const auto [x0, x1, z0, z1] = scene_footprint(backdrop_camera(c, small, 0, 72, std::nullopt));
  ASSERT_GT(x1 - x0, 38.0f) << "the footprint is wider than the 40-tile crop";
  EXPECT_NEAR((x0 + x1) / 2, 20.0f, 0.05f);
  EXPECT_NEAR((z0 + z1) / 2, 20.0f, 0.05f);
  c.look = {10, 200};
  const auto [left, right, near, far] = scene_footprint(backdrop_camera(c, still_world(), 0, 72, std::nullopt));
  ASSERT_LT(right - left, 478.0f);
  EXPECT_NEAR(left, 1.0f, 0.05f) << "moved right until its left edge is at x = 1";
}

// The render frame on a real renderer (Mesa): the map reaches the GPU once in
// full, then only the dirty rectangle; a forced upload sends it all again.
// Seen at known pixels: the middle of a block whose owner changes.
class BackdropRenderFrame : public render::test::GpuTest {
 protected:
  static constexpr u32 W = 192, H = 108;
  render::test::Picture draw(render::Renderer& r, const BackdropFrame& f) {
    render::CaptureTarget t = render::capture_target(device(), W, H);
    render::gpu::CommandEncoder encoder = device().create_command_encoder("backdrop frame");
    r.render_scene(encoder, {t.color_view, t.depth_view, W, H}, {f.camera, f.seconds, f.tick, f.sun_dir});
    render::test::submit(gpu_, encoder);
    return render::test::read_texture(gpu_, t.color);
  }
  // A Ready backdrop over a 40 × 40 world: realm 1 red on the left, realm 2 blue on the right.
  static Backdrop ready() {
    Backdrop b;
    b.world = std::make_unique<BackdropWorld>(test::blank_world(40, 40, LAND));
    test::give(*b.world, 0, 0, 20, 40, 1);
    test::give(*b.world, 20, 0, 40, 40, 2);
    b.world->realm(1).colour = {0.95f, 0.1f, 0.1f};
    b.world->realm(2).colour = {0.1f, 0.1f, 0.95f};
    b.state = SceneState::Ready;
    b.viewport = {static_cast<f32>(W), static_cast<f32>(H)};
    b.view = render::fit_camera(40, 40);
    return b;
  }
};

TEST_F(BackdropRenderFrame, OneFullUploadThenTheDirtyRectangleOnly) {
  render::Renderer r = render::create_renderer(gpu_, render::gpu::TextureFormat::Rgba8UnormSrgb);
  Backdrop none;
  EXPECT_FALSE(backdrop_render_frame(none, r, false)) << "nothing before a scene is ready";
  EXPECT_FALSE(r.map) << "and the renderer is not touched";

  Backdrop b = ready();
  BackdropWorld& w = *b.world;
  // Red or blue at the middle of the block of tiles 8..12 × 18..22 (realm 1's).
  auto blue_there = [&](bool force) {
    const std::optional<BackdropFrame> f = backdrop_render_frame(b, r, force);
    EXPECT_TRUE(f);
    if (!f) return false;
    const render::test::Picture p = draw(r, *f);
    const auto at = render::project_to_screen(f->camera, W, H, {10.5f, render::ground_height(r.map->heightfield, 10.5f, 20.5f), 20.5f});
    EXPECT_TRUE(at && at->x >= 0 && at->y >= 0 && at->x < W && at->y < H);
    if (!at) return false;
    const auto px = p.rgba(static_cast<u32>(at->x), static_cast<u32>(at->y));
    EXPECT_NE(px[0], px[2]) << "the realm's colour shows";
    return px[2] > px[0];
  };
  EXPECT_FALSE(blue_there(false)) << "the first frame sends the whole map: realm 1's red";
  EXPECT_TRUE(b.uploaded);
  EXPECT_FALSE(w.dirty.valid);

  auto hand_over = [&](u16 realm, bool mark_dirty) {
    test::give(w, 8, 18, 13, 23, realm);
    if (mark_dirty) w.dirty = DirtyRect{true, 8, 18, 13, 23};
  };
  hand_over(2, false);
  EXPECT_FALSE(blue_there(false)) << "no dirty rectangle: nothing is sent";
  hand_over(2, true);
  EXPECT_TRUE(blue_there(false)) << "the dirty rectangle is sent";
  EXPECT_FALSE(w.dirty.valid) << "and consumed";
  hand_over(1, false);
  EXPECT_FALSE(blue_there(true)) << "a forced upload sends the whole map again";
}

TEST_F(BackdropRenderFrame, WeakMachinesCapTheScaleAndLoseTheShadowsAndTheTick) {
  render::Renderer r = render::create_renderer(gpu_, render::gpu::TextureFormat::Rgba8UnormSrgb);
  Backdrop b = ready();
  struct Case {
    u8 machine;
    f32 scale, capped;
    bool shadows;
  };
  const Case cases[] = {
      {3, 0.7f, 0.4f, false}, {2, 0.7f, 0.6f, false}, {2, 0.5f, 0.5f, false},
      {3, 1.0f, 1.0f, true},  {0, 0.7f, 0.7f, true},  {1, 0.7f, 0.7f, true},
  };
  for (const Case& c : cases) {
    b.machine = c.machine;
    r.set_render_scale(c.scale);
    r.shadows = true;
    ASSERT_TRUE(backdrop_render_frame(b, r, false));
    EXPECT_FLOAT_EQ(r.render_scale, c.capped) << int(c.machine) << " at " << c.scale;
    EXPECT_EQ(r.shadows, c.shadows) << int(c.machine) << " at " << c.scale;
  }
  // The shaders' tick: the clock's (0 s gives 120 with the world at tick 30),
  // or the world's when it has stepped ahead of the clock.
  struct Tick {
    f32 seconds;
    u32 world_tick, tick;
  };
  for (const Tick t : {Tick{0, 30, 120}, Tick{0, 40, 140}, Tick{1, 30, 130}}) {
    b.world_time = t.seconds;
    b.world->tick = t.world_tick;
    const std::optional<BackdropFrame> f = backdrop_render_frame(b, r, false);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tick, t.tick) << t.seconds << " s, world tick " << t.world_tick;
    EXPECT_EQ(f->seconds, t.seconds);
  }
  // The layout's stage sizes: class 1 gives models 1.7 tiles large and rings 3 pixels wide.
  const StageParams one = stage_params(1, 2, false);
  EXPECT_FLOAT_EQ(one.size, 1.7f);
  EXPECT_FLOAT_EQ(one.pixel, 6.0f);
}

TEST(BackdropFraming, PlaceShotBox) {
  const ScreenRect free{0, 0, 1600, 900};
  const std::vector<ScreenRect> panel{{0, 0, 900, 900}};
  const ScreenRect box{-100, -60, 100, 60};
  // The worked example: the result is (1024, 450), and kept once it is the start.
  EXPECT_EQ(place_shot_box(free, panel, box, {800, 450}), (std::array<f32, 2>{1024, 450}));
  EXPECT_EQ(place_shot_box(free, panel, box, {1024, 450}), (std::array<f32, 2>{1024, 450}));
  EXPECT_EQ(place_shot_box(free, panel, box, {1200.5f, 300.25f}), (std::array<f32, 2>{1200.5f, 300.25f}));
  // No panels: the centre when the start leaves the free rectangle.
  EXPECT_EQ(place_shot_box(free, {}, box, {5, 5}), (std::array<f32, 2>{800, 450}));
  // A box larger than the free rectangle fits nowhere: the least costly, the centre here.
  EXPECT_EQ(place_shot_box({0, 0, 300, 200}, {}, {-400, -400, 400, 400}, {10, 10}), (std::array<f32, 2>{150, 100}));
  // A free rectangle under 64 points wide has only the centre column.
  const std::array<f32, 2> narrow = place_shot_box({0, 0, 60, 900}, {{0, 300, 60, 600}}, {-10, -10, 10, 10}, {30, 450});
  EXPECT_EQ(narrow[0], 30.0f);
  EXPECT_NE(narrow[1], 450.0f);
  // A free rectangle of negative size: the centre.
  EXPECT_EQ(place_shot_box({100, 100, 50, 50}, {}, box, {0, 0}), (std::array<f32, 2>{75, 75}));
}

TEST(BackdropFraming, FocusPoints) {
  BackdropWorld w = still_world();
  Shot none;
  EXPECT_TRUE(shot_focus_points(none, w, 0).empty()) << "no shot, no focus";
  w.input = {1, {200, 150}, 60};
  EXPECT_EQ(shot_focus_points(none, w, 0), (std::vector<Point>{{200, 150}}));
  // A push on an attack with no front-line units of its attacker: its centre only.
  Attack a;
  a.id = 4;
  a.attacker = 1;
  a.centre = {239, 100};
  FrontUnit gun;
  gun.realm = 1;
  gun.group = 1;
  gun.pos = gun.prev_pos = {230, 100};
  a.units = {gun};
  w.attacks = {a};
  Shot push;
  push.subject_kind = 1;
  push.subject_id = 4;
  push.kind = 1;
  EXPECT_EQ(shot_focus_points(push, w, 0), (std::vector<Point>{{239, 100}}));
  // Units of its front line frame both ends, when within 16 tiles.
  for (u32 i = 0; i < 10; ++i) {
    FrontUnit u;
    u.id = 10 + i;
    u.realm = 1;
    u.lateral = static_cast<f32>(i) * 3;
    u.pos = u.prev_pos = {235, 90.0f + 3 * static_cast<f32>(i)};
    w.attacks[0].units.push_back(u);
  }
  const std::vector<Point> framed = shot_focus_points(push, w, 0);
  EXPECT_EQ(framed.size(), 2u) << "the far end lies beyond 16 tiles";
}

TEST(BackdropOverlay, CaptionsCardsBombsAndOff) {
  Backdrop b = backdrop_new("/nowhere", game::BackdropMode::Live, 0, 1);
  install_world(b, still_world(), 0);
  b.drawn = true;
  b.fade_in = 1;
  BackdropWorld& w = *b.world;
  // Three captions due at once, a fourth while they wait.
  for (u32 i = 0; i < 3; ++i) w.stage.captions.push_back({{{"c" + std::to_string(i), 0}}, 1.0f, 100 + i});
  w.stage.captions.push_back({{{"c3", 0}}, 2.0f, 103});
  const struct {
    f32 t;
    const char* text;
  } queue[] = {{1.5f, "c0"}, {7.3f, "c2"}, {13.5f, "c3"}, {20.0f, ""}};
  for (const auto& q : queue) {
    b.world_time = q.t;
    const BackdropOverlay o = backdrop_frame(b);
    EXPECT_EQ(o.caption ? o.caption->pieces[0].text : "", q.text) << q.t;
  }
  // A caption whose card lies under a panel never shows.
  w.stage.captions = {{{{"hidden", 0}}, 1.0f, 200}};
  b.cards_offscreen = {200};
  b.world_time = 2;
  EXPECT_FALSE(backdrop_frame(b).caption);
  // An intercepted bomb: the red halo grows, the burst shows for 1.6 s.
  b.cards_offscreen.clear();
  w.stage.captions.clear();
  w.stage.events = {{0, 1, 0, 20, BombBeat{{100, 100}, {240, 200}, {250, 200}, 10, 0, 1, 2, true}}};
  const auto reds = [](const BackdropOverlay& o) {
    return std::count_if(o.halos.begin(), o.halos.end(), [](const Halo& h) { return h.colour == std::array<u8, 3>{255, 92, 92}; });
  };
  b.world_time = 12;
  BackdropOverlay o = backdrop_frame(b);
  EXPECT_EQ(reds(o), 1);
  EXPECT_TRUE(o.bursts.empty());
  b.world_time = 14.5f;
  o = backdrop_frame(b);
  ASSERT_EQ(o.bursts.size(), 1u);
  EXPECT_NEAR(o.bursts[0].age, 0.7f, 1e-4f);
  EXPECT_EQ(std::count_if(o.halos.begin(), o.halos.end(), [](const Halo& h) { return h.colour == std::array<u8, 3>{94, 227, 111}; }), 1);
  b.world_time = 15.5f;
  EXPECT_TRUE(backdrop_frame(b).bursts.empty());
  EXPECT_EQ(o.title, "THE GULF OF CORINTH");
  EXPECT_GT(o.scene_alpha, 0.99f);
  // Off: the menus' own ground.
  backdrop_set_mode(b, game::BackdropMode::Off);
  const BackdropOverlay off = backdrop_frame(b);
  EXPECT_TRUE(off.own_ground);
  EXPECT_TRUE(off.halos.empty());
  EXPECT_EQ(off.title, "");
}

// A cut dims the scene to nothing over the quarter second before the camera jumps and
// brings it back over the 0.35 s after; a shot that is no cut leaves it whole.
TEST(BackdropOverlay, ACutDipsTheSceneAroundTheJump) {
  Backdrop b = backdrop_new("/nowhere", game::BackdropMode::Live, 0, 1);
  install_world(b, still_world(), 0);
  b.drawn = true;
  b.fade_in = 1;
  Shot& shot = b.world->stage.shot;
  shot.start = 10;
  const struct {
    bool cut;
    f32 since;
    f32 alpha;
  } rows[] = {{true, -0.1f, 1},    {true, 0, 1},       {true, 0.125f, 0.5f}, {true, 0.2f, 0.2f},
              {true, 0.25f, 0},    {true, 0.425f, 0.5f}, {true, 0.6f, 1},    {true, 3, 1},
              {false, 0.125f, 1},  {false, 0.25f, 1}};
  for (const auto& r : rows) {
    shot.cut = r.cut;
    b.world_time = shot.start + r.since;
    EXPECT_NEAR(backdrop_frame(b).scene_alpha, r.alpha, 1e-5f) << (r.cut ? "cut, " : "no cut, ") << r.since << " s in";
  }
}

TEST(BackdropLaunchShot, OnlyKindOneAddsItsRocketAndShake) {
  render::Camera camera;
  camera.target = {200, 0, 150};
  camera.distance = 80;
  camera.pitch = 0.84f;
  const struct {
    u32 kind;
    f32 seconds;
    bool drawn;
  } rows[] = {{0, 1.0f, false}, {1, 1.0f, true}, {1, 1.65f, true}, {2, 1.0f, false}, {7, 1.65f, false}};
  for (const auto& r : rows) {
    std::vector<render::Instance> got, want;
    const render::Camera c = launch_shot(r.kind, r.seconds, 1.5f, camera, got);
    const render::Camera expected = backdrop_incoming_shot(camera, r.seconds, 1.5f, want);
    if (r.drawn) {
      EXPECT_FALSE(got.empty()) << r.kind << " at " << r.seconds;
      EXPECT_EQ(got.size(), want.size()) << r.kind << " at " << r.seconds;
      EXPECT_EQ(c.target.x, expected.target.x) << r.kind << " at " << r.seconds;
      EXPECT_EQ(c.target.z, expected.target.z) << r.kind << " at " << r.seconds;
    } else {
      EXPECT_TRUE(got.empty()) << r.kind;
      EXPECT_EQ(c.target.x, camera.target.x) << r.kind;
      EXPECT_EQ(c.target.z, camera.target.z) << r.kind;
    }
  }
}

TEST(BackdropOverlay, RealmWordsAndHalosTakeTheRealmsBytesTowardWhite) {
  Backdrop b = backdrop_new("/nowhere", game::BackdropMode::Live, 0, 1);
  install_world(b, still_world(), 0);
  BackdropWorld& w = *b.world;
  // 100.4 rounds to the byte 100 before the blend: 100 + 0.45 x 155 = 169.75 -> 170
  // (blending the unrounded value would give 171).
  w.realm(1).colour = {100.4f / 255.0f, 0.0f, 1.0f};
  w.realm(4).colour = {0.5f, 0.25f, 0.75f};
  w.stage.captions = {{{{"neutral ", 0}, {"one ", 1}, {"beyond", 7}}, 0.0f, 300}};
  b.markers = {RealmMarker{true, 0, {10, 10}}, RealmMarker{false, 2, {0, 0}}};
  b.world_time = 1;
  const BackdropOverlay o = backdrop_frame(b);
  ASSERT_TRUE(o.caption);
  const struct {
    usize piece;
    std::array<u8, 4> colour;
  } rows[] = {{0, {242, 244, 248, 255}}, {1, {170, 115, 255, 255}}, {2, {185, 150, 220, 255}}};
  ASSERT_EQ(o.caption->pieces.size(), 3u);
  for (const auto& r : rows) EXPECT_EQ(o.caption->pieces[r.piece].colour, r.colour) << r.piece;
  ASSERT_FALSE(o.halos.empty());
  EXPECT_EQ(o.halos[0].colour, (std::array<u8, 3>{170, 115, 255})) << "a marker of realm 0 takes realm 1";
}

TEST(BackdropCapture, SameOptionsSameLine) {
  auto capture = [](game::BackdropMode mode) {
    Result<Backdrop> b = backdrop_for_capture(CAMERA_MAPS, mode, 0, 7, 0, 0, StagedBeatAt{3, 1, 24});
    EXPECT_TRUE(b) << b.error().chained();
    if (!b) return std::string();
    backdrop_advance_to(*b, 24);
    const std::string line = backdrop_capture_line(*b);
    backdrop_advance_to(*b, 10);  // an earlier second does nothing
    EXPECT_EQ(backdrop_capture_line(*b), line);
    return line;
  };
  const std::string line = capture(game::BackdropMode::Live);
  EXPECT_EQ(capture(game::BackdropMode::Live), line);
  EXPECT_EQ(line.rfind("backdrop: THE GULF OF CORINTH seed 7 at 24.0 s (Live), camera at (", 0), 0u) << line;
  EXPECT_NE(line.find(" fronts, "), std::string::npos);
  EXPECT_EQ(capture(game::BackdropMode::Off), "backdrop: Off");
}

}  // namespace
}  // namespace wq::view::backdrop
