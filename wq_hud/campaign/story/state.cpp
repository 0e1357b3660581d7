#include "wq_hud/campaign/story/state.h"

#include <algorithm>

#include "wq_base/utf8.h"

namespace wq::hud::story {

std::string_view end_choice_label(const EndChoice& choice) {
  switch (choice.kind) {
    case EndChoice::Go: return "Next chapter";
    case EndChoice::KeepPlaying: return "Keep playing";
    case EndChoice::Retry: return "Retry";
    case EndChoice::Leave: return "Campaign";
  }
  return "?";
}

StoryItem card_item(const game::CardContent& card) {
  return std::visit([](const auto& c) -> StoryItem { return c; }, card);
}

std::optional<std::string> item_cue(const StoryItem& item) {
  if (auto* p = std::get_if<game::cards::Paper>(&item)) return p->cue;
  if (auto* e = std::get_if<game::cards::Election>(&item)) return e->cue;
  if (auto* s = std::get_if<game::cards::Still>(&item)) return s->cue;
  return std::nullopt;
}

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

std::string line_display_text(const Line& line) {
  if (!line.aside) return line.text;
  std::string_view t = line.text;
  while (!t.empty() && is_blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && is_blank(t.back())) t.remove_suffix(1);
  if (!t.empty() && t.front() == '(') t.remove_prefix(1);
  if (!t.empty() && t.back() == ')') t.remove_suffix(1);
  return "(" + std::string(t) + ")";
}

usize line_display_length(const Line& line) {
  return decode_utf8(line_display_text(line)).size();
}

void story_push_item(StoryState& story, StoryItem item, bool blocking, std::optional<std::string> cue_override) {
  std::optional<std::string> cue = cue_override ? std::move(cue_override) : item_cue(item);
  story.entries.push_back(StoryEntry{std::move(cue), std::move(item), 0.0f, blocking});
}

void story_hold_remark(StoryState& story, StoryItem item, std::optional<std::string> cue) {
  if (!std::holds_alternative<Line>(item)) return;
  if (cue) story.cues.push_back(std::move(*cue));
  story.remarks.push_back(std::move(item));
  while (story.remarks.size() > StoryState::MOST_REMARKS) {
    story.remarks.pop_front();
    ++story.remarks_dropped;
  }
}

void story_release_remarks(StoryState& story) {
  std::deque<StoryItem> held = std::exchange(story.remarks, {});
  for (StoryItem& item : held) story_push_item(story, std::move(item), true, std::nullopt);
}

void story_queue_cue(StoryState& story, std::string name) { story.cues.push_back(std::move(name)); }

std::optional<StoryItem> story_line_item(std::span<const game::CastEntry> speakers, const game::StoryLineSpec& line,
                                         bool touch) {
  if (line.layout != 2 && line.layout != (touch ? 1 : 0)) return std::nullopt;
  Line out;
  out.speaker = line.speaker;
  const auto who = std::find_if(speakers.begin(), speakers.end(), [&](const game::CastEntry& c) { return c.id == line.speaker; });
  out.label = who != speakers.end() ? who->name : line.speaker;
  out.text = touch && line.touch_text ? *line.touch_text : line.text;
  out.aside = line.tip;
  out.call = line.call;
  out.pose = line.mood;
  return out;
}

bool remarks_idle(const StoryState& story) { return !story.remark && story.remarks.empty(); }

Line advisor_line(std::span<const game::CastEntry> cast, std::string text) {
  const auto who = std::find_if(cast.begin(), cast.end(), [](const game::CastEntry& c) { return c.id == ADVISOR_KEY; });
  return Line{std::string(ADVISOR_KEY), who != cast.end() ? who->name : std::string(ADVISOR_NAME), std::move(text),
              false, false, 255};
}

void reset_advisor(StoryState& story) { story = StoryState{}; }

void push_advisor_line(StoryState& advisor, StoryItem line) { story_hold_remark(advisor, std::move(line), std::nullopt); }

bool advisor_not_yet(StoryState& story, std::span<const game::CastEntry> cast) {
  if (!remarks_idle(story)) return false;
  push_advisor_line(story, advisor_line(cast, std::string(NOT_YET)));
  return true;
}

}  // namespace wq::hud::story
