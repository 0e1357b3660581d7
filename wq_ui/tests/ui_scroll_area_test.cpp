// The vertical scroll area under a finger: with touch a drag over the area moves
// its content once the finger leaves a tap's reach, never past the content's
// ends; taps still reach the widgets in it, widgets that take drags keep them,
// an area whose content fits leaves the drag to the area around it, and a mouse
// keeps to the wheel, which moves the content by the points it brings. Under
// the themed style the area keeps the bar's room beside its body and draws a
// floating bar over it while the content does not fit.
#include <gtest/gtest.h>

#include <vector>

#include "wq_ui/gui/headless.h"
#include "wq_ui/gui/style.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/scroll_area.h"
#include "wq_ui/widgets/touch_timing.h"

namespace wq::ui {
namespace {

using testing::Harness;

const Rect FINGER_AREA{{0, 0}, {200, 200}};
const Rect FINGER_TALL_AREA{{0, 0}, {200, 1000}};
const Id FINGER_AREA_ID = Id::make("list");

struct FingerDrawn {
  ScrollState state;
  bool tapped = false;
  bool knob_dragged = false;
};

// The 1000-high area over a column `content` high with, 900 below its top, a
// 50-high widget that takes taps (or, with `knob`, taps and drags).
FingerDrawn finger_frame(Harness& h, f32 content, bool knob) {
  FingerDrawn d;
  h.frame([&](Ui& ui) {
    d.state = vertical_scroll_area(ui, FINGER_TALL_AREA, FINGER_AREA_ID, [&](Ui& inner) {
      const Rect at = Rect::from_min_size(inner.max_rect().min + Vec2{0, 900}, {200, 50});
      const Response r = inner.interact(at, Id::make("widget"), knob ? Sense::click_and_drag() : Sense::click());
      d.tapped = r.clicked();
      d.knob_dragged = r.dragged();
      inner.allocate_exact_size({200, content}, Sense::hover());
    });
  });
  return d;
}

TEST(ScrollArea, AFingerDragsTheContentAndATapStillTaps) {
  struct Case {
    const char* what;
    bool touch;
    f32 content;
    bool knob;
    std::vector<f32> moves;  // the finger's heights after its press at 925, a frame each
    f32 offset;              // after the last move
    bool tapped;             // on the release at the last height
  };
  const Case cases[] = {
      {"a tap's tremble moves nothing and taps", true, 3000, false, {922}, 0, true},
      {"past the tap's reach the content follows from there", true, 3000, false, {922, 915, 15}, 900, false},
      {"dragging down at the top stays at the top", true, 3000, false, {935, 1100}, 0, false},
      {"pulled past the end it stops there", true, 1500, false, {915, 15}, 500, false},
      {"from past the end it comes back at once", true, 1500, false, {915, 15, 65}, 450, false},
      {"content that fits does not move", true, 900, false, {915, 15}, 0, false},
      {"a widget that takes drags keeps them", true, 3000, true, {915, 15}, 0, false},
      {"a mouse keeps to the wheel", false, 3000, false, {915, 15}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h({400, 1200});
    apply_touch_timing(h.ctx(), c.touch);
    finger_frame(h, c.content, c.knob);
    finger_frame(h, c.content, c.knob);
    h.move({100, 925});
    h.press({100, 925});
    FingerDrawn d = finger_frame(h, c.content, c.knob);
    for (const f32 y : c.moves) {
      h.move({100, y});
      d = finger_frame(h, c.content, c.knob);
    }
    EXPECT_FLOAT_EQ(d.state.offset, c.offset);
    EXPECT_EQ(d.knob_dragged, c.knob);
    h.release({100, c.moves.back()});
    d = finger_frame(h, c.content, c.knob);
    EXPECT_EQ(d.tapped, c.tapped);
    EXPECT_FLOAT_EQ(d.state.offset, c.offset) << "the content stays where the finger left it";
  }
}

TEST(ScrollArea, AnInnerAreaThatFitsLeavesTheFingerToTheOuterOne) {
  for (const f32 inner_content : {50.0f, 300.0f}) {
    SCOPED_TRACE(inner_content);
    Harness h({400, 300});
    apply_touch_timing(h.ctx(), true);
    ScrollState outer, inner;
    const auto frame = [&] {
      h.frame([&](Ui& ui) {
        outer = vertical_scroll_area(ui, FINGER_AREA, FINGER_AREA_ID, [&](Ui& body) {
          const Rect box = Rect::from_min_size(body.max_rect().min, {200, 100});
          inner = vertical_scroll_area(body, box, Id::make("inner"),
                                       [&](Ui& in) { in.allocate_exact_size({200, inner_content}, Sense::hover()); });
          body.allocate_exact_size({200, 500}, Sense::hover());
        });
      });
    };
    frame();
    frame();
    h.move({100, 90});
    h.press({100, 90});
    frame();
    for (const f32 y : {80.0f, 40.0f}) {
      h.move({100, y});
      frame();
    }
    EXPECT_FLOAT_EQ(outer.offset, inner_content > 100 ? 0 : 40);
    EXPECT_FLOAT_EQ(inner.offset, inner_content > 100 ? 40 : 0);
  }
}

// The wheel reaches a scroll area in points, as the window hands it on (a
// wheel line is 50 points there): one line moves the content by those points,
// a long spin stops at the content's end, and a wheel beside the area leaves it.
TEST(ScrollArea, TheWheelMovesTheContentByItsPoints) {
  struct Case {
    const char* what;
    Pos2 pointer;
    f32 wheel;
    f32 offset;
  };
  const Case cases[] = {
      {"one line down", {50, 50}, -50, 50},
      {"a long spin", {50, 50}, -5000, 800},
      {"up at the top", {50, 50}, 50, 0},
      {"beside the area", {150, 50}, -50, 0},
  };
  for (const Case& c : cases) {
    HeadlessRunner r({400, 300}, 1);
    const Id id = Id::make("scrolled");
    auto frame = [&] {
      ScrollState state;
      r.run([&](Context& ctx) {
        Ui ui(ctx, LayerId{Order::Middle, Id::make("page")}, Id::make("page"), ctx.screen_rect());
        state = vertical_scroll_area(ui, Rect{{0, 0}, {100, 200}}, id,
                                     [](Ui& inner) { inner.allocate_exact_size({100, 1000}, Sense::hover()); });
      });
      return state;
    };
    r.push_event(event::PointerMoved{c.pointer});
    EXPECT_EQ(frame().offset, 0) << c.what;
    r.push_event(event::MouseWheel{{0, c.wheel}, {}});
    EXPECT_EQ(frame().offset, c.offset) << c.what;
  }
}

// The bar under the themed style, for a 200-high area 100 wide whose body is
// `content` high: where the pointer is decides the bar's width and opacity.
// The root layer holds nothing but the bar, its track then its handle.
struct BarDrawn {
  std::vector<RectShape> shapes;
  f32 body_width = 0;
  ScrollState state;
};
BarDrawn themed_frame(Harness& h, f32 content, f32 room, bool themed = true) {
  BarDrawn d;
  h.frame([&](Ui& ui) {
    if (themed) themed_scroll_style(ui, room);
    d.state = vertical_scroll_area(ui, Rect{{0, 0}, {100, 200}}, Id::make("themed"), [&](Ui& inner) {
      d.body_width = inner.max_rect().width();
      inner.allocate_exact_size({10, content}, Sense::hover());
    });
  });
  for (const ClippedShape& c : h.ctx().graphics().list(LayerId{Order::Background, Id::make("root")}))
    if (const auto* r = std::get_if<RectShape>(&c.shape)) d.shapes.push_back(*r);
  return d;
}

TEST(ScrollArea, TheThemedBarFloatsOverTheBodyWhileItDoesNotFit) {
  const Visuals v = Style::dark().visuals;
  struct Case {
    const char* what;
    bool themed;
    f32 content;
    std::optional<Pos2> pointer;
    f32 width;        // the track's width at the right edge, 0: no bar
    f32 opacity;      // of both the track and the handle
    Color32 handle;   // the handle's colour at full opacity
    f32 handle_length;
  };
  const Case cases[] = {
      {"no bar style", false, 800, std::nullopt, 0, 0, {}, 0},
      {"the body fits", true, 150, std::nullopt, 0, 0, {}, 0},
      {"pointer away from the area", true, 800, Pos2{300, 100}, 2, 1, v.widgets.inactive.fg_stroke.color, 50},
      {"pointer over the body", true, 800, Pos2{50, 100}, 2, 1, v.widgets.inactive.fg_stroke.color, 50},
      {"pointer on the bar", true, 800, Pos2{95, 100}, 10, 0.6f, v.widgets.hovered.fg_stroke.color, 50},
      {"a very long body: the shortest handle", true, 40000, Pos2{300, 100}, 2, 1,
       v.widgets.inactive.fg_stroke.color, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h({400, 300});
    if (c.pointer) h.move(*c.pointer);
    themed_frame(h, c.content, 0, c.themed);
    const BarDrawn d = themed_frame(h, c.content, 0, c.themed);
    if (c.width == 0) {
      EXPECT_TRUE(d.shapes.empty());
      continue;
    }
    ASSERT_EQ(d.shapes.size(), 2u);
    const RectShape& track = d.shapes[0];
    const RectShape& handle = d.shapes[1];
    EXPECT_EQ(track.rect, (Rect{{100 - c.width, 0}, {100, 200}}));
    EXPECT_EQ(track.fill, v.extreme_bg_color.gamma_multiply(c.opacity));
    EXPECT_EQ(handle.fill, c.handle.gamma_multiply(c.opacity)) << "the handle in the text colour";
    EXPECT_FLOAT_EQ(handle.rect.width(), c.width);
    EXPECT_FLOAT_EQ(handle.rect.min.y, 0);
    EXPECT_FLOAT_EQ(handle.rect.height(), c.handle_length);
  }
}

TEST(ScrollArea, TheThemedBarKeepsItsRoomAndItsHandleDrags) {
  for (const f32 room : {0.0f, 20.0f}) {
    Harness h({400, 300});
    EXPECT_FLOAT_EQ(themed_frame(h, 800, room).body_width, 100 - room) << room;
  }
  // The handle is a quarter of the track: dragging it 50 points down moves
  // the body by its scrolled length's third, 200 points.
  Harness h({400, 300});
  themed_frame(h, 800, 0);
  h.move({95, 20});
  themed_frame(h, 800, 0);
  h.press({95, 20});
  themed_frame(h, 800, 0);
  for (const f32 y : {30.0f, 70.0f}) {
    h.move({95, y});
    themed_frame(h, 800, 0);
  }
  const BarDrawn d = themed_frame(h, 800, 0);
  EXPECT_FLOAT_EQ(d.state.offset, 200);
  EXPECT_FLOAT_EQ(d.shapes.at(1).rect.min.y, 50) << "the handle followed the pointer";
  EXPECT_EQ(d.shapes.at(1).fill, Style::dark().visuals.widgets.active.fg_stroke.color.gamma_multiply(0.6f));
}

}  // namespace
}  // namespace wq::ui
