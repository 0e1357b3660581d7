// The toasts of the match's clocks: their lines, forms, progress and colours,
// and when none shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "wq_game/texts/banner_texts.h"
#include "wq_game/texts/modewords.h"

#include "wq_game/texts/numbers.h"
#include "wq_hud/art/invader_badges.h"
#include "wq_hud/cards/siege_cards.h"
#include "wq_hud/frame/toasts.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/layers.h"
#include "wq_ui/testing/shape_lists.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

// Ten points a character: enough to choose between the forms.
f32 by_chars(std::string_view line) { return static_cast<f32>(line.size()) * 10.0f; }


TEST(Toasts, NameLists) {
  const std::vector<std::string> five{"Bern", "Zug", "Uri", "Jura", "Vaud"};
  EXPECT_EQ(game::name_list_text(five, 2), "Bern, Zug +3");
  EXPECT_EQ(game::name_list_text(five, 5), "Bern, Zug, Uri, Jura, Vaud");
  EXPECT_EQ(game::name_list_text(std::span(five).first(1), 3), "Bern");
  EXPECT_EQ(game::format_clock(65), "0:07");
  EXPECT_EQ(game::format_clock(3000), "5:00");
}

TEST(Toasts, TheWaveTriesItsForms) {
  sim::Match m = test_support::three_named_realms();
  m.modes->vs_ai_state.plan = sim::Wave{.launch_at = 65, .entries = {{.through = 1, .via = 3, .nation = 2, .target = 1},
                                                                     {.through = 0, .via = 0, .nation = 3, .target = 1}}};
  const std::optional<Toast> wide = wave_toast(m, std::nullopt, 2000, 1, false, by_chars);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->lines, std::vector<std::string>{"WAVE IN 0:07 \u00b7 from Zug, Uri through Uri"});
  EXPECT_EQ(wide->text, ui::Color32::from_rgb(242, 244, 248));
  EXPECT_EQ(wide->outline, ui::Color32::from_rgb(242, 244, 248));
  EXPECT_FLOAT_EQ(wide->progress, 65.0f / 300.0f);
  // Two marked entries through one realm name it once; 65 ticks are 7 whole seconds.
  m.modes->vs_ai_state.plan->entries.push_back({.through = 1, .via = 3, .nation = 1, .target = 2});
  EXPECT_EQ(arrival_card_data(m, std::nullopt)->wave, std::vector<std::string>{"Uri"});
  EXPECT_EQ(arrival_card_data(m, std::nullopt)->seconds, 7u);
  m.modes->vs_ai_state.plan->entries.pop_back();
  // The toast takes the arrival card's colour: a seated side's realm against the AI reads green, the nations' red.
  m.settings.vs_ai = true;
  m.players[1].in_team = true;
  for (const auto& [team, colour] : {std::pair<u8, ui::Color32>{1, ui::Color32::from_rgb(94, 227, 111)},
                                     std::pair<u8, ui::Color32>{0, ui::Color32::from_rgb(255, 92, 92)}}) {
    m.players[1].team = team;
    const std::optional<Toast> sided = wave_toast(m, 1, 2000, 1, false, by_chars);
    EXPECT_EQ(sided->text, colour) << int{team};
    EXPECT_EQ(sided->outline, colour) << int{team};
  }
  // The phone layout never tries the long form; a narrow slot takes the short form with one name.
  EXPECT_EQ(wave_toast(m, std::nullopt, 2000, 1, true, by_chars)->lines[0], "WAVE IN 0:07 \u00b7 from Zug, Uri");
  EXPECT_EQ(wave_toast(m, std::nullopt, 100, 1, false, by_chars)->lines[0], "WAVE IN 0:07 \u00b7 from Zug +1");
  EXPECT_TRUE(wave_toast(m, std::nullopt, 100, 1, false, by_chars)->wrap_first) << "no form fits: the last one wraps";
  EXPECT_FALSE(wave_toast(m, std::nullopt, 2000, 1, false, by_chars)->wrap_first);
  m.modes->vs_ai_state.plan->launch_at = 5000;
  EXPECT_FLOAT_EQ(wave_toast(m, std::nullopt, 2000, 1, false, by_chars)->progress, 1.0f);
  m.modes->vs_ai_state.plan.reset();
  EXPECT_FALSE(wave_toast(m, std::nullopt, 2000, 1, false, by_chars));
}

