#pragma once
// Small rules shared by the match set-up, the menus, the lobby and the headless
// runs: the key of a map name, how long a match of each mode lasts on each map,
// the context that the simulation's file readers put before a failure, and the
// two normalisations of the match settings (the mode's rules, and the settings
// without the bot and feature switches).

#include <string>
#include <string_view>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_sim/setup/settings.h"

namespace wq::sim {

// A tick is a tenth of a second of game time.
inline constexpr u32 TICKS_A_SECOND = 10;

// The land share (per cent) that ends a match of any mode but Classic early.
inline constexpr f64 MODE_WIN_PERCENT = 80.0;

// The ASCII letters (lowered) and digits of a map name, in order; everything else
// is dropped. "switzerlandanditsneighbours" becomes "switzerlandneighbours".
std::string map_key(std::string_view name);

// The match clock of a mode on a map in minutes; 0 means the mode sets no clock.
// A mode number outside the six modes counts as Doomsday.
u32 mode_match_minutes(u8 mode, std::string_view map_name);
inline u32 mode_match_minutes(Mode mode, std::string_view map_name) {
  return mode_match_minutes(static_cast<u8>(mode), map_name);
}
// The same in ticks (600 a minute).
u32 mode_match_ticks(u8 mode, std::string_view map_name);
inline u32 mode_match_ticks(Mode mode, std::string_view map_name) {
  return mode_match_ticks(static_cast<u8>(mode), map_name);
}

// A failed result gains the context "reading {what}"; a success passes unchanged.
template <class T>
Result<T> with_reading_context(Result<T> r, std::string_view what) {
  return with_context(std::move(r), "reading " + std::string(what));
}

// The settings brought in line with the rules of their mode on the named map:
// the mode's clock (unless the settings carry one), hegemony and win share; the versus-AI sides; the start phase
// of dealt starts; the tour's forbidden circles; outsiders only in Neighbours,
// and the clock that their arrivals set.
Settings settings_for_mode(Settings s, std::string_view map_name);

// The settings without the bots' strategies, the bot pick switch and every
// feature switch of `part3_off`.
Settings settings_without_bot_rules(Settings s);

}  // namespace wq::sim
