// The lobby room over the headless GUI with staged session views: the title and
// its chips, the host's and the guest's bar and notes, the chat (what is shown,
// what is sent), the players panel (marks, teams, test players), and the rules
// behind them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "wq_base/json.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_hud/frame/menu.h"
#include "wq_hud/front/lobby/lobby_screen.h"
#include "wq_hud/front/lobby/lobbyctl.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/pages/create_page.h"
#include "wq_hud/front/pages/lobby_room.h"
#include "wq_hud/front/pages/mode_texts.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_net/lobby/mplobby.h"
#include "wq_platform/platform.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/text_field.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

namespace st = net::session_status;
namespace la = lobby_action;

net::LobbyState room_lobby(std::vector<net::LobbyMember> members, u16 host, u16 you) {
  net::LobbyState l;
  l.id = 7;
  l.code = "AB12C";
  l.name = "alice's game";
  l.is_public = true;
  l.max_players = 8;
  l.host = host;
  l.you = you;
  l.members = std::move(members);
  l.settings.map = "switzerland";
  return l;
}

net::SessionView waiting_view(net::LobbyState lobby) {
  net::SessionView v;
  v.server = "ws://relay/";
  v.status = st::Waiting{};
  v.has_hello = true;
  v.limits.chat_chars = 200;
  v.lobby = std::move(lobby);
  return v;
}

class RoomHarness {
 public:
  // The pages read the maps of the source tree, wherever the test runs.
  explicit RoomHarness(ui::Vec2 screen = {1280, 720}) : h_(screen), old_root_(platform::unpacked_assets_root()) {
    platform::set_unpacked_assets_root(std::filesystem::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() /
                                       "assets");
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    hud_.menu_page = 2;
    hud_.net = std::make_shared<LobbyUiState>();
    hud_.map_folders = {"switzerland", "europe", "blacksea"};
  }
  void show(net::SessionView view) { hud_.net->view = std::move(view); }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i)
      h_.frame_ctx([&](ui::Context& ctx) { run_menu_frame(ctx, hud_, static_cast<f32>(h_.runner().time()), actions_); });
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets) out.push_back(w.info.label);
    return out;
  }
  bool shows(std::string_view label) const {
    const std::vector<std::string> all = texts();
    return std::ranges::find(all, label) != all.end();
  }
  const ui::WidgetReport* find(std::string_view label) const {
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.label == label) return &w;
    return nullptr;
  }
  void click(std::string_view label) {
    frames(1);
    const ui::WidgetReport* w = find(label);
    ASSERT_TRUE(w) << label << " in " << ::testing::PrintToString(texts());
    const ui::Pos2 at = w->rect.center();
    h_.move(at);
    frames(1);
    h_.press(at);
    frames(1);
    h_.release(at);
    frames(1);
  }
  void type_in(std::string_view field, std::string_view text) {
    click(field);
    h_.runner().push_event(ui::event::Text{std::string(text)});
    frames(1);
  }
  void enter() {
    h_.key(ui::keys::ENTER);
    frames(1);
  }
  // The wheel turned over `at` (a negative turn brings what lies below into view).
  void wheel(ui::Pos2 at, f32 turn) {
    h_.move(at);
    frames(1);
    h_.runner().push_event(ui::event::MouseWheel{{0, turn}, {}});
    frames(2);
  }
  std::vector<LobbyAction> requests() const {
    std::vector<LobbyAction> out;
    for (const HudAction& a : actions_)
      if (const auto* l = std::get_if<hud_action::Lobby>(&a); l && l->request) out.push_back(l->request->action);
    return out;
  }
  template <class T>
  std::vector<T> requests_of() const {
    std::vector<T> out;
    for (const LobbyAction& a : requests())
      if (const T* t = std::get_if<T>(&a)) out.push_back(*t);
    return out;
  }

  ~RoomHarness() { platform::set_unpacked_assets_root(old_root_); }
  RoomHarness(const RoomHarness&) = delete;
  RoomHarness& operator=(const RoomHarness&) = delete;

  ui::testing::Harness h_;
  std::optional<std::filesystem::path> old_root_;
  Hud hud_ = new_hud({}, {}, true);
  HudActions actions_;
};

const std::vector<net::LobbyMember> THREE{{1, "alice", false}, {2, "bob", false}, {3, "cy", false}};

