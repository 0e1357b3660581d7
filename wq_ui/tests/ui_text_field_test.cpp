// The themed text field: its size and margins in each layout, the box under
// its text, the hint's colour, and what it leaves behind while focused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/text_field.h"

namespace wq::ui {
namespace {

using testing::Harness;

TEST(TextFieldLook, HeightWidthMarginsAndRadius) {
  struct Case {
    const char* name;
    TextFieldSpec spec;
    TextFieldLook look;
  };
  const Case cases[] = {
      {"desktop default", {.width = 200}, {200, 32, 12, 4, 8}},
      {"desktop floor of 44", {.height = 20.0f, .width = 200}, {200, 44, 12, 4, 8}},
      {"desktop tall", {.height = 60.0f, .width = 200}, {200, 60, 12, 4, 8}},
      {"desktop width raised to the height", {.width = 10}, {32, 32, 12, 4, 8}},
      {"touch default at 2", {.touch = true, .scale = 2, .width = 300}, {300, 96, 24, 8, 16}},
      {"touch floor at 2", {.touch = true, .scale = 2, .height = 50.0f, .width = 300}, {300, 88, 24, 8, 16}},
      {"touch width raised", {.touch = true, .scale = 2, .width = 10}, {88, 96, 24, 8, 16}},
      {"scale read only in touch", {.scale = 3, .width = 200}, {200, 32, 12, 4, 8}},
      {"margins round", {.touch = true, .scale = 1.3f, .width = 200}, {200, 48 * 1.3f, 16, 5, 10}},
      {"margins clamp to a byte", {.touch = true, .scale = 20, .width = 200}, {880, 960, 127, 80, 160}},
  };
  for (const Case& c : cases) {
    const TextFieldLook got = text_field_look(c.spec);
    EXPECT_FLOAT_EQ(got.width, c.look.width) << c.name;
    EXPECT_FLOAT_EQ(got.height, c.look.height) << c.name;
    EXPECT_EQ(got.margin_x, c.look.margin_x) << c.name;
    EXPECT_EQ(got.margin_y, c.look.margin_y) << c.name;
    EXPECT_EQ(got.corner_radius, c.look.corner_radius) << c.name;
  }
}

class Field {
 public:
  void body(Ui& ui) {
    ui.add_space(10);
    if (transform) ui.ctx().set_transform_layer(ui.layer_id(), *transform);
    Style outer = ui.style();
    outer.visuals.weak_text_color = OUTER_WEAK;
    ui.set_style(std::make_shared<const Style>(std::move(outer)));
    response = text_field(ui, text, {.id = Id::make("field"), .hint = "your name", .char_limit = 5, .width = 200});
    weak_after = ui.visuals().weak_text_color;
  }
  void frame() {
    h.frame([&](Ui& ui) { body(ui); });
  }
  const PaintList& shapes() { return h.ctx().graphics().list(LayerId{Order::Background, Id::make("root")}); }
  const RectShape* box() {
    for (const ClippedShape& c : shapes())
      if (const auto* r = std::get_if<RectShape>(&c.shape); r && r->rect == response.rect()) return r;
    return nullptr;
  }
  std::optional<Color32> text_colour() {
    for (const ClippedShape& c : shapes())
      if (const auto* t = std::get_if<TextShape>(&c.shape)) return t->fallback_color;
    return std::nullopt;
  }
  void focus() {
    h.click(response.rect().center(), [&](Ui& ui) { body(ui); });
  }

