// The click prompt and its line producers: which line the pointer shows for
// the armed tool and the HUD's aim state, the refusal chip's life and place,
// the culture item's lines, the cable tool, the realm queries and the start
// circles of the spawn phase. Staged on a small match of three realms in a row.
#include <gtest/gtest.h>

#include "wq_hud/help/topics.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/clicks/cable_mode.h"
#include "wq_hud/clicks/click_prompt.h"
#include "wq_hud/clicks/wanderburg_click.h"
#include "wq_hud/feed/why_not.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/marks/start_marks.h"
#include "wq_hud/marks/start_zones.h"
#include "wq_hud/panels/panel_helpers.h"
#include "wq_hud/prompts/aim_lines.h"
#include "wq_hud/prompts/culture_item_prompt.h"
#include "wq_hud/prompts/realm_queries.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/event.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/war/attack.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/tiles.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/testing/ui_raster.h"
#include "wq_ui/widgets/theme.h"
#include "wq_view/start_view.h"
#include "wq_view/view.h"

namespace wq::hud {
namespace {

using sim::UnitKind;
using sim::testing::put_unit;
using sim::testing::put_structure;

constexpr std::string_view DOT = "\u00b7";

u8 mode(AimMode m) { return static_cast<u8>(m); }

class PointerPrompt : public ::testing::Test {
 protected:
  u32 tile(u32 x, u32 y) const { return y * m_.map->width + x; }
  PromptChoice choice() {
    HudInput in;
    in.match = &m_;
    in.local_realm = local_;
    in.selected_unit = selected_;
    in.anim_time = now_;
    return choose_click_prompt(hud_, in);
  }
  std::string line() {
    const PromptChoice c = choice();
    return c.line ? c.line->text : std::string("(none)");
  }
  sim::Match m_ = test_support::three_realms_in_a_row();
  Hud hud_ = new_hud({}, {}, false);
  std::optional<u16> local_ = 1;
  std::optional<u32> selected_;
  f32 now_ = 100;
};

// ---- the dispatcher's order

TEST_F(PointerPrompt, ARefusalShowsFor2Point6SecondsAndFadesOverItsLastHalf) {
  now_ = 0;  // the ages below are then exact
  hud_.aim_mode = mode(AimMode::Landing);
  const std::string landing = "Landing: click a coast, again for another  \u00b7  Esc stops";
  struct Case {
    f32 age;
    bool chip;
    f32 fade;
  };
  const Case cases[] = {{0.0f, true, 1.0f}, {2.1f, true, 1.0f}, {2.59f, true, 0.02f}, {2.6f, false, 0},
                        {-0.1f, false, 0}};
  for (const Case& c : cases) {
    set_refusal_caption(hud_, "no troops", now_ - c.age);
    const PromptChoice p = choice();
    ASSERT_EQ(p.refusal.has_value(), c.chip) << c.age;
    if (c.chip) {
      EXPECT_NEAR(p.refusal->fade, c.fade, 1e-4) << c.age;
      EXPECT_EQ(p.refusal->text, "no troops");
      EXPECT_EQ(p.refusal->explanation, click_refusal_text("no troops").transform([](auto v) { return std::string(v); }));
      EXPECT_FALSE(p.line) << "the chip ends the prompt";
    } else {
      ASSERT_TRUE(p.line) << c.age;
      EXPECT_EQ(p.line->text, landing) << "the ordinary prompt at age " << c.age;
    }
  }
  EXPECT_TRUE(click_refusal_text("no troops")) << "the help has a row for it";
}

// The HUD notice (a culture card's refusal, an order that needs a further
// click) shows on the same chip as a refusal for its 2.6 s; of the two, the one
// said last shows.
TEST_F(PointerPrompt, TheHudNoticeShowsOnTheRefusalChip) {
  now_ = 0;  // the ages below are then exact
  hud_.aim_mode = mode(AimMode::Landing);
  struct Case {
    const char* name;
    std::optional<f32> caption_age, notice_age;
    std::optional<std::string> shown;
  };
  const std::string notice = "the Winged Hussars need one of your attacks on a realm";
  const Case cases[] = {
      {"the notice alone", std::nullopt, 0.5f, notice},
      {"the notice after the caption", 1.0f, 0.5f, notice},
      {"the caption after the notice", 0.5f, 1.0f, "no troops"},
      {"a stale notice leaves the caption", 0.5f, 2.6f, "no troops"},
      {"a stale notice alone shows nothing", std::nullopt, 2.6f, std::nullopt},
      {"a notice set ahead of the clock waits", std::nullopt, -0.2f, std::nullopt},
  };
  for (const Case& c : cases) {
    hud_.refusal_caption.reset();
    hud_.notice.reset();
    if (c.caption_age) set_refusal_caption(hud_, "no troops", now_ - *c.caption_age);
    if (c.notice_age) set_hud_notice(hud_, notice, now_ - *c.notice_age);
    const PromptChoice p = choice();
    EXPECT_EQ(p.refusal ? std::optional(p.refusal->text) : std::nullopt, c.shown) << c.name;
    if (p.refusal) {
      EXPECT_EQ(p.refusal->notice, *c.shown == notice) << c.name;
    }
  }
}

TEST_F(PointerPrompt, SheetsThePauseMenuTheStartGateAndTheAttackBoxHideIt) {
  hud_.aim_mode = mode(AimMode::MoveBunker);
  const std::string bunker = "Move the bunker: click one of your Cities  \u00b7  Esc cancels";
  struct Case {
    const char* what;
    u8 sheet;
    bool pause;
    bool touch;
    bool shown;
  };
  const Case cases[] = {
      {"no sheet", 0, false, false, true},     {"Orbit keeps prompts", 3, false, false, true},
      {"Realms", 1, false, false, false},      {"Research", 2, false, false, false},
      {"Help", 4, false, false, false},        {"pause menu", 0, true, false, false},
      {"touch layout keeps it under Help", 4, false, true, true},
  };
  for (const Case& c : cases) {
    hud_.open_sheet = c.sheet;
    hud_.pause_open = c.pause;
    hud_.touch_scale = c.touch ? std::optional<f32>(1.0f) : std::nullopt;
    EXPECT_EQ(line(), c.shown ? bunker : "(none)") << c.what;
  }
  hud_ = new_hud({}, {}, false);
  hud_.aim_mode = mode(AimMode::MoveBunker);
  hud_.target_preview = TargetPreview{};
  EXPECT_EQ(line(), "(none)") << "the attack's box owns the pointer";
  hud_.target_preview.reset();
  m_.gate = sim::GateState{};
  EXPECT_EQ(line(), "(none)") << "the start gate";
}

TEST_F(PointerPrompt, TheStartPhaseCountsDownAndSaysWhatAClickDoes) {
  m_.spawn_phase = true;
  m_.settings.spawn_phase_ticks = 100;
  m_.players[1].start.reset();
  struct Case {
    const char* what;
    u32 tick;
    std::optional<std::string> hint;
    bool refused;
    bool placed;
    std::string text;
    std::array<u8, 4> colour;
  };
  const Case cases[] = {
      {"0.4 s left reads 0", 96, std::nullopt, false, false, "Click land to start your realm  \u00b7  0s", LINE_AMBER},
      {"0.6 s left reads 1", 94, std::nullopt, false, false, "Click land to start your realm  \u00b7  1s", LINE_AMBER},
      {"past its end reads 0", 120, std::nullopt, false, false, "Click land to start your realm  \u00b7  0s", LINE_AMBER},
      {"12 s left and a hint", 0, "open ground", false, false,
       "Click land to start your realm  \u00b7  open ground  \u00b7  10s", LINE_AMBER},
      {"a refused start", 0, "starting territory would overlap", true, false,
       "starting territory would overlap  \u00b7  10s", LINE_RED},
      {"placed already", 0, std::nullopt, false, true, "Chosen \u00b7 click land again to move  \u00b7  10s", LINE_AMBER},
  };
  for (const Case& c : cases) {
    m_.tick = c.tick;
    hud_.start_hint = c.hint;
    hud_.start_hint_refused = c.refused;
    m_.players[1].start = c.placed ? std::optional<u32>(tile(50, 50)) : std::nullopt;
    const PromptChoice p = choice();
    ASSERT_TRUE(p.line) << c.what;
    EXPECT_EQ(p.line->text, c.text) << c.what;
    EXPECT_EQ(p.line->colour, c.colour) << c.what;
  }
  m_.tick = 0;
  m_.settings.starts = sim::Starts{};
  m_.settings.starts->points = {{50, 50, "Bern"}};
  EXPECT_EQ(line(), "Your start: Bern  \u00b7  10s");
  m_.settings.starts->points[0].name.clear();
  EXPECT_EQ(line(), "Starts are dealt. Every realm begins on a pin.  \u00b7  10s") << "a start without a name";
}

TEST_F(PointerPrompt, BombLinesByTheAimsState) {
  hud_.aim_mode = mode(AimMode::Bomb);
  using S = BombAimState::State;
  struct Case {
    const char* what;
    u8 bomb;
    std::optional<BombAimState> aim;
    u8 confirm;
    std::optional<std::string> note;
    std::string text;
    std::array<u8, 4> colour;
  };
  const BombAimState ready{S::Ready, "", 1'250'000, 40.4, 0, std::nullopt};
  BombAimState mirv = ready;
  mirv.warheads = 8;
  BombAimState allied = ready;
  allied.ally = "Z\u00fcrich";
  const Case cases[] = {
      {"no tile yet", 0, std::nullopt, 255, std::nullopt, "Target for the Atom Bomb  \u00b7  Esc cancels", LINE_LIME},
      {"refused", 1, BombAimState{S::Refused, "not enough gold"}, 255, std::nullopt, "Hydrogen Bomb: not enough gold",
       LINE_RED},
      {"ready", 0, ready, 255, std::nullopt,
       "Atom Bomb \u00b7 1.25M \u00b7 flight 40 tiles \u00b7 Esc cancels \u00b7 2 s to abort", LINE_LIME},
      {"ready with warheads and a note", 2, mirv, 255, "No ready SAM launcher guards the target",
       "MIRV \u00b7 1.25M \u00b7 8 warheads \u00b7 flight 40 tiles \u00b7 No ready SAM launcher guards the target \u00b7 Esc "
       "cancels \u00b7 2 s to abort",
       LINE_LIME},
      {"breaks an alliance", 0, allied, 255, std::nullopt,
       "Atom Bomb \u00b7 1.25M \u00b7 40 tiles \u00b7 BREAKS YOUR ALLIANCE WITH Z\u00dcRICH", LINE_RED},
      {"the second click", 0, ready, 0, std::nullopt, "CLICK AGAIN TO LAUNCH THE ATOM BOMB \u00b7 1.25M \u00b7 Esc cancels",
       LINE_LIME},
      {"the second click breaking an alliance stays red", 0, allied, 0, std::nullopt,
       "CLICK AGAIN TO LAUNCH THE ATOM BOMB \u00b7 1.25M \u00b7 Esc cancels", LINE_RED},
  };
  for (const Case& c : cases) {
    hud_.aim_kind = c.bomb;
    hud_.bomb_aim = c.aim;
    hud_.bomb_confirm = c.confirm;
    hud_.bomb_aim_note = c.note;
    const PromptChoice p = choice();
    ASSERT_TRUE(p.line) << c.what;
    EXPECT_EQ(p.line->text, c.text) << c.what;
    EXPECT_EQ(p.line->colour, c.colour) << c.what;
  }
  // Once the invaders came, a refusal names them.
  m_.settings.outsiders = sim::Outsiders{};
  hud_.bomb_aim = BombAimState{S::Refused, "the neighbours' land is out of reach"};
  EXPECT_EQ(line(), "Atom Bomb: the invaders' land is out of reach");
}

TEST_F(PointerPrompt, TheBuildLineDropsItsShiftTailFromTheFourthUse) {
  hud_.aim_mode = mode(AimMode::Build);
  hud_.aim_kind = static_cast<u8>(UnitKind::City);
  EXPECT_EQ(line(), "Place a City  \u00b7  Esc cancels") << "no tile hovered";
  hud_.build_site = BuildSite{tile(50, 50), std::nullopt, true, 0, 0};
  const std::string price =
      game::format_compact_number(sim::discounted_build_price(m_, 1, UnitKind::City, tile(50, 50), false));
  for (const u32 uses : {0u, 3u, 4u, 9u}) {
    hud_.build_hint_count = uses;
    const std::string tail = uses < 4 ? " \u00b7 Shift places more" : "";
    EXPECT_EQ(line(), fmt::format("City \u00b7 {} \u00b7 2s{}", price, tail)) << uses;
  }
  hud_.aim_kind = static_cast<u8>(UnitKind::Fortress);
  hud_.wanderburg_site_text = "not enough gold";
  EXPECT_EQ(line(), "Place a Wanderburg \u00b7 not enough gold  \u00b7  Esc cancels");
}

TEST_F(PointerPrompt, ToolsAndSelectedUnitsWithTheirFixedLines) {
  const u32 ship = put_unit(m_, 1, UnitKind::Warship, tile(10, 10), sim::UnitData::Warship{});
  const u32 burg = put_unit(m_, 1, UnitKind::Fortress, tile(20, 20), sim::UnitData::Fortress{.health = 40'000});
  const u32 leader = put_unit(m_, 1, UnitKind::Leader, tile(30, 30), sim::UnitData::Leader{});
  struct Case {
    const char* what;
    AimMode aim;
    std::optional<u32> selected;
    bool touch;
    u32 selections;
    std::optional<PointerLine> aim_line;
    std::string text;
  };
  const PointerLine stored{"Bern  \u00b7  Jam for 10 s  \u00b7  Esc cancels", LINE_GREEN};
  const Case cases[] = {
      {"nothing armed", AimMode::NoAim, std::nullopt, false, 0, std::nullopt, "(none)"},
      {"a warship", AimMode::NoAim, ship, false, 0, std::nullopt, "Right-click water to move fleet \u00b7 Esc clears"},
      {"a warship by touch", AimMode::NoAim, ship, true, 0, std::nullopt, "Tap water to move your ships"},
      {"the Wanderburg", AimMode::NoAim, burg, false, 3, std::nullopt,
       "March here \u00b7 5 tiles/s \u00b7 stays on its landmass  \u00b7  Esc lets go"},
      {"the Wanderburg, fourth time", AimMode::NoAim, burg, false, 4, std::nullopt,
       "March here \u00b7 5 tiles/s \u00b7 stays on its landmass"},
      {"the leader", AimMode::NoAim, leader, false, 0, std::nullopt,
       "Walk him: click your land  \u00b7  click the bunker to go in  \u00b7  Esc lets go"},
      {"warship purchase", AimMode::BuyWarship, std::nullopt, false, 0, std::nullopt,
       "Click near one of your ports  \u00b7  Shift buys more  \u00b7  Esc cancels"},
      {"jam", AimMode::Jam, std::nullopt, false, 0, std::nullopt, "Choose a realm to jam  \u00b7  Esc cancels"},
      {"jam with its aim's line", AimMode::Jam, std::nullopt, false, 0, stored, stored.text},
      {"laser", AimMode::Laser, std::nullopt, false, 0, std::nullopt, "Aim the laser here  \u00b7  Esc cancels"},
      {"Wanderburg aim", AimMode::AimWanderburg, std::nullopt, false, 0, std::nullopt,
       "Aim the Wanderburg  \u00b7  Esc cancels"},
      {"cable", AimMode::Cable, std::nullopt, false, 0, std::nullopt, "Cable: choose the partner post \u00b7 Esc cancels"},
      {"airlift (its line comes with its aim)", AimMode::Airlift, std::nullopt, false, 0, std::nullopt, "(none)"},
  };
  for (const Case& c : cases) {
    hud_.aim_mode = mode(c.aim);
    selected_ = c.selected;
    hud_.touch_scale = c.touch ? std::optional<f32>(1.0f) : std::nullopt;
    hud_.march_hint_count = c.selections;
    hud_.aim_line = c.aim_line;
    EXPECT_EQ(line(), c.text) << c.what;
  }
  hud_.aim_mode = mode(AimMode::Landing);
  hud_.aim_refusal = "no shared border; use a landing boat";
  ASSERT_TRUE(choice().line);
  EXPECT_EQ(choice().line->colour, LINE_RED) << "the armed attack's refusal comes first";
  EXPECT_TRUE(choice().aim_refusal);
}

TEST(RefusalChip, StandsBesideThePointerAndInsideTheScreen) {
  const ui::Rect screen{{0, 0}, {800, 600}};
  struct Case {
    const char* what;
    ui::Pos2 anchor;
    bool mark;
    ui::Rect rect;
  };
  const Case cases[] = {
      {"beside the pointer", {100, 100}, false, {{118, 120}, {242, 156}}},
      {"with the mark", {100, 100}, true, {{118, 120}, {262, 156}}},
      {"at the right edge", {750, 100}, false, {{668, 120}, {792, 156}}},
      {"at the bottom it stands above", {100, 560}, false, {{118, 510}, {242, 546}}},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal_chip_rect(c.anchor, {100, 20}, c.mark, screen), c.rect) << c.what;
}

// ---- the line producers

TEST_F(PointerPrompt, TheSiloCountdownNamesTheBombThatLeavesFirst) {
  auto nuke = [&](sim::NukeKind kind, u32 launch_at, u16 owner = 1) {
    sim::UnitData::Nuke n;
    n.kind = kind;
    n.launch_at = launch_at;
    return put_unit(m_, owner, UnitKind::Nuke, tile(5, 5), n);
  };
  m_.tick = 500;
  EXPECT_FALSE(silo_countdown_line(m_, 1));
  nuke(sim::NukeKind::Atom, 500);                    // leaving now: not counted
  nuke(sim::NukeKind::Warhead, 501);                 // a MIRV's warhead never is
  nuke(sim::NukeKind::Atom, 505, 2);                 // another realm's
  EXPECT_FALSE(silo_countdown_line(m_, 1));
  nuke(sim::NukeKind::Atom, 535);
  nuke(sim::NukeKind::Hydrogen, 512);
  const std::optional<PointerLine> l = silo_countdown_line(m_, 1);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->text, "Hydrogen Bomb on its silo \u00b7 flies in 1.2 s \u00b7 Esc aborts");
  EXPECT_EQ(l->colour, LINE_RED);
}

TEST_F(PointerPrompt, TheWanderburgsStateLineByViewerAndGun) {
  sim::UnitData::Fortress f{.health = 40'000};
  const u32 slot = put_unit(m_, 1, UnitKind::Fortress, tile(50, 50), f);
  m_.tick = 1000;
  const std::optional<PointerLine> theirs = wanderburg_status_line(m_, true, 2, slot);
  ASSERT_TRUE(theirs);
  EXPECT_TRUE(theirs->text.starts_with("their Wanderburg ")) << theirs->text;
  EXPECT_TRUE(theirs->text.ends_with(" \u00b7 gun ready")) << theirs->text;
  const std::optional<PointerLine> seen = wanderburg_status_line(m_, false, 0, slot);
  ASSERT_TRUE(seen);
  EXPECT_TRUE(seen->text.starts_with(m_.players[1].name + "'s Wanderburg ")) << seen->text;
  EXPECT_EQ(seen->colour, LINE_AMBER) << "never green without a realm";
  struct Case {
    const char* what;
    u32 next_shot;
    std::optional<u32> scuttle;
    u16 doomed_by;
    std::string end;
  };
  const Case cases[] = {
      {"reloading, rounded up", 1061, std::nullopt, 0, "reloading 0:07"},
      {"scuttled by its owner", 1061, 1050, 0, "scuttled, goes up in 0:05"},
      {"set on fire by a besieger", 1061, 1050, 2, "on fire, goes up in 0:05"},
  };
  for (const Case& c : cases) {
    auto& fort = *m_.units[slot].data.get_if<sim::UnitData::Fortress>();
    fort.next_shot = c.next_shot;
    fort.scuttle_at = c.scuttle;
    fort.claim.doomed_by = c.doomed_by;
    const std::optional<PointerLine> l = wanderburg_status_line(m_, true, 1, slot);
    ASSERT_TRUE(l) << c.what;
    EXPECT_TRUE(l->text.ends_with(" \u00b7 " + c.end)) << c.what << ": " << l->text;
  }
  EXPECT_FALSE(wanderburg_status_line(m_, true, 1, slot + 1)) << "no Wanderburg in the slot";
}

// A selected Wanderburg of another realm is followed: the prompt shows its
// state line. The player's own keeps its march prompt; other units follow none.
TEST_F(PointerPrompt, ASelectedForeignWanderburgIsFollowed) {
  const u32 theirs = put_unit(m_, 2, UnitKind::Fortress, tile(150, 50), sim::UnitData::Fortress{.health = 40'000});
  const u32 ours = put_unit(m_, 1, UnitKind::Fortress, tile(50, 50), sim::UnitData::Fortress{.health = 40'000});
  const u32 city = put_structure(m_, 2, UnitKind::City, tile(160, 60));
  m_.tick = 1000;
  struct Case {
    const char* what;
    std::optional<u32> selected;
    std::optional<u32> followed;
    std::string line_start;
  };
  const Case cases[] = {
      {"another realm's Wanderburg", theirs, theirs, "their Wanderburg "},
      {"the player's own", ours, std::nullopt, "March here"},
      {"another realm's city", city, std::nullopt, ""},
      {"nothing selected", std::nullopt, std::nullopt, ""},
  };
  ui::testing::Harness h{ui::Vec2{1280, 720}};
  for (const Case& c : cases) {
    selected_ = c.selected;
    h.frame_ctx([&](ui::Context& ctx) {
      HudInput in;
      in.match = &m_;
      in.local_realm = local_;
      in.selected_unit = selected_;
      in.anim_time = now_;
      run_hud(ctx, hud_, in);
    });
    EXPECT_EQ(hud_.followed_wanderburg, c.followed) << c.what;
    if (!c.line_start.empty()) EXPECT_TRUE(line().starts_with(c.line_start)) << c.what << ": " << line();
    else EXPECT_FALSE(line().starts_with("their Wanderburg")) << c.what << ": " << line();
  }
}

TEST(WanderburgStateSuffix, PressureMendingAndQuiet) {
  struct Case {
    const char* what;
    i32 code;
    f64 health, full, rate, lean;
    const char* suffix;
  };
  const Case cases[] = {
      {"pressed, holding", 3, 500, 1000, 0, 0.375, " \u00b7 pressing at 0.38"},
      {"pressed, falls in 10 s: the time alone", 3, 500, 1000, -5, 0.375, " \u00b7 pressing at 0.38 \u00b7 falls in 0:10"},
      {"pressed, too slow to tell", 3, 500, 1000, -0.05, 0.375, " \u00b7 pressing at 0.38 \u00b7 barely pressed"},
      {"mending at rate 0: no suffix", 4, 500, 1000, 0, 0, ""},
      {"mending 500 at 5 a tick", 4, 500, 1000, 5, 0, " \u00b7 mending, full in 0:10"},
      {"a mend of 0.04 ticks shows a tick at least", 4, 999.96, 1000, 1, 0, " \u00b7 mending, full in 0:01"},
      {"set on fire or not yet started", 7, 500, 1000, 0, 0, ""},
      {"quiet", 0, 1000, 1000, 0, 0, " \u00b7 nothing presses it"},
  };
  for (const Case& c : cases) {
    sim::WanderburgCard st;
    st.state = c.code;
    st.health = c.health;
    st.full = c.full;
    st.rate = c.rate;
    st.pressure = c.lean;
    EXPECT_EQ(wanderburg_state_suffix(st), c.suffix) << c.what;
  }
}

TEST_F(PointerPrompt, TheBuildLineByRealmSiteAndRules) {
  const u32 site = tile(40, 40);
  const std::string city_price = game::format_compact_number(sim::discounted_build_price(m_, 1, UnitKind::City, site, false));
  const u32 lab = put_structure(m_, 1, UnitKind::Laboratory, tile(60, 60), 2);
  const std::string lab_price = game::format_compact_number(sim::upgrade_price(m_, 1, lab));
  struct Case {
    const char* what;
    std::optional<u16> realm;
    UnitKind kind;
    Placing placing;
    bool instant;
    std::string text;
    std::array<u8, 4> colour;
  };
  const Case cases[] = {
      {"no local realm", std::nullopt, UnitKind::City, {std::nullopt, site, true}, false,
       "Place a City  \u00b7  Esc cancels", LINE_AMBER},
      {"a new City", 1, UnitKind::City, {std::nullopt, site, true}, false,
       fmt::format("City \u00b7 {} \u00b7 2s \u00b7 Shift places more", city_price), LINE_AMBER},
      {"not placeable", 1, UnitKind::City, {std::nullopt, site, false}, false, fmt::format("City \u00b7 {} \u00b7 2s", city_price),
       LINE_RED},
      {"instant builds", 1, UnitKind::City, {std::nullopt, site, true}, true,
       fmt::format("City \u00b7 {} \u00b7 Shift places more", city_price), LINE_AMBER},
      {"an upgrade", 1, UnitKind::Laboratory, {lab, tile(60, 60), true}, false,
       fmt::format("Upgrade Laboratory to level 3 \u00b7 {} \u00b7 20s", lab_price), LINE_AMBER},
      {"an instant upgrade", 1, UnitKind::Laboratory, {lab, tile(60, 60), true}, true,
       fmt::format("Upgrade Laboratory to level 3 \u00b7 {}", lab_price), LINE_AMBER},
  };
  for (const Case& c : cases) {
    m_.settings.instant_build = c.instant;
    const PointerLine l = build_prompt_line(m_, c.realm, c.kind, c.placing);
    EXPECT_EQ(l.text, c.text) << c.what;
    EXPECT_EQ(l.colour, c.colour) << c.what;
  }
}

// ---- realm queries

TEST_F(PointerPrompt, WaitsUntilAPriceIsAffordable) {
  m_.players[1].gold = 1000;
  const f64 income = sim::gold_income(m_, 1).first;
  ASSERT_GT(income, 0) << "the staged realm earns";
  struct Case {
    const char* what;
    f64 price;
    bool infinite;
    std::optional<u32> wait;
  };
  const Case cases[] = {
      {"gold equal to the price", 1000, false, std::nullopt},
      {"infinite gold", 1e12, true, std::nullopt},
      {"a wait of 0.2 s reads 1", 1000 + income * 2, false, 1u},
      {"past the u32 range", 1000 + income * 10 * 1e12, false, std::numeric_limits<u32>::max()},
  };
  for (const Case& c : cases) {
    m_.settings.infinite_gold = c.infinite;
    EXPECT_EQ(afford_wait_seconds(m_, 1, c.price), c.wait) << c.what;
    std::string text = "x";
    afford_wait_suffix(m_, 1, c.price, text);
    EXPECT_EQ(text, c.wait ? fmt::format("x \u00b7 in {}s", *c.wait) : "x") << c.what;
  }
  m_.settings.infinite_gold = false;
  m_.players[1].last_stand_at = m_.tick;
  EXPECT_FALSE(afford_wait_seconds(m_, 1, 1e9)) << "while the Last Stand price runs";
}

TEST_F(PointerPrompt, TradeShipsBordersCoalitionsAndPlanes) {
  sim::UnitData::TradeShip ship;
  ship.held_until = m_.tick + 61;
  ship.dest_owner = 2;
  EXPECT_EQ(trade_ship_lines(m_, sim::UnitData{ship}),
            (std::vector<std::string>{"Stopped by a warning shot \u00b7 0:07", "Bound for " + m_.players[2].name}));
  EXPECT_TRUE(trade_ship_lines(m_, sim::UnitData{sim::UnitData::Warship{}}).empty());

  EXPECT_EQ(distance_to_realm_border(m_, 1, tile(10, 10)), 0.0) << "its own tile";
  EXPECT_DOUBLE_EQ(distance_to_realm_border(m_, 1, tile(150, 50)), 51.0);
  sim::Match empty = sim::testing::arms_match(20, 10, 2);
  EXPECT_EQ(distance_to_realm_border(empty, 1, 5), std::numeric_limits<f64>::infinity()) << "no border tiles";
  sim::Match owned = empty;
  owned.tile_owner[5] = 1;
  EXPECT_EQ(distance_to_realm_border(owned, 1, 5), 0.0) << "its own tile, border or none";

  // Realm 3 leads; 2 and its ally 1 stand against it.
  sim::testing::claim_rect(m_, 3, 0, 0, 99, 49);
  ASSERT_EQ(sim::standings_realm_view(m_).front(), 3);
  sim::testing::embargo(m_, 2, 3);
  sim::testing::embargo(m_, 1, 3);
  sim::testing::ally(m_, 2, 1);
  EXPECT_EQ(hegemon_coalition(m_, 2, 2), (Coalition{3, {2, 2, 1}})) << "a == b";
  EXPECT_FALSE(hegemon_coalition(m_, 3, 2)) << "the leader itself";

  EXPECT_EQ(air_strength_by_realm(empty), std::vector<u32>(empty.players.size(), 0));
  const u32 port = put_structure(m_, 2, UnitKind::Airport, tile(150, 10));
  m_.air->airport_hangars[m_.units[port].tile].stock = 7;
  put_unit(m_, 2, UnitKind::Fighter, tile(150, 12), sim::UnitData::Fighter{.planes = 5});
  EXPECT_EQ(air_strength_by_realm(m_)[2], 12u) << "the hangar and the wing";
  const u32 lost = put_unit(m_, 2, UnitKind::Fighter, tile(150, 14), sim::UnitData::Fighter{.planes = 9});
  m_.units[lost].alive = false;
  EXPECT_EQ(air_strength_by_realm(m_)[2], 12u) << "a wing shot down counts no more";
}

TEST_F(PointerPrompt, AClickWithAPickedWanderburgMarchesOrIsRefused) {
  const u32 burg = put_unit(m_, 1, UnitKind::Fortress, tile(90, 50), sim::UnitData::Fortress{.health = 40'000});
  std::optional<u32> picked;
  EXPECT_TRUE(std::holds_alternative<std::monostate>(wanderburg_click_order(m_, 1, picked, tile(20, 50))));
  picked = burg;
  EXPECT_EQ(std::get<std::string>(wanderburg_click_order(m_, 1, picked, tile(90, 50))), "it is already there");
  EXPECT_EQ(picked, burg) << "a refusal keeps it picked";
  EXPECT_EQ(std::get<sim::Action>(wanderburg_click_order(m_, 1, picked, tile(20, 50))),
            (sim::Action{sim::actions::MoveFortress{burg, tile(20, 50)}}));
  EXPECT_FALSE(picked) << "an order lets it go";
  // Enemy land in its ring is a spearhead (or the spearhead's refusal); it is
  // never a march there.
  picked = burg;
  const WanderburgClick at_enemy = wanderburg_click_order(m_, 1, picked, tile(105, 50));
  if (const auto* order = std::get_if<sim::Action>(&at_enemy)) {
    EXPECT_EQ(*order, (sim::Action{sim::actions::Spearhead{burg, tile(105, 50)}}));
    EXPECT_FALSE(picked);
  } else {
    ASSERT_TRUE(std::holds_alternative<std::string>(at_enemy));
    EXPECT_EQ(picked, burg);
  }
  // A running refit holds it from marching, not from the spearhead's own check;
  // on its yard the click is a march's.
  auto& hull = *m_.units[burg].data.get_if<sim::UnitData::Fortress>();
  hull.refit_until = m_.tick + 300;
  picked = burg;
  const sim::SpearheadCheck refit = sim::spearhead_refusal_for(m_, 1, burg, tile(105, 50));
  const WanderburgClick refitting = wanderburg_click_order(m_, 1, picked, tile(105, 50));
  if (refit.refusal) {
    EXPECT_EQ(std::get<std::string>(refitting), std::string(*refit.refusal));
  } else {
    EXPECT_EQ(std::get<sim::Action>(refitting), (sim::Action{sim::actions::Spearhead{burg, tile(105, 50)}}));
  }
  hull.refit_until = 0;
  hull.ready_at = m_.tick + 300;
  picked = burg;
  const WanderburgClick yard = wanderburg_click_order(m_, 1, picked, tile(105, 50));
  if (const auto* order = std::get_if<sim::Action>(&yard)) {
    EXPECT_FALSE(order->get_if<sim::actions::Spearhead>()) << "no spearhead from its yard";
  }
}

// ---- the culture item

TEST(CultureItemPrompt, LinesByItemAimAndLayout) {
  struct Case {
    const char* what;
    u8 item, target;
    std::optional<ItemAimView> aim;
    bool phone;
    std::string text;
    bool red;
  };
  const Case cases[] = {
      {"Dates and Milk", 0, 0, std::nullopt, false,
       "Dates and Milk: drop it on your land, or press I again  \u00b7  Esc puts it back", false},
      {"Winged Hussars", 1, 1, std::nullopt, false,
       "Winged Hussars: drop it on one of your attacks, or click its row on the war board  \u00b7  Esc puts it back", false},
      {"R\u00e9duit", 2, 4, std::nullopt, false, "R\u00e9duit: drop it on your land \u00b7 Esc puts it back", false},
      {"Trojan Horse", 3, 3, std::nullopt, false,
       "Trojan Horse: enemy coast within 200 tiles by sea of your ports \u00b7 15% land after 20 s \u00b7 Esc puts it back",
       false},
      {"Freedom Delivery", 4, 3, std::nullopt, false,
       "Freedom Delivery: drop it on enemy land within 150 tiles of an airport with 10 fighters  \u00b7  bombers hit 10 s later"
       "  \u00b7  Esc puts it back",
       false},
      {"parade, no tile yet, even if short", 5, 2, std::nullopt, false,
       "Military Parade: drop it on the target  \u00b7  two atom bombs fly from the lit silo in 30 s  \u00b7  Esc puts it back",
       false},
      {"parade near its silo", 5, 2, ItemAimView{"a click chooses this silo", false, false}, false,
       "Military Parade: drop it on the target  \u00b7  two atom bombs fly from the lit silo in 30 s  \u00b7  Esc puts it back",
       false},
      {"parade from a short silo", 5, 2, ItemAimView{std::nullopt, true, true}, false,
       "Military Parade: drop it on the target  \u00b7  this silo is short of warheads for two bombs  \u00b7  Esc puts it back",
       false},
      {"delivery refused", 4, 3, ItemAimView{"that is your own land", false, false}, false,
       "Freedom Delivery: not here, that is your own land  \u00b7  Esc puts it back", true},
      {"horse on the phone", 3, 3, std::nullopt, true, "Sea \u2264200 \u00b7 15% \u00b7 20 s", false},
      {"horse refused on the phone", 3, 3, ItemAimView{"no port within reach by sea", false, false}, true,
       "No port in sea reach", true},
  };
  for (const Case& c : cases) {
    const PointerLine l = culture_item_prompt({ArmedItem{c.item, c.target, {200, 40, 40}}, c.aim, c.phone});
    EXPECT_EQ(l.text, c.text) << c.what;
    if (c.red)
      EXPECT_EQ(l.colour, LINE_RED) << c.what;
    else
      EXPECT_EQ(l.colour, (std::array<u8, 4>{218, 109, 109, 255})) << c.what << ": the card's colour towards white";
  }
  const PointerLine none = culture_item_prompt({});
  EXPECT_EQ(none.text, "Item: nothing to play  \u00b7  Esc puts it back");
  EXPECT_EQ(none.colour, LINE_AMBER);
}

// The armed item's line follows the realm's item state: with cultures off or
// the realm eliminated there is nothing to play.
TEST_F(PointerPrompt, TheArmedItemHasNothingToPlayWithoutItsState) {
  m_.settings.cultures = true;
  sim::set_realm_culture(m_, 1, sim::Culture::Egypt);
  hud_.aim_mode = mode(AimMode::CultureItem);
  const std::string nothing = "Item: nothing to play  \u00b7  Esc puts it back";
  EXPECT_EQ(line(), "Dates and Milk: drop it on your land, or press I again  \u00b7  Esc puts it back");
  m_.players[1].seated = true;
  m_.players[1].alive = false;
  EXPECT_EQ(line(), nothing) << "an eliminated realm";
  m_.players[1].alive = true;
  m_.settings.cultures = false;
  EXPECT_EQ(line(), nothing) << "cultures off";
}

// ---- the cable tool

class CableTool : public PointerPrompt {
 protected:
  void SetUp() override {
    anchor_ = post(5, 50);
    sim::testing::fit(m_, anchor_, sim::PickKind::Seilbahn);
  }
  u32 post(u32 x, u32 y, u16 owner = 1) { return put_structure(m_, owner, UnitKind::DefensePost, tile(x, y)); }
  u32 anchor_tile() const { return m_.units[anchor_].tile; }
  view::WorldMarks marks_;
  u32 anchor_ = 0;
};

TEST_F(CableTool, TheButtonsToggleArmsMovesAndLetsGo) {
  EXPECT_FALSE(toggle_cable_anchor(hud_, m_, anchor_tile()));
  EXPECT_EQ(hud_.aim_mode, mode(AimMode::Cable));
  EXPECT_EQ(hud_.cable_anchor_unit, anchor_);
  const u32 other = post(60, 50);
  EXPECT_TRUE(toggle_cable_anchor(hud_, m_, m_.units[other].tile)) << "the other post has no Seilbahn";
  EXPECT_EQ(hud_.cable_anchor, m_.units[other].tile) << "the anchor moves";
  EXPECT_TRUE(hud_.cable_needs_pick);
  toggle_cable_anchor(hud_, m_, m_.units[other].tile);
  EXPECT_EQ(hud_.aim_mode, mode(AimMode::NoAim)) << "pressed twice on one post";
  EXPECT_FALSE(hud_.cable_anchor);
}

TEST_F(CableTool, PartnersByDistanceAndTheirPromptLines) {
  toggle_cable_anchor(hud_, m_, anchor_tile());
  struct Case {
    const char* what;
    u32 x;
    std::optional<std::string> refusal;
    std::string prompt;
  };
  const Case cases[] = {
      {"17 tiles", 22, "posts are too close for a cable", "Cable: posts are too close for a cable \u00b7 Esc cancels"},
      {"18 tiles", 23, std::nullopt, "Cable ready: confirm the partner"},
      {"90 tiles", 95, std::nullopt, "Cable ready: confirm the partner"},
      {"91 tiles", 96, "post is beyond the cable's reach", "Cable: post is beyond the cable's reach \u00b7 Esc cancels"},
  };
  for (const Case& c : cases) {
    const u32 partner = post(c.x, 50);
    sim::testing::fit(m_, partner, sim::PickKind::Seilbahn);
    cable_mode_upkeep(marks_, hud_, m_, 1, m_.units[partner].tile);
    EXPECT_EQ(hud_.cable_preview.refusal, c.refusal) << c.what;
    EXPECT_EQ(cable_prompt_line(hud_, false).text, c.prompt) << c.what;
    ASSERT_TRUE(marks_.cable_ring) << c.what;
    EXPECT_EQ(marks_.cable_ring->radius, CABLE_REACH);
    EXPECT_EQ(marks_.cable_ring->colour[1], c.refusal ? 0.3608f : 0.8902f) << c.what;
    ASSERT_EQ(marks_.cable_lines.size(), 1u) << c.what;
  }
  const u32 bare = post(60, 50);
  cable_mode_upkeep(marks_, hud_, m_, 1, m_.units[bare].tile);
  EXPECT_EQ(hud_.cable_preview.refusal, "choose a post of yours with a live path") << "a partner needs its path";
  const u32 foreign = post(150, 50, 2);
  sim::testing::fit(m_, foreign, sim::PickKind::Seilbahn);
  cable_mode_upkeep(marks_, hud_, m_, 1, m_.units[foreign].tile);
  EXPECT_EQ(hud_.cable_preview.refusal, "choose your post or a teammate's");
  cable_mode_upkeep(marks_, hud_, m_, 1, std::nullopt);
  EXPECT_EQ(cable_prompt_line(hud_, false).text, "Cable: choose the partner post \u00b7 Esc cancels");
  EXPECT_EQ(cable_prompt_line(hud_, true).text, "Cable: tap partner post \u00b7 Cancel stops");
  EXPECT_TRUE(marks_.cable_lines.empty()) << "no partner, no line";
}

TEST_F(CableTool, ASecondClickOrdersOrIsRefusedAndATrenchedPairIsTold) {
  const u32 near = post(15, 50);
  const u32 far = post(35, 50);
  sim::testing::fit(m_, near, sim::PickKind::Seilbahn);
  sim::testing::fit(m_, far, sim::PickKind::Seilbahn);
  EXPECT_EQ(std::get<std::string>(cable_partner_order(hud_, m_, 1, m_.units[far].tile)), CHOOSE_ANCHOR_FIRST);
  toggle_cable_anchor(hud_, m_, anchor_tile());
  const CableClick refused = cable_partner_order(hud_, m_, 1, m_.units[near].tile);
  EXPECT_EQ(std::get<std::string>(refused), "posts are too close for a cable");
  EXPECT_EQ(hud_.aim_mode, mode(AimMode::Cable)) << "a refused partner keeps the tool";
  sim::PostLink t;
  t.a = std::min(anchor_tile(), m_.units[far].tile);
  t.b = std::max(anchor_tile(), m_.units[far].tile);
  m_.trenches.push_back(t);
  cable_mode_upkeep(marks_, hud_, m_, 1, m_.units[far].tile);
  const PointerLine told = cable_prompt_line(hud_, false);
  EXPECT_EQ(told.text, "Already trenched: the cable adds nothing");
  EXPECT_EQ(told.colour, LINE_PALE);
  const CableClick sent = cable_partner_order(hud_, m_, 1, m_.units[far].tile);
  EXPECT_EQ(std::get<sim::Action>(sent), (sim::Action{sim::actions::AimCable{anchor_tile(), m_.units[far].tile}}));
  EXPECT_EQ(hud_.aim_mode, mode(AimMode::NoAim));
}

TEST_F(CableTool, TheModeEndsWhenTheAnchorPostGoesAndWaitsForAMissingPath) {
  const u32 bare = post(60, 20);
  toggle_cable_anchor(hud_, m_, m_.units[bare].tile);
  const u32 partner = post(90, 20);
  cable_mode_upkeep(marks_, hud_, m_, 1, m_.units[partner].tile);
  EXPECT_EQ(hud_.aim_mode, mode(AimMode::Cable)) << "armed while the path is still to come";
  EXPECT_NE(cable_prompt_line(hud_, false).text.find("needs Seilbahn"), std::string::npos) << cable_prompt_line(hud_, false).text;
  toggle_cable_anchor(hud_, m_, anchor_tile());
  cable_mode_upkeep(marks_, hud_, m_, 1, std::nullopt);
  ASSERT_TRUE(marks_.cable_ring);
  m_.units[anchor_].alive = false;
  cable_mode_upkeep(marks_, hud_, m_, 1, std::nullopt);
  EXPECT_EQ(hud_.aim_mode, mode(AimMode::NoAim)) << "the anchor post is gone";
  EXPECT_FALSE(marks_.cable_ring);
}

TEST_F(CableTool, TheAimCableButtonArmsThePostAndWaitsOutTheTarp) {
  ui::testing::Harness h{ui::Vec2{400, 300}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  std::optional<u32> selected = anchor_;
  auto draw = [&] { h.frame([&](ui::Ui& ui) { cable_button(ui, hud_, m_, selected); }); };
  draw();
  draw();
  const ui::WidgetReport* button = h.report(ui::WidgetType::Button, "Aim cable");
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->info.enabled);
  const ui::Pos2 at = button->rect.center();
  h.move(at);
  draw();
  h.press(at);
  draw();
  h.release(at);
  draw();
  EXPECT_EQ(hud_.aim_mode, mode(AimMode::Cable));
  EXPECT_EQ(hud_.cable_anchor, anchor_tile());
  m_.picks[anchor_tile()].active_at = m_.tick + 50;  // bought this tick: under its tarp
  draw();
  ASSERT_TRUE(h.report(ui::WidgetType::Button, "Aim cable"));
  EXPECT_FALSE(h.report(ui::WidgetType::Button, "Aim cable")->info.enabled);
  // Ready again, but the post changed hands in the last tick: still under its tarp.
  m_.picks[anchor_tile()].active_at = m_.tick;
  m_.events.push_back(sim::events::UnitCaptured{.kind = UnitKind::DefensePost, .from = 2, .to = 1, .tile = anchor_tile()});
  draw();
  EXPECT_FALSE(h.report(ui::WidgetType::Button, "Aim cable")->info.enabled);
  m_.events.clear();
  draw();
  EXPECT_TRUE(h.report(ui::WidgetType::Button, "Aim cable")->info.enabled);
  selected = put_structure(m_, 1, UnitKind::DefensePost, tile(70, 70));
  draw();
  EXPECT_FALSE(h.report(ui::WidgetType::Button, "Aim cable")) << "a post without the Seilbahn has no button";
}

// A capture event on the anchor's tile in the last tick ends the mode, even
// when the post is the player's again.
TEST_F(CableTool, TheModeEndsWhenTheAnchorChangedHandsInTheLastTick) {
  toggle_cable_anchor(hud_, m_, anchor_tile());
  cable_mode_upkeep(marks_, hud_, m_, 1, std::nullopt);
  ASSERT_TRUE(marks_.cable_ring);
  m_.events.push_back(sim::events::UnitCaptured{.kind = UnitKind::DefensePost, .from = 2, .to = 1, .tile = anchor_tile()});
  cable_mode_upkeep(marks_, hud_, m_, 1, std::nullopt);
  EXPECT_EQ(hud_.aim_mode, mode(AimMode::NoAim));
  EXPECT_FALSE(hud_.cable_anchor);
  EXPECT_FALSE(marks_.cable_ring);
}

// On the phone the post picked for a cable stays selected and its card
// narrows to leave the map to the aim.
TEST_F(CableTool, OnThePhoneThePickedPostsCardNarrows) {
  ui::testing::Harness h{ui::Vec2{400, 300}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  hud_.layout_class = 2;
  auto draw = [&] { h.frame([&](ui::Ui& ui) { cable_button(ui, hud_, m_, anchor_); }); };
  draw();
  draw();
  const ui::WidgetReport* button = h.report(ui::WidgetType::Button, "Aim cable");
  ASSERT_TRUE(button);
  const ui::Pos2 at = button->rect.center();
  h.move(at);
  draw();
  h.press(at);
  draw();
  h.release(at);
  draw();
  EXPECT_EQ(hud_.aim_mode, mode(AimMode::Cable));
  EXPECT_EQ(hud_.narrow_card, anchor_);
  EXPECT_EQ(hud_.phone_selected_unit, sim::unit_id_of(m_, anchor_));
}

// With the heritage layer switched off the match has no cables: the post's
// button is gone and an armed tool lets go, its ring hidden.
TEST_F(CableTool, TheMatchsCablesOffSwitchHidesTheButtonAndEndsTheMode) {
  toggle_cable_anchor(hud_, m_, anchor_tile());
  cable_mode_upkeep(marks_, hud_, m_, 1, std::nullopt);
  ASSERT_TRUE(marks_.cable_ring);
  m_.settings.part3_off.heritage = true;
  cable_mode_upkeep(marks_, hud_, m_, 1, std::nullopt);
  EXPECT_EQ(hud_.aim_mode, mode(AimMode::NoAim));
  EXPECT_FALSE(marks_.cable_ring);
  ui::testing::Harness h{ui::Vec2{400, 300}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  h.frame([&](ui::Ui& ui) { cable_button(ui, hud_, m_, anchor_); });
  EXPECT_FALSE(h.report(ui::WidgetType::Button, "Aim cable"));
}

// ---- the start circles

class StartCircles : public ::testing::Test {
 protected:
  void SetUp() override {
    m_.settings.starts = sim::Starts{};
    m_.players[1].kind = sim::RealmKind::Player;
    m_.players[2].kind = sim::RealmKind::Nation;
    m_.players[3].kind = sim::RealmKind::Nation;
  }
  view::StartView build(u16 local = 1) {
    const view::StartProjection on_screen = [](f32 x, f32 z) -> std::optional<view::ScreenPoint> {
      if (x < 0 || z < 0 || x > 120 || z > 100) return std::nullopt;
      return view::ScreenPoint{x * 5, z * 5};
    };
    return view::build_start_view(m_, true, local, on_screen, false, std::nullopt);
  }
  std::vector<std::string> labels(const view::StartView& v) {
    std::vector<std::string> out;
    for (const ZonePaint& p : start_zone_paints(v, 1)) out.push_back(p.label);
    return out;
  }
  sim::Match m_ = test_support::three_realms_in_a_row();
};

TEST_F(StartCircles, LabelsByTeamAndSideAndOnlyWholeCircles) {
  m_.players[1].in_team = true;
  m_.players[1].team = 1;
  m_.settings.starts->zones = {{20, 20, 8, 0}, {60, 20, 8, 1}, {90, 50, 8, 5}, {20, 60, 8, std::nullopt},
                               {115, 50, 8, 2}};
  view::StartView v = build();
  v.fade = 1;
  EXPECT_EQ(labels(v), (std::vector<std::string>{"Red", "Blue \u00b7 YOU", "Purple", "HOME"}))
      << "the circle across the screen's edge is left out";
  EXPECT_EQ(v.zones[1].colour, (std::array<u8, 4>{62, 130, 247, 255}));
  EXPECT_EQ(v.zones[0].anchor.second, v.zones[0].outline[48].second) << "the label stands at the top";

  m_.settings.vs_ai = true;
  m_.settings.starts->zones = {{20, 20, 8, 0}, {60, 20, 8, 1}};
  v = build();
  v.fade = 1;
  EXPECT_EQ(labels(v), (std::vector<std::string>{"You", "AI"})) << "one human";
  m_.players[2].kind = sim::RealmKind::Player;
  v = build();
  v.fade = 1;
  EXPECT_EQ(labels(v), (std::vector<std::string>{"Humans", "AI"})) << "two humans";
  m_.players[1].team = 0;
  v = build();
  v.fade = 1;
  EXPECT_EQ(labels(v), (std::vector<std::string>{"Humans", "AI"})) << "the human side is not marked as one's own";
  EXPECT_FALSE(v.zones[0].own);
}

TEST_F(StartCircles, OwnCirclesAreDashedAndAllFadeTogether) {
  m_.settings.starts->zones = {{20, 20, 8, std::nullopt}, {60, 20, 8, 3}};
  view::StartView v = build();
  v.fade = 0.5f;
  const std::vector<ZonePaint> p = start_zone_paints(v, 1);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0], (ZonePaint{42, 120, true, 3, "HOME", 127, 105})) << "the player's home circle";
  EXPECT_EQ(p[1], (ZonePaint{26, 95, false, 1.5f, "Purple", 127, 105}));
  v.fade = 2;
  EXPECT_EQ(start_zone_paints(v, 2)[0], (ZonePaint{84, 240, true, 6, "HOME", 255, 210})) << "a fade past 1 counts as 1";
  for (const f32 hidden : {0.0f, -1.0f}) {
    v.fade = hidden;
    EXPECT_TRUE(start_zone_paints(v, 1).empty()) << hidden;
  }
  v.fade = 1;
  v.zones.clear();
  EXPECT_TRUE(start_zone_paints(v, 1).empty()) << "nothing to paint without zones";
}

TEST_F(StartCircles, TheZonesPaintInTheirColourWithTheLabelOverAShadow) {
  m_.settings.starts->zones = {{20, 20, 8, 1}};
  view::StartView v = build();
  ASSERT_EQ(v.zones.size(), 1u);
  v.fade = 0.5f;
  ui::testing::Harness h{ui::Vec2{640, 480}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const ui::LayerId layer{ui::Order::Background, ui::Id::make("start_zones_test")};
  ui::PaintList shapes;
  for (int i = 0; i < 2; ++i)  // the first frame bakes the font
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p(ctx, layer, ctx.screen_rect());
      draw_start_zones(p, v, 1);
      shapes = ctx.graphics().list(layer);
    });
  // Blue at alpha 26 premultiplied: each channel × 26 / 255, rounded.
  const ui::Color32 fill{6, 13, 25, 26};
  std::vector<std::string> texts;
  bool filled = false;
  for (const ui::ClippedShape& s : shapes) {
    if (const auto* t = std::get_if<ui::TextShape>(&s.shape)) texts.push_back(t->galley->text());
    if (const auto* poly = std::get_if<ui::PathShape>(&s.shape); poly && poly->closed && poly->fill == fill) filled = true;
  }
  EXPECT_TRUE(filled) << "the circle is filled in its team's colour at the faded alpha";
  EXPECT_EQ(texts, (std::vector<std::string>{"Blue", "Blue"})) << "the shadow, then the label";
  v.fade = 0;
  h.frame_ctx([&](ui::Context& ctx) {
    ui::Painter p(ctx, layer, ctx.screen_rect());
    draw_start_zones(p, v, 1);
    shapes = ctx.graphics().list(layer);
  });
  EXPECT_TRUE(shapes.empty()) << "a faded-out view paints nothing";
}

// The frame's start overlay over a plain ground: the player's own circle in its
// team's blue, another team's in red, tinted inside and left bare outside.
TEST_F(StartCircles, TheOverlayTintsEachCircleInItsSidesColour) {
  m_.players[1].in_team = true;
  m_.players[1].team = 1;
  m_.settings.starts->zones = {{30, 30, 20, 1}, {80, 30, 20, 0}};
  view::StartView v = build();
  ASSERT_EQ(v.zones.size(), 2u);
  v.fade = 1;
  const ui::Vec2 size{640, 360};
  ui::testing::Harness h{size};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const ui::Color32 ground = ui::Color32::from_rgb(70, 110, 80);
  const auto picture = [&] {
    for (int i = 0; i < 2; ++i) h.frame_ctx([&](ui::Context& ctx) { draw_start_view_overlay(ctx, v, 1); });
    return ui::testing::rasterize(h.last().meshes(), &h.ctx().fonts().image(), static_cast<int>(size.x),
                                  static_cast<int>(size.y), ground, &h.ctx().textures());
  };
  const ui::testing::Image img = picture();
  ASSERT_TRUE(ui::testing::write_png(img, std::string(WQ_BUILD_DIR) + "/start_zones.png"));
  // Centres at (152, 152) and (402, 152), 100 across on the screen.
  const ui::Color32 own = img.at(152, 170), theirs = img.at(402, 170), outside = img.at(277, 300);
  EXPECT_GT(own.b, ground.b + 20) << "the own circle is tinted blue";
  EXPECT_GT(theirs.r, ground.r + 20) << "the red team's circle is tinted red";
  EXPECT_EQ(outside, ground) << "outside the circles the ground shows bare";
  v.fade = 0;
  const ui::testing::Image hidden = picture();
  EXPECT_EQ(hidden.at(152, 170), ground) << "faded out, nothing is painted";
}

// ---- through the frame: the texts of the headless GUI's widget log

class PromptHarness : public ::testing::Test {
 protected:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frame() {
    h_.frame_ctx([&](ui::Context& ctx) {
      HudInput in;
      in.match = &m_;
      in.local_realm = 1;
      in.anim_time = now_;
      run_hud(ctx, hud_, in);
    });
  }
  bool shows(std::string_view text) const { return h_.report(ui::WidgetType::Label, text) != nullptr; }
  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = test_support::three_realms_in_a_row();
  Hud hud_ = new_hud({}, {}, false);
  f32 now_ = 50;
};

TEST_F(PromptHarness, TheLineFollowsThePointerForEachArmedTool) {
  h_.move({400, 300});
  m_.spawn_phase = true;
  m_.settings.spawn_phase_ticks = 120;
  m_.players[1].start.reset();
  frame();
  EXPECT_TRUE(shows("Click land to start your realm  \u00b7  12s"));
  m_.spawn_phase = false;
  hud_.aim_mode = mode(AimMode::Build);
  hud_.aim_kind = static_cast<u8>(UnitKind::City);
  const u32 city = put_structure(m_, 1, UnitKind::City, 40 * 300 + 40, 2);
  hud_.build_site = BuildSite{m_.units[city].tile, city, true, 0, 0};
  frame();
  EXPECT_TRUE(shows(fmt::format("Upgrade City to level 3 \u00b7 {}",
                                game::format_compact_number(sim::upgrade_price(m_, 1, city)))));
  hud_.aim_mode = mode(AimMode::CultureItem);
  m_.settings.cultures = true;
  struct Case {
    sim::Culture culture;
    std::string text;
  };
  const Case cases[] = {
      {sim::Culture::Egypt, "Dates and Milk: drop it on your land, or press I again  \u00b7  Esc puts it back"},
      {sim::Culture::Poland,
       "Winged Hussars: drop it on one of your attacks, or click its row on the war board  \u00b7  Esc puts it back"},
  };
  for (const Case& c : cases) {
    m_.players[1].culture = c.culture;
    frame();
    EXPECT_TRUE(shows(c.text)) << c.text;
  }
  // The item state's check of the pointer's tile reaches the line.
  m_.players[1].culture = sim::Culture::Egypt;
  hud_.item_aim = ItemAimMarks{.hint = "play it on your own land", .valid = false};
  frame();
  EXPECT_TRUE(shows("Dates and Milk: not here, play it on your own land  \u00b7  Esc puts it back"));
}

TEST_F(PromptHarness, ARefusedClicksChipOpensTheHelpAtItsQuestionMark) {
  set_refusal_caption(hud_, "no troops", now_);
  h_.move({300, 200});
  frame();
  frame();  // the fonts are baked in the first
  const ui::WidgetReport* chip = h_.report(ui::WidgetType::Label, "no troops");
  ASSERT_TRUE(chip);
  EXPECT_FLOAT_EQ(chip->rect.min.x, 318) << "18 right of the pointer";
  EXPECT_FLOAT_EQ(chip->rect.min.y, 220) << "20 below it";
  const ui::WidgetReport* mark = h_.report(ui::WidgetType::Button, "?");
  ASSERT_TRUE(mark);
  const ui::Pos2 at = mark->rect.center();
  h_.move({600, 500});
  frame();
  EXPECT_FLOAT_EQ(h_.report(ui::WidgetType::Label, "no troops")->rect.min.x, 318) << "the chip stays where it first showed";
  h_.move(at);
  frame();
  h_.press(at);
  frame();
  h_.release(at);
  frame();
  EXPECT_EQ(hud_.open_sheet, 4);
  // The help took the refusal as its entry and opened Why not at it.
  EXPECT_TRUE(hud_.help_target.empty());
  EXPECT_EQ(hud_.help_topic, help_topic::WHY_NOT);
}

}  // namespace
}  // namespace wq::hud
