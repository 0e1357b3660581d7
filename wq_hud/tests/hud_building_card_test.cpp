// The building card over staged matches: its texts read through the headless
// GUI's widget-info log, its figures and colours from the card's model, and
// the level-up row, the demolish prompt and the header's controls clicked.
#include <gtest/gtest.h>

#include "wq_hud/help/topics.h"

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/building_card.h"
#include "wq_hud/cards/path_section.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

namespace ha = hud_action;
using sim::UnitKind;
using ui::WidgetType;

constexpr ui::Color32 CARD_RED = ui::Color32::from_rgb(255, 92, 92);
constexpr ui::Color32 CARD_WHITE = ui::Color32::from_rgb(242, 244, 248);

u32 card_tile(const sim::Match& m, u32 x, u32 y) { return y * m.map->width + x; }

sim::UnitData::Structure& structure(sim::Match& m, u32 slot) { return *m.units[slot].data.get_if<sim::UnitData::Structure>(); }

u32 put_warship_docked(sim::Match& m, u16 owner, u32 tile, u32 port) {
  sim::UnitData::Warship w;
  w.health = 100;
  w.mend = sim::ShipMend::Docked{port};
  return sim::testing::put_unit(m, owner, UnitKind::Warship, tile, w);
}

class BuildingCardDrawn : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      HudInput in;
      in.match = &m_;
      in.local_realm = local_;
      in.selected_unit = selected_;
      h_.frame_ctx([&](ui::Context& ctx) { actions_ = run_hud(ctx, hud_, in); });
    }
  }
  const ui::WidgetReport* widget(WidgetType type, std::string_view label) const { return h_.report(type, label); }
  bool shows_hover(WidgetType type, std::string_view label, std::string_view text) {
    const ui::WidgetReport* w = widget(type, label);
    if (!w) return false;
    h_.move(w->rect.center());
    for (int i = 0; i < 90; ++i) {
      frames();
      if (widget(WidgetType::Label, text)) return true;
    }
    return false;
  }
  void click(WidgetType type, std::string_view label) {
    const ui::WidgetReport* w = widget(type, label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    h_.move(at);
    frames();
    h_.press(at);
    frames();
    h_.release(at);
    frames();
    // What the click changed shows from the next frame on.
    const HudActions clicked = actions_;
    frames();
    actions_ = clicked;
  }
  std::string level_button(u32 slot) const {
    return fmt::format("\u25b2 {} \u00b7 {}", next_level(m_.units[slot]),
                       game::format_compact_number(sim::upgrade_price(m_, m_.units[slot].owner, slot)));
  }

  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = test_support::three_named_realms();
  Hud hud_ = new_hud({}, {}, false);
  std::optional<u16> local_ = 1;
  std::optional<u32> selected_;
  HudActions actions_;
};

