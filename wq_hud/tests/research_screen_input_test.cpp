// The research screen's frame through the headless GUI: its texts in the
// widget-info log, and what clicks, double clicks, shift-clicks, hovers and
// time do to its state and to the actions it returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "wq_hud/research/lanes.h"
#include "wq_hud/research/now.h"
#include "wq_hud/research/screen.h"
#include "wq_hud/research/sheet.h"
#include "wq_hud/tests/research_match.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud::research {
namespace {

using sim::Culture;
using sim::TechId;
using test_support::research_match;
using test_support::ResearchStage;

constexpr u16 INPUT_REALM = 1;
constexpr ui::Vec2 INPUT_SCREEN{1280, 720};

// The screen in a headless GUI context of 1280 x 720 with a steady clock.
struct ScreenRig {
  explicit ScreenRig(ResearchStage stage) : match(research_match(stage)) {}

  ui::Context ctx;
  sim::Match match;
  ResearchScreenState state;
  HoverSoundMemory memory;
  HudActions out;  // the last frame's
  std::vector<ui::WidgetReport> widgets;
  std::vector<std::string> texts;
  f64 time = 10;
  bool close = false;
  std::optional<f32> scale;

  ResearchLayout layout() const { return research_layout(INPUT_SCREEN.x, INPUT_SCREEN.y); }

  void frame(std::vector<ui::Event> events = {}, ui::Modifiers mods = {}) {
    ui::RawInput in;
    in.screen_size_px = INPUT_SCREEN;
    in.time = time;
    in.events = std::move(events);
    in.modifiers = mods;
    out.clear();
    texts.clear();
    const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("research_screen")};
    const ui::FullOutput full = ctx.run(std::move(in), [&](ui::Context& c) {
      const ResearchLayout l = layout();
      ui::Ui ui(c, layer, layer.id, l.block);
      draw_research_screen(l, scale.value_or(l.s), state, time, close, match, INPUT_REALM, memory, out, ui,
                           static_cast<u8>(sim::realm_culture(match, INPUT_REALM)));
      for (const auto& clipped : c.graphics().list(layer)) {
        if (const auto* t = std::get_if<ui::TextShape>(&clipped.shape)) texts.push_back(t->galley->text());
      }
    });
    widgets = full.platform_output.widgets;
    time += 1.0 / 60.0;
  }
  void move(ui::Pos2 p) { frame({ui::event::PointerMoved{p}}); }
  // A press and a release in two frames; the actions of both are kept.
  HudActions click(ui::Pos2 p, ui::Modifiers mods = {}) {
    move(p);
    HudActions all;
    frame({ui::event::PointerButton{p, ui::PointerButton::Primary, true, mods}}, mods);
    all.insert(all.end(), out.begin(), out.end());
    frame({ui::event::PointerButton{p, ui::PointerButton::Primary, false, mods}}, mods);
    all.insert(all.end(), out.begin(), out.end());
    return all;
  }
  HudActions double_click(ui::Pos2 p) {
    HudActions all = click(p);
    HudActions second = click(p);
    all.insert(all.end(), second.begin(), second.end());
    return all;
  }
  ui::Pos2 card(u8 project) const { return card_rect(layout(), project).center(); }
  ui::Pos2 sheet_button() const { return sheet_button_rect(layout().sheet, desktop_sheet_metrics(layout().s)).center(); }

