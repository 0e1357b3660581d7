// The touch layout's aim: whether the attack aim is armed, the AIR strip's tap,
// the own-unit test, the attack row's cells, the counter card and the tag
// cards with their sizes, the card's placement round the reticle, the target
// tag and the ATTACK chip drawn headless over a staged match, the chip in the
// whole HUD frame, the touch bar's panel bodies and its attack row panel, and
// the phone's spawn strip row.
#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "wq_hud/frame/run.h"
#include "wq_hud/phone/attack_row.h"
#include "wq_hud/phone/frame.h"
#include "wq_hud/prompts/target_prompt.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_hud/touchaim/aim.h"
#include "wq_hud/touchaim/cards.h"
#include "wq_hud/touchaim/attack_panel.h"
#include "wq_hud/touchaim/bar_bodies.h"
#include "wq_hud/touchaim/share_chip.h"
#include "wq_hud/touchaim/spawn_row.h"
#include "wq_hud/touchaim/tag.h"
#include "wq_hud/touchaim/touch_bar.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/scroll_area.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

u32 aim_tile(const sim::Match& m, u32 x, u32 y) { return y * m.map->width + x; }

TargetPreview odds_of(f64 sent, f64 defenders, PreviewKind kind = PreviewKind::Attack) {
  TargetPreview p;
  p.target_name = "Zug";
  p.sent = sent;
  p.defenders = defenders;
  p.kind = kind;
  return p;
}

// ---- the odds classes: one table for the box beside the pointer and the card

TEST(OddsClass, TheBoxAndTheCounterCardShareTheThresholds) {
  ui::testing::Harness h;
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  struct Case {
    TargetPreview p;
    std::string_view word;
    u32 colour;  // packed, red lowest
  };
  TargetPreview cancels = odds_of(0, 100, PreviewKind::Counter);
  cancels.cancelled = 40;
  TargetPreview mourning = odds_of(70, 100);
  mourning.defence_factor = 0.75;
  const Case cases[] = {
      {odds_of(5, 0), "OVERWHELMING", 0xff6fe35e},  // no defender: 9.99
      {odds_of(300, 100), "OVERWHELMING", 0xff6fe35e},
      {odds_of(299, 100), "FAVOURABLE", 0xff47b3ff},
      {odds_of(120, 100), "FAVOURABLE", 0xff47b3ff},
      {odds_of(119, 100), "EVEN", 0xfff8f4f2},
      {odds_of(70, 100), "EVEN", 0xfff8f4f2},
      {odds_of(69, 100), "OUTNUMBERED", 0xff5c5cff},
      {mourning, "EVEN", 0xfff8f4f2},
      {cancels, "CANCELS ONLY", 0xffa68e84},
  };
  for (const Case& c : cases) {
    const OddsClass k = odds_class(c.p);
    EXPECT_EQ(k.word, c.word);
    const Rgba want{static_cast<u8>(c.colour), static_cast<u8>(c.colour >> 8), static_cast<u8>(c.colour >> 16), 255};
    EXPECT_EQ(k.colour, want) << c.word;
    EXPECT_TRUE(target_prompt_lines(c.p).lines[2].text.starts_with(c.word)) << c.word;
    h.frame_ctx([&](ui::Context& ctx) {
      Hud hud = new_hud({}, {}, false);
      const TagCard card = counter_card(ctx, c.p, std::nullopt, hud, 1);
      EXPECT_NE(card.rows[0]->text().find(c.word), std::string::npos) << card.rows[0]->text();
      EXPECT_EQ(card.colour, ui::Color32::from_packed(c.colour)) << c.word;
    });
  }
  EXPECT_DOUBLE_EQ(odds_ratio(odds_of(5, 0)), 9.99);
}

// ---- the strength line of the realm tag

TEST(RealmStrengthNote, TheFigureAndTheComparison) {
  sim::Match m = test_support::three_named_realms();
  m.players[1].troops = 1000;
  m.players[2].troops = 2400;
  const Rgba light{242, 244, 248, 255};
  struct Case {
    const char* what;
    std::optional<u16> local;
    f64 yours;
    std::string words;
    Rgba colour;
  };
  const Case cases[] = {
      {"against yours", 1, 1000, "2.4K troops \u00b7 twice yours", {255, 92, 92, 255}},
      {"no local realm", std::nullopt, 1000, "2.4K troops", light},
      {"under one troop of yours", 1, 0.5, "2.4K troops", light},
  };
  for (const Case& c : cases) {
    m.players[1].troops = c.yours;
    EXPECT_EQ(realm_strength_note(m, c.local, 2), (Comparison{c.words, c.colour})) << c.what;
  }
  m.players[1].troops = 1000;
  m.players[1].alive = false;
  EXPECT_EQ(realm_strength_note(m, 1, 2).words, "2.4K troops") << "a dead realm compares nothing";
}

// ---- aim_armed

class AimArmed : public ::testing::Test {
 public:
  void SetUp() override {
    hud_.target.pointer = ui::Pos2{400, 300};
    hud_.target.foreign = true;
    in_.match = &m_;
    in_.local_realm = u16{1};
  }
  sim::Match m_ = test_support::three_named_realms();
  Hud hud_ = new_hud({}, {}, false);
  HudInput in_;
};

TEST_F(AimArmed, EveryConditionDisarmsTheAim) {
  const u32 own_slot = sim::testing::put_structure(m_, 1, sim::UnitKind::City, aim_tile(m_, 10, 10));
  const u32 their_slot = sim::testing::put_structure(m_, 2, sim::UnitKind::City, aim_tile(m_, 150, 10));
  const u32 ship = 7;
  struct Case {
    const char* what;
    std::function<void(Hud&, HudInput&, sim::Match&)> change;
    bool armed;
  };
  const Case cases[] = {
      {"the plain attack aim", [](Hud&, HudInput&, sim::Match&) {}, true},
      {"the landing boat", [](Hud& h, HudInput&, sim::Match&) { h.aim_mode = static_cast<u8>(AimMode::Landing); }, true},
      {"another realm's unit selected", [&](Hud&, HudInput& i, sim::Match&) { i.selected_unit = their_slot; }, true},
      {"no local realm", [](Hud&, HudInput& i, sim::Match&) { i.local_realm.reset(); }, false},
      {"the local realm dead", [](Hud&, HudInput&, sim::Match& m) { m.players[1].alive = false; }, false},
      {"the local realm unseated", [](Hud&, HudInput&, sim::Match& m) { m.players[1].seated = false; }, false},
      {"the match waits for its start",
       [](Hud&, HudInput&, sim::Match& m) { m.gate = sim::GateState{}; }, false},
      {"no pointer", [](Hud& h, HudInput&, sim::Match&) { h.target.pointer.reset(); }, false},
      {"not foreign", [](Hud& h, HudInput&, sim::Match&) { h.target.foreign = false; }, false},
      {"the build tool", [](Hud& h, HudInput&, sim::Match&) { h.aim_mode = static_cast<u8>(AimMode::Build); }, false},
      {"an own structure selected", [&](Hud&, HudInput& i, sim::Match&) { i.selected_unit = own_slot; }, false},
      {"warships selected", [&](Hud&, HudInput& i, sim::Match&) { i.selected_ships = std::span(&ship, 1); }, false},
      {"pointer mode 2", [](Hud& h, HudInput&, sim::Match&) { h.pointer_mode = 2; }, false},
      {"an overlay", [](Hud& h, HudInput&, sim::Match&) { h.overlay = 1; }, false},
      {"a phone sheet", [](Hud& h, HudInput&, sim::Match&) {
         h.layout_class = 2;
         h.sheet_rect = ui::Rect{{0, 0}, {10, 10}};
       }, false},
      {"the ship box selection", [](Hud& h, HudInput&, sim::Match&) { h.select_ships_mode = true; }, false},
      {"a phone build card awaiting placement", [](Hud& h, HudInput&, sim::Match&) { h.phone_build_pick = u8{3}; }, false},
      {"a tray build awaiting placement",
       [](Hud& h, HudInput&, sim::Match&) { h.tray_pick = std::pair<u8, u8>{static_cast<u8>(AimMode::Build), 2}; }, false},
      {"a phone page", [](Hud& h, HudInput&, sim::Match&) {
         h.layout_class = 2;
         h.open_overlay = PhoneOverlay{OverlayTag::Menu, 0};
       }, false},
      {"a phone drawer", [](Hud& h, HudInput&, sim::Match&) {
         h.layout_class = 2;
         h.drawer = DRAWER_ARMS;
       }, false},
      {"a drawer outside the phone layout", [](Hud& h, HudInput&, sim::Match&) { h.drawer = DRAWER_ARMS; }, true},
      {"a phone sheet by its tag", [](Hud& h, HudInput&, sim::Match&) {
         h.layout_class = 2;
         h.sheet = SHEET_GOALS;
       }, false},
  };
  for (const Case& c : cases) {
    sim::Match m = m_;
    Hud hud = hud_;
    HudInput in = in_;
    in.match = &m;
    c.change(hud, in, m);
    EXPECT_EQ(aim_armed(hud, in), c.armed) << c.what;
  }
}

// ---- own_unit_selected

TEST(OwnRealmUnitSelected, LiveUnitsAndStructuresOfTheLocalRealmOnly) {
  sim::Match m = test_support::three_named_realms();
  m.players[1].seated = true;
  const u32 city = sim::testing::put_structure(m, 1, sim::UnitKind::City, aim_tile(m, 10, 10));
  const u32 theirs = sim::testing::put_structure(m, 2, sim::UnitKind::City, aim_tile(m, 150, 10));
  const u32 gone = sim::testing::put_structure(m, 1, sim::UnitKind::Port, aim_tile(m, 12, 10));
  m.units[gone].alive = false;
  const u32 count = static_cast<u32>(m.units.size());
  struct Case {
    const char* what;
    std::optional<u32> slot;
    std::optional<u16> local;
    bool want;
    bool seated = true;
  };
  const Case cases[] = {
      {"a structure of ours", city, 1, true},
      {"ours, the realm not seated", city, 1, false, false},
      {"another realm's", theirs, 1, false},
      {"a slot no longer live", gone, 1, false},
      {"a slot at the unit count", count, 1, false},
      {"a slot beyond it", count + 5, 1, false},
      {"no local realm", city, std::nullopt, false},
      {"a local realm outside the realms", city, static_cast<u16>(m.players.size()), false},
      {"nothing selected", std::nullopt, 1, false},
  };
  for (const Case& c : cases) {
    m.players[1].seated = c.seated;
    EXPECT_EQ(own_unit_selected(c.slot, m, c.local), c.want) << c.what;
  }
}