  Harness h;
  std::string text;
  Response response;
  std::optional<TSTransform> transform;
  static constexpr Color32 OUTER_WEAK = Color32::from_rgb(1, 2, 3);
  std::optional<Color32> weak_after;
};

TEST(TextField, TheBoxLiesUnderTheTextAndLightensWhileFocused) {
  Field f;
  f.frame();
  ASSERT_NE(f.box(), nullptr);
  EXPECT_EQ(f.response.rect().height(), 32);
  EXPECT_EQ(f.box()->fill, TEXT_FIELD_FILL);
  EXPECT_EQ(f.box()->corner_radius, CornerRadius::same(8));
  EXPECT_EQ(f.box()->stroke, (Stroke{1.0f, TEXT_FIELD_BORDER}));
  // The box is painted before (under) the hint.
  usize box_at = 0, text_at = 0;
  for (usize i = 0; i < f.shapes().size(); ++i) {
    if (const auto* r = std::get_if<RectShape>(&f.shapes()[i].shape); r && r->rect == f.response.rect()) box_at = i;
    if (std::holds_alternative<TextShape>(f.shapes()[i].shape)) text_at = i;
  }
  EXPECT_LT(box_at, text_at);

  f.focus();
  ASSERT_TRUE(f.response.has_focus());
  EXPECT_EQ(f.box()->stroke, (Stroke{1.5f, TEXT_FIELD_FOCUS_BORDER}));
}

TEST(TextField, HintInTheWeakColourTextInTheLightOne) {
  Field f;
  f.frame();
  EXPECT_EQ(f.text_colour(), TEXT_FIELD_HINT);
  EXPECT_EQ(f.weak_after, Field::OUTER_WEAK);  // the surrounding ui's weak colour is left as it was
  f.text = "Ann";
  f.frame();
  EXPECT_EQ(f.text_colour(), TEXT_FIELD_TEXT);
  EXPECT_TRUE(f.h.report(WidgetType::TextEdit, "Ann"));
}

TEST(TextField, WhileFocusedItKeepsTheTextRecordAndTheInputArea) {
  Field f;
  f.frame();
  EXPECT_FALSE(f.h.last().platform_output.text_input_rect.has_value());
  EXPECT_EQ(f.h.ctx().data().get_temp<FocusedText>(focused_text_id()), std::nullopt);

  f.focus();
  f.transform = TSTransform{2, {5, 7}};
  f.h.runner().push_event(event::Text{"Annabel"});
  f.frame();
  EXPECT_EQ(f.text, "Annab");  // the limit of five characters
  const std::optional<FocusedText> record = f.h.ctx().data().get_temp<FocusedText>(focused_text_id());
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->id, Id::make("field"));
  EXPECT_EQ(record->text, "Annab");
  const std::optional<Rect> area = f.h.last().platform_output.text_input_rect;
  ASSERT_TRUE(area.has_value());
  EXPECT_EQ(*area, (TSTransform{2, {5, 7}}.apply(f.response.rect())));
}

// Ctrl+A selects the whole text, as a player expects of a text field: what is
// typed next replaces it (a new server address is not typed after the old
// one), Backspace or Delete clears it, a cursor key or a click lets it go.
TEST(TextField, CtrlASelectsTheWholeText) {
  const event::Key ctrl_a{"A", true, false, {.ctrl = true, .command = true}};
  const event::Key plain_a{"A", true, false, {}};
  const auto key = [](const char* name) { return event::Key{name, true, false, {}}; };
  struct Case {
    const char* name;
    std::vector<std::vector<Event>> frames;  // one frame's events each, after the focusing click
    std::string text;
  };
  const Case cases[] = {
      {"typing replaces it", {{ctrl_a}, {event::Text{"new"}}}, "new"},
      {"in one frame too", {{ctrl_a, event::Text{"new"}}}, "new"},
      {"Backspace clears it", {{ctrl_a}, {key("Backspace")}, {event::Text{"x"}}}, "x"},
      {"Delete clears it", {{ctrl_a}, {key("Delete")}}, ""},
      {"a cursor key lets it go", {{ctrl_a}, {key(keys::ARROW_RIGHT)}, {event::Text{"x"}}}, "oldx"},
      {"A without Ctrl selects nothing", {{plain_a}, {event::Text{"x"}}}, "oldx"},
      {"only the first typing replaces", {{ctrl_a}, {event::Text{"n"}}, {event::Text{"e"}}}, "ne"},
      {"the limit holds for the new text", {{ctrl_a}, {event::Text{"Annabel"}}}, "Annab"},
  };
  for (const Case& c : cases) {
    Field f;
    f.text = "old";
    f.frame();
    f.focus();
    for (const auto& events : c.frames) {
      for (const Event& e : events) f.h.runner().push_event(e);
      f.frame();
    }
    EXPECT_EQ(f.text, c.text) << c.name;
  }
  // The selection is drawn behind the text while it lasts, and a click ends it.
  Field f;
  f.text = "old";
  f.frame();
  f.focus();
  const auto selection = [&] {
    for (const ClippedShape& c : f.shapes())
      if (const auto* r = std::get_if<RectShape>(&c.shape); r && r->fill == TEXT_FIELD_SELECTION)
        return true;
    return false;
  };
  EXPECT_FALSE(selection());
  f.h.runner().push_event(ctrl_a);
  f.frame();
  EXPECT_TRUE(selection());
  f.frame();
  EXPECT_TRUE(selection()) << "it lasts from frame to frame";
  f.focus();
  EXPECT_FALSE(selection());
  f.h.runner().push_event(event::Text{"x"});
  f.frame();
  EXPECT_EQ(f.text, "oldx");
}

}  // namespace
}  // namespace wq::ui
