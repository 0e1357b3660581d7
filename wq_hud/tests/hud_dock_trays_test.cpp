// The dock's Build and Arsenal trays: which tiles each realm gets (the
// Laboratory's up to the lab cap), which is lit for the armed tool, the
// spotlight names, what a click hands the window or sends, the held-open
// tooltip, the tile scale and the touch form's lists and chat targets, over a
// headless GUI.
#include <gtest/gtest.h>

#include <algorithm>

#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/panels/dock.h"
#include "wq_hud/cards/structure_texts.h"
#include "wq_hud/panels/dock_trays.h"
#include "wq_hud/prompts/realm_queries.h"
#include "wq_hud/ring/tray_entries.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/prices.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using sim::UnitKind;
namespace simt = sim::testing;

constexpr u8 kind_byte(UnitKind k) { return static_cast<u8>(k); }

std::vector<std::string> tray_labels(const std::vector<TrayEntry>& entries) {
  std::vector<std::string> out;
  for (const TrayEntry& e : entries) out.push_back(e.look.label);
  return out;
}

TEST(DockTrays, BuildEntriesFollowTheKeysAndTheResearch) {
  sim::Match m = test_support::three_named_realms();
  const std::vector<std::string> base{"City",         "Factory",      "Port",    "Airport",   "Defence Post",
                                      "SAM Launcher", "Missile Silo", "Reactor", "Laboratory"};
  std::vector<TrayEntry> entries = build_sheet_entries(m, 1, {0, 0}, false);
  std::vector<std::string> names = tray_labels(entries);
  // The culture's own names may differ; the plain realm keeps the sheet's.
  ASSERT_EQ(names.size(), base.size());
  EXPECT_EQ(entries[0].look.hotkey, "1");
  EXPECT_EQ(entries[0].kind, kind_byte(UnitKind::City));
  EXPECT_TRUE(entries[0].look.enabled);
  EXPECT_FALSE(entries[0].look.selected);
  ASSERT_EQ(entries[0].look.pieces.size(), 1u) << "the price";

  simt::grant(m, 1, sim::TechId::Satellites);
  simt::grant(m, 1, sim::TechId::Wanderburg);
  entries = build_sheet_entries(m, 1, {1, kind_byte(UnitKind::Port)}, true);
  ASSERT_EQ(entries.size(), base.size() + 2);
  EXPECT_EQ(entries[9].kind, kind_byte(UnitKind::LaunchPad));
  EXPECT_EQ(entries[10].kind, kind_byte(UnitKind::Fortress));
  for (const TrayEntry& e : entries) {
    EXPECT_EQ(e.look.selected, e.kind == kind_byte(UnitKind::Port)) << e.look.label;
    EXPECT_TRUE(e.look.hotkey.empty()) << "no key badges on touch";
  }

  m.players[1].gold = 0;
  entries = build_sheet_entries(m, 1, {0, 0}, false);
  EXPECT_FALSE(entries[0].look.enabled) << "a City the realm cannot pay for is dim";
  EXPECT_TRUE(entries[0].tooltip.starts_with("Needs ")) << entries[0].tooltip;
  EXPECT_TRUE(build_sheet_entries(m, 9, {0, 0}, false).empty()) << "no such realm";
}

// The Laboratory's tile counts the lab levels going up: at the cap it cannot be
// used and says how far research has come.
TEST(DockTrays, LaboratoryTileStopsAtTheLabCap) {
  struct Case {
    const char* name;
    u32 finished, going_up;
    bool enabled;
    std::string piece, tooltip_start;
  };
  const Case cases[] = {
      {"three finished", 3, 0, true, "", "Labs 3/4: research at 3/4 speed. "},
      {"the fourth going up", 3, 1, false, "4/4 max",
       "Labs 4/4 counting the one going up: that is the cap. Research is at 3/4 speed"},
      {"four finished", 4, 0, false, "4/4 max", "Labs 4/4: research is at full speed, so no more can be built. "},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.players[1].gold = 1e12;
    for (u32 i = 0; i < c.finished + c.going_up; ++i)
      simt::put_structure(m, 1, UnitKind::Laboratory, 10 + 10 * i, 1, i < c.finished ? 0 : 50);
    const std::vector<TrayEntry> entries = build_sheet_entries(m, 1, {0, 0}, false);
    const auto lab = std::ranges::find(entries, kind_byte(UnitKind::Laboratory), &TrayEntry::kind);
    ASSERT_NE(lab, entries.end()) << c.name;
    EXPECT_EQ(lab->look.enabled, c.enabled) << c.name;
    EXPECT_TRUE(lab->tooltip.contains(c.tooltip_start)) << c.name << ": " << lab->tooltip;
    ASSERT_EQ(lab->look.pieces.size(), 1u) << c.name;
    if (!c.piece.empty()) {
      EXPECT_EQ(lab->look.pieces[0].text, c.piece) << c.name;
      EXPECT_EQ(lab->look.pieces[0].colour, c.finished < 4 ? ui::AMBER : ui::OK_GREEN) << c.name;
    }
  }
  EXPECT_EQ(lab_cap_sentence(1, 0, "Researches."), "Labs 1/4: research at 0/4 speed. Researches.");
}

