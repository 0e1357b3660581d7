#pragma once
// Short phrases that several cards and prompts share: the bunker prompt, the
// plating warning's thresholds and a realm's colour as bytes. Pure.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "wq_base/types.h"

namespace wq::sim {
struct Realm;
}

namespace wq::hud {

// What walking the leader (`who`, e.g. "him") into the bunker does; `send`
// picks the wording that walks the leader there first.
std::string bunker_prompt(std::string_view who, bool send);

// The plating alarm's thresholds as a phrase: "75, 50 and 25%", "50%", or
// empty for none. The first form reads the levels the alarm sounds at.
std::string plating_warning_text();
std::string plating_warning_text(std::span<const u32> levels);

// The realm's drawing colour as four bytes (each channel times 255, clamped and
// truncated; alpha 255).
std::array<u8, 4> realm_colour_rgba(const sim::Realm& realm);

}  // namespace wq::hud
