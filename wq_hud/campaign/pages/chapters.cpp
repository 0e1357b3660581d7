#include "wq_hud/campaign/pages/chapters.h"

#include <algorithm>
#include <mutex>

#include <fmt/format.h>

#include "wq_base/json.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/campaign/pages/texts.h"

namespace wq::hud::campaign {

namespace {

std::mutex& chapter_override_lock() {
  static std::mutex m;
  return m;
}
std::optional<std::vector<Chapter>>& chapter_override() {
  static std::optional<std::vector<Chapter>> list;
  return list;
}

// The mission text's string "title", when it has one.
std::optional<std::string> mission_title(std::string_view text) {
  auto value = json::parse_tree(text);
  if (!value) return std::nullopt;
  const json::Value* title = value->find("title");
  if (!title || !title->as_string()) return std::nullopt;
  return *title->as_string();
}

}  // namespace

std::span<const MissionSource> campaign_missions() { return {}; }

std::span<const MissionSource> lazy_named_table() {
  static const std::vector<MissionSource> table(campaign_missions().begin(), campaign_missions().end());
  return table;
}

std::vector<Chapter> build_chapters(std::span<const MissionSource> missions) {
  std::vector<Chapter> out;
  out.reserve(missions.size());
  for (usize i = 0; i < missions.size(); ++i)
    out.push_back(Chapter{.title = mission_title(missions[i].json).value_or(std::string(missions[i].id)),
                          .mission = std::string(missions[i].id),
                          .number = static_cast<u8>(i + 1)});
  return out;
}

std::span<const Chapter> campaign_chapters() {
  {
    const std::lock_guard lock(chapter_override_lock());
    if (chapter_override()) return *chapter_override();
  }
  static const std::vector<Chapter> compiled = build_chapters(lazy_named_table());
  return compiled;
}

void use_chapter_list(std::optional<std::vector<Chapter>> chapters) {
  const std::lock_guard lock(chapter_override_lock());
  chapter_override() = std::move(chapters);
}

ChapterState chapter_state(usize index, const game::MissionRecord* record, const game::MissionRecord* previous) {
  if (record && record->done) return ChapterDone{record->best_ticks, record->medals.size()};
  if (index == 0 || (previous && previous->done)) return ChapterOpen{record ? record->tries : 0};
  return ChapterLocked{static_cast<u32>(index)};
}

std::vector<ChapterState> chapter_states(const MissionMap& missions) {
  const std::span<const Chapter> chapters = campaign_chapters();
  std::vector<ChapterState> out;
  out.reserve(chapters.size());
  auto record = [&](usize j) -> const game::MissionRecord* {
    const auto it = missions.find(chapters[j].mission);
    return it == missions.end() ? nullptr : &it->second;
  };
  for (usize j = 0; j < chapters.size(); ++j) out.push_back(chapter_state(j, record(j), j == 0 ? nullptr : record(j - 1)));
  return out;
}

std::optional<usize> first_open_chapter(const MissionMap& missions) {
  const std::vector<ChapterState> states = chapter_states(missions);
  for (usize i = 0; i < states.size(); ++i)
    if (std::holds_alternative<ChapterOpen>(states[i])) return i;
  return std::nullopt;
}

bool chapter_open(const MissionMap& missions, std::string_view mission) {
  const std::span<const Chapter> chapters = campaign_chapters();
  const std::vector<ChapterState> states = chapter_states(missions);
  for (usize i = 0; i < chapters.size(); ++i)
    if (chapters[i].mission == mission) return !std::holds_alternative<ChapterLocked>(states[i]);
  return false;
}

bool chapter_playable(const MissionMap& missions, std::string_view mission) { return chapter_open(missions, mission); }

std::string no_campaign_mission(std::string_view mission) {
  return fmt::format("no campaign mission \"{}\"", mission);
}

std::string next_chapter_line(const MissionMap& missions) {
  const std::optional<usize> i = first_open_chapter(missions);
  if (!i) return std::string(campaign_text("campaign.all_done"));
  const Chapter& c = campaign_chapters()[*i];
  return fill_template(campaign_text("campaign.chapter_up"), {{"n", fmt::format("{}", c.number)}, {"title", c.title}});
}

std::string chapter_status_text(const ChapterState& state) {
  if (const auto* open = std::get_if<ChapterOpen>(&state)) {
    if (open->tries == 0) return std::string(campaign_text("campaign.ready"));
    return fill_template(campaign_text("campaign.tried"), {{"n", fmt::format("{}", open->tries)}});
  }
  if (const auto* locked = std::get_if<ChapterLocked>(&state))
    return fill_template(campaign_text("campaign.after"), {{"n", fmt::format("{}", locked->after)}});
  const auto& done = std::get<ChapterDone>(state);
  std::string medals = done.medals == 0   ? std::string(campaign_text("campaign.medal_none"))
                       : done.medals == 1 ? std::string(campaign_text("campaign.medal_one"))
                                          : fill_template(campaign_text("campaign.medal_many"),
                                                          {{"n", fmt::format("{}", done.medals)}});
  if (!done.best_ticks) return medals;
  const u32 ticks = *done.best_ticks;
  const std::string t = game::clock_text_down(ticks);
  return medals + " \u00b7 " + fill_template(campaign_text("campaign.best"), {{"t", t}});
}

u8 blurb_number(u8 number) { return number == 0 ? 7 : static_cast<u8>(std::min<u32>(number - 1u, 6u) + 1u); }

}  // namespace wq::hud::campaign
