// The HUD's floating areas: each member's box (radius, margin, sheen, border,
// fill), the sheen strip painted or not, the spawn strip's two forms, the
// catch-up window, the air-focus chip and the click-catching block; and the
// frame's own pieces: the research screen's area and the one-shot back request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "wq_hud/areas/frame_areas.h"
#include "wq_hud/areas/framed.h"
#include "wq_hud/areas/hud_areas.h"
#include "wq_hud/frame/pause.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/hud.h"
#include "wq_hud/research/screen.h"
#include "wq_hud/research_record.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/shapes.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using ui::Color32;

constexpr Color32 RIM = Color32::from_rgb(58, 68, 92);
constexpr Color32 FILL = Color32::from_rgb(16, 20, 32);
// The sheen rgb(255,179,71) at alpha 160, premultiplied.
constexpr Color32 SHEEN_STRIP = Color32::from_rgba_premultiplied(160, 112, 45, 160);

TEST(FramedAreaBoxes, EachMembersConstants) {
  struct Case {
    const char* name;
    BoxedArea member;
    AreaLook look;
    f32 radius;
    ui::Vec2 margin;
    bool sheen;
    Color32 border;
    Color32 fill;
  };
  const Case cases[] = {
      {"catching_up", BoxedArea::CatchingUp, {}, 14, {24, 24}, false, RIM, FILL},
      {"pause", BoxedArea::Pause, {}, 14, {24, 24}, false, RIM, FILL},
      {"replay_bar: the panel margin", BoxedArea::ReplayBar, {}, 10, {12, 10}, true, RIM, FILL},
      {"orbit_layer: glass fill", BoxedArea::OrbitLayer, {}, 10, {12, 10}, true, RIM,
       Color32::from_rgba_premultiplied(16, 20, 34, 248)},
      {"spawn_strip, first form", BoxedArea::SpawnStrip, {}, 10, {12, 10}, true, RIM, FILL},
      {"spawn_strip at 2", BoxedArea::SpawnStripScaled, {.scale = 2}, 10, {28, 16}, true, RIM, FILL},
      {"end on the desktop", BoxedArea::End, {}, 14, {24, 24}, false, RIM, FILL},
      {"end, touch layout at 1.5", BoxedArea::End, {.scale = 1.5f, .touch = true}, 21, {30, 30}, true, RIM, FILL},
      {"ring_card without a realm colour", BoxedArea::RingCard, {.scale = 1.5f}, 10, {12, 12}, false, RIM, FILL},
      {"ring_card in a realm colour, scaled by 220/255", BoxedArea::RingCard,
       {.realm_colour = Color32::from_rgb(255, 100, 0)}, 10, {8, 8}, false, Color32::from_rgb(220, 86, 0), FILL},
      {"net_banner", BoxedArea::NetBanner, {}, 10, {12, 10}, true, RIM, FILL},
      {"net_banner in red", BoxedArea::NetBanner, {.red = true}, 10, {12, 10}, true, Color32::from_rgb(255, 92, 92), FILL},
  };
  ui::testing::Harness h;
  for (const Case& c : cases) {
    const ui::BoxStyle box = area_box(h.ctx(), c.member, c.look);
    EXPECT_FLOAT_EQ(box.corner_radius, c.radius) << c.name;
    EXPECT_EQ(box.margin, c.margin) << c.name;
    EXPECT_EQ(box.sheen, c.sheen) << c.name;
    EXPECT_FLOAT_EQ(box.stroke.width, 1.5f) << c.name;
    EXPECT_EQ(box.stroke.color, c.border) << c.name;
    EXPECT_EQ(box.fill, c.fill) << c.name;
    EXPECT_EQ(box.sheen_colour, Color32::from_rgb(255, 179, 71)) << c.name;
  }
}

// One member drawn in a frame: the shapes of its layer.
ui::PaintList drawn(ui::testing::Harness& h, const ui::Area& area, const std::function<void(ui::Context&)>& member) {
  ui::PaintList out;
  h.frame_ctx([&](ui::Context& ctx) {
    member(ctx);
    out = ctx.graphics().list(area.layer());
  });
  return out;
}

