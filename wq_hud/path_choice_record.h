#pragma once
// The path choice overlay's memory: one record shared by its driver (clock,
// closing, online confirmation, sounds) and its body (cards, hold bar, order),
// kept in the HUD's record while the overlay shows (the rules are in paths/).

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::hud {

// The hold bar's progress: `progress` at `since`, rising at 2 a second while
// `holding`, else falling; `fixed` shows `fixed_value` instead (staged moments).
struct ChoiceHold {
  bool fixed = false;
  f32 fixed_value = 0;
  f32 progress = 0;
  f64 since = 0;
  bool holding = false;
  friend bool operator==(const ChoiceHold&, const ChoiceHold&) = default;
};

// A frozen moment a capture asks for before the first frame: whether a choice
// is pending, how long ago it was sent, and the overlay clock to hold; with
// the card and the hold the capture asked for, as asked (before any clamp).
struct ChoiceStagedMoment {
  bool pending = false;
  f64 pending_age = 0;
  f64 clock = 0;
  std::optional<u64> pick;
  std::optional<f64> hold;
};

struct ChoiceOverlay {
  bool opened = false;
  f64 open_time = 0;                 // the GUI clock on the first frame
  std::optional<u8> selected;        // the card chosen (0 to 2)
  std::optional<u8> hovered;         // the card under the pointer
  ChoiceHold hold;
  std::optional<f64> pending;        // overlay time the order was sent
  std::optional<f64> closing;        // overlay time the slide away began
  std::optional<f64> clock_offset;   // set: the overlay time stays offset + open time
  std::optional<ChoiceStagedMoment> staged;
  std::vector<std::pair<u8, u8>> cues;  // this frame's events (code, argument)
  std::optional<std::string> message;   // the red line under the bar
  bool locked = false;               // the realm's path for the kind is fixed
  bool seen_in_flight = false;       // online: the sent pick was seen on its way
  bool dismiss = false;              // "Not now", "Close", the backdrop or Esc
  bool sticky_hold = false;          // a second click keeps the bar filling
  bool press_latch = false;          // a press that began off the bar
  u8 kind = 0;                       // the building kind (a `UnitKind` number)
  u8 revealed = 0;                   // cards whose entrance has begun
  u8 online = 0;                     // 1: orders take time to reach the match
  std::vector<u8> picks_in_flight;   // the local realm's pick orders still under way
  std::vector<u8> confirmed_kinds;   // kinds whose choice was sent this frame
};

}  // namespace wq::hud
