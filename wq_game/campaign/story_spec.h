#pragma once
// The story items of a campaign chapter's data: spoken lines, the story cards
// and the cast that names the speakers. Light on purpose: the HUD's story state
// holds these.

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/types.h"

namespace wq::game {

// ---- story cards (the card kinds that the story queue shows)

namespace cards {
struct Medal {
  std::string title;
  std::string line;
  friend bool operator==(const Medal&, const Medal&) = default;
};
struct Intertitle {
  std::string text;
  friend bool operator==(const Intertitle&, const Intertitle&) = default;
};
struct Paper {
  std::string masthead;
  std::string headline;
  std::string deck;
  std::optional<std::string> cue;
  friend bool operator==(const Paper&, const Paper&) = default;
};
struct Poster {
  std::string text;
  friend bool operator==(const Poster&, const Poster&) = default;
};
struct Election {
  std::vector<std::pair<std::string, std::string>> rows;
  std::optional<std::string> cue;
  friend bool operator==(const Election&, const Election&) = default;
};
struct Still {
  std::string key;
  std::string caption;
  std::optional<std::string> cue;
  friend bool operator==(const Still&, const Still&) = default;
};
}  // namespace cards

using CardContent = std::variant<cards::Medal, cards::Intertitle, cards::Paper, cards::Poster, cards::Election, cards::Still>;

// ---- story items (lines and cards)

inline constexpr u8 NO_MOOD = 255;

struct StoryLineSpec {
  std::string speaker;  // a cast id
  std::string text;
  std::optional<std::string> touch_text;
  std::optional<std::string> sound;
  bool tip = false;
  bool call = false;
  u8 mood = NO_MOOD;
  bool now = false;  // a trigger's line that goes onto the queue at once
  u8 layout = 2;     // 0 desktop only, 1 touch only, 2 both
  friend bool operator==(const StoryLineSpec&, const StoryLineSpec&) = default;
};

struct StorySpec {
  std::variant<StoryLineSpec, CardContent> value;
  friend bool operator==(const StorySpec&, const StorySpec&) = default;
};

struct CastEntry {
  std::string id;
  std::string name;
  friend bool operator==(const CastEntry&, const CastEntry&) = default;
};

}  // namespace wq::game