usize sheen_strips(const ui::PaintList& shapes) {
  return static_cast<usize>(std::ranges::count_if(shapes, [](const ui::ClippedShape& s) {
    const auto* r = std::get_if<ui::RectShape>(&s.shape);
    return r && r->fill == SHEEN_STRIP && r->rect.height() == 2;
  }));
}

TEST(FramedAreaBoxes, TheSheenStripFollowsTheMembersFlag) {
  struct Case {
    const char* name;
    std::optional<f32> touch;
    usize strips;
    u8 radius;
  };
  const Case cases[] = {{"desktop end: no sheen", std::nullopt, 0, 14}, {"touch end at 1.5: the sheen", 1.5f, 1, 21}};
  for (const Case& c : cases) {
    ui::testing::Harness h{{800, 600}};
    const ui::Area area = hud_pinned_area(h.ctx(), "end", ui::Align2::center_center(), {0, 0}, ui::Order::Foreground);
    const auto member = [&](ui::Context& ctx) {
      end_area(area, ctx, c.touch, [](ui::Ui& ui) { ui.allocate_exact_size({200, 40}, ui::Sense::hover()); });
    };
    drawn(h, area, member);
    const ui::PaintList shapes = drawn(h, area, member);
    EXPECT_EQ(sheen_strips(shapes), c.strips) << c.name;
    const auto box = std::ranges::find_if(shapes, [](const ui::ClippedShape& s) {
      const auto* r = std::get_if<ui::RectShape>(&s.shape);
      return r && r->fill == FILL;
    });
    ASSERT_NE(box, shapes.end()) << c.name;
    EXPECT_EQ(std::get<ui::RectShape>(box->shape).corner_radius.nw, c.radius) << c.name;
  }
}

TEST(FramedAreaBoxes, OnlyTheFirstSpawnStripFormListsItsRectangle) {
  for (const bool first : {true, false}) {
    ui::testing::Harness h{{800, 600}};
    std::optional<ui::PanelRects> controls;
    ui::Rect rect;
    h.frame_ctx([&](ui::Context& ctx) {
      ui::take_hud_lists(ctx);
      const ui::Area area = hud_pinned_area(ctx, "spawn_strip", ui::Align2::center_top(), {0, 14}, ui::Order::Middle);
      const auto body = [](ui::Ui& ui) { ui.allocate_exact_size({420, 30}, ui::Sense::hover()); };
      rect = first ? spawn_strip_area(area, ctx, body) : spawn_strip_scaled_area(area, ctx, 1, body);
      controls = ui::read_control_list(ctx);
    });
    ASSERT_TRUE(controls.has_value());
    const std::optional<ui::Rect> listed = ui::find_named_rect(*controls, "spawn_strip");
    EXPECT_EQ(listed.has_value(), first);
    if (listed) {
      EXPECT_EQ(*listed, rect);
    }
  }
}

// The small panel helper draws the window only for a catch-up record; the
// window's catch-up frame and the capture frame's pass draw it with 0 and 0
// without one.
TEST(FramedAreas, TheCatchUpClosuresDrawTheWindowForTheirFigures) {
  using Draw = void (*)(const std::optional<CatchUpFigures>&, ui::Context&);
  struct Case {
    const char* name;
    Draw draw;
    std::optional<CatchUpFigures> figures;
    const char* line;  // none: no window
  };
  const Case cases[] = {
      {"frame, figures", catch_up_window_closure, CatchUpFigures{12, 0.5f}, "12 s of the match to run"},
      {"frame, none", catch_up_window_closure, std::nullopt, "0 s of the match to run"},
      {"helper, figures", catch_up_window, CatchUpFigures{75, 0.2f}, "1:15 of the match to run"},
      {"helper, none", catch_up_window, std::nullopt, nullptr},
      {"capture, figures", capture_catch_up_closure, CatchUpFigures{12, 0.5f}, "12 s of the match to run"},
      {"capture, none", capture_catch_up_closure, std::nullopt, "0 s of the match to run"},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h{{800, 600}};
    for (int i = 0; i < 3; ++i) h.frame_ctx([&](ui::Context& ctx) { c.draw(c.figures, ctx); });
    EXPECT_EQ(h.report(ui::WidgetType::Label, "Catching up") != nullptr, c.line != nullptr) << c.name;
    if (c.line) {
      EXPECT_NE(h.report(ui::WidgetType::Label, c.line), nullptr) << c.name;
    }
  }
}

