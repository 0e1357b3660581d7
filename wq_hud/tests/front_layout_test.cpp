// The main menu's geometry and small rules, as tables: the desktop layout at
// its scales, modes and heights with and without the banner, the keep-clear
// list, the touch layout's columns, the touch pages' frame, the Multiplayer
// form's width and top space, the frame's metric presets, and the status
// panel's figures (share, bar, front line alphas, the culture badge).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "wq_hud/front/home/frame.h"
#include "wq_hud/front/home/layout.h"
#include "wq_hud/front/home/multiplayer.h"
#include "wq_hud/front/home/phone.h"
#include "wq_hud/front/home/status.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

ui::Rect screen(f32 w, f32 h) { return ui::Rect{{0, 0}, {w, h}}; }

void expect_rect(const ui::Rect& r, ui::Rect want, const std::string& what) {
  EXPECT_NEAR(r.min.x, want.min.x, 1e-3) << what;
  EXPECT_NEAR(r.min.y, want.min.y, 1e-3) << what;
  EXPECT_NEAR(r.max.x, want.max.x, 1e-3) << what;
  EXPECT_NEAR(r.max.y, want.max.y, 1e-3) << what;
}

TEST(MenuLayout, FullHdFigures) {
  const MenuLayout l = menu_layout(screen(1920, 1080), false);
  EXPECT_EQ(l.mode, MENU_WIDE);
  EXPECT_NEAR(l.scale, 1.2f, 1e-6);
  EXPECT_NEAR(l.column_x, 134.4f, 1e-3);
  expect_rect(l.card_rects[0], {{134.4f, 470.4f}, {662.4f, 566.4f}}, "first card");
  EXPECT_NEAR(l.card_rects[1].min.y - l.card_rects[0].min.y, 110.4f, 1e-3) << "pitch";
  EXPECT_NEAR(l.quit_rect.min.y, 912, 1e-3);
  ASSERT_TRUE(l.status_box && l.front_box && l.status_mark);
  expect_rect(*l.status_box, {{1425.6f, 144}, {1785.6f, 235.2f}}, "status box");
  expect_rect(*l.front_box, {{1497.6f, 768}, {1785.6f, 847.2f}}, "front box");
  EXPECT_NEAR(l.status_mark->x, 1785.6f, 1e-3);
  EXPECT_NEAR(l.status_mark->y, 890.4f, 1e-3);
  expect_rect(l.open_area, {{768, 180}, {1880, 984}}, "open area");
  expect_rect(l.phone_column, {{740, 0}, {1180, 1080}}, "phone column");
  EXPECT_NEAR(l.title_size, 115.2f, 1e-3);
}

TEST(MenuLayout, SizesFollowTheirColumnAtScaleOneAndPointEight) {
  struct Case {
    f32 w, h, column_x, title, card_top, kicker_size;
  };
  const Case cases[] = {
      {1600, 900, 112, 96, 392, 13},     // S = 1: the k column
      {1280, 720, 90, 80, 314, 11},      // S = 0.8: the a column (t = 0)
      {1440, 810, 101, 88, 353, 12},     // S = 0.9: halfway
      {960, 540, 67.5f, 60, 0, 11},      // S = 0.6: a x S / 0.8 (a low window, its own card top)
  };
  for (const Case& c : cases) {
    const MenuLayout l = menu_layout(screen(c.w, c.h), false);
    EXPECT_NEAR(l.column_x, c.column_x, 1e-3) << c.w;
    EXPECT_NEAR(l.title_size, c.title, 1e-3) << c.w;
    if (c.card_top > 0) {
      EXPECT_NEAR(l.card_rects[0].min.y, c.card_top, 1e-3) << c.w;
    }
    EXPECT_NEAR(l.kicker_size, c.kicker_size, 1e-3) << c.w;
  }
}

