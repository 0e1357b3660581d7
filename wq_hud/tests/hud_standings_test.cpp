// The standings: one row's painter, the panel's rows and title over staged
// matches read through the widget-info log, and a click on a row.
#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "wq_hud/art/invader_badges.h"
#include "wq_hud/panels/standings.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/testing/ui_raster.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

namespace ha = hud_action;

// A 100 x 10 plain (1000 land tiles) with `n` realms holding the given tiles:
// realm i + 1 takes the columns of its count, left to right, one full column
// of 10 per 10 tiles.
sim::Match ranked_match(const std::vector<u32>& tiles) {
  sim::Match m = sim::testing::arms_match(100, 10, static_cast<u16>(tiles.size()));
  m.settings.win_percent = 100;
  u32 x = 0;
  for (usize i = 0; i < tiles.size(); ++i) {
    const u16 realm = static_cast<u16>(i + 1);
    m.players[realm].name = std::string(1, static_cast<char>('A' + i)) + "land";
    if (tiles[i] == 0) continue;
    sim::testing::claim_rect(m, realm, x, 0, x + tiles[i] / 10 - 1, 9);
    x += tiles[i] / 10;
  }
  return m;
}

std::vector<std::string> labels(const ui::testing::Harness& h) {
  std::vector<std::string> out;
  for (const ui::WidgetReport& w : h.last().platform_output.widgets) out.push_back(w.info.label);
  return out;
}

// The actions as "kind:fields" for comparing.
std::vector<std::string> described(const HudActions& actions) {
  std::vector<std::string> out;
  for (const HudAction& a : actions) {
    if (const auto* h = std::get_if<ha::HighlightRealm>(&a)) out.push_back(fmt::format("5:{}:{}", h->on, h->realm));
    else if (const auto* l = std::get_if<ha::LookAt>(&a)) out.push_back(fmt::format("11:{}:{}", l->x, l->z));
    else out.push_back(fmt::format("{}", a.index()));
  }
  return out;
}

bool has(const std::vector<std::string>& all, std::string_view text) {
  return std::find(all.begin(), all.end(), text) != all.end();
}

TEST(StandingsPanel, RowsTitleAndCaptions) {
  struct Case {
    std::string_view name;
    std::vector<u32> tiles;
    u16 local;
    bool compact;
    std::vector<u16> rows;  // realms, in the order shown
    std::string_view title;
    bool captions;
  };
  const Case cases[] = {
      {"ranked sixth", {300, 200, 150, 100, 80, 50, 40}, 6, false, {1, 2, 3, 4, 5, 6}, "STANDINGS", true},
      {"ranked first", {300, 200, 150, 100, 80, 50, 40}, 1, false, {1, 2, 3, 4, 5}, "STANDINGS", true},
      {"compact of three", {300, 200, 100}, 3, true, {1, 3}, "STANDINGS \u00b7 LEADER AND YOU", false},
      {"compact of one", {300}, 1, true, {1}, "STANDINGS", true},
      {"equal land by id", {100, 200, 200}, 1, false, {2, 3, 1}, "STANDINGS", true},
  };
  for (const Case& c : cases) {
    const sim::Match m = ranked_match(c.tiles);
    std::vector<u16> rows;
    for (const StandingsEntry& e : standings_entries(m, c.local, c.compact)) rows.push_back(e.realm);
    EXPECT_EQ(rows, c.rows) << c.name;

    ui::testing::Harness h{{600, 400}};
    HudInput in;
    in.match = &m;
    in.local_realm = c.local;
    HudActions actions;
    h.settle([&](ui::Ui& ui) { standings_panel(ui, in, actions, c.compact, 240); });
    const std::vector<std::string> shown = labels(h);
    EXPECT_TRUE(has(shown, c.title)) << c.name;
    EXPECT_EQ(has(shown, "POP"), c.captions) << c.name;
    EXPECT_EQ(has(shown, "LAND"), c.captions) << c.name;
    for (const u16 r : c.rows) EXPECT_TRUE(has(shown, m.players[r].name)) << c.name << " " << r;
    // The player's row is never repeated.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), m.players[c.local].name), 2) << c.name;  // name label and row
  }
}

