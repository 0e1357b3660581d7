// The realms sheet: its rows and bands, its summary and chips over staged
// matches, and its buttons read and clicked through the widget-info log.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include <fmt/format.h>

#include "wq_hud/hud.h"
#include "wq_hud/panels/realms_sheet.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {
namespace {

namespace ha = hud_action;

// Realms 1..n on a 100 x 10 plain holding 10 tiles per given column count,
// left to right, named Aland, Bland, ...
sim::Match sheet_match(const std::vector<u32>& columns) {
  sim::Match m = sim::testing::arms_match(100, 10, static_cast<u16>(columns.size()));
  u32 x = 0;
  for (usize i = 0; i < columns.size(); ++i) {
    const u16 realm = static_cast<u16>(i + 1);
    m.players[realm].name = std::string(1, static_cast<char>('A' + i)) + "land";
    m.players[realm].kind = sim::RealmKind::Nation;
    sim::testing::claim_rect(m, realm, x, 0, x + columns[i] - 1, 9);
    x += columns[i];
  }
  return m;
}

void seat_team(sim::Match& m, u16 realm, u8 team) {
  m.players[realm].in_team = true;
  m.players[realm].team = team;
}

std::vector<std::string> all_labels(const ui::testing::Harness& h) {
  std::vector<std::string> out;
  for (const ui::WidgetReport& w : h.last().platform_output.widgets) out.push_back(w.info.label);
  return out;
}

bool shows(const std::vector<std::string>& all, std::string_view text) {
  return std::find(all.begin(), all.end(), text) != all.end();
}

TEST(RealmsSheetRows, FilterOrderAndBands) {
  struct Case {
    std::string_view name;
    std::function<void(sim::Match&)> stage;
    std::optional<u16> local;
    bool only_yours;
    std::vector<std::pair<u16, std::optional<u8>>> rows;  // realm and its band
  };
  const Case cases[] = {
      {"every realm by land", [](sim::Match&) {}, 1, false, {{2, {}}, {1, {}}, {3, {}}, {4, {}}}},
      {"only yours without a local realm", [](sim::Match&) {}, std::nullopt, true, {}},
      {"only yours keeps the local row", [](sim::Match&) {}, 3, true, {{3, {}}}},
      {"only yours keeps a realm asking", [](sim::Match& m) { sim::testing::embargo(m, 2, 3); }, 3, true,
       {{2, {}}, {3, {}}}},
      {"an invader, Red, Red, Blue",
       [](sim::Match& m) {
         m.settings.teams = 2;
         m.settings.team_of = {0, 0, 1};
         seat_team(m, 1, 0);
         seat_team(m, 2, 0);
         seat_team(m, 4, 1);
         m.players[3].outsider = true;
       },
       // Red holds half the land, the teamless invader a tenth, Blue a twentieth: a band before each team.
       1, false, {{2, 0}, {1, {}}, {3, {}}, {4, 1}}},
      {"teams dealt in turn, with no seat list",
       [](sim::Match& m) {
         m.settings.teams = 2;
         seat_team(m, 1, 0);
         seat_team(m, 2, 1);
         seat_team(m, 3, 0);
         seat_team(m, 4, 1);
       },
       1, false, {{2, 1}, {4, {}}, {1, 0}, {3, {}}}},
  };
  for (const Case& c : cases) {
    sim::Match m = sheet_match({20, 30, 10, 5});
    c.stage(m);
    std::vector<std::pair<u16, std::optional<u8>>> rows;
    for (const RealmsRow& r : realms_rows(m, c.local, c.only_yours, {})) rows.emplace_back(r.realm, r.band);
    EXPECT_EQ(rows, c.rows) << c.name;
  }
}

TEST(RealmsSheetRows, AnOutsiderHasADashForItsRank) {
  sim::Match m = sheet_match({20, 30});
  m.players[1].outsider = true;
  const std::vector<RealmsRow> rows = realms_rows(m, 2, false, {});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].rank, "1");
  EXPECT_EQ(rows[1].rank, "\u2013");
}

TEST(RealmsSheetSummary, StandingFallenAndTheGoal) {
  struct Case {
    std::string_view name;
    std::function<void(sim::Match&)> stage;
    std::optional<f64> chapter_goal;
    std::string text;
  };
  const Case cases[] = {
      {"classic", [](sim::Match&) {}, std::nullopt, "3 realms standing \u00b7 0 fallen \u00b7 80% of the land wins"},
      {"win percent 100", [](sim::Match& m) { m.settings.win_percent = 100; }, std::nullopt,
       "3 realms standing \u00b7 0 fallen \u00b7 100% of the land wins"},
      {"chapter goal 120", [](sim::Match&) {}, 120.0, "3 realms standing \u00b7 0 fallen \u00b7 the chapter's goals win"},
      {"against the AI", [](sim::Match& m) { m.settings.vs_ai = true; }, std::nullopt,
       "3 realms standing \u00b7 0 fallen \u00b7 60% of the land wins"},
      {"teams", [](sim::Match& m) { m.settings.teams = 2; }, std::nullopt,
       "3 realms standing \u00b7 0 fallen \u00b7 95% of the land wins"},
      {"teams playing to their own share",
       [](sim::Match& m) {
         m.settings.teams = 2;
         m.settings.side_win_percent = 75.0;
       },
       std::nullopt, "3 realms standing \u00b7 0 fallen \u00b7 75% of the land wins"},
      {"a chapter's goal over the sides' share",
       [](sim::Match& m) {
         m.settings.vs_ai = true;
         m.settings.side_win_percent = 60.0;
       },
       50.0, "3 realms standing \u00b7 0 fallen \u00b7 50% of the land wins"},
      {"one surrendered", [](sim::Match& m) { m.players[2].surrendered_at = 5; }, std::nullopt,
       "2 realms standing \u00b7 1 fallen \u00b7 80% of the land wins"},
  };
  for (const Case& c : cases) {
    sim::Match m = sheet_match({20, 30, 10});
    c.stage(m);
    EXPECT_EQ(sides_summary_text(m, c.chapter_goal), c.text) << c.name;
  }
}