TEST(MenuLayout, ModesBoxesAndTheStatusMark) {
  struct Case {
    f32 w, h;
    u8 mode;
    bool boxes, mark;
  };
  const Case cases[] = {
      {1600, 900, MENU_WIDE, true, true},
      {1440, 810, MENU_WIDE, true, true},       // S = 0.9 exactly keeps the mark
      {1439, 810, MENU_WIDE, true, false},      // just under 0.9
      {1100, 640, MENU_WIDE, true, false},
      {1099, 900, MENU_COMPACT, false, false},
      {1099, 2000, MENU_COMPACT, false, false},
      {1400, 639, MENU_COMPACT, false, false},
      {900, 700, MENU_COMPACT, false, false},
      {899, 900, MENU_NARROW, false, false},
  };
  for (const Case& c : cases) {
    const MenuLayout l = menu_layout(screen(c.w, c.h), false);
    EXPECT_EQ(l.mode, c.mode) << c.w << "x" << c.h;
    EXPECT_EQ(l.status_box.has_value(), c.boxes) << c.w << "x" << c.h;
    EXPECT_EQ(l.front_box.has_value(), c.boxes) << c.w << "x" << c.h;
    EXPECT_EQ(l.status_mark.has_value(), c.mark) << c.w << "x" << c.h;
  }
  // A narrow window's open area is the screen inset by 16.
  expect_rect(menu_layout(screen(899, 600), false).open_area, {{16, 16}, {883, 584}}, "narrow open area");
}

TEST(MenuLayout, LowAndTallWindowsAndTheBanner) {
  struct Case {
    f32 w, h;
    bool banner;
    f32 card_top, gap, card_h;
  };
  // 1600 x 699: S = 0.7767; sizes a x S / 0.8. Low: card top D1 + D2 + 14, gap 8.
  const f32 s699 = 699.0f / 900.0f;
  const f32 low_top = 277 * s699 / 0.8f + 15 * s699 / 0.8f + 14;
  const f32 low_footer = 699 - 34 * s699 / 0.8f;
  const f32 low_h = std::min(std::max((low_footer - 9 - 8 - low_top - 32) / 5, 44.0f), 56.0f);
  const f32 b699 = 0.8f * 88;
  const f32 low_banner_h =
      std::min(56.0f, std::max(36.0f, (low_footer - 9 - 8 - low_top - 32 - std::max(b699 - 17, 0.0f)) / 5));
  // 1600 x 900 tall: card top 392, gap 12, card height min((858 - 12 - 392 - 48) / 5, 80) = 80.
  const f32 tall_banner_h = std::max(36.0f, std::min((858.0f - 12 - 392 - 48 - (88 - 12)) / 5, 80.0f));
  const Case cases[] = {
      {1600, 699, false, low_top, 8, low_h},
      {1600, 699, true, low_top, 8, low_banner_h},
      {1600, 900, false, 392, 12, 80},
      {1600, 900, true, 392, 12, tall_banner_h},
  };
  for (const Case& c : cases) {
    const MenuLayout l = menu_layout(screen(c.w, c.h), c.banner);
    EXPECT_NEAR(l.card_rects[0].min.y, c.card_top, 1e-3) << c.h << " " << c.banner;
    EXPECT_NEAR(l.card_rects[0].height(), c.card_h, 1e-3) << c.h << " " << c.banner;
    EXPECT_NEAR(l.card_rects[1].min.y - l.card_rects[0].max.y, c.gap, 1e-3) << c.h << " " << c.banner;
  }
  // 700 high is tall: the card top from its own size and the gap at least 10.
  const MenuLayout tall = menu_layout(screen(1600, 700), false);
  EXPECT_NEAR(tall.card_rects[1].min.y - tall.card_rects[0].max.y, 10, 1e-3);
  // A very short window: 44 to 56 without the banner, 36 to 56 with it.
  for (const f32 h : {300.0f, 200.0f}) {
    EXPECT_NEAR(menu_layout(screen(1600, h), false).card_rects[0].height(), 44, 1e-3) << h;
    EXPECT_NEAR(menu_layout(screen(1600, h), true).card_rects[0].height(), 36, 1e-3) << h;
  }
}

