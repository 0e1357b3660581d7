#pragma once
// A campaign chapter being played: the `CampaignRun` that follows an ordinary
// match tick by tick (story triggers, guided lessons, goals, the decision, the
// medals, the closing story and the end card), its start, the end card's step,
// and the lesson gate on the player's orders.
//
// The run never changes the match: it reads it and writes its own state, the
// story state and the progress file. Everything runs on the main thread.

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_game/campaign/mission.h"
#include "wq_game/campaign/progress.h"
#include "wq_game/campaign/story_spec.h"
#include "wq_hud/campaign/story/state.h"
#include "wq_sim/orders/orders_gate.h"

namespace wq::sim {
struct Match;
struct Intent;
struct Settings;
class Event;
}  // namespace wq::sim

namespace wq::hud::campaign {

using story::EndChoice;
using story::StoryState;

inline constexpr std::string_view LOG_RUN = "wq_app::campaign::run";

struct GoalState {
  std::string text;
  std::optional<std::string> medal;
  std::optional<u32> done;  // the tick it was done
  bool required = false;
  friend bool operator==(const GoalState&, const GoalState&) = default;
};

// A beat's story definition as the item it shows: a spoken line for this
// layout (none when it is the other layout's), else its card, copied.
std::optional<story::StoryItem> beat_story_items(const game::StorySpec& definition,
                                                 std::span<const game::CastEntry> cast, bool touch);

// The goals that count towards the win (their `required` mark set), in list order.
std::vector<const GoalState*> counting_goals(std::span<const GoalState> goals);

// A copy of every definition of the first list, then of the second.
std::vector<game::StorySpec> joined_line_definitions(std::span<const game::StorySpec> first,
                                                     std::span<const game::StorySpec> second);

// ---- lessons

struct CameraSpot {
  f32 x = 0, y = 0, distance = 0;
  friend bool operator==(const CameraSpot&, const CameraSpot&) = default;
};

// The screen as the HUD frame sees it, handed to the lesson's interface step.
struct LessonView {
  struct Target {
    std::string id;
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  std::vector<std::pair<f32, f32>> clicks;
  std::vector<Target> targets;
  std::string fixed_target;  // the HUD's fixed target that `ClickFixed` names
  f64 clock = 0;
  std::optional<CameraSpot> camera;
  f32 yaw = 0;
  f32 mark = 0;
  u32 count = 0;
  f32 slider = 0;
  u8 mark_byte = 0;
  u8 page = 255;
};

struct LessonBaseline {
  std::optional<CameraSpot> camera;
  f32 yaw = 0, mark = 0, slider = 0;
  u8 mark_byte = 0;
  friend bool operator==(const LessonBaseline&, const LessonBaseline&) = default;
};

struct LessonState {
  std::vector<game::UiCheck> done_log;
  std::vector<u8> unlocked;
  std::vector<u8> released;
  std::vector<u8> locked_copy;
  std::optional<u32> wait_from;
  std::optional<LessonBaseline> baseline;
  u64 index = 0;
  f64 clock_from = 0;
  f32 last_slider = 0;
  u32 nag = 0;
  bool enabled = false;
  bool started = false;
  bool event_seen = false;
  u8 phase = 0;  // 0 no step, 1 its story is read, 2 active
  friend bool operator==(const LessonState&, const LessonState&) = default;
};

// ---- the run

struct CampaignRun {
  game::Mission mission;
  std::vector<bool> fired;
  std::vector<bool> was_true;
  std::vector<std::optional<u32>> held_since;
  std::vector<GoalState> goals;
  std::vector<std::string> medals;
  std::vector<EndChoice> end_choices;
  LessonState lesson;
  std::optional<std::filesystem::path> progress_path;
  std::optional<u32> spawn_ended;
  std::optional<u32> decided;
  std::map<std::string, u32> beat_land;
  u64 medals_before = 0;  // medals of the other chapters, for the bunker's count
  u8 touch = 0;           // 1: the story is worded for touch layouts
  bool story_skipped = false;
  u8 outcome = 2;  // 2 undecided, 0 won, 1 lost
  u8 phase = 3;    // 2 intro, 3 running, 0 won, 1 lost, 5 left after the finale, 6 playing on after a win
};

// What the end card's pick asks of the window.
namespace action {
struct GoToChapter {
  std::string id;
  friend bool operator==(const GoToChapter&, const GoToChapter&) = default;
};
struct Retry {
  std::string id;
  friend bool operator==(const Retry&, const Retry&) = default;
};
struct OpenCampaign {
  friend bool operator==(const OpenCampaign&, const OpenCampaign&) = default;
};
struct LeaveMatch {
  friend bool operator==(const LeaveMatch&, const LeaveMatch&) = default;
};
}  // namespace action
using CampaignAction = std::variant<action::GoToChapter, action::Retry, action::OpenCampaign, action::LeaveMatch>;

// ---- start and end

std::vector<GoalState> collect_run_goals(std::span<const game::MissionGoal> goals);
// The medals of every other mission, "Hero of the Bunker" not counted.
u64 count_medals_elsewhere(const game::CampaignProgress& progress, std::string_view mission_id);
// The bunker's medal count: 1 (its own) plus every other medal of the progress
// file's chapters when the run keeps one, else of the run's own list and the
// medals counted before it.
u64 count_medals(const CampaignRun& run);
// The end scene's war-table colours: each seated nation with a name, in realm
// order, its realm colour as 8-bit red, green and blue.
std::vector<std::array<u8, 3>> nation_colours(const sim::Match& match);
CampaignRun start_campaign_run(game::Mission mission, bool touch_words, bool skip_story,
                               std::optional<std::filesystem::path> progress_path);
// Requests the start music and queues the intro story (phase 2 when it queued
// anything); with the story skipped only sets phase 3.
void begin_campaign_story(CampaignRun& run, StoryState& story);
// Each frame: the intro read moves phase 2 to 3; after the decision the end
// card's picked option becomes an action; a decided hold-out whose story has
// been read sets phase 5 and asks to leave the match.
std::optional<CampaignAction> campaign_outcome_step(CampaignRun& run, StoryState& story);

// ---- the per-tick step

void campaign_run_tick(CampaignRun& run, const sim::Match& match, std::span<const sim::Event> events, StoryState& story);
usize queue_mission_story(const CampaignRun& run, std::span<const game::StorySpec> definitions, u8 mood,
                          StoryState& story);
void play_trigger_story(const CampaignRun& run, std::span<const game::StorySpec> lines, StoryState& story);
void mark_goals_now(CampaignRun& run, const sim::Match& match);
void mark_finale_seen(const CampaignRun& run);

// ---- lessons

void lesson_tick(CampaignRun& run, const sim::Match& match, std::span<const sim::Event> events, StoryState& story);
u8 campaign_lesson_step(CampaignRun& run, StoryState& story);
void campaign_lesson_run(CampaignRun& run, const LessonView& view, StoryState& story);
bool check_ui(LessonState& state, const game::UiCheck& check, const LessonView& view);

// ---- the order gate

// The current step's gate while the run plays (phase 3), the lessons are on and
// a step is current; none otherwise.
std::optional<sim::OrderGate> lesson_order_gate(const CampaignRun& run);
// The orders that the gate keeps; every order while no step gates them.
std::vector<sim::Intent> keep_seat_allowed(std::vector<sim::Intent> orders, const CampaignRun& run,
                                           const sim::Match& match);
// The orders less every research order for a project the mission holds back.
std::vector<sim::Intent> drop_forbidden_research(std::vector<sim::Intent> orders, const CampaignRun& run);
// The refusal lines, spoken in turn.
inline constexpr std::array<std::string_view, 4> REFUSAL_LINES{
    "Excellency, not that. The glorious thing I pointed at.",
    "One thing at a time, Excellency. This thing. The lit one.",
    "Not that one, Excellency. The lit one. I beg you.",
    "Patience, Excellency. History can wait a minute."};

// The window's two lesson filters of a tick's pending orders: the research
// projects the mission holds back ("Not yet, Excellency." while the remarks are
// idle), then the current step's gate (the next refusal line while the remarks
// are idle). Returns the orders kept.
std::vector<sim::Intent> apply_lesson_filters(std::vector<sim::Intent> orders, CampaignRun& run,
                                              const sim::Match& match, StoryState& story);

// ---- lesson support of the capture run

// Starts the lessons at step n (1 the first; 0 counts as 1; past the last, all
// done): the steps before it leave their unlocked controls, the lessons count
// as started and step n begins. Returns the lesson phase.
u8 jump_to_lesson(CampaignRun& run, u64 n, StoryState& story);
// The match settings of a chapter: the default settings with the mission's
// scenario and its human seat, a land share no realm can reach, and the
// mission's seed, bots and nations where it gives them.
sim::Settings mission_settings(const game::Mission& mission);

// ---- texts of the outcome

std::string resistance_title(u32 held_ticks);

}  // namespace wq::hud::campaign