// A table of staged matches: what each card shows and what it must not.
TEST_F(BuildingCardDrawn, TheStagedCardsShowTheirTexts) {
  struct Case {
    std::string_view name;
    std::function<u32(sim::Match&)> stage;  // returns the selected slot
    std::vector<std::string> shown;
    std::vector<std::string> absent;
  };
  const auto at = [](sim::Match& m, u32 x) { return card_tile(m, x, 50); };
  const Case cases[] = {
      {"own city", [&](sim::Match& m) { return sim::testing::put_structure(m, 1, UnitKind::City, at(m, 20)); },
       {"CITY", "LV 1", "POP CAP", "+250K", "Demolish"}, {"Zug's"}},
      {"a city with one level queued",
       [&](sim::Match& m) {
         const u32 s = sim::testing::put_structure(m, 1, UnitKind::City, at(m, 20), 3, 1);
         structure(m, s).ready_at = m.tick + 45;
         return s;
       },
       {"BUILDING 4s", "LV 3"}, {}},
      {"a city with three levels queued",
       [&](sim::Match& m) {
         const u32 s = sim::testing::put_structure(m, 1, UnitKind::City, at(m, 20), 3, 3);
         structure(m, s).ready_at = m.tick + 100;
         return s;
       },
       {"BUILDING 10s \u00b7 3 queued"}, {}},
      {"port mending one warship",
       [&](sim::Match& m) {
         const u32 port = sim::testing::put_structure(m, 1, UnitKind::Port, at(m, 20));
         put_warship_docked(m, 1, at(m, 22), m.units[port].tile);
         return port;
       },
       {"TRADE SHIPS", "Mending 1 warship"}, {"Mending 1 warships"}},
      {"port mending two warships",
       [&](sim::Match& m) {
         const u32 port = sim::testing::put_structure(m, 1, UnitKind::Port, at(m, 20));
         put_warship_docked(m, 1, at(m, 22), m.units[port].tile);
         put_warship_docked(m, 1, at(m, 24), m.units[port].tile);
         put_warship_docked(m, 2, at(m, 26), m.units[port].tile);  // another realm's ship does not count
         return port;
       },
       {"Mending 2 warships"}, {}},
      {"defense post of a Polish realm",
       [&](sim::Match& m) {
         m.settings.cultures = true;
         m.players[1].culture = sim::Culture::Poland;
         return sim::testing::put_structure(m, 1, UnitKind::DefensePost, at(m, 20));
       },
       {"RANGE", "DEFENCE", "x3"}, {"x5"}},
      {"silo without warheads or reactor",
       [&](sim::Match& m) { return sim::testing::put_structure(m, 1, UnitKind::MissileSilo, at(m, 20)); },
       {"WARHEADS", "0", "SHOTS", "No warheads: build a reactor"}, {"ATOM"}},
      {"silo in doomsday",
       [&](sim::Match& m) {
         m.settings.mode = sim::Mode::Doomsday;
         return sim::testing::put_structure(m, 1, UnitKind::MissileSilo, at(m, 20));
       },
       {"ATOM", "SHOTS"}, {"WARHEADS", "No warheads: build a reactor"}},
      {"SAM with every launcher reloading",
       [&](sim::Match& m) {
         m.tick = 1000;
         const u32 s = sim::testing::put_structure(m, 1, UnitKind::SamLauncher, at(m, 20), 2);
         structure(m, s).reloads = {1031, 1055};
         return s;
       },
       {"SHOTS", "0", "/2", "RANGE", "next shot in 4s", "Shoots bombs near their launch or their target"}, {}},
      {"laboratory with five labs and no project",
       [&](sim::Match& m) {
         u32 first = 0;
         for (u32 i = 0; i < 5; ++i) {
           const u32 s = sim::testing::put_structure(m, 1, UnitKind::Laboratory, at(m, 10 + 8 * i));
           if (i == 0) first = s;
         }
         return first;
       },
       {"LABS", "4", "/4", "Labs idle"}, {}},
      {"launch pad", [&](sim::Match& m) { return sim::testing::put_structure(m, 1, UnitKind::LaunchPad, at(m, 20)); },
       {"CRAFT UP", "Launch", "Laser \u00b7 2.00M", "Propaganda \u00b7 2.00M"}, {}},
      {"camp on trial and supply hub",
       [&](sim::Match& m) {
         m.tick = 500;
         const u32 s = sim::testing::put_structure(m, 1, UnitKind::DefensePost, at(m, 20));
         m.beachhead_camps.push_back({.unit = sim::unit_id_of(m, s), .tile = m.units[s].tile, .ends = 755, .realm = 1});
         m.air->airheads.push_back({.owner = 1, .victim = 2, .tile = m.units[s].tile, .post = sim::unit_id_of(m, s)});
         return s;
       },
       {"BEACHHEAD CAMP", "CAMP 25s", "SUPPLY HUB"}, {}},
      {"another realm's factory",
       [&](sim::Match& m) { return sim::testing::put_structure(m, 2, UnitKind::Factory, at(m, 120)); },
       {"TRAIN BAYS", "REACH", "Zug's", "not allied", "NEUTRAL"}, {"Demolish"}},
  };
  for (const Case& c : cases) {
    m_ = test_support::three_named_realms();
    hud_ = new_hud({}, {}, false);
    selected_ = c.stage(m_);
    frames(3);
    for (const std::string& text : c.shown) EXPECT_TRUE(widget(WidgetType::Label, text) || widget(WidgetType::Button, text)) << c.name << ": " << text;
    for (const std::string& text : c.absent) EXPECT_FALSE(widget(WidgetType::Label, text) || widget(WidgetType::Button, text)) << c.name << ": " << text;
    const bool own = m_.units[*selected_].owner == 1;
    EXPECT_EQ(widget(WidgetType::Button, level_button(*selected_)) != nullptr, own) << c.name;
  }
}

