#pragma once
// The small producers of the pointer's prompt lines: a bomb about to leave its
// silo, the state of a Wanderburg in focus, how to march a Wanderburg or walk
// the Supreme Leader, what placing a structure costs, and the plain lines of the
// jam, laser and Wanderburg aims. Each builds its line anew from the match and
// changes nothing; the click prompt picks which one to ask.

#include <optional>
#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
struct WanderburgCard;
}

namespace wq::hud {

inline constexpr std::array<u8, 4> LINE_RED{255, 92, 92, 255};
inline constexpr std::array<u8, 4> LINE_AMBER{255, 179, 71, 255};
inline constexpr std::array<u8, 4> LINE_GREEN{94, 227, 111, 255};
inline constexpr std::array<u8, 4> LINE_LIME{190, 255, 90, 255};
inline constexpr std::array<u8, 4> LINE_PALE{196, 204, 222, 255};
inline constexpr std::array<u8, 4> LINE_BRIGHT{242, 244, 248, 255};

// The tails that the click prompt cuts once a hint was used four times.
inline constexpr std::string_view SHIFT_PLACES_MORE = " \u00b7 Shift places more";
inline constexpr std::string_view ESC_LETS_GO = "  \u00b7  Esc lets go";
inline constexpr u32 HINT_USES_KEPT = 4;
// The text cut just before `tail` (and all after it) once `uses` reached four.
std::string cut_hint_tail(std::string text, std::string_view tail, u32 uses);

// The local realm's bomb with the fewest ticks left on its silo (not a MIRV's
// warhead; the first in unit order on a tie): "{weapon} on its silo · flies in
// {s} s · Esc aborts", red; none while no bomb waits.
std::optional<PointerLine> silo_countdown_line(const sim::Match& match, u16 realm);

// The state of the Wanderburg in the unit slot: its plating, what presses or
// mends it and its gun; none unless the slot holds a live Wanderburg.
// When it falls (or is scrapped on its yard) at the present rate, " · …" or empty.
std::string structure_state_words(const sim::WanderburgCard& status);
// The status line's middle part by the Wanderburg's state code: the pressure,
// the time until mended (none at a rate of 0), or that nothing presses it.
std::string wanderburg_state_suffix(const sim::WanderburgCard& status);
std::optional<PointerLine> wanderburg_status_line(const sim::Match& match, bool has_realm, u16 realm, u32 slot);

PointerLine wanderburg_march_prompt();
PointerLine leader_walk_prompt();
PointerLine jam_aim_prompt();
PointerLine laser_aim_prompt();
PointerLine wanderburg_aim_prompt();

// Where the pointer would place the armed structure: an existing structure it
// would upgrade (its slot), the tile, and whether it may be placed there.
struct Placing {
  std::optional<u32> upgrade_slot;
  u32 tile = 0;
  bool ok = false;
};
// "Place a {kind}  ·  Esc cancels" without a local realm; else the upgrade's or
// the new building's price, its build time and how long until it is affordable.
PointerLine build_prompt_line(const sim::Match& match, std::optional<u16> realm, sim::UnitKind kind,
                              const Placing& placing);

// Who took an eliminated realm: the realm's name, or "the world".
std::string conqueror_name_text(const sim::Match& match, u16 realm);
std::string conqueror_world_text();

// The name of a bomb by its kind byte: "Atom Bomb", "Hydrogen Bomb", "MIRV",
// "Warhead"; an unknown byte reads as the Atom Bomb.
std::string_view bomb_kind_name(u8 kind);

}  // namespace wq::hud
