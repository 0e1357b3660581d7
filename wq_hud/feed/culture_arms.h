#pragma once
// The feed's arm for the cultures' items, strongholds, camps, leaders, the
// horse and the start airfield: the line one event gives the local player,
// with the realm named with its culture the first time the feed names it.

#include <optional>
#include <string>

#include "wq_base/types.h"
#include "wq_hud/feed_record.h"

namespace wq::sim {
struct Match;
class Event;
}

namespace wq::hud {

struct Hud;
struct FeedTurn;

// One culture line: its text, place, colour and priority (0 news of others,
// 1 a note of your own, 2 your action or one in your favour, 3 a blow to you).
struct CultureEventLine {
  std::string text;
  std::optional<MapPoint> place;
  u32 colour = 0;
  u8 priority = 0;
  friend bool operator==(const CultureEventLine&, const CultureEventLine&) = default;
};

// The line the event gives the local realm (none for other kinds or when the
// news does not reach it); `culture_realm` is named with its culture when
// `with_culture` is set.
std::optional<CultureEventLine> culture_event_message(const sim::Match& match, std::optional<u16> local,
                                                   const sim::Event& event, bool with_culture, u16 culture_realm);
// The realm an event of this family is about (the one named with its culture
// the first time); none for events of other kinds.
std::optional<u16> culture_event_realm(const sim::Event& event);
// News about the realm reaches the local player: itself, a neighbour, a realm
// at war or allied with it; without one, the first eight of the standings.
bool event_concerns_viewer(const sim::Match& match, std::optional<u16> local, u16 realm);
// The local realm presses on the owner's stronghold with a share of its siege.
bool siege_participant(const sim::Match& match, std::optional<u16> local, u16 owner);

// The clocks of the culture messages and marks: whole minutes, a colon and
// the seconds in two digits (30 gives "0:30").
std::string minutes_seconds(u32 seconds);

// Whether the event was of this arm's kinds.
bool culture_arm(Hud& hud, const sim::Match& match, FeedTurn& turn, const sim::Event& event, u8 priority);

}  // namespace wq::hud
