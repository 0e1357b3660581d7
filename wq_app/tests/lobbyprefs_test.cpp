// lobby.json in a temporary folder: reading with its fallbacks, writing, and
// the round trip.

#include "wq_app/settings/lobbyprefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_app/testing/bundle_fixture.h"
#include "wq_base/testing/log_capture.h"
#include "wq_platform/platform.h"

namespace wq::app {
namespace {

using test_support::read_text;
using test_support::TempDir;
using test_support::write_text;
using ::testing::HasSubstr;
using wq::test_support::LogCapture;

class LobbyPrefsFile : public ::testing::Test {
 protected:
  LobbyPrefs load(std::string_view text) {
    write_text(file(), text);
    return load_lobby_prefs(file());
  }
  fs::path file() const { return dir_.path() / "lobby.json"; }
  TempDir dir_;
};

TEST_F(LobbyPrefsFile, NoUsableFileGivesTheFirstGamePreset) {
  const LobbyPrefs preset = first_game_prefs();
  EXPECT_EQ(preset.res, sim::Resolution::Full);
  EXPECT_EQ(preset.extra_win, 1);
  EXPECT_EQ(load_lobby_prefs(file()), preset);  // missing

  // 4097 bytes of valid JSON are ignored; 4096 are read.
  auto padded = [](usize size) {
    std::string text = R"({"bots":7,"pad":")";
    text += std::string(size - text.size() - 2, 'x');
    return text + "\"}";
  };
  EXPECT_EQ(load(padded(4097)), preset);
  EXPECT_EQ(load(padded(4096)).bots, 7u);

