// The phone HUD: its layout, the one-overlay rule, the top bar's codes, the
// bars' texts in the widget log over a staged match, the share drawer and the
// sheets' swipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "wq_hud/front/pages/goals_card.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/msgbar/line.h"
#include "wq_hud/msgbar/runs.h"
#include "wq_hud/phone/drawer_tiles.h"
#include "wq_hud/phone/frame.h"
#include "wq_hud/phone/goal_row.h"
#include "wq_hud/phone/look.h"
#include "wq_hud/phone/mode_page.h"
#include "wq_hud/phone/msgbar_card.h"
#include "wq_hud/phone/pieces.h"
#include "wq_hud/phone/realm_sheet.h"
#include "wq_hud/phone/texts.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/input.h"
#include "wq_ui/testing/shape_lists.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using ui::Rect;

TEST(PhoneLayout, PiecesOfTheScreen) {
  const Rect screen{{0, 0}, {914, 411}};
  const PhoneHudLayout l = phone_hud_layout(screen, 1, false);
  EXPECT_EQ(l.inner, (Rect{{24, 8}, {890, 403}}));
  EXPECT_EQ(l.top_bar, (Rect{{24, 8}, {890, 52}}));
  EXPECT_EQ(l.strip, (Rect{{24, 60}, {890, 104}}));
  EXPECT_EQ(l.minimap, (Rect{{24, 323}, {156, 403}}));
  EXPECT_EQ(l.bottom_bar, (Rect{{164, 347}, {890, 403}}));
  EXPECT_EQ(l.drawer_area, (Rect{{164, 239}, {890, 339}}));
  EXPECT_EQ(l.middle, (Rect{{24, 112}, {890, 315}}));

  struct Case {
    const char* what;
    bool power, cable;
    f32 bar_right, bar_top, middle_bottom;
  };
  const Case cases[] = {
      {"a culture slot: the bar stops 8 short of the slot, 72 from the edge", true, false, 818, 347, 307},
      {"the cable aim: the bar 20 taller", false, true, 890, 327, 315},
      {"both", true, true, 818, 327, 307},
  };
  for (const Case& c : cases) {
    const PhoneHudLayout k = phone_hud_layout_for(screen, 1, c.power, c.cable);
    EXPECT_FLOAT_EQ(k.bottom_bar.max.x, c.bar_right) << c.what;
    EXPECT_FLOAT_EQ(k.drawer_area.max.x, c.bar_right) << c.what;
    EXPECT_FLOAT_EQ(k.bottom_bar.min.y, c.bar_top) << c.what;
    EXPECT_FLOAT_EQ(k.middle.max.y, c.middle_bottom) << c.what;
  }
  // At scale 2 every piece doubles.
  EXPECT_EQ(phone_hud_layout({{0, 0}, {1828, 822}}, 2, false).top_bar, (Rect{{48, 16}, {1780, 104}}));
}

TEST(PhoneLayout, TheOverlayRectangle) {
  struct Case {
    f32 width;
    bool narrow;
    f32 sheet_width;
  };
  const Case cases[] = {
      {914, false, 420},  // 0.46 x 914 = 420.4, clamped to 420
      {800, false, 368},  // 0.46 x 800
      {320, false, 160},  // half the screen
      {914, true, 280},   // a narrowed unit card
  };
  for (const Case& c : cases) {
    const PhoneHudLayout l = phone_hud_layout({{0, 0}, {c.width, 411}}, 1, false);
    const Rect r = overlay_rect(l, c.narrow);
    EXPECT_FLOAT_EQ(r.width(), c.sheet_width) << c.width;
    EXPECT_FLOAT_EQ(r.max.x, l.inner.max.x);
    EXPECT_FLOAT_EQ(r.min.y, l.top_bar.max.y + 8);
    EXPECT_FLOAT_EQ(r.max.y, l.inner.max.y);
  }
}

class PhoneOverlays : public ::testing::Test {
 protected:
  sim::Match match_ = test_support::three_named_realms();
  Hud hud_ = new_hud({}, {}, false);
  HudInput in_;
  HudActions actions_;
  void SetUp() override {
    in_.match = &match_;
    in_.local_realm = 1;
  }
  std::optional<PhoneOverlay> frame() { return apply_one_overlay(hud_, overlay_candidates(hud_, in_), actions_); }
};

TEST_F(PhoneOverlays, TheNewestWinsAndPushesTheOthersAway) {
  hud_.sheet = SHEET_REALM;
  EXPECT_EQ(frame(), (PhoneOverlay{OverlayTag::Sheet, SHEET_REALM}));
  // The realms panel is newer: the sheet closes.
  hud_.open_sheet = 1;
  EXPECT_EQ(frame(), (PhoneOverlay{OverlayTag::Realms, 0}));
  EXPECT_EQ(hud_.sheet, SHEET_NONE);
  // Opening the realm sheet again closes the panel.
  EXPECT_EQ(frame(), (PhoneOverlay{OverlayTag::Realms, 0}));
  hud_.sheet = SHEET_REALM;
  EXPECT_EQ(frame(), (PhoneOverlay{OverlayTag::Sheet, SHEET_REALM}));
  EXPECT_EQ(hud_.open_sheet, 0);
  // Nothing new: the top stays.
  EXPECT_EQ(frame(), (PhoneOverlay{OverlayTag::Sheet, SHEET_REALM}));
}

TEST_F(PhoneOverlays, TwoNewInOneFrameTheEarlierInTheOrderWins) {
  struct Case {
    const char* what;
    std::function<void(Hud&, HudInput&)> open;
    OverlayTag top;
  };
  const Case cases[] = {
      {"menu before panel",
       [](Hud& h, HudInput&) {
         h.pause_open = true;
         h.open_sheet = 1;
       },
       OverlayTag::Menu},
      {"panel before realm card",
       [](Hud& h, HudInput& i) {
         h.open_sheet = 4;
         i.highlighted_realm = 2;
       },
       OverlayTag::Explain},
      {"realm card before sheet",
       [](Hud& h, HudInput& i) {
         h.sheet = SHEET_GOALS;
         i.highlighted_realm = 2;
       },
       OverlayTag::RealmCard},
      {"settings rank as an overlay", [](Hud& h, HudInput&) { h.open_sheet = 5; }, OverlayTag::Settings},
  };
  for (const Case& c : cases) {
    hud_ = new_hud({}, {}, false);
    in_.highlighted_realm.reset();
    c.open(hud_, in_);
    const std::optional<PhoneOverlay> top = frame();
    ASSERT_TRUE(top) << c.what;
    EXPECT_EQ(top->tag, c.top) << c.what;
    EXPECT_EQ(frame()->tag, c.top) << c.what << ": the loser stays closed";
  }
}

TEST_F(PhoneOverlays, AUnitCardPushedAwayStaysAwayUntilAnotherSelection) {
  match_.units.push_back(sim::Unit{.data = sim::UnitData{}, .index = 0, .tile = 150, .owner = 2, .alive = true,
                                   .kind = sim::UnitKind::City});
  in_.selected_unit = 0;
  EXPECT_EQ(frame()->tag, OverlayTag::UnitCard);
  hud_.sheet = SHEET_REALM;
  EXPECT_EQ(frame()->tag, OverlayTag::Sheet);
  EXPECT_EQ(hud_.dismissed_unit, 0u);
  // The same unit again: no card.
  hud_.sheet = SHEET_NONE;
  EXPECT_FALSE(frame());
  // The local realm's own satellite never opens one.
  hud_.dismissed_unit.reset();
  match_.units[0].kind = sim::UnitKind::Satellite;
  match_.units[0].owner = 1;
  EXPECT_FALSE(frame());
  // A slot past the unit list is no candidate.
  in_.selected_unit = static_cast<u32>(match_.units.size());
  EXPECT_FALSE(frame());
}

