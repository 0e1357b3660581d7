#pragma once
// A campaign chapter's definition as the mission run reads it: its story, its
// triggers, its guided lessons, its goals and medals, and how it is won or lost.
// Chapters are data: `read_mission` reads one from its JSON text.
//
// The text is one object; every key is optional but `id` and `title`, unknown
// keys are refused, and an error names the field where it was found
// ("mission field `triggers[1].when`: ..."). The forms:
//  - a story item is a line {"speaker", "text", "touch_text", "sound", "tip",
//    "call", "mood", "now", "layout"} or a card {"card": KIND, ...} with KIND one
//    of "medal" (title, line), "intertitle" (text), "paper" (masthead, headline,
//    deck, cue), "poster" (text), "election" (rows: [[label, value]], cue),
//    "still" (key, caption, cue);
//  - a test (trigger, goal, lesson completion, interface check) is a variant
//    name, alone as a string when it has no content ("Reminder") or as the one
//    key of an object ({"AtSecs": 30});
//  - a condition is a scenario condition ({"Tick": 600});
//  - an event pattern is {"kind": "UnitBuilt", "actor": "Player" | "Any" |
//    {"Seat": N}, "other": ..., "unit_kind", "tech", "text", "near": {"x", "y",
//    "radius"}};
//  - the chapter's match: "scenario" (a match scenario), "seed", "bots" and
//    "nations";
//  - what a scripted player works toward: a lesson's "goal" is {"Cond": COND},
//    {"Task": TASK}, {"Settings": ITEM}, "Event", "Start" or "Screen"; a goal's
//    "tasks" is a list of TASK. A TASK is {"actor": "Player" | {"Seat": N},
//    "target", "kind" (1 to 25), "build_kind" (a unit kind's number), "circle":
//    {"x", "y", "radius"}}; an ITEM is {"tag", "setting", "lo", "hi", "group":
//    [ITEM]}.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_game/campaign/guide.h"
#include "wq_game/campaign/patterns.h"
#include "wq_game/campaign/story_spec.h"
#include "wq_sim/setup/scenario.h"
#include "wq_sim/setup/scripted_seat.h"

