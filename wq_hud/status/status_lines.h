#pragma once
// Text builders that the HUD's cards, its aimed-weapon status and the event
// feed share about Wanderburgs: the plating and reload of a refit level, the
// note of a Wanderburg halted by another, the course row of its card, what
// its disc says of its situation, what its next shot aims at, and a realm's
// weapons named with their count. Each reads the match and returns finished
// text; none draws or changes anything.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
struct Unit;
struct WanderburgCard;
struct FortressForecast;
}  // namespace wq::sim

namespace wq::hud {

// The planned target of an aimed weapon: another Wanderburg (a non-zero kind)
// with its plating, else a realm's ground or front.
struct ShotTarget {
  u32 kind = 0;
  f64 plating = 0;
  u16 realm = 0;
  u32 front = 0;  // non-zero: the shot burns the running attack below
  u32 attack = 0;
  u8 side = 0;      // 1: the striker stands with the attacker
  u8 relation = 255;  // the striker's role on that front (0 target, 1 attacker, 2 third party)
};
// "{realm}'s Wanderburg, {plating} of its plating", else the front or ground words of the aim.
std::string shot_target_words(const sim::Match& match, const ShotTarget& target);

// One labelled row of a card (the course row of a Wanderburg): the value in the row's colour after the label,
// and its tooltip.
struct CourseRow {
  std::string value;
  std::string_view label;
  u32 colour = 0;  // bytes r, g, b, a from the lowest
  std::string hover;
  friend bool operator==(const CourseRow&, const CourseRow&) = default;
};

// The gun's state of the unit in the slot: the code in the low byte (255 no
// live Wanderburg, 0 firing, 1 guns off, 2 assembling, 3 refitting, 4
// charging, 5 cold after a shot or a stun, 6 waiting on its next shot, 7 ready
// and held, 8 ready), the hold-fire flag in bit 8 (with code 6) and the ticks
// left in the upper 32 bits.
u64 wanderburg_gun_state(const sim::Match& match, u32 slot);

// "{} plating, {} s reload" of a refit level.
std::string wanderburg_stats_line(u32 level);
// "HALTED by {} Wanderburg · hulls keep 24 tiles apart" for a Wanderburg
// stopped by a live one, its path walked; none otherwise.
std::optional<std::string> wanderburg_halt_text(const sim::Match& match, const sim::Unit& unit);
// ARRIVES with the arrival clock while under way, else STANCE with its words;
// the halt note ends the tooltip.
CourseRow wanderburg_course_row(const sim::Match& match, const sim::Unit& unit, bool under_way, bool going_home,
                                u8 stance, std::string_view halt_note);

// The realms pressing on the disc, " · …" or empty.
std::string disc_words(const sim::Match& match, const sim::WanderburgCard& status, u16 owner,
                       std::optional<u16> local);
// "{}'s Wanderburg, {} of its plating" for a duel with another Wanderburg,
// else the front's or ground's words of the planned strike.
std::string forecast_target_text(const sim::Match& match, u16 realm, const sim::FortressForecast& forecast);

// The weapon named after a prefix: "Your own atom bomb", "Uri's warships"
// (kind 0 atom bomb, 1 hydrogen bomb, 2 and 3 MIRV warhead, 4 warships, 5
// laser satellite, 6 and any other Wanderburg).
std::string weapon_phrase(u8 kind, std::string_view prefix);

// "Your own atom bomb", "Ada's 2 atom bombs", "Ada's 3 warships" (kind 0 atom
// bomb, 1 hydrogen bomb, 2 and 3 MIRV warhead, 4 warships, 5 laser satellite, 6 Wanderburg).
std::string owned_weapon_phrase(u8 kind, std::string_view owner, u64 count);

}  // namespace wq::hud
