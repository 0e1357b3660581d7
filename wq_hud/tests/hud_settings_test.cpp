// The settings panel over the headless GUI: its texts in their order, the
// column plan, the sizes by screen height, the sound section without sound,
// the culture rows, the version line; the graphics presets and their rows; the
// row widgets (dimmed and locked switches, the switch grid, the volume rows);
// the front end's Settings page frame and the in-match sheet.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "wq_hud/front/pages/page_frame.h"
#include "wq_hud/front/settings/graphics_section.h"
#include "wq_hud/front/settings/panel.h"
#include "wq_hud/front/settings/rows.h"
#include "wq_hud/front/settings/sheet.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_platform/version_texts.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using game::GpuTier;
using game::QualityChoice;
using ui::WidgetType;

class SettingsPanel : public ::testing::Test {
 protected:
  void SetUp() override { ui::install_fonts(h_->ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void screen(ui::Vec2 size) {
    h_ = std::make_unique<ui::testing::Harness>(size);
    SetUp();
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) h_->frame([&](ui::Ui& ui) { settings_panel(ui, hud_, columns_); });
  }
  const ui::WidgetReport* widget(WidgetType type, std::string_view label) const { return h_->report(type, label); }
  void click(WidgetType type, std::string_view label) {
    const ui::WidgetReport* w = widget(type, label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    h_->move(at);
    frames();
    h_->press(at);
    frames();
    h_->release(at);
    frames();
  }
  // The panel's texts of the last frame: headings, labels, switches, options and sliders.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_->last().platform_output.widgets)
      if (w.info.typ == WidgetType::Label || w.info.typ == WidgetType::Checkbox ||
          w.info.typ == WidgetType::SelectableLabel || w.info.typ == WidgetType::Slider)
        out.push_back(w.info.label);
    return out;
  }
  bool selected(std::string_view option) const {
    const ui::WidgetReport* w = widget(WidgetType::SelectableLabel, option);
    return w && w->info.selected == std::optional<bool>(true);
  }

  std::unique_ptr<ui::testing::Harness> h_ = std::make_unique<ui::testing::Harness>(ui::Vec2{1280, 900});
  Hud hud_ = new_hud({}, {}, true);
  usize columns_ = 1;
};

const std::string ABOUT_LINE =
    fmt::format("Velmora {}. Players meet only with the same version.", platform::short_version(platform::game_version()));

TEST_F(SettingsPanel, EveryTextInItsOrderOnAPc) {
  hud_.match_choices.cultures = true;
  frames(2);
  const std::vector<std::string> want{
      "GRAPHICS", "Fullscreen", "Detailed models", "Shadows", "Trails and smoke", "Anti-aliasing", "Realistic look",
      "Show frame rate", "Quality", "Auto", "Low", "High", "Menu backdrop", "Live", "Calm", "Still", "Off", "Front line",
      "Sparse", "Normal", "Dense", "Frame cap", "Uncapped", "30", "60", "120",
      "A cap frees the machine for the simulation; the game runs at the same speed.",
      "SOUND", "Volume", "Volume", "Sound off", "Alarm", "Alarm", "Weapons", "Weapons", "Ambience", "Ambience",
      "Interface", "Interface", "Music", "Music", "Button sounds", "SAM shot sounds",
      "GAMEPLAY", "Cultures", "Choose a card before the match; every nation plays one too. Online the host decides.",
      "Culture choices", "All cultures", "3 random cultures",
      "ABOUT", ABOUT_LINE, "Update address",
      "Where Velmora reads its version file (version.json). Empty: no update check.", "Poll address",
      "The community vote's service, from the next start. Empty: no vote card."};
  EXPECT_EQ(texts(), want);
}

TEST_F(SettingsPanel, TwoColumnsPutGameplayUnderGraphicsAndAboutUnderSound) {
  columns_ = 2;
  frames(2);
  auto at = [&](std::string_view heading) { return widget(WidgetType::Label, heading)->rect.min; };
  for (const std::string_view h : {"GRAPHICS", "SOUND", "GAMEPLAY", "ABOUT"}) ASSERT_TRUE(widget(WidgetType::Label, h)) << h;
  EXPECT_EQ(at("GAMEPLAY").x, at("GRAPHICS").x);
  EXPECT_GT(at("GAMEPLAY").y, at("GRAPHICS").y);
  EXPECT_EQ(at("ABOUT").x, at("SOUND").x);
  EXPECT_GT(at("ABOUT").y, at("SOUND").y);
  EXPECT_EQ(at("SOUND").y, at("GRAPHICS").y);
  EXPECT_EQ(at("SOUND").x - at("GRAPHICS").x, std::floor((1280.0f - 24) / 2) + 24);
  // The touch layout keeps one column.
  hud_.layout_class = 2;
  hud_.touch_scale = 1;
  frames(2);
  EXPECT_EQ(at("SOUND").x, at("GRAPHICS").x);
  EXPECT_EQ(settings_column_plan(2).size(), 2u);
  EXPECT_EQ(settings_column_plan(1).size(), 1u);
}

TEST_F(SettingsPanel, HeadingsAndGapsFollowTheScreensHeight) {
  struct Case {
    f32 height, heading, gap;
  };
  for (const Case& c : {Case{799, 16, 16}, Case{800, 20, 24}}) {
    const RowLayout l = settings_row_layout(hud_, c.height, 600);
    EXPECT_EQ(l.heading_height, c.heading) << c.height;
    EXPECT_EQ(l.section_gap, c.gap) << c.height;
    screen({1000, c.height});
    frames(2);
    const ui::WidgetReport* heading = widget(WidgetType::Label, "GRAPHICS");
    ASSERT_TRUE(heading);
    EXPECT_NEAR(heading->rect.center().y, c.heading / 2, 0.6f) << c.height;
  }
  hud_.layout_class = 1;
  hud_.touch_scale = 1.5f;
  const RowLayout touch = settings_row_layout(hud_, 500, 600);
  EXPECT_EQ(touch.touch, 1u);
  EXPECT_FLOAT_EQ(touch.scale, 1.8f);
  EXPECT_FLOAT_EQ(touch.row_height, 48 * 1.8f);
  EXPECT_TRUE(touch.stacked) << "600 is below 520 x 1.8";
}

TEST_F(SettingsPanel, WithoutSoundEverySoundRowIsDimmedAndTheCaptionSaysWhy) {
  hud_.sound_unavailable = true;
  frames(2);
  for (const std::string_view slider : {"Volume", "Alarm", "Weapons", "Ambience", "Interface", "Music"}) {
    ASSERT_TRUE(widget(WidgetType::Slider, slider)) << slider;
    EXPECT_FALSE(widget(WidgetType::Slider, slider)->info.enabled) << slider;
  }
  for (const std::string_view row : {"Sound off", "Button sounds", "SAM shot sounds"})
    EXPECT_FALSE(widget(WidgetType::Checkbox, row)->info.enabled) << row;
  EXPECT_TRUE(widget(WidgetType::Label, "No sound this run: started with --mute, or no output device."));
  click(WidgetType::Checkbox, "Sound off");
  EXPECT_FALSE(hud_.muted);
}

TEST_F(SettingsPanel, SoundOffMutesAtOnceAndDimsTheRowsFromTheNextFrame) {
  frames(2);
  const ui::Pos2 at = widget(WidgetType::Checkbox, "Sound off")->rect.center();
  h_->move(at);
  frames();
  h_->press(at);
  frames();
  h_->release(at);
  frames();
  EXPECT_TRUE(hud_.muted);
  EXPECT_TRUE(widget(WidgetType::Slider, "Alarm")->info.enabled) << "the frame of the click";
  frames();
  EXPECT_FALSE(widget(WidgetType::Slider, "Alarm")->info.enabled);
  EXPECT_FALSE(widget(WidgetType::Checkbox, "Button sounds")->info.enabled);
}

TEST_F(SettingsPanel, CultureChoicesComeInTheFrameThatTurnsCulturesOn) {
  hud_.match_choices.cultures = false;
  frames(2);
  EXPECT_FALSE(widget(WidgetType::Label, "Culture choices"));
  click(WidgetType::Checkbox, "Cultures");
  // `click` ends with one more frame; look at the frame of the release itself.
  hud_.match_choices.cultures = false;
  frames();
  const ui::Pos2 at = widget(WidgetType::Checkbox, "Cultures")->rect.center();
  h_->press(at);
  frames();
  h_->release(at);
  frames();
  EXPECT_TRUE(hud_.match_choices.cultures);
  EXPECT_TRUE(widget(WidgetType::Label, "Culture choices"));
  EXPECT_TRUE(selected("All cultures"));
  click(WidgetType::SelectableLabel, "3 random cultures");
  EXPECT_TRUE(hud_.match_choices.deal);
}

TEST_F(SettingsPanel, TouchAndKeyboardRowsShowOnlyWhenOffered) {
  hud_.game_keyboard_offered = 2;
  frames(2);
  EXPECT_FALSE(widget(WidgetType::Checkbox, "Quick attack"));
  EXPECT_FALSE(widget(WidgetType::Checkbox, "In-game keyboard"));
  EXPECT_FALSE(widget(WidgetType::Label, "Interface size"));
  hud_.handheld = true;
  hud_.game_keyboard_offered = 1;
  frames(2);
  EXPECT_TRUE(widget(WidgetType::Checkbox, "Quick attack"));
  EXPECT_TRUE(widget(WidgetType::Checkbox, "In-game keyboard"));
  EXPECT_TRUE(widget(WidgetType::Label, "Interface size"));
  EXPECT_FALSE(widget(WidgetType::Checkbox, "Fullscreen")) << "a handheld has no full-screen switch";
  click(WidgetType::Checkbox, "Quick attack");
  EXPECT_TRUE(hud_.quick_attack);
  click(WidgetType::SelectableLabel, "Large");
  EXPECT_EQ(hud_.ui_size, game::UiSize::Large);
}

TEST_F(SettingsPanel, TheVersionLineAndAVolumeOfPointOneTwoThree) {
  hud_.volumes[1] = 0.123f;
  frames(2);
  EXPECT_TRUE(widget(WidgetType::Label, ABOUT_LINE));
  EXPECT_EQ(widget(WidgetType::Slider, "Alarm")->info.value, std::optional<f64>(12));
  click(WidgetType::Button, "Alarm +");
  EXPECT_FLOAT_EQ(hud_.volumes[1], 0.17f);
  EXPECT_EQ(volume_percent(std::nanf("")), 0u);
  EXPECT_EQ(volume_percent(1.7f), 100u);
}

TEST_F(SettingsPanel, TheFrameCapClickedIsTheHudsFrameCap) {
  frames(2);
  EXPECT_TRUE(selected("Uncapped"));
  click(WidgetType::SelectableLabel, "30");
  EXPECT_EQ(hud_.graphics.frame_cap, 30u);
  frames();
  EXPECT_TRUE(selected("30"));
  EXPECT_FALSE(selected("Uncapped"));
}

// ---- graphics presets

TEST(GraphicsPresets, TheTierAndTheQualityChooseTheGroup) {
  using game::GroundDetail;
  using game::GroundShading;
  struct Case {
    GpuTier tier;
    QualityChoice quality;
    f32 scale;
    GroundDetail ground;
    GroundShading shading;
    bool one_tap;
    bool rich;
  };
  const Case cases[] = {
      {GpuTier::Pc, QualityChoice::Auto, 1.0f, GroundDetail::Full, GroundShading::Full, false, true},
      {GpuTier::Laptop, QualityChoice::Auto, 1.0f, GroundDetail::Full, GroundShading::Full, false, false},
      {GpuTier::Mobile, QualityChoice::High, 0.7f, GroundDetail::Medium, GroundShading::Mobile, false, true},
      {GpuTier::Budget, QualityChoice::Auto, 0.5f, GroundDetail::Coarse, GroundShading::Budget, true, false},
      {GpuTier::Pc, QualityChoice::Low, 1.0f, GroundDetail::Full, GroundShading::Full, false, false},
  };
  for (const Case& c : cases) {
    Hud hud = new_hud({}, {}, true);
    hud.tier = c.tier;
    hud.quality = c.quality;
    hud.graphics.real_colours = true;
    hud.graphics.frame_cap = 120;
    apply_quality_preset(hud);
    const game::GraphicsChoices& g = hud.graphics;
    const std::string what = fmt::format("tier {} quality {}", static_cast<int>(c.tier), static_cast<int>(c.quality));
    EXPECT_EQ(g.render_scale, c.scale) << what;
    EXPECT_EQ(g.ground_detail, c.ground) << what;
    EXPECT_EQ(g.ground_shading, c.shading) << what;
    EXPECT_EQ(g.blit == game::BlitFilter::OneTap, c.one_tap) << what;
    EXPECT_EQ(g.reduced_surface, c.one_tap) << what;
    for (const bool b : {g.models, g.shadows, g.trails, g.antialias}) EXPECT_EQ(b, c.rich) << what;
    EXPECT_EQ(g.battle, c.rich ? game::BattleDensity::Normal : game::BattleDensity::Sparse) << what;
    EXPECT_TRUE(g.real_colours) << what;
    EXPECT_EQ(g.frame_cap, 120u) << what;
  }
  EXPECT_EQ(tier_name(GpuTier::Laptop), "PC (shared graphics)");
  struct Sharp {
    f32 scale;
    u32 percent;
  };
  for (const Sharp s : {Sharp{0.849f, 85}, Sharp{-1, 0}, Sharp{1e12f, 4294967295u}, Sharp{std::nanf(""), 0}})
    EXPECT_EQ(sharpness_percent(s.scale), s.percent) << s.scale;
}

TEST_F(SettingsPanel, APcHasNoPhoneRowsAndItsFrameCapsAreUncappedTo120) {
  frames(2);
  for (const std::string_view absent : {"Phone", "Map sharpness", "Ground", "Battery 30"})
    EXPECT_FALSE(widget(WidgetType::Label, absent) || widget(WidgetType::SelectableLabel, absent)) << absent;
  for (const std::string_view cap : {"Uncapped", "30", "60", "120"}) EXPECT_TRUE(widget(WidgetType::SelectableLabel, cap));
}

TEST_F(SettingsPanel, OnAPhoneTierTheRowsOfThePhone) {
  hud_.tier = hud_.detected_tier = GpuTier::Mobile;
  hud_.graphics.frame_cap = 120;
  hud_.graphics.render_scale = 0.849f;
  hud_.device_name = "Pixel 4a";
  frames(2);
  for (const std::string_view option : {"Battery 30", "45", "60"}) EXPECT_FALSE(selected(option)) << option;
  EXPECT_TRUE(selected("85%"));
  EXPECT_TRUE(widget(WidgetType::Label, "Auto chose Mobile for this phone (Pixel 4a)."));
  click(WidgetType::SelectableLabel, "45");
  EXPECT_EQ(hud_.graphics.frame_cap, 45u);
  click(WidgetType::SelectableLabel, "85%");
  EXPECT_FLOAT_EQ(hud_.graphics.render_scale, 0.85f);
  // The Ground row never stores full detail.
  click(WidgetType::SelectableLabel, "Mobile");  // the Phone row's Mobile comes first: the tier chosen
  EXPECT_EQ(hud_.settings_tier, std::optional(GpuTier::Mobile));
  click(WidgetType::SelectableLabel, "Budget");
  EXPECT_EQ(hud_.tier, GpuTier::Budget);
  EXPECT_EQ(hud_.graphics.frame_cap, 30u);
  EXPECT_EQ(hud_.graphics.render_scale, 0.5f);
  EXPECT_FALSE(hud_.graphics.models) << "quality Auto off a PC";
}

TEST_F(SettingsPanel, AutoOnAPcDeviceLeavesThePhoneRowsAndKeepsTheCap) {
  hud_.detected_tier = GpuTier::Laptop;
  hud_.tier = GpuTier::Budget;
  hud_.settings_tier = GpuTier::Budget;
  hud_.graphics.frame_cap = 30;
  frames(2);
  click(WidgetType::SelectableLabel, "Auto");  // the Phone row's Auto comes first
  EXPECT_EQ(hud_.tier, GpuTier::Laptop);
  EXPECT_FALSE(hud_.settings_tier);
  EXPECT_EQ(hud_.graphics.render_scale, 1.0f);
  EXPECT_EQ(hud_.graphics.ground_detail, game::GroundDetail::Full);
  EXPECT_EQ(hud_.graphics.frame_cap, 30u);
  frames();
  EXPECT_FALSE(widget(WidgetType::Label, "Phone"));
}

TEST_F(SettingsPanel, AGpuWithoutAntiAliasingKeepsItOff) {
  hud_.antialias_available = false;
  hud_.graphics.antialias = true;
  frames(2);
  EXPECT_FALSE(hud_.graphics.antialias);
  const ui::WidgetReport* row = widget(WidgetType::Checkbox, "Anti-aliasing");
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->info.enabled);
  click(WidgetType::SelectableLabel, "High");
  EXPECT_TRUE(hud_.graphics.antialias) << "the preset turns it on";
  frames();
  EXPECT_FALSE(hud_.graphics.antialias) << "the guard undoes the preset at the next frame";
  EXPECT_TRUE(hud_.graphics.models);
}

