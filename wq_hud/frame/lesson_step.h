#pragma once
// The last step of the HUD frame: feeds the running lesson with what the
// player sees and does, finds the step's target and lights it, pins the step's
// hint, shows the story, asks for the story's music and turns the end card's
// pick into the window's action.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/campaign/pages/run.h"
#include "wq_hud/campaign/story/guide.h"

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
// The run's step past its end: the window's action once the player took an
// end choice (the last chapter's leave plays the closing film first); none
// while nothing is chosen.
std::optional<HudAction> campaign_end_choice(campaign::CampaignRun& run, StoryState& story);
// The step's goal targets that stand on the screen, with their rectangles;
// a target that is not drawn, or whose panel must be opened first, is left out.
std::vector<ui::NamedRect> found_guide_targets(std::span<const std::string> targets, const GuideScene& scene);
// What the running lesson's current step points at: its phone target in the
// phone layout when it has one, else its target; none without a current step
// or a target.
const game::GuideTarget* lesson_guide_target(const campaign::CampaignRun& run, bool phone);
// Where the guide looks this frame: the window's spot of a place of the map,
// the frame's two lists of named rectangles, and the phone HUD's touch
// elements and build tiles, the HUD's rectangles brought to the screen by its zoom.
GuideScene lesson_guide_scene(const Hud& hud, const HudInput& in, ui::PanelRects panels, ui::PanelRects widgets,
                              f32 zoom);
// Moves the front entry's cue onto the cues and takes the last of them, leaving
// none; the window plays it each frame.
std::optional<std::string> take_music_cue(StoryState& story);

void lesson_frame_step(ui::Context& ctx, Hud& hud, const HudInput& in, HudActions& actions, f32 zoom);

}  // namespace wq::hud::story
