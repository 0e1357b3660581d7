#pragma once
// The community vote card: the current poll's question, its options as rows
// (one click votes, once), the player's choice with its tick, the results as
// bars with percents once voted, and a footer with the count or the closing
// date; "Retry" while offline. The card reads the poll state and turns clicks
// into requests of it; it fetches nothing itself.

#include <string>

#include "wq_hud/poll_record.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

struct Hud;

// The card in the region's width; `phone` in the touch layouts, `scale` the
// interface scale there, `animate` when the pulse and the bars may move.
void community_vote_card(ui::Ui& ui, PollState& state, bool phone, f32 scale, bool animate);

// The card's framed panel, `width` wide, with its amber top strip; nothing
// unless a poll is shown, the home page is up and no farewell plays.
void vote_card_panel(ui::Ui& ui, Hud& hud, f32 width, bool phone, f32 scale);
// The poll card framed under the same conditions: its amber glow along the top
// only with `emphasis`; laid out for touch in the touch layouts.
void poll_card_gate(ui::Ui& ui, Hud& hud, f32 width, bool emphasis, f32 scale);
// The home page's framed community poll: that panel.
inline void hud_hint_gate(ui::Ui& ui, Hud& hud, f32 width, bool phone, f32 scale) {
  vote_card_panel(ui, hud, width, phone, scale);
}

// The content of the desktop scroll area "community_poll_pc_scroll": the panel
// 10 narrower than the scroll area, clear of its bar.
void poll_scroll_body(ui::Ui& ui, Hud& hud, f32 scroll_width);

// The card's status line for the state ("Choose one · Vote is final", ...).
std::string vote_status_line(const PollState& state);
// The footer ("{} votes · Live", "Closes 14 Nov"); empty when there is none.
std::string vote_footer_line(const PollState& state);

}  // namespace wq::hud
