// The box beside the pointer before an attack: the prompt's lines from a
// preview record, the strength words, and the box as the frame paints it over a
// staged match.
#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "wq_hud/frame/run.h"
#include "wq_hud/clicks/cursor_chip.h"
#include "wq_hud/prompts/cursor_chip.h"
#include "wq_hud/ring/radial_menu.h"
#include "wq_hud/ring/ring_wedges.h"
#include "wq_hud/prompts/target_preview.h"
#include "wq_hud/prompts/target_prompt.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/testing/navy_fixtures.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

TargetPreview attack(f64 sent, f64 defenders) {
  TargetPreview p;
  p.target_name = "Bern";
  p.sent = sent;
  p.defenders = defenders;
  p.front_tiles = 37;
  return p;
}

std::vector<std::string> texts(const std::vector<PromptLine>& lines) {
  std::vector<std::string> out;
  for (const PromptLine& l : lines) out.push_back(l.text);
  return out;
}

TEST(TargetPrompt, TheOddsWordAndItsColour) {
  struct Case {
    TargetPreview p;
    std::string odds_line;
    Rgba colour;
  };
  TargetPreview mourning = attack(750, 1000);
  mourning.defence_factor = 0.75;
  TargetPreview spent = attack(0, 1);
  spent.kind = PreviewKind::Counter;
  spent.cancelled = 500;
  TargetPreview boat = attack(100, 10);
  boat.kind = PreviewKind::LandingBoat;
  TargetPreview posts = attack(100, 1000);
  posts.posts = true;
  TargetPreview air_one = attack(100, 100), air_more = attack(100, 100);
  air_one.air_factor = 1.0;
  air_more.air_factor = 1.25;
  const Case cases[] = {
      {attack(100, 0), "OVERWHELMING \u00b7 presses all 37 tiles", PROMPT_GREEN},
      {[] { auto p = attack(100, 10); p.defence_factor = 0; return p; }(),
       "OVERWHELMING \u00b7 presses all 37 tiles \u00b7 their defence x0 (mourning) \u00b7 odds estimated", PROMPT_GREEN},
      {attack(300, 100), "OVERWHELMING \u00b7 presses all 37 tiles", PROMPT_GREEN},
      {attack(299, 100), "FAVOURABLE \u00b7 presses all 37 tiles", PROMPT_AMBER},
      {attack(120, 100), "FAVOURABLE \u00b7 presses all 37 tiles", PROMPT_AMBER},
      {attack(70, 100), "EVEN \u00b7 presses all 37 tiles", BRIGHT_TEXT},
      {attack(69, 100), "OUTNUMBERED \u00b7 presses all 37 tiles", PROMPT_RED},
      {spent, "CANCELS ONLY \u00b7 presses all 37 tiles", PROMPT_SLATE},
      {boat, "OVERWHELMING", PROMPT_GREEN},
      {posts, "OUTNUMBERED \u00b7 presses all 37 tiles \u00b7 their posts \u00b7 losses x5 \u00b7 x3 time", PROMPT_RED},
      {mourning, "EVEN \u00b7 presses all 37 tiles \u00b7 their defence x0.75 (mourning) \u00b7 odds estimated",
       BRIGHT_TEXT},
      {air_one, "EVEN \u00b7 presses all 37 tiles", BRIGHT_TEXT},
      {air_more, "EVEN \u00b7 AIR +25% \u00b7 presses all 37 tiles", BRIGHT_TEXT},
  };
  for (const Case& c : cases) {
    const PromptLines out = target_prompt_lines(c.p);
    ASSERT_GE(out.lines.size(), 3u);
    EXPECT_EQ(out.lines[2].text, c.odds_line);
    EXPECT_EQ(out.lines[2].colour, c.colour) << c.odds_line;
    EXPECT_EQ(out.odds_colour, c.colour) << c.odds_line;
  }
  EXPECT_DOUBLE_EQ(odds_ratio(attack(5, 0)), 9.99);
}

TEST(TargetPrompt, HeaderAndForcesOfEveryKind) {
  struct Case {
    PreviewKind kind;
    f64 sent, there, cancelled;
    std::string header, forces;
  };
  const Case cases[] = {
      {PreviewKind::Attack, 2400, 0, 0, "ATTACK \u00b7 \u00c9CLAIR\u00c9E", "2.4K against 1.1K"},
      {PreviewKind::Reinforce, 500, 1500, 0, "REINFORCE \u00b7 \u00c9CLAIR\u00c9E", "1.5K there + 500 = 2.0K against 1.1K"},
      {PreviewKind::Counter, 300, 0, 200, "COUNTER \u00b7 \u00c9CLAIR\u00c9E",
       "200 cancels their inbound \u00b7 300 reaches their land vs 1.1K"},
      {PreviewKind::Counter, 0, 0, 200, "COUNTER \u00b7 \u00c9CLAIR\u00c9E",
       "200 cancels 200 of their inbound \u00b7 nothing reaches their land"},
      {PreviewKind::LandingBoat, 900, 0, 0, "LANDING BOAT \u00b7 \u00c9CLAIR\u00c9E", "900 by sea \u00b7 no shared border"},
  };
  for (const Case& c : cases) {
    TargetPreview p = attack(c.sent, 1100);
    p.target_name = "\u00e9clair\u00e9e";
    p.kind = c.kind;
    p.there = c.there;
    p.cancelled = c.cancelled;
    const PromptLines out = target_prompt_lines(p);
    ASSERT_EQ(out.lines.size(), 3u);
    EXPECT_EQ(out.lines[0], (PromptLine{true, 16, c.header, BRIGHT_TEXT}));
    EXPECT_EQ(out.lines[1], (PromptLine{false, 12, c.forces, BRIGHT_TEXT}));
  }
}