  LogCapture log;
  EXPECT_EQ(load("{\"bots\":"), preset);
  EXPECT_THAT(log.text(), HasSubstr("WARN  wq_app::lobbyprefs] " + file().string() +
                                    " is not a lobby file this game wrote; starting from the First-game preset"));
}

// A file the game cannot read as its own (cut short, empty, too large) is
// said once and moved aside as it is: the next save writes a file of its own
// beside the kept one, never over it.
TEST_F(LobbyPrefsFile, AFileThatIsNoLobbyFileIsKeptAsideAndNeverWrittenOver) {
  const fs::path bad = file().string() + ".bad";
  struct Case {
    const char* what;
    std::string text;
    std::string said;
  };
  const Case cases[] = {
      {"cut short", "{\"bots\": 7, \"map\": \"eur", " is not a lobby file this game wrote; starting from the "
                                                     "First-game preset; it is kept as " + bad.string() + "\n"},
      {"empty", "", " is not a lobby file this game wrote; starting from the First-game preset; it is kept as " +
                        bad.string() + "\n"},
      {"too large", R"({"bots":7,"pad":")" + std::string(5000, 'x') + "\"}",
       " is 5019 bytes, more than the 4096 a lobby file holds: it is kept as " + bad.string() +
           " and the set-up starts from the First-game preset\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(bad);
    LogCapture log;
    EXPECT_EQ(load(c.text), first_game_prefs());
    EXPECT_EQ(load_lobby_prefs(file()), first_game_prefs());
    EXPECT_EQ(log.text().substr(log.text().find(file().string())), file().string() + c.said) << "said once";
    EXPECT_EQ(read_text(bad), c.text);
    ASSERT_TRUE(save_lobby_prefs(first_game_prefs(), file()));
    EXPECT_EQ(read_text(bad), c.text);
    EXPECT_EQ(load_lobby_prefs(file()), first_game_prefs());
  }
}

TEST_F(LobbyPrefsFile, EachMissingEntryTakesItsDefault) {
  // An empty object: every entry at its own default (4x, no extra win).
  const LobbyPrefs empty = load("{}");
  EXPECT_EQ(empty, LobbyPrefs{});
  EXPECT_EQ(empty.res, sim::Resolution::Quarter);
  EXPECT_EQ(empty.extra_win, 0);

  struct Case {
    const char* text;
    std::function<bool(const LobbyPrefs&)> holds;
  } cases[] = {
      {R"({"sides":"teams","teams":3,"mode":"tour","map":"switzerland"})",
       [](const LobbyPrefs& p) { return p.sides == game::Sides::Teams && p.teams == 3; }},
      {R"({"sides":"vs_ai","mode":"doomsday","map":"blacksea"})",
       [](const LobbyPrefs& p) { return p.sides == game::Sides::HumansVsAi && p.mode == sim::Mode::Doomsday; }},
      {R"({"sides":"free_for_all","teams":0})", [](const LobbyPrefs& p) { return p.sides == game::Sides::FreeForAll; }},
      {R"({"culture":"RANDOM"})", [](const LobbyPrefs& p) { return p.culture == game::LOBBY_CULTURE_RANDOM; }},
      {R"({"culture":"north-korea"})", [](const LobbyPrefs& p) { return p.culture == 6; }},
      {R"({"culture":"Atom Order"})", [](const LobbyPrefs& p) { return p.culture == 6; }},
      {R"({"culture":"sea"})", [](const LobbyPrefs& p) { return p.culture == 4; }},
      {R"({"culture":"none"})", [](const LobbyPrefs& p) { return p.culture == game::LOBBY_CULTURE_NONE; }},
      {R"({"culture":null})", [](const LobbyPrefs& p) { return p.culture == game::LOBBY_CULTURE_NONE; }},
      {R"({"arrival":20})", [](const LobbyPrefs& p) { return p.arrival == 20; }},
      {R"({"nations":4294967295})", [](const LobbyPrefs& p) { return p.nations == 4294967295u; }},
      {R"({"bots":200})", [](const LobbyPrefs& p) { return p.bots == 200; }},
      {R"({"mode":"tour","map":"switzerland"})", [](const LobbyPrefs& p) { return p.mode == sim::Mode::TourDeSuisse; }},
      {R"({"map":" world "})", [](const LobbyPrefs& p) { return p.map == " world "; }},
      {R"({"res":"full"})", [](const LobbyPrefs& p) { return p.res == sim::Resolution::Full; }},
      {R"({"difficulty":"impossible"})",
       [](const LobbyPrefs& p) { return p.difficulty == sim::Difficulty::Impossible; }},
      {R"({"extra_win":"hegemony"})", [](const LobbyPrefs& p) { return p.extra_win == 1; }},
      {R"({"mode":"neighbours","strength":"brutal","map":"world"})",
       [](const LobbyPrefs& p) { return p.mode == sim::Mode::Neighbours && p.strength == sim::Strength::Brutal; }},
      {R"({"early_grace":false,"cultures":false,"deal3":true,"peace":true})",
       [](const LobbyPrefs& p) { return !p.early_grace && !p.cultures && p.deal3 && p.peace; }},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.holds(load(c.text))) << c.text;
}

// Values the set-up cannot have made, and values a match start would refuse:
// said once with the file, the file kept aside (a later one beside it), the
// First-game preset in their place.
TEST_F(LobbyPrefsFile, RefusedValuesAreSaidOnceKeptAsideAndGiveTheFirstGamePreset) {
  const struct {
    const char* text;
    std::string said;
  } cases[] = {
      {R"({"map":"../../../../etc","bots":7})", "the map \"../../../../etc\" is not the name of a map folder"},
      {R"({"map":".."})", "the map \"..\" is not the name of a map folder"},
      {R"({"map":"maps/world"})", "the map \"maps/world\" is not the name of a map folder"},
      {R"({"map":"a\\b"})", "the map \"a\\b\" is not the name of a map folder"},
      {R"({"map":"   "})", "\"map\" is \"   \", not the name of a map"},
      {R"({"bots":1000000})", "bots 1000000 is more than the 200 tribes the set-up offers"},
      {R"({"bots":65534})", "bots 65534 is more than the 200 tribes the set-up offers"},
      {R"({"bots":4294967301})", "bots 4294967301 is more than the 200 tribes the set-up offers"},
      {R"({"bots":-3})", "\"bots\" is -3, not a whole number from 0"},
      {R"({"bots":2.0})", "\"bots\" is 2.0, not a whole number from 0"},
      {R"({"nations":4294967298,"bots":3})", "nations 4294967298 is more than the 4294967295 a count holds"},
      {R"({"nations":18446744073709551616})", "\"nations\" is 1.8446744073709552e19, not a whole number from 0"},
      {R"({"res":"1x"})", "\"res\" is \"1x\", not full, 4x or 16x"},
      {R"({"res":"FULL"})", "\"res\" is \"FULL\", not full, 4x or 16x"},
      {R"({"difficulty":"nightmare"})", "\"difficulty\" is \"nightmare\", not easy, medium, hard or impossible"},
      {R"({"early_grace":0})", "\"early_grace\" is 0, not true or false"},
      {R"({"teams":9})", "\"teams\" is 9, not 0, 2, 3 or 4"},
      {R"({"sides":"teams"})", "\"sides\" is teams with 0 teams: "},
      {R"({"sides":"solo"})", "\"sides\" is \"solo\", not free_for_all, teams or vs_ai"},
      {R"({"extra_win":"glory"})", "\"extra_win\" is \"glory\", not off, hegemony or monument"},
      {R"({"mode":"chaos"})", "\"mode\" is \"chaos\", not the word of a mode"},
      {R"({"arrival":7})", "\"arrival\" is 7, not 5, 10, 15 or 20"},
      {R"({"strength":"Brutal"})", "\"strength\" is \"Brutal\", not scaled or brutal"},
      {R"({"culture":"Atlantis"})", "\"culture\" is \"Atlantis\", not the name of a culture"},
      {R"({"culture":3})", "\"culture\" is 3, not the name of a culture"},
      // Every wrong value is named.
      {R"({"res":"1x","arrival":7})", "\"res\" is \"1x\", not full, 4x or 16x; \"arrival\" is 7, not 5, 10, 15 or 20"},
      {R"({"mode":"tour","map":"europe"})", "the mode tour does not play on the map europe"},
      {R"({"mode":"whiteout"})", "the mode whiteout does not play on the map europe"},
  };
  const std::string bad = file().string() + ".bad";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    fs::remove(bad);
    LogCapture log;
    EXPECT_EQ(load(c.text), first_game_prefs());
    // One line, naming the file, the value and the copy.
    const std::string said = log.text();
    EXPECT_THAT(said, HasSubstr("WARN  wq_app::lobbyprefs] " + file().string() + " holds what the set-up cannot use (" +
                                c.said));
    EXPECT_THAT(said, ::testing::EndsWith("): it is kept as " + bad + " and the set-up starts from the First-game preset\n"));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    EXPECT_EQ(read_text(bad), c.text);
    EXPECT_FALSE(fs::exists(file())) << "read again, it is not said again";
  }
  // A second refused file is kept beside the first.
  load(R"({"bots":999})");
  EXPECT_EQ(read_text(bad + ".1"), R"({"bots":999})");
  // JSON that is not an object.
  fs::remove(bad);
  LogCapture not_object;
  EXPECT_EQ(load("[1,2]"), first_game_prefs());
  EXPECT_THAT(not_object.text(), HasSubstr("] " + file().string() + " does not hold a JSON object: it is kept as " + bad));
  // The window's start offers its maps: one that is not among them is refused too.
  const std::vector<std::string> maps{"europe", "isle"};
  write_text(file(), R"({"map":"atlantis","bots":7})");
  LogCapture log;
  EXPECT_EQ(load_lobby_prefs(file(), maps), first_game_prefs());
  EXPECT_THAT(log.text(), HasSubstr("] " + file().string() +
                                    " holds what the set-up cannot use (there is no map called \"atlantis\"): it is kept as "));
  write_text(file(), R"({"map":"isle","bots":7})");
  EXPECT_EQ(load_lobby_prefs(file(), maps).map, "isle");
  EXPECT_EQ(load_lobby_prefs(file()).bots, 7u);
}

