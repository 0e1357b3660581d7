// The mode cards' data: the siege of the Pass keep, the Pass's title, the
// neighbours' arrival, and the top band between the realm panel and the clock.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "wq_hud/cards/siege_cards.h"
#include "wq_hud/hud.h"
#include "wq_hud/hud_rects.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud {
namespace {

constexpr u32 SIEGE_LIGHT = 0xF2F4F8FF, SIEGE_GREEN = 0x5EE36FFF, SIEGE_RED = 0xFF5C5CFF;

// Realm 1 west, realm 2 east, the Wardens (realm 3) on the Pass in the middle;
// realm 1 besieges it.
struct StagedPass {
  sim::Match m = sim::testing::war_match(sim::testing::open_map(120, 60), 2);
  sim::WardensPlaced placed;
  StagedPass() {
    m.settings.mode = sim::Mode::CaptureTheFlag;
    sim::testing::claim_rect(m, 1, 0, 0, 49, 59);
    sim::testing::claim_rect(m, 2, 70, 0, 119, 59);
    placed = sim::place_flag_wardens(m, sim::testing::at(m, 60, 30));
    sim::AttackState a;
    a.attacker = 1;
    a.target = placed.wardens;
    a.troops = 1'000'000;
    a.committed = 1'000'000;
    a.front.insert(sim::testing::at(m, 57, 30));
    m.attacks.push_back(std::move(a));
  }
  sim::UnitData::Stronghold& keep() { return *m.units[placed.pass].data.get_if<sim::UnitData::Stronghold>(); }
};

TEST(SiegeCards, TheSiegeLabel) {
  struct Case {
    f32 ratio;
    u32 seconds;
    std::string_view text;
  };
  const Case cases[] = {
      {99.96f, 19, "SIEGE 99+:1 \u00b7 0:19"}, {99.95f, 0, "SIEGE 99+:1 \u00b7 0:00"},
      {99.94f, 0, "SIEGE 99.9:1 \u00b7 0:00"}, {2.04f, 20, "SIEGE 2.0:1 \u00b7 0:20"},
      {0.0f, 65, "SIEGE 0.0:1 \u00b7 1:05"},
  };
  for (const Case& c : cases) EXPECT_EQ(siege_label(c.ratio, c.seconds), c.text) << c.ratio << " " << c.seconds;
}

TEST(SiegeCards, TheKeepsSiegeByViewer) {
  StagedPass s;
  EXPECT_EQ(stronghold_card_data(s.m, 1), std::nullopt) << "no siege running yet";
  const std::optional<sim::StrongholdView> view = sim::flag_stronghold_view(s.m);
  ASSERT_TRUE(view);
  const f32 ratio = static_cast<f32>(view->besieging_troops / std::max(view->defenders, 1.0));
  struct Case {
    std::string_view name;
    u32 elapsed;
    std::optional<u16> viewer;
    u32 seconds;
    u32 colour;
  };
  const Case cases[] = {
      {"a spectator, 10 ticks in", 10, std::nullopt, 19, SIEGE_LIGHT},
      {"the besieger", 10, 1, 19, SIEGE_GREEN},
      {"a realm outside the siege", 10, 2, 19, SIEGE_LIGHT},
      {"the keep's holder, a part second rounded up", 11, s.placed.wardens, 19, SIEGE_RED},
      {"realm 0 is never the holder", 10, 0, 19, SIEGE_LIGHT},
      {"elapsed beyond the length", 260, 1, 0, SIEGE_GREEN},
  };
  for (const Case& c : cases) {
    s.keep().siege = c.elapsed;
    const std::optional<SiegeCardData> d = stronghold_card_data(s.m, c.viewer);
    ASSERT_TRUE(d) << c.name;
    EXPECT_EQ(d->text, siege_label(ratio, c.seconds)) << c.name;
    EXPECT_EQ(d->colour, c.colour) << c.name;
  }
  s.m.flag.reset();
  EXPECT_EQ(stronghold_card_data(s.m, 1), std::nullopt) << "no flag mode";
}

TEST(SiegeCards, BesiegersCountOnlyWithTroops) {
  const std::vector<std::pair<u16, f64>> besiegers{{1, 5.0}, {2, 0.0}};
  EXPECT_TRUE(besieger_present(besiegers, 1));
  EXPECT_FALSE(besieger_present(besiegers, 2));
  EXPECT_FALSE(besieger_present(besiegers, 3));
}

TEST(SiegeCards, ThePassTitleCutsTheName) {
  StagedPass s;
  struct Case {
    std::string name;
    std::string_view title;
  };
  const Case cases[] = {
      {"Bern", "THE PASS \u00b7 Bern"},
      {"Sixteen letters!", "THE PASS \u00b7 Sixteen letters!"},
      {"Twenty-one characters", "THE PASS \u00b7 Twenty-one char\u2026"},
  };
  for (const Case& c : cases) {
    s.m.players[1].name = c.name;
    EXPECT_EQ(pass_title(s.m, 1), c.title) << c.name;
  }
}

TEST(SiegeCards, TheArrivalCountdownAndItsNames) {
  sim::Match m = sim::testing::war_match(sim::testing::open_map(20, 20), 4);
  for (u16 r = 1; r <= 4; ++r) m.players[r].name = fmt::format("R{}", r);
  m.tick = 1'000;
  EXPECT_EQ(arrival_card_data(m, 1), std::nullopt);
  m.modes->vs_ai_state.plan = sim::Wave{.launch_at = 1'301,
                                        .entries = {{.through = 1, .via = 3, .nation = 2, .target = 1},
                                                    {.through = 0, .via = 4, .nation = 2, .target = 1},
                                                    {.through = 1, .via = 3, .nation = 4, .target = 1},
                                                    {.through = 1, .via = 9, .nation = 9, .target = 1}}};
  struct Case {
    std::string_view name;
    u32 launch_at;
    u32 seconds;
    f32 share;
  };
  const Case cases[] = {
      {"301 ticks away", 1'301, 31, 1.0f},
      {"150 ticks away", 1'150, 15, 0.5f},
      {"passed", 990, 0, 0.0f},
  };
  for (const Case& c : cases) {
    m.modes->vs_ai_state.plan->launch_at = c.launch_at;
    const std::optional<ArrivalCardData> d = arrival_card_data(m, std::nullopt);
    ASSERT_TRUE(d) << c.name;
    EXPECT_EQ(d->seconds, c.seconds) << c.name;
    EXPECT_FLOAT_EQ(d->share, c.share) << c.name;
    EXPECT_EQ(d->arriving, (std::vector<std::string>{"R2", "R2", "R4"})) << c.name;
    EXPECT_EQ(d->wave, (std::vector<std::string>{"R3"})) << c.name;
    EXPECT_EQ(d->colour, SIEGE_LIGHT) << c.name;
  }
  EXPECT_TRUE(arrival_wave_names(m, 1'000).empty());
  // The list keeps every entry's second realm, one the match does not hold too.
  EXPECT_EQ(arrival_list_realms(*m.modes->vs_ai_state.plan), (std::vector<u16>{2, 2, 4, 9}));

  struct Colour {
    std::string_view name;
    bool vs_ai, in_team;
    u8 team;
    std::optional<u16> viewer;
    u32 colour;
  };
  const Colour colours[] = {
      {"a human side", true, true, 1, 1, SIEGE_GREEN},
      {"the nations' side", true, true, 0, 1, SIEGE_RED},
      {"no team flag", true, false, 1, 1, SIEGE_LIGHT},
      {"not against the AI", false, true, 1, 1, SIEGE_LIGHT},
      {"a spectator", true, true, 1, std::nullopt, SIEGE_LIGHT},
  };
  for (const Colour& c : colours) {
    m.settings.vs_ai = c.vs_ai;
    m.players[1].in_team = c.in_team;
    m.players[1].team = c.team;
    EXPECT_EQ(arrival_card_data(m, c.viewer)->colour, c.colour) << c.name;
  }
}

TEST(SiegeCards, TheTopBand) {
  struct Case {
    std::string_view name;
    std::optional<ui::Rect> realm, clock;
    std::optional<f32> phone_scale;
    TopBand band;
    std::optional<TopLayout> layout = std::nullopt;
  };
  const ui::Rect realm{{12, 12}, {352, 200}}, clock{{1056, 12}, {1268, 90}}, low_clock{{1056, 80}, {1268, 150}};
  const Case cases[] = {
      {"no rectangles: the content width less 24", std::nullopt, std::nullopt, std::nullopt, {12, 640, 1256}},
      {"between the realm panel and the clock", realm, clock, std::nullopt, {12, 704, 680}},
      {"a clock lower down leaves the right edge", realm, low_clock, std::nullopt, {12, 816, 904}},
      {"the phone's row moves the top and lets the low clock in", realm, low_clock, 1.0f, {72, 704, 680}},
      {"the row's height follows its scale", std::nullopt, std::nullopt, 1.5f, {102, 640, 1256}},
      // Laid out by the frame: its edges hold whatever is recorded.
      {"the frame's layout", realm, clock, std::nullopt, {112, 400, 752}, TopLayout{24, 112, 776, std::nullopt}},
      {"its right edge 12 short of a limit", realm, clock, std::nullopt, {112, 300, 552},
       TopLayout{24, 112, 776, 588.0f}},
      {"the margin follows the phone's scale", realm, clock, 2.0f, {112, 294, 540}, TopLayout{24, 112, 776, 588.0f}},
      {"a limit past the right edge changes nothing", realm, clock, std::nullopt, {112, 400, 752},
       TopLayout{24, 112, 776, 900.0f}},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h{ui::Vec2{1280, 720}};
    Hud hud = new_hud({}, {}, false);
    if (c.phone_scale) hud.phone_layout = PhonePanelLayout{.scale = *c.phone_scale};
    hud.top_layout = c.layout;
    TopBand got;
    h.frame([&](ui::Ui& ui) {
      if (c.realm) record_hud_rect(ui.ctx(), "realm", *c.realm);
      if (c.clock) record_hud_rect(ui.ctx(), "clock", *c.clock);
      got = top_band(ui.ctx(), hud);
    });
    EXPECT_EQ(got, c.band) << c.name;
  }
}

}  // namespace
}  // namespace wq::hud
