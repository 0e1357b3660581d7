// The path choice overlay through the headless GUI: the texts it paints and
// reports for each building kind and realm, what presses, holds, clicks and Esc
// do to it, the order it sends, its sounds, and how it closes offline and online.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/path_choice_record.h"
#include "wq_hud/paths/driver.h"
#include "wq_hud/paths/layout.h"
#include "wq_hud/paths/overlay.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/picks/picks.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/input.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::paths {
namespace {

using sim::PickKind;
using sim::TechId;
using sim::UnitKind;

constexpr u16 REALM = 1;
constexpr f64 STEP = 1.0 / 60.0;

// Realm 1 of the three realms knows every project that opens a building's paths.
sim::Match opened_match() {
  sim::Match m = test_support::three_realms_in_a_row();
  for (TechId t : {TechId::Engineering, TechId::Rocketry, TechId::Aviation, TechId::Enrichment, TechId::Logistics})
    sim::testing::grant(m, REALM, t);
  return m;
}

struct OverlayRig {
  explicit OverlayRig(sim::Match m, ui::Vec2 size = {1280, 720}) : match(std::move(m)), screen(size) {}

  ui::Context ctx;
  sim::Match match;
  ui::Vec2 screen;
  std::optional<ChoiceOverlay> overlay;
  HudActions out;  // every action since the last `take`
  std::vector<ui::WidgetReport> widgets;
  std::vector<std::string> texts;
  f64 time = 10;

  void open(UnitKind kind) { overlay = new_choice_overlay(match, REALM, static_cast<u8>(kind)); }
  ChoiceLayout layout() const { return choice_layout(ui::Rect{{0, 0}, {screen.x, screen.y}}, false, 0); }

  void frame(std::vector<ui::Event> events = {}) {
    ui::RawInput in;
    in.screen_size_px = screen;
    in.time = time;
    in.events = std::move(events);
    texts.clear();
    const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("choice_stage")};
    const ui::FullOutput full = ctx.run(std::move(in), [&](ui::Context& c) {
      run_choice_overlay(c, overlay, match, REALM, false, 0, out);
      for (const auto& clipped : c.graphics().list(layer))
        if (const auto* t = std::get_if<ui::TextShape>(&clipped.shape)) texts.push_back(t->galley->text());
    });
    widgets = full.platform_output.widgets;
    time += STEP;
  }
  // Frames without input for `seconds`.
  void wait(f64 seconds) {
    const f64 until = time + seconds;
    while (time < until) frame();
  }
  void move(ui::Pos2 p) { frame({ui::event::PointerMoved{p}}); }
  void press(ui::Pos2 p) { frame({ui::event::PointerMoved{p}, ui::event::PointerButton{p, ui::PointerButton::Primary, true, {}}}); }
  void release(ui::Pos2 p) { frame({ui::event::PointerButton{p, ui::PointerButton::Primary, false, {}}}); }
  void click(ui::Pos2 p) {
    move(p);
    press(p);
    release(p);
  }
  void key(const char* name) {
    frame({ui::event::Key{ui::Key{name}, true, false, {}}});
    frame({ui::event::Key{ui::Key{name}, false, false, {}}});
  }
  ui::Pos2 card(usize i) const { return layout().slots[i].center(); }
  ui::Pos2 bar() const { return layout().hold_bar.center(); }
  // Deals the cards and chooses card i.
  void choose(usize i) {
    wait(0.5);
    click(card(i));
  }
  // Holds the bar until the order leaves.
  void hold_to_send() {
    press(bar());
    for (int n = 0; n < 60 && !overlay->pending; ++n) frame();
    release(bar());
  }

  std::string label_of(std::string_view id) const {
    for (const ui::WidgetReport& w : widgets)
      if (w.id == ui::Id::make(id)) return w.info.label;
    return {};
  }
  bool painted(std::string_view text) const { return std::ranges::find(texts, text) != texts.end(); }
  std::vector<std::string> card_names() const {
    std::vector<std::string> names;
    for (usize i = 0; i < 3; ++i)
      for (const ui::WidgetReport& w : widgets)
        if (w.id == ui::Id::make("card_info").with(static_cast<u64>(i))) names.push_back(w.info.label);
    return names;
  }
  std::vector<sim::PickKind> orders() const {
    std::vector<sim::PickKind> picks;
    for (const HudAction& a : out)
      if (const auto* o = std::get_if<hud_action::Order>(&a))
        if (const auto* c = o->action.template get_if<sim::actions::ChooseUpgrade>()) picks.push_back(c->pick);
    return picks;
  }
  std::vector<std::pair<u8, u8>> sounds() const {
    std::vector<std::pair<u8, u8>> s;
    for (const HudAction& a : out)
      if (const auto* sound = std::get_if<hud_action::Sound>(&a)) s.emplace_back(sound->kind, sound->argument);
    return s;
  }
};

