// The touch layouts' culture pager: its two card orders, the placement of the
// cards, the row's motion (drags past the ends, flings, taps, keys and the
// spring), the choice and its commit, the side panel's and bottom bar's texts
// through the host over the headless GUI at a phone's and a tablet's size, the
// rules items, and pictures of the page at rest, mid-swipe and chosen.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <cmath>
#include <string>
#include <vector>

#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/deal.h"
#include "wq_hud/cultures/face.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/help/page.h"
#include "wq_hud/front/home/body.h"
#include "wq_hud/hud.h"
#include "wq_hud/research/texts.h"
#include "wq_hud/screens/culture_host.h"
#include "wq_hud/screens/culture_pager.h"
#include "wq_hud/screens/culture_rules_items.h"
#include "wq_hud/screens/culture_rules_panel.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/testing/ui_gpu_harness.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/testing/ui_raster.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

using Order = std::vector<usize>;

TEST(CulturePagerOrders, PaintFarthestFirstAndTapNearestFirst) {
  struct Case {
    usize count;
    f32 scroll;
    Order paint;
    Order tap;
  };
  const Case cases[] = {
      {0, 0.0F, {}, {}},
      {1, 0.0F, {0}, {0}},
      {1, 2.5F, {}, {0}},  // outside the band: painted never, still first to test
      {5, 2.0F, {0, 4, 1, 3, 2}, {2, 1, 3, 0, 4}},
      {5, 2.5F, {1, 4, 2, 3}, {2, 3, 1, 4, 0}},
      {10, 0.0F, {2, 1, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {3, -0.5F, {1, 0}, {0, 1, 2}},
      {3, 2.6F, {1, 2}, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pager_paint_order(c.count, c.scroll), c.paint) << c.count << " at " << c.scroll;
    EXPECT_EQ(pager_tap_order(c.count, c.scroll), c.tap) << c.count << " at " << c.scroll;
  }
  // The band's edge: 2.2 away is out, just under it in.
  EXPECT_EQ(visible_card_indices(4, 0.8F), (Order{0, 1, 2}));
  EXPECT_EQ(visible_card_indices(4, 0.81F), (Order{0, 1, 2, 3}));
}

TEST(CulturePagerOrders, PlacementShrinksAndSpreadsAwayFromTheFront) {
  const struct {
    f32 d;
    f32 offset;
    f32 scale;
  } cases[] = {{0, 0, 1}, {1, 60, 0.8F}, {-1, -60, 0.8F}, {0.5F, 30, 0.9F}, {2, 72, 0.68F}, {-2.1F, -73.2F, 0.68F}};
  for (const auto& c : cases) {
    const PagerPlacement p = pager_card_placement(c.d, 60);
    EXPECT_NEAR(p.offset, c.offset, 1e-4) << c.d;
    EXPECT_NEAR(p.scale, c.scale, 1e-5) << c.d;
  }
}

CultureChoiceState five_cards() { return deal_cultures(NO_CARD, false, 0, false); }

// Springs with 60 frames a second until the row rests (at most 3 s).
CulturePagerOutcome run_spring(CultureChoiceState& s) {
  CulturePagerOutcome all;
  for (int i = 0; i < 180 && s.snapping; ++i) {
    CulturePagerOutcome out;
    pager_update_front(s, out);
    pager_spring(s, 1.0F / 60, out);
    if (out.settled) all.settled = out.settled;
    if (out.front_changed) all.front_changed = out.front_changed;
  }
  return all;
}

TEST(CulturePagerMotion, DragsPastTheEndsAreHeldBackAndSnapBack) {
  for (const bool at_end : {false, true}) {
    CultureChoiceState s = five_cards();
    const f32 last = static_cast<f32>(s.deal.size() - 1);
    if (at_end) pager_jump_to_card(s, 99);
    EXPECT_EQ(s.scroll, at_end ? last : 0);
    pager_drag_started(s);
    EXPECT_TRUE(s.dragging && s.snapping);
    // A finger moved 10 points toward the outside: 10 / 100 cards, at 30%.
    pager_dragged(s, at_end ? -10.0F : 10.0F, 100, 1.0F / 60);
    EXPECT_NEAR(s.scroll, at_end ? last + 0.03F : -0.03F, 1e-5);
    for (int i = 0; i < 40; ++i) pager_dragged(s, at_end ? -100.0F : 100.0F, 100, 1.0F / 60);
    EXPECT_NEAR(s.scroll, at_end ? last + 0.6F : -0.6F, 1e-5) << "never beyond 0.6 of a card";
    s.drag_velocity = 0;
    pager_drag_stopped(s);
    EXPECT_EQ(s.target, at_end ? last : 0);
    const CulturePagerOutcome out = run_spring(s);
    EXPECT_FALSE(s.snapping);
    EXPECT_EQ(s.scroll, at_end ? last : 0);
    EXPECT_FALSE(out.settled) << "back on the card it rested on";
  }
}

TEST(CulturePagerMotion, AFlingIsClampedAndMovesAtMostThreeCards) {
  const struct {
    f32 drag_velocity;
    f32 velocity;
    f32 target;
  } cases[] = {
      {40, 12, 3},    // 12 × 0.22 = 2.64 cards: the third card
      {-40, -12, 0},  // toward the first card, clamped at it
      {5, 5, 1},      // 1.1 cards ahead
      {2, 2, 0},      // 0.44: stays
  };
  for (const auto& c : cases) {
    CultureChoiceState s = five_cards();
    pager_drag_started(s);
    s.drag_velocity = c.drag_velocity;
    pager_drag_stopped(s);
    EXPECT_EQ(s.velocity, c.velocity) << c.drag_velocity;
    EXPECT_EQ(s.target, c.target) << c.drag_velocity;
    const CulturePagerOutcome out = run_spring(s);
    EXPECT_EQ(s.scroll, c.target);
    EXPECT_EQ(out.settled, c.target != 0 ? std::optional<usize>(static_cast<usize>(c.target)) : std::nullopt);
    if (c.target != 0) {
      EXPECT_EQ(out.front_changed, std::optional<usize>(static_cast<usize>(c.target)));
    }
  }
}

TEST(CulturePagerMotion, TapsSelectWithoutASettledEvent) {
  CultureChoiceState s = five_cards();
  CulturePagerOutcome out;
  // The front card at rest: selected in place.
  pager_select(s, 0, out);
  EXPECT_EQ(out.tapped, std::optional<usize>(0));
  EXPECT_FALSE(s.snapping);
  EXPECT_EQ(s.reveal[0], 0);
  // A side card: the row moves to it, quietly.
  out = {};
  pager_select(s, 2, out);
  EXPECT_TRUE(s.snapping && s.quiet);
  EXPECT_EQ(s.target, 2);
  out = run_spring(s);
  EXPECT_EQ(s.scroll, 2);
  EXPECT_EQ(s.settled_card, 2u);
  EXPECT_FALSE(out.settled);
  EXPECT_TRUE(out.front_changed);
}

TEST(CulturePagerMotion, TheSpringIsCriticallyDampedAndSubStepped) {
  CultureChoiceState s = five_cards();
  s.target = 1;
  s.snapping = true;
  CulturePagerOutcome out;
  pager_spring(s, 0, out);  // the first frame: nothing moves
  EXPECT_EQ(s.scroll, 0);
  pager_spring(s, 0.5F, out);  // only 0.1 s of it counts
  // After 0.1 s a critically damped spring with omega 18 covers 1 - (1 + 1.8) e^-1.8 of
  // the way; the semi-implicit steps run a little ahead.
  EXPECT_NEAR(s.scroll, 1 - 2.8 * std::exp(-1.8), 0.03);
  EXPECT_GT(s.velocity, 0);
  for (int i = 0; i < 50; ++i) pager_spring(s, 0.1F, out);
  EXPECT_FALSE(s.snapping);
  EXPECT_EQ(out.settled, std::optional<usize>(1));
}

TEST(CulturePagerMotion, JumpToACardPutsTheRowAtRest) {
  CultureChoiceState s = five_cards();
  s.snapping = s.dragging = s.quiet = s.from_last_choice = true;
  s.velocity = 3;
  pager_jump_to_card(s, 2);
  EXPECT_EQ(s.selected, std::optional<usize>(2));
  EXPECT_EQ(s.scroll, 2);
  EXPECT_EQ(s.target, 2);
  EXPECT_EQ(s.front_card, 2u);
  EXPECT_EQ(s.settled_card, 2u);
  EXPECT_FALSE(s.snapping || s.dragging || s.quiet || s.from_last_choice);
  EXPECT_EQ(s.highlight[2], 1.0F);
  pager_jump_to_card(s, 40);
  EXPECT_EQ(s.selected, std::optional<usize>(6));
  CultureChoiceState none;
  pager_jump_to_card(none, 3);
  EXPECT_EQ(none.selected, std::optional<usize>(0));
}

// ---- the page through the host

struct PagerSize {
  const char* name;
  ui::Vec2 screen;
  u8 layout_class;
  f32 scale;  // the touch scale
};

class CulturePagerPage : public ::testing::TestWithParam<PagerSize> {
 protected:
  void SetUp() override {
    hud_.layout_class = GetParam().layout_class;
    hud_.touch_scale = GetParam().scale;
  }
  void open(bool all = false, bool in_match = false) { hud_.culture_screen = deal_cultures(NO_CARD, !all, 0, in_match); }
  void frame(std::optional<std::string> note = std::nullopt) {
    actions_.clear();
    h_.frame_ctx([&](ui::Context& ctx) { culture_screen_host(ctx, hud_, note, actions_, 0); });
    for (const HudAction& a : actions_)
      if (const auto* s = std::get_if<hud_action::Sound>(&a)) heard_.push_back(s->kind);
  }
  // The sound kinds pushed since the last call.
  std::vector<u8> heard() { return std::exchange(heard_, {}); }
  CultureChoiceState& state() { return *hud_.culture_screen; }
  PagerLayout layout() {
    return pager_layout(ui::Rect::from_min_size({0, 0}, GetParam().screen), culture_pager_scale(hud_));
  }
  const ui::WidgetReport* widget(ui::WidgetType t, std::string_view label) const { return h_.report(t, label); }
  bool shows(std::string_view label) const {
    const auto& w = h_.last().platform_output.widgets;
    return std::any_of(w.begin(), w.end(), [&](const ui::WidgetReport& r) { return r.info.label == label; });
  }
  void tap(ui::Pos2 p) {
    h_.move(p);
    h_.press(p);
    h_.release(p);
    frame();
  }
  void settle(int frames = 90) {
    for (int i = 0; i < frames && hud_.culture_screen; ++i) frame();
  }
  template <class A>
  int count_actions() const {
    return static_cast<int>(std::count_if(actions_.begin(), actions_.end(),
                                          [](const HudAction& a) { return std::holds_alternative<A>(a); }));
  }

  ui::testing::Harness h_{GetParam().screen};
  Hud hud_ = new_hud({}, {}, true);
  HudActions actions_;
  std::vector<u8> heard_;
};

TEST_P(CulturePagerPage, BrowsingSelectingAndChoosing) {
  open();
  const std::vector<u8> cards = state().deal;  // seed 0: Switzerland, USA, Greece
  ASSERT_EQ(cards, (std::vector<u8>{3, 5, 4}));
  frame();
  settle(40);
  // Nothing selected: the introduction, a disabled "Choose", an enabled "Back".
  EXPECT_TRUE(shows("CHOOSE YOUR CULTURE"));
  EXPECT_TRUE(shows("Swipe to look through the cards."));
  EXPECT_TRUE(shows("Each has a passive, an item, a unique and a weakness."));
  EXPECT_TRUE(shows("Swipe through the cards and tap one to select it."));
  const ui::WidgetReport* choose = widget(ui::WidgetType::Button, "Choose");
  ASSERT_TRUE(choose);
  EXPECT_FALSE(choose->info.enabled);
  ASSERT_TRUE(widget(ui::WidgetType::Button, "Back"));
  EXPECT_TRUE(widget(ui::WidgetType::Button, "Back")->info.enabled);
  // A tap on the front card selects it in place and reads its rules.
  const PagerLayout l = layout();
  (void)heard();
  tap(l.centre);
  EXPECT_EQ(state().selected, std::optional<usize>(0));
  EXPECT_FALSE(state().snapping);
  EXPECT_EQ(count_actions<hud_action::Sound>(), 1);
  EXPECT_EQ(heard(), (std::vector<u8>{15})) << "a tap sounds kind 15";
  frame();
  EXPECT_TRUE(shows("Switzerland selected. Tap Choose to take it."));
  EXPECT_TRUE(shows("PASSIVE"));
  EXPECT_TRUE(shows("RESEARCH"));
  ASSERT_TRUE(widget(ui::WidgetType::Button, "Choose Switzerland"));
  EXPECT_TRUE(widget(ui::WidgetType::Button, "Choose Switzerland")->info.enabled);
  // A drag of one spacing to the left brings the second card to the front,
  // and coming to rest away from it drops the selection.
  const ui::Pos2 from = l.centre;
  h_.move(from);
  h_.press(from);
  frame();
  for (int i = 1; i <= 6; ++i) {
    h_.move({from.x - l.spacing * static_cast<f32>(i) / 6, from.y});
    frame();
  }
  EXPECT_TRUE(state().dragging);
  EXPECT_NEAR(state().scroll, 1, 0.05);
  EXPECT_GT(state().drag_velocity, 3) << "a quick swipe, released now, would fling on";
  for (int i = 0; i < 10; ++i) frame();  // held still: the drag's speed dies away
  h_.release({from.x - l.spacing, from.y});
  frame();
  settle();
  EXPECT_EQ(state().scroll, 1);
  EXPECT_EQ(state().settled_card, 1u);
  // The swipe: kind 14 as the second card came to the front, kind 6 once the row rested on it.
  const std::vector<u8> swipe = heard();
  EXPECT_NE(std::ranges::find(swipe, u8{14}), swipe.end());
  ASSERT_FALSE(swipe.empty());
  EXPECT_EQ(swipe.back(), 6);
  EXPECT_FALSE(state().selected);
  // A tap on the third card (right of the front) moves it to the front.
  tap({l.centre.x + l.spacing + 0.3F * l.card_width * 0.8F, l.centre.y});
  EXPECT_EQ(state().selected, std::optional<usize>(2));
  settle();
  EXPECT_EQ(state().scroll, 2);
  // Right on the last card does nothing; Left steps back.
  h_.key("ArrowRight");
  frame();
  EXPECT_EQ(state().target, 2);
  h_.key("ArrowLeft");
  frame();
  EXPECT_EQ(state().target, 1);
  EXPECT_EQ(state().selected, std::optional<usize>(1));
  settle();
  // Choose takes it once; 0.22 s later the match starts with it.
  frame();
  const ui::WidgetReport* take = widget(ui::WidgetType::Button, "Choose USA");
  ASSERT_TRUE(take);
  tap(take->rect.center());
  EXPECT_EQ(hud_.match_choices.culture, 5);
  EXPECT_EQ(count_actions<hud_action::SaveCulturePick>(), 1);
  EXPECT_TRUE(shows("USA taken.") || (frame(), shows("USA taken.")));
  int starts = 0;
  for (int i = 0; i < 30 && hud_.culture_screen; ++i) {
    h_.key("Enter");  // does nothing more once taken
    frame();
    starts += count_actions<hud_action::StartMatch>();
    EXPECT_EQ(count_actions<hud_action::SaveCulturePick>(), 0);
  }
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(hud_.culture_screen) << "the committed page closes";
}

TEST_P(CulturePagerPage, InsideAMatchSkipTurnsToChosenAndNeverCommits) {
  open(true, true);
  frame();
  ASSERT_TRUE(widget(ui::WidgetType::Button, "Skip"));
  EXPECT_TRUE(shows("Each has a passive, an item, a unique and a weakness; everyone sees which you take."));
  // The Random card is the seventh: step to it with the keys and take it with Enter.
  for (int i = 0; i < 6; ++i) {
    h_.key("ArrowRight");
    frame();
  }
  settle();
  EXPECT_EQ(state().selected, std::optional<usize>(6));
  frame();
  EXPECT_TRUE(shows("Random selected. Tap Choose to take it."));
  EXPECT_TRUE(widget(ui::WidgetType::Button, "Choose Random"));
  h_.key("Enter");
  frame();
  EXPECT_EQ(hud_.match_choices.culture, RANDOM_CARD);
  EXPECT_NE(hud_.culture_choice, RANDOM_CARD) << "inside a match the Random card draws one of the six";
  settle(30);
  ASSERT_TRUE(hud_.culture_screen) << "never committed by the page";
  EXPECT_FALSE(state().confirmed);
  EXPECT_TRUE(shows("Random taken."));
  const ui::WidgetReport* chosen = widget(ui::WidgetType::Button, "Chosen");
  ASSERT_TRUE(chosen);
  EXPECT_FALSE(chosen->info.enabled);
  EXPECT_EQ(count_actions<hud_action::StartMatch>(), 0);
}

TEST_P(CulturePagerPage, TheNoteShortensTheStatusToOneLine) {
  open();
  frame(std::string("Waiting for 2 players"));
  EXPECT_TRUE(shows("Swipe through the cards and tap one to select it."));
  // Without cards the page draws nothing but keeps its clocks.
  hud_.culture_screen->deal.clear();
  frame();
  ASSERT_TRUE(hud_.culture_screen);
  EXPECT_TRUE(hud_.culture_screen->last_frame_at);
  EXPECT_FALSE(shows("Choose"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CulturePagerPage,
                         ::testing::Values(PagerSize{"phone", {914, 411}, 2, 1.0F},
                                           PagerSize{"tablet", {1600, 900}, 1, 1.0F}),
                         [](const auto& size) { return std::string(size.param.name); });

// ---- the way to the page

// The culture choice on a touch layout is the pager and never the desktop
// form, on both ways to it: the set-up page's "Choose culture" and the start
// gate. A phone's two sizes and a tablet's, and the desktop as the control. No
// text of the touch page speaks of clicks.
TEST(CulturePagerRoute, TouchLayoutsNeverReachTheDesktopScreen) {
  struct Case {
    const char* name;
    ui::Vec2 screen;
    u8 layout_class;
    bool pager;
  };
  const Case cases[] = {{"phone 640x360", {640, 360}, 2, true},
                        {"phone 800x360", {800, 360}, 2, true},
                        {"tablet 1280x800", {1280, 800}, 1, true},
                        {"desktop 1280x800", {1280, 800}, 0, false}};
  for (const Case& c : cases) {
    for (const bool gate : {false, true}) {
      const std::string where = fmt::format("{}, {}", c.name, gate ? "the start gate" : "the set-up page");
      const ui::CellScope<bool> touch_words(ui::touch_layout_flag(), c.layout_class != 0);
      ui::testing::Harness h(c.screen);
      ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
      Hud hud = new_hud({"europe"}, {}, !gate);
      hud.layout_class = c.layout_class;
      if (c.layout_class != 0) hud.touch_scale = 1.0F;
      HudActions actions;
      sim::Match m = test_support::three_named_realms();
      m.settings.start_gate = sim::GateRules{200, 450, 30};
      m.gate = sim::GateState{.elapsed = 0, .phase = 1};
      f32 now = 10;
      std::vector<std::string> painted;  // the texts of the last frame, painted or in the widget-info log
      auto keep_texts = [&](ui::Context& ctx) {
        painted.clear();
        for (const ui::LayerId layer : ctx.graphics().layer_ids())
          for (const ui::ClippedShape& shape : ctx.graphics().list(layer))
            if (const auto* t = std::get_if<ui::TextShape>(&shape.shape)) painted.push_back(t->galley->text());
      };
      auto frame = [&] {
        if (gate) {
          HudInput in;
          in.match = &m;
          in.local_realm = 1;
          in.anim_time = now;
          h.frame_ctx([&](ui::Context& ctx) {
            actions = run_hud(ctx, hud, in);
            keep_texts(ctx);
          });
        } else {
          h.frame([&](ui::Ui& ui) {
            main_menu_body(ui, hud, now, actions);
            keep_texts(ui.ctx());
          });
        }
        now += 0.05F;
      };
      if (!gate) {
        // The Singleplayer page with cultures on: its start button reads "Choose culture".
        hud.menu_page = 1;
        hud.match_choices.cultures = true;
        frame();
        frame();
        const ui::WidgetReport* start = h.report(ui::WidgetType::Button, "Choose culture");
        ASSERT_TRUE(start) << where;
        const ui::Pos2 at = start->rect.center();
        h.move(at);
        frame();
        h.press(at);
        frame();
        h.release(at);
      }
      for (int i = 0; i < 3; ++i) frame();
      ASSERT_TRUE(hud.culture_screen) << where << ": the culture choice is open";
      std::vector<std::string> texts = painted;
      for (const ui::WidgetReport& w : h.last().platform_output.widgets) texts.push_back(w.info.label);
      auto shows = [&](std::string_view text) { return std::ranges::find(texts, text) != texts.end(); };
      EXPECT_EQ(shows("Swipe through the cards and tap one to select it."), c.pager) << where;
      EXPECT_EQ(std::ranges::any_of(texts, [](const std::string& t) { return t.starts_with("Click a card"); }), !c.pager)
          << where;
      if (!c.pager) continue;
      for (const std::string& t : texts) {
        EXPECT_EQ(t.find("Click"), std::string::npos) << where << ": " << t;
        EXPECT_EQ(t.find("click"), std::string::npos) << where << ": " << t;
      }
    }
  }
}

// ---- the rules items

TEST(CultureRuleItems, TheResearchItemSaysWhatIsKnownAndWhatIsNeeded) {
  const std::vector<CultureInfoRow> random = phone_culture_rules(RANDOM_CARD);
  ASSERT_EQ(random.size(), 5u);
  EXPECT_EQ(random[4].label, "RESEARCH");
  EXPECT_EQ(random[4].text, "Its culture's own project comes with it.");
  EXPECT_EQ(research::culture_project_line(RANDOM_CARD), "Its culture's own project comes with it.");
  for (u8 c = 1; c <= 6; ++c) {
    const std::vector<CultureInfoRow> items = phone_culture_rules(c);
    ASSERT_EQ(items.size(), 5u) << int{c};
    const std::vector<std::string_view> titles{"PASSIVE", "ITEM", "UNIQUE", "WEAKNESS", "RESEARCH"};
    for (usize i = 0; i < 5; ++i) EXPECT_EQ(items[i].label, titles[i]);
    const std::string& body = items[4].text;
    const std::string project = research::culture_project_text(c);
    EXPECT_NE(body.find(project.substr(0, project.find(':'))), std::string::npos) << body;
    const sim::CultureCard* card = sim::culture_by_id(c);
    const auto kinds = sim::culture_unique_kinds(*card);
    const bool both = kinds[0] < 254 && kinds[1] != 254 && kinds[1] != 255;
    // Only a culture with two free projects gets the stacked "known from the start" line.
    EXPECT_EQ(body.find("\nknown from the start") != std::string::npos, both) << body;
  }
  // The long name and the description with a small first letter.
  EXPECT_EQ(research::culture_project_text(1).rfind("Pharaoh's Works: every city level adds", 0), 0u)
      << research::culture_project_text(1);
}

// The culture pages of "How to play" list the rules the way the layout does:
// with touch, the pager's list, whose research item says what the culture
// knows from the start; on the desktop, the card's own rows.
TEST(CultureRuleItems, TheTouchHelpPageListsThePagersRules) {
  for (const bool touch : {false, true}) {
    ui::testing::Harness h({600, 2000});
    if (touch) ui::set_ui_metrics(h.ctx(), ui::UiMetrics::touch(1));
    h.frame([&](ui::Ui& ui) { culture_help_page(ui, 4, std::nullopt); });
    const std::string pager = phone_culture_rules(4)[4].text;
    const std::string card = culture_item_text(4)[4].text;
    ASSERT_NE(pager, card);
    EXPECT_EQ(h.report(ui::WidgetType::Label, pager) != nullptr, touch) << pager;
    EXPECT_EQ(h.report(ui::WidgetType::Label, card) != nullptr, !touch) << card;
  }
}

// The item's title row: one disc a charge the culture starts with, one ring a
// charge still to come, then "{} of {}"; the Random card shows none.
TEST(CultureRuleItems, TheItemRowShowsTheCardFacesCharges) {
  ui::testing::Harness h({400, 300});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const ui::Color32 tint = ui::Color32::from_rgb(200, 100, 50);
  for (const u8 culture : {u8{1}, u8{2}, u8{3}, u8{4}, u8{5}, u8{6}, RANDOM_CARD}) {
    const std::vector<CultureInfoRow> items = phone_culture_rules(culture);
    ASSERT_EQ(items[1].label, "ITEM");
    usize discs = 0, rings = 0;
    std::vector<std::string> texts;
    h.frame_ctx([&](ui::Context& ctx) {
      const ui::LayerId layer{ui::Order::Middle, ui::Id::make("rules")};
      ui::Ui ui(ctx, layer, ui::Id::make("rules"), ctx.screen_rect());
      paint_culture_rule(ui, culture, items[1], 1, tint);
      for (const ui::ClippedShape& s : ctx.graphics().list(layer)) {
        if (const auto* c = std::get_if<ui::CircleShape>(&s.shape)) {
          // The dots are 3.6 across at scale 1, the rings 0.6 less; the item glyph's ring is larger.
          if (c->fill == tint && std::abs(c->radius - 3.6F) < 1e-3F) ++discs;
          else if (c->stroke.width > 0 && std::abs(c->radius - 3.0F) < 1e-3F) ++rings;
        } else if (const auto* text = std::get_if<ui::TextShape>(&s.shape)) {
          texts.push_back(text->galley->text());
        }
      }
    });
    const CardFaceTexts face = card_face_texts(culture);
    const usize filled = std::min(face.start_charges, face.max_charges);
    EXPECT_EQ(discs, face.is_culture ? filled : 0u) << int{culture};
    EXPECT_EQ(rings, face.is_culture ? face.max_charges - filled : 0u) << int{culture};
    const std::string count = fmt::format("{} of {}", face.start_charges, face.max_charges);
    EXPECT_EQ(std::ranges::count(texts, count), face.is_culture && face.max_charges > 0 ? 1 : 0) << int{culture};
  }
}


// The cards beside the front are smaller: on a phone their name, tag line and
// motto would run into the item box. Every card's lines stay above its box
// (what does not fit gives way), at rest and with a later card in front, on
// the narrow phones and a wider one.
TEST(CulturePagerCards, NoCardsLinesRunIntoItsItemBox) {
  struct Case {
    const char* name;
    ui::Vec2 screen;
    usize front;
  };
  const Case cases[] = {{"640x360 at rest", {640, 360}, 0},    {"640x360, the third in front", {640, 360}, 2},
                        {"800x360 at rest", {800, 360}, 0},    {"800x360, the fourth in front", {800, 360}, 3},
                        {"914x411 at rest", {914, 411}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ui::CellScope<bool> touch_words(ui::touch_layout_flag(), true);
    ui::testing::Harness h(c.screen);
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    Hud hud = new_hud({}, {}, true);
    hud.layout_class = 2;
    hud.touch_scale = 1.0F;
    hud.culture_screen = deal_cultures(NO_CARD, false, 0, false);
    if (c.front > 0) pager_jump_to_card(*hud.culture_screen, c.front);
    HudActions actions;
    std::vector<std::string> lines;  // a card's tag line and motto
    for (u8 culture = 1; culture <= 6; ++culture) {
      lines.push_back(std::string(sim::culture_by_id(culture)->tagline));
      lines.push_back(culture_card_caption(culture).second);
    }
    usize boxes = 0;
    for (int i = 0; i < 60; ++i) {
      h.frame_ctx([&](ui::Context& ctx) {
        culture_screen_host(ctx, hud, std::nullopt, actions, 0);
        if (i < 59) return;
        // The shapes of a card follow one another: its lines, then its "ITEM".
        for (const ui::LayerId layer : ctx.graphics().layer_ids()) {
          f32 lowest = -1e9F;
          std::string last;
          for (const ui::ClippedShape& shape : ctx.graphics().list(layer)) {
            const auto* t = std::get_if<ui::TextShape>(&shape.shape);
            if (!t) continue;
            const std::string text = t->galley->text();
            if (std::ranges::find(lines, text) != lines.end()) {
              lowest = std::max(lowest, t->pos.y + t->galley->size().y);
              last = text;
            } else if (text == "ITEM") {
              ++boxes;
              EXPECT_LT(lowest, t->pos.y - 4) << "\"" << last << "\" runs into the box";
              lowest = -1e9F;
            }
          }
        }
      });
    }
    EXPECT_GE(boxes, 3u) << "the front card and its neighbours";
  }
}

// ---- pictures

TEST(CulturePagerPictures, AtRestMidSwipeAndChosen) {
  const ui::Vec2 screen{914, 411};
  ui::HeadlessRunner runner(screen, 1);
  ui::testing::Canvas canvas(ui::testing::Backend::Software, runner);
  Hud hud = new_hud({}, {}, true);
  hud.layout_class = 2;
  hud.touch_scale = 1.0F;
  hud.culture_screen = deal_cultures(NO_CARD, false, 0, false);
  HudActions actions;
  auto frame = [&] { return canvas.run([&](ui::Context& ctx) { culture_screen_host(ctx, hud, std::nullopt, actions, 0); }); };
  for (int i = 0; i < 60; ++i) frame();
  const PagerLayout l = pager_layout(ui::Rect::from_min_size({0, 0}, screen), 1.0F);
  auto pixel = [](const ui::testing::Image& img, ui::Pos2 p) { return img.at(static_cast<int>(p.x), static_cast<int>(p.y)); };
  const std::string dir = std::string(WQ_BUILD_DIR) + "/culture_pager_";
  ui::testing::Image rest = canvas.picture();
  ASSERT_TRUE(ui::testing::write_png(rest, dir + "rest.png"));
  // The bottom bar is the dark panel colour; the front card is lit above the column's edge.
  EXPECT_EQ(pixel(rest, {l.offered.center().x, l.bottom_bar.max.y - 2}), ui::Color32::from_rgb(16, 20, 32));
  // Mid-swipe: the finger held half a spacing to the left.
  runner.push_event(ui::event::PointerMoved{l.centre});
  runner.push_event(ui::event::PointerButton{l.centre, ui::PointerButton::Primary, true, {}});
  frame();
  for (int i = 1; i <= 4; ++i) {
    runner.push_event(ui::event::PointerMoved{{l.centre.x - l.spacing * 0.5F * static_cast<f32>(i) / 4, l.centre.y}});
    frame();
  }
  ASSERT_TRUE(hud.culture_screen);
  EXPECT_NEAR(hud.culture_screen->scroll, 0.5, 0.05);
  ASSERT_TRUE(ui::testing::write_png(canvas.picture(), dir + "mid_swipe.png"));
  runner.push_event(ui::event::PointerButton{{l.centre.x - l.spacing * 0.5F, l.centre.y}, ui::PointerButton::Primary, false, {}});
  for (int i = 0; i < 60; ++i) frame();
  // Chosen: the front card tapped, then Enter.
  runner.push_event(ui::event::PointerMoved{l.centre});
  runner.push_event(ui::event::PointerButton{l.centre, ui::PointerButton::Primary, true, {}});
  frame();
  runner.push_event(ui::event::PointerButton{l.centre, ui::PointerButton::Primary, false, {}});
  frame();
  runner.push_key("Enter", true);
  frame();
  runner.push_key("Enter", false);
  for (int i = 0; i < 8; ++i) frame();
  ASSERT_TRUE(hud.culture_screen);
  ASSERT_TRUE(hud.culture_screen->chosen);
  ui::testing::Image chosen = canvas.picture();
  ASSERT_TRUE(ui::testing::write_png(chosen, dir + "chosen.png"));
  // The taken card lifts: its border at the card's top is lit in the tint.
  EXPECT_NE(pixel(chosen, {l.centre.x, l.centre.y}), pixel(rest, {l.centre.x, l.centre.y}));
}

}  // namespace
}  // namespace wq::hud