TEST(LobbyRoomRules, CountsNamesAndWarnings) {
  for (const auto& [n, text] : {std::pair<usize, std::string_view>{0, "0 players"}, {1, "1 player"}, {2, "2 players"}})
    EXPECT_EQ(players_count_text(n), text);
  EXPECT_EQ(host_start_note(2), "2 players in \u00b7 you start the match");
  EXPECT_EQ(waiting_for_host_text("alice"), "Waiting for alice to start the match");
  EXPECT_EQ(match_set_by_text(false, "alice"), "Set by alice. You see each change as it is made.");
  EXPECT_EQ(match_set_by_text(true, "alice"), "You set it; everyone sees each change.");
  net::LobbyState orphan = room_lobby(THREE, 9, 2);
  EXPECT_EQ(room_host_name(orphan), "the host");
  EXPECT_EQ(room_host_name(room_lobby(THREE, 1, 2)), "alice");
  EXPECT_EQ(missing_map_text(std::string(40, 'm') + "\x01"),
            "The host chose the map \"" + std::string(32, 'm') + "\", which this game does not have.");
  for (const auto& [w, width] : {std::pair{1000.0f, 880.0f}, {2000.0f, 1500.0f}, {700.0f, 640.0f}, {660.0f, 628.0f}, {300.0f, 320.0f}})
    EXPECT_EQ(room_width(w), width) << w;
  EXPECT_EQ(chat_limit(true, 120), 120u);
  EXPECT_EQ(chat_limit(false, 120), 200u);
}

TEST(LobbyRoomRules, TheHostsStartWarning) {
  std::vector<net::LobbyMember> seven;
  for (u16 id = 1; id <= 7; ++id) seven.push_back({id, "m", false});
  const std::vector<net::LobbyMember> four(seven.begin(), seven.begin() + 4);
  const std::vector<net::LobbyMember> five(seven.begin(), seven.begin() + 5);
  const std::vector<u8> three_one{0, 0, 0, 1}, three_two{0, 0, 0, 1, 1};
  const std::vector<u8> four_teams{0, 0, 0, 1, 2, 3, 3};
  const struct {
    const char* what;
    std::vector<net::LobbyMember> members;
    u16 you;
    const char* extra;
    std::optional<std::vector<u8>> shown;
    std::optional<std::string> warning;
  } cases[] = {
      {"a member who is not the host, over-full", seven, 2, R"({"mode":"tour"})", std::nullopt, std::nullopt},
      {"a tour lobby of 7", seven, 1, R"({"mode":"tour"})", std::nullopt, "Too many players: 7 of 6"},
      {"teams of 3 and 1", four, 1, R"({"teams":2,"team_of":[0,0,0,1]})", three_one, "Red 3 \u00b7 Blue 1, start anyway?"},
      {"teams of 3 and 2", five, 1, R"({"teams":2,"team_of":[0,0,0,1,1]})", three_two, std::nullopt},
      {"a change on its way", four, 1, R"({"teams":2,"team_of":[0,0,0,1]})", three_two, std::nullopt},
      {"the screen shows no list", four, 1, R"({"teams":2,"team_of":[0,0,0,1]})", std::nullopt, std::nullopt},
      {"the fourth team on is Purple", seven, 1, R"({"teams":4,"team_of":[0,0,0,1,2,3,3]})", four_teams,
       "Red 3 \u00b7 Blue 1 \u00b7 Green 1 \u00b7 Purple 2, start anyway?"},
  };
  for (const auto& c : cases) {
    net::LobbyState lobby = room_lobby(c.members, 1, c.you);
    lobby.settings.extra = json::parse_tree(c.extra).value();
    EXPECT_EQ(lobby_start_warning(c.shown, lobby), c.warning) << c.what;
  }
}

TEST(LobbyRoomRules, TeamViewOfAGuest) {
  // Only alice's place is dealt; bob has a move on its way to a team past the
  // count; cy (the viewer) is shown by its own choice.
  const struct {
    const char* what;
    std::optional<net::TeamWish> own;
    bool overridden;
    TeamEntry cy;
  } cases[] = {
      // Past the dealt list a member's listed team is the one shown before it.
      {"no choice of its own", std::nullopt, false, {false, 5, 3, {false, 5}}},
      {"its own team", net::TeamWish{true, 0}, false, {false, 5, 3, {true, 0}}},
      {"its choice overridden", net::TeamWish{true, 0}, true, {false, 5, 3, {false, 5}}},
      {"a team past the count", net::TeamWish{true, 2}, false, {false, 5, 3, {false, 2}}},
  };
  for (const auto& c : cases) {
    net::LobbyState lobby = room_lobby(THREE, 1, 3);
    lobby.settings.extra = json::parse_tree(R"({"teams":2,"team_of":[1]})").value();
    net::LobbyRecord record;
    record.teams.pending_moves[2] = {std::nullopt, net::TeamWish{true, 5}};
    record.teams.own_wish = c.own;
    record.teams.wish_overridden = c.overridden;
    const std::optional<LobbyTeamView> view = lobby_team_view(record, lobby);
    ASSERT_TRUE(view) << c.what;
    EXPECT_EQ(view->entries, (std::vector<TeamEntry>{{true, 1, 1, {true, 1}}, {false, 1, 2, {false, 5}}, c.cy}))
        << c.what;
  }
}

TEST(LobbyRoomRules, PresentCountsLeaveTheAwayOut) {
  const struct {
    std::vector<bool> away;
    std::string note;
  } cases[] = {{{false, false, true}, "2 players in \u00b7 you start the match"},
               {{false, true, true}, "1 player in \u00b7 you start the match"},
               {{true, true, true}, "0 players in \u00b7 you start the match"}};
  for (const auto& c : cases) {
    std::vector<net::LobbyMember> members = THREE;
    for (usize i = 0; i < 3; ++i) members[i].away = c.away[i];
    EXPECT_EQ(host_start_note(present_members(room_lobby(members, 1, 1))), c.note);
  }
}

