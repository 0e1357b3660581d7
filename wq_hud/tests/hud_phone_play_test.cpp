// Playing on the phone: the attack row that replaces the bottom bar's tabs
// while an attack is aimed (its cells, its disabled shots, its information
// cell, the guard against the opening hold's release), the arms drawer's rows
// and the pause menu in the phone sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/card_layout.h"
#include "wq_hud/frame/pause.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/panels/culture_chip.h"
#include "wq_hud/phone/arms_rows.h"
#include "wq_hud/phone/attack_row.h"
#include "wq_hud/phone/command_card.h"
#include "wq_hud/phone/drawer_tiles.h"
#include "wq_hud/phone/folded_chip.h"
#include "wq_hud/phone/frame.h"
#include "wq_hud/phone/look.h"
#include "wq_hud/phone/pause_sheet.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/fit_text.h"
#include "wq_ui/widgets/theme.h"
#include "wq_ui/widgets/title_door.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

using ui::Rect;
using ui::WidgetType;

// ---- the attack row on its own

class PhoneAttackRowCells : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    in_.match = &match_;
    in_.local_realm = u16{1};
    match_.players[1].troops = 4800;
    hud_.attack_share = 0.25f;
    hud_.target.foreign = true;
  }
  void draw(Rect row) {
    targets_.clear();
    taps_.clear();
    h_.frame([&](ui::Ui& ui) { phone_attack_row(ui, hud_, in_, row, row.height(), 1, PHONE_ROW_WIDTHS, targets_, taps_); });
  }
  usize count(HudTargetKind kind) const { return static_cast<usize>(std::ranges::count(targets_, kind, &HudTarget::kind)); }
  ui::testing::Harness h_{ui::Vec2{914, 411}};
  sim::Match match_ = test_support::three_named_realms();
  Hud hud_ = new_hud({}, {}, false);
  HudInput in_;
  std::vector<HudTarget> targets_, taps_;
};

TEST_F(PhoneAttackRowCells, TheRouteControlFollowsTheReachAndTheWidth) {
  struct Case {
    const char* what;
    f32 width;
    bool land_reach, by_sea;
    const char* shown;        // the route control's widget, or none
    HudTargetKind route_kind;  // its target (the toggle's is the other route)
  };
  const Case cases[] = {
      {"no land reach: no route control", 700, false, false, nullptr, HudTargetKind::Tag},
      {"a wide row: the pair", 700, true, false, "LAND", HudTargetKind::ByLand},
      {"a narrow phone: the single toggle", 520, true, false, "By land: tap for by sea", HudTargetKind::BySea},
      {"the toggle by sea", 520, true, true, "By sea: tap for by land", HudTargetKind::ByLand},
  };
  for (const Case& c : cases) {
    hud_.target.land_reach = c.land_reach;
    hud_.target.by_sea = c.by_sea;
    const Rect row{{100, 300}, {100 + c.width, 344}};
    draw(row);
    draw(row);
    const bool pair = h_.report(WidgetType::Button, "LAND") && h_.report(WidgetType::Button, "SEA");
    const bool toggle = h_.report(WidgetType::Button, "By land: tap for by sea") || h_.report(WidgetType::Button, "By sea: tap for by land");
    if (!c.shown) {
      EXPECT_FALSE(pair || toggle) << c.what;
      EXPECT_EQ(count(HudTargetKind::ByLand) + count(HudTargetKind::BySea), 0u) << c.what;
      // The information cell reaches to 8 points before the 1% cell.
      const AttackRowLayout cells = attack_row_layout(row, 1, false, 150, PHONE_ROW_WIDTHS);
      EXPECT_FLOAT_EQ(cells.info.max.x, cells.probe.min.x - 8) << c.what;
      continue;
    }
    EXPECT_TRUE(h_.report(WidgetType::Button, c.shown)) << c.what;
    EXPECT_EQ(pair, std::string_view(c.shown) == "LAND") << c.what;
    EXPECT_GE(count(c.route_kind), 1u) << c.what;
  }
}

TEST_F(PhoneAttackRowCells, DisabledShotsKeepTheirTargetsAndGiveNoTap) {
  hud_.aim_refusal = "Your troops cannot reach that land";
  const Rect row{{100, 300}, {800, 344}};
  draw(row);
  draw(row);
  // 1%, ALL and SEND still take the finger, so a tap does not fall through to the map.
  EXPECT_EQ(count(HudTargetKind::Shot), 3u);
  EXPECT_EQ(count(HudTargetKind::Release), 1u);
  EXPECT_EQ(count(HudTargetKind::ShareOpen), 1u);
  const ui::WidgetReport* all = h_.report(WidgetType::Button, "ALL");
  ASSERT_TRUE(all);
  const ui::Pos2 at = all->rect.center();
  h_.move(at);
  h_.press(at);
  h_.frame([&](ui::Ui& ui) { phone_attack_row(ui, hud_, in_, row, row.height(), 1, PHONE_ROW_WIDTHS, targets_, taps_); });
  taps_.clear();
  h_.release(at);
  h_.frame([&](ui::Ui& ui) { phone_attack_row(ui, hud_, in_, row, row.height(), 1, PHONE_ROW_WIDTHS, targets_, taps_); });
  EXPECT_TRUE(taps_.empty());
  // The refusal stands in the information cell, in the touch wording.
  const std::optional<AttackRowLine> line = attack_row_line(hud_, in_);
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->red);
  // With an odds record the shots are live again.
  hud_.target_preview = TargetPreview{.target_name = "Zug", .sent = 1200, .defenders = 300};
  EXPECT_FALSE(attack_row_shots_disabled(hud_));
}

TEST_F(PhoneAttackRowCells, TheInformationCellsTitleAndLine) {
  struct Case {
    const char* what;
    std::optional<TargetPreview> odds;
    bool open_land;
    std::string title;
    std::string line;
  };
  const Case cases[] = {
      {"unowned land", std::nullopt, true, "ATTACK \u00b7 OPEN LAND", "1.2K at 25%"},
      {"no record, owned land", std::nullopt, false, "ATTACK", "1.2K at 25%"},
      {"an attack", TargetPreview{.target_name = "Zug", .sent = 1200, .defenders = 300}, false, "ATTACK \u00b7 Zug",
       "1.2K vs 300"},
      {"a counter", TargetPreview{.target_name = "Uri", .cancelled = 500, .kind = PreviewKind::Counter}, false,
       "COUNTER \u00b7 Uri", "cancels 500"},
      {"a boat", TargetPreview{.target_name = "Zug", .sent = 40, .defenders = 10, .kind = PreviewKind::LandingBoat}, false,
       "BOAT \u00b7 Zug", "40 vs 10"},
  };
  for (const Case& c : cases) {
    hud_.target_preview = c.odds;
    hud_.target.open_land = c.open_land;
    std::string title;
    for (const AttackRowRun& run : attack_row_title(hud_)) title += run.text;
    EXPECT_EQ(title, c.title) << c.what;
    // Only the attack's kind word is red.
    EXPECT_EQ(attack_row_title(hud_).front().red, c.title.starts_with("ATTACK")) << c.what;
    const std::optional<AttackRowLine> line = attack_row_line(hud_, in_);
    ASSERT_TRUE(line) << c.what;
    EXPECT_EQ(line->text, c.line) << c.what;
    EXPECT_EQ(line->class_word.empty(), !c.odds) << c.what;
  }
  // Drawn: the open land's title and the troops the share would send.
  hud_.target_preview.reset();
  hud_.target.open_land = true;
  draw({{100, 300}, {800, 344}});
  EXPECT_TRUE(h_.report(WidgetType::Label, "ATTACK \u00b7 OPEN LAND"));
  EXPECT_TRUE(h_.report(WidgetType::Label, "1.2K at 25%"));
  EXPECT_TRUE(h_.report(WidgetType::Button, "25%"));
}

TEST(PhoneAttackRowGuard, ASendNeedsAPressBegunAQuarterSecondAfterTheRowOpened) {
  struct Case {
    std::optional<f32> press;
    std::optional<f64> opened;
    bool sends;
  };
  for (const Case& c : {Case{std::nullopt, std::nullopt, false}, Case{std::nullopt, 1.0, false}, Case{3.0f, std::nullopt, true},
                        Case{1.0f, 1.0, false}, Case{1.2f, 1.0, false}, Case{1.25f, 1.0, true}, Case{0.5f, 1.0, false}})
    EXPECT_EQ(attack_row_send_allowed(c.press, c.opened), c.sends)
        << (c.press ? *c.press : -1) << " " << (c.opened ? *c.opened : -1);
}

// ---- the attack row in the phone HUD

// A 300 x 100 match of three realms side by side, the local realm 3 on the right.
sim::Match phone_play_match() {
  sim::Match m = sim::testing::arms_match(300, 100, 3);
  sim::testing::claim_rect(m, 1, 0, 0, 149, 99);
  sim::testing::claim_rect(m, 2, 150, 0, 259, 99);
  sim::testing::claim_rect(m, 3, 260, 0, 299, 99);
  m.players[1].name = "Bern";
  m.players[2].name = "Zug";
  m.players[3].name = "Uri";
  m.players[3].troops = 4000;
  return m;
}

