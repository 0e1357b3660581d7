// A staged air war drawn offscreen through the view's real steps: realm 1's
// Atom bomb flies west over the island at realm 2's land, realm 2's SAM launcher
// fires at it and the bomb is destroyed in the air; a Fighter wing of each realm
// patrols nearby. The ticks' events are staged and the view clock runs in 0.1 s
// frames; two moments are captured: the interceptor climbing, and its burst.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game_fixtures.h"
#include "gl_test_context.h"
#include "gpu_test_util.h"
#include "instance_lists.h"
#include "wq_app/view/instances.h"
#include "wq_render/camera.h"
#include "wq_render/capture.h"
#include "wq_sim/game/match.h"

namespace wq::app {
namespace {

using render::Instance;
using render::Mesh;
using sim::UnitKind;
using sim::testing::hand_built_match;
using testing::all_of;
using testing::count_of;

constexpr u32 W = 96, H = 64;
constexpr u32 ROW = 32;
constexpr u32 SAM = ROW * W + 50, TARGET = ROW * W + 30, SILO = ROW * W + 70;
constexpr u32 PW = 1280, PH = 800;

u32 place(sim::Match& m, UnitKind kind, u32 tile, u16 owner, sim::UnitData data) {
  sim::Unit u;
  u.kind = kind;
  u.tile = tile;
  u.owner = owner;
  u.index = static_cast<u32>(m.units.size());
  u.data = std::move(data);
  m.units.push_back(std::move(u));
  if (sim::is_tile_linked_kind(kind)) m.tile_unit[tile] = static_cast<u32>(m.units.size());
  return static_cast<u32>(m.units.size() - 1);
}

class AirWarTest : public render::test::GpuTest {
 protected:
  struct War {
    sim::Match m = hand_built_match(W, H, 2);
    u32 sam = 0, nuke = 0;
    f32 now = 10;
  };
  static War staged() {
    War w;
    w.m.tick = 200;
    for (u32 t = 0; t < W * H; ++t) w.m.tile_owner[t] = t % W < 60 ? 2 : 1;
    w.sam = place(w.m, UnitKind::SamLauncher, SAM, 2, sim::UnitData::Structure{});
    w.nuke = place(w.m, UnitKind::Nuke, ROW * W + 62, 1,
                   sim::UnitData::Nuke{.x = 62.5, .y = 32.5, .target = TARGET, .target_owner = 2, .from = SILO,
                                       .launch_at = 150, .rolled = {w.sam}});
    place(w.m, UnitKind::Fighter, ROW * W + 40, 2,
          sim::UnitData::Fighter{.home = SAM, .x = 40.5, .y = 24.5, .planes = 4, .tx = 40.5, .ty = 24.5});
    place(w.m, UnitKind::Fighter, ROW * W + 75, 1,
          sim::UnitData::Fighter{.home = SILO, .x = 75.5, .y = 42.5, .planes = 4, .tx = 75.5, .ty = 42.5});
    return w;
  }
  View view_of(const sim::Match& m) {
    View v = new_view(render::create_renderer(gpu_, render::gpu::TextureFormat::Rgba8UnormSrgb), m);
    v.unit_scale = 1.6f;
    v.detailed_models = false;
    v.graphics.trails = 0;
    return v;
  }
  // One frame: the tick's events taken in, then the world drawn.
  static void frame(War& w, View& v, const std::vector<sim::Event>& events, f32 distance) {
    w.now += 0.1f;
    ++w.m.tick;
    advance_view(v, w.m, w.now, events, false, {}, {});
    update_fronts_view(v, w.m, w.now, distance, 0.0f);
  }
  // The story up to the capture moments: the shot fired, the climb, the kill, the burst.
  static void fire(War& w, View& v, f32 distance) {
    frame(w, v, {}, distance);
    frame(w, v,
          {sim::events::SamFired{.tile = SAM, .owner = 2, .target_owner = 1, .x = 62.5, .y = 32.5, .hit = true,
                                 .aim = sim::SamAim::Nuke{sim::NukeKind::Atom}, .ticks = 10}},
          distance);
    for (u32 i = 0; i < 5; ++i) frame(w, v, {}, distance);
  }
  static void kill(War& w, View& v, f32 distance) {
    sim::Unit& n = w.m.units[w.nuke];
    n.alive = false;
    auto& data = *n.data.get_if<sim::UnitData::Nuke>();
    data.doomed_at = w.m.tick + 1;
    data.doomed_by = 2;
    frame(w, v, {sim::events::NukeIntercepted{.owner = 1, .by = 2, .tile = n.tile}}, distance);
    for (u32 i = 0; i < 5; ++i) frame(w, v, {}, distance);
  }
  render::test::Picture picture(View& v, const render::Camera& cam) {
    render::CaptureTarget t = render::capture_target(device(), PW, PH);
    render::gpu::CommandEncoder encoder = device().create_command_encoder("air war");
    render::FrameView fv;
    fv.camera = cam;
    fv.sun = {-0.4f, 0.8f, -0.45f};
    v.gpu().art_pixel_size = 0.0f;
    v.gpu().render_scene(encoder, {t.color_view, t.depth_view, t.width, t.height}, fv);
    render::test::submit(gpu_, encoder);
    return render::test::read_texture(gpu_, t.color);
  }
  // Pixels within `reach` of the point's projection that differ by more than 8 in a channel.
  static usize changed(const render::test::Picture& a, const render::test::Picture& b, const render::Camera& cam,
                       render::Vec3 at, int reach) {
    const auto s = render::project_to_screen(cam, PW, PH, at);
    if (!s) return 0;
    usize n = 0;
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx) {
        const int x = static_cast<int>(s->x) + dx, y = static_cast<int>(s->y) + dy;
        if (x < 0 || y < 0 || x >= static_cast<int>(PW) || y >= static_cast<int>(PH)) continue;
        const auto p = a.rgba(static_cast<u32>(x), static_cast<u32>(y)), q = b.rgba(static_cast<u32>(x), static_cast<u32>(y));
        for (usize c = 0; c < 3; ++c)
          if (std::abs(int{p[c]} - int{q[c]}) > 8) {
            ++n;
            break;
          }
      }
    return n;
  }
};

TEST_F(AirWarTest, TheInterceptorClimbsAtTheBombAndBurstsWhereItDies) {
  War w = staged();
  View v = view_of(w.m);
  // Framed a little wider and higher than the map: the bomb flies 20 to 30 tiles up.
  render::Camera cam = render::fit_camera(static_cast<f32>(W), static_cast<f32>(H));
  cam.target.y += 14;
  cam.distance *= 1.3f;
  const render::test::Picture ground = picture(v, cam);

  fire(w, v, cam.distance);
  ASSERT_EQ(v.intercepts.shots.size(), 1u);
  const InterceptShot& shot = v.intercepts.shots[0];
  EXPECT_EQ(shot.nuke, w.nuke);
  ASSERT_TRUE(shot.flight) << "the drawn bomb's flight was handed over";
  EXPECT_FALSE(shot.burst);
  EXPECT_EQ(count_of(v.instances, Mesh::Nuke), 1u);
  EXPECT_EQ(count_of(v.instances, Mesh::Fighter), 4u) << "a jet of two planes for each wing";
  const render::test::Picture climbing = picture(v, cam);
  render::test::save_picture(climbing, render::test::picture_dir("view") / "air_war_climb.png");
  const InterceptCurve curve = *intercept_curve(shot, w.now);
  const render::Vec3 head = bezier_point(curve, std::pow(std::clamp((w.now - shot.start) / shot.duration, 0.0f, 1.0f), 1.35f));
  EXPECT_GT(changed(ground, climbing, cam, head, 4), 3u) << "the interceptor's head";
  EXPECT_GT(changed(ground, climbing, cam, shot.launch, 6), 3u) << "the launcher and its rings";
  for (const Instance& jet : all_of(v.instances, Mesh::Fighter))
    EXPECT_GT(changed(ground, climbing, cam, jet.position, 5), 3u) << "a jet at " << jet.position.x;

  kill(w, v, cam.distance);
  ASSERT_EQ(v.intercepts.shots.size(), 1u);
  EXPECT_EQ(shot.confirmed, 1);
  ASSERT_TRUE(shot.settled);
  ASSERT_TRUE(shot.burst);
  EXPECT_EQ(count_of(v.instances, Mesh::Nuke), 2u) << "its two halves fall";
  ASSERT_EQ(v.strike_flashes.size(), 1u);
  EXPECT_EQ(v.strike_flashes[0].relation, 2) << "no viewer";
  const render::test::Picture burst = picture(v, cam);
  render::test::save_picture(burst, render::test::picture_dir("view") / "air_war_burst.png");
  EXPECT_GT(changed(ground, burst, cam, shot.burst->point, 6), 20u) << "the burst";
}

TEST_F(AirWarTest, TheSameStoryTwiceDrawsTheSameInstances) {
  std::vector<Instance> lists[2];
  for (std::vector<Instance>& list : lists) {
    War w = staged();
    View v = view_of(w.m);
    fire(w, v, 120);
    kill(w, v, 120);
    list = v.instances;
  }
  ASSERT_EQ(lists[0].size(), lists[1].size());
  EXPECT_EQ(std::memcmp(lists[0].data(), lists[1].data(), lists[0].size() * sizeof(Instance)), 0);
}

}  // namespace
}  // namespace wq::app