// ---- the row widgets

TEST(SettingsRows, DimmedAndLockedSwitchesIgnoreClicks) {
  struct Case {
    SwitchMode mode;
    bool flips;
    bool selected;
  };
  for (const Case& c : {Case{SwitchMode::Normal, true, true}, Case{SwitchMode::Dimmed, false, true},
                        Case{SwitchMode::Locked, false, false}}) {
    ui::testing::Harness h({500, 200});
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    bool value = true;
    bool changed = false;
    const SwitchRow row{.label = "Shadows", .key_badge = "L", .mode = c.mode};
    auto body = [&](ui::Ui& ui) { changed |= settings_rows(ui, value, row).response.changed(); };
    h.frame(body);
    const ui::WidgetReport* r = h.report(WidgetType::Checkbox, "Shadows");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->info.selected, std::optional<bool>(c.selected));
    EXPECT_EQ(r->info.enabled, c.flips);
    const ui::Pos2 at = r->rect.center();
    h.click(at, body);
    EXPECT_EQ(value, !c.flips);
    EXPECT_EQ(changed, c.flips);
  }
}

TEST(SettingsRows, AnOptionGridEvensItsRowsAndWidensItsCells) {
  ui::testing::Harness h({200, 400});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const std::vector<OptionEntry> entries{{"A", false, {}}, {"B", true, {}}, {"C", false, {}}, {"D", false, {}},
                                         {"E", false, {}}};
  std::pair<bool, usize> answer{};
  auto body = [&](ui::Ui& ui) {
    const std::pair<bool, usize> a = option_grid(ui, 1, entries);
    if (a.first) answer = a;
  };
  h.frame(body);
  // 64-wide cells fit two to the row in 200; five entries take three rows of
  // two, each cell widened to (200 - 8) / 2.
  auto rect = [&](std::string_view label) { return h.report(WidgetType::Button, label)->rect; };
  for (std::string_view l : {"A", "B", "C", "D", "E"}) ASSERT_TRUE(h.report(WidgetType::Button, l)) << l;
  EXPECT_FLOAT_EQ(rect("A").width(), 96);
  EXPECT_FLOAT_EQ(rect("B").min.x - rect("A").min.x, 104);
  EXPECT_FLOAT_EQ(rect("C").min.x, rect("A").min.x);
  EXPECT_FLOAT_EQ(rect("C").min.y - rect("A").min.y, 56);
  EXPECT_FLOAT_EQ(rect("E").min.y - rect("C").min.y, 56);
  const ui::Pos2 at = rect("D").center();
  h.click(at, body);
  EXPECT_EQ(answer, (std::pair<bool, usize>{true, 3}));
}