TEST(LobbyRoomRules, ChatSendsWhatWasTypedAndDropsTeamCommands) {
  const struct {
    std::string typed;
    std::optional<std::string> sent;
    std::string left;
  } cases[] = {{"  hi  ", "  hi  ", ""}, {"   ", std::nullopt, "   "}, {"", std::nullopt, ""}};
  for (const auto& c : cases) {
    std::string entry = c.typed;
    EXPECT_EQ(take_chat_line(entry), c.sent) << c.typed;
    EXPECT_EQ(entry, c.left);
  }
  std::vector<net::ServerChat> chat;
  for (u16 i = 0; i < 40; ++i) chat.push_back({1, "alice", i % 13 == 5 ? "/team shuffle" : fmt::format("line {}", i)});
  const std::vector<net::ServerChat> shown = chat_lines_without_commands(chat);
  EXPECT_EQ(shown.size(), 37u);
  EXPECT_EQ(shown.back().text, "line 39");
}

TEST(LobbyRoomRules, TestPlayerRowsAndTheAddButton) {
  const net::TestPlayerEntry joining{"Test bot 1", std::nullopt, 0, 2, 1};
  const net::TestPlayerEntry joined{"Test bot 2", std::nullopt, 12, 0, 2};
  const net::TestPlayerEntry failed{"Test bot 3", "it stopped", 0, 0, 3};
  EXPECT_EQ(test_player_label(joining), "Test bot 1 (joining)");
  EXPECT_EQ(test_player_label(joined), "Test bot 2");
  const struct {
    usize members;
    std::vector<net::TestPlayerEntry> entries;
    AddTestPlayerState state;
  } cases[] = {
      {2, {}, {true, "One more, as from Egypt."}},
      {8, {}, {false, "The lobby is full."}},
      {4, {joined, joined, joined}, {false, "At most 3 test players."}},
      {4, {joined, joined, failed}, {true, "One more, as from Egypt."}},  // a failed one does not count
  };
  for (const auto& c : cases) EXPECT_EQ(add_test_player_state(c.members, 8, c.entries, 2), c.state) << c.members;
  EXPECT_EQ(lag_label(0), "from Germany");
  EXPECT_EQ(lag_hover(1), "Plays as from the US: 110 to 140 ms there and back, now and then a stall of half a second.");
  EXPECT_EQ(test_players_height(false, 32, 2, false), 0);
  EXPECT_EQ(test_players_height(true, 32, 2, false), 32 * 3 + 8);
  EXPECT_EQ(test_players_height(true, 32, 2, true), 32 * 3 + 28);
  EXPECT_EQ(move_menu_label(true, "bob"), "Choose a colour");
  EXPECT_EQ(move_menu_label(false, "bob"), "Move bob");
}

TEST(LobbyRoom, AWaitingLobbyShowsTheRoomNotTheStatusPage) {
  RoomHarness h;
  h.show(waiting_view(room_lobby(THREE, 1, 1)));
  h.frames();
  for (const std::string_view text :
       {"alice's game", "PUBLIC", "Classic", "AB12C", "3 / 8", "PLAYERS", "(you)", "HOST", "CHAT", NO_CHAT_TEXT.data(),
        "say something", "Send", "THE MATCH", HOST_SETS_TEXT.data(), "Leave lobby", "Start match",
        "3 players in \u00b7 you start the match", "TEST PLAYERS", "Add test player", "from Germany"})
    EXPECT_TRUE(h.shows(text)) << text << " in " << ::testing::PrintToString(h.texts());
  EXPECT_FALSE(h.shows("Waiting for players"));
  // A playing lobby still shows the status page.
  net::LobbyState playing = room_lobby(THREE, 1, 1);
  playing.status = net::LobbyStatus::Playing;
  EXPECT_EQ(lobby_page_for(st::Waiting{}, playing, false), LobbyPage::Status);
  EXPECT_EQ(lobby_page_for(st::Waiting{}, room_lobby(THREE, 1, 1), false), LobbyPage::Room);
}

TEST(LobbyRoom, TheGuestWaitsForTheHostAndSeesNoTestPlayers) {
  RoomHarness h;
  net::LobbyState lobby = room_lobby(THREE, 1, 2);
  lobby.is_public = false;
  lobby.locked = true;
  lobby.members[0].away = true;
  h.show(waiting_view(lobby));
  h.frames();
  for (const std::string_view text : {"PRIVATE", "PASSWORD", "AWAY", "Waiting for alice to start the match",
                                      "Set by alice. You see each change as it is made."})
    EXPECT_TRUE(h.shows(text)) << text << " in " << ::testing::PrintToString(h.texts());
  for (const std::string_view text : {"Start match", "TEST PLAYERS", "Add test player"}) EXPECT_FALSE(h.shows(text)) << text;
  h.click("Leave lobby");
  EXPECT_EQ(h.requests_of<la::Leave>().size(), 1u);
}

