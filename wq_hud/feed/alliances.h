#pragma once
// The lines that tell the local player what happened between its realm and
// the others' in diplomacy: alliances formed, renewed, broken, run out or
// refused, renewals declined, gifts, and asks that vanished unanswered.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_hud/feed_record.h"

namespace wq::sim {
struct Match;
class Event;
}

namespace wq::hud {

struct AllianceNewsLine {
  std::string text;
  FeedPriority priority = FeedPriority::Yours;
  u32 colour = 0;
  friend bool operator==(const AllianceNewsLine&, const AllianceNewsLine&) = default;
};

// The lines of one tick, in event order, then the vanished asks in the order
// they were seen; the watch is brought up to the match.
std::vector<AllianceNewsLine> alliance_news(AllianceWatch& watch, const sim::Match& match, std::optional<u16> local,
                                            std::span<const sim::Event> events);

}  // namespace wq::hud
