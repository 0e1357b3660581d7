#pragma once
// The in-match banner of the online session: players still missing, the first
// turn on its way, a lost line and its reconnection, a desync, the end of the
// session or its failure, with Leave for the last three; and the poor-line
// label of the net panel. Both read the `Hud`'s copy of the session's view and
// send nothing to the relay.

#include <optional>
#include <string>
#include <string_view>

#include "wq_hud/action.h"
#include "wq_hud/hud.h"
#include "wq_net/client/online_session.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

inline constexpr std::string_view POOR_LINE_HOVER =
    "Your game waits for turns now and then, and your orders land late. Nobody else waits for you: a poor line "
    "makes only your own game late.";

// What the banner shows for a status: its two texts (none: no banner), the
// title and outline in red, and Leave.
struct BannerLook {
  std::string title;
  std::string detail;
  bool red_title = false;
  bool red_outline = false;
  bool leave = false;
  friend bool operator==(const BannerLook&, const BannerLook&) = default;
};
std::optional<BannerLook> banner_look(const net::SessionStatus& status, std::string_view server, u64 now_ms);

// The banner's top edge: 12 points under the screen's top, 140 during the spawn
// phase (under the spawn strip); with touch sizing 60 times the touch scale more.
f32 banner_top(bool spawn_phase, std::optional<f32> touch_scale);

// The banner's look for the `Hud`'s copy of the session view; none without one.
std::optional<BannerLook> hud_banner_look(const Hud& hud);
// The banner's card inside its box: the title in its colour, the body and,
// with `leave`, a "Leave" button that pushes `LeaveMatch`.
void net_banner_card(ui::Ui& ui, std::string_view body, std::string_view title, ui::Color32 title_colour, bool leave,
                     HudActions& actions);

// The red label that stands for a poor line, `width` wide, with its hover text.
void poor_line_label(ui::Ui& ui, f32 width, std::string_view text);

}  // namespace wq::hud