class PhonePlayHarness : public ::testing::Test {
 protected:
  explicit PhonePlayHarness(ui::Vec2 screen = {914, 411}) : h_{screen} {}
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    in_.match = &match_;
    in_.local_realm = 3;
    hud_.touch_scale = 1.0f;
    hud_.layout_class = 2;
    hud_.attack_share = 0.25f;
  }
  void frame() {
    h_.frame([&](ui::Ui& ui) {
      phone_hud_frame(ui, hud_, in_, in_.local_realm, actions_);
      take_dismiss_request(hud_, actions_);
    });
  }
  // An aim at Zug's land, as the window's pointer upkeep leaves it.
  void aim_at_zug() {
    hud_.target.pointer = ui::Pos2{450, 200};
    hud_.target.foreign = true;
    hud_.target.confirm = true;
    hud_.target.rival = true;
    hud_.target.land_reach = true;
    hud_.target_preview = TargetPreview{.target_name = "Zug", .sent = 1000, .defenders = 400};
  }
  bool has(WidgetType type, std::string_view text) const { return h_.report(type, text) != nullptr; }
  void tap(WidgetType type, std::string_view text, f32 at_time) {
    const ui::WidgetReport* r = h_.report(type, text);
    ASSERT_TRUE(r) << text;
    // The report lives in the last frame's output, which the next frame replaces.
    const ui::Pos2 at = r->rect.center();
    actions_.clear();
    in_.anim_time = at_time;
    h_.move(at);
    h_.press(at);
    frame();
    h_.release(at);
    frame();
    const HudActions taken = actions_;
    frame();
    actions_ = taken;
  }
  ui::testing::Harness h_;
  sim::Match match_ = phone_play_match();
  Hud hud_ = new_hud({}, {}, false);
  HudInput in_;
  HudActions actions_;
};

TEST_F(PhonePlayHarness, ATapOnAttackWhileAimedOpensTheRowAndAllSends) {
  aim_at_zug();
  in_.anim_time = 1;
  frame();
  tap(WidgetType::Button, "ATTACK", 1);
  EXPECT_TRUE(hud_.target.attack_row_open);
  EXPECT_FALSE(hud_.share_drawer_open);
  frame();
  for (std::string_view text : {"Cancel the aim", "LAND", "SEA", "1%", "ALL", "SEND", "25%"})
    EXPECT_TRUE(has(WidgetType::Button, text)) << text;
  EXPECT_TRUE(has(WidgetType::Label, "ATTACK \u00b7 Zug"));
  EXPECT_FALSE(has(WidgetType::Button, "BUILD"));

  struct Case {
    const char* button;
    u8 share_mode;
  };
  for (const Case& c : {Case{"ALL", 2}, Case{"1%", 0}, Case{"SEND", 1}}) {
    tap(WidgetType::Button, c.button, 2);
    ASSERT_EQ(actions_.size(), 1u) << c.button;
    EXPECT_EQ(std::get<hud_action::TouchFire>(actions_[0]).share_mode, c.share_mode) << c.button;
  }
  tap(WidgetType::Button, "SEA", 3);
  EXPECT_TRUE(hud_.target.by_sea);
  tap(WidgetType::Button, "25%", 3);
  EXPECT_TRUE(hud_.share_drawer_open);
  tap(WidgetType::Button, "Done", 3);
  EXPECT_TRUE(hud_.target.attack_row_open);
  tap(WidgetType::Button, "Cancel the aim", 4);
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<hud_action::TouchAimReleased>(actions_[0]));
  EXPECT_FALSE(hud_.target.attack_row_open);
}

TEST_F(PhonePlayHarness, ThePressThatOpenedTheRowSendsNothingAndTheRowGoesWithTheAim) {
  aim_at_zug();
  hud_.target.attack_row_open = true;
  hud_.target.row_opened_at = 5.0;
  in_.anim_time = 5;
  frame();
  // A press begun 0.1 s after the row opened: nothing goes.
  tap(WidgetType::Button, "ALL", 5.1f);
  EXPECT_TRUE(actions_.empty());
  tap(WidgetType::Button, "ALL", 5.3f);
  EXPECT_EQ(actions_.size(), 1u);
  // The aim no longer armed: the tabs come back.
  hud_.target.foreign = false;
  frame();
  frame();
  EXPECT_FALSE(hud_.target.attack_row_open);
  EXPECT_TRUE(has(WidgetType::Button, "BUILD"));
  EXPECT_FALSE(has(WidgetType::Button, "ALL"));
}

// ---- the pause menu in the phone sheet

TEST(PhonePauseChoices, TheListsEntriesInTheirOrder) {
  using Kinds = std::vector<u8>;
  struct Case {
    const char* what;
    PauseMenuFacts facts;
    bool orbit;
    std::optional<PhonePauseButton> button;
    Kinds kinds;
  };
  const Case cases[] = {
      {"offline Classic", {.mode = 0, .can_surrender = true}, false, std::nullopt, {0, 4, 7, 9, 8, 10}},
      {"offline, a mode and the orbit", {.mode = 5, .can_surrender = true}, true, std::nullopt, {0, 4, 7, 5, 6, 9, 8, 10}},
      {"a decided match: play on, no surrender", {.mode = 0, .can_play_on = true}, false, std::nullopt, {0, 3, 4, 7, 9, 10}},
      {"online with a pause to ask", {.online = true, .can_surrender = true}, false, PhonePauseButton{"Ask to pause", true},
       {0, 1, 4, 7, 8, 10}},
      {"online, the button without an order", {.online = true}, false, PhonePauseButton{"Pause asked", false}, {0, 2, 4, 7, 10}},
      {"the button offline is not shown", {.mode = 0}, false, PhonePauseButton{"Ask to pause", true}, {0, 4, 7, 9, 10}},
  };
  for (const Case& c : cases) {
    Kinds kinds;
    for (const PauseChoice& choice : phone_pause_choices(c.facts, c.orbit, c.button, false)) kinds.push_back(choice.kind);
    EXPECT_EQ(kinds, c.kinds) << c.what;
  }
  const std::vector<PauseChoice> armed = phone_pause_choices({.can_surrender = true}, false, std::nullopt, true);
  EXPECT_TRUE(std::ranges::any_of(armed, [](const PauseChoice& c) { return c.label == "Tap again to surrender"; }));
  EXPECT_EQ(phone_pause_choices({}, false, std::nullopt, false)[3].label, "Leave and set up");
}

TEST(PhonePauseChoices, WhatAChoiceDoes) {
  Hud hud = new_hud({}, {}, false);
  HudActions actions;
  // The orbit entry toggles the orbit view; both ways close the menu.
  EXPECT_TRUE(apply_phone_pause_choice(hud, 6, actions));
  EXPECT_EQ(hud.open_sheet, 3);
  hud.panel_scroll = 40;
  EXPECT_TRUE(apply_phone_pause_choice(hud, 6, actions));
  EXPECT_EQ(hud.open_sheet, 0);
  EXPECT_FLOAT_EQ(hud.panel_scroll, 0);
  // The surrender needs a second tap; the mode's rules keep the menu open.
  EXPECT_FALSE(apply_phone_pause_choice(hud, 8, actions));
  EXPECT_TRUE(hud.surrender_armed);
  EXPECT_TRUE(actions.empty());
  EXPECT_TRUE(apply_phone_pause_choice(hud, 8, actions));
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<sim::actions::Surrender>(std::get<hud_action::Order>(actions[0]).action.value));
  EXPECT_FALSE(apply_phone_pause_choice(hud, 5, actions));
  EXPECT_TRUE(hud.mode_rules_open);
  // "How to play" opens the help in the menu's place, the menu to come back.
  EXPECT_TRUE(apply_phone_pause_choice(hud, 4, actions));
  EXPECT_EQ(hud.open_sheet, 4);
  EXPECT_TRUE(hud.help_over_pause);
  // The online button that lost its order does nothing.
  actions.clear();
  EXPECT_FALSE(apply_phone_pause_choice(hud, 1, actions));
  EXPECT_FALSE(apply_phone_pause_choice(hud, 2, actions));
  EXPECT_TRUE(actions.empty());
}

// A phone tall enough for the whole list without scrolling it.
class PhonePauseHarness : public PhonePlayHarness {
 protected:
  PhonePauseHarness() : PhonePlayHarness({914, 640}) {}
  void menu_frame() {
    h_.frame([&](ui::Ui& ui) {
      phone_hud_frame(ui, hud_, in_, in_.local_realm, actions_);
      take_dismiss_request(hud_, actions_);
      host_pause_menu(ui.ctx(), hud_, in_, in_.local_realm, actions_, nullptr);
    });
  }
  void open_menu() {
    menu_frame();
    tap_in_menu("Menu");
    menu_frame();
  }
  void tap_in_menu(std::string_view text) {
    const ui::WidgetReport* r = h_.report(WidgetType::Button, text);
    ASSERT_TRUE(r) << text;
    const ui::Pos2 at = r->rect.center();
    actions_.clear();
    h_.move(at);
    h_.press(at);
    menu_frame();
    h_.release(at);
    menu_frame();
    const HudActions taken = actions_;
    menu_frame();
    actions_ = taken;
  }
};

TEST_F(PhonePauseHarness, OfflineThePausedSheetWithOrbitAndTheSurrendersSecondTap) {
  match_.realm_rules.resize(match_.players.size());
  match_.realm_rules[3].research = 1u << static_cast<u32>(sim::TechId::Satellites);
  open_menu();
  ASSERT_TRUE(hud_.pause_open);
  EXPECT_TRUE(hud_.orbit_flag);
  EXPECT_TRUE(has(WidgetType::Label, "Paused"));
  for (std::string_view text : {"Back to the game", "How to play", "Settings", "Orbit", "Leave and set up", "Surrender",
                                "Quit to home screen"})
    EXPECT_TRUE(has(WidgetType::Button, text)) << text;
  // The entries stand in the sheet, in their order from the top.
  const ui::WidgetReport* back = h_.report(WidgetType::Button, "Back to the game");
  const ui::WidgetReport* quit = h_.report(WidgetType::Button, "Quit to home screen");
  ASSERT_TRUE(back && quit && hud_.sheet_rect);
  EXPECT_LT(back->rect.max.y, quit->rect.min.y);
  EXPECT_GE(back->rect.min.x, hud_.sheet_rect->min.x);

  tap_in_menu("Surrender");
  EXPECT_TRUE(hud_.pause_open);
  EXPECT_TRUE(has(WidgetType::Button, "Tap again to surrender"));
  tap_in_menu("Tap again to surrender");
  EXPECT_FALSE(hud_.pause_open);
  ASSERT_FALSE(actions_.empty());
  EXPECT_TRUE(std::holds_alternative<sim::actions::Surrender>(std::get<hud_action::Order>(actions_[0]).action.value));
}