TEST_F(BuildingCardDrawn, TheCampComesBeforeTheHubAndEndsAtZero) {
  m_.tick = 900;
  const u32 s = sim::testing::put_structure(m_, 1, UnitKind::DefensePost, card_tile(m_, 20, 50));
  m_.beachhead_camps.push_back({.unit = sim::unit_id_of(m_, s), .tile = m_.units[s].tile, .ends = 755, .realm = 1});
  m_.air->airheads.push_back({.owner = 1, .victim = 2, .tile = m_.units[s].tile, .post = sim::unit_id_of(m_, s)});
  const BuildingCardModel card = building_card_model(m_, s);
  ASSERT_EQ(card.chips.size(), 2u);
  EXPECT_EQ(card.chips[0].text, "CAMP 0s");
  EXPECT_EQ(card.chips[1].text, "SUPPLY HUB");
  EXPECT_EQ(card.title, "Beachhead Camp");
}

// Colours and footnotes the log does not carry, from the card's model.
TEST(BuildingCardModel, FiguresTurnRedWhenEmpty) {
  sim::Match m = test_support::three_named_realms();
  const u32 silo = sim::testing::put_structure(m, 1, UnitKind::MissileSilo, card_tile(m, 20, 50));
  BuildingCardModel card = building_card_model(m, silo);
  ASSERT_GE(card.rows.size(), 2u);
  EXPECT_EQ(card.rows[0].label, "WARHEADS");
  EXPECT_EQ(card.rows[0].colour, CARD_RED);
  EXPECT_EQ(card.rows[0].icon, 4);
  // A reactor of the owner's silences the footnote.
  sim::testing::put_structure(m, 1, UnitKind::Reactor, card_tile(m, 40, 50));
  EXPECT_FALSE(building_card_model(m, silo).footnote);

  // Doomsday: ATOM first with the icon; a silo with warheads keeps WARHEADS without one.
  m.settings.mode = sim::Mode::Doomsday;
  m.ready_rounds[m.units[silo].tile] = 2;
  card = building_card_model(m, silo);
  ASSERT_EQ(card.rows.size(), 3u);
  EXPECT_EQ(card.rows[0].label, "ATOM");
  EXPECT_EQ(card.rows[0].icon, 4);
  EXPECT_EQ(card.rows[1].label, "WARHEADS");
  EXPECT_EQ(card.rows[1].icon, ui::NO_ICON);
  EXPECT_EQ(card.rows[1].colour, CARD_WHITE);

  const u32 sam = sim::testing::put_structure(m, 1, UnitKind::SamLauncher, card_tile(m, 60, 50));
  m.tick = 100;
  structure(m, sam).reloads = {150};
  card = building_card_model(m, sam);
  EXPECT_EQ(card.rows[0].colour, CARD_RED);
  EXPECT_EQ(card.footnote, "next shot in 5s");
  structure(m, sam).reloads.clear();
  card = building_card_model(m, sam);
  EXPECT_EQ(card.rows[0].colour, CARD_WHITE);
  EXPECT_FALSE(card.footnote) << "all launchers ready and no cooldown";

  const u32 lab = sim::testing::put_structure(m, 1, UnitKind::Laboratory, card_tile(m, 80, 50));
  card = building_card_model(m, lab);
  EXPECT_EQ(card.footnote, "Labs idle");
  EXPECT_EQ(card.footnote_colour, CARD_RED);
}