TEST(TargetPrompt, ThreatAndAirLinesFollowTheOdds) {
  TargetPreview p = attack(100, 100);
  p.their_sams = {{101.4, 2, 0}, {80, 1, 15}, {80, 1, 10}};
  p.their_silos = {{3, 0}, {1, 21}};
  p.air_detail = AirDetail{0.5, -12, 4, 3};
  const PromptLines out = target_prompt_lines(p);
  const std::vector<std::string> all = texts(out.lines);
  const std::vector<std::string> tail(all.begin() + 3, all.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "their SAM Lv2 \u00b7 reach 101 \u00b7 ready",
                      "their SAM Lv1 \u00b7 reach 80 \u00b7 reloading 2s",
                      "their SAM Lv1 \u00b7 reach 80 \u00b7 reloading 1s",
                      "their Silo \u00b7 3 loaded",
                      "their Silo \u00b7 1 loaded \u00b7 reloading 3s",
                      "air +0.50 -> losses -12% \u00b7 hull +4% \u00b7 capped +3%",
                  }));
  for (usize i = 3; i < 8; ++i) EXPECT_EQ(out.lines[i].colour, PROMPT_RED) << i;
  EXPECT_EQ(out.lines[8].colour, PROMPT_RED) << "a capped figure above 0";

  struct Air {
    AirDetail detail;
    usize lines;
    Rgba colour;
  };
  const Air airs[] = {{{0.5, 0, 0, 7}, 3, {}}, {{-0.25, 5, 0, 0}, 4, PROMPT_GREEN}, {{0, 0, -3, 1}, 4, PROMPT_RED}};
  for (const Air& a : airs) {
    TargetPreview q = attack(100, 100);
    q.air_detail = a.detail;
    const PromptLines o = target_prompt_lines(q);
    ASSERT_EQ(o.lines.size(), a.lines);
    if (a.lines == 4) {
      EXPECT_EQ(o.lines[3].colour, a.colour);
    }
  }
}

TEST(StrengthWords, TheirTroopsAgainstYours) {
  struct Case {
    f64 theirs, yours;
    std::optional<Comparison> words;
  };
  const Rgba hostile{255, 92, 92, 255}, warning{255, 179, 71, 255}, light{242, 244, 248, 255},
      calm{94, 227, 111, 255};
  const Case cases[] = {
      {100, 0.5, std::nullopt},
      {175, 100, Comparison{"twice yours", hostile}},
      {249, 100, Comparison{"twice yours", hostile}},
      {250, 100, Comparison{"3x yours", hostile}},
      {115, 100, Comparison{"more than yours", warning}},
      {100, 100, Comparison{"about yours", light}},
      {87, 100, Comparison{"fewer than yours", calm}},
      {60, 100, Comparison{"half yours", calm}},
      {30, 100, Comparison{"a third of yours", calm}},
      {20, 100, Comparison{"a quarter of yours", calm}},
      {-50, 100, Comparison{"under a fifth of yours", calm}},
  };
  for (const Case& c : cases) EXPECT_EQ(compare_to_yours(c.theirs, c.yours), c.words) << c.theirs;

  sim::Match m = test_support::three_realms_in_a_row();
  m.players[1].troops = 1000;
  m.players[2].troops = 330;
  EXPECT_EQ(their_troops_line(m, 1, 2), (Comparison{"Their troops: a third of yours", calm}));
  EXPECT_EQ(their_troops_line(m, 1, 1), (Comparison{"Their troops: about yours", light}));
  EXPECT_FALSE(their_troops_line(m, std::nullopt, 2));
  m.players[1].alive = false;
  EXPECT_FALSE(their_troops_line(m, 1, 2)) << "a fallen realm compares with nobody";
}

TEST(PreviewBox, TheStrengthLineFollowsTheFirstTwoLinesAndTheLinkComesLast) {
  const Comparison strength{"Their troops: half yours", {94, 227, 111, 255}};
  const PromptLines full = target_prompt_lines(attack(100, 10));
  EXPECT_EQ(texts(preview_box_lines(full, strength, std::string("link"))),
            (std::vector<std::string>{"ATTACK \u00b7 BERN", "100 against 10", strength.words,
                                      "OVERWHELMING \u00b7 presses all 37 tiles", "link"}));
  const PromptLines one{{PromptLine{false, 12, "EVEN", BRIGHT_TEXT}}, BRIGHT_TEXT};
  EXPECT_EQ(texts(preview_box_lines(one, strength, std::nullopt)), (std::vector<std::string>{"EVEN", strength.words}));
}