TEST(StandingsPanel, AnOutsiderHasNoPlaceAndANeighboursTag) {
  sim::Match m = ranked_match({300, 200, 100});
  m.players[2].outsider = true;
  const std::vector<StandingsEntry> rows = standings_entries(m, 1, false);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (StandingsEntry{true, 0, 1}));
  EXPECT_EQ(rows[1], (StandingsEntry{false, 0, 2}));
  EXPECT_EQ(rows[2], (StandingsEntry{true, 1, 3}));

  // The long tag where it fits, the short one in a narrow panel.
  for (const auto& [width, tag] : {std::pair{360.0f, "NEIGHBOUR"}, std::pair{240.0f, "NBR"}}) {
    ui::testing::Harness h{{600, 400}};
    HudInput in;
    in.match = &m;
    in.local_realm = 1;
    HudActions actions;
    h.settle([&](ui::Ui& ui) { standings_panel(ui, in, actions, false, width); });
    const std::vector<std::string> shown = labels(h);
    EXPECT_TRUE(has(shown, tag)) << width;
    EXPECT_TRUE(has(shown, "\u2013"));  // the outsider's rank
    EXPECT_TRUE(has(shown, "1"));
    EXPECT_TRUE(has(shown, "2"));  // the third row is second in the ranking
    EXPECT_FALSE(has(shown, "3"));
  }
  EXPECT_EQ(standings_tag(m, 2)->hover, standings_text::NEIGHBOUR_HOVER);
  EXPECT_FALSE(standings_tag(m, 1));
}

// The outsider's entry of the settings' cast tells an invader (an island, a
// landing, a drop) from a neighbour (a door).
TEST(StandingsPanel, AnInvadersTagAndKindComeFromItsCastEntry) {
  struct Case {
    sim::Entry how;
    std::optional<u8> kind;
    std::string_view tag;
  };
  const Case cases[] = {
      {sim::Entry::Door{}, std::nullopt, standings_text::NEIGHBOUR},
      {sim::Entry::Island{}, 0, standings_text::INVADER},
      {sim::Entry::Landings{}, 1, standings_text::INVADER},
      {sim::Entry::Drop{}, 2, standings_text::INVADER},
  };
  for (const Case& c : cases) {
    sim::Match m = ranked_match({300, 200, 100});
    m.players[2].outsider = true;
    m.players[2].outsider_group = 1;
    m.settings.outsiders = sim::Outsiders{};
    m.settings.outsiders->cast = {sim::Outsider{.how = sim::Entry::Door{}}, sim::Outsider{.how = c.how}};
    EXPECT_EQ(outsider_invader_kind(m, 2), c.kind) << c.how.name();
    ASSERT_TRUE(standings_tag(m, 2));
    EXPECT_EQ(standings_tag(m, 2)->texts.front(), c.tag) << c.how.name();
    EXPECT_FALSE(outsider_invader_kind(m, 1)) << "no outsider";
    m.players[2].outsider_group = 2;
    EXPECT_FALSE(outsider_invader_kind(m, 2)) << "a group outside the cast";
  }
}

// An invader's row carries its badge: the kind's disc on a dark tile.
TEST(StandingsPanel, AnInvadersRowShowsItsBadge) {
  sim::Match m = ranked_match({300, 200, 100});
  m.players[2].outsider = true;
  m.players[2].outsider_group = 1;
  m.settings.outsiders = sim::Outsiders{};
  m.settings.outsiders->cast = {sim::Outsider{.how = sim::Entry::Door{}}, sim::Outsider{.how = sim::Entry::Drop{}}};
  ui::testing::Harness h{{600, 400}};
  HudInput in;
  in.match = &m;
  in.local_realm = 1;
  HudActions actions;
  std::vector<ui::CircleShape> circles;
  for (int i = 0; i < 3; ++i)
    h.frame([&](ui::Ui& ui) {
      standings_panel(ui, in, actions, false, 360);
      circles.clear();
      for (const ui::ClippedShape& c : ui.ctx().graphics().list({ui::Order::Background, ui::Id::make("root")}))
        if (const auto* k = std::get_if<ui::CircleShape>(&c.shape)) circles.push_back(*k);
    });
  // The Lunar Reich's disc, (72, 42, 112), of half the badge's side.
  EXPECT_TRUE(std::ranges::any_of(circles, [](const ui::CircleShape& c) {
    return c.fill == ui::Color32::from_rgb(72, 42, 112) && c.radius > 5 && c.radius <= 8;
  }));
}

TEST(StandingsPanel, TheHegemonMarkFromAQuarterOfTheGoal) {
  struct Case {
    u32 tiles;
    bool hegemon;
  };
  for (const Case c : {Case{249, false}, Case{250, true}}) {
    sim::Match m = ranked_match({300});
    m.players[1].tiles = c.tiles;  // of 1000 land tiles, the goal at 100 %
    EXPECT_EQ(sim::realm_win_share(m, 1) >= 0.25, c.hegemon) << c.tiles;
  }
}