TEST(Toasts, ArrivalLines) {
  const std::vector<std::string> targets{"you", "Zug"};
  EXPECT_EQ(game::invasion_countdown_line(0, 60, targets, 4), "ATLANTIS RISES IN 1:00");
  EXPECT_EQ(game::invasion_countdown_line(1, 60, targets, 4), "ALIENS LAND IN 1:00 \u00b7 on you, Zug");
  EXPECT_EQ(game::invasion_countdown_line(1, 60, std::vector<std::string>{"Zug"}, 4), "ALIENS LAND IN 1:00 \u00b7 Zug");
  EXPECT_EQ(game::invasion_countdown_line(2, 60, std::vector<std::string>{"Lunar Republic"}, 4),
            "THE LUNAR REICH DROPS IN 1:00 \u00b7 on Lunar Repub\u2026");
  EXPECT_EQ(game::invasion_countdown_line(2, 60, std::vector<std::string>{"Basel-Stadt!"}, 4),
            "THE LUNAR REICH DROPS IN 1:00 \u00b7 on Basel-Stadt!");
  EXPECT_EQ(arrival_lines_default(30, std::vector<std::string>{"Nord"}, 4, true),
            (std::vector<std::string>{"THE NEIGHBOURS ARRIVE IN 0:30 \u00b7 Nord", "They go for the players first."}));
  EXPECT_EQ(arrival_lines_default(30, std::vector<std::string>{"Nord"}, 4, false).size(), 1u);
}

// Realm 3 (Uri) waits to arrive 3,000 ticks on as the cast's only outsider;
// the warning a minute before names its victims.
sim::Match awaiting(sim::Entry::Variant how, std::vector<u16> victims, u32 tick) {
  sim::Match m = test_support::three_named_realms();
  m.settings.outsiders = sim::Outsiders{};
  m.settings.outsiders->cast.resize(1);
  m.settings.outsiders->cast[0].how.value = std::move(how);
  m.players[3].outsider = true;
  m.players[3].outsider_group = 0;
  m.players[3].alive = false;
  m.modes->outsider_state = {{.realm = 3, .warned = !victims.empty(), .arrival_tick = 3000, .victims = std::move(victims)}};
  m.tick = tick;
  return m;
}

TEST(Toasts, TheArrivalNamesItsInvaderAndTargetsOnceKnown) {
  struct Case {
    const char* name;
    sim::Entry::Variant how;
    std::vector<u16> victims;
    u32 tick;
    std::string line;
    std::optional<InvaderBadge> badge;
    bool red;
  };
  const Case cases[] = {
      {"Atlantis names no targets", sim::entries::Island{}, {}, 130, "ATLANTIS RISES IN 4:47", InvaderBadge::Atlantis, false},
      {"aliens before their warning", sim::entries::Landings{}, {}, 120, "ALIENS LAND IN 4:48", InvaderBadge::Aliens, false},
      {"aliens on others", sim::entries::Landings{}, {2}, 2500, "ALIENS LAND IN 0:50 \u00b7 Zug", InvaderBadge::Aliens, false},
      {"aliens on you first", sim::entries::Landings{}, {1, 2}, 2500, "ALIENS LAND IN 0:50 \u00b7 on you, Zug",
       InvaderBadge::Aliens, true},
      {"the Lunar Reich before its warning", sim::entries::Drop{}, {}, 150, "THE LUNAR REICH DROPS IN 4:45",
       InvaderBadge::LunarReich, false},
      {"the Lunar Reich on its first target", sim::entries::Drop{}, {2, 1}, 2500,
       "THE LUNAR REICH DROPS IN 0:50 \u00b7 on Zug", InvaderBadge::LunarReich, true},
      {"neighbours have no badge", sim::entries::Door{}, {}, 2500, "THE NEIGHBOURS ARRIVE IN 0:50 \u00b7 Uri", std::nullopt,
       true},
  };
  for (const Case& c : cases) {
    const sim::Match m = awaiting(c.how, c.victims, c.tick);
    const std::optional<Toast> t = arrival_toast(m, u16{1}, 2000, 1, by_chars);
    ASSERT_TRUE(t) << c.name;
    EXPECT_EQ(t->lines.at(0), c.line) << c.name;
    EXPECT_EQ(t->badge, c.badge) << c.name;
    EXPECT_EQ(t->text == ui::Color32::from_rgb(255, 92, 92), c.red) << c.name;
  }
}