TEST(MenuLayout, KeepClearRects) {
  const MenuLayout wide = menu_layout(screen(1920, 1080), false);
  const std::vector<ui::Rect> rects = menu_keep_clear_rects(wide);
  ASSERT_EQ(rects.size(), 5u);
  expect_rect(rects[0], *wide.status_box, "status box");
  expect_rect(rects[1], *wide.front_box, "front box");
  // Under the status box: top its bottom + 0.32 x 91.2, 2.5 x 91.2 high.
  expect_rect(rects[2], {{1425.6f, 235.2f + 29.184f}, {1785.6f, 235.2f + 29.184f + 228}}, "under the box");
  expect_rect(rects[3], {{1785.6f - 624, 878.4f}, {1785.6f, 902.4f}}, "banner strip");
  expect_rect(rects[4], {{1785.6f - 160, 1029.6f - 10}, {1785.6f, 1029.6f + 10}}, "version");
  const MenuLayout narrow = menu_layout(screen(800, 600), false);
  const std::vector<ui::Rect> few = menu_keep_clear_rects(narrow);
  ASSERT_EQ(few.size(), 2u);
  expect_rect(few[1], narrow.phone_column, "narrow column");
}

TEST(PhoneMenuLayout, Columns) {
  {
    const PhoneMenuLayout l = phone_menu_layout(screen(440, 900), 1, false);
    EXPECT_FALSE(l.compact);
    EXPECT_TRUE(l.show_kicker);
    ASSERT_TRUE(l.status_box && l.front_box);
    EXPECT_FALSE(l.status_mark);
    expect_rect(*l.status_box, {{240, 0}, {440, 52}}, "status");
    expect_rect(*l.front_box, {{320, 58}, {440, 80}}, "front");
    EXPECT_EQ(l.title_y, 18);
    EXPECT_EQ(l.title_size, 40);
    EXPECT_EQ(l.tagline_size, 13);
    const f32 lefts[] = {0, 113, 226, 339};
    for (usize k = 0; k < 4; ++k) expect_rect(l.card_rects[k], {{lefts[k], 774}, {lefts[k] + 101, 878}}, "card");
    expect_rect(l.footer, {{0, 882}, {440, 900}}, "footer");
    expect_rect(l.open_area, {{140.8f, 70}, {432, 764}}, "open");
    EXPECT_EQ(l.min_height, 212);
  }
  {
    const PhoneMenuLayout l = phone_menu_layout(screen(440, 300), 1, false);
    EXPECT_TRUE(l.compact);
    EXPECT_FALSE(l.show_kicker);
    EXPECT_EQ(l.min_height, 184);
    ASSERT_TRUE(l.status_box);
    expect_rect(*l.status_box, {{260, 6}, {440, 46}}, "compact status");
    EXPECT_FALSE(l.front_box);
    EXPECT_FALSE(l.status_mark);
    EXPECT_EQ(l.title_y, 6);
    EXPECT_EQ(l.title_size, 34);
    EXPECT_EQ(l.card_rects[0].min.y, 186);
    EXPECT_EQ(l.card_rects[0].max.y, 278);
  }
  {
    const PhoneMenuLayout l = phone_menu_layout(screen(440, 220), 1, false);
    EXPECT_TRUE(l.compact);
    EXPECT_FALSE(l.status_box || l.front_box || l.status_mark);
  }
  {
    const PhoneMenuLayout l = phone_menu_layout(screen(440, 900), 1, true);
    EXPECT_FLOAT_EQ(l.scale, 1.125f);
    ASSERT_TRUE(l.status_box && l.front_box && l.status_mark);
    expect_rect(*l.status_box, {{215, 0}, {440, 58.5f}}, "wide status");
    expect_rect(*l.front_box, {{305, 65.25f}, {440, 90}}, "wide front");
    EXPECT_NEAR(l.status_mark->y, 105.75f, 1e-4);
    EXPECT_NEAR(l.title_y, 20.25f, 1e-4);
    EXPECT_NEAR(l.title_size, 45, 1e-4);
    EXPECT_NEAR(l.tagline_size, 14.625f, 1e-4);
    EXPECT_NEAR(l.card_rects[0].width(), 101, 1e-4);
    EXPECT_NEAR(l.card_rects[1].min.x - l.card_rects[0].max.x, 12, 1e-4);
    EXPECT_NEAR(l.card_rects[0].min.y, 758.25f, 1e-3);
    EXPECT_NEAR(l.card_rects[0].max.y, 875.25f, 1e-3);
  }
  // Too short for its fixed elements: cards and a footer still, no boxes.
  const PhoneMenuLayout tiny = phone_menu_layout(screen(440, 100), 1, false);
  EXPECT_GT(tiny.min_height, 100);
  EXPECT_FALSE(tiny.status_box);
  EXPECT_EQ(tiny.footer.max.y, 100);
}

