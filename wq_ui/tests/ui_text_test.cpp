// Layout jobs, galleys and the font cache.
#include <gtest/gtest.h>

#include "wq_base/testing/log_capture.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"

namespace wq::ui {
namespace {

namespace fs = std::filesystem;
using ui::body_font;
using ui::display_font;

class Text : public ::testing::Test {
 protected:
  void SetUp() override { ui::install_fonts(ctx, ui::FontSources::standard(WQ_ASSETS_DIR)); }
  f32 width_of(const std::string& s, const FontId& f) { return ctx.layout_no_wrap(s, f, WHITE)->size().x; }
  std::vector<std::string> rows(const Galley& g) {
    std::vector<std::string> out;
    for (const Row& r : g.rows) {
      std::string s;
      for (const Glyph& gl : r.glyphs) append_utf8(s, gl.chr);
      out.push_back(s);
    }
    return out;
  }
  Context ctx;
};

TEST_F(Text, WrapsAtSpacesElseAnywhere) {
  const FontId f = body_font(13);
  const f32 w = width_of("alpha beta", f) + 1;
  auto g = ctx.layout(LayoutJob::simple("alpha beta gamma", f, WHITE, w));
  EXPECT_EQ(rows(*g), (std::vector<std::string>{"alpha beta ", "gamma"}));
  EXPECT_FALSE(g->elided);
  EXPECT_FLOAT_EQ(g->rows[1].rect.min.y, g->rows[0].rect.max.y);
  // A word longer than the width is broken inside.
  auto long_word = ctx.layout(LayoutJob::simple("abcdefghijkl", f, WHITE, width_of("abcdef", f) + 0.5f));
  EXPECT_EQ(rows(*long_word), (std::vector<std::string>{"abcdef", "ghijkl"}));
  // Break anywhere fills each row before breaking.
  LayoutJob any = LayoutJob::simple("alpha beta gamma", f, WHITE, width_of("alpha be", f) + 0.5f);
  any.wrap.break_anywhere = true;
  EXPECT_EQ(rows(*ctx.layout(any)).front(), "alpha be");
  const std::shared_ptr<const Galley> anywhere = ctx.layout(any);
  for (const Row& r : anywhere->rows) EXPECT_LE(r.rect.width(), any.wrap.max_width);
  // A no-break space keeps a number with its unit: the row breaks before the number instead.
  const f32 room = width_of("posts, 30", f) + 1;
  EXPECT_EQ(rows(*ctx.layout(LayoutJob::simple("posts, 30\u00a0s", f, WHITE, room))),
            (std::vector<std::string>{"posts, ", "30\u00a0s"}));
  EXPECT_EQ(rows(*ctx.layout(LayoutJob::simple("posts, 30 s", f, WHITE, room))), (std::vector<std::string>{"posts, 30 ", "s"}));
}

TEST_F(Text, MaxRowsCutsWithTheOverflowCharacter) {
  const FontId f = body_font(13);
  LayoutJob job = LayoutJob::simple("one two three four five six seven", f, WHITE, width_of("one two", f) + 1);
  job.wrap.max_rows = 2;
  auto g = ctx.layout(job);
  ASSERT_EQ(g->rows.size(), 2u);
  EXPECT_TRUE(g->elided);
  EXPECT_EQ(g->rows[0].glyphs.front().chr, U'o');
  EXPECT_EQ(g->rows[1].glyphs.back().chr, U'\u2026');
  EXPECT_LE(g->rows[1].rect.width(), job.wrap.max_width);
  EXPECT_EQ(rows(*g)[1], "three…");  // the space before the cut is dropped

  job.wrap.overflow_character.reset();
  auto silent = ctx.layout(job);
  EXPECT_TRUE(silent->elided);
  EXPECT_EQ(rows(*silent)[1], "three ");

  // Newlines count as rows too.
  LayoutJob lines = LayoutJob::simple("a\nb\nc", f, WHITE, 1000);
  lines.wrap.max_rows = 2;
  auto l = ctx.layout(lines);
  EXPECT_EQ(rows(*l), (std::vector<std::string>{"a", "b…"}));
  EXPECT_TRUE(l->elided);

  // A width narrower than the ellipsis keeps the ellipsis alone.
  LayoutJob tiny = LayoutJob::simple("wide text", f, WHITE, 1);
  tiny.wrap.max_rows = 1;
  EXPECT_EQ(rows(*ctx.layout(tiny)), (std::vector<std::string>{"…"}));
}

TEST_F(Text, NewlinesAndEmptyText) {
  const FontId f = body_font(13);
  const f32 row = ctx.fonts().row_height(f);
  auto g = ctx.layout(LayoutJob::simple("a\n\nb\n", f, WHITE, 1000));
  EXPECT_EQ(rows(*g), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_TRUE(g->rows[0].ends_with_newline);
  EXPECT_FLOAT_EQ(g->size().y, 4 * row);
  EXPECT_EQ(g->text(), "a\n\nb\n");
  auto empty = ctx.layout(LayoutJob::simple("", f, WHITE, 1000));
  ASSERT_EQ(empty->rows.size(), 1u);
  EXPECT_FLOAT_EQ(empty->size().y, row);
  EXPECT_FLOAT_EQ(empty->size().x, 0);
  LayoutJob single = LayoutJob::simple_singleline("a\nb", f, WHITE);
  EXPECT_EQ(rows(*ctx.layout(single)), (std::vector<std::string>{"a b"}));
}

TEST_F(Text, SectionsShareABaselineAndTheRowGrows) {
  LayoutJob job;
  job.append("Small ", 0, TextFormat::simple(body_font(12), WHITE));
  job.append("Big", 4, TextFormat::simple(display_font(28), Color32::from_rgb(255, 0, 0)));
  auto g = ctx.layout(job);
  ASSERT_EQ(g->rows.size(), 1u);
  const Glyph& s = g->rows[0].glyphs.front();  // 'S'
  const Glyph& b = g->rows[0].glyphs[6];       // 'B'
  EXPECT_NEAR(s.pos.y + s.quad.max.y, b.pos.y + b.quad.max.y, 1.01);  // both capitals sit on one line
  EXPECT_GE(g->size().y, ctx.fonts().row_height(display_font(28)));
  EXPECT_EQ(b.section_index, 1u);
  // The leading space moves the section on.
  const Glyph& space = g->rows[0].glyphs[5];
  EXPECT_NEAR(b.pos.x, space.pos.x + space.advance + 4, 1e-3);
}

TEST_F(Text, CentredRowsStraddleTheOrigin) {
  LayoutJob job = LayoutJob::simple("centre me\nand me too", body_font(13), WHITE, 1000);
  job.halign = Align::Center;
  auto g = ctx.layout(job);
  for (const Row& r : g->rows) EXPECT_NEAR(r.rect.min.x, -r.rect.max.x, 1e-3);
  EXPECT_LT(g->rect.min.x, 0);
}

TEST_F(Text, TheCacheKeepsGalleysWhileFramesAskForThem) {
  HeadlessRunner r;
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  std::shared_ptr<const Galley> first;
  std::shared_ptr<const Galley> second;
  auto ask = [&](Context& c) { return c.layout(LayoutJob::simple("cached", body_font(13), WHITE, 100)); };
  r.run_until_settled([&](Context& c) { first = ask(c); });
  r.run([&](Context& c) {
    second = ask(c);
    EXPECT_EQ(ask(c), second);
  });
  EXPECT_EQ(first, second);
  r.run([](Context&) {});  // a frame without it
  r.run([&](Context& c) { EXPECT_NE(ask(c), second); });
}

TEST(FontCache, BakesANewSizeAtTheNextFrameAndStandsInMeanwhile) {
  HeadlessRunner r;
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  r.run_until_settled([](Context&) {});
  const u64 v0 = r.ctx().fonts().texture_version();
  const FontId big = display_font(41);
  std::shared_ptr<const Galley> stand_in;
  FullOutput out = r.run([&](Context& c) { stand_in = c.layout_no_wrap("Velmora", big, WHITE); });
  EXPECT_FALSE(stand_in->exact_fonts);
  EXPECT_EQ(out.repaint_after, 0.0);  // the next frame bakes
  EXPECT_EQ(r.ctx().fonts().texture_version(), v0);
  std::shared_ptr<const Galley> exact;
  out = r.run([&](Context& c) { exact = c.layout_no_wrap("Velmora", big, WHITE); });
  EXPECT_TRUE(exact->exact_fonts);
  EXPECT_GT(r.ctx().fonts().texture_version(), v0);
  ASSERT_NE(out.font_image, nullptr);  // the renderer re-uploads
  EXPECT_FALSE(out.repaint_after.has_value());
  // The stand-in measured close to the real size.
  EXPECT_NEAR(stand_in->size().x, exact->size().x, exact->size().x * 0.15);
  EXPECT_NEAR(exact->size().y, 41, 2);
}

// The map tags' level pips and marks are in every bake: a size already baked
// draws them in the frame that first asks, with no bake after it.
TEST(FontCache, TheGeometricShapesAreInTheBaseSet) {
  HeadlessRunner r;
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  r.run_until_settled([](Context& c) { c.layout_no_wrap("Lv2", body_font(13), WHITE); });
  const u64 v = r.ctx().fonts().texture_version();
  std::shared_ptr<const Galley> g;
  const FullOutput out = r.run([&](Context& c) { g = c.layout_no_wrap("\u25A0\u25A1\u25B2", body_font(13), WHITE); });
  ASSERT_EQ(g->glyph_count(), 3u);
  for (const Glyph& gl : g->rows[0].glyphs) {
    EXPECT_TRUE(gl.visible);
    EXPECT_GT(gl.advance, 3);
  }
  EXPECT_FALSE(out.repaint_after.has_value()) << "no bake waits for the next frame";
  EXPECT_EQ(r.ctx().fonts().texture_version(), v);
}

TEST(FontCache, CharactersOutsideTheBaseSetAreBakedOnFirstUse) {
  HeadlessRunner r;
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const std::string knight = "\u265E";
  std::shared_ptr<const Galley> g;
  r.run_until_settled([&](Context& c) { g = c.layout_no_wrap(knight, body_font(13), WHITE); });
  ASSERT_EQ(g->glyph_count(), 1u);
  EXPECT_TRUE(g->rows[0].glyphs[0].visible);
  EXPECT_GT(g->rows[0].glyphs[0].advance, 5);
  // A character no font has keeps the fallback glyph and asks for no more bakes.
  const u64 v = r.ctx().fonts().texture_version();
  FullOutput out = r.run_until_settled([&](Context& c) { c.layout_no_wrap("\u0E01", body_font(13), WHITE); });
  out = r.run([&](Context& c) { c.layout_no_wrap("\u0E01", body_font(13), WHITE); });
  EXPECT_FALSE(out.repaint_after.has_value());
  EXPECT_LE(r.ctx().fonts().texture_version(), v + 1);
}

TEST(FontCache, PixelsPerPointBakesAtTheDevicesResolution) {
  HeadlessRunner one({400, 300}, 1);
  HeadlessRunner two({400, 300}, 2);
  std::shared_ptr<const Galley> g1;
  std::shared_ptr<const Galley> g2;
  for (HeadlessRunner* r : {&one, &two}) ui::install_fonts(r->ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  one.run_until_settled([&](Context& c) { g1 = c.layout_no_wrap("Hello", body_font(13), WHITE); });
  two.run_until_settled([&](Context& c) { g2 = c.layout_no_wrap("Hello", body_font(13), WHITE); });
  EXPECT_TRUE(g2->exact_fonts);
  // Same size in points, twice the texels behind each glyph.
  EXPECT_NEAR(g1->size().x, g2->size().x, 1.5);
  const Glyph& a = g1->rows[0].glyphs[0];
  const Glyph& b = g2->rows[0].glyphs[0];
  EXPECT_NEAR((b.uv.width() * static_cast<f32>(two.ctx().fonts().image().width)) /
                  (a.uv.width() * static_cast<f32>(one.ctx().fonts().image().width)),
              2, 0.3);
}

// A large window asks for the title's size at more than two pixels a point, and
// a very large one for every size at three and more: each glyph still fits the
// builder's bound (65536 texels), the texture its largest size (4096 x 8192),
// the text keeps its size in points, and one line says what was baked smaller.
TEST(FontCache, LargeSizesAtHighScalesStayWithinTheBakesBounds) {
  struct Case {
    f32 ppp;
    std::vector<FontId> ids;
    bool smaller;  // some size is baked below its asked size
  };
  const Case cases[] = {
      {2.4f, {display_font(96)}, false},  // 3840 x 2160: baked as asked
      {2.56f, {display_font(96)}, true},  // 4096 x 2304: the title's glyphs pass the bound
      {3.0f, {display_font(96), body_font(18)}, true},                    // 10000 x 10000
      {4.0f, {display_font(96), display_font(72), body_font(60)}, true},  // the texture's bound
  };
  HeadlessRunner r;
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const FontDefinitions definitions = r.ctx().fonts().definitions();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ppp << " pixels a point, " << c.ids.size() << " sizes");
    test_support::LogCapture log;
    // Asked for inside a frame, baked at the next one's start.
    Fonts fonts(definitions);
    fonts.begin_frame(c.ppp);
    for (const FontId& id : c.ids) fonts.prepare(id, {});
    fonts.end_frame();
    fonts.begin_frame(c.ppp);
    fonts.end_frame();
    const FontImage& image = fonts.image();
    EXPECT_LE(image.width, 4096u);
    EXPECT_LE(image.height, 8192u);
    EXPECT_EQ(static_cast<usize>(image.width) * image.height * 4, image.rgba.size());
    Fonts plain(definitions);  // the same fonts at one pixel a point
    plain.begin_frame(1);
    for (const FontId& id : c.ids) plain.prepare(id, {});
    plain.end_frame();
    plain.begin_frame(1);
    plain.end_frame();
    for (const FontId& id : c.ids) {
      const ResolvedFont f = fonts.resolve(id);
      f32 largest = 0;
      for (char32_t ch = 0x20; ch <= 0x17F; ++ch) {
        const GlyphInfo g = f.glyph(ch);
        largest = std::max(largest, g.uv.width() * static_cast<f32>(image.width) * g.uv.height() *
                                        static_cast<f32>(image.height));
      }
      EXPECT_LE(largest, 65536.0f) << id.size << " pt";
      EXPECT_NEAR(f.glyph(U'W').advance, plain.resolve(id).glyph(U'W').advance, id.size * 0.1f + 1) << id.size << " pt";
      EXPECT_NEAR(f.row_height(), plain.resolve(id).row_height(), id.size * 0.1f + 1) << id.size << " pt";
    }
    const std::string text = log.text();
    const usize first = text.find("too large for the font texture");
    EXPECT_EQ(first != std::string::npos, c.smaller) << text;
    if (first != std::string::npos) {
      EXPECT_EQ(text.find("too large for the font texture", first + 1), std::string::npos);
    }
  }
}

// Caches asking for the same fonts, sizes and resolution share one bake, read
// the same glyphs from it as a bake of their own would, and keep their own
// texture versions; a font whose file differs under the same name bakes anew.
TEST(FontCache, CachesOfTheSameFontsShareOneBakeAndOtherBytesBakeAnew) {
  keep_font_bakes(4);
  const fs::path assets = WQ_ASSETS_DIR;
  auto file = [&](const char* name) {
    const std::string candidate = name;
    std::optional<LoadedFont> f = load_font_file(std::span(&candidate, 1), assets);
    EXPECT_TRUE(f) << name;
    return f ? f->bytes : std::vector<u8>{};
  };
  auto definitions = [&](const char* body_file) {
    FontDefinitions d = FontDefinitions::default_definitions();
    d.font_data["body"] = FontData::from_owned(file(body_file));
    d.families[FontFamily::name("Body")] = {"body", FontDefinitions::BUILTIN_FONT};
    return d;
  };
  const FontId id{20, FontFamily::name("Body")};
  auto baked = [&](Fonts& f) {
    f.prepare(id, {});
    return f.resolve(id).glyph(U'V');
  };
  auto first = std::make_unique<Fonts>(definitions("ui-body.ttf"));
  const GlyphInfo v = baked(*first);
  Fonts same(definitions("ui-body.ttf"));  // the same file, read again
  const GlyphInfo v_same = baked(same);
  EXPECT_EQ(same.atlas(), first->atlas());
  EXPECT_EQ(same.image().rgba, first->image().rgba);
  EXPECT_EQ(v_same.advance, v.advance);
  EXPECT_EQ(v_same.uv.min, v.uv.min);
  EXPECT_GE(same.texture_version(), 1u);

  Fonts other(definitions("ui-serif.ttf"));
  baked(other);
  EXPECT_NE(other.atlas(), first->atlas());
  EXPECT_NE(other.image().rgba, first->image().rgba);

  // Kept after its caches are gone, the bake is the one a new cache reads.
  const std::vector<u8> texture = first->image().rgba;
  first.reset();
  Fonts later(definitions("ui-body.ttf"));
  EXPECT_EQ(baked(later).advance, v.advance);
  EXPECT_EQ(later.image().rgba, texture);
  keep_font_bakes(0);
}

}  // namespace
}  // namespace wq::ui