  std::vector<std::string> labels(ui::WidgetType type) const {
    std::vector<std::string> l;
    for (const ui::WidgetReport& w : widgets)
      if (w.info.typ == type) l.push_back(w.info.label);
    return l;
  }
  bool labelled(std::string_view text) const {
    return std::any_of(widgets.begin(), widgets.end(), [&](const ui::WidgetReport& w) { return w.info.label == text; });
  }
  bool painted(std::string_view text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
  std::string sheet_label() const {
    for (const ui::WidgetReport& w : widgets)
      if (w.id == ui::Id::make("sheet_button")) return w.info.label;
    return {};
  }
};

std::vector<std::string> orders_of(const HudActions& out) {
  std::vector<std::string> o;
  for (const HudAction& a : out) {
    const auto* order = std::get_if<hud_action::Order>(&a);
    if (order == nullptr) continue;
    if (const auto* r = std::get_if<sim::Action::Research>(&order->action.value)) o.push_back(fmt::format("Research {}", static_cast<int>(r->tech)));
    if (const auto* c = std::get_if<sim::Action::CancelResearch>(&order->action.value)) o.push_back(fmt::format("Cancel {}", static_cast<int>(c->tech)));
  }
  return o;
}

std::vector<u8> sounds_of(const HudActions& out) {
  std::vector<u8> s;
  for (const HudAction& a : out)
    if (const auto* sound = std::get_if<hud_action::Sound>(&a)) s.push_back(sound->kind);
  return s;
}

TEST(ResearchScreenTexts, TheTitleRoadsLanesAndHeader) {
  ScreenRig rig({});
  rig.frame();
  for (const char* t : {"Research", "ATOM", "SPACE", "AIR", "LAND", "BUILDINGS", "Labs 1 \u00b7 speed \u00d71", "Labs idle",
                        "Known 0/15 \u00b7 Paths 0/8", "Close"}) {
    EXPECT_TRUE(rig.labelled(t) || rig.painted(t)) << t;
  }
  EXPECT_FALSE(rig.labelled("CULTURE"));
  EXPECT_FALSE(rig.labelled("YOUR ROAD"));
  const std::vector<std::string> lanes = rig.labels(ui::WidgetType::Label);
  for (const char* t : {"STEP 1 \u00b7 100K \u00b7 1:30 AT YOUR LABS", "STEP 2 \u00b7 250K \u00b7 2:30", "STEP 3 \u00b7 500K \u00b7 4:00"}) {
    EXPECT_TRUE(std::find(lanes.begin(), lanes.end(), t) != lanes.end()) << t;
  }
  // The NOW list of the realm when nothing is in focus.
  for (const char* t : {"Start Enrichment", "Start Rocketry"}) EXPECT_TRUE(rig.labelled(t)) << t;
}

TEST(ResearchScreenTexts, ACultureAddsItsRoad) {
  ScreenRig rig({.cultures = true, .culture = Culture::Egypt});
  rig.frame();
  EXPECT_TRUE(rig.labelled("CULTURE"));
  EXPECT_TRUE(rig.labelled("YOUR ROAD"));
  EXPECT_TRUE(rig.painted("1")) << "the caption's disc until a project of the realm's own";
  rig.match.settings.part3_off.heritage = true;
  rig.frame();
  EXPECT_FALSE(rig.labelled("CULTURE")) << "no Heritage in the match, no culture road";
}

// The height of the title's row at a layout scale.
f32 title_height(f32 s) {
  ScreenRig rig({});
  rig.scale = s;
  rig.frame();
  for (const ui::WidgetReport& w : rig.widgets)
    if (w.id == ui::Id::make("research_title")) return w.rect.height();
  return 0;
}

TEST(ResearchScreenTexts, TheTitleSizeFollowsTheScale) {
  const f32 large = title_height(1.0f);
  ASSERT_GT(large, 0);
  struct Case {
    f32 s;
    bool large;
  };
  for (const Case c : {Case{0.96f, true}, Case{0.95f, false}, Case{0.6f, false}}) {
    if (c.large) {
      EXPECT_EQ(title_height(c.s), large) << c.s;
    } else {
      EXPECT_LT(title_height(c.s), large) << c.s;
    }
  }
}

TEST(ResearchScreenInput, APlainClickSelectsWithItsSoundAndASecondClears) {
  ScreenRig rig({});
  rig.frame();
  const HudActions first = rig.click(rig.card(2));
  EXPECT_EQ(rig.state.selected, 2);
  const std::vector<u8> s = sounds_of(first);
  EXPECT_TRUE(std::find(s.begin(), s.end(), 6) != s.end());
  EXPECT_TRUE(orders_of(first).empty());
  rig.time += 1;
  rig.click(rig.card(2));
  EXPECT_EQ(rig.state.selected, -1);
}

TEST(ResearchScreenInput, ShiftClickQueuesWithoutSelecting) {
  ScreenRig rig({});
  rig.frame();
  const HudActions out = rig.click(rig.card(9), ui::Modifiers{.shift = true});
  EXPECT_EQ(orders_of(out), (std::vector<std::string>{"Research 0", "Research 4", "Research 9"}));
  EXPECT_EQ(rig.state.selected, -1);
}

TEST(ResearchScreenInput, ARefusedRequestPlaysTheRefusalSound) {
  ScreenRig rig({.gold = 10});
  rig.frame();
  const HudActions out = rig.click(rig.card(9), ui::Modifiers{.shift = true});
  EXPECT_TRUE(orders_of(out).empty());
  const std::vector<u8> s = sounds_of(out);
  EXPECT_TRUE(std::find(s.begin(), s.end(), 8) != s.end());
}

TEST(ResearchScreenInput, ADoubleClickStarts) {
  ScreenRig rig({});
  rig.frame();
  const HudActions out = rig.double_click(rig.card(0));
  EXPECT_EQ(orders_of(out), (std::vector<std::string>{"Research 0"}));
  EXPECT_EQ(rig.state.selected, 0);
}

TEST(ResearchScreenInput, TheStopArmsThenStopsWithinFourSeconds) {
  ScreenRig rig({});
  rig.match.realm_rules[INPUT_REALM].current = 0;
  rig.frame();
  rig.click(rig.card(0));
  ASSERT_EQ(rig.state.selected, 0);
  rig.frame();
  EXPECT_EQ(rig.sheet_label(), "Stop and lose 100K \u00b7 100K is not given back");
  EXPECT_TRUE(orders_of(rig.click(rig.sheet_button())).empty()) << "the first click only arms";
  EXPECT_EQ(rig.state.confirm, 0);
  rig.frame();
  EXPECT_EQ(rig.sheet_label(), "Click again to stop it \u00b7 100K is not given back");
  rig.time += 3;
  EXPECT_EQ(orders_of(rig.click(rig.sheet_button())), (std::vector<std::string>{"Cancel 0"}));
  EXPECT_EQ(rig.state.confirm, -1);

  rig.click(rig.sheet_button());
  rig.time += 4.2;
  EXPECT_TRUE(orders_of(rig.click(rig.sheet_button())).empty()) << "after 4 s the second click only arms again";
  EXPECT_EQ(rig.state.confirm, 0);
  rig.time += 4.2;
  rig.frame();
  EXPECT_EQ(rig.state.confirm, -1) << "an old confirmation is cleared at the frame's start";
}

TEST(ResearchScreenInput, TheSheetShowsThePendingForm) {
  ScreenRig rig({});
  rig.state.selected = 0;
  rig.state.waiting = {sim::Action{sim::Action::Research{TechId::Enrichment}}};
  rig.frame();
  EXPECT_EQ(rig.sheet_label(), "Waiting for turn\u2026");
  EXPECT_TRUE(rig.painted("Pending"));
}

TEST(ResearchScreenInput, ANowRowSendsItsOrderOnce) {
  ScreenRig rig({});
  rig.frame();
  const std::vector<ui::Rect> rows = now_row_rects(rig.layout().sheet, rig.layout().s, 6);
  // The first offer of a fresh realm is Enrichment.
  ASSERT_TRUE(rig.labelled("Start Enrichment"));
  ui::Pos2 at{};
  for (const ui::WidgetReport& w : rig.widgets)
    if (w.info.label == "Start Enrichment") at = w.rect.center();
  EXPECT_EQ(orders_of(rig.click(at)), (std::vector<std::string>{"Research 0"}));
  EXPECT_TRUE(orders_of(rig.click(at)).empty()) << "the second click finds it pending";
  (void)rows;
}

TEST(ResearchScreenInput, TheHoveredSheetStaysInTheSheetAreaAndGoesElsewhere) {
  ScreenRig rig({});
  rig.frame();
  rig.move(rig.card(1));
  EXPECT_EQ(rig.state.sticky, 1);
  rig.move(rig.layout().sheet.center());
  rig.time += 2;
  rig.frame();
  EXPECT_EQ(rig.state.sticky, 1) << "in the sheet area it stays";
  EXPECT_EQ(rig.sheet_label(), "Start \u00b7 100K");
  rig.move({5, 700});
  EXPECT_EQ(rig.state.sticky, -1) << "out of the sheet area long after the last card hover";

  rig.move(rig.card(1));
  rig.time += 0.2;
  rig.move({5, 700});
  EXPECT_EQ(rig.state.sticky, 1) << "less than 0.45 s after the last card hover";
  rig.time += 0.3;
  rig.frame();
  EXPECT_EQ(rig.state.sticky, -1);
}

TEST(ResearchScreenInput, SelectionLeadsTheSheetWhileHoverLeadsTheDimming) {
  ScreenRig rig({});
  rig.state.selected = 0;
  rig.move(rig.card(2));
  EXPECT_EQ(rig.sheet_label(), "Start \u00b7 100K");
  EXPECT_TRUE(rig.painted("Enrichment"));
}

TEST(ResearchScreenInput, TheNeedsFlashLastsOnePointOneSeconds) {
  ScreenRig rig({});
  rig.state.flash = NeedsFlash{1u << 4, rig.time};
  rig.frame();
  EXPECT_TRUE(rig.state.flash.has_value());
  rig.time += 1.0;
  rig.frame();
  EXPECT_TRUE(rig.state.flash.has_value());
  rig.time += 0.2;
  rig.frame();
  EXPECT_FALSE(rig.state.flash.has_value());
}

TEST(ResearchScreenInput, ALockedSlotPulsesItsOpener) {
  ScreenRig rig({});
  rig.frame();
  ui::Pos2 sam{};
  for (const ui::WidgetReport& w : rig.widgets)
    if (w.info.label == "SAM") sam = w.rect.center();
  rig.click(sam);
  ASSERT_TRUE(rig.state.flash.has_value());
  EXPECT_EQ(rig.state.flash->mask, 1u << static_cast<u32>(TechId::Rocketry));
  EXPECT_TRUE(rig.labelled("Opens after Rocketry")) << "the hovered slot's line";
}

TEST(ResearchScreenInput, TheCloseButtonAndNoRealm) {
  ScreenRig rig({});
  rig.frame();
  rig.click(rig.layout().close.center());
  EXPECT_TRUE(rig.close);
  ResearchScreenState state;
  HoverSoundMemory memory;
  HudActions out;
  ui::Context ctx;
  bool closed = false;
  ctx.run(ui::RawInput{.screen_size_px = INPUT_SCREEN}, [&](ui::Context& c) {
    closed = show_research_screen(c, rig.match, std::nullopt, state, memory, out);
  });
  EXPECT_TRUE(closed);
}

TEST(ResearchScreenInput, AHoverSoundPlaysOnceAHover) {
  ScreenRig rig({});
  rig.frame();
  rig.move(rig.card(1));
  EXPECT_EQ(sounds_of(rig.out), (std::vector<u8>{0}));
  rig.frame();
  EXPECT_TRUE(sounds_of(rig.out).empty());
}

}  // namespace
}  // namespace wq::hud::research
