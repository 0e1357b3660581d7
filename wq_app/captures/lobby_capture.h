#pragma once
// The multiplayer lobby capture behind `--capture FILE.png --mp-pages --relay
// URL`: two front ends of this process, a host and a member, drawn offscreen,
// go through a scripted lobby against a relay of this PC, with three scripted
// relay clients that open lobbies of their own and a fourth that joins one.
// One picture beside FILE.png at each step. Main thread only; each online
// client keeps its link on its own thread.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_app/cli/options.h"
#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_net/client/online.h"
#include "wq_net/client/online_session.h"

namespace wq::app {

// The relay the capture may use: one on this PC, "ws://127.0.0.1:PORT/" or
// "ws://localhost:PORT/". Fails with "--mp-pages needs --relay
// ws://127.0.0.1:PORT/" without one, and with "--mp-pages takes a relay on
// this PC only (ws://127.0.0.1:PORT/), not {}" for any other.
Result<void> check_mp_pages_relay(const std::optional<std::string>& relay);

// A scripted front end's state for a step that timed out: its session's phase
// as "Some(Phase { field: value, .. })", a space, and its notice as
// "Some(Notice { text: .., code: .., at_ms: .. })"; each "None" when absent.
std::string lobby_client_state(const std::optional<net::SessionView>& view);

// The state texts of the clients a timed-out step pumped, one per client in
// order, from the session page each client's frame keeps (`lobby_client_state`).
std::vector<std::string> mpcap_client_states(std::span<const std::optional<net::SessionView>> pages);

// stem + "_" + step + ".png".
std::filesystem::path capture_step_path(const std::filesystem::path& stem, std::string_view step);
// The picture of a lobby step: the same "{stem}_{label}.png".
std::filesystem::path lobby_shot_name(const std::filesystem::path& stem, std::string_view label);

// A front end's scale at the capture size: min(width / 1600, height / 900), at
// most 3; 1 when that is not above 1 (or a side is 0).
f32 front_end_scale(u32 width, u32 height);

// The map the host changes its lobby to: "britannia" in Classic; otherwise the
// first map of the mode's list that is not the current one, the list's first
// when every one is.
std::string lobby_map_change(u8 mode, std::string_view current);

// The target of one scripted relay client that opens its own public lobby
// (its extra settings {"res": "4x"}, a fresh client key).
net::NetTarget test_host_target(std::string relay, std::string name, std::string lobby,
                                std::optional<std::string> password, u16 max_players, std::string map);

Result<void> mp_lobby_capture(const Options& options, const std::filesystem::path& path);

}  // namespace wq::app