// ---- air_tag_tap

TEST(AirTagTap, TheStripFocusesReleasesOrRefuses) {
  sim::Match m = test_support::three_named_realms();
  const ui::Rect strip{{100, 200}, {200, 264}};
  TargetState base;
  base.targets.push_back({HudTargetKind::Tag, std::nullopt, std::nullopt, {{100, 100}, {200, 200}}});
  base.targets.push_back({HudTargetKind::AirFocus, std::nullopt, std::nullopt, strip});
  base.hovered_tile = aim_tile(m, 150, 50);
  sim::Match with_airport = m;
  sim::testing::put_structure(with_airport, 1, sim::UnitKind::Airport, aim_tile(with_airport, 95, 50));
  sim::Match focused = with_airport;
  focused.players[1].air_focus = u16{2};
  struct Case {
    const char* what;
    const sim::Match* match;
    bool enabled;
    ui::Pos2 at;
    std::optional<u32> tile;
    usize kind;  // the variant's index: no hit, nothing, refused, order
    std::optional<u16> target;
  };
  const Case cases[] = {
      {"off outside the touch layout", &with_airport, false, {150, 230}, base.hovered_tile, 0, {}},
      {"outside the strip", &with_airport, true, {150, 150}, base.hovered_tile, 0, {}},
      {"on its edge", &with_airport, true, {200, 264}, base.hovered_tile, 3, u16{2}},
      {"no hovered tile", &with_airport, true, {150, 230}, std::nullopt, 1, {}},
      {"unowned ground", &with_airport, true, {150, 230}, u32{0}, 1, {}},
      {"no airport", &m, true, {150, 230}, base.hovered_tile, 2, {}},
      {"the focus already there", &focused, true, {150, 230}, base.hovered_tile, 3, std::nullopt},
  };
  sim::Match unowned = with_airport;
  unowned.tile_owner[0] = 0;
  for (const Case& c : cases) {
    TargetState t = base;
    t.hovered_tile = c.tile;
    const sim::Match& match = c.tile == u32{0} ? unowned : *c.match;
    const AirTagTap tap = air_tag_tap(t, c.enabled, c.at.x, c.at.y, match, 1);
    ASSERT_EQ(tap.index(), c.kind) << c.what;
    if (const auto* o = std::get_if<air_tap::Order>(&tap)) {
      EXPECT_EQ(o->focus.target, c.target) << c.what;
    }
    if (const auto* r = std::get_if<air_tap::Refused>(&tap)) {
      EXPECT_EQ(r->text, "you have no airport") << c.what;
    }
  }
  TargetState none = base;
  none.targets.pop_back();
  EXPECT_EQ(air_tag_tap(none, true, 150, 230, with_airport, 1).index(), 0u) << "no strip this frame";
}

// ---- attack_row_layout

TEST(AttackRowLayout, CellsRouteModeAndSqueeze) {
  const f32 s = 1;
  const auto row = [](f32 width) { return ui::Rect{{0, 100}, {width, 160}}; };
  // The buttons right of the information cell, unsqueezed: share 64 + SEND 88
  // + gap 8 + ALL 56 + gap 8 + 1% 52 = 276, the pair adds 8 + 64 + 64.
  struct Case {
    const char* what;
    f32 width;
    bool land_reach;
    RouteMode route;
    bool squeezed;
    bool info;
    f32 info_width;
  };
  const Case cases[] = {
      {"no route by land", 600, false, RouteMode::None, false, true, 600 - 48 - 8 - 8 - 276},
      {"room for the pair", 700, true, RouteMode::Pair, false, true, 700 - 48 - 16 - 276 - 136},
      {"the pair too wide: the toggle", 600, true, RouteMode::Toggle, false, true, 600 - 48 - 16 - 276 - 72},
      {"the toggle narrower than wanted: squeezed", 560, true, RouteMode::Toggle, true, true, 560 - 48 - 16 - 276 - 72},
      {"100 points of information: squeezed but shown", 48 + 16 + 276 + 100, false, RouteMode::None, true, true, 100},
      {"80 points: squeezed and hidden", 48 + 16 + 276 + 80, false, RouteMode::None, true, false, 80},
  };
  for (const Case& c : cases) {
    const AttackRowLayout l = attack_row_layout(row(c.width), s, c.land_reach, 150 * s, PHONE_ROW_WIDTHS);
    EXPECT_EQ(l.route, c.route) << c.what;
    EXPECT_EQ(l.squeezed, c.squeezed) << c.what;
    EXPECT_EQ(l.info_visible, c.info) << c.what;
    EXPECT_FLOAT_EQ(l.info.width(), c.info_width) << c.what;
    EXPECT_EQ(l.share.max.x, c.width) << c.what;
    EXPECT_EQ(l.cancel, (ui::Rect{{0, 100}, {48, 160}})) << c.what;
    EXPECT_EQ(l.send.height(), 60) << c.what;
  }
  const AttackRowLayout none = attack_row_layout(row(600), s, false, 150, PHONE_ROW_WIDTHS);
  EXPECT_FALSE(none.land || none.sea || none.toggle);
  EXPECT_FLOAT_EQ(none.info.max.x, none.probe.min.x - 8) << "the information cell reaches to the 1% cell";

  // So narrow that even 44-point buttons overlap the cancel cell.
  const AttackRowLayout tight = attack_row_layout(row(200), 1.5f, true, 225, PHONE_ROW_WIDTHS);
  EXPECT_TRUE(tight.squeezed);
  EXPECT_FALSE(tight.info_visible);
  EXPECT_EQ(tight.route, RouteMode::Toggle);
  for (const ui::Rect& r : {tight.share, tight.send, tight.all, tight.probe, *tight.toggle})
    EXPECT_FLOAT_EQ(r.width(), 44 * 1.5f) << "m reached 1";
  EXPECT_FLOAT_EQ(tight.cancel.width(), 48 * 1.5f) << "the cancel cell is never squeezed";
}

// ---- the counter card and the tag cards

class Cards : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  std::vector<std::string> rows(const TagCard& card) const {
    std::vector<std::string> out;
    for (const auto& r : card.rows) out.push_back(r->text());
    return out;
  }
  template <class F>
  void in_frame(F&& body) {
    h_.frame_ctx([&](ui::Context& ctx) { body(ctx); });
  }
  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  Hud hud_ = new_hud({}, {}, false);
};

TEST_F(Cards, TheCounterCardsRows) {
  TargetPreview counter_short = odds_of(0, 800, PreviewKind::Counter);
  counter_short.cancelled = 450;
  TargetPreview counter_lands = odds_of(300, 800, PreviewKind::Counter);
  counter_lands.cancelled = 450;
  TargetPreview reinforce = odds_of(200, 1000, PreviewKind::Reinforce);
  reinforce.there = 1300;
  TargetPreview boat = odds_of(900, 100, PreviewKind::LandingBoat);
  boat.trireme = true;
  TargetPreview air = odds_of(100, 100);
  air.air_factor = 1.25;
  TargetPreview dangers = odds_of(100, 1000);
  dangers.posts = true;
  dangers.shield = -1;
  dangers.breach = true;
  const Comparison twice{"Their troops: twice yours", {255, 92, 92, 255}};
  struct Case {
    const char* what;
    TargetPreview odds;
    bool land_reach, by_sea, confirm, quick;
    std::optional<Comparison> troops;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"a counter that only cancels", counter_short, false, false, false, false, std::nullopt,
       {"COUNTER \u00b7 CANCELS ONLY", "cancels 450 \u00b7 Zug"}},
      // The long titles have no room for the LAND chip at 217 points.
      {"a counter that lands", counter_lands, true, false, false, false, std::nullopt,
       {"COUNTER \u00b7 OUTNUMBERED", "cancels 450 \u00b7 300 lands \u00b7 Zug"}},
      {"a reinforcement", reinforce, true, false, false, false, std::nullopt,
       {"REINFORCE \u00b7 FAVOURABLE", "1.5K vs 1.0K \u00b7 Zug"}},
      {"an attack by land", odds_of(100, 100), true, false, false, false, std::nullopt,
       {"EVEN \u00b7 LAND", "100 vs 100 \u00b7 Zug"}},
      {"a trireme landing", boat, false, false, false, false, std::nullopt,
       {"OVERWHELMING \u00b7 TRIREME", "900 vs 100 \u00b7 Zug",
        "trireme \u00b7 20 tiles a second \u00b7 Battery fire: 3%"}},
      {"by sea beside land", odds_of(100, 100), true, true, false, false, std::nullopt,
       {"EVEN \u00b7 SEA", "100 vs 100 \u00b7 Zug"}},
      {"air and the comparison", air, false, false, false, false, twice,
       {"EVEN", "100 vs 100 \u00b7 Zug", "AIR +25%", "Their troops: twice yours"}},
      {"every danger, the last chips dropped", dangers, true, false, false, false, std::nullopt,
       {"OUTNUMBERED \u00b7 LAND \u00b7 POSTS", "100 vs 1.0K \u00b7 Zug"}},
      {"the dangers without a route", dangers, false, false, false, false, std::nullopt,
       {"OUTNUMBERED \u00b7 POSTS", "100 vs 1.0K \u00b7 Zug"}},
      {"a second tap pending", odds_of(100, 100), false, false, true, false, std::nullopt,
       {"EVEN", "100 vs 100 \u00b7 Zug", "Tap the target again to send"}},
      {"Quick attack on: no hint", odds_of(100, 100), false, false, true, true, std::nullopt,
       {"EVEN", "100 vs 100 \u00b7 Zug"}},
  };
  for (const Case& c : cases) {
    Hud hud = hud_;
    hud.target.land_reach = c.land_reach;
    hud.target.by_sea = c.by_sea;
    hud.target.confirm = c.confirm;
    hud.quick_attack = c.quick;
    in_frame([&](ui::Context& ctx) {
      const TagCard card = counter_card(ctx, c.odds, c.troops, hud, 1);
      EXPECT_EQ(rows(card), c.want) << c.what;
      EXPECT_FALSE(card.accent) << c.what;
    });
  }
  Hud shown = hud_;
  shown.target.confirm = true;
  shown.second_tap_hints = 4;
  in_frame([&](ui::Context& ctx) {
    EXPECT_EQ(rows(counter_card(ctx, odds_of(100, 100), std::nullopt, shown, 1)).size(), 2u)
        << "the hint shows only the first four times";
  });
}

