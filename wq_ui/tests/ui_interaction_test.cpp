// The engine's interaction model: hit-testing against the last frame's widgets
// and layers, clicks and drags, keyboard focus and its Tab order, areas,
// frames, layouts, the widget-info log and hover texts.
#include <gtest/gtest.h>

#include "wq_ui/gui/area.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::ui {
namespace {

using testing::Harness;

// A widget at a fixed rectangle that reports itself as a button.
Response box(Ui& ui, std::string_view name, Rect r, Sense sense = Sense::click()) {
  Response resp = ui.interact(r, Id::make(name), sense);
  resp.widget_info(WidgetInfo::labeled(WidgetType::Button, resp.enabled(), std::string(name)));
  return resp;
}

const Rect A{{10, 10}, {60, 40}};
const Rect B{{100, 10}, {150, 40}};
const Rect C{{200, 10}, {250, 40}};

TEST(Interaction, HoverPressAndClick) {
  Harness h;
  Response r;
  auto draw = [&](Ui& ui) { r = box(ui, "a", A); };
  h.move({30, 20});
  h.frame(draw);  // the widget is not known yet: nothing is hovered in its first frame
  EXPECT_FALSE(r.hovered());
  h.frame(draw);
  EXPECT_TRUE(r.hovered());
  EXPECT_TRUE(r.contains_pointer());
  h.press({30, 20});
  h.frame(draw);
  EXPECT_TRUE(r.is_pointer_button_down_on());
  EXPECT_FALSE(r.clicked());
  h.release({31, 21});
  h.frame(draw);
  EXPECT_TRUE(r.clicked());
  EXPECT_FALSE(r.is_pointer_button_down_on());
  EXPECT_EQ(h.count_events(OutputEventKind::Clicked, "a"), 1);
  h.frame(draw);
  EXPECT_FALSE(r.clicked());
}

TEST(Interaction, PressesThatAreNoClicks) {
  struct Case {
    const char* name;
    Pos2 release_at;
    f64 hold;  // seconds between press and release
  };
  const Case cases[] = {
      {"released outside", {80, 20}, 0.1},
      {"moved too far", {37, 20}, 0.1},  // more than 6 points, still inside
      {"held too long", {30, 20}, 1.0},
  };
  for (const Case& c : cases) {
    Harness h;
    Response r;
    auto draw = [&](Ui& ui) { r = box(ui, "a", A); };
    h.move({30, 20});
    h.frame(draw);
    h.press({30, 20});
    h.runner().set_time_step(c.hold);
    h.frame(draw);
    h.runner().set_time_step(1.0 / 60);
    h.move(c.release_at);
    h.release(c.release_at);
    h.frame(draw);
    EXPECT_FALSE(r.clicked()) << c.name;
  }
}

TEST(Interaction, PressAndReleaseInOneFrameClick) {
  Harness h;
  Response r;
  auto draw = [&](Ui& ui) { r = box(ui, "a", A); };
  h.frame(draw);
  h.press({30, 20});
  h.release({30, 20});
  h.frame(draw);
  EXPECT_TRUE(r.clicked());
}

TEST(Interaction, DoubleAndTripleClicks) {
  Harness h;
  Response r;
  auto draw = [&](Ui& ui) { r = box(ui, "a", A); };
  h.frame(draw);
  std::vector<std::pair<bool, bool>> seen;
  for (int i = 0; i < 3; ++i) {
    h.press({30, 20});
    h.release({30, 20});
    h.frame(draw);
    seen.push_back({r.double_clicked(), r.triple_clicked()});
  }
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {false, true}}));
  EXPECT_EQ(h.count_events(OutputEventKind::TripleClicked, "a"), 1);
}

TEST(Interaction, TheTopmostWidgetTakesThePointer) {
  // Two overlapping widgets of one layer: the later one is on top. A hover-only
  // widget under the pointer is hovered too.
  Harness h;
  Response under, over, label;
  auto draw = [&](Ui& ui) {
    label = box(ui, "label", Rect{{0, 0}, {100, 100}}, Sense::hover());
    under = box(ui, "under", A);
    over = box(ui, "over", Rect{{20, 15}, {50, 35}});
  };
  h.move({30, 20});
  h.frame(draw);
  h.frame(draw);
  EXPECT_TRUE(over.hovered());
  EXPECT_FALSE(under.hovered());
  EXPECT_TRUE(under.contains_pointer());
  EXPECT_TRUE(label.hovered());
  h.press({30, 20});
  h.release({30, 20});
  h.frame(draw);
  EXPECT_TRUE(over.clicked());
  EXPECT_FALSE(under.clicked());
}

