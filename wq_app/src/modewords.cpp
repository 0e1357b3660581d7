#include "wq_app/modewords.h"

#include <fmt/format.h>

#include "wq_base/types.h"

namespace wq::app {
namespace {

// Seconds after the invaders' event before a land win counts, and until the bell.
constexpr u32 NO_LAND_WIN_SECONDS = 180;
constexpr u32 BELL_SECONDS = 600;
constexpr u32 EARLY_END_PERCENT = 80;

std::string clock_text(u32 seconds) { return fmt::format("{}:{:02}", seconds / 60, seconds % 60); }

}  // namespace

std::string invader_rule_line(std::string_view event, std::string_view place) {
  return fmt::format(
      "No win by land until {} after {}. SIDES decides who wins: the most land at the bell, {} after {} ({}% ends "
      "Free for all early). If no realm is left, {} fell.",
      clock_text(NO_LAND_WIN_SECONDS), event, clock_text(BELL_SECONDS), event, EARLY_END_PERCENT, place);
}

}  // namespace wq::app
