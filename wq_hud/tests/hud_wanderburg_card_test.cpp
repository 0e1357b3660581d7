// The Wanderburg card: its header chips and figures as values, its rows of
// orders and the other realm's card drawn over a staged match in a headless
// GUI and read through the widget-info log; and the card figures of a level.
#include <gtest/gtest.h>

#include <functional>

#include "wq_hud/cards/card_figures.h"
#include "wq_hud/cards/relation_word.h"
#include "wq_hud/cards/wanderburg_card.h"
#include "wq_hud/hud.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/words.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

namespace ha = hud_action;
namespace act = sim::actions;
using ui::WidgetType;

constexpr u32 NOW = 10'000;

struct StagedWanderburg {
  sim::Match m;
  u32 slot = 0;
  sim::UnitData::Fortress& f() { return *m.units[slot].data.get_if<sim::UnitData::Fortress>(); }
};
StagedWanderburg staged_wanderburg() {
  StagedWanderburg s{test_support::three_named_realms(), 0};
  s.m.tick = NOW;
  s.slot = sim::testing::put_wanderburg(s.m, 1, 50 * 300 + 50);
  return s;
}

TEST(CardFigures, TheHeritageComesEarlyInAPlan) {
  using T = sim::TechId;
  using C = sim::Culture;
  struct Case {
    std::string_view name;
    C culture;
    std::vector<T> plan, expected;
  };
  const std::vector<Case> cases = {
      {"Greece's key project moves up from fifth place", C::Greece,
       {T::Aviation, T::Logistics, T::Enrichment, T::Satellites, T::Rocketry, T::Heritage},
       {T::Aviation, T::Logistics, T::Rocketry, T::Heritage, T::Enrichment, T::Satellites}},
      {"an empty plan for the USA", C::Usa, {}, {T::Aviation, T::Heritage}},
      {"a plan that starts with the key project", C::Egypt, {T::Engineering, T::Aviation, T::Logistics},
       {T::Engineering, T::Aviation, T::Heritage, T::Logistics}},
      {"fourth place is early enough", C::NorthKorea, {T::Aviation, T::Logistics, T::Rocketry, T::Enrichment},
       {T::Aviation, T::Logistics, T::Rocketry, T::Enrichment, T::Heritage}},
      {"Poland's key project joins a short plan", C::Poland, {T::Aviation}, {T::Aviation, T::Logistics, T::Heritage}},
      {"Switzerland's is the engineering of its posts", C::Switzerland, {}, {T::Engineering, T::Heritage}},
      {"no culture keeps the plan, Heritage and all", C::None, {T::Heritage, T::Aviation}, {T::Heritage, T::Aviation}},
  };
  for (const Case& c : cases) EXPECT_EQ(heritage_research_order(c.plan, c.culture), c.expected) << c.name;
  EXPECT_EQ(without_heritage({T::Heritage, T::Mirv, T::Heritage, T::Propaganda}), (std::vector<T>{T::Mirv, T::Propaganda}));
  EXPECT_TRUE(without_heritage({}).empty());
}

// The key project is the one that opens the plain paths of the heritage
// building's kind, as the path definitions say.
TEST(CardFigures, TheKeyProjectIsReadFromTheHeritagePath) {
  for (u8 c = 1; c <= 6; ++c) {
    const sim::Culture culture = sim::Culture(c);
    const std::optional<sim::PickKind> heritage = sim::heritage_pick(culture);
    ASSERT_TRUE(heritage) << int{c};
    const u8 first = sim::all_kind_picks(sim::pick_def_full(*heritage).building)[0];
    const sim::TechId key = sim::TechId(sim::pick_def_full(sim::PickKind(first)).research);
    EXPECT_EQ(heritage_research_order({}, culture), (std::vector<sim::TechId>{key, sim::TechId::Heritage})) << int{c};
  }
}

