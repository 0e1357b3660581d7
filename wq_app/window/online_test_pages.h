#pragma once
// The Multiplayer pages' states from built-in test data (no relay, no
// network): the form, the lobby browser, the lobby rooms with and without
// teams. The phone's online-pages capture draws each of them; the window's
// pages demo shows four of them.

#include <array>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/hud.h"
#include "wq_net/client/online_session.h"

namespace wq::app {

// The staged page states, by staging code; the name ends the picture's file name.
inline constexpr std::array<std::string_view, 21> NET_PAGES = {
    "form",           "form_advanced", "form_error",       "browser",          "browser_code",       "prompt",
    "create",         "create_mode",   "dialling",         "starting",         "host_players",       "host_chat",
    "host_match",     "member_players", "member_match",    "host_teams",       "member_teams",       "host_warn",
    "host_teams_locked", "member_teams_locked", "browser_empty"};

// The member-to-team map of team bytes, members numbered from `first`.
std::map<u16, u8> teams_by_member(std::span<const u8> teams, u16 first);

// The test data.
net::LobbyInfo test_lobby_entry(u64 id, std::string name, std::string host, u16 players, std::string map, bool locked,
                                net::LobbyStatus status, bool same_build);
net::LobbyInfo with_version_and_mode(net::LobbyInfo entry, std::string version, std::string mode, u8 teams, bool vs_ai);
net::LobbyState test_lobby(u16 you, net::LobbySettings settings);
net::LobbyState test_team_lobby(u16 you, net::LobbySettings settings);
// The page state of a connected test client: the placeholder address, the
// lobby side and phase given, the rest at its defaults.
net::SessionView test_page_state(net::SessionStatus phase, std::vector<net::LobbyInfo> lobbies,
                                 std::vector<net::ServerChat> chat, std::vector<u8> features, std::string relay);
// The page state of a lobby room of the test data: waiting in `lobby` (its
// members the players, its `you` the seat, 8000 ms), the lobby itself as the
// current one, and four chat lines of its members, each with the member's name.
net::SessionView phone_lobby_chat(const net::LobbyState& lobby, std::vector<u8> features, std::string relay);
// The placeholder relay of the test data (no real server).
inline constexpr std::string_view TEST_RELAY = "wss://relay.invalid/";

// Shows an online page filled from the test data (0 the form, 3 the lobby
// browser, 10 a lobby's players, 11 its chat): its page state goes into the
// HUD; the caller draws.
void stage_net_page(hud::Hud& hud, usize page);

// The test lobby's host.
inline constexpr std::string_view TEST_HOST_NAME = "Mira";
// The staging codes of the form, the lobby browser and a lobby's players and chat.
inline constexpr usize NET_PAGE_FORM = 0, NET_PAGE_BROWSER = 3, NET_PAGE_LOBBY = 10, NET_PAGE_CHAT = 11;  // host_players, host_chat

}  // namespace wq::app
