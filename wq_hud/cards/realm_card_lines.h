#pragma once
// Lines the realm card shows about another realm: its posture towards you, the
// Wanderburg rings between you, and for an outsider, whom it goes for, how many
// research projects it holds and how fast it grows.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/card_line.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

// What the posture line says of a realm.
struct PostureFacts {
  f64 army_ratio = 0;  // its army over yours
  u32 other_wars = 0;
  u8 posture = 0;  // 0 low to 3 war
  bool ring_on_your_land = false;
  bool embargoes_you = false;
};
// "POSTURE: WAR · 1.5x your army · at war elsewhere · …" in the posture's colour.
CardLine posture_line(const PostureFacts& facts);

// Ring flags: its Wanderburg's ring covers your land, yours near it is under
// the 50% mark, its gun reaches yours.
inline constexpr u32 RING_ON_YOUR_LAND = 1u << 0, RING_YOURS_WEAK = 1u << 8, RING_GUN_REACHES = 1u << 16;
// " · its Wanderburg's ring is on your land …", or empty.
std::string wanderburg_ring_clause(u32 flags);

// An outsider's growth in troops a minute: from the land it took, of its own,
// and back from its home.
struct OutsiderGrowth {
  f64 from_land = 0;
  f64 own = 0;
  f64 from_home = 0;
};

// The desktop card's one line: "Going for {}" and the projects, then the growth
// ("grows {}" before the first of land and own growth), joined by " · ", its
// first letter in capitals; none when there is nothing to say.
std::optional<std::string> outsider_summary(const std::optional<std::string>& target, u32 projects,
                                            const OutsiderGrowth& growth);
// The phone card's short lines (each figure on its own line).
std::vector<std::string> outsider_summary_lines(const std::optional<std::string>& target, u32 projects,
                                                const OutsiderGrowth& growth);
// The outsider's lines, in red when it goes for the local realm ("you"); empty
// unless the realm is a seated, living outsider.
std::vector<CardLine> outsider_lines(const sim::Match& match, std::optional<u16> local_realm, u16 outsider,
                                     bool phone);

}  // namespace wq::hud