TEST_F(Cards, ChipsDropFromTheEndOnANarrowCard) {
  TargetPreview dangers = odds_of(100, 1000);
  dangers.posts = true;
  dangers.shield = -1;
  dangers.breach = true;
  Hud hud = hud_;
  hud.target.land_reach = true;
  const std::vector<std::string> order{"LAND", "POSTS", "SHIELDED", "BREACH"};
  for (const f32 s : {0.6f, 1.0f, 1.5f}) {
    in_frame([&](ui::Context& ctx) {
      const TagCard card = counter_card(ctx, dangers, std::nullopt, hud, s);
      const std::string title = card.rows[0]->text();
      ASSERT_TRUE(title.starts_with("OUTNUMBERED")) << title;
      std::string want = "OUTNUMBERED";
      usize kept = 0;
      while (kept < order.size() && title.size() > want.size()) want += " \u00b7 " + order[kept++];
      EXPECT_EQ(title, want) << "the chips kept are the first ones, at scale " << s;
      if (kept > 0) {
        EXPECT_LE(card.rows[0]->size().x, CARD_ROW_WIDTH * s) << title;
      }
      if (s == 0.6f) {
        EXPECT_LT(kept, order.size()) << "a narrow one drops some";
      }
    });
  }
}

TEST_F(Cards, TheGeneralTagCards) {
  view::AttackPreview to_zug{"Zug", 2400, 0, false}, by_sea{std::nullopt, 900, 0, true}, open{std::nullopt, 50, 0, false};
  const Comparison strength{"2.4K troops \u00b7 twice yours", {255, 92, 92, 255}};
  struct Case {
    const char* what;
    TargetTag tag;
    std::vector<std::string> want;
    u32 colour;
    bool accent;
  };
  const Case cases[] = {
      {"a refusal", tag::Refusal{"not enough troops"}, {"CAN'T SEND", "not enough troops"}, 0xff5c5cff, false},
      {"a failed send", tag::SendFailed{"no route"}, {"NOT SENT", "no route"}, 0xff5c5cff, false},
      {"sent to a realm", tag::Sent{to_zug}, {"SENT 2.4K", "\u2192 Zug"}, 0xff6fe35e, false},
      {"sent by sea", tag::Sent{by_sea}, {"SENT 900", "by sea"}, 0xff6fe35e, false},
      {"sent on open land", tag::Sent{open}, {"SENT 50", "open land"}, 0xff6fe35e, false},
      {"a note", tag::Note{{"Closed all match.", "closed mountains", 0xffdad2ce, 2}}, {"Closed all match."}, 0xffdad2ce,
       false},
      {"a realm", tag::RealmTag{"Zug", strength, std::string("your post"), ui::Color32::from_rgb(10, 200, 30), 2},
       {"Zug", strength.words, "your post", "Tap here: their card"}, 0xff1ec80a, true},
      {"odds: the counter card is built instead", tag::Odds{}, {}, 0, false},
  };
  for (const Case& c : cases) {
    in_frame([&](ui::Context& ctx) {
      const TagCard card = target_tag_lines(ctx, c.tag, 1);
      EXPECT_EQ(rows(card), c.want) << c.what;
      EXPECT_EQ(card.colour, ui::Color32::from_packed(c.colour)) << c.what;
      EXPECT_EQ(card.accent, c.accent) << c.what;
    });
  }
  in_frame([&](ui::Context& ctx) {
    const std::string long_text(600, 'x');
    const TagCard cut = target_tag_lines(ctx, tag::Refusal{fmt::format("{}", fmt::join(std::vector<std::string>(60, "word"), " "))}, 1);
    EXPECT_TRUE(cut.rows[1]->text().ends_with("\u2026")) << "two lines at most";
    EXPECT_EQ(cut.rows[1]->rows.size(), 2u);
    // The one-row lines are cut on their row, not wrapped.
    const std::string words = fmt::format("{}", fmt::join(std::vector<std::string>(40, "Nord"), " "));
    const Comparison long_note{words, {255, 255, 255, 255}};
    const TagCard realm = target_tag_lines(ctx, tag::RealmTag{words, long_note, std::nullopt, ui::Color32::from_rgb(1, 2, 3), 2}, 1);
    const TagCard sent = target_tag_lines(ctx, tag::Sent{{words, 5, 0, false}}, 1);
    for (const auto* row : {realm.rows[0].get(), realm.rows[1].get()}) {
      EXPECT_EQ(row->rows.size(), 1u) << row->text();
      EXPECT_TRUE(row->text().ends_with("\u2026")) << row->text();
    }
    EXPECT_EQ(sent.rows[1]->rows.size(), 2u) << "the sent card's words take two rows at most";
    EXPECT_TRUE(sent.rows[1]->text().ends_with("\u2026"));
  });
}

TEST_F(Cards, SizesOfACard) {
  const f32 s = 1.5f;
  in_frame([&](ui::Context& ctx) {
    const TagCard one = target_tag_lines(ctx, tag::Note{{"ok", "", 0xffffffff, 0}}, s);
    EXPECT_EQ(card_size(one, s), (ui::Vec2{96 * s, 44 * s})) << "one short row";
    EXPECT_EQ(card_size(TagCard{}, s), (ui::Vec2{96 * s, 44 * s})) << "no rows";
    const Comparison long_line{std::string(90, 'W'), {255, 255, 255, 255}};
    const TagCard wide = target_tag_lines(ctx, tag::RealmTag{"Zug", long_line, std::nullopt, ui::Color32::from_rgb(1, 2, 3), 2}, s);
    EXPECT_EQ(card_size(wide, s).x, 240 * s) << "never wider than 240 s, the accent's room included";
    const TagCard two = target_tag_lines(ctx, tag::Sent{{std::nullopt, 5, 0, true}}, s);
    const f32 rows_h = two.rows[0]->size().y + two.rows[1]->size().y;
    EXPECT_EQ(card_size(two, s).y, std::max(12 * s + rows_h + 2 * s, 48 * s));
    TagCard accented = one;
    accented.accent = true;
    EXPECT_EQ(card_size(accented, s).x, std::clamp(23 * s + one.rows[0]->size().x + 12 * s, 96 * s, 240 * s));
  });
}

// ---- the placement round the reticle

TEST(TagPlacement, TheViewIsThePhonesMapAreaOrTheShrunkScreen) {
  Hud hud = new_hud({}, {}, false);
  const ui::Rect screen{{0, 0}, {400, 800}};
  EXPECT_EQ(target_tag_view(hud, screen, 2), (ui::Rect{{24, 24}, {376, 776}})) << "no phone layout";
  hud.layout_class = 2;
  EXPECT_EQ(target_tag_view(hud, screen, 2), (ui::Rect{{24, 24}, {376, 776}})) << "a phone frame without its layout yet";
  PhoneHudLayout layout;
  layout.middle = ui::Rect{{10, 120}, {390, 600}};
  hud.phone_hud_layout = layout;
  EXPECT_EQ(target_tag_view(hud, screen, 2), (ui::Rect{{10, 120}, {390, 584}})) << "the map area, its bottom 8 s up";
}

// A note's fixed slot: in the phone layout the top-left corner of its map area,
// none before the frame laid that out; else under the top band's top, beside
// the realm panel when there is one.
TEST(TagPlacement, TheNotesFixedSlot) {
  ui::testing::Harness h({400, 800});
  Hud hud = new_hud({}, {}, false);
  const auto slot = [&] {
    std::optional<ui::Pos2> out;
    h.frame_ctx([&](ui::Context& ctx) { out = tag_note_slot(ctx, hud); });
    return out;
  };
  EXPECT_EQ(slot(), (ui::Pos2{12, 12})) << "no realm panel";
  hud.realm_panel_bottom = 200;
  EXPECT_EQ(slot(), (ui::Pos2{384, 12})) << "beside the realm panel";
  hud.layout_class = 2;
  EXPECT_EQ(slot(), std::nullopt) << "a phone frame without its layout yet";
  hud.phone_hud_layout = phone_hud_layout(ui::Rect{{0, 0}, {400, 800}}, 2, false);
  EXPECT_EQ(slot(), hud.phone_hud_layout->middle.min);
  EXPECT_EQ(slot(), (ui::Pos2{48, 16 + 208})) << "the play area's top-left corner at s = 2";
  // Without a reticle a note stands in the slot, inside the phone's view.
  const ui::Rect view = target_tag_view(hud, {{0, 0}, {400, 800}}, 2);
  const auto placed = place_tag_card({{200, 80}, std::nullopt, view, {}, CARD_NONE, true, slot(), 2});
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->rect.min, *slot());
  EXPECT_TRUE(placed->fixed);
}

