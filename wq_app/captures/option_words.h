#pragma once
// How the capture run and the window's demos read their free-text choices
// (scene names, words for a weapon or a focus, research projects, mode and map
// word lists), and the short texts they build for their lines: a realm's name,
// a tile's description. "Ignoring case" folds the ASCII letters only.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
struct Realm;
}

namespace wq::app {

struct MatchSession;

bool is_aim_word(std::string_view text);        // "aim"
bool is_laser_word(std::string_view text);      // "laser"
bool is_front_word(std::string_view text);      // "front"
bool is_air_word(std::string_view text);        // "air"
bool is_end_word(std::string_view text);        // "end"
bool is_flag_late_word(std::string_view text);  // "flag-late"
// Begins with "air-" and is not exactly "air-phone-card-row".
bool is_air_scene(std::string_view text);
// The states whose animation frames print their proof lines: exactly
// "bomber-down", "bomber-sortie" or "sweep-circling".
bool is_bomber_scene(std::string_view text);
// Exactly "modes", or begins with "help".
bool is_modes_or_help(std::string_view text);
// The `--picks-demo` states that show building looks: those that begin with
// "visual-close-", "far-factory-lab", "pyramid-", "seilbahn-" or "winged-", and
// exactly "lab-tiers", "sigils-far", "parade-square" and "factory-tiers".
bool is_close_up_scene(std::string_view text);
bool list_has_sea(std::span<const std::string> texts);      // holds exactly "sea"
bool list_has_cantons(std::span<const std::string> texts);  // holds "cantons", ignoring case
// The option is given and equals `text` byte for byte.
bool option_text_is(const std::optional<std::string>& option, std::string_view text);

// "clocks" 0, "clocks-bell" 1, anything else 2 (lower-cased first).
u8 clocks_choice(std::string_view text);
// 0 for the words of a structure focus or a front or air focus (air, city,
// port, front, factory, airport, reactor, defense post, missile silo, sam
// launcher), lower-cased first; 1 for anything else.
u8 focus_word_kind(std::string_view text);
// How many leading names are known modes; the count stops at the first unknown one.
usize count_known_modes(std::span<const std::string> names);
// The project whose name, or whose identifier ("Enrichment" ... "WarningShots"),
// equals the text ignoring case; the first in the table's order.
std::optional<sim::TechId> research_by_name(std::string_view text);

// "nobody" for realm 0, else the realm's name (`realm_name`, which the headless
// narration keeps: the id must name a realm of the list).
std::string realm_name_or_nobody(const sim::Match& match, u16 realm);
// " (on {} as things stand)".
std::string on_realm_note(const sim::Match& match, u16 realm);
// None without a match; "the sea", "open land", "your land" (the session's
// local realm) or "the land of {}".
std::optional<std::string> describe_tile(const MatchSession* session, u32 tile);
std::string_view nothing_text();  // "nothing"

}  // namespace wq::app