// The touch rows: the wait until the price is in hand as a red second run, the
// description with its build time (before "F1 for more." where it has one,
// none with instant construction), the state apart; a kind the scenario locks
// has no row in either form.
TEST(DockTrays, TouchRowsCarryTheWaitTheBuildTimeAndTheState) {
  sim::Match m = test_support::three_named_realms();
  simt::grant(m, 1, sim::TechId::Wanderburg);
  m.players[1].gold = 1e12;
  std::vector<TrayEntry> rows = build_sheet_entries(m, 1, {0, 0}, true);
  const auto row = [&](UnitKind kind) { return std::ranges::find(rows, kind_byte(kind), &TrayEntry::kind); };
  ASSERT_NE(row(UnitKind::City), rows.end());
  EXPECT_EQ(row(UnitKind::City)->tooltip, structure_blurb(UnitKind::City, m, 1) + " Builds in 2s.");
  EXPECT_EQ(row(UnitKind::City)->look.pieces.size(), 1u) << "in hand: no wait";
  ASSERT_NE(row(UnitKind::Fortress), rows.end());
  std::string burg = structure_blurb(UnitKind::Fortress, m, 1);
  burg.insert(burg.find("F1 for more."), "Builds in 40s. ");
  EXPECT_EQ(row(UnitKind::Fortress)->tooltip, burg);
  EXPECT_FALSE(row(UnitKind::City)->status);

  m.settings.instant_build = true;
  rows = build_sheet_entries(m, 1, {0, 0}, true);
  EXPECT_EQ(row(UnitKind::City)->tooltip, structure_blurb(UnitKind::City, m, 1));

  // Short of gold while the realm earns: the wait beside the price.
  m.players[1].gold = 0;
  std::string wait;
  afford_wait_suffix(m, 1, sim::build_price(m, 1, UnitKind::City), wait);
  rows = build_sheet_entries(m, 1, {0, 0}, true);
  ASSERT_FALSE(wait.empty()) << "the realm earns its price in time";
  ASSERT_EQ(row(UnitKind::City)->look.pieces.size(), 2u);
  EXPECT_EQ(row(UnitKind::City)->look.pieces[1], (ui::TilePiece{ui::ALERT_RED, wait.substr(std::string(" \u00b7 ").size())}));

  m.settings.disabled = {UnitKind::Port};
  m.scenario_state = sim::ScenarioState{};
  m.scenario_state->locked = {kind_byte(UnitKind::Factory)};
  rows = build_sheet_entries(m, 1, {0, 0}, true);
  EXPECT_EQ(row(UnitKind::Port)->status, "Off in this match");
  EXPECT_EQ(row(UnitKind::Factory), rows.end());
  const std::vector<TrayEntry> desk = build_sheet_entries(m, 1, {0, 0}, false);
  EXPECT_EQ(std::ranges::find(desk, kind_byte(UnitKind::Factory), &TrayEntry::kind), desk.end());
}