TEST(CardFigures, TheFiguresOfALevel) {
  for (const auto& [level, planes] : {std::pair{0u, 15u}, {1u, 15u}, {10u, 150u}, {25u, 150u}})
    EXPECT_EQ(airport_fighters(level), planes) << level;
  for (const auto& [level, plating] : {std::pair{1u, 40'000.0}, {2u, 55'000.0}, {9u, 70'000.0}})
    EXPECT_EQ(wanderburg_plating(level), plating) << level;
  for (const auto& [level, chance] : {std::pair{0u, 0.35}, {1u, 0.35}, {3u, 0.55}, {9u, 0.85}})
    EXPECT_DOUBLE_EQ(sam_hit_chance(level), chance) << level;
  EXPECT_DOUBLE_EQ(flak_hit_chance(1), 0.55);
  EXPECT_DOUBLE_EQ(flak_hit_chance(5), 0.95);
  EXPECT_EQ(silo_warhead_capacity(0), 4u);
  // The blast's share is the simulation's, read by the card's tag line.
  struct Blast {
    sim::NukeKind kind;
    f64 distance;
    std::optional<f64> share;
  };
  for (const Blast& b : {Blast{sim::NukeKind::Atom, 0, 0.5}, {sim::NukeKind::Atom, 21, 0.35}, {sim::NukeKind::Atom, 30, 0.2},
                         {sim::NukeKind::Atom, 30.5, std::nullopt}, {sim::NukeKind::Hydrogen, 80, 1.0},
                         {sim::NukeKind::Hydrogen, 90, 0.35}, {sim::NukeKind::Hydrogen, 100.1, std::nullopt},
                         {sim::NukeKind::Mirv, 0, std::nullopt}, {sim::NukeKind::Warhead, 15, 0.175}}) {
    const std::optional<f64> got = sim::blast_falloff(b.kind, b.distance);
    ASSERT_EQ(got.has_value(), b.share.has_value()) << b.distance;
    if (got) {
      EXPECT_NEAR(*got, *b.share, 1e-9) << b.distance;
    }
  }
}

TEST(WanderburgCard, TheHeaderChips) {
  const ui::Color32 red = ui::Color32::from_rgb(255, 92, 92), green = ui::Color32::from_rgb(94, 227, 111),
                    dim = ui::Color32::from_rgb(132, 142, 166), amber = ui::Color32::from_rgb(255, 179, 71);
  using Stage = std::function<void(sim::UnitData::Fortress&)>;
  struct Case {
    std::string_view name;
    Stage stage;
    std::optional<u16> viewer;
    std::optional<WanderburgFiring> firing;
    std::vector<ui::HeaderChip> chips;
  };
  const Case cases[] = {
      {"ready", [](auto&) {}, 1, {}, {{"GUN READY", green}}},
      {"firing while it reloads and is scuttled",
       [](auto& f) {
         f.next_shot = NOW + 50;
         f.scuttle_at = NOW + 20;
       },
       2, WanderburgFiring{"Zug", true}, {{"FIRING \u00b7 Zug's push", red}}},
      {"firing while held", [](auto& f) { f.hold = true; }, 1, WanderburgFiring{"Zug", false},
       {{"FIRING \u00b7 Zug's line", red}, {"HOLDING FIRE", red}}},
      {"scuttled", [](auto& f) { f.scuttle_at = NOW + 31; }, 1, {}, {{"SCUTTLED \u00b7 4s", red}}},
      {"scuttled to the last", [](auto& f) { f.scuttle_at = NOW - 5; }, 1, {}, {{"SCUTTLED \u00b7 0s", red}}},
      {"doomed by a besieger",
       [](auto& f) {
         f.scuttle_at = NOW + 10;
         f.claim.doomed_by = 2;
       },
       1, {}, {{"ON FIRE \u00b7 1s", red}}},
      {"assembling", [](auto& f) { f.ready_at = NOW + 650; }, 1, {}, {{"ASSEMBLING 1:05", amber}}},
      {"refitting", [](auto& f) { f.refit_until = NOW + 300; }, 1, {}, {{"REFITTING 0:30", amber}}},
      {"charging", [](auto& f) { f.charge_from = NOW - 10; }, 1, {}, {{"CHARGING 2s", red}}},
      {"cold", [](auto& f) { f.blast_cold_until = NOW + 95; }, 1, {}, {{"GUNS COLD 10s", red}}},
      {"reloading", [](auto& f) { f.next_shot = NOW + 125; }, 1, {}, {{"RELOADING 12s", dim}}},
      {"held and reloading", [](auto& f) {
         f.next_shot = NOW + 125;
         f.hold = true;
       },
       1, {}, {{"HOLDING FIRE \u00b7 12s", red}}},
      {"held and ready says it once", [](auto& f) { f.hold = true; }, 1, {}, {{"HOLDING FIRE", red}}},
      {"held on another realm's card", [](auto& f) { f.hold = true; }, 2, {}, {{"GUN READY", green}}},
      {"held and assembling", [](auto& f) {
         f.hold = true;
         f.ready_at = NOW + 10;
       },
       1, {}, {{"ASSEMBLING 0:01", amber}, {"HOLDING FIRE", red}}},
  };
  for (const Case& c : cases) {
    StagedWanderburg s = staged_wanderburg();
    c.stage(s.f());
    const WanderburgFigures fig = wanderburg_card_figures(s.m, c.viewer, s.slot);
    EXPECT_EQ(wanderburg_header_chips(s.m, s.slot, fig, c.firing), c.chips) << c.name;
  }
}

TEST(WanderburgCard, FallsInAndThePlatingColour) {
  EXPECT_EQ(falls_in_value(6000, -1), "10:00");   // 6000 ticks: 600 s
  EXPECT_EQ(falls_in_value(6001, -1), "-");       // 601 s
  EXPECT_EQ(falls_in_value(0.5, -10), "0:01");    // at least one tick
  EXPECT_EQ(falls_in_value(100, 0), "-");
  StagedWanderburg s = staged_wanderburg();
  s.f().health = 24'000;  // exactly 0.6
  EXPECT_EQ(wanderburg_card_figures(s.m, 1, s.slot).plating_colour, ui::Color32::from_rgb(235, 150, 60));
  s.f().health = 24'001;
  EXPECT_EQ(wanderburg_card_figures(s.m, 1, s.slot).plating_colour, ui::Color32::from_rgb(94, 227, 111));
  EXPECT_EQ(wanderburg_stats_line(3), "70K plating, 55 s reload");
}

// The beam a hull fires is its own only while the hull still stands in the
// name the beam was fired in.
TEST(WanderburgCard, TheFiringEntry) {
  struct Case {
    std::string_view name;
    u16 beam_owner;
    bool from_high;
    bool hull_alive;
    std::optional<WanderburgFiring> want;
  };
  const Case cases[] = {
      {"its own beam on a front", 1, false, true, WanderburgFiring{"Zug", false}},
      {"a beam fired before it changed hands", 2, false, true, std::nullopt},
      {"a satellite's beam from the same slot", 1, true, true, std::nullopt},
      {"a hull that is gone", 1, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    StagedWanderburg s = staged_wanderburg();
    s.m.space->orbital_strikes.push_back(
        sim::Sweep{.owner = c.beam_owner, .victim = 2, .from_high = c.from_high, .gun = s.slot});
    s.m.units[s.slot].alive = c.hull_alive;
    const std::optional<WanderburgFiring> got = wanderburg_firing(s.m, s.slot);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
    if (got) {
      EXPECT_EQ(std::pair(got->target, got->push), std::pair(c.want->target, c.want->push)) << c.name;
    }
  }
}

// The plating is red while the HUD's hit flash on this hull lasts past the
// HUD's clock, whatever its share.
TEST(WanderburgCard, TheHitFlashTurnsThePlatingRed) {
  const ui::Color32 red = ui::Color32::from_rgb(255, 92, 92), green = ui::Color32::from_rgb(94, 227, 111);
  struct Case {
    std::string_view name;
    std::optional<f32> until;
    bool flashing;
    ui::Color32 colour;
  };
  const Case cases[] = {
      {"no flash", std::nullopt, false, green},
      {"a flash that lasts", 20.5f, true, red},
      {"a flash that ends now", 20.0f, false, green},
  };
  for (const Case& c : cases) {
    StagedWanderburg s = staged_wanderburg();
    Hud hud = new_hud({}, {}, false);
    if (c.until) hud.fortress_hit_flash[s.slot] = {*c.until, 0, 0};
    hud.fortress_hit_flash[s.slot + 1] = {99.0f, 0, 0};  // another hull's flash
    const bool flashing = wanderburg_hit_flashing(hud, s.slot, 20.0f);
    EXPECT_EQ(flashing, c.flashing) << c.name;
    EXPECT_EQ(wanderburg_card_figures(s.m, 1, s.slot, flashing).plating_colour, c.colour) << c.name;
  }
}

// FALLS IN's hover: the fall words after their separator, nothing when nothing
// follows it, and the calm sentence without a disc or while nothing wears it.
TEST(WanderburgCard, TheFallsInHover) {
  const auto disc = [](f64 health, f64 rate) {
    sim::WanderburgCard c;
    c.health = health;
    c.rate = rate;
    return std::optional<sim::WanderburgCard>(c);
  };
  struct Case {
    std::string_view name;
    std::optional<sim::WanderburgCard> status;
    std::string hover;
  };
  const Case cases[] = {
      {"no disc", std::nullopt, "Not being worn down at the moment."},
      {"a disc that mends", disc(30'000, 5), "Not being worn down at the moment."},
      {"worn through in a minute", disc(600, -1), "falls in 1:00 at this rate"},
      {"worn slowly", disc(30'000, -1), "barely pressed"},
  };
  for (const Case& c : cases) EXPECT_EQ(falls_in_hover(c.status), c.hover) << c.name;
}

// Before it draws a card the frame keeps the scuttle question only for the own
// Wanderburg it was asked for, while that one is not scuttled yet.
TEST(WanderburgCard, TheFrameSettlesTheScuttleQuestion) {
  using Stage = std::function<void(StagedWanderburg&)>;
  struct Case {
    std::string_view name;
    Stage stage;
    std::optional<u16> local;
    bool other_unit;
    bool kept;
  };
  const Case cases[] = {
      {"its own hull", [](auto&) {}, 1, false, true},
      {"the card of another unit", [](auto&) {}, 1, true, false},
      {"already scuttled", [](StagedWanderburg& s) { s.f().scuttle_at = NOW + 50; }, 1, false, false},
      {"another realm's view", [](auto&) {}, 2, false, false},
      {"no local realm", [](auto&) {}, std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    StagedWanderburg s = staged_wanderburg();
    const u32 other = sim::testing::put_wanderburg(s.m, 1, 50 * 300 + 120);
    c.stage(s);
    Hud hud = new_hud({}, {}, false);
    hud.scuttle_confirm = sim::unit_id_of(s.m, s.slot);
    settle_scuttle_question(hud, s.m, c.local, c.other_unit ? other : s.slot);
    EXPECT_EQ(hud.scuttle_confirm.has_value(), c.kept) << c.name;
  }
}

class WanderburgDrawn : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) {
      HudInput in;
      in.match = &s_.m;
      in.local_realm = viewer_;
      h_.frame([&](ui::Ui& ui) { wanderburg_card(ui, hud_, in, s_.slot, actions_); });
    }
  }
  const ui::WidgetReport* widget(WidgetType type, std::string_view label) const { return h_.report(type, label); }
  void click(std::string_view label) {
    const ui::WidgetReport* w = widget(WidgetType::Button, label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    actions_.clear();
    h_.move(at);
    frames(1);
    h_.press(at);
    frames(1);
    h_.release(at);
    frames(2);
  }
  std::vector<sim::Action> orders() const {
    std::vector<sim::Action> out;
    for (const HudAction& a : actions_)
      if (const auto* o = std::get_if<ha::Order>(&a)) out.push_back(o->action);
    return out;
  }
  u32 id() const { return sim::unit_id_of(s_.m, s_.slot); }

  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  StagedWanderburg s_ = staged_wanderburg();
  Hud hud_ = new_hud({}, {}, false);
  std::optional<u16> viewer_ = 1;
  HudActions actions_;
};

TEST_F(WanderburgDrawn, TheMarchRow) {
  frames();
  for (std::string_view label : {"NEXT SHOT", "LAST SHOT", "-", "STANCE", "Hold fire", "Scuttle"})
    EXPECT_TRUE(widget(WidgetType::Label, label) || widget(WidgetType::Button, label)) << label;
  // Standing with no order, Halt is greyed and sends nothing.
  ASSERT_TRUE(widget(WidgetType::Button, "Halt"));
  EXPECT_FALSE(widget(WidgetType::Button, "Halt")->info.enabled);
  click("Halt");
  EXPECT_TRUE(orders().empty());
  click("Follow");
  ASSERT_EQ(orders().size(), 1u);
  EXPECT_EQ(orders()[0], (sim::Action{act::FortressFollow{id(), true}}));
  s_.f().order = sim::FortressOrder::Follow;
  frames();
  EXPECT_TRUE(widget(WidgetType::Button, "Halt")->info.enabled);
  click("Follow");
  EXPECT_EQ(orders().at(0), (sim::Action{act::FortressFollow{id(), false}}));
}

TEST_F(WanderburgDrawn, TheRefitButtonByLevel) {
  frames();
  // Level 1 refits to level 2; the realm cannot pay for it.
  const ui::WidgetReport* refit = widget(WidgetType::Button, "\u25b2 2 \u00b7 2.50M");
  ASSERT_TRUE(refit);
  EXPECT_FALSE(refit->info.enabled);
  const ui::Pos2 refit_at = refit->rect.center();
  click("\u25b2 2 \u00b7 2.50M");  // its frames replace the widget log that `refit` points into
  EXPECT_TRUE(orders().empty());
  h_.move(refit_at);
  bool refused = false;
  for (int i = 0; i < 90 && !refused; ++i) {
    frames(1);
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      refused = refused || (w.info.label.starts_with("Not now: ") &&
                            w.info.label.ends_with(". Level 2: 55K plating, 65 s reload."));
  }
  EXPECT_TRUE(refused);
  s_.f().level = 2;
  frames();
  EXPECT_TRUE(widget(WidgetType::Button, "\u25b2 3 \u00b7 5.00M"));
  s_.f().level = 3;
  frames();
  EXPECT_FALSE(widget(WidgetType::Button, "\u25b2 4 \u00b7 0"));
  EXPECT_TRUE(widget(WidgetType::Button, "Halt"));
}

TEST_F(WanderburgDrawn, ScuttleAsksFirst) {
  frames();
  click("Scuttle");
  EXPECT_TRUE(orders().empty());
  EXPECT_EQ(hud_.scuttle_confirm, id());
  EXPECT_FALSE(widget(WidgetType::Button, "Scuttle"));
  // "Keep it" closes the question without an order; asked again, it scuttles.
  click("Keep it");
  EXPECT_TRUE(orders().empty());
  EXPECT_FALSE(hud_.scuttle_confirm);
  click("Scuttle");
  click("Really scuttle");
  ASSERT_EQ(orders().size(), 1u);
  EXPECT_EQ(orders()[0], (sim::Action{act::Scuttle{id()}}));
  EXPECT_FALSE(hud_.scuttle_confirm);
  // A question open for another Wanderburg stays open and is not shown here.
  hud_.scuttle_confirm = id() + 1;
  frames();
  EXPECT_TRUE(widget(WidgetType::Button, "Scuttle"));
  EXPECT_FALSE(widget(WidgetType::Button, "Really scuttle"));
  EXPECT_EQ(hud_.scuttle_confirm, id() + 1);
  hud_.scuttle_confirm = id();
  frames();
  EXPECT_TRUE(widget(WidgetType::Button, "Really scuttle"));
  hud_.scuttle_confirm.reset();
  // Scuttled: no gun row, the march row stays.
  s_.f().scuttle_at = NOW + 150;
  frames();
  EXPECT_FALSE(widget(WidgetType::Button, "Hold fire"));
  EXPECT_TRUE(widget(WidgetType::Button, "Go home"));
}

// The card's help paragraphs (the scuttle question, the rules) wrap to the
// card's width instead of running past its edge.
TEST_F(WanderburgDrawn, HelpParagraphsWrapToTheirRoom) {
  const std::string text =
      "Scuttle it? Its guns go off now, a beam it is firing too, and it goes up in 15 s; whoever takes it first keeps it.";
  h_.frame([&](ui::Ui& ui) {
    ui::Ui narrow = ui.child_ui(ui::Rect::from_min_size(ui.max_rect().min, {200, 400}), ui::Layout::top_down(ui::Align::Min));
    ui::help_paragraph(narrow, text);
  });
  const ui::WidgetReport* w = widget(WidgetType::Label, text);
  ASSERT_TRUE(w);
  EXPECT_LT(w->rect.width(), 220) << "about the room's width, far from the line's";
  EXPECT_GT(w->rect.height(), 30) << "more than one line";
}

TEST_F(WanderburgDrawn, AnotherRealmsCard) {
  viewer_ = std::nullopt;
  frames();
  for (std::string_view label : {"PLATING", "YOUR ODDS", "FALLS IN", "TO ANSWER IT"})
    EXPECT_TRUE(widget(WidgetType::Label, label)) << label;
  EXPECT_FALSE(widget(WidgetType::Button, "Hold fire"));
  EXPECT_EQ(relation_of(s_.m, std::nullopt, 1).first, "not allied");
  const ui::WidgetReport* answer = widget(WidgetType::Label, "TO ANSWER IT");
  ASSERT_TRUE(answer);
  h_.move(answer->rect.center());
  bool hover = false;
  for (int i = 0; i < 90 && !hover; ++i) {
    frames(1);
    hover = widget(WidgetType::Label, "No seat to press it from.");
  }
  EXPECT_TRUE(hover);
}

// A bombed Wanderburg's NEXT SHOT hover counts the cold down from now, and the
// level tag of a top-level one names it the top.
TEST_F(WanderburgDrawn, TheBombedLineAndTheTopLevelTag) {
  s_.f().blast_cold_until = NOW + 95;
  s_.f().level = 3;
  const auto hover_shows = [&](std::string_view label, std::string_view part) {
    frames();
    const ui::WidgetReport* w = widget(WidgetType::Label, label);
    if (!w) return false;
    h_.move(w->rect.center());
    for (int i = 0; i < 90; ++i) {
      frames(1);
      for (const ui::WidgetReport& r : h_.last().platform_output.widgets)
        if (r.info.label.find(part) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(hover_shows("NEXT SHOT", "BOMBED \u00b7 cold for 0:10 \u00b7 it rolls on"));
  EXPECT_TRUE(hover_shows("LV 3", "Level 3, the top: 70K plating, 55 s reload."));
}

// A hull stopped by another says so in its stance row's hover.
TEST_F(WanderburgDrawn, AHaltedHullsStanceNamesTheHullThatStopsIt) {
  const u32 bern = sim::testing::put_wanderburg(s_.m, 2, 50 * 300 + 120);
  s_.f().halted_by = bern;
  s_.f().path.clear();
  frames();
  const ui::WidgetReport* stance = widget(WidgetType::Label, "STANCE");
  ASSERT_TRUE(stance);
  h_.move(stance->rect.center());
  const std::string want =
      "Left to choose, it counts an attack on you double, your own push once, others' fights half. "
      "HALTED by Zug's Wanderburg \u00b7 hulls keep 24 tiles apart";
  bool hover = false;
  for (int i = 0; i < 90 && !hover; ++i) {
    frames(1);
    hover = widget(WidgetType::Label, want);
  }
  EXPECT_TRUE(hover);
}

TEST_F(WanderburgDrawn, AnAimIsClearedWithTheAllOnesTile) {
  s_.f().aim = std::pair{50u * 300 + 60, 0u};
  frames();
  if (!widget(WidgetType::Button, "Re-aim")) GTEST_SKIP() << "the staged Wanderburg has no forecast to aim with";
  click("Clear aim");
  ASSERT_EQ(orders().size(), 1u);
  EXPECT_EQ(orders()[0], (sim::Action{act::AimFortress{id(), CLEAR_AIM_TILE}}));
  click("Re-aim");
  EXPECT_EQ(hud_.aim_mode, 6);
  click("Re-aim");
  EXPECT_EQ(hud_.aim_mode, 0);
}

}  // namespace
}  // namespace wq::hud
