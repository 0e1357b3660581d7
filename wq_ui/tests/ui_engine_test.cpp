// The engine's core: ids, typed memory, animations, layers and frames.
#include <gtest/gtest.h>

#include "wq_ui/gui/headless.h"
#include "wq_ui/gui/painter.h"

namespace wq::ui {
namespace {

TEST(Id, DependsOnSourceAndParent) {
  const Id a = Id::make("button");
  EXPECT_EQ(a, Id::make("button"));
  EXPECT_NE(a, Id::make("Button"));
  EXPECT_NE(a.with("x"), Id::make("other").with("x"));
  EXPECT_NE(a.with("x"), a.with("y"));
  EXPECT_NE(a.with(u64{1}), a.with(u64{2}));
  EXPECT_NE(a.with("x").with("y"), a.with("y").with("x"));
  EXPECT_NE(Id::make(u64{0}), Id::null());
  EXPECT_NE(Id::make(""), Id::null());
  // Ids use all 64 bits.
  u64 high = 0;
  for (int i = 0; i < 64; ++i) high |= Id::make(static_cast<u64>(i)).value() >> 32;
  EXPECT_NE(high, 0u);
}

struct Pair {
  int a = 0;
  int b = 0;
};

TEST(IdTypeMap, KeepsOneSlotPerIdAndType) {
  IdTypeMap m;
  const Id id = Id::make("slot");
  m.insert_temp(id, 5);
  m.insert_temp(id, std::string("text"));
  m.insert_temp(Id::make("other"), 7);
  EXPECT_EQ(m.get_temp<int>(id), 5);
  EXPECT_EQ(m.get_temp<std::string>(id), "text");
  EXPECT_FALSE(m.get_temp<double>(id));
  m.insert_temp(id, 6);  // replaces
  EXPECT_EQ(m.get_temp<int>(id), 6);
  m.get_temp_mut_or_default<Pair>(id).b = 3;
  EXPECT_EQ(m.get_temp<Pair>(id)->b, 3);
  EXPECT_EQ(m.get_temp_mut_or_insert_with<Pair>(id, [] { return Pair{9, 9}; }).a, 0);  // present: not replaced
  m.remove<int>(id);
  EXPECT_FALSE(m.get_temp<int>(id));
  EXPECT_EQ(m.get_temp<std::string>(id), "text");
  EXPECT_EQ(m.get_temp<int>(Id::make("other")), 7);
}

TEST(Animation, BoolMovesLinearlyAndAsksForFrames) {
  HeadlessRunner r;
  r.set_time_step(0.02);
  const Id id = Id::make("button").with("button_lit");
  std::vector<f32> values;
  std::vector<bool> repaint;
  auto frame = [&](bool on) {
    FullOutput out = r.run([&](Context& ctx) { values.push_back(ctx.animate_bool_with_time(id, on, 0.08f)); });
    repaint.push_back(out.repaint_after == 0.0);
  };
  frame(false);  // first sight: the target at once
  for (int i = 0; i < 6; ++i) frame(true);
  const std::vector<f32> expected = {0, 0.25f, 0.5f, 0.75f, 1, 1, 1};
  ASSERT_EQ(values.size(), expected.size());
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], expected[i], 1e-4) << i;
  EXPECT_FALSE(repaint[0]);
  EXPECT_TRUE(repaint[1]);
  EXPECT_FALSE(repaint[5]);
  // Turning back half way falls at the same rate.
  values.clear();
  frame(false);
  frame(false);
  frame(true);
  EXPECT_NEAR(values[0], 0.75f, 1e-4);
  EXPECT_NEAR(values[1], 0.5f, 1e-4);
  EXPECT_NEAR(values[2], 0.75f, 1e-4);
}