TEST(BuildingCardModel, AKindWithoutRowsHasNoneAndNoTopic) {
  sim::Match m = test_support::three_named_realms();
  const u32 airport = sim::testing::put_structure(m, 1, UnitKind::Airport, card_tile(m, 20, 50));
  const BuildingCardModel card = building_card_model(m, airport);
  EXPECT_TRUE(card.rows.empty());
  EXPECT_FALSE(card.footnote);
  EXPECT_FALSE(card.help_topic);
  EXPECT_EQ(building_help_topic(UnitKind::DefensePost), "Posts");
  EXPECT_EQ(building_help_topic(UnitKind::LaunchPad), "Satellites");
}

TEST_F(BuildingCardDrawn, TheLevelUpButtonOrdersOneBuildAndExplainsItself) {
  const u32 city = sim::testing::put_structure(m_, 1, UnitKind::City, card_tile(m_, 20, 50), 3, 1);
  structure(m_, city).ready_at = m_.tick + 30;
  selected_ = city;
  frames(3);
  const std::string button = level_button(city);
  EXPECT_TRUE(button.starts_with("\u25b2 5 \u00b7")) << button;
  EXPECT_TRUE(shows_hover(WidgetType::Button, button, "Add a level to this building at once"));
  click(WidgetType::Button, button);
  ASSERT_EQ(actions_.size(), 1u);
  const auto* order = std::get_if<ha::Order>(&actions_[0]);
  ASSERT_TRUE(order);
  const auto* build = order->action.get_if<sim::actions::Build>();
  ASSERT_TRUE(build);
  EXPECT_EQ(build->tile, m_.units[city].tile);
  EXPECT_EQ(build->kind, UnitKind::City);
}

TEST_F(BuildingCardDrawn, ARefusedLevelUpShowsTheRefusalAndOrdersNothing) {
  const u32 city = sim::testing::put_structure(m_, 1, UnitKind::City, card_tile(m_, 20, 50));
  m_.players[1].gold = 0;
  selected_ = city;
  frames(3);
  const std::string button = level_button(city);
  EXPECT_TRUE(shows_hover(WidgetType::Button, button, "not enough gold"));
  click(WidgetType::Button, button);
  EXPECT_TRUE(actions_.empty());
}

TEST(LevelUpRow, TheWaitOfAQueuedLevel) {
  EXPECT_EQ(level_up_explanation(UnitKind::Laboratory),
            "Queue another level on this tile; it builds after the current one, 20s");
  EXPECT_EQ(level_up_explanation(UnitKind::Reactor), "Queue another level on this tile; it builds after the current one, 30s");
  EXPECT_EQ(level_up_explanation(UnitKind::LaunchPad), level_up_explanation(UnitKind::Reactor));
  EXPECT_EQ(level_up_explanation(UnitKind::City), "Add a level to this building at once");
  sim::Unit u;
  u.data = sim::UnitData::Structure{.level = 3, .pending = 1};
  EXPECT_EQ(next_level(u), 5u);
  u.data = sim::UnitData::Fortress{};
  EXPECT_EQ(next_level(u), 2u);
}

TEST_F(BuildingCardDrawn, ASupplyHubsLevelIsRefused) {
  const u32 s = sim::testing::put_structure(m_, 1, UnitKind::DefensePost, card_tile(m_, 20, 50));
  m_.air->airheads.push_back({.owner = 1, .victim = 2, .tile = m_.units[s].tile, .post = sim::unit_id_of(m_, s)});
  selected_ = s;
  frames(3);
  EXPECT_TRUE(shows_hover(WidgetType::Button, level_button(s), "a Supply Hub stays a level-1 post"));
}