TEST(LobbyRoom, ARefusedStartIsStillAskedAtTheLitSize) {
  RoomHarness h;
  std::vector<net::LobbyMember> many;
  for (u16 i = 1; i <= 9; ++i) many.push_back({i, fmt::format("p{}", i), false});
  net::LobbyState lobby = room_lobby(many, 1, 1);
  lobby.max_players = 12;
  lobby.settings.extra = json::parse_tree(R"({"mode":"doomsday"})").value();
  h.show(waiting_view(lobby));
  h.frames();
  EXPECT_TRUE(h.shows("Too many players: 9 of 8")) << ::testing::PrintToString(h.texts());
  EXPECT_TRUE(h.shows("Doomsday"));
  // Grey, but at the size of the lit button.
  const ui::WidgetReport* start = h.find("Start match");
  ASSERT_TRUE(start);
  lobby.members.pop_back();
  RoomHarness lit;
  lit.show(waiting_view(lobby));
  lit.frames();
  ASSERT_TRUE(lit.find("Start match"));
  EXPECT_EQ(start->rect.width(), lit.find("Start match")->rect.width());
  h.click("Start match");
  EXPECT_EQ(h.requests_of<la::StartMatch>().size(), 1u);
}

TEST(LobbyRoom, EnterSendsTheLineAsTypedAndABlankOneStays) {
  RoomHarness h;
  h.show(waiting_view(room_lobby(THREE, 1, 1)));
  h.frames();
  h.type_in("say something", "  hi  ");
  h.enter();
  ASSERT_EQ(h.requests_of<la::Chat>().size(), 1u);
  EXPECT_EQ(h.requests_of<la::Chat>()[0].text, "  hi  ");
  EXPECT_EQ(h.hud_.net->chat_entry, "");
  h.type_in("say something", "   ");
  h.enter();
  EXPECT_EQ(h.requests_of<la::Chat>().size(), 1u);
  EXPECT_EQ(h.hud_.net->chat_entry, "   ");
}

TEST(LobbyRoom, TheChatFieldStopsAtTheRelaysLimit) {
  for (const auto& [limits, chars, cap] : {std::tuple{true, u16{120}, usize{120}}, {false, u16{120}, usize{200}}}) {
    RoomHarness h;
    net::SessionView view = waiting_view(room_lobby(THREE, 1, 1));
    view.has_hello = limits;
    view.limits.chat_chars = chars;
    h.show(view);
    h.frames();
    h.type_in("say something", std::string(250, 'x'));
    EXPECT_EQ(ui::utf8_length(h.hud_.net->chat_entry), cap);
  }
}

TEST(LobbyRoom, ChatLinesNameTheirSenderAndMarkTestPlayers) {
  RoomHarness h;
  net::SessionView view = waiting_view(room_lobby(THREE, 1, 1));
  view.chat = {{2, "bob", "hello"}, {9, "gone", "still here"}, {1, "alice", "/team lock"}};
  h.show(view);
  h.frames();
  EXPECT_TRUE(h.shows("bob: hello"));
  EXPECT_TRUE(h.shows("gone: still here"));
  EXPECT_FALSE(h.shows("alice: /team lock"));
  EXPECT_FALSE(h.shows(NO_CHAT_TEXT));
}

TEST(LobbyRoom, AMissingMapIsWarnedAboutAboveTheReadOnlyMatch) {
  RoomHarness h;
  net::LobbyState lobby = room_lobby(THREE, 1, 2);
  lobby.settings.map = std::string(40, 'q');
  h.show(waiting_view(lobby));
  h.frames();
  EXPECT_TRUE(h.shows(missing_map_text(lobby.settings.map))) << ::testing::PrintToString(h.texts());
}

TEST(LobbyRoom, TheHostsMatchPanelKeepsTheSetUpUntilTheHostChangesIt) {
  RoomHarness h;
  game::LobbySetup setup;
  setup.map = "switzerland";
  h.hud_.net->lobby.desired_settings = setup;
  h.show(waiting_view(room_lobby(THREE, 1, 1)));
  h.frames(3);
  ASSERT_TRUE(h.hud_.net->lobby.desired_settings);
  EXPECT_EQ(h.hud_.net->lobby.desired_settings->map, "switzerland");
  h.click("Black Sea");
  EXPECT_EQ(h.hud_.net->lobby.desired_settings->map, "blacksea");
  EXPECT_TRUE(h.requests().empty()) << "the room sends nothing; the upkeep publishes";
}