// The frame over a staged match: the box's painted texts, and when it stays away.
class AimBox : public ::testing::Test {
 public:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    m_.players[1].troops = 1000;
    m_.players[2].troops = 330;
    m_.players[2].name = "z\u00fcrich";
    TargetPreview p = attack(240, 110);
    p.target_name = m_.players[2].name;
    hud_.target_preview = p;
    hud_.hovered_realm = 2;
    hud_.aim_mode = static_cast<u8>(AimMode::Landing);  // a prompt of its own, but for the box
    h_.move({400, 300});
  }
  // The texts painted on the preview's layer this frame.
  std::vector<std::string> box_texts() {
    std::vector<std::string> out;
    h_.frame_ctx([&](ui::Context& ctx) {
      HudInput in;
      in.match = &m_;
      in.local_realm = 1;
      run_hud(ctx, hud_, in);
      const std::pair<ui::Order, const char*> layers[] = {{ui::Order::Tooltip, "atk_preview"},
                                                           {ui::Order::Foreground, "cursor_chip"}};
      for (const auto& [order, layer] : layers)
        for (const ui::ClippedShape& s : ctx.graphics().list({order, ui::Id::make(layer)}))
          if (const auto* t = std::get_if<ui::TextShape>(&s.shape)) out.push_back(t->galley->text());
    });
    return out;
  }
  // The outline rectangle of a layer's first shape this frame, none without shapes.
  std::optional<ui::Rect> first_rect(ui::Context& ctx, const char* layer) {
    const ui::PaintList shapes = ctx.graphics().list({ui::Order::Tooltip, ui::Id::make(layer)});
    if (shapes.empty()) return std::nullopt;
    if (const auto* r = std::get_if<ui::RectShape>(&shapes.front().shape)) return r->rect;
    return std::nullopt;
  }
  // The preview's box and the realm chip's after a frame with the pointer there.
  std::pair<std::optional<ui::Rect>, std::optional<ui::Rect>> boxes_at(ui::Pos2 pointer) {
    h_.move(pointer);
    std::pair<std::optional<ui::Rect>, std::optional<ui::Rect>> out;
    for (int i = 0; i < 2; ++i)
      h_.frame_ctx([&](ui::Context& ctx) {
        HudInput in;
        in.match = &m_;
        in.local_realm = 1;
        run_hud(ctx, hud_, in);
        out = {first_rect(ctx, "atk_preview"), first_rect(ctx, "realm_chip")};
      });
    return out;
  }
  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = test_support::three_realms_in_a_row();
  Hud hud_ = new_hud({}, {}, false);
};

TEST_F(AimBox, TheBoxHoldsThePromptAndTheStrengthLine) {
  box_texts();
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"ATTACK \u00b7 Z\u00dcRICH", "240 against 110",
                                                   "Their troops: a third of yours",
                                                   "FAVOURABLE \u00b7 presses all 37 tiles"}))
      << "and no cursor chip beside it";
}

// The strength line needs both realms in play: a fallen or unseated target has none.
TEST_F(AimBox, NoStrengthLineForATargetOutOfPlay) {
  struct Case {
    const char* what;
    bool seated, alive;
    bool line;
  };
  for (const Case& c : {Case{"in play", true, true, true}, Case{"fallen", true, false, false},
                        Case{"not seated", false, true, false}}) {
    m_.players[2].seated = c.seated;
    m_.players[2].alive = c.alive;
    box_texts();
    const std::vector<std::string> texts = box_texts();
    EXPECT_EQ(std::ranges::find(texts, "Their troops: a third of yours") != texts.end(), c.line) << c.what;
  }
}

TEST_F(AimBox, TheBoxAndTheRealmChipStayOnScreenAndApart) {
  hud_.aim_mode = 0;  // the realm chip shows only while nothing is aimed
  const ui::Rect screen{{0, 0}, {1280, 720}};
  const ui::Pos2 pointers[] = {{400, 300}, {1270, 300}, {400, 712}, {1275, 715}, {4, 4}};
  for (const ui::Pos2 at : pointers) {
    const auto [box, chip] = boxes_at(at);
    ASSERT_TRUE(box && chip) << at.x << "," << at.y;
    for (const ui::Rect& r : {*box, *chip}) {
      EXPECT_GE(r.min.x, screen.min.x) << at.x << "," << at.y;
      EXPECT_GE(r.min.y, screen.min.y) << at.x << "," << at.y;
      EXPECT_LE(r.max.x, screen.max.x) << at.x << "," << at.y;
      EXPECT_LE(r.max.y, screen.max.y) << at.x << "," << at.y;
    }
    EXPECT_FALSE(box->intersect(*chip).is_positive()) << "the chip keeps clear of the box at " << at.x << "," << at.y;
  }
}

TEST_F(AimBox, TheLinkCaptionIsTheBoxsLastLineNotTheChips) {
  hud_.aim_mode = 0;
  sim::PostLink t;
  t.a = 5;
  t.b = 9;
  t.owner_a = t.owner_b = 1;
  t.tiles = {6, 7, 8};
  m_.trenches.push_back(t);
  // the link's mark on its tiles, as the simulation keeps it
  m_.trench_tiles.assign(m_.map->tile_count(), 0);
  for (u32 tile : t.tiles) m_.trench_tiles[tile] = 1;
  hud_.hovered_tile = 7;
  const std::string link = "Trench: links two of your posts (+1 each)";
  box_texts();
  const std::vector<std::string> texts = box_texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), link);
  std::vector<std::string> chip;
  h_.frame_ctx([&](ui::Context& ctx) {
    HudInput in;
    in.match = &m_;
    in.local_realm = 1;
    run_hud(ctx, hud_, in);
    for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Tooltip, ui::Id::make("realm_chip")}))
      if (const auto* g = std::get_if<ui::TextShape>(&s.shape)) chip.push_back(g->galley->text());
  });
  ASSERT_FALSE(chip.empty()) << "the realm chip shows under the box";
  EXPECT_EQ(std::ranges::count(chip, link), 0) << "the caption is not said twice";
}

TEST_F(AimBox, NoBoxWithASheetOrTheRingOpen) {
  hud_.open_sheet = 1;
  EXPECT_EQ(box_texts(), std::vector<std::string>{}) << "a sheet owns the pointer";
  hud_.open_sheet = 0;
  hud_.click_prompt = RingTarget{};
  EXPECT_EQ(box_texts(), std::vector<std::string>{}) << "the ring owns the pointer";
}

}  // namespace
}  // namespace wq::hud

