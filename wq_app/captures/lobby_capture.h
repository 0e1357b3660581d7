#pragma once
// The multiplayer lobby capture behind `--capture FILE.png --mp-pages --relay
// URL`: it plays a scripted lobby against a relay of this PC only.

#include <filesystem>
#include <optional>
#include <string>

#include "wq_app/cli/options.h"
#include "wq_base/error.h"

namespace wq::app {

// The relay the capture may use: one on this PC, "ws://127.0.0.1:PORT/" or
// "ws://localhost:PORT/". Fails with "--mp-pages needs --relay
// ws://127.0.0.1:PORT/" without one, and with "--mp-pages takes a relay on
// this PC only (ws://127.0.0.1:PORT/), not {}" for any other.
Result<void> check_mp_pages_relay(const std::optional<std::string>& relay);

Result<void> mp_lobby_capture(const Options& options, const std::filesystem::path& path);

}  // namespace wq::app