TEST(RealmsSheetChips, BandsPlatingAndTheEmbargoSwitch) {
  struct Band {
    bool vs_ai;
    u16 players;  // human realms
    u8 team;
    std::string text;
  };
  for (const Band& b : {Band{false, 0, 0, "Red"}, Band{false, 0, 1, "Blue"}, Band{true, 1, 0, "You"},
                        Band{true, 2, 0, "Humans"}, Band{true, 1, 1, "AI"}}) {
    sim::Match m = sheet_match({20, 30, 10});
    m.settings.vs_ai = b.vs_ai;
    for (u16 i = 1; i <= b.players; ++i) m.players[i].kind = sim::RealmKind::Player;
    EXPECT_EQ(band_text(m, b.team), b.text) << b.text;
  }
  struct Plating {
    f32 ratio;
    ui::Color32 colour;
  };
  for (const Plating p : {Plating{1.0f, ui::Color32::from_rgb(94, 227, 111)}, Plating{0.6f, ui::Color32::from_rgb(235, 150, 60)},
                          Plating{0.3f, ui::Color32::from_rgb(255, 92, 92)}})
    EXPECT_EQ(plating_colour(p.ratio), p.colour) << p.ratio;

  sim::Match m = sheet_match({20, 30, 10});
  EXPECT_FALSE(embargo_switch_lifts(m, 1));
  sim::testing::embargo(m, 1, 2);
  EXPECT_FALSE(embargo_switch_lifts(m, 1));
  sim::testing::embargo(m, 1, 3);
  EXPECT_TRUE(embargo_switch_lifts(m, 1));
}

TEST(RealmsSheetChips, TagsOfARow) {
  sim::Match m = sheet_match({20, 30, 10});
  m.players[3].outsider = true;
  m.players[1].traitor_until = m.tick + 50;
  sim::testing::ally(m, 1, 2);
  m.tick = 0;
  auto texts = [&](u16 realm, std::optional<u16> local, std::vector<u16> marked) {
    std::vector<std::string> out;
    for (const auto& [t, c] : realm_row_tags(m, realm, local, marked)) out.push_back(t);
    return out;
  };
  EXPECT_EQ(texts(1, 1, {}), std::vector<std::string>{"TRAITOR"});  // the own row
  EXPECT_EQ(texts(1, std::nullopt, {}), std::vector<std::string>{"TRAITOR"});
  EXPECT_EQ(texts(3, 1, {3}), (std::vector<std::string>{"NEIGHBOUR", "TARGET"}));
  const std::vector<std::string> ally = texts(2, 1, {});
  ASSERT_FALSE(ally.empty());
  EXPECT_TRUE(ally.front().starts_with("ALLY ")) << ally.front();
}

class RealmsSheetDrawn : public ::testing::Test {
 protected:
  void run(int frames = 1) {
    in_.match = &m_;
    in_.local_realm = local_;
    for (int i = 0; i < frames; ++i) {
      actions_.clear();
      h_.frame([&](ui::Ui& ui) { closed_ = realms_sheet(ui.ctx(), hud_, in_, actions_); });
    }
  }
  void click(const ui::WidgetReport* w) {
    ASSERT_TRUE(w);
    const ui::Pos2 at = w->rect.center();
    h_.move(at);
    run();
    h_.press(at);
    run();
    h_.release(at);
    run();
  }
  std::vector<std::string> described() const {
    std::vector<std::string> out;
    for (const HudAction& a : actions_) {
      if (const auto* h = std::get_if<ha::HighlightRealm>(&a)) out.push_back(fmt::format("5:{}", h->realm));
      else if (const auto* l = std::get_if<ha::LookAt>(&a)) out.push_back(fmt::format("11:{}:{}", l->x, l->z));
      else if (const auto* o = std::get_if<ha::Order>(&a)) {
        const auto* e = std::get_if<sim::Action::EmbargoAll>(&o->action.value);
        out.push_back(e ? fmt::format("0:embargo {}", e->on) : std::string("0"));
      } else out.push_back(fmt::format("{}", a.index()));
    }
    return out;
  }

  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = sheet_match({20, 30, 10});
  Hud hud_ = new_hud({}, {}, false);
  HudInput in_;
  std::optional<u16> local_ = 1;
  HudActions actions_;
  bool closed_ = false;
};

