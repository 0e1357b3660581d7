// The lobby's match settings: the reader with every refusal, the writer, the
// round trip of every set-up the rules allow, and the small readers of a lobby.

#include "wq_net/lobby/mplobby.h"

#include <array>
#include <optional>

#include <gtest/gtest.h>

#include "wq_hud/front/lobby/lobbyrows.h"
#include "wq_sim/rules.h"

namespace wq::hud {
namespace {

json::Value tree(std::string_view text) { return json::parse_tree(text).value(); }

// The refusal of an extra, or "" when it is read.
std::string refusal_of(std::string_view text) {
  auto read = net::read_lobby_extra(tree(text));
  return read ? std::string() : read.error().message();
}

const std::string GENERIC = "The server's match setting \"{}\" is not one this game can use.";
std::string generic(std::string_view key) {
  std::string out = GENERIC;
  out.replace(out.find("{}"), 2, key);
  return out;
}

TEST(LobbyExtraRead, NullAndEmptyGiveTheDefaults) {
  for (const char* text : {"null", "{}"}) {
    auto e = net::read_lobby_extra(tree(text));
    ASSERT_TRUE(e) << text;
    EXPECT_EQ(*e, net::LobbyExtra{}) << text;
    EXPECT_EQ(e->difficulty, 1);
    EXPECT_EQ(e->bots, 30u);
    EXPECT_EQ(e->nations, 999u);
    EXPECT_EQ(e->win_percent, 80.0);
    EXPECT_EQ(e->arrival, 15);
    EXPECT_EQ(e->sides(), 0);
  }
}

TEST(LobbyExtraRead, Refusals) {
  const std::string mode_clock = "Outside Threat plays its own clock and goal: \"win_percent\" is for Classic only.";
  const std::pair<const char*, std::string> cases[] = {
      // Not an object.
      {"[]", "The server's match settings are not ones this game can use."},
      {"5", "The server's match settings are not ones this game can use."},
      {"\"classic\"", "The server's match settings are not ones this game can use."},
      // Values of one key.
      {R"({"teams":1})", generic("teams")},
      {R"({"teams":2.0})", generic("teams")},
      {R"({"teams":5})", generic("teams")},
      {R"({"bots":30.0})", generic("bots")},
      {R"({"bots":-1})", generic("bots")},
      {R"({"bots":401})", generic("bots")},
      {R"({"nations":1000})", generic("nations")},
      {R"({"spawn_seconds":0})", generic("spawn_seconds")},
      {R"({"spawn_immunity_seconds":301})", generic("spawn_immunity_seconds")},
      {R"({"match_minutes":601})", generic("match_minutes")},
      {R"({"win_percent":0.5})", generic("win_percent")},
      {R"({"win_percent":100.5})", generic("win_percent")},
      {R"({"win_percent":"80"})", generic("win_percent")},
      {R"({"res":"8x"})", generic("res")},
      {R"({"difficulty":"Easy"})", generic("difficulty")},
      {R"({"vs_ai":1})", generic("vs_ai")},
      {R"({"ai_teams":"mixed","teams":2})", generic("ai_teams")},
      {R"({"team_of":[]})", generic("team_of")},
      {R"({"team_of":[0,4],"teams":4})", generic("team_of")},
      {R"({"test_bots":[1,2,3,4]})", generic("test_bots")},
      {R"({"test_bots":[0]})", generic("test_bots")},
      {R"({"test_bots":[65536]})", generic("test_bots")},
      {R"({"disabled":"City"})", generic("disabled")},
      {R"({"disabled":["Nuke"]})", generic("disabled")},
      {R"({"disabled":[3]})", generic("disabled")},
      {R"({"starts":5})", generic("starts")},
      {R"({"extra_win":"both"})", generic("extra_win")},
      {R"({"extra_win":"monument"})", "Coming soon"},
      {R"({"mode":"Classic"})", "This game cannot play that mode"},
      {R"({"mode":7})", "This game cannot play that mode"},
      {R"({"mode":"neighbours","arrival":12})", "\"arrival\" is 5, 10, 15 or 20."},
      {R"({"mode":"neighbours","strength":"hard"})", "\"strength\" is \"scaled\" or \"brutal\"."},
      // Fixed starts checked against a map without bounds.
      {R"({"starts":{"points":[[0,0,"a"],[1,0,"a"],[2,0,"a"],[3,0,"a"],[4,0,"a"],[5,0,"a"],[6,0,"a"],[7,0,"a"],
          [8,0,"a"],[9,0,"a"],[10,0,"a"],[11,0,"a"],[12,0,"a"],[13,0,"a"],[14,0,"a"],[15,0,"a"],[16,0,"a"]]}})",
       "The match setting \"starts\" lists more than 16 of something."},
      {R"({"starts":{"points":[[0,0,"a"]],"open":[1]}})", "The match setting \"starts\" opens a point it does not list."},
      {R"({"starts":{"points":[[-1,0,"a"]]}})", "The match's fixed starts lie outside its map."},
      {R"({"starts":{"zones":[{"x":1,"y":1,"r":0}]}})", "The match's fixed starts lie outside its map."},
      // Unknown keys, escaped and cut to 40 characters.
      {R"({"map":"europe"})", "This match uses a setting this game does not know (\"map\"). Update the game."},
      {R"({"a\"b":1})", "This match uses a setting this game does not know (\"a\\\"b\"). Update the game."},
      {R"({"0123456789012345678901234567890123456789abcdefghijklmnopqrst":1})",
       "This match uses a setting this game does not know (\"0123456789012345678901234567890123456789\"). Update the "
       "game."},
      // The key that sorts first names the refusal.
      {R"({"mode":"nope","bots":-1})", generic("bots")},
      // Checks between keys, in their order.
      {R"({"extra_win":"hegemony","hegemony":true})", "Send \"extra_win\" or the old \"hegemony\", not both."},
      {R"({"mode":"neighbours","win_percent":60})", mode_clock},
      {R"({"mode":"doomsday","hegemony":false})",
       "Doomsday plays its own clock and goal: \"hegemony\" is for Classic only."},
      {R"({"mode":"tour","match_minutes":20,"win_percent":60})",
       "Tour de Suisse plays its own clock and goal: \"match_minutes\" is for Classic only."},
      {R"({"arrival":10})", "\"arrival\" is for Outside Threat only."},
      {R"({"peace_on_arrival":false,"strength":"scaled"})", "\"strength\" is for Outside Threat only."},
      {R"({"teams":2,"vs_ai":true})", "Send \"teams\" or \"vs_ai\", not both."},
      {R"({"mode":"tour","teams":4})", "This mode plays 2 or 3 teams"},
      {R"({"mode":"doomsday","teams":3})", "This mode plays 2 or 4 teams"},
      {R"({"mode":"flag","teams":2})", "Coming soon"},
      {R"({"mode":"flag","vs_ai":true})", "Coming soon"},
      {R"({"mode":"doomsday","vs_ai":true})", "Every nation launch would land on you"},
      {R"({"mode":"whiteout","vs_ai":true})", "The snow already does the AI's job"},
      {R"({"mode":"tour","vs_ai":true})", "The AI cannot race"},
      {R"({"mode":"whiteout","teams":2,"ai_teams":"joins"})",
       "Whiteout plays the AI on its own: \"ai_teams\" is \"own\" there."},
      {R"({"team_of":[0,1]})", "\"team_of\" is for a team match, and \"teams\" is 0."},
      {R"({"ai_teams":"own"})", "\"ai_teams\" is for a team match, and \"teams\" is 0."},
      {R"({"teams":2,"team_of":[0,2]})", generic("team_of")},
  };
  for (const auto& [text, refusal] : cases) EXPECT_EQ(refusal_of(text), refusal) << text;
}