TEST(Interaction, AnAreaHidesWhatLiesBelowIt) {
  Harness h;
  Response below, inside;
  bool show_area = true;
  auto draw = [&](Context& ctx) {
    Ui root(ctx, LayerId::background(), Id::make("root"), ctx.screen_rect());
    below = box(root, "below", Rect{{0, 0}, {200, 200}});
    if (show_area) {
      Area(Id::make("panel")).order(Order::Foreground).fixed_pos({50, 50}).show(ctx, [&](Ui& ui) {
        ui.allocate_space({100, 100});
        inside = box(ui, "inside", Rect{{60, 60}, {80, 80}});
      });
    }
  };
  h.move({120, 120});  // on the panel, off its button
  for (int i = 0; i < 3; ++i) h.frame_ctx(draw);
  EXPECT_FALSE(below.hovered());
  EXPECT_FALSE(below.contains_pointer());
  h.press({120, 120});
  h.release({120, 120});
  h.frame_ctx(draw);
  EXPECT_FALSE(below.clicked());
  EXPECT_TRUE(h.last().platform_output.wants_pointer_input);

  h.move({70, 70});
  h.frame_ctx(draw);
  EXPECT_TRUE(inside.hovered());

  // Off the panel the widget below takes the pointer again.
  h.move({180, 180});
  h.frame_ctx(draw);
  EXPECT_TRUE(below.hovered());
  EXPECT_FALSE(h.last().platform_output.wants_pointer_input);

  // A tooltip-order area takes no input.
  show_area = false;
  h.frame_ctx(draw);
  h.move({70, 70});
  h.frame_ctx([&](Context& ctx) {
    draw(ctx);
    Area(Id::make("tip")).order(Order::Tooltip).fixed_pos({50, 50}).show(ctx, [](Ui& ui) { ui.allocate_space({100, 100}); });
  });
  EXPECT_TRUE(below.hovered());
}

TEST(Interaction, HitTestingFollowsTheLastFramesLayerOrder) {
  Harness h;
  Response first, second;
  const LayerId l1{Order::Middle, Id::make("one")};
  const LayerId l2{Order::Middle, Id::make("two")};
  auto draw = [&](Context& ctx) {
    Ui u1(ctx, l1, Id::make("one"), ctx.screen_rect());
    first = box(u1, "first", A);
    Ui u2(ctx, l2, Id::make("two"), ctx.screen_rect());
    second = box(u2, "second", A);
  };
  h.move({30, 20});
  h.frame_ctx(draw);
  h.frame_ctx(draw);
  EXPECT_TRUE(second.hovered());  // the layer seen later lies on top
  EXPECT_FALSE(first.hovered());
  h.ctx().move_to_top(l1);
  h.frame_ctx(draw);  // this frame still tests against the last frame's order
  EXPECT_TRUE(second.hovered());
  h.frame_ctx(draw);
  EXPECT_TRUE(first.hovered());
  EXPECT_FALSE(second.hovered());
}

TEST(Interaction, TheSearchRadiusReachesNearbyWidgets) {
  Harness h;
  Response r;
  auto draw = [&](Ui& ui) { r = box(ui, "a", A); };
  h.ctx().all_styles_mut([](Style& s) { s.interaction.interact_radius = 5; });
  h.move({63, 20});  // 3 points right of the widget
  h.frame(draw);
  h.frame(draw);
  EXPECT_TRUE(r.hovered());
  h.move({70, 20});
  h.frame(draw);
  EXPECT_FALSE(r.hovered());
}

TEST(Interaction, LayerTransformsMoveTheHitRectangles) {
  Harness h;
  Response r;
  const LayerId zoomed{Order::Middle, Id::make("zoomed")};
  auto draw = [&](Context& ctx) {
    Ui ui(ctx, zoomed, Id::make("z"), Rect::everything(), Rect::everything());
    r = box(ui, "a", Rect{{100, 100}, {200, 200}});
  };
  h.ctx().set_transform_layer(zoomed, TSTransform{0.5f, {}});  // drawn at half size
  h.move({75, 75});
  h.frame_ctx(draw);
  h.frame_ctx(draw);
  EXPECT_TRUE(r.hovered());
  h.move({150, 150});
  h.frame_ctx(draw);
  EXPECT_FALSE(r.hovered());
}