TEST(FramedAreas, TheCatchUpWindowInTheScreensCentre) {
  struct Case {
    std::optional<CatchUpFigures> figures;
    const char* line;
  };
  const Case cases[] = {{CatchUpFigures{12, 0.5f}, "12 s of the match to run"}, {std::nullopt, "0 s of the match to run"}};
  for (const Case& c : cases) {
    ui::testing::Harness h{{800, 600}};
    for (int i = 0; i < 3; ++i) h.frame_ctx([&](ui::Context& ctx) { catching_up_window(c.figures, std::nullopt, ctx); });
    const ui::WidgetReport* title = h.report(ui::WidgetType::Label, "Catching up");
    ASSERT_NE(title, nullptr) << c.line;
    EXPECT_NE(h.report(ui::WidgetType::Label, c.line), nullptr) << c.line;
    // The box's margin of 24 stands around the title, centred on the screen.
    const std::optional<ui::AreaState> state = h.ctx().data().get_temp<ui::AreaState>(ui::Id::make("catching_up"));
    ASSERT_TRUE(state && state->size);
    EXPECT_NEAR(state->rect().center().x, 400, 1) << c.line;
    EXPECT_NEAR(state->rect().center().y, 300, 1) << c.line;
    EXPECT_NEAR(title->rect.min.x - state->rect().min.x, 24, 0.5) << c.line;
    const ui::WidgetReport* bar = h.report(ui::WidgetType::ProgressIndicator, "");
    ASSERT_NE(bar, nullptr) << "the bar reports itself as a progress indicator";
    EXPECT_TRUE(bar->info.enabled);
    EXPECT_FALSE(bar->info.value);
    EXPECT_NEAR(bar->rect.width(), 300, 0.5) << c.line;
    EXPECT_NEAR(bar->rect.height(), 6, 0.5) << c.line;
  }
  // The time's two forms: the seconds rounded, the minutes from 60 on.
  const std::pair<f32, std::string_view> times[] = {{59.4f, "59 s of the match to run"},
                                                    {59.6f, "1:00 of the match to run"},
                                                    {125, "2:05 of the match to run"},
                                                    {-3, "0 s of the match to run"},
                                                    {std::nanf(""), "0 s of the match to run"}};
  for (const auto& [seconds, text] : times) EXPECT_EQ(catch_up_time_text(seconds), text) << seconds;
}

TEST(FramedAreas, TheAirFocusChipClearsTheFocus) {
  struct Case {
    f32 scale;
    const char* label;
  };
  for (const Case& c : {Case{1, "Bern"}, Case{2, "A"}}) {
    ui::testing::Harness h{{800, 600}};
    HudActions actions;
    const ui::Area area = ui::Area(ui::Id::make("phone_air_focus_order")).fixed_pos({100, 100});
    ui::PanelRects panels;
    const auto frame = [&] {
      h.frame_ctx([&](ui::Context& ctx) {
        ui::take_hud_lists(ctx);
        phone_air_focus_order_area(area, ctx, c.label, Color32::from_rgb(92, 196, 255), c.scale, actions);
        panels = ui::anchor_rects(ctx);
      });
    };
    frame();
    frame();
    const std::string label = std::string(c.label) + " \u00d7";
    const ui::WidgetReport* chip = h.report(ui::WidgetType::Button, label);
    ASSERT_NE(chip, nullptr) << label;
    EXPECT_GE(chip->rect.width(), 64 * c.scale) << label;
    EXPECT_GE(chip->rect.height(), 44 * c.scale) << label;
    EXPECT_EQ(ui::find_named_rect(panels, "phone_air_focus_order"), chip->rect) << label;
    EXPECT_TRUE(actions.empty());
    h.move(chip->rect.center());
    h.press(chip->rect.center());
    h.release(chip->rect.center());
    frame();
    frame();
    ASSERT_EQ(actions.size(), 1u) << label;
    const auto* order = std::get_if<hud_action::Order>(&actions[0]);
    ASSERT_NE(order, nullptr);
    const auto* focus = order->action.get_if<sim::actions::AirFocus>();
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(focus->target.has_value()) << "target realm 0: the focus is cleared";
  }
}