TEST(LobbyExtraRead, TheFirstTeamKeyOfANoTeamObject) {
  static constexpr std::array<std::string_view, 2> KEYS{"team_of", "ai_teams"};
  const struct {
    const char* text;
    std::optional<std::string_view> key;
    std::string refusal;
  } cases[] = {
      {R"({"ai_teams":"own","teams":0,"team_of":[0,1]})", "team_of",
       "\"team_of\" is for a team match, and \"teams\" is 0."},
      {R"({"ai_teams":"own","teams":0})", "ai_teams", "\"ai_teams\" is for a team match, and \"teams\" is 0."},
      {R"({"teams":0,"team_ofx":[0]})", std::nullopt,
       "This match uses a setting this game does not know (\"team_ofx\"). Update the game."},
      {R"({"teams":0})", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    const json::Value v = tree(c.text);
    EXPECT_EQ(net::first_team_key(KEYS, *v.as_object()), c.key) << c.text;
    EXPECT_EQ(refusal_of(c.text), c.refusal) << c.text;
  }
}

TEST(LobbyExtraRead, AcceptedValues) {
  auto read = [](std::string_view text) {
    auto e = net::read_lobby_extra(tree(text));
    EXPECT_TRUE(e) << text << ": " << (e ? "" : e.error().message());
    return e.value_or(net::LobbyExtra{});
  };
  const net::LobbyExtra whiteout = read(R"({"mode":"whiteout","teams":2})");
  EXPECT_TRUE(whiteout.ai_teams);
  EXPECT_EQ(whiteout.sides(), 1);
  EXPECT_EQ(read(R"({"mode":"whiteout","teams":4,"ai_teams":"own"})").teams, 4);
  // A kind named twice counts once; names match on letters and digits.
  EXPECT_EQ(read(R"({"disabled":["missile silo","MissileSilo","Wanderburg","fortress","sam_launcher"]})").disabled,
            (std::vector<sim::UnitKind>{sim::UnitKind::MissileSilo, sim::UnitKind::Fortress,
                                        sim::UnitKind::SamLauncher}));
  EXPECT_EQ(read(R"({"match_minutes":0})").match_minutes, 0u);
  EXPECT_EQ(read(R"({"win_percent":55.5})").win_percent, 55.5);
  EXPECT_EQ(read(R"({"win_percent":1})").win_percent, 1.0);
  EXPECT_EQ(read(R"({"win_percent":100})").win_percent, 100.0);
  EXPECT_EQ(read(R"({"test_bots":[65535,1]})").test_bots, (std::vector<u16>{65535, 1}));
  EXPECT_EQ(read(R"({"spawn_seconds":300,"spawn_immunity_seconds":0})").spawn_seconds, 300u);
  const net::LobbyExtra threat =
      read(R"({"mode":"neighbours","arrival":5,"strength":"brutal","peace_on_arrival":true,"vs_ai":true})");
  EXPECT_EQ(threat.mode, 5);
  EXPECT_EQ(threat.arrival, 5);
  EXPECT_EQ(threat.strength, 1);
  EXPECT_TRUE(threat.peace_on_arrival);
  EXPECT_EQ(threat.sides(), 2);
  const net::LobbyExtra teams = read(R"({"teams":3,"team_of":[2,0,1,1],"ai_teams":"own","extra_win":"hegemony"})");
  EXPECT_EQ(teams.team_of, (std::vector<u8>{2, 0, 1, 1}));
  EXPECT_TRUE(teams.ai_teams);
  EXPECT_TRUE(teams.hegemony);
  const net::LobbyExtra starts = read(R"({"starts":{"points":[[3,4,"Bern"]],"open":[0],"ring_r":9}})");
  ASSERT_TRUE(starts.starts);
  EXPECT_EQ(starts.starts->points.front().name, "Bern");
  // A buffered object is read as its tree: sorted keys, the last repeated key counting.
  auto buffered = json::parse_buffered(R"({"teams":1,"bots":12,"teams":3})").value();
  auto e = net::read_lobby_extra(buffered);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->teams, 3);
  EXPECT_EQ(e->bots, 12u);
  // ... at every depth, the fixed starts included.
  const std::string nested = R"({"starts":{"ring_r":1,"points":[],"ring_r":2}})";
  auto deep = net::read_lobby_extra(json::parse_buffered(nested).value());
  ASSERT_TRUE(deep) << deep.error().message();
  EXPECT_EQ(deep->starts->ring_r, 2);
  EXPECT_EQ(*deep, net::read_lobby_extra(tree(nested)).value());
}

