#pragma once
// Readers of command-line values: numbers with their exact refusal texts, the
// comma lists, the word lookups that option refusals and the help text quote,
// and the small fixed lists behind them.
//
// Numbers read as a strict decimal text: an integer is an optional "+" (or "-"
// where the type is signed) and one or more ASCII digits, nothing else; a float
// is an optional sign, digits with an optional point and exponent, or one of
// inf, infinity and nan in any letter case. The refusals are the whole error
// text: "cannot parse integer from empty string", "invalid digit found in
// string", "number too large to fit in target type", "number too small to fit in
// target type", "cannot parse float from empty string", "invalid float literal".

#include <array>
#include <concepts>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_sim/kinds.h"
#include "wq_sim/settings.h"

namespace wq::app::cli {

inline constexpr std::string_view INT_EMPTY = "cannot parse integer from empty string";
inline constexpr std::string_view INT_INVALID = "invalid digit found in string";
inline constexpr std::string_view INT_TOO_LARGE = "number too large to fit in target type";
inline constexpr std::string_view INT_TOO_SMALL = "number too small to fit in target type";
inline constexpr std::string_view FLOAT_EMPTY = "cannot parse float from empty string";
inline constexpr std::string_view FLOAT_INVALID = "invalid float literal";

// ---- text helpers

// Without leading and trailing white space.
std::string_view trim(std::string_view s);
// ASCII letters lower-cased, every other byte kept.
std::string ascii_lower(std::string_view s);
// Letters lower-cased beyond ASCII too (Latin, Greek and Cyrillic letters);
// bytes that are not UTF-8 are kept as they are.
std::string lower(std::string_view s);
bool ascii_iequals(std::string_view a, std::string_view b);
// Whether the bytes are well-formed UTF-8.
bool is_utf8(std::string_view s);

// ---- numbers

namespace detail {
// Reads the digits of an unsigned or signed integer up to `max` (or down to
// `min` for a "-" sign). Returns the refusal text or nothing.
std::optional<std::string_view> read_integer(std::string_view text, bool is_signed, u64 max, u64 min_magnitude,
                                             u64& magnitude, bool& negative);
}  // namespace detail

template <std::unsigned_integral T>
Result<T> read_unsigned(std::string_view text) {
  u64 magnitude = 0;
  bool negative = false;
  if (auto e = detail::read_integer(text, false, std::numeric_limits<T>::max(), 0, magnitude, negative))
    return fail(std::string(*e));
  return static_cast<T>(magnitude);
}

template <std::signed_integral T>
Result<T> read_signed(std::string_view text) {
  u64 magnitude = 0;
  bool negative = false;
  constexpr u64 max = static_cast<u64>(std::numeric_limits<T>::max());
  if (auto e = detail::read_integer(text, true, max, max + 1, magnitude, negative)) return fail(std::string(*e));
  if (!negative) return static_cast<T>(magnitude);
  return static_cast<T>(-static_cast<i64>(magnitude - 1) - 1);
}

Result<f32> read_f32(std::string_view text);
Result<f64> read_f64(std::string_view text);

// ---- comma lists (cut at every ",", each piece trimmed, an empty piece refused)

// 32-bit floats; the first piece that does not read gives its refusal.
Result<std::vector<f32>> read_float_list(std::string_view text);
// Signed 32-bit integers; the first piece that does not read gives its refusal.
Result<std::vector<i32>> read_int_list(std::string_view text);
// Team numbers 0 to 3, each an optional "+" and digits; none when any piece is
// not one.
std::optional<std::vector<u8>> read_team_list(std::string_view text);
// NAME=POLICY entries; the refusal is "strategy needs NAME=STRATEGY: ENTRY",
// "strategy realm name is empty" or "unknown strategy POLICY".
Result<std::vector<sim::StrategyFor>> read_strategy_list(std::string_view text);

// ---- words

// The backdrop's camera shots.
enum class BackdropShot : u8 { Establishing, Push, Column, Wide };
// Trimmed, any ASCII letter case: establishing, push, column, wide.
std::optional<BackdropShot> read_backdrop_shot(std::string_view text);

// A key pressed by a capture script, with whether shift is held.
enum class ScriptKey : u8 { Down = 0, Left = 1, Right = 2, Up = 3, Escape = 4, Tab = 5, Enter = 7, Space = 8 };
struct KeyPress {
  ScriptKey key = ScriptKey::Tab;
  bool shift = false;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};
// Trimmed, any ASCII letter case: an optional "shift+" then tab, left, right,
// up, down, enter, space, esc or escape.
std::optional<KeyPress> read_script_key(std::string_view text);

// The culture of a name, with letter case, white space and hyphens ignored:
// "none" gives None, "swiss" Switzerland; none for an unknown name.
std::optional<sim::Culture> culture_by_name(std::string_view text);
// The six culture names, "Egypt, Poland, Switzerland, Greece, USA, North Korea".
std::string_view culture_names_text();

// classic, doomsday, whiteout, flag, tour, neighbours (already lower-cased).
std::optional<sim::Mode> mode_by_name(std::string_view text);
// "Classic", "Doomsday", "Whiteout", "Capture the flag", "Tour de Suisse", "Outside Threat".
std::string_view mode_display_name(sim::Mode mode);

// The sides of a match: every realm for itself, teams, or the humans against the AI.
enum class Sides : u8 { FreeForAll, Teams, HumansVsAi };
// Nothing when the mode plays these sides, else the refusal sentence.
std::optional<std::string_view> mode_sides_rule(sim::Mode mode, Sides sides, u8 teams);

// joins or own (already lower-cased); none for any other word.
std::optional<sim::AiTeams> ai_teams_by_name(std::string_view text);

// The network emulator's profiles.
enum class NetProfile : u8 { Germany, Us, Egypt };
// Trimmed, any ASCII letter case: germany, us, egypt.
std::optional<NetProfile> net_profile_by_name(std::string_view text);

// The interface sizes on touch.
enum class UiSize : u8 { Small, Normal, Large };
// Trimmed, any ASCII letter case: small, normal, large.
std::optional<UiSize> ui_size_by_name(std::string_view text);

// ---- fixed lists and texts

// The kinds that `--disable` can switch off, in kind order.
inline constexpr std::array<sim::UnitKind, 12> disable_kinds{
    sim::UnitKind::City,       sim::UnitKind::Port,       sim::UnitKind::DefensePost, sim::UnitKind::MissileSilo,
    sim::UnitKind::SamLauncher, sim::UnitKind::Factory,   sim::UnitKind::Airport,     sim::UnitKind::Warship,
    sim::UnitKind::Reactor,    sim::UnitKind::Laboratory, sim::UnitKind::LaunchPad,   sim::UnitKind::Fortress};
// The display names of `kinds`, in order.
std::vector<std::string_view> kind_display_names(const std::vector<sim::UnitKind>& kinds);

// The menu backdrop's scenes, in order.
inline constexpr std::array<std::string_view, 2> backdrop_scene_titles{"THE GULF OF CORINTH", "THE IRISH SEA"};

// The arrival minutes of the neighbours mode, and their text "5, 10, 15 or 20".
inline constexpr std::array<u32, 4> arrival_minutes{5, 10, 15, 20};
std::string arrival_minutes_text();

// The Outside Threat's brutal troop floor of an arrival row (rows above 3 count as 3).
f64 brutal_strength_floor(usize row);

// The lines of a script file: cut at each "\n", a "\r" before it dropped; a
// final "\n" makes no empty last line.
std::vector<std::string> script_lines(std::string_view text);

}  // namespace wq::app::cli