TEST_F(LobbyPrefsFile, SavedAsPrettyJsonAndReadBack) {
  LobbyPrefs p;
  p.map = "switzerland";
  p.res = sim::Resolution::Sixteenth;
  p.nations = 3;
  p.bots = 0;
  p.difficulty = sim::Difficulty::Hard;
  p.early_grace = false;
  p.deal3 = true;
  p.sides = game::Sides::Teams;
  p.teams = 2;
  p.extra_win = 1;
  p.mode = sim::Mode::Whiteout;
  p.arrival = 5;
  p.strength = sim::Strength::Brutal;
  p.peace = true;
  p.culture = 3;
  const fs::path nested = dir_.path() / "new" / "folder" / "lobby.json";
  ASSERT_TRUE(save_lobby_prefs(p, nested));
  EXPECT_EQ(read_text(nested),
            "{\n"
            "  \"arrival\": 5,\n"
            "  \"bots\": 0,\n"
            "  \"culture\": \"Switzerland\",\n"
            "  \"cultures\": true,\n"
            "  \"deal3\": true,\n"
            "  \"difficulty\": \"hard\",\n"
            "  \"early_grace\": false,\n"
            "  \"extra_win\": \"hegemony\",\n"
            "  \"map\": \"switzerland\",\n"
            "  \"mode\": \"whiteout\",\n"
            "  \"nations\": 3,\n"
            "  \"peace\": true,\n"
            "  \"res\": \"16x\",\n"
            "  \"sides\": \"teams\",\n"
            "  \"strength\": \"brutal\",\n"
            "  \"teams\": 2\n"
            "}\n");
  EXPECT_FALSE(fs::exists(nested.string() + ".tmp"));
  EXPECT_EQ(load_lobby_prefs(nested), p);

  // Every culture byte and the sides round trip; teams come back as 0 without teams.
  for (u8 culture : {u8{1}, u8{6}, game::LOBBY_CULTURE_NONE, game::LOBBY_CULTURE_RANDOM}) {
    for (game::Sides sides : {game::Sides::FreeForAll, game::Sides::Teams, game::Sides::HumansVsAi}) {
      LobbyPrefs q = p;
      q.culture = culture;
      q.sides = sides;
      ASSERT_TRUE(save_lobby_prefs(q, file()));
      LobbyPrefs expected = q;
      if (sides != game::Sides::Teams) expected.teams = 0;
      EXPECT_EQ(load_lobby_prefs(file()), expected) << int(culture) << " " << int(sides);
    }
  }
  ASSERT_TRUE(save_lobby_culture(file(), 255));
  EXPECT_EQ(load_lobby_prefs(file()).culture, game::LOBBY_CULTURE_RANDOM);
  EXPECT_EQ(load_lobby_prefs(file()).map, "switzerland");
}