// A light that is on when first seen still rises from off (a button drawn under
// the pointer fades in like one that the pointer enters).
TEST(Animation, ABoolFirstSeenOnRisesFromOff) {
  HeadlessRunner r;
  r.set_time_step(0.02);
  const Id id = Id::make("new_button").with("button_lit");
  std::vector<f32> values;
  std::vector<bool> repaint;
  for (int i = 0; i < 6; ++i) {
    FullOutput out = r.run([&](Context& ctx) { values.push_back(ctx.animate_bool_with_time(id, true, 0.08f)); });
    repaint.push_back(out.repaint_after == 0.0);
  }
  const std::vector<f32> expected = {0, 0.25f, 0.5f, 0.75f, 1, 1};
  ASSERT_EQ(values.size(), expected.size());
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], expected[i], 1e-4) << i;
  EXPECT_TRUE(repaint[0]) << "the first frame asks for the next";
  EXPECT_FALSE(repaint[5]);
}

TEST(Animation, ValueRetargetsFromWhereItStands) {
  HeadlessRunner r;
  r.set_time_step(0.1);
  const Id id = Id::make("zoom");
  std::vector<f32> v;
  auto frame = [&](f32 target) { r.run([&](Context& ctx) { v.push_back(ctx.animate_value_with_time(id, target, 0.4f)); }); };
  frame(1);
  frame(3);  // starts moving: 1 at this instant
  frame(3);
  frame(3);
  frame(0);  // from 2.5 (where it stands) towards 0
  frame(0);
  frame(0);
  frame(0);
  frame(0);
  const std::vector<f32> expected = {1, 1, 1.5f, 2, 2.5f, 1.875f, 1.25f, 0.625f, 0};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(v[i], expected[i], 1e-4) << i;
}

TEST(Layers, PaintInOrderThenByTheirPlaceInTheOrder) {
  LayerOrder order;
  const LayerId a{Order::Middle, Id::make("a")};
  const LayerId b{Order::Middle, Id::make("b")};
  const LayerId fg{Order::Foreground, Id::make("fg")};
  const LayerId bg = LayerId::background();
  const LayerId tip{Order::Tooltip, Id::make("tip")};
  for (LayerId l : {tip, a, fg, b, bg}) order.touch(l);
  EXPECT_EQ(order.sorted({tip, fg, b, a, bg}), (std::vector<LayerId>{bg, a, b, fg, tip}));
  order.move_to_top(a);
  EXPECT_EQ(order.sorted({a, b}), (std::vector<LayerId>{b, a}));
  // A layer never touched goes after the known ones of its order.
  const LayerId c{Order::Middle, Id::make("c")};
  EXPECT_EQ(order.sorted({c, a, b}), (std::vector<LayerId>{b, a, c}));
}

TEST(Layers, ShapesStayUntilTheFrameEndsAndCanBeRescaled) {
  HeadlessRunner r({200, 100});
  const LayerId panel{Order::Middle, Id::make("panel")};
  FullOutput out = r.run([&](Context& ctx) {
    Painter p = ctx.layer_painter(panel).with_clip_rect(Rect{{0, 0}, {50, 50}});
    p.rect_filled(Rect{{10, 10}, {20, 20}}, CornerRadius::same(4), WHITE);
    const ShapeIdx slot = p.reserve();
    p.circle_filled({30, 30}, 5, BLACK);
    p.set(slot, rect_filled(Rect{{0, 0}, {5, 5}}, {}, BLACK));
    // Take the layer's shapes, scale them by 2 about the origin, put them back.
    PaintList shapes = ctx.graphics().take(panel);
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0].clip_rect, (Rect{{0, 0}, {50, 50}}));
    EXPECT_TRUE(std::holds_alternative<RectShape>(shapes[1].shape));
    for (ClippedShape& cs : shapes) {
      transform_shape(cs.shape, TSTransform{2, {}});
      cs.clip_rect = TSTransform{2, {}}.apply(cs.clip_rect);
    }
    ctx.graphics().set(panel, std::move(shapes));
  });
  // Kept after the frame for inspection.
  const PaintList& kept = r.ctx().graphics().list(panel);
  const auto& rect = std::get<RectShape>(kept[0].shape);
  EXPECT_EQ(rect.rect, (Rect{{20, 20}, {40, 40}}));
  EXPECT_EQ(rect.corner_radius, CornerRadius::same(8));
  EXPECT_EQ(std::get<CircleShape>(kept[2].shape).radius, 10);
  EXPECT_EQ(kept[2].clip_rect, (Rect{{0, 0}, {100, 100}}));
  EXPECT_GT(out.tessellated->vertex_count(), 0u);
  // The next frame starts empty.
  r.run([](Context&) {});
  EXPECT_TRUE(r.ctx().graphics().empty());
}