// With its Wanderburg built, the touch tray shows it in place of the build
// tile: its plating share, and a tap selects it and looks at it.
TEST(DockTrays, TouchTrayFindsTheRealmsWanderburg) {
  sim::Match m = test_support::three_named_realms();
  // Held without the research (a taken one) it is found all the same.
  const u32 slot = simt::put_wanderburg(m, 1, 20 * 300 + 30);
  auto& hull = *m.units[slot].data.get_if<sim::UnitData::Fortress>();
  const f64 full = sim::fortress_full_health(m, slot);
  struct Case {
    f64 share;
    std::string piece;
    ui::Color32 colour;
  };
  const Case cases[] = {
      {1.0, "100%", ui::OK_GREEN}, {0.5, "50%", ui::Color32::from_rgb(235, 150, 60)}, {0.2, "20%", ui::ALERT_RED}};
  for (const Case& c : cases) {
    hull.health = full * c.share;
    const std::vector<TrayEntry> entries = build_sheet_entries(m, 1, {0, 0}, true);
    const auto burg = std::ranges::find_if(entries, [](const TrayEntry& e) { return e.find.has_value(); });
    ASSERT_NE(burg, entries.end()) << c.piece;
    EXPECT_EQ(burg->look.label, "Wanderburg");
    ASSERT_EQ(burg->look.pieces.size(), 1u);
    EXPECT_EQ(burg->look.pieces[0], (ui::TilePiece{c.colour, c.piece}));
    EXPECT_EQ(burg->tooltip, "Click to find it and open its card.");
    EXPECT_FALSE(burg->look.selected);
  }
  const std::vector<TrayEntry> picked = build_sheet_entries(m, 1, {0, 0}, true, slot);
  EXPECT_TRUE(std::ranges::find_if(picked, [](const TrayEntry& e) { return e.find.has_value(); })->look.selected)
      << "lit while it is the selected unit";
  const std::vector<TrayEntry> desk = build_sheet_entries(m, 1, {0, 0}, false);
  EXPECT_TRUE(std::ranges::none_of(
      desk, [](const TrayEntry& e) { return e.find || e.kind == kind_byte(UnitKind::Fortress); }))
      << "the desktop tray drops the built Wanderburg";

  Hud hud;
  HudActions actions;
  const std::vector<TrayEntry> touch = build_sheet_entries(m, 1, {0, 0}, true);
  phone_select_action(hud, *std::ranges::find_if(touch, [](const TrayEntry& e) { return e.find.has_value(); }),
                      actions);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(std::get<hud_action::Select>(actions[0]).unit, sim::unit_id_of(m, slot));
  const auto* look = std::get_if<hud_action::LookAt>(&actions[1]);
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->x, 30.5f);
  EXPECT_EQ(look->z, 20.5f);
}

TEST(DockTrays, ArsenalEntriesFollowWhatTheRealmHolds) {
  sim::Match m = test_support::three_named_realms();
  struct Step {
    const char* name;
    std::function<void(sim::Match&)> give;
    std::vector<std::string> want;
  };
  const Step steps[] = {
      {"only the landing boat", [](sim::Match&) {}, {"Landing boat"}},
      {"a port", [](sim::Match& mm) { simt::put_structure(mm, 1, UnitKind::Port, 5); }, {"Landing boat", "Warship"}},
      {"a silo", [](sim::Match& mm) { simt::put_structure(mm, 1, UnitKind::MissileSilo, 2005); },
       {"Landing boat", "Warship", "Atom Bomb"}},
      {"thermonuclear research", [](sim::Match& mm) { simt::grant(mm, 1, sim::TechId::Thermonuclear); },
       {"Landing boat", "Warship", "Atom Bomb", "Hydrogen Bomb"}},
      {"a launch pad", [](sim::Match& mm) { simt::put_structure(mm, 1, UnitKind::LaunchPad, 4005); },
       {"Landing boat", "Warship", "Atom Bomb", "Hydrogen Bomb", "Laser", "Jam"}},
  };
  for (const Step& s : steps) {
    s.give(m);
    EXPECT_EQ(tray_labels(arsenal_tray_entries(m, 1, {0, 0})), s.want) << s.name;
  }
  const std::vector<TrayEntry> entries = arsenal_tray_entries(m, 1, {2, 1});
  std::vector<bool> lit;
  for (const TrayEntry& e : entries) lit.push_back(e.look.selected);
  EXPECT_EQ(lit, (std::vector<bool>{false, false, false, true, false, false})) << "the armed hydrogen bomb";
  EXPECT_TRUE(arsenal_tray_entries(m, 1, {7, 0})[0].look.selected);
}

