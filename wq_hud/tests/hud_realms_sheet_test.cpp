// The realms sheet: its rows and bands, its summary and chips over staged
// matches, and its buttons read and clicked through the widget-info log.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include <fmt/format.h>

#include "wq_hud/hud.h"
#include "wq_hud/panels/realms_sheet.h"
#include "wq_hud/panels/standings_grid.h"
#include "wq_sim/game/match.h"
#include "wq_sim/space/space.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/scroll_area.h"
#include "wq_ui/widgets/touch_timing.h"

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
      // A beaten realm loses its seat and keeps its start; one taken over
      // by its conqueror can still be alive.
      {"two beaten",
       [](sim::Match& m) {
         for (const u16 r : {2, 3}) {
           m.players[r].start = r * 10;
           m.players[r].seated = false;
         }
         m.players[3].alive = false;
       },
       std::nullopt, "1 realms standing \u00b7 2 fallen \u00b7 80% of the land wins"},
      {"one never put down: no start", [](sim::Match& m) { m.players[2].alive = false; }, std::nullopt,
       "2 realms standing \u00b7 0 fallen \u00b7 80% of the land wins"},
      {"one withdrew before the start",
       [](sim::Match& m) {
         m.players[2].start = 20;
         m.players[2].withdrawn = true;
         m.players[2].alive = false;
       },
       std::nullopt, "2 realms standing \u00b7 0 fallen \u00b7 80% of the land wins"},
      {"a beaten outsider counts for nobody",
       [](sim::Match& m) {
         m.players[3].outsider = true;
         m.players[3].start = 30;
         m.players[3].alive = false;
       },
       std::nullopt, "2 realms standing \u00b7 0 fallen \u00b7 80% of the land wins"},
      {"the spawn phase: starts chosen, nobody down yet",
       [](sim::Match& m) {
         m.spawn_phase = true;
         for (const u16 r : {1, 2, 3}) {
           m.players[r].start = r * 10;
           m.players[r].alive = false;
         }
       },
       std::nullopt, "0 realms standing \u00b7 0 fallen \u00b7 80% of the land wins"},
  };
  for (const Case& c : cases) {
    sim::Match m = sheet_match({20, 30, 10});
    c.stage(m);
    EXPECT_EQ(sides_summary_text(m, c.chapter_goal), c.text) << c.name;
  }
}

