#include "wq_hud/campaign/story/flow.h"

#include <algorithm>
#include <cmath>

namespace wq::hud::story {

f32 typing_rate(u8 speed) {
  switch (speed) {
    case 0: return 30.0f;
    case 1: return 60.0f;
    default: return 120.0f;
  }
}

usize story_line_length(const StoryItem& item) {
  const Line* line = std::get_if<Line>(&item);
  return line ? line_display_length(*line) : 0;
}

bool waits_for_pick(const StoryItem& item) {
  return std::holds_alternative<Choice>(item) || std::holds_alternative<EndCard>(item);
}

void story_show_all(StoryState& story) {
  story.typed = ALL_TYPED;
  for (StoryEntry& e : story.entries) e.age = 1;
  if (!story.remark && story.entries.empty()) story_typewriter_step(story, 0);
  if (story.remark) story.remark_age = 1;
}

void story_typewriter_step(StoryState& story, f32 dt) {
  dt = std::clamp(dt, 0.0f, 0.25f);
  if (!story.entries.empty()) {
    StoryEntry& front = story.entries.front();
    front.age += dt;
    if (std::holds_alternative<Line>(front.item)) {
      const f32 length = static_cast<f32>(story_line_length(front.item));
      if (story.typed < length) story.typed += dt * typing_rate(story.speed);
    }
    return;
  }
  if (story.remark) {
    story.remark_age += dt;
    if (story.remark_age < REMARK_SECONDS) return;
    story.remark.reset();
    story.remark_age = 0;
  }
  if (!story.remarks.empty()) {
    story.remark = std::move(story.remarks.front());
    story.remarks.pop_front();
    story.remark_age = 0;
  }
}

namespace {
void queue_ran_empty(StoryState& story, u8 flow) {
  story.typed = 0;
  story.esc_held = 0;
  story.flow = flow;
}
}  // namespace

void story_advance(StoryState& story) {
  if (story.entries.empty() || waits_for_pick(story.entries.front().item)) return;
  const usize length = story_line_length(story.entries.front().item);
  if (!typed_view(story.typed, length).done) {
    story.typed = ALL_TYPED;
    return;
  }
  story.entries.pop_front();
  story.typed = 0;
  if (story.entries.empty()) queue_ran_empty(story, 0);
}

void skip_story_to_choice(StoryState& story) {
  if (story.entries.empty() || waits_for_pick(story.entries.front().item)) return;
  while (!story.entries.empty() && !waits_for_pick(story.entries.front().item)) story.entries.pop_front();
  story.typed = 0;
  story.esc_held = 0;
  if (story.entries.empty()) story.flow = 1;
}

bool story_answer(StoryState& story, u32 index) {
  if (story.entries.empty() || !waits_for_pick(story.entries.front().item)) return false;
  story.entries.pop_front();
  story.answer = index;
  if (story.entries.empty()) queue_ran_empty(story, 0);
  return true;
}

TypedView typed_view(f32 typed, usize length) {
  const f32 t = std::max(typed, 0.0f);
  const usize whole = t >= static_cast<f32>(length) ? length : static_cast<usize>(std::floor(t));
  const usize shown = std::min(length, whole);
  return {shown, shown >= length};
}

bool story_holds_keys(const StoryState& story) { return !story.entries.empty() && story.entries.front().blocking; }

f32 chip_fade(f32 remark_age) {
  return std::clamp(std::min(remark_age / 0.2f, (REMARK_SECONDS - remark_age) / 0.3f), 0.0f, 1.0f);
}

}  // namespace wq::hud::story
