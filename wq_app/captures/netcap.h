#pragma once
// The online-pages capture behind `--capture FILE.png --relay URL` (or
// `--net-form --net-config FILE`): the window's online client plays against a
// relay offscreen, and a picture is written beside FILE.png at each moment
// worth a look (the connection's pages, the start, the spawn, the first orders
// of each side, chat, alliance, catch-up, reconnect, desync, the end), each
// announced with its tick and state hash; then a summary and the pass
// statistics. Main thread only; the client keeps its link on its own thread.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "wq_app/cli/options.h"
#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_game/setup/graphics_choices.h"
#include "wq_game/setup/match_setup.h"
#include "wq_net/client/online_session.h"
#include "wq_render/camera.h"
#include "wq_view/view.h"

namespace wq::app {

struct MatchSession;

// What an offscreen net capture makes its HUD from: the command line's match
// choices, the machine kind (`--machine`, else the adapter's name) and the
// graphics preset of that kind with `--quality`.
struct HudSetup {
  game::MatchChoices choices;
  game::GpuTier tier = game::GpuTier::Pc;
  game::GraphicsChoices graphics;
};
HudSetup hud_setup_from_options(const Options& options, std::string_view adapter_name);

// "{} passes, mean {:.2} ms, p50 {:.2}, p95 {:.2}, max {:.2}, past 16.7 ms {}
// ({:.1}%)" of pass times in ms; "none" for none.
std::string pass_statistics(std::span<const f64> pass_ms);

// The point a realm is framed on: its label point (the first in the list),
// else its start tile's centre on a map `map_width` wide; none when it has
// neither (the whole map is framed then).
std::optional<std::pair<f32, f32>> realm_frame_point(std::span<const view::RealmCentroid> labels, u16 realm,
                                                     u32 map_width, std::optional<u32> start);
// Points the camera at the realm (none: the live match's seat realm) at
// distance 200 over the ground, yaw and pitch kept; a realm with no point
// gives the whole-map camera; no realm and no seat leave the camera alone.
void camera_on_realm(const MatchSession& live, render::Camera& camera, std::optional<u16> realm);

// The once-flags of the shots.
struct NetcapFlags {
  bool connect = false, wait = false, dropped = false, rewait = false;
  bool gate_wait = false, culture = false, gate_reveal = false, spawn = false;
  bool mine = false, theirs = false, chat = false, allied = false;
  bool catchup = false, reconnect = false, desync = false, end = false;
};
// The label of the page shot of a pass before the match, by the first rule
// that holds ("error" with a page error, then connect, wait, rewait, dropped),
// its flag set; none when no shot is due.
std::optional<std::string> netcap_page_label(NetcapFlags& flags, const net::SessionStatus& status, bool page_error);
// The label of the phase's shot of a pass in the match (catchup_, reconnect_,
// desync_, end), its flag set; `done` when the client is closed or has no
// ready turn left.
std::optional<std::string> netcap_phase_label(NetcapFlags& flags, const net::SessionStatus& status, u32 tick, bool done);

// The lockstep whose new turn hashes go to the hash log: none once the client
// is closed or has no lockstep.
const net::Lockstep* hash_log_source(const net::OnlineClient& client);

Result<void> netcap_run(const Options& options, const std::filesystem::path& path);

}  // namespace wq::app