TEST(SettingsRows, AGridOfFiveFillsTheLeftColumnFirst) {
  ui::testing::Harness h({600, 400});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  std::array<bool, 5> values{};
  const std::array<std::string_view, 5> names{"a0", "a1", "a2", "a3", "a4"};
  f32 after = 0;
  auto no_spacing = [](ui::Ui& ui) {
    ui::Style style = ui.style();
    style.spacing.item_spacing = {8, 0};
    ui.set_style(std::make_shared<const ui::Style>(std::move(style)));
  };
  h.frame([&](ui::Ui& ui) {
    no_spacing(ui);
    std::vector<SwitchItem> items;
    for (usize i = 0; i < 5; ++i)
      items.push_back({SwitchRow{.label = names[i]}, &values[i], {CaptionKind::Below, "not in the grid"}});
    settings_switch_grid(ui, RowLayout{}, items);
    after = cursor_y_of(ui);
  });
  auto at = [&](usize i) { return h.report(WidgetType::Checkbox, names[i])->rect.min; };
  for (usize i : {0, 1, 2}) EXPECT_EQ(at(i).x, 0.0f) << i;
  for (usize i : {3, 4}) EXPECT_FLOAT_EQ(at(i).x, 300.0f) << i;
  EXPECT_EQ(at(1).y - at(0).y, 40.0f);
  EXPECT_EQ(at(3).y, at(0).y);
  EXPECT_EQ(after, 120.0f);
  EXPECT_FALSE(h.report(WidgetType::Label, "not in the grid"));
  // An empty grid still takes one row.
  h.frame([&](ui::Ui& ui) {
    no_spacing(ui);
    std::vector<SwitchItem> none;
    settings_switch_grid(ui, RowLayout{}, none);
    after = cursor_y_of(ui);
  });
  EXPECT_EQ(after, 40.0f);
}

