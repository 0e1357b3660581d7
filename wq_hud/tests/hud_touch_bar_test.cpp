// The touch bar in the touch layout over staged matches: the widget-info log of
// its panels for no tool, a City armed, a bomb on its silo, SELECT SHIPS, the
// laser, a landing and a cable; its taps and actions; the touch buttons' sizes
// and the long press that fires once per press.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "wq_game/texts/numbers.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/msgbar/chip.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_hud/tests/research_match.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_hud/touchaim/aim_prompt.h"
#include "wq_hud/touchaim/reticle.h"
#include "wq_hud/touchaim/share_chip.h"
#include "wq_hud/touchaim/share_rows.h"
#include "wq_hud/touchaim/tool_texts.h"
#include "wq_hud/panels/minimap.h"
#include "wq_hud/touchaim/touch_bar.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/testing/shape_lists.h"
#include "wq_ui/testing/ui_raster.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

class TouchBarHarness : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    match_.tick = 100;
    in_.match = &match_;
    in_.local_realm = 1;
    hud_.touch_scale = 1.0f;
  }
  void frame() {
    h_.frame_ctx([&](ui::Context& ctx) {
      // The touch wording holds for the HUD's frame, as the HUD pass sets it.
      const ui::CellScope<bool> words(ui::touch_layout_flag(), hud_.touch_scale.has_value());
      ui::take_hud_lists(ctx);
      ui::set_hud_zoom(ctx, zoom_);
      touch_bar(ctx, hud_, in_, actions_, nullptr, &last_panels_);
      tools_ = ui::find_named_rect(ui::anchor_rects(ctx), "touch_tools");
    });
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.typ == ui::WidgetType::Label || w.info.typ == ui::WidgetType::Button) out.push_back(w.info.label);
    return out;
  }
  void tap(std::string_view text) {
    frame();  // the areas stand where their size puts them from the second frame on
    // A report lives in the last frame's output, which the next frame replaces:
    // the button is looked up again after each frame.
    const auto centre = [&]() -> std::optional<ui::Pos2> {
      const ui::WidgetReport* r = h_.report(ui::WidgetType::Button, text);
      return r ? std::optional(r->rect.center()) : std::nullopt;
    };
    std::optional<ui::Pos2> at = centre();
    ASSERT_TRUE(at) << text;
    actions_.clear();
    h_.move(*at);
    frame();
    at = centre();
    ASSERT_TRUE(at) << text;
    h_.press(*at);
    frame();
    at = centre();
    ASSERT_TRUE(at) << text;
    h_.release(*at);
    frame();
    frame();
  }
  ui::testing::Harness h_{ui::Vec2{1600, 900}};
  sim::Match match_ = test_support::three_named_realms();
  Hud hud_ = new_hud({}, {}, false);
  HudInput in_;
  HudActions actions_;
  ui::PanelRects last_panels_;  // the previous frame's named panels handed to the bar
  f32 zoom_ = 1;
  std::optional<ui::Rect> tools_;
};

const std::vector<std::string> STRIP{"Menu", "", ""};
const std::vector<std::string> TOOLS{"HOME", "N"};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(TouchBarHarness, ThePanelsForEachArmedTool) {
  const std::string city = game::format_compact_number(sim::build_price(match_, 1, sim::UnitKind::City));
  struct Case {
    const char* name;
    u8 kind, choice;
    std::vector<std::string> armed;
  };
  const std::vector<Case> cases = {
      {"no tool", 0, 0, {}},
      {"a City",
       1,
       static_cast<u8>(sim::UnitKind::City),
       {"", "Place City", city, "Raises your population cap by 250K per level. A station for trains.", "Build here"}},
      {"the laser", 5, 0, {"", "Aim the laser", "Fire"}},
      {"a landing", 7, 0,
       {"", "Landing: tap a coast", "Tap a coast to send a landing boat with the ATTACK share of your troops.", "Send",
        "Locked"}},
      {"a cable", 10, 0, {"", "Cable: tap partner post \u00b7 Cancel stops", "Link"}},
  };
  for (const Case& c : cases) {
    hud_.aim_mode = c.kind;
    hud_.aim_kind = c.choice;
    frame();
    EXPECT_EQ(texts(), joined({STRIP, TOOLS, c.armed})) << c.name;
    EXPECT_TRUE(actions_.empty()) << c.name;
  }
}

TEST_F(TouchBarHarness, ABombOnItsSiloIsCalledBack) {
  sim::UnitData::Nuke n;
  n.launch_at = 125;
  const u32 slot = sim::testing::put_unit(match_, 1, sim::UnitKind::Nuke, 10, n);
  frame();
  EXPECT_EQ(texts(), joined({STRIP, {"Atom Bomb on its silo \u00b7 flies in 2.5 s", "Call back"}, TOOLS}));
  tap("Call back");
  ASSERT_EQ(actions_.size(), 1u);
  const auto* order = std::get_if<hud_action::Order>(&actions_[0]);
  ASSERT_NE(order, nullptr);
  const auto* abort = order->action.get_if<sim::actions::AbortNuke>();
  ASSERT_NE(abort, nullptr);
  EXPECT_EQ(abort->unit, match_.units[slot].index);
}

TEST_F(TouchBarHarness, SelectShipsThenTheBoxAndEveryShip) {
  sim::testing::put_unit(match_, 1, sim::UnitKind::Warship, 10, sim::UnitData::Warship{});
  frame();
  EXPECT_EQ(texts(), joined({STRIP, {"SELECT SHIPS", "ALL SHIPS 1"}, TOOLS}));
  tap("SELECT SHIPS");
  EXPECT_TRUE(hud_.select_ships_mode);
  EXPECT_EQ(texts(), joined({STRIP, {"SELECT SHIPS", "ALL SHIPS 1"}, TOOLS, {"", "Drag a box round your ships"}}));
  tap("ALL SHIPS 1");
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<hud_action::SelectWarships>(actions_[0]));
  tap("HOME");
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_EQ(std::get<hud_action::CentreCamera>(actions_[0]).face_north, false);
}

