#pragma once
// The campaign's chapters: one per campaign mission, in the missions' order,
// and the state of each for a player's progress (done, open or locked). The
// chapter list is built once from the compiled mission list; tests put a list
// of their own in its place.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_game/campaign/progress.h"

namespace wq::hud::campaign {

// A campaign mission as compiled in: its id and its JSON text.
struct MissionSource {
  std::string_view id;
  std::string_view json;
};
// The compiled campaign missions: this build holds none.
std::span<const MissionSource> campaign_missions();
// The compiled missions as a table built on their first use and kept for the
// whole run (empty, as they are).
std::span<const MissionSource> lazy_named_table();

struct Chapter {
  std::string title;
  std::string mission;
  u8 number = 0;
  friend bool operator==(const Chapter&, const Chapter&) = default;
};

struct ChapterDone {
  std::optional<u32> best_ticks;
  u64 medals = 0;
  friend bool operator==(const ChapterDone&, const ChapterDone&) = default;
};
struct ChapterLocked {
  u32 after = 0;
  friend bool operator==(const ChapterLocked&, const ChapterLocked&) = default;
};
struct ChapterOpen {
  u32 tries = 0;
  friend bool operator==(const ChapterOpen&, const ChapterOpen&) = default;
};
using ChapterState = std::variant<ChapterDone, ChapterLocked, ChapterOpen>;

using MissionMap = std::map<std::string, game::MissionRecord>;

// The chapters of a mission list: a title from the text's string "title", else
// the mission id.
std::vector<Chapter> build_chapters(std::span<const MissionSource> missions);
// The chapter list the page, the cards and the window read.
std::span<const Chapter> campaign_chapters();
// Puts a list in place of the compiled one (tests); none brings it back.
void use_chapter_list(std::optional<std::vector<Chapter>> chapters);

// One chapter's state by the page's rule: done when its record says so (with
// its best time and medals); open when it is the first chapter or the one
// before it is done (with its tries); else locked behind the one before it.
ChapterState chapter_state(usize index, const game::MissionRecord* record, const game::MissionRecord* previous);
// The state of every chapter, in chapter order.
std::vector<ChapterState> chapter_states(const MissionMap& missions);
std::optional<usize> first_open_chapter(const MissionMap& missions);
// A chapter of that mission exists and is not locked.
bool chapter_open(const MissionMap& missions, std::string_view mission);
// The page's check before it starts a chapter: the same answer.
bool chapter_playable(const MissionMap& missions, std::string_view mission);
// The refusal of a chapter that no mission of the build is: no campaign mission "ID".
std::string no_campaign_mission(std::string_view mission);
// "Chapter {n}: {title}" for the first open chapter, else "All chapters done".
std::string next_chapter_line(const MissionMap& missions);

// The status line under a row's chip.
std::string chapter_status_text(const ChapterState& state);
// The blurb key's number for a chapter number: 1..7, 0 taking 7.
u8 blurb_number(u8 number);

}  // namespace wq::hud::campaign