TEST(PhonePages, ScaleColumnAndFrame) {
  struct Case {
    std::optional<f32> touch;
    u8 layout_class;
    f32 p;
  };
  for (const Case& c : {Case{std::nullopt, 1, 1.2f}, Case{1.5f, 2, 1.5f}, Case{2.0f, 1, 2.4f}, Case{std::nullopt, 0, 1}})
    EXPECT_FLOAT_EQ(phone_page_scale(c.touch, c.layout_class), c.p) << int(c.layout_class);
  // A very wide touch screen caps the column at 920 p and centres it; the footer band spans the screen.
  const PhonePageLayout wide = phone_page_layout(screen(3000, 800), 1, false);
  expect_rect(wide.page, {{1040, 8}, {1960, 792}}, "column");
  ASSERT_TRUE(wide.bar);
  expect_rect(*wide.bar, {{0, 736}, {3000, 800}}, "bar");
  expect_rect(wide.header, {{1040, 8}, {1960, 52}}, "title band");
  expect_rect(wide.body, {{1040, 52}, {1960, 732}}, "body");
  EXPECT_NEAR(phone_page_layout(screen(914, 411), 2.6f, true).header.height(), 83.2f, 1e-3);
  // A screen lower than 8 + 44 + 68 leaves the body empty at the band's bottom.
  const PhonePageLayout low = phone_page_layout(screen(400, 100), 1, false);
  EXPECT_FLOAT_EQ(low.body.min.y, 52);
  EXPECT_FLOAT_EQ(low.body.max.y, 52);
  EXPECT_FLOAT_EQ(phone_body_width(80, 1), 100);
  EXPECT_FLOAT_EQ(phone_body_width(400, 2), 376);
  EXPECT_TRUE(phone_single_low(399, 1));
  EXPECT_FALSE(phone_single_low(400, 1));
}

// The captures' --page-scroll holds a phone page's body at that offset.
TEST(PhonePages, ThePageScrollHoldsTheBodyAtItsOffset) {
  ui::testing::Harness h{{800, 600}};
  const auto body_top = [&](f32 forced) {
    set_panel_page_scroll(forced);
    f32 top = 0;
    for (int i = 0; i < 3; ++i)
      h.frame([&](ui::Ui& ui) {
        show_phone_page(ui, 1, "Multiplayer", {}, PhonePageBar{.label = "Back"}, [&](ui::Ui& body, ui::Rect, f32) {
          top = body.available_rect_before_wrap().min.y;
          body.allocate_exact_size({100, 2000}, ui::Sense::hover());
        });
      });
    return top;
  };
  const f32 resting = body_top(0);
  const f32 held = body_top(30);
  set_panel_page_scroll(0);
  EXPECT_FLOAT_EQ(resting - held, 30);
}

TEST(MultiplayerPage, FormWidthAndTopSpace) {
  struct Case {
    f32 available, width;
  };
  for (const Case& c : {Case{400, 368}, Case{2000, 680}, Case{300, 320}, Case{800, 576}})
    EXPECT_FLOAT_EQ(multiplayer_form_width(c.available), c.width) << c.available;
  EXPECT_FLOAT_EQ(multiplayer_top_space(700), 84);
  EXPECT_FLOAT_EQ(multiplayer_top_space(100), 22);
}

