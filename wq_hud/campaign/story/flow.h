#pragma once
// How the story queue moves: the per-frame typing and the remarks' clock, going
// on, skipping to the next choice, and answering a choice. The story panel and
// the window's keys call these; none keeps state of its own.

#include <limits>

#include "wq_hud/campaign/story/state.h"

namespace wq::hud::story {

inline constexpr f32 ALL_TYPED = std::numeric_limits<f32>::max();
inline constexpr f32 REMARK_SECONDS = 6.0f;
inline constexpr f32 ESC_HOLD_SECONDS = 0.6f;
inline constexpr f32 FADE_IN_SECONDS = 0.3f;

// Characters a second at a story speed (0 slow, 1 normal, 2 fast; beyond 2 as fast).
f32 typing_rate(u8 speed);
// The characters of a line as shown; 0 for any other item.
usize story_line_length(const StoryItem& item);
// Whether an item waits for a pick (a choice or the end card).
bool waits_for_pick(const StoryItem& item);

// One frame's time (clamped to 0..0.25 s): ages and types the front entry, or,
// with the queue empty, ages the current remark (gone at 6 s) and brings up the
// oldest waiting one.
void story_typewriter_step(StoryState& story, f32 dt);
// The queue's finished look at once, for a capture: every line typed whole,
// every queued entry a second old, and, with nothing showing or queued, the
// next waiting remark brought up a second old.
void story_show_all(StoryState& story);
// The player's "go on": a half-typed line shows whole, anything else but a
// choice leaves the queue.
void story_advance(StoryState& story);
// Drops every entry up to the next choice (nothing when one is in front).
void skip_story_to_choice(StoryState& story);
// An answer to the choice in front; dropped when no choice is in front.
// True when it was taken.
bool story_answer(StoryState& story, u32 index);

// What the front line shows this frame.
struct TypedView {
  usize shown = 0;  // characters to show
  bool done = false;
};
TypedView typed_view(f32 typed, usize length);

// Whether the story takes Space, Enter and Escape from the game's keys: a
// blocking entry is in front.
bool story_holds_keys(const StoryState& story);

// The remark chip's opacity at its age: 0.2 s in, 0.3 s out.
f32 chip_fade(f32 remark_age);

}  // namespace wq::hud::story