TEST(StandingsPanel, AClickHighlightsAndLooksAtTheFirstBorderTile) {
  struct Case {
    std::string_view name;
    bool land;
    std::optional<u32> home;
    std::vector<std::string> wanted;
  };
  const Case cases[] = {
      {"border", true, std::nullopt, {"5:true:1", "11:29.5:0.5"}},
      {"no border, a centre", false, 305, {"5:true:1", "11:5.5:3.5"}},
      {"nothing to look at", false, std::nullopt, {"5:true:1"}},
  };
  for (const Case& c : cases) {
    sim::Match m = ranked_match({c.land ? 300u : 0u, 100});
    if (!c.land) m.players[1].tiles = 500;  // ranked first without a border
    m.players[1].home_tile = c.home;
    ui::testing::Harness h{{600, 400}};
    HudInput in;
    in.match = &m;
    in.local_realm = 2;
    HudActions actions;
    auto body = [&](ui::Ui& ui) { standings_panel(ui, in, actions, false, 240); };
    h.settle(body);
    const ui::WidgetReport* row = h.report(ui::WidgetType::Button, "Aland");
    ASSERT_TRUE(row) << c.name;
    const ui::Pos2 at = row->rect.center();
    h.move(at);
    h.frame(body);
    h.press(at);
    h.frame(body);
    h.release(at);
    actions.clear();
    h.frame(body);
    EXPECT_EQ(described(actions), c.wanted) << c.name;
  }
}

// An invader's row carries its kind's badge on the dark disc at the row's right.
TEST(StandingsPanel, AnInvadersRowShowsTheBadgeOfItsKind) {
  sim::Match m = ranked_match({300, 200});
  m.players[2].outsider = true;
  m.players[2].outsider_group = 0;
  m.settings.outsiders = sim::Outsiders{};
  m.settings.outsiders->cast = {sim::Outsider{.how = sim::Entry::Drop{}}};
  ui::testing::Harness h{{400, 200}};
  HudInput in;
  in.match = &m;
  in.local_realm = 1;
  HudActions actions;
  h.settle([&](ui::Ui& ui) { standings_panel(ui, in, actions, false, 240); });
  const ui::WidgetReport* row = h.report(ui::WidgetType::Button, "Bland");
  ASSERT_TRUE(row);
  const ui::Pos2 c{row->rect.max.x + 10, row->rect.center().y};
  const ui::Color32 ground = ui::Color32::from_rgb(0, 0, 0);
  const ui::testing::Image img = ui::testing::rasterize(h.last().meshes(), &h.ctx().fonts().image(), 400, 200, ground);
  // The same badge painted alone on its dark tile, the badge a square of the
  // row's height less 2 (at most 16), the tile 1 point wider on every side.
  ui::testing::Harness alone{{400, 200}};
  alone.frame_ctx([&](ui::Context& ctx) {
    ui::Painter p = ctx.layer_painter(ui::LayerId::background());
    const ui::Rect badge = ui::Rect::from_center_size(c, ui::Vec2::splat(std::min(row->rect.height() - 2, 16.0f)));
    p.rect_filled(badge.expand(1), ui::CornerRadius::same(4), ui::Color32::from_rgb(16, 20, 32));
    paint_badge_icon(p, badge, InvaderBadge::LunarReich);
  });
  const ui::testing::Image want =
      ui::testing::rasterize(alone.last().meshes(), &alone.ctx().fonts().image(), 400, 200, ground);
  int differing = 0, painted = 0;
  for (int y = static_cast<int>(c.y) - 6; y <= static_cast<int>(c.y) + 6; ++y)
    for (int x = static_cast<int>(c.x) - 6; x <= static_cast<int>(c.x) + 6; ++x) {
      const ui::Color32 a = img.at(x, y), b = want.at(x, y);
      differing += std::abs(a.r - b.r) > 8 || std::abs(a.g - b.g) > 8 || std::abs(a.b - b.b) > 8;
      painted += b.r > 40 || b.g > 40 || b.b > 40;
    }
  EXPECT_GT(painted, 20) << "the badge has an emblem to compare";
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(h.report(ui::WidgetType::Label, "Bland")) << "the row still names the realm";
}