TEST_F(BuildingCardDrawn, DemolishAsksTwiceAndOrdersBeforeClearing) {
  const u32 a = sim::testing::put_structure(m_, 1, UnitKind::City, card_tile(m_, 20, 50));
  const u32 b = sim::testing::put_structure(m_, 1, UnitKind::City, card_tile(m_, 40, 50));
  selected_ = a;
  frames(3);
  click(WidgetType::Button, "Demolish");
  EXPECT_TRUE(actions_.empty()) << "the first click only arms it";
  EXPECT_EQ(hud_.demolish_armed, a);
  EXPECT_TRUE(widget(WidgetType::Button, "Really demolish"));
  EXPECT_TRUE(widget(WidgetType::Button, "Keep it"));

  // Another building's card offers the plain button; arming it moves the prompt.
  selected_ = b;
  frames(2);
  EXPECT_FALSE(widget(WidgetType::Button, "Really demolish"));
  click(WidgetType::Button, "Demolish");
  EXPECT_EQ(hud_.demolish_armed, b);
  selected_ = a;
  frames(2);
  EXPECT_TRUE(widget(WidgetType::Button, "Demolish"));

  click(WidgetType::Button, "Demolish");
  click(WidgetType::Button, "Keep it");
  EXPECT_FALSE(hud_.demolish_armed);
  click(WidgetType::Button, "Demolish");
  click(WidgetType::Button, "Really demolish");
  ASSERT_EQ(actions_.size(), 2u);
  const auto* order = std::get_if<ha::Order>(&actions_[0]);
  ASSERT_TRUE(order);
  ASSERT_TRUE(order->action.get_if<sim::actions::Demolish>());
  EXPECT_EQ(order->action.get_if<sim::actions::Demolish>()->unit, a);
  const auto* select = std::get_if<ha::Select>(&actions_[1]);
  ASSERT_TRUE(select);
  EXPECT_FALSE(select->unit);
  EXPECT_FALSE(hud_.demolish_armed);
}

TEST_F(BuildingCardDrawn, TheHeaderClosesAndOpensTheHelp) {
  selected_ = sim::testing::put_structure(m_, 1, UnitKind::Reactor, card_tile(m_, 20, 50));
  frames(3);
  EXPECT_TRUE(widget(WidgetType::Label, "NEXT WARHEAD"));
  EXPECT_TRUE(widget(WidgetType::Label, "CYCLE"));
  click(WidgetType::Button, "?");
  EXPECT_EQ(hud_.open_sheet, 4);
  // The help takes the card's entry and opens on the page that holds it.
  EXPECT_TRUE(hud_.help_target.empty());
  EXPECT_EQ(hud_.help_topic, help_topic::BUILDINGS);
  hud_.open_sheet = 0;  // the help sheet would cover the card
  frames();
  click(WidgetType::Button, "Close");
  ASSERT_EQ(actions_.size(), 1u);
  const auto* select = std::get_if<ha::Select>(&actions_[0]);
  ASSERT_TRUE(select);
  EXPECT_FALSE(select->unit);
}

TEST_F(BuildingCardDrawn, ThePathButtonOpensTheChoiceOfTheKind) {
  m_.unit_id_base = 700;  // the confirmation names its building by id, not by slot
  const u32 a = sim::testing::put_structure(m_, 1, UnitKind::City, card_tile(m_, 20, 50));
  const u32 b = sim::testing::put_structure(m_, 1, UnitKind::City, card_tile(m_, 40, 50));
  hud_.shift_preview =
      Hud::ShiftPreview{.tiles = {m_.units[a].tile}, .price = 1000, .unit = sim::unit_id_of(m_, a), .pick = 6};
  selected_ = a;
  frames(3);
  EXPECT_TRUE(hud_.shift_preview) << "made for this very building";
  EXPECT_TRUE(widget(WidgetType::Label, shift_preview_text(static_cast<sim::PickKind>(6), 1, 1000)));
  EXPECT_FALSE(widget(WidgetType::Label, "One path for every building of this kind, now and later."));
  hud_.card_hover = true;  // the pointer on the path button: its hover text under it
  frames(3);                // the card settles at its new height
  EXPECT_TRUE(widget(WidgetType::Label, "One path for every building of this kind, now and later."));
  click(WidgetType::Button, "Choose a path for this building");
  ASSERT_EQ(actions_.size(), 1u);
  const auto* choose = std::get_if<ha::ChoosePath>(&actions_[0]);
  ASSERT_TRUE(choose);
  EXPECT_EQ(choose->kind, static_cast<u8>(UnitKind::City));
  EXPECT_EQ(hud_.open_sheet, 2);
  // Another own building drops the confirmation made for the first.
  hud_.open_sheet = 0;
  selected_ = b;
  frames(2);
  EXPECT_FALSE(hud_.shift_preview);
}