TEST(TagPlacement, SidesInTheirOrderAndTheFixedSlot) {
  const ui::Rect view{{12, 12}, {1268, 708}};
  const ui::Vec2 size{200, 80};
  struct Case {
    const char* what;
    ui::Pos2 reticle;
    u8 last;
    std::vector<ui::Rect> keep_out;
    u8 side;
  };
  const std::vector<ui::Rect> band{{{0, 0}, {1280, 300}}};  // nothing fits above
  const Case cases[] = {
      {"above by default", {640, 400}, CARD_NONE, {}, CARD_ABOVE},
      {"near the right edge, above blocked: left", {1200, 420}, CARD_NONE, band, CARD_LEFT},
      {"near the left edge, above blocked: right", {80, 420}, CARD_NONE, band, CARD_RIGHT},
      {"last frame's side first", {640, 400}, CARD_BELOW, {}, CARD_BELOW},
      {"left stays left across the centre", {700, 420}, CARD_LEFT, band, CARD_LEFT},
      {"right stays right within 20 points of it", {650, 420}, CARD_RIGHT, band, CARD_RIGHT},
      {"near the top edge: below when the sides are blocked", {640, 30}, CARD_NONE,
       {{{0, 0}, {500, 200}}, {{780, 0}, {1280, 200}}}, CARD_BELOW},
  };
  for (const Case& c : cases) {
    const auto p = place_tag_card({size, c.reticle, view, c.keep_out, c.last, false, std::nullopt, 1});
    ASSERT_TRUE(p) << c.what;
    EXPECT_EQ(p->side, c.side) << c.what;
    EXPECT_GE(p->rect.min.x, view.min.x - 0.01f) << c.what;
    EXPECT_LE(p->rect.max.x, view.max.x + 0.01f) << c.what;
  }
  // Above, the card sits centred on the reticle unless a panel pushes it aside.
  const auto centred = place_tag_card({size, ui::Pos2{640, 400}, view, {}, CARD_NONE, false, std::nullopt, 1});
  EXPECT_EQ(centred->rect, (ui::Rect{{540, 272}, {740, 352}}));
  const std::vector<ui::Rect> panel{{{500, 250}, {620, 360}}};
  const auto aside = place_tag_card({size, ui::Pos2{640, 400}, view, panel, CARD_NONE, false, std::nullopt, 1});
  EXPECT_EQ(aside->rect.min.x, 620) << "flush against the panel's right side, the nearest that fits";

  // Nowhere fits: a note goes to the fixed slot, any other tag is not shown.
  const std::vector<ui::Rect> all{{{0, 0}, {1280, 100}}, {{0, 200}, {1280, 720}}};
  const auto note = place_tag_card({size, ui::Pos2{640, 150}, view, all, CARD_NONE, true, ui::Pos2{384, 100}, 1});
  ASSERT_TRUE(note);
  EXPECT_TRUE(note->fixed);
  EXPECT_EQ(note->rect.min, (ui::Pos2{384, 100}));
  EXPECT_FALSE(place_tag_card({size, ui::Pos2{640, 150}, view, all, CARD_NONE, false, ui::Pos2{384, 100}, 1}));
  EXPECT_TRUE(place_tag_card({size, std::nullopt, view, {}, CARD_NONE, true, ui::Pos2{12, 12}, 1}))
      << "without a reticle only the slot";
}

// ---- the target tag and the ATTACK chip over a staged match, touch layout at scale 1.5

constexpr f32 S = 1.5f;

class TouchAim : public ::testing::Test {
 public:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    m_.players[1].troops = 1000;
    m_.players[2].troops = 400;
    m_.players[3].kind = sim::RealmKind::Tribe;
    hud_.touch_scale = S;
    hud_.layout_class = 1;
    hud_.attack_share = 0.2f;
    aim_at(900, 420, 150);
  }
  // The pointer (the reticle) over the tile at column x of row 50.
  void aim_at(f32 px, f32 py, u32 x) {
    TargetState& t = hud_.target;
    t.pointer = ui::Pos2{px, py};
    t.hovered_tile = aim_tile(m_, x, 50);
    const u16 owner = m_.tile_owner[*t.hovered_tile];
    t.foreign = owner != 1;
    t.rival = owner == 2;
    t.confirm = owner == 2;
    t.land_reach = true;
    hud_.target_preview.reset();
    if (owner == 2) hud_.target_preview = build_target_preview_stand_in();
  }
  TargetPreview build_target_preview_stand_in() const {
    TargetPreview p = odds_of(200, 400);
    p.target_name = "Zug";
    return p;
  }
  struct Painted {
    std::vector<std::string> texts;
    usize reticle_shapes = 0;
    std::vector<ui::Color32> reticle_colours;
    std::vector<ui::Color32> card_fills;
  };
  Painted frame(f32 now = 10) {
    Painted out;
    h_.frame_ctx([&](ui::Context& ctx) {
      HudInput in;
      in.match = &m_;
      in.local_realm = 1;
      in.anim_time = now;
      actions_ = run_hud(ctx, hud_, in);
      for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Foreground, ui::Id::make("target_tag")})) {
        if (const auto* t = std::get_if<ui::TextShape>(&s.shape)) out.texts.push_back(t->galley->text());
        if (const auto* r = std::get_if<ui::RectShape>(&s.shape)) out.card_fills.push_back(r->fill);
      }
      for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Foreground, ui::Id::make("reticle")})) {
        ++out.reticle_shapes;
        if (const auto* l = std::get_if<ui::LineSegmentShape>(&s.shape)) out.reticle_colours.push_back(l->stroke.color);
      }
    });
    return out;
  }
  // Tall enough for a card between the realm panel (with its goal box) and the dock.
  ui::testing::Harness h_{ui::Vec2{1280, 860}};
  sim::Match m_ = test_support::three_named_realms();
  Hud hud_ = new_hud({}, {}, false);
  HudActions actions_;
};

TEST_F(TouchAim, TheCounterCardAtARivalsLand) {
  frame();
  const Painted p = frame();
  EXPECT_EQ(p.texts, (std::vector<std::string>{"OUTNUMBERED \u00b7 LAND", "200 vs 400 \u00b7 Zug",
                                               "Their troops: half yours",
                                               "Tap the target again to send", "AIR \u00b7 you have no airport"}));
  EXPECT_TRUE(hud_.target.odds_card_shown);
  EXPECT_TRUE(hud_.target.tag_takes_taps);
  EXPECT_EQ(hud_.target.air_tag_realm, u16{2});
  EXPECT_GT(p.reticle_shapes, 16u) << "the leader line and the dashed ring";
}

TEST_F(TouchAim, NothingOverAPanel) {
  aim_at(40, 40, 150);  // over the realm panel in the top-left corner
  frame();
  const Painted p = frame();
  EXPECT_TRUE(p.texts.empty());
  EXPECT_EQ(p.reticle_shapes, 0u) << "no ring, no leader line";
  EXPECT_FALSE(hud_.target.card_rect);
}

TEST_F(TouchAim, ATribesLandShowsItsRealmTagWithoutAnAirStrip) {
  aim_at(900, 420, 250);
  hud_.target_preview = build_target_preview_stand_in();  // odds exist, yet a tribe is no rival
  frame();
  const Painted p = frame();
  ASSERT_FALSE(p.texts.empty());
  EXPECT_EQ(p.texts.front(), "Uri");
  EXPECT_EQ(p.texts.back(), "Tap here: their card");
  EXPECT_FALSE(hud_.target.odds_card_shown);
  EXPECT_FALSE(hud_.target.air_tag_realm);
  EXPECT_EQ(hud_.target.tag_realm, u16{3});

  // Over a trench the tag names what the trench links.
  const u32 w = m_.map->width, tile = *hud_.target.hovered_tile;
  sim::PostLink trench;
  trench.a = tile - 5;
  trench.b = tile + 5;
  trench.owner_a = trench.owner_b = 3;
  for (u32 x = tile - 4; x < tile + 5; ++x) trench.tiles.push_back(x);
  m_.trenches.push_back(trench);
  m_.trench_tiles.assign(w * m_.map->height, 0);
  for (const u32 x : trench.tiles) m_.trench_tiles[x] = 1;
  const Painted over_trench = frame();
  EXPECT_NE(std::ranges::find(over_trench.texts, "Trench: links two of Uri's posts (+1 each)"), over_trench.texts.end());
}

TEST_F(TouchAim, ARefusalShowsItsCardAndTheSlash) {
  hud_.target_preview.reset();
  hud_.aim_refusal = "not enough troops";
  frame();
  const Painted p = frame();
  ASSERT_GE(p.texts.size(), 2u);
  EXPECT_EQ(p.texts[0], "CAN'T SEND");
  EXPECT_EQ(p.texts[1], "not enough troops");
  EXPECT_NE(std::ranges::count(p.reticle_colours, ui::Color32::from_packed(0xff5c5cff)), 0) << "the red slash";
}

TEST_F(TouchAim, TheSentCardKeepsTheCounterCardsSizeRisesAndFades) {
  frame();
  frame();
  const ui::Rect counter = *hud_.target.card_rect;
  hud_.target.last_send = view::AttackPreview{"Zug", 200, 10.0f, false};
  frame(10.45f);
  const Painted half = frame(10.45f);
  EXPECT_EQ(half.texts.front(), "SENT 200");
  const ui::Rect sent = *hud_.target.card_rect;
  EXPECT_FLOAT_EQ(sent.width(), counter.width());
  EXPECT_FLOAT_EQ(sent.height(), counter.height());
  EXPECT_FLOAT_EQ(counter.min.y - sent.min.y, 8 * S * 0.5f) << "halfway up its rise";
  EXPECT_EQ(half.card_fills.front().a, 0xe1) << "not fading yet";
  const Painted fading = frame(10.75f);
  EXPECT_EQ(fading.card_fills.front().a, std::lround(0xe1 * 0.5)) << "half gone 0.15 s before its end";
  frame(11.0f);
  EXPECT_TRUE(hud_.target.odds_card_shown) << "after 0.9 s the counter card is back";
}