// A tap on the map puts the overlay on top away, folds the card of the
// player's own force and lets the tap go on, closes another unit's card and
// notes the unit as released; on any layout but the phone's, or with nothing on
// top, it does nothing.
TEST_F(PhoneOverlays, ATapOnTheMapPutsTheSheetAway) {
  using K = sim::UnitKind;
  struct Case {
    const char* what;
    u8 layout;
    std::optional<std::pair<K, u16>> card;  // the unit card on top: kind, owner
    std::optional<OverlayTag> other;        // another overlay on top
    bool put_away;
    bool dismissing;
    bool card_folded;
    bool released;
  };
  const Case cases[] = {
      {"a sheet on top", 2, std::nullopt, OverlayTag::Sheet, true, true, false, false},
      {"nothing on top", 2, std::nullopt, std::nullopt, false, false, false, false},
      {"the player's own warship folds, the tap goes on", 2, std::pair{K::Warship, u16{1}}, std::nullopt, false, false,
       true, false},
      {"the player's own Wanderburg", 2, std::pair{K::Fortress, u16{1}}, std::nullopt, false, false, true, false},
      {"the player's own leader", 2, std::pair{K::Leader, u16{1}}, std::nullopt, false, false, true, false},
      {"an enemy warship: released", 2, std::pair{K::Warship, u16{2}}, std::nullopt, true, false, false, true},
      {"an enemy leader: released", 2, std::pair{K::Leader, u16{2}}, std::nullopt, true, false, false, true},
      {"the player's own city: released", 2, std::pair{K::City, u16{1}}, std::nullopt, true, false, false, true},
      {"the realm card on top", 2, std::nullopt, OverlayTag::RealmCard, true, true, false, false},
      {"the menu on top", 2, std::nullopt, OverlayTag::Menu, true, true, false, false},
      {"the desktop layout", 0, std::nullopt, OverlayTag::Sheet, false, false, false, false},
      {"the wide touch layout", 1, std::pair{K::Warship, u16{2}}, std::nullopt, false, false, false, false},
  };
  for (const Case& c : cases) {
    hud_ = new_hud({}, {}, false);
    hud_.layout_class = c.layout;
    match_.units.clear();
    if (c.card) {
      match_.units.push_back(sim::Unit{.data = sim::UnitData{}, .index = 0, .tile = 150, .owner = c.card->second,
                                       .alive = true, .kind = c.card->first});
      hud_.open_overlay = PhoneOverlay{OverlayTag::UnitCard, 0};
    }
    if (c.other) hud_.open_overlay = PhoneOverlay{*c.other, 2};
    const std::optional<PhoneOverlay> before = hud_.open_overlay;
    EXPECT_EQ(put_away_sheet(hud_, match_, 1), c.put_away) << c.what;
    EXPECT_EQ(hud_.dismiss_request, c.dismissing) << c.what;
    EXPECT_EQ(hud_.dismissed_unit.has_value(), c.card_folded) << c.what;
    EXPECT_EQ(hud_.released_unit, c.released ? std::optional<u32>(0) : std::nullopt) << c.what;
    if (c.released) {
      EXPECT_FALSE(hud_.open_overlay) << c.what << ": the card closes";
    } else if (!c.dismissing) {
      EXPECT_EQ(hud_.open_overlay, before) << c.what << ": the overlay stays";
    }
  }
  // The leader is the unit at the slot its record names: a record naming
  // another realm's unit does not fold.
  hud_ = new_hud({}, {}, false);
  hud_.layout_class = 2;
  match_.units.clear();
  match_.units.push_back(sim::Unit{.data = sim::UnitData{}, .index = 1, .tile = 150, .owner = 1, .alive = true,
                                   .kind = K::Leader});
  match_.units.push_back(sim::Unit{.data = sim::UnitData{}, .index = 1, .tile = 151, .owner = 2, .alive = true,
                                   .kind = K::Leader});
  hud_.open_overlay = PhoneOverlay{OverlayTag::UnitCard, 0};
  EXPECT_TRUE(put_away_sheet(hud_, match_, 1));
  EXPECT_EQ(hud_.released_unit, 0u);
  // No local realm: every unit card is released.
  hud_.released_unit.reset();
  match_.units[0].index = 0;
  hud_.open_overlay = PhoneOverlay{OverlayTag::UnitCard, 0};
  EXPECT_TRUE(put_away_sheet(hud_, match_, std::nullopt));
  EXPECT_EQ(hud_.released_unit, 0u);
}

TEST_F(PhoneOverlays, TheOfflineMenuPausesAndClosingItThroughTheRuleResumes) {
  const TopBarCode menu[] = {{CODE_MENU, 0}, {CODE_END, 0}};
  apply_top_bar_codes(hud_, menu, match_, 1, actions_);
  EXPECT_TRUE(hud_.pause_open);
  EXPECT_TRUE(hud_.paused);
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<hud_action::TogglePause>(actions_[0]));
  EXPECT_EQ(frame()->tag, OverlayTag::Menu);
  actions_.clear();
  hud_.open_sheet = 1;
  EXPECT_EQ(frame()->tag, OverlayTag::Realms);
  EXPECT_FALSE(hud_.pause_open);
  EXPECT_FALSE(hud_.paused);
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<hud_action::SetSpeed>(actions_[0]));

  // Online the menu does not pause.
  hud_ = new_hud({}, {}, false);
  hud_.online_status = OnlineStatus{};
  actions_.clear();
  apply_top_bar_codes(hud_, menu, match_, 1, actions_);
  EXPECT_TRUE(hud_.pause_open);
  EXPECT_FALSE(hud_.paused);
  EXPECT_TRUE(actions_.empty());
}