TEST(SettingsRows, EveryChangedItemOfTheGridIsReportedAndACaptionWrapsAtLeast40Wide) {
  ui::testing::Harness h({600, 400});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  std::array<bool, 2> values{};
  std::vector<usize> changed;
  f32 caption_width = 0;
  auto body = [&](ui::Ui& ui) {
    std::vector<SwitchItem> items{{SwitchRow{.label = "b0"}, &values[0], {}}, {SwitchRow{.label = "b1"}, &values[1], {}}};
    const std::vector<usize> now = settings_switch_grid(ui, RowLayout{}, items);
    changed.insert(changed.end(), now.begin(), now.end());
    settings_caption(ui, false, 1, 590, cursor_y_of(ui), "a caption near the edge", CAPTION_COLOUR);
    if (const ui::WidgetReport* r = h.report(WidgetType::Label, "a caption near the edge")) caption_width = r->rect.width();
  };
  h.frame(body);
  const ui::Pos2 at = h.report(WidgetType::Checkbox, "b1")->rect.center();
  h.click(at, body);
  EXPECT_EQ(changed, (std::vector<usize>{1}));
  EXPECT_TRUE(values[1]);
  h.frame(body);
  EXPECT_GT(caption_width, 10.0f);
  EXPECT_LE(caption_width, 40.5f);
}

