// Galleries of the icon set and of the themed buttons, drawn through the
// software rasteriser and through the GPU: the pixels that tell the looks apart
// are checked and the pictures are written to the build folder for a person to
// look at.
#include <gtest/gtest.h>

#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/testing/ui_gpu_harness.h"
#include "wq_ui/testing/ui_raster.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/testing/icon_names.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"

namespace wq::ui {
namespace {

using ui::Color32;
using ui::Pos2;
using ui::Rect;
using ui::Vec2;
using ui::testing::Backend;
using ui::testing::backend_name;
using ui::testing::Canvas;
using ui::testing::Image;

const Color32 PANEL = Color32::from_rgb(16, 20, 32);

bool ui_widget_gallery_near(Color32 a, Color32 b, int tol = 6) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

Color32 at(const Image& img, Pos2 p, f32 ppp) { return img.at(static_cast<int>(p.x * ppp), static_cast<int>(p.y * ppp)); }

std::string png_path(const std::string& name, Backend backend, f32 ppp) {
  return std::string(WQ_BUILD_DIR) + "/" + name + "_" + backend_name(backend) + "_" +
         std::to_string(static_cast<int>(ppp * 100)) + ".png";
}

class Galleries : public ::testing::TestWithParam<std::tuple<Backend, f32>> {};

// ---- icons

constexpr int ICON_COLUMNS = 10;
constexpr f32 ICON_CELL = 84;
constexpr f32 ICON_SIZE = 40;

Rect icon_rect(int k, f32 size) {
  const f32 cx = 42 + ICON_CELL * static_cast<f32>(k % ICON_COLUMNS);
  const f32 cy = 36 + 92 * static_cast<f32>(k / ICON_COLUMNS);
  return Rect::from_center_size({cx, cy}, {size, size});
}

TEST_P(Galleries, IconSet) {
  const auto [backend, ppp] = GetParam();
  const Vec2 screen{ICON_CELL * ICON_COLUMNS, 92 * 5 + 10};
  ui::HeadlessRunner r(screen, ppp);
  install_fonts(r.ctx(), FontSources::standard(WQ_ASSETS_DIR));
  Canvas canvas(backend, r);
  canvas.settle([&](ui::Context& ctx) {
    ui::Painter p = ctx.layer_painter(ui::LayerId::background());
    p.rect_filled(ctx.screen_rect(), {}, PANEL);
    for (int k = 0; k < ICON_KIND_COUNT; ++k) {
      const IconKind kind = static_cast<IconKind>(k);
      const Rect big = icon_rect(k, ICON_SIZE);
      draw_icon(p, big, kind, LIGHT_TEXT);
      // The same icon small, in gold, beside the name.
      const Rect small = Rect::from_center_size({big.min.x - 4, big.max.y + 22}, {16, 16});
      draw_icon(p, small, kind, GOLD);
      p.text({small.max.x + 4, small.center().y}, ui::Align2::left_center(), icon_kind_name(kind), body_font(9), DIM_TEXT);
    }
  });
  const Image img = canvas.picture();
  ASSERT_TRUE(ui::testing::write_png(img, png_path("ui_icons", backend, ppp)));

  // Every icon inks its square and nothing outside it (strokes may reach half
  // a width past it; the broadcast's outer wave rises 0.1 above the square).
  for (int k = 0; k < ICON_KIND_COUNT; ++k) {
    const Rect sq = icon_rect(k, ICON_SIZE);
    const f32 wave = static_cast<IconKind>(k) == IconKind::Broadcast ? 0.11f * ICON_SIZE : 0.0f;
    const Rect reach = sq.expand(icon_stroke_width(ICON_SIZE) / 2 + 1 + wave);
    int inked = 0;
    int outside = 0;
    for (f32 y = sq.center().y - 30; y < sq.center().y + 30; y += 1 / ppp) {
      for (f32 x = sq.center().x - 30; x < sq.center().x + 30; x += 1 / ppp) {
        if (at(img, {x, y}, ppp).g < 120) continue;  // light ink only
        (reach.contains({x, y}) ? inked : outside) += 1;
      }
    }
    EXPECT_GT(inked, 20) << icon_kind_name(static_cast<IconKind>(k));
    EXPECT_EQ(outside, 0) << icon_kind_name(static_cast<IconKind>(k));
  }
  auto centre = [&](IconKind k) { return at(img, icon_rect(static_cast<int>(k), ICON_SIZE).center(), ppp); };
  EXPECT_TRUE(ui_widget_gallery_near(centre(IconKind::Close), LIGHT_TEXT, 20));  // the cross's crossing
  EXPECT_TRUE(ui_widget_gallery_near(centre(IconKind::Alliance), PANEL, 10));     // between the rings
  EXPECT_TRUE(ui_widget_gallery_near(centre(IconKind::Play), LIGHT_TEXT, 10));
  // The castle's gate is a dark cut-out in the light wall.
  const Rect castle = icon_rect(static_cast<int>(IconKind::Castle), ICON_SIZE);
  EXPECT_LT(at(img, castle.center() + Vec2{0, 0.3f * ICON_SIZE}, ppp).g, 100);
  EXPECT_TRUE(ui_widget_gallery_near(at(img, castle.center() + Vec2{-0.3f * ICON_SIZE, 0.3f * ICON_SIZE}, ppp), LIGHT_TEXT, 10));
}

// ---- buttons

struct ButtonScene {
  std::map<std::string, Rect> rects;  // visual rectangles by name
};

const char* kind_name(ButtonKind k) {
  static const char* names[] = {"Plain", "Primary", "Danger", "Gold", "Muted"};
  return names[static_cast<int>(k)];
}

// Draws every look at every size rule, desktop and touch, and a row of states.
void button_scene(ui::Context& ctx, ButtonScene& scene) {
  focus_keys_enable(ctx);
  ui::Painter bg = ctx.layer_painter(ui::LayerId::background());
  bg.rect_filled(ctx.screen_rect(), {}, PANEL);
  ui::Ui ui(ctx, ui::LayerId{ui::Order::Middle, ui::Id::make("gallery")}, ui::Id::make("gallery"), ctx.screen_rect().shrink(16));
  auto note = [&](const std::string& name, const ui::Response& r, const ButtonSpec& spec) {
    const ButtonMetrics m = button_metrics(ui.painter(), ctx, spec);
    scene.rects[name] = Rect::from_center_size(r.rect().center(), m.visual_size);
  };
  const ButtonKind kinds[] = {ButtonKind::Plain, ButtonKind::Primary, ButtonKind::Danger, ButtonKind::Gold, ButtonKind::Muted};
  for (ButtonKind kind : kinds) {
    ui.horizontal([&](ui::Ui& row) {
      row.add_space(0);
      ButtonSpec spec;
      spec.kind = kind;
      spec.label = kind_name(kind);
      spec.hotkey = "B";
      note(std::string(kind_name(kind)) + " natural", lit_button(row, spec), spec);
      spec.hotkey.clear();
      spec.size = button_size::Standard{};
      note(std::string(kind_name(kind)) + " standard", lit_button(row, spec), spec);
      spec.size = button_size::Compact{24};
      spec.label = "Compact";
      note(std::string(kind_name(kind)) + " compact", lit_button(row, spec), spec);
      spec.size = button_size::Fixed{120, 44};
      spec.label = "Fixed, wrapping its long label";
      note(std::string(kind_name(kind)) + " fixed", lit_button(row, spec), spec);
      spec.size = button_size::MinWidth{130, 40};
      spec.label = "Min width";
      spec.second_line = "second line";
      note(std::string(kind_name(kind)) + " min", lit_button(row, spec), spec);
    });
    ui.add_space(6);
  }
  // Touch sizing at scale 1.5.
  ui.horizontal([&](ui::Ui& row) {
    for (ButtonKind kind : {ButtonKind::Plain, ButtonKind::Primary, ButtonKind::Gold}) {
      ButtonSpec spec;
      spec.scale = 1.5f;
      spec.kind = kind;
      spec.label = std::string("Touch ") + kind_name(kind);
      spec.hotkey = "T";  // never shown under touch sizing
      note(std::string("touch ") + kind_name(kind), lit_button(row, spec), spec);
    }
    ButtonSpec small;
    small.scale = 1.5f;
    small.label = "x";
    small.size = button_size::Compact{20};
    note("touch compact", lit_button(row, small), small);
  });
  ui.add_space(6);
  // States and the small widgets.
  ui.horizontal([&](ui::Ui& row) {
    ButtonSpec spec;
    spec.label = "Hover me";
    note("hovered", lit_button(row, spec), spec);
    row.add_enabled_ui(false, [&](ui::Ui& off) {
      ButtonSpec d;
      d.label = "Disabled";
      note("disabled", lit_button(off, d), d);
      d.kind = ButtonKind::Primary;
      d.label = "Disabled primary";
      note("disabled primary", lit_button(off, d), d);
    });
    section_heading(row, "BUILD", AMBER);
    section_heading(row, "WAR", WARNING_RED);
    round_glyph_button(row, "?", false, 24);
    round_glyph_button(row, "!", true, 24);
    const Rect pill = paint_tag_pill(row.painter(), row.available_rect_before_wrap().min.x, row.available_rect_before_wrap().center().y,
                                     "Coming soon", false, 1);
    row.advance_cursor_after_rect(pill);
    dim_caption_label(row, "DIM CAPTION", false, 1);
  });
  menu_focus_step(ctx);
}

TEST_P(Galleries, Buttons) {
  const auto [backend, ppp] = GetParam();
  const Vec2 screen{900, 520};
  ui::HeadlessRunner r(screen, ppp);
  install_fonts(r.ctx(), FontSources::standard(WQ_ASSETS_DIR));
  Canvas canvas(backend, r);
  ButtonScene scene;
  auto frame = [&](ui::Context& ctx) { button_scene(ctx, scene); };
  canvas.settle(frame);
  // Hover one button until its light is full, then Tab to the first one (keyboard mode: its ring shows).
  r.push_event(ui::event::PointerMoved{scene.rects.at("hovered").center()});
  canvas.run(frame);
  canvas.settle(frame);
  r.push_key(ui::keys::TAB, true);
  r.push_key(ui::keys::TAB, false);
  canvas.run(frame);
  canvas.settle(frame);

  const Image img = canvas.picture();
  ASSERT_TRUE(ui::testing::write_png(img, png_path("ui_buttons", backend, ppp)));

  // Fills, 3 points inside the left edge at mid height (clear of text and outline).
  auto fill = [&](const std::string& name) {
    const Rect rr = scene.rects.at(name);
    return at(img, {rr.min.x + 3, rr.center().y}, ppp);
  };
  // Outlines: the pixel just inside the edge at mid height.
  auto edge = [&](const std::string& name) {
    const Rect rr = scene.rects.at(name);
    return at(img, {rr.min.x + 0.5f, rr.center().y}, ppp);
  };
  EXPECT_TRUE(ui_widget_gallery_near(fill("Plain standard"), CONTROL_FILL));
  EXPECT_TRUE(ui_widget_gallery_near(fill("Primary standard"), DEEP_BLUE));
  EXPECT_TRUE(ui_widget_gallery_near(fill("Muted standard"), DARK_FILL));
  EXPECT_TRUE(ui_widget_gallery_near(fill("hovered"), CONTROL_HOVER_FILL));
  EXPECT_TRUE(ui_widget_gallery_near(fill("disabled"), CONTROL_FILL));
  EXPECT_TRUE(ui_widget_gallery_near(edge("Plain compact"), CONTROL_FILL, 10));  // no outline at rest
  EXPECT_TRUE(ui_widget_gallery_near(edge("Danger compact"), WARNING_RED, 40));
  EXPECT_TRUE(ui_widget_gallery_near(edge("Gold compact"), GOLD, 40));
  EXPECT_TRUE(ui_widget_gallery_near(edge("hovered"), SOFT_OUTLINE, 40));  // Plain shows its outline while hovered
  // The focus ring lies 2 to 4 points outside the focused (first) button.
  const Rect first = scene.rects.at("Plain natural");
  EXPECT_TRUE(ui_widget_gallery_near(at(img, {first.min.x - 3, first.center().y}, ppp), LIGHT_TEXT, 40));
  EXPECT_TRUE(ui_widget_gallery_near(at(img, {scene.rects.at("Plain standard").min.x - 3, first.center().y}, ppp), PANEL, 10));
  // Sizes: desktop natural plain is 32 high; touch buttons claim 48 x 1.5; the hotkey badge is amber.
  EXPECT_EQ(scene.rects.at("Plain natural").height(), 32);
  EXPECT_EQ(scene.rects.at("touch Plain").height(), 72);
  EXPECT_EQ(scene.rects.at("touch compact").height(), 20);
  const Rect badge_row = scene.rects.at("Primary natural");
  bool amber = false;
  for (f32 x = badge_row.min.x; x < badge_row.max.x; x += 1) amber = amber || ui_widget_gallery_near(at(img, {x, badge_row.center().y}, ppp), AMBER, 12);
  EXPECT_TRUE(amber);
}

INSTANTIATE_TEST_SUITE_P(Rasterisers, Galleries, ui::testing::rasterisers_and_scales(), ui::testing::RasteriserCaseName{});

}  // namespace
}  // namespace wq::ui