TEST(Interaction, DisabledWidgetsAreHoveredButNeverClickedOrFocused) {
  Harness h;
  Response r;
  auto draw = [&](Ui& ui) {
    ui.add_enabled_ui(false, [&](Ui& inner) { r = box(inner, "a", A); });
  };
  h.move({30, 20});
  h.frame(draw);
  h.frame(draw);
  EXPECT_TRUE(r.hovered());
  EXPECT_FALSE(r.enabled());
  h.press({30, 20});
  h.frame(draw);
  EXPECT_TRUE(r.is_pointer_button_down_on());  // the press went down on it ...
  h.release({30, 20});
  h.frame(draw);
  EXPECT_FALSE(r.clicked());  // ... but it gives no click
  EXPECT_FALSE(r.has_focus());
  // The release still names the widget it concerns (a refusal sound reads it).
  EXPECT_EQ(h.ctx().pointer_interaction().pending_click, Id::make("a"));
  const WidgetReport* w = h.report(WidgetType::Button, "a");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->info.enabled);
}

TEST(Interaction, Drags) {
  Harness h;
  Response handle, knob;
  auto draw = [&](Ui& ui) {
    handle = box(ui, "handle", A, Sense::drag());
    knob = box(ui, "knob", B, Sense::click_and_drag());
  };
  h.frame(draw);
  // A drag-only widget is dragged from the press on.
  h.press({30, 20});
  h.frame(draw);
  EXPECT_TRUE(handle.drag_started());
  EXPECT_TRUE(handle.dragged());
  h.move({40, 25});
  h.frame(draw);
  EXPECT_TRUE(handle.dragged());
  EXPECT_EQ(handle.drag_delta(), (Vec2{10, 5}));
  EXPECT_TRUE(h.ctx().is_being_dragged(Id::make("handle")));
  h.release({40, 25});
  h.frame(draw);
  EXPECT_TRUE(handle.drag_stopped());
  EXPECT_FALSE(handle.clicked());
  // A widget that also clicks waits for the pointer to move.
  h.press({120, 20});
  h.frame(draw);
  EXPECT_FALSE(knob.dragged());
  h.move({130, 20});
  h.frame(draw);
  EXPECT_TRUE(knob.drag_started());
  h.release({130, 20});
  h.frame(draw);
  EXPECT_TRUE(knob.drag_stopped());
  EXPECT_FALSE(knob.clicked());
}

TEST(Interaction, WhileAWidgetIsHeldOnlyItIsHovered) {
  Harness h;
  Response a, b;
  auto draw = [&](Ui& ui) {
    a = box(ui, "a", A, Sense::drag());
    b = box(ui, "b", B);
  };
  h.frame(draw);
  h.press({30, 20});
  h.frame(draw);
  h.move({120, 20});
  h.frame(draw);
  EXPECT_FALSE(b.hovered());
  EXPECT_TRUE(b.contains_pointer());
  EXPECT_TRUE(a.is_pointer_button_down_on());
}

class Focus : public ::testing::Test {
 protected:
  Harness h;
  Response a, b, c;
  bool draw_b = true;
  bool a_gained = false;
  void draw() {
    h.frame([&](Ui& ui) {
      a = box(ui, "a", A);
      a_gained = a.gained_focus();
      if (draw_b) b = box(ui, "b", B);
      c = box(ui, "c", C);
      box(ui, "label", Rect{{0, 100}, {50, 120}}, Sense::hover());
    });
  }
  std::optional<Id> focused() { return h.ctx().focused_id(); }
};

TEST_F(Focus, TabAndShiftTabWalkTheDrawingOrderAndWrap) {
  draw();
  std::vector<std::string> seen;
  auto name = [&]() -> std::string {
    for (const char* n : {"a", "b", "c"})
      if (focused() == Id::make(n)) return n;
    return "-";
  };
  for (int i = 0; i < 4; ++i) {
    h.key(keys::TAB);
    draw();
    seen.push_back(name());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "a"}));
  seen.clear();
  for (int i = 0; i < 2; ++i) {
    h.key(keys::TAB, Modifiers{.shift = true});
    draw();
    seen.push_back(name());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"c", "b"}));
  // Shift+Tab from nothing lands on the last widget.
  h.ctx().focus().clear();
  h.key(keys::TAB, Modifiers{.shift = true});
  draw();
  draw();
  EXPECT_EQ(focused(), Id::make("c"));
  // Ctrl+Tab and Alt+Tab move nothing.
  h.key(keys::TAB, Modifiers{.ctrl = true});
  draw();
  h.key(keys::TAB, Modifiers{.alt = true});
  draw();
  EXPECT_EQ(focused(), Id::make("c"));
}