// Holding HOME faces north once; the release that ends the hold is no tap.
TEST_F(TouchBarHarness, HoldingHomeFacesNorthOnceAndItsReleaseIsNoTap) {
  frame();
  frame();
  const ui::WidgetReport* home = h_.report(ui::WidgetType::Button, "HOME");
  ASSERT_TRUE(home);
  const ui::Pos2 at = home->rect.center();
  h_.move(at);
  frame();
  h_.press(at);
  for (int i = 0; i < 60; ++i) frame();  // a second at 60 frames a second
  h_.release(at);
  frame();
  frame();
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_EQ(std::get<hud_action::CentreCamera>(actions_[0]).face_north, true);
}

// A selected unit, the player's or another realm's, gives the armed panel its
// caption and a Cancel; a unit that is gone gives none.
TEST_F(TouchBarHarness, AnySelectedUnitShowsItsCaptionAndCancel) {
  const u32 width = match_.map->width;
  const u32 own = sim::testing::put_structure(match_, 1, sim::UnitKind::City, 50 * width + 50);
  const u32 foreign = sim::testing::put_structure(match_, 2, sim::UnitKind::City, 50 * width + 150);
  const u32 gone = sim::testing::put_structure(match_, 3, sim::UnitKind::City, 50 * width + 250);
  match_.units[gone].alive = false;
  struct Case {
    const char* what;
    u32 slot;
    bool panel;
  };
  for (const Case& c : {Case{"the player's city", own, true}, Case{"a foreign city", foreign, true},
                        Case{"a city that is gone", gone, false}}) {
    in_.selected_unit = c.slot;
    frame();
    frame();
    const std::vector<std::string> armed =
        c.panel ? std::vector<std::string>{"", touch_unit_caption(match_, 1, c.slot)} : std::vector<std::string>{};
    EXPECT_EQ(texts(), joined({STRIP, TOOLS, armed})) << c.what;
  }
}

// While a replay's bar takes the top the strip stays away; the tools remain.
TEST_F(TouchBarHarness, TheStripStaysAwayWhenTheFrameAsksForTheTop) {
  in_.hide_touch_strip = true;
  frame();
  frame();
  EXPECT_EQ(texts(), TOOLS);
}

TEST_F(TouchBarHarness, NothingOnTheDesktopOnlyTheSiloRowOnThePhoneTheStripForTheDead) {
  hud_.touch_scale.reset();
  frame();
  EXPECT_TRUE(texts().empty());
  hud_.touch_scale = 1.0f;
  hud_.layout_class = 2;
  frame();
  EXPECT_TRUE(texts().empty());
  hud_.layout_class = 0;
  match_.players[1].alive = false;
  frame();
  EXPECT_EQ(texts(), STRIP);
}

TEST_F(TouchBarHarness, TheArmedPanelStandsOnTheDock) {
  hud_.aim_mode = 1;
  hud_.aim_kind = static_cast<u8>(sim::UnitKind::City);
  struct Case {
    const char* name;
    std::optional<ui::Rect> dock;
    f32 bottom_at_most;
  };
  const ui::Rect wide_dock = ui::Rect::from_min_max({140, 700}, {1370, 888});
  const std::vector<Case> cases = {
      {"no dock: on the bottom line", std::nullopt, 900 - 12},
      {"a dock across the bottom: above it", wide_dock, 700 - 6},
      {"a dock right of the panel: on the bottom line", ui::Rect::from_min_max({1000, 700}, {1300, 888}), 900 - 12},
  };
  for (const Case& c : cases) {
    hud_.dock_rect = c.dock;
    frame();
    frame();
    const ui::WidgetReport* place = h_.report(ui::WidgetType::Label, "Place City");
    ASSERT_TRUE(place) << c.name;
    EXPECT_LE(place->rect.max.y, c.bottom_at_most) << c.name;
    if (c.dock) {
      EXPECT_GT(place->rect.max.y, c.bottom_at_most - 60) << c.name;
    } else {
      EXPECT_GT(place->rect.max.y, 800) << c.name;
    }
  }
}

TEST_F(TouchBarHarness, RealmsCountsTheRunningAttacksOfTheLocalRealm) {
  struct Case {
    const char* name;
    std::vector<std::pair<u16, bool>> attacks;  // attacker, finished
    std::string label;
  };
  const std::vector<Case> cases = {
      {"none", {}, ""},
      {"two of ours, one finished, one of theirs", {{1, false}, {1, true}, {2, false}, {1, false}}, "2"},
  };
  for (const Case& c : cases) {
    match_.attacks.clear();
    for (const auto& [attacker, finished] : c.attacks) {
      sim::AttackState a;
      a.attacker = attacker;
      a.finished = finished;
      match_.attacks.push_back(a);
    }
    frame();
    EXPECT_EQ(texts()[1], c.label) << c.name;
  }
}

// The lock is the HUD's own (the window keeps a locked tool armed after it acts).
TEST_F(TouchBarHarness, TheLockFollowsTheTool) {
  hud_.build_site = BuildSite{.tile = 0, .placeable = true};  // a Build tool's lock shows once it has a site
  for (const auto& [kind, choice, label] : std::vector<std::tuple<u8, u8, std::string>>{
           {3, 0, "Locked"}, {1, 0, "Lock"}, {1, 1, "Lock"}, {7, 0, "Locked"}}) {
    hud_.aim_mode = kind;
    hud_.aim_kind = choice;
    frame();
    EXPECT_TRUE(h_.report(ui::WidgetType::Button, label)) << int(kind) << " " << label;
    EXPECT_EQ(hud_.tool_locked, label == "Locked") << int(kind);
  }
  tap("Locked");
  EXPECT_TRUE(h_.report(ui::WidgetType::Button, "Lock"));
  EXPECT_FALSE(hud_.tool_locked);
}