TEST(RealmsSheetList, TheListFitsTheRoomOfATouchSheet) {
  struct Case {
    f32 room;
    bool touch;
    f32 want;
  };
  const Case cases[] = {
      {100, false, 200}, {100, true, 100}, {300, false, 300}, {300, true, 300},
      {900, false, 520}, {900, true, 520}, {0, true, 0},     {-5, true, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(realms_list_height(c.room, c.touch), c.want) << c.room << " " << c.touch;
  // Measured rows shorter than that shrink the list to them; before they are measured it takes the room.
  EXPECT_EQ(realms_list_view_height(900, false, 130), 130);
  EXPECT_EQ(realms_list_view_height(900, false, 2000), 520);
  EXPECT_EQ(realms_list_view_height(900, false, 0), 520);
}

TEST(RealmsSheetList, TheScrollBarsHandle) {
  const ui::Rect area{{0, 100}, {400, 300}};  // a view of 200
  struct Case {
    const char* name;
    f32 content, offset;
    std::optional<ui::Rect> handle;
  };
  const Case cases[] = {
      {"rows that fit have no bar", 200, 0, std::nullopt},
      {"at the top", 800, 0, ui::Rect{{394, 100}, {398, 150}}},
      {"half way", 800, 300, ui::Rect{{394, 175}, {398, 225}}},
      {"at the end", 800, 600, ui::Rect{{394, 250}, {398, 300}}},
      {"past the end is the end", 800, 900, ui::Rect{{394, 250}, {398, 300}}},
      {"a long list keeps a 12-point handle", 100000, 0, ui::Rect{{394, 100}, {398, 112}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::scroll_handle_rect(area, {.offset = c.offset, .content_height = c.content}), c.handle) << c.name;
  // Sideways, along the bottom edge of a view 400 wide.
  const Case sideways[] = {
      {"a table that fits has no bar", 400, 0, std::nullopt},
      {"at the left", 1600, 0, ui::Rect{{0, 296}, {100, 300}}},
      {"half way", 1600, 600, ui::Rect{{150, 296}, {250, 300}}},
      {"past the end is the end", 1600, 5000, ui::Rect{{300, 296}, {400, 300}}},
  };
  for (const Case& c : sideways)
    EXPECT_EQ(ui::sideways_handle_rect(area, {.offset = c.offset, .content_height = c.content}), c.handle) << c.name;
}

TEST(RealmsSheetChips, PlatingAndTheEmbargoSwitch) {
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

// A row's "Go" is a pill: dark while only hovered, lit with its outline while
// the pointer holds it.
TEST_F(RealmsSheetDrawn, GoIsAPillLitWhileHeld) {
  run(3);
  const ui::WidgetReport* go = h_.report(ui::WidgetType::Button, "Go");
  ASSERT_TRUE(go);
  const ui::Rect rect = go->rect;
  const auto faces = [&] {
    std::vector<ui::RectShape> out;
    h_.frame([&](ui::Ui& ui) {
      closed_ = realms_sheet(ui.ctx(), hud_, in_, actions_);
      for (const ui::LayerId layer : ui.ctx().graphics().layer_ids())
        for (const ui::ClippedShape& c : ui.ctx().graphics().list(layer))
          if (const auto* r = std::get_if<ui::RectShape>(&c.shape); r && r->rect == rect) out.push_back(*r);
    });
    return out;
  };
  h_.move(rect.center());
  faces();
  const std::vector<ui::RectShape> hovered = faces();
  ASSERT_EQ(hovered.size(), 1u) << "no outline while only hovered";
  EXPECT_EQ(hovered[0].fill, ui::Color32::from_rgb(30, 37, 54));
  EXPECT_EQ(hovered[0].corner_radius, ui::CornerRadius::same(8));
  h_.press(rect.center());
  faces();
  const std::vector<ui::RectShape> held = faces();
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0].fill, ui::Color32::from_rgb(46, 56, 80));
  EXPECT_EQ(held[1].stroke, (ui::Stroke{1.0f, ui::Color32::from_rgb(196, 204, 222)}));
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

// In the touch layout a press on the world beside the sheet puts it away; one on
// the sheet, on another panel or on the desktop's world does not.
TEST_F(RealmsSheetDrawn, ATapOnTheWorldBesideTheSheetPutsItAwayInTheTouchLayout) {
  struct Case {
    std::string_view name;
    std::optional<f32> touch_scale;
    ui::Pos2 at;
    bool closes;
  };
  // The sheet is centred; a panel of the HUD stands at the top left corner.
  const ui::Rect panel = ui::Rect::from_min_size({0, 0}, {40, 40});
  const Case cases[] = {
      {"touch: the world beside the sheet", 1.0f, {20, 360}, true},
      {"touch: the middle of the sheet", 1.0f, {640, 360}, false},
      {"touch: a panel of the HUD", 1.0f, {20, 20}, false},
      {"desktop: the world beside the sheet", std::nullopt, {20, 360}, false},
  };
  for (const Case& c : cases) {
    hud_.touch_scale = c.touch_scale;
    const auto frame = [&] {
      actions_.clear();
      in_.match = &m_;
      in_.local_realm = local_;
      h_.frame([&](ui::Ui& ui) {
        const ui::LayerId layer{ui::Order::Middle, ui::Id::make("a_panel")};
        ui::Ui p(ui.ctx(), layer, layer.id, panel);
        p.interact(panel, layer.id.with("body"), ui::Sense{.clicks = true});
        closed_ = realms_sheet(ui.ctx(), hud_, in_, actions_);
      });
    };
    frame();
    frame();
    h_.move(c.at);
    frame();
    EXPECT_FALSE(closed_) << c.name;
    h_.press(c.at);
    frame();
    EXPECT_EQ(closed_, c.closes) << c.name;
    h_.release(c.at);
    frame();
    EXPECT_FALSE(closed_) << c.name << ": the lift closes nothing more";
  }
}

// The head: the title, the close button at the row's right and the tools in
// the title row between them, "Only yours" rightmost; the close button closes
// for the frame of its click only.
TEST_F(RealmsSheetDrawn, TheTitleRowHoldsTheToolsAndTheCloseButton) {
  run(3);
  const ui::WidgetReport* title = h_.report(ui::WidgetType::Label, "Realms");
  const ui::WidgetReport* only = h_.report(ui::WidgetType::Button, "Only yours");
  const ui::WidgetReport* embargo = h_.report(ui::WidgetType::Button, "Embargo everyone");
  const ui::WidgetReport* close = h_.report(ui::WidgetType::Button, "Close");
  ASSERT_TRUE(title && only && embargo && close);
  for (const ui::WidgetReport* w : {only, embargo, close})
    EXPECT_NEAR(w->rect.center().y, title->rect.center().y, 1.0f) << w->info.label;
  EXPECT_GE(embargo->rect.min.x, title->rect.max.x + 16);
  EXPECT_LT(embargo->rect.max.x, only->rect.min.x);
  EXPECT_LE(only->rect.max.x, close->rect.min.x);
  EXPECT_FALSE(closed_);
  const ui::Pos2 at = close->rect.center();
  h_.move(at);
  run();
  h_.press(at);
  run();
  h_.release(at);
  run();
  EXPECT_TRUE(closed_);
  EXPECT_TRUE(actions_.empty());
  run();
  EXPECT_FALSE(closed_);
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
    hud_.open_sheet = REALMS_SHEET;
    run(3);
    // Bland holds the most land: the first "Go".
    const ui::WidgetReport* go = h_.report(ui::WidgetType::Button, "Go");
    click(go);
    EXPECT_EQ(described(), c.wanted) << c.name;
    EXPECT_EQ(hud_.open_sheet, 0) << c.name;
  }
}

// "Jam" aims the propaganda satellite at the row's realm: the realm is
// highlighted, then the order goes, one green message says so, and the aim and
// the sheet are put away.
TEST_F(RealmsSheetDrawn, JamHighlightsThenSendsTheCraftAndSaysSo) {
  sim::testing::embargo(m_, 1, 2);
  sim::testing::put_satellite(m_, 1, sim::SatKind::Beam, 5.5, 5.5);
  ASSERT_TRUE(sim::free_propaganda_craft(m_, 1, 2));
  hud_.open_sheet = REALMS_SHEET;
  hud_.aim_mode = 4;
  run(3);
  const usize messages = hud_.messages.size();
  click(h_.report(ui::WidgetType::Button, "Jam"));
  EXPECT_EQ(described(), (std::vector<std::string>{"5:2", "0"}));
  EXPECT_EQ(hud_.open_sheet, 0);
  EXPECT_EQ(hud_.aim_mode, 0);
  ASSERT_EQ(hud_.messages.size(), messages + 1);
  EXPECT_EQ(hud_.messages.back().text, "Propaganda satellite aimed at Bland");
}

TEST_F(RealmsSheetDrawn, ANameHighlightsAndClosesAndAFigureDoesNothing) {
  m_.players[2].start = 205;
  hud_.open_sheet = REALMS_SHEET;
  run(3);
  // Bland's land figure: a plain cell of its row.
  click(h_.report(ui::WidgetType::Label, "30.0%"));
  EXPECT_TRUE(actions_.empty());
  EXPECT_EQ(hud_.open_sheet, REALMS_SHEET);
  click(h_.report(ui::WidgetType::Label, "Bland"));
  EXPECT_EQ(described(), (std::vector<std::string>{"5:2"})) << "a highlight, and the camera stays";
  EXPECT_EQ(hud_.open_sheet, 0);
}

// The table's rows from the top: each realm's name, a band's header.
std::vector<std::string> rows_from_the_top(const ui::testing::Harness& h, const sim::Match& m) {
  std::vector<std::pair<f32, std::string>> rows;
  for (const ui::WidgetReport& w : h.last().platform_output.widgets) {
    const bool name = std::any_of(m.players.begin() + 1, m.players.end(), [&](const sim::Realm& r) { return r.name == w.info.label; });
    if (name || w.info.label.find(" together") != std::string::npos || w.info.label.starts_with("You \u00b7"))
      rows.emplace_back(w.rect.min.y, w.info.label);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (auto& [y, text] : rows) out.push_back(std::move(text));
  return out;
}

TEST_F(RealmsSheetDrawn, RowsFilterOrderAndBands) {
  struct Case {
    std::string_view name;
    std::function<void(sim::Match&)> stage;
    std::optional<u16> local;
    bool realms_only_yours;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"every realm by land", [](sim::Match&) {}, 1, false, {"Bland", "Aland", "Cland", "Dland"}},
      {"only yours without a local realm: the header alone", [](sim::Match&) {}, std::nullopt, true, {}},
      {"only yours keeps the local row", [](sim::Match&) {}, 3, true, {"Cland"}},
      {"only yours keeps a realm asking", [](sim::Match& m) { sim::testing::embargo(m, 2, 3); }, 3, true,
       {"Bland", "Cland"}},
      {"Red, Red, an invader without a team, Blue",
       [](sim::Match& m) {
         m.settings.teams = 2;
         m.settings.team_of = {0, 0, 1};
         seat_team(m, 1, 0);
         seat_team(m, 2, 0);
         seat_team(m, 4, 1);
         m.players[3].outsider = true;
       },
       // Red holds half the land, the teamless invader a tenth, Blue a twentieth: a band before each team.
       1, false, {"Red \u00b7 50% together", "Bland", "Aland", "Cland", "Blue \u00b7 5% together", "Dland"}},
      {"teams dealt in turn, with no seat list",
       [](sim::Match& m) {
         m.settings.teams = 2;
         seat_team(m, 1, 0);
         seat_team(m, 2, 1);
         seat_team(m, 3, 0);
         seat_team(m, 4, 1);
       },
       1, false, {"Blue \u00b7 35% together", "Bland", "Dland", "Red \u00b7 30% together", "Aland", "Cland"}},
  };
  for (const Case& c : cases) {
    m_ = sheet_match({20, 30, 10, 5});
    c.stage(m_);
    local_ = c.local;
    hud_.realms_only_yours = c.realms_only_yours;
    run(3);
    EXPECT_EQ(rows_from_the_top(h_, m_), c.rows) << c.name;
    EXPECT_TRUE(h_.report(ui::WidgetType::Label, "ALLIES")) << c.name << ": the header shows";
  }
}

TEST_F(RealmsSheetDrawn, AnOutsiderHasADashForItsRank) {
  m_ = sheet_match({20, 30});
  m_.players[1].outsider = true;
  local_ = 2;
  run(3);
  const ui::WidgetReport* dash = h_.report(ui::WidgetType::Label, "\u2013");
  const ui::WidgetReport* first = h_.report(ui::WidgetType::Label, "1");
  ASSERT_TRUE(dash);
  ASSERT_TRUE(first);
  EXPECT_LT(first->rect.min.y, dash->rect.min.y) << "the outsider takes its place by land, after Bland";
}

TEST_F(RealmsSheetDrawn, TheTagsOfARow) {
  m_.players[3].outsider = true;
  m_.players[1].traitor_until = 50;
  sim::testing::ally(m_, 1, 2);
  hud_.marked_realms = {3};
  run(3);
  const std::vector<std::string> shown = all_labels(h_);
  EXPECT_TRUE(shows(shown, "TRAITOR")) << "the own row keeps its traitor mark";
  EXPECT_TRUE(shows(shown, "NEIGHBOUR"));
  EXPECT_TRUE(shows(shown, "TARGET"));
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& t) { return t.starts_with("ALLY "); }));
  // A viewer has no relations: only the traitor mark of a realm's own standing.
  local_ = std::nullopt;
  run(3);
  EXPECT_FALSE(shows(all_labels(h_), "TARGET"));
}