ChoiceOverlay& rec(OverlayRig& rig) { return *rig.overlay; }

// The HUD's step draws the overlay at the layout's text size: the touch layouts
// at the touch scale (a fifth larger on the wide one, at least 0.01), the others
// as the overlay draws alone, and the scale is back at 0 afterwards.
TEST(PathChoiceOverlay, TheTouchLayoutsDrawItAtTheTouchTextScale) {
  const sim::Match match = opened_match();
  // The font sizes of one frame's texts on the overlay's layer.
  auto sizes = [&](const std::function<void(ui::Context&)>& draw) {
    ui::Context ctx;
    ui::RawInput in;
    in.screen_size_px = {1280, 720};
    in.time = 10;
    std::vector<f32> out;
    const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("choice_stage")};
    (void)ctx.run(std::move(in), [&](ui::Context& c) {
      draw(c);
      for (const auto& clipped : c.graphics().list(layer))
        if (const auto* t = std::get_if<ui::TextShape>(&clipped.shape))
          for (const ui::LayoutSection& section : t->galley->job->sections) out.push_back(section.format.font_id.size);
    });
    return out;
  };
  struct Case {
    u8 layout;
    std::optional<f32> touch_scale;
    f32 text_scale;  // the scale the overlay is drawn under
  };
  const Case cases[] = {
      {0, std::nullopt, 0}, {0, 2.0f, 0}, {1, 2.0f, 2.4f}, {2, 2.0f, 2.0f}, {2, std::nullopt, 1.0f}, {1, 0.001f, 0.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "layout " << int{c.layout} << ", touch scale " << c.touch_scale.value_or(0));
    Hud hud = new_hud({}, {}, false);
    hud.layout_class = c.layout;
    hud.touch_scale = c.touch_scale;
    hud.path_chooser = Hud::PathChooser{static_cast<u8>(UnitKind::City)};
    HudInput input;
    input.match = &match;
    input.local_realm = REALM;
    HudActions actions;
    const std::vector<f32> got = sizes([&](ui::Context& ctx) { path_choice_stage(ctx, hud, input, actions); });
    EXPECT_EQ(ui::ui_text_scale(), 0.0f) << "put back";
    const bool phone = c.layout == 1 || c.layout == 2;
    std::optional<ChoiceOverlay> alone = new_choice_overlay(match, REALM, static_cast<u8>(UnitKind::City));
    const std::vector<f32> want = sizes([&](ui::Context& ctx) {
      const ui::CellScope<f32> scale(ui::ui_text_scale(), c.text_scale);
      run_choice_overlay(ctx, alone, match, REALM, phone, phone ? c.touch_scale.value_or(1.0f) : 0.0f, actions);
    });
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got, want);
  }
}

