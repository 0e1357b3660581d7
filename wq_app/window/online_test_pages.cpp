#include "wq_app/window/online_test_pages.h"

#include <algorithm>
#include <limits>
#include <span>

#include <fmt/format.h>

#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_net/lobby/mplobby.h"

namespace wq::app {
namespace {

constexpr std::string_view TEST_LOBBY_CODE = "K7Q2M";
constexpr std::string_view TEST_PASSWORD = "TIDE472";
constexpr std::string_view TEST_VERSION = "1.0.14";
// The kind of the mode strip's notice.
constexpr u8 TEST_MODE_STRIP_TOAST = 2;
// The staging codes of the pages.
namespace net_page {
enum NetPage : usize {
  FORM, FORM_ADVANCED, FORM_ERROR, BROWSER, BROWSER_CODE, PROMPT, CREATE, CREATE_MODE, DIALLING, STARTING,
  HOST_PLAYERS, HOST_CHAT, HOST_MATCH, MEMBER_PLAYERS, MEMBER_MATCH, HOST_TEAMS, MEMBER_TEAMS, HOST_WARN,
  HOST_TEAMS_LOCKED, MEMBER_TEAMS_LOCKED, BROWSER_EMPTY
};
}  // namespace net_page

std::vector<net::LobbyInfo> online_test_lobbies() {
  using net::LobbyStatus;
  const std::string own(TEST_VERSION);
  return {
      with_version_and_mode(test_lobby_entry(3, "A very long lobby name that a phone has to cut somewhere", "Ines", 4,
                                             "britannia", false, LobbyStatus::Waiting, false),
                            "1.0.15", "whiteout", 4, false),
      with_version_and_mode(test_lobby_entry(1, "Evening skirmish", "Tomas", 2, "world", false, LobbyStatus::Waiting, true),
                            own, "classic", 0, false),
      with_version_and_mode(test_lobby_entry(2, "Locked room", "Yara", 3, "europe", true, LobbyStatus::Waiting, true),
                            own, "doomsday", 2, false),
      with_version_and_mode(test_lobby_entry(4, "Busy room", "Olek", 8, "egypt", false, LobbyStatus::Playing, true), own,
                            "flag", 0, false),
      with_version_and_mode(test_lobby_entry(5, "Old crew", "Suvi", 2, "europe", false, LobbyStatus::Waiting, false), "",
                            "classic", 0, true),
  };
}

net::LobbyState online_test_room(u16 you, net::LobbySettings settings, bool four) {
  net::LobbyState s;
  s.id = 7;
  s.code = std::string(TEST_LOBBY_CODE);
  s.name = fmt::format("{}'s game", TEST_HOST_NAME);
  s.is_public = true;
  s.max_players = 8;
  s.host = 1;
  s.you = you;
  s.members = {{1, std::string(TEST_HOST_NAME), false}, {2, "Jonas", false}, {3, "Lea", !four}};
  if (four) s.members.push_back({4, "Ravi", false});
  s.settings = std::move(settings);
  return s;
}

void show_test_room(hud::LobbyUiState& net, u8 tab) {
  net.room_lobby_id = 7;
  net.room_tab = tab;
}

// The pages of the lobby room with teams: the match panel's copy with two teams.
void stage_test_team_room(hud::Hud& hud, usize page) {
  using namespace net_page;
  hud::LobbyUiState& net = *hud.net;
  static constexpr u8 EVEN[] = {0, 1, 0, 1};
  static constexpr u8 UNEVEN[] = {0, 0, 0, 1};
  const std::span<const u8> teams = page == HOST_WARN ? std::span<const u8>(UNEVEN) : std::span<const u8>(EVEN);
  game::MatchChoices copy = hud.match_choices;
  copy.sides = game::Sides::Teams;
  copy.team_count = 2;
  const game::LobbySetup setup = hud::lobby_setup_of(copy);
  const net::LobbySettings settings = net::lobby_settings_from_setup(setup, {}, teams);
  const bool host = page == HOST_TEAMS || page == HOST_WARN || page == HOST_TEAMS_LOCKED;
  net.view = phone_lobby_chat(test_team_lobby(host ? 1 : 2, settings), {0, 1, 2, 3}, std::string(TEST_VERSION));
  if (host) {
    net.lobby.desired_settings = setup;
    for (const auto& [member, team] : teams_by_member(teams, 1))
      net.lobby.teams.team_table[member] = net::TeamWish{true, team};
    if (page == HOST_WARN) net.lobby.teams.warned_teams = std::vector<u8>(teams.begin(), teams.end());
  }
  net.lobby.teams.lobby_id = 7;
  net.lobby.teams.teams_locked = page == HOST_TEAMS_LOCKED || page == MEMBER_TEAMS_LOCKED;
  show_test_room(net, 0);
}

}  // namespace

std::map<u16, u8> teams_by_member(std::span<const u8> teams, u16 first) {
  std::map<u16, u8> out;
  for (usize i = 0; i < teams.size(); ++i) out[static_cast<u16>(first + i)] = teams[i];
  return out;
}

net::LobbyInfo test_lobby_entry(u64 id, std::string name, std::string host, u16 players, std::string map, bool locked,
                                net::LobbyStatus status, bool same_build) {
  net::LobbyInfo e;
  e.id = id;
  e.name = std::move(name);
  e.host = std::move(host);
  e.players = players;
  e.max_players = 8;
  e.map = std::move(map);
  e.status = status;
  e.locked = locked;
  e.same_build = same_build;
  return e;
}

net::LobbyInfo with_version_and_mode(net::LobbyInfo entry, std::string version, std::string mode, u8 teams, bool vs_ai) {
  entry.version = std::move(version);
  entry.mode = std::move(mode);
  entry.teams = teams;
  entry.vs_ai = vs_ai;
  return entry;
}

net::LobbyState test_lobby(u16 you, net::LobbySettings settings) { return online_test_room(you, std::move(settings), false); }
net::LobbyState test_team_lobby(u16 you, net::LobbySettings settings) { return online_test_room(you, std::move(settings), true); }

net::SessionView test_page_state(net::SessionStatus phase, std::vector<net::LobbyInfo> lobbies,
                                 std::vector<net::ServerChat> chat, std::vector<u8> features, std::string relay) {
  net::SessionView v;
  v.round_trip_ms = 42;
  v.server = std::string(TEST_RELAY);
  v.lobbies = std::move(lobbies);
  v.chat = std::move(chat);
  v.features = std::move(features);
  v.relay = std::move(relay);
  v.status = std::move(phase);
  return v;
}

net::SessionView phone_lobby_chat(const net::LobbyState& lobby, std::vector<u8> features, std::string relay) {
  net::session_status::Waiting waiting{lobby.you, {}, 8000};
  for (const net::LobbyMember& m : lobby.members) waiting.players.push_back({m.id, m.name});
  const auto line = [&](u16 from, std::string text) {
    const auto member = std::ranges::find(lobby.members, from, &net::LobbyMember::id);
    return net::ServerChat{from, member == lobby.members.end() ? std::string() : member->name, std::move(text)};
  };
  std::vector<net::ServerChat> chat{
      line(2, "Europe again? Fine by me."),
      line(1, "Starting once everyone has a place."),
      line(3, "Back in a minute, my phone is at 5%"),
      line(2, "I will take the north this time and see how far the nations let me get."),
  };
  net::SessionView v = test_page_state(std::move(waiting), {}, std::move(chat), std::move(features), std::move(relay));
  v.lobby = lobby;
  return v;
}

void stage_net_page(hud::Hud& hud, usize page) {
  using namespace net_page;
  if (!hud.net) hud.net = std::make_shared<hud::LobbyUiState>();
  hud::LobbyUiState& net = *hud.net;
  // Every page starts from its own reset.
  hud.menu_flag = true;
  hud.menu_page = 2;
  net.view.reset();
  const std::string name = net.form.form.name;
  net.lobby = net::LobbyRecord{};
  net.join_code_text.clear();
  net.join_code_password.clear();
  net.lobby.password_prompt.reset();
  net.join_code_open = false;
  net.room_lobby_id.reset();
  net.room_tab = 0;
  net.form.error.reset();
  net.form.form.server = std::string(net::DEFAULT_SERVER);
  net.form.advanced_open = false;
  net.capture = true;
  hud.panel_toast.reset();
  const game::LobbySetup panel = hud::lobby_setup_of(hud.match_choices);
  const net::LobbySettings settings = net::lobby_settings_from_setup(panel, {}, {});
  const std::string own(TEST_VERSION);
  switch (page) {
    case FORM: break;
    case FORM_ADVANCED:
      net.form.form.server = std::string(TEST_RELAY);
      net.form.advanced_open = true;
      break;
    case FORM_ERROR:
      net.form.error = "Could not reach the Velmora server. Check your internet, or try again later.";
      break;
    case BROWSER:
    case BROWSER_CODE:
    case PROMPT:
    case CREATE:
    case CREATE_MODE:
    case BROWSER_EMPTY:
      net.view = test_page_state(net::session_status::Browsing{}, page == BROWSER_EMPTY ? std::vector<net::LobbyInfo>{}
                                                                                        : online_test_lobbies(),
                                 {}, {0, 1, 2, 3}, own);
      if (page == BROWSER_CODE) {
        net.join_code_open = true;
        net.join_code_text = std::string(TEST_LOBBY_CODE);
        net.join_code_password = std::string(TEST_PASSWORD);
      }
      if (page == PROMPT) net.lobby.password_prompt = std::pair<u64, std::string>{2, ""};
      if (page == CREATE || page == CREATE_MODE) {
        net.lobby.create_form.create_open = true;
        net.lobby.create_form.name = fmt::format("{}'s game", name);
      }
      if (page == CREATE_MODE) {
        const u8 mode = static_cast<u8>(hud.match_choices.mode);
        net.lobby.create_form.mode = mode == 0 ? u8{1} : mode;
        hud.panel_toast = hud::PanelToast{};
        hud.panel_toast->text = "Coming soon";
        hud.panel_toast->kind = TEST_MODE_STRIP_TOAST;
        hud.panel_toast->anchor = ui::Rect{{120, 180}, {240, 240}};
        hud.panel_toast->until = std::numeric_limits<f64>::infinity();
      }
      break;
    case DIALLING:
      net.view = test_page_state(net::session_status::Connecting{}, {}, {}, {}, "");
      break;
    case STARTING:
      net.view = test_page_state(net::session_status::Starting{}, {}, {}, {}, "");
      break;
    case HOST_PLAYERS:
    case HOST_CHAT:
    case HOST_MATCH:
      net.view = phone_lobby_chat(test_lobby(1, settings), {0, 1, 2, 3}, own);
      net.lobby.desired_settings = panel;
      show_test_room(net, static_cast<u8>(page - HOST_PLAYERS));
      break;
    case MEMBER_PLAYERS:
    case MEMBER_MATCH:
      net.view = phone_lobby_chat(test_lobby(2, settings), {0, 1, 2, 3}, own);
      show_test_room(net, page == MEMBER_PLAYERS ? 0 : 2);
      break;
    default: stage_test_team_room(hud, page); break;
  }
}

}  // namespace wq::app
