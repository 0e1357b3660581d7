#include "wq_ui/widgets/theme.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "wq_ui/widgets/metrics.h"

namespace wq::ui {
namespace {

namespace fs = std::filesystem;
using ui::Color32;

const std::string BUILTIN = ui::FontDefinitions::BUILTIN_FONT;

// A scratch folder with the given font files copied from the build's assets.
class FontFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("wq_ui_fonts_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "assets" / "fonts");
    fs::create_directories(dir / "system");
  }
  void TearDown() override {
    fs::remove_all(dir);
    ui_min_text_size() = 0;
  }
  void copy_font(const std::string& from, const fs::path& to) {
    fs::copy_file(fs::path(WQ_ASSETS_DIR) / "fonts" / from, to, fs::copy_options::overwrite_existing);
  }
  // Candidates as the standard table, with this folder standing in for the system.
  FontSources sources() const {
    FontSources s;
    s.assets_dir = dir / "assets";
    const std::string sys = (dir / "system").string() + "/";
    s.candidates[FontRole::Symbol] = {"ui-symbol.ttf", sys + "seguisym.ttf"};
    s.candidates[FontRole::Display] = {"ui-display.ttf", sys + "ariblk.ttf", sys + "impact.ttf"};
    s.candidates[FontRole::Body] = {"ui-body.ttf", sys + "bahnschrift.ttf", sys + "segoeuib.ttf"};
    s.candidates[FontRole::Serif] = {"ui-serif.ttf", sys + "georgia.ttf", sys + "times.ttf"};
    return s;
  }
  std::vector<std::string> family(ui::Context& ctx, const ui::FontFamily& f) { return ctx.fonts().family_fonts(f); }

  fs::path dir;
};

TEST_F(FontFolder, EveryFontPresentFillsTheThreeFamilies) {
  for (const char* f : {"ui-symbol.ttf", "ui-display.ttf", "ui-body.ttf", "ui-serif.ttf"}) copy_font(f, dir / "assets" / "fonts" / f);
  ui::Context ctx;
  install_fonts(ctx, sources());
  EXPECT_EQ(family(ctx, display_family()), (std::vector<std::string>{"ui-display", "ui-symbol", BUILTIN}));
  EXPECT_EQ(family(ctx, body_family()), (std::vector<std::string>{"ui-body", "ui-symbol", BUILTIN}));
  EXPECT_EQ(family(ctx, serif_family()), (std::vector<std::string>{"ui-serif", BUILTIN}));
  // The engine's own families stay as they were.
  EXPECT_EQ(family(ctx, ui::FontFamily::proportional()), (std::vector<std::string>{BUILTIN}));
  // Fallback: a symbol that the body font lacks comes from the symbol font.
  EXPECT_EQ(ctx.fonts().font_name_for(body_family(), U'A'), "ui-body");
  EXPECT_EQ(ctx.fonts().font_name_for(body_family(), U'\u265E'), "ui-symbol");  // black chess knight
  EXPECT_EQ(ctx.fonts().font_name_for(serif_family(), U'\u265E'), std::nullopt);
}

TEST_F(FontFolder, NoFontAnywhereLeavesTheDefaults) {
  ui::Context ctx;
  install_fonts(ctx, sources());
  for (const ui::FontFamily& f : {display_family(), body_family(), serif_family()})
    EXPECT_EQ(family(ctx, f), (std::vector<std::string>{BUILTIN}));
  EXPECT_EQ(ctx.fonts().definitions().font_data.size(), 1u);
  // Text still lays out, in the built-in font.
  auto g = ctx.layout_no_wrap("Velmora", body_font(13), ui::WHITE);
  EXPECT_GT(g->size().x, 20);
}

TEST_F(FontFolder, OnlyTheSystemSymbolFontGoesSecond) {
  copy_font("ui-symbol.ttf", dir / "system" / "seguisym.ttf");
  ui::Context ctx;
  install_fonts(ctx, sources());
  EXPECT_EQ(family(ctx, display_family()), (std::vector<std::string>{BUILTIN, "seguisym"}));
  EXPECT_EQ(family(ctx, body_family()), (std::vector<std::string>{BUILTIN, "seguisym"}));
  EXPECT_EQ(family(ctx, serif_family()), (std::vector<std::string>{BUILTIN}));
}

TEST_F(FontFolder, CandidatesAreTriedInOrder) {
  copy_font("ui-body.ttf", dir / "system" / "impact.ttf");
  ui::Context ctx;
  install_fonts(ctx, sources());
  EXPECT_EQ(family(ctx, display_family()).front(), "impact");
  copy_font("ui-display.ttf", dir / "system" / "ariblk.ttf");
  install_fonts(ctx, sources());
  EXPECT_EQ(family(ctx, display_family()).front(), "ariblk");
  copy_font("ui-display.ttf", dir / "assets" / "fonts" / "ui-display.ttf");
  install_fonts(ctx, sources());
  EXPECT_EQ(family(ctx, display_family()).front(), "ui-display");
}

TEST_F(FontFolder, PathsAreNeverJoinedToTheAssetsFolder) {
  // A file named like the path candidate inside the fonts folder must not be read.
  fs::create_directories(dir / "assets" / "fonts" / "sub");
  copy_font("ui-body.ttf", dir / "assets" / "fonts" / "sub" / "x.ttf");
  const std::vector<std::string> relative_path = {"sub/x.ttf"};
  EXPECT_FALSE(load_font_file(relative_path, dir / "assets"));
  const std::vector<std::string> bare = {"missing.ttf", "ui-body.ttf"};
  copy_font("ui-body.ttf", dir / "assets" / "fonts" / "ui-body.ttf");
  auto f = load_font_file(bare, dir / "assets");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->name, "ui-body");
  EXPECT_FALSE(f->bytes.empty());
  const std::vector<std::string> drive = {"C:\\Windows\\Fonts\\ui-body.ttf"};
  EXPECT_FALSE(load_font_file(drive, dir / "assets"));
}

