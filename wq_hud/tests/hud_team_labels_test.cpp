// Team and side labels: the names and colours by team index, the sides of a
// match against the AI, the "YOUR TEAM" chips and the lobby's team choices.
#include <gtest/gtest.h>

#include "wq_hud/front/lobby/team_labels.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

TEST(TeamLabels, NamesAndColoursByIndex) {
  struct Case {
    usize index;
    std::string_view name;
    Color32 colour;
  };
  const Case cases[] = {{0, "Red", Color32::from_rgb(232, 72, 78)},
                        {1, "Blue", Color32::from_rgb(62, 130, 247)},
                        {2, "Green", Color32::from_rgb(58, 190, 104)},
                        {3, "Purple", Color32::from_rgb(168, 108, 255)},
                        {9, "Purple", Color32::from_rgb(168, 108, 255)}};
  for (const Case& c : cases) {
    EXPECT_EQ(team_name(c.index), c.name) << c.index;
    EXPECT_EQ(team_colour(c.index), c.colour) << c.index;
  }
  EXPECT_EQ(humans_side_colour(), Color32::from_rgb(62, 130, 247));
  EXPECT_EQ(ai_side_colour(), Color32::from_rgb(232, 72, 78));
}

// A team's chip: the plate outlined 2 wide in the team's colour, the pill
// inside it filled with that colour, and the name on the pill.
TEST(TeamLabels, TheChipOfATeam) {
  ui::testing::Harness h{{200, 100}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("team_chip")};
  const ui::Rect plate{{10, 10}, {110, 42}};
  for (const usize index : {usize{1}, usize{7}}) {
    std::vector<ui::Shape> shapes;
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p = ctx.layer_painter(layer);
      team_chip(p, plate, team_name(index), index);
      for (const ui::ClippedShape& s : ctx.graphics().list(layer)) shapes.push_back(s.shape);
    });
    ASSERT_EQ(shapes.size(), 3u) << index;
    const auto& outline = std::get<ui::RectShape>(shapes[0]);
    EXPECT_EQ(outline.rect, plate);
    EXPECT_EQ(outline.stroke.width, 2);
    EXPECT_EQ(outline.stroke.color, team_colour(index)) << index;
    const auto& pill = std::get<ui::RectShape>(shapes[1]);
    EXPECT_EQ(pill.rect, plate.shrink(4));
    EXPECT_EQ(pill.fill, team_colour(index)) << index;
    const auto& text = std::get<ui::TextShape>(shapes[2]);
    EXPECT_EQ(text.galley->text(), team_name(index)) << "index 7 counts as the last team, Purple";
    EXPECT_TRUE(pill.rect.contains(text.pos)) << index;
  }
}

TEST(TeamLabels, OwnTeamChips) {
  struct Case {
    const char* name;
    TeamPick pick;
    u8 teams;
    std::vector<std::string> labels;
    usize lit;
  };
  const Case cases[] = {
      {"unset", {}, 3, {"Random", "Red", "Blue", "Green"}, 0},
      {"Blue", {true, 1}, 2, {"Random", "Red", "Blue"}, 2},
      {"a team past the count reads as unset", {true, 3}, 3, {"Random", "Red", "Blue", "Green"}, 0},
      {"no teams", {true, 0}, 0, {"Random"}, 0},
  };
  for (const Case& c : cases) {
    const std::vector<ui::Choice> chips = own_team_chips(c.pick, c.teams);
    ASSERT_EQ(chips.size(), c.labels.size()) << c.name;
    for (usize i = 0; i < chips.size(); ++i) {
      EXPECT_EQ(chips[i].label, c.labels[i]) << c.name;
      EXPECT_EQ(chips[i].lit, i == c.lit) << c.name << " " << i;
      const std::pair<u8, u8> value = i == 0 ? std::pair<u8, u8>{0, 0} : std::pair<u8, u8>{1, static_cast<u8>(i - 1)};
      EXPECT_EQ(chips[i].value, value) << c.name;
      EXPECT_FALSE(chips[i].note);
    }
  }
}

