// The air-focus rows' count button and text chip in a headless GUI: their
// sizes with and without the metrics record, the touch target, the chip's
// hover tint and where the texts go.
#include <gtest/gtest.h>

#include <optional>

#include "wq_hud/panels/count_chips.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

constexpr ui::Color32 CHIP_AMBER = ui::Color32::from_rgb(255, 179, 71);

class CountChips : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }

  // Draws the widget at the top-left of a region; returns its report.
  const ui::WidgetReport* draw(const std::function<void(ui::Ui&)>& widget, std::optional<ui::UiMetrics> metrics,
                               std::string_view label) {
    h_.frame_ctx([&](ui::Context& ctx) {
      if (metrics) ui::store_ui_metrics(ctx, ui::ui_metrics_id(), *metrics);
      ui::Ui ui(ctx, layer_, ui::Id::make("region"), ui::Rect{{10, 10}, {600, 300}});
      widget(ui);
      shapes_ = ctx.graphics().list(layer_);
    });
    return h_.report(ui::WidgetType::Button, label);
  }

  f32 width(std::string_view text, f32 size) {
    f32 w = 0;
    h_.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p(ctx, layer_, ctx.screen_rect());
      w = p.layout_no_wrap(std::string(text), ui::display_font(size), CHIP_AMBER)->size().x;
    });
    return w;
  }

  std::vector<ui::RectShape> rects() const {
    std::vector<ui::RectShape> out;
    for (const ui::ClippedShape& s : shapes_)
      if (const auto* r = std::get_if<ui::RectShape>(&s.shape)) out.push_back(*r);
    return out;
  }

  ui::testing::Harness h_{ui::Vec2{800, 400}};
  ui::LayerId layer_{ui::Order::Middle, ui::Id::make("chips")};
  ui::PaintList shapes_;
};

TEST_F(CountChips, SizesFromTheirTexts) {
  const f32 count = width("12", 16), caption = width(" jets", 11);
  const auto* b = draw([](ui::Ui& ui) { count_button(ui, ui::IconKind::Jet, "12", "jets", CHIP_AMBER); }, std::nullopt,
                       "12 jets");
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->rect.height(), 28) << "28 high without metrics";
  EXPECT_NEAR(b->rect.width(), count + caption + 44, 0.5) << "the GUI rounds to whole points";

  const f32 a = width("Air focus: ", 11), c = width(" \u00d7", 11);
  const auto* chip = draw([](ui::Ui& ui) { text_chip(ui, "Air focus: ", "", CHIP_AMBER, " \u00d7", CHIP_AMBER); },
                          std::nullopt, "Air focus:  \u00d7");
  ASSERT_NE(chip, nullptr);
  EXPECT_NEAR(chip->rect.width(), a + c + 12, 0.5) << "an empty middle text leaves no gap";
  EXPECT_GT(chip->rect.height(), 6);

  const auto* desk = draw([](ui::Ui& ui) { count_button(ui, ui::IconKind::Jet, "3", "sats", CHIP_AMBER); },
                          ui::UiMetrics::desktop(), "3 sats");
  ASSERT_NE(desk, nullptr);
  EXPECT_FLOAT_EQ(desk->rect.height(), ui::UiMetrics::desktop().interact_height);
}

TEST_F(CountChips, TheTouchLayoutTakesTheTargetAndCentresTheBox) {
  const ui::UiMetrics touch = ui::UiMetrics::touch(2);
  struct Case {
    std::string_view name;
    std::function<void(ui::Ui&)> widget;
    std::string_view label;
  };
  const Case cases[] = {
      {"count button", [](ui::Ui& ui) { count_button(ui, ui::IconKind::Jet, "1", "", CHIP_AMBER); }, "1 "},
      {"chip", [](ui::Ui& ui) { text_chip(ui, "x", "", CHIP_AMBER, "", CHIP_AMBER); }, "x"},
  };
  for (const Case& c : cases) {
    const auto* r = draw(c.widget, touch, c.label);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_GE(r->rect.width(), touch.interact_width) << c.name;
    EXPECT_GE(r->rect.height(), touch.interact_width) << c.name;
    const auto boxes = rects();
    ASSERT_FALSE(boxes.empty()) << c.name;
    EXPECT_LT(boxes[0].rect.width(), touch.interact_width) << c.name << ": the box keeps its own size";
    EXPECT_NEAR(boxes[0].rect.center().x, r->rect.center().x, 1e-3) << c.name;
    EXPECT_NEAR(boxes[0].rect.center().y, r->rect.center().y, 1e-3) << c.name;
  }
}

TEST_F(CountChips, HoverRaisesTheChipsTint) {
  auto chip = [](ui::Ui& ui) { text_chip(ui, "Air focus: Rome", "", CHIP_AMBER, " \u00d7", CHIP_AMBER); };
  draw(chip, std::nullopt, "Air focus: Rome \u00d7");
  auto before = rects();
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(before[0].fill, ui::Color32::from_rgba_premultiplied(40, 28, 11, 40));
  h_.move({20, 18});
  draw(chip, std::nullopt, "Air focus: Rome \u00d7");
  const auto* r = draw(chip, std::nullopt, "Air focus: Rome \u00d7");
  ASSERT_NE(r, nullptr);
  auto after = rects();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].fill, ui::Color32::from_rgba_premultiplied(70, 49, 19, 70));
  EXPECT_EQ(after[1].stroke.color, before[1].stroke.color) << "the border does not change";
}

TEST_F(CountChips, AClickIsTheCallers) {
  bool clicked = false;
  auto chip = [&](ui::Ui& ui) { clicked |= text_chip(ui, "Air focus: Rome", "", CHIP_AMBER, " \u00d7", CHIP_AMBER).clicked(); };
  h_.move({20, 18});
  draw(chip, std::nullopt, "");
  h_.press({20, 18});
  draw(chip, std::nullopt, "");
  h_.release({20, 18});
  draw(chip, std::nullopt, "");
  EXPECT_TRUE(clicked);
}

}  // namespace
}  // namespace wq::hud