TEST(DockTrays, SpotlightNames) {
  struct Case {
    TrayAction action;
    std::optional<std::string_view> name;
  };
  const Case cases[] = {
      {{.value = 2, .warhead = 0}, "atom"},      {{.value = 2, .warhead = 1}, "hydrogen"},
      {{.value = 2, .warhead = 2}, "mirv"},      {{.value = 2, .warhead = 3}, std::nullopt},
      {{.value = 3}, "warship"},                 {{.value = 7}, "landing"},
      {{.satellite = true, .value = 0}, "laser"}, {{.satellite = true, .value = 4}, "jam"},
      {{.value = 5}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(arsenal_tile_anchor(c.action), c.name) << int(c.action.value);
  EXPECT_EQ(build_tile_anchor(kind_byte(UnitKind::City)), "dock.tile.City");
  EXPECT_EQ(build_tile_anchor(kind_byte(UnitKind::SamLauncher)), "dock.tile.SamLauncher");
  EXPECT_EQ(build_tile_anchor(255), std::nullopt);
}

TEST(DockTrays, AClickedEntryArmsOrLaunches) {
  struct Case {
    TrayEntry entry;
    std::optional<std::pair<u8, u8>> pick;
    std::optional<sim::Action> order;
  };
  const Case cases[] = {
      {{.kind = kind_byte(UnitKind::Port)}, std::pair<u8, u8>{1, kind_byte(UnitKind::Port)}, std::nullopt},
      {{.kind = 255}, std::pair<u8, u8>{1, 255}, std::nullopt},
      {{.action = TrayAction{.value = 2, .warhead = 2}}, std::pair<u8, u8>{2, 2}, std::nullopt},
      {{.action = TrayAction{.value = 7, .warhead = 2}}, std::pair<u8, u8>{7, 0}, std::nullopt},
      {{.action = TrayAction{.satellite = true, .value = 1}}, std::nullopt, sim::Action{sim::actions::Launch{sim::SatKind::Beam}}},
      {{.action = TrayAction{.satellite = true, .value = 0, .aim = 77}},
       std::nullopt,
       sim::Action{sim::actions::LaunchToward{.kind = sim::SatKind::Laser, .toward = 77}}},
  };
  for (const Case& c : cases) {
    Hud hud;
    HudActions actions;
    phone_select_action(hud, c.entry, actions);
    EXPECT_EQ(hud.tray_pick, c.pick);
    if (!c.order) {
      EXPECT_TRUE(actions.empty());
      continue;
    }
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(std::get<hud_action::Order>(actions[0]).action, *c.order);
  }
}

// The dock's trays drawn over a headless GUI for realm 1.
struct TrayHarness {
  sim::Match match = test_support::three_named_realms();
  Hud hud;
  HudInput input;
  HudActions actions;
  ui::testing::Harness h{{1600, 400}};
  std::optional<ui::PanelRects> controls;
  std::vector<TrayEntry> build, arsenal;

  TrayHarness() {
    input.match = &match;
    input.local_realm = 1;
  }
  DockInputs inputs(std::optional<f32> phone) {
    build = build_sheet_entries(match, 1, {hud.aim_mode, hud.aim_kind}, phone.has_value());
    arsenal = arsenal_tray_entries(match, 1, {hud.aim_mode, hud.aim_kind});
    return {.hud = hud, .tiles = phone.has_value(), .phone_scale = phone, .match = match, .realm = match.players[1],
            .input = input, .actions = actions, .build_entries = build, .arsenal_entries = arsenal};
  }
  void frame(std::optional<f32> phone = std::nullopt) {
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Ui root(ctx, ui::LayerId{ui::Order::Background, ui::Id::make("root")}, ui::Id::make("root"), ctx.screen_rect());
      const DockInputs in = inputs(phone);
      root.horizontal([&](ui::Ui& row) {
        if (phone) {
          dock_phone_lower_block(in, row);
        } else {
          row.vertical([&](ui::Ui& c) { dock_build_column(in, c); });
          row.vertical([&](ui::Ui& c) { dock_arsenal_column(in, c); });
        }
      });
      controls = ui::read_control_list(ctx);
    });
  }
  std::optional<ui::Rect> control(std::string_view name) const {
    return controls ? ui::find_named_rect(*controls, name) : std::nullopt;
  }
  void click(ui::Pos2 at) {
    h.move(at);
    frame();
    h.press(at);
    frame();
    h.release(at);
    frame();
  }
};