TEST_F(LobbyPrefsFile, AFailedSaveSaysWhyAndKeepsTheOldFile) {
  write_text(file(), "{}");
  fs::create_directories(file().string() + ".tmp");  // the temporary file cannot be made
  auto saved = save_lobby_prefs(first_game_prefs(), file());
  ASSERT_FALSE(saved);
  EXPECT_THAT(saved.error().message(), HasSubstr("could not write " + file().string()));
  EXPECT_EQ(read_text(file()), "{}");
}

TEST(LobbyPrefs, CultureNames) {
  const std::pair<const char*, u8> cases[] = {
      {"Egypt", 1},      {"harvest", 1},   {"Steppe Horde", 2}, {"swiss", 3},     {"ALPINE", 3},  {"Greece", 4},
      {"sea-peoples", 4}, {"usa", 5},      {"Sky", 5},          {"North Korea", 6}, {"north", 6},   {"none", 0},
      {"\xe2\x80\x83north\xc2\xa0korea\t", 6}, {"Atlantis", 255}, {"", 255},
  };
  for (auto [name, culture] : cases) EXPECT_EQ(culture_from_name(name), culture) << name;
  const std::pair<std::string_view, std::string_view> keys[] = {
      {" North-Korea ", "NorthKorea"}, {"Defense Post", "DefensePost"}, {"missile_silo", "missilesilo"},
      {"R\u00e9duit!", "R\u00e9duit"},  {"", ""},                         {"---", ""}};
  for (const auto& [text, key] : keys) EXPECT_EQ(name_key(text), key) << text;
}

}  // namespace
}  // namespace wq::app
