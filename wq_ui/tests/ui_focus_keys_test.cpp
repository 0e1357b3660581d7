// Keyboard focus of the program's screens: the focus keys read from a frame's
// events, keyboard mode, the Tab order with deferrals, the Tab step of the
// menu frame and the focus ring.
#include <gtest/gtest.h>

#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/focus_keys.h"

namespace wq::ui {
namespace {

using ui::Modifiers;
using ui::Rect;
using ui::testing::Harness;

// The focus keys of one frame with the given events.
FocusKeys read_keys(const std::vector<ui::Event>& events, bool text_focus = false) {
  Harness h;
  for (const ui::Event& e : events) h.runner().push_event(e);
  FocusKeys k;
  h.frame([&](ui::Ui& ui) { k = focus_keys_read(ui.ctx(), text_focus); });
  return k;
}

ui::Event key(const char* name, Modifiers m = {}, bool pressed = true) { return ui::event::Key{name, pressed, false, m}; }

TEST(FocusOrderStep, NeighboursInTheOrderWithoutWrapping) {
  const auto id = [](u64 v) { return v == 0 ? ui::Id::null() : ui::Id::from_value(v); };
  struct Case {
    u64 focused;
    u8 direction;  // 0 backward, 1 forward, 2 no key
    u64 target;
    bool stepped;
  };
  const Case cases[] = {
      {3, 1, 9, true}, {3, 0, 7, true},  // 7, 3, 7, 9 is 7, 3, 9
      {9, 1, 0, true}, {7, 0, 0, true},  // past either end: none
      {0, 1, 7, true}, {0, 0, 9, true},  // nothing focused: the first or the last
      {42, 1, 7, true},                  // a widget outside the order counts as none
      {3, 2, 0, false},                  // no focus key this frame
  };
  for (const Case& c : cases) {
    Harness h;
    h.frame([&](ui::Ui& ui) {
      FocusState& s = focus_state_prepare(ui.ctx());
      s.enabled = true;
      s.tab = c.direction;
      s.order = {id(7), id(3), id(7)};
      s.deferred = std::vector<ui::Id>{id(9)};
      EXPECT_EQ(step_focus_order(ui.ctx(), id(c.focused)), (std::pair<bool, ui::Id>{c.stepped, id(c.target)}))
          << c.focused << " " << int{c.direction};
      if (c.stepped) {
        EXPECT_TRUE(s.order.empty());
        EXPECT_FALSE(s.deferred);
        // A second step in the same frame does nothing.
        EXPECT_EQ(step_focus_order(ui.ctx(), id(c.focused)), (std::pair<bool, ui::Id>{false, ui::Id::null()}));
      } else {
        EXPECT_EQ(s.order.size(), 3u) << "the order stays for the frame";
      }
    });
  }
  EXPECT_EQ(unique_focus_ids({id(7), id(3), id(7), id(9), id(3)}), (std::vector<ui::Id>{id(7), id(3), id(9)}));
}

TEST(CultureKeysRead, LeftRightEnterAndEscapePressedThisFrame) {
  const struct {
    std::vector<ui::Event> events;
    CultureKeys expected;
  } cases[] = {
      {{}, {}},
      {{key(ui::keys::ARROW_LEFT)}, {true, false, false, false}},
      {{key(ui::keys::ARROW_RIGHT), key(ui::keys::ENTER)}, {false, true, true, false}},
      {{key(ui::keys::ESCAPE), key(ui::keys::ARROW_LEFT)}, {true, false, false, true}},
      {{key(ui::keys::ARROW_LEFT, {}, false)}, {}},  // a release is no press
      {{key(ui::keys::TAB)}, {}},
      {{key(ui::keys::ENTER), key(ui::keys::ENTER)}, {false, false, true, false}},  // twice is pressed
  };
  for (const auto& c : cases) {
    Harness h;
    for (const ui::Event& e : c.events) h.runner().push_event(e);
    CultureKeys k;
    PagerKeys p;
    h.frame([&](ui::Ui& ui) {
      k = culture_keys(ui.ctx());
      p = pager_keys(ui.ctx());
    });
    EXPECT_EQ(k, c.expected) << c.events.size();
    EXPECT_EQ(p, (PagerKeys{c.expected.left, c.expected.right, c.expected.enter})) << c.events.size();
  }
}

TEST(PointerClicksRead, PressesAndReleasesOfThisFrame) {
  const auto button = [](ui::PointerButton b, bool pressed) { return ui::event::PointerButton{{5, 5}, b, pressed, {}}; };
  const struct {
    const char* what;
    std::vector<ui::Event> events;
    PointerClicks expected;
  } cases[] = {
      {"nothing", {}, {}},
      {"primary press", {button(ui::PointerButton::Primary, true)}, {true, false, false}},
      {"primary click",
       {button(ui::PointerButton::Primary, true), button(ui::PointerButton::Primary, false)},
       {true, true, false}},
      {"secondary press", {button(ui::PointerButton::Secondary, true)}, {false, false, true}},
      {"secondary release", {button(ui::PointerButton::Secondary, false)}, {}},
  };
  for (const auto& c : cases) {
    Harness h;
    h.runner().push_event(ui::event::PointerMoved{{5, 5}});
    for (const ui::Event& e : c.events) h.runner().push_event(e);
    PointerClicks k;
    h.frame([&](ui::Ui& ui) { k = pointer_clicks(ui.ctx()); });
    EXPECT_EQ(k, c.expected) << c.what;
  }
}

TEST(FocusKeysRead, TheTableOfEvents) {
  struct Case {
    const char* name;
    std::vector<ui::Event> events;
    bool text_focus;
    FocusKeys expected;
  };
  const ui::Event moved = ui::event::PointerMoved{{5, 5}};
  const ui::Event pressed = ui::event::PointerButton{{5, 5}, ui::PointerButton::Primary, true, {}};
  const ui::Event released = ui::event::PointerButton{{5, 5}, ui::PointerButton::Primary, false, {}};
  const ui::Event touch = ui::event::Touch{0, 1, ui::TouchPhase::Move, {5, 5}, 1};
  const Case cases[] = {
      {"nothing", {}, false, {2, 2, 255}},
      {"Tab", {key(ui::keys::TAB)}, false, {1, 1, 255}},
      {"Shift+Tab", {key(ui::keys::TAB, {.shift = true})}, false, {0, 1, 255}},
      {"Shift+Ctrl+Tab", {key(ui::keys::TAB, {.ctrl = true, .shift = true})}, false, {2, 2, 255}},
      {"Alt+Tab", {key(ui::keys::TAB, {.alt = true})}, false, {2, 2, 255}},
      {"Tab then a mouse move", {key(ui::keys::TAB), moved}, false, {1, 0, 255}},
      {"arrow", {key(ui::keys::ARROW_RIGHT)}, false, {2, 1, 2}},
      {"arrow with a modifier", {key(ui::keys::ARROW_UP, {.shift = true})}, false, {2, 2, 255}},
      {"arrow in a text field", {key(ui::keys::ARROW_DOWN)}, true, {2, 2, 0}},
      {"Enter", {key(ui::keys::ENTER)}, false, {2, 1, 255}},
      {"Space in a text field", {key(ui::keys::SPACE)}, true, {2, 2, 255}},
      {"a key release", {key(ui::keys::TAB, {}, false)}, false, {2, 2, 255}},
      {"a pointer press", {pressed}, false, {2, 0, 255}},
      {"a pointer release", {released}, false, {2, 2, 255}},
      {"a touch", {touch}, false, {2, 0, 255}},
      {"the last event wins", {moved, key(ui::keys::ARROW_LEFT), key(ui::keys::ARROW_UP)}, false, {2, 1, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_keys(c.events, c.text_focus), c.expected) << c.name;
}

// A menu frame of three buttons in a row, with an optional footer drawn first
// but ordered last.
class MenuFrame : public ::testing::Test {
 protected:
  Harness h;
  std::map<std::string, ui::Response> seen;
  bool with_footer = false;
  bool enable = true;

  ui::Response button(ui::Ui& ui, const char* name, Rect r) {
    ui::Response resp = ui.interact(r, ui::Id::make(name), ui::Sense::click());
    paint_focus_ring(ui, resp, r, 8, false, 1, name, false);
    seen[name] = resp;
    return resp;
  }
  void draw() {
    h.frame([&](ui::Ui& ui) {
      ui::Context& ctx = ui.ctx();
      if (enable) focus_keys_enable(ctx);
      std::vector<ui::Id> footer;
      if (with_footer) {
        focus_defer_begin(ctx);
        button(ui, "footer", Rect{{0, 200}, {50, 230}});
        footer = focus_defer_end(ctx);
      }
      button(ui, "a", Rect{{0, 0}, {50, 30}});
      button(ui, "b", Rect{{60, 0}, {110, 30}});
      button(ui, "c", Rect{{120, 0}, {170, 30}});
      focus_defer_append(ctx, footer);
      menu_focus_step(ctx);
    });
  }
  std::string focused() {
    for (const auto& [name, r] : seen)
      if (h.ctx().focused_id() == r.id()) return name;
    return "-";
  }
  std::vector<std::string> walk(int steps, Modifiers m = {}) {
    std::vector<std::string> out;
    for (int i = 0; i < steps; ++i) {
      h.key(ui::keys::TAB, m);
      draw();
      out.push_back(focused());
    }
    return out;
  }
};

TEST_F(MenuFrame, TabWalksTheOrderAndLetsGoPastTheEnd) {
  draw();
  EXPECT_EQ(walk(4), (std::vector<std::string>{"a", "b", "c", "-"}));
  EXPECT_EQ(walk(2, {.shift = true}), (std::vector<std::string>{"c", "b"}));
  EXPECT_EQ(walk(2, {.shift = true}), (std::vector<std::string>{"a", "-"}));
}

TEST_F(MenuFrame, DeferredFooterComesAfterTheBody) {
  with_footer = true;
  draw();
  EXPECT_EQ(walk(4), (std::vector<std::string>{"a", "b", "c", "footer"}));
  // A deferral ended without being appended drops its ids for the frame.
  std::vector<ui::Id> order;
  h.frame([&](ui::Ui& ui) {
    focus_keys_enable(ui.ctx());
    focus_defer_begin(ui.ctx());
    button(ui, "footer", Rect{{0, 200}, {50, 230}});
    focus_defer_begin(ui.ctx());  // a second begin keeps the first list
    EXPECT_EQ(focus_defer_end(ui.ctx()).size(), 1u);
    EXPECT_TRUE(focus_defer_end(ui.ctx()).empty());
    button(ui, "a", Rect{{0, 0}, {50, 30}});
    order = focus_state_prepare(ui.ctx()).order;
  });
  EXPECT_EQ(order, (std::vector<ui::Id>{ui::Id::make("a")}));
}

TEST_F(MenuFrame, WithoutTheMenuFrameNothingIsRegistered) {
  enable = false;
  draw();
  std::vector<ui::Id> order;
  h.frame([&](ui::Ui& ui) {
    button(ui, "a", Rect{{0, 0}, {50, 30}});
    order = focus_state_prepare(ui.ctx()).order;
    EXPECT_EQ(step_focus_order(ui.ctx(), ui::Id::null()), (std::pair<bool, ui::Id>{false, ui::Id::null()}));
  });
  EXPECT_TRUE(order.empty());
}

TEST_F(MenuFrame, ATabTargetIsScrolledIntoViewOnce) {
  draw();
  h.key(ui::keys::TAB);
  draw();
  draw();  // the target's first frame with focus
  ASSERT_TRUE(h.ctx().scroll_request());
  EXPECT_EQ(h.ctx().scroll_request()->rect, (Rect{{0, -28}, {50, 58}}));
  draw();
  EXPECT_FALSE(h.ctx().scroll_request());
}

TEST_F(MenuFrame, KeyboardModeAndTheRing) {
  draw();
  EXPECT_FALSE(keyboard_mode_get(h.ctx()));
  h.key(ui::keys::TAB);
  draw();
  EXPECT_TRUE(keyboard_mode_get(h.ctx()));
  draw();
  auto rings = [&] {
    int n = 0;
    for (const ui::ClippedShape& c : h.ctx().graphics().list(ui::LayerId{ui::Order::Background, ui::Id::make("root")})) {
      const auto* r = std::get_if<ui::RectShape>(&c.shape);
      n += r && r->stroke_kind == ui::StrokeKind::Outside && r->stroke.color == FOCUS_RING_COLOUR;
    }
    return n;
  };
  EXPECT_EQ(rings(), 1);
  // A key release or a pointer release changes nothing; a pointer move ends keyboard mode.
  h.runner().push_key(ui::keys::SPACE, false);
  h.release({300, 300});
  draw();
  EXPECT_TRUE(keyboard_mode_get(h.ctx()));
  h.move({300, 300});
  draw();
  EXPECT_FALSE(keyboard_mode_get(h.ctx()));
  EXPECT_EQ(rings(), 0);
  EXPECT_EQ(focused(), "a");  // the focus stays
}

// The focus asked for and given up by a widget's id.
TEST(WidgetFocus, RequestAndSurrender) {
  Harness h;
  const ui::Id a = ui::Id::from_value(11), b = ui::Id::from_value(12);
  h.frame([&](ui::Ui& ui) {
    ui::Context& ctx = ui.ctx();
    request_widget_focus(ctx, a);
    request_widget_focus(ctx, a);
    EXPECT_EQ(ctx.focused_id(), a) << "asked twice, still focused";
    surrender_widget_focus(ctx, b);
    EXPECT_EQ(ctx.focused_id(), a) << "a widget without the focus gives up nothing";
    request_widget_focus(ctx, b);
    EXPECT_EQ(ctx.focused_id(), b) << "the focus moves whatever held it";
    surrender_widget_focus(ctx, b);
    EXPECT_FALSE(ctx.focused_id());
  });
}

TEST(FocusRing, Geometry) {
  const Rect r{{10, 10}, {50, 30}};
  const FocusRing scaled = focus_ring_geometry(r, 8, true, 1.5f);
  EXPECT_EQ(scaled.width, 3);
  EXPECT_EQ(scaled.corner_radius, 11);
  EXPECT_EQ(scaled.rect, r.expand(3));
  const FocusRing plain = focus_ring_geometry(r, 0.5f, false, 3);
  EXPECT_EQ(plain.width, 2);
  EXPECT_EQ(plain.corner_radius, 3);  // 2.5 rounds away from zero
  EXPECT_EQ(focus_ring_geometry(r, 400, false, 1).corner_radius, 255);
}

// Stored focus targets replace the frame's Tab order in the focus record; a
// Tab step then walks them.
TEST(FocusTargets, StoredTargetsReplaceTheOrder) {
  const auto id = [](u64 v) { return ui::Id::from_value(v); };
  Harness h;
  h.frame([&](ui::Ui& ui) {
    const std::vector<ui::Id> targets{id(4), id(5)};
    FocusState& s = focus_state_prepare(ui.ctx());
    s.order = {id(1), id(2), id(3)};
    store_focus_targets(ui.ctx(), targets);
    EXPECT_EQ(s.order, targets);
    store_focus_targets(ui.ctx(), {});
    EXPECT_TRUE(s.order.empty());
    store_focus_targets(ui.ctx(), targets);
    s.enabled = true;
    s.tab = 1;
    EXPECT_EQ(step_focus_order(ui.ctx(), id(4)), (std::pair<bool, ui::Id>{true, id(5)}));
  });
}

TEST(FocusScript, IsKeptUntilTaken) {
  Harness h;
  h.frame([](ui::Ui& ui) { store_focus_list(ui.ctx(), {{1, 2, 3, 4, 5, 6}}); });
  h.frame([](ui::Ui&) {});
  std::vector<FocusScriptRecord> taken;
  h.frame([&](ui::Ui& ui) {
    taken = focus_keys_take_script(ui.ctx());
    EXPECT_TRUE(focus_keys_take_script(ui.ctx()).empty());
  });
  EXPECT_EQ(taken, (std::vector<FocusScriptRecord>{{1, 2, 3, 4, 5, 6}}));
}

// The capture run's list goes in through the focus state of the pass: a second
// list in the same pass replaces the first without preparing the state again,
// so what the pass has filed so far stays.
TEST(FocusScript, ASecondListInOnePassReplacesTheFirstOnly) {
  Harness h;
  std::vector<FocusScriptRecord> taken;
  h.frame([&](ui::Ui& ui) {
    const std::vector<FocusScriptRecord> first{{1, 2, 3, 4, 5, 6}}, second{{7, 8, 9, 10, 11, 12}, {0, 0, 0, 0, 0, 1}};
    set_focus_list(ui.ctx(), first);
    focus_state_prepare(ui.ctx()).order.push_back(ui::Id::from_value(5));
    set_focus_list(ui.ctx(), second);
    EXPECT_EQ(focus_state_prepare(ui.ctx()).order.size(), 1u) << "the state was prepared once in the pass";
    taken = focus_keys_take_script(ui.ctx());
  });
  EXPECT_EQ(taken, (std::vector<FocusScriptRecord>{{7, 8, 9, 10, 11, 12}, {0, 0, 0, 0, 0, 1}}));
}

}  // namespace
}  // namespace wq::ui