TEST(FramedAreas, TheOverlayLineStandsAtItsPlaceOnOneLine) {
  struct Case {
    const char* text;
    f32 scale;
  };
  std::optional<f32> one_line_height;
  for (const Case& c : {Case{"Bern", 1}, Case{"a line far wider than the area's first frame, kept whole on one line", 1},
                        Case{"Bern", 2}}) {
    ui::testing::Harness h{{800, 300}};
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    ui::Rect rect;
    for (int i = 0; i < 2; ++i)
      h.frame_ctx([&](ui::Context& ctx) {
        rect = hud_overlay_line(ctx, "overlay_line", {40, 60}, c.text, Color32::from_rgb(92, 196, 255), c.scale);
      });
    const ui::WidgetReport* line = h.report(ui::WidgetType::Label, c.text);
    ASSERT_NE(line, nullptr) << c.text;
    EXPECT_EQ(line->rect, rect) << c.text;
    EXPECT_NEAR(rect.min.x, 40, 0.5) << c.text;
    EXPECT_NEAR(rect.min.y, 60, 0.5) << c.text;
    if (c.scale == 1) {
      if (one_line_height) {
        EXPECT_NEAR(rect.height(), *one_line_height, 0.5) << c.text << ": not broken";
      }
      one_line_height = rect.height();
    } else {
      EXPECT_GT(rect.height(), *one_line_height * 1.5f) << "the scale sizes the text";
    }
  }
}

TEST(FramedAreas, TheJamBlockTakesTheClick) {
  ui::testing::Harness h{{800, 600}};
  const ui::Rect block{{200, 200}, {300, 260}};
  bool world_clicked = false, block_clicked = false;
  const auto frame = [&] {
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Ui world(ctx, {ui::Order::Background, ui::Id::make("world")}, ui::Id::make("world"), ctx.screen_rect());
      world_clicked |= world.interact(ctx.screen_rect(), ui::Id::make("world_click"), ui::Sense::click()).clicked();
      const ui::Area area = ui::Area(ui::Id::make("jam_static_block").with(0)).fixed_pos(block.min);
      block_clicked |= jam_static_block_area(area, ctx, block).clicked();
    });
  };
  frame();
  frame();
  h.move(block.center());
  h.press(block.center());
  h.release(block.center());
  frame();
  frame();
  EXPECT_TRUE(block_clicked);
  EXPECT_FALSE(world_clicked);
}

TEST(FramedAreas, TheJamStaticAtItsStrength) {
  struct Case {
    f32 strength;
    u8 shade, tint;
  };
  const ui::Rect rect{{100, 100}, {400, 220}};
  for (const Case& c : {Case{0, 0, 0}, Case{1, 74, 70}}) {
    ui::testing::Harness h{{800, 600}};
    const ui::TextureId picture =
        *h.ctx().textures().load("jam_static", 256, 256, std::vector<u8>(256 * 256 * 4, 128), 1);
    std::vector<ui::Shape> shapes;
    // The second frame: a new area fades in over its first.
    for (int i = 0; i < 2; ++i)
      h.frame_ctx([&](ui::Context& ctx) {
        const ui::Area area = ui::Area(ui::Id::make("jam_static").with("dock")).interactable(false).fixed_pos(rect.min);
        jam_static_area(area, ctx, rect, c.strength, picture, {0, 0}, 1);
        shapes.clear();
        for (const ui::ClippedShape& clipped : ctx.graphics().list(area.layer())) shapes.push_back(clipped.shape);
      });
    ASSERT_EQ(shapes.size(), 2u) << c.strength;
    const auto& shade = std::get<ui::RectShape>(shapes[0]);
    EXPECT_EQ(shade.rect, rect);
    // The shade's bytes are the premultiplied ones as given, none at no strength.
    EXPECT_EQ(shade.fill, c.shade == 0 ? ui::TRANSPARENT : Color32::from_rgba_premultiplied(8, 10, 18, c.shade))
        << c.strength;
    EXPECT_EQ(shade.corner_radius, ui::CornerRadius::same(4));
    const auto& wash = std::get<ui::MeshShape>(shapes[1]);
    EXPECT_EQ(wash.mesh->texture, picture);
    // 300 x 120 points from the picture's corner: two quads across its seam at 256.
    ASSERT_EQ(wash.mesh->vertices.size(), 8u);
    for (const ui::Vertex& v : wash.mesh->vertices)
      EXPECT_EQ(v.color, Color32::from_rgba_premultiplied(c.tint, c.tint, c.tint, c.tint)) << c.strength;
  }
  // Without the picture only the shade.
  ui::testing::Harness h{{800, 600}};
  usize count = 0;
  for (int i = 0; i < 2; ++i)
    h.frame_ctx([&](ui::Context& ctx) {
      const ui::Area area = ui::Area(ui::Id::make("jam_static").with("dock")).interactable(false).fixed_pos(rect.min);
      jam_static_area(area, ctx, rect, 1, std::nullopt, {0, 0}, 1);
      count = ctx.graphics().list(area.layer()).size();
    });
  EXPECT_EQ(count, 1u);
}

