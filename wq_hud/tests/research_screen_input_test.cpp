// The research screen's frame through the headless GUI: its texts in the
// widget-info log, and what clicks, double clicks, shift-clicks, hovers and
// time do to its state and to the actions it returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "wq_hud/areas/frame_areas.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/research/lanes.h"
#include "wq_hud/research/now.h"
#include "wq_hud/research/screen.h"
#include "wq_hud/research/sheet.h"
#include "wq_hud/research/window.h"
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
using test_support::research_orders_of;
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
  EXPECT_TRUE(research_orders_of(first).empty());
  rig.time += 1;
  rig.click(rig.card(2));
  EXPECT_EQ(rig.state.selected, -1);
}

TEST(ResearchScreenInput, ShiftClickQueuesWithoutSelecting) {
  ScreenRig rig({});
  rig.frame();
  const HudActions out = rig.click(rig.card(9), ui::Modifiers{.shift = true});
  EXPECT_EQ(research_orders_of(out), (std::vector<std::string>{"Research 0", "Research 4", "Research 9"}));
  EXPECT_EQ(rig.state.selected, -1);
}

TEST(ResearchScreenInput, ARefusedRequestPlaysTheRefusalSound) {
  ScreenRig rig({.gold = 10});
  rig.frame();
  const HudActions out = rig.click(rig.card(9), ui::Modifiers{.shift = true});
  EXPECT_TRUE(research_orders_of(out).empty());
  const std::vector<u8> s = sounds_of(out);
  EXPECT_TRUE(std::find(s.begin(), s.end(), 8) != s.end());
}

