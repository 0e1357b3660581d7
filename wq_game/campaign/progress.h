#pragma once
// The player's campaign progress, kept in `campaign.json` in the roaming data
// folder: the record, its readers and its writer.
//
// Reading never fails: a file over 65,536 bytes, unreadable, malformed (bad
// syntax, trailing text, a key given twice, a number beyond u32, an unknown
// story speed) or of a version other than 1 reads as fresh progress. Nothing
// the player earned is lost on the way: a file that cannot be read is said once
// and never written over; a newer version's file is said once and never
// written over; a file too large or malformed, or of version 0, is moved aside
// as "campaign.json.bad" (numbered when older copies are there), said as it is
// moved. Writing goes through "campaign.json.tmp", writes through a link to a
// regular file, and returns the first failure to its caller.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/json.h"
#include "wq_base/types.h"

namespace wq::game {

// The largest campaign file that is read at all.
inline constexpr u64 CAMPAIGN_FILE_LIMIT = 65536;

enum class StorySpeed : u8 { Slow, Normal, Fast };

struct MissionRecord {
  bool done = false;
  std::vector<std::string> medals;  // in the order earned, each once
  std::optional<u32> best_ticks;
  std::optional<u32> held_secs;  // hold-out missions only
  u32 tries = 0;
  friend bool operator==(const MissionRecord&, const MissionRecord&) = default;
};

struct CampaignProgress {
  u32 version = 1;
  std::map<std::string, MissionRecord> missions;  // by id, byte-wise ascending
  bool seen_finale = false;
  bool skip_tutorials = false;
  StorySpeed story_speed = StorySpeed::Normal;
  friend bool operator==(const CampaignProgress&, const CampaignProgress&) = default;
};

// The readers of the file's text. Each consumes exactly its own value from the
// shared reading position; any failure is one error.
json::Result<CampaignProgress> read_campaign_progress_json(std::string_view text);
json::Result<std::map<std::string, MissionRecord>> read_missions_map(json::Reader& r);
json::Result<MissionRecord> read_mission_record(json::Reader& r);
json::Result<u8> read_story_speed(json::Reader& r);

// The file at `path`, or fresh progress for anything that cannot be used.
CampaignProgress read_campaign_progress(const std::filesystem::path& path);
// `campaign.json` in `folder`, read as above; fresh progress, with no disk
// touched, when there is no folder.
CampaignProgress campaign_progress_in(const std::optional<std::filesystem::path>& folder);
// `campaign.json` in the roaming data folder, the same way.
CampaignProgress load_campaign_progress();
// The file's text: pretty-printed, two blanks an indent, a line feed at the end.
std::string campaign_progress_text(const CampaignProgress& progress);
// Writes the record through `path` + ".tmp", making the missing folders first.
Result<void> save_campaign_progress(const CampaignProgress& progress, const std::filesystem::path& path);

}  // namespace wq::game