TEST_F(TouchAim, NearTheRightEdgeTheCardGoesLeftAndStaysThere) {
  frame();
  frame();
  const f32 h = hud_.target.card_rect->height() + 64 * S;  // with its AIR strip
  // Just under the clock in the top-right corner: a card above meets the clock.
  const f32 y = hud_.top_right_stack.max.y + 8 * S + 12 * S + h / 2 + 1;
  aim_at(1200, y, 150);
  frame();
  EXPECT_EQ(hud_.target.card_side, CARD_LEFT);
  // Left of the centre, right would be nearer, but left still fits (below the
  // realm panel in the top-left corner, left of the dock).
  aim_at(500, hud_.realm_panel_bottom + 12 * S + 12 * S + h / 2 + 1, 150);
  frame();
  EXPECT_EQ(hud_.target.card_side, CARD_LEFT);
  EXPECT_LT(hud_.target.card_rect->max.x, 500);
}

// ---- the ATTACK chip

class ShareChip : public TouchAim {
 public:
  void SetUp() override {
    TouchAim::SetUp();
    hud_.chip_anchor = ui::Pos2{400, 700};
  }
  // One frame of the chip alone, its painted texts, its actions.
  std::vector<std::string> chip_frame() {
    std::vector<std::string> out;
    actions_.clear();
    h_.frame_ctx([&](ui::Context& ctx) {
      HudInput in;
      in.match = &m_;
      in.local_realm = 1;
      in.anim_time = static_cast<f32>(h_.runner().time());
      draw_share_chip(ctx, hud_, in, actions_, h_.runner().time());
      for (const char* layer : {"share_chip", "share_panel"})
        for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Foreground, ui::Id::make(layer)}))
          if (const auto* t = std::get_if<ui::TextShape>(&s.shape)) out.push_back(t->galley->text());
    });
    return out;
  }
  ui::Pos2 chip_centre() { return share_chip_rect(h_.ctx(), *hud_.chip_anchor, S).center(); }
  void tap(ui::Pos2 at) {
    h_.move(at);
    h_.press(at);
    chip_frame();
    h_.release(at);
    chip_frame();
  }
  const ui::WidgetReport* widget(ui::WidgetType type, std::string_view label) { return h_.report(type, label); }
};

TEST_F(ShareChip, ItShowsTheShareAndOpensThePanel) {
  EXPECT_EQ(chip_frame(), (std::vector<std::string>{"ATTACK", "20%"}));
  tap(chip_centre());
  EXPECT_TRUE(hud_.target.share_panel_open);
  EXPECT_EQ(chip_frame(), (std::vector<std::string>{"ATTACK", "20%", "Share of your troops sent with each attack",
                                                    "10%", "25%", "50%", "100%", "-10", "20", "+10"}));
  for (const char* label : {"10%", "25%", "50%", "100%", "-10", "+10"})
    EXPECT_NE(widget(ui::WidgetType::Button, label), nullptr) << label;
  const usize targets = std::ranges::count_if(hud_.target.targets, [](const HudTarget& t) {
    return t.kind == HudTargetKind::Preset;
  });
  EXPECT_EQ(targets, 4u);
  tap(chip_centre());
  EXPECT_FALSE(hud_.target.share_panel_open) << "a tap on the chip closes it again";
}

TEST(SharePanelCloses, APressOutsideThePanelTheChipAndTheRowsShareCell) {
  const ui::Rect panel{{100, 100}, {300, 200}}, chip{{100, 210}, {220, 254}}, share_cell{{400, 500}, {464, 544}};
  TargetState row_open;
  row_open.attack_row_open = true;
  row_open.targets.push_back({HudTargetKind::ShareOpen, std::nullopt, std::nullopt, share_cell});
  TargetState row_shut = row_open;
  row_shut.attack_row_open = false;
  struct Case {
    const char* what;
    ui::Pos2 at;
    const TargetState* state;
    bool closes;
  };
  const Case cases[] = {
      {"inside the panel", {200, 150}, &row_open, false},
      {"on the panel's edge", {300, 200}, &row_open, false},
      {"on the chip", {110, 254}, &row_shut, false},
      {"on the row's share cell", {464, 544}, &row_open, false},
      {"the share cell while the row is shut", {420, 520}, &row_shut, true},
      {"the open map", {700, 700}, &row_open, true},
  };
  for (const Case& c : cases) EXPECT_EQ(share_panel_closes(c.at, panel, chip, *c.state), c.closes) << c.what;
}

TEST_F(ShareChip, ChangesOfTheShare) {
  struct Case {
    f32 share, picked;
    std::optional<f32> want;
  };
  const Case cases[] = {
      {0.2f, 0.204f, std::nullopt},  // a slider step under 0.005
      {0.2f, 0.206f, 0.21f},
      {0.05f, -0.05f, 0.01f},  // "-10" from 0.05
      {0.95f, 1.05f, 1.0f},
      {0.3f, 0.3f, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(share_change(c.share, c.picked), c.want) << c.share << " to " << c.picked;

  hud_.attack_share = 0.05f;
  hud_.target.share_panel_open = true;
  chip_frame();
  const ui::WidgetReport* less = widget(ui::WidgetType::Button, "-10");
  ASSERT_NE(less, nullptr);
  tap(less->rect.center());
  ASSERT_EQ(actions_.size(), 1u) << "one order, with the release's frame";
  const auto* order = std::get_if<hud_action::Order>(&actions_[0]);
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->action, sim::Action{sim::actions::SetAttackRatio{0.01f}});
  EXPECT_EQ(hud_.attack_share, 0.01f) << "not below 0.01";
}

TEST_F(ShareChip, AHoldWithNothingAimedSaysTapATargetFirst) {
  hud_.target = TargetState{};
  hud_.target.send_attempted = true;
  chip_frame();
  const ui::Pos2 at = chip_centre();
  h_.move(at);
  h_.press(at);
  for (int i = 0; i < 40; ++i) chip_frame();
  ASSERT_TRUE(hud_.send_message);
  EXPECT_EQ(hud_.send_message->text, "Tap a target first");
  EXPECT_TRUE(hud_.message_flag);
  EXPECT_FALSE(hud_.target.send_attempted);
  EXPECT_FALSE(hud_.target.attack_row_open);
  EXPECT_TRUE(actions_.empty()) << "it sends nothing";
  h_.release(at);
  chip_frame();
  EXPECT_FALSE(hud_.target.share_panel_open) << "the release after a hold is no tap";
}

TEST_F(ShareChip, ATapWhileTheCounterCardWaitsOpensTheAttackRow) {
  hud_.target.odds_card_shown = true;
  chip_frame();
  tap(chip_centre());
  EXPECT_TRUE(hud_.target.attack_row_open);
  EXPECT_FALSE(hud_.target.share_panel_open);
  EXPECT_TRUE(hud_.target.row_opened_at);
}


// ---- the ATTACK chip in the whole HUD frame

// Texts painted on a layer of the last frame.
std::vector<std::string> layer_texts(ui::Context& ctx, std::string_view layer) {
  std::vector<std::string> out;
  for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Foreground, ui::Id::make(layer)}))
    if (const auto* t = std::get_if<ui::TextShape>(&s.shape)) out.push_back(t->galley->text());
  return out;
}

class ChipInTheFrame : public TouchAim {
 public:
  struct Seen {
    std::vector<std::string> chip, panel;
    std::optional<ui::Rect> attack_row;
  };
  Seen hud_frame_seen() {
    Seen out;
    h_.frame_ctx([&](ui::Context& ctx) {
      HudInput in;
      in.match = &m_;
      in.local_realm = 1;
      in.anim_time = static_cast<f32>(h_.runner().time());
      actions_ = run_hud(ctx, hud_, in);
      out.chip = layer_texts(ctx, "share_chip");
      out.panel = layer_texts(ctx, "share_panel");
      out.attack_row = ui::find_named_rect(ui::anchor_rects(ctx), "touch_attack");
    });
    return out;
  }
  // The bar's bottom line and left bound in the harness's screen.
  f32 bottom_line() const { return 860 - 12 - 8 + 3 * S; }
};

TEST_F(ChipInTheFrame, TheBarGivesTheChipItsPlaceEachFrame) {
  hud_frame_seen();
  const Seen seen = hud_frame_seen();
  EXPECT_EQ(seen.chip, (std::vector<std::string>{"ATTACK", "20%"})) << "the frame must not drop the bar's anchor";
  ASSERT_TRUE(hud_.chip_anchor);
  const ui::Rect chip = share_chip_rect(h_.ctx(), *hud_.chip_anchor, S);
  EXPECT_FLOAT_EQ(chip.min.x, 12);
  EXPECT_FLOAT_EQ(chip.max.y, bottom_line()) << "nothing else at the bottom left: the chip stands on the bottom line";

  // A tap on the chip opens its panel in the running HUD (with no counter card
  // waiting, whose second tap the chip would take).
  hud_.target = TargetState{};
  const ui::Pos2 at = chip.center();
  h_.move(at);
  hud_frame_seen();
  h_.press(at);
  hud_frame_seen();
  h_.release(at);
  hud_frame_seen();
  EXPECT_TRUE(hud_.target.share_panel_open);
  EXPECT_EQ(hud_frame_seen().panel, (std::vector<std::string>{"Share of your troops sent with each attack", "10%",
                                                              "25%", "50%", "100%", "-10", "20", "+10"}));
}

