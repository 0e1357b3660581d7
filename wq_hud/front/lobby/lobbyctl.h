#pragma once
// The lobby controller: every click that should change an online lobby becomes
// a `LobbyAction`, and `apply_lobby_action` carries it out on the lobby record,
// the online session and the test players, after the frame's UI pass and in
// the order the UI gave them. Refusals reach the player as the lobby notice.
// It also builds the `LobbyTeamView` that the players panel draws. Log target
// wq_app::mplobby.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "wq_hud/action.h"
#include "wq_net/client/online.h"
#include "wq_net/client/online_session.h"
#include "wq_net/client/teamlobby.h"
#include "wq_net/client/testplayers.h"

namespace wq::hud {

namespace lobby_action {
struct Create {
  net::NewLobby lobby;
  std::optional<game::LobbySetup> setup;  // the set-up the lobby's first settings come from
};
// The lobby a join asks for: a listed lobby by its id, or a code as typed.
struct ById {
  u64 id = 0;
};
struct ByCode {
  std::string code;
};
struct Join {
  std::variant<ById, ByCode> target;
  std::optional<std::string> password;
};
struct Leave {};
struct StartMatch {};
struct Chat {
  std::string text;
};
struct AddTestPlayer {
  u8 lag = 0;
};
struct RemoveTestPlayer {
  u8 key = 0;
};
struct SetTestPlayerLag {
  u8 lag = 0;
  u8 key = 0;
};
struct MovePlayer {
  net::TeamWish wish;
  u16 member = 0;
};
struct Shuffle {};
struct SetLock {
  bool locked = false;
};
}  // namespace lobby_action

using LobbyAction =
    std::variant<lobby_action::Create, lobby_action::Join, lobby_action::Leave, lobby_action::StartMatch,
                 lobby_action::Chat, lobby_action::AddTestPlayer, lobby_action::RemoveTestPlayer,
                 lobby_action::SetTestPlayerLag, lobby_action::MovePlayer, lobby_action::Shuffle,
                 lobby_action::SetLock>;

// The payload of the HUD's lobby action.
struct LobbyRequest {
  LobbyAction action;
};
inline hud_action::Lobby lobby_hud_action(LobbyAction action) {
  return hud_action::Lobby{std::make_shared<const LobbyRequest>(LobbyRequest{std::move(action)})};
}

inline constexpr std::string_view NO_LOBBY_TEXT = "Open or join a lobby first.";

void apply_lobby_action(net::LobbyRecord& record, net::OnlineSession& session, net::TestPlayers& test_players,
                        const LobbyAction& action, u64 now);

// The name of a lobby named after its mode (1 to 5): the player's name trimmed,
// " · " and the mode's name, the player's name cut with "…" so that the whole
// has at most 32 characters; the mode's name alone for an empty name.
std::string join_dot_ellipsized(std::string_view player_name, u8 mode);

// The request that the create page sends: outside Classic the mode names the
// lobby and sets its size (6 for Capture the flag and Tour de Suisse, else 8);
// in Classic the form's name and size. The size is kept within the relay's
// player cap (2 when that is below 3). `setup` is the saved set-up already
// fitted to the form's mode.
net::NewLobby build_create_request(const net::CreateLobbyForm& form, std::string_view player_name,
                                   const game::LobbySetup& setup, u16 player_cap);

// One lobby member's row of the players panel.
struct TeamEntry {
  bool dealt = false;  // the team list holds the member's place
  u8 team = 0;         // the dealt team
  u16 member = 0;
  net::TeamWish shown;  // the member's choice as the panel shows it
  friend bool operator==(const TeamEntry&, const TeamEntry&) = default;
};

struct LobbyTeamView {
  std::vector<TeamEntry> entries;  // lobby order
  u16 you = 0;
  bool is_host = false;
  bool teams_locked = false;
  u8 team_count = 0;
  friend bool operator==(const LobbyTeamView&, const LobbyTeamView&) = default;
};

// The teams as the players panel shows them; none when the lobby's match is
// not played in teams.
std::optional<LobbyTeamView> lobby_team_view(const net::LobbyRecord& record, const net::LobbyState& lobby);

}  // namespace wq::hud