TEST(TeamLabels, LobbyTeamChoices) {
  const std::vector<std::pair<u8, u8>> pairs{{0, 0}, {1, 0}, {1, 2}};
  struct Case {
    const char* name;
    std::pair<u8, u8> current;
    std::optional<std::string> lock;
    bool teams;
    std::vector<std::string> labels;
    std::vector<bool> chosen;
  };
  const Case cases[] = {
      {"Random chosen", {0, 0}, std::nullopt, true, {"Random", "Red", "Green"}, {true, false, false}},
      {"Green chosen", {1, 2}, std::nullopt, true, {"Random", "Red", "Green"}, {false, false, true}},
      {"without teams the team items are unnamed", {1, 0}, std::nullopt, false, {"Random", "", ""},
       {false, true, false}},
      {"a locked list shows no choice", {1, 2}, "host only", true, {"Random", "Red", "Green"},
       {false, false, false}},
  };
  for (const Case& c : cases) {
    std::vector<TeamChoiceItem> out(1);  // appended after what the caller holds
    team_choice_items(pairs, c.current, c.lock, c.teams, {80, 30}, out);
    ASSERT_EQ(out.size(), 4u) << c.name;
    for (usize i = 0; i < 3; ++i) {
      const TeamChoiceItem& item = out[i + 1];
      EXPECT_EQ(item.label, c.labels[i]) << c.name;
      EXPECT_EQ(item.chosen, c.chosen[i]) << c.name << " " << i;
      EXPECT_EQ(item.pick, pairs[i]);
      EXPECT_EQ(item.lock, c.lock);
      EXPECT_EQ(item.width, 80);
      EXPECT_EQ(item.height, 30);
    }
    EXPECT_FALSE(out[1].colour);
    EXPECT_EQ(out[3].colour, team_colour(2));
  }
}

// A lobby card's row runs its drawing in the layout it is given, at the
// cursor, and the card goes on below the row.
TEST(TeamLabels, TheStatLineLaysOutItsRow) {
  struct Case {
    const char* name;
    ui::Layout layout;
    bool across;
  };
  for (const Case& c : {Case{"a row across", ui::Layout::left_to_right(ui::Align::Min), true},
                        Case{"a column", ui::Layout::top_down(ui::Align::Min), false}}) {
    ui::testing::Harness h{{400, 300}};
    ui::Rect first, second, below;
    f32 top = 0;
    h.frame([&](ui::Ui& ui) {
      top = ui.available_rect_before_wrap().min.y;
      team_stat_line(ui, c.layout, [&](ui::Ui& row) {
        first = row.allocate_exact_size({30, 10}, ui::Sense::hover()).first;
        second = row.allocate_exact_size({30, 10}, ui::Sense::hover()).first;
      });
      below = ui.allocate_exact_size({30, 10}, ui::Sense::hover()).first;
    });
    EXPECT_NEAR(first.min.y, top, 0.5) << c.name;
    if (c.across) {
      EXPECT_GE(second.min.x, first.max.x) << c.name;
      EXPECT_EQ(second.min.y, first.min.y) << c.name;
    } else {
      EXPECT_GE(second.min.y, first.max.y) << c.name;
      EXPECT_EQ(second.min.x, first.min.x) << c.name;
    }
    EXPECT_GE(below.min.y, std::max(first.max.y, second.max.y)) << c.name << ": the row's room is claimed";
  }
}

TEST(TeamLabels, TeamAndSideNames) {
  const struct {
    bool versus_ai;
    usize player_realms;
    usize index;
    std::string_view name;
  } cases[] = {
      {false, 3, 0, "Red"},   {false, 3, 2, "Green"}, {false, 3, 5, "Purple"},
      {true, 1, 0, "You"},    {true, 2, 0, "Humans"}, {true, 2, 1, "AI"},    {true, 2, 7, "AI"},
  };
  for (const auto& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.settings.vs_ai = c.versus_ai;
    for (usize r = 1; r < m.players.size(); ++r)
      m.players[r].kind = r <= c.player_realms ? sim::RealmKind::Player : sim::RealmKind::Nation;
    EXPECT_EQ(team_name_string(m, c.index), c.name) << c.versus_ai << " " << c.index;
  }
  EXPECT_EQ(team_colour(5), team_colour(3));
}

}  // namespace
}  // namespace wq::hud