TEST_F(PhonePauseHarness, OnlineTheMenuSheetWithoutOrbitAndBackCloses) {
  hud_.online_status = OnlineStatus{};
  open_menu();
  ASSERT_TRUE(hud_.pause_open);
  EXPECT_TRUE(has(WidgetType::Label, "Menu"));
  EXPECT_FALSE(has(WidgetType::Label, "Paused"));
  EXPECT_FALSE(has(WidgetType::Button, "Orbit"));
  EXPECT_FALSE(has(WidgetType::Button, "Leave and set up"));
  tap_in_menu("Back to the game");
  EXPECT_FALSE(hud_.pause_open);
  EXPECT_TRUE(std::ranges::any_of(actions_, [](const HudAction& a) { return std::holds_alternative<hud_action::SetSpeed>(a); }));
}

// ---- the arms drawer's rows

// Realm 1 of a 60 x 40 match with land, a silo stocked with `warheads` and
// a Port when asked.
sim::Match arms_rows_match(u32 warheads, bool port) {
  sim::Match m = sim::testing::arms_match(60, 40, 2);
  sim::testing::claim_rect(m, 1, 0, 0, 29, 39);
  const u32 silo_tile = 5 * 60 + 5;
  sim::testing::put_structure(m, 1, sim::UnitKind::MissileSilo, silo_tile);
  if (warheads > 0) m.ready_rounds[silo_tile] = warheads;
  if (port) sim::testing::put_structure(m, 1, sim::UnitKind::Port, 20 * 60 + 0);
  return m;
}

std::vector<std::string> arms_row_names(const std::vector<BuildSheetEntry>& rows) {
  std::vector<std::string> out;
  for (const BuildSheetEntry& r : rows) out.push_back(r.name);
  return out;
}

TEST(ArmsDockRows, TheLandingBoatTheWarshipAndTheBombs) {
  sim::Match m = arms_rows_match(1, false);
  const std::vector<BuildSheetEntry> rows = arms_dock_rows(m, 1, 0, 0);
  ASSERT_GE(rows.size(), 3u);
  // No boat at sea: "0/{limit}", usable.
  const u32 limit = sim::landing_boat_limit(m, 1);
  EXPECT_EQ(rows[0].name, "Landing boat");
  EXPECT_EQ(rows[0].runs, (std::vector<PriceRun>{{fmt::format("0/{}", limit), ARMS_GREY}}));
  EXPECT_EQ(rows[0].can_build, limit > 0);
  EXPECT_EQ(rows[0].aim, 7);
  // Without a port the warship says so and cannot be used.
  EXPECT_EQ(rows[1].status, "Needs a port");
  EXPECT_EQ(rows[1].description, "Needs a port");
  EXPECT_FALSE(rows[1].can_build);
  // One silo and one warhead: the singular words.
  EXPECT_EQ(rows[2].name, "Atom");
  EXPECT_TRUE(rows[2].description.ends_with(" \u00b7 1 silo ready \u00b7 1 warhead")) << rows[2].description;
  EXPECT_TRUE(rows[2].can_build);
  EXPECT_FALSE(rows[2].status);
  EXPECT_EQ(rows[2].runs.front().colour, ARMS_GOLD);
  // With a port the warship can be bought; armed, it is selected.
  m = arms_rows_match(2, true);
  const std::vector<BuildSheetEntry> armed = arms_dock_rows(m, 1, 3, 0);
  EXPECT_TRUE(armed[1].can_build);
  EXPECT_TRUE(armed[1].selected);
  EXPECT_EQ(armed[1].description, "Click near one of your ports.");
  EXPECT_TRUE(armed[2].description.ends_with("1 silo ready \u00b7 2 warheads")) << armed[2].description;
}