namespace wq::hud {
namespace {

// Realm 1 (x 0-99) points at realm 2's land (x 100-199) on a 300 x 100 map.
class TargetPreviewOfATile : public ::testing::Test {
 public:
  void SetUp() override {
    m_.players[1].troops = 1000;
    m_.players[2].troops = 400;
  }
  u32 tile(u32 x, u32 y) const { return y * m_.map->width + x; }
  sim::AttackState& attack_of(u16 attacker, u16 target, f64 troops) {
    sim::AttackState a;
    a.attacker = attacker;
    a.target = target;
    a.troops = troops;
    a.id = static_cast<u32>(m_.attacks.size() + 1);
    return m_.attacks.emplace_back(std::move(a));
  }
  sim::Match m_ = test_support::three_realms_in_a_row();
};

TEST_F(TargetPreviewOfATile, TheKindFollowsTheRunningAttacks) {
  struct Case {
    const char* what;
    std::optional<std::pair<u16, f64>> running;  // the attacker and troops of a running attack
    bool by_sea;
    PreviewKind kind;
    f64 sent, there, cancelled;
  };
  const Case cases[] = {
      {"a plain attack", std::nullopt, false, PreviewKind::Attack, 250, 0, 0},
      {"ours running", std::pair<u16, f64>{1, 600}, false, PreviewKind::Reinforce, 250, 600, 0},
      {"theirs inbound", std::pair<u16, f64>{2, 100}, false, PreviewKind::Counter, 150, 0, 100},
      {"theirs outweighs", std::pair<u16, f64>{2, 900}, false, PreviewKind::Counter, 0, 0, 250},
      {"by sea", std::pair<u16, f64>{1, 600}, true, PreviewKind::LandingBoat, 250, 0, 0},
  };
  for (const Case& c : cases) {
    m_.attacks.clear();
    if (c.running) attack_of(c.running->first, c.running->first == 1 ? 2 : 1, c.running->second);
    const auto p = build_target_preview(m_, 1, tile(150, 50), 0.25, c.by_sea);
    ASSERT_TRUE(p) << c.what;
    EXPECT_EQ(p->kind, c.kind) << c.what;
    EXPECT_DOUBLE_EQ(p->sent, c.sent) << c.what;
    EXPECT_DOUBLE_EQ(p->there, c.there) << c.what;
    EXPECT_DOUBLE_EQ(p->cancelled, c.cancelled) << c.what;
    EXPECT_EQ(p->target_name, m_.players[2].name) << c.what;
    EXPECT_DOUBLE_EQ(p->defenders, 400) << c.what;
  }
}

TEST_F(TargetPreviewOfATile, MourningPostsAndSams) {
  auto p = build_target_preview(m_, 1, tile(150, 50), 0.5, false);
  ASSERT_TRUE(p);
  EXPECT_DOUBLE_EQ(p->defence_factor, 1);
  EXPECT_FALSE(p->posts);
  EXPECT_TRUE(p->their_sams.empty());
  EXPECT_EQ(p->front_tiles, 100u) << "their column along our border";

  sim::LeaderRecord leader;
  leader.realm = 2;
  leader.mourning_until = m_.tick + 50;
  m_.leaders.push_back(leader);
  sim::testing::put_structure(m_, 2, sim::UnitKind::DefensePost, tile(152, 50));
  sim::testing::put_structure(m_, 2, sim::UnitKind::SamLauncher, tile(155, 50), 2);
  sim::testing::put_structure(m_, 2, sim::UnitKind::SamLauncher, tile(199, 0), 1, 5);  // unfinished
  p = build_target_preview(m_, 1, tile(150, 50), 0.5, false);
  ASSERT_TRUE(p);
  EXPECT_DOUBLE_EQ(p->defence_factor, 0.75);
  EXPECT_TRUE(p->posts);
  ASSERT_EQ(p->their_sams.size(), 1u);
  EXPECT_EQ(p->their_sams[0].level, 2u);
  EXPECT_EQ(p->their_sams[0].reload_ticks, 0u);
  sim::testing::put_structure(m_, 2, sim::UnitKind::SamLauncher, tile(151, 50), 3);  // later in the list, nearer
  p = build_target_preview(m_, 1, tile(150, 50), 0.5, false);
  ASSERT_TRUE(p);
  ASSERT_EQ(p->their_sams.size(), 2u);
  EXPECT_EQ(p->their_sams[0].level, 3u) << "the nearer launcher first";
  EXPECT_EQ(p->their_sams[1].level, 2u);
}

TEST_F(TargetPreviewOfATile, TheAirDetailOfTheFrontWeReinforce) {
  struct Case {
    const char* what;
    std::optional<f64> entry;  // the air war's balance for our attack
    bool focused;              // our air focus is on them
    std::optional<f64> balance;
    f64 losses_sign;
  };
  const Case cases[] = {
      {"no air over the front", std::nullopt, false, std::nullopt, 0},
      {"our edge, within the unfocused swing", 1.2, false, 1.0, -1},
      {"our edge, focused", 1.2, true, 1.2, -1},
      {"their edge", -2.0, false, -1.0, 1},
  };
  for (const Case& c : cases) {
    m_.attacks.clear();
    m_.air->air_balance.clear();
    const sim::AttackState& ours = attack_of(1, 2, 600);
    if (c.entry) m_.air->air_balance[ours.id] = *c.entry;
    m_.players[1].air_focus = c.focused ? std::optional<u16>(2) : std::nullopt;
    const auto p = build_target_preview(m_, 1, tile(150, 50), 0.25, false);
    ASSERT_TRUE(p) << c.what;
    ASSERT_EQ(p->air_detail.has_value(), c.balance.has_value()) << c.what;
    if (!c.balance) continue;
    EXPECT_DOUBLE_EQ(p->air_detail->balance, *c.balance) << c.what;
    EXPECT_EQ(p->air_detail->losses > 0 ? 1.0 : -1.0, c.losses_sign) << c.what;
    EXPECT_EQ(p->air_detail->hull > 0 ? 1.0 : -1.0, -c.losses_sign) << c.what << ": it weighs on their losses the other way";
    EXPECT_DOUBLE_EQ(p->air_detail->capped, 0) << c.what << ": no Wanderburg, nothing to cap";
    const std::vector<std::string> lines = texts(target_prompt_lines(*p).lines);
    EXPECT_TRUE(lines.back().starts_with(fmt::format("air {:+.2f} -> losses ", *c.balance))) << lines.back();
  }
  m_.attacks.clear();
  EXPECT_FALSE(build_target_preview(m_, 1, tile(150, 50), 0.25, false)->air_detail) << "no attack of ours";
}

TEST_F(TargetPreviewOfATile, UnheldLandOnlyBySeaAndNeverOurOwn) {
  EXPECT_FALSE(build_target_preview(m_, 1, tile(50, 50), 0.5, false));
  sim::testing::claim_rect(m_, 0, 150, 50, 150, 50);
  EXPECT_FALSE(build_target_preview(m_, 1, tile(150, 50), 0.5, false));
  const auto boat = build_target_preview(m_, 1, tile(150, 50), 0.5, true);
  ASSERT_TRUE(boat) << "a landing boat may take unheld land";
  EXPECT_EQ(boat->kind, PreviewKind::LandingBoat);
  EXPECT_EQ(boat->target_name, m_.players[0].name);
  EXPECT_FALSE(build_target_preview(m_, 1, 1'000'000, 0.5, false));
}

}  // namespace
}  // namespace wq::hud

