#pragma once
// Small configuration records and lookups that the window, the HUD and the
// settings reader share: the Multiplayer form's starting record, the per-map flag
// keys of the settings file, the leaderboard switch, screen anchors and the
// sibling path of a capture's extra files.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_game/setup/graphics_choices.h"
#include "wq_hud/touchaim/anchors.h"
#include "wq_ui/gui/geometry.h"

namespace wq::app {

// The relay server the Multiplayer form starts with: none. There is no public
// relay for this game; the player gives one (the form, --relay, the net config).
inline constexpr std::string_view DEFAULT_RELAY_ADDRESS = "";

// The Multiplayer form as `net.json` keeps it.
struct NetConfig {
  std::string server;
  std::string name;
  std::string key;  // the relay pass
  friend bool operator==(const NetConfig&, const NetConfig&) = default;
};
NetConfig default_net_config();

// The per-map flag keys of the settings file (kept with the graphics choices).
using game::set_flag_key;

// Whether the environment variable is set to exactly "1" (the switches WQ_NO_BOARD
// and WQ_NO_POLLS).
bool env_is_one(const char* name);

// Screen anchors and their lookup are the HUD's (its frame and the touch demo
// share them).
using hud::AnchorEntry;
using hud::AnchorKey;
using hud::find_ui_anchor;

// `path` with its last component replaced by `name`.
std::filesystem::path sibling_path(const std::filesystem::path& path, std::string name);

}  // namespace wq::app