TEST(LobbyExtraWrite, TheClassicTeamExample) {
  game::LobbySetup s;
  s.sides = 1;
  s.team_count = 2;
  s.cultures = true;
  s.nations = 20;
  const u8 seat_teams[] = {0, 1, 0};
  const net::LobbySettings written = net::lobby_settings_from_setup(s, {}, seat_teams);
  EXPECT_EQ(written.map, "world");
  EXPECT_EQ(written.extra,
            tree(R"({"ai_teams":"joins","bots":30,"cultures":true,"deal3":false,"difficulty":"medium",
                     "extra_win":"off","infinite_gold":false,"instant_build":false,"instant_research":false,
                     "nations":20,"res":"full","start_grace":false,"team_of":[0,1,0],"teams":2})"));
}

TEST(LobbyExtraWrite, LimitsAndOptionalKeys) {
  game::LobbySetup s;
  s.tribes = 1000;
  s.nations = 5000;
  s.match_minutes = 900;
  s.no_nukes = true;
  s.deal3 = true;  // without cultures: written false
  const u16 players[] = {7, 8, 9, 10};
  const json::Value extra = net::lobby_settings_from_setup(s, players, {}).extra;
  EXPECT_EQ(*extra.find("bots"), json::Value(u32{400}));
  EXPECT_EQ(*extra.find("nations"), json::Value(u32{999}));
  EXPECT_EQ(*extra.find("match_minutes"), json::Value(u32{600}));
  EXPECT_EQ(*extra.find("disabled"), tree(R"(["Missile Silo"])"));
  EXPECT_EQ(*extra.find("test_bots"), tree("[7,8,9]"));
  EXPECT_EQ(*extra.find("deal3"), json::Value(false));
  EXPECT_EQ(extra.find("mode"), nullptr);

  game::LobbySetup threat;
  threat.mode = 5;
  threat.sides = 2;
  threat.peace_on_arrival = true;
  threat.strength = 1;
  threat.arrival_minute = 20;
  const json::Value t = net::lobby_settings_from_setup(threat, {}, {}).extra;
  EXPECT_EQ(*t.find("mode"), json::Value("neighbours"));
  EXPECT_EQ(*t.find("vs_ai"), json::Value(true));
  EXPECT_EQ(*t.find("peace_on_arrival"), json::Value(false));  // no peace against the AI
  EXPECT_EQ(*t.find("strength"), json::Value("brutal"));
  EXPECT_EQ(*t.find("arrival"), json::Value(u8{20}));
  EXPECT_EQ(t.find("extra_win"), nullptr);
  EXPECT_EQ(t.find("match_minutes"), nullptr);
}