TEST(TouchAimPrompt, TheFirstLineTakesTheFirstThatApplies) {
  const sim::Match m = test_support::three_named_realms();
  struct Case {
    const char* name;
    std::optional<AimPromptText> given;
    bool box;
    u8 put_back;
    std::optional<u32> unit;
    AimPromptText want;
  };
  const AimPromptText place{"Place City", 125'000.0};
  const std::vector<Case> cases = {
      {"the given prompt over both", place, true, 255, 0, place},
      {"the box over putting back", std::nullopt, true, 255, 0, {"Drag a box round your ships", std::nullopt}},
      {"putting back over the unit", std::nullopt, false, 255, 0, {"Put it back", std::nullopt}},
      {"the put-back byte only at 255", std::nullopt, false, 254, std::nullopt, {}},
      {"nothing at all", std::nullopt, false, 0, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    AimPrompt p;
    p.match = &m;
    p.local = 1;
    p.given = c.given;
    p.box_select = c.box;
    p.put_back = c.put_back;
    p.selected_unit = c.unit;
    EXPECT_EQ(aim_prompt_text(p), c.want) << c.name;
  }
}

TEST(TouchAimPrompt, ThePriceIsGoldButForABombBoughtCheaper) {
  const ui::Color32 gold = ui::Color32::from_rgb(255, 205, 82);
  const ui::Color32 korean =
      ui::lerp_colour(ui::Color32::from_rgb(232, 116, 42), ui::Color32::from_rgb(255, 255, 255), 0.32f);
  struct Case {
    const char* name;
    bool heritage;
    u8 mode, sub;
    ui::Color32 want;
  };
  const Case cases[] = {
      {"a bomb at the full price", false, 2, 0, gold},
      {"a bomb with the culture's discount", true, 2, 0, korean},
      {"a building whatever the culture", true, 1, static_cast<u8>(sim::UnitKind::MissileSilo), gold},
      {"the warhead without a price", true, 2, 3, gold},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::research_match({.cultures = true, .culture = sim::Culture::NorthKorea});
    if (c.heritage) sim::testing::grant(m, 1, sim::TechId::Heritage);
    EXPECT_EQ(aim_prompt_price_colour(&m, 1, c.mode, c.sub), c.want) << c.name;
  }
}

TEST(TouchAimPrompt, TheHelpTextKeepsToTwoLines) {
  ui::testing::Harness h{{800, 400}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const sim::Match m = test_support::three_named_realms();
  struct Case {
    const char* name;
    u8 mode, sub;
    std::optional<AimPromptHelp> help;
    std::vector<std::string> want;  // the empty ones are the prompt line
  };
  const std::string mirv =
      "Splits 300 tiles short of its aim into 150 warheads over the target's land within 300 tiles of it. The bus "
      "cannot be intercepted; a ready enemy SAM stops every warhead aimed within 50 tiles of it. Every MIRV anyone "
      "launches adds 60% of the first one's price to the next.";
  const std::vector<Case> cases = {
      {"no tool: an empty line and no help", 0, 0, std::nullopt, {""}},
      {"the fourth warhead: no help", 2, 3, std::nullopt, {""}},
      {"the warship", 3, 0, std::nullopt, {"", "Tap the sea near one of your ports."}},
      {"a given help text", 5, 0, AimPromptHelp{"Aim well", ui::WHITE}, {"", "Aim well"}},
      {"the MIRV cut to two lines", 2, 2, std::nullopt, {""}},
  };
  for (const Case& c : cases) {
    AimPrompt p;
    p.width = 260;
    p.match = &m;
    p.local = 1;
    p.mode = c.mode;
    p.sub = c.sub;
    p.help = c.help;
    h.frame([&](ui::Ui& ui) { aim_prompt_panel(ui, p); });
    std::vector<std::string> got;
    for (const ui::WidgetReport& w : h.last().platform_output.widgets)
      if (w.info.typ == ui::WidgetType::Label) got.push_back(w.info.label);
    if (c.mode == 2 && c.sub == 2) {
      ASSERT_EQ(got.size(), 2u) << c.name;
      EXPECT_TRUE(got[1].ends_with("\u2026")) << got[1];
      EXPECT_TRUE(mirv.starts_with(got[1].substr(0, got[1].size() - 3))) << got[1];
      const ui::WidgetReport* help = h.report(ui::WidgetType::Label, got[1]);
      ASSERT_TRUE(help);
      EXPECT_LT(help->rect.height(), 3 * 13.0f * 1.1f) << c.name;  // two lines of 13-point text
      continue;
    }
    EXPECT_EQ(got, c.want) << c.name;
  }
}

// The price goes on after the prompt while both fit the panel's width and
// wraps under it when they do not, even inside a wider row.
TEST(TouchAimPrompt, ThePriceWrapsUnderALongPrompt) {
  ui::testing::Harness h{{800, 400}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const sim::Match m = test_support::three_named_realms();
  struct Case {
    const char* name;
    f32 width;
    bool wraps;
  };
  const Case cases[] = {{"room for both", 600, false}, {"too narrow for both", 150, true}};
  for (const Case& c : cases) {
    AimPrompt p;
    p.width = c.width;
    p.match = &m;
    p.local = 1;
    p.mode = 1;
    p.given = AimPromptText{"Place a Missile Silo", 125'000.0};
    h.frame([&](ui::Ui& ui) { ui.horizontal([&](ui::Ui& row) { aim_prompt_panel(row, p); }); });
    const ui::WidgetReport* text = h.report(ui::WidgetType::Label, "Place a Missile Silo");
    const ui::WidgetReport* price = h.report(ui::WidgetType::Label, game::format_compact_number(125'000.0));
    ASSERT_TRUE(text && price) << c.name;
    if (c.wraps) {
      EXPECT_GE(price->rect.min.y, text->rect.max.y) << c.name;
      EXPECT_LE(price->rect.min.x, text->rect.min.x + 1) << c.name;
    } else {
      EXPECT_FLOAT_EQ(price->rect.center().y, text->rect.center().y) << c.name;
      EXPECT_GT(price->rect.min.x, text->rect.max.x) << c.name;
    }
  }
}

TEST(TouchButtons, SizesFromTheHeight) {
  ui::testing::Harness h{{400, 200}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  ui::Rect plain, wide, compass, lock, locked;
  h.frame([&](ui::Ui& ui) {
    plain = paint_status_pill(ui, PILL_NO_ICON, "", 0, 44, PILL_PLAIN).rect();
    wide = paint_status_pill(ui, PILL_NO_ICON, "", 100, 88, PILL_LIT).rect();
    compass = compass_button(ui, 44, 0).rect();
    lock = lock_toggle_pill(ui, 0, 44, false).rect();
    locked = lock_toggle_pill(ui, 0, 44, true).rect();
  });
  EXPECT_FLOAT_EQ(lock.width(), locked.width());
  EXPECT_GT(lock.width(), 44);
  EXPECT_FLOAT_EQ(plain.width(), 0.6f * 44);
  EXPECT_FLOAT_EQ(plain.height(), 44);
  EXPECT_FLOAT_EQ(wide.width(), 100);
  EXPECT_FLOAT_EQ(compass.width(), 44);
}

TEST(TouchButtons, TheIconLabelGapAndTheNeedle) {
  ui::testing::Harness h{{400, 300}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  // The gap of 0.14 d only stands between an icon and a label.
  struct Case {
    std::string_view name;
    u8 icon;
    std::string_view label;
    f32 extra;  // over 0.6 d and the label's width
  };
  const f32 d = 50;
  const Case cases[] = {{"icon and label", 18, "HOME", 0.62f * d + 0.14f * d},
                        {"icon only", 18, "", 0.62f * d},
                        {"label only", PILL_NO_ICON, "HOME", 0}};
  for (const Case& c : cases) {
    f32 width = 0, label = 0;
    h.frame([&](ui::Ui& ui) {
      width = paint_status_pill(ui, c.icon, c.label, 0, d, PILL_PLAIN).rect().width();
      if (!c.label.empty())
        label = ui.painter().layout_no_wrap(std::string(c.label), ui::body_font(15 * d / 44), {})->size().x;
    });
    EXPECT_NEAR(width, 0.6f * d + label + c.extra, 1e-3f) << c.name;
  }
  // At a quarter turn the red half of the needle points to the right, on the
  // button and on the phone bar's dial alike.
  for (const auto dial : {&compass_button, &compass_dial}) {
    ui::Pos2 centre, tip;
    h.frame([&](ui::Ui& ui) {
      centre = dial(ui, 44, std::numbers::pi_v<f32> / 2).rect().center();
      for (const ui::ClippedShape& s : ui.ctx().graphics().list(ui.painter().layer_id()))
        if (const auto* path = std::get_if<ui::PathShape>(&s.shape);
            path && path->fill == ui::Color32::from_rgb(255, 92, 92))
          tip = path->points.at(0);
    });
    EXPECT_NEAR(tip.x - centre.x, 0.72f * 22, 1e-3f);
    EXPECT_NEAR(tip.y, centre.y, 1e-3f);
  }
}

TEST(TouchLongPress, FiresOncePerPressAcrossWidgets) {
  ui::testing::Harness h{{400, 200}};
  Hud hud = new_hud({}, {}, false);
  hud.touch_scale = 1.0f;
  int fired_a = 0, fired_b = 0;
  const auto frame = [&] {
    h.frame([&](ui::Ui& ui) {
      const ui::Response a = ui.interact(ui::Rect::from_min_size({0, 0}, {100, 100}), ui::Id::make("a"), ui::Sense::click());
      const ui::Response b = ui.interact(ui::Rect::from_min_size({0, 0}, {100, 100}), ui::Id::make("b"), ui::Sense::click());
      fired_a += long_press_in_rect(h.ctx(), hud, a);
      fired_b += long_press_in_rect(h.ctx(), hud, b);
    });
  };
  h.move({50, 50});
  h.press({50, 50});
  for (int i = 0; i < 60; ++i) frame();  // a second at 60 frames a second
  EXPECT_EQ(fired_a, 1);
  EXPECT_EQ(fired_b, 0);
  h.release({50, 50});
  frame();
  // A press that drifts 11 from its start never fires.
  h.press({50, 50});
  frame();
  h.move({61, 50});
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(fired_a, 1);
  h.release({61, 50});
  frame();
  EXPECT_FALSE(hud.long_press_latched);
  // A press that begins on the widget and slides off it does not fire while off it.
  h.move({95, 50});
  h.press({95, 50});
  frame();
  h.move({103, 50});  // 8 from where it began, off the widget
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(fired_a + fired_b, 1);
  h.release({103, 50});
  frame();
}

}  // namespace
}  // namespace wq::hud

namespace wq::hud {
namespace {

TEST(TouchReticle, ItsColourByWhatATapWouldDo) {
  struct Case {
    bool live, foreign;
    ui::Color32 colour;
  };
  const Case cases[] = {{true, true, ui::Color32::from_rgb(255, 92, 92)},
                        {true, false, ui::Color32::from_rgb(255, 205, 82)},
                        {false, true, ui::Color32::from_rgba_premultiplied(199, 201, 204, 210)},
                        {false, false, ui::Color32::from_rgba_premultiplied(199, 201, 204, 210)}};
  for (const Case& c : cases) EXPECT_EQ(touch_reticle_colour(c.live, c.foreign), c.colour) << c.live << c.foreign;
}

TEST(TouchReticle, NothingWithoutAnAimPointAndARingWithOne) {
  ui::testing::Harness h{{400, 300}};
  Hud hud = new_hud({}, {}, false);
  hud.touch_scale = 2.0f;
  hud.target.confirm = true;
  hud.target.foreign = true;
  const ui::LayerId layer{ui::Order::Background, ui::Id::make("reticle")};
  const auto painted = [&] {
    std::vector<std::string> shapes;
    h.frame_ctx([&](ui::Context& ctx) {
      paint_touch_reticle(ctx, hud);
      for (const ui::ClippedShape& s : ctx.graphics().list(layer)) {
        EXPECT_EQ(s.clip_rect, ui::Rect::from_min_size({0, 0}, {400, 300})) << "clipped to the whole screen";
        shapes.push_back(ui::testing::describe_shape(s.shape));
      }
    });
    return shapes;
  };
  EXPECT_TRUE(painted().empty()) << "no map point under the finger";
  hud.touch_aim = std::pair{200.0f, 150.0f};
  // At scale 2 the ring has radius 24 and the ticks run 16 to 34 points out,
  // each a dark under-stroke then the colour; the dot keeps radius 2.
  const std::string shadow = " w4.00#0,0,0,210", red = " w2.00#255,92,92,255";
  const std::vector<std::string> want{
      "circle (200.00,150.00) r24.00 fill#0,0,0,0" + shadow,
      "circle (200.00,150.00) r24.00 fill#0,0,0,0" + red,
      "segment (216.00,150.00)(234.00,150.00)" + shadow,
      "segment (216.00,150.00)(234.00,150.00)" + red,
      "segment (184.00,150.00)(166.00,150.00)" + shadow,
      "segment (184.00,150.00)(166.00,150.00)" + red,
      "segment (200.00,166.00)(200.00,184.00)" + shadow,
      "segment (200.00,166.00)(200.00,184.00)" + red,
      "segment (200.00,134.00)(200.00,116.00)" + shadow,
      "segment (200.00,134.00)(200.00,116.00)" + red,
      "circle (200.00,150.00) r2.00 fill#255,92,92,255 w0.00#0,0,0,0",
  };
  EXPECT_EQ(painted(), want);
}

}  // namespace
}  // namespace wq::hud

namespace wq::hud {
namespace {

// The share rows alone in a left-to-right run: what was picked, and the zones.
class ShareRows : public ::testing::Test {
 protected:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frame(f32 share) {
    targets_.clear();
    h_.frame([&](ui::Ui& root) {
      root.horizontal([&](ui::Ui& row) { share_presets_body(row, share, 48, 44, targets_, picked_); });
      const std::optional<ui::Pos2> at = root.ctx().input().pointer.interact_pos;
      root.horizontal([&](ui::Ui& row) {
        share_stepper_body(row, 48, 1, targets_, picked_, share, at ? std::optional<f32>(at->x) : std::nullopt);
      });
    });
  }
  ui::Rect zone(HudTargetKind kind) const {
    for (const HudTarget& t : targets_)
      if (t.kind == kind) return t.rect;
    ADD_FAILURE() << "no zone";
    return {};
  }
  ui::testing::Harness h_{ui::Vec2{800, 400}};
  std::vector<HudTarget> targets_;
  std::optional<f32> picked_;
};

TEST_F(ShareRows, APresetIsLitWithinHalfAHundredth) {
  struct Case {
    f32 share, preset;
    bool lit;
  };
  const Case cases[] = {{0.25f, 0.25f, true}, {0.2549f, 0.25f, true}, {0.256f, 0.25f, false},
                        {0.2f, 0.25f, false}, {1.0f, 1.0f, true},     {0.994f, 1.0f, false}};
  for (const Case& c : cases) EXPECT_EQ(share_preset_lit(c.share, c.preset), c.lit) << c.share;
}

TEST_F(ShareRows, TheZonesInDrawingOrderAndTheirSizes) {
  frame(0.2f);
  frame(0.2f);
  std::vector<HudTargetKind> kinds;
  for (const HudTarget& t : targets_) kinds.push_back(t.kind);
  using K = HudTargetKind;
  EXPECT_EQ(kinds, (std::vector<K>{K::Preset, K::Preset, K::Preset, K::Preset, K::Less, K::Slider, K::More}));
  EXPECT_EQ(targets_[1].share, 0.25f);
  for (usize i = 0; i < 4; ++i) EXPECT_GE(targets_[i].rect.width(), 1.2f * 48 - 0.01f) << i;
  EXPECT_EQ(zone(K::Slider).size(), (ui::Vec2{4 * 48, 52}));
  EXPECT_GE(zone(K::Less).height(), 52.0f);
}

TEST_F(ShareRows, WhatATapPicks) {
  struct Case {
    const char* what;
    f32 share;
    HudTargetKind kind;
    f32 dx;  // from the zone's left (negative: from its right)
    f32 picked, applied;
  };
  using K = HudTargetKind;
  const Case cases[] = {
      {"+10 from 0.95", 0.95f, K::More, 10, 1.05f, 1.0f},
      {"-10 from 0.05", 0.05f, K::Less, 10, -0.05f, 0.01f},
      {"the slider's left inset", 0.5f, K::Slider, 4, 0.0f, 0.01f},
      {"the slider's right inset", 0.5f, K::Slider, -4, 1.0f, 1.0f},
      {"the slider's middle", 0.2f, K::Slider, 96, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    frame(c.share);
    frame(c.share);
    const ui::Rect r = zone(c.kind);
    const ui::Pos2 at{c.dx >= 0 ? r.min.x + c.dx : r.max.x + c.dx, r.center().y};
    picked_.reset();
    h_.move(at);
    frame(c.share);
    h_.press(at);
    frame(c.share);
    h_.release(at);
    frame(c.share);
    ASSERT_TRUE(picked_) << c.what;
    EXPECT_NEAR(*picked_, c.picked, 1e-5f) << c.what;
    EXPECT_EQ(share_change(c.share, *picked_).value_or(c.share), c.applied) << c.what;
    h_.move({790, 390});
    frame(c.share);
  }
}

TEST_F(ShareRows, ADragPastEitherEndOfTheTrack) {
  frame(0.3f);
  frame(0.3f);
  const ui::Rect r = zone(HudTargetKind::Slider);
  h_.move(r.center());
  frame(0.3f);
  h_.press(r.center());
  frame(0.3f);
  struct Case {
    f32 x, picked;
  };
  for (const Case c : {Case{r.min.x - 40, 0.0f}, Case{r.max.x + 40, 1.0f}, Case{r.center().x, 0.5f}}) {
    picked_.reset();
    h_.move({c.x, r.center().y});
    frame(0.3f);
    ASSERT_TRUE(picked_) << c.x;
    EXPECT_NEAR(*picked_, c.picked, 1e-5f) << c.x;
  }
  h_.release(r.center());
  frame(0.3f);
}

}  // namespace
}  // namespace wq::hud

namespace wq::hud {
namespace {

// The build row's prices: the armed building's price at its site and its list
// price before a Foundry's discount, with the remembered post path's price.
class TouchBarBuildPrices : public ::testing::Test {
 protected:
  static constexpr u32 SITE = 50 * 300 + 50;
  void SetUp() override {
    m_.players[1].gold = 1e9;
    sim::testing::grant(m_, 1, sim::TechId::Engineering);
  }
  // A Factory with the Foundry path `dx` tiles left of the site.
  void foundry(u32 dx) { sim::testing::fit(m_, sim::testing::put_structure(m_, 1, sim::UnitKind::Factory, SITE - dx), sim::PickKind::Foundry); }
  sim::Match m_ = test_support::three_named_realms();
  Hud hud_ = new_hud({}, {}, false);
};

TEST_F(TouchBarBuildPrices, ThePairAtTheSite) {
  using K = sim::UnitKind;
  struct Case {
    const char* name;
    K kind;
    u32 foundry_dx;  // 0: none
    bool upgrade, past_the_list, plain_posts;
    f64 share;     // of the list price paid at the site
    bool path;     // the Bastion's price on both
  };
  const std::vector<Case> cases = {
      {"a new City, no Foundry", K::City, 0, false, false, false, 1.0, false},
      {"a new City 40 tiles from a Foundry", K::City, 40, false, false, false, 0.85, false},
      {"a new City 41 tiles from it", K::City, 41, false, false, false, 1.0, false},
      {"an upgrade of a Port beside a Foundry", K::Port, 10, true, false, false, 0.85, false},
      {"an upgrade of a City beside one: no discount", K::City, 10, true, false, false, 1.0, false},
      {"a slot past the unit list: a new building on the tile", K::Port, 10, false, true, false, 0.85, false},
      {"a new Defense Post takes the remembered path", K::DefensePost, 0, false, false, false, 1.0, true},
      {"plain posts take none", K::DefensePost, 0, false, false, true, 1.0, false},
      {"an upgraded post takes none", K::DefensePost, 0, true, false, false, 1.0, false},
  };
  for (const Case& c : cases) {
    m_ = test_support::three_named_realms();
    SetUp();
    hud_.post_path = static_cast<u8>(sim::PickKind::Bastion);
    hud_.plain_posts = c.plain_posts;
    if (c.foundry_dx) foundry(c.foundry_dx);
    BuildSite site{.tile = SITE};
    if (c.upgrade) site.upgrade_slot = sim::testing::put_structure(m_, 1, c.kind, SITE);
    if (c.past_the_list) site.upgrade_slot = static_cast<u32>(m_.units.size() + 3);
    const f64 list = sim::build_price(m_, 1, c.kind);
    const f64 path = c.path ? sim::pick_price(m_, 1, sim::PickKind::Bastion) : 0.0;
    const BuildPricePair got = target_build_price(hud_, m_, 1, c.kind, site);
    EXPECT_DOUBLE_EQ(got.price, list * c.share + path) << c.name;
    EXPECT_DOUBLE_EQ(got.list, list + path) << c.name;
  }
}

// The armed panel with a building armed over its site: the price there, and
// the list price under it in place of the blurb while a Foundry takes 15 % off.
TEST_F(TouchBarHarness, TheBuildRowsPriceAndNextPrice) {
  constexpr u32 SITE = 50 * 300 + 50;
  match_.players[1].gold = 1e9;
  const auto put_foundry = [&] {
    sim::testing::fit(match_, sim::testing::put_structure(match_, 1, sim::UnitKind::Factory, SITE - 20),
                      sim::PickKind::Foundry);
  };
  const auto compact = [](f64 v) { return game::format_compact_number(v); };
  const std::string blurb = "Raises your population cap by 250K per level. A station for trains.";
  hud_.aim_mode = 1;
  hud_.aim_kind = static_cast<u8>(sim::UnitKind::City);

  const f64 city = sim::build_price(match_, 1, sim::UnitKind::City);
  hud_.build_site = BuildSite{.tile = SITE, .placeable = true};
  frame();
  EXPECT_EQ(texts(), joined({STRIP, TOOLS, {"", "Place City", compact(city), blurb, "Build here", "Lock"}}))
      << "no discount: the list price and the blurb";

  put_foundry();
  const f64 list = sim::build_price(match_, 1, sim::UnitKind::City);
  frame();
  EXPECT_EQ(texts(), joined({STRIP, TOOLS, {"", "Place City", compact(list * 0.85), compact(list), "Build here", "Lock"}}));

  hud_.build_site.reset();
  frame();
  EXPECT_EQ(texts(), joined({STRIP, TOOLS, {"", "Place City", compact(list), blurb, "Build here"}}))
      << "no site: the list price, no next price is kept, and no lock";

  // A Defense Post with the remembered path: the HUD's own hint and the sum.
  sim::testing::grant(match_, 1, sim::TechId::Engineering);
  hud_.post_path = static_cast<u8>(sim::PickKind::Bastion);
  hud_.aim_kind = static_cast<u8>(sim::UnitKind::DefensePost);
  hud_.build_site = BuildSite{.tile = SITE, .placeable = true};
  const f64 post = sim::build_price(match_, 1, sim::UnitKind::DefensePost);
  const f64 bastion = sim::pick_price(match_, 1, sim::PickKind::Bastion);
  frame();
  const std::vector<std::string> got = texts();
  ASSERT_GE(got.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(got.begin() + 6, got.begin() + 9),
            (std::vector<std::string>{"Post + Bastion", compact(post * 0.85 + bastion), compact(post + bastion)}));
  match_.players[1].gold = 0;
  frame();
  EXPECT_EQ(texts()[6], "Place Defense Post") << "a path the realm cannot pay for gives the table's hint";
}

// With the Build tool armed the label's second line is the HUD's building
// price text (the top of the site's price range), under the prompt and its price.
TEST_F(TouchBarHarness, TheBuildToolsSecondLineIsTheBuildingPriceText) {
  hud_.aim_mode = 1;
  hud_.aim_kind = static_cast<u8>(sim::UnitKind::City);
  frame();
  const std::vector<std::string> plain = texts();
  hud_.build_price_top = "9.9M";
  frame();
  std::vector<std::string> want = plain;
  want.insert(std::find(want.begin(), want.end(), "Place City") + 2, "9.9M");
  EXPECT_EQ(texts(), want);
  hud_.aim_mode = 3;  // the warship: no second line
  frame();
  EXPECT_EQ(std::ranges::count(texts(), "9.9M"), 0);
}

// The Research button: lit while a project runs, the green dot while finished
// projects wait to be seen, the count of building kinds with a path to choose.
TEST_F(TouchBarHarness, TheResearchButtonsDotBadgeAndLight) {
  struct Case {
    const char* name;
    u32 fresh;
    bool every_project, working;
    bool dot, lit;
  };
  const Case cases[] = {
      {"nothing new", 0, false, false, false, false},
      {"a project done since the sheet was open", 1u << 3, false, false, true, false},
      {"a project in work", 0, false, true, false, true},
      {"paths to choose", 0, true, false, false, false},
  };
  const ui::Color32 green = ui::Color32::from_rgb(94, 227, 111);
  for (const Case& c : cases) {
    match_ = test_support::three_named_realms();
    match_.tick = 100 + static_cast<u32>(&c - cases);  // the path count is kept for a tick
    hud_.research.fresh = c.fresh;
    if (c.every_project)
      for (usize t = 0; t < sim::TECH_COUNT; ++t) sim::testing::grant(match_, 1, static_cast<sim::TechId>(t));
    match_.realm_rules[1].current = c.working ? static_cast<u8>(sim::TechId::Heritage) : sim::NO_BYTE;
    frame();
    frame();
    const u32 paths = paths_open_count(hud_, match_, 1);
    ASSERT_EQ(paths > 0, c.every_project) << c.name;
    EXPECT_EQ(texts(), joined({STRIP, c.every_project ? std::vector{std::to_string(paths)} : std::vector<std::string>{}, TOOLS}))
        << c.name;
    std::vector<ui::Rect> buttons;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.typ == ui::WidgetType::Button) buttons.push_back(w.rect);
    ASSERT_GE(buttons.size(), 3u);
    const ui::Rect research = buttons[2];
    const ui::testing::Image img = ui::testing::rasterize(h_.last().meshes(), &h_.ctx().fonts().image(), 1600, 900,
                                                          ui::BLACK, &h_.ctx().textures());
    const auto px = [&](f32 x, f32 y) { return img.at(static_cast<int>(x), static_cast<int>(y)); };
    EXPECT_EQ(px(research.max.x - 7, research.min.y + 7) == green, c.dot) << c.name;
    if (c.every_project) {
      // The count's disc stands on the top-right corner, 2 in from the right
      // edge and 2 down from the top (over the dot when both show).
      const ui::WidgetReport* badge = nullptr;
      for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
        if (w.info.label == std::to_string(paths)) badge = &w;
      ASSERT_TRUE(badge) << c.name;
      EXPECT_NEAR(badge->rect.center().x, research.max.x - 2 * hud_.touch_scale.value_or(1), 1) << c.name;
      EXPECT_NEAR(badge->rect.center().y, research.min.y + 2 * hud_.touch_scale.value_or(1), 1) << c.name;
    }
    const ui::Color32 rim = px(research.min.x + 0.5f, research.center().y);
    EXPECT_EQ(rim.r > 200 && rim.g > 150 && rim.b < 120, c.lit) << c.name << " rim " << int(rim.r) << "," << int(rim.g)
                                                                 << "," << int(rim.b);
  }
}

// The bar's part of the zone list: the ATTACK chip's zone bounds its bottom row
// on the left; the zones drawn again after the bar go, the others keep their
// order, and the confirm button's zone is written.
TEST_F(TouchBarHarness, TheZoneListAroundTheBar) {
  hud_.aim_mode = 1;
  hud_.aim_kind = static_cast<u8>(sim::UnitKind::City);
  const ui::Rect chip = ui::Rect::from_min_max({12, 820}, {200, 864});
  using K = HudTargetKind;
  hud_.target.targets = {{K::Shot, view::ShotKind::All, std::nullopt, ui::Rect::from_min_size({0, 0}, {5, 5})},
                         {K::ShareChip, std::nullopt, std::nullopt, chip},
                         {K::Tag, std::nullopt, std::nullopt, ui::Rect::from_min_size({400, 400}, {50, 30})},
                         {K::Commit, std::nullopt, std::nullopt, ui::Rect::from_min_size({1, 1}, {2, 2})},
                         {K::Release, std::nullopt, std::nullopt, ui::Rect::from_min_size({9, 9}, {5, 5})}};
  std::optional<ui::Rect> armed;
  const auto bar_frame = [&] {
    h_.frame_ctx([&](ui::Context& ctx) {
      // The touch wording holds for the HUD's frame, as the HUD pass sets it.
      const ui::CellScope<bool> words(ui::touch_layout_flag(), hud_.touch_scale.has_value());
      ui::take_hud_lists(ctx);
      touch_bar(ctx, hud_, in_, actions_);
      armed = ui::find_named_rect(ui::anchor_rects(ctx), "touch_armed");
    });
  };
  bar_frame();
  ASSERT_TRUE(armed);
  EXPECT_FLOAT_EQ(armed->min.x, chip.max.x + 10);
  std::vector<K> kinds;
  for (const HudTarget& t : hud_.target.targets) kinds.push_back(t.kind);
  // With the attack row closed its own zones (a shot, the release) go as well.
  EXPECT_EQ(kinds, (std::vector<K>{K::Commit}));
  const ui::WidgetReport* confirm = h_.report(ui::WidgetType::Button, "Build here");
  ASSERT_TRUE(confirm);
  EXPECT_EQ(hud_.target.targets.back().rect, confirm->rect);
  bar_frame();
  EXPECT_FLOAT_EQ(armed->min.x, 12) << "without the chip: 12 in from the screen's left";
  EXPECT_EQ(std::ranges::count(hud_.target.targets, K::Commit, &HudTarget::kind), 1) << "one confirm zone a frame";
  hud_.aim_mode = 0;
  bar_frame();
  EXPECT_EQ(std::ranges::count(hud_.target.targets, K::Commit, &HudTarget::kind), 0) << "no confirm, no zone";
}

}  // namespace
}  // namespace wq::hud

namespace wq::hud {
namespace {

TEST_F(TouchBarHarness, TheToolsStandLeftOfALowCardHand) {
  // The hand is recorded in the window's points; the bar's screen is the HUD's zoomed one.
  struct Case {
    const char* what;
    f32 zoom;
    std::optional<ui::Rect> hand;
    f32 right;  // in the zoomed screen
  };
  const ui::Rect low = ui::Rect::from_min_max({900, 700}, {1300, 900});
  const ui::Rect high = ui::Rect::from_min_max({900, 100}, {1300, 300});
  const Case cases[] = {
      {"no hand: 12 in from the right", 1, std::nullopt, 1600 - 12},
      {"a low hand: 10 left of it", 1, low, 900 - 10},
      {"a hand high on the screen: 12 in from the right", 1, high, 1600 - 12},
      {"zoomed: the hand's points times the zoom", 1.25f, low, 900 * 1.25f - 10},
      {"zoomed without a hand: the zoomed screen's right", 1.25f, std::nullopt, 1600 * 1.25f - 12},
  };
  for (const Case& c : cases) {
    zoom_ = c.zoom;
    last_panels_.clear();
    if (c.hand) last_panels_.push_back({"hand", *c.hand});
    frame();
    frame();
    frame();
    ASSERT_TRUE(tools_) << c.what;
    EXPECT_NEAR(tools_->max.x, c.right, 0.01f) << c.what;
  }
}

TEST_F(TouchBarHarness, ToolsMovedOverTheDockStandOnItsTop) {
  const ui::Rect hand = ui::Rect::from_min_max({1450, 780}, {1590, 890});
  struct Case {
    const char* what;
    std::optional<ui::Rect> hand, dock;
    f32 bottom;  // of the tools
  };
  const f32 line = 900 - 12 - 8 + 3;
  const Case cases[] = {
      {"left of the hand, over the dock's end: on its top", hand, ui::Rect::from_min_max({140, 740}, {1370, 888}),
       740 - 6},
      {"left of the hand, the dock ends before them: on the bottom line", hand,
       ui::Rect::from_min_max({140, 740}, {1100, 888}), line},
      {"no hand: at the right, on the bottom line", std::nullopt, ui::Rect::from_min_max({140, 740}, {1370, 888}), line},
  };
  for (const Case& c : cases) {
    last_panels_.clear();
    if (c.hand) last_panels_.push_back({"hand", *c.hand});
    hud_.dock_rect = c.dock;
    frame();
    frame();
    frame();
    ASSERT_TRUE(tools_) << c.what;
    EXPECT_NEAR(tools_->max.y, c.bottom, 0.01f) << c.what;
  }
}

}  // namespace
}  // namespace wq::hud