TEST_F(FontFolder, AnUnreadableFontFileIsLeftOut) {
  std::ofstream(dir / "assets" / "fonts" / "ui-body.ttf") << "not a font";
  ui::Context ctx;
  install_fonts(ctx, sources());
  EXPECT_EQ(family(ctx, body_family()).front(), "ui-body");
  auto g = ctx.layout_no_wrap("still drawn", body_font(13), ui::WHITE);
  EXPECT_GT(g->size().x, 20);
}

class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_min_text_size() = 7;
    install_fonts(ctx, FontSources::standard(WQ_ASSETS_DIR));
  }
  void TearDown() override { ui_min_text_size() = 0; }
  ui::Context ctx;
};

TEST_F(Installed, BodyFontDrawsInUiBodyAtItsSize) {
  EXPECT_FLOAT_EQ(ui_min_text_size(), 0);
  const ui::FontId f = body_font(13);
  EXPECT_FLOAT_EQ(f.size, 13);
  EXPECT_EQ(ctx.fonts().font_name_for(f.family, U'V'), "ui-body");
  auto g = ctx.layout_no_wrap("V", f, ui::WHITE);
  EXPECT_TRUE(g->exact_fonts);
  ASSERT_EQ(g->glyph_count(), 1u);
  EXPECT_TRUE(g->rows[0].glyphs[0].visible);
  // A font's size is its height (ascent to descent), as in Dear ImGui: a row of
  // Inter at 13 points is 13 to 14 points tall and a capital about 8.
  EXPECT_NEAR(g->rows[0].glyphs[0].quad.height(), 8, 1);
  EXPECT_GE(g->size().y, 13);
  EXPECT_LE(g->size().y, 14);
}

TEST_F(Installed, ThemeVisualsAndStyles) {
  EXPECT_EQ(ctx.theme(), ui::Theme::Dark);
  const ui::Visuals& v = ctx.style().visuals;
  EXPECT_EQ(v.widgets.noninteractive.bg_stroke, (ui::Stroke{1, Color32::from_rgb(58, 68, 92)}));
  EXPECT_EQ(v.widgets.noninteractive.fg_stroke.color, Color32::from_rgb(242, 244, 248));
  EXPECT_EQ(v.widgets.inactive.bg_fill, Color32::from_rgb(30, 37, 54));
  EXPECT_EQ(v.widgets.inactive.weak_bg_fill, Color32::from_rgb(30, 37, 54));
  EXPECT_EQ(v.widgets.hovered.weak_bg_fill, Color32::from_rgb(46, 56, 80));
  EXPECT_EQ(v.widgets.hovered.bg_fill, ui::Visuals::dark().widgets.hovered.bg_fill);  // kept
  EXPECT_EQ(v.widgets.open.corner_radius, ui::CornerRadius::same(8));
  EXPECT_EQ(v.window_shadow, ui::Shadow::none());
  EXPECT_EQ(v.window_corner_radius, ui::CornerRadius::same(10));
  EXPECT_EQ(v.panel_fill, Color32::from_rgb(16, 20, 32));
  EXPECT_EQ(v.selection.stroke.color, Color32::from_rgb(255, 205, 82));
  EXPECT_EQ(v.hyperlink_color, Color32::from_rgb(255, 179, 71));
  EXPECT_EQ(v.faint_bg_color, Color32::from_rgba_premultiplied(11, 13, 19, 90));
  EXPECT_EQ(v.extreme_bg_color, Color32::from_rgb(8, 10, 18));
  for (ui::Theme t : {ui::Theme::Dark, ui::Theme::Light}) {
    const ui::Style& s = ctx.style_of(t);
    EXPECT_FALSE(s.interaction.selectable_labels);
    EXPECT_EQ(s.spacing.menu_margin, (ui::Margin{12, 12, 8, 8}));
    EXPECT_EQ(s.spacing.interact_size, (ui::Vec2{40, 28}));
    EXPECT_EQ(s.text_font(ui::TextStyle::Heading), display_font(20));
    EXPECT_EQ(s.text_font(ui::TextStyle::Button), body_font(13));
    EXPECT_EQ(s.text_font(ui::TextStyle::Small), body_font(12));
  }
  EXPECT_EQ(ui_metrics(ctx), UiMetrics::desktop());
}

TEST_F(Installed, ASecondInstallRepeatsTheResult) {
  const auto before = ctx.fonts().family_fonts(body_family());
  const ui::Style style = ctx.style();
  install_fonts(ctx, FontSources::standard(WQ_ASSETS_DIR));
  EXPECT_EQ(ctx.fonts().family_fonts(body_family()), before);
  EXPECT_EQ(ctx.style(), style);
}

}  // namespace
}  // namespace wq::ui
