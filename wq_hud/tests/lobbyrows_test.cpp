// The rows of the set-up page: options, taps and their notes, the sides, the
// arrival word and the scripted set-up of a capture.

#include "wq_hud/front/lobby/lobbyrows.h"

#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_base/testing/log_capture.h"

namespace wq::hud {
namespace {

using ::testing::HasSubstr;
using wq::test_support::LogCapture;

template <class V>
std::vector<std::optional<std::string>> refusals(const std::vector<RowOption<V>>& options) {
  std::vector<std::optional<std::string>> out;
  for (const auto& o : options) out.push_back(o.refusal);
  return out;
}

game::LobbySetup setup_of(u8 mode, u8 sides = 0, u8 team_count = 0) {
  game::LobbySetup s;
  s.mode = mode;
  s.sides = sides;
  s.team_count = team_count;
  return s;
}

TEST(LobbyRows, ExtraWinOptions) {
  const auto classic = extra_win_options(setup_of(0));
  EXPECT_EQ(classic[0].label, "Off");
  EXPECT_EQ(refusals(classic), (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt, "Coming soon"}));
  EXPECT_TRUE(classic[2].coming_soon);
  EXPECT_TRUE(classic[0].selected);
  const auto doomsday = extra_win_options(setup_of(1));
  EXPECT_EQ(refusals(doomsday),
            (std::vector<std::optional<std::string>>{std::nullopt, "One goal per mode", "One goal per mode"}));
  EXPECT_FALSE(doomsday[1].coming_soon);
}

TEST(LobbyRows, OutsideThreatRuleOptions) {
  game::LobbySetup s = setup_of(5);
  s.arrival_minute = 10;
  s.strength = 1;
  s.peace_on_arrival = true;
  std::vector<std::string> labels;
  for (const auto& o : arrival_options(s)) labels.push_back(o.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"5:00", "10:00", "15:00", "20:00"}));
  EXPECT_TRUE(arrival_options(s)[1].selected);
  EXPECT_EQ(arrival_options(s)[3].value, 20);
  EXPECT_EQ(strength_options(s)[0].label, "Scaled");
  EXPECT_TRUE(strength_options(s)[1].selected);
  // "On" is open to free for all and teams; the humans against the AI never ally.
  struct Case {
    u8 sides;
    std::optional<std::string> on_refusal;
  };
  for (const Case& c : {Case{0, std::nullopt}, Case{1, std::nullopt}, Case{2, "the two sides never ally"}}) {
    s.sides = c.sides;
    const auto peace = peace_options(s);
    EXPECT_EQ(refusals(peace), (std::vector<std::optional<std::string>>{std::nullopt, c.on_refusal})) << int(c.sides);
    EXPECT_TRUE(peace[1].selected);
  }
}

TEST(LobbyRows, AiPlayersOptions) {
  game::LobbySetup s = setup_of(0, 1, 2);
  s.ai_own = true;
  const auto open = ai_players_options(s, false);
  EXPECT_EQ(open[0].label, "AI joins teams");
  EXPECT_FALSE(open[0].refusal || open[1].refusal);
  EXPECT_FALSE(open[0].selected);
  EXPECT_TRUE(open[1].selected);
  s.ai_own = false;
  const auto whiteout = ai_players_options(s, true);
  EXPECT_EQ(whiteout[0].refusal, "In Whiteout the AI is always on its own");
  EXPECT_TRUE(whiteout[1].selected);
  EXPECT_FALSE(whiteout[0].selected);
}

TEST(LobbyRows, SidesOptions) {
  const auto classic = sides_options(setup_of(0, 1, 3), false);
  EXPECT_EQ(classic[1].value, (SidesChoice{1, 3}));
  EXPECT_TRUE(classic[1].selected);
  EXPECT_EQ(classic[2].label, "You vs everyone");
  EXPECT_EQ(refusals(classic), (std::vector<std::optional<std::string>>(3)));
  // Without teams the mode's first team count is offered.
  EXPECT_EQ(sides_options(setup_of(4), true)[1].value, (SidesChoice{1, 2}));
  const auto tour = sides_options(setup_of(4), true);
  EXPECT_EQ(tour[2].label, "Humans vs AI");
  EXPECT_EQ(tour[2].refusal, "The AI cannot race");
  // Capture the flag plays no team count: its "later" refusals name the mode.
  const auto flag = sides_options(setup_of(3), true);
  EXPECT_EQ(flag[1].value, (SidesChoice{1, 2}));
  EXPECT_EQ(flag[1].refusal, "Not in Capture the flag");
  EXPECT_EQ(flag[2].refusal, "Not in Capture the flag");
  EXPECT_FALSE(flag[1].coming_soon);
  EXPECT_FALSE(flag[0].refusal);
  EXPECT_TRUE(flag[0].selected);
}

