// The dropdown (one open at a time, the list's place, what a choice returns)
// and the masked text field.
#include <gtest/gtest.h>

#include <array>

#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/dropdown.h"
#include "wq_ui/widgets/text_field.h"

namespace wq::ui {
namespace {

using testing::Harness;

TEST(DropdownListOrigin, BelowAboveAndKeptOnTheScreen) {
  const Rect screen{{0, 0}, {400, 300}};
  const struct {
    Rect button;
    Vec2 list;
    Pos2 at;
  } cases[] = {
      {{{10, 10}, {110, 42}}, {120, 100}, {10, 46}},      // room below
      {{{10, 250}, {110, 282}}, {120, 100}, {10, 146}},   // near the bottom: above the button
      {{{10, 100}, {110, 132}}, {120, 290}, {10, 0}},     // fits neither: the screen's top
      {{{330, 10}, {390, 42}}, {120, 100}, {280, 46}},    // past the right edge: moved left
      {{{330, 10}, {390, 42}}, {500, 100}, {0, 46}},      // wider than the screen: its left edge
  };
  for (const auto& c : cases) {
    const Pos2 at = dropdown_list_origin(c.button, c.list, screen, 4);
    EXPECT_EQ(at.x, c.at.x) << c.button.min.x << "," << c.button.min.y;
    EXPECT_EQ(at.y, c.at.y) << c.button.min.x << "," << c.button.min.y;
  }
}

class Dropdowns {
 public:
  Dropdowns() : h_({400, 300}) {}
  void frame() {
    h_.frame([&](Ui& ui) {
      for (usize i = 0; i < 2; ++i) {
        DropdownSpec spec{.id = Id::make("drop").with(static_cast<u64>(i)),
                          .label = std::string(i == 0 ? "from " : "to ") + choices_[current_[i]],
                          .choices = choices_,
                          .hover_texts = std::span<const std::string>(hovers_).first(1),
                          .current = current_[i]};
        const Vec2 size = dropdown_size(ui.ctx(), spec);
        const Rect rect = Rect::from_min_size({20.0f + 200 * static_cast<f32>(i), 20}, size);
        const DropdownResult r = dropdown(ui, rect, spec);
        if (r.chosen) {
          chosen_.push_back({i, *r.chosen});
          current_[i] = *r.chosen;
        }
      }
    });
  }
  const WidgetReport* find(std::string_view label) const {
    for (const WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.label == label) return &w;
    return nullptr;
  }
  void click_at(Pos2 at) {
    h_.move(at);
    frame();
    h_.press(at);
    frame();
    h_.release(at);
    frame();
  }
  void click(std::string_view label) {
    frame();
    const WidgetReport* w = find(label);
    ASSERT_TRUE(w) << label;
    click_at(w->rect.center());
  }
  bool list_shows() const { return find("Egypt") != nullptr; }
  std::optional<Id> open() { return open_dropdown(h_.ctx()); }

  Harness h_;
  std::array<std::string, 3> choices_{"Germany", "US", "Egypt"};
  std::array<std::string, 1> hovers_{"Plays as from Germany"};
  std::array<usize, 2> current_{0, 1};
  std::vector<std::pair<usize, usize>> chosen_;
};

TEST(Dropdown, OneOpenAtATimeAndAChoiceOnlyWhenItChanges) {
  Dropdowns d;
  d.frame();
  EXPECT_FALSE(d.list_shows());
  ASSERT_TRUE(d.find("from Germany"));
  EXPECT_EQ(d.find("from Germany")->info.typ, WidgetType::ComboBox);

  d.click("from Germany");
  EXPECT_EQ(d.open(), Id::make("drop").with(u64{0}));
  EXPECT_TRUE(d.list_shows());
  // The rows lie inside the list's frame, 12 in and 8 down from its corner,
  // which sits 4 under the button: one row every 32.
  ASSERT_TRUE(d.find("Germany"));
  EXPECT_EQ(d.find("Germany")->rect.min, (Pos2{32, 64}));
  EXPECT_EQ(d.find("Germany")->rect.height(), 32);
  EXPECT_EQ(d.find("Egypt")->rect.min.y, 128);
  // Opening the other closes the first.
  d.click("to US");
  EXPECT_EQ(d.open(), Id::make("drop").with(u64{1}));
  // The current choice again: closed, nothing chosen.
  d.click("US");
  EXPECT_FALSE(d.open());
  EXPECT_TRUE(d.chosen_.empty());
  // Another choice: closed, chosen once.
  d.click("to US");
  d.click("Egypt");
  EXPECT_FALSE(d.open());
  EXPECT_EQ(d.chosen_, (std::vector<std::pair<usize, usize>>{{1, 2}}));
  d.frame();
  EXPECT_TRUE(d.find("to Egypt"));
}

TEST(Dropdown, APressOutsideTheButtonToggleAndEscapeClose) {
  Dropdowns d;
  d.click("from Germany");
  ASSERT_TRUE(d.open());
  d.click_at({300, 280});
  EXPECT_FALSE(d.open());
  // The button toggles it closed.
  d.click("from Germany");
  d.click("from Germany");
  EXPECT_FALSE(d.open());
  // Escape closes it without drawing the list.
  d.click("from Germany");
  d.h_.key(keys::ESCAPE);
  d.frame();
  EXPECT_FALSE(d.open());
  EXPECT_FALSE(d.list_shows());
  EXPECT_TRUE(d.chosen_.empty());
}

TEST(MaskedTextField, ShowsAndReportsOneDotPerCharacter) {
  for (const auto& [text, dots] : {std::pair<std::string, std::string>{"", ""},
                                   {"abc", "\u2022\u2022\u2022"},
                                   {"\u00e9t\u00e9", "\u2022\u2022\u2022"}})
    EXPECT_EQ(masked_text(text), dots) << text;
  Harness h;
  std::string secret = "hunter2";
  std::string empty;
  h.frame([&](Ui& ui) {
    text_field(ui, secret, {.id = Id::make("pass"), .hint = "password", .password = true});
    text_field(ui, empty, {.id = Id::make("pass2"), .hint = "password", .password = true});
  });
  EXPECT_TRUE(h.report(WidgetType::TextEdit, masked_text("hunter2")));
  EXPECT_TRUE(h.report(WidgetType::TextEdit, "password"));
  EXPECT_FALSE(h.report(WidgetType::TextEdit, "hunter2"));
}

}  // namespace
}  // namespace wq::ui