TEST(ResearchScreenInput, ADoubleClickStarts) {
  ScreenRig rig({});
  rig.frame();
  const HudActions out = rig.double_click(rig.card(0));
  EXPECT_EQ(research_orders_of(out), (std::vector<std::string>{"Research 0"}));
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
  EXPECT_TRUE(research_orders_of(rig.click(rig.sheet_button())).empty()) << "the first click only arms";
  EXPECT_EQ(rig.state.confirm, 0);
  rig.frame();
  EXPECT_EQ(rig.sheet_label(), "Click again to stop it \u00b7 100K is not given back");
  rig.time += 3;
  EXPECT_EQ(research_orders_of(rig.click(rig.sheet_button())), (std::vector<std::string>{"Cancel 0"}));
  EXPECT_EQ(rig.state.confirm, -1);

  rig.click(rig.sheet_button());
  rig.time += 4.2;
  EXPECT_TRUE(research_orders_of(rig.click(rig.sheet_button())).empty()) << "after 4 s the second click only arms again";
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
  EXPECT_EQ(research_orders_of(rig.click(at)), (std::vector<std::string>{"Research 0"}));
  EXPECT_TRUE(research_orders_of(rig.click(at)).empty()) << "the second click finds it pending";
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

TEST(ResearchScreenInput, TheCloseButton) {
  ScreenRig rig({});
  rig.frame();
  rig.click(rig.layout().close.center());
  EXPECT_TRUE(rig.close);
}

TEST(ResearchScreenInput, AHoverSoundPlaysOnceAHover) {
  ScreenRig rig({});
  rig.frame();
  rig.move(rig.card(1));
  EXPECT_EQ(sounds_of(rig.out), (std::vector<u8>{0}));
  rig.frame();
  EXPECT_TRUE(sounds_of(rig.out).empty());
}

// ---- the phone page

constexpr ui::Vec2 PHONE_SCREEN{914, 411};

// The HUD's touch research page over a phone-sized screen, through its entry.
struct PhoneRig {
  explicit PhoneRig(ResearchStage stage) : match(research_match(stage)), hud(new_hud({}, {}, false)) {
    hud.touch_scale = 1.0f;
  }

  ui::Context ctx;
  sim::Match match;
  Hud hud;
  std::optional<u16> realm = INPUT_REALM;
  HudActions out;  // the last frame's
  std::vector<ui::WidgetReport> widgets;
  f64 time = 10;
  bool closed = false;

  ResearchScreenState& state() { return hud.research; }
  void frame(std::vector<ui::Event> events = {}) {
    ui::RawInput in;
    in.screen_size_px = PHONE_SCREEN;
    in.time = time;
    in.events = std::move(events);
    out.clear();
    HudInput input;
    input.match = &match;
    input.local_realm = realm;
    const ui::FullOutput full = ctx.run(std::move(in), [&](ui::Context& c) { closed = phone_research_page(c, hud, input, out); });
    widgets = full.platform_output.widgets;
    time += 1.0 / 60.0;
  }
  HudActions tap(ui::Pos2 p) {
    frame({ui::event::PointerMoved{p}});
    HudActions all;
    frame({ui::event::PointerButton{p, ui::PointerButton::Primary, true, {}}});
    all.insert(all.end(), out.begin(), out.end());
    frame({ui::event::PointerButton{p, ui::PointerButton::Primary, false, {}}});
    all.insert(all.end(), out.begin(), out.end());
    frame({ui::event::PointerGone{}});
    return all;
  }
  std::optional<ui::WidgetReport> widget(ui::Id id) const {
    for (const ui::WidgetReport& w : widgets)
      if (w.id == id) return w;
    return std::nullopt;
  }
  std::optional<ui::WidgetReport> labelled(std::string_view text) const {
    for (const ui::WidgetReport& w : widgets)
      if (w.info.label == text) return w;
    return std::nullopt;
  }
};

TEST(PhoneResearchLayout, TheBoardScalesBetweenItsBoundsAndStaysCentred) {
  struct Case {
    std::string_view name;
    ui::Rect content;
    f32 c, s;
  };
  const Case cases[] = {
      {"a landscape phone", {{0, 0}, {914, 411}}, 1, 1},
      {"the height decides", {{0, 0}, {2000, 411}}, 1, 1},
      {"at a UI scale of 2", {{0, 0}, {914, 411}}, 2, (914.0f - 96) / 866},
      {"a tiny page", {{0, 0}, {100, 60}}, 1, 0.4f},
      {"a huge page", {{0, 0}, {4000, 3000}}, 1, 2},
  };
  for (const Case& c : cases) {
    const PhoneResearchLayout l = phone_research_layout(c.content, c.c);
    EXPECT_FLOAT_EQ(l.s, c.s) << c.name;
    EXPECT_NEAR(l.board.center().x, c.content.center().x, 1e-3f) << c.name;
    EXPECT_NEAR(l.board.center().y, c.content.center().y, 1e-3f) << c.name;
    EXPECT_NEAR(l.board.width(), 866 * c.s, 1e-3f) << c.name;
    EXPECT_NEAR(l.close.min.x, l.board.min.x + 822 * c.s, 1e-3f) << c.name;
    EXPECT_NEAR(l.side.min.x, l.board.min.x + 576 * c.s, 1e-3f) << c.name;
    EXPECT_NEAR(l.tiles[7].min.x, l.board.min.x + 500 * c.s, 1e-3f) << c.name;
    EXPECT_NEAR(l.tiles[7].max.y, l.board.max.y, 1e-3f) << c.name;
  }
  const PhoneResearchLayout l = phone_research_layout({{0, 0}, {914, 411}}, 1);
  EXPECT_TRUE(phone_row_rects(l, l.s, 2, 2).empty());
  const std::vector<ui::Rect> rows = phone_row_rects(l, l.s, 1, 3);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].min, (ui::Pos2{l.side.min.x + 10, l.side.min.y + 80}));
  EXPECT_FLOAT_EQ(rows[1].min.y - rows[0].min.y, 50);
  EXPECT_FLOAT_EQ(rows[0].height(), 44);
  EXPECT_FLOAT_EQ(rows[0].width(), l.side.width() - 20);
}