namespace wq::hud {
namespace {

TEST(PreviewBoxPlace, BesideThePointerFlippedAtTheRightAndTheBottom) {
  const ui::Rect screen{{0, 0}, {1280, 720}}, narrow{{0, 0}, {320, 720}};
  struct Case {
    const char* what;
    ui::Pos2 pointer;
    ui::Vec2 size;
    ui::Rect screen;
    ui::Pos2 min;
  };
  const Case cases[] = {
      {"in the open", {400, 300}, {200, 100}, screen, {418, 314}},
      {"exactly fitting the right edge", {1054, 300}, {200, 100}, screen, {1072, 314}},
      {"past the right edge: left of the pointer", {1055, 300}, {200, 100}, screen, {837, 314}},
      {"exactly fitting the bottom", {400, 598}, {200, 100}, screen, {418, 612}},
      {"past the bottom: above the pointer", {400, 599}, {200, 100}, screen, {418, 485}},
      {"the bottom-right corner", {1270, 715}, {200, 100}, screen, {1052, 601}},
      {"wider than the room on either side", {150, 40}, {300, 100}, narrow, {8, 54}},
  };
  for (const Case& c : cases) {
    const ui::Rect box = preview_box_rect(c.pointer, c.size, c.screen);
    EXPECT_EQ(box.min, c.min) << c.what;
    EXPECT_EQ(box.size(), c.size) << c.what;
  }
}

TEST(CursorChipBox, StaysInsideTheRightEdgeAndFlipsAboveThePointer) {
  const ui::Rect screen{{0, 0}, {1280, 720}};
  const ui::Vec2 text{100, 16};  // the box is 124 x 32
  struct Case {
    const char* what;
    ui::Pos2 pointer;
    ui::Rect box;
  };
  const Case cases[] = {
      {"in the open", {400, 300}, {{418, 320}, {542, 352}}},
      {"near the right edge", {1200, 300}, {{1148, 320}, {1272, 352}}},
      {"near the bottom", {400, 690}, {{418, 644}, {542, 676}}},
      {"at the bottom-right corner", {1250, 700}, {{1148, 654}, {1272, 686}}},
      {"exactly fitting", {1130, 660}, {{1148, 680}, {1272, 712}}},
  };
  for (const Case& c : cases) {
    const ui::Rect box = cursor_chip_rect(c.pointer, text, screen);
    EXPECT_EQ(box.min, c.box.min) << c.what;
    EXPECT_EQ(box.max, c.box.max) << c.what;
  }
  EXPECT_FLOAT_EQ(cursor_chip_rect({690 - 18 - 124 + 8, 690}, text, screen).max.y, 690 - 14)
      << "a flipped box ends 14 above the pointer";
}

class CursorChipDrawn : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  // The chip's shapes on its layer after one call at the pointer.
  ui::PaintList draw(std::string_view text, f32 zoom = 1) {
    ui::PaintList out;
    h_.frame_ctx([&](ui::Context& ctx) {
      ui::set_hud_zoom(ctx, zoom);
      Hud hud = new_hud({}, {}, false);
      if (touch_) hud.touch_scale = 1.0f;
      hud.aim_mode = aim_mode_;
      hud.build_price_top = undiscounted_;
      cursor_chip(ctx, hud, text, {255, 179, 71, 255});
      chip_ = hud.touch_chip;
      out = ctx.graphics().list({ui::Order::Foreground, ui::Id::make("cursor_chip")});
    });
    return out;
  }
  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  bool touch_ = false;
  u8 aim_mode_ = 0;
  std::optional<std::string> undiscounted_;
  std::optional<Hud::TouchChip> chip_;
};

TEST_F(CursorChipDrawn, AZoomScalesThePointerAndTheScreenAlike) {
  h_.move({1250, 300});
  struct Case {
    f32 zoom;
    f32 right, top;
  };
  const Case cases[] = {{1, 1280 - 8, 320}, {2, 2560 - 8, 620}, {0.5f, 640 - 8, 170}};
  for (const Case& c : cases) {
    draw("Build City", c.zoom);
    const ui::PaintList shapes = draw("Build City", c.zoom);
    ASSERT_FALSE(shapes.empty());
    const auto& fill = std::get<ui::RectShape>(shapes[0].shape);
    EXPECT_FLOAT_EQ(fill.rect.max.x, c.right) << c.zoom;
    EXPECT_FLOAT_EQ(fill.rect.min.y, c.top) << c.zoom;
  }
}

TEST_F(CursorChipDrawn, TheUndiscountedPriceIsStruckOnlyInTheBuildAim) {
  h_.move({400, 300});
  undiscounted_ = "1.2K";
  struct Case {
    const char* what;
    u8 aim_mode;
    std::string text;
  };
  const Case cases[] = {{"the build aim", 1, "City: 900 gold  1.2K"}, {"another aim", 2, "City: 900 gold"}};
  for (const Case& c : cases) {
    aim_mode_ = c.aim_mode;
    draw("City: 900 gold");
    const ui::PaintList shapes = draw("City: 900 gold");
    ASSERT_EQ(shapes.size(), 3u) << c.what;
    const auto& galley = *std::get<ui::TextShape>(shapes[2].shape).galley;
    EXPECT_EQ(galley.text(), c.text) << c.what;
    const bool struck = std::ranges::any_of(galley.job->sections, [](const ui::LayoutSection& s) {
      return s.format.strikethrough == ui::Stroke{1.0f, ui::DIM_TEXT} && s.format.color == ui::DIM_TEXT;
    });
    EXPECT_EQ(struck, c.aim_mode == 1) << c.what;
  }
}

TEST_F(CursorChipDrawn, ABoxABorderAndTheWordsInTheirColour) {
  h_.move({1250, 300});
  draw("Build City");
  const ui::PaintList shapes = draw("Build City");
  ASSERT_EQ(shapes.size(), 3u);
  const auto& fill = std::get<ui::RectShape>(shapes[0].shape);
  EXPECT_EQ(fill.fill, ui::Color32::from_rgb(16, 20, 32));
  EXPECT_FLOAT_EQ(fill.rect.max.x, 1280 - 8) << "8 inside the right edge";
  EXPECT_FLOAT_EQ(fill.rect.min.y, 320);
  EXPECT_EQ(std::get<ui::RectShape>(shapes[1].shape).stroke, (ui::Stroke{1.5f, ui::Color32::from_rgb(255, 179, 71)}));
  EXPECT_EQ(std::get<ui::TextShape>(shapes[2].shape).galley->text(), "Build City");
  EXPECT_EQ(draw("").size(), 2u) << "an empty text draws the box alone";
  EXPECT_FALSE(chip_);
}

TEST_F(CursorChipDrawn, NoChipStandsOverAPanelOfTheHud) {
  // A panel with a row of words under the pointer: a click there is the
  // panel's, and the chip would cover the words.
  const auto frame_with_panel = [&](std::string_view text) {
    ui::PaintList out;
    h_.frame_ctx([&](ui::Context& ctx) {
      ui::Area(ui::Id::make("messages")).order(ui::Order::Middle).fixed_pos({380, 280}).show(ctx, [](ui::Ui& ui) {
        ui.allocate_exact_size({200, 60}, ui::Sense::hover());
      });
      Hud hud = new_hud({}, {}, false);
      cursor_chip(ctx, hud, text, {255, 179, 71, 255});
      out = ctx.graphics().list({ui::Order::Foreground, ui::Id::make("cursor_chip")});
    });
    return out;
  };
  struct Case {
    const char* what;
    ui::Pos2 pointer;
    bool drawn;
  };
  const Case cases[] = {{"over the panel", {420, 300}, false}, {"over the map beside it", {700, 300}, true}};
  for (const Case& c : cases) {
    h_.move(c.pointer);
    frame_with_panel("Chosen");
    EXPECT_EQ(!frame_with_panel("Chosen").empty(), c.drawn) << c.what;
  }
}

TEST_F(CursorChipDrawn, TheTouchLayoutGivesTheTouchWordingAndDrawsNothing) {
  touch_ = true;
  h_.move({400, 300});
  EXPECT_TRUE(draw("Ctrl-click for all").empty());
  ASSERT_TRUE(chip_);
  EXPECT_EQ(chip_->text, "ALL in the attack row for all");
  EXPECT_FALSE(chip_->detail);
  EXPECT_EQ(chip_->colour, (std::array<u8, 4>{255, 179, 71, 255}));
  EXPECT_EQ(chip_->kind, 2);
}

TEST_F(AimBox, InTheTouchLayoutTheChipGoesToTheTouchBar) {
  hud_.target_preview.reset();
  hud_.touch_scale = 1.0f;
  EXPECT_EQ(box_texts(), std::vector<std::string>{}) << "neither box nor chip is painted";
  ASSERT_TRUE(hud_.touch_chip);
  EXPECT_EQ(hud_.touch_chip->text, "Landing: tap a coast, again for another  \u00b7  X stops") << "in touch wording";
  EXPECT_EQ(hud_.touch_chip->kind, 2);
  EXPECT_EQ(hud_.touch_chip->colour, PROMPT_AMBER);
}

}  // namespace
}  // namespace wq::hud