// The host's match panel counts the lobby's people, as the phone's does: its
// players line ("3 people + 5 AI") and, in a mode that caps the match, the
// room left for the AI.
TEST(LobbyRoom, TheMatchPanelCountsTheLobbysPeople) {
  const struct {
    const char* what;
    std::vector<net::LobbyMember> members;
    u32 want_tribes;
    std::string_view players;
  } cases[] = {
      {"the host alone", {THREE[0]}, 3, "1 person + 7 AI"},
      {"three in the lobby", THREE, 1, "3 people + 5 AI"},
  };
  for (const auto& c : cases) {
    RoomHarness h;
    game::LobbySetup setup;
    setup.map = "switzerland";
    setup.mode = game::MODE_DOOMSDAY;
    setup.nations = 4;
    setup.tribes = 4;
    h.hud_.net->lobby.desired_settings = setup;
    h.show(waiting_view(room_lobby(c.members, 1, 1)));
    h.frames(1);
    h.click("Settings");
    h.frames(2);
    const game::LobbySetup& shown = *h.hud_.net->lobby.desired_settings;
    EXPECT_EQ(shown.nations, 4u) << c.what;
    EXPECT_EQ(shown.tribes, c.want_tribes) << c.what;
    EXPECT_EQ(setup_humans(h.hud_, true), c.members.size()) << c.what;
    EXPECT_EQ(setup_humans(h.hud_, false), 1u) << c.what << ": the singleplayer page has one";
    EXPECT_EQ(players_text(setup_humans(h.hud_, true), shown.nations + shown.tribes, true), c.players) << c.what;
  }
}

TEST(LobbyRoom, TheSetUpIsBroughtWithinItsModesRulesBeforeItIsDrawn) {
  const struct {
    const char* what;
    u8 sides;
    u8 teams;
    bool picked;
    u8 arrival;
    bool peace;
    u8 want_sides;
    bool want_picked;
    u8 want_arrival;
    bool want_peace;
  } cases[] = {
      {"teams of a count the mode has not become free for all", 1, 9, true, 15, false, 0, false, 15, false},
      {"a team pick outside teams is dropped", 0, 2, true, 15, false, 0, false, 15, false},
      {"an arrival minute of 12 becomes 15", 0, 2, false, 12, false, 0, false, 15, false},
      {"against the AI there is no peace on arrival", 2, 2, false, 10, true, 2, false, 10, false},
      {"a set-up within the rules stays", 1, 2, true, 20, true, 1, true, 20, true},
  };
  for (const auto& c : cases) {
    RoomHarness h;
    game::LobbySetup setup;
    setup.map = "switzerland";
    setup.sides = c.sides;
    setup.team_count = c.teams;
    setup.your_team = {c.picked, 1};
    setup.arrival_minute = c.arrival;
    setup.peace_on_arrival = c.peace;
    h.hud_.net->lobby.desired_settings = setup;
    h.show(waiting_view(room_lobby(THREE, 1, 1)));
    h.frames(1);
    const game::LobbySetup& shown = *h.hud_.net->lobby.desired_settings;
    EXPECT_EQ(shown.sides, c.want_sides) << c.what;
    EXPECT_EQ(shown.your_team.picked, c.want_picked) << c.what;
    EXPECT_EQ(shown.arrival_minute, c.want_arrival) << c.what;
    EXPECT_EQ(shown.peace_on_arrival, c.want_peace) << c.what;
  }
}

// ---- the players panel

bool enabled(const RoomHarness& h, std::string_view label) {
  const ui::WidgetReport* w = h.find(label);
  return w && w->info.enabled;
}

TEST(PlayersPanel, WithoutTeamsThereIsNothingToMove) {
  RoomHarness h;
  h.show(waiting_view(room_lobby(THREE, 1, 1)));
  h.frames();
  for (const std::string_view text : {std::string_view("Shuffle"), LOCK_TEXT, OWN_MOVE_LABEL, std::string_view("Move bob")})
    EXPECT_FALSE(h.shows(text)) << text;
  EXPECT_TRUE(h.shows("HOST"));
  EXPECT_TRUE(h.shows("(you)"));
}

TEST(PlayersPanel, ALockedGuestMovesOnlyItself) {
  RoomHarness h;
  net::LobbyState lobby = room_lobby(THREE, 1, 2);
  lobby.settings.extra = json::parse_tree(R"({"teams":2,"team_of":[0,1]})").value();
  h.hud_.net->lobby.teams.teams_locked = true;
  h.show(waiting_view(lobby));
  h.frames();
  EXPECT_TRUE(h.shows("Shuffle"));
  EXPECT_FALSE(enabled(h, "Shuffle"));
  EXPECT_TRUE(h.shows(LOCK_TEXT)) << "the guest's note line";
  EXPECT_TRUE(enabled(h, OWN_MOVE_LABEL));
  EXPECT_FALSE(enabled(h, "Move alice"));
  EXPECT_TRUE(h.shows("Move cy")) << "an undealt member still has its menu";
  // The sides preview leaves the undealt member out.
  const std::vector<std::string> all = h.texts();
  const auto notes = std::ranges::find_if(all, [](const std::string& t) { return t.starts_with("Red: "); });
  ASSERT_NE(notes, all.end()) << ::testing::PrintToString(all);
  EXPECT_THAT(*notes, ::testing::HasSubstr("alice"));
  EXPECT_THAT(*notes, ::testing::HasSubstr("bob"));
  EXPECT_THAT(*notes, ::testing::Not(::testing::HasSubstr("cy")));
  // One wording of the preview, not its wordings one after another.
  EXPECT_EQ(notes->find("Red: "), notes->rfind("Red: ")) << *notes;
  // The guest's own choice goes out as a move of its own row.
  h.click(OWN_MOVE_LABEL);
  // Two teams: the menu holds "Random" and the first two team colours only.
  EXPECT_TRUE(h.shows("Random"));
  EXPECT_FALSE(h.shows("Green"));
  h.click("Blue");
  const auto moves = h.requests_of<la::MovePlayer>();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].member, 2);
  EXPECT_EQ(moves[0].wish, (net::TeamWish{true, 1}));
}

