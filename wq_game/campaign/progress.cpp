#include "wq_game/campaign/progress.h"

#include <fmt/format.h>

#include "wq_base/files.h"
#include "wq_base/json_codec.h"
#include "wq_base/log.h"
#include "wq_platform/platform.h"

namespace wq::json {
template <>
struct EnumNames<game::StorySpeed> {
  static constexpr std::array<std::string_view, 3> names{"slow", "normal", "fast"};
};
template <>
struct Record<game::MissionRecord> {
  static constexpr std::string_view name = "struct MissionRecord";
  static constexpr auto fields = std::tuple{
      field_or_default("done", &game::MissionRecord::done), field_or_default("medals", &game::MissionRecord::medals),
      field_or_default("best_ticks", &game::MissionRecord::best_ticks),
      field_or_default("held_secs", &game::MissionRecord::held_secs),
      field_or_default("tries", &game::MissionRecord::tries)};
};
// The record's values are read from the text by the file's own readers.
template <>
struct Codec<game::StorySpeed> : EnumCodec<game::StorySpeed> {
  static Result<game::StorySpeed> read_text(Reader& r) {
    return static_cast<game::StorySpeed>(WQ_TRY(game::read_story_speed(r)));
  }
};
template <>
struct Codec<game::MissionRecord> : RecordCodec<game::MissionRecord> {
  static Result<game::MissionRecord> read_text(Reader& r) { return game::read_mission_record(r); }
};
template <>
struct Record<game::CampaignProgress> {
  static constexpr std::string_view name = "struct CampaignProgress";
  static constexpr auto fields = std::tuple{field_or_default("version", &game::CampaignProgress::version),
                                            field_or_default("missions", &game::CampaignProgress::missions)
                                                .read_text_by(&game::read_missions_map),
                                            field_or_default("seen_finale", &game::CampaignProgress::seen_finale),
                                            field_or_default("skip_tutorials", &game::CampaignProgress::skip_tutorials),
                                            field_or_default("story_speed", &game::CampaignProgress::story_speed)};
};
}  // namespace wq::json

namespace wq::game {

json::Result<CampaignProgress> read_campaign_progress_json(std::string_view text) {
  return json::from_text<CampaignProgress>(text);
}

json::Result<std::map<std::string, MissionRecord>> read_missions_map(json::Reader& r) {
  return json::Codec<std::map<std::string, MissionRecord>>::read_text(r);
}

json::Result<MissionRecord> read_mission_record(json::Reader& r) { return json::RecordCodec<MissionRecord>::read_text(r); }

json::Result<u8> read_story_speed(json::Reader& r) {
  StorySpeed s = WQ_TRY(json::EnumCodec<StorySpeed>::read_text(r));
  return static_cast<u8>(s);
}

namespace {

constexpr std::string_view LOG_CAMPAIGN = "wq_game::campaign";

// The version a file that parses holds; none for one that does not parse.
std::optional<u32> newer_version(std::string_view text) {
  json::Result<CampaignProgress> read = read_campaign_progress_json(text);
  if (!read || read->version <= 1) return std::nullopt;
  return read->version;
}

// A file the reader refuses is moved aside, so that the next save neither
// loses it nor refuses it again; said once, as the move itself.
void keep_refused(const std::filesystem::path& path, std::string_view why) {
  platform::keep_damaged_state_file(path, why, LOG_CAMPAIGN, "the campaign starts from fresh progress");
}

}  // namespace

CampaignProgress read_campaign_progress(const std::filesystem::path& path) {
  // A pipe, a device, a socket or a folder in the file's place: said once, kept.
  if (const std::optional<std::string> what = platform::state_file_not_a_file(path)) {
    keep_refused(path, *what);
    return {};
  }
  Result<std::vector<u8>> bytes = read_regular_file(path, CAMPAIGN_FILE_LIMIT);
  if (!bytes) {
    if (platform::note_unreadable_state_file(path, LOG_CAMPAIGN)) return {};
    // A file too large for progress is kept aside; a missing one is nothing
    // this game wrote and nothing it replaces.
    if (Result<u64> size = regular_file_size(path); size && *size > CAMPAIGN_FILE_LIMIT)
      keep_refused(path, fmt::format("is {} bytes, more than the {} campaign progress takes", *size, CAMPAIGN_FILE_LIMIT));
    return {};
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  json::Result<CampaignProgress> read = read_campaign_progress_json(text);
  if (!read) {
    keep_refused(path, fmt::format("is not campaign progress this game can read ({})", read.error().to_string()));
    return {};
  }
  if (read->version > 1) {
    // A newer game's progress stays for that game: it is never written over.
    if (log::first_time(fmt::format("{} is of version {}", path.string(), read->version)))
      log::warn(LOG_CAMPAIGN,
                "{} holds campaign progress of version {}, newer than this game's 1: it is left as it is, not written "
                "over, and the campaign starts from fresh progress",
                path.string(), read->version);
    return {};
  }
  if (read->version != 1) {
    keep_refused(path, fmt::format("holds campaign progress of version {}, where this game reads version 1", read->version));
    return {};
  }
  return std::move(*read);
}

CampaignProgress campaign_progress_in(const std::optional<std::filesystem::path>& folder) {
  if (!folder) return {};
  return read_campaign_progress(*folder / "campaign.json");
}

CampaignProgress load_campaign_progress() { return campaign_progress_in(platform::roaming_dir()); }

std::string campaign_progress_text(const CampaignProgress& progress) {
  // Buffered objects print their entries in the order pushed.
  json::Value missions = json::Value::object();
  for (const auto& [id, m] : progress.missions) {
    json::Value rec = json::Value::object();
    rec.push_entry("done", m.done);
    json::Value medals = json::Value::array();
    for (const std::string& medal : m.medals) medals.push_back(medal);
    rec.push_entry("medals", std::move(medals));
    rec.push_entry("best_ticks", m.best_ticks ? json::Value(*m.best_ticks) : json::Value(nullptr));
    if (m.held_secs) rec.push_entry("held_secs", *m.held_secs);
    rec.push_entry("tries", m.tries);
    missions.push_entry(id, std::move(rec));
  }
  json::Value out = json::Value::object();
  out.push_entry("version", progress.version);
  out.push_entry("missions", std::move(missions));
  out.push_entry("seen_finale", progress.seen_finale);
  out.push_entry("skip_tutorials", progress.skip_tutorials);
  out.push_entry("story_speed", json::enum_name(progress.story_speed));
  return out.dump_pretty() + "\n";
}

Result<void> save_campaign_progress(const CampaignProgress& progress, const std::filesystem::path& path) {
  if (std::optional<std::string> text = platform::read_state_file(path, CAMPAIGN_FILE_LIMIT))
    if (std::optional<u32> version = newer_version(*text))
      return fail(fmt::format("{} holds campaign progress of version {}, newer than this game's 1: it is not written over",
                              path.string(), *version));
  return platform::write_state_file(path, campaign_progress_text(progress));
}

}  // namespace wq::game