TEST_F(ChipInTheFrame, TheAttackRowStartsRightOfTheChip) {
  hud_.target.attack_row_open = true;
  // The chip's zone of one frame bounds the row of the next, and the row's area
  // keeps to the screen by the size it took the frame before.
  hud_frame_seen();
  hud_frame_seen();
  const Seen seen = hud_frame_seen();
  ASSERT_TRUE(seen.attack_row) << "the aim is armed and the row open";
  // The frame's dock spans the bottom: the row stands on its top.
  ASSERT_TRUE(hud_.dock_rect);
  EXPECT_FLOAT_EQ(seen.attack_row->max.y, std::min(bottom_line(), hud_.dock_rect->min.y - 6 * S));
  // The chip keeps the bar's bottom left; its zone bounds the row on the left.
  ASSERT_TRUE(hud_.chip_anchor);
  const ui::Rect chip = share_chip_rect(h_.ctx(), *hud_.chip_anchor, S);
  EXPECT_FLOAT_EQ(chip.min.x, 12);
  EXPECT_FLOAT_EQ(chip.max.y, bottom_line());
  EXPECT_FLOAT_EQ(seen.attack_row->min.x, chip.max.x + 10);
  EXPECT_LE(seen.attack_row->max.x, ui::hud_screen_rect(h_.ctx()).max.x - 12) << "the row keeps within the screen";
  EXPECT_EQ(seen.chip, (std::vector<std::string>{"ATTACK", "20%"}));
}

TEST_F(ChipInTheFrame, TheStripStandsRightOfTheRealmPanelAndLeftOfTheClock) {
  // The realm panel is a little wider than the clock: on a HUD screen just too
  // narrow for the strip at its middle, it moves right, clear of the panel.
  struct Case {
    const char* what;
    f32 zoom;
    bool moved;
  };
  const Case cases[] = {
      {"a wide screen: the strip at its middle", 1.0f, false},
      {"just too narrow: moved right of the realm panel", 0.945f, true},
      {"no room between the panels: back at its middle", 0.7f, false},
  };
  for (const Case& c : cases) {
    hud_.hud_scale = c.zoom;
    std::optional<ui::Rect> strip, realm, clock;
    ui::Rect screen;
    for (int i = 0; i < 3; ++i)
      h_.frame_ctx([&](ui::Context& ctx) {
        HudInput in;
        in.match = &m_;
        in.local_realm = 1;
        in.anim_time = 10;
        actions_ = run_hud(ctx, hud_, in);
        const ui::PanelRects panels = ui::anchor_rects(ctx);
        strip = ui::find_named_rect(panels, "touch_strip");
        realm = ui::find_named_rect(panels, "realm");
        clock = ui::find_named_rect(panels, "clock");
        screen = ui::hud_screen_rect(ctx);
      });
    ASSERT_TRUE(strip && realm && clock) << c.what;
    if (c.moved) {
      EXPECT_NEAR(strip->min.x, realm->max.x + 8 * S, 0.01f) << c.what;
      EXPECT_GT(strip->center().x, screen.center().x + 1) << c.what;
      EXPECT_LE(strip->max.x, clock->min.x - 8 * S) << c.what;
    } else {
      EXPECT_NEAR(strip->center().x, screen.center().x, 0.01f) << c.what;
    }
  }
}

TEST(TouchStripPlace, TheCentreBetweenTheRealmPanelAndTheClock) {
  const ui::Rect screen = ui::Rect::from_min_max({0, 0}, {1000, 600});
  const ui::Rect realm = ui::Rect::from_min_max({12, 12}, {400, 200});
  struct Case {
    const char* what;
    f32 width;
    std::optional<ui::Rect> realm, clock;
    f32 k, want;
  };
  const Case cases[] = {
      {"no panels: the middle", 300, std::nullopt, std::nullopt, 1, 500},
      {"a realm panel clear of the strip", 100, realm, std::nullopt, 1, 500},
      {"the realm panel's edge + 8 just at the strip's left: stays", 184, realm, std::nullopt, 1, 500},
      {"the realm panel reaches past: right of it", 300, realm, std::nullopt, 1, 400 + 8 + 150},
      {"the gap grows with the scale", 300, realm, std::nullopt, 2, 400 + 16 + 150},
      {"capped by the clock", 300, realm, ui::Rect::from_min_max({700, 12}, {988, 200}), 1, 700 - 8 - 150},
      {"the clock's cap never takes it left of the middle", 300, realm, ui::Rect::from_min_max({550, 12}, {988, 200}),
       1, 500},
      {"a clock without a realm panel: the middle", 300, std::nullopt, ui::Rect::from_min_max({550, 12}, {988, 200}), 1,
       500},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(touch_strip_centre(screen, c.width, c.realm, c.clock, c.k), c.want) << c.what;
  EXPECT_FLOAT_EQ(touch_strip_width_estimate(std::nullopt, 1), 3.7f * 48 + 22 + 3);
  EXPECT_FLOAT_EQ(touch_strip_width_estimate(std::nullopt, 2), 3.7f * 96 + 44 + 3);
  EXPECT_FLOAT_EQ(touch_strip_width_estimate(250, 2), 250) << "last frame's width";
}

TEST(TouchStripPlace, TheRightBoundLeftOfALowHand) {
  const ui::Rect screen = ui::Rect::from_min_max({0, 0}, {1000, 600});
  const f32 bottom = 580;
  struct Case {
    const char* what;
    std::optional<ui::Rect> hand;
    f32 k, want;
  };
  const Case cases[] = {
      {"no hand", std::nullopt, 1, 988},
      {"a hand reaching below two buttons above the bottom line", ui::Rect::from_min_max({600, 480}, {900, 500}), 1, 590},
      {"a hand ending just at that line", ui::Rect::from_min_max({600, 400}, {900, 580 - 88}), 1, 988},
      {"the line rises with the scale", ui::Rect::from_min_max({600, 400}, {900, 580 - 88}), 1.5f, 590},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(touch_bar_right(c.hand, screen, bottom, c.k), c.want) << c.what;
}

TEST_F(ChipInTheFrame, NoChipWithoutTheTabletBar) {
  struct Case {
    const char* what;
    std::optional<f32> touch;
    u8 layout_class;
    bool alive;
  };
  const Case cases[] = {
      {"the desktop", std::nullopt, 0, true},
      {"the phone, whose bottom bar holds ATTACK", S, 2, true},
      {"a dead realm", S, 1, false},
  };
  for (const Case& c : cases) {
    hud_.touch_scale = c.touch;
    hud_.layout_class = c.layout_class;
    m_.players[1].alive = c.alive;
    hud_.target.share_panel_open = true;
    hud_frame_seen();
    const Seen seen = hud_frame_seen();
    EXPECT_FALSE(hud_.chip_anchor) << c.what;
    EXPECT_TRUE(seen.chip.empty()) << c.what;
    EXPECT_FALSE(hud_.target.share_panel_open) << c.what;
  }
}

// ---- the touch bar's panel bodies and its attack row

class TouchBarBodies : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    m_.players[1].troops = 4800;
    in_.match = &m_;
    in_.local_realm = 1;
    hud_.touch_scale = 1.0f;
    hud_.layout_class = 1;
    hud_.attack_share = 0.25f;
  }
  void frame() {
    h_.frame_ctx([&](ui::Context& ctx) {
      ui::take_hud_lists(ctx);
      hud_.touch_zones.clear();
      in_.anim_time = static_cast<f32>(h_.runner().time());
      const AttackRowDrawing row{&phone_attack_row, &attack_row_send_allowed};
      touch_bar(ctx, hud_, in_, actions_, &row);
      attack_row_ = ui::find_named_rect(ui::anchor_rects(ctx), "touch_attack");
      armed_ = ui::find_named_rect(ui::anchor_rects(ctx), "touch_armed");
    });
  }
  std::vector<u64> region_tags() const {
    std::vector<u64> out;
    for (const TouchZone& z : hud_.touch_zones) out.push_back(z.kind);
    return out;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.typ == ui::WidgetType::Label || w.info.typ == ui::WidgetType::Button) out.push_back(w.info.label);
    return out;
  }
  // A rival's land under the reticle: the attack aim is armed.
  void aim_at_rival() {
    TargetState& t = hud_.target;
    t.pointer = ui::Pos2{900, 400};
    t.hovered_tile = aim_tile(m_, 150, 50);
    t.foreign = t.rival = t.confirm = true;
    t.land_reach = true;
    hud_.target_preview = odds_of(1200, 300);
  }
  void tap(std::string_view label) {
    frame();
    const ui::WidgetReport* r = h_.report(ui::WidgetType::Button, label);
    ASSERT_NE(r, nullptr) << label;
    const ui::Pos2 at = r->rect.center();
    actions_.clear();
    h_.move(at);
    frame();
    h_.press(at);
    frame();
    h_.release(at);
    frame();
  }
  ui::testing::Harness h_{ui::Vec2{1600, 900}};
  sim::Match m_ = test_support::three_named_realms();
  Hud hud_ = new_hud({}, {}, false);
  HudInput in_;
  HudActions actions_;
  std::optional<ui::Rect> attack_row_, armed_;
};

// Realms and Research each open their page at its top: the realms list's kept
// scroll (down and sideways) is let go with the tap, and only with it.
TEST_F(TouchBarBodies, RealmsAndResearchOpenTheirPageAtItsTop) {
  const ui::Id scroll = ui::Id::make("realms").with("realms_scroll");
  for (const PhoneTag button : {PhoneTag::RealmsButton, PhoneTag::ResearchButton}) {
    SCOPED_TRACE(static_cast<int>(button));
    hud_.open_sheet = 0;
    h_.ctx().data().insert_temp(scroll, ui::ScrollState{120, 900});
    h_.ctx().data().insert_temp(scroll.with("across"), 40.0f);
    frame();
    frame();  // the strip stands where its width puts it from the second frame on
    ASSERT_TRUE(h_.ctx().data().get_temp<ui::ScrollState>(scroll)) << "kept without a tap";
    std::optional<ui::Pos2> at;
    for (const TouchZone& z : hud_.touch_zones)
      if (z.kind == static_cast<u64>(button)) at = z.rect.center();
    ASSERT_TRUE(at);
    h_.move(*at);
    frame();
    h_.press(*at);
    frame();
    h_.release(*at);
    frame();
    frame();
    EXPECT_NE(hud_.open_sheet, 0) << "the page opened";
    EXPECT_FALSE(h_.ctx().data().get_temp<ui::ScrollState>(scroll));
    EXPECT_FALSE(h_.ctx().data().get_temp<f32>(scroll.with("across")));
  }
}

