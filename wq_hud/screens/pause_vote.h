#pragma once
// The player's side of an online pause: a toast for every new pause event, the
// pause button of the moment (for the pause menu and the pause key), the vote
// card with Yes and No for the other players, the veil and the plate while the
// match is held, and one toast per pause for orders that came during it.
// Whether the match is held is the pause clock's decision, from the turns; the
// card only sends `AskPause`, `VotePause` and `ResumePlay` orders. Nothing here
// runs offline. Staged pause views stand in for the relay in captures.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_net/lockstep/pause.h"

namespace wq::sim {
struct Match;
}

namespace wq::ui {
class Context;
class Ui;
}  // namespace wq::ui

namespace wq::hud {

struct Hud;

inline constexpr u32 VOTE_TURNS = 150;
inline constexpr u32 LONGEST_PAUSE_TURNS = 6000;
inline constexpr u32 RESUME_TURNS = 30;
inline constexpr u32 ASK_AGAIN_TURNS = 300;
inline constexpr u8 ASKS_PER_MATCH = 3;
inline constexpr std::string_view DROPPED_ORDER_TEXT = "Your order came during the pause: give it again.";

// A name of at most 24 characters whole, else its first 23 and "…".
std::string short_name(std::string_view name);
// The non-empty parts joined by spaces when that has at most 24 characters;
// else the prefix, the short name and the suffix on lines of their own.
std::vector<std::string> caption_lines(std::string_view prefix, std::string_view name, std::string_view suffix);
// The vote card's head lines for the realm that asks.
std::vector<std::string> asks_to_pause_lines(bool phone, std::string_view name);
// "Waiting for {open} of {voters} · {m:ss}" ("Waiting: …" on the phone).
std::string waiting_line(bool phone, const net::PauseView& view);
// The realm's name in the match, or "?".
std::string pause_realm_name(const sim::Match& match, u16 realm);
// Whether the realm may ask, answer or resume.
bool pause_eligible(const sim::Match& match, u16 realm);

// The toasts of the events new since the last frame, in order; the marks take
// the view's total.
std::vector<std::string> new_pause_events(const net::PauseView& view, const sim::Match& match,
                                          std::optional<u16> local, PauseMarks& marks);
// The dropped-order toast, once per pause; the marks take the view's count.
std::optional<std::string> dropped_order_toast(const net::PauseView& view, PauseMarks& marks);

// Whether a realm may ask for a pause now, and why not; the first that applies.
enum class PauseAskCode : i8 {
  MayAsk = -1,
  NotAPlayer = 0,   // realm 0, out of range, a bot, out of play or surrendered
  StartPhase = 1,   // start positions still to place, or the start gate still open
  Decided = 2,      // the match has a winner
  VoteRunning = 3,  // a pause vote is already running
  NoAsksLeft = 4,   // three asks made already
  TooSoon = 5,      // the last ask was less than 300 turns ago
};
struct PauseAsk {
  PauseAskCode code = PauseAskCode::NotAPlayer;
  u32 ticks_left = 0;  // only with TooSoon
  friend bool operator==(const PauseAsk&, const PauseAsk&) = default;
};
PauseAsk pause_ask_state(const net::PauseView& view, const sim::Match& match, u16 realm);
// Whether the realm has voted in the running vote (the asker has); false with no vote.
bool pause_voted(const net::PauseView& view, u16 realm);

PauseButton pause_button_state(const std::optional<net::PauseView>& view, const sim::Match& match,
                               std::optional<u16> local);

// The plate's words while the match is held: its title, its lines and whether
// Resume is offered; none unless held and paused or resuming.
struct PlateWords {
  std::string title;
  std::vector<std::string> lines;
  bool resume = false;
  friend bool operator==(const PlateWords&, const PlateWords&) = default;
};
std::optional<PlateWords> plate_words(const net::PauseView& view, const sim::Match& match, std::optional<u16> local,
                                      bool phone);


// The vote card's words for the local realm: the head lines and the time
// left, or the waiting line once answered; none when no card shows.
struct VoteCardWords {
  std::vector<std::string> lines;
  std::optional<std::string> time_left;  // before an answer
  bool answered = false;
  friend bool operator==(const VoteCardWords&, const VoteCardWords&) = default;
};
std::optional<VoteCardWords> vote_card_words(const net::PauseView& view, const sim::Match& match,
                                             std::optional<u16> local, const PauseMarks& marks, bool phone);

// The four staged states of the capture run: "paused", "resuming",
// "pause-vote", "pause-asked"; any other name gives the empty view.
net::PauseView staged_pause_view(std::string_view scene, const sim::Match& match, u16 local);

// The frame's pause step: toasts, the stored button, the veil and the plate.
void online_pause_card(ui::Context& ctx, Hud& hud, const sim::Match& match, std::optional<u16> local, f32 now,
                       HudActions& actions);
// The vote card of an online pause vote, centred under `top` and moved left
// to stay 12 inside the right limit, never past the left limit. Returns the y
// below the card plus 8 (`top` without one), for what the HUD stacks under it.
f32 pause_vote_card(ui::Context& ctx, Hud& hud, const sim::Match& match, std::optional<u16> local, f32 top, f32 left,
                    f32 right, HudActions& actions);

}  // namespace wq::hud
