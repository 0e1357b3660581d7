#pragma once
// The story of a campaign mission as the HUD keeps it: a queue of entries shown
// one at a time (spoken lines, cards, the medal card, choices, the end card),
// the side remarks shown while the queue is idle, and the music cues waiting to
// be played. Also the helpers that fill them. The window's own advisor lines
// ("Not yet, Excellency.", the lessons' refusals) are remarks of this state too.

#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/grid_step.h"
#include "wq_base/types.h"
#include "wq_game/campaign/story_spec.h"

namespace wq::hud::story {

// A spoken line: the speaker's id, its label (name, a comma and the title), the
// text, whether it is an aside (a remark or tip), a phone call, and the pose
// handed to the portrait painter (255 none).
struct Line {
  std::string speaker;
  std::string label;
  std::string text;
  bool aside = false;
  bool call = false;
  u8 pose = 255;
  friend bool operator==(const Line&, const Line&) = default;
};

// An option of the end card. Its label: "Next chapter", "Keep playing",
// "Retry", "Campaign".
struct EndChoice {
  enum Kind : u8 { Go, KeepPlaying, Retry, Leave };
  Kind kind = Go;
  std::string next;  // Go: the chapter it leads to
  friend bool operator==(const EndChoice&, const EndChoice&) = default;
};
std::string_view end_choice_label(const EndChoice& choice);

struct Choice {
  std::string title;
  std::string line;
  std::vector<std::string> options;
  friend bool operator==(const Choice&, const Choice&) = default;
};

struct EndCard {
  std::string title;
  std::string body;
  std::vector<EndChoice> options;
  friend bool operator==(const EndCard&, const EndCard&) = default;
};

// What a queue entry shows; the first five are the illustrated cards.
using StoryItem = std::variant<game::cards::Intertitle, game::cards::Paper, game::cards::Poster, game::cards::Election,
                               game::cards::Still, Line, game::cards::Medal, Choice, EndCard>;

// A card of the mission's data as a story item.
StoryItem card_item(const game::CardContent& card);
// The item's own music cue (papers, election results and stills carry one).
std::optional<std::string> item_cue(const StoryItem& item);

struct StoryEntry {
  std::optional<std::string> cue;  // started when the entry reaches the front
  StoryItem item;
  f32 age = 0;
  bool blocking = false;
  friend bool operator==(const StoryEntry&, const StoryEntry&) = default;
};

struct StoryState {
  static constexpr usize MOST_REMARKS = 6;
  std::optional<u32> answer;      // the option picked in the last choice or end card
  std::deque<StoryEntry> entries;  // the front one is shown; never trimmed
  std::deque<StoryItem> remarks;   // at most six wait
  u32 remarks_dropped = 0;
  std::optional<StoryItem> remark;  // the side remark on screen
  f32 remark_age = 0;
  std::vector<std::string> cues;
  f32 typed = 0;
  f32 esc_held = 0;
  u8 speed = 1;
  u8 flow = 2;
  friend bool operator==(const StoryState&, const StoryState&) = default;
};

// The text a line shows: an aside in one pair of parentheses, else as it is.
std::string line_display_text(const Line& line);
// Its length in characters (Unicode scalar values).
usize line_display_length(const Line& line);

// Appends an entry: its cue is `cue_override`, else the item's own, else none.
void story_push_item(StoryState& story, StoryItem item, bool blocking, std::optional<std::string> cue_override);
// Holds a line back as a side remark (its cue queued at once); the oldest
// remarks beyond six are dropped and counted. Any other item is dropped.
void story_hold_remark(StoryState& story, StoryItem item, std::optional<std::string> cue);
// Moves every waiting remark, oldest first, onto the queue as blocking entries.
void story_release_remarks(StoryState& story);
void story_queue_cue(StoryState& story, std::string name);
// A mission line as a story line: none when its layout does not suit `touch`;
// the label from the cast (else the bare id); the touch text on touch layouts.
std::optional<StoryItem> story_line_item(std::span<const game::CastEntry> speakers, const game::StoryLineSpec& line,
                                         bool touch);

// No remark on screen and none waiting.
bool remarks_idle(const StoryState& story);
// Back to the empty record a new match starts with: nothing queued, held or
// shown, the counters at 0.
void reset_advisor(StoryState& story);

// ---- the advisor

inline constexpr std::string_view ADVISOR_KEY = "vogt";
inline constexpr std::string_view ADVISOR_NAME = "Minister Vogt";
inline constexpr std::string_view NOT_YET = "Not yet, Excellency.";

// A line of the advisor: named from the cast when it lists the advisor's key.
Line advisor_line(std::span<const game::CastEntry> cast, std::string text);
// Queues an advisor line as a side remark with no cue of its own: the oldest
// beyond six are dropped and counted; any other item is dropped at once.
void push_advisor_line(StoryState& advisor, StoryItem line);
// The advisor's answer to a tool or project that is not open yet, held as a
// remark only while the remarks are idle. True when it was queued.
bool advisor_not_yet(StoryState& story, std::span<const game::CastEntry> cast = {});

// The lesson walk's steps (b / c long) are the landing boats' grid steps.
using ::wq::next_grid_step;

}  // namespace wq::hud::story
