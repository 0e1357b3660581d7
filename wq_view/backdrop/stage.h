#pragma once
// The story beats of the backdrop: the scripted layer over the mock war that
// stages short captioned moments at irregular but bounded intervals (a
// landing, a sink, fighters strafing a front, a bomb and its interception, a
// culture card), keeps the big ones apart, plays the beat a capture asked
// for, and tells the shot director and the camera where the action is.

#include <optional>
#include <string>
#include <string_view>

#include "wq_base/error.h"
#include "wq_view/backdrop/record.h"

namespace wq::view::backdrop {

// A beat's front: where fighters strafe, which way, and whose they are.
struct FighterFront {
  Point point;
  Point heading;
  u16 realm = 0;
};

// Where the action is now, and how far the camera lifts for it.
struct BeatFocus {
  Point point;
  f32 lift = 0;
};

// One beat step at the world's current tick (nothing before 0 s); the world
// step runs it with the stage taken out of the world.
void stage_step(BackdropStage& stage, BackdropWorld& world);

// Whether a candidate beat of the kind over [b0, b1] conflicts with a window:
// a card and a bomb keep 12 s apart, every other pair 8 s.
bool beat_busy(const BackdropStage& stage, f32 b0, f32 b1, BeatKind kind);

// The beat makers.
void stage_landing(BackdropStage& stage, BackdropWorld& world, f32 t, u64 crossing, f32 offset);
void stage_sink(BackdropStage& stage, const BackdropWorld& world, f32 t, u64 warship, f32 offset);
void stage_fighters(BackdropStage& stage, const BackdropWorld& world, f32 t, const FighterFront& front);
bool stage_bomb(BackdropStage& stage, const BackdropWorld& world, f32 launch, u8 variant);
void stage_card(BackdropStage& stage, BackdropWorld& world, f32 t, u16 realm);

// The actors: a crossing of 20 to 160 tiles (else any) by the stage's rng; the
// busiest front near the focus (with `force`, the nearest front at all); the
// realm nearest the focus, or the most active one within 120 of it.
std::optional<u64> pick_crossing(BackdropStage& stage, const BackdropWorld& world);
std::optional<FighterFront> fighter_front(const BackdropWorld& world, bool force);
std::optional<u16> card_realm(const BackdropWorld& world, bool by_activity);

// Where the action of the staged events is at time t, if anywhere.
std::optional<BeatFocus> beat_focus(const std::vector<BeatEvent>& events, const BackdropWorld& world, f32 t);

// The scorched ground of a bomb that was not intercepted: fallout within 7
// tiles of the point, craters within 2.
void ground_blast(BackdropWorld& world, Point point);

// The shot at the viewer of the bomb beat: the first staged bomb that is not
// intercepted comes in at the lens as it falls, its burst before the lens at
// the moment it reaches the ground (1.2 + 4 s after its launch), so its clock
// (`backdrop_incoming_shot`) starts 1.6 s before that and runs for 2.4 s: kind
// 1 and that clock while it runs, else kind 0 (no shot).
struct LaunchShot {
  u32 kind = 0;
  f32 seconds = 0;
  friend bool operator==(const LaunchShot&, const LaunchShot&) = default;
};
LaunchShot bomb_launch_shot(const std::vector<BeatEvent>& events, f32 t);

// Drops the captions 40 s past their time.
void prune_captions(std::vector<Caption>& captions, f32 t);

// The name a caption gives a realm: its culture's name ("None" for no culture).
std::string_view realm_name(const BackdropWorld& world, u16 realm);

// The card's name in a card caption: the culture's card line up to its first
// ":", "its card" for a culture outside 1 to 6.
std::string card_name(u8 culture);

// ---------------------------------------------------------------- a capture's staged beat

struct StageBeatChoice {
  u8 kind = 0;  // a BeatKind
  u8 variant = 0;
  friend bool operator==(const StageBeatChoice&, const StageBeatChoice&) = default;
};

// The beat names of --backdrop-stage, with their kind and variant.
struct StageBeatName {
  std::string_view name;
  StageBeatChoice choice;
};
const std::array<StageBeatName, 9>& stage_beat_names();

// A --backdrop-stage name (trimmed, letters compared in lower case) as its
// beat; refused with the list of names.
Result<StageBeatChoice> parse_stage_beat(std::string_view name);

// Schedules the beat so that it peaks at second `peak`; a beat the world
// cannot stage leaves the staged beat as it was.
void schedule_staged_beat(BackdropStage& stage, const BackdropWorld& world, u8 kind, u8 variant, f32 peak);

}  // namespace wq::view::backdrop
