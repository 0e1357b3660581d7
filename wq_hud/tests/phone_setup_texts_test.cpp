// The phone set-up panel's texts, sizes and list builders.

#include <gtest/gtest.h>

#include "wq_game/setup/mode_rules.h"
#include "wq_game/texts/phone_texts.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_hud/front/pages/mode_picture.h"
#include "wq_hud/front/pages/setup_host.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/phone/setup_panel.h"
#include "wq_hud/phone/setup_texts.h"
#include "wq_net/lobby/mplobby.h"

namespace wq::hud {
namespace {

using Texts = std::vector<std::string>;

game::MatchChoices setup_with(sim::Mode mode) {
  game::MatchChoices c;
  c.mode = mode;
  c.cultures = false;
  return c;
}

TEST(PhoneTextReplacements, TheFirstMatchesAndEveryMatch) {
  const struct {
    const char* text;
    const char* pattern;
    const char* replacement;
    std::size_t count;
    const char* want;
  } replaced[] = {
      {"1\u20138 \u00b7 25 min", " \u00b7 ", " players \u00b7 ", 1, "1\u20138 players \u00b7 25 min"},
      {"a \u00b7 b \u00b7 c", " \u00b7 ", " players \u00b7 ", 1, "a players \u00b7 b \u00b7 c"},
      {"a \u00b7 b \u00b7 c", " \u00b7 ", "/", 2, "a/b/c"},
      {"no dots", " \u00b7 ", "x", 1, "no dots"},
      {"a \u00b7 b", " \u00b7 ", "x", 0, "a \u00b7 b"},
      {"aaaa", "aa", "b", 5, "bb"},  // matches do not overlap
      {"abc", "", "x", 3, "abc"},
  };
  for (const auto& c : replaced)
    EXPECT_EQ(game::replace_first_n(c.text, c.pattern, c.replacement, c.count), c.want) << c.text << " " << c.count;
  const struct {
    const char* text;
    const char* want;
  } removed[] = {
      {"Known 3/16 \u00b7 Paths 2/4", "Known 3/16 \u00b7 2/4"},
      {"Paths Paths 1 Paths ", "1 "},    // every match, the last at the very end
      {"no such word", "no such word"},
      {"Pat-hs 2", "Pat-hs 2"},          // split by another character
      {"PaPaths ths ", "Paths "},        // what a removal joins stays
  };
  for (const auto& c : removed) EXPECT_EQ(game::remove_all(c.text, "Paths "), c.want) << c.text;
}

TEST(PhoneSetupTexts, TheModesPlayersAndClock) {
  struct Case {
    u8 mode;
    std::string_view map;
    std::string_view want;
  };
  const Case cases[] = {
      {0, "switzerland", "1\u201316 players \u00b7 you set the clock"},
      {1, "switzerland", "2\u20138 players \u00b7 10 min"},
      {1, "usa", "2\u20138 players \u00b7 12 min"},
      {2, "switzerland", "2\u20138 players \u00b7 10 min"},
      {3, "switzerland", "2\u20136 players \u00b7 up to 30 min"},
      {4, "switzerland", "2\u20136 players \u00b7 up to 16 min"},
      {5, "switzerland", "1\u20138 players \u00b7 10 or 20 min"},
      {6, "switzerland", "1\u20138 players \u00b7 25 min"},
      {6, "world", "1\u20138 players \u00b7 35 min"},
  };
  for (const Case& c : cases) EXPECT_EQ(mode_players_summary(c.mode, c.map), c.want) << int{c.mode} << " " << c.map;
}

TEST(PhoneSetupTexts, TheSummariesLongestFirst) {
  {
    const std::vector<std::string> lists[] = {{"a", "b"}, {"a", "b"}, {}, {"a"}};
    EXPECT_EQ(join_alternatives(lists), (Texts{"a \u00b7 b", "a"}));
  }
  game::MatchChoices white = setup_with(sim::Mode::Whiteout);
  EXPECT_EQ(match_summary(white, "Europe"), (Texts{"Whiteout \u00b7 Europe", "Whiteout"}));

  game::MatchChoices lobby = setup_with(sim::Mode::Classic);
  lobby.nations = 4;
  lobby.tribes = 1;
  lobby.sides = game::Sides::Teams;
  lobby.team_count = 4;
  lobby.difficulty = sim::Difficulty::Hard;
  EXPECT_EQ(opponents_summary(lobby, 40, 3, true),
            (Texts{"3 people + 5 AI\n4 teams \u00b7 Hard", "3 people + 5 AI \u00b7 Hard", "3 people + 5 AI"}));
  game::MatchChoices ffa = setup_with(sim::Mode::Classic);
  ffa.nations = 50;
  ffa.tribes = 0;
  ffa.difficulty = sim::Difficulty::Impossible;
  EXPECT_EQ(opponents_summary(ffa, 5, 1, false).front(), "You + 5 AI\nFFA \u00b7 Impossible");
  ffa.sides = game::Sides::HumansVsAi;
  EXPECT_EQ(opponents_summary(ffa, 5, 1, false).front(), "You + 5 AI\nvs everyone \u00b7 Impossible");
  ffa.sides = game::Sides::Teams;
  ffa.team_count = 4;
  ffa.nations = 1;
  ffa.tribes = 100;
  EXPECT_EQ(opponents_summary(ffa, 5, 1, false).front(), "You + 101 AI\n4 teams \u00b7 Impossible");

  game::MatchChoices world = setup_with(sim::Mode::Classic);
  world.map = "world";
  world.nations = 80;
  world.cultures = true;
  EXPECT_EQ(rules_summary(world, 90),
            (Texts{"No extra win \u00b7 30 min clock \u00b7 cultures", "No extra win \u00b7 30 min clock", "No extra win"}));
  world.nations = 71;
  world.cultures = false;
  world.extra_win = true;
  EXPECT_EQ(rules_summary(world, 90), (Texts{"Hegemony \u00b7 no clock", "Hegemony"}));
  world.match_minutes = 20;
  EXPECT_EQ(rules_summary(world, 90).front(), "Hegemony \u00b7 20 min clock");

  game::MatchChoices threat = setup_with(sim::Mode::Neighbours);
  threat.arrival_minute = 15;
  threat.strength = sim::Strength::Brutal;
  threat.peace_on_arrival = true;
  threat.sides = game::Sides::HumansVsAi;
  EXPECT_EQ(rules_summary(threat, 10), (Texts{"Arrive 15:00 \u00b7 Brutal", "Arrive 15:00"}));
  threat.sides = game::Sides::FreeForAll;
  EXPECT_EQ(rules_summary(threat, 10).front(), "Arrive 15:00 \u00b7 Brutal \u00b7 peace on arrival");

  game::MatchChoices detail = setup_with(sim::Mode::Classic);
  detail.resolution = sim::Resolution::Quarter;
  EXPECT_EQ(advanced_summary(detail), (Texts{"Quarter detail"}));
  detail.resolution = sim::Resolution::Full;
  detail.no_nukes = detail.infinite_gold = true;
  EXPECT_EQ(advanced_summary(detail),
            (Texts{"Full detail \u00b7 no nukes \u00b7 infinite gold", "Full detail \u00b7 2 options", "Full detail"}));
}

TEST(PhoneSetupTexts, TheLobbysMatchSummaryLine) {
  game::MatchChoices c = setup_with(sim::Mode::Classic);
  c.nations = 12;
  c.tribes = 3;
  c.cultures = true;
  EXPECT_EQ(match_summary_line(c, "Europe", 40, 0),
            "Classic \u00b7 Europe \u00b7 You + 15 AI \u00b7 Free for all \u00b7 Medium \u00b7 cultures");
  c.mode = sim::Mode::Neighbours;
  c.cultures = false;
  EXPECT_EQ(match_summary_line(c, "Switzerland", 5, 1),
            "Outside Threat \u00b7 Switzerland \u00b7 1 person + 8 AI \u00b7 Free for all \u00b7 Medium");
}

TEST(PhoneSetupTexts, NotesAndLines) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {players_summary(1, 1, 7, 0, false), "You + 7 AI \u00b7 8 players total \u00b7 Doomsday takes 2\u20138"},
      {players_summary(0, 1, 0, 0, false), "You + 0 AI \u00b7 1 player total"},
      {players_summary(3, 2, 2, 0, true), "2 people + 2 AI \u00b7 4 in the match \u00b7 Capture the flag takes 2\u20136"},
      {players_text(1, 3, true), "1 person + 3 AI"},
      {protection_note(0), "Nations leave you alone for 3:00; tribes may still be attacked."},
      {protection_note(1), "Nations leave you alone for 1:30; tribes may still be attacked."},
      {protection_note(3), "Unavailable on Impossible difficulty"},
      {nations_line(3, 12), "12 nations \u00b7 2\u20136 players"},
      {nations_line(0, 40), "40 nations"},
      {game::shorten_for_phone("the two sides never ally"), "The two sides never ally"},
      {game::shorten_for_phone("Coming in a later version."), "Coming in a later version."},
      {game::shorten_for_phone("Coming in a later version"), "Coming soon"},
      {game::shorten_for_phone("\u00dfe"), "SSe"},
      {rewrap_rail_tip("Big map: heavy for phones at Full detail"), "Big map\nheavy for phones at Full\ndetail"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(PhoneSetupTexts, TheOutsidersClockAndStrength) {
  EXPECT_EQ(mode_clock_summary("World", 15),
            (Texts{"Atlantis at 15:00, aliens at 20:00, the Lunar Reich at 25:00. Bell at 35:00.",
                   "Atlantis 15:00 \u00b7 aliens 20:00 \u00b7 Lunar Reich 25:00 \u00b7 bell 35:00",
                   "15:00 \u00b7 20:00 \u00b7 25:00 \u00b7 bell 35:00"}));
  EXPECT_EQ(mode_clock_summary("europe", 5),
            (Texts{"The neighbours arrive at 5:00. No win by land until 8:00. Bell at 15:00.",
                   "Arrival 5:00 \u00b7 no win by land until 8:00 \u00b7 bell 15:00"}));
  struct Case {
    std::string_view map;
    u8 arrival;
    std::string line, factor;
  };
  const Case brutal[] = {{"europe", 5, "At least 4.9M troops each at 5:00", "At least 2\u00d7 Scaled"},
                         {"europe", 20, "At least 14.7M troops each at 20:00", "At least 1.5\u00d7 Scaled"},
                         {"world", 20, "At least 14.7M troops each", "At least 1.5\u00d7 Scaled"},
                         {"world", 5, "At least 4.9M (the last 12.6M) troops each", "At least 2\u00d7 Scaled"}};
  for (const Case& c : brutal) {
    const Texts t = invader_strength_texts(c.map, true, c.arrival, true);
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[3], c.line);
    EXPECT_EQ(t[4], c.factor);
  }
  const Texts scaled = invader_strength_texts("europe", false, 15, false);
  ASSERT_EQ(scaled.size(), 6u);
  EXPECT_EQ(scaled.back(), "Med: \u22652.5\u00d7 biggest army");
  EXPECT_EQ(scaled[3], "At least 2.5 times the biggest army on Medium, and it grows with the land it takes. Less on "
                       "Easy, more on Hard.");
  EXPECT_EQ(invader_strength_texts("europe", false, 15, true)[2],
            "At least 2.5 times the biggest army on Medium, and it grows on its own. Beat it with research, bombs, "
            "trade and allies. Less on Easy, more on Hard.");
  const u8 minutes[] = {5, 10, 15, 20};
  EXPECT_EQ(arrival_clock_texts("world", minutes, 1, 3).size(), 2u);
  EXPECT_EQ(summary_without_cultures({"a", "cultures", "Cultures", "cultures on"}),
            (Texts{"a", "Cultures", "cultures on"}));
}

TEST(PhoneSetupTexts, TheChipsOfTheRowsThatRefuse) {
  game::MatchChoices classic = setup_with(sim::Mode::Classic);
  static constexpr std::pair<std::string_view, u8> GOALS[] = {{"Off", 0}, {"Hegemony", 1}, {"Monument", 2}};
  const auto goals = extra_win_entries(GOALS, classic);
  ASSERT_EQ(goals.size(), 3u);
  EXPECT_TRUE(goals[0].lit);
  EXPECT_FALSE(goals[1].tip);
  EXPECT_EQ(goals[2].tip, "Coming soon");
  EXPECT_TRUE(goals[2].symbol_tip);

  static constexpr std::pair<std::string_view, bool> PEACE[] = {{"Off", false}, {"On", true}};
  game::MatchChoices threat = setup_with(sim::Mode::Neighbours);
  auto peace = peace_entries(PEACE, threat, true);
  EXPECT_TRUE(peace[0].lit);
  EXPECT_EQ(peace[1].tip, "The two sides never ally");
  EXPECT_FALSE(peace[1].symbol_tip);
  threat.peace_on_arrival = true;
  peace = peace_entries(PEACE, threat, true);
  EXPECT_FALSE(peace[0].lit);
  EXPECT_FALSE(peace[1].lit);
  threat.sides = game::Sides::HumansVsAi;
  EXPECT_EQ(peace_notes(threat), (Texts{"The two sides never ally"}));

  const auto flag = sides_choices(setup_with(sim::Mode::CaptureTheFlag), false);
  ASSERT_EQ(flag.size(), 3u);
  EXPECT_EQ(flag[1].tip, "Not in Capture the flag");
  EXPECT_FALSE(flag[1].symbol_tip);
  EXPECT_EQ(flag[2].label, "You vs everyone");
  EXPECT_EQ(sides_choices(setup_with(sim::Mode::Classic), true)[2].label, "Humans vs AI");
  const struct {
    u8 mode;
    std::string_view refusal;
    std::pair<std::string, bool> tip;
  } wordings[] = {
      {2, "Coming in a later version", {"Not in Whiteout", false}},
      {3, "Coming in a later version", {"Not in Capture the flag", false}},
      {0, "Coming soon", {"Coming soon", true}},
      {0, "one goal per mode", {"One goal per mode", false}},
  };
  for (const auto& w : wordings) EXPECT_EQ(refusal_wording(w.mode, w.refusal), w.tip) << w.refusal;

  game::MatchChoices cultures = setup_with(sim::Mode::Classic);
  EXPECT_FALSE(culture_choices(cultures));
  cultures.cultures = true;
  cultures.deal = true;
  const auto deal = culture_choices(cultures);
  ASSERT_TRUE(deal);
  EXPECT_EQ((*deal)[1].label, "3 random cultures");
  EXPECT_TRUE((*deal)[1].lit);

  const std::pair<std::string, std::optional<u32>> lengths[] = {{"Auto", std::nullopt}, {"No clock", 0u}, {"20 min", 20u}};
  const auto none = number_chip_entries(lengths, std::nullopt);
  EXPECT_TRUE(none[0].lit);
  EXPECT_FALSE(none[1].lit);
  EXPECT_TRUE(number_chip_entries(lengths, 20u)[2].lit);
  EXPECT_TRUE(number_chip_entries({}, 1u).empty());
}

// The phone chips and the desktop and lobby rows answer from the same refusal
// functions: one text for every mode and choice.
TEST(PhoneSetupTexts, OneRefusalTextForEveryModeAndChoice) {
  static constexpr std::pair<std::string_view, u8> GOALS[] = {{"Off", 0}, {"Hegemony", 1}, {"Monument", 2}};
  for (u8 mode = 0; mode < game::MODE_COUNT; ++mode) {
    game::MatchChoices c = setup_with(static_cast<sim::Mode>(mode));
    const auto phone = extra_win_entries(GOALS, c);
    const auto rows = extra_win_options(lobby_setup_of(c));
    for (u8 goal = 0; goal < 3; ++goal) {
      const std::optional<std::string_view> desktop = net::mode_extra_win_refusal(mode, goal);
      EXPECT_EQ(phone[goal].tip, rows[goal].refusal) << int(mode) << " " << int(goal);
      EXPECT_EQ(phone[goal].tip.has_value(), desktop.has_value());
      if (desktop) {
        EXPECT_EQ(*phone[goal].tip, game::shorten_for_phone(*desktop));
      }
    }
    for (bool lobby : {false, true}) {
      const auto chips = sides_choices(c, lobby);
      const auto options = sides_options(lobby_setup_of(c), lobby);
      ASSERT_EQ(chips.size(), options.size());
      for (usize i = 0; i < chips.size(); ++i) EXPECT_EQ(chips[i].tip, options[i].refusal) << int(mode) << " " << i;
    }
  }
}

TEST(PhoneSetupTexts, TheRailAndThePaneSizes) {
  struct RailCase {
    f32 height;
    f32 entry, gap;
    bool overflows;
  };
  const RailCase rails[] = {{300, 52, 6, false}, {230, 44, 4, true}, {600, 52, 6, false}};
  for (const RailCase& c : rails) {
    const RailGeometry r = rail_geometry(ui::Rect{{0, 0}, {900, c.height}}, 5, 1);
    EXPECT_EQ(r.entry_height, c.entry) << c.height;
    EXPECT_EQ(r.gap, c.gap) << c.height;
    EXPECT_EQ(r.overflows, c.overflows) << c.height;
    ASSERT_EQ(r.entries.size(), 5u);
    EXPECT_EQ(r.entries[1].min.y, c.entry + c.gap);
    EXPECT_EQ(r.entries[0].width(), PHONE_RAIL_WIDTH);
  }
  EXPECT_TRUE(pane_size_class(281, 1, false).compact);
  EXPECT_FALSE(pane_size_class(281, 1, true).compact);
  EXPECT_FALSE(pane_size_class(200, 1, false).compact);  // too short for either: the regular sizes
  EXPECT_EQ(pane_size_class(281, 1, false), (PaneSizeClass{true, 44, 3, 20, 8}));
  EXPECT_EQ(phone_label_column(400, 1), 96);
  EXPECT_EQ(phone_label_column(600, 1), 110);
  EXPECT_EQ(phone_label_column(900, 1), 116);

  const f32 natural[] = {60, 70, 80};
  EXPECT_EQ(fit_chip_widths(natural, true, 300, 7, 1), (std::vector<f32>{85, 95, 105}));
  EXPECT_EQ(fit_chip_widths(natural, true, 150, 7, 1), (std::vector<f32>{44, 45, 51}));
  EXPECT_EQ(fit_chip_widths(natural, false, 150, 7, 1), (std::vector<f32>{60, 70, 80}));

  const std::vector<ui::Rect> grid = three_column_grid({10, 20}, 600, 1, 4);
  ASSERT_EQ(grid.size(), 4u);
  EXPECT_EQ(grid[1].min.x, 10 + 195 + 7);
  EXPECT_EQ(grid[3].min, (ui::Pos2{10, 20 + 87}));
  EXPECT_EQ(grid[3].height(), 80);

  struct MapCase {
    f32 width, height;
    usize maps;
    u32 columns;
    f32 info, cell_height;
  };
  const MapCase maps[] = {{700, 300, 9, 3, 218, 80}, {700, 300, 10, 4, 218, 80}, {500, 300, 10, 4, 175, 80},
                          {700, 200, 1, 3, 218, 62}};
  for (const MapCase& c : maps) {
    const MapPaneColumns m = map_pane_columns(c.width, c.height, c.maps, 1);
    EXPECT_EQ(m.columns, c.columns);
    EXPECT_EQ(m.info_width, c.info);
    EXPECT_EQ(m.cell_height, c.cell_height);
    EXPECT_GE(m.rows, 3u);
  }
  EXPECT_EQ(phone_pane_list(true), (std::vector<u8>{PANE_MATCH, PANE_OPPONENTS, PANE_RULES, PANE_ADVANCED}));
  EXPECT_EQ(open_phone_pane(PANE_MAP, true), PANE_MATCH);
  EXPECT_EQ(open_phone_pane(PANE_MATCH, false), PANE_MODE);
  EXPECT_EQ(open_phone_pane(PANE_RULES, true), PANE_RULES);
  EXPECT_EQ(open_phone_pane(9, false), PANE_MODE);
  EXPECT_EQ(open_phone_pane(PANE_CAMPAIGN, false), PANE_MODE);
  EXPECT_EQ(open_phone_pane(PANE_CAMPAIGN, true), PANE_MATCH);
}

TEST(PhoneSetupTexts, TheDrawersKeepTheEntriesInside) {
  // The bounds: the drawer's clip grown by a point on every side.
  const ui::Rect bounds = ui::Rect{{0, 0}, {100, 100}}.expand(1);
  std::vector<PhoneDrawerEntry> kept;
  visible_build_entries({{1, 0, 0, 0, ui::Rect{{-1, 0}, {101, 50}}},
                         {2, 0, 0, 0, ui::Rect{{-1.5f, 0}, {50, 50}}},
                         {255, 0, 0, 0, ui::Rect{{10, 10}, {20, 20}}},
                         {3, 0, 0, 0, ui::Rect{{10, 10}, {20, 20}}}},
                        bounds, kept);
  ASSERT_EQ(kept.size(), 2u) << "out by a point is kept, by 1.5 dropped; no kind is dropped anywhere";
  EXPECT_EQ(kept[0].kind, 1);
  EXPECT_EQ(kept[1].kind, 3);
  // The arms drawer's entries by the same rule, appended after what the list held.
  std::vector<PhoneDrawerEntry> arms{{9, 0, 0, 0, {}}};
  visible_arms_entries({{4, 0, 7, 2, ui::Rect{{0, 0}, {101, 101}}}, {5, 0, 0, 0, ui::Rect{{0, 0}, {102, 10}}}}, bounds,
                       arms);
  ASSERT_EQ(arms.size(), 2u);
  EXPECT_EQ(arms[1].kind, 4);
  EXPECT_EQ(arms[1].mid, 7);
  EXPECT_EQ(arms[1].small, 2);
  std::vector<PhoneDrawerEntry> none;
  visible_arms_entries({}, bounds, none);
  EXPECT_TRUE(none.empty());
}

TEST(PhoneSetupTexts, TheSetUpIsSettledBeforeThePanel) {
  game::MatchChoices c = setup_with(sim::Mode::Neighbours);
  c.arrival_minute = 7;
  c.sides = game::Sides::HumansVsAi;
  c.peace_on_arrival = true;
  settle_match_choices(c);
  EXPECT_EQ(c.arrival_minute, 15u);
  EXPECT_FALSE(c.peace_on_arrival);
  game::MatchChoices t = setup_with(sim::Mode::Classic);
  t.sides = game::Sides::Teams;
  t.team_count = 3;
  t.your_team = 3;
  settle_match_choices(t);
  EXPECT_FALSE(t.your_team);
  t.your_team = 2;
  settle_match_choices(t);
  EXPECT_EQ(t.your_team, 2);
}

}  // namespace
}  // namespace wq::hud