TEST(LobbyRows, TapsAndNotes) {
  const auto classic = extra_win_options(setup_of(0));
  RowNote note;
  // A greyed option leaves the choice as it is and shows why for four seconds.
  EXPECT_EQ(tap_row_option(classic, 2, 1, 10.0, note), std::nullopt);
  EXPECT_EQ(note.text, "Coming soon");
  EXPECT_EQ(note.expires_at, 14.0);
  EXPECT_FALSE(note.refused);
  EXPECT_EQ(note.group, 1);
  // An open option of another group leaves the note; one of its own group clears it.
  const auto ai = ai_players_options(setup_of(0, 1, 2), false);
  EXPECT_EQ(tap_row_option(ai, 1, 0, 11.0, note), true);
  EXPECT_EQ(note.text, "Coming soon");
  EXPECT_EQ(tap_row_option(classic, 1, 1, 12.0, note), u8{1});
  EXPECT_FALSE(note.text);
  // A real refusal, and an index past the list.
  EXPECT_EQ(tap_row_option(ai_players_options(setup_of(2, 1, 2), true), 0, 0, 0.0, note), std::nullopt);
  EXPECT_TRUE(note.refused);
  EXPECT_EQ(tap_row_option(classic, 3, 1, 0.0, note), std::nullopt);
  EXPECT_EQ(note.group, 0);
}

TEST(LobbyRows, SidesLabelAndArrivalWord) {
  EXPECT_EQ(sides_label(0, 0, false, false), "Free for all");
  EXPECT_EQ(sides_label(0, 0, true, true), "FFA");
  EXPECT_EQ(sides_label(1, 2, false, true), "2 teams");
  EXPECT_EQ(sides_label(2, 0, false, false), "You vs everyone");
  EXPECT_EQ(sides_label(2, 0, false, true), "vs everyone");
  EXPECT_EQ(sides_label(2, 0, true, true), "Humans vs AI");
  const std::pair<const char*, std::optional<u8>> words[] = {
      {"arrival5", 5},   {"arrival+10", 10}, {"arrival010", 10}, {"arrival20", 20},        {"arrival7", std::nullopt},
      {"arrival-5", std::nullopt}, {"arrival+", std::nullopt}, {"arrival", std::nullopt}, {"arrival++5", std::nullopt},
      {"arrival99999999999", std::nullopt}, {"Arrival5", std::nullopt}, {"arrival5x", std::nullopt},
  };
  for (auto [word, minutes] : words) EXPECT_EQ(parse_arrival_word(word), minutes) << word;
}

struct ScriptCase {
  u8 mode;
  std::vector<std::string> words;
  std::function<void(const game::LobbySetup&)> check;
};