namespace wq::hud {
namespace {

// Realm 2's City at (150, 50); realm 1 opens the ring there.
class InspectWedge : public ::testing::Test {
 public:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    city_ = sim::testing::put_structure(m_, 2, sim::UnitKind::City, tile(150, 50));
    sim::testing::put_structure(m_, 1, sim::UnitKind::Port, tile(50, 50));
  }
  u32 tile(u32 x, u32 y) const { return y * m_.map->width + x; }
  RingTarget at(u32 t) const { return RingTarget{.kind = PromptKind::Tile, .x = 640, .y = 360, .tile = t}; }
  void frame() {
    h_.frame_ctx([&](ui::Context& ctx) {
      HudInput in;
      in.match = &m_;
      in.local_realm = 1;
      actions_ = run_hud(ctx, hud_, in);
    });
  }
  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = test_support::three_realms_in_a_row();
  Hud hud_ = new_hud({}, {}, false);
  HudActions actions_;
  u32 city_ = 0;
};

TEST_F(InspectWedge, OnlyForAnotherRealmsUnitNearTheTarget) {
  struct Case {
    const char* what;
    u32 tile;
    std::optional<std::string> label;
  };
  const Case cases[] = {
      {"on their City", tile(150, 50), "Inspect City"},
      {"two tiles off it", tile(152, 50), "Inspect City"},
      {"three tiles off it", tile(153, 50), std::nullopt},
      {"our own Port", tile(50, 50), std::nullopt},
      {"their Port three tiles off", tile(123, 20), std::nullopt},
      {"their Warship 3.6 tiles off", tile(183, 82), "Inspect Warship"},
  };
  sim::testing::put_port(m_, 2, tile(120, 20));
  const u32 warship = sim::testing::put_warship(m_, 2, tile(180, 80));
  for (const Case& c : cases) {
    const auto w = inspect_entry(m_, 1, at(c.tile));
    EXPECT_EQ(w ? std::optional<std::string>(w->label) : std::nullopt, c.label) << c.what;
    if (w && w->label == "Inspect Warship") {
      EXPECT_EQ(w->inspect_unit, warship) << c.what;
    } else if (w) {
      EXPECT_EQ(w->inspect_unit, city_) << c.what;
      EXPECT_FALSE(w->first_order) << "nothing is sent";
      EXPECT_EQ(w->detail,
                fmt::format("Open {}'s City card: what it is and what it does. Nothing is sent.", m_.players[2].name));
    }
  }
  RingTarget front = at(tile(150, 50));
  front.kind = PromptKind::Attack;
  EXPECT_FALSE(inspect_entry(m_, 1, front)) << "a front has no unit to inspect";
}

TEST_F(InspectWedge, TheEntryCountAddsInspectUnlessSuppressed) {
  const RingTarget city = at(tile(150, 50));
  const usize wedges = ring_wedges(m_, 1, city).size();
  ASSERT_GT(wedges, 0u);
  EXPECT_EQ(build_bar_entry_count(m_, 1, city, false), wedges + 1);
  EXPECT_EQ(build_bar_entry_count(m_, 1, city, true), wedges);
  const RingTarget away = at(tile(153, 50));
  EXPECT_EQ(build_bar_entry_count(m_, 1, away, false), ring_wedges(m_, 1, away).size()) << "no unit near";
}

TEST_F(InspectWedge, TheTouchRingEndsWithItAndItsChoiceSelectsTheUnit) {
  hud_.click_prompt = at(tile(150, 50));
  hud_.touch_scale = 1.0f;
  hud_.layout_class = 1;
  frame();
  frame();
  const auto& widgets = h_.last().platform_output.widgets;
  const ui::WidgetReport* last = nullptr;
  for (const ui::WidgetReport& w : widgets)
    if (w.info.typ == ui::WidgetType::Button && w.rect.center().distance({640, 360}) < 130) last = &w;
  ASSERT_TRUE(last);
  EXPECT_EQ(last->info.label, "Inspect City");
  const ui::Pos2 c = last->rect.center();
  h_.move(c);
  frame();
  h_.press(c);
  frame();
  h_.release(c);
  frame();
  bool selected = false;
  for (const HudAction& a : actions_)
    if (const auto* s = std::get_if<hud_action::Select>(&a)) selected = s->unit == city_;
  EXPECT_TRUE(selected);
  EXPECT_FALSE(hud_.click_prompt) << "the choice closes the ring";
}

// A finger still down when the touch ring opens is the press that opened it:
// lifted where it pressed it chooses nothing, and the ring stays.
TEST_F(InspectWedge, TheFingerThatOpensTheRingChoosesNothingWhereItPressed) {
  const RingTarget city = at(tile(150, 50));
  hud_.touch_scale = 1.0f;
  hud_.layout_class = 1;
  hud_.click_prompt = city;
  frame();
  frame();
  const ui::WidgetReport* wedge = nullptr;
  for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
    if (w.info.typ == ui::WidgetType::Button && w.info.label == "Inspect City") wedge = &w;
  ASSERT_TRUE(wedge);
  const ui::Pos2 c = wedge->rect.center();
  hud_.click_prompt.reset();
  frame();
  h_.move(c);
  h_.press(c);
  frame();
  hud_.click_prompt = city;  // the long press opens the ring under the finger
  frame();
  ASSERT_TRUE(hud_.ring_press);
  h_.release(c);
  actions_.clear();
  frame();
  EXPECT_TRUE(actions_.empty());
  EXPECT_TRUE(hud_.click_prompt) << "the ring stays open";
  EXPECT_FALSE(hud_.ring_press) << "the finger is up";
}

}  // namespace
}  // namespace wq::hud