TEST_F(BuildingCardDrawn, AFixedPathNamesTheKindAndShowsItsState) {
  const u32 lab = sim::testing::put_structure(m_, 1, UnitKind::Laboratory, card_tile(m_, 20, 50));
  m_.realm_rules[1].picks[*sim::building_slot(UnitKind::Laboratory)] = static_cast<u8>(sim::PickKind::Observatory);
  selected_ = lab;
  frames(3);
  EXPECT_TRUE(widget(WidgetType::Label, "Research choice: Observatory \u00b7 on every Lab"));
  EXPECT_FALSE(widget(WidgetType::Button, "Choose a path for this building"));

  // Another realm's fitted Scorched Earth shows its summary; its fuse burns.
  const u32 post = sim::testing::put_structure(m_, 2, UnitKind::DefensePost, card_tile(m_, 150, 50));
  sim::testing::fit(m_, post, sim::PickKind::Scorched);
  m_.picks[m_.units[post].tile].active_at = m_.tick + 35;
  m_.lit_charges[m_.units[post].tile] = sim::LitCharge{.at = m_.tick + 55};
  selected_ = post;
  frames(3);
  EXPECT_TRUE(widget(WidgetType::Label, "Fuse lit \u00b7 blows in 6 s"));
  EXPECT_TRUE(widget(WidgetType::Label, "Scorched Earth: fitting, a plain post for 4 s"));
}

}  // namespace
}  // namespace wq::hud

namespace wq::hud {
namespace {

// A Factory's live path writes what it does under the status line; an
// Observatory's long watch list opens under its header.
TEST_F(BuildingCardDrawn, ThePathsLinesAndTheWatchedList) {
  const u32 factory = sim::testing::put_structure(m_, 1, UnitKind::Factory, card_tile(m_, 20, 50));
  sim::testing::fit(m_, factory, sim::PickKind::Foundry);
  selected_ = factory;
  frames(3);
  EXPECT_TRUE(widget(WidgetType::Label, "Foundries counting 1 of 3"));
  EXPECT_TRUE(widget(WidgetType::Label, "15% off within 40 (not city levels)"));

  const u32 lab = sim::testing::put_structure(m_, 1, UnitKind::Laboratory, card_tile(m_, 40, 50));
  sim::testing::fit(m_, lab, sim::PickKind::Observatory);
  sim::testing::put_structure(m_, 2, UnitKind::Laboratory, card_tile(m_, 120, 50));
  sim::testing::put_structure(m_, 3, UnitKind::Laboratory, card_tile(m_, 180, 50));
  for (sim::TechId t : {sim::TechId::Rocketry, sim::TechId::Aviation}) {
    sim::testing::grant(m_, 2, t);
    sim::testing::grant(m_, 3, t);
  }
  selected_ = lab;
  frames(3);
  EXPECT_TRUE(widget(WidgetType::Label, "Watching: Rocketry (Zug, Uri), Aviation (Zug, Uri)"));
  EXPECT_FALSE(widget(WidgetType::Label, "All watched projects")) << "two of two show in full";

  sim::testing::grant(m_, 2, sim::TechId::JetAge);
  frames(3);
  EXPECT_TRUE(widget(WidgetType::Label, "Watching: Rocketry (Zug, Uri), Aviation (Zug, Uri) \u00b7 more below"));
  EXPECT_FALSE(widget(WidgetType::Label, "Jet Age (Zug)")) << "closed at first";
  click(WidgetType::Label, "All watched projects");
  EXPECT_TRUE(widget(WidgetType::Label, "Rocketry (Zug, Uri)"));
  EXPECT_TRUE(widget(WidgetType::Label, "Jet Age (Zug)"));
}

}  // namespace
}  // namespace wq::hud