TEST_F(Focus, GainedFocusIsReportedOnce) {
  draw();
  h.key(keys::TAB);
  draw();
  EXPECT_TRUE(a_gained);
  EXPECT_EQ(h.count_events(OutputEventKind::FocusGained, "a"), 1);
  draw();
  EXPECT_TRUE(a.has_focus());
  EXPECT_FALSE(a_gained);
  EXPECT_EQ(h.count_events(OutputEventKind::FocusGained, "a"), 0);
}

TEST_F(Focus, EnterAndSpaceClickTheFocusedWidget) {
  draw();
  b.request_focus();
  draw();
  for (const char* k : {keys::ENTER, keys::SPACE}) {
    h.key(k);
    draw();
    EXPECT_TRUE(b.clicked()) << k;
    EXPECT_TRUE(b.keyboard_clicked());
    EXPECT_FALSE(a.clicked());
  }
}

TEST_F(Focus, APressFocusesAWidgetAndAPressElsewhereLetsGo) {
  draw();
  h.press({120, 20});
  h.release({120, 20});
  draw();
  EXPECT_EQ(focused(), Id::make("b"));
  h.press({20, 110});  // a hover-only widget
  h.release({20, 110});
  draw();
  EXPECT_EQ(focused(), std::nullopt);
}

TEST_F(Focus, AWidgetThatIsNoLongerDrawnLosesFocus) {
  draw();
  b.request_focus();
  draw();
  draw_b = false;
  draw();
  draw();
  EXPECT_EQ(focused(), std::nullopt);
}

TEST_F(Focus, TabCanBeStoppedForAFrame) {
  draw();
  h.key(keys::TAB);
  h.frame([&](Ui& ui) {
    ui.ctx().focus().set_direction(FocusDirection::None);
    box(ui, "a", A);
  });
  draw();
  EXPECT_EQ(focused(), std::nullopt);
}

TEST(WidgetLog, ListsEveryReportingWidgetOnce) {
  Harness h;
  h.frame([&](Ui& ui) {
    Response r = box(ui, "play", A);
    r.widget_info(WidgetInfo::labeled(WidgetType::Button, true, "play"));  // reported again: one line
    ui.interact(B, Id::make("chip"), Sense::click())
        .widget_info(WidgetInfo::selected_state(WidgetType::SelectableLabel, true, true, "Classic"));
    ui.interact(C, Id::make("volume"), Sense::drag()).widget_info(WidgetInfo::slider(false, 0.5, "Volume"));
  });
  const auto& log = h.last().platform_output.widgets;
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].info, WidgetInfo::labeled(WidgetType::Button, true, "play"));
  EXPECT_EQ(log[0].rect, A);
  EXPECT_EQ(log[1].info.selected, true);
  EXPECT_EQ(log[2].info.value, 0.5);
  EXPECT_FALSE(log[2].info.enabled);
  EXPECT_EQ(widget_type_name(log[1].info.typ), "selectable");
  // The next frame starts a new log.
  h.frame([](Ui&) {});
  EXPECT_TRUE(h.last().platform_output.widgets.empty());
}

TEST(Layout, ColumnsAndRowsPlaceWidgetsWithSpacing) {
  Harness h;
  std::vector<Rect> rects;
  h.ctx().all_styles_mut([](Style& s) {
    s.spacing.item_spacing = {8, 6};
    s.spacing.interact_size = {40, 28};
  });
  h.frame([&](Ui& ui) {
    rects.push_back(ui.allocate_space({50, 20}).second);
    rects.push_back(ui.allocate_space({30, 10}).second);
    ui.horizontal([&](Ui& row) {
      rects.push_back(row.allocate_space({20, 10}).second);
      rects.push_back(row.allocate_space({20, 28}).second);
    });
    ui.with_layout(Layout::top_down(Align::Center), [&](Ui& col) { rects.push_back(col.allocate_space({100, 10}).second); });
    ui.with_layout(Layout::right_to_left(Align::Min), [&](Ui& row) { rects.push_back(row.allocate_space({40, 10}).second); });
  });
  ASSERT_EQ(rects.size(), 6u);
  EXPECT_EQ(rects[0], (Rect{{0, 0}, {50, 20}}));
  EXPECT_EQ(rects[1], (Rect{{0, 26}, {30, 36}}));
  EXPECT_EQ(rects[2], (Rect{{0, 51}, {20, 61}}));  // centred in a row 28 high
  EXPECT_EQ(rects[3], (Rect{{28, 42}, {48, 70}}));
  EXPECT_EQ(rects[4], (Rect{{150, 76}, {250, 86}}));  // centred in the 400-point column
  EXPECT_EQ(rects[5], (Rect{{360, 92}, {400, 102}}));
}