// ---- the Settings page frame and the sheet

TEST(SettingsPage, WidthsHeightsAndColumnsOfTheFrame) {
  struct Width {
    f32 ui, panel;
  };
  for (const Width c : {Width{1300, 1236}, Width{2000, 1240}, Width{1000, 960}, Width{500, 484}, Width{200, 320}})
    EXPECT_EQ(page_panel_width(c.ui), c.panel) << c.ui;
  EXPECT_EQ(page_header_height(799), 78.0f);
  EXPECT_EQ(page_footer_height(799), 44.0f);
  EXPECT_EQ(page_header_height(800), 82.0f);
  EXPECT_EQ(page_footer_height(800), 48.0f);
  EXPECT_EQ(settings_page_columns(1199), 1u);
  EXPECT_EQ(settings_page_columns(1200), 2u);
}

TEST(SettingsPage, TheHeadingThePanelAndBackToHome) {
  for (const auto& [width, columns] : {std::pair{1199.0f, 1}, {1200.0f, 2}}) {
    ui::testing::Harness h({width, 800});
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    Hud hud = new_hud({}, {}, true);
    hud.menu_page = 3;
    auto body = [&](ui::Ui& ui) { settings_page(ui, hud); };
    h.frame(body);
    h.frame(body);
    ASSERT_TRUE(h.report(WidgetType::Label, SETTINGS_HEADING));
    const ui::WidgetReport* graphics = h.report(WidgetType::Label, "GRAPHICS");
    const ui::WidgetReport* sound = h.report(WidgetType::Label, "SOUND");
    ASSERT_TRUE(graphics && sound);
    EXPECT_EQ(graphics->rect.min.x, width / 2 - page_panel_width(width) / 2 + 20) << width;
    EXPECT_EQ(sound->rect.min.x == graphics->rect.min.x, columns == 1) << width;
    h.key(ui::keys::ESCAPE);
    h.frame(body);
    EXPECT_EQ(hud.menu_page, 0) << "Esc is Back";
  }
}