namespace wq::hud {
namespace {

TEST(RingOnForeignLand, AttackNeedsATouchingTileOrASharedBorder) {
  sim::Match m = test_support::three_realms_in_a_row();
  m.players[1].troops = 1000;
  m.players[1].attack_ratio = 0.2;
  struct Case {
    const char* what;
    u32 x;
    bool enabled;
    std::string detail;
  };
  const Case cases[] = {
      {"touching our land", 100, true, "200 at your 20% share"},
      {"deep in a neighbour's land", 150, true, "200 at your 20% share"},
      {"a realm beyond the neighbour", 250, false, "No shared border \u00b7 try Landing"},
  };
  for (const Case& c : cases) {
    const u32 t = 50 * m.map->width + c.x;
    const std::vector<RingWedge> wedges = ring_wedges(m, 1, RingTarget{.kind = PromptKind::Tile, .tile = t});
    const auto attack = std::ranges::find(wedges, std::string("Attack"), &RingWedge::label);
    ASSERT_NE(attack, wedges.end()) << c.what;
    EXPECT_EQ(attack->enabled, c.enabled) << c.what;
    EXPECT_EQ(attack->detail, c.detail) << c.what;
    EXPECT_EQ(attack->first_order.has_value(), c.enabled) << c.what;
  }
}

}  // namespace
}  // namespace wq::hud