// Every set-up the rules allow: the modes, their sides and team counts, and the
// options, with what the mode and sides do not use at the values a lobby gives.
std::vector<game::LobbySetup> allowed_setups() {
  struct Options {
    bool flags;        // gold, build, research, protection, no nukes
    bool cultures;
    bool deal3;
    u8 difficulty;
    u8 resolution;
  };
  const Options options[] = {{false, false, false, 1, 0}, {true, true, false, 0, 1}, {true, true, true, 3, 2},
                             {false, true, true, 2, 0}};
  std::vector<game::LobbySetup> out;
  for (u8 mode = 0; mode < 6; ++mode)
    for (u8 sides = 0; sides < 3; ++sides)
      for (u8 teams : {u8{2}, u8{3}, u8{4}}) {
        if (sides != 1 && teams != 2) continue;
        if (net::mode_sides_refusal(mode, sides, teams)) continue;
        for (const Options& o : options)
          for (int variant = 0; variant < 2; ++variant) {
            game::LobbySetup s;
            s.map = "switzerland";
            s.mode = mode;
            s.sides = sides;
            s.team_count = sides == 1 ? teams : 0;
            s.ai_own = sides == 1 && (mode == 2 || variant == 1);
            s.infinite_gold = s.instant_build = s.instant_research = s.early_grace_on = s.no_nukes = o.flags;
            s.cultures = o.cultures;
            s.deal3 = o.deal3;
            s.difficulty = o.difficulty;
            s.resolution = o.resolution;
            s.tribes = variant == 1 ? 400 : 0;
            s.nations = variant == 1 ? 0 : 999;
            if (mode == 0) {
              s.extra_win = static_cast<u8>(variant);
              if (variant == 1) s.match_minutes = 45;
            }
            if (mode == 5) {
              s.arrival_minute = variant == 1 ? 5 : 20;
              s.strength = static_cast<u8>(variant);
              s.peace_on_arrival = sides != 2 && variant == 1;
            }
            out.push_back(s);
          }
      }
  return out;
}

TEST(LobbyExtraWrite, EveryAllowedSetupReadsBackToItself) {
  const std::vector<game::LobbySetup> setups = allowed_setups();
  ASSERT_FALSE(setups.empty());
  for (const game::LobbySetup& s : setups) {
    const std::string label = ::testing::PrintToString(std::vector<int>{s.mode, s.sides, s.team_count, s.cultures});
    const u8 seats[] = {0, 1};
    const std::vector<u8> seat_teams = s.sides == 1 ? std::vector<u8>(seats, seats + 2) : std::vector<u8>{};
    const u16 players[] = {4};
    const net::LobbySettings written = net::lobby_settings_from_setup(s, players, seat_teams);
    const json::Value& extra = written.extra;
    EXPECT_FALSE(extra.find("vs_ai") && extra.find("teams") && *extra.find("teams") != json::Value(u8{0})) << label;
    EXPECT_FALSE(extra.find("mode") && extra.find("extra_win")) << label;
    // The text a relay would pass on reads back the same.
    auto again = net::setup_from_lobby_settings({written.map, tree(extra.dump())}, game::LobbySetup{});
    ASSERT_TRUE(again) << label << ": " << again.error().message();
    game::LobbySetup expected = s;
    EXPECT_EQ(*again, expected) << label << " " << extra.dump();
    EXPECT_EQ(net::test_player_ids(net::LobbyState{.settings = written}), std::vector<u16>{4}) << label;
  }
}