// With the phone sizes of the touch metrics the rows take the target's height
// times 40 / 44, never under 22.
TEST(StandingsPanel, RowsTakeTheTouchTargetsHeightWithThePhoneSizes) {
  struct Case {
    std::optional<f32> touch_scale;
    f32 height;
  };
  for (const Case& c : {Case{std::nullopt, 22}, Case{1.5f, 60}, Case{0.5f, 22}}) {
    const sim::Match m = ranked_match({300, 200});
    ui::testing::Harness h{{600, 400}};
    if (c.touch_scale) ui::set_ui_metrics(h.ctx(), ui::UiMetrics::touch(*c.touch_scale));
    HudInput in;
    in.match = &m;
    in.local_realm = 1;
    HudActions actions;
    h.settle([&](ui::Ui& ui) { standings_panel(ui, in, actions, false, 240); });
    const ui::WidgetReport* row = h.report(ui::WidgetType::Button, "Aland");
    ASSERT_TRUE(row);
    EXPECT_NEAR(row->rect.height(), c.height, 0.01f) << c.touch_scale.value_or(0);
  }
}

TEST(StandingsRow, LayoutOfTheRow) {
  struct Case {
    std::string_view name;
    f32 width;
    std::string realm_name;
    std::optional<usize> rank;
    std::optional<RowTags> tags;
    f64 share;
    std::optional<std::string> tag;
    std::string rank_text;
    std::string share_text;
    bool name_cut;
  };
  const RowTags wide_first{{"AN EXCEEDINGLY LONG TAG THAT NEVER FITS", "NBR"}, STANDINGS_RED, ""};
  const Case cases[] = {
      {"narrow widened", 100, "Bern", 0, std::nullopt, 12.345, std::nullopt, "1", "12.3%", false},
      {"no rank", 260, "Bern", std::nullopt, std::nullopt, 0, std::nullopt, "\u2013", "0.0%", false},
      {"second tag", 260, "Bern", 4, wide_first, 50, "NBR", "5", "50.0%", false},
      {"long name", 260, "The Most Serene and Extremely Long Republic", 1, wide_first, 1, "NBR", "2", "1.0%", true},
  };
  for (const Case& c : cases) {
    sim::Match m = ranked_match({100});
    m.players[1].name = c.realm_name;
    ui::testing::Harness h{{600, 200}};
    StandingsRowLayout laid;
    h.settle([&](ui::Ui& ui) {
      laid = standings_row(ui, ui::Rect::from_min_size({10, 10}, {c.width, 22}), c.rank, m.players[1], true, true,
                           1234, c.share, c.tags, true);
    });
    EXPECT_EQ(laid.tag, c.tag) << c.name;
    EXPECT_EQ(laid.rank, c.rank_text) << c.name;
    EXPECT_EQ(laid.share, c.share_text) << c.name;
    EXPECT_EQ(laid.name != c.realm_name, c.name_cut) << c.name << ": " << laid.name;
    if (c.name_cut) {
      EXPECT_TRUE(laid.name.ends_with("\u2026")) << c.name;
    }
    // The layout is at least 212 wide: the share's right edge sits at x0 + D - 4.
    EXPECT_GE(laid.population_rect.max.x, 10 + 212 - 64 - 0.5f) << c.name;
    // The name never reaches the tag.
    const ui::WidgetReport* name = h.report(ui::WidgetType::Label, laid.name);
    ASSERT_TRUE(name) << c.name;
    if (laid.tag) {
      EXPECT_LE(name->rect.max.x, laid.tag_rect.min.x) << c.name;
    }
  }
}

TEST(StandingsRow, TeamBars) {
  struct Case {
    bool vs_ai;
    u8 team;
    ui::Color32 colour;
  };
  const Case cases[] = {
      {true, 0, ui::Color32::from_rgb(62, 130, 247)},   {true, 3, ui::Color32::from_rgb(232, 72, 78)},
      {false, 0, ui::Color32::from_rgb(232, 72, 78)},   {false, 1, ui::Color32::from_rgb(62, 130, 247)},
      {false, 2, ui::Color32::from_rgb(58, 190, 104)},  {false, 5, ui::Color32::from_rgb(168, 108, 255)},
  };
  for (const Case& c : cases) {
    sim::Match m = ranked_match({100, 100});
    m.settings.vs_ai = c.vs_ai;
    if (!c.vs_ai) m.settings.teams = 4;
    m.players[1].in_team = true;
    m.players[1].team = c.team;
    EXPECT_EQ(team_bar_colour(m, 1), c.colour) << c.vs_ai << " " << int(c.team);
    EXPECT_FALSE(team_bar_colour(m, 2));
  }
  EXPECT_FALSE(team_bar_colour(ranked_match({100}), 1));
}

}  // namespace
}  // namespace wq::hud