TEST(FramedAreas, ThePhoneResearchPageScalesItsTextAndRestoresIt) {
  struct Case {
    std::string_view name;
    f32 scale;
    bool draws;
    f32 least, text_scale;
  };
  const Case cases[] = {{"at 1.5", 1.5f, true, 18, 1.5f},
                        {"a body that draws nothing", 2, false, 24, 2},
                        {"a scale of 0 keeps a text scale", 0, true, 0, 0.01f}};
  const ui::Rect page{{0, 80}, {400, 700}};
  for (const Case& c : cases) {
    ui::testing::Harness h{{400, 800}};
    ui::ui_min_text_size() = 3;
    ui::ui_text_scale() = 1;
    f32 least = -1, text_scale = -1;
    std::vector<ui::Shape> shapes;
    ui::PanelRects panels;
    for (int i = 0; i < 2; ++i)
      h.frame_ctx([&](ui::Context& ctx) {
        ui::take_hud_lists(ctx);
        const ui::Area area = ui::Area(ui::Id::make("phone_research_page")).fixed_pos(page.min);
        phone_research_page_area(area, ctx, page, c.scale, [&](ui::Ui& ui) {
          least = ui::ui_min_text_size();
          text_scale = ui::ui_text_scale();
          if (c.draws) ui.painter().circle_filled({100, 200}, 10, Color32::from_rgb(255, 0, 0));
        });
        shapes.clear();
        for (const ui::ClippedShape& clipped : ctx.graphics().list(area.layer())) shapes.push_back(clipped.shape);
        panels = ui::anchor_rects(ctx);
      });
    EXPECT_FLOAT_EQ(least, c.least) << c.name;
    EXPECT_FLOAT_EQ(text_scale, c.text_scale) << c.name;
    EXPECT_FLOAT_EQ(ui::ui_min_text_size(), 3) << c.name << ": restored";
    EXPECT_FLOAT_EQ(ui::ui_text_scale(), 1) << c.name << ": restored";
    ASSERT_FALSE(shapes.empty());
    const auto& fill = std::get<ui::RectShape>(shapes[0]);
    EXPECT_EQ(fill.rect, page);
    EXPECT_EQ(fill.fill, Color32::from_rgb(10, 13, 22));
    EXPECT_EQ(shapes.size(), c.draws ? 2u : 1u) << c.name;
    EXPECT_EQ(ui::find_named_rect(panels, "phone_research"), page) << c.name;
  }
  ui::ui_min_text_size() = 0;
  ui::ui_text_scale() = 0;
}