TEST(LobbyExtraWrite, SettledSetupsAreAccepted) {
  // A set-up brought in line with its mode writes an extra the reader takes.
  for (u8 mode = 0; mode < 6; ++mode)
    for (u8 sides = 0; sides < 3; ++sides)
      for (u8 extra_win = 0; extra_win < 3; ++extra_win) {
        game::LobbySetup s;
        s.mode = mode;
        s.sides = sides;
        s.team_count = 3;
        s.extra_win = extra_win;
        s.arrival_minute = 12;
        s.match_minutes = 30;
        settle_setup_choices(s);
        const json::Value extra = net::lobby_settings_from_setup(s, {}, {}).extra;
        EXPECT_TRUE(net::read_lobby_extra(extra)) << extra.dump();
      }
}

TEST(ModeRefusals, SidesAndExtraWin) {
  struct Sides {
    u8 mode, sides, teams;
    std::optional<std::string_view> refusal;
  } sides[] = {
      {0, 0, 0, std::nullopt},
      {0, 1, 2, std::nullopt},
      {0, 1, 4, std::nullopt},
      {0, 1, 5, "this mode plays 2, 3 or 4 teams"},
      {0, 2, 0, std::nullopt},
      {1, 1, 3, "this mode plays 2 or 4 teams"},
      {1, 2, 0, "every nation launch would land on you"},
      {2, 1, 4, std::nullopt},
      {3, 0, 0, std::nullopt},
      {3, 1, 2, "Coming in a later version"},
      {3, 2, 0, "Coming in a later version"},
      {4, 1, 3, std::nullopt},
      {4, 1, 4, "this mode plays 2 or 3 teams"},
      {4, 2, 0, "the AI cannot race"},
      {5, 1, 4, std::nullopt},
      {5, 2, 0, std::nullopt},
      {9, 1, 1, "this mode plays 2, 3 or 4 teams"},  // beyond the modes: Outside Threat's rules
  };
  for (const auto& c : sides) EXPECT_EQ(net::mode_sides_refusal(c.mode, c.sides, c.teams), c.refusal) << int(c.mode);
  struct Goal {
    u8 mode, goal;
    std::optional<std::string_view> refusal;
  } goals[] = {
      {0, 0, std::nullopt}, {0, 1, std::nullopt}, {0, 2, "Coming in a later version"},
      {1, 0, std::nullopt}, {1, 1, "one goal per mode"}, {4, 2, "one goal per mode"}, {7, 2, "one goal per mode"},
  };
  for (const auto& c : goals) EXPECT_EQ(net::mode_extra_win_refusal(c.mode, c.goal), c.refusal) << int(c.mode);
  EXPECT_EQ(net::mode_from_lobby_word("neighbours"), 5);
  EXPECT_EQ(net::mode_from_lobby_word("Neighbours"), 255);
  EXPECT_EQ(net::extra_win_from_name("monument"), 2);
  EXPECT_EQ(net::extra_win_from_name("Off"), 255);
  for (std::string_view word : {"off", "hegemony", "monument", "Off", ""})
    EXPECT_EQ(net::extra_win_from_word(word), net::extra_win_from_name(word)) << word;
  EXPECT_EQ(net::ai_teams_from_word("own"), 1);
  EXPECT_EQ(net::ai_teams_from_word(""), 2);
}