namespace wq::game {

// ---- triggers

struct CondCount {
  std::vector<sim::Cond> conds;
  u32 n = 0;
  friend bool operator==(const CondCount&, const CondCount&) = default;
};

namespace when {
struct AtSecs {
  u32 secs = 0;
  friend bool operator==(const AtSecs&, const AtSecs&) = default;
};
struct LandBelowBeat {
  std::string beat;
  u32 permille = 0;
  friend bool operator==(const LandBelowBeat&, const LandBelowBeat&) = default;
};
struct LastStandOpen {
  friend bool operator==(const LastStandOpen&, const LastStandOpen&) = default;
};
struct Refused {
  std::string text;
  friend bool operator==(const Refused&, const Refused&) = default;
};
struct Reminder {
  friend bool operator==(const Reminder&, const Reminder&) = default;
};
struct AnyEvent {
  std::vector<EventPattern> patterns;
  friend bool operator==(const AnyEvent&, const AnyEvent&) = default;
};
struct AttackStalled {
  friend bool operator==(const AttackStalled&, const AttackStalled&) = default;
};
struct AttackWeak {
  u32 permille = 0;
  friend bool operator==(const AttackWeak&, const AttackWeak&) = default;
};
struct HeldFor {
  sim::Cond cond;
  u32 secs = 0;
  friend bool operator==(const HeldFor&, const HeldFor&) = default;
};
struct ArmyFull {
  friend bool operator==(const ArmyFull&, const ArmyFull&) = default;
};
}  // namespace when

using TriggerWhen = std::variant<sim::Cond, EventPattern, when::AtSecs, when::LandBelowBeat, when::LastStandOpen,
                                 when::Refused, when::Reminder, when::AnyEvent, when::AttackStalled, when::AttackWeak,
                                 CondCount, when::HeldFor, when::ArmyFull>;

struct StoryTrigger {
  std::string id;
  std::vector<StorySpec> then;
  std::optional<std::string> lesson;
  TriggerWhen when;
  bool once = false;
  friend bool operator==(const StoryTrigger&, const StoryTrigger&) = default;
};

// ---- goals

using GoalWhen = std::variant<sim::Cond, EventPattern, when::AnyEvent, CondCount>;

struct MissionGoal {
  std::string text;
  std::optional<std::string> medal;
  GoalWhen when;
  bool required = false;
  std::vector<sim::Task> tasks;  // what a scripted player does toward the goal
  friend bool operator==(const MissionGoal&, const MissionGoal&) = default;
};

// ---- lessons

// What the player must do on screen to pass a step.
struct UiCheck {
  enum Kind : u8 { Pan, Zoom, Rotate, Page, Click, CountIn, SliderHeld, MarkChanged, ClickFixed, All };
  u8 kind = Pan;
  u8 page = 0;              // Page
  std::string target;       // Click: the HUD target's id
  u32 min = 0, max = 0;     // CountIn
  u32 secs = 0;             // SliderHeld
  std::vector<UiCheck> all; // All
  friend bool operator==(const UiCheck&, const UiCheck&) = default;
};

namespace done {
struct Spawned {
  friend bool operator==(const Spawned&, const Spawned&) = default;
};
struct SpawnOver {
  friend bool operator==(const SpawnOver&, const SpawnOver&) = default;
};
struct Wait {
  u32 secs = 0;
  friend bool operator==(const Wait&, const Wait&) = default;
};
}  // namespace done

using LessonDone = std::variant<sim::Cond, EventPattern, UiCheck, done::Spawned, done::SpawnOver, done::Wait>;

// The circle that a step's targeted orders must fall in, at the scenario's scale.
struct LessonArea {
  i32 x = 0;
  i32 y = 0;
  i32 radius = 0;
  friend bool operator==(const LessonArea&, const LessonArea&) = default;
};

struct LessonStep {
  std::string id;
  std::vector<StorySpec> story;
  std::vector<u8> unlocks;
  std::optional<std::vector<u8>> allowed;
  std::optional<std::vector<u8>> area_kinds;
  std::optional<LessonDone> done_when;
  std::optional<LessonArea> area;
  u8 modal = 1;
  // What the guide points at (the phone's target instead in the phone layout),
  // the texts shown beside it, and the controls its goal names.
  std::optional<GuideTarget> guide;
  std::optional<GuideTarget> phone_guide;
  std::vector<LessonHint> hints;
  std::vector<std::string> goal_targets;
  // What a scripted player works toward during the step.
  std::optional<sim::StepGoal> goal;
  friend bool operator==(const LessonStep&, const LessonStep&) = default;
};

// ---- the mission

struct Mission {
  std::string id;
  std::string title;
  u8 number = 0;
  bool last_stand = false;
  std::string next;
  std::vector<CastEntry> cast;
  std::vector<StorySpec> intro_story;
  std::vector<StoryTrigger> triggers;
  std::vector<LessonStep> lessons;
  std::vector<u8> locked_controls;
  std::vector<MissionGoal> goals;
  std::string medal;
  std::vector<std::string> extra_medals;
  std::vector<StorySpec> won_story, won_closing;
  std::vector<StorySpec> lost_story, lost_closing;
  std::optional<sim::Cond> win_when;
  std::optional<sim::Cond> lose_when;
  std::string start_music;
  std::string won_music;
  std::optional<std::string> lost_music;
  std::map<std::string, std::vector<StorySpec>> beat_story;
  std::vector<std::string> beats;
  std::string country;
  std::string marshal_title;
  u32 spawn_end_guess = 0;
  u32 hold_from = 0;
  std::vector<u8> barred_projects;  // research projects that the lessons hold back
  // The match the chapter is played on: its scenario, and the seed and the
  // bots and nations dealt beside it (absent: the default settings' own).
  std::optional<sim::Scenario> scenario;
  std::optional<u64> seed;
  std::optional<u32> bots;
  std::optional<u32> nations;
  friend bool operator==(const Mission&, const Mission&) = default;
};

// Reads a mission from its JSON text; the error names the field.
Result<Mission> read_mission(std::string_view text);

// The last paper (or, asked for a poster, the last poster) among the mission's
// story lists read in the order intro, won, won closing, lost, lost closing.
enum class StoryCardKind : u8 { Paper, Poster };
std::optional<CardContent> last_story_card(const Mission& mission, StoryCardKind kind);

}  // namespace wq::game
