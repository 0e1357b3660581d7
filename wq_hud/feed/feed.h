#pragma once
// The HUD's event feed: routing of its messages (at once, or parked as world
// news and let through one at a time), the priority each event of a tick gets,
// and the arms that word the land war.

#include <map>
#include <optional>
#include <span>
#include <string>

#include "wq_hud/feed_record.h"

namespace wq::sim {
struct Match;
class Event;
}

namespace wq::hud {

struct Hud;
struct PrePassFacts;

// Seconds between two released world-news lines, and how long a parked one keeps.
inline constexpr f32 NEWS_GAP_SECONDS = 20.0f;
inline constexpr f32 NEWS_STALE_SECONDS = 60.0f;
inline constexpr u32 NEWS_GAP_TICKS = 200;
inline constexpr u32 NEWS_STALE_TICKS = 600;

// The clock messages are aged by: the caller's, or the match's tick (0.1 s a
// tick) when the feed runs on the match clock. Every message is stamped with
// the caller's time.
f32 message_clock(const Hud& hud, const sim::Match& match, f32 now);

// Routes one message: Yours and Alarm at once with their place, World news
// parked, anything else as Chatter without a place.
void post_feed_message(Hud& hud, u8 priority, std::string text, u32 colour, f32 now,
                        std::optional<MapPoint> place = std::nullopt);
// Lets one parked world-news line through when its turn has come.
void release_world_news(Hud& hud, f32 now);
// Hands one notice to the message bar's queue and, while the transcript is on,
// logs its text (the merged one when it joined an older notice) with the urgency.
void push_msgbar_notice(Hud& hud, MsgBarEntry notice, FeedPriority urgency, f32 clock);

// A realm's name as the feed writes it; realm 0 is "unclaimed land".
std::string realm_name_or_unclaimed(const sim::Match& match, u16 realm);

// The priority an event of the land war gets before its arm runs (255: none,
// the arm decides); nothing when the event is dropped.
std::optional<u8> land_war_priority(const sim::Match& match, std::optional<u16> local, const sim::Event& event);

// The arms of the land war (the spawn phase's end, attacks, conquests,
// eliminations, encirclements); whether the event was one of theirs.
struct FeedTurn {
  std::optional<u16> local;
  f32 now = 0;
  bool local_eliminated = false;
  // The tick's whole list and what the passes before the loop found in it.
  std::span<const sim::Event> events;
  const PrePassFacts* facts = nullptr;
  // The local realm's Wanderburgs that this tick's pressing pushed past an
  // armed health mark: unit slot to the percentage to announce.
  std::map<u32, u32> fortress_pressed_alerts;
};
// The minute's digest record, opened with `now` as its start by the first
// event that counts into it.
MinuteTally& open_minute_tally(Hud& hud, f32 now);

bool land_war_arm(Hud& hud, const sim::Match& match, FeedTurn& turn, const sim::Event& event, u8 priority);

}  // namespace wq::hud
