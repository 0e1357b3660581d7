#pragma once
// The small text forms shared by the report lines: short amounts, padding by
// characters, clock and tile texts, and the map form of an ordered tally.

#include <map>
#include <string>
#include <string_view>

#include "wq_base/numfmt.h"
#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::report {

// An amount as the reports write it: x / 1,000,000 with two decimals and "M"
// from a million, x / 1000 with one decimal and "K" from a thousand, else x
// with no decimals ("2.35M", "45.6K", "1000" for 999.6).
std::string report_amount(f64 x);

// The text padded with blanks to `width` characters (UTF-8 characters, not
// bytes), on the right (`left_align`) or on the left.
std::string pad(std::string_view text, usize width, bool left_align);

// "{:02}:{:02}": minutes and seconds of a tick, ten ticks a second.
std::string clock_text(u32 tick);

// "{}:{:02}": minutes (not padded) and seconds of a tick, ten ticks a second.
std::string game_time(u32 tick);

// "x,y" of a tile of the match's map; a tile off the map is a broken invariant
// (the panic report).
std::string tile_position(const sim::Match& match, u32 tile);

// The name of a realm that a tally or a list of the match names; a realm
// outside the realm list is a broken invariant (the panic report).
const std::string& listed_realm_name(const sim::Match& match, u16 realm);

// Mean or 0: the quotient, 0 when the count is 0.
inline f64 mean_or_0(f64 sum, f64 count) { return count == 0.0 ? 0.0 : sum / count; }
inline f64 percent_or_0(f64 part, f64 whole) { return whole == 0.0 ? 0.0 : part * 100.0 / whole; }

// The map form of an ordered tally: "{" then each entry "key: value", joined by
// ", ", then "}"; text keys in double quotes.
template <class K, class V>
std::string map_form(const std::map<K, V>& map) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : map) {
    if (!first) out += ", ";
    first = false;
    if constexpr (std::is_convertible_v<K, std::string_view>) {
      out += '"';
      out += key;
      out += '"';
    } else {
      append_int(out, static_cast<u64>(key));
    }
    out += ": ";
    append_int(out, static_cast<u64>(value));
  }
  return out + "}";
}

}  // namespace wq::report