TEST(PhoneResearchPage, ClosesWithoutARealmAndOnItsCloseButton) {
  PhoneRig rig({});
  rig.realm.reset();
  rig.frame();
  EXPECT_TRUE(rig.closed) << "no local realm: closed at once";
  rig.realm = INPUT_REALM;
  rig.state().selected = 2;
  rig.frame();
  EXPECT_FALSE(rig.closed);
  const std::optional<ui::WidgetReport> x = rig.widget(ui::Id::make("phone_research_x"));
  ASSERT_TRUE(x);
  rig.frame({ui::event::PointerMoved{x->rect.center()}});
  rig.frame({ui::event::PointerButton{x->rect.center(), ui::PointerButton::Primary, true, {}}});
  rig.frame({ui::event::PointerButton{x->rect.center(), ui::PointerButton::Primary, false, {}}});
  EXPECT_TRUE(rig.closed);
  EXPECT_EQ(rig.state().selected, -1) << "closing drops the focus";
}

TEST(PhoneResearchPage, ANowRowStartsOnceAndSelectsFromTheSheetBack) {
  PhoneRig rig({});
  rig.frame();
  const std::optional<ui::WidgetReport> start = rig.labelled("Start Enrichment");
  ASSERT_TRUE(start);
  EXPECT_EQ(start->id, ui::Id::make("phone_research_row").with(u64{0}));
  EXPECT_EQ(research_orders_of(rig.tap(start->rect.center())), (std::vector<std::string>{"Research 0"}));
  EXPECT_TRUE(research_orders_of(rig.tap(start->rect.center())).empty()) << "the second tap finds it pending";

  rig.state().selected = 2;
  rig.frame();
  const std::optional<ui::WidgetReport> back = rig.widget(ui::Id::make("phone_research_back"));
  ASSERT_TRUE(back);
  EXPECT_FALSE(rig.widget(ui::Id::make("phone_research_row").with(u64{0}))) << "the sheet takes the rows' place";
  rig.tap(back->rect.center());
  EXPECT_EQ(rig.state().selected, -1);
}

TEST(PhoneResearchPage, TheStopArmsThenStopsWithinFourSeconds) {
  PhoneRig rig({});
  rig.match.realm_rules[INPUT_REALM].current = 0;
  rig.state().selected = 0;
  rig.frame();
  const std::optional<ui::WidgetReport> button = rig.widget(ui::Id::make("phone_research_button"));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->info.label, "Stop and lose 100K \u00b7 100K is not given back");
  const ui::Pos2 at = button->rect.center();
  EXPECT_TRUE(research_orders_of(rig.tap(at)).empty()) << "the first tap only arms";
  EXPECT_EQ(rig.widget(ui::Id::make("phone_research_button"))->info.label, "Click again to stop it \u00b7 100K is not given back");
  rig.time += 3;
  EXPECT_EQ(research_orders_of(rig.tap(at)), (std::vector<std::string>{"Cancel 0"}));
  rig.tap(at);
  rig.time += 5;
  EXPECT_TRUE(research_orders_of(rig.tap(at)).empty()) << "5 s later the tap only arms again";
  EXPECT_EQ(rig.state().confirm, 0);
}

TEST(PhoneResearchPage, HeritageFocusAndLockedTiles) {
  // A Heritage focus goes when the realm's culture has none.
  PhoneRig rig({});
  rig.state().selected = static_cast<i8>(HERITAGE);
  rig.frame();
  EXPECT_EQ(rig.state().selected, -1);
  // A tile whose paths wait for Rocketry flashes it for 1.1 s.
  const std::optional<ui::WidgetReport> sam = rig.labelled("SAM");
  ASSERT_TRUE(sam);
  EXPECT_EQ(sam->id, ui::Id::make("phone_research_tile").with(u64{5}));
  rig.tap(sam->rect.center());
  ASSERT_TRUE(rig.state().flash);
  EXPECT_EQ(rig.state().flash->mask, 1u << static_cast<u32>(TechId::Rocketry));
  rig.time += 1.2;
  rig.frame();
  EXPECT_FALSE(rig.state().flash);
}

}  // namespace
}  // namespace wq::hud::research