TEST(PlayersPanel, TheHostsTestPlayers) {
  RoomHarness h;
  std::vector<net::LobbyMember> members = THREE;
  net::LobbyState lobby = room_lobby(members, 1, 1);
  lobby.settings.extra = json::parse_tree(R"({"test_bots":[3]})").value();
  h.hud_.net->lobby.test_players = {{"Test bot 1", std::nullopt, 0, 1, 1},
                                    {"Test bot 2", std::nullopt, 3, 1, 2},
                                    {"Test bot 3", "it stopped", 0, 0, 3}};
  h.show(waiting_view(lobby));
  h.frames();
  for (const std::string_view text : {"Test bot 1 (joining)", "Test bot 2", "BOT", "Test bot 3: it stopped", "Dismiss",
                                      "Remove", "from Germany", "from US"})
    EXPECT_TRUE(h.shows(text)) << text << " in " << ::testing::PrintToString(h.texts());
  // The next lag is only stored.
  h.click("from Germany");
  h.click("Egypt");
  EXPECT_EQ(h.hud_.net->new_test_player_lag, 2);
  EXPECT_TRUE(h.requests().empty());
  // A running test player's lag is sent once.
  h.click("from US");
  h.click("Germany");
  const auto lags = h.requests_of<la::SetTestPlayerLag>();
  ASSERT_EQ(lags.size(), 1u);
  EXPECT_EQ(lags[0].lag, 0);
  EXPECT_EQ(lags[0].key, 1);
  h.click("Dismiss");
  ASSERT_EQ(h.requests_of<la::RemoveTestPlayer>().size(), 1u);
  EXPECT_EQ(h.requests_of<la::RemoveTestPlayer>()[0].key, 3);
  h.click("Add test player");
  ASSERT_EQ(h.requests_of<la::AddTestPlayer>().size(), 1u);
  EXPECT_EQ(h.requests_of<la::AddTestPlayer>()[0].lag, 2);
}

TEST(PlayersPanel, ANarrowPanelPutsTheAddControlsOnTheirOwnRow) {
  RoomHarness h;
  bool narrow = false;
  bool wide = true;
  for (int i = 0; i < 2; ++i)
    h.h_.frame([&](ui::Ui& ui) {
      narrow = add_row_needs_two_lines(ui, 0, 200);
      wide = add_row_needs_two_lines(ui, 0, 600);
    });
  EXPECT_TRUE(narrow);
  EXPECT_FALSE(wide);
}

// The panel's widgets end inside its column, above the chat block (16 points
// of the box's inset apart on a short screen), and the wheel moves them only
// while the panel needs more than its column.
TEST(PlayersPanel, ThePanelFitsItsColumnAndScrollsOnlyWhenItCannot) {
  const struct {
    const char* what;
    usize running;
    usize failed;
    bool scrolls;
  } cases[] = {
      {"no test players", 0, 0, false},
      {"three running test players", 3, 0, false},
      {"a long list of stopped ones", 3, 6, true},
  };
  for (const auto& c : cases) {
    RoomHarness h;
    net::LobbyState lobby = room_lobby(THREE, 1, 1);
    std::vector<net::TestPlayerEntry>& entries = h.hud_.net->lobby.test_players;
    for (usize i = 0; i < c.running + c.failed; ++i)
      entries.push_back({fmt::format("Test bot {}", i + 1),
                         i < c.running ? std::nullopt : std::optional<std::string>("it stopped"), 0,
                         static_cast<u8>(i + 1), static_cast<u8>(i + 1)});
    h.show(waiting_view(lobby));
    h.frames(3);
    const ui::WidgetReport* chat = h.find("CHAT");
    const ui::WidgetReport* players = h.find("PLAYERS");
    const ui::WidgetReport* add = h.find("Add test player");
    ASSERT_TRUE(chat && players && add) << c.what << ::testing::PrintToString(h.texts());
    const ui::Rect before = players->rect;
    f32 lowest = add->rect.max.y;
    for (const ui::WidgetReport& w : h.h_.last().platform_output.widgets)
      if (w.info.label == "Remove" || w.info.label == "Dismiss" || w.info.label.starts_with("from "))
        lowest = std::max(lowest, w.rect.max.y);
    if (!c.scrolls) {
      EXPECT_LE(lowest, chat->rect.min.y - 16) << c.what;
    }
    h.wheel({players->rect.center().x, players->rect.max.y + 4}, -400);
    const ui::WidgetReport* after = h.find("PLAYERS");
    ASSERT_TRUE(after) << c.what;
    EXPECT_EQ(after->rect.min.y < before.min.y, c.scrolls) << c.what << " " << before.min.y << " " << after->rect.min.y;
  }
}