TEST(MenuFrame, MetricPresets) {
  const ui::UiMetrics desktop = menu_ui_metrics(std::nullopt, 0);
  EXPECT_EQ(desktop, ui::UiMetrics::desktop());
  EXPECT_EQ(desktop.interact_width, 40);
  EXPECT_EQ(desktop.min_text_size, 0);
  EXPECT_EQ(desktop.panel_margin, 12);
  EXPECT_FALSE(desktop.is_touch);
  struct Case {
    std::optional<f32> touch;
    u8 layout_class;
    bool phone;
    f32 s;
    i8 margin, margin_y;
  };
  const Case cases[] = {
      {1.0f, 2, true, 1, 14, 12},
      {1.25f, 1, true, 1.25f, 18, 15},  // 17.5 rounds up
      {0.2f, 2, true, 0.5f, 7, 6},      // held to 0.5
      {9.0f, 2, true, 3, 42, 36},       // held to 3
      {1.0f, 3, false, 1, 12, 10},      // a touch form that keeps the desktop menus
      {1.0f, 0, false, 1, 12, 10},
  };
  for (const Case& c : cases) {
    const ui::UiMetrics m = menu_ui_metrics(c.touch, c.layout_class);
    EXPECT_EQ(m.is_touch, c.phone) << *c.touch << " " << int(c.layout_class);
    EXPECT_FLOAT_EQ(m.interact_width, c.phone ? 44 * c.s : 40);
    EXPECT_FLOAT_EQ(m.min_text_size, c.phone ? 12 * c.s : 0);
    EXPECT_FLOAT_EQ(m.small_button_size, c.phone ? 36 * c.s : 24);
    EXPECT_EQ(m.panel_margin, c.margin) << *c.touch;
    EXPECT_EQ(m.panel_margin_y, c.margin_y) << *c.touch;
  }
  // Without the touch layout a touch class keeps the desktop preset.
  EXPECT_EQ(menu_ui_metrics(std::nullopt, 2), ui::UiMetrics::desktop());
}

TEST(StatusPanel, ShareBarAndFrontLine) {
  struct Share {
    f32 share;
    std::string text;
  };
  for (const Share& c : {Share{0.996f, "100%"}, Share{1.7f, "100%"}, Share{-0.3f, "0%"}, Share{0.125f, "12%"},
                         Share{0.375f, "38%"}, Share{0.5f, "50%"}})
    EXPECT_EQ(share_text(c.share), c.text) << c.share;
  EXPECT_EQ(bar_fill(-0.2f), 0);
  EXPECT_EQ(bar_fill(1.4f), 1);
  EXPECT_EQ(bar_fill(std::nanf("")), 0);
  struct Line {
    f32 mix;
    bool previous;
    FrontLineAlphas alphas;
  };
  for (const Line& c : {Line{0, true, {255, 5}}, Line{1, true, {0, 255}}, Line{0.5f, true, {128, 128}},
                        Line{0, false, {std::nullopt, 5}}}) {
    MenuBackdrop::FrontLine line;
    line.text = "Holding";
    line.mix = c.mix;
    if (c.previous) line.previous = "Pushing";
    EXPECT_EQ(front_line_alphas(line), c.alphas) << c.mix;
  }
}

