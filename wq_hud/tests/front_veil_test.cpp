// The veil over the menus' backdrop, painted in a headless GUI: its mesh by the
// anchor's kind, the strength's pull to the page level, the edge bands, the
// cover while the backdrop is hidden or fading in, and the grid.
#include <gtest/gtest.h>

#include "wq_hud/front/home/frame.h"
#include "wq_hud/front/home/veil.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud {
namespace {

constexpr ui::Rect VEIL_SCREEN{{0, 0}, {1600, 900}};

class VeilPainted : public ::testing::Test {
 protected:
  void paint(const MenuBackdrop& backdrop, VeilAnchor anchor, f32 strength, f32 grid, bool home) {
    h_.frame_ctx([&](ui::Context& ctx) {
      const ui::LayerId layer{ui::Order::Background, ui::Id::make("veil_test")};
      ui::Painter painter = ctx.layer_painter(layer);
      paint_backdrop_veil(painter, VEIL_SCREEN, backdrop, anchor, strength, grid, home);
      shapes_.clear();
      for (const ui::ClippedShape& s : ctx.graphics().list(layer)) shapes_.push_back(s.shape);
    });
  }
  std::vector<const ui::Mesh*> meshes() const {
    std::vector<const ui::Mesh*> out;
    for (const ui::Shape& s : shapes_)
      if (const auto* m = std::get_if<ui::MeshShape>(&s)) out.push_back(m->mesh.get());
    return out;
  }
  const ui::Mesh* veil_mesh() const {
    for (const ui::Mesh* m : meshes())
      if (m->vertices.size() == 693) return m;
    return nullptr;
  }
  template <class T>
  usize count() const {
    usize n = 0;
    for (const ui::Shape& s : shapes_) n += std::holds_alternative<T>(s) ? 1 : 0;
    return n;
  }
  ui::testing::Harness h_{ui::Vec2{1600, 900}};
  std::vector<ui::Shape> shapes_;
};

MenuBackdrop veil_shown(f32 page_veil = 0.6f) {
  MenuBackdrop b;
  b.fade = 1;
  b.page_veil = page_veil;
  return b;
}

TEST(Veil, OpacityByAnchor) {
  struct Case {
    const char* what;
    VeilAnchor anchor;
    ui::Pos2 at;
    u8 alpha;
  };
  const VeilAnchor centre{1, 800, 450};
  const f32 half_diagonal = 0.5f * std::hypot(1600.0f, 900.0f);
  for (const Case& c : {
           Case{"wide: left edge at mid-height", {}, {0, 450}, 253},
           Case{"wide: 70 % across", {}, {1120, 450}, 90},
           Case{"wide: the top row's left corner", {}, {0, 0}, 255},
           Case{"narrow: the centre point", centre, {800, 450}, 253},
           Case{"narrow: 0.6 of the half diagonal away", centre, {800 + 0.6f * half_diagonal, 450}, 172},
           Case{"narrow: the far corner", centre, {1600, 900}, 189},
       })
    EXPECT_EQ(veil_alpha(veil_mesh_opacity(VEIL_SCREEN, c.anchor, c.at)), c.alpha) << c.what;
  // The touch column: light above the middle, heavy under the cards' top, lighter in the title's halo.
  const VeilAnchor touch{2, 700, 300, 400, 150};
  EXPECT_NEAR(veil_mesh_opacity(VEIL_SCREEN, touch, {1500, 0}), 0.2f, 1e-5);
  EXPECT_NEAR(veil_mesh_opacity(VEIL_SCREEN, touch, {1500, 700}), 0.88f, 1e-5);
  EXPECT_NEAR(veil_mesh_opacity(VEIL_SCREEN, touch, {1500, 900}), 0.92f, 1e-5);
  EXPECT_NEAR(veil_mesh_opacity(VEIL_SCREEN, touch, {400, 150}), 1 - 0.4f * (1 - (0.2f + 0.1f * 150 / 450)), 1e-5);
}

TEST(Veil, AlphaRule) {
  EXPECT_EQ(veil_alpha(0), 0);
  EXPECT_EQ(veil_alpha(1), 255);
  EXPECT_EQ(veil_alpha(0.5f), 200);
  EXPECT_EQ(veil_alpha(0.3f), 139);
  EXPECT_EQ(veil_alpha(-2), 0);
  EXPECT_EQ(veil_alpha(7), 255);
  EXPECT_EQ(veil_ink(1), VEIL_COLOUR);
  EXPECT_EQ(veil_ink(0.5f), ui::Color32::from_rgba_unmultiplied(10, 13, 22, 200));
}

TEST_F(VeilPainted, HomePageMeshBandsAndSpots) {
  MenuBackdrop b = veil_shown();
  b.lights.push_back({300, 200, 40, ui::Color32{255, 179, 71, 255}, 0.5f});
  paint(b, {}, 0, 48, true);
  const ui::Mesh* mesh = veil_mesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->indices.size(), 1280u * 3);
  // Row 10 is mid-height: its first vertex is the left edge.
  EXPECT_EQ(mesh->vertices[33 * 10].color.a, 253);
  EXPECT_EQ(mesh->vertices[0].color.a, 255);
  // Four edge bands at alpha 139 and the light spot: six meshes in all.
  usize bands = 0, spots = 0;
  for (const ui::Mesh* m : meshes()) {
    if (m->vertices.size() == 4) {
      ++bands;
      EXPECT_EQ(m->vertices[0].color.a == 139 || m->vertices[3].color.a == 139, true);
    }
    if (m->vertices.size() == 25) ++spots;
  }
  EXPECT_EQ(bands, 4u);
  EXPECT_EQ(spots, 1u);
  EXPECT_EQ(count<ui::RectShape>(), 0u) << "no cover once faded in";
  EXPECT_EQ(count<ui::LineSegmentShape>(), 1600u / 48 + 1 + 900u / 48 + 1);
}

