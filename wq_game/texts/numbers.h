#pragma once
// Number and time texts that the HUD, the world view and the cards share.

#include <string>

#include "wq_base/types.h"

namespace wq::game {

// The HUD's compact figures: "999", "1.5K", "10K", "1.23M", "2.5B".
std::string format_compact_number(f64 value);
// Minutes and seconds, "62:05"; hours are not split off.
std::string format_mm_ss(u32 seconds);

}  // namespace wq::game
