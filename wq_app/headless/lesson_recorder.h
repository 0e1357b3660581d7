#pragma once
// A campaign mission played without a window has nobody to read its story or
// answer its guided lessons. The lesson recorder stands in: once a tick, after
// the step, it reads the story lines the mission shows, feeds the lesson runner
// a made-up look at the screen, and records which lesson began when and every
// line read. Beside it, the campaign seat: the campaign run, its story and the
// scripted player of realm 1 that a windowless run keeps for a mission.

#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/campaign/pages/run.h"
#include "wq_hud/campaign/story/state.h"
#include "wq_sim/setup/scripted_seat.h"

namespace wq::sim {
struct Match;
struct Intent;
class Event;
}  // namespace wq::sim

namespace wq::app {

struct StoryLineRead {
  std::string heading;
  std::string text;
  u32 tick = 0;
  friend bool operator==(const StoryLineRead&, const StoryLineRead&) = default;
};

struct LessonBegun {
  u64 lesson = 0;
  u32 tick = 0;
  friend bool operator==(const LessonBegun&, const LessonBegun&) = default;
};

struct LessonRecorder {
  std::vector<StoryLineRead> lines;  // every story line read; its length is the lines read
  std::vector<LessonBegun> lessons_begun;
  std::optional<u64> current_lesson;
  std::optional<std::string> last_line;  // the shown line last recorded while following it
  std::optional<f32> speed_override;     // instead of 0.5 in the lesson input
  u32 lesson_started_at = 0;
  u32 ticks_in_lesson = 0;
  u8 pace = 0;  // 0 reads everything at once; 1 and 2 follow the shown line, 2 also reads the step's texts
};

// One tick, after the step: reads the story, runs the story's step, reads it
// again, notes a lesson change, runs the lessons with the made-up input, reads
// the story a third time and counts the tick in the lesson.
void lesson_recorder_tick(LessonRecorder& recorder, const sim::Match& match, hud::campaign::CampaignRun& campaign,
                          hud::story::StoryState& story);
void lesson_recorder_read_story(LessonRecorder& recorder, u32 now, hud::story::StoryState& story);
// The lesson runner's input of this tick: stuck past the pace's patience, the
// figures that move the camera and the answers that pass the step's checks.
hud::campaign::LessonView lesson_autopilot_input(const LessonRecorder& recorder, const sim::Match& match,
                                                 const hud::campaign::CampaignRun& campaign);

// ---- the campaign seat

struct CampaignSeat {
  hud::campaign::CampaignRun run;
  hud::story::StoryState story;
  sim::ScriptedSeatState seat;
  std::optional<LessonRecorder> recorder;
  std::optional<u64> seen_step;  // the lesson step the seat last saw begin
};

// Starts a mission's run with its story begun, the scripted player of profile 0
// and the recorder.
CampaignSeat start_campaign_seat(game::Mission mission);
// What the scripted player reads of the run.
sim::CampaignRunView campaign_run_view(const hud::campaign::CampaignRun& run);
// Before the step: the scripted player's orders, appended to the tick's.
void campaign_seat_orders(CampaignSeat& seat, sim::Match& match, std::vector<sim::Intent>& intents);
// After the step: the run's update, the seat's note of a new lesson step, and
// the recorder's tick.
void campaign_seat_after_step(CampaignSeat& seat, const sim::Match& match, std::span<const sim::Event> events);

}  // namespace wq::app
