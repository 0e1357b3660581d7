// The minimap: a point's place on it and back, the footprint's clip, its
// picture and marks read at known pixels of the software rasteriser, and the
// clicks and drags that move the camera, over the staged 300 x 100 match.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "wq_hud/frame/run.h"
#include "wq_hud/panels/minimap.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/testing/ui_raster.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {
namespace {

namespace ha = hud_action;

// The minimap's rectangle in the tests: 300 x 100 points for the 300 x 100 map.
const ui::Rect RECT = ui::Rect::from_min_size({50, 40}, {300, 100});

TEST(MinimapPoints, AScreenPointToTheMapAndBack) {
  struct Case {
    ui::Pos2 at;
    std::pair<f32, f32> map;
  };
  const Case cases[] = {
      {{50, 40}, {0, 0}},          {{350, 140}, {300, 100}}, {{200, 90}, {150, 50}},
      {{0, 0}, {0, 0}},            // outside: the nearest edge
      {{500, 90}, {300, 50}},      {{125, 300}, {75, 100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(minimap_map_point(RECT, c.at, 300, 100), c.map) << c.at.x << "," << c.at.y;
    const ui::Pos2 back = minimap_screen_point(RECT, c.map.first, c.map.second, 300, 100);
    EXPECT_EQ(back, (ui::Pos2{std::clamp(c.at.x, 50.0f, 350.0f), std::clamp(c.at.y, 40.0f, 140.0f)}));
  }
}

TEST(MinimapPoints, TheFootprintIsClippedToTheMap) {
  using P = std::pair<f32, f32>;
  struct Case {
    std::string_view name;
    std::vector<P> in;
    std::vector<P> out;
  };
  const Case cases[] = {
      {"inside", {{10, 10}, {20, 10}, {20, 20}, {10, 20}}, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}},
      {"over the left edge", {{-10, 10}, {20, 10}, {20, 20}, {-10, 20}}, {{0, 10}, {20, 10}, {20, 20}, {0, 20}}},
      {"over two edges", {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}, {{10, 0}, {10, 10}, {0, 10}, {0, 0}}},
      {"off the map", {{-30, 10}, {-20, 10}, {-20, 20}, {-30, 20}}, {}},
      {"touching a corner only", {{-10, -10}, {0, -10}, {0, 0}, {-10, 0}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(clip_polygon_to_map(c.in, 300, 100), c.out) << c.name;
}

class MinimapDrawn : public ::testing::Test {
 protected:
  void SetUp() override {
    // A picture of three columns: red, green, blue.
    picture_ = {200, 0, 0, 255, 0, 200, 0, 255, 0, 0, 200, 255};
    m_.units.clear();
  }
  // One frame of the minimap over the rectangle; the frame's actions.
  HudActions frame(ui::Sense sense = ui::Sense::click_and_drag()) {
    HudActions actions;
    HudInput in;
    in.match = &m_;
    in.local_realm = local_;
    in.anim_time = clock_;
    in.view_footprint = footprint_;
    in.marked_point = marked_;
    out_ = h_.frame([&](ui::Ui& ui) {
      const ui::TextureId tex = *ui.ctx().textures().load(MINIMAP_TEXTURE, 3, 1, picture_, 1);
      const ui::Response r = ui.interact(RECT, ui::Id::make("minimap_test"), sense);
      draw_minimap(ui, hud_, in, tex, RECT, r, actions);
    });
    return actions;
  }
  ui::testing::Image picture() {
    return ui::testing::rasterize(out_.meshes(), &h_.ctx().fonts().image(), 400, 200, ui::BLACK, &h_.ctx().textures());
  }
  ui::Color32 realm_colour(u16 realm) const {
    const ui::Rgba c = ui::realm_colour(m_.players[realm]);
    auto ch = [](f32 v) { return static_cast<u8>(std::clamp(v * 255.0f, 0.0f, 255.0f)); };
    return ui::Color32::from_rgb(ch(c[0]), ch(c[1]), ch(c[2]));
  }

  ui::testing::Harness h_{ui::Vec2{400, 200}};
  sim::Match m_ = test_support::three_realms_in_a_row();
  Hud hud_ = new_hud({}, {}, false);
  std::optional<u16> local_ = 1;
  f32 clock_ = 10;
  std::array<std::pair<f32, f32>, 4> footprint_{};
  std::optional<std::pair<f32, f32>> marked_;
  std::vector<u8> picture_;
  ui::FullOutput out_;
};

bool near(ui::Color32 a, ui::Color32 b, int slack = 2) {
  return std::abs(a.r - b.r) <= slack && std::abs(a.g - b.g) <= slack && std::abs(a.b - b.b) <= slack;
}

TEST_F(MinimapDrawn, ThePictureFillsTheRectangleInsideItsBorder) {
  frame();
  const ui::testing::Image img = picture();
  // The columns' middles, bilinear between texel centres at the thirds.
  EXPECT_TRUE(near(img.at(100, 90), ui::Color32::from_rgb(200, 0, 0))) << "left";
  EXPECT_TRUE(near(img.at(200, 90), ui::Color32::from_rgb(0, 200, 0))) << "middle";
  EXPECT_TRUE(near(img.at(300, 90), ui::Color32::from_rgb(0, 0, 200))) << "right";
  // The border on the rectangle's top edge; outside it the background.
  // The 1-point border is centred on the top edge: half of it lies over the
  // row above the picture, which then holds half the border colour.
  EXPECT_TRUE(near(img.at(200, 39), ui::Color32::from_rgb(29, 34, 46))) << "border";
  EXPECT_TRUE(near(img.at(200, 20), ui::BLACK, 0)) << "outside";
}

TEST_F(MinimapDrawn, WanderburgsShowTheirSquaresAndHostileReach) {
  // Realm 2 (embargoed by realm 1) at tile (150, 50); realm 3 at (250, 50).
  sim::create_unit(m_, sim::UnitKind::Fortress, 2, 50 * 300 + 150, {});
  sim::create_unit(m_, sim::UnitKind::Fortress, 3, 50 * 300 + 250, {});
  struct Case {
    std::string_view name;
    std::optional<u16> local;
    bool hostile_ring;
  };
  for (const Case c : {Case{"player", 1, true}, Case{"spectator", std::nullopt, false}}) {
    local_ = c.local;
    frame();
    const ui::testing::Image img = picture();
    // Each square in its owner's colour at its tile's centre.
    EXPECT_TRUE(near(img.at(200, 90), realm_colour(2))) << c.name;
    EXPECT_TRUE(near(img.at(300, 90), realm_colour(3))) << c.name;
    // The reach: 60 tiles = 60 points to the left of the hostile one's centre.
    const ui::Pos2 centre{200.5f, 90.5f};
    const int ring_x = static_cast<int>(centre.x - 60);
    EXPECT_EQ(img.at(ring_x, 90).r > 200 && img.at(ring_x, 90).g < 140, c.hostile_ring) << c.name;
    // No ring round the one of realm 3, which realm 1 does not embargo: 60
    // points right of it lies the background.
    EXPECT_TRUE(near(img.at(360, 90), ui::BLACK, 0)) << c.name;
  }
  // A running attack between the two makes them hostile without an embargo.
  local_ = 1;
  sim::AttackState push;
  push.id = 1;
  push.attacker = 3;
  push.target = 1;
  push.troops = 100;
  m_.attacks.push_back(push);
  frame();
  const ui::testing::Image img = picture();
  EXPECT_TRUE(img.at(240, 90).r > 200 && img.at(240, 90).g < 140) << "realm 3's reach once it attacks";
}

TEST_F(MinimapDrawn, PingsShrinkAndGoAtTheirExpiry) {
  struct Case {
    f32 expiry;
    std::optional<f32> radius;
  };
  for (const Case c : {Case{12, 16}, Case{10.5f, 12}, Case{10, std::nullopt}}) {
    hud_.minimap_pings = {{1, Hud::MinimapPing{c.expiry, 150, 50}}};
    frame();
    const ui::testing::Image img = picture();
    const bool drawn = c.radius.has_value();
    const int y = 90 - static_cast<int>(c.radius.value_or(16));
    EXPECT_EQ(near(img.at(200, y), MINIMAP_RED, 60), drawn) << c.expiry;
  }
}

TEST_F(MinimapDrawn, AClickOrADragMovesTheCamera) {
  frame();
  h_.move({125, 65});
  frame();
  h_.press({125, 65});
  frame();
  h_.release({125, 65});
  const HudActions click = frame();
  ASSERT_EQ(click.size(), 1u);
  const auto* look = std::get_if<ha::LookAt>(&click[0]);
  ASSERT_TRUE(look);
  EXPECT_EQ(std::pair(look->x, look->z), std::pair(75.0f, 25.0f));

  // A drag pushes one each frame, clamped to the map's edge outside.
  h_.press({200, 90});
  frame();
  usize looks = 0;
  std::optional<ha::LookAt> last;
  for (ui::Pos2 p : {ui::Pos2{220, 90}, ui::Pos2{260, 90}, ui::Pos2{390, 90}}) {
    h_.move(p);
    for (const HudAction& a : frame())
      if (const auto* l = std::get_if<ha::LookAt>(&a)) {
        ++looks;
        last = *l;
      }
  }
  EXPECT_EQ(looks, 3u);
  ASSERT_TRUE(last);
  EXPECT_EQ(std::pair(last->x, last->z), std::pair(300.0f, 50.0f));
  h_.release({390, 90});
  frame();
}

TEST_F(MinimapDrawn, ALongPressOnATouchScreenFitsTheCameraOnly) {
  hud_.touch_scale = 1.0f;
  frame();
  h_.press({200, 90});
  frame();
  usize fits = 0, looks = 0;
  for (int i = 0; i < 60; ++i)
    for (const HudAction& a : frame()) {
      fits += std::holds_alternative<ha::FitCamera>(a);
      looks += std::holds_alternative<ha::LookAt>(a);
    }
  h_.release({200, 90});
  for (const HudAction& a : frame()) looks += std::holds_alternative<ha::LookAt>(a);
  EXPECT_EQ(fits, 1u);
  EXPECT_EQ(looks, 0u);
}

TEST_F(MinimapDrawn, OnATouchScreenADragWaitsForItsSlackAndIsNoLongPress) {
  hud_.touch_scale = 2.0f;  // a slack of 20 points
  frame();
  h_.press({200, 90});
  frame();
  struct Step {
    ui::Pos2 at;
    bool looks;
  };
  usize fits = 0;
  for (const Step s : {Step{{215, 90}, false}, Step{{200, 108}, false}, Step{{225, 90}, true}}) {
    h_.move(s.at);
    usize looks = 0;
    for (const HudAction& a : frame()) {
      looks += std::holds_alternative<ha::LookAt>(a);
      fits += std::holds_alternative<ha::FitCamera>(a);
    }
    EXPECT_EQ(looks > 0, s.looks) << s.at.x << "," << s.at.y;
  }
  // Held on, far from where it began: still no long press.
  for (int i = 0; i < 60; ++i)
    for (const HudAction& a : frame()) fits += std::holds_alternative<ha::FitCamera>(a);
  EXPECT_EQ(fits, 0u);
  h_.release({225, 90});
  frame();
}

// The whole HUD: the view's picture is drawn as the minimap under the clock,
// and a click on its far corner looks there.
TEST(MinimapInTheClock, TheViewsPictureIsDrawnAndClickable) {
  ui::testing::Harness h{ui::Vec2{1280, 720}};
  sim::Match m = test_support::three_realms_in_a_row();
  Hud hud = new_hud({}, {}, false);
  std::vector<u8> pixels(30 * 10 * 4, 255);
  HudActions actions;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      HudInput in;
      in.match = &m;
      in.local_realm = 1;
      in.minimap = MinimapPicture{pixels, 30, 10, 4};
      h.frame_ctx([&](ui::Context& ctx) { actions = run_hud(ctx, hud, in); });
    }
  };
  frames(3);
  const std::optional<ui::TextureId> id = h.ctx().textures().id_of(MINIMAP_TEXTURE);
  ASSERT_TRUE(id);
  EXPECT_EQ(h.ctx().textures().picture(*id)->filter, ui::TextureFilter::Nearest) << "its cells crisp";
  std::optional<ui::Rect> drawn;
  for (const ui::ClippedMesh& mesh : h.last().meshes())
    if (mesh.texture == *id)
      for (const ui::Vertex& v : mesh.vertices) {
        const ui::Rect point = ui::Rect::from_min_max(v.pos, v.pos);
        drawn = drawn ? drawn->union_with(point) : point;
      }
  ASSERT_TRUE(drawn);
  EXPECT_GT(drawn->min.x, 640) << "in the top-right clock panel";
  EXPECT_NEAR(drawn->width() / drawn->height(), 3.0f, 0.05f);
  const ui::Pos2 corner{drawn->max.x - 1, drawn->max.y - 1};
  h.move(corner);
  frames(1);
  h.press(corner);
  frames(1);
  h.release(corner);
  frames(1);
  ASSERT_EQ(actions.size(), 1u);
  const auto* look = std::get_if<ha::LookAt>(&actions[0]);
  ASSERT_TRUE(look);
  EXPECT_NEAR(look->x, 300, 2);
  EXPECT_NEAR(look->z, 100, 2);
}


// On a wide touch screen the clock's minimap keeps a pad around its picture
// and files the picture's rectangle as the minimap's touch region.
TEST(MinimapInTheClock, OnATouchScreenTheMinimapIsATouchRegion) {
  ui::testing::Harness h{ui::Vec2{1280, 720}};
  sim::Match m = test_support::three_realms_in_a_row();
  Hud hud = new_hud({}, {}, false);
  hud.touch_scale = 1.0f;
  hud.layout_class = 1;
  std::vector<u8> pixels(30 * 10 * 4, 255);
  for (int i = 0; i < 3; ++i) {
    HudInput in;
    in.match = &m;
    in.local_realm = 1;
    in.minimap = MinimapPicture{pixels, 30, 10, 4};
    h.frame_ctx([&](ui::Context& ctx) { run_hud(ctx, hud, in); });
  }
  const std::optional<ui::Rect> picture = ui::find_named_rect(ui::guide_targets(h.ctx()), "clock.minimap");
  ASSERT_TRUE(picture);
  const auto region = std::ranges::find_if(hud.touch_zones, [](const TouchZone& z) { return z.kind == 17; });
  ASSERT_NE(region, hud.touch_zones.end());
  EXPECT_EQ(region->rect, *picture);
}

TEST_F(MinimapDrawn, TheMarkedPointIsABrightRingOverAShadow) {
  marked_ = std::pair{150.0f, 50.0f};  // the screen point (200, 90)
  frame();
  const ui::testing::Image img = picture();
  // The bright ring of radius 4 on both sides of the point, the dark one of
  // radius 5.5 just outside it over the picture, and the picture at the centre.
  for (int x : {196, 203}) EXPECT_TRUE(near(img.at(x, 90), ui::Color32::from_rgb(242, 244, 248), 16)) << x;
  EXPECT_LT(img.at(205, 90).g, 120) << "the shadow ring over the green column";
  EXPECT_TRUE(near(img.at(200, 90), ui::Color32::from_rgb(0, 200, 0), 4)) << "the open centre";
  marked_.reset();
  frame();
  EXPECT_TRUE(near(picture().at(203, 90), ui::Color32::from_rgb(0, 200, 0), 12)) << "no mark";
}

TEST(MinimapMarkedPoint, TheSelectedUnitsTileCentre) {
  sim::Match m = test_support::three_realms_in_a_row();
  m.units.clear();
  const u32 fort = sim::create_unit(m, sim::UnitKind::Fortress, 2, 50 * 300 + 150, {});
  const u32 gone = sim::create_unit(m, sim::UnitKind::City, 2, 10 * 300 + 20, {});
  m.units[gone].alive = false;
  struct Case {
    std::string_view name;
    std::optional<u32> selected;
    std::optional<std::pair<f32, f32>> point;
  };
  const Case cases[] = {
      {"nothing selected", std::nullopt, std::nullopt},
      {"a Wanderburg", fort, std::pair{150.5f, 50.5f}},
      {"a destroyed city", gone, std::nullopt},
      {"a slot past the list", 999, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(minimap_marked_point(m, c.selected), c.point) << c.name;
}

TEST(MinimapPings, PingMarksOfTheFrameBecomePings) {
  using Pings = std::vector<std::tuple<f32, f32, f32>>;  // expiry, x, y in key order
  struct Case {
    std::string_view name;
    std::map<u32, Hud::MinimapPing> before;
    HudActions actions;
    Pings after;
  };
  const f32 t = 10;
  const f32 end = t + MINIMAP_PING_SECONDS;
  HudActions thirteen;
  for (int i = 0; i < 13; ++i) thirteen.push_back(ha::PingMark{static_cast<f32>(i * 10), 5, 1});
  Pings last_twelve;
  for (int i = 1; i < 13; ++i) last_twelve.emplace_back(end, static_cast<f32>(i * 10), 5.0f);
  const Case cases[] = {
      {"a ping mark", {}, {ha::PingMark{120, 40, 2}}, {{end, 120, 40}}},
      {"other actions", {}, {ha::LookAt{120, 40}, ha::Quit{}}, {}},
      {"one more beside an older one", {{3, {12, 10, 10}}}, {ha::PingMark{120, 40, 2}}, {{12, 10, 10}, {end, 120, 40}}},
      {"the same point again renews it", {{3, {12, 120, 40}}}, {ha::PingMark{120.4f, 39.6f, 2}}, {{end, 120.4f, 39.6f}}},
      {"a run-out ping goes", {{3, {10, 10, 10}}, {4, {10.5f, 20, 20}}}, {}, {{10.5f, 20, 20}}},
      {"twelve are kept, the oldest dropped", {}, thirteen, last_twelve},
  };
  for (const Case& c : cases) {
    Hud hud = new_hud({}, {}, false);
    hud.minimap_pings = c.before;
    note_minimap_pings(hud, c.actions, t);
    Pings after;
    for (const auto& [key, p] : hud.minimap_pings) after.emplace_back(p.expiry, p.x, p.y);
    EXPECT_EQ(after, c.after) << c.name;
  }
}

}  // namespace
}  // namespace wq::hud