// Space added in a run is room the run takes: its covered rectangle (and so
// what its parent claims for it) reaches past the space, in each direction.
TEST(Layout, SpaceGrowsWhatTheRunCovers) {
  struct Case {
    const char* name;
    Layout layout;
    bool widget_first;
    Rect covered;
  };
  const Case cases[] = {
      {"top down, after a widget", Layout::top_down(), true, {{0, 0}, {50, 46}}},  // 20 + gap 6 + 20
      {"top down, space alone", Layout::top_down(), false, {{0, 0}, {0, 20}}},
      {"left to right, after a widget", Layout::left_to_right(Align::Min), true, {{0, 0}, {78, 20}}},  // 50 + gap 8 + 20
      {"right to left, after a widget", Layout::right_to_left(Align::Min), true, {{322, 0}, {400, 20}}},
      {"bottom up, after a widget", Layout{Direction::BottomUp, Align::Min, false}, true, {{0, 154}, {50, 200}}},
  };
  for (const Case& c : cases) {
    Harness h({400, 200});
    h.ctx().all_styles_mut([](Style& s) { s.spacing.item_spacing = {8, 6}; });
    Rect covered, claimed;
    h.frame([&](Ui& ui) {
      claimed = ui.with_layout(c.layout, [&](Ui& run) {
                    if (c.widget_first) run.allocate_space({50, 20});
                    run.add_space(20);
                    covered = run.min_rect();
                  }).response.rect();
    });
    EXPECT_EQ(covered, c.covered) << c.name;
    EXPECT_EQ(claimed, c.covered) << c.name;
  }
}

// A wrapping row starts a new row when the next widget does not fit in what is
// left of the width; a widget wider than the row starts a row of its own; the
// rows stand one under the other with the spacing, each as high as an
// interactive widget or its tallest widget; a scope inside the row goes on
// with it; what comes after the row in the column goes below all its rows.
TEST(Layout, AWrappingRowBreaksWhereTheNextWidgetDoesNotFit) {
  struct Case {
    const char* name;
    bool right_to_left;
    std::vector<Vec2> widgets;
    std::vector<Rect> placed;
    Rect claimed;
  };
  const Case cases[] = {
      {"all fit on one row",
       false,
       {{40, 10}, {40, 10}},
       {{{0, 9}, {40, 19}}, {{48, 9}, {88, 19}}},
       {{0, 9}, {88, 19}}},
      {"the third goes to a second row",
       false,
       {{40, 10}, {40, 10}, {40, 10}},
       {{{0, 9}, {40, 19}}, {{48, 9}, {88, 19}}, {{0, 43}, {40, 53}}},
       {{0, 9}, {88, 53}}},
      {"a tall widget makes its row taller (the next sits as in a row of the usual height)",
       false,
       {{40, 40}, {40, 10}, {40, 10}},
       {{{0, 0}, {40, 40}}, {{48, 9}, {88, 19}}, {{0, 55}, {40, 65}}},
       {{0, 0}, {88, 65}}},
      {"a widget wider than the row stands alone",
       false,
       {{30, 10}, {150, 10}, {30, 10}},
       {{{0, 9}, {30, 19}}, {{0, 43}, {150, 53}}, {{0, 77}, {30, 87}}},
       {{0, 9}, {150, 87}}},
      {"right to left breaks at the left edge",
       true,
       {{40, 10}, {40, 10}, {40, 10}},
       {{{60, 9}, {100, 19}}, {{12, 9}, {52, 19}}, {{60, 43}, {100, 53}}},
       {{12, 9}, {100, 53}}},
  };
  for (const Case& c : cases) {
    Harness h({100, 300});
    h.ctx().all_styles_mut([](Style& s) {
      s.spacing.item_spacing = {8, 6};
      s.spacing.interact_size = {40, 28};
    });
    std::vector<Rect> placed;
    Rect claimed, after;
    h.frame([&](Ui& ui) {
      const Layout row = c.right_to_left ? Layout::right_to_left_wrapped() : Layout::left_to_right_wrapped();
      // Every other widget in a scope of its own (as a disabled or styled
      // widget is): the scope goes on with the run.
      claimed = ui.with_layout(row, [&](Ui& r) {
                    for (usize i = 0; i < c.widgets.size(); ++i) {
                      if (i % 2 == 0) {
                        placed.push_back(r.allocate_space(c.widgets[i]).second);
                      } else {
                        r.add_enabled_ui(false, [&](Ui& inner) { placed.push_back(inner.allocate_space(c.widgets[i]).second); });
                      }
                    }
                  }).response.rect();
      after = ui.allocate_space({10, 10}).second;
    });
    EXPECT_EQ(placed, c.placed) << c.name;
    EXPECT_EQ(claimed, c.claimed) << c.name;
    EXPECT_EQ(after.min.y, c.claimed.max.y + 6) << c.name << ": the column goes on below the last row";
  }
}