TEST(LobbyState, SmallReaders) {
  net::LobbyState lobby;
  for (u16 id = 1; id <= 9; ++id) lobby.members.push_back({id, "m", false});
  lobby.settings.extra = tree(R"({"mode":"doomsday","teams":2,"team_of":[1,0],"test_bots":[3]})");
  EXPECT_EQ(net::test_player_ids(lobby), std::vector<u16>{3});
  EXPECT_EQ(net::lobby_team_split(lobby), (std::pair<u8, std::vector<u8>>{2, {1, 0}}));
  EXPECT_EQ(net::lobby_start_refusal(lobby), "Too many players: 9 of 8");
  lobby.members.pop_back();
  EXPECT_EQ(net::lobby_start_refusal(lobby), std::nullopt);
  // An unreadable extra: no test players, no teams, Classic's limit of 16.
  lobby.settings.extra = tree(R"({"teams":1})");
  EXPECT_TRUE(net::test_player_ids(lobby).empty());
  EXPECT_EQ(net::lobby_team_split(lobby), (std::pair<u8, std::vector<u8>>{0, {}}));
  EXPECT_EQ(net::lobby_start_refusal(lobby), std::nullopt);
  for (u16 id = 9; id <= 17; ++id) lobby.members.push_back({id, "m", false});
  EXPECT_EQ(net::lobby_start_refusal(lobby), "Too many players: 17 of 16");
}

TEST(LobbyState, SetupFromSettingsKeepsWhatTheExtraDoesNotCarry) {
  game::LobbySetup current;
  current.name = "Ada";
  current.seed = 77;
  current.your_team = {true, 2};
  current.peace_on_arrival = true;
  auto s = net::setup_from_lobby_settings({"europe", tree(R"({"teams":3,"disabled":["missile_silo"]})")}, current);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->map, "europe");
  EXPECT_EQ(s->name, "Ada");
  EXPECT_EQ(s->seed, 77u);
  EXPECT_EQ(s->your_team, (game::TeamPick{true, 2}));
  EXPECT_EQ(s->sides, 1);
  EXPECT_EQ(s->team_count, 3);
  EXPECT_TRUE(s->no_nukes);
  EXPECT_FALSE(s->peace_on_arrival);  // the extra carries it
  EXPECT_EQ(net::setup_from_lobby_settings({"europe", tree(R"({"vs_ai":"yes"})")}, current).error().message(),
            generic("vs_ai"));
}

TEST(LobbyExtraMatch, SettingsOfTheMatchStart) {
  sim::Settings base;
  base.seed = 5;
  base.match_ticks = 18000;
  auto settings = [&](std::string_view text, std::string_view map) {
    return net::match_settings_from_extra(net::read_lobby_extra(tree(text)).value(), map, base);
  };
  const sim::Settings classic =
      settings(R"({"bots":12,"difficulty":"easy","start_grace":true,"spawn_seconds":20,"teams":2,"team_of":[1,0],
                   "ai_teams":"own","disabled":["City"],"win_percent":70})",
               "europe");
  EXPECT_EQ(classic.seed, 5u);
  EXPECT_EQ(classic.bots, 12u);
  EXPECT_EQ(classic.difficulty, sim::Difficulty::Easy);
  EXPECT_EQ(classic.early_grace_ticks, 1800u);
  EXPECT_EQ(classic.spawn_phase_ticks, 200u);
  EXPECT_EQ(classic.spawn_immunity_ticks, 50u);
  EXPECT_EQ(classic.teams, 2);
  EXPECT_EQ(classic.team_of, (std::vector<u8>{1, 0}));
  EXPECT_EQ(classic.ai_teams, sim::AiTeams::Own);
  EXPECT_EQ(classic.side_win_percent, 75.0);
  EXPECT_EQ(classic.disabled, std::vector<sim::UnitKind>{sim::UnitKind::City});
  EXPECT_EQ(classic.win_percent, 70.0);
  EXPECT_EQ(classic.match_ticks, 18000u);  // no minutes: the match start's own
  EXPECT_EQ(settings(R"({"match_minutes":45})", "europe").match_ticks, 27000u);
  EXPECT_EQ(settings(R"({"match_minutes":0})", "europe").match_ticks, 0u);
  EXPECT_EQ(settings(R"({"start_grace":true,"difficulty":"hard"})", "europe").early_grace_ticks, 0u);
  EXPECT_EQ(settings(R"({"start_grace":true})", "europe").early_grace_ticks, 900u);
  EXPECT_FALSE(settings("null", "europe").side_win_percent);
  const sim::Settings doomsday = settings(R"({"mode":"doomsday"})", "switzerland");
  EXPECT_EQ(doomsday.mode, sim::Mode::Doomsday);
  EXPECT_EQ(doomsday.match_ticks, sim::mode_match_minutes(sim::Mode::Doomsday, "switzerland") * 600);
}

}  // namespace
}  // namespace wq::hud