TEST(ArmsDockRows, WhatKeepsABombBack) {
  struct Case {
    const char* what;
    u32 warheads;
    bool doomsday;
    u32 ticks_left;
    bool hydrogen;
    std::optional<std::string> atom_status, hydrogen_status;
  };
  const Case cases[] = {
      {"stocked", 3, false, 0, true, std::nullopt, std::nullopt},
      {"short of warheads for the Hydrogen", 1, false, 0, true, std::nullopt, "1/3 warheads"},
      {"no warhead", 0, false, 0, false, "0/1 warheads", std::nullopt},
      {"Doomsday: the Atom needs none", 0, true, 400, false, std::nullopt, std::nullopt},
      {"150 ticks before the bell", 3, true, 150, true, "launch window closed", "launch window closed"},
      {"151 ticks before the bell", 3, true, 151, true, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    sim::Match m = arms_rows_match(c.warheads, false);
    if (c.hydrogen) sim::testing::grant(m, 1, sim::TechId::Thermonuclear);
    if (c.doomsday) {
      m.settings.mode = sim::Mode::Doomsday;
      m.settings.match_ticks = 5000;
      m.tick = 5000 - c.ticks_left;
    }
    const std::vector<BuildSheetEntry> rows = arms_dock_rows(m, 1, 0, 0);
    const auto find = [&](std::string_view name) { return std::ranges::find(rows, name, &BuildSheetEntry::name); };
    ASSERT_NE(find("Atom"), rows.end()) << c.what;
    EXPECT_EQ(find("Atom")->status, c.atom_status) << c.what;
    EXPECT_EQ(find("Atom")->can_build, !c.atom_status) << c.what;
    ASSERT_EQ(find("Hydrogen") != rows.end(), c.hydrogen) << c.what;
    if (c.hydrogen) {
      EXPECT_EQ(find("Hydrogen")->status, c.hydrogen_status) << c.what;
    }
  }
}

TEST(ArmsDockRows, ALockedKindLeavesItsRowsOut) {
  sim::Match m = arms_rows_match(1, true);
  m.scenario_state = sim::ScenarioState{};
  m.scenario_state->locked = {static_cast<u8>(sim::UnitKind::Warship)};
  EXPECT_EQ(arms_row_names(arms_dock_rows(m, 1, 0, 0)), (std::vector<std::string>{"Landing boat", "Atom"}));
  m.scenario_state->locked.push_back(static_cast<u8>(sim::UnitKind::MissileSilo));
  EXPECT_EQ(arms_row_names(arms_dock_rows(m, 1, 0, 0)), (std::vector<std::string>{"Landing boat"}));
  // A bomb armed with its index is the selected row.
  m.scenario_state->locked.clear();
  const std::vector<BuildSheetEntry> rows = arms_dock_rows(m, 1, 2, 0);
  EXPECT_TRUE(std::ranges::find(rows, "Atom", &BuildSheetEntry::name)->selected);
}

// The airlift row: offered while the realm's airports take the Airlift path,
// ready while one of them may send a drop.
TEST(ArmsDockRows, TheAirliftRowByItsAirports) {
  struct Case {
    std::string_view name;
    std::function<void(sim::Match&, u32)> stage;
    std::optional<std::string> status;
  };
  const Case cases[] = {
      {"ready", [](sim::Match&, u32) {}, std::nullopt},
      {"a drop in the air",
       [](sim::Match& m, u32) { m.air->drop_records.push_back(sim::AirliftFlight{.owner = 1}); },
       "A drop is in the air"},
      {"the realm's drop reloads", [](sim::Match& m, u32) { m.air->realm_drop_ready[1] = m.tick + 100; }, "Drop reloading"},
      {"its airport reloads",
       [](sim::Match& m, u32 slot) { m.air->airport_reloads[m.units[slot].tile] = m.tick + 100; },
       "Airport reloading or contested"},
  };
  for (const Case& c : cases) {
    sim::Match m = arms_rows_match(1, false);
    m.tick = 500;
    sim::testing::grant(m, 1, sim::TechId::JetAge);
    m.realm_rules[1].picks[*sim::building_slot(sim::UnitKind::Airport)] = static_cast<u8>(sim::PickKind::Airlift);
    const u32 airport = sim::testing::put_structure(m, 1, sim::UnitKind::Airport, 10 * 60 + 10);
    sim::testing::fit(m, airport, sim::PickKind::Airlift);
    c.stage(m, airport);
    const std::vector<BuildSheetEntry> rows = arms_dock_rows(m, 1, 9, 0);
    ASSERT_GE(rows.size(), 2u) << c.name;
    const BuildSheetEntry& row = rows[1];
    EXPECT_EQ(row.name, "Airlift") << c.name;
    EXPECT_EQ(row.status, c.status) << c.name;
    EXPECT_EQ(row.can_build, !c.status) << c.name;
    EXPECT_EQ(row.runs, (std::vector<PriceRun>{c.status ? PriceRun{"WAIT", ARMS_GREY} : PriceRun{"READY", ARMS_GREEN}}))
        << c.name;
    EXPECT_EQ(row.aim, 9) << c.name;
    EXPECT_TRUE(row.selected) << c.name;
    EXPECT_EQ(row.slot, 7) << c.name;
  }
  // Without the Airlift choice for its airports there is no row.
  sim::Match m = arms_rows_match(1, false);
  sim::testing::grant(m, 1, sim::TechId::JetAge);
  EXPECT_EQ(arms_row_names(arms_dock_rows(m, 1, 0, 0)), (std::vector<std::string>{"Landing boat", "Warship", "Atom"}));
}

// The laser and jam rows: on its way (amber, even beside a ready one),
// charging, ready, on the pad, or to be launched; the laser of a realm with a
// Wanderburg and no craft aims the Wanderburg's gun.
TEST(ArmsDockRows, TheSatelliteRowsByTheirCraft) {
  struct Case {
    std::string_view name;
    bool laser;
    std::function<void(sim::Match&)> stage;
    std::vector<PriceRun> runs;
    std::string description;
    bool can_build, direct;
    std::optional<std::string> status;
  };
  const auto craft = [](sim::Match& m, sim::SatKind kind, u32 next_act) {
    return sim::testing::put_satellite(m, 1, kind, 20.5, 20.5, sim::SatOrder::Hold{}, next_act);
  };
  const Case cases[] = {
      {"ready", true, [&](sim::Match& m) { craft(m, sim::SatKind::Laser, 0); }, {{"READY", ARMS_GREEN}},
       "Click, then a place on enemy ground; or Laser on a war board row for a fight.", true, true, std::nullopt},
      {"charging", true, [&](sim::Match& m) { craft(m, sim::SatKind::Laser, 595); }, {{"0:10", ARMS_GREY}},
       "Charging. Click to aim it for when it is ready.", true, true, std::nullopt},
      {"on its way beside a ready one", false,
       [&](sim::Match& m) {
         craft(m, sim::SatKind::Beam, 0);
         const u32 flying = craft(m, sim::SatKind::Beam, 0);
         m.space->beam_assignments.push_back(sim::BeamWarning{.satellite = flying, .due = 650, .owner = 1, .victim = 2});
       },
       {{"0:15", ARMS_AMBER}}, "On its way: the figure is when it acts. Click to aim it anew.", true, true, std::nullopt},
      {"on the pad", false,
       [](sim::Match& m) {
         m.space->satellite_launches.push_back(sim::LaunchEntry{.due = 801, .owner = 1, .kind = sim::SatKind::Beam});
       },
       {{"up 0:31", ARMS_GREY}}, "On the pad.", false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    sim::Match m = arms_rows_match(1, false);
    m.tick = 500;
    sim::testing::grant(m, 1, sim::TechId::LaserSatellite);
    sim::testing::grant(m, 1, sim::TechId::Propaganda);
    c.stage(m);
    const std::vector<BuildSheetEntry> rows = arms_dock_rows(m, 1, 0, 0);
    const auto it = std::ranges::find(rows, c.laser ? "Laser" : "Jam", &BuildSheetEntry::name);
    ASSERT_NE(it, rows.end()) << c.name;
    EXPECT_EQ(it->runs, c.runs) << c.name;
    EXPECT_EQ(it->description, c.description) << c.name;
    EXPECT_EQ(it->can_build, c.can_build) << c.name;
    EXPECT_EQ(it->direct, c.direct) << c.name;
    EXPECT_EQ(it->status, c.status) << c.name;
    EXPECT_EQ(it->row_type, 1) << c.name;
    EXPECT_EQ(it->order, c.laser ? 0 : 1) << c.name;
    EXPECT_EQ(it->hotkey, c.laser ? "J" : "P") << c.name;
  }

  // To be launched: refused without a pad, a tap that aims the Wanderburg's gun with one.
  sim::Match m = arms_rows_match(1, false);
  sim::testing::grant(m, 1, sim::TechId::Propaganda);
  const std::vector<std::string> names = arms_row_names(arms_dock_rows(m, 1, 0, 0));
  EXPECT_EQ(std::ranges::find(names, "Laser"), names.end()) << "no laser research";
  const std::vector<BuildSheetEntry> rows = arms_dock_rows(m, 1, 4, 0);
  ASSERT_EQ(rows.back().name, "Jam");
  const std::string refusal(*sim::check_launch_craft(m, 1, sim::SatKind::Beam));
  EXPECT_EQ(rows.back().runs, (std::vector<PriceRun>{{"2.00M", ARMS_GOLD}}));
  EXPECT_EQ(rows.back().status, refusal);
  EXPECT_EQ(rows.back().description, refusal);
  EXPECT_FALSE(rows.back().can_build);
  EXPECT_TRUE(rows.back().selected);
  sim::testing::put_wanderburg(m, 1, 15 * 60 + 15);
  const std::vector<BuildSheetEntry> with_burg = arms_dock_rows(m, 1, 0, 0);
  const auto laser = std::ranges::find(with_burg, "Laser", &BuildSheetEntry::name);
  ASSERT_NE(laser, with_burg.end());
  EXPECT_TRUE(laser->runs.empty());
  EXPECT_EQ(laser->description,
            "Aims the Wanderburg's gun. " + std::string(*sim::check_launch_craft(m, 1, sim::SatKind::Laser)));
  EXPECT_TRUE(laser->can_build);
  EXPECT_TRUE(laser->direct);
  // With a pad and the gold, the launch itself.
  sim::testing::grant(m, 1, sim::TechId::Satellites);
  sim::testing::put_structure(m, 1, sim::UnitKind::LaunchPad, 25 * 60 + 5);
  m.players[1].gold = 10'000'000;
  ASSERT_FALSE(sim::check_launch_craft(m, 1, sim::SatKind::Beam)) << *sim::check_launch_craft(m, 1, sim::SatKind::Beam);
  const BuildSheetEntry jam = arms_dock_rows(m, 1, 0, 0).back();
  EXPECT_EQ(jam.description, "Launch a Propaganda Satellite from your pad: up in 30 s.");
  EXPECT_TRUE(jam.can_build);
  EXPECT_FALSE(jam.direct);
  EXPECT_FALSE(jam.status);
}

// A tapped row becomes its tray entry: a tool or a direct satellite row arms
// its aim, any other satellite row launches.
TEST(ArmsDockRows, ATappedRowArmsOrLaunches) {
  struct Case {
    BuildSheetEntry row;
    std::optional<ArmedPair> pick;
    std::optional<sim::Action> order;
  };
  const Case cases[] = {
      {{.aim = 2, .kind_byte = 1}, ArmedPair{2, 1}, std::nullopt},
      {{.aim = 9}, ArmedPair{9, 0}, std::nullopt},
      {{.row_type = 1, .aim = 5, .direct = true}, ArmedPair{5, 0}, std::nullopt},
      {{.row_type = 1, .aim = 4, .order = 1}, std::nullopt, sim::Action(sim::actions::Launch{sim::SatKind::Beam})},
  };
  for (const Case& c : cases) {
    Hud hud = new_hud({}, {}, false);
    hud.chosen_airport = 7;
    HudActions actions;
    phone_select_action(hud, arms_row_entry(c.row), actions);
    EXPECT_EQ(hud.tray_pick, c.pick) << int(c.row.aim);
    if (c.order) {
      ASSERT_EQ(actions.size(), 1u);
      EXPECT_EQ(std::get<hud_action::Order>(actions[0]).action, *c.order);
    } else {
      EXPECT_TRUE(actions.empty());
    }
    EXPECT_EQ(hud.chosen_airport.has_value(), c.row.aim != 9) << "an airlift starts without a chosen airport";
  }
}

TEST_F(PhonePlayHarness, TheArmsDrawerShowsItsRowsAndATapArmsOne) {
  frame();
  tap(WidgetType::Button, "ARMS", 1);
  EXPECT_EQ(hud_.drawer, DRAWER_ARMS);
  ASSERT_TRUE(has(WidgetType::Button, "Landing boat"));
  const u32 limit = sim::landing_boat_limit(match_, 3);
  EXPECT_TRUE(has(WidgetType::Label, fmt::format("0/{}", limit)));
  tap(WidgetType::Button, "Landing boat", 1);
  ASSERT_TRUE(hud_.tray_pick);
  EXPECT_EQ(hud_.tray_pick->first, 7);
  EXPECT_EQ(hud_.drawer, DRAWER_CLOSED);
}

// ---- the drawer tiles

TEST(PhoneDrawerTiles, RefusalsShortenedAndWhenATileIsLit) {
  for (const auto& [refusal, shown] : {std::pair<std::string_view, std::string_view>{"Needs a port", "Needs port"},
                                       {"Off in this match", "Disabled"},
                                       {"No silo", "No silo"},
                                       {"Needs a port nearby", "Needs a port nearby"}})
    EXPECT_EQ(tile_refusal_text(refusal), shown) << refusal;
  struct Case {
    bool ready, progress;
    std::optional<std::string> refusal;
    bool lit;
  };
  for (const Case& c : {Case{true, false, std::nullopt, true}, Case{false, true, std::nullopt, true},
                        Case{false, false, std::nullopt, false}, Case{true, true, "No silo", false}})
    EXPECT_EQ(build_tile_lit({.refusal = c.refusal, .has_progress = c.progress, .ready = c.ready}), c.lit)
        << c.ready << c.progress << c.refusal.has_value();
}

TEST_F(PhonePlayHarness, TheArmsTilesWordTheirRefusalsShort) {
  frame();
  tap(WidgetType::Button, "ARMS", 1);
  // No port: the warship's tile reads "Needs port"; the Atom without a silo "No silo".
  EXPECT_TRUE(has(WidgetType::Label, "Needs port"));
  EXPECT_FALSE(has(WidgetType::Label, "Needs a port"));
  // A greyed tile still takes the tap and says why.
  tap(WidgetType::Button, "Warship", 1);
  EXPECT_FALSE(hud_.tray_pick);
  ASSERT_TRUE(hud_.hint);
  EXPECT_EQ(hud_.hint->text, "Needs a port");
}

// ---- the folded card's chip

TEST(FoldedCardChip, TheTitleOfWhatIsSelected) {
  sim::Match m = sim::testing::arms_match(60, 40, 2);
  const u32 own_leader = sim::testing::put_structure(m, 1, sim::UnitKind::Leader, 5);
  const u32 their_leader = sim::testing::put_structure(m, 2, sim::UnitKind::Leader, 50);
  const u32 port = sim::testing::put_structure(m, 1, sim::UnitKind::Port, 8);
  const u32 gone = sim::testing::put_structure(m, 1, sim::UnitKind::City, 9);
  m.units[gone].alive = false;
  struct Case {
    const char* what;
    std::optional<u16> local;
    u32 slot;
    std::optional<std::string_view> title;
  };
  const Case cases[] = {
      {"the own leader", u16{1}, own_leader, "Your leader"},
      {"another realm's leader", u16{1}, their_leader, "Supreme Leader"},
      {"a leader while watching", std::nullopt, own_leader, "Supreme Leader"},
      {"a port", u16{1}, port, "Port"},
      {"a unit no longer live", u16{1}, gone, std::nullopt},
      {"a slot past the list", u16{1}, static_cast<u32>(m.units.size()), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(folded_chip_title(m, c.local, c.slot), c.title) << c.what;
  // Its size follows the touch scale.
  const Rect room{{400, 60}, {890, 400}};
  EXPECT_EQ(folded_chip_rect(room, 1), (Rect{{670, 60}, {890, 108}}));
  EXPECT_EQ(folded_chip_rect(room, 2), (Rect{{450, 60}, {890, 156}}));
}

TEST_F(PhonePlayHarness, AFoldedCardLeavesItsChipAndATapBringsTheCardBack) {
  const u32 leader = sim::testing::put_structure(match_, 3, sim::UnitKind::Leader, 20 * 300 + 280);
  in_.selected_unit = leader;
  hud_.dismissed_unit = leader;
  frame();
  frame();
  ASSERT_TRUE(has(WidgetType::Button, "Your leader"));
  EXPECT_TRUE(std::ranges::any_of(hud_.element_list, [](const GuideAnchor& e) { return e.code == 35; }));
  tap(WidgetType::Button, "Your leader", 1);
  EXPECT_FALSE(hud_.dismissed_unit);
  EXPECT_FALSE(has(WidgetType::Button, "Your leader"));
  // A selection past the unit list draws no chip and no anchor.
  in_.selected_unit = static_cast<u32>(match_.units.size()) + 4;
  hud_.dismissed_unit = in_.selected_unit;
  frame();
  frame();
  EXPECT_FALSE(has(WidgetType::Button, "Your leader"));
  EXPECT_FALSE(std::ranges::any_of(hud_.element_list, [](const GuideAnchor& e) { return e.code == 35; }));
}

// ---- the phone HUD's cut of the screen, held against its edge cases

TEST(PhoneHudCut, TheRegionsOfAnEightHundredByFourHundredScreen) {
  struct Case {
    const char* what;
    Rect screen;
    f32 s;
    bool power, cable;
    Rect bar, drawer, middle;
  };
  const Case cases[] = {
      {"no culture slot: the bar and the drawer reach the inner right edge", {{0, 0}, {800, 400}}, 1, false, false,
       {{164, 336}, {776, 392}}, {{164, 228}, {776, 328}}, {{24, 112}, {776, 304}}},
      // The bottom pieces stop 8 s short of the culture slot (72 s from the inner edge).
      {"with the culture slot the middle ends 8 above the slot", {{0, 0}, {800, 400}}, 1, true, false,
       {{164, 336}, {704, 392}}, {{164, 228}, {704, 328}}, {{24, 112}, {776, 296}}},
      {"at twice the scale", {{0, 0}, {1600, 800}}, 2, false, false, {{328, 672}, {1552, 784}}, {{328, 456}, {1552, 656}},
       {{48, 224}, {1552, 608}}},
      {"the cable aim: the bar 76 tall", {{0, 0}, {800, 400}}, 1, false, true, {{164, 316}, {776, 392}},
       {{164, 228}, {776, 328}}, {{24, 112}, {776, 304}}},
      {"a low screen: the middle has no height at its top", {{0, 0}, {800, 180}}, 1, false, false,
       {{164, 116}, {776, 172}}, {{164, 8}, {776, 108}}, {{24, 112}, {776, 112}}},
      // The cable aim's change is not clamped again: the middle ends above its top.
      {"a low screen in the cable aim", {{0, 0}, {800, 180}}, 1, false, true, {{164, 96}, {776, 172}},
       {{164, 8}, {776, 108}}, {{24, 112}, {776, 88}}},
  };
  for (const Case& c : cases) {
    const PhoneHudLayout l = phone_hud_layout_for(c.screen, c.s, c.power, c.cable);
    EXPECT_EQ(l.bottom_bar, c.bar) << c.what;
    EXPECT_EQ(l.drawer_area, c.drawer) << c.what;
    EXPECT_EQ(l.middle, c.middle) << c.what;
    EXPECT_EQ(l.minimap, (Rect{{24 * c.s, c.screen.max.y - 88 * c.s}, {156 * c.s, c.screen.max.y - 8 * c.s}})) << c.what;
  }
  // Nothing else is clamped: on a screen too narrow for the slot the bar is an empty rectangle.
  const PhoneHudLayout narrow = phone_hud_layout({{0, 0}, {250, 400}}, 1, true);
  EXPECT_LT(narrow.bottom_bar.max.x, narrow.bottom_bar.min.x);
  EXPECT_EQ(narrow.power, (Rect{{162, 304}, {226, 392}}));
}

// ---- fitting a text to a phone box

TEST(PhoneTextFitting, WholeWordsDropFromTheEnd) {
  ui::testing::Harness h{ui::Vec2{914, 411}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const ui::FontId font = ui::body_font(13);
  const auto width_of = [&](std::string text) {
    return h.ctx().layout(ui::LayoutJob::simple(std::move(text), font, ui::WHITE, 1e6f))->size().x;
  };
  const std::string text = "Send the share where the reticle is";
  // Room for its first three words and "…", not for four.
  const f32 room = (width_of("Send the share\u2026") + width_of("Send the share where\u2026")) / 2;
  struct Case {
    const char* what;
    std::string text;
    f32 width;
    usize rows;
    std::string shown;
  };
  const Case cases[] = {
      {"a text that fits stays as it is", text, width_of(text) + 4, 1, text},
      {"the first three words and the ellipsis", text, room, 1, "Send the share\u2026"},
      {"one long word comes back whole", "Reichenbachfallbrücke", 20, 1, "Reichenbachfallbrücke"},
  };
  for (const Case& c : cases) {
    std::string shown = ui::ellipsize_text(h.ctx(), c.text, font, ui::WHITE, c.width, c.rows)->text();
    std::erase(shown, '\n');
    EXPECT_EQ(shown, c.shown) << c.what;
  }
}

// The phone's narrow boxes cut whole words: every painted text that ends in
// "…" is the start of its full text up to a word's end, never half a word.
TEST(PhoneTextFitting, NarrowBoxesNeverEndHalfAWord) {
  struct Case {
    const char* what;
    std::string full;
    std::function<void(ui::Ui&)> paint;
  };
  const std::string door_line = "One world, as many rivals as it will hold";
  const std::string building = "New Administration Centre";
  const auto door = [&](bool compact, f32 width) {
    return [=](ui::Ui& ui) {
      const ui::DoorSpec spec{.title = "Singleplayer", .subtitle = door_line, .icon = ui::IconKind::Mountains, .open = 1};
      ui::title_door(ui, ui::Rect::from_min_size({10, 10}, {width, compact ? 120.0f : 150.0f}), spec, true, 2, compact, false);
    };
  };
  const auto tile = [&](f32 side) {
    return [=](ui::Ui& ui) {
      const ui::Rect r = ui::Rect::from_min_size({10, 10}, {side, side});
      const ui::Response resp = ui.interact(r, ui::Id::make("tile"), ui::Sense::hover());
      BuildTileEntry e;
      e.name = building;
      e.ready = true;
      build_tile_paint(ui.painter(), r, resp, e, 1);
    };
  };
  const Case cases[] = {
      {"a compact phone door at 640 points", door_line, door(true, 250)},
      {"a tall phone door, two rows", door_line, door(false, 200)},
      {"a build tile's name", building, tile(70)},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h{ui::Vec2{640, 360}};
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    std::vector<std::string> painted;
    h.settle([&](ui::Ui& ui) {
      c.paint(ui);
      painted.clear();
      for (const ui::LayerId layer : ui.ctx().graphics().layer_ids())
        for (const ui::ClippedShape& shape : ui.ctx().graphics().list(layer))
          if (const auto* t = std::get_if<ui::TextShape>(&shape.shape)) painted.push_back(t->galley->text());
    });
    bool cut_seen = false;
    for (std::string shown : painted) {
      std::ranges::replace(shown, '\n', ' ');
      if (!shown.ends_with("\u2026")) continue;
      cut_seen = true;
      shown.erase(shown.size() - std::string_view("\u2026").size());
      while (shown.ends_with(' ')) shown.pop_back();
      EXPECT_TRUE(c.full.starts_with(shown)) << c.what << ": " << shown;
      EXPECT_TRUE(shown.size() < c.full.size() && c.full[shown.size()] == ' ') << c.what << ": \"" << shown << "\" ends mid-word";
    }
    EXPECT_TRUE(cut_seen) << c.what << ": the box was wide enough for the whole text";
  }
}

// ---- the feed card's badge

TEST_F(PhonePlayHarness, ABadgedMessageOnTheFeedCardLeavesItsBadgeARoom) {
  push_feed_message(hud_, "The aliens have landed", feed_rgba(255, 92, 92), 1.0f, FeedPriority::World);
  in_.anim_time = 2;
  frame();
  frame();
  const ui::WidgetReport* plain = h_.report(WidgetType::Label, "The aliens have landed");
  ASSERT_TRUE(plain);
  const f32 plain_left = plain->rect.min.x;
  const f32 plain_card = hud_.phone_hud_layout->strip.min.x;
  hud_.messages.back().badge = 1;
  frame();
  frame();
  const ui::WidgetReport* badged = h_.report(WidgetType::Label, "The aliens have landed");
  ASSERT_TRUE(badged);
  // The card is 20 wider, centred: its text stands 10 to the right of where it stood.
  EXPECT_NEAR(badged->rect.min.x - plain_left, 10, 0.5f) << plain_card;
}


// ---- the command card

namespace {
const CardRegion* card_region(const std::vector<CardRegion>& regions, CardTag tag) {
  const auto it = std::ranges::find(regions, tag, &CardRegion::tag);
  return it == regions.end() ? nullptr : &*it;
}
}  // namespace

class PhoneCommandCard : public PhonePlayHarness {
 protected:
  void draw() {
    regions_.clear();
    taps_.clear();
    h_.frame([&](ui::Ui& ui) { phone_command_card(ui, hud_, in_, card_, 1, regions_, taps_); });
  }
  std::vector<CardTag> region_tags() const {
    std::vector<CardTag> tags;
    for (const CardRegion& r : regions_) tags.push_back(r.tag);
    return tags;
  }
  std::string title() const { return command_card_title(hud_, in_).title; }
  const ui::Rect card_{{164, 350}, {820, 394}};
  std::vector<CardRegion> regions_;
  std::vector<CardTag> taps_;
  std::vector<u32> ships_;
};

TEST_F(PhoneCommandCard, TheFleetsButtonsTitleAndLitRules) {
  struct Case {
    const char* what;
    std::vector<u32> ships, held;
    const char* title;
    bool patrol_lit, hold_lit;
  };
  const Case cases[] = {
      {"one ship", {40}, {}, "Fleet \u00b7 1 ship", true, false},
      {"three, two holding", {40, 41, 42}, {40, 42}, "Fleet \u00b7 3 ships \u00b7 2 holding", false, false},
      {"three, all holding", {40, 41, 42}, {40, 41, 42}, "Fleet \u00b7 3 ships \u00b7 3 holding", false, true},
  };
  for (const Case& c : cases) {
    match_.navy->held_ships = {c.held.begin(), c.held.end()};
    ships_ = c.ships;
    in_.selected_ships = ships_;
    ASSERT_TRUE(command_card_shown(hud_, in_)) << c.what;
    draw();
    EXPECT_EQ(title(), c.title) << c.what;
    EXPECT_EQ(command_card_title(hud_, in_).icon, 0) << c.what;
    EXPECT_TRUE(has(WidgetType::Label, c.title)) << c.what;
    // No close button; Patrol at the right edge, Hold left of it.
    ASSERT_EQ(region_tags(), (std::vector{CardTag::Patrol, CardTag::Hold})) << c.what;
    EXPECT_FLOAT_EQ(regions_[0].rect.max.x, card_.max.x) << c.what;
    EXPECT_LT(regions_[1].rect.max.x, regions_[0].rect.min.x) << c.what;
    // A lit button is amber: its label is drawn in gold.
    const std::optional<FleetCount> fleet = command_card_fleet(hud_, in_);
    ASSERT_TRUE(fleet);
    EXPECT_EQ(fleet->holding == 0, c.patrol_lit) << c.what;
    EXPECT_EQ(fleet->holding == fleet->ships, c.hold_lit) << c.what;
  }
  // An armed tool takes the card from the fleet.
  hud_.aim_mode = 5;
  EXPECT_FALSE(command_card_fleet(hud_, in_));
}

TEST_F(PhoneCommandCard, HoldAndPatrolGiveOneStanceOrderPerShipInListOrder) {
  ships_ = {42, 40, 41};
  in_.selected_ships = ships_;
  for (const auto& [tag, hold] : {std::pair{CardTag::Hold, true}, std::pair{CardTag::Patrol, false}}) {
    HudActions actions;
    apply_command_card_taps(hud_, in_, std::array{tag}, actions);
    ASSERT_EQ(actions.size(), 3u);
    for (usize i = 0; i < 3; ++i) {
      const auto* order = std::get_if<hud_action::Order>(&actions[i]);
      ASSERT_TRUE(order);
      EXPECT_EQ(order->action, (sim::Action{sim::actions::ShipStance{ships_[i], hold}}));
    }
  }
}

TEST_F(PhoneCommandCard, EachToolsControlsAndTitle) {
  // The phone's HUD pass holds the touch wording.
  const ui::CellScope<bool> words(ui::touch_layout_flag(), true);
  struct Case {
    const char* what;
    u8 tool, kind;
    std::vector<CardTag> regions;
    const char* act;  // the action button's label, or none
    const char* title;
    u8 icon;
  };
  const Case cases[] = {
      {"a City", 1, static_cast<u8>(sim::UnitKind::City), {CardTag::PutAway, CardTag::Lock, CardTag::Act}, "Build here", "Place City", 1},
      {"an atom bomb", 2, 0, {CardTag::PutAway, CardTag::Act}, "Launch", "Atom Bomb", 12},
      {"a warhead of kind 3", 2, 3, {CardTag::PutAway, CardTag::Act}, "Launch", "Warhead", 14},
      {"a warship", 3, 0, {CardTag::PutAway, CardTag::Lock, CardTag::Act}, "Buy the warship", "Buy a warship near a port", 0},
      {"the laser", 5, 0, {CardTag::PutAway, CardTag::Act}, "Fire", "Aim the laser", 22},
      {"a landing", 7, 0, {CardTag::PutAway, CardTag::Lock, CardTag::Act}, "Send", "Landing: tap a coast", 2},
      {"a culture card", 8, 0, {CardTag::PutAway}, nullptr, "A card in hand: tap the target", 255},
      {"an airlift", 9, 0, {CardTag::PutAway, CardTag::Act}, "Drop", "Airlift: tap enemy land", 7},
      {"a cable", 10, 0, {CardTag::PutAway, CardTag::Act}, "Link", "Cable: tap partner post \u00b7 Cancel stops", 3},
      {"the bunker", 11, 0, {CardTag::PutAway, CardTag::Act}, "Move here", "Move the Bunker to a City", 1},
  };
  for (const Case& c : cases) {
    hud_.aim_mode = c.tool;
    hud_.aim_kind = c.kind;
    draw();
    draw();
    EXPECT_EQ(region_tags(), c.regions) << c.what;
    if (c.act) {
      EXPECT_TRUE(h_.report(WidgetType::Button, c.act)) << c.what;
    }
    const CardTitle t = command_card_title(hud_, in_);
    EXPECT_EQ(t.title, c.title) << c.what;
    EXPECT_EQ(t.icon, c.icon) << c.what;
    EXPECT_TRUE(has(WidgetType::Label, c.title)) << c.what;
  }
  // The warhead of kind 3 has no second line.
  hud_.aim_mode = 2;
  hud_.aim_kind = 3;
  EXPECT_EQ(command_card_title(hud_, in_).line, "");
}

TEST_F(PhoneCommandCard, ADefencePostsPathToggleFlipsToAPlainPost) {
  hud_.aim_mode = 1;
  hud_.aim_kind = static_cast<u8>(sim::UnitKind::DefensePost);
  const u16 realm = *in_.local_realm;
  ASSERT_LT(realm, match_.realm_rules.size());
  const std::string bastion(sim::pick_display_name(sim::PickKind::Bastion));
  struct Case {
    const char* what;
    u8 path;
    bool engineering, plain;
    std::vector<CardTag> regions;
    const char* label;  // the toggle's, or none
  };
  const Case cases[] = {
      {"no path remembered", 255, true, false, {CardTag::PutAway, CardTag::Lock, CardTag::Act}, nullptr},
      {"a path without Engineering", 0, false, false, {CardTag::PutAway, CardTag::Lock, CardTag::Act}, nullptr},
      {"the path", 0, true, false, {CardTag::PutAway, CardTag::PostPath, CardTag::Lock, CardTag::Act}, bastion.c_str()},
      {"a plain post", 0, true, true, {CardTag::PutAway, CardTag::PostPath, CardTag::Lock, CardTag::Act}, "Plain"},
  };
  const u32 bit = 1u << static_cast<u8>(sim::TechId::Engineering);
  for (const Case& c : cases) {
    hud_.post_path = c.path;
    hud_.plain_posts = c.plain;
    match_.realm_rules[realm].research = c.engineering ? bit : 0;
    draw();
    draw();
    EXPECT_EQ(region_tags(), c.regions) << c.what;
    if (c.label) {
      EXPECT_TRUE(h_.report(WidgetType::Button, c.label)) << c.what;
    }
  }
  // A tap flips it at once and adds no tap.
  hud_.plain_posts = false;
  draw();
  const CardRegion* toggle = card_region(regions_, CardTag::PostPath);
  ASSERT_TRUE(toggle);
  const ui::Pos2 at = toggle->rect.center();
  h_.move(at);
  draw();
  h_.press(at);
  draw();
  h_.release(at);
  draw();
  EXPECT_TRUE(hud_.plain_posts);
  EXPECT_TRUE(taps_.empty());
}

TEST_F(PhoneCommandCard, TheCablesWideCloseAndItsLinkGreyedUntilAFirstPost) {
  hud_.aim_mode = 10;
  hud_.touch_aim = std::pair{450.0f, 200.0f};
  hud_.target.confirm = true;
  for (const auto& [anchor, enabled] : {std::pair{std::optional<u32>{}, false}, std::pair{std::optional<u32>{77}, true}}) {
    hud_.cable_anchor = anchor;
    draw();
    draw();
    const CardRegion* close = card_region(regions_, CardTag::PutAway);
    const CardRegion* act = card_region(regions_, CardTag::Act);
    ASSERT_TRUE(close && act);
    EXPECT_FLOAT_EQ(close->rect.width(), 64);
    EXPECT_GE(act->rect.width(), 64);
    EXPECT_EQ(command_card_act_enabled(hud_), enabled);
    const ui::WidgetReport* link = h_.report(WidgetType::Button, "Link");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->info.enabled, enabled);
    // A greyed Link keeps its region and gives no tap.
    h_.move(act->rect.center());
    h_.press(act->rect.center());
    draw();
    h_.release(act->rect.center());
    draw();
    EXPECT_EQ(std::ranges::count(taps_, CardTag::Act), enabled ? 1 : 0);
    EXPECT_TRUE(card_region(regions_, CardTag::Act));
  }
}

// The labels' colours: an enabled action is amber-rimmed with its label light,
// a greyed one dim; a lit fleet button (the phone button in its amber style)
// shows its label in gold, an unlit one light.
TEST_F(PhoneCommandCard, TheLabelsColoursOfTheActionAndFleetButtons) {
  const auto label_colour = [&](std::string_view text) -> std::optional<ui::Color32> {
    for (const auto& c : h_.ctx().graphics().list(ui::LayerId{ui::Order::Background, ui::Id::make("root")}))
      if (const auto* t = std::get_if<ui::TextShape>(&c.shape); t && t->galley->text() == text && !t->galley->job->sections.empty())
        return t->override_text_color.value_or(t->galley->job->sections.front().format.color);
    return std::nullopt;
  };
  const ui::Color32 light = ui::Color32::from_rgb(242, 244, 248), dim = ui::Color32::from_rgb(132, 142, 166),
                    gold = ui::Color32::from_rgb(255, 205, 82);
  hud_.aim_mode = 10;
  hud_.touch_aim = std::pair{450.0f, 200.0f};
  hud_.target.confirm = true;
  for (const auto& [anchor, colour] : {std::pair{std::optional<u32>{77}, light}, std::pair{std::optional<u32>{}, dim}}) {
    hud_.cable_anchor = anchor;
    draw();
    EXPECT_EQ(label_colour("Link"), colour) << anchor.has_value();
  }
  hud_ = new_hud({}, {}, false);
  hud_.touch_scale = 1.0f;
  ships_ = {40};
  in_.selected_ships = ships_;
  match_.navy->held_ships.clear();
  draw();
  EXPECT_EQ(label_colour("Patrol"), gold) << "none holds: Patrol is lit";
  EXPECT_EQ(label_colour("Hold"), light);
}

// ---- the command card's title block

TEST(PhoneCommandCardWords, ThePlaceTitleShortenedToTheLastWordAndTheColumn) {
  EXPECT_EQ(place_last_word("Missile Silo"), "Place Silo");
  EXPECT_EQ(place_last_word("Defense Post"), "Place Post");
  EXPECT_EQ(place_last_word("The Great Wall"), "Place Wall");
  EXPECT_EQ(place_last_word("City"), "");
  EXPECT_EQ(place_last_word("The Wanderburg"), "");
  // A column computed narrower than 10 points is 10 points at any scale.
  EXPECT_FLOAT_EQ(card_text_column(100, 105, 1, false), 10);
  EXPECT_FLOAT_EQ(card_text_column(100, 105, 2, true), 10);
  EXPECT_FLOAT_EQ(card_text_column(100, 300, 2, false), 180);
  EXPECT_FLOAT_EQ(card_text_column(100, 300, 2, true), 128);
}

TEST_F(PhoneCommandCard, TheSecondLineByItsFirstRuleThatApplies) {
  const sim::CultureCard* trojan = nullptr;
  const sim::CultureCard* dates = nullptr;
  for (u8 id = 1; id <= 6; ++id)
    if (const sim::CultureCard* card = sim::culture_by_id(id)) {
      if (card->item == sim::ItemKind::TrojanHorse) trojan = card;
      if (card->item == sim::ItemKind::Rations) dates = card;
    }
  ASSERT_TRUE(trojan && dates);
  match_.settings.cultures = true;
  match_.players[3].culture = static_cast<sim::Culture>(trojan->id);
  hud_.aim_mode = 8;
  EXPECT_EQ(title(), "Trojan Horse: tap the target");
  EXPECT_EQ(command_card_title(hud_, in_).line, "Sea gift \u00b7 15% in 20 s");
  match_.players[3].culture = static_cast<sim::Culture>(dates->id);
  EXPECT_EQ(title(), "Dates and Milk: tap the target");
  const std::optional<PowerLine> power = culture_power_line(match_, 3);
  EXPECT_EQ(command_card_title(hud_, in_).line, power ? power->text : "");
  // No culture: the card's own words.
  match_.players[3].culture = sim::Culture::None;
  EXPECT_EQ(title(), "A card in hand: tap the target");

  // A landing whose boat would be a trireme.
  hud_.aim_mode = 7;
  EXPECT_EQ(command_card_title(hud_, in_).line, "Tap a coast to send a landing boat with the ATTACK share of your troops.");
  hud_.target_preview = TargetPreview{.trireme = true};
  const CardTitle landing = command_card_title(hud_, in_);
  EXPECT_EQ(landing.line, "trireme \u00b7 20 tiles a second \u00b7 Battery fire: 3%");
  EXPECT_EQ(landing.line_colour, phone::TEXT);
  hud_.target_preview.reset();

  // The cable says how its link stands, in the colour of that state.
  hud_.aim_mode = 10;
  struct CableCase {
    u8 state;
    std::optional<std::string> refusal;
    const char* line;
  };
  const CableCase cables[] = {
      {2, std::nullopt, "Cable: tap partner post \u00b7 Cancel stops"},
      {1, std::nullopt, "Already trenched: the cable adds nothing"},
      {0, std::nullopt, "Cable ready: confirm the partner"},
  };
  for (const CableCase& c : cables) {
    hud_.cable_preview.state = c.state;
    hud_.cable_preview.refusal = c.refusal;
    EXPECT_EQ(command_card_title(hud_, in_).line, c.line) << int{c.state};
  }
  hud_.cable_preview = {};

  // What the placed reticle would do, in the note's colour; a refusal holds the button back.
  hud_.aim_mode = 1;
  hud_.aim_kind = static_cast<u8>(sim::UnitKind::City);
  hud_.touch_aim = std::pair{450.0f, 200.0f};
  hud_.target.confirm = true;
  struct NoteCase {
    u8 kind;
    bool enabled;
  };
  for (const NoteCase& c : {NoteCase{2, true}, NoteCase{0, false}, NoteCase{1, false}}) {
    hud_.touch_chip = Hud::TouchChip{"Not on this tile", std::nullopt, {255, 92, 92, 255}, c.kind};
    const CardTitle t = command_card_title(hud_, in_);
    EXPECT_EQ(t.line, "Not on this tile") << int{c.kind};
    EXPECT_EQ(t.line_colour, ui::Color32::from_rgb(255, 92, 92)) << int{c.kind};
    EXPECT_EQ(command_card_act_enabled(hud_), c.enabled) << int{c.kind};
  }
  // Without the reticle the note is not the card's: the structure's line stays.
  hud_.touch_aim.reset();
  EXPECT_NE(command_card_title(hud_, in_).line, "Not on this tile");
}

TEST_F(PhoneCommandCard, ACultureCardDraggedOutOfTheHandAsksToBePutBack) {
  EXPECT_FALSE(command_card_shown(hud_, in_));
  hud_.hand.drag.kind = HandDragKind::Dragging;
  ASSERT_TRUE(command_card_shown(hud_, in_));
  const CardTitle t = command_card_title(hud_, in_);
  EXPECT_EQ(t.title, "Put it back");
  EXPECT_EQ(t.icon, 255);
  EXPECT_EQ(t.line, "");
  draw();
  draw();
  EXPECT_EQ(region_tags(), std::vector{CardTag::PutAway});
  EXPECT_TRUE(has(WidgetType::Label, "Put it back"));
  // Only pressed, not yet dragged: no card.
  hud_.hand.drag.kind = HandDragKind::Pressed;
  EXPECT_FALSE(command_card_shown(hud_, in_));
}

TEST_F(PhoneCommandCard, APostWithItsPathAndACheaperSiteStrikeTheListPrice) {
  const u16 realm = *in_.local_realm;
  match_.realm_rules[realm].research = 1u << static_cast<u8>(sim::TechId::Engineering);
  match_.players[realm].gold = 1e9;
  hud_.aim_mode = 1;
  hud_.aim_kind = static_cast<u8>(sim::UnitKind::DefensePost);
  hud_.post_path = static_cast<u8>(sim::PickKind::Bastion);
  const f64 post = sim::build_price(match_, realm, sim::UnitKind::DefensePost);
  const f64 path = sim::pick_price(match_, realm, sim::PickKind::Bastion);
  const std::string bastion(sim::pick_display_name(sim::PickKind::Bastion));
  CardTitle t = command_card_title(hud_, in_);
  EXPECT_EQ(t.title, "Post + " + bastion);
  ASSERT_TRUE(t.price);
  EXPECT_DOUBLE_EQ(*t.price, post + path);
  EXPECT_FALSE(t.struck);
  // A plain post: the post's own title and price.
  hud_.plain_posts = true;
  t = command_card_title(hud_, in_);
  EXPECT_EQ(t.title, "Place Defense Post");
  EXPECT_DOUBLE_EQ(t.price.value_or(0), post);
  // Short of gold for both: the plain title too.
  hud_.plain_posts = false;
  match_.players[realm].gold = post;
  EXPECT_EQ(title(), "Place Defense Post");

  // A City on a site cheaper than its list price: the site's price, the list price struck.
  hud_.aim_kind = static_cast<u8>(sim::UnitKind::City);
  hud_.build_site = BuildSite{.tile = 20 * 300 + 280, .placeable = true, .price_low = 100000, .price_high = 125000};
  t = command_card_title(hud_, in_);
  EXPECT_DOUBLE_EQ(t.price.value_or(0), 100000);
  EXPECT_DOUBLE_EQ(t.struck.value_or(0), 125000);
  draw();
  draw();
  EXPECT_TRUE(has(WidgetType::Label, "Place City"));
  EXPECT_TRUE(has(WidgetType::Label, "100K"));
  const ui::WidgetReport* price = h_.report(WidgetType::Label, "100K");
  const ui::WidgetReport* struck = h_.report(WidgetType::Label, "125K");
  ASSERT_TRUE(price && struck);
  EXPECT_GT(struck->rect.min.x, price->rect.max.x);
  // The same price as the list: nothing struck.
  hud_.build_site->price_high = 100000;
  EXPECT_FALSE(command_card_title(hud_, in_).struck);
}

TEST_F(PhoneCommandCard, ANarrowCardShortensTheTitleAndDropsWhatDoesNotFit) {
  hud_.aim_mode = 1;
  hud_.aim_kind = static_cast<u8>(sim::UnitKind::MissileSilo);
  struct Case {
    const char* what;
    ui::Rect card;
    const char* title;
    bool price;
  };
  const std::string price = game::format_compact_number(*command_card_title(hud_, in_).price);
  // The text column of a card 900 wide, and the widths of the words in the title's font.
  const ui::Rect wide{{100, 350}, {900, 394}};
  for (int i = 0; i < 2; ++i) {  // the second frame, with its fonts in place
    regions_.clear();
    h_.frame([&](ui::Ui& ui) { phone_command_card(ui, hud_, in_, wide, 1, regions_, taps_); });
  }
  ASSERT_TRUE(card_region(regions_, CardTag::PutAway) && card_region(regions_, CardTag::Act));
  const f32 column = card_region(regions_, CardTag::Act)->rect.min.x - card_region(regions_, CardTag::PutAway)->rect.max.x - 56;
  const auto width = [&](const char* text) {
    return h_.ctx().layout_no_wrap(text, ui::body_font(16), phone::TEXT)->size().x;
  };
  // One point short of the whole title: the short one (cut to leave the price its room).
  const f32 short_fit = width("Place Missile Silo") - 1;
  const auto card_for = [&](f32 col) { return ui::Rect{wide.min, {wide.max.x - (column - col), wide.max.y}}; };
  const Case cases[] = {
      {"a wide card", wide, "Place Missile Silo", true},
      {"a narrow card", card_for(short_fit), "Place Silo", true},
      {"too narrow for the price", card_for(30), "Place Silo", false},
  };
  for (const Case& c : cases) {
    regions_.clear();
    taps_.clear();
    h_.frame([&](ui::Ui& ui) { phone_command_card(ui, hud_, in_, c.card, 1, regions_, taps_); });
    EXPECT_TRUE(has(WidgetType::Label, c.title)) << c.what;
    EXPECT_EQ(has(WidgetType::Label, price), c.price) << c.what;
  }
}

TEST_F(PhoneCommandCard, TheSecondLineTakesTwoRowsOnlyOnATallEnoughCard) {
  hud_.aim_mode = 2;
  hud_.aim_kind = 2;  // the MIRV's long line
  const std::string line = command_card_title(hud_, in_).line;
  f32 heights[2] = {};
  const ui::Rect cards[2] = {{{100, 300}, {700, 344}}, {{100, 300}, {700, 390}}};
  for (usize i = 0; i < 2; ++i) {
    regions_.clear();
    h_.frame([&](ui::Ui& ui) { phone_command_card(ui, hud_, in_, cards[i], 1, regions_, taps_); });
    const ui::WidgetReport* r = h_.report(WidgetType::Label, line);
    ASSERT_TRUE(r) << i;
    heights[i] = r->rect.height();
  }
  EXPECT_GT(heights[1], 1.5f * heights[0]);
}

TEST_F(PhoneCommandCard, OpenItsCardShowsForAFoldedCardAndATapUnfoldsIt) {
  const u32 city = sim::testing::put_structure(match_, 1, sim::UnitKind::City, 20 * 300 + 20);
  in_.selected_unit = city;
  struct Case {
    const char* what;
    std::optional<u32> folded;
    u8 tool;
    bool shown;
  };
  const Case cases[] = {
      {"the card folded", city, 0, true},
      {"the card open", std::nullopt, 0, false},
      {"another unit's card folded", city + 1, 0, false},
      {"a tool armed", city, 5, false},
  };
  for (const Case& c : cases) {
    hud_.dismissed_unit = c.folded;
    hud_.aim_mode = c.tool;
    EXPECT_EQ(open_card_shown(hud_, in_), c.shown) << c.what;
    draw();
    draw();
    EXPECT_EQ(has(WidgetType::Button, "Open its card"), c.shown) << c.what;
  }
  hud_.aim_mode = 0;
  hud_.dismissed_unit = city;
  draw();
  // It covers the card from the close button to the right edge, and adds no region.
  const ui::WidgetReport* open = h_.report(WidgetType::Button, "Open its card");
  ASSERT_TRUE(open);
  EXPECT_EQ(region_tags(), std::vector{CardTag::PutAway});
  EXPECT_FLOAT_EQ(open->rect.min.x, regions_[0].rect.max.x + 8);
  EXPECT_FLOAT_EQ(open->rect.max.x, card_.max.x);
  const ui::Pos2 at = open->rect.center();
  h_.move(at);
  draw();
  h_.press(at);
  draw();
  h_.release(at);
  draw();
  EXPECT_FALSE(hud_.dismissed_unit);
  EXPECT_TRUE(taps_.empty());
}

// ---- the check row and the pause menu's rows

class PhoneLayoutHelpers : public ::testing::Test {
 protected:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  template <class F>
  void column(F&& body) {
    h_.frame([&](ui::Ui& ui) {
      ui::Ui col = ui.child_ui_with_id(Rect{{10, 10}, {310, 600}}, ui::Layout::top_down(ui::Align::Min), ui.id().with("col"));
      body(col);
    });
  }
  void click(ui::Pos2 at, const std::function<void(ui::Ui&)>& body) {
    h_.move(at);
    column(body);
    h_.press(at);
    column(body);
    h_.release(at);
    column(body);
  }
  ui::testing::Harness h_{ui::Vec2{914, 640}};
};

TEST_F(PhoneLayoutHelpers, ThePauseMenusRowsPairTheShortEntries) {
  const std::vector<PauseItem> items{{4, "How to play"}, {5, "How this mode works"}, {8, "Surrender"}, {6, "Orbit"}};
  static_assert(std::is_same_v<PauseItem, PauseChoice>, "the layout lays out the menu's own choices");
  PauseMenuLayout laid;
  const auto body = [&](ui::Ui& ui) { laid = pause_menu_layout(ui, 1, items); };
  column(body);
  column(body);
  ASSERT_EQ(laid.rects.size(), 4u);
  EXPECT_EQ(laid.chosen, 255);
  // 4 and 5 side by side at (300 - 8) / 2, then 6 alone, then 8 alone.
  const std::vector<u8> order{4, 5, 6, 8};
  for (usize i = 0; i < 4; ++i) EXPECT_EQ(laid.rects[i].first, order[i]) << i;
  const Rect a = laid.rects[0].second, b = laid.rects[1].second, c = laid.rects[2].second, d = laid.rects[3].second;
  EXPECT_FLOAT_EQ(a.min.y, b.min.y);
  EXPECT_FLOAT_EQ(a.width(), 146);
  EXPECT_FLOAT_EQ(b.min.x - a.max.x, 8);
  EXPECT_FLOAT_EQ(c.width(), 300);
  EXPECT_GT(c.min.y, a.max.y);
  EXPECT_GT(d.min.y, c.max.y);
  // A tap names the kind.
  click(b.center(), body);
  EXPECT_EQ(laid.chosen, 5);
}

TEST_F(PhonePauseHarness, TheSheetsBodyIsAtMostItsWindowsWidth) {
  open_menu();
  ASSERT_TRUE(hud_.pause_open && hud_.sheet_rect);
  const ui::WidgetReport* back = h_.report(WidgetType::Button, "Back to the game");
  ASSERT_TRUE(back);
  // 260 x the scale wide, in a sheet wider than that.
  EXPECT_GT(hud_.sheet_rect->width(), 300);
  EXPECT_FLOAT_EQ(back->rect.width(), 260);
  // Leave and Quit share a row; Surrender takes its own below them.
  const ui::WidgetReport* leave = h_.report(WidgetType::Button, "Leave and set up");
  const ui::WidgetReport* quit = h_.report(WidgetType::Button, "Quit to home screen");
  const ui::WidgetReport* surrender = h_.report(WidgetType::Button, "Surrender");
  ASSERT_TRUE(leave && quit && surrender);
  EXPECT_FLOAT_EQ(leave->rect.min.y, quit->rect.min.y);
  EXPECT_GT(surrender->rect.min.y, quit->rect.max.y);
  EXPECT_FLOAT_EQ(scroll_body_width(400, 260), 260);
  EXPECT_FLOAT_EQ(scroll_body_width(200, 260), 200);
  EXPECT_FLOAT_EQ(scroll_body_width(200, std::numeric_limits<f32>::quiet_NaN()), 200);
}

TEST(PhoneCommandCardPrice, AWarheadCheaperThanNobodysTakesTheCulturesLightColour) {
  EXPECT_EQ(warhead_price_colour(90, 100, std::nullopt), ui::Color32::from_rgb(255, 203, 130));
  EXPECT_EQ(warhead_price_colour(100, 100, std::nullopt), phone::GOLD);
  EXPECT_EQ(warhead_price_colour(110, 100, std::nullopt), phone::GOLD);
}

TEST_F(PhonePlayHarness, ArmingACityShowsTheCommandCardAndBuildHereFires) {
  hud_.aim_mode = 1;
  hud_.aim_kind = static_cast<u8>(sim::UnitKind::City);
  frame();
  frame();
  EXPECT_TRUE(has(WidgetType::Label, "Place City"));
  EXPECT_FALSE(has(WidgetType::Button, "BUILD"));
  ASSERT_TRUE(h_.report(WidgetType::Button, "Build here"));
  EXPECT_FALSE(h_.report(WidgetType::Button, "Build here")->info.enabled);
  EXPECT_TRUE(has(WidgetType::Button, "Lock"));
  // The reticle placed: "Build here" sends it.
  hud_.touch_aim = std::pair{450.0f, 200.0f};
  hud_.target.confirm = true;
  frame();
  tap(WidgetType::Button, "Build here", 2);
  EXPECT_TRUE(std::ranges::any_of(actions_, [](const HudAction& a) {
    const auto* fire = std::get_if<hud_action::TouchFire>(&a);
    return fire && fire->share_mode == 1;
  }));
  // The close button puts it away.
  tap(WidgetType::Button, "Put it away (Esc)", 3);
  EXPECT_TRUE(std::ranges::any_of(actions_, [](const HudAction& a) { return std::holds_alternative<hud_action::Back>(a); }));
}
}  // namespace
}  // namespace wq::hud
