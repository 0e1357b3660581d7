#pragma once
// The culture's line of the path choice: what the realm's heritage adds to the
// kind being chosen (or, for a Polish realm's posts, the Hussar Camp), shown
// under the overlay's title in the culture's colour.

#include <optional>
#include <string>

#include "wq_base/types.h"
#include "wq_hud/paths/header.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud::paths {

struct HeritageLine {
  std::string text;
  bool flag = false;  // the heritage is researched; for the camp line, Fortification is known
  u8 culture = 0;
  friend bool operator==(const HeritageLine&, const HeritageLine&) = default;
};

std::optional<HeritageLine> heritage_choice_line(const sim::Match& match, u16 realm, u8 kind);
std::optional<HeritageLine> hussar_camp_line(const sim::Match& match, u16 realm, u8 kind, bool fortified);

// The heritage line, else the camp line, as the header's culture line.
std::optional<CultureLine> pick_culture_line(const sim::Match& match, u16 realm, u8 kind);
// The line shown when the culture adds nothing: none.
std::optional<CultureLine> pick_culture_line_fallback(const sim::Match& match, u16 realm, u8 kind, bool phone);

}  // namespace wq::hud::paths