TEST(Layout, DisabledScopesAndAutoIds) {
  Harness h;
  std::vector<Id> ids;
  bool inner_enabled = true, after_enabled = false;
  h.frame([&](Ui& ui) {
    ids.push_back(ui.allocate_exact_size({10, 10}, Sense::click()).second.id());
    ui.add_enabled_ui(false, [&](Ui& inner) {
      inner.set_enabled(true);  // cannot enable over a disabled parent
      inner_enabled = inner.is_enabled();
    });
    after_enabled = ui.is_enabled();
    ids.push_back(ui.allocate_exact_size({10, 10}, Sense::click()).second.id());
  });
  std::vector<Id> again;
  h.frame([&](Ui& ui) {
    again.push_back(ui.allocate_exact_size({10, 10}, Sense::click()).second.id());
    ui.add_enabled_ui(false, [](Ui&) {});
    again.push_back(ui.allocate_exact_size({10, 10}, Sense::click()).second.id());
  });
  EXPECT_FALSE(inner_enabled);
  EXPECT_TRUE(after_enabled);
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_EQ(ids, again);  // the same widgets in the same order keep their ids
}

TEST(Areas, AnchoredAreasAreMeasuredInvisiblyFirst) {
  Harness h;
  Rect inner;
  auto draw = [&](Context& ctx) {
    Area(Id::make("clock")).order(Order::Foreground).anchor(Align2{Align::Max, Align::Min}, {-12, 12}).show(ctx, [&](Ui& ui) {
      inner = ui.allocate_space({100, 40}).second;
    });
  };
  FullOutput first = h.frame_ctx(draw);
  EXPECT_EQ(first.repaint_after, 0.0);  // measured: another frame is wanted
  FullOutput second = h.frame_ctx(draw);
  EXPECT_EQ(inner, (Rect{{288, 12}, {388, 52}}));
  EXPECT_NE(second.repaint_after, 0.0);
  const AreaState state = *h.ctx().data().get_temp<AreaState>(Id::make("clock"));
  EXPECT_EQ(state.size, (Vec2{100, 40}));
}

