#pragma once
// The inks and small shared steps of the feed's world arms.

#include <optional>
#include <span>
#include <string>

#include "wq_hud/feed_record.h"

namespace wq::sim {
struct Match;
struct Realm;
class Event;
}

namespace wq::hud {
struct Hud;
}

namespace wq::hud::arms {

inline constexpr u32 INK_GREEN = feed_rgba(0x5E, 0xE3, 0x6F);
inline constexpr u32 INK_RED = feed_rgba(0xFF, 0x5C, 0x5C);
inline constexpr u32 INK_BLUE = feed_rgba(0x5C, 0xC4, 0xFF);
inline constexpr u32 INK_AMBER = feed_rgba(0xFF, 0xB3, 0x47);
inline constexpr u32 INK_GOLD = feed_rgba(0xFF, 0xCD, 0x52);
inline constexpr u32 INK_GREY = feed_rgba(0x84, 0x8E, 0xA6);
inline constexpr u32 INK_WHITE = feed_rgba(0xF2, 0xF4, 0xF8);

inline constexpr u8 P_WORLD = static_cast<u8>(FeedPriority::World);
inline constexpr u8 P_CHATTER = static_cast<u8>(FeedPriority::Chatter);
inline constexpr u8 P_YOURS = static_cast<u8>(FeedPriority::Yours);
inline constexpr u8 P_ALARM = static_cast<u8>(FeedPriority::Alarm);

// The realm an event names; a realm outside the match breaks the tick's promise.
const sim::Realm& named_realm(const sim::Match& match, u16 id);
// The centre of a tile in tile units.
MapPoint tile_middle(const sim::Match& match, u32 tile);
// Hands a message to the message bar on its clock, logging its text while the
// transcript is on.
void bar_push(Hud& hud, const sim::Match& match, MsgBarEntry entry, FeedPriority urgency, f32 now);
// Parks a line in the world-news queue (`urgent`: let through first, never
// stale) and lets one line through when its turn has come.
void park_world_news(Hud& hud, std::string text, std::optional<MapPoint> place, u32 colour, f32 now, bool urgent);

}  // namespace wq::hud::arms
