#pragma once
// Number and time texts that the HUD, the world view and the cards share.

#include <string>

#include "wq_base/types.h"

namespace wq::game {

// The HUD's compact figures: "999", "1.5K", "10K", "1.23M", "2.5B".
std::string format_compact_number(f64 value);
// Minutes and seconds, "62:05"; hours are not split off.
std::string format_mm_ss(u64 seconds);
// A count of ticks (ten a second) as "m:ss": its whole seconds rounded down, as
// the match clocks count to the bell, and rounded up, as the HUD's cards and
// countdowns show a time still to wait (a part second counts whole).
std::string clock_text_down(u64 ticks);
std::string format_clock(u64 ticks);

}  // namespace wq::game
