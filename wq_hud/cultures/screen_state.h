#pragma once
// The culture choice's record between frames and what one frame of a choice
// screen reports. The deal builds the record; the desktop screen (the fan) and
// the touch layouts' pager each update their own fields of it once a frame and
// share the deal, the clocks, the take and its commit.

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::hud {

// The choice screens' record between frames. The first fields are the desktop
// screen's, in their order; the pager's row follows. Card index i names the
// same card in every per-card list.
struct CultureScreenState {
  std::optional<usize> focus;          // the card the keyboard points at (desktop)
  std::optional<f64> opened_at;        // UI clock at the first frame
  std::optional<f64> last_frame_at;    // UI clock at the previous frame
  std::optional<usize> hovered;        // the card under the pointer after the last frame
  std::optional<std::pair<usize, f64>> chosen;  // the card taken and the UI clock when it was taken
  std::vector<u8> deal;                // 1 to 6 a culture, 255 the Random card
  std::vector<f32> lift;               // 0 to 1, how far each card is raised
  std::vector<std::array<f32, 2>> lean;  // the pointer's offset on each card, -1 to 1
  std::vector<f32> sweep;              // light sweep progress; 1 or more: none
  std::vector<bool> was_hovered;
  std::vector<f32> dim;                // 0 to 1, darkened while another card is chosen
  std::optional<f32> sweep_hold;       // holds the hovered card's sweep (staged captures)
  // The phone layout's focus cursor.
  std::array<usize, 2> phone_cards{};
  std::array<std::array<f32, 2>, 2> phone_cursor{};
  f32 content_scale = 1;
  f32 name_scale = 1;                  // at least 0.5
  std::optional<std::array<i32, 2>> measured_size;
  std::array<f32, 3> flash_colour{};   // 0 to 255 per channel
  f32 flash_alpha = 0;
  f32 flash_x = 0;
  f32 slack = 0;
  bool from_last_choice = false;  // the focus (pager: the selection) is the seat's last choice, not moved since
  bool timed = false;             // runs against the start gate's clock: never confirmed by the screen
  bool confirmed = false;         // the taken card has been confirmed (reported for starting)

  // The pager's row: the card tapped, the eased selection and the shine of
  // each card, where the row rests, its spring, and the backdrop's tint.
  std::optional<usize> selected;
  std::vector<f32> highlight;          // 0 to 1 a card
  std::vector<f32> reveal;             // in units of 0.55 s since the card was selected; 2 at rest
  usize settled_card = 0;
  usize front_card = 0;
  f32 scroll = 0;                      // the row's position in cards, 0 the first card in front
  f32 velocity = 0;                    // cards per second
  f32 target = 0;
  f32 drag_velocity = 0;
  bool dragging = false;
  bool snapping = false;
  bool quiet = false;                  // a move by a tap or key: its arrival is not reported
  std::array<f32, 3> tint{};           // 0 to 255 a channel
  f32 tint_amount = 0;
};

// What one frame of a choice screen reports.
struct CultureScreenResult {
  std::optional<usize> hover_card;     // desktop: the pointer came onto a new card this frame
  std::optional<usize> settled;        // pager: the row came to rest on a new card
  std::optional<usize> front_changed;  // pager: another card came to the front while moving
  std::optional<usize> tapped;         // pager: a card was selected by a tap or an arrow key
  bool leave = false;
  u8 taken = 254;      // card value taken this frame, 254 none
  u8 confirmed = 254;  // card value confirmed (to start with) this frame, 254 none
};

// The pager's names for the same two records.
using CultureChoiceState = CultureScreenState;
using CulturePagerOutcome = CultureScreenResult;

}  // namespace wq::hud