// A window too low for the rows with an update address: the body scrolls down
// to the last caption (under the Poll address field), clear of the footer, with
// its bar at the body's right edge; a window that holds the rows shows no bar.
TEST(SettingsPage, RowsLongerThanTheBodyScrollToTheLastCaptionBesideABar) {
  struct Case {
    ui::Vec2 screen;
    bool bar;
  };
  const std::string poll_caption = "The community vote's service, from the next start. Empty: no vote card.";
  for (const Case& c : {Case{{1280, 640}, true}, Case{{1280, 1100}, false}}) {
    ui::testing::Harness h(c.screen);
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    Hud hud = new_hud({}, {}, true);
    hud.menu_page = 3;
    hud.update_section.checker = platform::new_update_checker(std::string("https://dl.example/downloads/version.json"));
    std::vector<ui::RectShape> rects;
    const ui::LayerId layer{ui::Order::Background, ui::Id::make("root")};
    auto body = [&](ui::Context& ctx) {
      ui::Ui ui(ctx, layer, ui::Id::make("root"), ctx.screen_rect());
      settings_page(ui, hud);
      rects.clear();
      for (const ui::ClippedShape& shape : ctx.graphics().list(layer))
        if (const auto* r = std::get_if<ui::RectShape>(&shape.shape)) rects.push_back(*r);
    };
    set_panel_page_scroll(10000);  // as far down as the rows go
    for (int i = 0; i < 3; ++i) h.frame_ctx(body);
    set_panel_page_scroll(0);
    const ui::WidgetReport* caption = h.report(WidgetType::Label, poll_caption);
    const ui::WidgetReport* back = h.report(WidgetType::Button, PAGE_BACK);
    ASSERT_TRUE(caption && back) << c.screen.y;
    EXPECT_LE(caption->rect.max.y, back->rect.min.y - 8) << c.screen.y << ": the caption above the footer's line";
    const bool bar = std::any_of(rects.begin(), rects.end(), [](const ui::RectShape& r) {
      return std::abs(r.rect.width() - 4) < 0.01f && r.fill == ui::DIM_TEXT;
    });
    EXPECT_EQ(bar, c.bar) << c.screen.y;
  }
}

