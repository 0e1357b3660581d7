#include "wq_app/netrun/nethead.h"

#include <fmt/format.h>

#include "wq_game/setup/mode_rules.h"
#include "wq_hud/lobby/lobbyrows.h"
#include "wq_net/lobby/mplobby.h"

namespace wq::app {

std::string lobby_mode_caption(const net::LobbyInfo& lobby) {
  if (lobby.mode.empty()) return {};
  const u8 mode = net::mode_from_lobby_word(lobby.mode);
  const std::string_view name = mode < game::MODE_COUNT ? game::mode_name(mode) : "Another mode";
  if (lobby.vs_ai) return fmt::format("{} · {}", name, hud::sides_label(2, 0, true, false));
  if (lobby.teams >= 2 && lobby.teams <= 4)
    return fmt::format("{} · {}", name, hud::sides_label(1, lobby.teams, true, false));
  return std::string(name);
}

}  // namespace wq::app