TEST(PathChoiceOverlay, EachKindShowsItsTitleStateLineAndThreeCards) {
  struct Case {
    UnitKind kind;
    std::string title;
    std::vector<std::string> cards;
  };
  const std::vector<Case> cases{
      {UnitKind::City, "City", {"Garrison", "Exchange", "Shelter"}},
      {UnitKind::Port, "Port", {"Free Port", "Harbour Battery", "Naval Yard"}},
      {UnitKind::DefensePost, "Defense Post", {"Bastion", "Battery", "Scorched Earth"}},
      {UnitKind::MissileSilo, "Silo", {"Ready Rounds", "Hardened Silo", "Deep Magazine"}},
      {UnitKind::SamLauncher, "SAM", {"Radar Array", "Flak Nest", "Autoloader"}},
      {UnitKind::Factory, "Factory", {"Freight Hub", "Arms Works", "Foundry"}},
      {UnitKind::Airport, "Airport", {"Hardened Hangars", "Forward Strip", "Airlift"}},
      {UnitKind::Laboratory, "Lab", {"Observatory", "Think Tank", "Salvage Yard"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    OverlayRig rig(opened_match());
    rig.open(c.kind);
    rig.wait(0.6);
    EXPECT_EQ(rig.label_of("choice_backdrop"), c.title);
    EXPECT_EQ(rig.card_names(), c.cards);
    EXPECT_TRUE(rig.painted(fmt::format("One path for every {}. Free, for the whole match.", c.title)));
    EXPECT_EQ(rig.label_of("not_now"), "Not now");
    EXPECT_EQ(rig.label_of("hold_info"), "") << "no bar before a card is chosen";
  }
}

// The card words a realm reads, by culture and research.
TEST(PathChoiceOverlay, CardWordsFollowTheRealmsCultureAndResearch) {
  struct Case {
    std::string name;
    sim::Culture culture;
    bool fortified;
    UnitKind kind;
    std::vector<std::string> painted;
  };
  const std::vector<Case> cases{
      {"no culture", sim::Culture::None, false, UnitKind::DefensePost,
       {"x7 harder to take", "x5  \u2192  x7", "Blast when taken", "Guns shoot attacks"}},
      {"no culture, Fortification", sim::Culture::None, true, UnitKind::DefensePost,
       {"x8 harder to take", "x5  \u2192  x8", "0%  \u2192  0.75%", "Blast when an enemy takes a post"}},
      {"Poland", sim::Culture::Poland, false, UnitKind::DefensePost, {"x4 harder to take", "x3  \u2192  x4"}},
      {"Poland, Fortification", sim::Culture::Poland, true, UnitKind::DefensePost, {"x4.5 harder to take", "x3  \u2192  x4.5"}},
      {"North Korea", sim::Culture::NorthKorea, false, UnitKind::DefensePost, {"x7 harder, blast when taken"}},
      {"North Korea, Fortification", sim::Culture::NorthKorea, true, UnitKind::DefensePost, {"x8 harder, blast when taken"}},
      {"USA", sim::Culture::Usa, false, UnitKind::Airport, {"One bomb \u00B7 rebuild x4", "x1  \u2192  x1.75"}},
      {"Egypt", sim::Culture::Egypt, false, UnitKind::Airport, {"Airport takes one bomb", "x1.75 air support"}},
      {"Switzerland", sim::Culture::Switzerland, false, UnitKind::City, {"Bigger troop cap", "x1  \u2192  x1.2"}},
      {"Egypt's culture line", sim::Culture::Egypt, false, UnitKind::City,
       {"Research Pharaoh's Works: a city level 275K \u2192 302K"}},
      {"Poland's camp line", sim::Culture::Poland, true, UnitKind::DefensePost, {"Camp 20% \u2192 30% \u00B7 Mark II"}},
      {"Greece", sim::Culture::Greece, false, UnitKind::Port, {"More trade ships", "Cheaper warships"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Match m = opened_match();
    m.settings.cultures = true;
    if (c.culture != sim::Culture::None) sim::set_realm_culture(m, REALM, c.culture);
    if (c.fortified) sim::testing::grant(m, REALM, TechId::Fortification);
    OverlayRig rig(std::move(m));
    rig.open(c.kind);
    rig.wait(0.6);
    for (const std::string& text : c.painted) EXPECT_TRUE(rig.painted(text)) << text;
  }
}

TEST(PathChoiceOverlay, CityCardsSayWhereThePathApplies) {
  struct Case {
    u32 cities;
    std::string footer;
  };
  const std::vector<Case> cases{{0, "On every City you build"},
                                {1, "On your City now, and each new one"},
                                {3, "On your 3 Cities now, and each new one"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cities);
    sim::Match m = opened_match();
    for (u32 i = 0; i < c.cities; ++i) sim::testing::put_structure(m, REALM, UnitKind::City, 10 * 300 + 10 + 10 * i);
    OverlayRig rig(std::move(m));
    rig.open(UnitKind::City);
    rig.wait(0.6);
    EXPECT_EQ(std::ranges::count(rig.texts, c.footer), 3);
  }
}

TEST(PathChoiceOverlay, ALockedCardOffersToReserveItsPath) {
  OverlayRig rig(opened_match());
  rig.open(UnitKind::Airport);
  rig.wait(0.6);
  EXPECT_TRUE(rig.painted("Needs Jet Age. Hold to reserve it now, or choose later."));
  EXPECT_EQ(std::ranges::count(rig.texts, std::string("On every Airport you build")), 2) << "the two open cards";
  rig.click(rig.card(2));
  rig.frame();
  EXPECT_EQ(rig.label_of("hold_info"), "Hold to reserve Airlift");
  rig.click(rig.card(1));
  rig.frame();
  EXPECT_EQ(rig.label_of("hold_info"), "Hold to lock in Forward Strip");
}

TEST(PathChoiceOverlay, TheStampNamesTheKindAndAnyResearchStillAhead) {
  struct Case {
    UnitKind kind;
    usize card;
    std::string stamp;
    PickKind pick;
  };
  const std::vector<Case> cases{
      {UnitKind::City, 1, "FOR EVERY / City", PickKind::Exchange},
      {UnitKind::Airport, 2, "FOR EVERY / Airport / AFTER Jet Age", PickKind::Airlift},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    OverlayRig rig(opened_match());
    rig.open(c.kind);
    rig.choose(c.card);
    rig.out.clear();
    rig.hold_to_send();
    EXPECT_EQ(rig.orders(), std::vector<PickKind>{c.pick});
    rig.wait(0.1);
    EXPECT_EQ(rig.label_of("choice_stamp"), c.stamp);
    EXPECT_EQ(rig.label_of("hold_info"), "") << "no bar once the order left";
    EXPECT_EQ(rig.label_of("not_now"), "") << "no link once the order left";
  }
}

TEST(PathChoiceOverlay, ARefusedChoiceShowsTheRefusalInRedAndEmptiesTheBar) {
  sim::Match m = test_support::three_realms_in_a_row();  // no project known: the City paths are shut
  OverlayRig rig(std::move(m));
  rig.open(UnitKind::City);
  rig.choose(0);
  rig.out.clear();
  rig.press(rig.bar());
  rig.wait(0.6);
  EXPECT_TRUE(rig.orders().empty());
  EXPECT_EQ(rig.label_of("choice_message"), "Needs Engineering");
  EXPECT_EQ(rec(rig).selected, std::optional<u8>{0}) << "the card stays chosen";
  EXPECT_FLOAT_EQ(hold_progress(rec(rig), rig.time), 0) << "the latch keeps the held button from refilling it";
  const std::vector<std::pair<u8, u8>> sounds = rig.sounds();
  EXPECT_NE(std::ranges::find(sounds, std::pair<u8, u8>{8, 0}), sounds.end()) << "the refusal's sound";
}

TEST(PathChoiceOverlay, AFixedPathShowsItsStampAndOnlyClose) {
  sim::Match m = opened_match();
  ASSERT_FALSE(sim::apply_choose_upgrade(m, REALM, PickKind::Exchange));
  OverlayRig rig(std::move(m));
  rig.open(UnitKind::City);
  rig.wait(0.2);
  EXPECT_EQ(rig.label_of("choice_stamp"), "") << "the stamp lands 0.38 s after opening";
  rig.wait(0.3);
  EXPECT_EQ(rig.label_of("choice_stamp"), "FOR EVERY / City");
  EXPECT_TRUE(rig.painted("Exchange for every City. The other two are closed."));
  EXPECT_EQ(rig.label_of("not_now"), "Close");
  EXPECT_TRUE(rig.painted("Closed"));
  rig.click(rig.card(0));
  EXPECT_FALSE(rec(rig).selected) << "a fixed path takes no choice";
}

// The passed-over cards of a fixed path are closed strips at their slots' foot
// from the first frame; only the fixed card rises in.
TEST(PathChoiceOverlay, AFixedPathsOtherCardsAreStripsFromTheStart) {
  sim::Match m = opened_match();
  ASSERT_FALSE(sim::apply_choose_upgrade(m, REALM, PickKind::Exchange));
  OverlayRig rig(std::move(m));
  rig.open(UnitKind::City);
  rig.frame();
  rig.frame();
  const ChoiceLayout l = rig.layout();
  std::vector<ui::Rect> hits;
  for (usize i = 0; i < 3; ++i)
    for (const ui::WidgetReport& w : rig.widgets)
      if (w.id == ui::Id::make("card_info").with(static_cast<u64>(i))) hits.push_back(w.rect);
  ASSERT_EQ(hits.size(), 3u);
  usize strips = 0, risen = 0;
  for (usize i = 0; i < 3; ++i) {
    if (hits[i].max.y == l.slots[i].max.y) ++strips;
    else if (hits[i].max.y > l.slots[i].max.y) ++risen;
  }
  EXPECT_EQ(strips, 2u) << "the two closed cards sit in their slots";
  EXPECT_EQ(risen, 1u) << "the fixed card still rises from below";
}

// ---- input

TEST(PathChoiceOverlay, APressBesideTheBarDraggedOntoItDoesNotFillIt) {
  OverlayRig rig(opened_match());
  rig.open(UnitKind::City);
  rig.choose(1);
  const ChoiceLayout l = rig.layout();
  const ui::Pos2 beside{l.hold_bar.min.x - 30, l.hold_bar.center().y};
  rig.press(beside);
  rig.move(rig.bar());
  rig.wait(0.3);
  EXPECT_FLOAT_EQ(hold_progress(rec(rig), rig.time), 0);
  EXPECT_TRUE(rec(rig).press_latch);
  rig.release(rig.bar());
  rig.press(rig.bar());
  rig.wait(0.2);
  EXPECT_GT(hold_progress(rec(rig), rig.time), 0.3f) << "after a release a press on the bar fills it";
}

TEST(PathChoiceOverlay, ASecondClickOnTheChosenCardFillsTheBarAlone) {
  OverlayRig rig(opened_match());
  rig.open(UnitKind::City);
  rig.choose(2);
  rig.out.clear();
  rig.click(rig.card(2));
  EXPECT_TRUE(rec(rig).sticky_hold);
  rig.wait(0.6);
  EXPECT_EQ(rig.orders(), std::vector<PickKind>{PickKind::Shelter});
}

TEST(PathChoiceOverlay, AReleasedBarEmptiesAtTwoASecondAndRefillsFromThere) {
  OverlayRig rig(opened_match());
  rig.open(UnitKind::City);
  rig.choose(0);
  rig.press(rig.bar());
  const f64 start = rec(rig).hold.since;
  while (rig.time < start + 0.3) rig.frame();
  rig.release(rig.bar());
  const ChoiceHold at_release = rec(rig).hold;
  EXPECT_FALSE(at_release.holding);
  EXPECT_NEAR(at_release.progress, 0.6, 0.04);
  EXPECT_NEAR(hold_progress(rec(rig), at_release.since + 0.1), at_release.progress - 0.2, 1e-4);
  rig.wait(0.1);
  const f32 left = hold_progress(rec(rig), rig.time);
  rig.press(rig.bar());
  EXPECT_NEAR(rec(rig).hold.progress, left, 0.05) << "pressing again goes on from the bar's value";
  EXPECT_TRUE(rec(rig).hold.holding);
}

TEST(PathChoiceOverlay, EscClosesTheOverlayOnlyWithoutAPendingChoice) {
  {
    OverlayRig rig(opened_match());
    rig.open(UnitKind::City);
    rig.wait(0.3);
    rig.out.clear();
    rig.key(ui::keys::ESCAPE);
    EXPECT_EQ(std::ranges::count(rig.sounds(), std::pair<u8, u8>{10, 0}), 1);
    rig.wait(0.15);
    EXPECT_FALSE(rig.overlay);
  }
  {
    OverlayRig rig(opened_match());
    rig.open(UnitKind::City);
    rig.choose(0);
    rig.hold_to_send();
    const f64 sent = *rec(rig).pending;
    rig.key(ui::keys::ESCAPE);
    EXPECT_FALSE(rec(rig).closing) << "Esc does nothing while the choice is pending";
    while (rig.overlay && !rec(rig).closing) rig.frame();
    ASSERT_TRUE(rig.overlay);
    EXPECT_NEAR(*rec(rig).closing, sent + 0.4, 1e-9) << "it closes after the choice, as ever";
  }
}

TEST(PathChoiceOverlay, AClickOnTheBackdropActsAsNotNow) {
  OverlayRig rig(opened_match());
  rig.open(UnitKind::City);
  rig.wait(0.5);
  rig.click({20, 20});
  EXPECT_TRUE(rec(rig).dismiss);
  rig.wait(0.15);
  EXPECT_FALSE(rig.overlay);
  EXPECT_TRUE(rig.orders().empty());
}

TEST(PathChoiceOverlay, OfflineItClosesFourTenthsAfterTheChoiceInAnotherTwelveHundredths) {
  OverlayRig rig(opened_match());
  rig.open(UnitKind::City);
  rig.choose(1);
  rig.hold_to_send();
  const f64 sent = *rec(rig).pending;
  while (rig.time < sent + 0.39) rig.frame();
  EXPECT_FALSE(rec(rig).closing);
  while (rig.time < sent + 0.41) rig.frame();
  ASSERT_TRUE(rig.overlay);
  ASSERT_TRUE(rec(rig).closing);
  while (rig.time < sent + 0.51) rig.frame();
  EXPECT_TRUE(rig.overlay) << "still sliding";
  while (rig.time < sent + 0.54) rig.frame();
  EXPECT_FALSE(rig.overlay);
}

TEST(PathChoiceOverlay, OnlineItWaitsWhileTheOrderIsInFlightThenClosesOnceApplied) {
  OverlayRig rig(opened_match());
  rig.open(UnitKind::City);
  rec(rig).online = 1;
  rig.choose(1);
  rec(rig).picks_in_flight = {static_cast<u8>(PickKind::Exchange)};
  rig.hold_to_send();
  rig.wait(2.0);
  ASSERT_TRUE(rig.overlay);
  EXPECT_FALSE(rec(rig).closing);
  EXPECT_EQ(rig.label_of("choice_stamp"), "PENDING / WAITING FOR TURN");
  // The order arrives: the match shows the path fixed.
  rec(rig).picks_in_flight.clear();
  ASSERT_FALSE(sim::apply_choose_upgrade(rig.match, REALM, PickKind::Exchange));
  rig.frame();
  const f64 applied = *rec(rig).pending;
  EXPECT_NEAR(applied, rig.time - STEP, 1e-9) << "the wait restarts when the path shows";
  rig.wait(0.3);
  EXPECT_EQ(rig.label_of("choice_stamp"), "FOR EVERY / City");
  rig.wait(0.3);
  EXPECT_FALSE(rig.overlay);
}

TEST(PathChoiceOverlay, OnlineAChoiceThatNeverArrivesComesBackWithItsMessage) {
  OverlayRig rig(opened_match());
  rig.open(UnitKind::City);
  rec(rig).online = 1;
  rig.choose(0);
  rig.hold_to_send();
  const f64 sent = *rec(rig).pending;
  while (rig.overlay && rec(rig).pending && rig.time < sent + 0.2) rig.frame();
  ASSERT_TRUE(rig.overlay);
  EXPECT_FALSE(rec(rig).pending);
  EXPECT_FALSE(rec(rig).selected) << "the lost choice leaves no card chosen";
  EXPECT_EQ(hold_progress(rec(rig), rig.time), 0.0f);
  rig.frame();
  EXPECT_EQ(rig.label_of("choice_message"), "The choice was not applied. Try again when connected.");
  EXPECT_EQ(rig.label_of("hold_info"), "") << "no bar until a card is chosen again";
  rig.choose(0);
  rig.frame();
  EXPECT_EQ(rig.label_of("hold_info"), "Hold to lock in Garrison") << "the cards can be chosen again";
  EXPECT_EQ(rig.label_of("choice_message"), "") << "choosing again clears the line";
}

TEST(PathChoiceOverlay, AKindWithoutPathsClosesOnItsFirstFrame) {
  OverlayRig rig(opened_match());
  rig.open(UnitKind::Warship);
  rig.frame();
  EXPECT_FALSE(rig.overlay);
  EXPECT_TRUE(rig.sounds().empty());
}

TEST(PathChoiceOverlay, ItsEventsBecomeInterfaceSounds) {
  OverlayRig rig(opened_match());
  rig.open(UnitKind::City);
  rig.wait(0.3);
  using S = std::vector<std::pair<u8, u8>>;
  EXPECT_EQ(rig.sounds(), (S{{9, 0}, {16, 0}, {16, 1}, {16, 2}}));
  rig.out.clear();
  rig.click(rig.card(0));
  EXPECT_EQ(rig.sounds(), (S{{0, 2}, {6, 0}})) << "the hover, then the choice";
  rig.out.clear();
  rig.hold_to_send();
  const S sent = rig.sounds();
  ASSERT_GE(sent.size(), 4u);
  EXPECT_EQ(sent[0], (std::pair<u8, u8>{12, 0}));
  EXPECT_EQ(sent[1], (std::pair<u8, u8>{17, 0}));
  const S sent_sounds{{7, 0}, {19, 0}};
  EXPECT_NE(std::search(sent.begin(), sent.end(), sent_sounds.begin(), sent_sounds.end()), sent.end());
}

}  // namespace
}  // namespace wq::hud::paths