TEST(Layers, TransformMovesTheLayersPixels) {
  HeadlessRunner r({200, 100}, 2);
  const LayerId layer{Order::Foreground, Id::make("zoomed")};
  r.ctx().set_transform_layer(layer, TSTransform{1.5f, {10, 0}});
  FullOutput out = r.run([&](Context& ctx) { ctx.layer_painter(layer).rect_filled(Rect{{0, 0}, {10, 10}}, {}, WHITE); });
  Rect bounds = Rect::nothing();
  for (const ClippedMesh& m : out.meshes())
    for (const Vertex& v : m.vertices) bounds.extend_with(v.pos);
  // (0..10) x 1.5 + 10, then x 2 pixels per point.
  EXPECT_EQ(bounds, (Rect{{20, 0}, {50, 30}}));
}

TEST(Frame, PixelsPerPointFollowsTheWindowAndTheZoom) {
  HeadlessRunner r({400, 300}, 1.5f);
  r.ctx().set_zoom_factor(2);
  r.run([](Context& ctx) {
    EXPECT_FLOAT_EQ(ctx.pixels_per_point(), 3);
    EXPECT_EQ(ctx.screen_rect(), (Rect{{0, 0}, {200, 150}}));
  });
}

TEST(Frame, InputStateFromEvents) {
  HeadlessRunner r;
  r.push_event(event::PointerMoved{{10, 20}});
  r.push_event(event::PointerButton{{10, 20}, PointerButton::Primary, true, {}});
  r.push_event(event::Key{"Tab", true, false, {}});
  r.push_event(event::Text{"é"});
  r.run([](Context& ctx) {
    const InputState& in = ctx.input();
    EXPECT_EQ(in.pointer.hover_pos, (Pos2{10, 20}));
    EXPECT_TRUE(in.pointer.button_pressed(PointerButton::Primary));
    EXPECT_TRUE(in.key_pressed("Tab"));
    EXPECT_EQ(in.text, "é");
  });
  r.push_event(event::PointerButton{{12, 20}, PointerButton::Primary, false, {}});
  r.run([](Context& ctx) {
    const InputState& in = ctx.input();
    EXPECT_FALSE(in.pointer.button_pressed(PointerButton::Primary));
    EXPECT_TRUE(in.pointer.button_released(PointerButton::Primary));
    EXPECT_TRUE(in.key_down("Tab"));
    EXPECT_FALSE(in.key_pressed("Tab"));
    EXPECT_NEAR(in.unstable_dt, 1.0 / 60.0, 1e-6);
  });
}

TEST(Styles, CopiedOnWrite) {
  Context ctx;
  std::shared_ptr<const Style> held = ctx.style_shared();
  ctx.style_mut_of(Theme::Dark, [](Style& s) { s.spacing.tooltip_width = 99; });
  EXPECT_EQ(ctx.style().spacing.tooltip_width, 99);
  EXPECT_NE(held->spacing.tooltip_width, 99);  // a frame in flight keeps what it had
  EXPECT_NE(ctx.style_of(Theme::Light).spacing.tooltip_width, 99);
  ctx.set_theme(ThemePreference::Light);
  EXPECT_FALSE(ctx.style().visuals.dark_mode);
}

}  // namespace
}  // namespace wq::ui
