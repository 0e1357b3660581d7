#pragma once
// The words of a line of linked posts: the compass word of a direction, the
// note of trenches dug, and the note of a line cut at one of its posts, named
// by where that post lies on the line.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
class Event;
}

namespace wq::hud {

// "east", "south-east", ... of the other tile seen from the post; none closer than half a tile.
std::optional<std::string_view> compass_word(i64 post_x, i64 post_y, i64 other_x, i64 other_y);
// The word of a direction (radians, rows growing southward): the nearest of
// eight sectors, halves away from zero.
std::string_view compass_word_at(f32 angle);

// "Trench dug · {} post(s) linked"
std::string dug_text(u32 count);
// "{} line is cut at the {} post": "Your" without a name; "middle" without a word.
std::string cut_text(std::optional<std::string_view> owner, std::optional<std::string_view> word);
// Where the post lies on its line of posts (map points): one of the eight
// compass words, or "middle" near the line's centre.
std::string_view line_position_word(std::span<const std::pair<f32, f32>> line, std::pair<f32, f32> post);

// A note placed on the map for a trench dug (kind 1) or a line cut (kind 2).
struct LineNote {
  std::string text;
  f32 x = 0;  // the centre of the post's tile
  f32 y = 0;
  u32 colour = 0;  // RGBA, red in the lowest byte
  u8 kind = 0;
  friend bool operator==(const LineNote&, const LineNote&) = default;
};
inline constexpr u8 LINE_NOTE_DUG = 1;
inline constexpr u8 LINE_NOTE_CUT = 2;

// The tick's notes for the local realm: one per post at which a line of
// its (or cut by it) was cut, then one for the trenches dug between its posts.
void line_notes(const sim::Match& match, std::optional<u16> local, std::span<const sim::Event> events,
                std::vector<LineNote>& out);

}  // namespace wq::hud