TEST(SettingsSheet, SizesByLayoutAndScreen) {
  struct Case {
    u8 layout;
    f32 width, height;
    std::optional<f32> scale;
    SheetSize size;
  };
  const Case cases[] = {
      {0, 1600, 900, std::nullopt, {1052, 760, 2}},
      {0, 1500, 900, std::nullopt, {1052, 760, 2}},
      {0, 1499, 300, std::nullopt, {572, 200, 1}},
      {2, 800, 600, 1.5f, {560, 446, 1}},
      {1, 1200, 700, std::nullopt, {560, 576, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(settings_sheet_size(c.layout, c.width, c.height, c.scale), c.size) << c.width;

  ui::testing::Harness h({1600, 900});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  Hud hud = new_hud({}, {}, false);
  bool closed = false;
  auto body = [&](ui::Context& ctx) { closed = settings_sheet(ctx, hud); };
  h.frame_ctx(body);
  h.frame_ctx(body);
  const ui::WidgetReport* title = h.report(WidgetType::Label, SETTINGS_SHEET_TITLE);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->rect.min.x, (1600.0f - 1052) / 2 + 24) << "1052 points wide, centred";
  const std::optional<ui::Rect> area = ui::find_named_rect(ui::anchor_rects(h.ctx()), "settings");
  ASSERT_TRUE(area) << "the sheet is one of the frame's HUD areas";
  EXPECT_EQ(area->width(), 1052.0f);
  EXPECT_TRUE(h.report(WidgetType::Label, SETTINGS_SHEET_SUBTITLE));
  EXPECT_NE(h.report(WidgetType::Label, "SOUND")->rect.min.x, h.report(WidgetType::Label, "GRAPHICS")->rect.min.x);
  const ui::Pos2 at = h.report(WidgetType::Button, SHEET_CLOSE)->rect.center();
  h.move(at);
  h.frame_ctx(body);
  h.press(at);
  h.frame_ctx(body);
  h.release(at);
  h.frame_ctx(body);
  EXPECT_TRUE(closed);

  // The wide touch layout keeps room for the bar by its touch scale too.
  ui::testing::Harness touch({1200, 800});
  ui::install_fonts(touch.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  hud.layout_class = 1;
  hud.touch_scale = 2.0f;
  auto touch_body = [&](ui::Context& ctx) { (void)settings_sheet(ctx, hud); };
  touch.frame_ctx(touch_body);
  touch.frame_ctx(touch_body);
  const std::optional<ui::Rect> sheet = ui::find_named_rect(ui::anchor_rects(touch.ctx()), "settings");
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->height(), 800.0f - 24 - 120 - 40);
}

}  // namespace
}  // namespace wq::hud
