// The themed button: its size rules, looks, hover light, clicks, widget report
// and focus ring; and the kind button built on it.
#include <gtest/gtest.h>

#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/theme.h"

namespace wq::ui {
namespace {

using ui::Rect;
using ui::Vec2;
using ui::testing::Harness;

class Buttons : public ::testing::Test {
 protected:
  Buttons() { install_fonts(h.ctx(), FontSources::standard(WQ_ASSETS_DIR)); }

  ButtonMetrics metrics(const ButtonSpec& spec) {
    ButtonMetrics m;
    h.settle([&](ui::Ui& ui) { m = button_metrics(ui.painter(), ui.ctx(), spec); });
    return m;
  }
  f32 label_width(const std::string& text, f32 size) {
    f32 w = 0;
    h.settle([&](ui::Ui& ui) { w = ui.ctx().layout_no_wrap(text, body_font(size), LIGHT_TEXT)->size().x; });
    return w;
  }
  // The shapes a frame painted on the root layer.
  const ui::PaintList& shapes() { return h.ctx().graphics().list(ui::LayerId{ui::Order::Background, ui::Id::make("root")}); }

  Harness h{{1024, 600}};
};

ButtonSpec spec_of(ButtonKind kind, ButtonSize size, std::string label = "") {
  ButtonSpec s;
  s.kind = kind;
  s.size = size;
  s.label = std::move(label);
  return s;
}

TEST_F(Buttons, SizeRulesOnTheDesktop) {
  using namespace button_size;
  const f32 play = label_width("Play", 13);
  struct Case {
    const char* name;
    ButtonSpec spec;
    Vec2 visual;
  };
  const Case cases[] = {
      {"empty plain natural", spec_of(ButtonKind::Plain, Natural{}), {24, 32}},
      {"plain natural", spec_of(ButtonKind::Plain, Natural{}, "Play"), {24 + play, 32}},
      {"primary natural keeps 200", spec_of(ButtonKind::Primary, Natural{}, "Play"), {200, 48}},
      {"standard", spec_of(ButtonKind::Plain, Standard{}, "Play"), {18 + play, 30}},
      {"compact 24 keeps its width", spec_of(ButtonKind::Plain, Compact{24}), {14, 24}},
      {"compact 25 is at least 25 wide", spec_of(ButtonKind::Plain, Compact{25}), {25, 25}},
      {"fixed", spec_of(ButtonKind::Plain, Fixed{90, 40}, "Play"), {90, 40}},
      {"min width", spec_of(ButtonKind::Plain, MinWidth{150, 36}, "Play"), {150, 36}},
      {"min width, wider content", spec_of(ButtonKind::Plain, MinWidth{10, 36}, "Play"), {24 + play, 36}},
  };
  for (const Case& c : cases) {
    const ButtonMetrics m = metrics(c.spec);
    EXPECT_NEAR(m.visual_size.x, c.visual.x, 1e-3) << c.name;
    EXPECT_NEAR(m.visual_size.y, c.visual.y, 1e-3) << c.name;
    EXPECT_EQ(m.alloc_size, m.visual_size) << c.name;
    EXPECT_FALSE(m.touch) << c.name;
  }
}

TEST_F(Buttons, TheNaturalWidthIgnoresTheSizeRuleAndKeeps24) {
  using namespace button_size;
  const f32 play = label_width("Play", 13);
  struct Case {
    const char* name;
    ButtonSpec spec;
    f32 width;
  };
  const Case cases[] = {
      {"empty compact (its rule alone gives 14)", spec_of(ButtonKind::Plain, Compact{24}), 24},
      {"fixed 90 wide", spec_of(ButtonKind::Plain, Fixed{90, 40}, "Play"), 24 + play},
      {"min width 150", spec_of(ButtonKind::Plain, MinWidth{150, 36}, "Play"), 24 + play},
      {"touch at 2", ButtonSpec{.scale = 2, .label = "Play"}, 48 + label_width("Play", 30)},
  };
  for (const Case& c : cases) {
    f32 w = 0;
    h.settle([&](ui::Ui& ui) { w = button_width(ui.ctx(), c.spec); });
    EXPECT_NEAR(w, c.width, 1e-3) << c.name;
  }
}

TEST_F(Buttons, PrimaryHeightFollowsTheScreenWidth) {
  Harness narrow({799, 600});
  install_fonts(narrow.ctx(), FontSources::standard(WQ_ASSETS_DIR));
  ButtonMetrics m;
  narrow.settle([&](ui::Ui& ui) { m = button_metrics(ui.painter(), ui.ctx(), spec_of(ButtonKind::Primary, button_size::Natural{})); });
  EXPECT_EQ(m.visual_size.y, 44);
  EXPECT_EQ(metrics(spec_of(ButtonKind::Primary, button_size::Natural{})).visual_size.y, 48);
}

TEST_F(Buttons, BadgesChevronsAndSecondLines) {
  ButtonSpec s = spec_of(ButtonKind::Plain, button_size::Natural{}, "Play");
  s.hotkey = "P";
  const ButtonMetrics with_badge = metrics(s);
  ASSERT_TRUE(with_badge.badge_text);
  EXPECT_EQ(with_badge.badge_width, 16);  // a short hotkey: the 16-point minimum
  EXPECT_NEAR(with_badge.visual_size.x, 24 + label_width("Play", 13) + 16 + 8, 1e-3);
  const ButtonMetrics primary = metrics(spec_of(ButtonKind::Primary, button_size::MinWidth{0, 40}, "Play"));
  EXPECT_EQ(primary.chevron, 9);  // half of 18
  EXPECT_NEAR(primary.visual_size.x, 32 + label_width("Play", 18) + 9 + 8, 1e-3);
  ButtonSpec two = spec_of(ButtonKind::Plain, button_size::Natural{}, "A");
  two.second_line = "a longer second line";
  f32 second = 0;
  h.settle([&](ui::Ui& ui) { second = ui.ctx().layout_no_wrap("a longer second line", body_font(12), LIGHT_TEXT)->size().x; });
  EXPECT_NEAR(metrics(two).visual_size.x, 24 + second, 1e-3);
}

TEST_F(Buttons, FixedLabelsWrapInsideTheirWidth) {
  ButtonSpec s = spec_of(ButtonKind::Primary, button_size::Fixed{120, 40}, "A long label");
  s.hotkey = "K";
  const ButtonMetrics m = metrics(s);
  EXPECT_EQ(m.wrap_width, 120 - (16 + 8) - (9 + 8) - 16);
  EXPECT_EQ(metrics(spec_of(ButtonKind::Plain, button_size::Fixed{30, 40}, "A long label")).wrap_width, 24);
}

TEST_F(Buttons, TouchSizing) {
  ButtonSpec small = spec_of(ButtonKind::Plain, button_size::Compact{20}, "x");
  small.scale = 1.5f;
  small.hotkey = "X";
  const ButtonMetrics m = metrics(small);
  EXPECT_TRUE(m.touch);
  EXPECT_FALSE(m.badge_text);  // never a badge under touch sizing
  EXPECT_EQ(m.visual_size.y, 20);
  EXPECT_EQ(m.alloc_size, (Vec2{66, 66}));
  // It claims 66 x 66 but paints only its visual size, centred.
  Rect claimed, painted;
  h.frame([&](ui::Ui& ui) {
    claimed = ui.available_rect_before_wrap();
    lit_button(ui, small);
    painted = std::get<ui::RectShape>(shapes()[0].shape).rect;
  });
  EXPECT_EQ(painted.height(), 20);
  EXPECT_NEAR(painted.center().x, claimed.min.x + 33, 1e-3);
  EXPECT_NEAR(painted.center().y, claimed.min.y + 33, 1e-3);

  // The touch metrics turn touch sizing on with their own scale.
  h.frame([&](ui::Ui& ui) { set_ui_metrics(ui.ctx(), UiMetrics::touch(2)); });
  const ButtonMetrics t = metrics(spec_of(ButtonKind::Plain, button_size::Natural{}, "Go"));
  EXPECT_TRUE(t.touch);
  EXPECT_EQ(t.scale, 2);
  EXPECT_EQ(t.visual_size.y, 96);
  EXPECT_EQ(t.label_font.size, body_font(30).size);
}

TEST_F(Buttons, OnlyPlainHidesItsOutlineAtRest) {
  for (ButtonKind kind : {ButtonKind::Plain, ButtonKind::Primary, ButtonKind::Danger, ButtonKind::Gold, ButtonKind::Muted}) {
    std::size_t outlines = 0;
    h.frame([&](ui::Ui& ui) {
      lit_button(ui, spec_of(kind, button_size::Natural{}, "Go"));
      for (const ui::ClippedShape& c : shapes()) {
        const auto* r = std::get_if<ui::RectShape>(&c.shape);
        outlines += r && !r->stroke.is_empty();
      }
    });
    EXPECT_EQ(outlines, kind == ButtonKind::Plain ? 0u : 1u) << static_cast<int>(kind);
  }
}

TEST_F(Buttons, TheHoverLightMovesLinearlyIn80Milliseconds) {
  h.runner().set_time_step(0.02);
  ui::Response r;
  auto draw = [&](ui::Ui& ui) { r = lit_button(ui, spec_of(ButtonKind::Plain, button_size::Natural{}, "Go")); };
  h.frame(draw);
  std::vector<ui::Color32> fills;
  auto fill = [&] { return std::get<ui::RectShape>(shapes()[0].shape).fill; };
  h.move(r.rect().center());
  for (int i = 0; i < 7; ++i) {
    h.frame(draw);
    fills.push_back(fill());
  }
  // The hover is seen from the first frame with the pointer on it; the light
  // then climbs a quarter a frame (0.02 of 0.08 s).
  EXPECT_EQ(fills[0], lerp_colour(CONTROL_FILL, CONTROL_HOVER_FILL, 0.25f));
  EXPECT_EQ(fills[1], lerp_colour(CONTROL_FILL, CONTROL_HOVER_FILL, 0.5f));
  EXPECT_EQ(fills[3], CONTROL_HOVER_FILL);
  EXPECT_EQ(fills[6], CONTROL_HOVER_FILL);
  // Leaving falls at the same rate; a repaint is asked for while it moves.
  h.move({900, 500});
  h.frame(draw);
  EXPECT_EQ(fill(), lerp_colour(CONTROL_FILL, CONTROL_HOVER_FILL, 0.75f));
  EXPECT_EQ(h.last().repaint_after, 0.0);
}

TEST_F(Buttons, ADisabledUiGivesNoLightAndNoClicksButMutedStaysClickable) {
  ui::Response off, muted;
  ui::Color32 off_fill;
  auto draw = [&](ui::Ui& ui) {
    ui.add_enabled_ui(false, [&](ui::Ui& inner) { off = lit_button(inner, spec_of(ButtonKind::Plain, button_size::Natural{}, "Off")); });
    off_fill = std::get<ui::RectShape>(shapes()[0].shape).fill;
    muted = lit_button(ui, spec_of(ButtonKind::Muted, button_size::Natural{}, "Muted"));
  };
  h.frame(draw);
  bool off_clicked = false;
  for (ui::Response* r : {&off, &muted}) {
    const ui::Pos2 c = r->rect().center();
    h.move(c);
    for (int i = 0; i < 10; ++i) h.frame(draw);
    if (r == &off) {
      EXPECT_EQ(off_fill, CONTROL_FILL);  // hovered, but no light
    }
    h.press(c);
    h.release(c);
    h.frame(draw);
    if (r == &off) off_clicked = off.clicked();
  }
  EXPECT_FALSE(off_clicked);
  EXPECT_TRUE(muted.clicked());
}

TEST_F(Buttons, TheWidgetLogListsButtons) {
  ui::Response play;
  auto draw = [&](ui::Ui& ui) {
    play = lit_button(ui, spec_of(ButtonKind::Primary, button_size::Natural{}, "Play"));
    ui.add_enabled_ui(false, [&](ui::Ui& inner) { lit_button(inner, spec_of(ButtonKind::Plain, button_size::Natural{}, "Quit")); });
  };
  h.frame(draw);
  const ui::WidgetReport* p = h.report(ui::WidgetType::Button, "Play");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->info.enabled);
  EXPECT_EQ(p->info.selected, std::nullopt);
  EXPECT_EQ(p->rect, play.rect());
  const ui::WidgetReport* q = h.report(ui::WidgetType::Button, "Quit");
  ASSERT_NE(q, nullptr);
  EXPECT_FALSE(q->info.enabled);
  h.press(play.rect().center());
  h.release(play.rect().center());
  h.frame(draw);
  EXPECT_EQ(h.count_events(ui::OutputEventKind::Clicked, "Play"), 1);
}

TEST_F(Buttons, KindButtons) {
  ui::Response r;
  h.frame([&](ui::Ui& ui) { r = kind_button(ui, "Start", std::nullopt, 3, 1, 100); });
  EXPECT_GE(r.rect().width(), 160);
  EXPECT_EQ(r.rect().height(), 48);
  // Kind 1 is gold whether enabled or not; kind 3 dims when the ui is disabled
  // unless the shared flag says otherwise.
  auto outline_of = [&](u8 kind, bool enabled) {
    ui::Color32 c;
    h.frame([&](ui::Ui& ui) {
      ui.add_enabled_ui(enabled, [&](ui::Ui& inner) { kind_button(inner, "Go", std::nullopt, kind, 1, 0); });
      c = std::get<ui::RectShape>(shapes()[1].shape).stroke.color;
    });
    return c;
  };
  EXPECT_EQ(outline_of(1, true), GOLD);
  EXPECT_EQ(outline_of(1, false), GOLD);
  EXPECT_EQ(outline_of(3, true), BLUE_ACCENT);
  EXPECT_EQ(outline_of(3, false), RIM);
  h.ctx().data().insert_temp(kind_button_enabled_id(), true);
  EXPECT_EQ(outline_of(3, false), BLUE_ACCENT);
}

TEST_F(Buttons, TheFocusRingShowsOnlyInKeyboardMode) {
  ui::Response r;
  auto draw = [&](ui::Ui& ui) {
    focus_keys_enable(ui.ctx());
    r = lit_button(ui, spec_of(ButtonKind::Plain, button_size::Natural{}, "Go"));
    menu_focus_step(ui.ctx());
  };
  auto ring = [&] {
    for (const ui::ClippedShape& c : shapes()) {
      const auto* s = std::get_if<ui::RectShape>(&c.shape);
      if (s && s->stroke.color == FOCUS_RING_COLOUR && s->stroke_kind == ui::StrokeKind::Outside) return true;
    }
    return false;
  };
  h.frame(draw);
  h.key(ui::keys::TAB);
  h.frame(draw);  // the Tab step focuses the button at the frame's end
  h.frame(draw);
  EXPECT_TRUE(r.has_focus());
  EXPECT_TRUE(ring());
  // A click keeps the focus but ends keyboard mode: no ring.
  h.press(r.rect().center());
  h.release(r.rect().center());
  h.frame(draw);
  EXPECT_TRUE(r.has_focus());
  EXPECT_FALSE(ring());
}

}  // namespace
}  // namespace wq::ui
