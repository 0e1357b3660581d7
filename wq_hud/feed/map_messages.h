#pragma once
// The feed's map-message pass: the events of research, forts and fuses, paths,
// cables, salvage, the armoury and the bombers turned into short messages,
// most of them tied to a point on the map, then routed by their priority.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/feed_record.h"

namespace wq::sim {
struct Match;
class Event;
}

namespace wq::hud {

struct Hud;

struct MapMessage {
  std::string text;
  std::optional<MapPoint> place;
  u32 colour = 0;
  FeedPriority priority = FeedPriority::Chatter;
  friend bool operator==(const MapMessage&, const MapMessage&) = default;
};

// The pass's records, in event order. `view` is the camera's view on the
// ground (the blasts of others are told only inside it); none without a view.
std::vector<MapMessage> map_messages(const sim::Match& match, std::optional<u16> local,
                                     std::span<const sim::Event> events,
                                     const std::optional<std::array<MapPoint, 4>>& view);
// The trench lines' records of the tick, appended to `out`: where a line of the
// local realm's (or cut by it) was cut, named by its compass word ("Your line is
// cut at the north-east post"), then the trenches dug between its posts.
void pick_compass_lines(const sim::Match& match, std::optional<u16> local, std::span<const sim::Event> events,
                        std::vector<MapMessage>& out);
// The pass: the records routed into the message list.
void map_message_pass(Hud& hud, const sim::Match& match, std::optional<u16> local, std::span<const sim::Event> events,
                      f32 now);

// The centre of a tile in tile units (column + 0.5, row + 0.5).
MapPoint tile_centre_point(const sim::Match& match, u32 tile);
// "{name}'s fort blew up under {captor} · {detail}".
std::string fort_blast_text(std::string_view old_name, std::string_view captor_name, f64 lost, u32 cleared);
// What another realm's research opens for it (projects 4, 7, 8 and 13), else none.
std::optional<std::string> rival_research_note(std::string_view name, u8 project);
// What a culture's Heritage opens, by the culture byte (0 for none).
std::string_view heritage_line(u8 culture);

}  // namespace wq::hud