TEST(DockTrays, TheColumnsDrawTheirTilesAndNameThem) {
  TrayHarness t;
  simt::put_structure(t.match, 1, UnitKind::LaunchPad, 4005);
  t.frame();
  t.frame();
  ASSERT_NE(t.h.report(ui::WidgetType::Label, "Build"), nullptr);
  ASSERT_NE(t.h.report(ui::WidgetType::Label, "Arsenal"), nullptr);
  const ui::WidgetReport* city = t.h.report(ui::WidgetType::Button, "City");
  ASSERT_NE(city, nullptr);
  EXPECT_NEAR(city->rect.width(), 92, 0.01);
  EXPECT_NEAR(city->rect.height(), 86, 0.01);
  for (const char* name : {"dock.tile.City", "dock.tile.Laboratory", "dock.arms.landing", "dock.arms.laser",
                           "dock.arms.jam"})
    EXPECT_TRUE(t.control(name).has_value()) << name;
  EXPECT_FALSE(t.control("dock.arms.atom")) << "no silo, no bomb tile";
  EXPECT_TRUE(t.hud.phone_build_tiles.empty()) << "the desktop form keeps no touch list";

  t.click(t.h.report(ui::WidgetType::Button, "Factory")->rect.center());
  EXPECT_EQ(t.hud.tray_pick, (std::pair<u8, u8>{1, kind_byte(UnitKind::Factory)}));
  EXPECT_TRUE(t.actions.empty() || std::ranges::none_of(t.actions, [](const HudAction& a) {
                return std::holds_alternative<hud_action::Order>(a);
              })) << "arming sends no order";

  t.hud.tray_pick.reset();
  t.click(t.h.report(ui::WidgetType::Button, "Jam")->rect.center());
  EXPECT_FALSE(t.hud.tray_pick);
  const bool launched = std::ranges::any_of(t.actions, [](const HudAction& a) {
    const auto* o = std::get_if<hud_action::Order>(&a);
    return o && o->action == sim::Action{sim::actions::Launch{sim::SatKind::Beam}};
  });
  EXPECT_TRUE(launched);
}

TEST(DockTrays, TheHeldTooltipAndTheTileScale) {
  TrayHarness t;
  const auto tooltip_shown = [&](const std::string& text) {
    return t.h.report(ui::WidgetType::Label, text) != nullptr;
  };
  const std::string city_tip = build_sheet_entries(t.match, 1, {0, 0}, false)[0].tooltip;
  t.frame();
  EXPECT_FALSE(tooltip_shown(city_tip)) << "255 holds no tooltip open";
  t.hud.forced_tooltip_kind = kind_byte(UnitKind::City);
  t.frame();
  EXPECT_TRUE(tooltip_shown(city_tip)) << "held open without the pointer";

  t.hud.dock_fit = 0.55f;
  t.frame();
  const ui::WidgetReport* city = t.h.report(ui::WidgetType::Button, "City");
  ASSERT_NE(city, nullptr);
  EXPECT_NEAR(city->rect.width(), 92 * 0.55, 0.01);
  EXPECT_NEAR(city->rect.height(), 86, 0.01) << "tiles keep their height";
}

TEST(DockTrays, TheTouchFormListsItsTilesAndTheChatTargets) {
  TrayHarness t;
  t.frame(1.0f);
  ASSERT_EQ(t.hud.phone_build_tiles.size(), 9u);
  EXPECT_EQ(t.hud.phone_build_tiles[0].first, kind_byte(UnitKind::City));
  std::vector<u64> codes;
  for (const TouchZone& z : t.hud.touch_zones) codes.push_back(z.kind);
  EXPECT_EQ(codes, (std::vector<u64>{40, 41}));
  t.frame(1.0f);
  EXPECT_EQ(t.hud.phone_build_tiles.size(), 9u) << "emptied each frame";

  TrayHarness desktop;
  desktop.frame();
  EXPECT_TRUE(desktop.hud.touch_zones.empty());
}