TEST_F(RealmsSheetDrawn, TheHeaderSummaryAndRows) {
  m_.players[3].outsider = true;
  sim::testing::ally(m_, 1, 2);
  run(3);
  const std::vector<std::string> shown = all_labels(h_);
  for (const char* text : {"Realms", "#", "REALM", "LAND", "POP", "PLANES", "GOLD", "TO YOU", "ALLIES", "Only yours",
                           "Embargo everyone", "Go", "Aland", "Bland", "Cland", "NEIGHBOUR", "\u2013",
                           "2 realms standing \u00b7 0 fallen \u00b7 80% of the land wins"})
    EXPECT_TRUE(shows(shown, text)) << text;
  EXPECT_FALSE(shows(shown, "Jam"));  // no propaganda satellite
}

TEST_F(RealmsSheetDrawn, TheSheetIsOneOfTheFramesHudAreas) {
  run();
  ui::take_hud_lists(h_.ctx());
  run();
  const ui::PanelRects areas = ui::anchor_rects(h_.ctx());
  const std::optional<ui::Rect> sheet = ui::find_named_rect(areas, "realms");
  ASSERT_TRUE(sheet);
  EXPECT_EQ(std::count_if(areas.begin(), areas.end(), [](const ui::NamedRect& r) { return r.name == "realms"; }), 1);
  EXPECT_TRUE(sheet->contains(h_.report(ui::WidgetType::Label, "Realms")->rect.center()));
  EXPECT_TRUE(sheet->contains(ui::Pos2{640, 360})) << "centred on the screen";
}

TEST_F(RealmsSheetDrawn, AViewerHasNoFilterNorEmbargoSwitch) {
  local_ = std::nullopt;
  run(3);
  const std::vector<std::string> shown = all_labels(h_);
  EXPECT_FALSE(shows(shown, "Only yours"));
  EXPECT_FALSE(shows(shown, "Embargo everyone"));
  EXPECT_TRUE(shows(shown, "Aland"));
}

TEST_F(RealmsSheetDrawn, TwoBandsOfATeamMatch) {
  m_.settings.teams = 2;
  seat_team(m_, 1, 0);
  seat_team(m_, 2, 1);
  seat_team(m_, 3, 1);
  run(3);
  const std::vector<std::string> shown = all_labels(h_);
  EXPECT_TRUE(shows(shown, "Red"));
  EXPECT_TRUE(shows(shown, "Blue"));
}

TEST_F(RealmsSheetDrawn, GoLooksAtTheStartTileHighlightsAndCloses) {
  struct Case {
    std::string_view name;
    std::optional<u32> start;
    std::vector<std::string> wanted;
  };
  const Case cases[] = {
      {"a start tile", 205, {"11:5:2", "5:2"}},
      {"no start tile", std::nullopt, {"5:2"}},
  };
  for (const Case& c : cases) {
    m_.players[2].start = c.start;
    hud_.open_panel = REALMS_SHEET;
    run(3);
    // Bland holds the most land: the first "Go".
    const ui::WidgetReport* go = h_.report(ui::WidgetType::Button, "Go");
    click(go);
    EXPECT_EQ(described(), c.wanted) << c.name;
    EXPECT_EQ(hud_.open_panel, 0) << c.name;
  }
}

TEST_F(RealmsSheetDrawn, AClickAnywhereOnARowHighlightsAndCloses) {
  m_.players[2].start = 205;
  hud_.open_panel = REALMS_SHEET;
  run(3);
  // Bland's land figure: a plain cell of its row.
  click(h_.report(ui::WidgetType::Label, "30.0%"));
  EXPECT_EQ(described(), (std::vector<std::string>{"5:2"})) << "a highlight, and the camera stays";
  EXPECT_EQ(hud_.open_panel, 0);
}

TEST_F(RealmsSheetDrawn, TheEmbargoSwitchSendsItsOrder) {
  struct Case {
    bool all_embargoed;
    std::string label;
    std::string order;
  };
  for (const Case& c : {Case{false, "Embargo everyone", "0:embargo true"}, Case{true, "Lift all embargoes", "0:embargo false"}}) {
    if (c.all_embargoed) {
      sim::testing::embargo(m_, 1, 2);
      sim::testing::embargo(m_, 1, 3);
    }
    run(3);
    click(h_.report(ui::WidgetType::Button, c.label));
    EXPECT_EQ(described(), std::vector<std::string>{c.order}) << c.label;
  }
}

TEST_F(RealmsSheetDrawn, OnlyYoursFlipsAndCloseReports) {
  run(3);
  click(h_.report(ui::WidgetType::Button, "Only yours"));
  EXPECT_TRUE(hud_.only_yours);
  const std::vector<std::string> shown = all_labels(h_);
  EXPECT_TRUE(shows(shown, "Aland"));
  EXPECT_FALSE(shows(shown, "Cland"));
  click(h_.report(ui::WidgetType::Button, "Close"));
  EXPECT_TRUE(closed_);
}

}  // namespace
}  // namespace wq::hud