TEST_F(TouchBarBodies, EachPanelsRegionsCarryTheirTags) {
  using enum PhoneTag;
  const auto tags = [](std::initializer_list<PhoneTag> list) {
    std::vector<u64> out;
    for (const PhoneTag t : list) out.push_back(static_cast<u64>(t));
    return out;
  };
  struct Case {
    const char* what;
    u8 kind, choice;
    bool warship, bomb;
    std::vector<u64> want;
  };
  const std::vector<Case> cases = {
      {"no tool, no warship", 0, 0, false, false, tags({MenuButton, RealmsButton, ResearchButton, Home, North})},
      {"a City with no site yet: no lock", 1, static_cast<u8>(sim::UnitKind::City), false, false,
       tags({MenuButton, RealmsButton, ResearchButton, Home, North, PutAway, Act})},
      {"the laser: no lock", 5, 0, false, false,
       tags({MenuButton, RealmsButton, ResearchButton, Home, North, PutAway, Act})},
      {"a warship of ours", 0, 0, true, false,
       tags({MenuButton, RealmsButton, ResearchButton, SelectShips, AllShips, Home, North})},
      {"a bomb on its silo", 0, 0, false, true, tags({MenuButton, RealmsButton, ResearchButton, CallBack, Home, North})},
  };
  for (const Case& c : cases) {
    m_ = test_support::three_named_realms();
    m_.tick = 100;
    if (c.warship) sim::testing::put_unit(m_, 1, sim::UnitKind::Warship, 10, sim::UnitData::Warship{});
    if (c.bomb) {
      sim::UnitData::Nuke n;
      n.launch_at = 125;
      sim::testing::put_unit(m_, 1, sim::UnitKind::Nuke, 10, n);
    }
    hud_.aim_mode = c.kind;
    hud_.aim_kind = c.choice;
    frame();
    frame();
    EXPECT_EQ(region_tags(), c.want) << c.what;
  }
}

TEST(TouchAttackPanel, ItsWidthAndWhetherItIsRaised) {
  struct Case {
    f32 free;
    bool by_sea, fits;
    AttackPanelPlace want;
  };
  const Case cases[] = {
      {800, true, false, {736, false}},   // room for the whole row with the sea
      {700, true, true, {700, false}},    // the row laid out in the room keeps its information
      {700, true, false, {736, true}},    // too narrow: raised over the tools at its full width
      {650, false, false, {600, false}},  // without the sea the row is 600 wide
      {599, false, false, {600, true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(attack_panel_place(c.free, c.by_sea, 1, c.fits), c.want) << c.free << " " << c.by_sea << " " << c.fits;
  EXPECT_EQ(attack_panel_place(1200, true, 1.5f, false), (AttackPanelPlace{736 * 1.5f, false}));
}

TEST_F(TouchBarBodies, TheAttackRowStandsInTheArmedPanelsPlace) {
  aim_at_rival();
  hud_.aim_mode = 7;  // a landing armed: without the row its panel would show
  frame();
  frame();
  EXPECT_TRUE(armed_);
  EXPECT_FALSE(attack_row_);
  hud_.aim_mode = 0;
  hud_.target.attack_row_open = true;
  frame();
  frame();
  ASSERT_TRUE(attack_row_);
  EXPECT_FALSE(armed_);
  // The body takes exactly the width the bar gives it, inside the panel's margin of one point.
  EXPECT_FLOAT_EQ(attack_row_->width(), 736 + 2);
  EXPECT_FLOAT_EQ(attack_row_->height(), 44 + 2);
  EXPECT_FLOAT_EQ(attack_row_->min.x, 12);
  const std::vector<std::string> t = texts();
  for (const char* label : {"Cancel the aim", "LAND", "SEA", "1%", "ALL"})
    EXPECT_NE(std::ranges::find(t, label), t.end()) << label;
  // The chip keeps the bar's bottom left whatever stands beside it.
  ASSERT_TRUE(hud_.chip_anchor);
  EXPECT_FLOAT_EQ(hud_.chip_anchor->x, 12);
  EXPECT_GT(hud_.chip_anchor->y, attack_row_->min.y);
}

TEST_F(TouchBarBodies, TheAttackRowStandsOnTheDockItWouldCover) {
  aim_at_rival();
  hud_.target.attack_row_open = true;
  struct Case {
    const char* what;
    std::optional<ui::Rect> dock;
    f32 bottom;
  };
  const Case cases[] = {
      {"no dock: on the bottom line", std::nullopt, 900 - 12 - 8 + 3},
      {"a dock across the bottom: on its top", ui::Rect::from_min_max({140, 700}, {1370, 888}), 700 - 6},
      {"a dock right of the row: on the bottom line", ui::Rect::from_min_max({800, 700}, {1300, 888}), 900 - 12 - 8 + 3},
  };
  for (const Case& c : cases) {
    hud_.dock_rect = c.dock;
    frame();
    frame();
    ASSERT_TRUE(attack_row_) << c.what;
    EXPECT_FLOAT_EQ(attack_row_->max.y, c.bottom) << c.what;
    EXPECT_FLOAT_EQ(attack_row_->width(), 736 + 2) << c.what;
  }
}

TEST_F(TouchBarBodies, TheAttackRowsTaps) {
  aim_at_rival();
  hud_.target.attack_row_open = true;
  hud_.target.row_opened_at = -1;  // opened well before the taps
  frame();  // the row stands where its size puts it from the second frame on
  EXPECT_EQ(texts(), (std::vector<std::string>{"Menu", "", "", "HOME", "N", "Cancel the aim", "LAND", "SEA", "1%", "ALL",
                                               "SEND", "25%", "ATTACK \u00b7 Zug", "1.2K vs 300 \u00b7 OVERWHELMING"}));
  tap("SEA");
  EXPECT_TRUE(hud_.target.by_sea);
  tap("LAND");
  EXPECT_FALSE(hud_.target.by_sea);
  tap("ALL");
  ASSERT_EQ(actions_.size(), 1u);
  const auto* fire = std::get_if<hud_action::TouchFire>(&actions_[0]);
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->share_mode, 2);
  tap("Cancel the aim");
  EXPECT_FALSE(hud_.target.attack_row_open);
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<hud_action::TouchAimReleased>(actions_[0]));
}

TEST_F(TouchBarBodies, TheAttackRowGoesOnAPressElsewhereOrWhenTheAimIsNotArmed) {
  aim_at_rival();
  hud_.target.attack_row_open = true;
  frame();
  frame();
  ASSERT_TRUE(attack_row_);
  const ui::Pos2 far{800, 300};
  h_.move(far);
  h_.press(far);
  frame();
  h_.release(far);
  frame();
  EXPECT_FALSE(hud_.target.attack_row_open) << "a press on the map";
  EXPECT_FALSE(attack_row_);

  hud_.target.attack_row_open = true;
  hud_.target.foreign = false;  // over the own land: nothing to attack
  frame();
  EXPECT_FALSE(hud_.target.attack_row_open);
  EXPECT_FALSE(attack_row_);
}


// ---- the phone's spawn strip row

TEST(SpawnStripRow, TheColumnsWidthAndTheLine) {
  EXPECT_FLOAT_EQ(spawn_row_column_width(400, true, 1), 400 - 124.8f - 12);
  EXPECT_FLOAT_EQ(spawn_row_column_width(400, false, 1), 388) << "without Start now the column takes the row";
  EXPECT_FLOAT_EQ(spawn_row_column_width(200, true, 1), 120) << "at least 120";
  EXPECT_FLOAT_EQ(spawn_row_column_width(200, true, 2), 240);

  sim::Match m = test_support::three_named_realms();
  const ui::Color32 red = ui::Color32::from_rgb(255, 92, 92), white = ui::Color32::from_rgb(242, 244, 248);
  const std::string tap_land = "Tap land. Coast gives landing boats and trade; neighbours give wars.";
  const std::string marked = "Your realm is marked. Tap other land to move it.";
  const std::string first = "choose your start first";
  using Error = Hud::StartError;
  struct Case {
    const char* what;
    bool placed;
    std::optional<std::string> refusal;  // the refusal caption's text, stored at 10 s
    f32 now;
    std::optional<Error> error;
    SpawnLine want;
  };
  const Case cases[] = {
      {"before the start", false, std::nullopt, 11, std::nullopt, {tap_land, white}},
      {"placed", true, std::nullopt, 11, std::nullopt, {marked, white}},
      {"a repeated refusal", false, "too near a stage's city", 11, std::nullopt, {"too near a stage's city", red}},
      {"a repeated refusal just stored", true, "your start is dealt", 10, std::nullopt, {"your start is dealt", red}},
      {"a repeated refusal just under 2.6 s old", false, "start inside the home circle", 12.59f, std::nullopt,
       {"start inside the home circle", red}},
      {"a repeated refusal 2.6 s old is gone", false, "start inside the home circle", 12.6f, std::nullopt,
       {tap_land, white}},
      {"a refusal stored after now is not shown", false, "start inside your team's circle", 9, std::nullopt,
       {tap_land, white}},
      {"another refusal is not repeated", false, "too close to another start", 11, std::nullopt, {tap_land, white}},
      {"a fresh start error", false, std::nullopt, 11, Error{first, true}, {first, red}},
      {"the start error once no longer fresh", false, std::nullopt, 11, Error{first, false}, {first, white}},
      {"a repeated refusal before the start error", false, "too near a stage's city", 11, Error{first, true},
       {"too near a stage's city", red}},
  };
  for (const Case& c : cases) {
    std::optional<RefusalCaption> refusal;
    if (c.refusal) refusal = RefusalCaption{*c.refusal, 10, true};
    EXPECT_EQ(phone_spawn_line(m, 1, c.placed, refusal, c.now, c.error), c.want) << c.what;
  }

  // Dealt starts: the notice ranks below a fresh error and above a stale one.
  m.settings.starts.emplace();
  m.settings.starts->points.push_back({});
  const std::string dealt = "Starts are dealt. Every realm begins on a pin.";
  EXPECT_EQ(phone_spawn_line(m, 1, false, std::nullopt, 11, Error{first, true}), (SpawnLine{first, red}));
  EXPECT_EQ(phone_spawn_line(m, 1, false, std::nullopt, 11, Error{first, false}), (SpawnLine{dealt, white}));
}

TEST(SpawnStripRow, TheStartErrorComesFromTheRefusedStartNowAndGoesWithThePlacedStart) {
  sim::Match m = test_support::three_named_realms();
  m.spawn_phase = true;
  Hud hud = new_hud({}, {}, false);
  set_refusal_caption(hud, "choose your start first", 10);
  start_error_upkeep(hud, m, 1, 11);
  EXPECT_EQ(hud.start_error, (Hud::StartError{"choose your start first", true}));
  start_error_upkeep(hud, m, 1, 12.6f);
  EXPECT_EQ(hud.start_error, (Hud::StartError{"choose your start first", false})) << "2.6 s on: white";
  set_refusal_caption(hud, "choose your start first", 13);
  start_error_upkeep(hud, m, 1, 13);
  EXPECT_EQ(hud.start_error, (Hud::StartError{"choose your start first", true})) << "refused again: red again";
  set_refusal_caption(hud, "The match is paused.", 13.5f);
  start_error_upkeep(hud, m, 1, 13.5f);
  EXPECT_EQ(hud.start_error, (Hud::StartError{"choose your start first", false})) << "another refusal took the caption";
  m.players[1].start = 5;
  start_error_upkeep(hud, m, 1, 14);
  EXPECT_FALSE(hud.start_error) << "a start is placed";

  m.players[1].start.reset();
  set_refusal_caption(hud, "choose your start first", 20);
  start_error_upkeep(hud, m, 1, 20);
  ASSERT_TRUE(hud.start_error);
  m.spawn_phase = false;
  start_error_upkeep(hud, m, 1, 20);
  EXPECT_FALSE(hud.start_error) << "the start phase is over";
  set_refusal_caption(hud, "too close to another start", 30);
  m.spawn_phase = true;
  start_error_upkeep(hud, m, 1, 30);
  EXPECT_FALSE(hud.start_error) << "a refused tile is no start error";
}

class SpawnStripHarness : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    m_.spawn_phase = true;
    m_.settings.spawn_phase_ticks = 300;
    m_.tick = 100;
    in_.match = &m_;
    in_.local_realm = 1;
    hud_.touch_scale = 1.0f;
    hud_.layout_class = 2;
    PhoneHudLayout layout;
    layout.scale = 1;
    layout.strip = ui::Rect::from_min_max({24, 60}, {890, 120});
    hud_.phone_hud_layout = layout;
  }
  void frame() {
    actions_.clear();
    h_.frame_ctx([&](ui::Context& ctx) {
      ui::take_hud_lists(ctx);
      hud_.touch_zones.clear();
      spawn_strip_phone(ctx, hud_, in_, actions_);
      strip_ = ui::find_named_rect(ui::anchor_rects(ctx), "spawn_strip");
    });
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.typ == ui::WidgetType::Label || w.info.typ == ui::WidgetType::Button) out.push_back(w.info.label);
    return out;
  }
  ui::testing::Harness h_{ui::Vec2{914, 411}};
  sim::Match m_ = test_support::three_named_realms();
  Hud hud_ = new_hud({}, {}, false);
  HudInput in_;
  HudActions actions_;
  std::optional<ui::Rect> strip_;
};