TEST(LobbyRows, ScriptedSetWords) {
  const ScriptCase cases[] = {
      {0,
       {"RED", "teams4"},
       [](const game::LobbySetup& s) {
         EXPECT_EQ(s.your_team, (game::TeamPick{true, 0}));
       }},
      {0,
       {"teams3", "purple"},
       [](const game::LobbySetup& s) {
         EXPECT_EQ(s.your_team, (game::TeamPick{false, 3}));
       }},
      {0,
       {"teams4", "purple"},
       [](const game::LobbySetup& s) {
         EXPECT_EQ(s.your_team, (game::TeamPick{true, 3}));
       }},
      {0, {"ffa", "red"}, [](const game::LobbySetup& s) { EXPECT_FALSE(s.your_team.picked); }},
      {5,
       {"vs-ai", "peace"},
       [](const game::LobbySetup& s) {
         EXPECT_EQ(s.sides, 2);
         EXPECT_FALSE(s.peace_on_arrival);
       }},
      {5,
       {"arrival+10", "brutal", "peace"},
       [](const game::LobbySetup& s) {
         EXPECT_EQ(s.arrival_minute, 10);
         EXPECT_EQ(s.strength, 1);
         EXPECT_TRUE(s.peace_on_arrival);
       }},
      {0,
       {"arrival7",
        "\xc3\x89"
        "asy",
        "impossible"},
       [](const game::LobbySetup& s) {
         EXPECT_EQ(s.arrival_minute, 15);
         EXPECT_EQ(s.difficulty, 3);
       }},
      {4,
       {"teams4", "hegemony"},
       [](const game::LobbySetup& s) {  // refused in the tour: back to 0
         EXPECT_EQ(s.sides, 0);
         EXPECT_EQ(s.extra_win, 0);
       }},
      {0,
       {"deal3", "ai-own", "hegemony"},
       [](const game::LobbySetup& s) {
         EXPECT_TRUE(s.cultures && s.deal3 && s.ai_own);
         EXPECT_EQ(s.extra_win, 1);
       }},
      {0, {"deal3", "cultures"}, [](const game::LobbySetup& s) { EXPECT_TRUE(s.cultures && !s.deal3); }},
  };
  for (const auto& c : cases) {
    game::LobbySetup s = setup_of(c.mode);
    RowNote note;
    apply_lobby_script(s, note, c.words, std::nullopt, false);
    c.check(s);
    EXPECT_FALSE(note.text);
  }
  // Without words the set-up is still made consistent.
  game::LobbySetup s = setup_of(3, 1, 2);
  s.arrival_minute = 0;
  s.extra_win = 2;
  RowNote note;
  apply_lobby_script(s, note, {}, std::nullopt, true);
  EXPECT_EQ(s.sides, 0);
  EXPECT_EQ(s.extra_win, 0);
  EXPECT_EQ(s.arrival_minute, 15);
}

TEST(LobbyRows, ScriptedTapsAndWarnings) {
  LogCapture log;
  const std::string words[] = {"arrival7", "Lava"};
  game::LobbySetup s = setup_of(0);
  RowNote note;
  apply_lobby_script(s, note, words, std::nullopt, false);
  EXPECT_THAT(log.text(), HasSubstr("WARN  wq_app::lobbyrows] --lobby-set: arrival7 is not ffa, teams2, teams3, "
                                    "teams4, vs-ai, hegemony, off, random, red, blue, green, purple, ai-joins, ai-own, "
                                    "arrival5, arrival10, arrival15, arrival20, scaled, brutal, peace, no-peace, easy, "
                                    "medium, hard, impossible, cultures or deal3"));
  EXPECT_THAT(log.text(), HasSubstr("--lobby-set: lava is not"));

  // A staged line never expires.
  apply_lobby_script(s, note, {}, "MONUMENT", false);
  EXPECT_EQ(note.text, "Coming soon");
  EXPECT_EQ(note.group, 1);
  EXPECT_EQ(note.expires_at, std::numeric_limits<f64>::max());

  // vs-ai in a mode that refuses it; then in one that allows it, which clears group 0 only.
  game::LobbySetup tour = setup_of(4);
  RowNote tour_note;
  apply_lobby_script(tour, tour_note, {}, "vs-ai", true);
  EXPECT_EQ(tour_note.text, "The AI cannot race");
  EXPECT_TRUE(tour_note.refused);
  EXPECT_EQ(tour_note.group, 0);
  apply_lobby_script(s, tour_note, {}, "vs-ai", true);
  EXPECT_FALSE(tour_note.text);
  apply_lobby_script(s, note, {}, "vs-ai", true);
  EXPECT_EQ(note.text, "Coming soon");  // a note of group 1 stays

  // monument outside Classic and ai-joins in the singleplayer set-up place nothing.
  RowNote none;
  game::LobbySetup doomsday = setup_of(1);
  apply_lobby_script(doomsday, none, {}, "monument", false);
  game::LobbySetup whiteout = setup_of(2, 1, 2);
  apply_lobby_script(whiteout, none, {}, "ai-joins", false);
  EXPECT_FALSE(none.text);
  apply_lobby_script(whiteout, none, {}, "ai-joins", true);
  EXPECT_EQ(none.text, "In Whiteout the AI is always on its own");

  log.clear();
  apply_lobby_script(s, none, {}, "cantons", false);
  apply_lobby_script(s, none, {}, "doomsday", false);
  EXPECT_EQ(log.text(), "");
  apply_lobby_script(s, none, {}, "Lava", false);
  EXPECT_THAT(log.text(), HasSubstr("--lobby-tap: lava is not monument, vs-ai, ai-joins, cantons or a mode"));
}

}  // namespace
}  // namespace wq::hud