// Contents that take another size than the last frame's stand, in that very
// frame, where their new size puts the area: their shapes, and their widgets,
// against which the next frame is hit-tested. On the 400 x 300 screen a panel
// anchored at the right edge that grew must not run past it for a frame.
TEST(Areas, ContentsOfANewSizeStandWhereItPutsTheAreaInTheSameFrame) {
  struct Case {
    const char* name;
    std::optional<std::pair<Align2, Vec2>> anchor;  // else the area's top-left corner at `fixed`
    Pos2 fixed;
    f32 before, after;  // the contents' widths, 40 tall
    Rect want;          // the contents in the frame their width changed
  } cases[] = {
      {"anchored right, grown", std::pair{Align2::right_top(), Vec2{-12, 12}}, {}, 100, 160, {{228, 12}, {388, 52}}},
      {"anchored right, shrunk", std::pair{Align2::right_top(), Vec2{-12, 12}}, {}, 160, 100, {{288, 12}, {388, 52}}},
      {"anchored bottom centre, grown", std::pair{Align2{Align::Center, Align::Max}, Vec2{0, -12}}, {}, 100, 160,
       {{120, 248}, {280, 288}}},
      {"placed, grown past the right edge", std::nullopt, {300, 100}, 60, 160, {{240, 100}, {400, 140}}},
  };
  for (const Case& c : cases) {
    Harness h;
    const LayerId layer{Order::Foreground, Id::make("panel")};
    Response end;
    auto draw = [&](f32 width) {
      return [&, width](Context& ctx) {
        Area area = Area(layer.id).order(layer.order);
        if (c.anchor) area.anchor(c.anchor->first, c.anchor->second);
        else area.fixed_pos(c.fixed);
        area.show(ctx, [&](Ui& ui) {
          const Rect r = ui.allocate_space({width, 40}).second;
          ui.painter().rect_filled(r, CornerRadius::same(0), Color32::from_rgb(16, 20, 32));
          end = ui.interact(Rect{{r.max.x - 20, r.min.y}, r.max}, Id::make("end"), Sense::click());
        });
      };
    };
    h.frame_ctx(draw(c.before));  // measured
    h.frame_ctx(draw(c.before));
    h.frame_ctx(draw(c.after));
    Rect painted = Rect::nothing();
    for (const ClippedShape& s : h.ctx().graphics().list(layer))
      painted = painted.union_with(visual_bounding_rect(s.shape));
    EXPECT_EQ(painted, c.want) << c.name;
    const WidgetRect* button = h.ctx().widget_rects().get(Id::make("end"));
    ASSERT_NE(button, nullptr) << c.name;
    EXPECT_EQ(button->rect, (Rect{{c.want.max.x - 20, c.want.min.y}, c.want.max})) << c.name;
    // The next frame finds the button where it was shown.
    h.move(button->rect.center());
    h.frame_ctx(draw(c.after));
    EXPECT_TRUE(end.hovered()) << c.name;
  }
}

TEST(Areas, AreasStayOnTheScreen) {
  Harness h;
  Rect inner;
  auto draw = [&](Context& ctx) {
    Area(Id::make("card")).fixed_pos({350, 280}).show(ctx, [&](Ui& ui) { inner = ui.allocate_space({100, 40}).second; });
  };
  h.frame_ctx(draw);
  h.frame_ctx(draw);
  EXPECT_EQ(inner, (Rect{{300, 260}, {400, 300}}));
}

TEST(Areas, KeptAboveABottomEdge) {
  // Remembered rectangles of 100 x 40 at three heights, on a 400 x 300 screen:
  // one clear of the edge stays, one reaching into it rises onto it, and one
  // taller than the room above the edge rises only to the screen's top.
  struct Case {
    const char* name;
    f32 top, height, bottom, want_top;
  } cases[] = {
      {"clear of the edge", 100, 40, 250, 100},
      {"into the edge", 230, 40, 250, 210},
      {"taller than the room", 20, 280, 250, 0},
      {"unmeasured", 280, 0, 250, 280},
  };
  for (const Case& c : cases) {
    Harness h;
    h.frame_ctx([](Context&) {});
    AreaState state{.pivot_pos = {10, c.top}, .pivot = Align2::left_top()};
    if (c.height > 0) state.size = Vec2{100, c.height};
    h.ctx().data().insert_temp(Id::make("float"), state);
    keep_areas_above(h.ctx(), c.bottom);
    const AreaState after = *h.ctx().data().get_temp<AreaState>(Id::make("float"));
    EXPECT_EQ(after.pivot_pos, (Pos2{10, c.want_top})) << c.name;
  }
}

TEST(Frames, PaintBehindTheirContentsWithMargins) {
  Harness h;
  Frame f;
  f.inner_margin = Margin::symmetric(12, 8);
  f.outer_margin = Margin::same(2);
  f.corner_radius = CornerRadius::same(10);
  f.fill = Color32::from_rgb(16, 20, 32);
  f.stroke = Stroke{1.5f, Color32::from_rgb(58, 68, 92)};
  Rect content, claimed;
  h.frame([&](Ui& ui) {
    claimed = f.show(ui, [&](Ui& inner) { content = inner.allocate_space({50, 20}).second; }).response.rect();
  });
  EXPECT_EQ(content, (Rect{{14, 10}, {64, 30}}));
  EXPECT_EQ(claimed, (Rect{{0, 0}, {78, 40}}));
  // The fill lies under the contents: its slot was reserved first.
  const PaintList& shapes = h.ctx().graphics().list(LayerId{Order::Background, Id::make("root")});
  ASSERT_GE(shapes.size(), 3u);
  const auto* fill = std::get_if<RectShape>(&shapes[1].shape);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->rect, (Rect{{2, 2}, {76, 38}}));
  const auto* outline = std::get_if<RectShape>(&shapes[2].shape);
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->rect, fill->rect);
  EXPECT_EQ(outline->stroke_kind, StrokeKind::Inside);
}