// ---- the create page

TEST(CreatePageRules, RangesCapsAndTheHeavyNote) {
  EXPECT_EQ(mode_players_text(0), std::nullopt);
  EXPECT_EQ(mode_players_text(5), "Outside Threat is for 1\u20138 players, you included");
  EXPECT_EQ(mode_players_text(3), "Capture the flag is for 2\u20136 players, you included");
  const struct {
    u16 stored, cap, shown;
  } caps[] = {{12, 16, 12}, {12, 8, 8}, {1, 16, 2}, {5, 2, 2}, {5, 1, 2}, {16, 16, 16}};
  for (const auto& c : caps) EXPECT_EQ(shown_max_players(c.stored, c.cap), c.shown) << c.stored << " " << c.cap;
  for (const auto& [profile, switched, due] :
       {std::tuple{u8{0}, true, false}, {u8{1}, true, false}, {u8{2}, true, true}, {u8{3}, false, false}})
    EXPECT_EQ(heavy_note_due(profile, switched), due) << int(profile);
}

class CreateHarness : public RoomHarness {
 public:
  explicit CreateHarness(u8 mode, bool limits = true, u16 max_members = 16, ui::Vec2 screen = {1280, 720})
      : RoomHarness(screen) {
    net::SessionView v;
    v.server = "ws://relay/";
    v.status = st::Browsing{};
    v.has_hello = limits;
    v.limits.max_members = max_members;
    show(v);
    hud_.net->lobby.create_form.create_open = true;
    hud_.net->lobby.create_form.mode = mode;
  }
  net::CreateLobbyForm& form() { return hud_.net->lobby.create_form; }
};

TEST(CreatePage, ClassicAsksForANameAndCountsThePlayers) {
  CreateHarness h(0, true, 8);
  h.form().max_players = 12;
  h.frames();
  for (const std::string_view text : {"MODE", "NAME", "WHO SEES IT", "PASSWORD", "PLAYERS", "a name for the lobby", "Public",
                                      "Private", "none", "you included", "8"})
    EXPECT_TRUE(h.shows(text)) << text << " in " << ::testing::PrintToString(h.texts());
  EXPECT_EQ(h.form().max_players, 8) << "a stored 12 is kept within the relay's 8";
  EXPECT_FALSE(h.shows(HEAVY_LOBBY_TEXT));
  EXPECT_FALSE(enabled(h, "+"));
  h.click("Private");
  EXPECT_FALSE(h.form().is_public);
  h.click("Public");
  EXPECT_TRUE(h.form().is_public);
  h.type_in("none", "pw");
  EXPECT_EQ(h.form().password, "pw");
  EXPECT_TRUE(h.shows(ui::masked_text("pw")));
}

// The body keeps to the space above the footer: a window too short for it
// scrolls it under the wheel until its lowest line shows above the footer's
// line; a tall one draws it plainly, whole, where the wheel moves nothing.
TEST(CreatePage, AShortWindowScrollsTheBodyAndATallOneDoesNot) {
  const struct {
    const char* what;
    ui::Vec2 screen;
    bool notice;
    bool scrolls;
  } cases[] = {
      {"a short window", {1280, 460}, false, true},
      {"a short window with a notice", {1280, 480}, true, true},
      {"a tall window", {1280, 1080}, false, false},
      {"a tall window with a notice", {1280, 1080}, true, false},
  };
  for (const auto& c : cases) {
    CreateHarness h(0, true, 16, c.screen);
    if (c.notice) h.hud_.net->view->notice = net::Notice{"The relay refused the lobby."};
    h.frames(3);
    const ui::WidgetReport* cancel = h.find("Cancel");
    ASSERT_TRUE(cancel && h.find("MODE")) << c.what << ::testing::PrintToString(h.texts());
    const f32 line = cancel->rect.min.y - 10;  // the footer's separator stands 10.5 above its row
    // The lowest point of the body's widgets (all but the title and the footer row).
    const auto body_bottom = [&] {
      f32 low = 0;
      for (const ui::WidgetReport& w : h.h_.last().platform_output.widgets)
        if (w.info.label != CREATE_TITLE && w.info.label != "Cancel" && w.info.label != "Create lobby" &&
            !w.info.label.starts_with("Velmora "))
          low = std::max(low, w.rect.max.y);
      return low;
    };
    const f32 top = h.find("MODE")->rect.min.y;
    EXPECT_EQ(body_bottom() > line, c.scrolls) << c.what;
    h.wheel({cancel->rect.center().x, top + 40}, -2000);
    ASSERT_TRUE(h.find("MODE")) << c.what;
    EXPECT_EQ(h.find("MODE")->rect.min.y < top, c.scrolls) << c.what;
    EXPECT_LE(body_bottom(), line) << c.what << ": the lowest line is reached";
  }
}

