#include "wq_app/seams/lobby.h"

namespace wq::app {

LobbyPrefs load_lobby_prefs(const std::filesystem::path& /*lobby_file*/) { return LobbyPrefs{}; }

}  // namespace wq::app