TEST_F(SpawnStripHarness, TheStripWithStartNow) {
  // The lone player, its start placed: "Start now" may be pressed.
  m_.players[2].kind = m_.players[3].kind = sim::RealmKind::Nation;
  m_.players[1].start = 1234;
  frame();
  frame();
  EXPECT_EQ(texts(), (std::vector<std::string>{"CHOOSE WHERE TO BEGIN \u00b7 20 s",
                                               "Your realm is marked. Tap other land to move it.", "Start now"}));
  ASSERT_TRUE(strip_);
  // 480 points at scale 1 with the rim (1.5 a side) outside the frame's rectangle.
  EXPECT_FLOAT_EQ(strip_->width(), 480 - 3);
  EXPECT_FLOAT_EQ(strip_->center().x, 457);
  EXPECT_FLOAT_EQ(strip_->min.y, 60);
  ASSERT_EQ(hud_.touch_zones.size(), 1u);
  EXPECT_EQ(hud_.touch_zones[0].kind, 18u);

  const ui::Pos2 at = h_.report(ui::WidgetType::Button, "Start now")->rect.center();
  h_.move(at);
  frame();
  h_.press(at);
  frame();
  h_.release(at);
  frame();
  ASSERT_EQ(actions_.size(), 1u);
  const auto* order = std::get_if<hud_action::Order>(&actions_[0]);
  ASSERT_NE(order, nullptr);
  EXPECT_TRUE(order->action.get_if<sim::actions::StartNow>());
  EXPECT_EQ(hud_.start_now_pressed_at, 100u);
  // Asked once this tick: the button stays, disabled, until the next.
  h_.press(at);
  frame();
  h_.release(at);
  frame();
  EXPECT_TRUE(actions_.empty());
  const ui::WidgetReport* again = h_.report(ui::WidgetType::Button, "Start now");
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->info.enabled);
}

TEST_F(SpawnStripHarness, StartNowIsOfferedToALonePlayerAlone) {
  // Three player realms: nobody may start the match early.
  frame();
  frame();
  EXPECT_FALSE(h_.report(ui::WidgetType::Button, "Start now"));
  EXPECT_TRUE(hud_.touch_zones.empty());
  // The lone player before its start is placed: offered, not yet enabled.
  m_.players[2].kind = m_.players[3].kind = sim::RealmKind::Nation;
  frame();
  frame();
  const ui::WidgetReport* button = h_.report(ui::WidgetType::Button, "Start now");
  ASSERT_TRUE(button);
  EXPECT_FALSE(button->info.enabled);
}

TEST_F(SpawnStripHarness, ARefusedStartShowsRedFor2Point6SecondsAndARefusedStartNowUntilTheStartIsPlaced) {
  const std::string tap_land = "Tap land. Coast gives landing boats and trade; neighbours give wars.";
  const auto line = [&] {
    frame();
    const std::vector<std::string> t = texts();
    return t.size() > 1 ? t[1] : std::string();
  };
  // The window's hover hint alone (rewritten every frame) is not repeated.
  hud_.start_hint = "your start is dealt";
  hud_.start_hint_refused = true;
  in_.anim_time = 5;
  EXPECT_EQ(line(), tap_land);

  // The simulation refused the tapped start at 10 s: red until 2.6 s later.
  set_refusal_caption(hud_, "too near a stage's city", 10);
  for (const f32 now : {10.0f, 11.0f, 12.5f}) {
    in_.anim_time = now;
    EXPECT_EQ(line(), "too near a stage's city") << now;
  }
  in_.anim_time = 12.6f;
  EXPECT_EQ(line(), tap_land) << "2.6 s on";

  // "Start now" before a start was chosen: the refusal stays as the error line.
  set_refusal_caption(hud_, "choose your start first", 20);
  in_.anim_time = 20.5f;
  EXPECT_EQ(line(), "choose your start first");
  ASSERT_TRUE(hud_.start_error);
  EXPECT_TRUE(hud_.start_error->fresh);
  in_.anim_time = 30;
  EXPECT_EQ(line(), "choose your start first") << "no longer fresh: the same line in white";
  EXPECT_FALSE(hud_.start_error->fresh);
  m_.players[1].start = 1234;
  EXPECT_EQ(line(), "Your realm is marked. Tap other land to move it.");
  EXPECT_FALSE(hud_.start_error);
}

TEST_F(SpawnStripHarness, NoStripOutsideTheSpawnPhaseOrWithoutThePhoneLayout) {
  m_.spawn_phase = false;
  frame();
  EXPECT_FALSE(strip_);
  m_.spawn_phase = true;
  hud_.phone_hud_layout.reset();
  frame();
  EXPECT_FALSE(strip_);
}

}  // namespace
}  // namespace wq::hud

namespace wq::hud {
namespace {

// The "SENT" tag's second line: a send with no aim before it says how to get
// the attack row's choices there, ahead of the route and the target.
TEST(SentTagWords, TheFirstThatApplies) {
  struct Case {
    const char* name;
    const char* target;  // none: open land
    bool by_sea, hold;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"held over by sea and a realm", "Zug", true, true, "Hold ATTACK: 1%, ALL, by sea"},
      {"held over open land", nullptr, false, true, "Hold ATTACK: 1%, ALL, by sea"},
      {"by sea over the realm", "Zug", true, false, "by sea"},
      {"no realm: open land", nullptr, false, false, "open land"},
      {"the realm", "Zug", false, false, "\u2192 Zug"},
  };
  for (const Case& c : cases) {
    view::AttackPreview sent;
    if (c.target) sent.target = c.target;
    sent.troops = 900;
    sent.by_sea = c.by_sea;
    sent.hold = c.hold;
    EXPECT_EQ(sent_target_words(sent), c.want) << c.name;
  }
}

// The card keeps the words whole in its one row, at the touch scales in use.
TEST_F(Cards, TheHoldWordsFitTheSentCardsRow) {
  for (const f32 s : {1.0f, 1.5f, 2.0f}) {
    in_frame([&](ui::Context& ctx) {
      view::AttackPreview held;
      held.troops = 1'200;
      held.hold = true;
      const TagCard card = target_tag_lines(ctx, tag::Sent{held}, s);
      EXPECT_EQ(rows(card), (std::vector<std::string>{"SENT 1.2K", "Hold ATTACK: 1%, ALL, by sea"})) << s;
      EXPECT_EQ(card.colour, ui::Color32::from_rgb(94, 227, 111)) << s;
    });
  }
}

}  // namespace
}  // namespace wq::hud