namespace wq::hud {
namespace {

TEST(RingGeometry, WedgesUnderThePointer) {
  struct Case {
    ui::Vec2 d;
    usize n;
    std::optional<usize> wedge;
  };
  const Case cases[] = {
      {{0, -RING_INNER}, 4, 0},          // exactly on the inner radius
      {{0, -(RING_INNER - 0.5f)}, 4, std::nullopt},
      {{RING_OUTER, 0}, 4, 1},           // exactly on the outer radius
      {{0, RING_OUTER + 0.5f}, 4, std::nullopt},
      {{-60, 0}, 4, 3},
      {{-60, 10}, 1, 0},                 // one wedge is the whole ring
      {{40, 40}, 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ring_wedge_at(c.d, c.n), c.wedge) << c.d.x << "," << c.d.y << " of " << c.n;
}

TEST(RingGeometry, TheCentreStaysOnTheScreenAndOffTheExcludedRectangle) {
  const ui::Rect screen{{0, 0}, {1280, 720}};
  const f32 m = RING_OUTER + 5;
  const RingGeometry touch{30, 104, 1.5f, true};
  const f32 side = 104 + 127 * 1.5f;
  struct Case {
    const char* what;
    RingGeometry ring;
    ui::Rect screen, excluded;
    ui::Pos2 centre, clamped;
  };
  const Case cases[] = {
      {"in the open", {}, screen, ui::Rect::nothing(), {640, 360}, {640, 360}},
      {"top-left corner", {}, screen, ui::Rect::nothing(), {3, 2}, {m, m}},
      {"bottom-right corner", {}, screen, ui::Rect::nothing(), {1279, 719}, {1280 - m, 720 - m}},
      {"touch labels beside it", touch, screen, ui::Rect::nothing(), {1270, 400}, {1280 - side, 400}},
      {"a screen too small", {}, {{0, 0}, {200, 200}}, ui::Rect::nothing(), {10, 190}, {100, 100}},
      {"off the excluded corner", {}, screen, {{1000, 0}, {1280, 200}}, {900, 320}, {900, 200 + m}},
  };
  for (const Case& c : cases) {
    const ui::Pos2 got = radial_centre_clamp(c.ring, c.screen, c.excluded, c.centre);
    EXPECT_FLOAT_EQ(got.x, c.clamped.x) << c.what;
    EXPECT_FLOAT_EQ(got.y, c.clamped.y) << c.what;
  }
}

TEST(RingGeometry, TheCardStandsBesideTheRingMirroredOnTheRight) {
  const ui::Rect screen{{0, 0}, {1280, 720}};
  struct Case {
    const char* what;
    ui::Pos2 centre;
    f32 left, top;
  };
  const Case cases[] = {
      {"left half: to the right", {300, 360}, 300 + RING_OUTER + 14, 360 - 40},
      {"right half: mirrored", {1100, 360}, 1100 - RING_OUTER - 14 - 200, 360 - 40},
      {"near the top", {300, 10}, 300 + RING_OUTER + 14, 4},
      {"near the bottom", {300, 715}, 300 + RING_OUTER + 14, 720 - 120},
  };
  for (const Case& c : cases) {
    const ui::Rect card = ring_card_rect(c.centre, 80, screen);
    EXPECT_FLOAT_EQ(card.min.x, c.left) << c.what;
    EXPECT_FLOAT_EQ(card.min.y, c.top) << c.what;
    EXPECT_FLOAT_EQ(card.width(), 200) << c.what;
  }
  EXPECT_FLOAT_EQ(ring_card_rect({300, 300}, 80, {{0, 0}, {400, 600}}).width(), 160) << "0.4 of a narrow screen";
}

}  // namespace
}  // namespace wq::hud