TEST(FramedAreas, TheLessonPinsCallout) {
  ui::testing::Harness h{{800, 600}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const ui::Rect pin{{100, 100}, {500, 180}};
  std::vector<ui::Shape> shapes;
  for (int i = 0; i < 2; ++i)
    h.frame_ctx([&](ui::Context& ctx) {
      const auto text = ctx.layout_no_wrap("Build a City", ui::body_font(15), Color32::from_rgb(255, 214, 140));
      const ui::Area area = ui::Area(ui::Id::make("lesson_pin")).interactable(false).fixed_pos(pin.min);
      lesson_pin_area(area, ctx, pin, 2, 20, text, "Build a City");
      shapes.clear();
      for (const ui::ClippedShape& clipped : ctx.graphics().list(area.layer())) shapes.push_back(clipped.shape);
    });
  ASSERT_TRUE(h.report(ui::WidgetType::Label, "Build a City"));
  ASSERT_EQ(shapes.size(), 4u);
  const auto& shadow = std::get<ui::RectShape>(shapes[0]);
  EXPECT_EQ(shadow.rect, pin.translate({0, 6}));
  EXPECT_EQ(shadow.fill, Color32::from_rgba_premultiplied(0, 0, 0, 90));
  const auto& box = std::get<ui::RectShape>(shapes[1]);
  EXPECT_EQ(box.fill, FILL);
  EXPECT_EQ(box.stroke, (ui::Stroke{1.5f, Color32::from_rgb(255, 214, 140)}));
  const auto& mark = std::get<ui::PathShape>(shapes[2]);
  ASSERT_EQ(mark.points.size(), 3u);
  EXPECT_EQ(mark.points[1], (ui::Pos2{100 + 20 + 18, 140})) << "its tip 9 x s right of the inset";
  const auto& words = std::get<ui::TextShape>(shapes[3]);
  EXPECT_EQ(words.pos, (ui::Pos2{100 + 20 + 28, 120}));
}

TEST(BackRequest, TakenOncePerFrame) {
  ui::testing::Harness h;
  std::vector<std::optional<bool>> taken;
  h.frame_ctx([&](ui::Context& ctx) {
    taken.push_back(take_back_request(ctx));
    store_back_request(ctx, true);
    store_back_request(ctx, true);
    taken.push_back(take_back_request(ctx));
    taken.push_back(take_back_request(ctx));
    store_back_request(ctx, false);
    taken.push_back(take_back_request(ctx));
  });
  EXPECT_EQ(taken, (std::vector<std::optional<bool>>{std::nullopt, true, std::nullopt, false}));
}

// The spawn strip keeps clear of the realm panel and the clock panel in the
// top band: at the top centre when it fits there, moved sideways into the room
// between them, narrowed to that room while it holds the narrowest strip (its
// title on one line at its smallest); with less room it stands whole at the
// top centre, never down over the map.
TEST(SpawnStripPlace, ClearOfTheRealmPanelAndTheClock) {
  struct Case {
    const char* what;
    f32 width;
    std::optional<ui::Rect> realm, clock;
    f32 narrowest;
    SpawnStripPlace place;
  };
  const ui::Vec2 strip{444, 154};
  const ui::Rect realm{{12, 12}, {376, 210}};
  const ui::Rect clock_960{{670, 12}, {948, 301}};
  const Case cases[] = {
      {"1280 wide: the top centre", 1280, realm, ui::Rect{{990, 12}, {1268, 383}}, 260, {{640, 14}, std::nullopt}},
      {"no panels", 960, std::nullopt, std::nullopt, 260, {{480, 14}, std::nullopt}},
      {"moved right into the room between them", 1100, realm, ui::Rect{{850, 12}, {1088, 300}}, 260,
       {{610, 14}, std::nullopt}},
      {"the realm panel alone: moved right of it", 900, realm, std::nullopt, 260, {{610, 14}, std::nullopt}},
      {"the clock panel alone: moved left of it", 800, std::nullopt, ui::Rect{{510, 12}, {788, 300}}, 260,
       {{276, 14}, std::nullopt}},
      {"960 wide: narrowed to the room between them", 960, realm, clock_960, 260, {{523, 14}, 206.0f}},
      {"just the narrowest room", 960, realm, clock_960, 270, {{523, 14}, 206.0f}},
      {"a title too long for that room: whole at the top centre", 960, realm, clock_960, 271,
       {{480, 14}, std::nullopt, true}},
      {"900 wide: no room, whole at the top centre", 900, realm, ui::Rect{{610, 12}, {888, 301}}, 260,
       {{450, 14}, std::nullopt, true}},
      {"a panel below the band leaves it its room", 960, realm, ui::Rect{{670, 200}, {948, 301}}, 260,
       {{610, 14}, std::nullopt}},
  };
  for (const Case& c : cases) {
    const ui::Rect screen{{0, 0}, {c.width, 540}};
    const SpawnStripPlace got = spawn_strip_place(screen, strip, c.narrowest, c.realm, c.clock, 14);
    EXPECT_EQ(got.at, c.place.at) << c.what;
    EXPECT_EQ(got.width, c.place.width) << c.what;
    EXPECT_EQ(got.over_panels, c.place.over_panels) << c.what;
  }
}

// Over the start phase's first frames, while the panels are still being
// measured, the strip stands in the top band at the top (never down over the
// map, where the start is clicked); once they are measured it clears them
// wherever the band has room for it, whole or narrowed, and where there is
// none it is drawn above them.
TEST(SpawnStripPlace, InTheTopBandFromTheFirstFrame) {
  struct Case {
    const char* what;
    ui::Vec2 screen;
    bool clear;
  };
  const Case cases[] = {
      {"1280 x 720, whole", {1280, 720}, true},
      {"1100 x 540, narrowed", {1100, 540}, true},
      {"1020 x 540, narrowed as far as its title holds its line at 20", {1020, 540}, true},
      {"980 x 540, no room in the band for the title at its size", {980, 540}, false},
      {"800 x 600, no room in the band", {800, 600}, false},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h{c.screen};
    sim::Match m = test_support::three_named_realms();
    m.spawn_phase = true;
    m.settings.spawn_phase_ticks = 100;
    Hud hud = new_hud({}, {}, false);
    for (int frame = 0; frame < 6; ++frame) {
      HudInput in;
      in.match = &m;
      in.local_realm = 1;
      in.anim_time = 10 + 0.05f * static_cast<f32>(frame);
      ui::PanelRects panels;
      h.frame_ctx([&](ui::Context& ctx) {
        run_hud(ctx, hud, in);
        panels = ui::anchor_rects(ctx);
      });
      const std::optional<ui::Rect> strip = ui::find_named_rect(panels, "spawn_strip");
      const std::optional<ui::Rect> realm = ui::find_named_rect(panels, "realm");
      const std::optional<ui::Rect> clock = ui::find_named_rect(panels, "clock");
      ASSERT_TRUE(strip && realm && clock) << c.what;
      EXPECT_FLOAT_EQ(strip->min.y, 14) << c.what << ", frame " << frame;
      EXPECT_LT(strip->max.y, std::max(realm->max.y, clock->max.y) + 12) << c.what << ", frame " << frame;
      if (frame < 3) continue;
      if (c.clear) {
        EXPECT_GE(strip->min.x, realm->max.x + 12) << c.what << ", frame " << frame;
        EXPECT_LE(strip->max.x, clock->min.x - 12) << c.what << ", frame " << frame;
        continue;
      }
      // Over the realm panel's inner edge the strip is the one on top.
      const ui::Pos2 over{strip->min.x + 4, strip->min.y + 20};
      ASSERT_TRUE(realm->contains(over)) << c.what;
      std::optional<ui::LayerId> top;
      h.frame_ctx([&](ui::Context& ctx) {
        top = ctx.layer_id_at(over);
        run_hud(ctx, hud, in);
      });
      EXPECT_EQ(top, (ui::LayerId{ui::Order::Middle, ui::Id::make("spawn_strip")})) << c.what << ", frame " << frame;
    }
  }
}

TEST(BackRequest, ClosesThePauseMenuAndResumes) {
  const sim::Match m = test_support::three_named_realms();
  for (const bool back : {false, true}) {
    ui::testing::Harness h{{1280, 720}};
    Hud hud;
    hud.pause_open = true;
    hud.game_speed = 2.0f;
    HudInput in;
    in.match = &m;
    HudActions actions;
    h.frame_ctx([&](ui::Context& ctx) {
      if (back) store_back_request(ctx, true);
      EXPECT_TRUE(host_pause_menu(ctx, hud, in, u16{1}, actions, nullptr));
    });
    EXPECT_EQ(hud.pause_open, !back);
    EXPECT_EQ(actions.size(), back ? 1u : 0u);
    if (back) {
      EXPECT_TRUE(std::holds_alternative<hud_action::SetSpeed>(actions[0]));
    }
  }
}

// The desktop's research sheet is the research screen's area for the HUD's
// local realm, not the touch layouts' page; a spectator's closes at once.
TEST(ResearchScreenArea, TheDesktopSheetIsTheScreensArea) {
  const sim::Match m = test_support::three_named_realms();
  struct Case {
    const char* name;
    std::optional<u16> local;
    bool close;
    bool screen;
  };
  const Case cases[] = {
      {"the local realm's screen", u16{1}, false, true},
      {"a spectator sees none", std::nullopt, true, false},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h{{1280, 720}};
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    Hud hud;
    HudInput in;
    in.match = &m;
    in.local_realm = c.local;
    HudActions actions;
    bool close = !c.close;
    usize screen = 0, page = 0;
    for (int i = 0; i < 2; ++i)
      h.frame_ctx([&](ui::Context& ctx) {
        close = research_window(ctx, hud, in, actions);
        screen = ctx.graphics().list({ui::Order::Middle, ui::Id::make("research_screen")}).size();
        page = ctx.graphics().list({ui::Order::Middle, ui::Id::make("phone_research_page")}).size();
      });
    EXPECT_EQ(close, c.close) << c.name;
    EXPECT_EQ(screen > 0, c.screen) << c.name;
    EXPECT_EQ(page, 0u) << c.name;
  }
}

TEST(ResearchScreenArea, ASpectatorNeverSeesIt) {
  const sim::Match m = test_support::three_named_realms();
  ui::testing::Harness h{{1280, 720}};
  HoverSoundMemory sounds;
  research::ResearchScreenState state;
  HudActions actions;
  bool close = false;
  usize shapes = 1;
  h.frame_ctx([&](ui::Context& ctx) {
    close = research_screen_area(ctx, m, std::nullopt, sounds, actions, state);
    shapes = ctx.graphics().list({ui::Order::Middle, ui::Id::make("research_screen")}).size();
  });
  EXPECT_TRUE(close);
  EXPECT_EQ(shapes, 0u);
  EXPECT_EQ(h.report(ui::WidgetType::Label, "Research"), nullptr);
}

TEST(ResearchScreenArea, TheLocalRealmSeesItsScreenRaisedInTheMiddleOrder) {
  const sim::Match m = test_support::three_named_realms();
  ui::testing::Harness h{{1280, 720}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  HoverSoundMemory sounds;
  research::ResearchScreenState state;
  HudActions actions;
  bool close = true;
  usize shapes = 0;
  for (int i = 0; i < 2; ++i)
    h.frame_ctx([&](ui::Context& ctx) {
      close = research_screen_area(ctx, m, u16{1}, sounds, actions, state);
      shapes = ctx.graphics().list({ui::Order::Middle, ui::Id::make("research_screen")}).size();
    });
  EXPECT_FALSE(close);
  EXPECT_GT(shapes, 0u);
  // The HUD's entry itself: the same screen, and close at once for a realm past the list.
  h.frame_ctx([&](ui::Context& ctx) {
    close = research::show_research_screen(ctx, m, u16{1}, state, sounds, actions);
    shapes = ctx.graphics().list({ui::Order::Middle, ui::Id::make("research_screen")}).size();
  });
  EXPECT_FALSE(close);
  EXPECT_GT(shapes, 0u);
  h.frame_ctx([&](ui::Context& ctx) { close = research::show_research_screen(ctx, m, u16{9}, state, sounds, actions); });
  EXPECT_TRUE(close);
}

TEST(FramedAreas, TheTouchLayoutKeepsFloatingAreasOffTheBottomStrip) {
  // A measured area left reaching the screen's bottom edge (800 x 600): the
  // touch layout at scale 2 lifts it above the strip of 56 points; without the
  // touch layout it stays.
  for (const std::optional<f32> touch : {std::optional<f32>{}, std::optional<f32>{2.0f}}) {
    ui::testing::Harness h{{800, 600}};
    h.frame_ctx([](ui::Context&) {});
    h.ctx().data().insert_temp(ui::Id::make("loose"),
                               ui::AreaState{.pivot_pos = {40, 520}, .pivot = ui::Align2::left_top(), .size = ui::Vec2{200, 80}});
    Hud hud;
    hud.touch_scale = touch;
    touch_float_upkeep(h.ctx(), hud);
    const ui::AreaState after = *h.ctx().data().get_temp<ui::AreaState>(ui::Id::make("loose"));
    EXPECT_EQ(after.pivot_pos.y, touch ? 600 - 56 - 80 : 520) << (touch ? "touch" : "desktop");
  }
}

}  // namespace
}  // namespace wq::hud