TEST_F(RealmsSheetDrawn, FiveAllySwatchesAndTheRest) {
  for (const u16 allies : {u16{5}, u16{7}}) {
    m_ = sheet_match(std::vector<u32>(8, 10));
    for (u16 a = 2; a < 2 + allies; ++a) sim::testing::ally(m_, 1, a);
    run(3);
    const std::vector<std::string> shown = all_labels(h_);
    EXPECT_EQ(shows(shown, "+2"), allies == 7) << allies;
  }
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
  EXPECT_TRUE(hud_.realms_only_yours);
  run(2);  // the sheet shrinks to its fewer rows
  const std::vector<std::string> shown = all_labels(h_);
  EXPECT_TRUE(shows(shown, "Aland"));
  EXPECT_FALSE(shows(shown, "Cland"));
  click(h_.report(ui::WidgetType::Button, "Close"));
  EXPECT_TRUE(closed_);
}


// Every row's buttons stand on their own row, centred on its rank and clear of
// the next row, also where a finger's button is taller than a desktop row.
TEST(RealmsSheetRows, TheGoButtonsSitOnTheirRows) {
  struct Case {
    std::string_view name;
    std::optional<f32> touch;  // the touch layout's scale
  };
  const Case cases[] = {{"desktop", std::nullopt}, {"touch", 1.0f}, {"a large touch scale", 1.4f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ui::CellScope<bool> touch(ui::touch_layout_flag(), c.touch.has_value());
    ui::testing::Harness h(ui::Vec2{1600, 900});
    ui::apply_touch_timing(h.ctx(), c.touch.has_value());
    sim::Match m = sheet_match({20, 30, 10});
    Hud hud = new_hud({}, {}, false);
    hud.touch_scale = c.touch;
    HudInput in;
    in.match = &m;
    in.local_realm = 1;
    HudActions actions;
    for (int i = 0; i < 3; ++i)
      h.frame([&](ui::Ui& ui) {
        ui::set_ui_metrics(ui.ctx(), c.touch ? ui::UiMetrics::touch(*c.touch) : ui::UiMetrics::desktop());
        realms_sheet(ui.ctx(), hud, in, actions);
      });
    std::vector<ui::Rect> go, rank;
    for (const ui::WidgetReport& w : h.last().platform_output.widgets) {
      if (w.info.typ == ui::WidgetType::Button && w.info.label == "Go") go.push_back(w.rect);
      if (w.info.typ == ui::WidgetType::Label && (w.info.label == "1" || w.info.label == "2" || w.info.label == "3"))
        rank.push_back(w.rect);
    }
    ASSERT_EQ(go.size(), 3u);
    ASSERT_EQ(rank.size(), 3u);
    for (usize i = 0; i < go.size(); ++i) {
      EXPECT_NEAR(go[i].center().y, rank[i].center().y, 0.5f) << "row " << i + 1;
      if (i > 0) {
        EXPECT_LE(go[i - 1].max.y, go[i].min.y) << "row " << i + 1 << " and the one before it";
      }
    }
    if (c.touch) {
      EXPECT_GE(go.front().height(), 44 * *c.touch - 0.5f) << "a finger's button";
    }
  }
}

// A phone's sheet is narrower than the table: in the touch layout a finger
// dragged across the list slides the table sideways, never past its ends,
// whether the rows fit (the list's own drag) or scroll (the rows' drag, which
// still moves them up); the rank and the name stay put, so every row still
// says whose it is, and the headings stay above the rows as they scroll up;
// the far column's "Go" then lies in the sheet and answers a tap. The
// desktop's table fits its sheet and never slides.
TEST(RealmsSheetSideways, AFingerSlidesAWideTableAcrossANarrowSheet) {
  struct Case {
    std::string_view name;
    bool touch;
    usize realms;
    f32 drag_x;    // the finger's move across the list
    f32 drag_y;    // and along it
    bool slides;   // the table moved sideways, as far as it goes
    bool rows_up;  // the rows scrolled up
  };
  const Case cases[] = {
      {"touch, the rows fit, dragged left", true, 3, -600, 0, true, false},
      {"touch, the rows scroll, dragged left", true, 30, -600, 0, true, false},
      {"touch, the rows scroll, dragged up", true, 30, 0, -120, false, true},
      {"touch, dragged right at the start", true, 3, 600, 0, false, false},
      {"desktop, dragged left", false, 3, -600, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ui::CellScope<bool> touch(ui::touch_layout_flag(), c.touch);
    ui::testing::Harness h(c.touch ? ui::Vec2{640, 360} : ui::Vec2{1280, 720});
    ui::apply_touch_timing(h.ctx(), c.touch);
    sim::Match m = sheet_match(std::vector<u32>(c.realms, 2));
    Hud hud = new_hud({}, {}, false);
    if (c.touch) hud.touch_scale = 1.0f;
    HudInput in;
    in.match = &m;
    in.local_realm = 1;
    HudActions actions;
    const auto frame = [&] {
      actions.clear();
      h.frame([&](ui::Ui& ui) { realms_sheet(ui.ctx(), hud, in, actions); });
    };
    for (int i = 0; i < 3; ++i) frame();
    ui::take_hud_lists(h.ctx());
    frame();
    const std::optional<ui::Rect> found = ui::find_named_rect(ui::anchor_rects(h.ctx()), "realms");
    ASSERT_TRUE(found);
    const ui::Rect sheet = *found;
    ASSERT_TRUE(h.report(ui::WidgetType::Label, "ALLIES") && h.report(ui::WidgetType::Label, "1"));
    const ui::Rect allies0 = h.report(ui::WidgetType::Label, "ALLIES")->rect;
    const ui::Rect first0 = h.report(ui::WidgetType::Label, "1")->rect;
    const ui::Rect realm0 = h.report(ui::WidgetType::Label, "REALM")->rect;
    // The finger goes down on a figure of the first row and moves in steps.
    ui::Pos2 at{first0.center().x + 150, first0.center().y};
    h.move(at);
    frame();
    h.press(at);
    frame();
    for (int step = 1; step <= 10; ++step) {
      at = at + ui::Vec2{c.drag_x / 10, c.drag_y / 10};
      h.move(at);
      frame();
    }
    h.release(at);
    frame();
    frame();
    EXPECT_TRUE(actions.empty()) << "a drag taps nothing";
    const f32 down = h.ctx().data().get_temp<ui::ScrollState>(ui::Id::make("realms").with("realms_scroll"))
                         .value_or(ui::ScrollState{})
                         .offset;
    ASSERT_TRUE(h.report(ui::WidgetType::Label, "REALM"));
    EXPECT_EQ(h.report(ui::WidgetType::Label, "REALM")->rect, realm0) << "the headings stay";
    if (c.rows_up) {
      EXPECT_GT(down, 60.0f);
      continue;
    }
    EXPECT_EQ(down, 0.0f);
    ASSERT_TRUE(h.report(ui::WidgetType::Label, "ALLIES") && h.report(ui::WidgetType::Label, "1"));
    const ui::Rect allies = h.report(ui::WidgetType::Label, "ALLIES")->rect;
    const ui::Rect first = h.report(ui::WidgetType::Label, "1")->rect;
    const f32 slid = allies0.min.x - allies.min.x;
    const f32 most = standings_grid_width() - (sheet.width() - 40);
    EXPECT_NEAR(slid, c.slides ? most : 0.0f, 0.5f);
    EXPECT_NEAR(first.min.x, first0.min.x, 0.5f) << "the rank stays";
    const ui::WidgetReport* name = h.report(ui::WidgetType::Label, "Aland");
    ASSERT_TRUE(name);
    EXPECT_TRUE(sheet.contains(name->rect.min)) << "the name stays in the sheet";
    EXPECT_NEAR(first.min.y, first0.min.y, 0.5f);
    if (!c.slides) continue;
    // The far column now stands inside the sheet, and its "Go" answers a tap.
    const ui::WidgetReport* go = h.report(ui::WidgetType::Button, "Go");
    ASSERT_TRUE(go);
    EXPECT_TRUE(sheet.contains(go->rect.min) && sheet.contains(go->rect.max));
    const ui::Pos2 tap = go->rect.center();
    h.move(tap);
    frame();
    h.press(tap);
    frame();
    h.release(tap);
    frame();
    EXPECT_FALSE(actions.empty()) << "the tap went through";
  }
}

}  // namespace
}  // namespace wq::hud
