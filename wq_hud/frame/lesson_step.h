#pragma once
// The last step of the HUD frame: feeds the running lesson with what the
// player sees and does, finds the step's target and lights it, pins the step's
// hint, shows the story, asks for the story's music and turns the end card's
// pick into the window's action.

#include <optional>
#include <string>

#include "wq_hud/action.h"
#include "wq_hud/campaign/run.h"
#include "wq_hud/story/guide.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {
struct Hud;
struct HudInput;
}  // namespace wq::hud

namespace wq::hud::story {

// The open sheet in the lesson's numbering: realms 0, research 1, orbit 2,
// help 3, none (and the settings) 255.
u8 lesson_sheet_byte(u8 open_sheet);
// The hint of a step for a layout: the last shown hint meant for it.
std::optional<std::string> lesson_hint(const game::LessonStep& step, bool touch);
// The window's action for the end card's pick.
HudAction campaign_scene_action(const campaign::CampaignAction& action);
// Moves the front entry's cue onto the cues and takes the last of them, leaving none.
std::optional<std::string> take_music_cue(StoryState& story);

void lesson_frame_step(ui::Context& ctx, Hud& hud, const HudInput& in, HudActions& actions, f32 zoom);

}  // namespace wq::hud::story