TEST_F(PhoneOverlays, TopBarCodes) {
  struct Case {
    const char* what;
    std::vector<TopBarCode> codes;
    std::function<void(Hud&)> before;
    std::function<void(const Hud&, const HudActions&)> check;
  };
  const Case cases[] = {
      {"realms toggles on", {{CODE_REALMS, 0}}, [](Hud&) {},
       [](const Hud& h, const HudActions&) { EXPECT_EQ(h.open_sheet, 1); }},
      {"realms toggles off", {{CODE_REALMS, 0}}, [](Hud& h) { h.open_sheet = 1; },
       [](const Hud& h, const HudActions&) { EXPECT_EQ(h.open_sheet, 0); }},
      {"research over realms", {{CODE_RESEARCH, 0}}, [](Hud& h) { h.open_sheet = 1; },
       [](const Hud& h, const HudActions&) { EXPECT_EQ(h.open_sheet, 2); }},
      {"the bar opens the realm sheet and closes the drawer", {{CODE_REALM_SHEET, 0}}, [](Hud& h) { h.drawer = 0; },
       [](const Hud& h, const HudActions&) {
         EXPECT_EQ(h.sheet, SHEET_REALM);
         EXPECT_EQ(h.drawer, DRAWER_CLOSED);
       }},
      {"and closes it", {{CODE_REALM_SHEET, 0}}, [](Hud& h) { h.sheet = SHEET_REALM; },
       [](const Hud& h, const HudActions&) { EXPECT_EQ(h.sheet, SHEET_NONE); }},
      {"pause", {{CODE_PAUSE, 0}}, [](Hud&) {},
       [](const Hud&, const HudActions& a) {
         ASSERT_EQ(a.size(), 1u);
         EXPECT_TRUE(std::holds_alternative<hud_action::TogglePause>(a[0]));
       }},
      {"codes after the end are not read", {{CODE_END, 0}, {CODE_REALMS, 0}}, [](Hud&) {},
       [](const Hud& h, const HudActions& a) {
         EXPECT_EQ(h.open_sheet, 0);
         EXPECT_TRUE(a.empty());
       }},
      {"look at the goal", {{CODE_LOOK_AT_GOAL, 0}}, [](Hud&) {},
       [](const Hud&, const HudActions& a) {
         ASSERT_EQ(a.size(), 1u);
         EXPECT_TRUE(std::holds_alternative<hud_action::LookAt>(a[0]));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hud_ = new_hud({}, {}, false);
    actions_.clear();
    c.before(hud_);
    apply_top_bar_codes(hud_, c.codes, match_, 1, actions_);
    c.check(hud_, actions_);
  }
}

TEST(PhoneSpeed, StepsOneTwoFourAndResumesAtTheSpeedShownWhilePaused) {
  struct Case {
    u8 shown;
    bool paused;
    f32 next;
  };
  for (const Case& c : {Case{1, false, 2}, Case{2, false, 4}, Case{4, false, 1}, Case{2, true, 2}, Case{4, true, 4}})
    EXPECT_FLOAT_EQ(speed_after_tap(c.shown, c.paused), c.next) << int(c.shown) << c.paused;
  EXPECT_EQ(phone_speed_step(1.5f), 1);
  EXPECT_EQ(phone_speed_step(2.0f), 2);
  EXPECT_EQ(phone_speed_step(8.0f), 4);
  EXPECT_EQ(phone_speed_colour(2.0f, false), phone::GOLD);
  EXPECT_EQ(phone_speed_colour(2.0f, true), phone::TEXT);
  EXPECT_EQ(phone_speed_colour(1.0f, false), phone::TEXT);
}

TEST(PhoneTexts, ClockCutsAndShares) {
  EXPECT_EQ(phone_clock_text(3725), "06:12");
  EXPECT_EQ(phone_clock_text(9), "00:00");
  EXPECT_EQ(phone_cut_name("Schaffhausen1", 12, 11), "Schaffhause\u2026");
  EXPECT_EQ(phone_cut_name("Schaffhausen", 12, 11), "Schaffhausen");
  EXPECT_EQ(phone_cut_name("Zürich-Zürich", 12, 11), "Zürich-Züri\u2026");  // characters, not bytes
  EXPECT_EQ(phone_share_text(0.25f), "25%");
  // A proposed share as the bar commits it: whole per cent, 1 % to 100 %.
  struct Commit {
    f32 proposal, committed;
  };
  for (const Commit& c : {Commit{0.5f, 0.5f}, Commit{0.25f + 0.1f, 0.35f}, Commit{0.05f - 0.1f, 0.01f},
                          Commit{0.95f + 0.1f, 1.0f}, Commit{0.3456f, 0.35f}, Commit{0.0f, 0.01f}})
    EXPECT_FLOAT_EQ(commit_share(c.proposal), c.committed) << c.proposal;
  struct Drawer {
    f32 width;
    usize cards;
    f32 s, visible;
  };
  // Five cards in 400: room 384, the strip of 412 does not fit: four cards and a half.
  for (const Drawer& d : {Drawer{400, 5, 1, 374}, Drawer{400, 4, 1, 328}, Drawer{800, 5, 2, 748}, Drawer{60, 3, 1, 38}})
    EXPECT_FLOAT_EQ(drawer_visible_width(d.width, d.cards, d.s), d.visible) << d.width << " " << d.cards;
}

// The fades over a scrolled strip's ends: 24 points (48 at s = 2 when scaled),
// only at an end with more of the strip beyond it, as strong as the share of
// the band that lies beyond, and none on a strip narrower than two bands.
TEST(PhoneDrawer, EdgeFadesOnlyWhereTheStripGoesOn) {
  const ui::Color32 ink = ui::Color32::from_rgb(16, 20, 32);
  const ui::Color32 half = ui::Color32::from_rgba_premultiplied(8, 10, 16, 128);
  const ui::Rect strip{{10, 0}, {210, 50}};
  const auto texts = [](const std::vector<ui::Shape>& shapes) {
    std::vector<std::string> out;
    for (const ui::Shape& shape : shapes) out.push_back(ui::testing::describe_shape(shape));
    return out;
  };
  struct Case {
    const char* what;
    ui::Rect rect;
    f32 left, right;
    bool scaled;
    f32 s;
    std::vector<ui::Shape> expected;
  };
  const Case cases[] = {
      {"at the start: the right end only", strip, 0, 100, false, 1, {ui::gradient_rect_mesh({{186, 0}, {210, 50}}, 1, ink)}},
      {"half a band beyond the left end", strip, 12, -5, false, 1, {ui::gradient_rect_mesh({{10, 0}, {34, 50}}, 0, half)}},
      {"both ends, scaled", strip, 200, 48, true, 2,
       {ui::gradient_rect_mesh({{10, 0}, {58, 50}}, 0, ink), ui::gradient_rect_mesh({{162, 0}, {210, 50}}, 1, ink)}},
      {"narrower than two bands", {{0, 0}, {47, 50}}, 100, 100, false, 1, {}},
      {"narrower than two scaled bands", {{0, 0}, {95, 50}}, 100, 100, true, 2, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(texts(edge_fade_shapes(c.rect, ink, c.left, c.right, c.scaled, c.s)), texts(c.expected)) << c.what;
}

// A 300 x 100 match where realm 3 holds 40 columns (13 % of the land) and ranks third.
sim::Match phone_ranked_match() {
  sim::Match m = sim::testing::arms_match(300, 100, 3);
  sim::testing::claim_rect(m, 1, 0, 0, 149, 99);
  sim::testing::claim_rect(m, 2, 150, 0, 259, 99);
  sim::testing::claim_rect(m, 3, 260, 0, 299, 99);
  m.players[1].name = "Schaffhausen1";
  m.players[2].name = "Zug";
  m.players[3].name = "Uri";
  return m;
}

class PhoneHarness : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    in_.match = &match_;
    in_.local_realm = 3;
    hud_.touch_scale = 1.0f;
    hud_.attack_share = 0.25f;
  }
  void frame() {
    h_.frame([&](ui::Ui& ui) {
      phone_hud_frame(ui, hud_, in_, in_.local_realm, actions_);
      // As the HUD frame does after its sheets: a panel window asked to close.
      if (take_panel_close(ui.ctx())) hud_.dismiss_request = true;
      take_dismiss_request(hud_, actions_);
    });
  }
  bool has(ui::WidgetType type, std::string_view text) const { return h_.report(type, text) != nullptr; }
  void tap(ui::WidgetType type, std::string_view text) {
    const ui::WidgetReport* r = h_.report(type, text);
    ASSERT_TRUE(r) << text;
    actions_.clear();
    h_.move(r->rect.center());
    h_.press(r->rect.center());
    h_.release(r->rect.center());
    frame();
    frame();
  }
  ui::testing::Harness h_{ui::Vec2{914, 411}};
  sim::Match match_ = phone_ranked_match();
  Hud hud_ = new_hud({}, {}, false);
  HudInput in_;
  HudActions actions_;
};

TEST_F(PhoneHarness, TheBarsTexts) {
  match_.tick = 3725;
  frame();
  frame();
  using T = ui::WidgetType;
  const std::pair<T, std::string_view> texts[] = {
      {T::Label, "06:12"}, {T::Button, "1x"},    {T::Button, "You #3 \u00b7 13%"},
      {T::Button, "BUILD"}, {T::Button, "ARMS"}, {T::Button, "ATTACK"}, {T::Label, "25%"},
      {T::Button, "HOME"}, {T::Button, "WAR"},   {T::Label, "ARMY"},   {T::Button, "Menu"},
  };
  for (const auto& [type, text] : texts) EXPECT_TRUE(has(type, text)) << text;
  EXPECT_FALSE(has(T::Label, "SPECTATING"));

  // A spectator: the leader's name cut, "SPECTATING", and only HOME and the compass below.
  in_.local_realm.reset();
  match_.tick = 9;
  frame();
  EXPECT_TRUE(has(T::Label, "SPECTATING"));
  EXPECT_TRUE(has(T::Label, "00:00"));
  EXPECT_TRUE(has(T::Button, "#1 Schaffhause\u2026 \u00b7 50%"));
  EXPECT_TRUE(has(T::Button, "HOME"));
  EXPECT_FALSE(has(T::Button, "BUILD"));
}

// Watching, the realm sheet, the drawer and the share drawer are closed every frame.
TEST_F(PhoneHarness, WithoutASeatTheSeatsSheetsAndDrawersClose) {
  in_.local_realm.reset();
  for (int i = 0; i < 2; ++i) {
    hud_.sheet = SHEET_REALM;
    hud_.drawer = DRAWER_BUILD;
    hud_.share_drawer_open = true;
    frame();
    EXPECT_EQ(hud_.sheet, SHEET_NONE) << i;
    EXPECT_EQ(hud_.drawer, DRAWER_CLOSED) << i;
    EXPECT_FALSE(hud_.share_drawer_open) << i;
  }
}

TEST_F(PhoneHarness, ARepeatedMessageOnTheFeedCard) {
  push_feed_message(hud_, "Bern attacks you", feed_rgba(255, 92, 92), 1.0f, FeedPriority::Yours);
  push_feed_message(hud_, "Bern attacks you", feed_rgba(255, 92, 92), 2.0f, FeedPriority::Yours);
  push_feed_message(hud_, "Bern attacks you", feed_rgba(255, 92, 92), 3.0f, FeedPriority::Yours);
  in_.anim_time = 4;
  frame();
  EXPECT_TRUE(has(ui::WidgetType::Label, "Bern attacks you  x3"));
  // 12 s later it is gone.
  in_.anim_time = 15;
  frame();
  EXPECT_FALSE(has(ui::WidgetType::Label, "Bern attacks you  x3"));
}

// The feed card shows the feed's pick with room for one: the highest priority,
// among equals the later message in the list; in the touch words.
TEST_F(PhoneHarness, TheFeedCardShowsTheFeedsPickInTouchWords) {
  struct Message {
    const char* text;
    FeedPriority priority;
    f32 time;
  };
  struct Case {
    const char* what;
    std::vector<Message> messages;
    const char* shown;
  };
  const Case cases[] = {
      {"equal priorities: the later one",
       {{"Bern attacks you", FeedPriority::Yours, 1}, {"Zug attacks you", FeedPriority::Yours, 2}},
       "Zug attacks you"},
      {"a higher priority beats a later message",
       {{"Bern attacks you", FeedPriority::Alarm, 1}, {"Zug attacks you", FeedPriority::Yours, 2}},
       "Bern attacks you"},
      {"equal priorities ranked by their place in the list, not by their time",
       {{"Bern attacks you", FeedPriority::Yours, 3}, {"Zug attacks you", FeedPriority::Yours, 2}},
       "Zug attacks you"},
      {"mouse words become touch words", {{"Right-click a realm to inspect it", FeedPriority::Yours, 1}},
       "Long-press a realm to inspect it"},
  };
  for (const Case& c : cases) {
    hud_.messages.clear();
    for (const Message& m : c.messages) push_feed_message(hud_, m.text, feed_rgba(255, 92, 92), m.time, m.priority);
    in_.anim_time = 4;
    frame();
    EXPECT_TRUE(has(ui::WidgetType::Label, c.shown)) << c.what;
    for (const Message& m : c.messages) {
      if (std::string_view(m.text) == c.shown) continue;
      EXPECT_FALSE(has(ui::WidgetType::Label, m.text)) << c.what;
    }
  }
}

// A message with a place offers "Go": it looks there and marks it for its realm.
TEST_F(PhoneHarness, TheFeedCardsGo) {
  push_feed_message(hud_, "Bern attacks you", feed_rgba(255, 92, 92), 1.0f, FeedPriority::Yours);
  hud_.messages.back().place = MapPoint{40.5f, 20.5f};
  hud_.messages.back().realm = 1;
  in_.anim_time = 2;
  frame();
  frame();
  tap(ui::WidgetType::Button, "Go");
  ASSERT_EQ(actions_.size(), 2u);
  EXPECT_FLOAT_EQ(std::get<hud_action::LookAt>(actions_[0]).z, 20.5f);
  EXPECT_EQ(std::get<hud_action::PingMark>(actions_[1]).realm, 1);
}

TEST_F(PhoneHarness, TapsOnTheBars) {
  frame();
  tap(ui::WidgetType::Button, "1x");
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_FLOAT_EQ(std::get<hud_action::SetSpeed>(actions_[0]).speed, 2.0f);

  // WAR with nothing to show is ignored.
  tap(ui::WidgetType::Button, "WAR");
  EXPECT_EQ(hud_.sheet, SHEET_NONE);

  tap(ui::WidgetType::Button, "BUILD");
  EXPECT_EQ(hud_.drawer, DRAWER_BUILD);
  // Without warships the arms drawer holds its weapon rows only; with three it offers them.
  tap(ui::WidgetType::Button, "ARMS");
  EXPECT_EQ(hud_.drawer, DRAWER_ARMS);
  EXPECT_TRUE(has(ui::WidgetType::Button, "Landing boat"));
  EXPECT_FALSE(has(ui::WidgetType::Button, "Select ships"));
  for (u32 i = 0; i < 3; ++i)
    match_.units.push_back(sim::Unit{.data = sim::UnitData{sim::UnitData::Warship{}}, .index = i, .tile = 270 + i,
                                     .owner = 3, .alive = true, .kind = sim::UnitKind::Warship});
  tap(ui::WidgetType::Button, "BUILD");
  EXPECT_EQ(hud_.drawer, DRAWER_BUILD);
  tap(ui::WidgetType::Button, "ARMS");
  EXPECT_EQ(hud_.drawer, DRAWER_ARMS);
  EXPECT_TRUE(has(ui::WidgetType::Button, "Select ships"));
  EXPECT_TRUE(has(ui::WidgetType::Button, "All 3 ships"));
  tap(ui::WidgetType::Button, "Select ships");
  EXPECT_TRUE(hud_.select_ships_mode);
  EXPECT_EQ(hud_.drawer, DRAWER_CLOSED);
  // The box select holds the bar's command card; its close button steps back, as Escape.
  EXPECT_TRUE(has(ui::WidgetType::Label, "Drag a box round your ships"));
  tap(ui::WidgetType::Button, "Put it away (Esc)");
  EXPECT_TRUE(std::ranges::any_of(actions_, [](const HudAction& a) { return std::holds_alternative<hud_action::Back>(a); }));
  hud_.select_ships_mode = false;
  frame();
  tap(ui::WidgetType::Button, "BUILD");
  tap(ui::WidgetType::Button, "City");
  EXPECT_EQ(hud_.phone_build_pick, static_cast<u8>(sim::UnitKind::City));
  EXPECT_EQ(hud_.drawer, DRAWER_CLOSED);

  tap(ui::WidgetType::Button, "ATTACK");
  EXPECT_TRUE(hud_.share_drawer_open);
  for (std::string_view key : {"10%", "25%", "50%", "100%", "-10", "+10", "Done"}) EXPECT_TRUE(has(ui::WidgetType::Button, key)) << key;
  tap(ui::WidgetType::Button, "50%");
  EXPECT_FLOAT_EQ(hud_.attack_share, 0.5f);
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_DOUBLE_EQ(std::get<sim::actions::SetAttackRatio>(std::get<hud_action::Order>(actions_[0]).action.value).ratio, 0.5);
  // The share already in force sends no order.
  tap(ui::WidgetType::Button, "50%");
  EXPECT_TRUE(actions_.empty());
  tap(ui::WidgetType::Button, "Done");
  EXPECT_FALSE(hud_.share_drawer_open);

  // With warships the war board has something: WAR opens it.
  tap(ui::WidgetType::Button, "WAR");
  EXPECT_EQ(hud_.sheet, SHEET_WAR_BOARD);

  tap(ui::WidgetType::Button, "You #3 \u00b7 13%");
  EXPECT_EQ(hud_.open_sheet, 1);
}

TEST_F(PhoneHarness, TheRealmSheetOpensFromThePlateAndASwipeClosesIt) {
  struct Case {
    ui::Vec2 drag;
    bool closes;
  };
  for (const Case& c : {Case{{61, 0}, true}, Case{{0, 37}, true}, Case{{37, 0}, false}, Case{{-90, -50}, false}}) {
    hud_.sheet = SHEET_NONE;
    frame();
    frame();
    // The plate: the bar between its groups.
    const ui::Pos2 plate{420, 30};
    h_.move(plate);
    h_.press(plate);
    h_.release(plate);
    frame();
    frame();
    ASSERT_EQ(hud_.sheet, SHEET_REALM) << c.drag.x;
    EXPECT_TRUE(has(ui::WidgetType::Label, "Uri"));
    ASSERT_TRUE(hud_.sheet_rect);
    const ui::WidgetReport* close = h_.report(ui::WidgetType::Button, "Close");
    ASSERT_TRUE(close);
    const ui::Pos2 grip{hud_.sheet_rect->center().x, close->rect.center().y};
    h_.move(grip);
    h_.press(grip);
    frame();
    for (int i = 1; i <= 4; ++i) {
      h_.move(grip + c.drag * (static_cast<f32>(i) / 4));
      frame();
    }
    h_.release(grip + c.drag);
    frame();
    EXPECT_EQ(hud_.sheet == SHEET_NONE, c.closes) << c.drag.x << "," << c.drag.y;
  }
}

// A highlighted realm's card opens in the panel window "card", without a title
// row of its own: the card's close control clears the highlight, and a swipe of
// its grip puts it away until another realm is highlighted.
TEST_F(PhoneHarness, TheRealmCardSheet) {
  in_.highlighted_realm = 2;
  frame();
  frame();
  ASSERT_TRUE(hud_.open_overlay);
  EXPECT_EQ(hud_.open_overlay->tag, OverlayTag::RealmCard);
  for (const char* text : {"Zug", "NEUTRAL", "WARY +0"}) EXPECT_TRUE(has(ui::WidgetType::Label, text)) << text;
  tap(ui::WidgetType::Button, "Close");
  ASSERT_FALSE(actions_.empty());
  EXPECT_FALSE(std::get<hud_action::HighlightRealm>(actions_.front()).on);
  // The grip row across the window's top: a swipe down puts the card away.
  ASSERT_TRUE(hud_.sheet_rect);
  // Above the card's header, whose close control is the first row of the body.
  const ui::WidgetReport* close = h_.report(ui::WidgetType::Button, "Close");
  ASSERT_TRUE(close);
  const ui::Pos2 grip{hud_.sheet_rect->center().x, close->rect.min.y - 10};
  h_.move(grip);
  h_.press(grip);
  frame();
  for (int i = 1; i <= 4; ++i) {
    h_.move(grip + ui::Vec2{0, 12.0f * static_cast<f32>(i)});
    frame();
  }
  h_.release(grip + ui::Vec2{0, 48});
  frame();
  EXPECT_EQ(hud_.dismissed_realm_card, 2);
  EXPECT_FALSE(hud_.open_overlay);
  EXPECT_FALSE(has(ui::WidgetType::Label, "Zug"));
}

// ---- the message bar in the strip

TEST(PhoneMsgbar, ShortTextsOfTheLines) {
  struct Case {
    MsgBody body;
    std::vector<ColouredRun> runs;
  };
  auto light = [](std::string t) { return std::vector<ColouredRun>{{std::move(t), BAR_LIGHT}}; };
  const u32 tick = 100;
  const Case cases[] = {
      {msg::NukeLaunched{"Bern", 1, 3}, light("MIRV from Bern")},
      {msg::NukeLaunched{"Bern", 1, 0}, light("Atom Bomb from Bern")},
      {msg::NukeLaunched{"Bern", 3, 1}, light("3 nukes from Bern")},
      {msg::NukesAtYou{{}, 4}, light("4 nukes at you")},
      {msg::HitByNuke{"Zug", 0.5, 0, 0}, light("Hit by Zug")},
      {msg::HitByNuke{"Zug", 1500, 9, 0}, {{"Hit by Zug: ", BAR_LIGHT}, {"\u22121.5K", BAR_LOSS_RED}}},
      {msg::HitByNuke{"Zug", 0, 12, 0}, {{"Hit by Zug: ", BAR_LIGHT}, {"\u221212 tiles", BAR_LOSS_RED}}},
      {msg::SamStopped{"Uri", 2, 0}, light("SAMs stopped 2 \u00b7 Uri")},
      {msg::SamStopped{"Uri", 1, 0}, light("SAM stopped Uri")},
      {msg::AttacksOnYou{{{"the Aliens", 2500, 7, 1}}}, light("the Aliens attack \u00b7 2.5K")},
      {msg::AttacksOnYou{{{"Bern", 300, 1, 0}, {"Zug", 200, 2, 0}}}, light("2 realms attack \u00b7 500")},
      {msg::AttacksOnYou{}, light("0 realms attack \u00b7 0")},
      {msg::Note{"Bern", "ignored", 4200}, light("Spearhead \u00b7 Bern \u00b7 4.2K")},
      {msg::LandingBoats{"Zug", 3}, light("3 landing boats \u00b7 Zug")},
      {msg::LandingBoats{"Zug", 1}, light("Landing boat \u00b7 Zug")},
      {msg::LaserWarning{"Uri", tick + 15}, light("Laser from Uri \u00b7 1s")},
      {msg::LaserWarning{"Uri", tick - 5}, light("Laser from Uri \u00b7 0s")},
      {msg::TookTribes{{"A", "B", "C"}, 0.4}, light("Took 3 tribes")},
      {msg::TookTribes{{"Tribe"}, 2000}, {{"+2.0K gold", BAR_GOLD}, {" \u00b7 Tribe", BAR_LIGHT}}},
      {msg::Defeated{"Zug", 0}, light("Defeated Zug")},
  };
  for (const Case& c : cases) EXPECT_EQ(war_news_runs(c.body, tick), c.runs) << runs_text(c.runs);
}

TEST(PhoneMsgbar, FadesOfALine) {
  MsgBarEntry fresh;
  fresh.state_time = 0.1f;
  fresh.lifetime = 6;
  fresh.age = 1;
  const LineFades a = line_fades(fresh, 0);
  EXPECT_NEAR(a.content, 0.4f, 1e-5);
  EXPECT_NEAR(a.panel, 0.4f, 1e-5);
  MsgBarEntry ending;
  ending.state_time = 0.3f;
  ending.lifetime = 60;
  ending.until_tick = 103;
  const LineFades b = line_fades(ending, 100);
  EXPECT_NEAR(b.content, 0.25f, 1e-5);
  EXPECT_NEAR(b.panel, 1.0f, 1e-5);
}

// The goal gauge's row: caption and value on the upper line (the value smaller
// and the caption gone when both do not fit, its clocks in amber), the bar
// under them filled to the progress, never thinner than 4 points when above 0.
TEST(PhoneGoalRow, TextsAndTheBar) {
  ui::testing::Harness h{ui::Vec2{640, 360}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const ui::LayerId layer{ui::Order::Middle, ui::Id::make("goal_row")};
  struct Drawn {
    std::vector<const ui::TextShape*> texts;
    std::vector<ui::Rect> bars;
  };
  const auto draw = [&](ui::Rect rect, std::string_view caption, std::string_view value, f32 progress) {
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p = ctx.layer_painter(layer);
      phone::goal_row(p, rect, caption, value, progress, false, 1);
    });
    Drawn d;
    for (const auto& c : h.ctx().graphics().list(layer)) {
      if (const auto* t = std::get_if<ui::TextShape>(&c.shape)) d.texts.push_back(t);
      if (const auto* r = std::get_if<ui::RectShape>(&c.shape); r && r->fill.a > 0) d.bars.push_back(r->rect);
    }
    return d;
  };
  const Rect wide{{10, 10}, {310, 60}};
  struct Bar {
    const char* what;
    f32 progress;
    std::optional<f32> filled;
  };
  for (const Bar& b : {Bar{"a hundredth: 4 points", 0.01f, 4.0f}, Bar{"half", 0.5f, 150.0f},
                       Bar{"above one: all of it", 1.5f, 300.0f}, Bar{"below zero: none", -0.2f, std::nullopt}}) {
    const Drawn d = draw(wide, "LAND", "12%", b.progress);
    ASSERT_GE(d.bars.size(), 1u) << b.what;
    EXPECT_FLOAT_EQ(d.bars[0].min.y, 10 + 0.62f * 50) << b.what << ": the track";
    if (b.filled) {
      ASSERT_EQ(d.bars.size(), 2u) << b.what;
      EXPECT_FLOAT_EQ(d.bars[1].width(), *b.filled) << b.what;
    } else {
      EXPECT_EQ(d.bars.size(), 1u) << b.what;
    }
  }
  // Wide: both texts, the value in the display font at 16; its clock in amber.
  Drawn d = draw(wide, "BELL", "2:05 left", 0.3f);
  ASSERT_EQ(d.texts.size(), 2u);
  const ui::TextShape* value = d.texts[1];
  EXPECT_FLOAT_EQ(value->galley->job->sections.front().format.font_id.size, 16);
  EXPECT_EQ(value->galley->job->sections.front().format.color, ui::Color32::from_rgb(255, 205, 82));
  EXPECT_FLOAT_EQ(value->pos.x + value->galley->size().x, wide.max.x) << "right-aligned";
  // Narrow: the value smaller, the caption left out.
  d = draw(Rect{{10, 10}, {70, 60}}, "YOUR START", "Schaffhausen", 0);
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_FLOAT_EQ(d.texts[0]->galley->job->sections.front().format.font_id.size, 11);
}

TEST(PhoneMinimap, ThePictureKeepsTheMapsShape) {
  // A map twice as wide as high in a square frame: full inner width, bands above and below.
  const Rect image = minimap_image_rect(Rect{{0, 0}, {108, 108}}, 200, 100, 1);
  EXPECT_EQ(image, (Rect{{4, 29}, {104, 79}}));
  // A map of no size counts as 1 by 1.
  EXPECT_EQ(minimap_image_rect(Rect{{0, 0}, {28, 18}}, 0, 0, 1), (Rect{{9, 4}, {19, 14}}));
}

TEST(PhoneRealmSheet, WhatTheChatLineSends) {
  struct Case {
    std::string typed, sent, left;
    bool sends;
  };
  for (const Case& c : {Case{"  hello  ", "hello", "", true}, Case{"   ", "", "   ", false}, Case{"", "", "", false},
                        Case{"gg wp", "gg wp", "", true}}) {
    std::string text = c.typed;
    const std::optional<std::string> sent = take_chat_send(text);
    EXPECT_EQ(sent.has_value(), c.sends) << c.typed;
    if (sent) {
      EXPECT_EQ(*sent, c.sent);
    }
    EXPECT_EQ(text, c.left) << c.typed;
  }
  EXPECT_TRUE(wholly_inside(Rect{{10, 10}, {20, 20}}, Rect{{10.4f, 10}, {20, 20}}));
  EXPECT_FALSE(wholly_inside(Rect{{10, 10}, {20, 21}}, Rect{{10, 10}, {20, 20}}));
}

// The front line of the message bar takes the strip from the feed card; its "Go"
// looks at the line's place and marks it for the realm it names.
TEST_F(PhoneHarness, TheMessageBarCardWinsOverTheFeedCard) {
  push_feed_message(hud_, "Bern attacks you", feed_rgba(255, 92, 92), 1.0f, FeedPriority::Yours);
  MsgBarEntry line;
  line.body = msg::SamStopped{"Zug", 2, 0};
  line.place = BarPoint{12.5f, 7.5f};
  line.ping_realm = 2;
  line.state_time = 1;
  line.lifetime = 30;
  hud_.feed_state.msgbar.lines.push_back(line);
  MsgBarEntry waiting = line;
  waiting.body = msg::NukesAtYou{{}, 2};
  hud_.feed_state.msgbar.waiting.push_back(waiting);
  in_.anim_time = 2;
  match_.players[3].seated = match_.players[3].alive = true;
  frame();
  frame();
  EXPECT_TRUE(has(ui::WidgetType::Label, "SAMs stopped 2 \u00b7 Zug"));
  EXPECT_TRUE(has(ui::WidgetType::Label, "+1"));
  EXPECT_FALSE(has(ui::WidgetType::Label, "Bern attacks you"));
  tap(ui::WidgetType::Button, "Go");
  ASSERT_EQ(actions_.size(), 2u);
  EXPECT_FLOAT_EQ(std::get<hud_action::LookAt>(actions_[0]).x, 12.5f);
  EXPECT_EQ(std::get<hud_action::PingMark>(actions_[1]).realm, 2);
  // A spectator sees the feed card instead.
  in_.local_realm.reset();
  frame();
  EXPECT_FALSE(has(ui::WidgetType::Label, "SAMs stopped 2 \u00b7 Zug"));
  EXPECT_TRUE(has(ui::WidgetType::Label, "Bern attacks you"));
}

// The own realm sheet: the realm panel, Muster with its slider and "Keep
// expanding", and the chat line; a lesson may hold the controls back.
TEST_F(PhoneHarness, TheRealmSheetBody) {
  hud_.sheet = SHEET_REALM;
  frame();
  frame();
  using T = ui::WidgetType;
  for (const auto& [type, text] : {std::pair{T::Label, "Muster"}, std::pair{T::Slider, "TROOPS"},
                                   std::pair{T::Checkbox, "Keep expanding"}, std::pair{T::Button, "Send"}})
    EXPECT_TRUE(has(type, text)) << text;
  // Two taps before the order has run both ask for the opposite of the match's flag.
  match_.players[3].auto_expand = false;
  tap(T::Checkbox, "Keep expanding");
  tap(T::Checkbox, "Keep expanding");
  ASSERT_FALSE(actions_.empty());
  const auto* order = std::get_if<hud_action::Order>(&actions_.back());
  ASSERT_TRUE(order);
  EXPECT_TRUE(std::get<sim::actions::SetAutoExpand>(order->action.value).on);

  struct Held {
    std::vector<u8> held;
    bool caption, slider, keep;
  };
  for (const Held& c : {Held{{0, 2}, false, false, false}, Held{{0}, true, false, true}, Held{{2}, true, true, false}}) {
    hud_.campaign_run = CampaignRun{.lesson_gate = 1, .held_controls = c.held};
    frame();
    EXPECT_EQ(has(T::Label, "Muster"), c.caption) << c.held.size();
    EXPECT_EQ(has(T::Slider, "TROOPS"), c.slider) << c.held.size();
    EXPECT_EQ(has(T::Checkbox, "Keep expanding"), c.keep) << c.held.size();
  }
}

// A lesson holding the attack share back: ATTACK shows no share and opens no drawer.
TEST_F(PhoneHarness, AHeldBackShare) {
  hud_.campaign_run = CampaignRun{.lesson_gate = 1, .held_controls = {1}};
  frame();
  EXPECT_FALSE(has(ui::WidgetType::Label, "25%"));
  tap(ui::WidgetType::Button, "ATTACK");
  EXPECT_FALSE(hud_.share_drawer_open);
  hud_.campaign_run->released_controls = {1};
  frame();
  EXPECT_TRUE(has(ui::WidgetType::Label, "25%"));
  tap(ui::WidgetType::Button, "ATTACK");
  EXPECT_TRUE(hud_.share_drawer_open);
}

TEST(PhoneBottomBar, TheNarrowingOrder) {
  // Texts of a 1x phone: the row needs 627 points with everything on.
  const BarTexts t{.build = 50, .arms = 48, .home = 55, .caption = 45, .share = 40, .war = 40, .badge = 16};
  struct Case {
    f32 room;
    bool home_label, icons, caption;
  };
  // HOME's label goes first (55 points), then both icons (2 x 29), then the caption (51).
  for (const Case& c : {Case{700, true, true, true}, Case{627, true, true, true}, Case{600, false, true, true},
                        Case{540, false, false, true}, Case{490, false, false, false}}) {
    const BarWidths w = phone_bar_widths(t, c.room, 1);
    EXPECT_EQ(w.home_label, c.home_label) << c.room;
    EXPECT_EQ(w.icons, c.icons) << c.room;
    EXPECT_EQ(w.caption, c.caption) << c.room;
    // The share figure and the badge always stay.
    EXPECT_GE(w.attack, 40 + 42.0f) << c.room;
    EXPECT_FLOAT_EQ(w.war, 68 + 24) << c.room;
  }
}

// Past the last of those the compass goes, then BUILD, ARMS, HOME and WAR
// narrow alike: the six (or five) widths and their gaps never pass the room,
// and the share keeps its width while anything else can still give.
TEST(PhoneBottomBar, PastTheNarrowingTheRowStillFits) {
  const BarTexts t{.build = 50, .arms = 48, .home = 55, .caption = 45, .share = 40, .war = 40, .badge = 16};
  struct Case {
    f32 room;
    bool compass;
    bool narrowed;
  };
  // With every drop made the row needs 456 points, 406 without the compass.
  for (const Case& c : {Case{456, true, false}, Case{455, false, false}, Case{406, false, false},
                        Case{300, false, true}, Case{60, false, true}}) {
    const BarWidths w = phone_bar_widths(t, c.room, 1);
    EXPECT_EQ(w.compass > 0, c.compass) << c.room;
    const f32 gaps = (w.compass > 0 ? 5 : 4) * 6 + 4;
    EXPECT_LE(w.build + w.arms + w.attack + w.home + w.compass + w.war + gaps, std::max(c.room, gaps) + 0.01f) << c.room;
    EXPECT_EQ(w.build < 78 - 0.01f, c.narrowed) << c.room;
    if (c.room >= 100) {
      EXPECT_FLOAT_EQ(w.attack, 40 + 42.0f) << c.room;
    }
  }
}

TEST(PhoneBottomBar, CountBadgeSizes) {
  ui::testing::Harness h{ui::Vec2{400, 200}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  struct Case {
    u64 count;
    f32 s;
  };
  for (const Case& c : {Case{3, 1}, Case{7, 2}, Case{1234, 1}, Case{98765, 1.5f}}) {
    h.frame([&](ui::Ui& ui) {
      const ui::Vec2 size = count_badge_size(ui, c.count, c.s);
      const f32 text = ui.painter().layout_no_wrap(std::to_string(c.count), ui::display_font(12 * c.s), phone::TEXT)->size().x;
      EXPECT_FLOAT_EQ(size.x, std::max(8 * c.s + text, 16 * c.s)) << c.count;
      EXPECT_FLOAT_EQ(size.y, 16 * c.s) << c.count;
      if (c.count >= 1000) {
        EXPECT_GT(size.x, 16 * c.s) << "a long count widens its badge: " << c.count;
      }
    });
  }
}

// HOME centres the camera on a tap and turns it north on a long press, whose
// release is no tap; the compass turns it north on a tap.
TEST_F(PhoneHarness, HomeAndTheCompassMoveTheCamera) {
  frame();
  frame();
  const auto moves = [&] {
    std::vector<bool> out;
    for (const HudAction& a : actions_)
      if (const auto* c = std::get_if<hud_action::CentreCamera>(&a)) out.push_back(c->face_north);
    return out;
  };
  tap(ui::WidgetType::Button, "HOME");
  EXPECT_EQ(moves(), (std::vector<bool>{false}));
  tap(ui::WidgetType::Button, "North up");
  EXPECT_EQ(moves(), (std::vector<bool>{true}));
  EXPECT_TRUE(std::ranges::any_of(hud_.element_list, [](const GuideAnchor& e) { return e.code == CODE_NORTH_UP; }));

  const ui::WidgetReport* home = h_.report(ui::WidgetType::Button, "HOME");
  ASSERT_TRUE(home);
  const ui::Pos2 at = home->rect.center();
  actions_.clear();
  h_.move(at);
  h_.press(at);
  for (int i = 0; i < 45; ++i) frame();  // three quarters of a second held
  h_.release(at);
  frame();
  frame();
  EXPECT_EQ(moves(), (std::vector<bool>{true})) << "one turn north, and the release is no tap";
}

TEST_F(PhoneHarness, BuildAndArmsSwitchAndTheSpectatorsBar) {
  hud_.sheet = SHEET_REALM;
  frame();
  tap(ui::WidgetType::Button, "BUILD");
  EXPECT_EQ(hud_.drawer, DRAWER_BUILD);
  EXPECT_EQ(hud_.sheet, SHEET_NONE);
  for (u32 i = 0; i < 2; ++i)
    match_.units.push_back(sim::Unit{.data = sim::UnitData{sim::UnitData::Warship{}}, .index = i, .tile = 270 + i,
                                     .owner = 3, .alive = true, .kind = sim::UnitKind::Warship});
  tap(ui::WidgetType::Button, "ARMS");
  EXPECT_EQ(hud_.drawer, DRAWER_ARMS);
  tap(ui::WidgetType::Button, "BUILD");
  EXPECT_EQ(hud_.drawer, DRAWER_BUILD);
  tap(ui::WidgetType::Button, "BUILD");
  EXPECT_EQ(hud_.drawer, DRAWER_CLOSED);
  // The war board closes the drawer.
  tap(ui::WidgetType::Button, "ARMS");
  tap(ui::WidgetType::Button, "WAR");
  EXPECT_EQ(hud_.sheet, SHEET_WAR_BOARD);
  EXPECT_EQ(hud_.drawer, DRAWER_CLOSED);
  // Watching: HOME and the compass at the right end of the bar.
  in_.local_realm.reset();
  frame();
  const ui::WidgetReport* home = h_.report(ui::WidgetType::Button, "HOME");
  const ui::WidgetReport* north = h_.report(ui::WidgetType::Button, "North up");
  ASSERT_TRUE(home && north);
  EXPECT_LT(home->rect.max.x, north->rect.min.x);
  EXPECT_GT(home->rect.width(), 44) << "HOME keeps its label";
  EXPECT_FLOAT_EQ(north->rect.width(), 44);
  EXPECT_FLOAT_EQ(north->rect.max.x, hud_.phone_hud_layout->bottom_bar.max.x - 6);
  EXPECT_FALSE(has(ui::WidgetType::Button, "WAR"));
}

// The share drawer: Done, the four presets, the steps of ten and the track
// between them; a step or the track proposes a share that the bar commits in
// whole per cent; on a bar too short for the steps the track takes their room.
TEST_F(PhoneHarness, TheShareDrawersControls) {
  frame();
  tap(ui::WidgetType::Button, "ATTACK");
  ASSERT_TRUE(hud_.share_drawer_open);
  for (const char* key : {"Done", "10%", "25%", "50%", "100%", "-10", "+10"}) EXPECT_TRUE(has(ui::WidgetType::Button, key)) << key;
  ASSERT_TRUE(has(ui::WidgetType::Slider, "Attack share"));
  const auto ordered = [&]() -> std::optional<f64> {
    for (const HudAction& a : actions_)
      if (const auto* o = std::get_if<hud_action::Order>(&a))
        if (const auto* r = std::get_if<sim::actions::SetAttackRatio>(&o->action.value)) return r->ratio;
    return std::nullopt;
  };
  tap(ui::WidgetType::Button, "-10");
  EXPECT_NEAR(ordered().value_or(-1), 0.15, 1e-6);
  // The track's left end gives no troops at all, committed as 1 %.
  const ui::Rect track = h_.report(ui::WidgetType::Slider, "Attack share")->rect;
  actions_.clear();
  const ui::Pos2 left{track.min.x + 1, track.center().y};
  h_.move(left);
  h_.press(left);
  frame();
  h_.release(left);
  frame();
  EXPECT_NEAR(ordered().value_or(-1), 0.01, 1e-6);
  EXPECT_FLOAT_EQ(hud_.attack_share, 0.01f);

  // A bar too short for the steps: the presets and the track only.
  ui::testing::Harness narrow{ui::Vec2{620, 411}};
  ui::install_fonts(narrow.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  hud_.share_drawer_open = true;
  for (int i = 0; i < 2; ++i) narrow.frame([&](ui::Ui& ui) { phone_hud_frame(ui, hud_, in_, in_.local_realm, actions_); });
  EXPECT_TRUE(narrow.report(ui::WidgetType::Button, "100%"));
  EXPECT_FALSE(narrow.report(ui::WidgetType::Button, "-10"));
  EXPECT_TRUE(narrow.report(ui::WidgetType::Slider, "Attack share"));
}

// What a press outside closes, and the bar's faces in their order: a drawer on
// a press outside it and its tabs, the share drawer on a press outside the bar;
// a selection's tool sheet takes the bar from the share drawer, which closes.
TEST_F(PhoneHarness, APressOutsideAndTheFacesOrder) {
  struct Case {
    const char* what;
    const char* open;  // the tab tapped first
    bool on_tab;       // the press lands on ARMS, else on the map
    u8 drawer;
    bool share;
  };
  const Case cases[] = {
      {"the build drawer, a press on the map", "BUILD", false, DRAWER_CLOSED, false},
      {"the build drawer, a press on ARMS", "BUILD", true, DRAWER_ARMS, false},
      {"the share drawer, a press on the map", "ATTACK", false, DRAWER_CLOSED, false},
  };
  for (const Case& c : cases) {
    hud_.drawer = DRAWER_CLOSED;
    hud_.share_drawer_open = false;
    frame();
    tap(ui::WidgetType::Button, c.open);
    ASSERT_TRUE(hud_.drawer != DRAWER_CLOSED || hud_.share_drawer_open) << c.what;
    const ui::WidgetReport* arms = h_.report(ui::WidgetType::Button, "ARMS");
    const ui::Pos2 at = c.on_tab && arms ? arms->rect.center() : ui::Pos2{450, 180};
    h_.move(at);
    h_.press(at);
    frame();
    h_.release(at);
    frame();
    EXPECT_EQ(hud_.drawer, c.drawer) << c.what;
    EXPECT_EQ(hud_.share_drawer_open, c.share) << c.what;
  }
  // A selected unit of the realm puts the tool sheet on the bar over the open share drawer.
  hud_.share_drawer_open = true;
  match_.units.push_back(sim::Unit{.data = sim::UnitData{sim::UnitData::Warship{}}, .index = 0, .tile = 270, .owner = 3,
                                   .alive = true, .kind = sim::UnitKind::Warship});
  in_.selected_unit = static_cast<u32>(match_.units.size() - 1);
  frame();
  EXPECT_FALSE(hud_.share_drawer_open);
  EXPECT_FALSE(has(ui::WidgetType::Button, "Done"));
}

// A narrow drawer shows its whole cards and half of the next; the guide finds
// only the cards wholly in view.
TEST_F(PhoneHarness, TheDrawerGivesTheGuideTheCardsInView) {
  ui::testing::Harness narrow{ui::Vec2{520, 411}};
  ui::install_fonts(narrow.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  hud_.drawer = DRAWER_BUILD;
  for (int i = 0; i < 2; ++i) narrow.frame([&](ui::Ui& ui) { phone_hud_frame(ui, hud_, in_, in_.local_realm, actions_); });
  ASSERT_EQ(hud_.drawer, DRAWER_BUILD);
  std::vector<u8> cards;
  for (const GuideAnchor& e : hud_.element_list)
    if (e.code == 30) cards.push_back(e.index);
  EXPECT_EQ(cards, (std::vector<u8>{0, 1, 2})) << "three whole cards of seven; the fourth is cut in half";
}

// WAR counts what comes at the realm (its attackers and what is on its way);
// with nothing against it, its own fights and boats.
TEST_F(PhoneHarness, TheWarCount) {
  const auto war_count = [&]() -> std::string {
    const ui::WidgetReport* war = h_.report(ui::WidgetType::Button, "WAR");
    if (!war) return "no WAR";
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.typ == ui::WidgetType::Label && war->rect.contains(w.rect.center())) return w.info.label;
    return "";
  };
  frame();
  frame();
  EXPECT_EQ(war_count(), "");
  match_.attacks.push_back(sim::AttackState{.attacker = 3, .target = 2});
  match_.attacks.push_back(sim::AttackState{.attacker = 3, .target = 1});
  frame();
  EXPECT_EQ(war_count(), "2") << "the realm's own two fights";
  match_.attacks.push_back(sim::AttackState{.attacker = 2, .target = 3});
  frame();
  EXPECT_EQ(war_count(), "1") << "the one attack on the realm";
}

// The mode page: the gap over its card.
TEST(PhoneModePage, TheGapUnderTheTitle) {
  EXPECT_FLOAT_EQ(mode_page_gap(1.5f), 9);
  EXPECT_FLOAT_EQ(mode_page_gap(1), 6);
}

// The mode page names its mode once: the pause window's title carries the
// name, the page under it does not repeat it.
TEST(PhoneModePage, TheTitleLabel) {
  ui::testing::Harness h{ui::Vec2{640, 480}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  bool close = false;
  h.frame_ctx([&](ui::Context& ctx) {
    const ui::Id id = ui::Id::make("mode_page_test");
    ui::Ui ui(ctx, {ui::Order::Middle, id}, id, ctx.screen_rect());
    phone_mode_page(ui, {.width = 600, .height = 400, .s = 1.5f, .mode = static_cast<u8>(sim::Mode::Neighbours),
                         .map = "", .close = close});
  });
  const ui::TextShape* title = nullptr;
  for (const ui::LayerId& layer : h.ctx().graphics().layer_ids())
    for (const auto& c : h.ctx().graphics().list(layer))
      if (const auto* t = std::get_if<ui::TextShape>(&c.shape); t && t->galley->job->text == "Outside Threat") title = t;
  EXPECT_EQ(title, nullptr);
  EXPECT_FALSE(close);
}

TEST_F(PhoneHarness, TheGoalsSheet) {
  hud_.campaign_run = CampaignRun{.objectives = {{.text = "Take Zug", .done = 1, .goal = 1},
                                                 {.text = "Build cities", .done = 1, .goal = 3}}};
  frame();
  tap(ui::WidgetType::Button, "Goals");
  EXPECT_EQ(hud_.sheet, SHEET_GOALS);
  for (const char* text : {"Goals", "GOALS"}) EXPECT_TRUE(has(ui::WidgetType::Label, text)) << text;
  const std::vector<Goal> goals = phone_goal_items(hud_.campaign_run->objectives);
  ASSERT_EQ(goals.size(), 2u);
  EXPECT_EQ(goals[0].item.name, "Take Zug");
  EXPECT_TRUE(goals[0].done);
  EXPECT_EQ(goals[1].item.name, "Build cities 1/3");
  EXPECT_FALSE(goals[1].done);
}

// The drawer's row: every cell appends its anchor, scrolled out of sight or
// not; a tap on a build cell leaves the weapon result alone and the other way
// round; each content keeps its own sideways offset.
TEST(PhoneDrawerRow, CellsTargetsTapsAndOffsets) {
  ui::testing::Harness h{ui::Vec2{400, 200}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  auto row_of = [](u8 kind, usize build, usize weapons) {
    DrawerRow row{.kind = kind, .rect = {{10, 10}, {210, 94}}, .gap = 8, .cell = {76, 84}, .scale = 1};
    for (usize i = 0; i < build; ++i) row.build.push_back({BuildTileEntry{.name = fmt::format("B{}", i)}, "Build it"});
    for (usize i = 0; i < weapons; ++i) row.weapons.push_back({fmt::format("W{}", i), 10, false, std::nullopt});
    return row;
  };
  std::vector<GuideAnchor> targets;
  DrawerTaps taps;
  auto frame = [&](const DrawerRow& row) {
    targets.clear();
    h.frame([&](ui::Ui& ui) { taps = drawer_row_area(ui, row, targets); });
  };
  frame(row_of(DRAWER_BUILD, 0, 0));
  EXPECT_TRUE(targets.empty());
  EXPECT_FALSE(taps.build || taps.weapon);

  const DrawerRow build = row_of(DRAWER_BUILD, 2, 2);
  frame(build);
  ASSERT_EQ(targets.size(), 4u);
  for (usize i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(targets[i].rect.min.x, 10 + 84 * static_cast<f32>(i));
  // A build cell by kind 30 and its index, a weapon cell by its key.
  for (usize i = 0; i < 2; ++i) EXPECT_EQ(std::tuple(targets[i].code, targets[i].index), std::tuple(u8{30}, i));
  for (usize i = 2; i < 4; ++i) EXPECT_EQ(std::tuple(targets[i].code, targets[i].index, targets[i].value16), std::tuple(u8{10}, u8{0}, u16{0}));
  EXPECT_GT(targets[3].rect.min.x, build.rect.max.x) << "the fourth cell lies past the strip";

  struct Tap {
    const char* what;
    usize cell;
    std::optional<usize> build, weapon;
  };
  for (const Tap& t : {Tap{"the first build cell", 0, 0, std::nullopt}, Tap{"the first weapon cell", 2, std::nullopt, 0}}) {
    const ui::Pos2 at{targets[t.cell].rect.min.x + 10, targets[t.cell].rect.center().y};  // within the strip
    h.move(at);
    frame(build);
    h.press(at);
    frame(build);
    h.release(at);
    frame(build);
    EXPECT_EQ(taps.build, t.build) << t.what;
    EXPECT_EQ(taps.weapon, t.weapon) << t.what;
  }

  // The wheel moves the build content; the arms content opens at its own start.
  h.move({100, 50});
  h.runner().push_event(ui::event::MouseWheel{{-100, 0}, {}});
  frame(build);
  frame(build);
  EXPECT_LT(targets[0].rect.min.x, 10) << "scrolled";
  frame(row_of(DRAWER_ARMS, 2, 2));
  EXPECT_FLOAT_EQ(targets[0].rect.min.x, 10);
  frame(build);
  EXPECT_LT(targets[0].rect.min.x, 10) << "the build content kept its offset";
}

// A weapon cell's key names its arms row by code, kind byte and aim byte; a
// build cell whose path is still to choose carries the sky-blue pick badge.
TEST(PhoneDrawerRow, WeaponKeysAndPickBadges) {
  const ui::Rect r{{0, 0}, {76, 84}};
  const GuideAnchor mirv = weapon_key({"MIRV", 12, false, BuildSheetEntry{.aim = 2, .kind_byte = 2}}, r);
  EXPECT_EQ(std::tuple(mirv.code, mirv.index, mirv.value16), std::tuple(u8{12}, u8{2}, u16{2}));
  const GuideAnchor ships = weapon_key({"All 3 ships", 11, false, std::nullopt}, r);
  EXPECT_EQ(std::tuple(ships.code, ships.index, ships.value16), std::tuple(u8{11}, u8{0}, u16{0}));

  ui::testing::Harness h{ui::Vec2{400, 200}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  for (const bool badged : {false, true}) {
    DrawerRow row{.kind = DRAWER_BUILD, .rect = {{10, 10}, {210, 94}}, .gap = 8, .cell = {76, 84}, .scale = 1};
    row.build.push_back({BuildTileEntry{.name = "City"}, "Build it", badged ? std::optional(PATH_TO_CHOOSE_BADGE) : std::nullopt});
    std::vector<GuideAnchor> targets;
    usize dots = 0;
    h.frame([&](ui::Ui& ui) {
      drawer_row_area(ui, row, targets);
      for (const ui::ClippedShape& c : ui.ctx().graphics().list(ui.layer_id()))
        if (const auto* circle = std::get_if<ui::CircleShape>(&c.shape); circle && circle->fill == ui::SKY_BLUE) ++dots;
    });
    EXPECT_EQ(dots, badged ? 1u : 0u) << badged;
  }
}

}  // namespace
}  // namespace wq::hud