TEST(StatusPanel, CultureBadgePhasesAndPlace) {
  struct Case {
    f32 age;
    bool shown;
    f32 alpha, rise, size;
  };
  const Case cases[] = {
      {0.35f, true, 0.875f, 31.5f, 0.925f},
      {0.0f, false, 0, 0, 0},
      {1.7f, true, 1, 46, 1},
      {3.4f, true, 0.5f, 67, 1},
      {3.9f, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<BadgePhase> p = culture_badge_phase(c.age);
    ASSERT_EQ(p.has_value(), c.shown) << c.age;
    if (!p) continue;
    EXPECT_NEAR(p->alpha, c.alpha, 1e-5) << c.age;
    EXPECT_NEAR(p->rise, c.rise, 1e-4) << c.age;
    EXPECT_NEAR(p->size, c.size, 1e-5) << c.age;
  }
  // Spawned at the clip's top-left corner: pushed right and down to stay 6 inside.
  const ui::Rect clip{{0, 0}, {800, 600}};
  const ui::Rect at_corner = culture_badge_rect(0, 0, BadgePhase{1, 40, 1}, 64, 92, clip);
  EXPECT_FLOAT_EQ(at_corner.min.x, 6);
  EXPECT_FLOAT_EQ(at_corner.min.y, 6);
  EXPECT_FLOAT_EQ(at_corner.width(), 64);
  const ui::Rect at_right = culture_badge_rect(800, 300, BadgePhase{1, 40, 1}, 64, 92, clip);
  EXPECT_FLOAT_EQ(at_right.max.x, 794);
  const ui::Rect free = culture_badge_rect(400, 300, BadgePhase{1, 40, 0.5f}, 64, 92, clip);
  expect_rect(free, {{384, 300 - 40 - 46 - 23}, {416, 300 - 40 - 46 + 23}}, "free badge");
}

// The shapes one body leaves in a layer of its own.
std::vector<ui::Shape> drawn_shapes(ui::testing::Harness& h, const std::function<void(ui::Ui&)>& body) {
  const ui::LayerId layer{ui::Order::Background, ui::Id::make("status_test")};
  std::vector<ui::Shape> shapes;
  h.frame_ctx([&](ui::Context& ctx) {
    ui::Ui ui(ctx, layer, layer.id, ctx.screen_rect());
    body(ui);
    for (const ui::ClippedShape& s : ctx.graphics().list(layer)) shapes.push_back(s.shape);
  });
  return shapes;
}

const ui::TextShape* text_shape(const std::vector<ui::Shape>& shapes, std::string_view text) {
  for (const ui::Shape& s : shapes)
    if (const auto* t = std::get_if<ui::TextShape>(&s); t && t->galley && t->galley->text() == text) return t;
  return nullptr;
}

TEST(StatusPanel, TheCultureBadgeIsAGradientCardWithItsEmblemLeaningBackToLevel) {
  ui::testing::Harness h({800, 600});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  struct Case {
    u8 culture;
    f32 age, turn;  // the name's turn in radians, clockwise
  };
  // 0.1 at the start, to the left for odd cultures; level from 0.7 s on.
  for (const Case& c : {Case{1, 0.35f, -0.05f}, Case{2, 0.35f, 0.05f}, Case{1, 1.7f, 0}}) {
    const MenuBackdrop::CulturePop pop{400, 400, c.age, c.culture};
    const std::vector<ui::Shape> shapes = drawn_shapes(h, [&](ui::Ui& ui) { culture_badge_pop(ui, pop, 64, 92); });
    const ui::TextShape* name = text_shape(shapes, sim::culture_by_id(c.culture)->name);
    ASSERT_TRUE(name) << int(c.culture);
    EXPECT_NEAR(name->angle, c.turn, 1e-3) << int(c.culture) << " at " << c.age;
    EXPECT_TRUE(std::ranges::any_of(shapes, [](const ui::Shape& s) { return std::holds_alternative<ui::MeshShape>(s); }))
        << "the card's gradient";
    // The fill, the gradient, the outline, the two texts and the emblem's shapes.
    EXPECT_GT(shapes.size(), 5u) << int(c.culture);
  }
  EXPECT_TRUE(drawn_shapes(h, [&](ui::Ui& ui) { culture_badge_pop(ui, {400, 400, 1, 9}, 64, 92); }).empty())
      << "no card for a culture outside 1 to 6";
}

TEST(StatusPanel, TheBackdropsCaptionsShowInBothArrangements) {
  ui::testing::Harness h({1600, 900});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  MenuBackdrop backdrop;
  backdrop.fade = 1;
  backdrop.captions = {{700, 500, 0.5f, 0}};
  const MenuLayout desktop = menu_layout(screen(1600, 900), false);
  const PhoneMenuLayout phone = phone_menu_layout(screen(412, 900), 1, false);
  for (const bool touch : {false, true}) {
    const std::vector<ui::Shape> shapes = drawn_shapes(h, [&](ui::Ui& ui) {
      if (touch) phone_menu_status_panel(ui, phone, backdrop, 0, true);
      else menu_status_panel(ui, desktop, backdrop, 0, true);
    });
    EXPECT_TRUE(text_shape(shapes, "INTERCEPTED")) << touch;
  }
  backdrop.hidden = 1;
  EXPECT_FALSE(text_shape(drawn_shapes(h, [&](ui::Ui& ui) { menu_status_panel(ui, desktop, backdrop, 0, true); }),
                          "INTERCEPTED"));
}

}  // namespace
}  // namespace wq::hud
