#pragma once
// The pages and screens a capture's interface may show besides the match HUD:
// the feed's sample line, the culture screen's hand, the front end's pages
// with the update check's banner, the match menu, help, the HUD's screens, the
// pending orders, the previews of the Updates sheet and the vote card, and the
// start gate brought to the screen `--capture-screen` names. Nothing here
// draws; the interface pass draws what these leave in the HUD and the match.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/staging.h"
#include "wq_hud/front/leaderboard/board_upkeep.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_net/client/teamlobby.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/setup/settings.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/input.h"

namespace wq::app {

// The front-end page of `--capture-front` (any case): title 0, single 1,
// online 2, settings 3; any other word the Singleplayer page. With
// `--capture-lobby` alone the Singleplayer page; none without either.
std::optional<u8> capture_front_page(const Options& options);

// The match panel of a front page, from the lobby options: the --lobby-live
// banners made live, the leading --lobby-tap banners tapped, the --lobby-set
// words, each later tap (a banner's, else a greyed option's whose line shows),
// the cantons' "Coming soon" held for the whole capture, then --lobby-section
// and --lobby-popover opened, and --real-look's choice kept for the panel's map.
void stage_match_panel(hud::Hud& hud, const Options& options);

// The leaderboard state that a capture stages: the HUD's board state.
using BoardView = hud::BoardState;

// The leaderboard a capture shows, by --board-state (compared exactly):
// loading, offline, empty, not-on-server, or old with the board of
// --board-file; without --board-state, --board-file's board as fetched; none
// without them. A file that does not read gives none and leaves in `said`
// "board: --board-file {} does not read: {}".
std::optional<BoardView> capture_board_view(const Options& options, std::string& said);

// The HUD's leaderboard upkeep, made as the window makes it when absent.
hud::BoardUpkeep& board_upkeep_of(hud::Hud& hud);

// The orders the pending-orders screen stages for the realm: a City at the
// spot and, when the map has water, a warship's move to the water nearest it;
// with `research` also Rocketry's research.
std::vector<sim::Intent> staged_pending_orders(const sim::Match& match, u16 realm, bool research);

// The match clocks of a `--capture-screen` word (lower case): "clocks" and
// "clocks-bell" hand the hegemony to the standings' first realm and bring the
// bell 1200 or 400 ticks near; "flag-late" moves a capture-the-flag match on
// to 2990 ticks before its bell (never back); "end" gives an undecided match
// to the standings' first realm (realm 1 without standings).
void stage_match_clocks(sim::Match& match, std::string_view word);

// The ticks' orders that bring a start gate to its screen (Wait 0, Culture 1,
// Reveal 2) with its first three humans b, c and d, one list a tick from the
// first: Wait loads b and c and stops 140 ticks before the gather's end; Culture
// loads all, has c and d choose Egypt and Poland and stops 80 ticks before the
// culture phase's end (520 ticks into a phase of 600 or more); Reveal loads all,
// has b, c and d choose Greece, Egypt and Poland and runs 11 ticks past the
// culture phase's length.
std::vector<std::vector<sim::Intent>> start_gate_capture_script(u8 screen, const std::vector<u16>& humans,
                                                                const sim::GateRules& rules);

// The touch states of `--touch-state`, staged for the front-end pass as
// `apply_touch_states` sets them, with its own lines.
void stage_touch_states(const std::vector<std::string>& names, CaptureWorld& world, const render::Camera& camera,
                        ui::RawInput& input, u32 width, u32 height, std::optional<ui::Pos2> reticle);

// In the touch layout the touch states (over `input`, the next pass's, with the
// reticle); then the feed's sample line, the culture screen, the front page
// with its update check ("update check: {}") and its menu backdrop, the screens of `--capture-screen`
// and its previews of the Updates sheet and the vote card, in that order (with
// `--hud`).
void stage_front_and_screens(CaptureWorld& world, const Options& options, const CaptureInterfaceScale& scale,
                             ui::RawInput& input, std::optional<ui::Pos2> reticle);

// The online client of the interface's online screens in a capture: the
// lobby given, and the test client's page state (`test_page_state`) in a
// match, over the test data's placeholder address with nothing behind it.
hud::LobbyUiState offline_client_stub(net::LobbyRecord lobby);

// The online pause states of `--capture-screen` (paused, resuming, pause-vote,
// pause-asked, menu-online; any case): with a HUD player, its realm made a
// player's; but for menu-online, the placeholder client and the pause card of
// that state for it.
void stage_pause_states(CaptureWorld& world, const Options& options);

// With a gate screen of `--capture-screen`: the start gate played to it, the
// culture deal, and "start gate staged ({}): {}, {} turns left, {} held in all".
void stage_start_gate(CaptureWorld& world, const Options& options);

}  // namespace wq::app