TEST(CreatePage, WithoutLimitsTheStepperRunsTo16) {
  CreateHarness h(0, false);
  h.form().max_players = 16;
  h.frames();
  EXPECT_TRUE(h.shows("16"));
  EXPECT_FALSE(enabled(h, "+"));
  EXPECT_TRUE(enabled(h, "-"));
  h.click("-");
  EXPECT_EQ(h.form().max_players, 15);
}

TEST(CreatePage, TheStepperCentresItsValueInA44PointBox) {
  CreateHarness h(0, false);
  h.form().max_players = 12;
  h.frames();
  const ui::WidgetReport* minus = h.find("-");
  const ui::WidgetReport* plus = h.find("+");
  const ui::WidgetReport* value = h.find("12");
  ASSERT_TRUE(minus && plus && value);
  EXPECT_GE(plus->rect.min.x - minus->rect.max.x, 44.0f);
  EXPECT_NEAR(value->rect.center().x, 0.5f * (minus->rect.max.x + plus->rect.min.x), 1.0f);
  EXPECT_NEAR(value->rect.center().y, minus->rect.center().y, 1.5f);
}

// The stepper's two buttons are one focus group: an arrow moves between them.
TEST(CreatePage, TheStepperButtonsAreOneFocusGroup) {
  CreateHarness h(0, false);
  h.form().max_players = 12;
  h.frames();
  const ui::WidgetReport* minus = h.find("-");
  ASSERT_TRUE(minus);
  h.h_.ctx().request_focus(minus->id);
  h.frames();
  h.h_.key(ui::keys::ARROW_RIGHT);
  h.frames();
  const ui::WidgetReport* plus = h.find("+");
  ASSERT_TRUE(plus);
  EXPECT_EQ(h.h_.ctx().focused_id(), plus->id);
  EXPECT_EQ(h.form().max_players, 12) << "moving the focus steps nothing";
}

TEST(CreatePage, APressOutsideTheExplanationAndItsCardPutsItAway) {
  CreateHarness h(1);
  h.frames();
  const std::vector<std::string> before = h.texts();
  h.hud_.net->mode_rules_open = true;
  h.frames();
  // A press on the explanation's own text keeps it open.
  const ui::WidgetReport* inside = nullptr;
  for (const ui::WidgetReport& w : h.h_.last().platform_output.widgets)
    if (w.info.label != "Back" && !w.info.label.empty() && std::ranges::find(before, w.info.label) == before.end()) {
      inside = &w;
      break;
    }
  ASSERT_TRUE(inside) << ::testing::PrintToString(h.texts());
  const ui::Pos2 in = inside->rect.center();
  h.h_.move(in);
  h.frames(1);
  h.h_.press(in);
  h.frames(1);
  h.h_.release(in);
  h.frames(1);
  EXPECT_TRUE(h.hud_.net->mode_rules_open);
  const ui::Pos2 out{4, 716};
  h.h_.move(out);
  h.frames(1);
  h.h_.press(out);
  h.frames(1);
  h.h_.release(out);
  h.frames(1);
  EXPECT_FALSE(h.hud_.net->mode_rules_open);
}

TEST(CreatePage, AModeNamesTheLobby) {
  CreateHarness h(1);
  h.hud_.net->form.form.name = std::string(40, 'a');
  h.frames();
  const std::string name = std::string(20, 'a') + "\u2026 \u00b7 Doomsday";
  EXPECT_TRUE(h.shows(name)) << ::testing::PrintToString(h.texts());
  EXPECT_TRUE(h.shows(MODE_NAMES_LOBBY_TEXT));
  EXPECT_TRUE(h.shows("Doomsday is for 2\u20138 players, you included"));
  EXPECT_FALSE(h.shows("a name for the lobby"));
  h.click("Create lobby");
  const auto creates = h.requests_of<la::Create>();
  ASSERT_EQ(creates.size(), 1u);
  EXPECT_EQ(creates[0].lobby.name, name);
  ASSERT_TRUE(creates[0].setup);
  EXPECT_EQ(creates[0].setup->mode, 1);
}

TEST(CreatePage, EveryModeButClassicIsLitWithAnEmptyName) {
  for (u8 mode = 0; mode < 6; ++mode) {
    CreateHarness h(mode);
    h.form().name.clear();
    h.frames();
    EXPECT_EQ(h.shows("you included"), mode == 0) << int(mode);
    EXPECT_FALSE(h.shows(HEAVY_LOBBY_TEXT));
    h.click("Create lobby");
    EXPECT_EQ(h.requests_of<la::Create>().size(), mode != 0 ? 1u : 0u) << int(mode);
  }
}

}  // namespace
}  // namespace wq::hud
