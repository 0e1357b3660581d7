// The layout class, the desktop interface zoom and the GUI's pixels per point,
// and the edited text's place handed back to the window system.
#include "wq_app/window/layout.h"
#include "wq_app/window/gui_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "wq_ui/gui/context.h"

namespace wq::app {
namespace {

TEST(LayoutClass, DesktopWithoutTouchAndTouchFormsByWidthAndPage) {
  const f32 narrow = 999.9f, wide = 1000.0f;
  struct Case {
    f32 width;
    LayoutSituation s;
    LayoutClass expected;
  };
  const Case cases[] = {
      {narrow, {}, LayoutClass::Desktop},
      {5000, {.menu_flag = true}, LayoutClass::Desktop},
      {narrow, {.touch_layouts = true, .menu_flag = true}, LayoutClass::Phone},
      {wide, {.touch_layouts = true, .menu_flag = true}, LayoutClass::Tablet},
      {narrow, {.touch_layouts = true, .match_runs = true, .overlay_page = true}, LayoutClass::Phone},
      {narrow, {.touch_layouts = true, .match_runs = true}, LayoutClass::Phone},
      {narrow, {.touch_layouts = true, .match_runs = true, .orbit_open = true}, LayoutClass::PhonePage},
      {narrow, {.touch_layouts = true}, LayoutClass::PhonePage},
      {narrow, {.touch_layouts = true, .overlay_page = true}, LayoutClass::Phone},
      {wide, {.touch_layouts = true, .match_runs = true, .orbit_open = true}, LayoutClass::Tablet},
  };
  for (const Case& c : cases) EXPECT_EQ(layout_class_for(c.width, c.s), c.expected) << layout_class_name(c.expected);
  EXPECT_EQ(touch_variant_for(LayoutClass::Tablet), 2);
  EXPECT_EQ(touch_variant_for(LayoutClass::PhonePage), 1);
}

TEST(LayoutClass, WidthInPoints) {
  EXPECT_FLOAT_EQ(layout_width_points(2000, 2.0f, {}), 1000.0f);
  EXPECT_FLOAT_EQ(layout_width_points(2000, 0.0f, {}), 20000.0f);  // the scale counts as 0.1 at least
  // A fixed logical width keeps its width in points whatever the window's pixels.
  EXPECT_FLOAT_EQ(layout_width_points(3200, 1.0f, {.mode = 1, .logical_width = 800, .scale = 2}), 800.0f);
  EXPECT_FLOAT_EQ(layout_width_points(1000, 3.0f, {.mode = 1, .logical_width = 800, .scale = 2}), 800.0f);
}

TEST(LayoutClass, DesktopZoomOnBigScreens) {
  struct Case {
    u32 w, h;
    f32 scale;
    f32 zoom;
  };
  const Case cases[] = {
      {1600, 900, 1.0f, 1.0f}, {2560, 1440, 1.0f, 1.35f}, {1920, 1080, 1.0f, 1.08f}, {3840, 2160, 1.5f, 1.0f},
      {0, 600, 1.0f, 1.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(desktop_ui_zoom(c.w, c.h, c.scale, {}, LayoutClass::Desktop, false), c.zoom, 1e-5) << c.w;
  // The front end, a touch layout and a fixed width keep the interface as it is.
  EXPECT_EQ(desktop_ui_zoom(2560, 1440, 1.0f, {}, LayoutClass::Desktop, true), 1.0f);
  EXPECT_EQ(desktop_ui_zoom(2560, 1440, 1.0f, {}, LayoutClass::Tablet, false), 1.0f);
  EXPECT_EQ(desktop_ui_zoom(2560, 1440, 1.0f, {.mode = 1, .logical_width = 800, .scale = 1}, LayoutClass::Desktop, false),
            1.0f);
}

TEST(GuiZoom, PixelsPerPointOfAWindow) {
  const auto normal = game::UiSize::Normal;
  struct Case {
    f32 scale;
    u32 w, h;
    std::optional<PhoneScreen> phone;
    LayoutClass c;
    game::UiSize size;
    bool interface_only;
    f32 ppp;
  };
  const Case cases[] = {
      {1.0f, 3200, 1800, std::nullopt, LayoutClass::Desktop, normal, false, 1.35f},
      {1.0f, 1280, 720, std::nullopt, LayoutClass::Desktop, normal, false, 1.0f},
      {2.0f, 3200, 1800, std::nullopt, LayoutClass::Desktop, normal, false, 2.0f},
      {1.0f, 3200, 1800, std::nullopt, LayoutClass::Desktop, normal, true, 2.0f},  // an interface-only page
      {1.0f, 9600, 5400, std::nullopt, LayoutClass::Desktop, normal, true, 3.0f},
      {1.5f, 1280, 720, std::nullopt, LayoutClass::Tablet, normal, false, 1.5f},
      {0.5f, 1280, 720, std::nullopt, LayoutClass::Phone, game::UiSize::Large, false, 0.75f},
      {2.0f, 1280, 720, std::nullopt, LayoutClass::Phone, game::UiSize::Small, false, 1.8f},
      // A phone of 800 x 360 dp at 2 in a window of its full size: min(1, 1) x min(2, max(1, min(1.25, 1))).
      {1.0f, 1600, 720, PhoneScreen{800, 360, 2}, LayoutClass::Desktop, normal, false, 1.0f},
      // The same phone shrunk to half in its window, at a system scale of 1.5.
      {1.5f, 800, 360, PhoneScreen{800, 360, 2}, LayoutClass::Desktop, normal, false, 0.75f},
      // A density below 1 counts as 1 in the cap.
      {1.0f, 1600, 720, PhoneScreen{1600, 720, 0.5f}, LayoutClass::Desktop, normal, false, 2.0f},
      {1.0f, 1600, 720, PhoneScreen{800, 360, 2}, LayoutClass::Phone, game::UiSize::Large, false, 2.3f},
  };
  for (const Case& c : cases) {
    auto ppp = wanted_pixels_per_point(c.scale, c.w, c.h, c.phone, c.c, c.size, c.interface_only);
    ASSERT_TRUE(ppp) << c.w;
    EXPECT_NEAR(*ppp, c.ppp, 1e-5) << c.w << "x" << c.h << " at " << c.scale;
  }
}

TEST(GuiZoom, SetOnlyOnAChangeAndNeverForAZeroSize) {
  ui::Context ctx;
  apply_gui_zoom(ctx, 1.0f, 3200, 1800, std::nullopt, LayoutClass::Desktop, game::UiSize::Normal, false);
  EXPECT_FLOAT_EQ(ctx.zoom_factor(), 1.35f);
  apply_gui_zoom(ctx, 2.0f, 3200, 1800, std::nullopt, LayoutClass::Desktop, game::UiSize::Normal, false);
  EXPECT_FLOAT_EQ(ctx.zoom_factor(), 1.0f);  // 2 pixels a point at a system scale of 2
  apply_gui_zoom(ctx, 1.0f, 3200, 1800, std::nullopt, LayoutClass::Desktop, game::UiSize::Normal, false);
  apply_gui_zoom(ctx, 1.0f, 0, 0, std::nullopt, LayoutClass::Desktop, game::UiSize::Normal, false);
  EXPECT_FLOAT_EQ(ctx.zoom_factor(), 1.35f);
}

TEST(GuiZoom, ForASurfaceOfAnotherSizeThanTheWindow) {
  struct Case {
    f32 ppp, scale;
    std::pair<u32, u32> surface, inner;
    std::optional<f32> zoom;
  };
  const Case cases[] = {
      {2.0f, 1.0f, {1600, 900}, {1600, 900}, std::nullopt},  // the window's own size
      {2.0f, 1.0f, {800, 450}, {1600, 900}, 0.5f},           // half the side, landscape
      {2.0f, 3.0f, {540, 1200}, {1080, 2400}, 1.5f},         // portrait: the height is the longer side
      {2.0f, 3.0f, {540, 2400}, {1080, 2400}, 3.0f},         // the longer side kept: the scale factor alone
      {0.0f, 2.0f, {400, 300}, {800, 600}, 1.0f},            // the pixels per point at least 0.1
  };
  for (const Case& c : cases) {
    const std::optional<f32> zoom = gui_zoom_for_surface(c.ppp, c.scale, c.surface, c.inner);
    ASSERT_EQ(zoom.has_value(), c.zoom.has_value()) << c.surface.first << "x" << c.surface.second;
    if (zoom) {
      EXPECT_NEAR(*zoom, *c.zoom, 1e-5) << c.surface.first << "x" << c.surface.second;
    }
  }
}

TEST(TextInputArea, TheFieldInTheWindowSystemsUnitsGrownToWholeUnits) {
  struct Case {
    ui::Rect rect;
    f32 pixels_per_point;
    f32 scale_factor;
    WindowArea expected;
  };
  const Case cases[] = {
      {{{10, 20}, {310, 52}}, 1, 1, {10, 20, 300, 32}},
      // Two pixels a point on a plain screen: twice the units.
      {{{10, 20}, {310, 52}}, 2, 1, {20, 40, 600, 64}},
      // Two pixels a point where the window system counts two pixels a unit.
      {{{10, 20}, {310, 52}}, 2, 2, {10, 20, 300, 32}},
      // Fractional edges: the area covers the whole field.
      {{{10.4f, 20.6f}, {100.2f, 40.1f}}, 1, 1, {10, 20, 91, 21}},
      // A field scaled down by the GUI's zoom.
      {{{100, 50}, {200, 90}}, 0.5f, 1, {50, 25, 50, 20}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text_input_area(c.rect, c.pixels_per_point, c.scale_factor), c.expected)
        << c.rect.min.x << "," << c.rect.min.y << " at " << c.pixels_per_point << "/" << c.scale_factor;
}

}  // namespace
}  // namespace wq::app