TEST(Frames, AShadowLiesUnderTheFillAndNothingStandsForAMissingStroke) {
  Harness h;
  Frame f;
  f.inner_margin = Margin::same(4);
  f.fill = Color32::from_rgb(16, 20, 32);
  f.shadow = Shadow{.offset = {3, 5}, .spread = 2, .color = Color32::from_rgba_premultiplied(0, 0, 0, 96)};
  h.frame([&](Ui& ui) { f.show(ui, [&](Ui& inner) { inner.allocate_space({20, 10}); }); });
  const PaintList& shapes = h.ctx().graphics().list(LayerId{Order::Background, Id::make("root")});
  ASSERT_GE(shapes.size(), 3u);
  const auto* shadow = std::get_if<RectShape>(&shapes[0].shape);
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->rect, (Rect{{1, 3}, {33, 25}})) << "the frame's rectangle spread by 2 and moved by (3, 5)";
  EXPECT_EQ(shadow->fill, f.shadow.color);
  const auto* fill = std::get_if<RectShape>(&shapes[1].shape);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->rect, (Rect{{0, 0}, {28, 18}}));
  EXPECT_TRUE(std::holds_alternative<NoopShape>(shapes[2].shape)) << "no stroke";
}

class HoverText : public ::testing::Test {
 protected:
  Harness h;
  bool enabled = true;
  void draw() {
    h.frame([&](Ui& ui) {
      ui.add_enabled_ui(enabled, [&](Ui& inner) {
        box(inner, "a", A).on_hover_text("Tap to build").on_disabled_hover_text("Not yet");
      });
    });
  }
  const WidgetReport* tooltip(std::string_view text) {
    const WidgetReport* w = h.report(WidgetType::Label, text);
    return w && w->layer.order == Order::Tooltip ? w : nullptr;
  }
};

TEST_F(HoverText, ShowsAfterThePointerRests) {
  h.move({30, 20});
  draw();
  draw();
  EXPECT_EQ(tooltip("Tap to build"), nullptr);
  EXPECT_GT(*h.last().repaint_after, 0.0);  // asks to look again when the rest is long enough
  h.runner().set_time_step(0.3);
  draw();
  draw();
  draw();
  const WidgetReport* w = tooltip("Tap to build");
  ASSERT_NE(w, nullptr);
  EXPECT_GE(w->rect.min.x, 30 + 16);  // beside the pointer
  EXPECT_EQ(tooltip("Not yet"), nullptr);
  // Off the widget it is gone.
  h.move({300, 200});
  draw();
  EXPECT_EQ(tooltip("Tap to build"), nullptr);
}

TEST_F(HoverText, DisabledWidgetsShowOnlyTheirDisabledText) {
  enabled = false;
  h.runner().set_time_step(0.3);
  h.move({30, 20});
  for (int i = 0; i < 5; ++i) draw();
  EXPECT_EQ(tooltip("Tap to build"), nullptr);
  EXPECT_NE(tooltip("Not yet"), nullptr);
}

TEST_F(HoverText, NoneWhileAPointerButtonIsHeld) {
  h.runner().set_time_step(0.3);
  h.move({30, 20});
  for (int i = 0; i < 4; ++i) draw();
  h.press({30, 20});
  draw();
  EXPECT_EQ(tooltip("Tap to build"), nullptr);
}

TEST(Labels, WrapInColumnsAndReportTheirText) {
  Harness h;
  Response r;
  h.frame([&](Ui& ui) {
    Ui narrow = ui.child_ui(Rect{{0, 0}, {60, 300}}, Layout::top_down());
    r = narrow.label("several words that cannot fit in sixty points");
  });
  EXPECT_LE(r.rect().width(), 60);
  EXPECT_GT(r.rect().height(), 30);
  EXPECT_NE(h.report(WidgetType::Label, "several words that cannot fit in sixty points"), nullptr);
}

}  // namespace
}  // namespace wq::ui
