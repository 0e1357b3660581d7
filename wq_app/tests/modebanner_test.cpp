// The modes on the set-up page and the online session: maps per mode, the
// lobby rules table, player limits, banner names, the phone's refusal sentences,
// the mode tests of a lobby's map and the caption of a listed lobby.

#include "wq_game/setup/mode_rules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "wq_app/cli/values.h"
#include "wq_app/netrun/nethead.h"
#include "wq_game/maps/modesdata.h"
#include "wq_game/texts/modewords.h"
#include "wq_game/texts/phone_texts.h"
#include "wq_hud/front/lobby/lobbyrows.h"
#include "wq_net/client/netsetup.h"
#include "wq_net/wire/server_msg.h"
#include "wq_sim/modes/modes_data.h"

namespace wq::app {
namespace {

const std::vector<std::string> ALL_MAPS(game::BUILTIN_MAP_KEYS.begin(), game::BUILTIN_MAP_KEYS.end());

// The mode data of the source tree's maps, put in the process's cache in place of
// whatever a test before read for them.
void use_source_mode_data(std::initializer_list<std::string_view> maps) {
  const fs::path folder = fs::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() / "assets" / "maps";
  for (std::string_view map : maps) {
    std::ifstream in(folder / map / "modes.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    game::install_map_modes(map, game::read_map_modes(text.str(), map));
  }
}

TEST(ModeBanner, MapsOfEachMode) {
  struct Case {
    u8 mode;
    std::vector<std::string> maps;
  } cases[] = {
      {0, {"blacksea", "britannia", "egypt", "europe", "greece", "switzerland", "usa", "world", "yugoslavia"}},
      {1, {"blacksea", "britannia", "egypt", "greece", "switzerland", "usa", "yugoslavia"}},
      {2, {"greece", "switzerland", "yugoslavia"}},
      {3, {"switzerland"}},
      {4, {"switzerland"}},
  };
  for (const auto& c : cases) EXPECT_EQ(game::maps_for_mode(ALL_MAPS, c.mode), c.maps) << int(c.mode);
  // Outside Threat is on two maps, each holding its invaders in its mode data:
  // the doors of the neighbours, Atlantis rising from the sea.
  use_source_mode_data({"switzerlandneighbours", "world", "europe"});
  EXPECT_TRUE(game::mode_on_map(5, "world"));
  EXPECT_TRUE(game::mode_on_map(5, "Switzerland Neighbours"));
  EXPECT_FALSE(game::mode_on_map(5, "europe"));
  EXPECT_EQ(game::maps_for_mode(ALL_MAPS, 5), (std::vector<std::string>{"switzerlandneighbours", "world"}));
  EXPECT_TRUE(game::map_offers_invaders("world"));
  EXPECT_FALSE(game::map_offers_invaders("europe"));
  // A neighbours section offers the mode when it brings the first invaders, as
  // the match's plan of them does: a door or Atlantis; the aliens alone never come.
  struct Section {
    const char* name;
    void (*fill)(sim::modes::NeighboursData&);
    bool offered;
  } sections[] = {
      {"empty", [](sim::modes::NeighboursData&) {}, false},
      {"aliens only", [](sim::modes::NeighboursData& n) { n.aliens = sim::modes::AliensAt{}; }, false},
      {"one door", [](sim::modes::NeighboursData& n) { n.doors.emplace_back(); }, true},
      {"Atlantis", [](sim::modes::NeighboursData& n) { n.atlantis = sim::modes::AtlantisAt{}; }, true},
  };
  for (const Section& c : sections) {
    sim::modes::ModesData data;
    data.neighbours = sim::modes::NeighboursData{};
    c.fill(*data.neighbours);
    game::install_map_modes("atlantis", data);
    EXPECT_EQ(game::map_offers_invaders("atlantis"), c.offered) << c.name;
    EXPECT_EQ(sim::modes::neighbours_plan(*data.neighbours, 3000, false, 0).has_value(), c.offered) << c.name;
  }
  game::install_map_modes("atlantis", {});
  // Keys are compared after dropping case, spaces and signs; other maps offer Classic only.
  EXPECT_FALSE(game::mode_on_map(0, "Switzerland-Neighbours"));
  EXPECT_TRUE(game::mode_on_map(0, "atlantis"));
  EXPECT_FALSE(game::mode_on_map(1, "atlantis"));
  EXPECT_FALSE(game::mode_on_map(6, "switzerland"));
  EXPECT_EQ(game::preferred_map(1), "blacksea");
  EXPECT_EQ(game::preferred_map(5), "switzerlandneighbours");
}

TEST(ModeBanner, MapListAndRepair) {
  use_source_mode_data({"switzerlandneighbours", "world"});
  const std::vector<std::string> installed{"world", "atlantis", "europe", "switzerland", "world", "greece"};
  EXPECT_EQ(game::setup_map_list(installed),
            (std::vector<std::string>{"europe", "greece", "switzerland", "world", "atlantis"}));
  // The built-in keys compare exactly: a capital letter makes another map.
  const std::vector<std::string> keys{"Switzerland", "switzerland", "atlantis", "usa", "atlantis"};
  EXPECT_EQ(game::other_map_keys(keys), (std::vector<std::string>{"Switzerland", "atlantis", "atlantis"}));
  EXPECT_EQ(game::setup_map_list(keys), (std::vector<std::string>{"switzerland", "usa", "Switzerland", "atlantis"}));

  // The choices follow the set-up's mode over the set-up's map list; the map it
  // holds now is not among the inputs.
  const std::pair<u8, std::vector<std::string>> choices[] = {
      {0, {"europe", "greece", "switzerland", "world", "atlantis"}},
      {2, {"greece", "switzerland"}},
      {4, {"switzerland"}},
      {5, {"world"}},
  };
  for (const auto& [mode, want] : choices) {
    game::LobbySetup s;
    s.mode = mode;
    s.map = "usa";
    EXPECT_EQ(game::map_choice_list(s, installed), want) << int(mode);
  }

  struct Case {
    u8 mode;
    std::string map;
    std::vector<std::string> installed;
    std::optional<game::MapSwitch> change;
  } cases[] = {
      {4, "europe", ALL_MAPS, game::MapSwitch{"europe", "switzerland"}},
      {5, "world", ALL_MAPS, std::nullopt},  // the map offers it
      {5, "europe", ALL_MAPS, game::MapSwitch{"europe", "switzerlandneighbours"}},
      {1, "world", ALL_MAPS, game::MapSwitch{"world", "blacksea"}},
      {1, "world", {"world", "usa", "egypt"}, game::MapSwitch{"world", "egypt"}},  // the first in list order
      {0, "switzerlandneighbours", ALL_MAPS, game::MapSwitch{"switzerlandneighbours", "europe"}},
      {0, "switzerlandneighbours", {"switzerlandneighbours", "usa"}, game::MapSwitch{"switzerlandneighbours", "usa"}},
      {2, "greece", ALL_MAPS, std::nullopt},  // the map offers it
      {3, "europe", {"europe"}, std::nullopt},
  };
  for (const auto& c : cases) {
    game::LobbySetup s;
    s.mode = c.mode;
    s.map = c.map;
    EXPECT_EQ(game::repair_map_for_mode(s, c.installed), c.change) << int(c.mode) << " " << c.map;
    EXPECT_EQ(s.map, c.change ? c.change->to : c.map);
  }
}

TEST(ModeBanner, RulesLimitsAndNames) {
  EXPECT_TRUE(game::mode_lobby_rules(3).team_counts.empty());
  EXPECT_EQ(game::mode_lobby_rules(3).teams_refusal, "Coming in a later version");
  EXPECT_EQ(game::mode_lobby_rules(8).mode, 5);  // every index above 4 has Outside Threat's row
  EXPECT_EQ(game::mode_lobby_rules(2).vs_ai_refusal, "the snow already does the AI's job");
  EXPECT_EQ(game::mode_lobby_rules(0).extra_win_refusal, "Coming in a later version");
  const std::pair<u8, usize> fits[] = {{0, 16}, {1, 8}, {2, 8}, {3, 6}, {4, 6}, {5, 8}};
  for (auto [mode, limit] : fits) {
    EXPECT_EQ(game::too_many_players_refusal(mode, limit), std::nullopt) << int(mode);
    EXPECT_EQ(game::too_many_players_refusal(mode, limit + 1),
              "Too many players: " + std::to_string(limit + 1) + " of " + std::to_string(limit));
  }
  EXPECT_EQ(game::mode_from_name("disasters"), 5);
  EXPECT_EQ(game::mode_from_name("neighbours"), 6);
  EXPECT_EQ(game::mode_from_name("Classic"), 0);  // the name's ASCII letters in any case
  EXPECT_EQ(game::mode_from_name("classics"), 255);
  EXPECT_EQ(game::mode_name(3), "Capture the flag");
  EXPECT_EQ(game::mode_name(200), "Outside Threat");
  EXPECT_EQ(cli::mode_display_name(sim::Mode::TourDeSuisse), "Tour de Suisse");
}

TEST(ModeBanner, PhoneSentences) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"Coming in a later version", "Coming soon"},
      {"coming in a later version", "Coming in a later version"},
      {"one goal per mode", "One goal per mode"},
      {"Already upper", "Already upper"},
      {"3 teams", "3 teams"},
      {"\xc3\xa9t\xc3\xa9", "\xc3\x89t\xc3\xa9"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(game::shorten_for_phone(in), out) << in;
}

TEST(ModeBanner, InvaderRuleLine) {
  EXPECT_EQ(game::invader_rule_line("the Lunar Reich drops", "the world"),
            "No win by land until 3:00 after the Lunar Reich drops. SIDES decides who wins: the most land at the bell, "
            "10:00 after the Lunar Reich drops (80% ends Free for all early). If no realm is left, the world fell.");
}

TEST(NetSetup, ModesPlayableOnMaps) {
  EXPECT_TRUE(net::is_neighbours_map("Switzerland Neighbours"));
  EXPECT_FALSE(net::is_neighbours_map("switzerland"));
  EXPECT_TRUE(net::mode_playable_on_map(4, "switzerland"));
  EXPECT_FALSE(net::mode_playable_on_map(4, "europe"));
  EXPECT_FALSE(net::mode_playable_on_map(0, "switzerlandneighbours"));
  // On a map that offers it but whose mode data holds no invaders (every map, today).
  EXPECT_FALSE(net::mode_playable_on_map(5, "world"));
  EXPECT_EQ(net::mode_map_refusal(1, "switzerlandneighbours"), "Outside Threat only");
}

TEST(NetHead, CaptionOfAListedLobby) {
  struct Case {
    std::string mode;
    u8 teams;
    bool vs_ai;
    std::string caption;
  } cases[] = {
      {"", 2, true, ""},
      {"classic", 0, false, "Classic"},
      {"Classic", 0, false, "Another mode"},  // matched exactly
      {"doomsday", 3, false, "Doomsday · 3 teams"},
      {"tour", 1, false, "Tour de Suisse"},
      {"tour", 5, false, "Tour de Suisse"},
      {"neighbours", 2, true, "Outside Threat · Humans vs AI"},  // versus the AI wins over teams
      {"whiteout", 0, true, "Whiteout · Humans vs AI"},
  };
  for (const auto& c : cases) {
    net::LobbyInfo lobby;
    lobby.mode = c.mode;
    lobby.teams = c.teams;
    lobby.vs_ai = c.vs_ai;
    EXPECT_EQ(hud::lobby_mode_caption(lobby), c.caption) << c.mode;
  }
}

}  // namespace
}  // namespace wq::app