// The toasts as the frame paints them: the invader's badge, 24 points, left of the line.
TEST(Toasts, TheArrivalToastPaintsTheInvadersBadge) {
  using Kind = std::optional<InvaderBadge>;
  const std::pair<sim::Entry::Variant, Kind> cases[] = {{sim::entries::Island{}, InvaderBadge::Atlantis},
                                                        {sim::entries::Landings{}, InvaderBadge::Aliens},
                                                        {sim::entries::Drop{}, InvaderBadge::LunarReich},
                                                        {sim::entries::Door{}, std::nullopt}};
  for (const auto& [how, badge] : cases) {
    const sim::Match m = awaiting(how, {}, 120);
    Hud hud = new_hud({}, {}, false);
    HudInput in;
    in.match = &m;
    in.local_realm = 1;
    ui::testing::Harness h{ui::Vec2{1280, 720}};
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    std::vector<ui::Shape> painted;
    h.frame_ctx([&](ui::Context& ctx) {
      draw_toasts(ctx, hud, in);
      for (const ui::LayerId layer : ctx.graphics().layer_ids())
        for (const ui::ClippedShape& s : ctx.graphics().list(layer)) painted.push_back(s.shape);
    });
    const std::vector<std::string> all = ui::testing::describe_shapes(painted);
    // Each kind's badge at the place of a painted 24-point disc: its shapes follow in order.
    Kind seen;
    for (const ui::Shape& s : painted) {
      const auto* disc = std::get_if<ui::CircleShape>(&s);
      if (disc == nullptr || disc->radius != 12) continue;
      for (InvaderBadge k : {InvaderBadge::Atlantis, InvaderBadge::Aliens, InvaderBadge::LunarReich}) {
        const std::vector<std::string> want = ui::testing::describe_shapes(
            badge_shapes(ui::Rect::from_center_size(disc->center, ui::Vec2::splat(24)), k));
        if (std::ranges::search(all, want).begin() != all.end()) seen = k;
      }
    }
    EXPECT_EQ(seen, badge) << (badge ? invader_badge_name(*badge) : "neighbours");
  }
}

TEST(Toasts, ThePeace) {
  sim::Match m = test_support::three_named_realms();
  m.diplomacy->peace = sim::Peace{.until = 4000};
  struct Case {
    u32 tick;
    bool ended;
    std::optional<std::string> line;
    f32 progress;
  };
  const Case cases[] = {
      {1000, false, "Peace on arrival: everyone inside is allied for 5:00", 1.0f},
      {1099, false, "Peace on arrival: everyone inside is allied for 5:00", 0.01f},
      {1100, false, std::nullopt, 0},
      {4000, true, "The peace has ended", 1.0f},
      {4100, true, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    m.tick = c.tick;
    m.diplomacy->peace->ended = c.ended;
    const std::optional<Toast> t = peace_toast(m, false);
    ASSERT_EQ(t.has_value(), c.line.has_value()) << c.tick;
    if (!t) continue;
    EXPECT_EQ(t->lines[0], *c.line) << c.tick;
    EXPECT_NEAR(t->progress, c.progress, 1e-6) << c.tick;
    EXPECT_EQ(t->outline, c.ended ? ui::Color32::from_rgb(255, 92, 92) : ui::Color32::from_rgb(92, 196, 255));
  }
  m.tick = 1000;
  m.diplomacy->peace->ended = false;
  EXPECT_EQ(peace_toast(m, true)->lines, (std::vector<std::string>{"Peace on arrival", "Everyone allied for 5:00"}));
}

TEST(Toasts, WhenNoneShows) {
  Hud hud = new_hud({}, {}, false);
  EXPECT_TRUE(toasts_allowed(hud, 33, 1));
  EXPECT_FALSE(toasts_allowed(hud, 30, 1)) << "a slot of 30 at scale 1";
  EXPECT_FALSE(toasts_allowed(hud, 32, 1));
  hud.pause_open = true;
  EXPECT_FALSE(toasts_allowed(hud, 600, 1)) << "the pause menu without touch";
  hud.touch_scale = 1.0f;
  EXPECT_TRUE(toasts_allowed(hud, 600, 1)) << "the touch layout keeps them";
  hud.net = std::make_shared<LobbyUiState>();
  hud.net->view = net::SessionView{};
  hud.net->view->status = net::session_status::Playing{};
  EXPECT_TRUE(toasts_allowed(hud, 600, 1)) << "an online match under way";
  hud.net->view->status = net::session_status::Starting{};
  EXPECT_FALSE(toasts_allowed(hud, 600, 1)) << "the online start wait";
}

}  // namespace
}  // namespace wq::hud