TEST_F(VeilPainted, FullStrengthTakesThePageLevel) {
  MenuBackdrop b = veil_shown(0.6f);
  b.lights.push_back({300, 200, 40, ui::Color32{255, 179, 71, 255}, 0.5f});
  paint(b, {1, 800, 450}, 1, 48, false);
  const ui::Mesh* mesh = veil_mesh();
  ASSERT_NE(mesh, nullptr);
  for (const ui::Vertex& v : mesh->vertices) ASSERT_EQ(v.color.a, veil_alpha(0.6f));
  EXPECT_EQ(meshes().size(), 1u) << "no bands at full strength, no spots off the home page";
}

TEST_F(VeilPainted, CoverWhileFadingOrHidden) {
  struct Case {
    const char* what;
    u8 hidden;
    f32 fade;
    std::optional<u8> cover;
    bool mesh;
  };
  for (const Case& c : {Case{"faded in", 0, 1, std::nullopt, true}, Case{"half faded", 0, 0.5f, 200, true},
                        Case{"hidden", 1, 0, 255, false}}) {
    MenuBackdrop b = veil_shown();
    b.hidden = c.hidden;
    b.fade = c.fade;
    paint(b, {}, 0, 48, true);
    EXPECT_EQ(veil_mesh() != nullptr, c.mesh) << c.what;
    std::vector<ui::RectShape> rects;
    for (const ui::Shape& s : shapes_)
      if (const auto* r = std::get_if<ui::RectShape>(&s)) rects.push_back(*r);
    ASSERT_EQ(rects.size(), c.cover ? 1u : 0u) << c.what;
    if (!c.cover) continue;
    EXPECT_EQ(rects[0].fill.a, *c.cover) << c.what;
    // The teal and the amber halo at 0.12 and 0.08 of the cover.
    const f32 l = c.hidden ? 1 : 1 - c.fade;
    std::vector<u8> halos;
    for (const ui::Mesh* m : meshes())
      if (m->vertices.size() == 25) halos.push_back(m->vertices[0].color.a);
    ASSERT_EQ(halos.size(), 2u) << c.what;
    EXPECT_EQ(halos[0], static_cast<u8>(std::round(0.12f * l * 255))) << c.what;
    EXPECT_EQ(halos[1], static_cast<u8>(std::round(0.08f * l * 255))) << c.what;
  }
}

TEST_F(VeilPainted, NoGridBelowFourPoints) {
  paint(veil_shown(), {}, 0, 3.9f, true);
  EXPECT_EQ(count<ui::LineSegmentShape>(), 0u);
  paint(veil_shown(), {}, 0, 4, true);
  EXPECT_EQ(count<ui::LineSegmentShape>(), 400u + 225u);
}

TEST(Veil, MenuAnchor) {
  Hud hud = new_hud({}, {}, false);
  EXPECT_EQ(menu_veil_anchor({{0, 0}, {900, 700}}, hud).kind, 0u);
  const VeilAnchor narrow = menu_veil_anchor({{0, 0}, {899, 700}}, hud);
  EXPECT_EQ(narrow.kind, 1u);
  EXPECT_FLOAT_EQ(narrow.a, 449.5f);
  EXPECT_FLOAT_EQ(narrow.b, 0.47f * 700);
  hud.layout_class = 2;
  hud.touch_scale = 1;
  const VeilAnchor touch = menu_veil_anchor({{0, 0}, {412, 915}}, hud);
  EXPECT_EQ(touch.kind, 2u);
  const PhoneMenuLayout l = phone_menu_layout(phone_page_column({{0, 0}, {412, 915}}, 1), 1, false);
  EXPECT_FLOAT_EQ(touch.a, l.card_rects[0].min.y);
  EXPECT_FLOAT_EQ(touch.b, 300 * l.scale);
}

}  // namespace
}  // namespace wq::hud
