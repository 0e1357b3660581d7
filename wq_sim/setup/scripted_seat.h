#pragma once
// The scripted player of a campaign mission run without a person: it plays
// realm 1 the way a player who follows the lessons would, and the order
// routines it works with (toward a condition, a lesson task, a settings item),
// its build-site and contact-tile searches and its veto on the AI's orders.
//
// The campaign's run lives above the simulation, so its driver copies what the
// seat reads into a plain `CampaignRunView` each tick. Nothing here changes the
// match for good: the AI's preview is taken on the match and leaves it as found.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/orders/orders_gate.h"
#include "wq_sim/setup/scenario.h"

namespace wq::sim {

struct Match;

// A lesson task: what the actor (only the player's own tasks are acted on) does
// to the target. Kinds: 1 attack, 5 build, 7 and 8 sail warships to the
// target's port, 9 a second factory, 10 research, 11 a reactor and a silo, 14
// and 15 land by boat, 19 a warhead on the circle, 25 a gift of gold.
struct Task {
  SeatRef actor;
  std::optional<SeatRef> target;
  u8 kind = 0;
  u8 build_kind = 255;  // a UnitKind, 255 none
  std::optional<GateCircle> circle;
  friend bool operator==(const Task&, const Task&) = default;
};

// A lesson step's settings item: 4 a switch (`setting` 4 is auto-expand), 5 an
// attack ratio range in percent, 6 the troop ratio, 9 a group of items.
struct SettingsGoal {
  u8 tag = 0;
  u8 setting = 0;
  i32 lo = 0;
  i32 hi = 0;
  std::vector<SettingsGoal> group;
  friend bool operator==(const SettingsGoal&, const SettingsGoal&) = default;
};

namespace step_goal {
// An event to see: the scripted player does nothing for it.
struct Event {
  friend bool operator==(const Event&, const Event&) = default;
};
// Press start.
struct Start {
  friend bool operator==(const Start&, const Start&) = default;
};
// Something to do on the screen: the scripted player does nothing for it.
struct Screen {
  friend bool operator==(const Screen&, const Screen&) = default;
};
}  // namespace step_goal

using StepGoal = std::variant<Cond, Task, SettingsGoal, step_goal::Event, step_goal::Start, step_goal::Screen>;

// A lesson step as the seat reads it.
struct SeatLessonStep {
  std::optional<std::vector<u8>> allowed;       // action categories accepted
  std::optional<std::vector<u8>> circle_kinds;  // action categories the circle binds
  std::optional<GateCircle> circle;
  std::optional<StepGoal> goal;
  friend bool operator==(const SeatLessonStep&, const SeatLessonStep&) = default;
};

namespace seat_goal {
struct Tasks {
  std::vector<Task> tasks;
  friend bool operator==(const Tasks&, const Tasks&) = default;
};
// The first condition of the list that does not hold yet.
struct FirstUnmet {
  std::vector<Cond> conds;
  friend bool operator==(const FirstUnmet&, const FirstUnmet&) = default;
};
}  // namespace seat_goal

using SeatMissionGoal = std::variant<Cond, Task, seat_goal::Tasks, seat_goal::FirstUnmet>;

struct SeatGoalState {
  u32 done = 0;  // 0 while the goal is open
  bool active = false;
  friend bool operator==(const SeatGoalState&, const SeatGoalState&) = default;
};

struct SeatBeat {
  std::string id;
  Cond when;
  friend bool operator==(const SeatBeat&, const SeatBeat&) = default;
};

// What the scripted player reads of the campaign run, filled by its driver.
struct CampaignRunView {
  u32 offers_last_stand = 0;  // non-zero: the player may propose a Last Stand
  u32 outcome = 0;            // 0 while the mission runs
  std::vector<SeatLessonStep> steps;
  u64 step_index = 0;
  bool lesson_on = false;
  bool step_gate = false;
  u8 gate_mode = 0;  // 3: the current step's action gate applies
  std::vector<SeatMissionGoal> goals;
  std::vector<SeatGoalState> goal_states;
  std::vector<u8> barred_projects;
  std::vector<SeatBeat> beats;
};

// The scripted player's own state, kept by its driver for the run.
inline constexpr u64 SPAWN_PROBE_STEP = ~u64{0};

struct ScriptedSeatState {
  std::optional<u64> probe_step;     // the step whose refusal probe went out; SPAWN_PROBE_STEP the spawn probe
  std::optional<u64> settings_step;  // the step whose settings went out
  std::optional<u32> provoked_at;
  std::optional<f32> troop_ratio_set;
  u32 step_started = 0;  // written by the campaign's update when the step changes
  u32 next_turn = 0;
  bool provoked = false;
  u8 profile = 0;  // 0 prompt, 1 slower, 2 slow and careless
  friend bool operator==(const ScriptedSeatState&, const ScriptedSeatState&) = default;
};

// The orders of realm 1 for this tick (each with player 1). The match is read;
// the AI preview inside leaves it as it was found.
std::vector<Intent> scripted_seat_turn(ScriptedSeatState& state, Match& match, const CampaignRunView& run);

// ---- orders toward lesson goals (all read the match only)

void cond_orders(const Match& match, const CampaignRunView& run, u16 realm, const Cond& cond,
                 std::vector<Action>& out);
void task_orders(const Match& match, const CampaignRunView& run, u16 realm, const Task& task,
                 std::optional<std::pair<i32, i32>> fallback, std::vector<Action>& out);
std::vector<Action> settings_orders(const SettingsGoal& item, const Match& match, u16 realm,
                                    std::optional<f32>& troop_ratio_set);
// The nearest tile of the realm within the area (scenario coordinates) or, with
// none, within 160 / scale of its start, that takes the building.
std::optional<u32> find_build_site(const Match& match, u16 realm, UnitKind kind, std::optional<GateCircle> area);
// The first tile of `other` beside the realm's border (border ascending; left,
// right, up, down).
std::optional<u32> contact_tile(const Match& match, u16 realm, u16 other);
// A point in scenario coordinates as a tile; none off the map.
std::optional<u32> scenario_point_tile(const Match& match, i32 x, i32 y);
// Whether an AI order would break the lesson for the scripted player.
bool scripted_veto(const Match& match, const CampaignRunView& run, u16 realm, const Action& action);

// The first probe around the anchors (30 tiles out and the diagonals) that the
// realm owns, keeps 20 tiles from every keep-away tile and takes a Factory.
std::optional<u32> factory_probe_site(const Match& match, u16 realm, std::span<const u32> anchors,
                                      std::span<const u32> keep_away);
// The first kind of the list of which the realm has no live unit; 255 when it
// has them all.
u8 next_missing_kind(const Match& match, u16 realm, std::span<const UnitKind> kinds);

}  // namespace wq::sim
