// Text fitting and number texts, and the small text widgets: captions,
// headings, ladder labels, round glyph buttons and tag pills.
#include <gtest/gtest.h>

#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/galleys.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/text_fit.h"
#include "wq_ui/widgets/theme.h"

namespace wq::ui {
namespace {

using ui::Rect;
using ui::testing::Harness;

const ui::FontId& font_of(const ui::Galley& g) { return g.job->sections.at(0).format.font_id; }

class Fitting : public ::testing::Test {
 protected:
  Fitting() { install_fonts(h.ctx(), FontSources::standard(WQ_ASSETS_DIR)); }
  // Runs one call in frames until every size it used is baked (exact measures).
  template <class F>
  auto in_frame(F f) {
    std::invoke_result_t<F, ui::Context&> out{};
    h.settle([&](ui::Ui& ui) { out = f(ui.ctx()); });
    return out;
  }
  f32 width(std::string_view text, const ui::FontId& font) {
    return in_frame([&](ui::Context& c) { return text_width(c, font, LIGHT_TEXT, text); });
  }
  Harness h;
};

TEST_F(Fitting, DisplayFirstFitsAtTheStartSize) {
  auto g = in_frame([](ui::Context& c) { return fit_text_to_width(c, "Paris", 16, 12, 11, 500, true, LIGHT_TEXT); });
  EXPECT_EQ(font_of(*g), display_font(16));
  // Without the flag the display font is never used, even when nothing fits.
  for (f32 w : {500.0f, 30.0f, 1.0f}) {
    auto b = in_frame([&](ui::Context& c) { return fit_text_to_width(c, "Paris", 16, 12, 11, w, false, LIGHT_TEXT); });
    EXPECT_EQ(font_of(*b).family, body_family()) << w;
  }
}

TEST_F(Fitting, ShrinksInHalfPointStepsThenSwitchesFontsThenCuts) {
  const std::string text = "Constantinople";
  // Just wide enough for the body font at 14.5: 16, 15.5, 15, 14.5.
  const f32 w145 = width(text, body_font(14.5f));
  auto g = in_frame([&](ui::Context& c) { return fit_text_to_width(c, text, 16, 12, 11, w145 + 0.01f, false, LIGHT_TEXT); });
  EXPECT_EQ(font_of(*g), body_font(14.5f));
  // The display font down to its floor, then the body font from the start again.
  const f32 body11 = width(text, body_font(11));
  ASSERT_GT(width(text, display_font(16)), body11);
  auto d = in_frame([&](ui::Context& c) { return fit_text_to_width(c, text, 16, 16, 8, body11 + 0.01f, true, LIGHT_TEXT); });
  EXPECT_EQ(font_of(*d).family, body_family());
  EXPECT_LE(d->size().x, body11 + 0.01f);
  EXPECT_GT(width(text, body_font(font_of(*d).size + 0.5f)), body11 + 0.01f);  // the step above did not fit
  // Too narrow for any size: cut at the body floor before an ellipsis.
  const f32 narrow = width(text, body_font(11)) / 2;
  auto cut = in_frame([&](ui::Context& c) { return fit_text_to_width(c, text, 16, 12, 11, narrow, true, LIGHT_TEXT); });
  EXPECT_EQ(font_of(*cut), body_font(11));
  EXPECT_TRUE(cut->text().ends_with("\u2026"));
  EXPECT_TRUE(text.starts_with(cut->text().substr(0, cut->text().size() - 3)));
  EXPECT_LE(cut->size().x, narrow);
  EXPECT_GT(cut->text().size(), 4u);
  // A one-character text that never fits becomes the ellipsis alone.
  auto one = in_frame([](ui::Context& c) { return fit_text_to_width(c, "W", 16, 12, 11, 1, true, LIGHT_TEXT); });
  EXPECT_EQ(one->text(), "\u2026");
}

TEST_F(Fitting, BodyTextKeepsATrailingNote) {
  const std::string text = "Marseille harbour (port)";
  const f32 note = width("\u2026 (port)", body_font(11));
  const f32 box = width("Mars\u2026 (port)", body_font(11)) + 0.01f;
  auto g = in_frame([&](ui::Context& c) { return fit_body_text(c, text, box, 12, 11, LIGHT_TEXT); });
  EXPECT_EQ(g->text(), "Mars\u2026 (port)");
  EXPECT_EQ(font_of(*g), body_font(11));
  auto bare = in_frame([&](ui::Context& c) { return fit_body_text(c, text, note + 0.01f, 12, 11, LIGHT_TEXT); });
  EXPECT_EQ(bare->text(), "\u2026 (port)");
  // A note followed by more words is cut from the end like any text.
  const std::string later = "Lyon (big) old town";
  const f32 box2 = width("Lyon (big) o\u2026", body_font(11)) + 0.01f;
  auto g2 = in_frame([&](ui::Context& c) { return fit_body_text(c, later, box2, 12, 11, LIGHT_TEXT); });
  EXPECT_EQ(g2->text(), "Lyon (big) o\u2026");
  // What fits at the start size stays whole.
  auto whole = in_frame([&](ui::Context& c) { return fit_body_text(c, text, 1000, 12, 11, LIGHT_TEXT); });
  EXPECT_EQ(whole->text(), text);
  EXPECT_EQ(font_of(*whole), body_font(12));
}

TEST_F(Fitting, ElidedLine) {
  auto g = in_frame([](ui::Context& c) { return elided_line_galley(c, "A rather long subtitle of a door", body_font(13), 60); });
  EXPECT_EQ(g->rows.size(), 1u);
  EXPECT_TRUE(g->elided);
  EXPECT_TRUE(g->text().ends_with("\u2026"));
  EXPECT_EQ(g->job->sections[0].format.color, ui::Color32::from_rgb(196, 204, 222));
}

TEST_F(Fitting, DotSplits) {
  const ui::FontId f = body_font(13);
  const std::vector<TextPiece> pieces = {{"Attack", {}}, {"Defend", {}}, {"Retreat to the hills", {}}};
  // Split 1 leaves the long piece with another on line 2; split 2 fits.
  const f32 max = std::max(width("Attack \u00B7 Defend", f), width("Retreat to the hills", f));
  auto first = in_frame([&](ui::Context& c) { return first_dot_split(c, pieces, 1, 2, f, LIGHT_TEXT, max); });
  ASSERT_TRUE(first);
  EXPECT_EQ(first->point, 2u);
  EXPECT_EQ(first->first_line, "Attack \u00B7 Defend");
  EXPECT_EQ(first->second_line, "Retreat to the hills");
  EXPECT_FALSE(in_frame([&](ui::Context& c) { return first_dot_split(c, pieces, 1, 2, f, LIGHT_TEXT, 10); }));
  // Balanced: four equal pieces split in the middle; equal wider lines go to the later point.
  const std::vector<TextPiece> four(4, TextPiece{"aa", {}});
  auto best = in_frame([&](ui::Context& c) { return best_dot_split(c, four, 1, 3, f, LIGHT_TEXT, 1000); });
  EXPECT_EQ(best->point, 2u);
  const std::vector<TextPiece> three(3, TextPiece{"aa", {}});
  EXPECT_EQ(in_frame([&](ui::Context& c) { return best_dot_split(c, three, 1, 2, f, LIGHT_TEXT, 1000); })->point, 2u);
  // A two-row wording that breaks at its dots takes the same balanced split.
  const std::vector<std::string> wording = {"aa \u00B7 aa \u00B7 aa"};
  const f32 two = width("aa \u00B7 aa", f) + 1;
  auto g = in_frame([&](ui::Context& c) { return first_fitting_galley(c, wording, f, LIGHT_TEXT, two, 2, true); });
  ASSERT_TRUE(g);
  EXPECT_EQ(g->text(), "aa \u00B7 aa\naa");
}

TEST(NumberTexts, TrimmedNumbers) {
  const std::pair<f64, const char*> cases[] = {{3.0, "3"},    {3.0000000001, "3"}, {2.5, "2.5"},     {12.30, "12.3"},
                                               {1.001, "1"},  {-0.75, "-0.75"},    {1250, "1250"},   {0.5625, "0.56"},
                                               {1.2, "1.2"}, {-3, "-3"}};
  for (auto [v, text] : cases) EXPECT_EQ(format_trimmed_number(v), text) << v;
}

TEST(NumberTexts, DigitsAsZeros) {
  std::string out = "> ";
  for_each_text_char("1,250 (x3) \u0663", out);
  EXPECT_EQ(out, "> 0,000 (x0) \u0663");
  const std::vector<TextPiece> z = zero_digit_pieces({{"12 ships", ui::Color32::from_rgb(1, 2, 3)}, {"x9", {}}});
  EXPECT_EQ(z, (std::vector<TextPiece>{{"00 ships", ui::Color32::from_rgb(1, 2, 3)}, {"x0", {}}}));
}

class SmallLabels : public Fitting {
 protected:
  const ui::PaintList& shapes() { return h.ctx().graphics().list(ui::LayerId{ui::Order::Background, ui::Id::make("root")}); }
};

TEST_F(SmallLabels, SectionHeadings) {
  f32 a_height = 0, text_w = 0;
  ui::Response empty, red, amber;
  std::vector<ui::Color32> strokes, texts;
  h.settle([&](ui::Ui& ui) {
    a_height = ui.ctx().layout_no_wrap("A", display_font(11), LIGHT_TEXT)->size().y;
    text_w = ui.ctx().layout_no_wrap("WAR", display_font(11), LIGHT_TEXT)->size().x;
    empty = section_heading(ui, "", WARNING_RED);
    red = section_heading(ui, "WAR", WARNING_RED);
    amber = section_heading(ui, "BUILD", AMBER);
    strokes.clear();
    texts.clear();
    for (const ui::ClippedShape& c : shapes()) {
      if (const auto* r = std::get_if<ui::RectShape>(&c.shape)) strokes.push_back(r->stroke.color);
      if (const auto* t = std::get_if<ui::TextShape>(&c.shape)) texts.push_back(t->fallback_color);
    }
  });
  EXPECT_EQ(empty.rect().width(), 16);
  EXPECT_EQ(empty.rect().height(), a_height + 6);
  EXPECT_NEAR(red.rect().width(), text_w + 16, 1e-3);
  EXPECT_EQ(strokes, (std::vector<ui::Color32>{WARNING_RED, WARNING_RED, DIM_TEXT}));
  EXPECT_EQ(texts, (std::vector<ui::Color32>{WARNING_RED, WARNING_RED, DIM_TEXT}));
  EXPECT_FALSE(red.sense().clicks);
}

TEST_F(SmallLabels, RoundGlyphButtonInTheTouchMetrics) {
  ui::Response r;
  const ui::CircleShape* disc = nullptr;
  ui::CircleShape copy;
  h.settle([&](ui::Ui& ui) {
    set_ui_metrics(ui.ctx(), UiMetrics::touch(1));
    r = round_glyph_button(ui, "?", false, 20);
    disc = std::get_if<ui::CircleShape>(&shapes()[0].shape);
    if (disc) copy = *disc;
  });
  ASSERT_NE(disc, nullptr);
  EXPECT_EQ(r.rect().size(), (ui::Vec2{44, 44}));
  EXPECT_EQ(copy.radius, 10.0f);
  EXPECT_EQ(copy.center, r.rect().center());
  EXPECT_TRUE(r.sense().clicks);
}

// The caption that the cards and the lobby pages add is one label of its text
// in the caption's font.
TEST_F(SmallLabels, TheCaptionIsOneLabelInTheCaptionsFont) {
  ui::FontId font;
  h.settle([&](ui::Ui& ui) {
    dim_caption(ui, "NOTE", false, 1);
    for (const ui::ClippedShape& c : shapes())
      if (const auto* t = std::get_if<ui::TextShape>(&c.shape)) font = font_of(*t->galley);
  });
  EXPECT_NE(h.report(ui::WidgetType::Label, "NOTE"), nullptr);
  EXPECT_EQ(font, body_font(11));
}

TEST_F(SmallLabels, CaptionJobsAndLadderLabels) {
  const ui::LayoutJob touch = dim_caption_job("NOTE", true, 2);
  EXPECT_EQ(touch.sections[0].format.font_id, body_font(24));
  EXPECT_EQ(touch.sections[0].format.extra_letter_spacing, 2);
  EXPECT_EQ(touch.sections[0].format.color, DIM_TEXT);
  const ui::LayoutJob desk = dim_caption_job("NOTE", false, 2);
  EXPECT_EQ(desk.sections[0].format.font_id, body_font(11));
  EXPECT_EQ(desk.sections[0].format.extra_letter_spacing, 1);
  // Both names of the caption widget add the same dim label.
  for (const bool on_touch : {false, true}) {
    ui::Response named, labelled;
    std::vector<ui::FontId> fonts;
    h.settle([&](ui::Ui& ui) {
      named = dim_caption(ui, "NOTE", on_touch, 2);
      labelled = dim_caption_label(ui, "NOTE", on_touch, 2);
      fonts.clear();
      for (const ui::ClippedShape& c : shapes())
        if (const auto* t = std::get_if<ui::TextShape>(&c.shape)) fonts.push_back(font_of(*t->galley));
    });
    EXPECT_EQ(named.rect().size(), labelled.rect().size()) << on_touch;
    const ui::FontId caption = body_font(on_touch ? 24 : 11);
    EXPECT_EQ(fonts, (std::vector<ui::FontId>{caption, caption})) << on_touch;
  }
  // The ladder label snaps 13 to the ladder under a text scale.
  ui::FontId font;
  h.settle([&](ui::Ui& ui) {
    CellScope scope(ui_text_scale(), 1.5f);
    ladder_label(ui, "Troops", ui::GOLD);
    for (const ui::ClippedShape& c : shapes())
      if (const auto* t = std::get_if<ui::TextShape>(&c.shape)) font = font_of(*t->galley);
  });
  EXPECT_EQ(font.size, 18);  // 13 / 1.5 snaps to 12, times 1.5
  EXPECT_NE(h.report(ui::WidgetType::Label, "Troops"), nullptr);
}

// Both names of the dim caption add the caption job as one label, in the touch
// size and the desktop size alike.
TEST_F(SmallLabels, DimCaptionsAddTheCaptionJob) {
  struct Case {
    bool touch;
    f32 scale;
    ui::FontId font;
  };
  for (const Case& c : {Case{true, 2, body_font(24)}, Case{false, 2, body_font(11)}}) {
    for (const auto add : {&dim_caption, &dim_caption_label}) {
      ui::FontId font;
      ui::Color32 colour;
      h.settle([&](ui::Ui& ui) {
        add(ui, "NOTE", c.touch, c.scale);
        for (const ui::ClippedShape& s : shapes())
          if (const auto* t = std::get_if<ui::TextShape>(&s.shape)) {
            font = font_of(*t->galley);
            colour = t->galley->job->sections.at(0).format.color;
          }
      });
      EXPECT_EQ(font, c.font) << c.touch;
      EXPECT_EQ(colour, DIM_TEXT) << c.touch;
      EXPECT_NE(h.report(ui::WidgetType::Label, "NOTE"), nullptr) << c.touch;
    }
  }
}

TEST_F(SmallLabels, TagPills) {
  ui::Vec2 text, desk, touch;
  Rect painted;
  ui::RectShape fill;
  h.settle([&](ui::Ui& ui) {
    text = ui.ctx().layout_no_wrap("Coming soon", body_font(12), DIM_TEXT)->size();
    desk = coming_soon_pill_size(ui.ctx(), false, 2);
    touch = coming_soon_pill_size(ui.ctx(), true, 2);
    painted = paint_tag_pill(ui.painter(), 10, 100, "Coming soon", false, 1);
    fill = std::get<ui::RectShape>(shapes()[0].shape);
  });
  EXPECT_EQ(desk, (text + ui::Vec2{16, 6}));
  EXPECT_GT(touch.x, desk.x + 16);
  EXPECT_EQ(painted, Rect::from_min_size({10, 100 - desk.y / 2}, desk));
  EXPECT_EQ(fill.corner_radius, ui::CornerRadius::same(6));
  EXPECT_EQ(fill.fill, DARK_FILL);
}

}  // namespace
}  // namespace wq::ui