// The muster column in the phone-sized dock: Keep expanding is the realm
// sheet's toggle row, as wide as the sliders and 44 s high, and a tap asks for
// the opposite of the realm's flag; the touch targets are the troops slider,
// the attack slider with its number and the row. The desktop dock pushes none.
TEST(DockTrays, ThePhoneMusterColumnDrawsKeepExpandingAsAToggleRow) {
  for (const bool on : {false, true}) {
    TrayHarness t;
    t.match.players[1].auto_expand = on;
    const auto frame = [&](std::optional<f32> phone) {
      t.hud.touch_zones.clear();
      t.h.frame_ctx([&](ui::Context& ctx) {
        ui::Ui root(ctx, ui::LayerId{ui::Order::Background, ui::Id::make("root")}, ui::Id::make("root"),
                    ctx.screen_rect());
        const DockInputs in = t.inputs(phone);
        dock_muster_column(in, root);
      });
    };
    frame(1.5f);
    frame(1.5f);
    const ui::WidgetReport* row = t.h.report(ui::WidgetType::Checkbox, dock_text::KEEP_EXPANDING);
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(row->rect.width(), 210 * 1.5, 0.01);
    EXPECT_NEAR(row->rect.height(), 44 * 1.5, 0.01);
    std::vector<u64> codes;
    for (const TouchZone& z : t.hud.touch_zones) codes.push_back(z.kind);
    EXPECT_EQ(codes, (std::vector<u64>{38, 42 | (1u << 8), 39}));
    ASSERT_EQ(t.hud.touch_zones.size(), 3u);
    EXPECT_EQ(t.hud.touch_zones[2].rect, row->rect);

    t.actions.clear();
    const ui::Pos2 at = row->rect.center();
    t.h.move(at);
    frame(1.5f);
    t.h.press(at);
    frame(1.5f);
    t.h.release(at);
    frame(1.5f);
    std::vector<sim::Action> sent;
    for (const HudAction& a : t.actions)
      if (const auto* o = std::get_if<hud_action::Order>(&a)) sent.push_back(o->action);
    ASSERT_EQ(sent.size(), 1u) << on;
    EXPECT_EQ(sent[0], (sim::Action{sim::actions::SetAutoExpand{!on}})) << on;
    EXPECT_EQ(t.match.players[1].auto_expand, on) << "the flag waits for the order to run";

    frame(std::nullopt);
    EXPECT_TRUE(t.hud.touch_zones.empty());
    const ui::WidgetReport* pill = t.h.report(ui::WidgetType::Checkbox, dock_text::KEEP_EXPANDING);
    ASSERT_NE(pill, nullptr);
    EXPECT_LT(pill->rect.height(), 44) << "the desktop dock keeps its pill";
  }
}

// The "NEW" badges: one plate over each tile whose kind is listed, none
// with the unlock state off; using the tile takes its kind off the list.
TEST(DockTrays, NewBadgesStandOverTheListedTilesUntilUsed) {
  TrayHarness t;
  ui::install_fonts(t.h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const auto badges = [&] {
    std::vector<ui::Rect> out;
    for (const ui::ClippedShape& s : t.h.ctx().graphics().list({ui::Order::Background, ui::Id::make("root")}))
      if (const auto* text = std::get_if<ui::TextShape>(&s.shape); text && text->galley->job->text == "NEW")
        out.push_back(ui::Rect::from_min_size(text->pos - ui::Vec2{5, 2}, text->galley->size() + ui::Vec2{10, 4}));
    return out;
  };
  t.frame();
  EXPECT_TRUE(badges().empty());
  t.hud.new_kinds = {kind_byte(UnitKind::Factory), kind_byte(UnitKind::Port)};
  t.frame();
  const ui::Rect factory = t.h.report(ui::WidgetType::Button, "Factory")->rect;
  std::vector<ui::Rect> plates = badges();
  ASSERT_EQ(plates.size(), 2u);
  EXPECT_NEAR(plates[0].center().x, factory.center().x, 0.01);
  EXPECT_LT(plates[0].min.y, factory.min.y) << "the plate rises above the tile's top";
  EXPECT_GT(plates[0].max.y, factory.min.y);

  t.hud.unlock_state = 2;
  t.frame();
  EXPECT_TRUE(badges().empty()) << "the unlock state off hides them";
  t.hud.unlock_state = 0;
  t.click(factory.center());
  EXPECT_EQ(t.hud.new_kinds, std::vector<u8>{kind_byte(UnitKind::Port)});
  t.frame();
  EXPECT_EQ(badges().size(), 1u);
}

}  // namespace
}  // namespace wq::hud
