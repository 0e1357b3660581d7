// The lobby's teams: the team commands' chat form, the deal and the shuffle,
// the host's rules for received commands, and four clients in one lobby on the
// test relay settling their teams, asking the balance question and starting
// only once the lobby shows the teams.

#include <gtest/gtest.h>

#include <fstream>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <set>

#include "wq_app/tests/fake_maps.h"
#include "wq_app/tests/online_fixture.h"
#include "wq_hud/front/lobby/lobbyctl.h"
#include "wq_net/client/online_session.h"
#include "wq_net/client/teamlobby.h"
#include "wq_net/lobby/mplobby.h"

namespace wq::app {
namespace {

namespace fs = std::filesystem;
using K = net::TeamCommandKind;

net::TeamCommand cmd(K kind, u16 arg, net::TeamWish wish, u16 sender) { return {kind, arg, wish, sender}; }

TEST(TeamCommands, TheTeamWordBothWays) {
  const struct {
    std::string_view word;
    std::optional<net::TeamWish> wish;
  } cases[] = {
      {"1", net::TeamWish{true, 0}},  {"4", net::TeamWish{true, 3}}, {"+2", net::TeamWish{true, 1}},
      {"004", net::TeamWish{true, 3}}, {"random", net::TeamWish{}},  {"0", std::nullopt},
      {"5", std::nullopt},             {"256", std::nullopt},        {"-1", std::nullopt},
      {"Random", std::nullopt},        {" 1", std::nullopt},         {"+", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(net::parse_team_value(c.word), c.wish) << '"' << c.word << '"';
  EXPECT_EQ(net::team_value_text({true, 0}), "1");
  EXPECT_EQ(net::team_value_text({true, 255}), "256");
  EXPECT_EQ(net::team_value_text({}), "random");
  EXPECT_EQ(net::parse_team_value(net::team_value_text({true, 0})), (net::TeamWish{true, 0}));
}

TEST(TeamCommands, ChatForms) {
  const net::TeamWish blue{true, 1}, random{false, 0};
  const struct {
    std::string_view text;
    std::optional<net::TeamCommand> command;
  } cases[] = {
      {"/team 2", cmd(K::PickOwn, 0, blue, 0)},
      {"  /team +2 ", cmd(K::PickOwn, 0, blue, 0)},
      {"/team random", cmd(K::PickOwn, 0, random, 0)},
      {"/team 7 random", cmd(K::Move, 7, random, 0)},
      {"/team 65535 2", cmd(K::Move, 65535, blue, 0)},
      {"/team shuffle", cmd(K::Shuffle, 0, random, 0)},
      {"/team lock", cmd(K::Lock, 1, random, 0)},
      {"/team open", cmd(K::Lock, 0, random, 0)},
      {"/team 5", std::nullopt},
      {"/team 0", std::nullopt},
      {"/team red", std::nullopt},
      {"/team -1", std::nullopt},
      {"/team  2", std::nullopt},
      {"/team 7 2 3", std::nullopt},
      {"/team 65536 2", std::nullopt},
      {"/team", std::nullopt},
      {"/Team 2", std::nullopt},
      {"team 2", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(net::parse_team_command(c.text), c.command) << c.text;
    if (c.command) {
      EXPECT_EQ(net::parse_team_command(net::team_command_text(*c.command)), c.command) << c.text;
    }
  }
  EXPECT_EQ(net::team_command_text(cmd(K::Move, 7, random, 0)), "/team 7 random");
  EXPECT_EQ(net::team_command_text(cmd(K::PickOwn, 0, {true, 3}, 0)), "/team 4");
}

std::vector<u32> sizes(const std::vector<u8>& teams, u8 n) {
  std::vector<u32> out(n, 0);
  for (u8 t : teams) ++out.at(t);
  return out;
}

TEST(TeamDeal, LeastFilledTeamsTheSameOnEveryClient) {
  const std::vector<u16> five{4, 9, 2, 7, 5};
  const std::vector<u8> dealt = net::deal_teams({}, five, 3, 77);
  std::vector<u32> s = sizes(dealt, 3);
  std::ranges::sort(s);
  EXPECT_EQ(s, (std::vector<u32>{1, 2, 2}));
  EXPECT_EQ(net::deal_teams({}, five, 3, 77), dealt);
  // Fixed choices count first; a choice past the team count is dealt like random.
  const std::map<u16, net::TeamWish> fixed{{4, {true, 0}}, {9, {true, 0}}, {2, {true, 3}}};
  const std::vector<u8> two = net::deal_teams(fixed, std::vector<u16>{4, 9, 2, 7}, 2, 77);
  EXPECT_EQ(two[0], 0);
  EXPECT_EQ(two[1], 0);
  EXPECT_EQ(two[2], 1);
  EXPECT_EQ(two[3], 1);
  EXPECT_EQ(net::deal_teams({{2, {true, 3}}}, five, 2, 5), net::deal_teams({}, five, 2, 5));
  EXPECT_EQ(net::deal_teams({}, five, 0, 5), (std::vector<u8>(5, 0)));
}

TEST(TeamDeal, EachShuffleDealsAnewEvenlyAndAlike) {
  const std::vector<u16> four{1, 2, 3, 4};
  net::LobbyTeams a, b;
  a.warned_teams = std::vector<u8>{0};
  std::set<std::vector<u8>> seen;
  for (u32 press = 1; press <= 6; ++press) {
    net::shuffle_teams(a, four, 2, 99);
    net::shuffle_teams(b, four, 2, 99);
    EXPECT_EQ(a.deal_count, press);
    EXPECT_EQ(a.team_table, b.team_table);
    EXPECT_FALSE(a.warned_teams);
    std::vector<u8> teams;
    for (u16 id : four) {
      EXPECT_TRUE(a.team_table.at(id).numbered);
      teams.push_back(a.team_table.at(id).team);
    }
    EXPECT_EQ(sizes(teams, 2), (std::vector<u32>{2, 2}));
    seen.insert(teams);
  }
  EXPECT_GT(seen.size(), 1u) << "the presses deal differently";
}

TEST(TeamDeal, TheHostsRulesForReceivedCommands) {
  const std::vector<u16> members{1, 2, 3};
  const net::TeamWish red{true, 0}, blue{true, 1};
  struct Case {
    const char* name;
    bool locked;
    net::TeamCommand command;
    bool changed;
    std::map<u16, net::TeamWish> table;
  };
  const std::map<u16, net::TeamWish> start{{2, red}, {3, red}};
  const Case cases[] = {
      {"own pick", false, cmd(K::PickOwn, 0, blue, 2), true, {{2, blue}, {3, red}}},
      {"the same again", false, cmd(K::PickOwn, 0, red, 2), false, start},
      {"own pick while locked", true, cmd(K::Move, 2, blue, 2), true, {{2, blue}, {3, red}}},
      {"a member moves another", false, cmd(K::Move, 3, blue, 2), true, {{2, red}, {3, blue}}},
      {"... not while locked", true, cmd(K::Move, 3, blue, 2), false, start},
      {"the host moves while locked", true, cmd(K::Move, 3, blue, 1), true, {{2, red}, {3, blue}}},
      {"a stranger", false, cmd(K::PickOwn, 0, blue, 9), false, start},
      {"a move of a stranger", false, cmd(K::Move, 9, blue, 2), false, start},
      {"a shuffle while locked", true, cmd(K::Shuffle, 0, {}, 2), false, start},
      {"a lock line", false, cmd(K::Lock, 1, {}, 1), false, start},
  };
  for (const Case& c : cases) {
    net::LobbyTeams t;
    t.team_table = start;
    t.teams_locked = c.locked;
    t.host_seen = 1;
    EXPECT_EQ(net::apply_team_command(t, c.command, members, 2, 5), c.changed) << c.name;
    EXPECT_EQ(t.team_table, c.table) << c.name;
    EXPECT_FALSE(t.teams_locked != c.locked) << c.name;
  }
  net::LobbyTeams t;
  t.host_seen = 1;
  EXPECT_TRUE(net::apply_team_command(t, cmd(K::Shuffle, 0, {}, 2), members, 2, 5));
  EXPECT_EQ(t.team_table.size(), 3u);
  EXPECT_FALSE(net::apply_team_command(t, cmd(K::Shuffle, 0, {}, 2), members, 0, 5)) << "no teams";
}

TEST(TeamDeal, TheQueueKeepsOneCommandPerSlotAndNewcomersLearnTheLock) {
  net::LobbyTeams t;
  net::queue_team_command(t, cmd(K::Move, 4, {true, 1}, 0));
  net::queue_team_command(t, cmd(K::Move, 5, {true, 1}, 0));
  net::queue_team_command(t, cmd(K::Shuffle, 0, {}, 0));
  net::queue_team_command(t, cmd(K::Move, 4, {true, 2}, 0));
  EXPECT_EQ(t.command_queue, (std::vector<net::TeamCommand>{cmd(K::Move, 5, {true, 1}, 0), cmd(K::Shuffle, 0, {}, 0),
                                                            cmd(K::Move, 4, {true, 2}, 0)}));
  // The lock is one slot whatever it says; the newest word stays.
  net::queue_team_command(t, cmd(K::Lock, 1, {}, 0));
  net::queue_team_command(t, cmd(K::Lock, 0, {}, 0));
  EXPECT_EQ(t.command_queue, (std::vector<net::TeamCommand>{cmd(K::Move, 5, {true, 1}, 0), cmd(K::Shuffle, 0, {}, 0),
                                                            cmd(K::Move, 4, {true, 2}, 0), cmd(K::Lock, 0, {}, 0)}));
  net::LobbyTeams host;
  net::note_lobby_members(host, std::vector<u16>{1, 2});
  EXPECT_TRUE(host.command_queue.empty());
  host.teams_locked = true;
  net::note_lobby_members(host, std::vector<u16>{1, 2});
  EXPECT_TRUE(host.command_queue.empty());
  net::note_lobby_members(host, std::vector<u16>{1, 2, 3});
  EXPECT_EQ(host.command_queue, (std::vector<net::TeamCommand>{cmd(K::Lock, 1, {}, 0)}));
}

TEST(TeamDeal, TheBalanceQuestion) {
  EXPECT_EQ(net::team_balance_question(std::vector<u8>{0, 1, 0, 0}, 2), "Red 3 · Blue 1, start anyway?");
  EXPECT_EQ(net::team_balance_question(std::vector<u8>{0, 0, 0, 2}, 4),
            "Red 3 · Blue 0 · Green 1 · Purple 0, start anyway?");
  EXPECT_FALSE(net::team_balance_question(std::vector<u8>{0, 0, 1}, 2));
  EXPECT_FALSE(net::team_balance_question(std::vector<u8>{0, 0, 0}, 1));
  EXPECT_FALSE(net::team_balance_question(std::vector<u8>{0, 0, 0}, 0));
}

TEST(TeamDeal, TheHostPublishesTheMapsFixedPlacesForTheSeatsToCome) {
  test_support::FakeMaps maps;
  maps.add("lobby-flag", 3);
  maps.add_file("lobby-flag", "modes.json", R"({
    "flag": {"pass": [40, 20], "points": [{"name": "A", "at": [10, 10]}, {"name": "B", "at": [30, 30]},
                                          {"name": "C", "at": [50, 10]}],
             "open": {"3": [1, 0], "5": [2, 1, 0]}}
  })");
  maps.add("lobby-bare", 3);
  net::LobbyState lobby;
  lobby.id = 9;
  lobby.members = {{1, "alice", false}, {2, "bob", false}};
  struct Case {
    std::string map;
    u8 mode;
    u32 nations;
    u8 resolution;
    std::optional<sim::Position> objective;  // none: no places published
    std::vector<u8> open;
  };
  const Case cases[] = {
      {"lobby-flag", 3, 1, 0, sim::Position{40, 20}, {1, 0}},     // two members and one nation
      {"lobby-flag", 3, 999, 0, sim::Position{40, 20}, {2, 1, 0}},  // the map's three nations at most
      {"lobby-flag", 3, 0, 1, sim::Position{20, 10}, {1, 0}},     // quarter grid
      {"lobby-flag", 0, 1, 0, std::nullopt, {}},                  // Classic has none
      {"lobby-flag", 2, 1, 0, std::nullopt, {}},                  // no whiteout section
      {"lobby-bare", 3, 1, 0, std::nullopt, {}},                  // no mode data
  };
  for (const Case& c : cases) {
    net::LobbyRecord record;
    record.desired_settings =
        game::LobbySetup{.map = c.map, .nations = c.nations, .resolution = c.resolution, .mode = c.mode};
    const std::optional<net::LobbySettings> settings = net::lobby_settings_to_publish(record, lobby, {});
    ASSERT_TRUE(settings);
    // What every client reads back from the lobby.
    const Result<net::LobbyExtra> extra = net::read_lobby_extra(settings->extra);
    ASSERT_TRUE(extra) << extra.error().message();
    const std::string label = fmt::format("{} mode {} nations {} res {}", c.map, c.mode, c.nations, c.resolution);
    ASSERT_EQ(extra->starts.has_value(), c.objective.has_value()) << label;
    if (!c.objective) continue;
    EXPECT_EQ(extra->starts->objective, c.objective) << label;
    EXPECT_EQ(extra->starts->open, c.open) << label;
  }
  EXPECT_FALSE(net::lobby_settings_to_publish(net::LobbyRecord{}, lobby, {}));
}

TEST(LobbyCreate, AModeNamesTheLobbyWithinThirtyTwoCharacters) {
  const struct {
    std::string_view name;
    u8 mode;
    std::string_view lobby;
  } cases[] = {
      {"  Ada ", 1, "Ada · Doomsday"},
      {"", 3, "Capture the flag"},
      {"   ", 5, "Outside Threat"},
      {"ABCDEFGHIJKLM", 3, "ABCDEFGHIJKLM · Capture the flag"},  // 32 characters
      {"ABCDEFGHIJKLMN", 3, "ABCDEFGHIJKL… · Capture the flag"},
      {"ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ", 2, "ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ… · Whiteout"},  // counted in characters
  };
  for (const auto& c : cases) EXPECT_EQ(hud::join_dot_ellipsized(c.name, c.mode), c.lobby) << c.name;
}

TEST(LobbyCreate, TheRequestFromTheCreateForm) {
  game::LobbySetup setup;
  setup.map = "europe";
  setup.tribes = 12;
  const struct {
    net::CreateLobbyForm form;
    u16 cap;
    std::string name;
    u16 max_players;
    std::optional<std::string> password;
  } cases[] = {
      {{.name = " Friday ", .password = " pw ", .max_players = 10}, 16, "Friday", 10, "pw"},
      {{.name = "Big", .max_players = 40}, 16, "Big", 16, std::nullopt},
      {{.name = "Small", .password = "   ", .max_players = 1}, 16, "Small", 2, std::nullopt},
      {{.name = "Tiny", .max_players = 8}, 1, "Tiny", 2, std::nullopt},  // a cap below 3 is 2
      {{.name = "ignored", .max_players = 3, .mode = 3}, 16, "Ada · Capture the flag", 6, std::nullopt},
      {{.mode = 4}, 16, "Ada · Tour de Suisse", 6, std::nullopt},
      {{.mode = 1}, 16, "Ada · Doomsday", 8, std::nullopt},
      {{.mode = 5}, 5, "Ada · Outside Threat", 5, std::nullopt},
  };
  for (const auto& c : cases) {
    const net::NewLobby request = hud::build_create_request(c.form, " Ada ", setup, c.cap);
    EXPECT_EQ(request.name, c.name);
    EXPECT_EQ(request.max_players, c.max_players) << c.name;
    EXPECT_EQ(request.password, c.password) << c.name;
    EXPECT_EQ(request.is_public, c.form.is_public) << c.name;
  }
  net::CreateLobbyForm hidden;
  hidden.is_public = false;
  const net::NewLobby request = hud::build_create_request(hidden, "Ada", setup, 16);
  EXPECT_FALSE(request.is_public);
  const net::LobbySettings settings = net::lobby_settings_from_setup(setup, {}, {});
  EXPECT_EQ(request.settings, (net::LobbyPreset{settings.map, settings.extra}));
}

// ---------------------------------------------------------------- four clients

class LobbyTeamsOnline : public testing::OnlineFixture {
 protected:
  struct Player {
    net::OnlineSession session;
    net::LobbyRecord record;
    net::TestPlayers test_players;
  };

  void TearDown() override {
    for (auto& p : players_) net::close_online_session(p->session, std::chrono::seconds(1));
    players_.clear();
    OnlineFixture::TearDown();
  }

  Player& join(std::string name, net::LobbyPlan plan) {
    players_.push_back(std::make_unique<Player>(Player{
        net::new_online_session(
            net::start_online_client(target(std::move(name), std::move(plan)), net::relay_link_maker(), now()), false),
        {},
        {}}));
    return *players_.back();
  }

  void team_frame() {
    const u64 t = now();
    for (auto& p : players_) {
      net::online_client_frame(p->session, nullptr, 0.016, t, [this] { return now(); }, {});
      net::lobby_teams_upkeep(p->record, local_, p->session, p->test_players, t);
      net::session_upkeep(p->session.client, t);
    }
  }

  bool settle(const std::function<bool()>& done, Ms timeout = Ms(15000)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      team_frame();
      if (done()) return true;
      std::this_thread::sleep_for(Ms(2));
    }
    return done();
  }

  void act(Player& p, const hud::LobbyAction& action) {
    hud::apply_lobby_action(p.record, p.session, p.test_players, action, now());
  }

  // The dealt teams as one client's view shows them.
  std::optional<std::vector<std::pair<u16, u8>>> teams_of(const Player& p) const {
    if (!p.session.client.lobby) return std::nullopt;
    const auto view = hud::lobby_team_view(p.record, *p.session.client.lobby);
    if (!view) return std::nullopt;
    std::vector<std::pair<u16, u8>> teams;
    for (const hud::TeamEntry& e : view->entries) {
      if (!e.dealt) return std::nullopt;
      teams.emplace_back(e.member, e.team);
    }
    return teams;
  }

  // The host opens a two-team lobby on the isle and three players join it.
  void four_in_a_lobby() {
    start_relay(false);
    const json::Value extra = *json::parse_tree(R"({"teams":2,"bots":0,"nations":0})");
    local_ = *net::setup_from_lobby_settings({"isle", extra}, game::LobbySetup{});
    Player& host = join(
        "alice", net::plan::Create{net::NewLobby{"Teams", std::nullopt, net::LobbyPreset{"isle", extra}, 8, true}});
    host.record.create_asked = true;
    host.record.create_setup = local_;
    ASSERT_TRUE(settle([&] { return host.session.client.lobby && !relay_->lobby_codes().empty(); }));
    for (const char* name : {"bob", "carol", "dave"})
      join(name, net::plan::Join{net::LobbyCode{relay_->lobby_codes().at(0)}, std::nullopt});
    ASSERT_TRUE(settle([&] {
      return std::ranges::all_of(players_, [](const auto& p) {
        return p->session.client.lobby && p->session.client.lobby->members.size() == 4;
      });
    }));
  }

  game::LobbySetup local_;
  std::vector<std::unique_ptr<Player>> players_;
};

// A lobby opened from the command line (`--create-lobby … --lobby-map`) asks
// for its preset on entering, while the first lobby update still carries the
// relay's defaults: the host's set-up starts from the preset, and the lobby
// ends on the preset's map, not on the map of the set-up the host had before.
TEST_F(LobbyTeamsOnline, AHostsPresetIsTheLobbysFirstSetUp) {
  start_relay(false);
  local_ = game::LobbySetup{};
  local_.map = "world";
  const json::Value extra = *json::parse_tree(R"({"bots":3,"nations":0})");
  Player& host =
      join("alice", net::plan::Create{net::NewLobby{"Isle", std::nullopt, net::LobbyPreset{"isle", extra}, 8, true}});
  ASSERT_TRUE(settle([&] {
    return host.session.client.lobby && host.record.published_settings && !host.session.client.asked_settings;
  }));
  ASSERT_TRUE(host.record.desired_settings);
  EXPECT_EQ(host.record.desired_settings->map, "isle");
  EXPECT_EQ(host.record.desired_settings->tribes, 3);
  EXPECT_EQ(host.record.published_settings->first.map, "isle");
  ASSERT_TRUE(settle([&] { return host.session.client.lobby->settings.map == "isle" && !relay_->lobby_codes().empty(); }));
  // A few frames later the lobby still shows the preset's map.
  for (int i = 0; i < 20; ++i) team_frame();
  EXPECT_EQ(host.session.client.lobby->settings.map, "isle");
}

TEST_F(LobbyTeamsOnline, TeamLinesSettleTheHostsTableAndEveryClientSeesTheSameTeams) {
  four_in_a_lobby();
  Player& alice = *players_[0];
  Player& bob = *players_[1];
  Player& carol = *players_[2];
  Player& dave = *players_[3];
  const u16 bob_id = bob.session.client.lobby->you, dave_id = dave.session.client.lobby->you;
  act(alice, hud::lobby_action::MovePlayer{{true, 0}, alice.session.client.lobby->you});
  act(bob, hud::lobby_action::MovePlayer{{true, 0}, bob_id});
  act(carol, hud::lobby_action::Chat{"  /team 1 "});
  act(dave, hud::lobby_action::Chat{"/team 2"});
  std::vector<std::pair<u16, u8>> wanted{
      {alice.session.client.lobby->you, 0}, {bob_id, 0}, {carol.session.client.lobby->you, 0}, {dave_id, 1}};
  std::ranges::sort(wanted);  // the lobby's order
  ASSERT_TRUE(settle([&] {
    return std::ranges::all_of(players_, [&](const auto& p) { return teams_of(*p) == wanted; });
  })) << [&] {
    std::string text;
    for (const auto& p : players_) {
      text += p->session.client.lobby ? p->session.client.lobby->settings.extra.dump() : "-";
      const auto v = teams_of(*p);
      text += fmt::format(" teams {}\n", v ? fmt::format("{}", fmt::join(*v, ",")) : "none");
    }
    return text + (alice.session.notice ? alice.session.notice->text : "");
  }();
  EXPECT_TRUE(alice.session.chat_log.empty()) << "team lines are not chat";
  EXPECT_EQ(bob.record.teams.own_wish, (net::TeamWish{true, 0}));
  EXPECT_FALSE(bob.record.teams.wish_overridden);

  // Three against one: the first press asks, the second starts.
  act(alice, hud::lobby_action::StartMatch{});
  std::vector<u8> dealt;
  for (const auto& [id, team] : wanted) dealt.push_back(team);
  EXPECT_EQ(alice.record.teams.warned_teams, dealt);
  const auto view = hud::lobby_team_view(alice.record, *alice.session.client.lobby);
  ASSERT_TRUE(view);
  std::vector<u8> list;
  for (const hud::TeamEntry& e : view->entries) list.push_back(e.team);
  EXPECT_EQ(net::team_balance_question(list, view->team_count), "Red 3 · Blue 1, start anyway?");
  EXPECT_FALSE(alice.session.client.start_requested);
  act(alice, hud::lobby_action::StartMatch{});
  // The start is asked at once, or, while the host's table has not yet gone out
  // in the lobby's settings, right after they are published.
  EXPECT_TRUE(alice.session.client.start_requested || alice.record.start_pending);
  EXPECT_TRUE(settle([&] {
    return std::ranges::all_of(players_, [](const auto& p) { return p->session.client.running.has_value(); });
  }));
  for (const auto& p : players_) {
    ASSERT_TRUE(p->session.client.running);
    const Result<net::LobbyExtra> extra = net::read_lobby_extra(p->session.client.running->extra);
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->team_of, dealt);
  }
}

TEST_F(LobbyTeamsOnline, TheStartWaitsForTheLobbyToShowTheTeamsOrGivesUp) {
  four_in_a_lobby();
  Player& alice = *players_[0];
  ASSERT_TRUE(settle([&] {
    const auto wanted = net::lobby_settings_to_publish(alice.record, *alice.session.client.lobby, {});
    return wanted && *wanted == alice.session.client.lobby->settings;
  }));
  // A shuffle changes the teams: the start waits until the lobby shows them.
  act(alice, hud::lobby_action::Shuffle{});
  act(alice, hud::lobby_action::StartMatch{});
  EXPECT_FALSE(alice.session.client.start_requested);
  EXPECT_TRUE(alice.record.start_pending);
  ASSERT_TRUE(settle([&] { return alice.session.client.start_requested; }));
  const std::vector<u8> dealt = net::lobby_team_split(*alice.session.client.lobby).second;
  EXPECT_EQ(dealt.size(), 4u);
  EXPECT_TRUE(settle([&] { return alice.session.client.running.has_value(); }));
}

TEST_F(LobbyTeamsOnline, AStartTheLobbyNeverShowsEndsWithTheNotice) {
  four_in_a_lobby();
  Player& alice = *players_[0];
  act(alice, hud::lobby_action::Shuffle{});
  act(alice, hud::lobby_action::StartMatch{});
  ASSERT_TRUE(alice.record.start_pending);
  // The lobby's answer never comes in: only the upkeep runs.
  const u64 pressed = *alice.record.start_pending;
  net::lobby_teams_upkeep(alice.record, local_, alice.session, alice.test_players, pressed + net::START_WAIT_MS);
  EXPECT_TRUE(alice.record.start_pending);
  net::lobby_teams_upkeep(alice.record, local_, alice.session, alice.test_players, pressed + net::START_WAIT_MS + 1);
  EXPECT_FALSE(alice.record.start_pending);
  ASSERT_TRUE(alice.session.notice);
  EXPECT_EQ(alice.session.notice->text, net::TEAMS_NOT_SHOWN_TEXT);
  EXPECT_FALSE(alice.session.client.start_requested);
}

TEST_F(LobbyTeamsOnline, ATestPlayerIsAddedAndLeavingStopsItAndClearsTheTeams) {
  four_in_a_lobby();
  Player& bob = *players_[1];
  const fs::path program = root() / "child.sh";
  std::ofstream(program) << "#!/bin/sh\nread line\necho \"$line\" > \"$(dirname \"$0\")/got\"\n";
  fs::permissions(program, fs::perms::owner_all);
  bob.test_players.program = program;
  act(bob, hud::lobby_action::AddTestPlayer{2});
  ASSERT_EQ(net::test_player_entries(bob.test_players).size(), 1u);
  EXPECT_EQ(net::test_player_entries(bob.test_players)[0].lag, 2);
  act(bob, hud::lobby_action::MovePlayer{{true, 1}, bob.session.client.lobby->you});
  act(bob, hud::lobby_action::Leave{});
  EXPECT_TRUE(net::test_player_entries(bob.test_players).empty());
  EXPECT_EQ(bob.record.teams, net::LobbyTeams{});
  for (int i = 0; i < 500 && !fs::exists(root() / "got"); ++i) std::this_thread::sleep_for(Ms(10));
  std::ifstream got(root() / "got");
  std::string line;
  std::getline(got, line);
  EXPECT_EQ(line, "leave");
  EXPECT_TRUE(settle([&] { return !bob.session.client.lobby; }));

  // Without a lobby a test player cannot start.
  act(bob, hud::lobby_action::AddTestPlayer{0});
  ASSERT_TRUE(bob.session.notice);
  EXPECT_EQ(bob.session.notice->text, hud::NO_LOBBY_TEXT);
  act(bob, hud::lobby_action::Chat{"   "});
  EXPECT_FALSE(bob.session.notice) << "a new action clears the notice";

  // A join forgets an earlier create; the browser's password prompt stays open
  // (only its Cancel closes it), so a refused password can be typed again.
  bob.record.password_prompt = std::pair<u64, std::string>{5, "pw"};
  bob.record.create_asked = true;
  act(bob, hud::lobby_action::Join{hud::lobby_action::ByCode{"ABCDE"}, std::string("pw")});
  EXPECT_EQ(bob.record.password_prompt, (std::pair<u64, std::string>{5, "pw"}));
  EXPECT_FALSE(bob.record.create_asked);
}

}  // namespace
}  // namespace wq::app
